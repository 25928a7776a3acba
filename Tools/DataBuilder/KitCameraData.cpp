// The kit camera level's recipe.
#include "Tools/DataBuilder/KitCameraData.h"

#include <string>

#include "Platform/Zentrix/Runtime.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Misc/Loading/PreloadData.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Tools/DataBuilder/KitControlsData.h"
#include "Tools/DataBuilder/KitRecipe.h"
#include "Tools/DataBuilder/KitTextData.h"
#include "Tools/DataBuilder/RecipeObjects.h"
#include "Tools/DataBuilder/ScriptData.h"
#include "Tools/SampleScripts/KitQuad.h"
#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Interaction/UIDraggableCamera.h"
#include "WidgetKit/Widgets/UIPanel.h"
#include "WidgetKit/Widgets/UIRoot.h"

namespace
{
// A kit quad on a new object under `parent` at (x, y).
Transform* AddMapQuad(DataFileBuilder& builder, const char* level, MonoScript& quadScript, Transform& parent,
                      const std::string& name, float x, float y, int width, int height, int depth, api::Color color)
{
    // The object is placed whether or not the quad's instance could be made, so the returned
    // transform can always be used as a parent or for further components.
    Transform* t = AddKitPlaced(builder, level, &parent, name.c_str(), x, y);
    if (auto* quad = static_cast<sample::KitQuad*>(AddScriptInstance(builder, level, *t, quadScript, "kit camera level")))
    {
        quad->mColor = color;
        quad->mWidth = width;
        quad->mHeight = height;
        quad->mDepth = depth;
    }
    return t;
}
} // namespace

// Builds the map first and the camera after it, because the draggable camera needs the map for its
// bounds and the backdrop's forwarder needs the draggable camera. The three scripts passed in are
// shared with the caller's other levels and are not added to the preload list here.
void DescribeKitCameraLevel(DataFileBuilder& builder, PreloadData& preload, MonoScript& rootScript, MonoScript& panelScript,
                            MonoScript& quadScript, const char* level)
{
    MonoScript& cameraScript = *PreloadedScript(builder, preload, "UICamera", zx::kFirstpassImageName);
    MonoScript& draggableScript = *PreloadedScript(builder, preload, "UIDraggableCamera", zx::kFirstpassImageName);
    MonoScript& forwardScript = *PreloadedScript(builder, preload, "UIDragCamera", zx::kFirstpassImageName);

    Transform* root = recipe::AddGameObject(builder, level, kKitMapRootName, nullptr);
    AddScriptInstance(builder, level, *root, rootScript, "kit camera level");
    Transform* map = recipe::AddGameObject(builder, level, kKitMapName, root);
    AddScriptInstance(builder, level, *map, panelScript, "kit camera level");

    // The backdrop takes the drags; the tiles sit on it in a checker of two colours, the marker in its own.
    Transform* backdrop = AddMapQuad(builder, level, quadScript, *map, "Backdrop", 0, 0, kKitMapWidth, kKitMapHeight, 0,
                                     api::Color(0.15f, 0.15f, 0.2f, 1));
    // Of the map's quads only the backdrop gets a box, and it covers the whole map, so a drag that
    // starts over a tile lands on the backdrop too.
    AddKitTriggerBox(builder, level, *backdrop, kKitMapWidth, kKitMapHeight);
    // Whole-number division: 1000 x 700 units in tiles of 100 give 10 columns and 7 rows. Sizes
    // that are not multiples of the tile would leave a strip bare at the right and bottom.
    const int columns = kKitMapWidth / kKitMapTile, rows = kKitMapHeight / kKitMapTile;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
        {
            // The centre of the tile, measured from the map's centre. Row 0 is the top one: tile
            // 0-0 lies at (-450, 300) and tile 6-9 at (450, -300).
            const float x = (column + 0.5f) * kKitMapTile - kKitMapWidth * 0.5f;
            const float y = kKitMapHeight * 0.5f - (row + 0.5f) * kKitMapTile;
            // With 7 rows and 10 columns this is row 3, column 5, centred at (50, 0). An even
            // column count has no middle column, so the marker sits half a tile right of the
            // centre.
            const bool marker = row == rows / 2 && column == columns / 2;
            const api::Color color = marker ? api::Color(0.95f, 0.85f, 0.2f, 1)
                                     : (row + column) % 2 == 0 ? api::Color(0.2f, 0.5f, 0.3f, 1)
                                                               : api::Color(0.3f, 0.35f, 0.6f, 1);
            // Tiles are 10 units smaller than their cell, which lets the backdrop show between
            // them as a grid. The marker replaces its tile, so no object is named \"Tile 3-5\".
            AddMapQuad(builder, level, quadScript, *map,
                       marker ? std::string(kKitMapMarkerName)
                              : "Tile " + std::to_string(row) + "-" + std::to_string(column),
                       x, y, kKitMapTile - 10, kKitMapTile - 10, 1, color);
        }

    Transform* cameraTransform = AddKitScreenCamera(builder, level, *root);
    AddScriptInstance(builder, level, *cameraTransform, cameraScript, "kit camera level");
    auto* draggable = static_cast<kit::UIDraggableCamera*>(
        AddScriptInstance(builder, level, *cameraTransform, draggableScript, "kit camera level"));
    if (draggable)
    {
        // The bounds come from the map's content. On a 640 x 480 view the 1000 x 700 backdrop
        // leaves the camera 180 units of travel to each side and 110 up and down.
        draggable->rootForBounds = zx::Ref<api::Transform>(static_cast<api::Transform*>(Scripting::ScriptingWrapperFor(map)));
        draggable->scale = api::Vector2(1, 1);
        draggable->dragEffect = kit::UIDragObject::DragEffect::MomentumAndSpring;
    }
    // The forwarder sits on the backdrop because that is where the box takes the drag, and it
    // names the camera to move.
    if (auto* forward =
            static_cast<kit::UIDragCamera*>(AddScriptInstance(builder, level, *backdrop, forwardScript, "kit camera level")))
        forward->draggableCamera = zx::Ref<kit::UIDraggableCamera>(draggable);
}

// The build settings that start with `firstScene` must exist before this is called;
// ListKitLevelScene logs an error otherwise.
void ListKitCameraLevel(const char* firstScene)
{
    ListKitLevelScene(firstScene, kKitCameraLevel, kKitCameraSceneName);
}
