// RenderTexture: description setters, awake checks, surface creation with its checks and fallbacks, the
// active render target, release, discard, grab, and the memory estimate.
#include "Runtime/Graphics/RenderTexture.h"

#include <algorithm>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"

// Turns a stored description (size, formats, samples, mips) into device surfaces, and routes
// rendering into them or back to the back buffer. Setters change the description while no surface
// exists; Create validates it, adjusts it to the device, makes the surfaces and writes the
// adjusted values back. EnsureRenderTextureIsCreated calls Create on demand, so SetActive and
// GrabPixels accept a texture that has only been described. DestroySurfaces is the shared teardown
// for Create, Release and the destructor, and it keeps the device's memory statistic balanced. A
// texture that is the active target has to be unset before its surfaces go.
#define RTError(msg) VELTO_LOG(msg, kError, GetInstanceID())

namespace
{
// Every render texture awoken from load, newest first.
std::vector<RenderTexture*> s_RenderTextures;
// Both callbacks stay null until SetRenderTextureScreenQueries is called, so SetActive tests the
// pointer before using it.
RenderTextureScreenQueries s_Queries;

// Bytes per pixel, indexed directly by RenderTextureFormatCode: the order must follow that
// enumeration, and the index has to pass IsValidColorFormat first.
const int kColorBytes[kRTFormatCount] = {4, 4, 8, 4, 2, 2, 2, 4, 4, 8, 8, 16, 8, 4, 4, 2, 1, 16, 8, 4, 4};
// Bytes per depth pixel, indexed by DepthBufferFormatCode; the 24 bit format takes 4 because it
// carries stencil.
const int kDepthBytes[3] = {0, 2, 4};

// Device surface flags set through SetSurfaceFlags.
const unsigned kSurfaceDiscardOnReuse = 2;
const unsigned kSurfaceFlagsKeepMask = 3;
const unsigned kDepthSurfaceOptionFlag = 0x20;

// Clearing the lowest set bit leaves zero only for a power of two: 64 & 63 is 0, while 96 & 95 is
// 64. The first test keeps zero and negative values out.
bool IsPOT(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

// Counts the halvings of the longer side down to 1, plus the base level: 256 x 64 gives 9 levels,
// so the highest usable level is 8. A 1 x 1 size gives 1.
int MipCountForSize(int width, int height)
{
    int count = 1;
    for (int side = std::max(width, height); side > 1; side >>= 1)
        ++count;
    return count;
}

// True when the device can sample this format's depth directly. The texture then has no colour
// storage: Create attaches the main texture ID to the depth surface, and the estimate counts no
// colour bytes.
bool IsDepthOnly(int colorFormat)
{
    return (colorFormat == kRTFormatDepth && gGraphicsCaps.hasNativeDepthTexture) ||
           (colorFormat == kRTFormatShadowMap && gGraphicsCaps.hasNativeShadowMap);
}

bool IsValidColorFormat(int format)
{
    return format >= 0 && format < kRTFormatCount;
}
} // namespace

bool IsHalfRTFormat(int format)
{
    return format == kRTFormatARGBHalf || format == kRTFormatRGHalf || format == kRTFormatRHalf ||
           IsDepthRTFormat(format);
}

void SetRenderTextureScreenQueries(const RenderTextureScreenQueries& queries)
{
    s_Queries = queries;
}

const RenderTextureScreenQueries& GetRenderTextureScreenQueries()
{
    return s_Queries;
}

// Worked example: 256 x 256, ARGB32, 24 bit depth, 2D is 65536 pixels and 262144 colour bytes.
// With mips supported a third is added (87381), and depth adds another 262144, giving 611669. The
// sample count is left to the caller.
int64_t EstimateRenderTextureSize(int width, int height, int depth, int colorFormat, int depthFormat, int dimension,
                                  bool mipMap)
{
    int64_t colorBpp = IsValidColorFormat(colorFormat) ? kColorBytes[colorFormat] : 0;
    if (IsDepthOnly(colorFormat))
        colorBpp = 0;
    // Each side is widened before the multiplication, so the product cannot overflow an int;
    // negative sides count as zero.
    const int64_t pixels = int64_t(std::max(width, 0)) * int64_t(std::max(height, 0));
    int64_t colorBytes = pixels * colorBpp;
    if (dimension == kTexDimCUBE)
        colorBytes *= 6;
    else if (dimension == kTexDim3D)
        colorBytes *= std::max(depth, 1);
    // A full mip chain adds 1/4 + 1/16 + ... of the base level, which approaches one third.
    if (mipMap && gGraphicsCaps.hasRenderTextureMips)
        colorBytes += colorBytes / 3;
    // An unknown depth format counts as no depth instead of indexing past the table. Depth is
    // added after the cube, volume and mip factors, so none of them multiplies it.
    const int64_t depthBpp = depthFormat >= 0 && depthFormat <= 2 ? kDepthBytes[depthFormat] : 0;
    return colorBytes + pixels * depthBpp;
}

// ---- Object ----

RenderTexture::RenderTexture(ObjectMemLabel label, ObjectCreationMode mode) : Texture(label, mode)
{
    // Without a device the ID stays invalid, and the destructor then skips the whole block that
    // frees it.
    if (GfxDevice* device = GetUncheckedRealGfxDevice())
        m_DepthTexID = device->CreateTextureID();
    m_TextureSettings.m_WrapMode = 1;
}

RenderTexture::~RenderTexture()
{
    // The device holds a plain pointer to the active texture, so it is switched to the back buffer
    // before this object and its surfaces disappear.
    if (GfxDevice* device = GetUncheckedGfxDevice(); device && device->GetActiveRenderTexture() == this)
        SetActive(nullptr);
    DestroySurfaces();
    LeaveGlobalList();
    if (m_DepthTexID.IsValid())
    {
        TextureIDMap::iterator found = s_TextureIDMap.find(m_DepthTexID);
        // The entry is erased only if it still points here; an ID mapped to another texture is
        // left alone.
        if (found != s_TextureIDMap.end() && found->second == this)
            s_TextureIDMap.erase(found);
        if (GfxDevice* device = GetUncheckedRealGfxDevice())
            device->FreeTextureID(m_DepthTexID);
        m_DepthTexID = TextureID();
    }
}

void RenderTexture::JoinGlobalList()
{
    // Leaving first keeps the list free of duplicates when a texture is awoken more than once.
    LeaveGlobalList();
    s_RenderTextures.insert(s_RenderTextures.begin(), this);
    m_InGlobalList = true;
}

void RenderTexture::LeaveGlobalList()
{
    // The flag spares textures that never joined a search through the whole list.
    if (!m_InGlobalList)
        return;
    std::erase(s_RenderTextures, this);
    m_InGlobalList = false;
}

int64_t RenderTexture::GetRuntimeMemorySize64() const
{
    return EstimateRenderTextureSize(m_Width, m_Height, m_VolumeDepth, m_ColorFormat, m_DepthFormat, m_Dimension,
                                     m_MipMap) *
           std::max(m_AntiAliasing, 1);
}

bool RenderTexture::IsPowerOfTwoSize() const
{
    return IsPOT(m_Width) && IsPOT(m_Height);
}

// Reduces a mip request to what the device can do for the current dimension. The answer depends on
// m_Dimension, so a change of dimension can change it; Create therefore asks again.
bool RenderTexture::EffectiveMipMap(bool wanted) const
{
    return wanted && gGraphicsCaps.hasRenderTextureMips &&
           !(m_Dimension == kTexDimCUBE && gGraphicsCaps.noMipmappedCubeRT) &&
           !(m_Dimension == kTexDim3D && gGraphicsCaps.noMipmapped3DRT);
}

// ---- Setters ----

void RenderTexture::SetWidth(int width)
{
    // The size describes existing surfaces once they are made, so it may change only after
    // Release. The same check guards the other description setters below.
    if (IsCreated())
    {
        RTError("Resizing of render texture that is loaded not supported!");
        return;
    }
    m_Width = width;
    UpdateTexelSize();
}

void RenderTexture::SetHeight(int height)
{
    if (IsCreated())
    {
        RTError("Resizing of render texture that is loaded not supported!");
        return;
    }
    m_Height = height;
    UpdateTexelSize();
}

void RenderTexture::SetAntiAliasing(int samples)
{
    // Setting the current value again is accepted silently, even on a created texture, because
    // this test precedes the error checks.
    if (samples == m_AntiAliasing)
        return;
    if (samples != 1 && samples != 2 && samples != 4 && samples != 8)
    {
        RTError("Invalid antiAliasing value (must be 1, 2, 4 or 8)");
        return;
    }
    if (IsCreated())
    {
        RTError("Setting anti-aliasing of already created render texture is not supported!");
        return;
    }
    m_AntiAliasing = samples;
}

void RenderTexture::SetDepthFormat(int format)
{
    if (IsCreated())
    {
        RTError("Setting depth of render texture that is loaded not supported!");
        return;
    }
    m_DepthFormat = format;
}

void RenderTexture::SetColorFormat(int format)
{
    if (IsCreated())
    {
        RTError("Changing format of render texture that is loaded not supported!");
        return;
    }
    // The placeholder is replaced by the device's real default format here, so later checks and
    // size lookups see a concrete format. Without a device the placeholder is stored as it is.
    if (format == kRTFormatDefault)
        if (GfxDevice* device = GetUncheckedGfxDevice())
            format = device->GetDefaultRTFormat();
    m_ColorFormat = format;
    if (IsDepthRTFormat(format))
        m_TextureSettings.m_Aniso = 0;
}

void RenderTexture::SetMipMap(bool mipMap)
{
    // The comparison uses the reduced value: asking for mips on a device without them yields
    // false, which matches an unmipped texture and returns without an error, created or not.
    const bool effective = EffectiveMipMap(mipMap);
    if (effective == m_MipMap)
        return;
    if (IsCreated())
    {
        RTError("Setting mipmap mode of render texture that is loaded not supported!");
        return;
    }
    m_MipMap = effective;
}

void RenderTexture::SetSRGBReadWrite(bool sRGB)
{
    if (IsCreated())
    {
        RTError("Changing srgb mode of render texture that is loaded not supported!");
        return;
    }
    GfxDevice* device = GetUncheckedGfxDevice();
    const int hdr = device ? device->GetDefaultHDRRTFormat() : kRTFormatARGBHalf;
    // The request is stored as true only in linear colour space and only for a format other than
    // the default HDR one. Since m_ColorFormat is read here, the colour format has to be set
    // before this call; a later format change does not re-evaluate the flag.
    m_SRGB = sRGB && RunEngineQuery(kEngineQueryActiveColorSpaceIsLinear) && m_ColorFormat != hdr;
}

void RenderTexture::SetDimension(int dimension)
{
    if (dimension == m_Dimension)
        return;
    if (IsCreated())
    {
        RTError("Setting dimension of already created render texture is not supported!");
        return;
    }
    m_Dimension = dimension;
}

// ---- Awake and texel size ----

void RenderTexture::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // Loaded values are forced into usable ranges before anything reads them. The order matters:
    // the dimension is settled before the cube rule copies width to height, and the size is final
    // before the power-of-two test and the texel size.
    Super::AwakeFromLoad(mode);
    m_Width = std::max(m_Width, 1);
    m_Height = std::max(m_Height, 1);
    m_VolumeDepth = std::max(m_VolumeDepth, 1);
    m_AntiAliasing = std::clamp(m_AntiAliasing, 1, 8);
    // Stored values outside the enumerations would index the size tables.
    if (!IsValidColorFormat(m_ColorFormat))
        m_ColorFormat = kRTFormatARGB32;
    m_DepthFormat = std::clamp(m_DepthFormat, 0, 2);
    if (m_Dimension != kTexDim2D && m_Dimension != kTexDim3D && m_Dimension != kTexDimCUBE)
        m_Dimension = kTexDim2D;
    if (IsDepthRTFormat(m_ColorFormat))
        m_MipMap = false;
    // Cube faces are square, so the stored height is ignored in favour of the width.
    if (m_Dimension == kTexDimCUBE)
        m_Height = m_Width;
    if (!IsPowerOfTwoSize() && m_TextureSettings.m_WrapMode == 0)
        m_TextureSettings.m_WrapMode = 1;
    if (IsDepthRTFormat(m_ColorFormat))
        m_TextureSettings.m_WrapMode = 1;
    // IsHalfRTFormat includes the depth formats, so they lose linear filtering as well on devices
    // that cannot filter half floats.
    if (IsHalfRTFormat(m_ColorFormat) && !gGraphicsCaps.gles.hasHalfFloatLinearFilter)
        m_TextureSettings.m_FilterMode = 0;
    JoinGlobalList();
    UpdateTexelSize();
}

