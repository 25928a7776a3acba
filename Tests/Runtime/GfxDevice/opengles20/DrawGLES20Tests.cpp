// Drawing on the OpenGL ES 2.0 device: pictures of fixed-function geometry read back within ±1 of
// the computed colours, the buffer paths counted through the call table, immediate-mode batching and
// the built-in values of draw preparation.
#include <gtest/gtest.h>

#include <EGL/egl.h>
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include "Platform/GLES/GLFunctions.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles20/VBOGLES20.h"
#include "Runtime/Interfaces/ISubPrograms.h"
#include "Tests/Runtime/GfxDevice/opengles20/GLES20TestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Side in pixels of the viewport and of the picture read back. Clip x or y maps to pixel (x + 1) *
// 32, so clip 0 falls at pixel 32, the quarter points at 16 and 48 are the centres of the two
// halves, and probes placed there stay well clear of edges.
const int kSize = 64;

// Sixteen bytes with no padding: three floats at offset 0, four colour bytes at offset 12.
// MeshData states these offsets by hand and the streamed chunk test copies an array of these
// straight into a chunk, so a change to the members must be carried over to both.
struct ColorVertex
{
    float x, y, z;
    uint8_t rgba[4];
};

// Base of the drawing tests. Its set-up leaves a device whose matrices are identity and whose
// states let geometry through unchanged; the helpers then build meshes and compare pixels, so a
// test states just what it changes from that starting point.
class GLES20DrawTest : public GLES20Test
{
protected:
    void SetUp() override
    {
        GLES20Test::SetUp();
        // Without a context the set-up stops here, before a device is made, so none of the calls
        // through m_Device below is reached.
        if (m_Context == nullptr)
            return;
        CreateDevice();
        m_Device->SetViewport(0, 0, kSize, kSize);
        // Identity view, world and projection make a vertex's position its clip position. A quad
        // from -1 to 1 therefore fills the viewport, and tests can choose coordinates and work out
        // the pixels they cover without any transform.
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        m_Device->SetViewMatrix(identity);
        m_Device->SetWorldMatrix(identity);
        m_Device->SetProjectionMatrix(Matrix4x4f::identity);
        // Earlier suites may leave any GL state behind: set what the pictures rely on.
        m_Device->DisableScissor();
        m_Device->SetBlendState(m_Device->CreateBlendState(GfxBlendState()), 0.0f);
        // With culling off a quad shows whichever way its corners wind, so the tests do not depend
        // on front-face conventions.
        GfxRasterState raster;
        raster.cullMode = kCullOff;
        m_Device->SetRasterState(m_Device->CreateRasterState(raster));
        // The depth test passes for whatever arrives and nothing is written, so a later draw
        // covers an earlier one at the same depth. Tests that draw a green mesh, then a red one in
        // the same place and read the colour rely on this.
        GfxDepthState depth;
        depth.depthWrite = false;
        depth.depthFunc = kFuncAlways;
        m_Device->SetDepthState(m_Device->CreateDepthState(depth));
        m_Device->SetStencilState(m_Device->CreateStencilState(GfxStencilState()), 0);
        const float black[4] = {0, 0, 0, 1};
        // Opaque black is the background the pixel probes expect where nothing was drawn. The
        // statistics are reset after it, so a test that does not reset them itself still counts
        // its own draws from zero.
        m_Device->Clear(kGfxClearAll, black, 1.0f, 0);
        m_Device->GetFrameStats().ResetFrame();
    }

    // Returns 64 x 64 x 4 = 16384 bytes, bottom row first as GL orders them, so y grows upward as
    // in clip space. A row is 256 bytes, a multiple of each pack alignment GL allows, so the rows
    // follow each other without padding.
    std::vector<uint8_t> ReadPixels()
    {
        std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
        gles::gGL->glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // Finds the pixel at (y * 64 + x) * 4: for x 48, y 16 that is byte 4288. Red, green and blue
    // may each be off by one, which absorbs the rounding of values such as 127.5; alpha is not
    // compared.
    static void ExpectPixel(const std::vector<uint8_t>& pixels, int x, int y, int r, int g, int b, const char* what)
    {
        const uint8_t* p = pixels.data() + (size_t(y) * kSize + x) * 4;
        EXPECT_NEAR(p[0], r, 1) << what << " at " << x << "," << y;
        EXPECT_NEAR(p[1], g, 1) << what << " at " << x << "," << y;
        EXPECT_NEAR(p[2], b, 1) << what << " at " << x << "," << y;
    }

    // Sends the four corners counter-clockwise from (x0, y0). Call it between ImmediateBegin with
    // quads and ImmediateEnd, after setting the colour: the vertices take whatever colour is
    // current when they arrive.
    void ImmediateQuad(float x0, float y0, float x1, float y1, float z = 0.0f)
    {
        m_Device->ImmediateVertex(x0, y0, z);
        m_Device->ImmediateVertex(x1, y0, z);
        m_Device->ImmediateVertex(x1, y1, z);
        m_Device->ImmediateVertex(x0, y1, z);
    }

    // A mesh of quads' worth of triangles, position and colour in one stream.
    static VertexBufferData MeshData(std::vector<ColorVertex>& vertices)
    {
        // The result borrows the vector's storage and copies nothing, so the vector must be
        // neither resized nor destroyed while the result is in use. Tests that resize their
        // vertices call this again for a fresh pointer and counts.
        VertexBufferData data;
        // The fields are stream, byte offset, format and component count. The colour starts at 12,
        // after three 4-byte floats, and the mask and stride below must agree with these two
        // entries.
        data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        data.channels[kShaderChannelColor] = {0, 12, kChannelFormatColor, 4};
        data.streams[0].channelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
        data.streams[0].stride = sizeof(ColorVertex);
        data.buffer = reinterpret_cast<uint8_t*>(vertices.data());
        data.vertexCount = int(vertices.size());
        data.bufferSize = int(vertices.size() * sizeof(ColorVertex));
        return data;
    }

    // A new buffer of MeshData's vertices and the 16-bit indices.
    VBO* MeshVBO(std::vector<ColorVertex>& vertices, std::vector<uint16_t>& indices)
    {
        // The vertices go up first, then the indices. The caller owns the result and gives it back
        // with the device's DeleteVBO; the two vectors stay the caller's.
        VBO* vbo = m_Device->CreateVBO();
        vbo->UpdateVertexData(MeshData(vertices));
        IndexBufferData data;
        data.indices = indices.data();
        data.count = int(indices.size());
        vbo->UpdateIndexData(data);
        return vbo;
    }

    // A quad of one colour from x0 to x1, the viewport's whole height.
    static std::vector<ColorVertex> Quad(uint8_t r, uint8_t g, uint8_t b, float x0 = -1, float x1 = 1)
    {
        // Corners run counter-clockwise from the lower left, so the indices 0, 1, 2 and 0, 2, 3
        // make the two triangles of the quad, and 0 to 3 in order make it as one quad primitive.
        return {{x0, -1, 0, {r, g, b, 255}}, {x1, -1, 0, {r, g, b, 255}}, {x1, 1, 0, {r, g, b, 255}},
                {x0, 1, 0, {r, g, b, 255}}};
    }

    // Two quads side by side, the left half's then the right half's (each colour r, g, b).
    static std::vector<ColorVertex> Halves(const std::array<uint8_t, 3>& left, const std::array<uint8_t, 3>& right)
    {
        // The left quad takes vertices 0 to 3 and covers clip x from -1 to 0, the right one takes
        // 4 to 7 and covers 0 to 1. A test can tell which indices were drawn by which half shows
        // its colour: 4, 5, 6, 7 light up the right half alone.
        std::vector<ColorVertex> vertices = Quad(left[0], left[1], left[2], -1, 0);
        const std::vector<ColorVertex> second = Quad(right[0], right[1], right[2], 0, 1);
        vertices.insert(vertices.end(), second.begin(), second.end());
        return vertices;
    }

    static IndexBufferData IndexData(std::vector<uint16_t>& indices)
    {
        // Borrows the vector as MeshData does. The count is in indices, not bytes; each index
        // takes two bytes, which matters to the draws that start at a byte offset.
        IndexBufferData data;
        data.indices = indices.data();
        data.count = int(indices.size());
        return data;
    }

    static ChannelAssigns PositionColor()
    {
        // Each binding feeds one mesh channel to one vertex input. The tests that count or query
        // attributes read position at location 0 and colour at location 1, and the bits of the
        // enabled-attribute mask are numbered by the same vertex inputs.
        ChannelAssigns channels;
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        channels.Bind(kShaderChannelColor, kVertexCompColor);
        return channels;
    }
};

// The scenes, drawn by the OpenGL ES 2.0 device and again by the OpenGL ES 3.0 one: the same pixels.
class GLES20DrawScene : public GLES20DrawTest, public ::testing::WithParamInterface<int>
{
protected:
    // The parameter is the OpenGL ES major version: 3 answers true, 2 answers false, and the rest
    // of the fixture stays the same for both.
    bool OnES3() const override { return GetParam() == 3; }
};
// Each TEST_P of the scene fixture runs twice, and the name generator ends the test names in ES2
// or ES3, so a failure or a test filter tells the two versions apart.
INSTANTIATE_TEST_SUITE_P(GLES20, GLES20DrawScene, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& info) { return "ES" + std::to_string(info.param); });

// Components are clamped to 0..1 before they become bytes, so 1.5 gives 255 and -0.2 gives 0. The
// conversion then cuts the fraction off: 0.5 x 255 = 127.5 is stored as 127, where rounding would
// have given 128.
TEST_F(GLES20DrawTest, ImmediateColourIsClampedAndTruncated)
{
    m_Device->ImmediateColor(1.5f, -0.2f, 0.5f, 1.0f);
    const uint8_t* c = m_Device->GetImmediate().current.color;
    EXPECT_EQ(255, c[0]);
    EXPECT_EQ(0, c[1]);
    EXPECT_EQ(127, c[2]);
    EXPECT_EQ(255, c[3]);
    LogCapture log;
    // Units run from 0 to 7, so 8 is the first one past the end. The call is expected to report it
    // in the log.
    m_Device->ImmediateTexCoord(8, 1, 2, 3);
    EXPECT_TRUE(log.Contains("Invalid unit for texcoord"));
}

// Colour belongs to the vertices, so changing it between two quads does not split the batch. Eight
// vertices leave in one indexed call, and two quads of two triangles each are counted as four
// triangles.
TEST_P(GLES20DrawScene, ImmediateQuadsDrawTheirColourAndCount)
{
    m_Device->ImmediateBegin(kPrimitiveQuads);
    m_Device->ImmediateColor(1.5f, -0.2f, 0.5f, 1.0f);
    ImmediateQuad(-1.0f, -1.0f, 0.0f, 0.0f);
    m_Device->ImmediateColor(0.0f, 1.0f, 0.0f, 1.0f);
    ImmediateQuad(0.0f, 0.0f, 1.0f, 1.0f);
    // Clearing the log right before the end of the batch leaves just the flush in it, so the
    // single draw counted below is the one ImmediateEnd makes.
    m_Decorator->ClearLog();
    m_Device->ImmediateEnd();
    EXPECT_EQ(1, m_Decorator->CountCalls("glDrawElements"));
    const auto& stats = m_Device->GetFrameStats().GetDrawStats();
    EXPECT_EQ(1, stats.calls);
    EXPECT_EQ(4, stats.triangles);
    EXPECT_EQ(8, stats.vertices);
    bool twelve = false;
    for (const std::string& call : m_Decorator->GetCallLog())
        twelve = twelve || call.find("glDrawElements") != std::string::npos;
    EXPECT_TRUE(twelve);
    const std::vector<uint8_t> pixels = ReadPixels();
    gles20test::WritePNG("gles20_immediate_quads.png", kSize, kSize, pixels);
    // The first quad spans clip -1 to 0 on both axes, pixels 0 to 31, and the second spans 0 to 1,
    // pixels 32 to 63. Pixel (48, 16) lies in neither, so it shows that the quads did not spread
    // to the other two quarters.
    ExpectPixel(pixels, 16, 16, 255, 0, 127, "first quad");
    ExpectPixel(pixels, 48, 48, 0, 255, 0, "second quad");
    ExpectPixel(pixels, 48, 16, 0, 0, 0, "background");
    EXPECT_EQ("", Errors());
}

// A batch is flushed when a vertex arrives that would start a primitive beyond its room. Triangles
// flush on vertex 2047, after 2046 = 682 x 3 vertices; quads flush on 2045, after 2044 = 511 x 4.
// Both limits fall on whole primitives, so none is cut in two.
TEST_F(GLES20DrawTest, ImmediateBatchesFlushAtTheDocumentedVertex)
{
    struct Case
    {
        GfxPrimitiveType primitive;
        int firstFlushVertex; // 1-based vertex whose arrival flushes
    };
    for (const Case& c : {Case{kPrimitiveTriangles, 2047}, Case{kPrimitiveQuads, 2045}})
    {
        m_Device->ImmediateBegin(c.primitive);
        m_Decorator->ClearLog();
        int flushedAt = 0;
        // The loop ends at the first flush. Its upper bound lies past both expected vertices, so a
        // batch that does not flush leaves flushedAt at 0 and fails the comparison instead of
        // running on.
        for (int v = 1; v <= 2100 && flushedAt == 0; ++v)
        {
            m_Device->ImmediateVertex(0, 0, 0);
            // Both kinds of draw call are counted because the topology decides which is used:
            // quads need an index list, other batches may go out as plain arrays.
            if (m_Decorator->CountCalls("glDrawArrays") + m_Decorator->CountCalls("glDrawElements") > 0)
                flushedAt = v;
        }
        EXPECT_EQ(c.firstFlushVertex, flushedAt) << c.primitive;
        // The vertex whose arrival caused the flush is not part of the drawn batch. It is the
        // first of the next one, so exactly one vertex is waiting.
        EXPECT_EQ(1u, m_Device->GetImmediate().vertices.size());
        m_Device->ImmediateEnd();
    }
    // End right after Begin issues no call at all.
    m_Device->ImmediateBegin(kPrimitiveTriangles);
    m_Decorator->ClearLog();
    m_Device->ImmediateEnd();
    EXPECT_TRUE(m_Decorator->GetCallLog().empty());
    EXPECT_EQ("", Errors());
}

// The normals point at the viewer and so does the light once turned, which makes N.L equal to 1
// and leaves a plain sum. Red, for instance, is 0.1 + 0.2 x 0.5 + 0.5 x L, where L is the red
// light colour the device holds.
TEST_P(GLES20DrawScene, LitMeshShowsDiffuseTimesLightPlusAmbient)
{
    // A quad facing the viewer, lit head-on by a directional light: colour = emission + ambient x
    // light-model ambient + N.L x diffuse x light colour, clamped.
    m_Device->SetFFLighting(true, false, kColorMatDisabled);
    const float ambient[4] = {0.2f, 0.2f, 0.2f, 1}, diffuse[4] = {0.5f, 0.25f, 1.0f, 1},
                specular[4] = {0, 0, 0, 1}, emission[4] = {0.1f, 0.0f, 0.0f, 1};
    m_Device->SetMaterial(ambient, diffuse, specular, emission, 0.0f);
    const float modelAmbient[4] = {0.5f, 0.5f, 0.5f, 1};
    m_Device->SetAmbient(modelAmbient);
    GfxVertexLight light;
    light.type = kLightDirectional;
    // A directional light's position is the direction it shines in; the device turns it toward the light.
    const float position[4] = {0, 0, -1, 0}, color[4] = {0.8f, 0.8f, 0.8f, 1};
    std::memcpy(light.position, position, sizeof(position));
    std::memcpy(light.color, color, sizeof(color));
    m_Device->SetLight(0, light);
    // The expected colour below counts light 0 alone, so the other lights must add nothing.
    m_Device->DisableLights(1);

    std::vector<ColorVertex> vertices = {{-1, -1, 0, {255, 255, 255, 255}}, {1, -1, 0, {255, 255, 255, 255}},
                                         {1, 1, 0, {255, 255, 255, 255}},   {-1, 1, 0, {255, 255, 255, 255}}};
    std::vector<uint16_t> indices = {0, 1, 2, 0, 2, 3};
    VertexBufferData data = MeshData(vertices);
    // Normals in a second stream.
    std::vector<float> normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    // Position, colour and normal end up side by side in one stream: 16 bytes of ColorVertex, then
    // 12 bytes of normal, 28 bytes a vertex and 112 for the four.
    std::vector<uint8_t> interleaved;
    for (size_t v = 0; v < vertices.size(); ++v)
    {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&vertices[v]);
        interleaved.insert(interleaved.end(), p, p + sizeof(ColorVertex));
        const uint8_t* n = reinterpret_cast<const uint8_t*>(&normals[v * 3]);
        interleaved.insert(interleaved.end(), n, n + 12);
    }
    // MeshData described the 16-byte layout, so the channel, mask, stride, buffer and size are all
    // changed to the interleaved one. The vertex count it set still holds, as both layouts have
    // four vertices.
    data.channels[kShaderChannelNormal] = {0, 16, kChannelFormatFloat, 3};
    data.streams[0].channelMask |= 1u << kShaderChannelNormal;
    data.streams[0].stride = 28;
    data.buffer = interleaved.data();
    data.bufferSize = int(interleaved.size());
    VBO* vbo = m_Device->CreateVBO();
    vbo->UpdateVertexData(data);
    IndexBufferData index;
    index.indices = indices.data();
    index.count = int(indices.size());
    vbo->UpdateIndexData(index);
    ChannelAssigns channels = PositionColor();
    channels.Bind(kShaderChannelNormal, kVertexCompNormal);
    vbo->DrawVBO(channels, 0, 6, kPrimitiveTriangles, 0, 4);
    m_Device->DeleteVBO(vbo);

    const std::vector<uint8_t> pixels = ReadPixels();
    gles20test::WritePNG("gles20_lit_mesh.png", kSize, kSize, pixels);
    // Light colours are stored premultiplied by the engine's light set-up; read the value it used.
    const Vector4f lc = m_Device->GetBuiltinParamValues().GetVectorParam(kShaderVecLightColor0);
    // Takes 0, 1 or 2 for red, green or blue, clamps the sum at 1 and rounds to the nearest byte.
    // The components of the light colour are reached by indexing from its x, which relies on x, y
    // and z lying next to each other.
    auto channel = [&](int i) {
        const float v = emission[i] + ambient[i] * modelAmbient[i] + diffuse[i] * (&lc.x)[i];
        return int(std::min(1.0f, v) * 255.0f + 0.5f);
    };
    ExpectPixel(pixels, 32, 32, channel(0), channel(1), channel(2), "lit quad");
    const auto& stats = m_Device->GetFrameStats().GetDrawStats();
    EXPECT_EQ(1, stats.calls);
    EXPECT_EQ(2, stats.triangles);
    EXPECT_EQ(4, stats.vertices);
    EXPECT_EQ("", Errors());
}

