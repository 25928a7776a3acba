// The user-authorization dialog: a skinned window of the automatic layout with the warning icon, the message
// for the requested mode and the three answers, which go back through `Application`.
#include "Runtime/GUI/ScriptApi/UserAuthorizationDialog.h"

#include "Runtime/Camera/ScriptApi/ScreenClasses.h"
#include "Runtime/Export/ScriptApi/Application.h"
#include "Runtime/Export/ScriptApi/AssetClasses.h"
#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/Debug.h"
#include "Runtime/GUI/ScriptApi/GUI.h"
#include "Runtime/GUI/ScriptApi/GUILayout.h"
#include "Runtime/IMGUI/ScriptApi/RectOffset.h"

namespace api
{
namespace
{
// Puts a pending authorization request to the user and sends the answer back. Start places the
// window and builds the skin; each OnGUI swaps that skin in, draws the window and puts the
// previous skin back. The window function reads the requested mode afresh on each run and lays out
// icon, message and buttons for it. m_Skin ties the steps together: it is built wherever it is
// found missing and destroyed with the dialog.
const Color kDialogGrey(0.9f, 0.9f, 0.9f, 1.0f);
const Color kDialogWhite(1.0f, 1.0f, 1.0f, 1.0f);
constexpr int32_t kAlignUpperLeft = 0, kAlignUpperCenter = 1;
constexpr int32_t kDialogMessageFontSize = 14;

// The result is handed on unchecked, so callers have to accept a null texture.
zx::Ref<Texture2D> BuiltinDialogTexture(const char* path)
{
    return zx::As<Texture2D>(Resources::GetBuiltinResource(TypeOf<Texture2D>(), zx::Str(path)));
}

// The argument order is left, right, top, bottom: the window's padding of 8, 8, 20, 5 means 20 at
// the top and 5 at the bottom.
void SetDialogOffset(zx::Ref<RectOffset> offset, int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    offset->set_left(left);
    offset->set_right(right);
    offset->set_top(top);
    offset->set_bottom(bottom);
}

// A null path skips the background call and leaves the state's own background as it was, while the
// text colour is set in both cases. The label relies on this.
void SetDialogState(zx::Ref<GUIStyleState> state, const char* background, const Color& text)
{
    // A missing picture leaves that background empty.
    if (background)
        state->set_background(BuiltinDialogTexture(background));
    state->set_textColor(text);
}

zx::Ref<GUILayoutOptions> NoDialogOptions()
{
    return zx::Ref<GUILayoutOptions>();
}
} // namespace

// The line breaks are fixed in the texts, so the width a message needs follows from the font size
// set in BuildSkin. A null result is the window function's signal to draw no message and no
// buttons.
zx::Ref<zx::String> UserAuthorizationDialog::MessageForMode(int32_t mode)
{
    switch (mode)
    {
    case 1:
        return zx::Str("The content on this site would like to use\nyour computer's web camera. The images\n"
                       "from your web camera may be recorded.");
    case 2:
        return zx::Str("The content on this site would like to use\nyour computer's microphone. The sounds\n"
                       "from your microphone may be recorded.");
    case 3:
        return zx::Str("The content on this site would like to use your\ncomputer's web camera and microphone.\n"
                       "These images and sounds may be recorded.");
    default:
        return zx::Ref<zx::String>();
    }
}

void UserAuthorizationDialog::Start()
{
    warningIcon = BuiltinDialogTexture("WarningSign.psd");
    const int32_t screenWidth = Screen::get_width(), screenHeight = Screen::get_height();
    // The comparison is strict: a screen of exactly 385 by 155 still passes, one of 384 by 155 is
    // refused.
    if (screenWidth < width || screenHeight < height)
    {
        Debug::LogError(zx::Str("Screen is to small to display authorization dialog. Authorization denied."));
        Application::ReplyToUserAuthorizationRequest(false);
    }
    // Integer halves of the window size, 385 / 2 = 192 and 155 / 2 = 77, centre it. On a 1024 by
    // 768 screen the corner lands at 512 - 192 = 320 and 384 - 77 = 307.
    windowRect = Rect(float(screenWidth / 2 - 192), float(screenHeight / 2 - 77), float(width), float(height));
    // OnGUI may have built the skin already. Building a second one would lose the only reference
    // through which OnDestroy destroys the first.
    if (!m_Skin)
        m_Skin = BuildSkin();
}

zx::Ref<GUISkin> UserAuthorizationDialog::BuildSkin()
{
    zx::Ref<GUISkin> skin = zx::As<GUISkin>(ScriptableObject::CreateInstance(zx::Str("GUISkin")));
    // Without a "GUISkin" script asset (the name lookup has logged why), the class itself still makes one.
    if (!skin)
        skin = ScriptableObject::CreateInstance<GUISkin>();
    // A null result leaves m_Skin empty, so the next OnGUI tries to build it again.
    if (!skin)
        return skin;
    // Nothing is stored back into the skin: the getters hand out references, and the setters below
    // work through them. Only box, button, label and window are changed here; the other styles
    // stay as the skin was created.
    zx::Ref<GUIStyle> box = skin->get_box();
    SetDialogState(box->get_normal(), "GameSkin/box.png", kDialogGrey);
    SetDialogOffset(box->get_padding(), 6, 6, 4, 4);
    SetDialogOffset(box->get_border(), 6, 6, 6, 6);
    SetDialogOffset(box->get_margin(), 4, 4, 4, 4);

    zx::Ref<GUIStyle> button = skin->get_button();
    SetDialogState(button->get_normal(), "GameSkin/button.png", kDialogGrey);
    // Hovered text goes from 0.9 grey to full white, and a pressed button returns to grey.
    SetDialogState(button->get_hover(), "GameSkin/button hover.png", kDialogWhite);
    SetDialogState(button->get_active(), "GameSkin/button active.png", kDialogGrey);
    SetDialogOffset(button->get_padding(), 8, 8, 4, 4);
    SetDialogOffset(button->get_border(), 6, 6, 6, 6);
    SetDialogOffset(button->get_margin(), 4, 4, 4, 4);

    zx::Ref<GUIStyle> label = skin->get_label();
    SetDialogState(label->get_normal(), nullptr, kDialogGrey);
    SetDialogOffset(label->get_padding(), 6, 6, 4, 4);
    SetDialogOffset(label->get_margin(), 4, 4, 4, 4);
    label->set_alignment(kAlignUpperLeft);
    // The built-in font at its own size sets the two-device message's first line wider than the box beside
    // the sign; at this size every mode's message fits inside the box.
    label->set_fontSize(kDialogMessageFontSize);

    zx::Ref<GUIStyle> window = skin->get_window();
    SetDialogState(window->get_normal(), "GameSkin/window.png", kDialogWhite);
    SetDialogOffset(window->get_padding(), 8, 8, 20, 5);
    SetDialogOffset(window->get_border(), 8, 8, 18, 8);
    window->set_alignment(kAlignUpperCenter);
    // Moves the title up into the frame's top strip: with a top padding of 20, an offset of -18
    // leaves it 2 below the edge, while the window's contents still start under the strip.
    window->set_contentOffset(Vector2(0.0f, -18.0f));
    return skin;
}

void UserAuthorizationDialog::OnGUI()
{
    // A dialog whose Start has not run (or whose skin was destroyed) still draws with its own skin.
    if (!m_Skin)
        m_Skin = BuildSkin();
    // The current skin is shared by all GUI code, so it is saved here and put back after the call;
    // otherwise later controls would draw with the dialog's skin.
    zx::Ref<GUISkin> previous = GUI::get_skin();
    GUI::set_skin(m_Skin);
    // The returned rectangle is stored and passed in again on the next event, which keeps any
    // change of position. The bound function holds a reference to the dialog.
    windowRect = GUI::Window(0, windowRect,
                             GUI::WindowFunction::Bind<&UserAuthorizationDialog::DoUserAuthorizationDialog>(
                                 zx::Ref<UserAuthorizationDialog>(this)),
                             zx::Str("Velto Web Player Authorization Request"));
    GUI::set_skin(previous);
}

void UserAuthorizationDialog::OnDestroy()
{
    // The dialog made this skin itself, so it has to destroy it. Clearing the reference afterwards
    // keeps a destroyed skin from being used again.
    if (m_Skin)
        Object::DestroyImmediate(m_Skin);
    m_Skin = nullptr;
}

void UserAuthorizationDialog::DoUserAuthorizationDialog(int32_t)
{
    // Read on every run rather than kept, so once no request is pending the window falls into the
    // branch without a message.
    const int32_t mode = int32_t(Application::GetUserAuthorizationRequestMode());
    GUILayout::FlexibleSpace();
    // Tints the box behind icon and message with 0.7 alpha. The colour stays in the GUI state
    // until it is set again, so both ways out of this method set it to white.
    GUI::set_backgroundColor(Color(0.9f, 0.9f, 0.9f, 0.7f));
    GUILayout::BeginHorizontal(GUIStyleFromName(zx::Str("box")), NoDialogOptions());
    GUILayout::FlexibleSpace();
    // Icon and message each get a vertical group with flexible space above and below, which
    // centres the shorter one against the taller one.
    GUILayout::BeginVertical(NoDialogOptions());
    GUILayout::FlexibleSpace();
    GUILayout::Label(warningIcon, NoDialogOptions());
    GUILayout::FlexibleSpace();
    GUILayout::EndVertical();
    GUILayout::FlexibleSpace();
    GUILayout::BeginVertical(NoDialogOptions());
    GUILayout::FlexibleSpace();
    zx::Ref<zx::String> message = MessageForMode(mode);
    if (!message)
    {
        // Nothing is asked: neither a message nor buttons, and the layout groups stay balanced.
        GUILayout::EndVertical();
        GUILayout::EndHorizontal();
        GUI::set_backgroundColor(kDialogWhite);
        return;
    }
    GUILayout::Label(message, NoDialogOptions());
    GUILayout::FlexibleSpace();
    GUILayout::EndVertical();
    GUILayout::FlexibleSpace();
    GUILayout::EndHorizontal();
    GUILayout::FlexibleSpace();

    // Reset before the buttons, so that the box's tint does not reach them.
    GUI::set_backgroundColor(kDialogWhite);
    GUILayout::BeginHorizontal(NoDialogOptions());
    // A button returns true in the pass in which it is pressed, so an answer is sent from inside
    // the layout and the groups below must still be closed. The flexible space after it pushes the
    // two allowing answers to the right.
    if (GUILayout::Button(zx::Str("Deny"), NoDialogOptions()))
        Application::ReplyToUserAuthorizationRequest(false);
    GUILayout::FlexibleSpace();
    // The second argument is what sets this answer apart from the plain Allow below.
    if (GUILayout::Button(zx::Str("Always Allow for this Site"), NoDialogOptions()))
        Application::ReplyToUserAuthorizationRequest(true, true);
    GUILayout::Space(5.0f);
    if (GUILayout::Button(zx::Str("Allow"), NoDialogOptions()))
        Application::ReplyToUserAuthorizationRequest(true);
    GUILayout::EndHorizontal();
    GUILayout::FlexibleSpace();
}

void UserAuthorizationDialog::DescribeMembers(zx::ClassBuilder<UserAuthorizationDialog>& b)
{
    // Made by the platform services only, never offered for adding by hand.
    b.Attribute<AddComponentMenu>(zx::Str(""), int32_t(0));
    b.Constant("width", width);
    b.Constant("height", height);
    b.Field("windowRect", &UserAuthorizationDialog::windowRect).Private();
    b.Field("warningIcon", &UserAuthorizationDialog::warningIcon).Private();
    // Not serialized, because the skin is made at run time and rebuilt whenever it is missing.
    b.Field("m_Skin", &UserAuthorizationDialog::m_Skin).Private().NonSerialized();
    // Described by name as well, although OnGUI binds the method directly.
    b.Method<&UserAuthorizationDialog::DoUserAuthorizationDialog>("DoUserAuthorizationDialog").Private();
}

void RegisterScriptClasses_UserAuthorizationDialog()
{
    zx::RegisterClass<UserAuthorizationDialog, DuruZizezodov>(zx::kEngineImageName, kEngineNamespace,
                                                               "UserAuthorizationDialog");
    DescribeMembersOf<UserAuthorizationDialog>();
}
} // namespace api
