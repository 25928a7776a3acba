// `VeltoEngine.EventSystems.EventTrigger`: stored callbacks for any UI event of its game object. It is a
// plain script behaviour that implements every handler interface and runs the entries of the event's kind.
#pragma once

#include "Runtime/Export/ScriptApi/Component.h"
#include "Runtime/Export/ScriptApi/Events/VeltoEvent.h"
#include "ScriptApi/UI/EventInterfaces.h"

namespace api::ui
{
// Entries store their kind as one of these numbers, so renumbering would make stored entries
// answer to another event. Give a new kind an unused number, and add it to the table in
// RegisterEventTriggerClasses too.
enum class EventTriggerType : int32_t
{
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
    Drop = 6,
    Scroll = 7,
    UpdateSelected = 8,
    Select = 9,
    Deselect = 10,
    Move = 11,
    InitializePotentialDrag = 12,
    BeginDrag = 13,
    EndDrag = 14,
    Submit = 15,
    Cancel = 16,
};

// Each expansion of the handler list adds one interface and ends in a comma, which is why a base
// must follow it. Naming the marker there is harmless: as a virtual base it exists once, however
// many interfaces share it.
class EventTrigger : public api::DuruZizezodov,
#define VELTO_UI_HANDLER(Interface, Operation, Record) public Interface,
#include "ScriptApi/UI/EventHandlers.inc"
#undef VELTO_UI_HANDLER
                     public virtual IEventSystemHandler
{
public:
    // Gives the generic event a concrete class of its own, which can be marked serializable and
    // registered by name.
    class TriggerEvent : public api::VeltoEvent<zx::Ref<BaseEventData>>
    {
    public:
        static void Describe(zx::ClassBuilder<TriggerEvent>& b) { b.Serializable(); }
    };

    class Entry : public zx::Object
    {
    public:
        static void Describe(zx::ClassBuilder<Entry>& b);
        // A new entry has a callback object from the start, so listeners can be added right away.
        // The kind is set explicitly because a zeroed one would mean PointerEnter.
        void Ctor()
        {
            eventID = EventTriggerType::PointerClick;
            callback = zx::New<TriggerEvent>();
        }
        EventTriggerType eventID;
        zx::Ref<TriggerEvent> callback;
    };

    static void Describe(zx::ClassBuilder<EventTrigger>& b);

    // Every handler below only adds its own kind and passes the record on unchanged. A drop, for
    // instance, arrives in OnDrop and runs the entries whose eventID is 6. A copied line with the
    // wrong kind would compile and run the wrong entries.
    void OnPointerEnter(zx::Ref<PointerEventData> eventData) override { Execute(EventTriggerType::PointerEnter, eventData); }
    void OnPointerExit(zx::Ref<PointerEventData> eventData) override { Execute(EventTriggerType::PointerExit, eventData); }
    void OnDrag(zx::Ref<PointerEventData> eventData) override { Execute(EventTriggerType::Drag, eventData); }
    void OnDrop(zx::Ref<PointerEventData> eventData) override { Execute(EventTriggerType::Drop, eventData); }
    void OnPointerDown(zx::Ref<PointerEventData> eventData) override { Execute(EventTriggerType::PointerDown, eventData); }
    void OnPointerUp(zx::Ref<PointerEventData> eventData) override { Execute(EventTriggerType::PointerUp, eventData); }
    void OnPointerClick(zx::Ref<PointerEventData> eventData) override { Execute(EventTriggerType::PointerClick, eventData); }
    void OnSelect(zx::Ref<BaseEventData> eventData) override { Execute(EventTriggerType::Select, eventData); }
    void OnDeselect(zx::Ref<BaseEventData> eventData) override { Execute(EventTriggerType::Deselect, eventData); }
    void OnScroll(zx::Ref<PointerEventData> eventData) override { Execute(EventTriggerType::Scroll, eventData); }
    // The callback sees the axis record as its base type, so a listener that needs moveDir must
    // cast it back; the same goes for pointer records.
    void OnMove(zx::Ref<AxisEventData> eventData) override { Execute(EventTriggerType::Move, eventData); }
    void OnUpdateSelected(zx::Ref<BaseEventData> eventData) override { Execute(EventTriggerType::UpdateSelected, eventData); }
    void OnInitializePotentialDrag(zx::Ref<PointerEventData> eventData) override
    {
        Execute(EventTriggerType::InitializePotentialDrag, eventData);
    }
    void OnBeginDrag(zx::Ref<PointerEventData> eventData) override { Execute(EventTriggerType::BeginDrag, eventData); }
    void OnEndDrag(zx::Ref<PointerEventData> eventData) override { Execute(EventTriggerType::EndDrag, eventData); }
    void OnSubmit(zx::Ref<BaseEventData> eventData) override { Execute(EventTriggerType::Submit, eventData); }
    void OnCancel(zx::Ref<BaseEventData> eventData) override { Execute(EventTriggerType::Cancel, eventData); }

    // Nothing in this class creates the list. Null means no entries, so code that adds one must
    // create the list first.
    zx::Ref<zx::List<zx::Ref<Entry>>> delegates;

private:
    void Execute(EventTriggerType id, zx::Ref<BaseEventData> eventData);
};

void RegisterEventTriggerClasses(const char* image);
} // namespace api::ui