// A streamed chunk goes through four steps in order: GetChunk hands out memory, the caller fills
// it, ReleaseChunk says how much was filled, and DrawChunk draws that much. Quads are asked for
// with no index count, as the device supplies their indices itself.
TEST_P(GLES20DrawScene, StreamedQuadChunkDraws)
{
    DynamicVBO& dynamic = m_Device->GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    ASSERT_TRUE(dynamic.GetChunk(mask, 4, 0, DynamicVBO::kDrawQuads, &vertices, &indices));
    const ColorVertex quad[4] = {{-0.5f, -0.5f, 0, {0, 0, 255, 255}}, {0.5f, -0.5f, 0, {0, 0, 255, 255}},
                                 {0.5f, 0.5f, 0, {0, 0, 255, 255}},   {-0.5f, 0.5f, 0, {0, 0, 255, 255}}};
    // The chunk holds the channels of the mask one after another, position then colour, 16 bytes a
    // vertex. That is the layout of ColorVertex, so the array can be copied in one piece.
    std::memcpy(vertices, quad, sizeof(quad));
    dynamic.ReleaseChunk(4, 0);
    dynamic.DrawChunk(PositionColor());
    const std::vector<uint8_t> pixels = ReadPixels();
    gles20test::WritePNG("gles20_quad_chunk.png", kSize, kSize, pixels);
    // The quad runs from clip -0.5 to 0.5, pixels 16 to 47, so pixel 32 is inside it and pixel 4
    // is outside.
    ExpectPixel(pixels, 32, 32, 0, 0, 255, "chunk");
    ExpectPixel(pixels, 4, 4, 0, 0, 0, "outside");
    EXPECT_EQ(2, m_Device->GetFrameStats().GetDrawStats().triangles);

    // A chunk released empty draws nothing.
    ASSERT_TRUE(dynamic.GetChunk(mask, 4, 6, DynamicVBO::kDrawIndexedTriangles, &vertices, &indices));
    // Room for four vertices and six indices was taken but none is kept. The draw after it must
    // return before touching GL at all, so the whole call log is checked, not just the draw calls.
    dynamic.ReleaseChunk(0, 0);
    m_Decorator->ClearLog();
    dynamic.DrawChunk(PositionColor());
    EXPECT_TRUE(m_Decorator->GetCallLog().empty());
    EXPECT_EQ("", Errors());
}

// The index buffer a streamed quad chunk made goes with its stream: deleted, its memory forgotten.
TEST_F(GLES20DrawTest, AStreamsQuadIndexBufferGoesWithIt)
{
    // The baseline is read before the stream exists. The inner block then destroys the stream at
    // its closing brace, so the checks after the block see what its destructor did.
    const int64_t before = MemoryManager::m_RegisteredGfxDriverMemory;
    {
        DynamicGLES2VBO dynamic;
        void* vertices = nullptr;
        void* indices = nullptr;
        ASSERT_TRUE(dynamic.GetChunk(1u << kShaderChannelVertex, 4, 0, DynamicVBO::kDrawQuads, &vertices, &indices));
        // The mask names the position channel alone, so a vertex is three floats, 12 bytes, and
        // four of them take 48.
        std::memset(vertices, 0, 4 * 12);
        dynamic.ReleaseChunk(4, 0);
        ChannelAssigns positionOnly;
        positionOnly.Bind(kShaderChannelVertex, kVertexCompVertex);
        m_Decorator->ClearLog();
        dynamic.DrawChunk(positionOnly);
        // The first quad draw makes one buffer for the quad index list, and its size is added to
        // the recorded driver memory, which is why the total has grown past the baseline here.
        ASSERT_EQ(1, m_Decorator->CountCalls("glGenBuffers"));
        EXPECT_LT(before, MemoryManager::m_RegisteredGfxDriverMemory);
        // Cleared as the last step of the block, so the deletions counted after it are the
        // destructor's alone. At least one is expected and not exactly one, because a stream may
        // have other buffers to delete besides the quad index buffer.
        m_Decorator->ClearLog();
    }
    EXPECT_LE(1, m_Decorator->CountCalls("glDeleteBuffers"));
    EXPECT_EQ(before, MemoryManager::m_RegisteredGfxDriverMemory);
    EXPECT_EQ("", Errors());
}

// A strip is drawn without indices, so the 30 asked for are ignored and the index pointer comes
// back null.
TEST_F(GLES20DrawTest, ChunkOfAStripLocksNoIndexBufferAndRoundsToKilobytes)
{
    DynamicGLES2VBO& dynamic = static_cast<DynamicGLES2VBO&>(m_Device->GetDynamicVBO());
    void* vertices = nullptr;
    // Starts as a non-null value on purpose: if GetChunk left the pointer alone, the null check
    // below would fail. The value is compared, not followed.
    void* indices = reinterpret_cast<void*>(1);
    ASSERT_TRUE(dynamic.GetChunk(1u << kShaderChannelVertex, 3, 30, DynamicVBO::kDrawTriangleStrip, &vertices,
                                 &indices));
    EXPECT_EQ(nullptr, indices);
    dynamic.ReleaseChunk(3, 0);
    // The small vertex ring received one upload into its first entry.
    SharedBuffer* ring = dynamic.GetSharedVB(1024);
    // The ring positions mean something just where the context uses its buffers in turn. A context
    // that orphans buffers or keeps geometry in memory takes another path, so the check is left
    // out there. After one upload the ring stands on entry 0 and entry 1 is next.
    if (!gGraphicsCaps.gles.orphanSharedBuffers && !gGraphicsCaps.gles.useClientSideGeometry)
    {
        EXPECT_EQ(0, ring->GetCurrentIndex());
        EXPECT_EQ(1, ring->GetNextIndex());
    }
    EXPECT_EQ("", Errors());
}

// Each released chunk uploads into the ring's next buffer and moves on: the first chunk leaves
// current 0 and next 1, the second current 1 and next 2. Using buffers in turn avoids writing into
// one that an earlier draw may still be reading.
TEST_F(GLES20DrawTest, IndexedChunksTakeTheIndexRingsBuffersInTurn)
{
    // A context that neither orphans nor keeps geometry in memory: rings of buffers used in turn.
    gGraphicsCaps.gles.orphanSharedBuffers = false;
    gGraphicsCaps.gles.useClientSideGeometry = false;
    gGraphicsCaps.gles.useClientIndexMemory = false;
    DynamicGLES2VBO dynamic;
    const uint32_t mask = 1u << kShaderChannelVertex;
    // Six 16-bit indices take 12 bytes, the size the ring is asked for. Asking for the ring does
    // not use one of its buffers, so the first chunk still finds entry 0.
    SharedBuffer* ring = dynamic.GetSharedIB(12);
    ASSERT_NE(nullptr, ring);
    for (int chunk = 0; chunk < 2; ++chunk)
    {
        void* vertices = nullptr;
        void* indices = nullptr;
        ASSERT_TRUE(dynamic.GetChunk(mask, 4, 6, DynamicVBO::kDrawIndexedTriangles, &vertices, &indices));
        std::memset(vertices, 0, 4 * 12);
        const uint16_t quad[6] = {0, 1, 2, 0, 2, 3};
        std::memcpy(indices, quad, sizeof(quad));
        dynamic.ReleaseChunk(4, 6);
        EXPECT_EQ(chunk, ring->GetCurrentIndex()) << chunk;
        EXPECT_EQ(chunk + 1, ring->GetNextIndex()) << chunk;
    }
    // Once the large ring's next buffer has grown past four times the small ring's, small chunks go to the
    // small ring, which takes its buffers in turn too.
    const auto chunkOf = [&](uint32_t count) {
        void* vertices = nullptr;
        void* indices = nullptr;
        // An ASSERT that fails in this lambda returns from the lambda alone and the test carries
        // on, so later failures may follow from the first one reported.
        ASSERT_TRUE(dynamic.GetChunk(mask, 4, count, DynamicVBO::kDrawIndexedTriangles, &vertices, &indices));
        std::memset(vertices, 0, 4 * 12);
        std::memset(indices, 0, size_t(count) * 2);
        dynamic.ReleaseChunk(4, count);
    };
    // The loop above used buffers 0 and 1, so this chunk lands in the third, buffer 2, and makes
    // it larger than its neighbours.
    chunkOf(9000); // 18 KiB of indices grow the large ring's third buffer
    // Small chunks go on turning the large ring until its grown buffer is next again. The large
    // chunk used that buffer, so 31 further uploads bring a ring of 32 back to it; the number here
    // has to go with the ring's length.
    for (int i = 0; i < 31; ++i)
        chunkOf(6);
    SharedBuffer* small = dynamic.GetSharedIB(12);
    // The test must stop if the same ring comes back: the loop below expects positions that start
    // from 0, which hold for a ring that has not been used yet.
    ASSERT_NE(ring, small);
    for (int chunk = 0; chunk < 2; ++chunk)
    {
        chunkOf(6);
        EXPECT_EQ(chunk, small->GetCurrentIndex()) << chunk;
        EXPECT_EQ(chunk + 1, small->GetNextIndex()) << chunk;
    }
    EXPECT_EQ("", Errors());
}

TEST_F(GLES20DrawTest, DynamicStreamMapsItsThreeBuffersInTurn)
{
    // Three vertices take 48 bytes, little enough for a dynamic mesh to be kept in memory where
    // the context allows that. Turning it off forces real buffers, without which there would be no
    // rotation to look at.
    gGraphicsCaps.gles.useClientSideGeometry = false;
    std::vector<ColorVertex> vertices(3, ColorVertex{0, 0, 0, {1, 2, 3, 4}});
    GLES2VBO* vbo = static_cast<GLES2VBO*>(m_Device->CreateVBO());
    // The mode is set before the first upload, so that upload already makes three buffers instead
    // of one.
    vbo->SetVertexStreamMode(0, VBO::kStreamModeDynamic);
    vbo->UpdateVertexData(MeshData(vertices));
    ASSERT_TRUE(vbo->UsesVertexBuffer());
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(0u, vbo->GetVertexBuffer(i));
    for (unsigned s = 0; s < kMaxVertexStreams; ++s)
        EXPECT_FALSE(vbo->IsVertexStreamMapped(s)) << s;
    std::vector<int> order;
    for (int i = 0; i < 3; ++i)
    {
        VertexStreamData stream;
        // Mapping moves on to the next buffer, fills in the pointer, stride and vertex count of
        // the stream, and marks that stream mapped until UnmapVertexStream. The other streams stay
        // unmapped.
        ASSERT_TRUE(vbo->MapVertexStream(stream, 0));
        EXPECT_TRUE(vbo->IsVertexStreamMapped(0));
        EXPECT_FALSE(vbo->IsVertexStreamMapped(1));
        EXPECT_EQ(3u, stream.vertexCount);
        EXPECT_EQ(sizeof(ColorVertex), stream.stride);
        std::memset(stream.buffer, 0, stream.stride * stream.vertexCount);
        vbo->UnmapVertexStream(0);
        EXPECT_FALSE(vbo->IsVertexStreamMapped(0));
        // The first upload leaves buffer 0 current, so the three mappings reach 1, 2 and, wrapping
        // round, 0.
        order.push_back(vbo->GetCurrentVertexBuffer());
    }
    EXPECT_EQ((std::vector<int>{1, 2, 0}), order);
    m_Device->DeleteVBO(vbo);
    EXPECT_EQ("", Errors());
}

// A static mesh made dynamic keeps its buffer and gains two new ones.
TEST_F(GLES20DrawTest, AStaticMeshMadeDynamicGainsTwoBuffers)
{
    // Buffers are forced here for the same reason: once made dynamic, 48 bytes of vertices could
    // otherwise stay in memory and no buffer would be left to compare.
    gGraphicsCaps.gles.useClientSideGeometry = false;
    std::vector<ColorVertex> vertices(3, ColorVertex{0, 0, 0, {1, 2, 3, 4}});
    GLES2VBO* vbo = static_cast<GLES2VBO*>(m_Device->CreateVBO());
    vbo->UpdateVertexData(MeshData(vertices));
    const GLuint first = vbo->GetVertexBuffer(0);
    ASSERT_NE(0u, first);
    vbo->SetVertexStreamMode(0, VBO::kStreamModeDynamic);
    vbo->UpdateVertexData(MeshData(vertices));
    // A set drops duplicates, so three entries without a 0 among them prove three different,
    // existing buffer names. Checking the names one by one for non-zero would miss one buffer
    // appearing twice.
    const std::set<GLuint> names = {vbo->GetVertexBuffer(0), vbo->GetVertexBuffer(1), vbo->GetVertexBuffer(2)};
    EXPECT_EQ(first, vbo->GetVertexBuffer(0));
    EXPECT_EQ(3u, names.size());
    EXPECT_EQ(0u, names.count(0u));
    m_Device->DeleteVBO(vbo);
    EXPECT_EQ("", Errors());
}

// An upload of the same size writes into the storage the buffer already has. Growing from three
// vertices to six, 48 bytes to 96, no longer fits, so the buffer gets new storage with its data in
// one call and needs no second upload.
TEST_F(GLES20DrawTest, StaticMeshReSpecifiesWhenItGrowsAndSubUploadsOtherwise)
{
    std::vector<ColorVertex> vertices(3, ColorVertex{0, 0, 0, {1, 2, 3, 4}});
    VBO* vbo = m_Device->CreateVBO();
    vbo->UpdateVertexData(MeshData(vertices));
    m_Decorator->ClearLog();
    vbo->UpdateVertexData(MeshData(vertices));
    EXPECT_EQ(0, m_Decorator->CountCalls("glBufferData"));
    EXPECT_EQ(1, m_Decorator->CountCalls("glBufferSubData"));
    vertices.resize(6, vertices[0]);
    m_Decorator->ClearLog();
    vbo->UpdateVertexData(MeshData(vertices));
    EXPECT_EQ(1, m_Decorator->CountCalls("glBufferData"));
    EXPECT_EQ(0, m_Decorator->CountCalls("glBufferSubData"));
    m_Device->DeleteVBO(vbo);
    EXPECT_EQ("", Errors());
}

