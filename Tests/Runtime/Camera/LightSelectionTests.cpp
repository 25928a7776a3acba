// Forward and vertex-lit light selection per object, the device values the chosen lights set, and the light
// culling that builds a camera's active lights and each object's light list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "External/tintforge/Library/FastPropertyName.h"
#include "External/tintforge/Library/ShaderKeywords.h"
#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/ViewportUtility.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Runtime/Camera/LightFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class LightSelectionTest : public LightFixture
{
protected:
    void SetUp() override
    {
        LightFixture::SetUp();
        m_SavedCaps = gGraphicsCaps;
    }
    void TearDown() override
    {
        gGraphicsCaps = m_SavedCaps;
        LightFixture::TearDown();
    }

    // Every listed light as an active light, in list order; the first directional one main when asked.
    void Activate(const std::vector<Light*>& lights, bool hasMain = false)
    {
        m_Active.Clear();
        m_Indices.clear();
        for (Light* light : lights)
        {
            ActiveLight& a = m_Active.lights.push_back() = ActiveLight();
            a.light = light;
            a.kind = light->GetType();
            a.renderMode = light->GetRenderMode();
            a.cullingMask = light->GetCullingMask();
            a.lightmapMode = light->GetLightmappingForRender();
            a.onScreen = true;
            m_Indices.push_back(uint32_t(m_Indices.size()));
        }
        m_Active.hasMainLight = hasMain;
    }

    const ForwardLightsBlock& Select(LitTestRenderer& renderer, int pixelLights, bool lightmapped = false,
                                     bool vertexOnly = false, bool noAdd = false,
                                     const ColorRGBAf& ambient = ColorRGBAf(0, 0, 0, 0))
    {
        m_Node = renderer.Node();
        m_Data.clear();
        LightManager::FindForwardLightsForObject(m_Data, m_Indices.data(), int(m_Indices.size()), m_Active, m_Node,
                                                 lightmapped, false, vertexOnly, pixelLights, noAdd, ambient);
        return *reinterpret_cast<const ForwardLightsBlock*>(m_Data.data());
    }

    Vector4f Builtin(const char* name)
    {
        const Tintforge::FastPropertyName property(name);
        return m_Device.GetBuiltinParamValues().GetVectorParam(property.BuiltinIndex());
    }

    // The ambient light a shader's SH evaluation reads from the built-in vectors for a world normal `n`.
    Vector3f AmbientAt(const ForwardLightsBlock& block, const Vector3f& n)
    {
        LightManager::SetSHConstants(block.sh);
        const char* a[3] = {"velto_SHAr", "velto_SHAg", "velto_SHAb"};
        const char* b[3] = {"velto_SHBr", "velto_SHBg", "velto_SHBb"};
        const Vector4f c = Builtin("velto_SHC");
        const float cc[3] = {c.x, c.y, c.z};
        float out[3];
        for (int ch = 0; ch < 3; ++ch)
        {
            const Vector4f av = Builtin(a[ch]), bv = Builtin(b[ch]);
            out[ch] = av.x * n.x + av.y * n.y + av.z * n.z + av.w + bv.x * n.x * n.y + bv.y * n.y * n.z +
                      bv.z * n.z * n.z + bv.w * n.z * n.x + cc[ch] * (n.x * n.x - n.y * n.y);
        }
        return Vector3f(out[0], out[1], out[2]);
    }

    GraphicsCaps m_SavedCaps;
    ActiveLights m_Active;
    dynamic_array<uint32_t> m_Indices{kMemTempAlloc};
    dynamic_array<uint8_t> m_Data{kMemTempAlloc};
    VisibleNode m_Node;
};

LightCullingInput ViewAlongZ(const Camera& camera, Plane planes[6])
{
    LightCullingInput input;
    const Matrix4x4f worldToClip = camera.GetWorldToClipMatrix();
    ExtractProjectionPlanes(worldToClip, planes);
    input.cullingPlanes = planes;
    input.cullingPlaneCount = 6;
    input.nearClip = camera.GetNear();
    input.farClip = camera.GetFar();
    input.viewPosition = camera.GetPosition();
    input.viewDirection = Vector3f(0, 0, 1);
    input.worldToClip = worldToClip;
    return input;
}
} // namespace

