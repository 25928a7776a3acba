// Transform-feedback skinning on OpenGL ES 3.0: the skinned vertices equal the CPU skinner's for each
// bone palette and influence count, palettes follow the bone count and the limits, rounded counts keep
// or rebuild the shader, a shader that cannot be built skins nothing, and every generated shader is
// valid GLSL to glslangValidator.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Platform/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/MeshSkinning.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles30/DataBuffersGLES30.h"
#include "Runtime/GfxDevice/opengles30/TransformFeedbackSkinningGLES30.h"
#include "Runtime/GfxDevice/opengles30/VBOGLES30.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Tests/Runtime/GfxDevice/opengles30/GLES30TestFixture.h"
#include "Tests/Support/GlslangValidator.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Runs the same vertices, influences and poses through the GPU skinner and the CPU skinner and
// compares the floats they write. MakeMesh builds the data and a destination buffer of the same
// layout, MakeInfo sets up a skinning record for it, the pose update settles palette and shader,
// and a flushed request fills the buffer that ReadStream reads and SkinOnCPU is held against.
// Tests steer the palette through the limits in gGraphicsCaps, and count GL calls in m_Decorator's
// log, cleared just before the step they measure. The last test checks the generated shader
// sources without a device.
const uint32_t kPos = GPUSkinningInfo::kChannelPosition;
const uint32_t kNormal = GPUSkinningInfo::kChannelNormal;
const uint32_t kTangent = GPUSkinningInfo::kChannelTangent;

// A small deterministic sequence in [-1, 1].
float Wave(int i)
{
    return std::sin(float(i) * 1.37f + 0.4f);
}

// Rotation about z by an angle of the bone, a little scale and a translation.
Matrix4x4f BonePose(int bone)
{
    // The matrix is column-major: elements 0, 1, 4 and 5 hold the rotation and 12 to 14 the
    // translation.
    Matrix4x4f m;
    float* e = m.GetPtr();
    std::memset(e, 0, sizeof(float) * 16);
    // The scale runs from 1.00 to 1.04 and repeats every five bones: bone 7 turns by 1.4 radians
    // and scales by 1.02. It is the same on all axes, so it changes the length of a normal but not
    // its direction.
    const float a = 0.2f * float(bone), s = 1.0f + 0.01f * float(bone % 5);
    e[0] = std::cos(a) * s;
    e[1] = std::sin(a) * s;
    e[4] = -std::sin(a) * s;
    e[5] = std::cos(a) * s;
    e[10] = s;
    e[12] = 0.1f * Wave(bone);
    e[13] = 0.1f * Wave(bone + 7);
    e[14] = 0.05f * Wave(bone + 3);
    e[15] = 1.0f;
    return m;
}

// Works in place on the first three floats and leaves a fourth, such as a tangent's w, alone. The
// vector must not be zero, since its length is the divisor.
void Normalize(float* v)
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int i = 0; i < 3; ++i)
        v[i] /= length;
}

// Gives the tests a device and the helpers to build a mesh, skin it both ways and read the result.
// Meshes and records are not tracked here: each test deletes its records and vertex buffers
// itself, the record before the buffer it writes to.
class GLES30SkinningTest : public GLES30Test
{
protected:
    void SetUp() override
    {
        GLES30Test::SetUp();
        if (m_Context == nullptr)
            return;
        CreateDevice();
    }

    // One test mesh: the source data kept on the CPU, which both skinners read, and the buffer the
    // GPU skinner writes. The buffer is a plain pointer that the test hands back to DeleteVBO.
    struct Mesh
    {
        uint32_t channels;
        // In bytes; the float count of a vertex is a quarter of it.
        int stride;
        int vertexCount;
        // Interleaved as position, then normal, then tangent with its w, leaving out the channels
        // the mesh does not have.
        std::vector<float> vertices;
        std::vector<uint8_t> influences; // int32, BoneInfluence2 or BoneInfluence records
        GLES3VBO* vbo = nullptr;
    };

