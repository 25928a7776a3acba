// The script-facing `VeltoEngine.NavMeshAgent`: a script sends its agent to a destination. Every member
// forwards to an internal call.
#pragma once

#include "Runtime/Export/ScriptApi/Component.h"
#include "Runtime/Export/ScriptApi/Vector.h"

namespace api
{
class NavMeshAgent : public Behaviour
{
public:
    static void Describe(zx::ClassBuilder<NavMeshAgent>& b);
    // False when no point of the navigation mesh lies near `target` (the agent keeps its path).
    bool SetDestination(Vector3 target);
    static bool INTERNAL_CALL_SetDestination(zx::Ref<NavMeshAgent> self, Vector3& target);
};

void RegisterScriptClasses_NavMesh();
} // namespace api
