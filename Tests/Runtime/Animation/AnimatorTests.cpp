// The animator component and its manager: stored form, data set building and dropping, transform
// changes, visibility culling over renderer events, manager lists and the update condition.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationPathHash.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorBindings.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorManager.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Interfaces/IAnimation.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/kinemor/animation/Clip.h"
#include "Tests/Runtime/Animation/AnimatorRigFixture.h"
#include "Tests/Runtime/BaseClasses/SceneFixture.h"
#include "Tests/Runtime/kinemor/ControllerFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class AnimatorTest : public AnimatorTestFixture<SceneFixture>
{
protected:
    void RegisterExtraClasses() override
    {
        // The engine's modules bring the animator, the avatar and the renderers; controllers are outside
        // the class list.
        RegisterAnimationClipClasses();
        RegisterAnimatorControllerClasses();
    }
    Animator* MakeAnimator(Velto::GameObject* go, RuntimeAnimatorController* controller = nullptr, int updateMode = 0)
    {
        Animator* animator = AddComponent<Animator>(go);
        animator->SetUpdateMode(updateMode);
        if (controller)
            animator->SetRuntimeAnimatorController(controller);
        animator->AwakeFromLoad(kDefaultAwakeFromLoad);
        return animator;
    }

    // A controller of one layer with one state playing one clip, and a float parameter.
    AnimatorController* MakeController()
    {
        AnimationClip* clip = Create<AnimationClip>();
        clip->SetName("Idle");
        kinemor::memory::ChainedAllocator scratch(1024);
        kinemor::animation::ClipMuscleConstant* muscle = scratch.Construct<kinemor::animation::ClipMuscleConstant>(16);
        muscle->m_StopTime = 1;
        clip->SetMuscleClip(muscle);
        kinemor::test::ControllerBuilder b;
        using namespace kinemor;
        statemachine::StateConstant* idle = b.State(0x100, {b.Tree({b.Leaf(0)})}, {{0}}, {0});
        statemachine::StateMachineConstant* machine = b.Machine({idle}, {});
        ValueArrayConstant* parameters = b.Parameters({{0x51, kValueFloat}});
        AnimatorController* controller = Create<AnimatorController>();
        controller->SetName("Simple");
        controller->SetAsset(b.Controller({b.Layer(0, 0, 0x300)}, {machine}, parameters));
        controller->SetAnimationClips({PPtr<AnimationClip>(clip)});
        controller->AwakeFromLoad(kDefaultAwakeFromLoad);
        return controller;
    }

    static void CountClears(void* userData, void*, int eventType)
    {
        if (eventType == kAnimatorClearEvent)
            ++*static_cast<int*>(userData);
    }
};

const TypeTree* FindField(const TypeTree& tree, const char* name)
{
    for (const TypeTree& child : tree.m_Children)
        if (child.m_FieldName == name)
            return &child;
    return nullptr;
}
} // namespace

TEST_F(AnimatorTest, StoredFormMatchesItsFixtureAndFlagsTheTwoBools)
{
    Animator* animator = Create<Animator>();  // no game object: its reference writes as zeros
    animator->SetCullingMode(1);
    animator->SetUpdateMode(2);
    animator->SetApplyRootMotion(false);
    animator->SetHasTransformHierarchy(true);
    animator->SetAllowConstantClipSamplingOptimization(false);
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*animator, &bytes);
    // struct.pack("<iiB3xiiiiiiB3xBB", 0, 0, 1, 0, 0, 0, 0, 1, 2, 0, 1, 0): game object, enabled, padding,
    // avatar, controller, culling and update modes, root motion, padding, the last two bools, no padding.
    const std::vector<uint8_t> expected = {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                           0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1, 0};
    EXPECT_EQ(expected, bytes);

    Animator* copy = Create<Animator>();
    ReadObjectFromVector(copy, bytes);
    EXPECT_EQ(1, copy->GetCullingMode());
    EXPECT_EQ(2, copy->GetUpdateMode());
    EXPECT_FALSE(copy->GetApplyRootMotion());
    EXPECT_TRUE(copy->GetHasTransformHierarchy());
    EXPECT_FALSE(copy->GetAllowConstantClipSamplingOptimization());

    TypeTree tree;
    GenerateTypeTree(*animator, &tree);
    EXPECT_EQ(3, tree.m_Version);
    for (const char* name : {"m_ApplyRootMotion", "m_HasTransformHierarchy"})
    {
        const TypeTree* field = FindField(tree, name);
        ASSERT_NE(nullptr, field) << name;
        EXPECT_NE(0u, field->m_MetaFlags & 0x800000u) << name;
    }
    EXPECT_EQ(0u, FindField(tree, "m_AllowConstantClipSamplingOptimization")->m_MetaFlags & 0x800000u);

    // A record cut short: the reader's error, and fields at their defaults.
    Animator* damaged = Create<Animator>();
    {
        LogCapture log;
        ReadObjectFromVector(damaged, std::vector<uint8_t>(bytes.begin(), bytes.begin() + 30));
        EXPECT_FALSE(log.Entries().empty());
    }
    EXPECT_TRUE(damaged->GetApplyRootMotion());
    EXPECT_TRUE(damaged->GetAllowConstantClipSamplingOptimization());
}

