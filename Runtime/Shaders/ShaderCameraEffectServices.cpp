// The shader module's answer to what image filters, the blit, replacement rendering and the light pre-pass
// ask of render textures, the render-buffer pool, materials and the built-in resources.
#include "Runtime/Shaders/ShaderCameraEffectServices.h"

#include <map>
#include <string>

#include "External/tintforge/Library/FastPropertyName.h"
#include "Runtime/Camera/CameraEffectServices.h"
#include "Runtime/Camera/LightingServices.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/ViewportUtility.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Misc/Resources/BuiltinResourceManager.h"
#include "Runtime/Shaders/IntShader.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"
#include "Runtime/Shaders/ShaderPass.h"
#include "Runtime/Shaders/ShaderState.h"

namespace
{
// Forwards what image filters, the blit and the light pre-pass ask for to render textures, the
// temp-buffer pool, the device, materials and the global property sheet. Most methods are one call
// deep; the logic lies in the null checks and in GetHiddenMaterial, which keeps the one piece of
// state here, a map from shader name to material instance ID. A temp buffer runs from
// GetTempBuffer through SetActive and drawing to ReleaseTempBuffer. The single static instance
// takes effect once RegisterShaderCameraEffectServices has run, which also supplies the camera
// query that grab passes in ShaderPass.cpp depend on.
class ShaderCameraEffectServices : public CameraEffectServices
{
public:
    // Both conditions must hold: the device reports npotRT support and render textures are
    // switched on. Pass::IsPassSupported puts the same two questions for grab passes.
    bool CanUseRenderTextures() override { return gGraphicsCaps.npotRT != 0 && RenderTexture::IsEnabled(); }
    bool IsLinearColorSpace() override { return IsLinearColorSpaceActive(); }
    // Null when there is no pool, so callers have to check the result before drawing into it. A
    // buffer obtained here goes back through ReleaseTempBuffer.
    RenderTexture* GetTempBuffer(int width, int height, int depthFormat, int colorFormat, unsigned flags,
                                 int readWrite, int antiAliasing) override
    {
        RenderBufferManager* manager = GetRenderBufferManagerPtr();
        return manager != nullptr
                   ? manager->GetTempBuffer(width, height, depthFormat, colorFormat, flags, readWrite, antiAliasing)
                   : nullptr;
    }
    void ReleaseTempBuffer(RenderTexture* texture) override
    {
        if (RenderBufferManager* manager = GetRenderBufferManagerPtr())
            manager->ReleaseTempBuffer(texture);
    }
    void CorrectVerticalTexelSize(RenderTexture& texture, bool flipped) override
    {
        texture.CorrectVerticalTexelSize(flipped);
    }
    void SetPointFiltering(RenderTexture& texture) override { texture.SetFilterMode(kTexFilterNearest); }
    bool IsCreated(RenderTexture& texture) override { return texture.IsCreated(); }
    void Create(RenderTexture& texture) override { texture.Create(); }
    RenderSurfaceHandle GetColorSurface(RenderTexture& texture) override { return texture.GetColorSurfaceHandle(); }
    RenderSurfaceHandle GetDepthSurface(RenderTexture& texture) override { return texture.GetDepthSurfaceHandle(); }
    void GetSize(RenderTexture& texture, int& width, int& height) override
    {
        width = texture.GetDataWidth();
        height = texture.GetDataHeight();
    }
    // Gives the GL size where GetSize gives the data size; the two are separate values, so one
    // must not stand in for the other.
    void GetDeviceSize(RenderTexture& texture, int& width, int& height) override
    {
        width = texture.GetGLWidth();
        height = texture.GetGLHeight();
    }
    int GetAntiAliasing(RenderTexture& texture) override { return texture.GetAntiAliasing(); }
    int GetDimension(RenderTexture& texture) override { return int(texture.GetDimension()); }
    float GetTexelSizeX(RenderTexture& texture) override { return texture.GetTexelSizeX(); }
    float GetTexelSizeY(RenderTexture& texture) override { return texture.GetTexelSizeY(); }
    float GetUVScaleX(RenderTexture& texture) override { return texture.GetUVScaleX(); }
    float GetUVScaleY(RenderTexture& texture) override { return texture.GetUVScaleY(); }
    TextureID GetTextureID(RenderTexture& texture) override { return texture.GetTextureID(); }
    bool IsSRGB(RenderTexture& texture) override { return texture.GetSRGBReadWrite(); }
    void SetActive(RenderSurfaceHandle color, RenderSurfaceHandle depth, RenderTexture* texture, int flags,
                   bool findSRGB) override
    {
        // Binds exactly one colour surface. The address of the by-value parameter is passed, so it
        // is valid only for the length of this call.
        RenderTexture::SetActive(1, &color, depth, texture, 0, kCubeFaceUnknown, unsigned(flags));
        // The sRGB write choice is made after the texture has become the active target, and only
        // when the caller asks for it.
        if (findSRGB)
            RenderTexture::FindAndSetSRGBWrite(texture);
    }
    void GrabPixels(RenderTexture& texture, int x, int y, int width, int height) override
    {
        texture.GrabPixels(x, y, width, height);
    }
    void Clear(unsigned flags, const float* color, float depth, int stencil) override
    {
        GetGfxDevice().Clear(flags, color, depth, stencil);
    }

