// Light: stored layout, defaults and clamps, the derived values (final colour, spot terms, light texture,
// keyword, matrix), the fixed-function record, and the halo and flare entries.
#include "Runtime/Camera/Light.h"

#include <algorithm>
#include <cmath>

#include "External/tintforge/Library/FastPropertyName.h"
#include "External/tintforge/Library/ShaderKeywords.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/LightingServices.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Serialize/TransferMathTypes.h"
#include "Runtime/Utilities/LogAssert.h"

// Keeps a light's stored settings and the values derived from them in step. The setters here store
// a value and call Precalc, which picks the light texture, matrix kind and keyword, computes the
// final colour and spot terms, and then updates the halo and flare entries. Position and
// world-to-light matrix are cached apart from that, when the light is added to the manager, awakes
// on an active object or moves while listed. Rendering then reads the cached values through
// GetMatrix, SetupVertexLight, SetLightKeyword and SetPropsToTintforge. The fixed-function record
// is rebuilt lazily once its valid flag has been cleared.
template<>
const char* PPtrTypeString<Flare>()
{
    return "PPtr<Flare>";
}

namespace
{
const float kLightPi = 3.14159265358979323846f;

// Writes only when the name maps to a built-in device parameter; for other names the value is
// dropped silently.
void SetBuiltinVector(const Tintforge::FastPropertyName& property, const Vector4f& value)
{
    if (property.IsBuiltinVector())
        GetGfxDevice().GetBuiltinParamValues().SetVectorParam(property.BuiltinIndex(), value);
}
} // namespace

Light::Light(ObjectMemLabel label, ObjectCreationMode mode) : Behaviour(label, mode)
{
    m_WorldToLightMatrix.SetIdentity();
    m_LightPosition = Vector3f(0, 0, 0);
    m_Color = ColorRGBAf(1, 1, 1, 1);
    m_FinalColor = m_Color;
    m_CullingMask = 0xFFFFFFFFu;
    m_Intensity = 1.0f;
    m_Range = 10.0f;
    m_SpotAngle = 30.0f;
    m_CookieSize = 10.0f;
    // These two are the cotangent and inverse cosine of 15 degrees, half the default spot angle.
    // They must change together with m_SpotAngle's default, here and in Reset.
    m_SpotCotangent = 3.7320507f;
    m_SpotInvCosine = 1.0352762f;
    m_RenderMode = kLightRenderModeAuto;
    m_Lightmapping = kLightmappingAuto;
    m_Type = kLightPoint;
    m_DrawHalo = false;
}

Light::~Light()
{
    // A light destroyed while still listed leaves the list.
    if (m_Listed)
        GetLightManager().RemoveLight(*this);
}

template<class TransferFunction>
void Light::Transfer(TransferFunction& transfer)
{
    // The calls below define the stored order of the fields. Derived values are not transferred;
    // AwakeFromLoad rebuilds them through Precalc.
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Type, "m_Type", TransferMetaFlags(0x800));
    transfer.Transfer(m_Color, "m_Color", TransferMetaFlags(0x800));
    transfer.Transfer(m_Intensity, "m_Intensity");
    transfer.Transfer(m_Range, "m_Range", TransferMetaFlags(0x800));
    transfer.Transfer(m_SpotAngle, "m_SpotAngle", TransferMetaFlags(0x800));
    transfer.Transfer(m_CookieSize, "m_CookieSize");
    transfer.Transfer(m_Shadows, "m_Shadows");
    transfer.Transfer(m_Cookie, "m_Cookie");
    transfer.Transfer(m_DrawHalo, "m_DrawHalo", TransferMetaFlags(0x800));
    transfer.Transfer(m_ActuallyLightmapped, "m_ActuallyLightmapped", TransferMetaFlags(0x800000));
    // The two bools before this take less than a full word, so the stream is padded before the
    // flare reference.
    transfer.Align();
    transfer.Transfer(m_Flare, "m_Flare");
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    // The mask travels through a BitField temporary and is copied back, so the same code serves
    // reading and writing.
    BitField mask(m_CullingMask);
    transfer.Transfer(mask, "m_CullingMask");
    m_CullingMask = mask.m_Bits;
    transfer.Transfer(m_Lightmapping, "m_Lightmapping");
}

