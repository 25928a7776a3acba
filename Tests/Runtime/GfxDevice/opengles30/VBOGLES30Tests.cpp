// Geometry on the OpenGL ES 3.0 device: a mesh drawn from pooled buffers, the dynamic stream's ring,
// indices replaced while in flight, chunks mapped or kept in CPU memory, the triangles counted per
// chunk mode, and texture-coordinate generation fed from the normals.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <cstring>
#include <vector>

#include "Platform/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/ContextServicesGLES.h"
#include "Runtime/GfxDevice/opengles30/DataBuffersGLES30.h"
#include "Runtime/GfxDevice/opengles30/VBOGLES30.h"
#include "Tests/Runtime/GfxDevice/opengles20/GLES20TestFixture.h"
#include "Tests/Runtime/GfxDevice/opengles30/GLES30TestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// An interleaved vertex of 16 bytes: three floats from offset 0, then four colour bytes from
// offset 12. The channel offsets in MeshData and the literal 16 in the fills and stride checks
// below rest on this layout, so a new field means changing them too.
struct VboColorVertex
{
    float x, y, z;
    uint8_t rgba[4];
};

// Puts the device in a state where a pixel shows the geometry's own colour. With identity matrices
// the positions are clip coordinates already, so a quad from -1 to 1 covers the whole viewport.
class GLES30GeometryTest : public GLES30Test
{
protected:
    void SetUp() override
    {
        GLES30Test::SetUp();
        if (m_Context == nullptr)
            return;
        CreateDevice();
        m_Device->SetViewport(0, 0, kSize, kSize);
        m_Device->SetViewMatrix(Matrix4x4f::identity.GetPtr());
        m_Device->SetWorldMatrix(Matrix4x4f::identity.GetPtr());
        m_Device->SetProjectionMatrix(Matrix4x4f::identity);
        m_Device->DisableScissor();
        m_Device->SetBlendState(m_Device->CreateBlendState(GfxBlendState()), 0.0f);
        GfxRasterState raster;
        // The tests draw the quad with both windings: {0, 1, 2, 0, 2, 3} runs counter-clockwise
        // and the reversed list {3, 2, 0, 2, 1, 0} clockwise. With culling on, one of them would
        // vanish.
        raster.cullMode = kCullOff;
        m_Device->SetRasterState(m_Device->CreateRasterState(raster));
        GfxDepthState depth;
        depth.depthWrite = false;
        // The quads all lie at z = 0. A test that always passes, with no depth written, lets a
        // later quad cover an earlier one at the same depth.
        depth.depthFunc = kFuncAlways;
        m_Device->SetDepthState(m_Device->CreateDepthState(depth));
        m_Device->SetStencilState(m_Device->CreateStencilState(GfxStencilState()), 0);
        const float black[4] = {0, 0, 0, 1};
        m_Device->Clear(kGfxClearAll, black, 1.0f, 0);
        // Done last, so that a test's counts start from its own draws and not from the set-up.
        m_Device->GetFrameStats().ResetFrame();
    }

    // Describes the array as one interleaved stream, stream 0. The result points into the vector
    // rather than holding the vertices, so the vector has to outlive its use. The sizes are exact:
    // four vertices give a bufferSize of 4 * 16 = 64 bytes, which one test below shortens by a
    // single byte to make the stream overrun its data.
    static VertexBufferData MeshData(std::vector<VboColorVertex>& vertices)
    {
        VertexBufferData data;
        data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        data.channels[kShaderChannelColor] = {0, 12, kChannelFormatColor, 4};
        data.streams[0].channelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
        data.streams[0].stride = sizeof(VboColorVertex);
        data.buffer = reinterpret_cast<uint8_t*>(vertices.data());
        data.vertexCount = int(vertices.size());
        data.bufferSize = int(vertices.size() * sizeof(VboColorVertex));
        return data;
    }

    // Binding the colour is what makes a draw take the vertices' colour; a test that wants the
    // device's colour binds the positions alone.
    static ChannelAssigns PositionColor()
    {
        ChannelAssigns channels;
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        channels.Bind(kShaderChannelColor, kVertexCompColor);
        return channels;
    }

    // Builds a quad over the whole viewport in one opaque colour, so the pixel in the middle tells
    // which mesh was drawn. The vectors holding the vertices and indices die on return, so later
    // draws cannot lean on them. The caller owns the mesh and gives it back through DeleteVBO.
    GLES3VBO* MakeQuadMesh(uint8_t r, uint8_t g, uint8_t b, bool dynamic = false)
    {
        std::vector<VboColorVertex> vertices = {{-1, -1, 0, {r, g, b, 255}}, {1, -1, 0, {r, g, b, 255}},
                                             {1, 1, 0, {r, g, b, 255}},   {-1, 1, 0, {r, g, b, 255}}};
        GLES3VBO* vbo = static_cast<GLES3VBO*>(m_Device->CreateVBO());
        // The mode is chosen before the first upload, so that upload already treats stream 0 as
        // dynamic.
        if (dynamic)
            vbo->SetVertexStreamMode(0, VBO::kStreamModeDynamic);
        vbo->UpdateVertexData(MeshData(vertices));
        // Two triangles that share the diagonal from corner 0 to corner 2.
        std::vector<uint16_t> indices = {0, 1, 2, 0, 2, 3};
        IndexBufferData index;
        index.indices = indices.data();
        index.count = 6;
        vbo->UpdateIndexData(index);
        return vbo;
    }
};

// Follows one index buffer through two updates. The first comes in the frame that drew from it and
// must move to another buffer; the second comes when nothing is reading the replacement and must
// keep it. Buffers are compared by address, which tells a re-specified buffer from a new one.
TEST_F(GLES30GeometryTest, AMeshDrawsFromPooledBuffersAndNewIndicesInFlightGoToAnotherBuffer)
{
    GLES3VBO* vbo = MakeQuadMesh(255, 128, 0);
    const DataBufferGLES30* indices = vbo->GetIndexBuffer();
    ASSERT_NE(nullptr, indices);
    EXPECT_EQ(DataBufferGLES30::kBufferUsageStaticIndex, indices->GetUsage());
    EXPECT_EQ(DataBufferGLES30::kBufferUsageStaticVertex, vbo->GetCurrentStreamBuffer(0)->GetUsage());
    // Four vertices of 16 bytes and six indices of 2 bytes are the least the mesh can occupy; the
    // buffers behind it may be larger.
    EXPECT_GE(vbo->GetRuntimeMemorySize(), 64 + 12);
    // Besides giving pixels to check, this draw puts the index buffer in use for the current
    // frame, which the update further down depends on.
    vbo->DrawVBO(PositionColor(), 0, 6, kPrimitiveTriangles, 0, 4);
    const std::vector<uint8_t> pixels = ReadPixels();
    gles20test::WritePNG("gles30_mesh.png", kSize, kSize, pixels);
    ExpectPixel(pixels, 32, 32, 255, 128, 0, "mesh");
    const GfxDeviceStats::DrawStats& stats = m_Device->GetFrameStats().GetDrawStats();
    EXPECT_EQ(1, stats.calls);
    // Six indices make 6 / 3 = 2 triangles.
    EXPECT_EQ(2, stats.triangles);

    // Drawn this frame: the new indices may not overwrite the buffer the GPU reads.
    std::vector<uint16_t> reversed = {3, 2, 0, 2, 1, 0};
    IndexBufferData index;
    index.indices = reversed.data();
    index.count = 6;
    BufferManagerGLES30& pool = GetBufferManagerGLES30();
    // Taken right before the update, so the difference of one can come from nothing but the index
    // buffer the mesh gives up: it waits in the pool until the GPU is done with it.
    const size_t pending = pool.GetPendingCount();
    vbo->UpdateIndexData(index);
    EXPECT_NE(indices, vbo->GetIndexBuffer());
    EXPECT_EQ(pending + 1, pool.GetPendingCount());
    // Not drawn since: the same buffer is re-specified.
    const DataBufferGLES30* replaced = vbo->GetIndexBuffer();
    // The replacement has not been drawn from, and two frame ends pass as well, so no frame in
    // flight can still need it.
    m_Device->EndFrame();
    m_Device->EndFrame();
    vbo->UpdateIndexData(index);
    EXPECT_EQ(replaced, vbo->GetIndexBuffer());
    m_Device->DeleteVBO(vbo);
    EXPECT_EQ("", Errors());
}

