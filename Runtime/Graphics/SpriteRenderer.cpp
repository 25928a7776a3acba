// SpriteRenderer: stored form, sprite and property block, bounds, the single draw, batching runs and the
// default sprite material.
#include "Runtime/Graphics/SpriteRenderer.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Containers/CallbackArray.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceBatching.h"
#include "Runtime/GfxDevice/MaterialPropertyBlock.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TransferMathTypes.h"

namespace
{
// Instance identifier of the default material; 0 until LoadDefaultSpriteMaterial finds it and
// again after CleanupClass.
int s_DefaultSpriteMaterial = 0;
// Installed from outside through SetBuiltinResourceLookup. CleanupClass leaves it in place, so a
// later initialization can use it again.
SpriteRenderer::BuiltinResourceLookup s_BuiltinLookup = nullptr;

// Fetched once graphics is up and the built-in resources can load.
void LoadDefaultSpriteMaterial()
{
    if (s_BuiltinLookup == nullptr)
        return;
    // A failed lookup leaves the identifier as it was.
    if (Object* material = s_BuiltinLookup(kMaterialClassID, "Sprites-Default.mat"))
        s_DefaultSpriteMaterial = material->GetInstanceID();
}

// The cast is unchecked. It holds because RenderMultiple is registered for kRendererSprite only,
// so every instance passed in must be a SpriteRenderer.
const SpriteRenderer& RendererOf(const BatchInstanceData& instance)
{
    return *static_cast<const SpriteRenderer*>(instance.renderer);
}
} // namespace

SpriteRenderer::SpriteRenderer(ObjectMemLabel label, ObjectCreationMode mode) : Renderer(label, mode, kRendererSprite)
{
    // Sprites start out neither casting nor receiving shadows; these are the constructor's
    // defaults for the base class fields.
    m_CastShadows = false;
    m_ReceiveShadows = false;
}

SpriteRenderer::~SpriteRenderer() = default;

template<class TransferFunction>
void SpriteRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The order and names of these transfers define the stored form. Changing either affects how
    // existing data is read.
    transfer.Transfer(m_Sprite, "m_Sprite");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(SpriteRenderer)

void SpriteRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Loading writes m_Sprite directly and bypasses SetSprite, so the same two follow-up steps are
    // repeated here.
    BoundsChanged();
    SetupMaterialProperties();
}

void SpriteRenderer::SmartReset()
{
    Super::SmartReset();
    // The slot has to exist before a material can be put into index 0. Before graphics is
    // initialised the default identifier is 0, and the slot gets a reference made from that.
    SetMaterialCount(1);
    SetMaterial(GetDefaultSpriteMaterial(), 0);
}

void SpriteRenderer::SetSprite(PPtr<Sprite> sprite)
{
    // Compares identifiers, so the sprites need not be resolved or loaded to find out that nothing
    // changed.
    if (sprite.GetInstanceID() == m_Sprite.GetInstanceID())
        return;
    // Stored before the refresh, because SetupMaterialProperties resolves m_Sprite.
    m_Sprite = sprite;
    BoundsChanged();
    SetupMaterialProperties();
}

// The one test for "has something to draw". Counting, geometry access, the single draw and the
// batch all use it, so the totals from GetGeometrySize agree with what RenderBatch later submits.
Sprite* SpriteRenderer::GetDrawableSprite() const
{
    Sprite* sprite = m_Sprite.Resolve();
    if (sprite == nullptr || sprite->GetRenderDataForPlayMode().indices.empty())
        return nullptr;
    return sprite;
}

void SpriteRenderer::SetupMaterialProperties()
{
    Sprite* sprite = m_Sprite.Resolve();
    // Without a sprite the block keeps its last values. That does not show, since
    // GetDrawableSprite then returns null and nothing is drawn.
    if (sprite == nullptr)
        return;
    SetupMaterialPropertyBlock(GetPropertyBlockRememberToUpdateHash(),
                               sprite->GetRenderDataForPlayMode().texture.Resolve());
    // Has to follow the replacement above; otherwise the stored hash would still describe the
    // previous properties.
    ComputeCustomPropertiesHash();
}

void SpriteRenderer::SetupMaterialPropertyBlock(MaterialPropertyBlock& block, const Texture2D* texture)
{
    static const MaterialPropertyBlock::PropertyName kMainTex("_MainTex");
    static const MaterialPropertyBlock::PropertyName kMainTexTexelSize("_MainTex_TexelSize");
    // A missing texture still writes both properties, with an empty identifier and a zero vector,
    // so values of an earlier texture do not linger.
    block.ReplacePropertyTexture(kMainTex, kTexDim2D, texture != nullptr ? texture->GetUnscaledTextureID() : TextureID());
    // x and y hold the texel size, z and w the data size in pixels.
    const Vector4f texel = texture != nullptr ? Vector4f(texture->GetTexelSizeX(), texture->GetTexelSizeY(),
                                                         float(texture->GetDataWidth()), float(texture->GetDataHeight()))
                                              : Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    block.ReplacePropertyVector(kMainTexTexelSize, texel);
}

