// The in-game screen controller: for now the state of the current game, whether a game runs, and the two
// entries the showroom calls.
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
    // The showroom's selection changed; the menu's buttons follow it.
    static void OnSelectAvatar() {}
    // A crafting completed: the skin is paid for and the save file written.
    static void OnCraftingDone();

    void OnEnable();

    // Run-time state of each scene's controller: every flag false in a new scene.
    bool paused;
    bool waitForHeadStart;
    bool started;
    bool finished;
    float startedAt;
};

} // namespace game
