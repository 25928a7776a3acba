// UITable: lays the children of its object out in rows and columns sized by the children's own widget bounds,
// rows growing down or up, with padding around each cell; optionally sorted, shifted to a pivot and kept inside
// the enclosing panel. It lays out when it starts and when asked (repositionNow), and disables itself in between.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/Delegate.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Export/ScriptApi/Vector.h"
#include "WidgetKit/Widgets/UIGrid.h"
#include "WidgetKit/Widgets/UIWidgetContainer.h"
#include "WidgetKit/Widgets/UIWidgetPivot.h"

namespace kit
{
class UIPanel;

class UITable : public UIWidgetContainer
{
public:
    enum class Direction : int32_t
    {
        Down = 0,
        Up = 1,
    };
    enum class Sorting : int32_t
    {
        None = 0,
        Alphabetic = 1,
        Horizontal = 2,
        Vertical = 3,
        Custom = 4,
    };
    using OnReposition = zx::Callback<void()>;
    using TransformList = UIGrid::TransformList;
    using Comparison = UIGrid::Comparison;

    static void Describe(zx::ClassBuilder<UITable>& b);
    void Ctor();

    void set_repositionNow(bool value);
    zx::Ref<TransformList> GetChildList();
    virtual void Reposition();

    // Engine messages and the layout hooks a derived component may change.
    virtual void Init();
    virtual void Start();
    virtual void LateUpdate();
    virtual void OnValidate();
    virtual void Sort(zx::Ref<TransformList> list);

    int32_t columns;
    Direction direction;
    Sorting sorting;
    Pivot pivot;
    Pivot cellAlignment;
    bool hideInactive;
    bool keepWithinPanel;
    api::Vector2 padding;
    zx::Ref<OnReposition> onReposition;
    zx::Ref<Comparison> onCustomSort;

protected:
    void RepositionVariableSize(zx::Ref<TransformList> children);

    zx::Ref<UIPanel> mPanel;
    bool mInitDone;
    bool mReposition;
};
} // namespace kit
