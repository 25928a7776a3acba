// UIRect: the abstract anchored rectangle at the base of widgets and panels. Each of its four sides may be
// tied to a target (another rectangle or a camera's view) by a fraction of the target's extent plus a pixel
// offset; the rectangle decides when anchoring runs and in which order, and subclasses do it in OnAnchor.
// It also caches what every rectangle needs: own object and transform, parent rectangle and children, root,
// the camera that draws it, a change flag and the per-frame guard.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/Array.h"
#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Camera/ScriptApi/CameraClasses.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "WidgetKit/Internal/BetterList.h"

namespace kit
{
class UIRoot;
class UIRect;

// One side's anchor: the target, the relative position along its extent and a pixel offset. Only those three
// are stored; the target's rectangle or camera are cached by ResetAnchors.
class AnchorPoint : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<AnchorPoint>& b);
    // The run-time links to the target's rectangle and camera, added after UIRect is registered.
    static void DescribeLinks(zx::ClassBuilder<AnchorPoint>& b);
    void Ctor() {}
    void Ctor(float relativeValue) { relative = relativeValue; }

    // Stores `relative`, and `absolute` rounded with floor(x + 0.5).
    void Set(float rel, float abs);
    void Set(zx::Ref<api::Transform> t, float rel, float abs);
    // The candidate with the strictly smallest |offset| among the first two, else the third.
    void SetToNearest(float abs0, float abs1, float abs2) { SetToNearest(0.0f, 0.5f, 1.0f, abs0, abs1, abs2); }
    void SetToNearest(float rel0, float rel1, float rel2, float abs0, float abs1, float abs2);
    // The target's side points relative to `relativeTo`: a rectangle's, or a camera's view at mid depth; none
    // for anything else.
    zx::Ref<zx::Array<api::Vector3>> GetSides(zx::Ref<api::Transform> relativeTo);
    // Stores the pixel offset that puts this side at localPos (in parent's space): measured from the
    // rectangle's point at `relative` along its extent, else from the target's position.
    void SetHorizontal(zx::Ref<api::Transform> parent, float localPos);
    void SetVertical(zx::Ref<api::Transform> parent, float localPos);

    zx::Ref<api::Transform> target;
    float relative;
    int32_t absolute;
    zx::Ref<UIRect> rect;
    zx::Ref<api::Camera> targetCam;
};

class UIRect : public api::DuruZizezodov
{
public:
    enum class AnchorUpdate : int32_t
    {
        OnEnable = 0,
        OnUpdate = 1,
        OnStart = 2,
    };

    static void Describe(zx::ClassBuilder<UIRect>& b);
    void Ctor();

    zx::Ref<api::GameObject> get_cachedGameObject();
    zx::Ref<api::Transform> get_cachedTransform();
    zx::Ref<api::Camera> get_anchorCamera();
    bool get_isFullyAnchored();
    virtual bool get_isAnchoredHorizontally();
    virtual bool get_isAnchoredVertically();
    virtual bool get_canBeAnchored() { return true; }
    bool get_isAnchored();
    zx::Ref<UIRect> get_parent();
    zx::Ref<UIRoot> get_root();

    virtual float get_alpha() = 0;
    virtual void set_alpha(float value) = 0;
    virtual float CalculateFinalAlpha(int32_t frameID) = 0;
    virtual zx::Ref<zx::Array<api::Vector3>> get_localCorners() = 0;
    virtual zx::Ref<zx::Array<api::Vector3>> get_worldCorners() = 0;

    // Raises the change flag, and on every child rectangle too when asked.
    virtual void Invalidate(bool includeChildren);
    // The midpoints of the left, top, right and bottom sides, in world space or `relativeTo`'s space. One
    // array shared by every rectangle, overwritten by the next call.
    virtual zx::Ref<zx::Array<api::Vector3>> GetSides(zx::Ref<api::Transform> relativeTo);

    void SetAnchor(zx::Ref<api::Transform> t);
    void SetAnchor(zx::Ref<api::GameObject> go);
    void SetAnchor(zx::Ref<api::GameObject> go, int32_t left, int32_t bottom, int32_t right, int32_t top);
    void ResetAnchors();
    void ResetAndUpdateAnchors();
    // Applies the anchors now, unless the rectangle anchors only once at start.
    virtual void UpdateAnchors();
    virtual void SetRect(float x, float y, float width, float height) = 0;
    virtual void ParentHasChanged();

    virtual void OnEnable();
    virtual void OnDisable();
    void Start();
    // The per-frame pass: anchors (each target first, at most once a frame), then OnUpdate.
    void Update();

    // Forgets the shared side buffer.
    static void ResetForTests();

    zx::Ref<AnchorPoint> leftAnchor;
    zx::Ref<AnchorPoint> rightAnchor;
    zx::Ref<AnchorPoint> bottomAnchor;
    zx::Ref<AnchorPoint> topAnchor;
    AnchorUpdate updateAnchors;
    float finalAlpha;

protected:
    virtual void OnInit();
    virtual void OnAnchor() = 0;
    virtual void OnStart() = 0;
    virtual void OnUpdate() {}
    // Where a target without a rectangle sits in `trans`'s space, seen through its own camera and this one.
    api::Vector3 GetLocalPos(zx::Ref<AnchorPoint> ac, zx::Ref<api::Transform> trans);
    // The distance from the drawing camera to this rectangle's plane along the camera's view.
    float get_cameraRayDistance();

    zx::Ref<api::GameObject> mGo;
    zx::Ref<api::Transform> mTrans;
    zx::Ref<BetterList<zx::Ref<UIRect>>> mChildren;
    bool mChanged;
    bool mStarted;
    bool mParentFound;
    bool mUpdateAnchors;
    int32_t mUpdateFrame;
    bool mAnchorsCached;
    zx::Ref<UIRoot> mRoot;
    zx::Ref<UIRect> mParent;
    bool mRootSet;
    zx::Ref<api::Camera> mCam;

private:
    static zx::Ref<zx::Array<api::Vector3>> mSides;
};
} // namespace kit
