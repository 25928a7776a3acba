// GUIStyle drawing and measuring: the visual state from hover, active, on and focus; the nine-slice
// background; image and text placed in the padded rectangle; text through the cached text meshes; all of
// it clipped to the current clip rectangle through the clip texture.
//
// Sections: state choice · drawing · placement · text generators · measuring · fonts and clip rectangle.
#include "Runtime/IMGUI/GUIStyle.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextLayout.h"
#include "Runtime/Filters/Misc/TextMeshGenerator.h"
#include "Runtime/GUI/GUIState.h"
#include "Runtime/GUI/GUIStyleResources.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/DrawGUITexture.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/Misc/Resources/BuiltinResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The rectangle last passed to SetGUIClipRect, kept on the CPU so GetGUIClipRect can answer
// without reading the device. It is the unit square until the first call.
Rectf s_GUIClipRect(0.0f, 0.0f, 1.0f, 1.0f);
// Filled by GetBuiltinFont after a successful load. It is resolved again on each use, so a
// reference that no longer resolves leads to a fresh load.
PPtr<Font> s_GUIStyleBuiltinFont;
const int kGUIClipTextureMatrixSlot = 13;

// A state counts as usable only when its background resolves. One that sets just a text colour is
// passed over for hover, active and focus.
bool IsStateUsable(const GUIStyleState& state)
{
    return state.m_Background.Resolve() != nullptr;
}

