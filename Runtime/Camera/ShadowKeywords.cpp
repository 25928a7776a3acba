// Shadow keywords, soft-shadow switches, the screen-space shadow blur and the cascade shader values.
#include "Runtime/Camera/ShadowKeywords.h"

#include <algorithm>

#include "External/tintforge/Library/FastPropertyName.h"
#include "External/tintforge/Library/ShaderKeywords.h"
#include "Runtime/Camera/CameraServices.h"
#include "Runtime/Camera/LightingServices.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"

namespace
{
// Built-in keywords: their indices stand whenever the keyword table is built.
enum
{
    // SetNoShadowsKeywords loops from kKwDepth to kKwNative, so these indices must stay
    // contiguous, with kKwOff outside that range.
    kKwOff = keywords::kShadowsOff,
    kKwDepth = keywords::kShadowsDepth,
    kKwScreen = keywords::kShadowsScreen,
    kKwCube = keywords::kShadowsCube,
    kKwSoft = keywords::kShadowsSoft,
    kKwSplitSpheres = keywords::kShadowsSplitSpheres,
    kKwNative = keywords::kShadowsNative,
};

// Pairs of x and y, scaled by the blur spread in texture units before they reach the shader. The
// loop in BlurScreenShadowMap expects exactly eight.
const float kBlurTaps[8][2] = {{-0.957152f, -0.387798f}, {-0.799006f, 0.953368f}, {0.940856f, 0.726248f},
                               {0.59923f, -0.8810998f},  {-0.288248f, -0.8555254f}, {0.038728f, 0.890072f},
                               {0.9541f, -0.130284f},    {-0.455428f, 0.317178f}};

// Record of the latest blur, rewritten by each BlurScreenShadowMap call.
ShadowBlurInfo s_LastBlur;

void SetShadowKeyword(int index, bool on)
{
    if (on)
        g_ShaderKeywords.Enable(index);
    else
        g_ShaderKeywords.Disable(index);
}

// A material without an active pass could not draw, so it is treated like a missing one and the
// caller falls back.
bool BlurMaterialUsable(Velto::Material* material)
{
    return material != nullptr && GetLightingServices().GetActivePassCount(*material) > 0;
}
} // namespace

bool CheckPlatformSupportsShadows()
{
    // Every capability is required; a single missing one turns shadows off as a whole.
    return gGraphicsCaps.shaderCaps >= 20 && gGraphicsCaps.hasRenderToTexture && gGraphicsCaps.hasRenderToCubemap &&
           gGraphicsCaps.hasNativeDepthTexture && gGraphicsCaps.npotRT != 0;
}

bool GetSoftShadowsEnabled()
{
    const ShadowQuality quality = GetShadowQuality();
    // A set softShadowFlag switches soft shadows off. Otherwise the quality level must be at least
    // 2 and the shadow distance above zero.
    return !gGraphicsCaps.softShadowFlag && quality.shadows >= 2 && quality.distance > 0.0f;
}

// Leaves kKwOff as the one enabled shadow keyword; SetShadowsKeywords is the counterpart that
// switches it off again.
void SetNoShadowsKeywords()
{
    SetShadowKeyword(kKwOff, true);
    for (int k = kKwDepth; k <= kKwNative; ++k)
        SetShadowKeyword(k, false);
}

// Each path enables exactly one of screen, cube and depth and disables the other two, so no state
// from the previous light survives. Screen space takes priority over the light type.
void SetShadowsKeywords(int lightType, int shadowType, bool screenSpace, bool softEnabled)
{
    SetShadowKeyword(kKwOff, false);
    // Cleared up front because the cube branch does not set it; otherwise a value from an earlier
    // light would remain there.
    SetShadowKeyword(kKwNative, false);
    SetShadowKeyword(kKwSoft, shadowType == 2 && softEnabled);
    SetShadowKeyword(kKwSplitSpheres, lightType == 1 && shadowType != 0 && GetShadowQuality().projection == 1);
    if (screenSpace)
    {
        SetShadowKeyword(kKwScreen, true);
        SetShadowKeyword(kKwDepth, false);
        SetShadowKeyword(kKwCube, false);
        SetShadowKeyword(kKwNative, gGraphicsCaps.hasNativeShadowMap && !gGraphicsCaps.forwardShadowFlag);
    }
    else if (lightType == 2)
    {
        SetShadowKeyword(kKwCube, true);
        SetShadowKeyword(kKwDepth, false);
        SetShadowKeyword(kKwScreen, false);
    }
    else
    {
        SetShadowKeyword(kKwDepth, true);
        SetShadowKeyword(kKwCube, false);
        SetShadowKeyword(kKwScreen, false);
        // Light type 0 loses the native keyword when shadowKeywordFlag is set; other types in this
        // branch need just the native shadow map.
        SetShadowKeyword(kKwNative,
                         gGraphicsCaps.hasNativeShadowMap && !(lightType == 0 && gGraphicsCaps.shadowKeywordFlag));
    }
}

