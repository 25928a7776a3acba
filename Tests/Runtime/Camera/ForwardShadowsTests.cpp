// Forward shadows on the recording device: which shadow maps the forward loop renders (the main light's
// only when a receiver has it, one additive map per shadowing light covering its receivers, none for a
// light whose nearest point lies beyond the shadow distance), the screen-space collection with the
// capability faked on (123 and 124 receivers drawn alike, the larger count from the temporary
// allocator), the unblurred fallback and a shadowed light's half-texel offsets.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "External/tintforge/Library/FastPropertyName.h"
#include "External/tintforge/Library/TintforgeRuntime.h"
#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraServices.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderLoops/ForwardShadows.h"
#include "Runtime/Camera/LightingServices.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderMaterials.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Camera/ShadowKeywords.h"
#include "Runtime/Camera/ShadowMaps.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/CameraRenderTargetsGraphics.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/Settings/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Tests/Runtime/Camera/CameraFixture.h"
#include "Tests/Runtime/Camera/PictureScene.h"
#include "Tests/Runtime/Camera/ShadowSetUp.h"

namespace
{
const char* const kShadowedShader =
    "Shader \"Test/Shadowed\" { SubShader {\n"
    " Pass { Tags { \"LightMode\" = \"ForwardBase\" } Color (1,1,1,1) }\n"
    " Pass { Tags { \"LightMode\" = \"ForwardAdd\" \"SHADOWSUPPORT\" = \"true\" } Blend One One Color (1,1,1,1) }\n"
    " Pass { Tags { \"LightMode\" = \"ShadowCaster\" } Color (1,1,1,1) }\n"
    " Pass { Tags { \"LightMode\" = \"ShadowCollector\" } Color (1,1,1,1) }\n"
    "} }";

class ForwardShadowsTest : public CameraFixture
{
protected:
    void SetUp() override
    {
        m_SavedCaps = gGraphicsCaps;
        CameraFixture::SetUp();
        Tintforge::InitShaderRuntime();
        FakeShadowCapableGraphics(false);
        m_Quality = Create<QualitySettings>();
        QualitySetting& level = SelectShadowingLevel(*m_Quality);
        level.shadowDistance = 5.0f;
        level.pixelLightCount = 4;
        SetManagerPtrInContext(kQualitySettings, m_Quality);
        m_PreviousTargets = GetCameraRenderTargets();
        InstallCameraRenderTargets();
        if (GetRenderBufferManagerPtr() == nullptr)
        {
            RenderBufferManager::InitRenderBufferManager();
            m_OwnsPool = true;
        }
        m_Shader = Create<Shader>();
        m_Shader->SetShaderScript(kShadowedShader);
        m_Quad = Create<Mesh>();
        FillQuadMesh(*m_Quad, false);
        Velto::GameObject* go = CreateGameObject("Camera", "Transform", "Camera", nullptr);
        go->GetTransform().SetPosition(Vector3f(0, 0, -3));
        m_Camera = static_cast<Camera*>(go->QueryComponentImplementation(kCameraClassID));
    }

    void TearDown() override
    {
        SetManagerPtrInContext(kQualitySettings, nullptr);
        if (m_OwnsPool)
            RenderBufferManager::CleanupRenderBufferManager();
        else if (RenderBufferManager* pool = GetRenderBufferManagerPtr())
            pool->Cleanup();
        SetCameraRenderTargets(m_PreviousTargets);
        SetNoShadowsKeywords();
        CameraFixture::TearDown();
        gGraphicsCaps = m_SavedCaps;
    }

    MeshRenderer* MakeQuad(const Vector3f& position, float scale)
    {
        MeshRenderer* renderer = MakeMeshObject("Quad", m_Quad, position, scale);
        renderer->SetMaterial(Velto::Material::CreateMaterial(m_Shader, 0), 0);
        return renderer;
    }

    Light* MakeLight(int type, const Vector3f& position, float range = 5.0f)
    {
        Velto::GameObject* go = CreateGameObject("Light", "Transform", "Light", nullptr);
        go->GetTransform().SetPosition(position);
        Quaternionf rotation;
        LookRotationToQuaternion(Normalize(Vector3f(0.3f, -0.2f, 1.0f)), Vector3f(0, 1, 0), &rotation);
        go->GetTransform().SetRotation(rotation);
        Light* light = static_cast<Light*>(go->QueryComponentImplementation(kLightClassID));
        light->SetType(type);
        light->SetRange(range);
        light->SetRenderMode(kLightRenderModeImportant);
        light->GetShadowsWritable().m_Type = 1;
        return light;
    }

    void RenderFrame()
    {
        GetLastForwardShadowBookkeeping() = ForwardShadowBookkeeping();
        RenderManager::UpdateAllRenderers();
        GetRenderManager().RenderCameras();
    }

    static Vector4f BuiltinVector(const char* name)
    {
        const Tintforge::FastPropertyName property(name);
        return GetGfxDevice().GetBuiltinParamValues().GetVectorParam(property.BuiltinIndex());
    }

    // A shader vector that is not built in, as the global properties hold it (zero when never set).
    static Vector4f GlobalVector(const char* name)
    {
        const Vector4f* value = Tintforge::GetGlobalProperties().GetVector(Tintforge::FastPropertyName(name));
        return value != nullptr ? *value : Vector4f(0, 0, 0, 0);
    }

    GraphicsCaps m_SavedCaps;
    QualitySettings* m_Quality = nullptr;
    CameraRenderTargets* m_PreviousTargets = nullptr;
    bool m_OwnsPool = false;
    Shader* m_Shader = nullptr;
    Mesh* m_Quad = nullptr;
    Camera* m_Camera = nullptr;
};
} // namespace

TEST_F(ForwardShadowsTest, TheMainMapNeedsAReceiverOfTheMainLight)
{
    MakeLight(kLightDirectional, Vector3f(0, 0, 0));
    MeshRenderer* quad = MakeQuad(Vector3f(0, 0, 0), 1.0f);
    quad->SetReceiveShadows(false);
    RenderFrame();
    EXPECT_EQ(nullptr, GetLastForwardShadowBookkeeping().mainLight);
    EXPECT_EQ(1, GetLastForwardShadowBookkeeping().objectsInShadowRange);

    quad->SetReceiveShadows(true);
    RenderFrame();
    EXPECT_NE(nullptr, GetLastForwardShadowBookkeeping().mainLight);
    EXPECT_TRUE(GetLastForwardShadowBookkeeping().mainTexture);
    EXPECT_GT(GetLastShadowMapDrawStats().casterCount, 0);
}

