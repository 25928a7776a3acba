// OpenGL ES program parameters against a scripted driver: what a program's uniforms become (vectors,
// matrices, samplers, arrays element by element, block members), the uniform cache dropping unchanged
// writes, packed values applied, and uniform blocks uploaded only when changed.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Platform/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/MaterialPropertyBlock.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/opengles/GpuProgramParamsGLES.h"
#include "Tests/Support/LogCapture.h"

namespace paramsdrivertest
{
// Runs the OpenGL ES parameter code against fake GL entry points. The fakes answer queries from
// one global record and append writes to it as lines of text, which the tests compare with
// expected lists. They are free functions because GL entry points are plain function pointers, so
// their state has to be global. The fixture resets that record and installs its own function table
// before each test, then restores the real table and capabilities afterwards. A test describes the
// uniforms and blocks first, runs the code under test, then reads the calls, clearing them between
// phases so each list covers one step.
struct Uniform
{
    std::string name; // as the driver lists it
    GLenum type;
    GLint arraySize;
    GLint location; // of the first element; -1 for a block member
    // Rows that give just the first four members leave both at -1, which is what OpenGL reports
    // for a uniform outside any block.
    GLint offset = -1, block = -1;
};

// The scripted driver: the program's uniforms and blocks, and every write it was given.
struct ParamsDriver
{
    // A position in this list is the uniform index that the query fakes take.
    std::vector<Uniform> uniforms;
    // A position here is the block index that Uniform::block refers to.
    std::vector<std::pair<std::string, GLint>> blocks; // name, data size
    std::vector<std::string> calls;                      // "glUniform4fv 3 1 2 3 4", ...
    // Raised before it is handed out, so the first buffer is 1 and 0 keeps its OpenGL meaning of
    // no buffer.
    GLuint nextBuffer = 0;
};
ParamsDriver g_Params;

void Log(const std::string& call) { g_Params.calls.push_back(call); }
// Formats one GL write as text, where n is the number of components in one element. A count other
// than 1 shows up in brackets, as in "glUniform4fv[2] 3 ...", so a batched write cannot pass for a
// single one in an expected list.
template <class T>
std::string Join(const char* name, GLint location, const T* values, int n, GLsizei count = 1)
{
    // One element a call: a count of more would read past the caller's values.
    std::string s = std::string(name) + (count != 1 ? "[" + std::to_string(count) + "]" : "") + " " + std::to_string(location);
    for (int i = 0; i < n; ++i)
    {
        char number[32];
        // Going through double lets one format serve ints and floats: 1 and 1.0f both print as
        // "1", 1.5f as "1.5". Six significant digits fit easily in the 32 characters.
        std::snprintf(number, sizeof(number), " %g", double(values[i]));
        s += number;
    }
    return s;
}

void GL_APIENTRY GetProgramiv(GLuint, GLenum name, GLint* out)
{
    *out = name == GL_ACTIVE_UNIFORMS ? GLint(g_Params.uniforms.size())
           : name == GL_ACTIVE_UNIFORM_BLOCKS ? GLint(g_Params.blocks.size())
                                              : 0;
}
void GL_APIENTRY GetActiveUniform(GLuint, GLuint index, GLsizei size, GLsizei* length, GLint* arraySize, GLenum* type,
                                  GLchar* name)
{
    const Uniform& u = g_Params.uniforms[index];
    // Cuts the name to the caller's buffer and still terminates it, so the length taken afterwards
    // is that of what was really written, without the terminator, as OpenGL reports it.
    std::snprintf(name, size_t(size), "%s", u.name.c_str());
    *length = GLsizei(std::strlen(name));
    *arraySize = u.arraySize;
    *type = u.type;
}
// Resolves names as listed and also single array elements. With "u_arr[0]" listed at location 10
// with 3 elements, "u_arr[2]" gives 12 and "u_arr[3]" gives -1.
GLint GL_APIENTRY GetUniformLocation(GLuint, const GLchar* name)
{
    const std::string wanted = name;
    for (const Uniform& u : g_Params.uniforms)
    {
        // A block member has no location in OpenGL; skipping it makes the lookup end at -1 even
        // when the name matches.
        if (u.location < 0)
            continue;
        if (u.name == wanted)
            return u.location;
        // "base[0]" as listed: element i of the base sits i locations on.
        const size_t bracket = u.name.find('[');
        // Without a bracket, find returns npos and substr keeps the whole name, so "u_bones"
        // listed at 20 with 2 elements still answers "u_bones[1]" with 21.
        const std::string base = u.name.substr(0, bracket);
        for (GLint i = 0; i < u.arraySize; ++i)
            if (wanted == base + "[" + std::to_string(i) + "]")
                return u.location + i;
    }
    return -1;
}
// Reads the first index and writes one result whatever the count, so it serves a caller that asks
// about one uniform at a time.
void GL_APIENTRY GetActiveUniformsiv(GLuint, GLsizei, const GLuint* indices, GLenum name, GLint* out)
{
    const Uniform& u = g_Params.uniforms[indices[0]];
    *out = name == GL_UNIFORM_OFFSET ? u.offset : name == GL_UNIFORM_BLOCK_INDEX ? u.block : -1;
}
void GL_APIENTRY GetActiveUniformBlockName(GLuint, GLuint index, GLsizei size, GLsizei* length, GLchar* name)
{
    std::snprintf(name, size_t(size), "%s", g_Params.blocks[index].first.c_str());
    *length = GLsizei(std::strlen(name));
}
// The property asked for is ignored: the answer is the block's data size in all cases.
void GL_APIENTRY GetActiveUniformBlockiv(GLuint, GLuint index, GLenum, GLint* out) { *out = g_Params.blocks[index].second; }
void GL_APIENTRY UniformBlockBinding(GLuint, GLuint block, GLuint binding)
{
    Log("glUniformBlockBinding " + std::to_string(block) + " " + std::to_string(binding));
}
void GL_APIENTRY Uniform1i(GLint location, GLint value) { Log(Join("glUniform1i", location, &value, 1)); }
void GL_APIENTRY Uniform1fv(GLint l, GLsizei c, const GLfloat* v) { Log(Join("glUniform1fv", l, v, 1, c)); }
void GL_APIENTRY Uniform2fv(GLint l, GLsizei c, const GLfloat* v) { Log(Join("glUniform2fv", l, v, 2, c)); }
void GL_APIENTRY Uniform3fv(GLint l, GLsizei c, const GLfloat* v) { Log(Join("glUniform3fv", l, v, 3, c)); }
void GL_APIENTRY Uniform4fv(GLint l, GLsizei c, const GLfloat* v) { Log(Join("glUniform4fv", l, v, 4, c)); }
void GL_APIENTRY Uniform1iv(GLint l, GLsizei c, const GLint* v) { Log(Join("glUniform1iv", l, v, 1, c)); }
void GL_APIENTRY Uniform2iv(GLint l, GLsizei c, const GLint* v) { Log(Join("glUniform2iv", l, v, 2, c)); }
void GL_APIENTRY Uniform3iv(GLint l, GLsizei c, const GLint* v) { Log(Join("glUniform3iv", l, v, 3, c)); }
void GL_APIENTRY Uniform4iv(GLint l, GLsizei c, const GLint* v) { Log(Join("glUniform4iv", l, v, 4, c)); }
// The transpose flag is not logged, so the expected lists say nothing about it.
void GL_APIENTRY UniformMatrix3fv(GLint l, GLsizei c, GLboolean, const GLfloat* v) { Log(Join("glUniformMatrix3fv", l, v, 9, c)); }
void GL_APIENTRY UniformMatrix4fv(GLint l, GLsizei c, GLboolean, const GLfloat* v) { Log(Join("glUniformMatrix4fv", l, v, 16, c)); }
// Hands out one name whatever the count and logs nothing, which is why upload lists start at
// glBindBuffer.
void GL_APIENTRY GenBuffers(GLsizei, GLuint* out) { *out = ++g_Params.nextBuffer; }
void GL_APIENTRY BindBuffer(GLenum, GLuint buffer) { Log("glBindBuffer " + std::to_string(buffer)); }
void GL_APIENTRY BufferData(GLenum, GLsizeiptr size, const void* data, GLenum)
{
    // The contents are logged byte by byte, so a test sees exactly what was uploaded. Null data,
    // which reserves storage without filling it, leaves the size alone on the line.
    std::string s = "glBufferData " + std::to_string(size);
    if (data != nullptr)
        for (GLsizeiptr i = 0; i < size; ++i)
            s += " " + std::to_string(static_cast<const uint8_t*>(data)[i]);
    Log(s);
}
void GL_APIENTRY BindBufferBase(GLenum, GLuint index, GLuint buffer)
{
    Log("glBindBufferBase " + std::to_string(index) + " " + std::to_string(buffer));
}
void GL_APIENTRY DeleteBuffers(GLsizei count, const GLuint* buffer)
{
    Log("glDeleteBuffers " + std::to_string(count) + " " + std::to_string(*buffer));
}

class GLESParamsScriptedDriver : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The record outlives the fixture object, so it must be cleared here. This also restarts
        // buffer names at 1, which the uniform block test relies on.
        g_Params = ParamsDriver();
        m_SavedCaps = gGraphicsCaps;
        m_SavedGL = gles::gGL;
        m_GL.glGetProgramiv = &GetProgramiv;
        m_GL.glGetActiveUniform = &GetActiveUniform;
        m_GL.glGetUniformLocation = &GetUniformLocation;
        m_GL.glUniform1i = &Uniform1i;
        m_GL.glUniform1fv = &Uniform1fv;
        m_GL.glUniform2fv = &Uniform2fv;
        m_GL.glUniform3fv = &Uniform3fv;
        m_GL.glUniform4fv = &Uniform4fv;
        m_GL.glUniform1iv = &Uniform1iv;
        m_GL.glUniform2iv = &Uniform2iv;
        m_GL.glUniform3iv = &Uniform3iv;
        m_GL.glUniform4iv = &Uniform4iv;
        m_GL.glUniformMatrix3fv = &UniformMatrix3fv;
        m_GL.glUniformMatrix4fv = &UniformMatrix4fv;
        m_GL.glGenBuffers = &GenBuffers;
        m_GL.glBindBuffer = &BindBuffer;
        m_GL.glBufferData = &BufferData;
        m_GL.glBindBufferBase = &BindBufferBase;
        m_GL.glDeleteBuffers = &DeleteBuffers;
        // The global now points into this fixture object, so TearDown has to put the saved pointer
        // back before the object is destroyed.
        gles::gGL = &m_GL;
        // Tests start on the OpenGL ES 2 path, whatever the machine's capabilities were. The block
        // queries are not installed yet, so a test that needs them calls WithBlocks before filling
        // parameters.
        gGraphicsCaps.gles.isES3 = false;
    }

    void TearDown() override
    {
        gles::gGL = m_SavedGL;
        gGraphicsCaps = m_SavedCaps;
    }

    // Turns on the OpenGL ES 3 queries: uniform blocks and block members.
    void WithBlocks()
    {
        // The flag and the four entries below belong together: with the flag alone, the ES 3 path
        // would call entries that SetUp never assigned.
        gGraphicsCaps.gles.isES3 = true;
        m_GL.glGetActiveUniformBlockName = &GetActiveUniformBlockName;
        m_GL.glGetActiveUniformBlockiv = &GetActiveUniformBlockiv;
        m_GL.glUniformBlockBinding = &UniformBlockBinding;
        m_GL.glGetActiveUniformsiv = &GetActiveUniformsiv;
    }

    // Searches by interned name and returns null when the parameter is absent, so callers assert
    // on the result before reading it. The pointer leads into the array itself and holds only as
    // long as the array is unchanged.
    static const GpuProgramParameters::ValueParameter* Find(const dynamic_array<GpuProgramParameters::ValueParameter>& all,
                                                            const char* name)
    {
        const int interned = Tintforge::FastPropertyName(name).index;
        for (const GpuProgramParameters::ValueParameter& p : all)
            if (p.name == interned)
                return &p;
        return nullptr;
    }

    gles::GLFunctions m_GL;
    gles::GLFunctions* m_SavedGL = nullptr;
    GraphicsCaps m_SavedCaps;
};

