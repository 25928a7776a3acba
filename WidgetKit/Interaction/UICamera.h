// UICamera: the kit's event source. The first active UI camera reads touches, mouse, keys and controller
// axes each frame, finds the object under each pointer by casting through every listed UI camera, and
// sends what happened to it as messages ("OnPress", "OnClick", "OnDrag" ...), through the static delegates
// and to the generic handler. Set-up, casts and Notify live in UICamera.cpp, pointers in
// UICameraPointers.cpp, keys and the selection in UICameraSelection.cpp.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/Delegate.h"
#include "Platform/Zentrix/List.h"
#include "Platform/Zentrix/Routine.h"
#include "Runtime/Camera/ScriptApi/CameraClasses.h"
#include "Runtime/Dynamics/ScriptApi/DynamicsClasses.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Export/ScriptApi/LayerMask.h"
#include "Runtime/Input/ScriptApi/InputClasses.h"
#include "Runtime/Physics2D/ScriptApi/Physics2DClasses.h"
#include "WidgetKit/Internal/BetterList.h"

namespace kit
{
class UIWidget;

class UICamera : public api::DuruZizezodov
{
public:
    enum class EventType : int32_t
    {
        World_3D = 0, // 3D colliders, the nearest hit wins
        UI_3D = 1,    // 3D colliders, ordered by widget depth
        World_2D = 2, // 2D colliders at the point, the first wins
        UI_2D = 3,    // 2D colliders at the point, ordered by widget depth
    };
    enum class ControlScheme : int32_t
    {
        Mouse = 0,
        Touch = 1,
        Controller = 2,
    };
    enum class ClickNotification : int32_t
    {
        None = 0,
        Always = 1,
        BasedOnDelta = 2, // a click unless the pointer travelled past the click threshold
    };

    // A ray-cast candidate.
    struct DepthEntry
    {
        int32_t depth;
        api::RaycastHit hit; // filled by UI_3D casts only
        api::Vector3 point;
        zx::Ref<api::GameObject> go;
    };

    // One pointer: a mouse button, a finger or the controller.
    class MouseOrTouch : public zx::Object
    {
    public:
        static void Describe(zx::ClassBuilder<MouseOrTouch>& b);
        void Ctor();
        // Seconds since the record was made while it is still new, else 0.
        float get_deltaTime();
        // Over an object of an interface (not the fall-through object).
        bool get_isOverUI();

        api::Vector2 pos;
        api::Vector2 lastPos;
        api::Vector2 delta;
        api::Vector2 totalDelta;
        zx::Ref<api::Camera> pressedCam;
        zx::Ref<api::GameObject> last;
        zx::Ref<api::GameObject> current;
        zx::Ref<api::GameObject> pressed;
        zx::Ref<api::GameObject> dragged;
        float pressTime;
        float clickTime;
        ClickNotification clickNotification;
        bool touchBegan;
        bool pressStarted;
        bool dragStarted;
    };

    using GetKeyStateFunc = zx::Callback<bool(api::KeyCode)>;
    using GetAxisFunc = zx::Callback<float(zx::Ref<zx::String>)>;
    using OnScreenResize = zx::Callback<void()>;
    using OnCustomInput = zx::Callback<void()>;
    using MoveDelegate = zx::Callback<void(api::Vector2)>;
    using VoidDelegate = zx::Callback<void(zx::Ref<api::GameObject>)>;
    using BoolDelegate = zx::Callback<void(zx::Ref<api::GameObject>, bool)>;
    using FloatDelegate = zx::Callback<void(zx::Ref<api::GameObject>, float)>;
    using VectorDelegate = zx::Callback<void(zx::Ref<api::GameObject>, api::Vector2)>;
    using ObjectDelegate = zx::Callback<void(zx::Ref<api::GameObject>, zx::Ref<api::GameObject>)>;
    using KeyCodeDelegate = zx::Callback<void(zx::Ref<api::GameObject>, api::KeyCode)>;

    static void Describe(zx::ClassBuilder<UICamera>& b);
    void Ctor();