void RenderTexture::UpdateTexelSize()
{
    SetUVScale(1.0f, 1.0f);
    NotifyUVScaleChanged();
    // Guards the division, since SetWidth and SetHeight store zero unchecked. A width of 256 gives
    // a texel size of 0.00390625.
    if (m_Width != 0 && m_Height != 0)
        SetTexelSize(1.0f / float(m_Width), 1.0f / float(m_Height));
}

void RenderTexture::CorrectVerticalTexelSize(bool flipped)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr || device->UsesOpenGLTextureCoords())
        return;
    // Taking the absolute value first makes the call repeatable: two calls with flipped set leave
    // the value negative instead of toggling it back.
    const float y = std::abs(m_TexelSizeY);
    m_TexelSizeY = flipped ? -y : y;
}

void RenderTexture::ApplySettings()
{
    if (IsDepthRTFormat(m_ColorFormat) || m_DepthIsTexture)
        m_TextureSettings.m_Aniso = 0;
    m_TextureSettings.Apply(m_TexID, GetDimension(), HasMipMap(), GetActiveTextureColorSpace());
    // The depth texture has its own ID and needs the sampler settings separately. It is applied
    // without mips, because only the colour surface is created with them.
    if (m_DepthIsTexture)
        m_TextureSettings.Apply(m_DepthTexID, GetDimension(), false, GetActiveTextureColorSpace());
    NotifyMipBiasChanged();
}

