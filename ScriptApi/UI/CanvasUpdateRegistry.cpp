// The canvas update registry: the two rebuild queues and the per-frame run.
#include "ScriptApi/UI/CanvasUpdateRegistry.h"

#include "Runtime/UI/ScriptApi/CanvasClasses.h"
#include "ScriptApi/UI/Graphic.h"
#include "ScriptApi/UI/Layout/LayoutRebuilder.h"

namespace api::ui
{
namespace
{
// Collects elements that need a layout or graphic rebuild in two queues and works through both in
// PerformUpdate, which is bound to the canvas event willRenderCanvases. Elements come in through
// static methods that ask get_instance, which creates the registry on first use and sees to it
// that the event holds its handler. A run drops dead elements, sorts the layout queue by depth,
// rebuilds layouts stage by stage and then graphics. Two flags mark the phase under way, and the
// queue changes that a phase forbids are logged and ignored.
const char* const kAddInsideGraphicLoop =
    "Trying to add {0} for graphic rebuild while we are already inside a graphic rebuild loop. This is not supported.";
const char* const kRemoveInsideLoop =
    "Trying to remove {0} from rebuild list while we are already inside a rebuild loop. This is not supported.";

std::string TextOf(const CanvasElementRef& element)
{
    // The null test lets the error messages be built for a null element too.
    return element.IsNull() ? std::string() : zx::ToUtf8(element.GetObject()->ToString());
}

std::string WithArgument(const char* format, const std::string& argument)
{
    std::string text = format;
    // The format must contain {0}: without it find returns npos and replace throws
    // std::out_of_range. Only the first occurrence is filled in.
    text.replace(text.find("{0}"), 3, argument);
    return text;
}

bool IsMissingOrDestroyed(const CanvasElementRef& element)
{
    // Null has to be ruled out first, since the tests below go through the reference. Unlike
    // ObjectValidForUpdate, this one also asks elements that are not graphics for their own
    // IsDestroyed.
    if (element.IsNull())
        return true;
    // A graphic (the usual element) answers with one cast: its IsDestroyed is final and is the engine's null
    // test, without a call through the interface.
    if (const Graphic* graphic = zx::DynamicAs<Graphic>(element.GetObject()))
        return !api::Object::IsAlive(graphic);
    return element->IsDestroyed();
}
} // namespace

void CanvasUpdateRegistry::Describe(zx::ClassBuilder<CanvasUpdateRegistry>& b)
{
    b.Static("s_Instance", &s_Instance);
    b.Field("m_PerformingLayoutUpdate", &CanvasUpdateRegistry::m_PerformingLayoutUpdate);
    b.Field("m_PerformingGraphicUpdate", &CanvasUpdateRegistry::m_PerformingGraphicUpdate);
    b.Field("m_LayoutRebuildQueue", &CanvasUpdateRegistry::m_LayoutRebuildQueue);
    b.Field("m_GraphicRebuildQueue", &CanvasUpdateRegistry::m_GraphicRebuildQueue);
    b.Static("s_SortLayoutFunction", &s_SortLayoutFunction);
    b.Field("m_PerformUpdateHandler", &CanvasUpdateRegistry::m_PerformUpdateHandler);
    b.Field("m_SubscribedEvent", &CanvasUpdateRegistry::m_SubscribedEvent).NonSerialized();
    b.Method<&CanvasUpdateRegistry::get_instance>("get_instance");
    b.Method<&CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild>("RegisterCanvasElementForLayoutRebuild");
    b.Method<&CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild>("RegisterCanvasElementForGraphicRebuild");
    b.Method<&CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild>("UnRegisterCanvasElementForRebuild");
    b.Method<&CanvasUpdateRegistry::IsRebuildingLayout>("IsRebuildingLayout");
    b.Method<&CanvasUpdateRegistry::IsRebuildingGraphics>("IsRebuildingGraphics");
    b.Method<&CanvasUpdateRegistry::PerformUpdate>("PerformUpdate").Private();
}

void CanvasUpdateRegistry::Ctor()
{
    m_LayoutRebuildQueue = zx::New<IndexedSet<CanvasElementRef>>();
    m_GraphicRebuildQueue = zx::New<IndexedSet<CanvasElementRef>>();
    // The comparison is static and bound once, by the first registry constructed, so it exists
    // before a PerformUpdate can sort with it.
    if (s_SortLayoutFunction.IsNull())
        s_SortLayoutFunction = Comparison::Bind<&CanvasUpdateRegistry::SortLayoutList>();
}

zx::Ref<CanvasUpdateRegistry> CanvasUpdateRegistry::get_instance()
{
    if (s_Instance.IsNull())
        s_Instance = zx::New<CanvasUpdateRegistry>();
    // Asked at every registration: the usual answer (the event still the one seen holding the
    // subscription) is read here.
    const zx::Object* current = api::Canvas::willRenderCanvases.GetObject();
    // Only the identity of the event object is compared. A null event or a different object leads
    // to the full search in SubscribeIfDropped.
    if (current == nullptr || current != s_Instance.Get()->m_SubscribedEvent.GetObject())
        s_Instance->SubscribeIfDropped();
    return s_Instance;
}

// Called by get_instance only when the event is not the one last seen holding the subscription.
void CanvasUpdateRegistry::SubscribeIfDropped()
{
    using Event = api::Canvas::WillRenderCanvases;
    // Made once and kept, so later calls search for and add the same handler.
    if (m_PerformUpdateHandler.IsNull())
        m_PerformUpdateHandler = Event::Bind<&CanvasUpdateRegistry::PerformUpdate>(zx::Ref<CanvasUpdateRegistry>(this));
    zx::Ref<Event> handler = m_PerformUpdateHandler;
    zx::Ref<Event> current = api::Canvas::willRenderCanvases;
    if (!current.IsNull())
    {
        const int32_t count = current->GetInvocationCount();
        for (int32_t i = 0; i < count; ++i)
            if (current->GetInvocation(i)->SameBinding(handler.Get()))
            {
                m_SubscribedEvent = current;
                return;
            }
    }
    api::Canvas::add_willRenderCanvases(handler);
    // Read back after the addition, because the object fetched above was null or lacked the
    // handler.
    m_SubscribedEvent = api::Canvas::willRenderCanvases;
}

bool CanvasUpdateRegistry::ObjectValidForUpdate(CanvasElementRef element)
{
    if (element.IsNull())
        return false;
    if (const auto* object = zx::DynamicAs<api::Object>(element.GetObject()))
        return api::Object::IsAlive(object);
    // An element that is not an engine object counts as valid once it is known not to be null.
    return true;
}

int32_t CanvasUpdateRegistry::ParentCount(zx::Ref<api::Transform> child)
{
    if (!child)
        return 0;
    // Counts the ancestors: a root gives 0, its child 1, its grandchild 2. A missing transform
    // also gives 0 and sorts with the roots.
    int32_t count = 0;
    for (zx::Ref<api::Transform> parent = child->get_parent(); parent; parent = parent->get_parent())
        ++count;
    return count;
}

int32_t CanvasUpdateRegistry::SortLayoutList(CanvasElementRef x, CanvasElementRef y)
{
    // Negative when x is nearer the root, so parents come before their children: depths 1 and 3
    // give -2. Both references are used untested; PerformUpdate has removed null elements before
    // it sorts.
    return ParentCount(x->get_transform()) - ParentCount(y->get_transform());
}

bool CanvasUpdateRegistry::RunStage(IndexedSet<CanvasElementRef>& queue, CanvasUpdate stage)
{
    bool onlyGraphics = true;
    // The count is read again on each turn because a rebuild may queue further layout elements
    // during the pass. The element is held in a local reference, which does not depend on the
    // queue's storage.
    for (int32_t j = 0; j < queue.get_Count(); ++j)
    {
        CanvasElementRef element = queue.get_Item(j);
        // A graphic (an engine object) is tested and called as one, with a single cast: its rebuild is
        // final, so the direct call reaches what the interface's would.
        Graphic* graphic = zx::DynamicAs<Graphic>(element.GetObject());
        onlyGraphics = onlyGraphics && graphic != nullptr;
        // Caught for each element, so a script exception in one rebuild is logged and the
        // remaining elements still get theirs.
        try
        {
            if (graphic != nullptr)
            {
                if (api::Object::IsAlive(graphic))
                    graphic->Rebuild(stage);
            }
            else if (ObjectValidForUpdate(element))
                element->Rebuild(stage);
        }
        catch (const zx::ScriptException& e)
        {
            zx::Ref<api::Object> context;
            // Asking the failed element for its transform can throw as well; the first exception
            // is then logged without a context object.
            try
            {
                context = element->get_transform();
            }
            catch (const zx::ScriptException&)
            {
            }
            api::Debug::LogException(zx::Ref<zx::Exception>(e.Get()), context);
        }
    }
    return onlyGraphics;
}

void CanvasUpdateRegistry::RunStages(IndexedSet<CanvasElementRef>& queue, CanvasUpdate first, CanvasUpdate last)
{
    // The whole queue finishes one stage before the next begins. The loop counts through the
    // enumerators, so the stages in between must have consecutive values: Prelayout to PostLayout
    // runs 0, 1, 2.
    for (int32_t stage = int32_t(first); stage <= int32_t(last); ++stage)
        RunStage(queue, CanvasUpdate(stage));
}

// A graphic's rebuild (final) does nothing in the late pre-render stage. When the pre-render pass met only
// graphics and left the queue as it was (its list's version unchanged), the late pass would call nothing
// but those: it is left out, which saves a walk over every queued graphic a frame.
void CanvasUpdateRegistry::RunGraphicStages(IndexedSet<CanvasElementRef>& queue)
{
    const zx::List<CanvasElementRef>* list = queue.m_List.Get();
    const int32_t version = list->_version;
    const bool onlyGraphics = RunStage(queue, CanvasUpdate::PreRender);
    // The list's identity is checked along with its version, since a replacement list could happen
    // to carry the same version number.
    if (onlyGraphics && queue.m_List.Get() == list && list->_version == version)
        return;
    RunStage(queue, CanvasUpdate::LatePreRender);
}

void CanvasUpdateRegistry::PerformUpdate()
{
    // Through a lambda, so that the test is compiled into the sweep rather than called through a pointer.
    const auto missingOrDestroyed = [](const CanvasElementRef& element) { return IsMissingOrDestroyed(element); };
    // The sweep has to precede the sort, whose comparison calls get_transform on each element it
    // is given.
    m_LayoutRebuildQueue->RemoveAll(missingOrDestroyed);
    m_GraphicRebuildQueue->RemoveAll(missingOrDestroyed);

    // From here until the flag is cleared, unregistering from the layout queue is refused, while
    // additions are still accepted.
    m_PerformingLayoutUpdate = true;
    m_LayoutRebuildQueue->Sort([](const CanvasElementRef& a, const CanvasElementRef& b) {
        return s_SortLayoutFunction->Invoke(a, b);
    });
    RunStages(*m_LayoutRebuildQueue.Get(), CanvasUpdate::Prelayout, CanvasUpdate::PostLayout);
    // The layout marks' rebuilders serve the next frame's marks.
    for (int32_t i = 0; i < m_LayoutRebuildQueue->get_Count(); ++i)
        if (auto* rebuilder = zx::DynamicAs<LayoutRebuilder>(m_LayoutRebuildQueue->get_Item(i).GetObject()))
            LayoutRebuilder::ReturnToPool(*rebuilder);
    // Cleared only after the loop above, which finds the rebuilders to return through the queue.
    m_LayoutRebuildQueue->Clear();
    m_PerformingLayoutUpdate = false;

    // Graphics queued during the layout phase are still handled in this run, as this flag was not
    // yet set. Layout elements queued from now on wait for the next run, because their queue has
    // already been worked through.
    m_PerformingGraphicUpdate = true;
    RunGraphicStages(*m_GraphicRebuildQueue.Get());
    m_GraphicRebuildQueue->Clear();
    m_PerformingGraphicUpdate = false;
}

void CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(CanvasElementRef element)
{
    get_instance()->InternalRegisterCanvasElementForLayoutRebuild(element);
}

bool CanvasUpdateRegistry::TryRegisterCanvasElementForLayoutRebuild(CanvasElementRef element)
{
    // Hands back the answer of the queue's Add, which RegisterCanvasElementForLayoutRebuild drops.
    return get_instance()->m_LayoutRebuildQueue->Add(element);
}

void CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(CanvasElementRef element)
{
    get_instance()->InternalRegisterCanvasElementForGraphicRebuild(element);
}

void CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(CanvasElementRef element)
{
    zx::Ref<CanvasUpdateRegistry> registry = get_instance();
    // The two removals are refused independently: during the layout phase the element stays in the
    // layout queue with an error logged, but still leaves the graphic queue.
    registry->InternalUnRegisterCanvasElementForLayoutRebuild(element);
    registry->InternalUnRegisterCanvasElementForGraphicRebuild(element);
}

// Like the other static entries, these two queries create the registry if there is none yet.
bool CanvasUpdateRegistry::IsRebuildingLayout() { return get_instance()->m_PerformingLayoutUpdate; }
bool CanvasUpdateRegistry::IsRebuildingGraphics() { return get_instance()->m_PerformingGraphicUpdate; }

void CanvasUpdateRegistry::InternalRegisterCanvasElementForLayoutRebuild(CanvasElementRef element)
{
    // No phase test here, unlike the graphic counterpart: a layout rebuild may queue more layout
    // work, and RunStage picks it up.
    m_LayoutRebuildQueue->Add(element);
}

void CanvasUpdateRegistry::InternalRegisterCanvasElementForGraphicRebuild(CanvasElementRef element)
{
    // The request is dropped, not postponed: an element refused here has to be registered again
    // after the graphic phase.
    if (m_PerformingGraphicUpdate)
    {
        api::Debug::LogError(zx::Str(WithArgument(kAddInsideGraphicLoop, TextOf(element))));
        return;
    }
    m_GraphicRebuildQueue->Add(element);
}

void CanvasUpdateRegistry::InternalUnRegisterCanvasElementForLayoutRebuild(CanvasElementRef element)
{
    // Removing now would change the queue that RunStage is walking by index.
    if (m_PerformingLayoutUpdate)
    {
        api::Debug::LogError(zx::Str(WithArgument(kRemoveInsideLoop, TextOf(element))));
        return;
    }
    m_LayoutRebuildQueue->Remove(element);
}

void CanvasUpdateRegistry::InternalUnRegisterCanvasElementForGraphicRebuild(CanvasElementRef element)
{
    if (m_PerformingGraphicUpdate)
    {
        api::Debug::LogError(zx::Str(WithArgument(kRemoveInsideLoop, TextOf(element))));
        return;
    }
    m_GraphicRebuildQueue->Remove(element);
}

void RegisterCanvasUpdateClasses(const char* image)
{
    const char* ns = "VeltoEngine.UI";
    // These numbers are written out by hand and must agree with the CanvasUpdate enumerators that
    // the stage loop counts through.
    zx::RegisterEnum<CanvasUpdate>(image, ns, "CanvasUpdate",
                                   {{"Prelayout", 0}, {"Layout", 1}, {"PostLayout", 2}, {"PreRender", 3},
                                    {"LatePreRender", 4}, {"MaxUpdateValue", 5}});
    // The interface has no Describe call here, so its three methods are listed directly on a
    // builder.
    zx::ClassBuilder<ICanvasElement> b(zx::RegisterInterface<ICanvasElement>(image, ns, "ICanvasElement"), 0);
    b.Method<&ICanvasElement::Rebuild>("Rebuild").Virtual();
    b.Method<&ICanvasElement::get_transform>("get_transform").Virtual();
    b.Method<&ICanvasElement::IsDestroyed>("IsDestroyed").Virtual();
    zx::RegisterClass<CanvasUpdateRegistry, zx::Object>(image, ns, "CanvasUpdateRegistry");
}
} // namespace api::ui
