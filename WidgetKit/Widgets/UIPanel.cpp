// The panel's list of panels, widget list, alpha, clip area and lookup.
#include "WidgetKit/Widgets/UIPanel.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "WidgetKit/Internal/KitNumbers.h"
#include "WidgetKit/Internal/KitShaderProperties.h"
#include "WidgetKit/Internal/RealTime.h"
#include "WidgetKit/Internal/ZUDAMath.h"
#include "WidgetKit/Internal/ZUDATools.h"
#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Interaction/UIScrollView.h"
#include "WidgetKit/Tweens/SpringPosition.h"
#include "WidgetKit/Widgets/UIDrawCall.h"
#include "WidgetKit/Widgets/UIRoot.h"
#include "WidgetKit/Widgets/UIWidget.h"

namespace kit
{
// Registered panels, kept in CompareFunc order from OnInit until OnDisable. It starts null and
// GetList creates it, so go through GetList instead of reading this field directly.
zx::Ref<zx::List<zx::Ref<UIPanel>>> UIPanel::list;
// One four-element array shared by the panels for corners and sides. The next call that fills it
// overwrites the earlier answer, so copy the points before asking for another set.
zx::Ref<zx::Array<api::Vector3>> UIPanel::mCorners;
// The frame in which LateUpdate last ran its pass; -1 matches no frame and lets the pass run
// again.
int32_t UIPanel::mUpdateFrame = -1;

void UIPanel::Describe(zx::ClassBuilder<UIPanel>& b)
{
    b.Static("list", &UIPanel::list);
    b.Static("mCorners", &UIPanel::mCorners);
    b.Field("showInPanelTool", &UIPanel::showInPanelTool).Public();
    b.Field("generateNormals", &UIPanel::generateNormals).Public();
    b.Field("widgetsAreStatic", &UIPanel::widgetsAreStatic).Public();
    b.Field("cullWhileDragging", &UIPanel::cullWhileDragging).Public();
    b.Field("alwaysOnScreen", &UIPanel::alwaysOnScreen).Public();
    b.Field("anchorOffset", &UIPanel::anchorOffset).Public();
    b.Field("softBorderPadding", &UIPanel::softBorderPadding).Public();
    b.Field("renderQueue", &UIPanel::renderQueue).Public();
    b.Field("startingRenderQueue", &UIPanel::startingRenderQueue).Public();
    b.Field("onGeometryUpdated", &UIPanel::onGeometryUpdated).Public().NonSerialized();
    b.Field("widgets", &UIPanel::widgets).Public().NonSerialized();
    b.Field("worldToLocal", &UIPanel::worldToLocal).Public().NonSerialized();
    b.Field("drawCallClipRange", &UIPanel::drawCallClipRange).Public().NonSerialized();
    b.Field("mClipTexture", &UIPanel::mClipTexture).SerializeField();
    b.Field("mAlpha", &UIPanel::mAlpha).SerializeField();
    b.Field("mClipping", &UIPanel::mClipping).SerializeField();
    b.Field("mClipRange", &UIPanel::mClipRange).SerializeField();
    b.Field("mClipSoftness", &UIPanel::mClipSoftness).SerializeField();
    b.Field("mDepth", &UIPanel::mDepth).SerializeField();
    b.Field("mSortingOrder", &UIPanel::mSortingOrder).SerializeField();
    b.Field("mRebuild", &UIPanel::mRebuild);
    b.Field("mResized", &UIPanel::mResized);
    b.Field("mClipOffset", &UIPanel::mClipOffset).SerializeField();
    b.Field("mMatrixFrame", &UIPanel::mMatrixFrame);
    b.Field("mAlphaFrameID", &UIPanel::mAlphaFrameID);
    b.Field("mLayer", &UIPanel::mLayer);
    b.Field("mUpdateScroll", &UIPanel::mUpdateScroll);
    b.Field("mParentPanel", &UIPanel::mParentPanel);
    b.Field("mOnRender", &UIPanel::mOnRender);
    b.Field("mForced", &UIPanel::mForced);
    b.Field("mCullTime", &UIPanel::mCullTime);
    b.Field("mUpdateTime", &UIPanel::mUpdateTime);
    b.Field("mMin", &UIPanel::mMin);
    b.Field("mMax", &UIPanel::mMax);
    b.Field("onClipMove", &UIPanel::onClipMove).Public().NonSerialized();
    b.Method<&UIPanel::get_depth>("get_depth");
    b.Method<&UIPanel::set_depth>("set_depth");
    b.Method<&UIPanel::get_clipping>("get_clipping");
    b.Method<&UIPanel::set_clipping>("set_clipping");
    b.Method<&UIPanel::get_clipSoftness>("get_clipSoftness");
    b.Method<&UIPanel::set_clipSoftness>("set_clipSoftness");
    b.Method<&UIPanel::get_clipTexture>("get_clipTexture");
    b.Method<&UIPanel::set_clipTexture>("set_clipTexture");
    b.Method<&UIPanel::get_sortingOrder>("get_sortingOrder");
    b.Method<&UIPanel::set_sortingOrder>("set_sortingOrder");
    b.Method<&UIPanel::get_clipCount>("get_clipCount");
    b.Method<&UIPanel::get_parentPanel>("get_parentPanel");
    b.Method<&UIPanel::AddWidget>("AddWidget");
    b.Method<&UIPanel::RemoveWidget>("RemoveWidget");
    b.Method<&UIPanel::RebuildAllDrawCalls>("RebuildAllDrawCalls");
    b.Method<&UIPanel::SetDirty>("SetDirty");
    b.Method<&UIPanel::Refresh>("Refresh");
    b.Method<&UIPanel::FillAllDrawCalls>("FillAllDrawCalls");
    b.Method<&UIPanel::UpdateDrawCalls>("UpdateDrawCalls");
    b.Method<&UIPanel::get_nextUnusedDepth>("get_nextUnusedDepth");
    b.Method<&UIPanel::get_finalClipRegion>("get_finalClipRegion");
    b.Method<&UIPanel::get_width>("get_width");
    b.Method<&UIPanel::get_height>("get_height");
    b.Method<&UIPanel::CalculateConstrainOffset>("CalculateConstrainOffset").Virtual();
    // Both ConstrainTargetToBounds and Find are overloaded, so a bare address would be ambiguous;
    // the cast picks the overload that is registered.
    b.Method<static_cast<bool (UIPanel::*)(zx::Ref<api::Transform>, bool)>(&UIPanel::ConstrainTargetToBounds)>(
        "ConstrainTargetToBounds");
    b.Method<static_cast<zx::Ref<UIPanel> (*)(zx::Ref<api::Transform>, bool, int32_t)>(&UIPanel::Find)>("Find");
}

void UIPanel::DescribeLinks(zx::ClassBuilder<UIPanel>& b)
{
    b.Field("drawCalls", &UIPanel::drawCalls).Public().NonSerialized();
    b.Method<&UIPanel::FillDrawCall>("FillDrawCall");
    b.Method<&UIPanel::FindDrawCall>("FindDrawCall");
    b.Method<&UIPanel::Affects>("Affects");
}

void UIPanel::Ctor()
{
    UIRect::Ctor();
    showInPanelTool = true;
    cullWhileDragging = true;
    softBorderPadding = true;
    renderQueue = RenderQueue::Automatic;
    startingRenderQueue = 3000;
    widgets = zx::New<zx::List<zx::Ref<UIWidget>>>();
    drawCalls = zx::New<zx::List<zx::Ref<UIDrawCall>>>();
    worldToLocal = api::Matrix4x4::get_identity();
    drawCallClipRange = api::Vector4(0.0f, 0.0f, 1.0f, 1.0f);
    mAlpha = 1.0f;
    mClipping = Clipping::None;
    mClipRange = api::Vector4(0.0f, 0.0f, 300.0f, 200.0f);
    mClipSoftness = api::Vector2(4.0f, 4.0f);
    // No frame count equals -1, so the first UpdateTransformMatrix call does its work instead of
    // trusting bounds that were never computed.
    mMatrixFrame = -1;
    mLayer = -1;
}

zx::List<zx::Ref<UIPanel>>& UIPanel::GetList()
{
    if (list.IsNull())
        list = zx::New<zx::List<zx::Ref<UIPanel>>>();
    return *list;
}

// Lower depth comes first. Panels of equal depth are ordered by instance ID, so two panels at
// depth 5 keep the same order from one sort to the next. Only a panel compared with itself, or a
// missing one, gives 0.
int32_t UIPanel::CompareFunc(zx::Ref<UIPanel> a, zx::Ref<UIPanel> b)
{
    if (a.Get() == b.Get() || !a || !b)
        return 0;
    if (a->mDepth < b->mDepth)
        return -1;
    if (a->mDepth > b->mDepth)
        return 1;
    return a->GetInstanceID() < b->GetInstanceID() ? -1 : 1;
}

// Sorts a copy and writes it back slot by slot. The list object and its count stay as they were,
// so a loop that holds a reference to the list can go on while a depth changes.
void UIPanel::SortList()
{
    zx::List<zx::Ref<UIPanel>>& panels = GetList();
    std::vector<zx::Ref<UIPanel>> sorted;
    for (int32_t i = 0; i < panels.Count(); ++i)
        sorted.push_back(panels[i]);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const zx::Ref<UIPanel>& a, const zx::Ref<UIPanel>& b) { return CompareFunc(a, b) < 0; });
    for (int32_t i = 0; i < panels.Count(); ++i)
        panels[i] = sorted[static_cast<size_t>(i)];
}

