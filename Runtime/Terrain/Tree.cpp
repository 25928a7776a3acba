// Tree: the wind on a tree standing in the scene as an ordinary game object.
#include "Runtime/Terrain/Tree.h"

#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GfxDevice/MaterialPropertyBlock.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/Wind.h"

namespace
{
void HandleWillRenderObject(Object* receiver, int, MessageData&)
{
    static_cast<Tree*>(receiver)->OnWillRenderObject();
}
} // namespace

void Tree::OnWillRenderObject()
{
    Velto::GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return;
    Renderer* renderer = static_cast<Renderer*>(go->QueryComponentExactTypeImplementation(kMeshRendererClassID));
    if (renderer == nullptr)
        return;
    AABB bounds;
    renderer->GetWorldAABB(bounds);
    const Vector4f wind = WindManager::GetInstance().ComputeWindForce(bounds);
    const Vector3f local = go->GetTransform().InverseTransformDirection(Vector3f(wind.x, wind.y, wind.z));
    static const Tintforge::FastPropertyName kWind("_Wind");
    MaterialPropertyBlock& block = renderer->GetPropertyBlockRememberToUpdateHash();
    block.Clear();
    block.AddPropertyVector(kWind, Vector4f(local, wind.w));
}

void Tree::InitializeClass()
{
    Velto::GameObject::RegisterMessageHandler(kTreeClassID, kOnWillRenderObject, &HandleWillRenderObject,
                                              kMessageNoParameter);
}

template<class TransferFunction>
void Tree::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(Tree)

void RegisterClass_Tree()
{
    RegisterInitializeClassCallback(kTreeClassID, &RegisterClassWithSuper<Tree>, &Tree::InitializeClass, nullptr,
                                    &Tree::CleanupClass);
}

void RegisterTerrainClasses()
{
    RegisterClass_TerrainData();
    RegisterClass_Tree();
}
