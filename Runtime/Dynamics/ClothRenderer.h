// ClothRenderer: draws the InteractiveCloth of its game object from one dynamic vertex buffer, with an
// identity world matrix (the cloth simulates in world space), refilled only when the kit wrote new
// positions, a pass asks for a channel not yet uploaded, or the device lost the buffer. It can suspend
// the cloth while no camera sees it.
#pragma once

#include <cstdint>

#include "Runtime/Filters/Renderer.h"
#include "Runtime/Geometry/AABB.h"

class ChannelAssigns;
class VBO;
namespace Velto
{
class InteractiveCloth;
}

class ClothRenderer : public Renderer
{
public:
    typedef Renderer Super;

    ClothRenderer(ObjectMemLabel label, ObjectCreationMode mode);
    ~ClothRenderer() override;
    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kClothRendererClassID; }
    int GetClassIDVirtualInternal() const override { return kClothRendererClassID; }

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    // Draws with the shader pass's channel mask (bits of the six shader channels).
    void RenderWithChannels(uint32_t requestedChannels, const ChannelAssigns& channels);

    // The renderer's visibility and transform steps, called by the render loops.
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    // The cloth simulates in world space: identity matrix, bounds from the simulated vertices.
    void UpdateTransformInfo() override;

    void ReloadVBOToGfxDevice();
    void UpdateClothVerticesFromPhysics();
    void UpdateAABB();
    void UpdateClothVBOImmediate(uint32_t requestedChannels);

    bool GetPauseWhenNotVisible() const { return m_PauseWhenNotVisible; }
    void SetPauseWhenNotVisible(bool pause) { m_PauseWhenNotVisible = pause; }
    VBO* GetVBO() const { return m_VBO; }
    uint32_t GetUploadedChannels() const { return m_ChannelsInVBO; }
    uint32_t GetMissingChannels() const { return m_MissingChannels; }
    const AABB& GetClothBounds() const { return m_AABB; }
    bool IsPausedByInvisibility() const { return m_IsPaused; }

private:
    Velto::InteractiveCloth* GetCloth() const;

    bool m_PauseWhenNotVisible;
    VBO* m_VBO = nullptr;
    uint32_t m_ChannelsInVBO = 0;
    uint32_t m_MissingChannels = 0;
    AABB m_AABB;
    bool m_IsPaused = false;
    bool m_VerticesDirty = true;
};

void RegisterClass_ClothRenderer();
