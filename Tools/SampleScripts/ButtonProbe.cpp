// The button probe's log lines.
#include "Tools/SampleScripts/ButtonProbe.h"

#include "Platform/Zentrix/Runtime.h"
#include "Runtime/Export/ScriptApi/Debug.h"
#include "Tools/SampleScripts/SampleScripts.h"
#include "WidgetKit/Interaction/UIButton.h"

namespace sample
{
namespace
{
// Reports a button in the log from two directions. OnPlay is listed by name in Describe so that
// callbacks can reach it, while Update polls the label and the button component every frame.
// mSaidLabel and mLastState remember what was already said, so an unchanged button adds no further
// lines.
const char* ProbeStateName(kit::UIButtonColor::State state)
{
    switch (state)
    {
    case kit::UIButtonColor::State::Normal: return "Normal";
    case kit::UIButtonColor::State::Hover: return "Hover";
    case kit::UIButtonColor::State::Pressed: return "Pressed";
    case kit::UIButtonColor::State::Disabled: return "Disabled";
    }
    return "?";
}
} // namespace

void ButtonProbe::Describe(zx::ClassBuilder<ButtonProbe>& b)
{
    b.Field("label", &ButtonProbe::label).Public();
    // Run-time memory, kept out of the stored level so that it does not carry over what an earlier
    // run reported.
    b.Field("mSaidLabel", &ButtonProbe::mSaidLabel).Private().NonSerialized();
    b.Field("mLastState", &ButtonProbe::mLastState).Private().NonSerialized();
    b.Method<&ButtonProbe::OnPlay>("OnPlay");
}

void ButtonProbe::OnPlay()
{
    // Outside a click there may be no current button, and the line then says none.
    const std::string from = kit::UIButton::current ? zx::ToUtf8(kit::UIButton::current->get_gameObject()->get_name()) : "none";
    api::Debug::Log(zx::Str(zx::ToUtf8(get_gameObject()->get_name()) + ": OnPlay (UIButton.current " + from + ")"));
}

void ButtonProbe::Update()
{
    if (!mSaidLabel && label)
    {
        mSaidLabel = true;
        api::Debug::Log(zx::Str(zx::ToUtf8(get_gameObject()->get_name()) + ": label reads '" + zx::ToUtf8(label->get_text()) + "'"));
    }
    if (zx::Ref<kit::UIButton> button = GetComponent<kit::UIButton>())
    {
        const int32_t state = static_cast<int32_t>(button->get_state());
        // The -1 set in Ctor marks that no state was seen yet. After that, frames of Normal,
        // Normal, Hover give one line for Normal and one for Hover.
        if (state != mLastState)
        {
            mLastState = state;
            api::Debug::Log(zx::Str(zx::ToUtf8(get_gameObject()->get_name()) + ": state " + ProbeStateName(button->get_state())));
        }
    }
}

void RegisterButtonProbe()
{
    zx::RegisterClass<ButtonProbe, api::DuruZizezodov>(zx::kGameImageName, kSampleScriptNamespace, kButtonProbeClass);
}
} // namespace sample
