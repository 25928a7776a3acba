// Blend shapes: frame choice by channel weight, weight caps and the tiny-weight cut-off.
#include <gtest/gtest.h>

#include "Runtime/Filters/Mesh/BlendShapes.h"

namespace
{
struct Vertex
{
    Vector3f position;
    Vector3f normal;
};

class BlendShapesTest : public ::testing::Test
{
protected:
    // One vertex at the origin; each frame moves it by (frame + 1) along x and its normal along y.
    void MakeChannel(const std::vector<float>& fullWeights)
    {
        ClearBlendShapes(data);
        for (size_t f = 0; f < fullWeights.size(); ++f)
        {
            data.vertices.push_back(BlendShapeVertex{Vector3f(float(f + 1) * 10.0f, 0, 0), Vector3f(0, 1, 0),
                                                     Vector3f(0, 0, 0), 0});
            data.shapes.push_back(BlendShape{uint32_t(f), 1, true, false});
            data.fullWeights.push_back(fullWeights[f]);
        }
        data.channels.push_back(BlendShapeChannel{"Open", 1, 0, int32_t(fullWeights.size())});
    }

    Vector3f Apply(float weight, bool normals = false)
    {
        const Vertex in{Vector3f(0, 0, 0), Vector3f(0, 0, 1)};
        BlendShapeApplyInfo info;
        info.inVertices = &in;
        info.stride = sizeof(Vertex);
        info.vertexCount = 1;
        info.normalOffset = 12;
        info.deformNormals = normals;
        info.weights = &weight;
        info.weightCount = 1;
        info.data = &data;
        ApplyBlendShapes(info, &out);
        return out.position;
    }

    BlendShapeData data;
    Vertex out;
};

TEST_F(BlendShapesTest, OneFrameScalesByWeightUpToItsFullWeight)
{
    MakeChannel({100.0f});
    EXPECT_EQ(Vector3f(0, 0, 0), Apply(0.00005f));
    EXPECT_EQ(Vector3f(5, 0, 0), Apply(50.0f));
    EXPECT_EQ(Vector3f(10, 0, 0), Apply(150.0f));
    Apply(100.0f, true);
    EXPECT_EQ(Vector3f(0, 1, 1), out.normal); // deltas add, no renormalisation
    Apply(100.0f, false);
    EXPECT_EQ(Vector3f(0, 0, 1), out.normal);
}

TEST_F(BlendShapesTest, FramesBlendBetweenTheirFullWeights)
{
    MakeChannel({50.0f, 100.0f});
    EXPECT_EQ(Vector3f(15, 0, 0), Apply(75.0f)); // half of 10 and half of 20
    EXPECT_EQ(Vector3f(5, 0, 0), Apply(25.0f));  // half of the first frame only
    // Past the last full weight the search stays on the channel's last two frames.
    MakeChannel({10.0f, 20.0f, 30.0f});
    data.shapes.push_back(BlendShape{0, 1, false, false}); // a shape past the channel that must stay unread
    data.fullWeights.push_back(1e9f);
    EXPECT_EQ(Vector3f(30, 0, 0), Apply(45.0f));
    EXPECT_EQ(Vector3f(25, 0, 0), Apply(25.0f));
}

TEST_F(BlendShapesTest, ChannelsAreFoundByExactName)
{
    MakeChannel({100.0f});
    EXPECT_EQ(0, GetChannelIndex(data, "Open"));
    EXPECT_EQ(-1, GetChannelIndex(data, "open"));
    EXPECT_TRUE(data.IsConsistent(1));
    EXPECT_FALSE(data.IsConsistent(0));
    data.channels[0].frameCount = 2;
    EXPECT_FALSE(data.IsConsistent(1));
    ClearBlendShapes(data);
    EXPECT_TRUE(data.channels.empty() && data.shapes.empty() && data.vertices.empty() && data.fullWeights.empty());
}
} // namespace

// Two channels at different weights on three vertices: each adds its own frame's deltas to the vertices
// that frame moves, normals and tangents only where the frame has them and the caller asks for them,
// and a channel past the caller's weights is left out.
TEST(BlendShapeChannels, EachChannelAddsItsOwnWeightedDeltasToTheVerticesItMoves)
{
    struct Full
    {
        Vector3f position, normal, tangent;
    };
    BlendShapeData data;
    // "Smile" moves vertex 2 with normal and tangent deltas, fully at 100.
    data.vertices.push_back(BlendShapeVertex{Vector3f(10, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 2), 2});
    data.shapes.push_back(BlendShape{0, 1, true, true});
    data.fullWeights.push_back(100.0f);
    data.channels.push_back(BlendShapeChannel{"Smile", 1, 0, 1});
    // "Blink" moves vertices 0 and 2 up, fully at 50; its normal deltas are not flagged and stay unread.
    data.vertices.push_back(BlendShapeVertex{Vector3f(0, 4, 0), Vector3f(5, 5, 5), Vector3f(5, 5, 5), 0});
    data.vertices.push_back(BlendShapeVertex{Vector3f(0, 4, 0), Vector3f(5, 5, 5), Vector3f(5, 5, 5), 2});
    data.shapes.push_back(BlendShape{1, 2, false, false});
    data.fullWeights.push_back(50.0f);
    data.channels.push_back(BlendShapeChannel{"Blink", 2, 1, 1});
    ASSERT_TRUE(data.IsConsistent(3));

    const Vector3f up(0, 0, 1), across(1, 0, 0);
    const Full in[3] = {{Vector3f(0, 0, 0), up, across}, {Vector3f(1, 1, 1), up, across}, {Vector3f(2, 0, 0), up, across}};
    const float weights[2] = {25.0f, 50.0f};
    const auto apply = [&](bool tangents, int weightCount) {
        std::vector<Full> out(3);
        BlendShapeApplyInfo info;
        info.inVertices = in;
        info.stride = sizeof(Full);
        info.vertexCount = 3;
        info.normalOffset = 12;
        info.tangentOffset = 24;
        info.deformNormals = true;
        info.deformTangents = tangents;
        info.weights = weights;
        info.weightCount = weightCount;
        info.data = &data;
        ApplyBlendShapes(info, out.data());
        return out;
    };

    std::vector<Full> out = apply(true, 2);
    EXPECT_EQ(Vector3f(0, 4, 0), out[0].position);
    EXPECT_EQ(up, out[0].normal);
    EXPECT_EQ(across, out[0].tangent);
    EXPECT_EQ(in[1].position, out[1].position);
    EXPECT_EQ(Vector3f(4.5f, 4, 0), out[2].position);
    EXPECT_EQ(Vector3f(0, 0.25f, 1), out[2].normal);
    EXPECT_EQ(Vector3f(1, 0, 0.5f), out[2].tangent);

    out = apply(false, 2);
    EXPECT_EQ(Vector3f(0, 0.25f, 1), out[2].normal);
    EXPECT_EQ(across, out[2].tangent);

    out = apply(true, 1);
    EXPECT_EQ(Vector3f(0, 0, 0), out[0].position);
    EXPECT_EQ(Vector3f(4.5f, 0, 0), out[2].position);
}
