// ButtonProbe: the kit button level's test script. Its OnPlay, which the button's click callbacks name,
// says in the log that it ran and which button was clicking; each frame it says when the button on its
// object changes colour state, and once what its label reads, so a player run shows all three.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "WidgetKit/Widgets/UILabel.h"

namespace sample
{
const char* const kButtonProbeClass = "ButtonProbe";

class ButtonProbe : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<ButtonProbe>& b);
    void Ctor() { mLastState = -1; }
    void OnPlay();
    void Update();

    zx::Ref<kit::UILabel> label;

private:
    bool mSaidLabel;
    int32_t mLastState;
};

void RegisterButtonProbe();
} // namespace sample
