// Light: the scene light component. Holds the stored settings (kind, colour, intensity, range, spot angle,
// cookie, flare, halo, render mode, culling mask, shadows, lightmapping) and caches what rendering reads
// every frame: the final colour, the spot terms, the light texture, the keyword, the light-space matrix
// and the fixed-function record. Listed in the light manager while enabled on an active game object.
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeUtility.h"

class Texture;
class Flare;
class GfxDevice;

// Textures and flares build above this folder (flares are not loadable at all): the references name their
// classes without the definitions (the texture's name is defined beside the font's, which needs it too).
template<>
const char* PPtrTypeString<Texture>();
template<>
const char* PPtrTypeString<Flare>();

// The device's light kinds (spot 0, directional 1, point 2) and the baked-only one.
const int kLightArea = 3;

enum LightRenderMode
{
    kLightRenderModeAuto = 0,
    kLightRenderModeImportant = 1,
    kLightRenderModeNotImportant = 2,
};

enum LightmappingMode
{
    kLightmappingRealtimeOnly = 0,
    kLightmappingAuto = 1,
    kLightmappingBakedOnly = 2,
};

// Per-light shadow settings.
struct ShadowSettings
{
    int32_t m_Type = 0;          // 0 none, 1 hard, 2 soft
    int32_t m_Resolution = -1;   // -1: the quality level's
    float m_Strength = 1.0f;
    float m_Bias = 0.05f;        // [0, 10]
    float m_Softness = 4.0f;     // [1, 8]
    float m_SoftnessFade = 1.0f; // [0.1, 5]

    void Reset() { *this = ShadowSettings(); }
    DECLARE_SERIALIZE(ShadowSettings)
};

template<class TransferFunction>
void ShadowSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Type, "m_Type", TransferMetaFlags(0x800));
    transfer.Transfer(m_Resolution, "m_Resolution");
    transfer.Transfer(m_Strength, "m_Strength");
    transfer.Transfer(m_Bias, "m_Bias");
    transfer.Transfer(m_Softness, "m_Softness");
    transfer.Transfer(m_SoftnessFade, "m_SoftnessFade");
}

