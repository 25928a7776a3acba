// The layout rebuilder's marking and passes, and the layout queries.
#include "ScriptApi/UI/Layout/LayoutRebuilder.h"

#include <algorithm>
#include <cmath>
#include <climits>

namespace api::ui
{
namespace
{
zx::Ref<api::RectTransform> ParentRect(zx::Ref<api::RectTransform> rect)
{
    return zx::As<api::RectTransform>(rect->get_parent());
}

zx::Ref<api::RectTransform> ChildRect(zx::Ref<api::RectTransform> rect, int32_t index)
{
    return zx::As<api::RectTransform>(rect->GetChild(index));
}

bool IsDisabledBehaviour(zx::Ref<api::Component> component)
{
    zx::Ref<api::Behaviour> behaviour = zx::As<api::Behaviour>(component);
    return behaviour && (!behaviour->get_enabled() || !behaviour->get_isActiveAndEnabled());
}

void CalculateHorizontal(zx::Ref<api::Component> c) { zx::Ref<ILayoutElement>(zx::DynamicAs<ILayoutElement>(c.Get()))->CalculateLayoutInputHorizontal(); }
void CalculateVertical(zx::Ref<api::Component> c) { zx::Ref<ILayoutElement>(zx::DynamicAs<ILayoutElement>(c.Get()))->CalculateLayoutInputVertical(); }
void SetHorizontal(zx::Ref<api::Component> c) { zx::Ref<ILayoutController>(zx::DynamicAs<ILayoutController>(c.Get()))->SetLayoutHorizontal(); }
void SetVertical(zx::Ref<api::Component> c) { zx::Ref<ILayoutController>(zx::DynamicAs<ILayoutController>(c.Get()))->SetLayoutVertical(); }

template <class I> bool HasEnabled(zx::Ref<api::RectTransform> rect, zx::Ref<LayoutRebuilder::ComponentPredicate> strip)
{
    if (!rect)
        return false;
    zx::Ref<ComponentList> components = ComponentListPool::Get();
    GetComponentsImplementing<I>(rect->get_gameObject(), components);
    bool valid = false;
    for (int32_t i = 0; i < components->Count() && !valid; ++i)
        valid = !strip->Invoke((*components)[i]);
    ComponentListPool::Release(components);
    return valid;
}

float MinWidthOf(zx::Ref<ILayoutElement> e) { return e->get_minWidth(); }
float PreferredWidthOf(zx::Ref<ILayoutElement> e) { return e->get_preferredWidth(); }
float FlexibleWidthOf(zx::Ref<ILayoutElement> e) { return e->get_flexibleWidth(); }
float MinHeightOf(zx::Ref<ILayoutElement> e) { return e->get_minHeight(); }
float PreferredHeightOf(zx::Ref<ILayoutElement> e) { return e->get_preferredHeight(); }
float FlexibleHeightOf(zx::Ref<ILayoutElement> e) { return e->get_flexibleHeight(); }

template <float (*F)(zx::Ref<ILayoutElement>)> zx::Ref<LayoutUtility::Property> Cached(zx::Ref<LayoutUtility::Property>& slot)
{
    if (slot.IsNull())
        slot = LayoutUtility::Property::Bind<F>();
    return slot;
}
} // namespace

void LayoutRebuilder::Describe(zx::ClassBuilder<LayoutRebuilder>& b)
{
    b.Implements<ICanvasElement>();
    b.Field("m_ToRebuild", &LayoutRebuilder::m_ToRebuild);
    b.Static("<>f__am$cache0", &s_IsDisabled);
    b.Static("<>f__am$cache1", &s_CalculateHorizontal);
    b.Static("<>f__am$cache2", &s_SetHorizontal);
    b.Static("<>f__am$cache3", &s_CalculateVertical);
    b.Static("<>f__am$cache4", &s_SetVertical);
    b.Method<&LayoutRebuilder::MarkLayoutForRebuild>("MarkLayoutForRebuild");
    b.Method<&LayoutRebuilder::Rebuild>("Rebuild").Virtual();
    b.Method<&LayoutRebuilder::get_transform>("get_transform").Virtual();
    b.Method<&LayoutRebuilder::IsDestroyed>("IsDestroyed").Virtual();
}

void LayoutRebuilder::EnsureStatics()
{
    if (s_IsDisabled.IsNull())
        s_IsDisabled = ComponentPredicate::Bind<&IsDisabledBehaviour>();
    if (s_CalculateHorizontal.IsNull())
    {
        s_CalculateHorizontal = ComponentAction::Bind<&CalculateHorizontal>();
        s_SetHorizontal = ComponentAction::Bind<&SetHorizontal>();
        s_CalculateVertical = ComponentAction::Bind<&CalculateVertical>();
        s_SetVertical = ComponentAction::Bind<&SetVertical>();
    }
    if (!s_SubscribedReapply)
    {
        s_SubscribedReapply = true;
        api::RectTransform::add_reapplyDrivenProperties(
            api::RectTransform::ReapplyDrivenProperties::Bind<&LayoutRebuilder::ReapplyDrivenProperties>());
    }
}

void LayoutRebuilder::ResetForTests()
{
    s_IsDisabled = nullptr;
    s_CalculateHorizontal = s_SetHorizontal = s_CalculateVertical = s_SetVertical = nullptr;
    s_SubscribedReapply = false;
}

void LayoutRebuilder::MarkLayoutForRebuild(zx::Ref<api::RectTransform> rect)
{
    if (!rect)
        return;
    EnsureStatics();
    zx::Ref<api::RectTransform> layoutRoot = rect;
    for (;;)
    {
        zx::Ref<api::RectTransform> parent = ParentRect(layoutRoot);
        if (!ValidLayoutGroup(parent))
            break;
        layoutRoot = parent;
    }
    if (layoutRoot == rect && !ValidController(rect))
        return;
    MarkLayoutRootForRebuild(layoutRoot);
}

void LayoutRebuilder::MarkLayoutRootForRebuild(zx::Ref<api::RectTransform> controller)
{
    if (!controller)
        return;
    zx::Ref<LayoutRebuilder> rebuilder = zx::New<LayoutRebuilder>(controller);
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(rebuilder);
}

bool LayoutRebuilder::ValidLayoutGroup(zx::Ref<api::RectTransform> parent)
{
    EnsureStatics();
    return HasEnabled<ILayoutGroup>(parent, s_IsDisabled);
}

bool LayoutRebuilder::ValidController(zx::Ref<api::RectTransform> layoutRoot)
{
    EnsureStatics();
    return HasEnabled<ILayoutController>(layoutRoot, s_IsDisabled);
}

void LayoutRebuilder::StripDisabledBehavioursFromList(zx::Ref<ComponentList> components)
{
    EnsureStatics();
    for (int32_t i = components->Count() - 1; i >= 0; --i)
        if (s_IsDisabled->Invoke((*components)[i]))
            components->RemoveAt(i);
}

void LayoutRebuilder::Rebuild(CanvasUpdate executing)
{
    if (executing != CanvasUpdate::Layout)
        return;
    EnsureStatics();
    PerformLayoutCalculation(m_ToRebuild, s_CalculateHorizontal);
    PerformLayoutControl(m_ToRebuild, s_SetHorizontal);
    PerformLayoutCalculation(m_ToRebuild, s_CalculateVertical);
    PerformLayoutControl(m_ToRebuild, s_SetVertical);
}

void LayoutRebuilder::PerformLayoutCalculation(zx::Ref<api::RectTransform> rect, zx::Ref<ComponentAction> action)
{
    if (!rect)
        return;
    zx::Ref<ComponentList> components = ComponentListPool::Get();
    GetComponentsImplementing<ILayoutElement>(rect->get_gameObject(), components);
    StripDisabledBehavioursFromList(components);
    if (components->Count() > 0)
    {
        const int32_t children = rect->get_childCount();
        for (int32_t i = 0; i < children; ++i)
            PerformLayoutCalculation(ChildRect(rect, i), action);
        for (int32_t i = 0; i < components->Count(); ++i)
            action->Invoke((*components)[i]);
    }
    ComponentListPool::Release(components);
}

void LayoutRebuilder::PerformLayoutControl(zx::Ref<api::RectTransform> rect, zx::Ref<ComponentAction> action)
{
    if (!rect)
        return;
    zx::Ref<ComponentList> components = ComponentListPool::Get();
    GetComponentsImplementing<ILayoutController>(rect->get_gameObject(), components);
    StripDisabledBehavioursFromList(components);
    if (components->Count() > 0)
    {
        for (int32_t i = 0; i < components->Count(); ++i)
            if (zx::DynamicAs<ILayoutSelfController>((*components)[i].GetObject()) != nullptr)
                action->Invoke((*components)[i]);
        for (int32_t i = 0; i < components->Count(); ++i)
            if (zx::DynamicAs<ILayoutSelfController>((*components)[i].GetObject()) == nullptr)
                action->Invoke((*components)[i]);
        const int32_t children = rect->get_childCount();
        for (int32_t i = 0; i < children; ++i)
            PerformLayoutControl(ChildRect(rect, i), action);
    }
    ComponentListPool::Release(components);
}

void LayoutRebuilder::ReapplyDrivenProperties(zx::Ref<api::RectTransform> driven) { MarkLayoutForRebuild(driven); }

bool LayoutRebuilder::Equals(zx::Ref<LayoutRebuilder> other)
{
    return !other.IsNull() && m_ToRebuild == other->m_ToRebuild;
}

bool LayoutRebuilder::Equals(zx::Ref<zx::Object> other)
{
    zx::Ref<LayoutRebuilder> rebuilder = zx::As<LayoutRebuilder>(other);
    return Equals(rebuilder);
}

int32_t LayoutRebuilder::GetHashCode()
{
    return m_ToRebuild.IsNull() ? 0 : m_ToRebuild.GetObject()->GetHashCode();
}

zx::Ref<zx::String> LayoutRebuilder::ToString()
{
    const std::string target = m_ToRebuild.IsNull() ? std::string() : zx::ToUtf8(m_ToRebuild.GetObject()->ToString());
    return zx::Str("(Layout Rebuilder for) " + target);
}

// ---- LayoutUtility ------------------------------------------------------------------------------

void LayoutUtility::Describe(zx::ClassBuilder<LayoutUtility>& b)
{
    b.Static("<>f__am$cache0", &s_MinWidth);
    b.Static("<>f__am$cache1", &s_MinWidthForPreferred);
    b.Static("<>f__am$cache2", &s_PreferredWidth);
    b.Static("<>f__am$cache3", &s_FlexibleWidth);
    b.Static("<>f__am$cache4", &s_MinHeight);
    b.Static("<>f__am$cache5", &s_MinHeightForPreferred);
    b.Static("<>f__am$cache6", &s_PreferredHeight);
    b.Static("<>f__am$cache7", &s_FlexibleHeight);
    b.Method<&LayoutUtility::GetMinSize>("GetMinSize");
    b.Method<&LayoutUtility::GetPreferredSize>("GetPreferredSize");
    b.Method<&LayoutUtility::GetFlexibleSize>("GetFlexibleSize");
    b.Method<&LayoutUtility::GetMinWidth>("GetMinWidth");
    b.Method<&LayoutUtility::GetPreferredWidth>("GetPreferredWidth");
    b.Method<&LayoutUtility::GetFlexibleWidth>("GetFlexibleWidth");
    b.Method<&LayoutUtility::GetMinHeight>("GetMinHeight");
    b.Method<&LayoutUtility::GetPreferredHeight>("GetPreferredHeight");
    b.Method<&LayoutUtility::GetFlexibleHeight>("GetFlexibleHeight");
}

void LayoutUtility::ResetForTests()
{
    s_MinWidth = s_MinWidthForPreferred = s_PreferredWidth = s_FlexibleWidth = nullptr;
    s_MinHeight = s_MinHeightForPreferred = s_PreferredHeight = s_FlexibleHeight = nullptr;
}

float LayoutUtility::GetMinSize(zx::Ref<api::RectTransform> rect, int32_t axis)
{
    return axis == 0 ? GetMinWidth(rect) : GetMinHeight(rect);
}
float LayoutUtility::GetPreferredSize(zx::Ref<api::RectTransform> rect, int32_t axis)
{
    return axis == 0 ? GetPreferredWidth(rect) : GetPreferredHeight(rect);
}
float LayoutUtility::GetFlexibleSize(zx::Ref<api::RectTransform> rect, int32_t axis)
{
    return axis == 0 ? GetFlexibleWidth(rect) : GetFlexibleHeight(rect);
}

float LayoutUtility::GetMinWidth(zx::Ref<api::RectTransform> rect)
{
    return GetLayoutProperty(rect, Cached<&MinWidthOf>(s_MinWidth), 0.0f);
}
float LayoutUtility::GetPreferredWidth(zx::Ref<api::RectTransform> rect)
{
    return std::max(GetLayoutProperty(rect, Cached<&MinWidthOf>(s_MinWidthForPreferred), 0.0f),
                    GetLayoutProperty(rect, Cached<&PreferredWidthOf>(s_PreferredWidth), 0.0f));
}
float LayoutUtility::GetFlexibleWidth(zx::Ref<api::RectTransform> rect)
{
    return GetLayoutProperty(rect, Cached<&FlexibleWidthOf>(s_FlexibleWidth), 0.0f);
}
float LayoutUtility::GetMinHeight(zx::Ref<api::RectTransform> rect)
{
    return GetLayoutProperty(rect, Cached<&MinHeightOf>(s_MinHeight), 0.0f);
}
float LayoutUtility::GetPreferredHeight(zx::Ref<api::RectTransform> rect)
{
    return std::max(GetLayoutProperty(rect, Cached<&MinHeightOf>(s_MinHeightForPreferred), 0.0f),
                    GetLayoutProperty(rect, Cached<&PreferredHeightOf>(s_PreferredHeight), 0.0f));
}
float LayoutUtility::GetFlexibleHeight(zx::Ref<api::RectTransform> rect)
{
    return GetLayoutProperty(rect, Cached<&FlexibleHeightOf>(s_FlexibleHeight), 0.0f);
}

float LayoutUtility::GetLayoutProperty(zx::Ref<api::RectTransform> rect, zx::Ref<Property> property, float defaultValue)
{
    zx::Ref<ILayoutElement> source;
    return GetLayoutProperty(rect, property, defaultValue, source);
}

float LayoutUtility::GetLayoutProperty(zx::Ref<api::RectTransform> rect, zx::Ref<Property> property, float defaultValue,
                                       zx::Ref<ILayoutElement>& source)
{
    source = nullptr;
    if (!rect)
        return 0.0f;
    float best = defaultValue;
    int32_t bestPriority = INT32_MIN;
    zx::Ref<ComponentList> components = ComponentListPool::Get();
    GetComponentsImplementing<ILayoutElement>(rect->get_gameObject(), components);
    for (int32_t i = 0; i < components->Count(); ++i)
    {
        zx::Ref<api::Component> component = (*components)[i];
        if (IsDisabledBehaviour(component))
            continue;
        zx::Ref<ILayoutElement> element(zx::DynamicAs<ILayoutElement>(component.Get()));
        const int32_t priority = element->get_layoutPriority();
        if (priority < bestPriority)
            continue;
        const float value = property->Invoke(element);
        if (value < 0.0f || std::isnan(value))
            continue;
        if (priority > bestPriority)
        {
            best = value;
            bestPriority = priority;
            source = element;
        }
        else if (value > best)
        {
            best = value;
            source = element;
        }
    }
    ComponentListPool::Release(components);
    return best;
}

void RegisterLayoutInterfaces(const char* image)
{
    const char* ns = "VeltoEngine.UI";
    {
        zx::ClassBuilder<ILayoutElement> b(zx::RegisterInterface<ILayoutElement>(image, ns, "ILayoutElement"), 0);
        b.Method<&ILayoutElement::CalculateLayoutInputHorizontal>("CalculateLayoutInputHorizontal").Virtual();
        b.Method<&ILayoutElement::CalculateLayoutInputVertical>("CalculateLayoutInputVertical").Virtual();
        b.Method<&ILayoutElement::get_minWidth>("get_minWidth").Virtual();
        b.Method<&ILayoutElement::get_preferredWidth>("get_preferredWidth").Virtual();
        b.Method<&ILayoutElement::get_flexibleWidth>("get_flexibleWidth").Virtual();
        b.Method<&ILayoutElement::get_minHeight>("get_minHeight").Virtual();
        b.Method<&ILayoutElement::get_preferredHeight>("get_preferredHeight").Virtual();
        b.Method<&ILayoutElement::get_flexibleHeight>("get_flexibleHeight").Virtual();
        b.Method<&ILayoutElement::get_layoutPriority>("get_layoutPriority").Virtual();
    }
    {
        zx::ClassBuilder<ILayoutController> b(zx::RegisterInterface<ILayoutController>(image, ns, "ILayoutController"), 0);
        b.Method<&ILayoutController::SetLayoutHorizontal>("SetLayoutHorizontal").Virtual();
        b.Method<&ILayoutController::SetLayoutVertical>("SetLayoutVertical").Virtual();
    }
    {
        zx::ClassBuilder<ILayoutGroup> b(zx::RegisterInterface<ILayoutGroup>(image, ns, "ILayoutGroup"), 0);
        b.Implements<ILayoutController>();
    }
    {
        zx::ClassBuilder<ILayoutSelfController> b(
            zx::RegisterInterface<ILayoutSelfController>(image, ns, "ILayoutSelfController"), 0);
        b.Implements<ILayoutController>();
    }
    {
        zx::ClassBuilder<ILayoutIgnorer> b(zx::RegisterInterface<ILayoutIgnorer>(image, ns, "ILayoutIgnorer"), 0);
        b.Method<&ILayoutIgnorer::get_ignoreLayout>("get_ignoreLayout").Virtual();
    }
}

void RegisterLayoutClasses(const char* image)
{
    RegisterLayoutInterfaces(image);
    zx::RegisterClass<LayoutRebuilder, zx::Object>(image, "VeltoEngine.UI", "LayoutRebuilder");
    zx::RegisterClass<LayoutUtility, zx::Object>(image, "VeltoEngine.UI", "LayoutUtility");
}
} // namespace api::ui