TEST_F(AnimatorTest, ResetKeepsReferencesAndTheConstantClipFlag)
{
    Animator* animator = MakeAnimator(MakeGameObject("Hero"), MakeController());
    Avatar* avatar = Create<Avatar>();
    animator->SetAvatar(avatar);
    animator->SetCullingMode(1);
    animator->SetUpdateMode(1);
    animator->SetApplyRootMotion(false);
    animator->SetHasTransformHierarchy(false);
    animator->SetAllowConstantClipSamplingOptimization(false);
    animator->Reset();
    EXPECT_EQ(0, animator->GetCullingMode());
    EXPECT_EQ(0, animator->GetUpdateMode());
    EXPECT_TRUE(animator->GetApplyRootMotion());
    EXPECT_TRUE(animator->GetHasTransformHierarchy());
    EXPECT_EQ(avatar, animator->GetAvatar());
    EXPECT_NE(nullptr, animator->GetRuntimeAnimatorController());
    EXPECT_FALSE(animator->GetAllowConstantClipSamplingOptimization());
}

TEST_F(AnimatorTest, PreparedDataSetFollowsTheTransformAndDropsAsOneBlob)
{
    Velto::GameObject* go = MakeGameObject("Hero");
    go->GetTransform().SetLocalPosition(Vector3f(1, 2, 3));
    Animator* animator = MakeAnimator(go, MakeController());
    ASSERT_TRUE(animator->Prepare());
    const Animator::KinemorDataSet& d = animator->GetDataSet();
    EXPECT_TRUE(d.m_OwnsAvatarConstant);  // no avatar: a default constant of its own
    EXPECT_EQ(d.m_AvatarConstant, animator->GetAvatarConstant());
    EXPECT_TRUE(d.m_AvatarConstant->m_AvatarSkeleton.IsNull());
    ASSERT_NE(nullptr, d.m_AvatarInput->m_GotoStateInfos);
    EXPECT_EQ(1.0f, d.m_AvatarMemory->m_AvatarX.t.v[0]);
    EXPECT_EQ(nullptr, animator->GetGlobalSpaceSkeletonPose());

    // The transform's own notification reaches the animator.
    go->GetTransform().SetLocalPosition(Vector3f(5, 5, 5));
    EXPECT_EQ(5.0f, d.m_AvatarMemory->m_AvatarX.t.v[0]);
    // Mask 8 alone: only the scale follows.
    go->GetTransform().SetLocalScale(Vector3f(2, 2, 2));
    d.m_AvatarMemory->m_AvatarX = math::xform();
    d.m_AvatarMemory->m_AvatarX.t = math::float4(-1, -1, -1, 0);
    animator->TransformChanged(8);
    EXPECT_EQ(-1.0f, d.m_AvatarMemory->m_AvatarX.t.v[0]);
    EXPECT_EQ(1.0f, d.m_AvatarMemory->m_AvatarX.q.v[3]);
    EXPECT_EQ(2.0f, d.m_AvatarMemory->m_AvatarX.s.v[0]);
    EXPECT_EQ(1.0f, d.m_AvatarMemory->m_AvatarX.s.v[3]);

    // The avatar memory turned into one block with its controller memory: freed as that one block.
    Animator::KinemorDataSet& set = animator->GetDataSetInternal();
    kinemor::memory::Allocator& alloc = animator->GetAllocator();
    kinemor::animation::DestroyControllerMemory(set.m_AvatarMemory->m_ControllerMemory.Get(), alloc);
    kinemor::animation::DestroyAvatarMemory(set.m_AvatarMemory, alloc);
    const size_t size = sizeof(kinemor::animation::AvatarMemory) + 16 + sizeof(kinemor::animation::ControllerMemory);
    void* block = alloc.Allocate(size, 16);
    kinemor::animation::AvatarMemory* memory = new (block) kinemor::animation::AvatarMemory();
    memory->m_ControllerMemory = new (static_cast<uint8_t*>(block) + ((sizeof(*memory) + 15) & ~size_t(15)))
        kinemor::animation::ControllerMemory();
    set.m_AvatarMemory = memory;
    set.m_AvatarMemorySize = size;
    animator->ClearObject();  // a separate free of the inner record would corrupt the heap
    EXPECT_EQ(nullptr, d.m_AvatarMemory);
    EXPECT_EQ(0u, d.m_AvatarMemorySize);
    EXPECT_FALSE(animator->IsPrepared());
    EXPECT_TRUE(animator->Prepare());
}

