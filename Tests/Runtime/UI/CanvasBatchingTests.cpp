// Canvas draw order: depths from overlapping instructions, what is not drawn, the sort and the cut into
// batches, and attaching and detaching renderer handles.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/UI/CanvasBatching.h"

namespace
{
using UI::UIInstruction;

const int kA = 101, kB = 102, kTex = 7;

UIInstruction Element(int material, const Rectf& rect, int vertices = 4, int texture = kTex)
{
    UIInstruction instruction;
    instruction.material = material;
    instruction.texture = texture;
    instruction.rect = rect;
    instruction.vertexCount = vertices;
    return instruction;
}

UIInstruction Placeholder(const Rectf& rect)
{
    UIInstruction instruction;
    instruction.rect = rect;
    instruction.nestedCanvas = true;
    return instruction;
}

std::vector<int> Depths(const std::vector<UIInstruction>& instructions)
{
    std::vector<UI::DepthSortEntry> entries(instructions.size());
    UI::PrepareDepthEntries(instructions.data(), int(instructions.size()), entries.data());
    std::vector<int> depths;
    for (const UI::DepthSortEntry& entry : entries)
        depths.push_back(entry.depth);
    return depths;
}

std::vector<UI::BatchInstructions> Batches(std::vector<UIInstruction>& sorted, const std::vector<UIInstruction>& in)
{
    sorted.resize(in.size());
    const int drawn = UI::SortForBatching(in.data(), int(in.size()), sorted.data());
    sorted.resize(size_t(drawn));
    std::vector<UI::BatchInstructions> batches;
    UI::PrepareBatches(sorted.data(), sorted.data() + sorted.size(), batches);
    return batches;
}

TEST(CanvasBatching, DepthsAndBatchesFollowOverlapsAndMaterials)
{
    const Rectf r(0, 0, 10, 10);
    struct Case
    {
        std::vector<UIInstruction> instructions;
        std::vector<int> depths;
        size_t batches;
    };
    const Case cases[] = {
        {{Element(kA, r), Element(kB, r), Element(kA, r)}, {0, 1, 2}, 3},
        {{Element(kA, r), Element(kA, r), Element(kB, r)}, {0, 0, 1}, 2},
        // Apart, the two A share a batch whatever lies between them.
        {{Element(kA, Rectf(0, 0, 10, 10)), Element(kB, Rectf(0, 0, 10, 10)), Element(kA, Rectf(50, 0, 10, 10))},
         {0, 1, 0},
         2},
        // Sharing only an edge is an overlap.
        {{Element(kA, Rectf(0, 0, 10, 10)), Element(kB, Rectf(10, 0, 10, 10))}, {0, 1}, 2},
        // No material or no vertices: not drawn, and nobody above is lifted.
        {{Element(0, r), Element(kB, r, 0), Element(kA, r)}, {-1, -1, 0}, 1},
        // A different texture is another batch.
        {{Element(kA, r), Element(kA, r, 4, kTex + 1)}, {0, 1}, 2},
        // A nested canvas's slot is drawn alone, never with its neighbours.
        {{Element(kA, r), Placeholder(r), Element(kA, Rectf(40, 40, 1, 1))}, {0, 1, 0}, 2},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        EXPECT_EQ(c.depths, Depths(c.instructions));
        std::vector<UIInstruction> sorted;
        EXPECT_EQ(c.batches, Batches(sorted, c.instructions).size());
    }
}

TEST(CanvasBatching, SortedBatchesCarryTheirInstructionsAndVertices)
{
    const Rectf r(0, 0, 10, 10);
    std::vector<UIInstruction> in = {Element(kB, r, 8), Element(kA, Rectf(50, 50, 5, 5), 4), Placeholder(r),
                                     Element(kA, Rectf(80, 80, 5, 5), 12)};
    std::vector<UIInstruction> sorted;
    const std::vector<UI::BatchInstructions> batches = Batches(sorted, in);
    // Depth 0: A, A (material order), then B; the placeholder over B sits at depth 1.
    ASSERT_EQ(3u, batches.size());
    EXPECT_TRUE(batches[0].geometry);
    EXPECT_EQ(2, batches[0].instructionCount);
    EXPECT_EQ(16, batches[0].vertexCount);
    EXPECT_EQ(kA, batches[0].firstInstruction->material);
    EXPECT_EQ(kB, batches[1].firstInstruction->material);
    EXPECT_FALSE(batches[2].geometry);
    EXPECT_EQ(0, batches[2].vertexCount);
    EXPECT_EQ(1, batches[2].instructionCount);
}

// A panel, its button and the button's label share one atlas material and overlap: one batch, drawn in the
// order they stand in the hierarchy, whatever order the list gives them in, so the label stays on top.
TEST(CanvasBatching, OverlappingElementsOfOneBatchDrawInHierarchyOrder)
{
    const Rectf panel(0, 0, 100, 100), button(10, 10, 50, 20), label(15, 12, 40, 16);
    std::vector<UIInstruction> in = {Element(kA, label), Element(kA, panel), Element(kA, button),
                                     Element(kB, Rectf(300, 0, 10, 10))};
    in[0].renderOrder = 2;
    in[1].renderOrder = 0;
    in[2].renderOrder = 1;
    in[3].renderOrder = 3;
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), Depths(in));
    std::vector<UIInstruction> sorted;
    const std::vector<UI::BatchInstructions> batches = Batches(sorted, in);
    ASSERT_EQ(2u, batches.size());
    ASSERT_EQ(3, batches[0].instructionCount);
    EXPECT_EQ(kA, batches[0].firstInstruction->material);
    std::vector<int> order;
    for (const UIInstruction& instruction : sorted)
        order.push_back(instruction.renderOrder);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), order);
}

TEST(CanvasBatching, ManyInstructionsSearchOnlyOverlappingBlocks)
{
    // Forty apart, then one over the first: only the first lifts it.
    std::vector<UIInstruction> in;
    for (int i = 0; i < 40; ++i)
        in.push_back(Element(i % 2 ? kA : kB, Rectf(float(i) * 20, 0, 10, 10)));
    in.push_back(Element(kA, Rectf(0, 0, 10, 10)));
    const std::vector<int> depths = Depths(in);
    EXPECT_EQ(1, depths.back());
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(0, depths[size_t(i)]);
    std::vector<UIInstruction> sorted;
    EXPECT_EQ(3u, Batches(sorted, in).size());
}

TEST(CanvasBatching, HandlesAttachDetachAndClear)
{
    UI::CanvasData data;
    UI::CanvasHandle first, second;
    UI::AddCanvasRendererToCanvas(first, data);
    UI::AddCanvasRendererToCanvas(second, data);
    EXPECT_EQ(1, second.instructionIndex);
    EXPECT_EQ(1, second.handleIndex);
    EXPECT_TRUE(data.orderDirty && data.batchDirty);
    EXPECT_EQ(UI::kInf, data.instructions[1].boundsMin.x);
    EXPECT_EQ(1.0f, data.instructions[1].inheritedAlpha);

    data.orderDirty = data.batchDirty = false;
    UI::RemoveCanvasRendererFromCanvas(first, data);
    EXPECT_FALSE(first.IsAttached());
    EXPECT_EQ(-1, first.instructionIndex);
    EXPECT_EQ(nullptr, data.handles[0]);
    EXPECT_TRUE(data.orderDirty && data.batchDirty);

    UI::ClearCanvasData(data);
    EXPECT_FALSE(second.IsAttached());
    EXPECT_TRUE(data.handles.empty() && data.instructions.empty());
    UI::DestroyCanvasData(data);
}
} // namespace