// The recorded driver memory must rise by exactly what the buffers hold and return to where it
// was. A static mesh holds 48 bytes of vertices and 6 of indices, 54 in all; a dynamic one holds
// three copies of the vertices, 150 in all.
TEST_F(GLES20DrawTest, DeletingAMeshDeletesEachBufferItMadeAndForgetsTheirMemory)
{
    gGraphicsCaps.gles.useClientSideGeometry = false;
    std::vector<ColorVertex> vertices(3, ColorVertex{0, 0, 0, {1, 2, 3, 4}});
    std::vector<uint16_t> indices = {0, 1, 2};
    // A static mesh holds one vertex buffer, a dynamic one three.
    for (const bool dynamic : {false, true})
    {
        // Read again for each of the two meshes, so the second comparison does not depend on how
        // the first one ended.
        const int64_t before = MemoryManager::m_RegisteredGfxDriverMemory;
        GLES2VBO* vbo = static_cast<GLES2VBO*>(m_Device->CreateVBO());
        if (dynamic)
            vbo->SetVertexStreamMode(0, VBO::kStreamModeDynamic);
        vbo->UpdateVertexData(MeshData(vertices));
        IndexBufferData data;
        data.indices = indices.data();
        data.count = int(indices.size());
        vbo->UpdateIndexData(data);
        ASSERT_TRUE(vbo->UsesVertexBuffer()) << dynamic;
        EXPECT_EQ(int64_t((dynamic ? 3 : 1) * 3 * sizeof(ColorVertex) + 3 * sizeof(uint16_t)),
                  MemoryManager::m_RegisteredGfxDriverMemory - before)
            << dynamic;
        // The log is cleared after the uploads so that it holds the deletion alone. The three
        // vertex buffers of a dynamic mesh go in a single glDeleteBuffers call, which is why both
        // cases expect two calls.
        m_Decorator->ClearLog();
        m_Device->DeleteVBO(vbo);
        EXPECT_EQ(2, m_Decorator->CountCalls("glDeleteBuffers")) << dynamic; // the vertex buffers, the index buffer
        EXPECT_EQ(before, MemoryManager::m_RegisteredGfxDriverMemory) << dynamic;
        // Nothing is left bound: a later draw from memory must not read through some other buffer.
        EXPECT_EQ(0, GetInteger(GL_ARRAY_BUFFER_BINDING)) << dynamic;
        EXPECT_EQ(0, GetInteger(GL_ELEMENT_ARRAY_BUFFER_BINDING)) << dynamic;
    }
    EXPECT_EQ("", Errors());
}

// A mesh whose buffers went with a lost context knows it, and uploaded again it has buffers of its own.
TEST_F(GLES20DrawTest, AMeshWhoseBuffersWereLostKnowsAndUploadsAgain)
{
    // With geometry in buffers, the mesh stops needing the caller's vertices once they are
    // uploaded; that is the state this test begins from and comes back to at its end.
    gGraphicsCaps.gles.useClientSideGeometry = false;
    std::vector<ColorVertex> vertices(3, ColorVertex{0, 0, 0, {1, 2, 3, 4}});
    std::vector<uint16_t> indices = {0, 1, 2};
    GLES2VBO* vbo = static_cast<GLES2VBO*>(m_Device->CreateVBO());
    vbo->UpdateVertexData(MeshData(vertices));
    IndexBufferData data;
    data.indices = indices.data();
    data.count = int(indices.size());
    vbo->UpdateIndexData(data);
    ASSERT_FALSE(vbo->IsVertexBufferLost());
    ASSERT_FALSE(vbo->IsIndexBufferLost());
    // Stands in for a lost context: the mesh treats its buffers as gone although GL was not
    // touched. It then reports both as lost and goes back to relying on source vertices until the
    // next upload.
    vbo->MarkBuffersLost();
    EXPECT_TRUE(vbo->IsVertexBufferLost());
    EXPECT_TRUE(vbo->IsIndexBufferLost());
    EXPECT_TRUE(vbo->IsUsingSourceVertices());
    // The mesh uploads again, as it does after a lost context.
    vbo->UpdateVertexData(MeshData(vertices));
    vbo->UpdateIndexData(data);
    EXPECT_FALSE(vbo->IsVertexBufferLost());
    EXPECT_FALSE(vbo->IsIndexBufferLost());
    EXPECT_FALSE(vbo->IsUsingSourceVertices());
    m_Device->DeleteVBO(vbo);
    EXPECT_EQ("", Errors());
}

// A dynamic mesh stays in memory up to and including 1024 bytes, for vertices and for indices
// alike. One step beyond that it gets a buffer. Whether the mesh still uses its source data is the
// exact opposite of whether it has a buffer, and both are checked.
TEST_F(GLES20DrawTest, ClientSideLimitsKeepSmallDynamicGeometryInMemory)
{
    gGraphicsCaps.gles.useClientSideGeometry = true;
    struct Case
    {
        int bytes;
        bool buffer;
    };
    // The two sizes sit on either side of the limit: 1024 bytes are 64 vertices of 16 bytes, 1040
    // bytes are 65. The stride is 16, so 1040 is the smallest size over the limit that is made of
    // whole vertices.
    for (const Case& c : {Case{1024, false}, Case{1025 + 15, true}})
    {
        // Stride 16: the CPU copy of n vertices is n x 16 bytes (16-byte aligned streams).
        std::vector<uint8_t> raw(size_t(c.bytes / 16 * 16 + (c.bytes % 16 ? 16 : 0)));
        VertexBufferData data;
        data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 4};
        data.streams[0].channelMask = 1;
        data.streams[0].stride = 16;
        data.buffer = raw.data();
        data.vertexCount = int(raw.size() / 16);
        GLES2VBO* vbo = static_cast<GLES2VBO*>(m_Device->CreateVBO());
        vbo->SetVertexStreamMode(0, VBO::kStreamModeDynamic);
        vbo->UpdateVertexData(data);
        EXPECT_EQ(c.buffer, vbo->UsesVertexBuffer()) << c.bytes;
        // Kept in memory, the geometry is drawn from the mesh's own vertices, which it must then keep.
        EXPECT_EQ(!c.buffer, vbo->IsUsingSourceVertices()) << c.bytes;
        m_Device->DeleteVBO(vbo);
    }
    // An index takes two bytes, so 512 indices are exactly 1024 bytes and stay in memory, while
    // 513 are 1026 and go to a buffer.
    for (int count : {512, 513})
    {
        std::vector<uint16_t> indices(size_t(count), 0);
        GLES2VBO* vbo = static_cast<GLES2VBO*>(m_Device->CreateVBO());
        // Indices have a dynamic setting of their own, apart from the vertex streams' mode, and it
        // has to be set before the upload that decides where they are kept.
        vbo->SetIndicesDynamic(true);
        IndexBufferData data;
        data.indices = indices.data();
        data.count = count;
        vbo->UpdateIndexData(data);
        EXPECT_EQ(count > 512, vbo->UsesIndexBuffer()) << count;
        EXPECT_EQ(count <= 512, vbo->IsUsingSourceIndices()) << count;
        m_Device->DeleteVBO(vbo);
    }
    EXPECT_EQ("", Errors());
}

// Ten indices hold two whole quads, and the two left over are dropped. Each quad becomes two
// triangles of three indices, so 2 x 6 = 12 indices and 4 triangles are drawn.
TEST_P(GLES20DrawScene, TenQuadIndicesDrawTwelveTriangleIndices)
{
    std::vector<ColorVertex> vertices = {{-1, -1, 0, {255, 0, 0, 255}}, {1, -1, 0, {255, 0, 0, 255}},
                                         {1, 1, 0, {255, 0, 0, 255}},   {-1, 1, 0, {255, 0, 0, 255}}};
    std::vector<uint16_t> indices = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1};
    VBO* vbo = MeshVBO(vertices, indices);
    m_Decorator->ClearLog();
    vbo->DrawVBO(PositionColor(), 0, 10, kPrimitiveQuads, 0, 4);
    EXPECT_EQ(4, m_Device->GetFrameStats().GetDrawStats().triangles);
    GLint bound = 0;
    gles::gGL->glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &bound);
    m_Device->DeleteVBO(vbo);
    const std::vector<uint8_t> pixels = ReadPixels();
    ExpectPixel(pixels, 32, 32, 255, 0, 0, "quad mesh");
    EXPECT_EQ("", Errors());
}

// Each draw enables the attributes its assignment feeds and disables those an earlier draw left on;
// an assigned channel the mesh lacks gets no attribute. An attribute still reading the same buffer
// and layout is not pointed again, even across a disable (GL keeps the pointer).
TEST_F(GLES20DrawTest, VertexAttributesFollowEachDrawsAssignment)
{
    std::vector<ColorVertex> vertices = {{-1, -1, 0, {0, 255, 0, 255}}, {1, -1, 0, {0, 255, 0, 255}},
                                         {1, 1, 0, {0, 255, 0, 255}},   {-1, 1, 0, {0, 255, 0, 255}}};
    std::vector<uint16_t> indices = {0, 1, 2, 0, 2, 3};
    VBO* vbo = MeshVBO(vertices, indices);
    // Forgets what earlier draws enabled and pointed, so the counts below start from nothing: the
    // first draw has to enable both of its attributes, whatever ran before.
    InvalidateVertexInputCacheGLES20();
    EXPECT_EQ(0u, GetEnabledVertexAttributesGLES20());
    const uint32_t position = 1u << kVertexCompVertex, color = 1u << kVertexCompColor;

    m_Decorator->ClearLog();
    vbo->DrawVBO(PositionColor(), 0, 6, kPrimitiveTriangles, 0, 4);
    EXPECT_EQ(position | color, GetEnabledVertexAttributesGLES20());
    EXPECT_EQ(2, m_Decorator->CountCalls("glEnableVertexAttribArray"));

    ChannelAssigns positionOnly;
    positionOnly.Bind(kShaderChannelVertex, kVertexCompVertex);
    // Dropping the colour costs one disable and nothing else. The position still reads the same
    // buffer with the same layout, so it is neither pointed nor enabled again.
    m_Decorator->ClearLog();
    vbo->DrawVBO(positionOnly, 0, 6, kPrimitiveTriangles, 0, 4);
    EXPECT_EQ(position, GetEnabledVertexAttributesGLES20());
    EXPECT_EQ(0, m_Decorator->CountCalls("glVertexAttribPointer"));
    EXPECT_EQ(1, m_Decorator->CountCalls("glDisableVertexAttribArray"));
    EXPECT_EQ(0, m_Decorator->CountCalls("glEnableVertexAttribArray"));

    // The mesh has no texture coordinates, so binding that channel adds no bit to the mask. Colour
    // comes back with a single enable and no new pointer, because GL kept the one set by the first
    // draw.
    ChannelAssigns withTexCoord = PositionColor();
    withTexCoord.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
    m_Decorator->ClearLog();
    vbo->DrawVBO(withTexCoord, 0, 6, kPrimitiveTriangles, 0, 4);
    EXPECT_EQ(position | color, GetEnabledVertexAttributesGLES20());
    EXPECT_EQ(0, m_Decorator->CountCalls("glVertexAttribPointer"));
    EXPECT_EQ(1, m_Decorator->CountCalls("glEnableVertexAttribArray"));

    // An input the program reads from no channel gets no attribute either, and the draw still shows.
    ChannelAssigns withUnfedInput = PositionColor();
    withUnfedInput.Bind(kShaderChannelNone, kVertexCompTexCoord1);
    m_Decorator->ClearLog();
    vbo->DrawVBO(withUnfedInput, 0, 6, kPrimitiveTriangles, 0, 4);
    EXPECT_EQ(position | color, GetEnabledVertexAttributesGLES20());
    EXPECT_EQ(0, m_Decorator->CountCalls("glEnableVertexAttribArray"));
    EXPECT_EQ(0, m_Decorator->CountCalls("glDisableVertexAttribArray")); // it was never on

    m_Device->DeleteVBO(vbo);
    ExpectPixel(ReadPixels(), 32, 32, 0, 255, 0, "mesh");
    EXPECT_EQ("", Errors());
}

// Positions are read as they are, colours normalized; other inputs are normalized when stored as signed
// bytes (normals, packed texture coordinates) and read as they are otherwise.
TEST_F(GLES20DrawTest, AttributesAreNormalizedForColoursAndSignedBytesOnly)
{
    // Each row pairs the stored formats with the normalized flag GL should hold for normal and
    // texture coordinate. Normalizing maps a signed byte of 127 to 1.0; without it the shader
    // would read 127.0. The last row shows that a colour format is not enough: as a texture
    // coordinate it is read as it is.
    const struct
    {
        VertexChannelFormat normal, texCoord;
        GLint normalNormalized, texCoordNormalized;
    } cases[] = {{kChannelFormatByte, kChannelFormatFloat, GL_TRUE, GL_FALSE},
                 {kChannelFormatFloat, kChannelFormatByte, GL_FALSE, GL_TRUE},
                 {kChannelFormatFloat16, kChannelFormatColor, GL_FALSE, GL_FALSE}};
    ChannelAssigns channels = PositionColor();
    channels.Bind(kShaderChannelNormal, kVertexCompNormal);
    channels.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
    std::vector<uint16_t> indices = {0, 1, 2};
    // The engine's call table carries no attribute queries: the driver answers them directly.
    const auto getAttribute = reinterpret_cast<void (*)(GLuint, GLenum, GLint*)>(eglGetProcAddress("glGetVertexAttribiv"));
    ASSERT_TRUE(getAttribute != nullptr);
    const auto normalized = [&](GLuint location) {
        // Starts at a value that is neither GL_TRUE nor GL_FALSE, so a query that writes nothing
        // cannot pass for an answer.
        GLint value = -1;
        getAttribute(location, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &value);
        return value;
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "normal " << c.normal << ", texcoord " << c.texCoord);
        std::vector<uint8_t> raw(3 * 48, 0);
        VertexBufferData data;
        // The 48-byte vertex leaves room for the widest format in the table: position at 0, colour
        // at 12, normal at 16 and texture coordinate at 32, where four floats end exactly at 48.
        // The same offsets then serve all three rows.
        data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        data.channels[kShaderChannelColor] = {0, 12, kChannelFormatColor, 4};
        data.channels[kShaderChannelNormal] = {0, 16, uint8_t(c.normal), 3};
        data.channels[kShaderChannelTexCoord0] = {0, 32, uint8_t(c.texCoord), 4};
        data.streams[0].channelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) |
                                      (1u << kShaderChannelNormal) | (1u << kShaderChannelTexCoord0);
        data.streams[0].stride = 48;
        data.buffer = raw.data();
        data.vertexCount = 3;
        data.bufferSize = int(raw.size());
        VBO* vbo = m_Device->CreateVBO();
        vbo->UpdateVertexData(data);
        vbo->UpdateIndexData(IndexData(indices));
        vbo->DrawVBO(channels, 0, 3, kPrimitiveTriangles, 0, 3);
        // Locations 0 to 3 are position, colour, normal and the first texture coordinate. The
        // first two are the same for all rows; the last two follow the row.
        EXPECT_EQ(GL_FALSE, normalized(0));
        EXPECT_EQ(GL_TRUE, normalized(1));
        EXPECT_EQ(c.normalNormalized, normalized(2));
        EXPECT_EQ(c.texCoordNormalized, normalized(3));
        m_Device->DeleteVBO(vbo);
    }
    EXPECT_EQ("", Errors());
}

// Repeated draws of one mesh bind and point nothing again; another mesh re-binds and re-points.
TEST_F(GLES20DrawTest, DrawsBindAndPointOnlyWhatChanged)
{
    const auto quad = [](uint8_t r, uint8_t g, uint8_t b) {
        return std::vector<ColorVertex>{{-1, -1, 0, {r, g, b, 255}}, {1, -1, 0, {r, g, b, 255}},
                                        {1, 1, 0, {r, g, b, 255}},   {-1, 1, 0, {r, g, b, 255}}};
    };
    std::vector<uint16_t> indices = {0, 1, 2, 0, 2, 3};
    std::vector<ColorVertex> greenVertices = quad(0, 255, 0), redVertices = quad(255, 0, 0);
    VBO* green = MeshVBO(greenVertices, indices);
    VBO* red = MeshVBO(redVertices, indices);
    struct Case
    {
        VBO* mesh;
        int binds, pointers;
        uint8_t r, g, b;
    };
    // A mesh drawn for the first time or after another one binds its vertex and index buffers and
    // points position and colour: two and two. Drawn again straight away it needs neither. The
    // last row shows that going back to the green mesh costs the full price, as just the latest
    // state is remembered.
    for (const Case& c : {Case{green, 2, 2, 0, 255, 0}, Case{green, 0, 0, 0, 255, 0}, Case{red, 2, 2, 255, 0, 0},
                          Case{red, 0, 0, 255, 0, 0}, Case{green, 2, 2, 0, 255, 0}})
    {
        m_Decorator->ClearLog();
        c.mesh->DrawVBO(PositionColor(), 0, 6, kPrimitiveTriangles, 0, 4);
        EXPECT_EQ(c.binds, m_Decorator->CountCalls("glBindBuffer"));
        EXPECT_EQ(c.pointers, m_Decorator->CountCalls("glVertexAttribPointer"));
        // The colour is read after each draw, so a bind or pointer wrongly skipped would show as
        // the other mesh's colour even if the counts agreed.
        ExpectPixel(ReadPixels(), 32, 32, c.r, c.g, c.b, "mesh");
    }
    m_Device->DeleteVBO(green);
    m_Device->DeleteVBO(red);
    EXPECT_EQ("", Errors());
}

