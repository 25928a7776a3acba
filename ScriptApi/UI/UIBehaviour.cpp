// The UI framework's base behaviour.
#include "ScriptApi/UI/UIBehaviour.h"

namespace api::ui
{
void UIBehaviour::Describe(zx::ClassBuilder<UIBehaviour>& b)
{
    b.Method<&UIBehaviour::IsActive>("IsActive").Virtual();
    b.Method<&UIBehaviour::IsDestroyed>("IsDestroyed");
}

bool UIBehaviour::IsActive()
{
    // Each read stops at the first false one: a destroyed component is never asked for its object.
    if (!get_enabled())
        return false;
    if (!get_isActiveAndEnabled())
        return false;
    return get_gameObject()->get_activeInHierarchy();
}

bool UIBehaviour::IsDestroyed()
{
    return zx::Ref<UIBehaviour>(this) == nullptr;
}
} // namespace api::ui
