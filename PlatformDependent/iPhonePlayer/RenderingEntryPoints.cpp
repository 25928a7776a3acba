// RenderingEntryPoints: API selection, the shell's surfaces as size records, present, sample count,
// resolutions; Metal, blit and screenshot calls log once that this build has nothing behind them; the
// display list is quietly absent.
#include "PlatformDependent/iPhonePlayer/RenderingEntryPoints.h"

#include <algorithm>
#include <cstdlib>

#include "PlatformDependent/iPhonePlayer/ShellCallbacks.h"
#include "Runtime/Camera/CameraEffectServices.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalContext.h"
#include "Runtime/GfxDevice/metal/RenderSurfacesMetal.h"
#include "Runtime/GfxDevice/metal/TexturesMetal.h"
#include "Runtime/GfxDevice/opengles20/RenderSurfacesGLES2.h"
#include "Runtime/GfxDevice/opengles30/RenderSurfacesGLES30.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Graphics/LowerResBlitTexture.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Misc/Capture/CaptureScreenshot.h"
#include "Runtime/Misc/Player/PlayerLoop.h"
#include "Runtime/Misc/Settings/PlayerSettings.h"
#include "Runtime/Misc/Settings/QualitySettings.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const int kAutomaticGraphicsAPI = -1;
const int kMetalAPI = 4;
const int kMaxMSAASamples = 4;

VeltoRenderSurface* s_DefaultColor = nullptr;
VeltoRenderSurface* s_DefaultDepth = nullptr;

// API numbers 1 and 2 reach the OpenGL ES 2.0 implementation, every other the 3.0 one.
int GLESGeneration(int api)
{
    return api == 1 || api == 2 ? 2 : 3;
}

void LogUnavailableOnce(bool& logged, const char* entryPoint, const char* what)
{
    if (logged)
        return;
    logged = true;
    LogString(Format("%s: %s is not available in this build", entryPoint, what));
}

const int kGLRGB565 = 0x8D62;
const int kGLDepth16 = 0x81A5;
const int kGLDepth24 = 0x81A6;

// The OpenGL ES 2.0 device's record follows the shell's: made, updated and released with it. The
// shell's buffers are always the back buffer.
void UpdateGLES2Surface(VeltoRenderSurface& surface, const VeltoRenderBufferDesc& desc)
{
    const int width = static_cast<int>(desc.width);
    const int height = static_cast<int>(desc.height);
    if (surface.isColor)
        surface.gles2Surface = VeltoCreateUpdateExternalColorSurfaceGLES2(
            surface.gles2Surface, desc.glTexture, desc.glRenderBuffer, width, height, desc.format != kGLRGB565,
            desc.samples, true);
    else
        surface.gles2Surface = VeltoCreateUpdateExternalDepthSurfaceGLES2(
            surface.gles2Surface, desc.glTexture, desc.glRenderBuffer, width, height,
            desc.format != kGLDepth16 && desc.format != kGLDepth24, desc.samples, true);
}

// The OpenGL ES 3.0 record wraps the shell's GL buffers; a shell without any (the null device's) has none.
void UpdateGLES3Surface(VeltoRenderSurface& surface, const VeltoRenderBufferDesc& desc)
{
    if (desc.glTexture == 0 && desc.glRenderBuffer == 0)
        return;
    const int width = static_cast<int>(desc.width);
    const int height = static_cast<int>(desc.height);
    if (surface.isColor)
        surface.gles3Surface = VeltoCreateUpdateExternalColorSurfaceGLES30(
            surface.gles3Surface, desc.glTexture, desc.glRenderBuffer, width, height, desc.format != kGLRGB565,
            desc.samples, true);
    else
        surface.gles3Surface = VeltoCreateUpdateExternalDepthSurfaceGLES30(
            surface.gles3Surface, desc.glTexture, desc.glRenderBuffer, width, height,
            desc.format != kGLDepth16 && desc.format != kGLDepth24, desc.samples, true);
}

VeltoRenderSurface* CreateUpdateSurface(int api, VeltoRenderSurface* surface, bool isColor,
                                        const VeltoRenderBufferDesc* desc)
{
    if (surface == nullptr)
        surface = new VeltoRenderSurface();
    surface->renderingAPI = api;
    surface->isColor = isColor;
    if (desc != nullptr)
    {
        surface->width = desc->width;
        surface->height = desc->height;
        surface->samples = desc->samples;
        surface->format = desc->format;
        if (api == 2)
            UpdateGLES2Surface(*surface, *desc);
        else
            UpdateGLES3Surface(*surface, *desc);
    }
    return surface;
}