TEST_P(GLES20DrawScene, FogParametersAndLinearFogPicture)
{
    GfxFogParams fog;
    fog.mode = kFogLinear;
    // Equal start and end make the range zero. The z and w parameters are both divided by that
    // range, so they must come out as 0 here and not as infinities. The exponential factors in x
    // and y depend on the density alone and are still filled in.
    fog.start = fog.end = 5.0f;
    fog.density = 2.0f;
    m_Device->EnableFog(fog);
    m_Device->ImmediateBegin(kPrimitiveTriangles);
    m_Device->ImmediateEnd();
    m_Device->BeforeDrawCall(false);
    const Vector4f p = m_Device->GetBuiltinParamValues().GetVectorParam(kShaderVecFFFogParams);
    EXPECT_FLOAT_EQ(2.0f * 1.2011224f, p.x);
    EXPECT_FLOAT_EQ(2.0f * 1.442695f, p.y);
    EXPECT_EQ(0.0f, p.z);
    EXPECT_EQ(0.0f, p.w);

    // Linear fog from clip depth 0 to 1: a white quad at depth z shows (1 - f) fog + f white, where
    // f = clamp(-z/(end-start) + end/(end-start)).
    fog.start = 0.0f;
    fog.end = 1.0f;
    fog.density = 1.0f;
    fog.color[0] = 1.0f;
    fog.color[1] = 0.0f;
    fog.color[2] = 0.0f;
    fog.color[3] = 1.0f;
    m_Device->EnableFog(fog);
    // With start 0 and end 1 the factor is f = 1 - z. The depth is a clip depth that the identity
    // matrices pass through unchanged, and the two quads fill the left and right halves.
    const float depths[2] = {0.25f, 0.75f};
    m_Device->ImmediateBegin(kPrimitiveQuads);
    m_Device->ImmediateColor(1, 1, 1, 1);
    ImmediateQuad(-1, -1, 0, 1, depths[0]);
    ImmediateQuad(0, -1, 1, 1, depths[1]);
    m_Device->ImmediateEnd();
    const std::vector<uint8_t> pixels = ReadPixels();
    gles20test::WritePNG("gles20_linear_fog.png", kSize, kSize, pixels);
    for (int i = 0; i < 2; ++i)
    {
        // At depth 0.25 f is 0.75 and green and blue are 191; at 0.75 f is 0.25 and they are 64.
        // Red is 255 in both, since the red fog and the white quad each have full red.
        const float f = 1.0f - depths[i];
        const int gb = int(f * 255.0f + 0.5f);
        ExpectPixel(pixels, i == 0 ? 16 : 48, 32, 255, gb, gb, "fogged quad");
    }
    EXPECT_EQ("", Errors());
}

// The fixed-function cache keeps vertex shaders, fragment shaders and linked programs separately.
// The first draw makes one of each, the second none, and alpha testing needs a new fragment shader
// and a program linked with it while the vertex shader is reused: 1, 2 and 2.
TEST_F(GLES20DrawTest, AlphaTestAloneCompilesOneFragmentShader)
{
    // Programs cached by earlier tests would hide the first compilation, so the cache is emptied.
    // The counters are compared as differences and need not start at zero.
    ClearFixedFunctionPrograms();
    const FixedFunctionCacheCounts before = GetFixedFunctionCacheCountsGLES20();
    auto draw = [&] {
        m_Device->ImmediateBegin(kPrimitiveTriangles);
        m_Device->ImmediateVertex(0, 0, 0);
        m_Device->ImmediateVertex(1, 0, 0);
        m_Device->ImmediateVertex(0, 1, 0);
        m_Device->ImmediateEnd();
    };
    draw();
    draw();
    GfxBlendState blend;
    blend.alphaTest = kFuncGreater;
    m_Device->SetBlendState(m_Device->CreateBlendState(blend), 0.5f);
    draw();
    const FixedFunctionCacheCounts after = GetFixedFunctionCacheCountsGLES20();
    EXPECT_EQ(1, after.vertexShaders - before.vertexShaders);
    EXPECT_EQ(2, after.fragmentShaders - before.fragmentShaders);
    EXPECT_EQ(2, after.programs - before.programs);
    EXPECT_EQ("", Errors());
}

} // namespace

namespace
{
// One matrix as it was handed to GL: the location it went to and its elements in column order, 16
// for a 4 x 4 matrix or 9 for a 3 x 3 one.
struct MatrixUpload
{
    GLint location;
    std::vector<float> values;
};
// A GL entry point is a plain function pointer and cannot carry a test's own data, so the record
// and the real function it forwards to live at file scope.
std::vector<MatrixUpload> g_MatrixUploads;
void(GL_APIENTRY* g_RealUniformMatrix4fv)(GLint, GLsizei, GLboolean, const GLfloat*) = nullptr;

// Copies the values during the call, because the pointer belongs to the caller and may not last.
// One matrix is recorded, whatever the count says. The call is then passed on, so GL ends up with
// the same uniforms as without the recording.
void GL_APIENTRY CaptureUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value)
{
    g_MatrixUploads.push_back({location, std::vector<float>(value, value + 16)});
    g_RealUniformMatrix4fv(location, count, transpose, value);
}

// The device's draw preparation with every matrix it sends recorded in g_MatrixUploads (emptied first).
void PrepareDrawRecordingMatrices(GfxDeviceGLES20& device)
{
    g_MatrixUploads.clear();
    // The real function is saved before the recording one is installed. The other way round, the
    // recording function would forward to itself without end. The table is put back right after
    // the preparation, so later uploads are not recorded.
    g_RealUniformMatrix4fv = gles::gGL->glUniformMatrix4fv;
    gles::gGL->glUniformMatrix4fv = &CaptureUniformMatrix4fv;
    device.BeforeDrawCall(false);
    gles::gGL->glUniformMatrix4fv = g_RealUniformMatrix4fv;
}

// `program` as the device's vertex program over a zeroed value buffer, until Unbind.
struct VertexProgramBinding
{
    // Hooks a program into the device for the length of a test. The value buffer has at least 16
    // bytes, so its pointer is valid even for a program that has no values of its own. There is no
    // destructor: a test calls Unbind itself while the program still exists.
    VertexProgramBinding(GfxDeviceGLES20& device, GpuProgram& program, const CreateGpuProgramOutput& output)
        : device(device), values(size_t(std::max(output.params->GetValuesSize(), 16)), 0)
    {
        programs[kShaderVertex] = &program;
        params[kShaderVertex] = output.params;
        buffers[kShaderVertex] = values.data();
        device.SetShadersThreadable(output.channelAssigns, programs, params, buffers);
    }
    // The device keeps the program's index table: it is dropped before the program goes.
    void Unbind()
    {
        device.SetBuiltinParamIndices(kShaderVertex, nullptr);
        programs[kShaderVertex] = nullptr;
        device.SetShadersThreadable(nullptr, programs, params, buffers);
    }

    GfxDeviceGLES20& device;
    std::vector<uint8_t> values;
    // The arrays start out null for all shader stages, so the vertex slot is the one stage given
    // to the device.
    GpuProgram* programs[kShaderTypeCount] = {};
    const GpuProgramParameters* params[kShaderTypeCount] = {};
    const uint8_t* buffers[kShaderTypeCount] = {};
};

// Both stages share one source, split by VERTEX and FRAGMENT. The shader reads something from each
// of its four matrices because a GLSL linker drops uniforms that are not used, and a dropped one
// would have no location to look up.
const char* kBuiltinsProgram = R"(#ifdef VERTEX
attribute highp vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _World2Object;
uniform highp mat4 glstate_matrix_texture0;
uniform highp mat4 glstate_matrix_texture1;
varying lowp vec4 c;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    c = _World2Object[0] + glstate_matrix_texture0[1] + glstate_matrix_texture1[2];
}
#endif
#ifdef FRAGMENT
varying lowp vec4 c;
void main()
{
    gl_FragColor = c;
}
#endif
)";

