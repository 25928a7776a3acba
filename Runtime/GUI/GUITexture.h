// GUITexture: a texture in screen space, nine-sliced with fixed pixel borders, tinted by a colour; and
// the engine-wide DrawGUITexture it shares its vertex layout with.
#pragma once

#include <cstdint>

#include "Runtime/GUI/GUIElement.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

class Texture;
namespace Velto
{
class Material;
}

// 24 bytes: position, colour and the first texture coordinate.
struct GUIVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(GUIVertex) == 24);

// Position, colour and first UV set.
const uint32_t kGUIVertexChannels = 13;
extern const uint16_t kNineSliceIndices[54];
extern const uint16_t kSingleQuadIndices[6];

// floor(v + 0.5): the nearest pixel, halves up.
float SnapGUICoordinate(float v);

class GUITexture : public GUIElement
{
public:
    typedef GUIElement Super;
    GUITexture(ObjectMemLabel label, ObjectCreationMode mode);
    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kGUITextureClassID; }
    int GetClassIDVirtualInternal() const override { return kGUITextureClassID; }

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    void RenderGUIElement(const Rectf& cameraRect) override;
    Rectf GetScreenRect(const Rectf& cameraRect) override { return CalculateDrawBox(cameraRect); }
    Rectf CalculateDrawBox(const Rectf& cameraRect) const;
    // Draws the element's texture as a nine-slice into rect.
    void DrawGUITexture(const Rectf& rect);

    void SetTexture(Texture* texture);
    Texture* GetTexture() const;
    void SetColor(const ColorRGBAf& color);
    const ColorRGBAf& GetColor() const { return m_Color; }
    // Prepares the shader properties for the texture: its sampling scale on devices that pad
    // non-power-of-two textures.
    void BuildSheet();
    // How many times the properties were prepared (a size change rebuilds them at the next draw).
    int GetSheetBuildCount() const { return m_SheetBuilds; }

    static void InitializeClass() {}
    static void CleanupClass();

    PPtr<Texture> m_Texture;
    ColorRGBAf m_Color;
    Rectf m_PixelInset;
    int m_LeftBorder;
    int m_RightBorder;
    int m_TopBorder;
    int m_BottomBorder;

private:
    Vector2f m_SheetScale;
    int m_RecordedWidth = 0;
    int m_RecordedHeight = 0;
    int m_RecordedMipLimit = 0;
    int m_SheetBuilds = 0;
};

// Sets "_MainTex" and its scale (the texture's UV scale, narrowed to the data part of a padded
// non-power-of-two texture) on the material the drawing function uses.
void HandleGUITextureProps(Velto::Material& material, Texture& texture);

void RegisterClass_GUITexture();
