// Render settings (stored order, clamps, fog and ambient reaching the device, the fog factor) and the halo
// and flare managers (handles, halo fading and culling, flare visibility).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/RenderMaterials.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Interfaces/IRaycast.h"
#include "Runtime/Serialize/NameConversion.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Runtime/Camera/LightFixture.h"

namespace
{
class RenderSettingsTest : public LightFixture
{
protected:
    float Vec(int slot) { return m_Device.GetBuiltinParamValues().GetVectorParam(slot).x; }
};

class HaloTest : public LightFixture
{
protected:
    void TearDown() override
    {
        FlareManager::Cleanup();
        LightFixture::TearDown();
    }
};
} // namespace

TEST_F(RenderSettingsTest, RoundTripInTheStoredOrderAndTheOldAmbientName)
{
    RenderSettings* settings = MakeRenderSettings();
    settings->SetUseFog(true);
    settings->SetFogColor(ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
    settings->SetFogMode(1);
    settings->SetFogDensity(0.25f);
    settings->SetLinearFogStart(5.0f);
    settings->SetLinearFogEnd(50.0f);
    settings->SetAmbientLight(ColorRGBAf(0.3f, 0.2f, 0.1f, 1.0f));
    settings->SetHaloStrength(0.75f);
    settings->SetFlareStrength(2.0f);
    settings->SetFlareFadeSpeed(6.0f);

    TypeTree layout;
    GenerateTypeTree(*settings, &layout);
    std::vector<std::string> names;
    for (const TypeTree& child : layout.m_Children)
        names.push_back(child.m_FieldName);
    EXPECT_EQ((std::vector<std::string>{"m_Fog", "m_FogColor", "m_FogMode", "m_FogDensity", "m_LinearFogStart",
                                        "m_LinearFogEnd", "m_AmbientLight", "m_SkyboxMaterial", "m_HaloStrength",
                                        "m_FlareStrength", "m_FlareFadeSpeed", "m_HaloTexture", "m_SpotCookie"}),
              names);

    std::vector<uint8_t> data;
    WriteObjectToVector(*settings, &data);
    RenderSettings* copy = Create<RenderSettings>();
    ReadObjectFromVector(copy, data);
    EXPECT_TRUE(copy->GetUseFog());
    EXPECT_FLOAT_EQ(0.3f, copy->GetFogColor().b);
    EXPECT_EQ(1, copy->GetFogMode());
    EXPECT_FLOAT_EQ(0.25f, copy->GetFogDensity());
    EXPECT_FLOAT_EQ(5.0f, copy->GetLinearFogStart());
    EXPECT_FLOAT_EQ(50.0f, copy->GetLinearFogEnd());
    EXPECT_FLOAT_EQ(0.3f, copy->GetAmbientLight().r);
    EXPECT_FLOAT_EQ(0.75f, copy->GetHaloStrength());
    EXPECT_FLOAT_EQ(2.0f, copy->GetFlareStrength());
    EXPECT_FLOAT_EQ(6.0f, copy->GetFlareFadeSpeed());

    const AllowNameConversions::OldNames* old = GetGlobalNameConversions()->Find("RenderSettings", "m_AmbientLight");
    ASSERT_NE(nullptr, old);
    EXPECT_EQ(1u, old->count("m_Ambient"));
}

TEST_F(RenderSettingsTest, ClampsAndResetKeepsReferences)
{
    RenderSettings* settings = MakeRenderSettings();
    settings->SetFogDensity(-1.0f);
    settings->SetHaloStrength(4.0f);
    settings->CheckConsistency();
    EXPECT_EQ(0.0f, settings->GetFogDensity());
    EXPECT_EQ(1.0f, settings->GetHaloStrength());
    settings->SetSkyboxMaterialInstanceID(42);
    settings->SetHaloTextureInstanceID(44);
    settings->SetSpotCookieInstanceID(46);
    settings->Reset();
    EXPECT_EQ(42, settings->GetSkyboxMaterialInstanceID());
    EXPECT_EQ(44, settings->GetHaloTextureInstanceID());
    EXPECT_EQ(46, settings->GetSpotCookieInstanceID());
    EXPECT_FLOAT_EQ(0.5f, settings->GetHaloStrength());
    EXPECT_FLOAT_EQ(0.2f, settings->GetAmbientLight().g);
}

TEST_F(RenderSettingsTest, FogReachesTheDeviceOnlyWhileOn)
{
    RenderSettings* settings = MakeRenderSettings();
    settings->SetFogColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    settings->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(0, m_Services.fogMode);
    EXPECT_EQ(10000.0f, Vec(kShaderVecFogStart));
    EXPECT_EQ(20000.0f, Vec(kShaderVecFogEnd));
    EXPECT_EQ(0.0f, Vec(kShaderVecFogDensity));
    EXPECT_EQ(0.25f, Vec(kShaderVecFogColor));
    settings->SetLinearFogEnd(70.0f);
    EXPECT_EQ(20000.0f, Vec(kShaderVecFogEnd));

    settings->SetUseFog(true);
    settings->SetFogMode(2);
    settings->ApplyFog();
    EXPECT_EQ(2, m_Services.fogMode);
    settings->SetLinearFogEnd(90.0f);
    EXPECT_EQ(90.0f, Vec(kShaderVecFogEnd));
    EXPECT_FLOAT_EQ(0.01f, Vec(kShaderVecFogDensity));
}

TEST_F(RenderSettingsTest, AmbientIsLinearisedAndHalvedAndFogFactorIsExponentialSquared)
{
    m_Services.colorSpace = 1;
    RenderSettings* settings = MakeRenderSettings();
    settings->SetAmbientLight(ColorRGBAf(1, 1, 1, 1));
    m_Device.ClearCallLog();
    settings->SetupAmbient();
    EXPECT_EQ(std::vector<std::string>{"SetAmbient 0.5 0.5 0.5 0.5"}, m_Device.GetCalls("SetAmbient"));
    settings->SetAmbientLight(ColorRGBAf(0.04045f, 2.0f, 0.5f, 1.0f));
    const ColorRGBAf linear = settings->GetAmbientLightInActiveColorSpace();
    EXPECT_FLOAT_EQ(0.04045f / 12.92f, linear.r);
    EXPECT_FLOAT_EQ(std::pow(2.0f, 2.4f), linear.g);

    EXPECT_EQ(0.0f, settings->CalcFogFactor(10.0f));
    settings->SetUseFog(true);
    settings->SetFogDensity(0.1f);
    for (int mode : {1, 2, 3})
    {
        settings->SetFogMode(mode);
        EXPECT_FLOAT_EQ(1.0f - std::exp(-1.0f), settings->CalcFogFactor(10.0f)) << mode;
    }
}

TEST_F(RenderSettingsTest, AwakeSetsTheTexturesAndTheDefaultSpotCookieFallsBack)
{
    Object* attenuation = ProduceObject(kTexture2DClassID);
    Object* halo = ProduceObject(kTexture2DClassID);
    Object* soft = ProduceObject(kTexture2DClassID);
    m_Services.attenuation = attenuation;
    m_Services.halo = halo;
    m_Services.softCookie = soft;
    RenderSettings* settings = MakeRenderSettings();
    settings->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(attenuation->GetInstanceID(), m_Services.globalTextures["_LightTextureB0"]);
    EXPECT_EQ(halo->GetInstanceID(), m_Services.globalTextures["_HaloFalloff"]);
    EXPECT_EQ(soft, settings->GetDefaultSpotCookie());
    Object* own = ProduceObject(kTexture2DClassID);
    settings->SetSpotCookieInstanceID(own->GetInstanceID());
    EXPECT_EQ(own, settings->GetDefaultSpotCookie());
}

TEST_F(HaloTest, HandlesFadingAndCulling)
{
    HaloManager* halos = Create<HaloManager>();
    EXPECT_EQ(1, halos->AddHalo());
    EXPECT_EQ(2, halos->AddHalo());
    EXPECT_EQ(3, halos->AddHalo());
    halos->DeleteHalo(3);
    EXPECT_EQ(3, halos->AddHalo());
    halos->DeleteHalo(2);
    halos->UpdateHalo(99, Vector3f(0, 0, 0), ColorRGBA32(1, 1, 1, 1), 1.0f, 1u);
    ASSERT_EQ(2u, halos->GetHalos().size());
    EXPECT_EQ(3, halos->GetHalos()[1].handle);

    struct Case
    {
        float depth;
        uint32_t layers;
        bool drawn;
        uint8_t channel;
    } cases[] = {{-3.0f, 1u, true, 200}, {-1.5f, 1u, true, uint8_t(200 * 129 / 256)}, {-0.5f, 1u, false, 0},
                 {-3.0f, 2u, false, 0}};
    for (const Case& c : cases)
    {
        std::vector<HaloManager::Halo> one = {
            {Vector3f(0, 0, c.depth), ColorRGBA32(200, 200, 200, 200), 1.0f, 1, c.layers}};
        std::vector<HaloManager::HaloVertex> vertices;
        HaloManager::BuildHaloVertices(one, 1u, Matrix4x4f::identity, vertices);
        ASSERT_EQ(c.drawn ? 21u : 0u, vertices.size()) << c.depth;
        if (c.drawn)
        {
            EXPECT_EQ(c.channel, vertices[0].color.r) << c.depth;
            EXPECT_EQ(c.channel, vertices[0].color.a) << c.depth;
            EXPECT_FLOAT_EQ(c.depth + 0.333f, vertices[0].position.z);
        }
    }

    // The ring round the centre, from the left anticlockwise (down first), each corner at the halo's size with
    // the texture's matching corner; the strip closes on the left one again.
    std::vector<HaloManager::Halo> one = {{Vector3f(2, 3, -3), ColorRGBA32(200, 200, 200, 200), 0.5f, 1, 1u}};
    std::vector<HaloManager::HaloVertex> vertices;
    HaloManager::BuildHaloVertices(one, 1u, Matrix4x4f::identity, vertices);
    ASSERT_EQ(21u, vertices.size());
    const float ring[8][4] = {{-1, 0, 0, 0.5f}, {-1, -1, 0, 0},   {0, -1, 0.5f, 0}, {1, -1, 1, 0},
                              {1, 0, 1, 0.5f},  {1, 1, 1, 1},     {0, 1, 0.5f, 1},  {-1, 1, 0, 1}};
    for (int i = 0; i < 9; ++i)
    {
        const HaloManager::HaloVertex& v = vertices[size_t(2 + 2 * i)];
        const float* expected = ring[i % 8];
        EXPECT_FLOAT_EQ(2.0f + 0.5f * expected[0], v.position.x) << i;
        EXPECT_FLOAT_EQ(3.0f + 0.5f * expected[1], v.position.y) << i;
        EXPECT_FLOAT_EQ(-3.0f, v.position.z) << i;
        EXPECT_FLOAT_EQ(expected[2], v.uv[0]) << i;
        EXPECT_FLOAT_EQ(expected[3], v.uv[1]) << i;
    }
}

TEST_F(HaloTest, ALightKeepsItsHaloWhileItDrawsOne)
{
    RenderSettings* settings = MakeRenderSettings();
    settings->SetHaloStrength(0.5f);
    HaloManager* halos = Create<HaloManager>();
    SetManagerPtrInContext(kHaloManager, halos);
    Light* light = MakeLight(kLightPoint, Vector3f(1, 2, 3));
    light->SetColor(ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f));
    light->SetRange(4.0f);
    light->SetDrawHalo(true);
    ASSERT_EQ(1u, halos->GetHalos().size());
    const HaloManager::Halo& halo = halos->GetHalos()[0];
    EXPECT_EQ(light->GetHaloHandle(), halo.handle);
    EXPECT_FLOAT_EQ(2.0f, halo.size);
    EXPECT_FLOAT_EQ(2.0f, halo.position.y);
    EXPECT_EQ(ColorRGBA32(ColorRGBAf(0.5f, 0.25f, 0.0f, 0.5f)).r, halo.color.r);
    light->SetEnabled(false);
    EXPECT_TRUE(halos->GetHalos().empty());
    EXPECT_EQ(0, light->GetHaloHandle());
}

