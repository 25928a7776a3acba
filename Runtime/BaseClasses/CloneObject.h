// Copying objects at run time: a game object with its hierarchy and components, a component (which
// copies its game object's hierarchy) or an asset. References inside the copied set are redirected to
// the copies; references to anything else are kept.
#pragma once

#include <utility>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"

class Transform;
namespace Velto
{
class GameObject;
}

// Source instance identifier to clone identifier, sorted by source once the island is produced.
typedef std::vector<std::pair<int, int>> TempRemapTable;

// The clone named with "(Clone)" appended, every clone awoken.
Object* CloneObject(Object& source);
// The same, with the clone's root placed at the world position and rotation.
Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation);
// Placement without the awake, for callers that awake the clones themselves.
Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation,
                          TempRemapTable& remap);
// The clone without naming or awake.
Object* CloneObjectImpl(Object& source, TempRemapTable& remap);

void CollectAndProduceClonedIsland(Object& source, TempRemapTable& remap);
Transform* CollectAndProduceGameObjectHierarchy(Velto::GameObject& gameObject, Transform* transform,
                                                TempRemapTable& remap);
// An empty object of the source's class (hosting the same script class for script behaviours).
Object* ProduceClone(Object& source);
void AwakeAndActivateClonedObjects(const TempRemapTable& remap);

class RemapFunctorTempRemapTable : public GenerateIDFunctor
{
public:
    explicit RemapFunctorTempRemapTable(const TempRemapTable& remap) : m_Remap(remap) {}
    // The clone's identifier for an object of the island; any other identifier unchanged.
    int GenerateInstanceID(int instanceID, TransferMetaFlags metaFlags) override;

private:
    const TempRemapTable& m_Remap;
};
