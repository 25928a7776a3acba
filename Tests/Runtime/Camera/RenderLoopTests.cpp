// The render loop on the recording device: gathering and the queue split, the default material for
// empty slots, skipped degenerate nodes, transparent order, pass set-ups skipped for equal state, the
// sorters with distances that are not numbers, and the borrowed temporary textures.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "External/tintforge/Library/FastPropertyName.h"
#include "External/tintforge/Library/ShaderKeywords.h"
#include "External/tintforge/Library/TintforgeRuntime.h"
#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderLoops/ForwardVertexRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Runtime/Shaders/MaterialFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
std::vector<std::string>& Draws()
{
    static std::vector<std::string> s_Draws;
    return s_Draws;
}

// A renderer of its own whose draws are logged by name.
class LoggingRenderer : public BaseRenderer
{
public:
    LoggingRenderer(const char* name, const Vector3f& center) : BaseRenderer(kRendererUnknown), m_Name(name)
    {
        m_TransformInfo.worldMatrix.SetIdentity();
        m_TransformInfo.worldAABB = AABB(center, Vector3f(0.5f, 0.5f, 0.5f));
        m_TransformDirty = m_BoundsDirty = false;
    }
    void Render(int subset, const ChannelAssigns&) override
    {
        Draws().push_back(m_Name + ":" + std::to_string(subset));
        if (const auto* device = dynamic_cast<const NullGfxDevice*>(&GetGfxDevice()))
        {
            const std::vector<std::string> colours = device->GetCalls("SetColor");
            lastColour = colours.empty() ? std::string() : colours.back();
        }
    }
    void UpdateTransformInfo() override {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return int(materials.size()); }
    PPtr<Velto::Material> GetMaterial(int index) const override
    {
        return PPtr<Velto::Material>::FromInstanceID(materials[size_t(index)] ? materials[size_t(index)]->GetInstanceID() : 0);
    }

    std::vector<Velto::Material*> materials;
    // The fixed-function colour the device was last given when this renderer last drew.
    std::string lastColour;

private:
    std::string m_Name;
};

class RecordingPool : public RenderLoopTempBufferPool
{
public:
    void ReleaseTempBuffer(RenderTexture* texture) override { released.push_back(texture); }
    std::vector<RenderTexture*> released;
};

class RenderLoopTest : public MaterialFixture
{
protected:
    void SetUp() override
    {
        MaterialFixture::SetUp();
        Draws().clear();
        ResetForwardRenderLoopStats();
        m_Shader = MakeShader(kPlainShaderText);
    }
    void TearDown() override
    {
        Draws().clear();
        MaterialFixture::TearDown();
    }

    Velto::Material* MakeQueueMaterial(int queue)
    {
        Velto::Material* material = MakeMaterial(m_Shader);
        material->SetCustomRenderQueue(queue);
        return material;
    }
    void AddNode(LoggingRenderer& renderer, float invScale = 1.0f)
    {
        VisibleNode& node = m_Results.nodes.push_back();
        node = VisibleNode();
        static_cast<TransformInfo&>(node) = renderer.GetTransformInfo();
        node.invScale = invScale;
        node.renderer = &renderer;
    }

    Shader* m_Shader = nullptr;
    CullResults m_Results;
    RenderLoop m_Loop;
};
} // namespace

TEST_F(RenderLoopTest, QueueSplitDefaultMaterialAndDegenerateScale)
{
    LoggingRenderer a("a", Vector3f(0, 0, -5)), skipped("skipped", Vector3f(0, 0, -5));
    a.materials = {MakeQueueMaterial(2500), nullptr, MakeQueueMaterial(2501)};
    skipped.materials = {MakeQueueMaterial(2000)};
    AddNode(a);
    AddNode(skipped, std::numeric_limits<float>::infinity());
    m_Loop.PrepareFrame(false);
    m_Loop.GatherRenderObjects(m_Results);
    ASSERT_EQ(2u, m_Loop.m_Objects[0].size());
    ASSERT_EQ(1u, m_Loop.m_Objects[1].size());
    EXPECT_EQ(2500, m_Loop.m_Objects[0][0].queueIndex);
    EXPECT_EQ(Velto::Material::GetDefault(), m_Loop.m_Objects[0][1].material);
    EXPECT_EQ(1, m_Loop.m_Objects[0][1].sourceMaterialIndex);
    EXPECT_EQ(2501, m_Loop.m_Objects[1][0].queueIndex);
    // -|centre - camera|² with the camera at the origin; along the view axis 5 in front.
    EXPECT_FLOAT_EQ(-25.0f, m_Loop.m_Objects[1][0].distance);
    EXPECT_FLOAT_EQ(5.0f, m_Loop.m_Objects[1][0].distanceAlongView);

    DoRenderLoop(m_Loop, 1, m_Results, false);
    // The default material's queue (2000) draws before 2500; the transparent entry last.
    EXPECT_EQ((std::vector<std::string>{"a:1", "a:0", "a:2"}), Draws());
}

