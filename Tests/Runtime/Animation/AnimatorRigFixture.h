// Animator fixture pieces shared by the animator tests: a generic 3-bone rig under an animator
// whose two-state controller plays one-second clips that move every bone along x.
#pragma once

#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/kinemor/Crc32.h"
#include "Runtime/kinemor/animation/Clip.h"
#include "Tests/Runtime/kinemor/ControllerFixture.h"

namespace animrig
{
// State and parameter identifiers are the hashes of their names, as scripts compute them.
inline const uint32_t kWalk = kinemor::ComputeCRC32("Walk");
inline const uint32_t kRun = kinemor::ComputeCRC32("Run");
inline const uint32_t kSpeedParam = kinemor::ComputeCRC32("Speed");
inline const uint32_t kJumpParam = kinemor::ComputeCRC32("Jump");
inline const uint32_t kGroundedParam = kinemor::ComputeCRC32("Grounded");
} // namespace animrig

inline void RegisterAnimatorControllerClasses()
{
    RegisterClass_RuntimeAnimatorController();
    RegisterClass_AnimatorController();
}

// Animators go before a test's other objects: they leave the manager and drop their data sets first.
inline void DestroyAllAnimators()
{
    std::vector<Object*> animators;
    Object::FindObjectsOfType(kAnimatorClassID, &animators, true);
    for (Object* o : animators)
        DestroySingleObject(o);
}

// Base with what every animator test puts back: the world's playing flag, and the animators destroyed
// before the base fixture's own clean-up.
template<class Base>
class AnimatorTestFixture : public Base
{
protected:
    void SetUp() override
    {
        m_WasPlaying = IsWorldPlaying();
        Base::SetUp();
    }
    void TearDown() override
    {
        SetIsWorldPlaying(m_WasPlaying);
        DestroyAllAnimators();
        Base::TearDown();
    }

    bool m_WasPlaying = true;
};

template<class Base>
class AnimatorRigFixture : public Base
{
protected:
    // A one-second clip over the rig's bones A, A/B, A/B/C: bone i at (offset + t, i, 0).
    AnimationClip* MakeClip(const char* name, float offset)
    {
        AnimationClip* clip = this->template Create<AnimationClip>();
        clip->SetName(name);
        kinemor::memory::ChainedAllocator scratch(4096);
        kinemor::animation::ClipMuscleConstant* muscle = scratch.Construct<kinemor::animation::ClipMuscleConstant>(16);
        kinemor::animation::Clip* c = scratch.Construct<kinemor::animation::Clip>(16);
        float* samples = scratch.ConstructArray<float>(18);
        for (int frame = 0; frame < 2; ++frame)
            for (int bone = 0; bone < 3; ++bone)
            {
                samples[frame * 9 + bone * 3 + 0] = offset + static_cast<float>(frame);
                samples[frame * 9 + bone * 3 + 1] = static_cast<float>(bone);
                samples[frame * 9 + bone * 3 + 2] = 0;
            }
        c->m_DenseClip.m_FrameCount = 2;
        c->m_DenseClip.m_CurveCount = 9;
        c->m_DenseClip.m_SampleRate = 1;
        c->m_DenseClip.m_SampleArraySize = 18;
        c->m_DenseClip.m_SampleArray = samples;
        muscle->m_Clip = c;
        muscle->m_StopTime = 1;
        muscle->m_LoopTime = true;
        clip->SetMuscleClip(muscle);
        std::vector<VeltoEngine::Animation::GenericBinding>& bindings = clip->GetBindingConstant().genericBindings;
        for (const char* path : {"A", "A/B", "A/B/C"})
        {
            VeltoEngine::Animation::GenericBinding b{};
            b.path = kinemor::ComputeCRC32(path);
            b.attribute = 1;
            b.classID = 4;
            bindings.push_back(b);
        }
        return clip;
    }

    // Walk (clip 0) goes to Run (clip 1) at exit time 0.5 over 0.25; parameters: a float, a trigger, a bool.
    // `layers` layers, each with its own copy of the machine (none synchronized), with the IK pass or not;
    // the layers above the first weigh `upperWeight`.
    AnimatorController* MakeController(int layers = 1, bool ikPass = false, float upperWeight = 1.0f)
    {
        kinemor::test::ControllerBuilder b;
        using namespace kinemor;
        statemachine::StateConstant* walk =
            b.State(animrig::kWalk, {b.Tree({b.Leaf(0)})}, {{0}}, {0},
                    {b.Transition(1, {b.Condition(statemachine::kConditionExitTime, 0, 0, 0.5f)}, 0.25f)});
        statemachine::StateConstant* run = b.State(animrig::kRun, {b.Tree({b.Leaf(1)})}, {{1}}, {1});
        walk->m_TagID = 0x77;
        walk->m_Loop = true;
        std::vector<statemachine::StateMachineConstant*> machines;
        std::vector<animation::LayerConstant*> layerConstants;
        for (int l = 0; l < layers; ++l)
        {
            machines.push_back(b.Machine({walk, run}, {}));
            layerConstants.push_back(b.Layer(static_cast<uint32_t>(l), 0, static_cast<uint32_t>(0x300 + l)));
            layerConstants.back()->m_IKPass = ikPass;
            if (l > 0)
                layerConstants.back()->m_DefaultWeight = upperWeight;
        }
        ValueArrayConstant* parameters =
            b.Parameters({{animrig::kSpeedParam, kValueFloat}, {animrig::kJumpParam, kValueTrigger}, {animrig::kGroundedParam, kValueBool}});
        AnimatorController* controller = this->template Create<AnimatorController>();
        controller->SetName("Locomotion");
        controller->SetAsset(b.Controller(layerConstants, machines, parameters));
        controller->SetAnimationClips({PPtr<AnimationClip>(MakeClip("Walk", 0)), PPtr<AnimationClip>(MakeClip("Run", 10))});
        controller->AwakeFromLoad(kDefaultAwakeFromLoad);
        return controller;
    }

    struct Rig
    {
        Velto::GameObject* root;
        Transform* bones[3];
        Animator* animator;
    };
    Rig MakeRig(AnimatorController* controller, int updateMode = 0)
    {
        Rig rig;
        rig.root = this->MakeGameObject("Hero");
        Transform* parent = &rig.root->GetTransform();
        const char* names[3] = {"A", "B", "C"};
        for (int i = 0; i < 3; ++i)
            parent = rig.bones[i] = &this->MakeGameObject(names[i], parent)->GetTransform();
        rig.animator = this->template AddComponent<Animator>(rig.root);
        rig.animator->SetUpdateMode(updateMode);
        rig.animator->SetRuntimeAnimatorController(controller);
        rig.animator->AwakeFromLoad(kDefaultAwakeFromLoad);
        return rig;
    }

};