TEST_F(ForwardShadowsTest, APointLightShadowingTwoObjectsGetsOneMapOverBothPlusAHundredth)
{
    MakeLight(kLightPoint, Vector3f(0, 0, -1), 5.0f);
    MeshRenderer* left = MakeQuad(Vector3f(-0.5f, 0, 0), 0.5f);
    MeshRenderer* right = MakeQuad(Vector3f(0.75f, 0.25f, 0), 0.5f);
    RenderFrame();
    const ForwardShadowBookkeeping& record = GetLastForwardShadowBookkeeping();
    ASSERT_EQ(1u, record.additive.size());
    MinMaxAABB both(left->GetTransformInfo().worldAABB);
    both.Encapsulate(MinMaxAABB(right->GetTransformInfo().worldAABB));
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_FLOAT_EQ(both.m_Min[axis] - 0.01f, record.additive[0].bounds.m_Min[axis]) << axis;
        EXPECT_FLOAT_EQ(both.m_Max[axis] + 0.01f, record.additive[0].bounds.m_Max[axis]) << axis;
    }
    EXPECT_TRUE(record.additive[0].texture);
}

// A point light's map draws only the casters within its range, and only those that cast: a quad beyond the
// range and one inside it that casts no shadow are both left out.
TEST_F(ForwardShadowsTest, APointLightsMapDrawsOnlyTheCastersWithinItsRange)
{
    MakeLight(kLightPoint, Vector3f(0, 0, -1), 2.0f);
    MakeQuad(Vector3f(0, 0, 0), 0.5f);
    MakeQuad(Vector3f(1.5f, 0, 1.5f), 0.5f);
    MakeQuad(Vector3f(0.5f, 0.5f, 0), 0.3f)->SetCastShadows(false);
    RenderFrame();
    ASSERT_EQ(1u, GetLastForwardShadowBookkeeping().additive.size());
    EXPECT_EQ(1, GetLastShadowMapDrawStats().casterCount);
}

TEST_F(ForwardShadowsTest, AnAdditiveLightWhoseNearestPointLiesBeyondTheShadowDistanceGetsNoMap)
{
    // A long receiver reaching from inside the shadow range to the far light.
    MakeQuad(Vector3f(0, 0, 0), 1.0f);
    MeshRenderer* wall = MakeQuad(Vector3f(0, 0, 10), 1.0f);
    wall->GetGameObject().GetTransform().SetRotation(Quaternionf(0.70710678f, 0, 0, 0.70710678f));
    wall->GetGameObject().GetTransform().SetLocalScale(Vector3f(1, 30, 1));
    // Camera depth 23, range 4: nearest point at 19, beyond the shadow distance of 5.
    Light* lamp = MakeLight(kLightPoint, Vector3f(0, 0, 20), 4.0f);
    RenderFrame();
    EXPECT_GE(GetLastForwardShadowBookkeeping().objectsInShadowRange, 2);
    EXPECT_EQ(0u, GetLastForwardShadowBookkeeping().additive.size());
    // Nearer (depth 6, nearest point 2) the same light gets its map; so it does with its nearest point
    // right at the shadow distance (depth 9).
    for (const float z : {3.0f, 6.0f})
    {
        lamp->GetGameObject().GetTransform().SetPosition(Vector3f(0, 0, z));
        RenderFrame();
        EXPECT_EQ(1u, GetLastForwardShadowBookkeeping().additive.size()) << z;
    }
}

TEST_F(ForwardShadowsTest, CollectionDrawsAHundredAndTwentyFourReceiversLikeAHundredAndTwentyThree)
{
    gGraphicsCaps.forwardShadowFlag = true;
    MakeLight(kLightDirectional, Vector3f(0, 0, 0));
    std::vector<MeshRenderer*> quads;
    for (int i = 0; i < 124; ++i)
        quads.push_back(MakeQuad(Vector3f(float(i % 12) * 0.2f - 1.2f, float(i / 12) * 0.2f - 1.0f, 0), 0.1f));
    quads.back()->GetGameObject().Deactivate(Velto::kNormalDeactivate);
    RenderFrame();
    const ShadowCollectionStats stack = GetLastShadowCollectionStats();
    EXPECT_EQ(123, stack.records);
    EXPECT_FALSE(stack.heapRecords);
    EXPECT_EQ(123, stack.draws);

    quads.back()->GetGameObject().Activate();
    RenderFrame();
    const ShadowCollectionStats& heap = GetLastShadowCollectionStats();
    EXPECT_EQ(124, heap.records);
    EXPECT_TRUE(heap.heapRecords);
    EXPECT_EQ(124, heap.draws);
    EXPECT_TRUE(GetLastForwardShadowBookkeeping().mainTexture);
}

namespace
{
// Hands out the two blur materials with the pass counts set here; every pass can run.
class BlurMaterialServices : public LightingServices
{
public:
    Velto::Material* GetHiddenMaterial(const char* name) override
    {
        return std::string(name) == "Hidden/Shadow-ScreenBlurRotated" ? rotated : plain;
    }
    int GetActivePassCount(Velto::Material& material) override { return &material == rotated ? rotatedPasses : plainPasses; }
    const ChannelAssigns* SetMaterialPass(Velto::Material&, int) override { return &channels; }

    Velto::Material* rotated = nullptr;
    Velto::Material* plain = nullptr;
    int rotatedPasses = 0, plainPasses = 0;
    ChannelAssigns channels;
};
} // namespace

// A blur shader without passes is no blur shader: the rotated one is passed over for the plain one (at the
// full softness), and with neither the shadows stay as collected.
TEST_F(ForwardShadowsTest, TheBlurTakesTheFirstBlurShaderThatHasPasses)
{
    BlurMaterialServices services;
    services.rotated = Velto::Material::CreateMaterial(m_Shader, 0);
    services.plain = Velto::Material::CreateMaterial(m_Shader, 0);
    LightingServices* previous = &GetLightingServices();
    SetLightingServices(&services);
    const Rectf window = GetRenderManager().GetWindowRect();
    const float factor = CalculateShadowBlurScreenFactor(window.width, window.height);
    const struct Case
    {
        int rotatedPasses, plainPasses;
        bool drawn, rotated;
        float spread;
    } cases[] = {{1, 1, true, true, 0.8f * 4.0f * factor}, {0, 1, true, false, 4.0f * factor}, {0, 0, false, false, 0.0f}};
    for (const Case& c : cases)
    {
        services.rotatedPasses = c.rotatedPasses;
        services.plainPasses = c.plainPasses;
        RenderTexture* texture = Create<RenderTexture>();
        texture->SetWidth(64);
        texture->SetHeight(64);
        RenderTexture* blurred = BlurScreenShadowMap(texture, 100.0f, 4.0f, 1.0f);
        const ShadowBlurInfo& info = GetLastShadowBlurInfo();
        EXPECT_EQ(c.drawn, blurred != texture) << c.rotatedPasses << c.plainPasses;
        EXPECT_EQ(c.drawn, info.drawn) << c.rotatedPasses << c.plainPasses;
        EXPECT_EQ(c.rotated, info.rotated) << c.rotatedPasses << c.plainPasses;
        EXPECT_FLOAT_EQ(c.spread, info.spread) << c.rotatedPasses << c.plainPasses;
        if (blurred != texture)
            GetCameraRenderTargets()->ReleaseTempBuffer(blurred);
    }
    SetLightingServices(previous);
}