TEST_F(GLESParamsScriptedDriver, UniformsBecomeParametersOfTheirKind)
{
    g_Params.uniforms = {
        {"u_color", GL_FLOAT_VEC4, 1, 3},      {"u_scale", GL_FLOAT, 1, 4},
        {"u_count", GL_INT_VEC3, 1, 5},        {"u_flags", GL_BOOL_VEC2, 1, 6},
        {"u_world", GL_FLOAT_MAT4, 1, 7},      {"u_normal", GL_FLOAT_MAT3, 1, 11},
        {"u_two", GL_FLOAT_MAT2, 1, 14},       {"_velto_FogParams", GL_FLOAT_VEC4, 1, 15},
        {"_velto_FogColor", GL_FLOAT_VEC4, 1, 16}, {"gl_DepthRange.near", GL_FLOAT, 1, 17},
        {"_MainTex", GL_SAMPLER_2D, 1, 20},    {"_Cube", GL_SAMPLER_CUBE, 1, 21},
        {"_Volume", GL_SAMPLER_3D, 1, 22},
    };
    const struct
    {
        const char* name;
        // For a uniform outside a block this is the driver's location. Vectors count as one row
        // with a column per component.
        int index;
        ShaderParamType type;
        int rows, cols;
    } expected[] = {
        {"u_color", 3, kShaderParamFloat, 1, 4}, {"u_scale", 4, kShaderParamFloat, 1, 1},
        {"u_count", 5, kShaderParamInt, 1, 3},   {"u_flags", 6, kShaderParamBool, 1, 2},
        {"u_world", 7, kShaderParamFloat, 4, 4}, {"u_normal", 11, kShaderParamFloat, 3, 3},
    };
    GpuProgramParameters params;
    // The fakes ignore the program name, so the 1 is arbitrary.
    FillParamsBaseGLES(1, params, nullptr, true);
    const auto& values = params.GetValueParamsRaw();
    // Thirteen uniforms are listed: three are samplers and six become values. The size check
    // proves that the other four, the 2 x 2 matrix, the two _velto_ names and the gl_ name, are
    // dropped without leaving a parameter.
    EXPECT_EQ(sizeof(expected) / sizeof(expected[0]), values.size());
    for (const auto& e : expected)
    {
        const GpuProgramParameters::ValueParameter* p = Find(values, e.name);
        ASSERT_NE(nullptr, p) << e.name;
        EXPECT_EQ(e.index, p->index) << e.name;
        EXPECT_EQ(e.type, p->type) << e.name;
        EXPECT_EQ(e.rows, int(p->rows)) << e.name;
        EXPECT_EQ(e.cols, int(p->cols)) << e.name;
    }
    EXPECT_EQ(nullptr, Find(values, "u_two"));
    // Samplers take the texture units in order, each told its unit.
    const auto& textures = params.GetTextureParams();
    // Asserted rather than expected, because the loop below indexes three entries.
    ASSERT_EQ(3u, textures.size());
    const struct
    {
        const char* name;
        TextureDimension dimension;
    } samplers[] = {{"_MainTex", kTexDim2D}, {"_Cube", kTexDimCUBE}, {"_Volume", kTexDim3D}};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(Tintforge::FastPropertyName(samplers[i].name).index, textures[size_t(i)].name);
        EXPECT_EQ(i, textures[size_t(i)].index);
        EXPECT_EQ(samplers[i].dimension, textures[size_t(i)].dimension);
    }
    // The sampler at location 20 gets unit 0, the next ones 1 and 2. The exact list also shows
    // that filling the parameters writes no value uniform.
    EXPECT_EQ((std::vector<std::string>{"glUniform1i 20 0", "glUniform1i 21 1", "glUniform1i 22 2"}), g_Params.calls);

    // Without textures the samplers are left out and their units left alone.
    g_Params.calls.clear();
    GpuProgramParameters noTextures;
    FillParamsBaseGLES(1, noTextures, nullptr, false);
    EXPECT_TRUE(noTextures.GetTextureParams().empty());
    EXPECT_TRUE(g_Params.calls.empty());
    EXPECT_EQ(values.size(), noTextures.GetValueParamsRaw().size());
}

