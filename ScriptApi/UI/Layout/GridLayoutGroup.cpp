// The grid layout group's counts and cell placement.
#include "ScriptApi/UI/Layout/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Export/ScriptApi/Attributes.h"

namespace api::ui
{
namespace
{
// A count from a float: non-numbers count 0 and the range stays far from overflow, so damaged cell
// sizes give odd but finite layouts.
int32_t ToCount(float value)
{
    // std::clamp would hand a NaN back unchanged, because comparisons with it are false, and
    // converting it to int32_t is undefined.
    if (std::isnan(value))
        return 0;
    // The clamp has to come before the cast, as converting an out-of-range float is undefined too.
    // Infinity ends as 1000000000, which int32_t can hold.
    return int32_t(std::clamp(value, -1.0e9f, 1.0e9f));
}
int32_t CeilToInt(float value) { return ToCount(std::ceil(value)); }
int32_t FloorToInt(float value) { return ToCount(std::floor(value)); }

// lo below lo, else hi above hi (so an empty range gives hi), else v.
int32_t ClampCount(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }
} // namespace

void GridLayoutGroup::Ctor()
{
    LayoutGroup::Ctor();
    m_StartCorner = Corner::UpperLeft;
    m_StartAxis = Axis::Horizontal;
    m_CellSize = api::Vector2(100, 100);
    m_Spacing = api::Vector2(0, 0);
    m_Constraint = Constraint::Flexible;
    // Has no effect while the constraint is Flexible; it is the starting count once a fixed
    // constraint is chosen.
    m_ConstraintCount = 2;
}

// The result is used as a divisor, so a stored 0 or negative count must not get through.
int32_t GridLayoutGroup::FixedCount() { return std::max(m_ConstraintCount, 1); }

int32_t GridLayoutGroup::CellsThatFit(int32_t axis, float space)
{
    const float step = m_CellSize.get_Item(axis) + m_Spacing.get_Item(axis);
    // Cell size and spacing can cancel out, for example 10 and -10, and the division below would
    // then be by zero.
    if (step == 0.0f)
        return 1;
    // n cells need only n - 1 gaps, so one spacing is added before dividing by cell plus gap. With
    // space 320, no padding, cells of 100 and spacing 10, 330.001 / 110 gives 3 cells. The 0.001
    // keeps rounding error from turning such an exact fit into 2.
    const float inner = space - float(PaddingAlong(axis)) + m_Spacing.get_Item(axis) + 0.001f;
    return std::max(1, FloorToInt(inner / step));
}

void GridLayoutGroup::CalculateLayoutInputHorizontal()
{
    LayoutGroup::CalculateLayoutInputHorizontal();
    const int32_t n = m_RectChildren->Count();
    int32_t minColumns, preferredColumns;
    // With a fixed row count the columns follow from the children: 7 children in 3 rows give 2.33,
    // so 3 columns. Subtracting 0.001 keeps a quotient that rounding left just above a whole
    // number from adding a column; 6 in 3 rows stays at 2.
    if (m_Constraint == Constraint::FixedColumnCount)
        minColumns = preferredColumns = FixedCount();
    else if (m_Constraint == Constraint::FixedRowCount)
        minColumns = preferredColumns = CeilToInt(float(n) / float(FixedCount()) - 0.001f);
    else
    {
        minColumns = 1;
        // Prefers a roughly square grid: 10 children have a root of 3.16, so 4 columns. The
        // minimum stays at a single column.
        preferredColumns = CeilToInt(std::sqrt(float(n)));
    }
    const float padding = float(PaddingHorizontal());
    const float step = m_CellSize.x + m_Spacing.x;
    // Each column brings a gap, so the one after the last column is taken off again: padding 20, 3
    // columns of 100 and spacing 10 give 20 + 330 - 10 = 340.
    SetLayoutInputForAxis(padding + step * float(minColumns) - m_Spacing.x,
                          padding + step * float(preferredColumns) - m_Spacing.x, -1.0f, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical()
{
    const int32_t n = m_RectChildren->Count();
    int32_t rows;
    // The flexible case reads the rect's present width, so the horizontal layout must already be
    // applied or the rows are counted for an old width. With 3 cells across, 10 children need 4
    // rows.
    if (m_Constraint == Constraint::FixedColumnCount)
        rows = CeilToInt(float(n) / float(FixedCount()) - 0.001f);
    else if (m_Constraint == Constraint::FixedRowCount)
        rows = FixedCount();
    else
        rows = CeilToInt(float(n) / float(CellsThatFit(0, get_rectTransform()->get_rect().get_width())));
    const float height = float(PaddingVertical()) + (m_CellSize.y + m_Spacing.y) * float(rows) - m_Spacing.y;
    // Minimum and preferred height are equal because the row count is already settled at this
    // point.
    SetLayoutInputForAxis(height, height, -1.0f, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int32_t axis)
{
    const int32_t n = m_RectChildren->Count();
    if (axis == 0)
    {
        // Sizes only; the vertical pass, with the height known, places the cells.
        for (int32_t i = 0; i < n; ++i)
        {
            zx::Ref<api::RectTransform> rect = (*m_RectChildren)[i];
            if (!rect)
                continue;
            m_Tracker.Add(zx::Ref<api::Object>(this), rect, kDrivenPlacement);
            // Both anchors sit on one point, so the sizeDelta set below is the cell's real size
            // and does not vary with the parent's.
            rect->set_anchorMin(api::Vector2(0, 1));
            rect->set_anchorMax(api::Vector2(0, 1));
            rect->set_sizeDelta(m_CellSize);
        }
        return;
    }

    const api::Rect own = get_rectTransform()->get_rect();
    int32_t columns, rows;
    if (m_Constraint == Constraint::FixedColumnCount)
    {
        columns = FixedCount();
        rows = CeilToInt(float(n) / float(columns) - 0.001f);
    }
    else if (m_Constraint == Constraint::FixedRowCount)
    {
        rows = FixedCount();
        columns = CeilToInt(float(n) / float(rows) - 0.001f);
    }
    else
    {
        columns = CellsThatFit(0, own.get_width());
        rows = CellsThatFit(1, own.get_height());
    }

    const int32_t corner = int32_t(m_StartCorner);
    // Relies on the numeric values of Corner: the odd ones are the right corners, and 2 and 3 are
    // the lower ones. Renumbering the enum would break this.
    const int32_t cornerX = corner % 2 == 1 ? 1 : 0;
    const int32_t cornerY = corner == 2 || corner == 3 ? 1 : 0;

    // A fixed count can leave the line count at 0 when there are no children; no cell is placed then.
    int32_t cellsPerMainAxis, actualColumns, actualRows;
    // Separates how many cells a line may hold from how many lines are occupied, so that alignment
    // uses the occupied block. With 5 columns available and 3 children filling horizontally,
    // cellsPerMainAxis is 5 but actualColumns is 3 and actualRows is 1.
    if (m_StartAxis == Axis::Horizontal)
    {
        cellsPerMainAxis = std::max(columns, 1);
        actualColumns = ClampCount(columns, 1, n);
        actualRows = ClampCount(rows, 1, CeilToInt(float(n) / float(cellsPerMainAxis)));
    }
    else
    {
        cellsPerMainAxis = std::max(rows, 1);
        actualRows = ClampCount(rows, 1, n);
        actualColumns = ClampCount(columns, 1, CeilToInt(float(n) / float(cellsPerMainAxis)));
    }

    const api::Vector2 required(float(actualColumns) * m_CellSize.x + float(actualColumns - 1) * m_Spacing.x,
                                float(actualRows) * m_CellSize.y + float(actualRows - 1) * m_Spacing.y);
    // The required size covers cells and the gaps between them, without padding.
    const api::Vector2 start(GetStartOffset(0, required.x), GetStartOffset(1, required.y));
    for (int32_t i = 0; i < n; ++i)
    {
        int32_t column, row;
        // Child 7 with 3 cells per line lands in column 1, row 2 when filling horizontally, and in
        // column 2, row 1 when filling vertically.
        if (m_StartAxis == Axis::Horizontal)
        {
            column = i % cellsPerMainAxis;
            row = i / cellsPerMainAxis;
        }
        else
        {
            column = i / cellsPerMainAxis;
            row = i % cellsPerMainAxis;
        }
        // Mirrors within the occupied columns, not the available ones: with 4 occupied, column 0
        // becomes 3. An incomplete last row therefore gathers at the right side.
        if (cornerX == 1)
            column = actualColumns - 1 - column;
        if (cornerY == 1)
            row = actualRows - 1 - row;
        zx::Ref<api::RectTransform> rect = (*m_RectChildren)[i];
        SetChildAlongAxis(rect, 0, start.x + (m_CellSize.x + m_Spacing.x) * float(column), m_CellSize.x);
        SetChildAlongAxis(rect, 1, start.y + (m_CellSize.y + m_Spacing.y) * float(row), m_CellSize.y);
    }
}

// Registers each serialized field with its getter and setter. A new setting needs its lines here
// as well as a starting value in Ctor; the private helpers are not registered.
void GridLayoutGroup::Describe(zx::ClassBuilder<GridLayoutGroup>& b)
{
    b.Attribute<api::AddComponentMenu>("Layout/Grid Layout Group", 152);
    b.Field("m_StartCorner", &GridLayoutGroup::m_StartCorner).Protected().SerializeField();
    b.Field("m_StartAxis", &GridLayoutGroup::m_StartAxis).Protected().SerializeField();
    b.Field("m_CellSize", &GridLayoutGroup::m_CellSize).Protected().SerializeField();
    b.Field("m_Spacing", &GridLayoutGroup::m_Spacing).Protected().SerializeField();
    b.Field("m_Constraint", &GridLayoutGroup::m_Constraint).Protected().SerializeField();
    b.Field("m_ConstraintCount", &GridLayoutGroup::m_ConstraintCount).Protected().SerializeField();
    b.Method<&GridLayoutGroup::get_startCorner>("get_startCorner");
    b.Method<&GridLayoutGroup::set_startCorner>("set_startCorner");
    b.Method<&GridLayoutGroup::get_startAxis>("get_startAxis");
    b.Method<&GridLayoutGroup::set_startAxis>("set_startAxis");
    b.Method<&GridLayoutGroup::get_cellSize>("get_cellSize");
    b.Method<&GridLayoutGroup::set_cellSize>("set_cellSize");
    b.Method<&GridLayoutGroup::get_spacing>("get_spacing");
    b.Method<&GridLayoutGroup::set_spacing>("set_spacing");
    b.Method<&GridLayoutGroup::get_constraint>("get_constraint");
    b.Method<&GridLayoutGroup::set_constraint>("set_constraint");
    b.Method<&GridLayoutGroup::get_constraintCount>("get_constraintCount");
    b.Method<&GridLayoutGroup::set_constraintCount>("set_constraintCount");
    b.Method<&GridLayoutGroup::CalculateLayoutInputHorizontal>("CalculateLayoutInputHorizontal").Virtual();
    b.Method<&GridLayoutGroup::CalculateLayoutInputVertical>("CalculateLayoutInputVertical").Virtual();
    b.Method<&GridLayoutGroup::SetLayoutHorizontal>("SetLayoutHorizontal").Virtual();
    b.Method<&GridLayoutGroup::SetLayoutVertical>("SetLayoutVertical").Virtual();
}
} // namespace api::ui