    // Fills the mesh from fixed formulas, so each run gets the same data. The bone count must be
    // positive because it is a divisor, and an influence count other than 1, 2 or 4 leaves the
    // influences empty.
    Mesh MakeMesh(uint32_t channels, uint32_t bonesPerVertex, int boneCount, int vertexCount = 48)
    {
        Mesh mesh;
        mesh.channels = channels;
        // Position and normal take three floats, a tangent four: all three channels give 12 + 12 +
        // 16 = 40 bytes, position and tangent alone 28.
        mesh.stride = 12 + ((channels & kNormal) ? 12 : 0) + ((channels & kTangent) ? 16 : 0);
        mesh.vertexCount = vertexCount;
        const int floats = mesh.stride / 4;
        mesh.vertices.resize(size_t(floats) * vertexCount);
        for (int v = 0; v < vertexCount; ++v)
        {
            float* out = &mesh.vertices[size_t(v) * floats];
            int f = 0;
            for (int i = 0; i < 3; ++i)
                out[f++] = Wave(v * 11 + i);
            if (channels & kNormal)
            {
                for (int i = 0; i < 3; ++i)
                    out[f + i] = Wave(v * 13 + i + 3);
                Normalize(out + f);
                // Moves past the normal, so a tangent starts at float 6 with normals and at float
                // 3 without.
                f += 3;
            }
            if (channels & kTangent)
            {
                for (int i = 0; i < 3; ++i)
                    out[f + i] = Wave(v * 17 + i + 5);
                Normalize(out + f);
                // The w alternates between -1 and 1 from vertex to vertex, so a skinner that
                // dropped or overwrote it would differ from the source. It is set after Normalize,
                // which does not touch it.
                out[f + 3] = v % 2 ? 1.0f : -1.0f;
            }
            if (bonesPerVertex == 1)
            {
                // Stepping by 7 spreads the vertices over the bones while the modulus keeps the
                // index in range: vertex 3 of an 8-bone mesh gets 21 % 8 = 5.
                const int32_t index = (v * 7) % boneCount;
                const uint8_t* p = reinterpret_cast<const uint8_t*>(&index);
                mesh.influences.insert(mesh.influences.end(), p, p + 4);
            }
            else if (bonesPerVertex == 2)
            {
                // The weights add up to 1. Vertex 5 with 88 bones blends bone 35 at 0.7 with bone
                // 16 at 0.3.
                BoneInfluence2 b = {{0.7f, 0.3f}, {(v * 7) % boneCount, (v * 3 + 1) % boneCount}};
                // Every fourth vertex hangs on its first bone alone, which covers a second
                // influence of weight zero.
                if (v % 4 == 0)
                    b.weight[0] = 1.0f, b.weight[1] = 0.0f;
                const uint8_t* p = reinterpret_cast<const uint8_t*>(&b);
                mesh.influences.insert(mesh.influences.end(), p, p + sizeof(b));
            }
            else if (bonesPerVertex == 4)
            {
                // Four unequal weights that add up to 1, so mixing up the order of weights or
                // bones changes the result.
                BoneInfluence b = {{0.4f, 0.3f, 0.2f, 0.1f},
                                   {(v * 7) % boneCount, (v * 3 + 1) % boneCount, (v + 5) % boneCount,
                                    (v * 5 + 2) % boneCount}};
                const uint8_t* p = reinterpret_cast<const uint8_t*>(&b);
                mesh.influences.insert(mesh.influences.end(), p, p + sizeof(b));
            }
        }
        // The drawn stream holds exactly the skinned channels.
        VertexBufferData data;
        data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        uint32_t mask = 1u << kShaderChannelVertex;
        // Tracks where the next channel starts: normals at 12, tangents at 24 after normals or at
        // 12 without them. These offsets must agree with the order in which the floats were
        // written above.
        uint8_t offset = 12;
        if (channels & kNormal)
        {
            data.channels[kShaderChannelNormal] = {0, offset, kChannelFormatFloat, 3};
            mask |= 1u << kShaderChannelNormal;
            offset += 12;
        }
        if (channels & kTangent)
        {
            data.channels[kShaderChannelTangent] = {0, offset, kChannelFormatFloat, 4};
            mask |= 1u << kShaderChannelTangent;
        }
        data.streams[0].channelMask = mask;
        data.streams[0].stride = uint8_t(mesh.stride);
        data.vertexCount = vertexCount;
        // The description carries the layout and vertex count that the record's output has to
        // match; the mesh's own vertices reach the GPU later, as the record's source data.
        mesh.vbo = static_cast<GLES3VBO*>(m_Device->CreateVBO());
        mesh.vbo->UpdateVertexData(data);
        return mesh;
    }

    // Describes the mesh to a new record and sends its sources, but no poses: the caller has to
    // update the bones before the record has a palette or a shader. The layout setters come first
    // so that the sources are taken with the right count and stride.
    TransformFeedbackSkinningInfo* MakeInfo(const Mesh& mesh, uint32_t bonesPerVertex)
    {
        GPUSkinningInfo* info = m_Device->CreateGPUSkinningInfo();
        EXPECT_NE(nullptr, info);
        // Before its first poses a record has no bones.
        EXPECT_EQ(0u, static_cast<TransformFeedbackSkinningInfo*>(info)->GetBoneCount());
        info->SetVertexCount(uint32_t(mesh.vertexCount));
        info->SetChannelMap(mesh.channels);
        info->SetStride(mesh.stride);
        info->SetDestVBO(mesh.vbo);
        info->SetBonesPerVertex(bonesPerVertex);
        // The first sources go into a buffer of the record's own.
        m_Decorator->ClearLog();
        // Passed as BoneInfluence for the signature's sake; the influence count set above tells
        // which record type the bytes really hold.
        info->UpdateSourceData(mesh.vertices.data(), reinterpret_cast<const BoneInfluence*>(mesh.influences.data()),
                               true);
        EXPECT_EQ(1, m_Decorator->CountCalls("glGenBuffers"));
        return static_cast<TransformFeedbackSkinningInfo*>(info);
    }

    // Returns as many floats as the source mesh has. The drawn stream has the same layout as the
    // source, so the values can be compared index by index with SkinOnCPU's.
    std::vector<float> ReadStream(const Mesh& mesh)
    {
        std::vector<float> values(mesh.vertices.size());
        gles::GLFunctions& gl = *gles::gGL;
        // The copy-read target is used for the mapping and unbound afterwards, so the vertex and
        // uniform bindings the tests inspect stay as the skinner left them.
        gl.glBindBuffer(GL_COPY_READ_BUFFER, mesh.vbo->GetCurrentStreamBuffer(0)->GetName());
        const void* mapped =
            gl.glMapBufferRange(GL_COPY_READ_BUFFER, 0, GLsizeiptr(values.size() * 4), GL_MAP_READ_BIT);
        if (mapped != nullptr)
            std::memcpy(values.data(), mapped, values.size() * 4);
        gl.glUnmapBuffer(GL_COPY_READ_BUFFER);
        gl.glBindBuffer(GL_COPY_READ_BUFFER, 0);
        return values;
    }

