// The UI camera's set-up, its class-wide state, the ray cast through all UI cameras with its hit filter,
// depth order and clip test, and Notify, the one road of every event.
#include "WidgetKit/Interaction/UICamera.h"

#include <climits>
#include <cmath>
#include <utility>

#include "Runtime/Camera/ScriptApi/ScreenClasses.h"
#include "Runtime/Export/ScriptApi/Application.h"
#include "WidgetKit/Interaction/UIInput.h"
#include "WidgetKit/Internal/ComponentTable.h"
#include "WidgetKit/Internal/RealTime.h"
#include "WidgetKit/Internal/ZUDATools.h"
#include "WidgetKit/Widgets/UIPanel.h"
#include "WidgetKit/Widgets/UIRect.h"
#include "WidgetKit/Widgets/UIRoot.h"
#include "WidgetKit/Widgets/UIWidget.h"
#include "WidgetKit/Widgets/ZUDADebug.h"

namespace kit
{
namespace
{
// What the casts ask of every collider they meet, every frame: its own widget, and the panels above it (the
// second also depends on where the object hangs, which its transform's change stamp follows).
ComponentTable<512> s_OwnWidgets;
ComponentTable<512> s_NearestPanels;

// The array of ray hits the 3D casts keep from one cast to the next (held by a GC handle, so a cast makes no
// array while the hits fit), taken by one cast at a time: a cast made while another runs (from a hit check)
// is handed an array of its own.
uint32_t s_CastHitsHandle = 0;
// Used for address comparison and not dereferenced, so a stale value does no harm by itself.
zx::Object* s_CastHitsArray = nullptr; // what the handle was made for
bool s_CastHitsTaken = false;

// Borrows the kept array on construction and hands it back on destruction, so the flag is released
// on every way out of a cast.
class CastHits
{
public:
    CastHits() : m_Outer(!s_CastHitsTaken)
    {
        // A nested cast leaves `hits` null and leaves the flag and the handle alone in both
        // constructor and destructor.
        if (!m_Outer)
            return;
        s_CastHitsTaken = true;
        // A handle of a runtime since stopped may name another object now, or nothing.
        zx::Object* kept = zx::Collector::GetHandleTarget(s_CastHitsHandle);
        m_Ours = kept && kept == s_CastHitsArray;
        // The class is checked as well as the address, because another object may have come to
        // live at that address.
        if (m_Ours && kept->GetClass() == zx::ClassOf<zx::Array<api::RaycastHit>>())
            hits = zx::Ref<zx::Array<api::RaycastHit>>(static_cast<zx::Array<api::RaycastHit>*>(kept));
    }
    ~CastHits()
    {
        if (!m_Outer)
            return;
        s_CastHitsTaken = false;
        // The array was large enough and is still the one the handle holds, so the handle can stay
        // as it is.
        if (m_Ours && hits.GetObject() == s_CastHitsArray)
            return;
        // The cast replaced the array, so the old handle is given up. When it was not ours it is
        // left alone, since freeing it could release something that belongs to another holder.
        if (m_Ours)
            zx::Collector::FreeHandle(s_CastHitsHandle);
        s_CastHitsHandle = zx::Collector::NewHandle(hits.GetObject());
        s_CastHitsArray = hits.GetObject();
    }
    // A copy would run the destructor twice, clearing the flag early and exchanging the handle a
    // second time.
    CastHits(const CastHits&) = delete;
    CastHits& operator=(const CastHits&) = delete;

