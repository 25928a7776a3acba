// The base of every particle module: the stored enabled flag, transferred first and aligned.
#pragma once

#include "Runtime/Graphics/ParticleSystem/MinMaxCurve.h"
#include "Runtime/Graphics/ParticleSystem/MinMaxGradient.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemState.h"
#include "Runtime/Math/Random.h"

class ParticleSystemModule
{
public:
    explicit ParticleSystemModule(bool isEnabled) : enabled(isEnabled) {}
    virtual ~ParticleSystemModule() = default;

    bool GetEnabled() const { return enabled; }
    void SetEnabled(bool value) { enabled = value; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
    }

    bool enabled;
};

// The float draws of one particle for a module's salt: count outputs of Rand(seed + salt).
inline void GetRandomFloats(uint32_t seed, uint32_t salt, float* out, int count)
{
    Rand rand(seed + salt);
    for (int i = 0; i < count; ++i)
        out[i] = rand.GetFloat();
}

inline uint8_t GetRandomByte(uint32_t seed, uint32_t salt)
{
    Rand rand(seed + salt);
    return Rand::GetByteFromInt(rand.Get());
}