void SpriteRenderer::GetGeometrySize(unsigned& indexCount, unsigned& vertexCount) const
{
    indexCount = vertexCount = 0;
    if (Sprite* sprite = GetDrawableSprite())
    {
        indexCount = unsigned(sprite->GetRenderDataForPlayMode().indices.size());
        vertexCount = unsigned(sprite->GetRenderDataForPlayMode().vertices.size());
    }
}

// The pointers lead into the sprite's own vectors. The caller must not free them, nor keep them
// past a change to the render data.
void SpriteRenderer::GetGeometry(const SpriteVertex*& vertices, const uint16_t*& indices) const
{
    vertices = nullptr;
    indices = nullptr;
    if (Sprite* sprite = GetDrawableSprite())
    {
        vertices = sprite->GetRenderDataForPlayMode().vertices.data();
        indices = sprite->GetRenderDataForPlayMode().indices.data();
    }
}

ColorRGBA32 SpriteRenderer::GetVertexColor() const
{
    ColorRGBAf color = m_Color;
    // Alpha is coverage rather than light and stays unconverted. The conversion happens on each
    // call, so m_Color keeps the value that was set.
    if (RunEngineQuery(kEngineQueryActiveColorSpaceIsLinear))
        color = ColorRGBAf(SRGBToLinear(color.r), SRGBToLinear(color.g), SRGBToLinear(color.b), color.a);
    return ColorRGBA32(color);
}

// Tests only that the sprite resolves, so a sprite without indices still reports its bounds
// although it draws nothing. Without a sprite the box has zero size at the local origin.
void SpriteRenderer::UpdateLocalAABB()
{
    if (Sprite* sprite = m_Sprite.Resolve())
        m_TransformInfo.localAABB = sprite->GetBounds(Vector2f(0.0f, 0.0f));
    else
        m_TransformInfo.localAABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
}

void SpriteRenderer::UpdateTransformInfo()
{
    // The dirty flags are read here but not cleared. A clean transform reuses the matrix from an
    // earlier call.
    if (m_TransformDirty)
    {
        m_TransformInfo.invScale = 1.0f;
        int type = kTransformTypeNoScale;
        if (Transform* transform = GetTransformPtr())
            type = transform->CalculateTransformMatrix(m_TransformInfo.worldMatrix);
        else
            m_TransformInfo.worldMatrix.SetIdentity();
        // Sprites are drawn with the full matrix: report non-uniform scale, keep the odd-negative bit.
        m_TransformInfo.transformType = (type & ~3) | kTransformTypeNonUniformScale;
    }
    // The local box must be current before it is transformed below. The world box is computed on
    // each call, since either the matrix or the local box may have changed.
    if (m_BoundsDirty)
        UpdateLocalAABB();
    TransformAABBSlow(m_TransformInfo.localAABB, m_TransformInfo.worldMatrix, m_TransformInfo.worldAABB);
}

// The subset index is ignored: a sprite is drawn as one piece.
void SpriteRenderer::Render(int, const ChannelAssigns& channels)
{
    Sprite* sprite = GetDrawableSprite();
    if (sprite == nullptr)
        return;
    const SpriteRenderData& rd = sprite->GetRenderDataForPlayMode();
    const unsigned vertexCount = unsigned(rd.vertices.size()), indexCount = unsigned(rd.indices.size());
    GfxDevice& device = GetGfxDevice();
    const uint32_t mask = CalculateSpriteChannelMask(channels);
    DynamicVBO& vbo = device.GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    // Without a chunk there is nowhere to write, so the sprite is left out of this draw.
    if (!vbo.GetChunk(mask, vertexCount, indexCount, DynamicVBO::kDrawIndexedTriangles, &vertices, &indices))
        return;
    // The identity keeps the streamed vertices in the sprite's local space; the renderer's world
    // matrix is not applied here. RenderBatch differs by passing each instance's matrix along.
    Matrix4x4f identity;
    identity.SetIdentity();
    TransformSprite(static_cast<uint8_t*>(vertices), static_cast<uint16_t*>(indices), mask, identity,
                    rd.vertices.data(), vertexCount, rd.indices.data(), indexCount, GetVertexColor(), 0);
    // The chunk is handed back with the counts actually written, and this has to happen before
    // DrawChunk uses it.
    vbo.ReleaseChunk(vertexCount, indexCount);
    if (m_CustomProperties != nullptr)
        device.SetMaterialProperties(*m_CustomProperties);
    vbo.DrawChunk(channels);
}

