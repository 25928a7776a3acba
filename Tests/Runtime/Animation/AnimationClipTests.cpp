// The animation clip: its stored layout against bytes built with Python's struct, round trips of a clip
// with every part, the reference pass, the time range, consistency repair and damaged data.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "Runtime/Animation/AnimationClipCompression.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/Animation/AnimationClipFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
#include "Tests/Runtime/Animation/ClipFixtures.inc"

using namespace kinemor::animation;

// Checks the clip from the outside: clips are built by the fixture, written to bytes, read back,
// remapped, awakened or destroyed, and their state is compared with known values. Stored layouts
// are compared with the byte arrays of the included fixture data, and the other expectations come
// from the numbers set in MakeFullClip. Several tests depend on the order of calls, because
// writing, awakening and CheckConsistency each change the clip they are given. Clips are left to
// the fixture's TearDown unless a test is about destruction itself.
class AnimationClipTest : public AnimationClipFixture
{
};

// Copies a fixture array into the type WriteToBytes returns, so that EXPECT_EQ compares length and
// content in one step.
Bytes ToBytes(const uint8_t* data, size_t size)
{
    return Bytes(data, data + size);
}

// Records every reference the remap pass visits and hands back its identifier plus 1000.
class RecordingRemapper : public GenerateIDFunctor
{
public:
    // The offset of 1000 makes the write-back visible: 41 must be seen here and 1041 must be found
    // in the clip afterwards. Empty references come in as 0 and are recorded like the others.
    int GenerateInstanceID(int instanceID, TransferMetaFlags) override
    {
        seen.push_back(instanceID);
        return instanceID + 1000;
    }
    std::vector<int> seen;
};
} // namespace

TEST_F(AnimationClipTest, EmptyClipWritesTheStoredLayoutAndKeepsADefaultMuscleClip)
{
    AnimationClip* clip = NewClip("Empty");
    // Has to be checked before the first write, which is what gives the clip its muscle clip.
    EXPECT_EQ(nullptr, clip->GetMuscleClip());
    EXPECT_EQ(ToBytes(kEmptyClipBytes, sizeof(kEmptyClipBytes)), WriteToBytes(*clip));
    // Writing left the clip holding the default muscle clip it stored, but of size 0: no runtime asset.
    ASSERT_NE(nullptr, clip->GetMuscleClip());
    EXPECT_EQ(nullptr, clip->GetRuntimeAsset());
}

TEST_F(AnimationClipTest, RecordsTakeTheirStoredSizes)
{
    // Each byte of the first two numbers is different, so a swapped field or byte order would
    // change the result.
    VeltoEngine::Animation::GenericBinding binding{0x11223344, 0x55667788, PPtr<Object>::FromInstanceID(7), 114, 24, 1};
    EXPECT_EQ(ToBytes(kGenericBindingBytes, sizeof(kGenericBindingBytes)), WriteToBytes(binding));
    AnimationClip::PPtrKeyframe pptrKey;
    KeyframeTpl<Vector3f> vectorKey;
    KeyframeTpl<Quaternionf> rotationKey;
    // A float time of 4 bytes and 8 bytes for the reference.
    EXPECT_EQ(12u, WriteToBytes(pptrKey).size());
    // Time, value and two slopes: 4 + 3 × 12 = 40 bytes for vectors and 4 + 3 × 16 = 52 for
    // quaternions.
    EXPECT_EQ(40u, WriteToBytes(vectorKey).size());
    EXPECT_EQ(52u, WriteToBytes(rotationKey).size());
}