TEST_F(LightSelectionTest, ForwardSelectionTable)
{
    LitTestRenderer object(Vector3f(0, 0, 0));

    // Five equal automatic point lights, two pixel lights, an additive pass.
    std::vector<Light*> points;
    for (int i = 0; i < 5; ++i)
        points.push_back(MakeLight(kLightPoint, Vector3f(0, 1, 0)));
    Activate(points);
    {
        const ForwardLightsBlock& block = Select(object, 2);
        EXPECT_EQ(2, block.addLightCount);
        EXPECT_EQ(4, block.vertexLightCount);
        EXPECT_FLOAT_EQ(0.0f, block.lastAddLightBlend);
        EXPECT_FLOAT_EQ(1.0f, block.lastVertexLightBlend);
        // The last add light is also the first vertex light, at full weight; the three others follow it, so
        // the first add light and the four vertex lights are the five lights, each once.
        EXPECT_EQ(block.GetAddLights()[1], block.GetVertexLights()[0]);
        std::vector<const ActiveLight*> seen = {block.GetAddLights()[0]}, expected;
        for (int j = 0; j < 4; ++j)
            seen.push_back(block.GetVertexLights()[j]);
        for (const ActiveLight& a : m_Active.lights)
            expected.push_back(&a);
        std::sort(seen.begin(), seen.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, seen);
    }
    // With one pixel light the first light is the last add light: it is also the first vertex light, ahead
    // of three of the other four (the fourth goes to the ambient term).
    {
        const ForwardLightsBlock& block = Select(object, 1);
        ASSERT_EQ(1, block.addLightCount);
        ASSERT_EQ(4, block.vertexLightCount);
        EXPECT_EQ(block.GetAddLights()[0], block.GetVertexLights()[0]);
        EXPECT_FLOAT_EQ(1.0f, block.lastAddLightBlend);
    }

    // A shadow-casting directional light of intensity 1 outranks one of 10 without shadows.
    Light* weak = MakeLight(kLightDirectional);
    weak->GetShadowsWritable().m_Type = 1;
    Light* strong = MakeLight(kLightDirectional);
    strong->SetIntensity(10.0f);
    Activate({strong, weak});
    EXPECT_EQ(weak, Select(object, 0).mainLight->light);

    // A lightmapped object keeps only main and add lights.
    Light* realtime = MakeLight(kLightDirectional);
    Activate({realtime, points[0], points[1]});
    {
        const ForwardLightsBlock& block = Select(object, 1, true);
        EXPECT_EQ(nullptr, block.mainLight);
        EXPECT_EQ(1, block.addLightCount);
        EXPECT_EQ(0, block.vertexLightCount);
        for (int k = 1; k < 9; ++k)
            EXPECT_EQ(0.0f, block.sh[k][0]) << k;
    }

    // An empty list: only the ambient term.
    Activate({});
    {
        const ForwardLightsBlock& block = Select(object, 4, false, false, false, ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f));
        EXPECT_FLOAT_EQ(0.2f * 3.5449078f, block.sh[0][0]);
        EXPECT_FLOAT_EQ(0.6f * 3.5449078f, block.sh[0][2]);
        EXPECT_EQ(nullptr, block.mainLight);
        EXPECT_EQ(0, block.addLightCount + block.vertexLightCount);
    }

    // The vertex-lit path takes at most the device's light limit.
    gGraphicsCaps.maxLights = 4;
    std::vector<Light*> eight;
    for (int i = 0; i < 8; ++i)
        eight.push_back(MakeLight(kLightPoint, Vector3f(float(i), 0, 0)));
    Activate(eight);
    {
        const ForwardLightsBlock& block = Select(object, 0, false, true);
        EXPECT_EQ(4, block.vertexLightCount);
        // Nearest first.
        EXPECT_EQ(eight[0], block.GetVertexLights()[0]->light);
        m_Data.clear();
        LightManager::FindVertexLightsForObject(m_Data, m_Indices.data(), 8, m_Active, m_Node);
        uint32_t count = 0;
        std::memcpy(&count, m_Data.data(), sizeof(count));
        EXPECT_EQ(4u, count);
    }
}

TEST_F(LightSelectionTest, OffScreenLightsLightOnlyTheVertexLitPathAndImportantOnesAlwaysAdd)
{
    LitTestRenderer object(Vector3f(0, 0, 0));
    Light* important = MakeLight(kLightPoint, Vector3f(0, 2, 0));
    important->SetRenderMode(kLightRenderModeImportant);
    Light* outside = MakeLight(kLightPoint, Vector3f(0, 1, 0));
    Activate({important, outside});
    m_Active.lights[1].offScreen = true;
    const ForwardLightsBlock& block = Select(object, 0);
    EXPECT_EQ(1, block.addLightCount);
    EXPECT_EQ(0, block.vertexLightCount);
    EXPECT_EQ(2, Select(object, 0, false, true).vertexLightCount);
    // Without an additive pass the important light goes per vertex.
    EXPECT_EQ(1, Select(object, 0, false, false, true).vertexLightCount);
}

TEST_F(LightSelectionTest, BaseLightsWriteSlotsVertexKeywordAndMainLight)
{
    LitTestRenderer object(Vector3f(0, 0, 0));
    std::vector<Light*> three;
    for (int i = 0; i < 3; ++i)
        three.push_back(MakeLight(kLightPoint, Vector3f(float(i + 1), 0, 0)));
    Light* sun = MakeLight(kLightDirectional);
    sun->SetColor(ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f));
    Activate({sun, three[0], three[1], three[2]}, true);
    const ForwardLightsBlock& block = Select(object, 0);
    ASSERT_EQ(3, block.vertexLightCount);
    ASSERT_EQ(sun, block.mainLight->light);
    LightManager::SetupForwardBaseLights(block);
    EXPECT_EQ(1.0f, Builtin("velto_4LightAtten0").w);
    EXPECT_EQ(Vector4f(0, 0, 0, 0), Builtin("velto_LightColor3"));
    EXPECT_FLOAT_EQ(0.25f, Builtin("velto_4LightAtten0").x);
    EXPECT_TRUE(g_ShaderKeywords.IsEnabled(keywords::Create("VERTEXLIGHT_ON")));
    EXPECT_TRUE(g_ShaderKeywords.IsEnabled(keywords::Create("DIRECTIONAL")));
    EXPECT_FLOAT_EQ(0.25f, Builtin("_LightColor0").y);
    // The direction towards the light: the transform's -Z.
    EXPECT_FLOAT_EQ(-1.0f, Builtin("_WorldSpaceLightPos0").z);

    Activate({});
    LightManager::SetupForwardBaseLights(Select(object, 0));
    EXPECT_FALSE(g_ShaderKeywords.IsEnabled(keywords::Create("VERTEXLIGHT_ON")));
    EXPECT_EQ(Vector4f(0, 0, 0, 0), Builtin("_LightColor0"));
}

