// Atlases: the name index and its repairs, the replacement chain (forwarding, refused cycles), pixel size,
// premultiplied alpha, random and matched listings, the default string order of sorting and the upgrade of
// legacy entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Zentrix/Metadata.h"
#include "Platform/Zentrix/StringCompare.h"
#include "Runtime/Graphics/ScriptApi/Texture.h"
#include "Runtime/Shaders/ScriptApi/ShaderClasses.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/WidgetKit/KitFixture.h"
#include "WidgetKit/Widgets/UIAtlas.h"
#include "WidgetKit/Widgets/UIFont.h"
#include "WidgetKit/Widgets/UIPanel.h"
#include "WidgetKit/Widgets/UISprite.h"

namespace
{
using kit::UIAtlas;
using kit::UIAtlasLegacySprite;
using kit::UISpriteData;

class UIAtlasTest : public KitFixture
{
protected:
    zx::Ref<UIAtlas> NewAtlas(const char* name, std::vector<const char*> names = {})
    {
        zx::Ref<UIAtlas> atlas = NewObject(name)->AddComponent<UIAtlas>();
        for (const char* n : names)
            Add(atlas, n);
        return atlas;
    }
    // Appends straight to the list without telling the atlas, which the lookup test relies on.
    // get_spriteList forwards to a replacement, so on a replaced atlas the entry would land in the
    // other atlas's list.
    static zx::Ref<UISpriteData> Add(zx::Ref<UIAtlas> atlas, const char* name)
    {
        zx::Ref<UISpriteData> sd = zx::New<UISpriteData>();
        sd->name = zx::Str(name);
        atlas->get_spriteList()->Add(sd);
        return sd;
    }
    // Builds a one-pass shader under the given name. The pass is the same for each name, so the
    // premultiplied-alpha test depends on the name alone.
    static zx::Ref<api::Material> NewMaterial(const char* shaderName)
    {
        return zx::New<api::Material>(
            zx::Str(std::string("Shader \"") + shaderName + "\" { SubShader { Pass { Color (1,1,1,1) } } }"));
    }
    static std::vector<std::string> Names(zx::Ref<kit::BetterList<zx::Ref<zx::String>>> list)
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < list->size; ++i)
            out.push_back(zx::ToUtf8((*list)[i]));
        return out;
    }
    static std::vector<std::string> Names(zx::Ref<UIAtlas> atlas)
    {
        std::vector<std::string> out;
        zx::Ref<zx::List<zx::Ref<UISpriteData>>> list = atlas->get_spriteList();
        for (int32_t i = 0; i < list->Count(); ++i)
            out.push_back(zx::ToUtf8((*list)[i]->name));
        return out;
    }
};

TEST_F(UIAtlasTest, LookupThroughTheNameIndex)
{
    zx::Ref<UIAtlas> atlas = NewAtlas("Atlas", {"b", "a"});
    EXPECT_TRUE(atlas->GetSprite(zx::Str("")).IsNull());
    EXPECT_TRUE(atlas->GetSprite(nullptr).IsNull());
    EXPECT_EQ("a", zx::ToUtf8(atlas->GetSprite(zx::Str("a"))->name));
    EXPECT_TRUE(atlas->GetSprite(zx::Str("A")).IsNull()) << "names compare exactly";

    // Entries added after the index was built are found.
    zx::Ref<UISpriteData> c = Add(atlas, "c");
    EXPECT_EQ(c.Get(), atlas->GetSprite(zx::Str("c")).Get());

    // Of two entries of one name the index gives the last.
    zx::Ref<UISpriteData> second = Add(atlas, "a");
    // Growth of the list is noticed without a call: the older a still sits at place 1, and the
    // lookup gives the new entry at place 3.
    EXPECT_EQ(second.Get(), atlas->GetSprite(zx::Str("a")).Get());

    // Sorted without telling the index: an index still in range gives the entry now at the old place.
    zx::Ref<UIAtlas> sorted = NewAtlas("Sorted", {"b", "a"});
    // This lookup has to come first: it builds the index with b at place 0. After the sort that
    // place holds a, which the index hands out for b until it is told of the change. Built after
    // the sort, the index would find b at once.
    ASSERT_EQ("b", zx::ToUtf8(sorted->GetSprite(zx::Str("b"))->name));
    sorted->SortAlphabetically();
    EXPECT_EQ("a", zx::ToUtf8(sorted->GetSprite(zx::Str("b"))->name));
    sorted->MarkSpriteListAsChanged();
    EXPECT_EQ("b", zx::ToUtf8(sorted->GetSprite(zx::Str("b"))->name));
}

