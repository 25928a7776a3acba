// Conversion between UTF-8 and UTF-16, after the Unicode reference algorithm.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/Containers/dynamic_array.h"

typedef uint8_t UTF8;
typedef uint16_t UTF16;

enum ConversionFlags
{
    strictConversion = 0,
    lenientConversion = 1,
};

enum ConversionResult
{
    conversionOK = 0,
    sourceExhausted = 1, // the source ends inside a sequence
    targetExhausted = 2,
    sourceIllegal = 3,
};

// Both advance `source` and `target` past what they converted; on an error `source` stays at the
// offending sequence. The UTF-8 reader needs room for as many units as the source has bytes.
ConversionResult ConvertUTF8toUTF16(const UTF8** source, const UTF8* sourceEnd, UTF16** target, UTF16* targetEnd,
                                    ConversionFlags flags);
ConversionResult ConvertUTF16toUTF8(const UTF16** source, const UTF16* sourceEnd, UTF8** target, UTF8* targetEnd,
                                    ConversionFlags flags);

// Lenient; `units` holds at least byteCount units. False with unitCount 0 on an illegal source; a
// source cut inside a sequence ends the conversion early and still answers true.
bool ConvertUTF8toUTF16(const char* utf8, int byteCount, UTF16* units, int& unitCount);
bool ConvertUTF8toUTF16(const std::string& text, dynamic_array<UTF16>& units);
// Lenient; `bytes` holds at least 4·unitCount bytes.
bool ConvertUTF16toUTF8(const UTF16* units, int unitCount, char* bytes, int& byteCount);
