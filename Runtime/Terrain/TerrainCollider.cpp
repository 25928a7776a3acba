// TerrainCollider: the height-field shape over a terrain asset's heightmap, the tree capsules and the
// reaction to the asset's destruction.
#include "Runtime/Terrain/TerrainCollider.h"

#include <algorithm>
#include <cmath>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/DynamicsUtility.h"
#include "Runtime/Dynamics/NxWrapperUtility.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Interfaces/ITerrainManager.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const int kTerrainWillBeDestroyed = 256;
// Lower bound for capsule radius and height, so a tree scaled to zero still gives a shape with
// positive dimensions.
const float kMinimumTreeCapsuleSize = 0.00001f;

// Cleanup drops the shape, the tree actors and the heightmap link while the asset still exists, so
// nothing here refers to it after its destruction.
void OnTerrainChangedForCollider(Object* receiver, int, MessageData& data)
{
    // Only the destruction alone: combined with other bits it is some other announcement.
    if (data.GetInt() == kTerrainWillBeDestroyed)
        static_cast<TerrainCollider*>(receiver)->Cleanup();
}

// The collider base's rule for the actor group of a static actor.
NxActorGroup ActorGroupForMessages(int mask)
{
    // Stay is tested first, so a mask with both kinds of message gives group 2, not 1.
    if (mask & kSupportsCollisionStay)
        return 2;
    if (mask & kSupportsCollisionEnterExit)
        return 1;
    return 0;
}
} // namespace

TerrainCollider::TerrainCollider(ObjectMemLabel label, ObjectCreationMode mode)
    : Collider(label, mode), m_CreateTreeColliders(true), m_HeightmapLink(this)
{
}

TerrainCollider::~TerrainCollider()
{
    // The base destructor would run only the base clean-up and leave the tree actors behind.
    Cleanup();
}

template<class TransferFunction>
void TerrainCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_TerrainData, "m_TerrainData");
    transfer.Transfer(m_CreateTreeColliders, "m_CreateTreeColliders");
}

IMPLEMENT_OBJECT_SERIALIZE(TerrainCollider)

void TerrainCollider::InitializeClass()
{
    // The handler is registered for this class alone, which makes its cast of the receiver valid;
    // kMessageInt matches its use of GetInt.
    Velto::GameObject::RegisterMessageHandler(kTerrainColliderClassID, kTerrainChanged, &OnTerrainChangedForCollider,
                                              kMessageInt);
}

// Rebuilds everything from the current asset. The old state goes first, so an early return leaves
// the collider without shape, trees or link.
void TerrainCollider::Create(const Rigidbody* ignoreBody)
{
    Cleanup();
    TerrainData* terrainData = m_TerrainData;
    ITerrainManager* terrains = GetITerrainManager();
    if (!terrainData || !terrains)
        return;
    Heightmap& heightmap = terrainData->GetHeightmap();
    NxHeightField* field = terrains->Heightmap_GetNxHeightField(heightmap);
    if (!field)
        return;

    const Vector3f scale = heightmap.GetScale();
    NxHeightFieldShapeDesc desc;
    desc.heightField = field;
    // Samples are integers; one equal to kMaxHeightmapSample comes out scale.y high.
    desc.heightScale = scale.y / kMaxHeightmapSample;
    desc.rowScale = scale.x;
    desc.columnScale = scale.z;
    // Height-field samples hold only seven bits of material index, and the shape supplies the
    // rest. The mask clears those seven: 0x185 becomes 0x180.
    desc.materialIndexHighBits = NxMaterialIndex(terrains->Heightmap_GetMaterialIndex(heightmap) & ~0x7F);
    // PhysX treats height-field triangles with this material index as holes.
    desc.holeMaterial = 1;
    desc.meshFlags = NX_MESH_SMOOTH_SPHERE_COLLISIONS;
    FinalizeCreate(desc, true, ignoreBody);
    if (!m_Shape)
        return;
    // Linked only once a shape exists, so a linked collider is one whose creation succeeded.
    m_HeightmapLink.LinkAtFront(heightmap.GetColliderList());
    if (m_CreateTreeColliders && IsWorldPlaying())
        CreateTrees();
}