TEST_F(UIAtlasTest, SortingUsesTheDefaultStringOrder)
{
    zx::Ref<UIAtlas> atlas = NewAtlas("Atlas", {"b", "apples", "Apple", "B", "apple", "_x", "a2", "a10"});
    // Case only breaks ties, lower case going first: apple, Apple, then apples. Digits compare as
    // characters, so a10 comes before a2, and the underscore goes ahead of the letters.
    atlas->SortAlphabetically();
    EXPECT_EQ((std::vector<std::string>{"_x", "a10", "a2", "apple", "Apple", "apples", "b", "B"}), Names(atlas));
    EXPECT_LT(zx::CompareStringsDefault(nullptr, zx::Str("")), 0);
    EXPECT_EQ(0, zx::CompareStringsDefault(zx::Str("Same"), zx::Str("Same")));
    EXPECT_GT(zx::CompareStringsDefault(zx::Str("abc"), zx::Str("ab")), 0);
}

TEST_F(UIAtlasTest, PixelSizeIsClampedAndOnlyAChangeTellsTheSprites)
{
    zx::Ref<UIAtlas> atlas = NewAtlas("Atlas", {"one"});
    atlas->set_spriteMaterial(NewMaterial("Unlit/Transparent Colored"));
    zx::Ref<kit::UIPanel> panel = NewObject("Panel")->AddComponent<kit::UIPanel>();
    zx::Ref<kit::UISprite> sprite = NewObject("Sprite", panel->get_gameObject())->AddComponent<kit::UISprite>();
    sprite->set_atlas(atlas);
    // Gives the sprite time to join its panel. That link then serves as the detector: an announced
    // change clears it, and the next step restores it.
    Step(2);
    ASSERT_EQ(panel.Get(), sprite->panel.Get());

    // 10 is held to the upper limit of 4, which still differs from the value before and so is
    // announced.
    atlas->set_pixelSize(10.0f);
    EXPECT_EQ(4.0f, atlas->get_pixelSize());
    EXPECT_TRUE(sprite->panel.IsNull()) << "re-linked: dropped from its panel until its next update";
    Step();
    ASSERT_EQ(panel.Get(), sprite->panel.Get());
    atlas->set_pixelSize(4.0f);
    EXPECT_EQ(panel.Get(), sprite->panel.Get()) << "the same value tells nobody";
    atlas->set_pixelSize(0.1f);
    EXPECT_EQ(0.25f, atlas->get_pixelSize());
}

TEST_F(UIAtlasTest, AReplacementAnswersForTheAtlas)
{
    zx::Ref<UIAtlas> a = NewAtlas("A", {"z", "y"});
    zx::Ref<UIAtlas> b = NewAtlas("B", {"own"});
    zx::Ref<api::Material> matA = NewMaterial("A");
    a->material = matA;
    a->set_replacement(b);
    EXPECT_TRUE(a->material.IsNull()) << "a replaced atlas forgets its own material";
    zx::Ref<api::Material> matB = NewMaterial("B");
    // From here the setters and lookups of a act on b: b gets the material and the pixel size, and
    // a's own z can no longer be found.
    a->set_spriteMaterial(matB);
    EXPECT_EQ(matB.Get(), b->material.Get());
    a->set_pixelSize(2.0f);
    EXPECT_EQ(2.0f, b->get_pixelSize());
    EXPECT_EQ(b->get_spriteList().Get(), a->get_spriteList().Get());
    EXPECT_FALSE(a->GetSprite(zx::Str("own")).IsNull());
    EXPECT_TRUE(a->GetSprite(zx::Str("z")).IsNull());
    EXPECT_TRUE(UIAtlas::CheckIfRelated(a, b));
    EXPECT_TRUE(UIAtlas::CheckIfRelated(b, a));
    EXPECT_FALSE(UIAtlas::CheckIfRelated(a, nullptr));

    // Sorting acts on the atlas's own list.
    zx::Ref<UIAtlas> c = NewAtlas("C", {"c2", "c1"});
    b->set_replacement(c);
    // a now forwards to b and on to c, but sorting does not follow the chain: c2 stays ahead of c1
    // in c's list.
    a->SortAlphabetically();
    EXPECT_EQ("c2", zx::ToUtf8((*c->get_spriteList())[0]->name));

    // Itself counts as none; a pair is broken before it forms.
    c->set_replacement(c);
    EXPECT_TRUE(c->get_replacement().IsNull());
    zx::Ref<UIAtlas> d = NewAtlas("D");
    zx::Ref<UIAtlas> e = NewAtlas("E");
    d->set_replacement(e);
    // The newer link wins: giving e the replacement d clears d's link to e, so d answers for
    // itself.
    e->set_replacement(d);
    EXPECT_TRUE(d->get_replacement().IsNull());
    EXPECT_EQ(d.Get(), e->get_replacement().Get());
}

