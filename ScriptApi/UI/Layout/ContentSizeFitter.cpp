// The content size fitter's fitting and the layouts it asks for.
#include "ScriptApi/UI/Layout/ContentSizeFitter.h"

#include "Runtime/Export/ScriptApi/Attributes.h"

namespace api::ui
{
// Sizes a rect transform to the minimum or preferred size reported for it, one axis at a time.
// Enabling, or changing a fit mode, only marks the rect for rebuild; the size is written later,
// when the horizontal and vertical layout calls arrive. Both calls share m_Tracker: the horizontal
// one empties it and each adds the axis it drives, so horizontal has to run first.
zx::Ref<api::RectTransform> ContentSizeFitter::get_rectTransform()
{
    if (!m_Rect)
        m_Rect = GetComponent<api::RectTransform>();
    return m_Rect;
}

void ContentSizeFitter::set_horizontalFit(FitMode value)
{
    if (SetPropertyUtility::SetStruct(m_HorizontalFit, value))
        SetDirty();
}

void ContentSizeFitter::set_verticalFit(FitMode value)
{
    if (SetPropertyUtility::SetStruct(m_VerticalFit, value))
        SetDirty();
}

void ContentSizeFitter::OnEnable()
{
    UIBehaviour::OnEnable();
    SetDirty();
}

void ContentSizeFitter::OnDisable()
{
    m_Tracker.Clear();
    // Marks directly instead of through SetDirty, whose IsActive test could drop the request while
    // the component is being disabled.
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
    UIBehaviour::OnDisable();
}

void ContentSizeFitter::SetLayoutHorizontal()
{
    // Cleared in this pass only: a second clear in the vertical pass would drop the width entry
    // added just below.
    m_Tracker.Clear();
    HandleSelfFittingAlongAxis(0);
}

void ContentSizeFitter::HandleSelfFittingAlongAxis(int32_t axis)
{
    const FitMode fitting = axis == 0 ? m_HorizontalFit : m_VerticalFit;
    // Leaves before the tracker is touched, so an unconstrained axis is neither driven nor
    // resized.
    if (fitting == FitMode::Unconstrained)
        return;
    zx::Ref<api::RectTransform> rect = get_rectTransform();
    m_Tracker.Add(zx::Ref<api::Object>(this), rect,
                  axis == 0 ? api::DrivenTransformProperties::SizeDeltaX : api::DrivenTransformProperties::SizeDeltaY);
    const float size = fitting == FitMode::MinSize ? LayoutUtility::GetMinSize(rect, axis)
                                                   : LayoutUtility::GetPreferredSize(rect, axis);
    // Sets the resulting size whatever the anchors are: for 120 units with anchors stretched
    // across a 200 unit parent, sizeDelta becomes -80.
    rect->SetSizeWithCurrentAnchors(api::RectTransform::Axis(axis), size);
}

void ContentSizeFitter::SetDirty()
{
    if (!IsActive())
        return;
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}

void ContentSizeFitter::Describe(zx::ClassBuilder<ContentSizeFitter>& b)
{
    b.Implements<ILayoutController>();
    b.Implements<ILayoutSelfController>();
    b.Attribute<api::AddComponentMenu>("Layout/Content Size Fitter", 141);
    b.Attribute<api::RequireComponent>(zx::ClassOf<api::RectTransform>());
    b.Attribute<api::ExecuteInEditMode>();
    b.Field("m_HorizontalFit", &ContentSizeFitter::m_HorizontalFit).Protected().SerializeField();
    b.Field("m_VerticalFit", &ContentSizeFitter::m_VerticalFit).Protected().SerializeField();
    // Only a cache that get_rectTransform can fill again, so it is not serialized.
    b.Field("m_Rect", &ContentSizeFitter::m_Rect).Private().NonSerialized();
    b.Method<&ContentSizeFitter::get_horizontalFit>("get_horizontalFit");
    b.Method<&ContentSizeFitter::set_horizontalFit>("set_horizontalFit");
    b.Method<&ContentSizeFitter::get_verticalFit>("get_verticalFit");
    b.Method<&ContentSizeFitter::set_verticalFit>("set_verticalFit");
    b.Method<&ContentSizeFitter::get_rectTransform>("get_rectTransform");
    b.Method<&ContentSizeFitter::SetLayoutHorizontal>("SetLayoutHorizontal").Virtual();
    b.Method<&ContentSizeFitter::SetLayoutVertical>("SetLayoutVertical").Virtual();
    b.Method<&ContentSizeFitter::SetDirty>("SetDirty");
}
} // namespace api::ui
