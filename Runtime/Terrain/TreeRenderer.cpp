// TreeRenderer: the mesh renderers of near trees (in a linear arena), the walk that sorts trees into full
// meshes, leaf billboards and single billboards, the billboard meshes, and the per-frame properties.
//
// Sections: arena and mesh renderers · construction and reloads · Render and its walk · billboard meshes.
#include "Runtime/Terrain/TreeRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightingServices.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/ViewportUtility.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/Wind.h"
#include "Runtime/Utilities/LogAssert.h"

using TreeBinaryTreeBuilder::RootPosition;

namespace
{
// Sorts a terrain's trees each frame into full meshes, single billboards and whole-leaf billboard
// batches, and submits the billboards for drawing. The constructor builds the space partition and,
// for each instance, one mesh renderer per drawable submesh. Render settles the distances, walks
// the partition to fill m_FullTrees, m_SingleBillboards and m_RenderedBatches, then updates the
// properties of the full trees. CollectTreeRenderers hands out what the last Render left in
// m_FullTrees, so it belongs after it. Instance indices tie the leaves, m_Ranges and the scene
// nodes together, so appending a tree is cheap while removing one rebuilds everything.
typedef Velto::Material::PropertyName PropertyName;

const int kTreeHideFlags = 13;

bool LinearColorSpace()
{
    return GetLightingServices().GetActiveColorSpace() == 1;
}

// Decodes one sRGB channel: 0.5 becomes about 0.214. Colours multiplied by a light's intensity can
// exceed 1 and take the plain power, so 2 becomes about 5.28. Both upper branches give 1 at 1, so
// the curve has no jump there.
float GammaToLinear(float c)
{
    if (c <= 0.04045f)
        return c / 12.92f;
    if (c < 1.0f)
        return std::pow((c + 0.055f) / 1.055f, 2.4f);
    return std::pow(c, 2.4f);
}

// (a × (b + 1)) / 256 per channel, as bytes.
ColorRGBA32 MultiplyBytes(const ColorRGBA32& a, const ColorRGBA32& b)
{
    // Adding 1 makes 255 the neutral factor: 200 * 256 / 256 stays 200, and a factor of 127 gives
    // 200 * 128 / 256 = 100.
    return ColorRGBA32(UInt8((int(a.r) * (int(b.r) + 1)) / 256), UInt8((int(a.g) * (int(b.g) + 1)) / 256),
                       UInt8((int(a.b) * (int(b.b) + 1)) / 256), UInt8((int(a.a) * (int(b.a) + 1)) / 256));
}

ColorRGBAf ToFloat(const ColorRGBA32& c)
{
    return ColorRGBAf(float(c.r) / 255.0f, float(c.g) / 255.0f, float(c.b) / 255.0f, float(c.a) / 255.0f);
}

// Height is left out, and the result is 0 while the eye is over the box's footprint. For a box
// from x = 10 to 20, an eye at x = 4 gives dx = 6 and one at x = 25 gives 5.
float SqrHorizontalDistance(const Vector3f& eye, const AABB& bounds)
{
    const Vector3f low = bounds.GetMin(), high = bounds.GetMax();
    const float dx = eye.x < low.x ? low.x - eye.x : (eye.x > high.x ? eye.x - high.x : 0.0f);
    const float dz = eye.z < low.z ? low.z - eye.z : (eye.z > high.z ? eye.z - high.z : 0.0f);
    return dx * dx + dz * dz;
}

// Indexed by the cell that RenderRecurse computes. Each entry points from the leaf towards the
// eye's side; entry 4, the eye over the leaf, has no direction. The diagonals are not unit length,
// which is enough for SortBillboards because it only compares keys.
const Vector3f kCellViews[9] = {Vector3f(-1, 0, 1), Vector3f(0, 0, 1),  Vector3f(1, 0, 1),
                                Vector3f(-1, 0, 0), Vector3f(0, 0, 0),  Vector3f(1, 0, 0),
                                Vector3f(-1, 0, -1), Vector3f(0, 0, -1), Vector3f(1, 0, -1)};
} // namespace

// ---- Arena and mesh renderers ---------------------------------------------------------------------------

// A forward linear allocator over a list of blocks of at least 8192 bytes.
class TreeRenderer::Arena
{
public:
    // Rounds the fill mark up to the alignment: used = 10 with alignment 4 starts at 13 / 4 * 4 =
    // 12. Only the last block is tried, so a remainder too small for a request stays unused until
    // the next purge.
    void* Allocate(size_t size, size_t alignment)
    {
        if (!m_Blocks.empty())
        {
            Block& last = m_Blocks.back();
            const size_t at = (last.used + alignment - 1) / alignment * alignment;
            if (at + size <= last.size)
            {
                last.used = at + size;
                return last.data.get() + at;
            }
        }
        Block block;
        // A request above 8192 bytes gets a block of exactly its size.
        block.size = std::max<size_t>(8192, size);
        block.data.reset(new char[block.size]);
        block.used = size;
        // Moving a Block moves only its unique_ptr, so addresses already handed out stay valid
        // when the vector grows.
        m_Blocks.push_back(std::move(block));
        return m_Blocks.back().data.get();
    }
    // Runs no destructors, so the objects in the blocks must have been destroyed before. The block
    // that is kept serves the next allocations.
    void PurgeKeepingFirst()
    {
        if (m_Blocks.empty())
            return;
        m_Blocks.resize(1);
        m_Blocks[0].used = 0;
    }
    size_t GetBlockCount() const { return m_Blocks.size(); }

private:
    struct Block
    {
        std::unique_ptr<char[]> data;
        size_t size = 0;
        // Bytes taken from the start of the block, alignment padding included.
        size_t used = 0;
    };
    std::vector<Block> m_Blocks;
};

