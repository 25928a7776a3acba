// Light pre-pass rules on the recording device: the lighting layers and their stencil bits, the stencil
// mark each object gets in the base pass (real-time lit, lightmapped or probe-lit, beyond the shadow
// distance), the 16 x 16 light buffer when no light is drawn (LDR white, HDR black with its keyword) and the
// base pass keeping the depth of a camera that clears nothing.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "External/tintforge/Library/FastPropertyName.h"
#include "External/tintforge/Library/ShaderKeywords.h"
#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/ActiveLights.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraEffectServices.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/RenderLoops/PrePassRenderLoop.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderState.h"
#include "Tests/Runtime/Shaders/MaterialFixture.h"
#include "Tests/Runtime/BaseClasses/DestroyEveryObject.h"

namespace
{
// Keyed by renderer name and shared between the renderers and the tests. An entry stays until the
// map is cleared, so a test that runs the loop twice clears it in between. Reading a name that was
// not drawn gives 0, which matches none of the expected marks, since those all hold 128.
std::map<std::string, int>& FirstStencilRefs()
{
    static std::map<std::string, int> s_Refs;
    return s_Refs;
}

// Records, at its first draw, the stencil reference the device was last given.
class StencilRenderer : public BaseRenderer
{
public:
    // The box reaches 0.5 to each side of the centre, so an object at z = -10.2 starts at -9.7.
    // That half unit decides the shadow distance cases.
    StencilRenderer(const char* name, const Vector3f& center, int layer)
        : BaseRenderer(kRendererUnknown), m_Name(name), m_Layer(layer)
    {
        m_TransformInfo.worldMatrix.SetIdentity();
        m_TransformInfo.worldAABB = AABB(center, Vector3f(0.5f, 0.5f, 0.5f));
        // Both dirty flags are off because the matrix and box are set by hand here, and
        // UpdateTransformInfo does nothing that could fill them in.
        m_TransformDirty = m_BoundsDirty = false;
    }
    void Render(int, const ChannelAssigns&) override
    {
        // The base pass comes before the final pass, so keeping the first draw keeps the base
        // pass's mark. Later draws of the same name leave the entry alone.
        if (FirstStencilRefs().count(m_Name) != 0)
            return;
        const auto* device = dynamic_cast<const NullGfxDevice*>(&GetGfxDevice());
        const std::vector<std::string> calls = device->GetCalls("SetStencilState");
        // The call log is text with the reference as its last number: "SetStencilState 1 192"
        // gives 192. -1 means no stencil state had been set before the draw.
        FirstStencilRefs()[m_Name] = calls.empty() ? -1 : std::stoi(calls.back().substr(calls.back().rfind(' ') + 1));
    }
    void UpdateTransformInfo() override {}
    int GetLayer() const override { return m_Layer; }
    bool UsesLightProbes() const override { return probes; }
    int GetMaterialCount() const override { return 1; }
    PPtr<Velto::Material> GetMaterial(int) const override { return PPtr<Velto::Material>::FromInstanceID(material); }

