// One camera frame of the render loop: the frame context from the camera, the gathering, the opaque list
// by rendering path, the skybox, then the transparent list.
#include "Runtime/Camera/RenderLoops/RenderLoop.h"

#include <algorithm>
#include <iterator>

#include "Runtime/Camera/CameraEffectServices.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ViewportUtility.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderLoops/ForwardVertexRenderLoop.h"
#include "Runtime/Camera/RenderLoops/PrePassRenderLoop.h"
#include "Runtime/Camera/RenderLoops/ReplacementRenderLoop.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Camera/RenderLoops/RenderLoopCamera.h"
#include "Runtime/Camera/RenderMaterials.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"

#include "Runtime/Camera/Camera.h"

namespace
{
// Restores the device's wireframe flag on every way out.
class WireframeRestore
{
public:
    // Captures the flag at construction, so it must be created before anything in the frame
    // changes wireframe mode.
    explicit WireframeRestore(GfxDevice& device) : m_Device(device), m_Wireframe(device.GetWireframe()) {}
    ~WireframeRestore() { m_Device.SetWireframe(m_Wireframe); }

private:
    GfxDevice& m_Device;
    bool m_Wireframe;
};

// Clears the frame fields on every way out.
class FrameScope
{
public:
    explicit FrameScope(RenderLoop& loop) : m_Loop(loop) {}
    // The cull results belong to the caller and may be gone after the frame. With the pointer
    // null, a renderables cursor used later returns at once instead of reading them.
    ~FrameScope()
    {
        m_Loop.m_CullResults = nullptr;
        m_Loop.m_ShadowCullData = nullptr;
    }

private:
    RenderLoop& m_Loop;
};
} // namespace

void RenderLoop::PrepareFrame(bool dontRenderRenderables)
{
    // Without a camera the matrix, position, viewport and sort mode keep their earlier values,
    // which are the constructor's defaults unless someone set them.
    if (m_Camera != nullptr)
    {
        m_CurCameraMatrix = m_Camera->GetWorldToCameraMatrix();
        m_CurCameraPos = m_Camera->GetPosition();
        m_CameraViewport = m_Camera->GetRenderRectangle();
        switch (m_Camera->GetSortMode())
        {
            case Camera::kSortOrthographic: m_SortOrthographic = true; break;
            case Camera::kSortPerspective: m_SortOrthographic = false; break;
            // Any other sort mode follows the projection: an orthographic camera sorts by view
            // depth, a perspective one by distance from the camera position.
            default: m_SortOrthographic = m_Camera->GetOrthographic(); break;
        }
    }
    m_DontRenderRenderables = dontRenderRenderables;
    m_Objects[0].clear();
    m_Objects[1].clear();
    // Only the count is reset and nothing is released, so the previous frame's textures must
    // already have gone back through CleanupAfterRenderLoop.
    m_TempBufferCount = 0;
}