    // ---- Set-up and casts (UICamera.cpp)
    // The UI cameras (made on first use).
    static BetterList<zx::Ref<UICamera>>& GetList();
    // The Camera on the same object, looked up again whenever the cached one is gone.
    zx::Ref<api::Camera> get_cachedCamera();
    bool get_handlesEvents();
    bool get_stickyPress() { return true; }
    static zx::Ref<UICamera> get_eventHandler();
    static zx::Ref<api::Camera> get_mainCamera();
    static zx::Ref<api::GameObject> get_genericEventHandler() { return mGenericHandler; }
    static void set_genericEventHandler(zx::Ref<api::GameObject> value) { mGenericHandler = value; }
    static api::Ray get_currentRay();
    static bool get_isOverUI();
    static zx::Ref<UICamera> FindCameraForLayer(int32_t layer);
    static bool Raycast(api::Vector3 inPos);
    static bool IsVisible(const DepthEntry& de);
    static bool IsVisible(api::Vector3 worldPoint, zx::Ref<api::GameObject> go);
    static bool IsHighlighted(zx::Ref<api::GameObject> go);
    static void Notify(zx::Ref<api::GameObject> go, zx::Ref<zx::String> funcName, zx::Ref<zx::Object> obj);
    static zx::Ref<api::Rigidbody> FindRootRigidbody(zx::Ref<api::Transform> trans);
    static zx::Ref<api::Rigidbody2D> FindRootRigidbody2D(zx::Ref<api::Transform> trans);
    static int32_t CompareFunc(zx::Ref<UICamera> a, zx::Ref<UICamera> b);

    virtual void Awake();
    virtual void OnEnable();
    virtual void OnDisable();
    virtual void Start();

    // ---- Pointers (UICameraPointers.cpp)
    void Update();
    void LateUpdate();
    void OnApplicationPause();
    void ProcessTouches();
    void ProcessMouse();
    void ProcessFakeTouches();
    void ProcessTouch(bool pressed, bool unpressed);
    void ShowTooltip(bool val);
    // Negative ids name the mouse records (-1 .. -3) and the controller (-100); none for any other.
    static zx::Ref<MouseOrTouch> GetTouch(int32_t id);
    // Buttons 0 .. 2; none for any other.
    static zx::Ref<MouseOrTouch> GetMouse(int32_t button);
    static void RemoveTouch(int32_t id);
    static bool IsPressed(zx::Ref<api::GameObject> go);
    static int32_t get_touchCount();
    static int32_t get_dragCount();

    // ---- Keys, controller and selection (UICameraSelection.cpp)
    static zx::Ref<api::GameObject> get_selectedObject() { return mCurrentSelection; }
    static void set_selectedObject(zx::Ref<api::GameObject> value);
    static void SetSelection(zx::Ref<api::GameObject> go, ControlScheme scheme);
    zx::Routine ChangeSelection();
    static int32_t GetDirection(api::KeyCode up, api::KeyCode down);
    static int32_t GetDirection(api::KeyCode up0, api::KeyCode up1, api::KeyCode down0, api::KeyCode down1);
    static int32_t GetDirection(zx::Ref<zx::String> axis);
    void ProcessOthers();

    // Every static back to its start state (tests).
    static void ResetForTests();

    // ---- Stored fields
    EventType eventType;
    bool eventsGoToColliders;
    api::LayerMask eventReceiverMask;
    bool debug;
    bool useMouse;
    bool useTouch;
    bool allowMultiTouch;
    bool useKeyboard;
    bool useController;
    bool stickyTooltip;
    float tooltipDelay;
    float mouseDragThreshold;
    float mouseClickThreshold;
    float touchDragThreshold;
    float touchClickThreshold;
    float rangeDistance;
    zx::Ref<zx::String> scrollAxisName;
    zx::Ref<zx::String> verticalAxisName;
    zx::Ref<zx::String> horizontalAxisName;
    api::KeyCode submitKey0;
    api::KeyCode submitKey1;
    api::KeyCode cancelKey0;
    api::KeyCode cancelKey1;

