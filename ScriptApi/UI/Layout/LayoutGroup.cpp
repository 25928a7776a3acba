// The layout group base and the horizontal and vertical stacking groups.
#include "ScriptApi/UI/Layout/LayoutGroup.h"

#include <algorithm>

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/GameObject.h"
#include "ScriptApi/UI/Layout/AspectRatioFitter.h"
#include "ScriptApi/UI/Layout/ContentSizeFitter.h"
#include "ScriptApi/UI/Layout/GridLayoutGroup.h"
#include "ScriptApi/UI/Layout/LayoutComponentCache.h"
#include "ScriptApi/UI/Layout/LayoutElement.h"

namespace api::ui
{
namespace
{
// Gathers the children that take part in a layout, totals their sizes and places them in a row or
// a column. In a rebuild, CalculateLayoutInputHorizontal refills m_RectChildren, CalcAlongAxis
// turns the children's sizes into the totals of one axis, and SetChildrenAlongAxis later shares
// out the group's real size by those totals. The vertical passes reuse the list gathered by the
// horizontal calculation, so that one has to run first. The sizes read while calculating stay in
// m_Kept for the placing step of the same rebuild. Setters and component events reach the
// rebuilder through SetDirty.
float Clamp(float v, float lo, float hi) { return std::max(lo, std::min(v, hi)); }

// Only the first ignorer counts, whether or not it is enabled.
bool IgnoresLayout(zx::Ref<api::RectTransform> child)
{
    LayoutComponentCache::Snapshot components(child);
    // With two ignorers, the first answering false and the second true, the child stays in the
    // layout.
    for (int32_t i = 0; i < components.Count(); ++i)
        if (components.Is(i, LayoutComponentCache::kIgnorer))
            return zx::DynamicAs<ILayoutIgnorer>(components.At(i).Get())->get_ignoreLayout();
    return false;
}
} // namespace

// ---- LayoutGroup --------------------------------------------------------------------------------

void LayoutGroup::Ctor()
{
    UIBehaviour::Ctor();
    m_Padding = zx::New<api::RectOffset>();
    m_ChildAlignment = api::TextAnchor::UpperLeft;
    // The list object is made once, then cleared and refilled by each horizontal calculation.
    // KeptSizesHold therefore compares its _version as well as its address.
    m_RectChildren = zx::New<RectTransformList>();
}

zx::Ref<api::RectTransform> LayoutGroup::get_rectTransform()
{
    // Looked up on first use and kept. A lookup that finds nothing is repeated on the next call.
    if (!m_Rect)
        m_Rect = GetComponent<api::RectTransform>();
    return m_Rect;
}

int32_t LayoutGroup::PaddingLeft() { return m_Padding.IsNull() ? 0 : m_Padding->get_left(); }
int32_t LayoutGroup::PaddingTop() { return m_Padding.IsNull() ? 0 : m_Padding->get_top(); }
int32_t LayoutGroup::PaddingHorizontal() { return m_Padding.IsNull() ? 0 : m_Padding->get_horizontal(); }
int32_t LayoutGroup::PaddingVertical() { return m_Padding.IsNull() ? 0 : m_Padding->get_vertical(); }

void LayoutGroup::OnEnable()
{
    UIBehaviour::OnEnable();
    SetDirty();
}

void LayoutGroup::OnDisable()
{
    // Gives up the hold on the children's driven properties, since a disabled group no longer
    // places them.
    m_Tracker.Clear();
    // Goes to the rebuilder directly because SetDirty drops the request once IsActive answers
    // false. If the parent has an enabled group, that group is laid out again without this one's
    // sizes.
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
    UIBehaviour::OnDisable();
}

void LayoutGroup::OnRectTransformDimensionsChange()
{
    UIBehaviour::OnRectTransformDimensionsChange();
    // A nested group's size comes from its parent's layout, which is running or queued already.
    if (IsRootLayoutGroup())
        SetDirty();
}

// Looks one level up, at the direct parent. A group further away does not make this one nested.
bool LayoutGroup::IsRootLayoutGroup()
{
    zx::Ref<api::Transform> parent = get_transform()->get_parent();
    if (!parent)
        return true;
    zx::Ref<ComponentList> groups = ComponentListPool::Get();
    GetComponentsImplementing<ILayoutGroup>(parent->get_gameObject(), groups);
    // The count is read before the list goes back to the pool, where it may be handed to another
    // user.
    const bool none = groups->Count() == 0;
    ComponentListPool::Release(groups);
    return none;
}

void LayoutGroup::CalculateLayoutInputHorizontal()
{
    // Cleared ahead of the rect check, so a group without a rect ends up with no children and not
    // with those of the last rebuild.
    m_RectChildren->Clear();
    zx::Ref<api::RectTransform> rect = get_rectTransform();
    if (!rect)
        return;
    const int32_t count = rect->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        zx::Ref<api::RectTransform> child = zx::As<api::RectTransform>(rect->GetChild(i));
        // The cast gives null for a child whose transform is not a RectTransform. Such children
        // and inactive ones take no space and get no spacing.
        if (!child || !child->get_gameObject()->get_activeInHierarchy())
            continue;
        if (IgnoresLayout(child))
            continue;
        m_RectChildren->Add(child);
    }
    // Releases the children placed last time. SetChildAlongAxis adds the current ones again in the
    // control passes, so a child that has left the group is no longer driven. Clearing in a later
    // pass would drop what the horizontal control pass had just added.
    m_Tracker.Clear();
}