TEST_F(ForwardShadowsTest, NoBlurShaderLeavesTheShadowsUnblurredAndOffsetsAreHalfATexel)
{
    RenderTexture* texture = Create<RenderTexture>();
    texture->SetWidth(256);
    texture->SetHeight(128);
    EXPECT_EQ(texture, BlurScreenShadowMap(texture, 100.0f, 4.0f, 1.0f));
    EXPECT_FALSE(GetLastShadowBlurInfo().drawn);

    Light* light = MakeLight(kLightSpot, Vector3f(0, 0, 0));
    SetLightShadowProps(*m_Camera, *light, texture, Matrix4x4f::identity, false);
    const float a = 0.5f / 256.0f, b = 0.5f / 128.0f;
    const Vector4f expected[4] = {Vector4f(-a, -b, 0, 0), Vector4f(a, -b, 0, 0), Vector4f(-a, b, 0, 0),
                                  Vector4f(a, b, 0, 0)};
    for (int i = 0; i < 4; ++i)
    {
        const Vector4f v = BuiltinVector(("_ShadowOffsets" + std::to_string(i)).c_str());
        EXPECT_FLOAT_EQ(expected[i].x, v.x) << i;
        EXPECT_FLOAT_EQ(expected[i].y, v.y) << i;
    }
    // A map one texel wide or high, or one of no size, offsets by half of one texel on that axis.
    const struct Case
    {
        int width, height;
        float a, b;
    } cases[] = {{1, 64, 0.5f, 0.5f / 64.0f}, {32, 1, 0.5f / 32.0f, 0.5f}, {0, 0, 0.5f, 0.5f}};
    for (const Case& c : cases)
    {
        SetShadowTapOffsets(c.width, c.height);
        const Vector4f last = BuiltinVector("_ShadowOffsets3");
        EXPECT_FLOAT_EQ(c.a, last.x) << c.width << " x " << c.height;
        EXPECT_FLOAT_EQ(c.b, last.y) << c.width << " x " << c.height;
    }
}

TEST_F(ForwardShadowsTest, CascadeAtlasesTheSingleCascadesInsetAndNoCasterNoMap)
{
    // A 200-pixel view: next power of two of 760, a 1024 map at the highest resolution.
    GetRenderManager().SetWindowRect(Rectf(0, 0, 200, 200));
    gGraphicsCaps.forwardShadowFlag = true;
    m_Quality->GetLevelsForEditing()[0].shadowResolution = 3;
    MakeLight(kLightDirectional, Vector3f(0, 0, 0));
    MeshRenderer* quad = MakeQuad(Vector3f(0, 0, 0), 1.0f);
    struct Case
    {
        int cascades;
        int height;
        int viewports[4][4];
        int viewportCount;
    } cases[] = {
        {2, 512, {{0, 0, 512, 512}, {512, 0, 512, 512}}, 2},
        {4, 1024, {{0, 0, 512, 512}, {512, 0, 512, 512}, {0, 512, 512, 512}, {512, 512, 512, 512}}, 4},
        {1, 1024, {{1, 1, 1022, 1022}}, 1},
    };
    for (const Case& c : cases)
    {
        m_Quality->GetLevelsForEditing()[0].shadowCascades = c.cascades;
        RenderFrame();
        const ShadowMapDrawStats& stats = GetLastShadowMapDrawStats();
        EXPECT_EQ(1024, stats.width) << c.cascades;
        EXPECT_EQ(c.height, stats.height) << c.cascades;
        ASSERT_EQ(c.viewportCount, stats.viewportCount) << c.cascades;
        for (int i = 0; i < c.viewportCount; ++i)
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(c.viewports[i][k], stats.viewports[i][k]) << c.cascades << " cascade " << i;
        // Every cascade is drawn where receivers look it up: a world point the lookup matrix sends to a
        // texture coordinate lands on that texel in the drawn cell, out to the cell's corners (the lone
        // cascade's inset viewport narrows its projection by the same texel).
        for (int i = 0; i < c.viewportCount; ++i)
        {
            Matrix4x4f toWorld = stats.lookups[i];
            ASSERT_TRUE(toWorld.Invert_Full());
            const int* viewport = stats.viewports[i];
            for (const float fx : {0.02f, 0.5f, 0.98f})
                for (const float fy : {0.02f, 0.98f})
                {
                    const float u = (viewport[0] + fx * viewport[2]) / float(stats.width);
                    const float v = (viewport[1] + fy * viewport[3]) / float(stats.height);
                    const Vector3f world = toWorld.MultiplyPoint3(Vector3f(u, v, 0.5f));
                    const Vector3f ndc = stats.drawnViewProjections[i].MultiplyPoint3(world);
                    EXPECT_NEAR(u * stats.width, viewport[0] + (ndc.x * 0.5f + 0.5f) * viewport[2], 0.01f)
                        << c.cascades << " cascade " << i << " at " << fx << ", " << fy;
                    EXPECT_NEAR(v * stats.height, viewport[1] + (ndc.y * 0.5f + 0.5f) * viewport[3], 0.01f)
                        << c.cascades << " cascade " << i << " at " << fx << ", " << fy;
                }
        }
    }

    // Nothing casts: no map, and the main light draws unshadowed.
    quad->SetCastShadows(false);
    const size_t freeBefore = GetRenderBufferManager().GetFreeCount();
    RenderFrame();
    EXPECT_EQ(0, GetLastShadowMapDrawStats().casterCount);
    EXPECT_EQ(nullptr, GetLastForwardShadowBookkeeping().mainLight);
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
    EXPECT_GE(GetRenderBufferManager().GetFreeCount(), freeBefore);
}

