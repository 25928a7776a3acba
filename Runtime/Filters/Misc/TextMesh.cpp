// TextMesh: defaults, the stored layout (version 3), regeneration through the text-mesh cache and the
// mesh handed to the game object's MeshRenderer.
#include "Runtime/Filters/Misc/TextMesh.h"

#include <vector>

#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextLayout.h"
#include "Runtime/Filters/Misc/TextMeshGenerator.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/IMGUI/UTF16String.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TransferMathTypes.h"

namespace
{
const int kTextMeshOwnMeshHideFlags = 13;
// Goes up on each ApplyToMesh call, also when the cache already holds the layout.
int s_TextMeshApplyCount = 0;

// Registered for the text mesh class alone in InitializeClass, which is what makes the unchecked
// cast hold.
void TextMeshDidAddComponent(Object* receiver, int, MessageData&)
{
    static_cast<TextMesh*>(receiver)->SetupMeshRenderer();
}

// Asks for the exact class, so a renderer of a derived class is not found. Null without a game
// object or such a renderer; both callers then skip the hand-over.
MeshRenderer* ExactMeshRendererOf(const TextMesh& text)
{
    Velto::GameObject* go = text.GetGameObjectPtr();
    return go ? static_cast<MeshRenderer*>(go->QueryComponentExactTypeImplementation(kMeshRendererClassID)) : nullptr;
}
} // namespace

TextMesh::TextMesh(ObjectMemLabel label, ObjectCreationMode mode)
    : Velto::Component(label, mode), m_OffsetZ(0.0f), m_Alignment(0), m_Anchor(0), m_CharacterSize(1.0f),
      m_LineSpacing(1.0f), m_TabSize(4.0f), m_FontSize(0), m_FontStyle(0), m_Color(255, 255, 255, 255),
      m_RichText(true)
{
}

TextMesh::~TextMesh()
{
    // The mesh is an engine object and may be destroyed before the component, leaving m_Mesh
    // dangling. The pointer is only compared with what its ID resolves to now, and used when the
    // two agree.
    if (m_Mesh != nullptr && Object::IDToPointerNoThreadCheck(m_MeshID) == m_Mesh)
        DestroySingleObject(m_Mesh);
}

// Text, font, font size, style, colour and rich text keep their values, and nothing is laid out
// again here.
void TextMesh::Reset()
{
    Super::Reset();
    m_OffsetZ = 0.0f;
    m_CharacterSize = 1.0f;
    m_Anchor = kTextAnchorUpperLeft;
    m_Alignment = kTextAlignLeft;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
}

template<class TransferFunction>
void TextMesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Text, "m_Text");
    transfer.Transfer(m_OffsetZ, "m_OffsetZ");
    transfer.Transfer(m_CharacterSize, "m_CharacterSize");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_RichText, "m_RichText");
    // The bool before this takes one byte; reader and writer must both pad here for m_Font to be
    // found.
    transfer.Align();
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_Color, "m_Color");
}

IMPLEMENT_OBJECT_SERIALIZE(TextMesh)

void TextMesh::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (IsActive())
    {
        SetupMeshRenderer();
        ApplyToMesh();
    }
}

void TextMesh::SetText(const std::string& text)
{
    // Because equal text returns early, setting it again does not pick up a change to another
    // field; that takes a call to ApplyToMesh.
    if (text == m_Text)
        return;
    m_Text = text;
    ApplyToMesh();
}

Font* TextMesh::GetFont() const
{
    // The fallback is not written to m_Font, so the stored reference survives and wins again once
    // it resolves.
    if (Font* font = m_Font.Resolve())
        return font;
    return GetDefaultTextFont();
}

