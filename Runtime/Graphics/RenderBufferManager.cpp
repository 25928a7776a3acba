// RenderBufferManager: matching requests against given-back textures, making new ones, and the
// frame-counted collection of the ones nobody asked for again.
#include "Runtime/Graphics/RenderBufferManager.h"

#include <memory>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Lends out temporary render textures and reuses returned ones. GetTempBuffer settles the
// requested format and size, then takes a matching texture from the free list or makes a new one,
// and records it as taken. ReleaseTempBuffer moves it back to the free list with the current frame
// number, and GarbageCollect, which advances that number, destroys entries left there too long. A
// single manager is created on first use through GetRenderBufferManager.
std::unique_ptr<RenderBufferManager> s_Manager;

bool IsPowerOfTwoSide(int value)
{
    // A power of two shares no bit with the number below it: 8 & 7 is 0, while 6 & 5 is 4.
    return value > 0 && (value & (value - 1)) == 0;
}

// A size of 0 or more takes the camera's side; -n takes that side divided by n.
int SideFromCamera(int requested, float cameraSide)
{
    // Fractions are cut off at both steps: a camera side of 801.5 with a request of -2 gives 801,
    // then 400.
    const int side = int(cameraSide);
    return requested >= 0 ? side : side / -requested;
}

void DestroyPooled(const PPtr<RenderTexture>& texture)
{
    if (RenderTexture* rt = texture.Resolve())
        DestroySingleObject(rt);
}
} // namespace

