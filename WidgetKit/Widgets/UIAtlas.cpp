// The atlas: replacement chain, name index, lookups and listings, the legacy upgrade and telling users.
#include "WidgetKit/Widgets/UIAtlas.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Platform/Zentrix/StringCompare.h"
#include "Runtime/Export/ScriptApi/AssetClasses.h"
#include "Runtime/Export/ScriptApi/Debug.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "Runtime/Graphics/ScriptApi/Texture.h"
#include "Runtime/Shaders/ScriptApi/ShaderClasses.h"
#include "WidgetKit/Internal/KitShaderProperties.h"
#include "WidgetKit/Internal/ReplacementChain.h"
#include "WidgetKit/Internal/ZUDAMath.h"
#include "WidgetKit/Internal/ZUDATools.h"
#include "WidgetKit/Widgets/UIFont.h"
#include "WidgetKit/Widgets/UILabel.h"
#include "WidgetKit/Widgets/UISprite.h"

namespace kit
{
namespace
{
// Longer chains are taken for loops in damaged data.
constexpr int kAtlasChainLimit = 64;

// Finds sprites by name in an atlas that may hand its work to another through mReplacement.
// Lookups, listings and the material and pixel size accessors first go to ChainEnd and then use
// the data of the atlas found there. mSpriteIndices caches list positions by name and is rebuilt
// when it no longer fits mSprites. An empty mSprites is filled from the legacy entries in sprites
// once a material is set. MarkAsChanged makes sprites, fonts and labels related to the chain take
// their atlas or font afresh.
bool AtlasTextEmpty(const zx::Ref<zx::String>& s)
{
    return zx::String::IsNullOrEmpty(s);
}

char16_t AtlasLower(char16_t c)
{
    // Only A to Z change, so 'Q' becomes 'q' while accented letters stay as they are and match
    // only in the same case.
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

std::u16string AtlasLowerText(std::u16string_view s)
{
    std::u16string out(s);
    for (char16_t& c : out)
        c = AtlasLower(c);
    return out;
}
} // namespace

void UIAtlasLegacySprite::Describe(zx::ClassBuilder<UIAtlasLegacySprite>& b)
{
    b.Serializable();
    b.Field("name", &UIAtlasLegacySprite::name).Public();
    b.Field("outer", &UIAtlasLegacySprite::outer).Public();
    b.Field("inner", &UIAtlasLegacySprite::inner).Public();
    b.Field("rotated", &UIAtlasLegacySprite::rotated).Public();
    b.Field("paddingLeft", &UIAtlasLegacySprite::paddingLeft).Public();
    b.Field("paddingRight", &UIAtlasLegacySprite::paddingRight).Public();
    b.Field("paddingTop", &UIAtlasLegacySprite::paddingTop).Public();
    b.Field("paddingBottom", &UIAtlasLegacySprite::paddingBottom).Public();
    b.Method<&UIAtlasLegacySprite::get_hasPadding>("get_hasPadding");
}

void UIAtlasLegacySprite::Ctor()
{
    name = zx::Str("Velto Bug");
    outer = api::Rect(0.0f, 0.0f, 1.0f, 1.0f);
    inner = api::Rect(0.0f, 0.0f, 1.0f, 1.0f);
}

void UIAtlas::Describe(zx::ClassBuilder<UIAtlas>& b)
{
    b.Field("material", &UIAtlas::material).SerializeField().HideInInspector();
    b.Field("mSprites", &UIAtlas::mSprites).SerializeField().HideInInspector();
    b.Field("mPixelSize", &UIAtlas::mPixelSize).SerializeField().HideInInspector();
    b.Field("mReplacement", &UIAtlas::mReplacement).SerializeField().HideInInspector();
    b.Field("mCoordinates", &UIAtlas::mCoordinates).SerializeField().HideInInspector();
    b.Field("sprites", &UIAtlas::sprites).SerializeField().HideInInspector();
    b.Field("mPMA", &UIAtlas::mPMA);
    b.Field("mSpriteIndices", &UIAtlas::mSpriteIndices);
    b.Field("mChainReported", &UIAtlas::mChainReported);
    b.Method<&UIAtlas::get_spriteMaterial>("get_spriteMaterial");
    b.Method<&UIAtlas::set_spriteMaterial>("set_spriteMaterial");
    b.Method<&UIAtlas::get_premultipliedAlpha>("get_premultipliedAlpha");
    b.Method<&UIAtlas::get_spriteList>("get_spriteList");
    b.Method<&UIAtlas::set_spriteList>("set_spriteList");
    b.Method<&UIAtlas::get_texture>("get_texture");
    b.Method<&UIAtlas::get_pixelSize>("get_pixelSize");
    b.Method<&UIAtlas::set_pixelSize>("set_pixelSize");
    b.Method<&UIAtlas::get_replacement>("get_replacement");
    b.Method<&UIAtlas::set_replacement>("set_replacement");
    b.Method<&UIAtlas::GetSprite>("GetSprite");
    b.Method<&UIAtlas::MarkSpriteListAsChanged>("MarkSpriteListAsChanged");
    b.Method<&UIAtlas::GetRandomSprite>("GetRandomSprite");
    b.Method<&UIAtlas::SortAlphabetically>("SortAlphabetically");
    // The cast picks the overload that takes a match text. The bare name would be ambiguous, as
    // there is also one without arguments.
    b.Method<static_cast<zx::Ref<BetterList<zx::Ref<zx::String>>> (UIAtlas::*)(zx::Ref<zx::String>)>(&UIAtlas::GetListOfSprites)>(
        "GetListOfSprites");
    b.Method<&UIAtlas::References>("References");
    b.Method<&UIAtlas::CheckIfRelated>("CheckIfRelated");
    b.Method<&UIAtlas::MarkAsChanged>("MarkAsChanged");
    b.Method<&UIAtlas::Upgrade>("Upgrade");
}

void UIAtlas::Ctor()
{
    mSprites = zx::New<zx::List<zx::Ref<UISpriteData>>>();
    mPixelSize = 1.0f;
    mCoordinates = Coordinates::Pixels;
    sprites = zx::New<zx::List<zx::Ref<UIAtlasLegacySprite>>>();
    mPMA = -1;
    mSpriteIndices = zx::New<zx::Dictionary<zx::Ref<zx::String>, int32_t>>();
}

// Follows the replacements to the last atlas: for A -> B -> C it returns C, and without a
// replacement it returns this atlas. The result is never null, so callers use it unchecked.
UIAtlas* UIAtlas::ChainEnd()
{
    UIAtlas* end = this;
    for (int i = 0; i < kAtlasChainLimit && end->mReplacement; ++i)
        end = end->mReplacement.Get();
    // A replacement still left after the loop means the step limit was reached. The flag keeps
    // this atlas from logging again on later lookups.
    if (end->mReplacement && !mChainReported)
    {
        // Only damaged data gets here: the setter refuses cycles.
        mChainReported = true;
        api::Debug::LogError(zx::Str("UIAtlas: the replacements of " + zx::ToUtf8(get_name()) +
                                     " go round in a cycle; lookups stop after " + std::to_string(kAtlasChainLimit) +
                                     " steps"),
                             zx::Ref<api::Object>(this));
    }
    return end;
}

// ---- Material, list, texture, pixel size ---------------------------------------------------------------

zx::Ref<api::Material> UIAtlas::get_spriteMaterial()
{
    return ChainEnd()->material;
}

void UIAtlas::set_spriteMaterial(zx::Ref<api::Material> value)
{
    UIAtlas* end = ChainEnd();
    // An atlas that had no material takes its first one without telling the users.
    if (!end->material)
    {
        end->mPMA = 0;
        end->material = value;
        return;
    }
    // Users are refreshed once with the old material in place and once with the new. The walk
    // starts at this atlas, so it also covers the end of the chain, where the material is stored.
    MarkAsChanged();
    // The answer belonged to the old material's shader, so get_premultipliedAlpha must work it out
    // again.
    end->mPMA = -1;
    end->material = value;
    MarkAsChanged();
}

bool UIAtlas::get_premultipliedAlpha()
{
    UIAtlas* end = ChainEnd();
    if (end->mPMA == -1)
    {
        zx::Ref<api::Material> mat = end->material;
        zx::Ref<api::Shader> shader = mat ? mat->get_shader() : zx::Ref<api::Shader>();
        // Decided by the shader's name, with matching case. A missing material or shader counts as
        // not premultiplied, and that answer is cached too.
        const bool pma = shader && zx::ToUtf8(shader->get_name()).find("Premultiplied") != std::string::npos;
        end->mPMA = pma ? 1 : 0;
    }
    return end->mPMA == 1;
}

zx::Ref<zx::List<zx::Ref<UISpriteData>>> UIAtlas::get_spriteList()
{
    UIAtlas* end = ChainEnd();
    if (end->mSprites.IsNull())
        end->mSprites = zx::New<zx::List<zx::Ref<UISpriteData>>>();
    // An empty list is the sign that legacy entries may still need converting. Callers get the
    // atlas's own list, not a copy, so what they change in it changes the atlas.
    if (end->mSprites->Count() == 0)
        end->UpgradeOwn();
    return end->mSprites;
}

void UIAtlas::set_spriteList(zx::Ref<zx::List<zx::Ref<UISpriteData>>> value)
{
    ChainEnd()->mSprites = value;
}

zx::Ref<api::Texture> UIAtlas::get_texture()
{
    zx::Ref<api::Material> mat = get_spriteMaterial();
    return mat ? MainTextureOf(mat) : zx::Ref<api::Texture>();
}

void UIAtlas::set_pixelSize(float value)
{
    UIAtlas* end = ChainEnd();
    const float val = api::Mathf::Clamp(value, 0.25f, 4.0f);
    // Compared after clamping: with 4 stored, a request for 10 becomes 4 and changes nothing, so
    // no users are refreshed.
    if (end->mPixelSize == val)
        return;
    end->mPixelSize = val;
    // Called on the end atlas, whose value changed. Users holding an atlas earlier in the chain
    // are still reached, because CheckIfRelated looks in both directions.
    end->MarkAsChanged();
}

// ---- Replacement chain ---------------------------------------------------------------------------------

void UIAtlas::set_replacement(zx::Ref<UIAtlas> value)
{
    zx::Ref<UIAtlas> rep = value;
    if (!AcceptReplacement(this, rep, &UIAtlas::References, "UIAtlas"))
        return;
    mReplacement = rep;
    // With a replacement set, the material is read from the end of the chain, so this atlas drops
    // its own. Clearing the replacement later does not bring it back.
    if (rep)
        material = nullptr;
    // Runs after the link is stored, so the walk includes the new replacement.
    MarkAsChanged();
}

// True for the atlas itself as well as for those further along its chain. The loop compares one
// atlas more than the limit, because ChainEnd can take that many steps and land on the next one.
bool UIAtlas::References(zx::Ref<UIAtlas> atlas)
{
    if (!atlas)
        return false;
    UIAtlas* at = this;
    for (int i = 0; i <= kAtlasChainLimit && at; ++i)
    {
        if (at == atlas.Get())
            return true;
        at = at->mReplacement.Get();
    }
    return false;
}

bool UIAtlas::CheckIfRelated(zx::Ref<UIAtlas> a, zx::Ref<UIAtlas> b)
{
    if (!a || !b)
        return false;
    // Either atlas may be the one that points to the other. Two atlases that merely share a
    // replacement are not related: with A -> C and B -> C, A and B give false.
    return a.Get() == b.Get() || a->References(b) || b->References(a);
}

// ---- Lookup --------------------------------------------------------------------------------------------

void UIAtlas::MarkSpriteListAsChanged()
{
    if (mSpriteIndices.IsNull())
        mSpriteIndices = zx::New<zx::Dictionary<zx::Ref<zx::String>, int32_t>>();
    mSpriteIndices->Clear();
    if (mSprites.IsNull())
        return;
    // Entries that are null or have no name are skipped, but i still counts them, so the stored
    // numbers are true positions in mSprites.
    for (int32_t i = 0; i < mSprites->Count(); ++i)
        if (zx::Ref<UISpriteData> sd = (*mSprites)[i]; !sd.IsNull() && !sd->name.IsNull())
            mSpriteIndices->Set(sd->name, i);
}

zx::Ref<UISpriteData> UIAtlas::GetSprite(zx::Ref<zx::String> name)
{
    return ChainEnd()->GetOwnSprite(name);
}

zx::Ref<UISpriteData> UIAtlas::GetOwnSprite(zx::Ref<zx::String> name)
{
    if (AtlasTextEmpty(name))
        return nullptr;
    // Lookups may come before anything has asked for the list, so the legacy entries get their
    // chance to be converted here.
    if (mSprites.IsNull() || mSprites->Count() == 0)
        UpgradeOwn();
    if (mSprites.IsNull() || mSprites->Count() == 0)
        return nullptr;
    // Differing counts reveal added or removed entries. Null entries, missing names and repeated
    // names also keep the counts apart, and the index is then rebuilt on each lookup.
    if (mSpriteIndices.IsNull() || mSpriteIndices->Count() != mSprites->Count())
        MarkSpriteListAsChanged();
    int32_t index = -1;
    if (mSpriteIndices->TryGetValue(name, index))
    {
        if (index >= 0 && index < mSprites->Count())
            return (*mSprites)[index];
        // The stored position lies past the end of the list, so the index is stale. After the
        // rebuild its positions are all within the list, and the second lookup needs no range
        // check.
        MarkSpriteListAsChanged();
        return mSpriteIndices->TryGetValue(name, index) ? (*mSprites)[index] : nullptr;
    }
    // An entry renamed in place leaves the counts equal but its new name out of the index. This
    // scan finds it, and the rebuild makes the next lookup direct. A name that is not in the atlas
    // costs a full scan each time.
    for (int32_t i = 0; i < mSprites->Count(); ++i)
    {
        zx::Ref<UISpriteData> sd = (*mSprites)[i];
        if (!sd.IsNull() && !AtlasTextEmpty(sd->name) && zx::String::Equals(sd->name, name))
        {
            MarkSpriteListAsChanged();
            return sd;
        }
    }
    return nullptr;
}

zx::Ref<zx::String> UIAtlas::GetRandomSprite(zx::Ref<zx::String> startsWith)
{
    // A text that is itself a sprite's name is returned as it is, with no random choice.
    if (!GetSprite(startsWith).IsNull())
        return startsWith;
    zx::Ref<zx::List<zx::Ref<UISpriteData>>> list = get_spriteList();
    // A null text becomes an empty prefix, which fits each named sprite. Unlike the matching in
    // ListOwnSprites, the comparison minds upper and lower case.
    const std::u16string_view prefix = startsWith.IsNull() ? std::u16string_view() : startsWith->View();
    std::vector<zx::Ref<zx::String>> names;
    for (int32_t i = 0; i < list->Count(); ++i)
    {
        zx::Ref<UISpriteData> sd = (*list)[i];
        if (!sd.IsNull() && !sd->name.IsNull() && sd->name->View().substr(0, prefix.size()) == prefix)
            names.push_back(sd->name);
    }
    if (names.empty())
        return nullptr;
    // Relies on the integer Range leaving out its upper bound: three names give an index from 0 to
    // 2.
    return names[static_cast<size_t>(api::Random::Range(0, static_cast<int32_t>(names.size())))];
}

void UIAtlas::SortAlphabetically()
{
    // Sorts this atlas's own list and does not follow the replacement.
    if (mSprites.IsNull())
        return;
    std::vector<zx::Ref<UISpriteData>> sorted;
    for (int32_t i = 0; i < mSprites->Count(); ++i)
        sorted.push_back((*mSprites)[i]);
    // The stable sort keeps entries with equal names in their present order. A null entry is
    // compared as if it had a null name, so the comparison never reads through it.
    std::stable_sort(sorted.begin(), sorted.end(), [](const zx::Ref<UISpriteData>& a, const zx::Ref<UISpriteData>& b) {
        const zx::Ref<zx::String> na = a.IsNull() ? zx::Ref<zx::String>() : a->name;
        const zx::Ref<zx::String> nb = b.IsNull() ? zx::Ref<zx::String>() : b->name;
        return zx::CompareStringsDefault(na, nb) < 0;
    });
    // Written back into the same list object, so code that already holds the list sees the new
    // order.
    for (int32_t i = 0; i < mSprites->Count(); ++i)
        (*mSprites)[i] = sorted[static_cast<size_t>(i)];
}

zx::Ref<BetterList<zx::Ref<zx::String>>> UIAtlas::GetListOfSprites()
{
    return ChainEnd()->ListOwnSprites();
}

zx::Ref<BetterList<zx::Ref<zx::String>>> UIAtlas::ListOwnSprites()
{
    if (mSprites.IsNull() || mSprites->Count() == 0)
        UpgradeOwn();
    zx::Ref<BetterList<zx::Ref<zx::String>>> out = zx::New<BetterList<zx::Ref<zx::String>>>();
    if (mSprites.IsNull())
        return out;
    for (int32_t i = 0; i < mSprites->Count(); ++i)
        if (zx::Ref<UISpriteData> sd = (*mSprites)[i]; !sd.IsNull() && !AtlasTextEmpty(sd->name))
            out->Add(sd->name);
    return out;
}

zx::Ref<BetterList<zx::Ref<zx::String>>> UIAtlas::GetListOfSprites(zx::Ref<zx::String> match)
{
    return ChainEnd()->ListOwnSprites(match);
}

// Works in two passes. A sprite whose whole name equals the text, ignoring A to Z case, is
// returned alone. Otherwise the text is split at spaces, and names that contain all the words in
// any order are listed: "Blue Button" finds "button_dark_blue".
zx::Ref<BetterList<zx::Ref<zx::String>>> UIAtlas::ListOwnSprites(zx::Ref<zx::String> match)
{
    if (AtlasTextEmpty(match))
        return ListOwnSprites();
    if (mSprites.IsNull() || mSprites->Count() == 0)
        UpgradeOwn();
    zx::Ref<BetterList<zx::Ref<zx::String>>> out = zx::New<BetterList<zx::Ref<zx::String>>>();
    if (mSprites.IsNull())
        return out;
    const std::u16string lowerMatch = AtlasLowerText(match->View());
    for (int32_t i = 0; i < mSprites->Count(); ++i)
    {
        zx::Ref<UISpriteData> sd = (*mSprites)[i];
        if (!sd.IsNull() && !AtlasTextEmpty(sd->name) && AtlasLowerText(sd->name->View()) == lowerMatch)
        {
            out->Add(sd->name);
            // Stops at the first full match, so a second sprite whose name differs only in case is
            // not listed.
            return out;
        }
    }
    std::vector<std::u16string> pieces;
    std::u16string piece;
    for (char16_t c : lowerMatch)
    {
        if (c == u' ')
        {
            // Leading or repeated spaces would otherwise yield empty words.
            if (!piece.empty())
                pieces.push_back(piece);
            piece.clear();
        }
        else
            piece.push_back(c);
    }
    // The last word has no space after it to close it, so it is added here.
    if (!piece.empty())
        pieces.push_back(piece);
    for (int32_t i = 0; i < mSprites->Count(); ++i)
    {
        zx::Ref<UISpriteData> sd = (*mSprites)[i];
        if (sd.IsNull() || AtlasTextEmpty(sd->name))
            continue;
        const std::u16string lower = AtlasLowerText(sd->name->View());
        // Starts as true, so a text made only of spaces, which yields no words, lists each named
        // sprite.
        bool all = true;
        for (const std::u16string& p : pieces)
            all = all && lower.find(p) != std::u16string::npos;
        if (all)
            out->Add(sd->name);
    }
    return out;
}

// ---- Telling the users ---------------------------------------------------------------------------------

void UIAtlas::MarkAsChanged()
{
    // Deepest first, bounded like every walk along the chain.
    std::vector<UIAtlas*> chain;
    for (UIAtlas* at = this; at && static_cast<int>(chain.size()) <= kAtlasChainLimit; at = at->mReplacement.Get())
    {
        // An atlas met twice means the chain loops, and each atlas needs only one turn.
        if (std::find(chain.begin(), chain.end(), at) != chain.end())
            break;
        chain.push_back(at);
    }
    const zx::Ref<UIAtlas> self(this);
    // Searched once before the loop, as the same widgets and fonts are checked against each atlas
    // of the chain.
    zx::Ref<zx::Array<zx::Ref<UISprite>>> spritesInUse = ZUDATools::FindActive<UISprite>();
    zx::Ref<zx::Array<zx::Ref<UILabel>>> labelsInUse = ZUDATools::FindActive<UILabel>();
    // Fonts as assets too, loaded or inactive.
    zx::ClassOf<zx::Array<zx::Ref<UIFont>>>();
    zx::Ref<zx::Array<zx::Ref<UIFont>>> fontsFound = api::StrictArrayCast<UIFont>(
        zx::Ref<zx::Object>(api::Resources::FindObjectsOfTypeAll(api::TypeOf<UIFont>()).GetObject()));
    // Walks the list backwards: for A -> B, users related to B are refreshed first, then those
    // related to A. A widget related to both is refreshed in both rounds.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        const zx::Ref<UIAtlas> atlas(*it);
        if (!spritesInUse.IsNull())
            for (int32_t i = 0; i < spritesInUse->GetLength(); ++i)
            {
                zx::Ref<UISprite> sp = (*spritesInUse)[i];
                if (sp && CheckIfRelated(atlas, sp->get_atlas()))
                {
                    // Kept in a local because the next line clears the sprite's own reference.
                    zx::Ref<UIAtlas> same = sp->get_atlas();
                    // Going through null makes the second call a real change, where setting the
                    // same atlas again could be taken for no change.
                    sp->set_atlas(nullptr);
                    sp->set_atlas(same);
                }
            }
        // Fonts come before labels, so a label takes its font back after the font has been given
        // its atlas again.
        if (!fontsFound.IsNull())
            for (int32_t i = 0; i < fontsFound->GetLength(); ++i)
            {
                zx::Ref<UIFont> font = (*fontsFound)[i];
                if (font && CheckIfRelated(atlas, font->get_atlas()))
                {
                    zx::Ref<UIAtlas> same = font->get_atlas();
                    font->set_atlas(nullptr);
                    font->set_atlas(same);
                }
            }
        if (!labelsInUse.IsNull())
            for (int32_t i = 0; i < labelsInUse->GetLength(); ++i)
            {
                zx::Ref<UILabel> lbl = (*labelsInUse)[i];
                // Labels without a bitmap font have no link to an atlas here and are passed over.
                zx::Ref<UIFont> font = lbl ? lbl->get_bitmapFont() : zx::Ref<UIFont>();
                if (font && CheckIfRelated(atlas, font->get_atlas()))
                {
                    lbl->set_bitmapFont(nullptr);
                    lbl->set_bitmapFont(font);
                }
            }
    }
}

// ---- Legacy entries ------------------------------------------------------------------------------------

bool UIAtlas::Upgrade()
{
    return ChainEnd()->UpgradeOwn();
}

bool UIAtlas::UpgradeOwn()
{
    if (mSprites.IsNull())
        mSprites = zx::New<zx::List<zx::Ref<UISpriteData>>>();
    // Converts only into an empty list, so sprites already there are never mixed with legacy ones.
    // Without a material nothing happens yet, and the entries wait for a later call.
    if (mSprites->Count() != 0 || sprites.IsNull() || sprites->Count() == 0 || !material)
        return false;
    // Stand in for the texture size when the material has no texture. They matter only for entries
    // stored as texture coordinates.
    int32_t w = 512;
    int32_t h = 512;
    if (zx::Ref<api::Texture> tex = MainTextureOf(material))
    {
        w = tex->get_width();
        h = tex->get_height();
    }
    bool damaged = false;
    for (int32_t i = 0; i < sprites->Count(); ++i)
    {
        zx::Ref<UIAtlasLegacySprite> old = (*sprites)[i];
        // Null entries are dropped, so positions in the new list can differ from those in the old
        // one.
        if (old.IsNull())
            continue;
        const auto finite = [](const api::Rect& r) {
            return std::isfinite(r.m_XMin) && std::isfinite(r.m_YMin) && std::isfinite(r.m_Width) && std::isfinite(r.m_Height);
        };
        // Checked before the conversion, whose rounding turns NaN into an ordinary number.
        const bool stored = finite(old->outer) && finite(old->inner);
        api::Rect outer = old->outer;
        api::Rect inner = old->inner;
        // Entries stored in pixels are used as they are. Texture coordinates are scaled by the
        // texture size, so a width of 0.5 on a 512 wide texture becomes 256.
        if (stored && mCoordinates == Coordinates::TexCoords)
        {
            outer = ZUDAMath::ConvertToPixels(outer, w, h, true);
            inner = ZUDAMath::ConvertToPixels(inner, w, h, true);
        }
        // A rectangle of damaged data would round to nonsense sizes: the entry keeps its name and draws nothing.
        const bool bad = !stored || !finite(outer) || !finite(inner) || outer.m_Width < 0.0f || outer.m_Height < 0.0f;
        zx::Ref<UISpriteData> sd = zx::New<UISpriteData>();
        // Set before the damage check, so a damaged entry can still be found and listed by its
        // name.
        sd->name = old->name;
        if (bad)
        {
            damaged = true;
            mSprites->Add(sd);
            continue;
        }
        const auto round = [](float v) { return api::Mathf::RoundToInt(v); };
        sd->x = round(outer.get_xMin());
        sd->y = round(outer.get_yMin());
        sd->width = round(outer.get_width());
        sd->height = round(outer.get_height());
        // Legacy padding is a fraction of the outer rectangle, not a pixel count: 0.1 on a width
        // of 200 gives 20.
        sd->paddingLeft = round(old->paddingLeft * outer.get_width());
        sd->paddingRight = round(old->paddingRight * outer.get_width());
        sd->paddingBottom = round(old->paddingBottom * outer.get_height());
        sd->paddingTop = round(old->paddingTop * outer.get_height());
        // Borders are the gaps between the outer and inner edges. An outer span of 10 to 110 with
        // an inner span of 18 to 100 gives left 8 and right 10.
        sd->borderLeft = round(inner.get_xMin() - outer.get_xMin());
        sd->borderRight = round(outer.get_xMax() - inner.get_xMax());
        // In these rectangles y grows downwards, so the bottom border is measured at yMax and the
        // top one at yMin. Outer 20 to 80 with inner 25 to 70 gives bottom 10 and top 5.
        sd->borderBottom = round(outer.get_yMax() - inner.get_yMax());
        sd->borderTop = round(inner.get_yMin() - outer.get_yMin());
        mSprites->Add(sd);
    }
    // Logged once after the loop, however many entries were damaged.
    if (damaged)
        api::Debug::LogError(zx::Str("UIAtlas: " + zx::ToUtf8(get_name()) +
                                     " holds legacy entries with damaged rectangles; they draw nothing"),
                             zx::Ref<api::Object>(this));
    // The converted entries are dropped, so emptying mSprites later does not bring them back.
    sprites->Clear();
    return true;
}

void UIAtlas::ResetForTests() {}
} // namespace kit
