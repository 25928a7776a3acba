// GUIClipState: the stack of clip rectangles (groups, scroll views, windows) and the GUI matrix. Every
// push and pop turns the current event's mouse values into the new local coordinates and, in a repaint,
// loads the projection that puts local drawing at its place on the screen.
#pragma once

#include <vector>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

struct InputEvent;

struct GUIClip
{
    GUIClip() = default;
    GUIClip(const Rectf& physical, const Vector2f& scroll, const Vector2f& render)
        : physicalRect(physical), scrollOffset(scroll), renderOffset(render)
    {
    }
    Rectf physicalRect;    // absolute GUI coordinates, inside the parent's
    Vector2f scrollOffset; // physical origin + scroll = the entry's local origin
    Vector2f renderOffset; // taken from the physical origin when the drawing transform is built
};

class GUIClipState
{
public:
    GUIClipState();

    void BeginOnGUI(InputEvent& event);
    void EndOnGUI(InputEvent& event);
    // After an exception ended OnGUI: empties the stack, no mouse restore.
    void EndThroughException() { m_GUIClips.clear(); }

    void Push(InputEvent& event, const Rectf& screenRect, Vector2f scrollOffset, const Vector2f& renderOffset,
              bool resetOffset);
    void Pop(InputEvent& event);

    void SetMatrix(InputEvent& event, const Matrix4x4f& matrix);
    const Matrix4x4f& GetMatrix() const { return m_Matrix; }
    const Matrix4x4f& GetInverseMatrix() const { return m_InverseMatrix; }

    // An absolute point in the top entry's local coordinates; (0, 0) with an empty stack.
    Vector2f Clip(const Vector2f& absolutePoint) const;
    void CalculateMouseValues(InputEvent& event);
    void Apply(InputEvent& event, const GUIClip& entry, const Vector2f& scale);
    static void LoadPixelMatrix(float left, float right, float bottom, float top, const Matrix4x4f& matrix);

    const Rectf& GetVisibleRect() const { return m_VisibleRect; }
    bool GetEnabled() const { return m_Enabled != 0; }
    const std::vector<GUIClip>& GetClips() const { return m_GUIClips; }
    const Vector2f& GetAbsoluteMousePosition() const { return m_AbsoluteMousePosition; }

private:
    std::vector<GUIClip> m_GUIClips;
    Matrix4x4f m_Matrix;
    Matrix4x4f m_InverseMatrix;
    Vector2f m_AbsoluteMousePosition;
    Vector2f m_AbsoluteLastMousePosition;
    Rectf m_VisibleRect;
    int m_Enabled = 1; // the mouse lies inside the top entry
};