// ---- Creation ----

bool RenderTexture::IsEnabled()
{
    return gGraphicsCaps.hasRenderToTexture;
}

// Any existing surfaces are destroyed before the checks, so a failed call leaves the texture
// uncreated even if it was created before. On success the fields may differ from the request:
// size, depth format, sample count and mip flag can all be adjusted to what was actually made.
bool RenderTexture::Create()
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (!IsEnabled() || device == nullptr)
        return false;
    DestroySurfaces();

    if (m_Width < 1 || m_Height < 1)
    {
        RTError("RenderTexture.Create failed: width & height must be larger than 0");
        return false;
    }
    // Checked ahead of the shrinking loop, which halves both sides equally and so keeps a cube
    // square.
    if (m_Dimension == kTexDimCUBE && (m_Width != m_Height || !IsPOT(m_Width)))
    {
        RTError("RenderTexture.Create failed: cube maps must be power of two and width must match height");
        return false;
    }
    // Halves a refused power-of-two size until the device accepts it. If 2048 is the largest side
    // accepted, 4096 x 1024 becomes 2048 x 512. Other sizes fail at once. The smaller size is
    // stored in the object, so later readers of the width and height see the real surface size.
    while (!device->IsRenderTargetConfigValid(unsigned(m_Width), unsigned(m_Height), m_ColorFormat, m_DepthFormat))
    {
        if (!IsPowerOfTwoSize())
        {
            RTError("RenderTexture.Create failed: requested size is too large.");
            return false;
        }
        if (gGraphicsCaps.maxRenderTextureSize < 4)
        {
            RTError("RenderTexture.Create failed: maxRenderTextureSize is too small");
            return false;
        }
        // A device refusing even 4 x 4 would otherwise be asked for ever.
        if (m_Width <= 4 && m_Height <= 4)
        {
            RTError("RenderTexture.Create failed: requested size is too large.");
            return false;
        }
        m_Width = std::max(m_Width / 2, 4);
        m_Height = std::max(m_Height / 2, 4);
    }
    // The range test comes first because the format indexes the capability array.
    if (!IsValidColorFormat(m_ColorFormat) || !gGraphicsCaps.supportsRenderTextureFormat[m_ColorFormat])
    {
        RTError("RenderTexture.Create failed: format unsupported.");
        return false;
    }
    if (!IsPowerOfTwoSize() && gGraphicsCaps.npotRT == 0)
    {
        RTError("RenderTexture.Create failed: non-power-of-two sizes not supported.");
        return false;
    }
    if (m_Dimension == kTexDimCUBE && (!gGraphicsCaps.hasRenderToCubemap || IsDepthRTFormat(m_ColorFormat)))
    {
        RTError("RenderTexture.Create failed: cubemap not supported.");
        return false;
    }
    if (m_Dimension == kTexDim3D && !gGraphicsCaps.has3DTexture)
    {
        RTError("RenderTexture.Create failed: volume texture not supported.");
        return false;
    }
    const bool depthOnly = IsDepthOnly(m_ColorFormat);
    // A depth-only texture has its depth surface as its sole storage, so a missing depth format is
    // replaced instead of failing.
    if (depthOnly && m_DepthFormat == kDepthFormatNone)
    {
        VELTO_LOG("RenderTexture.Create: Depth|ShadowMap RenderTexture requested without a depth buffer. Changing "
                  "to a 16 bit depth buffer.",
                  kScriptingWarning, GetInstanceID());
        m_DepthFormat = kDepthFormat16;
    }
    // Only 2D textures are multisampled; cubes, volumes and devices without support drop to one
    // sample.
    const int samples =
        m_Dimension == kTexDim2D && gGraphicsCaps.hasMultiSample ? std::clamp(m_AntiAliasing, 1, 8) : 1;
    // Stored back so the memory figure, and the resolve test in SetActive, use the count the
    // surfaces really have.
    m_AntiAliasing = samples;
    const bool colorMips = EffectiveMipMap(m_MipMap) && IsPowerOfTwoSize() && samples == 1;

    // Multisampled colour cannot be a texture on these devices: it renders into a buffer that is
    // resolved into the texture.
    const bool needsResolve = samples > 1;
    // The main texture ID goes to whichever surface will be sampled: depth for a depth-only
    // format, colour for one sample, and the resolve surface for several samples, in which case
    // colorTex stays invalid.
    TextureID colorTex, depthTex;
    if (!depthOnly)
        colorTex = needsResolve ? TextureID() : m_TexID;
    else
        depthTex = m_TexID;
    // Reset first, because an earlier Create may have set it under another description. Depth
    // becomes a second sampled texture only for 2D, single-sampled colour targets with depth on a
    // device with native depth textures.
    m_DepthIsTexture = false;
    if (!depthOnly && m_Dimension == kTexDim2D && samples == 1 && m_DepthFormat != kDepthFormatNone &&
        gGraphicsCaps.hasNativeDepthTexture)
    {
        depthTex = m_DepthTexID;
        m_DepthIsTexture = true;
    }

    unsigned colorFlags = 0;
    if (colorMips)
        colorFlags |= kSurfaceCreateMipmap;
    if (m_GenerateMips)
        colorFlags |= kSurfaceCreateAutoGenMips;
    if (m_SRGB)
        colorFlags |= kSurfaceCreateSRGB;
    // With one sample, an invalid ID means a depth-only texture whose colour surface merely fills
    // the slot. With several samples the ID is invalid too, but that surface is rendered into,
    // hence the sample test.
    if (samples == 1 && !colorTex.IsValid())
        colorFlags |= kSurfaceCreateNeverUsed;
    m_ColorSurface = device->CreateRenderColorSurface(colorTex, m_Width, m_Height, samples, m_VolumeDepth,
                                                      TextureDimension(m_Dimension), m_ColorFormat, colorFlags);
    if (needsResolve && !depthOnly)
        m_ResolvedColorSurface =
            device->CreateRenderColorSurface(m_TexID, m_Width, m_Height, 1, m_VolumeDepth,
                                             TextureDimension(m_Dimension), m_ColorFormat, colorFlags);

    unsigned depthFlags = 0;
    if (m_ColorFormat == kRTFormatShadowMap)
        depthFlags |= kSurfaceCreateShadowmap;
    if (m_DepthSurfaceOption)
        depthFlags |= kDepthSurfaceOptionFlag;
    // A depth surface is made even when no depth was asked for, because the validity check below
    // requires both handles; the flag marks it as a placeholder.
    if (!depthTex.IsValid() && m_DepthFormat == kDepthFormatNone)
        depthFlags |= kSurfaceCreateNeverUsed;
    m_DepthSurface = device->CreateRenderDepthSurface(depthTex, m_Width, m_Height, samples,
                                                      TextureDimension(m_Dimension), m_DepthFormat, depthFlags);

    // All surfaces or none: if one fails, those already made are destroyed, so IsCreated never
    // reports a half-built texture.
    if (!m_ColorSurface.IsValid() || !m_DepthSurface.IsValid() ||
        (needsResolve && !depthOnly && !m_ResolvedColorSurface.IsValid()))
    {
        RTError("RenderTexture.Create failed");
        DestroySurfaces();
        return false;
    }
    // Must precede the memory estimate and ApplySettings, which both read the mip flag. It also
    // makes SetActive fall back to level 0 when the requested mips were dropped.
    m_MipMap = colorMips;
    // The registered amount is remembered instead of recomputed at teardown, because fields such
    // as the volume depth can still change while the texture exists.
    m_RegisteredMemory = GetRuntimeMemorySize64();
    device->GetFrameStats().ChangeRenderTextureBytes(m_RegisteredMemory);
    if (m_DiscardOnReuse)
    {
        device->SetSurfaceFlags(m_ColorSurface, kSurfaceDiscardOnReuse, kSurfaceFlagsKeepMask);
        device->SetSurfaceFlags(m_DepthSurface, kSurfaceDiscardOnReuse, kSurfaceFlagsKeepMask);
    }
    s_TextureIDMap[m_TexID] = this;
    SetStoredColorSpaceNoDirtyNoApply(m_SRGB ? 1 : 0);
    ApplySettings();
    // The size may have been halved above, so the texel size is derived again.
    UpdateTexelSize();
    return true;
}