TEST_F(UIAtlasTest, AReplacementThatWouldCloseALongerCycleIsRefused)
{
    zx::Ref<UIAtlas> a = NewAtlas("A", {"a"});
    zx::Ref<UIAtlas> b = NewAtlas("B");
    zx::Ref<UIAtlas> c = NewAtlas("C", {"c"});
    a->set_replacement(b);
    b->set_replacement(c);
    LogCapture log;
    // Unlike the pair in the test above, a ring of three is refused outright: c keeps no
    // replacement, the log says so once, and the chain from a through b to c goes on working, as
    // the lookup of c through a shows.
    c->set_replacement(a);
    EXPECT_TRUE(c->get_replacement().IsNull());
    EXPECT_EQ(1u, log.CountContaining("leads back to it")) << log.All();
    EXPECT_EQ("c", zx::ToUtf8(a->GetSprite(zx::Str("c"))->name));
    a->MarkAsChanged();
}

TEST_F(UIAtlasTest, AStoredCycleEndsEveryWalkAndIsReportedOnce)
{
    // Written as a damaged file would load them, past the setter: A → B → C → A.
    zx::Ref<UIAtlas> atlases[3] = {NewAtlas("A", {"a"}), NewAtlas("B"), NewAtlas("C")};
    // The setter would refuse this ring, so the link field is found by name in the class metadata
    // and written at its offset. The modulo in the loop points the last atlas back at the first.
    const zx::Field* field = zx::ClassOf<UIAtlas>()->FindField("mReplacement");
    ASSERT_NE(nullptr, field);
    for (int i = 0; i < 3; ++i)
        *reinterpret_cast<zx::Ref<UIAtlas>*>(reinterpret_cast<char*>(atlases[i].Get()) + field->offset) = atlases[(i + 1) % 3];
    // Kept open across the five calls below, so the one expected message covers them all, not one
    // for each walk.
    LogCapture log;
    EXPECT_TRUE(atlases[0]->GetSprite(zx::Str("missing")).IsNull());
    atlases[0]->GetSprite(zx::Str("a"));
    atlases[0]->MarkAsChanged();
    EXPECT_TRUE(UIAtlas::CheckIfRelated(atlases[0], atlases[2]));
    atlases[0]->get_spriteList();
    EXPECT_EQ(1u, log.CountContaining("go round in a cycle")) << log.All();
}

TEST_F(UIAtlasTest, AStoredFontCycleEndsTheFontsForwarding)
{
    // Fonts forward to their replacements as atlases do; a stored pair that names each other must not
    // send the sprite or texture-area queries round for ever.
    zx::Ref<kit::UIFont> a = NewObject("Font A")->AddComponent<kit::UIFont>();
    zx::Ref<kit::UIFont> b = NewObject("Font B")->AddComponent<kit::UIFont>();
    const zx::Field* field = zx::ClassOf<kit::UIFont>()->FindField("mReplacement");
    ASSERT_NE(nullptr, field);
    *reinterpret_cast<zx::Ref<kit::UIFont>*>(reinterpret_cast<char*>(a.Get()) + field->offset) = b;
    *reinterpret_cast<zx::Ref<kit::UIFont>*>(reinterpret_cast<char*>(b.Get()) + field->offset) = a;
    // Called with the pair already closed, so this setter has to come to an end as well. The
    // queries then fall back to no sprite and to the full 0 to 1 texture area.
    a->set_atlas(NewAtlas("Glyphs", {"glyphs"}));
    EXPECT_TRUE(a->get_sprite().IsNull());
    EXPECT_EQ(api::Rect(0, 0, 1, 1).ToString()->ToUtf8(), a->get_uvRect().ToString()->ToUtf8());
}