IMPLEMENT_OBJECT_SERIALIZE(Light)

void Light::InitializeClass()
{
    Velto::GameObject::RegisterMessageHandler(kLightClassID, kTransformChanged, &HandleTransformChanged, kMessageInt);
}

void Light::HandleTransformChanged(Object* receiver, int, MessageData&)
{
    // The cast relies on the handler being registered for the light class ID only.
    static_cast<Light*>(receiver)->TransformChanged();
}

void Light::Reset()
{
    // The spot terms are reset by hand along with the angle they derive from; final colour,
    // texture and keyword follow at the next Precalc.
    Super::Reset();
    m_Shadows.Reset();
    m_Color = ColorRGBAf(1, 1, 1, 1);
    m_Intensity = 1.0f;
    m_Range = 10.0f;
    m_SpotAngle = 30.0f;
    m_CookieSize = 10.0f;
    m_Lightmapping = kLightmappingAuto;
    m_SpotCotangent = 3.7320507f;
    m_SpotInvCosine = 1.0352762f;
    m_RenderMode = kLightRenderModeAuto;
    m_DrawHalo = false;
    m_Type = kLightPoint;
    m_CullingMask = 0xFFFFFFFFu;
}

// Returns null for an unset reference, an object that is not found, or one that is not a texture,
// so callers need a single test for "no cookie".
Object* Light::ResolveCookie() const
{
    if (m_Cookie.GetInstanceID() == 0)
        return nullptr;
    Object* cookie = PPtrToObject(m_Cookie.GetInstanceID());
    return cookie != nullptr && cookie->IsDerivedFrom(kTextureClassID) ? cookie : nullptr;
}

void Light::CheckConsistency()
{
    Super::CheckConsistency();
    if (Object* cookie = ResolveCookie())
    {
        const bool cube = cookie->GetClassID() == kCubemapClassID;
        // A point light needs a cubemap and the other types need anything but one. A spot light
        // with a cubemap compares false with true and loses its cookie.
        if ((m_Type == kLightPoint) != cube)
            m_Cookie.SetInstanceID(0);
        else if (m_Type == kLightSpot)
        {
            int width = 0, height = 0;
            // The square test applies only when the size can be read; otherwise the cookie is
            // kept.
            if (GetLightingServices().GetTextureDataSize(*cookie, width, height) && width != height)
            {
                VELTO_LOG("Spotlight cookies must be square (width and height must be equal)", kError, GetInstanceID());
                m_Cookie.SetInstanceID(0);
            }
        }
    }
    m_Range = std::max(m_Range, 0.0f);
    // Keeping the angle within 1 to 179 holds the half angle between 0.5 and 89.5 degrees, where
    // neither the sine nor the cosine that Precalc divides by is zero.
    m_SpotAngle = std::max(std::min(m_SpotAngle, 179.0f), 1.0f);
    m_CookieSize = std::max(m_CookieSize, 0.0f);
    m_Shadows.m_Bias = std::clamp(m_Shadows.m_Bias, 0.0f, 10.0f);
    m_Shadows.m_Softness = std::clamp(m_Shadows.m_Softness, 1.0f, 8.0f);
    m_Shadows.m_SoftnessFade = std::clamp(m_Shadows.m_SoftnessFade, 0.1f, 5.0f);
}

// A true result also guarantees a game object, which SetupHalo relies on when it calls
// GetGameObject without a test.
bool Light::IsEnabledOnActiveObject() const
{
    const Velto::GameObject* go = GetGameObjectPtr();
    return go != nullptr && go->IsActive() && GetEnabled();
}