TEST_F(GLESParamsScriptedDriver, ArraysBecomeOneParameterPerElement)
{
    // Arrays are listed both with and without "[0]", and the names come out the same way: the
    // suffix goes and the element number is appended, so "u_arr[0]" yields u_arr0, u_arr1 and
    // u_arr2.
    g_Params.uniforms = {{"u_arr[0]", GL_FLOAT_VEC4, 3, 10}, {"u_bones", GL_FLOAT_MAT4, 2, 20}, {"u_one[0]", GL_FLOAT, 1, 30}};
    GpuProgramParameters params;
    FillParamsBaseGLES(1, params, nullptr, true);
    const auto& values = params.GetValueParamsRaw();
    const struct
    {
        const char* name;
        int index, rows;
    } expected[] = {{"u_arr0", 10, 1}, {"u_arr1", 11, 1}, {"u_arr2", 12, 1}, {"u_bones0", 20, 4}, {"u_bones1", 21, 4}};
    for (const auto& e : expected)
    {
        const GpuProgramParameters::ValueParameter* p = Find(values, e.name);
        ASSERT_NE(nullptr, p) << e.name;
        EXPECT_EQ(e.index, p->index) << e.name;
        EXPECT_EQ(e.rows, int(p->rows)) << e.name;
    }
    EXPECT_EQ(nullptr, Find(values, "u_arr3"));
    EXPECT_EQ(nullptr, Find(values, "u_bones2"));
    // An array of one is named as its first element.
    ASSERT_NE(nullptr, Find(values, "u_one0"));
    EXPECT_EQ(30, Find(values, "u_one0")->index);
    // Three, two and one elements make six, so no extra parameter stands for an array as a whole.
    EXPECT_EQ(6u, values.size());

    // Past 99 elements: one error and 99 parameters.
    g_Params.uniforms = {{"u_many[0]", GL_FLOAT_VEC4, 120, 0}};
    GpuProgramParameters many;
    LogCapture log;
    FillParamsBaseGLES(1, many, nullptr, true);
    EXPECT_EQ(1u, log.CountContaining("GLSL: array sizes larger than 99 not supported"));
    // Of the 120 elements, 0 to 98 are kept. The error is counted once above, not once for each
    // element cut.
    EXPECT_EQ(99u, many.GetValueParamsRaw().size());
    EXPECT_NE(nullptr, Find(many.GetValueParamsRaw(), "u_many98"));
    EXPECT_EQ(nullptr, Find(many.GetValueParamsRaw(), "u_many99"));
}

