// The script-facing font: requesting characters and reading their glyph records, family names, kind and
// size, a destroyed font, and the rebuild delegate.
#include <gtest/gtest.h>

#include "Runtime/Filters/ScriptApi/FontClasses.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"
#include "Tests/Runtime/Filters/Misc/FontFixture.h"

namespace
{
// CountNotice is bound as a template argument and has no object to write to, so its count lives at
// namespace scope. It outlives each test, and SetUp sets it back to zero.
int s_Notices = 0;
void CountNotice()
{
    ++s_Notices;
}

class FontScriptApiTest : public ScriptApiFixture
{
protected:
    void SetUp() override
    {
        ScriptApiFixture::SetUp();
        ::Font::InitializeClass();
        m_SavedCaps = gGraphicsCaps;
        // gGraphicsCaps is global. Fixed values keep the atlas limit and the texture path the same
        // on every machine, and TearDown puts the saved copy back.
        gGraphicsCaps.maxTextureSize = 4096;
        gGraphicsCaps.fontTextureFlag = false;
        m_Previous = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
        m_Host.Set({kLiberationFolder, kDejaVuFolder});
        SetVeltoHost(&m_Host);
        s_Notices = 0;
    }
    void TearDown() override
    {
        // The host and the device are members of this fixture, so the globals must stop pointing
        // at them before the fixture is destroyed.
        SetVeltoHost(nullptr);
        SetGfxDevice(m_Previous);
        gGraphicsCaps = m_SavedCaps;
        ScriptApiFixture::TearDown();
    }

    ::Font* NewFont(std::vector<char> data = {})
    {
        ::Font* font = Create<::Font>();
        font->m_ConvertCase = kDynamicFontConvertCase;
        font->m_FontSize = 16;
        font->m_FontNames = {"Arial"};
        font->m_FontData = std::move(data);
        font->m_Texture = Create<Texture2D>();
        // Awakening comes last because it acts on the fields set above: a dynamic font awakened
        // without names logs an error and takes "Arial", and the empty texture gets its atlas size
        // and format here.
        font->AwakeFromLoad(kDidLoadFromDisk);
        return font;
    }

    NullGfxDevice m_Device;
    FontFolderHost m_Host;
    GraphicsCaps m_SavedCaps;
    GfxDevice* m_Previous = nullptr;
};
} // namespace

TEST_F(FontScriptApiTest, RequestedCharactersHaveGlyphRecords)
{
    ::Font* native = NewFont();
    zx::Ref<api::Font> font = Handle<api::Font>(native);
    EXPECT_TRUE(font->get_dynamic());
    EXPECT_EQ(16, font->get_fontSize());
    EXPECT_TRUE(font->HasCharacter(u'Q'));
    EXPECT_FALSE(font->HasCharacter(u'\n'));

    api::CharacterInfo info{};
    info.index = 77;
    EXPECT_FALSE(font->GetCharacterInfo(u'A', info));
    EXPECT_EQ(77, info.index); // untouched
    font->RequestCharactersInTexture(zx::String::FromUtf8("AB"));
    ASSERT_TRUE(font->GetCharacterInfo(u'A', info));
    EXPECT_EQ(int32_t(u'A'), info.index);
    // The record reports the size that was asked for. Nothing was passed here, so it is 0, which
    // stands for the font's own size.
    EXPECT_EQ(0, info.size);
    Rectf vert, uv;
    bool flipped = false;
    // The native lookup supplies the expected numbers, so these checks cover the conversion into
    // the script record and do not depend on the metrics of the installed font.
    native->GetCharacterRenderInfo('A', 0, 0, vert, uv, flipped);
    EXPECT_FLOAT_EQ(uv.x, info.uv.m_XMin);
    EXPECT_FLOAT_EQ(uv.height, info.uv.m_Height);
    EXPECT_FLOAT_EQ(vert.y, info.vert.m_YMin);
    EXPECT_FLOAT_EQ(native->GetCharacterWidth('A'), info.width);

    // The font's own size finds the glyph cached at size 0 and reports the size as passed.
    ASSERT_TRUE(font->GetCharacterInfo(u'A', info, 16));
    EXPECT_EQ(16, info.size);
    // Another size only once requested.
    EXPECT_FALSE(font->GetCharacterInfo(u'A', info, 24, api::FontStyle::Bold));
    font->RequestCharactersInTexture(zx::String::FromUtf8("A"), 24, api::FontStyle::Bold);
    ASSERT_TRUE(font->GetCharacterInfo(u'A', info, 24, api::FontStyle::Bold));
    EXPECT_EQ(api::FontStyle::Bold, info.style);

    EXPECT_TRUE(font->get_material().IsNull());
    zx::Ref<zx::Array<zx::Ref<zx::String>>> names = font->get_fontNames();
    ASSERT_EQ(1, names->GetLength());
    EXPECT_EQ(u"Arial", (*names)[0]->View());

    // The script handle outlives the native font, and a call through it must then raise. The first
    // 31 characters are the exception type with its colon and space; the message after them is
    // left open.
    DestroyObjectHighLevel(native);
    EXPECT_EQ("System.NullReferenceException: ", ScriptExceptionOf([&] { font->get_fontSize(); }).substr(0, 31));
}

TEST_F(FontScriptApiTest, EmbeddedFamilyComesFirstAndTheDelegateHearsRebuilds)
{
    ::Font* native = NewFont(ReadFontBytes(std::string(kLiberationFolder) + "/LiberationSans-Bold.ttf"));
    zx::Ref<api::Font> font = Handle<api::Font>(native);
    EXPECT_EQ(u"Liberation Sans", (*font->get_fontNames())[0]->View());

    font->set_textureRebuildCallback(api::FontTextureRebuildCallback::Bind<&CountNotice>());
    // Called directly first, so a failure here points at the binding and not at the atlas.
    native->InvokeFontTextureRebuildCallback();
    EXPECT_EQ(1, s_Notices);
    // A rebuild forced by a text that does not fit.
    font->RequestCharactersInTexture(zx::String::FromUtf8("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"), 70);
    EXPECT_EQ(2, s_Notices);
    font->set_textureRebuildCallback(nullptr);
    // With the delegate cleared the call must still be harmless, and the count stays at 2.
    native->InvokeFontTextureRebuildCallback();
    EXPECT_EQ(2, s_Notices);
}
