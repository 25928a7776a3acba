// The 13-byte header in front of a "VeltoWeb" payload's LZMA stream: 5 property bytes (lc/lp/pb and the
// dictionary size, little-endian), then the decoded size as a little-endian u64, all ones when the stream
// ends with its end marker instead (as xz and Python write it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct LzmaAloneHeader
{
    uint8_t props[5] = {};
    uint32_t dictionarySize = 0;
    bool sizeKnown = false;
    uint64_t decodedSize = 0; // valid when sizeKnown
};

enum
{
    kLzmaAloneHeaderSize = 13,
    kLzmaErrorMemory = 2,      // the decoder's code for a dictionary it cannot have
    kLzmaErrorUnsupported = 4, // the decoder's code for properties it cannot take
};

// Reads the header from the first bytes of a payload. On failure `error` gets the stream's error text.
// A known size above 32 bits is refused: the container's offsets and level ends are 32-bit.
bool ParseLzmaAloneHeader(const uint8_t* data, size_t size, LzmaAloneHeader& header, std::string& error);

// "Invalid Velto Web File (Couldn't Decode LZMA Header, Error %d, props: %02x%02x%02x%02x%02x)" for the
// decoder's error code and the five property bytes.
std::string FormatLzmaHeaderError(int code, const uint8_t* props);
