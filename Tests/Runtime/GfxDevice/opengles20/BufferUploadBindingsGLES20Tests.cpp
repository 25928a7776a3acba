// What a mesh upload on the OpenGL ES 2.0 device leaves bound: nothing. Raw GL code on the same
// context (a plugin drawing from client arrays) then reads its own memory, not a mesh's buffer, and
// the next draw of each mesh binds its own buffer again.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <vector>

#include "Runtime/GfxDevice/opengles20/VBOGLES20.h"
#include "Tests/Runtime/GfxDevice/opengles20/GLES20TestFixture.h"

namespace
{
class GLES20UploadBindingTest : public GLES20Test
{
protected:
    void SetUp() override
    {
        GLES20Test::SetUp();
        if (m_Context == nullptr)
            return;
        CreateDevice();
    }
};

TEST_F(GLES20UploadBindingTest, VertexAndIndexUploadsLeaveNoBufferBound)
{
    std::vector<float> positions = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    std::vector<uint16_t> indices = {0, 1, 2, 0, 2, 3};
    VertexBufferData data;
    data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    data.streams[0].channelMask = 1u << kShaderChannelVertex;
    data.streams[0].stride = 12;
    data.buffer = reinterpret_cast<uint8_t*>(positions.data());
    data.bufferSize = int(positions.size() * 4);
    data.vertexCount = 4;
    IndexBufferData index;
    index.indices = indices.data();
    index.count = int(indices.size());
    const struct
    {
        VBO::StreamMode mode;
        // A static mesh lets go of its vertices once they are in the buffer: made again, the buffer
        // waits for the mesh to give them again.
        bool lostAfterRecreate;
    } cases[] = {
        {VBO::kStreamModeNoAccess, true},
        {VBO::kStreamModeWritePersist, false},
        {VBO::kStreamModeDynamic, false},
    };
    // Small dynamic meshes would stay in client memory otherwise.
    gGraphicsCaps.gles.useClientSideGeometry = false;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "stream mode " << int(c.mode));
        VBO* vbo = m_Device->CreateVBO();
        vbo->SetVertexStreamMode(0, c.mode);
        // Something else bound first: the upload binds the mesh's own buffers, then lets go of them.
        GLuint other = 0;
        gles::gGL->glGenBuffers(1, &other);
        gles::gGL->glBindBuffer(GL_ARRAY_BUFFER, other);
        gles::gGL->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, other);
        ForgetVertexInputBindingsGLES20();
        vbo->UpdateVertexData(data);
        EXPECT_TRUE(static_cast<GLES2VBO*>(vbo)->UsesVertexBuffer());
        EXPECT_EQ(0, GetInteger(GL_ARRAY_BUFFER_BINDING));
        vbo->UpdateIndexData(index);
        EXPECT_TRUE(static_cast<GLES2VBO*>(vbo)->UsesIndexBuffer());
        EXPECT_EQ(0, GetInteger(GL_ELEMENT_ARRAY_BUFFER_BINDING));
        // A lost context's buffers made again.
        vbo->Recreate();
        EXPECT_EQ(0, GetInteger(GL_ARRAY_BUFFER_BINDING));
        EXPECT_EQ(0, GetInteger(GL_ELEMENT_ARRAY_BUFFER_BINDING));
        EXPECT_EQ(c.lostAfterRecreate, vbo->IsVertexBufferLost());
        EXPECT_FALSE(vbo->IsIndexBufferLost());
        m_Device->DeleteVBO(vbo);
        gles::gGL->glDeleteBuffers(1, &other);
    }
    EXPECT_EQ("", Errors());
}
} // namespace
