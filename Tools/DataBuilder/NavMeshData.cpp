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
#include "Runtime/NavMesh/OffMeshLink.h"
#include "Runtime/Utilities/LogAssert.h"
#include "External/Recast/Detour/DetourNavMesh.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/NavMeshBuilder/NavMeshBuilder.h"

namespace
{
// T's own class identifier picks the object that is produced, which is what makes the cast to T
// valid. The callers use the result directly, so T must be a class the registry can produce.
template<class T>
T* ProduceNavigationObject()
{
    return static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObjectLabel, kCreateOnMainThread));
}

// A scene object with a transform at `position` and one navigation component, all placed in `file`.
template<class T>
T* AddNavigationObject(DataFileBuilder& builder, const std::string& file, const char* name, const Vector3f& position)
{
    Velto::GameObject* gameObject = ProduceNavigationObject<Velto::GameObject>();
    gameObject->SetName(name);
    Transform* transform = ProduceNavigationObject<Transform>();
    Velto::GameObject::AddComponentInternal(*gameObject, *transform);
    transform->SetLocalPositionOnCompareWithoutNotification(position);
    T* component = ProduceNavigationObject<T>();
    // Reset runs before the component is handed back, so values the caller sets afterwards, such
    // as the agent's base offset, are kept.
    component->Reset();
    Velto::GameObject::AddComponentInternal(*gameObject, *component);
    gameObject->Activate();
    // The order of these three calls fixes the local identifiers listed in the header. In the link
    // level the mesh takes 1 and the settings 2, so "Jumper" gets 3 for its game object, 4 for its
    // transform and 5 for its agent.
    builder.AddObject(file, *gameObject);
    builder.AddObject(file, *transform);
    builder.AddObject(file, *component);
    // Callers go on changing the component after it has been added, so the recipe relies on the
    // builder writing objects only once the recipe has finished with them.
    return component;
}
} // namespace

namespace
{
// Two tiles of 20 units from -20 reach 20, so the floor is centred on the origin in x and z. Both
// tile sets take their settings from here, and the same values must serve for laying out the tiles
// and for writing them.
navbuild::Settings HoleFloorSettings()
{
    navbuild::Settings s;
    s.orig[0] = -20.0f;
    s.orig[2] = -20.0f;
    s.tileWidth = 20.0f;
    s.tileHeight = 20.0f;
    s.walkableRadius = 0.5f;
    s.walkableHeight = 2.0f;
    s.walkableClimb = 1.0f;
    return s;
}

// 2-unit cells; cells 6..13 in x and z are the hole from -8 to 8.
std::vector<navbuild::TileInput> HoleFloorTiles(const navbuild::Settings& s)
{
    // Ten cells across a 20-unit tile are 2 units each, and two tiles give cells 0 to 19 on an
    // axis. Cell 6 starts at -20 + 6 * 2 = -8 and cell 13 ends at -20 + 14 * 2 = 8. The test
    // answers true for the cells to leave out.
    return navbuild::MakeGridFloor(s, 2, 2, 10, [](int x, int z) { return x >= 6 && x < 14 && z >= 6 && z < 14; });
}

// Tiles are written one by one and keep their order, so a tile's index in the input is its slot in
// the set. kPlatformsTileSlot relies on this both when the platforms are added and when the link's
// reference is looked up.
std::vector<unsigned char> WriteHoleFloorTiles(const navbuild::Settings& s, const std::vector<navbuild::TileInput>& tiles)
{
    std::vector<std::vector<unsigned char>> blobs;
    for (const navbuild::TileInput& tile : tiles)
        blobs.push_back(navbuild::WriteTile(s, tile));
    return navbuild::WriteTileSet(s, blobs);
}

// An x/z rectangle at height y, wound as the floor's cells are.
navbuild::Polygon PlatformPolygon(float x0, float x1, float z0, float z1, float y)
{
    navbuild::Polygon p;
    p.verts = {navbuild::Vec3{x0, y, z0}, navbuild::Vec3{x0, y, z1}, navbuild::Vec3{x1, y, z1},
               navbuild::Vec3{x1, y, z0}};
    return p;
}

// A scene object with only its transform.
Transform* AddLinkEnd(DataFileBuilder& builder, const std::string& file, const char* name, const Vector3f& position)
{
    Velto::GameObject* gameObject = ProduceNavigationObject<Velto::GameObject>();
    gameObject->SetName(name);
    Transform* transform = ProduceNavigationObject<Transform>();
    Velto::GameObject::AddComponentInternal(*gameObject, *transform);
    transform->SetLocalPositionOnCompareWithoutNotification(position);
    gameObject->Activate();
    builder.AddObject(file, *gameObject);
    builder.AddObject(file, *transform);
    return transform;
}
} // namespace

