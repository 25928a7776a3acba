// Runtime shaders drawing for real: a shader text parsed for the OpenGL ES device of the run, its pass
// applied with a property sheet and a quad drawn, read back and compared.
#include <gtest/gtest.h>

#include <string>

#include "External/tintforge/Library/ParserShader.h"
#include "External/tintforge/Library/ShaderErrors.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Shaders/ParseShader.h"
#include "Runtime/Utilities/PlatformFolders.h"
#include "Tests/Support/FlatColourPrograms.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Tests/Runtime/GfxDevice/opengles20/GLES20TestFixture.h"
#include "Tests/Runtime/GfxDevice/opengles30/GLES30TestFixture.h"
#include "Tests/Support/LogCapture.h"

using namespace Tintforge;

namespace
{
const int kPixels = 64;

// One program text for both generations: GLSL ES 1.00, which OpenGL ES 3 contexts take as well.
const char* const kProgramBody = kFlatColourProgram100;

std::string ColorShaderText(const char* blend)
{
    return std::string("Shader \"Test/Color\" { Properties { _Color (\"c\", Color) = (1,1,1,1) }\n"
                       "SubShader { Pass { Cull Off ZTest Always ZWrite Off ") +
           blend +
           "\n Program \"vp\" {\n"
           "  SubProgram \"gles \" { \"!!GLES" + kProgramBody + "\" }\n"
           "  SubProgram \"gles3 \" { \"!!GLES3" + kProgramBody + "\" }\n"
           "} } } }";
}

void ExpectNear(const std::vector<uint8_t>& pixels, int x, int y, const int rgb[3], const char* what)
{
    const uint8_t* p = pixels.data() + (size_t(y) * kPixels + x) * 4;
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(rgb[c], int(p[c]), 1) << what << " channel " << c;
}

// Parses the shader for the device, draws a centred quad through its first pass twice and reads back.
std::vector<uint8_t> DrawTwice(GfxDevice& device, const std::string& text, const Vector4f& color)
{
    RegisterGlslGpuProgramsGLES();
    InitShaderRuntime();
    device.SetViewport(0, 0, kPixels, kPixels);
    device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
    device.SetWorldMatrix(Matrix4x4f::identity.GetPtr());
    device.SetProjectionMatrix(Matrix4x4f::identity);
    device.DisableScissor();
    const float black[4] = {0, 0, 0, 1};
    device.Clear(kGfxClearAll, black, 1.0f, 0);

    ShaderErrors errors;
    ShaderDependencyList dependencies;
    std::unique_ptr<ParserShader> parsed;
    std::unique_ptr<IntShader> shader(ParseShader(text.data(), text.size(), dependencies, true, parsed, errors,
                                                  device.GetRenderer(), nullptr));
    EXPECT_TRUE(errors.IsEmpty()) << errors.GetErrors().begin()->message;
    if (shader == nullptr)
        return {};
    shader->PostLoad();
    PropertySheet* sheet = shader->MakeProperties();
    sheet->SetVector(FastPropertyName("_Color"), color);
    for (int i = 0; i < 2; ++i)
    {
        const ChannelAssigns* channels = shader->GetSubShader(0).GetPass(0)->ApplyPass(0, sheet, nullptr);
        EXPECT_NE(nullptr, channels);
        device.ImmediateBegin(kPrimitiveQuads);
        device.ImmediateVertex(-0.5f, -0.5f, 0);
        device.ImmediateVertex(0.5f, -0.5f, 0);
        device.ImmediateVertex(0.5f, 0.5f, 0);
        device.ImmediateVertex(-0.5f, 0.5f, 0);
        device.ImmediateEnd();
    }
    sheet->Release();
    std::vector<uint8_t> pixels(size_t(kPixels) * kPixels * 4);
    gles::gGL->glReadPixels(0, 0, kPixels, kPixels, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    shader.reset();
    GetGlobalProperties().Clear();
    return pixels;
}

void CheckPictures(GfxDevice& device)
{
    const int clear[3] = {0, 0, 0};
    std::vector<uint8_t> pixels = DrawTwice(device, ColorShaderText(""), Vector4f(0.25f, 0.5f, 0.75f, 1));
    ASSERT_FALSE(pixels.empty());
    const int colour[3] = {64, 128, 191};
    ExpectNear(pixels, kPixels / 2, kPixels / 2, colour, "centre");
    ExpectNear(pixels, 2, 2, clear, "corner");

    // Additive blending through the pass's blend state: two draws add up.
    pixels = DrawTwice(device, ColorShaderText("Blend One One"), Vector4f(0.25f, 0.125f, 0.5f, 1));
    ASSERT_FALSE(pixels.empty());
    const int doubled[3] = {128, 64, 255};
    ExpectNear(pixels, kPixels / 2, kPixels / 2, doubled, "blended centre");
    ExpectNear(pixels, kPixels - 3, 2, clear, "blended corner");
}

class ShaderPixelsES3 : public GLES30Test
{
};

TEST_F(ShaderPixelsES3, APassWithAProgramDrawsItsPropertyColourAndBlendState)
{
    CreateDevice();
    CheckPictures(*m_Device);
    EXPECT_EQ("", Errors());
}

class GLES20ShaderPixels : public GLES20Test
{
};

TEST_F(GLES20ShaderPixels, APassWithAProgramDrawsItsPropertyColourAndBlendState)
{
    CreateDevice();
    CheckPictures(*m_Device);
    EXPECT_EQ("", Errors());
}
} // namespace

#include <utility>
#include <vector>

#include "Platform/GLES/GLFunctions.h"

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/BuiltinShaderTexts.h"
#include "Tests/Support/GlslangValidator.h"

namespace
{
// Every stage text the device hands to glShaderSource while it is installed, with its stage.
class ShaderSourceRecorder
{
public:
    ShaderSourceRecorder() : m_Real(gles::gGL->glShaderSource)
    {
        Current() = this;
        gles::gGL->glShaderSource = &Record;
    }
    ~ShaderSourceRecorder()
    {
        gles::gGL->glShaderSource = m_Real;
        Current() = nullptr;
    }
    std::vector<std::pair<std::string, bool>> texts; // (text, vertex stage)

private:
    static ShaderSourceRecorder*& Current()
    {
        static ShaderSourceRecorder* s_Current = nullptr;
        return s_Current;
    }
    static void GL_APIENTRY Record(GLuint shader, GLsizei count, const GLchar* const* strings, const GLint* lengths)
    {
        ShaderSourceRecorder& self = *Current();
        std::string text;
        for (GLsizei i = 0; i < count; ++i)
            text += lengths != nullptr && lengths[i] >= 0 ? std::string(strings[i], size_t(lengths[i])) : strings[i];
        GLint type = 0;
        gles::gGL->glGetShaderiv(shader, GL_SHADER_TYPE, &type);
        self.texts.emplace_back(text, type == GL_VERTEX_SHADER);
        self.m_Real(shader, count, strings, lengths);
    }
    decltype(gles::GLFunctions::glShaderSource) m_Real;
};

void CheckBuiltinPrograms(GfxDevice& device)
{
    RegisterGlslGpuProgramsGLES();
    int compiled = 0;
    const bool validate = testsupport::HaveGlslangValidator();
    int validated = 0;
    const std::vector<std::string> programs = builtinshaders::GetProgramTexts();
    for (size_t i = 0; i < programs.size(); ++i)
    {
        const std::string& program = programs[i];
        if (!CheckGpuProgramUsable(program.c_str()))
            continue;
        CreateGpuProgramOutput output;
        LogCapture log;
        ShaderSourceRecorder sources;
        GpuProgram* gpu = device.CreateGpuProgram(program, output);
        // What a strict compiler makes of the very text the driver got (the program-binary cache may
        // have answered without any).
        for (const auto& [text, vertex] : validate ? sources.texts : decltype(sources.texts)())
        {
            using testsupport::GlslStage;
            EXPECT_TRUE(testsupport::GlslangAccepts("built-in program " + std::to_string(i) + " as GL got it",
                                                    vertex ? GlslStage::kVertex : GlslStage::kFragment, text))
                << text;
            ++validated;
        }
        ASSERT_NE(nullptr, gpu) << program;
        EXPECT_TRUE(gpu->IsSupported()) << log.All();
        device.DestroyGpuProgram(gpu);
        ++compiled;
    }
    // Every text of the device's generation compiles (some programs exist in the newer generation only).
    int ofThisGeneration = 0;
    for (const std::string& program : builtinshaders::GetProgramTexts())
        ofThisGeneration += CheckGpuProgramUsable(program.c_str()) ? 1 : 0;
    EXPECT_EQ(ofThisGeneration, compiled);
    // Not a vacuous match: both generations have at least the error, clear, halo and skybox programs (the
    // lit diffuse variants, most of the texts, exist for the newer generation only).
    EXPECT_GE(compiled, 5);

    // The error shader draws magenta on this device.
    std::vector<uint8_t> pixels = DrawTwice(device, builtinshaders::GetErrorShaderText(), Vector4f(0, 0, 0, 0));
    ASSERT_FALSE(pixels.empty());
    const int magenta[3] = {255, 0, 255};
    ExpectNear(pixels, kPixels / 2, kPixels / 2, magenta, "error shader");
    // The sample shader draws its colour property.
    pixels = DrawTwice(device, builtinshaders::GetSampleColorShaderText(), Vector4f(0.25f, 0.5f, 0.75f, 1));
    ASSERT_FALSE(pixels.empty());
    const int colour[3] = {64, 128, 191};
    ExpectNear(pixels, kPixels / 2, kPixels / 2, colour, "sample shader");
    if (!validate)
        GTEST_SKIP() << "glslangValidator is not installed: the texts given to GL were not validated";
    EXPECT_GT(validated, 0);
}

TEST_F(ShaderPixelsES3, TheBuiltinProgramsValidateCompileAndLink)
{
    // Without a home folder there is no program-binary cache: a binary left by an earlier run would
    // answer without handing any text to the driver, and nothing would be validated.
    const std::string home = GetApplicationHomeFolder();
    SetApplicationHomeFolder("");
    CreateDevice();
    CheckBuiltinPrograms(*m_Device);
    SetApplicationHomeFolder(home);
}

TEST_F(GLES20ShaderPixels, TheBuiltinProgramsValidateCompileAndLink)
{
    // Without a home folder there is no program-binary cache: a binary left by an earlier run would
    // answer without handing any text to the driver, and nothing would be validated.
    const std::string home = GetApplicationHomeFolder();
    SetApplicationHomeFolder("");
    CreateDevice();
    CheckBuiltinPrograms(*m_Device);
    SetApplicationHomeFolder(home);
}
} // namespace
