// ExtFuncGLES: entry points and the common capability set-up.
#include "Runtime/GfxDevice/opengles/ExtFuncGLES.h"

#include <cstring>

#include "Platform/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/SystemInfo.h"

// Resolves optional OpenGL ES entry points by name and fills the capability record from the
// driver's strings, limits and extension list. Extension lookups pass through
// GetGLExtProcAddressListed, which leaves an entry null when its extension is not listed.
// InitCapsCommonGLES reads this pointer for the marker, alpha test and debug flags, so the table
// has to be filled and the pointer set beforehand, or those flags come out false. The GL calls go
// through gles::gGL, so that has to be loaded first.
ExtFuncGLES* gExtFuncGLES = nullptr;

void* GetGLExtProcAddressListed(const char* extension, const char* name)
{
    if (!QueryExtension(extension))
        return nullptr;
    return gles::GetGLExtProcAddress(name);
}

// Each entry handled here is assigned even when the lookup fails, so a second call on the same
// table replaces old pointers with null instead of keeping them.
void ExtFuncGLES_InitCommonExt(ExtFuncGLES& table)
{
    table.glPushGroupMarkerEXT = GetGLExtProcAddressListed("GL_EXT_debug_marker", "glPushGroupMarkerEXT");
    table.glPopGroupMarkerEXT = GetGLExtProcAddressListed("GL_EXT_debug_marker", "glPopGroupMarkerEXT");
    table.glAlphaFuncQCOM = GetGLExtProcAddressListed("GL_QCOM_alpha_test", "glAlphaFuncQCOM");
    table.glQueryCounter = GetGLExtProcAddressListed("GL_EXT_disjoint_timer_query", "glQueryCounterEXT");
    // The two timer entries fall back to the NV names independently of each other.
    if (table.glQueryCounter == nullptr)
        table.glQueryCounter = GetGLExtProcAddressListed("GL_NV_timer_query", "glQueryCounterNV");
    table.glGetQueryObjectui64v = GetGLExtProcAddressListed("GL_EXT_disjoint_timer_query", "glGetQueryObjectui64vEXT");
    if (table.glGetQueryObjectui64v == nullptr)
        table.glGetQueryObjectui64v = GetGLExtProcAddressListed("GL_NV_timer_query", "glGetQueryObjectui64vNV");
    table.glDebugMessageControl = GetGLExtProcAddressListed("GL_KHR_debug", "glDebugMessageControlKHR");
    table.glDebugMessageCallback = GetGLExtProcAddressListed("GL_KHR_debug", "glDebugMessageCallbackKHR");
    // The plain names only when both suffixed ones are missing.
    if (table.glDebugMessageControl == nullptr && table.glDebugMessageCallback == nullptr)
    {
        // One suffixed name found alone blocks this fallback; the other entry then stays null and
        // hasDebugKHR ends up false.
        table.glDebugMessageControl = GetGLExtProcAddressListed("GL_KHR_debug", "glDebugMessageControl");
        table.glDebugMessageCallback = GetGLExtProcAddressListed("GL_KHR_debug", "glDebugMessageCallback");
    }
}

void ExtFuncGLES_InitProgramBinary(ExtFuncGLES& table)
{
    // The core functions are taken only as a pair. If either is null, both entries come from the
    // extension, so the two are never mixed.
    if (gles::gGL->glGetProgramBinary != nullptr && gles::gGL->glProgramBinary != nullptr)
    {
        table.glGetProgramBinary = gles::gGL->glGetProgramBinary;
        table.glProgramBinary = gles::gGL->glProgramBinary;
        return;
    }
    table.glGetProgramBinary = reinterpret_cast<void (*)(GLuint, GLsizei, GLsizei*, GLenum*, void*)>(
        GetGLExtProcAddressListed("GL_OES_get_program_binary", "glGetProgramBinaryOES"));
    table.glProgramBinary = reinterpret_cast<void (*)(GLuint, GLenum, const void*, GLsizei)>(
        GetGLExtProcAddressListed("GL_OES_get_program_binary", "glProgramBinaryOES"));
}

std::string GetDriverLibraryStringGLES(const char* version)
{
    if (version == nullptr)
        return "n/a";
    // Each pointer marks the start of a word but runs on to the end of the whole string, hence the
    // length-limited comparisons below. "OpenGL ES 3.2 V1 build 7" returns "V1 build 7"; "OpenGL
    // ES 3.2" has no third space and returns "n/a".
    const char* words[4] = {version, nullptr, nullptr, nullptr};
    for (int i = 1; i < 4; ++i)
    {
        const char* space = std::strchr(words[i - 1], ' ');
        if (space == nullptr)
            return "n/a";
        words[i] = space + 1;
    }
    if (std::strncmp(words[0], "OpenGL", 6) != 0 || std::strncmp(words[1], "ES", 2) != 0 ||
        !(words[2][0] >= '0' && words[2][0] <= '9'))
        return "n/a";
    return words[3];
}