void ReleaseGLES2Surface(VeltoRenderSurface& surface)
{
    if (surface.gles2Surface == nullptr)
        return;
    if (surface.isColor)
        VeltoDestroyExternalColorSurfaceGLES2(surface.gles2Surface);
    else
        VeltoDestroyExternalDepthSurfaceGLES2(surface.gles2Surface);
    surface.gles2Surface = nullptr;
}

void ReleaseGLES3Surface(VeltoRenderSurface& surface)
{
    if (surface.gles3Surface == nullptr)
        return;
    if (surface.isColor)
        VeltoDestroyExternalColorSurfaceGLES30(surface.gles3Surface);
    else
        VeltoDestroyExternalDepthSurfaceGLES30(surface.gles3Surface);
    surface.gles3Surface = nullptr;
}

void DestroySurface(VeltoRenderSurface* surface)
{
    if (surface == nullptr)
        return;
    ReleaseGLES2Surface(*surface);
    ReleaseGLES3Surface(*surface);
    // A destroyed surface stops being the default target.
    if (s_DefaultColor == surface)
        s_DefaultColor = nullptr;
    if (s_DefaultDepth == surface)
        s_DefaultDepth = nullptr;
    delete surface;
}

void SetDefaultTarget(VeltoRenderSurface* color, VeltoRenderSurface* depth)
{
    s_DefaultColor = color;
    s_DefaultDepth = depth;
}

bool s_MetalLogged = false;
bool s_BlitLogged = false;

bool MetalDeviceOrLog(const char* entryPoint)
{
    if (GfxDeviceMetal::GetActive() != nullptr)
        return true;
    LogUnavailableOnce(s_MetalLogged, entryPoint, "the Metal device");
    return false;
}

RenderSurfaceMetal* MetalRecord(VeltoRenderSurface* surface)
{
    return surface != nullptr ? static_cast<RenderSurfaceMetal*>(surface->metalSurface) : nullptr;
}

void ReleaseMetalSurface(VeltoRenderSurface& surface)
{
    RenderSurfaceMetal* record = MetalRecord(&surface);
    if (record == nullptr)
        return;
    metal::SetRetained<MTLTexture>(record->m_Texture, nullptr);
    metal::SetRetained<MTLTexture>(record->m_SecondaryTexture, nullptr);
    // The texture identifier made for the wrapped texture holds a reference of its own.
    if (record->textureID.IsValid())
        TexturesMetal::RemoveCreatedTexture(record->textureID);
    metal::DeallocRenderSurface(record);
    surface.metalSurface = nullptr;
}

// The shell's drawable or depth texture wrapped as a back-buffer surface; `extra` is the resolve (colour) or
// stencil (depth) texture.
VeltoRenderSurface* UpdateMetalSurface(VeltoRenderSurface* surface, bool isColor, MTLTexture* texture, MTLTexture* extra,
                                       const VeltoRenderBufferDesc* desc)
{
    if (surface == nullptr)
        surface = new VeltoRenderSurface();
    ReleaseMetalSurface(*surface);
    surface->renderingAPI = kMetalAPI;
    surface->isColor = isColor;
    surface->platformTexture = texture;
    surface->extra = extra;
    if (desc != nullptr)
    {
        surface->width = desc->width;
        surface->height = desc->height;
        surface->samples = desc->samples;
        surface->format = desc->format;
    }
    RenderSurfaceMetal* record = static_cast<RenderSurfaceMetal*>(std::calloc(1, sizeof(RenderSurfaceMetal)));
    record->width = int(surface->width);
    record->height = int(surface->height);
    record->samples = std::clamp(surface->samples, 1, 4);
    record->colorSurface = isColor;
    record->backBuffer = true;
    metal::SetRetained(record->m_Texture, texture);
    metal::SetRetained(record->m_SecondaryTexture, extra);
    record->textureID = metal::TextureIDFromSurface(nullptr, texture);
    surface->metalSurface = record;
    return surface;
}
} // namespace

