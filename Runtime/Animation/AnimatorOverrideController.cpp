// AnimatorOverrideController: the effective clip list, the lazily built binding table, the messages that
// drop it, and the class registration.
#include "Runtime/Animation/AnimatorOverrideController.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Serialize/SerializeUtility.h"

namespace
{
void ClearOnChange(Object* receiver, int, MessageData&)
{
    static_cast<AnimatorOverrideController*>(receiver)->ClearAsset();
}
} // namespace

AnimatorOverrideController::AnimatorOverrideController(ObjectMemLabel label, ObjectCreationMode mode)
    : RuntimeAnimatorController(label, mode), m_Allocator(kMemAnimation), m_ControllerNode(this)
{
}

AnimatorOverrideController::~AnimatorOverrideController()
{
    ClearAsset();
    m_ControllerNode.Clear();
    m_Clips.clear();
}

void AnimatorOverrideController::InitializeClass()
{
    Velto::GameObject::RegisterMessageHandler(kAnimatorOverrideControllerClassID, kDidModifyAnimatorController,
                                              &ClearOnChange, 0);
    Velto::GameObject::RegisterMessageHandler(kAnimatorOverrideControllerClassID, kDidModifyMotion, &ClearOnChange, 0);
}

void AnimatorOverrideController::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (RuntimeAnimatorController* controller = m_Controller)
        controller->GetObjectUsers().AddUser(m_ControllerNode);
    NotifyObjectUsers(kDidModifyAnimatorController);
}

const kinemor::animation::ControllerConstant* AnimatorOverrideController::GetAsset()
{
    RuntimeAnimatorController* controller = m_Controller;
    return controller ? controller->GetAsset() : nullptr;
}

std::string AnimatorOverrideController::StringFromID(uint32_t id) const
{
    RuntimeAnimatorController* controller = m_Controller;
    return controller ? controller->StringFromID(id) : std::string();
}

AnimationClipVector AnimatorOverrideController::GetOriginalClips() const
{
    RuntimeAnimatorController* controller = m_Controller;
    return controller ? controller->GetAnimationClips() : AnimationClipVector();
}

const AnimationClipOverride* AnimatorOverrideController::FindOriginalClip(const PPtr<AnimationClip>& clip) const
{
    for (const AnimationClipOverride& pair : m_Clips)
        if (pair.m_OriginalClip.GetInstanceID() == clip.GetInstanceID())
            return &pair;
    return nullptr;
}

AnimationClipVector AnimatorOverrideController::GetAnimationClips() const
{
    AnimationClipVector clips = GetOriginalClips();
    for (PPtr<AnimationClip>& clip : clips)
        if (const AnimationClipOverride* pair = FindOriginalClip(clip))
            if (!pair->m_OverrideClip.IsNull())
                clip = pair->m_OverrideClip;
    return clips;
}

AnimationClipVector AnimatorOverrideController::GetOverrideClips() const
{
    AnimationClipVector clips = GetOriginalClips();
    for (PPtr<AnimationClip>& clip : clips)
        if (const AnimationClipOverride* pair = FindOriginalClip(clip))
            clip = pair->m_OverrideClip;
    return clips;
}

AnimationSetBindings* AnimatorOverrideController::GetAnimationSetBindings()
{
    if (m_AnimationSetBindings == nullptr)
        BuildAsset();
    return m_AnimationSetBindings;
}

void AnimatorOverrideController::BuildAsset()
{
    ClearAsset();
    RuntimeAnimatorController* controller = m_Controller;
    const kinemor::animation::ControllerConstant* constant = controller ? controller->GetAsset() : nullptr;
    if (constant == nullptr)
    {
        m_Clips.clear();
        return;
    }
    RegisterAnimationClips();
    m_AnimationSetBindings = CreateAnimationSetBindings(constant, GetAnimationClips(), m_Allocator);
}

void AnimatorOverrideController::ClearAsset()
{
    if (m_AnimationSetBindings == nullptr)
        return;
    DestroyAnimationSetBindings(m_AnimationSetBindings, m_Allocator);
    m_AnimationSetBindings = nullptr;
    // Animators playing this controller hold the dropped table: they must drop their data too. Sent only
    // when a table went away, so a chain of override controllers cannot bounce the message forever.
    NotifyObjectUsers(kDidModifyAnimatorController);
}

template<class TransferFunction>
void AnimatorOverrideController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    transfer.Transfer(m_Controller, "m_Controller");
    transfer.Transfer(m_Clips, "m_Clips");
}

IMPLEMENT_OBJECT_SERIALIZE(AnimatorOverrideController)

void RegisterClass_AnimatorOverrideController()
{
    RegisterInitializeClassCallback(kAnimatorOverrideControllerClassID,
                                    &RegisterClassWithSuper<AnimatorOverrideController>,
                                    &AnimatorOverrideController::InitializeClass, nullptr, nullptr);
}
