// Fixture for the legacy animation component: legacy clips whose root position x follows the clip time,
// with events, and components playing them on game objects with the test scripts.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Tests/Runtime/Animation/AnimationScriptFixture.h"

class AnimationComponentFixture : public AnimationScriptFixture
{
protected:
    // A legacy clip over [0, end] moving the transform at `path` along x from 0 to `end` (x equals the
    // clip time), with events calling `function` at the given times (their float parameter the time).
    AnimationClip* MakeClip(const char* name, float end, int wrapMode = 0, std::initializer_list<float> events = {},
                            const char* function = "OnTime", const char* path = "")
    {
        AnimationClip* clip = Create<AnimationClip>();
        clip->SetName(name);
        clip->SetWrapMode(wrapMode);
        if (end > 0)
        {
            AnimationClip::Vector3Curve curve;
            curve.path = path;
            curve.curve.AddKey(KeyframeTpl<Vector3f>(0, Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 0, 0)));
            curve.curve.AddKey(KeyframeTpl<Vector3f>(end, Vector3f(end, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 0, 0)));
            clip->GetPositionCurves().push_back(curve);
        }
        AnimationClip::Events list;
        for (float t : events)
        {
            AnimationEvent event;
            event.time = t;
            event.functionName = function;
            event.floatParameter = t;
            list.push_back(event);
        }
        clip->SetEvents(list);
        clip->AwakeFromLoad(kDefaultAwakeFromLoad);
        return clip;
    }

    // A component over the clips (the first is the default clip), not playing automatically.
    Animation* MakeAnimation(Velto::GameObject* go, std::initializer_list<AnimationClip*> clips)
    {
        Animation* animation = AddComponent<Animation>(go);
        for (AnimationClip* clip : clips)
            animation->GetClips().push_back(PPtr<AnimationClip>(clip));
        if (clips.size())
            animation->SetClip(*clips.begin());
        animation->SetPlayAutomatically(false);
        animation->AwakeFromLoad(kDefaultAwakeFromLoad);
        return animation;
    }

    double Now() const { return m_Time->GetCurTime(); }
    static float X(Velto::GameObject* go) { return go->GetTransform().GetLocalPosition().x; }
};
