// Lit pictures on the OpenGL ES 3 device (Mesa's software renderer, headless): quads lit by a directional
// light and the scene's ambient through the forward loop's base pass and additive passes, and through the
// vertex-lit loop's fixed-function lights, read back and compared with the lighting formula.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Platform/GLES/GLFunctions.h"
#include "Runtime/Animation/RendererAnimationBinding.h"
#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightingShaderTexts.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/RenderMaterials.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Quaternion.h"
#include "External/tintforge/Library/ShaderKeywords.h"
#include "Runtime/Shaders/IntShader.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Tests/Runtime/BaseClasses/DestroyEveryObject.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"
#include "Tests/Runtime/Camera/LitPictureSupport.h"
#include "Tests/Runtime/Camera/PictureContext.h"
#include "Tests/Runtime/Camera/PictureDevice.h"
#include "Tests/Runtime/Camera/PictureFixture.h"
#include "Tests/Runtime/Camera/PictureScene.h"
#include "Tests/Support/PictureCompare.h"

namespace
{
using namespace litpictures;

const int kLitSize = 128;

// Base pass: albedo × (2 × N·L × light colour + ambient), the ambient read back from the SH constant term.
// Additive pass: albedo × 2 × N·L × light colour × the range falloff, added.
const char* const kLitProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
out vec3 worldNormal;
out vec3 worldPos;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  worldNormal = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
  worldPos = (_Object2World * _glesVertex).xyz;
}
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Color;
uniform mediump vec4 _LightColor0;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp mat4 _LightMatrix0;
uniform mediump vec4 velto_SHAr;
uniform mediump vec4 velto_SHAg;
uniform mediump vec4 velto_SHAb;
in vec3 worldNormal;
in highp vec3 worldPos;
out mediump vec4 fragColor;
void main() {
#ifdef ADD
  highp vec3 toLight = _WorldSpaceLightPos0.xyz - worldPos * _WorldSpaceLightPos0.w;
  highp vec3 lp = (_LightMatrix0 * vec4(worldPos, 1.0)).xyz;
  highp float t = dot(lp, lp);
  highp float atten = t < 1.0 ? 1.0 / (1.0 + 25.0 * t) : 0.0;
  float ndotl = max(0.0, dot(normalize(worldNormal), normalize(toLight)));
  fragColor = vec4(_Color.rgb * 2.0 * ndotl * _LightColor0.rgb * atten, 0.0);
#else
  float ndotl = max(0.0, dot(normalize(worldNormal), _WorldSpaceLightPos0.xyz));
  vec3 ambient = vec3(velto_SHAr.w, velto_SHAg.w, velto_SHAb.w);
  fragColor = vec4(_Color.rgb * (2.0 * ndotl * _LightColor0.rgb + ambient), 1.0);
#endif
}
#endif
)";

std::string LitShader()
{
    const std::string base = std::string("\"!!GLES3") + kLitProgram + "\"";
    std::string add = std::string(kLitProgram);
    add.insert(add.find('\n') + 1, "#define ADD 1\n");
    return "Shader \"Test/Lit\" { Properties { _Color (\"c\", Color) = (1,1,1,1) }\n"
           "SubShader { Tags { \"Queue\"=\"Geometry\" }\n"
           " Pass { Tags { \"LightMode\"=\"ForwardBase\" } Cull Off\n"
           "  Program \"vp\" { SubProgram \"gles3 \" { " + base + " } } }\n"
           " Pass { Tags { \"LightMode\"=\"ForwardAdd\" } Cull Off ZWrite Off Blend One One\n"
           "  Program \"vp\" { SubProgram \"gles3 \" { \"!!GLES3" + add + "\" } } } } }";
}

// The fixed-function form: vertex lighting with the colour as ambient and diffuse, doubled.
std::string VertexLitShader()
{
    return "Shader \"Test/VertexLit\" { Properties { _Color (\"c\", Color) = (1,1,1,1) _MainTex (\"t\", 2D) = "
           "\"white\" {} }\n"
           "SubShader { Pass { Cull Off Material { Diffuse [_Color] Ambient [_Color] } Lighting On\n"
           " SetTexture [_MainTex] { combine texture * primary double } } } }";
}


