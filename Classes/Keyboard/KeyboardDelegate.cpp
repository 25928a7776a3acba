// The on-screen keyboard's controller and the keyboard functions over it.
#include "Classes/Keyboard/KeyboardDelegate.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "Classes/UI/ViewOrientation.h"
#include "Platform/iOS/NotificationCenter.h"
#include "Platform/iOS/RunLoop.h"

namespace
{
// Runs text entry through one on-screen keyboard object, made on first use and reached by the
// VeltoKeyboard functions. Show fills the single-line field or the multi-line text view and runs
// ShowUI, through the run loop when there is one; ShowUI makes the input first responder and
// queues KeyboardDidShow, which places the editor and settles whether it is visible. Hide ends the
// edit by setting m_Done, while the text stays in the editor to be read. The request to hide the
// input is kept outside the object, so it can be set before a keyboard exists.
std::unique_ptr<KeyboardDelegate> s_Keyboard;
bool s_RequestedInputHidden = false;
bool s_RequestedInputHiddenChanged = false;

const int kReturnKeyDefault = 0;
const int kReturnKeyDone = 9;

void KeyboardAssert(const char* text)
{
    std::fprintf(stderr, "%s\n", text);
}
} // namespace

KeyboardDelegate::KeyboardDelegate()
{
    if (s_Keyboard)
        KeyboardAssert("You can have only one instance of KeyboardDelegate");
    // Toolbar, text view (hidden, the toolbar as accessory), field toolbar (hidden), field of height 30.
    m_ViewToolbar.frame.height = kToolbarHeight;
    m_ViewToolbar.hidden = false;
    m_TextField.frame.height = kFieldHeight;
    m_TextField.hidden = false;
    // The view controller's rotation takes the editor down before it turns and brings it back after.
    ios::NotificationCenter& center = ios::NotificationCenter::Default();
    // The handlers look the keyboard up in s_Keyboard; this serves as the key by which the
    // destructor removes them.
    center.AddObserver(this, kVeltoViewWillRotate, [](const ios::Notification&) { StartReorientation(); });
    center.AddObserver(this, kVeltoViewDidRotate, [](const ios::Notification&) { FinishReorientation(); });
}

KeyboardDelegate::~KeyboardDelegate()
{
    ios::NotificationCenter::Default().RemoveObserver(this);
}

void KeyboardDelegate::Initialize()
{
    if (s_Keyboard)
    {
        KeyboardAssert("[KeyboardDelegate Initialize] called after creating keyboard");
        return;
    }
    s_Keyboard.reset(new KeyboardDelegate());
}

KeyboardDelegate& KeyboardDelegate::Instance()
{
    if (!s_Keyboard)
        s_Keyboard.reset(new KeyboardDelegate());
    return *s_Keyboard;
}

// Never creates, so the state queries and VeltoKeyboard_Hide leave no new keyboard behind.
KeyboardDelegate* KeyboardDelegate::Existing()
{
    return s_Keyboard.get();
}

void KeyboardDelegate::Reset()
{
    s_Keyboard.reset();
    s_RequestedInputHidden = false;
    s_RequestedInputHiddenChanged = false;
}

// The view and run loop are borrowed and must outlive their use here. Without a run loop Show
// calls ShowUI at once and no KeyboardDidShow is queued, so the keyboard's frame has to be
// reported from outside.
void KeyboardDelegate::SetEnvironment(const UIViewRecord* mainView, float dpi, float statusBarHeight,
                                      float keyboardHeight, ios::RunLoop* runLoop)
{
    m_MainView = mainView;
    m_DPI = dpi;
    m_StatusBarHeight = statusBarHeight;
    m_KeyboardHeight = keyboardHeight;
    m_RunLoop = runLoop;
}

void KeyboardDelegate::Show(const KeyboardRequest& request)
{
    // Closes the running edit before its text, type and m_Multiline are overwritten. Hide sets
    // m_Done, which is cleared again below.
    if (m_Active)
        Hide();
    m_InitialText = request.text != nullptr ? request.text : "";
    m_Multiline = request.multiline;
    m_KeyboardType = request.keyboardType;
    KeyboardEditorRecord& editor = m_Multiline ? m_TextView : m_TextField;
    if (!m_Multiline)
        editor.placeholder = request.placeholder;
    editor.text = m_InitialText;
    editor.keyboardType = request.keyboardType;
    editor.autocorrectionType = request.autocorrectionType;
    editor.secure = request.secure;
    editor.keyboardAppearance = request.keyboardAppearance;
    m_HasInputView = true;
    // Must follow the m_KeyboardType assignment, which it switches on.
    ShouldHideInput(s_RequestedInputHidden);
    m_Done = false;
    m_Canceled = false;
    m_Active = true;
    if (m_RunLoop != nullptr)
        m_RunLoop->Post([] {
            // Reset may have destroyed the keyboard by the time the block runs, so it looks it up
            // again and captures nothing.
            if (s_Keyboard)
                s_Keyboard->ShowUI();
        });
    else
        ShowUI();
}