TEST_F(HaloTest, FlaresFadeInTwiceAsFastAsOut)
{
    // A hidden flare at fade speed 3 goes from 1 to 0 in 2/3 s, and back in 1/3 s.
    const float dt = 1.0f / 60.0f;
    float v = 1.0f;
    int frames = 0;
    while (v > 0.0f && frames < 1000)
    {
        v = FlareManager::StepVisibility(v, 0.0f, 3.0f * dt);
        ++frames;
    }
    EXPECT_NEAR(40, frames, 1);
    frames = 0;
    while (v < 1.0f && frames < 1000)
    {
        v = FlareManager::StepVisibility(v, 1.0f, 3.0f * dt);
        ++frames;
    }
    EXPECT_NEAR(20, frames, 1);

    FlareManager& flares = FlareManager::Get();
    Camera* camera = MakeCamera();
    EXPECT_EQ(0, flares.AddFlare());
    EXPECT_EQ(1, flares.AddFlare());
    flares.AddCamera(*camera);
    Flare flare;
    flares.UpdateFlare(0, &flare, Vector3f(0, 0, 10), false, 1.0f, ColorRGBAf(1, 1, 1, 1), 3.0f, 1u, 6u);
    // Straight ahead with no ray-cast interface: nothing hides it.
    flares.Update(*camera, 0.1f);
    EXPECT_NEAR(0.3f, (*flares.GetVisibilities(*camera))[0], 1e-5f);
    flares.DeleteFlare(0);
    EXPECT_EQ(0, flares.AddFlare());
    EXPECT_EQ(0.0f, (*flares.GetVisibilities(*camera))[0]);

    float cell[4];
    Flare::GetCell(3, 3, 0.0f, 0.0f, cell);
    EXPECT_FLOAT_EQ(0.5f, cell[0]);
    EXPECT_FLOAT_EQ(0.5f, cell[1]);
}

