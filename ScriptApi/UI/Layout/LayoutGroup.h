// Layout groups (namespace VeltoEngine.UI): `LayoutGroup`, the abstract base that collects the children
// taking part, keeps the totals it offers its own parent, aligns and places children; and the stacking
// groups `HorizontalOrVerticalLayoutGroup`, `HorizontalLayoutGroup` and `VerticalLayoutGroup`.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "Runtime/IMGUI/ScriptApi/RectOffset.h"
#include "Runtime/IMGUI/ScriptApi/TextGenerator.h"
#include "ScriptApi/UI/Layout/LayoutRebuilder.h"
#include "ScriptApi/UI/UIBehaviour.h"

namespace api::ui
{
using RectTransformList = zx::List<zx::Ref<api::RectTransform>>;

// What a group drives of a child it places: both anchors, the anchored position and the size delta.
inline constexpr api::DrivenTransformProperties kDrivenPlacement = api::DrivenTransformProperties(0x3F06);

class LayoutGroup : public UIBehaviour, public virtual ILayoutElement, public virtual ILayoutGroup
{
public:
    static void Describe(zx::ClassBuilder<LayoutGroup>& b);
    void Ctor();

    zx::Ref<api::RectOffset> get_padding() { return m_Padding; }
    void set_padding(zx::Ref<api::RectOffset> value) { SetProperty(m_Padding, value); }
    api::TextAnchor get_childAlignment() { return m_ChildAlignment; }
    void set_childAlignment(api::TextAnchor value) { SetProperty(m_ChildAlignment, value); }
    zx::Ref<api::RectTransform> get_rectTransform();
    zx::Ref<RectTransformList> get_rectChildren() { return m_RectChildren; }

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void OnDidApplyAnimationProperties() override { SetDirty(); }
    virtual void OnTransformChildrenChanged() { SetDirty(); }

    // Collects the children that take part; subclasses compute their totals after it.
    void CalculateLayoutInputHorizontal() override;
    float get_minWidth() override { return m_TotalMinSize.x; }
    float get_preferredWidth() override { return m_TotalPreferredSize.x; }
    float get_flexibleWidth() override { return m_TotalFlexibleSize.x; }
    float get_minHeight() override { return m_TotalMinSize.y; }
    float get_preferredHeight() override { return m_TotalPreferredSize.y; }
    float get_flexibleHeight() override { return m_TotalFlexibleSize.y; }
    int32_t get_layoutPriority() override { return 0; }

    float GetTotalMinSize(int32_t axis) { return m_TotalMinSize.get_Item(axis); }
    float GetTotalPreferredSize(int32_t axis) { return m_TotalPreferredSize.get_Item(axis); }
    float GetTotalFlexibleSize(int32_t axis) { return m_TotalFlexibleSize.get_Item(axis); }
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int32_t axis);
    // The padding's near edge plus the alignment's share of the space left beside `requiredSpaceWithoutPadding`.
    float GetStartOffset(int32_t axis, float requiredSpaceWithoutPadding);
    // The same within `available`, the group's size on the axis.
    float StartOffsetWithin(int32_t axis, float requiredSpaceWithoutPadding, float available);
    // Anchors `rect` to the group's left (axis 0) or top (axis 1) edge, `pos` inside it, `size` long.
    void SetChildAlongAxis(zx::Ref<api::RectTransform> rect, int32_t axis, float pos, float size);

    // Stores `newValue` and asks for a layout when it differs from `currentValue`: values compare by value
    // (NaN equal to NaN), references by identity.
    template <class T> void SetProperty(T& currentValue, T newValue)
    {
        if (SameValue(currentValue, newValue))
            return;
        currentValue = newValue;
        SetDirty();
    }
    void SetDirty();

    // The padding's parts; a missing padding (damaged data) counts as none.
    int32_t PaddingLeft();
    int32_t PaddingTop();
    int32_t PaddingHorizontal();
    int32_t PaddingVertical();
    int32_t PaddingAlong(int32_t axis) { return axis == 0 ? PaddingHorizontal() : PaddingVertical(); }

    zx::Ref<api::RectOffset> m_Padding;
    api::TextAnchor m_ChildAlignment;
    zx::Ref<api::RectTransform> m_Rect;
    api::DrivenRectTransformTracker m_Tracker;
    api::Vector2 m_TotalMinSize;
    api::Vector2 m_TotalPreferredSize;
    api::Vector2 m_TotalFlexibleSize;
    zx::Ref<RectTransformList> m_RectChildren;

private:
    template <class T> static bool SameValue(const T& a, const T& b)
    {
        if constexpr (requires { a.GetObject(); })
            return a.GetObject() == b.GetObject();
        else if constexpr (std::is_same_v<T, float>)
            return a == b || (std::isnan(a) && std::isnan(b));
        else if constexpr (std::is_same_v<T, api::Vector2>)
            return SameValue(a.x, b.x) && SameValue(a.y, b.y);
        else
            return a == b;
    }
    bool IsRootLayoutGroup();
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup
{
public:
    static void Describe(zx::ClassBuilder<HorizontalOrVerticalLayoutGroup>& b);
    void Ctor();

    float get_spacing() { return m_Spacing; }
    void set_spacing(float value) { SetProperty(m_Spacing, value); }
    bool get_childForceExpandWidth() { return m_ChildForceExpandWidth; }
    void set_childForceExpandWidth(bool value) { SetProperty(m_ChildForceExpandWidth, value); }
    bool get_childForceExpandHeight() { return m_ChildForceExpandHeight; }
    void set_childForceExpandHeight(bool value) { SetProperty(m_ChildForceExpandHeight, value); }

    // The group's totals on one axis from its children's sizes.
    void CalcAlongAxis(int32_t axis, bool isVertical);
    // Sizes and places the children on one axis.
    void SetChildrenAlongAxis(int32_t axis, bool isVertical);

    float m_Spacing;
    bool m_ChildForceExpandWidth;
    bool m_ChildForceExpandHeight;

private:
    using ChildSizes = LayoutUtility::Sizes;
    ChildSizes Expanded(ChildSizes sizes, int32_t axis) const;
    ChildSizes SizesOf(zx::Ref<api::RectTransform> child, int32_t axis);

    // The children's sizes CalcAlongAxis read on each axis, for SetChildrenAlongAxis of the same rebuild: the
    // passes between them run nothing that changes a child's layout input, so the children are not asked
    // again. Taken afresh when the rebuild, the engine's count of component changes or the child list differs.
    struct KeptSizes
    {
        std::vector<ChildSizes> sizes;
        uint64_t rebuild = 0;
        int32_t componentVersion = 0;
        const void* list = nullptr;
        int32_t listVersion = 0;
    };
    bool KeptSizesHold(const KeptSizes& kept) const;
    void Keep(KeptSizes& kept) const;
    KeptSizes m_Kept[2];
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup
{
public:
    static void Describe(zx::ClassBuilder<HorizontalLayoutGroup>& b);
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup
{
public:
    static void Describe(zx::ClassBuilder<VerticalLayoutGroup>& b);
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

// Registers the groups, the grid, the layout element and the size fitters.
void RegisterLayoutComponentClasses(const char* image);
} // namespace api::ui