float EstimateVideoMemoryMB(int physicalMemoryMB)
{
    // Also catches negative sizes, which would become huge in the unsigned comparison below.
    if (physicalMemoryMB <= 1)
        return 0.0f;
    uint32_t power = 1;
    // 3000 MB climbs to 4096 and returns 1024; exactly 4096 stays there and also returns 1024. The
    // upper bound stops power before a further shift would wrap it to 0.
    while (power < uint32_t(physicalMemoryMB) && power < 0x80000000u)
        power <<= 1;
    return float(power >> 2);
}

namespace
{
std::string GLString(GLenum name)
{
    // glGetString returns null on failure, and a std::string must not be built from null.
    const GLubyte* value = gles::gGL->glGetString(name);
    return value != nullptr ? reinterpret_cast<const char*>(value) : "<unknown>";
}

// May return null; the report at the end of InitCapsCommonGLES tests for it.
const char* ExtensionList()
{
    return reinterpret_cast<const char*>(gles::gGL->glGetString(GL_EXTENSIONS));
}
} // namespace

void InitCapsCommonGLES(GraphicsCaps& caps)
{
    InitCapsCommonGLES(caps, systeminfo::GetPhysicalMemoryMB());
}

void InitCapsCommonGLES(GraphicsCaps& caps, int physicalMemoryMB)
{
    // Has to come before the QueryExtension calls below, which depend on this source.
    SetGLExtensionStringSource(&ExtensionList);
    caps.vendorID = 0;
    caps.rendererID = 0;
    caps.rendererString = GLString(GL_RENDERER);
    caps.vendorString = GLString(GL_VENDOR);
    caps.driverVersionString = GLString(GL_VERSION);
    caps.driverLibraryString = GetDriverLibraryStringGLES(caps.driverVersionString.c_str());
    caps.fixedVersionString = caps.driverVersionString;
    caps.videoMemoryMB = EstimateVideoMemoryMB(physicalMemoryMB);

    // This local shares its name with the namespace. gles::gGL still resolves, because a name
    // before :: is not looked up among variables.
    GraphicsCapsGLES& gles = caps.gles;
    gles::gGL->glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &gles.maxAttributes);
    gles::gGL->glGetIntegerv(GL_MAX_VARYING_VECTORS, &gles.maxVaryings);
    gles::gGL->glGetIntegerv(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS, &gles.maxVertexTextureUnits);
    // Zero means no enum was chosen earlier; a value already set is kept.
    if (gles.maxSamplesQueryEnum == 0)
        gles.maxSamplesQueryEnum = GL_MAX_SAMPLES;
    // Without multisampling maxSamples keeps the value it had on entry.
    if (caps.hasMultiSample)
        gles::gGL->glGetIntegerv(GLenum(gles.maxSamplesQueryEnum), &gles.maxSamples);

    const std::string& renderer = caps.rendererString;
    gles.isPvrGpu = renderer.find("PowerVR") != std::string::npos;
    gles.isMaliGpu = renderer.find("Mali") != std::string::npos;
    gles.isAdrenoGpu = renderer.find("Adreno") != std::string::npos;
    gles.isTegraGpu = renderer.find("Tegra") != std::string::npos;
    gles.isIntelGpu = renderer.find("Intel") != std::string::npos;
    gles.isPvrGpu = true;
    caps.clearOnRenderTargetStart = true;

    const ExtFuncGLES* ext = gExtFuncGLES;
    // A listed extension is not enough: the flag also needs a table and both pointers, so code
    // that sees it true can call push and pop without testing them.
    gles.hasDebugMarkers = QueryExtension("GL_EXT_debug_marker") && ext != nullptr &&
                           ext->glPushGroupMarkerEXT != nullptr && ext->glPopGroupMarkerEXT != nullptr;
    gles.hasAlphaTestQCOM = QueryExtension("GL_QCOM_alpha_test") && ext != nullptr && ext->glAlphaFuncQCOM != nullptr;
    gles.hasDebugKHR = QueryExtension("GL_KHR_debug") && ext != nullptr && ext->glDebugMessageControl != nullptr &&
                       ext->glDebugMessageCallback != nullptr;

    printf_console("Renderer: %s\n", caps.rendererString.c_str());
    printf_console("Vendor:   %s\n", caps.vendorString.c_str());
    printf_console("Version:  %s\n", caps.driverVersionString.c_str());
    const char* extensions = ExtensionList();
    // Returning here loses only the printed list; the record is already complete.
    if (extensions == nullptr)
    {
        printf_console("glGetString(GL_EXTENSIONS) - failure\n");
        return;
    }
    // One extension per line keeps every console line short.
    std::string line;
    // The terminator is handled like a space, so the last name is printed even without a trailing
    // space. Repeated spaces leave line empty and print nothing.
    for (const char* c = extensions;; ++c)
    {
        if (*c == ' ' || *c == '\0')
        {
            if (!line.empty())
                printf_console("%s\n", line.c_str());
            line.clear();
            if (*c == '\0')
                break;
        }
        else
            line += *c;
    }
}
