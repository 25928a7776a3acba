// TransformFeedbackSkinningGLES30: palettes, the shader cache, the source records and the skin passes.
#include "Runtime/GfxDevice/opengles30/TransformFeedbackSkinningGLES30.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "Platform/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/MeshSkinning.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles20/VBOGLES20.h"
#include "Runtime/GfxDevice/opengles30/DataBuffersGLES30.h"
#include "Runtime/GfxDevice/opengles30/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/opengles30/VBOGLES30.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/LogAssert.h"

// Skins meshes on the GPU: each info keeps a buffer of vertex records, a palette method, a vertex
// array and a pointer into a shared shader cache. UpdateSourceData fills the records and has to
// come first, since UpdateSourceBones uploads the palette and builds a vertex array on that
// buffer. SkinMesh queues the info in a static map, and Flush draws each queued info as points and
// captures the results into the destination's buffer. Rasterization is off meanwhile, so this
// fragment shader's colour goes nowhere; an OpenGL ES program needs one to link.
const char* const kTransformFeedbackFragmentSource =
    "#version 300 es\n\nprecision lowp float;\nout vec4 outcol;\nvoid main(void) { outcol = vec4(1.0, 1.0, 1.0, 1.0); }\n";

namespace
{
// Needs gles::gGL to be set; the cleanup paths that may run after the device has gone test the
// pointer before they call this.
gles::GLFunctions& SkinGL()
{
    return *gles::gGL;
}

// Entry i names the shader input whose location is kept in TFShader::attributes[i], and the kAttr
// values below index both, so the three change together.
const char* const kAttributeNames[5] = {"in_vertex", "in_normal", "in_tangent", "in_boneIndices", "in_boneWeights"};
enum
{
    kAttrVertex,
    kAttrNormal,
    kAttrTangent,
    kAttrBoneIndices,
    kAttrBoneWeights
};

// Infos keep m_Shader as a plain pointer to an element of this map. That works because std::map
// leaves its elements in place while others are inserted; a container that moves them would break
// those pointers.
std::map<uint64_t, TFShader>& ShaderCache()
{
    static std::map<uint64_t, TFShader> s_Cache;
    return s_Cache;
}
// Attached to each cached program. It is zero before the first build, after a failed compile and
// after the cleanup, and zero makes the next build create it again.
GLuint s_FragmentShader = 0;

// Requests of the frame by (program, transform feedback object), so that one program's passes run together.
std::map<uint64_t, TransformFeedbackSkinningInfo*>& Pending()
{
    static std::map<uint64_t, TransformFeedbackSkinningInfo*> s_Pending;
    return s_Pending;
}
int s_PendingRequests = 0;

// The device's program shadow follows the skinning's program, so the next draw re-selects its own.
void UseProgram(GLuint program)
{
    // Flush walks the passes in program order, so neighbours with the same shader stop here and
    // cost one switch together. Without a device state there is nothing to compare, and the
    // program is selected each time.
    if (g_DeviceStateGLES != nullptr && g_DeviceStateGLES->activeProgram == program)
        return;
    SkinGL().glUseProgram(program);
    if (g_DeviceStateGLES != nullptr)
        g_DeviceStateGLES->activeProgram = program;
}

GfxDeviceGLES30* DeviceGLES30()
{
    // The renderer is compared before the cast because static_cast checks nothing itself. No
    // device, or another renderer, gives null, and the caller then falls back to a plain GL call.
    GfxDevice* device = GetUncheckedRealGfxDevice();
    return device != nullptr && device->GetRenderer() == kGfxRendererOpenGLES30 ? static_cast<GfxDeviceGLES30*>(device)
                                                                                 : nullptr;
}

int UniformArrayBoneLimit()
{
    // Components divided by four are vec4 slots; ten are held back and a bone takes three. With
    // 1024 components this gives (256 - 10) / 3 = 82. Callers compare with less-than and pass
    // multiples of eight, so 80 is then the largest palette.
    return (gGraphicsCaps.gles.maxVertexUniformComponents / 4 - 10) / 3;
}

bool UniformBufferHolds(int boneCount)
{
    // A bone is three vec4 rows of 16 bytes, 48 in all. A block limit of 16384 bytes holds 341
    // bones, which admits rounded counts up to 336.
    return gGraphicsCaps.gles.useUniformBufferBones && gGraphicsCaps.gles.maxUniformBlockSize / 48 >= boneCount;
}

std::string ShaderLog(GLuint object, bool program)
{
    char log[512] = {};
    GLsizei length = 0;
    if (program)
        SkinGL().glGetProgramInfoLog(object, sizeof(log), &length, log);
    else
        SkinGL().glGetShaderInfoLog(object, sizeof(log), &length, log);
    // The reported length is clamped to the array before it becomes a string size, so neither a
    // negative nor an oversized value reads outside log. Longer logs arrive cut off.
    return std::string(log, size_t(std::clamp<GLsizei>(length, 0, sizeof(log))));
}

// Reports the status and nothing else: on failure the caller still owns the shader, reads its log
// and deletes it.
bool Compile(GLuint shader, const std::string& source)
{
    const char* text = source.c_str();
    SkinGL().glShaderSource(shader, 1, &text, nullptr);
    SkinGL().glCompileShader(shader);
    GLint ok = 0;
    SkinGL().glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    return ok != 0;
}

// ---- Palettes ------------------------------------------------------------------------------------------------

class UniformTFMethod : public TFMethod
{
public:
    UniformTFMethod() : TFMethod(kUniformArray) {}
    float* MapBoneBuffer(int floatCount) override
    {
        // BindForRendering derives the vector count from m_Values.size(), so the size has to match
        // the current palette exactly; a larger leftover would upload more vectors than the
        // shader's array has.
        if (m_Values.size() != size_t(floatCount))
            m_Values.resize(size_t(floatCount));
        return m_Values.data();
    }
    // Uniform values belong to a program, so they wait on the CPU until DoTFSkinning has made the
    // program current and calls BindForRendering.
    void UnmapBoneBuffer() override {}
    void BindForRendering(GLint location) override
    {
        SkinGL().glUniform4fv(location, GLsizei(m_Values.size() / 4), m_Values.data());
    }
    void DoneRendering() override {}
    bool IsBoneCountSupported(int boneCount) const override { return boneCount < UniformArrayBoneLimit(); }

private:
    std::vector<float> m_Values;
};

// One scratch array shared by the buffer and texture methods of all infos. Its contents count only
// between a MapBoneBuffer and the matching UnmapBoneBuffer, so two palettes must not be filled at
// the same time. It grows and never shrinks.
std::vector<float>& CachedPose()
{
    static std::vector<float> s_CachedPose;
    return s_CachedPose;
}

class UniformBufferTFMethod : public TFMethod
{
public:
    UniformBufferTFMethod() : TFMethod(kUniformBuffer) {}
    ~UniformBufferTFMethod() override
    {
        if (m_Buffer != nullptr)
            m_Buffer->Release();
    }
    float* MapBoneBuffer(int floatCount) override
    {
        // A buffer is still held here if the last palette was uploaded but not drawn, since
        // DoneRendering clears the pointer. It is returned first so that it does not leak.
        if (m_Buffer != nullptr)
            m_Buffer->Release();
        m_Bytes = floatCount * 4;
        m_Buffer = GetBufferManagerGLES30().AcquireBuffer(m_Bytes, DataBufferGLES30::kBufferUsageDynamicUniform);
        m_Mapped = nullptr;
        // The invalidate flag drops the buffer's old contents, so any row the caller leaves
        // unwritten has an undefined value.
        if (gGraphicsCaps.gles.hasMapBufferRange)
            m_Mapped = static_cast<float*>(m_Buffer->Map(0, m_Bytes, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT));
        if (m_Mapped != nullptr)
            return m_Mapped;
        // A refused mapping goes through the shared array and an upload.
        if (CachedPose().size() < size_t(floatCount))
            CachedPose().resize(size_t(floatCount));
        return CachedPose().data();
    }
    void UnmapBoneBuffer() override
    {
        if (m_Buffer == nullptr)
            return;
        // m_Mapped tells which memory MapBoneBuffer lent. A mapping only has to end, while the
        // shared array still has to be copied into the buffer before another palette overwrites
        // it.
        if (m_Mapped != nullptr)
            m_Buffer->Unmap();
        else
            m_Buffer->Upload(0, m_Bytes, CachedPose().data());
        m_Mapped = nullptr;
        m_Buffer->RecordUpdate();
    }
    void BindForRendering(GLint) override
    {
        // The location is ignored: PrepareVAOAndShader ties MtxBlock to binding point 0, and the
        // buffer goes on that same point.
        SkinGL().glBindBufferBase(GL_UNIFORM_BUFFER, 0, m_Buffer != nullptr ? m_Buffer->GetName() : 0);
    }
    void DoneRendering() override
    {
        if (m_Buffer == nullptr)
            return;
        // A palette buffer serves one pass. Its use is recorded while it is still held, then it
        // returns to the pool, and the null pointer makes the next MapBoneBuffer a fresh start.
        m_Buffer->RecordRender();
        m_Buffer->Release();
        m_Buffer = nullptr;
    }
    bool IsBoneCountSupported(int boneCount) const override { return UniformBufferHolds(boneCount); }

private:
    DataBufferGLES30* m_Buffer = nullptr;
    float* m_Mapped = nullptr;
    int m_Bytes = 0;
};

class TextureTFMethod : public TFMethod
{
public:
    TextureTFMethod() : TFMethod(kTexture) { SkinGL().glGenTextures(3, m_Textures); }
    ~TextureTFMethod() override
    {
        // Runs from the info's destructor, which may come after the GL functions are gone; the
        // names are then simply dropped.
        if (gles::gGL != nullptr)
            SkinGL().glDeleteTextures(3, m_Textures);
    }
    float* MapBoneBuffer(int floatCount) override
    {
        // Twelve floats are one bone and one texture row of three RGBA texels, so 288 floats give
        // 24 rows.
        m_Rows = floatCount / 12;
        if (CachedPose().size() < size_t(floatCount))
            CachedPose().resize(size_t(floatCount));
        return CachedPose().data();
    }
    void UnmapBoneBuffer() override
    {
        BindOnUnitZero();
        gles::GLFunctions& gl = SkinGL();
        if (m_Heights[m_Current] < m_Rows)
        {
            // OpenGL ES 3.0 does not filter 32-bit float textures: with linear filtering the
            // texture would be incomplete and the shader would not get the bone rows.
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
            gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 3, m_Rows, 0, GL_RGBA, GL_FLOAT, CachedPose().data());
        }
        else
            gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 3, m_Rows, GL_RGBA, GL_FLOAT, CachedPose().data());
        m_Heights[m_Current] = m_Rows;
    }
    void BindForRendering(GLint) override { BindOnUnitZero(); }
    void DoneRendering() override
    {
        SkinGL().glBindTexture(GL_TEXTURE_2D, 0);
        // The next palette goes to another of the three textures, so its upload does not touch the
        // one this pass reads.
        m_Current = (m_Current + 1) % 3;
    }
    bool IsBoneCountSupported(int boneCount) const override { return boneCount <= gGraphicsCaps.maxTextureSize; }

