// The script API tests' game scripts.
#include "Tests/Runtime/Export/ApiTestScripts.h"

namespace apitest
{
// One list shared by all listeners, built on first use. It is returned by reference, so a caller
// can read it or empty it, and nothing here clears it between tests.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

std::function<void(api::DuruZizezodov*)>& DuringPing()
{
    static std::function<void(api::DuruZizezodov*)> s_Action;
    return s_Action;
}

void Listener::Describe(zx::ClassBuilder<Listener>& b)
{
    b.Method<&Listener::Ping>("Ping");
    b.Method<&Listener::Take>("Take");
    b.Method<&Listener::Steps>("Steps");
    b.Method<&Listener::Twice>("Twice");
}

void Listener::Note(const std::string& what)
{
    zx::Ref<api::GameObject> gameObject = get_gameObject();
    // A listener whose game object handle compares equal to null is recorded as "?:Ping" instead
    // of having its name read.
    Calls().push_back((gameObject == nullptr ? std::string("?") : zx::ToUtf8(gameObject->get_name())) + ":" + what);
}

void Listener::Ping()
{
    Note("Ping");
    // The action is taken out and the slot emptied before it runs, so an action that pings again
    // does not re-enter itself, and one it installs for the next ping is kept.
    if (std::function<void(api::DuruZizezodov*)> action = std::move(DuringPing()))
    {
        DuringPing() = nullptr;
        action(this);
    }
}

// std::to_string writes six decimals, so 1.5 is recorded as "Take 1.500000".
void Listener::Take(float value) { Note("Take " + std::to_string(value)); }
void Listener::OnEnable() { Note("OnEnable"); }
void Listener::OnDisable() { Note("OnDisable"); }

// Steps(2) records "Step 0" and "Step 1", yielding after each, and "Done" only when resumed a
// third time. Zero or negative steps record "Done" alone.
zx::Routine Listener::Steps(int32_t steps)
{
    for (int32_t i = 0; i < steps; ++i)
    {
        Note("Step " + std::to_string(i));
        co_yield nullptr;
    }
    Note("Done");
}

void RegisterApiTestScripts()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    zx::RegisterClass<Listener, api::DuruZizezodov>(zx::kGameImageName, "ApiTest", "Listener");
    zx::RegisterClass<Marker, api::DuruZizezodov>(zx::kGameImageName, "ApiTest", "Marker");
}
} // namespace apitest
