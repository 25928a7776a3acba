// `VeltoEngine.EventSystems.ExecuteEvents`: delivers one UI event to the components of a game object that
// implement the event's handler interface. The generic routines are templates, one instance per handler
// interface; the seventeen call functions are class-wide delegates made on first use.
#pragma once

#include <string>

#include "Platform/Zentrix/Delegate.h"
#include "Runtime/Export/ScriptApi/Debug.h"
#include "Runtime/Export/ScriptApi/Transform.h"
#include "ScriptApi/UI/EventInterfaces.h"
#include "ScriptApi/UI/Utilities.h"

namespace api::ui
{
using HandlerList = zx::List<zx::Ref<IEventSystemHandler>>;
using TransformList = zx::List<zx::Ref<api::Transform>>;

// Finds the components of a game object that implement a handler interface T and calls the
// matching delegate on them with the event data. GetEventList is the shared filter: Execute uses
// it to dispatch and CanHandleEvent to query, so both agree on what counts as a handler.
// ExecuteHierarchy and GetEventHandler repeat those two steps up the parent chain. Handler lists
// are borrowed from one static pool and handed back after use, while the chain of an upward
// dispatch sits in a single shared transform list.
class ExecuteEvents : public zx::Object
{
public:
    template <class T> using EventFunction = zx::Callback<void(zx::Ref<T>, zx::Ref<BaseEventData>)>;

    static void Describe(zx::ClassBuilder<ExecuteEvents>& b);

// Expands once per entry of the included list into an overload of Handler. The pointer parameter
// only selects the overload by its type, which is why Functor can pass a null T*; the other two
// macro arguments are unused here.
#define VELTO_UI_HANDLER(Interface, Operation, Record) static zx::Ref<EventFunction<Interface>> Handler(Interface*);
#include "ScriptApi/UI/EventHandlers.inc"
#undef VELTO_UI_HANDLER
    // The call function of interface T: ExecuteEvents::Functor<IPointerClickHandler>().
    template <class T> static zx::Ref<EventFunction<T>> Functor() { return Handler(static_cast<T*>(nullptr)); }

    static zx::Ref<EventFunction<IPointerEnterHandler>> get_pointerEnterHandler() { return Functor<IPointerEnterHandler>(); }
    static zx::Ref<EventFunction<IPointerExitHandler>> get_pointerExitHandler() { return Functor<IPointerExitHandler>(); }
    static zx::Ref<EventFunction<IPointerDownHandler>> get_pointerDownHandler() { return Functor<IPointerDownHandler>(); }
    static zx::Ref<EventFunction<IPointerUpHandler>> get_pointerUpHandler() { return Functor<IPointerUpHandler>(); }
    static zx::Ref<EventFunction<IPointerClickHandler>> get_pointerClickHandler() { return Functor<IPointerClickHandler>(); }
    static zx::Ref<EventFunction<IInitializePotentialDragHandler>> get_initializePotentialDrag()
    {
        return Functor<IInitializePotentialDragHandler>();
    }
    static zx::Ref<EventFunction<IBeginDragHandler>> get_beginDragHandler() { return Functor<IBeginDragHandler>(); }
    static zx::Ref<EventFunction<IDragHandler>> get_dragHandler() { return Functor<IDragHandler>(); }
    static zx::Ref<EventFunction<IEndDragHandler>> get_endDragHandler() { return Functor<IEndDragHandler>(); }
    static zx::Ref<EventFunction<IDropHandler>> get_dropHandler() { return Functor<IDropHandler>(); }
    static zx::Ref<EventFunction<IScrollHandler>> get_scrollHandler() { return Functor<IScrollHandler>(); }
    static zx::Ref<EventFunction<IUpdateSelectedHandler>> get_updateSelectedHandler() { return Functor<IUpdateSelectedHandler>(); }
    static zx::Ref<EventFunction<ISelectHandler>> get_selectHandler() { return Functor<ISelectHandler>(); }
    static zx::Ref<EventFunction<IDeselectHandler>> get_deselectHandler() { return Functor<IDeselectHandler>(); }
    static zx::Ref<EventFunction<IMoveHandler>> get_moveHandler() { return Functor<IMoveHandler>(); }
    static zx::Ref<EventFunction<ISubmitHandler>> get_submitHandler() { return Functor<ISubmitHandler>(); }
    static zx::Ref<EventFunction<ICancelHandler>> get_cancelHandler() { return Functor<ICancelHandler>(); }

    // `data` as a T; the null-reference exception for null, an argument error naming both full type names
    // for a record of another kind.
    template <class T> static zx::Ref<T> ValidateEventData(zx::Ref<BaseEventData> data)
    {
        // The cast comes first, so a record of the right kind costs one test. Null and a wrong
        // kind both end in an empty result, and the checks below tell them apart.
        if (zx::Ref<T> typed = zx::As<T>(data); !typed.IsNull())
            return typed;
        if (data.IsNull())
            zx::ThrowNullReference();
        ThrowInvalidEventData(data.GetObject(), zx::ClassOf<T>());
    }

