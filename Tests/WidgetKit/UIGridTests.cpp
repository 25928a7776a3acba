// Grid and table layout: cell placement in each arrangement, pivots, snapping, sorting, springs, removal and
// the legacy sorted flag; table rows and columns, padding, upward stacking and the empty table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Tests/WidgetKit/KitControlFixture.h"
#include "WidgetKit/Widgets/UIGrid.h"
#include "WidgetKit/Widgets/UITable.h"
#include "WidgetKit/Tweens/SpringPosition.h"

namespace
{
// A custom grid order: names from last to first. A named function, since GCC takes no lambda's function as
// a template argument.
int ReverseNameOrder(zx::Ref<api::Transform> a, zx::Ref<api::Transform> b)
{
    // Turning the sign round reverses the order and leaves equal names equal.
    return -kit::UIGrid::SortByName(a, b);
}

using kit::Pivot;
using kit::UIGrid;
using kit::UITable;
using kittest::Calls;

// The callbacks are bound as template arguments, so this is a plain function. It adds to the
// shared call list, which the tests compare as a whole to check both that it ran and how often.
void NoteReposition() { Calls().push_back("reposition"); }

// Grids and tables are built under the fixture's panel, and positions are checked relative to the
// parent, so they can be read directly as cell offsets.
class UIGridTest : public KitControlFixture
{
protected:
    // A perLine of 0 means the line never breaks, so all the children stay in one row.
    zx::Ref<UIGrid> NewGrid(UIGrid::Arrangement arrangement, int32_t perLine, float w, float h)
    {
        zx::Ref<UIGrid> grid = NewObject("Grid", m_Panel->get_gameObject())->AddComponent<UIGrid>();
        grid->arrangement = arrangement;
        grid->maxPerLine = perLine;
        grid->cellWidth = w;
        grid->cellHeight = h;
        return grid;
    }
    // The names carry their index from 0, and the children are made in that order, which is also
    // the layout order while no sorting is set.
    std::vector<zx::Ref<api::Transform>> Children(const zx::Ref<api::GameObject>& parent, int count,
                                                  const char* prefix = "Child")
    {
        std::vector<zx::Ref<api::Transform>> out;
        for (int i = 0; i < count; ++i)
            out.push_back(NewObject((std::string(prefix) + std::to_string(i)).c_str(), parent)->get_transform());
        return out;
    }
    // Depth is not compared; a test that cares about z checks it on its own. The object's name is
    // printed to tell which child is off.
    static void ExpectAt(const zx::Ref<api::Transform>& t, float x, float y)
    {
        const api::Vector3 p = t->get_localPosition();
        EXPECT_NEAR(x, p.x, 1e-3f) << zx::ToUtf8(t->get_gameObject()->get_name());
        EXPECT_NEAR(y, p.y, 1e-3f) << zx::ToUtf8(t->get_gameObject()->get_name());
    }
    static void Place(const zx::Ref<api::Transform>& t, float x, float y)
    {
        t->set_localPosition(api::Vector3(x, y, 0.0f));
    }
};

// ---- Grid ---------------------------------------------------------------------------------------------------

TEST_F(UIGridTest, HorizontalAndVerticalCells)
{
    // Three cells fill a row, so child 3 wraps to column 0 of the next row. Rows grow downward,
    // which puts it at (0, -50).
    zx::Ref<UIGrid> grid = NewGrid(UIGrid::Arrangement::Horizontal, 3, 100.0f, 50.0f);
    std::vector<zx::Ref<api::Transform>> kids = Children(grid->get_gameObject(), 5);
    kids[1]->get_transform()->set_localPosition(api::Vector3(7.0f, 7.0f, 4.0f));
    grid->Reposition();
    const float expected[5][2] = {{0, 0}, {100, 0}, {200, 0}, {0, -50}, {100, -50}};
    for (int i = 0; i < 5; ++i)
        ExpectAt(kids[i], expected[i][0], expected[i][1]);
    EXPECT_FLOAT_EQ(4.0f, kids[1]->get_localPosition().z) << "depth stays";

    // In the vertical arrangement the limit counts the cells of a column, so child 2 starts the
    // second column at (100, 0).
    zx::Ref<UIGrid> column = NewGrid(UIGrid::Arrangement::Vertical, 2, 100.0f, 50.0f);
    std::vector<zx::Ref<api::Transform>> three = Children(column->get_gameObject(), 3);
    column->Reposition();
    ExpectAt(three[0], 0, 0);
    ExpectAt(three[1], 0, -50);
    ExpectAt(three[2], 100, 0);

    // One per line: a row of one, each child on a line of its own.
    zx::Ref<UIGrid> single = NewGrid(UIGrid::Arrangement::Horizontal, 1, 100.0f, 50.0f);
    std::vector<zx::Ref<api::Transform>> stacked = Children(single->get_gameObject(), 3);
    single->Reposition();
    for (int i = 0; i < 3; ++i)
        ExpectAt(stacked[i], 0, -50.0f * i);
}

TEST_F(UIGridTest, PivotShiftsEveryChildListedOrNot)
{
    zx::Ref<UIGrid> grid = NewGrid(UIGrid::Arrangement::Horizontal, 3, 100.0f, 50.0f);
    grid->hideInactive = true;
    // Five children fill 3 columns and 2 rows, whose cell origins span 200 x 50. Centring shifts
    // everything by (-100, 25), so the first cell goes from (0, 0) to (-100, 25).
    grid->pivot = Pivot::Center;
    std::vector<zx::Ref<api::Transform>> kids = Children(grid->get_gameObject(), 5);
    zx::Ref<api::Transform> hidden = NewObject("Hidden", grid->get_gameObject())->get_transform();
    Place(hidden, 10.0f, 10.0f);
    hidden->get_gameObject()->SetActive(false);
    grid->Reposition();
    const float expected[5][2] = {{-100, 25}, {0, 25}, {100, 25}, {-100, -25}, {0, -25}};
    for (int i = 0; i < 5; ++i)
        ExpectAt(kids[i], expected[i][0], expected[i][1]);
    // The hidden child gets no cell but is moved by the same shift, from (10, 10) to (-90, 35).
    ExpectAt(hidden, -90.0f, 35.0f);

    // Without hideInactive the inactive child takes a cell like the others.
    grid->hideInactive = false;
    grid->pivot = Pivot::TopLeft;
    grid->Reposition();
    // It is now the sixth in the list, index 5, which is column 2 of row 1. The top left pivot
    // adds no shift.
    ExpectAt(hidden, 200.0f, -50.0f);
}

TEST_F(UIGridTest, CellSnapRoundsAndNeverSorts)
{
    zx::Ref<UIGrid> grid = NewGrid(UIGrid::Arrangement::CellSnap, 0, 100.0f, 100.0f);
    grid->sorting = UIGrid::Sorting::Alphabetic;
    std::vector<zx::Ref<api::Transform>> kids = Children(grid->get_gameObject(), 2);
    kids[0]->get_gameObject()->set_name(zx::Str("Zed"));
    // 149 is 1.49 cells and rounds to 1, and -51 is -0.51 cells and rounds to -1. The second child
    // sits on exact halves, which go up: 1.5 becomes 2 and 0.5 becomes 1.
    Place(kids[0], 149.0f, -51.0f);
    Place(kids[1], 150.0f, 50.0f);
    grid->Reposition();
    ExpectAt(kids[0], 100.0f, -100.0f);
    ExpectAt(kids[1], 200.0f, 100.0f);
    // By name "Child1" would come before "Zed", so finding "Zed" first shows that the alphabetic
    // setting is passed over in this arrangement.
    EXPECT_EQ(kids[0].Get(), grid->GetChild(0).Get());

    // A cell of 0 or less leaves that axis alone.
    grid->cellHeight = -5.0f;
    Place(kids[0], 149.0f, -51.0f);
    grid->Reposition();
    // The width is still 100, so x snaps as before while y keeps -51.
    ExpectAt(kids[0], 100.0f, -51.0f);
}

TEST_F(UIGridTest, SortingsOrderTheChildList)
{
    zx::Ref<UIGrid> grid = NewGrid(UIGrid::Arrangement::Horizontal, 0, 10.0f, 10.0f);
    std::vector<zx::Ref<api::Transform>> kids = Children(grid->get_gameObject(), 3);
    // The names, x and y values each give an order of their own to test, and two names differ only
    // in case.
    const char* names[] = {"beta", "Alpha", "alpha"};
    const float xs[] = {5.0f, -3.0f, 1.0f};
    const float ys[] = {0.0f, 9.0f, 4.0f};
    for (int i = 0; i < 3; ++i)
    {
        kids[i]->get_gameObject()->set_name(zx::Str(names[i]));
        Place(kids[i], xs[i], ys[i]);
    }
    // The list is fetched anew at each call, so a change of sorting shows without a layout. The
    // sorting acts on that list and not on the real child order, which comes back further down.
    auto order = [&] {
        std::string out;
        zx::Ref<UIGrid::TransformList> list = grid->GetChildList();
        for (int32_t i = 0; i < list->Count(); ++i)
            out += zx::ToUtf8((*list)[i]->get_gameObject()->get_name()) + " ";
        return out;
    };
    EXPECT_EQ("beta Alpha alpha ", order());
    grid->sorting = UIGrid::Sorting::Alphabetic;
    // For names equal but for case, the lower-case one comes first.
    EXPECT_EQ("alpha Alpha beta ", order());
    grid->sorting = UIGrid::Sorting::Horizontal;
    // Ascending x: -3, 1, 5.
    EXPECT_EQ("Alpha alpha beta ", order());
    grid->sorting = UIGrid::Sorting::Vertical;
    // Descending y, so the topmost child comes first: 9, 4, 0.
    EXPECT_EQ("Alpha alpha beta ", order());
    grid->sorting = UIGrid::Sorting::Custom;
    EXPECT_EQ("beta Alpha alpha ", order()) << "no comparison: the grid's own hook leaves the order";
    grid->onCustomSort = UIGrid::Comparison::Bind<&ReverseNameOrder>();
    EXPECT_EQ("beta Alpha alpha ", order());
    // The index is the place in the sorted list. A transform that is not in the list gives -1, and
    // an index outside the list gives a null child.
    EXPECT_EQ(2, grid->GetIndex(kids[2]));
    EXPECT_EQ(-1, grid->GetIndex(m_Panel->get_transform()));
    EXPECT_TRUE(grid->GetChild(3).IsNull());
    EXPECT_TRUE(grid->GetChild(-1).IsNull());
}

TEST_F(UIGridTest, StartNeverAnimatesLaterLayoutsDo)
{
    zx::Ref<UIGrid> grid = NewGrid(UIGrid::Arrangement::Horizontal, 0, 100.0f, 50.0f);
    grid->animateSmoothly = true;
    grid->onReposition = UIGrid::OnReposition::Bind<&NoteReposition>();
    std::vector<zx::Ref<api::Transform>> kids = Children(grid->get_gameObject(), 2);
    Place(kids[1], 40.0f, 40.0f);
    // The first frame runs the grid's start, which must place the children directly although
    // smooth animation is on.
    Frames(1);
    EXPECT_FALSE(grid->get_enabled()) << "laid out once, then off";
    EXPECT_TRUE(grid->animateSmoothly) << "restored after the start";
    ExpectAt(kids[1], 100.0f, 0.0f);
    EXPECT_TRUE(kids[1]->GetComponent<kit::SpringPosition>().IsNull());
    // The start calls back exactly once, so it does not lay out a second time in the same frame.
    EXPECT_EQ((std::vector<std::string>{"reposition"}), Calls());

    // Later: the far child springs, the one within 0.01 of its cell is placed at once.
    Place(kids[0], 0.005f, 0.0f);
    Place(kids[1], 300.0f, 0.0f);
    // A request works by enabling the grid; its next update does the layout and disables it again.
    grid->set_repositionNow(true);
    EXPECT_TRUE(grid->get_enabled());
    Frames(1);
    EXPECT_FALSE(grid->get_enabled());
    EXPECT_TRUE(kids[0]->GetComponent<kit::SpringPosition>().IsNull());
    ExpectAt(kids[0], 0.0f, 0.0f);
    zx::Ref<kit::SpringPosition> sp = kids[1]->GetComponent<kit::SpringPosition>();
    ASSERT_FALSE(sp.IsNull());
    // The spring aims at the cell of child 1, one width to the right.
    EXPECT_FLOAT_EQ(100.0f, sp->target.x);
    EXPECT_TRUE(sp->ignoreTimeScale && sp->updateScrollView);
    EXPECT_FLOAT_EQ(15.0f, sp->strength);

    // Setting false requests nothing.
    grid->set_repositionNow(false);
    EXPECT_FALSE(grid->get_enabled());
}

TEST_F(UIGridTest, PivotShiftGoesToRunningSpringsOnly)
{
    zx::Ref<UIGrid> grid = NewGrid(UIGrid::Arrangement::Horizontal, 0, 100.0f, 50.0f);
    grid->animateSmoothly = true;
    // Two cells span 100 x 0, so a right pivot shifts them by (-100, 0). Child 0 belongs at -100
    // and child 1 at 0.
    grid->pivot = Pivot::Right;
    std::vector<zx::Ref<api::Transform>> kids = Children(grid->get_gameObject(), 2);
    // Child 0 has a spring that already arrived; child 1 is far from its cell and gets a running one.
    zx::Ref<kit::SpringPosition> old = kids[0]->get_gameObject()->AddComponent<kit::SpringPosition>();
    // A disabled spring no longer moves its object. Shifting only its target would leave child 0
    // at 0, so the grid has to move the transform itself.
    old->set_enabled(false);
    Place(kids[1], 500.0f, 0.0f);
    grid->Reposition();
    ExpectAt(kids[0], -100.0f, 0.0f);
    zx::Ref<kit::SpringPosition> running = kids[1]->GetComponent<kit::SpringPosition>();
    ASSERT_FALSE(running.IsNull());
    // The target was the cell at 100 and took the shift of -100. No frame has run, so the child
    // itself is still at 500 below.
    EXPECT_FLOAT_EQ(0.0f, running->target.x);
    EXPECT_FLOAT_EQ(0.0f, running->target.y);
    ExpectAt(kids[1], 500.0f, 0.0f);
}

TEST_F(UIGridTest, RemoveAndAddChild)
{
    zx::Ref<UIGrid> grid = NewGrid(UIGrid::Arrangement::Horizontal, 0, 100.0f, 50.0f);
    std::vector<zx::Ref<api::Transform>> kids = Children(grid->get_gameObject(), 3);
    grid->Reposition();
    // The grid lays out the list without this child, so child 2 moves up to 100. The removed child
    // is not touched and keeps 100 as well, leaving both in one place.
    EXPECT_TRUE(grid->RemoveChild(kids[1]));
    ExpectAt(kids[0], 0.0f, 0.0f);
    ExpectAt(kids[1], 100.0f, 0.0f);
    ExpectAt(kids[2], 100.0f, 0.0f);
    EXPECT_EQ(grid->get_transform().Get(), kids[1]->get_parent().Get()) << "still a child";
    EXPECT_FALSE(grid->RemoveChild(m_Panel->get_transform()));

    zx::Ref<api::Transform> loose = NewObject("Loose")->get_transform();
    grid->AddChild(loose);
    EXPECT_EQ(grid->get_transform().Get(), loose->get_parent().Get());
    // Adding lays out all the children again. The removed one is still parented to the grid and
    // takes a cell once more, so the new child is the fourth, at 3 x 100.
    ExpectAt(loose, 300.0f, 0.0f);
    // Adding null is ignored.
    grid->AddChild(nullptr, true);
}

TEST_F(UIGridTest, StoredSortedFlagBecomesAlphabetic)
{
    zx::Ref<UIGrid> grid = NewGrid(UIGrid::Arrangement::Horizontal, 0, 100.0f, 50.0f);
    std::vector<zx::Ref<api::Transform>> kids = Children(grid->get_gameObject(), 2);
    kids[0]->get_gameObject()->set_name(zx::Str("b"));
    kids[1]->get_gameObject()->set_name(zx::Str("a"));
    // The old flag is turned into a sorting by the next layout, which clears it and then orders
    // "a" before "b".
    grid->sorted = true;
    grid->Reposition();
    EXPECT_FALSE(grid->sorted);
    EXPECT_EQ(UIGrid::Sorting::Alphabetic, grid->sorting);
    ExpectAt(kids[1], 0.0f, 0.0f);
    ExpectAt(kids[0], 100.0f, 0.0f);

    // A sorting other than None stays.
    grid->sorted = true;
    grid->sorting = UIGrid::Sorting::Horizontal;
    grid->Reposition();
    EXPECT_EQ(UIGrid::Sorting::Horizontal, grid->sorting);
}

TEST_F(UIGridTest, KeepWithinPanelConstrainsTheGrid)
{
    m_Panel->set_clipping(kit::Clipping::SoftClip);
    // The region is centred on the origin, so it reaches from -100 to 100 in x.
    m_Panel->set_baseClipRegion(api::Vector4(0.0f, 0.0f, 200.0f, 100.0f));
    m_Panel->set_clipSoftness(api::Vector2(0.0f, 0.0f));
    zx::Ref<UIGrid> grid = NewGrid(UIGrid::Arrangement::Horizontal, 0, 100.0f, 50.0f);
    grid->keepWithinPanel = true;
    // The widget gives the grid its bounds, 25 to either side of the grid's origin. From 500 the
    // grid is pulled back until the right edge meets 100, which leaves its origin at 75.
    NewWidget("Cell", 0.0f, 0.0f, 50, 50, grid->get_gameObject());
    grid->get_transform()->set_localPosition(api::Vector3(500.0f, 0.0f, 0.0f));
    Frames(1);
    EXPECT_NEAR(75.0f, grid->get_transform()->get_localPosition().x, 1e-3f);

    // Without a panel above, keeping within does nothing.
    zx::Ref<UIGrid> loose = NewObject("Loose")->AddComponent<UIGrid>();
    loose->keepWithinPanel = true;
    loose->get_transform()->set_localPosition(api::Vector3(500.0f, 0.0f, 0.0f));
    loose->Reposition();
    EXPECT_FLOAT_EQ(500.0f, loose->get_transform()->get_localPosition().x);
}

TEST_F(UIGridTest, EditTimeValidationLaysOut)
{
    zx::Ref<UIGrid> grid = NewGrid(UIGrid::Arrangement::Horizontal, 0, 100.0f, 50.0f);
    std::vector<zx::Ref<api::Transform>> kids = Children(grid->get_gameObject(), 2);
    grid->OnValidate();
    ExpectAt(kids[1], 0.0f, 0.0f); // the player does not lay out on validation
    // The flag is switched only around this one call, so that what follows runs in a playing world
    // again.
    SetIsWorldPlaying(false);
    grid->OnValidate();
    SetIsWorldPlaying(true);
    ExpectAt(kids[1], 100.0f, 0.0f);
}

// There are no expectations on positions here. The test passes when every one of the 48
// combinations lays out a grid and a table without a crash or an endless loop.
TEST_F(UIGridTest, AnyStoredSettingsLayOut)
{
    // A negative count, none, one, and the largest 32-bit value, which would overflow if anything
    // were added to it.
    const int32_t counts[] = {-5, 0, 1, 0x7fffffff};
    const float cells[] = {-100.0f, 0.0f, 1e30f};
    for (int32_t count : counts)
        for (float cell : cells)
            for (auto arrangement : {UIGrid::Arrangement::Horizontal, UIGrid::Arrangement::Vertical,
                                     UIGrid::Arrangement::CellSnap, static_cast<UIGrid::Arrangement>(77)})
            {
                zx::Ref<UIGrid> grid = NewGrid(arrangement, count, cell, cell);
                // The casts bring in values that no stored setting is kept from holding, such as
                // pivot 99, next to ordinary small ones.
                grid->pivot = static_cast<Pivot>(count == 1 ? 4 : 99);
                // The low three bits turn the four counts into the sortings 3, 0, 1 and 7.
                grid->sorting = static_cast<UIGrid::Sorting>(count & 7);
                Children(grid->get_gameObject(), 3);
                grid->Reposition();

                zx::Ref<UITable> table = NewObject("Table", m_Panel->get_gameObject())->AddComponent<UITable>();
                table->columns = count;
                // The two axes get opposite signs, so negative padding is tried on either one.
                table->padding = api::Vector2(cell, -cell);
                table->pivot = static_cast<Pivot>(count == 1 ? 8 : -3);
                table->cellAlignment = static_cast<Pivot>(count & 15);
                table->direction = static_cast<UITable::Direction>(count);
                NewWidget("A", 0.0f, 0.0f, 10, 10, table->get_gameObject());
                NewWidget("B", 0.0f, 0.0f, 10, 10, table->get_gameObject());
                table->Reposition();
            }
}

// ---- Table --------------------------------------------------------------------------------------------------

class UITableTest : public UIGridTest
{
protected:
    // The cells are added to m_Cells after those already there. A test that builds a second table
    // must clear the list first, or its indices still point at the first table.
    zx::Ref<UITable> NewTable(int32_t columns, int count, int w = 40, int h = 20)
    {
        zx::Ref<UITable> table = NewObject("Table", m_Panel->get_gameObject())->AddComponent<UITable>();
        table->columns = columns;
        for (int i = 0; i < count; ++i)
            m_Cells.push_back(NewWidget(("Cell" + std::to_string(i)).c_str(), 0.0f, 0.0f, w, h, table->get_gameObject())->get_transform());
        return table;
    }
    // The transforms are in creation order, so an index here is the cell's place in an unsorted
    // table.
    std::vector<zx::Ref<api::Transform>> m_Cells;
};

TEST_F(UITableTest, ColumnsMakeRows)
{
    // With 0 columns the row never breaks.
    zx::Ref<UITable> row = NewTable(0, 3);
    row->Reposition();
    // Widgets of 40 x 20 centred on their origin: cell centres sit half a cell in.
    ExpectAt(m_Cells[0], 20.0f, -10.0f);
    ExpectAt(m_Cells[1], 60.0f, -10.0f);
    ExpectAt(m_Cells[2], 100.0f, -10.0f);

    m_Cells.clear();
    zx::Ref<UITable> grid = NewTable(2, 5);
    grid->Reposition();
    // Two columns put index 2 at the start of the second row. Each row is 20 high, so the centres
    // step from -10 to -30 to -50.
    const float expected[5][2] = {{20, -10}, {60, -10}, {20, -30}, {60, -30}, {20, -50}};
    for (int i = 0; i < 5; ++i)
        ExpectAt(m_Cells[i], expected[i][0], expected[i][1]);
}

TEST_F(UITableTest, PaddingAndUpwardRows)
{
    zx::Ref<UITable> table = NewTable(2, 3);
    table->padding = api::Vector2(5.0f, 3.0f);
    table->Reposition();
    // First cell's edges 5 and 3 from the origin; 10 between columns and 6 between rows.
    ExpectAt(m_Cells[0], 25.0f, -13.0f);
    // The second column's centre is 5 + 40 + 10 + 20 = 75. The second row's centre is 3 + 20 + 6 +
    // 10 = 39 below the origin.
    ExpectAt(m_Cells[1], 75.0f, -13.0f);
    ExpectAt(m_Cells[2], 25.0f, -39.0f);

    // Stacking upward turns only the sign of y; the columns and the padding stay the same.
    table->direction = UITable::Direction::Up;
    table->Reposition();
    ExpectAt(m_Cells[0], 25.0f, 13.0f);
    ExpectAt(m_Cells[2], 25.0f, 39.0f);
}

TEST_F(UITableTest, CellAlignmentAndPivot)
{
    // The table starts empty because its two cells need different heights, which NewTable cannot
    // give.
    zx::Ref<UITable> table = NewTable(0, 0);
    m_Cells.push_back(NewWidget("Wide", 0.0f, 0.0f, 40, 40, table->get_gameObject())->get_transform());
    m_Cells.push_back(NewWidget("Short", 0.0f, 0.0f, 40, 10, table->get_gameObject())->get_transform());
    // Left alignment centres a cell vertically. The row is 40 high, so both centres lie at -20.
    table->cellAlignment = Pivot::Left;
    table->Reposition();
    ExpectAt(m_Cells[0], 20.0f, -20.0f);
    ExpectAt(m_Cells[1], 60.0f, -20.0f); // centred in the taller row

    table->cellAlignment = Pivot::TopLeft;
    // Aligned to the top, the short cell's centre is at -5. The content is 80 x 40, so centring
    // shifts it by (-40, 20), which takes (20, -20) to (-20, 0) and (60, -5) to (20, 15).
    table->pivot = Pivot::Center;
    table->Reposition();
    ExpectAt(m_Cells[0], -20.0f, 0.0f);
    ExpectAt(m_Cells[1], 20.0f, 15.0f);
}

TEST_F(UITableTest, SortsByNameHookAndLateUpdate)
{
    zx::Ref<UITable> table = NewTable(0, 2);
    m_Cells[0]->get_gameObject()->set_name(zx::Str("b"));
    m_Cells[1]->get_gameObject()->set_name(zx::Str("a"));
    // No comparison is set, and the table's own hook sorts by name, so "a" takes the first cell
    // although it was made second.
    table->sorting = UITable::Sorting::Custom;
    Frames(1);
    EXPECT_FALSE(table->get_enabled());
    ExpectAt(m_Cells[1], 20.0f, -10.0f);
    ExpectAt(m_Cells[0], 60.0f, -10.0f);

    // Enabled again without a request, the table only turns itself off.
    m_Cells[1]->get_gameObject()->set_name(zx::Str("c"));
    table->set_enabled(true);
    Frames(1);
    EXPECT_FALSE(table->get_enabled());
    ExpectAt(m_Cells[0], 60.0f, -10.0f);
    // The request both enables the table and marks the layout as due, so "b" moves to the first
    // cell.
    table->set_repositionNow(true);
    Frames(1);
    ExpectAt(m_Cells[0], 20.0f, -10.0f);
}

TEST_F(UITableTest, EmptyTableOnlyConstrainsAndCallsBack)
{
    m_Panel->set_clipping(kit::Clipping::SoftClip);
    m_Panel->set_baseClipRegion(api::Vector4(0.0f, 0.0f, 200.0f, 100.0f));
    m_Panel->set_clipSoftness(api::Vector2(0.0f, 0.0f));
    zx::Ref<UITable> table = NewTable(2, 0);
    table->keepWithinPanel = true;
    table->pivot = Pivot::Center;
    table->onReposition = UITable::OnReposition::Bind<&NoteReposition>();
    // The only child is inactive and gets no cell, so the table counts as empty.
    zx::Ref<api::Transform> hidden = NewObject("Hidden", table->get_gameObject())->get_transform();
    Place(hidden, 7.0f, 7.0f);
    hidden->get_gameObject()->SetActive(false);
    // No frame runs in this test to start the table, so it is initialised by hand before the
    // layout.
    table->Init();
    table->Reposition();
    // The centre pivot would move the children if a shift were applied; an empty table skips that
    // step and still calls back once.
    ExpectAt(hidden, 7.0f, 7.0f);
    EXPECT_EQ((std::vector<std::string>{"reposition"}), Calls());
}
} // namespace
