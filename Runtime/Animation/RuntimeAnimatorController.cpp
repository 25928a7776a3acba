// RuntimeAnimatorController: users, clip registration and the class registration.
#include "Runtime/Animation/RuntimeAnimatorController.h"

#include "Runtime/BaseClasses/MessageIdentifier.h"

// Both lists take this controller as their owner. No clip is linked here; that waits for
// RegisterAnimationClips.
RuntimeAnimatorController::RuntimeAnimatorController(ObjectMemLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_ObjectUsers(this), m_ClipDependencies(this)
{
}

RuntimeAnimatorController::~RuntimeAnimatorController()
{
    // The users are told before the list is cleared, since afterwards nobody would be left to hear
    // the message.
    m_ObjectUsers.SendMessage(kDidModifyAnimatorController);
    m_ObjectUsers.Clear();
    m_ClipDependencies.Clear();
}

bool RuntimeAnimatorController::GetAnimationClipAt(size_t index, PPtr<AnimationClip>& clip) const
{
    // This default takes the whole list for one element. On failure the caller's clip is left
    // unchanged.
    const AnimationClipVector clips = GetAnimationClips();
    if (index >= clips.size())
        return false;
    clip = clips[index];
    return true;
}

void RuntimeAnimatorController::RegisterAnimationClips()
{
    const AnimationClipVector clips = GetAnimationClipsToRegister();
    // Clearing first makes a repeated call replace the old links instead of adding to them.
    m_ClipDependencies.Clear();
    m_ClipDependencies.Reserve(clips.size());
    // References that do not resolve to a clip are skipped, so the reserved size is an upper
    // bound.
    for (const PPtr<AnimationClip>& reference : clips)
        if (AnimationClip* clip = reference)
            clip->AddUser(m_ClipDependencies);
}

void RegisterClass_RuntimeAnimatorController()
{
    RegisterInitializeClassCallback(kRuntimeAnimatorControllerClassID, &RegisterClassWithSuper<RuntimeAnimatorController>,
                                    nullptr, nullptr, nullptr);
}