// The distances an entry sorts by are taken from a camera that stands away from the origin: along the view
// from the camera's own place (its view matrix's translation counted), and for an orthographic sort the
// distance is that depth too.
TEST_F(RenderLoopTest, SortDistancesAreMeasuredFromACameraAwayFromTheOrigin)
{
    LoggingRenderer a("a", Vector3f(1, 0, -5));
    a.materials = {MakeQueueMaterial(2000)};
    AddNode(a);
    for (const bool orthographic : {false, true})
    {
        m_Loop.PrepareFrame(false);
        m_Loop.m_CurCameraMatrix.SetTranslate(Vector3f(0, 0, -3)); // a camera at z = 3 looking down -z
        m_Loop.m_CurCameraPos = Vector3f(0, 0, 3);
        m_Loop.m_SortOrthographic = orthographic;
        m_Loop.GatherRenderObjects(m_Results);
        ASSERT_EQ(1u, m_Loop.m_Objects[0].size());
        EXPECT_FLOAT_EQ(8.0f, m_Loop.m_Objects[0][0].distanceAlongView) << orthographic;
        EXPECT_FLOAT_EQ(orthographic ? -8.0f : -65.0f, m_Loop.m_Objects[0][0].distance) << orthographic;
    }
    m_Loop.m_SortOrthographic = false;
}

TEST_F(RenderLoopTest, TransparentBackToFrontAndEqualStateSkipsPassSetup)
{
    Velto::Material* glass = MakeQueueMaterial(3000);
    LoggingRenderer nearest("near", Vector3f(0, 0, -2)), middle("middle", Vector3f(0, 0, -5)),
        farthest("far", Vector3f(0, 0, -9));
    for (LoggingRenderer* r : {&nearest, &farthest, &middle})
    {
        r->materials = {glass};
        AddNode(*r);
    }
    DoRenderLoop(m_Loop, 1, m_Results, false);
    EXPECT_EQ((std::vector<std::string>{"far:0", "middle:0", "near:0"}), Draws());
    // One material, one pass, equal state: set up once, skipped twice.
    EXPECT_EQ(1u, GetForwardRenderLoopStats().passSetups);
    EXPECT_EQ(2u, GetForwardRenderLoopStats().passSetupsSkipped);
}

// A draw of another transform kind (a non-uniform scale between two plain ones) is not equal state: each of
// the three sets its pass up.
TEST_F(RenderLoopTest, ADrawOfAnotherTransformKindSetsItsPassUp)
{
    Velto::Material* glass = MakeQueueMaterial(3000);
    LoggingRenderer nearest("near", Vector3f(0, 0, -2)), middle("middle", Vector3f(0, 0, -5)),
        farthest("far", Vector3f(0, 0, -9));
    for (LoggingRenderer* r : {&nearest, &farthest, &middle})
    {
        r->materials = {glass};
        AddNode(*r);
    }
    m_Results.nodes[2].transformType = kTransformTypeNonUniformScale;
    DoRenderLoop(m_Loop, 1, m_Results, false);
    EXPECT_EQ((std::vector<std::string>{"far:0", "middle:0", "near:0"}), Draws());
    EXPECT_EQ(3u, GetForwardRenderLoopStats().passSetups);
    EXPECT_EQ(0u, GetForwardRenderLoopStats().passSetupsSkipped);
}

// A camera's sort mode picks the transparent order: by distance from the camera (perspective) or along its
// view axis (orthographic), the default following the projection. The two glasses order differently: the
// one off to the side is farther away but nearer along the view axis.
TEST_F(RenderLoopTest, TheCamerasSortModeChoosesDistanceOrDepthForTransparentOrder)
{
    Velto::GameObject* go = CreateGameObject("Camera", "Transform", "Camera", nullptr);
    Camera* camera = static_cast<Camera*>(go->QueryComponentImplementation(kCameraClassID));
    ASSERT_NE(nullptr, camera);
    Velto::Material* glass = MakeQueueMaterial(3000);
    LoggingRenderer ahead("ahead", Vector3f(0, 0, 5)), aside("aside", Vector3f(4, 0, 4.5f));
    const std::vector<std::string> byDistance = {"aside:0", "ahead:0"}, byDepth = {"ahead:0", "aside:0"};
    struct Case
    {
        bool orthographic;
        Camera::SortMode mode;
        std::vector<std::string> order;
    } cases[] = {{false, Camera::kSortDefault, byDistance}, {true, Camera::kSortDefault, byDepth},
                 {false, Camera::kSortOrthographic, byDepth}, {true, Camera::kSortPerspective, byDistance}};
    for (const Case& c : cases)
    {
        camera->SetOrthographic(c.orthographic);
        camera->SetSortMode(c.mode);
        m_Results.nodes.clear();
        for (LoggingRenderer* r : {&ahead, &aside})
        {
            r->materials = {glass};
            AddNode(*r);
        }
        Draws().clear();
        m_Loop.m_Camera = camera;
        DoRenderLoop(m_Loop, 1, m_Results, false);
        EXPECT_EQ(c.order, Draws()) << "orthographic " << c.orthographic << ", mode " << int(c.mode);
    }
    m_Loop.m_Camera = nullptr;
    DestroyObjectHighLevel(go);
}

