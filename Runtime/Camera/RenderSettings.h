// RenderSettings: the per-scene look: distance fog, ambient light, the default skybox, halo and flare
// strengths, the halo falloff texture and the default spot cookie. A level manager (slot 18) that pushes
// fog and the halo texture into global state when awoken; loops, lights and flares read it while drawing.
#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Serialize/SerializeUtility.h"

class Texture2D;
namespace Velto
{
class Material;
}

template<>
const char* PPtrTypeString<Texture2D>();
template<>
const char* PPtrTypeString<Velto::Material>();

class RenderSettings : public LevelGameManager
{
public:
    typedef LevelGameManager Super;
    RenderSettings(ObjectMemLabel label, ObjectCreationMode mode);

    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kRenderSettingsClassID; }
    int GetClassIDVirtualInternal() const override { return kRenderSettingsClassID; }

    void Reset() override;
    // Clamps the fog density and the halo strength to [0, 1].
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    static void InitializeClass();
    static void PostInitializeClass();
    static void CleanupClass();

    // Global fog mode, the four fog vectors (fog off: 10000, 20000, 0) and the fog colour.
    void ApplyFog() const;
    // "_HaloFalloff" = the halo texture, or the built-in one.
    void ApplyHaloTexture() const;
    // Every loaded light sets its halo and flare up again.
    void ApplyFlareAndHaloStrength() const;
    // The ambient colour (linearised in linear space) × 0.5 to the device.
    void SetupAmbient() const;
    // The ambient colour as shaders read it: r, g, b linearised in linear space, alpha kept.
    ColorRGBAf GetAmbientLightInActiveColorSpace() const;
    // Fog amount at a distance: 0 with fog off, else 1 − exp(−(density × d)²) in every mode.
    float CalcFogFactor(float distance) const;
    // The spot cookie, else the built-in "Soft.psd" (null when absent).
    Object* GetDefaultSpotCookie() const;
    void SetLinearFogEnd(float end);

    const ColorRGBAf& GetAmbientLight() const { return m_AmbientLight; }
    void SetAmbientLight(const ColorRGBAf& color) { m_AmbientLight = color; }
    float GetHaloStrength() const { return m_HaloStrength; }
    void SetHaloStrength(float s) { m_HaloStrength = s; }
    float GetFlareStrength() const { return m_FlareStrength; }
    void SetFlareStrength(float s) { m_FlareStrength = s; }
    float GetFlareFadeSpeed() const { return m_FlareFadeSpeed; }
    void SetFlareFadeSpeed(float s) { m_FlareFadeSpeed = s; }
    bool GetUseFog() const { return m_Fog; }
    void SetUseFog(bool fog) { m_Fog = fog; }
    int GetFogMode() const { return m_FogMode; }
    void SetFogMode(int mode) { m_FogMode = mode; }
    const ColorRGBAf& GetFogColor() const { return m_FogColor; }
    void SetFogColor(const ColorRGBAf& color) { m_FogColor = color; }
    float GetLinearFogStart() const { return m_LinearFogStart; }
    void SetLinearFogStart(float start) { m_LinearFogStart = start; }
    float GetLinearFogEnd() const { return m_LinearFogEnd; }
    float GetFogDensity() const { return m_FogDensity; }
    void SetFogDensity(float density) { m_FogDensity = density; }
    int GetSkyboxMaterialInstanceID() const { return m_SkyboxMaterial.GetInstanceID(); }
    void SetSkyboxMaterialInstanceID(int id) { m_SkyboxMaterial.SetInstanceID(id); }
    int GetHaloTextureInstanceID() const { return m_HaloTexture.GetInstanceID(); }
    void SetHaloTextureInstanceID(int id) { m_HaloTexture.SetInstanceID(id); }
    int GetSpotCookieInstanceID() const { return m_SpotCookie.GetInstanceID(); }
    void SetSpotCookieInstanceID(int id) { m_SpotCookie.SetInstanceID(id); }
    // The skybox material, null when none resolves.
    Velto::Material* GetSkyboxMaterial() const;

private:
    ColorRGBAf m_AmbientLight;
    float m_HaloStrength;
    float m_FlareStrength;
    float m_FlareFadeSpeed;
    bool m_Fog;
    int32_t m_FogMode;
    ColorRGBAf m_FogColor;
    float m_LinearFogStart;
    float m_LinearFogEnd;
    float m_FogDensity;
    PPtr<Texture2D> m_SpotCookie;
    PPtr<Texture2D> m_HaloTexture;
    PPtr<Velto::Material> m_SkyboxMaterial;
};

// Manager-context slot 18; null while no level is loaded.
RenderSettings* GetRenderSettingsPtr();

void RegisterClass_RenderSettings();
