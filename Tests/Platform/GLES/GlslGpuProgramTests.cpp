// GLSL programs on the driver: attribute locations, uniform discovery, program texts, counted calls,
// the binary cache and fog variants.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/MaterialPropertyBlock.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Utilities/GLSLUtilities.h"
#include "Runtime/Utilities/PlatformFolders.h"
#include "Tests/Platform/GLES/GlslProgramFixture.h"
#include "Tests/Support/GlslangValidator.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/OutputFolder.h"

namespace
{
using GlslPrograms = GlslProgramTest;

// Builds small GLSL programs on the real driver and checks what the engine learns from them and
// sends to them: attribute locations, uniform parameters, cached values, uniform blocks, program
// binaries and fog variants. A typical test passes Make a text with a VERTEX and a FRAGMENT block,
// then looks at the program, at CreateGpuProgramOutput, at captured log lines or at calls counted
// by a GLCallDecorator. The fog patcher is global, so the tests that depend on it install or reset
// it before they build. GlslCache adds a cache folder of its own to the fixture.
std::string VertexUsing(const std::string& attributes, const std::string& body)
{
    return "\n#ifdef VERTEX\n" + attributes + "void main() { gl_Position = " + body +
           "; }\n#endif\n#ifdef FRAGMENT\nvoid main() { gl_FragColor = vec4(1.0); }\n#endif\n";
}

TEST_F(GlslPrograms, AttributesTakeTheirFixedLocationsAndASecondTangentTheFirstFreeSlot)
{
    std::string attributes;
    // Each attribute declared is also added to the sum, because a GLSL compiler drops unused
    // attributes and glGetAttribLocation then answers -1.
    std::string sum = "_glesVertex";
    const char* names[] = {"_glesColor", "_glesNormal", "_glesMultiTexCoord0", "_glesMultiTexCoord1",
                           "_glesMultiTexCoord2", "_glesMultiTexCoord3"};
    attributes += "attribute vec4 _glesVertex;\n";
    for (const char* n : names)
    {
        attributes += std::string("attribute vec4 ") + n + ";\n";
        sum += std::string(" + ") + n;
    }
    // "TANGENT" twice: the name in a comment and the attribute.
    attributes += "// TANGENT\nattribute vec4 _glesTANGENT;\n";
    sum += " + _glesTANGENT";
    CreateGpuProgramOutput out;
    std::unique_ptr<GlslGpuProgramGLES> program = Make(VertexUsing(attributes, sum), out);
    ASSERT_NE(nullptr, program);
    ASSERT_TRUE(program->IsSupported());
    const GLuint gl = program->GetProgram(0);
    // The location follows the name: vertex 0, colour 1, normal 2, then 3 + n for texture
    // coordinate n. The tangent has no fixed place and takes the first slot left after coordinate
    // 3, which is 7.
    const struct
    {
        const char* name;
        int location;
    } expected[] = {{"_glesVertex", 0},         {"_glesColor", 1},          {"_glesNormal", 2},
                    {"_glesMultiTexCoord0", 3}, {"_glesMultiTexCoord1", 4}, {"_glesMultiTexCoord2", 5},
                    {"_glesMultiTexCoord3", 6}, {"_glesTANGENT", 7}};
    for (const auto& e : expected)
        EXPECT_EQ(e.location, gles::gGL->glGetAttribLocation(gl, e.name)) << e.name;
    // texcoord2 and texcoord3 feed components 7 and 8; the tangent takes component 9 (location 7).
    EXPECT_EQ(kShaderChannelTangent, out.channelAssigns->GetSourceForTarget(kVertexCompTexCoord4));

    // Up to _glesMultiTexCoord7 at location 10.
    CreateGpuProgramOutput all;
    std::unique_ptr<GlslGpuProgramGLES> full = Make(
        VertexUsing("attribute vec4 _glesVertex;\nattribute vec4 _glesMultiTexCoord7;\n",
                    "_glesVertex + _glesMultiTexCoord7"),
        all);
    ASSERT_NE(nullptr, full);
    // 3 + 7 = 10, although coordinates 0 to 6 are not declared: unused slots stay open and are not
    // closed up.
    EXPECT_EQ(10, gles::gGL->glGetAttribLocation(full->GetProgram(0), "_glesMultiTexCoord7"));
}

TEST_F(GlslPrograms, UniformArraysMatricesAndLightNames)
{
    // _Big is indexed with a run-time value so that the compiler has to keep the whole array. With
    // constant indices it could trim the array to the elements used, and the size limit would not
    // be reached.
    const std::string body = "\n#ifdef VERTEX\nattribute vec4 _glesVertex;\n"
                             "uniform vec4 _Small[3];\nuniform vec4 _Big[120];\nuniform mat2 _Two;\n"
                             "uniform vec4 _glesLightSource_diffuse;\n"
                             "struct LightSource { vec4 diffuse; };\nuniform LightSource _glesLightSource[1];\n"
                             "void main() { gl_Position = _glesVertex + _Small[0] + _Small[1] + _Small[2] + "
                             "_Big[int(_glesVertex.x)] + vec4(_Two[0], 0.0, 0.0) + _glesLightSource[0].diffuse; }\n"
                             "#endif\n#ifdef FRAGMENT\nvoid main() { gl_FragColor = vec4(1.0); }\n#endif\n";
    LogCapture log;
    CreateGpuProgramOutput out;
    std::unique_ptr<GlslGpuProgramGLES> program = Make(body, out);
    ASSERT_NE(nullptr, program);
    ASSERT_TRUE(program->IsSupported());
    EXPECT_EQ(1u, log.CountContaining("GLSL: array sizes larger than 99 not supported"));
    GpuProgramParameters& params = *out.params;
    params.MakeReady();
    const GLuint gl = program->GetProgram(0);
    // Each array element is a parameter of its own, named without brackets: _Small[1] is found as
    // _Small1, and its index is that element's location in the linked program.
    for (int i = 0; i < 3; ++i)
    {
        const std::string name = "_Small" + std::to_string(i);
        const GpuProgramParameters::ValueParameter* p = params.FindParam(Tintforge::FastPropertyName(name.c_str()));
        ASSERT_NE(nullptr, p) << name;
        const std::string element = "_Small[" + std::to_string(i) + "]";
        EXPECT_EQ(gles::gGL->glGetUniformLocation(gl, element.c_str()), p->index) << name;
    }
    // Of the 120 elements the first 99 are registered, _Big0 to _Big98. The rest are left out, and
    // the program still counts as supported.
    EXPECT_NE(nullptr, params.FindParam(Tintforge::FastPropertyName("_Big98")));
    EXPECT_EQ(nullptr, params.FindParam(Tintforge::FastPropertyName("_Big99")));
    // The mat2 is used by the program and yet gets no parameter, so a value set under its name
    // would not reach it.
    EXPECT_EQ(nullptr, params.FindParam(Tintforge::FastPropertyName("_Two")));
    // The fixed-function light uniform registers under the engine's built-in light colour.
    EXPECT_NE(nullptr, params.FindParam(Tintforge::FastPropertyName("velto_LightColor0")));
    // The lookup takes the GLSL spelling, with struct member and array index, and returns the
    // engine's name for it.
    EXPECT_STREQ("velto_LightColor0", GetGLSLPropertyNameRemapGLES("_glesLightSource[0].diffuse"));
    EXPECT_STREQ("glstate_lightmodel_ambient", GetGLSLPropertyNameRemapGLES("_glesLightModel.ambient"));
}

TEST_F(GlslPrograms, VertexTexturesWithoutVertexUnitsFailWithTwoErrors)
{
    // Forced to zero here, so the build fails whatever the driver itself could do.
    gGraphicsCaps.gles.maxVertexTextureUnits = 0;
    // This name appears in the messages checked below, so it must be set before the build.
    g_LastParsedShaderName = "Test/VertexTexture";
    LogCapture log;
    CreateGpuProgramOutput out;
    // The shader samples nothing. The word tex2D in a comment is enough, since the use of vertex
    // textures is found by scanning the text, not by asking the compiled program.
    std::unique_ptr<GlslGpuProgramGLES> program =
        Make(VertexUsing("attribute vec4 _glesVertex;\n// tex2D\n", "_glesVertex"), out);
    // A refused build still returns an object; IsSupported is what tells success from failure.
    ASSERT_NE(nullptr, program);
    EXPECT_FALSE(program->IsSupported());
    EXPECT_EQ(1u, log.CountContaining("GLES20: Test/VertexTexture:"));
    EXPECT_EQ(1u, log.CountContaining("GLES20: vprog textures are used, but not supported."));
    EXPECT_EQ(1u, log.CountContaining("Warning: Creation of shader 'Test/VertexTexture' failed."));
}

// Writes a program whose fragment stage samples the given number of textures. Each sample is added
// to the output colour, so that the compiler keeps the samplers as active uniforms. With a count
// of 0 the sum stays vec4(0.0) and the text is still valid.
std::string SamplingProgram(int samplers)
{
    std::string uniforms, sum = "vec4(0.0)";
    for (int i = 0; i < samplers; ++i)
    {
        uniforms += "uniform sampler2D _Tex" + std::to_string(i) + ";\n";
        sum += " + texture2D(_Tex" + std::to_string(i) + ", vec2(0.5))";
    }
    return "\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nvoid main() { gl_Position = _glesVertex; }\n#endif\n"
           "#ifdef FRAGMENT\n" + uniforms + "void main() { gl_FragColor = " + sum + "; }\n#endif\n";
}

TEST_F(GlslPrograms, MoreTexturesThanImageUnitsAreUnsupported)
{
    gGraphicsCaps.maxTexImageUnits = 8;
    // Eight samplers fill the units exactly and pass; nine are one over and fail with a single
    // message.
    for (int samplers : {8, 9})
    {
        LogCapture log;
        CreateGpuProgramOutput out;
        std::unique_ptr<GlslGpuProgramGLES> program = Make(SamplingProgram(samplers), out);
        ASSERT_NE(nullptr, program);
        EXPECT_EQ(samplers == 8, program->IsSupported()) << samplers;
        EXPECT_EQ(samplers == 8 ? 0u : 1u, log.CountContaining("exceeds the number of texture image units"));
        // The refused program lists its nine textures as well, so discovery does not stop at the
        // limit.
        EXPECT_EQ(size_t(samplers), out.params->GetTextureParams().size());
    }
}

TEST_F(GlslPrograms, BrokenTextsReportAndNeverCrash)
{
    // A syntax error, blocks that are never closed, bytes that are no GLSL and stray directives.
    // Each must give an unsupported program and at least one log line, not a null pointer.
    const char* texts[] = {"\n#ifdef VERTEX\nvoid main() { oops }\n#endif\n#ifdef FRAGMENT\nvoid main(){}\n#endif\n",
                           "#ifdef VERTEX\n", "#ifdef FRAGMENT\n#if 1\n", "\x01\x02\x03", "#endif #endif #ifdef"};
    for (const char* text : texts)
    {
        LogCapture log;
        CreateGpuProgramOutput out;
        std::unique_ptr<GlslGpuProgramGLES> program = Make(text, out);
        ASSERT_NE(nullptr, program);
        EXPECT_FALSE(program->IsSupported()) << text;
        EXPECT_GE(log.Count(), 1u);
    }
}

// ---- Texts -----------------------------------------------------------------------------------------------

TEST(GlslTexts, BlocksNestAndUnclosedBlocksAreAbsent)
{
    std::string rest;
    // The inner #if adds a nesting level, so its #endif does not close the VERTEX block; the cut
    // comes at the #endif after C. What stood around the block is joined with a single line break.
    const std::string text = "common\n#ifdef VERTEX\nA\n#if X\nB\n#endif\nC\n#endif\ntail";
    EXPECT_EQ("\nA\n#if X\nB\n#endif\nC\n", ExtractDefineBock("VERTEX", text, &rest));
    EXPECT_EQ("common\ntail", rest);
    std::string untouched = "keep";
    // The one #endif closes the inner #if, so VERTEX is still open at the end of the text. The
    // result is then empty and the string for the rest is not written.
    EXPECT_EQ("", ExtractDefineBock("VERTEX", "#ifdef VERTEX\nA\n#if X\n#endif\n", &untouched));
    EXPECT_EQ("keep", untouched);
    EXPECT_EQ("", ExtractDefineBock("FRAGMENT", text, &untouched));
    EXPECT_EQ("keep", untouched);
}

TEST(GlslTexts, PrecisionFollowsTheLeadingDirectives)
{
    // GLSL ES wants #extension lines ahead of any ordinary code, so the precision statement goes
    // behind the leading directives and in front of the first other line.
    EXPECT_EQ("\n#extension GL_OES_standard_derivatives : enable\n#define X 1\nprecision mediump float;\nvoid main(){}",
              AddDefaultPrecisionGLES("\n#extension GL_OES_standard_derivatives : enable\n#define X 1\nvoid main(){}",
                                      false));
    EXPECT_EQ("precision highp float;\nvoid main(){}", AddDefaultPrecisionGLES("void main(){}", true));
    // A lone carriage return also ends a directive line.
    EXPECT_EQ("#define A\rprecision mediump float;\nx", AddDefaultPrecisionGLES("#define A\rx", false));
}

// ---- Counted calls -------------------------------------------------------------------------------------------

TEST_F(GlslPrograms, CachedUniformsAndProgramBindingSkipRepeats)
{
    CreateGpuProgramOutput out;
    std::unique_ptr<GlslGpuProgramGLES> program = Make(SolidColorProgram(), out);
    ASSERT_NE(nullptr, program);
    out.params->MakeReady();
    const GpuProgramParameters::ValueParameter* color = out.params->FindParam(Tintforge::FastPropertyName("_Color"));
    ASSERT_NE(nullptr, color);
    // glUniform4fv writes to the program in use, so this must come before the uniform calls. It
    // also comes before the decorator, which keeps it out of the glUseProgram count below.
    gles::UseGLSLProgram(m_State, program->GetProgram(0));
    gles::GLCallDecorator decorator;
    UniformCacheGLES& cache = program->GetUniformCache(0);
    const float v[4] = {1, 2, 3, 4};
    CachedUniform4(cache, kShaderParamFloat, color->index, v);
    // The cache already holds these four values for the location, so nothing is sent and the count
    // stays at 1.
    CachedUniform4(cache, kShaderParamFloat, color->index, v);
    EXPECT_EQ(1, decorator.CountCalls("glUniform4fv"));
    // The cache compares bits, not float values: -0.0f == 0.0f holds, yet both are sent, which
    // takes the count from 1 to 3.
    const float negativeZero[4] = {-0.0f, 0, 0, 0};
    const float zero[4] = {0.0f, 0, 0, 0};
    CachedUniform4(cache, kShaderParamFloat, color->index, negativeZero);
    CachedUniform4(cache, kShaderParamFloat, color->index, zero);
    EXPECT_EQ(3, decorator.CountCalls("glUniform4fv"));
    // A location past the cache is sent, uncached, every time.
    CachedUniform4(cache, kShaderParamFloat, int(cache.GetCount()) + 5, v);
    CachedUniform4(cache, kShaderParamFloat, int(cache.GetCount()) + 5, v);
    EXPECT_EQ(5, decorator.CountCalls("glUniform4fv"));

    // Switching to 0 and back costs two calls; asking again for the program already in use costs
    // none.
    gles::UseGLSLProgram(m_State, 0);
    gles::UseGLSLProgram(m_State, program->GetProgram(0));
    gles::UseGLSLProgram(m_State, program->GetProgram(0));
    EXPECT_EQ(2, decorator.CountCalls("glUseProgram"));
    decorator.ClearLog(); // the invalid location's errors are expected
}

TEST_F(GlslPrograms, UniformBlocksUploadOnlyWhenChanged)
{
    if (m_ES2)
        GTEST_SKIP() << "uniform blocks need OpenGL ES 3";
    ConstantBuffersGLES buffers;
    gles::GLCallDecorator decorator;
    buffers.SetCBInfo(7, 64);
    buffers.SetCBInfo(7, 64); // same pair: nothing new
    buffers.SetCBInfo(7, 65536); // a 65,536-byte block is its own entry
    // An entry is the pair of id and size, so three calls leave two: (7, 64) at index 0 and (7,
    // 65536) at index 1.
    EXPECT_EQ(2u, buffers.GetCount());
    EXPECT_EQ(0, buffers.FindAndBindCB(7, 0, 64));
    EXPECT_EQ(1, buffers.FindAndBindCB(7, 1, 65536));
    EXPECT_EQ(-1, buffers.FindAndBindCB(7, -1, 0));
    // The first update and the cleared log keep the set-up work out of the counts that follow.
    buffers.UpdateBuffers();
    decorator.ClearLog();

    const float value[4] = {1, 2, 3, 4};
    buffers.SetCBConstant(0, 16, value, 16);
    EXPECT_TRUE(buffers.IsDirty(0));
    buffers.UpdateBuffers();
    EXPECT_EQ(1, decorator.CountCalls("glBufferData"));
    // The new bytes are compared with the stored ones, so equal data does not mark the buffer
    // dirty again.
    buffers.SetCBConstant(0, 16, value, 16); // unchanged
    EXPECT_FALSE(buffers.IsDirty(0));
    // Offset 65520 plus 16 bytes ends exactly at the end of the block, the last place where a
    // write fits.
    buffers.SetCBConstant(1, 65536 - 16, value, 16);
    decorator.ClearLog();
    // Repeating the value must not cancel the pending change: the buffer stays dirty from the
    // first write until an update uploads it.
    buffers.SetCBConstant(1, 65536 - 16, value, 16);
    buffers.FindAndBindCB(7, 1, 65536);
    buffers.UpdateBuffers();
    buffers.UpdateBuffers();
    EXPECT_EQ(1, decorator.CountCalls("glBufferData")); // the big block's first change only
    // Two entries times two updates make four; FindAndBindCB adds no bind of its own.
    EXPECT_EQ(4, decorator.CountCalls("glBindBufferBase")); // both rebound on every update
    EXPECT_TRUE(decorator.GetErrors().empty());
}

// ---- Cache ------------------------------------------------------------------------------------------------------

class GlslCache : public GlslProgramTest
{
protected:
    // Points the engine at an empty home folder and then turns the binary cache on. The order
    // counts: leftovers are removed first, and the folder is set and created before
    // InitBinaryShadersSupportGLES runs, since the cache lives beneath it.
    void SetUp() override
    {
        GlslProgramTest::SetUp();
        // The base set-up can skip the test. m_PreviousHome is then never filled, which is why
        // TearDown checks the same condition before restoring it.
        if (IsSkipped())
            return;
        // The process id keeps test runs that go on at the same time out of each other's cache.
        m_Home = testsupport::OutputFolder() + "/gles-cache-home-" + std::to_string(getpid());
        std::system(("rm -rf '" + m_Home + "'").c_str());
        m_PreviousHome = GetApplicationHomeFolder();
        SetApplicationHomeFolder(m_Home);
        mkdir(m_Home.c_str(), 0700);
        m_Enabled = InitBinaryShadersSupportGLES();
    }
    // Restores the old home folder before deleting the temporary one, so that later tests do not
    // look for their cache in a folder that is gone.
    void TearDown() override
    {
        if (!IsSkipped())
        {
            SetApplicationHomeFolder(m_PreviousHome);
            std::system(("rm -rf '" + m_Home + "'").c_str());
        }
        GlslProgramTest::TearDown();
    }
    // Gives the path of the cache file for a program text by repeating the split made at build
    // time: the shared lines go in front of each stage, and both stage texts go into the file
    // name. If this split and the build's drift apart, the cache tests look at a file that no
    // build has written.
    std::string CacheFile(const std::string& text)
    {
        std::string common = text, vertex, fragment;
        vertex = ExtractDefineBock("VERTEX", text, &common);
        // The same string goes in and comes out: common arrives without the vertex block and
        // leaves without either block. If the text has no closed FRAGMENT block, common stays as
        // it was.
        fragment = ExtractDefineBock("FRAGMENT", common, &common);
        return GetShaderCachePathGLES() + GetShaderCacheFileNameGLES(common + vertex, common + fragment, 0);
    }
    // Builds the text and returns how often glCompileShader was called: 2 when both stages were
    // compiled, 0 when the program came from a stored binary. The program is destroyed on return,
    // so a second call has to go through the cache file or compile afresh.
    int CompilesToBuild(const std::string& text)
    {
        gles::GLCallDecorator decorator;
        CreateGpuProgramOutput out;
        std::unique_ptr<GlslGpuProgramGLES> program = Make(text, out);
        EXPECT_TRUE(program != nullptr && program->IsSupported());
        return decorator.CountCalls("glCompileShader");
    }

