// Velocity, force, wind and speed-limit modules.
#include "Runtime/Graphics/ParticleSystem/Modules/MotionModules.h"

#include <cmath>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Sphere.h"

namespace
{
// One salt per module keeps the draws of velocity, force and limit apart for the same particle
// seed. The stepwise and procedural paths of a module share its salt, so a particle gets the same
// draws in both.
const uint32_t kVelocitySalt = 0xE0FBD834u;
const uint32_t kForceSalt = 0x12460F3Bu;
const uint32_t kClampSalt = 0x13371337u;

// The remaining modes evaluate without a random draw, which lets the loops skip the work per
// particle.
bool NeedsDraws(ParticleSystemCurveEvalMode mode) { return mode == kEMOptimizedMinMax || mode == kEMSlow; }

// One mode serves the three axes, but each axis has its own entry in r, so random axes vary
// independently of each other.
Vector3f Evaluate3(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z, ParticleSystemCurveEvalMode mode,
                   float t, const float r[3])
{
    return Vector3f(EvaluateInMode(x, mode, t, r[0]), EvaluateInMode(y, mode, t, r[1]),
                    EvaluateInMode(z, mode, t, r[2]));
}

// Integrated forms of one axis: copies of the optimized pair when all three axes have them,
// otherwise general pairs built from the curves.
struct IntegratedAxis
{
    // Tells which of the two pairs below Build has filled; the evaluators read only that one.
    bool optimized = false;
    MinMaxOptimizedPolyCurves opt;
    MinMaxPolyCurves general;

    // The flag twice fixes which evaluator fits afterwards: Integrated is used on axes built with
    // false, DoubleIntegrated on axes built with true. The optimized pair is copied first because
    // integration changes it in place.
    void Build(const MinMaxCurve& curve, bool useOptimized, bool twice)
    {
        optimized = useOptimized;
        if (optimized)
        {
            opt = curve.polyCurves;
            twice ? opt.DoubleIntegrate() : opt.Integrate();
        }
        else
        {
            BuildCurves(general, curve.editorCurves, curve.scalar, curve.minMaxState);
            twice ? general.DoubleIntegrate() : general.Integrate();
        }
    }
    // Blends the integrated minimum and maximum by the draw r, which equals integrating the
    // blended curve. The result is per unit of normalized age; callers multiply by the lifetime.
    float Integrated(float t, float r) const
    {
        return optimized ? (1.0f - r) * opt.min.EvaluateIntegrated(t) + r * opt.max.EvaluateIntegrated(t)
                         : (1.0f - r) * general.min.EvaluateIntegrated(t) + r * general.max.EvaluateIntegrated(t);
    }
    // As above for the second integral, so callers multiply by the lifetime squared.
    float DoubleIntegrated(float t, float r) const
    {
        return optimized
                   ? (1.0f - r) * opt.min.EvaluateDoubleIntegrated(t) + r * opt.max.EvaluateDoubleIntegrated(t)
                   : (1.0f - r) * general.min.EvaluateDoubleIntegrated(t) + r * general.max.EvaluateDoubleIntegrated(t);
    }
};

void BuildAxes(IntegratedAxis axes[3], const MinMaxCurve* curves[3], bool twice)
{
    // A single axis without an optimized form sends all three to the general pairs.
    const bool optimized = curves[0]->isOptimizedCurve && curves[1]->isOptimizedCurve && curves[2]->isOptimizedCurve;
    for (int k = 0; k < 3; ++k)
        axes[k].Build(*curves[k], optimized, twice);
}

// Each range holds the minimum in x and the maximum in y. The factor must not be negative, or the
// two would swap. A range of -1 to 2 with factor 5 spans -5 to 10. The result replaces bounds and
// does not extend it.
void SetBoundsFromRanges(MinMaxAABB& bounds, const Vector2f ranges[3], float factor, bool inWorldSpace,
                         const Matrix4x4f& localToWorld)
{
    bounds = MinMaxAABB(Vector3f(ranges[0].x, ranges[1].x, ranges[2].x) * factor,
                        Vector3f(ranges[0].y, ranges[1].y, ranges[2].y) * factor);
    if (!inWorldSpace)
        return;
    Matrix4x4f inverse;
    InvertMatrix4x4_General3D(localToWorld.GetPtr(), inverse.GetPtr());
    // The box holds displacements, not places, so the translation of the system must not shift it;
    // rotation and scale remain.
    inverse.SetPosition(Vector3f::zero);
    AABB box(bounds), turned;
    // The turned box is again aligned to the axes and encloses the rotated one, so it may be
    // larger than the original.
    TransformAABBSlow(box, inverse, turned);
    bounds = MinMaxAABB(turned);
}
} // namespace