// The layer matters only when a panel has to be created. Without createIfMissing the answer can be
// none, and callers have to check for it.
zx::Ref<UIPanel> UIPanel::Find(zx::Ref<api::Transform> trans, bool createIfMissing, int32_t layer)
{
    zx::Ref<UIPanel> panel = ZUDATools::FindInParents<UIPanel>(trans);
    if (!panel && createIfMissing)
        panel = ZUDATools::CreateUI(trans, false, layer);
    return panel;
}

// ---- Alpha ---------------------------------------------------------------------------------------------

void UIPanel::set_alpha(float value)
{
    // Clamped before the comparison, so setting 1.5 on a panel that is already at 1 counts as no
    // change and costs no refill.
    const float val = api::Mathf::Clamp01(value);
    if (mAlpha == val)
        return;
    // Three things depend on alpha: the product cached for this frame, the widgets' visibility,
    // which mResized makes UpdateWidgets judge again even for widgets that did not move, and the
    // geometry, which SetDirty has refilled.
    mAlphaFrameID = -1;
    mResized = true;
    mAlpha = val;
    SetDirty();
}

// Multiplies this panel's alpha by its parents' and keeps the product for the frame: a panel at
// 0.5 under a parent at 0.5 gives 0.25. A change within the same frame is seen only once
// mAlphaFrameID has been reset, as set_alpha and Invalidate do.
float UIPanel::CalculateFinalAlpha(int32_t frameID)
{
    if (mAlphaFrameID != frameID)
    {
        mAlphaFrameID = frameID;
        zx::Ref<UIRect> pt = get_parent();
        finalAlpha = pt ? pt->CalculateFinalAlpha(frameID) * mAlpha : mAlpha;
    }
    return finalAlpha;
}

void UIPanel::Invalidate(bool includeChildren)
{
    // Cleared before the base class runs, so whatever it calls in turn computes the alpha again
    // instead of reading the old product.
    mAlphaFrameID = -1;
    UIRect::Invalidate(includeChildren);
}

// ---- Depth and clipping --------------------------------------------------------------------------------

void UIPanel::set_depth(int32_t value)
{
    if (mDepth == value)
        return;
    mDepth = value;
    // List order decides the order in which LateUpdate updates the panels and RenderQueuePass
    // hands out queue numbers, so a new depth has no effect until the list is sorted again.
    SortList();
}

void UIPanel::set_clipping(Clipping value)
{
    if (mClipping == value)
        return;
    mResized = true;
    mClipping = value;
    // mMin and mMax are built from GetViewSize, which switches between region and screen with the
    // clipping mode. Dropping the frame stamp has them computed again even if that was already
    // done this frame.
    mMatrixFrame = -1;
}

// Walks from this panel up the mParentPanel chain, counting itself too: a clipped panel inside
// another clipped panel gives 2. Zero means that nothing from here upward clips, which
// UpdateWidgets and Affects use to stop early.
int32_t UIPanel::get_clipCount()
{
    int32_t count = 0;
    for (zx::Ref<UIPanel> p(this); p; p = p->mParentPanel)
        if (p->get_hasClipping())
            ++count;
    return count;
}

void UIPanel::set_baseClipRegion(api::Vector4 value)
{
    // Differences up to 0.001 in every component are ignored. OnAnchor sends its result through
    // here, and rounding noise would otherwise restart the cull timer and notify listeners though
    // nothing had moved.
    const api::Vector4 d = value - mClipRange;
    if (api::Mathf::Abs(d.x) <= 0.001f && api::Mathf::Abs(d.y) <= 0.001f && api::Mathf::Abs(d.z) <= 0.001f &&
        api::Mathf::Abs(d.w) <= 0.001f)
        return;
    mResized = true;
    RestartCullTimer();
    mClipRange = value;
    // Has to come before the scroll view and the onClipMove listeners are called: if they ask what
    // is visible, the bounds must already follow the new region.
    mMatrixFrame = -1;
    if (zx::Ref<UIScrollView> sv = GetComponent<UIScrollView>())
        sv->UpdatePosition();
    if (onClipMove)
        onClipMove->Invoke(zx::Ref<UIPanel>(this));
}

void UIPanel::set_clipOffset(api::Vector2 value)
{
    if (api::Mathf::Abs(mClipOffset.x - value.x) <= 0.001f && api::Mathf::Abs(mClipOffset.y - value.y) <= 0.001f)
        return;
    mClipOffset = value;
    // Moving the offset also marks the child panels, whose widgets are tested against this panel's
    // bounds in IsVisible. Their own transforms may not have changed, so nothing else would make
    // them look again.
    InvalidateClipping();
    if (onClipMove)
        onClipMove->Invoke(zx::Ref<UIPanel>(this));
}

void UIPanel::RestartCullTimer()
{
    // The first call only arms the timer with 0.001, so initial setup does not count as dragging.
    // Later calls set the end 0.15 seconds ahead: at time 10 it becomes 10.15, and until then a
    // panel with cullWhileDragging off treats its widgets as visible.
    mCullTime = mCullTime == 0.0f ? 0.001f : RealTime::get_time() + 0.15f;
}

// Marks this panel and, by recursion, the panels below it. Children are found by scanning the
// registered list for panels whose mParentPanel is this one, so panels outside the list are not
// reached.
void UIPanel::InvalidateClipping()
{
    mResized = true;
    mMatrixFrame = -1;
    RestartCullTimer();
    zx::List<zx::Ref<UIPanel>>& panels = GetList();
    for (int32_t i = 0; i < panels.Count(); ++i)
    {
        zx::Ref<UIPanel> p = panels[i];
        // The test against this keeps a panel that names itself as parent from recursing forever.
        if (p && p.Get() != this && p->mParentPanel.Get() == this)
            p->InvalidateClipping();
    }
}

void UIPanel::set_clipSoftness(api::Vector2 value)
{
    if (mClipSoftness.x == value.x && mClipSoftness.y == value.y)
        return;
    // No cached state is reset, because mMin and mMax do not depend on the softness. OnAnchor and
    // CalculateConstrainOffset read the new value when they next run.
    mClipSoftness = value;
}