    // Instance ID of the material to draw with; AddNode overwrites it with the fixture's shared
    // one.
    int material = 0;
    bool probes = false;

private:
    std::string m_Name;
    int m_Layer;
};

// A statically batched, probe-lit renderer that records, at every draw, its name and the red constant term
// of the ambient light the device holds then.
std::vector<std::pair<std::string, float>>& ProbeDraws()
{
    // The fixture does not clear this list, so the test that reads it empties it before its run
    // and again at its end.
    static std::vector<std::pair<std::string, float>> s_Draws;
    return s_Draws;
}

class BatchedProbeRenderer : public StencilRenderer
{
public:
    // The base class keeps its name private, so the name is stored a second time here for the draw
    // list.
    BatchedProbeRenderer(const char* name, const Vector3f& center) : StencilRenderer(name, center, 0), m_Name(name)
    {
        probes = true;
    }
    void Render(int subset, const ChannelAssigns& channels) override
    {
        StencilRenderer::Render(subset, channels);
        // The value is read from the device inside the draw, so it is what this object would
        // really be lit with, whether its own set-up or an earlier object's put it there. The
        // constant term is in w.
        const Tintforge::FastPropertyName property("velto_SHAr");
        ProbeDraws().push_back({m_Name, GetGfxDevice().GetBuiltinParamValues().GetVectorParam(property.BuiltinIndex()).w});
    }
    // Every renderer of this class answers the same batch index, which lets the loop join them
    // into one run.
    int GetStaticBatchIndex() const override { return 1; }

private:
    std::string m_Name;
};

// Records, at every draw, its name and the fixed-function colour the device was last given.
std::vector<std::pair<std::string, std::string>>& ColourDraws()
{
    // Like the probe list, this one outlives a test and is cleared by the test that uses it.
    static std::vector<std::pair<std::string, std::string>> s_Draws;
    return s_Draws;
}

class ColourRecordingRenderer : public StencilRenderer
{
public:
    ColourRecordingRenderer(const char* name, const Vector3f& center) : StencilRenderer(name, center, 0), m_Name(name) {}
    void Render(int subset, const ChannelAssigns& channels) override
    {
        StencilRenderer::Render(subset, channels);
        // The whole logged call is kept as text, not parsed: the test needs to know whether two
        // colours differ, not what they are. No call so far gives an empty string.
        const std::vector<std::string> colours = dynamic_cast<const NullGfxDevice&>(GetGfxDevice()).GetCalls("SetColor");
        ColourDraws().push_back({m_Name, colours.empty() ? std::string() : colours.back()});
    }

private:
    std::string m_Name;
};

// Hands out stand-in textures and records what the pre-pass asks of them.
class RecordingEffectServices : public CameraEffectServices
{
public:
    bool CanUseRenderTextures() override { return true; }
    // The texture handed out is the address of a slot in m_Storage, not a real RenderTexture: it
    // may be compared but not dereferenced. The slot is the number of requests so far, so clearing
    // requests makes the same addresses come round again. Clear the other records with it, or old
    // entries will match new textures.
    RenderTexture* GetTempBuffer(int width, int height, int depthFormat, int colorFormat, unsigned flags, int,
                                 int) override
    {
        RenderTexture* rt = reinterpret_cast<RenderTexture*>(&m_Storage[requests.size()]);
        requests.push_back({width, height, depthFormat, colorFormat, int(flags), rt});
        return rt;
    }
    // The answer is fixed because there is no real texture behind the handle to ask.
    bool IsCreated(RenderTexture&) override { return true; }
    // The surfaces are ignored; the texture is remembered because Clear is not told its target and
    // takes it from here.
    void SetActive(RenderSurfaceHandle, RenderSurfaceHandle, RenderTexture* texture, int flags, bool) override
    {
        active = texture;
        activations.push_back({texture, flags});
    }
    // The red channel is enough to tell a white clear from a black one.
    void Clear(unsigned flags, const float* color, float, int) override { clears.push_back({active, int(flags), color[0]}); }
    void SetGlobalTexture(const char* name, RenderTexture* texture) override { globals[name] = texture; }
    void SetGlobalBuiltinTexture(const char* name, bool black) override { builtinGlobals[name] = black; }
    // Unlike its neighbours this one records nothing: it sets the real global switch, so the
    // shader code that reads it sees the loop's choice.
    void SetGlobalAllowShaderStencil(bool allow) override { Tintforge::g_GlobalAllowShaderStencil = allow; }
    bool SetMaterialTexture(Velto::Material&, const char* name, Object* texture) override
    {
        // A later call with the same name replaces the earlier one, and a null texture is stored
        // as well. The map therefore shows what the last pass was given.
        materialTextures[name] = texture;
        return true;
    }
    Velto::Material* GetHiddenMaterial(const char* name) override
    {
        // Any other hidden material is answered with null, and so is the lighting one until a test
        // sets lightMaterial.
        return std::string(name) == "Hidden/Internal-PrePassLighting" ? lightMaterial : nullptr;
    }

    Velto::Material* lightMaterial = nullptr;

    struct Request
    {
        // The fields follow the order of the braces in GetTempBuffer.
        int width, height, depthFormat, colorFormat, flags;
        RenderTexture* texture;
    };
    struct ClearCall
    {
        RenderTexture* target;
        int flags;
        float red;
    };
    // In the order asked for, so requests[0] is the first texture the pre-pass takes.
    std::vector<Request> requests;
    std::vector<std::pair<RenderTexture*, int>> activations;
    std::vector<ClearCall> clears;
    std::map<std::string, RenderTexture*> globals;
    std::map<std::string, bool> builtinGlobals;
    std::map<std::string, Object*> materialTextures;
    RenderTexture* active = nullptr;

private:
    // One slot for each request, so no more than 32 may be made between two clears of requests.
    long long m_Storage[32] = {};
};

class NoTempBufferPool : public RenderLoopTempBufferPool
{
public:
    void ReleaseTempBuffer(RenderTexture*) override {}
};

// One pass for the base and one for the final step, found by their LightMode tags. Neither has a
// stencil block, so a reference seen at a draw comes from the loop and not from the shader.
const char* const kPrePassShaderText =
    "Shader \"Test/PrePass\" { SubShader {"
    " Pass { Tags { \"LightMode\"=\"PrePassBase\" } Color (1,1,1,1) }"
    " Pass { Tags { \"LightMode\"=\"PrePassFinal\" } Color (1,1,1,1) } } }";

float s_TestShadowDistance = 10.0f;
// Installed through the shadow hooks, so the distance is a known 10 units whatever the quality
// settings hold.
float TestShadowDistance(const RenderLoopContext&)
{
    return s_TestShadowDistance;
}

// Runs the pre-pass loop on the recording device with the effect services, buffer pool and shadow
// hooks replaced. All three are global, so SetUp saves the ones in place and TearDown puts them
// back.
class PrePassRulesTest : public MaterialFixture
{
protected:
    void SetUp() override
    {
        MaterialFixture::SetUp();
        Velto::GameObject::InitializeMessageIdentifiers();
        Object::CallInitializeClass();
        Velto::GameObject::InitializeMessageHandlers();
        // With a 64 x 64 window a buffer of the window's size cannot be mistaken for the 16 x 16
        // light buffer that one test finds by its size.
        GetRenderManager().SetWindowRect(Rectf(0.0f, 0.0f, 64.0f, 64.0f));
        FirstStencilRefs().clear();
        m_SavedServices = &GetCameraEffectServices();
        SetCameraEffectServices(&m_Services);
        m_SavedPool = GetRenderLoopTempBufferPool();
        SetRenderLoopTempBufferPool(&m_Pool);
        m_SavedHooks = GetPrePassShadowHooks();
        // Hooks other than the shadow distance keep their default values.
        PrePassShadowHooks hooks;
        hooks.shadowDistance = &TestShadowDistance;
        SetPrePassShadowHooks(hooks);
        m_Material = MakeMaterial(MakeShader(kPrePassShaderText));
    }
    void TearDown() override
    {
        CleanupAfterRenderLoop(m_Loop);
        // Several tests register their own settings object, and it must not stay in the manager
        // context once the test's objects are gone.
        SetManagerPtrInContext(kLightmapSettings, nullptr);
        SetPrePassShadowHooks(m_SavedHooks);
        SetRenderLoopTempBufferPool(m_SavedPool);
        SetCameraEffectServices(m_SavedServices);
        FirstStencilRefs().clear();
        DestroyAllGameObjects();
        // Class start-up generated the built-in textures inside this registry.
        builtintex::ResetBuiltinTexturesForTests();
        MaterialFixture::TearDown();
    }