void TreeMeshIntermediateRenderer::Update(int layer, bool shadows, int lightmapIndex, const MaterialPropertyBlock& block)
{
    SetLayer(layer);
    SetCastShadows(shadows);
    SetReceiveShadows(shadows);
    SetLightmapIndexIntNoDirty(lightmapIndex);
    GetPropertyBlock() = block;
    // Comes last, after the new property block is in place, so that the hash matches what will be
    // drawn.
    ComputeCustomPropertiesHash();
}

TreeMeshIntermediateRenderer* TreeRenderer::GetMeshRenderer(int sceneNode) const
{
    if (sceneNode < 0 || size_t(sceneNode) >= m_SceneNodes.size())
        return nullptr;
    // The cast relies on CreateTreeRenderer filling m_SceneNodes with renderers of this type.
    return static_cast<TreeMeshIntermediateRenderer*>(m_SceneNodes[size_t(sceneNode)].renderer);
}

// Has to be called once per instance in ascending order, because each call appends one range and
// m_Ranges is indexed by instance.
void TreeRenderer::CreateTreeRenderer(int instance)
{
    // Pushed before the checks, so an instance without a usable mesh still takes its slot. A first
    // index of -1 makes CollectTreeRenderers and UpdateFullTree skip it.
    m_Ranges.emplace_back(-1, 0);
    const TreeInstance& tree = m_Database->GetInstances()[size_t(instance)];
    const std::vector<TreeDatabase::Prototype>& prototypes = m_Database->GetPrototypes();
    if (tree.index < 0 || size_t(tree.index) >= prototypes.size())
        return;
    const TreeDatabase::Prototype& prototype = prototypes[size_t(tree.index)];
    Mesh* mesh = prototype.mesh.Resolve();
    if (mesh == nullptr)
        return;
    Matrix4x4f matrix;
    matrix.SetTranslate(RootPosition(tree, m_Position, m_TerrainSize));
    // Scaled in the shader ("_Scale"); the box grows upward so its bottom stays on the ground.
    const AABB& meshBounds = mesh->GetBounds();
    const Vector3f extent(meshBounds.GetExtent().x * tree.widthScale, meshBounds.GetExtent().y * tree.heightScale,
                          meshBounds.GetExtent().z * tree.widthScale);
    // With a centre y of 4, an extent y of 5 and a height scale of 2, the extent becomes 10 and
    // the centre 9. The box then spans -1 to 19, with the same bottom as before.
    const Vector3f centre = meshBounds.GetCenter() + Vector3f(0, extent.y - meshBounds.GetExtent().y, 0);
    const AABB localBounds(centre, extent);
    // A submesh needs a material to be drawn: three submeshes with two materials give two
    // renderers.
    const int count = std::min(int(prototype.materials.size()), int(mesh->GetSubMeshCount()));
    // The tree's nodes lie next to each other from this index on, so a start and a count are
    // enough to find them.
    m_Ranges.back() = std::make_pair(int(m_SceneNodes.size()), count);
    for (int j = 0; j < count; ++j)
    {
        void* memory = m_Arena->Allocate(sizeof(TreeMeshIntermediateRenderer), 4);
        // The object lives in arena memory, so it is ended by Destroy() in DeleteTreeRenderers and
        // not by delete.
        TreeMeshIntermediateRenderer* renderer = new (memory) TreeMeshIntermediateRenderer();
        renderer->Initialize(matrix, mesh, localBounds, PPtr<Velto::Material>(prototype.materials[size_t(j)]), 0, false,
                             false, j);
        SceneNode node;
        node.renderer = renderer;
        // UpdateFullTree replaces this with the layer given to Render.
        node.layer = 0;
        node.occlusionIndex = -1;
        m_SceneNodes.push_back(node);
        AABB world;
        renderer->GetWorldAABB(world);
        // Kept parallel to m_SceneNodes, because CollectTreeRenderers reads both with the same
        // index.
        m_RendererBounds.push_back(world);
    }
}

void TreeRenderer::DeleteTreeRenderers()
{
    // Every renderer is destroyed before the arena is purged, since the objects live in its
    // blocks. m_Ranges is left alone, so a caller that goes on using the renderer must clear it,
    // as ReloadTrees does.
    for (size_t i = 0; i < m_SceneNodes.size(); ++i)
        static_cast<TreeMeshIntermediateRenderer*>(m_SceneNodes[i].renderer)->Destroy();
    m_SceneNodes.resize_uninitialized(0);
    m_RendererBounds.resize_uninitialized(0);
    if (m_Arena)
        m_Arena->PurgeKeepingFirst();
}