    std::string m_Home;
    std::string m_PreviousHome;
    // What InitBinaryShadersSupportGLES returned. It is false where the driver offers no binary
    // format, and the tests then skip or expect every build to compile.
    bool m_Enabled = false;
};

TEST_F(GlslCache, TheCacheIsOnWheneverTheDriverOffersABinaryFormat)
{
    GLint count = 0;
    gles::gGL->glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &count);
    // Both entry points and at least one format are needed, since a driver may export the calls
    // and still list no format.
    const bool entryPoints = gExtFuncGLES != nullptr && gExtFuncGLES->glGetProgramBinary != nullptr &&
                             gExtFuncGLES->glProgramBinary != nullptr;
    EXPECT_EQ(entryPoints && count >= 1, m_Enabled) << count << " formats";
}

TEST_F(GlslCache, ASecondBuildLinksFromTheCache)
{
    if (!m_Enabled)
    {
        // Switched off (no binary formats, as with MESA_SHADER_CACHE_DISABLE=true): every build
        // compiles, and says nothing about it.
        LogCapture log;
        EXPECT_EQ(2, CompilesToBuild(SolidColorProgram()));
        EXPECT_EQ(2, CompilesToBuild(SolidColorProgram()));
        EXPECT_EQ(0u, log.Count());
        return;
    }
    struct stat st;
    ASSERT_EQ(0, stat(GetShaderCachePathGLES().c_str(), &st));
    EXPECT_EQ(0700u, st.st_mode & 0777u);
    const std::string text = SolidColorProgram();
    // The first build compiles both stages and stores the binary; the second finds the file and
    // compiles nothing.
    EXPECT_EQ(2, CompilesToBuild(text));
    EXPECT_EQ(0, CompilesToBuild(text));

    // The file starts with the driver's binary format, read here by Python's struct.
    const std::string file = CacheFile(text);
    EXPECT_LE(GetShaderCacheFileNameGLES("a", "b", 0).size(), 32u);
    GLint count = 0;
    gles::gGL->glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &count);
    std::vector<GLint> formats(size_t(std::max(count, 1)));
    gles::gGL->glGetIntegerv(GL_PROGRAM_BINARY_FORMATS, formats.data());
    // "<I" reads the first four bytes as a little-endian unsigned integer, which checks the file
    // layout without using the engine's own reader.
    const std::string command = "python3 -c \"import struct,sys; print(struct.unpack('<I', open(sys.argv[1],'rb').read(4))[0])\" '" + file + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(nullptr, pipe);
    unsigned format = 0;
    ASSERT_EQ(1, std::fscanf(pipe, "%u", &format));
    pclose(pipe);
    // The stored format must be one the driver lists, or glProgramBinary would refuse the file.
    EXPECT_NE(formats.end(), std::find(formats.begin(), formats.end(), GLint(format))) << format;
}

