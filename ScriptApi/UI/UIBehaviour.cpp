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
    // `enabled`, `isActiveAndEnabled`, then the game object's `activeInHierarchy`, stopping at the first
    // false, in one engine call; a destroyed component throws on the first read as before.
    const int32_t state = Internal_GetActiveState();
    if (state < 0)
        zx::ThrowNullReference();
    return state != 0;
}

bool UIBehaviour::IsDestroyed()
{
    return !IsAlive(this);
}
} // namespace api::ui
