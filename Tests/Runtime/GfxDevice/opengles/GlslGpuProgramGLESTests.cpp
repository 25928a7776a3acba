// GLSL programs against a scripted driver: the fixed attribute locations and the platform's limit, the
// program-binary cache (written whole, read back, its size limit, files the driver refuses), and what
// a failed compile or link reports. The driver is a table of stand-ins, so every answer is chosen here.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/TexEnvData.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/ExtFuncGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Utilities/PlatformFolders.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/OutputFolder.h"

namespace glsldrivertest
{
// Builds, caches, applies and destroys GLSL programs with a driver made of plain functions, which
// take their answers from g_Driver and note there what they were asked. The fixture installs them
// with an empty device record; EnableCache adds the binary entry points and a temporary home
// folder, Build makes one program, and CacheFile works out where its binary should lie. A test
// sets g_Driver, acts, and compares the notes, clearing them between steps. Fog variants follow an
// order: Create makes the plain program, GetGLProgram adds a variant, and ApplyGpuProgramGLES
// picks between them. The last three tests handle text alone.
const GLenum kBinaryFormat = 0x5A5A;

// What the scripted driver answers and what it was asked.
struct Driver
{
    bool compiles = true;
    bool links = true;
    bool acceptsBinaries = true;
    // The answer to GL_PROGRAM_BINARY_LENGTH, and so the size of a cached binary without the four
    // bytes of format before it.
    GLint binaryLength = 64;
    GLint binaryFormats = 1;
    int samplers = 0;  // sampler uniforms each program lists
    bool listsAttributes = false; // active attributes: vertex at 0, normal at 2, one unbound
    GLuint attributeProgram = 0;  // the one program that lists them; 0 for every program
    std::string shaderLog, programLog;
    // Programs and shaders draw from one counter, so a shader's name is never also a program's. It
    // is raised before use, which leaves 0 to mean no object.
    GLuint nextName = 0;
    int compileCalls = 0;
    std::vector<std::pair<GLuint, std::string>> boundAttributes;
    // One entry per binary handed to the driver; an empty list means that none was offered.
    std::vector<GLsizei> binaryLengthsGiven;
    // The link status of each program, written by LinkProgram or ProgramBinary and read back
    // through GetProgramiv.
    std::map<GLuint, GLint> linked;
    std::vector<std::pair<GLint, std::vector<float>>> uniforms;
    std::vector<GLuint> deletedPrograms;
    std::vector<GLuint> createdShaders, deletedShaders;
};
Driver g_Driver;

GLuint GL_APIENTRY CreateProgram() { return ++g_Driver.nextName; }
GLuint GL_APIENTRY CreateShader(GLenum)
{
    g_Driver.createdShaders.push_back(++g_Driver.nextName);
    return g_Driver.nextName;
}
void GL_APIENTRY ShaderSource(GLuint, GLsizei, const GLchar* const*, const GLint*) {}
void GL_APIENTRY CompileShader(GLuint) { ++g_Driver.compileCalls; }
void GL_APIENTRY AttachShader(GLuint, GLuint) {}
// The outcome is fixed when the program is linked, so changing links afterwards affects later
// programs only.
void GL_APIENTRY LinkProgram(GLuint program) { g_Driver.linked[program] = g_Driver.links ? GL_TRUE : GL_FALSE; }
void GL_APIENTRY DeleteShader(GLuint shader) { g_Driver.deletedShaders.push_back(shader); }
void GL_APIENTRY DeleteProgram(GLuint program) { g_Driver.deletedPrograms.push_back(program); }
void GL_APIENTRY BindAttribLocation(GLuint, GLuint location, const GLchar* name)
{
    g_Driver.boundAttributes.emplace_back(location, name);
}
// Every other query gives 0, the log length included, yet the tests still expect the log to be
// printed.
void GL_APIENTRY GetShaderiv(GLuint, GLenum name, GLint* out)
{
    *out = name == GL_COMPILE_STATUS ? (g_Driver.compiles ? GL_TRUE : GL_FALSE) : 0;
}
// Looking up a program that was never linked adds it with 0, which reads as GL_FALSE. Attributes
// are listed for one chosen program or, with attributeProgram at 0, for all of them.
void GL_APIENTRY GetProgramiv(GLuint program, GLenum name, GLint* out)
{
    *out = name == GL_LINK_STATUS ? g_Driver.linked[program]
           : name == GL_PROGRAM_BINARY_LENGTH ? g_Driver.binaryLength
           : name == GL_ACTIVE_UNIFORMS ? g_Driver.samplers
           : name == GL_ACTIVE_ATTRIBUTES && g_Driver.listsAttributes &&
                     (g_Driver.attributeProgram == 0 || g_Driver.attributeProgram == program)
               ? 3
                                                                  : 0;
}
// The third has no location in GetAttribLocation, so code that copies the bindings has to leave it
// out.
const char* const kActiveAttributes[3] = {"_glesVertex", "_glesNormal", "_glesUnbound"};
void GL_APIENTRY GetActiveAttrib(GLuint, GLuint index, GLsizei size, GLsizei* length, GLint* count, GLenum* type, GLchar* name)
{
    std::snprintf(name, size_t(size), "%s", kActiveAttributes[index]);
    *length = GLsizei(std::strlen(name));
    *count = 1;
    *type = GL_FLOAT_VEC4;
}
GLint GL_APIENTRY GetAttribLocation(GLuint, const GLchar* name)
{
    return std::strcmp(name, "_glesVertex") == 0 ? 0 : std::strcmp(name, "_glesNormal") == 0 ? 2 : -1;
}
// The index goes into the name, so three samplers give three different parameters and not one
// repeated.
void GL_APIENTRY GetActiveUniform(GLuint, GLuint index, GLsizei size, GLsizei* length, GLint* count, GLenum* type, GLchar* name)
{
    std::snprintf(name, size_t(size), "_Sampler%u", index);
    *length = GLsizei(std::strlen(name));
    *count = 1;
    *type = GL_SAMPLER_2D;
}
void GL_APIENTRY Uniform1i(GLint, GLint) {}
// Follows GL's rules: at most size - 1 characters, then a zero that the length doesn't count. The
// size has to be at least 1.
void CopyLog(const std::string& log, GLsizei size, GLsizei* length, GLchar* out)
{
    const size_t n = std::min(log.size(), size_t(size - 1));
    std::memcpy(out, log.data(), n);
    out[n] = '\0';
    if (length != nullptr)
        *length = GLsizei(n);
}
void GL_APIENTRY GetShaderInfoLog(GLuint, GLsizei size, GLsizei* length, GLchar* out)
{
    CopyLog(g_Driver.shaderLog, size, length, out);
}
void GL_APIENTRY GetProgramInfoLog(GLuint, GLsizei size, GLsizei* length, GLchar* out)
{
    CopyLog(g_Driver.programLog, size, length, out);
}
// The format list is written as a single value, so binaryFormats should stay at 0 or 1.
void GL_APIENTRY GetIntegerv(GLenum name, GLint* out)
{
    if (name == GL_NUM_PROGRAM_BINARY_FORMATS)
        *out = g_Driver.binaryFormats;
    else if (name == GL_PROGRAM_BINARY_FORMATS)
        *out = GLint(kBinaryFormat);
    else
        *out = 0;
}
// Fills exactly the size it is given and leaves the length argument alone, so the size of a cache
// file follows from the length asked for beforehand.
void GetProgramBinary(GLuint, GLsizei size, GLsizei*, GLenum* format, void* out)
{
    *format = kBinaryFormat;
    std::memset(out, 0xB1, size_t(size));
}
// Refusal isn't an error return: as in GL, it shows in the link status, which the caller has to
// check after loading a binary.
void ProgramBinary(GLuint program, GLenum format, const void*, GLsizei length)
{
    g_Driver.binaryLengthsGiven.push_back(length);
    g_Driver.linked[program] = format == kBinaryFormat && g_Driver.acceptsBinaries ? GL_TRUE : GL_FALSE;
}

void GL_APIENTRY UseProgram(GLuint) {}
// The fog colour at location 0: the first location is as valid as any other.
GLint GL_APIENTRY GetUniformLocation(GLuint, const GLchar* name)
{
    return std::strcmp(name, "_velto_FogParams") == 0 ? 7 : std::strcmp(name, "_velto_FogColor") == 0 ? 0 : -1;
}
// Copies one vector of four at once, since the caller's array needn't outlive the call.
void GL_APIENTRY Uniform4fv(GLint location, GLsizei, const GLfloat* values)
{
    g_Driver.uniforms.emplace_back(location, std::vector<float>(values, values + 4));
}

// Both stages sit in one text behind their own #ifdef, so a build from source makes two compile
// calls. _glesVertex is its one attribute, which is why the tests expect a single binding at
// location 0.
const char kProgram[] = "\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nvoid main() { gl_Position = _glesVertex; }\n"
                        "#endif\n#ifdef FRAGMENT\nvoid main() { gl_FragColor = vec4(1.0); }\n#endif\n";

class GlslScriptedDriver : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Also starts the names at 1 again, so every test sees the same numbering.
        g_Driver = Driver();
        m_SavedCaps = gGraphicsCaps;
        m_SavedGL = gles::gGL;
        m_SavedExt = gExtFuncGLES;
        m_GL.glCreateProgram = &CreateProgram;
        m_GL.glCreateShader = &CreateShader;
        m_GL.glShaderSource = &ShaderSource;
        m_GL.glCompileShader = &CompileShader;
        m_GL.glAttachShader = &AttachShader;
        m_GL.glLinkProgram = &LinkProgram;
        m_GL.glDeleteShader = &DeleteShader;
        m_GL.glDeleteProgram = &DeleteProgram;
        m_GL.glBindAttribLocation = &BindAttribLocation;
        m_GL.glGetShaderiv = &GetShaderiv;
        m_GL.glGetProgramiv = &GetProgramiv;
        m_GL.glGetShaderInfoLog = &GetShaderInfoLog;
        m_GL.glGetProgramInfoLog = &GetProgramInfoLog;
        m_GL.glGetIntegerv = &GetIntegerv;
        m_GL.glUseProgram = &UseProgram;
        m_GL.glGetUniformLocation = &GetUniformLocation;
        m_GL.glUniform4fv = &Uniform4fv;
        m_GL.glGetActiveAttrib = &GetActiveAttrib;
        m_GL.glGetAttribLocation = &GetAttribLocation;
        m_GL.glGetActiveUniform = &GetActiveUniform;
        m_GL.glUniform1i = &Uniform1i;
        m_SavedState = g_DeviceStateGLES;
        g_DeviceStateGLES = &m_State;
        gles::gGL = &m_GL;
        // Without a table of optional entry points there is no binary cache, so tests run without
        // one until they call EnableCache.
        gExtFuncGLES = nullptr;
        gGraphicsCaps.gles.maxAttributes = 16;
        gGraphicsCaps.gles.maxVertexTextureUnits = 4;
    }

    void TearDown() override
    {
        // The home folder is named only by EnableCache, so the other tests skip this part. It runs
        // while the scripted GL table is still installed, in case switching the cache off asks the
        // driver something.
        if (!m_Home.empty())
        {
            // Back to a process with no binary cache, as before any device was set up.
            gExtFuncGLES = nullptr;
            InitBinaryShadersSupportGLES();
            SetApplicationHomeFolder(m_PreviousHome);
            std::system(("rm -rf '" + m_Home + "'").c_str());
        }
        // Done for all tests, as several install a patcher whether or not they use the cache.
        ResetShaderFogPatcherGLES();
        g_DeviceStateGLES = m_SavedState;
        gExtFuncGLES = m_SavedExt;
        gles::gGL = m_SavedGL;
        gGraphicsCaps = m_SavedCaps;
    }

    // Turns the cache on in a home folder of the test's own.
    void EnableCache()
    {
        m_Ext.glGetProgramBinary = &GetProgramBinary;
        m_Ext.glProgramBinary = &ProgramBinary;
        gExtFuncGLES = &m_Ext;
        m_PreviousHome = GetApplicationHomeFolder();
        // The process number keeps test runs at the same time out of each other's folders.
        m_Home = testsupport::OutputFolder() + "/glsl-scripted-home-" + std::to_string(getpid());
        mkdir(m_Home.c_str(), 0700);
        // Switched before the cache is set up, so that its files land in the folder TearDown
        // removes and not in the real home.
        SetApplicationHomeFolder(m_Home);
        // A failed assertion here leaves this helper only; the test that called it goes on.
        ASSERT_TRUE(InitBinaryShadersSupportGLES());
    }

    // Builds kProgram; false when the build failed.
    bool Build()
    {
        CreateGpuProgramOutput output;
        // The program ends with this call and deletes its GL objects. The cache file and the notes
        // in g_Driver are what remain to be checked.
        GlslGpuProgramGLES program("", output);
        ChannelAssigns channels;
        return program.Create(kProgram, channels);
    }

    std::string CacheFile() const
    {
        // Repeats the steps a build takes to its key: the vertex block comes out first, the
        // fragment block out of what is left, and the remaining common text goes before each. The
        // name also depends on the renderer and driver version in the caps, so those must not
        // change between a build and this call.
        std::string common = kProgram;
        const std::string vertex = ExtractDefineBock("VERTEX", common, &common);
        const std::string fragment = ExtractDefineBock("FRAGMENT", common, &common);
        return GetShaderCachePathGLES() +
               GetShaderCacheFileNameGLES(MoveVersionLineFirst(common + vertex), MoveVersionLineFirst(common + fragment), 0);
    }

    // -1 means no such file, which keeps it apart from an empty one of size 0.
    static long FileSize(const std::string& path)
    {
        struct stat st = {};
        return stat(path.c_str(), &st) == 0 ? long(st.st_size) : -1;
    }

    gles::GLFunctions m_GL;
    gles::GLFunctions* m_SavedGL = nullptr;
    ExtFuncGLES m_Ext;
    ExtFuncGLES* m_SavedExt = nullptr;
    GraphicsCaps m_SavedCaps;
    std::string m_Home, m_PreviousHome;
    DeviceStateGLES m_State;
    DeviceStateGLES* m_SavedState = nullptr;
};

