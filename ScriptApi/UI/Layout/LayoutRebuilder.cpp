// The layout rebuilder's marking and passes, and the layout queries.
#include "ScriptApi/UI/Layout/LayoutRebuilder.h"

#include "ScriptApi/UI/Layout/LayoutComponentCache.h"
#include "Platform/Zentrix/Collector.h"

#include <algorithm>
#include <cmath>
#include <climits>

namespace api::ui
{
namespace
{
// Finds which rect a layout change must start from, queues a rebuild for it, runs the layout
// passes and answers size queries. MarkLayoutForRebuild climbs to the topmost group in an unbroken
// chain of parents and registers a pooled rebuilder for it with CanvasUpdateRegistry. Rebuild then
// calculates and applies widths, and after them heights; calculation visits children before their
// parent, control the parent before its children. The passes share one stack of components and
// read each rect's components through LayoutComponentCache. LayoutUtility's queries pick each size
// among a rect's layout elements by priority.
zx::Ref<api::RectTransform> ParentRect(zx::Ref<api::RectTransform> rect)
{
    return zx::As<api::RectTransform>(rect->get_parent());
}

// Null when the child's transform is not a RectTransform. The passes return at once on a null
// rect, so such a child is skipped with all below it.
zx::Ref<api::RectTransform> ChildRect(zx::Ref<api::RectTransform> rect, int32_t index)
{
    return zx::As<api::RectTransform>(rect->GetChild(index));
}

// A component that is not a Behaviour cannot be switched off and counts as enabled. The second
// test also catches one that is enabled itself but sits on an inactive object.
bool IsDisabledBehaviour(zx::Ref<api::Component> component)
{
    zx::Ref<api::Behaviour> behaviour = zx::As<api::Behaviour>(component);
    return behaviour && (!behaviour->get_enabled() || !behaviour->get_isActiveAndEnabled());
}

// This function and the next three have the shape a ComponentAction needs, and EnsureStatics binds
// them. The cast goes through DynamicAs because the interface is not a base of Component.
void CalculateHorizontal(zx::Ref<api::Component> c) { zx::Ref<ILayoutElement>(zx::DynamicAs<ILayoutElement>(c.Get()))->CalculateLayoutInputHorizontal(); }
void CalculateVertical(zx::Ref<api::Component> c) { zx::Ref<ILayoutElement>(zx::DynamicAs<ILayoutElement>(c.Get()))->CalculateLayoutInputVertical(); }
void SetHorizontal(zx::Ref<api::Component> c) { zx::Ref<ILayoutController>(zx::DynamicAs<ILayoutController>(c.Get()))->SetLayoutHorizontal(); }
void SetVertical(zx::Ref<api::Component> c) { zx::Ref<ILayoutController>(zx::DynamicAs<ILayoutController>(c.Get()))->SetLayoutVertical(); }

using Kind = LayoutComponentCache::Kind;

// A null rect answers false, which is what ends the climb in MarkLayoutForRebuild at the top of
// the hierarchy.
bool HasEnabled(zx::Ref<api::RectTransform> rect, Kind kind)
{
    if (!rect)
        return false;
    LayoutComponentCache::Snapshot components(rect);
    for (int32_t i = 0; i < components.Count(); ++i)
        if (components.Is(i, kind) && !components.IsDisabled(i))
            return true;
    return false;
}

// Plain functions around the getters, so that each can be a template argument of Cached and be
// bound as a selector delegate.
float MinWidthOf(zx::Ref<ILayoutElement> e) { return e->get_minWidth(); }
float PreferredWidthOf(zx::Ref<ILayoutElement> e) { return e->get_preferredWidth(); }
float FlexibleWidthOf(zx::Ref<ILayoutElement> e) { return e->get_flexibleWidth(); }
float MinHeightOf(zx::Ref<ILayoutElement> e) { return e->get_minHeight(); }
float PreferredHeightOf(zx::Ref<ILayoutElement> e) { return e->get_preferredHeight(); }
float FlexibleHeightOf(zx::Ref<ILayoutElement> e) { return e->get_flexibleHeight(); }

// Binds the selector on first use and stores it in the caller's static slot, so later calls make
// no new delegate.
template <float (*F)(zx::Ref<ILayoutElement>)> zx::Ref<LayoutUtility::Property> Cached(zx::Ref<LayoutUtility::Property>& slot)
{
    if (slot.IsNull())
        slot = LayoutUtility::Property::Bind<F>();
    return slot;
}

// The value of the enabled layout element of highest priority (the largest among equals) that sets one.
template <class Read>
float BestValue(zx::Ref<api::RectTransform> rect, float defaultValue, zx::Ref<ILayoutElement>& source, Read read)
{
    source = nullptr;
    // A missing rect gives 0, not `defaultValue`. The default applies to a rect on which no
    // element sets a value.
    if (!rect)
        return 0.0f;
    float best = defaultValue;
    // The lowest possible priority, so a first usable value of any higher priority is taken even
    // when it is below the default.
    int32_t bestPriority = INT32_MIN;
    LayoutComponentCache::Snapshot components(rect);
    for (int32_t i = 0; i < components.Count(); ++i)
    {
        if (!components.Is(i, LayoutComponentCache::kElement) || components.IsDisabled(i))
            continue;
        ILayoutElement* element = components.Element(i);
        const int32_t priority = element->get_layoutPriority();
        // The priority getter may be script code, so the snapshot is told before it is used again.
        components.ScriptCodeMayHaveRun();
        // An element of lower priority is passed over before its value is read, so its getter is
        // not called.
        if (priority < bestPriority)
            continue;
        const float value = read(element);
        // A negative value or NaN means the element does not set this property. Skipping it here
        // leaves bestPriority alone: an element of priority 1 answering -1 does not hide a 40 from
        // one of priority 0.
        if (value < 0.0f || std::isnan(value))
            continue;
        // A higher priority wins even with a smaller value: 40 at priority 0 gives way to 10 at
        // priority 1. Among equal priorities the larger value stays, and on equal values the
        // earlier element remains the source.
        if (priority > bestPriority)
        {
            best = value;
            bestPriority = priority;
            source = zx::Ref<ILayoutElement>(element);
        }
        else if (value > best)
        {
            best = value;
            source = zx::Ref<ILayoutElement>(element);
        }
    }
    return best;
}

// One of the six size queries: its selector is made as the query's static, and read without the delegate.
template <float (*F)(zx::Ref<ILayoutElement>), float (ILayoutElement::*Getter)()>
float SizeQuery(zx::Ref<api::RectTransform> rect, zx::Ref<LayoutUtility::Property>& slot)
{
    // Fills the slot for its own sake; the value below is read through Getter.
    Cached<F>(slot);
    zx::Ref<ILayoutElement> source;
    return BestValue(rect, 0.0f, source, [](ILayoutElement* e) { return (e->*Getter)(); });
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
    // The four actions are made together, so testing one of them covers all.
    if (s_CalculateHorizontal.IsNull())
    {
        s_CalculateHorizontal = ComponentAction::Bind<&CalculateHorizontal>();
        s_SetHorizontal = ComponentAction::Bind<&SetHorizontal>();
        s_CalculateVertical = ComponentAction::Bind<&CalculateVertical>();
        s_SetVertical = ComponentAction::Bind<&SetVertical>();
    }
    if (!s_SubscribedReapply)
    {
        // The flag keeps the handler from being added again on later calls, as EnsureStatics runs
        // on nearly every entry point here.
        s_SubscribedReapply = true;
        api::RectTransform::add_reapplyDrivenProperties(
            api::RectTransform::ReapplyDrivenProperties::Bind<&LayoutRebuilder::ReapplyDrivenProperties>());
    }
}

void LayoutRebuilder::ResetForTests()
{
    // With the slots empty and the flag cleared, the next EnsureStatics binds the delegates and
    // subscribes anew.
    s_IsDisabled = nullptr;
    s_CalculateHorizontal = s_SetHorizontal = s_CalculateVertical = s_SetVertical = nullptr;
    s_SubscribedReapply = false;
    s_PoolHandle = 0;
}

void LayoutRebuilder::MarkLayoutForRebuild(zx::Ref<api::RectTransform> rect)
{
    if (!rect)
        return;
    EnsureStatics();
    zx::Ref<api::RectTransform> layoutRoot = rect;
    // Climbs while the direct parent has an enabled group and stops at the first gap. If A and C
    // have groups, B between them has none and D inside C changes, the root is C and A is not laid
    // out.
    for (;;)
    {
        zx::Ref<api::RectTransform> parent = ParentRect(layoutRoot);
        if (!ValidLayoutGroup(parent))
            break;
        layoutRoot = parent;
    }
    // Without a group above, the rect needs an enabled controller of its own, or there is nothing
    // to lay out. After a climb the root is known to have an enabled group, so no test is needed.
    if (layoutRoot == rect && !ValidController(rect))
        return;
    MarkLayoutRootForRebuild(layoutRoot);
}

void LayoutRebuilder::MarkLayoutRootForRebuild(zx::Ref<api::RectTransform> controller)
{
    if (!controller)
        return;
    zx::Ref<LayoutRebuilder> rebuilder = TakeFromPool(controller);
    // When the registry does not take the rebuilder, nothing else refers to it, and it can go back
    // to the pool at once.
    if (!CanvasUpdateRegistry::TryRegisterCanvasElementForLayoutRebuild(rebuilder))
        ReturnToPool(*rebuilder.Get());
}

namespace
{
using RebuilderList = zx::List<zx::Ref<LayoutRebuilder>>;

// The list is a collected object reached through a collector handle. It is made on first use, and
// again whenever the handle has no target.
RebuilderList& Pool(uint32_t& handle)
{
    zx::Object* list = zx::Collector::GetHandleTarget(handle);
    if (list == nullptr)
    {
        zx::Ref<RebuilderList> made = zx::New<RebuilderList>();
        handle = zx::Collector::NewHandle(made.Get());
        list = made.Get();
    }
    return *static_cast<RebuilderList*>(list);
}
} // namespace

zx::Ref<LayoutRebuilder> LayoutRebuilder::TakeFromPool(zx::Ref<api::RectTransform> controller)
{
    RebuilderList& pool = Pool(s_PoolHandle);
    const int32_t count = pool.Count();
    if (count == 0)
        return zx::New<LayoutRebuilder>(controller);
    // Taken from the end so that no other entry has to move. The reference is copied out before
    // RemoveAt drops the slot.
    zx::Ref<LayoutRebuilder> rebuilder = pool[count - 1];
    pool.RemoveAt(count - 1);
    rebuilder->m_ToRebuild = controller;
    return rebuilder;
}

void LayoutRebuilder::ReturnToPool(LayoutRebuilder& rebuilder)
{
    // An idle rebuilder must not keep its rect reachable. Clearing the target also changes the
    // hash code and equality, so a rebuilder has to be out of any hashed collection before it
    // comes here.
    rebuilder.m_ToRebuild = nullptr;
    Pool(s_PoolHandle).Add(zx::Ref<LayoutRebuilder>(&rebuilder));
}

bool LayoutRebuilder::ValidLayoutGroup(zx::Ref<api::RectTransform> parent)
{
    EnsureStatics();
    return HasEnabled(parent, LayoutComponentCache::kGroup);
}

// Wider than ValidLayoutGroup: a rect whose enabled controller is not a group, such as one that
// sizes itself, also qualifies.
bool LayoutRebuilder::ValidController(zx::Ref<api::RectTransform> layoutRoot)
{
    EnsureStatics();
    return HasEnabled(layoutRoot, LayoutComponentCache::kController);
}

void LayoutRebuilder::StripDisabledBehavioursFromList(zx::Ref<ComponentList> components)
{
    EnsureStatics();
    // Runs backwards so that removing an entry does not shift those still to be tested.
    for (int32_t i = components->Count() - 1; i >= 0; --i)
        if (s_IsDisabled->Invoke((*components)[i]))
            components->RemoveAt(i);
}

void LayoutRebuilder::Rebuild(CanvasUpdate executing)
{
    // The registry's other stages also arrive here, and layout has no work in them.
    if (executing != CanvasUpdate::Layout)
        return;
    EnsureStatics();
    // Each rect's components are asked of the engine once for the four passes, unless they change meanwhile.
    LayoutComponentCache::Scope components;
    // Gives this rebuild its own number, which groups compare to decide whether the child sizes
    // they kept still apply. The destructor puts the outer number back: if rebuild 7 starts 8 from
    // inside, the current number returns to 7 afterwards and the next rebuild gets 9. Numbers come
    // from a running count, so a nested rebuild does not pick up sizes kept by the outer one.
    struct Serial
    {
        uint64_t outer = s_CurrentRebuild;
        Serial() { s_CurrentRebuild = ++s_LastRebuild; }
        ~Serial() { s_CurrentRebuild = outer; }
    } serial;
    // Widths are settled before heights are asked for, because a height can depend on the width,
    // as with wrapped text. The horizontal calculation is also where a LayoutGroup collects the
    // children that its vertical passes use.
    PerformLayoutCalculation(m_ToRebuild, Pass::Horizontal);
    PerformLayoutControl(m_ToRebuild, Pass::Horizontal);
    PerformLayoutCalculation(m_ToRebuild, Pass::Vertical);
    PerformLayoutControl(m_ToRebuild, Pass::Vertical);
}

namespace
{
// The components a pass calls on the rects it is inside, as a stack shared by every level (and by a rebuild
// started from inside one): a level notes where its entries start, reads them by index and drops them after.
struct PassEntry
{
    ILayoutElement* element;
    ILayoutController* controller;
};

// The vector may move its storage when a nested level pushes, so callers hold indexes and no
// pointers into it.
std::vector<PassEntry>& PassStack()
{
    static std::vector<PassEntry> s_Stack;
    return s_Stack;
}

// Pushes the enabled components of `rect` of one layout kind, in component order (the self-controllers
// first when asked); returns how many.
size_t PushEnabled(zx::Ref<api::RectTransform> rect, Kind kind, bool selfControllersFirst)
{
    std::vector<PassEntry>& stack = PassStack();
    const size_t first = stack.size();
    LayoutComponentCache::Snapshot components(rect);
    // With `selfControllersFirst`, round 0 takes the self-controllers and round 1 the rest.
    // Without it the loop starts at round 1 and takes all matching components in one go.
    for (int round = selfControllersFirst ? 0 : 1; round < 2; ++round)
        for (int32_t i = 0; i < components.Count(); ++i)
        {
            if (!components.Is(i, kind) || components.IsDisabled(i))
                continue;
            if (selfControllersFirst && components.Is(i, LayoutComponentCache::kSelfController) != (round == 0))
                continue;
            // Both interface pointers are stored so that one stack serves both kinds of pass; each
            // pass reads the one belonging to the kind it asked for.
            stack.push_back({components.Element(i), components.Controller(i)});
        }
    return stack.size() - first;
}
} // namespace

// The passes call the interface methods the bound delegates call, without a delegate call and a cast each:
// the cache's items hold each component as an element and as a controller.
void LayoutRebuilder::PerformLayoutCalculation(zx::Ref<api::RectTransform> rect, Pass pass)
{
    if (!rect)
        return;
    std::vector<PassEntry>& stack = PassStack();
    const size_t first = stack.size();
    // The set of components is fixed here, before the children are visited. The calls below do not
    // test again whether a component is enabled.
    const size_t count = PushEnabled(rect, LayoutComponentCache::kElement, false);
    // A rect without an enabled element ends the descent, so layout elements below it are not
    // calculated in this pass.
    if (count > 0)
    {
        const int32_t children = rect->get_childCount();
        // Children go first because a group's totals are built from the sizes its children report.
        for (int32_t i = 0; i < children; ++i)
            PerformLayoutCalculation(ChildRect(rect, i), pass);
        for (size_t i = 0; i < count; ++i)
        {
            // Copied out before the call, since the call may start another rebuild that pushes
            // onto the same stack and moves it.
            ILayoutElement* element = stack[first + i].element;
            if (pass == Pass::Horizontal)
                element->CalculateLayoutInputHorizontal();
            else
                element->CalculateLayoutInputVertical();
        }
    }
    // Nested levels have already dropped their entries, so this removes just the ones pushed by
    // this level.
    stack.resize(first);
}

void LayoutRebuilder::PerformLayoutControl(zx::Ref<api::RectTransform> rect, Pass pass)
{
    if (!rect)
        return;
    std::vector<PassEntry>& stack = PassStack();
    const size_t first = stack.size();
    // Self-controllers go first because they change this rect's own size, which the groups on the
    // same rect then divide among the children.
    const size_t count = PushEnabled(rect, LayoutComponentCache::kController, true);
    // As in the calculation, a rect without an enabled controller ends the descent.
    if (count > 0)
    {
        for (size_t i = 0; i < count; ++i)
        {
            ILayoutController* controller = stack[first + i].controller;
            if (pass == Pass::Horizontal)
                controller->SetLayoutHorizontal();
            else
                controller->SetLayoutVertical();
        }
        const int32_t children = rect->get_childCount();
        // Children follow their parent because a nested group reads the size that the parent has
        // just given it.
        for (int32_t i = 0; i < children; ++i)
            PerformLayoutControl(ChildRect(rect, i), pass);
    }
    stack.resize(first);
}

// Bound in EnsureStatics to the RectTransform event, so a driven rect that asks for its properties
// again gets a new layout.
void LayoutRebuilder::ReapplyDrivenProperties(zx::Ref<api::RectTransform> driven) { MarkLayoutForRebuild(driven); }

// Two rebuilders are equal when they target the same rect, so a collection that compares with
// Equals treats a second request for that rect as a duplicate.
bool LayoutRebuilder::Equals(zx::Ref<LayoutRebuilder> other)
{
    return !other.IsNull() && m_ToRebuild == other->m_ToRebuild;
}

bool LayoutRebuilder::Equals(zx::Ref<zx::Object> other)
{
    // The cast gives null for any other type, and the overload above answers false to null.
    zx::Ref<LayoutRebuilder> rebuilder = zx::As<LayoutRebuilder>(other);
    return Equals(rebuilder);
}

// Taken from the target rect so that equal rebuilders share a hash code. It changes with
// m_ToRebuild and is 0 while the rebuilder lies in the pool.
int32_t LayoutRebuilder::GetHashCode()
{
    return m_ToRebuild.IsNull() ? 0 : m_ToRebuild.GetObject()->GetHashCode();
}

zx::Ref<zx::String> LayoutRebuilder::ToString()
{
    // A rebuilder without a target prints the prefix alone.
    const std::string target = m_ToRebuild.IsNull() ? std::string() : zx::ToUtf8(m_ToRebuild.GetObject()->ToString());
    return zx::Str("(Layout Rebuilder for) " + target);
}

// ---- LayoutUtility ------------------------------------------------------------------------------

void LayoutUtility::Describe(zx::ClassBuilder<LayoutUtility>& b)
{
    b.Static("<>f__am$cache0", &s_MinWidth);
    // The preferred queries also read the minimum and keep a selector of their own for it, apart
    // from the one GetMinWidth fills.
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

// Answers minimum, preferred and flexible in one walk over the components and asks each element's
// priority once, where the separate queries would walk four times. The result has to match
// GetMinSize, GetPreferredSize and GetFlexibleSize, so a change to BestValue belongs here too.
LayoutUtility::Sizes LayoutUtility::GetSizes(zx::Ref<api::RectTransform> rect, int32_t axis)
{
    if (!rect)
        return {0.0f, 0.0f, 0.0f};
    if (axis == 0)
    {
        // Fills the same selector slots the separate queries would. The values below are read
        // straight from the getters.
        Cached<&MinWidthOf>(s_MinWidth);
        Cached<&MinWidthOf>(s_MinWidthForPreferred);
        Cached<&PreferredWidthOf>(s_PreferredWidth);
        Cached<&FlexibleWidthOf>(s_FlexibleWidth);
    }
    else
    {
        Cached<&MinHeightOf>(s_MinHeight);
        Cached<&MinHeightOf>(s_MinHeightForPreferred);
        Cached<&PreferredHeightOf>(s_PreferredHeight);
        Cached<&FlexibleHeightOf>(s_FlexibleHeight);
    }
    // As BestValue, for the three properties side by side: each keeps its own best priority and value.
    float best[3] = {0.0f, 0.0f, 0.0f};
    // One priority per property, because an element may set some and leave others negative. If
    // priority 1 gives a minimum of 50 and -1 for the rest, and priority 0 gives a preferred size
    // of 120, the result is 50, 120 and 0.
    int32_t bestPriority[3] = {INT32_MIN, INT32_MIN, INT32_MIN};
    LayoutComponentCache::Snapshot components(rect);
    for (int32_t i = 0; i < components.Count(); ++i)
    {
        if (!components.Is(i, LayoutComponentCache::kElement) || components.IsDisabled(i))
            continue;
        ILayoutElement* element = components.Element(i);
        const int32_t priority = element->get_layoutPriority();
        components.ScriptCodeMayHaveRun();
        for (int p = 0; p < 3; ++p)
        {
            if (priority < bestPriority[p])
                continue;
            const float value = axis == 0 ? (p == 0 ? element->get_minWidth() : p == 1 ? element->get_preferredWidth()
                                                                                        : element->get_flexibleWidth())
                                          : (p == 0 ? element->get_minHeight() : p == 1 ? element->get_preferredHeight()
                                                                                         : element->get_flexibleHeight());
            if (value < 0.0f || std::isnan(value))
                continue;
            // Lower priorities were skipped above, so the value comparison decides between equal
            // priorities.
            if (priority > bestPriority[p] || value > best[p])
            {
                best[p] = value;
                bestPriority[p] = priority;
            }
        }
    }
    // Preferred is lifted to the minimum, as GetPreferredWidth does: a minimum of 80 with a
    // preferred 50 gives 80. Callers can rely on preferred not being below minimum.
    return {best[0], std::max(best[0], best[1]), best[2]};
}

// Axis 0 means width; any other value is treated as height. The two functions below follow the
// same rule.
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
    return SizeQuery<&MinWidthOf, &ILayoutElement::get_minWidth>(rect, s_MinWidth);
}
float LayoutUtility::GetPreferredWidth(zx::Ref<api::RectTransform> rect)
{
    // Minimum and preferred are picked separately, each by its own priorities, and may come from
    // different elements. Taking the larger keeps preferred from falling below minimum.
    return std::max(SizeQuery<&MinWidthOf, &ILayoutElement::get_minWidth>(rect, s_MinWidthForPreferred),
                    SizeQuery<&PreferredWidthOf, &ILayoutElement::get_preferredWidth>(rect, s_PreferredWidth));
}
float LayoutUtility::GetFlexibleWidth(zx::Ref<api::RectTransform> rect)
{
    return SizeQuery<&FlexibleWidthOf, &ILayoutElement::get_flexibleWidth>(rect, s_FlexibleWidth);
}
float LayoutUtility::GetMinHeight(zx::Ref<api::RectTransform> rect)
{
    return SizeQuery<&MinHeightOf, &ILayoutElement::get_minHeight>(rect, s_MinHeight);
}
float LayoutUtility::GetPreferredHeight(zx::Ref<api::RectTransform> rect)
{
    return std::max(SizeQuery<&MinHeightOf, &ILayoutElement::get_minHeight>(rect, s_MinHeightForPreferred),
                    SizeQuery<&PreferredHeightOf, &ILayoutElement::get_preferredHeight>(rect, s_PreferredHeight));
}
float LayoutUtility::GetFlexibleHeight(zx::Ref<api::RectTransform> rect)
{
    return SizeQuery<&FlexibleHeightOf, &ILayoutElement::get_flexibleHeight>(rect, s_FlexibleHeight);
}

float LayoutUtility::GetLayoutProperty(zx::Ref<api::RectTransform> rect, zx::Ref<Property> property, float defaultValue)
{
    zx::Ref<ILayoutElement> source;
    return GetLayoutProperty(rect, property, defaultValue, source);
}

// Reads through the caller's delegate, under the same rules as the built-in queries. `source`
// receives the element whose value won, or null when `defaultValue` or the 0 for a missing rect is
// returned.
float LayoutUtility::GetLayoutProperty(zx::Ref<api::RectTransform> rect, zx::Ref<Property> property, float defaultValue,
                                       zx::Ref<ILayoutElement>& source)
{
    return BestValue(rect, defaultValue, source, [&](ILayoutElement* e) { return property->Invoke(zx::Ref<ILayoutElement>(e)); });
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
        // Registered ahead of ILayoutGroup and ILayoutSelfController, which both name it as an
        // interface they implement.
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
    // Covers the interfaces and the two classes below. The components that implement the
    // interfaces are registered by RegisterLayoutComponentClasses, which is a separate call.
    RegisterLayoutInterfaces(image);
    zx::RegisterClass<LayoutRebuilder, zx::Object>(image, "VeltoEngine.UI", "LayoutRebuilder");
    zx::RegisterClass<LayoutUtility, zx::Object>(image, "VeltoEngine.UI", "LayoutUtility");
}
} // namespace api::ui
