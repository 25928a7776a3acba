// TreeDatabase: the tree prototypes (prefabs) and tree instances of a terrain asset, their validation and
// placement on the heightmap, and the per-prototype render data built from each prefab.
#pragma once

#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferMathTypes.h"

class Mesh;
class TerrainData;
namespace Velto
{
class Material;
}

struct TreePrototype
{
    PPtr<Velto::GameObject> prefab;
    float bendFactor = 1.0f;

    DECLARE_SERIALIZE(TreePrototype)
};

template<class TransferFunction>
void TreePrototype::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(prefab, "prefab");
    transfer.Transfer(bendFactor, "bendFactor");
}

// 36 bytes, of which the first 32 are stored; the script-side value type has this layout.
struct TreeInstance
{
    Vector3f position;
    float widthScale = 1.0f;
    float heightScale = 1.0f;
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    ColorRGBA32 lightmapColor = ColorRGBA32(255, 255, 255, 255);
    int index = 0;
    float temporaryDistance = 0.0f;

    DECLARE_SERIALIZE(TreeInstance)
};
static_assert(sizeof(TreeInstance) == 36, "TreeInstance is shared with the script-side value type");

template<class TransferFunction>
void TreeInstance::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(position, "position");
    transfer.Transfer(widthScale, "widthScale");
    transfer.Transfer(heightScale, "heightScale");
    transfer.Transfer(color, "color");
    transfer.Transfer(lightmapColor, "lightmapColor");
    transfer.Transfer(index, "index");
}

class TreeDatabase
{
public:
    // The run-time data of one prototype.
    class Prototype
    {
    public:
        Prototype() = default;
        ~Prototype();
        Prototype(const Prototype&) = delete;
        Prototype& operator=(const Prototype&) = delete;
        Prototype(Prototype&& other) noexcept;
        Prototype& operator=(Prototype&& other) noexcept;

        void Set(PPtr<Velto::GameObject> prefab, float bendFactor, const TerrainData& terrainData);
        // False when the shader has no "BillboardShader" dependency.
        bool SetMaterial(int index, Velto::Material* source);

        PPtr<Velto::GameObject> prefab;
        PPtr<Mesh> mesh;
        std::vector<float> inverseAlphaCutoff;
        std::vector<Velto::Material*> materials;
        std::vector<ColorRGBAf> materialColors;
        std::vector<Velto::Material*> imposterMaterials;
        // The identifiers the copies were given, so copies destroyed elsewhere are not destroyed again.
        std::vector<int> materialIDs;
        std::vector<int> imposterMaterialIDs;
        float treeHeight = 1.0f;
        float treeVisibleTop = 1.0f;
        float treeWidth = 1.0f;
        float treeAspectRatio = 1.0f;
        AABB bounds = AABB::zero;
        float bendFactor = 0.0f;

    private:
        void DestroyMaterials();
    };

    explicit TreeDatabase(TerrainData& owner);

    void RefreshPrototypes();
    void ValidateTrees();
    void RecalculateTreePositions();
    bool AddTree(const TreeInstance& tree);
    // centre and radius are normalised (x, z); prototypeIndex -1 matches any.
    int RemoveTrees(const Vector2f& position, float radius, int prototypeIndex);

    std::vector<TreePrototype>& GetTreePrototypes() { return m_TreePrototypes; }
    std::vector<TreeInstance>& GetInstances() { return m_TreeInstances; }
    const std::vector<Prototype>& GetPrototypes() const { return m_Prototypes; }
    TerrainData& GetTerrainData() const { return m_SourceData; }

private:
    void PlaceOnHeightmap(TreeInstance& tree) const;

    TerrainData& m_SourceData;
    std::vector<TreePrototype> m_TreePrototypes;
    std::vector<TreeInstance> m_TreeInstances;
    std::vector<Prototype> m_Prototypes;
};
