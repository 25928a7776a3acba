// The font asset: its replacement chain, material and texture area, symbols, and the re-linking of the
// labels that draw with it.
#include "WidgetKit/Widgets/UIFont.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/Debug.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Graphics/ScriptApi/Texture.h"
#include "Runtime/Shaders/ScriptApi/ShaderClasses.h"
#include "WidgetKit/Internal/KitShaderProperties.h"
#include "WidgetKit/Internal/ReplacementChain.h"
#include "WidgetKit/Internal/ZUDAMath.h"
#include "WidgetKit/Internal/ZUDATools.h"
#include "WidgetKit/Widgets/UILabel.h"

namespace kit
{
namespace
{
// Longer chains are taken for loops in damaged data.
constexpr int kFontChainLimit = 64;

// Case-sensitive search for a word in the name of the material's shader. A missing material or
// shader counts as not having the word, so the callers that cache the answer store 0 for it.
bool FontShaderNameHas(zx::Ref<api::Material> mat, const char* word)
{
    if (!mat)
        return false;
    zx::Ref<api::Shader> shader = mat->get_shader();
    return shader && zx::ToUtf8(shader->get_name()).find(word) != std::string::npos;
}
} // namespace

void UIFont::Describe(zx::ClassBuilder<UIFont>& b)
{
    // These fields are serialized with the asset, while the three marked NonSerialized further
    // down are caches that the class works out again from them.
    b.Field("mMat", &UIFont::mMat).SerializeField().HideInInspector();
    b.Field("mUVRect", &UIFont::mUVRect).SerializeField().HideInInspector();
    b.Field("mFont", &UIFont::mFont).SerializeField().HideInInspector();
    b.Field("mAtlas", &UIFont::mAtlas).SerializeField().HideInInspector();
    b.Field("mReplacement", &UIFont::mReplacement).SerializeField().HideInInspector();
    b.Field("mSymbols", &UIFont::mSymbols).SerializeField().HideInInspector();
    b.Field("mDynamicFont", &UIFont::mDynamicFont).SerializeField().HideInInspector();
    b.Field("mDynamicFontSize", &UIFont::mDynamicFontSize).SerializeField().HideInInspector();
    b.Field("mDynamicFontStyle", &UIFont::mDynamicFontStyle).SerializeField().HideInInspector();
    b.Field("mSprite", &UIFont::mSprite).NonSerialized();
    b.Field("mPMA", &UIFont::mPMA).NonSerialized();
    b.Field("mPacked", &UIFont::mPacked).NonSerialized();
    b.Method<&UIFont::get_bmFont>("get_bmFont");
    b.Method<&UIFont::set_bmFont>("set_bmFont");
    b.Method<&UIFont::get_texWidth>("get_texWidth");
    b.Method<&UIFont::get_texHeight>("get_texHeight");
    b.Method<&UIFont::get_hasSymbols>("get_hasSymbols");
    b.Method<&UIFont::get_symbols>("get_symbols");
    b.Method<&UIFont::get_atlas>("get_atlas");
    b.Method<&UIFont::get_uvRect>("get_uvRect");
    b.Method<&UIFont::get_sprite>("get_sprite");
    b.Method<&UIFont::get_replacement>("get_replacement");
    b.Method<&UIFont::get_isDynamic>("get_isDynamic");
    b.Method<&UIFont::get_dynamicFont>("get_dynamicFont");
    b.Method<&UIFont::get_defaultSize>("get_defaultSize");
    b.Method<&UIFont::get_material>("get_material");
    b.Method<&UIFont::get_premultipliedAlphaShader>("get_premultipliedAlphaShader");
    b.Method<&UIFont::get_packedFontShader>("get_packedFontShader");
    // MatchSymbol has two overloads, so the cast picks the one taking a string object. The raw
    // pointer version is for native callers and isn't registered.
    b.Method<static_cast<zx::Ref<BMSymbol> (UIFont::*)(zx::Ref<zx::String>, int32_t, int32_t)>(&UIFont::MatchSymbol)>(
        "MatchSymbol");
    b.Method<&UIFont::AddSymbol>("AddSymbol");
    b.Method<&UIFont::set_texWidth>("set_texWidth");
    b.Method<&UIFont::set_texHeight>("set_texHeight");
    b.Method<&UIFont::set_atlas>("set_atlas");
    b.Method<&UIFont::set_uvRect>("set_uvRect");
    b.Method<&UIFont::get_spriteName>("get_spriteName");
    b.Method<&UIFont::set_spriteName>("set_spriteName");
    b.Method<&UIFont::get_isValid>("get_isValid");
    b.Method<&UIFont::set_replacement>("set_replacement");
    b.Method<&UIFont::set_dynamicFont>("set_dynamicFont");
    b.Method<&UIFont::get_dynamicFontStyle>("get_dynamicFontStyle");
    b.Method<&UIFont::set_dynamicFontStyle>("set_dynamicFontStyle");
    b.Method<&UIFont::set_defaultSize>("set_defaultSize");
    // The older names are bound to the same methods as the current ones, so both spellings behave
    // alike and only the attribute differs.
    b.Method<&UIFont::get_defaultSize>("get_size").Attribute<api::ObsoleteAttribute>("Use UIFont.defaultSize instead");
    b.Method<&UIFont::set_defaultSize>("set_size").Attribute<api::ObsoleteAttribute>("Use UIFont.defaultSize instead");
    b.Method<&UIFont::set_material>("set_material");
    b.Method<&UIFont::get_texture>("get_texture");
    b.Method<&UIFont::get_premultipliedAlphaShader>("get_premultipliedAlpha")
        .Attribute<api::ObsoleteAttribute>("Use UIFont.premultipliedAlphaShader instead");
    b.Method<&UIFont::MarkAsChanged>("MarkAsChanged");
    b.Method<&UIFont::UpdateUVRect>("UpdateUVRect");
    b.Method<&UIFont::CheckIfRelated>("CheckIfRelated");
    b.Method<&UIFont::RemoveSymbol>("RemoveSymbol");
    b.Method<&UIFont::RenameSymbol>("RenameSymbol");
    b.Method<&UIFont::UsesSprite>("UsesSprite");
}

void UIFont::Ctor()
{
    // The unit rectangle stands for the whole texture, which is what a font without an atlas
    // sprite uses until told otherwise.
    mUVRect = api::Rect(0.0f, 0.0f, 1.0f, 1.0f);
    mFont = zx::New<BMFont>();
    mSymbols = zx::New<zx::List<zx::Ref<BMSymbol>>>();
    mDynamicFontSize = 16;
    mDynamicFontStyle = api::FontStyle::Normal;
    // -1 means not worked out yet. The shader getters replace it with 0 or 1 on first use and
    // answer from that value afterwards.
    mPMA = -1;
    mPacked = -1;
    mChainReported = false;
}

// Most getters and setters go through here, so a font with a replacement reads and writes the data
// of the last font in its chain: with A replaced by B and B by C, a call on A works on C. It never
// returns null, since a font without a replacement is its own end. In a stored cycle the walk
// stops after 64 steps; for a cycle of two that is the font it started from.
UIFont* UIFont::ChainEnd()
{
    UIFont* end = this;
    for (int i = 0; i < kFontChainLimit && end->mReplacement; ++i)
        end = end->mReplacement.Get();
    // A replacement still left after the last permitted step means the walk was cut short instead
    // of reaching an end.
    if (end->mReplacement && !mChainReported)
    {
        // Only damaged data gets here: the setter refuses cycles. Told once for all fonts of the cycle.
        UIFont* at = this;
        for (int i = 0; i <= kFontChainLimit && at; ++i, at = at->mReplacement.Get())
            at->mChainReported = true;
        api::Debug::LogError(zx::Str("UIFont: the replacements of " + zx::ToUtf8(get_name()) +
                                     " go round in a cycle; lookups stop after " + std::to_string(kFontChainLimit) +
                                     " steps"),
                             zx::Ref<api::Object>(this));
    }
    return end;
}

// ---- Replacement chain and re-linking

bool UIFont::References(zx::Ref<UIFont> font)
{
    if (!font)
        return false;
    UIFont* at = this;
    for (int i = 0; i <= kFontChainLimit && at; ++i, at = at->mReplacement.Get())
        if (at == font.Get())
            return true;
    return false;
}

bool UIFont::CheckIfRelated(zx::Ref<UIFont> a, zx::Ref<UIFont> b)
{
    if (!a || !b)
        return false;
    // Two dynamic fonts are also related when the first entries of their font name lists are
    // equal, even if neither is in the other's chain. Later names aren't compared, and an empty
    // list or a null first name falls through to the chain test.
    if (a->get_isDynamic() && b->get_isDynamic())
    {
        zx::Ref<zx::Array<zx::Ref<zx::String>>> na = a->get_dynamicFont()->get_fontNames();
        zx::Ref<zx::Array<zx::Ref<zx::String>>> nb = b->get_dynamicFont()->get_fontNames();
        if (na && nb && na->GetLength() > 0 && nb->GetLength() > 0 && (*na)[0] && zx::String::Equals((*na)[0], (*nb)[0]))
            return true;
    }
    // Both directions are needed: if A is replaced by B, a change to B must reach labels that hold
    // A, and a change to A must reach labels that hold B.
    return a.Get() == b.Get() || a->References(b) || b->References(a);
}

void UIFont::set_replacement(zx::Ref<UIFont> value)
{
    zx::Ref<UIFont> rep = value;
    // A refused value leaves the font as it was, with no labels re-linked.
    if (!AcceptReplacement(this, rep, &UIFont::References, "UIFont"))
        return;
    mReplacement = rep;
    if (rep)
    {
        // With a replacement set, lookups are answered at the chain's end, so this font's own
        // material and glyph sources are dropped. Nothing here brings them back when the
        // replacement is later set to null, which is one way mFont comes to be null and why the
        // other methods test it.
        mPMA = -1;
        mMat = nullptr;
        mFont = nullptr;
        mDynamicFont = nullptr;
    }
    MarkAsChanged();
}

void UIFont::MarkAsChanged()
{
    // Along the chain iteratively, each font once, so that damaged data cannot recurse without end.
    UIFont* at = this;
    // Cached sprites are dropped along the whole chain before any label is touched, so a label
    // that asks for its sprite while being re-linked gets a fresh lookup.
    for (int i = 0; i <= kFontChainLimit && at; ++i)
    {
        at->mSprite = nullptr;
        UIFont* next = at->mReplacement.Get();
        if (next == this)
            break;
        at = next;
    }
    // Deepest first, as a recursive walk would tell them.
    std::vector<UIFont*> chain;
    for (UIFont* f = this; f && static_cast<int>(chain.size()) <= kFontChainLimit; f = f->mReplacement.Get())
    {
        // A cycle need not pass through this font: with A to B to C and back to B, only this
        // search for repeats stops the list at A, B, C.
        if (std::find(chain.begin(), chain.end(), f) != chain.end())
            break;
        chain.push_back(f);
    }
    zx::Ref<zx::Array<zx::Ref<UILabel>>> labels = ZUDATools::FindActive<UILabel>();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        UIFont* font = *it;
        if (labels)
            for (int32_t i = 0; i < labels->GetLength(); ++i)
            {
                zx::Ref<UILabel> lbl = (*labels)[i];
                if (!lbl || !lbl->get_enabled() || !ZUDATools::GetActive(lbl->get_gameObject()))
                    continue;
                // The label's font is kept in a local because the label gives it up below. It may
                // be a different font from the one being marked, merely related to it, and the
                // label must get back the one it had.
                zx::Ref<UIFont> same = lbl->get_bitmapFont();
                if (!CheckIfRelated(zx::Ref<UIFont>(font), same))
                    continue;
                // The label already holds this font, so the detour through null is what hands its
                // setter a different value each time.
                lbl->set_bitmapFont(nullptr);
                lbl->set_bitmapFont(same);
            }
        // The list is read at the chain's end and created there when missing, so it is never null
        // here.
        zx::Ref<zx::List<zx::Ref<BMSymbol>>> syms = font->get_symbols();
        for (int32_t i = 0; i < syms->Count(); ++i)
            if ((*syms)[i])
                (*syms)[i]->MarkAsChanged();
    }
}