extern "C" {
int VeltoIsRenderingAPISupported(int api)
{
    // Before the settings exist nothing restricts the choice.
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    if (settings == nullptr || settings->targetIOSGraphics == kAutomaticGraphicsAPI)
        return 1;
    return settings->targetIOSGraphics >= api ? 1 : 0;
}

int VeltoHasRenderingAPIExtension(const char* name)
{
    return QueryExtension(name) ? 1 : 0;
}

int VeltoGetSelectedGLESVersion()
{
    return VeltoSelectedRenderingAPI();
}

void VeltoFinishRendering()
{
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->FinishRendering();
}

VeltoRenderSurface* VeltoCreateUpdateExternalColorSurfaceGLES(int api, VeltoRenderSurface* surface,
                                                               const VeltoRenderBufferDesc* desc)
{
    return CreateUpdateSurface(GLESGeneration(api), surface, true, desc);
}

VeltoRenderSurface* VeltoCreateUpdateExternalDepthSurfaceGLES(int api, VeltoRenderSurface* surface,
                                                               const VeltoRenderBufferDesc* desc)
{
    return CreateUpdateSurface(GLESGeneration(api), surface, false, desc);
}

void VeltoDestroyExternalColorSurfaceGLES(int, VeltoRenderSurface* surface)
{
    DestroySurface(surface);
}

void VeltoDestroyExternalDepthSurfaceGLES(int, VeltoRenderSurface* surface)
{
    DestroySurface(surface);
}

void VeltoRegisterFBO(int api, VeltoRenderSurface* color, VeltoRenderSurface* depth, unsigned framebuffer)
{
    for (VeltoRenderSurface* surface : {color, depth})
        if (surface != nullptr)
            surface->framebuffer = framebuffer;
    if (GLESGeneration(api) == 2 && color != nullptr && color->gles2Surface != nullptr)
        internal::RegisterExternalFBO(color->gles2Surface, depth != nullptr ? depth->gles2Surface : nullptr,
                                      framebuffer);
    if (GLESGeneration(api) == 3 && color != nullptr && color->gles3Surface != nullptr)
        internal::RegisterExternalFBOGLES30(color->gles3Surface, depth != nullptr ? depth->gles3Surface : nullptr,
                                            framebuffer);
}

void VeltoSetDefaultFBO(int api, VeltoRenderSurface* color, VeltoRenderSurface* depth)
{
    SetDefaultTarget(color, depth);
    if (GLESGeneration(api) == 2 && color != nullptr && color->gles2Surface != nullptr)
        internal::SetExternalDefaultFBO(color->gles2Surface, depth != nullptr ? depth->gles2Surface : nullptr);
    if (GLESGeneration(api) == 3 && color != nullptr && color->gles3Surface != nullptr)
        internal::SetExternalDefaultFBOGLES30(color->gles3Surface, depth != nullptr ? depth->gles3Surface : nullptr);
}

VeltoRenderSurface* VeltoCreateExternalColorSurfaceMTL(VeltoRenderSurface* surface, void* texture, void* extra,
                                                        const VeltoRenderBufferDesc* desc)
{
    if (!MetalDeviceOrLog("VeltoCreateExternalColorSurfaceMTL"))
        return surface;
    return UpdateMetalSurface(surface, true, static_cast<MTLTexture*>(texture), static_cast<MTLTexture*>(extra), desc);
}

VeltoRenderSurface* VeltoCreateExternalDepthSurfaceMTL(VeltoRenderSurface* surface, void* texture, void* extra,
                                                        const VeltoRenderBufferDesc* desc)
{
    if (!MetalDeviceOrLog("VeltoCreateExternalDepthSurfaceMTL"))
        return surface;
    return UpdateMetalSurface(surface, false, static_cast<MTLTexture*>(texture), static_cast<MTLTexture*>(extra), desc);
}

VeltoRenderSurface* VeltoCreateDummySurfaceMTL(VeltoRenderSurface* surface, int isColor, const VeltoRenderBufferDesc* desc)
{
    if (!MetalDeviceOrLog("VeltoCreateDummySurfaceMTL"))
        return surface;
    if (surface == nullptr)
        surface = new VeltoRenderSurface();
    ReleaseMetalSurface(*surface);
    const RenderSurfaceDesc size = {desc != nullptr ? int(desc->width) : 0, desc != nullptr ? int(desc->height) : 0, 1, 1};
    surface->renderingAPI = kMetalAPI;
    surface->isColor = isColor != 0;
    surface->metalSurface = metal::CreateDummySurface(isColor != 0, size);
    return surface;
}

void VeltoDestroyExternalSurfaceMTL(VeltoRenderSurface* surface)
{
    if (surface == nullptr || !MetalDeviceOrLog("VeltoDestroyExternalSurfaceMTL"))
        return;
    ReleaseMetalSurface(*surface);
    DestroySurface(surface);
}

void VeltoStartMetalFrame(unsigned frame, VeltoRenderSurface* color, VeltoRenderSurface* depth)
{
    if (!MetalDeviceOrLog("VeltoStartMetalFrame"))
        return;
    SetDefaultTarget(color, depth);
    metal::StartFrame(MetalRecord(color), MetalRecord(depth), int(frame));
}

MTLCommandBuffer* VeltoPrepareEndMetalFrame()
{
    if (!MetalDeviceOrLog("VeltoPrepareEndMetalFrame"))
        return nullptr;
    return metal::PrepareEndFrame();
}

void VeltoFinishedMetalFrame(unsigned frame)
{
    if (MetalDeviceOrLog("VeltoFinishedMetalFrame"))
        metal::FinishedFrame(int(frame));
}

void VeltoSetAsDefaultFBOMetal(VeltoRenderSurface* color, VeltoRenderSurface* depth)
{
    if (!MetalDeviceOrLog("VeltoSetAsDefaultFBOMetal"))
        return;
    SetDefaultTarget(color, depth);
    metal::SetAsDefaultFBO(MetalRecord(color), MetalRecord(depth));
}

void VeltoSetFBOMetal(VeltoRenderSurface* color, VeltoRenderSurface* depth)
{
    GfxDeviceMetal* device = GfxDeviceMetal::GetActive();
    if (device == nullptr)
    {
        MetalDeviceOrLog("VeltoSetFBOMetal");
        return;
    }
    RenderSurfaceHandle colorHandle(MetalRecord(color));
    device->SetRenderTargets(1, &colorHandle, RenderSurfaceHandle(MetalRecord(depth)), 0, kCubeFacePX);
}

void VeltoBlitToSystemFB(unsigned sourceTexture, unsigned sourceWidth, unsigned sourceHeight, unsigned targetWidth,
                         unsigned targetHeight)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    ScreenManager* screen = GetScreenManagerPtr();
    LowerResBlitTexture* blit = screen != nullptr ? screen->GetBlitTexture() : nullptr;
    Velto::Material* material = GetCameraEffectServices().GetHiddenMaterial("Hidden/BlitCopy");
    if (device == nullptr || blit == nullptr || material == nullptr || sourceWidth == 0 || sourceHeight == 0)
    {
        LogUnavailableOnce(s_BlitLogged, "VeltoBlitToSystemFB", "drawing to the system frame buffer");
        return;
    }
    RenderManager& manager = GetRenderManager();
    const Rectf savedWindow = manager.GetWindowRect();
    int savedViewport[4];
    device->GetViewport(savedViewport);
    manager.SetWindowRect(Rectf(0.0f, 0.0f, float(targetWidth), float(targetHeight)));
    device->SetViewport(0, 0, int(targetWidth), int(targetHeight));

    blit->SetDataSize(int(sourceWidth), int(sourceHeight));
    blit->SetTexelSize(1.0f / float(sourceWidth), 1.0f / float(sourceHeight));
    TextureIdMap::UpdateTexture(blit->GetTextureID(), intptr_t(sourceTexture));

    const float clearColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    device->Clear(kGfxClearColor, clearColor, 1.0f, 0);
    GfxDepthState depth;
    depth.depthWrite = false;
    depth.depthFunc = kFuncAlways;
    device->SetDepthState(device->CreateDepthState(depth));
    GetCameraEffectServices().SetMaterialTexture(*material, "_MainTex", blit);
    ImageFilters::Blit(nullptr, nullptr, material, -1, false);

    manager.SetWindowRect(savedWindow);
    device->SetViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);
}

