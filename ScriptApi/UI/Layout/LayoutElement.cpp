// The layout element's values and the layouts it asks for.
#include "ScriptApi/UI/Layout/LayoutElement.h"

#include "Runtime/Export/ScriptApi/Attributes.h"

namespace api::ui
{
// Holds layout values that are set from outside and asks for a new layout when they may have
// changed; it measures nothing itself. Requests go through SetDirty, which marks the rect
// transform for rebuild only while the component is active. Disabling is the exception and marks
// directly, before the base class is told. The layout passes later read the stored values through
// the getters.
void LayoutElement::Ctor()
{
    UIBehaviour::Ctor();
    m_IgnoreLayout = false;
    // Negative means not set, which leaves the size to other layout components; 0 would count as a
    // real value.
    m_MinWidth = m_MinHeight = -1.0f;
    m_PreferredWidth = m_PreferredHeight = -1.0f;
    m_FlexibleWidth = m_FlexibleHeight = -1.0f;
}

void LayoutElement::OnEnable()
{
    UIBehaviour::OnEnable();
    // Changes made while inactive were stored without a mark, so this request brings them into the
    // layout.
    SetDirty();
}

void LayoutElement::OnDisable()
{
    // Without the active test: the parent group must lay out again without this element's values.
    LayoutRebuilder::MarkLayoutForRebuild(zx::As<api::RectTransform>(get_transform()));
    UIBehaviour::OnDisable();
}

void LayoutElement::SetDirty()
{
    // Nothing is lost by returning here: the field already holds its new value, and OnEnable asks
    // for the rebuild.
    if (!IsActive())
        return;
    LayoutRebuilder::MarkLayoutForRebuild(zx::As<api::RectTransform>(get_transform()));
}

void LayoutElement::Describe(zx::ClassBuilder<LayoutElement>& b)
{
    b.Implements<ILayoutElement>();
    b.Implements<ILayoutIgnorer>();
    b.Attribute<api::AddComponentMenu>("Layout/Layout Element", 140);
    b.Attribute<api::ExecuteInEditMode>();
    // SetDirty and OnDisable cast the object's transform to RectTransform, and this requirement
    // backs that cast.
    b.Attribute<api::RequireComponent>(zx::ClassOf<api::RectTransform>());
    b.Field("m_IgnoreLayout", &LayoutElement::m_IgnoreLayout).Private().SerializeField();
    b.Field("m_MinWidth", &LayoutElement::m_MinWidth).Private().SerializeField();
    b.Field("m_MinHeight", &LayoutElement::m_MinHeight).Private().SerializeField();
    b.Field("m_PreferredWidth", &LayoutElement::m_PreferredWidth).Private().SerializeField();
    b.Field("m_PreferredHeight", &LayoutElement::m_PreferredHeight).Private().SerializeField();
    b.Field("m_FlexibleWidth", &LayoutElement::m_FlexibleWidth).Private().SerializeField();
    b.Field("m_FlexibleHeight", &LayoutElement::m_FlexibleHeight).Private().SerializeField();
    b.Method<&LayoutElement::get_ignoreLayout>("get_ignoreLayout").Virtual();
    b.Method<&LayoutElement::set_ignoreLayout>("set_ignoreLayout").Virtual();
    b.Method<&LayoutElement::CalculateLayoutInputHorizontal>("CalculateLayoutInputHorizontal").Virtual();
    b.Method<&LayoutElement::CalculateLayoutInputVertical>("CalculateLayoutInputVertical").Virtual();
    b.Method<&LayoutElement::get_minWidth>("get_minWidth").Virtual();
    b.Method<&LayoutElement::set_minWidth>("set_minWidth").Virtual();
    b.Method<&LayoutElement::get_minHeight>("get_minHeight").Virtual();
    b.Method<&LayoutElement::set_minHeight>("set_minHeight").Virtual();
    b.Method<&LayoutElement::get_preferredWidth>("get_preferredWidth").Virtual();
    b.Method<&LayoutElement::set_preferredWidth>("set_preferredWidth").Virtual();
    b.Method<&LayoutElement::get_preferredHeight>("get_preferredHeight").Virtual();
    b.Method<&LayoutElement::set_preferredHeight>("set_preferredHeight").Virtual();
    b.Method<&LayoutElement::get_flexibleWidth>("get_flexibleWidth").Virtual();
    b.Method<&LayoutElement::set_flexibleWidth>("set_flexibleWidth").Virtual();
    b.Method<&LayoutElement::get_flexibleHeight>("get_flexibleHeight").Virtual();
    b.Method<&LayoutElement::set_flexibleHeight>("set_flexibleHeight").Virtual();
    // Registered with a getter alone, since the priority is a constant and has no field behind it.
    b.Method<&LayoutElement::get_layoutPriority>("get_layoutPriority").Virtual();
    b.Method<&LayoutElement::SetDirty>("SetDirty");
}
} // namespace api::ui
