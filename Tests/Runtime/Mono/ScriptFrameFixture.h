// Test fixture for script behaviours over player-loop frames: the script host fixture with a time
// manager on fixed quarter-second frames (one fixed step each), the delayed-call queue, the behaviour
// managers and loop systems that run them, and a record of what scripts saw in which frame.
#pragma once

#include <string>
#include <vector>

#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Utilities/PlatformClock.h"
#include "Tests/Runtime/Mono/ScriptHostFixture.h"

namespace frametest
{
// Events as "frame:what", frames counted from 1 for the fixture's first frame (0 before it).
std::vector<std::string>& Events();
void Note(const std::string& what);
// Clears the events and counts frames from the next one as 1.
void Restart();
// The native behaviour of a script instance.
DuruZizezodov& Native(zx::Object* instance);
} // namespace frametest

class ScriptFrameFixture : public ScriptHostFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    void RunFrames(int count);
    // A script behaviour of the class on a new active game object, added between frames.
    DuruZizezodov* AddScriptObject(const char* name, ScriptingClassPtr klass);
    ScriptingClassPtr TestClass(const char* name) { return GameClass("FrameTest", name); }

    VirtualClock m_Clock;
    NullGfxDevice m_Device;
    ModuleHooks m_SavedHooks;
    TimeManager* m_Time = nullptr;
    DelayedCallManager* m_Calls = nullptr;
};
