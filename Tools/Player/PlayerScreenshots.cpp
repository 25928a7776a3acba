// PlayerScreenshots: the screenshots a script or the window asks for, one capture per presented frame, and
// the frames a --skip-draw run draws for them.
#include "Tools/Player/PlayerRun.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <utility>

#include "Classes/App/VeltoAppController.h"
#include "Runtime/Misc/Capture/CaptureScreenshot.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Why a shot's file was not written, as far as the path shows it; the capture's own error says the rest.
std::string WhyShotNotWritten(const std::string& path)
{
    std::error_code ignored;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty() && !std::filesystem::exists(folder, ignored))
        return "its folder " + folder.string() + " does not exist";
    if (!folder.empty() && !std::filesystem::is_directory(folder, ignored))
        return folder.string() + " is a file, not a folder";
    if (std::filesystem::is_directory(path, ignored))
        return "it is a folder";
    if (access((folder.empty() ? std::string(".") : folder.string()).c_str(), W_OK | X_OK) != 0)
        return "its folder " + (folder.empty() ? std::string(".") : folder.string()) + " cannot be written: " +
               std::strerror(errno);
    return "it could not be captured or written (the error above says why)";
}
} // namespace

void PlayerRun::QueueScreenshot(const std::string& path, int superSize, bool withViews)
{
    m_PendingShots.push_back({path, superSize, withViews});
    IssuePendingScreenshot();
}

void PlayerRun::IssuePendingScreenshot()
{
    ReportIssuedScreenshot();
    if (m_PendingShots.empty() || m_IssuedShot || IsScreenshotQueued())
        return;
    // A run that skips the draw draws again first: the capture waits for a pass that drew its frame.
    if (m_Options.skipDraw && !DrewFrame())
    {
        DrawsFrames() = true;
        return;
    }
    const PendingShot shot = m_PendingShots.front();
    m_PendingShots.pop_front();
    m_StoredBeforeIssue = GetScreenshotOutcomes().stored;
    m_IssuedShot = shot;
    RequestCaptureScreenshot(shot.path, shot.superSize);
    if (shot.withViews)
        m_Display.CaptureShellViewsNext();
}

void PlayerRun::ReportIssuedScreenshot()
{
    if (!m_IssuedShot || IsScreenshotQueued())
        return;
    // The engine took the frame; its writer finishes the file before the next capture anyway.
    FinishAllCaptureScreenshot();
    const std::string path = m_IssuedShot->path;
    m_IssuedShot.reset();
    if (GetScreenshotOutcomes().stored > m_StoredBeforeIssue)
        printf_console("velto-player: screenshot %s\n", path.c_str());
    else
        printf_console("velto-player: screenshot %s not taken: %s\n", path.c_str(), WhyShotNotWritten(path).c_str());
}

void PlayerRun::DropWaitingScreenshots()
{
    ReportIssuedScreenshot();
    // An application that resigned before the engine was up never paused it, yet draws nothing either.
    const bool paused = m_Engine.IsPaused() || GetShellFlags().didResignActive;
    if (m_IssuedShot)
    {
        CancelCaptureScreenshot();
        m_PendingShots.push_front(*m_IssuedShot);
        m_IssuedShot.reset();
    }
    // A paused player presents no frame, so a shot asked for then waits for a resume that never came.
    for (const PendingShot& shot : m_PendingShots)
        printf_console("velto-player: screenshot %s not taken: the run ended first%s\n", shot.path.c_str(),
                       paused ? ", while the player was paused" : "");
    m_PendingShots.clear();
}

bool& PlayerRun::DrawsFrames()
{
    static bool s_Draws = true;
    return s_Draws;
}

bool& PlayerRun::DrewFrame()
{
    static bool s_Drew = false;
    return s_Drew;
}

PlayerLoopCallback& PlayerRun::WrappedDraw(int slot)
{
    static PlayerLoopCallback s_Wrapped[kPlayerLoopHookCount] = {};
    return s_Wrapped[slot];
}

template <int Slot>
void PlayerRun::GatedDraw()
{
    if (Slot == kPlayerLoopHookRenderCameras)
        DrewFrame() = DrawsFrames();
    if (DrawsFrames() && WrappedDraw(Slot) != nullptr)
        WrappedDraw(Slot)();
}

void PlayerRun::GateDrawing(bool install)
{
    static const std::pair<int, PlayerLoopCallback> kGates[] = {
        {kPlayerLoopHookRenderCameras, &GatedDraw<kPlayerLoopHookRenderCameras>},
        {kPlayerLoopHookCanvasManagerRenderOverlays, &GatedDraw<kPlayerLoopHookCanvasManagerRenderOverlays>}};
    for (const auto& [slot, gate] : kGates)
    {
        PlayerLoopCallback& hook = GetModuleHooks().playerLoop[slot];
        if (install && hook != gate)
        {
            WrappedDraw(slot) = hook;
            hook = gate;
        }
        else if (!install && hook == gate)
            hook = WrappedDraw(slot);
    }
    DrawsFrames() = !install;
    DrewFrame() = false;
}

void PlayerRun::ChooseDrawing()
{
    if (m_Options.skipDraw)
        DrawsFrames() = !m_PendingShots.empty() || IsScreenshotQueued();
}
