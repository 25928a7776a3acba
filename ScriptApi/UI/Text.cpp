// The text graphic and the font update tracker.
#include "ScriptApi/UI/Text.h"

#include <algorithm>

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "ScriptApi/UI/Utilities.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Shaders/ScriptApi/ShaderClasses.h"

namespace api::ui
{
// The text starts as an empty string rather than null because get_cachedTextGenerator() asks it
// for its length. The fields are filled before the base constructor runs.
void Text::Ctor()
{
    m_FontData = FontData::get_defaultFontData();
    m_Text = zx::Str("");
    m_DisableFontTextureChangedCallback = false;
    MaskableGraphic::Ctor();
}

zx::Ref<api::TextGenerator> Text::get_cachedTextGenerator()
{
    // The length is read just once, when the generator is first made; later strings reuse the same
    // generator whatever their length. That first call needs a non-null m_Text.
    if (m_TextCache.IsNull())
    {
        const int32_t length = m_Text->GetLength();
        m_TextCache = length != 0 ? zx::New<api::TextGenerator>(length) : zx::New<api::TextGenerator>();
    }
    return m_TextCache;
}

// Measuring has a generator of its own, so that asking for a preferred size does not replace the
// vertices and settings held by the generator that OnFillVBO draws from.
zx::Ref<api::TextGenerator> Text::get_cachedTextGeneratorForLayout()
{
    if (m_TextCacheForLayout.IsNull())
        m_TextCacheForLayout = zx::New<api::TextGenerator>();
    return m_TextCacheForLayout;
}

zx::Ref<api::Material> Text::get_defaultMaterial()
{
    // The material is shared by all texts through a static. Testing Alive rather than null also
    // catches a reference whose engine object has been destroyed, and fetches the material again.
    if (!Alive(s_DefaultText))
        s_DefaultText = api::Canvas::GetDefaultCanvasTextMaterial();
    return s_DefaultText;
}

namespace
{
// Asked at every rebuild.
api::ShaderPropertyID s_MainTexID("_MainTex");
} // namespace

// Clears what outlives a single text: the shared material, which the next get_defaultMaterial()
// fetches again, and the cached shader property id.
void Text::ResetForTests()
{
    s_DefaultText = nullptr;
    s_MainTexID.Forget();
}

zx::Ref<api::Texture> Text::get_mainTexture()
{
    // The glyphs live in the font's own texture, so that is tried first. If the font, its material
    // or that texture is not alive, the text's own material is asked, and its answer is returned
    // as it is. The base class is the last resort, used when there is no live m_Material.
    zx::Ref<api::Font> font = get_font();
    if (Alive(font))
    {
        zx::Ref<api::Material> material = font->get_material();
        if (Alive(material))
        {
            zx::Ref<api::Texture> texture = material->GetTexture(s_MainTexID.Get());
            if (Alive(texture))
                return texture;
        }
    }
    if (Alive(m_Material))
        return m_Material->GetTexture(s_MainTexID.Get());
    return Graphic::get_mainTexture();
}

void Text::FontTextureChanged()
{
    // The font's callback can still reach a text whose engine object is destroyed. It takes itself
    // off the list here and touches nothing else.
    if (!Alive(zx::Ref<api::Object>(this)))
    {
        FontUpdateTracker::UntrackText(zx::Ref<Text>(this));
        return;
    }
    // Set while OnFillVBO() populates the generator. Laying out new glyphs can itself make the
    // font rebuild its texture, and reacting to that would start a second geometry update inside
    // the first.
    if (m_DisableFontTextureChangedCallback)
        return;
    // This comes before the activity test because the old glyph coordinates are stale for an
    // inactive text too; it must lay out afresh when it is next drawn.
    get_cachedTextGenerator()->Invalidate();
    if (!IsActive())
        return;
    // During a running canvas rebuild the geometry is renewed on the spot. Outside one, the text
    // is marked dirty and the work is left to a later rebuild.
    if (CanvasUpdateRegistry::IsRebuildingGraphics() || CanvasUpdateRegistry::IsRebuildingLayout())
        UpdateGeometry();
    else
        SetAllDirty();
}

void Text::set_font(zx::Ref<api::Font> value)
{
    if (api::Object::op_Equality(m_FontData.m_Font, value))
        return;
    // Untracking must come before the assignment: UntrackText() finds the list through the text's
    // current font. With the new font already stored, it would search the wrong list and leave the
    // text registered under the old one.
    FontUpdateTracker::UntrackText(zx::Ref<Text>(this));
    m_FontData.m_Font = value;
    FontUpdateTracker::TrackText(zx::Ref<Text>(this));
    SetAllDirty();
}

void Text::set_text(zx::Ref<zx::String> value)
{
    // Null and empty count as the same text, so replacing one with the other changes nothing, and
    // clearing a non-empty text stores an empty string instead of null.
    if (zx::String::IsNullOrEmpty(value))
    {
        if (zx::String::IsNullOrEmpty(m_Text))
            return;
        m_Text = zx::Str("");
        SetVerticesDirty();
        return;
    }
    // The comparison is by content, so assigning an equal string held in another object causes no
    // rebuild.
    if (m_Text.IsNull() || !zx::String::Equals(m_Text, value))
    {
        m_Text = value;
        SetVerticesDirty();
        SetLayoutDirty();
    }
}

// Gives the factor between canvas units and the generator's pixels. GetGenerationSettings()
// multiplies by it on the way in; OnFillVBO() and the preferred sizes divide by it on the way out,
// so all of them must use the same value.
float Text::get_pixelsPerUnit()
{
    zx::Ref<api::Canvas> canvas = get_canvas();
    if (!Alive(canvas))
        return 1.0f;
    zx::Ref<api::Font> font = get_font();
    // A dynamic font can render at the size the screen needs, so the canvas scale is the factor. A
    // text without a live font takes this branch as well.
    if (!Alive(font) || font->get_dynamic())
        return canvas->get_scaleFactor();
    if (m_FontData.m_FontSize <= 0 || font->get_fontSize() <= 0)
        return 1.0f;
    // A fixed font has glyphs of one size, so the factor is the ratio of sizes: a font of size 32
    // shown at 16 gives 2, and results are halved later. The check above keeps zero out of the
    // division, and the casts prevent 16 / 32 from becoming integer 0.
    return float(font->get_fontSize()) / float(m_FontData.m_FontSize);
}

void Text::OnEnable()
{
    MaskableGraphic::OnEnable();
    // A disabled text is not tracked and may have missed texture rebuilds, so whatever its
    // generator still holds is discarded before tracking resumes.
    get_cachedTextGenerator()->Invalidate();
    FontUpdateTracker::TrackText(zx::Ref<Text>(this));
}

void Text::OnDisable()
{
    FontUpdateTracker::UntrackText(zx::Ref<Text>(this));
    MaskableGraphic::OnDisable();
}

// Without a live font the update is skipped altogether, which leaves the existing geometry in
// place.
void Text::UpdateGeometry()
{
    if (Alive(get_font()))
        Graphic::UpdateGeometry();
}

api::TextGenerationSettings Text::GetGenerationSettings(api::Vector2 extents)
{
    api::TextGenerationSettings settings{};
    const float p = get_pixelsPerUnit();
    // Extents arrive in canvas units and leave in pixels, with a tiny margin added. For (100, 50)
    // at a factor of 2 the result is about (200.0001, 100.0001); zero extents become 0.0001
    // instead of exactly zero.
    settings.generationExtents = api::Vector2(extents.x * p + kEpsilon, extents.y * p + kEpsilon);
    zx::Ref<api::Font> font = get_font();
    // Sizes are filled in just for a dynamic font; for others they stay 0 from the initializer,
    // since the scaling is already in the factor.
    if (Alive(font) && font->get_dynamic())
    {
        // Scaled sizes are rounded down and capped at 1000: size 13 at a factor of 1.5 is 19.5 and
        // becomes 19, while size 600 at 2 is 1200 and becomes 1000. The best-fit limits follow the
        // same rule so that they stay comparable with the font size.
        settings.fontSize = std::min(api::Mathf::FloorToInt(p * float(m_FontData.m_FontSize)), 1000);
        settings.resizeTextMinSize = std::min(api::Mathf::FloorToInt(p * float(m_FontData.m_MinSize)), 1000);
        settings.resizeTextMaxSize = std::min(api::Mathf::FloorToInt(p * float(m_FontData.m_MaxSize)), 1000);
    }
    settings.textAnchor = m_FontData.m_Alignment;
    settings.color = m_Color;
    settings.font = m_FontData.m_Font;
    settings.pivot = get_rectTransform()->get_pivot();
    settings.richText = m_FontData.m_RichText;
    settings.lineSpacing = m_FontData.m_LineSpacing;
    settings.fontStyle = m_FontData.m_FontStyle;
    settings.resizeTextForBestFit = m_FontData.m_BestFit;
    settings.updateBounds = false;
    settings.horizontalOverflow = m_FontData.m_HorizontalOverflow;
    settings.verticalOverflow = m_FontData.m_VerticalOverflow;
    return settings;
}

// Turns an alignment into fractions of the rectangle, with x running from left to right and y from
// bottom to top, so UpperLeft is (0, 1).
api::Vector2 Text::GetTextAnchorPivot(api::TextAnchor anchor)
{
    switch (anchor)
    {
    case api::TextAnchor::UpperLeft: return api::Vector2(0, 1);
    case api::TextAnchor::UpperCenter: return api::Vector2(0.5f, 1);
    case api::TextAnchor::UpperRight: return api::Vector2(1, 1);
    case api::TextAnchor::MiddleLeft: return api::Vector2(0, 0.5f);
    case api::TextAnchor::MiddleCenter: return api::Vector2(0.5f, 0.5f);
    case api::TextAnchor::MiddleRight: return api::Vector2(1, 0.5f);
    case api::TextAnchor::LowerLeft: return api::Vector2(0, 0);
    case api::TextAnchor::LowerCenter: return api::Vector2(0.5f, 0);
    case api::TextAnchor::LowerRight: return api::Vector2(1, 0);
    }
    // Reached by a value outside the enumeration, which is treated like LowerLeft.
    return api::Vector2(0, 0);
}

void Text::OnFillVBO(zx::Ref<VertexList> vbo)
{
    if (!Alive(get_font()))
        return;
    // Silences FontTextureChanged() until the vertices have been copied. A return added between
    // here and the reset at the end would have to clear the flag too, or the text would ignore
    // later texture rebuilds.
    m_DisableFontTextureChangedCallback = true;
    const api::Rect rect = get_rectTransform()->get_rect();
    const api::TextGenerationSettings settings = GetGenerationSettings(rect.get_size());
    get_cachedTextGenerator()->Populate(m_Text, settings);
    const api::Vector2 anchor = GetTextAnchorPivot(m_FontData.m_Alignment);
    // Picks a corner of the rectangle to snap. Centred text has x = 0.5 and uses the left edge;
    // middle text has y = 0.5 and uses the top edge.
    const api::Vector2 reference(anchor.x == 1.0f ? rect.get_xMax() : rect.get_xMin(),
                                 anchor.y == 0.0f ? rect.get_yMin() : rect.get_yMax());
    const api::Vector2 adjusted = PixelAdjustPoint(reference);
    // The shift that puts the corner on a pixel, in canvas units. If x = 10.3 is adjusted to 10,
    // all glyphs move by -0.3 together and their spacing is kept.
    const api::Vector2 offset(adjusted.x - reference.x, adjusted.y - reference.y);
    zx::Ref<zx::List<api::UIVertex>> verts = get_cachedTextGenerator()->get_verts();
    const float unitsPerPixel = 1.0f / get_pixelsPerUnit();
    const bool snap = offset.x != 0.0f || offset.y != 0.0f;
    for (int32_t i = 0; i < verts->Count(); ++i)
    {
        // Works on a copy, so the generator's list stays in pixels and a later fill from the same
        // list does not scale it twice.
        api::UIVertex vertex = (*verts)[i];
        // Scaling comes before the shift because the offset is already in canvas units. At 2
        // pixels per unit, a vertex at 30 lands at 15 and is then shifted.
        vertex.position = api::Vector3(vertex.position.x * unitsPerPixel, vertex.position.y * unitsPerPixel,
                                       vertex.position.z * unitsPerPixel);
        if (snap)
        {
            vertex.position.x += offset.x;
            vertex.position.y += offset.y;
        }
        vbo->Add(vertex);
    }
    m_DisableFontTextureChangedCallback = false;
}

float Text::get_preferredWidth()
{
    // Zero extents keep the current rectangle out of the answer, so the preferred width does not
    // depend on the width the layout last gave. The measured pixels are divided back into units:
    // 120 at a factor of 2 is 60.
    const api::TextGenerationSettings settings = GetGenerationSettings(api::Vector2(0, 0));
    return get_cachedTextGeneratorForLayout()->GetPreferredWidth(m_Text, settings) / get_pixelsPerUnit();
}

float Text::get_preferredHeight()
{
    // The height depends on where lines wrap, so the current width goes in. It must therefore be
    // settled before this is asked; a later change of width can change the result.
    const api::TextGenerationSettings settings =
        GetGenerationSettings(api::Vector2(get_rectTransform()->get_rect().get_width(), 0));
    return get_cachedTextGeneratorForLayout()->GetPreferredHeight(m_Text, settings) / get_pixelsPerUnit();
}

// ---- FontUpdateTracker ------------------------------------------------------------------------------

void FontUpdateTracker::TrackText(zx::Ref<Text> t)
{
    zx::Ref<api::Font> font = t->get_font();
    if (!Alive(font))
        return;
    if (m_Tracked.IsNull())
        m_Tracked = zx::New<zx::Dictionary<zx::Ref<api::Font>, zx::Ref<TextList>>>();
    zx::Ref<TextList> texts;
    // The first text of a font creates its list and hooks the font once. Combine keeps callbacks
    // that were already on the font. Later texts just join the list.
    if (!m_Tracked->TryGetValue(font, texts))
    {
        texts = zx::New<TextList>();
        m_Tracked->Add(font, texts);
        font->set_textureRebuildCallback(
            api::FontTextureRebuildCallback::Combine(font->get_textureRebuildCallback(), RebuildForFont(font)));
    }
    // set_font() and OnEnable() can both track the same text; a second entry would have it told
    // twice for each rebuild.
    if (texts->Contains(t))
        return;
    texts->Add(t);
}

void FontUpdateTracker::UntrackText(zx::Ref<Text> t)
{
    zx::Ref<api::Font> font = t->get_font();
    if (!Alive(font) || m_Tracked.IsNull())
        return;
    zx::Ref<TextList> texts;
    if (!m_Tracked->TryGetValue(font, texts))
        return;
    // The list stays in the map even when it becomes empty. The font keeps its callback too, so
    // the next TrackText() finds the list and does not add a second one.
    texts->Remove(t);
}

zx::Ref<api::FontTextureRebuildCallback> FontUpdateTracker::RebuildForFont(zx::Ref<api::Font> f)
{
    // The callback carries no argument, so a small target object is bound to it to say which font
    // was rebuilt.
    zx::Ref<FontRebuild> target = zx::New<FontRebuild>();
    target->font = f;
    return api::FontTextureRebuildCallback::Bind<&FontRebuild::Run>(target);
}

void FontUpdateTracker::FontRebuild::Run()
{
    zx::Ref<TextList> texts;
    // The list is looked up at call time instead of being held by the target, so a callback that
    // outlives the map finds nothing and returns.
    if (m_Tracked.IsNull() || !m_Tracked->TryGetValue(font, texts))
        return;
    // A copy: a destroyed text untracks itself while it is told, which must not make the next one miss it.
    zx::Ref<TextList> snapshot = zx::New<TextList>();
    for (int32_t i = 0; i < texts->Count(); ++i)
        snapshot->Add((*texts)[i]);
    // Texts that join the list during this loop are not in the copy and are not told in this
    // round.
    for (int32_t i = 0; i < snapshot->Count(); ++i)
        (*snapshot)[i]->FontTextureChanged();
}

void FontUpdateTracker::FontRebuild::Describe(zx::ClassBuilder<FontRebuild>& b)
{
    b.Field("font", &FontRebuild::font);
    b.Method<&FontRebuild::Run>("Run");
}

void FontUpdateTracker::Describe(zx::ClassBuilder<FontUpdateTracker>& b)
{
    b.Static("m_Tracked", &m_Tracked);
    b.Method<&FontUpdateTracker::TrackText>("TrackText");
    b.Method<&FontUpdateTracker::UntrackText>("UntrackText");
}

void Text::Describe(zx::ClassBuilder<Text>& b)
{
    b.Attribute<api::AddComponentMenu>("UI/Text", 11);
    b.Implements<ILayoutElement>();
    b.Implements<api::ISerializationCallbackReceiver>();
    b.Static("s_DefaultText", &s_DefaultText);
    b.Field("m_FontData", &Text::m_FontData).SerializeField();
    b.Field("m_Text", &Text::m_Text).SerializeField();
    // Both generators are left out of serialization because their getters create them again on
    // demand.
    b.Field("m_TextCache", &Text::m_TextCache).NonSerialized();
    b.Field("m_TextCacheForLayout", &Text::m_TextCacheForLayout).NonSerialized();
    b.Field("m_DisableFontTextureChangedCallback", &Text::m_DisableFontTextureChangedCallback).NonSerialized();
    b.Method<&Text::get_cachedTextGenerator>("get_cachedTextGenerator");
    b.Method<&Text::get_cachedTextGeneratorForLayout>("get_cachedTextGeneratorForLayout");
    b.Method<&Text::get_defaultMaterial>("get_defaultMaterial").Virtual();
    b.Method<&Text::get_mainTexture>("get_mainTexture").Virtual();
    b.Method<&Text::FontTextureChanged>("FontTextureChanged");
    b.Method<&Text::get_font>("get_font");
    b.Method<&Text::set_font>("set_font");
    b.Method<&Text::get_text>("get_text").Virtual();
    b.Method<&Text::set_text>("set_text").Virtual();
    b.Method<&Text::get_supportRichText>("get_supportRichText");
    b.Method<&Text::set_supportRichText>("set_supportRichText");
    b.Method<&Text::get_resizeTextForBestFit>("get_resizeTextForBestFit");
    b.Method<&Text::set_resizeTextForBestFit>("set_resizeTextForBestFit");
    b.Method<&Text::get_resizeTextMinSize>("get_resizeTextMinSize");
    b.Method<&Text::set_resizeTextMinSize>("set_resizeTextMinSize");
    b.Method<&Text::get_resizeTextMaxSize>("get_resizeTextMaxSize");
    b.Method<&Text::set_resizeTextMaxSize>("set_resizeTextMaxSize");
    b.Method<&Text::get_alignment>("get_alignment");
    b.Method<&Text::set_alignment>("set_alignment");
    b.Method<&Text::get_fontSize>("get_fontSize");
    b.Method<&Text::set_fontSize>("set_fontSize");
    b.Method<&Text::get_horizontalOverflow>("get_horizontalOverflow");
    b.Method<&Text::set_horizontalOverflow>("set_horizontalOverflow");
    b.Method<&Text::get_verticalOverflow>("get_verticalOverflow");
    b.Method<&Text::set_verticalOverflow>("set_verticalOverflow");
    b.Method<&Text::get_lineSpacing>("get_lineSpacing");
    b.Method<&Text::set_lineSpacing>("set_lineSpacing");
    b.Method<&Text::get_fontStyle>("get_fontStyle");
    b.Method<&Text::set_fontStyle>("set_fontStyle");
    b.Method<&Text::get_pixelsPerUnit>("get_pixelsPerUnit");
    b.Method<&Text::OnBeforeSerialize>("OnBeforeSerialize").Virtual();
    b.Method<&Text::OnAfterDeserialize>("OnAfterDeserialize").Virtual();
    b.Method<&Text::UpdateGeometry>("UpdateGeometry").Virtual();
    b.Method<&Text::OnFillVBO>("OnFillVBO").Virtual();
    b.Method<&Text::GetGenerationSettings>("GetGenerationSettings");
    b.Method<&Text::GetTextAnchorPivot>("GetTextAnchorPivot");
    b.Method<&Text::CalculateLayoutInputHorizontal>("CalculateLayoutInputHorizontal").Virtual();
    b.Method<&Text::CalculateLayoutInputVertical>("CalculateLayoutInputVertical").Virtual();
    b.Method<&Text::get_minWidth>("get_minWidth").Virtual();
    b.Method<&Text::get_preferredWidth>("get_preferredWidth").Virtual();
    b.Method<&Text::get_flexibleWidth>("get_flexibleWidth").Virtual();
    b.Method<&Text::get_minHeight>("get_minHeight").Virtual();
    b.Method<&Text::get_preferredHeight>("get_preferredHeight").Virtual();
    b.Method<&Text::get_flexibleHeight>("get_flexibleHeight").Virtual();
    b.Method<&Text::get_layoutPriority>("get_layoutPriority").Virtual();
}

void RegisterTextClasses(const char* image)
{
    const char* ns = "VeltoEngine.UI";
    zx::RegisterClass<Text, MaskableGraphic>(image, ns, "Text");
    zx::RegisterClass<FontUpdateTracker, zx::Object>(image, ns, "FontUpdateTracker");
    // The nested class is registered under its outer class's name, joined with a slash.
    zx::RegisterClass<FontUpdateTracker::FontRebuild, zx::Object>(image, ns, "FontUpdateTracker/FontRebuild");
}
} // namespace api::ui