// Only a natively compared map gains from bilinear filtering (a filtered comparison), and only for soft or
// collected shadows; a device whose filtered comparison is broken keeps every map point-sampled.
TEST_F(ForwardShadowsTest, TheMapIsBilinearForSoftOrCollectedNativeShadowsWhereTheDeviceFiltersThem)
{
    struct Case
    {
        int lightType;
        int shadowType;
        bool collected;
        bool native;
        bool bilinearUnusable;
        int filterMode;
    } const cases[] = {
        {kLightSpot, 2, false, true, false, 1},        {kLightSpot, 2, false, true, true, 0},
        {kLightSpot, 1, false, true, false, 0},        {kLightSpot, 2, false, false, false, 0},
        {kLightDirectional, 1, true, true, false, 1},  {kLightDirectional, 1, true, true, true, 0},
        {kLightDirectional, 2, false, true, false, 1}, {kLightDirectional, 2, false, true, true, 0},
    };
    MakeQuad(Vector3f(0, 0, 0), 1.0f);
    Light* lights[] = {MakeLight(kLightSpot, Vector3f(0, 0, -1)), MakeLight(kLightDirectional, Vector3f(0, 0, 0))};
    for (const Case& c : cases)
    {
        for (Light* light : lights)
        {
            light->SetEnabled(light->GetType() == c.lightType);
            light->GetShadowsWritable().m_Type = c.shadowType;
        }
        gGraphicsCaps.forwardShadowFlag = c.collected;
        gGraphicsCaps.hasNativeShadowMap = c.native;
        gGraphicsCaps.shadowMapBilinearUnusable = c.bilinearUnusable;
        RenderFrame();
        EXPECT_EQ(c.filterMode, GetLastShadowMapDrawStats().filterMode)
            << "light " << c.lightType << ", shadows " << c.shadowType << ", collected " << c.collected
            << ", native " << c.native << ", bilinear unusable " << c.bilinearUnusable;
    }
}

TEST_F(ForwardShadowsTest, TheMapHalvesUntilItFitsThirtyPercentOfTheVideoMemory)
{
    // 2 MB of video memory leaves about 614 KB: a 1024 depth map (2 MB) halves once, to 512 (512 KB).
    GetRenderManager().SetWindowRect(Rectf(0, 0, 200, 200));
    m_Quality->GetLevelsForEditing()[0].shadowResolution = 3;
    gGraphicsCaps.videoMemoryMB = 2.0f;
    MakeLight(kLightDirectional, Vector3f(0, 0, 0));
    MakeQuad(Vector3f(0, 0, 0), 1.0f);
    RenderFrame();
    EXPECT_EQ(512, GetLastShadowMapDrawStats().width);
    EXPECT_EQ(512, GetLastShadowMapDrawStats().height);
}

TEST_F(ForwardShadowsTest, ALayerCullDistanceOfZeroNeverRejectsACaster)
{
    Light* sun = MakeLight(kLightDirectional, Vector3f(0, 0, 0));
    MakeQuad(Vector3f(0, 0, 0), 1.0f);
    RenderManager::UpdateAllRenderers();
    CullResults results;
    m_Camera->Cull(results);
    ASSERT_NE(nullptr, results.shadowCullData);
    ShadowCullData& data = *results.shadowCullData;
    auto casterCount = [&]() {
        CullingOutput output;
        CreateCullingOutput(data.sceneCullParameters->renderers, output);
        CullShadowCasters(*sun, data, false, output);
        int count = 0;
        for (int source = 0; source < kVisibleListCount; ++source)
            count += output.visible[source].size;
        DestroyCullingOutput(output);
        return count;
    };
    // The quad lies 3 along the view.
    struct Case
    {
        float distance;
        bool spherical;
        int expected;
    } const cases[] = {{0.0f, false, 1}, {1.0f, false, 0}, {4.0f, false, 1}, {0.0f, true, 1}, {2.5f, true, 0},
                       {3.5f, true, 1}};
    for (const Case& c : cases)
    {
        data.layerCullDistances[0] = c.distance;
        data.layerCullSpherical = c.spherical;
        EXPECT_EQ(c.expected, casterCount()) << c.distance << (c.spherical ? " spherical" : " planar");
    }
}

TEST_F(ForwardShadowsTest, UnderATaggedReplacementACasterWhoseShaderLacksTheTagCastsNothing)
{
    Light* sun = MakeLight(kLightDirectional, Vector3f(0, 0, 0));
    MakeQuad(Vector3f(0, 0, 0), 1.0f);
    // Its one subshader lacks the tag too, so only the caster's own tag can keep the caster out.
    Shader* replacement = Create<Shader>();
    replacement->SetShaderScript("Shader \"Test/Replacement\" { SubShader {\n"
                                 " Pass { Tags { \"LightMode\" = \"ShadowCaster\" } Color (1,1,1,1) }\n"
                                 "} }");
    RenderManager::UpdateAllRenderers();
    CullResults results;
    m_Camera->Cull(results);
    ASSERT_NE(nullptr, results.shadowCullData);
    ShadowCullData& data = *results.shadowCullData;
    data.replacementShader = replacement;
    data.replacementTagID = Tintforge::GetShaderTagID("RenderType");
    for (const bool tagSet : {false, true})
    {
        data.replacementTagSet = tagSet;
        CullingOutput output;
        CreateCullingOutput(data.sceneCullParameters->renderers, output);
        CullShadowCasters(*sun, data, false, output);
        MinMaxAABB bounds;
        ShadowCasters casters;
        ShadowCasterParts parts;
        GenerateShadowCasterParts(*sun, data, output, bounds, casters, parts);
        DestroyCullingOutput(output);
        EXPECT_EQ(tagSet ? 0u : 1u, casters.size()) << (tagSet ? "tag set" : "no tag");
        EXPECT_EQ(tagSet ? 0u : 1u, parts.size()) << (tagSet ? "tag set" : "no tag");
    }
}

// Fitted closely, a cascade whose slice of the view holds no receiver is not drawn: a flat receiver at one
// depth gets only the cell of the slice it lies in (beyond the last slice's end it still lies in that one).
TEST_F(ForwardShadowsTest, ACloselyFittedCascadeWithoutAReceiverInItsSliceIsNotDrawn)
{
    GetRenderManager().SetWindowRect(Rectf(0, 0, 200, 200));
    gGraphicsCaps.forwardShadowFlag = true;
    QualitySetting& level = m_Quality->GetLevelsForEditing()[0];
    level.shadowResolution = 3;
    level.shadowCascades = 4;
    level.shadowProjection = 0;
    MakeLight(kLightDirectional, Vector3f(0, 0, 0));
    MeshRenderer* quad = MakeQuad(Vector3f(0, 0, 0), 1.0f);
    const struct Case
    {
        float z; // the camera is at -3, the shadow distance 5
        int cellX, cellY;
    } cases[] = {{-2.5f, 0, 0}, {-2.0f, 512, 0}, {-1.0f, 0, 512}, {0.0f, 512, 512}, {1.5f, 512, 512}};
    for (const Case& c : cases)
    {
        quad->GetGameObject().GetTransform().SetPosition(Vector3f(0, 0, c.z));
        RenderFrame();
        const ShadowMapDrawStats& stats = GetLastShadowMapDrawStats();
        ASSERT_EQ(1, stats.viewportCount) << c.z;
        EXPECT_EQ(c.cellX, stats.viewports[0][0]) << c.z;
        EXPECT_EQ(c.cellY, stats.viewports[0][1]) << c.z;
        EXPECT_EQ(512, stats.viewports[0][2]) << c.z;
    }
}

