// NavMeshManager: registries, crowd set-up and tear-down, and the per-frame step.
#include "Runtime/NavMesh/NavMeshManager.h"

#include "External/Recast/Detour/DetourNavMesh.h"
#include "External/Recast/DetourCrowd/DetourCrowd.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/NavMeshCarving.h"
#include "Runtime/NavMesh/NavMeshObstacle.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/NavMesh/OffMeshLink.h"
#include "Runtime/Threads/JobScheduler.h"

namespace
{
// Keeps lists of agents, obstacles and links, and drives them once per frame through the player
// loop's hook. Components hold their list index, which swap-removal rewrites, so the lists have no
// stable order. Initialize builds the crowd over a mesh and tells the components; clean-up tells
// them first and then destroys the crowd. A step carves, renews dynamic links and repairs agents'
// link references before the crowd moves. This pointer holds the single instance, null before
// initialisation and after clean-up.
NavMeshManager* s_Manager = nullptr;

// Swap-removal shared by the three lists: the moved component learns its new index.
template<class T>
void RemoveAt(std::vector<T*>& list, int& index)
{
    // A component that is not registered holds -1, so unregistering twice does nothing.
    if (index < 0 || index >= static_cast<int>(list.size()))
        return;
    const int last = static_cast<int>(list.size()) - 1;
    if (index != last)
    {
        list[index] = list[last];
        list[index]->SetManagerIndex(index);
    }
    list.pop_back();
    index = -1;
}

void NavMeshUpdate()
{
    // Clean-up leaves the hook in place, so a call can arrive when no manager exists.
    if (s_Manager != nullptr)
        s_Manager->Update();
}
} // namespace

NavMeshManager::NavMeshManager() : m_Profiler(VELTO_NEW(CrowdProfiler, kMemNavigation)())
{
}

// Only the crowd, the carving and the profiler are owned. The component lists hold plain pointers,
// and the components are not deleted.
NavMeshManager::~NavMeshManager()
{
    if (m_Crowd != nullptr)
        VELTO_DELETE(m_Crowd, kMemNavigation);
    if (m_Carving != nullptr)
        VELTO_DELETE(m_Carving, kMemNavigation);
    VELTO_DELETE(m_Profiler, kMemNavigation);
}

// The index is written to the caller's variable and must be kept there for UnregisterAgent. A
// later removal may change it through SetManagerIndex.
void NavMeshManager::RegisterAgent(NavMeshAgent& agent, int& index)
{
    index = static_cast<int>(m_Agents.size());
    m_Agents.push_back(&agent);
}

void NavMeshManager::UnregisterAgent(int& index)
{
    RemoveAt(m_Agents, index);
}

void NavMeshManager::RegisterObstacle(NavMeshObstacle& obstacle, int& index)
{
    index = static_cast<int>(m_Obstacles.size());
    m_Obstacles.push_back(&obstacle);
}

void NavMeshManager::UnregisterObstacle(int& index)
{
    RemoveAt(m_Obstacles, index);
}

void NavMeshManager::RegisterOffMeshLink(OffMeshLink& link, int& index)
{
    index = static_cast<int>(m_Links.size());
    m_Links.push_back(&link);
}

void NavMeshManager::UnregisterOffMeshLink(int& index)
{
    RemoveAt(m_Links, index);
}

void NavMeshManager::Update()
{
    TimeManager* time = GetTimeManagerPtr();
    // Without a time manager the delta is 0: carving and links still update, but no agent moves.
    Step(time != nullptr ? time->GetDeltaTime() : 0.0f);
}

void NavMeshManager::Step(float delta)
{
    // Nothing runs without a crowd that has a query, carving included; obstacle changes wait until
    // a mesh is set.
    if (m_Crowd == nullptr || m_Crowd->getNavMeshQuery() == nullptr)
        return;
    // Carving and link updates replace polygon references; agents crossing a link get theirs back.
    std::vector<AgentLinkState> linkStates;
    // The order of these four calls matters. Link identities are read while the old references
    // still resolve, carving may clear the dynamic links, UpdateDynamicLinks renews them, and only
    // then can agents be given the new references.
    ExtractAgentLinkStates(linkStates);
    UpdateCarving();
    UpdateDynamicLinks();
    UpdateAgentLinkStates(linkStates);
    // Tested after carving, so changes to the mesh still take effect while time is stopped.
    if (delta == 0.0f)
        return;
    // The engine's scheduler, while it exists (the engine makes it at start-up and destroys it at
    // clean-up; without it the crowd updates on this thread).
    m_Crowd->setJobScheduler(GetJobSchedulerPtr());
    m_Crowd->update(delta, m_Profiler);
    // An agent's calls may unregister others (scripts do not run here, but a failed re-plan can leave the
    // crowd); index loops see the list as it is now.
    for (size_t i = 0; i < m_Agents.size(); ++i)
        m_Agents[i]->UpdateState();
    // A second loop, so every agent has updated its state from the crowd before the first
    // transform is updated.
    for (size_t i = 0; i < m_Agents.size(); ++i)
        m_Agents[i]->UpdateTransform(delta);
}

