// Drag and drop between containers: UIDragDropItem lifts its item out of its parent (under the current
// UIDragDropRoot, if any), moves it with the finger and on release drops it into the UIDragDropContainer under
// the finger or returns it where it came from, grids and tables re-laying their children. It may drag a copy
// instead, and may require the drag to start horizontally, vertically or after a press-and-hold.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/Routine.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Export/ScriptApi/Vector.h"

namespace api
{
class Collider;
class Collider2D;
} // namespace api

namespace kit
{
class UIButton;
class UIDragScrollView;
class UIGrid;
class UIRoot;
class UITable;

class UIDragDropItem : public api::DuruZizezodov
{
public:
    enum class Restriction : int32_t
    {
        None = 0,
        Horizontal = 1,
        Vertical = 2,
        PressAndHold = 3,
    };
    // mTouchID while no touch drags the item.
    static constexpr int32_t kNoTouch = -2147483647 - 1;

    static void Describe(zx::ClassBuilder<UIDragDropItem>& b);
    void Ctor();

    void OnPress(bool isPressed);
    void Update();
    void OnDragStart();
    void OnDrag(api::Vector2 delta);
    void OnDragEnd();
    void StopDragging(zx::Ref<api::GameObject> surface);

    Restriction restriction;
    bool cloneOnDrag;
    float pressAndHoldDelay;

protected:
    virtual void Start();
    virtual void StartDragging();
    virtual void OnDragDropStart();
    virtual void OnDragDropMove(api::Vector2 delta);
    virtual void OnDragDropRelease(zx::Ref<api::GameObject> surface);
    virtual void OnDragDropEnd() {}
    zx::Routine EnableDragScrollView();
    // The grid and the table from mParent upward.
    void FindLayouts();
    void RepositionLayouts();

    zx::Ref<api::Transform> mTrans;
    zx::Ref<api::Transform> mParent;
    zx::Ref<api::Collider> mCollider;
    zx::Ref<api::Collider2D> mCollider2D;
    zx::Ref<UIButton> mButton;
    zx::Ref<UIRoot> mRoot;
    zx::Ref<UIGrid> mGrid;
    zx::Ref<UITable> mTable;
    int32_t mTouchID;
    float mDragStartTime;
    zx::Ref<UIDragScrollView> mDragScrollView;
    bool mPressed;
    bool mDragging;
};

class UIDragDropContainer : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<UIDragDropContainer>& b);
    void Start();

    // What dropped items become children of; the container's own transform when not set.
    zx::Ref<api::Transform> reparentTarget;
};

class UIDragDropRoot : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<UIDragDropRoot>& b);
    void OnEnable();
    void OnDisable();
    static void ResetForTests();

    // The object under which dragged items travel, while one is enabled.
    static zx::Ref<api::Transform> root;
};
} // namespace kit
