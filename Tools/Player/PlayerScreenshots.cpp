// PlayerScreenshots: the screenshots a script or the window asks for, one capture per presented frame.
#include "Tools/Player/PlayerRun.h"

#include "Runtime/Misc/Capture/CaptureScreenshot.h"
#include "Runtime/Utilities/LogAssert.h"

void PlayerRun::QueueScreenshot(const std::string& path, int superSize, bool withViews)
{
    m_PendingShots.push_back({path, superSize, withViews});
    IssuePendingScreenshot();
}

void PlayerRun::IssuePendingScreenshot()
{
    if (m_PendingShots.empty() || IsScreenshotQueued())
        return;
    const PendingShot shot = m_PendingShots.front();
    m_PendingShots.pop_front();
    RequestCaptureScreenshot(shot.path, shot.superSize);
    if (shot.withViews)
        m_Display.CaptureShellViewsNext();
    printf_console("velto-player: screenshot %s\n", shot.path.c_str());
}
