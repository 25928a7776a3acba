// GUIText: defaults, the stored layout (version 3), the font and material choice, placement, the draw and
// the hit rectangle.
#include "Runtime/GUI/GUIText.h"

#include <cmath>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/ViewportUtility.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextMeshGenerator.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/IMGUI/UTF16String.h"
#include "Runtime/Misc/Resources/BuiltinResourceManager.h"
#include "Runtime/Serialize/TransferMathTypes.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Held by identifier instead of by pointer, so a font destroyed elsewhere resolves to null here
// and LoadDefaultFont fetches it again.
PPtr<Font> s_DefaultFont;

Font* LoadDefaultFont()
{
    if (Font* font = s_DefaultFont.Resolve())
        return font;
    // A failed load stores a null reference, so the next call tries the resource again instead of
    // remembering the failure.
    Font* font = GetBuiltinResourceManager().GetResource<Font>("Arial.ttf");
    s_DefaultFont = PPtr<Font>(font);
    return font;
}

// Rounds to the nearest whole number, halves upward, despite its name: 3.5 gives 4 and -2.5 gives
// -2.
float Floor(float v)
{
    return std::floor(v + 0.5f);
}

// Without a game object the text sits at the origin with unit scale, so both callers can go on
// without a check of their own.
void TransformPositionAndScale(const GUIText& text, Vector3f& position, Vector3f& scale)
{
    position = Vector3f(0.0f, 0.0f, 0.0f);
    scale = Vector3f(1.0f, 1.0f, 1.0f);
    if (Velto::GameObject* go = text.GetGameObjectPtr())
    {
        position = go->GetTransform().GetPosition();
        scale = go->GetTransform().GetWorldScaleLossy();
    }
}
} // namespace

GUIText::GUIText(ObjectMemLabel label, ObjectCreationMode mode)
    : GUIElement(label, mode), m_Anchor(0), m_Alignment(0), m_PixelOffset(0.0f, 0.0f), m_LineSpacing(1.0f),
      m_TabSize(4.0f), m_FontSize(0), m_FontStyle(0), m_Color(255, 255, 255, 255), m_PixelCorrect(true),
      m_RichText(true)
{
}

// Restores the layout settings only; the text, font, material, colour, font size, font style and
// rich text flag keep their values.
void GUIText::Reset()
{
    Super::Reset();
    m_PixelCorrect = true;
    m_Anchor = 0;
    m_Alignment = 0;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
    m_PixelOffset = Vector2f(0.0f, 0.0f);
}

template<class TransferFunction>
void GUIText::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The names and order of the calls below make up the stored layout, so moving or renaming one
    // changes how existing data is read.
    transfer.SetVersion(3);
    transfer.Transfer(m_Text, "m_Text", TransferMetaFlags(0x800));
    transfer.Transfer(m_Anchor, "m_Anchor", TransferMetaFlags(0x800));
    transfer.Transfer(m_Alignment, "m_Alignment", TransferMetaFlags(0x800));
    transfer.Transfer(m_PixelOffset, "m_PixelOffset");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Transfer(m_PixelCorrect, "m_PixelCorrect");
    transfer.Transfer(m_RichText, "m_RichText");
    // The two bools just before this are smaller than the stream's alignment, so padding follows
    // them to bring the next data back to a boundary.
    transfer.Align();
}

// Transfer is a template defined in this file, so it has to be instantiated here, where its body
// is visible.
IMPLEMENT_OBJECT_SERIALIZE(GUIText)

std::pair<Font*, Velto::Material*> GUIText::GetFontAndMaterial()
{
    Font* font = m_Font.Resolve();
    Velto::Material* material = m_Material.Resolve();
    // A font without an explicit material brings its own default one; a material without a font is
    // kept and paired with the fallback font further down.
    if (font != nullptr && material == nullptr)
        material = font->m_DefaultMaterial.Resolve();
    if (font != nullptr && material != nullptr)
        return {font, material};
    // Reached when either half is still missing. Both results are then non-null or both null: if
    // the fallback cannot load, even a font that did resolve is not returned.
    Font* fallback = LoadDefaultFont();
    if (fallback == nullptr)
    {
        LogString("Couldn't load default font!");
        return {nullptr, nullptr};
    }
    Velto::Material* fallbackMaterial = fallback->m_DefaultMaterial.Resolve();
    if (fallbackMaterial == nullptr)
    {
        LogString("Couldn't load default font material!");
        return {nullptr, nullptr};
    }
    // Only the missing half is replaced, so a text with its own material but no font draws
    // "Arial.ttf" with that material.
    return {font != nullptr ? font : fallback, material != nullptr ? material : fallbackMaterial};
}

void GUIText::SetMaterial(Velto::Material* material)
{
    m_Material = PPtr<Velto::Material>(material);
}

// Takes the font already chosen by GetFontAndMaterial, not m_Font, which may be null. Every
// setting that shapes the mesh is part of the request, the colour included, so edited fields take
// effect at the next call without any invalidation here.
TextMeshGenerator2& GUIText::GetTextMesh(Font* font)
{
    const UTF16String text(m_Text.c_str());
    return TextMeshGenerator2::Get(text, font, m_Anchor, m_Alignment, 0.0f, m_TabSize, m_LineSpacing, m_RichText,
                                   m_PixelCorrect, m_Color, m_FontSize, m_FontStyle);
}