// Asked for a map without a light, a camera or the render targets (receivers in hand), the shadow pass gives
// no map and draws nothing.
TEST_F(ForwardShadowsTest, NoShadowMapWithoutALightACameraOrRenderTargets)
{
    Light* light = MakeLight(kLightSpot, Vector3f(0, 0, -1));
    MinMaxAABB receivers(Vector3f(-1, -1, -0.1f), Vector3f(1, 1, 0.1f));
    const struct Case
    {
        bool light, camera, targets;
    } cases[] = {{false, true, true}, {true, false, true}, {true, true, false}};
    for (const Case& c : cases)
    {
        ActiveLight active;
        active.light = c.light ? light : nullptr;
        ShadowCameraData data;
        data.camera = c.camera ? m_Camera : nullptr;
        CameraRenderTargets* targets = GetCameraRenderTargets();
        if (!c.targets)
            SetCameraRenderTargets(nullptr);
        Matrix4x4f matrices[4];
        EXPECT_EQ(nullptr, RenderShadowMaps(data, active, receivers, matrices))
            << c.light << c.camera << c.targets;
        SetCameraRenderTargets(targets);
        EXPECT_EQ(0, GetLastShadowMapDrawStats().casterCount);
        EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
    }
}

// The stable fit bounds each cascade's slice of the view by a sphere on the view axis, the slices lengthened by
// the sphere offset's scale: for a 60 degree square view from z = -3, near 0.3, shadow distance 5, each
// sphere's centre z and radius in world space as the receivers' shaders get them.
TEST_F(ForwardShadowsTest, TheStableFitsSplitSpheresFollowTheSlicesOfTheView)
{
    GetRenderManager().SetWindowRect(Rectf(0, 0, 200, 200));
    gGraphicsCaps.forwardShadowFlag = true;
    QualitySetting& level = m_Quality->GetLevelsForEditing()[0];
    level.shadowResolution = 3;
    MakeLight(kLightDirectional, Vector3f(0, 0, 0));
    MakeQuad(Vector3f(0, 0, 0), 1.0f);
    const struct Case
    {
        int cascades, index;
        float centreZ, radius;
    } cases[] = {{1, 0, 0.219965f, 2.93022f}, {2, 0, -1.61201f, 1.13329f}, {2, 1, 0.563958f, 2.90996f},
                 {4, 0, -2.4824f, 0.422616f}, {4, 2, -1.17682f, 1.48862f},  {4, 3, 0.563958f, 2.90996f}};
    for (const Case& c : cases)
    {
        level.shadowCascades = c.cascades;
        RenderFrame();
        const Vector4f sphere = BuiltinVector(("velto_ShadowSplitSpheres" + std::to_string(c.index)).c_str());
        EXPECT_NEAR(0.0f, sphere.x, 1e-4f) << c.cascades << " " << c.index;
        EXPECT_NEAR(0.0f, sphere.y, 1e-4f) << c.cascades << " " << c.index;
        EXPECT_NEAR(c.centreZ, sphere.z, 1e-3f) << c.cascades << " " << c.index;
        EXPECT_NEAR(c.radius * c.radius, sphere.w, 2e-3f) << c.cascades << " " << c.index;
    }
}

// Casters asked of a shadow cull without the scene's culling parameters (one node listed visible): none, and
// the bounds stay empty.
TEST_F(ForwardShadowsTest, NoCasterPartsWithoutTheScenesCullingParameters)
{
    ASSERT_NE(nullptr, GetRenderMaterials());
    Light* light = MakeLight(kLightDirectional, Vector3f(0, 0, 0));
    ShadowCullData data = ShadowCullData();
    data.sceneCullParameters = nullptr;
    CullingOutput output;
    int32_t visible[1] = {0};
    output.visible[kStaticRenderers].indices = visible;
    output.visible[kStaticRenderers].size = output.visible[kStaticRenderers].capacity = 1;
    MinMaxAABB bounds;
    ShadowCasters casters(kMemTempAlloc);
    ShadowCasterParts parts(kMemTempAlloc);
    GenerateShadowCasterParts(*light, data, output, bounds, casters, parts);
    EXPECT_TRUE(casters.empty());
    EXPECT_TRUE(parts.empty());
    EXPECT_FALSE(bounds.IsValid());
}

// Each cascade culls its casters by the slice of the view it covers, from the slice's own near distance on:
// the caster records drawn over four cascades for a wall at z = 0 (the last slice) and a small caster at
// several depths, under a sun from the side and one shining back toward the camera, fitted closely or stably.
TEST_F(ForwardShadowsTest, EachCascadeDrawsTheCastersItsSliceOfTheViewNeeds)
{
    GetRenderManager().SetWindowRect(Rectf(0, 0, 200, 200));
    gGraphicsCaps.forwardShadowFlag = true;
    QualitySetting& level = m_Quality->GetLevelsForEditing()[0];
    level.shadowResolution = 3;
    level.shadowCascades = 4;
    Light* light = MakeLight(kLightDirectional, Vector3f(0, 0, 0));
    MakeQuad(Vector3f(0, -0.5f, 0), 4.0f);
    MeshRenderer* caster = MakeQuad(Vector3f(0, 0, 0), 0.2f);
    const struct Case
    {
        Vector3f sun;
        int projection;
        float z; // the camera is at -3, the shadow distance 5
        int records, viewports;
    } cases[] = {
        {{1, -0.3f, -0.3f}, 0, -2.6f, 3, 4},  {{1, -0.3f, -0.3f}, 0, -1.8f, 4, 3},
        {{1, -0.3f, -0.3f}, 0, 0.5f, 2, 1},   {{1, -0.3f, -0.3f}, 1, -2.3f, 4, 4},
        {{1, -0.3f, -0.3f}, 1, -1.0f, 4, 4},  {{0.7f, -0.2f, -1}, 0, -2.6f, 8, 4},
        {{0.7f, -0.2f, -1}, 1, -2.6f, 8, 4},  {{1, -1, -1}, 1, -1.8f, 7, 4},
    };
    for (const Case& c : cases)
    {
        Quaternionf rotation;
        LookRotationToQuaternion(Normalize(c.sun), Vector3f(0, 1, 0), &rotation);
        light->GetGameObject().GetTransform().SetRotation(rotation);
        level.shadowProjection = c.projection;
        caster->GetGameObject().GetTransform().SetPosition(Vector3f(0, 0.3f, c.z));
        RenderFrame();
        const ShadowMapDrawStats& stats = GetLastShadowMapDrawStats();
        EXPECT_EQ(c.viewports, stats.viewportCount) << c.sun.x << " " << c.projection << " " << c.z;
        EXPECT_EQ(c.records, stats.drawnRecords) << c.sun.x << " " << c.projection << " " << c.z;
    }
}