    // The CPU skinner's result, normals and tangents made unit length as the shader makes them.
    static std::vector<float> SkinOnCPU(const Mesh& mesh, uint32_t bonesPerVertex, const std::vector<Matrix4x4f>& poses)
    {
        std::vector<float> out(mesh.vertices.size());
        SkinMeshInfo info;
        info.inVertices = mesh.vertices.data();
        info.outVertices = out.data();
        info.inStride = info.outStride = mesh.stride;
        info.vertexCount = mesh.vertexCount;
        // A channel the mesh lacks is marked by -1, which the loop below also tests before it
        // normalizes.
        info.normalOffset = (mesh.channels & kNormal) ? 12 : -1;
        // The tangent follows the normal at byte 24, or the position at byte 12 if there are no
        // normals.
        info.tangentOffset = (mesh.channels & kTangent) ? ((mesh.channels & kNormal) ? 24 : 12) : -1;
        info.bonesPerVertex = int(bonesPerVertex);
        info.compactSkin = mesh.influences.data();
        info.cachedPose = poses.data();
        // The number of poses is the bone count, so callers pass a vector cut to the bones in use.
        info.boneCount = int(poses.size());
        DeformSkinnedMesh(info);
        const int floats = mesh.stride / 4;
        for (int v = 0; v < mesh.vertexCount; ++v)
        {
            if (info.normalOffset >= 0)
                Normalize(&out[size_t(v) * floats + 3]);
            // The byte offset becomes a float index: 24 / 4 = 6. Just x, y and z are scaled, so w
            // is compared as the skinner wrote it.
            if (info.tangentOffset >= 0)
                Normalize(&out[size_t(v) * floats + size_t(info.tangentOffset / 4)]);
        }
        return out;
    }
};

TEST_F(GLES30SkinningTest, SkinnedVerticesEqualTheCPUSkinnersForEachPaletteAndInfluenceCount)
{
    // One mesh layout and one set of capabilities, with the palette kind they must lead to. The
    // defaults for vertices and mapping let most rows leave them out.
    struct Case
    {
        uint32_t channels, bonesPerVertex;
        int bones;
        bool bufferBones;
        TFMethod::Kind palette;
        int vertices = 48;
        bool mapping = true;
    };
    // 80 and 88 bones lie on either side of the uniform array's limit: at 12 floats a bone, 88
    // need 1056 components, more than the 1024 set below. The 88 bones take 88 x 48 = 4224 bytes,
    // well inside a 16384-byte block, so they go to a buffer unless buffer bones are switched off,
    // and then to a texture.
    const Case cases[] = {
        {kPos | kNormal | kTangent, 4, 80, true, TFMethod::kUniformArray},
        {kPos | kNormal | kTangent, 4, 88, true, TFMethod::kUniformBuffer},
        {kPos | kNormal | kTangent, 4, 88, false, TFMethod::kTexture},
        {kPos | kNormal, 2, 80, true, TFMethod::kUniformArray},
        {kPos | kNormal, 2, 88, true, TFMethod::kUniformBuffer},
        {kPos | kNormal, 2, 88, false, TFMethod::kTexture},
        // Tangents without normals: the capture is out_pos and out_tangent, the tangent at offset 12.
        {kPos | kTangent, 2, 24, true, TFMethod::kUniformArray},
        {kPos, 1, 8, true, TFMethod::kUniformArray},
        {kPos | kNormal, 4, 8, true, TFMethod::kUniformArray, 1}, // a single vertex
        {kPos | kNormal, 2, 88, true, TFMethod::kUniformBuffer, 48, false}, // bones uploaded, not mapped
    };
    for (const Case& c : cases)
    {
        // The limits are set anew for each case and before the poses arrive, because the pose
        // update is where the palette is chosen.
        gGraphicsCaps.gles.maxVertexUniformComponents = 1024;
        gGraphicsCaps.gles.maxUniformBlockSize = 16384;
        gGraphicsCaps.gles.useUniformBufferBones = c.bufferBones;
        gGraphicsCaps.gles.hasMapBufferRange = c.mapping;
        Mesh mesh = MakeMesh(c.channels, c.bonesPerVertex, c.bones, c.vertices);
        TransformFeedbackSkinningInfo* info = MakeInfo(mesh, c.bonesPerVertex);
        std::vector<Matrix4x4f> poses;
        for (int b = 0; b < c.bones; ++b)
            poses.push_back(BonePose(b));
        m_Device->UpdateSkinBonePoses(info, c.bones, poses.data());
        // Asserted, not just expected, since the next line dereferences it.
        ASSERT_NE(nullptr, info->GetMethod());
        EXPECT_EQ(c.palette, info->GetMethod()->GetKind()) << c.bones;
        // Passing true flushes the request at once, so the buffer holds the skinned vertices when
        // it is read back below.
        m_Device->SkinOnGPU(info, true);

        const std::vector<float> gpu = ReadStream(mesh);
        const std::vector<float> cpu = SkinOnCPU(mesh, c.bonesPerVertex, poses);
        float worst = 0.0f;
        for (size_t i = 0; i < gpu.size(); ++i)
            worst = std::max(worst, std::fabs(gpu[i] - cpu[i]));
        // Both skinners work in floats but not with the same operations, so the largest difference
        // is bounded instead of asking for equality.
        EXPECT_LE(worst, 1e-5f) << "channels " << c.channels << ", " << c.bonesPerVertex << " bones per vertex, "
                                << c.bones << " bones, palette " << int(c.palette) << ", " << c.vertices
                                << " vertices" << (c.mapping ? "" : ", no mapping");
        // The bone texture goes with its record.
        m_Decorator->ClearLog();
        m_Device->DeleteGPUSkinningInfo(info);
        EXPECT_EQ(c.palette == TFMethod::kTexture ? 1 : 0, m_Decorator->CountCalls("glDeleteTextures")) << c.bones;
        // So do its feedback object, vertex array and source buffer.
        EXPECT_EQ(1, m_Decorator->CountCalls("glDeleteTransformFeedbacks")) << c.bones;
        EXPECT_EQ(1, m_Decorator->CountCalls("glDeleteVertexArrays")) << c.bones;
        // A lower bound, because the source buffer need not be the only buffer that a record
        // deletes.
        EXPECT_LE(1, m_Decorator->CountCalls("glDeleteBuffers")) << c.bones;
        m_Device->DeleteVBO(mesh.vbo);
    }
    EXPECT_EQ("", Errors());
}

