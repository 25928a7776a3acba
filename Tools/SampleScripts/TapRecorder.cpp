// The tap recorder's log lines.
#include "Tools/SampleScripts/TapRecorder.h"

#include <cstdio>

#include "Platform/Zentrix/Runtime.h"
#include "Runtime/Export/ScriptApi/Debug.h"
#include "Tools/SampleScripts/SampleScripts.h"
#include "WidgetKit/Interaction/UICamera.h"

namespace sample
{
// Each handler turns its event into text and hands it to Say, which puts the object's name in
// front and logs the line. The handlers keep no state, and Start alone touches something shared,
// the UI camera's static fallThrough.
void TapRecorder::Describe(zx::ClassBuilder<TapRecorder>& b)
{
    b.Field("takeFallThrough", &TapRecorder::takeFallThrough).Public();
}

void TapRecorder::Say(const std::string& what)
{
    api::Debug::Log(zx::Str(zx::ToUtf8(get_gameObject()->get_name()) + ": " + what));
}

void TapRecorder::Start()
{
    // The flag is read once, here, so changing it after Start has no effect.
    if (takeFallThrough)
        kit::UICamera::fallThrough = get_gameObject();
}

void TapRecorder::OnPress(bool pressed) { Say(std::string("OnPress(") + (pressed ? "true" : "false") + ")"); }
void TapRecorder::OnClick() { Say("OnClick"); }
void TapRecorder::OnDoubleClick() { Say("OnDoubleClick"); }
void TapRecorder::OnSelect(bool selected) { Say(std::string("OnSelect(") + (selected ? "true" : "false") + ")"); }
void TapRecorder::OnDragStart() { Say("OnDragStart"); }
void TapRecorder::OnDragEnd() { Say("OnDragEnd"); }

void TapRecorder::OnDrag(api::Vector2 delta)
{
    // %g prints at most 13 characters a number, so the text needs 37 bytes at most, its terminator
    // included.
    char text[64];
    std::snprintf(text, sizeof text, "OnDrag(%g, %g)", delta.x, delta.y);
    Say(text);
}

void RegisterTapRecorder()
{
    zx::RegisterClass<TapRecorder, api::DuruZizezodov>(zx::kGameImageName, kSampleScriptNamespace, kTapRecorderClass);
}
} // namespace sample