void SetShadowTapOffsets(int width, int height)
{
    // Half a texel to each side, so the four offsets are the corners of one texel: a width of 1024
    // gives about 0.00049. The lower limit of 1 avoids a division by zero.
    const float a = 0.5f / float(std::max(width, 1)), b = 0.5f / float(std::max(height, 1));
    SetShadowShaderVector("_ShadowOffsets0", Vector4f(-a, -b, 0, 0));
    SetShadowShaderVector("_ShadowOffsets1", Vector4f(a, -b, 0, 0));
    SetShadowShaderVector("_ShadowOffsets2", Vector4f(-a, b, 0, 0));
    SetShadowShaderVector("_ShadowOffsets3", Vector4f(a, b, 0, 0));
}

float CalculateShadowBlurScreenFactor(float windowWidth, float windowHeight)
{
    // The factors are 1/640 and 1/480, so this is the window area relative to 640 by 480, held
    // between 1 and 2. A window of 800 by 600 gives 1.5625; 1024 by 768 would give 2.56 and is cut
    // to 2.
    return std::clamp(windowWidth * 0.0015625f * windowHeight * 0.0020833334f, 1.0f, 2.0f);
}

const ShadowBlurInfo& GetLastShadowBlurInfo()
{
    // The reference points at shared state, so its contents change with the next blur; copy it to
    // keep it.
    return s_LastBlur;
}

// On success the input buffer is released and a new temporary buffer is returned, which the caller
// then has to release. On the early exits the input itself comes back unreleased. Either way the
// caller must go on with the returned pointer and drop its old one.
RenderTexture* BlurScreenShadowMap(RenderTexture* screenShadows, float farClip, float softness, float softnessFade)
{
    // Reset before the early exits, so drawn is false whenever no blur took place.
    s_LastBlur = ShadowBlurInfo();
    CameraRenderTargets* targets = GetCameraRenderTargets();
    if (screenShadows == nullptr || targets == nullptr)
        return screenShadows;
    // farClip must not be zero. A value of 100 gives 0.002 and 0.04 times softnessFade.
    SetShadowShaderVector("velto_ShadowBlurParams", Vector4f(0.2f / farClip, (4.0f / farClip) * softnessFade, 0, 0));
    targets->SetFilterMode(*screenShadows, 0);

    LightingServices& services = GetLightingServices();
    Velto::Material* material = services.GetHiddenMaterial("Hidden/Shadow-ScreenBlurRotated");
    const bool rotated = BlurMaterialUsable(material);
    // The reduction applies to the rotated shader alone; the fallback keeps the full softness.
    if (rotated)
        softness *= 0.8f;
    else
        material = services.GetHiddenMaterial("Hidden/Shadow-ScreenBlur");
    // Without a blur shader the shadows stay as collected.
    if (!BlurMaterialUsable(material))
        return screenShadows;

    int width = 0, height = 0;
    targets->GetSize(*screenShadows, width, height);
    RenderTexture* destination = targets->GetTempBuffer(width, height, 0, 0, 0, 1, 1);
    // Nothing has been released or switched at this point, so the unblurred shadows can still be
    // returned.
    if (destination == nullptr)
        return screenShadows;
    targets->SetActive(destination, -1);
    GfxDevice& device = GetGfxDevice();
    const bool wireframe = device.GetWireframe();
    // In wireframe the quad would be drawn as lines and leave most of the target uncovered; the
    // old mode is put back at the end.
    device.SetWireframe(false);

    const RenderManager* manager = GetRenderManagerPtr();
    const Rectf window = manager != nullptr ? manager->GetWindowRect() : Rectf(0, 0, 640, 480);
    const float spread = softness * CalculateShadowBlurScreenFactor(window.width, window.height);
    // Turns a spread in texels into texture coordinates: softness 2 in an 800 by 600 window
    // spreads 3.125 texels, or 0.003125 across a width of 1000.
    const float ox = spread / float(std::max(width, 1)), oy = spread / float(std::max(height, 1));
    s_LastBlur.rotated = rotated;
    s_LastBlur.spread = spread;
    for (int i = 0; i < 8; ++i)
    {
        const Vector4f offset(kBlurTaps[i][0] * ox, kBlurTaps[i][1] * oy, 0, 0);
        s_LastBlur.offsets[i] = offset;
        const std::string name = "_BlurOffsets" + std::to_string(i);
        SetShadowShaderVector(name.c_str(), offset);
    }
    {
        // Declared before the projection is replaced and confined to this block, so its destructor
        // runs ahead of the clean-up below.
        DeviceMVPMatricesState saved(device);
        const float clearColour[4] = {1, 0, 1, 0};
        targets->Clear(1, clearColour, 1.0f, 0);
        LoadFullScreenOrthoMatrix(-1.0f, 100.0f, false, device);
        targets->SetGlobalTexture("_MainTex", screenShadows);
        // If the pass cannot be set, no quad is drawn, drawn stays false and the target holds just
        // the clear colour.
        if (services.SetMaterialPass(*material, 0) != nullptr)
        {
            device.ImmediateBegin(kPrimitiveQuads);
            // Each texture coordinate is given before the vertex it belongs to. Corners run from 0
            // to 1 in both, so the source maps onto the whole target.
            device.ImmediateTexCoordAll(0, 0, 0);
            device.ImmediateVertex(0, 0, 0.1f);
            device.ImmediateTexCoordAll(1, 0, 0);
            device.ImmediateVertex(1, 0, 0.1f);
            device.ImmediateTexCoordAll(1, 1, 0);
            device.ImmediateVertex(1, 1, 0.1f);
            device.ImmediateTexCoordAll(0, 1, 0);
            device.ImmediateVertex(0, 1, 0.1f);
            device.ImmediateEnd();
            s_LastBlur.drawn = true;
        }
    }
    // Has to wait until the draw is done, because the quad samples this buffer.
    targets->ReleaseTempBuffer(screenShadows);
    device.SetWireframe(wireframe);
    return destination;
}