private:
    // Unit 0 changes behind the device's texture record: it is told, so its next bind is not skipped.
    void BindOnUnitZero()
    {
        if (GfxDeviceGLES30* device = DeviceGLES30())
        {
            // The unit has to be active before the bind below, as glBindTexture acts on whichever
            // unit is current.
            device->ActivateTextureUnitGLES3(0);
            device->ForgetTextureUnit(0);
        }
        else
            SkinGL().glActiveTexture(GL_TEXTURE0);
        SkinGL().glBindTexture(GL_TEXTURE_2D, m_Textures[m_Current]);
    }

    GLuint m_Textures[3] = {0, 0, 0};
    int m_Heights[3] = {0, 0, 0};
    int m_Current = 0;
    int m_Rows = 0;
};

// Turns a column-major matrix into its first three rows, the layout the shader expects. The
// translation in m[12], m[13] and m[14] lands in out[3], out[7] and out[11]. The fourth row is not
// stored; the shader adds it as the constant (0, 0, 0, 1).
void WriteBoneRows(const Matrix4x4f& pose, float* out)
{
    const float* m = pose.GetPtr();
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            out[row * 4 + column] = m[column * 4 + row];
}
} // namespace

// ---- Keys and sources --------------------------------------------------------------------------------------

uint64_t TransformFeedbackShaderKey(uint32_t channelMap, uint32_t bonesPerVertex, int methodKind, uint32_t boneCount)
{
    // Each value has its own bit range: channels in bits 0 to 15, bones per vertex in 16 to 18,
    // the method from 19 and the bone count from 25. Channel map 7, 4 bones per vertex, method 2
    // and 24 bones give 7 + 262144 + 1048576 + 805306368 = 806617095. A channel map of 65536 or
    // more would spill into the next range.
    return uint64_t(channelMap) + (uint64_t(bonesPerVertex) << 16) + (uint64_t(uint32_t(methodKind)) << 19) +
           (uint64_t(boneCount) << 25);
}

