// Screens from the device profile, and the console check.
#include "Platform/iOS/Screen.h"

#include <sys/stat.h>
#include <unistd.h>

#include "Platform/iOS/DeviceProfile.h"

namespace ios
{
// Returns a snapshot by value; a later change of profile does not reach a Screen already made.
Screen Screen::Main()
{
    const DeviceProfile profile = GetCurrentDeviceProfile();
    Screen screen;
    screen.m_Bounds = {profile.pointsWidth, profile.pointsHeight};
    screen.m_Scale = profile.scale;
    return screen;
}

ScreenList& ScreenList::Shared()
{
    static ScreenList s_List;
    return s_List;
}

// Built on first use and kept in slot 0 with the default number 0. Its size and scale then stay as
// they were read until Reset.
ScreenRecord* ScreenList::GetMain()
{
    if (m_Records.empty())
    {
        const Screen main = Screen::Main();
        auto record = std::make_unique<ScreenRecord>();
        record->bounds = main.GetBounds();
        record->scale = main.GetScale();
        m_Records.push_back(std::move(record));
    }
    return m_Records.front().get();
}

std::vector<ScreenRecord*> ScreenList::GetScreens()
{
    // GetMain runs first, so slot 0 is surely the main screen and the loop can start at 1.
    std::vector<ScreenRecord*> screens{GetMain()};
    for (size_t i = 1; i < m_Records.size(); ++i)
        if (m_Records[i]->connected)
            screens.push_back(m_Records[i].get());
    return screens;
}

ScreenRecord* ScreenList::Connect(int width, int height)
{
    // The main record must take slot 0 before an external one is appended, or GetMain would return
    // the external screen.
    GetMain();
    auto record = std::make_unique<ScreenRecord>();
    // Numbers are not reused before Reset: after screen 1 disconnects, the next one is 2.
    record->number = m_NextNumber++;
    record->bounds = {float(width), float(height)};
    ScreenRecord* screen = record.get();
    m_Records.push_back(std::move(record));
    if (m_Observer)
        m_Observer(*screen, true);
    return screen;
}

bool ScreenList::Disconnect(int number)
{
    ScreenRecord* screen = Find(number);
    // Find skips disconnected records, so a second call for the same number returns false and the
    // observer is not told twice.
    if (screen == nullptr || number == 0)
        return false;
    screen->connected = false;
    if (m_Observer)
        m_Observer(*screen, false);
    return true;
}

ScreenRecord* ScreenList::Find(int number)
{
    for (const auto& record : m_Records)
        if (record->number == number && record->connected)
            return record.get();
    return nullptr;
}

// Destroys the records, so pointers handed out earlier must not be used afterwards.
void ScreenList::Reset()
{
    m_Records.clear();
    m_Observer = nullptr;
    m_NextNumber = 1;
}

bool IsStandardOutputConsole()
{
    struct stat info;
    if (fstat(STDOUT_FILENO, &info) != 0)
        return false;
    // A character device that is no terminal, such as /dev/null, gives false.
    return isatty(STDOUT_FILENO) || S_ISFIFO(info.st_mode) || S_ISREG(info.st_mode);
}
} // namespace ios
