// The in-game screens' recipe when one of the kit's script classes cannot be found: nothing of the screens
// is handed back as made, and the missing class is named.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Misc/Loading/PreloadData.h"
#include "Runtime/Mono/MonoScript.h"
#include "Tests/Runtime/File/TemporaryFolder.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/Game/GameRecipes.h"
#include "Tools/DataBuilder/Game/IngameScreensData.h"
#include "Tools/DataBuilder/RecipeObjects.h"
#include "Tools/DataBuilder/SampleData.h"
#include "Tools/DataBuilder/ScriptData.h"
#include "WidgetKit/Widgets/UIAtlas.h"
#include "WidgetKit/Widgets/UIFont.h"

namespace
{
namespace gr = gamerecipe;

// The failure comes from a step well after the controller was made: the screens' sprites, their class
// listed under a namespace that has none of that name.
TEST(IngameScreensDataTest, AKitClassThatCannotBeFoundLeavesNothingMade)
{
    TemporaryFolder folder;
    IngameScreens made;
    bool described = false;
    LogCapture log;
    BuildDataFolder(folder.Path() + "/Data", [&](DataFileBuilder& builder) {
        DescribeMainDataManagers(builder, "Screens", {"Assets/Screens.scene"});
        PreloadData* preload = recipe::Make<PreloadData>("");
        builder.AddObject("sharedassets0.assets", *preload, 1);
        MonoScript* lost = AddScriptAsset(builder, "sharedassets0.assets", "UISprite", "Nowhere", zx::kFirstpassImageName);
        preload->m_Assets.push_back(PPtr<Object>(lost));
        IngameScreensLook look;
        Transform* kit = recipe::AddGameObject(builder, "level0", "Kit", nullptr);
        look.atlas = gr::Instance<kit::UIAtlas>(AddScriptBehaviour(
            builder, "level0", *kit, *PreloadedScript(builder, *preload, "UIAtlas", zx::kFirstpassImageName)));
        look.font = gr::Instance<kit::UIFont>(AddScriptBehaviour(
            builder, "level0", *kit, *PreloadedScript(builder, *preload, "UIFont", zx::kFirstpassImageName)));
        ASSERT_TRUE(look.atlas && look.font);
        made = DescribeIngameScreens(builder, *preload, "level0", look);
        described = true;
    });
    ASSERT_TRUE(described);
    EXPECT_EQ(nullptr, made.controller);
    EXPECT_EQ(nullptr, made.controllerObject);
    EXPECT_EQ(nullptr, made.root);
    EXPECT_EQ(nullptr, made.preStart);
    EXPECT_EQ(nullptr, made.shareCamera);
    EXPECT_LE(1u, log.CountContaining("The in-game screens' script class UISprite could not be found")) << log.All();
}
} // namespace
