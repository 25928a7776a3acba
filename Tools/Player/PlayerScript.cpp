// PlayerScript: the control script's lines and the posted commands at their ticks, the --record file, the
// draw counts, notifications and the motion sensor.
#include "Tools/Player/PlayerRun.h"

#include <time.h>
#include <algorithm>

#include "Classes/App/VeltoAppController.h"
#include "Classes/Keyboard/KeyboardDelegate.h"
#include "Platform/iOS/NotificationCenter.h"
#include "Platform/iOS/Screen.h"
#include "Platform/Services/AdNetwork.h"
#include "Platform/Services/GameCenter.h"
#include "Platform/Services/Store.h"
#include "PlatformDependent/iPhonePlayer/ApplicationEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/InputEntryPoints.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Misc/Loading/PreloadLevelOperation.h"
#include "Runtime/Misc/Player/LevelLoading.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PlatformClock.h"

// Runs one tick of outside control over the player. m_Script is a list in tick order and
// m_NextScripted is the first entry not yet consumed; posted commands that have come due are first
// merged into that list, then every entry up to the tick is dispatched by its kind. Words from the
// reader and signals come last. Draw counts work differently: a script line only notes its tick,
// and an end-of-frame hook prints the totals later. Once an exit is requested, entries are still
// consumed but no longer carried out.
void PlayerRun::ApplyControls(int tick)
{
    IssuePendingScreenshot();
    // This comes before the loop so that a posted command due now runs in this same pass.
    TakePostedCommands(tick);
    // The comparison is "up to", not "equal": with entries at ticks 3 and 5 and a first call at
    // tick 5, both run, in list order.
    while (m_NextScripted < m_Script.size() && m_Script[m_NextScripted].tick <= tick)
    {
        // The reference points into m_Script, so nothing called from this loop may insert into
        // that vector. The index has already moved on, which is why the skip below subtracts one.
        const ScriptedCommand& scripted = m_Script[m_NextScripted++];
        if (GetHostExit().requested)
        {
            // The minimum keeps the first skipped entry: if entries 5 and 6 are both passed over,
            // the value stays 5.
            m_FirstSkipped = std::min(m_FirstSkipped, m_NextScripted - 1);
            continue;
        }
        // This is a range test on the enum: the input commands must stay contiguous from kHostTap
        // to kHostKeyUp. PollWindow relies on the same range.
        if (scripted.command >= kHostTap && scripted.command <= kHostKeyUp)
            ApplyInput(scripted);
        else if (scripted.command == kHostGameCenterAuth)
            services::GameCenter::Get().SetAuthenticationOutcome(scripted.key != 0);
        else if (scripted.command == kHostStoreBuy)
            services::Store::Get().SetPurchaseOutcome(services::StorePurchaseOutcome(scripted.key));
        else if (scripted.command == kHostStoreLoad)
            services::Store::Get().SetLoadSucceeds(scripted.key != 0);
        else if (scripted.command == kHostTapObject)
            TapObject(scripted);
        else if (scripted.command == kHostLocate)
            LocateObject(scripted);
        else if (scripted.command == kHostStoreSheet)
            services::Store::Get().SetSheetLoads(scripted.key != 0);
        else if (scripted.command == kHostAccel)
            Accelerate(scripted.x, scripted.y, scripted.z);
        else if (scripted.command == kHostGyro || scripted.command == kHostLocation || scripted.command == kHostHeading)
            FeedSensor(scripted);
        else if (scripted.command == kHostScreenshot)
            QueueScreenshot(ScreenshotPathFromWorkingFolder(scripted.path), scripted.key, scripted.text == "views");
        else if (scripted.command == kHostConnectDisplay)
        {
            const ios::ScreenRecord* screen = ios::ScreenList::Shared().Connect(int(scripted.x), int(scripted.y));
            printf_console("velto-player: display %d connected, %dx%d\n", screen->number, int(scripted.x),
                           int(scripted.y));
        }
        else if (scripted.command == kHostDisconnectDisplay)
        {
            if (!ios::ScreenList::Shared().Disconnect(scripted.key))
                printf_console("velto-player: no display %d to disconnect\n", scripted.key);
        }
        else if (scripted.command == kHostOrient)
        {
            // Turning to where the interface already faces is no refusal.
            const bool facing = m_Display.GetInterfaceOrientation() == scripted.key;
            // RotateDevice returns false in both cases, so facing, read before the call, selects
            // the message.
            if (!m_Display.RotateDevice(scripted.key))
                printf_console(facing ? "velto-player: the interface already faces %s (script line %d)\n"
                                      : "velto-player: the interface does not turn to %s (script line %d)\n",
                               OrientationName(scripted.key), scripted.line);
        }
        else if (scripted.command == kHostText)
        {
            if (KeyboardDelegate* keyboard = KeyboardDelegate::Existing())
                keyboard->TypeText(scripted.text);
        }
        else if (scripted.command == kHostAd)
            services::AdNetworkCommand(scripted.text);
        else if (scripted.command == kHostLoadLevel)
            LoadScriptedLevel(scripted.key, scripted.line);
        else if (scripted.command == kHostStats)
            PrintDrawStats(tick);
        else if (scripted.command == kHostMark)
            PrintMark(tick);
        else if (scripted.command == kHostAuthorize)
            HostAuthorizationWait::Request(scripted.key);
        else if (scripted.command == kHostAudioRouteChange)
            ios::NotificationCenter::Default().Post(ios::kAudioSessionRouteChangeNotification);
        else if (scripted.command >= kHostPush && scripted.command <= kHostOpenURL)
        {
            // A launch notification is consumed here without being delivered. The range above has
            // to cover exactly the kinds that Deliver handles.
            if (!IsLaunchNotification(scripted))
                Deliver(scripted);
        }
        else
            Apply(scripted.command);
    }
    // What the reader returns carries no tick: it takes effect in the tick that polls it, after
    // that tick's script entries.
    std::vector<HostCommand> commands;
    std::vector<std::string> unknown, refused;
    m_Reader.Poll(commands, unknown, refused);
    for (const std::string& word : unknown)
        printf_console("velto-player: unknown command '%s' (resign, activate, background, foreground, "
                       "memory-warning, pause, resume, focus, unfocus, quit)\n", word.c_str());
    for (const std::string& reason : refused)
        printf_console("velto-player: %s\n", reason.c_str());
    HostSignalGuard::Poll(commands);
    // The exit is tested before each command, because an earlier one in the same batch may have
    // requested it.
    for (HostCommand command : commands)
        if (!GetHostExit().requested)
            Apply(command);
}