bool GetTransformationMatrix(Matrix4x4f& out, bool systemInWorld, bool curveInWorld, const Matrix4x4f& localToWorld)
{
    // Both flags equal means that no change of space is needed. The output is still set to
    // identity, and the false result lets callers skip a multiplication per particle.
    if (systemInWorld == curveInWorld)
    {
        out = Matrix4x4f::identity;
        return false;
    }
    // A system simulated in world space with local curves takes localToWorld; a local system with
    // world curves takes the inverse.
    if (systemInWorld)
        out = localToWorld;
    else
        InvertMatrix4x4_General3D(localToWorld.GetPtr(), out.GetPtr());
    return true;
}

bool GetTransformationMatrices(Matrix4x4f& first, Matrix4x4f& second, bool systemInWorld, bool curveInWorld,
                               const Matrix4x4f& localToWorld)
{
    if (systemInWorld == curveInWorld)
    {
        first = second = Matrix4x4f::identity;
        return false;
    }
    // Inverted once and handed out in either order, so that second undoes first whichever way the
    // spaces differ.
    Matrix4x4f inverse;
    InvertMatrix4x4_General3D(localToWorld.GetPtr(), inverse.GetPtr());
    first = systemInWorld ? localToWorld : inverse;
    second = systemInWorld ? inverse : localToWorld;
    return true;
}

ParticleSystemCurveEvalMode GetCurveEvalMode3(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z)
{
    // Tested before the optimized flags, so three constants take the cheapest mode whatever those
    // flags say.
    if (x.minMaxState == kMMCScalar && y.minMaxState == kMMCScalar && z.minMaxState == kMMCScalar)
        return kEMScalar;
    // One curve without an optimized form is enough to put all three on the slow path, since the
    // mode holds for the whole loop.
    if (!(x.isOptimizedCurve && y.isOptimizedCurve && z.isOptimizedCurve))
        return kEMSlow;
    auto random = [](const MinMaxCurve& c) {
        return c.minMaxState == kMMCTwoCurves || c.minMaxState == kMMCTwoConstants;
    };
    if (random(x) && random(y) && random(z))
        return kEMOptimizedMinMax;
    return kEMOptimized;
}

// ---- Velocity over lifetime ----

void VelocityModule::Update(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state,
                            ParticleSystemParticles& ps, size_t fromIndex, size_t toIndex) const
{
    Matrix4x4f matrix;
    const bool transform = GetTransformationMatrix(matrix, !roState.moveWithTransform, inWorldSpace, state.localToWorld);
    // Chosen once per call; the curves do not change while the loop runs.
    const ParticleSystemCurveEvalMode mode = GetCurveEvalMode3(x, y, z);
    // Stays at 1 in the modes without draws; otherwise it is overwritten for each particle.
    float r[3] = {1.0f, 1.0f, 1.0f};
    for (size_t i = fromIndex; i < toIndex; ++i)
    {
        if (NeedsDraws(mode))
            GetRandomFloats(ps.randomSeed[i], kVelocitySalt, r, 3);
        Vector3f v = Evaluate3(x, y, z, mode, ps.GetNormalizedAge(i), r);
        if (transform)
            v = matrix.MultiplyVector3(v);
        // Added to the animated part, not to velocity, so the curve gives the speed at this age
        // and does not build up in the persistent velocity. Running this twice on a range adds the
        // value twice.
        ps.animatedVelocity[i] += v;
    }
}