TEST_F(GLESParamsScriptedDriver, BlockMembersSitAtTheirOffsetsInTheirBlock)
{
    WithBlocks();
    g_Params.blocks = {{"UnityPerDraw", 256}, {"Lights", 128}};
    // The last two numbers in a row are the byte offset and the block index; the location is -1
    // because these live in blocks.
    g_Params.uniforms = {
        {"u_tint", GL_FLOAT_VEC4, 1, -1, 16, 1},
        {"u_bones[0]", GL_FLOAT_MAT4, 2, -1, 32, 0},
        {"u_offsets[0]", GL_FLOAT_VEC4, 2, -1, 64, 1},
    };
    GpuProgramParameters params;
    FillParamsBaseGLES(1, params, nullptr, true);
    const auto& blocks = params.GetConstantBuffers();
    ASSERT_EQ(2u, blocks.size());
    EXPECT_EQ(Tintforge::FastPropertyName("Lights").index, blocks[1].name);
    EXPECT_EQ(128, blocks[1].size);
    // The binding point equals the block's index, matching the glUniformBlockBinding calls checked
    // next.
    EXPECT_EQ(1, blocks[1].bindIndex);
    EXPECT_EQ((std::vector<std::string>{"glUniformBlockBinding 0 0", "glUniformBlockBinding 1 1"}), g_Params.calls);
    // Matrices of a block are 16 bytes a row apart; vectors 16 bytes.
    const struct
    {
        const char* name;
        size_t block;
        // For a block member the parameter's index is a byte offset, not a location. The second
        // u_bones matrix sits at 32 + 4 * 16 = 96, the second u_offsets vector at 64 + 16 = 80.
        int offset;
    } expected[] = {{"u_tint", 1, 16}, {"u_bones0", 0, 32}, {"u_bones1", 0, 96}, {"u_offsets0", 1, 64}, {"u_offsets1", 1, 80}};
    for (const auto& e : expected)
    {
        const GpuProgramParameters::ValueParameter* p = Find(blocks[e.block].valueParams, e.name);
        ASSERT_NE(nullptr, p) << e.name;
        EXPECT_EQ(e.offset, p->index) << e.name;
    }
    // Members belong to their block's list alone; none is repeated among the program's loose
    // values.
    EXPECT_TRUE(params.GetValueParamsRaw().empty());
}