TEST_F(RenderLoopTest, OpaqueFrontToBackAfterMaterial)
{
    Velto::Material* stone = MakeQueueMaterial(2000);
    LoggingRenderer nearest("near", Vector3f(0, 0, -2)), farthest("far", Vector3f(0, 0, -9));
    for (LoggingRenderer* r : {&farthest, &nearest})
    {
        r->materials = {stone};
        AddNode(*r);
    }
    DoRenderLoop(m_Loop, 1, m_Results, false);
    EXPECT_EQ((std::vector<std::string>{"near:0", "far:0"}), Draws());
}

// The vertex-lit loop orders as the forward one does: opaque objects by material (the lower instance id first),
// then front to back; transparent ones back to front before anything else. Each case gives one of the two the
// material of the lower id.
TEST_F(RenderLoopTest, TheVertexLitLoopSortsOpaqueByMaterialAndTransparentBackToFront)
{
    LoggingRenderer nearest("near", Vector3f(0, 0, -2)), farthest("far", Vector3f(0, 0, -9));
    const struct Case
    {
        int queue;
        bool nearHasTheLowerMaterial;
        std::vector<std::string> order;
    } cases[] = {{2000, true, {"near:0", "far:0"}},
                 {2000, false, {"far:0", "near:0"}},
                 {3000, true, {"far:0", "near:0"}},
                 {3000, false, {"far:0", "near:0"}}};
    for (const Case& c : cases)
    {
        Velto::Material* a = MakeQueueMaterial(c.queue);
        Velto::Material* b = MakeQueueMaterial(c.queue);
        Velto::Material* lower = a->GetInstanceID() < b->GetInstanceID() ? a : b;
        Velto::Material* higher = lower == a ? b : a;
        nearest.materials = {c.nearHasTheLowerMaterial ? lower : higher};
        farthest.materials = {c.nearHasTheLowerMaterial ? higher : lower};
        m_Results.nodes.clear();
        AddNode(farthest);
        AddNode(nearest);
        Draws().clear();
        DoRenderLoop(m_Loop, 0, m_Results, false);
        EXPECT_EQ(c.order, Draws()) << "queue " << c.queue << ", near has the lower material " << c.nearHasTheLowerMaterial;
    }
}

// The forward loop groups opaque objects of one shader by material (the lower instance id first) before
// drawing them front to back: the nearer object draws second when its material has the higher id.
TEST_F(RenderLoopTest, TheForwardLoopSortsOpaqueByMaterialBeforeDistance)
{
    LoggingRenderer nearest("near", Vector3f(0, 0, -2)), farthest("far", Vector3f(0, 0, -9));
    for (const bool nearHasTheLowerMaterial : {true, false})
    {
        Velto::Material* a = MakeQueueMaterial(2000);
        Velto::Material* b = MakeQueueMaterial(2000);
        Velto::Material* lower = a->GetInstanceID() < b->GetInstanceID() ? a : b;
        Velto::Material* higher = lower == a ? b : a;
        nearest.materials = {nearHasTheLowerMaterial ? lower : higher};
        farthest.materials = {nearHasTheLowerMaterial ? higher : lower};
        m_Results.nodes.clear();
        AddNode(farthest);
        AddNode(nearest);
        Draws().clear();
        DoRenderLoop(m_Loop, 1, m_Results, false);
        EXPECT_EQ(nearHasTheLowerMaterial ? (std::vector<std::string>{"near:0", "far:0"})
                                          : (std::vector<std::string>{"far:0", "near:0"}),
                  Draws())
            << nearHasTheLowerMaterial;
    }
}

// Opaque objects of one queue group by shader before material: the object of the lower shader id draws first
// though its material's id is the higher.
TEST_F(RenderLoopTest, OpaqueObjectsGroupByShaderBeforeMaterial)
{
    Shader* first = MakeShader(kPlainShaderText);
    Shader* second = MakeShader(kPlainShaderText);
    Velto::Material* secondsMaterial = MakeMaterial(second);
    Velto::Material* firstsMaterial = MakeMaterial(first);
    ASSERT_NE(first->GetInstanceID() < second->GetInstanceID(),
              firstsMaterial->GetInstanceID() < secondsMaterial->GetInstanceID())
        << "the two orders disagree";
    LoggingRenderer a("a", Vector3f(0, 0, -5)), b("b", Vector3f(0, 0, -5));
    a.materials = {firstsMaterial};
    b.materials = {secondsMaterial};
    AddNode(b);
    AddNode(a);
    DoRenderLoop(m_Loop, 1, m_Results, false);
    const bool firstIsLower = first->GetInstanceID() < second->GetInstanceID();
    EXPECT_EQ(firstIsLower ? (std::vector<std::string>{"a:0", "b:0"}) : (std::vector<std::string>{"b:0", "a:0"}),
              Draws());
}