TEST_F(AnimationClipTest, FullClipWritesReadsAndWritesByteIdentically)
{
    for (bool compressed : {false, true})
    {
        SCOPED_TRACE(compressed ? "compressed" : "uncompressed");
        AnimationClip* original = MakeFullClip(compressed);
        const Bytes first = WriteToBytes(*original);
        // The capture starts before the read, so a complaint about the data while it is loaded
        // fails the test.
        LogCapture cap;
        AnimationClip* back = ReadClip(first);
        EXPECT_EQ(0u, cap.Count()) << cap.All();
        // In the compressed round the rotations come back from their packed form, so this also
        // demands that packing the unpacked curves again gives the same bytes.
        EXPECT_EQ(first, WriteToBytes(*back));

        // An assertion that ends the test, since the lines below index into the list.
        ASSERT_EQ(2u, back->GetRotationCurves().size());
        EXPECT_EQ("Root/Arm", back->GetRotationCurves()[0].path);
        EXPECT_EQ("Root", back->GetRotationCurves()[1].path);
        EXPECT_EQ(2, back->GetRotationCurves()[1].curve.GetKeyCount());
        EXPECT_EQ(1u, back->GetPositionCurves().size());
        EXPECT_EQ(Vector3f(4, 5, 6), back->GetPositionCurves()[0].curve.GetKey(1).value);
        EXPECT_EQ("m_Intensity", back->GetFloatCurves()[0].attribute);
        EXPECT_EQ(53, back->GetPPtrCurves()[0].curve[1].value.GetInstanceID());
        ASSERT_EQ(3u, back->GetEvents().size());
        // The fixture gave this event second; its time of 0.25 puts it first.
        EXPECT_EQ("left", back->GetEvents()[0].data);
        EXPECT_EQ(-3, back->GetEvents()[0].intParameter);
        EXPECT_EQ(114, back->GetBindingConstant().genericBindings[0].classID);
        EXPECT_EQ(2, back->GetAnimationType());
        // The size has to survive the trip, as a clip whose muscle clip has size 0 offers no
        // runtime asset.
        EXPECT_EQ(original->GetMuscleClipSize(), back->GetMuscleClipSize());
        // The stored size was reserved, so the whole muscle clip sits in one block.
        EXPECT_EQ(1, back->GetMuscleAllocator().GetBlockCount());

        const ClipMuscleConstant* muscle = back->GetRuntimeAsset();
        ASSERT_NE(nullptr, muscle);
        const Clip& clip = *muscle->m_Clip;
        EXPECT_EQ(19u, clip.m_StreamedClip.dataSize);
        // 2 streamed + 3 dense + 4 constant curves.
        EXPECT_EQ(9u, clip.GetCurveCount());
        EXPECT_EQ(0.25f * 3, clip.m_DenseClip.m_SampleArray[3]);  // frame 1, first dense curve
        EXPECT_EQ(13.0f, clip.m_ConstantClip.data[3]);
        // The last of the nine values: 100 + 8.
        EXPECT_EQ(108u, clip.m_Binding->m_ValueArray[8].m_ID);
        EXPECT_EQ(8, muscle->m_IndexArray[0]);
        EXPECT_EQ(2, muscle->m_IndexArray[133]);
        EXPECT_TRUE(muscle->HasRootMotionCurves());
        EXPECT_EQ(4.0f, muscle->m_ValueArrayDelta[1].m_Stop);
        EXPECT_EQ(0.25f, muscle->m_DeltaPose.m_RightHandPose.m_Grab);
        EXPECT_TRUE(muscle->m_LoopTime);
    }
}

TEST_F(AnimationClipTest, CompressedClipStoresOnlyPackedRotationsAndKeepsItsOwnCurves)
{
    AnimationClip* plain = MakeFullClip(false);
    AnimationClip* packed = MakeFullClip(true);
    const Bytes plainBytes = WriteToBytes(*plain);
    const Bytes packedBytes = WriteToBytes(*packed);
    // Both start with the name "Walk" (8 bytes) and 8 bytes of type and switches; then the two counts.
    uint32_t counts[2];
    // The position is a plain byte offset, so the two 32-bit counts are copied out rather than
    // read through a cast pointer. The first counts the plain rotation curves, the second the
    // packed ones.
    std::memcpy(counts, &packedBytes[16], 8);
    EXPECT_EQ(0u, counts[0]);
    EXPECT_EQ(2u, counts[1]);
    // Only the first count is read here. In the plain clip the two rotation curves follow it
    // directly, so the packed count is not at a fixed offset.
    std::memcpy(counts, &plainBytes[16], 4);
    EXPECT_EQ(2u, counts[0]);
    EXPECT_LT(packedBytes.size(), plainBytes.size());
    // Packing happens for the stored data only: after the write the clip still has both curves,
    // with the slope of 0.5 exactly as it was set.
    EXPECT_EQ(2u, packed->GetRotationCurves().size());
    EXPECT_EQ(0.5f, packed->GetRotationCurves()[0].curve.GetKey(1).inSlope.y);
}

TEST_F(AnimationClipTest, DefaultMuscleClipReadsBackItsDefaults)
{
    AnimationClip* back = ReadClip(ToBytes(kEmptyClipBytes, sizeof(kEmptyClipBytes)));
    EXPECT_STREQ("Empty", back->GetName());
    ClipMuscleConstant* muscle = back->GetMuscleClip();
    ASSERT_NE(nullptr, muscle);
    EXPECT_EQ(nullptr, back->GetRuntimeAsset());  // size 0
    EXPECT_EQ(1.0f, muscle->m_StopTime);
    EXPECT_TRUE(muscle->m_KeepOriginalPositionY);
    // With -1 in every entry no curve is assigned, which is why the clip reports no root motion
    // below.
    for (int32_t index : muscle->m_IndexArray)
        EXPECT_EQ(-1, index);
    EXPECT_FALSE(muscle->HasRootMotionCurves());
    ASSERT_NE(nullptr, muscle->m_Clip.Get());
    EXPECT_EQ(0u, muscle->m_Clip->GetCurveCount());
    EXPECT_EQ(60.0f, back->GetSampleRate());
    EXPECT_TRUE(back->GetUseHighQualityCurve());
}

