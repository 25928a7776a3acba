// The in-game screen controller's run flags.
#include "Game/IngameUI.h"

#include "Game/GameState.h"

namespace game
{

// Holds the state flags of one run in a controller object and answers static queries about them
// through `This`, which OnEnable points at the enabled controller. The queries dereference `This`
// without a test, so a controller must have been enabled before get_isRunning or its siblings are
// called.
void IngameUI::Describe(zx::ClassBuilder<IngameUI>& b)
{
    b.Static("This", &IngameUI::This).Public();
    b.Field("paused", &IngameUI::paused).NonSerialized();
    b.Field("waitForHeadStart", &IngameUI::waitForHeadStart).NonSerialized();
    b.Field("started", &IngameUI::started).NonSerialized();
    b.Field("finished", &IngameUI::finished).NonSerialized();
    b.Field("startedAt", &IngameUI::startedAt).NonSerialized();
    b.Method<&IngameUI::get_isRunning>("get_isRunning");
    b.Method<&IngameUI::get_hasStarted>("get_hasStarted");
    b.Method<&IngameUI::get_startedTime>("get_startedTime");
    b.Method<&IngameUI::OnSelectAvatar>("OnSelectAvatar");
    b.Method<&IngameUI::OnCraftingDone>("OnCraftingDone");
}

bool IngameUI::get_isRunning()
{
    IngameUI& ui = *This;
    return ui.started && !ui.paused && !ui.finished && !ui.waitForHeadStart;
}

void IngameUI::OnCraftingDone()
{
    // The cost comes off the balance before OnNewAvatar runs, so that call already works with the
    // reduced amount: 500 with a quavelCost of 200 leaves 300.
    GameState::set_collectables(GameState::get_collectables() - GameState::This->quavelCost);
    GameState::OnNewAvatar();
}

void IngameUI::OnEnable() { This = zx::Ref<IngameUI>(this); }

} // namespace game
