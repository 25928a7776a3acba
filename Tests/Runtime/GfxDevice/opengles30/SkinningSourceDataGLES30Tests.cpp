// The transform-feedback skinner's source data: vertices without influences, or influences without
// vertices, change nothing, and the skinner goes on from the last whole source.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <cstring>
#include <vector>

#include "Platform/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/MeshSkinning.h"
#include "Runtime/GfxDevice/opengles30/DataBuffersGLES30.h"
#include "Runtime/GfxDevice/opengles30/TransformFeedbackSkinningGLES30.h"
#include "Runtime/GfxDevice/opengles30/VBOGLES30.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Tests/Runtime/GfxDevice/opengles30/GLES30TestFixture.h"

namespace
{
// Skins a three-vertex mesh on the GPU, offers the skinner two incomplete sources, skins again and
// expects the same positions both times. The fixture adds a device when there is a context, and a
// read-back of the mesh's stream buffer. The skinning record carries state from call to call, so
// its layout, destination and influence count are set before the sources, the poses and the
// skinning request.
class GLES30SkinSourceTest : public GLES30Test
{
protected:
    void SetUp() override
    {
        GLES30Test::SetUp();
        if (m_Context == nullptr)
            return;
        CreateDevice();
    }

    std::vector<float> ReadPositions(GLES3VBO* vbo, size_t count)
    {
        std::vector<float> values(count);
        gles::GLFunctions& gl = *gles::gGL;
        gl.glBindBuffer(GL_COPY_READ_BUFFER, vbo->GetCurrentStreamBuffer(0)->GetName());
        // The count is in floats of four bytes. If the mapping fails the vector stays all zeros,
        // which cannot equal the expected positions.
        const void* mapped = gl.glMapBufferRange(GL_COPY_READ_BUFFER, 0, GLsizeiptr(count * 4), GL_MAP_READ_BIT);
        if (mapped != nullptr)
            std::memcpy(values.data(), mapped, count * 4);
        gl.glUnmapBuffer(GL_COPY_READ_BUFFER);
        gl.glBindBuffer(GL_COPY_READ_BUFFER, 0);
        return values;
    }
};

TEST_F(GLES30SkinSourceTest, AHalfSourceKeepsTheLastWholeOne)
{
    const int vertexCount = 3;
    std::vector<float> positions = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::vector<float> others = {5, 5, 5, 6, 6, 6, 7, 7, 7};
    // With one bone per vertex an influence is a bare int32 bone index; the casts to BoneInfluence
    // below just fit the call's signature.
    std::vector<int32_t> bones = {0, 1, 0}, otherBones = {1, 1, 1};
    VertexBufferData data;
    data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    data.streams[0].channelMask = 1u << kShaderChannelVertex;
    data.streams[0].stride = 12;
    data.vertexCount = vertexCount;
    GLES3VBO* vbo = static_cast<GLES3VBO*>(m_Device->CreateVBO());
    vbo->UpdateVertexData(data);
    GPUSkinningInfo* info = m_Device->CreateGPUSkinningInfo();
    ASSERT_NE(nullptr, info);
    info->SetVertexCount(vertexCount);
    info->SetChannelMap(GPUSkinningInfo::kChannelPosition);
    info->SetStride(12);
    info->SetDestVBO(vbo);
    info->SetBonesPerVertex(1);
    m_Device->UpdateSkinSourceData(info, positions.data(), reinterpret_cast<const BoneInfluence*>(bones.data()), true);
    // Bone 0 moves by (10, 0, 0), bone 1 by (0, 20, 0).
    Matrix4x4f poses[2];
    for (Matrix4x4f& pose : poses)
        pose.SetIdentity();
    poses[0].SetTranslate(Vector3f(10, 0, 0));
    poses[1].SetTranslate(Vector3f(0, 20, 0));
    m_Device->UpdateSkinBonePoses(info, 2, poses);
    // Vertex 0 at (1, 0, 0) follows bone 0 to (11, 0, 0), vertex 1 at (0, 1, 0) follows bone 1 to
    // (0, 21, 0), and vertex 2 at (0, 0, 1) follows bone 0 to (10, 0, 1).
    const std::vector<float> expected = {11, 0, 0, 0, 21, 0, 10, 0, 1};
    m_Device->SkinOnGPU(info, true);
    EXPECT_EQ(expected, ReadPositions(vbo, expected.size()));

    // Both halves are marked dirty and differ from the whole source, so taking either would show:
    // the new positions would put vertex 0 at (15, 5, 5), the new bones would put it at (1, 20,
    // 0).
    m_Device->UpdateSkinSourceData(info, others.data(), nullptr, true);
    m_Device->UpdateSkinSourceData(info, nullptr, reinterpret_cast<const BoneInfluence*>(otherBones.data()), true);
    m_Device->SkinOnGPU(info, true);
    EXPECT_EQ(expected, ReadPositions(vbo, expected.size()));
    EXPECT_EQ("", Errors());
    m_Device->DeleteGPUSkinningInfo(info);
    m_Device->DeleteVBO(vbo);
}
} // namespace
