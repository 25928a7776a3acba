// GfxDeviceSetup: device creation and extension lookup.
#include "Runtime/GfxDevice/GfxDeviceSetup.h"

#include <cstring>
#include <string>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/PlatformProcessorCount.h"

namespace
{
struct CreatorEntry
{
    GfxDeviceRenderer renderer;
    // Null until a back end registers itself, and again after ResetGfxDeviceCreators.
    GfxDeviceCreator creator;
};

CreatorEntry s_Creators[] = {
    {kGfxRendererOpenGLES20Mobile, nullptr},
    {kGfxRendererOpenGLES30, nullptr},
    {kGfxRendererMetal, nullptr},
};
static_assert(sizeof(s_Creators) / sizeof(s_Creators[0]) == 3, "one creator per back end");

const unsigned kClientFlagThreaded = 1;
const unsigned kClientFlagForceRef = 2;
const unsigned kClientFlagDirect = 4;

int (*s_SelectedAPISource)() = nullptr;
// Keeps the flags of the latest InitializeGfxDevice call, whether or not a device came out of it.
unsigned s_LastCreationFlags = 0;

const char* (*s_ExtensionSource)() = nullptr;
// Set only after a source has returned a list, so an empty list counts as known while a null one
// does not.
bool s_HaveExtensions = false;
std::string s_Extensions;
} // namespace

void SetGfxDeviceCreator(GfxDeviceRenderer renderer, GfxDeviceCreator creator)
{
    // A renderer without an entry in the table is ignored: nothing is stored, and a later lookup
    // returns null.
    for (CreatorEntry& entry : s_Creators)
        if (entry.renderer == renderer)
            entry.creator = creator;
}

GfxDeviceCreator GetGfxDeviceCreator(GfxDeviceRenderer renderer)
{
    for (const CreatorEntry& entry : s_Creators)
        if (entry.renderer == renderer)
            return entry.creator;
    return nullptr;
}

void ResetGfxDeviceCreators()
{
    for (CreatorEntry& entry : s_Creators)
        entry.creator = nullptr;
}

GfxDeviceRenderer GetRendererForSelectedAPI(int selectedAPI)
{
    switch (selectedAPI)
    {
    case 2: return kGfxRendererOpenGLES20Mobile;
    case 3: return kGfxRendererOpenGLES30;
    case 4: return kGfxRendererMetal;
    // The null renderer has no table entry, so direct creation for an unlisted value returns null
    // and InitializeGfxDevice reports false.
    default: return kGfxRendererNull;
    }
}

GfxDevice* CreateRealGfxDevice(GfxDeviceRenderer renderer, bool)
{
    GfxDeviceCreator creator = GetGfxDeviceCreator(renderer);
    return creator != nullptr ? creator() : nullptr;
}

GfxDevice* CreateClientGfxDevice(GfxDeviceRenderer renderer, unsigned flags, size_t bufferSize, void* userData)
{
    // The direct flag is tested first and wins over the threaded flag when both are set.
    // bufferSize and userData matter only on the client path.
    if (flags & kClientFlagDirect)
        return CreateRealGfxDevice(renderer, (flags & kClientFlagForceRef) != 0);
    return CreateThreadedClientGfxDevice(renderer, flags, bufferSize, userData);
}

void SetSelectedGraphicsAPISource(int (*source)())
{
    s_SelectedAPISource = source;
}

unsigned GetLastGfxDeviceCreationFlags()
{
    return s_LastCreationFlags;
}

bool InitializeGfxDevice()
{
    g_ForcedGfxThreadingMode = 0;
    unsigned flags = kClientFlagDirect;
    if (systeminfo::GetProcessorCount() > 1 && IsHumanControllingUs())
        flags |= kClientFlagThreaded;
    s_LastCreationFlags = flags;
    // Without a source the selection is 0, which maps to the null renderer.
    const int api = s_SelectedAPISource != nullptr ? s_SelectedAPISource() : 0;
    GfxDevice* device = CreateClientGfxDevice(GetRendererForSelectedAPI(api), flags, 0, nullptr);
    SetGfxDevice(device);
    gGraphicsCaps.SharedCapsPostInitialize();
    return device != nullptr;
}

// Finds name as a whole word in a space-separated list. An empty name or one containing a space is
// refused, as it could not be a single entry.
bool FindGLExtension(const char* extensions, const char* name)
{
    if (extensions == nullptr || name == nullptr || *name == '\0' || std::strchr(name, ' ') != nullptr)
        return false;
    const size_t length = std::strlen(name);
    // A partial match does not end the search. Looking for AB in "ABC AB", the hit at 0 is
    // followed by C and rejected; the search resumes at 1 and accepts the hit at 4.
    for (const char* at = std::strstr(extensions, name); at != nullptr; at = std::strstr(at + 1, name))
    {
        // The comparison with the list's start comes first, so at[-1] is never read before the
        // string.
        const bool startsWord = at == extensions || at[-1] == ' ';
        const bool endsWord = at[length] == ' ' || at[length] == '\0';
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

void SetGLExtensionStringSource(const char* (*source)())
{
    s_ExtensionSource = source;
    // Drops the list cached from the previous source, so the next query asks the new one.
    ResetQueriedExtensions();
}

void ResetQueriedExtensions()
{
    s_HaveExtensions = false;
    s_Extensions.clear();
}

bool QueryExtension(const char* name)
{
    if (!s_HaveExtensions)
    {
        const char* list = s_ExtensionSource != nullptr ? s_ExtensionSource() : nullptr;
        // A missing list is not cached, so a query made too early returns false and a later one
        // tries again.
        if (list == nullptr)
            return false;
        // Copied into a string, so later queries do not depend on the source's memory.
        s_Extensions = list;
        s_HaveExtensions = true;
    }
    return FindGLExtension(s_Extensions.c_str(), name);
}
