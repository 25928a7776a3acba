// Fog on the OpenGL ES 3 and 2 devices (Mesa's software renderer, headless): a quad drawn by a GLSL
// program beside one drawn by a fixed-function pass, under each fog mode of the scene's settings and with
// fog off; shaders that turn fog off stay unfogged, and so (said once) does a program the patch cannot fog;
// the built-in diffuse shader fogs the same on the light pre-pass as forward, and an object wholly in the
// fog takes its colour whatever its lights (the additive pass fogs to nothing).
#include "Tests/Runtime/Camera/EffectPictureFixture.h"

#include "Runtime/Camera/LightingShaderTexts.h"

namespace
{
using namespace effectpictures;

const ColorRGBAf kFogQuadColour(0.2f, 0.8f, 0.4f, 1.0f);
const ColorRGBAf kFogColour(0.9f, 0.1f, 0.1f, 1.0f);
const ColorRGBAf kFogBackground(0, 0, 0, 1);
const ColorRGBAf kFogLight(0.6f, 0.6f, 0.6f, 1);

// A flat colour, written as the engine's programs are: the fog patch finds the colour output by its name.
const char* const kFoggedProgram300 = R"(#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main()
{
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Color;
out mediump vec4 _glesFragColor;
void main()
{
  _glesFragColor = _Color;
}
#endif
)";
const char* const kFoggedProgram100 = R"(
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main()
{
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Color;
void main()
{
  gl_FragColor = _Color;
}
#endif
)";

// `passState` goes into the pass ahead of its program or texture stage (e.g. "Fog { Mode Off }").
std::string ProgramShader(const char* name, const char* passState = "")
{
    return std::string("Shader \"") + name + "\" { Properties { _Color (\"c\", Color) = (1,1,1,1) }\n"
           "SubShader { Pass { Cull Off " + passState + "\n Program \"vp\" {\n  SubProgram \"gles \" { \"!!GLES" +
           kFoggedProgram100 + "\" }\n  SubProgram \"gles3 \" { \"!!GLES3" + kFoggedProgram300 + "\" }\n} } } }";
}

std::string FixedFunctionShader(const char* name, const char* passState = "")
{
    return std::string("Shader \"") + name + "\" { Properties { _Color (\"c\", Color) = (1,1,1,1) "
           "_MainTex (\"t\", 2D) = \"white\" {} }\nSubShader { Pass { Cull Off " + passState +
           "\n SetTexture [_MainTex] { constantColor [_Color] combine constant } } } }";
}

struct FogCase
{
    const char* name;
    int mode; // 0: fog off
};
const FogCase kFogCases[] = {{"Off", 0}, {"Linear", 1}, {"Exponential", 2}, {"ExponentialSquared", 3}};
void PrintTo(const FogCase& fog, std::ostream* out)
{
    *out << fog.name;
}

class FogPictureFixture : public EffectPictureFixture
{
protected:
    virtual int Generation() const { return 3; }

    void SetUp() override { SetUpDevice(Generation()); }

    // Fog of the mode (0: none) in the scene's settings: red, reaching half way at the quads 5 away.
    void SetFog(int mode)
    {
        m_Settings->SetUseFog(mode != 0);
        if (mode != 0)
            m_Settings->SetFogMode(mode);
        m_Settings->SetFogColor(kFogColour);
        m_Settings->SetFogDensity(0.2f);
        m_Settings->SetLinearFogStart(3.0f);
        m_Settings->SetLinearFogEnd(7.0f);
        m_Settings->AwakeFromLoad(kDefaultAwakeFromLoad);
    }

    std::string Name(const char* what) const
    {
        return std::string(Generation() == 3 ? "es3-" : "es2-") + what;
    }

    // Two quads side by side, 5 in front of a perspective camera on the forward path.
    std::pair<MeshRenderer*, MeshRenderer*> MakeQuads(Velto::Material* left, Velto::Material* right)
    {
        MakeCamera(1, kFogBackground, 30.0f);
        return {MakeQuad(left, Vector3f(-0.5f, 0, 0), 0.8f), MakeQuad(right, Vector3f(0.5f, 0, 0), 0.8f)};
    }