namespace
{
// Answers a pass count and records which passes the skybox sets.
class SkyboxServices : public FakeLightingServices
{
public:
    int GetActivePassCount(Velto::Material&) override { return passCount; }
    const ChannelAssigns* SetMaterialPass(Velto::Material&, int pass) override
    {
        passes.push_back(pass);
        const GfxDevice& device = GetGfxDevice();
        world = Matrix4x4f(device.GetWorldMatrix());
        projection = Matrix4x4f(device.GetProjectionMatrix());
        return std::find(refused.begin(), refused.end(), pass) == refused.end() ? &channels : nullptr;
    }
    int passCount = 1;
    std::vector<int> passes, refused;
    ChannelAssigns channels;
    // The device's matrices as the last pass was set.
    Matrix4x4f world, projection;
};

class SkyboxTest : public LightFixture
{
protected:
    void SetUp() override
    {
        LightFixture::SetUp();
        SetLightingServices(&m_Sky);
    }
    SkyboxServices m_Sky;
};
} // namespace

// Each flare texture layout's cells, inset by a half-texel of (0.01, 0.02): u0, v0, u1, v1.
TEST(FlareCellTest, EachLayoutCutsItsCellsInsetByHalfATexel)
{
    const struct Case
    {
        int layout, cell;
        float expected[4];
    } cases[] = {
        {0, 0, {0.01f, 0.02f, 0.99f, 0.48f}},          {0, 4, {0.51f, 0.77f, 0.99f, 0.98f}},
        {1, 0, {0.0f, 0.0f, 0.99f, 0.48f}},            {1, 1, {0.0f, 0.5f, 0.49f, 0.73f}},
        {1, 2, {0.0f, 0.75f, 0.49f, 0.98f}},           {1, 3, {0.51f, 0.52f, 0.74f, 0.605f}},
        {1, 10, {0.76f, 0.895f, 0.99f, 0.98f}},        {2, 0, {0.01f, 0.02f, 0.99f, 0.98f}},
        {4, 5, {2.0f / 3 + 0.01f, 1.0f / 3 + 0.02f, 0.99f, 2.0f / 3 - 0.02f}}, {5, 15, {0.76f, 0.77f, 0.99f, 0.98f}},
    };
    for (const Case& c : cases)
    {
        float cell[4];
        Flare::GetCell(c.layout, c.cell, 0.01f, 0.02f, cell);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(c.expected[i], cell[i], 1e-5f) << "layout " << c.layout << " cell " << c.cell << " value " << i;
    }
}

TEST_F(SkyboxTest, SixPassMaterialsDrawAFacePerPassAndOthersTheWholeCubePerPass)
{
    Camera* camera = MakeCamera();
    Velto::Material* material = Create<Velto::Material>();
    m_Sky.passCount = 6;
    m_Device.ClearCallLog();
    RenderSkyboxMaterial(material, *camera);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5}), m_Sky.passes);
    EXPECT_EQ(6, m_Device.CountCalls("DrawChunk"));
    EXPECT_EQ(0, m_Device.CountCalls("ImmediateEnd"));

    m_Sky.passCount = 1;
    m_Sky.passes.clear();
    m_Device.ClearCallLog();
    RenderSkyboxMaterial(material, *camera);
    EXPECT_EQ(std::vector<int>{0}, m_Sky.passes);
    EXPECT_EQ(std::vector<std::string>{"ImmediateEnd 24"}, m_Device.GetCalls("ImmediateEnd"));
}

TEST_F(SkyboxTest, OnlyASkyboxClearingCameraDrawsTheSettingsSkybox)
{
    RenderMaterials* materials = GetRenderMaterials();
    if (materials == nullptr)
        GTEST_SKIP() << "no material lookup registered";
    Camera* camera = MakeCamera();
    Object* material = ProduceObject(kMaterialClassID);
    RenderSettings* settings = MakeRenderSettings();
    settings->SetSkyboxMaterialInstanceID(material->GetInstanceID());
    ASSERT_NE(nullptr, settings->GetSkyboxMaterial());
    camera->SetClearFlags(Camera::kSolidColor);
    camera->RenderSkybox();
    EXPECT_TRUE(m_Sky.passes.empty());
    camera->SetClearFlags(Camera::kSkybox);
    camera->RenderSkybox();
    EXPECT_EQ(std::vector<int>{0}, m_Sky.passes);
}

namespace
{
// A flare material and a record of the global textures and passes the flares set.
class FlareServices : public FakeLightingServices
{
public:
    Velto::Material* GetHiddenMaterial(const char*) override { return material; }
    const ChannelAssigns* SetMaterialPass(Velto::Material&, int pass) override
    {
        passes.push_back(pass);
        return &channels;
    }
    Velto::Material* material = nullptr;
    std::vector<int> passes;
    ChannelAssigns channels;
};
} // namespace

