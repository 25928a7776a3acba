// The goal of the sample's navigation agents.
#include "Tools/SampleScripts/AgentGoal.h"

#include "Runtime/Export/ScriptApi/Debug.h"
#include "Runtime/NavMesh/ScriptApi/NavMeshClasses.h"
#include "Tools/SampleScripts/SampleScripts.h"

namespace sample
{
void AgentGoal::Describe(zx::ClassBuilder<AgentGoal>& b)
{
    // Binds the field's name to the member, so renaming the string changes the name the field is
    // known by.
    b.Field("goal", &AgentGoal::goal).Public();
}

// Sends the agent on the same object to the goal once, with no retry. A missing agent and a
// refused destination log different errors, each naming the object.
void AgentGoal::Start()
{
    zx::Ref<api::NavMeshAgent> agent = GetComponent<api::NavMeshAgent>();
    if (!agent)
        api::Debug::LogError(zx::Str(zx::ToUtf8(get_gameObject()->get_name()) + " has no NavMeshAgent to send to its goal"));
    else if (!agent->SetDestination(goal))
        api::Debug::LogError(zx::Str(zx::ToUtf8(get_gameObject()->get_name()) + " could not be sent to its goal"));
}

void RegisterAgentGoal()
{
    zx::RegisterClass<AgentGoal, api::DuruZizezodov>(zx::kGameImageName, kSampleScriptNamespace, kAgentGoalClass);
}
} // namespace sample
