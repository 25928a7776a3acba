// Fixture of the toggle, trigger and tooltip tests: the control fixture with a fresh preferences store, the
// clip classes for legacy animations, a callback that notes which toggle reports which value, and builders
// for toggles and for an animated object whose clip moves it along x.
#pragma once

#include <string>
#include <vector>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/ScriptApi/Animation.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Tests/Runtime/Utilities/UserDefaultsTestHome.h"
#include "Tests/WidgetKit/KitControlFixture.h"
#include "WidgetKit/Interaction/UIToggle.h"

namespace kittest
{
// "<toggle's object name>=<0|1>" of UIToggle.current, into Calls().
inline void NoteToggleChange()
{
    zx::Ref<kit::UIToggle> toggle = kit::UIToggle::current;
    Calls().push_back(toggle ? zx::ToUtf8(toggle->get_name()) + "=" + (toggle->get_value() ? "1" : "0") : std::string("none"));
}
} // namespace kittest

class KitTriggerFixture : public KitControlFixture
{
protected:
    static constexpr float kClipLength = 1.0f;

    void RegisterExtraClasses() override
    {
        KitControlFixture::RegisterExtraClasses();
        RegisterAnimationClipClasses();
    }

    // A toggle with an active widget child, noting its changes.
    zx::Ref<kit::UIToggle> NewToggle(const char* name, int group, bool startsActive, zx::Ref<api::GameObject> parent = nullptr)
    {
        zx::Ref<api::GameObject> go = NewObject(name, parent ? parent : m_Panel->get_gameObject());
        zx::Ref<kit::UIToggle> toggle = go->AddComponent<kit::UIToggle>();
        toggle->group = group;
        toggle->startsActive = startsActive;
        toggle->activeSprite = NewObject("Check", go)->AddComponent<kit::UIWidget>();
        kit::EventDelegate::Add(toggle->onChange, kit::EventDelegate::Callback::Bind<&kittest::NoteToggleChange>());
        return toggle;
    }

    // An object with a legacy animation (not playing) whose one-second clip "Slide" moves it from x 0 to 10.
    zx::Ref<api::Animation> NewAnimated(const char* name, zx::Ref<api::GameObject> parent = nullptr)
    {
        AnimationClip* clip = Create<AnimationClip>();
        clip->SetName("Slide");
        AnimationClip::Vector3Curve curve;
        curve.path = "";
        curve.curve.AddKey(KeyframeTpl<Vector3f>(0, Vector3f(0, 0, 0), Vector3f(10, 0, 0), Vector3f(10, 0, 0)));
        curve.curve.AddKey(KeyframeTpl<Vector3f>(kClipLength, Vector3f(10, 0, 0), Vector3f(10, 0, 0), Vector3f(10, 0, 0)));
        clip->GetPositionCurves().push_back(curve);
        clip->AwakeFromLoad(kDefaultAwakeFromLoad);
        zx::Ref<api::GameObject> animated = NewObject(name, parent);
        auto* go = static_cast<Velto::GameObject*>(Scripting::GetCachedPtrFromScriptingWrapper(animated.Get()));
        auto* animation = static_cast<Animation*>(::AddComponent(*go, "Animation", nullptr));
        animation->GetClips().push_back(PPtr<AnimationClip>(clip));
        animation->SetClip(clip);
        animation->SetPlayAutomatically(false);
        return animated->GetComponent<api::Animation>();
    }
    // The state "Slide" of an animation.
    static zx::Ref<api::AnimationState> Slide(const zx::Ref<api::Animation>& anim)
    {
        for (int32_t i = 0; i < anim->GetStateCount(); ++i)
            if (zx::ToUtf8(anim->GetStateAtIndex(i)->get_name()) == "Slide")
                return anim->GetStateAtIndex(i);
        return nullptr;
    }

    UserDefaultsTestHome m_Home;
};
