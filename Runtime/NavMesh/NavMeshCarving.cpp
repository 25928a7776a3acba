// NavMeshCarving: the carving obstacles' list.
#include "Runtime/NavMesh/NavMeshCarving.h"

#include "Runtime/NavMesh/NavMeshObstacle.h"

void NavMeshCarving::AddObstacle(NavMeshObstacle& obstacle, int& index)
{
    index = static_cast<int>(m_Obstacles.size());
    m_Obstacles.push_back(&obstacle);
}

void NavMeshCarving::RemoveObstacle(int& index)
{
    if (index < 0 || index >= static_cast<int>(m_Obstacles.size()))
        return;
    const int last = static_cast<int>(m_Obstacles.size()) - 1;
    if (index != last)
    {
        m_Obstacles[index] = m_Obstacles[last];
        m_Obstacles[index]->SetCarvingIndex(index);
    }
    m_Obstacles.pop_back();
    index = -1;
}