TEST_F(GlslCache, ShortOrDamagedFilesFallBackToCompilingSilently)
{
    if (!m_Enabled)
        GTEST_SKIP() << "the driver offers no program binaries";
    const std::string text = SolidColorProgram();
    const std::string file = CacheFile(text);
    // One file is shorter than the four-byte format field, one has a full field followed by junk,
    // and one has no bytes at all. The explicit lengths keep the zero bytes, at which a plain C
    // string would end.
    const struct
    {
        const char* what;
        std::string bytes;
    } damaged[] = {{"short", std::string("\x01\x02", 2)},
                   {"corrupted", std::string("\x01\x00\x00\x00garbage that is no program binary", 36)},
                   {"empty", std::string()}};
    for (const auto& d : damaged)
    {
        // Opening the stream truncates the file, so whatever the previous round left there is
        // replaced. The temporary stream closes at the end of the statement, so the bytes are in
        // the file before the build reads it.
        std::ofstream(file, std::ios::binary) << d.bytes;
        LogCapture log;
        EXPECT_EQ(2, CompilesToBuild(text)) << d.what;
        EXPECT_EQ(0u, log.Count()) << d.what << ": " << (log.Count() ? log.Entries()[0].text : "");
    }
}

// ---- Fog ----------------------------------------------------------------------------------------------------------

