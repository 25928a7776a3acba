// The camera rig's follow and the rising hazard.
#include "Game/Play/CameraCtrl.h"

#include "Game/Screens/IngameUI.h"
#include "Game/Kits/iTween.h"
#include "Game/Play/Avatar.h"
#include "Runtime/Camera/ScriptApi/CameraClasses.h"
#include "Runtime/Export/ScriptApi/Application.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "Runtime/Input/ScriptApi/InputClasses.h"

namespace game
{
namespace
{
using api::Mathf;
using api::Vector3;

// The back key.
constexpr api::KeyCode kCameraEscapeKey = static_cast<api::KeyCode>(27);

// How far the hazard may climb in a frame, as a fraction of its rate, from the camera above it.
float HazardRoomUnderCamera(const DeathSomething& hazard, float hazardY)
{
    // The fraction is 0 while the camera is no more than cameraOffsetMin above the hazard and
    // reaches 1 at cameraOffsetMax. With offsets of 1.5 and 2.5, a gap of 2 gives (2 - 1.5) / 1 =
    // 0.5, so the hazard climbs at half its rate. Without the clamp a smaller gap would give a
    // negative fraction and send the hazard down. The two offsets must differ, since their
    // difference is the divisor.
    const float cameraY = api::Camera::get_main()->get_transform()->get_position().y;
    return Mathf::Clamp01((cameraY - hazardY - hazard.cameraOffsetMin) / (hazard.cameraOffsetMax - hazard.cameraOffsetMin));
}
} // namespace

void CameraCtrl::Describe(zx::ClassBuilder<CameraCtrl>& b)
{
    b.Field("blendSpeed", &CameraCtrl::blendSpeed).Public();
    b.Field("offset", &CameraCtrl::offset).Public();
    b.Field("maxOffsetFromAvatar", &CameraCtrl::maxOffsetFromAvatar).Public();
    b.Field("maxOffsetFromAvatarWhenDead", &CameraCtrl::maxOffsetFromAvatarWhenDead).Public();
    b.Field("blendSpeedWhenDead", &CameraCtrl::blendSpeedWhenDead).Public();
    b.Field("headUpBlendSpeed", &CameraCtrl::headUpBlendSpeed).Public();
    b.Field("shakeAmplitudeZ", &CameraCtrl::shakeAmplitudeZ).Public();
    b.Field("shakeAmplitudeY", &CameraCtrl::shakeAmplitudeY).Public();
    b.Field("shakeDuration", &CameraCtrl::shakeDuration).Public();
    b.Field("target", &CameraCtrl::target).Private();
    b.Field("finished", &CameraCtrl::finished).Private();
    b.Field("headStart", &CameraCtrl::headStart).Private();
    b.Field("maxHeight", &CameraCtrl::maxHeight).Private();
    b.Static("This", &CameraCtrl::This).Public();
    b.Method<&CameraCtrl::MoveUp>("MoveUp");
    b.Method<&CameraCtrl::MoveTo>("MoveTo");
    b.Method<&CameraCtrl::HeadStart>("HeadStart");
    b.Method<&CameraCtrl::OnDeath>("OnDeath");
}

// Only the shake gets defaults here. The blend speeds matter just as much: at zero the Lerp in
// Update would leave the rig where it is.
void CameraCtrl::Ctor()
{
    shakeAmplitudeZ = 0.2f;
    shakeAmplitudeY = 0.2f;
    shakeDuration = 0.5f;
}

// The engine enables a component before it calls Start, so the static calls can reach the rig from
// then on. The instance enabled last takes over.
void CameraCtrl::OnEnable() { This = zx::Ref<CameraCtrl>(this); }

void CameraCtrl::Start()
{
    target = get_transform()->get_localPosition();
    // The starting height is the first floor for the follow, so a quavel below it does not pull
    // the camera down.
    maxHeight = target.y;
    Avatar::onDeath = Avatar::OnDeathDlg::Combine(Avatar::onDeath, Avatar::OnDeathDlg::Bind<&CameraCtrl::OnDeath>(zx::Ref<CameraCtrl>(this)));
}

void CameraCtrl::OnDestroy()
{
    // The binding must name the same method and object as the one combined in Start, or nothing is
    // removed and the static event would still call this rig after its scene is gone.
    Avatar::onDeath = Avatar::OnDeathDlg::Remove(Avatar::onDeath, Avatar::OnDeathDlg::Bind<&CameraCtrl::OnDeath>(zx::Ref<CameraCtrl>(this)));
}

void CameraCtrl::MoveUp(Vector3 point)
{
    CameraCtrl& self = *This;
    // Once the quavel is dead the target stays where OnDeath put it, whatever points still arrive.
    if (!self.finished && point.y > self.target.y)
        self.target.y = point.y;
}

void CameraCtrl::MoveTo(Vector3 point)
{
    CameraCtrl& self = *This;
    if (!self.finished)
        self.target.y = point.y;
}

void CameraCtrl::HeadStart(bool value) { This->headStart = value; }

void CameraCtrl::Update()
{
    if (api::Input::GetKeyUp(kCameraEscapeKey))
        api::Application::Quit();
    const float avatarY = Avatar::This->get_transform()->get_localPosition().y;
    zx::Ref<api::Transform> rig = get_transform();
    const float dt = api::Time::get_deltaTime();
    if (headStart)
    {
        // A head start ignores the requested target and the offset and follows the quavel itself.
        // It overwrites target.y, so the ordinary follow later resumes from the last height set
        // here.
        target.y = Mathf::Max(maxHeight, avatarY);
        rig->set_localPosition(Vector3::Lerp(rig->get_localPosition(), target, headUpBlendSpeed * dt));
        return;
    }
    // The cap keeps a target far above from carrying the quavel out of view. It comes before the
    // offset: with target 12, quavel at 8, a cap of 3 and an offset of 1, y becomes 11 and then
    // 12. The floor comes last, so it wins over both.
    float y = target.y;
    if (y > avatarY + maxOffsetFromAvatar)
        y = avatarY + maxOffsetFromAvatar;
    y = Mathf::Max(maxHeight, y + offset);
    // The rig covers a share of the remaining way each frame, a tenth at blendSpeed 5 and a 0.02 s
    // frame, so it slows as it gets near.
    rig->set_localPosition(Vector3::Lerp(rig->get_localPosition(), Vector3(target.x, y, target.z), blendSpeed * dt));
    // The height actually reached, not the one aimed at, becomes the floor for the next frame.
    maxHeight = Mathf::Max(maxHeight, rig->get_localPosition().y);
}

void CameraCtrl::OnDeath()
{
    // The order matters: MoveTo does nothing once finished is set. The point 10 above the quavel
    // is still subject to the cap in Update, which from now on uses the dead-state distance.
    MoveTo(Avatar::This->get_transform()->get_localPosition() + Vector3::get_up() * 10.0f);
    finished = true;
    blendSpeed = blendSpeedWhenDead;
    maxOffsetFromAvatar = maxOffsetFromAvatarWhenDead;
    iTween::ShakeRotation(get_gameObject(), Vector3(0.1f, shakeAmplitudeY, shakeAmplitudeZ), shakeDuration);
}

void DeathSomething::Describe(zx::ClassBuilder<DeathSomething>& b)
{
    b.Field("minDistance", &DeathSomething::minDistance).Public();
    b.Field("maxDistance", &DeathSomething::maxDistance).Public();
    b.Field("minSpeed", &DeathSomething::minSpeed).Public();
    b.Field("maxSpeed", &DeathSomething::maxSpeed).Public();
    b.Field("cameraOffsetMin", &DeathSomething::cameraOffsetMin).Public();
    b.Field("cameraOffsetMax", &DeathSomething::cameraOffsetMax).Public();
    b.Field("slowdownSpeed", &DeathSomething::slowdownSpeed).Public();
    b.Field("speedMultiplier", &DeathSomething::speedMultiplier).Public().HideInInspector();
    b.Field("headStart", &DeathSomething::headStart).Private();
    b.Static("This", &DeathSomething::This).Public();
    b.Field("actualSpeed", &DeathSomething::actualSpeed).Private();
    b.Field("avatarIsDead", &DeathSomething::avatarIsDead).Private();
    b.Field("activeTarget", &DeathSomething::activeTarget).Private();
    b.Field("slowdown", &DeathSomething::slowdown).Private();
    b.Method<&DeathSomething::SetTarget>("SetTarget");
    b.Method<&DeathSomething::HeadStart>("HeadStart");
    b.Method<&DeathSomething::OnDeath>("OnDeath");
}

// The multiplier and slowdown are factors of the climb, so they start at 1 to leave the speed
// unchanged.
void DeathSomething::Ctor()
{
    cameraOffsetMin = 1.5f;
    cameraOffsetMax = 2.5f;
    speedMultiplier = 1.0f;
    slowdown = 1.0f;
}

void DeathSomething::OnEnable() { This = zx::Ref<DeathSomething>(this); }

void DeathSomething::Start()
{
    Avatar::onDeath = Avatar::OnDeathDlg::Combine(
        Avatar::onDeath, Avatar::OnDeathDlg::Bind<&DeathSomething::OnDeath>(zx::Ref<DeathSomething>(this)));
    avatarIsDead = false;
}

void DeathSomething::OnDestroy()
{
    Avatar::onDeath = Avatar::OnDeathDlg::Remove(
        Avatar::onDeath, Avatar::OnDeathDlg::Bind<&DeathSomething::OnDeath>(zx::Ref<DeathSomething>(this)));
}

void DeathSomething::SetTarget(Vector3 point)
{
    // Only the height is compared, but the whole point is stored.
    if (point.y > activeTarget.y)
        activeTarget = point;
}

void DeathSomething::HeadStart(bool value) { This->headStart = value; }

// Only the flag changes here; Update then stops recomputing actualSpeed and brakes from its last
// value.
void DeathSomething::OnDeath() { avatarIsDead = true; }

void DeathSomething::Update()
{
    // A head start moves the hazard even while the game is not running.
    if (!headStart && !IngameUI::get_isRunning())
        return;
    zx::Ref<api::Transform> hazard = get_transform();
    const Vector3 position = hazard->get_position();
    const float room = HazardRoomUnderCamera(*this, position.y);
    const float dt = api::Time::get_deltaTime();
    float climb;
    if (avatarIsDead)
    {
        // slowdown falls from 1 to 0 and stays there: at a slowdownSpeed of 0.5 the hazard comes
        // to rest after two seconds of updates. The multiplier no longer applies.
        slowdown = Mathf::Clamp01(slowdown - slowdownSpeed * dt);
        climb = actualSpeed * slowdown * room * dt;
    }
    else
    {
        const float targetY = headStart ? Avatar::This->get_transform()->get_position().y : activeTarget.y;
        const float multiplier = headStart ? speedMultiplier * 1.8f : speedMultiplier;
        // The farther the target is above, the faster the chase. With distances 5 to 15 and speeds
        // 2 to 6, a target 10 above gives a fraction of 0.5 and a speed of 4. The stored speed
        // excludes the multiplier, and maxDistance must differ from minDistance.
        actualSpeed = Mathf::Lerp(minSpeed, maxSpeed,
                                  Mathf::Clamp01((targetY - position.y - minDistance) / (maxDistance - minDistance)));
        climb = actualSpeed * multiplier * room * dt;
    }
    // With speeds and multiplier not negative, the climb is never below zero, so the hazard rises
    // or stands still.
    hazard->set_position(position + Vector3::get_up() * climb);
}

void RegisterChaseClasses(const char* image)
{
    zx::RegisterClass<CameraCtrl, api::DuruZizezodov>(image, "", "CameraCtrl");
    zx::RegisterClass<DeathSomething, api::DuruZizezodov>(image, "", "DeathSomething");
}

} // namespace game
