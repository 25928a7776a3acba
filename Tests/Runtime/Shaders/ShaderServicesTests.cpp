// What the shader module answers the cameras, image filters and lights: pass counts and passes of the
// active subshader, meshes drawn where asked, texture sizes and the global fog mode.
#include <gtest/gtest.h>

#include <vector>

#include "External/tintforge/Library/ShaderKeywords.h"
#include "Runtime/Camera/CameraEffectServices.h"
#include "Runtime/Camera/LightingServices.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Camera/RenderMaterials.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/IntShader.h"
#include "Runtime/Shaders/ShaderCameraEffectServices.h"
#include "Runtime/Shaders/ShaderPass.h"
#include "Runtime/Shaders/ShaderRenderMaterials.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Tests/Runtime/Shaders/MaterialFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RenderTextureCaps.h"

using Velto::Material;

namespace
{
// Runs each test against the shader module's own services. SetUp remembers whatever was installed,
// then registers the module's; TearDown puts the remembered ones back, so other suites in the
// process see no change. The lighting services are saved as well, although no call here names
// them, because registering the render materials installs those too.
class ShaderServicesTest : public MaterialFixture
{
protected:
    void SetUp() override
    {
        MaterialFixture::SetUp();
        // All four values are read before the first registration; read later, they would be the
        // module's own and TearDown would restore the wrong ones.
        m_PreviousEffects = &GetCameraEffectServices();
        m_PreviousMaterials = GetRenderMaterials();
        m_PreviousLighting = &GetLightingServices();
        m_PreviousGrabQuery = Tintforge::GetGrabPassCameraQuery();
        RegisterShaderCameraEffectServices();
        RegisterShaderRenderMaterials();
    }
    void TearDown() override
    {
        // The setters are used directly instead of the unregister calls, which would leave null
        // services rather than the ones found at SetUp.
        SetCameraEffectServices(m_PreviousEffects);
        SetRenderMaterials(m_PreviousMaterials);
        SetLightingServices(m_PreviousLighting);
        Tintforge::SetGrabPassCameraQuery(m_PreviousGrabQuery);
        MaterialFixture::TearDown();
    }

