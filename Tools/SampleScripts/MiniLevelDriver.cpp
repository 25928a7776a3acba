// The mini level's stand-in screen controller.
#include "Tools/SampleScripts/MiniLevelDriver.h"

#include <cstdio>

#include "Game/GameInfo.h"
#include "Game/GameState.h"
#include "Game/Screens/IngameUI.h"
#include "Game/Play/Avatar.h"
#include "Game/Play/CameraCtrl.h"
#include "Platform/Zentrix/Runtime.h"
#include "Runtime/Export/ScriptApi/Debug.h"
#include "Runtime/Input/ScriptApi/InputClasses.h"
#include "Tools/SampleScripts/SampleScripts.h"

namespace sample
{
// Plays a run of the mini level and logs its measurements. Each Update holds the running flag up,
// samples the avatar's height and turns a new press into a call on the avatar. Start hooks the
// death callback and OnDestroy unhooks it, so a death arrives outside Update and reports the
// heights gathered there. The tap count decides which height is being measured.
void MiniLevelDriver::Describe(zx::ClassBuilder<MiniLevelDriver>& b)
{
    b.Field("taps", &MiniLevelDriver::taps).Public().NonSerialized();
    b.Field("deaths", &MiniLevelDriver::deaths).Public().NonSerialized();
    b.Field("resting", &MiniLevelDriver::resting).Public().NonSerialized();
    b.Field("highest", &MiniLevelDriver::highest).Public().NonSerialized();
    b.Field("targetAboveQuavelAtDeath", &MiniLevelDriver::targetAboveQuavelAtDeath).Public().NonSerialized();
    b.Method<&MiniLevelDriver::HearDeath>("HearDeath");
}

// Starts far below the level's heights, so the first sample after a tap replaces it. A death
// before a tap reports this starting value.
void MiniLevelDriver::Ctor() { highest = -1e9f; }

void MiniLevelDriver::Say(const std::string& what)
{
    api::Debug::Log(zx::Str(std::string(kMiniLevelDriverClass) + ": " + what));
}

void MiniLevelDriver::Awake()
{
    // Before any Start of the level: the sound component reads the mute settings from its Start on.
    zx::Ref<game::GameState> state = game::GameState::This;
    // Info that is already there is kept; only a null one is filled in.
    if (state && !state->info)
        state->info = zx::New<game::GameInfo>();
}

void MiniLevelDriver::Start()
{
    // Combine keeps the handlers other objects have added. The list is static and outlives this
    // object, which is why OnDestroy has to take the handler out again.
    game::Avatar::onDeath = game::Avatar::OnDeathDlg::Combine(
        game::Avatar::onDeath, game::Avatar::OnDeathDlg::Bind<&MiniLevelDriver::HearDeath>(zx::Ref<MiniLevelDriver>(this)));
}

void MiniLevelDriver::OnDestroy()
{
    // Binds the same method and object as Start did, so that Remove can match the entry.
    game::Avatar::onDeath = game::Avatar::OnDeathDlg::Remove(
        game::Avatar::onDeath, game::Avatar::OnDeathDlg::Bind<&MiniLevelDriver::HearDeath>(zx::Ref<MiniLevelDriver>(this)));
}

void MiniLevelDriver::Update()
{
    // Set ahead of the avatar check, so the flag stays up even while the avatar is missing or
    // dead.
    game::IngameUI::This->started = true;
    zx::Ref<game::Avatar> avatar = game::Avatar::This;
    if (!avatar || avatar->get_isDead())
        return;
    const float y = avatar->get_transform()->get_position().y;
    // Until the first tap `resting` follows the avatar; from then on it is frozen and `highest`
    // takes over. Heights of 1.5, 1.9 and 1.7 after the tap leave `highest` at 1.9.
    if (taps == 0)
        resting = y;
    else if (y > highest)
        highest = y;
    // A mouse press or a touch that began this frame counts as a tap. The loop stops at the first
    // such touch, so two fingers landing together make one tap.
    bool began = api::Input::GetMouseButtonDown(0);
    for (int32_t i = 0; !began && i < api::Input::get_touchCount(); ++i)
        began = api::Input::GetTouch(i).get_phase() == api::TouchPhase::Began;
    if (!began)
        return;
    ++taps;
    char text[64];
    std::snprintf(text, sizeof text, "tap %d with the quavel at %.2f", taps, resting);
    Say(text);
    game::Avatar::OnPress(true);
}

void MiniLevelDriver::HearDeath()
{
    ++deaths;
    targetAboveQuavelAtDeath =
        game::CameraCtrl::This->target.y - game::Avatar::This->get_transform()->get_localPosition().y;
    char text[128];
    std::snprintf(text, sizeof text, "death %d: highest %.2f after the tap, camera target %.2f above the quavel", deaths,
                  highest, targetAboveQuavelAtDeath);
    Say(text);
}

void RegisterMiniLevelDriver()
{
    zx::RegisterClass<MiniLevelDriver, api::DuruZizezodov>(zx::kGameImageName, kSampleScriptNamespace, kMiniLevelDriverClass);
}
} // namespace sample