void SetCascadedShadowShaderParams(const Matrix4x4f matrices[4], const float d[5], const Vector4f spheres[4])
{
    SetShadowShaderMatrix("_World2Shadow1", matrices[1]);
    SetShadowShaderMatrix("_World2Shadow2", matrices[2]);
    SetShadowShaderMatrix("_World2Shadow3", matrices[3]);
    // The five distances bound four cascades, so near and far are the same list shifted by one:
    // with 0, 10, 30, 60, 100 the second cascade runs from 10 to 30.
    SetShadowShaderVector("_LightSplitsNear", Vector4f(d[0], d[1], d[2], d[3]));
    SetShadowShaderVector("_LightSplitsFar", Vector4f(d[1], d[2], d[3], d[4]));
    for (int i = 0; i < 4; ++i)
    {
        const std::string name = "velto_ShadowSplitSpheres" + std::to_string(i);
        SetShadowShaderVector(name.c_str(), spheres[i]);
    }
    // Gathers the w of the four spheres in one vector, so the shader can compare all cascades at
    // once.
    SetShadowShaderVector("velto_ShadowSplitSqRadii", Vector4f(spheres[0].w, spheres[1].w, spheres[2].w, spheres[3].w));
}

// Built-in vectors live in the device's own parameter table and are addressed by index; other
// names go to the global property sheet.
void SetShadowShaderVector(const char* name, const Vector4f& value)
{
    const Tintforge::FastPropertyName property(name);
    if (property.IsBuiltinVector())
        GetGfxDevice().GetBuiltinParamValues().SetVectorParam(property.BuiltinIndex(), value);
    else
        Tintforge::GetGlobalProperties().SetVector(property, value);
}

void SetShadowShaderMatrix(const char* name, const Matrix4x4f& value)
{
    const Tintforge::FastPropertyName property(name);
    // Stores built-in matrices alone; unlike the vector version, a call with any other name
    // changes nothing.
    if (property.IsBuiltinMatrix())
        GetGfxDevice().GetBuiltinParamValues().SetMatrixParam(property.BuiltinIndex(), value);
}
