// The in-game screen controller: for now the state of the current game and whether a game runs.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"

namespace game
{

class IngameUI : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<IngameUI>& b);

    // The controller of the current scene, set when it is enabled.
    static inline zx::Ref<IngameUI> This;
    // Started and neither paused, finished nor waiting for the head-start offer to end.
    static bool get_isRunning();
    static bool get_hasStarted() { return This->started; }
    static float get_startedTime() { return This->startedAt; }

    void OnEnable();

    // Run-time state of each scene's controller: every flag false in a new scene.
    bool paused;
    bool waitForHeadStart;
    bool started;
    bool finished;
    float startedAt;
};

} // namespace game