// m_RenderedBatches holds plain pointers to leaves of m_Tree, so this must run before the tree is
// reset or replaced.
void TreeRenderer::CleanupBillboardMeshes()
{
    for (TreeBinaryTree* leaf : m_RenderedBatches)
        if (leaf->meshState != 0)
        {
            leaf->DestroyMesh();
            leaf->meshState = 0;
        }
    m_RenderedBatches.clear();
    if (m_SingleBillboardsMesh != nullptr)
        DestroySingleObject(m_SingleBillboardsMesh);
    m_SingleBillboardsMesh = nullptr;
}

// ---- Construction and reloads ---------------------------------------------------------------------------

TreeRenderer::TreeRenderer(TreeDatabase& database, const Vector3f& position, int lightmapIndex)
    : m_LightmapIndex(lightmapIndex)
{
    bool anyMaterials = false;
    for (const TreeDatabase::Prototype& prototype : database.GetPrototypes())
        anyMaterials = anyMaterials || !prototype.materials.empty();
    // Without any material nothing can be drawn. Returning here leaves the members below unset,
    // which is why Render, InjectTree and ReloadTrees ask IsInert() first.
    if (!anyMaterials)
        return;
    m_Database = &database;
    m_TerrainSize = database.GetTerrainData().GetHeightmap().GetSize();
    m_Position = position;
    m_Arena.reset(new Arena());
    m_Imposters.reset(new ImposterRenderTexture(database));
    Shader* shader = FindShaderInRegistry("Hidden/TerrainEngine/BillboardTree");
    if (shader == nullptr)
    {
        ErrorString("Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse shader "
                    "in Graphics settings.");
        shader = FindShaderInRegistry("Diffuse");
    }
    m_BillboardMaterial = Velto::Material::CreateMaterial(shader, kTreeHideFlags);
    m_BillboardMaterialID = m_BillboardMaterial->GetInstanceID();
    static const PropertyName kMainTex("_MainTex");
    if (m_BillboardMaterial->HasProperty(kMainTex))
        m_BillboardMaterial->SetTexture(kMainTex, m_Imposters->GetTexture());
    if (!database.GetInstances().empty() && !database.GetPrototypes().empty())
    {
        m_Tree = TreeBinaryTreeBuilder::Build(database, m_Position, m_TerrainSize, kMaxTreesPerLeaf);
        for (size_t i = 0; i < database.GetInstances().size(); ++i)
            CreateTreeRenderer(int(i));
    }
}

TreeRenderer::~TreeRenderer()
{
    // The leaves are visited while m_Tree still exists, and the mesh renderers are destroyed while
    // their arena does.
    CleanupBillboardMeshes();
    DeleteTreeRenderers();
    m_Tree.reset();
    m_Imposters.reset();
    // The raw pointer cannot tell whether the material was already destroyed elsewhere. Looking up
    // the recorded identifier and comparing the result can.
    if (m_BillboardMaterial != nullptr && InstanceIDToObjectThreadSafe(m_BillboardMaterialID) == m_BillboardMaterial)
        DestroySingleObject(m_BillboardMaterial);
    m_BillboardMaterial = nullptr;
}

// The argument is not used: the new tree is read from the end of the database's list, so it must
// have been appended there before this call.
void TreeRenderer::InjectTree(const TreeInstance&)
{
    if (IsInert() || m_Database->GetInstances().empty())
        return;
    if (!m_Tree || !TreeBinaryTreeBuilder::AddLastTree(*m_Tree, m_Position, m_TerrainSize, kMaxTreesPerLeaf))
    {
        // The leaves of last frame's batches belong to the tree being replaced.
        CleanupBillboardMeshes();
        m_Tree = TreeBinaryTreeBuilder::Build(*m_Database, m_Position, m_TerrainSize, kMaxTreesPerLeaf);
    }
    // Needed with or without a rebuild of the partition. Appending shifts no earlier index, so the
    // existing mesh renderers and ranges are kept.
    CreateTreeRenderer(int(m_Database->GetInstances().size()) - 1);
}

void TreeRenderer::RemoveTrees(const Vector3f&, float, int)
{
    // Removing instance 3 turns instance 4 into 3, which makes the index lists of the leaves and
    // m_Ranges stale. Everything is therefore rebuilt from the database, whatever was removed.
    ReloadTrees();
}

void TreeRenderer::ReloadTrees(int maxPerLeaf)
{
    if (IsInert())
        return;
    CleanupBillboardMeshes();
    m_Tree.reset();
    // With no instances left m_Tree stays null, and Render returns early.
    if (!m_Database->GetInstances().empty())
        m_Tree = TreeBinaryTreeBuilder::Build(*m_Database, m_Position, m_TerrainSize, maxPerLeaf);
    DeleteTreeRenderers();
    // Both lists use the old numbering. With m_FullTrees empty, CollectTreeRenderers yields
    // nothing until the next Render.
    m_Ranges.clear();
    m_FullTrees.clear();
    for (size_t i = 0; i < m_Database->GetInstances().size(); ++i)
        CreateTreeRenderer(int(i));
}