TEST_F(HaloTest, FlareQuadsAndTheirDrawForTheCurrentCamera)
{
    Flare flare;
    flare.texture = ProduceObject(kTexture2DClassID);
    flare.textureWidth = flare.textureHeight = 64;
    Flare::Element element;
    element.size = 10.0f;
    element.color = ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f);
    element.tintByLight = true;
    element.fadeWithBrightness = true;
    flare.elements.push_back(element);
    std::vector<Flare::Vertex> quads;
    flare.BuildQuads(Vector3f(0, 0, 10), 0.5f, ColorRGBAf(1, 1, 1, 1), quads);
    ASSERT_EQ(4u, quads.size());
    // Half size 10 × 10 × 0.01 = 1 around the centre, colour × light × brightness.
    EXPECT_FLOAT_EQ(-1.0f, quads[0].position.x);
    EXPECT_FLOAT_EQ(1.0f, quads[2].position.y);
    EXPECT_EQ(ColorRGBA32(ColorRGBAf(0.5f, 0.25f, 0.125f, 0.5f)), quads[0].color);
    EXPECT_FLOAT_EQ(0.5f / 64.0f, flare.halfTexel[0]);

    // A texture twice as wide as high insets its cells by half a texel of each side: the first corner takes
    // (u1, 1 - v0) of the large cell, the third (u0, 1 - v1).
    Flare wide = flare;
    wide.textureHeight = 32;
    wide.halfTexel[0] = wide.halfTexel[1] = -1.0f;
    quads.clear();
    wide.BuildQuads(Vector3f(0, 0, 10), 0.5f, ColorRGBAf(1, 1, 1, 1), quads);
    ASSERT_EQ(4u, quads.size());
    const float hx = 0.5f / 64.0f, hy = 0.5f / 32.0f;
    EXPECT_FLOAT_EQ(1.0f - hx, quads[0].uv[0]);
    EXPECT_FLOAT_EQ(1.0f - hy, quads[0].uv[1]);
    EXPECT_FLOAT_EQ(hx, quads[2].uv[0]);
    EXPECT_FLOAT_EQ(0.5f + hy, quads[2].uv[1]);
    // A texture whose size is not known yet insets nothing rather than dividing by its zero size.
    Flare unsized = flare;
    unsized.textureWidth = unsized.textureHeight = 0;
    unsized.halfTexel[0] = unsized.halfTexel[1] = -1.0f;
    quads.clear();
    unsized.BuildQuads(Vector3f(0, 0, 10), 0.5f, ColorRGBAf(1, 1, 1, 1), quads);
    ASSERT_EQ(4u, quads.size());
    EXPECT_EQ(0.0f, unsized.halfTexel[0]);
    EXPECT_EQ(0.0f, unsized.halfTexel[1]);
    EXPECT_FLOAT_EQ(1.0f, quads[0].uv[0]);
    EXPECT_FLOAT_EQ(0.0f, quads[2].uv[0]);

    FlareServices services;
    services.material = Create<Velto::Material>();
    SetLightingServices(&services);
    Camera* camera = MakeCamera();
    GetRenderManager().SetCurrentCamera(camera);
    FlareManager& flares = FlareManager::Get();
    const int handle = flares.AddFlare();
    flares.AddCamera(*camera);
    flares.UpdateFlare(handle, &flare, Vector3f(0, 0, 10), false, 1.0f, ColorRGBAf(1, 1, 1, 1), 3.0f, 1u, 6u);
    m_Device.ClearCallLog();
    flares.RenderFlares(1.0f);
    EXPECT_EQ(std::vector<int>{0}, services.passes);
    EXPECT_EQ(1, m_Device.CountCalls("DrawChunk"));
    // A deleted flare draws no more, though its visibility has not faded yet.
    flares.DeleteFlare(handle);
    ASSERT_GT((*flares.GetVisibilities(*camera))[size_t(handle)], 0.0f);
    m_Device.ClearCallLog();
    flares.RenderFlares(0.0f);
    EXPECT_EQ(0, m_Device.CountCalls("DrawChunk"));
    // Without the flare material, or without a current camera, nothing is drawn.
    flares.DeleteFlare(handle);
    ASSERT_EQ(handle, flares.AddFlare());
    flares.UpdateFlare(handle, &flare, Vector3f(0, 0, 10), false, 1.0f, ColorRGBAf(1, 1, 1, 1), 3.0f, 1u, 6u);
    (*flares.GetVisibilities(*camera))[size_t(handle)] = 1.0f;
    services.material = nullptr;
    m_Device.ClearCallLog();
    flares.RenderFlares(0.0f);
    EXPECT_EQ(0, m_Device.CountCalls("DrawChunk"));
    services.material = Create<Velto::Material>();
    GetRenderManager().SetCurrentCamera(nullptr);
    flares.RenderFlares(0.0f);
    EXPECT_EQ(0, m_Device.CountCalls("DrawChunk"));
    GetRenderManager().SetCurrentCamera(camera);
    flares.RenderFlares(0.0f);
    EXPECT_EQ(1, m_Device.CountCalls("DrawChunk"));
    // An entry without its flare asset is skipped, however visible.
    flares.UpdateFlare(handle, nullptr, Vector3f(0, 0, 10), false, 1.0f, ColorRGBAf(1, 1, 1, 1), 3.0f, 1u, 6u);
    m_Device.ClearCallLog();
    flares.RenderFlares(0.0f);
    EXPECT_EQ(0, m_Device.CountCalls("DrawChunk"));
    flares.DeleteFlare(handle);
    // A camera without a visibility list draws none.
    flares.RemoveCamera(*camera);
    m_Device.ClearCallLog();
    flares.RenderFlares(1.0f);
    EXPECT_EQ(0, m_Device.CountCalls("DrawChunk"));
    GetRenderManager().SetCurrentCamera(nullptr);
    SetLightingServices(&m_Services);
}

// Both ends of each clamp, and values inside left alone.
TEST_F(RenderSettingsTest, ConsistencyClampsFogDensityAndHaloStrengthToZeroOne)
{
    RenderSettings* settings = MakeRenderSettings();
    const struct Case
    {
        float given, kept;
    } cases[] = {{-0.5f, 0.0f}, {0.0f, 0.0f}, {0.25f, 0.25f}, {1.0f, 1.0f}, {3.0f, 1.0f}};
    for (const Case& c : cases)
    {
        settings->SetFogDensity(c.given);
        settings->SetHaloStrength(c.given);
        settings->SetFlareStrength(c.given);
        settings->CheckConsistency();
        EXPECT_EQ(c.kept, settings->GetFogDensity()) << c.given;
        EXPECT_EQ(c.kept, settings->GetHaloStrength()) << c.given;
        EXPECT_EQ(c.given, settings->GetFlareStrength()) << "flare strength is not clamped";
    }
}

// Reset brings back every default the constructor set, whatever was changed.
TEST_F(RenderSettingsTest, ResetRestoresTheFogAndFlareDefaults)
{
    RenderSettings* settings = MakeRenderSettings();
    settings->SetUseFog(true);
    settings->SetFogColor(ColorRGBAf(1, 0, 0, 0));
    settings->SetFogMode(1);
    settings->SetFogDensity(0.5f);
    settings->SetLinearFogStart(7.0f);
    settings->SetLinearFogEnd(8.0f);
    settings->SetFlareStrength(4.0f);
    settings->SetFlareFadeSpeed(9.0f);
    settings->Reset();
    EXPECT_FALSE(settings->GetUseFog());
    EXPECT_EQ(ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f), settings->GetFogColor());
    EXPECT_EQ(3, settings->GetFogMode());
    EXPECT_FLOAT_EQ(0.01f, settings->GetFogDensity());
    EXPECT_EQ(0.0f, settings->GetLinearFogStart());
    EXPECT_EQ(300.0f, settings->GetLinearFogEnd());
    EXPECT_EQ(1.0f, settings->GetFlareStrength());
    EXPECT_EQ(3.0f, settings->GetFlareFadeSpeed());
    EXPECT_EQ(ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f), settings->GetAmbientLight());
}

