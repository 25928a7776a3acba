// The bitmap font's glyph table: lazy lookup dictionary, glyph creation and trimming.
#include "WidgetKit/Widgets/BMFont.h"

#include "Runtime/Export/ScriptApi/Debug.h"

namespace kit
{
namespace
{
constexpr int32_t kLowGlyphCount = 128;
} // namespace

void BMFont::Describe(zx::ClassBuilder<BMFont>& b)
{
    b.Serializable();
    b.Field("mSize", &BMFont::mSize).SerializeField().HideInInspector();
    b.Field("mBase", &BMFont::mBase).SerializeField().HideInInspector();
    b.Field("mWidth", &BMFont::mWidth).SerializeField().HideInInspector();
    b.Field("mHeight", &BMFont::mHeight).SerializeField().HideInInspector();
    b.Field("mSpriteName", &BMFont::mSpriteName).SerializeField().HideInInspector();
    b.Field("mSaved", &BMFont::mSaved).SerializeField().HideInInspector();
    b.Field("mDict", &BMFont::mDict);
    b.Field("mLowGlyphs", &BMFont::mLowGlyphs);
    b.Method<&BMFont::get_isValid>("get_isValid");
    b.Method<&BMFont::get_charSize>("get_charSize");
    b.Method<&BMFont::set_charSize>("set_charSize");
    b.Method<&BMFont::get_baseOffset>("get_baseOffset");
    b.Method<&BMFont::set_baseOffset>("set_baseOffset");
    b.Method<&BMFont::get_texWidth>("get_texWidth");
    b.Method<&BMFont::set_texWidth>("set_texWidth");
    b.Method<&BMFont::get_texHeight>("get_texHeight");
    b.Method<&BMFont::set_texHeight>("set_texHeight");
    b.Method<&BMFont::get_glyphCount>("get_glyphCount");
    b.Method<&BMFont::get_spriteName>("get_spriteName");
    b.Method<&BMFont::set_spriteName>("set_spriteName");
    b.Method<&BMFont::get_glyphs>("get_glyphs");
    b.Method<static_cast<zx::Ref<BMGlyph> (BMFont::*)(int32_t, bool)>(&BMFont::GetGlyph)>("GetGlyph");
    b.Method<static_cast<zx::Ref<BMGlyph> (BMFont::*)(int32_t)>(&BMFont::GetGlyph)>("GetGlyph");
    b.Method<&BMFont::Clear>("Clear");
    b.Method<&BMFont::Trim>("Trim");
}

void BMFont::Ctor()
{
    mSize = 16;
    mSaved = zx::New<zx::List<zx::Ref<BMGlyph>>>();
    mDict = zx::New<zx::Dictionary<int32_t, zx::Ref<BMGlyph>>>();
}

zx::Ref<zx::List<zx::Ref<BMGlyph>>> BMFont::get_glyphs()
{
    if (mSaved.IsNull())
        mSaved = zx::New<zx::List<zx::Ref<BMGlyph>>>();
    return mSaved;
}

void BMFont::BuildDictionary()
{
    if (mDict.IsNull())
        mDict = zx::New<zx::Dictionary<int32_t, zx::Ref<BMGlyph>>>();
    if (mDict->Count() != 0 || mSaved.IsNull())
        return;
    const int32_t count = mSaved->Count();
    for (int32_t i = 0; i < count; ++i)
    {
        zx::Ref<BMGlyph> glyph = (*mSaved)[i];
        if (glyph.IsNull())
            continue;
        // Damaged data may repeat an index; a failed add would leave every later glyph out, so the first
        // glyph of an index wins.
        if (mDict->ContainsKey(glyph->index))
        {
            api::Debug::LogWarning(zx::Str("BMFont: glyph " + std::to_string(glyph->index) +
                                           " is stored more than once; the first one is used"));
            continue;
        }
        mDict->Add(glyph->index, glyph);
        RememberLowGlyph(glyph.Get());
    }
}

void BMFont::RememberLowGlyph(BMGlyph* glyph)
{
    if (glyph->index < 0 || glyph->index >= kLowGlyphCount)
        return;
    if (mLowGlyphs.IsNull())
        mLowGlyphs = zx::Array<zx::Ref<BMGlyph>>::New(kLowGlyphCount);
    mLowGlyphs->Data()[glyph->index] = zx::Ref<BMGlyph>(glyph);
}

BMGlyph* BMFont::FindGlyph(int32_t index)
{
    if (index >= 0 && index < kLowGlyphCount && !mLowGlyphs.IsNull())
        if (BMGlyph* low = mLowGlyphs->Data()[index].Get())
            return low;
    BuildDictionary();
    zx::Ref<BMGlyph> glyph;
    mDict->TryGetValue(index, glyph);
    return glyph.Get();
}

zx::Ref<BMGlyph> BMFont::GetGlyph(int32_t index, bool createIfMissing)
{
    BuildDictionary();
    zx::Ref<BMGlyph> glyph;
    if (mDict->TryGetValue(index, glyph))
        return glyph;
    if (!createIfMissing)
        return nullptr;
    glyph = zx::New<BMGlyph>();
    glyph->index = index;
    get_glyphs()->Add(glyph);
    mDict->Add(index, glyph);
    RememberLowGlyph(glyph.Get());
    return glyph;
}

void BMFont::Clear()
{
    mLowGlyphs = nullptr;
    if (!mDict.IsNull())
        mDict->Clear();
    if (!mSaved.IsNull())
        mSaved->Clear();
}

void BMFont::Trim(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax)
{
    if (!get_isValid())
        return;
    const int32_t count = mSaved->Count();
    for (int32_t i = 0; i < count; ++i)
    {
        zx::Ref<BMGlyph> glyph = (*mSaved)[i];
        if (!glyph.IsNull())
            glyph->Trim(xMin, yMin, xMax, yMax);
    }
}
} // namespace kit