int32_t UIFont::get_defaultSize()
{
    // The bitmap font's size counts only when there is no dynamic font. With neither source
    // present, the stored dynamic size is the answer.
    UIFont* end = ChainEnd();
    if (end->mDynamicFont || end->mFont.IsNull())
        return end->mDynamicFontSize;
    return end->mFont->get_charSize();
}

zx::Ref<api::Material> UIFont::get_material()
{
    // The atlas material comes first, then a custom material, then the dynamic font's own. Null
    // means the font has none of the three.
    UIFont* end = ChainEnd();
    if (end->mAtlas)
        return end->mAtlas->get_spriteMaterial();
    if (end->mMat)
    {
        // A custom material always shows the dynamic font's current glyph texture.
        if (end->mDynamicFont)
        {
            zx::Ref<api::Material> own = end->mDynamicFont->get_material();
            // When the custom material is the dynamic font's own there is nothing to copy.
            // Otherwise this getter writes to the material, so reading it also refreshes the
            // texture.
            if (own && own.Get() != end->mMat.Get())
                SetMainTextureOf(end->mMat, MainTextureOf(own));
        }
        return end->mMat;
    }
    if (end->mDynamicFont)
        return end->mDynamicFont->get_material();
    return nullptr;
}

void UIFont::set_material(zx::Ref<api::Material> value)
{
    UIFont* end = ChainEnd();
    if (end->mMat.Get() == value.Get())
        return;
    // The cached premultiplied answer came from the old material's shader name, so it is forgotten
    // before labels are re-linked and may ask again.
    end->mPMA = -1;
    end->mMat = value;
    // Marking the end font is enough for labels on fonts earlier in the chain, since
    // CheckIfRelated finds the end through their replacements.
    end->MarkAsChanged();
}

