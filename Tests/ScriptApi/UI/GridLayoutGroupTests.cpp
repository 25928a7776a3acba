// The grid group: its reported sizes, the counts of each constraint, the cell order from each corner and
// axis, the aligned block, and damaged settings.
#include "ScriptApi/UI/Layout/GridLayoutGroup.h"
#include "Tests/ScriptApi/UI/UILayoutFixture.h"

#include <limits>
#include <utility>

using namespace api::ui;

namespace
{
using Cells = std::vector<std::pair<float, float>>;

class GridLayoutGroupTest : public UILayoutFixture
{
protected:
    // Points m_Grid and m_Children at a new grid on every call, so a test may call it repeatedly
    // and Place measures the latest one.
    zx::Ref<GridLayoutGroup> NewGrid(api::Vector2 size, int children)
    {
        m_Grid = NewRect("Grid", nullptr, size);
        zx::Ref<GridLayoutGroup> grid = Add<GridLayoutGroup>(m_Grid->get_gameObject());
        m_Children.clear();
        for (int i = 0; i < children; ++i)
            m_Children.push_back(NewRect(("Cell " + std::to_string(i)).c_str(), m_Grid->get_gameObject()));
        return grid;
    }
    // Each child's upper-left corner from the grid's upper-left, after one layout.
    Cells Place()
    {
        Relayout(m_Grid);
        // Cells are listed in the order the children were made, not by position, so the list shows
        // which cell each child was given.
        Cells cells;
        for (const zx::Ref<api::RectTransform>& child : m_Children)
            cells.emplace_back(Inset(child, 0), Inset(child, 1));
        return cells;
    }