// Covers three special cases at once: a world matrix rescaled before it is inverted, a texture
// unit that has a transform but no texture, and a texgen mode the device does not know, which is
// logged once and falls back to identity.
TEST_F(GLES20DrawTest, BuiltinMatricesFollowNormalizationAndTextureUnits)
{
    CreateGpuProgramOutput output;
    GlslGpuProgramGLES program(kBuiltinsProgram, output);
    ASSERT_NE(nullptr, output.params);
    ASSERT_NE(0u, program.GetProgram(0));

    // World: scale (2, 4, 8) and a translation; normalization by scale with inverse scale 0.5.
    Matrix4x4f world;
    world.SetScale(Vector3f(2, 4, 8));
    world.SetPosition(Vector3f(1, 2, 3));
    m_Device->SetWorldMatrix(world.GetPtr());
    m_Device->SetNormalizationBackface(kNormalizationScale, false);
    m_Device->SetInverseScale(0.5f);
    // Unit 1 has a transform but no texture in use; unit 0 has a texture and an unknown texgen mode.
    const float shifted[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    m_Device->SetTextureTransform(1, kTexDim2D, kTexGenDisabled, false, shifted);
    m_Device->SetTexture(kShaderFragment, 0, 0, TextureID(), kTexDim2D, 0.0f);
    m_Device->SetTextureTransform(0, kTexDim2D, TexGenMode(7), false, shifted);

    VertexProgramBinding binding(*m_Device, program, output);

    LogCapture log;
    PrepareDrawRecordingMatrices(*m_Device);
    EXPECT_EQ(1, log.CountContaining("Unknown TexGen mode 7"));

    const GLuint name = program.GetProgram(0);
    // Returns the first matrix recorded for the uniform's location, or an empty vector if none was
    // sent. The caller checks the size first, so a matrix that was not sent fails there and is not
    // indexed.
    auto uploaded = [&](const char* uniform) {
        const GLint location = gles::gGL->glGetUniformLocation(name, uniform);
        for (const MatrixUpload& u : g_MatrixUploads)
            if (u.location == location)
                return u.values;
        return std::vector<float>();
    };
    // _World2Object inverts the world matrix whose first three columns' xyz are halved.
    Matrix4x4f halved = world;
    // The scale (2, 4, 8) becomes (1, 2, 4) while the translation (1, 2, 3) stays as it is. The
    // inverse therefore has the diagonal 1, 0.5, 0.25 and the translation -1, -1, -0.75.
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            halved.Get(row, column) *= 0.5f;
    Matrix4x4f expected;
    InvertMatrix4x4_General3D(halved.GetPtr(), expected.GetPtr());
    const std::vector<float> inverse = uploaded("_World2Object");
    ASSERT_EQ(16u, inverse.size());
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(expected[i], inverse[size_t(i)], 1e-5f) << i;
    // Both units were given the shifted transform, so an identity upload shows that it was not
    // used. The shift would otherwise stand in elements 12 to 14.
    const std::vector<float> identity(Matrix4x4f::identity.GetPtr(), Matrix4x4f::identity.GetPtr() + 16);
    EXPECT_EQ(identity, uploaded("glstate_matrix_texture1")) << "a unit beyond those in use";
    EXPECT_EQ(identity, uploaded("glstate_matrix_texture0")) << "an unknown texgen mode";
    binding.Unbind();
    EXPECT_EQ("", Errors());
}

// The preparation compares each matrix with the one the program last received and sends just those
// that differ. Each step changes one transform, and the number sent shows which matrices depend on
// it.
TEST_F(GLES20DrawTest, BuiltinMatricesAreSentAgainOnlyWhenTheyChange)
{
    CreateGpuProgramOutput output;
    GlslGpuProgramGLES program(kBuiltinsProgram, output);
    ASSERT_NE(nullptr, output.params);
    VertexProgramBinding binding(*m_Device, program, output);

    const GLint mvp = gles::gGL->glGetUniformLocation(program.GetProgram(0), "glstate_matrix_mvp");
    const GLint worldToObject = gles::gGL->glGetUniformLocation(program.GetProgram(0), "_World2Object");
    // Prepares one draw and returns the locations sent, in order. The record is emptied at the
    // start of each preparation, so g_MatrixUploads afterwards describes the latest one alone.
    const auto prepare = [&] {
        PrepareDrawRecordingMatrices(*m_Device);
        std::vector<GLint> locations;
        for (const MatrixUpload& u : g_MatrixUploads)
            locations.push_back(u.location);
        return locations;
    };
    const auto sent = [](const std::vector<GLint>& locations, GLint location) {
        return std::count(locations.begin(), locations.end(), location);
    };
    EXPECT_EQ(4u, prepare().size()) << "the first draw sends every built-in matrix";
    EXPECT_TRUE(prepare().empty()) << "a second draw of the same object sends none";

    Matrix4x4f world;
    world.SetPosition(Vector3f(0.25f, 0, 0));
    m_Device->SetWorldMatrix(world.GetPtr());
    const std::vector<GLint> moved = prepare();
    // The world matrix goes into the combined matrix and into the inverse, so two are sent.
    // Neither unit's texture matrix depends on it here.
    EXPECT_EQ(2u, moved.size()) << "the texture matrices stay as they were";
    EXPECT_EQ(1, sent(moved, mvp));
    EXPECT_EQ(1, sent(moved, worldToObject));
    // Element 12 is the x translation in column order. It is +0.25 in the combined matrix and
    // would be -0.25 in the inverse, so this check also relies on the combined matrix being sent
    // first.
    const MatrixUpload& first = g_MatrixUploads[0];
    EXPECT_EQ(0.25f, first.values[12]) << "the translation reaches the program";

    // Back to where it was two draws ago: sent again, as the program holds the moved matrices now.
    m_Device->SetWorldMatrix(Matrix4x4f::identity.GetPtr());
    EXPECT_EQ(2u, prepare().size());
    EXPECT_TRUE(prepare().empty());

    // A new projection moves only the matrix made from it.
    Matrix4x4f projection;
    projection.SetScale(Vector3f(2, 2, 1));
    m_Device->SetProjectionMatrix(projection);
    const std::vector<GLint> projected = prepare();
    ASSERT_EQ(1u, projected.size());
    EXPECT_EQ(mvp, projected[0]);
    // The world is back at identity, so the x scale of 2 from the projection appears unchanged in
    // the first element of the combined matrix.
    EXPECT_EQ(2.0f, g_MatrixUploads[0].values[0]);

    binding.Unbind();
    EXPECT_EQ("", Errors());
}

// Generated texture coordinates read the vertex data: object-space texgen on unit 0 points location 3 at
// the positions, a normal-driven texgen on unit 1 points location 4 at the normals, both enabled in GL
// and kept enabled, unpointed again, by the next draw of the same mesh.
TEST_F(GLES20DrawTest, TexGenUnitsReadPositionsAndNormalsFromEnabledAttributes)
{
    // A texture has to be set on a unit for it to count as in use; a texgen mode on its own is not
    // enough. Units 0 and 1 are both put in use before their modes are set.
    m_Device->SetTexture(kShaderFragment, 0, 0, TextureID(), kTexDim2D, 0.0f);
    m_Device->SetTexture(kShaderFragment, 1, 0, TextureID(), kTexDim2D, 0.0f);
    m_Device->SetTextureTransform(0, kTexDim2D, kTexGenObject, true, nullptr);
    m_Device->SetTextureTransform(1, kTexDim2D, kTexGenSphereMap, true, nullptr);
    ASSERT_TRUE(m_Device->IsPositionRequiredForTexGen(0));
    ASSERT_TRUE(m_Device->IsNormalRequiredForTexGen(1));

    // Six floats a vertex: the position at byte 0 and the normal at byte 12, with a stride of 24.
    // The values can all be zero because the test asks where the attributes point, not what is
    // drawn.
    std::vector<float> vertices(4 * 6, 0.0f);
    VertexBufferData data;
    data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    data.channels[kShaderChannelNormal] = {0, 12, kChannelFormatFloat, 3};
    data.streams[0].channelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal);
    data.streams[0].stride = 24;
    data.buffer = reinterpret_cast<uint8_t*>(vertices.data());
    data.bufferSize = int(vertices.size() * 4);
    data.vertexCount = 4;
    VBO* vbo = m_Device->CreateVBO();
    vbo->UpdateVertexData(data);
    std::vector<uint16_t> indices = {0, 1, 2, 0, 2, 3};
    IndexBufferData index;
    index.indices = indices.data();
    index.count = 6;
    vbo->UpdateIndexData(index);
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    channels.Bind(kShaderChannelNormal, kVertexCompNormal);
    InvalidateVertexInputCacheGLES20();

    // The engine's call table carries no attribute queries: the driver answers them directly.
    const auto getAttribute = reinterpret_cast<void (*)(GLuint, GLenum, GLint*)>(eglGetProcAddress("glGetVertexAttribiv"));
    const auto getPointer =
        reinterpret_cast<void (*)(GLuint, GLenum, void**)>(eglGetProcAddress("glGetVertexAttribPointerv"));
    ASSERT_TRUE(getAttribute != nullptr && getPointer != nullptr);
    const uint32_t generated = (1u << kVertexCompTexCoord0) | (1u << kVertexCompTexCoord1);
    for (int draw = 0; draw < 2; ++draw)
    {
        SCOPED_TRACE(draw == 0 ? "first draw" : "second draw");
        m_Decorator->ClearLog();
        vbo->DrawVBO(channels, 0, 6, kPrimitiveTriangles, 0, 4);
        // Position and normal have bits of their own in the mask, so it is reduced to the two
        // generated sets before comparing.
        EXPECT_EQ(generated, GetEnabledVertexAttributesGLES20() & generated);
        struct Expected
        {
            GLuint location;
            uintptr_t offset;
        };
        // With a buffer bound, the pointer GL reports is a byte offset into it: location 3 reads
        // the positions at 0, location 4 the normals at 12. Both have size 3 and stride 24, as the
        // source channel has, though they feed texture coordinates.
        for (const Expected& e : {Expected{3, 0}, Expected{4, 12}})
        {
            GLint enabled = 0, size = 0, stride = 0;
            getAttribute(e.location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
            getAttribute(e.location, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
            getAttribute(e.location, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
            void* pointer = nullptr;
            getPointer(e.location, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
            EXPECT_EQ(GL_TRUE, enabled) << "location " << e.location;
            EXPECT_EQ(3, size) << "location " << e.location;
            EXPECT_EQ(24, stride) << "location " << e.location;
            EXPECT_EQ(e.offset, reinterpret_cast<uintptr_t>(pointer)) << "location " << e.location;
        }
        // Position and normal on the first draw and the two generated sets; nothing again on the second.
        EXPECT_EQ(draw == 0 ? 4 : 0, m_Decorator->CountCalls("glEnableVertexAttribArray"));
    }
    m_Device->DeleteVBO(vbo);
    EXPECT_EQ("", Errors());
}

// The colour comes from one uniform and the position passes straight through, so the program's
// value buffer has a single vector to follow.
const char* kTintProgram = R"(#ifdef VERTEX
attribute highp vec4 _glesVertex;
void main()
{
    gl_Position = _glesVertex;
}
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Tint_u;
void main()
{
    gl_FragColor = _Tint_u;
}
#endif
)";

// Setting a program keeps a copy of its values: the caller's buffer may change or go before the draw.
TEST_F(GLES20DrawTest, SettingAProgramKeepsACopyOfItsValues)
{
    CreateGpuProgramOutput output;
    GlslGpuProgramGLES program(kTintProgram, output);
    ASSERT_NE(nullptr, output.params);
    const size_t size = size_t(output.params->GetValuesSize());
    ASSERT_LT(0u, size);
    Tintforge::PropertySheet sheet;
    sheet.SetVector(Tintforge::FastPropertyName("_Tint_u"), Vector4f(0, 1, 0, 1));
    std::vector<uint8_t> values(size + 64);
    output.params->PrepareValues(&sheet, values.data());
    // The buffer is longer than the program's values, so just the first size bytes are kept for
    // the comparison with the device's copy.
    const std::vector<uint8_t> prepared(values.begin(), values.begin() + std::ptrdiff_t(size));
    GpuProgram* programs[kShaderTypeCount] = {};
    const GpuProgramParameters* params[kShaderTypeCount] = {};
    const uint8_t* buffers[kShaderTypeCount] = {};
    programs[kShaderVertex] = &program;
    params[kShaderVertex] = output.params;
    buffers[kShaderVertex] = values.data();
    m_Device->SetShadersThreadable(output.channelAssigns, programs, params, buffers);
    // Overwriting the caller's buffer is the real test: a device that had kept the pointer would
    // now hold 0xee bytes and differ from the prepared values.
    std::fill(values.begin(), values.end(), uint8_t(0xee));
    EXPECT_EQ(prepared, m_Device->GetState().programValues);
    programs[kShaderVertex] = nullptr;
    // Setting no program empties the stored values, so nothing of the old program is left over for
    // a later draw. It also lets go of the program before it is destroyed at the end of the test.
    m_Device->SetShadersThreadable(nullptr, programs, params, buffers);
    EXPECT_TRUE(m_Device->GetState().programValues.empty());
    EXPECT_EQ("", Errors());
}

// A program's values reach GL only when they differ from what it was last sent: binding it again with
// the same tint sends nothing, a new tint is sent once, and going back sends again.
TEST_F(GLES20DrawTest, AProgramsValuesAreSentOnlyWhenTheyChange)
{
    CreateGpuProgramOutput output;
    GlslGpuProgramGLES program(kTintProgram, output);
    ASSERT_NE(nullptr, output.params);
    ASSERT_NE(0u, program.GetProgram(0));
    Tintforge::PropertySheet sheet;
    std::vector<uint8_t> values(size_t(output.params->GetValuesSize()) + 64);
    // Goes the whole way from property sheet to GL: sets the tint, packs it into the value buffer,
    // applies the program and returns how many vector uploads that took.
    const auto bind = [&](const Vector4f& tint) {
        sheet.SetVector(Tintforge::FastPropertyName("_Tint_u"), tint);
        output.params->PrepareValues(&sheet, values.data());
        m_Decorator->ClearLog();
        program.ApplyGpuProgramGLES(*output.params, values.data());
        return m_Decorator->CountCalls("glUniform4fv");
    };
    const Vector4f red(1, 0, 0, 1), green(0, 1, 0, 1);
    struct Step
    {
        Vector4f tint;
        int sent;
    };
    // The last step returns to red, which was sent before, and expects an upload. What counts is
    // the value the program holds now, which is green, and not whether a value was ever sent.
    for (const Step& step : {Step{red, 1}, Step{red, 0}, Step{green, 1}, Step{green, 0}, Step{red, 1}})
        EXPECT_EQ(step.sent, bind(step.tint)) << step.tint.x << " " << step.tint.y;
    const GLint location = gles::gGL->glGetUniformLocation(program.GetProgram(0), "_Tint_u");
    ASSERT_GE(location, 0);
    // The cache entry for the tint's location must hold what was sent last, red: 1 then 0 in its
    // first two components.
    const float* sent = reinterpret_cast<const float*>(program.GetUniformCache(0).Entry(location));
    EXPECT_EQ(1.0f, sent[0]);
    EXPECT_EQ(0.0f, sent[1]);
    EXPECT_EQ("", Errors());
}
} // namespace

namespace
{
// Every draw call the device makes, mode and count, while installed.
struct DrawCall
{
    // An indexed draw leaves first at 0, and so do the expected calls in the tables. Comparing it
    // therefore also checks that an array draw starts at vertex 0.
    GLenum mode;
    GLsizei count;
    GLint first = 0; // of an array draw
    bool operator==(const DrawCall& o) const { return mode == o.mode && count == o.count && first == o.first; }
};
std::vector<DrawCall> g_DrawCalls;
void(GL_APIENTRY* g_RealDrawArrays)(GLenum, GLint, GLsizei) = nullptr;
void(GL_APIENTRY* g_RealDrawElements)(GLenum, GLsizei, GLenum, const void*) = nullptr;

void GL_APIENTRY CaptureDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    g_DrawCalls.push_back({mode, count, first});
    g_RealDrawArrays(mode, first, count);
}

void GL_APIENTRY CaptureDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    g_DrawCalls.push_back({mode, count});
    g_RealDrawElements(mode, count, type, indices);
}

// Records draw calls for as long as the object lives: the constructor empties the record and
// installs the two recording functions, the destructor puts the real ones back. Two must not be
// alive at once, as the inner one would save the recording functions as the real ones and they
// would call themselves.
struct DrawCapture
{
    DrawCapture()
    {
        g_DrawCalls.clear();
        g_RealDrawArrays = gles::gGL->glDrawArrays;
        g_RealDrawElements = gles::gGL->glDrawElements;
        gles::gGL->glDrawArrays = &CaptureDrawArrays;
        gles::gGL->glDrawElements = &CaptureDrawElements;
    }
    ~DrawCapture()
    {
        gles::gGL->glDrawArrays = g_RealDrawArrays;
        gles::gGL->glDrawElements = g_RealDrawElements;
    }
};

// One row of the topology tests: what is asked for, the GL call that must come out, and the number
// of primitives the statistics should show. The topology is a plain int because meshes and chunks
// use different enums.
struct TopologyCase
{
    int topology; // GfxPrimitiveType, or a DynamicVBO::RenderMode for chunks
    int count;    // indices (or vertices where nothing is indexed)
    DrawCall call;
    int primitives;
};

// The frame statistics of one draw after a reset: calls, primitives, vertices.
std::vector<int> DrawStatsOf(GfxDevice& device)
{
    // Packs the three counters in the fixed order calls, primitives, vertices, so that a test can
    // compare them at once. The triangles counter also holds lines and points when those are
    // drawn.
    const auto& stats = device.GetFrameStats().GetDrawStats();
    return {stats.calls, stats.triangles, stats.vertices};
}

// Each mesh topology reaches GL in its own mode with the indices asked for, and the frame statistics count
// its primitives: a strip of n indices makes n - 2 triangles, a line strip n - 1 lines.
TEST_F(GLES20DrawTest, EachMeshTopologyDrawsItsModeAndCountsItsPrimitives)
{
    std::vector<ColorVertex> vertices(8, ColorVertex{0, 0, 0, {255, 255, 255, 255}});
    std::vector<uint16_t> indices = {0, 1, 2, 3, 4, 5, 6, 7};
    VBO* vbo = MeshVBO(vertices, indices);
    // GL ES has no quads, so the last row expects triangles: 8 indices are 2 quads, 2 x 6 = 12
    // triangle indices and 4 triangles. The other rows keep their count and change just the mode.
    const TopologyCase cases[] = {
        {kPrimitiveTriangles, 6, {GL_TRIANGLES, 6}, 2},
        {kPrimitiveTriangleStripDeprecated, 5, {GL_TRIANGLE_STRIP, 5}, 3},
        {kPrimitiveLines, 6, {GL_LINES, 6}, 3},
        {kPrimitiveLineStrip, 5, {GL_LINE_STRIP, 5}, 4},
        {kPrimitivePoints, 5, {GL_POINTS, 5}, 5},
        {kPrimitiveQuads, 8, {GL_TRIANGLES, 12}, 4},
    };
    for (const TopologyCase& c : cases)
    {
        m_Device->GetFrameStats().ResetFrame();
        DrawCapture capture;
        vbo->DrawVBO(PositionColor(), 0, uint32_t(c.count), GfxPrimitiveType(c.topology), 0, 8);
        EXPECT_EQ(std::vector<DrawCall>{c.call}, g_DrawCalls) << c.topology;
        // The vertex figure is 8 for all rows because it comes from the vertex range passed to the
        // draw, not from how many indices were used.
        EXPECT_EQ((std::vector<int>{1, c.primitives, 8}), DrawStatsOf(*m_Device)) << c.topology;
    }
    m_Device->DeleteVBO(vbo);
    EXPECT_EQ("", Errors());
}

// The same for each mode of a streamed chunk; quads come from the shared quad index list.
TEST_F(GLES20DrawTest, EachChunkModeDrawsItsModeAndCountsItsPrimitives)
{
    DynamicVBO& dynamic = m_Device->GetDynamicVBO();
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    const TopologyCase cases[] = {
        {DynamicVBO::kDrawIndexedTriangles, 6, {GL_TRIANGLES, 6}, 2},
        {DynamicVBO::kDrawTriangleStrip, 5, {GL_TRIANGLE_STRIP, 5}, 3},
        {DynamicVBO::kDrawQuads, 8, {GL_TRIANGLES, 12}, 4},
        {DynamicVBO::kDrawIndexedTriangleStrip, 5, {GL_TRIANGLE_STRIP, 5}, 3},
        {DynamicVBO::kDrawIndexedLines, 6, {GL_LINES, 6}, 3},
        {DynamicVBO::kDrawIndexedPoints, 5, {GL_POINTS, 5}, 5},
    };
    for (const TopologyCase& c : cases)
    {
        const auto mode = DynamicVBO::RenderMode(c.topology);
        // Strips and quads take no indices from the caller. For them the row's count is a number
        // of vertices; for the other modes it is a number of indices over a fixed 8 vertices.
        const bool indexed = mode != DynamicVBO::kDrawTriangleStrip && mode != DynamicVBO::kDrawQuads;
        void* vertices = nullptr;
        void* indices = nullptr;
        ASSERT_TRUE(dynamic.GetChunk(mask, 8, indexed ? 8 : 0, mode, &vertices, &indices)) << c.topology;
        std::memset(vertices, 0, 8 * sizeof(ColorVertex));
        if (indexed)
        {
            ASSERT_NE(nullptr, indices);
            const uint16_t list[8] = {0, 1, 2, 3, 4, 5, 6, 7};
            std::memcpy(indices, list, sizeof(list));
        }
        const uint32_t vertexCount = indexed ? 8 : uint32_t(c.count);
        // Room for 8 was asked for, but the draw follows what is released. The line row releases 6
        // indices and must draw GL_LINES with 6, counted as 3 lines.
        dynamic.ReleaseChunk(vertexCount, indexed ? uint32_t(c.count) : 0);
        m_Device->GetFrameStats().ResetFrame();
        DrawCapture capture;
        dynamic.DrawChunk(PositionColor());
        EXPECT_EQ(std::vector<DrawCall>{c.call}, g_DrawCalls) << c.topology;
        EXPECT_EQ((std::vector<int>{1, c.primitives, int(vertexCount)}), DrawStatsOf(*m_Device)) << c.topology;
    }
    EXPECT_EQ("", Errors());
}

// And for immediate mode, whose quads are drawn from its own index list.
TEST_F(GLES20DrawTest, EachImmediatePrimitiveDrawsItsModeAndCountsItsPrimitives)
{
    const TopologyCase cases[] = {
        {kPrimitiveTriangles, 6, {GL_TRIANGLES, 6}, 2},
        {kPrimitiveTriangleStripDeprecated, 5, {GL_TRIANGLE_STRIP, 5}, 3},
        {kPrimitiveQuads, 8, {GL_TRIANGLES, 12}, 4},
        {kPrimitiveLines, 6, {GL_LINES, 6}, 3},
    };
    for (const TopologyCase& c : cases)
    {
        m_Device->ImmediateBegin(GfxPrimitiveType(c.topology));
        for (int v = 0; v < c.count; ++v)
            m_Device->ImmediateVertex(0, 0, 0);
        // The reset and the capture come after the vertices and before the end, so they cover the
        // one draw ImmediateEnd makes. The vertex counts are far below the flush limit, so nothing
        // was drawn earlier.
        m_Device->GetFrameStats().ResetFrame();
        DrawCapture capture;
        m_Device->ImmediateEnd();
        EXPECT_EQ(std::vector<DrawCall>{c.call}, g_DrawCalls) << c.topology;
        EXPECT_EQ((std::vector<int>{1, c.primitives, c.count}), DrawStatsOf(*m_Device)) << c.topology;
    }
    // A primitive immediate mode does not draw issues no call and counts nothing.
    m_Device->ImmediateBegin(kPrimitivePoints);
    m_Device->ImmediateVertex(0, 0, 0);
    m_Device->GetFrameStats().ResetFrame();
    {
        // The inner block ends the capture before the statistics are read. Both must stay empty: a
        // batch of points is dropped, not drawn in another mode.
        DrawCapture capture;
        m_Device->ImmediateEnd();
        EXPECT_TRUE(g_DrawCalls.empty());
    }
    EXPECT_EQ((std::vector<int>{0, 0, 0}), DrawStatsOf(*m_Device));
    EXPECT_EQ("", Errors());
}

// The position uses the combined matrix and the colour adds one column of each of the other ten,
// which keeps all eleven uniforms active in the linked program. The sum itself has no meaning.
const char* kInstanceMatricesProgram = R"(#ifdef VERTEX
attribute highp vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp mat4 _Object2World;
uniform highp mat4 _World2Object;
uniform highp mat4 glstate_matrix_transpose_modelview0;
uniform highp mat4 glstate_matrix_invtrans_modelview0;
uniform highp mat4 glstate_matrix_texture0;
uniform highp mat4 glstate_matrix_texture1;
uniform highp mat4 glstate_matrix_texture2;
uniform highp mat4 glstate_matrix_texture3;
uniform highp mat4 glstate_matrix_texture4;
varying lowp vec4 c;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    c = glstate_matrix_modelview0[0] + _Object2World[0] + _World2Object[0] + glstate_matrix_transpose_modelview0[0] +
        glstate_matrix_invtrans_modelview0[0] + glstate_matrix_texture0[0] + glstate_matrix_texture1[0] +
        glstate_matrix_texture2[0] + glstate_matrix_texture3[0] + glstate_matrix_texture4[0];
}
#endif
#ifdef FRAGMENT
varying lowp vec4 c;
void main()
{
    gl_FragColor = c;
}
#endif
)";