std::vector<unsigned char> MakeHoleFloorTileSet()
{
    const navbuild::Settings s = HoleFloorSettings();
    return WriteHoleFloorTiles(s, HoleFloorTiles(s));
}

std::vector<unsigned char> MakePlatformsTileSet()
{
    const navbuild::Settings s = HoleFloorSettings();
    std::vector<navbuild::TileInput> tiles = HoleFloorTiles(s);
    // Both platforms stand in the hole's quarter of tile (0, 1), 2 above the floor and touching nothing,
    // so only the connection joins them.
    navbuild::TileInput& tile = tiles[kPlatformsTileSlot];
    // The platforms leave a gap from x = -5 to x = -3, and the tile must be changed before the
    // tiles are written below.
    tile.polygons.push_back(PlatformPolygon(-7, -5, 2, 6, 2));
    tile.polygons.push_back(PlatformPolygon(-3, -1, 2, 6, 2));
    navbuild::Connection link;
    // Each end is the centre of its platform: (-7 + -5) / 2 = -6 in x and (2 + 6) / 2 = 4 in z for
    // the first.
    link.start = {-6.0f, 2.0f, 4.0f};
    link.end = {-2.0f, 2.0f, 4.0f};
    link.area = 0;
    tile.connections.push_back(link);
    return WriteHoleFloorTiles(s, tiles);
}

NavMesh* MakeHoleFloorNavMesh()
{
    NavMesh* mesh = ProduceNavigationObject<NavMesh>();
    mesh->SetName("Hole Floor");
    const std::vector<unsigned char> blob = MakeHoleFloorTileSet();
    mesh->SetMeshData(blob.data(), blob.size());
    return mesh;
}

// Reset comes before SetNavMesh so that it cannot undo the assignment. The settings are not placed
// in a file here; the caller adds them.
NavMeshSettings* MakeNavMeshSettings(NavMesh* mesh)
{
    NavMeshSettings* settings = ProduceNavigationObject<NavMeshSettings>();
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
    // The agent stands at y = 1 over a floor at y = 0, so an offset of 1 puts its base on the
    // floor.
    agent->m_BaseOffset = 1.0f;
    AddNavigationObject<NavMeshObstacle>(builder, levelFile, "Pillar", Vector3f(-15, 0, 0));
}

void DescribeNavMeshLinkTestLevel(DataFileBuilder& builder, const std::string& levelFile)
{
    NavMesh* mesh = ProduceNavigationObject<NavMesh>();
    mesh->SetName("Platforms Floor");
    const std::vector<unsigned char> blob = MakePlatformsTileSet();
    mesh->SetMeshData(blob.data(), blob.size());
    builder.AddObject(levelFile, *mesh);
    builder.AddObject(levelFile, *MakeNavMeshSettings(mesh));
    AddNavigationObject<NavMeshAgent>(builder, levelFile, "Jumper", Vector3f(-6.5f, 2, 3));

    // The baked link names its connection by reference, as the store will number it once loaded.
    mesh->Create();
    // Zero is Detour's null polygon reference, so it serves as the start value and as the mark of
    // a failed lookup. The lookup takes the tile's slot and the connection's index in that tile, 0
    // for the one connection added there.
    uint32_t reference = 0;
    if (const dtNavMesh* store = mesh->GetInternalNavMesh())
        reference = store->GetPolyRefFromStaticOffMeshLinkIndex(kPlatformsTileSlot, 0);
    // A failed lookup is reported but does not stop the recipe: the level is still described, with
    // 0 stored in the baked link.
    if (reference == 0)
        ErrorString("The platforms' link has no reference in its tile set");
    OffMeshLink* baked = AddNavigationObject<OffMeshLink>(builder, levelFile, "Baked Link", Vector3f(-4, 2, 4));
    baked->m_DtPolyRef = reference;

    // Both ends are added before the link that names them, which gives their transforms
    // identifiers 10 and 12 and the dynamic link 15.
    Transform* start = AddLinkEnd(builder, levelFile, "Link Start", Vector3f(-10, 0, -4));
    Transform* end = AddLinkEnd(builder, levelFile, "Link End", Vector3f(10, 0, -4));
    OffMeshLink* dynamic = AddNavigationObject<OffMeshLink>(builder, levelFile, "Dynamic Link", Vector3f(0, 0, -4));
    dynamic->SetStart(start);
    dynamic->SetEnd(end);
    dynamic->m_AutoUpdatePositions = true;

    NavMeshObstacle* carver = AddNavigationObject<NavMeshObstacle>(builder, levelFile, "Carver", Vector3f(15, 0, -15));
    carver->m_Carve = true;
}