// Makes one actor per usable tree. The two descriptors are shared by all trees, and the loop
// changes only radius, height, group and position.
void TerrainCollider::CreateTrees()
{
    NxScene* scene = GetDynamicsScene();
    TerrainData* terrainData = m_TerrainData;
    ITerrainManager* terrains = GetITerrainManager();
    if (!scene || !terrainData || !terrains)
        return;
    TreeDatabase& trees = terrainData->GetTreeDatabase();
    const std::vector<TreePrototype>& prototypes = trees.GetTreePrototypes();

    NxCapsuleShapeDesc capsuleDesc;
    capsuleDesc.materialIndex = NxMaterialIndex(GetMaterialIndex());
    // A contact with a tree leads back to this terrain collider, as the tree has no collider
    // component of its own.
    capsuleDesc.userData = this;
    // No body descriptor is set, which makes the actors static.
    NxActorDesc actorDesc;
    actorDesc.group = ActorGroupForMessages(GetGameObject().GetSupportedMessages());
    // The actor descriptor keeps a pointer, so changes made to capsuleDesc in the loop reach the
    // next createActor call.
    actorDesc.shapes.push_back(&capsuleDesc);

    const Vector3f terrainPosition = GetGameObject().GetTransform().GetPosition();
    const Vector3f size = terrains->Heightmap_GetSize(terrainData->GetHeightmap());
    for (const TreeInstance& tree : trees.GetInstances())
    {
        // The database drops instances of missing prototypes when it checks itself; skip any left.
        if (tree.index < 0 || size_t(tree.index) >= prototypes.size())
            continue;
        Velto::GameObject* prefab = prototypes[size_t(tree.index)].prefab;
        if (!prefab)
            continue;
        const CapsuleCollider* capsule =
            static_cast<const CapsuleCollider*>(prefab->QueryComponentImplementation(kCapsuleColliderClassID));
        if (!capsule)
            continue;
        // The kit's capsule height is the length between the two cap centres.
        float radius = std::fabs(tree.widthScale) * capsule->GetRadius();
        // The prefab's height includes the caps, so both radii come off: height 4 at height scale
        // 2 with radius 0.5 gives 8 - 1 = 7. Absolute values let negative scales work.
        float height = std::max(std::fabs(capsule->GetHeight() * tree.heightScale), kMinimumTreeCapsuleSize) - 2 * radius;
        // A squat capsule can go negative: height 1 and radius 1 give -1, which is raised to the
        // minimum and leaves nearly a sphere.
        height = std::max(height, kMinimumTreeCapsuleSize);
        radius = std::max(radius, kMinimumTreeCapsuleSize);
        capsuleDesc.radius = radius;
        capsuleDesc.height = height;
        // The layer is the tree prefab's, not the terrain's, so trees can collide by different
        // layer rules than the ground.
        capsuleDesc.group = NxCollisionGroup(prefab->GetLayer());

        const Vector3f& center = capsule->GetCenter();
        // Tree positions are fractions of the terrain size: 0.5 on a terrain 500 wide is 250 from
        // its origin. The capsule centre is scaled like the tree, x and z by width and y by
        // height.
        const Vector3f position = terrainPosition +
                                  Vector3f(size.x * tree.position.x, size.y * tree.position.y, size.z * tree.position.z) +
                                  Vector3f(center.x * tree.widthScale, center.y * tree.heightScale, center.z * tree.widthScale);
        actorDesc.globalPose = NxMat34();
        actorDesc.globalPose.t = Vec3ToNx(position);
        NxActor* actor = scene->createActor(actorDesc);
        if (!actor)
        {
            ErrorString("Could not create tree colliders. Maybe there are more Trees then PhysX can handle?");
            // Tree colliders are all or nothing: one failure removes those already made, while the
            // height field stays.
            ReleaseTrees();
            return;
        }
        // Each actor has exactly one shape, and keeping the shape is enough because it leads back
        // to its actor.
        m_TreeShapes.push_back(actor->getShapes()[0]);
    }
}

// Releasing an actor also frees its shape, so the stored pointers are dead after the loop and the
// list must be cleared before anyone reads it.
void TerrainCollider::ReleaseTrees()
{
    for (NxShape* shape : m_TreeShapes)
    {
        NxActor& actor = shape->getActor();
        actor.getScene().releaseActor(actor);
    }
    m_TreeShapes.clear();
}

// Shared by Create, the destructor and the destruction message. The base call handles the
// height-field shape; the trees and the link are this class's own.
void TerrainCollider::Cleanup()
{
    Collider::Cleanup();
    ReleaseTrees();
    m_HeightmapLink.Unlink();
}

// Compares identifiers, so setting the same asset again does not rebuild. Setting a null reference
// removes the collider, since Create cleans up before it finds no asset.
void TerrainCollider::SetTerrainData(PPtr<TerrainData> terrainData)
{
    if (terrainData.GetInstanceID() == m_TerrainData.GetInstanceID())
        return;
    m_TerrainData = terrainData;
    Create(nullptr);
}

// Places the existing height field at the game object's position without rebuilding it.
void TerrainCollider::FetchPoseFromTransform()
{
    if (!m_Shape)
        return;
    // The field is laid along the world axes at its full size: the transform's rotation and scale never apply.
    NxMat34 pose;
    pose.t = Vec3ToNx(GetGameObject().GetTransform().GetPosition());
    m_Shape->setGlobalPose(pose);
}

void TerrainCollider::TransformChanged(int changeMask)
{
    Collider::TransformChanged(changeMask);
    if (m_Shape)
        FetchPoseFromTransform();
}

void RegisterClass_TerrainCollider()
{
    RegisterInitializeClassCallback(kTerrainColliderClassID, &RegisterClassWithSuper<TerrainCollider>,
                                    &TerrainCollider::InitializeClass, nullptr, nullptr);
}