class LightPictures : public PictureFixture
{
protected:
    void SetUp() override
    {
        m_Settings = SetUpLitScene(3, kLitSize);
        if (m_Settings == nullptr)
            return;
        m_Quad = Create<Mesh>();
        FillQuadMesh(*m_Quad, true);
    }

    void TearDown() override { TearDownLitScene(); }

    // An orthographic camera of size 1 at z = -5 looking down +z, clearing to black.
    Camera* MakeCamera(int renderingPath)
    {
        Camera* camera = MakePictureCamera(ColorRGBAf(0, 0, 0, 0));
        camera->SetRenderingPath(renderingPath);
        return camera;
    }

    MeshRenderer* MakeQuad(const std::string& shader, const ColorRGBAf& colour, const Vector3f& position, float scale)
    {
        MeshRenderer* renderer = MakeMeshObject("Quad", m_Quad, position, scale);
        Velto::Material* material = Velto::Material::CreateMaterial(shader.c_str(), 0);
        material->SetColor(Tintforge::FastPropertyName("_Color"), colour);
        renderer->SetMaterial(material, 0);
        return renderer;
    }

    picture::Image RenderFrame() { return litpictures::RenderLitFrame(*m_Device, kLitSize); }

    RenderSettings* m_Settings = nullptr;
    Mesh* m_Quad = nullptr;
};

// albedo × (2 × N·L × light + ambient)
ColorRGBAf LitColour(const ColorRGBAf& albedo, float ndotl, const ColorRGBAf& light, float ambient)
{
    return ColorRGBAf(albedo.r * (2 * ndotl * light.r + ambient), albedo.g * (2 * ndotl * light.g + ambient),
                      albedo.b * (2 * ndotl * light.b + ambient), 1.0f);
}

const ColorRGBAf kAlbedo(0.8f, 0.6f, 0.4f, 1.0f);
const ColorRGBAf kSunColour(0.5f, 0.4f, 0.3f, 1.0f);
// Shining into the quad at 60 degrees from its normal: N·L = 0.5.
const Vector3f kSunDirection(0.0f, -0.8660254f, 0.5f);
} // namespace

TEST_F(LightPictures, ADirectionalLightAndAmbientLightAQuadByTheFormula)
{
    MakeCamera(1);
    MakeSun(kSunDirection, kSunColour);
    MakeQuad(LitShader(), kAlbedo, Vector3f(0, 0, 0), 1.0f);
    const picture::Image actual = RenderFrame();
    const ColorRGBAf expected = LitColour(kAlbedo, 0.5f, kSunColour, 0.2f);
    ExpectNear(actual.At(64, 64), expected, "centre");
    ExpectNear(actual.At(40, 90), expected, "interior");
    picture::Image picture(kLitSize, kLitSize);
    FillRGB(picture, 32, 32, 96, 96, expected, 255);
    ExpectPicture("lit-directional", picture, actual);
}

TEST_F(LightPictures, APointLightAddsItsPassOnlyToTheQuadItReaches)
{
    MakeCamera(1);
    MakeSun(kSunDirection, kSunColour);
    MakeQuad(LitShader(), kAlbedo, Vector3f(-0.5f, 0, 0), 0.8f);
    MakeQuad(LitShader(), kAlbedo, Vector3f(0.5f, 0, 0), 0.8f);
    Velto::GameObject* go = CreateGameObject("Lamp", "Transform", "Light", nullptr);
    go->GetTransform().SetPosition(Vector3f(-0.5f, 0.0f, -0.3f));
    Light* lamp = static_cast<Light*>(go->QueryComponentImplementation(kLightClassID));
    lamp->SetType(kLightPoint);
    lamp->SetRange(0.5f);
    lamp->SetRenderMode(kLightRenderModeImportant);
    const picture::Image actual = RenderFrame();
    picture::WritePNG(picture::OutputFolder() + "/es3-lit-point-actual.png", actual);
    const ColorRGBAf base = LitColour(kAlbedo, 0.5f, kSunColour, 0.2f);
    // The right quad has only its base pass; the left one is brighter where the lamp reaches it.
    ExpectNear(actual.At(96, 64), base, "right quad");
    const uint8_t* lit = actual.At(32, 64);
    EXPECT_GT(int(lit[0]), ToByteValue(base.r) + 20) << "left quad under the lamp";
}

