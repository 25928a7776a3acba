// RenderSettings: stored layout (its own order, not the declaration order), defaults and clamps, and what
// it pushes to global rendering state: fog, the halo texture, the ambient colour, halo and flare strengths.
#include "Runtime/Camera/RenderSettings.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/LightingServices.h"
#include "Runtime/Camera/RenderMaterials.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Serialize/NameConversion.h"
#include "Runtime/Serialize/TransferMathTypes.h"

// Holds fog, ambient, skybox, halo, flare and cookie values and pushes them to the lighting
// services and the device. Transfer moves the fields to and from storage, CheckConsistency clamps
// two of them and AwakeFromLoad applies them, while Reset changes fields without pushing anything.
// The ambient colour, fog factor, spot cookie and skybox material are worked out on request.
// Object references are resolved by identifier at each use, and textures fall back to built-in
// ones. Colours stay as stored and are converted only on the way out.
template<>
const char* PPtrTypeString<Texture2D>()
{
    return "PPtr<Texture2D>";
}

namespace
{
// The built-in spot cookie's identifier, looked up again while it does not resolve.
int s_DefaultSpotCookieID = 0;

// Alpha carries no gamma curve and passes through. In linear mode a stored 0.5 becomes about
// 0.214.
ColorRGBAf ToActiveColorSpace(const ColorRGBAf& c)
{
    if (!IsLinearColorSpaceActive())
        return c;
    return ColorRGBAf(SRGBToLinear(c.r), SRGBToLinear(c.g), SRGBToLinear(c.b), c.a);
}
} // namespace

// The same defaults stand in Reset, so a change to one belongs in both.
RenderSettings::RenderSettings(ObjectMemLabel label, ObjectCreationMode mode) : LevelGameManager(label, mode)
{
    m_AmbientLight = ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f);
    m_HaloStrength = 0.5f;
    m_FlareStrength = 1.0f;
    m_FlareFadeSpeed = 3.0f;
    m_Fog = false;
    m_FogMode = 3;
    m_FogColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    m_LinearFogStart = 0.0f;
    m_LinearFogEnd = 300.0f;
    m_FogDensity = 0.01f;
}

template<class TransferFunction>
void RenderSettings::Transfer(TransferFunction& transfer)
{
    // The order of these calls is the stored layout: moving, adding or removing one changes how
    // existing data is read.
    Super::Transfer(transfer);
    transfer.Transfer(m_Fog, "m_Fog", TransferMetaFlags(0x800));
    transfer.Align();
    transfer.Transfer(m_FogColor, "m_FogColor", TransferMetaFlags(0x800));
    transfer.Transfer(m_FogMode, "m_FogMode", TransferMetaFlags(0x800));
    transfer.Transfer(m_FogDensity, "m_FogDensity", TransferMetaFlags(0x800));
    transfer.Transfer(m_LinearFogStart, "m_LinearFogStart", TransferMetaFlags(0x800));
    transfer.Transfer(m_LinearFogEnd, "m_LinearFogEnd", TransferMetaFlags(0x800));
    transfer.Transfer(m_AmbientLight, "m_AmbientLight", TransferMetaFlags(0x800));
    transfer.Transfer(m_SkyboxMaterial, "m_SkyboxMaterial", TransferMetaFlags(0x800));
    transfer.Transfer(m_HaloStrength, "m_HaloStrength");
    transfer.Transfer(m_FlareStrength, "m_FlareStrength");
    transfer.Transfer(m_FlareFadeSpeed, "m_FlareFadeSpeed");
    transfer.Transfer(m_HaloTexture, "m_HaloTexture");
    transfer.Transfer(m_SpotCookie, "m_SpotCookie");
}

IMPLEMENT_OBJECT_SERIALIZE(RenderSettings)

void RenderSettings::Reset()
{
    // The skybox, halo texture and cookie references keep their values, and the device sees
    // nothing of the reset until the settings are applied.
    Super::Reset();
    m_FogColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    m_LinearFogStart = 0.0f;
    m_LinearFogEnd = 300.0f;
    m_FogDensity = 0.01f;
    m_Fog = false;
    m_FogMode = 3;
    m_AmbientLight = ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f);
    m_HaloStrength = 0.5f;
    m_FlareStrength = 1.0f;
    m_FlareFadeSpeed = 3.0f;
}

void RenderSettings::CheckConsistency()
{
    Super::CheckConsistency();
    m_FogDensity = std::clamp(m_FogDensity, 0.0f, 1.0f);
    m_HaloStrength = std::clamp(m_HaloStrength, 0.0f, 1.0f);
}

void RenderSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    LightingServices& services = GetLightingServices();
    services.SetGlobalTexture("_LightTextureB0", services.GetAttenuationTexture());
    ApplyFog();
    ApplyHaloTexture();
    // The device may be null here; the settings still load, without this step.
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->DisableLights(0);
    // Existing lights are set up again only when this awake is not a load from disk.
    if ((mode & kDidLoadFromDisk) == 0)
        ApplyFlareAndHaloStrength();
}

void RenderSettings::InitializeClass()
{
    RegisterAllowNameConversion("RenderSettings", "m_Ambient", "m_AmbientLight");
    LightManager::InitializeClass();
}

void RenderSettings::PostInitializeClass()
{
    GetLightingServices().GenerateBuiltinTextures();
}