TEST(ForwardSortTest, DistanceThatIsNotANumberSortsAfterEveryNumber)
{
    RenderObjectData a{}, b{};
    a.distance = std::numeric_limits<float>::quiet_NaN();
    b.distance = -4.0f;
    for (bool opaque : {true, false})
    {
        EXPECT_FALSE(ForwardPassSorts(a, b, opaque)) << opaque;
        EXPECT_TRUE(ForwardPassSorts(b, a, opaque)) << opaque;
    }
    // Two distances that are not numbers do not decide: the sort priority does (the lower first when
    // transparent, the higher when opaque).
    b.distance = a.distance;
    a.distanceSortPriority = 0;
    b.distanceSortPriority = 1;
    for (bool opaque : {true, false})
    {
        EXPECT_EQ(!opaque, ForwardPassSorts(a, b, opaque)) << opaque;
        EXPECT_EQ(opaque, ForwardPassSorts(b, a, opaque)) << opaque;
    }
}

TEST(RenderLoopTempBufferTest, NinthTextureIsRefusedAndReturned)
{
    RecordingPool pool;
    // The pool is process-wide: later tests release through the graphics module's one.
    RenderLoopTempBufferPool* const saved = GetRenderLoopTempBufferPool();
    SetRenderLoopTempBufferPool(&pool);
    RenderLoop loop;
    std::vector<int> storage(9);
    LogCapture capture;
    for (int i = 0; i < 9; ++i)
        AddRenderLoopTempBuffer(&loop, reinterpret_cast<RenderTexture*>(&storage[size_t(i)]));
    EXPECT_EQ(8, loop.m_TempBufferCount);
    ASSERT_EQ(1u, pool.released.size());
    EXPECT_EQ(reinterpret_cast<RenderTexture*>(&storage[8]), pool.released[0]);
    EXPECT_EQ(1u, capture.Count());
    CleanupAfterRenderLoop(loop);
    EXPECT_EQ(0, loop.m_TempBufferCount);
    EXPECT_EQ(9u, pool.released.size());
    SetRenderLoopTempBufferPool(saved);
}

TEST_F(RenderLoopTest, ObjectScaleSwitchesLodFadeKeyword)
{
    // A table of its own, so the keyword moves below whatever an earlier run of this test left in it.
    keywords::Cleanup();
    const int keyword = keywords::Create("ENABLE_LOD_FADE");
    SetObjectScale(GetGfxDevice(), 0.999f, 2.0f);
    EXPECT_FALSE(g_ShaderKeywords.IsEnabled(keyword));
    SetObjectScale(GetGfxDevice(), 0.0f, 2.0f);
    EXPECT_TRUE(g_ShaderKeywords.IsEnabled(keyword));
    SetObjectScale(GetGfxDevice(), 0.999f, 1.0f);

    // A table built again, another name first: the keyword moves, and the object scale follows it.
    const ShaderKeywordSet saved = g_ShaderKeywords;
    keywords::Cleanup();
    const int other = keywords::Create("ANOTHER_NAME_FIRST");
    const int moved = keywords::Create("ENABLE_LOD_FADE");
    ASSERT_NE(keyword, moved);
    g_ShaderKeywords.Reset();
    SetObjectScale(GetGfxDevice(), 0.0f, 2.0f);
    EXPECT_TRUE(g_ShaderKeywords.IsEnabled(moved));
    EXPECT_FALSE(g_ShaderKeywords.IsEnabled(other));
    SetObjectScale(GetGfxDevice(), 0.999f, 1.0f);
    EXPECT_FALSE(g_ShaderKeywords.IsEnabled(moved));
    g_ShaderKeywords = saved;
}

namespace
{
// A camera renderable whose draws join the renderers' log.
struct LoggingRenderable : Renderable
{
    explicit LoggingRenderable(const char* name) : name(name) {}
    void RenderRenderable(const CullResults&) override { Draws().push_back(name); }
    std::string name;
};

// The render manager's camera renderables drawn at their queue positions.
class RenderableLoopTest : public RenderLoopTest
{
protected:
    void SetUp() override
    {
        RenderLoopTest::SetUp();
        m_MadeManager = GetRenderManagerPtr() == nullptr;
        RenderManager::InitializeClass();
    }
    void TearDown() override
    {
        for (LoggingRenderable* r : {&m_Opaque, &m_Glass, &m_Late})
            GetRenderManager().RemoveCameraRenderable(r);
        if (m_MadeManager)
            RenderManager::CleanupClass();
        RenderLoopTest::TearDown();
    }
    LoggingRenderable m_Opaque{"renderable 2000"}, m_Glass{"renderable 3000"}, m_Late{"renderable 5000"};
    bool m_MadeManager = false;
};
} // namespace

// One at 3000 with entries at 3000 draws before them (the cursor moves at the first entry above 2501);
// without transparent entries it draws after the list. Each draws once per frame; one at the end of the
// transparent range (5000) never does.
TEST_F(RenderableLoopTest, CameraRenderablesDrawAtTheirQueuePositions)
{
    GetRenderManager().AddCameraRenderable(&m_Glass, 3000);
    GetRenderManager().AddCameraRenderable(&m_Opaque, 2000);
    GetRenderManager().AddCameraRenderable(&m_Late, 5000);
    LoggingRenderer stone("stone", Vector3f(0, 0, -5)), glass("glass", Vector3f(0, 0, -5));
    stone.materials = {MakeQueueMaterial(2450)};
    glass.materials = {MakeQueueMaterial(3000)};
    AddNode(stone);
    AddNode(glass);
    DoRenderLoop(m_Loop, 1, m_Results, false);
    EXPECT_EQ((std::vector<std::string>{"renderable 2000", "stone:0", "renderable 3000", "glass:0"}), Draws());

    Draws().clear();
    m_Results.nodes.clear();
    AddNode(stone);
    DoRenderLoop(m_Loop, 1, m_Results, false);
    EXPECT_EQ((std::vector<std::string>{"renderable 2000", "stone:0", "renderable 3000"}), Draws());

    // A loop told to leave them out draws none.
    Draws().clear();
    DoRenderLoop(m_Loop, 1, m_Results, true);
    EXPECT_EQ((std::vector<std::string>{"stone:0"}), Draws());
}

