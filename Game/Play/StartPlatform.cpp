// The start platform's head-start rise.
#include "Game/Play/StartPlatform.h"

#include "Game/Play/Scores.h"
#include "Game/Showroom.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "Runtime/Filters/ScriptApi/RendererClasses.h"

namespace game
{

void StartPlatform::Describe(zx::ClassBuilder<StartPlatform>& b)
{
    b.Field("pivot", &StartPlatform::pivot).Public();
    b.Field("moveUpTime", &StartPlatform::moveUpTime).Public();
    b.Field("startSpeed", &StartPlatform::startSpeed).Public();
    b.Field("maxSpeed", &StartPlatform::maxSpeed).Public();
    b.Field("speedOver", &StartPlatform::speedOver).Public();
    b.Field("acceleration", &StartPlatform::acceleration).Public();
    b.Field("points", &StartPlatform::points).Public();
    b.Field("delayAfter", &StartPlatform::delayAfter).Private();
    b.Static("This", &StartPlatform::This).Public();
    b.Field("moveTime", &StartPlatform::moveTime).Private();
    b.Field("targetPoints", &StartPlatform::targetPoints).Private();
    b.Field("initialSpeed", &StartPlatform::initialSpeed).Private();
    b.Field("speed", &StartPlatform::speed).Private();
    b.Field("restoreGravity", &StartPlatform::restoreGravity).Private();
    b.Field("count", &StartPlatform::count).Private();
    b.Field("pendingRise", &StartPlatform::pendingRise).Private().NonSerialized();
    b.Method<&StartPlatform::HeadStart>("HeadStart");
    b.Method<&StartPlatform::get_hasDone>("get_hasDone");
    b.Method<&StartPlatform::get_ahead>("get_ahead");
    b.Method<&StartPlatform::get_targetPos>("get_targetPos");
    b.Method<&StartPlatform::get_collider>("get_collider");
}

// A negative moveTime means no rise is under way; zero or more means the platform is still
// climbing.
void StartPlatform::Ctor() { moveTime = -1.0f; }

// The static methods all go through This, so the platform must have been enabled once before any
// of them is called.
void StartPlatform::OnEnable() { This = zx::Ref<StartPlatform>(this); }

void StartPlatform::Start()
{
    GetComponent<api::Renderer>()->set_material(Showroom::get_platform());
    // Gravity is saved here, before a head start can set it to zero, because Update restores
    // exactly this value.
    restoreGravity = api::Physics::get_gravity();
    initialSpeed = startSpeed;
    set_enabled(false);
    count = 0;
}

// Each call restarts the climb time instead of extending it, raises the top speed by speedOver up
// to maxSpeed, and adds its points, so three calls within one rise pay three times points in a
// single Count.
void StartPlatform::HeadStart()
{
    StartPlatform& self = *This;
    self.moveTime = self.moveUpTime;
    self.startSpeed = api::Mathf::Min(self.startSpeed + self.speedOver, self.maxSpeed);
    // The wait after the climb grows from 1 to 2 seconds with the speed gained. With an initial
    // speed of 10, a maximum of 30 and a top speed now at 15, the fraction is 0.25 and the wait
    // 1.25 seconds.
    self.delayAfter = api::Mathf::Lerp(
        1.0f, 2.0f, api::Mathf::Clamp01((self.startSpeed - self.initialSpeed) / (self.maxSpeed - self.initialSpeed)));
    self.set_enabled(true);
    self.targetPoints += self.points;
    ++self.count;
    // Gravity is shared by the whole physics scene, so other bodies that use it float too until
    // Update puts it back.
    api::Physics::set_gravity(api::Vector3::get_zero());
}

void StartPlatform::FixedUpdate()
{
    zx::Ref<api::Rigidbody> body = GetComponent<api::Rigidbody>();
    if (!body || pendingRise == 0.0f)
        return;
    body->MovePosition(get_transform()->get_position() + api::Vector3::get_up() * pendingRise);
    // Cleared once handed over, or the next physics step would add the same rise again. Two frames
    // of 0.1 before one step become a single move of 0.2.
    pendingRise = 0.0f;
}

// Enabled doubles as the busy flag: HeadStart sets it and Update drops it after the wait, so the
// platform is not done while it is merely waiting.
bool StartPlatform::get_hasDone() { return !This->get_enabled() || This->count == 0; }

zx::Ref<api::Collider> StartPlatform::get_collider() { return This->GetComponent<api::Collider>(); }

void StartPlatform::Update()
{
    const float dt = api::Time::get_deltaTime();
    // startSpeed is the ceiling here, not the beginning: speed climbs towards it by acceleration.
    speed = api::Mathf::Min(speed + acceleration * dt, startSpeed);
    if (moveTime >= 0.0f)
    {
        // A kinematic body is moved, not placed: the physics sees its speed and carries what stands on it
        // up with it. A platform placed a step at a time slips under its load once the rise is fast.
        if (GetComponent<api::Rigidbody>())
            pendingRise += speed * dt;
        else
        {
            zx::Ref<api::Transform> platform = get_transform();
            platform->set_position(platform->get_position() + api::Vector3::get_up() * speed * dt);
        }
        moveTime -= dt;
    }
    // Tested separately and not as an else, so the frame that ends the climb also restores gravity
    // and begins the wait. The wait also leaves time for physics steps to deliver the last
    // pendingRise before the component is disabled.
    if (moveTime < 0.0f)
    {
        api::Physics::set_gravity(restoreGravity);
        delayAfter -= dt;
        if (delayAfter < 0.0f)
        {
            Scores::Count(targetPoints);
            api::Physics::set_gravity(restoreGravity);
            // Disabling ends the calls to Update, which is what makes the points count once.
            set_enabled(false);
        }
    }
}

void RegisterStartPlatformClasses(const char* image)
{
    zx::RegisterClass<StartPlatform, api::DuruZizezodov>(image, "", "StartPlatform");
}

} // namespace game
