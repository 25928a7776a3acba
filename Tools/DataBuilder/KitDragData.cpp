// The kit drag level's recipe.
#include "Tools/DataBuilder/KitDragData.h"

#include <string>
#include <utility>
#include <vector>

#include "Platform/Zentrix/Runtime.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Misc/Loading/PreloadData.h"
#include "Runtime/Misc/Settings/BuildSettings.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/DataBuilder/KitRecipe.h"
#include "Tools/DataBuilder/KitTextData.h"
#include "Tools/DataBuilder/RecipeObjects.h"
#include "Tools/DataBuilder/ScriptData.h"
#include "Tools/SampleScripts/KitQuad.h"
#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Interaction/UICenterOnChild.h"
#include "WidgetKit/Interaction/UIDragDropItem.h"
#include "WidgetKit/Interaction/UIDraggableCamera.h"
#include "WidgetKit/Interaction/UIScrollView.h"
#include "WidgetKit/Interaction/UIWrapContent.h"
#include "WidgetKit/Widgets/UIGrid.h"
#include "WidgetKit/Widgets/UIPanel.h"
#include "WidgetKit/Widgets/UIRoot.h"

namespace
{
// Script assets are added to this file, while the objects and the script instances go to the file
// named by `level`.
const char* const kShared = "sharedassets0.assets";

// The level's scripts, loaded ahead of its behaviours.
struct DragScripts
{
    // The first three come from the caller and the other twelve are filled from the table in
    // DescribeKitDragLevel. The helpers dereference these pointers without a test, so a field
    // added here needs its entry in that table before a helper uses it.
    MonoScript* root = nullptr;
    MonoScript* panel = nullptr;
    MonoScript* quad = nullptr;
    MonoScript* camera = nullptr;
    MonoScript* view = nullptr;
    MonoScript* forward = nullptr;
    MonoScript* grid = nullptr;
    MonoScript* center = nullptr;
    MonoScript* click = nullptr;
    MonoScript* wrap = nullptr;
    MonoScript* item = nullptr;
    MonoScript* container = nullptr;
    MonoScript* dropRoot = nullptr;
    MonoScript* draggable = nullptr;
    MonoScript* dragCamera = nullptr;
};

// The cast is unchecked: T has to be the class that `script` stands for, or the caller writes its
// values into the wrong layout. Callers test the result for null before they store anything
// through it.
template<class T>
T* AddDragBehaviour(DataFileBuilder& builder, const char* level, Transform& transform, MonoScript& script)
{
    return static_cast<T*>(AddScriptInstance(builder, level, transform, script, "kit drag level"));
}

// Script fields such as reparentTarget and rootForBounds refer to the script-side transform, not
// the engine's own, so the wrapper of the engine transform is what gets stored.
zx::Ref<api::Transform> DragScriptTransform(Transform& transform)
{
    return zx::Ref<api::Transform>(static_cast<api::Transform*>(Scripting::ScriptingWrapperFor(&transform)));
}

// A kit quad under `parent` at `position`, with a trigger box of its size when `collider`.
Transform* AddDragQuad(DataFileBuilder& builder, const DragScripts& scripts, const char* level, Transform& parent,
                       const std::string& name, Vector3f position, int width, int height, int depth, api::Color color,
                       bool collider)
{
    // `position` is local to `parent`, so a list item or a card moves with its list or grid.
    Transform* t = recipe::AddGameObject(builder, level, name.c_str(), &parent);
    t->SetLocalPositionOnCompareWithoutNotification(position);
    if (auto* quad = AddDragBehaviour<sample::KitQuad>(builder, level, *t, *scripts.quad))
    {
        quad->mColor = color;
        quad->mWidth = width;
        quad->mHeight = height;
        quad->mDepth = depth;
    }
    // The box does not depend on the quad's instance: it takes the same width and height straight
    // from the arguments, so the area that takes input matches the area drawn.
    if (collider)
    {
        AddKitTriggerBox(builder, level, *t, width, height);
    }
    return t;
}

// A horizontal view soft-clipped to `clipWidth` at (x, y) under `root`; its scroll view through `view`.
Transform* AddDragView(DataFileBuilder& builder, const DragScripts& scripts, const char* level, Transform& root,
                       const char* name, int x, int y, int clipWidth, int depth, kit::UIScrollView** view)
{
    // The returned transform carries both the panel and the scroll view; content goes beneath it.
    // `view` must point to a valid pointer, which is written in every case and is null on return
    // when the behaviour has no instance.
    Transform* t = recipe::AddGameObject(builder, level, name, &root);
    t->SetLocalPositionOnCompareWithoutNotification(Vector3f(static_cast<float>(x), static_cast<float>(y), 0));
    if (auto* panel = AddDragBehaviour<kit::UIPanel>(builder, level, *t, *scripts.panel))
    {
        // The clip region is 10 units taller than an item, so a row of items is cut at the sides
        // and not at its top or bottom. Softness is zero on both axes, which leaves the soft clip
        // without a fading border.
        panel->set_depth(depth);
        panel->set_clipping(kit::Clipping::SoftClip);
        panel->set_baseClipRegion(api::Vector4(0, 0, static_cast<float>(clipWidth), kKitItemHeight + 10.0f));
        panel->set_clipSoftness(api::Vector2(0, 0));
    }
    *view = AddDragBehaviour<kit::UIScrollView>(builder, level, *t, *scripts.view);
    if (*view)
    {
        (*view)->movement = kit::UIScrollView::Movement::Horizontal;
        (*view)->scale = api::Vector3(0, 0, 0);
        (*view)->relativePositionOnReset = api::Vector2(0, 0);
    }
    return t;
}

// Five list items under `parent`, kKitItemPitch apart from its origin, each forwarding its input to the view
// (and carrying `extra` when given).
void AddDragListItems(DataFileBuilder& builder, const DragScripts& scripts, const char* level, Transform& parent,
                      const char* prefix, MonoScript* extra = nullptr)
{
    // The row starts at the parent's origin and runs to the right; it is not centred. With the
    // prefix "Page ", i = 2 gives "Page 3" at twice kKitItemPitch, in the same colour as "Page 1",
    // since even indexes share one colour.
    for (int i = 0; i < kKitDragListItems; ++i)
    {
        const api::Color color = i % 2 == 0 ? api::Color(0.9f, 0.5f, 0.2f, 1.0f) : api::Color(0.2f, 0.6f, 0.9f, 1.0f);
        Transform* item = AddDragQuad(builder, scripts, level, parent, prefix + std::to_string(i + 1),
                                      Vector3f(static_cast<float>(kKitItemPitch * i), 0, 0), kKitItemWidth,
                                      kKitItemHeight, 0, color, true);
        // No scroll view is stored in the forwarding behaviour. The item's place beneath the
        // view's transform is the only link this recipe makes between the two, so items must stay
        // under their view.
        AddScriptBehaviour(builder, level, *item, *scripts.forward);
        if (extra)
            AddScriptBehaviour(builder, level, *item, *extra);
    }
}

// A container box at (x, kKitBoxY) with its backdrop and its grid; the grid's transform.
Transform* AddDragBox(DataFileBuilder& builder, const DragScripts& scripts, const char* level, Transform& panel,
                      const char* name, const char* backName, const char* gridName, int x)
{
    // The container behaviour sits on the box itself, with the backdrop and the grid as its
    // children. Cards are added later under the returned grid.
    Transform* box = recipe::AddGameObject(builder, level, name, &panel);
    box->SetLocalPositionOnCompareWithoutNotification(Vector3f(static_cast<float>(x), kKitBoxY, 0));
    // The backdrop has depth 0 and the cards depth 1 in the same panel, so cards draw over it. It
    // also carries the trigger box for the whole box area; the box object gets none of its own.
    AddDragQuad(builder, scripts, level, *box, backName, Vector3f(0, 0, 0), kKitBoxWidth, kKitBoxHeight, 0,
                api::Color(0.25f, 0.3f, 0.35f, 1.0f), true);
    Transform* grid = recipe::AddGameObject(builder, level, gridName, box);
    grid->SetLocalPositionOnCompareWithoutNotification(Vector3f(kKitBoxGridX, 0, 0));
    if (auto* g = AddDragBehaviour<kit::UIGrid>(builder, level, *grid, *scripts.grid))
    {
        // The cell size equals the spacing DescribeKitDragLevel uses for the cards, so their
        // stored positions already agree with the grid's layout. Change the two together.
        g->cellWidth = kKitCardPitch;
        g->cellHeight = kKitCardPitch;
        // By name, so a card that comes back takes its old slot.
        g->sorting = kit::UIGrid::Sorting::Alphabetic;
    }
    // The target is the grid and not the box, so a dropped card becomes one of the children that
    // the grid arranges.
    if (auto* container = AddDragBehaviour<kit::UIDragDropContainer>(builder, level, *box, *scripts.container))
        container->reparentTarget = DragScriptTransform(*grid);
    return grid;
}

// One of every component of the level, and the draggable camera pair, with stored values off their defaults.
void AddDragStoredParts(DataFileBuilder& builder, const DragScripts& scripts, const char* level, Transform& root)
{
    // The holder is a root of its own, outside the kit root, and is inactive. Everything built
    // below it is therefore inactive in the scene too: the parts carry stored values without
    // taking part in the level.
    Transform* holder = recipe::AddGameObject(builder, level, kKitDragStoredName, nullptr);
    holder->GetGameObject().Deactivate(Velto::kNormalDeactivate);
    const auto part = [&](const char* name) { return recipe::AddGameObject(builder, level, name, holder); };

    Transform* viewObject = part("Stored View");
    AddDragBehaviour<kit::UIPanel>(builder, level, *viewObject, *scripts.panel);
    auto* view = AddDragBehaviour<kit::UIScrollView>(builder, level, *viewObject, *scripts.view);
    Transform* content = recipe::AddGameObject(builder, level, "Stored Content", viewObject);
    DuruZizezodov* centerBehaviour = AddScriptBehaviour(builder, level, *content, *scripts.center);
    // This takes the behaviour's instance directly instead of going through AddDragBehaviour; the
    // cast again rests on scripts.center being the UICenterOnChild script.
    if (auto* center = static_cast<kit::UICenterOnChild*>(static_cast<zx::Object*>(centerBehaviour->GetInstance())))
    {
        // The view was made before its content, so its reference to the centring behaviour can
        // only be filled in here, once both instances exist.
        center->springStrength = 12.5f;
        center->nextPageThreshold = 30.0f;
        if (view)
            view->centerOnChild = zx::Ref<kit::UICenterOnChild>(center);
    }
    AddScriptBehaviour(builder, level, *content, *scripts.click);
    if (auto* wrap = AddDragBehaviour<kit::UIWrapContent>(builder, level, *content, *scripts.wrap))
    {
        wrap->itemSize = 64;
        wrap->cullContent = false;
        wrap->minIndex = -3;
        wrap->maxIndex = 7;
    }
    Transform* itemObject = part("Stored Item");
    if (auto* item = AddDragBehaviour<kit::UIDragDropItem>(builder, level, *itemObject, *scripts.item))
    {
        item->restriction = kit::UIDragDropItem::Restriction::PressAndHold;
        item->cloneOnDrag = true;
        item->pressAndHoldDelay = 0.25f;
    }
    // This reference crosses from the item to the content under the stored view, which is why the
    // view's part is built first.
    if (auto* container = AddDragBehaviour<kit::UIDragDropContainer>(builder, level, *itemObject, *scripts.container))
        container->reparentTarget = DragScriptTransform(*content);
    AddScriptBehaviour(builder, level, *itemObject, *scripts.dropRoot);

    Transform* cameraObject = part("Stored Camera");
    recipe::AddComponent<Camera>(builder, level, *cameraObject);
    auto* draggable = AddDragBehaviour<kit::UIDraggableCamera>(builder, level, *cameraObject, *scripts.draggable);
    if (draggable)
    {
        // The bounds root is the live level's root, outside the inactive holder, so this function
        // has to run after that root exists.
        draggable->rootForBounds = DragScriptTransform(root);
        draggable->scale = api::Vector2(0.5f, 0.0f);
        draggable->scrollWheelFactor = 2.0f;
        draggable->dragEffect = kit::UIDragObject::DragEffect::Momentum;
        draggable->smoothDragStart = false;
        draggable->momentumAmount = 12.0f;
    }
    // `draggable` is declared outside the block above so that this second object can refer to it;
    // the camera's part has to come first.
    if (auto* forward = AddDragBehaviour<kit::UIDragCamera>(builder, level, *part("Stored Drag Camera"), *scripts.dragCamera))
        forward->draggableCamera = zx::Ref<kit::UIDraggableCamera>(draggable);
}
} // namespace