// The carving system is made even when the mesh is unusable. The radius comes from the tile in
// slot 0, so that slot must be occupied; if it is not, or if the crowd refuses the mesh, any
// existing crowd is torn down.
void NavMeshManager::Initialize(const dtNavMesh* mesh, const dtHeightQuery* heightQuery)
{
    InitializeCarvingSystem();
    if (mesh != nullptr && mesh->getTileCount() != 0 && mesh->getMaxTiles() > 0 && mesh->getTile(0)->header != nullptr &&
        InitializeCrowdSystem(mesh, heightQuery, mesh->getTile(0)->header->walkableRadius))
    {
        InitializeObstacleSamplingQuality();
        // Sent last, so components find a crowd that is fully set up.
        NotifyNavMeshChanged();
        return;
    }
    CleanupMeshDependencies();
}

void NavMeshManager::InitializeCarvingSystem()
{
    if (m_Carving == nullptr)
        m_Carving = VELTO_NEW(NavMeshCarving, kMemNavigation)();
}

bool NavMeshManager::InitializeCrowdSystem(const dtNavMesh* mesh, const dtHeightQuery* heightQuery,
                                           float walkableRadius)
{
    // An existing crowd is kept and only given the new mesh; init runs once for each crowd
    // created.
    if (m_Crowd == nullptr)
    {
        m_Crowd = VELTO_NEW(dtCrowd, kMemNavigation)();
        if (m_Crowd == nullptr)
            return false;
        m_Crowd->init(4, 100);
    }
    // The second argument grows with the agent radius: 0.5 gives 5. On failure Initialize destroys
    // the crowd again.
    if (!m_Crowd->setNavMesh(mesh, walkableRadius * 10.0f))
        return false;
    m_Crowd->setHeightMeshQuery(heightQuery);
    return true;
}