void UIPanel::set_clipTexture(zx::Ref<api::Texture2D> value)
{
    if (mClipTexture.Get() == value.Get())
        return;
    mClipTexture = value;
}

void UIPanel::set_sortingOrder(int32_t value)
{
    if (mSortingOrder == value)
        return;
    // Only stored here; UpdateDrawCalls copies it to the draw calls in the next pass, as it does
    // with the clip texture.
    mSortingOrder = value;
}

api::Vector2 UIPanel::GetViewSize()
{
    // Any mode other than None uses the region's size, including ConstrainButDontClip, which cuts
    // nothing off. Without a region the view is the whole screen.
    if (mClipping != Clipping::None)
        return api::Vector2(mClipRange.z, mClipRange.w);
    return ZUDATools::get_screenSize();
}

// ---- Corners and sides ---------------------------------------------------------------------------------

zx::Ref<zx::Array<api::Vector3>> UIPanel::Corners()
{
    if (mCorners.IsNull())
        mCorners = zx::Array<api::Vector3>::New(4);
    return mCorners;
}

namespace
{
// The clip area's edges in the panel's local space: x0, y0, x1, y1.
api::Vector4 ClipEdges(api::Vector4 range, api::Vector2 offset)
{
    // A range holds the centre in x and y and the full size in z and w. Range (10, 20, 300, 200)
    // with offset (5, 0) gives x0 = 5 + 10 - 150 = -135, y0 = -80, x1 = 165 and y1 = 120.
    const float x0 = offset.x + range.x - 0.5f * range.z;
    const float y0 = offset.y + range.y - 0.5f * range.w;
    return api::Vector4(x0, y0, x0 + range.z, y0 + range.w);
}
} // namespace

// Corners run bottom left, top left, top right, bottom right. This method and get_worldCorners
// call each other, but in opposite modes: each hands over only in the mode the other computes by
// itself. Changing one mode test without the other would make them recurse without end.
zx::Ref<zx::Array<api::Vector3>> UIPanel::get_localCorners()
{
    if (mClipping == Clipping::None)
    {
        zx::Ref<zx::Array<api::Vector3>> corners = get_worldCorners();
        zx::Ref<api::Transform> t = get_cachedTransform();
        // Converted in place, so the array that held world positions now holds local ones.
        for (int i = 0; i < 4; ++i)
            corners->Data()[i] = t->InverseTransformPoint(corners->Data()[i]);
        return corners;
    }
    const api::Vector4 e = ClipEdges(mClipRange, mClipOffset);
    zx::Ref<zx::Array<api::Vector3>> corners = Corners();
    api::Vector3* c = corners->Data();
    c[0] = api::Vector3(e.x, e.y, 0.0f);
    c[1] = api::Vector3(e.x, e.w, 0.0f);
    c[2] = api::Vector3(e.z, e.w, 0.0f);
    c[3] = api::Vector3(e.z, e.y, 0.0f);
    return corners;
}

zx::Ref<zx::Array<api::Vector3>> UIPanel::get_worldCorners()
{
    if (mClipping != Clipping::None)
    {
        zx::Ref<zx::Array<api::Vector3>> corners = get_localCorners();
        zx::Ref<api::Transform> t = get_cachedTransform();
        for (int i = 0; i < 4; ++i)
            corners->Data()[i] = t->TransformPoint(corners->Data()[i]);
        return corners;
    }
    // An unclipped panel covers what its camera sees, at the distance given by
    // get_cameraRayDistance. Without a camera it falls back to a screen-sized rectangle around the
    // origin, moved to the panel's position only when anchorOffset is set.
    if (zx::Ref<api::Camera> cam = get_anchorCamera())
        return ZUDATools::GetWorldCorners(cam, get_cameraRayDistance());
    const api::Vector2 size = GetViewSize();
    const float a = -0.5f * size.x;
    const float b = -0.5f * size.y;
    zx::Ref<zx::Array<api::Vector3>> corners = Corners();
    api::Vector3* c = corners->Data();
    c[0] = api::Vector3(a, b, 0.0f);
    c[1] = api::Vector3(a, b + size.y, 0.0f);
    c[2] = api::Vector3(a + size.x, b + size.y, 0.0f);
    c[3] = api::Vector3(a + size.x, b, 0.0f);
    if (anchorOffset)
    {
        const api::Vector3 pos = get_cachedTransform()->get_position();
        for (int i = 0; i < 4; ++i)
            c[i] = c[i] + pos;
    }
    return corners;
}

// Answers the middle of each edge in the order left, top, right, bottom. OnAnchor reads sides in
// that order, taking x from entries 0 and 2 and y from entries 3 and 1, so it must not change.
zx::Ref<zx::Array<api::Vector3>> UIPanel::GetSides(zx::Ref<api::Transform> relativeTo)
{
    if (mClipping == Clipping::None)
        return UIRect::GetSides(relativeTo);
    const api::Vector4 e = ClipEdges(mClipRange, mClipOffset);
    const float cx = (e.x + e.z) * 0.5f;
    const float cy = (e.y + e.w) * 0.5f;
    zx::Ref<api::Transform> t = get_cachedTransform();
    zx::Ref<zx::Array<api::Vector3>> sides = Corners();
    api::Vector3* s = sides->Data();
    s[0] = t->TransformPoint(api::Vector3(e.x, cy, 0.0f));
    s[1] = t->TransformPoint(api::Vector3(cx, e.w, 0.0f));
    s[2] = t->TransformPoint(api::Vector3(e.z, cy, 0.0f));
    s[3] = t->TransformPoint(api::Vector3(cx, e.y, 0.0f));
    // Without relativeTo the points stay in world space.
    if (relativeTo)
        for (int i = 0; i < 4; ++i)
            s[i] = relativeTo->InverseTransformPoint(s[i]);
    return sides;
}

void UIPanel::SetRect(float x, float y, float width, float height)
{
    // Even sizes keep the region's edges on whole pixels around a whole-pixel centre.
    const int64_t w = static_cast<int64_t>(std::floor(static_cast<double>(width) + 0.5)) & ~int64_t(1);
    // Rounds to the nearest whole number and then clears the lowest bit: 201.4 becomes 201 and
    // then 200. Whatever ends up below 2, negative sizes included, is raised to 2 in the call that
    // follows.
    const int64_t h = static_cast<int64_t>(std::floor(static_cast<double>(height) + 0.5)) & ~int64_t(1);
    set_baseClipRegion(api::Vector4(std::floor(x + 0.5f), std::floor(y + 0.5f), w < 2 ? 2.0f : static_cast<float>(w),
                                    h < 2 ? 2.0f : static_cast<float>(h)));
    if (!get_isAnchored())
        return;
    zx::Ref<api::Transform> t = get_cachedTransform()->get_parent();
    if (leftAnchor->target)
        leftAnchor->SetHorizontal(t, x);
    if (rightAnchor->target)
        rightAnchor->SetHorizontal(t, x + width);
    if (bottomAnchor->target)
        bottomAnchor->SetVertical(t, y);
    if (topAnchor->target)
        topAnchor->SetVertical(t, y + height);
}

// ---- Anchoring and constraining -----------------------------------------------------------------------

namespace
{
// An anchor counts only when the object exists and has a target; the null test has to come first
// because the second half reads through the reference.
bool PanelAnchorSet(const zx::Ref<AnchorPoint>& anchor)
{
    return !anchor.IsNull() && anchor->target;
}

// Gives a raw pointer used only to compare identity. It is null for an unset anchor, so OnAnchor
// first checks that the left one is set: four unset anchors must not pass for a shared target.
api::Transform* PanelAnchorTarget(const zx::Ref<AnchorPoint>& anchor)
{
    return PanelAnchorSet(anchor) ? anchor->target.Get() : nullptr;
}
} // namespace