    static const uint8_t* LeftCentre(const picture::Image& image) { return image.At(kEffectPictureSize / 4, kEffectPictureSize / 2); }
    static const uint8_t* RightCentre(const picture::Image& image)
    {
        return image.At(kEffectPictureSize * 3 / 4, kEffectPictureSize / 2);
    }

    void ExpectMatches(const char* what, const picture::Image& expected, const picture::Image& actual)
    {
        const picture::Result result = picture::Compare(Name(what), expected, actual, 2);
        EXPECT_TRUE(result.matches) << result.message;
        picture::WritePNG(picture::OutputFolder() + "/" + Name(what) + "-actual.png", actual);
    }

    void ExpectProgramFoggedAsFixedFunction(const FogCase& fog);
    void ExpectFogOffShadersUnfogged(int mode);
    void ExpectPrePassFoggedAsForward(int mode);
    void ExpectWhollyFoggedWhateverTheLights();
};

class FogPictures : public FogPictureFixture, public ::testing::WithParamInterface<FogCase>
{
};

// The OpenGL ES 2 suites' names start with GLES20, so the run held to OpenGL ES 2.0 picks them up.
class GLES20FogPictures : public FogPictures
{
protected:
    int Generation() const override { return 2; }
};
class GLES20FogPictureFixture : public FogPictureFixture
{
protected:
    int Generation() const override { return 2; }
};

std::string FogCaseName(const ::testing::TestParamInfo<FogCase>& info)
{
    return info.param.name;
}

// A GLSL quad (left) beside a fixed-function one (right) under the case's fog, against the same picture with
// the left quad drawn by the fixed-function pass too: the program takes the same share of the fog colour.
void FogPictureFixture::ExpectProgramFoggedAsFixedFunction(const FogCase& fog)
{
    SetFog(fog.mode);
    Velto::Material* program = MakeMaterial(ProgramShader("Test/FoggedProgram"), kFogQuadColour);
    Velto::Material* fixed = MakeMaterial(FixedFunctionShader("Test/FoggedFixedFunction"), kFogQuadColour);
    MeshRenderer* left = MakeQuads(program, fixed).first;
    const picture::Image actual = RenderFrame();
    left->SetMaterial(PPtr<Velto::Material>(fixed), 0);
    const picture::Image expected = RenderFrame();
    ExpectMatches((std::string("fog-") + fog.name).c_str(), expected, actual);

    const uint8_t* seen = RightCentre(actual);
    if (fog.mode == 0)
    {
        const uint8_t own[3] = {uint8_t(ToByte(kFogQuadColour.r)), uint8_t(ToByte(kFogQuadColour.g)),
                                uint8_t(ToByte(kFogQuadColour.b))};
        ExpectNear(seen, own, 2, "unfogged quad");
        ExpectNear(LeftCentre(actual), own, 2, "unfogged program quad");
        return;
    }
    // Fogged at all: redder and less green than the quad's own colour.
    EXPECT_GT(int(seen[0]), ToByte(kFogQuadColour.r) + 20);
    EXPECT_LT(int(seen[1]), ToByte(kFogQuadColour.g) - 20);
}

// Quads whose shaders turn fog off, a program's and a fixed-function pass's, drawn under the scene's fog of
// the mode: the same picture as with the scene's fog off.
void FogPictureFixture::ExpectFogOffShadersUnfogged(int mode)
{
    Velto::Material* program = MakeMaterial(ProgramShader("Test/UnfoggedProgram", "Fog { Mode Off }"), kFogQuadColour);
    Velto::Material* fixed =
        MakeMaterial(FixedFunctionShader("Test/UnfoggedFixedFunction", "Fog { Mode Off }"), kFogQuadColour);
    MakeQuads(program, fixed);
    SetFog(0);
    const picture::Image expected = RenderFrame();
    SetFog(mode);
    const picture::Image actual = RenderFrame();
    ExpectMatches(mode == 1 ? "fog-off-shader-linear" : "fog-off-shader-exp2", expected, actual);
    const uint8_t own[3] = {uint8_t(ToByte(kFogQuadColour.r)), uint8_t(ToByte(kFogQuadColour.g)),
                            uint8_t(ToByte(kFogQuadColour.b))};
    ExpectNear(LeftCentre(actual), own, 2, "program quad");
    ExpectNear(RightCentre(actual), own, 2, "fixed-function quad");
}

// Two lit quads in the built-in diffuse shader under a directional light and the scene's fog: the light
// pre-pass's final pass fogs them as the forward base pass does (interiors within 2), and fogged at all.
void FogPictureFixture::ExpectPrePassFoggedAsForward(int mode)
{
    gGraphicsCaps.hasPrePassRenderLoop = true;
    for (Shader* shader : MakePrePassShaders())
        ASSERT_TRUE(shader->IsSupported()) << shader->GetName();
    SetFog(mode);
    Camera* camera = MakeCamera(2, kFogBackground, 30.0f);
    Velto::Material* diffuse = MakeMaterial(builtinshaders::GetDiffuseShaderText(), ColorRGBAf(0.8f, 0.6f, 0.4f, 1));
    MakeQuad(diffuse, Vector3f(-0.5f, 0, 0), 0.8f);
    MakeQuad(diffuse, Vector3f(0.5f, 0, 0), 0.8f);
    MakeLight(kLightDirectional, Vector3f(0, 0, 0), Vector3f(0.0f, -0.5f, 1.0f), kFogLight);
    ASSERT_EQ(2, camera->CalculateRenderingPath());
    const picture::Image prePass = RenderFrame();
    camera->SetRenderingPath(1);
    const picture::Image forward = RenderFrame();
    const std::string name = Name(mode == 1 ? "fog-prepass-linear" : "fog-prepass-exp");
    picture::WritePNG(picture::OutputFolder() + "/" + name + "-actual.png", prePass);
    picture::WritePNG(picture::OutputFolder() + "/" + name + "-forward.png", forward);
    int compared = 0;
    for (int y = 8; y < kEffectPictureSize - 8; y += 4)
        for (int x = 8; x < kEffectPictureSize - 8; x += 4)
        {
            // Inside a quad: the whole 9 x 9 neighbourhood differs from the background.
            bool interior = true;
            for (int d = -4; d <= 4 && interior; d += 4)
                for (int e = -4; e <= 4 && interior; e += 4)
                    interior = forward.At(x + d, y + e)[1] != 0 || forward.At(x + d, y + e)[2] != 0;
            if (!interior)
                continue;
            ++compared;
            for (int c = 0; c < 3; ++c)
                ASSERT_NEAR(int(forward.At(x, y)[c]), int(prePass.At(x, y)[c]), 2) << name << " " << x << "," << y;
        }
    EXPECT_GT(compared, 80) << name;
    // Fogged at all: less green and blue than the same quad without fog (its red is near full already).
    SetFog(0);
    const picture::Image clear = RenderFrame();
    EXPECT_LT(int(LeftCentre(prePass)[1]), int(LeftCentre(clear)[1]) - 20) << name;
    EXPECT_LT(int(LeftCentre(prePass)[2]), int(LeftCentre(clear)[2]) - 20) << name;
    EXPECT_EQ(0u, GetRenderBufferManagerPtr()->GetTakenCount());
}
// Diffuse quads under a sun and a point light (an additive pass on the forward path) wholly inside the
// fog: they take the fog colour on both paths, the additive light fogged to nothing.
void FogPictureFixture::ExpectWhollyFoggedWhateverTheLights()
{
    gGraphicsCaps.hasPrePassRenderLoop = true;
    for (Shader* shader : MakePrePassShaders())
        ASSERT_TRUE(shader->IsSupported()) << shader->GetName();
    SetFog(1);
    m_Settings->SetLinearFogStart(0.5f);
    m_Settings->SetLinearFogEnd(1.0f);
    m_Settings->AwakeFromLoad(kDefaultAwakeFromLoad);
    Camera* camera = MakeCamera(1, kFogBackground, 30.0f);
    Velto::Material* diffuse = MakeMaterial(builtinshaders::GetDiffuseShaderText(), ColorRGBAf(0.8f, 0.6f, 0.4f, 1));
    MakeQuad(diffuse, Vector3f(-0.5f, 0, 0), 0.8f);
    MakeQuad(diffuse, Vector3f(0.5f, 0, 0), 0.8f);
    MakeLight(kLightDirectional, Vector3f(0, 0, 0), Vector3f(0.0f, -0.5f, 1.0f), kFogLight);
    MakeLight(kLightPoint, Vector3f(0, 0, -1), Vector3f(0, 0, 1), kFogLight);
    const uint8_t fog[3] = {uint8_t(ToByte(kFogColour.r)), uint8_t(ToByte(kFogColour.g)), uint8_t(ToByte(kFogColour.b))};
    for (int path : {1, 2})
    {
        camera->SetRenderingPath(path);
        const picture::Image frame = RenderFrame();
        picture::WritePNG(picture::OutputFolder() + "/" + Name(path == 1 ? "fog-whole-forward" : "fog-whole-prepass") +
                              "-actual.png",
                          frame);
        ExpectNear(LeftCentre(frame), fog, 2, path == 1 ? "forward, left" : "pre-pass, left");
        ExpectNear(RightCentre(frame), fog, 2, path == 1 ? "forward, right" : "pre-pass, right");
    }
}

} // namespace