// Indices the caller hands over draw through a buffer of their own; none, or a count of zero, draw nothing.
TEST_F(GLES30GeometryTest, CustomIndicesDrawAndNoneOrZeroOfThemDrawNothing)
{
    GLES3VBO* vbo = MakeQuadMesh(0, 255, 0);
    std::vector<uint16_t> indices = {0, 1, 2, 0, 2, 3};
    // The vertices expected are the range end, 4 in every call, less rangeBegin: 4 - 0 = 4 for the
    // triangles, 4 - 1 = 3 for the three lines, 4 - 2 = 2 for the points. The triangles column
    // counts primitives of whatever kind is drawn: a strip of four gives 4 - 2 = 2, one quad gives
    // 2, six line indices give 3 lines, a line strip of four gives 3 and five points give 5. Rows
    // that must not draw expect zero in all three counts.
    const struct
    {
        const char* name;
        void* indices;
        uint32_t count;
        GfxPrimitiveType topology;
        uint32_t rangeBegin;
        int calls, triangles, vertices;
    } cases[] = {
        {"six indices", indices.data(), 6, kPrimitiveTriangles, 0, 1, 2, 4},
        {"a strip of four", indices.data(), 4, kPrimitiveTriangleStripDeprecated, 0, 1, 2, 4},
        {"one quad", indices.data(), 4, kPrimitiveQuads, 0, 1, 2, 4},
        {"three lines", indices.data(), 6, kPrimitiveLines, 1, 1, 3, 3},
        {"a line strip of four", indices.data(), 4, kPrimitiveLineStrip, 0, 1, 3, 4},
        {"five points", indices.data(), 5, kPrimitivePoints, 2, 1, 5, 2},
        {"a topology past the last", indices.data(), 6, GfxPrimitiveType(kPrimitivePoints + 1), 0, 0, 0, 0},
        {"a count of zero", indices.data(), 0, kPrimitiveTriangles, 0, 0, 0, 0},
        {"no indices", nullptr, 6, kPrimitiveTriangles, 0, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        // Each row is counted from zero; otherwise the calls of the rows before would add up.
        m_Device->GetFrameStats().ResetFrame();
        vbo->DrawCustomIndexed(PositionColor(), c.indices, c.count, c.topology, c.rangeBegin, 4, 2);
        const auto& stats = m_Device->GetFrameStats().GetDrawStats();
        EXPECT_EQ(c.calls, stats.calls) << c.name;
        EXPECT_EQ(c.triangles, stats.triangles) << c.name;
        EXPECT_EQ(c.vertices, stats.vertices) << c.name;
    }
    const float black[4] = {0, 0, 0, 1};
    // The loop checks counts and leaves its drawings behind, all in the mesh's green. Clearing to
    // black first means the green read below can come from this last draw alone.
    m_Device->Clear(kGfxClearAll, black, 1.0f, 0);
    vbo->DrawCustomIndexed(PositionColor(), indices.data(), 6, kPrimitiveTriangles, 0, 4, 2);
    ExpectPixel(ReadPixels(), 32, 32, 0, 255, 0, "custom indices");
    m_Device->DeleteVBO(vbo);
    EXPECT_EQ("", Errors());
}

// Each map in the loop is followed by a draw, so the next map meets a buffer the current frame
// already uses and has to move on. Three maps give three different names, and the fourth, after
// the frame has ended, gets the first name again: the stream goes round a ring of three.
TEST_F(GLES30GeometryTest, ADynamicStreamMapsThroughThreeBuffersAndReusesTheFirstAFrameLater)
{
    // The mesh starts out blue and is overwritten in green, so a green pixel later proves that the
    // mapped bytes were drawn and not the vertices it was made with.
    GLES3VBO* vbo = MakeQuadMesh(0, 0, 255, true);
    std::vector<GLuint> names;
    for (int map = 0; map < 3; ++map)
    {
        VertexStreamData stream;
        ASSERT_TRUE(vbo->MapVertexStream(stream, 0));
        ASSERT_NE(nullptr, stream.buffer);
        EXPECT_EQ(4u, stream.vertexCount);
        // The stride of VboColorVertex, 3 * 4 + 4 bytes, which is what allows the mapped memory to
        // be written as an array of that struct.
        EXPECT_EQ(16u, stream.stride);
        VboColorVertex* vertices = reinterpret_cast<VboColorVertex*>(stream.buffer);
        const VboColorVertex quad[4] = {{-1, -1, 0, {0, 255, 0, 255}}, {1, -1, 0, {0, 255, 0, 255}},
                                     {1, 1, 0, {0, 255, 0, 255}},   {-1, 1, 0, {0, 255, 0, 255}}};
        std::memcpy(vertices, quad, sizeof(quad));
        // Unmapping has to come before the draw: OpenGL ES reports an error for a draw that reads
        // from a buffer still mapped.
        vbo->UnmapVertexStream(0);
        EXPECT_EQ(DataBufferGLES30::kBufferUsageDynamicVertex, vbo->GetCurrentStreamBuffer(0)->GetUsage());
        // The name is kept rather than the buffer pointer, as the GL name is what tells the ring's
        // buffers apart.
        names.push_back(vbo->GetCurrentStreamBuffer(0)->GetName());
        vbo->DrawVBO(PositionColor(), 0, 6, kPrimitiveTriangles, 0, 4);
    }
    EXPECT_NE(names[0], names[1]);
    EXPECT_NE(names[1], names[2]);
    EXPECT_NE(names[0], names[2]);
    ExpectPixel(ReadPixels(), 32, 32, 0, 255, 0, "mapped stream");
    // Ending the frame is what separates this map from the three above and lets the ring come back
    // to its first buffer.
    m_Device->EndFrame();
    VertexStreamData stream;
    ASSERT_TRUE(vbo->MapVertexStream(stream, 0));
    vbo->UnmapVertexStream(0);
    EXPECT_EQ(names[0], vbo->GetCurrentStreamBuffer(0)->GetName());
    // A stream without channels cannot be mapped.
    EXPECT_FALSE(vbo->MapVertexStream(stream, 1));
    EXPECT_FALSE(vbo->MapVertexStream(stream, 7));
    m_Device->DeleteVBO(vbo);
    EXPECT_EQ("", Errors());
}

// Goes through the dynamic stream in four steps: where a chunk's memory lives depending on its
// size, what happens when a release claims too much, how many triangles each mode counts, and when
// the shared quad indices are built again.
TEST_F(GLES30GeometryTest, LargeChunksAreMappedSmallOnesStayInMemoryAndEachModeCountsItsTriangles)
{
    DynamicGLES3VBO& dynamic = static_cast<DynamicGLES3VBO&>(m_Device->GetDynamicVBO());
    // A position and a normal of three floats each, hence 24 bytes a vertex in the fills below.
    const uint32_t mask24 = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal);
    struct Sizes
    {
        uint32_t vertices;
        bool pooled;
    };
    // At 24 bytes a vertex, 100 vertices make 2400 bytes and get a pooled buffer, while 40 make
    // 960 bytes and stay in CPU memory.
    for (const Sizes& c : {Sizes{100, true}, Sizes{40, false}})
    {
        void* vertices = nullptr;
        // Without indices to lend, the last argument can be null.
        ASSERT_TRUE(dynamic.GetChunk(mask24, c.vertices, 0, DynamicVBO::kDrawTriangleStrip, &vertices, nullptr));
        ASSERT_NE(nullptr, vertices);
        EXPECT_EQ(c.pooled, dynamic.GetChunkVertexBuffer() != nullptr) << c.vertices;
        std::memset(vertices, 0, c.vertices * 24);
        dynamic.ReleaseChunk(c.vertices, 0);
        // The answer is the same after the release as before it: a pooled buffer stays with the
        // chunk, since DrawChunk still has to read from it.
        EXPECT_EQ(c.pooled, dynamic.GetChunkVertexBuffer() != nullptr) << c.vertices;
    }
    // A release claiming more than was lent draws only what was lent.
    void* lent = nullptr;
    ASSERT_TRUE(dynamic.GetChunk(mask24, 40, 0, DynamicVBO::kDrawTriangleStrip, &lent, nullptr));
    std::memset(lent, 0, 40 * 24);
    // 4000 vertices would be 96000 bytes where 960 were lent. The count has to be cut down to the
    // 40 lent, or the draw would read far past the chunk's memory.
    dynamic.ReleaseChunk(4000, 0);
    m_Device->GetFrameStats().ResetFrame();
    ChannelAssigns positions;
    positions.Bind(kShaderChannelVertex, kVertexCompVertex);
    dynamic.DrawChunk(positions);
    EXPECT_EQ(40, m_Device->GetFrameStats().GetDrawStats().vertices);

    // One row for each way of drawing a chunk, with the triangles the statistics must show for it.
    struct Mode
    {
        DynamicVBO::RenderMode mode;
        uint32_t vertices, indices;
        int triangles;
    };
    // Points count two triangles for each index, 10 * 2 = 20, and lines two for each pair, 10 / 2
    // * 2 = 10. Strips count their length less two: 7 indices give 5, 3 give 1, and 2 give 0
    // though the draw is still issued. Eight vertices as quads are two quads, so 4. Lists count a
    // third of their indices, 600 / 3 = 200, and the 12 indices under kDrawIndexedQuads likewise
    // give 4.
    const Mode modes[] = {
        {DynamicVBO::kDrawIndexedPoints, 10, 10, 20},       {DynamicVBO::kDrawIndexedLines, 10, 10, 10},
        {DynamicVBO::kDrawIndexedTriangleStrip, 4, 2, 0},  {DynamicVBO::kDrawQuads, 8, 0, 4},
        {DynamicVBO::kDrawIndexedTriangles, 4, 600, 200},   {DynamicVBO::kDrawTriangleStrip, 6, 0, 4},
        {DynamicVBO::kDrawIndexedTriangleStrip, 4, 3, 1},  {DynamicVBO::kDrawIndexedTriangleStrip, 4, 7, 5},
        {DynamicVBO::kDrawIndexedQuads, 4, 12, 4},
    };
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    for (const Mode& m : modes)
    {
        void* vertices = nullptr;
        void* indices = nullptr;
        ASSERT_TRUE(dynamic.GetChunk(mask, m.vertices, m.indices, m.mode, &vertices, &indices));
        // The mask now names a position and a four-byte colour, so a vertex takes 16 bytes instead
        // of the 24 above.
        std::memset(vertices, 0, m.vertices * 16);
        // The rows for plain quads and the plain strip ask for no indices, so there is no index
        // memory to fill.
        if (m.indices > 0)
            std::memset(indices, 0, m.indices * 2);
        dynamic.ReleaseChunk(m.vertices, m.indices);
        // 600 indices (1200 bytes) go to a buffer of their own.
        EXPECT_EQ(m.indices * 2 >= 1024, dynamic.GetChunkIndexBuffer() != nullptr) << m.mode;
        m_Device->GetFrameStats().ResetFrame();
        // The decorator's call log is cleared after the chunk was lent and released, so the count
        // of glDrawElements below covers DrawChunk alone.
        m_Decorator->ClearLog();
        dynamic.DrawChunk(PositionColor());
        EXPECT_EQ(m.triangles, m_Device->GetFrameStats().GetDrawStats().triangles) << m.mode;
        EXPECT_EQ(1, m_Device->GetFrameStats().GetDrawStats().calls) << m.mode;
        // OpenGL ES has no quad primitive, so quads without indices are drawn through an index
        // buffer the stream keeps for them. Eight vertices are two quads, each of six 2-byte
        // indices: 2 * 6 * 2 = 24 bytes.
        if (m.mode == DynamicVBO::kDrawQuads)
        {
            EXPECT_EQ(1, m_Decorator->CountCalls("glDrawElements"));
            EXPECT_EQ(24, dynamic.GetQuadArrayIndexBuffer(8)->GetSize());
        }
    }
    // The quad indices are made again only for more quads than they hold.
    m_Decorator->ClearLog();
    // The loop left indices for eight vertices. Asking for eight again, or for four, is served
    // from them with no upload.
    dynamic.GetQuadArrayIndexBuffer(8);
    dynamic.GetQuadArrayIndexBuffer(4);
    EXPECT_EQ(0, m_Decorator->CountCalls("glBufferData"));
    // Twelve vertices are three quads, 3 * 6 * 2 = 36 bytes, more than the 24 held, so this
    // request alone uploads.
    EXPECT_EQ(36, dynamic.GetQuadArrayIndexBuffer(12)->GetSize());
    EXPECT_EQ(1, m_Decorator->CountCalls("glBufferData"));
    EXPECT_EQ("", Errors());
}