TEST_F(GLESParamsScriptedDriver, TheCacheDropsWritesOfTheSameBitsAndSendsWhatItDoesNotCover)
{
    GpuProgramParameters params;
    params.AddVectorParam(2, kShaderParamFloat, 4, "u_cached", -1, nullptr);
    UniformCacheGLES cache;
    cache.Create(params, -1, 5);
    // Locations 0 to 5 are covered, which makes 6 the first one beyond the cache in the calls
    // below.
    EXPECT_EQ(6u, cache.GetCount());
    const float a[4] = {1, 2, 3, 4}, b[4] = {1, 2, 3, 5};
    CachedUniform(cache, kShaderParamFloat, 2, a, 4);
    CachedUniform(cache, kShaderParamFloat, 2, a, 4);
    CachedUniform(cache, kShaderParamFloat, 2, b, 4);
    CachedUniform(cache, kShaderParamFloat, 2, b, 3); // the first three are as cached
    CachedUniform(cache, kShaderParamFloat, 5, a, 1);
    // The values arrive as floats and are converted for an integer uniform, so 1 and 2 go out
    // through glUniform2iv.
    CachedUniform(cache, kShaderParamInt, 4, b, 2);
    CachedUniform(cache, kShaderParamFloat, 6, a, 4); // past the cache: always sent
    CachedUniform(cache, kShaderParamFloat, 6, a, 4);
    // Location -1 and a width of 0 are both ignored without a call.
    CachedUniform(cache, kShaderParamFloat, -1, a, 4);
    CachedUniform(cache, kShaderParamFloat, 3, a, 0);
    // Four values fit a location, so a fifth would spill into the next one. The 99s make such a
    // spill visible: location 4 would then hold 99 instead of 1.
    const float five[8] = {1, 2, 3, 4, 99, 99, 99, 99};
    CachedUniform(cache, kShaderParamFloat, 3, five, 5); // refused whole: nothing cached over location 4
    // Dropped as unchanged, which proves that location 4 still holds the values from its earlier
    // write.
    CachedUniform(cache, kShaderParamInt, 4, b, 2);
    // Six of the twelve writes get through. The repeat at location 6 is among them, since nothing
    // remembers what was sent there.
    EXPECT_EQ((std::vector<std::string>{"glUniform4fv 2 1 2 3 4", "glUniform4fv 2 1 2 3 5", "glUniform1fv 5 1",
                                        "glUniform2iv 4 1 2", "glUniform4fv 6 1 2 3 4", "glUniform4fv 6 1 2 3 4"}),
              g_Params.calls);
    // Each width of each type goes to its own call.
    g_Params.calls.clear();
    // A cache that was never created covers no location, so all eight writes are sent.
    UniformCacheGLES none;
    // The 1.5 shows that integer uniforms truncate: it is logged as 1, where rounding would give
    // 2.
    const float v[4] = {1.5f, 2, 3, 4};
    for (int n = 1; n <= 4; ++n)
    {
        CachedUniform(none, kShaderParamFloat, 0, v, n);
        CachedUniform(none, kShaderParamInt, 0, v, n);
    }
    EXPECT_EQ((std::vector<std::string>{"glUniform1fv 0 1.5", "glUniform1iv 0 1", "glUniform2fv 0 1.5 2", "glUniform2iv 0 1 2",
                                        "glUniform3fv 0 1.5 2 3", "glUniform3iv 0 1 2 3", "glUniform4fv 0 1.5 2 3 4",
                                        "glUniform4iv 0 1 2 3 4"}),
              g_Params.calls);
}