// A later cascade's near plane is the culling frustum's (at the camera's near clip, 0.3) moved by the
// cascade's near distance less the camera's near clip, also under a custom projection whose own near plane
// (1) differs: with the second cascade's near distance at 2 the plane lies 1.4 behind the eye, and under a
// sun shining back toward the camera a caster behind it is culled from that cascade, one in front kept; the
// first cascade culls nothing by its near plane, which the frustum tested already.
TEST_F(ForwardShadowsTest, ALaterCascadesNearPlaneMovesByItsDistanceFromTheCamerasNearClip)
{
    m_Camera->SetNear(0.3f);
    m_Camera->SetFar(10.0f);
    Matrix4x4f custom;
    m_Camera->GetImplicitProjectionMatrix(1.0f, 10.0f, custom);
    m_Camera->SetProjectionMatrix(custom);
    ShadowCullData data = ShadowCullData();
    SetupShadowCullData(*m_Camera, m_Camera->GetPosition(), ShaderReplaceData(), nullptr, data);
    m_Camera->ResetProjectionMatrix();
    ASSERT_FLOAT_EQ(1.0f, data.projectionNear);
    ShadowCascadeInfo cascades[2];
    cascades[0].enabled = cascades[1].enabled = true;
    cascades[0].nearDistance = 1.0f;
    cascades[0].farDistance = cascades[1].nearDistance = 2.0f;
    cascades[1].farDistance = 5.0f;
    const Vector3f sun = Normalize(Vector3f(0.3f, -0.2f, -1.0f));
    const struct Case
    {
        float depth; // from the camera, at z = -3 looking along +z
        uint32_t cascades;
    } cases[] = {{-2.0f, 1u}, {-1.6f, 1u}, {-1.2f, 3u}, {-0.5f, 3u}, {1.7f, 3u}, {4.0f, 3u}};
    for (const Case& c : cases)
    {
        const AABB box(Vector3f(0, 0, -3.0f + c.depth), Vector3f(0.05f, 0.05f, 0.05f));
        ShadowCasters casters(kMemTempAlloc);
        ShadowCasterData caster = ShadowCasterData();
        caster.worldAABB = &box;
        casters.push_back(caster);
        CullDirectionalCascades(casters, cascades, 2, Matrix4x4f::identity, sun, data, 0);
        EXPECT_EQ(c.cascades, casters[0].visibleCascades) << c.depth;
    }
}

// Small meshes sharing a material are drawn as one batch, but not when their shader draws them in more than
// one pass.
TEST_F(ForwardShadowsTest, ObjectsDrawnInMoreThanOnePassAreNotBatched)
{
    GetRenderManager().SetWindowRect(Rectf(0, 0, 200, 200));
    Shader* onePass = Create<Shader>();
    onePass->SetShaderScript("Shader \"Test/OnePass\" { SubShader { Pass { Color (1,1,1,1) } } }");
    Shader* twoPasses = Create<Shader>();
    twoPasses->SetShaderScript(
        "Shader \"Test/TwoPasses\" { SubShader { Pass { Color (1,1,1,1) } Pass { Color (1,0,0,1) } } }");
    MeshRenderer* quads[2] = {MakeQuad(Vector3f(-0.5f, 0, 0), 0.4f), MakeQuad(Vector3f(0.5f, 0, 0), 0.4f)};
    for (Shader* shader : {onePass, twoPasses})
    {
        Velto::Material* material = Velto::Material::CreateMaterial(shader, 0);
        for (MeshRenderer* quad : quads)
            quad->SetMaterial(material, 0);
        GetGfxDevice().ResetFrameStats();
        RenderFrame();
        EXPECT_EQ(shader == onePass ? 1 : 0, GetGfxDevice().GetFrameStats().GetDrawStats().batches)
            << (shader == onePass ? "one pass" : "two passes");
    }
}

// A shadowed light's fade values, as its receivers read them, for the camera at z = -3 looking along +z
// (60 degrees): the shadow's strength, the far plane over the shadow distance, the fade over the last fifth
// of the range, and the range's centre; the stable fit moves the range forward into a sphere.
TEST_F(ForwardShadowsTest, AShadowedLightsFadeValuesFollowTheShadowDistanceAndTheFit)
{
    QualitySetting& level = m_Quality->GetLevelsForEditing()[0];
    Light* light = MakeLight(kLightPoint, Vector3f(1, 2, 3), 4.0f);
    const float inf = std::numeric_limits<float>::infinity();
    const struct Case
    {
        int projection;
        float distance, far, strength;
        bool zeroFadeZW;
        Vector4f fade, centre;
    } cases[] = {
        {0, 5.0f, 1000.0f, 0.6f, false, Vector4f(0.4f, 200.0f, 1.0f, -4.0f), Vector4f(0, 0, -3, 0)},
        {0, 5.0f, 1000.0f, 0.6f, true, Vector4f(0.4f, 200.0f, 1.0f, -4.0f), Vector4f(0, 0, -3, 0)},
        // The sphere's offset for 60 degrees is 0.4 * 2/3 of the range.
        {1, 5.0f, 1000.0f, 1.0f, false, Vector4f(0.0f, 200.0f, 1.0f, -8.0f / 3.0f), Vector4f(0, 0, -5.0f / 3.0f, 1)},
        // A far plane nearer than the shadow distance bounds the range.
        {0, 5.0f, 3.0f, 0.25f, false, Vector4f(0.75f, 1.0f, 1.0f / 0.6f, -4.0f), Vector4f(0, 0, -3, 0)},
        {1, 5.0f, 3.0f, 0.25f, false, Vector4f(0.75f, 1.0f, 1.0f / 0.6f, -8.0f / 3.0f), Vector4f(0, 0, -2.2f, 1)},
        // No range at all: nothing fades in, everything is past it.
        {0, 0.0f, 1000.0f, 1.0f, false, Vector4f(0.0f, inf, 0.0f, 1.0f), Vector4f(0, 0, -3, 0)},
    };
    for (const Case& c : cases)
    {
        level.shadowProjection = c.projection;
        level.shadowDistance = c.distance;
        m_Camera->SetFar(c.far);
        light->GetShadowsWritable().m_Strength = c.strength;
        SetLightShadowProps(*m_Camera, *light, nullptr, Matrix4x4f::identity, c.zeroFadeZW);
        const Vector4f fade = BuiltinVector("velto_LightmapFade"), data = BuiltinVector("_LightShadowData");
        const Vector4f centre = BuiltinVector("velto_ShadowFadeCenterAndType");
        const Vector4f expectedData(c.fade.x, c.fade.y, c.zeroFadeZW ? 0.0f : c.fade.z, c.zeroFadeZW ? 0.0f : c.fade.w);
        const auto near = [](float expected, float actual) {
            return std::isinf(expected) ? expected == actual : std::fabs(expected - actual) <= 1e-4f;
        };
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_PRED2(near, c.fade[k], fade[k]) << c.projection << " " << c.far << " " << c.distance << " fade " << k;
            EXPECT_PRED2(near, expectedData[k], data[k]) << c.projection << " " << c.far << " data " << k;
            EXPECT_PRED2(near, c.centre[k], centre[k]) << c.projection << " " << c.far << " centre " << k;
        }
        // A point light's receivers also get its place and reciprocal range.
        const Vector4f place = BuiltinVector("_LightPositionRange");
        EXPECT_EQ(Vector4f(1, 2, 3, 0.25f), place);
    }
}