// A chunk drawn from an index buffer leaves none bound: the next chunk, its indices in memory, draws its quad.
TEST_F(GLES30GeometryTest, AChunkAfterOneFromAnIndexBufferDrawsFromItsOwnIndices)
{
    DynamicGLES3VBO& dynamic = static_cast<DynamicGLES3VBO&>(m_Device->GetDynamicVBO());
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    const VboColorVertex quad[4] = {{-1, -1, 0, {0, 0, 255, 255}}, {1, -1, 0, {0, 0, 255, 255}},
                                 {1, 1, 0, {0, 0, 255, 255}},   {-1, 1, 0, {0, 0, 255, 255}}};
    // Repeated to fill whatever index count a chunk asks for. At 600 indices the same two
    // triangles are drawn a hundred times over, which leaves the picture the same as with six.
    const uint16_t corners[6] = {0, 1, 2, 0, 2, 3};
    struct Chunk
    {
        uint32_t indices;
        bool buffered;
    };
    // The order of the two chunks is the point. 600 indices take 1200 bytes and go to a buffer; 6
    // take 12 bytes and stay in memory. If the first draw left its buffer bound, GL would take the
    // second chunk's index pointer for an offset into that buffer.
    for (const Chunk& c : {Chunk{600, true}, Chunk{6, false}})
    {
        void* vertices = nullptr;
        void* indices = nullptr;
        ASSERT_TRUE(dynamic.GetChunk(mask, 4, c.indices, DynamicVBO::kDrawIndexedTriangles, &vertices, &indices));
        std::memcpy(vertices, quad, sizeof(quad));
        uint16_t* out = static_cast<uint16_t*>(indices);
        for (uint32_t i = 0; i < c.indices; ++i)
            out[i] = corners[i % 6];
        dynamic.ReleaseChunk(4, c.indices);
        ASSERT_EQ(c.buffered, dynamic.GetChunkIndexBuffer() != nullptr) << c.indices;
        const float black[4] = {0, 0, 0, 1};
        // Both chunks are blue, so without a clear the second could pass on the pixels of the
        // first.
        m_Device->Clear(kGfxClearAll, black, 1.0f, 0);
        dynamic.DrawChunk(PositionColor());
        GLint bound = -1;
        // Asks GL itself for the binding, so the answer does not depend on what the device
        // believes is bound.
        gles::gGL->glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &bound);
        EXPECT_EQ(0, bound) << c.indices;
        ExpectPixel(ReadPixels(), 40, 24, 0, 0, 255, c.buffered ? "from a buffer" : "from memory");
    }
    EXPECT_EQ("", Errors());
}