// The vertex-light slots for one to four lights: each light's colour (twice its intensity), place and range
// factor in its own slot, the slots past the count dark, and the keyword on for any count above none.
TEST_F(LightSelectionTest, EachVertexLightFillsItsOwnSlotAndTheRestStayDark)
{
    LitTestRenderer object(Vector3f(0, 0, 0));
    for (int count = 1; count <= 4; ++count)
    {
        std::vector<Light*> lights;
        for (int i = 0; i < count; ++i)
        {
            Light* light = MakeLight(kLightPoint, Vector3f(float(i + 1), 2.0f, -1.0f));
            light->SetIntensity(0.25f);
            light->SetRange(float(2 * (i + 1)));
            lights.push_back(light);
        }
        Activate(lights);
        const ForwardLightsBlock& block = Select(object, 0);
        ASSERT_EQ(count, block.vertexLightCount);
        LightManager::SetupForwardBaseLights(block);
        EXPECT_TRUE(g_ShaderKeywords.IsEnabled(keywords::Create("VERTEXLIGHT_ON"))) << count;
        const Vector4f x = Builtin("velto_4LightPosX0"), atten = Builtin("velto_4LightAtten0");
        const float xs[4] = {x.x, x.y, x.z, x.w}, attens[4] = {atten.x, atten.y, atten.z, atten.w};
        const char* colours[4] = {"velto_LightColor0", "velto_LightColor1", "velto_LightColor2", "velto_LightColor3"};
        for (int j = 0; j < 4; ++j)
        {
            const Light* light = j < count ? block.GetVertexLights()[j]->light : nullptr;
            EXPECT_FLOAT_EQ(light ? 0.5f : 0.0f, Builtin(colours[j]).x) << count << " lights, slot " << j;
            EXPECT_FLOAT_EQ(light ? light->GetWorldPosition().x : 0.0f, xs[j]) << count << " lights, slot " << j;
            EXPECT_FLOAT_EQ(light ? Light::CalcQuadFac(light->GetRange()) : 1.0f, attens[j])
                << count << " lights, slot " << j;
        }
    }
}

TEST_F(LightSelectionTest, VertexLightsGoToTheDeviceUpToItsLimit)
{
    gGraphicsCaps.maxLights = 2;
    std::vector<Light*> lights = {MakeLight(kLightPoint), MakeLight(kLightPoint), MakeLight(kLightPoint)};
    Activate(lights);
    const ActiveLight* pointers[3] = {&m_Active.lights[0], &m_Active.lights[1], &m_Active.lights[2]};
    m_Device.ClearCallLog();
    LightManager::SetupVertexLights(3, pointers);
    EXPECT_EQ(2, m_Device.CountCalls("SetLight"));
    EXPECT_EQ(std::vector<std::string>{"DisableLights 2"}, m_Device.GetCalls("DisableLights"));
}

TEST_F(LightSelectionTest, CullingTable)
{
    Camera* camera = MakeCamera();
    camera->SetFar(100.0f);
    Plane planes[6];
    const LightCullingInput input = ViewAlongZ(*camera, planes);

    // The view's left plane passes through the origin region; a point light sits outside it.
    const float radius = 1.0f;
    const Plane& left = planes[0];
    const Vector3f inside(0, 0, 10);
    const float insideDistance = left.GetDistanceToPoint(inside);
    auto outsideBy = [&](float d) { return inside - left.GetNormal() * (insideDistance + d); };

    Light* fading = MakeLight(kLightPoint, outsideBy(1.5f * radius));
    fading->SetRange(radius);
    Light* gone = MakeLight(kLightPoint, outsideBy(2.0f * radius + 0.01f));
    gone->SetRange(radius);
    Light* dim = MakeLight(kLightPoint, inside);
    dim->SetIntensity(0.009f);
    Light* area = MakeLight(kLightPoint, inside);
    area->SetType(kLightArea);
    Light* first = MakeLight(kLightDirectional);
    Light* second = MakeLight(kLightDirectional);
    Light* notImportant = MakeLight(kLightDirectional);
    notImportant->SetRenderMode(kLightRenderModeNotImportant);
    notImportant->SetIntensity(100.0f);

    ActiveLights active;
    FindAndCullActiveLights(input, active);
    ASSERT_EQ(3u, active.counts[ActiveLights::kDirectional]);
    EXPECT_TRUE(active.hasMainLight);
    EXPECT_EQ(first, active.lights[0].light);
    EXPECT_EQ(second, active.lights[1].light);
    EXPECT_EQ(0u, active.counts[ActiveLights::kOnScreenPoint]);
    ASSERT_EQ(1u, active.counts[ActiveLights::kOffScreenPoint]);
    const ActiveLight& off = active.lights[3];
    EXPECT_EQ(fading, off.light);
    EXPECT_TRUE(off.offScreen);
    EXPECT_NEAR(0.5f, off.fade, 1e-4f);
    EXPECT_EQ(4u, active.lights.size()) << "the far, dim and area lights are not active";

    // A not-important directional light is never main, even alone.
    first->SetEnabled(false);
    second->SetEnabled(false);
    FindAndCullActiveLights(input, active);
    EXPECT_FALSE(active.hasMainLight);
    EXPECT_EQ(notImportant, active.lights[0].light);

    // An unknown kind is reported and skipped.
    Light* odd = MakeLight(kLightPoint, inside);
    odd->SetType(9);
    LogCapture log;
    FindAndCullActiveLights(input, active);
    EXPECT_TRUE(log.Contains("Unsupported light type"));
    for (const ActiveLight& a : active.lights)
        EXPECT_NE(odd, a.light);
}

