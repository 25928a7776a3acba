// Screens as the platform reports them: the main screen's size in points, its scale and its size in
// pixels, from the current device profile (portrait; the interface orientation turns them later).
#pragma once

namespace ios
{
struct ScreenSize
{
    float width = 0.0f;
    float height = 0.0f;
};

class Screen
{
public:
    // The main screen of the current device profile.
    static Screen Main();

    ScreenSize GetBounds() const { return m_Bounds; }
    float GetScale() const { return m_Scale; }
    // Points times scale: the pixels the main surface covers.
    ScreenSize GetNativeBounds() const { return {m_Bounds.width * m_Scale, m_Bounds.height * m_Scale}; }

private:
    ScreenSize m_Bounds;
    float m_Scale = 1.0f;
};

// "No console": standard output is neither a terminal, a pipe nor a file.
bool IsStandardOutputConsole();
} // namespace ios