// The values each kind of light's map is drawn with: the depth range of its projection and its bias, and
// for cascades the split distances and the lookups of the cascades past the first.
TEST_F(ForwardShadowsTest, EachMapIsDrawnWithItsKindsDepthRangeBiasAndSplits)
{
    GetRenderManager().SetWindowRect(Rectf(0, 0, 200, 200));
    MakeQuad(Vector3f(0, 0, 0), 1.0f);
    const struct Case
    {
        int type;
        float range, bias;
        Vector4f projection, shadowBias;
    } cases[] = {
        {kLightSpot, 4.0f, 0.3f, Vector4f(0, 0.16f, 4.0f, 0), Vector4f(0.3f, 0, 0, 0)},
        {kLightPoint, 4.0f, 0.3f, Vector4f(0, 0.01f, 4.04f, 0), Vector4f(0.3f, 0, 0, 0)},
        {kLightPoint, 0.5f, 0.3f, Vector4f(0, 0.005f, 0.505f, 0), Vector4f(0.3f, 0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        Light* light = MakeLight(c.type, Vector3f(0, 0, -0.4f), c.range);
        light->GetShadowsWritable().m_Bias = c.bias;
        SetShadowShaderVector("velto_LightShadowBias", c.shadowBias);
        RenderFrame();
        ASSERT_EQ(1u, GetLastForwardShadowBookkeeping().additive.size()) << c.type;
        const Vector4f projection = GlobalVector("_ShadowProjectionParams");
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_NEAR(c.projection[k], projection[k], 1e-5f) << c.type << " " << c.range << " " << k;
            if (c.type == kLightSpot)
            {
                EXPECT_NEAR(c.shadowBias[k], BuiltinVector("velto_LightShadowBias")[k], 1e-6f) << k;
            }
        }
        if (c.type == kLightPoint)
        {
            EXPECT_EQ(Vector4f(0, 0, -0.4f, 1.0f / c.range), BuiltinVector("_LightPositionRange"));
        }
        DestroyObjectHighLevel(&light->GetGameObject());
    }

    // The sun's map over a fitted depth range twenty-two times its near end, its bias against the depth,
    // and the split distances of four cascades: the shadow distance 5 cut at 1/15, 3/15 and 7/15 from 0.3.
    gGraphicsCaps.forwardShadowFlag = true;
    QualitySetting& level = m_Quality->GetLevelsForEditing()[0];
    level.shadowCascades = 4;
    Light* sun = MakeLight(kLightDirectional, Vector3f(0, 0, 0));
    sun->GetShadowsWritable().m_Bias = 0.3f;
    RenderFrame();
    ASSERT_TRUE(GetLastForwardShadowBookkeeping().mainTexture);
    const Vector4f projection = GlobalVector("_ShadowProjectionParams");
    EXPECT_GT(projection.y, 0.0f);
    EXPECT_NEAR(22.0f, projection.z / projection.y, 1e-3f);
    const Vector4f bias = BuiltinVector("velto_LightShadowBias");
    EXPECT_GT(bias.x, 0.0f);
    EXPECT_EQ(1.0f, bias.y);
    const float d[5] = {0.3f, 0.3f + 4.7f / 15.0f, 0.3f + 4.7f * 3.0f / 15.0f, 0.3f + 4.7f * 7.0f / 15.0f, 5.0f};
    const Vector4f splitsNear = BuiltinVector("_LightSplitsNear"), splitsFar = BuiltinVector("_LightSplitsFar");
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_NEAR(d[k], splitsNear[k], 1e-4f) << k;
        EXPECT_NEAR(d[k + 1], splitsFar[k], 1e-4f) << k;
    }
    // Each later cascade looks up its own cell of the atlas: the cell's centre for the fitted slice's.
    for (int k = 1; k < 4; ++k)
    {
        const Tintforge::FastPropertyName name(("_World2Shadow" + std::to_string(k)).c_str());
        const Matrix4x4f& lookup = GetGfxDevice().GetBuiltinParamValues().GetMatrixParam(name.BuiltinIndex());
        EXPECT_FALSE(CompareApproximately(lookup, Matrix4x4f::identity)) << k;
        EXPECT_TRUE(CompareApproximately(lookup, GetLastShadowMapDrawStats().lookups[k], 1e-4f)) << k;
    }
    const Vector4f radii = BuiltinVector("velto_ShadowSplitSqRadii");
    for (int k = 0; k < 4; ++k)
        EXPECT_FLOAT_EQ(BuiltinVector(("velto_ShadowSplitSpheres" + std::to_string(k)).c_str()).w, radii[k]) << k;
}