    zx::Ref<zx::Array<api::RaycastHit>> hits;

private:
    bool m_Ours = false; // the handle holds the array it was made for
    bool m_Outer;
};

// Whether a cast holds mHits: a cast made from a hit check while another collects its candidates there must
// not empty them.
bool s_CandidatesTaken = false;

constexpr api::KeyCode kCamKeyReturn = static_cast<api::KeyCode>(13);
constexpr api::KeyCode kCamKeyEscape = static_cast<api::KeyCode>(27);
constexpr api::KeyCode kCamKeyJoystickButton0 = static_cast<api::KeyCode>(330);
constexpr api::KeyCode kCamKeyJoystickButton1 = static_cast<api::KeyCode>(331);

bool UICameraIsOverUI(const zx::Ref<api::GameObject>& go)
{
    // fallThrough is excluded explicitly because Start may set it to the UIRoot object itself,
    // which the parent search would accept as UI.
    return go && go != UICamera::fallThrough && ZUDATools::FindInParents<UIRoot>(go);
}
} // namespace

zx::Ref<BetterList<zx::Ref<UICamera>>> UICamera::list;
zx::Ref<UICamera::GetKeyStateFunc> UICamera::GetKeyDown;
zx::Ref<UICamera::GetKeyStateFunc> UICamera::GetKeyUp;
zx::Ref<UICamera::GetKeyStateFunc> UICamera::GetKey;
zx::Ref<UICamera::GetAxisFunc> UICamera::GetAxis;
zx::Ref<UICamera::OnScreenResize> UICamera::onScreenResize;
zx::Ref<UICamera::OnCustomInput> UICamera::onCustomInput;
bool UICamera::showTooltips = true;
api::Vector2 UICamera::lastTouchPosition;
api::Vector3 UICamera::lastWorldPosition;
api::RaycastHit UICamera::lastHit;
zx::Ref<UICamera> UICamera::current;
zx::Ref<api::Camera> UICamera::currentCamera;
UICamera::ControlScheme UICamera::currentScheme = UICamera::ControlScheme::Mouse;
int32_t UICamera::currentTouchID = -100;
api::KeyCode UICamera::currentKey = api::KeyCode::None;
zx::Ref<UICamera::MouseOrTouch> UICamera::currentTouch;
bool UICamera::inputHasFocus = false;
zx::Ref<api::GameObject> UICamera::mGenericHandler;
zx::Ref<api::GameObject> UICamera::fallThrough;
zx::Ref<UICamera::VoidDelegate> UICamera::onClick;
zx::Ref<UICamera::VoidDelegate> UICamera::onDoubleClick;
zx::Ref<UICamera::BoolDelegate> UICamera::onHover;
zx::Ref<UICamera::BoolDelegate> UICamera::onPress;
zx::Ref<UICamera::BoolDelegate> UICamera::onSelect;
zx::Ref<UICamera::FloatDelegate> UICamera::onScroll;
zx::Ref<UICamera::VectorDelegate> UICamera::onDrag;
zx::Ref<UICamera::VoidDelegate> UICamera::onDragStart;
zx::Ref<UICamera::ObjectDelegate> UICamera::onDragOver;
zx::Ref<UICamera::ObjectDelegate> UICamera::onDragOut;
zx::Ref<UICamera::VoidDelegate> UICamera::onDragEnd;
zx::Ref<UICamera::ObjectDelegate> UICamera::onDrop;
zx::Ref<UICamera::KeyCodeDelegate> UICamera::onKey;
zx::Ref<UICamera::BoolDelegate> UICamera::onTooltip;
zx::Ref<UICamera::MoveDelegate> UICamera::onMouseMove;
zx::Ref<api::GameObject> UICamera::mCurrentSelection;
zx::Ref<api::GameObject> UICamera::mNextSelection;
UICamera::ControlScheme UICamera::mNextScheme = UICamera::ControlScheme::Controller;
zx::Ref<zx::Array<zx::Ref<UICamera::MouseOrTouch>>> UICamera::mMouse;
zx::Ref<api::GameObject> UICamera::mHover;
zx::Ref<UICamera::MouseOrTouch> UICamera::controller;
float UICamera::mNextEvent = 0.0f;
zx::Ref<zx::List<int32_t>> UICamera::mTouchIds;
zx::Ref<zx::List<zx::Ref<UICamera::MouseOrTouch>>> UICamera::mTouches;
int32_t UICamera::mWidth = 0;
int32_t UICamera::mHeight = 0;
bool UICamera::isDragging = false;
zx::Ref<api::GameObject> UICamera::hoveredObject;
UICamera::DepthEntry UICamera::mHit;
zx::Ref<BetterList<UICamera::DepthEntry>> UICamera::mHits;
// The plane z = 0 facing -z, on which Raycast2D turns a ray into a point.
api::Plane UICamera::m2DPlane(api::Vector3(0.0f, 0.0f, -1.0f), 0.0f);
bool UICamera::mNotifying = false;
bool UICamera::mUsingTouchEvents = true;

// ---- Pointer records ------------------------------------------------------------------------------------

void UICamera::MouseOrTouch::Describe(zx::ClassBuilder<MouseOrTouch>& b)
{
    b.Field("pos", &MouseOrTouch::pos).Public();
    b.Field("lastPos", &MouseOrTouch::lastPos).Public();
    b.Field("delta", &MouseOrTouch::delta).Public();
    b.Field("totalDelta", &MouseOrTouch::totalDelta).Public();
    b.Field("pressedCam", &MouseOrTouch::pressedCam).Public();
    b.Field("last", &MouseOrTouch::last).Public();
    b.Field("current", &MouseOrTouch::current).Public();
    b.Field("pressed", &MouseOrTouch::pressed).Public();
    b.Field("dragged", &MouseOrTouch::dragged).Public();
    b.Field("pressTime", &MouseOrTouch::pressTime).Public();
    b.Field("clickTime", &MouseOrTouch::clickTime).Public();
    b.Field("clickNotification", &MouseOrTouch::clickNotification).Public();
    b.Field("touchBegan", &MouseOrTouch::touchBegan).Public();
    b.Field("pressStarted", &MouseOrTouch::pressStarted).Public();
    b.Field("dragStarted", &MouseOrTouch::dragStarted).Public();
    b.Method<&MouseOrTouch::get_deltaTime>("get_deltaTime");
    b.Method<&MouseOrTouch::get_isOverUI>("get_isOverUI");
}

void UICamera::MouseOrTouch::Ctor()
{
    clickNotification = ClickNotification::Always;
    touchBegan = true;
}

float UICamera::MouseOrTouch::get_deltaTime()
{
    // Pressed at 12.0 and asked at 12.5 this gives 0.5; a record whose touch has not begun gives
    // 0.
    return touchBegan ? RealTime::get_time() - pressTime : 0.0f;
}

bool UICamera::MouseOrTouch::get_isOverUI()
{
    return UICameraIsOverUI(current);
}

// ---- Registration and state -----------------------------------------------------------------------------

void UICamera::Describe(zx::ClassBuilder<UICamera>& b)
{
    b.Field("eventType", &UICamera::eventType).Public();
    b.Field("eventsGoToColliders", &UICamera::eventsGoToColliders).Public();
    b.Field("eventReceiverMask", &UICamera::eventReceiverMask).Public();
    b.Field("debug", &UICamera::debug).Public();
    b.Field("useMouse", &UICamera::useMouse).Public();
    b.Field("useTouch", &UICamera::useTouch).Public();
    b.Field("allowMultiTouch", &UICamera::allowMultiTouch).Public();
    b.Field("useKeyboard", &UICamera::useKeyboard).Public();
    b.Field("useController", &UICamera::useController).Public();
    b.Field("stickyTooltip", &UICamera::stickyTooltip).Public();
    b.Field("tooltipDelay", &UICamera::tooltipDelay).Public();
    b.Field("mouseDragThreshold", &UICamera::mouseDragThreshold).Public();
    b.Field("mouseClickThreshold", &UICamera::mouseClickThreshold).Public();
    b.Field("touchDragThreshold", &UICamera::touchDragThreshold).Public();
    b.Field("touchClickThreshold", &UICamera::touchClickThreshold).Public();
    b.Field("rangeDistance", &UICamera::rangeDistance).Public();
    b.Field("scrollAxisName", &UICamera::scrollAxisName).Public();
    b.Field("verticalAxisName", &UICamera::verticalAxisName).Public();
    b.Field("horizontalAxisName", &UICamera::horizontalAxisName).Public();
    b.Field("submitKey0", &UICamera::submitKey0).Public();
    b.Field("submitKey1", &UICamera::submitKey1).Public();
    b.Field("cancelKey0", &UICamera::cancelKey0).Public();
    b.Field("cancelKey1", &UICamera::cancelKey1).Public();
    b.Field("mTooltip", &UICamera::mTooltip);
    b.Field("mCam", &UICamera::mCam);
    b.Field("mTooltipTime", &UICamera::mTooltipTime);
    b.Field("mNextRaycast", &UICamera::mNextRaycast);

    // lastHit and mHit are not listed: the collector's static scan misreads value records that hold
    // references. They only name colliders and objects the scene keeps alive, and mHit is emptied after
    // every cast.
    b.Static("list", &UICamera::list);
    b.Static("GetKeyDown", &UICamera::GetKeyDown);
    b.Static("GetKeyUp", &UICamera::GetKeyUp);
    b.Static("GetKey", &UICamera::GetKey);
    b.Static("GetAxis", &UICamera::GetAxis);
    b.Static("onScreenResize", &UICamera::onScreenResize);
    b.Static("onCustomInput", &UICamera::onCustomInput);
    b.Static("showTooltips", &UICamera::showTooltips);
    b.Static("lastTouchPosition", &UICamera::lastTouchPosition);
    b.Static("lastWorldPosition", &UICamera::lastWorldPosition);
    b.Static("current", &UICamera::current);
    b.Static("currentCamera", &UICamera::currentCamera);
    b.Static("currentScheme", &UICamera::currentScheme);
    b.Static("currentTouchID", &UICamera::currentTouchID);
    b.Static("currentKey", &UICamera::currentKey);
    b.Static("currentTouch", &UICamera::currentTouch);
    b.Static("inputHasFocus", &UICamera::inputHasFocus);
    b.Static("mGenericHandler", &UICamera::mGenericHandler);
    b.Static("fallThrough", &UICamera::fallThrough);
    b.Static("onClick", &UICamera::onClick);
    b.Static("onDoubleClick", &UICamera::onDoubleClick);
    b.Static("onHover", &UICamera::onHover);
    b.Static("onPress", &UICamera::onPress);
    b.Static("onSelect", &UICamera::onSelect);
    b.Static("onScroll", &UICamera::onScroll);
    b.Static("onDrag", &UICamera::onDrag);
    b.Static("onDragStart", &UICamera::onDragStart);
    b.Static("onDragOver", &UICamera::onDragOver);
    b.Static("onDragOut", &UICamera::onDragOut);
    b.Static("onDragEnd", &UICamera::onDragEnd);
    b.Static("onDrop", &UICamera::onDrop);
    b.Static("onKey", &UICamera::onKey);
    b.Static("onTooltip", &UICamera::onTooltip);
    b.Static("onMouseMove", &UICamera::onMouseMove);
    b.Static("mCurrentSelection", &UICamera::mCurrentSelection);
    b.Static("mNextSelection", &UICamera::mNextSelection);
    b.Static("mNextScheme", &UICamera::mNextScheme);
    b.Static("mMouse", &UICamera::mMouse);
    b.Static("mHover", &UICamera::mHover);
    b.Static("controller", &UICamera::controller);
    b.Static("mNextEvent", &UICamera::mNextEvent);
    b.Static("mTouchIds", &UICamera::mTouchIds);
    b.Static("mTouches", &UICamera::mTouches);
    b.Static("mWidth", &UICamera::mWidth);
    b.Static("mHeight", &UICamera::mHeight);
    b.Static("isDragging", &UICamera::isDragging);
    b.Static("hoveredObject", &UICamera::hoveredObject);
    b.Static("mHits", &UICamera::mHits);
    b.Static("m2DPlane", &UICamera::m2DPlane);
    b.Static("mNotifying", &UICamera::mNotifying);
    b.Static("mUsingTouchEvents", &UICamera::mUsingTouchEvents);

    b.Method<&UICamera::get_cachedCamera>("get_cachedCamera");
    b.Method<&UICamera::get_handlesEvents>("get_handlesEvents");
    b.Method<&UICamera::get_eventHandler>("get_eventHandler");
    b.Method<&UICamera::get_mainCamera>("get_mainCamera");
    b.Method<&UICamera::get_selectedObject>("get_selectedObject");
    b.Method<&UICamera::set_selectedObject>("set_selectedObject");
    b.Method<&UICamera::Notify>("Notify");
    b.Method<static_cast<bool (*)(api::Vector3)>(&UICamera::Raycast)>("Raycast");
}

void UICamera::Ctor()
{
    eventType = EventType::UI_3D;
    // -1 has all bits set, so by default the receiver mask excludes no layer.
    eventReceiverMask = api::LayerMask{-1};
    useMouse = true;
    useTouch = true;
    allowMultiTouch = true;
    useKeyboard = true;
    useController = true;
    stickyTooltip = true;
    tooltipDelay = 1.0f;
    mouseDragThreshold = 4.0f;
    mouseClickThreshold = 10.0f;
    touchDragThreshold = 40.0f;
    touchClickThreshold = 40.0f;
    // A value that is not positive makes Raycast use the distance between the camera's clip
    // planes.
    rangeDistance = -1.0f;
    scrollAxisName = zx::Str("Mouse ScrollWheel");
    verticalAxisName = zx::Str("Vertical");
    horizontalAxisName = zx::Str("Horizontal");
    submitKey0 = kCamKeyReturn;
    submitKey1 = kCamKeyJoystickButton0;
    cancelKey0 = kCamKeyEscape;
    cancelKey1 = kCamKeyJoystickButton1;
}

void UICamera::EnsureStatics()
{
    // Each part is made when it is null, so Awake and Start may both call this without losing
    // records already in use.
    if (mMouse.IsNull())
    {
        mMouse = zx::Array<zx::Ref<MouseOrTouch>>::New(3);
        for (int32_t i = 0; i < 3; ++i)
            mMouse->Data()[i] = zx::New<MouseOrTouch>();
    }
    if (controller.IsNull())
        controller = zx::New<MouseOrTouch>();
    // One test covers both lists, so mTouchIds and mTouches have to be created and cleared
    // together.
    if (mTouches.IsNull())
    {
        mTouchIds = zx::New<zx::List<int32_t>>();
        mTouches = zx::New<zx::List<zx::Ref<MouseOrTouch>>>();
    }
    // The engine's input functions fill in just where nothing is set, so a replacement assigned
    // earlier stays in place.
    if (GetKeyDown.IsNull())
        GetKeyDown = GetKeyStateFunc::Bind<&api::Input::GetKeyDown>();
    if (GetKeyUp.IsNull())
        GetKeyUp = GetKeyStateFunc::Bind<&api::Input::GetKeyUp>();
    if (GetKey.IsNull())
        GetKey = GetKeyStateFunc::Bind<&api::Input::GetKey>();
    if (GetAxis.IsNull())
        GetAxis = GetAxisFunc::Bind<&api::Input::GetAxis>();
}

zx::Ref<BetterList<UICamera::DepthEntry>>& UICamera::Hits()
{
    if (mHits.IsNull())
        mHits = zx::New<BetterList<DepthEntry>>();
    return mHits;
}

// Lends the shared mHits list to the outermost cast and gives a nested one a list of its own,
// returning the loan on destruction.
class UICamera::CastCandidates
{
public:
    CastCandidates() : m_Outer(!s_CandidatesTaken)
    {
        if (m_Outer)
        {
            s_CandidatesTaken = true;
            // The shared list arrives empty, because PickDeepest clears it both when it finds a
            // hit and when it does not.
            m_List = Hits();
        }
        else
            m_List = zx::New<BetterList<DepthEntry>>();
    }
    ~CastCandidates()
    {
        // A nested cast must not clear the flag, or a further cast would take the list while the
        // outer one still fills it.
        if (m_Outer)
            s_CandidatesTaken = false;
    }
    CastCandidates(const CastCandidates&) = delete;
    CastCandidates& operator=(const CastCandidates&) = delete;