zx::Ref<api::Texture2D> UIFont::get_texture()
{
    zx::Ref<api::Material> mat = get_material();
    // A main texture of another type than Texture2D gives null here.
    return mat ? zx::As<api::Texture2D>(MainTextureOf(mat)) : zx::Ref<api::Texture2D>();
}

zx::Ref<api::Texture> UIFont::get_dynamicTexture()
{
    UIFont* end = ChainEnd();
    if (!end->mDynamicFont)
        return nullptr;
    // Reads the font's own material, not get_material, so neither an atlas nor a custom material
    // can stand in for the glyph texture.
    zx::Ref<api::Material> mat = end->mDynamicFont->get_material();
    return mat ? MainTextureOf(mat) : zx::Ref<api::Texture>();
}

bool UIFont::get_premultipliedAlphaShader()
{
    UIFont* end = ChainEnd();
    // With an atlas the answer is the atlas's own and isn't cached here.
    if (end->mAtlas)
        return end->mAtlas->get_premultipliedAlpha();
    if (end->mPMA == -1)
        end->mPMA = FontShaderNameHas(end->get_material(), "Premultiplied") ? 1 : 0;
    return end->mPMA == 1;
}

bool UIFont::get_packedFontShader()
{
    UIFont* end = ChainEnd();
    if (end->mAtlas)
        return false;
    if (end->mPacked == -1)
        end->mPacked = FontShaderNameHas(end->get_material(), "Packed") ? 1 : 0;
    return end->mPacked == 1;
}

