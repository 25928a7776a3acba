// Metal programs: stage from the prefix, compile failures and warnings, fog variants and their patches,
// and values written into the constant ring.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/metal/ConstantBuffersMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Tests/Runtime/GfxDevice/metal/MetalTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// The first line is a stage prefix, not Metal code: "metal_vs" plus its newline is nine
// characters, which is why tests that need bare source call substr(9). The tests also search for
// and replace exact pieces of this text, so respacing or renaming a struct, the position output or
// the return line breaks them.
const char kVertexText[] =
    "metal_vs\n"
    "#include <metal_stdlib>\n"
    "using namespace metal;\n"
    "struct xlatMtlShaderInput {\n"
    "  float4 _glesVertex [[attribute(0)]];\n"
    "};\n"
    "struct xlatMtlShaderOutput {\n"
    "  float4 gl_Position [[position]];\n"
    "};\n"
    "struct xlatMtlShaderUniform {\n"
    "  float4x4 glstate_matrix_mvp;\n"
    "};\n"
    "vertex xlatMtlShaderOutput xlatMtlMain (xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& "
    "_mtl_u [[buffer(0)]])\n"
    "{\n"
    "  xlatMtlShaderOutput _mtl_o;\n"
    "  _mtl_o.gl_Position = (_mtl_u.glstate_matrix_mvp * _mtl_i._glesVertex);\n"
    "  return _mtl_o;\n"
    "}\n";

// Fragment counterpart with the same nine-character prefix length. Its only closing brace at the
// very end belongs to the function body, which the syntax-error test relies on.
const char kFragmentText[] =
    "metal_fs\n"
    "#include <metal_stdlib>\n"
    "using namespace metal;\n"
    "struct xlatMtlShaderInput {\n"
    "  half4 xlv_COLOR;\n"
    "};\n"
    "struct xlatMtlShaderOutput {\n"
    "  half4 _glesFragData_0 [[color(0)]];\n"
    "};\n"
    "struct xlatMtlShaderUniform {\n"
    "  float4 _Color;\n"
    "};\n"
    "fragment xlatMtlShaderOutput xlatMtlMain (xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& "
    "_mtl_u [[buffer(0)]])\n"
    "{\n"
    "  xlatMtlShaderOutput _mtl_o;\n"
    "  _mtl_o._glesFragData_0 = _mtl_i.xlv_COLOR;\n"
    "  return _mtl_o;\n"
    "}\n";

// The device member is built before a test body runs and destroyed after it, so programs held in
// local variables are released while the device still exists.
class GpuProgramMetalTest : public ::testing::Test
{
protected:
    // Takes text with its stage prefix and hands ownership to the caller. The factory's result is
    // downcast without a check, so the text must be one that yields a Metal program.
    std::unique_ptr<GpuProgramMetal> Make(const std::string& text)
    {
        CreateGpuProgramOutput output;
        return std::unique_ptr<GpuProgramMetal>(
            static_cast<GpuProgramMetal*>(CreateMetalShaderTintforge(text, output)));
    }
    ScopedMetalDevice m_Device;
};

