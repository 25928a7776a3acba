// Pictures of mesh draws on the OpenGL ES 2.0 device and again on the OpenGL ES 3.0 one: which winding
// back-face culling keeps as the user's and the mirrored transform's flips combine, and a quad mesh of
// several quads drawn whole.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <string>
#include <vector>

#include "Platform/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Tests/Runtime/GfxDevice/opengles20/GLES20TestFixture.h"

namespace
{
// Draws small coloured meshes into a 64 x 64 view and compares single pixels read straight from
// GL. SetUp removes what could hide a mesh: identity matrices, a depth test that passes whatever
// the depth, no scissor, no culling. Mesh turns vertices and indices into a VBO, PositionColor
// binds its two channels, and Pixels reads the framebuffer the last clear or draw left bound. The
// tests clear before they draw, so nothing carries over between rounds, and delete the VBO that
// Mesh gave them.
const int kPictureSize = 64;

// Twelve bytes of position and four of colour, 16 in all without padding. Mesh states the colour's
// offset as a literal 12, so a change to these fields has to be made there too.
struct PictureVertex
{
    float x, y, z;
    uint8_t rgba[4];
};

class GLES20MeshPictures : public GLES20Test, public ::testing::WithParamInterface<int>
{
protected:
    bool OnES3() const override { return GetParam() == 3; }
    void SetUp() override
    {
        GLES20Test::SetUp();
        if (m_Context == nullptr)
            return;
        CreateDevice();
        m_Device->SetViewport(0, 0, kPictureSize, kPictureSize);
        m_Device->SetViewMatrix(Matrix4x4f::identity.GetPtr());
        m_Device->SetWorldMatrix(Matrix4x4f::identity.GetPtr());
        m_Device->SetProjectionMatrix(Matrix4x4f::identity);
        m_Device->DisableScissor();
        m_Device->SetBlendState(m_Device->CreateBlendState(GfxBlendState()), 0.0f);
        GfxDepthState depth;
        depth.depthWrite = false;
        depth.depthFunc = kFuncAlways;
        m_Device->SetDepthState(m_Device->CreateDepthState(depth));
        m_Device->SetStencilState(m_Device->CreateStencilState(GfxStencilState()), 0);
        Cull(kCullOff);
        Clear();
    }