void RenderSettings::CleanupClass()
{
    LightManager::CleanupClass();
    // Forgotten so that a later start looks the cookie up anew instead of resolving an identifier
    // from before.
    s_DefaultSpotCookieID = 0;
}

void RenderSettings::ApplyFog() const
{
    GetLightingServices().SetGlobalFogMode(m_Fog ? m_FogMode : 0);
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return;
    BuiltinShaderParamValues& values = device->GetBuiltinParamValues();
    // Fog that is off still writes values, so earlier ones do not linger: zero density, and a
    // linear range that begins only at 10000.
    const float start = m_Fog ? m_LinearFogStart : 10000.0f;
    const float end = m_Fog ? m_LinearFogEnd : 20000.0f;
    const float density = m_Fog ? m_FogDensity : 0.0f;
    values.SetVectorParam(kShaderVecFogStart, Vector4f(start, start, start, start));
    values.SetVectorParam(kShaderVecFogEnd, Vector4f(end, end, end, end));
    values.SetVectorParam(kShaderVecFogDensity, Vector4f(density, density, density, density));
    const ColorRGBAf color = ToActiveColorSpace(m_FogColor);
    values.SetVectorParam(kShaderVecFogColor, Vector4f(color.r, color.g, color.b, color.a));
}

void RenderSettings::ApplyHaloTexture() const
{
    LightingServices& services = GetLightingServices();
    // An unset reference, a destroyed object and an object that is not a texture all end at the
    // built-in halo.
    Object* texture = m_HaloTexture.GetInstanceID() != 0 ? PPtrToObject(m_HaloTexture.GetInstanceID()) : nullptr;
    if (texture == nullptr || !texture->IsDerivedFrom(kTextureClassID))
        texture = services.GetHaloTexture();
    services.SetGlobalTexture("_HaloFalloff", texture);
}

void RenderSettings::ApplyFlareAndHaloStrength() const
{
    std::vector<int> lights;
    // The search yields identifiers, and each is resolved just before use, so a light that is gone
    // is skipped. The class filter is what makes the cast to Light valid.
    Object::FindAllDerivedObjects(kLightClassID, &lights, false);
    for (int id : lights)
        if (Object* object = PPtrToObject(id))
        {
            Light* light = static_cast<Light*>(object);
            light->SetupHalo();
            light->SetupFlare();
        }
}

ColorRGBAf RenderSettings::GetAmbientLightInActiveColorSpace() const
{
    return ToActiveColorSpace(m_AmbientLight);
}

void RenderSettings::SetupAmbient() const
{
    // Halved after the conversion, since the curve is not linear: in linear mode a stored 0.2
    // gives about 0.033 and then 0.017, while halving first would give 0.010.
    const ColorRGBAf c = GetAmbientLightInActiveColorSpace() * 0.5f;
    const float ambient[4] = {c.r, c.g, c.b, c.a};
    GetGfxDevice().SetAmbient(ambient);
}

float RenderSettings::CalcFogFactor(float distance) const
{
    if (!m_Fog)
        return 0.0f;
    // Squared-exponential fog whatever the mode: 0 is clear and values near 1 are full fog.
    // Density 0.01 at distance 100 gives x = 1 and a factor of about 0.63.
    const float x = m_FogDensity * distance;
    return 1.0f - std::exp(-(x * x));
}

Object* RenderSettings::GetDefaultSpotCookie() const
{
    if (m_SpotCookie.GetInstanceID() != 0)
        if (Object* cookie = PPtrToObject(m_SpotCookie.GetInstanceID()))
            if (cookie->IsDerivedFrom(kTextureClassID))
                return cookie;
    // The identifier is cached, not the pointer, so a destroyed texture resolves to null and is
    // searched for again. A failed search stores 0, and the next call tries once more.
    Object* cached = s_DefaultSpotCookieID != 0 ? PPtrToObject(s_DefaultSpotCookieID) : nullptr;
    if (cached == nullptr)
    {
        cached = GetLightingServices().FindBuiltinSpotCookie();
        s_DefaultSpotCookieID = cached != nullptr ? cached->GetInstanceID() : 0;
    }
    return cached;
}

void RenderSettings::SetLinearFogEnd(float end)
{
    m_LinearFogEnd = end;
    ApplyFog();
}

Velto::Material* RenderSettings::GetSkyboxMaterial() const
{
    RenderMaterials* materials = GetRenderMaterials();
    // The result is also null before the shader module registers, so callers must cope with having
    // no skybox.
    if (materials == nullptr || m_SkyboxMaterial.GetInstanceID() == 0)
        return nullptr;
    return materials->ResolveMaterial(m_SkyboxMaterial.GetInstanceID());
}

RenderSettings* GetRenderSettingsPtr()
{
    // The class check guards the cast; a manager of another kind counts as none.
    Object* manager = GetManagerPtrFromContext(kRenderSettings);
    return manager != nullptr && manager->IsDerivedFrom(kRenderSettingsClassID) ? static_cast<RenderSettings*>(manager)
                                                                                : nullptr;
}

void RegisterClass_RenderSettings()
{
    RegisterInitializeClassCallback(kRenderSettingsClassID, &RegisterClassWithSuper<RenderSettings>,
                                    &RenderSettings::InitializeClass, &RenderSettings::PostInitializeClass,
                                    &RenderSettings::CleanupClass);
}
