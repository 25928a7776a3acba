/*
 * Turns the fixed-size prefix into a record, or into an error text naming the code and property
 * bytes. The work happens in a local copy, so the caller's header stays untouched on failure.
 */
#include "PlatformDependent/CommonWebPlugin/LzmaAloneHeader.h"

#include <cstdio>

std::string FormatLzmaHeaderError(int code, const uint8_t* p)
{
    char text[160];
    std::snprintf(text, sizeof(text),
        "Invalid Velto Web File (Couldn't Decode LZMA Header, Error %d, props: %02x%02x%02x%02x%02x)", code, p[0],
        p[1], p[2], p[3], p[4]);
    return text;
}

bool ParseLzmaAloneHeader(const uint8_t* data, size_t size, LzmaAloneHeader& header, std::string& error)
{
    if (size < size_t(kLzmaAloneHeaderSize))
    {
        char text[120];
        std::snprintf(text, sizeof(text), "Invalid Velto Web File (LZMA header to short, got %d, needed %d).",
            int(size), int(kLzmaAloneHeaderSize));
        error = text;
        return false;
    }
    LzmaAloneHeader h;
    for (int i = 0; i < 5; ++i)
        h.props[i] = data[i];
    // lc, lp and pb are packed as (pb * 5 + lp) * 9 + lc.
    if (h.props[0] >= 9 * 5 * 5)
    {
        // The largest packed byte is (4 * 5 + 4) * 9 + 8 = 224. A byte of 93 passes and means pb
        // 2, lp 0, lc 3.
        error = FormatLzmaHeaderError(kLzmaErrorUnsupported, data);
        return false;
    }
    h.dictionarySize = uint32_t(data[1]) | (uint32_t(data[2]) << 8) | (uint32_t(data[3]) << 16) |
                       (uint32_t(data[4]) << 24);
    uint64_t decoded = 0;
    for (int i = 0; i < 8; ++i)
        decoded |= uint64_t(data[5 + i]) << (8 * i);
    // Tested before the 32-bit limit below, which would otherwise refuse streams of unknown size.
    if (decoded == UINT64_MAX)
        h.sizeKnown = false;
    else if (decoded > 0xFFFFFFFFull)
    {
        error = FormatLzmaHeaderError(kLzmaErrorUnsupported, data);
        return false;
    }
    else
    {
        h.sizeKnown = true;
        h.decodedSize = decoded;
    }
    header = h;
    return true;
}