// Runs the frame in a fixed order: context, gathering, opaque list, skybox, opaque image filters,
// transparent list. The borrowed textures outlive this call; CleanupAfterRenderLoop hands them
// back.
void DoRenderLoop(RenderLoop& loop, int renderingPath, CullResults& cullResults, bool dontRenderRenderables)
{
    GfxDevice& device = GetGfxDevice();
    loop.m_CullResults = &cullResults;
    loop.m_ShadowCullData = cullResults.shadowCullData;
    FrameScope frame(loop);
    WireframeRestore wireframe(device);
    // Must come before the gathering, which computes distances from the matrix and position set
    // here and appends to the lists emptied here.
    loop.PrepareFrame(dontRenderRenderables);
    loop.GatherRenderObjects(cullResults);

    RenderMaterials* materials = GetRenderMaterials();
    const bool linear = materials != nullptr && materials->IsLinearColorSpace();
    ActiveLights& lights = cullResults.activeLights;

    loop.m_RenderQueueStart = kQueueIndexMinOpaque;
    // The end is exclusive, hence the + 1: a renderable in queue 2500 still belongs to the opaque
    // part.
    loop.m_RenderQueueEnd = kQueueIndexMaxOpaque + 1;
    // Only the pre-pass path receives these by reference and can fill them. On the other paths
    // they stay null, and the depth texture update at the end returns at once.
    RenderTexture* depthTexture = nullptr;
    RenderTexture* depthNormalsTexture = nullptr;
    bool depthHasOwnSurface = false;
    if (renderingPath == 2)
    {
        RenderObjectDataContainer leftover(kMemDynamicArray);
        RenderTexture* mainShadow = nullptr;
        DoPrePassRenderLoop(loop, loop.m_Objects[0], leftover, depthTexture, depthNormalsTexture, mainShadow, lights,
                            linear, depthHasOwnSurface);
        // Objects the pre-pass could not draw go through the forward loop, with the main shadow
        // texture the pre-pass handed out. The depth texture counts as complete at this point, so
        // the update below can add them only to the depth-normals texture.
        if (!leftover.empty())
        {
            DoForwardShaderRenderLoop(loop, leftover, true, true, mainShadow, lights, linear, false);
            if (loop.m_Camera != nullptr)
                UpdateCameraDepthTextures(*loop.m_Camera, depthTexture, depthNormalsTexture, leftover,
                                          depthHasOwnSurface, true, true);
        }
    }
    else if (renderingPath == 0)
        DoForwardVertexRenderLoop(loop, loop.m_Objects[0], true, lights, linear, true);
    else
        DoForwardShaderRenderLoop(loop, loop.m_Objects[0], true, false, nullptr, lights, linear, true);

    // The skybox is drawn after the opaque list and before the transparent one, so transparent
    // objects can blend over it. sRGB writing is on for it only in linear color space and is
    // switched off again right after.
    device.SetSRGBWrite(linear);
    if (loop.m_Camera != nullptr)
        loop.m_Camera->RenderSkybox();
    device.SetSRGBWrite(false);

    // Has to run before the transparent list, because it may point the camera at another target,
    // which the transparent objects must then be drawn into.
    if (loop.m_Camera != nullptr)
        RenderImageFilters(loop, loop.m_Camera->GetTargetTexture(), true);

    loop.m_RenderQueueStart = kQueueIndexMinTransparent;
    loop.m_RenderQueueEnd = kQueueIndexMaxTransparent;
    if (renderingPath == 0)
        DoForwardVertexRenderLoop(loop, loop.m_Objects[1], false, lights, linear, false);
    else
        DoForwardShaderRenderLoop(loop, loop.m_Objects[1], false, false, nullptr, lights, linear, false);
    // Neither flag is set this time, so transparent objects may be added to both textures, and the
    // camera is set up again with the final-target flag as well.
    if (loop.m_Camera != nullptr)
        UpdateCameraDepthTextures(*loop.m_Camera, depthTexture, depthNormalsTexture, loop.m_Objects[1],
                                  depthHasOwnSurface, false, false);
}

void UpdateCameraDepthTextures(Camera& camera, RenderTexture* depthTexture, RenderTexture* depthNormalsTexture,
                               RenderObjectDataContainer& objects, bool depthHasOwnSurface, bool depthComplete,
                               bool afterOpaqueOnly)
{
    // The depth texture stands for the whole set: without it the depth-normals texture is not
    // updated either.
    if (depthTexture == nullptr || objects.empty())
        return;
    CameraEffectServices& services = GetCameraEffectServices();
    const int setupFlags = afterOpaqueOnly ? kRenderFlagSetRenderTarget
                                           : kRenderFlagSetRenderTarget | kRenderFlagSetRenderTargetFinal;
    // Read before the first SetActive, so that both passes below use the depth surface of the
    // camera's own target. A camera without a target texture gives a default handle.
    RenderTexture* current = camera.GetCurrentTargetTexture();
    const RenderSurfaceHandle currentDepth = current != nullptr ? services.GetDepthSurface(*current) : RenderSurfaceHandle();
    if (gGraphicsCaps.hasNativeDepthTexture && !depthComplete && (camera.GetDepthTextureMode() & Camera::kDepthTexDepthBit))
        if (Shader* shader = services.FindSupportedShader("Hidden/Camera-DepthTexture"))
        {
            // The depth values go to the texture's color surface. Depth testing uses the texture's
            // own depth surface if it has one, otherwise the one the camera is drawing with.
            services.SetActive(services.GetColorSurface(*depthTexture),
                               depthHasOwnSurface ? services.GetDepthSurface(*depthTexture) : currentDepth, depthTexture,
                               0, false);
            RenderSceneShaderReplacement(objects, shader, "RenderType");
            // SetActive redirected the output, so the camera's target has to be put back before
            // anything else is drawn.
            camera.SetupRender(setupFlags);
        }
    if (depthNormalsTexture != nullptr && (camera.GetDepthTextureMode() & Camera::kDepthTexDepthNormalsBit))
        if (Shader* shader = services.FindSupportedShader("Hidden/Camera-DepthNormalTexture"))
        {
            // This texture has no choice of depth surface: it is drawn against the depth of the
            // camera's current target.
            services.SetActive(services.GetColorSurface(*depthNormalsTexture), currentDepth, depthNormalsTexture, 0,
                               false);
            RenderSceneShaderReplacement(objects, shader, "RenderType");
            camera.SetupRender(setupFlags);
        }
}

