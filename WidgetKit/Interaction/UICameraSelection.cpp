// The UI camera's selected object and its keys: selection changes applied at the end of the frame, submit
// keys that press and click the selection, direction keys and controller axes with their repeat delay,
// Tab and the cancel keys.
#include "WidgetKit/Interaction/UICamera.h"

#include "Runtime/Export/ScriptApi/CoroutineClasses.h"
#include "WidgetKit/Interaction/UIInput.h"
#include "WidgetKit/Internal/RealTime.h"

namespace kit
{
namespace
{
// Keeps the selected object and feeds it from keys and controller axes. SetSelection stores a
// target and starts ChangeSelection, which swaps the selection at the end of the frame and sends
// the OnSelect events. ProcessOthers runs once per Update while something is selected: submit keys
// become presses and releases of the controller record through ProcessTouch, and directions, Tab
// and cancel keys become key events on the selection. Callers set currentScheme before selecting,
// since set_selectedObject passes it on.
constexpr api::KeyCode kSelKeyTab = static_cast<api::KeyCode>(9);
constexpr api::KeyCode kSelKeyEscape = static_cast<api::KeyCode>(27);
constexpr api::KeyCode kSelKeyA = static_cast<api::KeyCode>(97);
constexpr api::KeyCode kSelKeyD = static_cast<api::KeyCode>(100);
constexpr api::KeyCode kSelKeyS = static_cast<api::KeyCode>(115);
constexpr api::KeyCode kSelKeyW = static_cast<api::KeyCode>(119);
constexpr api::KeyCode kSelKeyUpArrow = static_cast<api::KeyCode>(273);
constexpr api::KeyCode kSelKeyDownArrow = static_cast<api::KeyCode>(274);
constexpr api::KeyCode kSelKeyRightArrow = static_cast<api::KeyCode>(275);
constexpr api::KeyCode kSelKeyLeftArrow = static_cast<api::KeyCode>(276);
constexpr float kSelAxisPressed = 0.75f;
constexpr float kSelAxisRepeat = 0.25f;

// A key field set to None is never tested.
bool SelKeyTest(const zx::Ref<UICamera::GetKeyStateFunc>& source, api::KeyCode key)
{
    return key != api::KeyCode::None && source->Invoke(key);
}

bool SelHasText(const zx::Ref<zx::String>& text)
{
    return text && text->GetLength() > 0;
}
} // namespace

// ---- Selection ------------------------------------------------------------------------------------------

void UICamera::set_selectedObject(zx::Ref<api::GameObject> value)
{
    SetSelection(value, currentScheme);
}

void UICamera::SetSelection(zx::Ref<api::GameObject> go, ControlScheme scheme)
{
    // A change already pending in this frame only gets a new target.
    if (mNextSelection)
    {
        // The coroutine already started will pick up the new target, so no second one is needed.
        // The scheme of the first request stays.
        mNextSelection = go;
        return;
    }
    if (mCurrentSelection == go)
        return;
    mNextSelection = go;
    mNextScheme = scheme;
    BetterList<zx::Ref<UICamera>>& cameras = GetList();
    if (cameras.size == 0)
        return;
    // The coroutine needs a camera to run on: the one for the target's layer, or the first in the
    // list when the selection is being cleared.
    zx::Ref<UICamera> cam = go ? FindCameraForLayer(go->get_layer()) : cameras.buffer->Data()[0];
    if (cam)
        cam->StartCoroutine(zx::Ref<zx::IEnumerator>(cam->ChangeSelection().Get()));
}

zx::Routine UICamera::ChangeSelection()
{
    co_yield zx::New<api::WaitForEndOfFrame>();
    // Read after the wait, because a release in ProcessTouch can change mCurrentSelection directly
    // in the meantime.
    zx::Ref<api::GameObject> old = mCurrentSelection;
    if (onSelect)
        onSelect->Invoke(old, false);
    Notify(old, zx::Str("OnSelect"), zx::Box(false));
    // Read after the OnSelect false events, so a handler that selects something else while a
    // target is pending redirects this change.
    mCurrentSelection = mNextSelection;
    mNextSelection = nullptr;
    if (mCurrentSelection)
    {
        current = zx::Ref<UICamera>(this);
        currentCamera = get_cachedCamera();
        currentScheme = mNextScheme;
        // ProcessOthers uses this to keep typed letters from acting as direction keys.
        inputHasFocus = static_cast<bool>(mCurrentSelection->GetComponent<UIInput>());
        SendBool(onSelect, mCurrentSelection, "OnSelect", true);
        current = nullptr;
    }
    else
    {
        inputHasFocus = false;
    }
}

// Returns whether the key went down, so that Update tests its second key only if the first did
// nothing.
bool UICamera::CancelSelectionOnKey(api::KeyCode key)
{
    if (!SelKeyTest(GetKeyDown, key))
        return false;
    currentScheme = ControlScheme::Controller;
    currentKey = key;
    set_selectedObject(nullptr);
    return true;
}

// ---- Directions -----------------------------------------------------------------------------------------

int32_t UICamera::GetDirection(api::KeyCode up, api::KeyCode down)
{
    // Tested first, so up wins if both keys go down in one frame. A key held down gives one step,
    // since only the frame of the press counts.
    if (SelKeyTest(GetKeyDown, up))
        return 1;
    if (SelKeyTest(GetKeyDown, down))
        return -1;
    return 0;
}

int32_t UICamera::GetDirection(api::KeyCode up0, api::KeyCode up1, api::KeyCode down0, api::KeyCode down1)
{
    if (SelKeyTest(GetKeyDown, up0) || SelKeyTest(GetKeyDown, up1))
        return 1;
    if (SelKeyTest(GetKeyDown, down0) || SelKeyTest(GetKeyDown, down1))
        return -1;
    return 0;
}

int32_t UICamera::GetDirection(zx::Ref<zx::String> axis)
{
    const float now = RealTime::get_time();
    // A reading of 0.8 at 10.0 s returns 1 and sets mNextEvent to 10.25. The same reading at 10.1
    // s gives 0, and a stick still held gives its next step once 10.25 has passed.
    if (mNextEvent >= now || !SelHasText(axis))
        return 0;
    const float value = GetAxis->Invoke(axis);
    // One shared delay for both axes: a diagonal gives only the axis read first.
    if (value > kSelAxisPressed)
    {
        mNextEvent = now + kSelAxisRepeat;
        return 1;
    }
    if (value < -kSelAxisPressed)
    {
        mNextEvent = now + kSelAxisRepeat;
        return -1;
    }
    return 0;
}

// ---- Keys and controller --------------------------------------------------------------------------------

void UICamera::ProcessOthers()
{
    EnsureStatics();
    currentTouchID = -100;
    currentTouch = controller;

    bool down = false;
    bool up = false;
    // The first two entries are tested for going down, the last two for going up. Both flags can
    // be set in one frame, when one key is pressed as the other is released.
    const api::KeyCode tests[4] = {submitKey0, submitKey1, submitKey0, submitKey1};
    for (int32_t i = 0; i < 4; ++i)
    {
        if (!SelKeyTest(i < 2 ? GetKeyDown : GetKeyUp, tests[i]))
            continue;
        currentKey = tests[i];
        (i < 2 ? down : up) = true;
    }
    if (down || up)
    {
        currentScheme = ControlScheme::Controller;
        // The selection plays the object under the pointer. If it moved from A to B between press
        // and release, last and current differ, so ProcessTouch starts a drag of A and ends it
        // with a drop on B instead of a click.
        controller->last = controller->current;
        controller->current = mCurrentSelection;
        ProcessTouch(down, up);
        controller->last = nullptr;
    }

    int32_t vertical = 0;
    int32_t horizontal = 0;
    if (useKeyboard)
    {
        if (inputHasFocus)
        {
            // With a text field selected, W, A, S and D are left out, so typing them does not move
            // the selection.
            vertical += GetDirection(kSelKeyUpArrow, kSelKeyDownArrow);
            horizontal += GetDirection(kSelKeyRightArrow, kSelKeyLeftArrow);
        }
        else
        {
            vertical += GetDirection(kSelKeyW, kSelKeyUpArrow, kSelKeyS, kSelKeyDownArrow);
            horizontal += GetDirection(kSelKeyD, kSelKeyRightArrow, kSelKeyA, kSelKeyLeftArrow);
        }
    }
    if (useController)
    {
        // Keyboard and axis steps add up: equal ones give 2, opposite ones cancel out. Only the
        // sign is used below, so one frame sends at most one key per direction pair.
        if (SelHasText(verticalAxisName))
            vertical += GetDirection(verticalAxisName);
        if (SelHasText(horizontalAxisName))
            horizontal += GetDirection(horizontalAxisName);
    }
    if (vertical != 0)
    {
        currentScheme = ControlScheme::Controller;
        // Handlers see arrow keys whatever the source was: W and an axis above 0.75 both arrive as
        // the up arrow.
        SendKey(mCurrentSelection, vertical > 0 ? kSelKeyUpArrow : kSelKeyDownArrow);
    }
    if (horizontal != 0)
    {
        currentScheme = ControlScheme::Controller;
        SendKey(mCurrentSelection, horizontal > 0 ? kSelKeyRightArrow : kSelKeyLeftArrow);
    }
    if (useKeyboard && SelKeyTest(GetKeyDown, kSelKeyTab))
    {
        currentKey = kSelKeyTab;
        currentScheme = ControlScheme::Controller;
        SendKey(mCurrentSelection, kSelKeyTab);
    }
    // Either cancel key sends Escape; currentKey tells which one it was.
    const api::KeyCode cancels[2] = {cancelKey0, cancelKey1};
    for (api::KeyCode cancel : cancels)
    {
        if (!SelKeyTest(GetKeyDown, cancel))
            continue;
        currentKey = cancel;
        currentScheme = ControlScheme::Controller;
        SendKey(mCurrentSelection, kSelKeyEscape);
    }
    // Cleared so that code outside this step does not take the controller record or an old key for
    // the current one.
    currentTouch = nullptr;
    currentKey = api::KeyCode::None;
}
} // namespace kit