// The shadow culling values of a camera 100 units out, near 0.3, far 10, under a shadow distance of 5: the
// range and its ratio to the far plane, the view direction, the sphere of the stable fit, and the matrix the
// casters are culled with, the camera's own for a perspective view; a custom projection whose far corners
// are not its near ones pushed out from the eye (here a narrow orthographic one) culls with the camera's
// implicit perspective instead.
TEST_F(ForwardShadowsTest, ShadowCullingTakesTheCamerasRangeViewAndPerspective)
{
    m_Camera->GetGameObject().GetTransform().SetPosition(Vector3f(0, 0, -100));
    m_Camera->SetNear(0.3f);
    m_Camera->SetFar(10.0f);
    Shader* replacement = m_Shader;
    ShaderReplaceData replace;
    replace.replacementShader = replacement;
    replace.replacementTagID = 7;
    replace.replacementTagSet = 1;
    Matrix4x4f implicitProjection;
    m_Camera->GetImplicitProjectionMatrix(0.3f, 10.0f, implicitProjection);
    const Matrix4x4f perspective = implicitProjection * m_Camera->GetWorldToCameraMatrix();
    for (const bool custom : {false, true})
    {
        if (custom)
        {
            Matrix4x4f narrow;
            narrow.SetOrtho(-0.1f, 0.1f, -0.1f, 0.1f, 0.3f, 10.0f);
            m_Camera->SetProjectionMatrix(narrow);
        }
        ShadowCullData data = ShadowCullData();
        SetupShadowCullData(*m_Camera, m_Camera->GetPosition(), replace, nullptr, data);
        EXPECT_FLOAT_EQ(5.0f, data.shadowDistance) << custom;
        EXPECT_FLOAT_EQ(0.5f, data.shadowDistanceRatio) << custom;
        EXPECT_NEAR(1.0f, data.viewDirection.z, 1e-5f) << custom;
        EXPECT_EQ(m_Camera, data.camera);
        EXPECT_EQ(replacement, data.replacementShader);
        EXPECT_EQ(7, data.replacementTagID);
        EXPECT_TRUE(data.replacementTagSet);
        EXPECT_TRUE(CompareApproximately(m_Camera->GetWorldToClipMatrix(), data.worldToClipMatrix)) << custom;
        EXPECT_TRUE(CompareApproximately(custom ? perspective : m_Camera->GetWorldToClipMatrix(), data.cullingMatrix,
                                         1e-4f))
            << custom;
        // The stable fit's sphere: moved forward by the sphere offset of the range (5, under the far plane).
        const float offset = CalculateShadowSphereOffset(m_Camera->GetFov());
        ASSERT_TRUE(data.useSphere);
        EXPECT_NEAR(-100.0f + offset * 5.0f, data.sphereCentre.z, 1e-4f) << custom;
        EXPECT_NEAR((1.0f - offset) * 5.0f, data.sphereRadius, 1e-4f) << custom;
        EXPECT_NEAR(data.sphereRadius * data.sphereRadius, data.sphereRadiusSquared, 1e-3f) << custom;
    }
    m_Camera->ResetProjectionMatrix();
    m_Quality->GetLevelsForEditing()[0].shadowProjection = 0;
    ShadowCullData data = ShadowCullData();
    SetupShadowCullData(*m_Camera, m_Camera->GetPosition(), ShaderReplaceData(), nullptr, data);
    EXPECT_FALSE(data.useSphere);
    EXPECT_FALSE(data.replacementTagSet);
}

// No map at all where none can be had: a video memory whose share halves the map below a few texels, a point
// light on a device that cannot draw into cube maps; the light then draws unshadowed and no buffer is kept.
TEST_F(ForwardShadowsTest, NoMapWhereTheMemoryOrTheDeviceAllowsNone)
{
    GetRenderManager().SetWindowRect(Rectf(0, 0, 200, 200));
    MakeQuad(Vector3f(0, 0, 0), 1.0f);
    const struct Case
    {
        int type;
        float videoMemoryMB;
        bool cubeMaps;
        bool map;
    } cases[] = {
        {kLightDirectional, 0.001f, true, false}, {kLightDirectional, 1024.0f, true, true},
        {kLightPoint, 1024.0f, false, false},     {kLightPoint, 1024.0f, true, true},
        {kLightSpot, 0.001f, true, false},
    };
    for (const Case& c : cases)
    {
        Light* light = MakeLight(c.type, Vector3f(0, 0, -1));
        gGraphicsCaps.videoMemoryMB = c.videoMemoryMB;
        gGraphicsCaps.hasRenderToCubemap = c.cubeMaps;
        RenderFrame();
        const ForwardShadowBookkeeping& record = GetLastForwardShadowBookkeeping();
        const bool drawn = c.type == kLightDirectional ? record.mainTexture
                                                       : record.additive.size() == 1 && record.additive[0].texture;
        EXPECT_EQ(c.map, drawn) << c.type << " " << c.videoMemoryMB << " " << c.cubeMaps;
        EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount()) << c.type;
        DestroyObjectHighLevel(&light->GetGameObject());
    }
}

// An additive pass that does not take shadows gets no map for the light it draws, whatever that light casts;
// nor does a light without a shadow type, nor a main light without one.
TEST_F(ForwardShadowsTest, OnlyAShadowedLightOnAnAdditivePassTakingShadowsGetsAMap)
{
    Shader* unshadowed = Create<Shader>();
    unshadowed->SetShaderScript("Shader \"Test/AddWithoutShadows\" { SubShader {\n"
                                " Pass { Tags { \"LightMode\" = \"ForwardBase\" } Color (1,1,1,1) }\n"
                                " Pass { Tags { \"LightMode\" = \"ForwardAdd\" } Blend One One Color (1,1,1,1) }\n"
                                " Pass { Tags { \"LightMode\" = \"ShadowCaster\" } Color (1,1,1,1) }\n} }");
    MeshRenderer* quad = MakeQuad(Vector3f(0, 0, 0), 1.0f);
    Light* lamp = MakeLight(kLightPoint, Vector3f(0, 0, -1), 5.0f);
    Light* sun = MakeLight(kLightDirectional, Vector3f(0, 0, 0));
    sun->SetRenderMode(kLightRenderModeAuto);
    const struct Case
    {
        bool shadowedPass;
        int lampShadows, sunShadows;
        size_t additive;
        bool main;
    } cases[] = {
        {true, 1, 1, 1, true}, {false, 1, 1, 0, true}, {true, 0, 1, 0, true}, {true, 1, 0, 1, false},
    };
    for (const Case& c : cases)
    {
        quad->SetMaterial(Velto::Material::CreateMaterial(c.shadowedPass ? m_Shader : unshadowed, 0), 0);
        lamp->GetShadowsWritable().m_Type = c.lampShadows;
        sun->GetShadowsWritable().m_Type = c.sunShadows;
        RenderFrame();
        const ForwardShadowBookkeeping& record = GetLastForwardShadowBookkeeping();
        EXPECT_EQ(c.additive, record.additive.size()) << c.shadowedPass << c.lampShadows << c.sunShadows;
        EXPECT_EQ(c.main, record.mainLight != nullptr) << c.shadowedPass << c.lampShadows << c.sunShadows;
    }
}

// A world-to-camera matrix that stretches depth so far that the view direction cannot be told (a script's
// own, here by a million) leaves the shadow sphere centred on the camera rather than pushed off anywhere.
TEST_F(ForwardShadowsTest, AViewWithoutADirectionLeavesTheShadowSphereOnTheCamera)
{
    m_Quality->GetLevelsForEditing()[0].shadowProjection = 1;
    Matrix4x4f stretched;
    stretched.SetScale(Vector3f(1.0f, 1.0f, 1e6f));
    stretched.SetPosition(Vector3f(0, 0, 3e6f));
    m_Camera->SetWorldToCameraMatrix(stretched);
    Vector3f centre;
    float radius = 0.0f;
    ASSERT_TRUE(CalculateSphericalShadowRange(*m_Camera, centre, radius));
    const Vector3f eye = m_Camera->GetCameraToWorldMatrix().GetPosition();
    EXPECT_NEAR(eye.x, centre.x, 1e-4f);
    EXPECT_NEAR(eye.y, centre.y, 1e-4f);
    EXPECT_NEAR(eye.z, centre.z, 1e-4f);
    EXPECT_GT(radius, 0.0f);
    m_Camera->ResetWorldToCameraMatrix();
}
