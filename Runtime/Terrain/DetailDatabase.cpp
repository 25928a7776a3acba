// DetailDatabase: the template of every layer, the texture atlas (packed on the loading thread or on the
// main thread) and the check of loaded patches.
#include "Runtime/Terrain/DetailDatabase.h"

#include "Runtime/Filters/Renderer.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/VertexData.h"
#include "Runtime/Graphics/TextureAtlas.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/SplatDatabase.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Builds the template geometry of every detail layer and packs the layers' textures into one
// atlas. RefreshPrototypes rebuilds the templates with UVs over the whole texture, gets the atlas
// rectangles and moves the UVs into them. The rectangles come from packing on the spot or from
// GenerateTextureAtlasThreaded, which may have packed earlier on the loading thread. An atlas with
// instance ID 0 is the sign between the two: packed, but not yet adopted by the main thread.
// ValidateLoadedData makes the loaded patch lists agree with the counts that the rest of the code
// indexes by.
const int kAtlasHideFlags = 13;
const int kAtlasWrapClamp = 1;
const int kMaxAtlasSize = 2048;

// The patch mesh code skips a layer whose vertex list is empty, so this takes the layer out of
// drawing while its prototype keeps its index.
void ClearTemplate(DetailPrototype& prototype)
{
    prototype.vertices.clear();
    prototype.uvs.clear();
    prototype.colors.clear();
    prototype.triangles.clear();
}

// The atlas has one colour space for all its textures: a single texture with a nonzero one decides
// for the whole atlas. Null entries are passed over, and an empty list gives 0.
int AtlasColorSpace(const std::vector<Texture2D*>& textures)
{
    for (Texture2D* texture : textures)
        if (texture != nullptr && texture->GetStoredColorSpace() != 0)
            return 1;
    return 0;
}
} // namespace

DetailDatabase::DetailDatabase(TerrainData* terrainData, TreeDatabase* treeDatabase)
    : m_TerrainData(terrainData), m_TreeDatabase(treeDatabase)
{
}

DetailDatabase::~DetailDatabase()
{
    DestroyOwnedObject(m_AtlasTexture, m_AtlasID);
    m_AtlasTexture = nullptr;
}

bool DetailDatabase::IsPatchEmpty(int x, int y) const
{
    // The index alone can't tell a column past the edge: with a patch count of 4, (5, 0) gives 5,
    // which is patch (1, 1). Hence x and y are tested too, before the index is used. Anything
    // outside the grid counts as empty.
    const size_t index = size_t(x + y * m_PatchCount);
    return x < 0 || y < 0 || x >= m_PatchCount || y >= m_PatchCount || index >= m_Patches.size() ||
           m_Patches[index].layerIndices.empty();
}

bool DetailDatabase::IsPatchDirty(int x, int y) const
{
    const size_t index = size_t(x + y * m_PatchCount);
    if (x < 0 || y < 0 || x >= m_PatchCount || y >= m_PatchCount || index >= m_Patches.size())
        return false;
    return m_Patches[index].dirty;
}

void DetailDatabase::UpdateDetailPrototypesIfDirty()
{
    if (m_PrototypesDirty)
        RefreshPrototypes();
}

