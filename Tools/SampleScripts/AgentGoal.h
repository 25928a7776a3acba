// AgentGoal: sends the navigation agent of its object to a goal as the level starts, so the sample's
// navigation levels show their agents walking there.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Export/ScriptApi/Vector.h"

namespace sample
{
const char* const kAgentGoalClass = "AgentGoal";

class AgentGoal : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<AgentGoal>& b);
    // An object without an agent, or an agent the navigation mesh cannot send there, is said as an error.
    void Start();

    // The world position the agent walks to.
    api::Vector3 goal;
};

void RegisterAgentGoal();
} // namespace sample
