// Game scripts of the script API tests (namespace "ApiTest" of the game image). They reach the engine
// only through the script-facing classes, as game code does, and record what reaches them as
// "<game object name>:<what>" lines.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Platform/Zentrix/Routine.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"

namespace apitest
{
std::vector<std::string>& Calls();
// Runs from inside Listener.Ping, once, then is cleared.
std::function<void(api::DuruZizezodov*)>& DuringPing();

class Listener : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<Listener>& b);
    void Ping();
    void Take(float value);
    void OnEnable();
    void OnDisable();
    // Records one step per frame, `steps` times.
    zx::Routine Steps(int32_t steps);
    zx::Routine Twice() { return Steps(2); }
    void Note(const std::string& what);
};

// Another script class, for searches by type.
class Marker : public api::DuruZizezodov
{
};

void RegisterApiTestScripts();
} // namespace apitest