void UIFont::set_dynamicFont(zx::Ref<api::Font> value)
{
    UIFont* end = ChainEnd();
    if (end->mDynamicFont.Get() == value.Get())
        return;
    // A custom material belonged to the previous dynamic font. Left in place, get_material would
    // go on preferring it to the new font's own material. A material set while there was no
    // dynamic font is kept.
    if (end->mDynamicFont)
        end->set_material(nullptr);
    end->mDynamicFont = value;
    end->MarkAsChanged();
}

void UIFont::set_dynamicFontStyle(api::FontStyle value)
{
    UIFont* end = ChainEnd();
    if (end->mDynamicFontStyle == value)
        return;
    end->mDynamicFontStyle = value;
    end->MarkAsChanged();
}

bool UIFont::get_isValid()
{
    // Looks at this font's own sources and not at the chain's end, so a font emptied by
    // set_replacement answers false.
    return static_cast<bool>(mDynamicFont) || (!mFont.IsNull() && mFont->get_isValid());
}

zx::Ref<zx::String> UIFont::get_spriteName()
{
    UIFont* end = ChainEnd();
    return end->mFont.IsNull() ? zx::Ref<zx::String>() : end->mFont->get_spriteName();
}

void UIFont::set_spriteName(zx::Ref<zx::String> value)
{
    UIFont* end = ChainEnd();
    if (end->mFont.IsNull() || zx::String::Equals(end->mFont->get_spriteName(), value))
        return;
    end->mFont->set_spriteName(value);
    end->MarkAsChanged();
}

