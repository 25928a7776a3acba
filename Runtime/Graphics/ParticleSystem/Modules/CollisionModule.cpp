// Collision: the plane cache of the planes type, world collision through the ray caster with its
// voxel cache, the collision response, and the collision events and their messages.
#include "Runtime/Graphics/ParticleSystem/Modules/CollisionModule.h"

#include <sparsehash/dense_hash_map>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "External/MurmurHash/MurmurHash2.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Interfaces/IRaycast.h"

namespace
{
// Fixed seed for every voxel hash, so the reserved keys set up in the map and the keys made for
// lookups come from the same function.
const uint64_t kCacheSeed = 0xdeadbeef186726feull;

// Hashes the three cell indices as one 12-byte block, so (1, 2, 3) and (3, 2, 1) are different
// input.
uint64_t HashVoxel(int32_t x, int32_t y, int32_t z)
{
    const int32_t cell[3] = {x, y, z};
    return MurmurHash64A(cell, sizeof(cell), kCacheSeed);
}

// Buckets from the key's upper 32 bits.
struct PlaneKeyHash
{
    // The direction class only changes the lowest three bits of a key, so the six classes of one
    // cell share a hash value and are told apart by the key comparison.
    size_t operator()(uint64_t key) const { return size_t(int64_t(key) >> 32); }
};

// Floors instead of truncating, so -0.3 lands in cell -1 and 0.3 in cell 0 rather than both in
// cell 0.
int32_t VoxelCoordinate(float value)
{
    // A coordinate beyond the int32 range (or NaN) has no defined conversion: clamp it.
    const float f = std::floor(value);
    // Written as a negated comparison because NaN fails every comparison and must end up here too.
    if (!(f >= -2147483648.0f))
        return std::numeric_limits<int32_t>::min();
    // The literal rounds to 2147483648 as a float; the next smaller float is 2147483520, so
    // whatever passes this test fits an int32.
    if (f >= 2147483647.0f)
        return std::numeric_limits<int32_t>::max();
    return int32_t(f);
}

// Maps a direction to its dominant signed axis: 0 and 1 for +x and -x, 2 and 3 for y, 4 and 5 for
// z. Ties go to x, then to y, and a zero vector gives 1.
int DirectionClass(const Vector3f& d)
{
    const float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    if (ax >= ay && ax >= az)
        return d.x > 0.0f ? 0 : 1;
    if (ay >= az)
        return d.y > 0.0f ? 2 : 3;
    return d.z > 0.0f ? 4 : 5;
}

// Mirrors x at the plane through the origin with normal n; n must have unit length or the result
// is scaled wrongly.
Vector3f Reflect(const Vector3f& x, const Vector3f& n)
{
    return x - n * (2.0f * Dot(x, n));
}

// The plane found for one particle during an update. The largest float as distance marks "no
// plane", since zero and negative distances are valid for real planes.
struct ColliderInfo
{
    Vector3f normal;
    float distance = std::numeric_limits<float>::max();
    // True when the ray covered just this step's movement, so a hit is a collision by itself.
    // Otherwise the response must still test whether the step crosses the plane.
    bool exact = false;
    int colliderInstanceID = -1;
    int rigidBodyOrColliderInstanceID = -1;

    bool HasPlane() const { return distance != std::numeric_limits<float>::max(); }
};
} // namespace

// ---- Plane cache ------------------------------------------------------------------------------------

struct PlaneColliderCache::Impl
{
    google::dense_hash_map<uint64_t, ParticleSystemPlaneData, PlaneKeyHash> map;
    Impl()
    {
        // dense_hash_map needs its empty key before the first insertion, and neither reserved key
        // may ever be stored, which is why Replace and Find test for both.
        map.set_empty_key(HashVoxel(2147483647, 2147483647, 2147483647));
        map.set_deleted_key(HashVoxel(0, 0, 0));
    }
};