int s_Patches = 0;
// Set by each test that installs StubFogPatch; false makes the stub refuse and leave both texts
// untouched.
bool s_PatchSucceeds = true;

// Stands in for the shader system's patcher: adds the fog uniforms the program reads.
bool StubFogPatch(std::string& vertex, std::string& fragment, FogMode, bool)
{
    // Counted before the success check, so that refused attempts show up too.
    ++s_Patches;
    if (!s_PatchSucceeds)
        return false;
    vertex = "uniform vec4 _velto_FogParams;\n" + vertex;
    // The fragment text must contain exactly "void main()", because insert throws when given npos.
    // The uniforms go in front of it, since main is where they are used.
    const size_t main = fragment.find("void main()");
    fragment.insert(main, "uniform vec4 _velto_FogColor;\nuniform vec4 _velto_FogParams;\n");
    // The last brace closes main as long as main is the last function in the text. The added term
    // uses both uniforms so that the linker keeps them, and the factor 1e-6 leaves the colour
    // practically unchanged.
    const size_t end = fragment.rfind('}');
    fragment.insert(end, " gl_FragColor += _velto_FogColor * 1e-6 + _velto_FogParams * 1e-6; ");
    return true;
}

TEST_F(GlslPrograms, FogVariantsBuildOnceAndLinearFogWithoutRangeGivesNegativeZero)
{
    s_Patches = 0;
    s_PatchSucceeds = true;
    SetShaderFogPatcherGLES(&StubFogPatch, nullptr);
    CreateGpuProgramOutput out;
    std::unique_ptr<GlslGpuProgramGLES> program = Make(SolidColorProgram(), out);
    ASSERT_NE(nullptr, program);
    EXPECT_EQ(kFogLinear, program->GetGLProgram(kFogLinear, *out.params, *out.channelAssigns));
    // The variant is built on the first request and found on the second, so the patcher runs just
    // once.
    EXPECT_EQ(kFogLinear, program->GetGLProgram(kFogLinear, *out.params, *out.channelAssigns));
    EXPECT_EQ(1, s_Patches);

    GfxFogParams fog;
    fog.mode = kFogLinear;
    // Start and end are equal, so dividing by end - start would be a division by zero. The checks
    // below expect finite values for this case, -0 and 0.
    fog.start = fog.end = 5.0f;
    fog.density = 1.0f;
    // ApplyGpuProgramGLES picks the variant by the device's fog state, so fog must be enabled
    // before it. DisableFog at the end undoes this.
    m_Device->EnableFog(fog);
    std::vector<uint8_t> values(size_t(out.params->GetValuesSize()) + 64);
    out.params->PrepareValues(nullptr, values.data());
    EXPECT_EQ(kFogLinear, program->ApplyGpuProgramGLES(*out.params, values.data()));
    const GLint location = gles::gGL->glGetUniformLocation(program->GetProgram(kFogLinear), "_velto_FogParams");
    ASSERT_GE(location, 0);
    // Reads the values from the variant's own uniform cache, which holds what was last sent to
    // this location, and does not ask the driver.
    const float* sent = reinterpret_cast<const float*>(program->GetUniformCache(kFogLinear).Entry(location));
    EXPECT_NEAR(1.2011224f, sent[0], 1e-6f);
    EXPECT_NEAR(1.442695f, sent[1], 1e-6f);
    EXPECT_EQ(0.0f, sent[2]);
    // EXPECT_EQ takes -0.0f and 0.0f as equal, so the sign needs a check of its own. It matters
    // because the uniform cache tells the two apart.
    EXPECT_TRUE(std::signbit(sent[2]));
    EXPECT_EQ(0.0f, sent[3]);
    m_Device->DisableFog();
}

