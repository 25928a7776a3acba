// What cameras need of render textures, the clear, the temporary-buffer pool and the screen, answered by
// the graphics module; and the render manager's window and current camera, asked by render textures and
// the draw helpers.
#include "Runtime/Graphics/CameraRenderTargetsGraphics.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraServices.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/GraphicsHelper.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "External/tintforge/Library/FastPropertyName.h"

namespace
{
// Connects the cameras' render-target interface, the render textures' screen queries and the draw
// helpers' view query to the graphics classes that can answer them. The static object and the free
// functions hold no state: each call that needs a manager looks it up again and gives a neutral
// answer, such as null, false or an empty rectangle, when it does not exist.
// InstallCameraRenderTargets registers all of them in one go.
class GraphicsCameraRenderTargets : public CameraRenderTargets
{
public:
    RenderTexture* ResolveRenderTexture(int instanceID) override
    {
        // A temporary PPtr turns the bare identifier into an object reference, so the lookup
        // follows the same path as any stored reference.
        PPtr<RenderTexture> texture;
        texture.SetInstanceID(instanceID);
        return texture.Resolve();
    }
    int GetInstanceID(const RenderTexture& texture) override { return texture.GetInstanceID(); }
    void GetSize(const RenderTexture& texture, int& width, int& height) override
    {
        width = texture.GetWidth();
        height = texture.GetHeight();
    }
    RenderSurfaceHandle GetColorSurface(const RenderTexture& texture) override
    {
        return texture.GetColorSurfaceHandle();
    }
    RenderSurfaceHandle GetDepthSurface(const RenderTexture& texture) override
    {
        return texture.GetDepthSurfaceHandle();
    }
    bool IsCubemap(const RenderTexture& texture) override { return texture.GetDimension() == kTexDimCUBE; }
    int GetAntiAliasing(const RenderTexture& texture) override { return texture.GetAntiAliasing(); }
    RenderTexture* EnsureCreated(RenderTexture* texture) override { return EnsureRenderTextureIsCreated(texture); }
    void SetActive(RenderTexture* texture, int cubeFace) override
    {
        // The face number is cast without a range check, so the caller must pass a valid
        // CubemapFace value.
        RenderTexture::SetActive(texture, 0, CubemapFace(cubeFace));
    }
    void SetActiveSurfaces(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                           RenderTexture* owner) override
    {
        RenderTexture::SetActive(count, colors, depth, owner);
    }
    void ReleaseTempBuffer(RenderTexture* texture) override
    {
        // Without a pool the call does nothing, and the texture is left as it is.
        if (RenderBufferManager* manager = GetRenderBufferManagerPtr())
            manager->ReleaseTempBuffer(texture);
    }
    void Clear(unsigned flags, const float color[4], float depth, int stencil) override
    {
        GraphicsHelper::Clear(flags, color, depth, stencil);
    }
    bool IsScreenStereoscopic() override
    {
        const ScreenManager* screen = GetScreenManagerPtr();
        return screen != nullptr && screen->IsStereoscopic();
    }
    RenderTexture* GetTempBuffer(int width, int height, int depthFormat, int colorFormat, unsigned flags,
                                 int readWrite, int antiAliasing) override
    {
        // The result is null when no pool exists, so callers must be ready for a missing buffer.
        RenderBufferManager* manager = GetRenderBufferManagerPtr();
        return manager != nullptr
                   ? manager->GetTempBuffer(width, height, depthFormat, colorFormat, flags, readWrite, antiAliasing)
                   : nullptr;
    }
    void SetFilterMode(RenderTexture& texture, int mode) override
    {
        texture.GetSettingsNonConst().m_FilterMode = mode;
        // Follows the write because the setting is changed directly in the settings structure,
        // which by itself applies nothing.
        texture.ApplySettings();
    }
    void SetGlobalTexture(const char* name, RenderTexture* texture) override
    {
        // A null texture leaves the name's previous global texture in place; this call cannot be
        // used to clear it.
        if (texture != nullptr)
            Tintforge::GetGlobalProperties().SetTexture(Tintforge::FastPropertyName(name), texture);
    }
    int GetDepthFormat(const RenderTexture& texture) override { return texture.GetDepthFormat(); }
    bool IsCreated(const RenderTexture& texture) override { return texture.IsCreated(); }
};
// Has static lifetime because InstallCameraRenderTargets hands out its address.
GraphicsCameraRenderTargets s_CameraRenderTargets;

RectInt QueryWindowRect()
{
    const RenderManager* manager = GetRenderManagerPtr();
    if (manager == nullptr)
        return RectInt(0, 0, 0, 0);
    const Rectf& r = manager->GetWindowRect();
    // The casts drop the fraction towards zero: a width of 99.8 becomes 99 and an x of -0.5
    // becomes 0.
    return RectInt(int(r.x), int(r.y), int(r.width), int(r.height));
}

// Returns false and leaves `out` untouched when there is no render manager or no current camera,
// so callers must test the result before reading it.
bool QueryCurrentCameraPixelRect(Rectf& out)
{
    const RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCameraPtr() : nullptr;
    if (camera == nullptr)
        return false;
    out = camera->GetCameraRect(true);
    return true;
}

// Same contract as the pixel rectangle query. DrawUtil relies on the false result to keep the
// device's own view matrix when no camera is current.
bool QueryCurrentCameraView(Matrix4x4f& out)
{
    const RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCameraPtr() : nullptr;
    if (camera == nullptr)
        return false;
    out = camera->GetWorldToCameraMatrix();
    return true;
}
} // namespace

// Until this runs, none of the answers above are reachable through the hooks. A second call
// registers the same object and functions again.
void InstallCameraRenderTargets()
{
    SetCameraRenderTargets(&s_CameraRenderTargets);
    RenderTextureScreenQueries queries;
    queries.getWindowRect = &QueryWindowRect;
    queries.getCurrentCameraPixelRect = &QueryCurrentCameraPixelRect;
    SetRenderTextureScreenQueries(queries);
    DrawUtil::SetCurrentCameraViewQuery(&QueryCurrentCameraView);
}
