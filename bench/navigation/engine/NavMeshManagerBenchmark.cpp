// The navigation manager's frame on the hole floor (crowd update, the agents' states and transform
// write-back) against the bare crowd update of the same agents on the same mesh, so the component
// layer's share is the difference.
#include <benchmark/benchmark.h>

#include "bench/RatioRounds.h"

#include <cmath>
#include <random>
#include <vector>

#include "External/Recast/DetourCrowd/DetourCrowd.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/DataBuilder/NavMeshData.h"

namespace
{
const float kDelta = 1.0f / 30.0f;

bool Quiet(LogType, const char*, va_list) { return false; }

void StartEngineObjects()
{
    static bool s_Started = false;
    if (s_Started)
        return;
    s_Started = true;
    RuntimeInitialize();
    // The engine makes its job scheduler at start-up; both variants update the crowd with its workers.
    CreateJobScheduler();
    RegisterAllClasses();
    Object::InitializeAllClasses();
    // Message identifiers first: the class initialisers register their message handlers by them.
    Velto::GameObject::InitializeMessageIdentifiers();
    Object::CallInitializeClass();
    Velto::GameObject::InitializeMessageHandlers();
    SetLogEntryHandler(&Quiet);
}

// A point on the floor outside the hole (|x|, |z| < 9 is left out, so radii stay clear of its edge).
Vector3f RandomFloorPoint(std::mt19937& rng)
{
    std::uniform_real_distribution<float> coord(-19.0f, 19.0f);
    for (;;)
    {
        const Vector3f p(coord(rng), 0.0f, coord(rng));
        if (std::fabs(p.x) >= 9.0f || std::fabs(p.z) >= 9.0f)
            return p;
    }
}

// The manager's frame: range(0) agent components on the level's crowd.
void BM_ManagerFrame(benchmark::State& state)
{
    StartEngineObjects();
    NavMesh* mesh = MakeHoleFloorNavMesh();
    NavMeshSettings* settings = MakeNavMeshSettings(mesh);
    SetManagerPtrInContext(kNavMeshSettings, settings);
    settings->AwakeFromLoad(kDefaultAwakeFromLoad);
    std::mt19937 rng(7);
    std::vector<NavMeshAgent*> agents;
    std::vector<Velto::GameObject*> objects;
    while ((int)agents.size() < state.range(0))
    {
        Velto::GameObject* go = CreateGameObject("Agent", "Transform", nullptr);
        objects.push_back(go);
        go->GetTransform().SetPosition(RandomFloorPoint(rng));
        NavMeshAgent* agent = static_cast<NavMeshAgent*>(AddComponent(*go, "NavMeshAgent", nullptr));
        if (agent->InCrowdSystem() && agent->SetDestination(RandomFloorPoint(rng)))
            agents.push_back(agent);
    }
    NavMeshManager& manager = GetNavMeshManager();
    dtCrowd& crowd = *manager.GetCrowdSystem();
    for (int i = 0; i < 30; ++i)
        manager.Step(kDelta);
    int step = 0;
    for (auto _ : state)
    {
        manager.Step(kDelta);
        if (++step % 20 == 0)
        {
            state.PauseTiming();
            for (NavMeshAgent* agent : agents)
                if (crowd.getAgent(agent->GetAgentHandle())->remainingDistance < 1.0f)
                    agent->SetDestination(RandomFloorPoint(rng));
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * (int64_t)agents.size());
    for (Velto::GameObject* go : objects)
        DestroyObjectHighLevel(go);
    SetManagerPtrInContext(kNavMeshSettings, nullptr);
    DestroySingleObject(settings);
    DestroySingleObject(mesh);
}
BENCHMARK(BM_ManagerFrame)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

// The bare crowd update of the same agents, set up the way the manager sets up its crowd.
void BM_BareCrowdUpdate(benchmark::State& state)
{
    StartEngineObjects();
    NavMesh* mesh = MakeHoleFloorNavMesh();
    mesh->Create();
    dtCrowd crowd;
    crowd.init(4, 100);
    crowd.setJobScheduler(&GetJobScheduler());
    crowd.setNavMesh(mesh->GetInternalNavMesh(), 5.0f);
    dtCrowdAgentParams p = {};
    p.radius = 0.5f;
    p.height = 2.0f;
    p.maxAcceleration = 8.0f;
    p.maxSpeed = 3.5f;
    p.avoidancePriority = 49;
    p.updateFlags = DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_AUTO_TRAVERSE_OFFMESH | DT_CROWD_AUTO_BRAKING;
    p.obstacleAvoidanceType = 4;
    p.includeFlags = 0xFFFFFFFFu;
    std::mt19937 rng(7);
    const dtQueryFilter filter;
    auto retarget = [&](dtCrowdHandle h) {
        const Vector3f target = RandomFloorPoint(rng);
        dtPolyRef ref = 0;
        float nearest[3];
        crowd.getNavMeshQuery()->findNearestPoly(&target.x, crowd.getQueryExtents(), &filter, &ref, nearest);
        return ref != 0 && crowd.requestMoveTarget(h, ref, nearest);
    };
    std::vector<dtCrowdHandle> handles;
    while ((int)handles.size() < state.range(0))
    {
        const Vector3f pos = RandomFloorPoint(rng);
        dtCrowdHandle h = -1;
        if (crowd.addAgent(h, &pos.x, &p) && retarget(h))
            handles.push_back(h);
    }
    for (int i = 0; i < 30; ++i)
        crowd.update(kDelta, nullptr);
    int step = 0;
    for (auto _ : state)
    {
        crowd.update(kDelta, nullptr);
        if (++step % 20 == 0)
        {
            state.PauseTiming();
            for (dtCrowdHandle h : handles)
                if (crowd.getAgent(h)->remainingDistance < 1.0f)
                    retarget(h);
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * (int64_t)handles.size());
    for (dtCrowdHandle& h : handles)
        crowd.removeAgent(h);
    DestroySingleObject(mesh);
}
BENCHMARK(BM_BareCrowdUpdate)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    return bench::RunAsPlayer(argc, argv);
}
