// ClothRenderer: the cloth's vertex buffer (channels interleaved in one stream, refilled on demand),
// its bounds from the cloth's vertices, and suspending the cloth while it is not seen.
#include "Runtime/Dynamics/ClothRenderer.h"

#include <algorithm>
#include <cstring>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/InteractiveCloth.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Serialize/SerializeUtility.h"

namespace
{
// RenderWithChannels checks whether the uploaded data still serves the pass, lets
// UpdateClothVerticesFromPhysics take in fresh kit output, has UpdateClothVBOImmediate rewrite the
// buffer, then draws. AwakeFromLoad must have created the buffer first, or drawing returns early.
// The cloth's count of vertices from physics is the handshake: nonzero means new data, and
// consuming it sets it back to 0. UpdateTransformInfo runs the same processing while no bounds
// have been computed yet. The visibility callbacks pair one suspend with one resume through
// m_IsPaused.
const uint32_t kPositionBit = 1u << kShaderChannelVertex;
const uint32_t kNormalBit = 1u << kShaderChannelNormal;
const uint32_t kColorBit = 1u << kShaderChannelColor;
const uint32_t kUV0Bit = 1u << kShaderChannelTexCoord0;
const uint32_t kUV1Bit = 1u << kShaderChannelTexCoord1;
const uint32_t kTangentBit = 1u << kShaderChannelTangent;
} // namespace

ClothRenderer::ClothRenderer(ObjectMemLabel label, ObjectCreationMode mode) : Super(label, mode, kRendererCloth)
{
    m_PauseWhenNotVisible = true;
    m_AABB = AABB::zero;
}

ClothRenderer::~ClothRenderer()
{
    if (m_VBO)
        GetGfxDevice().DeleteVBO(m_VBO);
}

template<class TransferFunction>
void ClothRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_PauseWhenNotVisible, "m_PauseWhenNotVisible");
}

IMPLEMENT_OBJECT_SERIALIZE(ClothRenderer)

void ClothRenderer::Reset()
{
    Super::Reset();
    m_PauseWhenNotVisible = true;
}

void ClothRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    ReloadVBOToGfxDevice();
}

// Replaces the buffer and forgets what the old one held. With m_ChannelsInVBO at 0, the next draw
// that requests a channel finds it absent and fills the new buffer.
void ClothRenderer::ReloadVBOToGfxDevice()
{
    GfxDevice& device = GetGfxDevice();
    if (m_VBO)
        device.DeleteVBO(m_VBO);
    m_VBO = device.CreateVBO();
    m_VBO->SetVertexStreamMode(0, VBO::kStreamModeDynamic);
    m_VBO->SetIndicesDynamic(true);
    m_ChannelsInVBO = 0;
    m_MissingChannels = 0;
}

Velto::InteractiveCloth* ClothRenderer::GetCloth() const
{
    // Looked up afresh on each call, so no pointer to the cloth is held that could outlive it.
    // Callers must handle null: there may be no game object or no cloth on it.
    Velto::GameObject* go = GetGameObjectPtr();
    return go ? static_cast<Velto::InteractiveCloth*>(go->QueryComponentImplementation(kInteractiveClothClassID)) : nullptr;
}

void ClothRenderer::UpdateClothVerticesFromPhysics()
{
    // Without a cloth this returns before UpdateAABB, so m_VerticesDirty stays set and the next
    // UpdateTransformInfo tries again.
    Velto::InteractiveCloth* cloth = GetCloth();
    if (!cloth)
        return;
    cloth->ProcessMeshForRenderer();
    // The new data is consumed; the kit writes the count again at its next step.
    cloth->SetNumVerticesFromPhysics(0);
    UpdateAABB();
}

