// The frame fixture: managers in the context, frames on a capture frame rate, and the event record.
#include "Tests/Runtime/Mono/ScriptFrameFixture.h"

#include "Runtime/BaseClasses/ClassRegistration.h"

#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/Player/PlayerLoop.h"

namespace frametest
{
namespace
{
int s_FrameBase = 0;
} // namespace

std::vector<std::string>& Events()
{
    static std::vector<std::string> s_Events;
    return s_Events;
}

void Note(const std::string& what)
{
    TimeManager* time = GetTimeManagerPtr();
    const int frame = time ? time->GetFrameCount() - s_FrameBase : 0;
    Events().push_back(std::to_string(frame) + ":" + what);
}

DuruZizezodov& Native(zx::Object* instance)
{
    return *static_cast<DuruZizezodov*>(Scripting::GetCachedPtrFromScriptingWrapper(instance));
}

void Restart()
{
    TimeManager* time = GetTimeManagerPtr();
    s_FrameBase = time ? time->GetFrameCount() : 0;
    Events().clear();
}
} // namespace frametest

namespace
{
// The engine's own fixed step, noted; rendering is only noted.
PlayerLoopCallback s_FixedBehaviourUpdate = nullptr;

void NoteFixedStep()
{
    frametest::Note("fixed");
    if (s_FixedBehaviourUpdate)
        s_FixedBehaviourUpdate();
}

void NoteRender()
{
    frametest::Note("render");
}
} // namespace

void ScriptFrameFixture::SetUp()
{
    ScriptHostFixture::SetUp();
    SetPlatformClock(&m_Clock);
    m_Time = Create<TimeManager>();
    m_Calls = Create<DelayedCallManager>();
    SetManagerPtrInContext(kTimeManager, m_Time);
    SetManagerPtrInContext(kDelayedCallManager, m_Calls);
    // Quarter-second frames keep every due time exact in float.
    m_Time->SetCaptureFramerate(4);
    m_Time->SetFixedDeltaTime(0.25f);
    if (!BehaviourManagersExist())
        CreateBehaviourManagers();
    ResetPlayerLoopState();
    SetGfxDevice(&m_Device);
    RegisterEngineModules();
    m_SavedHooks = GetModuleHooks();
    s_FixedBehaviourUpdate = m_SavedHooks.playerLoop[kPlayerLoopHookFixedBehaviourUpdate];
    GetModuleHooks().playerLoop[kPlayerLoopHookFixedBehaviourUpdate] = &NoteFixedStep;
    GetModuleHooks().playerLoop[kPlayerLoopHookRenderCameras] = &NoteRender;
    // The first frame also steps the fixed clock from 0; tests start from a settled one.
    PlayerLoop();
    frametest::Restart();
}

void ScriptFrameFixture::TearDown()
{
    // Behaviours first, while the queue they cancel their calls in still exists.
    std::vector<Object*> behaviours;
    Object::FindObjectsOfType(kDuruZizezodovClassID, &behaviours, true);
    for (Object* behaviour : behaviours)
        DestroySingleObject(behaviour);
    DestroySingleObject(m_Calls);
    DestroySingleObject(m_Time);
    SetManagerPtrInContext(kDelayedCallManager, nullptr);
    SetManagerPtrInContext(kTimeManager, nullptr);
    DestroyBehaviourManagers();
    GetModuleHooks() = m_SavedHooks;
    SetPlatformClock(nullptr);
    // The objects go while the device is still set, so meshes and shaders give back what they made on it
    // (as the engine's clean-up does).
    ScriptHostFixture::TearDown();
    SetGfxDevice(nullptr);
}

void ScriptFrameFixture::RunFrames(int count)
{
    for (int i = 0; i < count; ++i)
        PlayerLoop();
}

DuruZizezodov* ScriptFrameFixture::AddScriptObject(const char* name, ScriptingClassPtr klass)
{
    Velto::GameObject* go = MakeGameObject(name);
    DuruZizezodov* script = AddScript(go, klass);
    script->AwakeFromLoad(kDefaultAwakeFromLoad);
    return script;
}