// Vertices marked dirty are skinned anew; after a flush the context draws again (no rasterizer discard, no
// feedback or vertex array left bound); a request still pending dies with its record.
TEST_F(GLES30SkinningTest, DirtySourcesSkinAnewAndAPendingRequestDiesWithItsRecord)
{
    // Six vertices with bare bone indices are enough here; what counts is when the data is sent
    // and drawn.
    Mesh mesh = MakeMesh(kPos, 1, 8, 6);
    TransformFeedbackSkinningInfo* info = MakeInfo(mesh, 1);
    std::vector<Matrix4x4f> poses;
    for (int b = 0; b < 8; ++b)
        poses.push_back(BonePose(b));
    m_Device->UpdateSkinBonePoses(info, 8, poses.data());
    // Captures the mesh and poses by reference, so after the vertices change it compares with the
    // CPU result for the new ones.
    auto worst = [&] {
        const std::vector<float> gpu = ReadStream(mesh), cpu = SkinOnCPU(mesh, 1, poses);
        float most = 0.0f;
        for (size_t i = 0; i < gpu.size(); ++i)
            most = std::max(most, std::fabs(gpu[i] - cpu[i]));
        return most;
    };
    m_Device->SkinOnGPU(info, true);
    EXPECT_LE(worst(), 1e-5f);
    // Moves each float, for example 0.25 to 1.0, so a stream still skinned from the old source
    // would miss the tolerance by far.
    for (float& value : mesh.vertices)
        value = value * 2.0f + 0.5f;
    m_Device->UpdateSkinSourceData(info, mesh.vertices.data(),
                                   reinterpret_cast<const BoneInfluence*>(mesh.influences.data()), true);
    m_Device->SkinOnGPU(info, true);
    EXPECT_LE(worst(), 1e-5f) << "after new vertices";
    // Dirty sources missing their vertices or their influences send nothing.
    m_Decorator->ClearLog();
    m_Device->UpdateSkinSourceData(info, mesh.vertices.data(), nullptr, true);
    m_Device->UpdateSkinSourceData(info, nullptr, reinterpret_cast<const BoneInfluence*>(mesh.influences.data()),
                                   true);
    // Although both calls say dirty, neither may write to the source buffer, since a vertex half
    // from one source and half from another would be wrong.
    EXPECT_EQ(0, m_Decorator->CountCalls("glBufferSubData"));
    // Starts from -1 so that a query that writes nothing does not pass for the 0 the checks below
    // expect.
    auto integer = [](GLenum name) {
        GLint value = -1;
        gles::gGL->glGetIntegerv(name, &value);
        return value;
    };
    EXPECT_EQ(0, integer(GL_RASTERIZER_DISCARD));
    EXPECT_EQ(0, integer(GL_TRANSFORM_FEEDBACK_BINDING));
    EXPECT_EQ(0, integer(GL_VERTEX_ARRAY_BINDING));
    EXPECT_EQ(0, integer(GL_UNIFORM_BUFFER_BINDING));
    // The skinning program is left in use and the device knows it, so its next draw selects its own.
    ASSERT_NE(nullptr, g_DeviceStateGLES);
    EXPECT_NE(0, integer(GL_CURRENT_PROGRAM));
    // If the device's record differed from GL's, it could skip selecting a program on its next
    // draw and draw with the skinning shader.
    EXPECT_EQ(GLuint(integer(GL_CURRENT_PROGRAM)), g_DeviceStateGLES->activeProgram);

    Mesh other = MakeMesh(kPos, 1, 8, 6);
    TransformFeedbackSkinningInfo* second = MakeInfo(other, 1);
    m_Device->UpdateSkinBonePoses(second, 8, poses.data());
    // With false the requests just wait in a queue that the records share; nothing is drawn until
    // a flush.
    m_Device->SkinOnGPU(info, false);
    m_Device->SkinOnGPU(second, false);
    // Deleting the first record has to take its waiting request out of the queue, or the flush
    // below would reach a record that is gone.
    m_Device->DeleteGPUSkinningInfo(info);
    m_Decorator->ClearLog();
    TransformFeedbackSkinningInfo::Flush();
    // Two requests were waiting and one record is left, so there is one draw.
    EXPECT_EQ(1, m_Decorator->CountCalls("glDrawArrays"));
    m_Decorator->ClearLog();
    TransformFeedbackSkinningInfo::Flush();
    // The first flush emptied the queue, so a second one has nothing to draw.
    EXPECT_EQ(0, m_Decorator->CountCalls("glDrawArrays"));
    m_Device->DeleteGPUSkinningInfo(second);
    m_Device->DeleteVBO(other.vbo);
    m_Device->DeleteVBO(mesh.vbo);
    EXPECT_EQ("", Errors());
}