    BetterList<DepthEntry>& List() { return *m_List; }

private:
    zx::Ref<BetterList<DepthEntry>> m_List;
    bool m_Outer;
};

BetterList<zx::Ref<UICamera>>& UICamera::GetList()
{
    if (list.IsNull())
        list = zx::New<BetterList<zx::Ref<UICamera>>>();
    return *list;
}

void UICamera::ResetForTests()
{
    // The tables are keyed by object pointer, and a later runtime may place different objects at
    // the same addresses.
    s_OwnWidgets.Reset();
    s_NearestPanels.Reset();
    s_CastHitsHandle = 0; // the handle goes with the runtime that made it
    s_CastHitsArray = nullptr;
    list = nullptr;
    GetKeyDown = GetKeyUp = GetKey = nullptr;
    GetAxis = nullptr;
    onScreenResize = nullptr;
    onCustomInput = nullptr;
    showTooltips = true;
    lastTouchPosition = api::Vector2();
    lastWorldPosition = api::Vector3();
    lastHit = api::RaycastHit();
    current = nullptr;
    currentCamera = nullptr;
    currentScheme = ControlScheme::Mouse;
    currentTouchID = -100;
    currentKey = api::KeyCode::None;
    currentTouch = nullptr;
    inputHasFocus = false;
    mGenericHandler = fallThrough = nullptr;
    onClick = onDoubleClick = onDragStart = onDragEnd = nullptr;
    onHover = onPress = onSelect = onTooltip = nullptr;
    onScroll = nullptr;
    onDrag = nullptr;
    onDragOver = onDragOut = onDrop = nullptr;
    onKey = nullptr;
    onMouseMove = nullptr;
    mCurrentSelection = mNextSelection = nullptr;
    mNextScheme = ControlScheme::Controller;
    mMouse = nullptr;
    mHover = nullptr;
    controller = nullptr;
    mNextEvent = 0.0f;
    mTouchIds = nullptr;
    mTouches = nullptr;
    mWidth = mHeight = 0;
    isDragging = false;
    hoveredObject = nullptr;
    mHit = DepthEntry();
    mHits = nullptr;
    m2DPlane = api::Plane(api::Vector3(0.0f, 0.0f, -1.0f), 0.0f);
    mNotifying = false;
    mUsingTouchEvents = true;
}

// ---- Cameras --------------------------------------------------------------------------------------------

zx::Ref<api::Camera> UICamera::get_cachedCamera()
{
    // The lookup is repeated for as long as no camera is held.
    if (!mCam)
        mCam = GetComponent<api::Camera>();
    return mCam;
}

bool UICamera::get_handlesEvents()
{
    return get_eventHandler().Get() == this;
}

zx::Ref<UICamera> UICamera::get_eventHandler()
{
    // The list is ordered by depth, highest first, so the first usable entry is the topmost
    // camera. With depths 3 (switched off) and 1, the camera at depth 1 handles the events.
    BetterList<zx::Ref<UICamera>>& cameras = GetList();
    for (int32_t i = 0; i < cameras.size; ++i)
    {
        zx::Ref<UICamera> cam = cameras.buffer->Data()[i];
        if (cam && cam->get_enabled() && ZUDATools::GetActive(cam->get_gameObject()))
            return cam;
    }
    return nullptr;
}

zx::Ref<api::Camera> UICamera::get_mainCamera()
{
    zx::Ref<UICamera> handler = get_eventHandler();
    return handler ? handler->get_cachedCamera() : nullptr;
}

api::Ray UICamera::get_currentRay()
{
    // Relies on currentCamera, which Raycast sets, and on the position of the current pointer;
    // without either, a default ray is returned.
    if (currentCamera && currentTouch)
        return currentCamera->ScreenPointToRay(api::Vector3(currentTouch->pos.x, currentTouch->pos.y, 0.0f));
    return api::Ray();
}

bool UICamera::get_isOverUI()
{
    if (currentTouch)
        return currentTouch->get_isOverUI();
    return UICameraIsOverUI(hoveredObject);
}

zx::Ref<UICamera> UICamera::FindCameraForLayer(int32_t layer)
{
    // The layer is reduced to 0..31 and shifted as unsigned, so layer 31 does not overflow a
    // signed int. Layer 5 gives 32, and layer 33 wraps to layer 1, giving 2.
    const int32_t bit = static_cast<int32_t>(1u << (static_cast<uint32_t>(layer) & 31u));
    BetterList<zx::Ref<UICamera>>& cameras = GetList();
    for (int32_t i = 0; i < cameras.size; ++i)
    {
        zx::Ref<UICamera> cam = cameras.buffer->Data()[i];
        zx::Ref<api::Camera> engineCam = cam ? cam->get_cachedCamera() : nullptr;
        // With several cameras drawing the layer, the one with the highest depth is returned
        // because of the list order.
        if (engineCam && (engineCam->get_cullingMask() & bit) != 0)
            return cam;
    }
    return nullptr;
}

int32_t UICamera::CompareFunc(zx::Ref<UICamera> a, zx::Ref<UICamera> b)
{
    // Orders higher depth first: 2 against 1 gives -1. Both arguments must be non-null and have an
    // engine camera, as neither is checked here.
    const float da = a->get_cachedCamera()->get_depth();
    const float db = b->get_cachedCamera()->get_depth();
    if (da < db)
        return 1;
    if (da > db)
        return -1;
    return 0;
}

bool UICamera::IsHighlighted(zx::Ref<api::GameObject> go)
{
    if (currentScheme == ControlScheme::Mouse)
        return go && hoveredObject == go;
    if (currentScheme == ControlScheme::Controller)
        return go && mCurrentSelection == go;
    // Under a scheme other than mouse or controller nothing counts as highlighted, so after a
    // touch the button feedbacks return to rest rather than to hover.
    return false;
}

// ---- Set-up ---------------------------------------------------------------------------------------------

void UICamera::Awake()
{
    // Has to run first, because the mouse records are written further down.
    EnsureStatics();
    mWidth = api::Screen::get_width();
    mHeight = api::Screen::get_height();
    // The shipped platform: only touches, whatever the scene stores. The player's window feeds its mouse
    // as touches.
    if (api::Application::get_platform() == api::RuntimePlatform::IPhonePlayer)
    {
        useTouch = true;
        useMouse = false;
        useKeyboard = false;
        useController = false;
    }
    const api::Vector3 mouse = api::Input::get_mousePosition();
    const api::Vector2 pos(mouse.x, mouse.y);
    mMouse->Data()[0]->pos = pos;
    for (int32_t i = 1; i < 3; ++i)
    {
        mMouse->Data()[i]->pos = pos;
        mMouse->Data()[i]->lastPos = pos;
    }
    lastTouchPosition = pos;
}

void UICamera::OnEnable()
{
    BetterList<zx::Ref<UICamera>>& cameras = GetList();
    cameras.Add(zx::Ref<UICamera>(this));
    // A stable sort by depth, highest first: equal depths keep their enabling order.
    cameras.Sort([](const zx::Ref<UICamera>& a, const zx::Ref<UICamera>& b) {
        // An entry without a camera sorts as depth 0, so the comparison works even if a camera
        // component is gone.
        zx::Ref<api::Camera> ca = a ? a->get_cachedCamera() : nullptr;
        zx::Ref<api::Camera> cb = b ? b->get_cachedCamera() : nullptr;
        const float da = ca ? ca->get_depth() : 0.0f;
        const float db = cb ? cb->get_depth() : 0.0f;
        return da < db ? 1 : (da > db ? -1 : 0);
    });
}

void UICamera::OnDisable()
{
    // Pairs with the Add in OnEnable; without it, enabling again would list the same camera twice.
    GetList().Remove(zx::Ref<UICamera>(this));
}

void UICamera::Start()
{
    EnsureStatics();
    zx::Ref<api::Camera> cam = get_cachedCamera();
    // Orthographic sorting orders transparent objects by distance along the view direction, so a
    // perspective UI camera does not reorder widgets that lie off its centre.
    if (cam && eventType != EventType::World_3D && cam->get_transparencySortMode() != api::TransparencySortMode::Orthographic)
        cam->set_transparencySortMode(api::TransparencySortMode::Orthographic);
    if (api::Application::get_isPlaying())
    {
        // Shared by all the cameras: the first to start in play mode sets it to the nearest UIRoot
        // above it, else to its parent, else to its own object. A value already set is kept.
        if (!fallThrough)
        {
            if (zx::Ref<UIRoot> root = ZUDATools::FindInParents<UIRoot>(get_gameObject()))
                fallThrough = root->get_gameObject();
            else if (zx::Ref<api::Transform> parent = get_transform()->get_parent())
                fallThrough = parent->get_gameObject();
            else
                fallThrough = get_gameObject();
        }
        // The engine sends no mouse messages of its own through this camera.
        if (cam)
            cam->set_eventMask(0);
    }
    // The debug switch is global, so just the camera that handles events applies its setting;
    // otherwise the last one to start would decide.
    if (get_handlesEvents())
        ZUDADebug::set_debugRaycast(debug);
}

// ---- Ray casts ------------------------------------------------------------------------------------------

zx::Ref<UIWidget> UICamera::OwnWidget(zx::Ref<api::GameObject> go)
{
    return s_OwnWidgets.Get<UIWidget>(go.GetObject(), [&] { return go->GetComponent<UIWidget>(); });
}

int32_t UICamera::RaycastDepthOf(zx::Ref<api::GameObject> go)
{
    // A widget on the object itself gives the depth; without one it is calculated from the object.
    if (zx::Ref<UIWidget> own = OwnWidget(go))
        return own->get_raycastDepth();
    return ZUDATools::CalculateRaycastDepth(go);
}

// Gives the depth used to rank a hit, with INT32_MAX meaning that the object cannot be hit at this
// point. Callers must test for that value before sorting, as it would otherwise rank highest.
int32_t UICamera::HitDepth(zx::Ref<api::GameObject> go, api::Vector3 worldPoint)
{
    if (zx::Ref<UIWidget> w = OwnWidget(go))
    {
        if (!w->get_isVisible())
            return INT32_MAX;
        // Without a custom check the widget's depth is final, and the second widget lookup below
        // is avoided.
        if (!w->hitCheck)
            return w->get_raycastDepth();
        if (!w->hitCheck->Invoke(worldPoint))
            return INT32_MAX;
        // The check is script: it may have changed the object's widgets or depths.
        return RaycastDepthOf(go);
    }
    zx::Ref<UIRect> rect = ZUDATools::FindInParents<UIRect>(go);
    // An object with no widget of its own is judged by the nearest rect above it: a final alpha of
    // 0.0005 rejects the hit, 0.01 lets it through.
    if (rect && rect->finalAlpha < 0.001f)
        return INT32_MAX;
    return ZUDATools::CalculateRaycastDepth(go);
}

bool UICamera::IsVisible(api::Vector3 worldPoint, zx::Ref<api::GameObject> go)
{
    const int64_t stamp = go->get_transform()->Internal_GetChangeStamp();
    zx::Ref<UIPanel> nearest =
        s_NearestPanels.Get<UIPanel>(go.GetObject(), stamp, [&] { return ZUDATools::FindInParents<UIPanel>(go); });
    // Clipping is cumulative: the point has to be visible in the nearest panel and in each of its
    // parent panels. An object under no panel counts as visible.
    for (zx::Ref<UIPanel> panel = nearest; panel; panel = panel->get_parentPanel())
        if (!panel->IsVisible(worldPoint))
            return false;
    return true;
}

bool UICamera::IsVisible(const DepthEntry& de)
{
    return IsVisible(de.point, de.go);
}

bool UICamera::PickDeepest(BetterList<DepthEntry>& hits, bool setHit)
{
    // Sorts by descending depth, so the first entry that passes the clip test is the front one.
    // With depths 5, 9 and 7, where 9 is clipped away, the order is 9, 7, 5 and the object at 7 is
    // hit.
    hits.Sort([](const DepthEntry& a, const DepthEntry& b) { return b.depth < a.depth ? -1 : (b.depth > a.depth ? 1 : 0); });
    for (int32_t i = 0; i < hits.size; ++i)
    {
        const DepthEntry& entry = hits.buffer->Data()[i];
        if (!IsVisible(entry))
            continue;
        // The 2D cast passes false: it has no 3D hit record to publish and sets the world position
        // itself.
        if (setHit)
        {
            lastHit = entry.hit;
            lastWorldPosition = entry.point;
        }
        hoveredObject = entry.go;
        // `entry` refers into the list's buffer, so its values are taken out before the list is
        // cleared.
        hits.Clear();
        mHit = DepthEntry();
        return true;
    }
    // No candidate was visible. hoveredObject and lastHit keep their former values, and just the
    // working data is emptied.
    hits.Clear();
    mHit = DepthEntry();
    return false;
}

bool UICamera::Raycast3D(zx::Ref<UICamera> cam, const api::Ray& ray, float dist, int32_t mask)
{
    if (cam->eventType == EventType::World_3D)
    {
        // A world camera takes the nearest collider along the ray, with no widget depth or
        // clipping involved, and the hit is written straight into lastHit.
        if (!api::Physics::Raycast(ray, lastHit, dist, mask))
            return false;
        lastWorldPosition = lastHit.m_Point;
        hoveredObject = lastHit.m_Collider->get_gameObject();
        zx::Ref<UICamera> first = GetList().buffer->Data()[0];
        if (!first->eventsGoToColliders)
            if (zx::Ref<api::Rigidbody> rb = FindRootRigidbody(hoveredObject->get_transform()))
                hoveredObject = rb->get_gameObject();
        return true;
    }
    // Has to outlive every use of `hits`: its destructor is what lets another cast take the array.
    CastHits cast;
    zx::Ref<zx::Array<api::RaycastHit>>& hits = cast.hits;
    // Loops must go by `count` and not by the array's length, because a kept array can be longer
    // and hold results of an earlier cast past that point.
    const int32_t count = api::Physics::Internal_RaycastAllInto(ray.m_Origin, ray.m_Direction, dist, mask, hits);
    if (count > 1)
    {
        CastCandidates candidates;
        for (int32_t i = 0; i < count; ++i)
        {
            const api::RaycastHit& hit = hits->Data()[i];
            zx::Ref<api::GameObject> go = hit.m_Collider->get_gameObject();
            const int32_t depth = HitDepth(go, hit.m_Point);
            if (depth == INT32_MAX)
                continue;
            // Filled in after HitDepth, not before: a hit check may start another cast, and that
            // cast empties mHit when it ends.
            mHit.depth = depth;
            mHit.hit = hit;
            mHit.point = hit.m_Point;
            mHit.go = go;
            candidates.List().Add(mHit);
        }
        return PickDeepest(candidates.List(), true);
    }
    // A single hit needs no list and no sort, but goes through the same depth and clip tests.
    if (count == 1)
    {
        const api::RaycastHit& hit = hits->Data()[0];
        zx::Ref<api::GameObject> go = hit.m_Collider->get_gameObject();
        // A lone collider whose widgets are all disabled is skipped as among many.
        if (HitDepth(go, hit.m_Point) == INT32_MAX || !IsVisible(hit.m_Point, go))
            return false;
        // The shared results are written once both tests have passed, so a rejected collider
        // leaves them as they were.
        lastHit = hit;
        lastWorldPosition = hit.m_Point;
        hoveredObject = go;
        return true;
    }
    return false;
}

bool UICamera::Raycast2D(zx::Ref<UICamera> cam, const api::Ray& ray, int32_t mask)
{
    float enter = 0.0f;
    // A ray that does not meet the plane, such as one parallel to it, has no 2D point and so hits
    // nothing.
    if (!m2DPlane.Raycast(ray, enter))
        return false;
    const api::Vector3 point = ray.GetPoint(enter);
    const api::Vector2 point2(point.x, point.y);
    if (cam->eventType == EventType::World_2D)
    {
        zx::Ref<api::Collider2D> c = api::Physics2D::OverlapPoint(point2, mask);
        if (!c)
            return false;
        lastWorldPosition = point;
        hoveredObject = c->get_gameObject();
        // When events do not go to colliders, the object of a rigidbody found further up receives
        // them, letting several child colliders act as one object.
        if (!cam->eventsGoToColliders)
            if (zx::Ref<api::Rigidbody2D> rb = FindRootRigidbody2D(hoveredObject->get_transform()))
                hoveredObject = rb->get_gameObject();
        return true;
    }
    // Set before the search, so the position on the plane is updated even when no collider lies
    // there.
    lastWorldPosition = point;
    zx::Ref<zx::Array<zx::Ref<api::Collider2D>>> found = api::Physics2D::OverlapPointAll(point2, mask);
    const int32_t count = found ? found->GetLength() : 0;
    if (count > 1)
    {
        CastCandidates candidates;
        for (int32_t i = 0; i < count; ++i)
        {
            zx::Ref<api::GameObject> go = found->Data()[i]->get_gameObject();
            const int32_t depth = HitDepth(go, point);
            if (depth == INT32_MAX)
                continue;
            mHit.depth = depth;
            // A 2D overlap yields no RaycastHit, so an empty one replaces what an earlier entry
            // left.
            mHit.hit = api::RaycastHit();
            mHit.point = point;
            mHit.go = go;
            candidates.List().Add(mHit);
        }
        lastWorldPosition = point; // a cast from a hit check moves it
        return PickDeepest(candidates.List(), false);
    }
    if (count == 1)
    {
        zx::Ref<api::GameObject> go = found->Data()[0]->get_gameObject();
        // HitDepth comes first, so the walk up the panels is skipped for an object that cannot be
        // hit.
        const bool hit = HitDepth(go, point) != INT32_MAX && IsVisible(point, go);
        // Written again for the same reason as above, before the result is looked at, so it holds
        // for a miss too.
        lastWorldPosition = point;
        if (!hit)
            return false;
        hoveredObject = go;
        return true;
    }
    return false;
}

// Tries the cameras from the highest depth down and stops at the first one that hits something, so
// a lower camera receives the pointer just where those above it miss.
bool UICamera::Raycast(api::Vector3 inPos)
{
    BetterList<zx::Ref<UICamera>>& cameras = GetList();
    for (int32_t i = 0; i < cameras.size; ++i)
    {
        zx::Ref<UICamera> cam = cameras.buffer->Data()[i];
        if (!cam || !cam->get_enabled() || !ZUDATools::GetActive(cam->get_gameObject()))
            continue;
        zx::Ref<api::Camera> engineCam = cam->get_cachedCamera();
        // After a hit this names the camera that made it; after a complete miss it names the last
        // enabled camera tried.
        currentCamera = engineCam;
        if (!engineCam)
            continue;
        const api::Vector3 vp = engineCam->ScreenToViewportPoint(inPos);
        // The viewport test skips a camera that does not cover the position: for one on the right
        // half of a 1000 pixel wide screen, x = 250 gives -0.5. NaN needs its own test because it
        // fails both range comparisons and would pass as inside.
        if (std::isnan(vp.x) || std::isnan(vp.y) || vp.x < 0.0f || vp.x > 1.0f || vp.y < 0.0f || vp.y > 1.0f)
            continue;
        const api::Ray ray = engineCam->ScreenPointToRay(inPos);
        // A layer has to be in both masks: 0110 drawn by the camera and 0011 allowed for events
        // leave 0010.
        const int32_t mask = engineCam->get_cullingMask() & cam->eventReceiverMask.m_Mask;
        // The ray starts on the near plane, so with planes at 0.3 and 1000 a length of 999.7
        // reaches just to the far plane.
        const float dist = cam->rangeDistance > 0.0f ? cam->rangeDistance
                                                     : engineCam->get_farClipPlane() - engineCam->get_nearClipPlane();
        const bool is3D = cam->eventType == EventType::World_3D || cam->eventType == EventType::UI_3D;
        if (is3D ? Raycast3D(cam, ray, dist, mask) : Raycast2D(cam, ray, mask))
            return true;
    }
    // A miss does not clear hoveredObject, so a caller has to go by the returned value and not by
    // that field.
    return false;
}

zx::Ref<api::Rigidbody> UICamera::FindRootRigidbody(zx::Ref<api::Transform> trans)
{
    for (; trans; trans = trans->get_parent())
    {
        // Tested before the body on the same object, so a panel ends the search even if it carries
        // a rigidbody itself. Without a panel in the way, the nearest body upwards is returned,
        // not the topmost.
        if (trans->get_gameObject()->GetComponent<UIPanel>())
            return nullptr;
        if (zx::Ref<api::Rigidbody> rb = trans->get_gameObject()->GetComponent<api::Rigidbody>())
            return rb;
    }
    return nullptr;
}

zx::Ref<api::Rigidbody2D> UICamera::FindRootRigidbody2D(zx::Ref<api::Transform> trans)
{
    for (; trans; trans = trans->get_parent())
    {
        // As in the 3D search, a panel cuts off bodies on its own object and above it.
        if (trans->get_gameObject()->GetComponent<UIPanel>())
            return nullptr;
        if (zx::Ref<api::Rigidbody2D> rb = trans->get_gameObject()->GetComponent<api::Rigidbody2D>())
            return rb;
    }
    return nullptr;
}

// ---- Sending --------------------------------------------------------------------------------------------

void UICamera::Notify(zx::Ref<api::GameObject> go, zx::Ref<zx::String> funcName, zx::Ref<zx::Object> obj)
{
    // A message sent from inside the handler of another is dropped.
    if (mNotifying)
        return;
    mNotifying = true;
    // For a null or inactive object the generic handler is not told either.
    if (go && go->get_activeInHierarchy())
    {
        go->SendMessage(funcName, obj, api::SendMessageOptions::DontRequireReceiver);
        // The comparison keeps an object that is itself the generic handler from getting the
        // message twice.
        if (mGenericHandler && mGenericHandler != go)
            mGenericHandler->SendMessage(funcName, obj, api::SendMessageOptions::DontRequireReceiver);
    }
    mNotifying = false;
}

void UICamera::SendBool(zx::Ref<BoolDelegate> d, zx::Ref<api::GameObject> go, const char* name, bool value)
{
    // The delegate is called outside Notify, so its listeners hear of the event even when the
    // message is dropped as nested or the object is inactive. SendVoid, SendObject and SendKey
    // keep the same order.
    if (d)
        d->Invoke(go, value);
    // The value is boxed because a message carries a single object reference as its argument.
    Notify(go, zx::Str(name), zx::Box(value));
}

void UICamera::SendVoid(zx::Ref<VoidDelegate> d, zx::Ref<api::GameObject> go, const char* name)
{
    if (d)
        d->Invoke(go);
    Notify(go, zx::Str(name), nullptr);
}

void UICamera::SendObject(zx::Ref<ObjectDelegate> d, zx::Ref<api::GameObject> go, const char* name,
                          zx::Ref<api::GameObject> obj)
{
    if (d)
        d->Invoke(go, obj);
    // Here the message argument is the other object of the event, while `go` remains the receiver.
    Notify(go, zx::Str(name), zx::Ref<zx::Object>(obj.GetObject()));
}

void UICamera::SendKey(zx::Ref<api::GameObject> go, api::KeyCode key)
{
    if (onKey)
        onKey->Invoke(go, key);
    Notify(go, zx::Str("OnKey"), zx::Box(key));
}
} // namespace kit