ColorRGBAf MultiplyColors(const ColorRGBAf& a, const ColorRGBAf& b)
{
    return ColorRGBAf(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}

// Left and top edges are inside, right and bottom edges are outside, so a point on the edge shared
// by two adjacent controls belongs to one of them only.
bool StyleMouseInRect(const Rectf& r, const Vector2f& p)
{
    return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

bool HasText(const GUIContent& content)
{
    return content.m_Text.length > 0;
}

// The image's size after fitting next to or above the text: scale limited to 0..1, whole pixels.
Vector2f FitImage(Vector2f image, float scale)
{
    // The upper limit keeps images from growing beyond their own size. The lower one matters when
    // the text leaves no room: the scale is then negative, and the image becomes 0 by 0 instead of
    // mirrored. A 33 by 20 image at 0.5 becomes 17 by 10.
    scale = std::clamp(scale, 0.0f, 1.0f);
    return Vector2f(std::floor(image.x * scale + 0.5f), std::floor(image.y * scale + 0.5f));
}

// The text mesh for the content, or none: ImageOnly with word wrap has no text to wrap.
TextMeshGenerator2* GetStyleGenerator(const GUIStyle& style, const Rectf& rect, const GUIContent& content, Font* font,
                                      ColorRGBA32 color)
{
    float wrapWidth = 0.0f;
    if (style.m_WordWrap)
    {
        if (style.m_ImagePosition == kImageOnly)
            return nullptr;
        // Text beside an image wraps in the width the image leaves. With a 200 by 20 rectangle and
        // a 40 by 40 image the scale is min(5, 0.5) = 0.5, the image takes 20 pixels and the text
        // wraps at 180.
        wrapWidth = rect.width;
        Texture* image = content.m_Image.Resolve();
        if (style.m_ImagePosition == kImageLeft && image != nullptr && image->GetDataWidth() > 0)
        {
            const float iw = float(image->GetDataWidth()), ih = float(image->GetDataHeight());
            const float scale = ih > 0.0f ? std::min(rect.width / iw, rect.height / ih) : rect.width / iw;
            wrapWidth -= FitImage(Vector2f(iw, ih), scale).x;
        }
    }
    // The result points at a mesh held by the generator class, so callers use it and must not
    // delete it.
    return &TextMeshGenerator2::Get(content.m_Text, font, style.m_Alignment, kTextAlignAuto, wrapWidth, 16.0f, 1.0f,
                                    style.m_RichText, true, color, style.m_FontSize, style.m_FontStyle);
}

Vector2f ImageSize(const GUIStyle& style, const GUIContent& content)
{
    // A size of zero is how the placement code learns that there is no image to place, whether it
    // is missing or the style shows text only.
    Texture* image = content.m_Image.Resolve();
    if (image == nullptr || style.m_ImagePosition == kTextOnly)
        return Vector2f(0.0f, 0.0f);
    return Vector2f(float(image->GetDataWidth()), float(image->GetDataHeight()));
}

ColorRGBAf HalveAlphaWhenDisabled(ColorRGBAf color, const GUIState& state)
{
    if (!state.IsEnabled())
        color.a *= 0.5f;
    return color;
}
} // namespace

// ---- State choice ----

const GUIStyleState& GUIStyle::GetGUIStyleState(const GUIState& state, bool isHover, bool isActive, bool on,
                                                bool hasKeyboardFocus) const
{
    // Later choices override earlier ones: hover, then keyboard focus, then active. The on flag
    // swaps the whole set of four, so the order is the same for toggled controls.
    const GUIStyleState& normal = on ? m_OnNormal : m_Normal;
    const GUIStyleState& hover = on ? m_OnHover : m_Hover;
    const GUIStyleState& active = on ? m_OnActive : m_Active;
    const GUIStyleState& focused = on ? m_OnFocused : m_Focused;
    const GUIStyleState* candidate = isHover && IsStateUsable(hover) ? &hover : nullptr;
    // A focused control without a focused background borrows the hover look, even when the mouse
    // is elsewhere.
    if (hasKeyboardFocus)
    {
        if (IsStateUsable(focused))
            candidate = &focused;
        else if (IsStateUsable(hover))
            candidate = &hover;
    }
    // Active also needs hover, so dragging the pressed mouse off a control drops the pressed look
    // until the mouse returns.
    if (isActive && isHover && IsStateUsable(active))
        candidate = &active;
    // A disabled GUI skips every candidate and falls through to the normal look; the fading is
    // done by the drawing code through alpha.
    if (state.IsEnabled() && candidate != nullptr && IsStateUsable(*candidate))
        return *candidate;
    // m_Normal is the last resort and is returned even without a background, because its text
    // colour is still needed. An on control whose m_OnNormal has no background therefore looks
    // like an off one.
    if (!on)
        return m_Normal;
    return IsStateUsable(normal) ? normal : m_Normal;
}

// ---- Drawing ----

void GUIStyle::Draw(GUIState& state, const Rectf& rect, const GUIContent& content, int controlID, bool on) const
{
    const InputEvent& event = *state.m_CurrentEvent;
    const int hot = state.GetHotControl();
    const bool mouseInRect = StyleMouseInRect(rect, event.mousePosition);
    const bool insideClip = state.m_CanvasGUIState.GetEnabled();
    // This is only ever raised here, not cleared, so one control under the mouse is enough to mark
    // it for the others drawn with the same state.
    if (mouseInRect && insideClip)
        state.m_MouseUsed = 1;
    // While another control is hot, for example a slider being dragged, the controls the mouse
    // passes over do not light up.
    const bool isHover = mouseInRect && insideClip && (hot == controlID || hot == 0);
    const bool isActive = hot == controlID && state.IsEnabled() && mouseInRect;
    const bool hasKeyboardFocus = state.GetKeyboardControl() == controlID && state.IsEnabled() &&
                                  state.m_OnGUIState.m_ShowKeyboardControl != 0;
    Draw(state, rect, content, isHover, isActive, on, hasKeyboardFocus);
    // Tooltips are handled even when the drawing call returned early. A hot control keeps its
    // tooltip while the mouse is outside it, and a later control that qualifies replaces the text
    // set by an earlier one.
    if (content.m_Tooltip.length > 0)
    {
        if ((mouseInRect && insideClip) || isActive || hot == controlID)
            state.m_OnGUIState.SetMouseTooltip(content.m_Tooltip);
        if (hasKeyboardFocus)
            state.m_OnGUIState.SetKeyTooltip(content.m_Tooltip);
    }
}

void GUIStyle::Draw(GUIState& state, const Rectf& rect, const GUIContent& content, bool isHover, bool isActive,
                    bool on, bool hasKeyboardFocus) const
{
    // A fixed size other than zero replaces the caller's size on that axis; zero means not fixed.
    const float width = m_FixedWidth != 0.0f ? m_FixedWidth : rect.width;
    const float height = m_FixedHeight != 0.0f ? m_FixedHeight : rect.height;
    const float x = std::floor(rect.x + 0.5f);
    const float y = std::floor(rect.y + 0.5f);
    // Both edges are rounded and the size is their difference, so neighbours that share an edge
    // still meet without a gap or overlap. For x 0.4 and width 10.2 the edges become 0 and 11, and
    // a control starting at 10.6 also starts at 11.
    const Rectf snapped(x, y, std::floor(rect.x + width + 0.5f) - x, std::floor(rect.y + height + 0.5f) - y);
    // Controls wholly above or below the visible area cost nothing: no state, no text mesh.
    const Rectf& visible = state.m_CanvasGUIState.GetVisibleRect();
    if (snapped.y + snapped.height < visible.y || snapped.y > visible.y + visible.height)
        return;
    // Because active needs hover in GetGUIStyleState, turning m_AllowHover off suppresses both
    // looks here.
    const GUIStyleState& styleState =
        GetGUIStyleState(state, isHover && state.m_EternalGUIState->m_AllowHover, isActive, on, hasKeyboardFocus);
    DrawBackground(state, snapped, styleState);
    DrawContent(state, snapped, content, styleState);
}

void GUIStyle::DrawBackground(GUIState& state, const Rectf& rect, const GUIStyleState& styleState) const
{
    // Set before the background test, so the visible rectangle is in force whether or not there is
    // anything to draw.
    SetGUIClipRect(state.m_CanvasGUIState.GetVisibleRect());
    Texture2D* background = styleState.m_Background.Resolve();
    if (background == nullptr)
        return;
    const ColorRGBAf color = HalveAlphaWhenDisabled(
        MultiplyColors(state.m_OnGUIState.m_Color, state.m_OnGUIState.m_BackgroundColor), state);
    // Overflow enlarges only the painted background; content placement and mouse tests keep the
    // original rectangle. With x 10, width 100 and overflow 2 left and 3 right, the background
    // covers x 8 to 113.
    const Rectf drawn(rect.x - m_Overflow.m_Left, rect.y - m_Overflow.m_Top,
                      rect.width + m_Overflow.m_Left + m_Overflow.m_Right,
                      rect.height + m_Overflow.m_Top + m_Overflow.m_Bottom);
    DrawGUITexture(drawn, background, m_Border.m_Left, m_Border.m_Right, m_Border.m_Top, m_Border.m_Bottom,
                   ColorRGBA32(color), GetGUIBlendMaterial());
}

void GUIStyle::DrawContent(GUIState& state, const Rectf& rect, const GUIContent& content,
                           const GUIStyleState& styleState) const
{
    // The image takes only the GUI's tints, while the text below is also multiplied by the colour
    // of the chosen style state.
    const ColorRGBAf color =
        HalveAlphaWhenDisabled(MultiplyColors(state.m_OnGUIState.m_Color, state.m_OnGUIState.m_ContentColor), state);
    ColorRGBAf textColor = MultiplyColors(styleState.m_TextColor, MultiplyColors(state.m_OnGUIState.m_Color,
                                                                                 state.m_OnGUIState.m_ContentColor));
    textColor = HalveAlphaWhenDisabled(textColor, state);

    TextMeshGenerator2* generator = nullptr;
    Vector2f textSize(0.0f, 0.0f);
    if (m_ImagePosition != kImageOnly && HasText(content))
    {
        // The mesh comes before placement because its size decides where everything goes.
        // GetGenerator removes the padding itself, so it must be given the outer rectangle;
        // passing contentRect would subtract the padding twice.
        generator = GetGenerator(rect, content, ColorRGBA32(textColor));
        if (generator != nullptr)
            textSize = Vector2f(generator->m_Rect.width, generator->m_Rect.height);
    }
    const Vector2f imageSize = ImageSize(*this, content);
    const Rectf contentRect(rect.x + m_Padding.m_Left, rect.y + m_Padding.m_Top,
                            rect.width - m_Padding.m_Left - m_Padding.m_Right,
                            rect.height - m_Padding.m_Top - m_Padding.m_Bottom);
    Rectf imageRect, textRect;
    float contentWidth = 0.0f, contentHeight = 0.0f;
    CalcContentRects(contentRect, imageSize, textSize, imageRect, textRect, contentWidth, contentHeight,
                     m_ImagePosition, m_Alignment, m_ContentOffset);

    const Rectf& visible = state.m_CanvasGUIState.GetVisibleRect();
    bool contentClip = false;
    // The narrower clip is used only when the content is larger than its area, so content that
    // fits keeps the visible rectangle as its clip.
    if (m_TextClipping != 0 && (contentWidth > contentRect.width || contentHeight > contentRect.height))
    {
        // The clip is the overlap of the shifted content area and the visible rectangle. An area
        // from x 10 to 110 with visibility ending at 80 gives a clip 70 wide.
        const float left = std::max(contentRect.x + m_ContentOffset.x, visible.x);
        const float top = std::max(contentRect.y + m_ContentOffset.y, visible.y);
        const float right = std::min(contentRect.x + m_ContentOffset.x + contentRect.width, visible.x + visible.width);
        const float bottom =
            std::min(contentRect.y + m_ContentOffset.y + contentRect.height, visible.y + visible.height);
        // Rectangles that do not overlap would give a negative size; limiting it to zero lets the
        // next test catch them. That return happens before the clip is changed, so there is
        // nothing to restore.
        const Rectf clip(left, top, std::max(right - left, 0.0f), std::max(bottom - top, 0.0f));
        if (clip.width == 0.0f || clip.height == 0.0f)
            return;
        SetGUIClipRect(clip);
        contentClip = true;
    }
    else
        SetGUIClipRect(visible);

    // CalcContentRects hands back a rectangle of zero width for a part that is not to be drawn.
    if (textRect.width != 0.0f && generator != nullptr)
        RenderText(textRect, *generator, ColorRGBA32(textColor));
    if (imageRect.width != 0.0f)
        if (Texture* image = content.m_Image.Resolve())
            DrawGUITexture(imageRect, image, 0, 0, 0, 0, ColorRGBA32(color), GetGUIBlendMaterial());
    // The clip is shared by all styles, so the narrowed one must not remain for whatever is drawn
    // next.
    if (contentClip)
        SetGUIClipRect(visible);
}

// ---- Placement ----

void GUIStyle::CalcContentRects(const Rectf& r, Vector2f image, Vector2f text, Rectf& imageRect, Rectf& textRect,
                                float& contentWidth, float& contentHeight, int imagePosition, int alignment,
                                const Vector2f& offset)
{
    // Both results start empty, so an unknown image position, which returns early below, draws
    // nothing.
    imageRect = textRect = Rectf();
    const float iw = image.x, ih = image.y;
    switch (imagePosition)
    {
    case kImageLeft:
        // The text claims its width first and the image shrinks into the rest. In a 100 by 20 area
        // with text 60 wide, a 64 by 32 image gets min(40/64, 20/32) = 0.625 and becomes 40 by 20.
        if (iw > 0.0f)
            image = FitImage(image, std::min((r.width - text.x) / iw, r.height / ih));
        contentWidth = image.x + text.x;
        contentHeight = std::max(text.y, image.y);
        break;
    case kImageAbove:
        // Here the text claims its height first, and the image is fitted to the full width and the
        // remaining height.
        if (iw > 0.0f)
            image = FitImage(image, std::min(r.width / iw, (r.height - text.y) / ih));
        contentWidth = std::max(image.x, text.x);
        contentHeight = image.y + text.y;
        break;
    case kImageOnly:
        if (iw > 0.0f)
        {
            // There is no lower limit here: padding larger than the control gives a negative
            // width, which make below turns into an empty rectangle.
            const float scale = std::min(std::min(r.width / iw, r.height / ih), 1.0f);
            image = Vector2f(std::floor(iw * scale + 0.5f), std::floor(ih * scale + 0.5f));
        }
        contentWidth = image.x;
        contentHeight = image.y;
        break;
    case kTextOnly:
        contentWidth = text.x;
        contentHeight = text.y;
        break;
    default:
        contentWidth = contentHeight = 0.0f;
        return;
    }
    float horizontal = 0.0f, vertical = 0.0f;
    // Alignments 0 to 8 form a grid of three columns and three rows, the remainder giving the
    // column and the quotient the row. Alignment 5 is column 2, row 1: horizontal 1.0 and vertical
    // 0.5, so right edge, middle. Other values stay at the top left.
    if (alignment >= 0 && alignment <= 8)
    {
        horizontal = float(alignment % 3) * 0.5f;
        vertical = float(alignment / 3) * 0.5f;
    }
    // Oversized content starts before the area unless aligned to its left or top: 120 pixels
    // centred in 100 begin 10 pixels early. Rounding keeps text and image on whole pixels.
    const float x = std::floor(r.x + horizontal * (r.width - contentWidth) + offset.x + 0.5f);
    const float y = std::floor(r.y + vertical * (r.height - contentHeight) + offset.y + 0.5f);
    const auto make = [](float rx, float ry, float w, float h) { return w > 0.0f ? Rectf(rx, ry, w, h) : Rectf(); };
    switch (imagePosition)
    {
    case kImageLeft:
        // The shorter of the two is centred on the taller. The text keeps one pixel of distance
        // from the image, and starts at x itself when there is no image.
        imageRect = make(x, y + (contentHeight - image.y) * 0.5f, image.x, image.y);
        textRect = make(imageRect.width > 0.0f ? x + image.x + 1.0f : x, y + (contentHeight - text.y) * 0.5f, text.x,
                        text.y);
        break;
    case kImageAbove:
        // Image and text are centred on each other whatever the alignment, which has already
        // placed the block as a whole. An image 40 wide over text 60 wide starts 10 pixels in.
        imageRect = make(std::floor(x + (contentWidth - image.x) * 0.5f + 0.5f), y, image.x, image.y);
        textRect = make(std::floor(x + (contentWidth - text.x) * 0.5f + 0.5f), y + image.y, text.x, text.y);
        break;
    case kImageOnly:
        imageRect = make(std::floor(x + (contentWidth - image.x) * 0.5f + 0.5f), y, image.x, image.y);
        break;
    default:
        textRect = make(x, y, text.x, text.y);
        break;
    }
}

// ---- Text generators ----

TextMeshGenerator2* GUIStyle::GetGenerator(const GUIState& state, const Rectf& rect, const GUIContent& content) const
{
    // This overload serves measuring and cursor placement, where no visual state has been chosen,
    // so it takes the normal text colour. DrawContent uses the other overload with the colour of
    // the actual state.
    ColorRGBAf color = MultiplyColors(MultiplyColors(state.m_OnGUIState.m_Color, state.m_OnGUIState.m_ContentColor),
                                      m_Normal.m_TextColor);
    color = HalveAlphaWhenDisabled(color, state);
    return GetGenerator(rect, content, ColorRGBA32(color));
}

TextMeshGenerator2* GUIStyle::GetGenerator(const Rectf& rect, const GUIContent& content, ColorRGBA32 color) const
{
    const Rectf padded(rect.x + m_Padding.m_Left, rect.y + m_Padding.m_Top,
                       rect.width - m_Padding.m_Left - m_Padding.m_Right,
                       rect.height - m_Padding.m_Top - m_Padding.m_Bottom);
    return GetStyleGenerator(*this, padded, content, GetCurrentFont(), color);
}

void GUIStyle::RenderText(const Rectf& rect, TextMeshGenerator2& generator, ColorRGBA32 color)
{
    Velto::Material* material = GetGUITextMaterial();
    GfxDevice* device = GetUncheckedGfxDevice();
    if (material == nullptr || device == nullptr)
        return;
    static const Tintforge::CachedPropertyName kColor("_Color"), kMainTex("_MainTex");
    material->SetColor(kColor, color.ToColorRGBAf());
    Font* font = generator.GetFont();
    Texture* texture = nullptr;
    if (font != nullptr)
    {
        // The font's own texture comes first, then the main texture of its default material. If
        // neither exists a null texture is set, so the texture of the previously drawn font is not
        // reused.
        texture = font->m_Texture.Resolve();
        if (texture == nullptr)
            if (Velto::Material* fontMaterial = font->m_DefaultMaterial.Resolve())
                texture = fontMaterial->GetTexture(kMainTex);
    }
    material->SetTexture(kMainTex, texture);
    // The text is positioned through the view matrix, so both matrices are saved here and put back
    // after the last pass; otherwise later drawing would be shifted by this text's offset.
    Matrix4x4f savedView(device->GetViewMatrix()), savedWorld(device->GetWorldMatrix());
    const Vector2f offset = generator.GetTextOffset(rect);
    Matrix4x4f view;
    view.SetTranslate(Vector3f(offset.x, offset.y, 0.0f));
    device->SetViewMatrix(view.GetPtr());
    device->SetWorldMatrix(Matrix4x4f::identity.GetPtr());
    // A pass that yields no channels cannot be drawn and is skipped, while the remaining passes
    // still run.
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
        if (const ChannelAssigns* channels = material->SetPass(pass))
            generator.RenderRaw(*channels);
    device->SetViewMatrix(savedView.GetPtr());
    device->SetWorldMatrix(savedWorld.GetPtr());
}

// ---- Measuring ----

Vector2f GUIStyle::CalcSize(const GUIState& state, const GUIContent& content) const
{
    // With both sides fixed the content cannot change the answer, so no text mesh is requested.
    if (m_FixedWidth != 0.0f && m_FixedHeight != 0.0f)
        return Vector2f(m_FixedWidth, m_FixedHeight);
    Vector2f text(0.0f, 0.0f);
    if (HasText(content) && m_ImagePosition != kImageOnly)
        if (TextMeshGenerator2* generator = GetGenerator(state, Rectf(), content))
            text = Vector2f(generator->m_Rect.width, generator->m_Rect.height);
    Vector2f image(0.0f, 0.0f);
    if (content.m_Image.Resolve() != nullptr && m_ImagePosition != kTextOnly)
        image = ImageSize(*this, content);
    Vector2f size(0.0f, 0.0f);
    switch (m_ImagePosition)
    {
    case kImageLeft: size = Vector2f(text.x + image.x, std::max(text.y, image.y)); break;
    case kImageAbove: size = Vector2f(std::max(text.x, image.x), text.y + image.y); break;
    case kImageOnly: size = image; break;
    case kTextOnly: size = text; break;
    default: break;
    }
    // Content with neither text nor image still gets one line of height, so an empty text control
    // does not collapse to its padding.
    if (m_ImagePosition != kImageOnly && !HasText(content) && content.m_Image.Resolve() == nullptr)
        size.y = GetLineHeight();
    // Padding is added only to measured sides; a fixed size already includes it. Text 50 wide with
    // padding 4 and 4 gives 58, while a fixed width of 80 stays 80.
    return Vector2f(m_FixedWidth != 0.0f ? m_FixedWidth : size.x + m_Padding.m_Left + m_Padding.m_Right,
                    m_FixedHeight != 0.0f ? m_FixedHeight : size.y + m_Padding.m_Top + m_Padding.m_Bottom);
}

float GUIStyle::CalcHeight(const GUIState& state, const GUIContent& content, float width) const
{
    if (m_FixedHeight != 0.0f)
        return m_FixedHeight;
    float textHeight = 0.0f;
    // The width decides where the text wraps. The height of 1000 enters only when an image sits to
    // the left of wrapped text, where it takes part in the image's scale.
    if (HasText(content))
        if (TextMeshGenerator2* generator = GetGenerator(state, Rectf(0.0f, 0.0f, width, 1000.0f), content))
            textHeight = generator->m_Rect.height;
    // This is the texture's full height; unlike in drawing, the image is not fitted to the given
    // width.
    const float imageHeight = ImageSize(*this, content).y;
    float height = 0.0f;
    switch (m_ImagePosition)
    {
    case kImageLeft: height = std::max(textHeight, imageHeight); break;
    case kImageAbove: height = textHeight + imageHeight; break;
    case kImageOnly: height = imageHeight; break;
    case kTextOnly: height = textHeight; break;
    default: break;
    }
    return height + m_Padding.m_Top + m_Padding.m_Bottom;
}

void GUIStyle::CalcMinMaxWidth(const GUIState&, const GUIContent& content, float& minWidth, float& maxWidth) const
{
    // A fixed width leaves layout no freedom, so both limits are equal and no padding is added.
    if (m_FixedWidth != 0.0f)
    {
        minWidth = maxWidth = m_FixedWidth;
        return;
    }
    float w = 0.0f;
    if (HasText(content))
    {
        const bool ownFont = m_Font.Resolve() != nullptr;
        TextMeshGenerator2& generator = TextMeshGenerator2::Get(
            content.m_Text, GetCurrentFont(), m_Alignment, kTextAlignAuto, 0.0f, 16.0f, 1.0f, m_RichText, true,
            ColorRGBA32(255, 255, 255, 255), ownFont ? m_FontSize : 0, ownFont ? m_FontStyle : 0);
        w = generator.m_Rect.width;
    }
    // The text was measured with a wrap width of 0, so w is its width without wrapping and serves
    // as the maximum. Wrapping text may shrink to 32: a width of 200 gives 32 to 200, a width of
    // 20 gives 20 for both.
    maxWidth = w;
    minWidth = m_WordWrap ? std::min(w, 32.0f) : w;
    Texture* image = content.m_Image.Resolve();
    if (image != nullptr)
    {
        const float iw = float(image->GetDataWidth());
        // An image alone replaces the text's limits, an image above raises them to at least its
        // width, and an image to the left adds to them. A 16 pixel image to the left turns 32 to
        // 200 into 48 to 216.
        if (m_ImagePosition == kImageOnly)
            minWidth = maxWidth = iw;
        else if (m_ImagePosition == kImageAbove)
        {
            minWidth = std::max(minWidth, iw);
            maxWidth = std::max(maxWidth, iw);
        }
        else if (m_ImagePosition == kImageLeft)
        {
            minWidth += iw;
            maxWidth += iw;
        }
    }
    minWidth += float(m_Padding.m_Left + m_Padding.m_Right);
    maxWidth += float(m_Padding.m_Left + m_Padding.m_Right);
}

float GUIStyle::GetLineHeight() const
{
    Font* font = GetCurrentFont();
    // Without any font the height is 0, so callers need no null test.
    return font != nullptr ? font->GetLineSpacing(m_FontSize) : 0.0f;
}

Vector2f GUIStyle::GetCursorPixelPosition(const GUIState& state, const Rectf& rect, const GUIContent& content,
                                          int cursorIndex) const
{
    TextMeshGenerator2* generator = GetGenerator(state, rect, content);
    if (generator == nullptr)
        return Vector2f(0.0f, 0.0f);
    // GetGenerator took the outer rectangle, but the mesh places its cursor in the padded one. The
    // content offset is added last, just as drawing shifts the text by it.
    const Rectf padded(rect.x + m_Padding.m_Left, rect.y + m_Padding.m_Top,
                       rect.width - m_Padding.m_Left - m_Padding.m_Right,
                       rect.height - m_Padding.m_Top - m_Padding.m_Bottom);
    const Vector2f cursor = generator->GetCursorPosition(padded, cursorIndex);
    return Vector2f(cursor.x + m_ContentOffset.x, cursor.y + m_ContentOffset.y);
}

// ---- Fonts and the clip rectangle ----

Font* GUIStyle::GetCurrentFont() const
{
    // The style's own font wins, then the GUI default, then the built-in font. The result is null
    // only when all three fail.
    if (Font* font = m_Font.Resolve())
        return font;
    if (Font* font = GetGUIDefaultFont())
        return font;
    return GetBuiltinFont();
}

Font* GUIStyle::GetBuiltinFont()
{
    if (Font* font = s_GUIStyleBuiltinFont.Resolve())
        return font;
    Font* font = GetBuiltinResourceManager().GetResource<Font>("Arial.ttf");
    if (font == nullptr)
    {
        ErrorString("Couldn't load default font or font material!");
        return nullptr;
    }
    // Stored only after a successful load, so a failed one is tried again, and reported again, on
    // the next call.
    s_GUIStyleBuiltinFont = PPtr<Font>(font);
    return font;
}

void GUIStyle::SetDefaultFont(Font* font)
{
    // Null selects the built-in font, which can itself be null if its load fails.
    SetGUIDefaultFont(font != nullptr ? font : GetBuiltinFont());
}

void GUIStyle::SetGUIClipRect(const Rectf& r)
{
    s_GUIClipRect = r;
    Matrix4x4f m;
    m.SetIdentity();
    if (r.width > 0.0f && r.height > 0.0f)
    {
        // The rectangle is mapped onto 0.0625 to 0.9375 of the clip texture, so points outside it
        // land beyond that range. For x 100 and width 200, m[0] is 0.004375 and m[12] is -0.375: x
        // 100 gives 0.0625 and x 300 gives 0.9375.
        m[0] = 0.875f / r.width;
        m[5] = 0.875f / r.height;
        m[12] = 0.0625f - r.x * m[0];
        m[13] = 0.0625f - r.y * m[5];
    }
    else
    {
        // An empty clip: every point maps onto the texture's transparent corner, so nothing shows (an
        // infinite scale would give NaN coordinates instead).
        m[0] = m[5] = 0.0f;
        m[12] = m[13] = 0.0f;
    }
    // The third coordinate becomes a constant 1, so depth has no influence on clipping.
    m[10] = 0.0f;
    m[14] = 1.0f;
    m[15] = 1.0f;
    // Without a device the rectangle is still remembered, but no matrix is sent. The matrix
    // applies to what is drawn afterwards, so the clip must be set before the draw call.
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->GetBuiltinParamValues().SetMatrixParam(kGUIClipTextureMatrixSlot, m);
}

const Rectf& GUIStyle::GetGUIClipRect()
{
    // The reference follows later SetGUIClipRect calls; copy the rectangle to restore it
    // afterwards.
    return s_GUIClipRect;
}

void GUIStyle::SetMouseTooltip(GUIState& state, const UTF16String& tooltip, const Rectf&)
{
    // The rectangle is ignored: the tooltip is set without testing the mouse, so the caller has to
    // decide whether it applies.
    state.m_OnGUIState.SetMouseTooltip(tooltip);
}