// The vertex-lit path: only the vertex passes fitting the lightmapping state and "ALWAYS" passes draw; a
// lightmap index without a lightmap texture counts as not lightmapped; a shader without a vertex-lit
// sub-shader draws nothing.
TEST_F(RenderLoopTest, VertexLitPathDrawsVertexAndAlwaysPassesOnly)
{
    Shader* vertexLit = MakeShader("Shader \"Test/VertexPasses\" { SubShader {"
                                   " Pass { Tags { \"LightMode\" = \"Vertex\" } Lighting On }"
                                   " Pass { Tags { \"LightMode\" = \"VertexLM\" } }"
                                   " Pass { Tags { \"LightMode\" = \"VertexLMRGBM\" } }"
                                   " Pass { } } }");
    Shader* forwardOnly = MakeShader("Shader \"Test/ForwardOnly\" { SubShader {"
                                     " Pass { Tags { \"LightMode\" = \"ForwardBase\" } } } }");
    LoggingRenderer plain("plain", Vector3f(0, 0, -3)), mapped("mapped", Vector3f(0, 0, -4)),
        forward("forward", Vector3f(0, 0, -5));
    plain.materials = {MakeMaterial(vertexLit)};
    mapped.materials = {MakeMaterial(vertexLit)};
    mapped.SetLightmapIndexIntNoDirty(0);
    forward.materials = {MakeMaterial(forwardOnly)};
    for (LoggingRenderer* r : {&plain, &mapped, &forward})
        AddNode(*r);
    DoRenderLoop(m_Loop, 0, m_Results, false);
    std::vector<std::string> draws = Draws();
    EXPECT_EQ(2, std::count(draws.begin(), draws.end(), "plain:0")) << "VERTEX and ALWAYS";
    EXPECT_EQ(2, std::count(draws.begin(), draws.end(), "mapped:0")) << "no lightmap texture: not lightmapped";
    EXPECT_EQ(0, std::count(draws.begin(), draws.end(), "forward:0"));
}

// On the vertex-lit path an object takes the lightmapped pass only when its lightmap slot holds a texture:
// a slot whose texture is missing leaves it vertex-lit.
TEST_F(RenderLoopTest, VertexLitObjectsUseTheLightmapPassOnlyWithALightmapTexture)
{
    Shader* shader = MakeShader("Shader \"Test/VertexOrMapped\" { SubShader {"
                                " Pass { Tags { \"LightMode\" = \"Vertex\" } Color (1,0,0,1) }"
                                " Pass { Tags { \"LightMode\" = \"VertexLM\" } Color (0,1,0,1) } } }");
    LightmapSettings* settings = Create<LightmapSettings>();
    SetManagerPtrInContext(kLightmapSettings, settings);
    LoggingRenderer mapped("mapped", Vector3f(0, 0, -3));
    mapped.materials = {MakeMaterial(shader)};
    mapped.SetLightmapIndexIntNoDirty(0);
    AddNode(mapped);
    const struct Case
    {
        bool texture;
        const char* colour;
    } cases[] = {{false, "SetColor 1 0 0"}, {true, "SetColor 0 1 0"}};
    for (const Case& c : cases)
    {
        LightmapData data;
        if (c.texture)
            data.m_Lightmap = PPtr<Object>::FromInstanceID(Create<Texture2D>()->GetInstanceID());
        settings->SetLightmaps({data});
        Draws().clear();
        DoRenderLoop(m_Loop, 0, m_Results, false);
        EXPECT_EQ(1u, Draws().size()) << c.texture;
        EXPECT_NE(std::string::npos, mapped.lastColour.find(c.colour)) << c.texture << " " << mapped.lastColour;
    }
    SetManagerPtrInContext(kLightmapSettings, nullptr);
}

// Objects of one shader and transform kind but different materials each set their own pass up on the
// vertex-lit path: each draws in its own material's colour.
TEST_F(RenderLoopTest, VertexLitObjectsOfDifferentMaterialsSetTheirOwnPassUp)
{
    Shader* tinted = MakeShader("Shader \"Test/VertexTint\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) }"
                                " SubShader { Pass { Tags { \"LightMode\" = \"Vertex\" } Color [_Color] } } }");
    LoggingRenderer red("red", Vector3f(0, 0, -3)), blue("blue", Vector3f(0, 0, -4));
    Velto::Material* redMaterial = MakeMaterial(tinted);
    redMaterial->SetColor(Tintforge::FastPropertyName("_Color"), ColorRGBAf(1, 0, 0, 1));
    Velto::Material* blueMaterial = MakeMaterial(tinted);
    blueMaterial->SetColor(Tintforge::FastPropertyName("_Color"), ColorRGBAf(0, 0, 1, 1));
    red.materials = {redMaterial};
    blue.materials = {blueMaterial};
    AddNode(red);
    AddNode(blue);
    DoRenderLoop(m_Loop, 0, m_Results, false);
    ASSERT_EQ(2u, Draws().size());
    EXPECT_NE(red.lastColour, blue.lastColour) << red.lastColour;
    EXPECT_NE(std::string::npos, red.lastColour.find("SetColor 1 0 0")) << red.lastColour;
    EXPECT_NE(std::string::npos, blue.lastColour.find("SetColor 0 0 1")) << blue.lastColour;
}

