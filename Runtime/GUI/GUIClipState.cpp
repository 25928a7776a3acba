// GUIClipState: the clip stack, the mouse values in local coordinates and the repaint projection.
#include "Runtime/GUI/GUIClipState.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/ViewportUtility.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Transforms a point by m with the division by w; (0, 0) when w is (nearly) 0.
Vector2f ClipTransformPoint(const Matrix4x4f& m, const Vector2f& p)
{
    // The matrix is stored by columns, so 0, 4 and 12 form the x row. The point lies at z 0, which
    // is why elements 8 to 11 play no part.
    const float x = m[0] * p.x + m[4] * p.y + m[12];
    const float y = m[1] * p.x + m[5] * p.y + m[13];
    const float w = m[3] * p.x + m[7] * p.y + m[15];
    // Dividing by a w this small would give huge or infinite coordinates.
    if (std::fabs(w) > 1e-7f)
        return Vector2f(x / w, y / w);
    return Vector2f(0.0f, 0.0f);
}

Vector2f ClipSub(const Vector2f& a, const Vector2f& b)
{
    return Vector2f(a.x - b.x, a.y - b.y);
}

// Rounds half away from zero, as the pixel grid of the clip entries wants it.
int ClipRoundToInt(float v)
{
    // The int conversion cuts toward zero, so a negative sum is first moved down by just under
    // one. 2.6 gives 3.1 and then 3; -1.7 gives -1.2, then -2.2 and finally -2.
    float s = v + 0.5f;
    if (s < 0.0f)
        s += -0.99999994f;
    return int(s);
}

int ClipSizeToInt(float v)
{
    // Sizes never come out negative: 10.5 becomes 11, and -3 becomes 0.
    const float s = v + 0.5f;
    return s < 0.0f ? 0 : int(s);
}
} // namespace

GUIClipState::GUIClipState()
{
    m_Matrix.SetIdentity();
    m_InverseMatrix.SetIdentity();
}

void GUIClipState::BeginOnGUI(InputEvent& event)
{
    // Both absolute positions are saved first, because Apply overwrites the event's values with
    // local ones. Later clips are worked out from these saved values, so conversions do not pile
    // up.
    m_AbsoluteMousePosition = event.mousePosition;
    m_AbsoluteLastMousePosition = ClipSub(event.mousePosition, event.delta);
    m_Matrix.SetIdentity();
    m_InverseMatrix.SetIdentity();
    m_GUIClips.clear();
    // The root entry's origin of -10000 and scroll of 10000 cancel out, so local and absolute
    // coordinates agree at this level: 50 - 10000 + 10000 is 50 again.
    m_GUIClips.push_back(GUIClip(Rectf(-10000.0f, -10000.0f, 40000.0f, 40000.0f), Vector2f(10000.0f, 10000.0f),
                                 Vector2f(0.0f, 0.0f)));
    Apply(event, m_GUIClips.back(), Vector2f(1.0f, 1.0f));
}

void GUIClipState::EndOnGUI(InputEvent& event)
{
    // Just the root entry should be left here. Ignored and used events are exempt from the balance
    // test.
    if (m_GUIClips.size() != 1 && event.type != InputEvent::kIgnore && event.type != InputEvent::kUsed)
    {
        if (m_GUIClips.empty())
        {
            ErrorString("GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced)");
            return;
        }
        ErrorString("GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)");
    }
    // An exempt event can arrive with an empty stack, so the size is tested again before the pop.
    if (!m_GUIClips.empty())
        m_GUIClips.pop_back();
    // The event gets its absolute position and movement back, undoing the local values of the last
    // clip.
    event.mousePosition = m_AbsoluteMousePosition;
    event.delta = ClipSub(m_AbsoluteMousePosition, m_AbsoluteLastMousePosition);
}