TEST_F(LightPictures, TheVertexLitPathLightsTheSameSceneThroughFixedFunctionLights)
{
    MakeCamera(0);
    MakeSun(kSunDirection, kSunColour);
    MakeQuad(VertexLitShader(), kAlbedo, Vector3f(0, 0, 0), 1.0f);
    const picture::Image actual = RenderFrame();
    const ColorRGBAf expected = LitColour(kAlbedo, 0.5f, kSunColour, 0.2f);
    ExpectNear(actual.At(64, 64), expected, "centre");
    ExpectNear(actual.At(40, 90), expected, "interior");
    picture::Image picture(kLitSize, kLitSize);
    FillRGB(picture, 32, 32, 96, 96, expected, 255);
    ExpectPicture("lit-vertex", picture, actual);
}

TEST_F(LightPictures, TheLightingShadersParseAndAHaloGlowsAroundItsLight)
{
    Shader* six = Create<Shader>();
    six->SetShaderScript(builtinshaders::GetSixSidedSkyboxShaderText());
    Shader* cube = Create<Shader>();
    cube->SetShaderScript(builtinshaders::GetCubemapSkyboxShaderText());
    Shader* halo = Create<Shader>();
    halo->SetShaderScript(builtinshaders::GetHaloShaderText());
    for (Shader* shader : {six, cube, halo})
        ASSERT_NE(nullptr, shader->GetRuntimeShader());
    EXPECT_EQ(6, six->GetRuntimeShader()->GetActiveSubShader().GetTotalPassCount());
    EXPECT_EQ(1, cube->GetRuntimeShader()->GetActiveSubShader().GetTotalPassCount());

    HaloManager* halos = Create<HaloManager>();
    halos->AwakeFromLoad(kDefaultAwakeFromLoad);
    SetManagerPtrInContext(kHaloManager, halos);
    m_Settings->SetHaloStrength(1.0f);
    m_Settings->AwakeFromLoad(kDefaultAwakeFromLoad);
    MakeCamera(1);
    Velto::GameObject* go = CreateGameObject("Lamp", "Transform", "Light", nullptr);
    Light* lamp = static_cast<Light*>(go->QueryComponentImplementation(kLightClassID));
    lamp->SetRange(0.5f);
    lamp->SetDrawHalo(true);
    ASSERT_EQ(1u, halos->GetHalos().size());
    const picture::Image actual = RenderFrame();
    picture::WritePNG(picture::OutputFolder() + "/es3-halo-actual.png", actual);
    SetManagerPtrInContext(kHaloManager, nullptr);
    // Bright in the middle, fading towards the rim of its square, nothing outside.
    EXPECT_GT(int(actual.At(64, 64)[0]), 100);
    EXPECT_LT(int(actual.At(64 + 30, 64)[0]), int(actual.At(64 + 5, 64)[0]));
    EXPECT_EQ(0, int(actual.At(64 + 40, 64)[0]));
    EXPECT_EQ(0, int(actual.At(5, 5)[0]));
}

// The base pass keeps a variant without vertex lights beside each one with them: an object no vertex light
// reaches draws without their per-vertex sums, and one they reach draws with them.
TEST_F(LightPictures, TheDiffuseBasePassHasItsOwnVariantWithAndWithoutVertexLights)
{
    Shader* diffuse = Create<Shader>();
    diffuse->SetShaderScript(builtinshaders::GetDiffuseShaderText());
    ASSERT_NE(nullptr, diffuse->GetRuntimeShader());
    const int index = Tintforge::FindLightModePass(diffuse->GetRuntimeShader()->GetSubShader(0), Tintforge::kPassForwardBase);
    ASSERT_GE(index, 0);
    Tintforge::Program* vertex =
        diffuse->GetRuntimeShader()->GetSubShader(0).GetPass(index)->GetState().GetProgram(kShaderVertex);
    ASSERT_NE(nullptr, vertex);
    auto match = [&](std::vector<const char*> names) {
        ShaderKeywordSet set;
        for (const char* n : names)
            set.Enable(keywords::Create(n));
        return vertex->FindBestMatchingSubProgram(set);
    };
    for (const char* shadows : {"SHADOWS_OFF", "SHADOWS_SCREEN"})
    {
        Tintforge::SubProgram* without = match({"DIRECTIONAL", "LIGHTMAP_OFF", shadows});
        Tintforge::SubProgram* with = match({"DIRECTIONAL", "LIGHTMAP_OFF", shadows, "VERTEXLIGHT_ON"});
        ASSERT_NE(nullptr, without) << shadows;
        EXPECT_NE(without, with) << shadows;
        EXPECT_NE(without, match({"DIRECTIONAL", "LIGHTMAP_ON", "DIRLIGHTMAP_OFF", "SHADOWS_OFF"})) << shadows;
    }
}

