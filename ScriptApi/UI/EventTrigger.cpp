// The event trigger and its entries.
#include "ScriptApi/UI/EventTrigger.h"

#include "Runtime/Export/ScriptApi/Attributes.h"

namespace api::ui
{
// Runs the callbacks of one event kind in list order; several entries with the same kind all run.
// A null list, a null entry or an entry without a callback is passed over.
void EventTrigger::Execute(EventTriggerType id, zx::Ref<BaseEventData> eventData)
{
    if (delegates.IsNull())
        return;
    // The count is read again on each pass, so an entry that a callback appends is reached in the
    // same call if its kind matches.
    for (int32_t i = 0; i < delegates->Count(); ++i)
    {
        zx::Ref<Entry> entry = (*delegates)[i];
        if (!entry.IsNull() && entry->eventID == id && !entry->callback.IsNull())
            entry->callback->Invoke(eventData);
    }
}

void EventTrigger::Entry::Describe(zx::ClassBuilder<Entry>& b)
{
    b.Serializable();
    b.Field("eventID", &Entry::eventID).Public();
    b.Field("callback", &Entry::callback).Public();
}

// The handler list is expanded twice, once for the interfaces and once for their methods, so the
// two registrations cannot drift apart.
void EventTrigger::Describe(zx::ClassBuilder<EventTrigger>& b)
{
    b.Attribute<api::AddComponentMenu>("Event/Event Trigger");
#define VELTO_UI_HANDLER(Interface, Operation, Record) b.Implements<Interface>();
#include "ScriptApi/UI/EventHandlers.inc"
#undef VELTO_UI_HANDLER
    b.Field("delegates", &EventTrigger::delegates).Public();
#define VELTO_UI_HANDLER(Interface, Operation, Record) b.Method<&EventTrigger::Operation>(#Operation).Virtual();
#include "ScriptApi/UI/EventHandlers.inc"
#undef VELTO_UI_HANDLER
}

void RegisterEventTriggerClasses(const char* image)
{
    const char* ns = "VeltoEngine.EventSystems";
    // These numbers repeat the enum in the header by hand and must be changed along with it: Drop,
    // for example, is 6 in both places.
    zx::RegisterEnum<EventTriggerType>(image, ns, "EventTriggerType",
                                       {{"PointerEnter", 0}, {"PointerExit", 1}, {"PointerDown", 2}, {"PointerUp", 3},
                                        {"PointerClick", 4}, {"Drag", 5}, {"Drop", 6}, {"Scroll", 7},
                                        {"UpdateSelected", 8}, {"Select", 9}, {"Deselect", 10}, {"Move", 11},
                                        {"InitializePotentialDrag", 12}, {"BeginDrag", 13}, {"EndDrag", 14},
                                        {"Submit", 15}, {"Cancel", 16}});
    zx::RegisterClass<EventTrigger::TriggerEvent, api::VeltoEvent<zx::Ref<BaseEventData>>>(image, ns,
                                                                                           "EventTrigger/TriggerEvent");
    zx::RegisterClass<EventTrigger::Entry, zx::Object>(image, ns, "EventTrigger/Entry");
    zx::RegisterClass<EventTrigger, api::DuruZizezodov>(image, ns, "EventTrigger");
}
} // namespace api::ui