    // Queues a renderer for every later Run. The node keeps a plain pointer, so the renderer must
    // stay alive and at the same address while Run is called. A test that wants another material
    // sets it after this call.
    void AddNode(StencilRenderer& renderer)
    {
        renderer.material = m_Material->GetInstanceID();
        VisibleNode& node = m_Results.nodes.push_back();
        // Starts from a default node, so the fields not filled below have known values.
        node = VisibleNode();
        static_cast<TransformInfo&>(node) = renderer.GetTransformInfo();
        node.renderer = &renderer;
    }
    Light* AddLight(uint32_t cullingMask)
    {
        Velto::GameObject* go = CreateGameObject("Light", "Transform", "Light", nullptr);
        Light* light = static_cast<Light*>(go->QueryComponentImplementation(kLightClassID));
        light->SetCullingMask(cullingMask);
        return light;
    }
    Camera* AddCamera()
    {
        Velto::GameObject* go = CreateGameObject("Camera", "Transform", "Camera", nullptr);
        return static_cast<Camera*>(go->QueryComponentImplementation(kCameraClassID));
    }
    // The one active light a frame lit by a sun across the whole screen has.
    static ActiveLights OnScreenSun(Light* sun)
    {
        ActiveLights lights;
        // Read from the right: the new slot is first set to a default ActiveLight, then the
        // reference is bound to that same slot.
        ActiveLight& active = lights.lights.push_back() = ActiveLight();
        active.light = sun;
        active.kind = kLightDirectional;
        active.onScreen = true;
        active.screenRect = Rectf(0, 0, 1, 1);
        // The count goes with the list entry: the loop is handed both, so they have to agree.
        lights.counts[ActiveLights::kDirectional] = 1;
        return lights;
    }
    // One frame: prepare, gather the queued nodes, draw. The nodes stay queued, so a test can run
    // again, but it calls CleanupAfterRenderLoop first. Without an argument the frame has no
    // lights.
    void Run(ActiveLights lights = ActiveLights())
    {
        m_Loop.PrepareFrame(false);
        m_Loop.GatherRenderObjects(m_Results);
        RenderObjectDataContainer leftover(kMemDynamicArray);
        RenderTexture *depth = nullptr, *depthNormals = nullptr, *shadow = nullptr;
        bool ownSurface = false;
        DoPrePassRenderLoop(m_Loop, m_Loop.m_Objects[0], leftover, depth, depthNormals, shadow, lights, false,
                            ownSurface);
        // The leftover list is for objects without a pre-pass shader. Every material used with
        // this fixture has both passes, so anything in it means the loop failed to find them.
        EXPECT_TRUE(leftover.empty());
    }

    RecordingEffectServices m_Services;
    CameraEffectServices* m_SavedServices = nullptr;
    NoTempBufferPool m_Pool;
    RenderLoopTempBufferPool* m_SavedPool = nullptr;
    PrePassShadowHooks m_SavedHooks;
    Velto::Material* m_Material = nullptr;
    // Grows with each AddNode and is not emptied between two runs of a test.
    CullResults m_Results;
    RenderLoop m_Loop;
};
} // namespace

TEST(LightingLayersTest, TheFirstFourExcludedLayersGetBitsThreeToZero)
{
    // Bits are given from 3 downwards in rising layer order, so layers 2, 5, 6 and 9 take bits 3,
    // 2, 1 and 0. Layer 12 is still counted but finds no bit left and gets -1.
    const LightingLayers layers((1u << 2) | (1u << 5) | (1u << 6) | (1u << 9) | (1u << 12));
    EXPECT_EQ(5, layers.layerCount);
    const int expected[5][2] = {{2, 3}, {5, 2}, {6, 1}, {9, 0}, {12, -1}};
    for (const auto& pair : expected)
        EXPECT_EQ(pair[1], layers.layerToStencilBit[pair[0]]) << "layer " << pair[0];
    EXPECT_EQ(-1, layers.layerToStencilBit[0]);
    EXPECT_EQ(0, LightingLayers(0).layerCount);
    // The first and the last layer count like any other.
    const LightingLayers ends(1u | (1u << 31));
    EXPECT_EQ(2, ends.layerCount);
    EXPECT_EQ(3, ends.layerToStencilBit[0]);
    EXPECT_EQ(2, ends.layerToStencilBit[31]);
    for (int layer = 1; layer < 31; ++layer)
        EXPECT_EQ(-1, ends.layerToStencilBit[layer]) << "layer " << layer;
}