void UIFont::set_texWidth(int32_t value)
{
    UIFont* end = ChainEnd();
    if (!end->mFont.IsNull())
        end->mFont->set_texWidth(value);
}

void UIFont::set_texHeight(int32_t value)
{
    UIFont* end = ChainEnd();
    if (!end->mFont.IsNull())
        end->mFont->set_texHeight(value);
}

int32_t UIFont::get_texWidth()
{
    UIFont* end = ChainEnd();
    // Without a bitmap font the size is 1 and not 0, so a caller may divide by it.
    return end->mFont.IsNull() ? 1 : end->mFont->get_texWidth();
}

int32_t UIFont::get_texHeight()
{
    UIFont* end = ChainEnd();
    return end->mFont.IsNull() ? 1 : end->mFont->get_texHeight();
}

bool UIFont::get_hasSymbols()
{
    UIFont* end = ChainEnd();
    return !end->mSymbols.IsNull() && end->mSymbols->Count() > 0;
}

zx::Ref<zx::List<zx::Ref<BMSymbol>>> UIFont::get_symbols()
{
    UIFont* end = ChainEnd();
    // Creating the list on demand lets callers loop over the result without a null test.
    if (end->mSymbols.IsNull())
        end->mSymbols = zx::New<zx::List<zx::Ref<BMSymbol>>>();
    return end->mSymbols;
}

void UIFont::set_atlas(zx::Ref<UIAtlas> value)
{
    UIFont* end = ChainEnd();
    if (end->mAtlas.Get() == value.Get())
        return;
    // The material and rectangle have to be taken over while mAtlas is still set: once it is null,
    // neither can be had from the atlas any more.
    if (!value)
    {
        // Keep drawing the same pixels, now through the material directly.
        if (end->mAtlas)
            end->mMat = end->mAtlas->get_spriteMaterial();
        if (end->OwnSprite())
            end->mUVRect = end->get_uvRect();
    }
    end->mPMA = -1;
    end->mAtlas = value;
    end->MarkAsChanged();
}

api::Rect UIFont::get_uvRect()
{
    // Read at the chain's end without forwarding again, so a stored cycle cannot send it round.
    UIFont* end = ChainEnd();
    // OwnSprite is called for its effect as well as its answer: on a fresh lookup it recomputes
    // mUVRect, which is then returned.
    if (end->mAtlas && end->OwnSprite())
        return end->mUVRect;
    // Without an atlas the font's own rectangle, which set_atlas(none) keeps.
    if (!end->mAtlas)
        return end->mUVRect;
    // There is an atlas but no sprite in it for this font, so the whole texture is given.
    return api::Rect(0.0f, 0.0f, 1.0f, 1.0f);
}