void Light::RefreshTransformData()
{
    const Velto::GameObject* go = GetGameObjectPtr();
    // Without a game object the previously cached matrix and position stay as they are.
    if (go == nullptr)
        return;
    const Transform& transform = go->GetTransform();
    m_WorldToLightMatrix = transform.GetWorldToLocalMatrixNoScale();
    m_LightPosition = transform.GetPosition();
}

// Read from the transform on each call, unlike the cached position; a light without a game object
// points along +Z.
Vector3f Light::GetWorldDirection() const
{
    const Velto::GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return Vector3f(0, 0, 1);
    return go->GetTransform().TransformDirection(Vector3f(0, 0, 1));
}

void Light::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // After a disk load the transform is not read here; AddToManager does that when the light is
    // listed. Precalc below runs in both cases.
    if ((mode & kDidLoadFromDisk) == 0 && IsEnabledOnActiveObject())
    {
        RefreshTransformData();
        SetupHalo();
        SetupFlare();
    }
    m_VertexLightCacheValid = false;
    Precalc();
}

void Light::AddToManager()
{
    // Must come before listing: TransformChanged skips the refresh for unlisted lights, so the
    // cached position may be out of date by now.
    RefreshTransformData();
    GetLightManager().AddLight(*this);
    SetupHalo();
    SetupFlare();
}

void Light::RemoveFromManager()
{
    if (m_Listed)
        GetLightManager().RemoveLight(*this);
    if (m_HaloHandle != 0)
    {
        // The halo manager may already be gone, and the handle is cleared even then. 0 means no
        // halo, while -1 means no flare.
        if (HaloManager* halos = GetHaloManagerPtr())
            halos->DeleteHalo(m_HaloHandle);
        m_HaloHandle = 0;
    }
    if (m_FlareHandle != -1)
    {
        FlareManager::Get().DeleteFlare(m_FlareHandle);
        m_FlareHandle = -1;
    }
}

void Light::TransformChanged()
{
    if (m_Listed)
    {
        RefreshTransformData();
        Precalc();
    }
    // Cleared for unlisted lights too, because the record holds the world position or direction.
    m_VertexLightCacheValid = false;
}

void Light::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    m_VertexLightCacheValid = false;
    Precalc();
}

void Light::SetType(int type)
{
    m_Type = type;
    m_VertexLightCacheValid = false;
    Precalc();
}

void Light::SetIntensity(float intensity)
{
    m_Intensity = intensity;
    m_VertexLightCacheValid = false;
    Precalc();
}

void Light::SetRange(float range)
{
    m_Range = range;
    m_VertexLightCacheValid = false;
    Precalc();
}

void Light::SetSpotAngle(float angle)
{
    m_SpotAngle = angle;
    m_VertexLightCacheValid = false;
    Precalc();
}

void Light::SetCookieSize(float size)
{
    // The fixed-function record holds no cookie size, so its cache stays valid.
    m_CookieSize = size;
    Precalc();
}

void Light::SetDrawHalo(bool draw)
{
    m_DrawHalo = draw;
    // Precalc ends in SetupHalo, which adds or deletes the halo entry to match the new flag.
    Precalc();
}

