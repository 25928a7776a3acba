// The UI framework's recipe helpers put what they make into the level file they are given, as the other recipe
// helpers do: copied into a level of one's own, a camera, a rect and its image land in that level, not in the
// main scene. (Among the player's tests: their program links the UI framework's script image.)
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Platform/Zentrix/Runtime.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Mono/MonoScript.h"
#include "Tests/Runtime/File/TemporaryFolder.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/SampleData.h"
#include "Tools/DataBuilder/ScriptData.h"
#include "Tools/DataBuilder/UICanvasData.h"

namespace
{
TEST(UIRecipeHelpers, PutEveryObjectIntoTheLevelFileTheyAreGiven)
{
    TemporaryFolder bundle;
    size_t inMain = 0;
    std::map<int, int> inLevel;
    bool imageMade = false;
    const bool built = BuildDataFolder(
        bundle.Path() + "/Data",
        [&](DataFileBuilder& builder) {
            // The main data's managers (the script manager among them) before the helpers.
            DescribeMainDataManagers(builder, "UI Helpers", {"Assets/Main.scene", "Assets/Mine.scene"});
            const size_t managers = builder.GetObjects("mainData").size();
            const unsigned char blue[3] = {20, 40, 200};
            MonoScript* image = AddScriptAsset(builder, "level1", "Image", "VeltoEngine.UI", zx::kEngineUIImageName);
            uicanvas::AddUICamera(builder, "level1", blue);
            UI::RectTransform* rect = uicanvas::AddRect(builder, "level1", "Button", nullptr, {0, 0, 160, 60});
            imageMade = rect != nullptr && uicanvas::AddImage(builder, "level1", *image, *rect, blue) != nullptr;
            inMain = builder.GetObjects("mainData").size() - managers;
            for (Object* object : builder.GetObjects("level1"))
                ++inLevel[object->GetClassID()];
        },
        &RegisterSampleDataClasses);
    EXPECT_TRUE(built);
    EXPECT_TRUE(imageMade);
    EXPECT_EQ(0u, inMain);
    // The camera's and the button's objects, the camera, the button's rect, its renderer and its image, and the
    // image's script.
    const std::map<int, int> expected = {{kGameObjectClassID, 2}, {kTransformClassID, 1},   {kCameraClassID, 1},
                                         {kRectTransformClassID, 1}, {kCanvasRendererClassID, 1},
                                         {kDuruZizezodovClassID, 1}, {kMonoScriptClassID, 1}};
    EXPECT_EQ(expected, inLevel);
}
} // namespace