void VeltoBlitToSystemFBOMetal(void*, unsigned, unsigned, unsigned, unsigned)
{
    // The pass that drew the frame ends here; drawing it onto the system target is the shell's.
    if (MetalDeviceOrLog("VeltoBlitToSystemFBOMetal"))
        metal::FinishCurrentRenderTarget();
}

void VeltoDisableRenderBuffers(VeltoRenderSurface*, VeltoRenderSurface*)
{
    // No camera renders into a shell surface yet, so nothing loses its target.
    VeltoFinishRendering();
}

void VeltoReportBackbufferChange(VeltoRenderSurface* color, VeltoRenderSurface* depth)
{
    if (VeltoSelectedRenderingAPI() == kMetalAPI)
        VeltoSetAsDefaultFBOMetal(color, depth);
    else
        VeltoSetDefaultFBO(VeltoSelectedRenderingAPI(), color, depth);
    if (color != nullptr)
    {
        ViewInfo_OnBackbufferResized(static_cast<int>(color->width), static_cast<int>(color->height));
        if (RenderManager* manager = GetRenderManagerPtr())
            manager->SetWindowRect(Rectf(0.0f, 0.0f, float(color->width), float(color->height)));
    }
}

void VeltoReportResizeView(unsigned width, unsigned height, ScreenOrientation orientation)
{
    ViewInfo_OnViewResized(width, height, orientation);
}