// Moves posted commands that are due into m_Script. A posted command's own tick is a delay counted
// from the first call that sees it: with a delay of 3, first seen at tick 10, it is due at 13, and
// is then stamped 13, recorded and inserted.
void PlayerRun::TakePostedCommands(int tick)
{
    std::vector<PostedCommand>& posted = PostedCommands();
    // The search ends behind every script entry due by now, so posted commands run after them and
    // the list stays in tick order. With m_NextScripted at 2 and the next entries at ticks 5, 5
    // and 8, tick 5 gives position 4.
    size_t at = m_NextScripted;
    while (at < m_Script.size() && m_Script[at].tick <= tick)
        ++at;
    for (size_t i = 0; i < posted.size();)
    {
        // A negative due marks a command not yet dated. A delay of 0 makes it due in this very
        // call.
        if (posted[i].due < 0)
            posted[i].due = tick + posted[i].command.tick;
        if (posted[i].due > tick)
        {
            ++i;
            continue;
        }
        // The copy has to be taken before the erase, which destroys the element. The index is not
        // advanced afterwards, since the next command slides into its place.
        ScriptedCommand command = posted[i].command;
        command.tick = tick;
        posted.erase(posted.begin() + long(i));
        Record(command);
        // Advancing the position keeps commands that fall due together in the order they were
        // posted.
        m_Script.insert(m_Script.begin() + long(at++), command);
    }
}

