// Emission counts per step: continuous rate with its carried fraction, then bursts.
#include "Runtime/Graphics/ParticleSystem/Modules/EmissionModule.h"

#include <algorithm>
#include <cmath>

namespace
{
// The rate at normalised time t with the random factor at 1 (the maximum); negative counts as 0.
float RateAt(const MinMaxCurve& rate, float t)
{
    const float r = EvaluateMinMaxCurve(rate, t, 1.0f);
    return r > 0.0f ? r : 0.0f;
}

// Returns the whole particles and carries the fraction into the next step, so low rates still
// emit: 0.4 new plus 0.7 carried returns 1 and keeps 0.1. Tiny amounts use an inverse of 1 to
// avoid dividing by almost zero.
size_t TakeWholeParticles(ParticleSystemEmissionState& state, float a)
{
    state.inverseAmount = a >= 1e-4f ? 1.0f / a : 1.0f;
    const float total = a + state.carry;
    const float whole = std::trunc(total);
    state.carry = total - whole;
    return size_t(whole);
}
} // namespace

ParticleSystemEmissionData::ParticleSystemEmissionData()
{
    // The counts have no initialiser in the struct, so they are filled here.
    for (uint16_t& count : burstParticleCount)
        count = 30;
}

EmissionModule::EmissionModule() : ParticleSystemModule(true) {}

void EmissionModule::Emit(ParticleSystemEmissionState& state, size_t& amount, size_t& rateSpreadCount,
                          const ParticleSystemEmissionData& data, const Vector3f& emitterVelocity, float fromTime,
                          float toTime, float dt, float length)
{
    if (data.m_Type == ParticleSystemEmissionData::kEmissionTypeDistance)
    {
        // Speed times dt is the distance travelled; this type returns before the bursts are
        // considered.
        const float a = Magnitude(emitterVelocity) * RateAt(data.rate, toTime / length) * dt;
        amount = rateSpreadCount = TakeWholeParticles(state, a);
        return;
    }

    const float from = std::max(fromTime, 0.0f);
    const float to = std::max(toTime, 0.0f);
    const bool wrapped = to < from;
    float a = 0.0f;
    float end = to;
    if (wrapped)
    {
        // A wrapped step is the sum of two pieces. From 4.8 to 0.3 in a loop of 5 at a constant
        // rate of 10, the start adds 3 and the end 2.
        a = to * RateAt(data.rate, to / length);
        end = length;
    }
    a += (end - from) * RateAt(data.rate, end / length);
    amount = rateSpreadCount = TakeWholeParticles(state, a);

    const int bursts = std::min<int>(data.m_BurstCount, ParticleSystemEmissionData::kMaxNumBursts);
    // The end is exclusive, so a burst on the border of two steps fires once, in the later one.
    float limit = to;
    if (wrapped)
    {
        for (int i = 0; i < bursts; ++i)
            if (data.burstTime[i] >= 0.0f && data.burstTime[i] < to)
                amount += data.burstParticleCount[i];
        // The small margin lets a burst placed exactly at the loop's end still fire.
        limit = length + 1e-4f;
    }
    for (int i = 0; i < bursts; ++i)
        if (data.burstTime[i] >= from && data.burstTime[i] < limit)
            amount += data.burstParticleCount[i];
}

void EmissionModule::CheckConsistency()
{
    ParticleSystemEmissionData& d = m_EmissionData;
    // The scalar is clamped before the curves are built from it.
    d.rate.scalar = ClampScalar(d.rate.scalar, 0.0f, INFINITY);
    d.rate.BuildCurves();
    // More bursts than entries would read past them.
    d.m_BurstCount = std::min<uint8_t>(d.m_BurstCount, ParticleSystemEmissionData::kMaxNumBursts);
    for (int i = 0; i < d.m_BurstCount; ++i)
        d.burstTime[i] = ClampScalar(d.burstTime[i], 0.0f, INFINITY);
}
