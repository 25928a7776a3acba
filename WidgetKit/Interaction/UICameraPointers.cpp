// The UI camera's per-frame work on pointers: touches and the mouse become pointer records, and each
// record's press, drag and release become events; tooltips, the release of everything on pause, and the
// notice of a changed screen size.
#include "WidgetKit/Interaction/UICamera.h"

#include "Runtime/Camera/ScriptApi/ScreenClasses.h"
#include "WidgetKit/Internal/RealTime.h"
#include "WidgetKit/Widgets/UIRoot.h"

namespace kit
{
namespace
{
// Turns each frame's raw input into events on game objects. Update picks touches or the mouse;
// each source fills a pointer record with position, delta and the object under it, makes it
// currentTouch and calls ProcessTouch, which sends press, drag, hover and click events.
// ProcessTouch compares the record's last and current objects, so both must be set before the
// call. Selection, hover and tooltip state is shared between these steps, which makes their order
// within Update matter. OnApplicationPause ends open presses through the same path.
constexpr int32_t kCamKeyMouse0 = 323;
constexpr api::KeyCode kCamKeyLeftShift = static_cast<api::KeyCode>(304);
constexpr api::KeyCode kCamKeyRightShift = static_cast<api::KeyCode>(303);
constexpr float kCamMouseRaycastInterval = 0.02f;
constexpr float kCamDoubleClickTime = 0.35f;
// Compared with a squared length, so the mouse counts as moved from about 0.032 units on.
constexpr float kCamMouseStill = 0.001f;

api::Vector3 CamPointerPoint(api::Vector2 pos)
{
    return api::Vector3(pos.x, pos.y, 0.0f);
}
} // namespace

// ---- Frame steps ----------------------------------------------------------------------------------------

void UICamera::Update()
{
    if (!get_handlesEvents())
        return;
    EnsureStatics();
    current = zx::Ref<UICamera>(this);
    // With useTouch on, the mouse is still served: ProcessTouches calls ProcessMouse itself in
    // frames without touches.
    if (useTouch)
        ProcessTouches();
    else if (useMouse)
        ProcessMouse();
    if (onCustomInput)
        onCustomInput->Invoke();
    // The cancel key only requests an empty selection; ChangeSelection applies it at the end of
    // the frame. mCurrentSelection is therefore still set below, and ProcessOthers can send Escape
    // to the object that is about to lose the selection. The second key is tested only if the
    // first was not pressed.
    if (useMouse && mCurrentSelection)
    {
        if (!CancelSelectionOnKey(cancelKey0))
            CancelSelectionOnKey(cancelKey1);
    }
    if (!mCurrentSelection)
        inputHasFocus = false;
    else
        ProcessOthers();
    if (useMouse && mHover)
    {
        if (scrollAxisName && scrollAxisName->GetLength() > 0)
        {
            const float scroll = GetAxis->Invoke(scrollAxisName);
            if (scroll != 0.0f)
            {
                if (onScroll)
                    onScroll->Invoke(mHover, scroll);
                Notify(mHover, zx::Str("OnScroll"), zx::Box(scroll));
            }
        }
        // A time of 0 means that no tooltip is scheduled. ShowTooltip resets it to 0, so one
        // schedule shows one tooltip; either shift key skips the rest of the delay.
        if (showTooltips && mTooltipTime != 0.0f &&
            (mTooltipTime < RealTime::get_time() || GetKey->Invoke(kCamKeyLeftShift) || GetKey->Invoke(kCamKeyRightShift)))
        {
            mTooltip = mHover;
            ShowTooltip(true);
        }
    }
    current = nullptr;
    currentTouchID = -100;
}

void UICamera::LateUpdate()
{
    if (!get_handlesEvents())
        return;
    const int32_t w = api::Screen::get_width();
    const int32_t h = api::Screen::get_height();
    if (w == mWidth && h == mHeight)
        return;
    mWidth = w;
    mHeight = h;
    // The broadcast goes first, so onScreenResize listeners run after the roots have been told to
    // update their anchors.
    UIRoot::Broadcast(zx::Str("UpdateAnchors"));
    if (onScreenResize)
        onScreenResize->Invoke();
}

// Settles hoveredObject in three steps: the raycast's hit, then fallThrough, then the generic
// handler. It can still end up null if none of them is set, so callers must accept a pointer over
// nothing.
void UICamera::RaycastOrFallThrough(api::Vector3 pos)
{
    if (!Raycast(pos))
        hoveredObject = fallThrough;
    if (!hoveredObject)
        hoveredObject = mGenericHandler;
}

// ---- Touches --------------------------------------------------------------------------------------------

void UICamera::ProcessTouches()
{
    currentScheme = ControlScheme::Touch;
    const int32_t count = api::Input::get_touchCount();
    for (int32_t i = 0; i < count; ++i)
    {
        const api::Touch touch = api::Input::GetTouch(i);
        // Without multi-touch every finger maps to id 1, and the break at the end of the loop
        // leaves the other touches unread.
        currentTouchID = allowMultiTouch ? touch.get_fingerId() : 1;
        currentTouch = GetTouch(currentTouchID);
        zx::Ref<MouseOrTouch> t = currentTouch;
        // GetTouch marks a new record as touchBegan, so a finger whose Began phase was missed
        // still gets its press. If it is first seen as Ended, press and release both happen in
        // this one step.
        const bool pressed = touch.get_phase() == api::TouchPhase::Began || t->touchBegan;
        const bool unpressed = touch.get_phase() == api::TouchPhase::Canceled || touch.get_phase() == api::TouchPhase::Ended;
        t->touchBegan = false;
        // The old position belongs to an earlier frame or is unset at a press, so a press has no
        // movement. Later, going from (100, 50) to (104, 53) gives (4, 3).
        t->delta = pressed ? api::Vector2() : touch.get_position() - t->pos;
        t->pos = touch.get_position();
        RaycastOrFallThrough(CamPointerPoint(t->pos));
        t->last = t->current;
        t->current = hoveredObject;
        lastTouchPosition = t->pos;
        // Events of a press keep the camera of its start.
        if (pressed)
            t->pressedCam = currentCamera;
        else if (t->pressed)
            currentCamera = t->pressedCam;
        // Moves clickTime to now, so that a click released in this same step falls inside the 0.35
        // s window and counts as a double click.
        if (touch.get_tapCount() > 1)
            t->clickTime = RealTime::get_time();
        ProcessTouch(pressed, unpressed);
        // Must follow ProcessTouch, which still needs the record. Its clickTime goes with it,
        // which is why a touch's double click relies on the tap count above.
        if (unpressed)
            RemoveTouch(currentTouchID);
        t->last = nullptr;
        currentTouch = nullptr;
        if (!allowMultiTouch)
            break;
    }
    if (count == 0)
    {
        // The mouse only from the second frame without touches: the touch's own release may echo as mouse.
        if (mUsingTouchEvents)
        {
            mUsingTouchEvents = false;
            return;
        }
        if (useMouse)
            ProcessMouse();
    }
    else
    {
        mUsingTouchEvents = true;
    }
}

// ---- Mouse ----------------------------------------------------------------------------------------------

void UICamera::ProcessMouse()
{
    zx::Ref<MouseOrTouch>* mouse = mMouse->Data();
    const api::Vector3 position = api::Input::get_mousePosition();
    lastTouchPosition = api::Vector2(position.x, position.y);
    mouse[0]->delta = lastTouchPosition - mouse[0]->pos;
    mouse[0]->pos = lastTouchPosition;
    const bool moved = mouse[0]->delta.get_sqrMagnitude() > kCamMouseStill;
    // The three buttons share one cursor but keep separate press and drag state.
    for (int32_t i = 1; i < 3; ++i)
    {
        mouse[i]->pos = mouse[0]->pos;
        mouse[i]->delta = mouse[0]->delta;
    }

    bool justPressed = false;
    bool held = false;
    for (int32_t i = 0; i < 3; ++i)
    {
        if (api::Input::GetMouseButtonDown(i))
        {
            currentScheme = ControlScheme::Mouse;
            justPressed = held = true;
        }
        else if (api::Input::GetMouseButton(i))
        {
            currentScheme = ControlScheme::Mouse;
            held = true;
        }
    }

    // An idle mouse is cast at most every 0.02 s.
    if (held || moved || mNextRaycast < RealTime::get_time())
    {
        // A held or moving mouse is cast every frame. In a frame without a cast, current keeps its
        // value and hoverChanged below stays false.
        mNextRaycast = RealTime::get_time() + kCamMouseRaycastInterval;
        RaycastOrFallThrough(position);
        for (int32_t i = 0; i < 3; ++i)
            mouse[i]->current = hoveredObject;
    }

    const bool hoverChanged = mouse[0]->last != mouse[0]->current;
    if (hoverChanged)
        currentScheme = ControlScheme::Mouse;

    // Holding a button drops a scheduled tooltip. Movement postpones a scheduled one or hides the
    // one on show; a sticky tooltip reacts only when the hovered object changes.
    if (held)
        mTooltipTime = 0.0f;
    else if (moved && (!stickyTooltip || hoverChanged))
    {
        if (mTooltipTime != 0.0f)
            mTooltipTime = RealTime::get_time() + tooltipDelay;
        else if (mTooltip)
            ShowTooltip(false);
    }

    if (moved && onMouseMove)
    {
        currentTouch = mouse[0];
        onMouseMove->Invoke(currentTouch->delta);
        currentTouch = nullptr;
    }

    // The old object is left before the buttons are processed, so its OnHover false comes ahead of
    // a new press. While a button stays held, the hover is frozen and this waits.
    if ((justPressed || !held) && mHover && hoverChanged)
    {
        currentScheme = ControlScheme::Mouse;
        currentTouch = mouse[0];
        if (mTooltip)
            ShowTooltip(false);
        SendBool(onHover, mHover, "OnHover", false);
        mHover = nullptr;
    }

    for (int32_t i = 0; i < 3; ++i)
    {
        const bool pressed = api::Input::GetMouseButtonDown(i);
        const bool unpressed = api::Input::GetMouseButtonUp(i);
        if (pressed || unpressed)
            currentScheme = ControlScheme::Mouse;
        currentTouch = mouse[i];
        // Buttons 0, 1 and 2 get the ids -1, -2 and -3; GetTouch maps them back with -id - 1.
        currentTouchID = -1 - i;
        currentKey = static_cast<api::KeyCode>(kCamKeyMouse0 + i);
        if (pressed)
            currentTouch->pressedCam = currentCamera;
        else if (currentTouch->pressed)
            currentCamera = currentTouch->pressedCam;
        ProcessTouch(pressed, unpressed);
        currentKey = api::KeyCode::None;
    }

    // Runs after the button loop, so an object is entered only once the release events of this
    // frame are out. The tooltip delay starts anew with each entry.
    if (!held && hoverChanged)
    {
        currentScheme = ControlScheme::Mouse;
        mTooltipTime = RealTime::get_time() + tooltipDelay;
        mHover = mouse[0]->current;
        currentTouch = mouse[0];
        SendBool(onHover, mHover, "OnHover", true);
    }
    currentTouch = nullptr;
    // Next frame's hoverChanged and each button's drag logic compare against this. It comes last
    // because the steps above still need the previous object.
    for (int32_t i = 0; i < 3; ++i)
        mouse[i]->last = mouse[0]->current;
}

// Lets the left button play a touch with id 1, using the button's own record. Nothing happens in
// frames where the button is neither down, held nor released.
void UICamera::ProcessFakeTouches()
{
    const bool down = api::Input::GetMouseButtonDown(0);
    const bool up = api::Input::GetMouseButtonUp(0);
    if (!down && !up && !api::Input::GetMouseButton(0))
        return;
    EnsureStatics();
    currentTouchID = 1;
    currentTouch = mMouse->Data()[0];
    zx::Ref<MouseOrTouch> t = currentTouch;
    t->touchBegan = down;
    if (down)
        t->pressTime = RealTime::get_time();
    const api::Vector3 position = api::Input::get_mousePosition();
    const api::Vector2 pos(position.x, position.y);
    t->delta = down ? api::Vector2() : pos - t->pos;
    t->pos = pos;
    RaycastOrFallThrough(position);
    t->last = t->current;
    t->current = hoveredObject;
    lastTouchPosition = t->pos;
    if (down)
        t->pressedCam = currentCamera;
    else if (t->pressed)
        currentCamera = t->pressedCam;
    ProcessTouch(down, up);
    // The record in use belongs to the mouse and survives; this drops only a list entry that a
    // GetTouch(1) call may have created.
    if (up)
        RemoveTouch(1);
    t->last = nullptr;
    currentTouch = nullptr;
}

// ---- One pointer's events -------------------------------------------------------------------------------

void UICamera::ProcessTouch(bool pressed, bool unpressed)
{
    // Works on currentTouch in three stages: press, movement, release. Press and movement exclude
    // each other, but a release can follow either in the same call, so a very short tap still
    // gives a full press and click.
    zx::Ref<MouseOrTouch> t = currentTouch;
    const bool mouseScheme = currentScheme == ControlScheme::Mouse;
    const float dragThreshold = mouseScheme ? mouseDragThreshold : touchDragThreshold;
    const float clickThreshold = mouseScheme ? mouseClickThreshold : touchClickThreshold;
    // Distances are compared as squares: with a threshold of 4 the limit is 16, which a movement
    // of (3, 3) passes with 18.
    const float dragLimit = dragThreshold * dragThreshold;
    const float clickLimit = clickThreshold * clickThreshold;

    if (pressed)
    {
        if (mTooltip)
            ShowTooltip(false);
        t->pressStarted = true;
        // Closes an earlier press whose release was lost.
        if (t->pressed)
            SendBool(onPress, t->pressed, "OnPress", false);
        // These fields are set before OnPress goes out, so a handler can change them, for example
        // replace dragged, without being overwritten.
        t->pressed = t->current;
        t->dragged = t->current;
        t->clickNotification = ClickNotification::BasedOnDelta;
        t->totalDelta = api::Vector2();
        t->dragStarted = false;
        if (t->pressed)
            SendBool(onPress, t->pressed, "OnPress", true);
        if (t->pressed != mCurrentSelection)
        {
            if (mTooltip)
                ShowTooltip(false);
            // The pending selection stores this scheme. The thresholds and mouseScheme were read
            // earlier and are unaffected for the rest of this call.
            currentScheme = ControlScheme::Touch;
            set_selectedObject(t->pressed);
        }
    }
    else if (t->pressed && (t->delta.get_sqrMagnitude() != 0.0f || t->current != t->last))
    {
        t->totalDelta = t->totalDelta + t->delta;
        const float dist = t->totalDelta.get_sqrMagnitude();
        bool justStarted = false;
        if (!t->dragStarted && t->last != t->current)
        {
            // Left the pressed object before the threshold: the drag starts at once.
            t->dragStarted = true;
            // The first OnDrag carries all movement since the press. The block below then sees
            // last and current differ and sends OnDragOut and OnDragOver for the crossing, after
            // the old object got its OnDragOver here.
            t->delta = t->totalDelta;
            isDragging = true;
            SendVoid(onDragStart, t->dragged, "OnDragStart");
            SendObject(onDragOver, t->last, "OnDragOver", t->dragged);
            isDragging = false;
        }
        else if (!t->dragStarted && dist > dragLimit)
        {
            // With a threshold of 4, steps of (3, 0) and (2, 0) give squares of 9 and then 25. The
            // second passes 16, and the first OnDrag delivers (5, 0).
            justStarted = true;
            t->dragStarted = true;
            t->delta = t->totalDelta;
        }
        if (t->dragStarted)
        {
            if (mTooltip)
                ShowTooltip(false);
            isDragging = true;
            // Read before the handlers run: a click that was already ruled out stays so, even if a
            // handler sets clickNotification during the drag.
            const bool wasDisabled = t->clickNotification == ClickNotification::None;
            if (justStarted)
            {
                SendVoid(onDragStart, t->dragged, "OnDragStart");
                SendObject(onDragOver, t->current, "OnDragOver", t->dragged);
            }
            else if (t->last != t->current)
            {
                SendObject(onDragOut, t->last, "OnDragOut", t->dragged);
                SendObject(onDragOver, t->current, "OnDragOver", t->dragged);
            }
            if (onDrag)
                onDrag->Invoke(t->dragged, t->delta);
            Notify(t->dragged, zx::Str("OnDrag"), zx::Box(t->delta));
            // A release in this same call sends OnDragOut to last, which must by now be the object
            // under the pointer, not the one just left.
            t->last = t->current;
            isDragging = false;
            if (wasDisabled)
                t->clickNotification = ClickNotification::None;
            else if (t->clickNotification == ClickNotification::BasedOnDelta && dist > clickLimit)
                t->clickNotification = ClickNotification::None;
        }
    }

    if (!unpressed)
        return;
    t->pressStarted = false;
    if (mTooltip)
        ShowTooltip(false);
    if (t->pressed)
    {
        // A drag is closed before the press: OnDragOut, OnDragEnd, then OnPress false.
        if (t->dragStarted)
        {
            SendObject(onDragOut, t->last, "OnDragOut", t->dragged);
            SendVoid(onDragEnd, t->dragged, "OnDragEnd");
        }
        SendBool(onPress, t->pressed, "OnPress", false);
        if (mouseScheme)
            SendBool(onHover, t->current, "OnHover", true);
        mHover = t->current;
        if (t->dragged == t->current || (currentScheme != ControlScheme::Controller &&
                                         t->clickNotification != ClickNotification::None &&
                                         t->totalDelta.get_sqrMagnitude() < dragLimit))
        {
            // The release selects its pressed object at once and cancels a pending change.
            mNextSelection = nullptr;
            if (t->pressed != mCurrentSelection)
            {
                mCurrentSelection = t->pressed;
                SendBool(onSelect, t->pressed, "OnSelect", true);
            }
            // A click needs the release to be over the pressed object. A short movement that ends
            // on another object gets this far and selects, but does not click.
            if (t->clickNotification != ClickNotification::None && t->pressed == t->current)
            {
                const float now = RealTime::get_time();
                SendVoid(onClick, t->pressed, "OnClick");
                // A record that never clicked has no first click to pair with (its time 0 would pair with
                // any click in the first 0.35 s after start-up).
                if (t->clickTime != 0.0f && t->clickTime + kCamDoubleClickTime > now)
                    SendVoid(onDoubleClick, t->pressed, "OnDoubleClick");
                // Also set after a double click, so clicks at 1.0, 1.2 and 1.4 s give two double
                // clicks, at 1.2 and at 1.4.
                t->clickTime = now;
            }
        }
        else if (t->dragStarted)
        {
            SendObject(onDrop, t->current, "OnDrop", t->dragged);
        }
    }
    // clickTime is left alone here, since the next click is paired with it.
    t->dragStarted = false;
    t->pressed = nullptr;
    t->dragged = nullptr;
}

void UICamera::ShowTooltip(bool val)
{
    // mTooltip is cleared only after the event, because it is the event's target.
    mTooltipTime = 0.0f;
    SendBool(onTooltip, mTooltip, "OnTooltip", val);
    if (!val)
        mTooltip = nullptr;
}

// ---- Pause ----------------------------------------------------------------------------------------------

void UICamera::ReleaseOnPause(zx::Ref<MouseOrTouch> t, int32_t id, ControlScheme scheme)
{
    // Ends a press through the normal release code with the click ruled out. A drag that is over
    // another object still ends with OnDragEnd and OnDrop.
    currentTouch = t;
    currentTouchID = id;
    currentScheme = scheme;
    t->clickNotification = ClickNotification::None;
    // The last step's movement was delivered already: the release must not replay it as a new drag.
    t->delta = api::Vector2();
    // Equal last and current objects keep the release from looking like a crossing. For the
    // controller the caller has set both.
    if (scheme != ControlScheme::Controller)
        t->last = t->current;
    ProcessTouch(false, true);
}

void UICamera::OnApplicationPause()
{
    EnsureStatics();
    zx::Ref<MouseOrTouch> saved = currentTouch;
    if (useTouch)
    {
        // Every pressed finger ends without a click, in the order the touches began; then they are forgotten.
        for (int32_t i = 0; i < mTouches->Count();)
        {
            zx::Ref<MouseOrTouch> t = (*mTouches)[i];
            if (!t->pressed)
            {
                ++i;
                continue;
            }
            // Removing an entry moves the next one to index i, so i advances only past unpressed
            // records. The two lists run in parallel and must shrink together.
            ReleaseOnPause(t, (*mTouchIds)[i], ControlScheme::Touch);
            mTouches->RemoveAt(i);
            mTouchIds->RemoveAt(i);
        }
    }
    if (useMouse)
    {
        for (int32_t i = 0; i < 3; ++i)
        {
            zx::Ref<MouseOrTouch> t = mMouse->Data()[i];
            if (!t->pressed)
                continue;
            currentKey = static_cast<api::KeyCode>(kCamKeyMouse0 + i);
            ReleaseOnPause(t, -1 - i, ControlScheme::Mouse);
        }
        currentKey = api::KeyCode::None;
    }
    if (useController && controller->pressed)
    {
        controller->last = controller->current;
        controller->current = mCurrentSelection;
        ReleaseOnPause(controller, -100, ControlScheme::Controller);
        controller->last = nullptr;
    }
    // The releases above replaced currentTouch; a step that was interrupted gets its own pointer
    // back.
    currentTouch = saved;
}

// ---- Records --------------------------------------------------------------------------------------------

zx::Ref<UICamera::MouseOrTouch> UICamera::GetTouch(int32_t id)
{
    EnsureStatics();
    if (id < 0)
    {
        // Only the mouse buttons and the controller have negative ids.
        if (id == -100)
            return controller;
        return GetMouse(-id - 1);
    }
    const int32_t index = mTouchIds->IndexOf(id);
    if (index >= 0)
        return (*mTouches)[index];
    // touchBegan makes the first ProcessTouches step treat this record as a press, whatever phase
    // the finger is in.
    zx::Ref<MouseOrTouch> t = zx::New<MouseOrTouch>();
    t->pressTime = RealTime::get_time();
    t->touchBegan = true;
    mTouchIds->Add(id);
    mTouches->Add(t);
    return t;
}

zx::Ref<UICamera::MouseOrTouch> UICamera::GetMouse(int32_t button)
{
    EnsureStatics();
    // Ids below -3 other than -100 end here, so GetTouch can return null for them.
    if (button < 0 || button > 2)
        return nullptr;
    return mMouse->Data()[button];
}

void UICamera::RemoveTouch(int32_t id)
{
    // The lists may not have been created yet, in which case there is nothing to remove.
    if (mTouchIds.IsNull())
        return;
    const int32_t index = mTouchIds->IndexOf(id);
    if (index < 0)
        return;
    mTouchIds->RemoveAt(index);
    mTouches->RemoveAt(index);
}

bool UICamera::IsPressed(zx::Ref<api::GameObject> go)
{
    // Idle records press nothing, so none is never pressed.
    if (!go)
        return false;
    EnsureStatics();
    for (int32_t i = 0; i < 3; ++i)
        if (mMouse->Data()[i]->pressed == go)
            return true;
    for (int32_t i = 0; i < mTouches->Count(); ++i)
        if ((*mTouches)[i]->pressed == go)
            return true;
    return controller->pressed == go;
}

int32_t UICamera::get_touchCount()
{
    // Counts records with a pressed object, not fingers on the screen; two mouse buttons held on
    // objects count as two.
    EnsureStatics();
    int32_t count = controller->pressed ? 1 : 0;
    for (int32_t i = 0; i < mTouches->Count(); ++i)
        if ((*mTouches)[i]->pressed)
            ++count;
    for (int32_t i = 0; i < 3; ++i)
        if (mMouse->Data()[i]->pressed)
            ++count;
    return count;
}

int32_t UICamera::get_dragCount()
{
    // A press sets dragged at once, so a pointer counts here even before its movement passes the
    // drag threshold.
    EnsureStatics();
    int32_t count = controller->dragged ? 1 : 0;
    for (int32_t i = 0; i < mTouches->Count(); ++i)
        if ((*mTouches)[i]->dragged)
            ++count;
    for (int32_t i = 0; i < 3; ++i)
        if (mMouse->Data()[i]->dragged)
            ++count;
    return count;
}
} // namespace kit
