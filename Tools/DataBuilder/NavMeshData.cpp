// The navigation test level: the tile set comes from the tile writer, everything else through the
// components' own transfer routines.
#include "Tools/DataBuilder/NavMeshData.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/NavMeshObstacle.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/NavMeshBuilder/NavMeshBuilder.h"

namespace
{
template<class T>
T* Produce()
{
    return static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObjectLabel, kCreateOnMainThread));
}

// A scene object with a transform at `position` and one navigation component, all placed in `file`.
template<class T>
T* AddNavigationObject(DataFileBuilder& builder, const std::string& file, const char* name, const Vector3f& position)
{
    Velto::GameObject* gameObject = Produce<Velto::GameObject>();
    gameObject->SetName(name);
    Transform* transform = Produce<Transform>();
    Velto::GameObject::AddComponentInternal(*gameObject, *transform);
    transform->SetLocalPositionOnCompareWithoutNotification(position);
    T* component = Produce<T>();
    component->Reset();
    Velto::GameObject::AddComponentInternal(*gameObject, *component);
    gameObject->Activate();
    builder.AddObject(file, *gameObject);
    builder.AddObject(file, *transform);
    builder.AddObject(file, *component);
    return component;
}
} // namespace

std::vector<unsigned char> MakeHoleFloorTileSet()
{
    navbuild::Settings s;
    s.orig[0] = -20.0f;
    s.orig[2] = -20.0f;
    s.tileWidth = 20.0f;
    s.tileHeight = 20.0f;
    s.walkableRadius = 0.5f;
    s.walkableHeight = 2.0f;
    s.walkableClimb = 1.0f;
    // 2-unit cells; cells 6..13 in x and z are the hole from -8 to 8.
    const std::vector<navbuild::TileInput> tiles =
        navbuild::MakeGridFloor(s, 2, 2, 10, [](int x, int z) { return x >= 6 && x < 14 && z >= 6 && z < 14; });
    std::vector<std::vector<unsigned char>> blobs;
    for (const navbuild::TileInput& tile : tiles)
        blobs.push_back(navbuild::WriteTile(s, tile));
    return navbuild::WriteTileSet(s, blobs);
}

NavMesh* MakeHoleFloorNavMesh()
{
    NavMesh* mesh = Produce<NavMesh>();
    mesh->SetName("Hole Floor");
    const std::vector<unsigned char> blob = MakeHoleFloorTileSet();
    mesh->SetMeshData(blob.data(), blob.size());
    return mesh;
}

NavMeshSettings* MakeNavMeshSettings(NavMesh* mesh)
{
    NavMeshSettings* settings = Produce<NavMeshSettings>();
    settings->Reset();
    settings->SetNavMesh(mesh);
    return settings;
}

void DescribeNavMeshTestLevel(DataFileBuilder& builder, const std::string& levelFile)
{
    NavMesh* mesh = MakeHoleFloorNavMesh();
    builder.AddObject(levelFile, *mesh);
    builder.AddObject(levelFile, *MakeNavMeshSettings(mesh));
    NavMeshAgent* agent = AddNavigationObject<NavMeshAgent>(builder, levelFile, "Walker", Vector3f(-15, 1, -15));
    agent->m_BaseOffset = 1.0f;
    AddNavigationObject<NavMeshObstacle>(builder, levelFile, "Pillar", Vector3f(-15, 0, 0));
}