void ClothRenderer::UpdateAABB()
{
    Velto::InteractiveCloth* cloth = GetCloth();
    const uint32_t count = cloth ? cloth->GetNumVerticesProcessed() : 0;
    if (count != 0 && cloth->GetRenderPositions())
    {
        const Vector3f* p = cloth->GetRenderPositions();
        // Start from the first vertex, not from AABB::zero, which would pull the origin into the
        // box. Vertices at x = 5 and x = 7 give 5 to 7 rather than 0 to 7.
        m_AABB = AABB(p[0], Vector3f(0, 0, 0));
        for (uint32_t i = 1; i < count; ++i)
            m_AABB.Encapsulate(p[i]);
    }
    else
        m_AABB = AABB::zero;
    BoundsChanged();
    m_VerticesDirty = false;
}

void ClothRenderer::Render(int, const ChannelAssigns& channels)
{
    RenderWithChannels(channels.GetSourceMap(), channels);
}

void ClothRenderer::RenderWithChannels(uint32_t requested, const ChannelAssigns& channels)
{
    Velto::InteractiveCloth* cloth = GetCloth();
    // Either count is enough to go on: vertices processed earlier can be drawn again, and vertices
    // fresh from physics are processed below.
    if (!cloth || !m_VBO || (cloth->GetNumVerticesProcessed() == 0 && cloth->GetNumVerticesFromPhysics() == 0))
        return;
    // Read before UpdateClothVerticesFromPhysics, which sets this count to 0.
    const bool newData = cloth->GetNumVerticesFromPhysics() != 0;
    // The first test finds requested bits that are not in the buffer. With position and normal
    // uploaded, a request for position and UV0 leaves the UV0 bit and forces a refill.
    if ((requested & ~m_ChannelsInVBO) != 0 || newData || m_VBO->IsVertexBufferLost())
    {
        if (newData)
            UpdateClothVerticesFromPhysics();
        UpdateClothVBOImmediate(requested);
    }
    GfxDevice& device = GetGfxDevice();
    if (const MaterialPropertyBlock* block = GetCustomProperties())
        device.SetMaterialProperties(*block);
    m_VBO->DrawVBO(channels, 0, cloth->GetNumIndicesForRendering(), kPrimitiveTriangles, 0,
                   cloth->GetNumVerticesForRendering());
}

// Rebuilds the buffer for exactly the requested channels the cloth can supply, not the union with
// earlier requests. A later pass that needs a dropped channel therefore causes another refill.
void ClothRenderer::UpdateClothVBOImmediate(uint32_t requested)
{
    Velto::InteractiveCloth* cloth = GetCloth();
    if (!cloth || !m_VBO)
        return;
    const size_t n = cloth->GetRenderArraySize();
    // Colours count as available below without a size test, so the array must first match the
    // render arrays. Entries added here are opaque white.
    dynamic_array<ColorRGBA32>& colors = cloth->GetColors();
    if (colors.size() != n)
        colors.resize_initialized(n, ColorRGBA32(0xFFFFFFFFu));

    uint32_t available = kPositionBit | kNormalBit | kColorBit;
    // Optional arrays count only at full length, because the copy loop indexes them by vertex. An
    // empty or shorter array makes its channel missing.
    if (cloth->GetUV0().size() == n)
        available |= kUV0Bit;
    if (cloth->GetUV1().size() == n)
        available |= kUV1Bit;
    if (cloth->GetTangents().size() == n)
        available |= kTangentBit;
    m_MissingChannels = requested & ~available;
    const uint32_t kept = requested & available;

    VertexBufferData layout;
    uint32_t stride = 0;
    // Offsets follow ascending channel number, and the copy loop further down must write in that
    // same order with the same sizes. Position, normal and UV0 take 12 + 12 + 8 bytes there, so
    // they need offsets 0, 12 and 24 and a stride of 32.
    for (int c = 0; c < kShaderChannelCount; ++c)
        if (kept & (1u << c))
        {
            ChannelInfo& info = layout.channels[c];
            info.stream = 0;
            info.offset = uint8_t(stride);
            info.format = uint8_t(VBO::GetDefaultChannelFormat(c));
            info.dimension = uint8_t(VBO::GetDefaultChannelDimension(c));
            stride += uint32_t(VBO::GetDefaultChannelByteSize(c));
        }
    const uint32_t vertexCount = cloth->GetNumVerticesForRendering();
    layout.streams[0].channelMask = kept;
    layout.streams[0].stride = uint8_t(stride);
    layout.vertexCount = int(vertexCount);

    m_VBO->SetVertexStreamMode(0, VBO::kStreamModeWritePersist);
    m_VBO->UpdateVertexData(layout);
    VertexStreamData mapped;
    if (!m_VBO->MapVertexStream(mapped, 0))
        return;
    const Vector3f* positions = cloth->GetRenderPositions();
    const Vector3f* normals = cloth->GetRenderNormals();
    uint8_t* out = mapped.buffer;
    // Packs values back to back and moves the write position on. With six channels a vertex takes
    // 60 bytes, which fits the 8-bit stride.
    auto put = [&out](const void* value, size_t size) {
        std::memcpy(out, value, size);
        out += size;
    };
    for (uint32_t i = 0; i < vertexCount; ++i)
    {
        if (kept & kPositionBit)
            put(&positions[i], 12);
        if (kept & kNormalBit)
            put(&normals[i], 12);
        if (kept & kColorBit)
            put(&colors[i], 4);
        if (kept & kUV0Bit)
            put(&cloth->GetUV0()[i], 8);
        if (kept & kUV1Bit)
            put(&cloth->GetUV1()[i], 8);
        if (kept & kTangentBit)
            put(&cloth->GetTangents()[i], 16);
    }
    m_VBO->UnmapVertexStream(0);
    m_ChannelsInVBO = kept;

    IndexBufferData indices;
    indices.indices = const_cast<uint16_t*>(cloth->GetRenderIndices());
    indices.count = int(cloth->GetNumIndicesForRendering());
    // Must match the primitive type that RenderWithChannels passes to DrawVBO.
    indices.hasTopologies = 1u << kPrimitiveTriangles;
    m_VBO->UpdateIndexData(indices);
}

