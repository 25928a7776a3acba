// EmissionModule: how many particles a step starts, from a rate per second or per unit of emitter
// travel, plus up to four bursts at fixed times of the loop.
#pragma once

#include "Runtime/Graphics/ParticleSystem/Modules/ParticleSystemModule.h"

struct ParticleSystemEmissionData
{
    enum { kMaxNumBursts = 4 };
    enum { kEmissionTypeTime = 0, kEmissionTypeDistance = 1 };

    ParticleSystemEmissionData();

    int m_Type = kEmissionTypeTime;
    MinMaxCurve rate;
    float burstTime[kMaxNumBursts] = {};
    uint16_t burstParticleCount[kMaxNumBursts];
    uint8_t m_BurstCount = 0;
};

class EmissionModule : public ParticleSystemModule
{
public:
    EmissionModule();

    // Particles to start in the step from fromTime to toTime (toTime < fromTime: the loop wrapped);
    // rateSpreadCount of them come from the continuous rate, the burst particles follow.
    static void Emit(ParticleSystemEmissionState& state, size_t& amount, size_t& rateSpreadCount,
                     const ParticleSystemEmissionData& data, const Vector3f& emitterVelocity, float fromTime,
                     float toTime, float dt, float length);

    void CheckConsistency();
    const ParticleSystemEmissionData& GetEmissionDataRef() const { return m_EmissionData; }
    ParticleSystemEmissionData& GetEmissionData() { return m_EmissionData; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static const char* GetTypeString() { return "EmissionModule"; }

private:
    ParticleSystemEmissionData m_EmissionData;
};

template<class TransferFunction>
void EmissionModule::Transfer(TransferFunction& transfer)
{
    ParticleSystemModule::Transfer(transfer);
    ParticleSystemEmissionData& d = m_EmissionData;
    transfer.Transfer(d.m_Type, "m_Type");
    transfer.Transfer(d.rate, "rate");
    transfer.Transfer(d.burstParticleCount[0], "cnt0");
    transfer.Transfer(d.burstParticleCount[1], "cnt1");
    transfer.Transfer(d.burstParticleCount[2], "cnt2");
    transfer.Transfer(d.burstParticleCount[3], "cnt3");
    transfer.Transfer(d.burstTime[0], "time0");
    transfer.Transfer(d.burstTime[1], "time1");
    transfer.Transfer(d.burstTime[2], "time2");
    transfer.Transfer(d.burstTime[3], "time3");
    transfer.Transfer(d.m_BurstCount, "m_BurstCount");
    transfer.Align();
}