void VelocityModule::UpdateProcedural(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state,
                                      ParticleSystemParticles& ps) const
{
    Matrix4x4f matrix;
    const bool transform = GetTransformationMatrix(matrix, !roState.moveWithTransform, inWorldSpace, state.localToWorld);
    const MinMaxCurve* curves[3] = {&x, &y, &z};
    IntegratedAxis axes[3];
    // Built once for all particles, since only age, lifetime and draws differ between them.
    BuildAxes(axes, curves, false);
    for (size_t i = 0; i < ps.array_size(); ++i)
    {
        float r[3];
        GetRandomFloats(ps.randomSeed[i], kVelocitySalt, r, 3);
        const float T = ps.startLifetime[i];
        const float t = ps.GetNormalizedAge(i);
        Vector3f d, a;
        for (int k = 0; k < 3; ++k)
        {
            // The displacement since birth is the lifetime times the integral over normalized age:
            // a constant speed of 3 with lifetime 4 at age 0.5 gives 4 * 1.5 = 6. The line after
            // it takes the momentary speed from the unintegrated curve.
            d[k] = T * axes[k].Integrated(t, r[k]);
            a[k] = EvaluateMinMaxCurve(*curves[k], t, r[k]);
        }
        if (transform)
        {
            d = matrix.MultiplyVector3(d);
            a = matrix.MultiplyVector3(a);
        }
        // Adds to a position that must already hold the start position, as the displacement covers
        // the whole life so far.
        ps.position[i] += d;
        ps.animatedVelocity[i] += a;
    }
}

void VelocityModule::CalculateProceduralBounds(MinMaxAABB& bounds, const Matrix4x4f& localToWorld,
                                               float maxLifetime) const
{
    // Uses the extremes of the integrated curves, because a particle can be farthest out in
    // mid-life when the speed changes sign.
    const Vector2f ranges[3] = {x.FindMinMaxIntegrated(), y.FindMinMaxIntegrated(), z.FindMinMaxIntegrated()};
    SetBoundsFromRanges(bounds, ranges, maxLifetime, inWorldSpace, localToWorld);
}

// ---- Force over lifetime ----

void ForceModule::Update(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state,
                         ParticleSystemParticles& ps, size_t fromIndex, size_t toIndex, float dt)
{
    Matrix4x4f matrix;
    const bool transform = GetTransformationMatrix(matrix, !roState.moveWithTransform, inWorldSpace, state.localToWorld);
    // This branch takes fresh numbers from the module's own generator on every step, so the force
    // jitters. The other branch derives them from the particle seed, and a particle keeps its
    // draws for life.
    if (randomizePerFrame)
    {
        for (size_t i = fromIndex; i < toIndex; ++i)
        {
            // A braced list is evaluated from left to right, so the draws go to x, y and z in that
            // order. They advance m_Random, which is why this Update is not const.
            const float r[3] = {m_Random.GetFloat(), m_Random.GetFloat(), m_Random.GetFloat()};
            const float t = ps.GetNormalizedAge(i);
            Vector3f f(EvaluateMinMaxCurve(x, t, r[0]), EvaluateMinMaxCurve(y, t, r[1]), EvaluateMinMaxCurve(z, t, r[2]));
            if (transform)
                f = matrix.MultiplyVector3(f);
            ps.velocity[i] += f * dt;
        }
        return;
    }
    const ParticleSystemCurveEvalMode mode = GetCurveEvalMode3(x, y, z);
    float r[3] = {1.0f, 1.0f, 1.0f};
    for (size_t i = fromIndex; i < toIndex; ++i)
    {
        if (NeedsDraws(mode))
            GetRandomFloats(ps.randomSeed[i], kForceSalt, r, 3);
        Vector3f f = Evaluate3(x, y, z, mode, ps.GetNormalizedAge(i), r);
        if (transform)
            f = matrix.MultiplyVector3(f);
        // Force acts as acceleration; no mass enters. It changes the persistent velocity, so its
        // effect builds up over the steps.
        ps.velocity[i] += f * dt;
    }
}

void ForceModule::UpdateProcedural(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state,
                                   ParticleSystemParticles& ps) const
{
    Matrix4x4f matrix;
    const bool transform = GetTransformationMatrix(matrix, !roState.moveWithTransform, inWorldSpace, state.localToWorld);
    const MinMaxCurve* curves[3] = {&x, &y, &z};
    // Velocity needs the first integral and position the second, so the curves are integrated into
    // two separate sets.
    IntegratedAxis once[3], twice[3];
    BuildAxes(once, curves, false);
    BuildAxes(twice, curves, true);
    for (size_t i = 0; i < ps.array_size(); ++i)
    {
        float r[3];
        GetRandomFloats(ps.randomSeed[i], kForceSalt, r, 3);
        const float T = ps.startLifetime[i];
        const float t = ps.GetNormalizedAge(i);
        Vector3f p, v;
        for (int k = 0; k < 3; ++k)
        {
            // Two integrations over normalized age bring in the lifetime twice. A constant force
            // of 2 with lifetime 3 at age 0.5 gives 9 * 0.25 = 2.25, the same as half of 2 times
            // 1.5 squared; the velocity is 3 * 1 = 3.
            p[k] = T * T * twice[k].DoubleIntegrated(t, r[k]);
            v[k] = T * once[k].Integrated(t, r[k]);
        }
        if (transform)
        {
            p = matrix.MultiplyVector3(p);
            v = matrix.MultiplyVector3(v);
        }
        ps.position[i] += p;
        ps.velocity[i] += v;
    }
}