Mesh* TextMesh::GetMesh()
{
    if (m_Mesh == nullptr || Object::IDToPointerNoThreadCheck(m_MeshID) != m_Mesh)
    {
        // Made anew when the old mesh was destroyed elsewhere. The ID must be renewed with the
        // pointer, as the test above needs both to agree.
        m_Mesh = static_cast<Mesh*>(Object::Produce(kMeshClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
        m_Mesh->Reset();
        m_Mesh->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        m_Mesh->SetHideFlags(kTextMeshOwnMeshHideFlags);
        m_MeshID = m_Mesh->GetInstanceID();
    }
    return m_Mesh;
}

void TextMesh::SetupMeshRenderer()
{
    if (!IsActive())
        return;
    if (MeshRenderer* renderer = ExactMeshRendererOf(*this))
        renderer->SetSharedMesh(PPtr<Mesh>(GetMesh()));
}

void TextMesh::ApplyToMesh()
{
    ++s_TextMeshApplyCount;
    Mesh* mesh = GetMesh();
    Font* font = GetFont();
    // A stored text that is not valid UTF-8 converts to an empty string and shows nothing.
    const UTF16String text(m_Text.c_str());
    TextMeshGenerator2& entry = TextMeshGenerator2::Get(text, font, m_Anchor, m_Alignment, 0.0f, m_TabSize, m_LineSpacing,
                                                        m_RichText, false, m_Color, m_FontSize, m_FontStyle);
    const float w = entry.m_Rect.width, h = entry.m_Rect.height;
    // The odd rectangle turns GetTextOffset into a pivot. With w = 100 and h = 20 the columns give
    // x = 0, -50, -100 and the rows y = 0, 10, 20.
    const Vector2f offset = entry.GetTextOffset(Rectf(0.0f, 0.0f, -w, 2.0f * h));
    const float f = m_CharacterSize * (font ? font->m_PixelScale : 1.0f);
    // Cancels the pivot when alignment and anchor column agree: right-aligned text 100 wide on a
    // right anchor gets 100 - 100 = 0.
    float alignShift = 0.0f;
    if (m_Alignment == kTextAlignCenter)
        alignShift = w * 0.5f;
    else if (m_Alignment == kTextAlignRight)
        alignShift = w;
    Matrix4x4f translation, scale;
    // The scale acts first, so the x and y shifts carry f themselves; the depth offset stays
    // unscaled. The negative y scale turns the layout's downward y upward.
    translation.SetTranslate(Vector3f((alignShift + offset.x) * f, offset.y * f, m_OffsetZ));
    scale.SetScale(Vector3f(f, -f, f));
    const Matrix4x4f matrix = translation * scale;

    if (Mesh* source = entry.GetMesh())
    {
        // The cached mesh may serve several text meshes, so the transform goes into this
        // component's copy and leaves the source alone.
        mesh->CopyTransformed(*source, matrix);
        AABB bounds;
        TransformAABBSlow(source->GetBounds(), matrix, bounds);
        mesh->SetBounds(bounds);
    }
    if (MeshRenderer* renderer = ExactMeshRendererOf(*this))
        renderer->SetSharedMesh(PPtr<Mesh>(mesh));
}

int TextMesh::GetApplyCount()
{
    return s_TextMeshApplyCount;
}

void TextMesh::ApplyToAllTextMeshes()
{
    std::vector<Object*> meshes;
    // The cache has to be flushed before this runs, or Get hands back the old layouts with their
    // old texture coordinates.
    Object::FindObjectsOfType(kTextMeshClassID, &meshes, false);
    for (Object* object : meshes)
        static_cast<TextMesh*>(object)->ApplyToMesh();
}

void TextMesh::InitializeClass()
{
    Velto::GameObject::RegisterMessageHandler(kTextMeshClassID, kDidAddComponent, &TextMeshDidAddComponent, 0);
    GetFontTextMeshHooks().applyToMeshes = &TextMesh::ApplyToAllTextMeshes;
}

void TextMesh::CleanupClass()
{
    // Cleared so that no font calls into the class after its clean-up.
    GetFontTextMeshHooks().applyToMeshes = nullptr;
}

void RegisterClass_TextMesh()
{
    RegisterInitializeClassCallback(kTextMeshClassID, &RegisterClassWithSuper<TextMesh>, &TextMesh::InitializeClass,
                                    nullptr, &TextMesh::CleanupClass);
}