// Without mapping, a chunk of 1024 bytes or more is uploaded into a buffer and a smaller one is drawn from
// memory; both draw their quad.
TEST_F(GLES30GeometryTest, WithoutMappingChunksFromAKilobyteUpGoToABuffer)
{
    // Switched off after the fixture has made the device and before the first chunk is asked for,
    // so both chunks below are lent without mapping.
    gGraphicsCaps.gles.hasMapBufferRange = false;
    DynamicGLES3VBO& dynamic = static_cast<DynamicGLES3VBO&>(m_Device->GetDynamicVBO());
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    struct Case
    {
        uint32_t vertices, indices;
        bool vertexBuffer, indexBuffer;
    };
    // The first case sits exactly on the limit: 64 * 16 = 1024 bytes of vertices and 512 * 2 =
    // 1024 bytes of indices. The second is just below it, with 63 * 16 = 1008 and 510 * 2 = 1020.
    // Together they show that 1024 itself already counts as large.
    for (const Case& c : {Case{64, 512, true, true}, Case{63, 510, false, false}})
    {
        void* vertices = nullptr;
        void* indices = nullptr;
        ASSERT_TRUE(dynamic.GetChunk(mask, c.vertices, c.indices, DynamicVBO::kDrawIndexedTriangles, &vertices,
                                     &indices));
        VboColorVertex* out = static_cast<VboColorVertex*>(vertices);
        const VboColorVertex quad[4] = {{-1, -1, 0, {0, 255, 0, 255}}, {1, -1, 0, {0, 255, 0, 255}},
                                     {1, 1, 0, {0, 255, 0, 255}},   {-1, 1, 0, {0, 255, 0, 255}}};
        // The indices refer to the first four vertices alone; the rest repeat the corners to bring
        // the chunk to its size.
        for (uint32_t v = 0; v < c.vertices; ++v)
            out[v] = quad[v % 4];
        const uint16_t corners[6] = {0, 1, 2, 0, 2, 3};
        // 512 is no multiple of three: it makes 170 triangles with two indices left over, which GL
        // ignores. The quad is complete after the first six.
        for (uint32_t i = 0; i < c.indices; ++i)
            static_cast<uint16_t*>(indices)[i] = corners[i % 6];
        // The caller wrote to plain memory here, so the buffers checked next can receive its data
        // only once the writing has ended.
        dynamic.ReleaseChunk(c.vertices, c.indices);
        EXPECT_EQ(c.vertexBuffer, dynamic.GetChunkVertexBuffer() != nullptr) << c.vertices;
        EXPECT_EQ(c.indexBuffer, dynamic.GetChunkIndexBuffer() != nullptr) << c.indices;
        const float black[4] = {0, 0, 0, 1};
        m_Device->Clear(kGfxClearAll, black, 1.0f, 0);
        dynamic.DrawChunk(PositionColor());
        ExpectPixel(ReadPixels(), 24, 40, 0, 255, 0, "chunk");
    }
    EXPECT_EQ("", Errors());
}

// A chunk lent and never released is given back unmapped when the next one is asked for: the buffers it
// mapped can be mapped and drawn from again.
TEST_F(GLES30GeometryTest, AnAbandonedMappedChunkIsUnmappedByTheNext)
{
    DynamicGLES3VBO& dynamic = static_cast<DynamicGLES3VBO&>(m_Device->GetDynamicVBO());
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    // The first two rounds leave their chunk lent, so the GetChunk of the second and third rounds
    // has to take back a chunk still mapped. The last round alone releases, which gives the final
    // draw something to show.
    for (int round = 0; round < 3; ++round)
    {
        void* vertices = nullptr;
        void* indices = nullptr;
        // 100 * 16 = 1600 bytes of vertices and 600 * 2 = 1200 bytes of indices: both are large
        // enough for a buffer, so both have a mapping to undo.
        ASSERT_TRUE(dynamic.GetChunk(mask, 100, 600, DynamicVBO::kDrawIndexedTriangles, &vertices, &indices));
        EXPECT_TRUE(dynamic.IsChunkLent()) << round;
        ASSERT_NE(nullptr, dynamic.GetChunkIndexBuffer()) << round;
        std::memset(vertices, 0, 100 * 16);
        std::memset(indices, 0, 600 * 2);
        if (round == 2)
        {
            dynamic.ReleaseChunk(100, 600);
            EXPECT_FALSE(dynamic.IsChunkLent());
        }
        // Frames pass, so the pool lends the buffers given back again.
        for (int frame = 0; frame < 3; ++frame)
            GetBufferManagerGLES30().AdvanceFrame();
    }
    m_Device->GetFrameStats().ResetFrame();
    dynamic.DrawChunk(PositionColor());
    // All 600 indices of the last round arrive: 600 / 3 = 200 triangles.
    EXPECT_EQ(200, m_Device->GetFrameStats().GetDrawStats().triangles);
    // Mapping a buffer that is mapped already, or drawing from one, is an error in OpenGL ES, so
    // an empty error text is what shows that the abandoned chunks were unmapped.
    EXPECT_EQ("", Errors());
}

