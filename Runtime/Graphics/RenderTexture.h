// RenderTexture: a texture the device renders into (colour surface, optional multisample resolve surface,
// depth surface, optional depth texture) in 2D, cube or volume form; the selection of the active render
// target; resolving, discarding and grabbing; and the memory estimate.
#pragma once

#include <cstdint>

#include "External/tintforge/Library/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Rect.h"

// Colour formats of render textures (bytes per pixel and layout in EstimateRenderTextureSize).
enum RenderTextureFormatCode
{
    kRTFormatARGB32 = 0,
    kRTFormatDepth = 1,
    kRTFormatARGBHalf = 2,
    kRTFormatShadowMap = 3,
    kRTFormatRGB565 = 4,
    kRTFormatARGB4444 = 5,
    kRTFormatARGB1555 = 6,
    kRTFormatDefault = 7,
    kRTFormatA2R10G10B10 = 8,
    kRTFormatDefaultHDR = 9,
    kRTFormatARGB64 = 10,
    kRTFormatARGBFloat = 11,
    kRTFormatRGFloat = 12,
    kRTFormatRGHalf = 13,
    kRTFormatRFloat = 14,
    kRTFormatRHalf = 15,
    kRTFormatR8 = 16,
    kRTFormatARGBInt = 17,
    kRTFormatRGInt = 18,
    kRTFormatRInt = 19,
    kRTFormatBGRA32 = 20,
};

enum DepthBufferFormatCode
{
    kDepthFormatNone = 0,
    kDepthFormat16 = 1,
    kDepthFormat24 = 2,  // depth with stencil
};

// SetActive flags.
enum RenderTextureSetActiveFlags
{
    kRTSetActiveKeepViewport = 1,
    kRTSetActiveForceResolve = 2,
    kRTSetActiveDeviceFlag1 = 4,
    kRTSetActiveDeviceFlag2 = 8,
};

// Half-float formats, the depth formats included (IsDepthRTFormat is with the device types).
bool IsHalfRTFormat(int format);

// What the render manager and the current camera tell render textures: the window rectangle the back
// buffer gets as viewport, and the current camera's pixel rectangle (false without a camera). The
// renderer fills these; tests set them.
struct RenderTextureScreenQueries
{
    RectInt (*getWindowRect)() = nullptr;
    bool (*getCurrentCameraPixelRect)(Rectf& out) = nullptr;
};
void SetRenderTextureScreenQueries(const RenderTextureScreenQueries& queries);
const RenderTextureScreenQueries& GetRenderTextureScreenQueries();

namespace Tintforge
{
class TexEnv;
}

class RenderTexture : public Texture
{
public:
    typedef Texture Super;
    DECLARE_OBJECT_SERIALIZE()

    RenderTexture(ObjectMemLabel label, ObjectCreationMode mode);
    ~RenderTexture() override;

    static constexpr int GetClassIDStatic() { return kRenderTextureClassID; }
    int GetClassIDVirtualInternal() const override { return kRenderTextureClassID; }

