// The game's tween kit: shakes and eased moves of a game object's transform. Each object that is tweened
// gets one `iTween` component that runs its list of tweens in scaled game time.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/List.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Export/ScriptApi/Vector.h"

namespace game
{

// One running tween: what it drives, where it started and where (or how far) it goes.
class iTweenEntry : public zx::Object
{
public:
    enum class Kind : int32_t
    {
        ShakeScale = 0,
        ShakeRotation = 1,
        MoveTo = 2,
        RotateTo = 3,
        ScaleTo = 4,
    };
    static void Describe(zx::ClassBuilder<iTweenEntry>& b);

    Kind kind;
    api::Vector3 original;
    api::Vector3 amount;
    float duration;
    float elapsed;
};

class iTween : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<iTween>& b);

    // Shakes: each axis of the value becomes original ± random × amount × (1 − t), and the original comes
    // back at the end. Rotation amounts are in degrees of the local Euler angles.
    static void ShakeScale(zx::Ref<api::GameObject> target, api::Vector3 amount, float time);
    static void ShakeRotation(zx::Ref<api::GameObject> target, api::Vector3 amount, float time);
    // Eased-out moves to a world position, world Euler angles or a local scale.
    static void MoveTo(zx::Ref<api::GameObject> target, api::Vector3 position, float time);
    static void RotateTo(zx::Ref<api::GameObject> target, api::Vector3 rotation, float time);
    static void ScaleTo(zx::Ref<api::GameObject> target, api::Vector3 scale, float time);

    void Update();
    // Tweens still running on this object.
    int32_t get_count() const { return tweens ? tweens->Count() : 0; }

    zx::Ref<zx::List<zx::Ref<iTweenEntry>>> tweens;

private:
    static void Launch(zx::Ref<api::GameObject> target, iTweenEntry::Kind kind, api::Vector3 amount, float time);
    api::Vector3 Current(iTweenEntry::Kind kind);
    void Apply(iTweenEntry::Kind kind, api::Vector3 value);
    // Writes the value for the entry at its progress; true once it is finished.
    bool Step(iTweenEntry& entry);
};

void RegisterTweenKitClasses(const char* image);

} // namespace game