TEST_F(LightSelectionTest, PerObjectListsKeepLightsThatReachTheObject)
{
    Camera* camera = MakeCamera();
    Plane planes[6];
    const LightCullingInput input = ViewAlongZ(*camera, planes);
    Light* sun = MakeLight(kLightDirectional);
    Light* near = MakeLight(kLightPoint, Vector3f(0, 0, 10));
    near->SetRange(2.0f);
    Light* masked = MakeLight(kLightPoint, Vector3f(0, 0, 10));
    masked->SetCullingMask(1u << 5);
    ActiveLights active;
    FindAndCullActiveLights(input, active);
    ASSERT_EQ(3u, active.lights.size());

    struct Case
    {
        Vector3f centre;
        int layer;
        size_t expected;
    } cases[] = {{Vector3f(0, 0, 11), 0, 2}, {Vector3f(0, 0, 11), 5, 3}, {Vector3f(0, 0, 40), 0, 1}};
    for (const Case& c : cases)
    {
        LitTestRenderer object(c.centre);
        dynamic_array<uint32_t> list(kMemTempAlloc);
        CullPerObjectLights(active, object.Node().worldAABB, object.Node().localAABB, object.Node().worldMatrix, 1.0f,
                            object.GetRendererType(), 1u << c.layer, false, false, list);
        EXPECT_EQ(c.expected, list.size()) << c.centre.z << " layer " << c.layer;
    }
    (void)sun;
}

// A directional light baked into the lightmaps (auto mode) no longer lights objects that are lit by those
// lightmaps, unless dual lightmaps keep real-time light near the camera; it still lights everything else, and
// a real-time-only light lights the baked-lit objects too.
TEST_F(LightSelectionTest, ABakedSunLeavesOutOnlyTheObjectsItsSingleLightmapsLight)
{
    Camera* camera = MakeCamera();
    Plane planes[6];
    const LightCullingInput input = ViewAlongZ(*camera, planes);
    MakeLight(kLightDirectional);
    ActiveLights active;
    FindAndCullActiveLights(input, active);
    ASSERT_EQ(1u, active.lights.size());
    const struct Case
    {
        int mode;
        bool bakedLit, dual;
        size_t expected;
    } cases[] = {
        {kLightmappingAuto, false, false, 1},        {kLightmappingAuto, true, false, 0},
        {kLightmappingAuto, true, true, 1},          {kLightmappingRealtimeOnly, true, false, 1},
    };
    for (const Case& c : cases)
    {
        active.lights[0].lightmapMode = c.mode;
        LitTestRenderer object(Vector3f(0, 0, 40));
        dynamic_array<uint32_t> list(kMemTempAlloc);
        CullPerObjectLights(active, object.Node().worldAABB, object.Node().localAABB, object.Node().worldMatrix, 1.0f,
                            object.GetRendererType(), 1u, c.bakedLit, c.dual, list);
        EXPECT_EQ(c.expected, list.size()) << c.mode << " " << c.bakedLit << " " << c.dual;
    }
}