void UIPanel::OnAnchor()
{
    // Without clipping there is no region to fit to the anchors.
    if (mClipping == Clipping::None)
        return;
    zx::Ref<api::Transform> t = get_cachedTransform();
    zx::Ref<api::Transform> parent = t->get_parent();
    const api::Vector2 size = GetViewSize();
    const api::Vector3 offset = t->get_localPosition();
    float lt, bt, rt, tt;

    api::Transform* shared = PanelAnchorTarget(leftAnchor);
    if (shared && shared == PanelAnchorTarget(bottomAnchor) && shared == PanelAnchorTarget(rightAnchor) &&
        shared == PanelAnchorTarget(topAnchor))
    {
        // All four sides hang on one target, so its sides are fetched once. They come in the space
        // of this panel's parent, the same space as the panel's local position, which is taken off
        // further down.
        zx::Ref<zx::Array<api::Vector3>> sides = leftAnchor->GetSides(parent);
        if (!sides.IsNull())
        {
            const api::Vector3* s = sides->Data();
            // The relative part picks a point between the target's edges and the absolute part
            // shifts it. With edges at -100 and 100, relative 1 and absolute -10 put the side at
            // 100 - 10 = 90.
            lt = ZUDAMath::Lerp(s[0].x, s[2].x, leftAnchor->relative) + static_cast<float>(leftAnchor->absolute);
            rt = ZUDAMath::Lerp(s[0].x, s[2].x, rightAnchor->relative) + static_cast<float>(rightAnchor->absolute);
            bt = ZUDAMath::Lerp(s[3].y, s[1].y, bottomAnchor->relative) + static_cast<float>(bottomAnchor->absolute);
            tt = ZUDAMath::Lerp(s[3].y, s[1].y, topAnchor->relative) + static_cast<float>(topAnchor->absolute);
        }
        else
        {
            // A target that answers no sides is treated as a single point: the relative parts have
            // nothing to span and are ignored, and only the absolute offsets set the sides apart.
            const api::Vector3 lp = GetLocalPos(leftAnchor, parent);
            lt = lp.x + static_cast<float>(leftAnchor->absolute);
            bt = lp.y + static_cast<float>(bottomAnchor->absolute);
            rt = lp.x + static_cast<float>(rightAnchor->absolute);
            tt = lp.y + static_cast<float>(topAnchor->absolute);
        }
    }
    else
    {
        // One side from its own target, or from the region as it is when it has none.
        const auto side = [&](const zx::Ref<AnchorPoint>& anchor, bool horizontal, float current) {
            // The current value is returned unchanged, without the absolute offset, since that
            // offset belongs to a target.
            if (!PanelAnchorSet(anchor))
                return current;
            zx::Ref<zx::Array<api::Vector3>> sides = anchor->GetSides(parent);
            float at;
            if (!sides.IsNull())
            {
                const api::Vector3* s = sides->Data();
                at = horizontal ? ZUDAMath::Lerp(s[0].x, s[2].x, anchor->relative) : ZUDAMath::Lerp(s[3].y, s[1].y, anchor->relative);
            }
            else
            {
                const api::Vector3 lp = GetLocalPos(anchor, parent);
                at = horizontal ? lp.x : lp.y;
            }
            return at + static_cast<float>(anchor->absolute);
        };
        // A side without a target stays where it is: taken into the parent's space like the anchored ones,
        // so the shift below brings it back instead of moving the region by the panel's offset every update.
        const float ox = offset.x + mClipOffset.x;
        const float oy = offset.y + mClipOffset.y;
        // With the panel at x 50, no clip offset, region centre 0 and width 300, the left side
        // goes in as 50 - 150 = -100. The shift below takes 50 off again and leaves -150, the edge
        // it had before.
        lt = side(leftAnchor, true, ox + mClipRange.x - 0.5f * size.x);
        rt = side(rightAnchor, true, ox + mClipRange.x + 0.5f * size.x);
        bt = side(bottomAnchor, false, oy + mClipRange.y - 0.5f * size.y);
        tt = side(topAnchor, false, oy + mClipRange.y + 0.5f * size.y);
    }

    // Takes the sides from the parent's space to that of mClipRange, which is stored without the
    // clip offset. Only the position is removed; the panel's own rotation and scale play no part
    // here.
    lt -= offset.x + mClipOffset.x;
    rt -= offset.x + mClipOffset.x;
    bt -= offset.y + mClipOffset.y;
    tt -= offset.y + mClipOffset.y;
    // The centre is taken from the unclamped sides, so a region raised to its minimum size grows
    // equally both ways. Sides that have crossed over give a negative size, and the minimum
    // catches that too.
    const float cx = api::Mathf::Lerp(lt, rt, 0.5f);
    const float cy = api::Mathf::Lerp(bt, tt, 0.5f);
    float w = rt - lt;
    float h = tt - bt;
    // The soft border needs room of its own: the region never gets narrower than it.
    const float minX = std::max(2.0f, mClipSoftness.x);
    const float minY = std::max(2.0f, mClipSoftness.y);
    if (w < minX)
        w = minX;
    if (h < minY)
        h = minY;
    // Goes through the setter so that an unchanged region stops at its tolerance check, while a
    // real change resets the bounds and reaches the scroll view and the listeners.
    set_baseClipRegion(api::Vector4(cx, cy, w, h));
}

// Takes the content's bounds in the panel's local space and answers the shift that ConstrainRect
// finds for them against the clip area, with z left at 0.
api::Vector3 UIPanel::CalculateConstrainOffset(api::Vector2 min, api::Vector2 max)
{
    const api::Vector4 r = get_finalClipRegion();
    const float hx = r.z * 0.5f;
    const float hy = r.w * 0.5f;
    api::Vector2 areaMin(r.x - hx, r.y - hy);
    api::Vector2 areaMax(r.x + hx, r.y + hy);
    if (softBorderPadding && mClipping == Clipping::SoftClip)
    {
        // Content is held inside the faded border. A region 300 wide around 0 with softness 4
        // leaves -146 to 146 for it.
        areaMin.x += mClipSoftness.x;
        areaMin.y += mClipSoftness.y;
        areaMax.x -= mClipSoftness.x;
        areaMax.y -= mClipSoftness.y;
    }
    const api::Vector2 shift = ZUDAMath::ConstrainRect(min, max, areaMin, areaMax);
    return api::Vector3(shift.x, shift.y, 0.0f);
}

// Answers true when the target had to be moved, even if a spring has only just started. The bounds
// are expected in this panel's local space, which is how the overload below computes them.
bool UIPanel::ConstrainTargetToBounds(zx::Ref<api::Transform> target, api::Bounds& targetBounds, bool immediate)
{
    if (!target)
        return false;
    api::Vector3 min = targetBounds.get_min();
    api::Vector3 max = targetBounds.get_max();
    // Stays 1 for clipped panels, whose region is in local units already. An unclipped panel is
    // measured against the screen size, so the bounds are divided by the root's factor and the
    // shift is multiplied back: with a factor of 2, a shift of -20 becomes -40.
    float ps = 1.0f;
    if (mClipping == Clipping::None)
        if (zx::Ref<UIRoot> r = get_root())
            ps = r->get_pixelSizeAdjustment();
    if (ps != 1.0f)
    {
        min = min / ps;
        max = max / ps;
    }
    const api::Vector3 offset =
        CalculateConstrainOffset(api::Vector2(min.x, min.y), api::Vector2(max.x, max.y)) * ps;
    if (offset.get_sqrMagnitude() == 0.0f)
        return false;
    if (immediate)
    {
        target->set_localPosition(target->get_localPosition() + offset);
        // Keeps the caller's bounds in step with the moved target. The spring branch leaves them
        // alone, because there the target has not moved yet.
        targetBounds.set_center(targetBounds.get_center() + offset);
        // A spring still running would pull the content back out.
        if (zx::Ref<SpringPosition> sp = target->get_gameObject()->GetComponent<SpringPosition>())
            sp->set_enabled(false);
        return true;
    }
    // Eased back in; panels are often dragged while the game is paused, so the spring runs on real time.
    zx::Ref<SpringPosition> sp =
        SpringPosition::Begin(target->get_gameObject(), target->get_localPosition() + offset, 13.0f);
    if (sp)
    {
        sp->ignoreTimeScale = true;
        sp->worldSpace = false;
    }
    return true;
}

