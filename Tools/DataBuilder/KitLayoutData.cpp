// The kit level's layout, binding and typewriter components.
#include "Tools/DataBuilder/KitLayoutData.h"

#include "Platform/Zentrix/Runtime.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/Loading/PreloadData.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/RecipeObjects.h"
#include "Tools/DataBuilder/ScriptData.h"
#include "Tools/DataBuilder/StoredCallbackData.h"
#include "WidgetKit/Widgets/PropertyBinding.h"
#include "WidgetKit/Widgets/TypewriterEffect.h"
#include "WidgetKit/Widgets/UIGrid.h"
#include "WidgetKit/Widgets/UITable.h"

namespace
{
// Adds an inactive set of layout, typewriter and binding components to the main level, with values
// written directly into their fields. DescribeKitLayoutObjects first creates the scripts and all
// the objects, then checks the instances, and only then fills in the fields, so a failed lookup
// leaves none of them half written. This helper turns a native behaviour into the component
// reference that a property binding stores for its two ends.
zx::Ref<api::Component> ScriptComponent(Object& native)
{
    return zx::As<api::Component>(zx::Ref<zx::Object>(static_cast<zx::Object*>(Scripting::ScriptingWrapperFor(&native))));
}
} // namespace

void DescribeKitLayoutObjects(DataFileBuilder& builder, PreloadData& preload, Transform& root, DuruZizezodov* probe)
{
    MonoScript* scripts[5] = {};
    // The order matters: the instance calls below pick their script by position in this array, so
    // a name moved here needs its index changed there.
    const char* const names[5] = {"UIGrid", "UITable", "UILabel", "TypewriterEffect", "PropertyBinding"};
    for (int i = 0; i < 5; ++i)
    {
        scripts[i] = AddScriptAsset(builder, "sharedassets0.assets", names[i], "", zx::kFirstpassImageName);
        preload.m_Assets.push_back(PPtr<Object>(scripts[i]));
    }
    // Inactive, so the level's frames neither lay out, reveal nor copy: the fields stay as written.
    Transform* holder = recipe::AddGameObject(builder, "mainData", kKitLayoutName, &root);
    holder->GetGameObject().Deactivate(Velto::kNormalDeactivate);
    // Returns the behaviour and not its script instance, because the binding's target later needs
    // the typewriter's native behaviour as well.
    const auto instance = [&](int script, Transform& on) -> DuruZizezodov* {
        return AddScriptBehaviour(builder, "mainData", on, *scripts[script]);
    };
    auto* grid = static_cast<kit::UIGrid*>(instance(0, *recipe::AddGameObject(builder, "mainData", "Stored Grid", holder))->GetInstance());
    auto* table = static_cast<kit::UITable*>(instance(1, *recipe::AddGameObject(builder, "mainData", "Stored Table", holder))->GetInstance());
    Transform* textObject = recipe::AddGameObject(builder, "mainData", "Stored Typewriter", holder);
    // The label goes on the same object ahead of the typewriter effect, which works on that
    // label's text.
    instance(2, *textObject);
    DuruZizezodov* typewriterBehaviour = instance(3, *textObject);
    auto* typewriter = static_cast<kit::TypewriterEffect*>(typewriterBehaviour->GetInstance());
    // The binding sits on the holder itself, while the grid, table and typewriter have child
    // objects of their own.
    auto* binding = static_cast<kit::PropertyBinding*>(instance(4, *holder)->GetInstance());
    if (!grid || !table || !typewriter || !binding)
    {
        ErrorString("The kit level's layout scripts could not be found");
        return;
    }
    grid->arrangement = kit::UIGrid::Arrangement::CellSnap;
    grid->sorting = kit::UIGrid::Sorting::Vertical;
    grid->pivot = kit::Pivot::BottomRight;
    grid->maxPerLine = kKitGridPerLine;
    grid->cellWidth = kKitGridCellWidth;
    grid->cellHeight = kKitGridCellHeight;
    grid->animateSmoothly = true;
    grid->hideInactive = true;
    grid->keepWithinPanel = true;
    grid->sorted = true;

    table->columns = kKitTableColumns;
    table->direction = kit::UITable::Direction::Up;
    table->sorting = kit::UITable::Sorting::Custom;
    table->pivot = kit::Pivot::Center;
    table->cellAlignment = kit::Pivot::Right;
    // False here but true on the grid above, as each value is chosen to differ from its own
    // class's default.
    table->hideInactive = false;
    table->keepWithinPanel = true;
    table->padding = api::Vector2(5.0f, 3.0f);

    typewriter->charsPerSecond = kKitTypewriterRate;
    typewriter->fadeInTime = 0.25f;
    typewriter->delayOnPeriod = 0.5f;
    typewriter->delayOnNewLine = 0.75f;
    typewriter->keepFullDimensions = true;

    binding->direction = kit::PropertyBinding::Direction::BiDirectional;
    binding->update = kit::PropertyBinding::UpdateCondition::OnLateUpdate;
    binding->editMode = false;
    // The property is stored by name, so the string must follow any renaming of charsPerSecond.
    // The rate of 35 written above is the value this end holds in the file.
    binding->target->Set(ScriptComponent(*typewriterBehaviour), zx::Str("charsPerSecond"));
    // Without a probe the binding keeps its target but gets no source, and the finish list gets no
    // entry. Everything written above stays.
    if (!probe)
        return;
    AddStoredCallback(typewriter->onFinished, *probe, "Count");
    binding->source->Set(ScriptComponent(*probe), zx::Str("amount"));
}
