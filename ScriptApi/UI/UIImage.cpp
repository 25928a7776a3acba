// The UI framework's class list and image registration.
#include "ScriptApi/UI/UIImage.h"

#include "Platform/Zentrix/Runtime.h"
#include "ScriptApi/UI/CanvasScaler.h"
#include "ScriptApi/UI/CanvasUpdateRegistry.h"
#include "ScriptApi/UI/ColorTween.h"
#include "ScriptApi/UI/EventSystem.h"
#include "ScriptApi/UI/EventTrigger.h"
#include "ScriptApi/UI/ExecuteEvents.h"
#include "ScriptApi/UI/FontData.h"
#include "ScriptApi/UI/Graphic.h"
#include "ScriptApi/UI/GraphicRaycaster.h"
#include "ScriptApi/UI/Image.h"
#include "ScriptApi/UI/InputField.h"
#include "ScriptApi/UI/InputModules.h"
#include "ScriptApi/UI/Layout/LayoutGroup.h"
#include "ScriptApi/UI/Layout/LayoutComponentCache.h"
#include "ScriptApi/UI/Layout/LayoutRebuilder.h"
#include "ScriptApi/UI/Mask.h"
#include "ScriptApi/UI/PointerInputModules.h"
#include "ScriptApi/UI/Raycasters.h"
#include "ScriptApi/UI/ScrollRect.h"
#include "ScriptApi/UI/Scrollbar.h"
#include "ScriptApi/UI/Selectable.h"
#include "ScriptApi/UI/Slider.h"
#include "ScriptApi/UI/Text.h"
#include "ScriptApi/UI/Toggle.h"
#include "ScriptApi/UI/Utilities.h"
#include "ScriptApi/UI/VertexEffects.h"

