// The font asset's replacement chain, texture area and symbol matching.
#include "WidgetKit/Widgets/UIFont.h"

#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Graphics/ScriptApi/Texture.h"
#include "Runtime/Shaders/ScriptApi/ShaderClasses.h"
#include "WidgetKit/Internal/ZUDAMath.h"

namespace kit
{
namespace
{
// Longer chains are taken for loops in damaged data.
constexpr int kFontChainLimit = 64;
} // namespace

void UIFont::Describe(zx::ClassBuilder<UIFont>& b)
{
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
    b.Method<static_cast<zx::Ref<BMSymbol> (UIFont::*)(zx::Ref<zx::String>, int32_t, int32_t)>(&UIFont::MatchSymbol)>(
        "MatchSymbol");
    b.Method<&UIFont::AddSymbol>("AddSymbol");
}

void UIFont::Ctor()
{
    mUVRect = api::Rect(0.0f, 0.0f, 1.0f, 1.0f);
    mFont = zx::New<BMFont>();
    mSymbols = zx::New<zx::List<zx::Ref<BMSymbol>>>();
    mDynamicFontSize = 16;
    mDynamicFontStyle = api::FontStyle::Normal;
}

UIFont* UIFont::ChainEnd()
{
    UIFont* end = this;
    for (int i = 0; i < kFontChainLimit && end->mReplacement; ++i)
        end = end->mReplacement.Get();
    return end;
}

int32_t UIFont::get_defaultSize()
{
    UIFont* end = ChainEnd();
    if (end->mDynamicFont || end->mFont.IsNull())
        return end->mDynamicFontSize;
    return end->mFont->get_charSize();
}

zx::Ref<api::Material> UIFont::get_material()
{
    UIFont* end = ChainEnd();
    if (end->mAtlas)
        return end->mAtlas->get_spriteMaterial();
    if (end->mMat)
        return end->mMat;
    if (end->mDynamicFont)
        return end->mDynamicFont->get_material();
    return nullptr;
}

namespace
{
bool FontShaderNameHas(zx::Ref<api::Material> mat, const char* word)
{
    if (!mat)
        return false;
    zx::Ref<api::Shader> shader = mat->get_shader();
    return shader && zx::ToUtf8(shader->get_name()).find(word) != std::string::npos;
}
} // namespace

bool UIFont::get_premultipliedAlphaShader()
{
    UIFont* end = ChainEnd();
    if (end->mAtlas)
        return end->mAtlas->get_premultipliedAlpha();
    return FontShaderNameHas(end->get_material(), "Premultiplied");
}

bool UIFont::get_packedFontShader()
{
    UIFont* end = ChainEnd();
    if (end->mAtlas)
        return false;
    return FontShaderNameHas(end->get_material(), "Packed");
}

int32_t UIFont::get_texWidth()
{
    UIFont* end = ChainEnd();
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
    if (end->mSymbols.IsNull())
        end->mSymbols = zx::New<zx::List<zx::Ref<BMSymbol>>>();
    return end->mSymbols;
}

void UIFont::set_atlas(zx::Ref<UIAtlas> value)
{
    UIFont* end = ChainEnd();
    end->mAtlas = value;
    end->mSprite = nullptr;
}

api::Rect UIFont::get_uvRect()
{
    // Read at the chain's end without forwarding again, so a stored cycle cannot send it round.
    UIFont* end = ChainEnd();
    if (end->mAtlas && end->OwnSprite())
        return end->mUVRect;
    return api::Rect(0.0f, 0.0f, 1.0f, 1.0f);
}

zx::Ref<UISpriteData> UIFont::get_sprite()
{
    return ChainEnd()->OwnSprite();
}

zx::Ref<UISpriteData> UIFont::OwnSprite()
{
    if (!mSprite.IsNull() || !mAtlas || mFont.IsNull())
        return mSprite;
    zx::Ref<zx::String> name = mFont->get_spriteName();
    if (zx::String::IsNullOrEmpty(name))
        return mSprite;
    mSprite = mAtlas->GetSprite(name);
    if (mSprite.IsNull())
        mSprite = mAtlas->GetSprite(get_name());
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
    const UISpriteData& s = *mSprite.Get();
    const api::Rect full(float(s.x - s.paddingLeft), float(s.y - s.paddingTop),
                         float(s.paddingLeft + s.width + s.paddingRight), float(s.height + s.paddingTop + s.paddingBottom));
    mUVRect = ZUDAMath::ConvertToTexCoords(full, tex->get_width(), tex->get_height());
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
    mFont->Trim(api::Mathf::RoundToInt(trimmed.get_xMin() - full.get_xMin()),
                api::Mathf::RoundToInt(trimmed.get_yMin() - full.get_yMin()),
                api::Mathf::RoundToInt(trimmed.get_xMax() - full.get_xMin()),
                api::Mathf::RoundToInt(trimmed.get_yMax() - full.get_yMin()));
}

BMSymbol* UIFont::MatchSymbol(const char16_t* text, int32_t offset, int32_t textLength)
{
    const int32_t count = mSymbols.IsNull() ? 0 : mSymbols->Count();
    if (count == 0)
        return nullptr;
    const int32_t remaining = textLength - offset;
    for (int32_t i = 0; i < count; ++i)
    {
        BMSymbol* sym = (*mSymbols)[i].Get();
        if (sym == nullptr)
            continue;
        const int32_t length = sym->get_length();
        if (length == 0 || length > remaining || sym->sequence.IsNull() || length > sym->sequence->GetLength())
            continue;
        const char16_t* seq = sym->sequence->GetChars();
        bool match = true;
        for (int32_t c = 0; c < length && match; ++c)
            match = text[offset + c] == seq[c];
        if (match && sym->Validate(get_atlas()))
            return sym;
    }
    return nullptr;
}

zx::Ref<BMSymbol> UIFont::MatchSymbol(zx::Ref<zx::String> text, int32_t offset, int32_t textLength)
{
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
    zx::Ref<BMSymbol> sym = zx::New<BMSymbol>();
    sym->sequence = sequence;
    list->Add(sym);
    return sym;
}

void UIFont::AddSymbol(zx::Ref<zx::String> sequence, zx::Ref<zx::String> spriteName)
{
    zx::Ref<BMSymbol> sym = GetSymbol(sequence, true);
    sym->spriteName = spriteName;
    sym->MarkAsChanged();
}
} // namespace kit
