// The kit's sprites level run by the player host in-process, as velto-player runs it: the atlas prefab of the
// shared assets with its entries and material, the atlas sprites, the texture widget and the engine sprite
// widget come back from velto-data's files with their stored fields, link their images and fill their geometry;
// the inactive stored images keep every field of their own as written, and a legacy atlas converts on first use.
#include "Tests/Tools/Player/LevelRunFixture.h"

#include <cmath>
#include <sstream>
#include <string>

#include "Tests/Support/LogCapture.h"
#include "Tests/WidgetKit/KitDataRunFixture.h"
#include "Runtime/Export/ScriptApi/Object.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/KitTestData.h"
#include "WidgetKit/Widgets/UI2DSprite.h"
#include "WidgetKit/Widgets/UIAtlas.h"
#include "WidgetKit/Widgets/UISprite.h"
#include "WidgetKit/Widgets/UITexture.h"

namespace
{
// The sprites level with damaged atlas data: the prefab's simple entry of negative width and its padded entry
// outside the texture; the tiled sprite on the stored atlas's entry, now of negative height; the filled sprite
// on a legacy entry whose rectangle in texture coordinates holds NaN.
void DescribeDamagedKitSpritesData(DataFileBuilder& builder)
{
    // The sound level is described first because the lookups below find its objects by name. The
    // edits then land on those objects before the folder is written from them.
    DescribeKitTestData(builder);
    kit::UIAtlas* prefab = KitScriptOn<kit::UIAtlas>(kKitAtlasName);
    kit::UIAtlas* stored = KitScriptOn<kit::UIAtlas>("Stored Atlas");
    kit::UIAtlas* legacy = KitScriptOn<kit::UIAtlas>("Stored Legacy");
    kit::UISprite* tiled = KitScriptOn<kit::UISprite>("Tiled");
    kit::UISprite* filled = KitScriptOn<kit::UISprite>("Filled");
    // A missing object fails the test and returns here, before any of the five pointers is used.
    ASSERT_TRUE(prefab && stored && legacy && tiled && filled);
    zx::Ref<zx::List<zx::Ref<kit::UISpriteData>>> entries = prefab->get_spriteList();
    for (int32_t i = 0; i < entries->Count(); ++i)
    {
        // A reference to the entry itself, so the edits reach the atlas and not a copy. Entries
        // are matched by name, which keeps this independent of their order in the list; "bordered"
        // is left alone as the sound control.
        kit::UISpriteData& sd = *(*entries)[i];
        if (zx::ToUtf8(sd.name) == "simple")
            sd.width = -16;
        // The texture is 64 wide, so an entry starting at 60 has only four columns left before the
        // right edge.
        if (zx::ToUtf8(sd.name) == "padded")
            sd.x = 60;
    }
    (*stored->get_spriteList())[0]->height = -40;
    // Tiled showed the prefab's "simple" entry until now. Moving it to the stored atlas gives it a
    // bad entry of its own, so Simple, Padded and Tiled account for three separate messages in the
    // test below.
    tiled->mAtlas = zx::Ref<kit::UIAtlas>(stored);
    tiled->mSpriteName = zx::Str("stored");
    (*legacy->sprites)[0]->outer.m_XMin = std::nanf("");
    // Filled takes the legacy atlas, whose damage is met while its old entries are converted
    // rather than when a finished entry is fitted to the texture. That is why it is counted under
    // a different message.
    filled->mAtlas = zx::Ref<kit::UIAtlas>(legacy);
    filled->mSpriteName = zx::Str("legacy");
}

// Runs the sprites level and turns what the widgets hold into two lines of text, which the tests
// compare whole. SetUp writes the sound data folder, WatchLevelPass records the state during the
// run, and StoredImages describes the inactive objects. A missing object simply leaves its part
// out of the text, so the comparison fails and shows which one is gone.
class KitSpritesLevelTest : public LevelRunFixture
{
protected:
    KitSpritesLevelTest() : LevelRunFixture("KitSprites") {}

    void SetUp() override
    {
        LevelRunFixture::SetUp();
        m_DataFolder = m_Bundle.Path() + "/Data";
        // Both tests start from this sound folder; the damaged one then builds over it at the same
        // path.
        ASSERT_TRUE(BuildKitTestFolder(m_DataFolder));
    }

