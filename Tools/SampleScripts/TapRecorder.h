// TapRecorder: says in the log which widget events reach its object ("<object>: OnPress(true)"), so a kit
// level run by the player shows where taps arrive. With `takeFallThrough` set, its Start makes its object
// the UI camera's fall-through object, as the game's screen controller does with the play field.
#pragma once

#include <string>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"

namespace sample
{
const char* const kTapRecorderClass = "TapRecorder";

class TapRecorder : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<TapRecorder>& b);
    void Start();
    void OnPress(bool pressed);
    void OnClick();
    void OnDoubleClick();
    void OnSelect(bool selected);
    void OnDragStart();
    void OnDrag(api::Vector2 delta);
    void OnDragEnd();

    bool takeFallThrough;

private:
    void Say(const std::string& what);
};

void RegisterTapRecorder();
} // namespace sample