PlaneColliderCache::PlaneColliderCache() : m_Impl(std::make_unique<Impl>()) {}
// Defined here because unique_ptr can only destroy Impl where that type is complete.
PlaneColliderCache::~PlaneColliderCache() = default;

// Builds the key from the cell of the origin and the direction class. Cells are four times as tall
// in y: with voxelSize 0.5, origin (1.2, 3, -0.2) falls in cell (2, 1, -1). Cell (0, 0, 0) with
// direction +x has class 0, so its key equals the deleted key.
uint64_t PlaneColliderCache::ComputeKey(const Vector3f& origin, const Vector3f& direction, float voxelSize)
{
    const uint64_t h = HashVoxel(VoxelCoordinate(origin.x / voxelSize), VoxelCoordinate(origin.y / (4.0f * voxelSize)),
                                 VoxelCoordinate(origin.z / voxelSize));
    return h ^ uint64_t(DirectionClass(direction));
}

// Stores or overwrites the plane of a cell and direction. The result is true even when the key is
// reserved and nothing was stored.
bool PlaneColliderCache::Replace(const Vector3f& origin, const Vector3f& direction, const ParticleSystemPlaneData& plane,
                                 float voxelSize)
{
    const uint64_t key = ComputeKey(origin, direction, voxelSize);
    // The two reserved keys cannot be stored; such a cell simply goes uncached.
    if (key == m_Impl->map.empty_key() || key == m_Impl->map.deleted_key())
        return true;
    // Only a new key can grow the map, so overwriting an existing entry at the cap does not empty
    // it.
    if (m_Impl->map.size() >= kMaxEntries && m_Impl->map.find(key) == m_Impl->map.end())
        m_Impl->map.clear();
    m_Impl->map[key] = plane;
    return true;
}

// Leaves plane untouched when it returns false.
bool PlaneColliderCache::Find(const Vector3f& origin, const Vector3f& direction, ParticleSystemPlaneData& plane,
                              float voxelSize) const
{
    const uint64_t key = ComputeKey(origin, direction, voxelSize);
    if (key == m_Impl->map.empty_key() || key == m_Impl->map.deleted_key())
        return false;
    auto it = m_Impl->map.find(key);
    if (it == m_Impl->map.end())
        return false;
    plane = it->second;
    return true;
}

size_t PlaneColliderCache::Size() const
{
    return m_Impl->map.size();
}

void PlaneColliderCache::Clear()
{
    m_Impl->map.clear();
}

// ---- Module -----------------------------------------------------------------------------------------

CollisionModule::CollisionModule() : ParticleSystemModule(false) {}
CollisionModule::~CollisionModule() = default;

// Bounce may reach 2, which doubles the speed along the normal. The lower bound on the radius
// keeps the contact distance of the planes type above zero.
void CollisionModule::CheckConsistency()
{
    dampen = ClampScalar(dampen, 0.0f, 1.0f);
    energyLossOnCollision = ClampScalar(energyLossOnCollision, 0.0f, 1.0f);
    bounce = ClampScalar(bounce, 0.0f, 2.0f);
    particleRadius = ClampScalar(particleRadius, 0.01f, INFINITY);
}

void CollisionModule::AllocateAndCache(const ParticleSystemReadOnlyState& roState, ParticleSystemState& state) const
{
    // The state owns the array, so the previous one is released before a new one is made; this
    // also leaves null and 0 behind if no plane resolves.
    FreeCache(state);
    std::vector<ParticleSystemCollisionPlane> found;
    const Matrix4x4f& m = roState.moveWithTransform ? state.worldToLocal : Matrix4x4f::identity;
    for (int i = 0; i < kMaxPlanes; ++i)
    {
        Transform* transform = planes[i].Resolve();
        // Empty slots are skipped and the rest packed together, so an index into the cached planes
        // is not a slot number.
        if (transform == nullptr)
            continue;
        const Vector3f n = m.MultiplyVector3(RotateVectorByQuat(transform->GetRotation(), Vector3f(0, 1, 0)));
        const Vector3f p = m.MultiplyPoint3(transform->GetPosition());
        float invLength = 0.0f;
        ParticleSystemCollisionPlane plane;
        plane.normal = NormalizeRobust(n, invLength);
        // The distance has to shrink by the same factor as the normal. With n = (0, 2, 0) and p =
        // (0, 3, 0), invLength is 0.5 and the distance -3, which is the plane y = 3.
        plane.distance = -Dot(n, p) * invLength;
        found.push_back(plane);
    }
    if (found.empty())
        return;
    state.cachedPlanes = new ParticleSystemCollisionPlane[found.size()];
    std::copy(found.begin(), found.end(), state.cachedPlanes);
    state.numCachedPlanes = int(found.size());
}