TEST_F(AnimatorTest, AnUnresolvedControllerIsNotRebuiltOnEveryPrepare)
{
    Velto::GameObject* go = MakeGameObject("Hero");
    Animator* animator = AddComponent<Animator>(go);
    // The game's case: a reference naming an object no file holds.
    animator->SetRuntimeAnimatorController(PPtr<RuntimeAnimatorController>::FromInstanceID(424242));
    animator->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_TRUE(animator->IsValid());
    EXPECT_NE(-1, animator->GetManagerIndex());
    int clears = 0;
    animator->AddEvent(&CountClears, &clears);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(animator->Prepare());
    EXPECT_EQ(0, clears);  // the avatar half stays as it was
    EXPECT_NE(nullptr, animator->GetDataSet().m_AvatarMemory);

    // A modify message lets the next Prepare try once more.
    MessageData data;
    go->SendMessageAny(kDidModifyAnimatorController, data);
    EXPECT_EQ(1, clears);
    EXPECT_FALSE(animator->Prepare());
    EXPECT_EQ(2, clears);
    EXPECT_FALSE(animator->Prepare());
    EXPECT_EQ(2, clears);
    animator->RemoveEvent(&CountClears, &clears);
}

TEST_F(AnimatorTest, MissingRecordsLeaveTheAnimatorUnprepared)
{
    Animator* animator = MakeAnimator(MakeGameObject("Hero"), MakeController());
    ASSERT_TRUE(animator->Prepare());
    Animator::KinemorDataSet& set = animator->GetDataSetInternal();
    kinemor::animation::DestroyControllerWorkspace(set.m_AvatarWorkspace->m_ControllerWorkspace, animator->GetAllocator());
    set.m_AvatarWorkspace->m_ControllerWorkspace = nullptr;  // as a failed allocation leaves it
    EXPECT_FALSE(animator->IsPrepared());
    kinemor::animation::DestroyAnimationSetMemory(set.m_AnimationSetMemory, animator->GetAllocator());
    set.m_AnimationSetMemory = nullptr;
    EXPECT_FALSE(animator->Prepare());
}

TEST_F(AnimatorTest, VisibilityFollowsTheContainedRenderers)
{
    SetIsWorldPlaying(true);
    Velto::GameObject* go = MakeGameObject("Hero");
    Animator* animator = AddComponent<Animator>(go);
    animator->SetCullingMode(Animator::kCullBasedOnRenderers);
    animator->SetRuntimeAnimatorController(MakeController());
    animator->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_FALSE(animator->IsVisible());  // nothing below it: never visible
    EXPECT_TRUE(animator->GetContainedRenderers().empty());

    // A renderer joining the game object gathers the renderers again; its events count from then on.
    MeshRenderer* own = AddComponent<MeshRenderer>(go);
    ASSERT_EQ(1u, animator->GetContainedRenderers().size());
    own->RendererBecameVisible();
    EXPECT_TRUE(animator->IsVisible());
    Velto::GameObject* child = MakeGameObject("Body", &go->GetTransform());
    MeshRenderer* body = AddComponent<MeshRenderer>(child);
    Velto::GameObject* child2 = MakeGameObject("Cape", &go->GetTransform());
    MeshRenderer* cape = AddComponent<MeshRenderer>(child2);
    animator->InitializeVisibilityCulling();
    ASSERT_EQ(3u, animator->GetContainedRenderers().size());
    EXPECT_TRUE(animator->IsVisible());  // kept while the renderers report
    body->RendererBecameVisible();
    own->RendererBecameInvisible();
    EXPECT_TRUE(animator->IsVisible());  // the body still shows

    // A destroyed renderer's slot takes the last entry, and visibility is recomputed from the rest.
    DestroySingleObject(body);
    ASSERT_EQ(2u, animator->GetContainedRenderers().size());
    EXPECT_EQ(own, animator->GetContainedRenderers()[0]);
    EXPECT_EQ(cape, animator->GetContainedRenderers()[1]);
    EXPECT_FALSE(animator->IsVisible());

    // Mode 0 is always visible.
    animator->SetCullingMode(Animator::kCullAlwaysAnimate);
    animator->InitializeVisibilityCulling();
    EXPECT_TRUE(animator->IsVisible());
    EXPECT_TRUE(animator->GetContainedRenderers().empty());
}