// Assembles the shader text from the same four values that form the cache key. Anything new that
// changes this text has to enter the key as well, or two layouts would share one program.
std::string BuildTransformFeedbackVertexSource(uint32_t channelMap, uint32_t bonesPerVertex, int methodKind,
                                               uint32_t boneCount)
{
    const bool normal = (channelMap & GPUSkinningInfo::kChannelNormal) != 0;
    const bool tangent = (channelMap & GPUSkinningInfo::kChannelTangent) != 0;
    std::string s = "#version 300 es\n\nconst int max_bone_count = ";
    s += std::to_string(boneCount);
    s += ";\nconst highp float max_bone_count_inv = 1.0 / float(max_bone_count); \n"
         "const highp float half_texel = 0.5 * max_bone_count_inv; \nin vec3 in_vertex;\n";
    if (normal)
        s += "in vec3 in_normal;\n";
    if (tangent)
        s += "in vec4 in_tangent;\n";
    // The indices are integer inputs, which is why the vertex array feeds them through
    // glVertexAttribIPointer. With one bone there is no weight input at all.
    if (bonesPerVertex == 2)
        s += "in ivec2 in_boneIndices;\nin vec2  in_boneWeights;\n";
    else if (bonesPerVertex == 4)
        s += "in ivec4 in_boneIndices;\nin vec4  in_boneWeights;\n";
    else
        s += "in int in_boneIndices;\n";
    s += "out vec3 out_pos;\n";
    if (normal)
        s += "out vec3 out_normal;\n";
    if (tangent)
        s += "out vec4 out_tangent;\n";
    s += "\n";
    switch (methodKind)
    {
    case TFMethod::kUniformBuffer: s += "uniform MtxBlock { vec4 bones[max_bone_count*3]; } Matrices;\n"; break;
    // Samplers default to lowp in vertex shaders too: a driver that honours it would round the bone rows.
    case TFMethod::kTexture: s += "uniform highp sampler2D bones;\n"; break;
    default: s += "uniform vec4 bones[max_bone_count*3];\n"; break;
    }
    // The macro hides where the palette lives from the code below it. The three stored rows become
    // the columns of a mat4, so the shader has to multiply with the vector on the left.
    s += "#define GET_MATRIX(idx) ";
    switch (methodKind)
    {
    case TFMethod::kUniformBuffer:
        s += "mat4( Matrices.bones[int(idx)*3 + 0], Matrices.bones[int(idx)*3 + 1], Matrices.bones[int(idx)*3 + 2]";
        break;
    case TFMethod::kTexture:
        // The coordinates hit texel centres: about 1/6, 1/2 and 5/6 across for the three rows of a
        // bone, and (idx + 0.5) / max_bone_count down. Bone 5 of 24 is read at 5.5 / 24, about
        // 0.229.
        s += "mat4(";
        s += "textureLod(bones, vec2(0.166, (float(idx) * max_bone_count_inv) + half_texel), 0.0), ";
        s += "textureLod(bones, vec2(0.5, (float(idx) * max_bone_count_inv) + half_texel), 0.0), ";
        s += "textureLod(bones, vec2(0.833, (float(idx) * max_bone_count_inv) + half_texel), 0.0) ";
        break;
    default: s += "mat4( bones[int(idx)*3 + 0], bones[int(idx)*3 + 1], bones[int(idx)*3 + 2]"; break;
    }
    s += ", vec4(0.0, 0.0, 0.0, 1.0))\n\nvoid main(void)\n{\n\tvec4 inpos = vec4(in_vertex.xyz, 1.0);\n";
    if (bonesPerVertex == 2 || bonesPerVertex == 4)
    {
        // The weighted matrices are summed first and the vertex is transformed once. The first
        // influence is applied without a test, while later ones with zero weight skip their
        // palette reads.
        s += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices.x) * in_boneWeights[0];\n";
        s += "\tif(in_boneWeights[1] > 0.0)\n";
        s += "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.y) * in_boneWeights[1] ;\n ";
        if (bonesPerVertex == 4)
        {
            s += "\tif(in_boneWeights[2] > 0.0)\n";
            s += "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.z) * in_boneWeights[2] ;\n ";
            s += "\tif(in_boneWeights[3] > 0.0)\n";
            s += "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.w) * in_boneWeights[3] ;\n ";
        }
    }
    else
        s += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices);\n";
    // Vector times matrix takes the dot product with each column, here a stored row, which equals
    // the usual matrix times column vector. Swapping the operands would use the transpose.
    s += "\tout_pos = (inpos * localToWorldMatrix).xyz;\n\tgl_Position = vec4(out_pos.xyz, 1.0);\n";
    // A w of 0 keeps the bone's translation out of directions. The result is normalized because
    // blended matrices need not preserve length.
    if (normal)
        s += "\tout_normal = normalize( ( vec4(in_normal.xyz, 0.0) * localToWorldMatrix)).xyz;\n";
    // Only xyz is transformed; the tangent's w is passed through from the source vertex.
    if (tangent)
        s += "\tout_tangent = vec4( normalize( ( vec4(in_tangent.xyz, 0.0) * localToWorldMatrix)).xyz, in_tangent.w);\n";
    s += "}\n";
    return s;
}

