// Foot speeds, feet pivot and foot stabilization.
#include "Runtime/kinemor/animation/FootStabilization.h"

#include <algorithm>
#include <cmath>

#include "Runtime/kinemor/animation/AvatarConstant.h"
#include "Runtime/kinemor/human/HumanPoseOps.h"
#include "Runtime/kinemor/math/XformOps.h"

namespace kinemor
{
namespace animation
{
namespace
{
// `t` is not clamped: 0 gives `a`, 1 gives `b`, and values outside that range extrapolate.
math::float4 Lerp(const math::float4& a, const math::float4& b, float t) { return a + (b - a) * math::float1(t); }

float Length3(const math::float4& v) { return std::sqrt(v.v[0] * v.v[0] + v.v[1] * v.v[1] + v.v[2] * v.v[2]); }

// Rational approximation of tan on the half angles the rotation limit produces.
float TanApprox(float h)
{
    // At h = 1 the quotient is 0.9042177 / 0.5805937, about 1.5574, which agrees with tan(1).
    const float h2 = h * h;
    return (h - 0.0957823f * h2 * h) / (1 - 0.4291162f * h2 + 0.009709937f * h2 * h2);
}

// The foot's speeds in one slot: the goal moved by the slot's motion against the previous foot.
void FootSpeed(const math::xform& d, const human::HumanGoal& goal, const math::xform& p, float dt, float& speedT, float& speedQ)
{
    const math::float4 g = d.t + math::quatMulVec(d.q, d.s * goal.m_X.t);
    const math::float4 q = math::quatMul(d.q, goal.m_X.q);
    // Undoing the previous foot's rotation and scale expresses the offset in that foot's own frame
    // before it is measured.
    const math::float4 local = math::quatMulVec(math::quatConj(p.q), g - p.t) / p.s;
    // Taking the maximum lets several slots and layers report in turn, with the fastest one kept.
    // It relies on the speeds being reset to 0 before the layers run, and on `dt` not being 0.
    speedT = std::max(speedT, Length3(local) / dt);
    speedQ = std::max(speedQ, RotationAngle(math::normalize(math::quatMul(math::quatConj(p.q), q))) / dt);
}
} // namespace

math::float4 RotationAngleVector(const math::float4& q)
{
    const math::float4 r = math::normalize(q);
    // A half turn has w = 0; the small substitute avoids the division by zero and gives an angle
    // close to pi. For a quarter turn about y, y equals w and the result is 2 * atan(1) = pi / 2.
    const float w = r.v[3] == 0 ? 1e-6f : r.v[3];
    return math::float4(2 * std::atan(r.v[0] / w), 2 * std::atan(r.v[1] / w), 2 * std::atan(r.v[2] / w), 0);
}

float RotationAngle(const math::float4& q) { return Length3(RotationAngleVector(q)); }

void UpdateFootSpeeds(AvatarWorkspace& workspace, const MotionOutput& motion, const human::HumanPose& pose, float dt)
{
    if (dt == 0)
        return;
    FootSpeed(motion.m_DX, pose.m_GoalArray[human::kLeftFootGoal], motion.m_PrevLeftFootX, dt, workspace.m_LeftFootSpeedT,
              workspace.m_LeftFootSpeedQ);
    FootSpeed(motion.m_DX, pose.m_GoalArray[human::kRightFootGoal], motion.m_PrevRightFootX, dt,
              workspace.m_RightFootSpeedT, workspace.m_RightFootSpeedQ);
}

void EvaluateFeetPivot(const human::Human& human, const AvatarInput& input, AvatarOutput& output, AvatarMemory& memory,
                       AvatarWorkspace& workspace)
{
    if (output.m_Motion == nullptr || output.m_LayeredPose == nullptr)
        return;
    MotionOutput& m = *output.m_Motion;
    // The first evaluation has no pivot from an earlier frame to correct against.
    if (!memory.m_FirstEval)
    {
        // Compares the stored pivot with the same weighted point between the feet's previous
        // positions. It must run before the weight and pivot are replaced below.
        math::float4 offset = memory.m_Pivot - Lerp(m.m_PrevLeftFootX.t, m.m_PrevRightFootX.t, memory.m_PivotWeight);
        // The correction is horizontal, so the body's vertical motion is left alone.
        offset.v[1] = 0;
        offset = offset * math::float1(input.m_FeetPivotFactor);
        m.m_DX.t = m.m_DX.t + math::quatMulVec(m.m_DX.q, m.m_DX.s * offset);
    }
    const float l = workspace.m_LeftFootSpeedT, r = workspace.m_RightFootSpeedT;
    // The weight leans to the slower foot: left 0 and right 2 give 0.25 / 2.5 = 0.1, near the left
    // foot, while equal speeds give 0.5. The added 0.5 keeps the divisor above zero when both feet
    // stand still.
    memory.m_PivotWeight = std::clamp((2 * l + 0.5f) * 0.5f / (l + 0.5f + r), 0.0f, 1.0f);
    const human::HumanPose& pose = *output.m_LayeredPose;
    memory.m_Pivot = Lerp(pose.m_GoalArray[human::kLeftFootGoal].m_X.t, pose.m_GoalArray[human::kRightFootGoal].m_X.t,
                          memory.m_PivotWeight);
    const math::xform& x = memory.m_AvatarX;
    math::xform& p = workspace.m_PredictedAvatarX;
    // Uses the motion after the pivot correction, so the prediction that SetIKOnFeet reads
    // includes it.
    p.t = x.t + math::quatMulVec(x.q, x.s * math::float1(human.m_Scale) * m.m_DX.t);
    p.q = math::normalize(math::quatMul(x.q, m.m_DX.q));
    p.s = x.s * m.m_DX.s;
}

void SetIKOnFeet(bool left, const AvatarConstant& avatar, const AvatarInput& input, AvatarMemory& memory,
                 AvatarWorkspace& workspace, AvatarOutput& output)
{
    if (output.m_LayeredPose == nullptr || avatar.m_Human.IsNull())
        return;
    const human::Human& human = *avatar.m_Human;
    const math::xform& x = memory.m_AvatarX;
    const math::xform& predicted = workspace.m_PredictedAvatarX;
    const float dT = Length3(math::quatMulVec(math::quatConj(x.q), predicted.t - x.t));
    const float dQ = RotationAngle(math::quatMul(math::quatConj(x.q), predicted.q));
    human::HumanGoal& goal = output.m_LayeredPose->m_GoalArray[left ? human::kLeftFootGoal : human::kRightFootGoal];
    goal.m_WeightT = 1;
    goal.m_WeightR = 1;
    // With stabilization off, or on the first evaluation, the remembered foot is not touched here
    // and the goal stays as animated.
    if (input.m_StabilizeFeet && !memory.m_FirstEval)
    {
        math::xform& p = left ? memory.m_LeftFootX : memory.m_RightFootX;
        const float dt = input.m_DeltaTime;
        math::float4 g = math::quatMulVec(math::quatConj(p.q), goal.m_X.t - p.t);
        math::float4 k = math::normalize(math::quatMul(math::quatConj(p.q), goal.m_X.q));
        if (dt == 0)
        {
            // No time passed: the foot may not move.
            g = math::float4(0, 0, 0, 0);
            k = math::quatIdentity();
        }
        else
        {
            const float lengthG = Length3(g);
            if (lengthG > 0)
            {
                // The limit is the avatar's own speed plus the foot's animated speed. A sum of
                // 0.05 becomes 0 and holds the foot, 0.6 stays, and 1.5 becomes 3 so a fast foot
                // can catch up. The negated comparison also sends NaN to 0.
                float s = dT / dt + (left ? workspace.m_LeftFootSpeedT : workspace.m_RightFootSpeedT);
                if (!(s > 0.1f))
                    s = 0;
                else if (s > 1)
                    s *= 2;
                const float speed = lengthG / dt;
                // Shortens the step without turning it: at speed 2 with a limit of 0.5, a quarter
                // of it remains.
                g = g * math::float1(std::min(speed, s) / speed);
            }
            math::float4 a = RotationAngleVector(k);
            const float angle = Length3(a);
            if (angle > 0)
            {
                float b = dQ / dt + (left ? workspace.m_LeftFootSpeedQ : workspace.m_RightFootSpeedQ);
                if (!(b > 0.17453292f))
                    b = 0;
                else if (b > 1.7453293f)
                    b *= 2;
                const float speed = angle / dt;
                a = a * math::float1(std::min(speed, b) / speed);
                float t[3];
                // Reverses RotationAngleVector: the tangents of the half angles with w = 1 form
                // the quaternion once normalized. The clamp holds the half angles near a quarter
                // turn at most, where the tangent grows without bound.
                for (int i = 0; i < 3; ++i)
                    t[i] = TanApprox(std::clamp(a.v[i] / 2, -1.5707954f, 1.5707973f));
                k = math::normalize(math::float4(t[0], t[1], t[2], 1));
            }
        }
        // The position is moved before `p.q` changes because the step is expressed in the old foot
        // rotation. `p` refers to the avatar's memory, so the result is also what the next frame
        // is compared with.
        p.t = p.t + math::quatMulVec(p.q, p.s * g);
        p.q = math::normalize(math::quatMul(p.q, k));
        goal.m_X = p;
    }
    // Added to the goal after it was stored in memory, so the spacing does not build up from frame
    // to frame. The left foot shifts along its negative z axis and the right along the positive
    // one, with the height kept.
    const float spacing = (left ? -1.0f : 1.0f) * human.m_Scale * human.m_FeetSpacing;
    math::float4 v = math::quatMulVec(goal.m_X.q, math::float4(0, 0, spacing, 0));
    v.v[1] = 0;
    goal.m_X.t = goal.m_X.t + v * x.s;
}
} // namespace animation
} // namespace kinemor