// The normal matrix alone: its uniform is the program's only one, at location 0.
const char* kNormalMatrixProgram = R"(#ifdef VERTEX
attribute highp vec4 _glesVertex;
uniform highp mat3 _glesNormalMatrix;
varying lowp vec4 c;
void main()
{
    gl_Position = _glesVertex;
    c = vec4(_glesNormalMatrix * vec3(1.0, 2.0, 3.0), 1.0);
}
#endif
#ifdef FRAGMENT
varying lowp vec4 c;
void main()
{
    gl_FragColor = c;
}
#endif
)";

// Kept apart from the 4 x 4 record, so a test can also show that a matrix did not go out through
// the wrong one of the two upload functions.
std::vector<MatrixUpload> g_Matrix3Uploads;
void(GL_APIENTRY* g_RealUniformMatrix3fv)(GLint, GLsizei, GLboolean, const GLfloat*) = nullptr;

// The 3 x 3 twin of CaptureUniformMatrix4fv: copies nine floats, then forwards the call.
void GL_APIENTRY CaptureUniformMatrix3fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value)
{
    g_Matrix3Uploads.push_back({location, std::vector<float>(value, value + 9)});
    g_RealUniformMatrix3fv(location, count, transpose, value);
}

::testing::AssertionResult MatricesNear(const Matrix4x4f& expected, const std::vector<float>& actual)
{
    // A uniform that was not sent arrives here as an empty vector. It is reported as such before
    // any element is read.
    if (actual.size() != 16)
        return ::testing::AssertionFailure() << "not sent";
    for (int i = 0; i < 16; ++i)
        if (std::fabs(expected[i] - actual[size_t(i)]) > 1e-4f)
            return ::testing::AssertionFailure() << "element " << i << " is " << actual[size_t(i)] << ", not "
                                                 << expected[i];
    return ::testing::AssertionSuccess();
}

