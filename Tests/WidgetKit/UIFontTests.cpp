// The font asset: forwarding along the replacement chain and refusing cycles, what a replacement forgets,
// the texture area of an atlas sprite with padding, keeping the glyphs when the atlas goes, symbol matching
// at the text's end, and the re-linking of labels when a font, a related font or its atlas changes.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Filters/Misc/Font.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/WidgetKit/KitTextFixture.h"
#include "WidgetKit/Internal/ZUDAMath.h"
#include "WidgetKit/Widgets/UILabel.h"
#include "WidgetKit/Widgets/UIPanel.h"

namespace
{
using kit::UIFont;

// Every test runs with the world marked as playing. The helpers build fonts, materials, an atlas
// and labels from scratch, so a test changes only objects it made itself.
class UIFontTest : public KitTextFixture
{
protected:
    // The playing flag is read after the base set-up and put back before the base tear-down, so
    // the base class finds the state it left.
    void SetUp() override
    {
        KitTextFixture::SetUp();
        m_WasPlaying = IsWorldPlaying();
        SetIsWorldPlaying(true);
    }
    void TearDown() override
    {
        SetIsWorldPlaying(m_WasPlaying);
        KitTextFixture::TearDown();
    }

    zx::Ref<UIFont> NewFont(const char* name) { return NewObject(name)->AddComponent<UIFont>(); }
    // The material gets a shader compiled from text, so the caller picks the shader name that the
    // font's shader checks will see.
    static zx::Ref<api::Material> NewMaterial(const char* shaderName)
    {
        return zx::New<api::Material>(
            zx::Str(std::string("Shader \"") + shaderName + "\" { SubShader { Pass { Color (1,1,1,1) } } }"));
    }
    // A 64 x 64 atlas whose entry "glyphs" is 20 x 20 at (10, 10) with 2 pixels of padding on every side.
    zx::Ref<kit::UIAtlas> PaddedAtlas()
    {
        zx::Ref<kit::UIAtlas> atlas = NewObject("Glyph Atlas")->AddComponent<kit::UIAtlas>();
        zx::Ref<api::Material> mat = zx::New<api::Material>(
            zx::Str("Shader \"Kit/Test\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} }"
                    " SubShader { Pass { Color (1,1,1,1) } } }"));
        // The entry's pixel rectangle is divided by this texture's size to get texture
        // coordinates, so 64 x 64 has to match the numbers the tests expect.
        mat->set_mainTexture(zx::New<api::Texture2D>(64, 64));
        atlas->set_spriteMaterial(mat);
        zx::Ref<kit::UISpriteData> sd = zx::New<kit::UISpriteData>();
        sd->name = zx::Str("glyphs");
        sd->SetRect(10, 10, 20, 20);
        sd->SetPadding(2, 2, 2, 2);
        atlas->get_spriteList()->Add(sd);
        return atlas;
    }
    // Rectangles are compared by their text, so two of them match as closely as ToString prints
    // them, and a failure shows readable values.
    static std::string RectText(api::Rect r) { return zx::ToUtf8(r.ToString()); }
    // The label's object is made under the panel's object. The label has no panel link until
    // frames have run, so tests that check the link must step first.
    zx::Ref<kit::UILabel> LabelOn(zx::Ref<UIFont> font, zx::Ref<kit::UIPanel> panel)
    {
        zx::Ref<kit::UILabel> l = NewObject("Label", panel->get_gameObject())->AddComponent<kit::UILabel>();
        l->set_bitmapFont(font);
        l->set_text(zx::Str("abc"));
        return l;
    }