void TreeRenderer::CollectTreeRenderers(TerrainSceneNodes& nodes, TerrainBoundingBoxes& bounds) const
{
    for (int instance : m_FullTrees)
    {
        const std::pair<int, int>& range = m_Ranges[size_t(instance)];
        if (range.first < 0 || range.second <= 0)
            continue;
        for (int j = 0; j < range.second; ++j)
        {
            nodes.push_back(m_SceneNodes[size_t(range.first + j)]);
            bounds.push_back(m_RendererBounds[size_t(range.first + j)]);
        }
    }
}

// ---- Render and its walk --------------------------------------------------------------------------------

void TreeRenderer::Render(Camera& camera, const std::vector<Light*>& lights, float billboardDistance,
                          float treeDistance, float crossFade, int, int layer)
{
    if (IsInert() || !m_Tree)
        return;
    static const PropertyName kMainTex("_MainTex");
    if (m_Imposters->IsSupported() != RenderTexture::IsEnabled())
    {
        // Leaf meshes carry texture areas taken from the old imposters, so they are dropped
        // together with them.
        CleanupBillboardMeshes();
        m_Imposters.reset(new ImposterRenderTexture(*m_Database));
        if (m_BillboardMaterial->HasProperty(kMainTex))
            m_BillboardMaterial->SetTexture(kMainTex, m_Imposters->GetTexture());
    }
    const bool imposters = m_Imposters->IsSupported();
    if (imposters)
    {
        // Keeps the cross-fade band inside the tree distance. With a billboard distance of 50, a
        // cross-fade of 20 and a tree distance of 60, the band shrinks to 10 and meshes end at 60.
        billboardDistance = std::min(billboardDistance, treeDistance);
        crossFade = crossFade < 0.0f ? 0.0f : std::min(crossFade, treeDistance - billboardDistance);
    }
    else
    {
        // No billboards: nothing is drawn beyond the billboard distance.
        crossFade = 0.0f;
        treeDistance = billboardDistance;
    }
    const float fadeDistance = billboardDistance + crossFade;
    m_SqrTreeDistance = treeDistance * treeDistance;
    m_CrossFade = crossFade;
    m_SqrFadeDistance = fadeDistance * fadeDistance;
    m_Layer = layer;
    m_Camera = &camera;

    const Vector3f eye = camera.GetPosition();
    const Vector3f forward = camera.GetGameObject().GetTransform().TransformDirection(Vector3f(0, 0, 1));
    ExtractProjectionPlanes(camera.GetWorldToClipMatrix(), m_Frustum);

    // Starts a mark and sweep over the leaf meshes: last frame's leaves become -1, RenderBatch
    // sets the ones it meets back to 1, and those still at -1 after the walk lose their mesh. The
    // copy is needed because the walk refills m_RenderedBatches.
    const std::vector<TreeBinaryTree*> previous = m_RenderedBatches;
    for (TreeBinaryTree* leaf : previous)
        if (leaf->meshState == 1)
            leaf->meshState = -1;
    m_RenderedBatches.clear();
    m_FullTrees.clear();
    m_SingleBillboards.clear();
    RenderRecurse(m_Tree.get(), eye);
    for (TreeBinaryTree* leaf : previous)
        if (leaf->meshState == -1)
        {
            leaf->DestroyMesh();
            leaf->meshState = 0;
        }
    std::vector<TreeInstance>& instances = m_Database->GetInstances();
    // Farthest first, so that nearer billboards come later in the mesh. The stored distances are
    // squared, which does not change their order.
    std::stable_sort(m_SingleBillboards.begin(), m_SingleBillboards.end(), [&](int a, int b) {
        return instances[size_t(a)].temporaryDistance > instances[size_t(b)].temporaryDistance;
    });

    static const PropertyName kDirections[4] = {PropertyName("_TerrainTreeLightDirections0"),
                                                PropertyName("_TerrainTreeLightDirections1"),
                                                PropertyName("_TerrainTreeLightDirections2"),
                                                PropertyName("_TerrainTreeLightDirections3")};
    static const PropertyName kColors[4] = {PropertyName("_TerrainTreeLightColors0"), PropertyName("_TerrainTreeLightColors1"),
                                            PropertyName("_TerrainTreeLightColors2"), PropertyName("_TerrainTreeLightColors3")};
    Tintforge::PropertySheet& globals = Tintforge::GetGlobalProperties();
    const size_t lightCount = std::min<size_t>(lights.size(), 4);
    for (size_t k = 0; k < 4; ++k)
    {
        if (k >= lightCount || lights[k] == nullptr)
        {
            // A black colour switches the unused slot off, so a light from an earlier frame does
            // not linger. The slot's direction may then stay as it is.
            globals.SetVector(kColors[k], Vector4f(0, 0, 0, 0));
            continue;
        }
        const Light& light = *lights[k];
        const Vector3f d = light.GetGameObject().GetTransform().TransformDirection(Vector3f(0, 0, 1));
        // Negated so that the vector points towards the light.
        globals.SetVector(kDirections[k], Vector4f(-d.x, -d.y, -d.z, 0.0f));
        ColorRGBAf c = light.GetColor() * light.GetIntensity();
        // The conversion follows the multiplication by intensity and therefore bends the intensity
        // too. Alpha is scaled but not converted.
        if (LinearColorSpace())
            c = ColorRGBAf(GammaToLinear(c.r), GammaToLinear(c.g), GammaToLinear(c.b), light.GetColor().a * light.GetIntensity());
        globals.SetVector(kColors[k], Vector4f(c.r, c.g, c.b, c.a));
    }
    if (const RenderSettings* settings = GetRenderSettingsPtr())
        settings->SetupAmbient();
    if (imposters && m_Imposters->UpdateImposters(camera) && m_BillboardMaterial->HasProperty(kMainTex))
        m_BillboardMaterial->SetTexture(kMainTex, m_Imposters->GetTexture());
    // Follows UpdateImposters because it reads the imposters' orientation and parameters, and
    // precedes the draws because RenderMeshIdentityMatrix copies m_BillboardProperties into each
    // renderer.
    UpdateShaderProps(camera);
    for (TreeBinaryTree* leaf : m_RenderedBatches)
        if (leaf->mesh != nullptr)
            RenderMeshIdentityMatrix(*leaf->mesh, layer, camera);
    if (imposters && !m_SingleBillboards.empty())
    {
        // Created once and refilled in each frame that has single billboards, hence marked
        // dynamic.
        if (m_SingleBillboardsMesh == nullptr)
        {
            m_SingleBillboardsMesh =
                static_cast<Mesh*>(Object::Produce(kMeshClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
            m_SingleBillboardsMesh->Reset();
            m_SingleBillboardsMesh->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
            m_SingleBillboardsMesh->SetHideFlags(kHideFlagsDontSave);
            m_SingleBillboardsMesh->MarkDynamic();
        }
        GenerateBillboardMesh(*m_SingleBillboardsMesh, m_SingleBillboards, true);
        RenderMeshIdentityMatrix(*m_SingleBillboardsMesh, layer, camera);
    }

    const float time = WindManager::GetWindTime();
    float b1 = 0.0f, b2 = 1.0f;
    if (imposters)
        m_Imposters->GetBillboardParams(b1, b2);
    // The walk also puts trees here that lie beyond the fade distance but failed the frustum test.
    // They are dropped now, while nearer trees stay even outside the view.
    m_FullTrees.erase(std::remove_if(m_FullTrees.begin(), m_FullTrees.end(),
                                     [&](int i) { return !(instances[size_t(i)].temporaryDistance < m_SqrFadeDistance); }),
                      m_FullTrees.end());
    for (int instance : m_FullTrees)
    {
        const float distance = std::sqrt(instances[size_t(instance)].temporaryDistance);
        float fade = 1.0f;
        if (std::fabs(crossFade) >= 1e-6f)
        {
            // x is 1 at the billboard distance and 0 at the fade distance, and the cubic smooths
            // both ends. With a band from 50 to 60, a tree at 57.5 has x = 0.25 and a fade of
            // 0.1875 - 0.03125 = 0.156. The test above avoids dividing by a zero band.
            const float x = std::clamp((fadeDistance - distance) / crossFade, 0.0f, 1.0f);
            fade = 3.0f * x * x - 2.0f * x * x * x;
        }
        UpdateFullTree(instance, fade, time, b2, forward, layer);
    }
}

// A fade of 1 gives the full, bending tree; towards 0 it grows still and flat, so that it can give
// way to its billboard.
void TreeRenderer::UpdateFullTree(int instance, float fade, float time, float b2, const Vector3f& forward, int layer)
{
    const TreeInstance& tree = m_Database->GetInstances()[size_t(instance)];
    const std::pair<int, int>& range = m_Ranges[size_t(instance)];
    if (range.first < 0 || range.second <= 0)
        return;
    // The index needs no check here: a range start of 0 or more is set only after
    // CreateTreeRenderer has checked it.
    const TreeDatabase::Prototype& prototype = m_Database->GetPrototypes()[size_t(tree.index)];
    if (prototype.mesh.Resolve() == nullptr)
        return;
    const Vector3f p = RootPosition(tree, m_Position, m_TerrainSize);
    const Vector3f e = prototype.bounds.GetExtent();
    const Vector4f wind = WindManager::GetInstance().ComputeWindForce(
        AABB(p, Vector3f(tree.widthScale * e.x, tree.heightScale * e.y, tree.widthScale * e.z)));
    const float L = std::sqrt(wind.x * wind.x + wind.z * wind.z);
    Vector3f axis(0, 1, 0);
    float strength = 0.0f;
    if (L > 1e-5f)
    {
        // Horizontal and at right angles to the wind, so the tree leans downwind: wind along +x
        // gives the axis (0, 0, -1), which tips the top towards +x. Below the threshold the
        // default axis avoids a division by zero.
        axis = Vector3f(wind.z / L, 0.0f, -wind.x / L);
        strength = L;
    }
    // Time scrolls the noise and the root position offsets it, so trees at different places sway
    // out of step.
    const float a = PerlinNoise::Noise(p.x * 0.22f - time * 4.7f, p.x * 9.005f);
    const float b = PerlinNoise::Noise(p.z * 0.22f - time * 4.3f, p.z * 9.005f);
    const float s = fade * prototype.bendFactor;
    const float k = s * float(M_PI) / 180.0f * wind.w;
    // Noise from -0.69 to 0.793 maps to 0 to 1. With fade and bend factor 1 and wind.w = 10, the
    // sway reaches 7 degrees about x and 5 about z.
    const Quaternionf q1 = EulerToQuaternion(
        Vector3f(k * ((a + 0.69f) / 1.483f) * 0.7f, 0.0f, k * ((b + 0.69f) / 1.483f) * 0.5f));
    const Quaternionf q2 = AxisAngleToQuaternion(axis, s * 7.0f * float(M_PI) / 180.0f * strength);
    Matrix4x4f bend;
    // The sway q1 is applied first and the lean q2 on top of it. A wind strength of 2 leans an
    // unfaded tree with bend factor 1 by 14 degrees.
    QuaternionToMatrix(q2 * q1, bend);
    const ColorRGBAf tint = ToFloat(MultiplyBytes(tree.color, tree.lightmapColor));

    static const PropertyName kBend("_TerrainEngineBendTree"), kColor("_Color"), kCutoff("_Cutoff"),
        kScale("_Scale"), kSquashNormal("_SquashPlaneNormal"), kSquashAmount("_SquashAmount"), kWind("_Wind");
    MaterialPropertyBlock block;
    for (int j = 0; j < range.second; ++j)
    {
        // One block serves all submeshes. Update assigns it to the renderer, so it can be cleared
        // and refilled for the next one.
        block.Clear();
        block.AddPropertyMatrix(kBend, bend);
        const ColorRGBAf base = size_t(j) < prototype.materialColors.size() ? prototype.materialColors[size_t(j)]
                                                                            : ColorRGBAf(1, 1, 1, 1);
        block.AddPropertyColor(kColor, base * tint);
        const float inverse = size_t(j) < prototype.inverseAlphaCutoff.size() ? prototype.inverseAlphaCutoff[size_t(j)] : 1.0f;
        block.AddPropertyFloat(kCutoff, 0.5f / inverse);
        block.AddPropertyVector(kScale, Vector4f(tree.widthScale, tree.heightScale, tree.widthScale, 1.0f));
        block.AddPropertyVector(kSquashNormal,
                                Vector4f(forward.x, forward.y, forward.z, prototype.treeWidth * tree.widthScale * 0.5f * b2));
        // Never reaches 0: a fade of 0.5 gives 0.52, and a fully faded tree keeps 4 percent of its
        // depth.
        block.AddPropertyFloat(kSquashAmount, fade + (1.0f - fade) * 0.04f);
        block.AddPropertyVector(kWind, wind);
        const int node = range.first + j;
        // Shadows are on only at full fade, so trees inside the cross-fade band have them switched
        // off.
        GetMeshRenderer(node)->Update(layer, fade >= 1.0f, m_LightmapIndex != -1 ? 254 : -1, block);
        // CollectTreeRenderers copies the node, so its layer must agree with the renderer's.
        m_SceneNodes[size_t(node)].layer = layer;
    }
}

void TreeRenderer::RenderRecurse(TreeBinaryTree* node, const Vector3f& eye)
{
    if (node == nullptr)
        return;
    // Distance to the nearest point of the node's box, so a whole subtree is skipped once even
    // that point is out of range.
    const float D = SqrHorizontalDistance(eye, node->bounds);
    if (D > m_SqrTreeDistance)
        return;
    if (!node->IsLeaf())
    {
        // The far side first.
        if (node->splitPlane.GetDistanceToPoint(eye) > 0.0f)
        {
            RenderRecurse(node->right.get(), eye);
            RenderRecurse(node->left.get(), eye);
        }
        else
        {
            RenderRecurse(node->left.get(), eye);
            RenderRecurse(node->right.get(), eye);
        }
        return;
    }
    std::vector<TreeInstance>& instances = m_Database->GetInstances();
    const std::vector<TreeDatabase::Prototype>& prototypes = m_Database->GetPrototypes();
    // A leaf that comes within the fade distance may hold trees that need meshes, so its trees are
    // sorted one by one instead of being drawn as a batch.
    if (D <= m_SqrFadeDistance)
    {
        for (int index : node->instances)
        {
            TreeInstance& tree = instances[size_t(index)];
            const Vector3f p = RootPosition(tree, m_Position, m_TerrainSize);
            // Squared and without height. It is refreshed only for leaves that reach this loop, so
            // Render may rely on it just for the trees listed in this walk.
            tree.temporaryDistance = (p.x - eye.x) * (p.x - eye.x) + (p.z - eye.z) * (p.z - eye.z);
            if (!(tree.temporaryDistance < m_SqrTreeDistance))
                continue;
            // A negative index turns into a huge size_t and also falls back to the zero box.
            const AABB& b = size_t(tree.index) < prototypes.size() ? prototypes[size_t(tree.index)].bounds : AABB::zero;
            const AABB box(p + Vector3f(b.GetCenter().x * tree.widthScale, b.GetCenter().y * tree.heightScale,
                                        b.GetCenter().z * tree.widthScale),
                           Vector3f(b.GetExtent().x * tree.widthScale, b.GetExtent().y * tree.heightScale,
                                    b.GetExtent().z * tree.widthScale));
            if (tree.temporaryDistance >= m_SqrFadeDistance && IntersectAABBFrustum(box, m_Frustum, 0x3F))
                m_SingleBillboards.push_back(index);
            else
                m_FullTrees.push_back(index);
        }
        return;
    }
    // A leaf outside the view is not passed to RenderBatch, so Render releases its mesh after the
    // walk.
    if (!IntersectAABBFrustum(node->bounds, m_Frustum, 0x3F))
        return;
    const Vector3f c = node->bounds.GetCenter(), e = node->bounds.GetExtent();
    // An eye past the high x side and past the high z side gives 2 + 0 = 2; one within the x span
    // and below the low z side gives 1 + 6 = 7.
    const int column = eye.x > c.x + e.x ? 2 : (eye.x > c.x - e.x ? 1 : 0);
    const int row = eye.z > c.z + e.z ? 0 : (eye.z > c.z - e.z ? 3 : 6);
    const int cell = column + row;
    node->sortCell = cell;
    // Must come before the cell comparison: a new mesh has no indices yet, and RenderBatch resets
    // visibleSortCell to -1, which matches no cell and so forces the sort. Later frames sort again
    // only when the eye changes cell.
    RenderBatch(*node);
    if (cell != node->visibleSortCell)
    {
        node->visibleSortCell = cell;
        SortBillboards(*node, cell);
    }
}

void TreeRenderer::RenderBatch(TreeBinaryTree& leaf)
{
    if (leaf.meshState == 0)
    {
        leaf.DestroyMesh();
        leaf.mesh = static_cast<Mesh*>(Object::Produce(kMeshClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
        leaf.mesh->Reset();
        leaf.mesh->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        leaf.mesh->SetHideFlags(kHideFlagsDontSave);
        leaf.mesh->SetName("tree billboard");
        GenerateBillboardMesh(*leaf.mesh, leaf.instances, false);
        leaf.visibleSortCell = -1;
    }
    leaf.meshState = 1;
    m_RenderedBatches.push_back(&leaf);
}

void TreeRenderer::SortBillboards(TreeBinaryTree& leaf, int cell)
{
    if (leaf.mesh == nullptr)
        return;
    const std::vector<TreeInstance>& instances = m_Database->GetInstances();
    std::vector<int> order(leaf.instances.size());
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = int(k);
    if (cell != 4)
    {
        // The side away from the camera first.
        const Vector3f& view = kCellViews[cell];
        std::vector<float> keys(order.size());
        // The view vector points towards the eye, so the smallest key is the farthest tree. For
        // the view (1, 0, 0), a tree at x = 0.2 comes before one at 0.6.
        for (size_t k = 0; k < order.size(); ++k)
            keys[k] = Dot(view, instances[size_t(leaf.instances[k])].position);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys[size_t(a)] < keys[size_t(b)]; });
    }
    std::vector<UInt16> indices;
    indices.reserve(order.size() * 6);
    for (int k : order)
    {
        // The vertices stay in leaf order and only the indices change. 16 bits reach 16384 trees:
        // the last quad starts at 65532 and ends at 65535, so a leaf must not hold more.
        const UInt16 b = UInt16(4 * k);
        // Two triangles sharing the edge between corners 1 and 2; tree 2 gives 8, 9, 10 and 10, 9,
        // 11.
        const UInt16 quad[6] = {b, UInt16(b + 1), UInt16(b + 2), UInt16(b + 2), UInt16(b + 1), UInt16(b + 3)};
        indices.insert(indices.end(), quad, quad + 6);
    }
    leaf.mesh->SetIndicesComplex(indices.data(), unsigned(indices.size()), 0, kPrimitiveTriangles,
                                 kMeshIndices16Bit | kMeshIndicesWholeMeshRange);
    ++leaf.sortCount;
}

void TreeRenderer::UpdateShaderProps(const Camera& camera)
{
    if (!m_Imposters->IsSupported())
        return;
    m_BillboardProperties.Clear();
    const Matrix4x4f& m = m_Imposters->GetCameraOrientation();
    float o1 = 0.0f, o2 = 0.0f;
    m_Imposters->GetBillboardParams(o1, o2);
    const Vector3f eye = camera.GetPosition();
    static const PropertyName kRight("_TreeBillboardCameraRight"), kUp("_TreeBillboardCameraUp"),
        kFront("_TreeBillboardCameraFront"), kPos("_TreeBillboardCameraPos"), kDistances("_TreeBillboardDistances");
    // The first three columns of the orientation matrix are the camera's right, up and front. The
    // two billboard parameters travel in the w components of the up and position vectors.
    m_BillboardProperties.AddPropertyVector(kRight, Vector4f(m.Get(0, 0), m.Get(1, 0), m.Get(2, 0), 0.0f));
    m_BillboardProperties.AddPropertyVector(kUp, Vector4f(m.Get(0, 1), m.Get(1, 1), m.Get(2, 1), o2));
    m_BillboardProperties.AddPropertyVector(kFront, Vector4f(m.Get(0, 2), m.Get(1, 2), m.Get(2, 2), 0.0f));
    m_BillboardProperties.AddPropertyVector(kPos, Vector4f(eye.x, eye.y, eye.z, o1));
    m_BillboardProperties.AddPropertyVector(kDistances, Vector4f(m_SqrTreeDistance, 0.0f, 0.0f, 0.0f));
}

void TreeRenderer::RenderMeshIdentityMatrix(Mesh& mesh, int layer, Camera& camera)
{
    // The billboard vertices already hold world positions, so no transform is needed.
    Matrix4x4f identity;
    identity.SetIdentity();
    IntermediateRenderer* renderer = AddMeshIntermediateRenderer(
        identity, &mesh, PPtr<Velto::Material>(m_BillboardMaterial), layer, true, true, 0, &camera);
    renderer->GetPropertyBlock() = m_BillboardProperties;
    renderer->ComputeCustomPropertiesHash();
}

// ---- Billboard meshes -----------------------------------------------------------------------------------

void TreeRenderer::GenerateBillboardMesh(Mesh& mesh, const std::vector<int>& list, bool withIndices) const
{
    const std::vector<TreeInstance>& instances = m_Database->GetInstances();
    const std::vector<TreeDatabase::Prototype>& prototypes = m_Database->GetPrototypes();
    const std::vector<Rectf>& areas = m_Imposters->GetAreas();
    const size_t count = list.size() * 4;
    std::vector<Vector3f> positions(count);
    std::vector<ColorRGBA32> colors(count);
    std::vector<Vector2f> uv0(count), uv1(count);
    MinMaxAABB bounds;
    for (size_t k = 0; k < list.size(); ++k)
    {
        const TreeInstance& tree = instances[size_t(list[k])];
        const bool known = tree.index >= 0 && size_t(tree.index) < prototypes.size();
        const float H = known ? prototypes[size_t(tree.index)].treeHeight : 1.0f;
        const float T = known ? prototypes[size_t(tree.index)].treeVisibleTop : 1.0f;
        const float W = known ? prototypes[size_t(tree.index)].treeWidth : 1.0f;
        const Rectf area = known && size_t(tree.index) < areas.size() ? areas[size_t(tree.index)] : Rectf(0, 0, 0, 1);
        // The quad's side is the larger of height and width, and pad splits the missing height
        // evenly. For H = 6, W = 10 and T = 6, S is 10 and pad is 2, so an unscaled quad spans -2
        // to 8 vertically.
        const float S = std::max(H, W), pad = (S - H) / 2.0f;
        const float ws = tree.widthScale, hs = tree.heightScale;
        const Vector3f p = RootPosition(tree, m_Position, m_TerrainSize);
        const ColorRGBA32 colour(ToFloat(tree.color) * ToFloat(tree.lightmapColor));
        const Vector2f a0[4] = {Vector2f(area.x, -ws * S / 2), Vector2f(area.x + area.width, -ws * S / 2),
                                Vector2f(area.x, ws * S / 2), Vector2f(area.x + area.width, ws * S / 2)};
        const Vector2f a1[4] = {Vector2f(-W * ws / 2, hs * (T - H - pad)), Vector2f(W * ws / 2, hs * (T - H - pad)),
                                Vector2f(-W * ws / 2, hs * (T + pad)), Vector2f(W * ws / 2, hs * (T + pad))};
        for (int v = 0; v < 4; ++v)
        {
            // All four corners sit at the root. Their offsets travel in the y of uv0 and in uv1,
            // while the x of uv0 selects the column in the imposter texture.
            positions[k * 4 + size_t(v)] = p;
            colors[k * 4 + size_t(v)] = colour;
            uv0[k * 4 + size_t(v)] = a0[v];
            uv1[k * 4 + size_t(v)] = a1[v];
        }
        // Covers the visible tree from hs * (T - H) to hs * T above the root, without the padding.
        const Vector3f centre(p.x, p.y + hs * (T - H / 2.0f), p.z), extent(W * ws / 2.0f, hs * H / 2.0f, W * ws / 2.0f);
        bounds.Encapsulate(centre - extent);
        bounds.Encapsulate(centre + extent);
    }
    mesh.Clear(false);
    mesh.SetVertices(positions.data(), count);
    mesh.SetColors(colors.data(), count);
    mesh.SetUv(0, uv0.data(), count);
    mesh.SetUv(1, uv1.data(), count);
    mesh.SetSubMeshCount(1);
    // Single billboards arrive already sorted, so list order is draw order. Leaf meshes get their
    // indices from SortBillboards instead.
    if (withIndices)
    {
        std::vector<UInt16> indices;
        for (size_t k = 0; k < list.size(); ++k)
        {
            const UInt16 b = UInt16(4 * k);
            const UInt16 quad[6] = {b, UInt16(b + 1), UInt16(b + 2), UInt16(b + 2), UInt16(b + 1), UInt16(b + 3)};
            indices.insert(indices.end(), quad, quad + 6);
        }
        mesh.SetIndicesComplex(indices.data(), unsigned(indices.size()), 0, kPrimitiveTriangles,
                               kMeshIndices16Bit | kMeshIndicesWholeMeshRange);
    }
    // Set explicitly, because the vertex positions are only roots and would miss the trees' height
    // and width. An empty list has encapsulated no point, so there is no box to set.
    if (!list.empty())
        mesh.SetBounds(AABB(bounds));
}