// A light that gets neither a pass nor one of the four vertex slots lights the object through the ambient
// term: a normal facing it reads the light's diffuse value (twice intensity times colour, attenuated), the far
// side about a seventeenth of it.
TEST_F(LightSelectionTest, LightsBeyondThePassesAndVertexSlotsShineFromTheirSideThroughTheAmbientTerm)
{
    const Vector3f up(0, 1, 0), down(0, -1, 0), back(0, 0, -1), forward(0, 0, 1);
    LitTestRenderer object(Vector3f(0, 0, 0));

    // A second directional light (shining along +Z) beside the main one: folded in at full weight.
    Light* sun = MakeLight(kLightDirectional);
    sun->SetIntensity(2.0f);
    Light* second = MakeLight(kLightDirectional);
    second->SetIntensity(0.8f);
    second->SetColor(ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f));
    Activate({sun, second}, true);
    {
        const ForwardLightsBlock& block = Select(object, 0);
        ASSERT_EQ(sun, block.mainLight->light);
        EXPECT_EQ(0, block.vertexLightCount);
        const Vector3f facing = AmbientAt(block, back), away = AmbientAt(block, forward);
        EXPECT_NEAR(0.8f, facing.x, 1e-3f);
        EXPECT_NEAR(0.4f, facing.y, 1e-3f);
        EXPECT_NEAR(1.6f, facing.z, 1e-3f);
        EXPECT_NEAR(1.6f / 17.0f, away.z, 1e-3f);
    }

    // Four near point lights take the vertex slots; a fifth, above and farther, goes to the ambient term.
    std::vector<Light*> points = {MakeLight(kLightPoint, Vector3f(1, 0, 0)), MakeLight(kLightPoint, Vector3f(-1, 0, 0)),
                                  MakeLight(kLightPoint, Vector3f(0, 0, 1)), MakeLight(kLightPoint, Vector3f(0, 0, -1)),
                                  MakeLight(kLightPoint, Vector3f(0, 3, 0))};
    for (Light* p : points)
        p->SetRange(10.0f);
    Activate(points);
    {
        const ForwardLightsBlock& block = Select(object, 0);
        ASSERT_EQ(4, block.vertexLightCount);
        for (int i = 0; i < 4; ++i)
            EXPECT_NE(points[4], block.GetVertexLights()[i]->light);
        // Attenuated at its distance of 3: 1 / (1 + 25 / 10² · 3²).
        EXPECT_NEAR(2.0f / 3.25f, AmbientAt(block, up).x, 1e-3f);
        EXPECT_NEAR(2.0f / 3.25f / 17.0f, AmbientAt(block, down).x, 1e-3f);
    }

    // A point light whose range is smaller than the object: dimmed by range² over the object's size², and
    // attenuated at no less than that size.
    LitTestRenderer big(Vector3f(0, 0, 0), Vector3f(5, 5, 5));
    points[4]->SetRange(2.0f);
    Activate(points);
    {
        const ForwardLightsBlock& block = Select(big, 0);
        const float size2 = 75.0f, range2 = 4.0f;
        const float expected = 2.0f * (range2 / size2) / (1.0f + 25.0f / range2 * size2);
        EXPECT_NEAR(expected, AmbientAt(block, up).x, expected * 1e-3f);
    }

    // A point light at the object's centre has no side: finite, alike left and right. Dim, it stays the
    // least important and so is the one folded into the ambient term.
    points[4]->SetRange(10.0f);
    points[4]->SetIntensity(0.1f);
    points[4]->GetGameObject().GetTransform().SetPosition(Vector3f(0, 0, 0));
    Activate(points);
    {
        const ForwardLightsBlock& block = Select(object, 0);
        ASSERT_EQ(4, block.vertexLightCount);
        for (int i = 0; i < 4; ++i)
            EXPECT_NE(points[4], block.GetVertexLights()[i]->light);
        const Vector3f left = AmbientAt(block, Vector3f(-1, 0, 0)), right = AmbientAt(block, Vector3f(1, 0, 0));
        EXPECT_TRUE(std::isfinite(left.x));
        EXPECT_GT(left.x, 0.0f);
        EXPECT_FLOAT_EQ(left.x, right.x);
    }

    // The last automatic add light, a directional one half way in importance between its neighbours, is
    // also folded in with the weight its additive pass leaves out; the lights after it at full weight.
    Light* main = MakeLight(kLightDirectional);
    main->SetIntensity(2.0f);
    Light* lastAdd = MakeLight(kLightDirectional);
    Light* half = MakeLight(kLightDirectional);
    half->SetIntensity(0.5f);
    Light* quarter = MakeLight(kLightDirectional);
    quarter->SetIntensity(0.25f);
    Activate({main, lastAdd, half, quarter}, true);
    {
        const ForwardLightsBlock& block = Select(object, 1);
        ASSERT_EQ(1, block.addLightCount);
        ASSERT_EQ(lastAdd, block.GetAddLights()[0]->light);
        // (1 - 0.5) / (2 - 0.5) of its importance goes to the pass.
        EXPECT_NEAR(1.0f / 3.0f, block.lastAddLightBlend, 1e-3f);
        EXPECT_NEAR(2.0f * (2.0f / 3.0f + 0.5f + 0.25f), AmbientAt(block, back).x, 2e-3f);
        // Lightmapped, none of them reaches the ambient term.
        EXPECT_NEAR(0.0f, AmbientAt(Select(object, 1, true), back).x, 1e-6f);
    }
}