// Null has two meanings for the layer. If the prefab, mesh, material or quad texture is missing,
// the template is cleared and the layer isn't drawn; if a usable mesh merely lacks a 2D main
// texture, its template stays and is drawn.
Texture2D* DetailDatabase::BuildTemplate(DetailPrototype& prototype)
{
    Velto::GameObject* prefab = prototype.usePrototypeMesh != 0 ? prototype.prototype.Resolve() : nullptr;
    if (prototype.usePrototypeMesh != 0 && prefab != nullptr)
    {
        Renderer* renderer = static_cast<Renderer*>(prefab->QueryComponentImplementation(kRendererClassID));
        MeshFilter* filter = static_cast<MeshFilter*>(prefab->QueryComponentImplementation(kMeshFilterClassID));
        // A layer hands exactly one texture to the atlas, so a renderer with no material or with
        // several is turned down.
        Velto::Material* material =
            renderer != nullptr && renderer->GetMaterialCount() == 1 ? renderer->GetMaterial(0).Resolve() : nullptr;
        Mesh* mesh = filter != nullptr ? filter->GetSharedMesh().Resolve() : nullptr;
        std::vector<uint32_t> indices;
        if (mesh != nullptr)
            mesh->GetTriangles(indices);
        const unsigned channels = mesh != nullptr ? mesh->GetAvailableChannels() : 0;
        // The first UV set is required because RemapUVs reaches the layer's part of the atlas
        // through it.
        if (material == nullptr || mesh == nullptr || mesh->GetVertexCount() == 0 ||
            (channels & kVertexChannelMaskTexCoord0) == 0 || indices.empty())
        {
            ClearTemplate(prototype);
            return nullptr;
        }
        const size_t count = mesh->GetVertexCount();
        prototype.vertices.resize(count);
        mesh->ExtractVertexArray(prototype.vertices.data());
        if (channels & kVertexChannelMaskColor)
        {
            prototype.colors.resize(count);
            mesh->ExtractColorArray(prototype.colors.data());
        }
        else
            prototype.colors.assign(count, ColorRGBA32(255, 255, 255, 255));
        if (channels & kVertexChannelMaskNormal)
        {
            prototype.normals.resize(count);
            mesh->ExtractNormalArray(prototype.normals.data());
        }
        else
            prototype.normals.assign(count, Vector3f(0.0f, 1.0f, 0.0f));
        prototype.uvs.resize(count);
        mesh->ExtractUvArray(0, prototype.uvs.data());
        prototype.triangles.resize(indices.size());
        // Narrowing costs nothing that is drawn: a template with more than kMaxPatchVertices
        // vertices fits zero times in ComputeVertexAndTriangleCount, and below that the indices
        // fit 16 bits.
        for (size_t i = 0; i < indices.size(); ++i)
            prototype.triangles[i] = UInt16(indices[i]);
        static const Velto::Material::PropertyName kMainTex("_MainTex");
        Texture* texture = material->HasProperty(kMainTex) ? material->GetTexture(kMainTex) : nullptr;
        return texture != nullptr && texture->IsDerivedFrom(kTexture2DClassID) ? static_cast<Texture2D*>(texture)
                                                                                : nullptr;
    }
    // A mesh layer whose prefab didn't resolve gets here as well. Its texture is null by this
    // test, so it is cleared instead of turning into a grass quad.
    Texture2D* texture = prototype.usePrototypeMesh == 0 ? prototype.prototypeTexture.Resolve() : nullptr;
    if (texture == nullptr)
    {
        ClearTemplate(prototype);
        return nullptr;
    }
    // Bottom corners darker and transparent, top corners opaque.
    prototype.vertices = {Vector3f(-0.5f, 0, 0), Vector3f(-0.5f, 1, 0), Vector3f(0.5f, 1, 0), Vector3f(0.5f, 0, 0)};
    prototype.colors = {ColorRGBA32(160, 160, 160, 0), ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255),
                        ColorRGBA32(160, 160, 160, 0)};
    // The corners run bottom left, top left, top right, bottom right. GenerateMesh picks its
    // billboard corners by the same index, so both orders must change together. The quad is one
    // unit wide and high, so that width and height factors become its size.
    prototype.uvs = {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0)};
    prototype.triangles = {0, 1, 2, 2, 3, 0};
    return texture;
}

// Works in place and must run once per BuildTemplate; a second run would shrink the UVs into a
// part of the part. With a rectangle at (0.5, 0) of size 0.25 by 0.5, the UV (1, 1) becomes (0.75,
// 0.5).
void DetailDatabase::RemapUVs(const std::vector<Rectf>& rects)
{
    for (size_t i = 0; i < m_DetailPrototypes.size() && i < rects.size(); ++i)
        for (Vector2f& uv : m_DetailPrototypes[i].uvs)
            uv = Vector2f(rects[i].x + rects[i].width * uv.x, rects[i].y + rects[i].height * uv.y);
}

void DetailDatabase::RefreshPrototypes()
{
    // Layers without a texture keep a null slot, so that rectangle i still belongs to prototype i
    // after packing.
    std::vector<Texture2D*> textures(m_DetailPrototypes.size(), nullptr);
    for (size_t i = 0; i < m_DetailPrototypes.size(); ++i)
        textures[i] = BuildTemplate(m_DetailPrototypes[i]);

    if (m_AtlasTexture == nullptr)
    {
        Texture2D* atlas = VELTO_NEW(Texture2D, kMemBaseObject)(kMemBaseObject, kCreateOnMainThread);
        // With an ID the atlas counts as the main thread's own: GenerateTextureAtlasThreaded then
        // leaves it alone, and later refreshes repack into the same texture object.
        Object::AllocateAndAssignInstanceID(atlas);
        atlas->Reset();
        atlas->SetHideFlags(kAtlasHideFlags);
        atlas->InitTexture(2, 2, kTexFormatARGB32, kTextureInitMipMap, 1);
        atlas->SetWrapMode(kAtlasWrapClamp);
        m_AtlasTexture = atlas;
        m_AtlasID = atlas->GetInstanceID();
    }
    else if (m_AtlasTexture->GetInstanceID() == 0)
    {
        // Packed on the loading thread: adopt it with the rectangles computed there.
        Object::AllocateAndAssignInstanceID(m_AtlasTexture);
        m_AtlasID = m_AtlasTexture->GetInstanceID();
        m_AtlasTexture->SetHideFlags(kAtlasHideFlags);
        m_AtlasTexture->SetWrapMode(kAtlasWrapClamp);
        // Rectangle i was computed for entry i of m_PreloadTextureAtlasData, so that list has to
        // follow the order of the prototypes. Nothing is packed again on this path.
        RemapUVs(m_PreloadAtlasRects);
        m_AtlasTexture->AwakeFromLoad(kDefaultAwakeFromLoad);
        m_PrototypesDirty = false;
        return;
    }
    m_AtlasTexture->SetStoredColorSpaceNoDirtyNoApply(AtlasColorSpace(textures));
    std::vector<Rectf> rects(textures.size());
    PackTextureAtlasSimple(m_AtlasTexture, kMaxAtlasSize, int(textures.size()), textures.data(), rects.data(), 0, true,
                           false);
    RemapUVs(rects);
    m_PrototypesDirty = false;
}

