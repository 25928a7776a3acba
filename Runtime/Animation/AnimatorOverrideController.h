// AnimatorOverrideController: plays another controller's state machines with some of its clips
// replaced, building its own binding table for the effective clip list.
#pragma once

#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/kinemor/memory/Allocator.h"

struct AnimationClipOverride
{
    PPtr<AnimationClip> m_OriginalClip;
    PPtr<AnimationClip> m_OverrideClip;

    static const char* GetTypeString() { return "AnimationClipOverride"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_OriginalClip, "m_OriginalClip");
        transfer.Transfer(m_OverrideClip, "m_OverrideClip");
    }
};

class AnimatorOverrideController : public RuntimeAnimatorController
{
public:
    typedef RuntimeAnimatorController Super;
    typedef std::vector<AnimationClipOverride> Overrides;

    AnimatorOverrideController(ObjectMemLabel label, ObjectCreationMode mode);
    ~AnimatorOverrideController() override;

    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kAnimatorOverrideControllerClassID; }
    int GetClassIDVirtualInternal() const override { return kAnimatorOverrideControllerClassID; }

    static void InitializeClass();
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    const kinemor::animation::ControllerConstant* GetAsset() override;
    AnimationSetBindings* GetAnimationSetBindings() override;
    // The referenced controller's clips with every override that resolves put in place.
    AnimationClipVector GetAnimationClips() const override;
    std::string StringFromID(uint32_t id) const override;
    AnimationClipVector GetAnimationClipsToRegister() const override { return GetOverrideClips(); }

    AnimationClipVector GetOriginalClips() const;
    // As GetAnimationClips, taking a matching override whether it resolves or not.
    AnimationClipVector GetOverrideClips() const;
    virtual void BuildAsset();
    // Drops the binding table; the objects playing this controller hear kDidModifyAnimatorController.
    virtual void ClearAsset();

    void SetController(RuntimeAnimatorController* controller) { m_Controller = controller; }
    RuntimeAnimatorController* GetController() const { return m_Controller; }
    Overrides& GetOverrides() { return m_Clips; }
    const UserListNode& GetControllerNode() const { return m_ControllerNode; }

private:
    // The first pair whose original is `clip`, or null.
    const AnimationClipOverride* FindOriginalClip(const PPtr<AnimationClip>& clip) const;

    PPtr<RuntimeAnimatorController> m_Controller;
    Overrides m_Clips;
    AnimationSetBindings* m_AnimationSetBindings = nullptr;
    KinemorAllocator m_Allocator;
    UserListNode m_ControllerNode;
};

void RegisterClass_AnimatorOverrideController();