// No bones, or a negative count, with no poses: a palette of none, no shader, and the mesh keeps its vertices.
// A record of no vertices with bones skins nothing either.
TEST_F(GLES30SkinningTest, NoBonesOrANegativeCountSkinNothing)
{
    // The bone count handed to the pose update, and the vertex count the record is told after its
    // sources have been sent.
    struct Case
    {
        int bones;
        uint32_t recordVertices;
    };
    for (const Case& c : {Case{0, 6}, Case{-5, 6}, Case{8, 0}})
    {
        const int bones = c.bones;
        Mesh mesh = MakeMesh(kPos, 1, 8, 6);
        // Read before any skinning, so that the stream can be shown to be unchanged whatever it
        // held.
        const std::vector<float> before = ReadStream(mesh);
        TransformFeedbackSkinningInfo* info = MakeInfo(mesh, 1);
        // Overrides the mesh's six vertices that MakeInfo set; in the last case this leaves a
        // record with bones and a shader but nothing to draw.
        info->SetVertexCount(c.recordVertices);
        LogCapture log; // the shader of no bones does not build, and says so
        std::vector<Matrix4x4f> poses;
        for (int b = 0; b < bones; ++b)
            poses.push_back(BonePose(b));
        // For 0 and -5 the pose vector is empty and a null pointer goes in, so the count has to be
        // checked before the poses are read.
        m_Device->UpdateSkinBonePoses(info, bones, bones > 0 ? poses.data() : nullptr);
        if (bones <= 0)
        {
            // A negative count must end as 0; kept as an unsigned number, -5 would turn into more
            // than four billion bones.
            EXPECT_EQ(0u, info->GetBoneCount()) << bones;
            EXPECT_EQ(nullptr, info->GetShader()) << bones;
        }
        else
            EXPECT_NE(nullptr, info->GetShader()); // only the vertex count stops it
        m_Decorator->ClearLog();
        m_Device->SkinOnGPU(info, true);
        EXPECT_EQ(0, m_Decorator->CountCalls("glDrawArrays")) << bones;
        EXPECT_EQ(before, ReadStream(mesh)) << bones;
        m_Device->DeleteGPUSkinningInfo(info);
        m_Device->DeleteVBO(mesh.vbo);
    }
    // Bones without poses: the record takes the count and copies no pose in.
    Mesh mesh = MakeMesh(kPos, 1, 8, 6);
    TransformFeedbackSkinningInfo* info = MakeInfo(mesh, 1);
    m_Device->UpdateSkinBonePoses(info, 8, nullptr);
    EXPECT_EQ(8u, info->GetBoneCount());
    m_Device->DeleteGPUSkinningInfo(info);
    m_Device->DeleteVBO(mesh.vbo);
    EXPECT_EQ("", Errors());
}

// Releasing the shaders deletes every cached program and the shared fragment shader.
TEST_F(GLES30SkinningTest, ReleasingTheShadersDeletesEveryProgramAndTheFragmentShader)
{
    Mesh mesh = MakeMesh(kPos, 1, 8, 6);
    TransformFeedbackSkinningInfo* info = MakeInfo(mesh, 1);
    std::vector<Matrix4x4f> poses(16, BonePose(1));
    m_Device->UpdateSkinBonePoses(info, 8, poses.data());
    // The second count differs after rounding, so the record needs another program while the first
    // stays in the cache. That gives at least the two programs asserted below.
    m_Device->UpdateSkinBonePoses(info, 16, poses.data());
    // The cache is shared by all records and may hold programs from elsewhere, so the later checks
    // use the count found here and not a fixed 2.
    const size_t cached = TransformFeedbackSkinningInfo::GetCachedShaderCount();
    ASSERT_LE(2u, cached);
    m_Device->DeleteGPUSkinningInfo(info);
    // Cleared after the record is gone: the release must still delete as many programs as were
    // cached, which shows that programs outlive the records that used them.
    m_Decorator->ClearLog();
    TransformFeedbackSkinningInfo::CleanupTransformFeedbackShaders();
    EXPECT_EQ(0u, TransformFeedbackSkinningInfo::GetCachedShaderCount());
    EXPECT_EQ(int(cached), m_Decorator->CountCalls("glDeleteProgram"));
    // One vertex shader for each program and the one shared fragment shader: with two programs, at
    // least three deletions.
    EXPECT_LE(int(cached) + 1, m_Decorator->CountCalls("glDeleteShader"));
    // Released again with nothing made since, there is nothing to delete.
    m_Decorator->ClearLog();
    TransformFeedbackSkinningInfo::CleanupTransformFeedbackShaders();
    EXPECT_EQ(0, m_Decorator->CountCalls("glDeleteShader"));
    EXPECT_EQ(0, m_Decorator->CountCalls("glDeleteProgram"));
    m_Device->DeleteVBO(mesh.vbo);
    EXPECT_EQ("", Errors());
}