// Appends one line: tick, command name, then the operands that kind needs. A touch of finger 0 at
// 100, 200 in tick 12 is written as 12, the name, 0, 100, 200. A key is written from m_KeyName
// rather than from the command, so that member must be set first, as PollWindow does.
void PlayerRun::Record(const ScriptedCommand& command)
{
    if (!m_Record.is_open())
        return;
    m_Record << command.tick << ' ' << HostCommandName(command.command);
    if (command.command == kHostTap)
        m_Record << ' ' << command.x << ' ' << command.y;
    else if (command.command >= kHostTouchDown && command.command <= kHostTouchUp)
        m_Record << ' ' << command.finger << ' ' << command.x << ' ' << command.y;
    else if (command.command == kHostKeyDown || command.command == kHostKeyUp)
        m_Record << ' ' << m_KeyName;
    else if (command.command == kHostScreenshot)
    {
        // Quoted when it holds blanks, so that the record reads back as a script.
        const bool quoted = command.path.find_first_of(" \t") != std::string::npos;
        m_Record << ' ' << (quoted ? "\"" : "") << command.path << (quoted ? "\"" : "");
    }
    else if (command.command == kHostText)
        m_Record << " \"" << command.text << '"';
    m_Record << '\n';
    // Flushing each line keeps the record complete up to the last command even when the process
    // ends abruptly.
    m_Record.flush();
}

void PlayerRun::LoadScriptedLevel(int index, int line)
{
    std::string levelPath, assetPath;
    int resolved = -1;
    // The engine's own message for an index the build lacks points to an editor this player does not have.
    if (index >= PlayerGetLevelCount())
    {
        // The highest valid index is one below the count: with 3 levels, index 3 lands here and
        // the message says 0 to 2.
        ErrorString("Script line " + std::to_string(line) + ": there is no level " + std::to_string(index) +
                    "; the build list has " + std::to_string(PlayerGetLevelCount()) + " levels (0 to " +
                    std::to_string(PlayerGetLevelCount() - 1) + ").");
        return;
    }
    if (!ResolveLevel(index, &levelPath, &assetPath, &resolved))
        return;
    printf_console("velto-player: loading level %d (%s)\n", resolved, levelPath.c_str());
    // The returned operation is released at once, because nothing here waits on it.
    PreloadLevelOperation::LoadLevel(levelPath, assetPath, resolved, PreloadLevelOperation::kLoadLevel, true)
        ->Release();
}

// The tick whose draw counts are wanted, or -1 when none are. It is static because the
// end-of-frame hook is a plain callback without a PlayerRun to ask.
int& PlayerRun::StatsTick()
{
    static int s_Tick = -1;
    return s_Tick;
}

// The callback that held the hook's slot before EndOfFrameWithStats took it, or null if the slot
// was empty.
PlayerLoopCallback& PlayerRun::WrappedEndOfFrame()
{
    static PlayerLoopCallback s_Wrapped = nullptr;
    return s_Wrapped;
}

void PlayerRun::EndOfFrameWithStats()
{
    // The earlier callback still runs every frame, whether or not counts were requested.
    if (WrappedEndOfFrame() != nullptr)
        WrappedEndOfFrame()();
    GfxDevice* device = GetUncheckedRealGfxDevice();
    // Without a device the request is left standing, so a later frame can still answer it.
    if (StatsTick() < 0 || device == nullptr)
        return;
    const GfxDeviceStats::DrawStats& draw = device->GetFrameStats().GetDrawStats();
    printf_console("velto-player: tick %d: %d draw calls, %d triangles\n", StatsTick(), draw.calls, draw.triangles);
    // Clearing the tick makes one request print one line, although the hook stays installed.
    StatsTick() = -1;
}

void PlayerRun::PrintDrawStats(int tick)
{
    PlayerLoopCallback& slot = GetModuleHooks().playerLoop[kPlayerLoopHookDelayedCallsEndOfFrame];
    // The test stops a second request from saving the hook as its own predecessor, which would
    // make it call itself without end.
    if (slot != &EndOfFrameWithStats)
    {
        WrappedEndOfFrame() = slot;
        slot = &EndOfFrameWithStats;
    }
    // Two requests before the same frame end yield one line, with the later tick.
    StatsTick() = tick;
}