TEST_F(GlslScriptedDriver, AttributesBindToTheirLocationsWithinThePlatformLimit)
{
    struct Case
    {
        // The names are looked for in this text and nothing is compiled, so a bare list of names
        // is enough.
        const char* source;
        int maxAttributes;
        bool ok;
        std::vector<std::pair<GLuint, std::string>> bound;
    };
    // Texture coordinate n goes to location n + 3, and a location has to be below the limit:
    // coordinate 4 at 7 fits a limit of 8, while coordinate 5 at 8 needs a limit of 9. A refused
    // attribute isn't bound.
    const Case cases[] = {
        {"_glesVertex _glesColor _glesNormal _glesMultiTexCoord0", 4, true,
         {{0, "_glesVertex"}, {1, "_glesColor"}, {2, "_glesNormal"}, {3, "_glesMultiTexCoord0"}}},
        {"_glesMultiTexCoord4", 8, true, {{7, "_glesMultiTexCoord4"}}},
        {"_glesMultiTexCoord5", 8, false, {}}, // location 8 with 8 allowed
        {"_glesMultiTexCoord5", 9, true, {{8, "_glesMultiTexCoord5"}}},
        {"_glesMultiTexCoord7", 11, true, {{10, "_glesMultiTexCoord7"}}},
        {"_glesVertex", 0, false, {}},
        {"_gles_unused__", 0, true, {}}, // has no location to bind
        {"", 0, true, {}},
    };
    for (const Case& c : cases)
    {
        g_Driver.boundAttributes.clear();
        gGraphicsCaps.gles.maxAttributes = c.maxAttributes;
        ChannelAssigns channels;
        LogCapture log;
        EXPECT_EQ(c.ok, BindVProgAttrbutes(c.source, channels, 1)) << c.source << " / " << c.maxAttributes;
        EXPECT_EQ(c.bound, g_Driver.boundAttributes) << c.source << " / " << c.maxAttributes;
        EXPECT_EQ(c.ok ? 0u : 1u, log.CountContaining("Shader uses too many vertex attributes for this platform"))
            << c.source;
    }
    // The mesh channels behind the named attributes.
    gGraphicsCaps.gles.maxAttributes = 16;
    ChannelAssigns channels;
    // _glesMultiTexCoord2 is named as well, yet the expected target map below holds only the
    // position, the normal and coordinate 1: the third coordinate set gets no mesh channel from
    // its name.
    ASSERT_TRUE(BindVProgAttrbutes("_glesVertex _glesNormal _glesMultiTexCoord1 _glesMultiTexCoord2", channels, 1));
    EXPECT_EQ(kShaderChannelVertex, channels.GetSourceForTarget(kVertexCompVertex));
    EXPECT_EQ(kShaderChannelNormal, channels.GetSourceForTarget(kVertexCompNormal));
    EXPECT_EQ(kShaderChannelTexCoord1, channels.GetSourceForTarget(kVertexCompTexCoord1));
    EXPECT_EQ(uint32_t(1u << kVertexCompVertex | 1u << kVertexCompNormal | 1u << kVertexCompTexCoord1),
              channels.GetTargetMap());
}