// Two sources compete for location 4: the mesh's second texture-coordinate set, at offset 24 with
// two components, and the normals asked for by the texture generation of unit 1, at offset 12 with
// three. The normals must win. The input state is computed without a draw, so the result can be
// read directly.
TEST_F(GLES30GeometryTest, NormalDrivenTexGenOnUnitOneFeedsLocationFourFromTheNormals)
{
    GLuint name = 0;
    gles::gGL->glGenTextures(1, &name);
    const TextureID texture = m_Device->CreateTextureID();
    // Ties the GL name to the device's texture id. No image is uploaded, as nothing here samples
    // the texture.
    TextureIdMap::UpdateTexture(texture, intptr_t(name));
    m_Device->SetTexture(kShaderFragment, 0, 0, texture, kTexDim2D, 0.0f);
    // Units 0 and 1 both hold the texture, but generation is set on unit 1 alone, so location 3,
    // which belongs to unit 0, stays disabled.
    m_Device->SetTexture(kShaderFragment, 1, 0, texture, kTexDim2D, 0.0f);
    m_Device->SetTextureTransform(1, kTexDim2D, kTexGenCubeNormal, true, nullptr);
    ASSERT_TRUE(m_Device->IsNormalRequiredForTexGen(1));

    // Position, normal and a second texture-coordinate set the assignment would put at location 4.
    std::vector<float> vertices(4 * 8, 0.0f);
    VertexBufferData data;
    data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    data.channels[kShaderChannelNormal] = {0, 12, kChannelFormatFloat, 3};
    data.channels[kShaderChannelTexCoord1] = {0, 24, kChannelFormatFloat, 2};
    data.streams[0].channelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) |
                                  (1u << kShaderChannelTexCoord1);
    // Eight floats a vertex: three of position, three of normal and two of texture coordinates, 8
    // * 4 = 32 bytes.
    data.streams[0].stride = 32;
    data.buffer = reinterpret_cast<uint8_t*>(vertices.data());
    data.bufferSize = int(vertices.size() * 4);
    data.vertexCount = 4;
    GLES3VBO* vbo = static_cast<GLES3VBO*>(m_Device->CreateVBO());
    vbo->UpdateVertexData(data);
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    channels.Bind(kShaderChannelNormal, kVertexCompNormal);
    channels.Bind(kShaderChannelTexCoord1, kVertexCompTexCoord1);
    VertexArrayInfoGLES30 info;
    vbo->ComputeVertexInputState(info, channels);
    EXPECT_EQ(0x15u, info.enabledMask); // locations 0, 2 and 4
    // The vertices are in a buffer, so the pointer is a byte offset: 12 is the normal, where 24
    // would be the texture coordinates.
    EXPECT_EQ(reinterpret_cast<const void*>(12), info.pointers[4]);
    EXPECT_EQ(3, info.components[4]);
    EXPECT_EQ(32, info.strides[4]);
    m_Device->DeleteVBO(vbo);
    m_Device->DeleteTexture(texture);
    EXPECT_EQ("", Errors());
}
// Without a colour source the fixed-function colour is the device's; with one it is the vertices', for a mesh
// and for a dynamic chunk alike, whichever drew before.
TEST_F(GLES30GeometryTest, MeshesAndChunksDrawInTheirVertexColourOnlyWhenTheyAssignOne)
{
    GLES3VBO* mesh = MakeQuadMesh(255, 0, 0);
    DynamicGLES3VBO& dynamic = static_cast<DynamicGLES3VBO&>(m_Device->GetDynamicVBO());
    ChannelAssigns positionsOnly;
    positionsOnly.Bind(kShaderChannelVertex, kVertexCompVertex);
    // Half intensity, expected as 128 of 255 in the cases below.
    const float teal[4] = {0, 0.5f, 0.5f, 1};
    // Set once for all the cases. Each case without a vertex colour follows one with it, so a
    // coloured draw that disturbed the device's colour would show in the next case.
    m_Device->SetColor(teal);
    struct Case
    {
        const char* name;
        bool chunk, withColour;
        int r, g, b;
    };
    // The order matters: the cases switch the colour source on and off, and then go from mesh to
    // chunk, so that state left by one draw would spoil the next.
    const Case cases[] = {
        {"mesh, vertex colour", false, true, 255, 0, 0}, {"mesh, no colour", false, false, 0, 128, 128},
        {"mesh, vertex colour again", false, true, 255, 0, 0}, {"chunk, no colour", true, false, 0, 128, 128},
        {"chunk, vertex colour", true, true, 255, 0, 0},
    };
    for (const Case& c : cases)
    {
        const float black[4] = {0, 0, 0, 1};
        m_Device->Clear(kGfxClearAll, black, 1.0f, 0);
        const ChannelAssigns channels = c.withColour ? PositionColor() : positionsOnly;
        if (c.chunk)
        {
            // Two quads side by side, each corner to corner, as four vertices each.
            void* vertices = nullptr;
            // The chunk carries red in its vertices even when the assignment binds positions
            // alone. A teal result therefore proves that the colour in the data was ignored, not
            // that it was missing.
            const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
            ASSERT_TRUE(dynamic.GetChunk(mask, 8, 0, DynamicVBO::kDrawQuads, &vertices, nullptr));
            const VboColorVertex quads[8] = {
                {-1, -1, 0, {255, 0, 0, 255}}, {0, -1, 0, {255, 0, 0, 255}}, {0, 1, 0, {255, 0, 0, 255}},
                {-1, 1, 0, {255, 0, 0, 255}},  {0, -1, 0, {255, 0, 0, 255}}, {1, -1, 0, {255, 0, 0, 255}},
                {1, 1, 0, {255, 0, 0, 255}},   {0, 1, 0, {255, 0, 0, 255}}};
            std::memcpy(vertices, quads, sizeof(quads));
            dynamic.ReleaseChunk(8, 0);
            dynamic.DrawChunk(channels);
        }
        else
            mesh->DrawVBO(channels, 0, 6, kPrimitiveTriangles, 0, 4);
        // Eight points are read from this one picture. Around column 16 they are (16, 4), (16,
        // 60), (2, 32) and (30, 32), and the same pattern repeats around column 48.
        const std::vector<uint8_t> pixels = ReadPixels();
        // Near the middle of each edge of each half: both triangles of every quad, each way they can be cut.
        for (const int x : {16, 48})
            for (const auto& at : {std::pair{0, -28}, std::pair{0, 28}, std::pair{-14, 0}, std::pair{14, 0}})
                ExpectPixel(pixels, x + at.first, 32 + at.second, c.r, c.g, c.b, c.name);
    }
    m_Device->DeleteVBO(mesh);
    EXPECT_EQ("", Errors());
}

