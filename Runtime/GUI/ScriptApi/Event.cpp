// The script Event and GUIClip: stubs of their internal calls, the master event, equality, hash and text.
#include "Runtime/GUI/ScriptApi/Event.h"

#include <string>

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"
#include "Runtime/Input/ScriptApi/InputClasses.h"

namespace api
{
namespace
{
using Obj = zx::Object*;

// Each call is identified by its full script signature, with & marking by-reference parameters.
// The function type given to Get below must agree with that signature; the compiler cannot check
// it, and a mismatch would pass arguments wrongly.
ScriptCall s_EventInit("VeltoEngine.Event::Init()");
ScriptCall s_EventCleanup("VeltoEngine.Event::Cleanup()");
ScriptCall s_EventRawType("VeltoEngine.Event::get_rawType()");
ScriptCall s_EventType("VeltoEngine.Event::get_type()");
ScriptCall s_EventTypeForControl("VeltoEngine.Event::GetTypeForControl(System.Int32)");
ScriptCall s_EventMousePosition("VeltoEngine.Event::Internal_GetMousePosition(VeltoEngine.Vector2&)");
ScriptCall s_EventModifiers("VeltoEngine.Event::get_modifiers()");
ScriptCall s_EventCharacter("VeltoEngine.Event::get_character()");
ScriptCall s_EventCommandName("VeltoEngine.Event::get_commandName()");
ScriptCall s_EventKeyCode("VeltoEngine.Event::get_keyCode()");
ScriptCall s_EventUse("VeltoEngine.Event::Use()");
ScriptCall s_EventPopEvent("VeltoEngine.Event::PopEvent(VeltoEngine.Event)");
ScriptCall s_EventSetNativeEvent("VeltoEngine.Event::Internal_SetNativeEvent(System.IntPtr)");
ScriptCall s_ClipPush("VeltoEngine.GUIClip::INTERNAL_CALL_Push(VeltoEngine.Rect&,VeltoEngine.Vector2&,VeltoEngine.Vector2&,"
                      "System.Boolean)");
ScriptCall s_ClipPop("VeltoEngine.GUIClip::Pop()");

// Relies on the four mouse types being consecutive, MouseDown 0 to MouseDrag 3. ScrollWheel (6),
// the drag-and-drop types and ContextClick (16) do not count as mouse events here, which also
// affects Equals, GetHashCode and ToString.
bool IsMouseType(int32_t type)
{
    return type >= int32_t(EventType::MouseDown) && type <= int32_t(EventType::MouseDrag);
}

bool IsKeyType(int32_t type)
{
    return type == int32_t(EventType::KeyDown) || type == int32_t(EventType::KeyUp);
}

std::string EventNameText(zx::Ref<zx::Object> boxed)
{
    return zx::ToUtf8(boxed->ToString());
}

// A flags value as the script runtime writes one: "None", or the set names joined by ", ".
std::string ModifierText(int32_t modifiers)
{
    // The index of a name is its bit number, so the order has to follow the values registered for
    // EventModifiers. For example, 5 has bits 0 and 2 set and gives "Shift, Alt".
    static const char* const kNames[] = {"Shift", "Control", "Alt", "Command", "Numeric", "CapsLock", "FunctionKey"};
    if (modifiers == 0)
        return "None";
    std::string text;
    int32_t known = 0;
    for (int bit = 0; bit < 7; ++bit)
        if (modifiers & (1 << bit))
        {
            text += (text.empty() ? "" : ", ") + std::string(kNames[bit]);
            known |= 1 << bit;
        }
    // One unnamed bit turns the whole value into a number: 129 is Shift plus 128, so known ends as
    // 1 and the text is "129", not "Shift".
    return known == modifiers ? text : std::to_string(modifiers);
}
} // namespace

// The instance stubs from here on pass this as the first argument, as an internal call of an
// instance method expects, and leave all the work to the engine.
void Event::Init() { s_EventInit.Get<void (*)(Obj)>()(this); }
void Event::Cleanup() { s_EventCleanup.Get<void (*)(Obj)>()(this); }
int32_t Event::get_rawType() { return s_EventRawType.Get<int32_t (*)(Obj)>()(this); }
int32_t Event::get_type() { return s_EventType.Get<int32_t (*)(Obj)>()(this); }
int32_t Event::GetTypeForControl(int32_t controlID)
{
    return s_EventTypeForControl.Get<int32_t (*)(Obj, int32_t)>()(this, controlID);
}
void Event::Internal_GetMousePosition(Vector2& value)
{
    s_EventMousePosition.Get<void (*)(Obj, Vector2&)>()(this, value);
}
int32_t Event::get_modifiers() { return s_EventModifiers.Get<int32_t (*)(Obj)>()(this); }
uint16_t Event::get_character() { return s_EventCharacter.Get<uint16_t (*)(Obj)>()(this); }
zx::Ref<zx::String> Event::get_commandName()
{
    // The engine returns a plain object pointer; RefFrom turns it into the typed reference that
    // script code holds.
    return RefFrom<zx::String>(s_EventCommandName.Get<Obj (*)(Obj)>()(this));
}
int32_t Event::get_keyCode() { return s_EventKeyCode.Get<int32_t (*)(Obj)>()(this); }
// Asks get_type rather than get_rawType, so an event whose type has become Used is no longer a key
// event. The same goes for get_isMouse.
bool Event::get_isKey() { return IsKeyType(get_type()); }
bool Event::get_isMouse() { return IsMouseType(get_type()); }
void Event::Use() { s_EventUse.Get<void (*)(Obj)>()(this); }

// Only outEvent is handed to the engine, because the call belongs to no particular instance.
bool Event::PopEvent(zx::Ref<Event> outEvent)
{
    return s_EventPopEvent.Get<bool (*)(Obj)>()(outEvent.Get());
}

void Event::Internal_SetNativeEvent(intptr_t nativeEvent)
{
    s_EventSetNativeEvent.Get<void (*)(intptr_t)>()(nativeEvent);
}

// Makes one shared event current on both sides: s_Current for scripts, and its native pointer for
// the engine. The event is created on first use and then reused, and it must exist before m_Ptr is
// read.
void Event::Internal_MakeMasterEventCurrent()
{
    if (!s_MasterEvent)
        s_MasterEvent = zx::New<Event>();
    s_Current = s_MasterEvent;
    Internal_SetNativeEvent(reinterpret_cast<intptr_t>(s_MasterEvent->m_Ptr));
}

// Compares type and modifiers first, then only what matters for the kind of event: the key code
// for keys, the position for the mouse. The character of a key event is not compared.
bool Event::Equals(zx::Ref<zx::Object> other)
{
    if (!other)
        return false;
    if (other.Get() == this)
        return true;
    // The class must match exactly, which also makes the cast below valid.
    if (other->GetClass() != GetClass())
        return false;
    zx::Ref<Event> e = zx::Cast<Event>(other);
    const int32_t type = get_type();
    if (type != e->get_type() || get_modifiers() != e->get_modifiers())
        return false;
    if (IsKeyType(type))
        return get_keyCode() == e->get_keyCode();
    if (IsMouseType(type))
    {
        const Vector2 a = get_mousePosition(), b = e->get_mousePosition();
        const float dx = a.x - b.x, dy = a.y - b.y;
        // Compares the squared distance, which avoids a square root. The limit is about 1e-10, so
        // positions count as equal when they are less than roughly 0.00001 apart.
        return dx * dx + dy * dy < 9.9999994e-11f;
    }
    // Other types, such as Repaint or ScrollWheel, are equal only to the very same object, which
    // was accepted above.
    return false;
}

// Mixes the key code or mouse position with the modifiers. The type itself is left out, so KeyDown
// and KeyUp of one key share a hash; Equals tells them apart. Types that are neither key nor mouse
// start from 1 and give 37 without modifiers.
int32_t Event::GetHashCode()
{
    int32_t hash = 1;
    const int32_t type = get_type();
    if (IsKeyType(type))
        hash = get_keyCode();
    if (IsMouseType(type))
    {
        const Vector2 p = get_mousePosition();
        // Works on the bit patterns of the floats. Shifting y first keeps swapped coordinates from
        // simply cancelling out to the same hash.
        hash = FloatBits(p.x) ^ HashShiftLeft(FloatBits(p.y), 2);
    }
    // The multiplication is unsigned so that overflow wraps, which is undefined for signed
    // integers. Key code 97 with Control (2) gives 97 * 37 = 3589, and 3589 | 2 = 3591.
    return int32_t(uint32_t(hash) * 37u) | get_modifiers();
}

// Builds one of four layouts depending on the type. The spacing differs between them on purpose of
// format only: the key form has no space after "Event:", the others do, and remaining types give
// the bare type name.
zx::Ref<zx::String> Event::ToString()
{
    const int32_t type = get_type();
    const std::string typeName = EventNameText(zx::Box(EventType(type)));
    const std::string modifiers = ModifierText(get_modifiers());
    if (IsKeyType(type))
    {
        const std::string key = EventNameText(zx::Box(KeyCode(get_keyCode())));
        const uint16_t character = get_character();
        // The character is written as its number, so 'a' appears as 97. Zero, meaning no
        // character, appears as a backslash followed by 0.
        const std::string characterText = character != 0 ? std::to_string(int(character)) : std::string("\\0");
        return zx::Str("Event:" + typeName + "   Character:" + characterText + "   Modifiers:" + modifiers +
                       "   KeyCode:" + key);
    }
    if (IsMouseType(type))
        return zx::Str("Event: " + typeName + "   Position: " + zx::ToUtf8(get_mousePosition().ToString()) +
                       " Modifiers: " + modifiers);
    if (type == int32_t(EventType::ValidateCommand) || type == int32_t(EventType::ExecuteCommand))
        return zx::Str("Event: " + typeName + "  \"" + zx::ToUtf8(get_commandName()) + "\"");
    return zx::Str(typeName);
}

// Publishes the class to the script runtime under the names scripts look up. Methods marked
// WrapperlessIcall go straight to an engine call; the others, such as get_mousePosition and
// get_isKey, are built on top of those. Equals, GetHashCode and ToString are virtual so that they
// override the ones of the base object.
void Event::Describe(zx::ClassBuilder<Event>& b)
{
    b.Field("m_Ptr", &Event::m_Ptr).Attribute<NotRenamedAttribute>();
    b.Static("s_Current", &Event::s_Current);
    b.Static("s_MasterEvent", &Event::s_MasterEvent);
    b.Method<&Event::Ctor>(".ctor");
    b.Method<&Event::Init>("Init").Private().Attribute<WrapperlessIcall>();
    b.Method<&Event::Cleanup>("Cleanup").Private().Attribute<WrapperlessIcall>();
    b.Method<&Event::get_rawType>("get_rawType").Attribute<WrapperlessIcall>();
    b.Method<&Event::get_type>("get_type").Attribute<WrapperlessIcall>();
    b.Method<&Event::GetTypeForControl>("GetTypeForControl").Attribute<WrapperlessIcall>();
    b.Method<&Event::get_mousePosition>("get_mousePosition");
    b.Method<&Event::Internal_GetMousePosition>("Internal_GetMousePosition").Private().Attribute<WrapperlessIcall>();
    b.Method<&Event::get_modifiers>("get_modifiers").Attribute<WrapperlessIcall>();
    b.Method<&Event::get_character>("get_character").Attribute<WrapperlessIcall>();
    b.Method<&Event::get_commandName>("get_commandName").Attribute<WrapperlessIcall>();
    b.Method<&Event::get_keyCode>("get_keyCode").Attribute<WrapperlessIcall>();
    b.Method<&Event::get_isKey>("get_isKey");
    b.Method<&Event::get_isMouse>("get_isMouse");
    b.Method<&Event::Use>("Use").Attribute<WrapperlessIcall>();
    b.Method<&Event::PopEvent>("PopEvent").Attribute<WrapperlessIcall>();
    b.Method<&Event::Internal_SetNativeEvent>("Internal_SetNativeEvent").Private().Attribute<WrapperlessIcall>();
    b.Method<&Event::get_current>("get_current");
    b.Method<&Event::Internal_MakeMasterEventCurrent>("Internal_MakeMasterEventCurrent").Private();
    b.Method<&Event::Equals>("Equals").Virtual();
    b.Method<&Event::GetHashCode>("GetHashCode").Virtual();
    b.Method<&Event::ToString>("ToString").Virtual();
    b.Finalizer<&Event::Finalize>();
}

// The rectangle and both offsets travel by reference, as the & in the signature requires, while
// the flag goes by value.
void GUIClip::INTERNAL_CALL_Push(Rect& screenRect, Vector2& scrollOffset, Vector2& renderOffset, bool resetOffset)
{
    s_ClipPush.Get<void (*)(Rect&, Vector2&, Vector2&, bool)>()(screenRect, scrollOffset, renderOffset, resetOffset);
}

// Removes the clip pushed last, so each Push needs its own Pop in reverse order.
void GUIClip::Pop() { s_ClipPop.Get<void (*)()>()(); }

void GUIClip::Describe(zx::ClassBuilder<GUIClip>& b)
{
    b.Method<&GUIClip::Push>("Push");
    b.Method<&GUIClip::INTERNAL_CALL_Push>("INTERNAL_CALL_Push").Private().Attribute<WrapperlessIcall>();
    b.Method<&GUIClip::Pop>("Pop").Attribute<WrapperlessIcall>();
}

// Registers the two enums and two classes in the engine image. ToString depends on this, since it
// gets the event type's name from the boxed enum.
void RegisterScriptClasses_GUIEvents()
{
    const char* image = zx::kEngineImageName;
    // The numbers must equal those of the native event types, because get_type returns a plain
    // integer. The lower-case names are second spellings of values 0 to 12, so scripts may use
    // either.
    zx::RegisterEnum<EventType>(image, kEngineNamespace, "EventType",
                                {{"MouseDown", 0}, {"MouseUp", 1}, {"MouseMove", 2}, {"MouseDrag", 3},
                                 {"KeyDown", 4}, {"KeyUp", 5}, {"ScrollWheel", 6}, {"Repaint", 7},
                                 {"Layout", 8}, {"DragUpdated", 9}, {"DragPerform", 10}, {"Ignore", 11},
                                 {"Used", 12}, {"ValidateCommand", 13}, {"ExecuteCommand", 14},
                                 {"DragExited", 15}, {"ContextClick", 16}, {"mouseDown", 0}, {"mouseUp", 1},
                                 {"mouseMove", 2}, {"mouseDrag", 3}, {"keyDown", 4}, {"keyUp", 5},
                                 {"scrollWheel", 6}, {"repaint", 7}, {"layout", 8}, {"dragUpdated", 9},
                                 {"dragPerform", 10}, {"ignore", 11}, {"used", 12}});
    zx::Class* modifiers = zx::RegisterEnum<EventModifiers>(
        image, kEngineNamespace, "EventModifiers",
        {{"None", 0}, {"Shift", 1}, {"Control", 2}, {"Alt", 4}, {"Command", 8}, {"Numeric", 16}, {"CapsLock", 32},
         {"FunctionKey", 64}});
    // Marks the enum as a set of bits. Its values are single powers of two, so they can be
    // combined: Shift with Alt is 1 | 4 = 5.
    modifiers->m_Attributes.push_back(zx::MakeAttribute<FlagsAttribute>());
    zx::RegisterClass<Event, zx::Object>(image, kEngineNamespace, "Event");
    zx::RegisterClass<GUIClip, zx::Object>(image, kEngineNamespace, "GUIClip");
}
} // namespace api
