// Float to 16-bit half conversion through two tables indexed by the float's exponent; the mantissa
// is truncated, not rounded.
#pragma once

#include <cstdint>

typedef uint16_t Half;

class FloatToHalfConverter
{
public:
    // The tables are built here, at constant initialisation, so the shared instance is ready before
    // any thread converts.
    constexpr FloatToHalfConverter() { InitializePrecomputeTables(); }

    constexpr void InitializePrecomputeTables()
    {
        for (int e = 0; e < 256; ++e)
        {
            const int exponent = e - 127;
            uint16_t base;
            uint8_t shift;
            if (exponent < -24)
            {
                base = 0;
                shift = 24;
            }
            else if (exponent < -14)
            {
                base = static_cast<uint16_t>(0x0400 >> (-14 - exponent));
                shift = static_cast<uint8_t>(-1 - exponent);
            }
            else if (exponent <= 15)
            {
                base = static_cast<uint16_t>((exponent + 15) << 10);
                shift = 13;
            }
            else if (exponent <= 127)
            {
                base = 0x7C00;
                shift = 24;
            }
            else
            {
                base = 0x7C00;
                shift = 13;
            }
            m_ExponentTable[e] = base;
            m_MantissaShift[e] = shift;
        }
        m_IsInitialized = true;
    }

    void Convert(float value, Half& half);
    void Convert(int count, const float* values, Half* halves);

    bool IsInitialized() const { return m_IsInitialized; }

private:
    static Half ConvertBits(uint32_t bits, const uint16_t* exponentTable, const uint8_t* shifts)
    {
        const uint32_t e = (bits >> 23) & 0xFF;
        return static_cast<Half>(exponentTable[e] | ((bits >> 16) & 0x8000) | ((bits & 0x7FFFFF) >> (shifts[e] & 31)));
    }

    uint16_t m_ExponentTable[256] = {};
    uint8_t m_MantissaShift[256] = {};
    bool m_IsInitialized = false;
};

// The converter shared by the whole program.
extern FloatToHalfConverter g_FloatToHalf;
