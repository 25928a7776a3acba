// The kit's static math.
#include "WidgetKit/Internal/ZUDAMath.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "Runtime/Camera/ScriptApi/ScreenClasses.h"
#include "Runtime/Export/ScriptApi/Application.h"
#include "Runtime/Export/ScriptApi/Debug.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "WidgetKit/Internal/KitNumbers.h"
#include "WidgetKit/Internal/ZUDATools.h"
#include "WidgetKit/Widgets/UIPanel.h"

namespace kit
{
namespace
{
const int32_t kAndroidPlatform = 11;

api::Rect MinMaxRect(float xMin, float yMin, float xMax, float yMax)
{
    return api::Rect(xMin, yMin, xMax - xMin, yMax - yMin);
}

// The width only pads with zeros and does not cut, so callers mask the value to the digits they
// want first.
zx::Ref<zx::String> Hex(uint32_t value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return zx::Str(text);
}

// The milliseconds a spring steps through: the frame time capped at one second, in whole milliseconds.
int32_t SpringMilliseconds(float deltaTime)
{
    // The cap also limits the spring loops below to 1000 steps after a long stall. A negative time
    // gives a negative count, and those loops then do not run.
    if (deltaTime > 1.0f)
        deltaTime = 1.0f;
    return RoundToInt(deltaTime * 1000.0f);
}

// The dampening of Vector2 and Vector3 alike.
template<class V>
V Dampen(V& velocity, float strength, float deltaTime)
{
    // Works out in closed form what a loop over the milliseconds would add up: the velocity
    // shrinks by the factor d each millisecond and the distance is the area under that curve. At
    // strength 9 and 16 ms, d is 0.991 and total about 0.865, so a velocity of 10 travels about
    // 8.9 and is left at about 8.65.
    const int32_t ms = SpringMilliseconds(deltaTime);
    const float d = 1.0f - 0.001f * strength;
    // ln d is 0 at d = 1 and undefined below 0: no dampening keeps the velocity, full dampening stops it.
    if (d >= 1.0f)
        return velocity * (static_cast<float>(ms) * 0.06f);
    // Reached from strength 1000 up. The velocity is zeroed before it is returned, so the distance
    // travelled is zero as well.
    if (d <= 0.0f)
    {
        velocity = velocity * 0.0f;
        return velocity;
    }
    const float total = std::pow(d, static_cast<float>(ms));
    // The distance must be taken from the old velocity, before the next line shrinks it.
    const V travelled = velocity * ((total - 1.0f) / std::log(d));
    velocity = velocity * total;
    return travelled * 0.06f;
}
} // namespace

void ZUDAMath::Describe(zx::ClassBuilder<ZUDAMath>& b)
{
    using T = zx::Ref<api::Transform>;
    b.Method<&ZUDAMath::AdjustByDPI>("AdjustByDPI");
    b.Method<&ZUDAMath::ClampIndex>("ClampIndex");
    b.Method<&ZUDAMath::RepeatIndex>("RepeatIndex");
    b.Method<&ZUDAMath::WrapAngle>("WrapAngle");
    b.Method<&ZUDAMath::MoveRect>("MoveRect");
    b.Method<&ZUDAMath::MoveWidget>("MoveWidget");
    // The casts choose one overload of a name that has several. The one bound here takes no
    // limits, so callers through this name get the defaults of 2 and 100000.
    b.Method<static_cast<void (*)(zx::Ref<UIWidget>, float, float, float, float)>(&ZUDAMath::AdjustWidget)>("AdjustWidget");
    b.Method<static_cast<void (*)(zx::Ref<UIWidget>, Pivot, float, float, int32_t, int32_t, int32_t, int32_t)>(
        &ZUDAMath::ResizeWidget)>("ResizeWidget");
    b.Method<&ZUDAMath::CalculateAbsoluteWidgetBounds>("CalculateAbsoluteWidgetBounds");
    b.Method<static_cast<api::Bounds (*)(T, T, bool, bool)>(&ZUDAMath::CalculateRelativeWidgetBounds)>(
        "CalculateRelativeWidgetBounds");
}

// ---- Moving rectangles ---------------------------------------------------------------------------------

void ZUDAMath::MoveRect(zx::Ref<UIRect> rect, float x, float y)
{
    // Moves the rectangle by whole units, and by the same amount in the transform and in the
    // anchors, so that the two keep agreeing on its place.
    const int32_t ix = RoundHalfUp(x);
    const int32_t iy = RoundHalfUp(y);
    zx::Ref<api::Transform> t = rect->get_cachedTransform();
    t->set_localPosition(t->get_localPosition() + api::Vector3(static_cast<float>(ix), static_cast<float>(iy), 0.0f));

    int32_t anchored = 0;
    auto shift = [&anchored](const zx::Ref<AnchorPoint>& anchor, int32_t by) {
        // An anchor without a target takes no part in the layout, so its offset is left alone. The
        // four anchor objects themselves must exist.
        if (anchor->target)
        {
            // Added as unsigned numbers because signed overflow is undefined in C++; an extreme
            // offset wraps instead.
            anchor->absolute = static_cast<int32_t>(static_cast<uint32_t>(anchor->absolute) + static_cast<uint32_t>(by));
            ++anchored;
        }
    };
    shift(rect->leftAnchor, ix);
    shift(rect->rightAnchor, ix);
    shift(rect->bottomAnchor, iy);
    shift(rect->topAnchor, iy);
    // Re-evaluating the anchors comes last, when all four offsets have been shifted.
    if (anchored != 0)
        rect->UpdateAnchors();
}

namespace
{
// The size an axis may take, and the shift that keeps the edge not dragged in place when it is clamped.
int32_t LimitAxis(int64_t size, int32_t minSize, int32_t maxSize, int32_t movedLow, float pivot, float& correction)
{
    // The minimum is tested first, so it wins should it be larger than the maximum.
    const int64_t limit = size < minSize ? minSize : (size > maxSize ? maxSize : size);
    if (limit == size)
        return static_cast<int32_t>(size);
    // The position was shifted for the full drag, so the part that clamping took back must be
    // returned. Width 100 with a left pivot and the left edge dragged by 150 wants -50 and gets 2:
    // change is 52, the shift of 150 shrinks to 98, and the right edge stays at 98 + 2 = 100.
    const float change = static_cast<float>(limit - size);
    if (movedLow != 0)
        correction -= api::Mathf::Lerp(change, 0.0f, pivot);
    else
        correction += api::Mathf::Lerp(0.0f, change, pivot);
    return static_cast<int32_t>(limit);
}

// Rounds down to an even number, for negatives too: 3 becomes 2 and -3 becomes -4.
int32_t ClearLowBit(int32_t v)
{
    return v & ~1;
}
} // namespace

void ZUDAMath::AdjustWidget(zx::Ref<UIWidget> w, float left, float bottom, float right, float top)
{
    AdjustWidget(w, left, bottom, right, top, 2, 2, 100000, 100000);
}

void ZUDAMath::AdjustWidget(zx::Ref<UIWidget> w, float left, float bottom, float right, float top, int32_t minWidth,
                            int32_t minHeight)
{
    AdjustWidget(w, left, bottom, right, top, minWidth, minHeight, 100000, 100000);
}

void ZUDAMath::AdjustWidget(zx::Ref<UIWidget> w, float left, float bottom, float right, float top, int32_t minWidth,
                            int32_t minHeight, int32_t maxWidth, int32_t maxHeight)
{
    // Moves each edge by its own amount along the widget's axes. The pivot's shift is worked out
    // first, then the size is clamped and the shift corrected, and only then are position, size
    // and anchors written.
    const api::Vector2 piv = w->get_pivotOffset();
    zx::Ref<api::Transform> t = w->get_cachedTransform();
    const api::Quaternion rot = t->get_localRotation();

    int32_t L = RoundHalfUp(left);
    int32_t B = RoundHalfUp(bottom);
    int32_t R = RoundHalfUp(right);
    int32_t T = RoundHalfUp(top);
    // With a centred pivot and one side still, the pivot moves by half the other side's change. An
    // odd change would leave it on a half unit, so a right edge moved by 5 counts as 4 and the
    // pivot moves by 2.
    if (piv.x == 0.5f && (L == 0 || R == 0))
    {
        L = ClearLowBit(L);
        R = ClearLowBit(R);
    }
    if (piv.y == 0.5f && (B == 0 || T == 0))
    {
        B = ClearLowBit(B);
        T = ClearLowBit(T);
    }

    const float l = static_cast<float>(L), b = static_cast<float>(B), r = static_cast<float>(R), tp = static_cast<float>(T);
    // The edge movements are turned by the local rotation because localPosition is measured in the
    // parent's axes.
    const api::Vector3 tl = rot * api::Vector3(l, tp, 0.0f);
    const api::Vector3 tr = rot * api::Vector3(r, tp, 0.0f);
    const api::Vector3 bl = rot * api::Vector3(l, b, 0.0f);
    const api::Vector3 br = rot * api::Vector3(r, b, 0.0f);
    const api::Vector3 lm = rot * api::Vector3(l, 0.0f, 0.0f);
    const api::Vector3 rm = rot * api::Vector3(r, 0.0f, 0.0f);
    const api::Vector3 tm = rot * api::Vector3(0.0f, tp, 0.0f);
    const api::Vector3 bm = rot * api::Vector3(0.0f, b, 0.0f);

    // How far the pivot point travels. A pivot on an edge follows that edge fully, and a centred
    // axis follows the mean of its two edges. The comparisons are exact, so an offset other than
    // 0, 0.5 or 1 leaves this at zero.
    api::Vector3 offset = api::Vector3::get_zero();
    if (piv.x == 0.0f && piv.y == 1.0f)
        offset = tl;
    else if (piv.x == 1.0f && piv.y == 0.0f)
        offset = br;
    else if (piv.x == 0.0f && piv.y == 0.0f)
        offset = bl;
    else if (piv.x == 1.0f && piv.y == 1.0f)
        offset = tr;
    else if (piv.x == 0.0f && piv.y == 0.5f)
        offset = lm + (tm + bm) * 0.5f;
    else if (piv.x == 1.0f && piv.y == 0.5f)
        offset = rm + (tm + bm) * 0.5f;
    else if (piv.x == 0.5f && piv.y == 1.0f)
        offset = tm + (lm + rm) * 0.5f;
    else if (piv.x == 0.5f && piv.y == 0.0f)
        offset = bm + (lm + rm) * 0.5f;
    else if (piv.x == 0.5f && piv.y == 0.5f)
        offset = (lm + rm + tm + bm) * 0.5f;
    // A widget tilted out of the plane would otherwise pick up depth from the rotated offset.
    offset.z = 0.0f;

    // The widget's own minimum can raise the caller's limit but not lower it.
    minWidth = api::Mathf::Max(minWidth, w->get_minWidth());
    minHeight = api::Mathf::Max(minHeight, w->get_minHeight());
    // Sums taken wide: far edge moves must clamp to the limits, not wrap around.
    const int64_t wantedWidth = static_cast<int64_t>(w->get_width()) + R - L;
    const int64_t wantedHeight = static_cast<int64_t>(w->get_height()) + T - B;
    api::Vector3 correction = api::Vector3::get_zero();
    // The low edge's movement tells LimitAxis which side to hold: when it is not zero the high
    // edge stays put, otherwise the low one does.
    int32_t width = LimitAxis(wantedWidth, minWidth, maxWidth, L, piv.x, correction.x);
    int32_t height = LimitAxis(wantedHeight, minHeight, maxHeight, B, piv.y, correction.y);
    // An even size puts both edges a whole number of units from a centred pivot; 101 becomes 100.
    if (piv.x == 0.5f)
        width = ClearLowBit(width);
    if (piv.y == 0.5f)
        height = ClearLowBit(height);

    // The correction is still in the widget's own axes and needs the rotation here, while the
    // offset has had it already.
    const api::Vector3 pos = t->get_localPosition() + offset + rot * correction;
    t->set_localPosition(pos);
    w->SetDimensions(width, height);

    if (!w->get_isAnchored())
        return;
    zx::Ref<api::Transform> parent = t->get_parent();
    // The left and bottom edges in the parent's space, from the new position and the final size.
    // At position 50 with a centred pivot and width 100 the left edge is 0 and the right one 100.
    const float x = pos.x - piv.x * static_cast<float>(width);
    const float y = pos.y - piv.y * static_cast<float>(height);
    // Anchors store their own offsets, so they are rewritten to match the new edges. Sides without
    // a target are skipped.
    if (w->leftAnchor->target)
        w->leftAnchor->SetHorizontal(parent, x);
    if (w->rightAnchor->target)
        w->rightAnchor->SetHorizontal(parent, x + static_cast<float>(width));
    if (w->bottomAnchor->target)
        w->bottomAnchor->SetVertical(parent, y);
    if (w->topAnchor->target)
        w->topAnchor->SetVertical(parent, y + static_cast<float>(height));
}

void ZUDAMath::ResizeWidget(zx::Ref<UIWidget> w, Pivot pivot, float x, float y, int32_t minWidth, int32_t minHeight)
{
    ResizeWidget(w, pivot, x, y, minWidth, minHeight, 100000, 100000);
}

void ZUDAMath::ResizeWidget(zx::Ref<UIWidget> w, Pivot pivot, float x, float y, int32_t minWidth, int32_t minHeight,
                            int32_t maxWidth, int32_t maxHeight)
{
    // For the centre x and y are the wanted size, while for every other pivot they are the
    // distance dragged.
    if (pivot == Pivot::Center)
    {
        // The change is made even so that it splits into two equal halves. From width 100 to a
        // wanted 107 it is 7, cut to 6, and each side moves out by 3.
        const int32_t dx = ClearLowBit(RoundToInt(x - static_cast<float>(w->get_width())));
        const int32_t dy = ClearLowBit(RoundToInt(y - static_cast<float>(w->get_height())));
        if (dx == 0 && dy == 0)
            return;
        const float hx = static_cast<float>(dx / 2);
        const float hy = static_cast<float>(dy / 2);
        // The limits go on: a centred resize may not grow past the maximum the caller asked for.
        AdjustWidget(w, -hx, -hy, hx, hy, minWidth, minHeight, maxWidth, maxHeight);
        return;
    }
    // The drag comes in the parent's axes; the inverse rotation turns it into the widget's, in
    // which AdjustWidget expects its edges.
    const api::Vector3 delta = api::Quaternion::Inverse(w->get_cachedTransform()->get_localRotation()) * api::Vector3(x, y, 0.0f);
    float l = 0.0f, b = 0.0f, r = 0.0f, t = 0.0f;
    // Here the pivot names the side or corner being dragged. Edges it does not name keep a
    // movement of 0, and an unknown value changes nothing.
    switch (pivot)
    {
    case Pivot::TopLeft: l = delta.x; t = delta.y; break;
    case Pivot::Top: t = delta.y; break;
    case Pivot::TopRight: r = delta.x; t = delta.y; break;
    case Pivot::Left: l = delta.x; break;
    case Pivot::Right: r = delta.x; break;
    case Pivot::BottomLeft: l = delta.x; b = delta.y; break;
    case Pivot::Bottom: b = delta.y; break;
    case Pivot::BottomRight: r = delta.x; b = delta.y; break;
    default: return;
    }
    AdjustWidget(w, l, b, r, t, minWidth, minHeight, maxWidth, maxHeight);
}

// ---- Widget bounds -------------------------------------------------------------------------------------

namespace
{
const float kFloatMax = 3.4028235e38f;

// Starts as a box of no size at vMin and stretches to vMax, since the constructor takes a centre
// and a size rather than two corners.
api::Bounds BoundsOf(const api::Vector3& vMin, const api::Vector3& vMax)
{
    api::Bounds b(vMin, api::Vector3::get_zero());
    b.Encapsulate(vMax);
    return b;
}

void Grow(const api::Vector3& v, api::Vector3& vMin, api::Vector3& vMax)
{
    vMax = api::Vector3::Max(v, vMax);
    vMin = api::Vector3::Min(v, vMin);
}
} // namespace

// The box is aligned to the world axes and encloses the corners of the enabled widgets found. A
// null transform gives an empty box at the origin, one without enabled widgets an empty box at its
// own position.
api::Bounds ZUDAMath::CalculateAbsoluteWidgetBounds(zx::Ref<api::Transform> trans)
{
    if (!trans)
        return api::Bounds(api::Vector3::get_zero(), api::Vector3::get_zero());
    zx::Ref<zx::Array<zx::Ref<UIWidget>>> widgets = trans->GetComponentsInChildren<UIWidget>();
    // Starting at the opposite extremes lets the first corner set both ends.
    api::Vector3 vMin(kFloatMax, kFloatMax, kFloatMax);
    api::Vector3 vMax(-kFloatMax, -kFloatMax, -kFloatMax);
    bool any = false;
    for (int32_t i = 0; !widgets.IsNull() && i < widgets->GetLength(); ++i)
    {
        zx::Ref<UIWidget> w = widgets->Data()[i];
        if (!w || !w->get_enabled())
            continue;
        any = true;
        zx::Ref<zx::Array<api::Vector3>> corners = w->get_worldCorners();
        for (int j = 0; j < 4; ++j)
            Grow(corners->Data()[j], vMin, vMax);
    }
    // Without an enabled widget the extremes would come back as bounds; callers expect finite ones.
    if (!any)
        return api::Bounds(trans->get_position(), api::Vector3::get_zero());
    return BoundsOf(vMin, vMax);
}

api::Bounds ZUDAMath::CalculateRelativeWidgetBounds(zx::Ref<api::Transform> trans)
{
    return CalculateRelativeWidgetBounds(trans, trans, false, true);
}

api::Bounds ZUDAMath::CalculateRelativeWidgetBounds(zx::Ref<api::Transform> trans, bool considerInactive)
{
    return CalculateRelativeWidgetBounds(trans, trans, considerInactive, true);
}

api::Bounds ZUDAMath::CalculateRelativeWidgetBounds(zx::Ref<api::Transform> relativeTo, zx::Ref<api::Transform> content)
{
    return CalculateRelativeWidgetBounds(relativeTo, content, false, true);
}

api::Bounds ZUDAMath::CalculateRelativeWidgetBounds(zx::Ref<api::Transform> relativeTo, zx::Ref<api::Transform> content,
                                                    bool considerInactive, bool considerParents)
{
    // Measures the content in relativeTo's local space. If either is null, or nothing in the walk
    // contributes, the result is an empty box at the origin of that space.
    if (!content || !relativeTo)
        return api::Bounds(api::Vector3::get_zero(), api::Vector3::get_zero());
    // Taken once and handed down the recursion, so all corners are measured against the same
    // matrix.
    api::Matrix4x4 toLocal = relativeTo->get_worldToLocalMatrix();
    api::Vector3 vMin(kFloatMax, kFloatMax, kFloatMax);
    api::Vector3 vMax(-kFloatMax, -kFloatMax, -kFloatMax);
    bool isSet = false;
    CalculateRelativeWidgetBounds(content, considerInactive, true, toLocal, vMin, vMax, isSet, considerParents);
    if (!isSet)
        return api::Bounds(api::Vector3::get_zero(), api::Vector3::get_zero());
    return BoundsOf(vMin, vMax);
}

void ZUDAMath::CalculateRelativeWidgetBounds(zx::Ref<api::Transform> content, bool considerInactive, bool isRoot,
                                             api::Matrix4x4& toLocal, api::Vector3& vMin, api::Vector3& vMax, bool& isSet,
                                             bool considerParents)
{
    if (!content)
        return;
    // An inactive object drops out together with everything below it.
    if (!considerInactive && !ZUDATools::GetActive(content->get_gameObject()))
        return;
    // Corners are converted one by one before they are compared, so a rotated widget is enclosed
    // correctly in the target space. isSet tells the caller that the extremes hold real values.
    const auto contribute = [&](const zx::Ref<zx::Array<api::Vector3>>& corners) {
        for (int i = 0; i < 4; ++i)
            Grow(toLocal.MultiplyPoint3x4(corners->Data()[i]), vMin, vMax);
        isSet = true;
    };
    // A panel on the starting object is ignored, so asking for the bounds of a clipped panel
    // measures its content and not its window.
    zx::Ref<UIPanel> p = isRoot ? zx::Ref<UIPanel>() : content->GetComponent<UIPanel>();
    // A disabled panel below the root removes its whole branch.
    if (p && !p->get_enabled())
        return;
    // A clipping panel counts with its own corners, and the walk does not go inside. A list 1000
    // units tall in a window of 200 adds only the 200.
    if (p && p->get_clipping() != Clipping::None)
    {
        contribute(p->get_worldCorners());
        return;
    }
    // A disabled widget adds nothing itself, but its children are still visited.
    zx::Ref<UIWidget> w = content->GetComponent<UIWidget>();
    if (w && w->get_enabled())
        contribute(w->get_worldCorners());
    // When this is false only the content object's own widget is measured, whatever the name
    // suggests: the children are left out.
    if (!considerParents)
        return;
    const int32_t count = content->get_childCount();
    for (int32_t i = 0; i < count; ++i)
        CalculateRelativeWidgetBounds(content->GetChild(i), considerInactive, false, toLocal, vMin, vMax, isSet, true);
}

// ---- Scalars, indices and angles -----------------------------------------------------------------------

float ZUDAMath::Lerp(float from, float to, float factor)
{
    // The factor is not clamped: from 0 to 10 with factor 2 gives 20.
    return from * (1.0f - factor) + to * factor;
}

// With a max of 5, index 7 becomes 4 and -3 becomes 0. The max must be at least 1 for the result
// to be a usable index.
int32_t ZUDAMath::ClampIndex(int32_t val, int32_t max)
{
    return val < 0 ? 0 : (val < max ? val : max - 1);
}

int32_t ZUDAMath::RepeatIndex(int32_t val, int32_t max)
{
    if (max < 1)
        return 0;
    // The remainder, not a loop: a far index must not take billions of steps.
    val %= max;
    // The remainder takes the sign of val, so negatives need one more max: with 4, -1 becomes 3,
    // while -4 leaves 0 and stays there.
    return val < 0 ? val + max : val;
}

// Brings the angle into -180 to 180 with both ends allowed: 270 becomes -90 and 540 becomes 180.
float ZUDAMath::WrapAngle(float angle)
{
    // Taking 360 from infinity leaves infinity, so the loop below would not end.
    if (!std::isfinite(angle))
        return angle;
    while (angle > 180.0f)
        angle -= 360.0f;
    while (angle < -180.0f)
        angle += 360.0f;
    return angle;
}

float ZUDAMath::Wrap01(float val)
{
    // Rounding down rather than towards zero keeps negatives in the range: 1.25 gives 0.25 and
    // -0.25 gives 0.75.
    return val - static_cast<float>(api::Mathf::FloorToInt(val));
}

float ZUDAMath::RotateTowards(float from, float to, float maxAngle)
{
    // Wrapping the difference picks the shorter way round. From 350 to 10 it is 20, not -340, so a
    // limit of 5 gives 355. The sum is not wrapped again and can pass 360.
    float diff = WrapAngle(to - from);
    if (api::Mathf::Abs(diff) > maxAngle)
        diff = maxAngle * api::Mathf::Sign(diff);
    return from + diff;
}

// ---- Hexadecimal and colour ----------------------------------------------------------------------------

int32_t ZUDAMath::HexToDecimal(char16_t ch)
{
    if (ch >= u'0' && ch <= u'9')
        return ch - u'0';
    if (ch >= u'A' && ch <= u'F')
        return ch - u'A' + 10;
    if (ch >= u'a' && ch <= u'f')
        return ch - u'a' + 10;
    // A character that is no hexadecimal digit is not reported; it reads as 15, like F.
    return 15;
}

// Values above 15 become F. The number must not be negative, as only the upper side is limited.
char16_t ZUDAMath::DecimalToHexChar(int32_t num)
{
    if (num > 15)
        return u'F';
    if (num >= 10)
        return static_cast<char16_t>(u'A' + (num - 10));
    return static_cast<char16_t>(u'0' + num);
}

// Only the lowest byte is written: 300 is 12C in hexadecimal and gives 2C.
zx::Ref<zx::String> ZUDAMath::DecimalToHex8(int32_t num)
{
    return Hex(static_cast<uint32_t>(num) & 0xFFu, 2);
}

// The top byte is dropped: 255 gives 0000FF.
zx::Ref<zx::String> ZUDAMath::DecimalToHex24(int32_t num)
{
    return Hex(static_cast<uint32_t>(num) & 0xFFFFFFu, 6);
}

// All 32 bits are written, so a negative number appears as its bit pattern: -1 gives FFFFFFFF.
zx::Ref<zx::String> ZUDAMath::DecimalToHex32(int32_t num)
{
    return Hex(static_cast<uint32_t>(num), 8);
}

int32_t ZUDAMath::ColorToInt(api::Color c)
{
    // Clamped: a component past 255 would spill into its neighbour's byte and corrupt the colour code.
    const auto byte = [](float component) {
        const int32_t value = RoundToInt(component * 255.0f);
        return static_cast<uint32_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
    };
    // Red goes into the highest byte and alpha into the lowest, so opaque red is 0xFF0000FF. As a
    // signed number that is negative, and callers should treat the result as bits, not as a
    // quantity.
    return static_cast<int32_t>((byte(c.r) << 24) | (byte(c.g) << 16) | (byte(c.b) << 8) | byte(c.a));
}

// The reverse of ColorToInt, with the same byte order. A byte of 128 comes back as about 0.502, so
// a round trip can differ slightly from the original colour.
api::Color ZUDAMath::IntToColor(int32_t val)
{
    const float inv = 1.0f / 255.0f;
    const uint32_t u = static_cast<uint32_t>(val);
    return api::Color(static_cast<float>((u >> 24) & 0xFFu) * inv, static_cast<float>((u >> 16) & 0xFFu) * inv,
                      static_cast<float>((u >> 8) & 0xFFu) * inv, static_cast<float>(u & 0xFFu) * inv);
}

// Takes an unsigned value so that a code such as 0xFF0000FF can be written directly; the cast
// keeps the bits.
api::Color ZUDAMath::HexToColor(uint32_t val)
{
    return IntToColor(static_cast<int32_t>(val));
}

zx::Ref<zx::String> ZUDAMath::IntToBinary(int32_t val, int32_t bits)
{
    std::string text;
    // Writes the highest requested bit first. A space goes in front of bits 8, 16 and 24, so 5
    // with 10 bits gives 00 00000101, and a count of exactly 8, 16 or 24 begins with a space. A
    // count of 0 or less gives empty text.
    for (int32_t i = bits; i > 0; --i)
    {
        if (i == 8 || i == 16 || i == 24)
            text += ' ';
        // Shift counts wrap at 32, as the script runtime's do.
        text += ((static_cast<uint32_t>(val) >> ((i - 1) & 31)) & 1u) != 0 ? '1' : '0';
    }
    return zx::Str(text);
}

// ---- Rectangles ----------------------------------------------------------------------------------------

api::Rect ZUDAMath::ConvertToTexCoords(api::Rect rect, int32_t width, int32_t height)
{
    // A texture without size would divide by zero, so the rectangle comes back unconverted.
    if (width == 0 || height == 0)
        return rect;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // The vertical axis is turned over, so the old bottom edge supplies the new minimum. In a 64
    // by 64 texture the pixels 0 to 16 from the top become 0.75 to 1.
    return MinMaxRect(rect.get_xMin() / w, 1.0f - rect.get_yMax() / h, rect.get_xMax() / w, 1.0f - rect.get_yMin() / h);
}

api::Rect ZUDAMath::ConvertToPixels(api::Rect rect, int32_t width, int32_t height, bool round)
{
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // The reverse of ConvertToTexCoords, with the vertical axis turned back. Rounding is done on
    // the edges, so the size follows from them.
    float xMin = rect.get_xMin() * w;
    float xMax = rect.get_xMax() * w;
    float yMin = (1.0f - rect.get_yMax()) * h;
    float yMax = (1.0f - rect.get_yMin()) * h;
    if (round)
    {
        xMin = static_cast<float>(RoundToInt(xMin));
        xMax = static_cast<float>(RoundToInt(xMax));
        yMin = static_cast<float>(RoundToInt(yMin));
        yMax = static_cast<float>(RoundToInt(yMax));
    }
    return MinMaxRect(xMin, yMin, xMax, yMax);
}

api::Rect ZUDAMath::MakePixelPerfect(api::Rect rect)
{
    // Edges are rounded, not the size, so two rectangles that share an edge still share it. From
    // 0.4 to 10.6 becomes 0 to 11, a width of 11.
    return MinMaxRect(static_cast<float>(RoundToInt(rect.get_xMin())), static_cast<float>(RoundToInt(rect.get_yMin())),
                      static_cast<float>(RoundToInt(rect.get_xMax())), static_cast<float>(RoundToInt(rect.get_yMax())));
}

api::Rect ZUDAMath::MakePixelPerfect(api::Rect rect, int32_t width, int32_t height)
{
    // Takes and returns texture coordinates; the rounding happens in pixels in between.
    return ConvertToTexCoords(MakePixelPerfect(ConvertToPixels(rect, width, height, true)), width, height);
}

// Returns the shift that brings the content rectangle into the area, and zero on an axis where it
// already fits.
api::Vector2 ZUDAMath::ConstrainRect(api::Vector2 minRect, api::Vector2 maxRect, api::Vector2 minArea, api::Vector2 maxArea)
{
    api::Vector2 offset = api::Vector2::get_zero();
    const float contentX = maxRect.x - minRect.x;
    const float contentY = maxRect.y - minRect.y;
    const float areaX = maxArea.x - minArea.x;
    const float areaY = maxArea.y - minArea.y;
    // Content larger than the area cannot fit, so the area grows by the excess on both sides and
    // the content need only keep covering it. Content 20 to 170 in an area 0 to 100 sees -50 to
    // 150 and is shifted by -20, to 0 to 150.
    if (contentX > areaX)
    {
        const float diff = contentX - areaX;
        minArea.x -= diff;
        maxArea.x += diff;
    }
    if (contentY > areaY)
    {
        const float diff = contentY - areaY;
        minArea.y -= diff;
        maxArea.y += diff;
    }
    // After the growth the area is at least as wide as the content, so at most one of the two
    // tests on an axis applies.
    if (minRect.x < minArea.x)
        offset.x += minArea.x - minRect.x;
    if (maxRect.x > maxArea.x)
        offset.x -= maxRect.x - maxArea.x;
    if (minRect.y < minArea.y)
        offset.y += minArea.y - minRect.y;
    if (maxRect.y > maxArea.y)
        offset.y -= maxRect.y - maxArea.y;
    return offset;
}

// ---- Distances and pivots ------------------------------------------------------------------------------

float ZUDAMath::DistanceToRectangle(zx::Ref<zx::Array<api::Vector2>> screenPoints, api::Vector2 mousePos)
{
    // Expects four corners in order around the outline. A point inside gives 0, any other its
    // distance to the nearest edge.
    zx::Array<api::Vector2>& points = *screenPoints;
    bool odd = false;
    int32_t j = 4;
    // Counts how many edges lie to the right of the point on its own height; an odd count means
    // inside. Five steps serve four edges, because index 4 wraps to 0 and the first step compares
    // corner 0 with itself.
    for (int32_t i = 0; i < 5; ++i)
    {
        const api::Vector2 p = points[RepeatIndex(i, 4)];
        const api::Vector2 q = points[RepeatIndex(j, 4)];
        // The first half holds only when the two ends differ in height, so the division after it
        // cannot be by zero.
        if ((p.y > mousePos.y) != (q.y > mousePos.y) && mousePos.x < p.x + (mousePos.y - p.y) * (q.x - p.x) / (q.y - p.y))
            odd = !odd;
        j = i;
    }
    if (odd)
        return 0.0f;
    // Negative stands for no distance yet, which lets the first edge set it.
    float closest = -1.0f;
    for (int32_t i = 0; i < 4; ++i)
    {
        const float dist = DistancePointToLineSegment(mousePos, points[i], points[(i + 1) % 4]);
        if (dist < closest || closest < 0.0f)
            closest = dist;
    }
    return closest;
}

float ZUDAMath::DistanceToRectangle(zx::Ref<zx::Array<api::Vector3>> worldPoints, api::Vector2 mousePos, zx::Ref<api::Camera> cam)
{
    // The corners are projected by the camera and their depth is dropped, so mousePos and the
    // result are in that camera's screen units.
    zx::Ref<zx::Array<api::Vector2>> screen = zx::Array<api::Vector2>::New(4);
    for (int32_t i = 0; i < 4; ++i)
    {
        const api::Vector3 p = cam->WorldToScreenPoint((*worldPoints)[i]);
        screen->Data()[i] = api::Vector2(p.x, p.y);
    }
    return DistanceToRectangle(screen, mousePos);
}

float ZUDAMath::DistancePointToLineSegment(api::Vector2 point, api::Vector2 a, api::Vector2 b)
{
    const api::Vector2 ab = b - a;
    const float l2 = ab.get_sqrMagnitude();
    // Both ends coincide, so there is no direction to project on and the division below would
    // fail.
    if (l2 == 0.0f)
        return (point - a).get_magnitude();
    // The position of the nearest point along the line, 0 at a and 1 at b. From (0,0) to (10,0)
    // the point (13,4) gives 1.3, which lies past b, so the distance is taken to b and is 5.
    const float t = api::Vector2::Dot(point - a, ab) / l2;
    if (t < 0.0f)
        return (point - a).get_magnitude();
    if (t > 1.0f)
        return (point - b).get_magnitude();
    return (point - (a + ab * t)).get_magnitude();
}

// The pivot as fractions of width and height from the bottom left corner. The values are exact in
// binary, so GetPivot can compare them with ==. An unknown pivot gives the bottom left.
api::Vector2 ZUDAMath::GetPivotOffset(Pivot pv)
{
    switch (pv)
    {
    case Pivot::TopLeft: return api::Vector2(0.0f, 1.0f);
    case Pivot::Top: return api::Vector2(0.5f, 1.0f);
    case Pivot::TopRight: return api::Vector2(1.0f, 1.0f);
    case Pivot::Left: return api::Vector2(0.0f, 0.5f);
    case Pivot::Center: return api::Vector2(0.5f, 0.5f);
    case Pivot::Right: return api::Vector2(1.0f, 0.5f);
    case Pivot::BottomLeft: return api::Vector2(0.0f, 0.0f);
    case Pivot::Bottom: return api::Vector2(0.5f, 0.0f);
    case Pivot::BottomRight: return api::Vector2(1.0f, 0.0f);
    }
    return api::Vector2(0.0f, 0.0f);
}

Pivot ZUDAMath::GetPivot(api::Vector2 offset)
{
    // Only exactly 0 and 1 count as edges and all else is the middle: (0.25, 1) gives Top.
    const auto row = [&offset](Pivot bottom, Pivot top, Pivot middle) {
        return offset.y == 0.0f ? bottom : (offset.y == 1.0f ? top : middle);
    };
    if (offset.x == 0.0f)
        return row(Pivot::BottomLeft, Pivot::TopLeft, Pivot::Left);
    if (offset.x == 1.0f)
        return row(Pivot::BottomRight, Pivot::TopRight, Pivot::Right);
    return row(Pivot::Bottom, Pivot::Top, Pivot::Center);
}

// ---- Springs -------------------------------------------------------------------------------------------

float ZUDAMath::SpringLerp(float strength, float deltaTime)
{
    // The share of the way to the target covered in this time. One small step per millisecond
    // makes two frames of 8 ms come to the same as one of 16. At strength 10 each step covers 0.01
    // of what is left, and 16 steps about 0.149.
    const int32_t ms = SpringMilliseconds(deltaTime);
    const float f = 0.001f * strength;
    float c = 0.0f;
    for (int32_t i = 0; i < ms; ++i)
        c = api::Mathf::Lerp(c, 1.0f, f);
    return c;
}

float ZUDAMath::SpringLerp(float from, float to, float strength, float deltaTime)
{
    // Takes the same steps on the value itself, so a result near the target moves ever less. With
    // a count of 0 from comes back unchanged.
    const int32_t ms = SpringMilliseconds(deltaTime);
    const float f = 0.001f * strength;
    for (int32_t i = 0; i < ms; ++i)
        from = api::Mathf::Lerp(from, to, f);
    return from;
}

api::Vector2 ZUDAMath::SpringLerp(api::Vector2 from, api::Vector2 to, float strength, float deltaTime)
{
    // The share is computed once for the whole vector, so both components advance together in a
    // straight line.
    return api::Vector2::Lerp(from, to, SpringLerp(strength, deltaTime));
}

api::Vector3 ZUDAMath::SpringLerp(api::Vector3 from, api::Vector3 to, float strength, float deltaTime)
{
    return api::Vector3::Lerp(from, to, SpringLerp(strength, deltaTime));
}

api::Quaternion ZUDAMath::SpringLerp(api::Quaternion from, api::Quaternion to, float strength, float deltaTime)
{
    // Slerp keeps the result a rotation on the arc between the two, with the same share as the
    // vector forms.
    return api::Quaternion::Slerp(from, to, SpringLerp(strength, deltaTime));
}

api::Vector2 ZUDAMath::SpringDampen(api::Vector2& velocity, float strength, float deltaTime)
{
    // Changes the caller's velocity and returns the distance for this frame, which the caller adds
    // to its position.
    return Dampen(velocity, strength, deltaTime);
}

api::Vector3 ZUDAMath::SpringDampen(api::Vector3& velocity, float strength, float deltaTime)
{
    return Dampen(velocity, strength, deltaTime);
}

// ---- Screen, density and overlay -----------------------------------------------------------------------

int32_t ZUDAMath::AdjustByDPI(float height)
{
    float dpi = api::Screen::get_dpi();
    // A density of 0 means the platform does not know it; a typical one is assumed, as dividing by
    // 0 would give no usable size.
    if (dpi == 0.0f)
    {
        const int32_t platform = static_cast<int32_t>(api::Application::get_platform());
        dpi = platform == static_cast<int32_t>(api::RuntimePlatform::IPhonePlayer) || platform == kAndroidPlatform ? 160.0f : 96.0f;
    }
    // The height shrinks as density grows: 100 at 320 dpi gives 30. An odd result is raised by
    // one, so 45 at 160 dpi gives 27 and then 28.
    int32_t h = RoundToInt(96.0f / dpi * height);
    if ((h & 1) == 1)
        ++h;
    return h;
}

namespace
{
api::Vector2 ScreenToLocal(api::Vector2 pos, int32_t layer, const zx::Ref<api::Transform>& space)
{
    zx::Ref<api::Camera> cam = ZUDATools::FindCameraForLayer(layer);
    // Without a camera the screen position comes back unconverted, with only the warning to tell
    // the caller.
    if (!cam)
    {
        api::Debug::LogWarning(zx::Str("No camera found for layer " + std::to_string(layer)));
        return pos;
    }
    const api::Vector3 world = cam->ScreenToWorldPoint(api::Vector3(pos.x, pos.y, 0.0f));
    // The point is expressed in the given transform's own space, and its depth is dropped.
    const api::Vector3 local = space->InverseTransformPoint(world);
    return api::Vector2(local.x, local.y);
}
} // namespace

api::Vector2 ZUDAMath::ScreenToPixels(api::Vector2 pos, zx::Ref<api::Transform> relativeTo)
{
    return ScreenToLocal(pos, relativeTo->get_gameObject()->get_layer(), relativeTo);
}

api::Vector2 ZUDAMath::ScreenToParentPixels(api::Vector2 pos, zx::Ref<api::Transform> relativeTo)
{
    // The layer comes from the object itself, not from its parent, so the camera is the one found
    // for the object. An object without a parent uses its own space.
    const int32_t layer = relativeTo->get_gameObject()->get_layer();
    zx::Ref<api::Transform> parent = relativeTo->get_parent();
    return ScreenToLocal(pos, layer, parent ? parent : relativeTo);
}

api::Vector3 ZUDAMath::WorldToLocalPoint(api::Vector3 worldPos, zx::Ref<api::Camera> worldCam, zx::Ref<api::Camera> uiCam,
                                         zx::Ref<api::Transform> relativeTo)
{
    // Viewport coordinates are what two cameras with different views have in common, so the point
    // is carried from one to the other through them.
    const api::Vector3 p = uiCam->ViewportToWorldPoint(worldCam->WorldToViewportPoint(worldPos));
    if (!relativeTo)
        return p;
    // The result is in the parent's space, which makes it fit for relativeTo's localPosition.
    // Without a transform or a parent it stays a world position.
    zx::Ref<api::Transform> parent = relativeTo->get_parent();
    return parent ? parent->InverseTransformPoint(p) : p;
}

void ZUDAMath::OverlayPosition(zx::Ref<api::Transform> trans, api::Vector3 worldPos, zx::Ref<api::Camera> worldCam,
                               zx::Ref<api::Camera> myCam)
{
    // Places trans where worldPos appears in the other camera's picture. The depth seen by
    // worldCam is carried over too, so the local z changes along with x and y.
    const api::Vector3 p = myCam->ViewportToWorldPoint(worldCam->WorldToViewportPoint(worldPos));
    zx::Ref<api::Transform> parent = trans->get_parent();
    trans->set_localPosition(parent ? parent->InverseTransformPoint(p) : p);
}

void ZUDAMath::OverlayPosition(zx::Ref<api::Transform> trans, api::Vector3 worldPos, zx::Ref<api::Camera> worldCam)
{
    zx::Ref<api::Camera> myCam = ZUDATools::FindCameraForLayer(trans->get_gameObject()->get_layer());
    // If either camera is missing the object stays where it is, without a warning.
    if (worldCam && myCam)
        OverlayPosition(trans, worldPos, worldCam, myCam);
}

void ZUDAMath::OverlayPosition(zx::Ref<api::Transform> trans, zx::Ref<api::Transform> target)
{
    // Each camera is found from its own object's layer, so target and trans may be drawn by
    // different cameras. Both objects must exist, as their layers are read before the check.
    zx::Ref<api::Camera> myCam = ZUDATools::FindCameraForLayer(trans->get_gameObject()->get_layer());
    zx::Ref<api::Camera> worldCam = ZUDATools::FindCameraForLayer(target->get_gameObject()->get_layer());
    if (worldCam && myCam)
        OverlayPosition(trans, target->get_position(), worldCam, myCam);
}
} // namespace kit