    // ---- Texture operations ----
    TextureDimension GetDimension() const override { return TextureDimension(m_Dimension); }
    bool ExtractImage(ImageReference*, int = 0) const override { return false; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool HasMipMap() const override { return m_MipMap; }
    int CountMipmaps() const override { return 1; }
    void ApplySettings() override;
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // The estimate times the sample count.
    int64_t GetRuntimeMemorySize64() const;

    // ---- Surfaces ----
    bool Create();
    void Release();
    bool IsCreated() const { return m_ColorSurface.IsValid() || m_DepthSurface.IsValid(); }
    void DiscardContents();
    void ResolveAntiAliasedSurface();
    void GrabPixels(int left, int bottom, int width, int height);
    void UpdateTexelSize();
    void CorrectVerticalTexelSize(bool flipped);
    // Publishes the texture in the global property sheet under the name, unplaced; returns its environment.
    Tintforge::TexEnv* SetGlobalProperty(Tintforge::FastPropertyName name);

    // ---- Description; every setter refuses a created texture ----
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetAntiAliasing() const { return m_AntiAliasing; }
    int GetVolumeDepth() const { return m_VolumeDepth; }
    int GetColorFormat() const { return m_ColorFormat; }
    int GetDepthFormat() const { return m_DepthFormat; }
    bool GetMipMap() const { return m_MipMap; }
    bool GetSRGBReadWrite() const { return m_SRGB; }
    bool GetDiscardOnReuse() const { return m_DiscardOnReuse; }
    bool GetDepthSurfaceOption() const { return m_DepthSurfaceOption; }
    bool GetFlipVertically() const { return m_FlipVertically; }
    bool IsDepthTexture() const { return m_DepthIsTexture; }
    TextureID GetDepthTextureID() const { return m_DepthTexID; }
    int GetRegisteredMemory() const { return int(m_RegisteredMemory); }
    void SetWidth(int width);
    void SetHeight(int height);
    void SetAntiAliasing(int samples);
    void SetDepthFormat(int format);
    void SetColorFormat(int format);
    void SetMipMap(bool mipMap);
    void SetSRGBReadWrite(bool sRGB);
    void SetDimension(int dimension);
    void SetVolumeDepth(int depth) { m_VolumeDepth = depth; }
    void SetGenerateMips(bool generate) { m_GenerateMips = generate; }
    void SetFlipVertically(bool flip) { m_FlipVertically = flip; }
    void SetDiscardOnReuse(bool discard) { m_DiscardOnReuse = discard; }
    void SetDepthSurfaceOption(bool option) { m_DepthSurfaceOption = option; }

    RenderSurfaceHandle GetColorSurfaceHandle() const { return m_ColorSurface; }
    RenderSurfaceHandle GetResolvedColorSurfaceHandle() const { return m_ResolvedColorSurface; }
    RenderSurfaceHandle GetDepthSurfaceHandle() const { return m_DepthSurface; }

    // ---- Global ----
    static bool IsEnabled();
    static RenderTexture* GetActive();
    static bool SetActive(RenderTexture* rt, int mipLevel = 0, CubemapFace face = kCubeFaceUnknown,
                          unsigned flags = 0);
    static bool SetActive(int count, RenderSurfaceHandle* colorSurfaces, RenderSurfaceHandle depthSurface,
                          RenderTexture* rt, int mipLevel = 0, CubemapFace face = kCubeFaceUnknown,
                          unsigned flags = 0);
    static void FindAndSetSRGBWrite(RenderTexture* rt);
    static void ReleaseAll();

private:
    void DestroySurfaces();
    bool IsPowerOfTwoSize() const;
    bool EffectiveMipMap(bool wanted) const;
    void JoinGlobalList();
    void LeaveGlobalList();

    int m_Width = 256;
    int m_Height = 256;
    int m_AntiAliasing = 1;
    int m_VolumeDepth = 1;
    int m_ColorFormat = kRTFormatARGB32;
    int m_DepthFormat = kDepthFormat24;
    int m_Dimension = kTexDim2D;
    bool m_MipMap = false;
    bool m_GenerateMips = true;
    bool m_SRGB = false;
    bool m_DiscardOnReuse = false;
    bool m_DepthSurfaceOption = false;
    bool m_FlipVertically = true;
    TextureID m_DepthTexID;
    RenderSurfaceHandle m_ColorSurface;
    RenderSurfaceHandle m_ResolvedColorSurface;
    RenderSurfaceHandle m_DepthSurface;
    int64_t m_RegisteredMemory = 0;
    bool m_InGlobalList = false;
    bool m_DepthIsTexture = false;
};

RenderTexture* EnsureRenderTextureIsCreated(RenderTexture* rt);
void RenderTextureDiscardContents(RenderTexture* rt, bool discardColor, bool discardDepth);
// Computed in 64 bits: large cubes and volumes exceed 2^31 bytes.
int64_t EstimateRenderTextureSize(int width, int height, int depth, int colorFormat, int depthFormat, int dimension,
                                  bool mipMap);

void RegisterClass_RenderTexture();