// The palette is the uniform array below its limit, else a uniform buffer up to the block's size, else a
// texture; a record whose bone count grows past its palette takes the next one.
TEST_F(GLES30SkinningTest, ThePaletteFollowsTheBoneCountAcrossEachLimit)
{
    gGraphicsCaps.gles.maxVertexUniformComponents = 1096; // an array of fewer than 88 bones
    // A bone count and a block size on one side of a limit, with the palette expected there.
    struct Case
    {
        const char* name;
        int bones, blockSize;
        bool bufferBones;
        TFMethod::Kind palette;
    };
    // A bone takes 48 bytes, so 88 bones need 4224. A block of exactly that size still holds them,
    // and one of 4223 sends them to a texture, which pins the comparison to the byte.
    const Case cases[] = {
        {"just under the array's limit", 80, 16384, true, TFMethod::kUniformArray},
        {"at the array's limit", 88, 16384, true, TFMethod::kUniformBuffer},
        {"a block that just holds them", 88, 48 * 88, true, TFMethod::kUniformBuffer},
        {"a block one byte short", 88, 48 * 88 - 1, true, TFMethod::kTexture},
        {"no buffer bones", 88, 16384, false, TFMethod::kTexture},
    };
    for (const Case& c : cases)
    {
        gGraphicsCaps.gles.maxUniformBlockSize = c.blockSize;
        gGraphicsCaps.gles.useUniformBufferBones = c.bufferBones;
        Mesh mesh = MakeMesh(kPos, 1, c.bones, 4);
        TransformFeedbackSkinningInfo* info = MakeInfo(mesh, 1);
        std::vector<Matrix4x4f> poses(size_t(c.bones), BonePose(2));
        m_Device->UpdateSkinBonePoses(info, c.bones, poses.data());
        ASSERT_NE(nullptr, info->GetMethod()) << c.name;
        EXPECT_EQ(c.palette, info->GetMethod()->GetKind()) << c.name;
        m_Device->DeleteGPUSkinningInfo(info);
        m_Device->DeleteVBO(mesh.vbo);
    }

    // Growing: array, then buffer, then texture; shrinking keeps the palette that holds the bones.
    gGraphicsCaps.gles.maxUniformBlockSize = 48 * 96;
    gGraphicsCaps.gles.useUniformBufferBones = true;
    // With four vertices the bone indices are 0, 7, 14 and 21, all below 80, so the same
    // influences stay valid at each step, including the smaller bone counts.
    Mesh mesh = MakeMesh(kPos, 1, 104, 4);
    TransformFeedbackSkinningInfo* info = MakeInfo(mesh, 1);
    std::vector<Matrix4x4f> poses(104, BonePose(2));
    // One record goes through all the steps in this order, so each expectation depends on the
    // palette the step before left behind. The final 80 bones would fit the array again, yet the
    // texture stays.
    const struct
    {
        int bones;
        TFMethod::Kind palette;
    } steps[] = {{80, TFMethod::kUniformArray}, {88, TFMethod::kUniformBuffer}, {96, TFMethod::kUniformBuffer},
                 {104, TFMethod::kTexture}, {80, TFMethod::kTexture}};
    for (const auto& step : steps)
    {
        m_Device->UpdateSkinBonePoses(info, step.bones, poses.data());
        ASSERT_NE(nullptr, info->GetMethod()) << step.bones;
        EXPECT_EQ(step.palette, info->GetMethod()->GetKind()) << step.bones << " bones";
        m_Device->SkinOnGPU(info, true);
        // The CPU skinner gets just the poses that this step sent, not the whole vector of 104.
        const std::vector<Matrix4x4f> used(poses.begin(), poses.begin() + step.bones);
        const std::vector<float> gpu = ReadStream(mesh), cpu = SkinOnCPU(mesh, 1, used);
        float worst = 0.0f;
        for (size_t i = 0; i < gpu.size(); ++i)
            worst = std::max(worst, std::fabs(gpu[i] - cpu[i]));
        // Skinning at each step shows that the replaced palette is filled and bound, not merely of
        // the expected kind.
        EXPECT_LE(worst, 1e-5f) << step.bones << " bones";
    }
    m_Device->DeleteGPUSkinningInfo(info);
    m_Device->DeleteVBO(mesh.vbo);
    EXPECT_EQ("", Errors());
}

