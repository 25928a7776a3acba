// The list of script-side call slots.
#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace api
{
namespace
{
// Zero-initialised before any slot's constructor runs.
const ScriptCall* s_FirstScriptCall = nullptr;
} // namespace

ScriptCall::ScriptCall(const char* signature)
    : zx::InternalCallSlot(signature), m_Function(nullptr), m_Signature(signature), m_Next(s_FirstScriptCall)
{
    s_FirstScriptCall = this;
}

const void* ScriptCall::ResolveFirst()
{
    const void* function = zx::InternalCallSlot::Get<const void*>();
    m_Function.store(function, std::memory_order_release);
    return function;
}

const ScriptCall* ScriptCall::GetFirst()
{
    return s_FirstScriptCall;
}
} // namespace api