bool UIPanel::ConstrainTargetToBounds(zx::Ref<api::Transform> target, bool immediate)
{
    if (!target)
        return false;
    // The bounds are a local copy, so a caller who needs them after the move has to use the
    // overload that takes them by reference.
    api::Bounds bounds = ZUDAMath::CalculateRelativeWidgetBounds(get_cachedTransform(), target);
    return ConstrainTargetToBounds(target, bounds, immediate);
}

// Climbs from this panel towards the widget's own panel and answers whether it gets there. It
// gives up at the first panel with a clip count of 0, because nothing from there up clips.
bool UIPanel::Affects(zx::Ref<UIWidget> w)
{
    if (!w || !w->panel)
        return false;
    for (zx::Ref<UIPanel> p(this); p; p = p->mParentPanel)
    {
        if (p.Get() == w->panel.Get())
            return true;
        if (p->get_clipCount() == 0)
            return false;
    }
    return false;
}

// ---- Widgets -------------------------------------------------------------------------------------------

void UIPanel::AddWidget(zx::Ref<UIWidget> w)
{
    // A new widget can change the extent of the content, so UpdateSelf will refresh the scrollbars
    // of a scroll view on this object.
    mUpdateScroll = true;
    zx::List<zx::Ref<UIWidget>>& list = *widgets;
    if (list.Count() == 0)
        list.Add(w);
    else if (UIWidget::PanelCompareFunc(w, list[0]) == -1)
        list.Insert(0, w);
    else
    {
        // Searches from the back, so the widget lands after those it compares equal to. The test
        // against the first entry has already ruled out the front, so the loop finds a place
        // before it runs out.
        for (int32_t i = list.Count(); i > 0;)
        {
            --i;
            if (UIWidget::PanelCompareFunc(w, list[i]) == -1)
                continue;
            list.Insert(i + 1, w);
            break;
        }
    }
    // Either joins a draw call that fits or asks for a rebuild, so the new widget needs no further
    // step to be drawn.
    FindDrawCall(w);
}

void UIPanel::RemoveWidget(zx::Ref<UIWidget> w)
{
    // Remove fails for a widget this panel does not hold; its draw call then belongs elsewhere and
    // must not be touched.
    if (!w || !widgets->Remove(w))
        return;
    zx::Ref<UIDrawCall> dc = w->drawCall;
    if (!dc)
        return;
    // The draw call's depth range shrinks: only a rebuild finds its new bounds.
    if (w->get_depth() == dc->depthStart || w->get_depth() == dc->depthEnd)
        mRebuild = true;
    // The mesh still contains the widget's vertices. Marked dirty, the draw call is filled again
    // from the widgets left, and UpdateSelf destroys it if there are none.
    dc->isDirty = true;
    w->drawCall = nullptr;
}

// Works like SortList: the widgets are sorted in a copy and written back, and the stable sort
// keeps the order of those that compare equal.
void UIPanel::SortWidgets()
{
    zx::List<zx::Ref<UIWidget>>& list = *widgets;
    std::vector<zx::Ref<UIWidget>> sorted;
    for (int32_t i = 0; i < list.Count(); ++i)
        sorted.push_back(list[i]);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const zx::Ref<UIWidget>& a, const zx::Ref<UIWidget>& b) { return UIWidget::PanelCompareFunc(a, b) < 0; });
    for (int32_t i = 0; i < list.Count(); ++i)
        list[i] = sorted[static_cast<size_t>(i)];
}

void UIPanel::UpdateTransformMatrix()
{
    UpdateTransformMatrix(api::Time::get_frameCount());
}

void UIPanel::UpdateTransformMatrix(int32_t frame)
{
    // Runs at most once per frame, since IsVisible calls it for each test. Code that changes the
    // clip region, its offset or the clipping mode must set mMatrixFrame to -1, or the old bounds
    // last until the next frame.
    if (mMatrixFrame == frame)
        return;
    mMatrixFrame = frame;
    // The engine's inverse is asked again only after the transform or an ancestor moved.
    zx::Ref<api::Transform> t = get_cachedTransform();
    const int64_t stamp = t->Internal_GetChangeStamp();
    // worldToLocal is a public field and other code can overwrite it. Comparing it byte for byte
    // with the copy kept from the last query notices that, even when the transform's stamp has not
    // changed.
    if (!mWorldToLocalKnown || stamp != mWorldToLocalStamp || std::memcmp(&worldToLocal, &mWorldToLocalMade, sizeof(worldToLocal)) != 0)
    {
        worldToLocal = t->get_worldToLocalMatrix();
        mWorldToLocalKnown = true;
        mWorldToLocalStamp = stamp;
        mWorldToLocalMade = worldToLocal;
    }
    const api::Vector2 size = GetViewSize();
    const float hx = size.x * 0.5f;
    const float hy = size.y * 0.5f;
    const float cx = mClipOffset.x + mClipRange.x;
    const float cy = mClipOffset.y + mClipRange.y;
    // The visible area in local space: a 300 by 200 region centred at 0 with clip offset (20, 0)
    // gives (-130, -100) to (170, 100).
    mMin = api::Vector2(cx - hx, cy - hy);
    mMax = api::Vector2(cx + hx, cy + hy);
}

bool UIPanel::UpdateWidgets()
{
    // While the region moves and culling during drags is off, widgets are kept visible, so they do
    // not pop in and out. RestartCullTimer sets the end time and UpdateSelf the current one.
    const bool forceVisible = !cullWhileDragging && mCullTime > mUpdateTime;
    if (mForced != forceVisible)
    {
        // Switching in either direction makes every widget's visibility be judged again; without
        // this, widgets shown by force would stay shown after the drag.
        mForced = forceVisible;
        mResized = true;
    }
    const bool clipped = get_clipCount() != 0;
    bool changed = false;
    const int32_t count = widgets->Count();
    // The count is fixed at the start and also checked against the live list, so widgets added on
    // the way wait for the next pass and removals cannot push the index past the end.
    for (int32_t i = 0; i < count && i < widgets->Count(); ++i)
    {
        zx::Ref<UIWidget> w = (*widgets)[i];
        if (!w || w->panel.Get() != this || !w->get_enabled())
            continue;
        const int32_t frame = api::Time::get_frameCount();
        // UpdateTransform stands on the left so that it runs for every widget. Visibility is
        // worked out again only if the widget reports a change or the panel itself changed.
        if (w->UpdateTransform(frame) || mResized)
        {
            const bool visibleByAlpha = forceVisible || w->CalculateCumulativeAlpha(frame) > 0.001f;
            // The corner test is skipped when neither a clipping panel nor hideIfOffScreen could
            // hide the widget.
            const bool visibleByPanel = forceVisible || ((clipped || w->hideIfOffScreen) ? IsVisible(w) : true);
            w->UpdateVisibility(visibleByAlpha, visibleByPanel);
        }
        if (w->UpdateGeometry(frame))
        {
            changed = true;
            // With a rebuild pending, every draw call is filled again anyway. FindDrawCall can
            // itself request one halfway through the loop, and the remaining widgets then skip
            // this step.
            if (!mRebuild)
            {
                if (w->drawCall)
                    w->drawCall->isDirty = true;
                else
                    FindDrawCall(w);
            }
        }
    }
    if (changed && onGeometryUpdated)
        onGeometryUpdated->Invoke();
    // Cleared only after the loop, because every widget has to see the flag.
    mResized = false;
    return changed;
}

