// The script-facing animator: string hashing, state information, Play, triggers by name, manual updates, the
// controller getter, destroyed and unresolved animators, and the marshalling of SkeletonBone and HumanBone.
#include <gtest/gtest.h>

#include "Runtime/Animation/ScriptApi/Animator.h"
#include "Runtime/Animation/ScriptBindings/AnimatorScriptBindings.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Tests/Runtime/Animation/AnimationScriptFixture.h"
#include "Tests/Runtime/Animation/AnimatorRigFixture.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using namespace animrig;

// Stacks three fixtures: the script fixture at the base, the rig builders over it, and the
// animator teardown outermost, so animators are destroyed before the script fixture cleans up.
// Tests build a native rig, take its script wrapper through ScriptOf, then check script calls
// against both the returned values and the native data set.
class AnimatorScriptApiTest : public AnimatorTestFixture<AnimatorRigFixture<AnimationScriptFixture>>
{
protected:
    void RegisterExtraClasses() override
    {
        // This override replaces the script fixture's own registration, so that one has to be
        // called explicitly; the controller classes are added for MakeController, which creates
        // such objects.
        AnimationScriptFixture::RegisterExtraClasses();
        RegisterAnimatorControllerClasses();
    }
    static zx::Ref<api::Animator> ScriptOf(Animator* animator)
    {
        // The cast is unchecked: it relies on the wrapper of a native Animator being an
        // api::Animator.
        return zx::Ref<api::Animator>(static_cast<api::Animator*>(Scripting::ScriptingWrapperFor(animator)));
    }
};

TEST_F(AnimatorScriptApiTest, StringHashesAndStateInformationHelpers)
{
    EXPECT_EQ(0, api::Animator::StringToHash(zx::Str("")));
    EXPECT_EQ(0, api::Animator::StringToHash(zx::Ref<zx::String>()));
    EXPECT_EQ(2081823275, api::Animator::StringToHash(zx::Str("Idle")));  // zlib.crc32(b"Idle")
    // The hash is a CRC-32 returned as a signed int. Both values here lie below 0x80000000 and
    // stay positive; one with the top bit set would come back negative.
    EXPECT_EQ(static_cast<int32_t>(0x2da3d56b), api::Animator::StringToHash(zx::Str("Walk")));

    api::AnimatorStateInfo info{};
    info.m_Name = api::Animator::StringToHash(zx::Str("Idle"));
    info.m_Path = api::Animator::StringToHash(zx::Str("Base Layer.Idle"));
    info.m_Tag = api::Animator::StringToHash(zx::Str("Calm"));
    // The name hash is that of the full path, not of the short name, while IsName accepts either.
    EXPECT_EQ(info.m_Path, info.get_nameHash());
    EXPECT_TRUE(info.IsName(zx::Str("Idle")));
    EXPECT_TRUE(info.IsName(zx::Str("Base Layer.Idle")));
    EXPECT_FALSE(info.IsName(zx::Str("Run")));
    EXPECT_TRUE(info.IsTag(zx::Str("Calm")));
    EXPECT_FALSE(info.get_loop());

    // The fields are the name hash, the user name hash and the time, in that order. Each query
    // looks at its own hash, so "A -> B" fails as a user name.
    api::AnimatorTransitionInfo transition{api::Animator::StringToHash(zx::Str("A -> B")),
                                           api::Animator::StringToHash(zx::Str("Leap")), 0.5f};
    EXPECT_TRUE(transition.IsName(zx::Str("A -> B")));
    EXPECT_TRUE(transition.IsUserName(zx::Str("Leap")));
    EXPECT_FALSE(transition.IsUserName(zx::Str("A -> B")));

    // A clip identifier of zero gives a null clip, and the weight still reads back.
    api::AnimationInfo none{0, 1};
    EXPECT_TRUE(none.get_clip().IsNull());
    EXPECT_EQ(1.0f, none.get_weight());
}

TEST_F(AnimatorScriptApiTest, PlayTriggersStateInformationAndUpdateThroughTheScriptObject)
{
    Rig rig = MakeRig(MakeController());
    zx::Ref<api::Animator> script = ScriptOf(rig.animator);
    // A 0.1 second step into the one-second Walk clip stays short of the exit time of 0.5, so the
    // current state is still Walk.
    script->Update(0.1f);
    api::AnimatorStateInfo info = script->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName(zx::Str("Walk")));
    const float time = info.get_normalizedTime();
    EXPECT_GT(time, 0.0f);

    // Play ("Walk") on an animator in Walk keeps it playing from where it is.
    kinemor::statemachine::GotoStateInfo* requests = rig.animator->GetDataSet().m_AvatarInput->m_GotoStateInfos;
    script->Play(zx::Str("Walk"));
    // A zero state identifier means Play wrote no request. No Update runs before the checks below,
    // so the slot is read just as each Play call left it.
    EXPECT_EQ(0u, requests[0].m_StateID);
    script->Play(zx::Str("Run"));
    EXPECT_EQ(kRun, requests[0].m_StateID);
    EXPECT_EQ(0.0f, requests[0].m_NormalizedTime);

    // Triggers by name; a wrong name or type changes nothing and reports nothing.
    const kinemor::ValueArray& values = *rig.animator->GetDataSet().m_AvatarMemory->m_ControllerMemory->m_Values;
    LogCapture log;
    script->SetTrigger(zx::Str("Jump"));
    // Bools and triggers share one value array, indexed among themselves: the float Speed takes no
    // slot, Jump is 0 and Grounded is 1.
    EXPECT_TRUE(values.m_BoolValues[0]);
    script->ResetTriggerString(zx::Str("Jump"));
    EXPECT_FALSE(values.m_BoolValues[0]);
    // Grounded is declared as a bool, yet the trigger calls set and clear it too.
    script->SetTriggerString(zx::Str("Grounded"));
    EXPECT_TRUE(values.m_BoolValues[1]);
    script->ResetTrigger(zx::Str("Grounded"));
    // A float parameter and an unknown name are the two mismatches. Grounded was cleared just
    // before, so both slots must still read false afterwards.
    script->SetTrigger(zx::Str("Speed"));
    script->SetTrigger(zx::Str("Nothing"));
    EXPECT_FALSE(values.m_BoolValues[0]);
    EXPECT_FALSE(values.m_BoolValues[1]);
    // Counted before the invalid layer query below, which logs into the same capture.
    EXPECT_EQ(0u, log.Count());

    EXPECT_FALSE(script->get_runtimeAnimatorController().IsNull());
    // Compares object identity: the getter has to hand back the controller's existing wrapper, not
    // a second one.
    EXPECT_EQ(Scripting::ScriptingWrapperFor(rig.animator->GetRuntimeAnimatorController()),
              script->get_runtimeAnimatorController().GetObject());

    // An out-of-range layer gives an all-zero record and the native error.
    api::AnimatorStateInfo bad = script->GetCurrentAnimatorStateInfo(5);
    // The rig's controller has a single layer, so 0 is the only valid index.
    EXPECT_EQ(0, bad.m_Name);
    EXPECT_EQ(0.0f, bad.m_Length);
    EXPECT_TRUE(log.Contains("Invalid Layer Index"));
}