// The tree describes the layout and not the content, so neither the compression switch nor empty
// lists may change it. Were a field left out in one of the cases, the trees would differ.
TEST_F(AnimationClipTest, TypeTreeIsTheSameForCompressedAndPlainClips)
{
    TypeTree plain, packed;
    GenerateTypeTree(*MakeFullClip(false), &plain);
    GenerateTypeTree(*MakeFullClip(true), &packed);
    EXPECT_EQ(plain.DebugString(), packed.DebugString());
    // The lambda is called on the spot; it keeps the third tree local and yields just its text.
    EXPECT_EQ(plain.DebugString(), [&] {
        TypeTree empty;
        GenerateTypeTree(*NewClip("Walk"), &empty);
        return empty.DebugString();
    }());
    const std::string text = plain.DebugString();
    // Spot checks that the tree reaches into nested parts, so that three equally incomplete trees
    // would not pass.
    for (const char* field : {"m_CompressedRotationCurves", "m_IndexArray", "staticvector", "OffsetPtr", "ValueConstant",
                              "genericBindings", "objectReferenceParameter", "HumanGoal"})
        EXPECT_NE(std::string::npos, text.find(field)) << field;
}

TEST_F(AnimationClipTest, RemapVisitsReferencesInStoredOrder)
{
    AnimationClip* clip = MakeFullClip(false);
    RecordingRemapper remapper;
    // The pass replaces references in place, so the clip is changed once the transfer has run.
    RemapPPtrTransfer transfer(0, true);
    transfer.SetGenerateIDFunctor(&remapper);
    clip->VirtualRedirectTransfer(transfer);
    // Float-curve scripts, reference keys then their curve's script, binding scripts, the mapping, events.
    const std::vector<int> expected = {41, 51, 53, 43, 61, 0, 71, 73, 81, 0, 83};
    EXPECT_EQ(expected, remapper.seen);
    EXPECT_EQ(1041, clip->GetFloatCurves()[0].script.GetInstanceID());
    EXPECT_EQ(1053, clip->GetPPtrCurves()[0].curve[1].value.GetInstanceID());
    EXPECT_EQ(1073, clip->GetBindingConstant().pptrCurveMapping[1].GetInstanceID());
    // Index 2 is the event at 1.5, which the fixture listed first.
    EXPECT_EQ(1083, clip->GetEvents()[2].objectReferenceParameter.GetInstanceID());
}

