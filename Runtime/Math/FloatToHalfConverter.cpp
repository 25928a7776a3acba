// The shared float-to-half converter and its conversion loops.
#include "Runtime/Math/FloatToHalfConverter.h"

#include <cstring>

// constinit makes the compiler reject any initialisation left to run time.
constinit FloatToHalfConverter g_FloatToHalf;

void FloatToHalfConverter::Convert(float value, Half& half)
{
    if (!m_IsInitialized)
        InitializePrecomputeTables();
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    // 1.0f has exponent bits 127, whose table entry is (0 + 15) << 10 = 0x3C00; its mantissa is
    // zero, so the half is 0x3C00.
    half = ConvertBits(bits, m_ExponentTable, m_MantissaShift);
}

void FloatToHalfConverter::Convert(int count, const float* values, Half* halves)
{
    if (!m_IsInitialized)
        InitializePrecomputeTables();
    for (int i = 0; i < count; ++i)
    {
        uint32_t bits;
        std::memcpy(&bits, &values[i], sizeof(bits));
        halves[i] = ConvertBits(bits, m_ExponentTable, m_MantissaShift);
    }
}