// With fog on, the device gets the stored start, end and density; the colour is linearised in linear space.
TEST_F(RenderSettingsTest, FogValuesAndTheLinearisedColourReachTheDevice)
{
    RenderSettings* settings = MakeRenderSettings();
    settings->SetUseFog(true);
    settings->SetFogMode(1);
    settings->SetLinearFogStart(12.0f);
    settings->SetFogDensity(0.125f);
    settings->SetFogColor(ColorRGBAf(0.5f, 0.04045f, 1.0f, 0.25f));
    m_Services.colorSpace = 1;
    settings->SetLinearFogEnd(80.0f);
    EXPECT_EQ(1, m_Services.fogMode);
    const Vector4f start = m_Device.GetBuiltinParamValues().GetVectorParam(kShaderVecFogStart);
    const Vector4f end = m_Device.GetBuiltinParamValues().GetVectorParam(kShaderVecFogEnd);
    const Vector4f density = m_Device.GetBuiltinParamValues().GetVectorParam(kShaderVecFogDensity);
    const Vector4f colour = m_Device.GetBuiltinParamValues().GetVectorParam(kShaderVecFogColor);
    EXPECT_EQ(Vector4f(12, 12, 12, 12), start);
    EXPECT_EQ(Vector4f(80, 80, 80, 80), end);
    EXPECT_EQ(Vector4f(0.125f, 0.125f, 0.125f, 0.125f), density);
    EXPECT_FLOAT_EQ(std::pow((0.5f + 0.055f) / 1.055f, 2.4f), colour.x);
    EXPECT_FLOAT_EQ(0.04045f / 12.92f, colour.y);
    EXPECT_FLOAT_EQ(1.0f, colour.z);
    EXPECT_FLOAT_EQ(0.25f, colour.w) << "alpha is not converted";
    m_Services.colorSpace = 0;
    settings->ApplyFog();
    EXPECT_FLOAT_EQ(0.5f, m_Device.GetBuiltinParamValues().GetVectorParam(kShaderVecFogColor).x);
}

// The fog factor grows as 1 - exp(-(density * distance)^2) and is 0 with fog off, whatever the distance.
TEST_F(RenderSettingsTest, FogFactorAcrossDistances)
{
    RenderSettings* settings = MakeRenderSettings();
    settings->SetFogDensity(0.1f);
    settings->SetUseFog(false);
    EXPECT_EQ(0.0f, settings->CalcFogFactor(50.0f));
    settings->SetUseFog(true);
    for (float distance : {0.0f, 2.5f, 5.0f, 20.0f, -5.0f})
    {
        const float x = 0.1f * distance;
        EXPECT_NEAR(1.0f - std::exp(-x * x), settings->CalcFogFactor(distance), 1e-6f) << distance;
    }
    EXPECT_LT(settings->CalcFogFactor(2.5f), settings->CalcFogFactor(5.0f));
}

// The halo falloff texture is the settings' own when it is a texture, else the built-in one.
TEST_F(RenderSettingsTest, HaloTextureIsTheOwnTextureElseTheBuiltIn)
{
    Object* builtin = ProduceObject(kTexture2DClassID);
    Object* own = ProduceObject(kTexture2DClassID);
    Object* notATexture = ProduceObject(kMaterialClassID);
    m_Services.halo = builtin;
    RenderSettings* settings = MakeRenderSettings();
    const struct Case
    {
        int instanceID;
        Object* expected;
    } cases[] = {{0, builtin}, {own->GetInstanceID(), own}, {notATexture->GetInstanceID(), builtin}, {987654, builtin}};
    for (const Case& c : cases)
    {
        settings->SetHaloTextureInstanceID(c.instanceID);
        m_Services.globalTextures.clear();
        settings->AwakeFromLoad(kDefaultAwakeFromLoad);
        EXPECT_EQ(c.expected->GetInstanceID(), m_Services.globalTextures["_HaloFalloff"]) << c.instanceID;
    }
}

// A spot cookie that is not a texture is passed over for the built-in one, which is looked up once and kept.
TEST_F(RenderSettingsTest, SpotCookieThatIsNotATextureFallsBackToTheCachedBuiltIn)
{
    Object* soft = ProduceObject(kTexture2DClassID);
    m_Services.softCookie = soft;
    RenderSettings* settings = MakeRenderSettings();
    settings->SetSpotCookieInstanceID(ProduceObject(kMaterialClassID)->GetInstanceID());
    EXPECT_EQ(soft, settings->GetDefaultSpotCookie());
    // Once found, the built-in cookie is remembered even when the services would answer another.
    m_Services.softCookie = ProduceObject(kTexture2DClassID);
    EXPECT_EQ(soft, settings->GetDefaultSpotCookie());
    RenderSettings::CleanupClass();
    RenderSettings::InitializeClass();
    EXPECT_EQ(m_Services.softCookie, settings->GetDefaultSpotCookie()) << "clean-up forgets the cached cookie";
    m_Services.softCookie = nullptr;
    RenderSettings::CleanupClass();
    RenderSettings::InitializeClass();
    EXPECT_EQ(nullptr, settings->GetDefaultSpotCookie());
}

// Waking from the disk leaves the lights' halos for their own awakening; any other wake updates them with the
// current halo strength. Every wake turns the device's fixed-function lights off.
TEST_F(RenderSettingsTest, AwakeUpdatesTheLightsHalosUnlessLoadedFromDisk)
{
    RenderSettings* settings = MakeRenderSettings();
    settings->SetHaloStrength(0.5f);
    HaloManager* halos = Create<HaloManager>();
    SetManagerPtrInContext(kHaloManager, halos);
    Light* light = MakeLight(kLightPoint);
    light->SetRange(4.0f);
    light->SetDrawHalo(true);
    ASSERT_EQ(1u, halos->GetHalos().size());
    EXPECT_FLOAT_EQ(2.0f, halos->GetHalos()[0].size);

    settings->SetHaloStrength(0.25f);
    m_Device.ClearCallLog();
    settings->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_FLOAT_EQ(2.0f, halos->GetHalos()[0].size);
    EXPECT_EQ(std::vector<std::string>{"DisableLights 0"}, m_Device.GetCalls("DisableLights"));
    settings->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_FLOAT_EQ(1.0f, halos->GetHalos()[0].size);
}

