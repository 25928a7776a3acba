// Fixture of the rect-transform tests: the script API fixture with the UI's own RectTransform registered
// (the object-model fixtures stand a plain one in), recording components that note the rect-transform
// messages, and game objects that carry a rect transform.
#pragma once

#include <string>
#include <vector>

#include "Runtime/UI/RectTransform.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"

namespace uitest
{
// What reached the recording components and the script's reapply subscribers, as "name:event".
std::vector<std::string>& Events();
} // namespace uitest

class RectTransformFixture : public ScriptApiFixture
{
protected:
    void RegisterHandlers() override;
    void SetUp() override;
    void TearDown() override;

    // A game object with a reset rect transform and a recording component, under `parent`, awake and active.
    UI::RectTransform* MakeRect(const char* name, Transform* parent = nullptr);
    // A recording component on the game object of a plain transform, under `parent`.
    Transform* MakePlain(const char* name, Transform* parent = nullptr);
    // The events so far, which are then forgotten.
    std::vector<std::string> TakeEvents();
};
