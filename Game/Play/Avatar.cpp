// The avatar: jumps with buffering, landings, death and the fall-off push.
#include "Game/Play/Avatar.h"

#include <cmath>

#include "Game/Screens/IngameUI.h"
#include "Game/Move.h"
#include "Game/Play/CameraCtrl.h"
#include "Game/Play/Music.h"
#include "Game/Showroom.h"
#include "Runtime/Export/ScriptApi/LayerMask.h"
#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "Runtime/Filters/ScriptApi/RendererClasses.h"
#include "Runtime/Graphics/ParticleSystem/ScriptApi/ParticleSystemClasses.h"

namespace game
{
namespace
{
using api::Vector3;

// Drives the avatar, a soft body whose points carry the physics: presses become jumps, contacts
// become landings with splashes and sounds, and falling ends in death. The contact messages
// maintain contactCnt and hasContacts; Jump reads both and either launches through JumpItself or
// stores the time of the attempt for the next contact to honour. Update watches the height of the
// death object, which leads to Kill, and sideways drift, which leads to Kill2. The static This
// directs presses and the game's start to the main avatar. OnEnable has to come before
// OnGameStarted, because it saves the constraints that the latter restores.
bool AvatarHasClips(const zx::Ref<Avatar::Clips>& clips) { return clips && clips->GetLength() > 0; }

zx::Ref<api::ParticleSystem> AvatarTrail(const zx::Ref<api::GameObject>& effect)
{
    return effect->GetComponent<api::ParticleSystem>();
}

zx::Ref<api::GameObject> AvatarSpawn(zx::Ref<api::GameObject> prefab, Vector3 position, api::Quaternion rotation)
{
    return zx::As<api::GameObject>(api::Object::Instantiate(prefab, position, rotation));
}
} // namespace

void Avatar::Describe(zx::ClassBuilder<Avatar>& b)
{
    b.Field("showRoom", &Avatar::showRoom).Public();
    b.Field("mesh", &Avatar::mesh).Public();
    b.Field("strength", &Avatar::strength).Public();
    b.Field("jumpRotation", &Avatar::jumpRotation).Public();
    b.Field("stabilization", &Avatar::stabilization).Public();
    b.Field("deathSpeed", &Avatar::deathSpeed).Public();
    b.Field("splashDelay", &Avatar::splashDelay).Public();
    b.Field("landingSoundDelay", &Avatar::landingSoundDelay).Public();
    b.Field("minAngle", &Avatar::minAngle).Public();
    b.Field("stabilizationRotationMin", &Avatar::stabilizationRotationMin).Public();
    b.Field("stabilizationRotationMax", &Avatar::stabilizationRotationMax).Public();
    b.Field("height", &Avatar::height).Public();
    b.Field("jumpAttemptDelay", &Avatar::jumpAttemptDelay).Public();
    b.Field("splashMinVelocity", &Avatar::splashMinVelocity).Public();
    b.Field("splashSoundMinVelocity", &Avatar::splashSoundMinVelocity).Public();
    b.Field("useSimpleSplashEffect", &Avatar::useSimpleSplashEffect).Public();
    b.Field("useSimpleDeathEffect", &Avatar::useSimpleDeathEffect).Public();
    b.Field("useSimpleCoinEffect", &Avatar::useSimpleCoinEffect).Public();
    b.Field("useJumpEffect", &Avatar::useJumpEffect).Public();
    b.Field("landingSounds", &Avatar::landingSounds).Public();
    b.Field("jumpSounds", &Avatar::jumpSounds).Public();
    b.Field("collectableSounds", &Avatar::collectableSounds).Public();
    b.Field("deathSounds", &Avatar::deathSounds).Public();
    b.Field("autoDeathOffset", &Avatar::autoDeathOffset).Public();
    b.Field("death", &Avatar::death).NonSerialized();
    b.Static("onDeath", &Avatar::onDeath).Public();
    b.Field("deathDirection", &Avatar::deathDirection).Public().HideInInspector();
    b.Field("startPos", &Avatar::startPos).Private();
    b.Field("contactCnt", &Avatar::contactCnt).Private();
    b.Field("hasContacts", &Avatar::hasContacts).Private();
    b.Field("frame", &Avatar::frame).Private();
    b.Field("dead", &Avatar::dead).Private();
    b.Field("jumpNotEarlierThan", &Avatar::jumpNotEarlierThan).Private();
    b.Field("splashNotEarlierThan", &Avatar::splashNotEarlierThan).Private();
    b.Field("splashSoundNotEarlierThan", &Avatar::splashSoundNotEarlierThan).Private();
    b.Field("jumpAttemptTime", &Avatar::jumpAttemptTime).Private();
    b.Field("jumpEffectTime", &Avatar::jumpEffectTime).Private();
    b.Static("This", &Avatar::This).Public();
    b.Field("lastPosition", &Avatar::lastPosition).Private();
    b.Field("jumpEffect", &Avatar::jumpEffect).Private();
    b.Field("initialConstraint", &Avatar::initialConstraint).Private();

    b.Method<&Avatar::get_isDead>("get_isDead");
    b.Method<&Avatar::OnPress>("OnPress");
    b.Method<&Avatar::Jump>("Jump");
    b.Method<&Avatar::JumpItself>("JumpItself");
    b.Method<&Avatar::MarkMain>("MarkMain");
    b.Method<&Avatar::ResetMain>("ResetMain");
    b.Method<&Avatar::OnGameStarted>("OnGameStarted");
    b.Method<&Avatar::Kill>("Kill");
    b.Method<&Avatar::Kill2>("Kill2");
    b.Method<&Avatar::UpdateInShowRoom>("UpdateInShowRoom");
    // The soft body's forwarded contacts arrive as messages by these names.
    b.Method<&Avatar::OnQuavelCollisionEnter>("OnQuavelCollisionEnter");
    b.Method<&Avatar::OnQuavelCollisionStay>("OnQuavelCollisionStay");
    b.Method<&Avatar::OnQuavelCollisionExit>("OnQuavelCollisionExit");
}

void Avatar::Ctor()
{
    splashDelay = 1.0f;
    landingSoundDelay = 1.0f;
    splashMinVelocity = 2.0f;
    splashSoundMinVelocity = 2.0f;
    autoDeathOffset = 2.0f;
    // Negative means that no press is waiting; zero is a valid time, so the contact handler tests
    // for zero or more.
    jumpAttemptTime = -1.0f;
    jumpEffectTime = -1.0f;
}

// Nothing is checked on the way, so the mesh must be assigned and its central point must still
// have a body.
zx::Ref<api::Rigidbody> Avatar::CentralBody() { return mesh->get_CentralPoint()->get_Body3D(); }

void Avatar::OnEnable()
{
    if (!showRoom)
        This = zx::Ref<Avatar>(this);
    // Kept upright until the game starts.
    zx::Ref<api::Rigidbody> central = CentralBody();
    initialConstraint = central->get_constraints();
    // The freeze is added to the constraints already set, so any position locks stay in force.
    central->set_constraints(static_cast<api::RigidbodyConstraints>(static_cast<int32_t>(initialConstraint) |
                                                                    static_cast<int32_t>(api::RigidbodyConstraints::FreezeRotation)));
    // The points live outside this object and go on touching while it is inactive (the crafted quavel waits
    // hidden in the machine and lands there): those touches were reported to nobody. Taking the points out
    // and back makes the world report the contacts they hold now, so the count starts from what is touched.
    contactCnt = 0;
    hasContacts = false;
    zx::Ref<zx::List<zx::Ref<ReferencePoint>>> points = mesh->get_ReferencePoints();
    if (!points)
        return;
    for (zx::Ref<ReferencePoint> point : *points)
    {
        if (point->get_IsDummy())
            continue;
        zx::Ref<api::GameObject> go = point->get_GameObject();
        // Points that are switched off stay off; the toggle below would otherwise wake them.
        if (!go->get_activeSelf())
            continue;
        go->SetActive(false);
        go->SetActive(true);
    }
    // The points' bodies were made anew: their pairs must be kept apart again.
    mesh->SetupCollisions();
}

void Avatar::Start()
{
    // Update reads this without a test, so the death object must have registered itself before
    // this runs.
    death = DeathSomething::This;
    zx::Ref<AvatarSettings> effects = Showroom::get_avatar();
    GetComponent<api::Renderer>()->set_material(effects->material);
    startPos = mesh->get_transform()->get_position();
    const float now = api::Time::get_time();
    // A jump is allowed from this very instant, while splashes and landing sounds need a strictly
    // later time.
    jumpNotEarlierThan = splashNotEarlierThan = splashSoundNotEarlierThan = now;
    jumpAttemptTime = -1.0f;
    lastPosition = get_transform()->get_position();
    if (useJumpEffect)
    {
        jumpEffect = zx::As<api::GameObject>(api::Object::Instantiate(effects->tail));
        zx::Ref<api::Transform> trail = jumpEffect->get_transform();
        trail->set_parent(get_transform());
        trail->set_localPosition(Vector3::get_zero());
        trail->set_localRotation(api::Quaternion::get_identity());
    }
    // Bodies move in physics steps; interpolation smooths what is drawn in the frames between
    // them.
    for (zx::Ref<ReferencePoint> point : *mesh->get_ReferencePoints())
        if (zx::Ref<api::Rigidbody> body = point->get_Body3D())
            body->set_interpolation(api::RigidbodyInterpolation::Interpolate);
}

// Releases are ignored, and the jump goes to This whichever avatar is asked.
void Avatar::OnPress(bool pressed)
{
    if (pressed)
        This->Jump(false);
}

void Avatar::Jump(bool force)
{
    // Force lets a showroom avatar jump, but never a dead one.
    if ((!force && showRoom) || dead)
        return;
    const float now = api::Time::get_time();
    if (now < jumpNotEarlierThan)
        return;
    // Both are needed: the count says something is touched, the flag says that a touched surface
    // faced up enough to push off from.
    if (contactCnt != 0 && hasContacts)
    {
        JumpItself(strength);
        return;
    }
    // With nothing touched, a flag left by an earlier stay message is stale, since the exit
    // handler does not clear it.
    if (contactCnt == 0)
        hasContacts = false;
    // Remembers a press that came too early. With a jumpAttemptDelay of 0.2, a press at 5.0 still
    // jumps on a contact at 5.15, but not on one at 5.25.
    jumpAttemptTime = now;
}

void Avatar::JumpItself(float jumpStrength)
{
    if (dead)
        return;
    // The count can still be above zero just after take-off; clearing the flag stops a second
    // press from launching again before a new stay message confirms ground.
    hasContacts = false;
    // Stopping every point first keeps the speed of the fall from eating into the take-off.
    for (zx::Ref<ReferencePoint> point : *mesh->get_ReferencePoints())
        if (zx::Ref<api::Rigidbody> body = point->get_Body3D())
            body->set_velocity(Vector3::get_zero());
    // The sideways parts scale with the strength too: at strength 10 the body climbs at 10 and
    // drifts by less than or about 9 along x and z.
    const float a = api::Random::Range(-0.9f, 0.9f);
    const float b = api::Random::Range(-0.9f, 0.9f);
    // The normalised direction (a, 1, b) over its own height is (a, 1, b) again: taken as it is, the
    // take-off climbs at exactly the strength.
    CentralBody()->set_velocity(Vector3(a, 1.0f, b) * jumpStrength);
    if (AvatarHasClips(jumpSounds))
        Music::PlayAvatarJump(jumpSounds, 1.1f, 1.3f, false, 1.0f);
    // Null until Start has run, and afterwards too when useJumpEffect is off.
    if (jumpEffect)
    {
        zx::Ref<api::ParticleSystem> trail = AvatarTrail(jumpEffect);
        trail->Stop();
        trail->Play();
        jumpEffectTime = api::Time::get_time();
    }
}

void Avatar::OnQuavelCollisionEnter(zx::Ref<QuavelCollision> message)
{
    zx::Ref<api::Collision> collision = message->get_Collision();
    // Every enter must be matched by one exit, or the count would claim ground in mid-air or miss
    // it after landing.
    ++contactCnt;
    const float now = api::Time::get_time();
    if (jumpAttemptTime >= 0.0f && now - jumpAttemptTime < jumpAttemptDelay)
    {
        // Cleared before the launch so that one press gives one jump. The surface's direction is
        // not examined here, so a contact with a wall can release the waiting jump as well.
        jumpAttemptTime = -1.0f;
        JumpItself(strength);
    }
    zx::Ref<Move> piece = Move::FindMove(collision->get_gameObject());
    // The first contact point stands for the whole collision, so there must be at least one.
    const api::ContactPoint contact = (*collision->get_contacts())[0];
    const Vector3 normal = contact.get_normal();
    zx::Ref<AvatarSettings> effects = Showroom::get_avatar();
    zx::Ref<api::GameObject> splash = useSimpleSplashEffect ? effects->splash_middle : effects->splash;
    // Only a surface facing at least slightly upwards marks the piece; hitting its side or
    // underside does not.
    if (piece && normal.y > 0.0f)
        piece->touched = true;
    const Vector3 relative = collision->get_relativeVelocity();
    // A normal height above 0.6 accepts slopes up to about 53 degrees. An object without a piece
    // may be splashed on; a piece can refuse through allowSplash.
    if (now > splashNotEarlierThan && !dead && (!piece || piece->allowSplash) && normal.y > 0.6f)
    {
        const Vector3 flat = Vector3::Normalize(Vector3(normal.x, normal.y, 0.0f));
        if (relative.get_magnitude() > splashMinVelocity && relative.y > 0.5f)
        {
            const Vector3 here = get_transform()->get_position();
            const api::Quaternion rotation = splash->get_transform()->get_rotation();
            // Placed under the avatar's centre at the height of the contact, then moved 0.01 out
            // along the normal so that it does not lie in the surface itself.
            zx::Ref<api::GameObject> made =
                AvatarSpawn(splash, Vector3(here.x, contact.get_point().y, here.z) + flat * 0.01f, rotation);
            // Parenting makes the splash travel with a moving piece. The prefab's rotation is then
            // set again as a local one, so the splash tilts with the piece.
            made->get_transform()->set_parent(collision->get_transform());
            made->get_transform()->set_localRotation(rotation);
            splashNotEarlierThan = now + splashDelay;
        }
    }
    // The sound has its own speed limit and delay and ignores direction, so a hard knock from the
    // side is heard without leaving a splash.
    if (now > splashSoundNotEarlierThan && !dead && relative.get_magnitude() > splashSoundMinVelocity)
    {
        splashSoundNotEarlierThan = now + landingSoundDelay;
        Music::PlayAvatarLanding(landingSounds, 1.1f, 1.3f, false, 0.7f);
    }
}

void Avatar::OnQuavelCollisionStay(zx::Ref<QuavelCollision> message)
{
    const int32_t frameNow = api::Time::get_frameCount();
    // The first stay message of a frame clears the flag and later ones can only set it, so one
    // good surface among several is enough.
    if (frameNow != frame)
    {
        frame = frameNow;
        hasContacts = false;
    }
    zx::Ref<api::Collision> collision = message->get_Collision();
    // Contacts on this layer never count as ground for a jump, though they are still included in
    // contactCnt.
    if (collision->get_gameObject()->get_layer() == api::LayerMask::NameToLayer(zx::Str("Blob")))
        return;
    zx::Ref<zx::Array<api::ContactPoint>> contacts = collision->get_contacts();
    // Stricter than the splash test: above 0.9 the surface tilts by less than about 26 degrees.
    for (int32_t i = 0; i < contacts->GetLength(); ++i)
        if ((*contacts)[i].get_normal().y > 0.9f)
            hasContacts = true;
}

void Avatar::OnQuavelCollisionExit(zx::Ref<QuavelCollision>) { --contactCnt; }

void Avatar::Update()
{
    // Tested ahead of the showroom check, so a showroom avatar that falls below the death object
    // is removed too.
    if (death->get_transform()->get_position().y > get_transform()->get_position().y)
        Kill();
    if (showRoom || dead)
        return;
    if (!IngameUI::get_isRunning())
        return;
    zx::Ref<zx::List<zx::Ref<ReferencePoint>>> points = mesh->get_ReferencePoints();
    for (zx::Ref<ReferencePoint> point : *points)
    {
        // A point whose body was destroyed has no object left to stray.
        if (point->get_IsDummy())
            continue;
        const Vector3 at = point->get_GameObject()->get_transform()->get_position();
        // Only x counts, measured from the mesh's place at Start: with a start of 0 and an offset
        // of 2, a point at 2.1 or -2.1 triggers the push.
        if (std::fabs(at.x - startPos.x) > autoDeathOffset)
        {
            Kill2();
            // Points from the body's centre towards the stray point, flattened to the x-y plane.
            Vector3 away = at - mesh->get_CentralPoint()->get_GameObject()->get_transform()->get_position();
            away.z = 0.0f;
            deathDirection = Vector3::Normalize(away);
            return;
        }
    }
    const Vector3 position = get_transform()->get_position();
    const Vector3 moved = position - lastPosition;
    if (jumpEffect)
    {
        zx::Ref<api::ParticleSystem> trail = AvatarTrail(jumpEffect);
        // The first 0.1 seconds are left alone, so the trail is not cut off before the climb shows
        // in the position; after that it stops at the first downward movement.
        if (trail->get_isPlaying() && api::Time::get_time() - jumpEffectTime > 0.1f && moved.y < 0.0f)
            trail->Stop();
    }
    lastPosition = position;
}

void Avatar::Kill()
{
    if (dead)
        return;
    deathDirection = Vector3::get_zero();
    zx::Ref<AvatarSettings> effects = Showroom::get_avatar();
    const Vector3 position = get_transform()->get_position();
    AvatarSpawn(effects->death01, position, api::Quaternion::get_identity());
    // Raised by four fifths of the height: a height of 1 puts this effect 0.8 above the avatar's
    // position.
    AvatarSpawn(useSimpleDeathEffect ? effects->death03_middle : effects->death03,
                position + Vector3::get_up() * height * 0.8f, api::Quaternion::get_identity());
    if (jumpEffect)
    {
        zx::Ref<api::ParticleSystem> trail = AvatarTrail(jumpEffect);
        if (trail->get_isPlaying())
            trail->Stop();
    }
    GetComponent<api::Renderer>()->set_enabled(false);
    // A showroom avatar is simply destroyed: it raises no onDeath, plays no death sound and never
    // becomes dead.
    if (showRoom)
    {
        api::Object::Destroy(get_gameObject());
        return;
    }
    // Set before the handlers run, so a handler that calls Kill or Jump on this avatar returns at
    // once.
    dead = true;
    set_enabled(false);
    if (onDeath)
        onDeath->Invoke();
    Music::PlayAvatarJump(deathSounds, 0.9f, 1.1f, false, 1.0f);
}

void Avatar::Kill2()
{
    if (dead)
        return;
    // Points may have been switched off; they must be active for the whole body to take part in
    // the fall.
    for (zx::Ref<ReferencePoint> point : *mesh->get_ReferencePoints())
        if (!point->get_IsDummy())
            point->get_GameObject()->SetActive(true);
    mesh->set_enabled(true);
    zx::Ref<api::Rigidbody> central = CentralBody();
    // All locks go, including any on depth, which would hold back the push along z below.
    central->set_constraints(api::RigidbodyConstraints::None);
    // Replaces the current velocity instead of adding to it: a strength of 10 gives 3 along z and
    // nothing sideways or upwards.
    central->set_velocity(Vector3(0.0f, 0.0f, 1.0f) * strength * 0.3f);
}

// Turns a showroom avatar into the played one: presses now reach it through This, and unforced
// jumps are accepted.
void Avatar::MarkMain(bool hop)
{
    showRoom = false;
    This = zx::Ref<Avatar>(this);
    if (zx::Ref<zx::List<zx::Ref<ReferencePoint>>> points = mesh->get_ReferencePoints())
        for (zx::Ref<ReferencePoint> point : *points)
            if (!point->get_IsDummy())
                point->get_GameObject()->SetActive(true);
    mesh->set_enabled(true);
    // The small hop goes straight to JumpItself, so it needs no ground contact; an inactive object
    // is not launched.
    if (get_gameObject()->get_activeSelf() && hop)
        JumpItself(strength * 0.3f);
}

// Unforced jumps are refused again and the mesh component is switched off. This is left as it was,
// so it can still name this avatar until another takes over.
void Avatar::ResetMain()
{
    showRoom = true;
    mesh->set_enabled(false);
}

// Ends the upright hold from OnEnable by restoring the saved constraints, on the main avatar
// whichever one is asked.
void Avatar::OnGameStarted() { This->CentralBody()->set_constraints(This->initialConstraint); }

void RegisterAvatarClasses(const char* image) { zx::RegisterClass<Avatar, api::DuruZizezodov>(image, "", "Avatar"); }

} // namespace game
