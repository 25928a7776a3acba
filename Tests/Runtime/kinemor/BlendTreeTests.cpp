// Blend trees: the weights of the four node kinds, the largest blend count, and whole trees evaluated
// into leaves with their weighted length.
#include "Runtime/kinemor/animation/BlendTree.h"

#include <gtest/gtest.h>

#include <memory>

#include "Runtime/kinemor/animation/AnimationSet.h"
#include "Runtime/kinemor/animation/Clip.h"
#include "Tests/Runtime/kinemor/ControllerFixture.h"

using namespace kinemor;
using namespace kinemor::animation;

namespace
{
constexpr uint32_t kX = 11, kY = 12;

// A tree evaluated against float parameters x and y and an animation set of clips with given lengths.
struct TreeRun
{
    test::ControllerBuilder b;
    ValueArrayConstant* parameters = b.Parameters({{kX, kValueFloat}, {kY, kValueFloat}});
    ValueArray* values = CreateValueArray(parameters, b.alloc);
    std::unique_ptr<ClipMuscleConstant[]> clips;
    AnimationSet* set = nullptr;

    explicit TreeRun(std::initializer_list<float> lengths = {})
    {
        clips.reset(new ClipMuscleConstant[lengths.size() + 1]);
        set = CreateAnimationSet(nullptr, static_cast<uint32_t>(lengths.size()), b.alloc);
        size_t k = 0;
        for (float length : lengths)
        {
            clips[k].m_StartTime = 0;
            clips[k].m_StopTime = length;
            set->m_ClipConstant[k].m_Clip = &clips[k];
            ++k;
        }
    }

    std::vector<BlendLeaf> Evaluate(const BlendTreeConstant& tree, float x, float y, float& duration)
    {
        values->m_FloatValues[0] = x;
        values->m_FloatValues[1] = y;
        BlendTreeInput input{parameters, values};
        BlendTreeOutput* output = CreateBlendTreeOutput(std::max(1u, GetMaxBlendCount(tree)), b.alloc);
        BlendTreeWorkspace* workspace = CreateBlendTreeWorkspace(tree.m_NodeCount, b.alloc);
        EvaluateBlendTree(tree, input, *output, *workspace, set, 0);
        std::vector<BlendLeaf> leaves;
        for (uint32_t i = 0; i < output->m_MaxBlendCount && output->m_Leaves[i].m_ClipID != kNoClipID; ++i)
            leaves.push_back(output->m_Leaves[i]);
        duration = output->m_Duration;
        return leaves;
    }
};

// Child weights of a lone node at (x, y).
std::vector<float> Weights(const BlendTreeNodeConstant& node, float x, float y)
{
    memory::ChainedAllocator alloc(1024);
    BlendTreeWorkspace* workspace = CreateBlendTreeWorkspace(16, alloc);
    std::vector<float> weights(node.m_ChildCount, -7.0f);
    GetWeights(node, *workspace, weights.data(), x, y);
    return weights;
}

void ExpectWeights(const std::vector<float>& expected, const std::vector<float>& actual)
{
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(expected[i], actual[i], 1e-5f) << "child " << i;
}
} // namespace

TEST(BlendTree, OneDimensionalWeightsClampAndStep)
{
    test::ControllerBuilder b;
    const BlendTreeNodeConstant& node = *b.Node1d(kX, {1, 2, 3}, {0, 1, 2});
    const struct
    {
        float x;
        std::vector<float> weights;
    } cases[] = {
        {0.25f, {0.75f, 0.25f, 0}}, {5, {0, 0, 1}}, {-3, {1, 0, 0}}, {1, {0, 1, 0}}, {1.5f, {0, 0.5f, 0.5f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.x);
        ExpectWeights(c.weights, Weights(node, c.x, 0));
    }
    // Equal thresholds step at the shared threshold instead of dividing by zero.
    const BlendTreeNodeConstant& steps = *b.Node1d(kX, {1, 2, 3, 4}, {0, 1, 1, 2});
    ExpectWeights({0.5f, 0.5f, 0, 0}, Weights(steps, 0.5f, 0));
    ExpectWeights({0, 0, 1, 0}, Weights(steps, 1, 0));
    ExpectWeights({0, 0, 0.5f, 0.5f}, Weights(steps, 1.5f, 0));
    // Without thresholds nothing is written.
    BlendTreeNodeConstant& bare = *b.Inner(kBlend1d, kX, 0xFFFFFFFFu, {1, 2});
    ExpectWeights({-7, -7}, Weights(bare, 0.5f, 0));
}

TEST(BlendTree, MaxBlendCountTakesNeighbouringPairsOf1dNodes)
{
    test::ControllerBuilder b;
    // Root 1D over a leaf, a 2D node of three leaves and a 1D node of two leaves: 1, 3, 2 → 3 + 2 = 5.
    BlendTreeConstant* tree = b.Tree({b.Node1d(kX, {1, 2, 6}, {0, 1, 2}), b.Leaf(1),
                                      b.Node2d(kBlendFreeformCartesian, kX, kY, {3, 4, 5}, {Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1)}),
                                      b.Leaf(2), b.Leaf(3), b.Leaf(4), b.Node1d(kX, {7, 8}, {0, 1}), b.Leaf(5), b.Leaf(6)});
    EXPECT_EQ(5u, GetMaxBlendCount(*tree));
    EXPECT_EQ(3u, GetMaxBlendCount(*tree, 2));
    EXPECT_EQ(2u, GetMaxBlendCount(*tree, 6));
    EXPECT_EQ(1u, GetMaxBlendCount(*tree, 1));
    EXPECT_EQ(0u, GetMaxBlendCount(*b.Tree({})));
}