TEST_F(GpuProgramMetalTest, PrefixChoosesTheStageAndFailuresGiveUnsupportedPrograms)
{
    auto vs = Make(kVertexText);
    EXPECT_TRUE(vs->IsSupported());
    EXPECT_EQ(vs->GetStage(), kShaderVertex);
    EXPECT_EQ(vs->GetImplType(), 1);
    ASSERT_NE(vs->GetFunction(0), nullptr);
    EXPECT_EQ(vs->GetFunction(0)->name(), "xlatMtlMain");

    // Only the eight prefix letters change and the newline stays. An unknown prefix is expected to
    // give a fragment program, exactly as "metal_fs" does.
    std::string other = kFragmentText;
    other.replace(0, 8, "metal_xx");
    for (const std::string& text : {std::string(kFragmentText), other})
    {
        auto fs = Make(text);
        EXPECT_TRUE(fs->IsSupported());
        EXPECT_EQ(fs->GetStage(), kShaderFragment);
        EXPECT_EQ(fs->GetImplType(), 2);
    }

    // A syntax error: the program exists but is not supported; the error and every non-empty line print.
    LogCapture log;
    std::string broken = kFragmentText;
    // Removing the last brace leaves the function body open, which gives the "expected '}'" error.
    broken.replace(broken.rfind('}'), 1, "");
    // Adds two empty lines, so the comparison below also shows that empty lines are left out of
    // the printed source.
    broken.insert(broken.find("struct xlatMtlShaderOutput"), "\n\n");
    auto bad = Make(broken);
    ASSERT_NE(bad, nullptr);
    EXPECT_FALSE(bad->IsSupported());
    EXPECT_TRUE(log.Contains("error: expected '}'"));
    std::vector<std::string> expected, printed;
    // The printed source does not include the prefix, so its nine characters are dropped before
    // splitting into lines.
    std::istringstream lines(broken.substr(9));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            expected.push_back(line + "\n");
    // Must be an ASSERT: with fewer entries than expected lines, the unsigned subtraction in the
    // loop below would wrap around. The source lines are the last entries in the log, after the
    // error message.
    ASSERT_GE(log.Count(), expected.size());
    for (size_t k = log.Count() - expected.size(); k < log.Count(); ++k)
        printed.push_back(log.Entries()[k].text);
    EXPECT_EQ(printed, expected);

    // Warnings print the same way and still give a working program.
    log.Clear();
    std::string warned = kFragmentText;
    warned.insert(warned.find("struct xlatMtlShaderOutput"), "#warning unused varying\n");
    auto ok = Make(warned);
    EXPECT_TRUE(ok->IsSupported());
    EXPECT_TRUE(log.Contains("warning:  unused varying"));
    EXPECT_TRUE(log.Contains("struct xlatMtlShaderOutput {\n"));
}

TEST_F(GpuProgramMetalTest, GeneratedProgramsWithoutTheirEntryAreNull)
{
    LogCapture log;
    // The stage is passed as an argument here, so the source must come without its prefix. Unlike
    // the prefixed path, which returns an unsupported program on a syntax error, this factory
    // returns null both for a missing entry point and for source that does not compile.
    EXPECT_EQ(CreateMetalShaderSource(kShaderVertex, std::string(kVertexText).substr(9), "missingMain"), nullptr);
    EXPECT_TRUE(log.Contains("Metal: Failed to get shader entry point 'missingMain'"));
    EXPECT_EQ(CreateMetalShaderSource(kShaderVertex, "vertex float4 f( {", "f"), nullptr);
    std::unique_ptr<GpuProgramMetal> good(
        CreateMetalShaderSource(kShaderVertex, std::string(kVertexText).substr(9), "xlatMtlMain"));
    ASSERT_NE(good, nullptr);
    EXPECT_TRUE(good->GetSource().empty());
    // Generated programs keep no source, so every fog mode falls back to slot 0.
    EXPECT_EQ(good->GetShader(2), good->GetFunction(0));
    // The mask has one bit per fog mode: the failed request for mode 2 sets 1 << 2 = 4.
    EXPECT_EQ(good->GetFogFailureMask(), 4u);
}

TEST_F(GpuProgramMetalTest, FogVariantsCompileOnceAndFailedPatchesAreNotRetried)
{
    auto vs = Make(kVertexText);
    // Read after the base program is built, so later differences count the fog variants alone.
    const int compiles = m_Device->FakeCompileCount();
    MTLFunction* exp = vs->GetShader(kFogExp);
    ASSERT_NE(exp, nullptr);
    EXPECT_NE(exp, vs->GetFunction(0));
    EXPECT_EQ(vs->GetShader(kFogExp), exp);
    EXPECT_EQ(m_Device->FakeCompileCount(), compiles + 1);
    // The fog buffer is inserted as a parameter ahead of the existing uniform parameter and takes
    // buffer index 6, leaving the program's own buffer 0 in place.
    EXPECT_NE(exp->FakeSource().find("constant metalFogStruct& _mtl_fog [[buffer(6)]], constant xlatMtlShaderUniform&"),
              std::string::npos);
    // Mode 0 and negative modes return the base function and must not cost a compile, which the
    // unchanged count confirms.
    EXPECT_EQ(vs->GetShader(0), vs->GetFunction(0));
    EXPECT_EQ(vs->GetShader(-3), vs->GetFunction(0));
    EXPECT_EQ(m_Device->FakeCompileCount(), compiles + 1);

    // Without the position output the vertex patch fails, once.
    std::string noPosition = kVertexText;
    // The 31 characters are the exact length of the searched text. Without the attribute the base
    // program is still created, but the fog patch no longer finds its marker.
    noPosition.replace(noPosition.find("float4 gl_Position [[position]]"), 31, "float4 gl_Position");
    auto plain = Make(noPosition);
    const int before = m_Device->FakeCompileCount();
    EXPECT_EQ(plain->GetShader(kFogLinear), plain->GetFunction(0));
    EXPECT_EQ(plain->GetShader(kFogLinear), plain->GetFunction(0));
    EXPECT_EQ(plain->GetFogFailureMask(), 2u);
    // The patch gives up before anything is sent to the compiler, so neither request raises the
    // count. The mask of 2 above is 1 << 1, the bit for linear fog.
    EXPECT_EQ(m_Device->FakeCompileCount(), before);
}