// Repeatable: the handles are reset and the registered amount is zeroed, so a second call
// subtracts nothing and destroys nothing.
void RenderTexture::DestroySurfaces()
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device != nullptr)
        device->GetFrameStats().ChangeRenderTextureBytes(-m_RegisteredMemory);
    m_RegisteredMemory = 0;
    // Without a device there is nothing to destroy the surfaces through, so only the handles are
    // dropped.
    if (device == nullptr)
    {
        m_ColorSurface.Reset();
        m_ResolvedColorSurface.Reset();
        m_DepthSurface.Reset();
        return;
    }
    if (m_ColorSurface.IsValid())
        device->DestroyRenderSurface(m_ColorSurface);
    if (m_ResolvedColorSurface.IsValid())
        device->DestroyRenderSurface(m_ResolvedColorSurface);
    if (m_DepthSurface.IsValid())
        device->DestroyRenderSurface(m_DepthSurface);
    m_ColorSurface.Reset();
    m_ResolvedColorSurface.Reset();
    m_DepthSurface.Reset();
}

// Keeps the description, so the next EnsureRenderTextureIsCreated can build the surfaces again.
void RenderTexture::Release()
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device != nullptr && device->GetActiveRenderTexture() == this)
    {
        RTError("Releasing render texture that is set to be RenderTexture.active!");
        SetActive(nullptr);
    }
    DestroySurfaces();
}