TEST_F(AnimatorTest, ManagerListsSwapTheLastIntoTheGap)
{
    AnimatorManager& manager = *GetAnimatorManager();
    AnimatorController* controller = MakeController();
    Animator* only = MakeAnimator(MakeGameObject("Only"), controller);
    ASSERT_EQ(0, only->GetManagerIndex());
    only->RemoveFromManager();
    EXPECT_TRUE(manager.GetAnimators().empty());
    EXPECT_EQ(-1, only->GetManagerIndex());
    only->AddToManager();

    Animator* second = MakeAnimator(MakeGameObject("Second"), controller);
    Animator* third = MakeAnimator(MakeGameObject("Third"), controller, Animator::kUpdateUnscaledTime);
    ASSERT_EQ(3u, manager.GetAnimators().size());
    manager.RemoveAnimator(*only);
    EXPECT_EQ(third, manager.GetAnimators()[0]);
    EXPECT_EQ(0, third->GetManagerIndex());
    EXPECT_EQ(1, second->GetManagerIndex());

    // Update mode 0 -> 1 and a reload move the animator to the physics list.
    second->SetUpdateMode(Animator::kUpdatePhysics);
    second->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(-1, second->GetManagerIndex());
    EXPECT_EQ(0, second->GetFixedManagerIndex());
    ASSERT_EQ(1u, manager.GetFixedAnimators().size());
    EXPECT_EQ(1u, manager.GetAnimators().size());

    // A disabled animator never joins, whatever its update mode; nor one without a controller reference.
    for (int mode : {0, 1, 2})
    {
        Animator* disabled = AddComponent<Animator>(MakeGameObject("Disabled"));
        disabled->SetEnabledNoUpdate(false);
        disabled->SetUpdateMode(mode);
        disabled->SetRuntimeAnimatorController(controller);
        manager.AddAnimator(*disabled);
        EXPECT_EQ(-1, disabled->GetManagerIndex());
        EXPECT_EQ(-1, disabled->GetFixedManagerIndex());
    }
    Animator* bare = MakeAnimator(MakeGameObject("Bare"));
    EXPECT_EQ(-1, bare->GetManagerIndex());
}

TEST_F(AnimatorTest, ShouldUpdateAnimatorFollowsScaledOrPausedTime)
{
    struct Case
    {
        float delta, scale;
        double unscaled;
        bool update;
    } cases[] = {
        {0.02f, 1, 0.02, true},   // running
        {0, 0, 0.02, true},       // paused through a zero time scale with real time passing
        {0, 0, 0, false},         // nothing passes
        {0, 1, 0.02, false},      // zero delta while the scale is not near 0
        {0, 1e-7f, 0.02, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.update, AnimatorManager::ShouldUpdateAnimator(c.delta, c.scale, c.unscaled)) << c.delta << " " << c.scale;
}

TEST_F(AnimatorTest, ClassInitializationInstallsTheAnimationInterface)
{
    IAnimation* animation = GetAnimationInterface();
    ASSERT_NE(nullptr, animation);
    Animator* animator = MakeAnimator(MakeGameObject("Hero"), MakeController());
    EXPECT_EQ(nullptr, animation->GetGlobalSpaceSkeletonPose(*animator));
    uint32_t hashes[1] = {123};
    uint16_t indices[1] = {7};
    // A kept hierarchy has no bone indices to give.
    EXPECT_FALSE(animation->PathHashesToIndices(*animator, hashes, 1, indices));
    EXPECT_EQ(7, indices[0]);
    Matrix4x4f m;
    EXPECT_FALSE(animation->CalculateWorldSpaceMatricesMainThread(*animator, indices, 1, &m));
}
