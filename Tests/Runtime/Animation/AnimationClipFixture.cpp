// Builders of the test clips the clip tests share.
#include "Tests/Runtime/Animation/AnimationClipFixture.h"

using namespace kinemor::animation;

// Builds clips filled with recognisable values, so that a test can tell from a number which slot
// it came from. MakeFullClip fills a new clip with curves, bindings and events, then hands it the
// muscle clip that MakeTestMuscleClip lays out by hand in a scratch allocator. The muscle clip's
// arrays and counts depend on each other and have to be changed together. The clip tests expect
// many of these numbers literally, so a change here must be matched there.
ClipMuscleConstant* MakeTestMuscleClip(kinemor::memory::Allocator& alloc)
{
    ClipMuscleConstant* muscle = alloc.Construct<ClipMuscleConstant>(16);
    Clip* clip = alloc.Construct<Clip>(16);
    muscle->m_Clip = clip;
    // Two frames of 3 and 0 keys: 2 + 3 × 5 + 2 = 19 words.
    const float keys[3][5] = {{0, 1, 2, 3, 4}, {1, 0, 0, 0.5f, 1}, {0, 0, 0, 0, 9}};
    uint32_t* words = alloc.ConstructArray<uint32_t>(19, 4);
    const float frame0Time = 0.0f, frame1Time = 2.0f;
    // memcpy stores the bits of the float; a plain assignment would convert the number and turn
    // 2.0 into the integer 2.
    std::memcpy(&words[0], &frame0Time, 4);
    words[1] = 3;
    for (int k = 0; k < 3; ++k)
    {
        // The table holds the curve index as a float, while the stream wants an integer, hence the
        // cast before the bits are stored. Key k starts at word 2 + 5k: key 2 has its curve in
        // word 12 and its four floats in words 13 to 16, which leaves word 17 for the time of the
        // next frame.
        const int32_t curve = static_cast<int32_t>(keys[k][0]);
        std::memcpy(&words[2 + k * 5], &curve, 4);
        std::memcpy(&words[3 + k * 5], &keys[k][1], 16);
    }
    std::memcpy(&words[17], &frame1Time, 4);
    words[18] = 0;
    clip->m_StreamedClip.data = words;
    // Counted in 32-bit words, not in bytes.
    clip->m_StreamedClip.dataSize = 19;
    clip->m_StreamedClip.curveCount = 2;
    clip->m_DenseClip.m_FrameCount = 2;
    clip->m_DenseClip.m_CurveCount = 3;
    clip->m_DenseClip.m_SampleRate = 30;
    clip->m_DenseClip.m_BeginTime = 0.5f;
    // Samples lie frame by frame: 2 frames × 3 curves = 6 values, so frame 1 starts at index 3
    // with 0.75.
    float* samples = alloc.ConstructArray<float>(6, 4);
    for (int i = 0; i < 6; ++i)
        samples[i] = 0.25f * i;
    clip->m_DenseClip.m_SampleArray = samples;
    clip->m_DenseClip.m_SampleArraySize = 6;
    float* constants = alloc.ConstructArray<float>(4, 4);
    for (int i = 0; i < 4; ++i)
        constants[i] = 10.0f + i;
    clip->m_ConstantClip.data = constants;
    clip->m_ConstantClip.curveCount = 4;
    kinemor::ValueArrayConstant* binding = alloc.Construct<kinemor::ValueArrayConstant>(16);
    // One value for each curve of the three kinds, 2 + 3 + 4 = 9, with the identifiers 100 to 108.
    kinemor::ValueConstant* values = alloc.ConstructArray<kinemor::ValueConstant>(9, 4);
    for (uint32_t i = 0; i < 9; ++i)
        values[i] = {100 + i, 7, kinemor::kValueFloat, i};
    binding->m_ValueArray = values;
    binding->m_Count = 9;
    clip->m_Binding = binding;
    ValueDelta* deltas = alloc.ConstructArray<ValueDelta>(2, 4);
    deltas[0] = {1, 2};
    deltas[1] = {3, 4};
    muscle->m_ValueArrayDelta = deltas;
    muscle->m_ValueArrayDeltaCount = 2;
    // 8 is the last of the nine values, the highest index that is still in range.
    muscle->m_IndexArray[0] = 8;
    muscle->m_IndexArray[133] = 2;
    muscle->m_StopTime = 2;
    muscle->m_LoopTime = true;
    muscle->m_DeltaPose.m_DoFArray[51] = 0.5f;
    muscle->m_DeltaPose.m_RightHandPose.m_Grab = 0.25f;
    return muscle;
}