TEST_F(LightPictures, TheDefaultDiffuseShaderIsLitByADirectionalAndAPointLight)
{
    Shader* diffuse = Create<Shader>();
    diffuse->SetShaderScript(builtinshaders::GetDiffuseShaderText());
    ASSERT_NE(nullptr, diffuse->GetRuntimeShader());
    MakeCamera(1);
    MakeSun(kSunDirection, kSunColour);
    MakeQuad(builtinshaders::GetDiffuseShaderText(), kAlbedo, Vector3f(-0.5f, 0, 0), 0.8f);
    MakeQuad(builtinshaders::GetDiffuseShaderText(), kAlbedo, Vector3f(0.5f, 0, 0), 0.8f);
    Velto::GameObject* go = CreateGameObject("Lamp", "Transform", "Light", nullptr);
    go->GetTransform().SetPosition(Vector3f(-0.5f, 0.0f, -0.3f));
    Light* lamp = static_cast<Light*>(go->QueryComponentImplementation(kLightClassID));
    lamp->SetType(kLightPoint);
    lamp->SetRange(0.5f);
    lamp->SetIntensity(0.25f);
    lamp->SetRenderMode(kLightRenderModeImportant);
    const picture::Image actual = RenderFrame();
    picture::WritePNG(picture::OutputFolder() + "/es3-diffuse-actual.png", actual);
    const ColorRGBAf base = LitColour(kAlbedo, 0.5f, kSunColour, 0.2f);
    // The right quad has its base pass only (sun and ambient); the lamp brightens the left one, most under it.
    ExpectNear(actual.At(96, 64), base, "right quad");
    ExpectNear(actual.At(110, 40), base, "right quad corner");
    const uint8_t* under = actual.At(32, 64);
    const uint8_t* edge = actual.At(10, 64);
    // Under the lamp the additive pass gives albedo × 2 × N·L × lamp colour × the built-in falloff of the
    // squared distance over the squared range, read from the falloff texture: about a tenth here, where
    // the default grey texture in its place reads a half.
    const Vector3f pixel(32.5f / 64 - 1, 64.5f / 64 - 1, 0);
    const Vector3f toLamp = go->GetTransform().GetPosition() - pixel;
    const float ndotl = -toLamp.z / Magnitude(toLamp); // the quad faces the camera, along -z
    const float atten = AttenuateLightNormalized(SqrMagnitude(toLamp) / (0.5f * 0.5f));
    const ColorRGBAf& lampColour = lamp->GetFinalColor();
    const ColorRGBAf underLamp(base.r + kAlbedo.r * 2 * ndotl * lampColour.r * atten,
                               base.g + kAlbedo.g * 2 * ndotl * lampColour.g * atten,
                               base.b + kAlbedo.b * 2 * ndotl * lampColour.b * atten, 1);
    ExpectNear(under, underLamp, "left quad under the lamp");
    EXPECT_GT(int(under[0]), int(edge[0])) << "the lamp's falloff";
}