    void WatchLevelPass() override
    {
        // The text is rebuilt on each pass, so after the run it describes the last one, when links
        // and geometry have had several frames to settle.
        m_Seen.clear();
        if (kit::UIAtlas* atlas = KitScriptOn<kit::UIAtlas>(kKitAtlasName))
        {
            // A prefab of the shared assets stays persistent; a scene object would not be.
            Velto::GameObject* prefab = FindGameObject(kKitAtlasName);
            m_Seen += std::string(prefab && prefab->IsPersistent() ? "prefab " : "scene ") + "atlas " +
                      std::to_string(atlas->get_spriteList()->Count()) + " entries";
            // A lookup by name through the atlas, as opposed to walking its list. When nothing is
            // found the borders are left out of the text.
            zx::Ref<kit::UISpriteData> b = atlas->GetSprite(zx::Str("bordered"));
            if (!b.IsNull())
                m_Seen += ", bordered " + std::to_string(b->width) + "x" + std::to_string(b->height) + " borders " +
                          std::to_string(b->borderLeft) + " " + std::to_string(b->borderRight) + " " +
                          std::to_string(b->borderTop) + " " + std::to_string(b->borderBottom);
            zx::Ref<api::Texture> tex = atlas->get_texture();
            m_Seen += tex ? ", texture " + std::to_string(tex->get_width()) : ", no texture";
        }
        // The order of these names is the order in the expected text. The number after each is its
        // vertex count, four to a quad: Sliced has 9 quads and gives 36, Tiled has 3 x 2 and gives
        // 24. A count of 0 means that the widget filled nothing.
        for (const char* name : {"Simple", "Sliced", "Padded", "Tiled", "Filled"})
            if (kit::UISprite* s = KitScriptOn<kit::UISprite>(name))
                m_Seen += std::string("; ") + name + " " + zx::ToUtf8(s->get_spriteName()) + (s->get_isValid() ? " valid " : " invalid ") +
                          std::to_string(s->geometry->verts->size);
        if (kit::UITexture* t = KitScriptOn<kit::UITexture>("Texture"))
            m_Seen += "; Texture " + std::to_string(t->geometry->verts->size);
        if (kit::UI2DSprite* s = KitScriptOn<kit::UI2DSprite>("Sprite 2D"))
            m_Seen += std::string("; Sprite 2D ") + (s->get_sprite2D() ? "with sprite " : "without sprite ") +
                      std::to_string(s->geometry->verts->size);
        // The stored images are read once, before anything uses the legacy atlas.
        if (m_Stored.empty())
            m_Stored = StoredImages();
    }