void TFShader::Release()
{
    if (gles::gGL == nullptr)
        return;
    if (program != 0)
        SkinGL().glDeleteProgram(program);
    if (vertexShader != 0)
        SkinGL().glDeleteShader(vertexShader);
    program = vertexShader = 0;
}

// ---- The info --------------------------------------------------------------------------------------------------

TransformFeedbackSkinningInfo::~TransformFeedbackSkinningInfo()
{
    // A request still pending for this info is dropped with it.
    for (auto it = Pending().begin(); it != Pending().end();)
        it = it->second == this ? Pending().erase(it) : std::next(it);
    if (gles::gGL != nullptr)
    {
        // GL may hand out a deleted name again, so the binding record is cleared; otherwise a new
        // buffer with the old name could look as if it were already bound.
        if (m_SourceBuffer != 0)
        {
            SkinGL().glDeleteBuffers(1, &m_SourceBuffer);
            ForgetVertexInputBindingsGLES20();
        }
        if (m_VertexArray != 0)
            SkinGL().glDeleteVertexArrays(1, &m_VertexArray);
        if (m_TransformFeedback != 0)
            SkinGL().glDeleteTransformFeedbacks(1, &m_TransformFeedback);
    }
    delete m_Method;
}

int TransformFeedbackSkinningInfo::GetVertexSize() const
{
    // One bone stores just its index, two store two weights and two indices, and otherwise there
    // are four of each. A 40-byte stride with four bones makes 10 + 8 = 18 words, or 72 bytes per
    // record.
    const int influences = m_BonesPerVertex == 1 ? 1 : m_BonesPerVertex == 2 ? 4 : 8;
    return m_Stride / 4 + influences;
}