    // ---- Statics shared by every UI camera
    static zx::Ref<BetterList<zx::Ref<UICamera>>> list;
    static zx::Ref<GetKeyStateFunc> GetKeyDown;
    static zx::Ref<GetKeyStateFunc> GetKeyUp;
    static zx::Ref<GetKeyStateFunc> GetKey;
    static zx::Ref<GetAxisFunc> GetAxis;
    static zx::Ref<OnScreenResize> onScreenResize;
    static zx::Ref<OnCustomInput> onCustomInput;
    static bool showTooltips;
    static api::Vector2 lastTouchPosition;
    static api::Vector3 lastWorldPosition;
    static api::RaycastHit lastHit;
    static zx::Ref<UICamera> current;
    static zx::Ref<api::Camera> currentCamera;
    static ControlScheme currentScheme;
    static int32_t currentTouchID;
    static api::KeyCode currentKey;
    static zx::Ref<MouseOrTouch> currentTouch;
    static bool inputHasFocus;
    static zx::Ref<api::GameObject> mGenericHandler;
    static zx::Ref<api::GameObject> fallThrough;
    static zx::Ref<VoidDelegate> onClick;
    static zx::Ref<VoidDelegate> onDoubleClick;
    static zx::Ref<BoolDelegate> onHover;
    static zx::Ref<BoolDelegate> onPress;
    static zx::Ref<BoolDelegate> onSelect;
    static zx::Ref<FloatDelegate> onScroll;
    static zx::Ref<VectorDelegate> onDrag;
    static zx::Ref<VoidDelegate> onDragStart;
    static zx::Ref<ObjectDelegate> onDragOver;
    static zx::Ref<ObjectDelegate> onDragOut;
    static zx::Ref<VoidDelegate> onDragEnd;
    static zx::Ref<ObjectDelegate> onDrop;
    static zx::Ref<KeyCodeDelegate> onKey;
    static zx::Ref<BoolDelegate> onTooltip;
    static zx::Ref<MoveDelegate> onMouseMove;
    static zx::Ref<api::GameObject> mCurrentSelection;
    static zx::Ref<api::GameObject> mNextSelection;
    static ControlScheme mNextScheme;
    static zx::Ref<zx::Array<zx::Ref<MouseOrTouch>>> mMouse;
    static zx::Ref<api::GameObject> mHover;
    static zx::Ref<MouseOrTouch> controller;
    static float mNextEvent;
    // Live touch records in order of creation: ids and records side by side, so a pause walks them in a
    // fixed order.
    static zx::Ref<zx::List<int32_t>> mTouchIds;
    static zx::Ref<zx::List<zx::Ref<MouseOrTouch>>> mTouches;
    static int32_t mWidth;
    static int32_t mHeight;
    static bool isDragging;
    static zx::Ref<api::GameObject> hoveredObject;
    static DepthEntry mHit;
    static zx::Ref<BetterList<DepthEntry>> mHits;
    static api::Plane m2DPlane;
    static bool mNotifying;
    static bool mUsingTouchEvents;

private:
    // Makes the lazily created statics (records, lists, input sources).
    static void EnsureStatics();
    static zx::Ref<BetterList<DepthEntry>>& Hits();
    // The candidate list of one cast: mHits, or a list of its own for a cast made while another's runs.
    class CastCandidates;
    // The hit filter, then the collider's raycast depth: INT32_MAX for what is not hit (invisible widgets,
    // failed hit checks, faded rectangles, objects whose widgets are all disabled). The widget is looked up
    // once unless a hit check has run in between.
    static int32_t HitDepth(zx::Ref<api::GameObject> go, api::Vector3 worldPoint);
    // The widget on the collider's own object, through the casts' table.
    static zx::Ref<UIWidget> OwnWidget(zx::Ref<api::GameObject> go);
    // ZUDATools::CalculateRaycastDepth, its own widget found through the table.
    static int32_t RaycastDepthOf(zx::Ref<api::GameObject> go);
    // The deepest visible candidate of `hits`; clears the list.
    static bool PickDeepest(BetterList<DepthEntry>& hits, bool setHit);
    static bool Raycast3D(zx::Ref<UICamera> cam, const api::Ray& ray, float dist, int32_t mask);
    static bool Raycast2D(zx::Ref<UICamera> cam, const api::Ray& ray, int32_t mask);
    // The fall-through object and then the generic handler stand in for a missed cast.
    static void RaycastOrFallThrough(api::Vector3 pos);

    // Event helpers: the matching delegate, then Notify.
    static void SendBool(zx::Ref<BoolDelegate> d, zx::Ref<api::GameObject> go, const char* name, bool value);
    static void SendVoid(zx::Ref<VoidDelegate> d, zx::Ref<api::GameObject> go, const char* name);
    static void SendObject(zx::Ref<ObjectDelegate> d, zx::Ref<api::GameObject> go, const char* name,
                           zx::Ref<api::GameObject> obj);
    static void SendKey(zx::Ref<api::GameObject> go, api::KeyCode key);
    void ReleaseOnPause(zx::Ref<MouseOrTouch> t, int32_t id, ControlScheme scheme);
    // The cancel key went down: the selection is cleared (true).
    static bool CancelSelectionOnKey(api::KeyCode key);

    zx::Ref<api::GameObject> mTooltip;
    zx::Ref<api::Camera> mCam;
    float mTooltipTime;
    float mNextRaycast;
};
} // namespace kit