    bool m_WasPlaying = false;
};

TEST_F(UIFontTest, TheChainEndAnswersAndIsValidStaysTheFontsOwn)
{
    zx::Ref<UIFont> a = MakeBitmapFont();
    zx::Ref<UIFont> b = NewFont("B");
    zx::Ref<UIFont> c = MakeBitmapFont();
    // A size other than the default 16 shows that the answer given by a has come across two links,
    // from c.
    c->get_bmFont()->set_charSize(24);
    zx::Ref<api::Material> cMat = NewMaterial("Kit/C");
    c->set_material(cMat);
    b->set_replacement(c);
    a->set_replacement(b);

    EXPECT_EQ(cMat.Get(), a->get_material().Get());
    EXPECT_EQ(c->get_bmFont().Get(), a->get_bmFont().Get());
    EXPECT_EQ(24, a->get_defaultSize());
    EXPECT_FALSE(a->get_isDynamic());
    EXPECT_TRUE(c->get_isValid());
    EXPECT_FALSE(a->get_isValid()) << "its own glyphs went with the replacement";

    zx::Ref<api::Font> dyn = MakeDynamicFont();
    // Only c changes here. Since a asks the end of its chain on each call, it turns dynamic
    // without being told.
    c->set_dynamicFont(dyn);
    EXPECT_TRUE(a->get_isDynamic());
    EXPECT_EQ(dyn.Get(), a->get_dynamicFont().Get());
    EXPECT_EQ(16, a->get_defaultSize()) << "a dynamic wrapper's size defaults to 16";
    EXPECT_FALSE(a->get_isValid());
}

TEST_F(UIFontTest, ReplacementsNeverFormACycle)
{
    zx::Ref<UIFont> a = NewFont("A");
    zx::Ref<UIFont> b = NewFont("B");
    zx::Ref<UIFont> c = NewFont("C");

    a->set_replacement(a);
    EXPECT_TRUE(a->get_replacement().IsNull()) << "itself counts as none";

    b->set_replacement(a);
    // With b → a in place, this call would close a loop of two. The setter drops b's link and
    // keeps the new one, so the result is a → b.
    a->set_replacement(b);
    EXPECT_EQ(b.Get(), a->get_replacement().Get());
    EXPECT_TRUE(b->get_replacement().IsNull()) << "the pair's old link is cleared first";

    // The chain is now a → b → c, so linking c to a would close a loop of three. Unlike the pair
    // above, this is refused: c keeps no replacement and stays the chain's end.
    b->set_replacement(c);
    LogCapture log;
    c->set_replacement(a);
    EXPECT_TRUE(c->get_replacement().IsNull());
    EXPECT_EQ(1u, log.CountContaining("leads back to it")) << log.All();
    EXPECT_EQ(c.Get(), a->ChainEnd());
}

TEST_F(UIFontTest, AStoredCycleIsReportedOnceAndEveryWalkEnds)
{
    // Written as a damaged file would load them, past the setter: A → B → C → A.
    zx::Ref<UIFont> fonts[3] = {NewFont("A"), NewFont("B"), NewFont("C")};
    // The setter refuses loops, so the links are written straight into the field at the offset
    // that reflection gives.
    const zx::Field* field = zx::ClassOf<UIFont>()->FindField("mReplacement");
    ASSERT_NE(nullptr, field);
    // The index (i + 1) % 3 gives 0 → 1, 1 → 2 and 2 → 0, which closes the ring.
    for (int i = 0; i < 3; ++i)
        *reinterpret_cast<zx::Ref<UIFont>*>(reinterpret_cast<char*>(fonts[i].Get()) + field->offset) = fonts[(i + 1) % 3];
    zx::Ref<kit::UIPanel> panel = NewObject("Panel")->AddComponent<kit::UIPanel>();
    LogCapture log;
    // The calls from here on start at fonts inside the ring. One that followed the links without a
    // stop would hang the test instead of failing it.
    zx::Ref<kit::UILabel> l = LabelOn(fonts[0], panel);
    (void)l->get_processedText();
    fonts[0]->MarkAsChanged();
    (void)fonts[0]->get_defaultSize();
    EXPECT_TRUE(UIFont::CheckIfRelated(fonts[0], fonts[2]));
    // The count covers all the calls above together, so the report must not be repeated for each
    // walk or for each font in the ring.
    EXPECT_EQ(1u, log.CountContaining("go round in a cycle")) << log.All();
}

TEST_F(UIFontTest, AReplacementForgetsTheFontsOwnData)
{
    zx::Ref<UIFont> a = MakeBitmapFont();
    a->set_material(NewMaterial("Kit/A"));
    // The font now holds a material, glyphs and a dynamic font at once, so each of the three can
    // be seen to go.
    a->set_dynamicFont(MakeDynamicFont());
    ASSERT_TRUE(a->get_isDynamic());
    zx::Ref<UIFont> b = NewFont("B");
    a->set_replacement(b);
    // Taking the replacement away makes a answer for itself again. What it held before is not
    // restored, because set_replacement dropped it when b came in.
    a->set_replacement(nullptr);
    EXPECT_TRUE(a->get_material().IsNull());
    EXPECT_TRUE(a->get_bmFont().IsNull());
    EXPECT_FALSE(a->get_isDynamic());
    EXPECT_FALSE(a->get_isValid());
    EXPECT_EQ(1, a->get_texWidth()) << "without a glyph table";
    EXPECT_EQ(16, a->get_defaultSize());
}

TEST_F(UIFontTest, APaddedAtlasSpriteWidensTheAreaAndTrimsTheGlyphs)
{
    zx::Ref<UIFont> font = NewFont("Font");
    zx::Ref<kit::BMFont> bm = font->get_bmFont();
    // The name ties the font to the atlas entry "glyphs"; the area and the trimming below both
    // depend on that entry being found.
    bm->set_spriteName(zx::Str("glyphs"));
    // A glyph over the whole padded area, 24 x 24 from its corner.
    zx::Ref<kit::BMGlyph> g = bm->GetGlyph('A', true);
    g->width = 24;
    g->height = 24;
    zx::Ref<kit::UIAtlas> atlas = PaddedAtlas();
    font->set_atlas(atlas);

    // The 20 x 20 entry at (10, 10) grows by 2 pixels on each side, to 24 x 24 at (8, 8).
    const api::Rect expected = kit::ZUDAMath::ConvertToTexCoords(api::Rect(8, 8, 24, 24), 64, 64);
    EXPECT_EQ(RectText(expected), RectText(font->get_uvRect()));
    // The glyph spanned 0 to 24 in the padded area, while the sprite's own pixels span 2 to 22.
    // Trimming therefore moves it to 2 and cuts its size to 20.
    EXPECT_EQ(2, g->x);
    EXPECT_EQ(2, g->y);
    EXPECT_EQ(20, g->width);
    EXPECT_EQ(20, g->height);

    // Without the atlas the font draws the same pixels through the atlas's material.
    zx::Ref<api::Material> atlasMat = atlas->get_spriteMaterial();
    font->set_atlas(nullptr);
    EXPECT_EQ(atlasMat.Get(), font->get_material().Get());
    EXPECT_EQ(RectText(expected), RectText(font->get_uvRect()));

    // A sprite name naming no entry is cleared and the whole texture is used.
    zx::Ref<UIFont> lost = NewFont("Lost");
    lost->get_bmFont()->set_spriteName(zx::Str("nowhere"));
    lost->set_atlas(atlas);
    EXPECT_TRUE(lost->get_sprite().IsNull());
    EXPECT_TRUE(zx::String::IsNullOrEmpty(lost->get_spriteName()));
    EXPECT_EQ(RectText(api::Rect(0, 0, 1, 1)), RectText(lost->get_uvRect()));
}

// A font without an atlas keeps the rectangle it is given; one that differs in any one value replaces it.
TEST_F(UIFontTest, TheOwnRectangleChangesWhenAnyOfItsValuesDoes)
{
    zx::Ref<UIFont> font = NewFont("Plain");
    // The later rectangles change width, height, x and y in turn, one value per step. A setter
    // that left one of the four out of its comparison would keep the old rectangle at that step.
    font->set_uvRect(api::Rect(0.5f, 0.5f, 0.25f, 0.25f));
    EXPECT_EQ(RectText(api::Rect(0.5f, 0.5f, 0.25f, 0.25f)), RectText(font->get_uvRect()));
    for (const api::Rect& next : {api::Rect(0.5f, 0.5f, 0.5f, 0.25f), api::Rect(0.5f, 0.5f, 0.5f, 0.125f),
                                  api::Rect(0.25f, 0.5f, 0.5f, 0.125f), api::Rect(0.25f, 0.0f, 0.5f, 0.125f)})
    {
        font->set_uvRect(next);
        EXPECT_EQ(RectText(next), RectText(font->get_uvRect()));
    }
}

TEST_F(UIFontTest, SymbolsMatchOnlyWithinTheText)
{
    // This font carries one symbol, the sequence ":)" drawn with the sprite "smile".
    zx::Ref<UIFont> font = MakeBitmapFont(true);
    struct Case
    {
        const char* text;
        int32_t offset;
        int32_t length;
        bool match;
    };
    // The length is counted from the start of the text, not from the offset. In "a:)" at offset 1,
    // length 3 leaves two characters and matches, while length 2 leaves only ":". A length past
    // the real end or a negative offset gives no match.
    for (const Case& c : {Case{"a:)", 1, 3, true}, Case{"a:)", 1, 2, false}, Case{"a:", 1, 2, false},
                          Case{":)", 0, 2, true}, Case{":)", 0, 5, false}, Case{":)", -1, 2, false}})
    {
        const bool matched = !font->MatchSymbol(zx::Str(c.text), c.offset, c.length).IsNull();
        EXPECT_EQ(c.match, matched) << c.text << " @" << c.offset << " /" << c.length;
    }
    EXPECT_TRUE(font->UsesSprite(zx::Str("smile")));
    EXPECT_FALSE(font->UsesSprite(zx::Str("")));
    // Renaming changes the sequence of the same symbol, so the old one stops matching at once and
    // the new one needs three characters.
    font->RenameSymbol(zx::Str(":)"), zx::Str(":-)"));
    EXPECT_TRUE(font->MatchSymbol(zx::Str(":)"), 0, 2).IsNull());
    EXPECT_FALSE(font->MatchSymbol(zx::Str(":-)"), 0, 3).IsNull());
    font->RemoveSymbol(zx::Str(":-)"));
    // Removing a sequence that no symbol has does nothing.
    font->RemoveSymbol(zx::Str("never there"));
    EXPECT_FALSE(font->get_hasSymbols());
}

TEST_F(UIFontTest, ChangesReLinkTheLabelsOfRelatedFonts)
{
    zx::Ref<kit::UIPanel> panel = NewObject("Panel")->AddComponent<kit::UIPanel>();
    ::Font* nativeA = nullptr;
    ::Font* nativeB = nullptr;
    zx::Ref<api::Font> dynA = MakeDynamicFont(&nativeA);
    zx::Ref<api::Font> dynB = MakeDynamicFont(&nativeB);
    // Only the first names are equal. The extra name on the first font does not keep the two from
    // being related.
    nativeA->m_FontNames = {"DejaVu Sans", "Fallback"};
    nativeB->m_FontNames = {"DejaVu Sans"};
    zx::Ref<UIFont> wrapA = NewFont("Wrap A");
    wrapA->set_dynamicFont(dynA);
    zx::Ref<UIFont> wrapB = NewFont("Wrap B");
    wrapB->set_dynamicFont(dynB);
    zx::Ref<UIFont> bitmap = MakeBitmapFont(true);
    EXPECT_TRUE(UIFont::CheckIfRelated(wrapA, wrapB)) << "one first font name";
    EXPECT_FALSE(UIFont::CheckIfRelated(wrapA, bitmap));

    zx::Ref<kit::UILabel> onB = LabelOn(wrapB, panel);
    zx::Ref<kit::UILabel> onBitmap = LabelOn(bitmap, panel);
    // The labels must be linked to the panel before the change, or a null panel afterwards would
    // prove nothing.
    Step(2);
    ASSERT_EQ(panel.Get(), onB->panel.Get());
    ASSERT_EQ(panel.Get(), onBitmap->panel.Get());

    // No label uses wrapA itself. The label on wrapB is reached only because the two fonts are
    // related, and the bitmap label must stay linked.
    wrapA->MarkAsChanged();
    EXPECT_TRUE(onB->panel.IsNull()) << "re-linked: dropped from its panel until its next update";
    EXPECT_EQ(panel.Get(), onBitmap->panel.Get());
    Step();
    ASSERT_EQ(panel.Get(), onB->panel.Get());

    // The atlas of the bitmap font re-links the fonts on it and their labels.
    bitmap->get_atlas()->MarkAsChanged();
    EXPECT_TRUE(onBitmap->panel.IsNull());
    EXPECT_EQ(panel.Get(), onB->panel.Get());
    Step();
    EXPECT_EQ(panel.Get(), onBitmap->panel.Get());
}

TEST_F(UIFontTest, ShaderTestsAreCachedUntilTheMaterialChanges)
{
    zx::Ref<UIFont> font = MakeBitmapFont();
    font->set_material(NewMaterial("Unlit/Premultiplied Colored"));
    EXPECT_TRUE(font->get_premultipliedAlphaShader());
    // This first question stores the answer false for the packed shader, which is why it is still
    // false after the packed material comes in below.
    EXPECT_FALSE(font->get_packedFontShader());
    font->set_material(NewMaterial("Unlit/Text Packed"));
    EXPECT_FALSE(font->get_premultipliedAlphaShader()) << "the material setter forgets the answer";
    EXPECT_FALSE(font->get_packedFontShader()) << "computed once per loaded font";

    // A fresh font is first asked after its packed material is set, so the stored answer is true.
    zx::Ref<UIFont> packed = MakeBitmapFont();
    packed->set_material(NewMaterial("Unlit/Text Packed"));
    EXPECT_TRUE(packed->get_packedFontShader());
}
} // namespace