// A view turned a quarter about y and moved back, a world scaled by two and moved, a projection that
// halves x: each built-in matrix a program names reaches it made from these, and each texture matrix
// follows its unit's texgen mode.
TEST_F(GLES20DrawTest, EachBuiltinMatrixAProgramNamesReachesItFromTheTransforms)
{
    CreateGpuProgramOutput output;
    GlslGpuProgramGLES program(kInstanceMatricesProgram, output);
    ASSERT_NE(nullptr, output.params);
    ASSERT_NE(0u, program.GetProgram(0));

    Matrix4x4f view;
    view.SetIdentity();
    // With row first and column second, these four entries turn the z axis onto x and x onto -z.
    // The quarter turn is exact in floats, and a rotation that is not symmetric makes a swapped
    // transpose show up.
    view.Get(0, 0) = 0.0f;
    view.Get(0, 2) = 1.0f;
    view.Get(2, 0) = -1.0f;
    view.Get(2, 2) = 0.0f;
    view.SetPosition(Vector3f(0, 0, -5));
    Matrix4x4f world;
    world.SetScale(Vector3f(2, 2, 2));
    world.SetPosition(Vector3f(1, 2, 3));
    Matrix4x4f projection;
    projection.SetScale(Vector3f(0.5f, 1, 1));
    m_Device->SetViewMatrix(view.GetPtr());
    m_Device->SetWorldMatrix(world.GetPtr());
    m_Device->SetProjectionMatrix(projection);
    // With rescaling off the inverse world matrix is the plain inverse: diagonal 0.5 and
    // translation -0.5, -1, -1.5.
    m_Device->SetNormalizationBackface(kNormalizationDisabled, false);

    // Units 0 to 3 in use: eye-linear, cube reflection, object space with a transform, sphere map with
    // none; unit 4 beyond the units in use.
    Matrix4x4f shift;
    shift.SetIdentity();
    shift.SetPosition(Vector3f(5, 6, 7));
    for (int unit = 0; unit < 4; ++unit)
        m_Device->SetTexture(kShaderFragment, unit, 0, TextureID(), kTexDim2D, 0.0f);
    m_Device->SetTextureTransform(0, kTexDim2D, kTexGenEyeLinear, false, shift.GetPtr());
    m_Device->SetTextureTransform(1, kTexDim2D, kTexGenCubeReflect, true, nullptr);
    m_Device->SetTextureTransform(2, kTexDim2D, kTexGenObject, false, shift.GetPtr());
    m_Device->SetTextureTransform(3, kTexDim2D, kTexGenSphereMap, true, nullptr);
    // Unit 4 gets the same mode and transform as unit 2 but no texture, so the two differ in
    // nothing else when one is expected to be the shift and the other identity.
    m_Device->SetTextureTransform(4, kTexDim2D, kTexGenObject, false, shift.GetPtr());

    VertexProgramBinding binding(*m_Device, program, output);
    PrepareDrawRecordingMatrices(*m_Device);
    const GLuint name = program.GetProgram(0);
    const auto uploaded = [&](const char* uniform) {
        const GLint location = gles::gGL->glGetUniformLocation(name, uniform);
        for (const MatrixUpload& u : g_MatrixUploads)
            if (u.location == location)
                return u.values;
        return std::vector<float>();
    };
    // A point goes through the world first and then the view. The world's origin lands at (1, 2,
    // 3), and the view takes that to (3, 2, -6): x from the old z, and z from -1 less 5.
    const Matrix4x4f worldView = view * world;
    Matrix4x4f transposed, inverseWorldView, inverseTransposed, inverseWorld;
    TransposeMatrix4x4(&worldView, &transposed);
    InvertMatrix4x4_General3D(worldView.GetPtr(), inverseWorldView.GetPtr());
    TransposeMatrix4x4(&inverseWorldView, &inverseTransposed);
    InvertMatrix4x4_General3D(world.GetPtr(), inverseWorld.GetPtr());
    // The cube units' matrix: the view's rotation alone (the world's scale divided out, no translation).
    Matrix4x4f rotation = view;
    rotation.SetPosition(Vector3f(0, 0, 0));
    // Eye-linear applies the unit's transform after the world-view matrix, while object space uses
    // the transform alone, since its coordinates are the untransformed positions. The sphere map
    // has no transform and stays identity.
    const struct
    {
        const char* uniform;
        Matrix4x4f expected;
    } cases[] = {
        {"glstate_matrix_mvp", projection * worldView},
        {"glstate_matrix_modelview0", worldView},
        {"_Object2World", world},
        {"_World2Object", inverseWorld},
        {"glstate_matrix_transpose_modelview0", transposed},
        {"glstate_matrix_invtrans_modelview0", inverseTransposed},
        {"glstate_matrix_texture0", shift * worldView},
        {"glstate_matrix_texture1", rotation},
        {"glstate_matrix_texture2", shift},
        {"glstate_matrix_texture3", Matrix4x4f::identity},
        {"glstate_matrix_texture4", Matrix4x4f::identity},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(MatricesNear(c.expected, uploaded(c.uniform))) << c.uniform;
    binding.Unbind();
    EXPECT_EQ("", Errors());
}

// The normal matrix is the world-view's upper 3 x 3, with the inverse scale applied when normals are
// rescaled rather than normalized.
TEST_F(GLES20DrawTest, TheNormalMatrixIsTheWorldViewsRotationPartRescaledWhereAsked)
{
    // The world scales by 2 and the view is identity, so the upper 3 x 3 has 2 on its diagonal.
    // Rescaling multiplies it by the inverse scale 0.5 and gives 1; full normalization leaves the
    // 2 alone.
    CreateGpuProgramOutput output;
    GlslGpuProgramGLES program(kNormalMatrixProgram, output);
    ASSERT_NE(nullptr, output.params);
    ASSERT_EQ(0, gles::gGL->glGetUniformLocation(program.GetProgram(0), "_glesNormalMatrix"));
    Matrix4x4f world;
    world.SetScale(Vector3f(2, 2, 2));
    world.SetPosition(Vector3f(1, 2, 3));
    m_Device->SetWorldMatrix(world.GetPtr());
    m_Device->SetInverseScale(0.5f);
    VertexProgramBinding binding(*m_Device, program, output);
    const struct
    {
        NormalizationMode mode;
        float diagonal;
    } cases[] = {{kNormalizationDisabled, 2.0f}, {kNormalizationScale, 1.0f}, {kNormalizationFull, 2.0f}};
    for (const auto& c : cases)
    {
        m_Device->SetNormalizationBackface(c.mode, false);
        g_Matrix3Uploads.clear();
        // The same save, install, prepare and restore order as in PrepareDrawRecordingMatrices,
        // written out here for the 3 x 3 upload. The diagonals run 2, 1, 2, so each mode has a new
        // matrix to send.
        g_RealUniformMatrix3fv = gles::gGL->glUniformMatrix3fv;
        gles::gGL->glUniformMatrix3fv = &CaptureUniformMatrix3fv;
        m_Device->BeforeDrawCall(false);
        gles::gGL->glUniformMatrix3fv = g_RealUniformMatrix3fv;
        ASSERT_EQ(1u, g_Matrix3Uploads.size()) << c.mode;
        EXPECT_EQ(0, g_Matrix3Uploads[0].location);
        const std::vector<float> expected = {c.diagonal, 0, 0, 0, c.diagonal, 0, 0, 0, c.diagonal};
        EXPECT_EQ(expected, g_Matrix3Uploads[0].values) << c.mode;
    }
    binding.Unbind();
    EXPECT_EQ("", Errors());
}

// Each built-in matrix reaches a program that reads it alone, where its uniform is at location 0.
TEST_F(GLES20DrawTest, EachBuiltinMatrixReachesAProgramThatReadsItAlone)
{
    // A program with a single uniform has it at location 0, a valid place that is easily mistaken
    // for none; GL says -1 when a uniform does not exist. Each matrix is tried there in turn, so
    // one that skips location 0 shows up.
    const struct
    {
        const char* uniform;
        bool mat3;
    } cases[] = {{"glstate_matrix_mvp", false},
                 {"glstate_matrix_modelview0", false},
                 {"_Object2World", false},
                 {"_World2Object", false},
                 {"glstate_matrix_transpose_modelview0", false},
                 {"glstate_matrix_invtrans_modelview0", false},
                 {"glstate_matrix_texture0", false},
                 {"glstate_matrix_texture7", false},
                 {"_glesNormalMatrix", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.uniform);
        const std::string name = c.uniform;
        // Builds a shader that multiplies the position by the named matrix and nothing else. A 3 x
        // 3 matrix takes the position's xyz, and a w of 1 is added to make four components again.
        const std::string source = std::string("#ifdef VERTEX\nattribute highp vec4 _glesVertex;\nuniform highp ") +
                                   (c.mat3 ? "mat3 " : "mat4 ") + name + ";\nvoid main()\n{\n    gl_Position = " +
                                   (c.mat3 ? "vec4(" + name + " * _glesVertex.xyz, 1.0)" : name + " * _glesVertex") +
                                   ";\n}\n#endif\n#ifdef FRAGMENT\nvoid main()\n{\n    gl_FragColor = vec4(1.0);\n}\n#endif\n";
        CreateGpuProgramOutput output;
        GlslGpuProgramGLES program(source.c_str(), output);
        ASSERT_NE(nullptr, output.params);
        ASSERT_EQ(0, gles::gGL->glGetUniformLocation(program.GetProgram(0), c.uniform));
        VertexProgramBinding binding(*m_Device, program, output);
        g_Matrix3Uploads.clear();
        g_RealUniformMatrix3fv = gles::gGL->glUniformMatrix3fv;
        gles::gGL->glUniformMatrix3fv = &CaptureUniformMatrix3fv;
        PrepareDrawRecordingMatrices(*m_Device);
        gles::gGL->glUniformMatrix3fv = g_RealUniformMatrix3fv;
        // Both upload functions are being recorded. One matrix must arrive through the function
        // for its size and the other record must be empty.
        const std::vector<MatrixUpload>& sent = c.mat3 ? g_Matrix3Uploads : g_MatrixUploads;
        ASSERT_EQ(1u, sent.size());
        EXPECT_EQ(0, sent[0].location);
        EXPECT_TRUE((c.mat3 ? g_MatrixUploads : g_Matrix3Uploads).empty());
        binding.Unbind();
    }
    EXPECT_EQ("", Errors());
}

// A unit bound after invalidation, with no texgen set since, reads the identity texture matrix, no error.
TEST_F(GLES20DrawTest, AUnitBoundAfterInvalidationReadsTheIdentityTextureMatrix)
{
    CreateGpuProgramOutput output;
    GlslGpuProgramGLES program(kBuiltinsProgram, output);
    ASSERT_NE(nullptr, output.params);
    // The order matters: the invalidation comes first, then the unit is put in use with no texgen
    // set in between, which is the state under test.
    m_Device->InvalidateState();
    m_Device->SetTexture(kShaderFragment, 0, 0, TextureID(), kTexDim2D, 0.0f);
    VertexProgramBinding binding(*m_Device, program, output);
    LogCapture log;
    PrepareDrawRecordingMatrices(*m_Device);
    EXPECT_EQ(0u, log.CountContaining("Unknown TexGen mode"));
    const GLint location = gles::gGL->glGetUniformLocation(program.GetProgram(0), "glstate_matrix_texture0");
    const std::vector<float> identity(Matrix4x4f::identity.GetPtr(), Matrix4x4f::identity.GetPtr() + 16);
    // Without this flag the loop would check nothing if the matrix had not been sent at all, and
    // the test would still pass.
    bool sent = false;
    for (const MatrixUpload& u : g_MatrixUploads)
        if (u.location == location)
        {
            sent = true;
            EXPECT_EQ(identity, u.values);
        }
    EXPECT_TRUE(sent);
    binding.Unbind();
    EXPECT_EQ("", Errors());
}

// A mesh of positions in stream 0 and colours in stream 1 (at a 16-byte boundary), both dynamic.
struct TwoStreamMesh
{
    std::vector<uint8_t> bytes;
    VertexBufferData data;

    // Lays out 48 bytes of positions, then 16 bytes of colours from offset 48, a multiple of 16.
    // The data member points into this object's own bytes, so a copied mesh would still point at
    // the original's; tests build it in place and keep it alive through the upload.
    explicit TwoStreamMesh(uint8_t red, uint8_t green)
    {
        const float positions[12] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
        bytes.resize(48 + 16);
        std::memcpy(bytes.data(), positions, sizeof(positions));
        for (int v = 0; v < 4; ++v)
        {
            const uint8_t rgba[4] = {red, green, 0, 255};
            std::memcpy(bytes.data() + 48 + v * 4, rgba, 4);
        }
        data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        data.channels[kShaderChannelColor] = {1, 0, kChannelFormatColor, 4};
        data.streams[0].channelMask = 1u << kShaderChannelVertex;
        data.streams[0].stride = 12;
        data.streams[1].channelMask = 1u << kShaderChannelColor;
        data.streams[1].offset = 48;
        data.streams[1].stride = 4;
        data.buffer = bytes.data();
        data.bufferSize = int(bytes.size());
        data.vertexCount = 4;
    }
};

// A stream written through a mapping reaches the draw whichever way the context maps: a range of the
// buffer, the whole buffer only (so a stream that is not all of it is written in the copy and uploaded on
// unmapping), or not at all; a mapped range leaves the rest of the buffer as it was.
TEST_F(GLES20DrawTest, AMappedStreamsNewContentsAreDrawnWhicheverWayTheContextMaps)
{
    gGraphicsCaps.gles.useClientSideGeometry = false;
    // What the context can really do is read before the loop overwrites the flags. A case that
    // needs an entry point the context lacks is skipped, while pretending to have less works
    // anywhere.
    const bool range = gGraphicsCaps.gles.hasMapBufferRange, whole = gGraphicsCaps.gles.hasMapBuffer;
    const struct
    {
        bool range, whole;
    } cases[] = {{true, true}, {false, true}, {false, false}};
    std::vector<uint16_t> indices = {0, 1, 2, 0, 2, 3};
    for (const auto& c : cases)
    {
        if ((c.range && !range) || (c.whole && !whole))
            continue;
        SCOPED_TRACE(::testing::Message() << "range " << c.range << " whole " << c.whole);
        gGraphicsCaps.gles.hasMapBufferRange = c.range;
        gGraphicsCaps.gles.hasMapBuffer = c.whole;
        TwoStreamMesh mesh(255, 0);
        GLES2VBO* vbo = static_cast<GLES2VBO*>(m_Device->CreateVBO());
        vbo->SetVertexStreamMode(0, VBO::kStreamModeDynamic);
        vbo->SetVertexStreamMode(1, VBO::kStreamModeDynamic);
        vbo->UpdateVertexData(mesh.data);
        IndexBufferData index = IndexData(indices);
        vbo->UpdateIndexData(index);
        VertexStreamData stream;
        // Stream 1 is the colours, 4 bytes a vertex, in the middle of a larger buffer. A mapping
        // that ignored the stream's offset would write over the positions instead, and the quad
        // would not fill the middle of the picture.
        ASSERT_TRUE(vbo->MapVertexStream(stream, 1));
        EXPECT_EQ(4u, stream.stride);
        EXPECT_EQ(4u, stream.vertexCount);
        for (int v = 0; v < 4; ++v)
        {
            const uint8_t green[4] = {0, 255, 0, 255};
            std::memcpy(stream.buffer + v * 4, green, 4);
        }
        vbo->UnmapVertexStream(1);
        vbo->DrawVBO(PositionColor(), 0, 6, kPrimitiveTriangles, 0, 4);
        ExpectPixel(ReadPixels(), 32, 32, 0, 255, 0, "mapped colours");
        // The positions: the first stream, not the whole buffer, so the colours in the buffer stay. Each map
        // of a dynamic mesh moves to the next of its three buffers: mapped in GL, that one still holds the
        // first upload's red; mapped in the copy, the whole copy (green) goes up.
        const float black[4] = {0, 0, 0, 1};
        // The next draw covers just the right half, so the full quad drawn above has to be wiped
        // for the left probe to mean anything.
        m_Device->Clear(kGfxClearColor, black, 1.0f, 0);
        ASSERT_TRUE(vbo->MapVertexStream(stream, 0));
        EXPECT_EQ(12u, stream.stride);
        const float rightHalf[12] = {0, -1, 0, 1, -1, 0, 1, 1, 0, 0, 1, 0};
        std::memcpy(stream.buffer, rightHalf, sizeof(rightHalf));
        vbo->UnmapVertexStream(0);
        vbo->DrawVBO(PositionColor(), 0, 6, kPrimitiveTriangles, 0, 4);
        const std::vector<uint8_t> pixels = ReadPixels();
        // With range mapping, the second map reaches a buffer that still has red from the first
        // upload, so the right half is red. In the other two cases the copy, already green, is
        // uploaded whole and the right half is green.
        ExpectPixel(pixels, 48, 32, c.range ? 255 : 0, c.range ? 0 : 255, 0, "the buffer's colours");
        ExpectPixel(pixels, 16, 32, 0, 0, 0, "left of the mapped positions");
        // Every buffer was unmapped again (the engine's call table carries no buffer queries).
        const auto getParameter =
            reinterpret_cast<void (*)(GLenum, GLenum, GLint*)>(eglGetProcAddress("glGetBufferParameteriv"));
        ASSERT_NE(nullptr, getParameter);
        for (int i = 0; i < 3; ++i)
        {
            gles::gGL->glBindBuffer(GL_ARRAY_BUFFER, vbo->GetVertexBuffer(i));
            GLint mapped = -1;
            getParameter(GL_ARRAY_BUFFER, GL_BUFFER_MAPPED_OES, &mapped);
            EXPECT_EQ(GL_FALSE, mapped) << "buffer " << i;
        }
        gles::gGL->glBindBuffer(GL_ARRAY_BUFFER, 0);
        // The loop above bound buffers directly through GL, behind the device's back. Its record
        // of bindings has to be dropped, or a later draw could skip a bind it needs.
        ForgetVertexInputBindingsGLES20();
        m_Device->DeleteVBO(vbo);
        EXPECT_EQ("", Errors());
    }
}

// A dynamic mesh that shrinks to what is kept in memory gives up its buffers and draws from its own copy.
TEST_F(GLES20DrawTest, AMeshThatShrinksIntoMemoryDropsItsBuffersAndDrawsFromItsCopy)
{
    gGraphicsCaps.gles.useClientSideGeometry = true;
    // 80 vertices of 16 bytes are 1280 bytes, over the 1024 that may stay in memory, so this mesh
    // begins with buffers. The four vertices it shrinks to take 64.
    std::vector<ColorVertex> large(80, ColorVertex{0, 0, 0, {0, 0, 255, 255}});
    std::vector<ColorVertex> small = Quad(0, 0, 255);
    std::vector<uint16_t> indices = {0, 1, 2, 0, 2, 3};
    GLES2VBO* vbo = static_cast<GLES2VBO*>(m_Device->CreateVBO());
    vbo->SetVertexStreamMode(0, VBO::kStreamModeDynamic);
    vbo->UpdateVertexData(MeshData(large));
    ASSERT_TRUE(vbo->UsesVertexBuffer());
    m_Decorator->ClearLog();
    vbo->UpdateVertexData(MeshData(small));
    EXPECT_FALSE(vbo->UsesVertexBuffer());
    EXPECT_EQ(1, m_Decorator->CountCalls("glDeleteBuffers"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(0u, vbo->GetVertexBuffer(i)) << i;
    EXPECT_TRUE(vbo->IsUsingSourceVertices());
    // Giving the buffers up is not the same as losing them: the mesh still has its vertices and
    // must not ask its owner for another upload.
    EXPECT_FALSE(vbo->IsVertexBufferLost());
    IndexBufferData index = IndexData(indices);
    vbo->UpdateIndexData(index);
    vbo->DrawVBO(PositionColor(), 0, 6, kPrimitiveTriangles, 0, 4);
    ExpectPixel(ReadPixels(), 32, 32, 0, 0, 255, "mesh from memory");
    m_Device->DeleteVBO(vbo);
    EXPECT_EQ("", Errors());
}

// A chunk draws only what it was released with: an indexed chunk needs indices as well as vertices, a strip
// or quad chunk vertices alone.
TEST_F(GLES20DrawTest, AChunkReleasedWithoutWhatItsModeNeedsDrawsNothing)
{
    DynamicVBO& dynamic = m_Device->GetDynamicVBO();
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    // Each row gives what is released and whether a draw should follow. GetChunk asks for the same
    // room every time, so the released counts are what decides.
    const struct
    {
        DynamicVBO::RenderMode mode;
        uint32_t vertices, indices;
        bool draws;
    } cases[] = {
        {DynamicVBO::kDrawIndexedTriangles, 4, 0, false}, {DynamicVBO::kDrawIndexedTriangles, 0, 6, false},
        {DynamicVBO::kDrawIndexedTriangles, 4, 6, true},  {DynamicVBO::kDrawIndexedLines, 4, 0, false},
        {DynamicVBO::kDrawTriangleStrip, 4, 0, true},     {DynamicVBO::kDrawQuads, 4, 0, true},
        {DynamicVBO::kDrawQuads, 0, 0, false},            {DynamicVBO::kDrawIndexedPoints, 1, 1, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << ", " << c.vertices << " vertices, " << c.indices
                                          << " indices");
        void* vertices = nullptr;
        void* indices = nullptr;
        ASSERT_TRUE(dynamic.GetChunk(mask, 4, 6, c.mode, &vertices, &indices));
        std::memset(vertices, 0, 4 * sizeof(ColorVertex));
        // Strip and quad chunks hand out no index memory, so there is nothing to clear for them.
        // The zeroed data draws shapes without area; the number of draw calls is all that is
        // compared.
        if (indices != nullptr)
            std::memset(indices, 0, 12);
        dynamic.ReleaseChunk(c.vertices, c.indices);
        DrawCapture capture;
        dynamic.DrawChunk(PositionColor());
        EXPECT_EQ(c.draws ? 1u : 0u, g_DrawCalls.size());
    }
    EXPECT_EQ("", Errors());
}

// Texture coordinates generated from normals read the normal channel only where the draw feeds it: a mesh
// drawn without normals leaves the unit's attribute off rather than pointing it at no data.
TEST_F(GLES20DrawTest, NormalTexGenWithoutNormalsInTheDrawEnablesNoAttribute)
{
    m_Device->SetTexture(kShaderFragment, 0, 0, TextureID(), kTexDim2D, 0.0f);
    m_Device->SetTextureTransform(0, kTexDim2D, kTexGenSphereMap, true, nullptr);
    ASSERT_TRUE(m_Device->IsNormalRequiredForTexGen(0));
    std::vector<ColorVertex> vertices = Quad(0, 255, 0);
    std::vector<uint16_t> indices = {0, 1, 2, 0, 2, 3};
    VBO* vbo = MeshVBO(vertices, indices);
    InvalidateVertexInputCacheGLES20();
    vbo->DrawVBO(PositionColor(), 0, 6, kPrimitiveTriangles, 0, 4);
    // Position and colour alone: the bit for the first texture coordinate, which the sphere map
    // would generate from normals, is missing because this mesh has none to read.
    EXPECT_EQ((1u << kVertexCompVertex) | (1u << kVertexCompColor), GetEnabledVertexAttributesGLES20());
    m_Device->DeleteVBO(vbo);
    EXPECT_EQ("", Errors());
}

// A mesh draw starts at the first index byte asked for and reads no index past the mesh's own, with
// quads expanded from that point as well.
TEST_F(GLES20DrawTest, MeshDrawsStartAtTheirFirstIndexAndStopAtTheMeshsLast)
{
    std::vector<ColorVertex> vertices = Halves({255, 0, 0}, {0, 255, 0});
    const std::vector<uint16_t> quadIndices = {0, 1, 2, 3, 4, 5, 6, 7};
    const std::vector<uint16_t> triangleIndices = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    // The start is in bytes and an index takes two, so byte 8 is quad index 4 and byte 12 is
    // triangle index 6, both the start of the right half. Counts of 100 and 600 are cut to the 4
    // and 6 indices left. Byte 24 is the end of the triangle list, so nothing is drawn.
    const struct
    {
        GfxPrimitiveType topology;
        uint32_t firstByte, count;
        bool left, right;
        int triangles;
    } cases[] = {
        {kPrimitiveQuads, 0, 8, true, true, 4},          {kPrimitiveQuads, 8, 4, false, true, 2},
        {kPrimitiveQuads, 8, 100, false, true, 2},       {kPrimitiveQuads, 0, 4, true, false, 2},
        {kPrimitiveTriangles, 12, 6, false, true, 2},    {kPrimitiveTriangles, 12, 600, false, true, 2},
        {kPrimitiveTriangles, 0, 6, true, false, 2},     {kPrimitiveTriangles, 24, 6, false, false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "topology " << c.topology << " from byte " << c.firstByte << ", "
                                          << c.count << " indices");
        // The upload helper takes a vector it could change, so each case works on a copy and the
        // two index lists stay as written.
        std::vector<uint16_t> indices = c.topology == kPrimitiveQuads ? quadIndices : triangleIndices;
        VBO* vbo = MeshVBO(vertices, indices);
        const float black[4] = {0, 0, 0, 1};
        m_Device->Clear(kGfxClearColor, black, 1.0f, 0);
        m_Device->GetFrameStats().ResetFrame();
        vbo->DrawVBO(PositionColor(), c.firstByte, c.count, c.topology, 0, 8);
        EXPECT_EQ(c.triangles, m_Device->GetFrameStats().GetDrawStats().triangles);
        const std::vector<uint8_t> pixels = ReadPixels();
        ExpectPixel(pixels, 16, 32, c.left ? 255 : 0, 0, 0, "left");
        ExpectPixel(pixels, 48, 32, 0, c.right ? 255 : 0, 0, "right");
        m_Device->DeleteVBO(vbo);
    }
    EXPECT_EQ("", Errors());
}

// After a lost context a mesh kept in memory reports its vertices lost too, so its owner uploads them
// again; a mesh that keeps its copy is made again by Recreate, with buffers of its own that draw it.
TEST_F(GLES20DrawTest, LostMeshesAreReportedOrMadeAgain)
{
    std::vector<ColorVertex> vertices = Quad(255, 0, 255);
    std::vector<uint16_t> indices = {0, 1, 2, 0, 2, 3};
    IndexBufferData index = IndexData(indices);

    gGraphicsCaps.gles.useClientSideGeometry = true;
    GLES2VBO* inMemory = static_cast<GLES2VBO*>(m_Device->CreateVBO());
    inMemory->SetVertexStreamMode(0, VBO::kStreamModeDynamic);
    // Four vertices take 64 bytes, so this dynamic mesh gets no buffer. It has nothing in GL to
    // lose, yet it must report itself lost once marked.
    inMemory->UpdateVertexData(MeshData(vertices));
    ASSERT_FALSE(inMemory->UsesVertexBuffer());
    ASSERT_FALSE(inMemory->IsVertexBufferLost());
    inMemory->MarkBuffersLost();
    EXPECT_TRUE(inMemory->IsVertexBufferLost());
    EXPECT_TRUE(inMemory->IsUsingSourceVertices());
    m_Device->DeleteVBO(inMemory);

    gGraphicsCaps.gles.useClientSideGeometry = false;
    GLES2VBO* dynamic = static_cast<GLES2VBO*>(m_Device->CreateVBO());
    dynamic->SetVertexStreamMode(0, VBO::kStreamModeDynamic);
    dynamic->UpdateVertexData(MeshData(vertices));
    dynamic->UpdateIndexData(index);
    // No data is passed in: the vertices and indices come from the copies the mesh keeps. The
    // three vertex buffers and the index buffer must exist afterwards, and the draw shows that
    // they were filled again.
    dynamic->Recreate();
    EXPECT_FALSE(dynamic->IsVertexBufferLost());
    EXPECT_FALSE(dynamic->IsIndexBufferLost());
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(0u, dynamic->GetVertexBuffer(i)) << i;
    EXPECT_NE(0u, dynamic->GetIndexBuffer());
    dynamic->DrawVBO(PositionColor(), 0, 6, kPrimitiveTriangles, 0, 4);
    ExpectPixel(ReadPixels(), 32, 32, 255, 0, 255, "the mesh made again");
    m_Device->DeleteVBO(dynamic);

    // A mesh that never had indices is made again without any.
    GLES2VBO* vertexOnly = static_cast<GLES2VBO*>(m_Device->CreateVBO());
    vertexOnly->UpdateVertexData(MeshData(vertices));
    // The upload counter is compared before and after, which shows that no index upload was
    // attempted, not even an empty one.
    const int uploads = m_Device->GetFrameStats().GetDrawStats().indexBufferUploads;
    vertexOnly->Recreate();
    EXPECT_EQ(0u, vertexOnly->GetIndexBuffer());
    EXPECT_EQ(uploads, m_Device->GetFrameStats().GetDrawStats().indexBufferUploads);
    m_Device->DeleteVBO(vertexOnly);
    EXPECT_EQ("", Errors());
}

// An attribute a draw does not feed is turned off even while a texture unit generates coordinates from the
// positions: only the generating unit's own attribute stays on.
TEST_F(GLES20DrawTest, TexGenKeepsOnlyItsOwnUnitsAttributeOn)
{
    // Positions and two sets of coordinates; the first draw reads the second set through unit 1.
    std::vector<float> vertices(4 * 7, 0.0f);
    VertexBufferData data;
    // Seven floats a vertex: position at 0, first coordinate set at 12 and second at 20, 28 bytes
    // in all. The unused first set is there so that generated coordinates could be told apart from
    // stored ones.
    data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    data.channels[kShaderChannelTexCoord0] = {0, 12, kChannelFormatFloat, 2};
    data.channels[kShaderChannelTexCoord1] = {0, 20, kChannelFormatFloat, 2};
    data.streams[0].channelMask =
        (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0) | (1u << kShaderChannelTexCoord1);
    data.streams[0].stride = 28;
    data.buffer = reinterpret_cast<uint8_t*>(vertices.data());
    data.bufferSize = int(vertices.size() * 4);
    data.vertexCount = 4;
    VBO* vbo = m_Device->CreateVBO();
    vbo->UpdateVertexData(data);
    std::vector<uint16_t> indices = {0, 1, 2, 0, 2, 3};
    IndexBufferData index = IndexData(indices);
    vbo->UpdateIndexData(index);
    InvalidateVertexInputCacheGLES20();
    ChannelAssigns withSecondSet;
    withSecondSet.Bind(kShaderChannelVertex, kVertexCompVertex);
    withSecondSet.Bind(kShaderChannelTexCoord1, kVertexCompTexCoord1);
    vbo->DrawVBO(withSecondSet, 0, 6, kPrimitiveTriangles, 0, 4);
    ASSERT_EQ((1u << kVertexCompVertex) | (1u << kVertexCompTexCoord1), GetEnabledVertexAttributesGLES20());

    // Unit 0 generates from the positions; the second set is no longer fed.
    m_Device->SetTexture(kShaderFragment, 0, 0, TextureID(), kTexDim2D, 0.0f);
    m_Device->SetTextureTransform(0, kTexDim2D, kTexGenObject, true, nullptr);
    ChannelAssigns positionOnly;
    positionOnly.Bind(kShaderChannelVertex, kVertexCompVertex);
    vbo->DrawVBO(positionOnly, 0, 6, kPrimitiveTriangles, 0, 4);
    // Location 3 comes on because unit 0 generates from the positions. Location 4 goes off because
    // this draw no longer feeds the second set.
    EXPECT_EQ((1u << kVertexCompVertex) | (1u << kVertexCompTexCoord0), GetEnabledVertexAttributesGLES20());
    const auto getAttribute = reinterpret_cast<void (*)(GLuint, GLenum, GLint*)>(eglGetProcAddress("glGetVertexAttribiv"));
    ASSERT_NE(nullptr, getAttribute);
    for (const auto& [location, on] : {std::pair{3u, GL_TRUE}, std::pair{4u, GL_FALSE}})
    {
        GLint enabled = -1;
        getAttribute(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        EXPECT_EQ(on, enabled) << "location " << location;
    }
    // A draw feeding the second set again leaves the generating attribute on, and only turns the second on.
    m_Decorator->ClearLog();
    vbo->DrawVBO(withSecondSet, 0, 6, kPrimitiveTriangles, 0, 4);
    // The attributes wanted now are position, unit 0's generated set and the second set. The first
    // two are still on from the draw before, so one enable is all it takes.
    EXPECT_EQ(0, m_Decorator->CountCalls("glDisableVertexAttribArray"));
    EXPECT_EQ(1, m_Decorator->CountCalls("glEnableVertexAttribArray"));
    for (const GLuint location : {3u, 4u})
    {
        GLint on = -1;
        getAttribute(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &on);
        EXPECT_EQ(GL_TRUE, on) << "location " << location;
    }
    // A draw that feeds no positions generates nothing from them: unit 0's attribute goes off as well.
    ChannelAssigns secondSetOnly;
    secondSetOnly.Bind(kShaderChannelTexCoord1, kVertexCompTexCoord1);
    vbo->DrawVBO(secondSetOnly, 0, 6, kPrimitiveTriangles, 0, 4);
    EXPECT_EQ(1u << kVertexCompTexCoord1, GetEnabledVertexAttributesGLES20());
    GLint unit0 = -1;
    getAttribute(3, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &unit0);
    EXPECT_EQ(GL_FALSE, unit0);
    m_Device->DeleteVBO(vbo);
    EXPECT_EQ("", Errors());
}

// The shader system's sub-programs as the device asks for them: one GLSL program, its fogged layout and
// its channels, any of which may be missing.
struct OneSubProgram : ISubPrograms
{
    // The sub-program argument is ignored and the members are returned as they are, null included,
    // so a test decides which part is absent by leaving that member null.
    GpuProgram* GetGpuProgram(Tintforge::SubProgram*) override { return program; }
    GpuProgramParameters* GetReadyParams(Tintforge::SubProgram*, int) override { return params; }
    GpuProgramParameters* GetParams(Tintforge::SubProgram*, int) override { return params; }
    const ChannelAssigns* GetChannels(Tintforge::SubProgram*) override { return channels; }

    GpuProgram* program = nullptr;
    GpuProgramParameters* params = nullptr;
    const ChannelAssigns* channels = nullptr;
};

// Asked for a fogged variant, the device makes the GLSL program of that fog mode; nothing is made for no
// fog or a mode past the last, and a sub-program without a program, layout or channels is left alone.
TEST_F(GLES20DrawTest, FoggedVariantsAreMadeOnlyForAWholeSubProgramAndARealFogMode)
{
    // The interface is shared by the whole program, so the one found here is put back after the
    // loop.
    ISubPrograms* previous = GetISubPrograms();
    // A made-up address that serves as a non-null handle. OneSubProgram does not look at it, and
    // it must not be followed.
    Tintforge::SubProgram* const sub = reinterpret_cast<Tintforge::SubProgram*>(uintptr_t(0x10));
    const struct
    {
        int fog;
        bool program, params, channels, subProgram, access;
        bool made;
    } cases[] = {
        {kFogLinear, true, true, true, true, true, true},    {kFogExp2, true, true, true, true, true, true},
        {kFogDisabled, true, true, true, true, true, false}, {kFogModeCount, true, true, true, true, true, false},
        {kFogLinear, false, true, true, true, true, false},  {kFogLinear, true, false, true, true, true, false},
        {kFogLinear, true, true, false, true, true, false},  {kFogLinear, true, true, true, false, true, false},
        {kFogLinear, true, true, true, true, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "fog " << c.fog << " program " << c.program << " params " << c.params
                                          << " channels " << c.channels << " sub-program " << c.subProgram
                                          << " access " << c.access);
        // A new program for each row, so a fogged variant made for one row cannot be found by the
        // next.
        CreateGpuProgramOutput output;
        GlslGpuProgramGLES program(kTintProgram, output);
        ASSERT_NE(nullptr, output.params);
        GpuProgramParameters fogged;
        ChannelAssigns channels;
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        OneSubProgram access;
        access.program = c.program ? &program : nullptr;
        access.params = c.params ? &fogged : nullptr;
        access.channels = c.channels ? &channels : nullptr;
        SetISubPrograms(c.access ? &access : nullptr);
        m_Device->CreateShaderParameters(c.subProgram ? sub : nullptr, FogMode(c.fog));
        // The program is asked for a variant only when the mode lies between no fog and the count.
        // kFogModeCount is one past the last mode and is not used as an index.
        const bool made = c.fog > kFogDisabled && c.fog < kFogModeCount && program.GetProgram(c.fog) != 0;
        EXPECT_EQ(c.made, made);
    }
    SetISubPrograms(previous);
    EXPECT_EQ("", Errors());
}

// Immediate mode feeds as many texture-coordinate sets as the context has attributes for after position,
// colour and normal, and never more than eight.
TEST_F(GLES20DrawTest, ImmediateModeFeedsTheCoordinateSetsTheAttributesAllow)
{
    // Position, colour and normal take three attributes. Of 16, 13 are left and the limit of eight
    // applies; of 8, five are left; of 4, one; of 3, none. With the first three added, the enables
    // expected are 11, 8, 4 and 3.
    const struct
    {
        int attributes;
        int sets;
    } cases[] = {{16, 8}, {8, 5}, {4, 1}, {3, 0}};
    for (const auto& c : cases)
    {
        gGraphicsCaps.gles.maxAttributes = c.attributes;
        m_Device->ImmediateBegin(kPrimitiveTriangles);
        for (int v = 0; v < 3; ++v)
            m_Device->ImmediateVertex(0, 0, 0);
        m_Decorator->ClearLog();
        m_Device->ImmediateEnd();
        EXPECT_EQ(3 + c.sets, m_Decorator->CountCalls("glEnableVertexAttribArray")) << c.attributes;
        // The batch's buffers are unbound again for whatever draws next.
        EXPECT_EQ(0, GetInteger(GL_ARRAY_BUFFER_BINDING));
        EXPECT_EQ(0, GetInteger(GL_ELEMENT_ARRAY_BUFFER_BINDING));
    }
    EXPECT_EQ("", Errors());
}

// A dynamic mesh made static again keeps its first buffer and gives up the other two.
TEST_F(GLES20DrawTest, ADynamicMeshMadeStaticKeepsOnlyItsFirstBuffer)
{
    gGraphicsCaps.gles.useClientSideGeometry = false;
    std::vector<ColorVertex> vertices(4, ColorVertex{0, 0, 0, {1, 2, 3, 4}});
    GLES2VBO* vbo = static_cast<GLES2VBO*>(m_Device->CreateVBO());
    vbo->SetVertexStreamMode(0, VBO::kStreamModeDynamic);
    vbo->UpdateVertexData(MeshData(vertices));
    // The names are noted while the mesh is dynamic, since the mesh answers 0 for the two it gives
    // up and GL could no longer be asked about them.
    const GLuint names[3] = {vbo->GetVertexBuffer(0), vbo->GetVertexBuffer(1), vbo->GetVertexBuffer(2)};
    vbo->SetVertexStreamMode(0, VBO::kStreamModeNoAccess);
    vbo->UpdateVertexData(MeshData(vertices));
    EXPECT_EQ(names[0], vbo->GetVertexBuffer(0));
    EXPECT_EQ(0u, vbo->GetVertexBuffer(1));
    EXPECT_EQ(0u, vbo->GetVertexBuffer(2));
    const auto isBuffer = reinterpret_cast<GLboolean (*)(GLuint)>(eglGetProcAddress("glIsBuffer"));
    ASSERT_NE(nullptr, isBuffer);
    // A mesh could forget a name without deleting the buffer. Asking GL shows that the first
    // buffer still exists and the other two are really gone.
    EXPECT_EQ(GL_TRUE, isBuffer(names[0]));
    EXPECT_EQ(GL_FALSE, isBuffer(names[1]));
    EXPECT_EQ(GL_FALSE, isBuffer(names[2]));
    m_Device->DeleteVBO(vbo);
    EXPECT_EQ("", Errors());
}

// A channel the mesh lacks feeds nothing, the position channel too: its attribute stays off.
TEST_F(GLES20DrawTest, AMeshWithoutPositionsEnablesNoPositionAttribute)
{
    std::vector<uint8_t> colors(4 * 4, 255);
    VertexBufferData data;
    // Colour is the single channel, so it starts at byte 0 with a stride of 4. The draw still
    // assigns both position and colour, and just the colour may be enabled.
    data.channels[kShaderChannelColor] = {0, 0, kChannelFormatColor, 4};
    data.streams[0].channelMask = 1u << kShaderChannelColor;
    data.streams[0].stride = 4;
    data.buffer = colors.data();
    data.bufferSize = int(colors.size());
    data.vertexCount = 4;
    VBO* vbo = m_Device->CreateVBO();
    vbo->UpdateVertexData(data);
    std::vector<uint16_t> indices = {0, 1, 2};
    IndexBufferData index = IndexData(indices);
    vbo->UpdateIndexData(index);
    InvalidateVertexInputCacheGLES20();
    vbo->DrawVBO(PositionColor(), 0, 3, kPrimitiveTriangles, 0, 4);
    EXPECT_EQ(1u << kVertexCompColor, GetEnabledVertexAttributesGLES20());
    m_Device->DeleteVBO(vbo);
    EXPECT_EQ("", Errors());
}

// Indices the caller brings draw the mesh's vertices from its buffer or, kept in memory, from its copy;
// the mesh's own indices play no part.
TEST_F(GLES20DrawTest, CustomIndicesDrawTheMeshsVertices)
{
    // The mesh's own indices would draw the blue left half and the caller's draw the red right
    // half. Red on the right with black on the left shows that the caller's were used and the
    // mesh's were not.
    std::vector<ColorVertex> vertices = Halves({0, 0, 255}, {255, 0, 0});
    std::vector<uint16_t> ownIndices = {0, 1, 2, 0, 2, 3};
    for (const bool inMemory : {false, true})
    {
        SCOPED_TRACE(inMemory ? "kept in memory" : "in a buffer");
        gGraphicsCaps.gles.useClientSideGeometry = inMemory;
        GLES2VBO* vbo = static_cast<GLES2VBO*>(m_Device->CreateVBO());
        // A dynamic stream is needed for the vertices to stay in memory. Eight vertices take 128
        // bytes, well under the limit.
        if (inMemory)
            vbo->SetVertexStreamMode(0, VBO::kStreamModeDynamic);
        vbo->UpdateVertexData(MeshData(vertices));
        IndexBufferData index = IndexData(ownIndices);
        vbo->UpdateIndexData(index);
        ASSERT_EQ(!inMemory, vbo->UsesVertexBuffer());
        const float black[4] = {0, 0, 0, 1};
        m_Device->Clear(kGfxClearColor, black, 1.0f, 0);
        m_Device->GetFrameStats().ResetFrame();
        uint16_t rightHalf[6] = {4, 5, 6, 4, 6, 7};
        vbo->DrawCustomIndexed(PositionColor(), rightHalf, 6, kPrimitiveTriangles, 4, 4, 4);
        const std::vector<uint8_t> pixels = ReadPixels();
        ExpectPixel(pixels, 48, 32, 255, 0, 0, "the custom indices' quad");
        ExpectPixel(pixels, 16, 32, 0, 0, 0, "the mesh's own quad");
        const auto& stats = m_Device->GetFrameStats().GetDrawStats();
        EXPECT_EQ(1, stats.calls);
        EXPECT_EQ(2, stats.triangles);
        EXPECT_EQ(4, stats.vertices);
        m_Device->DeleteVBO(vbo);
    }
    EXPECT_EQ("", Errors());
}
// An index buffer holds two bytes an index, and nothing for a mesh that gave none: the driver memory
// recorded for it says so.
TEST_F(GLES20DrawTest, IndexBuffersRecordTwoBytesAnIndexAndNothingWithoutIndices)
{
    gGraphicsCaps.gles.useClientSideGeometry = false;
    std::vector<uint16_t> indices = {0, 1, 2, 2, 1, 3, 3, 1, 0};
    // Nine indices of two bytes make 18. The second row passes the same count with a null pointer:
    // the mesh still has an index buffer, but nothing is recorded for it and nothing is left over
    // after its deletion.
    const struct
    {
        bool given;
        int64_t bytes;
    } cases[] = {{true, 18}, {false, 0}};
    for (const auto& c : cases)
    {
        GLES2VBO* vbo = static_cast<GLES2VBO*>(m_Device->CreateVBO());
        const int64_t before = MemoryManager::m_RegisteredGfxDriverMemory;
        IndexBufferData data = IndexData(indices);
        if (!c.given)
            data.indices = nullptr;
        vbo->UpdateIndexData(data);
        EXPECT_TRUE(vbo->UsesIndexBuffer()) << c.given;
        EXPECT_EQ(c.bytes, MemoryManager::m_RegisteredGfxDriverMemory - before) << c.given;
        m_Device->DeleteVBO(vbo);
        EXPECT_EQ(before, MemoryManager::m_RegisteredGfxDriverMemory) << c.given;
    }
    EXPECT_EQ("", Errors());
}
// The instance scale reaches a program in as many components as it declares, one to four.
TEST_F(GLES20DrawTest, TheInstanceScaleReachesAProgramInItsDeclaredComponents)
{
    const auto getUniform = reinterpret_cast<void (*)(GLuint, GLint, GLfloat*)>(eglGetProcAddress("glGetUniformfv"));
    ASSERT_NE(nullptr, getUniform);
    // Each row declares the scale with a different type and uses its last component in the shader,
    // which keeps the uniform active in the linked program.
    const struct
    {
        const char* type;
        const char* use;
        int components;
    } cases[] = {{"float", "velto_Scale", 1}, {"vec2", "velto_Scale.y", 2}, {"vec4", "velto_Scale.w", 4}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        const std::string source = std::string("#ifdef VERTEX\nattribute highp vec4 _glesVertex;\nuniform highp ") +
                                   c.type + " velto_Scale;\nvoid main()\n{\n    gl_Position = _glesVertex * " + c.use +
                                   ";\n}\n#endif\n#ifdef FRAGMENT\nvoid main()\n{\n    gl_FragColor = vec4(1.0);\n}\n#endif\n";
        CreateGpuProgramOutput output;
        GlslGpuProgramGLES program(source.c_str(), output);
        ASSERT_NE(nullptr, output.params);
        const GLint location = gles::gGL->glGetUniformLocation(program.GetProgram(0), "velto_Scale");
        ASSERT_GE(location, 0);
        VertexProgramBinding binding(*m_Device, program, output);
        m_Device->GetBuiltinParamValues().SetInstanceVectorParam(0, Vector4f(2, 3, 4, 5));
        m_Device->BeforeDrawCall(false);
        // Reading back a uniform writes as many floats as its type has, so the rest keep their -1.
        // Just the declared components are compared: for vec2 those are 2 and 3.
        float values[4] = {-1, -1, -1, -1};
        getUniform(program.GetProgram(0), location, values);
        const float expected[4] = {2, 3, 4, 5};
        for (int i = 0; i < c.components; ++i)
            EXPECT_EQ(expected[i], values[i]) << i;
        binding.Unbind();
    }
    EXPECT_EQ("", Errors());
}
} // namespace
