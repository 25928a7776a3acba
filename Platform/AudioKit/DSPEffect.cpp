// Parameter storage shared by the built-in units.
#include "Platform/AudioKit/DSPEffect.h"

#include <algorithm>

namespace FMOD
{
DSPEffect::DSPEffect(const std::vector<DSPParameterInfo>& parameters) : m_Info(parameters)
{
    for (const DSPParameterInfo& info : m_Info)
        m_Values.push_back(info.defaultValue);
}

void DSPEffect::SetParameter(int index, float value)
{
    const DSPParameterInfo& info = m_Info[index];
    // NaN would poison every later sample; it keeps the old value.
    if (value != value)
        return;
    m_Values[index] = std::clamp(value, info.minimum, info.maximum);
    m_Dirty = true;
}
} // namespace FMOD