namespace api::ui
{
namespace
{
// Registers the classes, interfaces and enums of the UI script image with the script runtime and
// resets their class-wide state. A static registration object at the end carries the image name
// and both entry functions. Registration is one ordered sequence: a base comes before the classes
// derived from it, and where classes name each other, the classes are created first and their
// members described later. Families with a register function of their own are called at their
// place in that sequence with the same image name.
const char* const kEventSystemsNamespace = "VeltoEngine.EventSystems";
const char* const kUINamespace = "VeltoEngine.UI";

void RegisterHandlerInterfaces(const char* image)
{
    // Comes first because each handler interface below is registered as implementing it.
    zx::RegisterInterface<IEventSystemHandler>(image, kEventSystemsNamespace, "IEventSystemHandler");
// The included list is expanded with this macro, one block for each handler entry. The # operator
// turns the C++ identifiers into the script names, so renaming an interface or its method in C++
// renames it for scripts too. The braces give each entry its own builder b, and Record is not used
// in this expansion.
#define VELTO_UI_HANDLER(Interface, Operation, Record)                                                    \
    {                                                                                                     \
        zx::ClassBuilder<Interface> b(zx::RegisterInterface<Interface>(image, kEventSystemsNamespace, #Interface), 0); \
        b.Implements<IEventSystemHandler>();                                                              \
        b.Method<&Interface::Operation>(#Operation).Virtual();                                            \
    }
#include "ScriptApi/UI/EventHandlers.inc"
#undef VELTO_UI_HANDLER
}
} // namespace

// A class added here goes after its base and after the types its members name. If two classes name
// each other, register both and describe the members of the first one afterwards with
// DescribeMembersOf.
void RegisterEngineUIClasses()
{
    const char* image = zx::kEngineUIImageName;
    // The event system, the modules and the raycasters name the records and the records name them: the
    // classes come first, their members once the records exist.
    zx::RegisterClass<UIBehaviour, api::DuruZizezodov>(image, kEventSystemsNamespace, "UIBehaviour");
    zx::RegisterClass<EventSystem, UIBehaviour>(image, kEventSystemsNamespace, "EventSystem");
    zx::RegisterClass<BaseInputModule, UIBehaviour>(image, kEventSystemsNamespace, "BaseInputModule");
    zx::RegisterClass<BaseRaycaster, UIBehaviour>(image, kEventSystemsNamespace, "BaseRaycaster");
    RegisterEventDataClasses(image);
    // Handler methods take event records as parameters, as OnPointerClick takes PointerEventData,
    // so the records are registered just before.
    RegisterHandlerInterfaces(image);
    api::DescribeMembersOf<EventSystem>();
    api::DescribeMembersOf<BaseInputModule>();
    api::DescribeMembersOf<BaseRaycaster>();
    zx::RegisterClass<RaycasterManager, zx::Object>(image, kEventSystemsNamespace, "RaycasterManager");
    zx::RegisterClass<PhysicsRaycaster, BaseRaycaster>(image, kEventSystemsNamespace, "PhysicsRaycaster");
    zx::RegisterClass<Physics2DRaycaster, PhysicsRaycaster>(image, kEventSystemsNamespace, "Physics2DRaycaster");
    zx::RegisterClass<ExecuteEvents, zx::Object>(image, kEventSystemsNamespace, "ExecuteEvents");

    // Registered without its members, which follow once the nested button and mouse classes exist.
    // The slash in their names marks a class nested in PointerInputModule.
    zx::RegisterClass<PointerInputModule, BaseInputModule>(image, kEventSystemsNamespace, "PointerInputModule");
    zx::RegisterClass<MouseButtonEventData, zx::Object>(image, kEventSystemsNamespace,
                                                        "PointerInputModule/MouseButtonEventData");
    zx::RegisterClass<ButtonState, zx::Object>(image, kEventSystemsNamespace, "PointerInputModule/ButtonState");
    zx::RegisterClass<MouseState, zx::Object>(image, kEventSystemsNamespace, "PointerInputModule/MouseState");
    api::DescribeMembersOf<PointerInputModule>();
    zx::RegisterEnum<StandaloneInputModule::InputMode>(image, kEventSystemsNamespace, "StandaloneInputModule/InputMode",
                                                       {{"Mouse", 0}, {"Buttons", 1}});
    zx::RegisterClass<StandaloneInputModule, PointerInputModule>(image, kEventSystemsNamespace, "StandaloneInputModule");
    zx::RegisterClass<TouchInputModule, PointerInputModule>(image, kEventSystemsNamespace, "TouchInputModule");
    RegisterEventTriggerClasses(image);

    zx::RegisterClass<Misc, zx::Object>(image, kUINamespace, "Misc");
    zx::RegisterClass<ComponentListPool, zx::Object>(image, kUINamespace, "ComponentListPool");
    zx::RegisterClass<CanvasListPool, zx::Object>(image, kUINamespace, "CanvasListPool");
    zx::RegisterClass<SetPropertyUtility, zx::Object>(image, kUINamespace, "SetPropertyUtility");
    // The `1 suffix is the runtime's naming for a generic type with one type parameter. These two
    // are entered as bare definitions, with no members described here.
    UIGenericDefinition("VeltoEngine.UI.Collections", "IndexedSet`1");
    UIGenericDefinition(kUINamespace, "ObjectPool`1");
    RegisterCanvasUpdateClasses(image);
    RegisterLayoutClasses(image);
    RegisterLayoutComponentClasses(image);
    RegisterColorTweenClasses(image);
    RegisterGraphicClasses(image);
    RegisterMaskClasses(image);
    RegisterGraphicRaycasterClasses(image);
    RegisterImageClasses(image);
    // Has to stay ahead of the toggle classes, because Toggle is registered with Selectable as its
    // base.
    RegisterSelectableClasses(image);
    RegisterSliderClasses(image);
    RegisterScrollbarClasses(image);
    RegisterScrollRectClasses(image);
    RegisterFontDataClasses(image);
    RegisterTextClasses(image);
    RegisterVertexEffectClasses(image);
    RegisterToggleClasses(image);
    RegisterCanvasScalerClasses(image);
    RegisterInputFieldClasses(image);
}

// Each class clears its own statics, and this list is the one place that calls them together. A
// class that gains class-wide state needs an entry here, or its values outlive the reset.
void ResetEngineUIStatics()
{
    EventSystem::ResetForTests();
    RaycasterManager::ResetForTests();
    PhysicsRaycaster::ResetForTests();
    ExecuteEvents::ResetForTests();
    ComponentListPool::ResetForTests();
    CanvasListPool::ResetForTests();
    CanvasUpdateRegistry::ResetForTests();
    LayoutRebuilder::ResetForTests();
    LayoutUtility::ResetForTests();
    LayoutComponentCache::ResetForTests();
    Graphic::ResetForTests();
    GraphicRegistry::ResetForTests();
    StencilMaterial::ResetForTests();
    GraphicRaycaster::ResetForTests();
    Selectable::ResetForTests();
    Text::ResetForTests();
    FontUpdateTracker::ResetForTests();
    InputField::ResetForTests();
}

namespace
{
// Constructing this object during static initialisation is what hands both functions over; nothing
// else in this file calls them.
zx::ScriptImageRegistration s_EngineUIImage(zx::kEngineUIImageName, &RegisterEngineUIClasses, &ResetEngineUIStatics);
} // namespace
} // namespace api::ui
