// UTF-8 and UTF-16 conversion.
#include "Runtime/Utilities/UTFConversion.h"

namespace
{
constexpr uint32_t kReplacementChar = 0xFFFD;
constexpr uint32_t kMaxBMP = 0xFFFF;
constexpr uint32_t kMaxLegalUTF32 = 0x10FFFF;
constexpr uint32_t kSurHighStart = 0xD800, kSurHighEnd = 0xDBFF;
constexpr uint32_t kSurLowStart = 0xDC00, kSurLowEnd = 0xDFFF;

// Continuation bytes after each lead byte.
int TrailingBytes(UTF8 lead)
{
    if (lead < 0xC0)
        return 0;
    if (lead < 0xE0)
        return 1;
    if (lead < 0xF0)
        return 2;
    if (lead < 0xF8)
        return 3;
    if (lead < 0xFC)
        return 4;
    return 5;
}

constexpr uint32_t kOffsetsFromUTF8[6] = {0x00000000UL, 0x00003080UL, 0x000E2080UL,
                                          0x03C82080UL, 0xFA082080UL, 0x82082080UL};
constexpr UTF8 kFirstByteMark[7] = {0x00, 0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};

bool IsLegalUTF8(const UTF8* sequence, int length)
{
    if (length > 4)
        return false;
    // Continuation bytes, last to second.
    for (int i = length - 1; i >= 1; --i)
    {
        const UTF8 c = sequence[i];
        if (c < 0x80 || c > 0xBF)
            return false;
    }
    const UTF8 lead = sequence[0];
    if (length >= 2)
    {
        const UTF8 second = sequence[1];
        switch (lead)
        {
            case 0xE0: if (second < 0xA0) return false; break;
            case 0xED: if (second > 0x9F) return false; break;
            case 0xF0: if (second < 0x90) return false; break;
            case 0xF4: if (second > 0x8F) return false; break;
            default: break;
        }
    }
    if (lead >= 0x80 && lead < 0xC2)
        return false;
    return lead <= 0xF4;
}
} // namespace

ConversionResult ConvertUTF8toUTF16(const UTF8** sourceStart, const UTF8* sourceEnd, UTF16** targetStart,
                                    UTF16* targetEnd, ConversionFlags flags)
{
    ConversionResult result = conversionOK;
    const UTF8* source = *sourceStart;
    UTF16* target = *targetStart;
    while (source < sourceEnd)
    {
        const int extra = TrailingBytes(*source);
        if (extra >= sourceEnd - source)
        {
            result = sourceExhausted;
            break;
        }
        if (!IsLegalUTF8(source, extra + 1))
        {
            result = sourceIllegal;
            break;
        }
        uint32_t ch = 0;
        for (int i = 0; i <= extra; ++i)
        {
            ch += source[i];
            if (i < extra)
                ch <<= 6;
        }
        ch -= kOffsetsFromUTF8[extra];

        if (ch > kMaxBMP && ch <= kMaxLegalUTF32)
        {
            if (target + 1 >= targetEnd)
            {
                result = targetExhausted;
                break;
            }
            ch -= 0x10000;
            *target++ = static_cast<UTF16>((ch >> 10) + kSurHighStart);
            *target++ = static_cast<UTF16>((ch & 0x3FF) + kSurLowStart);
        }
        else if ((ch >= kSurHighStart && ch <= kSurLowEnd) || ch > kMaxLegalUTF32)
        {
            if (flags == strictConversion)
            {
                result = sourceIllegal;
                break;
            }
            if (target >= targetEnd)
            {
                result = targetExhausted;
                break;
            }
            *target++ = static_cast<UTF16>(kReplacementChar);
        }
        else
        {
            // A full target is reported rather than written past.
            if (target >= targetEnd)
            {
                result = targetExhausted;
                break;
            }
            *target++ = static_cast<UTF16>(ch);
        }
        source += extra + 1;
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

ConversionResult ConvertUTF16toUTF8(const UTF16** sourceStart, const UTF16* sourceEnd, UTF8** targetStart,
                                    UTF8* targetEnd, ConversionFlags flags)
{
    ConversionResult result = conversionOK;
    const UTF16* source = *sourceStart;
    UTF8* target = *targetStart;
    while (source < sourceEnd)
    {
        const UTF16* sequenceStart = source;
        uint32_t ch = *source++;
        if (ch >= kSurHighStart && ch <= kSurHighEnd)
        {
            if (source < sourceEnd)
            {
                const uint32_t low = *source;
                if (low >= kSurLowStart && low <= kSurLowEnd)
                {
                    ch = ((ch - kSurHighStart) << 10) + (low - kSurLowStart) + 0x10000;
                    ++source;
                }
                else if (flags == strictConversion)
                {
                    source = sequenceStart;
                    result = sourceIllegal;
                    break;
                }
            }
        }
        else if (flags == strictConversion && ch >= kSurLowStart && ch <= kSurLowEnd)
        {
            source = sequenceStart;
            result = sourceIllegal;
            break;
        }

        int bytes;
        if (ch < 0x80)
            bytes = 1;
        else if (ch < 0x800)
            bytes = 2;
        else if (ch < 0x10000)
            bytes = 3;
        else
            bytes = 4;
        if (targetEnd - target < bytes)
        {
            source = sequenceStart;
            result = targetExhausted;
            break;
        }
        target += bytes;
        switch (bytes)
        {
            case 4: *--target = static_cast<UTF8>((ch | 0x80) & 0xBF); ch >>= 6; [[fallthrough]];
            case 3: *--target = static_cast<UTF8>((ch | 0x80) & 0xBF); ch >>= 6; [[fallthrough]];
            case 2: *--target = static_cast<UTF8>((ch | 0x80) & 0xBF); ch >>= 6; [[fallthrough]];
            case 1: *--target = static_cast<UTF8>(ch | kFirstByteMark[bytes]); break;
        }
        target += bytes;
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

bool ConvertUTF8toUTF16(const char* utf8, int byteCount, UTF16* units, int& unitCount)
{
    unitCount = 0;
    if (byteCount <= 0)
        return true;
    const UTF8* source = reinterpret_cast<const UTF8*>(utf8);
    UTF16* target = units;
    const ConversionResult result =
        ConvertUTF8toUTF16(&source, source + byteCount, &target, units + byteCount, lenientConversion);
    if (result == sourceIllegal)
        return false;
    unitCount = static_cast<int>(target - units);
    return true;
}

bool ConvertUTF8toUTF16(const std::string& text, dynamic_array<UTF16>& units)
{
    units.resize_uninitialized(text.size());
    int count = 0;
    const bool ok = ConvertUTF8toUTF16(text.data(), static_cast<int>(text.size()), units.data(), count);
    units.resize_uninitialized(static_cast<size_t>(count));
    return ok;
}

bool ConvertUTF16toUTF8(const UTF16* units, int unitCount, char* bytes, int& byteCount)
{
    byteCount = 0;
    if (unitCount <= 0)
        return true;
    const UTF16* source = units;
    UTF8* target = reinterpret_cast<UTF8*>(bytes);
    ConvertUTF16toUTF8(&source, units + unitCount, &target, target + 4 * unitCount, lenientConversion);
    byteCount = static_cast<int>(target - reinterpret_cast<UTF8*>(bytes));
    return true;
}