void ClothRenderer::UpdateTransformInfo()
{
    m_TransformInfo.worldMatrix.SetIdentity();
    m_TransformInfo.invScale = 1.0f;
    // Brings m_AABB up to date before it is copied into the transform info below.
    if (m_VerticesDirty)
        UpdateClothVerticesFromPhysics();
    m_TransformInfo.worldAABB = m_AABB;
    // The vertices are already in world space, so the local box is derived backwards from the
    // world box.
    if (Velto::GameObject* go = GetGameObjectPtr())
        TransformAABB(m_AABB, go->GetTransform().GetWorldToLocalMatrixNoScale(), m_TransformInfo.localAABB);
    else
        m_TransformInfo.localAABB = m_AABB;
    // Cleared last, because UpdateAABB may have called BoundsChanged during this same update.
    m_TransformDirty = false;
    m_BoundsDirty = false;
}

void ClothRenderer::RendererBecameInvisible()
{
    Super::RendererBecameInvisible();
    // Once per becoming invisible: a second call would leave the counter above what the resume takes back.
    if (!m_PauseWhenNotVisible || m_IsPaused)
        return;
    Velto::InteractiveCloth* cloth = GetCloth();
    if (!cloth)
        return;
    // Set only once a cloth was found, so that becoming visible does not release a suspension that
    // was not taken.
    m_IsPaused = true;
    cloth->SetSuspended(true);
}

void ClothRenderer::RendererBecameVisible()
{
    Super::RendererBecameVisible();
    // Tests the recorded pause, not the setting: a cloth suspended before m_PauseWhenNotVisible
    // was switched off is still resumed.
    if (!m_IsPaused)
        return;
    m_IsPaused = false;
    if (Velto::InteractiveCloth* cloth = GetCloth())
        cloth->SetSuspended(false);
}

void RegisterClass_ClothRenderer()
{
    RegisterInitializeClassCallback(kClothRendererClassID, &RegisterClassWithSuper<ClothRenderer>, nullptr, nullptr,
                                    nullptr);
}