    template <class T> static bool Execute(zx::Ref<api::GameObject> target, zx::Ref<BaseEventData> eventData,
                                           zx::Ref<EventFunction<T>> functor)
    {
        // The list stays borrowed while handlers run, so a handler that dispatches another event
        // takes a different list from the pool and cannot disturb this loop.
        zx::Ref<HandlerList> internalHandlers = HandlerListPool().Get();
        GetEventList<T>(target, internalHandlers);
        for (int32_t i = 0; i < internalHandlers->Count(); ++i)
        {
            T* handler = zx::DynamicAs<T>((*internalHandlers)[i].GetObject());
            // GetEventList admits only components that cast to T, so this is a second guard. An
            // entry skipped here still counts in the result below.
            if (!handler)
            {
                LogWrongHandlerType(zx::ClassOf<T>(), (*internalHandlers)[i].GetObject());
                continue;
            }
            try
            {
                functor->Invoke(zx::Ref<T>(handler), eventData);
            }
            catch (const zx::ScriptException& e)
            {
                // A script exception is logged per handler and the loop goes on, so one failing
                // handler does not keep the event from the rest. The target still counts as having
                // handled it: two handlers that both throw give true.
                api::Debug::LogException(zx::Ref<zx::Exception>(e.Get()));
            }
        }
        // The count is read before the list goes back, because after the release the list belongs
        // to the pool and may be handed to another dispatch.
        const int32_t count = internalHandlers->Count();
        HandlerListPool().Release(internalHandlers);
        return count > 0;
    }

    // The first object of the chain from `root` upwards that handles T receives the event.
    template <class T> static zx::Ref<api::GameObject> ExecuteHierarchy(zx::Ref<api::GameObject> root,
                                                                         zx::Ref<BaseEventData> eventData,
                                                                         zx::Ref<EventFunction<T>> callbackFunction)
    {
        zx::Ref<TransformList> chain = InternalTransformList();
        GetEventChain(root, chain);
        for (int32_t i = 0; i < chain->Count(); ++i)
        {
            // The object is taken out of the shared chain before any handler runs. A handler may
            // start its own upward dispatch and refill that chain, but once a handler has run
            // Execute returns true and the chain is not read again.
            zx::Ref<api::GameObject> go = (*chain)[i]->get_gameObject();
            if (Execute<T>(go, eventData, callbackFunction))
                return go;
        }
        return nullptr;
    }

    // Walks the parents directly and leaves the shared chain alone, so a query can be made while
    // ExecuteHierarchy is looping. It returns the object ExecuteHierarchy would pick, without
    // calling a handler, or null when nothing up to the top of the hierarchy handles T.
    template <class T> static zx::Ref<api::GameObject> GetEventHandler(zx::Ref<api::GameObject> root)
    {
        if (!root)
            return nullptr;
        for (zx::Ref<api::Transform> t = root->get_transform(); t; t = t->get_parent())
        {
            zx::Ref<api::GameObject> go = t->get_gameObject();
            if (CanHandleEvent<T>(go))
                return go;
        }
        return nullptr;
    }

    template <class T> static bool CanHandleEvent(zx::Ref<api::GameObject> go)
    {
        zx::Ref<HandlerList> internalHandlers = HandlerListPool().Get();
        GetEventList<T>(go, internalHandlers);
        const int32_t count = internalHandlers->Count();
        HandlerListPool().Release(internalHandlers);
        return count != 0;
    }

    static void GetEventChain(zx::Ref<api::GameObject> root, zx::Ref<TransformList> eventChain);

    // Scratch storage shared by every dispatch.
    static ObjectPool<HandlerList>& HandlerListPool();
    static zx::Ref<TransformList> InternalTransformList();
    static void ResetForTests();

    static inline zx::Ref<ObjectPool<HandlerList>> s_HandlerListPool;
    static inline zx::Ref<ObjectPool<HandlerList>::Action> s_ClearHandlerList;
    static inline zx::Ref<TransformList> s_InternalTransformList;

    // Private to scripts.
    template <class T> static void GetEventList(zx::Ref<api::GameObject> go, zx::Ref<HandlerList> results)
    {
        if (results.IsNull())
            zx::ThrowArgument("Results array is null", "results");
        // A null or inactive object adds nothing, so Execute and CanHandleEvent report false for
        // it and an upward walk moves on to the parent. The test stands before the pool is
        // touched, so this exit has no list to give back.
        if (!go || !go->get_activeInHierarchy())
            return;
        zx::Ref<ComponentList> components = ComponentListPool::Get();
        go->GetComponents<api::Component>(components);
        for (int32_t i = 0; i < components->Count(); ++i)
        {
            zx::Ref<api::Component> component = (*components)[i];
            if (!ShouldSendToComponent<T>(component))
                continue;
            // Stored under the common base interface so that one pool of lists serves every T;
            // Execute casts back to T.
            results->Add(zx::Ref<IEventSystemHandler>(zx::DynamicAs<IEventSystemHandler>(component.GetObject())));
        }
        ComponentListPool::Release(components);
    }

    template <class T> static bool ShouldSendToComponent(const zx::Ref<api::Component>& component)
    {
        if (!zx::DynamicAs<T>(component.GetObject()))
            return false;
        // Only a Behaviour has an enabled state to respect. Other components that implement T pass
        // as they are.
        if (zx::Ref<api::Behaviour> behaviour = zx::As<api::Behaviour>(component); behaviour)
            return behaviour->get_enabled() && behaviour->get_isActiveAndEnabled();
        return true;
    }

private:
    [[noreturn]] static void ThrowInvalidEventData(zx::Object* data, zx::Class* expected);
    static void LogWrongHandlerType(zx::Class* expected, zx::Object* received);
    static void MakeFunctors();
};
} // namespace api::ui