void Light::Precalc()
{
    Object* cookie = ResolveCookie();
    switch (m_Type)
    {
        case kLightSpot:
        {
            Object* texture = cookie;
            // A spot light without its own cookie falls back to the default one from the render
            // settings, so its keyword is 0 either way. With no settings object the texture ID
            // becomes 0.
            if (texture == nullptr)
                if (RenderSettings* settings = GetRenderSettingsPtr())
                    texture = settings->GetDefaultSpotCookie();
            m_LightTextureID = texture != nullptr ? texture->GetInstanceID() : 0;
            m_MatrixKind = kMatrixSpot;
            m_KeywordIndex = 0;
            break;
        }
        case kLightDirectional:
            m_LightTextureID = cookie != nullptr ? cookie->GetInstanceID() : 0;
            m_MatrixKind = cookie != nullptr ? kMatrixDirectionalCookie : kMatrixNone;
            m_KeywordIndex = cookie != nullptr ? 2 : 1;
            break;
        case kLightPoint:
        {
            // A point light without a cookie samples the shared attenuation texture instead;
            // keywords 3 and 4 tell the two cases apart.
            Object* texture = cookie != nullptr ? cookie : GetLightingServices().GetAttenuationTexture();
            m_LightTextureID = texture != nullptr ? texture->GetInstanceID() : 0;
            m_MatrixKind = kMatrixPoint;
            m_KeywordIndex = cookie != nullptr ? 4 : 3;
            break;
        }
        // Other types, such as area lights, keep the texture, matrix kind and keyword they had
        // before.
        default: break;
    }

    // Conversion comes before the intensity, so intensity scales linear light. In linear space a
    // channel of 0.5 becomes about 0.214, and intensity 2 makes it 0.428; multiplying first would
    // give 1.0. Alpha is not converted.
    m_FinalColor = m_Color;
    if (IsLinearColorSpaceActive())
    {
        m_FinalColor.r = SRGBToLinear(m_Color.r);
        m_FinalColor.g = SRGBToLinear(m_Color.g);
        m_FinalColor.b = SRGBToLinear(m_Color.b);
    }
    m_FinalColor = m_FinalColor * m_Intensity;

    // Half the full cone angle, in radians. An angle of 90 gives 45 degrees, a cotangent of 1 and
    // an inverse cosine of 1.414.
    const float half = m_SpotAngle * 0.5f / 360.0f * 2.0f * kLightPi;
    m_SpotCotangent = std::cos(half) / std::sin(half);
    m_SpotInvCosine = 1.0f / std::cos(half);

    SetupHalo();
    SetupFlare();
}

void Light::GetMatrix(const Matrix4x4f& worldToLight, Matrix4x4f& out) const
{
    const float invRange = 1.0f / m_Range;
    Matrix4x4f scale;
    switch (m_MatrixKind)
    {
        case kMatrixSpot:
        {
            scale.SetScale(Vector3f(invRange, invRange, invRange));
            Matrix4x4f projection;
            projection.SetIdentity();
            // Makes w equal to scaled z times twice the tangent of the half angle, so after the
            // divide x and y run from -0.5 to 0.5 across the cone. For a 90 degree spot of range
            // 10, the light-space point (5, 0, 5) scales to (0.5, 0, 0.5), w is 1 and x lands on
            // the edge at 0.5.
            projection.Get(3, 2) = 2.0f / m_SpotCotangent;
            projection.Get(3, 3) = 0.0f;
            out = projection * scale * worldToLight;
            break;
        }
        case kMatrixPoint:
            // After scaling, a point exactly at the light's range has length 1.
            scale.SetScale(Vector3f(invRange, invRange, invRange));
            out = scale * worldToLight;
            break;
        case kMatrixDirectionalCookie:
        {
            const float inv = 1.0f / m_CookieSize;
            // Depth is flattened and x and y become texture coordinates centred on the light. With
            // a cookie size of 10, x = -5 maps to 0 and x = 5 maps to 1.
            scale.SetScale(Vector3f(inv, inv, 0.0f));
            Matrix4x4f translate;
            translate.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
            out = translate * scale * worldToLight;
            break;
        }
        default: break;
    }
}