    static std::string Name(api::Object* object) { return object ? zx::ToUtf8(object->get_name()) : "none"; }
    // Writes the corner and then the size, not two corners. The stream drops trailing zeros, so
    // 0.5 reads as "0.5" where std::to_string would give "0.500000".
    static std::string RectText(const api::Rect& r)
    {
        std::ostringstream out;
        out << "(" << r.m_XMin << " " << r.m_YMin << " " << r.m_Width << " " << r.m_Height << ")";
        return out.str();
    }
    // Describes the inactive objects field by field. Enumerations are written as their numbers and
    // flags as 0 or 1, so renumbering an enumeration changes the text. Reading is not free of
    // effects, since asking the legacy atlas for an entry converts it; the order of the steps
    // below matters.
    static std::string StoredImages()
    {
        std::ostringstream out;
        if (kit::UIAtlas* atlas = KitScriptOn<kit::UIAtlas>("Stored Atlas"))
        {
            out << "atlas " << Name(atlas->material.Get()) << " pixel size " << atlas->get_pixelSize() << " coordinates "
                << static_cast<int>(atlas->mCoordinates);
            zx::Ref<zx::List<zx::Ref<kit::UISpriteData>>> list = atlas->get_spriteList();
            for (int32_t i = 0; i < list->Count(); ++i)
            {
                const kit::UISpriteData& sd = *(*list)[i];
                out << " entry " << zx::ToUtf8(sd.name) << " " << sd.x << " " << sd.y << " " << sd.width << " " << sd.height
                    << " borders " << sd.borderLeft << " " << sd.borderRight << " " << sd.borderTop << " " << sd.borderBottom
                    << " paddings " << sd.paddingLeft << " " << sd.paddingRight << " " << sd.paddingTop << " "
                    << sd.paddingBottom;
            }
        }
        if (kit::UIAtlas* legacy = KitScriptOn<kit::UIAtlas>("Stored Legacy"))
        {
            out << "; legacy";
            // The old list is written out before GetSprite is called below, so the text shows the
            // entries as they were loaded.
            for (int32_t i = 0; i < legacy->sprites->Count(); ++i)
            {
                const kit::UIAtlasLegacySprite& old = *(*legacy->sprites)[i];
                out << " " << zx::ToUtf8(old.name) << " " << RectText(old.outer) << " "
                    << RectText(old.inner) << " rotated " << old.rotated << " paddings " << old.paddingLeft
                    << " " << old.paddingRight << " " << old.paddingTop << " " << old.paddingBottom;
            }
            // This lookup triggers the conversion from texture coordinates to pixels. The outer
            // rectangle (0.5 0.5 0.5 0.5) becomes 32 0 32 32: half of 64 is 32, and y is counted
            // from the top, 1 - (0.5 + 0.5) = 0. The left border is (0.625 - 0.5) * 64 = 8.
            // Paddings are shares of the entry's own size, so 0.25 of 32 gives 8 and 0.0625 gives
            // 2.
            if (zx::Ref<kit::UISpriteData> sd = legacy->GetSprite(zx::Str("legacy")))
                out << " becomes " << sd->x << " " << sd->y << " " << sd->width << " " << sd->height << " borders "
                    << sd->borderLeft << " " << sd->borderRight << " " << sd->borderTop << " " << sd->borderBottom
                    << " paddings " << sd->paddingLeft << " " << sd->paddingRight << " " << sd->paddingTop << " "
                    << sd->paddingBottom;
        }
        if (kit::UIAtlas* forward = KitScriptOn<kit::UIAtlas>("Stored Forward"))
            out << "; forward to " << Name(forward->get_replacement().Get());
        // The five part types are written without spaces in the order centre, left, right, bottom,
        // top, so "20202" is five values and not one number.
        if (kit::UISprite* s = KitScriptOn<kit::UISprite>("Stored Sprite"))
            out << "; sprite " << Name(s->get_atlas().Get()) << " " << zx::ToUtf8(s->get_spriteName()) << " centre "
                << s->mFillCenter << " type " << static_cast<int>(s->mType) << " fill " << static_cast<int>(s->mFillDirection)
                << " " << s->mFillAmount << " invert " << s->mInvert << " flip " << static_cast<int>(s->mFlip) << " parts "
                << static_cast<int>(s->centerType) << static_cast<int>(s->leftType) << static_cast<int>(s->rightType)
                << static_cast<int>(s->bottomType) << static_cast<int>(s->topType);
        if (kit::UITexture* t = KitScriptOn<kit::UITexture>("Stored Texture"))
            out << "; texture " << RectText(t->mRect) << " " << Name(t->mTexture.Get()) << " "
                << Name(t->mMat.Get()) << " " << Name(t->mShader.Get()) << " border " << t->mBorder.x << " "
                << t->mBorder.y << " " << t->mBorder.z << " " << t->mBorder.w << " aspect " << t->mFixedAspect;
        // The border here is 4 3 2 1 against the texture widget's 1 2 3 4, so values swapped
        // between the two or read in the wrong order show up in the text.
        if (kit::UI2DSprite* s = KitScriptOn<kit::UI2DSprite>("Stored Sprite 2D"))
            out << "; engine sprite " << Name(s->mSprite.Get()) << " " << Name(s->mMat.Get()) << " "
                << Name(s->mShader.Get()) << " border " << s->mBorder.x << " " << s->mBorder.y << " " << s->mBorder.z
                << " " << s->mBorder.w << " aspect " << s->mFixedAspect << " pixel size " << s->mPixelSize << " next "
                << Name(s->nextSprite.Get());
        return out.str();
    }