TEST_F(GlslPrograms, TheSharedPatcherMakesFogVariantsThatLink)
{
    // Removes the stub that another test may have installed, so that the engine's own patcher does
    // the work.
    ResetShaderFogPatcherGLES();
    CreateGpuProgramOutput out;
    std::unique_ptr<GlslGpuProgramGLES> program = Make(SolidColorProgram(), out);
    ASSERT_NE(nullptr, program);
    for (FogMode mode : {kFogLinear, kFogExp, kFogExp2})
    {
        EXPECT_EQ(mode, program->GetGLProgram(mode, *out.params, *out.channelAssigns)) << mode;
        // A location of 0 or more shows that the variant linked and that the patched code really
        // uses the uniform; an unused one would give -1.
        EXPECT_GE(gles::gGL->glGetUniformLocation(program->GetProgram(mode), "_velto_FogParams"), 0) << mode;
        EXPECT_FALSE(program->HasFailedFogVariant(mode)) << mode;
    }
}

TEST_F(GlslPrograms, AFailedFogPatchIsReportedOnceAndNeverRetried)
{
    s_Patches = 0;
    s_PatchSucceeds = false;
    SetShaderFogPatcherGLES(&StubFogPatch, nullptr);
    CreateGpuProgramOutput out;
    std::unique_ptr<GlslGpuProgramGLES> program = Make(SolidColorProgram(), out);
    ASSERT_NE(nullptr, program);
    LogCapture log;
    // The request falls back to the unfogged program. The failure is remembered for this fog mode,
    // so the second request neither patches nor logs again.
    EXPECT_EQ(kFogDisabled, program->GetGLProgram(kFogExp, *out.params, *out.channelAssigns));
    EXPECT_EQ(kFogDisabled, program->GetGLProgram(kFogExp, *out.params, *out.channelAssigns));
    EXPECT_EQ(1, s_Patches);
    EXPECT_EQ(1u, log.CountContaining("failed to patch fog code into shader"));
    EXPECT_TRUE(program->HasFailedFogVariant(kFogExp));
    // Drawn under that fog, it runs unfogged.
    GfxFogParams fog;
    fog.mode = kFogExp;
    m_Device->EnableFog(fog);
    std::vector<uint8_t> values(size_t(out.params->GetValuesSize()) + 64);
    out.params->PrepareValues(nullptr, values.data());
    // The return value is the mode actually bound, not the one enabled on the device, so a caller
    // can see that the fallback was taken.
    EXPECT_EQ(kFogDisabled, program->ApplyGpuProgramGLES(*out.params, values.data()));
    GLint bound = 0;
    gles::gGL->glGetIntegerv(GL_CURRENT_PROGRAM, &bound);
    // The driver is asked as well, since the return value alone would not show which program is in
    // use.
    EXPECT_EQ(GLint(program->GetProgram(kFogDisabled)), bound);
    m_Device->DisableFog();
}
} // namespace

