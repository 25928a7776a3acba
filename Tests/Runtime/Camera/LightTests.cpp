// The light component: stored layout, defaults and clamps, derived values per kind, attenuation, the
// final colour in linear space, cookies, the fixed-function record and the manager's list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "External/tintforge/Library/ShaderKeywords.h"
#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Runtime/Camera/LightFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class LightTest : public LightFixture
{
};

// Generates the object's type tree and collects the names of its top-level children in transfer
// order. Fields nested inside a child, such as the bias inside m_Shadows, are not listed.
std::vector<std::string> FieldNames(Object& object)
{
    TypeTree layout;
    GenerateTypeTree(object, &layout);
    std::vector<std::string> names;
    for (const TypeTree& child : layout.m_Children)
        names.push_back(child.m_FieldName);
    return names;
}

// Walks the manager's linked list from the first light until the next one is null. The IDs come
// out in list order, so comparing two vectors checks the order as well as which lights are listed.
std::vector<int> ListedLightIDs()
{
    std::vector<int> ids;
    for (Light* l = GetLightManager().GetFirstLight(); l != nullptr; l = LightManager::GetNextLight(*l))
        ids.push_back(l->GetInstanceID());
    return ids;
}
} // namespace

TEST_F(LightTest, RoundTripKeepsEveryStoredFieldInTheStoredOrder)
{
    Light* light = MakeLight(kLightSpot);
    light->SetColor(ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
    light->SetIntensity(2.5f);
    light->SetRange(7.0f);
    light->SetSpotAngle(45.0f);
    light->SetCookieSize(3.0f);
    light->GetShadowsWritable().m_Type = 2;
    light->GetShadowsWritable().m_Bias = 0.3f;
    light->SetDrawHalo(true);
    light->SetActuallyLightmapped(true);
    light->SetRenderMode(kLightRenderModeImportant);
    light->SetCullingMask(0x00F0u);
    light->SetLightmappingMode(kLightmappingBakedOnly);

    // The stored data depends on this order. The first two names stand here for completeness and
    // are skipped in the comparison below, which covers the 14 names from m_Type to
    // m_Lightmapping.
    const std::vector<std::string> expected = {"m_GameObject", "m_Enabled", "m_Type", "m_Color", "m_Intensity",
                                               "m_Range", "m_SpotAngle", "m_CookieSize", "m_Shadows", "m_Cookie",
                                               "m_DrawHalo", "m_ActuallyLightmapped", "m_Flare", "m_RenderMode",
                                               "m_CullingMask", "m_Lightmapping"};
    std::vector<std::string> names = FieldNames(*light);
    // The erase below steps back 14 places from the end, so with fewer names the iterator would
    // land before the beginning. The fatal assertion stops the test first.
    ASSERT_GE(names.size(), expected.size());
    // Keeps just the last 14 names, so whatever the base classes put in front of the light's own
    // fields does not affect the result. A field added to the light needs its name in the expected
    // list too.
    names.erase(names.begin(), names.end() - std::ptrdiff_t(expected.size() - 2));
    EXPECT_EQ(std::vector<std::string>(expected.begin() + 2, expected.end()), names);

    std::vector<uint8_t> data;
    WriteObjectToVector(*light, &data);
    // The copy has had none of the setters called on it, so what it answers below comes from the
    // data read. CheckConsistency is not called either, so the values are compared as stored.
    Light* copy = Create<Light>();
    ReadObjectFromVector(copy, data);
    EXPECT_EQ(kLightSpot, copy->GetType());
    // Blue is compared because the colour's four channels were given four different values, so a
    // swapped channel would show.
    EXPECT_FLOAT_EQ(0.3f, copy->GetColor().b);
    EXPECT_FLOAT_EQ(2.5f, copy->GetIntensity());
    EXPECT_FLOAT_EQ(7.0f, copy->GetRange());
    EXPECT_FLOAT_EQ(45.0f, copy->GetSpotAngle());
    EXPECT_FLOAT_EQ(3.0f, copy->GetCookieSize());
    EXPECT_EQ(2, copy->GetShadows().m_Type);
    EXPECT_FLOAT_EQ(0.3f, copy->GetShadows().m_Bias);
    EXPECT_TRUE(copy->GetDrawHalo());
    EXPECT_TRUE(copy->GetActuallyLightmapped());
    EXPECT_EQ(int(kLightRenderModeImportant), copy->GetRenderMode());
    EXPECT_EQ(0x00F0u, copy->GetCullingMask());
    EXPECT_EQ(int(kLightmappingBakedOnly), copy->GetLightmappingMode());
}

TEST_F(LightTest, SpotTermsAndClampsAfterCheckConsistency)
{
    Light* light = MakeLight(kLightSpot);
    // Both terms come from half the cone angle. The light starts with a 30 degree cone, so these
    // are cot(15 degrees) = 3.7320507 and 1 / cos(15 degrees) = 1.0352762.
    EXPECT_FLOAT_EQ(3.7320507f, light->GetSpotCotangent());
    EXPECT_FLOAT_EQ(1.0352762f, light->GetSpotInvCosine());

    // The cone angle is held between 1 and 179 degrees: 0 rises to 1, 200 falls to 179, and 90 is
    // kept. At 180 the tangent of the half angle would have no finite value.
    struct Case
    {
        float angle, expected;
    } cases[] = {{0.0f, 1.0f}, {200.0f, 179.0f}, {90.0f, 90.0f}};
    for (const Case& c : cases)
    {
        light->SetSpotAngle(c.angle);
        // The clamp is expected from this call. The setter may leave an out-of-range value in the
        // light, which the render validity test further down makes use of.
        light->CheckConsistency();
        EXPECT_FLOAT_EQ(c.expected, light->GetSpotAngle()) << c.angle;
    }
    light->SetRange(-3.0f);
    light->SetCookieSize(-1.0f);
    // The shadow settings are written in place through the writable reference, so nothing limits
    // them before CheckConsistency runs. Each value lies outside one end of its range: bias stops
    // at 10, softness starts at 1 and softness fade stops at 5.
    light->GetShadowsWritable().m_Bias = 20.0f;
    light->GetShadowsWritable().m_Softness = 0.0f;
    light->GetShadowsWritable().m_SoftnessFade = 9.0f;
    light->CheckConsistency();
    // Negative range and cookie size become exactly zero, hence the exact comparison. Zero is a
    // legal stored value, and whether such a light can be drawn is decided by IsValidToRender.
    EXPECT_EQ(0.0f, light->GetRange());
    EXPECT_EQ(0.0f, light->GetCookieSize());
    EXPECT_EQ(10.0f, light->GetShadows().m_Bias);
    EXPECT_EQ(1.0f, light->GetShadows().m_Softness);
    EXPECT_EQ(5.0f, light->GetShadows().m_SoftnessFade);
}

TEST_F(LightTest, AttenuationCurve)
{
    // The curve is 1 / (1 + 25 * x) up to about 0.64, and beyond that the same value is multiplied
    // by a linear fade that reaches zero at 1.
    EXPECT_FLOAT_EQ(1.0f, Light::AttenuateNormalized(0.0f));
    // The largest float below the start of the fade, so the plain part of the curve is tested
    // right at its end: 1 / (1 + 25 * 0.64) = 1 / 17.
    const float below = std::nextafter(0.64000005f, 0.0f);
    EXPECT_NEAR(1.0f / 17.0f, Light::AttenuateNormalized(below), 1e-6f);
    const float above = 0.7f;
    // At 0.7 the plain curve gives 1 / 18.5, about 0.0541. The fade has run 0.06 of its 0.36,
    // leaving a factor of about 0.833, so the result is about 0.045.
    EXPECT_NEAR(1.0f / (1.0f + 25.0f * above) * (1.0f - (above - 0.64000005f) / 0.35999995f),
                Light::AttenuateNormalized(above), 1e-6f);
    // Exact zero is required at the end of the range and past it. A small remainder would leave a
    // visible edge, and a fade carried on beyond 1 would turn negative.
    EXPECT_EQ(0.0f, Light::AttenuateNormalized(1.0f));
    EXPECT_EQ(0.0f, Light::AttenuateNormalized(3.0f));
    Light* light = MakeLight(kLightPoint);
    light->SetRange(5.0f);
    // With a range of 5 the quadratic factor is 1, so an argument of 4 gives 1 / (1 + 4) = 0.2.
    // This approximation has no fade towards the end of the range.
    EXPECT_FLOAT_EQ(1.0f / (1.0f + 1.0f * 4.0f), light->AttenuateApprox(4.0f));
}

TEST_F(LightTest, FinalColourIsLinearisedExceptAlphaAndScaledByIntensity)
{
    m_Services.colorSpace = 1;
    Light* light = MakeLight(kLightPoint);
    light->SetIntensity(2.0f);
    light->SetColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
    // The colour is converted first and scaled afterwards: 0.5 becomes about 0.214 in linear
    // space, and times 2 that is 0.428. Scaling first would give 1 and a much brighter light.
    EXPECT_NEAR(0.428f, light->GetFinalColor().r, 0.001f);
    EXPECT_NEAR(0.428f, light->GetFinalColor().b, 0.001f);
    // Alpha skips the conversion but not the intensity, so 1 * 2 = 2.
    EXPECT_FLOAT_EQ(2.0f, light->GetFinalColor().a);
    // The stored colour stays as authored.
    EXPECT_FLOAT_EQ(0.5f, light->GetColor().r);

    m_Services.colorSpace = 0;
    // In gamma space the product is used as it is: 0.5 * 2 = 1. The same colour is set again after
    // the switch, so the test does not depend on a change of colour space alone refreshing the
    // final colour.
    light->SetColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_FLOAT_EQ(1.0f, light->GetFinalColor().r);
}

TEST_F(LightTest, CookieTextureMatrixAndKeywordPerKind)
{
    Object* attenuation = ProduceObject(kTexture2DClassID);
    Object* soft = ProduceObject(kTexture2DClassID);
    Object* square = ProduceObject(kTexture2DClassID);
    Object* cube = ProduceObject(kCubemapClassID);
    m_Services.attenuation = attenuation;
    m_Services.softCookie = soft;
    // A spot light keeps its cookie only when width and height are equal, so the square texture
    // needs a size here. Without it the first row could lose its cookie in CheckConsistency.
    m_Services.sizes[square->GetInstanceID()] = {64, 64};
    MakeRenderSettings();

    // Each row gives a kind and a cookie, then the light texture, matrix kind and keyword
    // expected. Without a cookie a spot light falls back to the soft cookie, a point light to the
    // attenuation texture and a directional light to nothing. A cookie changes the keyword of
    // directional and point lights, while a spot light uses SPOT either way.
    struct Case
    {
        int type;
        Object* cookie;
        int texture, matrixKind, keyword;
        const char* keywordName;
    } cases[] = {
        {kLightSpot, square, square->GetInstanceID(), Light::kMatrixSpot, 0, "SPOT"},
        {kLightSpot, nullptr, soft->GetInstanceID(), Light::kMatrixSpot, 0, "SPOT"},
        {kLightDirectional, square, square->GetInstanceID(), Light::kMatrixDirectionalCookie, 2, "DIRECTIONAL_COOKIE"},
        {kLightDirectional, nullptr, 0, Light::kMatrixNone, 1, "DIRECTIONAL"},
        {kLightPoint, cube, cube->GetInstanceID(), Light::kMatrixPoint, 4, "POINT_COOKIE"},
        {kLightPoint, nullptr, attenuation->GetInstanceID(), Light::kMatrixPoint, 3, "POINT"},
    };
    for (const Case& c : cases)
    {
        Light* light = MakeLight(c.type);
        light->SetCookieInstanceID(c.cookie != nullptr ? c.cookie->GetInstanceID() : 0);
        // CheckConsistency comes first because it may drop the cookie. Precalc then derives the
        // texture, matrix kind and keyword from the cookie that is left.
        light->CheckConsistency();
        light->Precalc();
        EXPECT_EQ(c.texture, light->GetLightTextureInstanceID()) << c.keywordName;
        EXPECT_EQ(c.matrixKind, light->GetMatrixKind()) << c.keywordName;
        EXPECT_EQ(c.keyword, light->GetKeywordIndex()) << c.keywordName;
        // Starts with the whole light mask set plus bit 20, which stands for a keyword unrelated
        // to lights. SetLightKeyword has to clear the other light keywords, set its own and leave
        // bit 20 as it was.
        g_ShaderKeywords.SetMask(kLightKeywordMask | (uint64_t(1) << 20));
        light->SetLightKeyword();
        EXPECT_EQ((uint64_t(1) << keywords::Create(c.keywordName)) | (uint64_t(1) << 20), g_ShaderKeywords.GetMask());
    }
    // A point light without a cookie where there is no attenuation texture has no light texture at all.
    m_Services.attenuation = nullptr;
    Light* bare = MakeLight(kLightPoint);
    bare->Precalc();
    EXPECT_EQ(0, bare->GetLightTextureInstanceID());
    // The keyword follows the kind and the cookie alone, so it stays POINT even when there is no
    // texture to bind.
    EXPECT_EQ(3, bare->GetKeywordIndex());
}

TEST_F(LightTest, WrongCookiesAreDroppedAndANonSquareSpotCookieIsReported)
{
    Object* wide = ProduceObject(kTexture2DClassID);
    Object* cube = ProduceObject(kCubemapClassID);
    // Twice as wide as high, which is what makes the spot light refuse it. The cookie is the right
    // sort of texture otherwise, so the size is the sole reason for the message.
    m_Services.sizes[wide->GetInstanceID()] = {128, 64};

    Light* spot = MakeLight(kLightSpot);
    spot->SetCookieInstanceID(wide->GetInstanceID());
    {
        LogCapture log;
        spot->CheckConsistency();
        EXPECT_TRUE(log.Contains("Spotlight cookies must be square (width and height must be equal)"));
    }
    // Besides being reported, the cookie is cleared, so a later Precalc does not pick it up.
    EXPECT_EQ(0, spot->GetCookieInstanceID());

    // A texture of the wrong sort is dropped without a message: a cubemap on a spot or directional
    // light, a 2D texture on a point light. The wide texture is not square either, yet on a point
    // light that is not reported.
    struct Case
    {
        int type;
        Object* cookie;
    } silent[] = {{kLightSpot, cube}, {kLightDirectional, cube}, {kLightPoint, wide}};
    for (const Case& c : silent)
    {
        Light* light = MakeLight(c.type);
        light->SetCookieInstanceID(c.cookie->GetInstanceID());
        // Capturing starts after the light is made and given its cookie, so the count covers
        // CheckConsistency alone.
        LogCapture log;
        light->CheckConsistency();
        EXPECT_EQ(0u, log.Count()) << c.type;
        EXPECT_EQ(0, light->GetCookieInstanceID()) << c.type;
    }
}

TEST_F(LightTest, MatricesMapTheConeEdgeAndTheCookieTile)
{
    Light* spot = MakeLight(kLightSpot);
    spot->SetRange(4.0f);
    spot->SetSpotAngle(60.0f);
    Matrix4x4f m;
    m.SetIdentity();
    spot->GetMatrix(Matrix4x4f::identity, m);
    for (float z : {1.0f, 3.0f})
    {
        // A cone of 60 degrees opens 30 degrees to each side, so its edge lies at z * tan(30
        // degrees): about 0.577 at depth 1 and 1.732 at depth 3. After the perspective divide both
        // must land on 0.5, which shows that the projection widens with depth.
        const float edge = z * std::tan(30.0f * 3.14159265f / 180.0f);
        Vector3f out;
        m.PerspectiveMultiplyPoint3(Vector3f(edge, 0.0f, z), out);
        EXPECT_NEAR(0.5f, out.x, 1e-5f) << z;
    }

    Object* cookie = ProduceObject(kTexture2DClassID);
    Light* sun = MakeLight(kLightDirectional);
    sun->SetCookieInstanceID(cookie->GetInstanceID());
    sun->SetCookieSize(10.0f);
    // Precalc chooses the matrix kind from the cookie, so the cookie has to be set before it. A
    // directional light with no cookie has no matrix.
    sun->Precalc();
    sun->GetMatrix(Matrix4x4f::identity, m);
    // A cookie size of 10 makes one tile 10 units wide, and the tile is centred on the light. A
    // point 10 units along x is therefore at 10 / 10 + 0.5 = 1.5.
    EXPECT_NEAR(1.5f, m.MultiplyPoint3(Vector3f(10.0f, 0.0f, 0.0f)).x, 1e-5f);

    Light* plain = MakeLight(kLightDirectional);
    Matrix4x4f untouched;
    // Without a cookie GetMatrix writes nothing and the caller's matrix keeps what it held. Zeros
    // are used so that even an identity written by mistake would be noticed.
    untouched.SetZero();
    plain->GetMatrix(Matrix4x4f::identity, untouched);
    EXPECT_TRUE(CompareApproximately(untouched, Matrix4x4f().SetZero()));
}

TEST_F(LightTest, VertexLightRecordAndUnsupportedKind)
{
    Light* spot = MakeLight(kLightSpot, Vector3f(1, 2, 3));
    spot->SetRange(5.0f);
    GfxVertexLight record;
    spot->ComputeGfxLight(record);
    EXPECT_EQ(kLightSpot, record.type);
    EXPECT_FLOAT_EQ(1.0f, record.position[0]);
    // A fourth component of 1 marks a place, whereas a directional light stores 0 there. The
    // unrotated light faces along positive z, and its cone is stored as the full angle in degrees,
    // not the half.
    EXPECT_FLOAT_EQ(1.0f, record.position[3]);
    EXPECT_FLOAT_EQ(1.0f, record.spotDirection[2]);
    EXPECT_FLOAT_EQ(30.0f, record.spotAngle);
    // The quadratic factor is 1 for a range of 5, in line with the attenuation test.
    EXPECT_FLOAT_EQ(1.0f, record.quadAtten);

    Light* odd = MakeLight(kLightPoint);
    // 7 is none of the kinds. ComputeGfxLight reports it and still leaves a range of 10 and a
    // white red channel in the record, so the caller does not read uninitialised values.
    odd->SetType(7);
    LogCapture log;
    GfxVertexLight oddRecord;
    odd->ComputeGfxLight(oddRecord);
    EXPECT_TRUE(log.Contains("Unsupported light type"));
    EXPECT_FLOAT_EQ(10.0f, oddRecord.range);
    EXPECT_FLOAT_EQ(1.0f, oddRecord.color[0]);
}

TEST_F(LightTest, TheManagerListsLightsEnabledOnActiveObjectsInActivationOrder)
{
    Light* a = MakeLight(kLightPoint, Vector3f(0, 0, 0), "a");
    Light* b = MakeLight(kLightPoint, Vector3f(0, 0, 0), "b");
    Light* c = MakeLight(kLightDirectional, Vector3f(0, 0, 0), "c");
    EXPECT_EQ((std::vector<int>{a->GetInstanceID(), b->GetInstanceID(), c->GetInstanceID()}), ListedLightIDs());
    // Disabling takes the light out of the middle or front of the list without disturbing the
    // order of the rest.
    a->SetEnabled(false);
    EXPECT_EQ((std::vector<int>{b->GetInstanceID(), c->GetInstanceID()}), ListedLightIDs());
    b->GetGameObject().SetSelfActive(false);
    // Enabling puts the light at the end, so a now follows c although it was made first. The list
    // order is that of the latest activation, and b is gone because its object is inactive.
    a->SetEnabled(true);
    EXPECT_EQ((std::vector<int>{c->GetInstanceID(), a->GetInstanceID()}), ListedLightIDs());
    // An inactive light still answers its colour.
    EXPECT_FLOAT_EQ(1.0f, b->GetColor().r);
    // The point light a is enabled and listed too, but the query keeps to the kind asked for.
    EXPECT_EQ(std::vector<Light*>{c}, GetLightManager().GetLights(kLightDirectional, 33));
    // Destroying the game object also takes its light out of the list, which would otherwise hold
    // a pointer to a destroyed component.
    DestroyObjectHighLevel(&c->GetGameObject());
    EXPECT_EQ(std::vector<int>{a->GetInstanceID()}, ListedLightIDs());
}

// A light's culling mask leaves it out of the lights listed for a layer it does not hold (terrain asks so
// for the directional lights that reach its layer); the kind is kept apart too.
TEST_F(LightTest, TheManagersLightsForALayerLeaveOutThoseWhoseMaskSkipsIt)
{
    // This light keeps the mask it was made with, which holds both layers asked for below.
    Light* everywhere = MakeLight(kLightDirectional, Vector3f(0, 0, 0), "everywhere");
    Light* fifth = MakeLight(kLightDirectional, Vector3f(0, 0, 0), "fifth");
    fifth->SetCullingMask(1u << 5);
    Light* point = MakeLight(kLightPoint, Vector3f(0, 0, 0), "point");
    point->SetCullingMask(1u << 3);
    EXPECT_EQ((std::vector<Light*>{everywhere, fifth}), GetLightManager().GetLights(kLightDirectional, 5));
    EXPECT_EQ((std::vector<Light*>{everywhere}), GetLightManager().GetLights(kLightDirectional, 3));
    EXPECT_EQ((std::vector<Light*>{point}), GetLightManager().GetLights(kLightPoint, 3));
    // The point light holds layer 3 alone, and the directional lights that do hold layer 5 must
    // not stand in for it.
    EXPECT_TRUE(GetLightManager().GetLights(kLightPoint, 5).empty());
}

TEST_F(LightTest, StoredOutOfRangeValuesAreClampedAndDamagedDataDoesNotCrash)
{
    Light* light = MakeLight(kLightSpot);
    // These values go into the data unclamped, as in a damaged or hand-edited asset. The clamps
    // are then tested on the object that loads them.
    light->SetSpotAngle(500.0f);
    light->SetRange(-2.0f);
    light->GetShadowsWritable().m_Softness = 100.0f;
    std::vector<uint8_t> data;
    WriteObjectToVector(*light, &data);

    Light* loaded = Create<Light>();
    ReadObjectFromVector(loaded, data);
    loaded->CheckConsistency();
    EXPECT_EQ(179.0f, loaded->GetSpotAngle());
    EXPECT_EQ(0.0f, loaded->GetRange());
    // The upper limit of the softness; the earlier clamp test covers its lower limit of 1.
    EXPECT_EQ(8.0f, loaded->GetShadows().m_Softness);
    // A zero range leaves a spot light out of real-time lighting rather than dividing by it.
    EXPECT_FALSE(loaded->IsValidToRender());

    RenderSettings* settings = MakeRenderSettings();
    // Fog density is limited to at most 1 and halo strength to at least 0, so 7 becomes 1 and -3
    // becomes 0.
    settings->SetFogDensity(7.0f);
    settings->SetHaloStrength(-3.0f);
    WriteObjectToVector(*settings, &data);
    RenderSettings* loadedSettings = Create<RenderSettings>();
    ReadObjectFromVector(loadedSettings, data);
    loadedSettings->CheckConsistency();
    EXPECT_EQ(1.0f, loadedSettings->GetFogDensity());
    EXPECT_EQ(0.0f, loadedSettings->GetHaloStrength());

    // Cut short: the reader reports the damage, the light keeps working.
    WriteObjectToVector(*light, &data);
    // Half the bytes end the data in the middle of the fields, so the reader runs out partway
    // through the light.
    data.resize(data.size() / 2);
    Light* cut = Create<Light>();
    LogCapture log;
    ReadObjectFromVector(cut, data);
    cut->CheckConsistency();
    cut->Precalc();
    EXPECT_GT(log.Count(), 0u);
    // Whether or not the angle was reached before the data ended, CheckConsistency leaves it at 1
    // degree or more.
    EXPECT_GE(cut->GetSpotAngle(), 1.0f);
}

// A spot light needs a range and a cone of at least a thousandth to be lit in real time, a point light
// only a range above nothing; a directional light has neither.
TEST_F(LightTest, OnlyLightsWithARangeAndAConeToSpeakOfRender)
{
    // The rows sit on both sides of each limit. A spot light passes at exactly 0.001 and fails at
    // 0.0009, for range and cone alike. A point light passes at 1e-8 and fails at 5e-9, so a tiny
    // range above zero can still be refused.
    const struct Case
    {
        int type;
        float range, spotAngle;
        bool valid;
    } cases[] = {
        {kLightSpot, 0.001f, 0.001f, true},  {kLightSpot, 0.0009f, 30.0f, false}, {kLightSpot, 5.0f, 0.0009f, false},
        {kLightPoint, 1e-8f, 30.0f, true},   {kLightPoint, 5e-9f, 30.0f, false},  {kLightPoint, 0.0f, 30.0f, false},
        {kLightDirectional, 0.0f, 0.0f, true},
    };
    for (const Case& c : cases)
    {
        Light* light = MakeLight(c.type);
        // CheckConsistency is left out on purpose: it would raise a cone of 0.001 or 0.0009
        // degrees to 1, and the rows about the cone would no longer test the limit.
        light->SetRange(c.range);
        light->SetSpotAngle(c.spotAngle);
        EXPECT_EQ(c.valid, light->IsValidToRender()) << c.type << " " << c.range << " " << c.spotAngle;
    }
}

// A light drawing a halo keeps one halo in the manager while it is enabled on an active object: at its
// place, its range and colour scaled by the halo strength (a half without render settings), on its layer;
// it leaves when the light is disabled or stops drawing it and comes back when enabled again.
TEST_F(LightTest, AHaloFollowsItsLightsStateAndValues)
{
    HaloManager* halos = Create<HaloManager>();
    SetManagerPtrInContext(kHaloManager, halos);
    Light* light = MakeLight(kLightPoint, Vector3f(1, 2, 3));
    light->GetGameObject().SetLayer(4);
    light->SetColor(ColorRGBAf(1.0f, 0.5f, 0.25f, 0.5f));
    light->SetIntensity(1.5f);
    light->SetRange(6.0f);
    ASSERT_TRUE(halos->GetHalos().empty());
    light->SetDrawHalo(true);
    // Checks the single halo against the light's values for a given strength. The fatal assertion
    // returns from the lambda before an empty list could be indexed. With a strength of 0.5 the
    // size is 0.5 * 6 = 3.
    const auto expectHalo = [&](float strength, const char* what) {
        ASSERT_EQ(1u, halos->GetHalos().size()) << what;
        const HaloManager::Halo& halo = halos->GetHalos()[0];
        EXPECT_EQ(Vector3f(1, 2, 3), halo.position) << what;
        EXPECT_FLOAT_EQ(strength * 6.0f, halo.size) << what;
        EXPECT_EQ(1u << 4, halo.layers) << what;
        // The colour's alpha dims the halo too.
        const ColorRGBA32 colour(ColorRGBAf(1.0f, 0.5f, 0.25f, 0.5f) * (strength * 1.5f * 0.5f));
        // The factor is strength * intensity * alpha, here 0.5 * 1.5 * 0.5 = 0.375, so red is
        // 0.375 and green 0.1875 before the conversion to bytes. The halo's own alpha is not
        // compared.
        EXPECT_EQ(colour.r, halo.color.r) << what;
        EXPECT_EQ(colour.g, halo.color.g) << what;
        EXPECT_EQ(colour.b, halo.color.b) << what;
    };
    expectHalo(0.5f, "no render settings");
    // Another light, drawing none, leaves this one's halo alone.
    MakeLight(kLightSpot, Vector3f(4, 0, 0), "Other");
    expectHalo(0.5f, "another light made");

    light->SetEnabled(false);
    EXPECT_TRUE(halos->GetHalos().empty()) << "disabled";
    light->SetEnabled(true);
    expectHalo(0.5f, "enabled again");

    RenderSettings* settings = MakeRenderSettings();
    settings->SetHaloStrength(0.25f);
    light->GetGameObject().GetTransform().SetPosition(Vector3f(1, 2, 3));
    // Position and range are set again to the values they had, so the check does not rely on a
    // change of strength alone reaching the halo. The size is now 0.25 * 6 = 1.5.
    light->SetRange(6.0f);
    expectHalo(0.25f, "render settings");

    light->SetDrawHalo(false);
    EXPECT_TRUE(halos->GetHalos().empty()) << "no halo drawn";
    // Drawing is switched on again first, so that the empty list below is due to the inactive
    // object.
    light->SetDrawHalo(true);
    light->GetGameObject().Deactivate(Velto::kNormalDeactivate);
    EXPECT_TRUE(halos->GetHalos().empty()) << "inactive object";
}

// The fixed-function record of each kind of light turned to face along (0.6, 0, 0.8): a spot light's place and
// facing, a directional light's facing as a direction, a point light's place with no facing.
TEST_F(LightTest, TheVertexLightRecordOfEachKindTakesItsPlaceAndFacing)
{
    // Already of unit length, as 0.36 + 0.64 = 1, so the record's directions can be compared
    // without normalising.
    const Vector3f facing(0.6f, 0.0f, 0.8f);
    Quaternionf rotation;
    LookRotationToQuaternion(facing, Vector3f(0, 1, 0), &rotation);
    // The fourth component tells a place (1) from a direction (0). A directional light stores its
    // facing in position, unnegated, and its own place of (1, 2, 3) does not appear. Kinds without
    // a cone carry the fixed direction (1, 0, 0, 0) and an angle of -1.
    const struct Case
    {
        int type;
        Vector4f position, spotDirection;
        float spotAngle;
    } cases[] = {
        {kLightSpot, Vector4f(1, 2, 3, 1), Vector4f(0.6f, 0, 0.8f, 0), 30.0f},
        {kLightDirectional, Vector4f(0.6f, 0, 0.8f, 0), Vector4f(1, 0, 0, 0), -1.0f},
        {kLightPoint, Vector4f(1, 2, 3, 1), Vector4f(1, 0, 0, 0), -1.0f},
    };
    for (const Case& c : cases)
    {
        Light* light = MakeLight(c.type, Vector3f(1, 2, 3));
        light->GetGameObject().GetTransform().SetRotation(rotation);
        light->SetRange(4.0f);
        GfxVertexLight record;
        light->ComputeGfxLight(record);
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_NEAR(c.position[k], record.position[k], 1e-5f) << c.type << " position " << k;
            EXPECT_NEAR(c.spotDirection[k], record.spotDirection[k], 1e-5f) << c.type << " direction " << k;
        }
        EXPECT_FLOAT_EQ(c.spotAngle, record.spotAngle) << c.type;
        // A directional light does not weaken with distance, so its factor is 0, although its
        // range is still copied into the record.
        EXPECT_FLOAT_EQ(c.type == kLightDirectional ? 0.0f : Light::CalcQuadFac(4.0f), record.quadAtten) << c.type;
        EXPECT_FLOAT_EQ(4.0f, record.range) << c.type;
    }
}
