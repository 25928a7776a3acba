// The on-screen keyboard's controller: one per process. It keeps the request's state (active, done,
// cancelled, text), the editor records (multi-line view, single-line field and their toolbars) and
// answers the keyboard's notifications. Off the device, the player's editor stand-in types into it.
#pragma once

#include <string>

#include "Platform/iOS/UITouchRecord.h"

namespace ios
{
class RunLoop;
}

struct KeyboardRect
{
    double x = 0.0, y = 0.0, width = 0.0, height = 0.0;
    bool operator==(const KeyboardRect&) const = default;
};

// The request `show` takes (platform values).
struct KeyboardRequest
{
    const char* text = nullptr; // absent: the editor starts empty
    std::string placeholder;
    int keyboardType = 0;
    int autocorrectionType = 0;
    int keyboardAppearance = 0;
    bool multiline = false;
    bool secure = false;
};

// What the platform's text views and toolbars would hold.
struct KeyboardEditorRecord
{
    std::string text;
    std::string placeholder;
    int keyboardType = 0;
    int autocorrectionType = 0;
    int keyboardAppearance = 0;
    bool secure = false;
    bool hidden = true;
    bool inMainView = false;
    bool firstResponder = false;
    int returnKeyType = 0; // 0 default, 9 done
    KeyboardRect frame;
};

class KeyboardDelegate
{
public:
    static const int kToolbarHeight = 48;
    static const int kFieldHeight = 30;
    static const int kFieldButtonsWidth = 154;

    // The one instance; Initialize at launch asserts when one exists already and keeps it.
    static void Initialize();
    static KeyboardDelegate& Instance();
    static KeyboardDelegate* Existing();
    // Drops the instance and the requested input-hidden flag (tests).
    static void Reset();

    // What the controller needs of the shell: the main view, the density, the status bar's height, the
    // keyboard's height and the run loop `showUI` is queued on.
    void SetEnvironment(const UIViewRecord* mainView, float dpi, float statusBarHeight, float keyboardHeight,
                        ios::RunLoop* runLoop);

    void Show(const KeyboardRequest& request);
    void Hide();
    void ShowUI();
    void HideUI();
    void SystemHideKeyboard();
    void UpdateInputHidden();
    void PositionInput(const KeyboardRect& keyboard, float x, float y);
    KeyboardRect QueryArea() const;
    std::string GetText() const;
    void SetText(const std::string& text);
    void ShouldHideInput(bool hide);

    // Platform callbacks.
    bool TextFieldShouldReturn();
    void TextInputDone();
    void TextInputCancel();
    void KeyboardDidShow(const KeyboardRect* endFrame);
    void KeyboardWillHide();
    void KeyboardDidChangeFrame(const KeyboardRect& endFrame);
    static void StartReorientation();
    static void FinishReorientation();
    // The field toolbar is up and holds this point of the main view (points); the engine ignores touches in it.
    bool FieldToolbarContains(double x, double y) const;

    // The editor stand-in's keys: typed text, Backspace (one code point), Return (ends a single-line
    // request; a line feed in the multi-line editor, where Ctrl+Return is Done), Escape (Cancel).
    void TypeText(const std::string& utf8);
    void Backspace();
    void Return(bool control);
    void Escape();

    bool IsActive() const { return m_Active; }
    bool IsDone() const { return m_Done; }
    bool WasCanceled() const { return m_Canceled; }
    bool IsInputHidden() const { return m_InputHidden; }
    bool IsRotating() const { return m_Rotating; }
    bool IsMultiline() const { return m_Multiline; }
    const KeyboardEditorRecord& TextView() const { return m_TextView; }
    const KeyboardEditorRecord& TextField() const { return m_TextField; }
    const KeyboardEditorRecord& ViewToolbar() const { return m_ViewToolbar; }
    const KeyboardEditorRecord& FieldToolbar() const { return m_FieldToolbar; }
    // The view shown and hidden for the request: the text view, or the field's toolbar.
    const KeyboardEditorRecord& EditView() const { return m_Multiline ? m_TextView : m_FieldToolbar; }

    // The requested input-hidden flag (process-wide; kept before the instance exists).
    static void SetRequestedInputHidden(bool hidden);

    ~KeyboardDelegate();

private:
    KeyboardDelegate();
    KeyboardEditorRecord& InputView() { return m_Multiline ? m_TextView : m_TextField; }
    KeyboardEditorRecord& EditViewRecord() { return m_Multiline ? m_TextView : m_FieldToolbar; }

    KeyboardEditorRecord m_TextView, m_TextField, m_ViewToolbar, m_FieldToolbar;
    bool m_HasInputView = false;
    KeyboardRect m_Area;
    std::string m_InitialText;
    int m_KeyboardType = 0;
    bool m_Multiline = false;
    bool m_InputHidden = false;
    bool m_Active = false;
    bool m_Done = false;
    bool m_Canceled = false;
    bool m_Rotating = false;

    const UIViewRecord* m_MainView = nullptr;
    float m_DPI = 326.0f;
    float m_StatusBarHeight = 0.0f;
    float m_KeyboardHeight = 216.0f;
    ios::RunLoop* m_RunLoop = nullptr;
};

// The keyboard functions the engine calls. Types outside 0-7 act as the default keyboard.
void VeltoKeyboard_Show(unsigned keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                        const char* text, const char* placeholder);
void VeltoKeyboard_Hide();
void VeltoKeyboard_SetText(const char* text);
void VeltoKeyboard_GetText(std::string* text);
bool VeltoKeyboard_IsActive();
bool VeltoKeyboard_IsDone();
bool VeltoKeyboard_WasCanceled();
void VeltoKeyboard_SetInputHidden(bool hidden);