// Gathered under a replacement shader, each slot takes the replacement: with a tag, the first sub-shader
// answering the slot's own shader's value (its queue that sub-shader's), slots whose value none answers or
// whose shader has no value left out; without a tag, the first sub-shader for every slot.
TEST_F(RenderLoopTest, UnderAReplacementEachSlotTakesTheSubShaderAnsweringItsTag)
{
    Shader* replacement = MakeShader(
        "Shader \"Test/GatherReplacement\" {"
        " SubShader { Tags { \"RenderType\"=\"Transparent\" \"Queue\"=\"Transparent\" } Pass { Color (1,0,0,1) } }"
        " SubShader { Tags { \"RenderType\"=\"Opaque\" \"Queue\"=\"Geometry+5\" } Pass { Color (0,1,0,1) } } }");
    const auto tagged = [&](const char* name, const char* renderType) {
        return MakeMaterial(MakeShader(std::string("Shader \"") + name + "\" { SubShader { Tags { \"RenderType\"=\"" +
                                       renderType + "\" } Pass { Color (1,1,1,1) } } }"));
    };
    Velto::Material* opaque = tagged("Test/GatherOpaque", "Opaque");
    Velto::Material* transparent = tagged("Test/GatherTransparent", "Transparent");
    Velto::Material* cutout = tagged("Test/GatherCutout", "TransparentCutout");
    Velto::Material* untagged = MakeMaterial(m_Shader);
    LoggingRenderer a("a", Vector3f(0, 0, -5));
    a.materials = {opaque, cutout, transparent, untagged};
    AddNode(a);

    m_Results.shaderReplaceData.replacementShader = replacement;
    m_Results.shaderReplaceData.replacementTagID = Tintforge::GetShaderTagID("RenderType");
    m_Results.shaderReplaceData.replacementTagSet = 1;
    m_Loop.PrepareFrame(false);
    m_Loop.GatherRenderObjects(m_Results);
    ASSERT_EQ(1u, m_Loop.m_Objects[0].size());
    ASSERT_EQ(1u, m_Loop.m_Objects[1].size());
    const RenderObjectData& o = m_Loop.m_Objects[0][0];
    EXPECT_EQ(opaque, o.material);
    EXPECT_EQ(replacement, o.shader);
    EXPECT_EQ(1, o.subShaderIndex);
    EXPECT_EQ(2005, o.queueIndex);
    const RenderObjectData& t = m_Loop.m_Objects[1][0];
    EXPECT_EQ(transparent, t.material);
    EXPECT_EQ(0, t.subShaderIndex);
    EXPECT_EQ(3000, t.queueIndex);

    m_Results.shaderReplaceData.replacementTagSet = 0;
    m_Loop.PrepareFrame(false);
    m_Loop.GatherRenderObjects(m_Results);
    EXPECT_EQ(0u, m_Loop.m_Objects[0].size());
    ASSERT_EQ(4u, m_Loop.m_Objects[1].size());
    for (const RenderObjectData& entry : m_Loop.m_Objects[1])
    {
        EXPECT_EQ(replacement, entry.shader) << entry.sourceMaterialIndex;
        EXPECT_EQ(0, entry.subShaderIndex) << entry.sourceMaterialIndex;
    }
}