// Splits the queue's run into batches of at most kMaxBatchIndices. With index counts 1200, 700 and
// 400, the first two make 1900; adding 400 would give 2300, so those two are drawn and the third
// starts a new run.
void SpriteRenderer::RenderMultiple(const BatchInstanceData* instances, size_t count, const ChannelAssigns& channels)
{
    size_t runStart = 0;
    unsigned indexTotal = 0, vertexTotal = 0;
    for (size_t i = 0; i < count;)
    {
        unsigned indexCount, vertexCount;
        RendererOf(instances[i]).GetGeometrySize(indexCount, vertexCount);
        if (indexCount == 0)
        {
            ++i; // nothing to draw; stays inside the run's range
            continue;
        }
        if (indexTotal + indexCount <= kMaxBatchIndices)
        {
            indexTotal += indexCount;
            vertexTotal += vertexCount;
            ++i;
            continue;
        }
        // A single sprite above the limit, say 3000 indices, can never join a run and is drawn
        // alone. Without this case the loop would flush an empty run forever.
        if (indexTotal == 0)
        {
            RenderBatch(instances + i, 1, indexCount, vertexCount, channels);
            runStart = ++i;
            continue;
        }
        // i is not advanced: the same instance is looked at again with the totals at 0, and then
        // either starts a run or is drawn alone.
        RenderBatch(instances + runStart, i - runStart, indexTotal, vertexTotal, channels);
        runStart = i;
        indexTotal = vertexTotal = 0;
    }
    // Draws what is left after the loop. Totals of 0 mean that only instances without geometry
    // remain.
    if (indexTotal != 0)
        RenderBatch(instances + runStart, count - runStart, indexTotal, vertexTotal, channels);
}

void SpriteRenderer::RenderBatch(const BatchInstanceData* instances, size_t count, unsigned indexTotal,
                                 unsigned vertexTotal, const ChannelAssigns& channels)
{
    GfxDevice& device = GetGfxDevice();
    // The first instance's block serves the whole batch, so the instances of a run must agree on
    // their properties. Nothing here compares them.
    if (count != 0)
        if (const MaterialPropertyBlock* block = RendererOf(instances[0]).GetCustomProperties())
            device.SetMaterialProperties(*block);
    // The fence number is needed inside the loop to mark each sprite as in use, while the fence
    // itself is inserted only after the batch has ended.
    const uint32_t fence = device.GetNextCPUFence();
    // The device is told the totals up front, so they must cover everything the loop submits.
    device.BeginDynamicBatching(channels, CalculateSpriteChannelMask(channels), vertexTotal, indexTotal,
                                kPrimitiveTriangles);
    for (size_t i = 0; i < count; ++i)
    {
        const SpriteRenderer& renderer = RendererOf(instances[i]);
        Sprite* sprite = renderer.GetDrawableSprite();
        // Such an instance may sit inside a run; RenderMultiple counted it as 0 indices and 0
        // vertices.
        if (sprite == nullptr)
            continue;
        sprite->SetRenderUseFence(fence);
        const SpriteRenderData& rd = sprite->GetRenderDataForPlayMode();
        device.DynamicBatchSprite(&instances[i].xform, rd.vertices.data(), unsigned(rd.vertices.size()),
                                  rd.indices.data(), unsigned(rd.indices.size()), renderer.GetVertexColor());
    }
    device.SetInverseScale(1.0f);
    device.EndDynamicBatching(TransformType(0));
    device.InsertCPUFence();
}

PPtr<Velto::Material> SpriteRenderer::GetDefaultSpriteMaterial()
{
    return PPtr<Velto::Material>::FromInstanceID(s_DefaultSpriteMaterial);
}

void SpriteRenderer::SetBuiltinResourceLookup(BuiltinResourceLookup lookup)
{
    // Must be installed before the graphics callback fires, because LoadDefaultSpriteMaterial asks
    // just once per call and does not retry.
    s_BuiltinLookup = lookup;
}

void SpriteRenderer::InitializeClass()
{
    // The material cannot load yet at class initialization, so its lookup waits for the graphics
    // callback.
    GlobalCallbacks::Get().initializedEngineGraphics.Register(&LoadDefaultSpriteMaterial);
    SetRenderMultipleFunction(kRendererSprite, &SpriteRenderer::RenderMultiple);
}

void SpriteRenderer::CleanupClass()
{
    // Undoes both registrations. The identifier is zeroed so that no reference to a material of
    // the ended session is handed out.
    GlobalCallbacks::Get().initializedEngineGraphics.Unregister(&LoadDefaultSpriteMaterial);
    SetRenderMultipleFunction(kRendererSprite, nullptr);
    s_DefaultSpriteMaterial = 0;
}

void RegisterClass_SpriteRenderer()
{
    RegisterInitializeClassCallback(kSpriteRendererClassID, &RegisterClassWithSuper<SpriteRenderer>,
                                    &SpriteRenderer::InitializeClass, nullptr, &SpriteRenderer::CleanupClass);
}