// The sky is drawn around the eye, scaled far beyond the far plane, with a projection that puts every
// fragment just before the far plane (perspective from the camera's own skybox matrix, none when
// orthographic); the camera's matrices come back afterwards.
TEST_F(SkyboxTest, TheSkyIsCentredOnTheEyeAndPushedToTheFarPlane)
{
    Camera* camera = MakeCamera();
    camera->GetGameObject().GetTransform().SetPosition(Vector3f(1, 2, 3));
    camera->SetNear(0.5f);
    camera->SetFar(40.0f);
    Velto::Material* material = Create<Velto::Material>();
    Matrix4x4f before;
    before.SetTranslate(Vector3f(9, 9, 9));
    for (bool orthographic : {false, true})
    {
        SCOPED_TRACE(orthographic);
        camera->SetOrthographic(orthographic);
        m_Device.SetWorldMatrix(before.GetPtr());
        m_Device.SetProjectionMatrix(before);
        RenderSkyboxMaterial(material, *camera);
        const Matrix4x4f& world = m_Sky.world;
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_FLOAT_EQ(400.0f, world.Get(axis, axis)) << axis;
        EXPECT_EQ(Vector3f(1, 2, 3), world.GetPosition());
        Matrix4x4f expected;
        if (orthographic)
            expected.SetIdentity();
        else
            camera->GetSkyboxProjectionMatrix(0.005f, expected);
        const Matrix4x4f& projection = m_Sky.projection;
        EXPECT_FLOAT_EQ(expected.Get(0, 0), projection.Get(0, 0));
        EXPECT_FLOAT_EQ(expected.Get(1, 1), projection.Get(1, 1));
        EXPECT_FLOAT_EQ(-0.99999899f, projection.Get(2, 2));
        EXPECT_FLOAT_EQ(-1.0f, projection.Get(3, 2));
        EXPECT_FLOAT_EQ(-1.99999905f * 0.005f, projection.Get(2, 3));
        EXPECT_FLOAT_EQ(expected.Get(3, 3), projection.Get(3, 3));
        EXPECT_TRUE(CompareApproximately(before, Matrix4x4f(m_Device.GetWorldMatrix())));
        EXPECT_TRUE(CompareApproximately(before, Matrix4x4f(m_Device.GetProjectionMatrix())));
    }
}

// The cube's vertices as drawn: each face's four corners with their texture corners; a six-pass material
// gets one face per pass, a pass that cannot run draws nothing.
TEST_F(SkyboxTest, TheCubesFacesAndTheirTextureCorners)
{
    Camera* camera = MakeCamera();
    Velto::Material* material = Create<Velto::Material>();
    m_Sky.passCount = 2;
    m_Sky.refused = {0};
    m_Device.ClearCallLog();
    RenderSkyboxMaterial(material, *camera);
    EXPECT_EQ((std::vector<int>{0, 1}), m_Sky.passes);
    EXPECT_EQ(1, m_Device.CountCalls("ImmediateBegin")) << "the refused pass begins no draw";
    const std::vector<std::string> vertices = m_Device.GetCalls("ImmediateVertex");
    const std::vector<std::string> corners = m_Device.GetCalls("ImmediateTexCoordAll");
    ASSERT_EQ(24u, vertices.size());
    ASSERT_EQ(24u, corners.size());
    EXPECT_EQ("ImmediateVertex -1 1 1", vertices[0]);
    EXPECT_EQ("ImmediateVertex -1 -1 -1", vertices[6]);
    EXPECT_EQ("ImmediateVertex 1 -1 -1", vertices[7]);
    EXPECT_EQ("ImmediateVertex -1 -1 -1", vertices[23]);
    EXPECT_EQ(corners[0].substr(std::string("ImmediateTexCoordAll").size()),
              vertices[0].substr(std::string("ImmediateVertex").size()));

    // Six passes: face by face through the dynamic buffer, position then texture corner per vertex.
    m_Sky.passCount = 6;
    m_Sky.refused.clear();
    m_Sky.passes.clear();
    RenderSkyboxMaterial(material, *camera);
    const NullDynamicVBO& vbo = m_Device.GetNullDynamicVBO();
    ASSERT_EQ(4u, vbo.GetChunkVertexCount());
    ASSERT_GE(vbo.GetVertices().size(), 20 * sizeof(float));
    float last[20];
    std::memcpy(last, vbo.GetVertices().data(), sizeof(last));
    const float bottom[20] = {-1, -1, 1, 0, 1, 1, -1, 1, 1, 1, 1, -1, -1, 1, 0, -1, -1, -1, 0, 0};
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(bottom[i], last[i]) << i;
    // Nothing at all for no material.
    m_Sky.passes.clear();
    RenderSkyboxMaterial(nullptr, *camera);
    EXPECT_TRUE(m_Sky.passes.empty());
}

