// TreeDatabase: prototype render data from prefabs, validation, placement, adding and removing trees.
#include "Runtime/Terrain/TreeDatabase.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "Runtime/Filters/Renderer.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/SplatDatabase.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Keeps a terrain's tree instances consistent with its prototype list and turns each prefab into
// render data: a mesh reference, two owned material copies per renderer material, and billboard
// dimensions. Edits to the instances change the list, run ValidateTrees and then report
// kTreeInstances through UpdateUsers, so users see only checked trees. Instances name their
// prototype by index into m_TreePrototypes. RefreshPrototypes rebuilds m_Prototypes in the same
// order, so one index serves both lists.
const int kTreeMaterialHideFlags = 13;

void DestroyMaterialList(std::vector<Velto::Material*>& list, const std::vector<int>& ids)
{
    for (size_t i = 0; i < list.size(); ++i)
    {
        // A copy without a recorded identifier is treated as gone rather than risked.
        if (i < ids.size())
            DestroyOwnedObject(list[i], ids[i]);
        // The list keeps its length, so the destroyed pointer must not stay behind for a later
        // call, such as the destructor's.
        list[i] = nullptr;
    }
}

// Valid indices run from 0 to count - 1. With a count of 0 every index is bad, so ValidateTrees
// then removes all trees.
bool BadPrototypeIndex(int index, size_t count)
{
    return index < 0 || size_t(index) >= count;
}
} // namespace

// ---- Prototype ----

TreeDatabase::Prototype::~Prototype()
{
    DestroyMaterials();
}

// The members take their default values first, so the assignment's DestroyMaterials runs over
// empty lists.
TreeDatabase::Prototype::Prototype(Prototype&& other) noexcept
{
    *this = std::move(other);
}

TreeDatabase::Prototype& TreeDatabase::Prototype::operator=(Prototype&& other) noexcept
{
    // Moving onto itself would otherwise destroy the very copies that are to be kept.
    if (this == &other)
        return *this;
    // The old copies have to go before the vectors are overwritten, or their pointers would be
    // lost.
    DestroyMaterials();
    prefab = other.prefab;
    mesh = other.mesh;
    inverseAlphaCutoff = std::move(other.inverseAlphaCutoff);
    materials = std::move(other.materials);
    materialColors = std::move(other.materialColors);
    imposterMaterials = std::move(other.imposterMaterials);
    materialIDs = std::move(other.materialIDs);
    imposterMaterialIDs = std::move(other.imposterMaterialIDs);
    // A moved-from vector is valid but not guaranteed empty. Clearing it leaves the source's
    // destructor no copies to destroy.
    other.materials.clear();
    other.imposterMaterials.clear();
    treeHeight = other.treeHeight;
    treeVisibleTop = other.treeVisibleTop;
    treeWidth = other.treeWidth;
    treeAspectRatio = other.treeAspectRatio;
    bounds = other.bounds;
    bendFactor = other.bendFactor;
    return *this;
}

void TreeDatabase::Prototype::DestroyMaterials()
{
    DestroyMaterialList(materials, materialIDs);
    DestroyMaterialList(imposterMaterials, imposterMaterialIDs);
}