AnimationClip* AnimationClipFixture::MakeFullClip(bool compressed)
{
    AnimationClip* clip = NewClip("Walk");
    clip->SetAnimationType(2);
    clip->SetCompressed(compressed);
    clip->SetSampleRate(30);
    clip->SetWrapMode(2);
    clip->SetBounds(AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6)));

    AnimationClip::QuaternionCurve rotation;
    rotation.path = "Root/Arm";
    rotation.curve.AddKey(KeyframeTpl<Quaternionf>(0, Quaternionf(0, 0, 0, 1)));
    rotation.curve.AddKey(KeyframeTpl<Quaternionf>(1, Quaternionf(0, 0.6f, 0, 0.8f), Quaternionf(0, 0.5f, 0, 0),
                                                   Quaternionf(0, -0.5f, 0, 0)));
    clip->GetRotationCurves().push_back(rotation);
    // The same keys go in again under a second path, the child before its parent; the round-trip
    // test expects this order back.
    rotation.path = "Root";
    clip->GetRotationCurves().push_back(rotation);

    AnimationClip::Vector3Curve position;
    position.path = "Root";
    position.curve.AddKey(KeyframeTpl<Vector3f>(0, Vector3f(1, 2, 3)));
    position.curve.AddKey(KeyframeTpl<Vector3f>(0.5f, Vector3f(4, 5, 6), Vector3f(1, 1, 1), Vector3f(2, 2, 2)));
    clip->GetPositionCurves().push_back(position);
    position.path = "Root/Leg";
    clip->GetScaleCurves().push_back(position);

    AnimationClip::FloatCurve floatCurve;
    floatCurve.path = "Root/Light";
    floatCurve.attribute = "m_Intensity";
    floatCurve.classID = 108;
    floatCurve.script = PPtr<MonoScript>::FromInstanceID(41);
    floatCurve.curve.AddKey(KeyframeTpl<float>(0.25f, 3.0f));
    clip->GetFloatCurves().push_back(floatCurve);

    AnimationClip::PPtrCurve pptrCurve;
    pptrCurve.path = "Root/Sprite";
    pptrCurve.attribute = "m_Sprite";
    pptrCurve.classID = 212;
    pptrCurve.script = PPtr<MonoScript>::FromInstanceID(43);
    pptrCurve.curve.push_back({0, PPtr<Object>::FromInstanceID(51)});
    pptrCurve.curve.push_back({0.75f, PPtr<Object>::FromInstanceID(53)});
    clip->GetPPtrCurves().push_back(pptrCurve);

    AnimationClip::AnimationClipBindingConstant& bindings = clip->GetBindingConstant();
    bindings.genericBindings.push_back({11, 12, PPtr<Object>::FromInstanceID(61), 114, 0, 0});
    // The empty reference turns up in the remap test as a visited 0.
    bindings.genericBindings.push_back({13, 14, PPtr<Object>(), 95, 8, 0});
    bindings.pptrCurveMapping.push_back(PPtr<Object>::FromInstanceID(71));
    bindings.pptrCurveMapping.push_back(PPtr<Object>::FromInstanceID(73));

    // The times are out of order here: 1.5, 0.25, 0.75. The tests find them sorted, so the event
    // with the text "left" is at index 0 and "Land" at index 2.
    AnimationClip::Events events(3);
    events[0].time = 1.5f;
    events[0].functionName = "Land";
    events[0].objectReferenceParameter = PPtr<Object>::FromInstanceID(83);
    events[1].time = 0.25f;
    events[1].functionName = "Step";
    events[1].data = "left";
    events[1].floatParameter = 0.5f;
    events[1].intParameter = -3;
    events[1].messageOptions = 1;
    events[1].objectReferenceParameter = PPtr<Object>::FromInstanceID(81);
    events[2].time = 0.75f;
    events[2].functionName = "Step";
    clip->SetEvents(events);

    // This allocator ends with the function, and all that was built in it goes too. The clip must
    // therefore hold nothing that points into it once SetMuscleClip has returned.
    kinemor::memory::ChainedAllocator scratch(4096);
    clip->SetMuscleClip(MakeTestMuscleClip(scratch));
    return clip;
}