// Each rule of the forward sort deciding alone, every other field equal, in both orders: the sorting layer
// and the order within it, the queue, then for transparent entries back to front and the lower priority,
// then the lightmap, the larger static batch, the slot, and for opaque entries front to back and the higher
// priority.
TEST(ForwardSortTest, EachRuleDecidesWhenTheOnesBeforeItTie)
{
    using Set = void (*)(RenderObjectData&, RenderObjectData&);
    const struct Case
    {
        const char* rule;
        Set set;
        bool opaque, aFirst;
    } cases[] = {
        {"layer", [](RenderObjectData& a, RenderObjectData& b) { a.globalLayeringData = 1; b.globalLayeringData = 0; }, true, false},
        {"negative layer", [](RenderObjectData& a, RenderObjectData& b) { a.globalLayeringData = 0xFFFF; b.globalLayeringData = 0; }, false, true},
        {"order in layer", [](RenderObjectData& a, RenderObjectData& b) { a.globalLayeringData = 2u << 16; b.globalLayeringData = 1u << 16; }, true, false},
        {"queue", [](RenderObjectData& a, RenderObjectData& b) { a.queueIndex = 2000; b.queueIndex = 2001; }, false, true},
        {"queue before distance", [](RenderObjectData& a, RenderObjectData& b) { a.queueIndex = 2001; b.queueIndex = 2000; a.distance = -9; }, false, false},
        {"farther first", [](RenderObjectData& a, RenderObjectData& b) { a.distance = -4; b.distance = -9; }, false, false},
        {"lower priority first", [](RenderObjectData& a, RenderObjectData& b) { a.distanceSortPriority = 1; b.distanceSortPriority = 2; }, false, true},
        {"distance before lightmap", [](RenderObjectData& a, RenderObjectData& b) { a.distance = -9; a.lightmapIndex = 3; b.lightmapIndex = 0; }, false, true},
        {"lightmap", [](RenderObjectData& a, RenderObjectData& b) { a.lightmapIndex = 2; b.lightmapIndex = 1; }, true, false},
        {"lightmap before distance", [](RenderObjectData& a, RenderObjectData& b) { a.lightmapIndex = 1; b.distance = -1; }, true, false},
        {"larger static batch", [](RenderObjectData& a, RenderObjectData& b) { a.staticBatchIndex = 1; b.staticBatchIndex = 2; }, true, false},
        {"slot", [](RenderObjectData& a, RenderObjectData& b) { a.sourceMaterialIndex = 1; b.sourceMaterialIndex = 0; }, false, false},
        {"slot within a static batch ties", [](RenderObjectData& a, RenderObjectData& b) { a.staticBatchIndex = b.staticBatchIndex = 3; a.sourceMaterialIndex = 1; b.distance = -1; }, true, true},
        {"nearer first", [](RenderObjectData& a, RenderObjectData& b) { a.distance = -9; b.distance = -4; }, true, false},
        {"higher priority first", [](RenderObjectData& a, RenderObjectData& b) { a.distanceSortPriority = 1; b.distanceSortPriority = 2; }, true, false},
    };
    for (const Case& c : cases)
    {
        RenderObjectData a{}, b{};
        a.queueIndex = b.queueIndex = 2000;
        c.set(a, b);
        EXPECT_EQ(c.aFirst, ForwardPassSorts(a, b, c.opaque)) << c.rule;
        EXPECT_EQ(!c.aFirst, ForwardPassSorts(b, a, c.opaque)) << c.rule << " (swapped)";
    }
}

// On the forward path an object whose shader has only vertex-lit passes falls back to them: unlightmapped, it
// draws the vertex pass and the pass for every case, never the lightmapped ones.
TEST_F(RenderLoopTest, TheForwardPathFallsBackToTheVertexAndAlwaysPassesOfAVertexLitShader)
{
    Shader* vertexLit = MakeShader("Shader \"Test/ForwardFallback\" { SubShader {"
                                   " Pass { Tags { \"LightMode\" = \"Vertex\" } Color (1,0,0,1) }"
                                   " Pass { Tags { \"LightMode\" = \"VertexLM\" } Color (0,1,0,1) }"
                                   " Pass { Tags { \"LightMode\" = \"VertexLMRGBM\" } Color (1,1,0,1) }"
                                   " Pass { Color (0,0,1,1) } } }");
    LoggingRenderer plain("plain", Vector3f(0, 0, -3));
    plain.materials = {MakeMaterial(vertexLit)};
    AddNode(plain);
    DoRenderLoop(m_Loop, 1, m_Results, false);
    EXPECT_EQ((std::vector<std::string>{"plain:0", "plain:0"}), Draws());
    EXPECT_NE(std::string::npos, plain.lastColour.find("SetColor 0 0 1")) << plain.lastColour;
}

namespace
{
// Logs each draw as its name and the fixed-function colour the device holds then.
std::vector<std::string>& ColouredDraws()
{
    static std::vector<std::string> s_Draws;
    return s_Draws;
}

class ColourLoggingRenderer : public LoggingRenderer
{
public:
    using LoggingRenderer::LoggingRenderer;
    void Render(int subset, const ChannelAssigns& channels) override
    {
        LoggingRenderer::Render(subset, channels);
        ColouredDraws().push_back(Draws().back() + " " + lastColour);
    }
};
} // namespace

// On the vertex-lit path the first passes of all opaque objects come before their later passes, each group
// front to back.
TEST_F(RenderLoopTest, TheVertexLitPathDrawsEveryFirstPassBeforeTheLaterOnes)
{
    ColouredDraws().clear();
    Shader* twoPasses = MakeShader("Shader \"Test/VertexTwoPasses\" { SubShader {"
                                   " Pass { Tags { \"LightMode\" = \"Vertex\" } Color (1,0,0,1) }"
                                   " Pass { Color (0,0,1,1) } } }");
    Velto::Material* material = MakeMaterial(twoPasses);
    ColourLoggingRenderer farther("far", Vector3f(0, 0, -9)), nearer("near", Vector3f(0, 0, -3));
    for (ColourLoggingRenderer* r : {&farther, &nearer})
    {
        r->materials = {material};
        AddNode(*r);
    }
    DoRenderLoop(m_Loop, 0, m_Results, false);
    EXPECT_EQ((std::vector<std::string>{"near:0 SetColor 1 0 0 1", "far:0 SetColor 1 0 0 1", "near:0 SetColor 0 0 1 1",
                                        "far:0 SetColor 0 0 1 1"}),
              ColouredDraws());
    ColouredDraws().clear();
}