TEST_F(AnimatorScriptApiTest, UnscaledAnimatorStepsByZeroThroughUpdate)
{
    // Set before the rig is built; TearDown restores the value saved in SetUp.
    SetIsWorldPlaying(true);
    Rig rig = MakeRig(MakeController(), Animator::kUpdateUnscaledTime);
    // The 0.5 passed in does not become the step: in unscaled mode the avatar input ends up with a
    // delta of zero.
    ScriptOf(rig.animator)->Update(0.5f);
    EXPECT_EQ(0.0f, rig.animator->GetDataSet().m_AvatarInput->m_DeltaTime);
}

TEST_F(AnimatorScriptApiTest, DestroyedAndUnresolvedAnimators)
{
    // A controller reference no file holds: every call answers quietly.
    Velto::GameObject* go = MakeGameObject("Lost");
    Animator* lost = AddComponent<Animator>(go);
    lost->SetRuntimeAnimatorController(PPtr<RuntimeAnimatorController>::FromInstanceID(424242));
    lost->AwakeFromLoad(kDefaultAwakeFromLoad);
    // Taken while the native animator is alive, because the same wrapper is used again after its
    // destruction.
    zx::Ref<api::Animator> script = ScriptOf(lost);
    {
        LogCapture log;
        script->Play(zx::Str("Walk"));
        script->SetTrigger(zx::Str("Jump"));
        api::AnimatorStateInfo info = script->GetCurrentAnimatorStateInfo(0);
        EXPECT_EQ(0, info.m_Name);
        EXPECT_EQ(0, info.m_Path);
        EXPECT_EQ(0.0f, info.m_NormalizedTime);
        script->Update(0.1f);
        EXPECT_TRUE(script->get_runtimeAnimatorController().IsNull());
        EXPECT_EQ(0u, log.Count());
    }
    // A destroyed animator raises the null-reference exception.
    DestroySingleObject(lost);
    // The wrapper outlives the native object, and calls through it raise a script exception
    // instead of reaching the destroyed animator.
    const std::string raised = ScriptExceptionOf([&] { script->SetTrigger(zx::Str("Jump")); });
    EXPECT_NE(std::string::npos, raised.find("NullReferenceException")) << raised;
    EXPECT_NE(std::string::npos, ScriptExceptionOf([&] { script->Update(0.1f); }).find("NullReferenceException"));
}

TEST_F(AnimatorScriptApiTest, BonesMarshalTheirStringsAsCStrings)
{
    MonoSkeletonBone bone{};
    bone.name = zx::Str("Hips").Get();
    bone.position = Vector3f(1, 2, 3);
    bone.rotation = Quaternionf(0, 0, 0, 1);
    bone.scale = Vector3f(1, 1, 1);
    bone.transformModified = 1;
    SkeletonBoneNative native{};
    SkeletonBoneToNative(bone, native);
    ASSERT_NE(nullptr, native.name);
    EXPECT_STREQ("Hips", native.name);
    EXPECT_EQ(Vector3f(1, 2, 3), native.position);
    MonoSkeletonBone back{};
    // Has to run before the cleanup, which nulls the native name this reads.
    SkeletonBoneFromNative(native, back);
    EXPECT_EQ("Hips", scripting_cpp_string_for(back.name));
    EXPECT_EQ(1, back.transformModified);
    SkeletonBoneCleanup(native);
    EXPECT_EQ(nullptr, native.name);

    // Only the bone name is filled in, so the human name stays null and takes the null path in
    // both directions.
    MonoHumanBone human{};
    human.m_BoneName = zx::Str("mixamo:Hips").Get();
    human.limit.m_AxisLength = 0.25f;
    HumanBoneNative humanNative{};
    HumanBoneToNative(human, humanNative);
    EXPECT_STREQ("mixamo:Hips", humanNative.m_BoneName);
    EXPECT_EQ(nullptr, humanNative.m_HumanName);  // a null string stays null
    EXPECT_EQ(0.25f, humanNative.limit.m_AxisLength);
    MonoHumanBone humanBack{};
    HumanBoneFromNative(humanNative, humanBack);
    EXPECT_EQ(nullptr, humanBack.m_HumanName);
    HumanBoneCleanup(humanNative);
    EXPECT_EQ(nullptr, humanNative.m_BoneName);
}
} // namespace