// A stream of positions alone maps; one with a stride but no channels, or past the last stream, does not.
TEST_F(GLES30GeometryTest, OnlyStreamsHoldingChannelsMap)
{
    std::vector<float> positions(4 * 3, 0.0f);
    VertexBufferData data;
    data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    data.streams[0].channelMask = 1u << kShaderChannelVertex;
    data.streams[0].stride = 12;
    data.streams[1].stride = 12; // no channel lives in it
    data.buffer = reinterpret_cast<uint8_t*>(positions.data());
    data.bufferSize = int(positions.size() * 4);
    data.vertexCount = 4;
    GLES3VBO* vbo = static_cast<GLES3VBO*>(m_Device->CreateVBO());
    vbo->UpdateVertexData(data);
    VertexStreamData stream;
    // This first map shows that a stream needs no more than positions to be mapped; it fills the
    // struct the refused maps below are given again.
    ASSERT_TRUE(vbo->MapVertexStream(stream, 0));
    EXPECT_EQ(1u << kShaderChannelVertex, stream.channelMask);
    EXPECT_EQ(12u, stream.stride);
    vbo->UnmapVertexStream(0);
    // Stream 1 has the same stride as stream 0, so the refusal has to come from its empty channel
    // mask.
    EXPECT_FALSE(vbo->MapVertexStream(stream, 1));
    // The count is the first index past the end, the nearest wrong value a caller could pass.
    EXPECT_FALSE(vbo->MapVertexStream(stream, kVertexDataStreamCount));
    m_Device->DeleteVBO(vbo);
    EXPECT_EQ("", Errors());
}

// A chunk asked for without vertices or without indices lends no memory for them, even after one that had.
TEST_F(GLES30GeometryTest, AChunkOfNoVerticesOrNoIndicesLendsNothingForThem)
{
    DynamicGLES3VBO& dynamic = static_cast<DynamicGLES3VBO&>(m_Device->GetDynamicVBO());
    // A release with nothing lent releases nothing.
    dynamic.ReleaseChunk(4, 6);
    m_Device->GetFrameStats().ResetFrame();
    dynamic.DrawChunk(PositionColor());
    EXPECT_EQ(0, m_Device->GetFrameStats().GetDrawStats().calls);
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    void* vertices = nullptr;
    void* indices = nullptr;
    // This chunk leaves both pointers non-null. That gives the null checks below their weight:
    // GetChunk has to write null for the part not asked for, not just leave the variable alone.
    ASSERT_TRUE(dynamic.GetChunk(mask, 4, 6, DynamicVBO::kDrawIndexedTriangles, &vertices, &indices));
    ASSERT_NE(nullptr, vertices);
    ASSERT_NE(nullptr, indices);
    // Releasing zero of each ends the loan with nothing to draw, so the next request does not meet
    // a chunk still lent.
    dynamic.ReleaseChunk(0, 0);
    ASSERT_TRUE(dynamic.GetChunk(mask, 4, 0, DynamicVBO::kDrawQuads, &vertices, &indices));
    EXPECT_NE(nullptr, vertices);
    EXPECT_EQ(nullptr, indices);
    dynamic.ReleaseChunk(0, 0);
    // The same check the other way round: no vertices this time, although the chunk before had
    // some.
    ASSERT_TRUE(dynamic.GetChunk(mask, 0, 6, DynamicVBO::kDrawIndexedTriangles, &vertices, &indices));
    EXPECT_EQ(nullptr, vertices);
    EXPECT_NE(nullptr, indices);
    dynamic.ReleaseChunk(0, 0);
    // Nothing released draws nothing; a single point is a draw.
    m_Device->GetFrameStats().ResetFrame();
    dynamic.DrawChunk(PositionColor());
    EXPECT_EQ(0, m_Device->GetFrameStats().GetDrawStats().calls);
    // The smallest chunk that must still draw: one 16-byte vertex and one 2-byte index.
    ASSERT_TRUE(dynamic.GetChunk(mask, 1, 1, DynamicVBO::kDrawIndexedPoints, &vertices, &indices));
    std::memset(vertices, 0, 16);
    std::memset(indices, 0, 2);
    dynamic.ReleaseChunk(1, 1);
    dynamic.DrawChunk(PositionColor());
    EXPECT_EQ(1, m_Device->GetFrameStats().GetDrawStats().calls);
    EXPECT_EQ(1, m_Device->GetFrameStats().GetDrawStats().vertices);
    EXPECT_EQ("", Errors());
}

// What the callback below reports. It lives outside the test because the callback is a plain
// function and can carry no state of its own.
bool s_GeometryContextNeedsReset = false;
// Takes the platform's place in the recovery. It returns true whether or not the flag is set, so a
// reported loss differs from no loss in needReset alone.
bool RecoverGeometryContext(bool* needReset)
{
    *needReset = s_GeometryContextNeedsReset;
    return true;
}

// After a context loss the meshes' buffers are made again from their CPU copies, without deleting the dead
// names, and draw as before; the dynamic stream forgets its last chunk.
TEST_F(GLES30GeometryTest, ALostContextMakesEveryMeshBufferAgainAndTheMeshesDrawAsBefore)
{
    GLES3VBO* mesh = MakeQuadMesh(255, 128, 0);
    // The second mesh is turned to dynamic indices and given a new list, so the recovery has to
    // bring back both kinds of index buffer, and the latest indices rather than the first.
    GLES3VBO* dynamicIndices = MakeQuadMesh(0, 0, 255);
    dynamicIndices->SetIndicesDynamic(true);
    std::vector<uint16_t> reversed = {3, 2, 0, 2, 1, 0};
    IndexBufferData index;
    index.indices = reversed.data();
    index.count = 6;
    // The mesh was made with static indices; this update, after the switch, is what moves them to
    // a dynamic buffer. The reversed list covers the same quad.
    dynamicIndices->UpdateIndexData(index);
    DynamicGLES3VBO& dynamic = static_cast<DynamicGLES3VBO&>(m_Device->GetDynamicVBO());
    void* chunk = nullptr;
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    ASSERT_TRUE(dynamic.GetChunk(mask, 4, 0, DynamicVBO::kDrawQuads, &chunk, nullptr));
    std::memset(chunk, 0, 4 * 16);
    // Released but not yet drawn, so the stream enters the loss with a chunk it would otherwise
    // draw.
    dynamic.ReleaseChunk(4, 0);
    // The name is copied out now, since the buffer object behind it may not survive the recovery.
    // The loss is only reported, so an undeleted name stays taken in the context and the new
    // buffer must get another.
    const GLuint meshIndices = mesh->GetIndexBuffer()->GetName();

    ContextServicesGLES services;
    services.handleInvalidState = &RecoverGeometryContext;
    SetContextServicesGLES(services);
    s_GeometryContextNeedsReset = true;
    // Cleared right before the recovery, so a glDeleteBuffers counted below could come from
    // nothing else. In a context made anew an old name may belong to another object, which is why
    // the dead ones must not be deleted.
    m_Decorator->ClearLog();
    EXPECT_TRUE(m_Device->HandleInvalidState());
    // The flag and the services are put back before the first check: a failing ASSERT leaves the
    // test at once and would otherwise pass the false loss on to later tests.
    s_GeometryContextNeedsReset = false;
    ResetContextServicesGLES();
    EXPECT_EQ(0, m_Decorator->CountCalls("glDeleteBuffers"));
    ASSERT_NE(nullptr, mesh->GetIndexBuffer());
    EXPECT_NE(meshIndices, mesh->GetIndexBuffer()->GetName());
    EXPECT_EQ(DataBufferGLES30::kBufferUsageStaticIndex, mesh->GetIndexBuffer()->GetUsage());
    EXPECT_EQ(DataBufferGLES30::kBufferUsageDynamicIndex, dynamicIndices->GetIndexBuffer()->GetUsage());
    ASSERT_NE(nullptr, mesh->GetCurrentStreamBuffer(0));
    EXPECT_EQ(DataBufferGLES30::kBufferUsageStaticVertex, mesh->GetCurrentStreamBuffer(0)->GetUsage());
    // Stream 1 never held a channel, so the recovery must not make a buffer for it.
    EXPECT_EQ(nullptr, mesh->GetCurrentStreamBuffer(1));

    m_Device->GetFrameStats().ResetFrame();
    dynamic.DrawChunk(PositionColor());
    EXPECT_EQ(0, m_Device->GetFrameStats().GetDrawStats().calls);
    // Nothing is left mapped: a release finds no buffer to unmap and leaves nothing to draw.
    dynamic.ReleaseChunk(0, 0);
    dynamic.DrawChunk(PositionColor());
    EXPECT_EQ(0, m_Device->GetFrameStats().GetDrawStats().calls);
    // The meshes made their buffers again from their own copies: the caller has nothing to send again.
    EXPECT_FALSE(mesh->IsVertexBufferLost());
    EXPECT_FALSE(mesh->IsIndexBufferLost());
    // Vertices are drawn from the buffers alone, so the caller may drop its copy; its indices stay in use.
    EXPECT_FALSE(mesh->IsUsingSourceVertices());
    EXPECT_TRUE(mesh->IsUsingSourceIndices());
    struct Case
    {
        GLES3VBO* vbo;
        int r, g, b;
    };
    for (const Case& c : {Case{mesh, 255, 128, 0}, Case{dynamicIndices, 0, 0, 255}})
    {
        const float black[4] = {0, 0, 0, 1};
        // A fresh black target for each mesh, so the second cannot pass on what the first has
        // drawn.
        m_Device->Clear(kGfxClearAll, black, 1.0f, 0);
        c.vbo->DrawVBO(PositionColor(), 0, 6, kPrimitiveTriangles, 0, 4);
        ExpectPixel(ReadPixels(), 32, 32, c.r, c.g, c.b, "mesh made again");
    }
    m_Device->DeleteVBO(dynamicIndices);
    m_Device->DeleteVBO(mesh);
    EXPECT_EQ("", Errors());
}