// All or nothing: if one texture can't be resolved, it returns before touching the atlas or the
// rectangles. With no atlas made, the next RefreshPrototypes packs on the main thread instead.
void DetailDatabase::GenerateTextureAtlasThreaded()
{
    if (m_PreloadTextureAtlasData.empty())
        return;
    std::vector<Texture2D*> textures(m_PreloadTextureAtlasData.size(), nullptr);
    for (size_t i = 0; i < textures.size(); ++i)
    {
        textures[i] = ResolveTexture2DThreadSafe(m_PreloadTextureAtlasData[i].GetInstanceID());
        if (textures[i] == nullptr)
            return;
    }
    // A repeated threaded step replaces an atlas no main-thread refresh adopted yet.
    if (m_AtlasTexture != nullptr && m_AtlasTexture->GetInstanceID() == 0)
    {
        DestroyOwnedObject(m_AtlasTexture, 0);
        m_AtlasTexture = nullptr;
    }
    if (m_AtlasTexture != nullptr)
        return;
    // No instance ID is allocated here, since the ID 0 is what makes RefreshPrototypes adopt this
    // atlas and its rectangles.
    Texture2D* atlas = VELTO_NEW(Texture2D, kMemBaseObject)(kMemBaseObject, kCreateOnLoadingThread);
    atlas->Reset();
    m_AtlasTexture = atlas;
    // Sized before packing because the packer gets only a raw pointer to write the rectangles
    // through.
    m_PreloadAtlasRects.assign(textures.size(), Rectf(0, 0, 0, 0));
    atlas->SetStoredColorSpaceNoDirtyNoApply(AtlasColorSpace(textures));
    PackTextureAtlasSimple(atlas, kMaxAtlasSize, int(textures.size()), textures.data(), m_PreloadAtlasRects.data(), 0,
                           false, false);
    // Handed to the main thread's upload only once packed: the upload reads the image the packing writes.
    atlas->AwakeFromLoadThreaded();
}

void DetailDatabase::ValidateLoadedData()
{
    const int prototypes = int(m_DetailPrototypes.size());
    // The grid is square, so a patch count of 4 needs 16 patches. The product is taken in 64 bits:
    // 65536 x 65536 would not fit an int.
    if (m_PatchCount < 0 || m_PatchSamples < 0 ||
        (long long)m_PatchCount * m_PatchCount != (long long)m_Patches.size())
    {
        ErrorString(Format("Terrain detail data is damaged: %d patches for a patch count of %d (%d samples); the "
                           "details are emptied.",
                           int(m_Patches.size()), m_PatchCount, m_PatchSamples));
        m_Patches.clear();
        m_PatchCount = 0;
        if (m_PatchSamples < 0)
            m_PatchSamples = 8;
        return;
    }
    // Each layer of a patch has one count per sample: 2 layers at 8 samples need 2 x 64 = 128
    // counts. A patch with no layers and no counts passes.
    const size_t samples = size_t(m_PatchSamples) * size_t(m_PatchSamples);
    for (size_t i = 0; i < m_Patches.size(); ++i)
    {
        DetailPatch& patch = m_Patches[i];
        bool bad = patch.numberOfObjects.size() != patch.layerIndices.size() * samples;
        for (UInt8 layer : patch.layerIndices)
            bad = bad || int(layer) >= prototypes;
        if (!bad)
            continue;
        ErrorString(Format("Terrain detail patch %d is damaged (%d layers, %d counts); it is emptied.", int(i),
                           int(patch.layerIndices.size()), int(patch.numberOfObjects.size())));
        // Only the contents go; the patch stays in the list, so x + y * m_PatchCount still finds
        // its neighbours.
        patch.layerIndices.clear();
        patch.numberOfObjects.clear();
    }
}