TEST_F(GlslScriptedDriver, ATangentNamedTwiceTakesTheFirstFreeTextureCoordinate)
{
    struct Case
    {
        const char* source;
        int component; // the tangent's, 0 for none
    };
    // A tangent counts when its name appears twice, as in a declaration and a use. The search
    // starts at coordinate 2 and skips those the source names: with 2 to 5 taken it gets 6. With 2
    // to 6 taken it gets nothing, although 7 isn't named.
    const Case cases[] = {
        {"attribute vec4 TANGENT; TANGENT", kVertexCompTexCoord2},
        {"_glesMultiTexCoord2 TANGENT TANGENT", kVertexCompTexCoord3},
        {"_glesMultiTexCoord2 _glesMultiTexCoord3 _glesMultiTexCoord4 _glesMultiTexCoord5 TANGENT TANGENT",
         kVertexCompTexCoord6},
        {"_glesMultiTexCoord2 _glesMultiTexCoord3 _glesMultiTexCoord4 _glesMultiTexCoord5 _glesMultiTexCoord6 "
         "TANGENT TANGENT",
         0},
        {"TANGENT only once", 0},
    };
    for (const Case& c : cases)
    {
        g_Driver.boundAttributes.clear();
        ChannelAssigns channels;
        ASSERT_TRUE(BindVProgAttrbutes(c.source, channels, 1)) << c.source;
        // The texture coordinates in the source are bound too, so the tangent's binding is picked
        // out by its name.
        std::vector<std::pair<GLuint, std::string>> tangent;
        for (const auto& bound : g_Driver.boundAttributes)
            if (bound.second == "_glesTANGENT")
                tangent.push_back(bound);
        if (c.component == 0)
        {
            EXPECT_TRUE(tangent.empty()) << c.source;
            continue;
        }
        ASSERT_EQ(1u, tangent.size()) << c.source;
        // Texture coordinate n sits at location n + 3.
        EXPECT_EQ(GLuint(c.component - 2), tangent[0].first) << c.source;
        EXPECT_EQ(kShaderChannelTangent, channels.GetSourceForTarget(VertexComponent(c.component))) << c.source;
    }
}