// Prints the CPU time of the whole process beside a clock that does not jump with the system time;
// the difference between two marks is what counts. If cpu grows by 0.5 s while clock grows by 2 s,
// the process computed for a quarter of that span.
void PlayerRun::PrintMark(int tick)
{
    timespec cpu{}, clock{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    clock_gettime(CLOCK_MONOTONIC, &clock);
    // The nanoseconds are padded to nine digits so they read as a fraction: 2 s and 5000000 ns
    // print as 2.005000000.
    printf_console("velto-player: mark at tick %d: cpu %lld.%09ld s, clock %lld.%09ld s\n", tick, (long long)cpu.tv_sec,
                   cpu.tv_nsec, (long long)clock.tv_sec, clock.tv_nsec);
}

void PlayerRun::Accelerate(float x, float y, float z)
{
    // The orientation is refreshed first, so the reading is not paired with one left from an
    // earlier call.
    m_Shell.GetAccelerometer().SetOrientation(VeltoCurrentOrientation());
    m_Shell.GetAccelerometer().SetReading(x, y, z);
}

namespace
{
// A sensor report's time stamp: the run's clock in seconds since 1970.
double SensorTimestamp()
{
    return double(GetPlatformClock().GetLocalWallMicroseconds()) / 1e6;
}
} // namespace

// Hands scripted.values to the sensor that the command names. Location and heading use five
// values, an attitude four and the other motion vectors three.
void PlayerRun::FeedSensor(const ScriptedCommand& scripted)
{
    const float* v = scripted.values;
    if (scripted.command == kHostLocation)
    {
        m_Shell.GetLocationDelegate().OnLocation(SensorTimestamp(), v[0], v[1], v[2], v[3], v[4]);
        return;
    }
    if (scripted.command == kHostHeading)
    {
        m_Shell.GetLocationDelegate().OnHeading(VeltoCurrentOrientation(), v[0], v[1], v[2], v[3], v[4],
                                                SensorTimestamp());
        return;
    }
    MotionReadings& device = m_Shell.GetMotionSensors().Device();
    // The order here gives scripted.key its meaning, 0 for rotationRate up to 3 for gravity, with
    // 4 for the attitude. The pointers lead into the device's own record, so each write changes
    // one reading and leaves the others as they were; any other key changes nothing.
    float* vectors[4] = {device.rotationRate, device.rotationRateUnbiased, device.userAcceleration, device.gravity};
    if (scripted.key == 4)
        device.attitude = {v[0], v[1], v[2], v[3]};
    else if (scripted.key >= 0 && scripted.key < 4)
        for (int c = 0; c < 3; ++c)
            vectors[scripted.key][c] = v[c];
}

// Only pushes and local notifications at tick 0 count as launch notifications; a device token or a
// URL at tick 0 still goes through Deliver.
bool PlayerRun::IsLaunchNotification(const ScriptedCommand& scripted)
{
    return scripted.tick == 0 && (scripted.command == kHostPush || scripted.command == kHostLocalNotification);
}

// Parses the command's JSON text into record.payload and copies the top-level string entries to
// record.values; numbers and nested entries stay in the payload alone. On false the record must
// not be used.
bool PlayerRun::ReadNotification(const ScriptedCommand& scripted, NotificationRecord& record)
{
    std::string error;
    if (!ios::PlistFromJSON(scripted.text, &record.payload, &error))
    {
        printf_console("velto-player: ignoring the %s on script line %d: %s\n", HostCommandName(scripted.command),
                       scripted.line, error.c_str());
        return false;
    }
    // The local notification's own entries, as text, for the input backend's copy.
    for (const auto& [key, value] : record.payload.dictionary)
        if (value.type == ios::PlistValue::kString)
            record.values.emplace_back(key, value.string);
    return true;
}

void PlayerRun::Deliver(const ScriptedCommand& scripted)
{
    NotificationRecord record;
    switch (scripted.command)
    {
    case kHostPush:
        if (ReadNotification(scripted, record))
            m_Notifications.DidReceiveRemoteNotification(record);
        return;
    case kHostLocalNotification:
        if (ReadNotification(scripted, record))
            m_Notifications.DidReceiveLocalNotification(record);
        return;
    case kHostDeviceToken: m_Notifications.DidRegisterForRemoteNotifications(scripted.text); return;
    case kHostRegisterError:
        // An empty text is passed as null, which reports a failure without a message.
        m_Notifications.DidFailToRegisterForRemoteNotifications(scripted.text.empty() ? nullptr : scripted.text.c_str());
        return;
    case kHostOpenURL: m_Notifications.OpenURL(scripted.text, nullptr, nullptr); return;
    default: return;
    }
}
