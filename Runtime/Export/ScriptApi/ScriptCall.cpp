// The list of script-side call slots.
#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace api
{
namespace
{
// Zero-initialised before any slot's constructor runs.
const ScriptCall* s_FirstScriptCall = nullptr;
} // namespace

// Pushes the slot at the head of the list, so a walk from GetFirst meets the slots in reverse
// order of construction. m_Next takes the old head before the body replaces it.
ScriptCall::ScriptCall(const char* signature)
    : zx::InternalCallSlot(signature), m_Function(nullptr), m_Signature(signature), m_Next(s_FirstScriptCall)
{
    s_FirstScriptCall = this;
}

const void* ScriptCall::ResolveFirst()
{
    const void* function = zx::InternalCallSlot::Get<const void*>();
    // Pairs with the acquire load in Get, whose later calls then skip this path.
    m_Function.store(function, std::memory_order_release);
    return function;
}

void ScriptCall::ForgetAllResolutions()
{
    for (ScriptCall* call = const_cast<ScriptCall*>(s_FirstScriptCall); call; call = const_cast<ScriptCall*>(call->m_Next))
    {
        // Both levels are cleared, because Get returns a non-null m_Function without asking the
        // base slot.
        call->zx::InternalCallSlot::Forget();
        call->m_Function.store(nullptr, std::memory_order_release);
    }
}

const ScriptCall* ScriptCall::GetFirst()
{
    return s_FirstScriptCall;
}
} // namespace api