// Lights past the pixel lights are summed per vertex in the diffuse base pass: each of four adds its colour
// × 2 × intensity × N·L × 1 / (1 + d² × 25 / range²). All four sit on the quad's axis, so every corner gets the
// same sum and the quad is flat; each has a colour of its own, so each slot's share shows.
TEST_F(LightPictures, FourVertexLightsAddTheirSharesToTheDiffuseBasePass)
{
    MakeCamera(1);
    const struct Lamp
    {
        float height; // in front of the quad, on its axis
        ColorRGBAf colour;
    } lamps[] = {{0.3f, ColorRGBAf(0.5f, 0, 0, 1)}, {0.5f, ColorRGBAf(0, 0.5f, 0, 1)},
                 {0.8f, ColorRGBAf(0, 0, 0.6f, 1)}, {1.2f, ColorRGBAf(0.3f, 0.3f, 0.3f, 1)}};
    const float kRange = 5.0f, kIntensity = 0.5f;
    float sum[3] = {0.2f, 0.2f, 0.2f}; // the grey ambient
    for (const Lamp& lamp : lamps)
    {
        Velto::GameObject* go = CreateGameObject("Lamp", "Transform", "Light", nullptr);
        go->GetTransform().SetPosition(Vector3f(0, 0, -lamp.height));
        Light* light = static_cast<Light*>(go->QueryComponentImplementation(kLightClassID));
        light->SetType(kLightPoint);
        light->SetRange(kRange);
        light->SetIntensity(kIntensity);
        light->SetColor(lamp.colour);
        light->SetRenderMode(kLightRenderModeNotImportant);
        const float lenSq = 0.5f + lamp.height * lamp.height; // to a corner at (±0.5, ±0.5, 0)
        const float share = 2 * kIntensity * (lamp.height / std::sqrt(lenSq)) / (1 + lenSq * 25 / (kRange * kRange));
        sum[0] += lamp.colour.r * share;
        sum[1] += lamp.colour.g * share;
        sum[2] += lamp.colour.b * share;
    }
    MakeQuad(builtinshaders::GetDiffuseShaderText(), kAlbedo, Vector3f(0, 0, 0), 1.0f);
    const picture::Image actual = RenderFrame();
    picture::WritePNG(picture::OutputFolder() + "/es3-lit-vertex-lights-actual.png", actual);
    const ColorRGBAf expected(kAlbedo.r * sum[0], kAlbedo.g * sum[1], kAlbedo.b * sum[2], 1);
    ExpectNear(actual.At(64, 64), expected, "centre");
    ExpectNear(actual.At(36, 92), expected, "near a corner");
    picture::Image picture(kLitSize, kLitSize);
    FillRGB(picture, 32, 32, 96, 96, expected, 255);
    ExpectPicture("lit-vertex-lights", picture, actual);
}

// ---- Lightmaps ----------------------------------------------------------------------------------------------

namespace
{
// An 8 × 8 lightmap with a colour per quarter (rows 0-3 are v below 0.5), point-filtered so each quarter
// is flat up to its edges.
const ColorRGBAf kLightmapQuarters[4] = {
    ColorRGBAf(0.40f, 0.10f, 0.10f, 1), // u < 0.5, v < 0.5
    ColorRGBAf(0.10f, 0.40f, 0.10f, 1), // u >= 0.5, v < 0.5
    ColorRGBAf(0.10f, 0.10f, 0.40f, 1), // u < 0.5, v >= 0.5
    ColorRGBAf(0.30f, 0.30f, 0.05f, 1), // u >= 0.5, v >= 0.5
};
} // namespace

class LightmapPictures : public LightPictures
{
protected:
    void SetUp() override
    {
        LightPictures::SetUp();
        if (m_Context == nullptr)
            return;
        Texture2D* lightmap = Create<Texture2D>();
        ASSERT_TRUE(lightmap->InitTexture(8, 8, kTexFormatRGBA32, 0, 1));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                lightmap->SetPixel(0, x, y, kLightmapQuarters[(x >= 4 ? 1 : 0) + (y >= 4 ? 2 : 0)]);
        lightmap->SetFilterMode(kTexFilterNearest);
        lightmap->Apply(false, false);
        m_Lightmaps = Create<LightmapSettings>();
        std::vector<LightmapData> three(3);
        for (LightmapData& data : three)
            data.m_Lightmap = PPtr<Object>(lightmap);
        m_Lightmaps->SetLightmaps(three);
        m_Lightmaps->SetLightmapsMode(LightmapSettings::kSingleLightmapsMode);
        m_Lightmaps->AwakeFromLoad(kDefaultAwakeFromLoad);
        SetManagerPtrInContext(kLightmapSettings, m_Lightmaps);
        // The quad's second UV set covers the whole unit square.
        const Vector2f uv[4] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1)};
        m_Quad->SetUv(1, uv, 4);
    }
    void TearDown() override
    {
        if (m_Context != nullptr)
            SetManagerPtrInContext(kLightmapSettings, nullptr);
        LightPictures::TearDown();
    }

    MeshRenderer* MakeLightmappedQuad(const Vector3f& position, float scale, int index, const Vector4f& st)
    {
        MeshRenderer* renderer =
            MakeQuad(builtinshaders::GetDiffuseShaderText(), ColorRGBAf(1, 1, 1, 1), position, scale);
        renderer->SetLightmapIndexIntNoDirty(index);
        renderer->SetLightmapST(st);
        return renderer;
    }

    LightmapSettings* m_Lightmaps = nullptr;
};

