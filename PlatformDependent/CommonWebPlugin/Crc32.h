// CRC-32 (the reflected 0xEDB88320 polynomial of zip and PNG) over downloaded container files; the value a
// download is checked against is the one the data builder prints.
#pragma once

#include <cstddef>
#include <cstdint>

// Continues a CRC: start with 0, pass the previous result for each further piece.
uint32_t CRC32Update(uint32_t crc, const void* data, size_t size);

inline uint32_t CRC32(const void* data, size_t size)
{
    return CRC32Update(0, data, size);
}

// The same CRC in three steps, for checks that run over many separate ranges: start with CRCBegin, feed
// every range in order, then CRCDone gives the value CRC32 gives over the ranges joined.
inline uint32_t CRCBegin()
{
    return 0xFFFFFFFFu;
}
inline uint32_t CRCFeed(uint32_t crc, const void* data, size_t size)
{
    return ~CRC32Update(~crc, data, size);
}
inline uint32_t CRCDone(uint32_t crc)
{
    return ~crc;
}

// CRC32Update by the tables alone, whatever the processor offers; the reference the faster path is
// checked against.
uint32_t CRC32UpdateTabled(uint32_t crc, const void* data, size_t size);
