// Animation clips and legacy animation components built in code for the data builder, written through their
// own transfer routines.
// The player's class list names no clip class, so callers register them first (RegisterAnimationClipClasses).
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"

struct AnimationClipRecipe
{
    const char* name = "Clip";
    int rotationCurves = 1;   // one per bone "Bone0", "Bone1" ...
    int keysPerCurve = 2;     // evenly spaced over one second
    bool compressed = false;  // store the rotations packed
    float sampleRate = 30;
};

// A legacy clip of turning rotation curves (each bone turns once about y over one second), with the
// sample rate and compression of the recipe.
inline AnimationClip* MakeAnimationClip(const AnimationClipRecipe& recipe)
{
    AnimationClip* clip =
        static_cast<AnimationClip*>(Object::Produce(kAnimationClipClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    if (clip == nullptr)
        return nullptr;
    clip->SetName(recipe.name);
    clip->SetSampleRate(recipe.sampleRate);
    clip->SetCompressed(recipe.compressed);
    const int keys = recipe.keysPerCurve > 1 ? recipe.keysPerCurve : 1;
    for (int c = 0; c < recipe.rotationCurves; ++c)
    {
        AnimationClip::QuaternionCurve curve;
        curve.path = "Bone" + std::to_string(c);
        auto& frames = curve.curve.GetKeysForWriting();
        for (int k = 0; k < keys; ++k)
        {
            const float time = keys > 1 ? float(k) / float(keys - 1) : 0.0f;
            const float half = 3.14159265f * time + 0.1f * float(c);
            const Quaternionf value(0, std::sin(half), 0, std::cos(half));
            const Quaternionf slope(0, 3.14159265f * std::cos(half), 0, -3.14159265f * std::sin(half));
            frames.push_back(KeyframeTpl<Quaternionf>(time, value, slope, slope));
        }
        clip->GetRotationCurves().push_back(curve);
    }
    clip->AwakeFromLoad(kDefaultAwakeFromLoad);
    return clip;
}

// A legacy animation component over the clips (the first is the default clip), written like any component
// through its own routine (stored layout version 3).
inline Animation* MakeLegacyAnimation(const std::vector<AnimationClip*>& clips, int wrapMode = 0,
                                      bool playAutomatically = true)
{
    Animation* animation =
        static_cast<Animation*>(Object::Produce(kAnimationClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    if (animation == nullptr)
        return nullptr;
    animation->Reset();
    for (AnimationClip* clip : clips)
        animation->GetClips().push_back(PPtr<AnimationClip>(clip));
    animation->SetClip(clips.empty() ? nullptr : clips.front());
    animation->SetWrapMode(wrapMode);
    animation->SetPlayAutomatically(playAutomatically);
    return animation;
}