void VeltoRequestRenderingResolution(unsigned width, unsigned height)
{
    printf_console("Requesting Resolution: %ux%u\n", width, height);
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->RequestResolution(static_cast<int>(width), static_cast<int>(height), true, -1);
}

void VeltoGetRenderingResolution(int* width, int* height)
{
    if (width != nullptr)
        *width = g_ViewInfo.requestedRenderingWidth > 0 ? g_ViewInfo.requestedRenderingWidth : g_ViewInfo.screenWidth;
    if (height != nullptr)
        *height =
            g_ViewInfo.requestedRenderingHeight > 0 ? g_ViewInfo.requestedRenderingHeight : g_ViewInfo.screenHeight;
}

void VeltoGetSystemResolution(int* width, int* height)
{
    if (width != nullptr)
        *width = static_cast<int>(g_ViewInfo.viewWidth);
    if (height != nullptr)
        *height = static_cast<int>(g_ViewInfo.viewHeight);
}

void PresentContextGLES()
{
    const FrameStats& frame = GetFrameStats();
    VeltoFrameStats stats = {};
    stats.fixedBehaviourTime = frame.fixedBehaviourTime;
    stats.fixedPhysicsTime = frame.fixedPhysicsTime;
    stats.behaviourTime = frame.behaviourTime;
    stats.delayedCallTime = frame.delayedCallTime;
    stats.skinningTime = frame.skinningTime;
    stats.animationTime = frame.animationTime;
    stats.renderTime = frame.renderTime;
    stats.fixedUpdateCount = frame.fixedUpdateCount;
    if (GfxDevice* device = GetUncheckedGfxDevice())
    {
        const GfxDeviceStats::DrawStats& draw = device->GetFrameStats().GetDrawStats();
        stats.deviceCounters[0] = uint64_t(draw.drawTime);
        stats.deviceCounters[1] = uint64_t(draw.batchingTime);
        const int32_t counters[8] = {draw.calls, draw.triangles, draw.vertices, draw.batches,
                                     draw.batchedCalls, draw.batchedTriangles, draw.batchedVertices,
                                     draw.renderTargetChanges};
        for (int i = 0; i < 8; ++i)
            stats.deviceFrameCounters[i] = counters[i];
    }
    PresentContext_VeltoCallback(&stats);
}

void VeltoCaptureScreenshot()
{
    UpdateCaptureScreenshot();
}

int VeltoIsCaptureScreenshotRequested()
{
    return IsScreenshotQueued() ? 1 : 0;
}

int VeltoGetDesiredMSAASampleCount(int defaultSampleCount)
{
    int samples = defaultSampleCount;
    const QualitySettings* quality = GetQualitySettingsPtr();
    if (quality != nullptr && quality->GetCurrentIndex() >= 0 &&
        quality->GetCurrentIndex() < quality->GetQualitySettingsCount())
        samples = quality->GetCurrent().antiAliasing;
    return std::clamp(samples, 0, kMaxMSAASamples);
}

void* VeltoDisplayManager_ActivateDisplay(int, int, int)
{
    return nullptr;
}

void* VeltoDisplayManager_GetDisplayDeviceAt(int)
{
    return nullptr;
}
}

void ResetUnavailableEntryPointLogsForTests()
{
    s_MetalLogged = false;
    s_BlitLogged = false;
}

VeltoRenderSurface* GetDefaultColorSurface()
{
    return s_DefaultColor;
}

VeltoRenderSurface* GetDefaultDepthSurface()
{
    return s_DefaultDepth;
}