// Can be called repeatedly, since deleting a null array does nothing.
void CollisionModule::FreeCache(ParticleSystemState& state)
{
    delete[] state.cachedPlanes;
    state.cachedPlanes = nullptr;
    state.numCachedPlanes = 0;
}

// Works in two passes. The first finds at most one plane per particle, from the cached transforms,
// a ray or the voxel cache; the second moves, slows, reports and kills the particles that touch
// theirs. Positions must already include this step, because the start of the movement is rebuilt
// as position minus velocity times dt.
void CollisionModule::Update(ParticleSystem& system, const ParticleSystemReadOnlyState& roState,
                             ParticleSystemState& state, ParticleSystemParticles& ps, size_t fromIndex, float dt)
{
    const size_t count = ps.array_size();
    if (fromIndex >= count)
        return;
    ps.SetUsesCollisionEvents(collisionMessages);
    // Only world collision with quality 1 or more uses the voxel cache; quality 0 traces each
    // moving particle.
    PlaneColliderCache* cache = type == kWorld && quality >= 1 ? &m_Cache : nullptr;
    // Tracing resumes where the last call stopped and wraps to fromIndex once the cursor passes
    // the end. With 100 particles and a budget of 30 per call, the calls start at 0, 30, 60, 90
    // and then 0 again.
    const size_t firstToTrace =
        size_t(state.rayCursor) < count ? std::max(size_t(state.rayCursor), fromIndex) : fromIndex;
    const int64_t budgetAtStart = state.rayBudget;

    // Indexed relative to fromIndex, so each access subtracts it.
    std::vector<ColliderInfo> info(count - fromIndex);
    int raysCast = 0, servedFromCache = 0, planesFound = 0;
    const bool local = roState.moveWithTransform;

    if (type == kPlanes)
    {
        for (size_t i = fromIndex; i < count; ++i)
            for (int k = 0; k < state.numCachedPlanes; ++k)
            {
                const ParticleSystemCollisionPlane& plane = state.cachedPlanes[k];
                if (Dot(plane.normal, ps.position[i]) + plane.distance <= particleRadius)
                {
                    ColliderInfo& c = info[i - fromIndex];
                    c.normal = plane.normal;
                    c.distance = plane.distance;
                    // Id 0 stands for "no collider" and keeps the response from recording an event
                    // for transform planes.
                    c.colliderInstanceID = c.rigidBodyOrColliderInstanceID = 0;
                    ++planesFound;
                    // The first plane in array order within the radius wins, even if a later one
                    // is closer.
                    break;
                }
            }
    }
    else if (const IRaycast* raycast = GetRaycastInterface())
    {
        size_t s = fromIndex, e = count;
        if (cache != nullptr)
        {
            s = firstToTrace;
            // A spent or negative budget gives an empty range, which leaves all particles to the
            // cache.
            e = std::min<size_t>(count, s + size_t(std::max<int64_t>(state.rayBudget, 0)));
        }
        std::vector<BatchedRaycast> rays;
        std::vector<Vector3f> rayOrigins, rayVectors;
        for (size_t i = s; i < e; ++i)
        {
            const Vector3f v = ps.velocity[i] + ps.animatedVelocity[i];
            // The ray starts where the particle was before this step, with the animated velocity
            // counted in because it moved the particle too.
            Vector3f from = ps.position[i] - v * dt;
            Vector3f to = ps.position[i];
            // A particle that did not move casts no ray.
            if (from == to)
                continue;
            if (cache != nullptr)
            {
                const Vector3f d = to - from;
                const float length = Magnitude(d);
                // With the cache on, the ray is stretched to four voxels along the movement, so
                // the plane it finds can also serve other particles in the cell. The hit may
                // therefore lie beyond this step.
                to = from + (length > 0.0f ? d / length : Vector3f::zero) * (4.0f * voxelSize);
            }
            ColliderInfo& c = info[i - fromIndex];
            c.exact = cache == nullptr;
            if (local)
            {
                from = state.localToWorld.MultiplyPoint3(from);
                to = state.localToWorld.MultiplyPoint3(to);
            }
            BatchedRaycast ray;
            // Particles that did not move have no ray, so the position in rays and the particle
            // index can differ; the particle index travels with the ray.
            ray.index = unsigned(i);
            ray.start[0] = from.x, ray.start[1] = from.y, ray.start[2] = from.z;
            ray.end[0] = to.x, ray.end[1] = to.y, ray.end[2] = to.z;
            rays.push_back(ray);
            rayOrigins.push_back(from);
            rayVectors.push_back(to - from);
        }
        if (!rays.empty())
        {
            std::vector<BatchedRaycastResult> results(rays.size());
            const int hits = raycast->BatchIntersect(rays, results.data(), collidesWith.m_Bits, false);
            raysCast = int(rays.size());
            for (int h = 0; h < hits && h < int(results.size()); ++h)
            {
                const BatchedRaycastResult& r = results[size_t(h)];
                // The result's index is used as a position in rays, and that entry leads back to
                // the particle.
                const size_t ray = r.index;
                if (ray >= rays.size())
                    continue;
                const size_t i = rays[ray].index;
                Vector3f point(r.hitInfo.intersection[0], r.hitInfo.intersection[1], r.hitInfo.intersection[2]);
                Vector3f normal(r.hitInfo.normal[0], r.hitInfo.normal[1], r.hitInfo.normal[2]);
                if (local)
                {
                    // The response works on ps.position, so the plane must be in the same space as
                    // the particles.
                    point = state.worldToLocal.MultiplyPoint3(point);
                    normal = state.worldToLocal.MultiplyVector3(normal);
                }
                ColliderInfo& c = info[i - fromIndex];
                c.normal = normal;
                // Puts the hit point on the plane n . p + d = 0: a hit at height 2 with an upward
                // normal gives -2.
                c.distance = -Dot(point, normal);
                c.colliderInstanceID = r.hitInfo.colliderInstanceID;
                c.rigidBodyOrColliderInstanceID = r.hitInfo.rigidBodyOrColliderInstanceID;
                if (cache != nullptr)
                {
                    ParticleSystemPlaneData plane;
                    plane.normal = normal;
                    plane.distance = c.distance;
                    plane.colliderInstanceID = c.colliderInstanceID;
                    plane.rigidBodyOrColliderInstanceID = c.rigidBodyOrColliderInstanceID;
                    // The key uses the world space origin and direction, as the lookup below does;
                    // a different space on either side would make lookups miss.
                    cache->Replace(rayOrigins[ray], rayVectors[ray], plane, voxelSize);
                }
            }
        }
        if (cache != nullptr)
        {
            // Looks up planes for particles outside the traced range. Origin and direction are
            // rebuilt exactly as for a ray, so that both give the same key. Traced particles whose
            // ray missed are not looked up.
            auto serve = [&](size_t begin, size_t end) {
                for (size_t i = begin; i < end; ++i)
                {
                    const Vector3f v = ps.velocity[i] + ps.animatedVelocity[i];
                    Vector3f origin = ps.position[i] - v * dt;
                    Vector3f direction = ps.position[i] - origin;
                    if (local)
                    {
                        origin = state.localToWorld.MultiplyPoint3(origin);
                        direction = state.localToWorld.MultiplyVector3(direction);
                    }
                    ParticleSystemPlaneData plane;
                    if (cache->Find(origin, direction, plane, voxelSize))
                    {
                        ColliderInfo& c = info[i - fromIndex];
                        c.normal = plane.normal;
                        c.distance = plane.distance;
                        c.colliderInstanceID = plane.colliderInstanceID;
                        c.rigidBodyOrColliderInstanceID = plane.rigidBodyOrColliderInstanceID;
                        ++servedFromCache;
                    }
                }
            };
            serve(fromIndex, s);
            serve(e, count);
        }
    }
    // Advances by the budget and not by the rays cast, so particles skipped for not moving still
    // count as visited.
    state.rayCursor = int64_t(firstToTrace) + budgetAtStart;
    state.rayBudget = std::max<int64_t>(state.rayBudget - raysCast, 0);

    // Without a single plane nothing can have changed, so the resize and the sort are skipped as
    // well.
    if (raysCast == 0 && servedFromCache == 0 && planesFound == 0)
        return;

    // The response pass.
    const float contact = type == kWorld ? 1e-5f : particleRadius;
    const float keep = 1.0f - dampen;
    // Scales only the normal part, after keep has scaled the whole vector. With dampen 0.2, bounce
    // 0.5 and an upward normal, velocity (1, -2, 0) is reflected to (1, 2, 0), damped to (0.8,
    // 1.6, 0) and ends as (0.8, 0.8, 0).
    const float k = 1.0f - bounce;
    const float minKillSpeedSqr = minKillSpeed * minKillSpeed;
    size_t live = count;
    // The index does not advance after a kill, since another particle may then sit in slot i.
    for (size_t i = fromIndex; i < live;)
    {
        ColliderInfo& c = info[i - fromIndex];
        if (!c.HasPlane())
        {
            ++i;
            continue;
        }
        const Vector3f n = c.normal;
        const Vector3f p = ps.position[i];
        const Vector3f v = ps.velocity[i] + ps.animatedVelocity[i];
        Vector3f hit;
        bool collides = true;
        if (type == kWorld)
        {
            const Vector3f D = v * dt;
            const float g = Dot(n, D);
            // A plane that is not exact is ignored when the particle moves along it or away from
            // it.
            if (g >= 0.0f && !c.exact)
                collides = false;
            else
            {
                // Fraction of the step at which the plane is crossed. Starting 1 above the plane
                // and moving 2 down gives 0.5; a value outside 0 to 1 means this step does not
                // reach a plane that is not exact.
                const float t = -(c.distance + Dot(n, p - D)) / g;
                if (!c.exact && !(t >= 0.0f && t <= 1.0f))
                    collides = false;
                else
                    hit = (p - D) + D * t + n * contact;
                // An exact hit of a particle moving along the plane has no defined crossing: keep it where it is.
                if (collides && !std::isfinite(t))
                    hit = p + n * contact;
            }
        }
        else
        {
            const float q = Dot(n, p) + c.distance;
            const float g = Dot(n, v);
            // Movement parallel to the plane would divide by zero below.
            if (q > contact || g == 0.0f)
                collides = false;
            else
                hit = p + v * (-(q - contact) / g);
        }
        if (!collides)
        {
            ++i;
            continue;
        }
        // Response.
        const Vector3f r = Reflect(p - hit, n) * keep;
        ps.position[i] = hit + r - n * (k * Dot(r, n));
        const Vector3f w = Reflect(v, n) * keep;
        const Vector3f newVelocity = w - n * (k * Dot(w, n));
        // The response applies to the summed velocity, so the animated part is taken out again
        // before storing.
        ps.velocity[i] = newVelocity - ps.animatedVelocity[i];
        // Recorded before the kill test, while index i still refers to the particle that collided.
        for (int s = 0; s < state.numSubEmitters[kSubEmitterCollision]; ++s)
        {
            ParticleSystemEmissionState emission;
            RecordEmit(emission, state.subEmitters[kSubEmitterCollision][s], roState, state, ps, kSubEmitterCollision,
                       s, i, 0.0f, 0.0001f, 1.0f);
        }
        // The loss is a fraction of the start lifetime, not of what remains: 0.2 with a start
        // lifetime of 5 costs 1 per collision.
        ps.lifetime[i] -= energyLossOnCollision * ps.startLifetime[i];
        if (ps.GetUsesCollisionEvents() && c.colliderInstanceID != 0)
        {
            // The event carries the velocity from before the response, converted to world space
            // for local systems.
            Vector3f point = hit, normal = n, velocity = v;
            if (local)
            {
                point = state.localToWorld.MultiplyPoint3(point);
                normal = state.localToWorld.MultiplyVector3(normal);
                velocity = state.localToWorld.MultiplyVector3(velocity);
            }
            ps.collisionEvents.AddEvent(ParticleCollisionEvent(point, normal, velocity, c.colliderInstanceID,
                                                               c.rigidBodyOrColliderInstanceID));
        }
        if (ps.lifetime[i] < 0.0f || SqrMagnitude(newVelocity) < minKillSpeedSqr)
        {
            // Taken before the call because KillParticle changes the live count.
            const size_t last = live - 1;
            KillParticle(roState, state, ps, i, live);
            // The plane info has to follow the last particle into the freed slot, or that particle
            // would be handled with the dead one's plane.
            if (i != last)
                c = info[last - fromIndex];
            continue;
        }
        ++i;
    }
    ps.array_resize(live);
    if (ps.GetUsesCollisionEvents())
        ps.collisionEvents.SortCollisionEventThreadArray();
    (void)system;
}

