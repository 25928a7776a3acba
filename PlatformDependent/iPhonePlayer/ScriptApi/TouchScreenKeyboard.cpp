// The script-facing TouchScreenKeyboard class.
#include "PlatformDependent/iPhonePlayer/ScriptApi/TouchScreenKeyboard.h"

#include "Runtime/Export/ScriptApi/Application.h"
#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace api
{
namespace
{
using Str = zx::String*;
using Self = zx::Object*;
using Arguments = TouchScreenKeyboard_InternalConstructorHelperArguments;

ScriptCall s_KeyboardConstruct("VeltoEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper("
                               "VeltoEngine.TouchScreenKeyboard_InternalConstructorHelperArguments&,System.String,"
                               "System.String)");
ScriptCall s_KeyboardDestroy("VeltoEngine.TouchScreenKeyboard::Destroy()");
ScriptCall s_KeyboardGetText("VeltoEngine.TouchScreenKeyboard::get_text()");
ScriptCall s_KeyboardSetText("VeltoEngine.TouchScreenKeyboard::set_text(System.String)");
ScriptCall s_KeyboardHideInput("VeltoEngine.TouchScreenKeyboard::set_hideInput(System.Boolean)");
ScriptCall s_KeyboardGetActive("VeltoEngine.TouchScreenKeyboard::get_active()");
ScriptCall s_KeyboardSetActive("VeltoEngine.TouchScreenKeyboard::set_active(System.Boolean)");
ScriptCall s_KeyboardDone("VeltoEngine.TouchScreenKeyboard::get_done()");
ScriptCall s_KeyboardWasCanceled("VeltoEngine.TouchScreenKeyboard::get_wasCanceled()");
} // namespace

void TouchScreenKeyboard::Ctor(zx::Ref<zx::String> text, TouchScreenKeyboardType keyboardType, bool autocorrection,
                               bool multiline, bool secure, bool alert, zx::Ref<zx::String> textPlaceholder)
{
    Arguments arguments{static_cast<uint32_t>(keyboardType), autocorrection ? 1u : 0u, multiline ? 1u : 0u,
                        secure ? 1u : 0u, alert ? 1u : 0u};
    TouchScreenKeyboard_InternalConstructorHelper(arguments, text, textPlaceholder);
}

void TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper(Arguments& arguments, zx::Ref<zx::String> text,
                                                                        zx::Ref<zx::String> textPlaceholder)
{
    s_KeyboardConstruct.Get<void (*)(Self, Arguments&, Str, Str)>()(this, arguments, text.Get(), textPlaceholder.Get());
}

zx::Ref<TouchScreenKeyboard> TouchScreenKeyboard::Open(zx::Ref<zx::String> text, TouchScreenKeyboardType keyboardType,
                                                       bool autocorrection, bool multiline, bool secure, bool alert,
                                                       zx::Ref<zx::String> textPlaceholder)
{
    zx::Ref<TouchScreenKeyboard> keyboard = zx::New<TouchScreenKeyboard>();
    keyboard->Ctor(text, keyboardType, autocorrection, multiline, secure, alert, textPlaceholder);
    return keyboard;
}
zx::Ref<TouchScreenKeyboard> TouchScreenKeyboard::Open(zx::Ref<zx::String> text, TouchScreenKeyboardType keyboardType,
                                                       bool autocorrection, bool multiline, bool secure)
{
    return Open(text, keyboardType, autocorrection, multiline, secure, false, zx::Str(""));
}
zx::Ref<TouchScreenKeyboard> TouchScreenKeyboard::Open(zx::Ref<zx::String> text, TouchScreenKeyboardType keyboardType,
                                                       bool autocorrection, bool multiline)
{
    return Open(text, keyboardType, autocorrection, multiline, false, false, zx::Str(""));
}

void TouchScreenKeyboard::Destroy() { s_KeyboardDestroy.Get<void (*)(Self)>()(this); }
zx::Ref<zx::String> TouchScreenKeyboard::get_text() { return zx::Ref<zx::String>(s_KeyboardGetText.Get<Str (*)(Self)>()(this)); }
void TouchScreenKeyboard::set_text(zx::Ref<zx::String> value) { s_KeyboardSetText.Get<void (*)(Self, Str)>()(this, value.Get()); }
void TouchScreenKeyboard::set_hideInput(bool value) { s_KeyboardHideInput.Get<void (*)(bool)>()(value); }
bool TouchScreenKeyboard::get_active() { return s_KeyboardGetActive.Get<bool (*)(Self)>()(this); }
void TouchScreenKeyboard::set_active(bool value) { s_KeyboardSetActive.Get<void (*)(Self, bool)>()(this, value); }
bool TouchScreenKeyboard::get_done() { return s_KeyboardDone.Get<bool (*)(Self)>()(this); }
bool TouchScreenKeyboard::get_wasCanceled() { return s_KeyboardWasCanceled.Get<bool (*)(Self)>()(this); }

bool TouchScreenKeyboard::get_isSupported()
{
    switch (static_cast<int32_t>(Application::get_platform()))
    {
    case 8: case 11: case 21: case 22: case 23: return true;
    default: return false;
    }
}

void TouchScreenKeyboard::Describe(zx::ClassBuilder<TouchScreenKeyboard>& b)
{
    using S = zx::Ref<zx::String>;
    using T = TouchScreenKeyboardType;
    b.Sealed();
    b.Field("m_Ptr", &TouchScreenKeyboard::m_Ptr).Private().Attribute<NotRenamedAttribute>();
    b.Method<&TouchScreenKeyboard::Ctor>(".ctor");
    b.Method<&TouchScreenKeyboard::Destroy>("Destroy").Private();
    b.Finalizer<&TouchScreenKeyboard::Finalize>();
    b.Method<static_cast<zx::Ref<TouchScreenKeyboard> (*)(S, T, bool, bool, bool, bool, S)>(&TouchScreenKeyboard::Open)>("Open");
    b.Method<static_cast<zx::Ref<TouchScreenKeyboard> (*)(S, T, bool, bool, bool)>(&TouchScreenKeyboard::Open)>("Open");
    b.Method<static_cast<zx::Ref<TouchScreenKeyboard> (*)(S, T, bool, bool)>(&TouchScreenKeyboard::Open)>("Open");
    b.Method<&TouchScreenKeyboard::get_text>("get_text");
    b.Method<&TouchScreenKeyboard::set_text>("set_text");
    b.Method<&TouchScreenKeyboard::set_hideInput>("set_hideInput");
    b.Method<&TouchScreenKeyboard::get_active>("get_active");
    b.Method<&TouchScreenKeyboard::set_active>("set_active");
    b.Method<&TouchScreenKeyboard::get_done>("get_done");
    b.Method<&TouchScreenKeyboard::get_wasCanceled>("get_wasCanceled");
    b.Method<&TouchScreenKeyboard::get_isSupported>("get_isSupported");
}

void RegisterScriptClasses_TouchScreenKeyboard()
{
    const char* image = zx::kEngineImageName;
    zx::RegisterEnum<TouchScreenKeyboardType>(
        image, kEngineNamespace, "TouchScreenKeyboardType",
        {{"Default", 0}, {"ASCIICapable", 1}, {"NumbersAndPunctuation", 2}, {"URL", 3}, {"NumberPad", 4},
         {"PhonePad", 5}, {"NamePhonePad", 6}, {"EmailAddress", 7}});
    zx::RegisterClass<TouchScreenKeyboard, zx::Object>(image, kEngineNamespace, "TouchScreenKeyboard");
}
} // namespace api
