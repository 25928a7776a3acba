// NavMeshCarving: the list of obstacles that cut their boxes out of the navigation tiles. This holds the
// list only; the cutting itself (Carve) reports no changed tiles until tile carving arrives.
#pragma once

#include <vector>

class NavMeshObstacle;

class NavMeshCarving
{
public:
    void AddObstacle(NavMeshObstacle& obstacle, int& index);
    void RemoveObstacle(int& index);
    // Whether any tile changed; the manager then refreshes links and agents.
    bool Carve() { return false; }

    int GetObstacleCount() const { return static_cast<int>(m_Obstacles.size()); }
    NavMeshObstacle* GetObstacle(int index) const { return m_Obstacles[index]; }

private:
    std::vector<NavMeshObstacle*> m_Obstacles;
};
