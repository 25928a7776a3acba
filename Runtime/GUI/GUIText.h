// GUIText: a string in screen space, anchored at its transform's position in viewport units, laid out by
// the shared text-mesh cache and drawn either in whole screen pixels or scaled with its transform.
#pragma once

#include <string>
#include <utility>

#include "Runtime/GUI/GUIElement.h"
#include "Runtime/Math/Color.h"

class Font;
class TextMeshGenerator2;
namespace Velto
{
class Material;
}

class GUIText : public GUIElement
{
public:
    typedef GUIElement Super;
    GUIText(ObjectMemLabel label, ObjectCreationMode mode);
    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kGUITextClassID; }
    int GetClassIDVirtualInternal() const override { return kGUITextClassID; }

    void Reset() override;
    void RenderGUIElement(const Rectf& cameraRect) override;
    // (0, 0, 0, 0) for an empty text or without a font; uses the window size, not cameraRect.
    Rectf GetScreenRect(const Rectf& cameraRect) override;

    // The font and material drawn with: the built-in "Arial.ttf" stands in for what is missing;
    // (null, null) when even that is unavailable.
    std::pair<Font*, Velto::Material*> GetFontAndMaterial();
    Velto::Material* GetMaterial() { return GetFontAndMaterial().second; }
    void SetMaterial(Velto::Material* material);

    std::string m_Text;
    int16_t m_Anchor;
    int16_t m_Alignment;
    Vector2f m_PixelOffset;
    float m_LineSpacing;
    float m_TabSize;
    PPtr<Font> m_Font;
    PPtr<Velto::Material> m_Material;
    int32_t m_FontSize;
    int32_t m_FontStyle;
    ColorRGBA32 m_Color;
    bool m_PixelCorrect;
    bool m_RichText;

    static void CleanupClass();

private:
    TextMeshGenerator2& GetTextMesh(Font* font);
};

void RegisterClass_GUIText();
