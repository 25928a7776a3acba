// Sprite: a 2D image asset, a rectangle of a texture with a pivot, a nine-slice border and a pixels-to-units
// scale, carrying ready-made render geometry (positions around the pivot, 16-bit triangle indices). Sizes
// in m_Rect, m_Offset, m_Border and the texture rectangle are in texture pixels; positions in local units.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/UserList.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/GfxDevice/TransformVertices.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/SerializeTraitsFwd.h"

class ChannelAssigns;
class Texture2D;

// settingsRaw: bits 0-1 equal to 1 mean tight packing; bit 7 asks for UVs computed on load.
const uint32_t kSpritePackingMask = 3;
const uint32_t kSpritePackingTight = 1;
const uint32_t kSpriteGenerateUVs = 1u << 7;

struct SpriteRenderData
{
    DECLARE_SERIALIZE(SpriteRenderData)

    PPtr<Texture2D> texture;
    std::vector<SpriteVertex> vertices;
    std::vector<uint16_t> indices;
    Rectf textureRect;
    Vector2f textureRectOffset;
    uint32_t settingsRaw = 0;
    Vector4f uvTransform = Vector4f(1.0f, 0.0f, 1.0f, 0.0f);
    bool uvsDirty = true;

    bool IsTightlyPacked() const { return (settingsRaw & kSpritePackingMask) == kSpritePackingTight; }
    // Computes the vertices' UVs from their positions once the texture resolves (bit 7 set).
    void CalculateUVs();
};

typedef std::vector<std::vector<Vector2f>> SpriteOutlinePaths;

class Sprite : public NamedObject
{
public:
    typedef NamedObject Super;
    DECLARE_OBJECT_SERIALIZE()

    Sprite(ObjectMemLabel label, ObjectCreationMode mode);
    ~Sprite() override;

    static constexpr int GetClassIDStatic() { return kSpriteClassID; }
    int GetClassIDVirtualInternal() const override { return kSpriteClassID; }

    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    const SpriteRenderData& GetRenderDataForPlayMode() const { return m_RD; }
    SpriteRenderData& GetRenderData() { return m_RD; }

    // The local box around the pivot, depth extent 0.1, moved by the shift.
    AABB GetBounds(const Vector2f& shift = Vector2f(0.0f, 0.0f)) const;
    // The trimmed transparent margin (left, bottom, right, top) in pixels.
    Vector4f GetPadding(bool = false) const;
    // The texture rectangle in UV space (left, bottom, right, top); (0, 0, 1, 1) without a texture.
    Vector4f GetOuterUVs(bool = false) const;
    // The same rectangle inset by the border less the trimmed margin; (0, 0, 1, 1) without a texture.
    Vector4f GetInnerUVs(bool = false) const;
    // Traces the outline of the sprite's pixels into paths in local units; a negative extrude means
    // m_Extrude.
    void GenerateOutline(float detail, uint8_t alphaTolerance, bool holeDetection, SpriteOutlinePaths& paths,
                         int extrude) const;

    // Marks every sprite's UVs for recomputation at its next awake (textures were reloaded).
    static void ReloadAll();
    // The device's fence of the last batched draw that read this sprite's geometry.
    void SetRenderUseFence(uint32_t fence)
    {
        m_RenderUseFence = fence;
        m_RenderUsePending = true;
    }
    void WaitOnRenderThreadUse();

    // Stored fields; the data builder and tests fill them directly.
    Rectf m_Rect;
    Vector2f m_Offset;
    Vector4f m_Border;
    SpriteRenderData m_RD;
    float m_PixelsToUnits = 100.0f;
    uint32_t m_Extrude = 0;

private:
    // Drops geometry that does not fit together, with a logged error; true when the data was kept.
    bool ValidateRenderData();

    uint32_t m_RenderUseFence = 0;
    bool m_RenderUsePending = false;
    UserList m_IntermediateUsers;
};

// The vertex channels a sprite draw supplies: the shader's normal and tangent, plus position, colour, uv0.
uint32_t CalculateSpriteChannelMask(const ChannelAssigns& channels);

void RegisterClass_Sprite();