// Bones in a texture (a ring of three, filled frame after frame) are bound on unit 0 behind the device's
// back: the device is told, so the texture an object had on unit 0 is really bound again when it asks for
// it after the skinning.
TEST_F(GLES30SkinningTest, ATextureOfBonesLeavesTheDevicesRecordOfUnitZeroTrue)
{
    // 88 bones are too many for the array at this limit, and with buffer bones off the texture is
    // the one palette left.
    gGraphicsCaps.gles.maxVertexUniformComponents = 1024;
    gGraphicsCaps.gles.useUniformBufferBones = false;
    GLuint name = 0;
    gles::gGL->glGenTextures(1, &name);
    const TextureID texture = m_Device->CreateTextureID();
    // Ties a texture name made directly with GL to the device's id, so the name can later be
    // compared with what GL reports as bound.
    TextureIdMap::UpdateTexture(texture, intptr_t(name));
    const float noBias = std::numeric_limits<float>::infinity();
    // Both units get the same texture, and unit 1 last, so the skinner starts with a unit active
    // that is not the one it needs.
    m_Device->SetTexture(kShaderFragment, 0, 0, texture, kTexDim2D, noBias);
    m_Device->SetTexture(kShaderFragment, 1, 0, texture, kTexDim2D, noBias); // unit 1 active

    Mesh mesh = MakeMesh(kPos | kNormal, 2, 88);
    TransformFeedbackSkinningInfo* info = MakeInfo(mesh, 2);
    // Frame after frame the bones go through the texture ring; each frame skins with its own poses.
    for (int frame = 0; frame < 4; ++frame)
    {
        std::vector<Matrix4x4f> poses;
        for (int b = 0; b < 88; ++b)
            poses.push_back(BonePose(b + 3 * frame));
        m_Device->UpdateSkinBonePoses(info, 88, poses.data());
        ASSERT_EQ(TFMethod::kTexture, info->GetMethod()->GetKind());
        m_Device->SkinOnGPU(info, true);
        const std::vector<float> gpu = ReadStream(mesh), cpu = SkinOnCPU(mesh, 2, poses);
        float worst = 0.0f;
        for (size_t i = 0; i < gpu.size(); ++i)
            worst = std::max(worst, std::fabs(gpu[i] - cpu[i]));
        EXPECT_LE(worst, 1e-5f) << "frame " << frame;
    }

    // Asks for what unit 0 held before the skinning. A device that still believed its old record
    // would skip the bind, and the bone texture would stay on the unit.
    m_Device->SetTexture(kShaderFragment, 0, 0, texture, kTexDim2D, noBias);
    GLint active = 0, bound = 0;
    gles::gGL->glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    gles::gGL->glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    // The bind must also have moved the active unit to 0, or the binding queried above would
    // belong to another unit.
    EXPECT_EQ(GL_TEXTURE0, active);
    EXPECT_EQ(GLint(name), bound);
    // Unit 1 was not touched: it still holds the texture, and asking again binds nothing.
    m_Decorator->ClearLog();
    m_Device->SetTexture(kShaderFragment, 1, 0, texture, kTexDim2D, noBias);
    EXPECT_EQ(0, m_Decorator->CountCalls("glBindTexture"));
    // These direct calls look at unit 1 without the device knowing, so the unit that was active
    // before is put back for the device's record to stay true.
    gles::gGL->glActiveTexture(GL_TEXTURE1);
    gles::gGL->glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    gles::gGL->glActiveTexture(GLenum(active));
    EXPECT_EQ(GLint(name), bound) << "unit 1";
    m_Device->DeleteGPUSkinningInfo(info);
    m_Device->DeleteVBO(mesh.vbo);
    m_Device->DeleteTexture(texture);
    EXPECT_EQ("", Errors());
}

TEST_F(GLES30SkinningTest, BoneCountsRoundToEightAndOnlyANewRoundedCountRebuildsTheShader)
{
    // The influences use bones 0 to 12, so they stay valid for each count below, the smallest
    // being 13.
    Mesh mesh = MakeMesh(kPos | kNormal, 4, 13);
    TransformFeedbackSkinningInfo* info = MakeInfo(mesh, 4);
    std::vector<Matrix4x4f> poses;
    for (int b = 0; b < 17; ++b)
        poses.push_back(BonePose(b));
    // Rounding up to a multiple of eight takes 13 and 15 to 16, and 17 to 24. The count passed in
    // still says how many poses there are, and the vector holds 17.
    info->UpdateSourceBones(13, poses.data());
    EXPECT_EQ(16u, info->GetBoneCount());
    const TFShader* shader = info->GetShader();
    // Kept with the shader pointer to show that another count with the same rounding rebuilds
    // neither.
    const GLuint vertexArray = info->GetVertexArray();
    ASSERT_NE(nullptr, shader);
    m_Decorator->ClearLog();
    info->UpdateSourceBones(15, poses.data());
    EXPECT_EQ(shader, info->GetShader());
    EXPECT_EQ(vertexArray, info->GetVertexArray());
    EXPECT_EQ(0, m_Decorator->CountCalls("glGenVertexArrays"));
    info->UpdateSourceBones(17, poses.data());
    EXPECT_EQ(24u, info->GetBoneCount());
    // The new rounded count brings another shader, and with it one new vertex array.
    EXPECT_NE(shader, info->GetShader());
    EXPECT_EQ(1, m_Decorator->CountCalls("glGenVertexArrays"));

    // A second mesh of the same layout shares the program; both skin in one flush.
    Mesh other = MakeMesh(kPos | kNormal, 4, 13);
    TransformFeedbackSkinningInfo* second = MakeInfo(other, 4);
    second->UpdateSourceBones(17, poses.data());
    // Equal pointers show that the program comes from the shared cache, not from a build for each
    // record.
    EXPECT_EQ(info->GetShader(), second->GetShader());
    m_Decorator->ClearLog();
    second->SkinMesh(false);
    info->SkinMesh(false);
    EXPECT_EQ(0, m_Decorator->CountCalls("glDrawArrays"));
    // This record is already waiting from the call before, yet the flush makes two draws and not
    // three: a record is queued once however often it asks.
    info->SkinMesh(true);
    EXPECT_EQ(2, m_Decorator->CountCalls("glDrawArrays"));
    // Rendering state is switched once for the whole flush, not once for each record in it.
    EXPECT_EQ(1, m_Decorator->CountCalls("glEnable"));

    // Sources are sent again only when marked dirty.
    m_Decorator->ClearLog();
    // The same pointers with the dirty flag off: the data is left alone even though valid vertices
    // and influences are passed.
    info->UpdateSourceData(mesh.vertices.data(), reinterpret_cast<const BoneInfluence*>(mesh.influences.data()),
                           false);
    EXPECT_EQ(0, m_Decorator->CountCalls("glBufferSubData"));
    m_Device->DeleteGPUSkinningInfo(second);
    m_Device->DeleteGPUSkinningInfo(info);
    m_Device->DeleteVBO(other.vbo);
    m_Device->DeleteVBO(mesh.vbo);
    EXPECT_EQ("", Errors());
}