// ---- The per-frame pass and draw calls -----------------------------------------------------------------

void UIPanel::LateUpdate()
{
    const int32_t frame = api::Time::get_frameCount();
    // The first panel called in a frame updates all registered panels, and the calls of the others
    // return here. The pass therefore follows the list's depth order, not the order in which the
    // engine calls the panels.
    if (mUpdateFrame == frame)
        return;
    mUpdateFrame = frame;
    zx::List<zx::Ref<UIPanel>>& panels = GetList();
    const int32_t count = panels.Count();
    for (int32_t i = 0; i < count && i < panels.Count(); ++i)
        if (zx::Ref<UIPanel> p = panels[i])
            p->UpdateSelf();
    // Runs after every panel has been updated, since queue numbers depend on how many draw calls
    // each panel ended up with.
    RenderQueuePass();
}

// Makes the pass run at once even if it already ran this frame. Any registered panel can start it,
// so the first one is used, and all the others are updated along with this one.
void UIPanel::Refresh()
{
    mRebuild = true;
    mUpdateFrame = -1;
    if (GetList().Count() > 0)
        GetList()[0]->LateUpdate();
}

// Has the existing draw calls filled again without regrouping the widgets; a change that alters
// the grouping needs mRebuild instead.
void UIPanel::SetDirty()
{
    for (int32_t i = 0; i < drawCalls->Count(); ++i)
        if (zx::Ref<UIDrawCall> dc = (*drawCalls)[i])
            dc->isDirty = true;
    Invalidate(true);
}

void UIPanel::UpdateSelf()
{
    // The order below matters. UpdateWidgets compares the cull timer with this time and tests
    // widgets against the bounds from UpdateTransformMatrix, and the dirty and rebuild flags it
    // raises are acted on right after it.
    mUpdateTime = RealTime::get_time();
    UpdateTransformMatrix();
    UpdateLayers();
    UpdateWidgets();
    if (mRebuild)
    {
        // Cleared before the fill, so a rebuild asked for while filling is kept for the next pass.
        mRebuild = false;
        FillAllDrawCalls();
    }
    else
    {
        for (int32_t i = 0; i < drawCalls->Count();)
        {
            zx::Ref<UIDrawCall> dc = (*drawCalls)[i];
            if (dc && dc->isDirty && !FillDrawCall(dc))
            {
                UIDrawCall::Destroy(dc);
                // The next draw call slides into slot i, so the index stays where it is.
                drawCalls->RemoveAt(i);
                continue;
            }
            ++i;
        }
    }
    if (mUpdateScroll)
    {
        mUpdateScroll = false;
        if (zx::Ref<UIScrollView> sv = GetComponent<UIScrollView>())
            sv->UpdateScrollbars();
    }
}

void UIPanel::UpdateLayers()
{
    const int32_t layer = get_cachedGameObject()->get_layer();
    if (mLayer == layer)
        return;
    // Stored first, then passed on to the children and the draw calls. OnStart records the
    // starting layer, so the first pass does not overwrite the layers of children that were set up
    // differently.
    mLayer = layer;
    ZUDATools::SetChildLayer(get_cachedTransform(), mLayer);
    ResetAnchors();
    for (int32_t i = 0; i < drawCalls->Count(); ++i)
        if (zx::Ref<UIDrawCall> dc = (*drawCalls)[i])
            dc->get_gameObject()->set_layer(mLayer);
}

void UIPanel::WriteWidget(zx::Ref<UIWidget> w, zx::Ref<UIDrawCall> dc)
{
    w->drawCall = dc;
    if (generateNormals)
        w->WriteToBuffers(dc->verts, dc->uvs, dc->cols, dc->norms, dc->tans);
    else
        w->WriteToBuffers(dc->verts, dc->uvs, dc->cols, nullptr, nullptr);
    // Callbacks of the widgets in one draw call pile up in mOnRender until the draw call is
    // finished. CloseDrawCall and FillDrawCall hand them over and clear the field; otherwise the
    // next draw call would inherit them.
    if (w->mOnRender)
        mOnRender = mOnRender ? DrawCallRenderCallback::Combine(mOnRender, w->mOnRender) : w->mOnRender;
}

void UIPanel::CloseDrawCall(zx::Ref<UIDrawCall> dc, int32_t count)
{
    drawCalls->Add(dc);
    dc->UpdateGeometry(count);
    dc->onRender = mOnRender;
    mOnRender = nullptr;
}

// Walks the widgets in list order and puts neighbours with the same material, texture and shader
// into one draw call. Materials A, A, B, A give three draw calls, not two, because merging the
// last A with the first ones would draw it below B. The widget list must therefore be sorted
// already.
void UIPanel::FillAllDrawCalls()
{
    // The last fill's draw calls are refilled in place, in order, where the next run of widgets asks for the
    // same material: set up as a new one would be, but keeping their objects and meshes.
    // The others go as before. (The active list keeps them alive meanwhile.)
    std::vector<zx::Ref<UIDrawCall>> last;
    last.reserve(static_cast<size_t>(drawCalls->Count()));
    for (int32_t i = 0; i < drawCalls->Count(); ++i)
        last.push_back((*drawCalls)[i]);
    drawCalls->Clear();
    size_t next = 0;

    zx::Ref<api::Material> mat;
    zx::Ref<api::Texture> tex;
    zx::Ref<api::Shader> sdr;
    zx::Ref<UIDrawCall> dc;
    int32_t count = 0;
    // The widgets' materials' textures and shaders, kept within a batch (draw-call work between forgets them).
    MaterialAnswers answers;
    for (int32_t i = 0; i < widgets->Count(); ++i)
    {
        zx::Ref<UIWidget> w = (*widgets)[i];
        if (!w)
            continue;
        if (!w->get_isVisible() || !w->get_hasVertices())
        {
            // Cuts the link, so FillDrawCall does not count the widget and UpdateWidgets looks for
            // a draw call once its geometry changes.
            w->drawCall = nullptr;
            continue;
        }
        zx::Ref<api::Material> wm;
        zx::Ref<api::Texture> wt;
        zx::Ref<api::Shader> ws;
        {
            MaterialAnswers::Open open(answers);
            wm = w->get_material();
            wt = w->get_mainTexture();
            ws = w->get_shader();
        }
        const bool newBatch = wm.Get() != mat.Get() || wt.Get() != tex.Get() || ws.Get() != sdr.Get();
        // A mesh past the vertex limit cannot be drawn: the run is closed and the same material goes on in
        // a new draw call, which keeps the depth order.
        const bool full = dc && dc->verts->size + w->geometry->verts->size >= maxDrawCallVertices;
        // A draw call without vertices is not closed, so none enters the list with nothing to
        // draw.
        if ((newBatch || full) && dc && dc->verts->size != 0)
        {
            CloseDrawCall(dc, count);
            answers.Forget();
            dc = nullptr;
            count = 0;
        }
        if (newBatch)
        {
            mat = wm;
            tex = wt;
            sdr = ws;
        }
        // A widget without material, texture and shader has nothing to be drawn with.
        if (!mat && !tex && !sdr)
            continue;
        if (!dc)
        {
            // Only the next old draw call is considered. If the old ones used A and B and the
            // first run now needs C, A is destroyed and a new one made, and B is then offered to
            // the second run. Searching further would break the order in which they are reused.
            if (next < last.size() && last[next] && last[next]->CanRenew(mat))
                (dc = last[next++])->Renew(zx::Ref<UIPanel>(this), mat, tex, sdr);
            else
            {
                if (next < last.size())
                    UIDrawCall::Destroy(last[next++]);
                dc = UIDrawCall::Create(zx::Ref<UIPanel>(this), mat, tex, sdr);
            }
            answers.Forget();
            // The depth range starts at the first widget and widens with each one after it.
            // FindDrawCall relies on it to place a widget without a full rebuild.
            dc->depthStart = w->get_depth();
            dc->depthEnd = w->get_depth();
            dc->panel = zx::Ref<UIPanel>(this);
        }
        else
        {
            dc->depthStart = std::min(dc->depthStart, w->get_depth());
            dc->depthEnd = std::max(dc->depthEnd, w->get_depth());
        }
        ++count;
        WriteWidget(w, dc);
    }
    // The loop closes a run only when another follows, so the last one is closed here.
    if (dc && dc->verts->size != 0)
        CloseDrawCall(dc, count);
    for (; next < last.size(); ++next)
        UIDrawCall::Destroy(last[next]);
}