    void Cull(int mode)
    {
        GfxRasterState raster;
        raster.cullMode = mode;
        m_Device->SetRasterState(m_Device->CreateRasterState(raster));
    }
    void Clear()
    {
        const float black[4] = {0, 0, 0, 1};
        m_Device->Clear(kGfxClearAll, black, 1.0f, 0);
    }
    // The caller owns the VBO returned and ends it with DeleteVBO. The vectors are handed over as
    // bare pointers, and both tests keep them alive until the VBO is deleted.
    VBO* Mesh(std::vector<PictureVertex>& vertices, std::vector<uint16_t>& indices)
    {
        VertexBufferData data;
        data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        data.channels[kShaderChannelColor] = {0, 12, kChannelFormatColor, 4};
        // Both channels are interleaved in stream 0, so its mask carries a bit for each and its
        // stride is the whole vertex.
        data.streams[0].channelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
        data.streams[0].stride = sizeof(PictureVertex);
        data.buffer = reinterpret_cast<uint8_t*>(vertices.data());
        data.vertexCount = int(vertices.size());
        data.bufferSize = int(vertices.size() * sizeof(PictureVertex));
        VBO* vbo = m_Device->CreateVBO();
        vbo->UpdateVertexData(data);
        IndexBufferData index;
        index.indices = indices.data();
        index.count = int(indices.size());
        vbo->UpdateIndexData(index);
        return vbo;
    }
    static ChannelAssigns PositionColor()
    {
        ChannelAssigns channels;
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        channels.Bind(kShaderChannelColor, kVertexCompColor);
        return channels;
    }
    // GL gives rows from the bottom up, so row 0 is the lower edge of the view. The read goes to
    // GL directly and takes whatever framebuffer is bound, so a clear or draw must come first.
    std::vector<uint8_t> Pixels() const
    {
        std::vector<uint8_t> pixels(size_t(kPictureSize) * kPictureSize * 4);
        gles::gGL->glReadPixels(0, 0, kPictureSize, kPictureSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    static std::vector<int> Pixel(const std::vector<uint8_t>& pixels, int x, int y)
    {
        // Four bytes a pixel: (16, 16) starts at byte (16 * 64 + 16) * 4 = 4160. Alpha is left out
        // of the result, and x and y must lie within 0 to 63.
        const uint8_t* p = pixels.data() + (size_t(y) * kPictureSize + x) * 4;
        return {p[0], p[1], p[2]};
    }
};
INSTANTIATE_TEST_SUITE_P(GLES20, GLES20MeshPictures, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& info) { return "ES" + std::to_string(info.param); });

// Clockwise on screen is the front: the user's flip and a mirroring transform's each turn it, together
// they cancel.
TEST_P(GLES20MeshPictures, BackFaceCullingKeepsTheWindingTheFlipsLeaveInFront)
{
    // The lower-left half of the view, clockwise on screen.
    std::vector<PictureVertex> vertices = {
        {-1, -1, 0, {255, 255, 255, 255}}, {-1, 1, 0, {255, 255, 255, 255}}, {1, -1, 0, {255, 255, 255, 255}}};
    std::vector<uint16_t> indices = {0, 1, 2};
    VBO* vbo = Mesh(vertices, indices);
    // The triangle is drawn exactly when the two flags agree: one flip alone turns it to the back
    // and it is culled, two turn it round again.
    const struct
    {
        bool user, mirrored, drawn;
    } cases[] = {{false, false, true}, {true, false, false}, {false, true, false}, {true, true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "user flip " << c.user << ", mirrored " << c.mirrored);
        m_Device->SetUserBackfaceMode(c.user);
        m_Device->SetNormalizationBackface(kNormalizationDisabled, c.mirrored);
        Cull(kCullBack);
        Clear();
        vbo->DrawVBO(PositionColor(), 0, 3, kPrimitiveTriangles, 0, 3);
        const std::vector<uint8_t> pixels = Pixels();
        const int lit = c.drawn ? 255 : 0;
        // The centre of pixel (16, 16) is at about -0.48 on both axes, inside the lower-left half;
        // that of (48, 48) is at about 0.52, beyond the diagonal, and stays black in every case.
        EXPECT_EQ((std::vector<int>{lit, lit, lit}), Pixel(pixels, 16, 16));
        EXPECT_EQ((std::vector<int>{0, 0, 0}), Pixel(pixels, 48, 48)) << "outside the triangle";
    }
    m_Device->SetUserBackfaceMode(false);
    m_Device->SetNormalizationBackface(kNormalizationDisabled, false);
    Cull(kCullOff);
    m_Device->DeleteVBO(vbo);
    EXPECT_EQ("", Errors());
}

TEST_P(GLES20MeshPictures, EveryQuadOfAQuadMeshIsDrawn)
{
    // Quads side by side, each its colour: a lone one and four.
    const uint8_t colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
    // With one quad the other three columns must stay black, so drawing too much is noticed as
    // well as drawing too little.
    for (int count : {1, 4})
    {
        SCOPED_TRACE(::testing::Message() << count << " quads");
        Clear();
        std::vector<PictureVertex> vertices;
        std::vector<uint16_t> indices;
        for (int q = 0; q < count; ++q)
        {
            // A quad is 0.5 wide in a view that is 2 wide, 16 of the 64 pixels. Quad 2 spans x
            // from 0 to 0.5, pixels 32 to 47, and is probed below in its middle, at 8 + 16 * 2 =
            // 40.
            const float x0 = -1.0f + 0.5f * float(q), x1 = x0 + 0.5f;
            const uint8_t* c = colours[q];
            vertices.push_back({x0, -1, 0, {c[0], c[1], c[2], 255}});
            vertices.push_back({x1, -1, 0, {c[0], c[1], c[2], 255}});
            vertices.push_back({x1, 1, 0, {c[0], c[1], c[2], 255}});
            vertices.push_back({x0, 1, 0, {c[0], c[1], c[2], 255}});
            for (int k = 0; k < 4; ++k)
                indices.push_back(uint16_t(4 * q + k));
        }
        VBO* vbo = Mesh(vertices, indices);
        // Starts the counters again, so that the triangles checked below are those of this draw
        // alone.
        m_Device->GetFrameStats().ResetFrame();
        // Quads share no vertices, so the index count and the vertex count are both four for each
        // quad.
        vbo->DrawVBO(PositionColor(), 0, uint32_t(4 * count), kPrimitiveQuads, 0, uint32_t(4 * count));
        const std::vector<uint8_t> pixels = Pixels();
        if (count == 4)
            gles20test::WritePNG("gles_quad_mesh_es" + std::to_string(GetParam()) + ".png", kPictureSize,
                                 kPictureSize, pixels);
        for (int q = 0; q < 4; ++q)
            for (int y : {4, 32, 60})
            {
                const uint8_t* c = colours[q];
                const std::vector<int> expected =
                    q < count ? std::vector<int>{c[0], c[1], c[2]} : std::vector<int>{0, 0, 0};
                EXPECT_EQ(expected, Pixel(pixels, 8 + 16 * q, y)) << "quad " << q << " at row " << y;
            }
        // A quad counts as two triangles: 2 for the lone one, 8 for the four.
        EXPECT_EQ(2 * count, m_Device->GetFrameStats().GetDrawStats().triangles);
        m_Device->DeleteVBO(vbo);
    }
    EXPECT_EQ("", Errors());
}
} // namespace