// A light's screen rectangle is the bounds of its projected volume: a spot light's cone (apex and the four
// base corners) and a point light's cube, here off to the right of a camera that stands back from the
// world origin, so no point outside the volume (the origin sits at the screen centre) can widen it.
TEST_F(LightSelectionTest, ScreenRectanglesBoundTheProjectedLightVolume)
{
    Camera* camera = MakeCamera();
    camera->GetGameObject().GetTransform().SetPosition(Vector3f(0, 0, -10));
    camera->SetFar(100.0f);
    Plane planes[6];
    const LightCullingInput input = ViewAlongZ(*camera, planes);

    Light* spot = MakeLight(kLightSpot, Vector3f(3, 0, 5));
    spot->SetRange(5.0f);
    spot->SetSpotAngle(30.0f);
    Light* point = MakeLight(kLightPoint, Vector3f(4, 1, 5));
    point->SetRange(1.0f);
    Light* sun = MakeLight(kLightDirectional);

    const float r = 5.0f * std::tan(15.0f * 3.14159265f / 180.0f);
    const std::vector<Vector3f> cone = {Vector3f(3, 0, 5), Vector3f(3 - r, -r, 10), Vector3f(3 + r, -r, 10),
                                        Vector3f(3 + r, r, 10), Vector3f(3 - r, r, 10)};
    std::vector<Vector3f> cube;
    for (int i = 0; i < 8; ++i)
        cube.push_back(Vector3f(i & 1 ? 5.0f : 3.0f, i & 2 ? 2.0f : 0.0f, i & 4 ? 6.0f : 4.0f));
    struct Case
    {
        const char* what;
        Light* light;
        std::vector<Vector3f> corners;
    } cases[] = {{"spot", spot, cone}, {"point", point, cube}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        float mn[2] = {1e9f, 1e9f}, mx[2] = {-1e9f, -1e9f};
        for (const Vector3f& p : c.corners)
        {
            Vector3f ndc;
            ASSERT_TRUE(input.worldToClip.PerspectiveMultiplyPoint3(p, ndc));
            for (int axis = 0; axis < 2; ++axis)
            {
                mn[axis] = std::min(mn[axis], ndc[axis]);
                mx[axis] = std::max(mx[axis], ndc[axis]);
            }
        }
        Matrix4x4f lightToWorld = c.light->GetWorldToLocalMatrix();
        lightToWorld.Invert_Full();
        Rectf rect;
        ASSERT_TRUE(CalculateLightScreenBounds(input, *c.light, lightToWorld, rect));
        EXPECT_NEAR((mn[0] + 1) * 0.5f, rect.x, 1e-4f);
        EXPECT_NEAR((mn[1] + 1) * 0.5f, rect.y, 1e-4f);
        EXPECT_NEAR((mx[0] - mn[0]) * 0.5f, rect.width, 1e-4f);
        EXPECT_NEAR((mx[1] - mn[1]) * 0.5f, rect.height, 1e-4f);
        EXPECT_GT(rect.x, 0.5f) << "the whole volume lies right of the screen centre";
    }
    Rectf none;
    EXPECT_FALSE(CalculateLightScreenBounds(input, *sun, Matrix4x4f::identity, none)) << "a sun has no rectangle";
}

// What the culling works out for one light of range 2 seen by a camera at the origin (near 0.3, far 100) with a
// shadow distance of 20: whether its volume crosses the near or the far plane (a point light's sphere grown by
// 1.27 for its drawn volume), whether shadows are possible (its nearest point within the shadow distance, which
// must reach past the near plane, and within the stable fit's sphere), and for a light baked in auto mode that
// one without possible shadows is left to the vertex-lit path.
TEST_F(LightSelectionTest, ALocalLightsPlaneCrossingsAndPossibleShadowsFollowItsDepth)
{
    Camera* camera = MakeCamera();
    camera->SetFar(100.0f);
    Plane planes[6];
    LightCullingInput input = ViewAlongZ(*camera, planes);
    const struct Case
    {
        int type;
        float z, shadowDistance;
        bool sphere, baked;
        bool crossesNear, crossesFar, shadows, onScreen;
    } cases[] = {
        {kLightPoint, 10.0f, 20.0f, false, false, false, false, true, true},
        // 1.27 times the range reaches the near plane from 2.8 but not from 2.9.
        {kLightPoint, 2.8f, 20.0f, false, false, true, false, true, true},
        {kLightPoint, 2.9f, 20.0f, false, false, false, false, true, true},
        // Reaching exactly 0.999 of the far plane it crosses that.
        {kLightPoint, 100.0f * 0.999f - 1.27f * 2.0f, 20.0f, false, false, false, true, false, true},
        {kLightPoint, 97.4f, 20.0f, false, false, false, true, false, true},
        {kLightPoint, 97.4f, 20.0f, false, true, false, true, false, false},
        // Nearest point at 18, then at 20: inside the shadow distance, then at it.
        {kLightPoint, 20.0f, 20.0f, false, true, false, false, true, true},
        {kLightPoint, 22.0f, 20.0f, false, true, false, false, false, false},
        // A shadow distance short of the near plane allows none.
        {kLightPoint, 1.0f, 0.2f, false, false, true, false, false, true},
        {kLightPoint, 1.0f, 0.3f, false, false, true, false, false, true},
        {kLightPoint, 1.0f, 0.31f, false, false, true, false, true, true},
        // The sphere (centre 5, radius 3) takes in lights whose range reaches it.
        {kLightPoint, 9.9f, 20.0f, true, false, false, false, true, true},
        {kLightPoint, 10.1f, 20.0f, true, true, false, false, false, false},
        // A spot light along the view: its cone from its place to 2 further on.
        {kLightSpot, 10.0f, 20.0f, false, false, false, false, true, true},
        {kLightSpot, 0.2f, 20.0f, false, false, true, false, true, true},
        {kLightSpot, 97.95f, 20.0f, false, false, false, true, false, true},
        // A cone ending exactly at 0.999 of the far plane crosses it; one a step short does not.
        {kLightSpot, 97.9f, 20.0f, false, false, false, true, false, true},
        {kLightSpot, 97.89f, 20.0f, false, false, false, false, false, true},
        // Its apex on the far plane itself still leaves it on the screen.
        {kLightSpot, 100.0f, 20.0f, false, false, false, true, false, true},
        // Its apex exactly at 1.001 of the near plane crosses that.
        {kLightSpot, 0.3f * 1.001f, 20.0f, false, false, true, false, true, true},
    };
    for (const Case& c : cases)
    {
        input.shadowDistance = c.shadowDistance;
        input.useShadowSphere = c.sphere;
        input.shadowSphereCenter = Vector3f(0, 0, 5);
        input.shadowSphereRadius = 3.0f;
        Light* light = MakeLight(c.type, Vector3f(0, 0, c.z));
        light->SetRange(2.0f);
        light->SetActuallyLightmapped(c.baked);
        light->SetLightmappingMode(kLightmappingAuto);
        ActiveLights active;
        FindAndCullActiveLights(input, active);
        const std::string what = std::string(c.type == kLightSpot ? "spot" : "point") + " at " + std::to_string(c.z) +
                                 (c.baked ? " baked" : "") + (c.sphere ? " sphere" : "");
        ASSERT_EQ(1u, active.lights.size()) << what;
        const ActiveLight& a = active.lights[0];
        EXPECT_EQ(c.crossesNear, a.crossesNearPlane) << what;
        EXPECT_EQ(c.crossesFar, a.crossesFarPlane) << what;
        EXPECT_EQ(c.shadows, a.shadowsPossible) << what;
        EXPECT_EQ(c.onScreen, a.onScreen) << what;
        EXPECT_EQ(!c.onScreen, a.screenRect.width == 0.0f && a.screenRect.height == 0.0f) << what;
        if (c.type == kLightPoint)
        {
            EXPECT_EQ(Vector3f(0, 0, c.z), a.bounds.GetCenter()) << what;
            EXPECT_EQ(Vector3f(2, 2, 2), a.bounds.GetExtent()) << what;
        }
        else
        {
            EXPECT_NEAR(c.z, a.bounds.GetCenter().z - a.bounds.GetExtent().z, 1e-4f) << what;
            EXPECT_NEAR(c.z + 2.0f, a.bounds.GetCenter().z + a.bounds.GetExtent().z, 1e-4f) << what;
        }
        DestroyObjectHighLevel(&light->GetGameObject());
    }
}

