// Fixture for the clip tests: the object model with the clip classes registered as the animation
// module's class registration does, builders of test clips and the byte helpers.
#pragma once

#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"
#include "Tests/Runtime/Serialize/SerializeTestTypes.h"

typedef std::vector<uint8_t> Bytes;

class AnimationClipFixture : public ObjectModelFixture
{
protected:
    void SetUp() override { StartRegistry(&RegisterAnimationClipClasses); }
    void TearDown() override
    {
        AnimationClip::SetDidModifyClipCallback(nullptr);
        std::vector<Object*> all;
        Object::FindObjectsOfType(kObjectClassID, &all, false);
        for (Object* object : all)
            DestroySingleObject(object);
        ObjectModelFixture::TearDown();
    }

    AnimationClip* NewClip(const char* name = "Clip")
    {
        AnimationClip* clip = Create<AnimationClip>();
        clip->SetName(name);
        return clip;
    }

    AnimationClip* ReadClip(const Bytes& bytes)
    {
        AnimationClip* clip = NewClip("");
        ReadFromBytes(*clip, bytes);
        return clip;
    }

    // A clip with every curve kind, three events, generic bindings and a muscle clip of 2 streamed,
    // 3 dense and 4 constant curves.
    AnimationClip* MakeFullClip(bool compressed);
};

// The muscle clip of MakeFullClip, built in `alloc`.
kinemor::animation::ClipMuscleConstant* MakeTestMuscleClip(kinemor::memory::Allocator& alloc);