void RenderTexture::ReleaseAll()
{
    // Unsetting the active target first keeps Release from logging an error for it. Release does
    // not change list membership, so the loop's iterators stay valid.
    SetActive(nullptr);
    for (RenderTexture* rt : s_RenderTextures)
        rt->Release();
}

// Gives up the contents only; the surfaces stay created and the handles remain valid.
void RenderTexture::DiscardContents()
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr || !IsCreated())
        return;
    if (m_ColorSurface.IsValid())
        device->DiscardContents(m_ColorSurface);
    if (m_ResolvedColorSurface.IsValid())
        device->DiscardContents(m_ResolvedColorSurface);
    if (m_DepthSurface.IsValid())
        device->DiscardContents(m_DepthSurface);
}

// Copies the multisampled colour into the sampled texture. Does nothing for single-sampled
// textures, which have no resolve surface, so callers need not check.
void RenderTexture::ResolveAntiAliasedSurface()
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device != nullptr && m_ColorSurface.IsValid() && m_ResolvedColorSurface.IsValid())
        device->ResolveColorSurface(m_ColorSurface, m_ResolvedColorSurface);
}

void RenderTexture::GrabPixels(int left, int bottom, int width, int height)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr || EnsureRenderTextureIsCreated(this) == nullptr)
        return;
    // The part of the rectangle left of the edge is cut off: left -10 with width 100 becomes left
    // 0 with width 90. The bottom edge is treated alike, and a rectangle with nothing left returns
    // early.
    if (left < 0)
    {
        width += left;
        left = 0;
    }
    if (bottom < 0)
    {
        height += bottom;
        bottom = 0;
    }
    width = std::min(width, m_Width);
    height = std::min(height, m_Height);
    if (width <= 0 || height <= 0)
        return;
    // With multisampling the resolve surface is the one attached to the texture ID, so the grab
    // goes there.
    RenderSurfaceHandle target = m_ResolvedColorSurface.IsValid() ? m_ResolvedColorSurface : m_ColorSurface;
    device->GrabIntoRenderTexture(target, m_DepthSurface, left, bottom, width, height);
}

