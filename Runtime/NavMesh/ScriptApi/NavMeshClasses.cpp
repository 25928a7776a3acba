// `NavMeshAgent`: the stubs of its internal calls and its registration.
#include "Runtime/NavMesh/ScriptApi/NavMeshClasses.h"

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace api
{
namespace
{
// Carries a script's destination request to the engine: SetDestination wraps the agent in a
// reference, and the internal call unwraps it and invokes the native function bound to this
// signature.
ScriptCall s_SetDestination(
    "VeltoEngine.NavMeshAgent::INTERNAL_CALL_SetDestination(VeltoEngine.NavMeshAgent,VeltoEngine.Vector3&)");
} // namespace

bool NavMeshAgent::SetDestination(Vector3 target)
{
    return INTERNAL_CALL_SetDestination(zx::Ref<NavMeshAgent>(this), target);
}

bool NavMeshAgent::INTERNAL_CALL_SetDestination(zx::Ref<NavMeshAgent> self, Vector3& target)
{
    // The native function returns a byte, so the comparison makes the bool. The pointer type must
    // match the native parameters, as the cast checks nothing.
    return s_SetDestination.Get<uint8_t (*)(zx::Object*, Vector3&)>()(self.GetObject(), target) != 0;
}

void NavMeshAgent::Describe(zx::ClassBuilder<NavMeshAgent>& b)
{
    b.Method<&NavMeshAgent::SetDestination>("SetDestination");
    b.Method<&NavMeshAgent::INTERNAL_CALL_SetDestination>("INTERNAL_CALL_SetDestination")
        .Private()
        .Attribute<WrapperlessIcall>();
}

void RegisterScriptClasses_NavMesh()
{
    zx::RegisterClass<NavMeshAgent, Behaviour>(zx::kEngineImageName, kEngineNamespace, "NavMeshAgent");
}
} // namespace api
