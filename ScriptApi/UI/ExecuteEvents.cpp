// The dispatcher's call functions, scratch storage and failure texts.
#include "ScriptApi/UI/ExecuteEvents.h"

#include <type_traits>

namespace api::ui
{
namespace
{
// One call function per handler interface: pointer and move records are checked first, base records
// pass unchanged.
template <class I> void CallHandlerOperation(zx::Ref<I> handler, zx::Ref<BaseEventData> eventData);

// Turns the general record into the type a handler's method takes. The choice is made at compile
// time, so handlers of base records pay for no check, and the others go through ValidateEventData.
template <class Record> zx::Ref<Record> RecordFor(zx::Ref<BaseEventData> eventData)
{
    if constexpr (std::is_same_v<Record, BaseEventData>)
        return eventData;
    else
        return ExecuteEvents::ValidateEventData<Record>(eventData);
}

// For each interface this defines the call function and a slot for the bound function object. The
// slots start out null and are filled by MakeFunctors.
#define VELTO_UI_HANDLER(Interface, Operation, Record)                                                 \
    template <> void CallHandlerOperation<Interface>(zx::Ref<Interface> handler, zx::Ref<BaseEventData> eventData) \
    {                                                                                                  \
        handler->Operation(RecordFor<Record>(eventData));                                              \
    }                                                                                                  \
    zx::Ref<ExecuteEvents::EventFunction<Interface>> s_##Interface##Function;
#include "ScriptApi/UI/EventHandlers.inc"
#undef VELTO_UI_HANDLER
} // namespace

// The pointer parameter has no name and is never read; its type alone selects the overload for the
// wanted interface. An empty slot triggers MakeFunctors, so callers need no set-up.
#define VELTO_UI_HANDLER(Interface, Operation, Record)                                                  \
    zx::Ref<ExecuteEvents::EventFunction<Interface>> ExecuteEvents::Handler(Interface*)                 \
    {                                                                                                   \
        if (s_##Interface##Function.IsNull())                                                           \
            MakeFunctors();                                                                             \
        return s_##Interface##Function;                                                                 \
    }
#include "ScriptApi/UI/EventHandlers.inc"
#undef VELTO_UI_HANDLER

// Fills the slots of all interfaces at once, so a first request for the select handler also
// prepares the others. Running it again would replace function objects already handed out.
void ExecuteEvents::MakeFunctors()
{
#define VELTO_UI_HANDLER(Interface, Operation, Record) \
    s_##Interface##Function = EventFunction<Interface>::Bind<&CallHandlerOperation<Interface>>();
#include "ScriptApi/UI/EventHandlers.inc"
#undef VELTO_UI_HANDLER
}

void ExecuteEvents::Describe(zx::ClassBuilder<ExecuteEvents>& b)
{
// Indexing the interface name at 1 skips its leading letter: ISelectHandler is registered as
// s_SelectHandler.
#define VELTO_UI_HANDLER(Interface, Operation, Record) \
    b.Static((std::string("s_") + &#Interface[1]).c_str(), &s_##Interface##Function);
#include "ScriptApi/UI/EventHandlers.inc"
#undef VELTO_UI_HANDLER
    b.Static("s_HandlerListPool", &s_HandlerListPool);
    b.Static("<>f__am$cache0", &s_ClearHandlerList);
    b.Static("s_InternalTransformList", &s_InternalTransformList);
    b.Method<&ExecuteEvents::get_pointerEnterHandler>("get_pointerEnterHandler");
    b.Method<&ExecuteEvents::get_pointerExitHandler>("get_pointerExitHandler");
    b.Method<&ExecuteEvents::get_pointerDownHandler>("get_pointerDownHandler");
    b.Method<&ExecuteEvents::get_pointerUpHandler>("get_pointerUpHandler");
    b.Method<&ExecuteEvents::get_pointerClickHandler>("get_pointerClickHandler");
    b.Method<&ExecuteEvents::get_initializePotentialDrag>("get_initializePotentialDrag");
    b.Method<&ExecuteEvents::get_beginDragHandler>("get_beginDragHandler");
    b.Method<&ExecuteEvents::get_dragHandler>("get_dragHandler");
    b.Method<&ExecuteEvents::get_endDragHandler>("get_endDragHandler");
    b.Method<&ExecuteEvents::get_dropHandler>("get_dropHandler");
    b.Method<&ExecuteEvents::get_scrollHandler>("get_scrollHandler");
    b.Method<&ExecuteEvents::get_updateSelectedHandler>("get_updateSelectedHandler");
    b.Method<&ExecuteEvents::get_selectHandler>("get_selectHandler");
    b.Method<&ExecuteEvents::get_deselectHandler>("get_deselectHandler");
    b.Method<&ExecuteEvents::get_moveHandler>("get_moveHandler");
    b.Method<&ExecuteEvents::get_submitHandler>("get_submitHandler");
    b.Method<&ExecuteEvents::get_cancelHandler>("get_cancelHandler");
    b.Method<&ExecuteEvents::GetEventChain>("GetEventChain");
}

namespace
{
void ClearHandlerList(zx::Ref<HandlerList> list) { list->Clear(); }

// The type's name without its namespace, nested classes joined by "+".
std::string SimpleTypeName(const zx::Class* klass)
{
    const std::string full = klass->FullName();
    // Cuts after the last dot: VeltoEngine.EventSystems.EventTrigger becomes EventTrigger. A name
    // without a dot is returned whole.
    const size_t dot = full.find_last_of('.');
    return dot == std::string::npos ? full : full.substr(dot + 1);
}
} // namespace

// Creates the pool on first use, with no first action and the clearing function as the second, so
// that a reused list does not carry over earlier handlers. The returned reference is valid only as
// long as the static holds the pool, that is, until ResetForTests.
ObjectPool<HandlerList>& ExecuteEvents::HandlerListPool()
{
    if (s_HandlerListPool.IsNull())
    {
        if (s_ClearHandlerList.IsNull())
            s_ClearHandlerList = ObjectPool<HandlerList>::Action::Bind<&ClearHandlerList>();
        s_HandlerListPool = zx::New<ObjectPool<HandlerList>>(nullptr, s_ClearHandlerList);
    }
    return *s_HandlerListPool.Get();
}

// Every caller gets the same list, so its contents last only until the next use; code that keeps a
// chain must copy it.
zx::Ref<TransformList> ExecuteEvents::InternalTransformList()
{
    if (s_InternalTransformList.IsNull())
        s_InternalTransformList = zx::New<TransformList>(30);
    return s_InternalTransformList;
}

// Lists the object's own transform first, then each parent up to the top: a label inside a button
// inside a panel gives label, button, panel. A null root gives an empty list, because the clearing
// comes before the test.
void ExecuteEvents::GetEventChain(zx::Ref<api::GameObject> root, zx::Ref<TransformList> eventChain)
{
    eventChain->Clear();
    if (!root)
        return;
    for (zx::Ref<api::Transform> t = root->get_transform(); t; t = t->get_parent())
        eventChain->Add(t);
}

// The record must not be null, since its class name goes into the message. The exception ends the
// dispatch before a handler could receive a record of the wrong type.
void ExecuteEvents::ThrowInvalidEventData(zx::Object* data, zx::Class* expected)
{
    zx::Throw<zx::ArgumentException>("Invalid type: " + data->GetClass()->FullName() + " passed to event expecting " +
                                     expected->FullName());
}

// Reports the mismatch through the log instead of throwing, so the caller goes on. A null object
// leaves the received name empty. The cast exception is wrapped as the inner one, which keeps the
// cause with the readable text.
void ExecuteEvents::LogWrongHandlerType(zx::Class* expected, zx::Object* received)
{
    zx::Ref<zx::Exception> inner = zx::New<zx::InvalidCastException>();
    zx::Ref<zx::Exception> wrapped = zx::New<zx::Exception>(
        zx::Str("Type " + SimpleTypeName(expected) + " expected " +
                (received ? SimpleTypeName(received->GetClass()) : std::string()) + " received."),
        inner);
    api::Debug::LogException(wrapped);
}

// Empties every lazily filled static; the accessors above rebuild each one on its next use.
void ExecuteEvents::ResetForTests()
{
#define VELTO_UI_HANDLER(Interface, Operation, Record) s_##Interface##Function = nullptr;
#include "ScriptApi/UI/EventHandlers.inc"
#undef VELTO_UI_HANDLER
    s_HandlerListPool = nullptr;
    s_ClearHandlerList = nullptr;
    s_InternalTransformList = nullptr;
}
} // namespace api::ui
