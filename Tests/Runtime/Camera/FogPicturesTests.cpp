// Fog on the OpenGL ES 3 and 2 devices (Mesa's software renderer, headless): a quad drawn by a GLSL
// program beside one drawn by a fixed-function pass, under each fog mode of the scene's settings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/BaseClasses/DestroyEveryObject.h"
#include "Tests/Runtime/Camera/LitPictureSupport.h"
#include "Tests/Runtime/Camera/PictureFixture.h"
#include "Tests/Runtime/Camera/PictureScene.h"
#include "Tests/Support/PictureCompare.h"

namespace
{
using namespace litpictures;

const int kFogPictureSize = 64;
const ColorRGBAf kFogQuadColour(0.2f, 0.8f, 0.4f, 1.0f);
const ColorRGBAf kFogColour(0.9f, 0.1f, 0.1f, 1.0f);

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

std::string FoggedProgramShader()
{
    return std::string("Shader \"Test/FoggedProgram\" { Properties { _Color (\"c\", Color) = (1,1,1,1) }\n"
                       "SubShader { Pass { Cull Off\n Program \"vp\" {\n  SubProgram \"gles \" { \"!!GLES") +
           kFoggedProgram100 + "\" }\n  SubProgram \"gles3 \" { \"!!GLES3" + kFoggedProgram300 + "\" }\n} } } }";
}

std::string FoggedFixedFunctionShader()
{
    return "Shader \"Test/FoggedFixedFunction\" { Properties { _Color (\"c\", Color) = (1,1,1,1) "
           "_MainTex (\"t\", 2D) = \"white\" {} }\nSubShader { Pass { Cull Off\n"
           " SetTexture [_MainTex] { constantColor [_Color] combine constant } } } }";
}

struct FogCase
{
    const char* name;
    int mode;
};
const FogCase kFogCases[] = {{"Linear", 1}, {"Exponential", 2}, {"ExponentialSquared", 3}};

class FogPictures : public PictureFixture, public ::testing::WithParamInterface<FogCase>
{
protected:
    virtual int Generation() const { return 3; }

    void SetUp() override
    {
        SetUpPictureDevice(Generation(), kFogPictureSize);
        if (m_Device == nullptr)
            return;
        StartPictureScene(kFogPictureSize);
        m_Settings = Create<RenderSettings>();
        m_Settings->Reset();
        SetManagerPtrInContext(kRenderSettings, m_Settings);
        builtintex::GenerateBuiltinTextures();
        m_Quad = Create<Mesh>();
        FillQuadMesh(*m_Quad, true);
    }

    void TearDown() override
    {
        if (m_Context == nullptr)
            return;
        SetManagerPtrInContext(kRenderSettings, nullptr);
        builtintex::ResetBuiltinTexturesForTests();
        DestroyEveryObject();
        TearDownPictureDevice();
    }

    void MakeQuad(const std::string& shader, const Vector3f& position)
    {
        Velto::Material* material = Velto::Material::CreateMaterial(shader.c_str(), 0);
        material->SetColor(Tintforge::FastPropertyName("_Color"), kFogQuadColour);
        MakeMeshObject("Quad", m_Quad, position, 0.8f, material);
    }

    // A perspective camera looking at a GLSL quad (left) and a fixed-function quad (right), 5 away, through
    // the scene's fog of the case's mode; both must take the same share of the fog colour.
    void ExpectProgramFoggedAsFixedFunction()
    {
        const FogCase& fog = GetParam();
        m_Settings->SetUseFog(true);
        m_Settings->SetFogMode(fog.mode);
        m_Settings->SetFogColor(kFogColour);
        m_Settings->SetFogDensity(0.2f);
        m_Settings->SetLinearFogStart(3.0f);
        m_Settings->SetLinearFogEnd(7.0f);
        m_Settings->AwakeFromLoad(kDefaultAwakeFromLoad);
        Camera* camera = MakePictureCamera(ColorRGBAf(0, 0, 0, 1));
        camera->SetRenderingPath(1);
        camera->SetOrthographic(false);
        camera->SetFov(30.0f);
        MakeQuad(FoggedProgramShader(), Vector3f(-0.5f, 0, 0));
        MakeQuad(FoggedFixedFunctionShader(), Vector3f(0.5f, 0, 0));
        const picture::Image actual = RenderLitFrame(*m_Device, kFogPictureSize);
        const std::string name = std::string(Generation() == 3 ? "es3" : "es2") + "-fog-" + fog.name;
        picture::WritePNG(picture::OutputFolder() + "/" + name + "-actual.png", actual);
        const uint8_t* program = actual.At(kFogPictureSize / 4, kFogPictureSize / 2);
        const uint8_t* fixed = actual.At(kFogPictureSize * 3 / 4, kFogPictureSize / 2);
        // Fogged at all: redder and less green than the quad's own colour.
        EXPECT_GT(int(fixed[0]), ToByteValue(kFogQuadColour.r) + 20) << name;
        EXPECT_LT(int(fixed[1]), ToByteValue(kFogQuadColour.g) - 20) << name;
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(int(fixed[c]), int(program[c]), 2) << name << " channel " << c;
    }

    RenderSettings* m_Settings = nullptr;
    Mesh* m_Quad = nullptr;
};

// The OpenGL ES 2 suite's names start with GLES20, so the run held to OpenGL ES 2.0 picks them up.
class GLES20FogPictures : public FogPictures
{
protected:
    int Generation() const override { return 2; }
};

std::string FogCaseName(const ::testing::TestParamInfo<FogCase>& info)
{
    return info.param.name;
}
} // namespace

TEST_P(FogPictures, AProgramIsFoggedAsAFixedFunctionPassIs)
{
    ExpectProgramFoggedAsFixedFunction();
}

TEST_P(GLES20FogPictures, AProgramIsFoggedAsAFixedFunctionPassIs)
{
    ExpectProgramFoggedAsFixedFunction();
}

INSTANTIATE_TEST_SUITE_P(EachMode, FogPictures, ::testing::ValuesIn(kFogCases), FogCaseName);
INSTANTIATE_TEST_SUITE_P(GLES20, GLES20FogPictures, ::testing::ValuesIn(kFogCases), FogCaseName);