// Axis 0 goes to x and axis 1 to y. The width getters read x and the height getters y, which is
// how a parent group sees these totals through LayoutUtility. CalcAlongAxis passes totals that
// already include the padding.
void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int32_t axis)
{
    m_TotalMinSize.set_Item(axis, totalMin);
    m_TotalPreferredSize.set_Item(axis, totalPreferred);
    m_TotalFlexibleSize.set_Item(axis, totalFlexible);
}

// Reads the group's current size from its rect. A caller that has the size at hand uses
// StartOffsetWithin and saves the lookup.
float LayoutGroup::GetStartOffset(int32_t axis, float requiredSpaceWithoutPadding)
{
    return StartOffsetWithin(axis, requiredSpaceWithoutPadding, get_rectTransform()->get_rect().get_size().get_Item(axis));
}

float LayoutGroup::StartOffsetWithin(int32_t axis, float requiredSpaceWithoutPadding, float available)
{
    // The caller passes the content's length without padding, and both edges are added here.
    // Passing a total that still includes padding would count it twice.
    const float required = requiredSpaceWithoutPadding + float(PaddingAlong(axis));
    // Negative when the content is too long. With 100 available, 120 required and a near padding
    // of 10, a factor of 1 gives 10 - 20 = -10, so the content sticks out past the near edge.
    const float surplus = available - required;
    const int32_t alignment = int32_t(m_ChildAlignment);
    // The alignment is a cell number in a grid of three columns and three rows: the remainder
    // gives the column, the quotient the row. Value 5 gives 5 % 3 = 2, factor 1 (far right), and 5
    // / 3 = 1, factor 0.5 (middle). With 200 available, 100 of content and padding 10 on each
    // side, the surplus is 80, so factor 0.5 starts at 10 + 40 = 50.
    const float factor = axis == 0 ? float(alignment % 3) * 0.5f : float(alignment / 3) * 0.5f;
    return float(axis == 0 ? PaddingLeft() : PaddingTop()) + surplus * factor;
}

void LayoutGroup::SetChildAlongAxis(zx::Ref<api::RectTransform> rect, int32_t axis, float pos, float size)
{
    if (!rect)
        return;
    // kDrivenPlacement covers both axes, so the child counts as driven on both even though this
    // call sets one.
    m_Tracker.Add(zx::Ref<api::Object>(this), rect, kDrivenPlacement);
    // Measured from the left or the top edge, so a growing `pos` moves the child right or down.
    rect->SetInsetAndSizeFromParentEdge(axis == 0 ? api::RectTransform::Edge::Left : api::RectTransform::Edge::Top,
                                        pos, size);
}

void LayoutGroup::SetDirty()
{
    // A change made while the group is inactive is not lost: the new value is stored, and OnEnable
    // asks for a layout later.
    if (!IsActive())
        return;
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}