TEST_P(FogPictures, AProgramIsFoggedAsAFixedFunctionPassIs)
{
    ExpectProgramFoggedAsFixedFunction(GetParam());
}

TEST_P(GLES20FogPictures, AProgramIsFoggedAsAFixedFunctionPassIs)
{
    ExpectProgramFoggedAsFixedFunction(GetParam());
}

INSTANTIATE_TEST_SUITE_P(EachMode, FogPictures, ::testing::ValuesIn(kFogCases), FogCaseName);
INSTANTIATE_TEST_SUITE_P(GLES20, GLES20FogPictures, ::testing::ValuesIn(kFogCases), FogCaseName);

TEST_F(FogPictureFixture, ShadersThatTurnFogOffStayUnfoggedUnderTheScenesFog)
{
    for (int mode : {1, 3})
    {
        SCOPED_TRACE(mode);
        ExpectFogOffShadersUnfogged(mode);
        DestroyAllGameObjects();
    }
}

TEST_F(GLES20FogPictureFixture, ShadersThatTurnFogOffStayUnfoggedUnderTheScenesFog)
{
    for (int mode : {1, 3})
    {
        SCOPED_TRACE(mode);
        ExpectFogOffShadersUnfogged(mode);
        DestroyAllGameObjects();
    }
}

