// TextMesh: the component that shows a string as geometry. It lays the text out through the text-mesh
// cache, copies the result into a mesh of its own (scaled, placed by its anchor, at its depth offset) and
// hands that mesh to the MeshRenderer on its game object.
#pragma once

#include <string>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Serialize/TransferBase.h"

class Font;
class Mesh;

class TextMesh : public Velto::Component
{
public:
    typedef Velto::Component Super;
    TextMesh(ObjectMemLabel label, ObjectCreationMode mode);
    ~TextMesh() override;

    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kTextMeshClassID; }
    int GetClassIDVirtualInternal() const override { return kTextMeshClassID; }

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    const std::string& GetText() const { return m_Text; }
    // Regenerates only when the text differs.
    void SetText(const std::string& text);
    // Lays the text out again and hands the mesh to the renderer.
    void ApplyToMesh();
    // m_Font, or the built-in "Arial.ttf".
    Font* GetFont() const;
    // The component's own mesh, made when first needed.
    Mesh* GetMesh();
    void SetupMeshRenderer();

    static void InitializeClass();
    static void CleanupClass();
    // Every text mesh regenerates (a font finished loading or rebuilt its glyph texture).
    static void ApplyToAllTextMeshes();
    // How many times ApplyToMesh ran in this process (tests count regenerations).
    static int GetApplyCount();

    std::string m_Text;
    PPtr<Font> m_Font;
    float m_OffsetZ;
    int16_t m_Alignment;
    int16_t m_Anchor;
    float m_CharacterSize;
    float m_LineSpacing;
    float m_TabSize;
    int32_t m_FontSize;
    int32_t m_FontStyle;
    ColorRGBA32 m_Color;
    bool m_RichText;

private:
    Mesh* m_Mesh = nullptr;
    int m_MeshID = 0;
};

void RegisterClass_TextMesh();