namespace
{
TEST(DeviceStateGLES, TexGenFlagsAndInvalidatedUnits)
{
    TextureUnitStateGLES unit;
    gles::Invalidate(unit);
    // Colour, bias, texture and texGen get values that ordinary state would not hold, so the next
    // real setting differs from the record. identityMatrix is the exception: it becomes true.
    EXPECT_EQ(-1.0f, unit.color[0]);
    EXPECT_EQ(1000000.0f, unit.bias);
    EXPECT_EQ(~GLuint(0), unit.texture);
    EXPECT_EQ(-1, unit.texGen);
    EXPECT_TRUE(unit.identityMatrix);
    // Object and eye linear modes generate coordinates from the position, the sphere and cube
    // modes from the normal, and the disabled mode needs neither.
    const struct
    {
        TexGenMode mode;
        bool position, normal;
    } cases[] = {{kTexGenObject, true, false},     {kTexGenEyeLinear, true, false}, {kTexGenSphereMap, false, true},
                 {kTexGenCubeReflect, false, true}, {kTexGenCubeNormal, false, true}, {kTexGenDisabled, false, false}};
    for (const auto& c : cases)
    {
        // The same unit goes through the modes in turn, so a flag left over from the mode before
        // would be noticed; the last case has to clear the normal flag set just ahead of it.
        gles::SetTexGen(unit, c.mode);
        EXPECT_EQ(c.position, unit.posForTexGen) << c.mode;
        EXPECT_EQ(c.normal, unit.nmlForTexGen) << c.mode;
    }
}
} // namespace

