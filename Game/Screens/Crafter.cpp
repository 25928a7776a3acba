// The crafting machine's phases, spin and shake.
#include "Game/Screens/Crafter.h"

#include <algorithm>

#include "Game/Play/Music.h"
#include "Game/Showroom.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "Runtime/Graphics/ParticleSystem/ScriptApi/ParticleSystemClasses.h"

namespace game
{
namespace
{
using api::Vector3;
using api::Vector4;

// Runs the crafting sequence as a chain of countdowns, where a negative timer means that its phase
// is over. Start lifts the machine and disables the component; Activate enables it again, and from
// then on Update gives each frame to the first phase with time left. When none has any, Depart
// moves the machine up until it is destroyed. Rotate and Shake follow the phases in the same frame
// and read currentCraftTime to know whether crafting is under way.
void CrafterEffect(const zx::Ref<api::GameObject>& effect, bool play)
{
    zx::Ref<api::ParticleSystem> particles = effect->GetComponent<api::ParticleSystem>();
    play ? particles->Play() : particles->Stop();
}

// 0 until the last `share` of the crafting time, then rising to 1 at its end.
float CrafterFade(float craftTime, float share, float left)
{
    // With craftTime 4 and share 0.25, c is 1: 2 seconds left gives 0, 0.25 left gives 0.75, and a
    // negative time gives 1. As c is the divisor, neither factor may be zero.
    const float c = craftTime * share;
    return api::Mathf::Clamp01((c - left) / c);
}
} // namespace

void ShakeData::Describe(zx::ClassBuilder<ShakeData>& b)
{
    b.Serializable();
    b.Field("amplitudeMin", &ShakeData::amplitudeMin).Public();
    b.Field("amplitudeMax", &ShakeData::amplitudeMax).Public();
    b.Field("sensivity", &ShakeData::sensivity).Public();
    b.Field("frequency", &ShakeData::frequency).Public();
    b.Field("rotationAmplitude", &ShakeData::rotationAmplitude).Public();
    b.Field("fadeoutPercent", &ShakeData::fadeoutPercent).Public();
}

void RotationData::Describe(zx::ClassBuilder<RotationData>& b)
{
    b.Serializable();
    b.Field("maxSpeed", &RotationData::maxSpeed).Public();
    b.Field("acceleration", &RotationData::acceleration).Public();
    b.Field("fadeoutPercent", &RotationData::fadeoutPercent).Public();
}

void Crafter::Describe(zx::ClassBuilder<Crafter>& b)
{
    b.Field("moveDownTime", &Crafter::moveDownTime).Public();
    b.Field("startOffset", &Crafter::startOffset).Public();
    b.Field("fillTime", &Crafter::fillTime).Public();
    b.Field("fillUpEffect", &Crafter::fillUpEffect).Public();
    b.Field("craftTime", &Crafter::craftTime).Public();
    b.Field("craftingEffect", &Crafter::craftingEffect).Public();
    b.Field("beforeCraft", &Crafter::beforeCraft).Public();
    b.Field("beforeQuavelSpawn", &Crafter::beforeQuavelSpawn).Public();
    b.Field("beforeGoUp", &Crafter::beforeGoUp).Public();
    b.Field("readyToPlayTime", &Crafter::readyToPlayTime).Public();
    b.Field("rotaryPart", &Crafter::rotaryPart).Public();
    b.Field("shakablePart", &Crafter::shakablePart).Public();
    b.Field("quavel", &Crafter::quavel).Public().HideInInspector();
    b.Field("quavelSpawnPoint", &Crafter::quavelSpawnPoint).Public();
    b.Field("moveUpAcceleration", &Crafter::moveUpAcceleration).Public();
    b.Field("destroyInTime", &Crafter::destroyInTime).Public();
    b.Field("startSpeed", &Crafter::startSpeed).Public();
    b.Field("shake", &Crafter::shake).Public();
    b.Field("rotation", &Crafter::rotation).Public();
    b.Field("shakeTime", &Crafter::shakeTime).Private();
    b.Field("currentCraftTime", &Crafter::currentCraftTime).Private();
    b.Field("currentFillTime", &Crafter::currentFillTime).Private();
    b.Field("currentMoveDownTime", &Crafter::currentMoveDownTime).Private();
    b.Field("shakeOffset", &Crafter::shakeOffset).Private();
    b.Field("shakeRotation", &Crafter::shakeRotation).Private();
    b.Field("shakeTarget", &Crafter::shakeTarget).Private();
    b.Field("shakeRotationTarget", &Crafter::shakeRotationTarget).Private();
    b.Field("shakeAmplitude", &Crafter::shakeAmplitude).Private();
    b.Field("rotationSpeed", &Crafter::rotationSpeed).Private();
    b.Field("currentRotation", &Crafter::currentRotation).Private();
    b.Field("startPos", &Crafter::startPos).Private();
    b.Field("destinationPos", &Crafter::destinationPos).Private();
    b.Field("destroyAt", &Crafter::destroyAt).Private();
    b.Field("moveUpSpeed", &Crafter::moveUpSpeed).Private();
    b.Field("soundStarted", &Crafter::soundStarted).Private();
    b.Field("initialPos", &Crafter::initialPos).Private();
    b.Method<&Crafter::get_finished>("get_finished");
    b.Method<&Crafter::get_fillProgress>("get_fillProgress");
    b.Method<&Crafter::get_duration>("get_duration");
    b.Method<&Crafter::get_quavelAppearIn>("get_quavelAppearIn");
    b.Method<&Crafter::Activate>("Activate");
    b.Method<&Crafter::Rotate>("Rotate");
    b.Method<&Crafter::Shake>("Shake");
}

void Crafter::Ctor()
{
    // Lies before any game time, so the first crafting frame picks a shake target at once.
    shakeTime = -1.0f;
    destroyAt = -1.0f;
}

// Makes get_fillProgress read 1 as soon as the component is enabled, before the fill has begun.
void Crafter::OnEnable() { currentFillTime = fillTime; }

void Crafter::Start()
{
    zx::Ref<api::Transform> self = get_transform();
    // The placed position is where the machine lands, so it is read before the machine is lifted
    // by startOffset.
    destinationPos = self->get_position();
    self->set_position(destinationPos + Vector3::get_up() * startOffset);
    startPos = self->get_position();
    currentFillTime = fillTime;
    currentMoveDownTime = moveDownTime;
    // Waits raised until the showroom's view has arrived.
    set_enabled(false);
    // Shake adds its offset to this rest place instead of to the current position, so offsets
    // don't pile up.
    initialPos = shakablePart->get_localPosition();
    soundStarted = false;
}

void Crafter::Activate()
{
    moveUpSpeed = startSpeed;
    // Keeps the part from spinning or shaking until PauseBeforeCraft loads the crafting time.
    currentCraftTime = -1.0f;
    currentFillTime = fillTime;
    rotationSpeed = 0.0f;
    currentRotation = rotaryPart->get_rotation().get_eulerAngles();
    set_enabled(true);
}

void Crafter::Update()
{
    const float dt = api::Time::get_deltaTime();
    // A phase returns true when it used the frame, which stops the chain there. It does so on its
    // last frame too, so the next phase starts one frame later.
    if (!Descend(dt) && !Fill(dt) && !PauseBeforeCraft(dt) && !Craft(dt) && !Reveal(dt) && !Complete(dt))
        Depart(dt);
    Rotate();
    Shake();
}

bool Crafter::Descend(float dt)
{
    // The test is for below zero, so a timer of exactly 0 still gets one more frame.
    if (currentMoveDownTime < 0.0f)
        return false;
    if (!soundStarted)
    {
        Music::PlayCrafting();
        soundStarted = true;
    }
    currentMoveDownTime -= dt;
    // Cubed: the machine leaves the raised place fast and settles slowly.
    const float t = api::Mathf::Clamp01(currentMoveDownTime / moveDownTime);
    // With half the time left t is 0.5 and its cube 0.125, so the machine has already covered
    // 87.5% of the way down.
    get_transform()->set_position(Vector3::Lerp(destinationPos, startPos, t * t * t));
    return true;
}

bool Crafter::Fill(float dt)
{
    if (currentFillTime < 0.0f)
        return false;
    zx::Ref<api::ParticleSystem> particles = fillUpEffect->GetComponent<api::ParticleSystem>();
    // Started once and left running; a Play call on each frame is avoided by the check.
    if (!particles->get_isPlaying())
        particles->Play();
    currentFillTime -= dt;
    if (currentFillTime < 0.0f)
        particles->Stop();
    return true;
}

bool Crafter::PauseBeforeCraft(float dt)
{
    if (beforeCraft < 0.0f)
        return false;
    // This counts down the tuning field itself, as Reveal and Complete do with theirs. Activate
    // does not restore these values, so an instance goes through the sequence once.
    beforeCraft -= dt;
    if (beforeCraft < 0.0f)
    {
        // Loaded on the frame the pause ends. Rotate and Shake run after the phases, so they
        // already move the parts in this same frame.
        currentCraftTime = craftTime;
        if (craftingEffect)
            CrafterEffect(craftingEffect, true);
    }
    return true;
}

bool Crafter::Craft(float dt)
{
    if (currentCraftTime < 0.0f)
        return false;
    currentCraftTime -= dt;
    // The timer crosses zero in one frame and then stays negative, so the effect is stopped once.
    if (currentCraftTime < 0.0f && craftingEffect)
        CrafterEffect(craftingEffect, false);
    return true;
}

bool Crafter::Reveal(float dt)
{
    if (beforeQuavelSpawn < 0.0f)
        return false;
    beforeQuavelSpawn -= dt;
    // The quavel has to be assigned by now, as it is used without a null check.
    if (beforeQuavelSpawn < 0.0f)
        quavel->SetActive(true);
    return true;
}

bool Crafter::Complete(float dt)
{
    if (beforeGoUp < 0.0f)
        return false;
    beforeGoUp -= dt;
    if (beforeGoUp < 0.0f)
    {
        // beforeGoUp is already negative here, so get_finished reads true by the time the showroom
        // is told. The removal time is set first, because Depart compares against it from the next
        // frame on.
        destroyAt = api::Time::get_time() + destroyInTime;
        Showroom::OnCrafterDone();
    }
    return true;
}

void Crafter::Depart(float dt)
{
    readyToPlayTime -= dt;
    // The speed grows before the move, so the machine leaves even when startSpeed is 0.
    moveUpSpeed += moveUpAcceleration * dt;
    zx::Ref<api::Transform> self = get_transform();
    self->set_position(self->get_position() + Vector3::get_up() * (moveUpSpeed * dt));
    if (api::Time::get_time() >= destroyAt)
        api::Object::Destroy(get_gameObject());
}

void Crafter::Rotate()
{
    if (currentCraftTime < 0.0f)
        return;
    const float dt = api::Time::get_deltaTime();
    const float fade = CrafterFade(craftTime, rotation->fadeoutPercent, currentCraftTime);
    rotationSpeed = std::min(rotationSpeed + rotation->acceleration * dt, rotation->maxSpeed);
    // The fade scales the applied turn and leaves rotationSpeed alone. With craftTime 4,
    // fadeoutPercent 0.25 and half a second left, the part turns at half of its speed.
    currentRotation.y += (1.0f - fade) * rotationSpeed * dt;
    rotaryPart->set_rotation(api::Quaternion::Euler(currentRotation));
}

void Crafter::Shake()
{
    const float now = api::Time::get_time();
    // Once the crafting time is negative the fade is 1, so k is 0 and both targets vanish.
    const float k = 1.0f - CrafterFade(craftTime, shake->fadeoutPercent, currentCraftTime);
    if (currentCraftTime < 0.0f)
    {
        // The part settles back to its rest place.
        shakeTarget = Vector3::get_zero();
        shakeRotationTarget = Vector4::get_zero();
    }
    else if (now > shakeTime)
    {
        // A frequency of 10 gives a new target every 0.1 seconds.
        shakeTime = now + 1.0f / shake->frequency;
        shakeAmplitude = api::Random::Range(shake->amplitudeMin, shake->amplitudeMax);
        shakeTarget = api::Random::get_insideUnitSphere() * shakeAmplitude;
        // Flattened so that the part shakes sideways and never up or down.
        shakeTarget.y = 0.0f;
        const float r = shake->rotationAmplitude;
        const float x = api::Random::Range(-r, r), y = api::Random::Range(-r, r), z = api::Random::Range(-r, r),
                    w = api::Random::Range(-r, r);
        shakeRotationTarget = Vector4(x, y, z, w);
    }
    const float rate = shake->sensivity * api::Time::get_deltaTime();
    // The value covers a part of the remaining way each frame, so jumps between targets become
    // smooth motion. It also goes on after crafting and brings the part back to rest.
    shakeRotation = Vector4::Lerp(shakeRotation, shakeRotationTarget * k, rate);
    shakeOffset = Vector3::Lerp(shakeOffset, shakeTarget * k, rate);
    shakablePart->set_localPosition(initialPos + shakeOffset);
    // With a zero shakeRotation this is (0, 0, 0, 1), the identity, so the random components act
    // as small deviations from no rotation.
    shakablePart->set_localRotation(api::Quaternion(shakeRotation.x, shakeRotation.y, shakeRotation.z, shakeRotation.w + 1.0f));
}

void RegisterCrafterClasses(const char* image)
{
    zx::RegisterClass<ShakeData, zx::Object>(image, "", "ShakeData");
    zx::RegisterClass<RotationData, zx::Object>(image, "", "RotationData");
    zx::RegisterClass<Crafter, api::DuruZizezodov>(image, "", "Crafter");
}

} // namespace game
