// The kit's sprites level run by the player host in-process, as velto-player runs it: the atlas prefab of the
// shared assets with its entries and material, the atlas sprites, the texture widget and the engine sprite
// widget come back from velto-data's files with their stored fields, link their images and fill their geometry.
#include "Tests/Tools/Player/LevelRunFixture.h"

#include <string>

#include "Tests/Support/LogCapture.h"
#include "Tests/WidgetKit/KitDataRunFixture.h"
#include "Tools/DataBuilder/KitTestData.h"
#include "WidgetKit/Widgets/UI2DSprite.h"
#include "WidgetKit/Widgets/UIAtlas.h"
#include "WidgetKit/Widgets/UISprite.h"
#include "WidgetKit/Widgets/UITexture.h"

namespace
{
class KitSpritesLevelTest : public LevelRunFixture
{
protected:
    KitSpritesLevelTest() : LevelRunFixture("KitSprites") {}

    void SetUp() override
    {
        LevelRunFixture::SetUp();
        m_DataFolder = m_Bundle.Path() + "/Data";
        ASSERT_TRUE(BuildKitTestFolder(m_DataFolder));
    }

    void WatchLevelPass() override
    {
        m_Seen.clear();
        if (kit::UIAtlas* atlas = KitScriptOn<kit::UIAtlas>(kKitAtlasName))
        {
            // A prefab of the shared assets stays persistent; a scene object would not be.
            Velto::GameObject* prefab = FindGameObject(kKitAtlasName);
            m_Seen += std::string(prefab && prefab->IsPersistent() ? "prefab " : "scene ") + "atlas " +
                      std::to_string(atlas->get_spriteList()->Count()) + " entries";
            zx::Ref<kit::UISpriteData> b = atlas->GetSprite(zx::Str("bordered"));
            if (!b.IsNull())
                m_Seen += ", bordered " + std::to_string(b->width) + "x" + std::to_string(b->height) + " borders " +
                          std::to_string(b->borderLeft) + " " + std::to_string(b->borderRight) + " " +
                          std::to_string(b->borderTop) + " " + std::to_string(b->borderBottom);
            zx::Ref<api::Texture> tex = atlas->get_texture();
            m_Seen += tex ? ", texture " + std::to_string(tex->get_width()) : ", no texture";
        }
        for (const char* name : {"Simple", "Sliced", "Padded", "Tiled", "Filled"})
            if (kit::UISprite* s = KitScriptOn<kit::UISprite>(name))
                m_Seen += std::string("; ") + name + " " + zx::ToUtf8(s->get_spriteName()) + (s->get_isValid() ? " valid " : " invalid ") +
                          std::to_string(s->geometry->verts->size);
        if (kit::UITexture* t = KitScriptOn<kit::UITexture>("Texture"))
            m_Seen += "; Texture " + std::to_string(t->geometry->verts->size);
        if (kit::UI2DSprite* s = KitScriptOn<kit::UI2DSprite>("Sprite 2D"))
            m_Seen += std::string("; Sprite 2D ") + (s->get_sprite2D() ? "with sprite " : "without sprite ") +
                      std::to_string(s->geometry->verts->size);
    }

    TemporaryFolder m_Bundle;
    std::string m_DataFolder;
    std::string m_Seen;
};

TEST_F(KitSpritesLevelTest, AtlasSpritesTextureAndEngineSpriteComeBackAndFill)
{
    LogCapture cap;
    ASSERT_EQ(0, Run({"--data", m_DataFolder, "--size", "640x480", "--frames", "6"})) << cap.All();
    ASSERT_GT(m_PassesInLevel, 2) << "the level did not load\n" << cap.All();
    EXPECT_EQ(0u, cap.CountContaining("Exception")) << cap.All();
    EXPECT_EQ(0u, cap.CountContaining("script")) << cap.All();
    // Sliced: 9 quads; tiled 3 x 2; filled and simple one quad each.
    EXPECT_EQ("prefab atlas 3 entries, bordered 24x24 borders 5 6 5 6, texture 64; Simple simple valid 4; Sliced bordered valid 36; "
              "Padded padded valid 4; Tiled simple valid 24; Filled simple valid 4; Texture 4; Sprite 2D with sprite 4",
              m_Seen);
}
} // namespace
