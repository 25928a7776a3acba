// Vertex kernels: the path chosen per channel set, output layouts, the scale difference between the
// vector routines and the generic loop, sprites, and guard bytes after the output.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/TransformVertices.h"

namespace
{
// Default single-stream vertex: position, normal, colour, uv0, uv1, tangent (60 bytes).
struct FullVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    Vector2f uv0;
    Vector2f uv1;
    Vector4f tangent;
};
// 12 + 12 + 4 + 8 + 8 + 16 bytes without padding. The build stops if one of the types changes
// size.
static_assert(sizeof(FullVertex) == 60, "the default layout");

const uint8_t kGuard = 0xCD;

// The tests fill this by position, so the order normal, colour, uv0, uv1, tangent must stay;
// reordering the members would compile and silently select other channels.
struct Channels
{
    bool normal = false, color = false, uv0 = false, uv1 = false, tangent = false;
};

class TransformVerticesTest : public ::testing::Test
{
protected:
    // Position x, the first colour byte and uv0 y carry the vertex index, so reading the wrong
    // vertex gives a different number. The other values are the same in all four.
    void SetUp() override
    {
        for (int i = 0; i < 4; ++i)
        {
            FullVertex v;
            v.position = Vector3f(float(i), 1, 2);
            v.normal = Vector3f(0, 0, 1);
            v.color = ColorRGBA32(uint8_t(i), 2, 3, 4);
            v.uv0 = Vector2f(0.5f, float(i));
            v.uv1 = Vector2f(0.25f, 0.75f);
            v.tangent = Vector4f(1, 0, 0, -1);
            vertices.push_back(v);
        }
    }

    // Transforms every vertex with the channels into a buffer with guard bytes after its expected size.
    std::vector<uint8_t> Run(const Channels& c, const Matrix4x4f& m, size_t bytesPerVertex, bool multiStream = false,
                             unsigned count = 4)
    {
        // With a count of zero the buffer is all guard bytes, which makes the same check prove
        // that nothing was written.
        std::vector<uint8_t> out(bytesPerVertex * count + 64, kGuard);
        const int s = sizeof(FullVertex);
        const FullVertex* v = vertices.data();
        // A channel that is off is passed as a default iterator, which is null; the position is
        // always given.
        uint8_t* end = TransformVerticesStridedARM(
            StrideIterator<Vector3f>(&v->position, s),
            c.normal ? StrideIterator<Vector3f>(&v->normal, s) : StrideIterator<Vector3f>(),
            c.color ? StrideIterator<ColorRGBA32>(&v->color, s) : StrideIterator<ColorRGBA32>(),
            c.uv0 ? StrideIterator<Vector2f>(&v->uv0, s) : StrideIterator<Vector2f>(),
            c.uv1 ? StrideIterator<Vector2f>(&v->uv1, s) : StrideIterator<Vector2f>(),
            c.tangent ? StrideIterator<Vector4f>(&v->tangent, s) : StrideIterator<Vector4f>(), out.data(), m, count,
            multiStream);
        // The returned pointer must be just past the last vertex, which also checks the caller's
        // idea of the output size per vertex.
        EXPECT_EQ(out.data() + bytesPerVertex * count, end);
        for (size_t i = bytesPerVertex * count; i < out.size(); ++i)
            EXPECT_EQ(kGuard, out[i]) << "written past the output at " << i;
        return out;
    }

    // Copies the bytes out, since the buffer is a plain byte array and holds no Vector3f objects
    // to refer to.
    static Vector3f At3(const std::vector<uint8_t>& out, size_t offset)
    {
        Vector3f v;
        std::memcpy(&v, &out[offset], 12);
        return v;
    }

    std::vector<FullVertex> vertices;
};

TEST_F(TransformVerticesTest, ThePathFollowsTheChannels)
{
    const struct
    {
        Channels channels;
        bool multiStream;
        StridedTransformChoice::Routine routine;
        // Four-byte words copied unchanged per vertex: one for colour and two for each uv set.
        // Colour and uv0 give 3, all three give 5, uv1 alone gives 2; the generic cases expect 0.
        int k;
    } cases[] = {
        {{true, true, true, false, false}, false, StridedTransformChoice::kXYZN, 3},
        {{false, false, false, false, false}, false, StridedTransformChoice::kXYZ, 0},
        {{true, true, true, true, true}, false, StridedTransformChoice::kXYZNT, 5},
        {{false, true, false, true, false}, false, StridedTransformChoice::kGeneric, 0}, // colour, uv1, no uv0
        {{false, false, true, false, true}, false, StridedTransformChoice::kGeneric, 0}, // tangent without normal
        {{true, false, false, false, true}, true, StridedTransformChoice::kGeneric, 0},
        {{true, false, true, false, false}, true, StridedTransformChoice::kGeneric, 0},
        {{false, false, false, true, false}, false, StridedTransformChoice::kXYZ, 2},
    };
    for (const auto& c : cases)
    {
        const StridedTransformChoice choice = ChooseStridedTransform(
            c.channels.normal, c.channels.color, c.channels.uv0, c.channels.uv1, c.channels.tangent, c.multiStream);
        // The pointer difference is the index of the case, printed on failure.
        EXPECT_EQ(c.routine, choice.routine) << int(&c - cases);
        EXPECT_EQ(c.k, choice.copyWords) << int(&c - cases);
    }
}

