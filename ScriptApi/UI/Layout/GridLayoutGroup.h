// `GridLayoutGroup` (namespace VeltoEngine.UI): places the children that take part in equal cells of one
// size, row by row or column by column from a chosen corner, ignoring the children's own layout values.
#pragma once

#include "ScriptApi/UI/Layout/LayoutGroup.h"

namespace api::ui
{
class GridLayoutGroup : public LayoutGroup
{
public:
    enum class Corner : int32_t
    {
        UpperLeft = 0,
        UpperRight = 1,
        LowerLeft = 2,
        LowerRight = 3,
    };
    enum class Axis : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
    };
    enum class Constraint : int32_t
    {
        Flexible = 0,
        FixedColumnCount = 1,
        FixedRowCount = 2,
    };

    static void Describe(zx::ClassBuilder<GridLayoutGroup>& b);
    void Ctor();

    Corner get_startCorner() { return m_StartCorner; }
    void set_startCorner(Corner value) { SetProperty(m_StartCorner, value); }
    Axis get_startAxis() { return m_StartAxis; }
    void set_startAxis(Axis value) { SetProperty(m_StartAxis, value); }
    api::Vector2 get_cellSize() { return m_CellSize; }
    void set_cellSize(api::Vector2 value) { SetProperty(m_CellSize, value); }
    api::Vector2 get_spacing() { return m_Spacing; }
    void set_spacing(api::Vector2 value) { SetProperty(m_Spacing, value); }
    Constraint get_constraint() { return m_Constraint; }
    void set_constraint(Constraint value) { SetProperty(m_Constraint, value); }
    int32_t get_constraintCount() { return m_ConstraintCount; }
    void set_constraintCount(int32_t value) { SetProperty(m_ConstraintCount, value); }

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
    void SetLayoutVertical() override { SetCellsAlongAxis(1); }

    Corner m_StartCorner;
    Axis m_StartAxis;
    api::Vector2 m_CellSize;
    api::Vector2 m_Spacing;
    Constraint m_Constraint;
    int32_t m_ConstraintCount;

private:
    void SetCellsAlongAxis(int32_t axis);
    // The fixed count, 1 when the stored one is below 1.
    int32_t FixedCount();
    // The cells that fit along `axis` in `space` (padding included), at least 1.
    int32_t CellsThatFit(int32_t axis, float space);
};
} // namespace api::ui
