// Controller asset fixture: registers the controller classes (they are outside the build's class list),
// makes clips of given lengths and a two-layer controller with a synchronized layer.
#pragma once

#include <gtest/gtest.h>

#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/kinemor/animation/Clip.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"
#include "Tests/Runtime/kinemor/ControllerFixture.h"

class AnimatorControllerTest : public ObjectModelFixture
{
protected:
    void SetUp() override
    {
        Velto::GameObject::InitializeMessageIdentifiers();
        StartRegistry([] {
            RegisterAnimationClipClasses();
            RegisterClass_RuntimeAnimatorController();
            RegisterClass_AnimatorController();
            RegisterClass_AnimatorOverrideController();
        });
        // What the engine's class initialization step runs for these two classes.
        AnimatorController::InitializeClass();
        AnimatorOverrideController::InitializeClass();
        Velto::GameObject::InitializeMessageHandlers();
    }
    void TearDown() override
    {
        std::vector<Object*> all;
        Object::FindObjectsOfType(kObjectClassID, &all, false);
        // Wrappers before what they wrap, so nothing is told about an object already gone. A destroyed
        // object's slot is emptied: the second pass must not ask a freed object for its class.
        for (int pass = 0; pass < 2; ++pass)
            for (Object*& object : all)
                if (object && (pass == 1) == (object->GetClassID() != kAnimatorOverrideControllerClassID))
                {
                    DestroySingleObject(object);
                    object = nullptr;
                }
        // Only now: the tables still alive were made by the test's builder and go back through its
        // destroyer, not the default one.
        SetAnimationSetBindingsBuilder(nullptr, nullptr);
        ObjectModelFixture::TearDown();
    }

    AnimationClip* MakeClip(const char* name, float length)
    {
        AnimationClip* clip = Create<AnimationClip>();
        clip->SetName(name);
        kinemor::memory::ChainedAllocator scratch(1024);
        kinemor::animation::ClipMuscleConstant* muscle = scratch.Construct<kinemor::animation::ClipMuscleConstant>(16);
        muscle->m_StartTime = 0;
        muscle->m_StopTime = length;
        clip->SetMuscleClip(muscle);
        return clip;
    }

    // Layer 0 owns state machine 0 (motion sets: layer 0, synced layer 1); states "Idle" (1D tree over
    // clips 10, 11, 12) and "Move" (freeform tree over 20, 21, 22 for motion set 0; a single leaf 30 for
    // motion set 1); any-state transitions; parameters Speed (float), X, Y (floats), Jump (trigger).
    kinemor::animation::ControllerConstant* MakeTwoLayerConstant(kinemor::test::ControllerBuilder& b)
    {
        using namespace kinemor;
        using namespace kinemor::animation;
        using namespace kinemor::statemachine;
        BlendTreeConstant* idle = b.Tree({b.Node1d(kSpeed, {1, 2, 3}, {0, 1, 2}), b.Leaf(10), b.Leaf(11), b.Leaf(12)});
        BlendTreeConstant* move = b.Tree({b.Node2d(kBlendFreeformDirectional, kX, kY, {1, 2, 3},
                                                   {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 0)}),
                                          b.Leaf(20), b.Leaf(21), b.Leaf(22, -1)});
        BlendTreeConstant* synced = b.Tree({b.Leaf(30)});
        StateConstant* idleState = b.State(kIdle, {idle, nullptr}, {{10, 11, 12}, {}}, {0, 3},
                                           {b.Transition(1, {b.Condition(kConditionGreater, kSpeed, 0.5f)}, 0.25f)});
        StateConstant* moveState = b.State(kMove, {move, synced}, {{20, 21, 22}, {30}}, {3, 6},
                                           {b.Transition(0, {b.Condition(kConditionExitTime, 0, 0, 0.75f)}, 0.1f)});
        StateMachineConstant* machine =
            b.Machine({idleState, moveState}, {b.Transition(0, {b.Condition(kConditionIf, kJump)}, 0.2f, 0, true)}, 2);
        ValueArrayConstant* parameters =
            b.Parameters({{kSpeed, kValueFloat}, {kX, kValueFloat}, {kY, kValueFloat}, {kJump, kValueTrigger}});
        return b.Controller({b.Layer(0, 0, kBase), b.Layer(0, 1, kSynced, true)}, {machine}, parameters);
    }

    AnimatorController* MakeController(std::vector<AnimationClip*> clips)
    {
        kinemor::test::ControllerBuilder b;
        AnimatorController* controller = Create<AnimatorController>();
        controller->SetName("Locomotion");
        controller->SetAsset(MakeTwoLayerConstant(b));
        AnimationClipVector references;
        for (AnimationClip* clip : clips)
            references.push_back(PPtr<AnimationClip>(clip));
        controller->SetAnimationClips(references);
        controller->GetTOS() = {{kSpeed, "Speed"}, {kIdle, "Idle"}, {kMove, "Move"}, {kBase, "Base Layer"}};
        return controller;
    }

    std::vector<AnimationClip*> SevenClips()
    {
        std::vector<AnimationClip*> clips;
        for (int i = 0; i < 7; ++i)
            clips.push_back(MakeClip("clip", 1.0f + static_cast<float>(i)));
        return clips;
    }

    static constexpr uint32_t kSpeed = 0x51, kX = 0x52, kY = 0x53, kJump = 0x54;
    static constexpr uint32_t kIdle = 0x100, kMove = 0x200, kBase = 0x300, kSynced = 0x301;
};