TEST_F(GLESParamsScriptedDriver, PackedValuesGoToTheirUniformsInOrder)
{
    GpuProgramParameters params;
    params.AddVectorParam(1, kShaderParamFloat, 2, "u_vector", -1, nullptr);
    params.AddMatrixParam(2, kShaderParamFloat, "u_matrix", 4, 4, -1, nullptr);
    params.AddMatrixParam(6, kShaderParamFloat, "u_normal", 3, 3, -1, nullptr);
    UniformCacheGLES cache;
    cache.Create(params, -1, -1);
    // A vector is 16 bytes; a matrix its float count, then the floats.
    std::vector<uint8_t> buffer;
    // Appends raw bytes without padding, so the record is 16 + (4 + 64) + (4 + 48) = 136 bytes
    // long.
    auto put = [&](const void* data, size_t size) {
        buffer.insert(buffer.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    };
    // The uniform is two wide, yet the record takes the full 16 bytes. The last two floats are
    // skipped, not sent.
    const float vector[4] = {7, 8, 0, 0};
    put(vector, 16);
    // Each float equals its own position, so a misplaced one is easy to spot in the log.
    float matrix[16];
    for (int i = 0; i < 16; ++i)
        matrix[i] = float(i);
    // A 3 x 3 matrix is packed as 12 floats, not 9: three groups of four, the fourth of each being
    // padding.
    const int32_t sixteen = 16, twelve = 12;
    put(&sixteen, 4);
    put(matrix, 64);
    put(&twelve, 4);
    put(matrix, 48);
    const uint8_t* cursor = buffer.data();
    ApplyValuesBaseGLES(cache, params, nullptr, &cursor);
    // The cursor must end exactly past the record, since whatever is packed next would be read
    // from there.
    EXPECT_EQ(buffer.data() + buffer.size(), cursor);
    ASSERT_EQ(3u, g_Params.calls.size());
    EXPECT_EQ("glUniform2fv 1 7 8", g_Params.calls[0]);
    EXPECT_EQ(Join("glUniformMatrix4fv", 2, matrix, 16), g_Params.calls[1]);
    // The upper 3 x 3 of the packed matrix.
    const float upper[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};
    EXPECT_EQ(Join("glUniformMatrix3fv", 6, upper, 9), g_Params.calls[2]);
}

TEST_F(GLESParamsScriptedDriver, UniformBlocksUploadWhenChangedAndBindWhereAsked)
{
    {
        // The inner scope ends the object's life before the last check, so the deletions made by
        // its destructor can be seen.
        ConstantBuffersGLES buffers;
        buffers.SetCBInfo(7, 8);
        buffers.SetCBInfo(7, 8); // the same block again
        // A block is identified by name and size together, so name 7 with 16 bytes is a second
        // block next to the one with 8.
        buffers.SetCBInfo(7, 16);
        EXPECT_EQ(2u, buffers.GetCount());
        // Returns the block's index and remembers binding point 3 for it. The next call passes -1,
        // which finds the block without binding it, and an unknown name gives -1.
        EXPECT_EQ(1, buffers.FindAndBindCB(7, 3, 16));
        EXPECT_EQ(0, buffers.FindAndBindCB(7, -1, 8));
        EXPECT_EQ(-1, buffers.FindAndBindCB(8, 0, 8));
        g_Params.calls.clear();
        // New blocks upload once; then only a change uploads, and a bound block binds every time.
        buffers.UpdateBuffers();
        EXPECT_EQ((std::vector<std::string>{"glBindBuffer 1", "glBufferData 8 0 0 0 0 0 0 0 0", "glBindBuffer 2",
                                            "glBufferData 16 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0", "glBindBufferBase 3 2"}),
                  g_Params.calls);
        // Blocks start zeroed, so writing zeros changes nothing and leaves the block clean. Bytes
        // 6 and 7 are the last of the 8-byte block, so the write just fits.
        const uint8_t same[2] = {0, 0}, changed[2] = {5, 6};
        buffers.SetCBConstant(0, 6, same, 2);
        EXPECT_FALSE(buffers.IsDirty(0));
        buffers.SetCBConstant(0, 6, changed, 2);
        EXPECT_TRUE(buffers.IsDirty(0));
        // Writes past the block or at negative offsets are dropped.
        buffers.SetCBConstant(1, 15, changed, 2);
        buffers.SetCBConstant(1, -1, changed, 1);
        buffers.SetCBConstant(1, 0, changed, -1);
        EXPECT_FALSE(buffers.IsDirty(1));
        // 14 + 2 reaches exactly the end of the 16 bytes and is accepted, while 15 + 2 above ran
        // one byte over.
        buffers.SetCBConstant(1, 14, changed, 2);
        EXPECT_TRUE(buffers.IsDirty(1));
        g_Params.calls.clear();
        // Forgets the binding points but not the pending changes: both blocks still upload, whole
        // rather than just the changed bytes, and no glBindBufferBase follows.
        buffers.ResetBinds();
        buffers.UpdateBuffers();
        EXPECT_EQ((std::vector<std::string>{"glBindBuffer 1", "glBufferData 8 0 0 0 0 0 0 5 6", "glBindBuffer 2",
                                            "glBufferData 16 0 0 0 0 0 0 0 0 0 0 0 0 0 0 5 6"}),
                  g_Params.calls);
        g_Params.calls.clear();
    }
    // Leaving deletes each buffer.
    EXPECT_EQ((std::vector<std::string>{"glDeleteBuffers 1 1", "glDeleteBuffers 1 2"}), g_Params.calls);
}
TEST_F(GLESParamsScriptedDriver, ValuesAppliedFromTheBuiltInsLeaveOtherParametersZero)
{
    GpuProgramParameters params;
    params.AddVectorParam(1, kShaderParamFloat, 4, "u_custom", -1, nullptr);
    params.AddMatrixParam(2, kShaderParamFloat, "u_customMatrix", 4, 4, -1, nullptr);
    params.AddMatrixParam(6, kShaderParamFloat, "u_customNormal", 3, 3, -1, nullptr);
    ASSERT_EQ(3u, params.GetValueParamsRaw().size());
    UniformCacheGLES cache;
    cache.Create(params, -1, -1);
    BuiltinShaderParamValues builtins;
    for (int slot = 0; slot < 4; ++slot)
    {
        // Slots 0 to 3 get non-zero values, so a custom parameter wrongly read from a built-in
        // slot would log them instead of zeros.
        builtins.SetVectorParam(slot, Vector4f(1, 2, 3, 4));
        builtins.SetMatrixParam(slot, Matrix4x4f::identity);
    }
    // There is no packed buffer this time, so the null cursor must not be read.
    ApplyValuesBaseGLES(cache, params, &builtins, nullptr);
    const float zeros[16] = {};
    // The zeros are really sent: a newly created cache does not assume that a uniform already
    // holds zero.
    EXPECT_EQ((std::vector<std::string>{Join("glUniform4fv", 1, zeros, 4), Join("glUniformMatrix4fv", 2, zeros, 16),
                                        Join("glUniformMatrix3fv", 6, zeros, 9)}),
              g_Params.calls);
}
TEST_F(GLESParamsScriptedDriver, PropertyBlocksOverrideMatchingParametersAndAreEmptied)
{
    GpuProgramParameters params;
    params.AddVectorParam(2, kShaderParamFloat, 4, "u_blockColor", -1, nullptr);
    params.AddVectorParam(3, kShaderParamFloat, 1, "u_blockScale", -1, nullptr);
    params.AddMatrixParam(4, kShaderParamFloat, "u_blockMatrix", 4, 4, -1, nullptr);
    params.AddTextureParam(1, 5, "_BlockTex", kTexDim2D, nullptr);
    params.MakeReady();
    UniformCacheGLES cache;
    cache.Create(params, -1, -1);
    NullGfxDevice device;
    // Values go through the cache to the scripted driver, textures to the null device, so the two
    // are checked in separate logs.
    SetValuesFunctorGLES functor(device, cache);
    using Name = Tintforge::FastPropertyName;
    MaterialPropertyBlock block;
    block.AddPropertyVector(Name("u_blockColor"), Vector4f(1, 2, 3, 4));
    block.AddPropertyFloat(Name("u_blockScale"), 7);
    Matrix4x4f matrix;
    for (int i = 0; i < 16; ++i)
        matrix.GetPtr()[i] = float(i);
    block.AddPropertyMatrix(Name("u_blockMatrix"), matrix);
    block.AddPropertyVector(Name("u_notInTheProgram"), Vector4f(9, 9, 9, 9));
    block.AddPropertyMatrix(Name("u_blockScale"), matrix); // a matrix for a vector: left alone
    block.AddPropertyTexture(Name("_BlockTex"), kTexDim2D, TextureID(77));
    block.AddPropertyTexture(Name("_BlockTex"), kTexDimCUBE, TextureID(78)); // another dimension: no match
    ApplyMaterialPropertyBlockValuesES(functor, &params, block);
    // The three matching values go out in the order they were added. Neither the 9s of the unknown
    // name nor a matrix for u_blockScale appears.
    EXPECT_EQ((std::vector<std::string>{"glUniform4fv 2 1 2 3 4", "glUniform1fv 3 7",
                                        Join("glUniformMatrix4fv", 4, matrix.GetPtr(), 16)}),
              g_Params.calls);
    const std::vector<std::string> textures = device.GetCalls("SetTexture");
    // Exactly one texture is set, so the cube entry with the same name had no effect.
    ASSERT_EQ(1u, textures.size());
    EXPECT_NE(std::string::npos, textures[0].find("77")) << textures[0];
    EXPECT_TRUE(block.GetProperties().empty());
    // A shorter record fills the rest of the uniform with zeros; with no program the block is only emptied.
    g_Params.calls.clear();
    // A single float for a uniform four wide: 5 is sent as 5 0 0 0, leaving nothing of the earlier
    // 2, 3 and 4.
    block.AddPropertyFloat(Name("u_blockColor"), 5);
    ApplyMaterialPropertyBlockValuesES(functor, &params, block);
    EXPECT_EQ(std::vector<std::string>{"glUniform4fv 2 5 0 0 0"}, g_Params.calls);
    block.AddPropertyFloat(Name("u_blockColor"), 6);
    ApplyMaterialPropertyBlockValuesES(functor, nullptr, block);
    EXPECT_TRUE(block.GetProperties().empty());
    // The log was not cleared since the previous apply, so a count of 1 means that the call
    // without a program wrote nothing.
    EXPECT_EQ(1u, g_Params.calls.size());
}
} // namespace paramsdrivertest
