// The UI canvas module's record: its classes in their registration order (canvas renderer, canvas group,
// rect transform, canvas), and no internal calls of its own, since the canvas
// classes' calls are in the engine's one internal-call list.
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Modules/ModuleRegistration.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/RectTransform.h"

namespace
{
void RegisterUIModuleClasses(ClassRegistrationContext&)
{
    UI::RegisterClass_CanvasRenderer();
    UI::RegisterClass_CanvasGroup();
    UI::RegisterClass_RectTransform();
    UI::RegisterClass_Canvas();
}

void RegisterUIModuleICalls()
{
}
} // namespace

void RegisterEngineModule_UI()
{
    RegisterModuleInfo({&RegisterUIModuleClasses, &RegisterUIModuleICalls});
}