// A light folded into the ambient term adds its colour at twice its intensity times its weight; a point light
// at the object's very centre has no direction, so it adds nothing to the bands of a direction, while one
// off to a side adds them along its direction.
TEST_F(LightSelectionTest, APointLightAtTheCentreAddsNoDirectionToTheAmbientTerm)
{
    LitTestRenderer object(Vector3f(1, 2, 3));
    const VisibleNode node = object.Node();
    Light* light = MakeLight(kLightPoint, Vector3f(1, 2, 3));
    light->SetRange(10.0f);
    light->SetIntensity(0.5f);
    light->SetColor(ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f));
    float sh[9][3] = {};
    LightManager::AddLightToSH(node, *light, sh, 0.5f);
    // At no distance, attenuated at the object's size (0.75): 1 / (1 + 25 / 100 * 0.75).
    const float scale = 0.5f * 2.0f * 0.5f * 2.956793f / (1.0f + 0.25f * 0.75f);
    EXPECT_NEAR(0.2820948f * scale, sh[0][0], 1e-5f);
    EXPECT_NEAR(0.2820948f * scale * 0.25f, sh[0][2], 1e-5f);
    // The sixth band's constant part (z² - 1/3 with no z) is all the rest.
    EXPECT_NEAR(-0.9461747f / 3.0f * scale, sh[6][0], 1e-5f);
    for (int k = 1; k < 9; ++k)
        for (int c = 0; c < 3 && k != 6; ++c)
            EXPECT_EQ(0.0f, sh[k][c]) << k << " " << c;

    // Along +x (3 away): the x band (index 3) takes it, y and z stay empty.
    light->GetGameObject().GetTransform().SetPosition(Vector3f(4, 2, 3));
    float side[9][3] = {};
    LightManager::AddLightToSH(node, *light, side, 1.0f);
    EXPECT_LT(side[3][0], 0.0f);
    EXPECT_NEAR(0.0f, side[1][0], 1e-6f);
    EXPECT_NEAR(0.0f, side[2][0], 1e-6f);
}

