// UIInput: the kit's editable text field. It draws nothing itself: it writes what is to be shown into a
// label and puts a caret and a selection highlight on the label's object as two textures. Selected on a
// touch-screen platform it opens the on-screen keyboard and mirrors it; elsewhere it takes the typed
// characters and the input method's composition. Every character passes the field's validation.
// UIInputOnGUI is an empty companion kept for stored layouts.
#pragma once

#include <cstdint>
#include <string_view>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/Delegate.h"
#include "Runtime/Export/ScriptApi/Color.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Export/ScriptApi/Vector.h"
#include "WidgetKit/Interaction/EventDelegate.h"
#include "WidgetKit/Widgets/UIWidgetPivot.h"

namespace api
{
class Texture2D;
class TouchScreenKeyboard;
} // namespace api

namespace kit
{
class UILabel;
class UITexture;

class UIInput : public api::DuruZizezodov
{
public:
    enum class InputType : int32_t
    {
        Standard = 0,
        AutoCorrect = 1,
        Password = 2,
    };
    enum class Validation : int32_t
    {
        None = 0,
        Integer = 1,
        Float = 2,
        Alphanumeric = 3,
        Username = 4,
        Name = 5,
    };
    enum class KeyboardType : int32_t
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
    enum class OnReturnKey : int32_t
    {
        Default = 0,
        Submit = 1,
        NewLine = 2,
    };
    // (text so far, index of the new character, the character): the character to insert, or 0 to reject.
    using OnValidate = zx::Callback<char16_t(zx::Ref<zx::String>, int32_t, char16_t)>;

    // Registered early so that the camera can look fields up; the members join once the label, texture and
    // callback classes exist.
    static void Describe(zx::ClassBuilder<UIInput>&) {}
    static void DescribeLinks(zx::ClassBuilder<UIInput>& b);
    void Ctor();

    zx::Ref<zx::String> get_value();
    void set_value(zx::Ref<zx::String> value);
    zx::Ref<zx::String> get_defaultText();
    void set_defaultText(zx::Ref<zx::String> value);
    bool get_isSelected();
    void set_isSelected(bool value);
    bool get_inputShouldBeHidden();
    int32_t get_cursorPosition();
    void set_cursorPosition(int32_t value);
    int32_t get_selectionStart();
    void set_selectionStart(int32_t value);
    int32_t get_selectionEnd() { return get_cursorPosition(); }
    void set_selectionEnd(int32_t value) { set_cursorPosition(value); }
    zx::Ref<UITexture> get_caret() { return mCaret; }

    zx::Ref<zx::String> Validate(zx::Ref<zx::String> val);
    void Submit();
    void UpdateLabel();
    void RemoveFocus() { set_isSelected(false); }
    void SaveValue() { SaveToPlayerPrefs(mValue); }
    void LoadValue();

    void Start();
    void OnDisable() { Cleanup(); }
    virtual void OnSelect(bool isSelected);
    virtual void Update();
    virtual void Insert(zx::Ref<zx::String> text);
    virtual void OnPress(bool isPressed);
    virtual void OnDrag(api::Vector2 delta);
    virtual void Cleanup();

    static void ResetForTests();

    static zx::Ref<UIInput> current;
    static zx::Ref<UIInput> selection;

    zx::Ref<UILabel> label;
    InputType inputType;
    OnReturnKey onReturnKey;
    KeyboardType keyboardType;
    bool hideInput;
    Validation validation;
    int32_t characterLimit;
    zx::Ref<zx::String> savedAs;
    api::Color activeTextColor;
    api::Color caretColor;
    api::Color selectionColor;
    zx::Ref<EventDelegate::List> onSubmit;
    zx::Ref<EventDelegate::List> onChange;
    bool selectAllTextOnFocus;
    zx::Ref<OnValidate> onValidate;

protected:
    void Init();
    void SaveToPlayerPrefs(zx::Ref<zx::String> val);
    void OnSelectEvent();
    void OnDeselectEvent();
    void DoBackspace();
    zx::Ref<zx::String> GetLeftText();
    zx::Ref<zx::String> GetRightText();
    zx::Ref<zx::String> GetSelection();
    int32_t GetCharUnderMouse();
    void SetPivotToLeft();
    void SetPivotToRight();
    void RestoreLabelPivot();
    char16_t Validate(zx::Ref<zx::String> text, int32_t pos, char16_t ch);
    void ExecuteOnChange();

    zx::Ref<zx::String> mValue;
    zx::Ref<zx::String> mDefaultText;
    api::Color mDefaultColor;
    bool mDoInit;
    Pivot mPivot;
    bool mLoadSavedValue;
    int32_t mSelectionStart;
    int32_t mSelectionEnd;
    zx::Ref<UITexture> mHighlight;
    zx::Ref<UITexture> mCaret;
    zx::Ref<api::Texture2D> mBlankTex;
    float mNextBlink;
    float mLastAlpha;
    zx::Ref<zx::String> mCached;
    int32_t mSelectMe;

    static int32_t mDrawStart;
    static zx::Ref<zx::String> mLastIME;
    static zx::Ref<api::TouchScreenKeyboard> mKeyboard;
    static bool mWaitForKeyboard;

private:
    // One character through onValidate, else through the mode's filter when there is one.
    char16_t Filter(std::u16string_view text, char16_t ch);
    char16_t ValidateChar(std::u16string_view text, int32_t pos, char16_t ch);
    void DrawCaretAndHighlight();
    // The preferences keep text in clear, so a password field never reads or writes them.
    void WarnPasswordNotSaved();
    zx::Ref<UITexture> EnsureOverlay(zx::Ref<UITexture> overlay, const char* name);

    zx::Ref<api::GameObject> selectOnTab;
};

class UIInputOnGUI : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<UIInputOnGUI>& b);
};
} // namespace kit