TEST_F(UIAtlasTest, PremultipliedAlphaIsCachedUntilTheMaterialChanges)
{
    zx::Ref<UIAtlas> atlas = NewAtlas("Atlas");
    // A first material is taken as straight alpha without looking at its shader.
    atlas->set_spriteMaterial(NewMaterial("Unlit/Premultiplied Colored"));
    EXPECT_FALSE(atlas->get_premultipliedAlpha());
    // A second material makes the atlas look at the shader, so the same shader name now counts as
    // premultiplied. Setting another material drops the remembered answer.
    atlas->set_spriteMaterial(NewMaterial("Unlit/Premultiplied Colored"));
    EXPECT_TRUE(atlas->get_premultipliedAlpha());
    atlas->set_spriteMaterial(NewMaterial("Unlit/Transparent Colored"));
    EXPECT_FALSE(atlas->get_premultipliedAlpha());
}

TEST_F(UIAtlasTest, RandomAndMatchedListings)
{
    zx::Ref<UIAtlas> atlas = NewAtlas("Atlas", {"btn", "btnA", "btnB", "other"});
    // An entry with exactly this name is returned ahead of a random choice, though btnA and btnB
    // share the prefix.
    EXPECT_EQ("btn", zx::ToUtf8(atlas->GetRandomSprite(zx::Str("btn"))));
    // With the exact name gone, the choice falls among the entries that begin with it. The list is
    // edited directly, so the index is told of the change.
    atlas->get_spriteList()->RemoveAt(0);
    atlas->MarkSpriteListAsChanged();
    for (int i = 0; i < 10; ++i)
    {
        const std::string pick = zx::ToUtf8(atlas->GetRandomSprite(zx::Str("btn")));
        EXPECT_TRUE(pick == "btnA" || pick == "btnB") << pick;
    }
    EXPECT_TRUE(atlas->GetRandomSprite(zx::Str("none")).IsNull());

    zx::Ref<UIAtlas> buttons = NewAtlas("Buttons", {"Button Hover", "button", "", "Hover"});
    // A match of the full name, ignoring case, ends the search: button is returned alone although
    // Button Hover contains the word too.
    EXPECT_EQ((std::vector<std::string>{"button"}), Names(buttons->GetListOfSprites(zx::Str("Button"))));
    // Without a full match the text is split at blanks, and each part must occur in the name,
    // whatever the order or case. Hover lacks "but", and button lacks "hov".
    EXPECT_EQ((std::vector<std::string>{"Button Hover"}), Names(buttons->GetListOfSprites(zx::Str("hov but"))));
    // Blanks alone leave no words to match, which gives the same list as no search text.
    EXPECT_EQ((std::vector<std::string>{"Button Hover", "button", "Hover"}), Names(buttons->GetListOfSprites(zx::Str("  "))));
    EXPECT_EQ((std::vector<std::string>{"Button Hover", "button", "Hover"}), Names(buttons->GetListOfSprites()));
}

