// Native side of the script Event (each owns one InputEvent through m_Ptr) and of GUIClip's push and pop.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptingObjectOfType.h"
#include "Runtime/GUI/GUIState.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Mono/ScriptingBackend.h"

// Gives script a handle to a native input event: Init allocates it, Cleanup frees it, and the
// calls between read or change it in place. The type queries also consult the GUI state, so their
// answer can differ from the raw type. The clip calls take the state's current event instead of a
// handle, so one must be set before them. The assertion stops the build if the handle no longer
// travels as a single pointer.
static_assert(kIsSinglePointerArgument<ScriptingObjectWithIntPtrField<InputEvent>>);

namespace
{
using EventSelf = ScriptingObjectWithIntPtrField<InputEvent>;

void Event_CUSTOM_Init(EventSelf self)
{
    // The old pointer is not looked at, so this must run once per object and before the other
    // calls.
    self.SetPtr(VELTO_NEW(InputEvent, kMemDefault)());
}

void Event_CUSTOM_Cleanup(EventSelf self)
{
    InputEvent* event = self.GetPtr();
    if (event == nullptr)
        return;
    // The GUI state must not keep reading an event that is gone.
    if (GUIState* state = GetGUIStatePtr())
        if (state->m_CurrentEvent == event)
            state->Internal_SetManagedEvent(nullptr);
    VELTO_DELETE(event, kMemDefault);
    // Makes a second clean-up return early at the null test above.
    self.SetPtr(nullptr);
}

int Event_Get_Custom_PropRawType(EventSelf self) { return self.GetReference().type; }

int Event_Get_Custom_PropType(EventSelf self)
{
    const InputEvent& event = self.GetReference();
    return IMGUI::GetEventType(GetGUIState(), event);
}

int Event_CUSTOM_GetTypeForControl(EventSelf self, int controlID)
{
    const InputEvent& event = self.GetReference();
    return IMGUI::GetEventTypeForControl(GetGUIState(), event, controlID);
}

void Event_CUSTOM_Internal_GetMousePosition(EventSelf self, Vector2f& value) { value = self.GetReference().mousePosition; }
int Event_Get_Custom_PropModifiers(EventSelf self) { return self.GetReference().modifiers; }
uint16_t Event_Get_Custom_PropCharacter(EventSelf self) { return self.GetReference().character; }

ScriptingStringPtr Event_Get_Custom_PropCommandName(EventSelf self)
{
    const char* name = self.GetReference().GetCommandName();
    // An event without a command name gives script an empty string, not null.
    return scripting_string_new(name != nullptr ? name : "");
}

int Event_Get_Custom_PropKeyCode(EventSelf self) { return self.GetReference().keycode; }
// Overwrites the stored type, so the raw type reads as used from now on too; the event itself
// stays allocated.
void Event_CUSTOM_Use(EventSelf self) { self.GetReference().type = InputEvent::kUsed; }

void Event_CUSTOM_Internal_SetNativeEvent(void* nativeEvent)
{
    // The state keeps only the address and does not take ownership, which is why Cleanup has to
    // clear it.
    GetGUIState().Internal_SetManagedEvent(static_cast<InputEvent*>(nativeEvent));
}

ScriptingBool Event_CUSTOM_PopEvent(EventSelf outEvent)
{
    // Filled in place: the caller's event must have been initialized, and no new one is allocated.
    InputEvent& event = outEvent.GetReference();
    return GetGUIEventManager().PopEvent(event);
}

void GUIClip_CUSTOM_INTERNAL_CALL_Push(const Rectf& screenRect, const Vector2f& scrollOffset,
                                       const Vector2f& renderOffset, ScriptingBool resetOffset)
{
    GUIState& state = GetGUIState();
    state.m_CanvasGUIState.Push(*state.m_CurrentEvent, screenRect, scrollOffset, renderOffset, resetOffset != 0);
}

void GUIClip_CUSTOM_Pop()
{
    GUIState& state = GetGUIState();
    // Pushes and pops must pair up, since a pop names no clip and takes off the latest one.
    state.m_CanvasGUIState.Pop(*state.m_CurrentEvent);
}
} // namespace

#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "Runtime/GUI/ScriptBindings/EventInternalCalls.inc"
#undef INTERNAL_CALL