void UIFont::set_uvRect(api::Rect value)
{
    UIFont* end = ChainEnd();
    // With a sprite the rectangle follows from the sprite's place in the atlas, so a value from
    // outside is ignored.
    if (end->OwnSprite())
        return;
    const api::Rect& r = end->mUVRect;
    if (r.m_XMin == value.m_XMin && r.m_YMin == value.m_YMin && r.m_Width == value.m_Width && r.m_Height == value.m_Height)
        return;
    end->mUVRect = value;
    end->MarkAsChanged();
}

zx::Ref<UISpriteData> UIFont::get_sprite()
{
    return ChainEnd()->OwnSprite();
}

// Finds the sprite holding the glyphs and caches it until MarkAsChanged drops it. It works on this
// font's fields alone, so callers wanting the chain's data call it on ChainEnd.
zx::Ref<UISpriteData> UIFont::OwnSprite()
{
    if (!mSprite.IsNull() || !mAtlas || mFont.IsNull())
        return mSprite;
    zx::Ref<zx::String> name = mFont->get_spriteName();
    if (zx::String::IsNullOrEmpty(name))
        return mSprite;
    mSprite = mAtlas->GetSprite(name);
    // The font asset's own name is the second guess, tried only when a sprite name was set and the
    // atlas doesn't know it.
    if (mSprite.IsNull())
        mSprite = mAtlas->GetSprite(get_name());
    // mSprite must be assigned by now, since UpdateUVRect returns at once without it.
    if (!mSprite.IsNull())
        UpdateUVRect();
    else
        mFont->set_spriteName(nullptr);
    if (!mSymbols.IsNull())
        for (int32_t i = 0; i < mSymbols->Count(); ++i)
            if (!(*mSymbols)[i].IsNull())
                (*mSymbols)[i]->MarkAsChanged();
    return mSprite;
}

void UIFont::UpdateUVRect()
{
    if (!mAtlas || mSprite.IsNull())
        return;
    zx::Ref<api::Texture> tex = mAtlas->get_texture();
    if (!tex)
        return;
    // The rectangle is widened by the padding to the size the sprite had before trimming. For x
    // 10, y 20, width 30, height 40 and padding of left 2, top 3, right 4, bottom 5, it starts at
    // 8, 17 and measures 36 by 48.
    const UISpriteData& s = *mSprite.Get();
    const api::Rect full(float(s.x - s.paddingLeft), float(s.y - s.paddingTop),
                         float(s.paddingLeft + s.width + s.paddingRight), float(s.height + s.paddingTop + s.paddingBottom));
    mUVRect = ZUDAMath::ConvertToTexCoords(full, tex->get_width(), tex->get_height());
    // Trim reads mUVRect back, so it has to come after the assignment.
    if (mSprite->get_hasPadding())
        Trim();
}

void UIFont::Trim()
{
    zx::Ref<api::Texture> tex = mAtlas ? mAtlas->get_texture() : zx::Ref<api::Texture>();
    if (!tex || mSprite.IsNull() || mFont.IsNull())
        return;
    const api::Rect full = ZUDAMath::ConvertToPixels(mUVRect, tex->get_width(), tex->get_height(), true);
    const UISpriteData& s = *mSprite.Get();
    const api::Rect trimmed(float(s.x), float(s.y), float(s.width), float(s.height));
    // The limits passed are the visible part's edges measured from the padded rectangle's corner.
    // For a sprite at 10, 20 of 30 by 40 whose padded rectangle starts at 8, 17, they are 2, 3, 32
    // and 43. The last two are far edges, not a width and height.
    mFont->Trim(api::Mathf::RoundToInt(trimmed.get_xMin() - full.get_xMin()),
                api::Mathf::RoundToInt(trimmed.get_yMin() - full.get_yMin()),
                api::Mathf::RoundToInt(trimmed.get_xMax() - full.get_xMin()),
                api::Mathf::RoundToInt(trimmed.get_yMax() - full.get_yMin()));
}