// ---- Events -----------------------------------------------------------------------------------------

void CollisionEvents::SortCollisionEventThreadArray()
{
    dynamic_array<ParticleCollisionEvent>& events = GetFilling();
    // Groups events by id, which SendCollisionEvents relies on to skip repeats. The order within
    // one id is not fixed.
    std::sort(events.begin(), events.end(), [](const ParticleCollisionEvent& a, const ParticleCollisionEvent& b) {
        return a.m_RigidBodyOrColliderInstanceID < b.m_RigidBodyOrColliderInstanceID;
    });
}

void CollisionEvents::SwapCollisionEventArrays()
{
    // Switches between the two arrays and empties only the one switched to; the other keeps its
    // events until the next swap.
    currentCollisionEventThreadArray = (currentCollisionEventThreadArray + 1) % 2;
    collisionEvents[currentCollisionEventThreadArray].clear();
}

// Sends one pair of messages per id, however many particles hit it: first to the system's own
// object, then to the other one, each receiving its counterpart.
void CollisionEvents::SendCollisionEvents(ParticleSystem& system) const
{
    const dynamic_array<ParticleCollisionEvent>& events = GetReady();
    int lastDelivered = 0;
    bool delivered = false;
    for (const ParticleCollisionEvent& event : events)
    {
        const int id = event.m_RigidBodyOrColliderInstanceID;
        // The flag is needed because an id equal to the initial 0 would otherwise count as already
        // delivered.
        if (delivered && id == lastDelivered)
            continue;
        Object* object = Object::IDToPointerNoThreadCheck(id);
        // The id may no longer resolve, and the cast below is only valid for components.
        if (object == nullptr || !object->IsDerivedFrom(kComponentClassID))
            continue;
        Velto::GameObject* other = static_cast<Velto::Component*>(object)->GetGameObjectPtr();
        Velto::GameObject* own = system.GetGameObjectPtr();
        if (other == nullptr || own == nullptr)
            continue;
        lastDelivered = id;
        delivered = true;
        MessageData toOwn;
        toOwn.SetPointer(other, kGameObjectClassID);
        own->SendMessageAny(kParticleCollisionEvent, toOwn);
        MessageData toOther;
        toOther.SetPointer(own, kGameObjectClassID);
        other->SendMessageAny(kParticleCollisionEvent, toOther);
    }
}