// Returns true when the storage is new and therefore empty, which makes UpdateSourceData upload
// even if the caller did not mark the data dirty.
bool TransformFeedbackSkinningInfo::EnsureBuffer()
{
    bool created = false;
    if (m_SourceBuffer == 0)
    {
        SkinGL().glGenBuffers(1, &m_SourceBuffer);
        created = true;
    }
    const int size = int(m_VertexCount) * GetVertexSize() * 4;
    // The storage only grows, and it grows under the same buffer name, so a vertex array already
    // built on this buffer stays usable.
    if (m_SourceBufferSize < size)
    {
        // Going through the uniform buffer target leaves GL_ARRAY_BUFFER, and with it the draw
        // path's record of that binding, untouched.
        SkinGL().glBindBuffer(GL_UNIFORM_BUFFER, m_SourceBuffer);
        SkinGL().glBufferData(GL_UNIFORM_BUFFER, size, nullptr, GL_STATIC_DRAW);
        SkinGL().glBindBuffer(GL_UNIFORM_BUFFER, 0);
        m_SourceBufferSize = size;
        created = true;
    }
    return created;
}

void TransformFeedbackSkinningInfo::UpdateSourceData(const void* vertices, const BoneInfluence* influences, bool dirty)
{
    const bool created = EnsureBuffer();
    if ((!created && !dirty) || vertices == nullptr || influences == nullptr || m_VertexCount == 0)
        return;
    const int words = GetVertexSize();
    // Rounded down to whole words, as in GetVertexSize, so the influences start on a word
    // boundary. The source is still stepped by the full stride.
    const size_t vertexBytes = size_t(m_Stride / 4) * 4;
    std::vector<uint32_t> records(size_t(m_VertexCount) * size_t(words));
    const uint8_t* source = static_cast<const uint8_t*>(vertices);
    // These sizes must equal the influence words of GetVertexSize: 4, 16 and 32 bytes. Otherwise
    // the copies below would leave gaps or run into the next record.
    const size_t influenceBytes = m_BonesPerVertex == 1 ? 4 : m_BonesPerVertex == 2 ? sizeof(BoneInfluence2)
                                                                                     : sizeof(BoneInfluence);
    const uint8_t* skin = reinterpret_cast<const uint8_t*>(influences);
    for (uint32_t v = 0; v < m_VertexCount; ++v)
    {
        uint8_t* out = reinterpret_cast<uint8_t*>(records.data() + size_t(v) * size_t(words));
        std::memcpy(out, source + size_t(v) * size_t(m_Stride), vertexBytes);
        std::memcpy(out + vertexBytes, skin + size_t(v) * influenceBytes, influenceBytes);
    }
    SkinGL().glBindBuffer(GL_UNIFORM_BUFFER, m_SourceBuffer);
    SkinGL().glBufferSubData(GL_UNIFORM_BUFFER, 0, GLsizeiptr(records.size() * 4), records.data());
    SkinGL().glBindBuffer(GL_UNIFORM_BUFFER, 0);
}