// ---- Active target ----

RenderTexture* EnsureRenderTextureIsCreated(RenderTexture* rt)
{
    // Returns null when render textures are disabled or creation fails, and SetActive then uses
    // the back buffer. Create runs only when both handles are invalid, so existing contents are
    // never thrown away here.
    if (rt == nullptr || !RenderTexture::IsEnabled())
        return nullptr;
    if (rt->GetColorSurfaceHandle().IsValid())
        return rt;
    if (!rt->GetDepthSurfaceHandle().IsValid())
    {
        rt->Create();
        if (rt->GetColorSurfaceHandle().IsValid())
            return rt;
    }
    return rt->GetDepthSurfaceHandle().IsValid() ? rt : nullptr;
}

void RenderTextureDiscardContents(RenderTexture* rt, bool discardColor, bool discardDepth)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return;
    // A null texture means the back buffer. A texture that is not created returns early, so its
    // discard never reaches the back buffer by mistake.
    if (rt != nullptr)
    {
        if (!rt->IsCreated())
            return;
        RenderSurfaceHandle color = rt->GetColorSurfaceHandle();
        RenderSurfaceHandle resolved = rt->GetResolvedColorSurfaceHandle();
        RenderSurfaceHandle depth = rt->GetDepthSurfaceHandle();
        if (discardColor && color.IsValid())
            device->DiscardContents(color);
        if (discardColor && resolved.IsValid())
            device->DiscardContents(resolved);
        if (discardDepth && depth.IsValid())
            device->DiscardContents(depth);
        return;
    }
    RenderSurfaceHandle color(device->GetBackBufferColorSurface());
    RenderSurfaceHandle depth(device->GetBackBufferDepthSurface());
    if (discardColor && color.IsValid())
        device->DiscardContents(color);
    if (discardDepth && depth.IsValid())
        device->DiscardContents(depth);
}