void Light::ComputeGfxLight(GfxVertexLight& out) const
{
    out.type = m_Type;
    const Vector3f direction = GetWorldDirection();
    switch (m_Type)
    {
        case kLightSpot:
            out.position[0] = m_LightPosition.x, out.position[1] = m_LightPosition.y;
            out.position[2] = m_LightPosition.z, out.position[3] = 1.0f;
            out.spotDirection[0] = direction.x, out.spotDirection[1] = direction.y;
            out.spotDirection[2] = direction.z, out.spotDirection[3] = 0.0f;
            out.spotAngle = m_SpotAngle;
            // Range 10 gives 25 / 100 = 0.25, so at full range the attenuation 1 / (1 + 0.25 *
            // 100) is about 0.038.
            out.quadAtten = CalcQuadFac(m_Range);
            break;
        case kLightDirectional:
            // The fourth component tells the kinds apart: 0 marks a direction, 1 a position. The
            // direction is the way the light shines, not the way towards it.
            out.position[0] = direction.x, out.position[1] = direction.y;
            out.position[2] = direction.z, out.position[3] = 0.0f;
            out.spotDirection[0] = 1.0f, out.spotDirection[1] = out.spotDirection[2] = out.spotDirection[3] = 0.0f;
            out.quadAtten = 0.0f;
            // The -1 marks a light without a cone, here and for point lights.
            out.spotAngle = -1.0f;
            break;
        case kLightPoint:
            out.position[0] = m_LightPosition.x, out.position[1] = m_LightPosition.y;
            out.position[2] = m_LightPosition.z, out.position[3] = 1.0f;
            out.spotDirection[0] = 1.0f, out.spotDirection[1] = out.spotDirection[2] = out.spotDirection[3] = 0.0f;
            out.spotAngle = -1.0f;
            out.quadAtten = CalcQuadFac(m_Range);
            break;
        // Area lights get only type, colour and range; the other fields of out keep what the
        // caller had in them.
        case kLightArea: break;
        default: VELTO_LOG("Unsupported light type", kError, GetInstanceID()); break;
    }
    out.color[0] = m_FinalColor.r, out.color[1] = m_FinalColor.g;
    out.color[2] = m_FinalColor.b, out.color[3] = m_FinalColor.a;
    out.range = m_Range;
}

void Light::SetupVertexLight(int index, float k)
{
    if (!m_VertexLightCacheValid)
    {
        ComputeGfxLight(m_VertexLightCache);
        m_VertexLightCacheValid = true;
    }
    // Colour is rewritten on each call because k can differ between calls while the cached
    // geometry stays valid. Alpha is not scaled by k.
    m_VertexLightCache.color[0] = m_FinalColor.r * k;
    m_VertexLightCache.color[1] = m_FinalColor.g * k;
    m_VertexLightCache.color[2] = m_FinalColor.b * k;
    m_VertexLightCache.color[3] = m_FinalColor.a;
    GetGfxDevice().SetLight(index, m_VertexLightCache);
}

void Light::SetLightKeyword() const
{
    // Clears the whole light keyword group before setting one bit, and leaves keywords outside the
    // mask alone. Index 4, a point light with a cookie, sets bit value 16.
    g_ShaderKeywords.SetMask((g_ShaderKeywords.GetMask() & ~kLightKeywordMask) | (uint64_t(1) << m_KeywordIndex));
}

void Light::SetPropsToTintforge(float k) const
{
    const ColorRGBAf c = m_FinalColor * k;
    // Set for every drawn object a light reaches: the name is interned once.
    static const Tintforge::CachedPropertyName kLightColor0("_LightColor0");
    SetBuiltinVector(kLightColor0, Vector4f(c.r, c.g, c.b, c.a));
    // The texture is looked up by ID on each call. If the ID is 0 or finds nothing, the global
    // texture set earlier stays in place.
    if (m_LightTextureID != 0)
        if (Object* texture = PPtrToObject(m_LightTextureID))
            GetLightingServices().SetGlobalTexture("_LightTexture0", texture);
}

int Light::GetFinalShadowResolution() const
{
    return m_Shadows.m_Resolution == -1 ? GetLightingServices().GetQualityShadowResolution() : m_Shadows.m_Resolution;
}