// Generated texture coordinates of a unit read the positions or the normals at that unit's location, in
// a mesh and in a dynamic chunk alike; a unit past the device's units feeds nothing.
TEST_F(GLES30GeometryTest, TexGenFeedsEachUnitsLocationFromItsSourceUpToTheLastUnit)
{
    GLuint name = 0;
    gles::gGL->glGenTextures(1, &name);
    const TextureID texture = m_Device->CreateTextureID();
    TextureIdMap::UpdateTexture(texture, intptr_t(name));
    // Leaves units 0 and 1 as the device's units; unit 2 in the table is the first one past them.
    gGraphicsCaps.maxTexUnits = 2;
    std::vector<float> vertices(4 * 6, 0.0f);
    VertexBufferData data;
    data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    data.channels[kShaderChannelNormal] = {0, 12, kChannelFormatFloat, 3};
    data.streams[0].channelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal);
    data.streams[0].stride = 24;
    data.buffer = reinterpret_cast<uint8_t*>(vertices.data());
    data.bufferSize = int(vertices.size() * 4);
    data.vertexCount = 4;
    GLES3VBO* vbo = static_cast<GLES3VBO*>(m_Device->CreateVBO());
    vbo->UpdateVertexData(data);
    DynamicGLES3VBO& dynamic = static_cast<DynamicGLES3VBO&>(m_Device->GetDynamicVBO());
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    channels.Bind(kShaderChannelNormal, kVertexCompNormal);

    struct Case
    {
        TexGenMode mode;
        int unit;
        bool fed;
        uintptr_t offset; // of the source channel in the vertex
    };
    // Object and eye-linear generation read the positions, at offset 0; sphere map, cube
    // reflection and cube normal read the normals, at offset 12. Each group ends with a row on
    // unit 2, which must feed nothing, so the offset of those two rows goes unused.
    const Case cases[] = {
        {kTexGenObject, 0, true, 0},    {kTexGenEyeLinear, 1, true, 0},   {kTexGenObject, 2, false, 0},
        {kTexGenSphereMap, 0, true, 12}, {kTexGenCubeReflect, 1, true, 12}, {kTexGenCubeNormal, 2, false, 12},
    };
    for (const Case& c : cases)
    {
        m_Device->SetTexture(kShaderFragment, c.unit, 0, texture, kTexDim2D, 0.0f);
        m_Device->SetTextureTransform(c.unit, kTexDim2D, c.mode, true, nullptr);
        const int location = 3 + c.unit;
        // Unit 0 feeds location 3 and unit 1 location 4. Generation on unit 1 thus gives 0x5 |
        // 0x10 = 0x15, while unit 2 leaves the mask at 0x5.
        const uint32_t expected = 0x5u | (c.fed ? 1u << location : 0u); // position at 0, normal at 2

        VertexArrayInfoGLES30 mesh;
        vbo->ComputeVertexInputState(mesh, channels);
        EXPECT_EQ(expected, mesh.enabledMask) << c.mode << " on unit " << c.unit;
        if (c.fed)
        {
            EXPECT_EQ(reinterpret_cast<const void*>(c.offset), mesh.pointers[location]) << c.mode;
            EXPECT_EQ(3, mesh.components[location]) << c.mode;
            EXPECT_EQ(24, mesh.strides[location]) << c.mode;
        }

        void* chunk = nullptr;
        // The same channels as the mesh, so the chunk's normals also follow 12 bytes after its
        // positions.
        ASSERT_TRUE(dynamic.GetChunk(data.streams[0].channelMask, 4, 0, DynamicVBO::kDrawQuads, &chunk, nullptr));
        std::memset(chunk, 0, 4 * 24);
        dynamic.ReleaseChunk(4, 0);
        VertexArrayInfoGLES30 streamed;
        dynamic.ComputeVertexInputState(streamed, channels);
        EXPECT_EQ(expected, streamed.enabledMask) << c.mode << " on unit " << c.unit << ", streamed";
        if (c.fed)
        {
            // A chunk's pointers may be addresses in CPU memory rather than offsets, so the source
            // is checked by its distance from the positions at location 0.
            EXPECT_EQ(static_cast<const uint8_t*>(streamed.pointers[0]) + c.offset, streamed.pointers[location])
                << c.mode;
        }
        // Switched off again before the next row. Left on, unit 0 would keep location 3 enabled,
        // and the row for unit 1 would read 0x1D instead of 0x15.
        m_Device->SetTextureTransform(c.unit, kTexDim2D, kTexGenDisabled, true, nullptr);
    }
    m_Device->DeleteVBO(vbo);
    m_Device->DeleteTexture(texture);
    EXPECT_EQ("", Errors());
}

