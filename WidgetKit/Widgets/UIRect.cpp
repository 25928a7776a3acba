// The anchored rectangle: caches, anchor resolution and its per-frame order.
#include "WidgetKit/Widgets/UIRect.h"

#include "Runtime/Export/ScriptApi/Bounds.h"
#include "Runtime/Export/ScriptApi/GameObject.h"
#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "WidgetKit/Internal/ComponentTable.h"
#include "WidgetKit/Internal/KitNumbers.h"
#include "WidgetKit/Internal/ZUDATools.h"
#include "WidgetKit/Widgets/UIRoot.h"

namespace kit
{
// Resolves a rectangle's four anchors and decides when they are applied. ResetAnchors links each
// anchor to its target's rectangle or drawing camera and raises mUpdateAnchors. Update then brings
// target rectangles up to date and calls the subclass's OnAnchor, which can measure targets
// through GetSides. The parent, root and camera are looked up on demand and kept behind flags,
// which OnEnable, OnDisable and ParentHasChanged clear. mSides is one buffer shared by all
// rectangles without a camera, so a caller must read it before asking for sides again.
zx::Ref<zx::Array<api::Vector3>> UIRect::mSides;

// ---- AnchorPoint --------------------------------------------------------------------------------------

void AnchorPoint::Describe(zx::ClassBuilder<AnchorPoint>& b)
{
    b.Serializable();
    b.Field("target", &AnchorPoint::target).Public();
    b.Field("relative", &AnchorPoint::relative).Public();
    b.Field("absolute", &AnchorPoint::absolute).Public();
}

// Neither link is stored with the anchor, so after loading both stay unusable until ResetAnchors
// rebuilds them from the target.
void AnchorPoint::DescribeLinks(zx::ClassBuilder<AnchorPoint>& b)
{
    b.Field("rect", &AnchorPoint::rect).Public().NonSerialized();
    b.Field("targetCam", &AnchorPoint::targetCam).Public().NonSerialized();
}

// The half goes upward for negative offsets too: 2.5 becomes 3, but -2.5 becomes -2.
void AnchorPoint::Set(float rel, float abs)
{
    relative = rel;
    absolute = RoundHalfUp(abs);
}

void AnchorPoint::Set(zx::Ref<api::Transform> t, float rel, float abs)
{
    target = t;
    Set(rel, abs);
}

// Compares magnitudes but stores the signed offset. With offsets -3, 10 and 8 the first pair wins,
// giving rel0 and an absolute of -3.
void AnchorPoint::SetToNearest(float rel0, float rel1, float rel2, float abs0, float abs1, float abs2)
{
    const float a0 = api::Mathf::Abs(abs0);
    const float a1 = api::Mathf::Abs(abs1);
    const float a2 = api::Mathf::Abs(abs2);
    if (a0 < a1 && a0 < a2)
        Set(rel0, abs0);
    else if (a1 < a0 && a1 < a2)
        Set(rel1, abs1);
    else
        Set(rel2, abs2);
}

namespace
{
// The camera on each anchor target's object: anchors ask it of the same few targets every frame.
ComponentTable<16> s_TargetCameras;

// Finds a camera that sits on the target itself. This differs from targetCam, which is the camera
// that draws the target's layer.
zx::Ref<api::Camera> CameraOn(const zx::Ref<api::Transform>& target)
{
    return s_TargetCameras.Get<api::Camera>(target.GetObject(), [&] { return target->GetComponent<api::Camera>(); });
}
} // namespace

// A linked rectangle takes precedence over a camera on the same target. Callers must handle the
// null returned when there is no target, or when it has neither.
zx::Ref<zx::Array<api::Vector3>> AnchorPoint::GetSides(zx::Ref<api::Transform> relativeTo)
{
    if (!target)
        return nullptr;
    if (rect)
        return rect->GetSides(relativeTo);
    zx::Ref<api::Camera> cam = CameraOn(target);
    if (cam)
        return ZUDATools::GetSides(cam, relativeTo);
    return nullptr;
}

namespace
{
// The target's position in parent's space (world space without a parent).
api::Vector3 TargetPosition(const zx::Ref<api::Transform>& target, const zx::Ref<api::Transform>& parent)
{
    api::Vector3 pos = target->get_position();
    return parent ? parent->InverseTransformPoint(pos) : pos;
}
} // namespace

// Solves the anchor equation backwards, so relative must already hold its final value. With sides
// at x -100 and 100 and relative 0.5 the reference is 0; a localPos of 12.6 then stores an
// absolute of 13. Without a linked rectangle, relative plays no part and target must be set.
void AnchorPoint::SetHorizontal(zx::Ref<api::Transform> parent, float localPos)
{
    float t;
    if (rect)
    {
        zx::Ref<zx::Array<api::Vector3>> sides = rect->GetSides(parent);
        // Sides are ordered left, top, right, bottom, so indices 0 and 2 span the width.
        t = api::Mathf::Lerp((*sides)[0].x, (*sides)[2].x, relative);
    }
    else
    {
        t = TargetPosition(target, parent).x;
    }
    absolute = RoundHalfUp(localPos - t);
}

// The vertical twin of SetHorizontal, with relative running from the bottom side (index 3) up to
// the top side (index 1).
void AnchorPoint::SetVertical(zx::Ref<api::Transform> parent, float localPos)
{
    float t;
    if (rect)
    {
        zx::Ref<zx::Array<api::Vector3>> sides = rect->GetSides(parent);
        t = api::Mathf::Lerp((*sides)[3].y, (*sides)[1].y, relative);
    }
    else
    {
        t = TargetPosition(target, parent).y;
    }
    absolute = RoundHalfUp(localPos - t);
}

// ---- UIRect: construction and registration ---------------------------------------------------------------

void UIRect::Describe(zx::ClassBuilder<UIRect>& b)
{
    b.Static("mSides", &UIRect::mSides);
    b.Field("leftAnchor", &UIRect::leftAnchor).Public();
    b.Field("rightAnchor", &UIRect::rightAnchor).Public();
    b.Field("bottomAnchor", &UIRect::bottomAnchor).Public();
    b.Field("topAnchor", &UIRect::topAnchor).Public();
    b.Field("updateAnchors", &UIRect::updateAnchors).Public();
    b.Field("mGo", &UIRect::mGo);
    b.Field("mTrans", &UIRect::mTrans);
    b.Field("mChildren", &UIRect::mChildren);
    b.Field("mChanged", &UIRect::mChanged);
    b.Field("mStarted", &UIRect::mStarted);
    b.Field("mParentFound", &UIRect::mParentFound);
    b.Field("mUpdateAnchors", &UIRect::mUpdateAnchors);
    b.Field("mUpdateFrame", &UIRect::mUpdateFrame);
    b.Field("mAnchorsCached", &UIRect::mAnchorsCached);
    b.Field("mRoot", &UIRect::mRoot);
    b.Field("mParent", &UIRect::mParent);
    b.Field("mRootSet", &UIRect::mRootSet);
    b.Field("mCam", &UIRect::mCam);
    b.Field("finalAlpha", &UIRect::finalAlpha).Public().NonSerialized();
    b.Method<&UIRect::UpdateAnchors>("UpdateAnchors").Virtual();
    b.Method<&UIRect::ParentHasChanged>("ParentHasChanged").Virtual();
    b.Method<&UIRect::ResetAnchors>("ResetAnchors");
    b.Method<&UIRect::ResetAndUpdateAnchors>("ResetAndUpdateAnchors");
}

// The right and top anchors start at relative 1 and the other two at 0, so once given a target the
// rectangle spans its full extent.
void UIRect::Ctor()
{
    leftAnchor = zx::New<AnchorPoint>();
    rightAnchor = zx::New<AnchorPoint>(1.0f);
    bottomAnchor = zx::New<AnchorPoint>();
    topAnchor = zx::New<AnchorPoint>(1.0f);
    updateAnchors = AnchorUpdate::OnUpdate;
    mChildren = zx::New<BetterList<zx::Ref<UIRect>>>();
    mChanged = true;
    mUpdateAnchors = true;
    mUpdateFrame = -1;
    finalAlpha = 1.0f;
}

// ---- Queries -------------------------------------------------------------------------------------------

zx::Ref<api::GameObject> UIRect::get_cachedGameObject()
{
    if (!mGo)
        mGo = get_gameObject();
    return mGo;
}

zx::Ref<api::Transform> UIRect::get_cachedTransform()
{
    if (!mTrans)
        mTrans = get_transform();
    return mTrans;
}

zx::Ref<api::Camera> UIRect::get_anchorCamera()
{
    if (!mAnchorsCached)
        ResetAnchors();
    return mCam;
}

namespace
{
// A stored anchor may be missing from damaged data; it then counts as an anchor without a target.
bool HasTarget(const zx::Ref<AnchorPoint>& anchor)
{
    return !anchor.IsNull() && anchor->target;
}
} // namespace

// Unlike get_isAnchored, this and the two axis queries look only at targets and don't consult
// get_canBeAnchored.
bool UIRect::get_isFullyAnchored()
{
    return HasTarget(leftAnchor) && HasTarget(rightAnchor) && HasTarget(topAnchor) && HasTarget(bottomAnchor);
}

bool UIRect::get_isAnchoredHorizontally()
{
    return HasTarget(leftAnchor) || HasTarget(rightAnchor);
}

bool UIRect::get_isAnchoredVertically()
{
    return HasTarget(bottomAnchor) || HasTarget(topAnchor);
}

bool UIRect::get_isAnchored()
{
    return (HasTarget(leftAnchor) || HasTarget(rightAnchor) || HasTarget(topAnchor) || HasTarget(bottomAnchor)) &&
           get_canBeAnchored();
}

zx::Ref<UIRect> UIRect::get_parent()
{
    if (!mParentFound)
    {
        // The flag is set even when nothing is found, so a topmost rectangle doesn't climb the
        // hierarchy on each call. The search starts one level up so that the rectangle doesn't
        // find itself.
        mParentFound = true;
        mParent = ZUDATools::FindInParents<UIRect>(get_cachedTransform()->get_parent());
    }
    return mParent;
}

// The question is passed up to the topmost rectangle, and only that one searches and fills mRoot.
// A rectangle with a parent leaves its own mRoot untouched here.
zx::Ref<UIRoot> UIRect::get_root()
{
    zx::Ref<UIRect> p = get_parent();
    if (p)
        return p->get_root();
    if (!mRootSet)
    {
        mRootSet = true;
        mRoot = ZUDATools::FindInParents<UIRoot>(get_cachedTransform());
    }
    return mRoot;
}

// ---- Commands ------------------------------------------------------------------------------------------

void UIRect::Invalidate(bool includeChildren)
{
    mChanged = true;
    if (!includeChildren || mChildren.IsNull())
        return;
    for (int32_t i = 0; i < mChildren->size; ++i)
        mChildren->buffer->Data()[i]->Invalidate(true);
}

zx::Ref<zx::Array<api::Vector3>> UIRect::GetSides(zx::Ref<api::Transform> relativeTo)
{
    if (!mAnchorsCached)
        ResetAnchors();
    // With a camera, the sides are those of its view at this rectangle's distance. Without one,
    // the rectangle collapses to a point and all four entries hold its position.
    if (mCam)
        return ZUDATools::GetSides(mCam, get_cameraRayDistance(), relativeTo);
    if (mSides.IsNull())
        mSides = zx::Array<api::Vector3>::New(4);
    const api::Vector3 position = get_cachedTransform()->get_position();
    for (int i = 0; i < 4; ++i)
        mSides->Data()[i] = position;
    if (relativeTo)
        for (int i = 0; i < 4; ++i)
            mSides->Data()[i] = relativeTo->InverseTransformPoint(mSides->Data()[i]);
    return mSides;
}

void UIRect::SetAnchor(zx::Ref<api::Transform> t)
{
    for (zx::Ref<AnchorPoint>* anchor : {&leftAnchor, &rightAnchor, &bottomAnchor, &topAnchor})
    {
        // Anchors missing from stored data are created here, while existing ones keep their
        // relative and absolute values.
        if (anchor->IsNull())
            *anchor = zx::New<AnchorPoint>();
        (*anchor)->target = t;
    }
    // The order matters: the links still belong to the previous target until ResetAnchors runs. In
    // OnStart mode UpdateAnchors does nothing, but the flag raised by the reset makes the next
    // Update apply the anchors.
    ResetAnchors();
    UpdateAnchors();
}

void UIRect::SetAnchor(zx::Ref<api::GameObject> go)
{
    SetAnchor(go ? go->get_transform() : zx::Ref<api::Transform>());
}

// Pins each side to the matching side of the target, with offsets counted rightward and upward.
// Passing left 10, bottom 5, right -10 and top -5 leaves a margin of 10 at the sides and 5 above
// and below. A null object clears all four targets.
void UIRect::SetAnchor(zx::Ref<api::GameObject> go, int32_t left, int32_t bottom, int32_t right, int32_t top)
{
    zx::Ref<api::Transform> t = go ? go->get_transform() : zx::Ref<api::Transform>();
    const struct
    {
        zx::Ref<AnchorPoint>* anchor;
        float relative;
        int32_t absolute;
    } sides[] = {{&leftAnchor, 0.0f, left}, {&rightAnchor, 1.0f, right}, {&bottomAnchor, 0.0f, bottom}, {&topAnchor, 1.0f, top}};
    for (const auto& side : sides)
    {
        if (side.anchor->IsNull())
            *side.anchor = zx::New<AnchorPoint>();
        (*side.anchor)->target = t;
        (*side.anchor)->relative = side.relative;
        (*side.anchor)->absolute = side.absolute;
    }
    ResetAnchors();
    UpdateAnchors();
}

void UIRect::ResetAnchors()
{
    // Marked first, so a query that checks the cache while this runs doesn't start the reset
    // again.
    mAnchorsCached = true;
    zx::Ref<AnchorPoint> anchors[] = {leftAnchor, bottomAnchor, rightAnchor, topAnchor};
    for (zx::Ref<AnchorPoint>& anchor : anchors)
        if (!anchor.IsNull())
            anchor->rect = anchor->target ? anchor->target->GetComponent<UIRect>() : zx::Ref<UIRect>();
    mCam = ZUDATools::FindCameraForLayer(get_cachedGameObject()->get_layer());
    for (zx::Ref<AnchorPoint>& anchor : anchors)
    {
        if (anchor.IsNull())
            continue;
        // A target that is itself a rectangle is measured through its sides. Only other targets
        // need the camera that draws them, which GetLocalPos uses. This test relies on the loop
        // above having refreshed rect.
        if (!anchor->target || anchor->rect)
            anchor->targetCam = nullptr;
        else
            anchor->targetCam = ZUDATools::FindCameraForLayer(anchor->target->get_gameObject()->get_layer());
    }
    // Requests one anchoring pass from the next Update, whatever the update mode.
    mUpdateAnchors = true;
}

void UIRect::ResetAndUpdateAnchors()
{
    ResetAnchors();
    UpdateAnchors();
}

// Calls OnAnchor directly, without visiting target rectangles first or recording the frame.
// Targets are therefore taken as they stand, and Update may still anchor again in the same frame.
void UIRect::UpdateAnchors()
{
    if (get_isAnchored() && updateAnchors != AnchorUpdate::OnStart)
        OnAnchor();
}

void UIRect::ParentHasChanged()
{
    mParentFound = false;
    zx::Ref<UIRect> found = ZUDATools::FindInParents<UIRect>(get_cachedTransform()->get_parent());
    if (mParent == found)
        return;
    // Leaves the old parent's list before mParent is replaced, since afterwards nothing would lead
    // back to it and the old parent would keep invalidating this rectangle.
    if (mParent && !mParent->mChildren.IsNull())
        mParent->mChildren->Remove(zx::Ref<UIRect>(this));
    mParent = found;
    if (mParent)
    {
        if (mParent->mChildren.IsNull())
            mParent->mChildren = zx::New<BetterList<zx::Ref<UIRect>>>();
        mParent->mChildren->Add(zx::Ref<UIRect>(this));
    }
    // The root may differ under the new parent, so the next get_root searches again.
    mRootSet = false;
}

// ---- Lifecycle -----------------------------------------------------------------------------------------

void UIRect::OnEnable()
{
    // No frame has the number -1, so the first Update after enabling is not mistaken for a repeat.
    mUpdateFrame = -1;
    if (updateAnchors == AnchorUpdate::OnEnable)
    {
        mAnchorsCached = false;
        mUpdateAnchors = true;
    }
    // Before Start has run, initialisation is left to Start. Otherwise the first activation would
    // call OnInit twice and add this rectangle to its parent's list twice.
    if (mStarted)
        OnInit();
    mUpdateFrame = -1;
}

void UIRect::OnInit()
{
    mChanged = true;
    mRootSet = false;
    mParentFound = false;
    zx::Ref<UIRect> p = get_parent();
    if (p)
    {
        if (p->mChildren.IsNull())
            p->mChildren = zx::New<BetterList<zx::Ref<UIRect>>>();
        p->mChildren->Add(zx::Ref<UIRect>(this));
    }
}

// Undoes the registration made by OnInit, so each later enable can add the rectangle once more.
// The references are dropped too, because it may be moved elsewhere while disabled.
void UIRect::OnDisable()
{
    if (mParent && !mParent->mChildren.IsNull())
        mParent->mChildren->Remove(zx::Ref<UIRect>(this));
    mParent = nullptr;
    mRoot = nullptr;
    mRootSet = false;
    mParentFound = false;
}

void UIRect::Start()
{
    // Set before OnInit so that later OnEnable calls initialise by themselves. OnInit precedes
    // OnStart, so a subclass finds its parent already registered there.
    mStarted = true;
    OnInit();
    OnStart();
}

void UIRect::Update()
{
    if (!mAnchorsCached)
        ResetAnchors();
    const int32_t frame = api::Time::get_frameCount();
    // A second call in a frame that has already been anchored also skips OnUpdate.
    if (mUpdateFrame == frame)
        return;
    // In OnEnable and OnStart modes this block is entered only while mUpdateAnchors is raised, so
    // one reset gives one anchoring pass.
    if (updateAnchors == AnchorUpdate::OnUpdate || mUpdateAnchors)
    {
        // The frame is recorded before the targets are visited, so rectangles anchored to each other stop.
        mUpdateFrame = frame;
        // Cleared before any target or OnAnchor runs, so a reset made during the pass stays
        // pending for the next frame.
        mUpdateAnchors = false;
        bool anchored = false;
        zx::Ref<AnchorPoint> anchors[] = {leftAnchor, bottomAnchor, rightAnchor, topAnchor};
        for (zx::Ref<AnchorPoint>& anchor : anchors)
        {
            if (!HasTarget(anchor))
                continue;
            anchored = true;
            if (anchor->rect && anchor->rect->mUpdateFrame != frame)
                anchor->rect->Update();
        }
        if (anchored)
            OnAnchor();
    }
    OnUpdate();
}

// ---- Protected helpers ---------------------------------------------------------------------------------

api::Vector3 UIRect::GetLocalPos(zx::Ref<AnchorPoint> ac, zx::Ref<api::Transform> trans)
{
    if (!mAnchorsCached)
        ResetAnchors();
    // With no camera on either side there is nothing to project through, so the rectangle's
    // present local position is returned unrounded.
    if (!mCam || ac.IsNull() || !ac->targetCam)
        return get_cachedTransform()->get_localPosition();
    const api::Rect viewport = ac->targetCam->get_rect();
    api::Vector3 pos = ac->targetCam->WorldToViewportPoint(ac->target->get_position());
    // Turns a position within the target camera's viewport into a share of the screen. For a
    // camera covering the right half (x 0.5, width 0.5), its centre 0.5 becomes 0.5 * 0.5 + 0.5 =
    // 0.75. The depth in z passes through unchanged.
    pos = api::Vector3(pos.x * viewport.get_width() + viewport.get_x(), pos.y * viewport.get_height() + viewport.get_y(), pos.z);
    pos = mCam->ViewportToWorldPoint(pos);
    if (trans)
        pos = trans->InverseTransformPoint(pos);
    // Snaps x and y to whole units and leaves z as computed.
    pos.x = static_cast<float>(RoundHalfUp(pos.x));
    pos.y = static_cast<float>(RoundHalfUp(pos.y));
    return pos;
}

float UIRect::get_cameraRayDistance()
{
    if (!mAnchorsCached)
        ResetAnchors();
    if (!mCam)
        return 0.0f;
    // A perspective view widens with distance, so the camera's forward ray is cut with the
    // rectangle's plane. If they don't meet in front of the camera, the midpoint below is used
    // instead.
    if (!mCam->get_orthographic())
    {
        zx::Ref<api::Transform> t = get_cachedTransform();
        zx::Ref<api::Transform> camTrans = mCam->get_transform();
        const api::Plane plane(t->get_rotation() * api::Vector3::get_back(), t->get_position());
        const api::Ray ray(camTrans->get_position(), camTrans->get_rotation() * api::Vector3::get_forward());
        float distance = 0.0f;
        if (plane.Raycast(ray, distance))
            return distance;
    }
    // Halfway between the clip planes: near -10 and far 10 give 0.
    return api::Mathf::Lerp(mCam->get_nearClipPlane(), mCam->get_farClipPlane(), 0.5f);
}

void UIRect::ResetForTests()
{
    mSides = nullptr;
    s_TargetCameras.Reset();
}
} // namespace kit
