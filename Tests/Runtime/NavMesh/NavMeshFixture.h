// Fixture of the navigation tests: the object registry with the navigation classes, a floor of 2 x 2
// tiles (40 x 40 units) with an 8 x 8 hole in the middle, and helpers for agents and obstacles.
#pragma once

#include <vector>

#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMesh/NavMeshObstacle.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"
#include "Tests/Runtime/Serialize/SerializeTestTypes.h"
#include "Tools/DataBuilder/NavMeshData.h"
#include "Tools/NavMeshBuilder/NavMeshBuilder.h"
#include "Tests/Runtime/BaseClasses/DestroyEveryObject.h"

// Returns the serialised tile set by value, so a test can damage or cut its own copy without
// affecting later calls.
inline std::vector<unsigned char> MakeHoleFloorBlob()
{
    return MakeHoleFloorTileSet();
}

// SetUp registers the classes, LoadLevel installs a mesh, and the Make helpers attach components
// that join whatever level is current. Obstacles may be made before the level and are picked up
// when it loads; an agent made without a mesh warns and stays out of the crowd.
class NavMeshFixture : public ObjectModelFixture
{
protected:
    void SetUp() override
    {
        ObjectModelFixture::SetUp();
        Velto::GameObject::InitializeMessageIdentifiers();
        // Class initialisation also creates the navigation manager, so Manager() can be used once
        // SetUp has run.
        Object::CallInitializeClass();
        Velto::GameObject::InitializeMessageHandlers();
    }

    void TearDown() override
    {
        // The objects go first, then the context slots are cleared; a slot left set would hand the
        // next test a pointer to a destroyed object.
        DestroyEveryObject();
        SetManagerPtrInContext(kNavMeshLayers, nullptr);
        SetManagerPtrInContext(kNavMeshSettings, nullptr);
        ObjectModelFixture::TearDown();
    }

    NavMeshManager& Manager() { return GetNavMeshManager(); }

    // Loads the hole floor as the level's mesh: an asset, settings naming it, awake.
    NavMesh* LoadLevel(const std::vector<unsigned char>& blob)
    {
        // The mesh is woken first, so its store exists when the settings wake and the crowd is
        // built over it. A second call in one test replaces the current level; the earlier objects
        // live on until TearDown.
        NavMesh* mesh = Create<NavMesh>();
        mesh->SetMeshData(blob.data(), blob.size());
        mesh->AwakeFromLoad(kDefaultAwakeFromLoad);
        NavMeshSettings* settings = Create<NavMeshSettings>();
        settings->SetNavMesh(mesh);
        SetManagerPtrInContext(kNavMeshSettings, settings);
        settings->AwakeFromLoad(kDefaultAwakeFromLoad);
        return mesh;
    }

    // The position is set before the component is added, because an added component joins the
    // level at once and would otherwise do so at the origin.
    Velto::GameObject* MakeObject(const char* component, const Vector3f& position)
    {
        Velto::GameObject* go = CreateGameObject("Nav", "Transform", nullptr);
        go->GetTransform().SetPosition(position);
        AddComponent(*go, component, nullptr);
        return go;
    }

    NavMeshAgent* MakeAgent(const Vector3f& position)
    {
        // The cast is unchecked, so the class name and the class id given here must denote the
        // same type.
        return static_cast<NavMeshAgent*>(
            MakeObject("NavMeshAgent", position)->QueryComponentImplementation(kNavMeshAgentClassID));
    }
    NavMeshObstacle* MakeObstacle(const Vector3f& position)
    {
        return static_cast<NavMeshObstacle*>(
            MakeObject("NavMeshObstacle", position)->QueryComponentImplementation(kNavMeshObstacleClassID));
    }
};