RenderTexture* RenderTexture::GetActive()
{
    GfxDevice* device = GetUncheckedGfxDevice();
    return device ? device->GetActiveRenderTexture() : nullptr;
}

bool RenderTexture::SetActive(RenderTexture* rt, int mipLevel, CubemapFace face, unsigned flags)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return false;
    // A texture that could not be created becomes null here, so rendering goes to the back buffer
    // instead.
    rt = EnsureRenderTextureIsCreated(rt);
    RenderSurfaceHandle color, depth;
    if (rt != nullptr)
    {
        color = rt->GetColorSurfaceHandle();
        depth = rt->GetDepthSurfaceHandle();
        if (!rt->HasMipMap())
            mipLevel = 0;
    }
    else
    {
        color = RenderSurfaceHandle(device->GetBackBufferColorSurface());
        depth = RenderSurfaceHandle(device->GetBackBufferDepthSurface());
        mipLevel = 0;
    }
    return SetActive(1, &color, depth, rt, mipLevel, face, flags);
}

bool RenderTexture::SetActive(int count, RenderSurfaceHandle* colorSurfaces, RenderSurfaceHandle depthSurface,
                              RenderTexture* rt, int mipLevel, CubemapFace face, unsigned flags)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return false;
    // Lives in this scope because colorSurfaces may be pointed at it when render textures are
    // disabled and the back buffer replaces the requested targets.
    RenderSurfaceHandle backColor(device->GetBackBufferColorSurface());
    if (!IsEnabled())
    {
        count = 1;
        colorSurfaces = &backColor;
        depthSurface = RenderSurfaceHandle(device->GetBackBufferDepthSurface());
        rt = nullptr;
    }
    RenderSurfaceHandle first = count > 0 && colorSurfaces ? colorSurfaces[0] : RenderSurfaceHandle();
    // Back buffer or missing colour surfaces keep 1 x 1, which allows one level only and so forces
    // mip level 0.
    int width = 1, height = 1;
    if (first.IsValid() && !first.object->backBuffer)
    {
        width = first.object->width;
        height = first.object->height;
    }
    mipLevel = std::clamp(mipLevel, 0, MipCountForSize(width, height) - 1);

    // Read before SetRenderTargets replaces them; the no-change test below compares against these
    // values.
    const RenderSurfaceHandle previousColor = device->GetActiveRenderColorSurface(0);
    const RenderSurfaceHandle previousDepth = device->GetActiveRenderDepthSurface();
    // Leaving a multisampled target is the moment its texture gets the finished image, so it is
    // resolved before the targets switch. The flag forces this even when the colour surface stays
    // the same.
    if (first != previousColor || (flags & kRTSetActiveForceResolve))
    {
        RenderTexture* previous = device->GetActiveRenderTexture();
        if (previous != nullptr && previous->m_AntiAliasing >= 2)
            previous->ResolveAntiAliasedSurface();
    }
    // The request flags and the device flags use different bits for the same choices, so each is
    // translated: 2 becomes 8, 4 becomes 1 and 8 becomes 2.
    unsigned deviceFlags = 0;
    if (flags & kRTSetActiveForceResolve)
        deviceFlags |= 8;
    if (flags & kRTSetActiveDeviceFlag1)
        deviceFlags |= 1;
    if (flags & kRTSetActiveDeviceFlag2)
        deviceFlags |= 2;
    device->SetRenderTargets(count, colorSurfaces, depthSurface, mipLevel, face, deviceFlags);
    // False here means nothing changed, not failure: the viewport and projection state are left as
    // they were. The back buffer is excluded, so its viewport is set again on each call that does
    // not keep it, which picks up a changed window rectangle.
    if (first == previousColor && depthSurface == previousDepth && first.IsValid() && !first.object->backBuffer &&
        device->GetActiveRenderTexture() == rt)
        return false;

    device->SetActiveRenderTexture(rt);
    if (!(flags & kRTSetActiveKeepViewport))
    {
        // The viewport covers the chosen level: 256 x 64 at level 3 gives 32 x 8, and at level 7
        // gives 2 x 1, since a side never drops below 1.
        if (rt != nullptr)
            device->SetViewport(0, 0, std::max(width >> mipLevel, 1), std::max(height >> mipLevel, 1));
        else if (s_Queries.getWindowRect != nullptr)
        {
            const RectInt window = s_Queries.getWindowRect();
            device->SetViewport(window.x, window.y, window.width, window.height);
        }
    }
    // Flipping applies only when drawing into a texture that asks for it, on devices whose texture
    // coordinates do not follow OpenGL. Returning to the back buffer switches it off.
    device->SetInvertProjectionMatrix(rt != nullptr && rt->m_FlipVertically && !device->UsesOpenGLTextureCoords());
    return true;
}