// Each vertex light reaches the device in its own slot with its final colour times its fade (alpha kept):
// the fade of an off-screen light dims it.
TEST_F(LightSelectionTest, EachVertexLightReachesTheDeviceWithItsColourTimesItsFade)
{
    gGraphicsCaps.maxLights = 8;
    Light* red = MakeLight(kLightPoint, Vector3f(1, 2, 3));
    red->SetColor(ColorRGBAf(0.9f, 0.3f, 0.1f, 0.5f));
    red->SetRange(4.0f);
    Light* blue = MakeLight(kLightSpot, Vector3f(-1, 0, 2));
    blue->SetColor(ColorRGBAf(0.1f, 0.2f, 0.8f, 1.0f));
    blue->SetIntensity(2.0f);
    Activate({red, blue});
    m_Active.lights[1].fade = 0.25f;
    const ActiveLight* pointers[2] = {&m_Active.lights[0], &m_Active.lights[1]};
    LightManager::SetupVertexLights(2, pointers);
    const BuiltinShaderParamValues& values = m_Device.GetBuiltinParamValues();
    const Vector4f colours[2] = {Vector4f(0.9f, 0.3f, 0.1f, 0.5f), Vector4f(0.1f * 0.5f, 0.2f * 0.5f, 0.8f * 0.5f, 2.0f)};
    for (int i = 0; i < 2; ++i)
    {
        const Vector4f c = values.GetVectorParam(kShaderVecLightColor0 + i);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(colours[i][k], c[k], 1e-5f) << "light " << i << " channel " << k;
    }
}

// Without pixel lights six point lights at the object (importance their intensity) fill the four vertex slots
// in importance order; the last slot's light blends out by where it stands between its neighbours, and the
// device gets it at that share.
TEST_F(LightSelectionTest, TheLastVertexLightBlendsByItsPlaceBetweenItsNeighbours)
{
    LitTestRenderer object(Vector3f(0, 0, 0));
    const float intensities[6] = {0.5f, 1.0f, 0.1f, 0.8f, 0.4f, 0.9f};
    std::vector<Light*> lights;
    for (const float intensity : intensities)
    {
        lights.push_back(MakeLight(kLightPoint, Vector3f(0, 0, 0)));
        lights.back()->SetIntensity(intensity);
    }
    Activate(lights);
    const ForwardLightsBlock& block = Select(object, 0);
    ASSERT_EQ(4, block.vertexLightCount);
    EXPECT_EQ(0, block.addLightCount);
    const float order[4] = {1.0f, 0.9f, 0.8f, 0.5f};
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(order[i], block.GetVertexLights()[i]->light->GetIntensity()) << i;
    const float blend = (0.5f - 0.4f) / (0.8f - 0.4f + 0.001f);
    EXPECT_NEAR(blend, block.lastVertexLightBlend, 1e-4f);
    EXPECT_FLOAT_EQ(1.0f, block.lastAddLightBlend);
    LightManager::SetupForwardBaseLights(block);
    EXPECT_NEAR(2.0f * 0.5f * blend, Builtin("velto_LightColor3").x, 1e-4f);
    EXPECT_NEAR(2.0f * 1.0f, Builtin("velto_LightColor0").x, 1e-4f);
}

// The last automatic add light, also the first vertex light, reaches the device at the share its additive
// pass leaves out; the vertex lights after it at full weight (the last one's blend is whole here).
TEST_F(LightSelectionTest, TheLastAddLightGoesToTheDeviceAtTheShareItsPassLeavesOut)
{
    LitTestRenderer object(Vector3f(0, 0, 0));
    const float intensities[4] = {1.0f, 0.6f, 0.3f, 0.2f};
    std::vector<Light*> lights;
    for (const float intensity : intensities)
    {
        lights.push_back(MakeLight(kLightPoint, Vector3f(0, 0, 0)));
        lights.back()->SetIntensity(intensity);
    }
    Activate(lights);
    const ForwardLightsBlock& block = Select(object, 2);
    ASSERT_EQ(2, block.addLightCount);
    ASSERT_EQ(3, block.vertexLightCount);
    const float blend = (0.6f - 0.3f) / (1.0f - 0.3f + 0.001f);
    EXPECT_NEAR(blend, block.lastAddLightBlend, 1e-4f);
    EXPECT_FLOAT_EQ(1.0f, block.lastVertexLightBlend);
    LightManager::SetupForwardBaseLights(block);
    EXPECT_NEAR(2.0f * 0.6f * (1.0f - blend), Builtin("velto_LightColor0").x, 1e-4f);
    EXPECT_NEAR(2.0f * 0.3f, Builtin("velto_LightColor1").x, 1e-4f);
    EXPECT_NEAR(2.0f * 0.2f, Builtin("velto_LightColor2").x, 1e-4f);
    EXPECT_EQ(Vector4f(0, 0, 0, 0), Builtin("velto_LightColor3"));
}

// The scene's main light, automatically lightmapped and not important, stays the main light of an object that
// takes no light probes (a sun that is not important would not otherwise be made the main light).
TEST_F(LightSelectionTest, AnAutomaticallyLightmappedMainLightStaysItForAnObjectWithoutProbes)
{
    LitTestRenderer object(Vector3f(0, 0, 0));
    Light* sun = MakeLight(kLightDirectional);
    sun->SetRenderMode(kLightRenderModeNotImportant);
    sun->SetLightmappingMode(kLightmappingAuto);
    sun->SetActuallyLightmapped(true);
    Activate({sun}, true);
    ASSERT_EQ(kLightmappingAuto, m_Active.lights[0].lightmapMode);
    const ForwardLightsBlock& block = Select(object, 1);
    ASSERT_NE(nullptr, block.mainLight);
    EXPECT_EQ(sun, block.mainLight->light);
}