void LayoutGroup::Describe(zx::ClassBuilder<LayoutGroup>& b)
{
    b.Implements<ILayoutElement>();
    b.Implements<ILayoutController>();
    b.Implements<ILayoutGroup>();
    b.Attribute<api::ExecuteInEditMode>();
    b.Attribute<api::RequireComponent>(zx::ClassOf<api::RectTransform>());
    b.Field("m_Padding", &LayoutGroup::m_Padding).Protected().SerializeField();
    // Data saved under the name m_Alignment still loads into this field.
    b.Field("m_ChildAlignment", &LayoutGroup::m_ChildAlignment).Protected().SerializeField().FormerlySerializedAs("m_Alignment");
    // This field and the ones below are worked out again at run time, so they are not saved.
    b.Field("m_Rect", &LayoutGroup::m_Rect).Private().NonSerialized();
    b.Field("m_TotalMinSize", &LayoutGroup::m_TotalMinSize).Private().NonSerialized();
    b.Field("m_TotalPreferredSize", &LayoutGroup::m_TotalPreferredSize).Private().NonSerialized();
    b.Field("m_TotalFlexibleSize", &LayoutGroup::m_TotalFlexibleSize).Private().NonSerialized();
    b.Field("m_RectChildren", &LayoutGroup::m_RectChildren).Private().NonSerialized();
    b.Method<&LayoutGroup::get_padding>("get_padding");
    b.Method<&LayoutGroup::set_padding>("set_padding");
    b.Method<&LayoutGroup::get_childAlignment>("get_childAlignment");
    b.Method<&LayoutGroup::set_childAlignment>("set_childAlignment");
    b.Method<&LayoutGroup::get_rectTransform>("get_rectTransform");
    b.Method<&LayoutGroup::get_rectChildren>("get_rectChildren");
    b.Method<&LayoutGroup::CalculateLayoutInputHorizontal>("CalculateLayoutInputHorizontal").Virtual();
    b.Method<&LayoutGroup::get_minWidth>("get_minWidth").Virtual();
    b.Method<&LayoutGroup::get_preferredWidth>("get_preferredWidth").Virtual();
    b.Method<&LayoutGroup::get_flexibleWidth>("get_flexibleWidth").Virtual();
    b.Method<&LayoutGroup::get_minHeight>("get_minHeight").Virtual();
    b.Method<&LayoutGroup::get_preferredHeight>("get_preferredHeight").Virtual();
    b.Method<&LayoutGroup::get_flexibleHeight>("get_flexibleHeight").Virtual();
    b.Method<&LayoutGroup::get_layoutPriority>("get_layoutPriority").Virtual();
    b.Method<&LayoutGroup::GetTotalMinSize>("GetTotalMinSize");
    b.Method<&LayoutGroup::GetTotalPreferredSize>("GetTotalPreferredSize");
    b.Method<&LayoutGroup::GetTotalFlexibleSize>("GetTotalFlexibleSize");
    b.Method<&LayoutGroup::SetLayoutInputForAxis>("SetLayoutInputForAxis");
    b.Method<&LayoutGroup::GetStartOffset>("GetStartOffset");
    b.Method<&LayoutGroup::SetChildAlongAxis>("SetChildAlongAxis");
    b.Method<&LayoutGroup::SetDirty>("SetDirty");
}

// ---- HorizontalOrVerticalLayoutGroup ------------------------------------------------------------

void HorizontalOrVerticalLayoutGroup::Ctor()
{
    LayoutGroup::Ctor();
    m_Spacing = 0.0f;
    // With both flags on, every child gets a flexible size of at least 1, so by default the
    // children fill the group on both axes.
    m_ChildForceExpandWidth = true;
    m_ChildForceExpandHeight = true;
}

// Raises the flexible size to at least 1 on an axis whose force-expand flag is set: 0 becomes 1,
// while 3 stays 3. Minimum and preferred sizes are left alone. It works on a copy, so the kept
// sizes stay as they were read.
HorizontalOrVerticalLayoutGroup::ChildSizes HorizontalOrVerticalLayoutGroup::Expanded(ChildSizes sizes,
                                                                                      int32_t axis) const
{
    if (axis == 0 ? m_ChildForceExpandWidth : m_ChildForceExpandHeight)
        sizes.flexible = std::max(sizes.flexible, 1.0f);
    return sizes;
}