namespace
{
// A strict compiler takes "#version" only as the text's first line: a program's shared lines (blank
// lines, variant defines) that come before the stage block declaring it move behind it.
TEST(GlslStageText, TheVersionLineOpensTheStageText)
{
    // Lines ahead of the directive keep their order and move behind it, so the two leading line
    // breaks of the first case follow the version line. Indentation in front of the directive is
    // dropped, and a line without a final break gains one when moved. The word inside a comment is
    // no directive and moves nothing.
    const struct
    {
        const char* given;
        const char* expected;
    } cases[] = {
        {"\n\n#version 300 es\nin vec4 a;\n", "#version 300 es\n\n\nin vec4 a;\n"},
        {"#define SHADOWS_SCREEN\n\n#version 300 es\nx\n", "#version 300 es\n#define SHADOWS_SCREEN\n\nx\n"},
        {"  #version 300 es", "#version 300 es\n"},
        {" #version 300 es\nx\n", "#version 300 es\nx\n"},
        {"#version 300 es", "#version 300 es"}, // already first: left as it is
        {"#version 300 es\nx\n", "#version 300 es\nx\n"},
        {"\nattribute vec4 a;\n", "\nattribute vec4 a;\n"},
        {"// #version in a comment\nx\n", "// #version in a comment\nx\n"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, MoveVersionLineFirst(c.given)) << c.given;
}

// The stages as the device compiles them, fog patched by the engine's own patcher.
TEST_F(GlslPrograms, BuiltAndFogPatchedStagesPassGlslang)
{
    using testsupport::GlslangAccepts;
    using testsupport::GlslStage;
    SKIP_WITHOUT_GLSLANG_VALIDATOR();
    ResetShaderFogPatcherGLES();
    CreateGpuProgramOutput out;
    std::unique_ptr<GlslGpuProgramGLES> program = Make(SolidColorProgram(), out);
    ASSERT_NE(nullptr, program);
    EXPECT_TRUE(GlslangAccepts("the solid colour program", GlslStage::kVertex, program->GetVertexSource()));
    // GLSL ES gives fragment stages no default precision for floats, so the precision line has to
    // be added before validating. The vertex stage has a default and is passed as it is.
    EXPECT_TRUE(GlslangAccepts("the solid colour program", GlslStage::kFragment,
                               AddDefaultPrecisionGLES(program->GetFragmentSource(), false)));
    for (FogMode fog : {kFogLinear, kFogExp, kFogExp2})
    {
        // Fresh copies for each mode, because the patcher edits both texts in place and would
        // otherwise patch text that already has fog.
        std::string vertex = program->GetVertexSource(), fragment = program->GetFragmentSource();
        ASSERT_TRUE(PatchShaderFogGLES(vertex, fragment, int(fog), false)) << fog;
        const std::string what = "the solid colour program in fog mode " + std::to_string(int(fog));
        EXPECT_TRUE(GlslangAccepts(what, GlslStage::kVertex, vertex)) << vertex;
        EXPECT_TRUE(GlslangAccepts(what, GlslStage::kFragment, AddDefaultPrecisionGLES(fragment, false))) << fragment;
    }
}

// The check can fail, and says what failed: the program, the stage and the validator's own words; a text
// without the stage's block fails by name instead of validating an arbitrary slice.
TEST(GlslangCheck, ARefusalNamesTheProgramTheStageAndTheError)
{
    using testsupport::GlslStage;
    SKIP_WITHOUT_GLSLANG_VALIDATOR();
    // Kept as a value and not handed to EXPECT_TRUE, because the failure is the wanted outcome and
    // its message is examined.
    const testing::AssertionResult broken =
        testsupport::GlslangAccepts("a broken program", GlslStage::kFragment, "void main() { oops }");
    EXPECT_FALSE(broken);
    EXPECT_NE(std::string::npos, std::string(broken.message()).find("the fragment stage of a broken program"));
    EXPECT_NE(std::string::npos, std::string(broken.message()).find("ERROR"));
    const std::string program = "!!GLES\n#ifdef FRAGMENT\nvoid main() { gl_FragColor = vec4(1.0); }\n#endif\n";
    EXPECT_TRUE(testsupport::GlslangAcceptsProgramStage("a fragment-only program", GlslStage::kFragment, program));
    const testing::AssertionResult missing =
        testsupport::GlslangAcceptsProgramStage("a fragment-only program", GlslStage::kVertex, program);
    EXPECT_FALSE(missing);
    EXPECT_NE(std::string::npos, std::string(missing.message()).find("a fragment-only program has no #ifdef VERTEX"));
    // A block that is never closed is refused too, although the GLSL inside it is valid.
    EXPECT_FALSE(testsupport::GlslangAcceptsProgramStage("an open block", GlslStage::kFragment,
                                                         "!!GLES\n#ifdef FRAGMENT\nvoid main() {}\n"));
}
} // namespace

namespace
{
TEST_F(GlslPrograms, AMaterialPropertyBlockOverridesMatchingParametersAndIsEmptiedAfterwards)
{
    const std::string body = "\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform mat4 _Warp;\n"
                             "void main() { gl_Position = _Warp * _glesVertex; }\n#endif\n"
                             "#ifdef FRAGMENT\nuniform vec4 _Color;\nuniform sampler2D _MainTex;\n"
                             "void main() { gl_FragColor = _Color * texture2D(_MainTex, vec2(0.5)); }\n#endif\n";
    CreateGpuProgramOutput out;
    std::unique_ptr<GlslGpuProgramGLES> program = Make(body, out);
    ASSERT_NE(nullptr, program);
    out.params->MakeReady();
    gles::UseGLSLProgram(m_State, program->GetProgram(0));

    MaterialPropertyBlock block;
    const Vector4f color(1, 0, 0, 1);
    block.AddPropertyVector(Tintforge::FastPropertyName("_Color"), color);
    block.AddProperty(Tintforge::FastPropertyName("_Warp"), kIdentityMatrixData, 4, 4, 1);
    block.AddPropertyVector(Tintforge::FastPropertyName("_Warp"), color); // wrong kind: skipped
    block.AddPropertyVector(Tintforge::FastPropertyName("_NotInProgram"), color);
    block.AddPropertyTexture(Tintforge::FastPropertyName("_MainTex"), kTexDim2D, TextureID(33));
    m_Device->SetMaterialProperties(block);
    // All five entries are stored, the two that cannot be used included: matching them with the
    // program's parameters waits until the block is applied.
    EXPECT_EQ(5u, m_Device->GetMaterialProperties().GetProperties().size());

    // The decorator and the cleared call log both start here, so the counts cover only the
    // applying of the block.
    gles::GLCallDecorator decorator;
    m_Device->ClearCallLog();
    SetValuesFunctorGLES functor(*m_Device, program->GetUniformCache(0));
    ApplyMaterialPropertyBlockValuesES(functor, out.params, m_Device->GetMaterialProperties());
    // Five entries lead to one vector, one matrix and one texture call. The vector given for the
    // matrix _Warp and the name the program does not have send nothing.
    EXPECT_EQ(1, decorator.CountCalls("glUniform4fv"));
    EXPECT_EQ(1, decorator.CountCalls("glUniformMatrix4fv"));
    EXPECT_EQ(std::vector<std::string>{"SetTexture 2 0 -1 33 2 inf"}, m_Device->GetCalls("SetTexture"));
    // The block is consumed by applying it, so its overrides do not carry over to the next draw.
    EXPECT_TRUE(m_Device->GetMaterialProperties().GetProperties().empty());
    EXPECT_TRUE(decorator.GetErrors().empty());

    // Without a program the block is emptied all the same.
    m_Device->SetMaterialProperties(block);
    ApplyMaterialPropertyBlockValuesES(functor, nullptr, m_Device->GetMaterialProperties());
    EXPECT_TRUE(m_Device->GetMaterialProperties().GetValues().empty());
}
} // namespace
