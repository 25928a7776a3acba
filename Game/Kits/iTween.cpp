// The tween kit's list runner.
#include "Game/Kits/iTween.h"

#include <cmath>

#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Export/ScriptApi/TimeClasses.h"

namespace game
{
namespace
{
using api::Vector3;
using Kind = iTweenEntry::Kind;

// Runs shakes and eased moves on a game object's transform. The static starters all pass through
// Launch, which finds or adds the runner component on the target and keeps one entry per kind in
// its list. Update then advances the entries through Step, which works out a value, writes it with
// Apply and reports when the entry can be dropped. Current and Apply must agree on the property
// behind each kind, because an entry's original is read by one and written over by the other.
// Different kinds run side by side, so when two of them drive the local scale, the later entry in
// the list wins the frame.
bool TweenIsShake(Kind kind) { return kind == Kind::ShakeScale || kind == Kind::ShakeRotation; }

// Turns the short way round. From 350 to 10 the difference of -340 becomes +20, so halfway gives
// 360 and the end gives 370, the same angle as 10; the result is not wrapped back.
float TweenAngleLerp(float from, float to, float t)
{
    float delta = std::fmod(to - from, 360.0f);
    if (delta > 180.0f)
        delta -= 360.0f;
    else if (delta < -180.0f)
        delta += 360.0f;
    return from + delta * t;
}
} // namespace

void iTweenEntry::Describe(zx::ClassBuilder<iTweenEntry>& b)
{
    b.Field("kind", &iTweenEntry::kind).Public();
    b.Field("original", &iTweenEntry::original).Public();
    b.Field("amount", &iTweenEntry::amount).Public();
    b.Field("duration", &iTweenEntry::duration).Public();
    b.Field("elapsed", &iTweenEntry::elapsed).Public();
}

void iTween::Describe(zx::ClassBuilder<iTween>& b)
{
    b.Field("tweens", &iTween::tweens).NonSerialized();
    b.Method<&iTween::ShakeScale>("ShakeScale");
    b.Method<&iTween::ShakeRotation>("ShakeRotation");
    b.Method<&iTween::MoveTo>("MoveTo");
    b.Method<&iTween::RotateTo>("RotateTo");
    b.Method<&iTween::ScaleTo>("ScaleTo");
    b.Method<&iTween::get_count>("get_count");
}

void iTween::ShakeScale(zx::Ref<api::GameObject> target, Vector3 amount, float time)
{
    Launch(target, Kind::ShakeScale, amount, time);
}
void iTween::ShakeRotation(zx::Ref<api::GameObject> target, Vector3 amount, float time)
{
    Launch(target, Kind::ShakeRotation, amount, time);
}
void iTween::MoveTo(zx::Ref<api::GameObject> target, Vector3 position, float time)
{
    Launch(target, Kind::MoveTo, position, time);
}
void iTween::RotateTo(zx::Ref<api::GameObject> target, Vector3 rotation, float time)
{
    Launch(target, Kind::RotateTo, rotation, time);
}
void iTween::ScaleTo(zx::Ref<api::GameObject> target, Vector3 scale, float time)
{
    Launch(target, Kind::ScaleTo, scale, time);
}

void iTween::Launch(zx::Ref<api::GameObject> target, Kind kind, Vector3 amount, float time)
{
    if (!target)
        zx::ThrowArgumentNull("target");
    zx::Ref<iTween> runner = target->GetComponent<iTween>();
    if (!runner)
        runner = target->AddComponent<iTween>();
    if (!runner->tweens)
        runner->tweens = zx::New<zx::List<zx::Ref<iTweenEntry>>>();
    zx::Ref<iTweenEntry> entry;
    // Only this method adds entries and it reuses a match, so a runner holds at most one entry per
    // kind.
    for (zx::Ref<iTweenEntry> running : *runner->tweens)
        if (running->kind == kind)
            entry = running;
    if (!entry)
    {
        entry = zx::New<iTweenEntry>();
        entry->kind = kind;
        entry->original = runner->Current(kind);
        runner->tweens->Add(entry);
    }
    else if (!TweenIsShake(kind))
    {
        // A new move starts from where the running one has got to.
        entry->original = runner->Current(kind);
    }
    // A new shake of a running kind keeps the first original: overlapping pulses settle back to it.
    entry->amount = amount;
    entry->duration = time;
    // A reused entry starts its progress over as well, even when it was nearly finished.
    entry->elapsed = 0.0f;
}

// Shake rotation is read in local angles while RotateTo uses world angles, so the two differ under
// a rotated parent.
Vector3 iTween::Current(Kind kind)
{
    zx::Ref<api::Transform> t = get_transform();
    switch (kind)
    {
    case Kind::ShakeScale:
    case Kind::ScaleTo:
        return t->get_localScale();
    case Kind::ShakeRotation:
        return t->get_localEulerAngles();
    case Kind::MoveTo:
        return t->get_position();
    case Kind::RotateTo:
        return t->get_eulerAngles();
    }
    return Vector3::get_zero();
}

void iTween::Apply(Kind kind, Vector3 value)
{
    zx::Ref<api::Transform> t = get_transform();
    switch (kind)
    {
    case Kind::ShakeScale:
    case Kind::ScaleTo:
        t->set_localScale(value);
        break;
    case Kind::ShakeRotation:
        t->set_localEulerAngles(value);
        break;
    case Kind::MoveTo:
        t->set_position(value);
        break;
    case Kind::RotateTo:
        t->set_eulerAngles(value);
        break;
    }
}

bool iTween::Step(iTweenEntry& entry)
{
    entry.elapsed += api::Time::get_deltaTime();
    // A duration of zero or less counts as finished, which avoids the division and lands on the
    // end value in the first step.
    const float t = entry.duration > 0.0f ? api::Mathf::Clamp01(entry.elapsed / entry.duration) : 1.0f;
    const bool done = t >= 1.0f;
    Vector3 value;
    if (TweenIsShake(entry.kind))
    {
        value = entry.original;
        if (!done)
        {
            // The swing shrinks in a straight line: with an amount of 0.2 and t at 0.25, the
            // offset stays within 0.15 either way.
            const float decay = 1.0f - t;
            value.x += api::Random::Range(-1.0f, 1.0f) * entry.amount.x * decay;
            value.y += api::Random::Range(-1.0f, 1.0f) * entry.amount.y * decay;
            value.z += api::Random::Range(-1.0f, 1.0f) * entry.amount.z * decay;
        }
    }
    else
    {
        // Fast at first, slow at the end: t of 0.5 already gives 0.75 of the way.
        const float eased = 1.0f - (1.0f - t) * (1.0f - t);
        if (entry.kind == Kind::RotateTo)
            value = Vector3(TweenAngleLerp(entry.original.x, entry.amount.x, eased),
                            TweenAngleLerp(entry.original.y, entry.amount.y, eased),
                            TweenAngleLerp(entry.original.z, entry.amount.z, eased));
        else
            value = done ? entry.amount : entry.original + (entry.amount - entry.original) * eased;
    }
    Apply(entry.kind, value);
    return done;
}

void iTween::Update()
{
    if (!tweens)
        return;
    // Removing an entry moves the next one into its index, so the index advances only when the
    // entry stays.
    for (int32_t i = 0; i < tweens->Count();)
    {
        if (Step(*(*tweens)[i]))
            tweens->RemoveAt(i);
        else
            ++i;
    }
}

void RegisterTweenKitClasses(const char* image)
{
    // These names and numbers repeat the enum's declaration and must change together with it.
    zx::RegisterEnum<iTweenEntry::Kind>(image, "", "iTweenEntry/Kind",
                                        {{"ShakeScale", 0}, {"ShakeRotation", 1}, {"MoveTo", 2}, {"RotateTo", 3},
                                         {"ScaleTo", 4}});
    zx::RegisterClass<iTweenEntry, zx::Object>(image, "", "iTweenEntry");
    zx::RegisterClass<iTween, api::DuruZizezodov>(image, "", "iTween");
}

} // namespace game