void GUIText::RenderGUIElement(const Rectf& cameraRect)
{
    if (m_Text.empty())
        return;
    const auto [font, material] = GetFontAndMaterial();
    if (font == nullptr || material == nullptr)
        return;
    TextMeshGenerator2& mesh = GetTextMesh(font);
    if (mesh.GetMesh() == nullptr || mesh.GetMesh()->GetVertexCount() == 0)
        return;
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return;
    const float w = mesh.m_Rect.width, h = mesh.m_Rect.height;
    // GetScreenRect passes the same rectangle to GetTextOffset; change both together, or the hit
    // rectangle drifts away from the drawn text.
    const Vector2f offset = mesh.GetTextOffset(Rectf(0.0f, 0.0f, -w, 2.0f * h));
    // Alignment 1 moves the mesh right by half its width and 2 by the full width. In pixel-correct
    // mode the half is rounded to keep whole pixels: a width of 7 moves it by 4, not 3.5.
    // GetScreenRect leaves this shift out.
    float t = offset.x;
    if (m_Alignment == 1)
        t += m_PixelCorrect ? Floor(w / 2.0f) : w / 2.0f;
    else if (m_Alignment == 2)
        t += w;
    const float oy = offset.y;

    // Must be constructed before the projection and view are changed below, and stays in scope
    // until the last pass is drawn.
    DeviceViewProjMatricesState saved(*device);
    Vector3f p, s;
    TransformPositionAndScale(*this, p, s);
    Matrix4x4f view;
    view.SetIdentity();
    if (m_PixelCorrect)
    {
        LoadPixelMatrix(Rectf(0.0f, 0.0f, cameraRect.width, cameraRect.height), *device, false, false);
        // The viewport position becomes pixels, then the offset is added and the sum rounded: 0.5
        // of a width of 801 with offset 0 is 400.5 and lands on 401. The transform's scale plays
        // no part in this mode.
        const float X = std::floor(p.x * cameraRect.width + m_PixelOffset.x + 0.5f);
        const float Y = std::floor(p.y * cameraRect.height + m_PixelOffset.y + 0.5f);
        // Translation by (X, Y), a vertical mirror, then a translation by (t, -oy).
        view.Get(1, 1) = -1.0f;
        view.Get(0, 3) = X + t;
        view.Get(1, 3) = Y + oy;
    }
    else
    {
        Matrix4x4f projection;
        // The projection spans 0 to 1 on both axes, so the transform's position is used directly
        // in viewport units; m_PixelOffset is not applied in this mode.
        projection.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
        device->SetProjectionMatrix(projection);
        // Converts mesh units to viewport units: with a pixel scale of 0.1 and a transform scale
        // of 1, k is 0.005, and a mesh 100 wide covers half the viewport.
        const float k = font->m_PixelScale * 0.05f;
        const float sx = s.x * k, sy = -s.y * k;
        view.Get(0, 0) = sx;
        view.Get(1, 1) = sy;
        view.Get(0, 3) = p.x + t * sx;
        // sy is negative, so a mesh point at height oy lands exactly on p.y and larger mesh
        // heights go below it.
        view.Get(1, 3) = p.y - oy * sy;
    }
    device->SetViewMatrix(view.GetPtr());
    Matrix4x4f identity;
    identity.SetIdentity();
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
        if (const ChannelAssigns* channels = material->SetPass(pass))
        {
            // The placement is entirely in the view matrix, so the object matrix stays identity
            // for every pass.
            SetupObjectMatrix(identity, 0);
            mesh.RenderRaw(*channels);
        }
}

Rectf GUIText::GetScreenRect(const Rectf&)
{
    if (m_Text.empty())
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    // The font is null whenever no usable font and material pair exists, so a text that cannot be
    // drawn has no hit area either.
    Font* font = GetFontAndMaterial().first;
    if (font == nullptr)
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    TextMeshGenerator2& mesh = GetTextMesh(font);
    const float w = mesh.m_Rect.width, h = mesh.m_Rect.height;
    const Vector2f offset = mesh.GetTextOffset(Rectf(0.0f, 0.0f, -w, 2.0f * h));
    const float ox = offset.x, oy = offset.y;
    const Rectf window = GetRenderManager().GetWindowRect();
    const float W = window.width, H = window.height;
    Vector3f p, s;
    TransformPositionAndScale(*this, p, s);
    Rectf r;
    if (m_PixelCorrect)
    {
        const float X = std::floor(W * p.x + m_PixelOffset.x + 0.5f);
        const float Y = std::floor(H * p.y + m_PixelOffset.y + 0.5f);
        // The height is negative because the mesh runs downward from its top edge; the step at the
        // end turns the rectangle over.
        r = Rectf(X + ox, Y + oy, w, -h);
    }
    else
    {
        const float k = font->m_PixelScale * 0.05f;
        const float sx = s.x * k, sy = -s.y * k;
        // The same scaling as in the draw, multiplied by the window size to turn viewport units
        // into pixels.
        r = Rectf(W * (p.x + ox * sx), H * (p.y + oy * s.y * k), W * w * sx, H * h * sy);
    }
    // Makes the height positive while covering the same area: y 100 with height -20 becomes y 80
    // with height 20. A negative vertical scale already gives a positive height and skips this.
    if (r.height < 0.0f)
    {
        r.y += r.height;
        r.height = -r.height;
    }
    return r;
}

void GUIText::CleanupClass()
{
    // Only the reference is dropped; the next LoadDefaultFont call looks the font up again.
    s_DefaultFont = PPtr<Font>();
}

void RegisterClass_GUIText()
{
    RegisterInitializeClassCallback(kGUITextClassID, &RegisterClassWithSuper<GUIText>, nullptr, nullptr,
                                    &GUIText::CleanupClass);
}