// Fills one draw call from the widgets already linked to it, without regrouping. False means that
// nothing is left to draw, and the caller must destroy the draw call and take it off the list.
bool UIPanel::FillDrawCall(zx::Ref<UIDrawCall> dc)
{
    if (!dc)
        return false;
    dc->isDirty = false;
    int32_t count = 0;
    for (int32_t i = 0; i < widgets->Count();)
    {
        zx::Ref<UIWidget> w = (*widgets)[i];
        if (!w)
        {
            // Destroyed widgets are dropped on the way; the index stays, as the next widget moves
            // into this slot.
            widgets->RemoveAt(i);
            continue;
        }
        if (w->drawCall.Get() == dc.Get())
        {
            if (w->get_isVisible() && w->get_hasVertices())
            {
                ++count;
                WriteWidget(w, dc);
            }
            else
                w->drawCall = nullptr;
        }
        ++i;
    }
    if (dc->verts->size == 0)
        return false;
    dc->UpdateGeometry(count);
    dc->onRender = mOnRender;
    mOnRender = nullptr;
    return true;
}

// Tries to place one widget without a rebuild. When no draw call fits it raises mRebuild, so an
// answer of none is not lost: the next fill will place the widget.
zx::Ref<UIDrawCall> UIPanel::FindDrawCall(zx::Ref<UIWidget> w)
{
    zx::Ref<api::Material> mat = w->get_material();
    zx::Ref<api::Texture> tex = w->get_mainTexture();
    const int32_t depth = w->get_depth();
    const int32_t count = drawCalls->Count();
    for (int32_t i = 0; i < count; ++i)
    {
        zx::Ref<UIDrawCall> dc = (*drawCalls)[i];
        // Each draw call accepts depths up to its neighbours' ranges: with the previous one ending
        // at 3 and the next starting at 9, it takes 4 to 8. The first is open downward and the
        // last upward.
        const int32_t lo = i == 0 ? INT32_MIN : (*drawCalls)[i - 1]->depthEnd + 1;
        const int32_t hi = i + 1 == count ? INT32_MAX : (*drawCalls)[i + 1]->depthStart - 1;
        if (depth < lo || depth > hi)
            continue;
        if (dc->get_baseMaterial().Get() == mat.Get() && dc->get_mainTexture().Get() == tex.Get())
        {
            // An invisible widget needs no place yet, and no rebuild is spent on it.
            if (!w->get_isVisible())
                return nullptr;
            w->drawCall = dc;
            if (w->get_hasVertices())
                dc->isDirty = true;
            return dc;
        }
        // The depth falls here but the material or texture differs, so drawing in order may mean
        // splitting this draw call, which only a full fill can do.
        mRebuild = true;
        return nullptr;
    }
    mRebuild = true;
    return nullptr;
}

namespace
{
// Queue numbers taken from damaged data must not wrap around.
int32_t PanelQueueAdd(int32_t a, int64_t b)
{
    // Added in 64 bits and then limited: INT32_MAX plus 1 stays INT32_MAX instead of turning
    // negative and sorting first.
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}
} // namespace

void UIPanel::RenderQueuePass()
{
    // The next free queue number. Automatic panels with 2 and 3 draw calls start at 3000 and 3002
    // and leave 3005 for whoever follows.
    int32_t rq = 3000;
    zx::List<zx::Ref<UIPanel>>& panels = GetList();
    const int32_t count = panels.Count();
    for (int32_t i = 0; i < count && i < panels.Count(); ++i)
    {
        zx::Ref<UIPanel> p = panels[i];
        if (!p)
            continue;
        const int32_t n = p->drawCalls->Count();
        if (p->renderQueue == RenderQueue::Automatic)
        {
            // Has to be set before UpdateDrawCalls, which numbers the draw calls from it.
            p->startingRenderQueue = rq;
            p->UpdateDrawCalls();
            rq = PanelQueueAdd(rq, n);
        }
        else if (p->renderQueue == RenderQueue::StartAt)
        {
            p->UpdateDrawCalls();
            // Later automatic panels continue after this one but never move back: a start of 3100
            // with 4 draw calls raises the counter to 3104, while a start of 2000 leaves it alone.
            // An empty panel has no say.
            if (n != 0)
                rq = std::max(rq, PanelQueueAdd(p->startingRenderQueue, n));
        }
        else
        {
            p->UpdateDrawCalls();
            // An explicit panel puts all its draw calls on the same number, so it uses up just
            // one.
            if (n != 0)
                rq = std::max(rq, PanelQueueAdd(p->startingRenderQueue, 1));
        }
    }
}

int32_t UIPanel::get_nextUnusedDepth()
{
    zx::List<zx::Ref<UIPanel>>& panels = GetList();
    if (panels.Count() == 0)
        return 0;
    int32_t highest = INT32_MIN;
    for (int32_t i = 0; i < panels.Count(); ++i)
        if (panels[i])
            highest = std::max(highest, panels[i]->mDepth);
    // INT32_MIN still standing means no live panel was found, or that the highest depth is that
    // very value; both answer 0. Otherwise depths 0 and 4 give 5.
    return highest == INT32_MIN ? 0 : PanelQueueAdd(highest, 1);
}

// Answers the centre in x and y and the full size in z and w, with the clip offset included.
api::Vector4 UIPanel::get_finalClipRegion()
{
    const api::Vector2 size = GetViewSize();
    if (mClipping != Clipping::None)
        return api::Vector4(mClipRange.x + mClipOffset.x, mClipRange.y + mClipOffset.y, size.x, size.y);
    return api::Vector4(0.0f, 0.0f, size.x, size.y);
}