TEST_F(LightmapPictures, TilingShowsTheMatchingQuarterOfTheLightmapInBothPaths)
{
    // Scale and offset (0.5, 0.5, 0.5, 0): u in [0.5, 1], v in [0, 0.5], the second quarter, doubled.
    MakeLightmappedQuad(Vector3f(0, 0, 0), 1.0f, 0, Vector4f(0.5f, 0.5f, 0.5f, 0.0f));
    const ColorRGBAf& quarter = kLightmapQuarters[1];
    const ColorRGBAf expected(2 * quarter.r, 2 * quarter.g, 2 * quarter.b, 1);
    picture::Image picture(kLitSize, kLitSize);
    FillRGB(picture, 32, 32, 96, 96, expected, 255);
    // Forward: the base pass's "LIGHTMAP_ON" variant; vertex-lit: the VertexLM pass.
    for (int path : {1, 0})
    {
        Camera* camera = MakeCamera(path);
        const picture::Image actual = RenderFrame();
        const std::string name = path == 1 ? "lightmap-tiling-forward" : "lightmap-tiling-vertex";
        picture::WritePNG(picture::OutputFolder() + "/es3-" + name + "-actual.png", actual);
        for (int y : {36, 64, 92})
            for (int x : {36, 64, 92})
                ExpectNear(actual.At(x, y), expected, (name + " " + std::to_string(x) + "," + std::to_string(y)).c_str());
        ExpectPicture(name.c_str(), picture, actual);
        DestroyObjectHighLevel(&camera->GetGameObject());
    }
}

// Two quads sharing a material and a lightmap, each with its own tiling: each shows its own quarter, in both
// paths (the second draw sets its tiling up again rather than taking the first's).
TEST_F(LightmapPictures, QuadsSharingAMaterialAndALightmapEachShowTheirOwnTiling)
{
    MeshRenderer* left = MakeLightmappedQuad(Vector3f(-0.5f, 0, 0), 0.8f, 0, Vector4f(0.5f, 0.5f, 0.5f, 0.0f));
    MeshRenderer* right = MakeLightmappedQuad(Vector3f(0.5f, 0, 0), 0.8f, 0, Vector4f(0.5f, 0.5f, 0.0f, 0.5f));
    right->SetMaterial(left->GetMaterial(0).Resolve(), 0);
    for (int path : {1, 0})
    {
        Camera* camera = MakeCamera(path);
        const picture::Image actual = RenderFrame();
        for (const auto& [x, quarter] : {std::pair{32, 1}, std::pair{96, 2}})
        {
            const ColorRGBAf& q = kLightmapQuarters[quarter];
            ExpectNear(actual.At(x, 64), ColorRGBAf(2 * q.r, 2 * q.g, 2 * q.b, 1),
                       (std::string(path == 1 ? "forward" : "vertex-lit") + " quarter " + std::to_string(quarter)).c_str());
        }
        DestroyObjectHighLevel(&camera->GetGameObject());
    }
}