// An OpenGL ES 3 program writing an output of its own name: the fog patch cannot find it, so the program
// draws unfogged under the scene's fog (beside a fixed-function quad that fogs), said once for all frames.
TEST_F(FogPictureFixture, AProgramWhoseFogVariantCannotBeMadeDrawsUnfoggedAndSaysSoOnce)
{
    SetFog(1);
    MakeQuads(MakeMaterial(FlatShader("Test/OwnOutput", "Geometry"), kFogQuadColour),
              MakeMaterial(FixedFunctionShader("Test/FoggedFixedFunction"), kFogQuadColour));
    LogCapture log;
    picture::Image frame;
    for (int i = 0; i < 3; ++i)
        frame = RenderFrame();
    picture::WritePNG(picture::OutputFolder() + "/" + Name("fog-unpatched-actual.png"), frame);
    EXPECT_EQ(1u, log.CountContaining("failed to patch fog code into shader")) << log.All();
    const uint8_t own[3] = {uint8_t(ToByte(kFogQuadColour.r)), uint8_t(ToByte(kFogQuadColour.g)),
                            uint8_t(ToByte(kFogQuadColour.b))};
    ExpectNear(LeftCentre(frame), own, 2, "the unpatched program's quad");
    EXPECT_LT(int(RightCentre(frame)[1]), ToByte(kFogQuadColour.g) - 20) << "the fixed-function quad fogs";
}

TEST_F(FogPictureFixture, ALitObjectWhollyInTheFogTakesTheFogColourOnBothPaths)
{
    ExpectWhollyFoggedWhateverTheLights();
}

TEST_F(GLES20FogPictureFixture, ALitObjectWhollyInTheFogTakesTheFogColourOnBothPaths)
{
    ExpectWhollyFoggedWhateverTheLights();
}

TEST_F(FogPictureFixture, TheDiffuseShaderFogsTheSameOnTheLightPrePassAsForward)
{
    ExpectPrePassFoggedAsForward(1);
}

TEST_F(GLES20FogPictureFixture, TheDiffuseShaderFogsTheSameOnTheLightPrePassAsForward)
{
    ExpectPrePassFoggedAsForward(2);
}
