// UIKeyNavigation: moves the UI camera's selection from the selected control to a neighbour when it receives
// an arrow key or Tab: a neighbour set by hand, or the nearest navigable control in that direction.
// UIButtonKeys, its legacy form, turns its old links into the current ones when enabled.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Export/ScriptApi/Vector.h"
#include "Runtime/Input/ScriptApi/InputClasses.h"
#include "WidgetKit/Internal/BetterList.h"

namespace kit
{
class UIKeyNavigation : public api::DuruZizezodov
{
public:
    enum class Constraint : int32_t
    {
        None = 0,
        Vertical = 1,   // no automatic left and right moves
        Horizontal = 2, // no automatic up and down moves
        Explicit = 3,   // only the neighbours set by hand
    };

    static void Describe(zx::ClassBuilder<UIKeyNavigation>& b);
    // Every enabled navigation component, in the order enabled (made on first use).
    static BetterList<zx::Ref<UIKeyNavigation>>& GetList();

    // Derived components do their own work first, then call this.
    virtual void OnEnable();
    void OnDisable();
    void OnKey(api::KeyCode key);
    void OnClick();

    zx::Ref<api::GameObject> GetLeft();
    zx::Ref<api::GameObject> GetRight();
    zx::Ref<api::GameObject> GetUp();
    zx::Ref<api::GameObject> GetDown();
    // The nearest navigable control within 45 degrees of `myDir` (local space); moves off the axis count
    // double.
    zx::Ref<api::GameObject> Get(api::Vector3 myDir, bool horizontal);
    static api::Vector3 GetCenter(zx::Ref<api::GameObject> go);

    static void ResetForTests() { list = nullptr; }

    static zx::Ref<BetterList<zx::Ref<UIKeyNavigation>>> list;

    Constraint constraint;
    zx::Ref<api::GameObject> onUp;
    zx::Ref<api::GameObject> onDown;
    zx::Ref<api::GameObject> onLeft;
    zx::Ref<api::GameObject> onRight;
    zx::Ref<api::GameObject> onClick;
    bool startsSelected;
};

class UIButtonKeys : public UIKeyNavigation
{
public:
    static void Describe(zx::ClassBuilder<UIButtonKeys>& b);
    void OnEnable() override;

    zx::Ref<UIButtonKeys> selectOnClick;
    zx::Ref<UIButtonKeys> selectOnUp;
    zx::Ref<UIButtonKeys> selectOnDown;
    zx::Ref<UIButtonKeys> selectOnLeft;
    zx::Ref<UIButtonKeys> selectOnRight;

private:
    void Upgrade();
};
} // namespace kit
