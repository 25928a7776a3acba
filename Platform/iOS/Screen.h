// Screens as the platform reports them: the main screen's size in points, its scale and its size in
// pixels, from the current device profile (portrait; the interface orientation turns them later).
#pragma once

#include <functional>
#include <memory>
#include <vector>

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

// A screen as the platform lists it: its number (0 is the main screen), its size in points and its
// scale. Records live as long as the list; a disconnected screen's record stays valid, unlisted.
struct ScreenRecord
{
    int number = 0;
    ScreenSize bounds;
    float scale = 1.0f;
    bool connected = true;
};

// The attached screens: the main one (the window or headless surface at the profile's size) and external
// ones connected and disconnected by the host. Observers hear of each connection and disconnection.
class ScreenList
{
public:
    static ScreenList& Shared();

    ScreenRecord* GetMain();
    // The connected screens, main first.
    std::vector<ScreenRecord*> GetScreens();
    // An external screen of `width` x `height` pixels at scale 1; the observer hears of it.
    ScreenRecord* Connect(int width, int height);
    // False for a number that is not a connected external screen.
    bool Disconnect(int number);
    ScreenRecord* Find(int number);

    using Observer = std::function<void(ScreenRecord& screen, bool connected)>;
    void SetObserver(Observer observer) { m_Observer = std::move(observer); }
    // Forgets external screens and the observer; the main screen is rebuilt from the profile.
    void Reset();

private:
    std::vector<std::unique_ptr<ScreenRecord>> m_Records;
    Observer m_Observer;
    int m_NextNumber = 1;
};

// "No console": standard output is neither a terminal, a pipe nor a file.
bool IsStandardOutputConsole();
} // namespace ios
