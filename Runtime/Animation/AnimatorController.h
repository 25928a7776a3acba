// AnimatorController: the concrete controller asset, holding the baked controller constant in its own
// chained allocator, the names behind the constant's hashes and the clips its leaves index.
#pragma once

#include <map>

#include "Runtime/Animation/RuntimeAnimatorController.h"

class AnimatorController : public RuntimeAnimatorController
{
public:
    typedef RuntimeAnimatorController Super;
    typedef std::map<uint32_t, std::string> TOSMap;
    static constexpr size_t kBlockSize = 4096;

    AnimatorController(ObjectMemLabel label, ObjectCreationMode mode);
    ~AnimatorController() override;

    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kAnimatorControllerClassID; }
    int GetClassIDVirtualInternal() const override { return kAnimatorControllerClassID; }

    static void InitializeClass();
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override {}

    const kinemor::animation::ControllerConstant* GetAsset() override { return m_Controller; }
    AnimationSetBindings* GetAnimationSetBindings() override { return m_AnimationSetBindings; }
    AnimationClipVector GetAnimationClips() const override { return m_AnimationClips; }
    bool GetAnimationClipAt(size_t index, PPtr<AnimationClip>& clip) const override
    {
        if (index >= m_AnimationClips.size())
            return false;
        clip = m_AnimationClips[index];
        return true;
    }
    std::string StringFromID(uint32_t id) const override;
    AnimationClipVector GetAnimationClipsToRegister() const override { return m_AnimationClips; }

    // The builder's way in: takes a copy of `constant` (missing parts given their defaults) as the one
    // block of the allocator and its size as the stored size; null clears the controller.
    void SetAsset(kinemor::animation::ControllerConstant* constant);
    void SetAnimationClips(const AnimationClipVector& clips) { m_AnimationClips = clips; }
    TOSMap& GetTOS() { return m_TOS; }
    uint32_t GetControllerSize() const { return m_ControllerSize; }
    const kinemor::memory::ChainedAllocator& GetAllocator() const { return m_Allocator; }

private:
    template<class TransferFunction>
    const char* TransferConstant(TransferFunction& transfer);
    void ClearConstant();

    uint32_t m_ControllerSize = 0;
    kinemor::memory::ChainedAllocator m_Allocator{kBlockSize};
    kinemor::animation::ControllerConstant* m_Controller = nullptr;
    AnimationSetBindings* m_AnimationSetBindings = nullptr;
    TOSMap m_TOS;
    AnimationClipVector m_AnimationClips;
};

void RegisterClass_AnimatorController();