// The first passes come first also across materials: two objects of one two-pass shader but different
// materials draw both first passes (the lower material id first) before either later pass.
TEST_F(RenderLoopTest, TheVertexLitPathDrawsFirstPassesOfEveryMaterialBeforeTheLaterOnes)
{
    Shader* twoPasses = MakeShader("Shader \"Test/VertexPairAcross\" { SubShader {"
                                   " Pass { Tags { \"LightMode\" = \"Vertex\" } Color (1,0,0,1) }"
                                   " Pass { Color (0,0,1,1) } } }");
    Velto::Material* a = MakeMaterial(twoPasses);
    Velto::Material* b = MakeMaterial(twoPasses);
    Velto::Material* lower = a->GetInstanceID() < b->GetInstanceID() ? a : b;
    Velto::Material* higher = lower == a ? b : a;
    LoggingRenderer first("low", Vector3f(0, 0, -9)), second("high", Vector3f(0, 0, -3));
    first.materials = {lower};
    second.materials = {higher};
    AddNode(second);
    AddNode(first);
    DoRenderLoop(m_Loop, 0, m_Results, false);
    EXPECT_EQ((std::vector<std::string>{"low:0", "high:0", "low:0", "high:0"}), Draws());
}

// On the vertex-lit path objects of equal state share one pass set-up when their shader has one pass; with
// two passes every object sets each of its passes up again, even right after an equal one.
TEST_F(RenderLoopTest, TheVertexLitPathSetsPassesUpOncePerEqualRunOnlyForASinglePass)
{
    auto& device = static_cast<NullGfxDevice&>(GetGfxDevice());
    const struct Case
    {
        const char* shader;
        int setUps;
    } cases[] = {
        {"Shader \"Test/VertexOnePass\" { SubShader { Pass { Tags { \"LightMode\" = \"Vertex\" } Color (1,0,0,1) } } }", 1},
        {"Shader \"Test/VertexPassPair\" { SubShader { Pass { Tags { \"LightMode\" = \"Vertex\" } Color (1,0,0,1) }"
         " Pass { Color (0,0,1,1) } } }",
         4},
    };
    for (const Case& c : cases)
    {
        Velto::Material* material = MakeMaterial(MakeShader(c.shader));
        LoggingRenderer farther("far", Vector3f(0, 0, -9)), nearer("near", Vector3f(0, 0, -3));
        m_Results.nodes.clear();
        for (LoggingRenderer* r : {&farther, &nearer})
        {
            r->materials = {material};
            AddNode(*r);
        }
        device.ClearCallLog();
        DoRenderLoop(m_Loop, 0, m_Results, false);
        EXPECT_EQ(c.setUps, device.CountCalls("SetColor")) << c.setUps;
        EXPECT_EQ(size_t(c.setUps == 1 ? 2 : 4), Draws().size()) << c.setUps;
        Draws().clear();
    }
}

// Both forward loops write sRGB only under linear lighting into the screen: a camera without a target
// texture, or no camera at all; gamma lighting never does.
TEST_F(RenderLoopTest, TheForwardLoopsWriteSRGBOnlyUnderLinearLightingToTheScreen)
{
    auto& device = static_cast<NullGfxDevice&>(GetGfxDevice());
    Velto::GameObject* go = CreateGameObject("Camera", "Transform", "Camera", nullptr);
    Camera* camera = static_cast<Camera*>(go->QueryComponentImplementation(kCameraClassID));
    LoggingRenderer stone("stone", Vector3f(0, 0, -3));
    stone.materials = {MakeQueueMaterial(2000)};
    AddNode(stone);
    const struct Case
    {
        bool vertexLit, withCamera, linear;
        const char* write;
    } cases[] = {
        {false, false, true, "SetSRGBWrite 1"}, {false, true, true, "SetSRGBWrite 1"},
        {false, true, false, "SetSRGBWrite 0"}, {true, false, true, "SetSRGBWrite 1"},
        {true, true, true, "SetSRGBWrite 1"},   {true, true, false, "SetSRGBWrite 0"},
    };
    for (const Case& c : cases)
    {
        m_Loop.PrepareFrame(false);
        m_Loop.GatherRenderObjects(m_Results);
        m_Loop.m_Camera = c.withCamera ? camera : nullptr;
        ActiveLights lights;
        device.ClearCallLog();
        if (c.vertexLit)
            DoForwardVertexRenderLoop(m_Loop, m_Loop.m_Objects[0], true, lights, c.linear, false);
        else
            DoForwardShaderRenderLoop(m_Loop, m_Loop.m_Objects[0], true, false, nullptr, lights, c.linear, false);
        const std::vector<std::string> writes = device.GetCalls("SetSRGBWrite");
        ASSERT_FALSE(writes.empty());
        EXPECT_EQ(c.write, writes.front()) << c.vertexLit << c.withCamera << c.linear;
    }
    m_Loop.m_Camera = nullptr;
    DestroyObjectHighLevel(go);
}