void TransformFeedbackSkinningInfo::UpdateSourceBones(int boneCount, const Matrix4x4f* poses)
{
    const int requested = std::max(boneCount, 0);
    // Rounding up to a multiple of eight lets meshes with similar bone counts share a shader: 17
    // to 24 bones all become 24. A negative count is treated as zero.
    const uint32_t rounded = uint32_t((requested + 7) / 8 * 8);
    if (rounded != m_BoneCount && m_Method != nullptr)
    {
        // A method that can hold the new count is kept even if a simpler one would now do, so a
        // texture palette stays a texture when the count shrinks.
        if (!m_Method->IsBoneCountSupported(int(rounded)))
        {
            delete m_Method;
            m_Method = nullptr;
        }
        // The bone count is part of the shader key, and the vertex array was built from the old
        // shader's attribute locations. Both are dropped, and PrepareVAOAndShader builds them
        // again.
        if (m_VertexArray != 0)
            SkinGL().glDeleteVertexArrays(1, &m_VertexArray);
        m_VertexArray = 0;
        m_Shader = nullptr;
    }
    m_BoneCount = rounded;
    if (m_Method == nullptr)
    {
        // Tried in the order plain uniforms, uniform buffer, texture. The texture is the fallback
        // and is taken without asking IsBoneCountSupported.
        if (int(rounded) < UniformArrayBoneLimit())
            m_Method = new UniformTFMethod();
        else if (UniformBufferHolds(int(rounded)))
            m_Method = new UniformBufferTFMethod();
        else
            m_Method = new TextureTFMethod();
    }
    DoBoneMatrixUpload(requested, poses);
    PrepareVAOAndShader();
}

void TransformFeedbackSkinningInfo::DoBoneMatrixUpload(int boneCount, const Matrix4x4f* poses)
{
    float* rows = m_Method->MapBoneBuffer(int(m_BoneCount) * 12);
    // The palette has room for the rounded count, but only the poses passed in are read: for 20
    // bones rounded to 24, rows of bones 20 to 23 are not written.
    if (rows != nullptr && poses != nullptr)
        for (int i = 0; i < std::min(int(m_BoneCount), boneCount); ++i)
            WriteBoneRows(poses[i], rows + 12 * i);
    m_Method->UnmapBoneBuffer();
}