// Each element's quad: centred on the line from the flare to the screen centre at its offset, square or
// turned toward the centre (1.4 × its half size along the line), sized by depth and optionally brightness,
// coloured by its colour, the light's, the brightness and the fog as its flags ask.
TEST_F(HaloTest, FlareElementQuadsFollowTheirFlags)
{
    RenderSettings* settings = MakeRenderSettings();
    settings->SetUseFog(true);
    settings->SetFogDensity(0.05f);
    const Vector3f p(3, 4, 10); // 5 from the centre: direction (0.6, 0.8)
    const ColorRGBAf light(0.5f, 1.0f, 1.0f, 1.0f);
    const float fogged = 0.5f * (1.0f - settings->CalcFogFactor(10.0f));
    struct Case
    {
        const char* name;
        bool rotate, scale, tint, fade, fog;
        float lineOffset;
        float corners[4][2];
        ColorRGBAf color;
    } const cases[] = {
        {"square", false, false, false, false, false, 0.0f,
         {{2, 3}, {4, 3}, {4, 5}, {2, 5}}, ColorRGBAf(0.4f, 0.2f, 0.1f, 0.5f)},
        {"on the line, brightness-sized", false, true, false, false, false, 0.5f,
         {{1, 1.5f}, {2, 1.5f}, {2, 2.5f}, {1, 2.5f}}, ColorRGBAf(0.4f, 0.2f, 0.1f, 0.5f)},
        {"turned to the centre", true, false, true, false, false, 0.0f,
         {{3 - 0.84f, 4 - 1.12f}, {3 + 1.12f, 4 - 0.84f}, {3 + 0.84f, 4 + 1.12f}, {3 - 1.12f, 4 + 0.84f}},
         ColorRGBAf(0.4f, 0.4f, 0.2f, 1.0f)},
        {"tinted and faded", false, false, true, true, false, 0.0f,
         {{2, 3}, {4, 3}, {4, 5}, {2, 5}}, ColorRGBAf(0.2f, 0.2f, 0.1f, 0.5f)},
        {"in fog", false, false, false, false, true, 0.0f, {{2, 3}, {4, 3}, {4, 5}, {2, 5}},
         ColorRGBAf(0.8f, 0.4f, 0.2f, 1.0f) * fogged},
    };
    for (const Case& c : cases)
    {
        Flare flare;
        flare.useFog = c.fog;
        Flare::Element element;
        element.size = 10.0f;
        element.color = ColorRGBAf(0.8f, 0.4f, 0.2f, 1.0f);
        element.rotateToCentre = c.rotate;
        element.scaleWithBrightness = c.scale;
        element.tintByLight = c.tint;
        element.fadeWithBrightness = c.fade;
        element.lineOffset = c.lineOffset;
        flare.elements.push_back(element);
        std::vector<Flare::Vertex> quads;
        flare.BuildQuads(p, 0.5f, light, quads);
        ASSERT_EQ(4u, quads.size()) << c.name;
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_NEAR(c.corners[i][0], quads[size_t(i)].position.x, 1e-5f) << c.name << " corner " << i;
            EXPECT_NEAR(c.corners[i][1], quads[size_t(i)].position.y, 1e-5f) << c.name << " corner " << i;
            EXPECT_EQ(10.0f, quads[size_t(i)].position.z) << c.name;
            EXPECT_EQ(ColorRGBA32(c.color), quads[size_t(i)].color) << c.name;
        }
    }
    // A flare at the screen centre turns its quads along x.
    Flare centred;
    Flare::Element element;
    element.size = 10.0f;
    element.rotateToCentre = true;
    centred.elements = {element, element};
    std::vector<Flare::Vertex> quads;
    centred.BuildQuads(Vector3f(0, 0, 10), 1.0f, light, quads);
    ASSERT_EQ(8u, quads.size());
    EXPECT_NEAR(-1.4f, quads[0].position.x, 1e-5f);
    EXPECT_NEAR(0.0f, quads[0].position.y, 1e-5f);
    EXPECT_NEAR(1.4f, quads[7].position.y, 1e-5f);
}

namespace
{
// Answers every ray cast with `blocked` and records the last one asked.
class RecordingRaycast : public IRaycast
{
public:
    int BatchIntersect(const std::vector<BatchedRaycast>&, BatchedRaycastResult*, unsigned int, bool) const override
    {
        return 0;
    }
    bool Raycast(const Ray& ray, float distance, int layerMask, HitInfo&) const override
    {
        ++casts;
        origin = ray.m_Origin;
        direction = ray.m_Direction;
        lastDistance = distance;
        mask = layerMask;
        return blocked;
    }
    bool blocked = false;
    mutable int casts = 0, mask = 0;
    mutable Vector3f origin, direction;
    mutable float lastDistance = 0.0f;
};
} // namespace

// A point flare inside the view fades in unless a ray from the eye to it, against every layer but the ignored
// ones, is blocked; outside the view or beyond the far plane it fades out without a cast; an entry not in use,
// or on ignored layers only, is left as it is.
TEST_F(HaloTest, FlareVisibilityFollowsTheViewAndTheRayCast)
{
    RecordingRaycast raycast;
    IRaycast* previous = GetRaycastInterface();
    SetRaycastInterface(&raycast);
    Camera* camera = MakeCamera();
    camera->SetFar(100.0f);
    FlareManager& flares = FlareManager::Get();
    const int handle = flares.AddFlare();
    flares.AddCamera(*camera);
    Flare flare;
    struct Case
    {
        const char* name;
        Vector3f position;
        bool blocked, inUse;
        uint32_t layers;
        float after;
        int casts;
    } const cases[] = {
        {"ahead", Vector3f(0, 0, 10), false, true, 1u, 0.75f, 1},
        {"ahead, blocked", Vector3f(0, 0, 10), true, true, 1u, 0.375f, 1},
        {"right of the view", Vector3f(100, 0, 10), false, true, 1u, 0.375f, 0},
        {"above the view", Vector3f(0, 100, 10), false, true, 1u, 0.375f, 0},
        {"below the view", Vector3f(0, -100, 10), false, true, 1u, 0.375f, 0},
        {"left of the view", Vector3f(-100, 0, 10), false, true, 1u, 0.375f, 0},
        {"beyond the far plane", Vector3f(0, 0, 150), false, true, 1u, 0.375f, 0},
        {"on the far plane", Vector3f(0, 0, 100), false, true, 1u, 0.375f, 0},
        {"on an ignored layer", Vector3f(0, 0, 10), false, true, 2u, 0.5f, 0},
        {"deleted", Vector3f(0, 0, 10), false, false, 1u, 0.5f, 0},
    };
    for (const Case& c : cases)
    {
        if (!c.inUse)
            flares.DeleteFlare(handle);
        flares.UpdateFlare(handle, &flare, c.position, false, 1.0f, ColorRGBAf(1, 1, 1, 1), 1.0f, c.layers, 6u);
        (*flares.GetVisibilities(*camera))[size_t(handle)] = 0.5f;
        raycast.blocked = c.blocked;
        raycast.casts = 0;
        flares.Update(*camera, 0.25f);
        EXPECT_FLOAT_EQ(c.after, (*flares.GetVisibilities(*camera))[size_t(handle)]) << c.name;
        EXPECT_EQ(c.casts, raycast.casts) << c.name;
        if (c.casts == 1)
        {
            EXPECT_EQ(Vector3f(0, 0, 0), raycast.origin) << c.name;
            EXPECT_TRUE(CompareApproximately(Vector3f(0, 0, 1), raycast.direction)) << c.name;
            EXPECT_FLOAT_EQ(10.0f, raycast.lastDistance) << c.name;
            EXPECT_EQ(int(~6u), raycast.mask) << c.name;
        }
    }
    // The view's edges are outside it: an orthographic view of half-height 5 puts y = ±5 exactly on them.
    ASSERT_EQ(handle, flares.AddFlare());
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(5.0f);
    for (const Vector3f& edge : {Vector3f(0, 5, 10), Vector3f(0, -5, 10), Vector3f(5, 0, 10), Vector3f(-5, 0, 10)})
    {
        flares.UpdateFlare(handle, &flare, edge, false, 1.0f, ColorRGBAf(1, 1, 1, 1), 1.0f, 1u, 6u);
        (*flares.GetVisibilities(*camera))[size_t(handle)] = 0.5f;
        flares.Update(*camera, 0.25f);
        EXPECT_FLOAT_EQ(0.375f, (*flares.GetVisibilities(*camera))[size_t(handle)]) << edge.x << ", " << edge.y;
    }
    // A camera that never asked keeps no list; an update for it changes nothing.
    Camera* other = MakeCamera("other");
    flares.Update(*other, 1.0f);
    EXPECT_EQ(nullptr, flares.GetVisibilities(*other));
    SetRaycastInterface(previous);
}