    // Owns the folder on disk that m_DataFolder points into.
    TemporaryFolder m_Bundle;
    std::string m_DataFolder;
    // The active widgets as of the latest pass.
    std::string m_Seen;
    // The inactive objects as of the first pass that found any; later passes leave it alone.
    std::string m_Stored;
};

TEST_F(KitSpritesLevelTest, AtlasSpritesTextureAndEngineSpriteComeBackAndFill)
{
    LogCapture cap;
    ASSERT_EQ(0, Run({"--data", m_DataFolder, "--size", "640x480", "--frames", "6"})) << cap.All();
    // Guards the comparisons below: without passes in the level both texts would be empty, and the
    // log is the better clue.
    ASSERT_GT(m_PassesInLevel, 2) << "the level did not load\n" << cap.All();
    EXPECT_EQ(0u, cap.CountContaining("Exception")) << cap.All();
    // Counts every message that contains this word, so a new harmless log line using it would fail
    // the test too.
    EXPECT_EQ(0u, cap.CountContaining("script")) << cap.All();
    // Sliced: 9 quads; tiled 3 x 2; filled and simple one quad each.
    EXPECT_EQ("prefab atlas 3 entries, bordered 24x24 borders 5 6 5 6, texture 64; Simple simple valid 4; Sliced bordered valid 36; "
              "Padded padded valid 4; Tiled simple valid 24; Filled simple valid 4; Texture 4; Sprite 2D with sprite 4",
              m_Seen);
    EXPECT_EQ("atlas Kit Atlas pixel size 2 coordinates 1 entry stored 1 2 30 40 borders 5 6 7 8 paddings 9 10 11 12; "
              "legacy legacy (0.5 0.5 0.5 0.5) (0.625 0.625 0.25 0.25) rotated 1 paddings 0.25 0.5 0.125 0.0625 "
              "becomes 32 0 32 32 borders 8 8 8 8 paddings 8 16 4 2; forward to Kit Atlas; "
              "sprite Stored Atlas stored centre 0 type 4 fill 3 0.25 invert 1 flip 3 parts 20202; "
              "texture (0.25 0.5 0.5 0.25) Kit Atlas Texels Kit Atlas Unlit/Transparent Colored border 1 2 3 4 aspect 1; "
              "engine sprite Kit Quadrants Kit Atlas Unlit/Transparent Colored border 4 3 2 1 aspect 1 pixel size 2.5 "
              "next Kit Quadrants",
              m_Stored);
}

TEST_F(KitSpritesLevelTest, DamagedAtlasDataLogsOnceAndDrawsNothingForTheBadEntries)
{
    // Replaces the sound folder from SetUp before the player starts.
    ASSERT_TRUE(BuildDataFolder(m_DataFolder, &DescribeDamagedKitSpritesData));
    LogCapture cap;
    ASSERT_EQ(0, Run({"--data", m_DataFolder, "--size", "640x480", "--frames", "8"})) << cap.All();
    // Several passes are needed for the counts below to mean anything: a message repeated on each
    // frame would then exceed them.
    ASSERT_GT(m_PassesInLevel, 4) << "the level did not load\n" << cap.All();
    EXPECT_EQ(0u, cap.CountContaining("Exception")) << cap.All();
    // Each bad entry is named once however many frames draw it (the legacy one by its atlas, as it converts);
    // the sound sliced sprite and the other widgets still draw.
    EXPECT_EQ(3u, cap.CountContaining("does not fit its texture")) << cap.All();
    EXPECT_EQ(1u, cap.CountContaining("damaged rectangles")) << cap.All();
    // "valid" with 0 vertices is the intended pair: the sprite still finds its entry by name, but
    // the entry's rectangle yields no geometry. Sliced keeps its 36 vertices although its atlas
    // also holds two bad entries.
    EXPECT_EQ("prefab atlas 3 entries, bordered 24x24 borders 5 6 5 6, texture 64; Simple simple valid 0; "
              "Sliced bordered valid 36; Padded padded valid 0; Tiled stored valid 0; Filled legacy valid 0; Texture 4; "
              "Sprite 2D with sprite 4",
              m_Seen);
}
} // namespace