// Does nothing while a vertex array exists, so most calls end at once. A failed build is not
// cached and leaves m_VertexArray at zero: SkinMesh then skips this info, and the next
// UpdateSourceBones tries again.
void TransformFeedbackSkinningInfo::PrepareVAOAndShader()
{
    if (m_VertexArray != 0 || m_Method == nullptr)
        return;
    // The shader reads position, normal and tangent from each source vertex: a shorter stride would
    // read the influences as vertex data and past the last record.
    const int needed = 12 + ((m_ChannelMap & kChannelNormal) ? 12 : 0) + ((m_ChannelMap & kChannelTangent) ? 16 : 0);
    if (m_Stride < needed)
    {
        ErrorString(Format("GPU skinning: a stride of %d bytes cannot hold the skinned channels (%d bytes)", m_Stride,
                           needed));
        return;
    }
    gles::GLFunctions& gl = SkinGL();
    const int kind = m_Method->GetKind();
    const uint64_t key = TransformFeedbackShaderKey(m_ChannelMap, m_BonesPerVertex, kind, m_BoneCount);
    auto cached = ShaderCache().find(key);
    if (cached == ShaderCache().end())
    {
        if (s_FragmentShader == 0)
        {
            s_FragmentShader = gl.glCreateShader(GL_FRAGMENT_SHADER);
            if (!Compile(s_FragmentShader, kTransformFeedbackFragmentSource))
            {
                printf_console("ERROR: Unable to compile Transform Feedback fragment shader!\n Error log:\n%s",
                               ShaderLog(s_FragmentShader, false).c_str());
                gl.glDeleteShader(s_FragmentShader);
                s_FragmentShader = 0;
                return;
            }
        }
        TFShader shader;
        shader.program = gl.glCreateProgram();
        shader.vertexShader = gl.glCreateShader(GL_VERTEX_SHADER);
        if (!Compile(shader.vertexShader,
                     BuildTransformFeedbackVertexSource(m_ChannelMap, m_BonesPerVertex, kind, m_BoneCount)))
        {
            printf_console("ERROR: Unable to compile Transform Feedback vertex shader!\n Error log:\n%s",
                           ShaderLog(shader.vertexShader, false).c_str());
            shader.Release();
            return;
        }
        gl.glAttachShader(shader.program, shader.vertexShader);
        gl.glAttachShader(shader.program, s_FragmentShader);
        std::vector<const char*> varyings;
        if (m_ChannelMap & kChannelPosition)
            varyings.push_back("out_pos");
        if (m_ChannelMap & kChannelNormal)
            varyings.push_back("out_normal");
        if (m_ChannelMap & kChannelTangent)
            varyings.push_back("out_tangent");
        // The varyings take effect at link time, so they are set before glLinkProgram. Interleaved
        // capture packs them in this order without gaps: position, normal and tangent make 12 + 12
        // + 16 = 40 bytes per vertex.
        gl.glTransformFeedbackVaryings(shader.program, GLsizei(varyings.size()), varyings.data(),
                                       GL_INTERLEAVED_ATTRIBS);
        gl.glLinkProgram(shader.program);
        GLint linked = 0;
        gl.glGetProgramiv(shader.program, GL_LINK_STATUS, &linked);
        if (!linked)
        {
            printf_console("ERROR: Unable to link Transform Feedback shader! Error: \n%s",
                           ShaderLog(shader.program, true).c_str());
            shader.Release();
            return;
        }
        if (kind == TFMethod::kUniformBuffer)
        {
            shader.bonesLocation = GLint(gl.glGetUniformBlockIndex(shader.program, "MtxBlock"));
            gl.glUniformBlockBinding(shader.program, GLuint(shader.bonesLocation), 0);
        }
        else
        {
            shader.bonesLocation = gl.glGetUniformLocation(shader.program, "bones");
            if (kind == TFMethod::kTexture)
            {
                // glUniform1i writes to the current program, so this one has to be selected first.
                // The sampler stays on unit 0, where the texture method binds its palette.
                UseProgram(shader.program);
                gl.glUniform1i(shader.bonesLocation, 0);
            }
        }
        // An input the layout does not have, such as the weights with one bone, gets location -1,
        // and the two helpers below skip it.
        for (int i = 0; i < 5; ++i)
            shader.attributes[i] = gl.glGetAttribLocation(shader.program, kAttributeNames[i]);
        gl.glGetError();
        cached = ShaderCache().emplace(key, shader).first;
    }
    m_Shader = &cached->second;

    gl.glGenVertexArrays(1, &m_VertexArray);
    gl.glBindVertexArray(m_VertexArray);
    // Each attribute pointer records the buffer bound at that moment, so the source buffer must
    // exist and be bound before any pointer is set.
    gl.glBindBuffer(GL_ARRAY_BUFFER, m_SourceBuffer);
    const GLsizei stride = GLsizei(GetVertexSize() * 4);
    auto floats = [&](int attribute, int count, size_t offset) {
        const GLint location = m_Shader->attributes[attribute];
        if (location < 0)
            return;
        gl.glEnableVertexAttribArray(GLuint(location));
        gl.glVertexAttribPointer(GLuint(location), count, GL_FLOAT, GL_FALSE, stride,
                                 reinterpret_cast<const void*>(offset));
    };
    auto ints = [&](int attribute, int count, size_t offset) {
        const GLint location = m_Shader->attributes[attribute];
        if (location < 0)
            return;
        gl.glEnableVertexAttribArray(GLuint(location));
        gl.glVertexAttribIPointer(GLuint(location), count, GL_INT, stride, reinterpret_cast<const void*>(offset));
    };
    floats(kAttrVertex, 3, 0);
    size_t offset = 12;
    if (m_ChannelMap & kChannelNormal)
    {
        floats(kAttrNormal, 3, offset);
        offset += 12;
    }
    if (m_ChannelMap & kChannelTangent)
    {
        floats(kAttrTangent, 4, offset);
        offset += 16;
    }
    // The influences follow the source vertex's bytes.
    offset = size_t(m_Stride / 4) * 4;
    if (m_BonesPerVertex == 2)
    {
        // Weights come first in a record, then indices: two float weights take 8 bytes, and four
        // take 16 in the branch below.
        floats(kAttrBoneWeights, 2, offset);
        ints(kAttrBoneIndices, 2, offset + 8);
    }
    else if (m_BonesPerVertex == 4)
    {
        floats(kAttrBoneWeights, 4, offset);
        ints(kAttrBoneIndices, 4, offset + 16);
    }
    else
        ints(kAttrBoneIndices, 1, offset);
    gl.glBindVertexArray(0);
    ForgetVertexInputBindingsGLES20(); // buffers bound behind the record
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void TransformFeedbackSkinningInfo::SkinMesh(bool lastThisFrame)
{
    // Without a shader and vertex array (a failed build, no bones yet) or a target there is nothing to run.
    if (m_Shader != nullptr && m_VertexArray != 0 && m_DestVBO != nullptr && m_VertexCount > 0)
    {
        if (m_TransformFeedback == 0)
            SkinGL().glGenTransformFeedbacks(1, &m_TransformFeedback);
        // The program sits in the high half, so sorting by key groups the passes by shader.
        // Program 5 with object 2 gives 5 * 2^32 + 2. Queuing the same info twice leaves one
        // entry.
        const uint64_t key = (uint64_t(m_Shader->program) << 32) + m_TransformFeedback;
        Pending().emplace(key, this);
        ++s_PendingRequests;
    }
    // Tested outside the block above: the last mesh of the frame has to start the queue even when
    // it had nothing to queue itself.
    if (lastThisFrame)
        Flush();
}

void TransformFeedbackSkinningInfo::Flush()
{
    if (Pending().empty())
    {
        s_PendingRequests = 0;
        return;
    }
    gles::GLFunctions& gl = SkinGL();
    // The passes exist for their captured output only; without the discard each vertex would also
    // be rasterized as a point into the current framebuffer.
    gl.glEnable(GL_RASTERIZER_DISCARD);
    for (auto& entry : Pending())
        entry.second->DoTFSkinning();
    Pending().clear();
    s_PendingRequests = 0;
    gl.glDisable(GL_RASTERIZER_DISCARD);
    gl.glBindBufferBase(GL_UNIFORM_BUFFER, 0, 0);
    gl.glBindVertexArray(0);
    ForgetVertexInputBindingsGLES20(); // buffers bound behind the record
    gl.glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
    gl.glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, 0);
}