// Whatever can fail is checked before the old material copies are touched. On a fresh prototype an
// early return leaves materials empty, so CreateTreeRenderer makes no mesh renderers for its
// trees.
void TreeDatabase::Prototype::Set(PPtr<Velto::GameObject> prefabReference, float bend, const TerrainData& terrainData)
{
    prefab = prefabReference;
    Velto::GameObject* go = prefab.Resolve();
    if (go == nullptr)
    {
        ErrorStringObject(Format("A tree couldn't be loaded because the prefab is missing.\nPlease select any instance "
                                 "of the %s asset in a scene and make it reference only tree prefabs that exist.",
                                 terrainData.GetName()),
                          static_cast<const Object*>(&terrainData));
        return;
    }
    MeshFilter* filter = static_cast<MeshFilter*>(go->QueryComponentImplementation(kMeshFilterClassID));
    Renderer* renderer = static_cast<Renderer*>(go->QueryComponentImplementation(kRendererClassID));
    Mesh* sharedMesh = filter != nullptr ? filter->GetSharedMesh().Resolve() : nullptr;
    if (sharedMesh == nullptr || renderer == nullptr)
    {
        WarningStringObject(std::string("The tree ") + go->GetName() +
                                " couldn't be instanced because the prefab contains no valid mesh renderer",
                            go);
        return;
    }
    mesh = PPtr<Mesh>(sharedMesh);
    const int count = renderer->GetMaterialCount();
    for (int i = 0; i < count; ++i)
        if (renderer->GetMaterial(i).Resolve() == nullptr)
        {
            WarningStringObject(std::string("The tree ") + go->GetName() +
                                    " couldn't be instanced because one of the materials is missing",
                                go);
            return;
        }
    // Old copies are destroyed before assign overwrites their pointers. All six lists then get the
    // same length, because SetMaterial checks its index against materials alone.
    DestroyMaterials();
    materials.assign(size_t(count), nullptr);
    imposterMaterials.assign(size_t(count), nullptr);
    materialIDs.assign(size_t(count), 0);
    imposterMaterialIDs.assign(size_t(count), 0);
    materialColors.assign(size_t(count), ColorRGBAf(0, 0, 0, 0));
    inverseAlphaCutoff.assign(size_t(count), 0.0f);
    for (int i = 0; i < count; ++i)
        if (!SetMaterial(i, renderer->GetMaterial(i).Resolve()))
            WarningStringObject(std::string("The tree ") + go->GetName() +
                                    " must use the Nature/Soft Occlusion shader. Otherwise billboarding/lighting "
                                    "will not work correctly.",
                                go);

    const AABB& meshBounds = sharedMesh->GetBounds();
    const Vector3f& c = meshBounds.GetCenter();
    const Vector3f& e = meshBounds.GetExtent();
    bounds = meshBounds;
    // Measured from the mesh origin, not from the box bottom. A centre y of 4 and extent y of 5
    // span -1 to 9, so the visible top is 9 and the height 10.
    treeVisibleTop = c.y + e.y;
    treeHeight = 2.0f * e.y;
    // Uses the farthest horizontal reach from the origin, because the billboard is centred on the
    // tree's root. With c.x = 1, e.x = 3 and smaller z values the reaches are 2 and 4, giving 1.9
    // * 4 = 7.6.
    treeWidth = 1.9f * std::max(std::max(std::fabs(c.x - e.x), std::fabs(c.x + e.x)),
                                std::max(std::fabs(c.z - e.z), std::fabs(c.z + e.z)));
    treeAspectRatio = treeWidth / treeHeight;
    bendFactor = bend;
}

// Ignored arguments return true, so the caller's shader warning is kept for copies whose billboard
// shader could not be found.
bool TreeDatabase::Prototype::SetMaterial(int index, Velto::Material* source)
{
    if (index < 0 || size_t(index) >= materials.size() || source == nullptr)
        return true;
    static const Velto::Material::PropertyName kColor("_Color");
    static const Velto::Material::PropertyName kCutoff("_Cutoff");
    const size_t i = size_t(index);
    materialColors[i] = source->HasProperty(kColor) ? source->GetColor(kColor) : ColorRGBAf(1, 1, 1, 1);
    // UpdateFullTree turns this back with 0.5 / inverse: a cutoff of 0.25 is stored as 2 and read
    // back as 0.25.
    inverseAlphaCutoff[i] = source->HasProperty(kCutoff) ? 0.5f / source->GetFloat(kCutoff) : 1.0f;

    DestroyOwnedObject(materials[i], materialIDs[i]);
    materials[i] = Velto::Material::CreateMaterial(*source, kTreeMaterialHideFlags);
    materialIDs[i] = materials[i]->GetInstanceID();
    DestroyOwnedObject(imposterMaterials[i], imposterMaterialIDs[i]);
    imposterMaterials[i] = Velto::Material::CreateMaterial(*source, kTreeMaterialHideFlags);
    imposterMaterialIDs[i] = imposterMaterials[i]->GetInstanceID();
    Shader* shader = imposterMaterials[i]->GetShader();
    Shader* billboard = shader != nullptr ? shader->GetDependency("BillboardShader") : nullptr;
    // The imposter copy then keeps its source's shader and is still owned by the prototype.
    if (billboard == nullptr)
        return false;
    imposterMaterials[i]->SetShader(billboard);
    return true;
}