TEST(BlendTree, SimpleDirectionalWeights)
{
    test::ControllerBuilder b;
    const std::vector<Vector2f> star = {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 0), Vector2f(0, -1), Vector2f(-1, 0)};
    const BlendTreeNodeConstant& node = *b.Node2d(kBlendSimpleDirectional, kX, kY, {1, 2, 3, 4, 5}, star);
    ExpectWeights({0, 0.5f, 0.5f, 0, 0}, Weights(node, 0.5f, 0.5f));
    // Beyond the outer ring the centre is clamped to 0 and the forward child takes everything.
    const BlendTreeNodeConstant& three =
        *b.Node2d(kBlendSimpleDirectional, kX, kY, {1, 2, 3, 4}, {Vector2f(0, 1), Vector2f(1, 0), Vector2f(-1, 0), Vector2f(0, 0)});
    ExpectWeights({1, 0, 0, 0}, Weights(three, 0, 2));
    // At the origin the centre child; without one an even share.
    ExpectWeights({1, 0, 0, 0, 0}, Weights(node, 0, 0));
    const BlendTreeNodeConstant& ring =
        *b.Node2d(kBlendSimpleDirectional, kX, kY, {1, 2}, {Vector2f(0, 1), Vector2f(1, 0)});
    ExpectWeights({0.5f, 0.5f}, Weights(ring, 0, 0));
    // Two children at the origin: no weights at all.
    const BlendTreeNodeConstant& twoCentres =
        *b.Node2d(kBlendSimpleDirectional, kX, kY, {1, 2}, {Vector2f(0, 0), Vector2f(0, 0)});
    ExpectWeights({0, 0}, Weights(twoCentres, 1, 0));
}

TEST(BlendTree, FreeformWeightsSumToOneAndFallBackToAnEvenShare)
{
    test::ControllerBuilder b;
    const std::vector<Vector2f> positions = {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 0), Vector2f(0, -1), Vector2f(-1, 0)};
    for (uint32_t type : {kBlendFreeformDirectional, kBlendFreeformCartesian})
    {
        SCOPED_TRACE(type);
        const BlendTreeNodeConstant& node = *b.Node2d(type, kX, kY, {1, 2, 3, 4, 5}, positions);
        // On a child: that child alone.
        ExpectWeights({0, 0, 1, 0, 0}, Weights(node, 1, 0));
        ExpectWeights({1, 0, 0, 0, 0}, Weights(node, 0, 0));
        const std::vector<float> between = Weights(node, 0.3f, 0.6f);
        float sum = 0;
        for (float w : between)
            sum += w;
        EXPECT_NEAR(1, sum, 1e-5f);
        EXPECT_GT(between[1], between[2]);
        EXPECT_EQ(0, between[3]);
    }
    // Every gradient-band term at most 0 (pair data bent so each child's band is crossed): 1/n each.
    BlendTreeNodeConstant& directional = *b.Node2d(kBlendFreeformDirectional, kX, kY, {1, 2}, {Vector2f(1, 0), Vector2f(-1, 0)});
    Blend2dDataConstant& data = *directional.m_Blend2dData;
    data.m_ChildPairVectorArray[2] = Vector2f(0, 1);
    data.m_ChildPairVectorArray[1] = Vector2f(0, 1);
    data.m_ChildPairAvgMagInvArray[2] = data.m_ChildPairAvgMagInvArray[1] = 1;
    const Vector2f crossed[] = {Vector2f(0, 2), Vector2f(0, 2)};
    EXPECT_GT(0, GetWeightFreeformDirectional(data, crossed, 0, 1, 0, 3));
    ExpectWeights({0.5f, 0.5f}, Weights(directional, 0, 3));
    BlendTreeNodeConstant& cartesian = *b.Node2d(kBlendFreeformCartesian, kX, kY, {1, 2}, {Vector2f(1, 0), Vector2f(-1, 0)});
    cartesian.m_Blend2dData->m_ChildPairAvgMagInvArray[2] = cartesian.m_Blend2dData->m_ChildPairAvgMagInvArray[1] = 100;
    cartesian.m_Blend2dData->m_ChildPairVectorArray[2] = cartesian.m_Blend2dData->m_ChildPairVectorArray[1] = Vector2f(0, 1);
    ExpectWeights({0.5f, 0.5f}, Weights(cartesian, 0, 1));
}

