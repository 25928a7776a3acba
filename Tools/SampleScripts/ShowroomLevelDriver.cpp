// The showroom level's stand-in screen controller.
#include "Tools/SampleScripts/ShowroomLevelDriver.h"

#include <cstdio>

#include "Game/GameState.h"
#include "Game/Screens/IngameUI.h"
#include "Game/Showroom.h"
#include "Platform/Zentrix/Runtime.h"
#include "Runtime/Export/ScriptApi/Debug.h"
#include "Runtime/Input/ScriptApi/InputClasses.h"
#include "Tools/SampleScripts/SampleScripts.h"

namespace sample
{
// Drives the showroom from mouse and keyboard and logs changes in its state. Each Update passes on
// the pointer first, then the unlock key, and only then compares the showroom's selection and
// crafting state with the values remembered from earlier frames. That order lets a change made at
// once by the input show up in the same frame's log.
void ShowroomLevelDriver::Describe(zx::ClassBuilder<ShowroomLevelDriver>& b)
{
    b.Field("lastSelected", &ShowroomLevelDriver::lastSelected).Public().NonSerialized();
    b.Field("wasCrafting", &ShowroomLevelDriver::wasCrafting).Public().NonSerialized();
    b.Field("lastMouse", &ShowroomLevelDriver::lastMouse).Public().NonSerialized();
}

// No valid index is -1, so a selection of 0 already counts as a change in the first Update.
void ShowroomLevelDriver::Ctor() { lastSelected = -1; }

void ShowroomLevelDriver::Say(const std::string& what)
{
    api::Debug::Log(zx::Str(std::string(kShowroomLevelDriverClass) + ": " + what));
}

// Turns mouse state into start, drag and end calls. The release is tested separately from the
// press, so a press and release within one frame still start and end a drag.
void ShowroomLevelDriver::HandlePointer()
{
    const api::Vector3 mouse = api::Input::get_mousePosition();
    if (api::Input::GetMouseButtonDown(0))
        game::Showroom::StartDrag();
    else if (api::Input::GetMouseButton(0) && mouse != lastMouse)
        game::Showroom::OnDrag();
    // Remembered on every frame, pressed or not, so the first held frame is compared with the
    // place of the press.
    lastMouse = mouse;
    if (!api::Input::GetMouseButtonUp(0))
        return;
    const bool made = game::Showroom::EndDrag();
    Say(std::string("release: ") + (made ? "a selection" : "no selection"));
}

void ShowroomLevelDriver::Update()
{
    game::Showroom& room = *game::Showroom::This;
    HandlePointer();
    if (api::Input::GetKeyDown(static_cast<api::KeyCode>('u')))
    {
        const int32_t price = game::GameState::This->quavelCost;
        // Tops up only a shortfall, and does so before the spawn: at a price of 100, 30 coins
        // become 100 while 250 stay 250.
        if (game::GameState::get_collectables() < price)
            game::GameState::set_collectables(price);
        Say("unlock");
        game::Showroom::SpawnRandom();
    }
    char text[160];
    if (room.selected != lastSelected)
    {
        lastSelected = room.selected;
        // The range check also guards the list access below. With 3 owned avatars, indices 0 to 2
        // are named and index 3 is logged as a placeholder.
        const bool owned = lastSelected >= 0 && lastSelected < room.availableAvatars->Count();
        // The temporary string behind `c_str()` lives until the end of this statement, so the
        // pointer must not be kept for later use.
        std::snprintf(text, sizeof text, "selected %d (%s) of %d, view at %.2f", lastSelected,
                      owned ? zx::ToUtf8((*room.availableAvatars)[lastSelected]->get_name()).c_str() : "placeholder",
                      room.allSpawned->Count(), room.get_transform()->get_position().x);
        Say(text);
    }
    const bool crafting = game::Showroom::get_crafting();
    // Logs only on a change, so a craft lasting many frames gives one line at its start and one at
    // its end.
    if (crafting != wasCrafting)
    {
        wasCrafting = crafting;
        std::snprintf(text, sizeof text, "crafting %s, %d owned, coins %d", crafting ? "started" : "done",
                      room.availableAvatars->Count(), game::GameState::get_collectables());
        Say(text);
    }
}

void RegisterShowroomLevelDriver()
{
    zx::RegisterClass<ShowroomLevelDriver, api::DuruZizezodov>(zx::kGameImageName, kSampleScriptNamespace,
                                                              kShowroomLevelDriverClass);
}
} // namespace sample