namespace
{
// The halo material, and the view matrix the halos are drawn under.
class HaloServices : public FakeLightingServices
{
public:
    Velto::Material* GetHiddenMaterial(const char* name) override
    {
        asked = name;
        return material;
    }
    const ChannelAssigns* SetMaterialPass(Velto::Material&, int pass) override
    {
        passes.push_back(pass);
        view = Matrix4x4f(GetGfxDevice().GetViewMatrix());
        return &channels;
    }
    Velto::Material* material = nullptr;
    std::string asked;
    std::vector<int> passes;
    ChannelAssigns channels;
    Matrix4x4f view;
};
} // namespace

// Once awake, the halo manager draws at queue 3000 for the current camera: all its visible halos in one strip,
// under an identity view, with the camera's view given back; it leaves the queue when it goes. Nothing is
// drawn while a replacement shader renders, without the halo material, or with no halo the camera sees.
TEST_F(HaloTest, HalosDrawInOneStripAtTheirQueueForTheCurrentCamera)
{
    HaloServices services;
    services.material = Create<Velto::Material>();
    SetLightingServices(&services);
    HaloManager* halos = Create<HaloManager>();
    halos->AwakeFromLoad(kDefaultAwakeFromLoad);
    halos->AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_EQ(1u, GetRenderManager().GetRenderables().count(3000));
    EXPECT_EQ(halos, GetRenderManager().GetRenderables().find(3000)->second);

    Camera* camera = MakeCamera();
    GetRenderManager().SetCurrentCamera(camera);
    for (int i = 0; i < 2; ++i)
        halos->UpdateHalo(halos->AddHalo(), Vector3f(float(i), 0, 10), ColorRGBA32(255, 255, 255, 255), 1.0f, 1u);
    halos->UpdateHalo(halos->AddHalo(), Vector3f(0, 0, 10), ColorRGBA32(255, 255, 255, 255), 1.0f, 2u);
    camera->SetCullingMask(1u);
    Matrix4x4f before;
    before.SetTranslate(Vector3f(4, 5, 6));
    m_Device.SetViewMatrix(before.GetPtr());
    m_Device.ClearCallLog();
    CullResults results;
    halos->RenderRenderable(results);
    EXPECT_EQ("Hidden/Internal-Halo", services.asked);
    EXPECT_EQ(std::vector<int>{0}, services.passes);
    EXPECT_EQ(1, m_Device.CountCalls("DrawChunk"));
    EXPECT_EQ(42u, m_Device.GetNullDynamicVBO().GetChunkVertexCount()) << "two halos of 21, the third culled";
    EXPECT_EQ(0u, m_Device.GetNullDynamicVBO().GetChunkIndexCount()) << "a plain strip, no indices";
    EXPECT_TRUE(CompareApproximately(Matrix4x4f::identity, services.view));
    EXPECT_TRUE(CompareApproximately(before, Matrix4x4f(m_Device.GetViewMatrix())));

    camera->SetCullingMask(4u);
    m_Device.ClearCallLog();
    halos->RenderRenderable(results);
    EXPECT_EQ(0, m_Device.CountCalls("DrawChunk"));
    camera->SetCullingMask(1u);
    Shader* replacement = reinterpret_cast<Shader*>(&before);
    results.shaderReplaceData.replacementShader = replacement;
    halos->RenderRenderable(results);
    results.shaderReplaceData.replacementShader = nullptr;
    services.material = nullptr;
    halos->RenderRenderable(results);
    EXPECT_EQ(0, m_Device.CountCalls("DrawChunk"));

    DestroySingleObject(halos);
    EXPECT_EQ(0u, GetRenderManager().GetRenderables().count(3000));
    GetRenderManager().SetCurrentCamera(nullptr);
    SetLightingServices(&m_Services);
}

// The strip's order around one halo: a centre raised toward the eye before each ring corner and at both
// ends; a halo nearing the camera fades every channel alike.
TEST_F(HaloTest, TheStripJoinsRingCornersThroughTheCentreAndFadesEveryChannel)
{
    std::vector<HaloManager::Halo> one = {{Vector3f(2, 3, -1.5f), ColorRGBA32(255, 100, 50, 250), 1.0f, 1, 1u}};
    std::vector<HaloManager::HaloVertex> vertices;
    HaloManager::BuildHaloVertices(one, 1u, Matrix4x4f::identity, vertices);
    ASSERT_EQ(21u, vertices.size());
    for (size_t i : {size_t(0), size_t(1), size_t(3), size_t(15), size_t(17), size_t(19), size_t(20)})
    {
        EXPECT_EQ(Vector3f(2, 3, -1.5f + 0.333f), vertices[i].position) << i;
        EXPECT_EQ(0.5f, vertices[i].uv[0]) << i;
        EXPECT_EQ(0.5f, vertices[i].uv[1]) << i;
    }
    // Half way from twice its size to its size: k = 129 of 256, rounded to the nearest step.
    const ColorRGBA32 faded(uint8_t(255 * 129 / 256), uint8_t(100 * 129 / 256), uint8_t(50 * 129 / 256),
                            uint8_t(250 * 129 / 256));
    for (const HaloManager::HaloVertex& v : vertices)
        EXPECT_EQ(faded, v.color);
    // Exactly at twice its size away it is not faded; at its size it still draws, nearer it does not.
    const struct Case
    {
        float depth;
        size_t count;
        uint8_t red;
    } cases[] = {{-2.0f, 21u, 255}, {-1.0f, 21u, 0}, {-0.999f, 0u, 0}};
    for (const Case& c : cases)
    {
        one[0].position.z = c.depth;
        vertices.clear();
        HaloManager::BuildHaloVertices(one, 1u, Matrix4x4f::identity, vertices);
        ASSERT_EQ(c.count, vertices.size()) << c.depth;
        if (c.count > 0)
        {
            EXPECT_EQ(c.red, vertices[0].color.r) << c.depth;
        }
    }
}
