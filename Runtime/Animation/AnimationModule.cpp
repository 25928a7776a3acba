// The animation module's record: the classes of the player's class list (the legacy animation component
// and the avatar), and the module's own full class list for tests and tools.
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Modules/ModuleRegistration.h"

namespace
{
void RegisterAnimationAssetClasses(ClassRegistrationContext&)
{
    RegisterClass_Animation();
    RegisterClass_Avatar();
    RegisterClass_Animator();
}
} // namespace

void RegisterAnimationClasses()
{
    RegisterClass_Animation();
    RegisterClass_AnimationClip();
    RegisterClass_Avatar();
    RegisterClass_Motion();
    RegisterClass_Animator();
}

void RegisterEngineModule_Animation()
{
    RegisterModuleInfo({&RegisterAnimationAssetClasses, nullptr});
}
