// `InputField` (namespace VeltoEngine.UI): the editable single- or multi-line text control. It keeps the
// text, the two ends of the selection and the content settings, filters typed characters through its
// validation rules, turns key events into edits, shows the text through a `Text` (masked, cut to the window
// around the caret) and draws the caret or the selection on an overlay object of its own. On devices with an
// on-screen keyboard it mirrors the keyboard's text instead of reading keys.
#pragma once

#include "PlatformDependent/iPhonePlayer/ScriptApi/TouchScreenKeyboard.h"
#include "Runtime/Export/ScriptApi/CoroutineClasses.h"
#include "Runtime/Export/ScriptApi/Events/VeltoEvent.h"
#include "Runtime/GUI/ScriptApi/Event.h"
#include "ScriptApi/UI/CanvasUpdateRegistry.h"
#include "ScriptApi/UI/Selectable.h"
#include "ScriptApi/UI/Text.h"

namespace api::ui
{
// Holds the whole editing state of a text field and declares the routes by which input reaches it.
// ProcessEvent hands a key event to KeyPressed, whose EditState tells the caller whether editing
// goes on. Edits and moves work on two caret indexes, which mean a plain caret when equal and a
// selection when they differ. Many setters only store a value through SetPropertyUtility, while
// those that need more work are defined out of line. The on-screen keyboard is static and so
// shared by all fields, whereas focus, drag and blink state belong to one instance.
class InputField : public Selectable,
                   public IUpdateSelectedHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IPointerClickHandler,
                   public ISubmitHandler,
                   public ICanvasElement
{
public:
    enum class ContentType : int32_t
    {
        Standard = 0,
        Autocorrected = 1,
        IntegerNumber = 2,
        DecimalNumber = 3,
        Alphanumeric = 4,
        Name = 5,
        EmailAddress = 6,
        Password = 7,
        Pin = 8,
        Custom = 9,
    };
    enum class InputType : int32_t
    {
        Standard = 0,
        AutoCorrect = 1,
        Password = 2,
    };
    // Names shared with ContentType carry other numbers here, so the two enums must be mapped by
    // name and not by a cast. ContentType::Alphanumeric is 4, for example, and a cast of 4 to this
    // type gives Name.
    enum class CharacterValidation : int32_t
    {
        None = 0,
        Integer = 1,
        Decimal = 2,
        Alphanumeric = 3,
        Name = 4,
        EmailAddress = 5,
    };
    // Both MultiLine values count as multi-line in get_multiLine, so code that has to tell
    // submitting from inserting a newline must compare the value itself.
    enum class LineType : int32_t
    {
        SingleLine = 0,
        MultiLineSubmit = 1,
        MultiLineNewline = 2,
    };
    // Result of handling one key event: Continue keeps the field in editing, Finish asks the
    // caller to end it.
    enum class EditState : int32_t
    {
        Continue = 0,
        Finish = 1,
    };
    // A named subclass of the one-string event, so that the type can be registered as
    // serializable. OnChangeEvent has the same base but is a separate type, and a reference to one
    // can't be assigned to the other.
    class SubmitEvent : public api::VeltoEvent<zx::Ref<zx::String>>
    {
    public:
        static void Describe(zx::ClassBuilder<SubmitEvent>& b) { b.Serializable(); }
    };
    class OnChangeEvent : public api::VeltoEvent<zx::Ref<zx::String>>
    {
    public:
        static void Describe(zx::ClassBuilder<OnChangeEvent>& b) { b.Serializable(); }
    };
    using OnValidateInput = zx::Callback<char16_t(zx::Ref<zx::String>, int32_t, char16_t)>;

    static void Describe(zx::ClassBuilder<InputField>& b);
    // Second construction step, run apart from any C++ constructor. The data members below have no
    // default initializers, so a new field with a non-trivial start value needs it set explicitly.
    void Ctor();

    // ---- properties ----
    zx::Ref<api::TextGenerator> get_cachedInputTextGenerator();
    // The clipboard pair is static: what one field puts there is not part of that field's state
    // and can be read through any other.
    static zx::Ref<zx::String> get_clipboard();
    static void set_clipboard(zx::Ref<zx::String> value);
    bool get_shouldHideMobileInput();
    void set_shouldHideMobileInput(bool value) { SetPropertyUtility::SetStruct(m_HideMobileInput, value); }
    zx::Ref<zx::String> get_text();
    void set_text(zx::Ref<zx::String> value);
    // Focus here means that the field accepts input, which is kept in its own flag. It is not a
    // query of which object the event system has selected.
    bool get_isFocused() { return m_AllowInput; }
    float get_caretBlinkRate() { return m_CaretBlinkRate; }
    void set_caretBlinkRate(float value);
    zx::Ref<Text> get_textComponent() { return m_TextComponent; }
    void set_textComponent(zx::Ref<Text> value) { SetPropertyUtility::SetClass(m_TextComponent, value); }
    zx::Ref<Graphic> get_placeholder() { return m_Placeholder; }
    void set_placeholder(zx::Ref<Graphic> value) { SetPropertyUtility::SetClass(m_Placeholder, value); }
    api::Color get_selectionColor() { return m_SelectionColor; }
    void set_selectionColor(api::Color value) { SetPropertyUtility::SetColor(m_SelectionColor, value); }
    zx::Ref<SubmitEvent> get_onEndEdit() { return m_EndEdit; }
    void set_onEndEdit(zx::Ref<SubmitEvent> value) { SetPropertyUtility::SetClass(m_EndEdit, value); }
    zx::Ref<OnChangeEvent> get_onValueChange() { return m_OnValueChange; }
    void set_onValueChange(zx::Ref<OnChangeEvent> value) { SetPropertyUtility::SetClass(m_OnValueChange, value); }
    zx::Ref<OnValidateInput> get_onValidateInput() { return m_OnValidateInput; }
    void set_onValidateInput(zx::Ref<OnValidateInput> value) { SetPropertyUtility::SetClass(m_OnValidateInput, value); }
    int32_t get_characterLimit() { return m_CharacterLimit; }
    // Only the stored limit changes in this call. The text already held is neither checked nor
    // announced as changed here.
    void set_characterLimit(int32_t value) { SetPropertyUtility::SetStruct(m_CharacterLimit, value); }
    ContentType get_contentType() { return m_ContentType; }
    void set_contentType(ContentType value);
    LineType get_lineType() { return m_LineType; }
    void set_lineType(LineType value);
    InputType get_inputType() { return m_InputType; }
    void set_inputType(InputType value);
    api::TouchScreenKeyboardType get_keyboardType() { return m_KeyboardType; }
    void set_keyboardType(api::TouchScreenKeyboardType value);
    CharacterValidation get_characterValidation() { return m_CharacterValidation; }
    void set_characterValidation(CharacterValidation value);
    bool get_multiLine() { return m_LineType == LineType::MultiLineNewline || m_LineType == LineType::MultiLineSubmit; }
    char16_t get_asteriskChar() { return m_AsteriskChar; }
    // Stores the new mask character without redrawing, so the label keeps its present characters
    // until UpdateLabel runs again.
    void set_asteriskChar(char16_t value) { SetPropertyUtility::SetStruct(m_AsteriskChar, value); }
    bool get_wasCanceled() { return m_WasCanceled; }
    int32_t get_caretPosition();
    void set_caretPosition(int32_t value);
    int32_t get_caretSelectPos();
    void set_caretSelectPos(int32_t value);
    // Compares the ends through their getters and without regard to order: 3 and 7 are a
    // selection, and so are 7 and 3, while 5 and 5 are just a caret.
    bool get_hasSelection() { return get_caretPosition() != get_caretSelectPos(); }

    // ---- state, settings and validation ----
    void ClampPos(int32_t& pos);
    void EnforceContentType();
    // The initializer list refers to a temporary array that is gone once the calling expression
    // ends, so it may be read during the call but not kept.
    void SetToCustomIfContentTypeIsNot(std::initializer_list<ContentType> allowed);
    void SetToCustom();
    // Has the same parameters and result as OnValidateInput, so a custom rule and the built-in
    // ones can be used in the same place: text so far, position, typed character, and the
    // character to use as the result.
    char16_t Validate(zx::Ref<zx::String> text, int32_t pos, char16_t ch);
    bool IsValidChar(char16_t c);
    void SendOnValueChanged();
    void SendOnSubmit();
    void SendOnValueChangedAndUpdateLabel();

    // ---- focus ----
    void ActivateInputField();
    void ActivateInputFieldInternal();
    void DeactivateInputField();
    void OnSelect(zx::Ref<BaseEventData> eventData) override;
    void OnDeselect(zx::Ref<BaseEventData> eventData) override;
    virtual void OnPointerClick(zx::Ref<PointerEventData> eventData) override;
    virtual void OnSubmit(zx::Ref<BaseEventData> eventData) override;
    // Gaining focus selects the whole text instead of placing a bare caret.
    void OnFocus() { SelectAll(); }
    void DoStateTransition(SelectionState state, bool instant) override;

    // ---- keys and edits ----
    virtual void OnUpdateSelected(zx::Ref<BaseEventData> eventData) override;
    // Entry point for code that feeds events itself. It adds nothing to KeyPressed, so the caller
    // receives the EditState and has to react to Finish on its own.
    EditState ProcessEvent(zx::Ref<api::Event> e) { return KeyPressed(e); }
    EditState KeyPressed(zx::Ref<api::Event> e);
    void Backspace();
    void ForwardSpace();
    void Delete();
    void Insert(char16_t c);
    virtual void Append(zx::Ref<zx::String> input);
    virtual void Append(char16_t input);
    zx::Ref<zx::String> GetSelectedString();

    // ---- caret movement and line queries ----
    void SelectAll();
    void MoveTextStart(bool shift);
    void MoveTextEnd(bool shift);
    void MoveLeft(bool shift, bool ctrl);
    void MoveRight(bool shift, bool ctrl);
    void MoveUp(bool shift) { MoveUp(shift, true); }
    void MoveUp(bool shift, bool goToFirstChar);
    void MoveDown(bool shift) { MoveDown(shift, true); }
    void MoveDown(bool shift, bool goToLastChar);
    int32_t FindtNextWordBegin();
    int32_t FindtPrevWordBegin();
    int32_t LineUpCharacterPosition(int32_t originalPos, bool goToFirstChar);
    int32_t LineDownCharacterPosition(int32_t originalPos, bool goToLastChar);
    int32_t DetermineCharacterLine(int32_t charPos, zx::Ref<api::TextGenerator> generator);
    // Static because the answer depends on the generator's lines alone. The result therefore fits
    // the text that this generator laid out, which need not be the field's full text.
    static int32_t GetLineStartPosition(zx::Ref<api::TextGenerator> gen, int32_t line);
    static int32_t GetLineEndPosition(zx::Ref<api::TextGenerator> gen, int32_t line);

    // ---- pointer ----
    bool MayDrag(zx::Ref<PointerEventData> eventData);
    void OnPointerDown(zx::Ref<PointerEventData> eventData) override;
    virtual void OnBeginDrag(zx::Ref<PointerEventData> eventData) override;
    virtual void OnDrag(zx::Ref<PointerEventData> eventData) override;
    virtual void OnEndDrag(zx::Ref<PointerEventData> eventData) override;
    // Static, with the field passed as a counted handle by value, so the routine carries its own
    // reference between steps instead of relying on a raw this pointer. CaretBlink follows the
    // same pattern.
    static zx::Routine MouseDragOutsideRect(zx::Ref<InputField> field, zx::Ref<PointerEventData> eventData);
    api::Vector2 ScreenToLocal(api::Vector2 screen);
    int32_t GetUnclampedCharacterLineFromPosition(api::Vector2 pos, zx::Ref<api::TextGenerator> generator);
    int32_t GetCharacterIndexFromPosition(api::Vector2 pos);

    // ---- label, caret and selection drawing, the keyboard loop ----
    void OnEnable() override;
    void OnDisable() override;
    virtual void LateUpdate();
    void UpdateLabel();
    // The draw bounds are passed by reference and are changed in place, so a caller passing the
    // members has its visible window moved directly.
    void SetDrawRangeToContainCaretPosition(zx::Ref<api::TextGenerator> gen, int32_t caretPos, int32_t& drawStart,
                                            int32_t& drawEnd);
    bool IsSelectionVisible();
    void MarkGeometryAsDirty();
    virtual void Rebuild(CanvasUpdate update) override;
    void UpdateGeometry();
    void AssignPositioningIfNeeded();
    void OnFillVBO(zx::Ref<VertexList> vbo);
    void GenerateCursor(zx::Ref<VertexList> vbo, api::Vector2 roundingOffset);
    void GenerateHightlight(zx::Ref<VertexList> vbo, api::Vector2 roundingOffset);
    void CreateCursorVerts();
    float SumLineHeights(int32_t endLine, zx::Ref<api::TextGenerator> generator);
    void SetCaretVisible();
    void SetCaretActive();
    static zx::Routine CaretBlink(zx::Ref<InputField> field);
    // The exact opposite of on-screen keyboard support: where such a keyboard exists this is
    // false, whatever the setting for hiding the mobile input says.
    bool InPlaceEditing() { return !api::TouchScreenKeyboard::get_isSupported(); }
    // Gives the canvas element interface and the component base one shared answer. The call must
    // stay qualified, since an unqualified one would dispatch back to this override and recurse
    // without end. The same holds for get_transform below.
    virtual bool IsDestroyed() override { return UIBehaviour::IsDestroyed(); }
    virtual zx::Ref<api::Transform> get_transform() override { return api::Component::get_transform(); }

    // The keyboard is static and would otherwise carry over from one test to the next.
    static void ResetForTests() { m_Keyboard = nullptr; }

    // One keyboard for all fields, null while there is none, so code has to check it before use
    // and must not assume that an open keyboard belongs to this instance.
    static inline zx::Ref<api::TouchScreenKeyboard> m_Keyboard;
    // Three separate characters with no terminating null: loop over the array's size and don't
    // pass it as a string. kEmailSpecialCharacters below is a literal and does end in a null.
    static constexpr char16_t kSeparators[3] = {u' ', u'.', u','};
    static constexpr float kHScrollSpeed = 0.05f;
    static constexpr float kVScrollSpeed = 0.1f;
    static constexpr const char16_t* kEmailSpecialCharacters = u"!#$%&'*+-/=?^_`{|}~";

    zx::Ref<Text> m_TextComponent;
    zx::Ref<Graphic> m_Placeholder;
    ContentType m_ContentType;
    InputType m_InputType;
    char16_t m_AsteriskChar;
    api::TouchScreenKeyboardType m_KeyboardType;
    LineType m_LineType;
    bool m_HideMobileInput;
    CharacterValidation m_CharacterValidation;
    int32_t m_CharacterLimit;
    zx::Ref<SubmitEvent> m_EndEdit;
    zx::Ref<OnChangeEvent> m_OnValueChange;
    zx::Ref<OnValidateInput> m_OnValidateInput;
    api::Color m_SelectionColor;
    zx::Ref<zx::String> m_Text;
    float m_CaretBlinkRate;
    // The two ends of the selection as text indexes, in no fixed order. Code that cuts or copies a
    // range has to find the smaller one first: with 7 and 3 the range starts at 3 and covers 4
    // characters.
    int32_t m_CaretPosition;
    int32_t m_CaretSelectPosition;
    zx::Ref<api::RectTransform> caretRectTrans;
    zx::Ref<zx::Array<api::UIVertex>> m_CursorVerts;
    zx::Ref<api::TextGenerator> m_InputTextCache;
    zx::Ref<api::CanvasRenderer> m_CachedInputRenderer;
    zx::Ref<VertexList> m_Vbo;
    bool m_AllowInput;
    bool m_ShouldActivateNextUpdate;
    bool m_UpdateDrag;
    bool m_DragPositionOutOfBounds;
    bool m_CaretVisible;
    zx::Ref<api::Coroutine> m_BlickCoroutine;
    float m_BlinkStartTime;
    // Bounds of the part of the text that the label shows. Caret indexes count in the full text,
    // so they need shifting by the start: with a start of 10, caret 12 sits at 2 in the label.
    int32_t m_DrawStart;
    int32_t m_DrawEnd;
    zx::Ref<api::Coroutine> m_DragCoroutine;
    zx::Ref<zx::String> m_OriginalText;
    bool m_WasCanceled;
    bool m_HasDoneFocusTransition;
    zx::Ref<api::Event> m_ProcessingEvent;

private:
    // Collapses the selection to a caret at one place. It goes through the setters and not the
    // fields, so both ends get the same treatment of the requested position.
    void SetBothEnds(int32_t pos)
    {
        set_caretPosition(pos);
        set_caretSelectPos(pos);
    }
    int32_t CompositionLength();
    bool IsMobileWithInputShown();
    // Kept as members so that the same callback objects are at hand both for adding them to a
    // graphic and for removing them again.
    zx::Ref<Graphic::DirtyCallback> m_MarkDirtyCallback;
    zx::Ref<Graphic::DirtyCallback> m_UpdateLabelCallback;
};

void RegisterInputFieldClasses(const char* image);
} // namespace api::ui
