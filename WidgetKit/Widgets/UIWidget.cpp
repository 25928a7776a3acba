// The widget's size, pivot, corners, anchoring, alpha chain and panel membership.
#include "WidgetKit/Widgets/UIWidget.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Platform/Zentrix/Exception.h"
#include "Runtime/Export/ScriptApi/Application.h"
#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/Debug.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "Runtime/Dynamics/ScriptApi/DynamicsClasses.h"
#include "Runtime/Physics2D/ScriptApi/Physics2DClasses.h"
#include "WidgetKit/Internal/KitNumbers.h"
#include "WidgetKit/Internal/KitShaderProperties.h"
#include "WidgetKit/Internal/ZUDAMath.h"
#include "WidgetKit/Internal/ZUDATools.h"
#include "WidgetKit/Widgets/UIDrawCall.h"
#include "WidgetKit/Widgets/UIPanel.h"

namespace kit
{
// Keeps a widget's rectangle, colour and panel membership, and turns changes to them into vertices
// for a draw call. Setters raise mChanged when the vertices must be made again and mMoved when the
// rectangle has shifted or changed size. UpdateTransform finds movement by comparing two corners
// in panel space; UpdateGeometry then refills the vertices or only transforms them again, and
// clears the flags. Both depend on mLocalToPanel, which is recomputed only when its inputs have
// changed. CreatePanel and RemoveFromPanel join and leave the panel, and without a panel most
// updates just wait in the flags.
void UIWidget::Describe(zx::ClassBuilder<UIWidget>& b)
{
    b.Field("mColor", &UIWidget::mColor).SerializeField().Attribute<api::HideInInspector>();
    b.Field("mPivot", &UIWidget::mPivot).SerializeField().Attribute<api::HideInInspector>();
    b.Field("mWidth", &UIWidget::mWidth).SerializeField().Attribute<api::HideInInspector>();
    b.Field("mHeight", &UIWidget::mHeight).SerializeField().Attribute<api::HideInInspector>();
    b.Field("mDepth", &UIWidget::mDepth).SerializeField().Attribute<api::HideInInspector>();
    b.Field("autoResizeBoxCollider", &UIWidget::autoResizeBoxCollider).Public();
    b.Field("hideIfOffScreen", &UIWidget::hideIfOffScreen).Public();
    b.Field("keepAspectRatio", &UIWidget::keepAspectRatio).Public();
    b.Field("aspectRatio", &UIWidget::aspectRatio).Public();
    b.Field("onChange", &UIWidget::onChange).Public().NonSerialized();
    b.Field("onPostFill", &UIWidget::onPostFill).Public().NonSerialized();
    b.Field("hitCheck", &UIWidget::hitCheck).Public().NonSerialized();
    b.Field("geometry", &UIWidget::geometry).Public().NonSerialized();
    b.Field("fillGeometry", &UIWidget::fillGeometry).Public().NonSerialized();
    b.Field("mPlayMode", &UIWidget::mPlayMode);
    b.Field("mDrawRegion", &UIWidget::mDrawRegion);
    b.Field("mLocalToPanel", &UIWidget::mLocalToPanel);
    b.Field("mIsVisibleByAlpha", &UIWidget::mIsVisibleByAlpha);
    b.Field("mIsVisibleByPanel", &UIWidget::mIsVisibleByPanel);
    b.Field("mIsInFront", &UIWidget::mIsInFront);
    b.Field("mLastAlpha", &UIWidget::mLastAlpha);
    b.Field("mMoved", &UIWidget::mMoved);
    b.Field("mCorners", &UIWidget::mCorners);
    b.Field("mAlphaFrameID", &UIWidget::mAlphaFrameID);
    b.Field("mMatrixFrame", &UIWidget::mMatrixFrame);
    b.Field("mOldV0", &UIWidget::mOldV0);
    b.Field("mOldV1", &UIWidget::mOldV1);
    b.Method<&UIWidget::get_width>("get_width");
    b.Method<&UIWidget::set_width>("set_width");
    b.Method<&UIWidget::get_height>("get_height");
    b.Method<&UIWidget::set_height>("set_height");
    b.Method<&UIWidget::SetDimensions>("SetDimensions");
    b.Method<&UIWidget::get_minWidth>("get_minWidth").Virtual();
    b.Method<&UIWidget::get_minHeight>("get_minHeight").Virtual();
    b.Method<&UIWidget::get_pivot>("get_pivot");
    b.Method<&UIWidget::set_pivot>("set_pivot");
    b.Method<&UIWidget::get_pivotOffset>("get_pivotOffset");
    b.Method<&UIWidget::get_localCorners>("get_localCorners").Virtual();
    b.Method<&UIWidget::get_worldCorners>("get_worldCorners").Virtual();
    b.Method<&UIWidget::get_depth>("get_depth");
    b.Method<&UIWidget::set_depth>("set_depth");
    b.Method<&UIWidget::get_raycastDepth>("get_raycastDepth");
    b.Method<&UIWidget::get_color>("get_color");
    b.Method<&UIWidget::set_color>("set_color");
    b.Method<&UIWidget::CreatePanel>("CreatePanel");
    b.Method<&UIWidget::MarkAsChanged>("MarkAsChanged").Virtual();
    b.Method<&UIWidget::MakePixelPerfect>("MakePixelPerfect").Virtual();
    b.Method<&UIWidget::get_relativeSize>("get_relativeSize")
        .Attribute<api::ObsoleteAttribute>("There is no relative scale anymore. Widgets now have width and height instead");
    b.Method<&UIWidget::get_material>("get_material").Virtual();
    b.Method<&UIWidget::set_material>("set_material").Virtual();
    b.Method<&UIWidget::get_mainTexture>("get_mainTexture").Virtual();
    b.Method<&UIWidget::set_mainTexture>("set_mainTexture").Virtual();
    b.Method<&UIWidget::get_shader>("get_shader").Virtual();
    b.Method<&UIWidget::set_shader>("set_shader").Virtual();
    b.Method<&UIWidget::UpdateTransform>("UpdateTransform");
    b.Method<&UIWidget::UpdateGeometry>("UpdateGeometry");
    b.Method<&UIWidget::OnFill>("OnFill").Virtual();
    b.Method<&UIWidget::UpgradeFrom265>("UpgradeFrom265").Virtual();
}

void UIWidget::DescribeLinks(zx::ClassBuilder<UIWidget>& b)
{
    // The links to panel and draw call are not serialized; CreatePanel finds the panel again at
    // run time.
    b.Field("panel", &UIWidget::panel).Public().NonSerialized();
    b.Field("drawCall", &UIWidget::drawCall).Public().NonSerialized();
    b.Field("mOnRender", &UIWidget::mOnRender);
}

void UIWidget::Ctor()
{
    UIRect::Ctor();
    mColor = api::Color(1.0f, 1.0f, 1.0f, 1.0f);
    mPivot = Pivot::Center;
    mWidth = 100;
    mHeight = 100;
    keepAspectRatio = AspectRatioSource::Free;
    aspectRatio = 1.0f;
    fillGeometry = true;
    // Until Awake reads the real state this stays true, so MarkAsChanged raises mChanged without
    // going on to SetDirty.
    mPlayMode = true;
    mDrawRegion = api::Vector4(0.0f, 0.0f, 1.0f, 1.0f);
    mIsVisibleByAlpha = true;
    mIsVisibleByPanel = true;
    mIsInFront = true;
    mCorners = zx::Array<api::Vector3>::New(4);
    geometry = zx::New<UIGeometry>();
    // No frame has the number -1, so the first request for the alpha or the matrix computes it.
    mAlphaFrameID = -1;
    mMatrixFrame = -1;
}

// ---- Size ----------------------------------------------------------------------------------------------

namespace
{
bool IsLeftPivot(Pivot p) { return p == Pivot::TopLeft || p == Pivot::Left || p == Pivot::BottomLeft; }
bool IsRightPivot(Pivot p) { return p == Pivot::TopRight || p == Pivot::Right || p == Pivot::BottomRight; }
bool IsTopPivot(Pivot p) { return p == Pivot::TopLeft || p == Pivot::Top || p == Pivot::TopRight; }
bool IsBottomPivot(Pivot p) { return p == Pivot::BottomLeft || p == Pivot::Bottom || p == Pivot::BottomRight; }

// An anchor counts only while its target exists; an anchor object without a target is treated as
// no anchor.
bool Anchored(const zx::Ref<AnchorPoint>& anchor)
{
    return !anchor.IsNull() && anchor->target;
}

// The difference with its lowest bit cleared: centred widgets keep even sizes.
int32_t EvenDifference(int32_t d)
{
    // 5 becomes 4 and -5 becomes -6, since -5 & 1 is 1: the result goes down to an even number on
    // both sides of zero. A difference of 1 becomes 0 and changes nothing.
    return d - (d & 1);
}
} // namespace

// The request is raised to the minimum first, so asking for less than the minimum on a widget
// already at it does nothing. With the ratio based on height, the width is a derived value and
// can't be set here.
void UIWidget::set_width(int32_t value)
{
    const int32_t v = api::Mathf::Max(value, get_minWidth());
    if (v == mWidth || keepAspectRatio == AspectRatioSource::BasedOnHeight)
        return;
    // OnAnchor derives the width from the anchors, so on an anchored widget the change has to go
    // through the edges; a new mWidth alone would be overwritten.
    if (get_isAnchoredHorizontally())
        AdjustHorizontally(v);
    else
        SetDimensions(v, mHeight);
}

// Mirrors set_width: a height derived from the width is refused, and an anchored widget changes
// through its edges.
void UIWidget::set_height(int32_t value)
{
    const int32_t v = api::Mathf::Max(value, get_minHeight());
    if (v == mHeight || keepAspectRatio == AspectRatioSource::BasedOnWidth)
        return;
    if (get_isAnchoredVertically())
        AdjustVertically(v);
    else
        SetDimensions(mWidth, v);
}

// Chooses which edge moves; AdjustWidget takes the left, bottom, right and top shifts in that
// order. With both sides anchored, the pivot's edge stays put: going from 100 to 120 moves the
// right edge by 20 for a left pivot, the left edge by -20 for a right pivot, and both by 10
// outward for a centred one. With one side anchored, the opposite edge moves.
void UIWidget::AdjustHorizontally(int32_t v)
{
    zx::Ref<UIWidget> self(this);
    const float grow = static_cast<float>(v) - static_cast<float>(mWidth);
    if (Anchored(leftAnchor) && Anchored(rightAnchor))
    {
        if (IsLeftPivot(mPivot))
            ZUDAMath::AdjustWidget(self, 0.0f, 0.0f, grow, 0.0f);
        else if (IsRightPivot(mPivot))
            ZUDAMath::AdjustWidget(self, -grow, 0.0f, 0.0f, 0.0f);
        else
        {
            // Half of an even difference is whole, so both edges shift by whole units.
            const int32_t d = EvenDifference(v - mWidth);
            if (d != 0)
                ZUDAMath::AdjustWidget(self, -d * 0.5f, 0.0f, d * 0.5f, 0.0f);
        }
    }
    else if (Anchored(leftAnchor))
        ZUDAMath::AdjustWidget(self, 0.0f, 0.0f, grow, 0.0f);
    else
        ZUDAMath::AdjustWidget(self, -grow, 0.0f, 0.0f, 0.0f);
}

// The vertical counterpart of AdjustHorizontally: a top pivot keeps the top edge and moves the
// bottom one down, a bottom pivot does the reverse, and a centred one shares the change.
void UIWidget::AdjustVertically(int32_t v)
{
    zx::Ref<UIWidget> self(this);
    const float grow = static_cast<float>(v) - static_cast<float>(mHeight);
    if (Anchored(bottomAnchor) && Anchored(topAnchor))
    {
        if (IsTopPivot(mPivot))
            ZUDAMath::AdjustWidget(self, 0.0f, -grow, 0.0f, 0.0f);
        else if (IsBottomPivot(mPivot))
            ZUDAMath::AdjustWidget(self, 0.0f, 0.0f, 0.0f, grow);
        else
        {
            // From 50 to 55 the difference 5 becomes 4, so the edges move by -2 and 2 and the
            // height ends at 54.
            const int32_t d = EvenDifference(v - mHeight);
            if (d != 0)
                ZUDAMath::AdjustWidget(self, 0.0f, -d * 0.5f, 0.0f, d * 0.5f);
        }
    }
    else if (Anchored(bottomAnchor))
        ZUDAMath::AdjustWidget(self, 0.0f, 0.0f, 0.0f, grow);
    else
        ZUDAMath::AdjustWidget(self, 0.0f, -grow, 0.0f, 0.0f);
}

// Takes the sizes as they come; set_width and set_height apply the minimums before they call it.
void UIWidget::SetDimensions(int32_t w, int32_t h)
{
    if (mWidth == w && mHeight == h)
        return;
    mWidth = w;
    mHeight = h;
    // In Free mode the ratio follows the size; in the other modes the size follows the ratio.
    // Based on height with a ratio of 1.5, a call with 100 and 80 stores a width of 120, whatever
    // width was passed.
    if (keepAspectRatio == AspectRatioSource::Free)
    {
        // A zero height has no ratio; keeping the last one spares later roundings an infinity.
        if (mHeight != 0)
            aspectRatio = static_cast<float>(mWidth) / static_cast<float>(mHeight);
    }
    else if (keepAspectRatio == AspectRatioSource::BasedOnHeight)
        mWidth = RoundToInt(static_cast<float>(mHeight) * aspectRatio);
    else if (keepAspectRatio == AspectRatioSource::BasedOnWidth)
        mHeight = RoundToInt(static_cast<float>(mWidth) / aspectRatio);
    // Set directly because a new size leaves the transform unchanged, so the transform's changed
    // flag would not report it. It also makes UpdateTransform call onChange.
    mMoved = true;
    if (autoResizeBoxCollider)
        ResizeCollider();
    MarkAsChanged();
}

// ---- Pivot and corners ---------------------------------------------------------------------------------

api::Vector2 UIWidget::get_pivotOffset()
{
    return ZUDAMath::GetPivotOffset(mPivot);
}

// Changes the pivot while the rectangle stays where it is: the first world corner is measured
// before and after, and the position takes up the difference. For a 100 wide widget at unit scale,
// going from centre to left moves the corner right by 50, so the position moves left by 50.
void UIWidget::set_pivot(Pivot value)
{
    if (mPivot == value)
        return;
    // Copied by value: the second get_worldCorners call writes into the same buffer and would
    // overwrite a reference to the first result.
    const api::Vector3 before = get_worldCorners()->Data()[0];
    mPivot = value;
    mChanged = true;
    const api::Vector3 after = get_worldCorners()->Data()[0];
    zx::Ref<api::Transform> t = get_cachedTransform();
    api::Vector3 pos = t->get_position();
    pos.x += before.x - after.x;
    pos.y += before.y - after.y;
    t->set_position(pos);
    pos = t->get_localPosition();
    // Rounding happens in local space, after the world shift, so the transform lands on whole
    // units of its parent.
    pos.x = static_cast<float>(RoundToInt(pos.x));
    pos.y = static_cast<float>(RoundToInt(pos.y));
    t->set_localPosition(pos);
}

// Changes the pivot without moving the transform, so the rectangle itself shifts around the
// position, unlike in set_pivot.
void UIWidget::set_rawPivot(Pivot value)
{
    if (mPivot == value)
        return;
    mPivot = value;
    if (autoResizeBoxCollider)
        ResizeCollider();
    MarkAsChanged();
}

// One buffer serves get_localCorners, get_worldCorners and GetSides. A later call overwrites what
// an earlier one returned, so a caller that needs both results must copy the values first.
zx::Ref<zx::Array<api::Vector3>> UIWidget::Corners()
{
    // Damaged data may leave the buffer out; it is made again rather than dereferenced.
    if (mCorners.IsNull() || mCorners->GetLength() < 4)
        mCorners = zx::Array<api::Vector3>::New(4);
    return mCorners;
}

// Corners run bottom left, top left, top right, bottom right; index 0 and index 2 are therefore
// opposite, which get_localSize, get_localCenter and set_pivot build on. A centred 100 by 40
// widget gives (-50, -20) and (50, 20) for those two.
zx::Ref<zx::Array<api::Vector3>> UIWidget::get_localCorners()
{
    const api::Vector2 offset = get_pivotOffset();
    const float x0 = -offset.x * static_cast<float>(mWidth);
    const float y0 = -offset.y * static_cast<float>(mHeight);
    const float x1 = x0 + static_cast<float>(mWidth);
    const float y1 = y0 + static_cast<float>(mHeight);
    zx::Ref<zx::Array<api::Vector3>> corners = Corners();
    api::Vector3* c = corners->Data();
    c[0] = api::Vector3(x0, y0, 0.0f);
    c[1] = api::Vector3(x0, y1, 0.0f);
    c[2] = api::Vector3(x1, y1, 0.0f);
    c[3] = api::Vector3(x1, y0, 0.0f);
    return corners;
}

zx::Ref<zx::Array<api::Vector3>> UIWidget::get_worldCorners()
{
    zx::Ref<zx::Array<api::Vector3>> corners = get_localCorners();
    zx::Ref<api::Transform> t = get_cachedTransform();
    // Converted in place, so the local corners are gone once this loop has run.
    for (int i = 0; i < 4; ++i)
        corners->Data()[i] = t->TransformPoint(corners->Data()[i]);
    return corners;
}

// Gives the middles of the left, top, right and bottom sides, in that order. OnAnchor reads x from
// indices 0 and 2 and y from 3 and 1, so the order must hold. Without relativeTo the points stay
// in world space.
zx::Ref<zx::Array<api::Vector3>> UIWidget::GetSides(zx::Ref<api::Transform> relativeTo)
{
    const api::Vector2 offset = get_pivotOffset();
    const float x0 = -offset.x * static_cast<float>(mWidth);
    const float y0 = -offset.y * static_cast<float>(mHeight);
    const float x1 = x0 + static_cast<float>(mWidth);
    const float y1 = y0 + static_cast<float>(mHeight);
    const float cx = (x0 + x1) * 0.5f;
    const float cy = (y0 + y1) * 0.5f;
    zx::Ref<api::Transform> t = get_cachedTransform();
    zx::Ref<zx::Array<api::Vector3>> sides = Corners();
    api::Vector3* s = sides->Data();
    s[0] = t->TransformPoint(api::Vector3(x0, cy, 0.0f));
    s[1] = t->TransformPoint(api::Vector3(cx, y1, 0.0f));
    s[2] = t->TransformPoint(api::Vector3(x1, cy, 0.0f));
    s[3] = t->TransformPoint(api::Vector3(cx, y0, 0.0f));
    if (relativeTo)
        for (int i = 0; i < 4; ++i)
            s[i] = relativeTo->InverseTransformPoint(s[i]);
    return sides;
}

api::Vector2 UIWidget::get_localSize()
{
    zx::Ref<zx::Array<api::Vector3>> c = get_localCorners();
    const api::Vector3 d = c->Data()[2] - c->Data()[0];
    return api::Vector2(d.x, d.y);
}

// The middle of the rectangle, which differs from the local origin unless the pivot is centred.
api::Vector3 UIWidget::get_localCenter()
{
    zx::Ref<zx::Array<api::Vector3>> c = get_localCorners();
    return api::Vector3::Lerp(c->Data()[0], c->Data()[2], 0.5f);
}

api::Vector3 UIWidget::get_worldCenter()
{
    return get_cachedTransform()->TransformPoint(get_localCenter());
}

void UIWidget::set_drawRegion(api::Vector4 value)
{
    if (mDrawRegion == value)
        return;
    mDrawRegion = value;
    if (autoResizeBoxCollider)
        ResizeCollider();
    MarkAsChanged();
}

api::Vector4 UIWidget::get_drawingDimensions()
{
    const api::Vector2 offset = get_pivotOffset();
    const float x0 = -offset.x * static_cast<float>(mWidth);
    const float y0 = -offset.y * static_cast<float>(mHeight);
    const float x1 = x0 + static_cast<float>(mWidth);
    const float y1 = y0 + static_cast<float>(mHeight);
    const api::Vector4& r = mDrawRegion;
    // The region holds left, bottom, right and top as fractions of the rectangle. Exactly 0 or 1
    // returns the edge itself and skips the interpolation's rounding; a left fraction of 0.25
    // between -50 and 50 gives -25.
    return api::Vector4(r.x == 0.0f ? x0 : api::Mathf::Lerp(x0, x1, r.x), r.y == 0.0f ? y0 : api::Mathf::Lerp(y0, y1, r.y),
                        r.z == 1.0f ? x1 : api::Mathf::Lerp(x0, x1, r.z), r.w == 1.0f ? y1 : api::Mathf::Lerp(y0, y1, r.w));
}

// Places the widget so that x and y are its lower left corner in the parent's space. The position,
// the size and any anchors are updated together, because anchors left at their old offsets would
// pull the widget back at the next OnAnchor.
void UIWidget::SetRect(float x, float y, float width, float height)
{
    const api::Vector2 po = get_pivotOffset();
    // The transform sits at the pivot, not at the corner: x 10 and width 100 with a centred pivot
    // give 60.
    const float fx = api::Mathf::Lerp(x, x + width, po.x);
    const float fy = api::Mathf::Lerp(y, y + height, po.y);
    int32_t w = RoundHalfUp(width);
    int32_t h = RoundHalfUp(height);
    // A centred pivot needs an even size to have its edges on whole units, so a width of 101
    // becomes 100.
    if (po.x == 0.5f)
        w = (w >> 1) << 1;
    if (po.y == 0.5f)
        h = (h >> 1) << 1;
    zx::Ref<api::Transform> t = get_cachedTransform();
    api::Vector3 pos = t->get_localPosition();
    pos.x = static_cast<float>(RoundHalfUp(fx));
    pos.y = static_cast<float>(RoundHalfUp(fy));
    w = api::Mathf::Max(w, get_minWidth());
    h = api::Mathf::Max(h, get_minHeight());
    t->set_localPosition(pos);
    set_width(w);
    set_height(h);
    if (!get_isAnchored())
        return;
    zx::Ref<api::Transform> parent = t->get_parent();
    // The anchors that have a target receive the requested edges, before any rounding or minimum
    // was applied to the size.
    if (Anchored(leftAnchor))
        leftAnchor->SetHorizontal(parent, x);
    if (Anchored(rightAnchor))
        rightAnchor->SetHorizontal(parent, x + width);
    if (Anchored(bottomAnchor))
        bottomAnchor->SetVertical(parent, y);
    if (Anchored(topAnchor))
        topAnchor->SetVertical(parent, y + height);
}

api::Bounds UIWidget::CalculateBounds()
{
    return CalculateBounds(nullptr);
}

// Without a relative parent the bounds are in the widget's own space; with one, the world corners
// are brought into that parent's space, so a rotated widget gives the box around its turned
// corners.
api::Bounds UIWidget::CalculateBounds(zx::Ref<api::Transform> relativeParent)
{
    if (!relativeParent)
    {
        zx::Ref<zx::Array<api::Vector3>> c = get_localCorners();
        // Starting from the first corner with no extent keeps the origin out of the box unless the
        // rectangle covers it.
        api::Bounds b(c->Data()[0], api::Vector3::get_zero());
        for (int i = 1; i < 4; ++i)
            b.Encapsulate(c->Data()[i]);
        return b;
    }
    const api::Matrix4x4 toLocal = relativeParent->get_worldToLocalMatrix();
    zx::Ref<zx::Array<api::Vector3>> c = get_worldCorners();
    api::Bounds b(toLocal.MultiplyPoint3x4(c->Data()[0]), api::Vector3::get_zero());
    for (int i = 1; i < 4; ++i)
        b.Encapsulate(toLocal.MultiplyPoint3x4(c->Data()[i]));
    return b;
}

// Rounds the local position and reduces the scale to its signs, so a mirrored widget stays
// mirrored: (2.5, -3, 7) becomes (1, -1, 1). Width and height are left alone here.
void UIWidget::MakePixelPerfect()
{
    zx::Ref<api::Transform> t = get_cachedTransform();
    api::Vector3 pos = t->get_localPosition();
    pos = api::Vector3(static_cast<float>(RoundToInt(pos.x)), static_cast<float>(RoundToInt(pos.y)),
                       static_cast<float>(RoundToInt(pos.z)));
    t->set_localPosition(pos);
    const api::Vector3 scale = t->get_localScale();
    t->set_localScale(api::Vector3(api::Mathf::Sign(scale.x), api::Mathf::Sign(scale.y), 1.0f));
}

// ---- Anchoring -----------------------------------------------------------------------------------------

namespace
{
// The target as the anchors compare it: by identity, a missing or destroyed one as none.
api::Transform* TargetOf(const zx::Ref<AnchorPoint>& anchor)
{
    return Anchored(anchor) ? anchor->target.Get() : nullptr;
}
} // namespace

// Works out the four edges in the parent's space, turns them into a pivot position and a size, and
// writes these only when they differ from the present ones. An edge is a point between two sides
// of its target, chosen by relative, plus the offset in absolute.
void UIWidget::OnAnchor()
{
    zx::Ref<api::Transform> t = get_cachedTransform();
    zx::Ref<api::Transform> parent = t->get_parent();
    const api::Vector3 pos = t->get_localPosition();
    const api::Vector2 pvt = get_pivotOffset();
    const float width = static_cast<float>(mWidth);
    const float height = static_cast<float>(mHeight);
    float lt, bt, rt, tt;

    api::Transform* shared = TargetOf(leftAnchor);
    // When all four anchors share one target, its sides are fetched once and serve every edge.
    if (shared && shared == TargetOf(bottomAnchor) && shared == TargetOf(rightAnchor) && shared == TargetOf(topAnchor))
    {
        zx::Ref<zx::Array<api::Vector3>> sides = leftAnchor->GetSides(parent);
        if (!sides.IsNull())
        {
            const api::Vector3* s = sides->Data();
            // With target sides at -100 and 100, relative 0.25 and absolute 10, the edge lies at
            // -50 + 10 = -40.
            lt = ZUDAMath::Lerp(s[0].x, s[2].x, leftAnchor->relative) + static_cast<float>(leftAnchor->absolute);
            rt = ZUDAMath::Lerp(s[0].x, s[2].x, rightAnchor->relative) + static_cast<float>(rightAnchor->absolute);
            bt = ZUDAMath::Lerp(s[3].y, s[1].y, bottomAnchor->relative) + static_cast<float>(bottomAnchor->absolute);
            tt = ZUDAMath::Lerp(s[3].y, s[1].y, topAnchor->relative) + static_cast<float>(topAnchor->absolute);
            mIsInFront = true;
        }
        else
        {
            // A target without sides is a single point, so relative plays no part and the absolute
            // offsets alone spread the edges around it.
            const api::Vector3 lp = GetLocalPos(leftAnchor, parent);
            lt = lp.x + static_cast<float>(leftAnchor->absolute);
            bt = lp.y + static_cast<float>(bottomAnchor->absolute);
            rt = lp.x + static_cast<float>(rightAnchor->absolute);
            tt = lp.y + static_cast<float>(topAnchor->absolute);
            // A negative depth clears the flag only when hideIfOffScreen is set. UpdateFinalAlpha
            // then gives zero, and the moves below no longer raise mChanged.
            mIsInFront = !hideIfOffScreen || lp.z >= 0.0f;
        }
    }
    else
    {
        mIsInFront = true;
        // One side from its own target, or from where the rectangle is now when it has none.
        const auto side = [&](const zx::Ref<AnchorPoint>& anchor, bool horizontal, float current) {
            // A side without a target keeps its present place, so anchoring one side alone
            // stretches the rectangle instead of moving it.
            if (!Anchored(anchor))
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
        // The present edges are worked back from the position and the pivot: position 10, width
        // 100 and a centred pivot put the left edge at -40.
        const float left = pos.x - pvt.x * width;
        const float bottom = pos.y - pvt.y * height;
        lt = side(leftAnchor, true, left);
        rt = side(rightAnchor, true, left + width);
        bt = side(bottomAnchor, false, bottom);
        tt = side(topAnchor, false, bottom + height);
    }

    // The pivot's share of the way between the edges: -40 and 60 with a centred pivot give 10. The
    // depth is kept.
    const api::Vector3 newPos(api::Mathf::Lerp(lt, rt, pvt.x), api::Mathf::Lerp(bt, tt, pvt.y), pos.z);
    int32_t w = RoundHalfUp(rt - lt);
    int32_t h = RoundHalfUp(tt - bt);
    // A zero ratio is left out because the second branch divides by it.
    if (keepAspectRatio != AspectRatioSource::Free && aspectRatio != 0.0f)
    {
        if (keepAspectRatio == AspectRatioSource::BasedOnHeight)
            w = RoundToInt(static_cast<float>(h) * aspectRatio);
        else
            h = RoundToInt(static_cast<float>(w) / aspectRatio);
    }
    // The minimums come after the ratio, so where the two conflict the minimum wins.
    w = api::Mathf::Max(w, get_minWidth());
    h = api::Mathf::Max(h, get_minHeight());
    // The limit is a squared distance, about 0.03 units. Smaller differences leave the transform
    // untouched, so rounding noise doesn't mark it changed again and again.
    if ((pos - newPos).get_sqrMagnitude() > 0.001f)
    {
        t->set_localPosition(newPos);
        if (mIsInFront)
            mChanged = true;
    }
    if (mWidth != w || mHeight != h)
    {
        // Written to the fields directly: on an anchored widget set_width would go back to moving
        // the anchors, which this method has just read.
        mWidth = w;
        mHeight = h;
        if (mIsInFront)
            mChanged = true;
        if (autoResizeBoxCollider)
            ResizeCollider();
    }
}

// ---- Colour and alpha ----------------------------------------------------------------------------------

void UIWidget::set_color(api::Color value)
{
    if (mColor == value)
        return;
    // Compared before the colour is replaced. Children depend on the alpha but not on the other
    // channels, so a mere tint change doesn't reach them.
    const bool alphaChanged = mColor.a != value.a;
    mColor = value;
    Invalidate(alphaChanged);
}

void UIWidget::set_alpha(float value)
{
    if (mColor.a == value)
        return;
    mColor.a = value;
    Invalidate(true);
}

// Computes the alpha at most once for a frame number and returns the stored value after that;
// Invalidate resets the number to force a new computation. This keeps long parent chains cheap
// when many children ask.
float UIWidget::CalculateFinalAlpha(int32_t frameID)
{
    if (mAlphaFrameID != frameID)
    {
        mAlphaFrameID = frameID;
        UpdateFinalAlpha(frameID);
    }
    return finalAlpha;
}

// Multiplies the parent's final alpha by the widget's own: 0.5 above and 0.8 here give 0.4. The
// hidden state of the widget itself is ignored, which Invalidate relies on.
float UIWidget::CalculateCumulativeAlpha(int32_t frameID)
{
    zx::Ref<UIRect> pt = get_parent();
    return pt ? pt->CalculateFinalAlpha(frameID) * mColor.a : mColor.a;
}

void UIWidget::UpdateFinalAlpha(int32_t frameID)
{
    // A hidden widget counts as zero, and so do the children that multiply by its final alpha.
    if (!mIsVisibleByAlpha || !mIsInFront)
        finalAlpha = 0.0f;
    else
        finalAlpha = CalculateCumulativeAlpha(frameID);
}

// Uses finalAlpha as last computed and doesn't refresh it. The 0.001 limit is the one Invalidate
// and UpdateGeometry use as well.
bool UIWidget::get_isVisible()
{
    // ZUDATools::GetActive on the widget, its object taken from the cache (a component never changes object).
    return mIsVisibleByAlpha && mIsVisibleByPanel && mIsInFront && finalAlpha > 0.001f && zx::Ref<api::Behaviour>(this) &&
           get_enabled() && get_cachedGameObject()->get_activeInHierarchy();
}

// Returns whether either state changed. mChanged is raised with it, so that UpdateGeometry fills
// or drops the vertices to match.
bool UIWidget::UpdateVisibility(bool visibleByAlpha, bool visibleByPanel)
{
    if (mIsVisibleByAlpha == visibleByAlpha && mIsVisibleByPanel == visibleByPanel)
        return false;
    mChanged = true;
    mIsVisibleByAlpha = visibleByAlpha;
    mIsVisibleByPanel = visibleByPanel;
    return true;
}

void UIWidget::Invalidate(bool includeChildren)
{
    mChanged = true;
    // Forgets the alpha stored for this frame; otherwise CalculateFinalAlpha would go on returning
    // the old one until the next frame.
    mAlphaFrameID = -1;
    if (!panel)
        return;
    // The panel is asked only if it clips or the widget hides off screen; in other cases the
    // widget counts as visible without the test.
    const bool visibleByPanel = hideIfOffScreen || panel->get_clipCount() != 0 ? panel->IsVisible(zx::Ref<UIWidget>(this)) : true;
    const int32_t frame = api::Time::get_frameCount();
    // Uses the cumulative alpha, not the final one: the final alpha is zero while
    // mIsVisibleByAlpha is false, so a widget hidden once could never show again.
    UpdateVisibility(CalculateCumulativeAlpha(frame) > 0.001f, visibleByPanel);
    // Must follow UpdateVisibility, whose flags decide between zero and the cumulative alpha.
    UpdateFinalAlpha(frame);
    if (includeChildren)
        UIRect::Invalidate(true);
}

// ---- Depth, panel and materials ------------------------------------------------------------------------

void UIWidget::set_depth(int32_t value)
{
    if (mDepth == value)
        return;
    if (!panel)
    {
        mDepth = value;
        return;
    }
    // A reference of its own keeps the panel at hand for AddWidget, whatever happens to the member
    // during the removal.
    zx::Ref<UIPanel> owner = panel;
    // PanelCompareFunc orders by mDepth, so the value changes only while the widget is out of the
    // panel's list; AddWidget then places it by the new depth.
    owner->RemoveWidget(zx::Ref<UIWidget>(this));
    mDepth = value;
    owner->AddWidget(zx::Ref<UIWidget>(this));
    // Outside play mode the panel is sorted and its draw calls rebuilt at once, not left to a
    // later update.
    if (!api::Application::get_isPlaying())
    {
        owner->SortWidgets();
        owner->RebuildAllDrawCalls();
    }
}

// Combines both depths into one number: widget depth 7 in a panel of depth 3 gives 3007. Widget
// depths from 0 to 999 therefore stay below those of the next panel. Without a panel, even after
// trying to find one, the widget's own depth stands alone.
int32_t UIWidget::get_raycastDepth()
{
    if (!panel)
        CreatePanel();
    if (!panel)
        return mDepth;
    // Stored extreme depths must not wrap around: the sum is taken wide and clamped.
    const int64_t sum = static_cast<int64_t>(mDepth) + 1000LL * static_cast<int64_t>(panel->get_depth());
    return static_cast<int32_t>(sum < INT32_MIN ? INT32_MIN : (sum > INT32_MAX ? INT32_MAX : sum));
}

// The base widget has nowhere to store a material, texture or shader, so these setters throw and
// name the actual class; a derived widget that supports one overrides its setter.
void UIWidget::set_material(zx::Ref<api::Material>)
{
    zx::Throw<zx::NotImplementedException>(GetClass()->FullName() + " has no material setter");
}

zx::Ref<api::Texture> UIWidget::get_mainTexture()
{
    zx::Ref<api::Material> mat = get_material();
    return mat ? MainTextureOf(mat) : nullptr;
}

void UIWidget::set_mainTexture(zx::Ref<api::Texture>)
{
    zx::Throw<zx::NotImplementedException>(GetClass()->FullName() + " has no mainTexture setter");
}

zx::Ref<api::Shader> UIWidget::get_shader()
{
    zx::Ref<api::Material> mat = get_material();
    return mat ? ShaderOf(mat) : nullptr;
}

void UIWidget::set_shader(zx::Ref<api::Shader>)
{
    zx::Throw<zx::NotImplementedException>(GetClass()->FullName() + " has no shader setter");
}

// ---- Collider ------------------------------------------------------------------------------------------

bool UIWidget::get_hasBoxCollider()
{
    if (zx::As<api::BoxCollider>(zx::Ref<zx::Object>(get_collider().GetObject())))
        return true;
    return static_cast<bool>(GetComponent<api::BoxCollider2D>());
}

// An inactive widget leaves its collider as it is.
void UIWidget::ResizeCollider()
{
    if (ZUDATools::GetActive(zx::Ref<api::Behaviour>(this)))
        ZUDATools::UpdateWidgetCollider(get_cachedGameObject());
}

// ---- Geometry and the per-frame update -----------------------------------------------------------------

namespace
{
// The first `floats` floats of two matrices, bit for bit. Compared a word at a time in line: a call to
// memcmp for each of a moved widget's three comparisons cost as much as the product they spare.
template<int floats>
bool SameLeadingBits(const api::Matrix4x4& a, const api::Matrix4x4& b)
{
    // Two floats fill one 64-bit word, so an odd count would leave half a word unread.
    static_assert(floats % 2 == 0 && floats <= 16);
    uint64_t x[floats / 2];
    uint64_t y[floats / 2];
    std::memcpy(x, a.Data(), sizeof(x));
    std::memcpy(y, b.Data(), sizeof(y));
    uint64_t differ = 0;
    // Differences are gathered without leaving early. Since bits are compared, 0.0 and -0.0 count
    // as different, which costs a recomputation but never keeps an outdated matrix.
    for (int i = 0; i < floats / 2; ++i)
        differ |= x[i] ^ y[i];
    return differ == 0;
}

bool SameBits(const api::Matrix4x4& a, const api::Matrix4x4& b)
{
    return SameLeadingBits<16>(a, b);
}

// The rotation and scale columns (the first twelve floats, column by column).
bool SameLinearColumns(const api::Matrix4x4& a, const api::Matrix4x4& b)
{
    return SameLeadingBits<12>(a, b);
}
} // namespace

// For callers that haven't read the world matrix: the null pointer has it fetched only if the
// stamp or the panel's matrix shows a need. The panel must be set.
void UIWidget::UpdateLocalToPanel(int32_t frame)
{
    zx::Ref<api::Transform> t = get_cachedTransform();
    UpdateLocalToPanel(frame, t, t->Internal_GetChangeStamp(), nullptr);
}

// Keeps mLocalToPanel equal to the panel's world-to-local matrix times the widget's local-to-world
// matrix, in three steps of growing cost: nothing changed, only the translation changed, or the
// full product.
void UIWidget::UpdateLocalToPanel(int32_t frame, const zx::Ref<api::Transform>& t, int64_t stamp,
                                  const api::Matrix4x4* localToWorldRead)
{
    // The panel's matrix must be current before it is compared with the copy used last time.
    panel->UpdateTransformMatrix(frame);
    // The stored product can be reused only if the panel's matrix is the same as then and
    // mLocalToPanel still holds what was written here; the copy in mLocalToPanelMade reveals a
    // write from elsewhere.
    const bool intact = mLocalToPanelKnown && SameBits(panel->worldToLocal, mLocalToPanelFrom) &&
                        SameBits(mLocalToPanel, mLocalToPanelMade);
    // Noted even when nothing is recomputed, so that UpdateGeometry doesn't ask again in the same
    // frame.
    mMatrixFrame = frame;
    if (intact && stamp == mLocalToPanelStamp)
        return;
    const api::Matrix4x4 localToWorld = localToWorldRead ? *localToWorldRead : t->get_localToWorldMatrix();
    if (intact && SameLinearColumns(localToWorld, mLocalToWorldMade))
    {
        // Each column of the product reads one column of the right side only: when a widget only moved,
        // its rotation and scale columns come out as they did, and the translation column is made as the
        // full product makes it.
        // The copies kept beside it already hold the other columns, so only this one is written: reading
        // the matrix back whole just after these narrow stores would stall on them.
        const float* a = panel->worldToLocal.Data();
        const float* b = localToWorld.Data();
        float* r = mLocalToPanel.Data();
        float* made = mLocalToPanelMade.Data();
        float* from = mLocalToWorldMade.Data();
        for (int row = 0; row < 4; ++row)
        {
            // Elements 12 to 15 are the translation column. With an unrotated panel whose matrix
            // shifts x by -10 and a widget at world x 30, row 0 gives 30 - 10 = 20. The order of
            // the sums is kept fixed because floating-point results depend on it.
            const float v = ((a[row] * b[12] + a[row + 4] * b[13]) + a[row + 8] * b[14]) + a[row + 12] * b[15];
            r[row + 12] = v;
            made[row + 12] = v;
            from[row + 12] = b[row + 12];
        }
    }
    else
    {
        const api::Matrix4x4 product = panel->worldToLocal * localToWorld;
        mLocalToPanel = product;
        mLocalToPanelMade = product;
        // The inputs are stored with the product; the branch above needs no new copy of the
        // panel's matrix, having just found it equal.
        mLocalToPanelFrom = panel->worldToLocal;
        mLocalToWorldMade = localToWorld;
    }
    mLocalToPanelKnown = true;
    mLocalToPanelStamp = stamp;
}

// Returns whether UpdateGeometry has work to do, either because the widget moved or because its
// content changed. mMoved isn't cleared here; UpdateGeometry does that once the vertices are dealt
// with.
bool UIWidget::UpdateTransform(int32_t frame)
{
    zx::Ref<api::Transform> t = get_cachedTransform();
    // One call reads and clears the changed flag and brings the matrix and its stamp.
    api::Matrix4x4 localToWorld;
    int64_t stamp = 0;
    // The order of the tests matters: the transform's changed flag is taken last, so a widget
    // already marked as moved, without a panel or in a static panel doesn't use it up. A stamp of
    // 0 means no change.
    if (!mMoved && panel && !panel->widgetsAreStatic && (stamp = t->Internal_TakeChangedLocalToWorld(localToWorld)) != 0)
    {
        UpdateLocalToPanel(frame, t, stamp, &localToWorld);
        const api::Vector2 offset = get_pivotOffset();
        const float x0 = -offset.x * static_cast<float>(mWidth);
        const float y0 = -offset.y * static_cast<float>(mHeight);
        const float x1 = x0 + static_cast<float>(mWidth);
        const float y1 = y0 + static_cast<float>(mHeight);
        // Straight into panel space through the matrix just made (one rounding, not one per space).
        const api::Vector3 v0 = MultiplyPoint3x4InLine(mLocalToPanel, api::Vector3(x0, y0, 0.0f));
        const api::Vector3 v1 = MultiplyPoint3x4InLine(mLocalToPanel, api::Vector3(x1, y1, 0.0f));
        // The squared limit equals a distance of 0.001 units. When widget and panel move together
        // the corners stay the same in panel space, and the vertices need no new transform.
        if (api::Vector3::SqrMagnitude(mOldV0 - v0) > 0.000001f || api::Vector3::SqrMagnitude(mOldV1 - v1) > 0.000001f)
        {
            mMoved = true;
            mOldV0 = v0;
            mOldV1 = v1;
        }
    }
    if (mMoved && onChange)
        onChange->Invoke();
    return mMoved || mChanged;
}

// Returns true when the vertices differ from what the draw call last took, including when they
// have just vanished. A change of content or alpha refills them, a move alone transforms the
// existing ones again, and otherwise nothing is done.
bool UIWidget::UpdateGeometry(int32_t frame)
{
    const float alpha = CalculateFinalAlpha(frame);
    // The fill is where vertex colours are made, so a new alpha calls for a refill and not just a
    // transform. A widget hidden by alpha is left alone.
    if (mIsVisibleByAlpha && mLastAlpha != alpha)
        mChanged = true;
    mLastAlpha = alpha;
    if (geometry.IsNull())
        geometry = zx::New<UIGeometry>();

    if (mChanged)
    {
        // Cleared before OnFill, so a change raised during the fill survives to the next update.
        mChanged = false;
        if (mIsVisibleByAlpha && alpha > 0.001f && get_shader())
        {
            // Read before Clear empties the lists. If the new fill yields nothing, the old state
            // tells the caller whether there were vertices to remove.
            const bool hadVertices = geometry->get_hasVertices();
            // With fillGeometry off, the present vertices are kept and only transformed again.
            if (fillGeometry)
            {
                geometry->Clear();
                OnFill(geometry->verts, geometry->uvs, geometry->cols);
            }
            if (geometry->get_hasVertices())
            {
                // UpdateTransform may have made this frame's matrix already; it is brought up to
                // date here only if that didn't happen.
                if (mMatrixFrame != frame && panel)
                    UpdateLocalToPanel(frame);
                geometry->ApplyTransform(mLocalToPanel);
                mMoved = false;
                return true;
            }
            return hadVertices;
        }
        // The widget can't be drawn now: vertices it still has are dropped, and true is returned
        // so that the draw call loses them too.
        if (geometry->get_hasVertices())
        {
            if (fillGeometry)
                geometry->Clear();
            mMoved = false;
            return true;
        }
        mMoved = false;
        return false;
    }
    // Only the place changed, so the filled vertices stay and get the new matrix without an OnFill
    // call.
    if (mMoved && geometry->get_hasVertices())
    {
        if (mMatrixFrame != frame && panel)
            UpdateLocalToPanel(frame);
        geometry->ApplyTransform(mLocalToPanel);
        mMoved = false;
        return true;
    }
    mMoved = false;
    return false;
}

void UIWidget::WriteToBuffers(zx::Ref<BetterList<api::Vector3>> v, zx::Ref<BetterList<api::Vector2>> u,
                              zx::Ref<BetterList<api::Color32>> c, zx::Ref<BetterList<api::Vector3>> n,
                              zx::Ref<BetterList<api::Vector4>> t)
{
    geometry->WriteToBuffers(v, u, c, n, t);
}

// The base widget adds no vertices; derived widgets append theirs here.
void UIWidget::OnFill(zx::Ref<BetterList<api::Vector3>>, zx::Ref<BetterList<api::Vector2>>, zx::Ref<BetterList<api::Color32>>)
{
}

// Takes the size from the scale, without its sign: a scale of (-120, 40, 1) gives 120 by 40. The
// scale itself is reset by OnInit afterwards, so it must still be the old one when this runs.
void UIWidget::UpgradeFrom265()
{
    const api::Vector3 scale = get_cachedTransform()->get_localScale();
    set_width(std::abs(RoundToInt(scale.x)));
    set_height(std::abs(RoundToInt(scale.y)));
    ZUDATools::UpdateWidgetCollider(get_cachedGameObject(), true);
}

// Joins a panel if the widget has started, is enabled and active and has none yet; otherwise
// returns the present panel. The result can be null, so callers test it.
zx::Ref<UIPanel> UIWidget::CreatePanel()
{
    if (mStarted && !panel && get_enabled() && get_cachedGameObject()->get_activeInHierarchy())
    {
        panel = UIPanel::Find(get_cachedTransform(), true, get_cachedGameObject()->get_layer());
        if (panel)
        {
            mParentFound = false;
            panel->AddWidget(zx::Ref<UIWidget>(this));
            CheckLayer();
            // Comes after panel is set, since Invalidate stops early without one and would leave
            // the visibility unchecked.
            Invalidate(true);
        }
    }
    return panel;
}

// Clears both links, the draw call even when there was no panel; a second call changes nothing
// more.
void UIWidget::RemoveFromPanel()
{
    if (panel)
    {
        panel->RemoveWidget(zx::Ref<UIWidget>(this));
        panel = nullptr;
    }
    drawCall = nullptr;
}

// A widget's object takes over the layer of its panel, with a warning, as the panel decides where
// its widgets are drawn.
void UIWidget::CheckLayer()
{
    if (!panel)
        return;
    const int32_t layer = panel->get_cachedGameObject()->get_layer();
    if (layer == get_cachedGameObject()->get_layer())
        return;
    api::Debug::LogWarning(zx::Str("You can't place widgets on a layer different than the UIPanel that manages them.\n"
                                   "If you want to move widgets to a different layer, parent them to a new panel instead."),
                           zx::Ref<api::Object>(this));
    get_cachedGameObject()->set_layer(layer);
}

// An inactive widget ignores the call. In play mode raising the flag is enough, because the
// running updates pick it up; outside it the draw call has to be told through SetDirty.
void UIWidget::MarkAsChanged()
{
    if (!ZUDATools::GetActive(zx::Ref<api::Behaviour>(this)))
        return;
    mChanged = true;
    if (panel && !mPlayMode)
    {
        SetDirty();
        CheckLayer();
    }
}

void UIWidget::SetDirty()
{
    // Without a draw call, a visible widget that has vertices most likely lacks a panel, so it
    // tries to join one.
    if (drawCall)
        drawCall->isDirty = true;
    else if (get_isVisible() && get_hasVertices())
        CreatePanel();
}

void UIWidget::ParentHasChanged()
{
    UIRect::ParentHasChanged();
    if (!panel)
        return;
    // The panel is looked up again from the new place in the hierarchy. If it is the same one, the
    // widget stays and avoids being removed and added for nothing.
    zx::Ref<UIPanel> p = UIPanel::Find(get_cachedTransform(), true, get_cachedGameObject()->get_layer());
    if (panel != p)
    {
        RemoveFromPanel();
        CreatePanel();
    }
}

// Orders by depth first, then groups widgets of equal depth by material, by instance ID, so that
// those sharing one stand next to each other. A widget without a material goes after those that
// have one, and two without rank equal.
int32_t UIWidget::PanelCompareFunc(zx::Ref<UIWidget> left, zx::Ref<UIWidget> right)
{
    if (left->mDepth < right->mDepth)
        return -1;
    if (left->mDepth > right->mDepth)
        return 1;
    zx::Ref<api::Material> leftMat = left->get_material();
    zx::Ref<api::Material> rightMat = right->get_material();
    if (leftMat == rightMat)
        return 0;
    if (!rightMat)
        return -1;
    if (!leftMat)
        return 1;
    return leftMat->GetInstanceID() < rightMat->GetInstanceID() ? -1 : 1;
}

// The panels decide first; depth and material matter only between widgets whose panels compare
// equal.
int32_t UIWidget::FullCompareFunc(zx::Ref<UIWidget> left, zx::Ref<UIWidget> right)
{
    const int32_t val = UIPanel::CompareFunc(left->panel, right->panel);
    return val == 0 ? PanelCompareFunc(left, right) : val;
}

// ---- Life cycle ----------------------------------------------------------------------------------------

void UIWidget::Awake()
{
    mGo = get_gameObject();
    // From here on, outside play mode, MarkAsChanged also marks the draw call dirty.
    mPlayMode = api::Application::get_isPlaying();
}

void UIWidget::OnInit()
{
    UIRect::OnInit();
    RemoveFromPanel();
    // Makes the first UpdateTransform report a move even if the transform itself hasn't changed.
    mMoved = true;
    // Widgets of old data kept their size in the scale: it moves into width and height.
    zx::Ref<api::Transform> t = get_cachedTransform();
    // The untouched default size together with a large scale marks such data. An ordinary scale of
    // (1, 1, 1) has magnitude 1.7, whereas (120, 40, 1) has about 126.
    if (mWidth == 100 && mHeight == 100 && t->get_localScale().get_magnitude() > 8.0f)
    {
        UpgradeFrom265();
        // Reset only after the upgrade has read it; otherwise the size would apply twice, once as
        // width and height and once as scale.
        t->set_localScale(api::Vector3::get_one());
    }
    Update();
}

void UIWidget::OnApplicationPause(bool paused)
{
    // Acts on resuming only, so the content is filled again once the application is back.
    if (!paused)
        MarkAsChanged();
}

void UIWidget::OnStart()
{
    CreatePanel();
}

void UIWidget::OnUpdate()
{
    // Tries again at each update until a panel is found, which also brings back a widget that a
    // setter took out of its panel.
    if (!panel)
        CreatePanel();
}

void UIWidget::OnDisable()
{
    // Leaves the panel before the base class handles the disabling, so no draw call goes on
    // showing the widget.
    RemoveFromPanel();
    UIRect::OnDisable();
}

void UIWidget::OnDestroy()
{
    // The panel must not keep a destroyed widget in its list.
    RemoveFromPanel();
}
} // namespace kit
