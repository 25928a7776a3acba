// The lifecycle test scripts: what they record and their registration in the game image.
#include "Tests/Runtime/Mono/LifecycleScripts.h"

#include "Runtime/BaseClasses/BaseObject.h"

namespace lifetest
{
// Holds the shared state behind the lifecycle scripts: one call log and two hooks, each a
// function-local static that is created on first use and lasts for the whole process. Script
// methods go through Record, which turns the script instance into its native object's name and
// appends a line to the log. Nothing here empties the log, so a test has to clear it before it
// counts lines. RegisterLifecycleScripts makes the classes known to the game image and has to run
// before a test looks one up.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

std::function<void()>& OnSpawnerUpdate()
{
    static std::function<void()> s_Hook;
    return s_Hook;
}

std::function<void(api::Object*)>& OnSelfDestroyerEnable()
{
    static std::function<void(api::Object*)> s_Hook;
    return s_Hook;
}

void Record(api::Object* self, const char* what)
{
    // Looked up by instance ID, so a script whose native object can no longer be found is logged
    // as "?" instead of dereferencing null.
    Object* native = Object::IDToPointerNoThreadCheck(self->m_VeltoRuntimeReferenceData.instanceID);
    Calls().push_back(std::string(native ? native->GetName() : "?") + ":" + what);
}

void Spawner::Update()
{
    Record(this, "Update");
    std::function<void()> hook;
    // The hook is moved out before it runs. The shared slot is then empty, so a hook can install
    // another for the next Update, and a nested Update does not run the same one again.
    hook.swap(OnSpawnerUpdate());
    if (hook)
        hook();
}

void SelfDestroyer::OnEnable()
{
    // Recorded before the hook, which may destroy the object whose name is needed.
    Record(this, "OnEnable");
    // Unlike the Spawner hook, this one stays set and runs on each OnEnable until a test clears
    // it.
    if (OnSelfDestroyerEnable())
        OnSelfDestroyerEnable()(this);
}

void Receiver::TakeFloat(float value)
{
    // std::to_string prints six decimals, so 1.5 is logged as "TakeFloat 1.500000".
    Record(this, ("TakeFloat " + std::to_string(value)).c_str());
}

void Receiver::TakeInt(int32_t value)
{
    Record(this, ("TakeInt " + std::to_string(value)).c_str());
}

void Receiver::TakeDouble(double value)
{
    Record(this, ("TakeDouble " + std::to_string(value)).c_str());
}

void Receiver::TakeString(zx::Ref<zx::String> value)
{
    // Logs only whether a string arrived, not its content.
    Record(this, ("TakeString " + std::string(value.IsNull() ? "null" : "text")).c_str());
}

void Receiver::TakeAny(zx::Ref<zx::Object> value)
{
    Record(this, value.IsNull() ? "TakeAny null" : "TakeAny object");
}

void RegisterLifecycleScripts()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    const char* image = zx::kGameImageName;
    zx::RegisterClass<Recorder, api::DuruZizezodov>(image, "Life", "Recorder");
    zx::RegisterClass<Ticker, api::DuruZizezodov>(image, "Life", "Ticker");
    // The second argument names the script base class, here Ticker, which is registered just
    // above; TableBase likewise comes before TableScript.
    zx::RegisterClass<OtherTicker, Ticker>(image, "Life", "OtherTicker");
    zx::RegisterClass<ThrowingAwake, api::DuruZizezodov>(image, "Life", "ThrowingAwake");
    zx::RegisterClass<StartDisabler, api::DuruZizezodov>(image, "Life", "StartDisabler");
    zx::RegisterClass<Spawner, api::DuruZizezodov>(image, "Life", "Spawner");
    zx::RegisterClass<SelfDestroyer, api::DuruZizezodov>(image, "Life", "SelfDestroyer");
    zx::RegisterClass<MainAndStart, api::DuruZizezodov>(image, "Life", "MainAndStart");
    zx::RegisterClass<Asset, api::ScriptableObject>(image, "Life", "Asset");
    zx::RegisterClass<Receiver, api::DuruZizezodov>(image, "Life", "Receiver");
    zx::RegisterClass<TableBase, api::DuruZizezodov>(image, "Life", "TableBase");
    zx::RegisterClass<TableScript, TableBase>(image, "Life", "TableScript");
    zx::RegisterClass<TableObjectFilter, api::DuruZizezodov>(image, "Life", "TableObjectFilter");
    zx::RegisterClass<AbstractScript, api::DuruZizezodov>(image, "Life", "AbstractScript");
    zx::RegisterClass<PlainClass, zx::Object>(image, "Life", "PlainClass");
}
}  // namespace lifetest
