// Native bindings of TouchScreenKeyboard: the script object's KeyboardOnScreen in `m_Ptr`; without one
// the text reads empty, the states false and writes are ignored.
#include "PlatformDependent/iPhonePlayer/KeyboardOnScreen.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptingObjectOfType.h"

namespace
{
// These functions let a script object drive a native keyboard whose pointer is kept in the script
// object itself. The constructor helper allocates the keyboard and stores the pointer, the getters
// and setters read it back on each call, and the destroy function deletes the keyboard and clears
// it. The hide-input setter stands apart: it takes no object and calls a static function of the
// keyboard class.
struct KeyboardConstructorArguments
{
    // The struct arrives by reference, so the order and width of these five fields must match what
    // the caller lays out: 20 bytes, each flag a whole 32-bit word.
    uint32_t keyboardType, autocorrection, multiline, secure, alert;
};
using KeyboardSelf = ScriptingObjectWithIntPtrField<KeyboardOnScreen>;

void TouchScreenKeyboard_CUSTOM_Destroy(KeyboardSelf self)
{
    if (KeyboardOnScreen* keyboard = self.GetPtr())
    {
        delete keyboard;
        // Clearing the pointer makes a second destroy do nothing and lets later reads fall back to
        // empty or false.
        self.SetPtr(nullptr);
    }
}

void TouchScreenKeyboard_CUSTOM_TouchScreenKeyboard_InternalConstructorHelper(KeyboardSelf self,
                                                                              KeyboardConstructorArguments& arguments,
                                                                              ICallString text, ICallString placeholder)
{
    self.SetPtr(new KeyboardOnScreen(text, arguments.keyboardType, arguments.autocorrection != 0,
                                     arguments.multiline != 0, arguments.secure != 0, arguments.alert != 0, placeholder));
}

ScriptingStringPtr TouchScreenKeyboard_Get_Custom_PropText(KeyboardSelf self)
{
    const KeyboardOnScreen* keyboard = self.GetPtr();
    // The local keeps the text alive while its pointer and length are passed on; without a
    // keyboard the script gets a string of length 0, not null.
    const std::string text = keyboard != nullptr ? keyboard->getText() : std::string();
    return scripting_string_new(text.data(), static_cast<unsigned>(text.size()));
}

void TouchScreenKeyboard_Set_Custom_PropText(KeyboardSelf self, ICallString value)
{
    if (KeyboardOnScreen* keyboard = self.GetPtr())
        keyboard->setText(value);
}

void TouchScreenKeyboard_Set_Custom_PropHideInput(ScriptingBool value)
{
    KeyboardOnScreen::setInputHidden(value);
}

ScriptingBool TouchScreenKeyboard_Get_Custom_PropActive(KeyboardSelf self)
{
    return self.GetPtr() != nullptr && self.GetPtr()->isActive();
}

void TouchScreenKeyboard_Set_Custom_PropActive(KeyboardSelf self, ScriptingBool value)
{
    if (KeyboardOnScreen* keyboard = self.GetPtr())
        keyboard->setActive(value);
}

ScriptingBool TouchScreenKeyboard_Get_Custom_PropDone(KeyboardSelf self)
{
    return self.GetPtr() != nullptr && self.GetPtr()->isDone();
}

ScriptingBool TouchScreenKeyboard_Get_Custom_PropWasCanceled(KeyboardSelf self)
{
    return self.GetPtr() != nullptr && self.GetPtr()->wasCanceled();
}
} // namespace

#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "PlatformDependent/iPhonePlayer/ScriptBindings/TouchScreenKeyboardInternalCalls.inc"
#undef INTERNAL_CALL
