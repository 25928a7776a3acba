// UIGrid: lays the children of its object out in fixed-size cells, row by row or column by column, or snaps
// them to a cell lattice; optionally sorted, skipping inactive children, shifted to a pivot and kept inside the
// enclosing panel. It lays out when it starts and when asked (repositionNow), and disables itself in between.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/Delegate.h"
#include "Platform/Zentrix/List.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "WidgetKit/Widgets/UIWidgetContainer.h"
#include "WidgetKit/Widgets/UIWidgetPivot.h"

namespace kit
{
class UIPanel;

class UIGrid : public UIWidgetContainer
{
public:
    enum class Arrangement : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
        CellSnap = 2,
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
    using TransformList = zx::List<zx::Ref<api::Transform>>;
    // Negative when the first orders first; used by both layout components.
    using Comparison = zx::Callback<int32_t(zx::Ref<api::Transform>, zx::Ref<api::Transform>)>;

    static void Describe(zx::ClassBuilder<UIGrid>& b);
    void Ctor();

    void set_repositionNow(bool value);
    zx::Ref<TransformList> GetChildList();
    zx::Ref<api::Transform> GetChild(int32_t index);
    int32_t GetIndex(zx::Ref<api::Transform> trans);
    void AddChild(zx::Ref<api::Transform> trans);
    void AddChild(zx::Ref<api::Transform> trans, bool sort);
    bool RemoveChild(zx::Ref<api::Transform> t);
    virtual void Reposition();
    void ConstrainWithinPanel();

    static int32_t SortByName(zx::Ref<api::Transform> a, zx::Ref<api::Transform> b);
    static int32_t SortHorizontal(zx::Ref<api::Transform> a, zx::Ref<api::Transform> b);
    static int32_t SortVertical(zx::Ref<api::Transform> a, zx::Ref<api::Transform> b);
    // Sorts a child list by one of the sortings both components share (Alphabetic, Horizontal, Vertical); false
    // for any other value, which the caller orders itself.
    static bool SortByKind(const zx::Ref<TransformList>& list, int32_t sorting);
    // The children of `parent` in order, an inactive one left out when `hideInactive`.
    static zx::Ref<TransformList> ListChildren(const zx::Ref<api::Transform>& parent, bool hideInactive);
    // Orders a child list by a script's comparison (held for the whole sort).
    static void SortWith(const zx::Ref<TransformList>& list, zx::Ref<Comparison> compare);
    // Shifts every child of `parent` by (-fx, -fy): a running spring's target, else the local position.
    static void ShiftChildren(const zx::Ref<api::Transform>& parent, float fx, float fy);

    // Engine messages and the layout hooks a derived component may change.
    virtual void Init();
    virtual void Start();
    virtual void Update();
    virtual void OnValidate();
    virtual void Sort(zx::Ref<TransformList> list);
    virtual void ResetPosition(zx::Ref<TransformList> list);

    Arrangement arrangement;
    Sorting sorting;
    Pivot pivot;
    int32_t maxPerLine;
    float cellWidth;
    float cellHeight;
    bool animateSmoothly;
    bool hideInactive;
    bool keepWithinPanel;
    zx::Ref<OnReposition> onReposition;
    zx::Ref<Comparison> onCustomSort;
    // Older stored form of Alphabetic sorting: the next layout turns it into that.
    bool sorted;

protected:
    bool mReposition;
    zx::Ref<UIPanel> mPanel;
    bool mInitDone;
};
} // namespace kit