TEST_F(GpuProgramMetalTest, FogPatchesEditTheSourceAndStillCompileWithClang)
{
    // Each case names a text that the patch must produce for that source and mode. Where it ends
    // in the return statement, it also fixes the place: the fog value has to be computed after the
    // position or colour has been written. The squared mode is recognised by its extra
    // multiplication.
    struct Case
    {
        const char* text;
        int fogMode;
        const char* inserted;
    } cases[] = {
        {kVertexText, kFogLinear, "  _mtl_o.fogVar = saturate (_mtl_fog.fogParams.z * _mtl_o.gl_Position.z + "
                                  "_mtl_fog.fogParams.w);\nreturn _mtl_o;"},
        {kVertexText, kFogExp, "  _mtl_o.fogVar = saturate (exp2(-_patchFog));\nreturn _mtl_o;"},
        {kVertexText, kFogExp2, "  _patchFog = _patchFog * _patchFog;\n"},
        {kFragmentText, kFogExp, "  _mtl_o._glesFragData_0.rgb = mix (_mtl_fog.fogColor.rgb, "
                                 "_mtl_o._glesFragData_0.rgb, _mtl_i.fogVar);\nreturn _mtl_o;"},
    };
    for (const Case& c : cases)
    {
        std::string text = c.text;
        const bool vertex = text.compare(0, 8, "metal_vs") == 0;
        // Both functions edit the text in place. The fragment one takes no mode, because the
        // vertex stage has already turned the mode into fogVar and the fragment stage just mixes
        // with it.
        ASSERT_TRUE(vertex ? PatchVertexShaderFogMetal(text, c.fogMode) : PatchPixelShaderFogMetal(text));
        EXPECT_NE(text.find(c.inserted), std::string::npos) << text;
        // The new member must be the last one in the struct. It goes into the vertex output and
        // the fragment input, so the two stages agree on it.
        EXPECT_NE(text.find("  half fogVar;\n};"), std::string::npos);
        EXPECT_NE(text.find(vertex ? "struct metalFogStruct { float4 fogParams; };\nvertex xlatMtlShaderOutput"
                                   : "struct metalFogStruct { half4 fogColor; };\nfragment xlatMtlShaderOutput"),
                  std::string::npos);
        bool skipped = false;
        EXPECT_EQ(CheckMetalSyntax(text.substr(9), "fog", skipped), "") << text;
        // Skipping leaves the whole test body, so without clang the remaining cases and the
        // refusal checks below do not run.
        if (skipped)
            GTEST_SKIP() << "clang++ is not installed";
    }

    // Texts without the markers are refused; an unknown mode inserts nothing but succeeds.
    std::string noUniform = "vertex xlatMtlShaderOutput f() { return _mtl_o; }";
    EXPECT_FALSE(PatchVertexShaderFogMetal(noUniform, kFogLinear));
    std::string noInput = kFragmentText;
    // Renaming the input struct removes the place where fogVar would be declared; 27 is the length
    // of the replaced text.
    noInput.replace(noInput.find("struct xlatMtlShaderInput {"), 27, "struct Other {");
    EXPECT_FALSE(PatchPixelShaderFogMetal(noInput));
    std::string unknown = kVertexText;
    EXPECT_TRUE(PatchVertexShaderFogMetal(unknown, 7));
    EXPECT_EQ(unknown.find("_patchFog"), std::string::npos);
}