// m_Active is not cleared here: SystemHideKeyboard does that once the keyboard is reported gone,
// and finds firstResponder already false.
void KeyboardDelegate::Hide()
{
    HideUI();
    m_Done = true;
}

void KeyboardDelegate::ShowUI()
{
    if (!m_HasInputView)
        return;
    KeyboardEditorRecord& edit = EditViewRecord();
    // Kept out of sight while its frame is stale; PositionInput sets the frame first and then the
    // visibility.
    edit.hidden = true;
    edit.inMainView = true;
    InputView().firstResponder = true;
    // The platform brings the keyboard up, announcing it one run-loop turn later.
    const float width = m_MainView != nullptr ? m_MainView->boundsWidth : 0.0f;
    const float height = m_MainView != nullptr ? m_MainView->boundsHeight : 0.0f;
    // Against the bottom edge: a view 800 high with a keyboard of 300 gives y 500.
    const KeyboardRect frame{0.0, double(height - m_KeyboardHeight), double(width), double(m_KeyboardHeight)};
    if (m_RunLoop != nullptr)
        m_RunLoop->Post([frame] {
            // A Hide in the meantime has cleared firstResponder, and the keyboard is then not
            // announced.
            if (s_Keyboard && s_Keyboard->InputView().firstResponder)
                s_Keyboard->KeyboardDidShow(&frame);
        });
}

void KeyboardDelegate::HideUI()
{
    if (!m_HasInputView)
        return;
    InputView().firstResponder = false;
    KeyboardEditorRecord& edit = EditViewRecord();
    edit.inMainView = false;
    edit.hidden = true;
}

void KeyboardDelegate::SystemHideKeyboard()
{
    // Losing the keyboard does not make an edit inactive while its input is still first responder.
    m_Active = m_HasInputView && InputView().firstResponder;
    EditViewRecord().hidden = true;
    m_Area = KeyboardRect();
}

void KeyboardDelegate::ShouldHideInput(bool hide)
{
    switch (m_KeyboardType)
    {
    // Only these types follow the request; for 4, 5 and 6 m_InputHidden stays false.
    case 0: case 1: case 2: case 3: case 7: m_InputHidden = hide; break;
    default: m_InputHidden = false; break;
    }
}

void KeyboardDelegate::SetRequestedInputHidden(bool hidden)
{
    s_RequestedInputHidden = hidden;
    s_RequestedInputHiddenChanged = true;
    if (s_Keyboard && s_Keyboard->m_Active)
        s_Keyboard->UpdateInputHidden();
}

void KeyboardDelegate::UpdateInputHidden()
{
    if (s_RequestedInputHiddenChanged)
    {
        ShouldHideInput(s_RequestedInputHidden);
        s_RequestedInputHiddenChanged = false;
    }
    m_TextField.returnKeyType = m_InputHidden ? kReturnKeyDone : kReturnKeyDefault;
    // During a rotation the editor's visibility is left alone; the KeyboardDidShow that follows
    // the turn applies it.
    if (m_Rotating)
        return;
    if (m_Multiline)
        m_ViewToolbar.hidden = m_InputHidden;
    EditViewRecord().hidden = m_InputHidden;
}

void KeyboardDelegate::PositionInput(const KeyboardRect& keyboard, float x, float y)
{
    if (m_Multiline)
    {
        // With a keyboard top of 500 and 200 dpi the text view spans 400 to 500; at exactly 300
        // dpi it is still 100 high.
        const double h = m_DPI > 300.0f ? 75.0 : 100.0;
        m_TextView.frame = KeyboardRect{0.0, keyboard.y - h, keyboard.width, h};
    }
    else
    {
        m_FieldToolbar.frame =
            KeyboardRect{0.0, keyboard.y - kToolbarHeight - double(int(m_StatusBarHeight)), keyboard.width, double(kToolbarHeight)};
        m_TextField.frame.width = keyboard.width - kFieldButtonsWidth;
    }
    m_Area = KeyboardRect{x, y, keyboard.width, keyboard.height};
    UpdateInputHidden();
}

KeyboardRect KeyboardDelegate::QueryArea() const
{
    const KeyboardEditorRecord& edit = EditView();
    if (edit.hidden)
        return m_Area;
    const KeyboardRect& f = edit.frame;
    // The box around both: keyboard (0, 500, 400, 300) and text view (0, 400, 400, 100) give (0,
    // 400, 400, 400).
    const double left = std::min(m_Area.x, f.x), top = std::min(m_Area.y, f.y);
    const double right = std::max(m_Area.x + m_Area.width, f.x + f.width);
    const double bottom = std::max(m_Area.y + m_Area.height, f.y + f.height);
    return KeyboardRect{left, top, right - left, bottom - top};
}

std::string KeyboardDelegate::GetText() const
{
    if (m_Canceled)
        return m_InitialText;
    return m_Multiline ? m_TextView.text : m_TextField.text;
}

// m_InitialText is untouched, so cancelling still returns the text given to Show.
void KeyboardDelegate::SetText(const std::string& text)
{
    InputView().text = text;
}