void TransformFeedbackSkinningInfo::DoTFSkinning()
{
    gles::GLFunctions& gl = SkinGL();
    if (gGraphicsCaps.gles.isMaliEmulator)
        gl.glFlush();
    // The destination must be a GLES3VBO, as the cast is unchecked. This call may move the mesh to
    // another buffer of its ring, and later draws read from that one. Zero means its first stream
    // is empty.
    const GLuint target = static_cast<GLES3VBO*>(m_DestVBO)->GetSkinningTargetVBO();
    if (target == 0)
        return;
    gl.glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, m_TransformFeedback);
    gl.glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, target);
    UseProgram(m_Shader->program);
    m_Method->BindForRendering(m_Shader->bonesLocation);
    gl.glBindVertexArray(m_VertexArray);
    // Points give one captured vertex per source vertex in the same order, so the mesh's index
    // buffer fits the result unchanged.
    gl.glBeginTransformFeedback(GL_POINTS);
    gl.glDrawArrays(GL_POINTS, 0, GLsizei(m_VertexCount));
    gl.glEndTransformFeedback();
    gl.glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, 0);
    m_Method->DoneRendering();
    // Takes the target off the capture binding, since the mesh's draw reads the same buffer as
    // vertex input.
    gl.glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
}

void TransformFeedbackSkinningInfo::CleanupTransformFeedbackShaders()
{
    // Releases the GL objects first, then drops the entries. The m_Shader pointers of infos lead
    // into this map, so they are no longer valid after the clear.
    for (auto& entry : ShaderCache())
        entry.second.Release();
    ShaderCache().clear();
    if (s_FragmentShader != 0 && gles::gGL != nullptr)
        SkinGL().glDeleteShader(s_FragmentShader);
    s_FragmentShader = 0;
}

size_t TransformFeedbackSkinningInfo::GetCachedShaderCount()
{
    return ShaderCache().size();
}
