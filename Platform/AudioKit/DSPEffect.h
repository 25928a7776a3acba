// The processing behind a built-in unit: a parameter table with ranges and a block processor.
#pragma once

#include <memory>
#include <vector>

#include "Platform/AudioKit/AudioKitTypes.h"

namespace FMOD
{
struct DSPParameterInfo
{
    const char* name;
    float minimum;
    float maximum;
    float defaultValue;
};

class DSPEffect
{
public:
    explicit DSPEffect(const std::vector<DSPParameterInfo>& parameters);
    virtual ~DSPEffect() = default;

    int NumParameters() const { return static_cast<int>(m_Info.size()); }
    const DSPParameterInfo& Info(int index) const { return m_Info[index]; }
    // Clamps to the parameter's range.
    void SetParameter(int index, float value);
    float GetParameter(int index) const { return m_Values[index]; }

    // `in` and `out` are different buffers of frames × channels interleaved floats.
    virtual void Process(const float* in, float* out, unsigned frames, int channels, int sampleRate) = 0;
    // Forgets the signal history (delay lines, filter state).
    virtual void Reset() = 0;

protected:
    float Value(int index) const { return m_Values[index]; }
    // Set when a parameter changed since the last block.
    bool m_Dirty = true;

private:
    std::vector<DSPParameterInfo> m_Info;
    std::vector<float> m_Values;
};

// The unit for a built-in type, or null for a type the kit does not offer.
std::unique_ptr<DSPEffect> CreateBuiltinEffect(FMOD_DSP_TYPE type);
} // namespace FMOD