void UIPanel::UpdateDrawCalls()
{
    const api::Vector2 screen = ZUDATools::get_screenSize();
    if (mClipping != Clipping::None)
    {
        const api::Vector4 r = get_finalClipRegion();
        // Draw calls get the centre and half sizes, not full ones: a 300 by 200 region is passed
        // on as 150 and 100.
        drawCallClipRange = api::Vector4(r.x, r.y, r.z * 0.5f, r.w * 0.5f);
    }
    else
        drawCallClipRange = api::Vector4(0.0f, 0.0f, 0.0f, 0.0f);
    // Zero stands for no limit of its own and becomes half the screen. Width and height are tested
    // separately, so a region with only one zero side keeps the other.
    if (drawCallClipRange.z == 0.0f)
        drawCallClipRange.z = screen.x * 0.5f;
    if (drawCallClipRange.w == 0.0f)
        drawCallClipRange.w = screen.y * 0.5f;

    zx::Ref<api::Transform> t = get_cachedTransform();
    api::Vector3 pos;
    zx::Ref<api::Camera> cam = get_anchorCamera();
    if (cam && cam->get_orthographic())
    {
        pos = t->get_localPosition();
        if (mClipping != Clipping::None)
        {
            // Clipped panels seen by an orthographic camera are drawn at whole local units: 10.4
            // becomes 10. Only the draw calls are moved, not the panel's own transform.
            pos.x = static_cast<float>(api::Mathf::RoundToInt(pos.x));
            pos.y = static_cast<float>(api::Mathf::RoundToInt(pos.y));
        }
        if (zx::Ref<api::Transform> parent = t->get_parent())
            pos = parent->TransformPoint(pos);
    }
    else
        pos = t->get_position();
    const api::Quaternion rot = t->get_rotation();
    const api::Vector3 scale = t->get_lossyScale();

    // A panel that really clips never passes the flag on; only modes that cut nothing off may stay
    // always on screen.
    const bool onScreen = alwaysOnScreen && (mClipping == Clipping::None || mClipping == Clipping::ConstrainButDontClip);
    for (int32_t i = 0; i < drawCalls->Count(); ++i)
    {
        zx::Ref<UIDrawCall> dc = (*drawCalls)[i];
        if (!dc)
            continue;
        zx::Ref<api::Transform> dt = dc->get_cachedTransform();
        dt->set_position(pos);
        dt->set_rotation(rot);
        dt->set_localScale(scale);
        // An explicit panel gives every draw call the same number; otherwise each gets one more
        // than the draw call before it, which keeps their order.
        dc->set_renderQueue(renderQueue == RenderQueue::Explicit ? startingRenderQueue : PanelQueueAdd(startingRenderQueue, i));
        dc->alwaysOnScreen = onScreen;
        dc->set_sortingOrder(mSortingOrder);
        dc->clipTexture = mClipTexture;
    }
}

// Compares the box around the four corners, in the panel's space, with mMin and mMax. A rotated
// widget's box is larger than the widget, so it can count as visible while just outside. Touching
// an edge counts as visible.
bool UIPanel::IsVisible(api::Vector3 a, api::Vector3 b, api::Vector3 c, api::Vector3 d)
{
    UpdateTransformMatrix();
    const api::Vector3 p[4] = {worldToLocal.MultiplyPoint3x4(a), worldToLocal.MultiplyPoint3x4(b),
                               worldToLocal.MultiplyPoint3x4(c), worldToLocal.MultiplyPoint3x4(d)};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (int i = 1; i < 4; ++i)
    {
        minX = std::min(minX, p[i].x);
        maxX = std::max(maxX, p[i].x);
        minY = std::min(minY, p[i].y);
        maxY = std::max(maxY, p[i].y);
    }
    // Written as overlaps so a region of NaN size (damaged data) shows nothing rather than everything.
    return maxX >= mMin.x && maxY >= mMin.y && minX <= mMax.x && minY <= mMax.y;
}

bool UIPanel::IsVisible(api::Vector3 worldPos)
{
    // Looks at this panel's own alpha only; that of its parents is not taken into account.
    if (mAlpha < 0.001f)
        return false;
    if (mClipping == Clipping::None || mClipping == Clipping::ConstrainButDontClip)
        return true;
    UpdateTransformMatrix();
    const api::Vector3 p = worldToLocal.MultiplyPoint3x4(worldPos);
    return p.x >= mMin.x && p.x <= mMax.x && p.y >= mMin.y && p.y <= mMax.y;
}

// The widget must overlap each panel in the chain that applies to it. Panels that cut nothing off
// are passed over unless the widget wants to be hidden off screen. Its corners are fetched once,
// and only if some panel needs them.
bool UIPanel::IsVisible(zx::Ref<UIWidget> w)
{
    zx::Ref<zx::Array<api::Vector3>> corners;
    for (zx::Ref<UIPanel> p(this); p; p = p->mParentPanel)
    {
        if ((p->mClipping == Clipping::None || p->mClipping == Clipping::ConstrainButDontClip) && !w->hideIfOffScreen)
            continue;
        if (!corners)
            corners = w->get_worldCorners();
        const api::Vector3* c = corners->Data();
        if (!p->IsVisible(c[0], c[1], c[2], c[3]))
            return false;
    }
    return true;
}

// ---- Life cycle ----------------------------------------------------------------------------------------

void UIPanel::Awake()
{
    mGo = get_gameObject();
    mTrans = get_transform();
}

void UIPanel::OnEnable()
{
    mRebuild = true;
    mMatrixFrame = -1;
    mAlphaFrameID = -1;
    OnStart();
    UIRect::OnEnable();
    // Reset a second time, so that bounds computed while the base class enabled the panel are not
    // kept for the rest of the frame.
    mMatrixFrame = -1;
}

void UIPanel::OnStart()
{
    mLayer = get_cachedGameObject()->get_layer();
}

void UIPanel::ParentHasChanged()
{
    UIRect::ParentHasChanged();
    // Clip counts, visibility tests and clip invalidation all follow mParentPanel, so it has to be
    // renewed as soon as the panel moves in the hierarchy.
    FindParent();
}

void UIPanel::FindParent()
{
    zx::Ref<api::Transform> parent = get_cachedTransform()->get_parent();
    // The search starts at the parent object; started at this one, it would find the panel itself.
    mParentPanel = parent ? ZUDATools::FindInParents<UIPanel>(parent->get_gameObject()) : nullptr;
}

void UIPanel::OnInit()
{
    zx::List<zx::Ref<UIPanel>>& panels = GetList();
    // A panel already in the list is set up and must not be added twice, or it would be updated
    // and numbered twice per pass.
    if (panels.IndexOf(zx::Ref<UIPanel>(this)) >= 0)
        return;
    UIRect::OnInit();
    FindParent();
    // A top panel seen by a 3D event camera gets a kinematic body, so its trigger colliders move with it
    // instead of being treated as static.
    if (!mParentPanel && !get_gameObject()->GetComponent<api::Rigidbody>())
    {
        zx::Ref<api::Camera> cam = get_anchorCamera();
        zx::Ref<UICamera> uiCam = cam ? cam->get_gameObject()->GetComponent<UICamera>() : nullptr;
        if (uiCam && (uiCam->eventType == UICamera::EventType::World_3D || uiCam->eventType == UICamera::EventType::UI_3D))
        {
            zx::Ref<api::Rigidbody> rb = get_gameObject()->AddComponent<api::Rigidbody>();
            rb->set_isKinematic(true);
            rb->set_useGravity(false);
        }
    }
    mRebuild = true;
    mMatrixFrame = -1;
    mAlphaFrameID = -1;
    // Registered after FindParent and the stamp resets, so the first pass that meets the panel
    // finds it complete. Sorting then moves it to its place by depth.
    panels.Add(zx::Ref<UIPanel>(this));
    SortList();
}

void UIPanel::OnDisable()
{
    const int32_t count = drawCalls->Count();
    for (int32_t i = 0; i < count; ++i)
        if (zx::Ref<UIDrawCall> dc = (*drawCalls)[i])
            UIDrawCall::Destroy(dc);
    drawCalls->Clear();
    // From here on LateUpdate, RenderQueuePass and InvalidateClipping no longer reach this panel,
    // and OnInit is free to register it again.
    GetList().Remove(zx::Ref<UIPanel>(this));
    mMatrixFrame = -1;
    mAlphaFrameID = -1;
    if (GetList().Count() == 0)
    {
        UIDrawCall::ReleaseAll();
        // With no panels left the frame stamp is dropped, so a panel enabled later in this same
        // frame still gets its pass.
        mUpdateFrame = -1;
    }
    UIRect::OnDisable();
}

void UIPanel::ResetForTests()
{
    // GetList and Corners create new ones when next asked, so each test starts with no registered
    // panels.
    list = nullptr;
    mCorners = nullptr;
    mUpdateFrame = -1;
}
} // namespace kit