TEST_F(PrePassRulesTest, BaseStencilMarksByLayerLightmapProbesAndShadowDistance)
{
    // Five excluded layers; the light with mask 0 takes no part (else every layer would be excluded).
    AddLight(~((1u << 2) | (1u << 5) | (1u << 6)));
    AddLight(~((1u << 9) | (1u << 12)));
    AddLight(0);
    // With lightmaps mode 0 a probe-lit object loses the real-time bit; the second half of the
    // test switches to dual lightmaps, where it keeps it.
    LightmapSettings* settings = Create<LightmapSettings>();
    settings->SetLightmapsMode(0);
    LightProbes probes;
    // One probe position is enough here: the stencil mark is checked, not the light the probe
    // would give.
    probes.data.positions.push_back(Vector3f(0, 0, 0));
    settings->SetLightProbes(&probes);
    SetManagerPtrInContext(kLightmapSettings, settings);

    // Most objects sit 5 units away, inside the shadow distance of 10, so that just the property
    // under test changes their mark. The box of "far" starts at 49.5 and that of "straddling" at
    // 9.7.
    StencilRenderer plain("plain", Vector3f(0, 0, -5), 0), layer5("layer5", Vector3f(1, 0, -5), 5),
        layer12("layer12", Vector3f(2, 0, -5), 12), mapped("lightmapped", Vector3f(3, 0, -5), 0),
        probeLit("probe", Vector3f(4, 0, -5), 0), far("far", Vector3f(0, 0, -50), 0),
        straddling("straddling", Vector3f(0, 0, -10.2f), 0), outOfRange("layer 32", Vector3f(5, 0, -5), 32);
    mapped.SetLightmapIndexIntNoDirty(0);
    probeLit.probes = true;
    for (StencilRenderer* r : {&plain, &layer5, &layer12, &mapped, &probeLit, &far, &straddling, &outOfRange})
        AddNode(*r);
    Run();
    std::map<std::string, int>& refs = FirstStencilRefs();
    // The mark is a sum of bits: 128 for an object, 64 for real-time lit, 32 for beyond the shadow
    // distance, and the low four for the excluded layers. A plain object gets 192, one on layer 5
    // gets 196 and the far one 224.
    EXPECT_EQ(128 | 64, refs["plain"]);
    EXPECT_EQ(128 | 64 | 4, refs["layer5"]) << "layer 5 is the second excluded layer: bit 2";
    EXPECT_EQ(128 | 64, refs["layer12"]) << "the fifth excluded layer has no bit";
    EXPECT_EQ(128, refs["lightmapped"]);
    EXPECT_EQ(128, refs["probe"]);
    EXPECT_EQ(128 | 64 | 32, refs["far"]) << "beyond the shadow distance";
    EXPECT_EQ(128 | 64, refs["straddling"]) << "its box starts inside the shadow distance";
    EXPECT_EQ(128 | 64, refs["layer 32"]) << "a layer past the last (damaged data) has no bit";
    // The probes are a local variable while the settings object lives on until TearDown, so the
    // link is cut before the test returns.
    settings->SetLightProbes(nullptr);

    // Dual lightmaps: probes never clear the real-time bit.
    FirstStencilRefs().clear();
    settings->SetLightmapsMode(LightmapSettings::kDualLightmapsMode);
    settings->SetLightProbes(&probes);
    CleanupAfterRenderLoop(m_Loop);
    Run();
    EXPECT_EQ(128 | 64, FirstStencilRefs()["probe"]);
    settings->SetLightProbes(nullptr);
}

TEST_F(PrePassRulesTest, WithoutLightsTheSmallLightBufferIsWhiteForLDRAndBlackForHDR)
{
    // The camera can use HDR only if the device supports the render texture format for it; the
    // assertion on GetUsingHDR below depends on this.
    gGraphicsCaps.supportsRenderTextureFormat[GetGfxDevice().GetDefaultHDRRTFormat()] = true;
    Camera* camera = AddCamera();
    m_Loop.m_Camera = camera;
    StencilRenderer plain("plain", Vector3f(0, 0, -5), 0);
    AddNode(plain);
    const int keyword = keywords::Create("HDR_LIGHT_PREPASS_ON");
    // HDR comes second, so the keyword is seen off and then turned on by the loop itself.
    for (bool hdr : {false, true})
    {
        camera->SetHDR(hdr);
        camera->SetupRender(0);
        ASSERT_EQ(hdr, camera->GetUsingHDR());
        // These are cleared together because the texture addresses start again from the first
        // slot; a clear left from the LDR round could otherwise pass for one of this round.
        m_Services.requests.clear();
        m_Services.clears.clear();
        m_Services.globals.clear();
        CleanupAfterRenderLoop(m_Loop);
        Run();
        // Points into the requests vector, so it is good until the next request or clear.
        const RecordingEffectServices::Request* small = nullptr;
        for (const auto& request : m_Services.requests)
            if (request.width == 16 && request.height == 16)
                small = &request;
        ASSERT_NE(nullptr, small) << hdr;
        EXPECT_EQ(0, small->colorFormat) << "ARGB32";
        bool cleared = false;
        for (const auto& clear : m_Services.clears)
            if (clear.target == small->texture)
            {
                cleared = true;
                EXPECT_EQ(1, clear.flags) << "colour only";
                // Both values stand for an unlit buffer: 1 in LDR and 0 in HDR.
                EXPECT_EQ(hdr ? 0.0f : 1.0f, clear.red);
            }
        EXPECT_TRUE(cleared);
        EXPECT_EQ(small->texture, m_Services.globals["_LightBuffer"]);
        EXPECT_EQ(hdr, g_ShaderKeywords.IsEnabled(keyword));
    }
    // The second round leaves the keyword on, and keywords are global, so it is turned off for the
    // tests that follow.
    g_ShaderKeywords.Disable(keyword);
}