TEST_F(GlslScriptedDriver, ABuiltProgramIsCachedAndTheNextBuildLinksFromTheCache)
{
    EnableCache();
    ASSERT_TRUE(Build());
    EXPECT_EQ(2, g_Driver.compileCalls);
    // The format, then the driver's bytes.
    std::ifstream in(CacheFile(), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Four bytes of format and 64 from the driver make 68. Asserted, because the copy and back()
    // below read from the buffer.
    ASSERT_EQ(size_t(4 + g_Driver.binaryLength), bytes.size());
    uint32_t format = 0;
    std::memcpy(&format, bytes.data(), 4);
    EXPECT_EQ(kBinaryFormat, format);
    EXPECT_EQ(char(0xB1), bytes.back());

    g_Driver.compileCalls = 0;
    g_Driver.boundAttributes.clear();
    {
        // A linked binary keeps the attribute locations and mesh channels of a compiled build.
        CreateGpuProgramOutput output;
        // Made by hand rather than through Build, since the channels have to be looked at
        // afterwards.
        GlslGpuProgramGLES program("", output);
        ChannelAssigns channels;
        ASSERT_TRUE(program.Create(kProgram, channels));
        EXPECT_EQ((std::vector<std::pair<GLuint, std::string>>{{0, "_glesVertex"}}), g_Driver.boundAttributes);
        EXPECT_EQ(kShaderChannelVertex, channels.GetSourceForTarget(kVertexCompVertex));
    }
    // No compile call means that the program came from the file written by the first build.
    EXPECT_EQ(0, g_Driver.compileCalls);
    EXPECT_EQ(std::vector<GLsizei>{g_Driver.binaryLength}, g_Driver.binaryLengthsGiven);
    // The driver refusing the binary (another driver's, a damaged file): compiled afresh, silently.
    g_Driver.acceptsBinaries = false;
    LogCapture log;
    ASSERT_TRUE(Build());
    EXPECT_EQ(2, g_Driver.compileCalls);
    // A refused binary is an ordinary event, after a driver update for example, so it must not
    // fill the log.
    EXPECT_EQ(0u, log.Count()) << log.All();
}

TEST_F(GlslScriptedDriver, CacheFilesOfAnotherFormatOrTooShortAreNeverHandedToTheDriver)
{
    EnableCache();
    const struct
    {
        const char* what;
        // The lengths are given because a string built from a literal alone would stop at the
        // first zero byte. The second row is the start of the right format, one byte short of a
        // whole one.
        std::string bytes;
    } files[] = {{"another format", std::string("\x01\x02\x03\x04payload", 11)},
                 {"three bytes", std::string("\x5A\x5A\x00", 3)},
                 {"empty", std::string()}};
    for (const auto& f : files)
    {
        // Replaces whatever the build before left behind. The stream is a temporary, so the file
        // is closed before Build reads it.
        std::ofstream(CacheFile(), std::ios::binary) << f.bytes;
        g_Driver.compileCalls = 0;
        g_Driver.binaryLengthsGiven.clear();
        ASSERT_TRUE(Build()) << f.what;
        EXPECT_EQ(2, g_Driver.compileCalls) << f.what;
        // An empty list shows that the file was turned down before the driver saw it, not refused
        // by the driver.
        EXPECT_TRUE(g_Driver.binaryLengthsGiven.empty()) << f.what;
    }
    // The format alone is a binary of no bytes, which the driver is asked about.
    std::ofstream(CacheFile(), std::ios::binary) << std::string("\x5A\x5A\x00\x00", 4);
    g_Driver.binaryLengthsGiven.clear();
    ASSERT_TRUE(Build());
    EXPECT_EQ(std::vector<GLsizei>{0}, g_Driver.binaryLengthsGiven);
}

TEST_F(GlslScriptedDriver, BinariesUpToTheFileLimitAreKeptAndLargerOrEmptyOnesAreNot)
{
    EnableCache();
    struct Case
    {
        GLint length;
        long fileSize; // -1: no file
    };
    // The limit counts the whole file: a binary of the limit minus 4 fills it exactly with its
    // format, and one byte more is not kept. A single byte gives a file of 5. Lengths of 0 and -1
    // leave no file, and the build still succeeds.
    const Case cases[] = {
        {GLint(kMaxShaderCacheFileBytes - 4), long(kMaxShaderCacheFileBytes)},
        {GLint(kMaxShaderCacheFileBytes - 3), -1},
        {1, 5},
        {0, -1},
        {-1, -1},
    };
    for (const Case& c : cases)
    {
        // A file from the previous row could be linked instead of compiled, or be taken for this
        // row's result.
        std::remove(CacheFile().c_str());
        g_Driver.binaryLength = c.length;
        ASSERT_TRUE(Build()) << c.length;
        EXPECT_EQ(c.fileSize, FileSize(CacheFile())) << c.length;
    }
    // A file at the limit is read back whole.
    g_Driver.binaryLength = GLint(kMaxShaderCacheFileBytes - 4);
    // The last row left no file, so this build compiles and writes one and the next reads it.
    ASSERT_TRUE(Build());
    g_Driver.binaryLengthsGiven.clear();
    g_Driver.compileCalls = 0;
    ASSERT_TRUE(Build());
    EXPECT_EQ(0, g_Driver.compileCalls);
    EXPECT_EQ(std::vector<GLsizei>{GLsizei(kMaxShaderCacheFileBytes - 4)}, g_Driver.binaryLengthsGiven);
}

TEST_F(GlslScriptedDriver, WithoutTheCacheNothingIsWrittenAndEveryBuildCompiles)
{
    // A driver with the entry points but no binary format has no cache.
    EnableCache();
    // The cache was on a moment ago, so this also shows that a second set-up can turn it off.
    g_Driver.binaryFormats = 0;
    EXPECT_FALSE(InitBinaryShadersSupportGLES());
    ASSERT_FALSE(IsBinaryShaderCacheEnabledGLES());
    // The first build would compile even with a cache; only the second can show that nothing was
    // kept.
    for (int i = 0; i < 2; ++i)
    {
        g_Driver.compileCalls = 0;
        ASSERT_TRUE(Build());
        EXPECT_EQ(2, g_Driver.compileCalls);
    }
    EXPECT_EQ(-1, FileSize(CacheFile()));
}

TEST_F(GlslScriptedDriver, FailedBuildsReportTheStageTheSourceAndTheDriversLog)
{
    struct Case
    {
        const char* what;
        bool compiles, links;
        std::vector<const char*> expected;
    };
    // A failed compile prints the stage, the source and the driver's log. A failed link has no
    // single stage to name, so only the log is expected.
    const Case cases[] = {
        {"compile", false, true,
         {"-------- failed compiling vertex program:", "attribute vec4 _glesVertex;", "-------- GLSL error: the log"}},
        {"link", true, false, {"-------- GLSL error: the log"}},
    };
    for (const Case& c : cases)
    {
        g_Driver.compiles = c.compiles;
        g_Driver.links = c.links;
        g_Driver.shaderLog = g_Driver.programLog = "the log";
        LogCapture log;
        EXPECT_FALSE(Build()) << c.what;
        for (const char* line : c.expected)
            EXPECT_TRUE(log.Contains(line)) << c.what << ": " << line << "\n" << log.All();
        // The driver rejects every shader in the compile case, yet the fragment stage isn't
        // reported: the build stops at the vertex stage.
        if (c.links)
        {
            EXPECT_FALSE(log.Contains("failed compiling fragment shader")) << c.what;
        }
    }
    // A failure the driver gives no log for prints nothing.
    g_Driver.compiles = false;
    g_Driver.shaderLog = g_Driver.programLog = "";
    LogCapture log;
    EXPECT_FALSE(Build());
    EXPECT_EQ(0u, log.Count()) << log.All();
    // Only the fragment stage failing names that stage.
    EXPECT_TRUE(GlslGpuProgramGLES::ParseGlslErrors(1, GlslGpuProgramGLES::kErrorLinkProgram, nullptr) == false);
    g_Driver.shaderLog = "bad";
    LogCapture fragment;
    // The result is true when the driver had something to say. Finding "line b" shows that the
    // source is printed beyond its first line.
    EXPECT_TRUE(GlslGpuProgramGLES::ParseGlslErrors(1, GlslGpuProgramGLES::kErrorCompileFragShader, "line a\nline b"));
    EXPECT_TRUE(fragment.Contains("-------- failed compiling fragment shader:"));
    EXPECT_TRUE(fragment.Contains("line b"));
    // An error type outside the known ones still reports the driver's log and returns true.
    EXPECT_TRUE(GlslGpuProgramGLES::ParseGlslErrors(1, GlslGpuProgramGLES::GLSLErrorType(7), "x"));
}

TEST_F(GlslScriptedDriver, VertexTexturesWithoutVertexUnitsFailBeforeCompiling)
{
    // With no vertex units, the text of the vertex stage is searched for a sampling call in either
    // spelling. The build fails with no compile call, so the message comes from that search and
    // not from a driver.
    gGraphicsCaps.gles.maxVertexTextureUnits = 0;
    for (const char* sampler : {"texture2D", "tex2D"})
    {
        const std::string text = std::string("\n#ifdef VERTEX\nvoid main() { gl_Position = ") + sampler +
                                 "(s, vec2(0.0)); }\n#endif\n#ifdef FRAGMENT\nvoid main() {}\n#endif\n";
        CreateGpuProgramOutput output;
        GlslGpuProgramGLES program("", output);
        ChannelAssigns channels;
        g_Driver.compileCalls = 0;
        LogCapture log;
        EXPECT_FALSE(program.Create(text, channels)) << sampler;
        EXPECT_EQ(0, g_Driver.compileCalls) << sampler;
        EXPECT_TRUE(log.Contains("GLES20: vprog textures are used, but not supported.")) << sampler;
    }
}
int s_FogPatches = 0;
bool s_FogPatchWorks = true;
// Leaves both sources as they are, so a variant's text equals the plain program's. Tests see the
// patching through the count alone.
bool CountingFogPatch(std::string&, std::string&, FogMode, bool)
{
    ++s_FogPatches;
    return s_FogPatchWorks;
}

TEST_F(GlslScriptedDriver, FogVariantsAreCachedLikeThePlainProgram)
{
    EnableCache();
    SetShaderFogPatcherGLES(&CountingFogPatch, nullptr);
    s_FogPatchWorks = true;
    // The plain program is cached first, and since the patcher changes nothing, the variant's
    // sources are the same. The two compile calls expected in the first round therefore also prove
    // that a variant doesn't pick up the plain program's file.
    for (int build = 0; build < 2; ++build)
    {
        CreateGpuProgramOutput output;
        GlslGpuProgramGLES program("", output);
        ChannelAssigns channels;
        ASSERT_TRUE(program.Create(kProgram, channels)) << build;
        GpuProgramParameters params;
        g_Driver.compileCalls = 0;
        g_Driver.listsAttributes = true;
        // Only the plain program lists attributes, so the bindings expected below can't have been
        // read from the variant itself.
        g_Driver.attributeProgram = program.GetProgram(0);
        g_Driver.boundAttributes.clear();
        EXPECT_EQ(kFogExp, program.GetGLProgram(kFogExp, params, channels)) << build;
        g_Driver.listsAttributes = false;
        // The first build compiles the variant; the second links it from its file, with the plain
        // program's attribute locations either way.
        EXPECT_EQ(build == 0 ? 2 : 0, g_Driver.compileCalls) << build;
        // The third listed attribute has location -1 and is left out.
        EXPECT_EQ((std::vector<std::pair<GLuint, std::string>>{{0, "_glesVertex"}, {2, "_glesNormal"}}),
                  g_Driver.boundAttributes)
            << build;
    }
}

TEST_F(GlslScriptedDriver, AppliedValuesAndTexturesComeFromThePackedBufferInOrder)
{
    NullGfxDevice device;
    GfxDevice* previous = GetUncheckedRealGfxDevice();
    // Textures are set through the current device, so one that keeps a log of its calls is
    // installed for the test.
    SetRealGfxDevice(&device);
    {
        CreateGpuProgramOutput output;
        GlslGpuProgramGLES program("", output);
        ChannelAssigns channels;
        ASSERT_TRUE(program.Create(kProgram, channels));
        GpuProgramParameters params;
        // The parameters fix the order in which the buffer is read: four floats for the vector at
        // location 4, then the textures in the order they were added.
        params.AddVectorParam(4, kShaderParamFloat, 4, "u_packedValue", -1, nullptr);
        params.AddTextureParam(3, -1, "_PackedTex", kTexDim2D, nullptr);
        params.AddTextureParam(5, -1, "_PackedCube", kTexDimCUBE, nullptr);
        // The vector, then one record per texture.
        std::vector<uint8_t> buffer(16 + 2 * sizeof(TexEnvData), 0);
        const float value[4] = {1, 2, 3, 4};
        std::memcpy(buffer.data(), value, 16);
        for (int t = 0; t < 2; ++t)
        {
            TexEnvData data = {};
            data.textureID = TextureID(300 + t);
            data.bits = uint16_t(t == 0 ? kTexDim2D : kTexDimCUBE) | 0x100;
            // Copied byte by byte, as a position in the buffer needn't suit the alignment of the
            // record.
            std::memcpy(buffer.data() + 16 + t * sizeof(TexEnvData), &data, sizeof(data));
        }
        device.ClearCallLog();
        EXPECT_EQ(kFogDisabled, program.ApplyGpuProgramGLES(params, buffer.data()));
        ASSERT_EQ(1u, g_Driver.uniforms.size());
        EXPECT_EQ(4, g_Driver.uniforms[0].first);
        EXPECT_EQ(std::vector<float>(value, value + 4), g_Driver.uniforms[0].second);
        const std::vector<std::string> textures = device.GetCalls("SetTexture");
        ASSERT_EQ(2u, textures.size());
        EXPECT_NE(std::string::npos, textures[0].find("300")) << textures[0];
        EXPECT_NE(std::string::npos, textures[1].find("301")) << textures[1];
        // Set just before the program is destroyed, so that its destructor meets a record that
        // isn't its own.
        m_State.activeProgram = 99; // another program's
    }
    EXPECT_EQ(99u, m_State.activeProgram) << "the record of another program is left alone";
    SetRealGfxDevice(previous);
}

TEST_F(GlslScriptedDriver, AProgramNeedingMoreTextureUnitsThanTheGpuHasIsUnsupported)
{
    gGraphicsCaps.maxTexImageUnits = 2;
    // The limit itself is allowed: two samplers on two units pass and three don't.
    for (int samplers : {0, 2, 3})
    {
        g_Driver.samplers = samplers;
        CreateGpuProgramOutput output;
        LogCapture log;
        // Given the source, the constructor builds at once, so the log has to be captured before
        // this line.
        GlslGpuProgramGLES program(kProgram, output);
        EXPECT_EQ(samplers <= 2, program.IsSupported()) << samplers;
        EXPECT_EQ(samplers <= 2 ? 0u : 1u, log.CountContaining("exceeds the number of texture image units")) << samplers;
        ASSERT_NE(nullptr, output.params) << samplers;
        // The parameters are filled even for the program with three samplers, which is reported as
        // unsupported.
        EXPECT_EQ(size_t(samplers), output.params->GetTextureParams().size());
        EXPECT_TRUE(output.perFogModeParamsEnabled);
    }
    // A build that fails is unsupported, and says so.
    g_Driver.samplers = 0;
    g_Driver.compiles = false;
    CreateGpuProgramOutput output;
    LogCapture log;
    GlslGpuProgramGLES failed(kProgram, output);
    EXPECT_FALSE(failed.IsSupported());
    EXPECT_EQ(1u, log.CountContaining("Warning: Creation of shader"));
}

TEST_F(GlslScriptedDriver, TheDevicesFogModePicksItsVariantOnceBuilt)
{
    s_FogPatches = 0;
    s_FogPatchWorks = true;
    SetShaderFogPatcherGLES(&CountingFogPatch, nullptr);
    NullGfxDevice device;
    GfxDevice* previous = GetUncheckedRealGfxDevice();
    SetRealGfxDevice(&device);
    // Kept outside the block, because the deletions it is compared with happen when the program
    // leaves it.
    std::vector<GLuint> expectedDeleted;
    {
        CreateGpuProgramOutput output;
        GlslGpuProgramGLES program("", output);
        ChannelAssigns channels;
        ASSERT_TRUE(program.Create(kProgram, channels));
        GpuProgramParameters params;
        const uint8_t buffer[16] = {};
        GfxFogParams fog;
        fog.mode = kFogLinear;
        fog.start = 10;
        fog.end = 20;
        fog.density = 0.5f;
        const float color[4] = {0.25f, 0.5f, 0.75f, 1.0f};
        std::copy(color, color + 4, fog.color);
        // The fog goes to the device and not to the program, which looks it up there when it is
        // applied.
        device.EnableFog(fog);
        // No variant yet: the plain program, no fog values.
        EXPECT_EQ(kFogDisabled, program.ApplyGpuProgramGLES(params, buffer));
        EXPECT_EQ(program.GetProgram(0), m_State.activeProgram);
        EXPECT_TRUE(g_Driver.uniforms.empty());

        EXPECT_EQ(kFogDisabled, program.GetGLProgram(kFogDisabled, params, channels));
        // The variant takes the plain program's attribute locations.
        g_Driver.listsAttributes = true;
        g_Driver.boundAttributes.clear();
        EXPECT_EQ(kFogLinear, program.GetGLProgram(kFogLinear, params, channels));
        EXPECT_EQ((std::vector<std::pair<GLuint, std::string>>{{0, "_glesVertex"}, {2, "_glesNormal"}}),
                  g_Driver.boundAttributes);
        g_Driver.listsAttributes = false;
        // Asking again finds the variant already built, so the patch count stays at 1.
        EXPECT_EQ(kFogLinear, program.GetGLProgram(kFogLinear, params, channels));
        EXPECT_EQ(1, s_FogPatches);
        ASSERT_NE(0u, program.GetProgram(kFogLinear));
        EXPECT_EQ(kFogLinear, program.ApplyGpuProgramGLES(params, buffer));
        EXPECT_EQ(program.GetProgram(kFogLinear), m_State.activeProgram);
        // The colour, then density terms and the linear ramp: -1 / (end - start), end / (end - start).
        ASSERT_EQ(2u, g_Driver.uniforms.size());
        EXPECT_EQ(0, g_Driver.uniforms[0].first);
        EXPECT_EQ(std::vector<float>(color, color + 4), g_Driver.uniforms[0].second);
        EXPECT_EQ(7, g_Driver.uniforms[1].first);
        // Start 10 and end 20 give a length of 10, so the slope is -1 / 10 = -0.1 and the offset
        // 20 / 10 = 2. The first two are the density of 0.5 times a fixed factor each.
        EXPECT_EQ((std::vector<float>{0.5f * 1.2011224f, 0.5f * 1.442695f, -0.1f, 2.0f}), g_Driver.uniforms[1].second);
        // A ramp of no length, or of the smallest length taken as none, gives -0 and 0; one just longer its slope.
        const struct
        {
            float start, end;
            float slope, offset;
        } ramps[] = {{10, 10, -0.0f, 0}, {0, 0.0001f, -0.0f, 0}, {0, 0.0002f, -5000.0f, 1}};
        for (const auto& r : ramps)
        {
            fog.start = r.start;
            fog.end = r.end;
            fog.density += 1.0f; // a new density each time, so the cached uniform is sent
            device.EnableFog(fog);
            g_Driver.uniforms.clear();
            program.ApplyGpuProgramGLES(params, buffer);
            ASSERT_FALSE(g_Driver.uniforms.empty()) << r.end;
            // The last uniform sent is the one to read, as the colour may or may not be sent again
            // before it.
            const std::vector<float>& sent = g_Driver.uniforms.back().second;
            EXPECT_EQ(7, g_Driver.uniforms.back().first) << r.end;
            EXPECT_FLOAT_EQ(r.slope, sent[2]) << r.end;
            // -0 and 0 compare equal, so the sign needs a check of its own.
            EXPECT_EQ(std::signbit(r.slope), std::signbit(sent[2])) << r.end;
            EXPECT_FLOAT_EQ(r.offset, sent[3]) << r.end;
        }
        // Modes with no variant, or past the modes, draw unfogged.
        for (int mode : {int(kFogExp), int(kFogModeCount), -1})
        {
            fog.mode = mode;
            device.EnableFog(fog);
                EXPECT_EQ(kFogDisabled, program.ApplyGpuProgramGLES(params, buffer)) << mode;
            EXPECT_EQ(program.GetProgram(0), m_State.activeProgram) << mode;
        }
        EXPECT_EQ(kFogDisabled, program.GetGLProgram(kFogModeCount, params, channels));

        // A variant that fails to patch or to compile is never tried again.
        s_FogPatchWorks = false;
        LogCapture log;
        EXPECT_EQ(kFogDisabled, program.GetGLProgram(kFogExp, params, channels));
        // The second request has to give the same answer without another attempt, which the single
        // log line below confirms.
        EXPECT_EQ(kFogDisabled, program.GetGLProgram(kFogExp, params, channels));
        EXPECT_EQ(1u, log.CountContaining("failed to patch fog code into shader"));
        EXPECT_TRUE(program.HasFailedFogVariant(kFogExp));
        s_FogPatchWorks = true;
        g_Driver.compiles = false;
        // Taken before the two requests, so that the count shows one patch for both: the failed
        // compile is remembered as well.
        const int patches = s_FogPatches;
        EXPECT_EQ(kFogDisabled, program.GetGLProgram(kFogExp2, params, channels));
        EXPECT_EQ(kFogDisabled, program.GetGLProgram(kFogExp2, params, channels));
        EXPECT_EQ(patches + 1, s_FogPatches);
        EXPECT_EQ(0u, program.GetProgram(kFogExp2));
        EXPECT_TRUE(program.HasFailedFogVariant(kFogExp2));
        // Forgets deletions made so far, a failed variant's among them, so the list holds only
        // what the destructor deletes.
        g_Driver.deletedPrograms.clear();
        // Makes the variant current, to show that the record is cleared for a variant as it is for
        // the plain program.
        m_State.activeProgram = program.GetProgram(kFogLinear);
        // The names are read while the program still has them, and the order counts: plain program
        // first, then the variant.
        expectedDeleted = {program.GetProgram(0), program.GetProgram(kFogLinear)};
    }
    // Leaving deletes the plain program and every variant, and lets the record of the current one go.
    EXPECT_EQ(expectedDeleted, g_Driver.deletedPrograms);
    EXPECT_EQ(0u, m_State.activeProgram);
    // Every shader made is deleted exactly once (the plain program's two, the linear variant's two, and the
    // failed variant's vertex shader at once), and no name that was never made.
    std::sort(g_Driver.createdShaders.begin(), g_Driver.createdShaders.end());
    std::sort(g_Driver.deletedShaders.begin(), g_Driver.deletedShaders.end());
    EXPECT_EQ(5u, g_Driver.createdShaders.size());
    EXPECT_EQ(g_Driver.createdShaders, g_Driver.deletedShaders);
    SetRealGfxDevice(previous);
}
TEST(GlslTextsGLES, StageBlocksComeOutWholeWithTheRestLeftBehind)
{
    struct Case
    {
        const char* text;
        const char* body;
        const char* remainder;
    };
    // The body starts right after the tag and so keeps its line break, while the break after the
    // closing #endif is dropped with it. Nested #if and #ifdef lines are counted, so an inner
    // #endif doesn't close the block. In the fifth row the one #endif belongs to #if X, so the
    // block stays open: the body is empty and the remainder isn't written.
    const Case cases[] = {
        {"a\n#ifdef VERTEX\nv\n#endif\nb", "\nv\n", "a\nb"},
        {"#ifdef VERTEX\n#if X\ni\n#endif\no\n#endif\nrest", "\n#if X\ni\n#endif\no\n", "rest"},
        {"#ifdef VERTEX\n#ifdef A\n#if B\n#endif\n#endif\n#endif\n", "\n#ifdef A\n#if B\n#endif\n#endif\n", ""},
        {"x#ifdef VERTEX\nv\n#endif", "\nv\n", "x"}, // closed at the very end
        {"#ifdef VERTEX\nv\n#if X\n#endif\n", "", "untouched"},   // never closed
        {"#ifdef FRAGMENT\nf\n#endif\n", "", "untouched"},        // absent
    };
    for (const Case& c : cases)
    {
        std::string remainder = "untouched";
        EXPECT_EQ(c.body, ExtractDefineBock("VERTEX", c.text, &remainder)) << c.text;
        EXPECT_EQ(c.remainder, remainder) << c.text;
        // The remainder is optional, and passing null must not change the body.
        EXPECT_EQ(c.body, ExtractDefineBock("VERTEX", c.text, nullptr)) << c.text;
    }
}

TEST(GlslTextsGLES, TheVersionLineMovesFirstAndPrecisionFollowsTheDirectives)
{
    // GLSL wants #version ahead of everything but white space and comments, so the line is lifted
    // out, loses its indentation, and gains a line break if it was the last line without one. The
    // other lines keep their order.
    const struct
    {
        const char* text;
        const char* moved;
    } versions[] = {
        {"#version 300 es\nx", "#version 300 es\nx"},
        {"\n#define A\n#version 300 es\nbody", "#version 300 es\n\n#define A\nbody"},
        {"  #version 100\nx", "#version 100\nx"},
        {"a\n\t#version 300 es", "#version 300 es\na\n"},
        {"no version\n", "no version\n"},
        {"", ""},
    };
    for (const auto& v : versions)
        EXPECT_EQ(v.moved, MoveVersionLineFirst(v.text)) << v.text;
    // The precision line goes after the leading directives and blank lines, because #version and
    // #extension have to come before it. An empty text gets the line alone.
    const struct
    {
        const char* text;
        bool highp;
        const char* out;
    } precisions[] = {
        {"void main(){}", true, "precision highp float;\nvoid main(){}"},
        {"#version 300 es\n#define A 1\nvoid", false, "#version 300 es\n#define A 1\nprecision mediump float;\nvoid"},
        {" \t\r\n#extension E : enable\r\n\nvoid", true, " \t\r\n#extension E : enable\r\n\nprecision highp float;\nvoid"},
        {"", false, "precision mediump float;\n"},
    };
    for (const auto& p : precisions)
        EXPECT_EQ(p.out, AddDefaultPrecisionGLES(p.text, p.highp)) << p.text;
}

TEST(GlslTextsGLES, CacheFileNamesAreShortHexAndChangeWithEveryPartOfTheKey)
{
    // There is no fixture here, so the caps are saved and put back by hand; the name is made from
    // two of their strings.
    const GraphicsCaps saved = gGraphicsCaps;
    gGraphicsCaps.rendererString = "renderer";
    gGraphicsCaps.driverVersionString = "1.0";
    const std::string name = GetShaderCacheFileNameGLES("v", "f", 0);
    EXPECT_EQ(32u, name.size());
    EXPECT_EQ(std::string::npos, name.find_first_not_of("0123456789abcdef"));
    EXPECT_EQ(name, GetShaderCacheFileNameGLES("v", "f", 0));
    EXPECT_NE(name, GetShaderCacheFileNameGLES("v2", "f", 0));
    EXPECT_NE(name, GetShaderCacheFileNameGLES("v", "f2", 0));
    // Joined end to end, "v" with "f" and "vf" with nothing are the same characters, so the key
    // needs something that marks where one part ends.
    EXPECT_NE(name, GetShaderCacheFileNameGLES("vf", "", 0)); // the parts are kept apart
    EXPECT_NE(name, GetShaderCacheFileNameGLES("v", "f", 1));
    gGraphicsCaps.rendererString = "other";
    EXPECT_NE(name, GetShaderCacheFileNameGLES("v", "f", 0));
    // Put back before the driver version changes, so that each comparison differs from the first
    // name in a single part.
    gGraphicsCaps.rendererString = "renderer";
    gGraphicsCaps.driverVersionString = "2.0";
    EXPECT_NE(name, GetShaderCacheFileNameGLES("v", "f", 0));
    gGraphicsCaps = saved;
}
} // namespace glsldrivertest