// ---- TreeDatabase ----

TreeDatabase::TreeDatabase(TerrainData& owner) : m_SourceData(owner) {}

void TreeDatabase::RefreshPrototypes()
{
    // Clearing runs each ~Prototype, which destroys the old material copies before new ones are
    // made.
    m_Prototypes.clear();
    m_Prototypes.resize(m_TreePrototypes.size());
    for (size_t i = 0; i < m_TreePrototypes.size(); ++i)
        m_Prototypes[i].Set(m_TreePrototypes[i].prefab, m_TreePrototypes[i].bendFactor, m_SourceData);
    m_SourceData.UpdateUsers(TerrainData::kFlushEverythingImmediately);
}

void TreeDatabase::ValidateTrees()
{
    std::set<int> badIndices;
    const size_t prototypes = m_TreePrototypes.size();
    std::vector<TreeInstance> kept;
    kept.reserve(m_TreeInstances.size());
    for (TreeInstance& tree : m_TreeInstances)
    {
        tree.position.x = std::clamp(tree.position.x, 0.0f, 1.0f);
        tree.position.y = std::clamp(tree.position.y, 0.0f, 1.0f);
        tree.position.z = std::clamp(tree.position.z, 0.0f, 1.0f);
        if (BadPrototypeIndex(tree.index, prototypes))
            badIndices.insert(tree.index);
        else
            kept.push_back(tree);
    }
    // Clamping happened in place, so without bad indices the filtered copy can be dropped.
    if (badIndices.empty())
        return;
    m_TreeInstances.swap(kept);
    // The set reports each bad index once: five trees with index 7 give one message.
    for (int index : badIndices)
        ErrorString(Format("Tree removed: invalid prototype index %d", index));
}

// Stored heights are fractions of the heightmap's size.y: an interpolated height of 150 with a
// size.y of 600 becomes 0.25.
void TreeDatabase::PlaceOnHeightmap(TreeInstance& tree) const
{
    const Heightmap& heightmap = m_SourceData.GetHeightmap();
    tree.position.y = heightmap.GetInterpolatedHeight(tree.position.x, tree.position.z) / heightmap.GetSize().y;
}

void TreeDatabase::RecalculateTreePositions()
{
    // Heights come first so that ValidateTrees clamps the new values.
    for (TreeInstance& tree : m_TreeInstances)
        PlaceOnHeightmap(tree);
    ValidateTrees();
    m_SourceData.UpdateUsers(TerrainData::kTreeInstances);
}

bool TreeDatabase::AddTree(const TreeInstance& tree)
{
    if (BadPrototypeIndex(tree.index, m_TreePrototypes.size()))
    {
        ErrorString(Format("Cannot add tree instance: invalid prototype index %d", tree.index));
        return false;
    }
    // The new tree must stay last, because TreeRenderer::InjectTree takes the last instance as the
    // added one.
    m_TreeInstances.push_back(tree);
    PlaceOnHeightmap(m_TreeInstances.back());
    ValidateTrees();
    m_SourceData.UpdateUsers(TerrainData::kTreeInstances);
    return true;
}

int TreeDatabase::RemoveTrees(const Vector2f& position, float radius, int prototypeIndex)
{
    std::vector<TreeInstance> kept;
    kept.reserve(m_TreeInstances.size());
    for (const TreeInstance& tree : m_TreeInstances)
    {
        // position.y carries the z coordinate. Distances are normalised, so on a terrain of 1000
        // by 500 a radius of 0.1 reaches 100 along x and 50 along z.
        const float dx = tree.position.x - position.x, dz = tree.position.z - position.y;
        const bool otherPrototype = prototypeIndex != -1 && prototypeIndex != tree.index;
        if (otherPrototype || dx * dx + dz * dz > radius * radius)
            kept.push_back(tree);
    }
    const int removed = int(m_TreeInstances.size() - kept.size());
    // Without a removal the users are not notified, which spares them a rebuild.
    if (removed == 0)
        return 0;
    m_TreeInstances.swap(kept);
    ValidateTrees();
    m_SourceData.UpdateUsers(TerrainData::kTreeInstances);
    return removed;
}