TEST_F(TransformVerticesTest, PackedOutputOfThePresentChannels)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(10, 0, 0));
    // Position, normal, colour, uv0: 36 bytes a vertex through the XYZN routine.
    std::vector<uint8_t> out = Run({true, true, true, false, false}, m, 36);
    // The last vertex starts at byte 108; its position (3, 1, 2) moves by 10 along x.
    EXPECT_EQ(Vector3f(13, 1, 2), At3(out, 3 * 36));
    // A direction takes no translation, so the normal stays as it was.
    EXPECT_EQ(Vector3f(0, 0, 1), At3(out, 3 * 36 + 12));
    EXPECT_EQ(3, out[3 * 36 + 24]);
    float uv[2];
    // uv0 follows 12 bytes of position, 12 of normal and 4 of colour, hence offset 28.
    std::memcpy(uv, &out[3 * 36 + 28], 8);
    EXPECT_EQ(3.0f, uv[1]);

    // Colour and uv1 without uv0 go through the generic loop: position, colour, uv1.
    out = Run({false, true, false, true, false}, m, 24);
    // Vertex 1 starts at byte 24, with colour 12 bytes in and uv1 right behind it at 16: the
    // missing uv0 leaves no gap.
    std::memcpy(uv, &out[24 + 16], 8);
    EXPECT_EQ(0.75f, uv[1]);
    EXPECT_EQ(1, out[24 + 12]);

    // Everything: 60 bytes, tangent w copied.
    out = Run({true, true, true, true, true}, m, 60);
    float w;
    // The tangent starts at byte 44 of the vertex, after both uv sets, so its w is at 56.
    std::memcpy(&w, &out[60 + 56], 4);
    EXPECT_EQ(-1.0f, w);

    // Nothing to transform writes nothing.
    Run({true, true, true, true, true}, m, 60, false, 0);
}

TEST_F(TransformVerticesTest, UniformScaleDividesNormalsOnlyInTheGenericLoop)
{
    Matrix4x4f m;
    m.SetScale(Vector3f(2, 2, 2));
    const std::vector<uint8_t> vector = Run({true, false, false, false, false}, m, 24);
    // The unit normal comes out with length 2: the vector routine applies the scale and does not
    // undo it.
    EXPECT_FLOAT_EQ(2.0f, Magnitude(At3(vector, 12)));
    // The same channels with the multi-stream flag set take the generic loop, which gives length 1
    // again.
    const std::vector<uint8_t> generic = Run({true, false, false, false, false}, m, 24, true);
    EXPECT_FLOAT_EQ(1.0f, Magnitude(At3(generic, 12)));
    // Offset 24 is the position of the second vertex.
    EXPECT_EQ(At3(vector, 24), At3(generic, 24)); // positions agree
    // Tangents likewise; the generic loop is also reached by a tangent without a normal.
    const std::vector<uint8_t> tangent = Run({false, false, false, false, true}, m, 28);
    EXPECT_FLOAT_EQ(1.0f, Magnitude(At3(tangent, 12)));
}

TEST_F(TransformVerticesTest, SpritesGetColourAndOptionalNormalAndTangent)
{
    // Positions and uvs are all a sprite brings; colour, normal and tangent are the same for all
    // its vertices and come from the call.
    const SpriteVertex sprite[2] = {{{1, 2, 3}, {0.5f, 0.25f}}, {{4, 5, 6}, {1, 1}}};
    Matrix4x4f m;
    m.SetScale(Vector3f(3, 1, 1));
    const ColorRGBA32 color(9, 8, 7, 6);
    // Position, colour and uv make 24 bytes, a normal adds 12 and a tangent 16. The last case
    // expects 24 as well: a tangent asked for without a normal is left out.
    for (const auto& [normal, tangent, size] : {std::tuple{true, true, 52}, std::tuple{true, false, 36},
                                                std::tuple{false, false, 24}, std::tuple{false, true, 24}})
    {
        std::vector<uint8_t> out(size_t(size) * 2 + 32, kGuard);
        // The third argument is the input size in bytes, not a vertex count.
        uint8_t* end = TransformSpriteVerticesNEON(out.data(), m, sizeof(sprite), sprite, color, normal, tangent);
        ASSERT_EQ(out.data() + size * 2, end) << size;
        for (size_t i = size_t(size) * 2; i < out.size(); ++i)
            ASSERT_EQ(kGuard, out[i]);
        // Second vertex: x is 4 * 3 = 12, while y and z keep their scale of 1.
        EXPECT_EQ(Vector3f(12, 5, 6), At3(out, size_t(size)));
        const size_t colorAt = normal ? 24 : 12;
        EXPECT_EQ(9, out[colorAt]);
        if (normal)
        {
            // The scale acts on x alone, so the sprite normal along -z passes unchanged.
            EXPECT_EQ(Vector3f(0, 0, -1), At3(out, 12));
        }
        if (normal && tangent)
        {
            // The tangent (1, 0, 0) is scaled by 3 and not normalised. It follows the uv, which
            // ends at byte 36.
            EXPECT_EQ(Vector3f(3, 0, 0), At3(out, 36));
            float w;
            std::memcpy(&w, &out[48], 4);
            EXPECT_EQ(-1.0f, w);
        }
    }
}
} // namespace