void RenderTexture::FindAndSetSRGBWrite(RenderTexture* rt)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return;
    // In linear colour space the back buffer (null) is written as sRGB, while a texture follows
    // its own flag; in any other colour space the conversion is off.
    device->SetSRGBWrite(RunEngineQuery(kEngineQueryActiveColorSpaceIsLinear) && (rt == nullptr || rt->m_SRGB));
}

// ---- Stored layout ----

template<class TransferFunction>
void RenderTexture::Transfer(TransferFunction& transfer)
{
    // The names and their order form the stored layout, so changing them affects existing data.
    // Fields not listed, such as the dimension and volume depth, are not stored. Align pads after
    // the three bools, before the settings block.
    NamedObject::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_AntiAliasing, "m_AntiAliasing");
    transfer.Transfer(m_DepthFormat, "m_DepthFormat");
    transfer.Transfer(m_ColorFormat, "m_ColorFormat");
    transfer.Transfer(m_MipMap, "m_MipMap");
    transfer.Transfer(m_GenerateMips, "m_GenerateMips");
    transfer.Transfer(m_SRGB, "m_SRGB");
    transfer.Align();
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
}

IMPLEMENT_OBJECT_SERIALIZE(RenderTexture)

#undef RTError

void RegisterClass_RenderTexture()
{
    RegisterInitializeClassCallback(kRenderTextureClassID, &RegisterClassWithSuper<RenderTexture>, nullptr, nullptr,
                                    nullptr);
}

Tintforge::TexEnv* RenderTexture::SetGlobalProperty(Tintforge::FastPropertyName name)
{
    Tintforge::PropertySheet& global = Tintforge::GetGlobalProperties();
    global.SetTexture(name, this);
    // Fetched after SetTexture, which binds the name. Matrix, scale and offset are then reset so
    // that no placement from an earlier texture under the same name remains.
    Tintforge::TexEnv* env = global.GetTexEnv(name);
    env->SetTextureMatrix(Matrix4x4f::identity);
    global.SetTextureScale(name, 1.0f, 1.0f);
    global.SetTextureOffset(name, 0.0f, 0.0f);
    return env;
}