// Scripts come first, then the root and its camera, then the lists, the boxes and the drag layer,
// and last the stored parts. Each helper relies on the scripts being filled in and on its parent
// transform already existing.
void DescribeKitDragLevel(DataFileBuilder& builder, PreloadData& preload, MonoScript& rootScript, MonoScript& panelScript,
                          MonoScript& quadScript, const char* level)
{
    DragScripts scripts;
    scripts.root = &rootScript;
    scripts.panel = &panelScript;
    scripts.quad = &quadScript;
    // Each entry pairs the address of a slot in `scripts` with the class it is loaded from, so one
    // loop fills them all.
    const std::pair<MonoScript**, const char*> kitClasses[] = {
        {&scripts.camera, "UICamera"}, {&scripts.view, "UIScrollView"}, {&scripts.forward, "UIDragScrollView"},
        {&scripts.grid, "UIGrid"}, {&scripts.center, "UICenterOnChild"}, {&scripts.click, "UICenterOnClick"},
        {&scripts.wrap, "UIWrapContent"}, {&scripts.item, "UIDragDropItem"}, {&scripts.container, "UIDragDropContainer"},
        {&scripts.dropRoot, "UIDragDropRoot"}, {&scripts.draggable, "UIDraggableCamera"}, {&scripts.dragCamera, "UIDragCamera"}};
    for (const auto& [slot, className] : kitClasses)
    {
        *slot = AddScriptAsset(builder, kShared, className, "", zx::kFirstpassImageName);
        // Only the scripts loaded here join the preload list. The three passed in are not added,
        // so listing them is left to the caller.
        preload.m_Assets.push_back(PPtr<Object>(*slot));
    }

    Transform* root = recipe::AddGameObject(builder, level, kKitDragRootName, nullptr);
    AddDragBehaviour<kit::UIRoot>(builder, level, *root, rootScript);
    Transform* cameraTransform = AddKitScreenCamera(builder, level, *root);
    AddDragBehaviour<kit::UICamera>(builder, level, *cameraTransform, *scripts.camera);

    // The paging list: a sorted grid that centres the nearest item and pages on a swipe; a click centres the
    // clicked item.
    kit::UIScrollView* pageView = nullptr;
    // Panel depths rise from 1 for this list to 2 for the wrapped one, 3 for the boxes and 5 for
    // the drag layer. A new panel needs a depth of its own, below 5 if dragged cards are to stay
    // above it.
    Transform* pageObject = AddDragView(builder, scripts, level, *root, kKitPageViewName, kKitPageViewX, kKitPageViewY,
                                        kKitPageClipWidth, 1, &pageView);
    Transform* pageGrid = recipe::AddGameObject(builder, level, kKitPageGridName, pageObject);
    // The grid and the centring behaviour share this object, and the pages are its direct
    // children. The cell size is the pitch AddDragListItems places them at, so a layout by
    // horizontal position keeps them where they are stored.
    if (auto* grid = AddDragBehaviour<kit::UIGrid>(builder, level, *pageGrid, *scripts.grid))
    {
        grid->cellWidth = kKitItemPitch;
        grid->cellHeight = kKitItemPitch;
        grid->sorting = kit::UIGrid::Sorting::Horizontal;
    }
    if (auto* center = AddDragBehaviour<kit::UICenterOnChild>(builder, level, *pageGrid, *scripts.center))
        center->nextPageThreshold = kKitPageThreshold;
    AddDragListItems(builder, scripts, level, *pageGrid, "Page ", scripts.click);

    // The wrapped list: five items round an endless row.
    kit::UIScrollView* wrapView = nullptr;
    Transform* wrapObject = AddDragView(builder, scripts, level, *root, kKitWrapViewName, kKitWrapViewX, kKitWrapViewY,
                                        kKitWrapClipWidth, 2, &wrapView);
    Transform* wrapItems = recipe::AddGameObject(builder, level, kKitWrapItemsName, wrapObject);
    // The item size must equal the spacing of the items. Five items fill five pitches, so the
    // first one, moved right by that length, lands one pitch beyond the fifth and the row goes on
    // without a gap or an overlap.
    if (auto* wrap = AddDragBehaviour<kit::UIWrapContent>(builder, level, *wrapItems, *scripts.wrap))
        wrap->itemSize = kKitItemPitch;
    AddDragListItems(builder, scripts, level, *wrapItems, "Wrap ");

    // Two containers and the cards, with the layer that dragged cards travel in above everything.
    Transform* boxes = recipe::AddGameObject(builder, level, "Boxes", root);
    if (auto* panel = AddDragBehaviour<kit::UIPanel>(builder, level, *boxes, panelScript))
        panel->set_depth(3);
    // The boxes stand at equal distances left and right of the centre. Only the left grid is kept,
    // because both cards start there; the right box starts with no cards.
    Transform* leftGrid = AddDragBox(builder, scripts, level, *boxes, "Left Box", "Left Back", kKitLeftGridName, -kKitBoxX);
    AddDragBox(builder, scripts, level, *boxes, "Right Box", kKitRightBackName, kKitRightGridName, kKitBoxX);
    // "Card 1" lands at the grid's origin and "Card 2" one pitch to its right. The numbering
    // matters, as the grids sort by name.
    for (int i = 0; i < 2; ++i)
    {
        Transform* card = AddDragQuad(builder, scripts, level, *leftGrid, "Card " + std::to_string(i + 1),
                                      Vector3f(static_cast<float>(kKitCardPitch * i), 0, 0), kKitCardSize, kKitCardSize,
                                      1, api::Color(0.95f, 0.85f, 0.3f, 1.0f), true);
        AddScriptBehaviour(builder, level, *card, *scripts.item);
    }
    // The layer is a sibling of the boxes under the root, so a card moved into it leaves the
    // boxes' panel and draws at this panel's higher depth.
    Transform* layer = recipe::AddGameObject(builder, level, kKitDragLayerName, root);
    if (auto* panel = AddDragBehaviour<kit::UIPanel>(builder, level, *layer, panelScript))
        panel->set_depth(5);
    AddScriptBehaviour(builder, level, *layer, *scripts.dropRoot);

    AddDragStoredParts(builder, scripts, level, *root);
}

// Changes the first build settings object whose first scene is `firstScene` and leaves any others
// alone.
void ListKitDragLevel(const char* firstScene)
{
    std::vector<Object*> found;
    Object::FindObjectsOfType(kBuildSettingsClassID, &found, false);
    for (Object* object : found)
    {
        auto* build = static_cast<BuildSettings*>(object);
        // The empty test has to come first, since front() may not be called on an empty list.
        if (build->levels.empty() || build->levels.front() != firstScene)
            continue;
        // Levels listed before this one may not have been added yet: their places wait under their own names.
        while (static_cast<int>(build->levels.size()) < kKitDragLevel)
            build->levels.push_back("Assets/KitReserved" + std::to_string(build->levels.size()) + ".scene");
        // The padding above ensures this index exists or is the end of the list. Placeholders are
        // numbered by their own index: a list of three scenes gets "Assets/KitReserved3.scene"
        // first. The scene is inserted, not written over, so an entry already at this index and
        // those after it move up by one.
        build->levels.insert(build->levels.begin() + kKitDragLevel, kKitDragSceneName);
        return;
    }
    // Reached only when no build settings object matched; an error is logged and no list has been
    // changed.
    ErrorString(std::string("The kit drag level needs the build settings listing ") + firstScene);
}