    // Null means either that no shader has this name or that the one found is not supported;
    // callers cannot tell the two apart and should treat both as "effect unavailable".
    Shader* FindSupportedShader(const char* name) override
    {
        Shader* shader = FindShaderInRegistry(name);
        return shader != nullptr && shader->IsSupported() ? shader : nullptr;
    }
    Velto::Material* GetHiddenMaterial(const char* shaderName) override
    {
        const std::string name(shaderName);
        // Instance identifiers can come back for other objects (a registry restarted by tests): the cached
        // one counts only while it is still a material over the shader of that name.
        auto it = m_Materials.find(name);
        // The first request for a name finds no entry and falls through to creation; the second
        // resolves the stored ID and returns the same material. An ID that resolves to nothing, to
        // another kind of object or to a material over another shader also falls through, and its
        // entry is then overwritten.
        if (it != m_Materials.end())
        {
            PPtr<Object> cached;
            cached.SetInstanceID(it->second);
            if (auto* material = dynamic_cast<Velto::Material*>(cached.Resolve()))
                if (material->GetShader() != nullptr && name == material->GetShader()->GetName())
                    return material;
        }
        // A missing shader is not remembered, so a later call looks again and succeeds once the
        // shader has been loaded.
        Shader* shader = FindShaderInRegistry(name);
        if (shader == nullptr)
            return nullptr;
        Velto::Material* material = Velto::Material::CreateMaterial(shader, 13);
        // Only a material that was really created is recorded. The instance ID is stored instead
        // of the pointer, so a material destroyed elsewhere leaves a stale number here and not a
        // dangling pointer.
        if (material != nullptr)
            m_Materials[name] = material->GetInstanceID();
        return material;
    }
    int GetPassCount(Velto::Material& material) override
    {
        Shader* shader = material.GetShader();
        Tintforge::IntShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
        // The subshader count is tested before the active subshader is fetched, since a runtime
        // shader may have none. A material without a shader or runtime form counts as having 0
        // passes, so a loop over passes does nothing.
        return runtime != nullptr && runtime->GetSubShaderCount() > 0 ? runtime->GetActiveSubShader().GetTotalPassCount()
                                                                      : 0;
    }
    bool SetPass(Velto::Material& material, int pass) override
    {
        Shader* shader = material.GetShader();
        Tintforge::IntShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
        // Same guard as in GetPassCount: without a runtime form or a subshader there is no active
        // index to hand on, and the caller gets false.
        if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
            return false;
        // Success is judged by the returned channel assignments; null from the material becomes
        // false, and the caller should not draw.
        return material.SetPassWithShader(pass, shader, runtime->GetActiveSubShaderIndex()) != nullptr;
    }
    bool SetMaterialTexture(Velto::Material& material, const char* name, Object* texture) override
    {
        const Tintforge::FastPropertyName property(name);
        // The result tells whether the material has the property, not whether a texture was set: a
        // null object or one that is not a Texture casts to null, is passed on as null, and still
        // returns true.
        if (!material.HasProperty(property))
            return false;
        material.SetTexture(property, dynamic_cast<Texture*>(texture));
        return true;
    }
    void SetGlobalTexture(const char* name, RenderTexture* texture) override
    {
        // A null texture leaves the global property as it was; it does not clear it.
        if (texture != nullptr)
            texture->SetGlobalProperty(Tintforge::FastPropertyName(name));
    }
    // For callers holding only a texture ID: size, texel size and UV scale have to be passed along
    // because there is no Texture object to read them from.
    void SetGlobalRectTexture(const char* name, TextureID id, int width, int height, float texelX, float texelY,
                              float uvScaleX, float uvScaleY) override
    {
        Tintforge::GetGlobalProperties().SetRectTextureID(Tintforge::FastPropertyName(name), id, width, height, texelX,
                                                          texelY, uvScaleX, uvScaleY);
    }
    void SetGlobalBuiltinTexture(const char* name, bool black) override
    {
        Texture* texture = black ? builtintex::GetBlackTexture() : builtintex::GetWhiteTexture();
        Tintforge::GetGlobalProperties().SetTexture(Tintforge::FastPropertyName(name), texture);
    }
    void SetGlobalFloat(const char* name, float value) override
    {
        Tintforge::GetGlobalProperties().SetFloat(Tintforge::FastPropertyName(name), value);
    }
    void SetGlobalVector(const char* name, const float* value) override
    {
        Tintforge::GetGlobalProperties().SetVector(Tintforge::FastPropertyName(name), value);
    }
    Object* GetAttenuationTexture() override { return GetLightingServices().GetAttenuationTexture(); }
    Object* GetDefaultSpotCookie() override { return GetLightingServices().FindBuiltinSpotCookie(); }
    Mesh* GetBuiltinMesh(const char* name) override { return GetBuiltinResourceManager().GetResource<Mesh>(name); }
    void DrawMesh(Mesh& mesh, const float* matrix) override
    {
        // Only positions are bound, so the shader used with this call gets no normals, colours or
        // texture coordinates from the mesh.
        ChannelAssigns channels;
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        Matrix4x4f m;
        // The matrix argument must point to 16 floats. They are copied in storage order without
        // transposing, so the caller's layout has to match that of Matrix4x4f.
        for (int i = 0; i < 16; ++i)
            m.GetPtr()[i] = matrix[i];
        DrawUtil::DrawMesh(channels, mesh, m, -1);
    }
    void SetGlobalAllowShaderStencil(bool allow) override { Tintforge::g_GlobalAllowShaderStencil = allow; }
    void SetMaterialTextureMipBias(Velto::Material& material, const char* name, float bias) override
    {
        (void)material;
        (void)name;
        (void)bias;
    }
    // Null when the object is null or is not a render texture, so this doubles as a type test.
    RenderTexture* AsRenderTexture(Object* object) override { return dynamic_cast<RenderTexture*>(object); }
    Object* AsObject(RenderTexture* texture) override { return texture; }

private:
    // Shader name to instance ID of the material made for it. Entries are overwritten but not
    // removed, so an ID has to be resolved and checked before use.
    std::map<std::string, int> m_Materials;
};

// Static because registration hands out its address, which must stay valid for as long as the
// services are in use.
ShaderCameraEffectServices s_ShaderCameraEffectServices;

// What a grab pass copies: the rendering camera's pixel size, its render rectangle on the device and its
// projection; false while no camera renders.
bool QueryGrabPassCamera(Tintforge::GrabPassCamera& out)
{
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCameraPtr() : nullptr;
    if (camera == nullptr)
        return false;
    // Two rectangles are read on purpose: the screen viewport gives the size of the grab texture
    // when no render texture is active, while the render rectangle gives the device area the
    // pixels are copied from.
    const Rectf pixels = camera->GetScreenViewportRect();
    out.pixelWidth = pixels.width;
    out.pixelHeight = pixels.height;
    RectfToViewport(camera->GetRenderRectangle(), out.viewport);
    out.projection = camera->GetProjectionMatrix();
    out.hdr = camera->GetUsingHDR();
    return true;
}
} // namespace

void RegisterShaderCameraEffectServices()
{
    // Until this has run, ApplyGrabPass has no camera query and returns without copying. Running
    // it again only installs the same two pointers.
    SetCameraEffectServices(&s_ShaderCameraEffectServices);
    // Grab passes copy what the current camera has drawn so far.
    Tintforge::SetGrabPassCameraQuery(&QueryGrabPassCamera);
}