void NavMeshManager::InitializeObstacleSamplingQuality()
{
    static const unsigned char kQuality[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    const dtObstacleAvoidanceParams* base = m_Crowd->getObstacleAvoidanceParams(0);
    if (base == nullptr)
        return;
    // Row i goes to slot i + 1, so slot 0 keeps the crowd's defaults. Each preset starts as a copy
    // of slot 0 and differs only in the three sampling values.
    for (int i = 0; i < 4; ++i)
    {
        dtObstacleAvoidanceParams params = *base;
        params.adaptiveDivs = kQuality[i][0];
        params.adaptiveRings = kQuality[i][1];
        params.adaptiveDepth = kQuality[i][2];
        m_Crowd->setObstacleAvoidanceParams(i + 1, &params);
    }
}

void NavMeshManager::CleanupMeshDependencies()
{
    // Must come before the crowd is deleted, because agents take themselves out of it here.
    NotifyNavMeshCleanup();
    if (m_Crowd != nullptr)
    {
        // The crowd's destructor releases what it holds over the mesh.
        VELTO_DELETE(m_Crowd, kMemNavigation);
        m_Crowd = nullptr;
    }
}

void NavMeshManager::CleanupMeshDependencies(const dtNavMesh* mesh)
{
    // Compares the pointer, so releasing some other mesh leaves the running crowd alone. The null
    // test matters because GetInternalNavMesh also gives null when there is no crowd.
    if (mesh != nullptr && GetInternalNavMesh() == mesh)
        CleanupMeshDependencies();
}

const dtNavMeshQuery* NavMeshManager::GetInternalNavMeshQuery() const
{
    return m_Crowd != nullptr ? m_Crowd->getNavMeshQuery() : nullptr;
}

// The mesh is reached through the crowd's query; the manager keeps no pointer of its own that
// could go out of date.
const dtNavMesh* NavMeshManager::GetInternalNavMesh() const
{
    const dtNavMeshQuery* query = GetInternalNavMeshQuery();
    return query != nullptr ? query->getAttachedNavMesh() : nullptr;
}

void NavMeshManager::NotifyNavMeshChanged()
{
    for (size_t i = 0; i < m_Agents.size(); ++i)
        m_Agents[i]->OnNavMeshChanged();
    for (size_t i = 0; i < m_Obstacles.size(); ++i)
        m_Obstacles[i]->OnNavMeshChanged();
    for (size_t i = 0; i < m_Links.size(); ++i)
        m_Links[i]->OnNavMeshChanged();
}

void NavMeshManager::NotifyNavMeshCleanup()
{
    for (size_t i = 0; i < m_Agents.size(); ++i)
        m_Agents[i]->RemoveFromCrowdSystem();
    for (size_t i = 0; i < m_Obstacles.size(); ++i)
        m_Obstacles[i]->OnNavMeshCleanup();
    for (size_t i = 0; i < m_Links.size(); ++i)
        m_Links[i]->OnNavMeshCleanup();
}

void NavMeshManager::UpdateCarving()
{
    // Carve returns true only if a tile was restored, so links and agents are not disturbed on
    // frames without changes.
    if (m_Carving == nullptr || !m_Carving->Carve())
        return;
    InvalidateDynamicLinks();
    for (size_t i = 0; i < m_Agents.size(); ++i)
        m_Agents[i]->OnNavMeshChanged();
}

void NavMeshManager::InvalidateDynamicLinks()
{
    // The mesh comes from the settings because the crowd gives only a const one, and clearing
    // links changes it.
    NavMeshSettings* settings = GetNavMeshSettingsPtr();
    if (dtNavMesh* mesh = settings != nullptr ? settings->GetInternalNavMesh() : nullptr)
        mesh->ClearDynamicOffMeshLinks();
    // Their dynamic connections have just been removed, so the links must be told before
    // UpdateDynamicLinks runs in the same step.
    for (size_t i = 0; i < m_Links.size(); ++i)
        m_Links[i]->OnNavMeshChanged();
}

void NavMeshManager::UpdateDynamicLinks()
{
    const bool playing = IsWorldPlaying();
    for (size_t i = 0; i < m_Links.size(); ++i)
    {
        if (playing)
            m_Links[i]->UpdateMovedPositions();
        else
            m_Links[i]->UpdatePositions();
    }
}

// Records what identifies a link, not its reference, which may change: slot and connection index
// for a baked link, the component's instance ID for a dynamic one.
void NavMeshManager::ExtractAgentLinkStates(std::vector<AgentLinkState>& states) const
{
    const dtNavMesh* mesh = GetInternalNavMesh();
    if (mesh == nullptr)
        return;
    // Keeps only the tile bits and drops the higher ones: 10 tile bits give the mask 1023.
    const uint32_t tileMask = (1u << mesh->getTileBits()) - 1u;
    for (size_t i = 0; i < m_Agents.size(); ++i)
    {
        const dtPolyRef ref = m_Agents[i]->GetInternalAnimationPolyRef();
        // Zero means the agent is not crossing a link.
        if (ref == 0)
            continue;
        AgentLinkState state;
        state.agentIndex = static_cast<int>(i);
        // The polygon number sits in the lowest bits, with the tile slot above it. With 12 polygon
        // bits and 10 tile bits, 0x5003 is polygon 3 of slot 5.
        state.tileIndex = (ref >> mesh->getPolyBits()) & tileMask;
        state.storedIndex = mesh->GetStaticOffMeshLinkIndexFromPolyRef(ref);
        state.ownerInstanceID = 0;
        // The owner is looked up only when the reference is not a baked connection, so a state has
        // either an index or an owner, not both.
        if (state.storedIndex == -1 && dtStatusFailed(mesh->getOffMeshLinkInstanceIDByRef(ref, &state.ownerInstanceID)))
            state.ownerInstanceID = 0;
        // A reference that matches neither kind is not recorded, and the agent keeps the one it
        // has.
        if (state.storedIndex != -1 || state.ownerInstanceID != 0)
            states.push_back(state);
    }
}

void NavMeshManager::UpdateAgentLinkStates(const std::vector<AgentLinkState>& states)
{
    const dtNavMesh* mesh = GetInternalNavMesh();
    for (const AgentLinkState& state : states)
    {
        // Guards against a list that became shorter since the states were taken.
        if (state.agentIndex >= static_cast<int>(m_Agents.size()))
            continue;
        dtPolyRef ref = 0;
        // Looked up again by ID, because the component may have been destroyed in the meantime;
        // then there is no owner and no new reference.
        Object* owner = state.ownerInstanceID != 0 ? Object::IDToPointerNoThreadCheck(state.ownerInstanceID) : nullptr;
        if (owner != nullptr && owner->IsDerivedFrom(kOffMeshLinkClassID))
            ref = static_cast<OffMeshLink*>(owner)->GetDynamicLink();
        else if (state.storedIndex != -1 && mesh != nullptr)
            ref = mesh->GetPolyRefFromStaticOffMeshLinkIndex(static_cast<int>(state.tileIndex), state.storedIndex);
        // If the link has no current reference, the agent's old one is left unchanged.
        if (ref != 0)
            m_Agents[state.agentIndex]->SetInternalAnimationPolyRef(ref);
    }
}

NavMeshManager* GetNavMeshManagerPtr()
{
    return s_Manager;
}

// Dereferences without a check: call it only between InitializeNavMeshManager and
// CleanupNavMeshManager. Elsewhere use GetNavMeshManagerPtr and test for null.
NavMeshManager& GetNavMeshManager()
{
    return *s_Manager;
}

// Can be called again: an existing manager is kept and the hook is simply set once more.
void InitializeNavMeshManager()
{
    if (s_Manager == nullptr)
        s_Manager = VELTO_NEW(NavMeshManager, kMemNavigation)();
    GetModuleHooks().playerLoop[kPlayerLoopHookNavMeshUpdate] = &NavMeshUpdate;
}

void CleanupNavMeshManager()
{
    if (s_Manager != nullptr)
        VELTO_DELETE(s_Manager, kMemNavigation);
    // Cleared so that the frame hook and GetNavMeshManagerPtr see null rather than a deleted
    // object, and a later initialisation makes a new manager.
    s_Manager = nullptr;
}
