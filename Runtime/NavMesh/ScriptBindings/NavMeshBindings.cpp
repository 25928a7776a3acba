// Native bindings of `NavMeshAgent`. The binding resolves its agent first, so a destroyed agent throws
// before anything changes.
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptingObjectOfType.h"
#include "Runtime/NavMesh/NavMeshAgent.h"

namespace
{
using AgentSelf = ReadOnlyScriptingObjectOfType<NavMeshAgent>;
static_assert(kIsSinglePointerArgument<AgentSelf>);

ScriptingBool NavMeshAgent_CUSTOM_INTERNAL_CALL_SetDestination(AgentSelf self, const Vector3f& target)
{
    return self->SetDestination(target);
}
} // namespace

#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "Runtime/NavMesh/ScriptBindings/NavMeshInternalCalls.inc"
#undef INTERNAL_CALL