TEST_F(LightmapPictures, AnIndexPastTheLightmapsDrawsWithLightmapOff)
{
    // Three lightmaps: index 2 binds one, index 3 selects "LIGHTMAP_OFF" and the object is ambient-lit only.
    RenderMaterials* materials = GetRenderMaterials();
    ASSERT_NE(nullptr, materials);
    const float st[4] = {1, 1, 0, 0};
    const int on = keywords::Create("LIGHTMAP_ON"), off = keywords::Create("LIGHTMAP_OFF");
    EXPECT_TRUE(materials->SetupObjectLightmaps(2, st, false));
    EXPECT_TRUE(g_ShaderKeywords.IsEnabled(on));
    EXPECT_FALSE(g_ShaderKeywords.IsEnabled(off));
    EXPECT_FALSE(materials->SetupObjectLightmaps(3, st, false));
    EXPECT_FALSE(g_ShaderKeywords.IsEnabled(on));
    EXPECT_TRUE(g_ShaderKeywords.IsEnabled(off));

    MakeCamera(1);
    MakeLightmappedQuad(Vector3f(-0.5f, 0, 0), 0.8f, 2, Vector4f(1, 1, 0, 0));
    MakeLightmappedQuad(Vector3f(0.5f, 0, 0), 0.8f, 3, Vector4f(1, 1, 0, 0));
    const picture::Image actual = RenderFrame();
    picture::WritePNG(picture::OutputFolder() + "/es3-lightmap-off-actual.png", actual);
    // Left: the lightmap's first quarter at its lower-left corner; right: the ambient 0.2 alone.
    const ColorRGBAf& quarter = kLightmapQuarters[0];
    ExpectNear(actual.At(20, 50), ColorRGBAf(2 * quarter.r, 2 * quarter.g, 2 * quarter.b, 1), "lightmapped quad");
    ExpectNear(actual.At(96, 64), ColorRGBAf(0.2f, 0.2f, 0.2f, 1), "index past the lightmaps");
}

// ---- Animated material properties --------------------------------------------------------------------------

namespace
{
std::string FlatShader()
{
    return std::string("Shader \"Test/Flat\" { Properties { _Color (\"c\", Color) = (1,1,1,1) }\n"
                       "SubShader { Pass { Cull Off\n  Program \"vp\" { SubProgram \"gles3 \" { \"!!GLES3") +
           kFlatColourProgram300 + "\" } } } } }";
}
} // namespace

// "material._Color" channels bound on two renderers sharing one material: each draws its own red and the
// shared material keeps its colour.
TEST_F(LightPictures, AnimatedColourChangesEachRenderersDrawnColourAndLeavesTheMaterialAlone)
{
    MakeCamera(1);
    MeshRenderer* left = MakeQuad(FlatShader(), ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), Vector3f(-0.5f, 0, 0), 0.8f);
    MeshRenderer* right = MakeQuad(FlatShader(), ColorRGBAf(1, 1, 1, 1), Vector3f(0.5f, 0, 0), 0.8f);
    Velto::Material* shared = left->GetMaterial(0).Resolve();
    right->SetMaterial(shared, 0);
    // A clip animating the colour drives all four channels; only red differs between the two renderers.
    RendererMaterialAnimationBinding binding;
    const char* const paths[4] = {"material._Color.r", "material._Color.g", "material._Color.b", "material._Color.a"};
    const float values[2][4] = {{0.9f, 0.5f, 0.75f, 1.0f}, {0.1f, 0.5f, 0.75f, 1.0f}};
    MeshRenderer* renderers[2] = {left, right};
    for (int i = 0; i < 2; ++i)
        for (int channel = 0; channel < 4; ++channel)
        {
            VeltoEngine::Animation::GenericBinding generic {};
            ASSERT_TRUE(binding.GenerateBinding(paths[channel], false, generic));
            VeltoEngine::Animation::BoundCurve bound;
            bound.targetObject = renderers[i];
            ASSERT_EQ(VeltoEngine::Animation::kBindFloat, binding.BindValue(*renderers[i], generic, bound));
            binding.SetFloatValue(bound, values[i][channel]);
        }
    const picture::Image actual = RenderFrame();
    picture::WritePNG(picture::OutputFolder() + "/es3-animated-colour-actual.png", actual);
    ExpectNear(actual.At(32, 64), ColorRGBAf(0.9f, 0.5f, 0.75f, 1), "left renderer");
    ExpectNear(actual.At(96, 64), ColorRGBAf(0.1f, 0.5f, 0.75f, 1), "right renderer");
    const ColorRGBAf kept = shared->GetColor(Tintforge::FastPropertyName("_Color"));
    EXPECT_FLOAT_EQ(0.25f, kept.r);
    EXPECT_FLOAT_EQ(0.5f, kept.g);
}
