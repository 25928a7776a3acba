// SpriteRenderer: the renderer that draws one sprite with a tint. Geometry streams from the sprite asset
// into the device's dynamic buffer every frame (no per-renderer mesh); queued runs are drawn as dynamic
// batches of up to 2048 indices. The sprite's texture reaches "_MainTex" through the renderer's property
// block.
#pragma once

#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Math/Color.h"

class MaterialPropertyBlock;
class Texture2D;

class SpriteRenderer : public Renderer
{
public:
    typedef Renderer Super;
    // Indices one dynamic batch holds at most.
    static constexpr unsigned kMaxBatchIndices = 2048;

    SpriteRenderer(ObjectMemLabel label, ObjectCreationMode mode);
    ~SpriteRenderer() override;

    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kSpriteRendererClassID; }
    int GetClassIDVirtualInternal() const override { return kSpriteRendererClassID; }

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void SmartReset() override;
    void UpdateTransformInfo() override;
    void UpdateLocalAABB() override;
    void Render(int subsetIndex, const ChannelAssigns& channels) override;

    // Same identifier: nothing; otherwise stored, bounds marked changed, property block refreshed.
    void SetSprite(PPtr<Sprite> sprite);
    PPtr<Sprite> GetSprite() const { return m_Sprite; }
    const ColorRGBAf& GetColor() const { return m_Color; }
    // Only stores the colour; the next draw uses it.
    void SetColor(const ColorRGBAf& color) { m_Color = color; }

    void SetupMaterialProperties();
    static void SetupMaterialPropertyBlock(MaterialPropertyBlock& block, const Texture2D* texture);
    // Index and vertex counts of the drawn geometry; both 0 without a sprite or indices.
    void GetGeometrySize(unsigned& indexCount, unsigned& vertexCount) const;
    // The render data's arrays; both null without a sprite or indices.
    void GetGeometry(const SpriteVertex*& vertices, const uint16_t*& indices) const;
    // The vertex colour: m_Color as bytes, red, green and blue linearised in the linear colour space.
    ColorRGBA32 GetVertexColor() const;

    // The batch queue's entry for runs of sprite renderers.
    static void RenderMultiple(const BatchInstanceData* instances, size_t count, const ChannelAssigns& channels);
    static void RenderBatch(const BatchInstanceData* instances, size_t count, unsigned indexTotal,
                            unsigned vertexTotal, const ChannelAssigns& channels);

    // The default sprite material (built-in "Sprites-Default.mat"); null before graphics is initialised.
    static PPtr<Velto::Material> GetDefaultSpriteMaterial();
    // Built-in resources sit above this folder: the resource module installs how one is found.
    typedef Object* (*BuiltinResourceLookup)(int classID, const char* name);
    static void SetBuiltinResourceLookup(BuiltinResourceLookup lookup);

    static void InitializeClass();
    static void CleanupClass();

private:
    Sprite* GetDrawableSprite() const;

    PPtr<Sprite> m_Sprite;
    ColorRGBAf m_Color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
};

void RegisterClass_SpriteRenderer();