// The minimum ranges keep 1 / range and 25 / range² finite for spot and point lights; types
// without a range test always pass.
bool Light::IsValidToRender() const
{
    if (m_Type == kLightSpot)
        return m_Range >= 0.001f && m_SpotAngle >= 0.001f;
    if (m_Type == kLightPoint)
        return m_Range >= 1e-8f;
    return true;
}

// t is squared distance over squared range, the same curve as AttenuateApprox. From t = 0.64,
// which is 80% of the range, a linear factor brings it to exactly 0 at t = 1. For t = 0.82 the
// curve gives 1 / 21.5 = 0.0465 and the factor 0.5, so the result is about 0.023.
float Light::AttenuateNormalized(float t)
{
    const float kFadeStart = 0.64000005f;
    if (t >= 1.0f)
        return 0.0f;
    float a = 1.0f / (1.0f + 25.0f * t);
    if (t >= kFadeStart)
        a *= 1.0f - (t - kFadeStart) / 0.35999995f;
    return std::max(a, 0.0f);
}

int Light::GetLightmappingForRender() const
{
    if (m_Type == kLightArea)
        return kLightmappingBakedOnly;
    return m_ActuallyLightmapped ? m_Lightmapping : kLightmappingRealtimeOnly;
}

void Light::SetupHalo()
{
    HaloManager* halos = GetHaloManagerPtr();
    if (m_DrawHalo && IsEnabledOnActiveObject())
    {
        if (halos == nullptr)
            return;
        const RenderSettings* settings = GetRenderSettingsPtr();
        const float s = settings != nullptr ? settings->GetHaloStrength() : 0.5f;
        if (m_HaloHandle == 0)
            m_HaloHandle = halos->AddHalo();
        // AddHalo can return 0, meaning no entry; the next call then tries again.
        if (m_HaloHandle == 0)
            return;
        // Built from the stored colour, not the final one, so no linear conversion is applied.
        // With strength 0.5, intensity 2 and alpha 1 the colour factor is 1, and a range of 10
        // gives a halo size of 5.
        const ColorRGBAf c = m_Color * (s * m_Intensity * m_Color.a);
        const Velto::GameObject& go = GetGameObject();
        halos->UpdateHalo(m_HaloHandle, go.GetTransform().GetPosition(), ColorRGBA32(c), s * m_Range,
                          go.GetLayerMask());
    }
    else if (m_HaloHandle != 0)
    {
        if (halos != nullptr)
            halos->DeleteHalo(m_HaloHandle);
        m_HaloHandle = 0;
    }
}

void Light::SetupFlare()
{
    // No flare asset can be loaded in this build: a stored flare reference never resolves.
    Flare* flare = nullptr;
    if (flare != nullptr && IsEnabledOnActiveObject())
    {
        const RenderSettings* settings = GetRenderSettingsPtr();
        const bool directional = m_Type == kLightDirectional;
        const Vector3f position = directional ? GetWorldDirection() : GetGameObject().GetTransform().GetPosition();
        FlareManager& flares = FlareManager::Get();
        if (m_FlareHandle == -1)
            m_FlareHandle = flares.AddFlare();
        flares.UpdateFlare(m_FlareHandle, flare, position, directional,
                           settings != nullptr ? settings->GetFlareStrength() : 1.0f, m_FinalColor,
                           settings != nullptr ? settings->GetFlareFadeSpeed() : 3.0f, GetGameObject().GetLayerMask(),
                           6u);
    }
    else if (m_FlareHandle != -1)
    {
        FlareManager::Get().DeleteFlare(m_FlareHandle);
        // Resetting to -1 keeps RemoveFromManager from deleting the same entry again.
        m_FlareHandle = -1;
    }
}

void RegisterClass_Light()
{
    // InitializeClass is handed over as a callback; transform messages reach lights only after it
    // has run.
    RegisterInitializeClassCallback(kLightClassID, &RegisterClassWithSuper<Light>, &Light::InitializeClass, nullptr,
                                    &Light::CleanupClass);
}