void ForceModule::CalculateProceduralBounds(MinMaxAABB& bounds, const Matrix4x4f& localToWorld, float maxLifetime) const
{
    const Vector2f ranges[3] = {x.FindMinMaxDoubleIntegrated(), y.FindMinMaxDoubleIntegrated(),
                                z.FindMinMaxDoubleIntegrated()};
    // Squared for the same reason as in UpdateProcedural: the ranges come from the second
    // integral.
    SetBoundsFromRanges(bounds, ranges, maxLifetime * maxLifetime, inWorldSpace, localToWorld);
}

// ---- External forces ----

float ComputeWindStrength(const WindZoneData& zone, float t)
{
    // Three cosines of different speed are averaged, so the pulse does not look like one plain
    // wave. At time 0 they add up to 3, so a main strength of 2 with pulse magnitude 0.5 gives 2 *
    // (0.4995 + 1) = 2.999. A magnitude of 0 leaves the main strength unchanged.
    const float phi = t * 3.1415927f * zone.windPulseFrequency;
    return zone.windMain *
           (zone.windPulseMagnitude * ((std::cos(phi) + std::cos(0.375f * phi) + std::cos(0.05f * phi)) * 0.333f) +
            1.0f);
}

void ApplyRadialForce(ParticleSystemParticles& ps, size_t fromIndex, size_t toIndex, const Vector3f& center,
                      float radius, float strength, float dt)
{
    for (size_t i = fromIndex; i < toIndex; ++i)
    {
        const Vector3f e = center - ps.position[i];
        const float r = Magnitude(e);
        // The pull fades with the square of the relative distance: full at the centre, 0.75 at
        // half the radius, none at the edge or beyond. A radius of 0 or less gives u = 1 and so no
        // force.
        const float u = Clamp01(radius > 0.0f ? r / radius : 1.0f);
        // Close to the centre the direction is undefined, so the zero vector avoids a division by
        // almost nothing.
        const Vector3f n = r > 0.00001f ? e / r : Vector3f::zero;
        ps.velocity[i] += n * (strength * (1.0f - u * u) * dt);
    }
}

void ExternalForcesModule::AllocateAndCache(const ParticleSystemReadOnlyState&, ParticleSystemState& state,
                                            const WindZoneData* zones, int zoneCount, float time)
{
    // Releases the records of an earlier call before the pointer is replaced. It also leaves an
    // empty cache when there are no zones.
    FreeCache(state);
    if (!zones || zoneCount <= 0)
        return;
    state.cachedForces = static_cast<ParticleSystemExternalForce*>(
        VELTO_MALLOC_ALIGNED(kMemTempAlloc, sizeof(ParticleSystemExternalForce) * zoneCount, 16));
    for (int i = 0; i < zoneCount; ++i)
    {
        ParticleSystemExternalForce& record = state.cachedForces[i];
        record.position = zones[i].position;
        record.direction = zones[i].direction;
        record.mode = zones[i].mode;
        record.radius = zones[i].radius;
        // The pulse is evaluated here once per zone, so every particle updated from this cache
        // sees the same strength.
        record.strength = ComputeWindStrength(zones[i], time);
    }
    state.numCachedForces = zoneCount;
}

void ExternalForcesModule::FreeCache(ParticleSystemState& state)
{
    if (state.cachedForces)
        VELTO_FREE(kMemTempAlloc, state.cachedForces);
    // Resetting both fields lets a second call skip the free and makes Update loop over no
    // records.
    state.cachedForces = nullptr;
    state.numCachedForces = 0;
}