void GUIClipState::Push(InputEvent& event, const Rectf& r, Vector2f scroll, const Vector2f& renderOffset,
                        bool resetOffset)
{
    if (m_GUIClips.empty())
    {
        ErrorString("GUIClip pushing empty stack not allowed.");
        return;
    }
    // This reference points into the stack's storage, so everything needed from the parent has to
    // be read before push_back, which may move the entries.
    const GUIClip& parent = m_GUIClips.back();
    const Rectf& p = parent.physicalRect;
    // The rectangle comes in the parent's local coordinates; adding the parent's origin and scroll
    // makes it physical.
    float left = r.x + p.x + parent.scrollOffset.x;
    float right = r.x + r.width + p.x + parent.scrollOffset.x;
    float top = r.y + p.y + parent.scrollOffset.y;
    float bottom = r.y + r.height + p.y + parent.scrollOffset.y;
    if (left < p.x)
    {
        // The part cut off at the left moves into the scroll, so the content stays where it was.
        // With the parent at 100 and an unclipped left of 80, left becomes 100 and scroll drops by
        // 20, and their sum is still 80.
        scroll.x += left - p.x;
        left = p.x;
    }
    if (top < p.y)
    {
        scroll.y += top - p.y;
        top = p.y;
    }
    // Right and bottom are merely trimmed; local coordinates start at the top left, so the scroll
    // needs no correction.
    right = std::min(right, p.x + p.width);
    bottom = std::min(bottom, p.y + p.height);
    // A rectangle entirely outside its parent would end up with right before left; this turns it
    // into one of zero width.
    right = std::max(right, left);
    bottom = std::max(bottom, top);
    // A reset starts the render offset afresh from this clip's own corner and scroll; without it
    // the offset adds to the parent's.
    const Vector2f render = resetOffset ? Vector2f(left + scroll.x + renderOffset.x, top + scroll.y + renderOffset.y)
                                        : Vector2f(parent.renderOffset.x + renderOffset.x, parent.renderOffset.y + renderOffset.y);
    m_GUIClips.push_back(GUIClip(Rectf(left, top, right - left, bottom - top), scroll, render));
    Apply(event, m_GUIClips.back(), Vector2f(1.0f, 1.0f));
}

void GUIClipState::Pop(InputEvent& event)
{
    // The root entry may not be popped here; EndOnGUI removes it.
    if (m_GUIClips.size() < 2)
    {
        ErrorString("Invalid GUIClip stack popping");
        return;
    }
    m_GUIClips.pop_back();
    // The parent is on top again, so mouse values, visible rectangle and projection are
    // recalculated for it.
    Apply(event, m_GUIClips.back(), Vector2f(1.0f, 1.0f));
}

void GUIClipState::SetMatrix(InputEvent& event, const Matrix4x4f& matrix)
{
    // The inversion works on a copy, so a matrix that cannot be inverted leaves the old matrix and
    // its inverse in place as a matching pair.
    Matrix4x4f inverse = matrix;
    if (!inverse.Invert_Full())
    {
        ErrorString("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you "
                    "scale by 0 on Z-axis?");
        return;
    }
    m_Matrix = matrix;
    m_InverseMatrix = inverse;
    // With an empty stack the matrices are just stored, as there is no clip to apply them to.
    if (!m_GUIClips.empty())
        Apply(event, m_GUIClips.back(), Vector2f(1.0f, 1.0f));
}

Vector2f GUIClipState::Clip(const Vector2f& absolutePoint) const
{
    if (m_GUIClips.empty())
        return Vector2f(0.0f, 0.0f);
    const GUIClip& top = m_GUIClips.back();
    // The GUI matrix is undone first, because the clip rectangles are kept in the space before it.
    // Scroll and origin come off afterwards: a point at 130 in a clip at 100 with scroll -20
    // becomes 50.
    const Vector2f p = ClipTransformPoint(m_InverseMatrix, absolutePoint);
    return Vector2f(p.x - top.scrollOffset.x - top.physicalRect.x, p.y - top.scrollOffset.y - top.physicalRect.y);
}