    zx::Ref<api::RectTransform> m_Grid;
    std::vector<zx::Ref<api::RectTransform>> m_Children;
};

TEST_F(GridLayoutGroupTest, FlexibleGridReportsItsSizesAndFillsRowsFromTheUpperLeft)
{
    zx::Ref<GridLayoutGroup> grid = NewGrid(api::Vector2(250, 400), 5);
    // A child's own layout values do not count.
    Add<LayoutElement>(m_Children[0]->get_gameObject())->set_preferredWidth(500);
    // A width of 250 holds two cells of 100, so five children take three rows, the last one half
    // empty.
    EXPECT_EQ((Cells{{0, 0}, {100, 0}, {0, 100}, {100, 100}, {0, 200}}), Place());
    // The flexible grid asks for at least one column, but prefers a near-square block: the root of
    // 5 rounded up is 3 columns, or 300. Its height follows the two columns that really fit,
    // giving three rows.
    EXPECT_EQ(100, grid->get_minWidth());
    EXPECT_EQ(300, grid->get_preferredWidth());
    EXPECT_EQ(300, grid->get_minHeight());
    EXPECT_EQ(300, grid->get_preferredHeight());
    EXPECT_EQ(-1, grid->get_flexibleWidth());
    EXPECT_EQ(-1, grid->get_flexibleHeight());
    EXPECT_EQ(api::Vector2(100, 100), m_Children[4]->get_rect().get_size());
    EXPECT_EQ(api::Vector2(0, 1), m_Children[4]->get_anchorMin());

    // Cells wider than high: the rows are counted from the columns the width holds.
    grid->set_cellSize(api::Vector2(100, 50));
    // The sizes are worked out during a layout, so one has to run before they are read; the
    // positions are not needed here.
    Place();
    EXPECT_EQ(150, grid->get_minHeight()) << "two columns in 250: three rows of 50";
    EXPECT_EQ(150, grid->get_preferredHeight());
}

TEST_F(GridLayoutGroupTest, CountsFollowTheConstraint)
{
    struct Case
    {
        const char* what;
        api::Vector2 size;
        int children;
        GridLayoutGroup::Constraint constraint;
        int count;
        float minWidth, height;
        Cells firstAndLast;
    };
    using C = GridLayoutGroup::Constraint;
    // The count of 2 in the flexible row has no effect. With fixed columns, 7 children over 3
    // columns need 3 rows and a minimum width of 300, even though the grid is 250 wide. With 2
    // fixed rows they need 4 columns, and the seventh child is third in the second row, at (200,
    // 100).
    const Case cases[] = {
        {"a width of exactly three cells fits three", {300, 400}, 5, C::Flexible, 2, 100, 200, {{0, 0}, {100, 100}}},
        {"three fixed columns: three rows", {250, 400}, 7, C::FixedColumnCount, 3, 300, 300, {{0, 0}, {0, 200}}},
        {"two fixed rows: four columns", {250, 400}, 7, C::FixedRowCount, 2, 400, 200, {{0, 0}, {200, 100}}},
        {"a count below 1 counts as 1", {250, 400}, 3, C::FixedColumnCount, -4, 100, 300, {{0, 0}, {0, 200}}},
        {"no rows counts as one row", {250, 400}, 3, C::FixedRowCount, 0, 300, 100, {{0, 0}, {200, 0}}},
    };
    for (const Case& c : cases)
    {
        zx::Ref<GridLayoutGroup> grid = NewGrid(c.size, c.children);
        grid->set_constraint(c.constraint);
        grid->set_constraintCount(c.count);
        const Cells cells = Place();
        EXPECT_EQ(c.firstAndLast, (Cells{cells.front(), cells.back()})) << c.what;
        EXPECT_EQ(c.minWidth, grid->get_minWidth()) << c.what;
        EXPECT_EQ(c.height, grid->get_preferredHeight()) << c.what;
    }
}

TEST_F(GridLayoutGroupTest, StartCornerAndAxisOrderTheCells)
{
    zx::Ref<GridLayoutGroup> grid = NewGrid(api::Vector2(250, 400), 5);
    grid->set_startCorner(GridLayoutGroup::Corner::UpperRight);
    // The columns are mirrored within the 200 wide block, which itself stays at the upper left:
    // the first cell is at 100, not at the grid's right edge of 150.
    EXPECT_EQ((Cells{{100, 0}, {0, 0}, {100, 100}, {0, 100}, {100, 200}}), Place());
    grid->set_startCorner(GridLayoutGroup::Corner::LowerLeft);
    // Rows now count upwards from the bottom of the 300 high block, so the first is at 200 rather
    // than at 300, the lowest place in the grid.
    EXPECT_EQ((Cells{{0, 200}, {100, 200}, {0, 100}, {100, 100}, {0, 0}}), Place());
    grid->set_startCorner(GridLayoutGroup::Corner::LowerRight);
    EXPECT_EQ((Cells{{100, 200}, {0, 200}, {100, 100}, {0, 100}, {100, 0}}), Place());

    // Three rows fit in 300: columns fill top to bottom.
    m_Grid->set_sizeDelta(api::Vector2(250, 300));
    // Back to the first corner, so that the change of axis is tested alone.
    grid->set_startCorner(GridLayoutGroup::Corner::UpperLeft);
    grid->set_startAxis(GridLayoutGroup::Axis::Vertical);
    EXPECT_EQ((Cells{{0, 0}, {0, 100}, {0, 200}, {100, 0}, {100, 100}}), Place());
}

TEST_F(GridLayoutGroupTest, ABlockShorterThanALineFollowsTheAlignment)
{
    zx::Ref<GridLayoutGroup> grid = NewGrid(api::Vector2(400, 300), 2);
    grid->set_padding(zx::New<api::RectOffset>(10, 30, 0, 0));
    grid->set_spacing(api::Vector2(20, 0));
    grid->set_childAlignment(api::TextAnchor::MiddleCenter);
    // Three columns fit; the 220 wide block of two sits in the middle of the 360 inside the padding.
    EXPECT_EQ((Cells{{80, 100}, {200, 100}}), Place());
    grid->set_childAlignment(api::TextAnchor::LowerRight);
    // All of the spare 140 now goes to the left, 10 + 140 = 150, and the spare 200 goes above.
    EXPECT_EQ((Cells{{150, 200}, {270, 200}}), Place());

    // Two rows 20 apart: the 220 high block sits in the middle of the 400.
    grid = NewGrid(api::Vector2(250, 400), 3);
    grid->set_spacing(api::Vector2(0, 20));
    grid->set_childAlignment(api::TextAnchor::MiddleCenter);
    // Two columns make a 200 wide block, 25 from the left, and (400 - 220) / 2 = 90 from the top.
    // The lone third cell keeps to the left column: the block is centred as a whole, not row by
    // row.
    EXPECT_EQ((Cells{{25, 90}, {125, 90}, {25, 210}}), Place());
}

TEST_F(GridLayoutGroupTest, DamagedSettingsLayOutWithoutFailing)
{
    // The enums are held as ints so that a row can carry values outside their range.
    struct Case
    {
        const char* what;
        api::Vector2 cellSize;
        int alignment;
        int corner;
        int constraint;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"zero cells stack in one column", {0, 0}, 0, 0, 0},
        {"an alignment of 42", {100, 100}, 42, 0, 0},
        {"a corner and a constraint out of range", {100, 100}, 0, 9, 7},
        {"non-number cells", {nan, nan}, -5, -1, 0},
    };
    for (const Case& c : cases)
    {
        zx::Ref<GridLayoutGroup> grid = NewGrid(api::Vector2(250, 400), 4);
        // Written straight to the fields, so no setter gets the chance to correct the values.
        grid->m_CellSize = c.cellSize;
        grid->m_ChildAlignment = api::TextAnchor(c.alignment);
        grid->m_StartCorner = GridLayoutGroup::Corner(c.corner);
        grid->m_Constraint = GridLayoutGroup::Constraint(c.constraint);
        // Started after the grid is built, so the log holds what the layout reports. The positions
        // themselves are not compared in this loop.
        LogCapture cap;
        const Cells cells = Place();
        EXPECT_EQ(0u, cap.CountContaining("Exception")) << c.what << "\n" << cap.All();
        ASSERT_EQ(4u, cells.size());
    }
    // Zero cells: one column and one cell to a row, so every child sits at the left edge.
    zx::Ref<GridLayoutGroup> grid = NewGrid(api::Vector2(250, 400), 3);
    grid->m_CellSize = api::Vector2(0, 0);
    // Rows of no height all lie at the top as well, so the three children share one point, and the
    // preferred height is three times 0.
    EXPECT_EQ((Cells{{0, 0}, {0, 0}, {0, 0}}), Place());
    EXPECT_EQ(0, grid->get_preferredHeight());
}
} // namespace