void RenderLoopClearCamera(RenderLoopContext& context)
{
    if (context.m_Camera != nullptr)
        context.m_Camera->ClearNoSkybox(false);
}

// A loop without a camera counts as drawing to the screen.
bool RenderLoopTargetIsSRGB(RenderLoopContext& context)
{
    // Render textures hold linear values on this platform: only the screen takes sRGB writes.
    return context.m_Camera == nullptr || context.m_Camera->GetCurrentTargetTexture() == nullptr;
}

namespace
{
// The camera renderable at `index` of the render manager's list (ordered by queue), or null past its end.
// Looked up again each time: a renderable may leave the list while it draws.
const RenderManager::Renderables::value_type* RenderableAt(int index)
{
    // A missing manager reads as an empty list. A negative index turns into a huge value in the
    // size_t cast and also gives null.
    const RenderManager* manager = GetRenderManagerPtr();
    if (manager == nullptr || size_t(index) >= manager->GetRenderables().size())
        return nullptr;
    return &*std::next(manager->GetRenderables().begin(), index);
}
} // namespace

void RenderLoopRenderablesCursor::RenderUpTo(int queue)
{
    if (m_Context.m_CullResults == nullptr)
        return;
    // Those below this loop's queues belong to the loop before it (opaque), which drew them already.
    while (const RenderManager::Renderables::value_type* entry = RenderableAt(m_Cursor))
    {
        // The list is ordered by queue, so the first entry above the limit ends the walk. The
        // cursor stays on it for the next call.
        if (entry->first > queue)
            break;
        // Moves on for skipped entries too. In the transparent loop, which starts at 2501, a
        // renderable in queue 2000 is passed over without being drawn, and one in queue 3000 is
        // drawn once the limit reaches 3000.
        ++m_Cursor;
        if (entry->first >= m_Context.m_RenderQueueStart)
            entry->second->RenderRenderable(*m_Context.m_CullResults);
    }
}

void RenderLoopRenderablesCursor::RenderRest()
{
    if (m_Context.m_CullResults == nullptr)
        return;
    // Continues from where RenderUpTo stopped, so nothing is drawn twice. With the opaque end of
    // 2501, queue 2500 is drawn and 2501 ends the walk.
    while (const RenderManager::Renderables::value_type* entry = RenderableAt(m_Cursor))
    {
        if (entry->first >= m_Context.m_RenderQueueEnd)
            break;
        ++m_Cursor;
        if (entry->first >= m_Context.m_RenderQueueStart)
            entry->second->RenderRenderable(*m_Context.m_CullResults);
    }
}

ImageFilters& GetRenderLoopImageFilters(RenderLoop& loop)
{
    return loop.m_ImageFilters;
}

void RenderImageFilters(RenderLoop& loop, RenderTexture* targetTexture, bool afterOpaque)
{
    Camera* camera = loop.m_Camera;
    if (camera == nullptr)
        return;
    ImageFilters& filters = loop.m_ImageFilters;
    const bool needsRT = camera->CalculateNeedsToRenderIntoRT();
    // Compositing on the screen needs at least one filter. In that case the image is copied out of
    // the current target first, since the camera did not draw into the chain's texture.
    const bool usesScreen = filters.HasImageFilter() && camera->GetUsesScreenForCompositing(needsRT);
    if (usesScreen)
    {
        RenderTexture* grab =
            afterOpaque ? filters.GetTargetBeforeOpaque() : filters.GetTargetAfterOpaque(needsRT, true);
        if (grab != nullptr)
        {
            CameraEffectServices& services = GetCameraEffectServices();
            GetGfxDevice().IgnoreNextUnresolveOnCurrentRenderTarget();
            int rect[4];
            RectfToViewport(camera->GetCameraRect(false), rect);
            int deviceWidth = 0, deviceHeight = 0;
            services.GetDeviceSize(*grab, deviceWidth, deviceHeight);
            // The copy is limited to the grab texture's size: a 1920 x 1080 camera rectangle and a
            // 1024 x 1024 texture give a copy of 1024 x 1024.
            services.GrabPixels(*grab, rect[0], rect[1], std::min(deviceWidth, rect[2]), std::min(deviceHeight, rect[3]));
            services.CorrectVerticalTexelSize(*grab, false);
        }
    }
    // Called even when there is no filter or nothing was grabbed. It comes after the grab because
    // the chain reads the copied image.
    filters.DoRender(targetTexture, needsRT, afterOpaque, usesScreen, camera->GetUsingHDR());
    // Without a prepared chain the camera keeps drawing into its own target.
    if (afterOpaque && !usesScreen && filters.GetTargetBeforeOpaque() != nullptr)
        camera->SetCurrentTargetTexture(filters.GetTargetAfterOpaque(needsRT, false));
}