    // Borrowed pointers, never deleted here. The effects and lighting getters return references,
    // so their addresses are kept; the render materials may be null when none were installed.
    CameraEffectServices* m_PreviousEffects = nullptr;
    RenderMaterials* m_PreviousMaterials = nullptr;
    LightingServices* m_PreviousLighting = nullptr;
    Tintforge::GrabPassCameraQuery m_PreviousGrabQuery = nullptr;
};

// Keeps every world matrix it is given.
class MatrixDevice : public UploadCapturingDevice
{
public:
    // Copies the sixteen floats, since the caller's array need not live past the call, and then
    // forwards to the base device so that its own handling still happens.
    void SetWorldMatrix(const float matrix[16]) override
    {
        worlds.emplace_back(matrix, matrix + 16);
        UploadCapturingDevice::SetWorldMatrix(matrix);
    }
    // One entry of sixteen floats per call, in call order, so the front is the first matrix the
    // draw set.
    std::vector<std::vector<float>> worlds;
};

// The pass count and the accepted pass indices both come from the active subshader, not from the
// shader's first one.
TEST_F(ShaderServicesTest, ImageFiltersCountAndApplyTheActiveSubShadersPasses)
{
    CameraEffectServices& services = GetCameraEffectServices();
    // The level-of-detail limit makes the second subshader, with three passes, the active one.
    Shader* shader = MakeShader("Shader \"Filter\" { SubShader { LOD 500 Pass { } }"
                                " SubShader { LOD 100 Pass { } Pass { } Pass { } } }");
    // With a limit of 200 the subshader at LOD 500 is ruled out and the one at 100 is taken, so
    // the count is 3 and not 1.
    shader->GetRuntimeShader()->SetMaximumLOD(200);
    shader->GetRuntimeShader()->PostLoad();
    Material* material = MakeMaterial(shader);
    EXPECT_EQ(3, services.GetPassCount(*material));
    // With three passes the valid indices run from 0 to 2; 3 is the first past the end and -1 lies
    // before the start. Both are refused with false.
    const struct
    {
        int pass;
        bool applied;
    } cases[] = {{0, true}, {2, true}, {3, false}, {-1, false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.applied, services.SetPass(*material, c.pass)) << c.pass;
    EXPECT_EQ(2, services.GetPassCount(*MakeMaterial(MakeShader(kLitShaderText))));
}

// The image filters' materials over built-in shaders: one per shader name, kept; none for a name no
// shader has.
TEST_F(ShaderServicesTest, AHiddenMaterialIsMadeOncePerShaderName)
{
    CameraEffectServices& services = GetCameraEffectServices();
    // The shader has to exist before its name is asked for, because the lookup finds it by the
    // name in its text.
    Shader* blur = MakeShader("Shader \"Hidden/TestBlur\" { SubShader { Pass { } Pass { } } }");
    Material* first = services.GetHiddenMaterial("Hidden/TestBlur");
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(blur, first->GetShader());
    EXPECT_EQ(first, services.GetHiddenMaterial("Hidden/TestBlur"));
    EXPECT_EQ(nullptr, services.GetHiddenMaterial("Hidden/NoSuchShader"));
    // Asked a second time so that a repeated miss is seen to give null again, just like the first.
    EXPECT_EQ(nullptr, services.GetHiddenMaterial("Hidden/NoSuchShader"));

    // The lights' and skybox's own cache answers the same way, and counts and applies the active passes.
    LightingServices& lighting = GetLightingServices();
    // Checked against the shader and against a repeat of the same call, but not against the first
    // material above, since the two services keep separate caches.
    Material* loops = lighting.GetHiddenMaterial("Hidden/TestBlur");
    ASSERT_NE(nullptr, loops);
    EXPECT_EQ(blur, loops->GetShader());
    EXPECT_EQ(loops, lighting.GetHiddenMaterial("Hidden/TestBlur"));
    EXPECT_EQ(nullptr, lighting.GetHiddenMaterial("Hidden/NoSuchShader"));
    EXPECT_EQ(2, lighting.GetActivePassCount(*loops));
    // This call answers with a pointer rather than a bool: with two passes, index 1 is the last
    // that gives one and index 2 gives null.
    EXPECT_NE(nullptr, lighting.SetMaterialPass(*loops, 1));
    EXPECT_EQ(nullptr, lighting.SetMaterialPass(*loops, 2));
}

// A material whose shader has nothing to run with counts no passes and applies none.
TEST_F(ShaderServicesTest, AShaderWithNothingToRunHasNoPassesForImageFilters)
{
    // With no default shader set there is nothing to fall back to, so a text that fails to parse
    // leaves the runtime shader null.
    Shader::SetDefaultShaderForTests(nullptr);
    LogCapture log;
    // Blend without its factors does not parse; the assertion below confirms that the test really
    // starts from a shader with no runtime part.
    Shader* broken = MakeShader("Shader \"Broken\" { SubShader { Pass { Blend } } }");
    ASSERT_EQ(nullptr, broken->GetRuntimeShader());
    Material* material = MakeMaterial(broken);
    CameraEffectServices& services = GetCameraEffectServices();
    EXPECT_EQ(0, services.GetPassCount(*material));
    EXPECT_FALSE(services.SetPass(*material, 0));
    // The queue is still answered without a runtime shader: the material reports 2000 instead of
    // reading through the null pointer.
    EXPECT_EQ(2000, material->GetActualRenderQueue()) << "the geometry queue";
}

// Render loops read each pass's light mode and required options; a pass or subshader past the end gives
// the plain answer.
TEST_F(ShaderServicesTest, RenderLoopsReadEachPassesLightModeAndOptions)
{
    Shader* shader = MakeShader("Shader \"Info\" { SubShader {"
                                " Pass { Tags { \"LightMode\" = \"ForwardBase\" } }"
                                " Pass { Tags { \"LightMode\" = \"Vertex\" \"RequireOptions\" = \"SoftVegetation\" } }"
                                " } }");
    RenderMaterials& materials = *GetRenderMaterials();
    ASSERT_EQ(2, materials.GetPassCount(*shader, 0));
    // The first two rows are the real passes, the second with its required option as bit value 1.
    // The other four step outside by one in each direction, for the pass and then for the
    // subshader, and expect zero for both fields.
    const struct
    {
        int subShader, pass, lightMode;
        uint32_t options;
    } cases[] = {{0, 0, Tintforge::kPassForwardBase, 0}, {0, 1, Tintforge::kPassVertex, 1},
                 {0, 2, 0, 0}, {0, -1, 0, 0}, {1, 0, 0, 0}, {-1, 0, 0, 0}};
    for (const auto& c : cases)
    {
        const RenderPassInfo info = materials.GetPassInfo(*shader, c.subShader, c.pass);
        EXPECT_EQ(c.lightMode, info.lightMode) << c.subShader << "/" << c.pass;
        EXPECT_EQ(c.options, info.requiredOptions) << c.subShader << "/" << c.pass;
    }
}

// Taking the module's services away leaves the null services, and only where they are the module's.
TEST_F(ShaderServicesTest, UnregisteringTakesAwayOnlyTheModulesOwnServices)
{
    RenderMaterials* ours = GetRenderMaterials();
    LightingServices* lighting = &GetLightingServices();
    // One call removes both the render materials and the lighting services. The lighting getter
    // returns a reference, so its removal shows as a different address, not as null.
    UnregisterShaderRenderMaterials();
    EXPECT_EQ(nullptr, GetRenderMaterials());
    EXPECT_NE(lighting, &GetLightingServices());

    LightingServices other;
    // Sets up the mixed state by hand: the render materials are the module's and the lighting
    // services are not. The next unregister call must then clear the first and leave the second.
    SetRenderMaterials(ours);
    SetLightingServices(&other);
    UnregisterShaderRenderMaterials();
    EXPECT_EQ(nullptr, GetRenderMaterials());
    EXPECT_EQ(&other, &GetLightingServices()) << "another module's lighting services stay";
    // Also takes the local object out of use before it goes out of scope. The same two addresses
    // come back, so registering again reuses the module's instances.
    RegisterShaderRenderMaterials();
    EXPECT_EQ(ours, GetRenderMaterials());
    EXPECT_EQ(lighting, &GetLightingServices());
}

// Subshader 0 has only a caster pass and subshader 1 only a collector. Asked about subshader 0,
// the collector is found in subshader 1, and the caster for subshader 1 is found in subshader 0.
// The plain shader has neither tag, so both answers are false.
TEST_F(ShaderServicesTest, RenderLoopsAskWhichSubShadersHaveShadowPasses)
{
    RenderMaterials& materials = *GetRenderMaterials();
    Shader* shader = MakeShader("Shader \"Casts\" { SubShader { Pass { Tags { \"LightMode\"=\"ShadowCaster\" } } }"
                                " SubShader { Pass { Tags { \"LightMode\"=\"ShadowCollector\" } } } }");
    Shader* plain = MakeShader(kPlainShaderText);
    const struct
    {
        const Shader* shader;
        int subShader;
        bool caster, collector;
    } cases[] = {{shader, 0, true, true}, {shader, 1, true, true}, {plain, 0, false, false}};
    // A subshader without a shadow pass of its own uses the shader's first.
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.caster, materials.HasShadowCasterPass(*c.shader, c.subShader)) << c.subShader;
        EXPECT_EQ(c.collector, materials.HasShadowCollectorPass(*c.shader, c.subShader)) << c.subShader;
    }
}