TEST_F(PrePassRulesTest, ACameraThatClearsNothingKeepsItsDepthInTheBasePass)
{
    Camera* camera = AddCamera();
    m_Loop.m_Camera = camera;
    StencilRenderer plain("plain", Vector3f(0, 0, -5), 0);
    AddNode(plain);
    for (uint32_t clearFlags : {uint32_t(Camera::kDontClear), uint32_t(Camera::kSolidColor)})
    {
        camera->SetClearFlags(clearFlags);
        m_Services.requests.clear();
        m_Services.clears.clear();
        m_Services.activations.clear();
        CleanupAfterRenderLoop(m_Loop);
        Run();
        // The normals buffer is the first texture taken: made active with the target's depth and cleared.
        ASSERT_FALSE(m_Services.requests.empty());
        RenderTexture* normals = m_Services.requests[0].texture;
        // No depth of its own is asked for, which is why what happens to the target's depth
        // matters here.
        EXPECT_EQ(0, m_Services.requests[0].depthFormat);
        ASSERT_FALSE(m_Services.activations.empty());
        EXPECT_EQ(normals, m_Services.activations[0].first);
        // The two cases differ in one bit: 12 is 4 + 8, and the 8 must be missing when the camera
        // clears nothing.
        EXPECT_EQ(clearFlags == Camera::kDontClear ? 4 : 12, m_Services.activations[0].second);
        ASSERT_FALSE(m_Services.clears.empty());
        EXPECT_EQ(normals, m_Services.clears[0].target);
        // 1 clears the colour alone, so the depth already in the target survives. A camera that
        // clears sends 7, which adds bits 2 and 4.
        EXPECT_EQ(clearFlags == Camera::kDontClear ? 1 : 7, m_Services.clears[0].flags);
    }
}

// A run of statically batched objects is drawn whole in both passes; in the final pass it sets up its
// lightmap and probe light for its first two objects, and the third draws with what the second set up.
TEST_F(PrePassRulesTest, ABatchRunIsDrawnWholeAndSetsUpProbeLightForItsFirstTwoObjects)
{
    LightmapSettings* settings = Create<LightmapSettings>();
    LightProbes probes;
    // One cell, the unit tetrahedron, with a red constant term of 1 + 2x + 3y + 5z.
    probes.data.positions = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1), Vector3f(0, 0, 0)};
    probes.data.hullRays.assign(4, Vector3f(0, 0, 0));
    probes.data.coefficients.resize(4);
    for (size_t i = 0; i < 4; ++i)
    {
        LightProbeCoefficients& c = probes.data.coefficients[i];
        std::fill(std::begin(c.sh), std::end(c.sh), 0.0f);
        const Vector3f& p = probes.data.positions[i];
        // The field is linear, so blending the four corners gives the formula's exact value
        // anywhere in the cell. The corners hold 3, 4, 6 and 1; at (0.1, 0.1, 0.1) the weights are
        // 0.1, 0.1, 0.1 and 0.7, giving 0.3 + 0.4 + 0.6 + 0.7 = 2, the same as 1 + 0.2 + 0.3 +
        // 0.5.
        c.sh[0] = 1 + 2 * p.x + 3 * p.y + 5 * p.z;
    }
    // With the fourth corner at the origin a position's x, y and z are already the first three
    // weights, so the matrix is the identity.
    probes.data.tetrahedra = {Tetrahedron{{0, 1, 2, 3}, {-1, -1, -1, -1}, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}}};
    settings->SetLightProbes(&probes);
    SetManagerPtrInContext(kLightmapSettings, settings);

    // All three lie inside the cell: their coordinates are positive and add up to 0.3, 0.5 and
    // 0.6, below 1. Their field values are 2.0, 2.4 and 3.1.
    const std::pair<const char*, Vector3f> places[] = {
        {"a", Vector3f(0.1f, 0.1f, 0.1f)}, {"b", Vector3f(0.3f, 0.1f, 0.1f)}, {"c", Vector3f(0.1f, 0.3f, 0.2f)}};
    // Held by pointer because the nodes keep each renderer's address, which must not move when the
    // vector grows.
    std::vector<std::unique_ptr<BatchedProbeRenderer>> renderers;
    // What each one's own set-up puts in the device: the field at its centre times 1 / (2 sqrt(pi)).
    std::map<std::string, float> own;
    for (const auto& [name, p] : places)
    {
        renderers.push_back(std::make_unique<BatchedProbeRenderer>(name, p));
        AddNode(*renderers.back());
        own[name] = (1 + 2 * p.x + 3 * p.y + 5 * p.z) / (2.0f * 1.7724539f);
    }
    ProbeDraws().clear();
    Run();
    // Every object of the run is drawn in the base pass and then in the final pass.
    const std::vector<std::pair<std::string, float>>& draws = ProbeDraws();
    ASSERT_EQ(6u, draws.size());
    // Sets, because the order inside a pass is not what is tested. If the two passes were mixed,
    // one of the sets would lack a name.
    std::set<std::string> base, final;
    for (size_t i = 0; i < 3; ++i)
    {
        base.insert(draws[i].first);
        final.insert(draws[i + 3].first);
    }
    EXPECT_EQ((std::set<std::string>{"a", "b", "c"}), base);
    EXPECT_EQ((std::set<std::string>{"a", "b", "c"}), final);
    // The first draw of the final pass; last[1] and last[2] are the other two.
    const auto* last = &draws[3];
    EXPECT_NEAR(own[last[0].first], last[0].second, 1e-5f) << last[0].first;
    EXPECT_NEAR(own[last[1].first], last[1].second, 1e-5f) << last[1].first;
    EXPECT_NEAR(own[last[1].first], last[2].second, 1e-5f) << last[2].first << " keeps " << last[1].first << "'s";
    // Guards the check above: if the third object's own light were close to the second's, keeping
    // the wrong one would go unnoticed. The closest pair, 2.0 and 2.4, is about 0.113 apart after
    // the scaling.
    EXPECT_GT(std::abs(own[last[2].first] - own[last[1].first]), 0.1f) << "the three places differ in probe light";
    settings->SetLightProbes(nullptr);
    ProbeDraws().clear();
}

