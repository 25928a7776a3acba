// Target matching: while a match is active, each FK step of a humanoid bends the step's root delta a fraction
// of the remaining way, so that the chosen body part reaches the match position and rotation by the match's
// stop time. Nothing in the engine starts a match; the request fields are set directly.
#include <algorithm>

#include "Runtime/Animation/Animator.h"
#include "Runtime/kinemor/animation/AvatarConstant.h"
#include "Runtime/kinemor/human/HumanPoseOps.h"

namespace ka = kinemor::animation;

namespace
{
::math::float4 MatchFloat4(const Vector3f& v, float w) { return ::math::float4(v.x, v.y, v.z, w); }
} // namespace

void Animator::SetMatchTargetRequestInternal(const MatchTargetRequest& request)
{
    m_MatchStartTime = request.startTime;
    m_MatchStateID = request.stateID;
    m_MatchPosition = request.position;
    m_MatchRotation = request.rotation;
    m_MatchPositionWeight = request.positionWeight;
    m_MatchRotationWeight = request.rotationWeight;
}

bool Animator::IsInMatchTargetState()
{
    if (!IsPrepared() || m_DataSet.m_ControllerConstant->m_LayerCount == 0)
        return false;
    const ka::ControllerConstant& c = *m_DataSet.m_ControllerConstant;
    const uint32_t machineIndex = c.m_LayerArray.Get()[0]->m_StateMachineIndex;
    if (machineIndex >= c.m_StateMachineCount)
        return false;
    const kinemor::statemachine::StateMachineConstant& machine = *c.m_StateMachineArray.Get()[machineIndex];
    const kinemor::statemachine::StateMachineMemory& memory =
        *m_DataSet.m_AvatarMemory->m_ControllerMemory->m_StateMachineMemory.Get()[machineIndex];
    if (machine.m_StateConstantCount == 0 || memory.m_CurrentStateIndex >= machine.m_StateConstantCount)
        return false;
    const kinemor::statemachine::StateConstant& state = *machine.m_StateConstantArray.Get()[memory.m_CurrentStateIndex];
    return static_cast<int32_t>(state.m_PathID) == m_MatchStateID || static_cast<int32_t>(state.m_NameID) == m_MatchStateID;
}

bool Animator::ShouldInterruptMatchTarget()
{
    return m_MatchStartTime >= 0 && (IsInTransitionInternal(0) || !IsInMatchTargetState());
}

void Animator::TargetMatch()
{
    const bool interrupted = ShouldInterruptMatchTarget();
    if (!IsPrepared() || m_MatchStartTime < 0)
        return;
    KinemorDataSet& d = m_DataSet;
    ka::MotionOutput* motion = d.m_AvatarOutput->m_Motion;
    if (motion == nullptr || !d.m_AvatarConstant->IsHuman())
        return;
    const float h = d.m_AvatarConstant->m_Human->m_Scale;
    const ::math::xform& x = d.m_AvatarMemory->m_AvatarX;
    ::math::xform scaledDelta = motion->m_DX;
    scaledDelta.t = scaledDelta.t * ::math::float4(h);
    const ::math::xform r = ::math::xformMul(x, scaledDelta);

    float n = 0;
    float length = 1;
    const ka::ControllerConstant& c = *d.m_ControllerConstant;
    if (c.m_LayerCount > 0)
    {
        const uint32_t machine = c.m_LayerArray.Get()[0]->m_StateMachineIndex;
        if (machine < c.m_StateMachineCount)
        {
            const kinemor::statemachine::StateMachineMemory& memory =
                *d.m_AvatarMemory->m_ControllerMemory->m_StateMachineMemory.Get()[machine];
            n = memory.m_CurrentStatePreviousTime;
            length = memory.m_CurrentStateDuration;
        }
    }
    if (n < m_MatchStartTime)
        return;
    const float remaining = std::max(d.m_AvatarInput->m_TargetTime - n, 0.0f);
    // A state of no length counts as one second long rather than dividing by zero.
    const float stepFraction = d.m_AvatarInput->m_DeltaTime / (length > 0 ? length : 1.0f);
    float f = remaining == 0 ? 1.0f : stepFraction / remaining;
    f = std::max(f, 0.0f);

    const int32_t targetIndex = d.m_AvatarInput->m_TargetIndex;
    const bool goal = targetIndex >= 2 && targetIndex <= 5;
    ::math::xform target = motion->m_TargetX;
    float w = std::min(f, 1.0f);
    if (interrupted)
    {
        w = 1;
        const kinemor::human::HumanPose* layered = d.m_AvatarOutput->m_LayeredPose;
        if (targetIndex == 0)
            target = ::math::xform();
        else if (targetIndex == 1 && layered)
            target = layered->m_RootX;
        else if (goal && layered)
            target = layered->m_GoalArray[targetIndex - 2].m_X;
    }
    if (goal)
        target.q = ::math::normalize(::math::quatMul(target.q, kinemor::human::HumanGetGoalOrientationOffset(targetIndex - 2)));

    const ::math::float4 conjugate = ::math::quatConj(r.q);
    const ::math::float4 p = ::math::quatMulVec(conjugate, MatchFloat4(m_MatchPosition, 0) - r.t) / r.s;
    const ::math::float4 q = ::math::normalize(
        ::math::quatMul(conjugate, ::math::float4(m_MatchRotation.x, m_MatchRotation.y, m_MatchRotation.z, m_MatchRotation.w)));

    ::math::float4 ct = (p - target.t) / ::math::float4(h) * (MatchFloat4(m_MatchPositionWeight, 0) * ::math::float4(w));
    ct.v[3] = 0;
    ::math::float4 towards = ::math::quatMul(q, ::math::quatConj(target.q));
    if (towards.v[3] < 0)
        towards = towards * ::math::float4(-1.0f);
    const float rw = m_MatchRotationWeight * w;
    const ::math::float4 identity(0, 0, 0, 1);
    const ::math::float4 cq = ::math::normalize(identity + (towards - identity) * ::math::float4(rw));

    ::math::xform& dx = motion->m_DX;
    dx.t = dx.t + ::math::quatMulVec(dx.q, dx.s * ct);
    dx.q = ::math::normalize(::math::quatMul(dx.q, cq));
    if (w >= 1)
    {
        m_MatchStartTime = -1;
        m_MatchStateID = -1;
    }
}