TEST(BlendTree, EvaluationListsWeightedLeavesWithTheirLength)
{
    TreeRun run({2, 4, 2});
    // Leaf 0 plays a 2 s clip backwards; leaf 1 a 4 s clip at half speed; leaf 2 mirrored with an offset.
    BlendTreeConstant* tree = run.b.Tree({run.b.Node1d(kX, {1, 2, 3}, {0, 1, 2}), run.b.Leaf(100, -1),
                                          run.b.Leaf(101, 0.5f), run.b.Leaf(102, 1, true, 0.25f)});
    float duration = 0;
    std::vector<BlendLeaf> leaves = run.Evaluate(*tree, 0.25f, 0, duration);
    ASSERT_EQ(2u, leaves.size());
    EXPECT_EQ(100u, leaves[0].m_ClipID);
    EXPECT_TRUE(leaves[0].m_Reverse);
    EXPECT_FLOAT_EQ(0.75f, leaves[0].m_Weight);
    EXPECT_FALSE(leaves[1].m_Reverse);
    EXPECT_FLOAT_EQ(2 * 0.75f + 2 * 0.25f, duration);
    leaves = run.Evaluate(*tree, 2, 0, duration);
    ASSERT_EQ(1u, leaves.size());
    EXPECT_TRUE(leaves[0].m_Mirror);
    EXPECT_EQ(0.25f, leaves[0].m_CycleOffset);
    EXPECT_FLOAT_EQ(2, duration);
    // A missing blend parameter gives the first child everything.
    tree->m_NodeArray[0]->m_BlendEventID = 999;
    leaves = run.Evaluate(*tree, 2, 0, duration);
    ASSERT_EQ(1u, leaves.size());
    EXPECT_EQ(100u, leaves[0].m_ClipID);
}

// A tree inside a tree shares out only its own weight: its leaves' weights are its children's times its
// own, and all leaves together still weigh one.
TEST(BlendTree, ANestedNodeSharesOutOnlyItsOwnWeight)
{
    TreeRun run({2, 4, 6});
    BlendTreeConstant* tree = run.b.Tree({run.b.Node1d(kX, {1, 2}, {0, 1}), run.b.Node1d(kY, {3, 4}, {0, 1}),
                                          run.b.Leaf(200), run.b.Leaf(201), run.b.Leaf(202)});
    float duration = 0;
    std::vector<BlendLeaf> leaves = run.Evaluate(*tree, 0.25f, 0.5f, duration);
    ASSERT_EQ(3u, leaves.size());
    float total = 0;
    for (const BlendLeaf& leaf : leaves)
    {
        const float expected = leaf.m_ClipID == 200 ? 0.25f : 0.375f;
        EXPECT_FLOAT_EQ(expected, leaf.m_Weight) << leaf.m_ClipID;
        total += leaf.m_Weight;
    }
    EXPECT_FLOAT_EQ(1, total);
    EXPECT_FLOAT_EQ(2 * 0.25f + 4 * 0.375f + 6 * 0.375f, duration);

    // A node of one motion gives it all of its weight wherever the parameter lies.
    for (float x : {-3.0f, 0.0f, 5.0f})
    {
        SCOPED_TRACE(x);
        BlendTreeConstant* single = run.b.Tree({run.b.Node1d(kX, {1, 2}, {0, 1}), run.b.Leaf(300),
                                                run.b.Node1d(kY, {3}, {0}), run.b.Leaf(301)});
        leaves = run.Evaluate(*single, 0.5f, x, duration);
        ASSERT_EQ(2u, leaves.size());
        EXPECT_EQ(301u, leaves[1].m_ClipID);
        EXPECT_FLOAT_EQ(0.5f, leaves[1].m_Weight);
        EXPECT_FLOAT_EQ(2 * 0.5f + 4 * 0.5f, duration);
    }
}

TEST(BlendTree, TreesWithoutWeightedLeavesLastOneSecond)
{
    TreeRun run({2, 2});
    BlendTreeConstant* twoCentres = run.b.Tree({run.b.Node2d(kBlendSimpleDirectional, kX, kY, {1, 2}, {Vector2f(0, 0), Vector2f(0, 0)}),
                                                run.b.Leaf(1), run.b.Leaf(2)});
    float duration = 0;
    EXPECT_TRUE(run.Evaluate(*twoCentres, 1, 0, duration).empty());
    EXPECT_EQ(1, duration);
    EXPECT_TRUE(run.Evaluate(*run.b.Tree({}), 1, 0, duration).empty());
    EXPECT_EQ(1, duration);
    // A leaf whose clip is missing is listed with no length.
    TreeRun noClips;
    std::vector<BlendLeaf> leaves = noClips.Evaluate(*noClips.b.Tree({noClips.b.Leaf(5)}), 0, 0, duration);
    ASSERT_EQ(1u, leaves.size());
    EXPECT_EQ(0, duration);
}