TEST_F(GLES30SkinningTest, KeysKeepLargeBoneCountsApartAndAShaderThatCannotBeBuiltSkinsNothing)
{
    // The bone counts are 16 against 144 and 8 against 1032. A key that kept just the low seven or
    // ten bits of the count would make them equal, and a record would get a shader with too few
    // bones.
    EXPECT_NE(TransformFeedbackShaderKey(kPos, 4, 0, 16), TransformFeedbackShaderKey(kPos, 4, 0, 16 + 128));
    EXPECT_NE(TransformFeedbackShaderKey(kPos, 4, 1, 8), TransformFeedbackShaderKey(kPos, 4, 1, 8 + 1024));

    // A uniform array far beyond what the driver holds does not compile or link.
    gGraphicsCaps.gles.maxVertexUniformComponents = 1 << 22;
    Mesh mesh = MakeMesh(kPos, 1, 8);
    TransformFeedbackSkinningInfo* info = MakeInfo(mesh, 1);
    std::vector<Matrix4x4f> poses(40000, BonePose(0));
    // Taken before the failing build, to show below that a shader that failed is not added to the
    // cache.
    const size_t cached = TransformFeedbackSkinningInfo::GetCachedShaderCount();
    {
        // The captured log is confined to this block, so the message has to come from the pose
        // update inside it.
        LogCapture log;
        info->UpdateSourceBones(40000, poses.data());
        EXPECT_TRUE(log.Contains("ERROR: Unable to"));
    }
    EXPECT_EQ(nullptr, info->GetShader());
    EXPECT_EQ(cached, TransformFeedbackSkinningInfo::GetCachedShaderCount());
    m_Decorator->ClearLog();
    // A record without a shader can still be asked to skin; the request has to end without a draw.
    info->SkinMesh(true);
    EXPECT_EQ(0, m_Decorator->CountCalls("glDrawArrays"));
    m_Device->DeleteGPUSkinningInfo(info);
    m_Device->DeleteVBO(mesh.vbo);

    // A stride too short for the skinned channels gets no shader either.
    gGraphicsCaps.gles.maxVertexUniformComponents = 1024;
    Mesh normals = MakeMesh(kPos | kNormal, 4, 8);
    TransformFeedbackSkinningInfo* shortStride = MakeInfo(normals, 4);
    // Positions and normals need 24 bytes. The stride is cut to 12 after MakeInfo has sent the
    // sources, so the mismatch first matters when the pose update wants a shader.
    shortStride->SetStride(12);
    {
        LogCapture log;
        shortStride->UpdateSourceBones(8, poses.data());
        EXPECT_TRUE(log.Contains("cannot hold the skinned channels"));
    }
    EXPECT_EQ(nullptr, shortStride->GetShader());
    m_Device->DeleteGPUSkinningInfo(shortStride);
    m_Device->DeleteVBO(normals.vbo);

    // Without the capability no record is made: the caller skins on the CPU.
    gGraphicsCaps.gles.hasTransformFeedbackSkinning = false;
    EXPECT_EQ(nullptr, m_Device->CreateGPUSkinningInfo());
}

// Covers four channel sets, three influence counts and three palette kinds, 36 vertex shaders in
// all, plus the one fragment shader. It uses no fixture, since the sources are plain text and need
// no context, and it is skipped where the validator is not installed.
TEST(TransformFeedbackShaderSource, EveryGeneratedVertexShaderIsValidGLSL)
{
    using testsupport::GlslangAccepts;
    using testsupport::GlslStage;
    SKIP_WITHOUT_GLSLANG_VALIDATOR();
    for (uint32_t channels : {kPos, kPos | kNormal, kPos | kTangent, kPos | kNormal | kTangent})
        for (uint32_t bones : {1u, 2u, 4u})
            for (int kind : {0, 1, 2})
            {
                // Names the combination, so that a failure in the nested loops tells which shader
                // was refused.
                const std::string what = "the skinning shader for channels " + std::to_string(channels) + ", " +
                                         std::to_string(bones) + " bones, kind " + std::to_string(kind);
                EXPECT_TRUE(GlslangAccepts(what, GlslStage::kVertex,
                                           BuildTransformFeedbackVertexSource(channels, bones, kind, 32)));
            }
    EXPECT_TRUE(GlslangAccepts("the skinning shader", GlslStage::kFragment, kTransformFeedbackFragmentSource));
}
} // namespace
