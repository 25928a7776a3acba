// The kit level's grid, table, typewriter and property binding in data: velto-data writes them under an
// inactive holder, the player host loads them as velto-player does, and they come back as written, the
// binding's references naming the callback probe's amount and the typewriter's rate.
#include <gtest/gtest.h>

#include <string>

#include "Tests/Support/LogCapture.h"
#include "Tests/WidgetKit/KitDataRunFixture.h"
#include "Tools/DataBuilder/KitLayoutData.h"
#include "Tools/DataBuilder/KitTestData.h"
#include "WidgetKit/Widgets/PropertyBinding.h"
#include "WidgetKit/Widgets/TypewriterEffect.h"
#include "WidgetKit/Widgets/UIGrid.h"
#include "WidgetKit/Widgets/UITable.h"

namespace
{
// Builds the kit's data folder, runs it in the player host and checks that the layout components
// hold the values that were written. In each pass WatchPass looks the components up by object name
// and copies their fields into a LayoutSeen, so the record holds the state of the last pass that
// found them. The test compares this copy after the run and needs no access to the loaded objects.
struct LayoutSeen
{
    // Set when a component is found. The test asserts all four first, because the other values say
    // nothing about a component that never loaded.
    bool grid = false, table = false, typewriter = false, binding = false;
    // The enum and bool fields start at values other than the expected ones, which is why
    // tableHides and editMode begin as true. A copy that never took place therefore fails the
    // comparison.
    kit::UIGrid::Arrangement arrangement = kit::UIGrid::Arrangement::Horizontal;
    kit::Pivot gridPivot = kit::Pivot::TopLeft;
    int perLine = 0;
    float cellWidth = 0, cellHeight = 0;
    bool sorted = false, animate = false;
    int columns = 0;
    kit::UITable::Direction direction = kit::UITable::Direction::Down;
    bool tableHides = true;
    float padX = 0, padY = 0;
    int rate = 0;
    float fade = 0;
    bool keepFull = false;
    std::string finishEntry;
    kit::PropertyBinding::Direction bindingDirection = kit::PropertyBinding::Direction::SourceUpdatesTarget;
    kit::PropertyBinding::UpdateCondition update = kit::PropertyBinding::UpdateCondition::OnUpdate;
    bool editMode = true;
    std::string source, target;
    // Stays 0 until the binding is found, becomes -1 when its source gives null, and otherwise
    // holds the number read through the source.
    int sourceValue = 0;
};

class KitLayoutDataTest : public KitDataRunFixture<LayoutSeen>
{
protected:
    void WatchPass() override
    {
        LayoutSeen& seen = m_Seen;
        // The lookup gives null while the object is not loaded; the other components are guarded
        // the same way, so passes before loading change nothing.
        if (auto* grid = KitScriptOn<kit::UIGrid>("Stored Grid"))
        {
            seen.grid = true;
            seen.arrangement = grid->arrangement;
            seen.gridPivot = grid->pivot;
            seen.perLine = grid->maxPerLine;
            seen.cellWidth = grid->cellWidth;
            seen.cellHeight = grid->cellHeight;
            seen.sorted = grid->sorted;
            seen.animate = grid->animateSmoothly;
        }
        if (auto* table = KitScriptOn<kit::UITable>("Stored Table"))
        {
            seen.table = true;
            seen.columns = table->columns;
            seen.direction = table->direction;
            seen.tableHides = table->hideInactive;
            seen.padX = table->padding.x;
            seen.padY = table->padding.y;
        }
        if (auto* tw = KitScriptOn<kit::TypewriterEffect>("Stored Typewriter"))
        {
            seen.typewriter = true;
            seen.rate = tw->charsPerSecond;
            seen.fade = tw->fadeInTime;
            seen.keepFull = tw->keepFullDimensions;
            // Only a list with exactly one entry is read. A missing, empty or longer list leaves
            // finishEntry blank, which fails the comparison with "CallbackProbe/Count" without
            // indexing into an empty list.
            if (!tw->onFinished.IsNull() && tw->onFinished->Count() == 1)
                seen.finishEntry = zx::ToUtf8((*tw->onFinished)[0]->ToString());
        }
        if (auto* binding = KitScriptOn<kit::PropertyBinding>(kKitLayoutName))
        {
            seen.binding = true;
            seen.bindingDirection = binding->direction;
            seen.update = binding->update;
            seen.editMode = binding->editMode;
            // Both references must have loaded, as they are used here without a null check. Their
            // text names the component and the member, as in "CallbackProbe.amount".
            seen.source = zx::ToUtf8(binding->source->ToString());
            seen.target = zx::ToUtf8(binding->target->ToString());
            // Reads the member through the reference, which shows that the stored name leads to a
            // real value and not just to matching text. Unboxing expects a 32-bit integer, so null
            // is sorted out first.
            zx::Ref<zx::Object> value = binding->source->Get();
            seen.sourceValue = value.IsNull() ? -1 : zx::Unbox<int32_t>(value);
        }
    }
};

TEST_F(KitLayoutDataTest, ComponentsComeBackAsWritten)
{
    // The folder has to exist before the run, and a failed build ends the test here.
    ASSERT_TRUE(BuildKitTestFolder(m_Data));
    LogCapture cap;
    ASSERT_EQ(0, RunKitFolder()) << cap.All();
    const LayoutSeen& seen = m_Seen;
    ASSERT_TRUE(seen.grid && seen.table && seen.typewriter && seen.binding) << cap.All();
    EXPECT_EQ(kit::UIGrid::Arrangement::CellSnap, seen.arrangement);
    EXPECT_EQ(kit::Pivot::BottomRight, seen.gridPivot);
    EXPECT_EQ(kKitGridPerLine, seen.perLine);
    EXPECT_FLOAT_EQ(kKitGridCellWidth, seen.cellWidth);
    EXPECT_FLOAT_EQ(kKitGridCellHeight, seen.cellHeight);
    EXPECT_TRUE(seen.sorted) << "inactive: never laid out";
    EXPECT_TRUE(seen.animate);
    EXPECT_EQ(kKitTableColumns, seen.columns);
    EXPECT_EQ(kit::UITable::Direction::Up, seen.direction);
    EXPECT_FALSE(seen.tableHides);
    EXPECT_FLOAT_EQ(5.0f, seen.padX);
    EXPECT_FLOAT_EQ(3.0f, seen.padY);
    EXPECT_EQ(kKitTypewriterRate, seen.rate);
    EXPECT_FLOAT_EQ(0.25f, seen.fade);
    EXPECT_TRUE(seen.keepFull);
    EXPECT_EQ("CallbackProbe/Count", seen.finishEntry);
    EXPECT_EQ(kit::PropertyBinding::Direction::BiDirectional, seen.bindingDirection);
    EXPECT_EQ(kit::PropertyBinding::UpdateCondition::OnLateUpdate, seen.update);
    EXPECT_FALSE(seen.editMode);
    EXPECT_EQ("CallbackProbe.amount", seen.source);
    EXPECT_EQ("TypewriterEffect.charsPerSecond", seen.target);
    // This is the probe's amount as fetched through the binding's source, not read from the probe
    // directly.
    EXPECT_EQ(42, seen.sourceValue);
}
} // namespace