// An object with no lightmap to use draws with the unlightmapped variants, whatever the last object set.
TEST_F(ShaderServicesTest, AnObjectWithoutALightmapDrawsWithTheUnlightmappedKeywords)
{
    const float st[4] = {1, 1, 0, 0};
    for (const int index : {-1, 0, 3})
    {
        // Each round starts from the lightmapped state. The call of the previous round left the
        // opposite keywords on, so without this the later indices would pass even if the call did
        // nothing.
        g_ShaderKeywords.Enable(keywords::kLightmapOn);
        g_ShaderKeywords.Enable(keywords::kDirLightmapOn);
        g_ShaderKeywords.Disable(keywords::kLightmapOff);
        g_ShaderKeywords.Disable(keywords::kDirLightmapOff);
        EXPECT_FALSE(GetRenderMaterials()->SetupObjectLightmaps(index, st, true)) << index;
        EXPECT_FALSE(g_ShaderKeywords.IsEnabled(keywords::kLightmapOn)) << index;
        EXPECT_FALSE(g_ShaderKeywords.IsEnabled(keywords::kDirLightmapOn)) << index;
        EXPECT_TRUE(g_ShaderKeywords.IsEnabled(keywords::kLightmapOff)) << index;
        EXPECT_TRUE(g_ShaderKeywords.IsEnabled(keywords::kDirLightmapOff)) << index;
    }
}