RenderTexture* RenderBufferManager::GetTempBuffer(int width, int height, int depthFormat, int colorFormat,
                                                  unsigned flags, int readWrite, int antiAliasing)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    // Default formats become concrete ones before the search, since pooled textures are compared
    // by their actual format.
    if (colorFormat == kRTFormatDefault && device)
        colorFormat = device->GetDefaultRTFormat();
    const int hdrFormat = device ? device->GetDefaultHDRRTFormat() : kRTFormatARGBHalf;
    if (colorFormat == kRTFormatDefaultHDR)
        colorFormat = hdrFormat;
    const bool linear = RunEngineQuery(kEngineQueryActiveColorSpaceIsLinear);
    // Default read-write follows the active colour space, and the device's HDR format is not
    // marked sRGB even when asked for.
    const bool sRGB = (readWrite == kRTReadWriteSRGB || (readWrite == kRTReadWriteDefault && linear)) &&
                      colorFormat != hdrFormat;
    const bool cube = (flags & kRBCubemap) != 0;

    if (width < 1 || height < 1)
    {
        // Cube maps take no size from the camera, so they need explicit sides.
        if (cube)
            return nullptr;
        Rectf camera;
        const RenderTextureScreenQueries& queries = GetRenderTextureScreenQueries();
        if (queries.getCurrentCameraPixelRect == nullptr || !queries.getCurrentCameraPixelRect(camera))
            return nullptr;
        if (width < 1)
            width = SideFromCamera(width, camera.width);
        if (height < 1)
            height = SideFromCamera(height, camera.height);
    }
    if (cube && (width != height || !IsPowerOfTwoSide(width)))
        return nullptr;
    // Leaves 1, 2, 4 and 8 as accepted sample counts.
    if (antiAliasing < 1 || antiAliasing > 8 || !IsPowerOfTwoSide(antiAliasing))
        return nullptr;

    const int dimension = cube ? kTexDimCUBE : kTexDim2D;
    const bool depthOption = (flags & kRBDepthSurfaceOption) != 0;
    for (std::list<FreeEntry>::iterator it = m_Free.begin(); it != m_Free.end(); ++it)
    {
        RenderTexture* rt = it->texture.Resolve();
        // Every property must match exactly; a larger texture is not used for a smaller request.
        // Entries whose texture no longer resolves are passed over.
        if (rt == nullptr || rt->GetDepthFormat() != depthFormat || rt->GetColorFormat() != colorFormat ||
            rt->GetDimension() != dimension || rt->GetSRGBReadWrite() != sRGB ||
            rt->GetAntiAliasing() != antiAliasing || rt->GetDepthSurfaceOption() != depthOption ||
            rt->GetWidth() != width || rt->GetHeight() != height)
            continue;
        // Must come before the erase, which destroys the entry that it points to.
        m_Taken.insert(it->texture);
        m_Free.erase(it);
        TextureSettings& settings = rt->GetSettingsNonConst();
        // Clears sampling settings left by the previous user.
        settings.Reset();
        settings.m_WrapMode = 1;
        settings.m_Aniso = 0;
        rt->ApplySettings();
        rt->SetDiscardOnReuse((flags & kRBDiscardContents) != 0);
        if (flags & kRBDiscardContents)
            rt->DiscardContents();
        return rt;
    }

    ++m_CreateCounter;
    RenderTexture* rt =
        static_cast<RenderTexture*>(Object::Produce(kRenderTextureClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    rt->Reset();
    rt->SetHideFlags(4);
    rt->SetName(Format("TempBuffer %d", m_CreateCounter).c_str());
    rt->SetWidth(width);
    rt->SetHeight(height);
    rt->SetColorFormat(colorFormat);
    rt->SetDepthFormat(depthFormat);
    rt->SetDimension(dimension);
    rt->SetSRGBReadWrite(sRGB);
    rt->SetAntiAliasing(antiAliasing);
    rt->SetDepthSurfaceOption(depthOption);
    rt->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    // Recording the new texture lets ReleaseTempBuffer recognise it later.
    m_Taken.insert(PPtr<RenderTexture>(rt));
    return rt;
}

void RenderBufferManager::ReleaseTempBuffer(RenderTexture* rt)
{
    if (rt == nullptr)
        return;
    std::set<PPtr<RenderTexture>>::iterator found = m_Taken.find(PPtr<RenderTexture>(rt));
    // Also catches a second release of the same texture, which would otherwise enter the free list
    // twice.
    if (found == m_Taken.end())
    {
        VELTO_LOG("Attempting to release RenderTexture that were not gotten as a temp buffer", kError,
                  rt->GetInstanceID());
        return;
    }
    m_Taken.erase(found);
    m_Free.push_back({m_FrameCounter, PPtr<RenderTexture>(rt)});
}

void RenderBufferManager::GarbageCollect(int framesToKeep)
{
    ++m_FrameCounter;
    for (std::list<FreeEntry>::iterator it = m_Free.begin(); it != m_Free.end();)
    {
        // With framesToKeep 2, a texture released at frame 5 survives the collections at 6 and 7
        // and is destroyed at 8.
        const int age = m_FrameCounter - it->frame;
        if (age > framesToKeep || age < 0)
        {
            DestroyPooled(it->texture);
            it = m_Free.erase(it);
        }
        else
            ++it;
    }
}

void RenderBufferManager::Cleanup()
{
    for (const FreeEntry& entry : m_Free)
        DestroyPooled(entry.texture);
    // Textures still lent out are destroyed as well, so pointers held by callers must not be used
    // afterwards.
    for (const PPtr<RenderTexture>& texture : m_Taken)
        DestroyPooled(texture);
    m_Free.clear();
    m_Taken.clear();
}

void RenderBufferManager::InitRenderBufferManager()
{
    if (!s_Manager)
        s_Manager = std::make_unique<RenderBufferManager>();
}

void RenderBufferManager::CleanupRenderBufferManager()
{
    s_Manager.reset();
}

RenderBufferManager& GetRenderBufferManager()
{
    RenderBufferManager::InitRenderBufferManager();
    return *s_Manager;
}

RenderBufferManager* GetRenderBufferManagerPtr()
{
    // Returns null before the manager exists, where GetRenderBufferManager would create it.
    return s_Manager.get();
}