void GUIClipState::CalculateMouseValues(InputEvent& event)
{
    if (m_GUIClips.empty())
        return;
    event.mousePosition = Clip(m_AbsoluteMousePosition);
    const Rectf& r = m_GUIClips.back().physicalRect;
    const Vector2f p = ClipTransformPoint(m_InverseMatrix, m_AbsoluteMousePosition);
    // Tested against the physical rectangle, without the scroll. The right and bottom edges are
    // excluded, so of two adjoining clips just one holds the mouse, and a clip of zero size never
    // does.
    m_Enabled = p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
    // A scroll wheel's delta is the scroll amount, not a mouse movement.
    if (event.type != InputEvent::kScrollWheel)
        event.delta = ClipSub(event.mousePosition, Clip(m_AbsoluteLastMousePosition));
}

void GUIClipState::Apply(InputEvent& event, const GUIClip& entry, const Vector2f& scale)
{
    // The mouse values come from the top of the stack and not from entry, so callers must pass the
    // top entry, as the calls here do.
    CalculateMouseValues(event);
    const Rectf& r = entry.physicalRect;
    // The visible part in local coordinates: a clip that lost 20 pixels at its left edge has
    // scroll -20, so its visible area starts at 20.
    m_VisibleRect = Rectf(-entry.scrollOffset.x, -entry.scrollOffset.y, r.width, r.height);
    // Other events need the mouse values and the visible rectangle but draw nothing, so the device
    // is left alone.
    if (event.type != InputEvent::kRepaint)
        return;
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return;
    const float x0 = float(ClipRoundToInt(r.x - entry.renderOffset.x));
    const float y0 = float(ClipRoundToInt(r.y - entry.renderOffset.y));
    const float w = float(ClipSizeToInt(r.width));
    const float h = float(ClipSizeToInt(r.height));
    float targetWidth = 0.0f, targetHeight = 0.0f;
    // An active render texture takes precedence over the screen. If neither gives a size, the
    // return below prevents a division by zero.
    if (RenderTexture* active = RenderTexture::GetActive())
    {
        targetWidth = float(active->GetWidth());
        targetHeight = float(active->GetHeight());
    }
    else if (ScreenManager* screen = GetScreenManagerPtr())
    {
        targetWidth = float(screen->GetWidth());
        targetHeight = float(screen->GetHeight());
    }
    if (targetWidth <= 0.0f || targetHeight <= 0.0f)
        return;
    // The clip's share of the target: 200 pixels on a target 800 wide give 0.25 before the extra
    // scale.
    const Vector3f s(w / targetWidth * scale.x, h / targetHeight * scale.y, 1.0f);
    const Vector2f p = ClipTransformPoint(m_Matrix, Vector2f(x0, y0));
    Matrix4x4f translation;
    translation.SetScale(s);
    translation.SetPosition(Vector3f(p.x * s.x, p.y * s.y, 0.0f));
    // The viewport spans the whole target; the clip is placed by the matrix instead.
    device->SetViewport(0, 0, int(targetWidth), int(targetHeight));
    Vector2f q = ClipTransformPoint(m_Matrix, Vector2f(-entry.scrollOffset.x, -entry.scrollOffset.y));
    q = Vector2f(q.x * s.x, q.y * s.y);
    // The larger y is passed as bottom and the smaller as top, so y grows downward as in GUI
    // coordinates.
    LoadPixelMatrix(q.x, q.x + float(int(r.width + 0.5f)), q.y + float(int(r.height + 0.5f)), q.y,
                    translation * m_Matrix);
    // The style code receives the same local rectangle, once the projection for it is in place.
    GUIStyle::SetGUIClipRect(m_VisibleRect);
}

void GUIClipState::LoadPixelMatrix(float left, float right, float bottom, float top, const Matrix4x4f& matrix)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return;
    Matrix4x4f projection;
    // Given a bottom of 100 and a top of 0, the rectangle's height is -100, which keeps the
    // downward direction of y.
    CalcPixelMatrix(Rectf(left, bottom, right - left, top - bottom), projection);
    // Multiplying on the right applies the clip and GUI matrix to a point before the pixel
    // projection.
    projection *= matrix;
    ApplyTexelOffsetsToPixelMatrix(true, projection);
    device->SetProjectionMatrix(projection);
    // The clip placement is already part of the projection, so the view must add nothing.
    device->SetViewMatrix(Matrix4x4f::identity.GetPtr());
}