// Objects that are not statically batched each set their own pass up in the base pass, however alike their
// shader and scale: three materials of one shader draw in three colours.
TEST_F(PrePassRulesTest, UnbatchedObjectsOfOneShaderEachDrawTheirOwnMaterial)
{
    // Both passes take their colour from the material, so a draw made with another object's set-up
    // shows up as a repeated colour.
    Shader* shader = MakeShader("Shader \"Test/PrePassColour\" { Properties { _Color (\"c\", Color) = (1,1,1,1) }"
                                " SubShader { Pass { Tags { \"LightMode\"=\"PrePassBase\" } Color [_Color] }"
                                " Pass { Tags { \"LightMode\"=\"PrePassFinal\" } Color [_Color] } } }");
    const ColorRGBAf colours[3] = {ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 1, 0, 1), ColorRGBAf(0, 0, 1, 1)};
    const char* names[3] = {"a", "b", "c"};
    std::vector<std::unique_ptr<ColourRecordingRenderer>> renderers;
    for (int i = 0; i < 3; ++i)
    {
        Velto::Material* material = MakeMaterial(shader);
        material->SetColor(Tintforge::FastPropertyName("_Color"), colours[i]);
        renderers.push_back(std::make_unique<ColourRecordingRenderer>(names[i], Vector3f(0, 0, 5)));
        AddNode(*renderers.back());
        // Has to come after AddNode, which has just put the shared material here. The node points
        // at the renderer, so the change still reaches the loop.
        renderers.back()->material = material->GetInstanceID();
    }
    ColourDraws().clear();
    Run();
    // The final pass adds draws of its own; the first three are the base pass's.
    ASSERT_GE(ColourDraws().size(), 3u);
    std::set<std::string> names3, colours3;
    for (size_t i = 0; i < 3; ++i)
    {
        names3.insert(ColourDraws()[i].first);
        colours3.insert(ColourDraws()[i].second);
    }
    EXPECT_EQ((std::set<std::string>{"a", "b", "c"}), names3) << "the base pass draws each once";
    EXPECT_EQ(3u, colours3.size()) << "each in its own colour";
    ColourDraws().clear();
}

// A lightmapped light lights the real-time objects (stencil mark 64) and, with dual lightmaps, the lightmapped
// ones as well (mark 0) in a second pass; a real-time light is one pass over everything.
TEST_F(PrePassRulesTest, DualLightmapsGiveALightmappedLightASecondPassForLightmappedObjects)
{
    LightmapSettings* settings = Create<LightmapSettings>();
    SetManagerPtrInContext(kLightmapSettings, settings);
    // Without this GetHiddenMaterial answers null for the lighting shader. The passes of this
    // material do not matter, as the test reads just the stencil calls.
    m_Services.lightMaterial = m_Material;
    StencilRenderer plain("plain", Vector3f(0, 0, -5), 0);
    AddNode(plain);
    // A full mask excludes no layer, so the low bits of every mark stay 0 and the filter below can
    // demand 128 and 64 alone.
    Light* sun = AddLight(~0u);
    sun->SetType(kLightDirectional);
    sun->SetLightmappingMode(kLightmappingAuto);
    sun->SetActuallyLightmapped(true);
    auto* device = dynamic_cast<NullGfxDevice*>(&GetGfxDevice());
    ASSERT_NE(nullptr, device);
    // The expected references in drawing order: 192 for the real-time objects (128 | 64), 128
    // where the real-time bit is not asked for.
    struct Case
    {
        int lightmapsMode;
        bool lightmapped;
        std::vector<int> refs;
    } const cases[] = {{0, true, {192}}, {LightmapSettings::kDualLightmapsMode, true, {192, 128}}, {0, false, {128}}};
    for (const Case& c : cases)
    {
        settings->SetLightmapsMode(c.lightmapsMode);
        sun->SetActuallyLightmapped(c.lightmapped);
        const ActiveLights lights = OnScreenSun(sun);
        CleanupAfterRenderLoop(m_Loop);
        // Emptied just before the run, so that the calls of an earlier case are not counted.
        device->ClearCallLog();
        Run(lights);
        // The light's passes: enabled stencil tests against a mark with the object bit, in order.
        std::vector<int> refs;
        for (const std::string& call : device->GetCalls("SetStencilState"))
        {
            int enabled = 0, ref = 0;
            // Keeps a call if the test is enabled, the object bit is set and nothing besides 128
            // and 64 is. The object is near and on no excluded layer, so its own base pass mark of
            // 192 passes too and is dropped below.
            if (std::sscanf(call.c_str(), "SetStencilState %d %d", &enabled, &ref) == 2 && enabled == 1 && (ref & 128) &&
                (ref & ~(128 | 64)) == 0)
                refs.push_back(ref);
        }
        // The base pass marks the object (128 | 64) before the light is drawn.
        ASSERT_FALSE(refs.empty());
        refs.erase(refs.begin());
        EXPECT_EQ(c.refs, refs) << "mode " << c.lightmapsMode << (c.lightmapped ? " lightmapped" : " real-time");
    }
}