TEST_F(GpuProgramMetalTest, ValuesAreWrittenAtTheStageOffsetInTheirTypes)
{
    // The ring lives on the stack while a global points at it, so the global has to be reset
    // before this test returns.
    ConstantBuffersMetal ring;
    ring.NewFrame(0);
    ring.BeginAllocConstants();
    // The vertex block is reserved first so that the fragment block does not start at the
    // beginning of the ring. A write that ignored the stage offset would miss the fragment block
    // checked below.
    ring.AllocConstantSpace(kShaderVertex, 32);
    ring.AllocConstantSpace(kShaderFragment, 128);
    ring.EndAllocConstants();
    metal::g_ConstantBuffers = &ring;

    GpuProgramParameters params;
    params.SetConstantBufferCount(1);
    // The offsets below fill bytes 0 to 19, leave a gap, then put the matrix at 32 to 95, so the
    // last 32 bytes of the 128 must stay untouched.
    params.GetConstantBuffers()[0].size = 128;
    // Names sort the packed values: "a…" first.
    params.AddVectorParam(0, kShaderParamBool, 4, "a_bool", 0, nullptr);
    params.AddVectorParam(4, kShaderParamHalf, 3, "b_half", 0, nullptr);
    params.AddVectorParam(12, kShaderParamShort, 2, "c_short", 0, nullptr);
    params.AddVectorParam(16, kShaderParamInt, 1, "d_int", 0, nullptr);
    params.AddMatrixParam(32, kShaderParamFloat, "e_matrix", 3, 3, 0, nullptr);
    params.MakeReady();

    std::vector<uint8_t> values;
    // Appends raw bytes without padding. The input is a packed stream: 16 bytes for each vector
    // whatever its type or length, and for a matrix an element count followed by that many floats.
    auto put = [&](const void* p, size_t n) {
        values.insert(values.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
    };
    // The inputs carry edge cases: a negative bool must become 1, and the fourth half value, 9,
    // lies beyond the three declared components and must not be written.
    const float boolv[4] = {0.0f, 2.0f, -1.0f, 0.0f}, halfv[4] = {1.0f, 0.5f, -2.0f, 9.0f},
                shortv[4] = {-3.7f, 40000.0f, 0, 0}, intv[4] = {-7.9f, 0, 0, 0};
    put(boolv, 16);
    put(halfv, 16);
    put(shortv, 16);
    put(intv, 16);
    const int32_t nine = 9;
    put(&nine, 4);
    float m[9];
    for (int i = 0; i < 9; ++i)
        m[i] = float(i + 1);
    put(m, sizeof(m));

    std::unique_ptr<GpuProgramMetal> fs(new GpuProgramMetal(kShaderFragment));
    uint8_t* block = ring.GetStageConstants(kShaderFragment);
    // The fill pattern makes every byte that the program does not write recognisable afterwards.
    std::memset(block, 0xEE, 128);
    fs->ApplyGpuProgram(params, values.data());
    metal::g_ConstantBuffers = nullptr;

    EXPECT_EQ(std::vector<uint8_t>(block, block + 4), std::vector<uint8_t>({0, 1, 1, 0}));
    uint16_t halves[4];
    std::memcpy(halves, block + 4, 8);
    EXPECT_EQ(halves[0], 0x3C00);
    EXPECT_EQ(halves[1], 0x3800);
    EXPECT_EQ(halves[2], 0xC000);
    EXPECT_EQ(halves[3], 0xEEEE); // three halves: six bytes
    int16_t shorts[2];
    std::memcpy(shorts, block + 12, 4);
    // Fractions are cut towards zero: -3.7 becomes -3, where rounding down would give -4. The same
    // holds for the int, -7.9 to -7.
    EXPECT_EQ(shorts[0], -3);
    int32_t i;
    std::memcpy(&i, block + 16, 4);
    EXPECT_EQ(i, -7);
    float matrix[17];
    std::memcpy(matrix, block + 32, sizeof(matrix));
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(matrix[k], float(k + 1));
    for (int k = 9; k < 16; ++k)
        EXPECT_EQ(matrix[k], 0.0f); // a matrix always takes 16 floats
    // The matrix starts at byte 32 and takes 64 bytes, so byte 96 is the first one after it and
    // must still hold the fill pattern.
    uint32_t after;
    std::memcpy(&after, block + 96, 4);
    EXPECT_EQ(after, 0xEEEEEEEEu);
    // The vertex stage's constants were not touched.
    EXPECT_EQ(ring.GetStageConstants(kShaderVertex)[0], 0);
}
} // namespace