// Asks the child's components afresh. SetChildrenAlongAxis falls back to this when the kept sizes
// no longer hold.
HorizontalOrVerticalLayoutGroup::ChildSizes HorizontalOrVerticalLayoutGroup::SizesOf(zx::Ref<api::RectTransform> child,
                                                                                     int32_t axis)
{
    return Expanded(LayoutUtility::GetSizes(child, axis), axis);
}

bool HorizontalOrVerticalLayoutGroup::KeptSizesHold(const KeptSizes& kept) const
{
    const uint64_t rebuild = LayoutRebuilder::CurrentRebuild();
    // Serial 0 stands for no rebuild running, so sizes are not reused when the layout methods are
    // called from elsewhere. The count check keeps the index into kept.sizes in range.
    return rebuild != 0 && kept.rebuild == rebuild && kept.list == m_RectChildren.Get() &&
           kept.listVersion == m_RectChildren->_version && int32_t(kept.sizes.size()) == m_RectChildren->Count() &&
           kept.componentVersion == api::GameObject::Internal_GetComponentStateVersion();
}

// Stamps the sizes with the state they belong to. CalcAlongAxis calls it last, when kept.sizes is
// complete.
void HorizontalOrVerticalLayoutGroup::Keep(KeptSizes& kept) const
{
    kept.rebuild = LayoutRebuilder::CurrentRebuild();
    kept.list = m_RectChildren.Get();
    kept.listVersion = m_RectChildren->_version;
    kept.componentVersion = api::GameObject::Internal_GetComponentStateVersion();
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int32_t axis, bool isVertical)
{
    const float combinedPadding = float(PaddingAlong(axis));
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0.0f;
    // True when the axis runs across the stacking direction. A vertical group gets true for axis 0
    // and false for axis 1; a horizontal group the reverse.
    const bool alongOtherAxis = isVertical != (axis == 1);
    const int32_t count = m_RectChildren->Count();
    KeptSizes& kept = m_Kept[axis];
    kept.sizes.clear();
    for (int32_t i = 0; i < count; ++i)
    {
        // Kept as read, before Expanded, because SetChildrenAlongAxis applies the force-expand
        // flag itself.
        kept.sizes.push_back(LayoutUtility::GetSizes((*m_RectChildren)[i], axis));
        const ChildSizes child = Expanded(kept.sizes.back(), axis);
        if (alongOtherAxis)
        {
            // Across the stack the children lie side by side in the same span, so the largest one
            // decides.
            totalMin = std::max(child.min + combinedPadding, totalMin);
            totalPreferred = std::max(child.preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(child.flexible, totalFlexible);
        }
        else
        {
            // Along the stack the sizes add up, each followed by one spacing.
            totalMin += child.min + m_Spacing;
            totalPreferred += child.preferred + m_Spacing;
            totalFlexible += child.flexible;
        }
    }
    // The last child has no gap after it. With padding 10 in total, spacing 5 and minimums 30 and
    // 50, the sum is 10 + 35 + 55 - 5 = 95. An empty group added no spacing, so nothing is taken
    // off and its total is just the padding.
    if (!alongOtherAxis && count > 0)
    {
        totalMin -= m_Spacing;
        totalPreferred -= m_Spacing;
    }
    // Keeps the preferred total from falling below the minimum, so the divisor totalPreferred -
    // totalMin in SetChildrenAlongAxis cannot be negative.
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
    Keep(kept);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int32_t axis, bool isVertical)
{
    // The control pass runs parents first, so by now a parent group has already given this rect
    // its size on the axis.
    const float size = get_rectTransform()->get_rect().get_size().get_Item(axis);
    const bool alongOtherAxis = isVertical != (axis == 1);
    const int32_t count = m_RectChildren->Count();
    const KeptSizes& kept = m_Kept[axis];
    // Decided once for all children, before the first of them is moved.
    const bool reuse = KeptSizesHold(kept);
    const auto sizesOf = [&](int32_t i, const zx::Ref<api::RectTransform>& child) {
        return reuse ? Expanded(kept.sizes[size_t(i)], axis) : SizesOf(child, axis);
    };
    if (alongOtherAxis)
    {
        const float innerSize = size - float(PaddingAlong(axis));
        for (int32_t i = 0; i < count; ++i)
        {
            zx::Ref<api::RectTransform> child = (*m_RectChildren)[i];
            const ChildSizes sizes = sizesOf(i, child);
            // A child that is not flexible stops at its preferred size, a flexible one fills the
            // inner size. With size 100 and padding 20 the inner size is 80: minimum 30 and
            // preferred 50 give 50, or 80 when flexible. A minimum of 90 wins over both and
            // overflows the padding.
            const float required = Clamp(innerSize, sizes.min, sizes.flexible > 0.0f ? size : sizes.preferred);
            SetChildAlongAxis(child, axis, StartOffsetWithin(axis, required, size), required);
        }
        return;
    }

    float pos = float(axis == 0 ? PaddingLeft() : PaddingTop());
    const float totalMin = GetTotalMinSize(axis), totalPreferred = GetTotalPreferredSize(axis);
    const float totalFlexible = GetTotalFlexibleSize(axis);
    // Alignment matters along the stack when there is room to spare and no child takes it.
    // Otherwise the children start at the near padding. The padding is taken off the total because
    // GetStartOffset adds it again.
    if (totalFlexible == 0.0f && totalPreferred < size)
        pos = GetStartOffset(axis, totalPreferred - float(PaddingAlong(axis)));
    float minMaxLerp = 0.0f;
    // How far the children grow from minimum to preferred. With totals 100 and 200 and a size of
    // 150 this is 0.5, so a child of 20 to 60 gets 40. Below the total minimum it stays 0 and the
    // children overflow. Equal totals would divide by zero, so they are left out.
    if (totalMin != totalPreferred)
        minMaxLerp = Clamp((size - totalMin) / (totalPreferred - totalMin), 0.0f, 1.0f);
    float itemFlexibleMultiplier = 0.0f;
    // Space beyond the preferred total, per unit of flexible size. With size 300, preferred 200
    // and a flexible total of 4 it is 25, so a child with flexible 3 gets 75 more.
    if (size > totalPreferred && totalFlexible > 0.0f)
        itemFlexibleMultiplier = (size - totalPreferred) / totalFlexible;
    for (int32_t i = 0; i < count; ++i)
    {
        zx::Ref<api::RectTransform> child = (*m_RectChildren)[i];
        const ChildSizes sizes = sizesOf(i, child);
        const float childSize =
            sizes.min + (sizes.preferred - sizes.min) * minMaxLerp + sizes.flexible * itemFlexibleMultiplier;
        SetChildAlongAxis(child, axis, pos, childSize);
        pos += childSize + m_Spacing;
    }
}

void HorizontalOrVerticalLayoutGroup::Describe(zx::ClassBuilder<HorizontalOrVerticalLayoutGroup>& b)
{
    // m_Kept is not described here: its contents count for a single rebuild.
    b.Field("m_Spacing", &HorizontalOrVerticalLayoutGroup::m_Spacing).Protected().SerializeField();
    b.Field("m_ChildForceExpandWidth", &HorizontalOrVerticalLayoutGroup::m_ChildForceExpandWidth).Protected().SerializeField();
    b.Field("m_ChildForceExpandHeight", &HorizontalOrVerticalLayoutGroup::m_ChildForceExpandHeight).Protected().SerializeField();
    b.Method<&HorizontalOrVerticalLayoutGroup::get_spacing>("get_spacing");
    b.Method<&HorizontalOrVerticalLayoutGroup::set_spacing>("set_spacing");
    b.Method<&HorizontalOrVerticalLayoutGroup::get_childForceExpandWidth>("get_childForceExpandWidth");
    b.Method<&HorizontalOrVerticalLayoutGroup::set_childForceExpandWidth>("set_childForceExpandWidth");
    b.Method<&HorizontalOrVerticalLayoutGroup::get_childForceExpandHeight>("get_childForceExpandHeight");
    b.Method<&HorizontalOrVerticalLayoutGroup::set_childForceExpandHeight>("set_childForceExpandHeight");
    b.Method<&HorizontalOrVerticalLayoutGroup::CalcAlongAxis>("CalcAlongAxis");
    b.Method<&HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis>("SetChildrenAlongAxis");
}

// ---- HorizontalLayoutGroup and VerticalLayoutGroup ----------------------------------------------

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal()
{
    // Has to come first: CalcAlongAxis reads the list that this call refills.
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}

void VerticalLayoutGroup::CalculateLayoutInputHorizontal()
{
    // The list gathered here also serves CalculateLayoutInputVertical, which does not collect
    // children itself.
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}

namespace
{
// Both stacking groups override the same four passes, so one template describes them.
template <class T> void DescribeStackingGroup(zx::ClassBuilder<T>& b)
{
    b.template Method<&T::CalculateLayoutInputHorizontal>("CalculateLayoutInputHorizontal").Virtual();
    b.template Method<&T::CalculateLayoutInputVertical>("CalculateLayoutInputVertical").Virtual();
    b.template Method<&T::SetLayoutHorizontal>("SetLayoutHorizontal").Virtual();
    b.template Method<&T::SetLayoutVertical>("SetLayoutVertical").Virtual();
}
} // namespace

void HorizontalLayoutGroup::Describe(zx::ClassBuilder<HorizontalLayoutGroup>& b)
{
    b.Attribute<api::AddComponentMenu>("Layout/Horizontal Layout Group", 150);
    DescribeStackingGroup(b);
}

void VerticalLayoutGroup::Describe(zx::ClassBuilder<VerticalLayoutGroup>& b)
{
    b.Attribute<api::AddComponentMenu>("Layout/Vertical Layout Group", 151);
    DescribeStackingGroup(b);
}

void RegisterLayoutComponentClasses(const char* image)
{
    const char* ns = "VeltoEngine.UI";
    // Each base among these classes is registered ahead of the classes that name it.
    zx::RegisterClass<LayoutGroup, UIBehaviour>(image, ns, "LayoutGroup");
    zx::RegisterClass<HorizontalOrVerticalLayoutGroup, LayoutGroup>(image, ns, "HorizontalOrVerticalLayoutGroup");
    zx::RegisterClass<HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup>(image, ns, "HorizontalLayoutGroup");
    zx::RegisterClass<VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup>(image, ns, "VerticalLayoutGroup");
    // Names and numbers are written out by hand here and in the enums below, so an enumerator
    // added to the C++ type has to be added here too.
    zx::RegisterEnum<GridLayoutGroup::Corner>(image, ns, "GridLayoutGroup/Corner",
                                              {{"UpperLeft", 0}, {"UpperRight", 1}, {"LowerLeft", 2}, {"LowerRight", 3}});
    zx::RegisterEnum<GridLayoutGroup::Axis>(image, ns, "GridLayoutGroup/Axis", {{"Horizontal", 0}, {"Vertical", 1}});
    zx::RegisterEnum<GridLayoutGroup::Constraint>(image, ns, "GridLayoutGroup/Constraint",
                                                  {{"Flexible", 0}, {"FixedColumnCount", 1}, {"FixedRowCount", 2}});
    zx::RegisterClass<GridLayoutGroup, LayoutGroup>(image, ns, "GridLayoutGroup");
    zx::RegisterClass<LayoutElement, UIBehaviour>(image, ns, "LayoutElement");
    zx::RegisterEnum<ContentSizeFitter::FitMode>(image, ns, "ContentSizeFitter/FitMode",
                                                 {{"Unconstrained", 0}, {"MinSize", 1}, {"PreferredSize", 2}});
    zx::RegisterClass<ContentSizeFitter, UIBehaviour>(image, ns, "ContentSizeFitter");
    zx::RegisterEnum<AspectRatioFitter::AspectMode>(image, ns, "AspectRatioFitter/AspectMode",
                                                    {{"None", 0}, {"WidthControlsHeight", 1}, {"HeightControlsWidth", 2},
                                                     {"FitInParent", 3}, {"EnvelopeParent", 4}});
    zx::RegisterClass<AspectRatioFitter, UIBehaviour>(image, ns, "AspectRatioFitter");
}
} // namespace api::ui