TEST_F(AnimationClipTest, RangeCoversCurvesReferenceKeysAndEvents)
{
    struct Case
    {
        const char* name;
        std::function<void(AnimationClip&)> fill;
        float start, end;
    };
    auto event = [](float time) {
        AnimationEvent e;
        e.time = time;
        return e;
    };
    // An empty clip gets the range 0 to 1. Otherwise the range runs from the earliest to the
    // latest time of keys and events together: keys at 0.5 and 1 with events at 0.75 and 3 give
    // 0.5 to 3. A last reference key lasts one more sample, so at a rate of 30 the key at 1 ends
    // at 1 + 1/30.
    const Case cases[] = {
        {"nothing", [](AnimationClip&) {}, 0, 1},
        {"one event", [&](AnimationClip& c) { c.SetEvents({event(2.5f)}); }, 2.5f, 2.5f},
        {"reference keys", [](AnimationClip& c) {
             // Differs from the default rate of 60, so the length of the extra sample shows that
             // the clip's own rate is used.
             c.SetSampleRate(30);
             AnimationClip::PPtrCurve curve;
             curve.curve = {{0, PPtr<Object>()}, {1, PPtr<Object>()}};
             c.GetPPtrCurves().push_back(curve);
         }, 0, 1 + 1.0f / 30},
        {"events past the keys", [&](AnimationClip& c) {
             AnimationClip::FloatCurve curve;
             curve.curve.AddKey(KeyframeTpl<float>(0.5f, 1));
             curve.curve.AddKey(KeyframeTpl<float>(1, 1));
             c.GetFloatCurves().push_back(curve);
             c.SetEvents({event(3), event(0.75f)});
         }, 0.5f, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimationClip* clip = NewClip();
        c.fill(*clip);
        // Filling the lists and setting events leaves the range alone; it is worked out on
        // awakening.
        EXPECT_EQ(AnimationClip::Range(0, 0), clip->GetRange());  // not awakened yet
        clip->AwakeFromLoad(kDefaultAwakeFromLoad);
        EXPECT_FLOAT_EQ(c.start, clip->GetRange().first);
        EXPECT_FLOAT_EQ(c.end, clip->GetRange().second);
    }
}

TEST_F(AnimationClipTest, ConsistencyRepairsTheAnimationType)
{
    // 1 to 3 are valid, and 0 and 4 lie just outside at either end.
    for (int type : {0, 1, 2, 3, 4})
    {
        SCOPED_TRACE(type);
        AnimationClip* clip = MakeFullClip(false);
        clip->SetAnimationType(type);
        // Holds for every type before the check, so a missing asset afterwards is the work of
        // CheckConsistency.
        ASSERT_NE(nullptr, clip->GetRuntimeAsset());
        clip->CheckConsistency();
        // An invalid type costs the clip more than its number: type 4 becomes 1, the runtime asset
        // is gone and the two generic bindings are cleared. A valid type leaves all three as they
        // were.
        const bool valid = type >= 1 && type <= 3;
        EXPECT_EQ(valid ? type : 1, clip->GetAnimationType());
        EXPECT_EQ(valid, clip->GetRuntimeAsset() != nullptr);
        EXPECT_EQ(valid ? 2u : 0u, clip->GetBindingConstant().genericBindings.size());
        // Type 4 has been repaired to 1 by now, so it is no animator motion either.
        EXPECT_EQ(type == 2 || type == 3, clip->IsAnimatorMotion());
    }
}

TEST_F(AnimationClipTest, ClipsThatMayHaveEventsAreCountedUntilDestroyed)
{
    // The animators skip their clip lookups while the count is 0: every way a clip gets events counts it.
    AnimationEvent event;
    event.time = 0.5f;
    event.functionName = "Step";
    // The clip written here stays alive and counted until TearDown, so the cases below compare
    // with a count taken beforehand and not with 0.
    const Bytes withEvents = WriteToBytes(*MakeFullClip(false));
    const struct
    {
        const char* way;
        std::function<void(AnimationClip&)> give;
        int counted;
    } cases[] = {
        {"events set", [&](AnimationClip& c) { c.SetEvents({event}); }, 1},
        {"an empty list set", [&](AnimationClip& c) { c.SetEvents({}); }, 0},
        {"events read from data", [&](AnimationClip& c) { ReadFromBytes(c, withEvents); }, 1},
        {"the writable list taken", [&](AnimationClip& c) { c.GetEvents().push_back(event); }, 1},
        {"set twice", [&](AnimationClip& c) { c.SetEvents({event}); c.SetEvents({event, event}); }, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.way);
        const int before = AnimationClip::GetClipsThatMayHaveEvents();
        AnimationClip* clip = NewClip();
        c.give(*clip);
        EXPECT_EQ(before + c.counted, AnimationClip::GetClipsThatMayHaveEvents());
        if (c.counted)
        {
            EXPECT_TRUE(AnimationClip::AnyClipMayHaveEvents());
        }
        // Destruction has to take the clip out of the count again, or the animators would go on
        // with their lookups for nothing.
        DestroySingleObject(clip);
        EXPECT_EQ(before, AnimationClip::GetClipsThatMayHaveEvents());
    }
}

TEST_F(AnimationClipTest, ModifyCallbackHearsAwakeAndDestruction)
{
    // Static, so that the lambda can reach it without a capture; cleared because it would outlive
    // a repeated run of the test.
    static std::vector<std::pair<AnimationClip*, int>> calls;
    calls.clear();
    AnimationClip::SetDidModifyClipCallback([](AnimationClip* clip, AnimationStateList& states) {
        int count = 0;
        // The list is circular around its root, so reaching the root ends the walk.
        for (AnimationStateListNode* n = states.begin(); n != states.root(); n = n->GetNext())
            ++count;
        calls.push_back({clip, count});
    });
    AnimationClip* clip = NewClip();
    // The nodes themselves are linked into the clip's list, without a copy. They live on the stack
    // and so have to outlast the clip, which is destroyed below.
    AnimationStateListNode first, second;
    clip->GetAnimationStates().push_back(first);
    clip->GetAnimationStates().push_back(second);
    clip->AwakeFromLoad(kDefaultAwakeFromLoad);
    DestroySingleObject(clip);
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ(std::make_pair(clip, 2), calls[0]);
    // On destruction the callback gets a null clip, but the states are still linked at that
    // moment, hence the count of 2. The cast gives the pair the pointer type that the recorded
    // calls have.
    EXPECT_EQ(std::make_pair(static_cast<AnimationClip*>(nullptr), 2), calls[1]);
    // The clip unlinked what was still in its list.
    EXPECT_FALSE(first.IsInList());
    EXPECT_FALSE(second.IsInList());
}