// An object draws with the lightmap its index names, in the settings' mode; an index past the lightmaps
// draws unlightmapped.
TEST_F(ShaderServicesTest, AnObjectsLightmapIndexPicksItsLightmapOnlyWithinTheLightmaps)
{
    Texture2D* lightmap = MakePatterned(4, 4, kTexFormatRGBA32);
    LightmapSettings* settings = Create<LightmapSettings>();
    std::vector<LightmapData> three(3);
    for (LightmapData& data : three)
        data.m_Lightmap = PPtr<Object>(lightmap);
    // The list shrinks to two in the storage that held three: an index just past the end finds nothing.
    settings->SetLightmaps(three);
    settings->SetLightmaps(std::vector<LightmapData>(three.begin(), three.begin() + 2));
    // The lightmap setup receives only an index, so it reaches these settings through the manager
    // context.
    SetManagerPtrInContext(kLightmapSettings, settings);
    const float st[4] = {0.5f, 0.25f, 0.125f, 0.0625f};
    // Two lightmaps remain, so 0 and 1 are valid and 2 is the first past the end. Index 1 appears
    // in both modes to show that the mode alone switches the directional keyword; index 7 in mode
    // 2 shows that the mode does not switch it on without a lightmap.
    const struct
    {
        int index, mode;
        bool lightmapped, directional;
    } cases[] = {{0, LightmapSettings::kSingleLightmapsMode, true, false},
                 {1, LightmapSettings::kSingleLightmapsMode, true, false},
                 {1, 2, true, true},
                 {2, LightmapSettings::kSingleLightmapsMode, false, false},
                 {7, 2, false, false}};
    for (const auto& c : cases)
    {
        settings->SetLightmapsMode(c.mode);
        EXPECT_EQ(c.lightmapped, GetRenderMaterials()->SetupObjectLightmaps(c.index, st, false)) << c.index;
        EXPECT_EQ(c.lightmapped, g_ShaderKeywords.IsEnabled(keywords::kLightmapOn)) << c.index;
        // The off keyword must be the exact opposite of the on keyword, so that one of the two
        // variants is chosen and never both.
        EXPECT_EQ(!c.lightmapped, g_ShaderKeywords.IsEnabled(keywords::kLightmapOff)) << c.index;
        EXPECT_EQ(c.directional, g_ShaderKeywords.IsEnabled(keywords::kDirLightmapOn)) << c.index;
        if (c.lightmapped) {
            EXPECT_EQ(lightmap->GetUnscaledTextureID(),
                      Tintforge::GetBuiltinTexEnv(Name("velto_Lightmap").BuiltinIndex())->GetEffectiveTextureID());
        }
    }
    // The context holds a plain pointer to the settings, which the fixture destroys in TearDown,
    // so it is cleared first. The built-in texture slots are reset for the same reason: one of
    // them still refers to the lightmap.
    SetManagerPtrInContext(kLightmapSettings, nullptr);
    Tintforge::ResetBuiltinTexEnvs();
}

// With no camera rendering a grab pass has nothing to copy.
TEST_F(ShaderServicesTest, AGrabPassOutsideACamerasRenderingCopiesNothing)
{
    testsupport::ScopedRenderTextureCaps caps;
    // The buffer manager must exist for the taken count read in the loop; it is cleaned up again
    // at the end of the test.
    RenderBufferManager::InitRenderBufferManager();
    Shader* shader = MakeShader("Shader \"Grab\" { SubShader { GrabPass { } } }");
    ASSERT_TRUE(shader->IsSupported());
    // Even while a render texture is active (a blit outside any camera).
    RenderTexture* target = Create<RenderTexture>();
    target->SetWidth(32);
    target->SetHeight(16);
    // Taken before the loop, so that calls made during setup do not count and every round is
    // compared with the same number.
    const int before = m_Device.CountCalls("GrabIntoRenderTexture");
    // The cast gives both list elements one type; a bare nullptr beside a RenderTexture pointer
    // would not deduce.
    for (RenderTexture* active : {static_cast<RenderTexture*>(nullptr), target})
    {
        m_Device.SetActiveRenderTexture(active);
        shader->GetRuntimeShader()->GetSubShader(0).GetPass(0)->ApplyPass(0, nullptr, shader);
        EXPECT_EQ(before, m_Device.CountCalls("GrabIntoRenderTexture"));
        EXPECT_EQ(nullptr, Tintforge::GetGlobalProperties().GetTexEnv(Name("_GrabTexture")));
        EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
    }
    // The last round left the target active, so the device lets go of it before the fixture
    // destroys it.
    m_Device.SetActiveRenderTexture(nullptr);
    Tintforge::ClearGrabPassFrameState();
    RenderBufferManager::CleanupRenderBufferManager();
}