// The shadow values a light's last pass leaves: the first pass of each light (the only one of a real-time or a
// singly lightmapped light) fades its shadow over the camera's range, the second (lightmapped objects under
// dual lightmaps) takes no fade; both take the shadow's strength.
TEST_F(PrePassRulesTest, EachLightPassSetsTheShadowStrengthAndOnlyTheFirstTheFade)
{
    LightmapSettings* settings = Create<LightmapSettings>();
    SetManagerPtrInContext(kLightmapSettings, settings);
    m_Services.lightMaterial = m_Material;
    m_Loop.m_Camera = AddCamera();
    StencilRenderer plain("plain", Vector3f(0, 0, -5), 0);
    AddNode(plain);
    Light* sun = AddLight(~0u);
    sun->SetType(kLightDirectional);
    sun->SetLightmappingMode(kLightmappingAuto);
    // The device receives 1 - strength in x, so 0.75 is expected as 0.25.
    sun->GetShadowsWritable().m_Strength = 0.75f;
    // Without quality settings there is no shadow distance: the fade is (strength, inf, 0, 1).
    const struct Case
    {
        int lightmapsMode;
        bool lightmapped;
        Vector4f shadowData;
    } cases[] = {
        {0, false, Vector4f(0.25f, 0, 0, 1)},
        {0, true, Vector4f(0.25f, 0, 0, 1)},
        {LightmapSettings::kDualLightmapsMode, true, Vector4f(0.25f, 0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        settings->SetLightmapsMode(c.lightmapsMode);
        sun->SetActuallyLightmapped(c.lightmapped);
        const ActiveLights lights = OnScreenSun(sun);
        CleanupAfterRenderLoop(m_Loop);
        const Tintforge::FastPropertyName name("_LightShadowData");
        // Filled with 9s, which no case expects, so a pass that sets nothing fails instead of
        // passing on a leftover value.
        GetGfxDevice().GetBuiltinParamValues().SetVectorParam(name.BuiltinIndex(), Vector4f(9, 9, 9, 9));
        Run(lights);
        // Holds what the last pass left. In the dual lightmap case that is the second pass, whose
        // w is 0 where the first pass has 1.
        const Vector4f data = GetGfxDevice().GetBuiltinParamValues().GetVectorParam(name.BuiltinIndex());
        const std::string what = std::to_string(c.lightmapsMode) + (c.lightmapped ? " lightmapped" : " real-time");
        // y is not compared: without quality settings the faded passes have infinity there.
        EXPECT_FLOAT_EQ(c.shadowData.x, data.x) << what;
        EXPECT_FLOAT_EQ(c.shadowData.z, data.z) << what;
        EXPECT_FLOAT_EQ(c.shadowData.w, data.w) << what;
    }
}

// The texture a local light's pass draws with: its own cookie, else for a spot light the render settings'
// spot cookie; a point light without a cookie is given none.
TEST_F(PrePassRulesTest, ALightPassTakesItsCookieOrForASpotLightTheDefaultOne)
{
    m_Services.lightMaterial = m_Material;
    m_Loop.m_Camera = AddCamera();
    StencilRenderer plain("plain", Vector3f(0, 0, 5), 0);
    AddNode(plain);
    // The two textures need no pixels: they are told apart by address alone.
    Object* spotCookie = Object::Produce(kTexture2DClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread);
    Object* own = Object::Produce(kTexture2DClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread);
    RenderSettings* settings = Create<RenderSettings>();
    settings->Reset();
    settings->SetSpotCookieInstanceID(spotCookie->GetInstanceID());
    SetManagerPtrInContext(kRenderSettings, settings);
    const struct Case
    {
        // The light's type, its own cookie (null for none) and the texture the pass should bind.
        int type;
        Object* cookie;
        Object* expected;
    } cases[] = {
        {kLightSpot, nullptr, spotCookie},
        {kLightSpot, own, own},
        {kLightPoint, nullptr, nullptr},
        {kLightPoint, own, own},
    };
    for (const Case& c : cases)
    {
        Light* light = AddLight(~0u);
        light->SetType(c.type);
        light->SetRange(3.0f);
        // Instance ID 0 stands for no cookie.
        light->SetCookieInstanceID(c.cookie != nullptr ? c.cookie->GetInstanceID() : 0);
        light->GetGameObject().GetTransform().SetPosition(Vector3f(0, 0, 4));
        ActiveLights lights;
        ActiveLight& active = lights.lights.push_back() = ActiveLight();
        active.light = light;
        active.kind = c.type;
        active.onScreen = true;
        active.screenRect = Rectf(0.25f, 0.25f, 0.5f, 0.5f);
        // Matches the light above: centre z = 4 and range 3 span z from 1 to 7, which takes in the
        // object at 5.
        active.bounds = AABB(Vector3f(0, 0, 4), Vector3f(3, 3, 3));
        lights.counts[c.type == kLightSpot ? ActiveLights::kOnScreenSpot : ActiveLights::kOnScreenPoint] = 1;
        // Otherwise a cookie bound in the case before would be found again.
        m_Services.materialTextures.clear();
        CleanupAfterRenderLoop(m_Loop);
        Run(lights);
        const auto found = m_Services.materialTextures.find("_LightTexture0");
        const std::string what = std::string(c.type == kLightSpot ? "spot" : "point") + (c.cookie ? " own" : " none");
        // A pass that binds null and one that binds nothing both count as having no cookie.
        EXPECT_EQ(c.expected, found != m_Services.materialTextures.end() ? found->second : nullptr) << what;
        // Each case makes its own light, so this one goes before the next is added.
        DestroyObjectHighLevel(&light->GetGameObject());
    }
    // TearDown resets the lightmap settings but not these, so the test unregisters them itself.
    SetManagerPtrInContext(kRenderSettings, nullptr);
}

// The pre-pass draw order: the sorting layer, the queue, the lightmap, the larger static batch, then front to
// back and the higher priority, each rule deciding when the ones before it tie; entries equal in all of them
// come before neither.
TEST(PrePassSortTest, EachRuleDecidesWhenTheOnesBeforeItTie)
{
    using Set = void (*)(RenderObjectData&, RenderObjectData&);
    // Each row but the last also sets the next rule's field to favour the other object, so
    // skipping a rule flips the result. In "layer", b wins by layer 0 against 1 although a has the
    // lower queue, 1000 against 2000.
    const struct Case
    {
        const char* rule;
        Set set;
        bool aFirst;
    } cases[] = {
        {"layer", [](RenderObjectData& a, RenderObjectData& b) { a.globalLayeringData = 1; b.globalLayeringData = 0; a.queueIndex = 1000; }, false},
        {"queue", [](RenderObjectData& a, RenderObjectData& b) { a.queueIndex = 2000; b.queueIndex = 2001; a.lightmapIndex = 5; }, true},
        {"lightmap", [](RenderObjectData& a, RenderObjectData& b) { a.lightmapIndex = 2; b.lightmapIndex = 1; a.staticBatchIndex = 4; }, false},
        {"larger static batch", [](RenderObjectData& a, RenderObjectData& b) { a.staticBatchIndex = 1; b.staticBatchIndex = 2; b.distance = -1; }, false},
        {"nearer first", [](RenderObjectData& a, RenderObjectData& b) { a.distance = -4; b.distance = -9; b.distanceSortPriority = 3; }, true},
        {"higher priority first", [](RenderObjectData& a, RenderObjectData& b) { a.distanceSortPriority = 1; b.distanceSortPriority = 2; }, false},
    };
    for (const Case& c : cases)
    {
        RenderObjectData a{}, b{};
        // Apart from the queue both entries start at zero, so they tie in everything the row does
        // not set.
        a.queueIndex = b.queueIndex = 2000;
        c.set(a, b);
        EXPECT_EQ(c.aFirst, RenderPrePassObjectSorter(a, b)) << c.rule;
        // Asked both ways round: exactly one of the two may come first.
        EXPECT_EQ(!c.aFirst, RenderPrePassObjectSorter(b, a)) << c.rule << " (swapped)";
    }
    RenderObjectData a{}, b{};
    a.distance = b.distance = -4;
    a.distanceSortPriority = b.distanceSortPriority = 2;
    // Equal entries must answer false in both directions, as a strict ordering for a sort
    // requires.
    EXPECT_FALSE(RenderPrePassObjectSorter(a, b));
    EXPECT_FALSE(RenderPrePassObjectSorter(b, a));
}

// A lightmapped object's final pass looks its lightmap up through the object's own scale and offset.
TEST_F(PrePassRulesTest, TheFinalPassTakesTheObjectsLightmapScaleAndOffset)
{
    LightmapSettings* settings = Create<LightmapSettings>();
    SetManagerPtrInContext(kLightmapSettings, settings);
    LightmapData data;
    data.m_Lightmap = PPtr<Object>::FromInstanceID(Create<Texture2D>()->GetInstanceID());
    // A single lightmap, so index 0 on the renderer below refers to a real entry.
    settings->SetLightmaps({data});
    StencilRenderer mapped("mapped", Vector3f(0, 0, -5), 0);
    mapped.SetLightmapIndexIntNoDirty(0);
    // Scale in x and y, offset in z and w. The four values differ, so swapped components would be
    // noticed.
    mapped.SetLightmapST(Vector4f(2.0f, 3.0f, 0.25f, 0.5f));
    AddNode(mapped);
    const Tintforge::FastPropertyName name("velto_LightmapST");
    // 9s again, so that a value the final pass never wrote cannot pass.
    GetGfxDevice().GetBuiltinParamValues().SetVectorParam(name.BuiltinIndex(), Vector4f(9, 9, 9, 9));
    Run();
    const Vector4f st = GetGfxDevice().GetBuiltinParamValues().GetVectorParam(name.BuiltinIndex());
    EXPECT_FLOAT_EQ(2.0f, st.x);
    EXPECT_FLOAT_EQ(3.0f, st.y);
    EXPECT_FLOAT_EQ(0.25f, st.z);
    EXPECT_FLOAT_EQ(0.5f, st.w);
}