bool KeyboardDelegate::TextFieldShouldReturn()
{
    Hide();
    return true;
}

void KeyboardDelegate::TextInputDone()
{
    Hide();
}

void KeyboardDelegate::TextInputCancel()
{
    m_Canceled = true;
    Hide();
}

void KeyboardDelegate::KeyboardDidShow(const KeyboardRect* endFrame)
{
    if (endFrame == nullptr || !m_HasInputView)
        return;
    PositionInput(*endFrame, float(endFrame->x), float(endFrame->y));
    m_Active = true;
}

void KeyboardDelegate::KeyboardWillHide()
{
    SystemHideKeyboard();
}

void KeyboardDelegate::KeyboardDidChangeFrame(const KeyboardRect& endFrame)
{
    m_Active = true;
    const double viewHeight = m_MainView != nullptr ? m_MainView->boundsHeight : 0.0;
    // At or below the view's bottom edge the keyboard is off screen. Without a main view the
    // height is 0, so any y from 0 up counts as hidden.
    if (endFrame.y >= viewHeight)
        SystemHideKeyboard();
    else
        PositionInput(endFrame, float(endFrame.x), float(endFrame.y));
}

void KeyboardDelegate::StartReorientation()
{
    if (!s_Keyboard || !s_Keyboard->m_Active)
        return;
    // HideUI rather than Hide: m_Done must stay false for the edit to go on after the turn.
    s_Keyboard->HideUI();
    s_Keyboard->m_Rotating = true;
}

void KeyboardDelegate::FinishReorientation()
{
    // Tests m_Rotating, since KeyboardWillHide may have cleared m_Active during the turn.
    if (!s_Keyboard || !s_Keyboard->m_Rotating)
        return;
    s_Keyboard->ShowUI();
    s_Keyboard->m_Rotating = false;
}

bool KeyboardDelegate::FieldToolbarContains(double x, double y) const
{
    if (!m_Active || m_Multiline || m_FieldToolbar.hidden)
        return false;
    const KeyboardRect& r = m_FieldToolbar.frame;
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

void KeyboardDelegate::TypeText(const std::string& utf8)
{
    // m_Active can outlast Hide until the keyboard has gone, so m_Done is tested too.
    if (m_Active && !m_Done)
        InputView().text += utf8;
}

void KeyboardDelegate::Backspace()
{
    if (!m_Active || m_Done)
        return;
    std::string& text = InputView().text;
    // Back over continuation bytes to the start of the last code point.
    size_t end = text.size();
    // For "aé" (61 C3 A9) end moves from 3 to 2 past A9, and the resize to 1 drops C3 as well.
    // Empty text stays empty.
    while (end > 0 && (static_cast<unsigned char>(text[end - 1]) & 0xC0) == 0x80)
        --end;
    text.resize(end > 0 ? end - 1 : 0);
}

void KeyboardDelegate::Return(bool control)
{
    if (!m_Active || m_Done)
        return;
    if (!m_Multiline)
        TextFieldShouldReturn();
    else if (control)
        TextInputDone();
    else
        InputView().text += '\n';
}

void KeyboardDelegate::Escape()
{
    if (m_Active && !m_Done)
        TextInputCancel();
}

void VeltoKeyboard_Show(unsigned keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                        const char* text, const char* placeholder)
{
    KeyboardRequest request;
    request.text = text;
    request.placeholder = placeholder != nullptr ? placeholder : "";
    // Types past 7 fall back to 0; a negative number converted to unsigned is large and does too.
    request.keyboardType = keyboardType <= 7 ? int(keyboardType) : 0;
    request.autocorrectionType = autocorrection ? 0 : 1;
    request.keyboardAppearance = alert ? 1 : 0;
    request.multiline = multiline;
    request.secure = secure;
    KeyboardDelegate::Instance().Show(request);
}

void VeltoKeyboard_Hide()
{
    if (KeyboardDelegate* keyboard = KeyboardDelegate::Existing())
        keyboard->Hide();
}

void VeltoKeyboard_SetText(const char* text)
{
    // Creates the keyboard if needed, but a later Show replaces the text of the editor it uses.
    KeyboardDelegate::Instance().SetText(text != nullptr ? text : "");
}

void VeltoKeyboard_GetText(std::string* text)
{
    *text = KeyboardDelegate::Existing() != nullptr ? KeyboardDelegate::Existing()->GetText() : std::string();
}

bool VeltoKeyboard_IsActive()
{
    return KeyboardDelegate::Existing() != nullptr && KeyboardDelegate::Existing()->IsActive();
}

bool VeltoKeyboard_IsDone()
{
    return KeyboardDelegate::Existing() != nullptr && KeyboardDelegate::Existing()->IsDone();
}

bool VeltoKeyboard_WasCanceled()
{
    return KeyboardDelegate::Existing() != nullptr && KeyboardDelegate::Existing()->WasCanceled();
}

void VeltoKeyboard_SetInputHidden(bool hidden)
{
    KeyboardDelegate::SetRequestedInputHidden(hidden);
}