class Light : public Behaviour
{
public:
    typedef Behaviour Super;
    Light(ObjectMemLabel label, ObjectCreationMode mode);
    ~Light() override;

    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kLightClassID; }
    int GetClassIDVirtualInternal() const override { return kLightClassID; }

    // The matrix kinds of GetMatrix.
    enum
    {
        kMatrixSpot = 0,
        kMatrixPoint = 1,
        kMatrixDirectionalCookie = 2,
        kMatrixNone = 3,
    };

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void CheckConsistency() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    static void InitializeClass();
    static void CleanupClass() {}

    // Recomputes every derived value, then the halo and flare entries.
    void Precalc();
    void TransformChanged();
    // Light texture matrix of the caller's world-to-light matrix by the matrix kind (kind 3 leaves out).
    void GetMatrix(const Matrix4x4f& worldToLight, Matrix4x4f& out) const;
    void ComputeGfxLight(GfxVertexLight& out) const;
    // Hands the cached fixed-function record, colour times k, to the device as light `index`.
    void SetupVertexLight(int index, float k);
    // Makes this light's kind the only light keyword on.
    void SetLightKeyword() const;
    // _LightColor0 = final colour × k; _LightTexture0 = the light texture when there is one.
    void SetPropsToTintforge(float k) const;
    int GetFinalShadowResolution() const;
    bool IsValidToRender() const;
    float AttenuateApprox(float sqrDistance) const { return 1.0f / (1.0f + CalcQuadFac(m_Range) * sqrDistance); }
    static float CalcQuadFac(float range) { return 25.0f / (range * range); }
    static float AttenuateNormalized(float t);
    void SetupHalo();
    void SetupFlare();

    // Effective lightmapping mode: 2 for area lights, the stored mode once baked, else real-time only.
    int GetLightmappingForRender() const;
    // Baked only and baked: no part in real-time lighting.
    bool IsBakedOnly() const { return m_ActuallyLightmapped && m_Lightmapping == kLightmappingBakedOnly; }

    // ---- Stored and derived values ---------------------------------------------------------------------
    int GetType() const { return m_Type; }
    void SetType(int type);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color);
    const ColorRGBAf& GetFinalColor() const { return m_FinalColor; }
    float GetIntensity() const { return m_Intensity; }
    void SetIntensity(float intensity);
    float GetRange() const { return m_Range; }
    void SetRange(float range);
    float GetSpotAngle() const { return m_SpotAngle; }
    void SetSpotAngle(float angle);
    float GetCookieSize() const { return m_CookieSize; }
    void SetCookieSize(float size);
    float GetSpotCotangent() const { return m_SpotCotangent; }
    float GetSpotInvCosine() const { return m_SpotInvCosine; }
    int GetRenderMode() const { return m_RenderMode; }
    void SetRenderMode(int mode) { m_RenderMode = mode; }
    int GetLightmappingMode() const { return m_Lightmapping; }
    void SetLightmappingMode(int mode) { m_Lightmapping = mode; }
    bool GetActuallyLightmapped() const { return m_ActuallyLightmapped; }
    void SetActuallyLightmapped(bool baked) { m_ActuallyLightmapped = baked; }
    uint32_t GetCullingMask() const { return m_CullingMask; }
    void SetCullingMask(uint32_t mask) { m_CullingMask = mask; }
    bool GetDrawHalo() const { return m_DrawHalo; }
    void SetDrawHalo(bool draw);
    const ShadowSettings& GetShadows() const { return m_Shadows; }
    ShadowSettings& GetShadowsWritable() { return m_Shadows; }
    int GetShadowType() const { return m_Shadows.m_Type; }
    int GetCookieInstanceID() const { return m_Cookie.GetInstanceID(); }
    void SetCookieInstanceID(int instanceID) { m_Cookie.SetInstanceID(instanceID); }
    bool HasCookie() const { return ResolveCookie() != nullptr; }
    int GetFlareInstanceID() const { return m_Flare.GetInstanceID(); }
    int GetLightTextureInstanceID() const { return m_LightTextureID; }
    int GetMatrixKind() const { return m_MatrixKind; }
    int GetKeywordIndex() const { return m_KeywordIndex; }
    int GetHaloHandle() const { return m_HaloHandle; }
    int GetFlareHandle() const { return m_FlareHandle; }
    const Matrix4x4f& GetWorldToLocalMatrix() const { return m_WorldToLightMatrix; }
    const Vector3f& GetWorldPosition() const { return m_LightPosition; }
    // World direction of the transform's +Z axis (where the light shines).
    Vector3f GetWorldDirection() const;

    // The light manager's intrusive links.
    Light* m_ManagerPrev = nullptr;
    Light* m_ManagerNext = nullptr;
    bool m_Listed = false;

private:
    static void HandleTransformChanged(Object* receiver, int, struct MessageData&);
    void RefreshTransformData();
    bool IsEnabledOnActiveObject() const;
    Object* ResolveCookie() const;

    Matrix4x4f m_WorldToLightMatrix;
    Vector3f m_LightPosition;
    ShadowSettings m_Shadows;
    ColorRGBAf m_Color;
    ColorRGBAf m_FinalColor;
    PPtr<Flare> m_Flare;
    PPtr<Texture> m_Cookie;
    uint32_t m_CullingMask;
    float m_Intensity;
    float m_Range;
    float m_SpotAngle;
    float m_CookieSize;
    float m_SpotCotangent;
    float m_SpotInvCosine;
    int32_t m_RenderMode;
    int32_t m_Lightmapping;
    int32_t m_Type;
    bool m_DrawHalo;
    bool m_ActuallyLightmapped = false;
    int m_LightTextureID = 0;
    int32_t m_MatrixKind = kMatrixNone;
    int32_t m_KeywordIndex = 0;
    int32_t m_HaloHandle = 0;
    int32_t m_FlareHandle = -1;
    GfxVertexLight m_VertexLightCache;
    bool m_VertexLightCacheValid = false;
};

void RegisterClass_Light();
