// NavMeshManager: the one registry of navigation components and the owner of the crowd; runs navigation
// once per frame from the player loop's navigation hook.
#pragma once

#include <cstdint>
#include <vector>

#include "External/Recast/Detour/DetourContext.h"

class dtCrowd;
class dtHeightQuery;
class dtNavMesh;
class dtNavMeshQuery;
class NavMeshAgent;
class NavMeshObstacle;
class OffMeshLink;
class NavMeshCarving;

// The crowd's context: logging and timing are switched on and do nothing.
class CrowdProfiler : public dtContext
{
public:
    CrowdProfiler() : dtContext(true) {}
};

// Which off-mesh link an agent is crossing, kept across carving and link updates that replace references.
struct AgentLinkState
{
    int agentIndex;          // in the manager's agent list
    uint32_t tileIndex;      // slot of the reference
    int storedIndex;         // the tile's connection index; -1 for a dynamic link
    int ownerInstanceID;     // the dynamic link's component; 0 when none
};

class NavMeshManager
{
public:
    NavMeshManager();
    virtual ~NavMeshManager();
    NavMeshManager(const NavMeshManager&) = delete;
    NavMeshManager& operator=(const NavMeshManager&) = delete;

    // Registries: append (index = previous count) and swap-remove (index becomes -1).
    void RegisterAgent(NavMeshAgent& agent, int& index);
    void UnregisterAgent(int& index);
    void RegisterObstacle(NavMeshObstacle& obstacle, int& index);
    void UnregisterObstacle(int& index);
    void RegisterOffMeshLink(OffMeshLink& link, int& index);
    void UnregisterOffMeshLink(int& index);

    // The frame step with the time manager's delta.
    virtual void Update();
    // The frame step with a given delta; 0 (time scale 0) moves nothing.
    void Step(float delta);

    // Builds the crowd over `mesh` (null or without tiles: cleans up instead).
    void Initialize(const dtNavMesh* mesh, const dtHeightQuery* heightQuery);
    void CleanupMeshDependencies();
    // Only when the crowd runs over `mesh`.
    void CleanupMeshDependencies(const dtNavMesh* mesh);

    dtCrowd* GetCrowdSystem() { return m_Crowd; }
    const dtNavMeshQuery* GetInternalNavMeshQuery() const;
    const dtNavMesh* GetInternalNavMesh() const;
    NavMeshCarving* GetCarvingSystem() { return m_Carving; }

    void NotifyNavMeshChanged();
    void NotifyNavMeshCleanup();
    void UpdateCarving();
    void InvalidateDynamicLinks();
    void UpdateDynamicLinks();

    const std::vector<NavMeshAgent*>& GetAgents() const { return m_Agents; }
    const std::vector<NavMeshObstacle*>& GetObstacles() const { return m_Obstacles; }
    const std::vector<OffMeshLink*>& GetLinks() const { return m_Links; }

    void ExtractAgentLinkStates(std::vector<AgentLinkState>& states) const;
    void UpdateAgentLinkStates(const std::vector<AgentLinkState>& states);

private:
    void InitializeCarvingSystem();
    bool InitializeCrowdSystem(const dtNavMesh* mesh, const dtHeightQuery* heightQuery, float walkableRadius);
    void InitializeObstacleSamplingQuality();

    std::vector<NavMeshAgent*> m_Agents;
    std::vector<NavMeshObstacle*> m_Obstacles;
    std::vector<OffMeshLink*> m_Links;
    NavMeshCarving* m_Carving = nullptr;
    dtCrowd* m_Crowd = nullptr;
    CrowdProfiler* m_Profiler = nullptr;
};

// Null before the settings class is initialised and after its clean-up.
NavMeshManager* GetNavMeshManagerPtr();
NavMeshManager& GetNavMeshManager();
// The settings' class initialiser and clean-up: create or destroy the manager and fill the loop hook.
void InitializeNavMeshManager();
void CleanupNavMeshManager();
