// TerrainCollider: the solid surface of a terrain asset. One height-field shape over the asset's heightmap
// (axis-aligned and unscaled, at the game object's position) and, while the world plays, one static capsule
// actor per tree whose prototype prefab carries a CapsuleCollider.
#pragma once

#include <vector>

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Terrain/Heightmap.h"

class TerrainData;

class TerrainCollider : public Collider
{
public:
    typedef Collider Super;
    TerrainCollider(ObjectMemLabel label, ObjectCreationMode mode);
    ~TerrainCollider() override;
    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kTerrainColliderClassID; }
    int GetClassIDVirtualInternal() const override { return kTerrainColliderClassID; }
    static void InitializeClass();

    bool SupportsMaterial() const override { return false; }
    void Create(const Rigidbody* ignoreBody) override;
    void ScaleChanged() override {}
    void Cleanup() override;
    void TransformChanged(int changeMask) override;
    void FetchPoseFromTransform() override;

    // A different asset re-creates the collider at once, enabled or not.
    void SetTerrainData(PPtr<TerrainData> terrainData);
    PPtr<TerrainData> GetTerrainData() const { return m_TerrainData; }
    void SetCreateTreeColliders(bool create) { m_CreateTreeColliders = create; }
    bool GetCreateTreeColliders() const { return m_CreateTreeColliders; }
    // The capsule shape of every tree actor, in creation order.
    const std::vector<NxShape*>& GetTreeShapes() const { return m_TreeShapes; }
    bool IsLinkedToHeightmap() const { return m_HeightmapLink.IsLinked(); }

private:
    void CreateTrees();
    void ReleaseTrees();

    PPtr<TerrainData> m_TerrainData;
    bool m_CreateTreeColliders;
    TerrainColliderLink m_HeightmapLink;
    std::vector<NxShape*> m_TreeShapes;
};

void RegisterClass_TerrainCollider();
