// `VeltoEngine.TouchScreenKeyboard`: a script keyboard object holding the engine's request in `m_Ptr`;
// its state members answer for the shell's one keyboard.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"

namespace api
{
enum class TouchScreenKeyboardType : int32_t
{
    Default = 0,
    ASCIICapable = 1,
    NumbersAndPunctuation = 2,
    URL = 3,
    NumberPad = 4,
    PhonePad = 5,
    NamePhonePad = 6,
    EmailAddress = 7,
};

// The constructor's settings as the native side takes them, the flags as 0 or 1.
struct TouchScreenKeyboard_InternalConstructorHelperArguments
{
    uint32_t keyboardType;
    uint32_t autocorrection;
    uint32_t multiline;
    uint32_t secure;
    uint32_t alert;
};

class TouchScreenKeyboard : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<TouchScreenKeyboard>& b);
    void Ctor(zx::Ref<zx::String> text, TouchScreenKeyboardType keyboardType, bool autocorrection, bool multiline,
              bool secure, bool alert, zx::Ref<zx::String> textPlaceholder);
    void TouchScreenKeyboard_InternalConstructorHelper(TouchScreenKeyboard_InternalConstructorHelperArguments& arguments,
                                                       zx::Ref<zx::String> text, zx::Ref<zx::String> textPlaceholder);
    static zx::Ref<TouchScreenKeyboard> Open(zx::Ref<zx::String> text, TouchScreenKeyboardType keyboardType,
                                             bool autocorrection, bool multiline, bool secure, bool alert,
                                             zx::Ref<zx::String> textPlaceholder);
    static zx::Ref<TouchScreenKeyboard> Open(zx::Ref<zx::String> text, TouchScreenKeyboardType keyboardType,
                                             bool autocorrection, bool multiline, bool secure);
    static zx::Ref<TouchScreenKeyboard> Open(zx::Ref<zx::String> text, TouchScreenKeyboardType keyboardType,
                                             bool autocorrection, bool multiline);
    void Destroy();
    void Finalize() { Destroy(); }
    zx::Ref<zx::String> get_text();
    void set_text(zx::Ref<zx::String> value);
    static void set_hideInput(bool value);
    bool get_active();
    void set_active(bool value);
    bool get_done();
    bool get_wasCanceled();
    static bool get_isSupported();

    void* m_Ptr;
};

void RegisterScriptClasses_TouchScreenKeyboard();
} // namespace api