// A chunk mask or a channel binding naming a channel past the last one (a caller's slip) feeds no
// attribute: only the real channels are enabled.
TEST_F(GLES30GeometryTest, AChunkChannelPastTheLastFeedsNoAttribute)
{
    DynamicGLES3VBO& dynamic = static_cast<DynamicGLES3VBO&>(m_Device->GetDynamicVBO());
    // kShaderChannelCount is the first value past the real channels, so this sets one bit that
    // stands for no channel.
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelCount);
    void* chunk = nullptr;
    ASSERT_TRUE(dynamic.GetChunk(mask, 3, 0, DynamicVBO::kDrawTriangleStrip, &chunk, nullptr));
    // Three vertices of 12 bytes: the extra bit adds nothing to the size, as no channel stands
    // behind it.
    std::memset(chunk, 0, 3 * 12);
    dynamic.ReleaseChunk(3, 0);
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    // The same slip in the assignment. With the bit set in both places, the mask and the binding
    // agree with each other and still must enable nothing.
    channels.Bind(ShaderChannel(kShaderChannelCount), kVertexCompColor);
    VertexArrayInfoGLES30 info;
    dynamic.ComputeVertexInputState(info, channels);
    EXPECT_EQ(1u, info.enabledMask);
    // A context that reports no attribute locations (or a negative count) gets none enabled or pointed.
    for (const int locations : {0, -3})
    {
        gGraphicsCaps.gles.maxAttributes = locations;
        // Forgets what was last set. Otherwise a cache that already matched could be the reason
        // for the missing GL calls, and the count of locations would go untested.
        InvalidateVertexInputCacheGLES30();
        m_Decorator->ClearLog();
        // The state passed in still enables location 0, so there is something to set up if the
        // count of locations were not respected.
        SetupDefaultVertexArrayStateGLES30(info);
        EXPECT_EQ(0, m_Decorator->CountCalls("glEnableVertexAttribArray")) << locations;
        EXPECT_EQ(0, m_Decorator->CountCalls("glVertexAttribPointer")) << locations;
    }
    EXPECT_EQ("", Errors());
}

// A stream whose bytes lie beyond the data given is left with storage only, and says so; a stream given no
// data at all gets storage only, quietly.
TEST_F(GLES30GeometryTest, AStreamBeyondItsDataGetsStorageOnlyAndSaysSo)
{
    struct Case
    {
        const char* what;
        bool withData;
        bool reported;
    };
    for (const Case& c : {Case{"data too short", true, true}, Case{"no data", false, false}})
    {
        std::vector<VboColorVertex> vertices(4);
        VertexBufferData data = MeshData(vertices);
        // One byte less leaves 63 where the stream's four vertices need 64, the smallest shortfall
        // possible.
        if (c.withData)
            data.bufferSize -= 1;
        else
            data.buffer = nullptr;
        // Made anew for each case and before the upload, so the message of the first case cannot
        // be taken for one from the second.
        LogCapture log;
        GLES3VBO* vbo = static_cast<GLES3VBO*>(m_Device->CreateVBO());
        m_Decorator->ClearLog();
        vbo->UpdateVertexData(data);
        EXPECT_EQ(c.reported, log.Contains("Vertex stream data lies beyond the vertex buffer")) << c.what;
        ASSERT_NE(nullptr, vbo->GetCurrentStreamBuffer(0)) << c.what;
        // The full 4 * 16 = 64 bytes are set aside in both cases, so the stream keeps its size
        // although its contents were not filled in.
        EXPECT_EQ(int(4 * sizeof(VboColorVertex)), vbo->GetCurrentStreamBuffer(0)->GetSize()) << c.what;
        m_Device->DeleteVBO(vbo);
    }
    EXPECT_EQ("", Errors());
}

// Skinning writes into a transform-feedback buffer of the stream's size: a stream holding a drawn buffer
// or none at all gets one in its place.
TEST_F(GLES30GeometryTest, TheSkinningTargetIsATransformFeedbackBufferWhateverTheStreamHeld)
{
    struct Case
    {
        const char* what;
        bool withBuffer;
    };
    for (const Case& c : {Case{"a static buffer", true}, Case{"no buffer", false}})
    {
        SCOPED_TRACE(c.what);
        std::vector<VboColorVertex> vertices(4);
        VertexBufferData data = MeshData(vertices);
        if (!c.withBuffer)
            data.streams[0].channelMask = 0; // the stride stays: the stream has a layout but no buffer
        GLES3VBO* vbo = static_cast<GLES3VBO*>(m_Device->CreateVBO());
        vbo->UpdateVertexData(data);
        // Confirms the starting point: with its channel mask cleared, the stream has a stride but
        // nothing was made for it.
        EXPECT_EQ(c.withBuffer, vbo->GetCurrentStreamBuffer(0) != nullptr);
        // Frames later the stream's buffer is out of flight: the target takes its own slot.
        m_Device->EndFrame();
        m_Device->EndFrame();
        const GLuint target = vbo->GetSkinningTargetVBO();
        EXPECT_NE(0u, target);
        const DataBufferGLES30* current = vbo->GetCurrentStreamBuffer(0);
        ASSERT_NE(nullptr, current);
        // The target has become the stream's current buffer, so whatever asks for the stream's
        // buffer after skinning gets the one skinned into.
        EXPECT_EQ(target, current->GetName());
        EXPECT_EQ(DataBufferGLES30::kBufferUsageTransformFeedback, current->GetUsage());
        // At least the 64 bytes of the four vertices; the buffer may be larger.
        EXPECT_GE(current->GetSize(), int(4 * sizeof(VboColorVertex)));
        // Asked again while the GPU reads it, the target moves round a ring of three and back to the first.
        std::vector<GLuint> names{target};
        for (int turn = 0; turn < 3; ++turn)
        {
            // Marks the buffer as drawn without drawing, which makes the next request find it in
            // use and move on. The accessor returns a const pointer, hence the cast.
            const_cast<DataBufferGLES30*>(vbo->GetCurrentStreamBuffer(0))->RecordRender();
            names.push_back(vbo->GetSkinningTargetVBO());
            EXPECT_EQ(DataBufferGLES30::kBufferUsageTransformFeedback, vbo->GetCurrentStreamBuffer(0)->GetUsage());
        }
        EXPECT_NE(names[0], names[1]);
        EXPECT_NE(names[1], names[2]);
        EXPECT_NE(names[0], names[2]);
        // The fourth name is the first again, although that buffer was marked in this same frame:
        // after three the ring wraps round and does not grow.
        EXPECT_EQ(names[0], names[3]);
        m_Device->DeleteVBO(vbo);
    }
    // A mesh with no vertices has nothing to skin into: no target, and no buffer made for one.
    GLES3VBO* empty = static_cast<GLES3VBO*>(m_Device->CreateVBO());
    // Zero is the GL name that stands for no buffer, so a caller can tell from it that there is
    // nothing to skin.
    EXPECT_EQ(0u, empty->GetSkinningTargetVBO());
    EXPECT_EQ(nullptr, empty->GetCurrentStreamBuffer(0));
    // Streams outside the mesh's have no buffer.
    EXPECT_EQ(nullptr, empty->GetCurrentStreamBuffer(-1));
    EXPECT_EQ(nullptr, empty->GetCurrentStreamBuffer(kVertexDataStreamCount));
    m_Device->DeleteVBO(empty);
    EXPECT_EQ("", Errors());
}
} // namespace