TEST_F(UIAtlasTest, LegacyEntriesAreUpgradedOnFirstUse)
{
    struct Case
    {
        const char* name;
        UIAtlas::Coordinates coordinates;
        api::Rect outer, inner;
        float paddingLeft;
        // x, y, width, height, left, right, top, bottom borders, left padding
        std::vector<int32_t> expected;
    };
    // In pixels the borders are the gaps between the outer and inner rectangles: left 13 - 10 = 3,
    // right 40 - 37 = 3, top 22 - 20 = 2, bottom 60 - 54 = 6; the padding is a share of the width,
    // 0.1 * 30 = 3. In texture coordinates x is 0.25 * 512 = 128, and the inner part ends at 0.75
    // below an outer top of 1, a top border of 0.25 * 512 = 128.
    const Case cases[] = {
        {"pixels", UIAtlas::Coordinates::Pixels, api::Rect(10, 20, 30, 40), api::Rect(13, 22, 24, 32), 0.1f,
         {10, 20, 30, 40, 3, 3, 2, 6, 3}},
        // Texture coordinates count y from the bottom (the inner part at the outer's foot has a top border in
        // pixels); without a main texture the atlas takes 512 x 512.
        {"texcoords", UIAtlas::Coordinates::TexCoords, api::Rect(0.25f, 0.5f, 0.25f, 0.5f),
         api::Rect(0.25f, 0.5f, 0.125f, 0.25f), 0.0f, {128, 0, 128, 256, 0, 64, 128, 0, 0}},
    };
    for (const Case& c : cases)
    {
        zx::Ref<UIAtlas> atlas = NewAtlas(c.name);
        atlas->material = NewMaterial("Legacy");
        atlas->mCoordinates = c.coordinates;
        zx::Ref<UIAtlasLegacySprite> old = zx::New<UIAtlasLegacySprite>();
        old->name = zx::Str("old");
        old->outer = c.outer;
        old->inner = c.inner;
        old->paddingLeft = c.paddingLeft;
        atlas->sprites->Add(old);
        // The lookup itself triggers the conversion; Upgrade is not called first.
        zx::Ref<UISpriteData> sd = atlas->GetSprite(zx::Str("old"));
        ASSERT_FALSE(sd.IsNull()) << c.name;
        EXPECT_EQ(c.expected, (std::vector<int32_t>{sd->x, sd->y, sd->width, sd->height, sd->borderLeft, sd->borderRight,
                                                    sd->borderTop, sd->borderBottom, sd->paddingLeft}))
            << c.name;
        // Converted entries leave the legacy list, so the Upgrade call after this finds nothing to
        // do and returns false.
        EXPECT_EQ(0, atlas->sprites->Count()) << c.name;
        EXPECT_FALSE(atlas->Upgrade()) << c.name << ": converted once";
    }

    // A damaged legacy rectangle keeps its entry's name, draws nothing and is named in the log once, in pixels
    // and in texture coordinates (whose conversion rounds NaN to an ordinary number).
    for (UIAtlas::Coordinates coordinates : {UIAtlas::Coordinates::Pixels, UIAtlas::Coordinates::TexCoords})
    {
        zx::Ref<UIAtlas> damaged = NewAtlas("Damaged");
        damaged->material = NewMaterial("Legacy");
        damaged->mCoordinates = coordinates;
        zx::Ref<UIAtlasLegacySprite> bad = zx::New<UIAtlasLegacySprite>();
        // One NaN coordinate spoils the whole rectangle although its size is valid; the new entry
        // gets width 0.
        bad->outer = api::Rect(std::nanf(""), 0, 0.5f, 0.5f);
        damaged->sprites->Add(bad);
        // Has to be open before the first get_spriteList, which converts the entry and logs. The
        // second call below adds no message.
        LogCapture log;
        EXPECT_EQ(1, damaged->get_spriteList()->Count());
        EXPECT_EQ(0, (*damaged->get_spriteList())[0]->width);
        EXPECT_EQ(1u, log.CountContaining("damaged rectangles")) << log.All();
    }

    // Without a material there is no texture to measure against: the legacy entries wait, unconverted.
    zx::Ref<UIAtlas> bare = NewAtlas("Bare");
    zx::Ref<UIAtlasLegacySprite> waiting = zx::New<UIAtlasLegacySprite>();
    waiting->name = zx::Str("waiting");
    waiting->outer = api::Rect(10, 20, 30, 40);
    bare->sprites->Add(waiting);
    // False here means that nothing was converted, not that nothing is pending: the count stays at
    // 1, and a lookup does not force the conversion either.
    EXPECT_FALSE(bare->Upgrade());
    EXPECT_EQ(1, bare->sprites->Count());
    EXPECT_TRUE(bare->GetSprite(zx::Str("waiting")).IsNull());
}
} // namespace