void ExternalForcesModule::Update(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state,
                                  ParticleSystemParticles& ps, size_t fromIndex, size_t toIndex, float dt) const
{
    Matrix4x4f matrix = Matrix4x4f::identity;
    // The records are in world space, so a system simulated in local space needs them brought
    // over; otherwise identity serves.
    if (roState.moveWithTransform)
        InvertMatrix4x4_General3D(state.localToWorld.GetPtr(), matrix.GetPtr());
    const AABB bounds(state.bounds);
    for (int k = 0; k < state.numCachedForces; ++k)
    {
        const ParticleSystemExternalForce& record = state.cachedForces[k];
        const float s = record.strength * multiplier;
        if (record.mode == 0)
        {
            // A directional zone has no falloff and no bounds test, so one velocity change is
            // worked out and added to the whole range.
            const Vector3f d = matrix.MultiplyVector3(record.direction) * (s * dt);
            for (size_t i = fromIndex; i < toIndex; ++i)
                ps.velocity[i] += d;
        }
        else if (record.mode == 1)
        {
            // The centre is a point, so unlike a direction it has to take the translation too.
            // Zones whose sphere misses the system's bounds are skipped without visiting any
            // particle.
            const Vector3f c = matrix.MultiplyPoint3(record.position);
            if (IntersectAABBSphere(bounds, Sphere(c, record.radius)))
                ApplyRadialForce(ps, fromIndex, toIndex, c, record.radius, s, dt);
        }
    }
}

// ---- Limit velocity over lifetime ----

void ClampVelocityModule::CheckConsistency()
{
    dampen = ClampScalar(dampen, 0.0f, 1.0f);
    for (MinMaxCurve* curve : {&x, &y, &z, &magnitude})
    {
        // The scalar is clamped before BuildCurves, so that the rebuilt curves use the limited
        // value. A limit below 0 has no meaning for a speed.
        curve->scalar = ClampScalar(curve->scalar, 0.0f, INFINITY);
        curve->BuildCurves();
    }
}

void ClampVelocityModule::Update(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state,
                                 ParticleSystemParticles& ps, size_t fromIndex, size_t toIndex) const
{
    const float k = dampen;
    if (separateAxis)
    {
        Matrix4x4f a, b;
        const bool transform =
            GetTransformationMatrices(a, b, !roState.moveWithTransform, inWorldSpace, state.localToWorld);
        const MinMaxCurve* curves[3] = {&x, &y, &z};
        for (size_t i = fromIndex; i < toIndex; ++i)
        {
            const float t = ps.GetNormalizedAge(i);
            float r[3];
            // Three independent draws, so random limits can differ by axis.
            GetRandomFloats(ps.randomSeed[i], kClampSalt, r, 3);
            Vector3f v = ps.velocity[i] + ps.animatedVelocity[i];
            if (transform)
                v = a.MultiplyVector3(v);
            const Vector3f animated = ps.animatedVelocity[i];
            Vector3f limited;
            for (int axis = 0; axis < 3; ++axis)
            {
                const float limit = EvaluateMinMaxCurve(*curves[axis], t, r[axis]);
                float m = std::fabs(v[axis]);
                // Only the excess is reduced, and the sign is put back afterwards. With limit 4
                // and dampen 0.25, a component of -10 has m = 1 + 7.5 = 8.5 and becomes -8.5.
                // Dampen 1 cuts to the limit at once, 0 changes nothing.
                if (m > limit)
                    m = limit * k + (1.0f - k) * m;
                limited[axis] = (v[axis] < 0.0f ? -m : m) - animated[axis];
            }
            if (transform)
                limited = b.MultiplyVector3(limited);
            ps.velocity[i] = limited;
        }
        return;
    }
    const ParticleSystemCurveEvalMode mode = GetCurveEvalMode(magnitude);
    for (size_t i = fromIndex; i < toIndex; ++i)
    {
        const float r = NeedsDraws(mode) ? Random01(ps.randomSeed[i], kClampSalt) : 1.0f;
        // The limit applies to the total motion, so the velocity module must have added its
        // animated part before this runs.
        const Vector3f v = ps.velocity[i] + ps.animatedVelocity[i];
        float len = Magnitude(v);
        // A total too short to have a direction gives zero, and the particle's total velocity then
        // becomes zero.
        const Vector3f n = len > 0.00001f ? v / len : Vector3f::zero;
        const float limit = EvaluateInMode(magnitude, mode, ps.GetNormalizedAge(i), r);
        if (len > limit)
            len = limit * k + (1.0f - k) * len;
        // Only the persistent part is stored, so the animated part is taken out again; the two
        // then add up to the limited total.
        ps.velocity[i] = n * len - ps.animatedVelocity[i];
    }
}