// Returns the first symbol in list order whose text starts at offset, so an earlier ":)" wins over
// a later ":))". The caller must pass an offset of 0 or more and readable text up to textLength.
BMSymbol* UIFont::MatchSymbol(const char16_t* text, int32_t offset, int32_t textLength)
{
    const int32_t count = mSymbols.IsNull() ? 0 : mSymbols->Count();
    if (count == 0)
        return nullptr;
    // textLength is an end position in text, not a count from offset: with 10 and an offset of 8,
    // only symbols of up to 2 characters can match.
    const int32_t remaining = textLength - offset;
    for (int32_t i = 0; i < count; ++i)
    {
        BMSymbol* sym = (*mSymbols)[i].Get();
        if (sym == nullptr)
            continue;
        const int32_t length = sym->get_length();
        // An empty symbol would match everywhere without using up any text. The last test keeps
        // the comparison inside the sequence, whose real length is checked apart from the length
        // the symbol reports.
        if (length == 0 || length > remaining || sym->sequence.IsNull() || length > sym->sequence->GetLength())
            continue;
        const char16_t* seq = sym->sequence->GetChars();
        bool match = true;
        for (int32_t c = 0; c < length && match; ++c)
            match = text[offset + c] == seq[c];
        // A symbol that matches the text but fails validation against the atlas doesn't end the
        // search; a later one may still be returned.
        if (match && sym->Validate(get_atlas()))
            return sym;
    }
    return nullptr;
}

zx::Ref<BMSymbol> UIFont::MatchSymbol(zx::Ref<zx::String> text, int32_t offset, int32_t textLength)
{
    // Checks what the raw version takes for granted. An offset at or past textLength needs no
    // test, as no symbol then fits in what remains.
    if (text.IsNull() || offset < 0 || textLength > text->GetLength())
        return nullptr;
    return zx::Ref<BMSymbol>(MatchSymbol(text->GetChars(), offset, textLength));
}

zx::Ref<BMSymbol> UIFont::GetSymbol(zx::Ref<zx::String> sequence, bool createIfMissing)
{
    zx::Ref<zx::List<zx::Ref<BMSymbol>>> list = mSymbols;
    if (list.IsNull())
        list = mSymbols = zx::New<zx::List<zx::Ref<BMSymbol>>>();
    for (int32_t i = 0; i < list->Count(); ++i)
        if (!(*list)[i].IsNull() && zx::String::Equals((*list)[i]->sequence, sequence))
            return (*list)[i];
    if (!createIfMissing)
        return nullptr;
    // A new symbol goes to the end of the list, so it has the lowest priority in matching. It has
    // no sprite name yet; the caller fills that in.
    zx::Ref<BMSymbol> sym = zx::New<BMSymbol>();
    sym->sequence = sequence;
    list->Add(sym);
    return sym;
}

void UIFont::AddSymbol(zx::Ref<zx::String> sequence, zx::Ref<zx::String> spriteName)
{
    // A sequence already in the list gets the new sprite name instead of a second entry.
    zx::Ref<BMSymbol> sym = GetSymbol(sequence, true);
    sym->spriteName = spriteName;
    MarkAsChanged();
}

void UIFont::RemoveSymbol(zx::Ref<zx::String> sequence)
{
    zx::Ref<BMSymbol> sym = GetSymbol(sequence, false);
    if (sym)
        get_symbols()->Remove(sym);
    MarkAsChanged();
}

void UIFont::RenameSymbol(zx::Ref<zx::String> before, zx::Ref<zx::String> after)
{
    zx::Ref<BMSymbol> sym = GetSymbol(before, false);
    if (sym)
        sym->sequence = after;
    MarkAsChanged();
}

bool UIFont::UsesSprite(zx::Ref<zx::String> s)
{
    // Without this test a null name would equal the unset sprite name of a font or symbol and be
    // reported as used.
    if (zx::String::IsNullOrEmpty(s))
        return false;
    if (zx::String::Equals(s, get_spriteName()))
        return true;
    zx::Ref<zx::List<zx::Ref<BMSymbol>>> syms = get_symbols();
    for (int32_t i = 0; i < syms->Count(); ++i)
        if ((*syms)[i] && zx::String::Equals(s, (*syms)[i]->spriteName))
            return true;
    return false;
}
} // namespace kit