TEST_F(TransformVerticesTest, RotationTurnsPositionsNormalsAndTangentsOnEveryPath)
{
    // A quarter turn about x (y goes to z, z to -y) and a move by (5, 6, 7), column-major.
    const float data[16] = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 5, 6, 7, 1};
    const Matrix4x4f m(data);
    for (FullVertex& v : vertices)
    {
        // Both directions point along y, which this turn takes to +z. The turn in the wrong sense
        // would give -z.
        v.normal = Vector3f(0, 1, 0);
        v.tangent = Vector4f(0, 1, 0, -1);
    }
    for (const bool multiStream : {false, true})
    {
        SCOPED_TRACE(multiStream ? "generic loop" : "vector routine");
        const std::vector<uint8_t> out = Run({true, false, false, false, false}, m, 24, multiStream);
        // Turning (2, 1, 2) gives (2, -2, 1), and the move by (5, 6, 7) then gives (7, 4, 8).
        EXPECT_EQ(Vector3f(7, 4, 8), At3(out, 48)); // third vertex: (2, 1, 2)
        EXPECT_EQ(Vector3f(0, 0, 1), At3(out, 60));
    }
    // A tangent without a normal takes the generic loop even with a single stream, so this adds no
    // vector case.
    const std::vector<uint8_t> tangent = Run({false, false, false, false, true}, m, 28);
    EXPECT_EQ(Vector3f(0, 0, 1), At3(tangent, 12));
}

// A matrix with every entry of its upper three rows different: each term of each product counts. The vector
// routines turn normals and tangents as they are; the generic loop divides them by the length of the x axis.
TEST_F(TransformVerticesTest, EveryMatrixTermReachesPositionsNormalsAndTangents)
{
    const float data[16] = {0.5f, 0.25f, -0.75f, 0, 1.5f, -2.0f, 0.125f, 0, -0.5f, 3.0f, 2.5f, 0, 5, -6, 7, 1};
    const Matrix4x4f m(data);
    // The first column is the x axis (0.5, 0.25, -0.75), whose length is the square root of 0.875,
    // about 0.935.
    const float axisX = Magnitude(m.GetAxisX());
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        FullVertex& v = vertices[i];
        // No position component is zero, so a matrix term left out of a product changes the
        // result.
        v.position = Vector3f(float(i) + 0.5f, -1.5f - float(i), 2.0f * float(i) + 1.0f);
        v.normal = Vector3f(0.25f, -0.5f + float(i), 0.75f);
        v.tangent = Vector4f(-1.0f, 0.5f, 0.25f * float(i) + 0.5f, 1.0f);
    }
    for (const bool multiStream : {false, true})
    {
        SCOPED_TRACE(multiStream ? "generic loop" : "vector routine");
        // The generic loop divides by the x axis length whatever the other axes measure, so its
        // directions are about 1.069 times the vector routine's and not of unit length here.
        const float scale = multiStream ? 1.0f / axisX : 1.0f;
        // 12 bytes of position, 12 of normal and 16 of tangent.
        const std::vector<uint8_t> out = Run({true, false, false, false, true}, m, 40, multiStream);
        for (size_t i = 0; i < vertices.size(); ++i)
        {
            const Vector3f p = m.MultiplyPoint3(vertices[i].position);
            // The normal goes through the matrix itself, not its inverse transpose, though the
            // scale here is not uniform; the expected value follows the same rule.
            const Vector3f n = m.MultiplyVector3(vertices[i].normal) * scale;
            const Vector4f& t4 = vertices[i].tangent;
            const Vector3f t = m.MultiplyVector3(Vector3f(t4.x, t4.y, t4.z)) * scale;
            const Vector3f gotP = At3(out, 40 * i), gotN = At3(out, 40 * i + 12), gotT = At3(out, 40 * i + 24);
            for (int a = 0; a < 3; ++a)
            {
                // A tolerance rather than equality, since the routines may round or order the sums
                // differently from the matrix methods.
                EXPECT_NEAR(p[a], gotP[a], 1e-5f) << "position " << i << " axis " << a;
                EXPECT_NEAR(n[a], gotN[a], 1e-5f) << "normal " << i << " axis " << a;
                EXPECT_NEAR(t[a], gotT[a], 1e-5f) << "tangent " << i << " axis " << a;
            }
            float w;
            std::memcpy(&w, &out[40 * i + 36], 4);
            // The sign in w is copied on both paths: neither the matrix nor the division touches
            // it.
            EXPECT_EQ(1.0f, w) << i;
        }
    }
}