// A grab pass needs render textures of any size.
TEST_F(ShaderServicesTest, AGrabPassRunsOnlyWhereRenderTexturesOfAnySizeDo)
{
    testsupport::ScopedRenderTextureCaps caps;
    // Both conditions must hold: a non-power-of-two level of 0 fails even with render textures,
    // and a level of 1 does not help without them. Levels 1 and 2 are equally good.
    const struct
    {
        bool renderTextures;
        int npot;
        bool supported;
    } cases[] = {{true, 1, true}, {true, 2, true}, {true, 0, false}, {false, 1, false}, {false, 0, false}};
    for (const auto& c : cases)
    {
        // The capabilities are set before the shader is made, and each case makes a new one, so no
        // answer carries over from the case before.
        gGraphicsCaps.hasRenderToTexture = c.renderTextures;
        gGraphicsCaps.npotRT = c.npot;
        LogCapture log;
        EXPECT_EQ(c.supported, MakeShader("Shader \"Grab\" { SubShader { GrabPass { } } }")->IsSupported())
            << c.renderTextures << " " << c.npot;
    }
}

// Drawing through the camera effects must hand the caller's matrix to the device unchanged, which
// the recording device makes visible.
TEST_F(ShaderServicesTest, AMeshIsDrawnWithEveryElementOfTheMatrixAskedFor)
{
    MatrixDevice device;
    // The global device points at a local object from here on, so the fixture's device is put back
    // before that object goes out of scope.
    SetGfxDevice(&device);
    Mesh* mesh = Create<Mesh>();
    float matrix[16];
    // Fills in 2 to 17: all different, and none of them 0 or 1, so a dropped, swapped or identity
    // element cannot go unnoticed.
    for (int i = 0; i < 16; ++i)
        matrix[i] = float(i + 2);
    GetCameraEffectServices().DrawMesh(*mesh, matrix);
    SetGfxDevice(&m_Device);
    DestroySingleObject(mesh);
    // The draw's own matrix, then the one it put back.
    ASSERT_FALSE(device.worlds.empty());
    const std::vector<float> expected(matrix, matrix + 16);
    EXPECT_EQ(expected, device.worlds.front());
}

TEST_F(ShaderServicesTest, LightsReadTextureSizesAndTheGlobalFogMode)
{
    LightingServices& lighting = GetLightingServices();
    Texture2D* cookie = MakePatterned(8, 4, kTexFormatRGBA32);
    // The -1 values mark the outputs as unwritten. The refused call further down must leave them
    // so, and the 8 by 4 size would show width and height being exchanged.
    int width = -1, height = -1;
    EXPECT_TRUE(lighting.GetTextureDataSize(*cookie, width, height));
    EXPECT_EQ(8, width);
    EXPECT_EQ(4, height);
    width = height = -1;
    EXPECT_FALSE(lighting.GetTextureDataSize(*MakeMaterial(MakeShader(kLitShaderText)), width, height));
    EXPECT_EQ(-1, width) << "a material has no texture size";
    EXPECT_EQ(-1, height);

    // Lights publish their textures globally; anything that is not a texture is refused.
    lighting.SetGlobalTexture("_LightTextureTest", cookie);
    const Tintforge::TexEnv* published = Tintforge::GetGlobalProperties().GetTexEnv(Name("_LightTextureTest"));
    ASSERT_NE(nullptr, published);
    EXPECT_EQ(cookie, published->GetTexture());
    // Neither a material nor null replaces the published texture, so the cookie set before is
    // still found afterwards.
    lighting.SetGlobalTexture("_LightTextureTest", MakeMaterial(MakeShader(kLitShaderText)));
    lighting.SetGlobalTexture("_LightTextureTest", nullptr);
    EXPECT_EQ(cookie, Tintforge::GetGlobalProperties().GetTexEnv(Name("_LightTextureTest"))->GetTexture());

    // The disabled mode comes last, so the setter is seen to switch fog off again after a real
    // mode.
    for (const int mode : {int(kFogExp2), int(kFogDisabled)})
    {
        lighting.SetGlobalFogMode(mode);
        EXPECT_EQ(mode, lighting.GetGlobalFogMode());
    }
}
} // namespace
