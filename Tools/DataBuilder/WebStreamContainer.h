// Packs files into a web-stream container: "VeltoWeb" (an LZMA payload with its decoded size in the LZMA
// header and an 8 MiB dictionary) or "VeltoRaw" (the payload stored), stream version 3, with the level
// table and the complete size. The CRC-32 of the files in directory order is what a download checks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct WebStreamContainerFile
{
    std::string name;
    std::vector<uint8_t> bytes;
};

struct WebStreamContainerOptions
{
    bool compressed = true;          // "VeltoWeb"; else "VeltoRaw"
    // Files per level, in order; empty: one level holding every file. A level ends where its last file ends.
    std::vector<size_t> filesPerLevel;
    uint32_t levelsBeforeReady = 1;  // at most the level count
};

// The decoded payload: the directory (count, then name, offset, size per file) and the files behind it.
std::vector<uint8_t> BuildWebStreamPayload(const std::vector<WebStreamContainerFile>& files);

// LZMA-compresses a payload with the known size in its 13-byte header and no end marker.
bool CompressWebStreamPayload(const std::vector<uint8_t>& payload, std::vector<uint8_t>& out, std::string& error);

// A stream-version-3 header for a stored payload body (compressed or not) of `bodySize` bytes; the level
// table holds the given cumulative ends. False when the container would pass 32 bits.
bool BuildWebStreamHeader(bool compressed, const std::vector<uint32_t>& levelEnds, uint32_t levelsBeforeReady,
    uint64_t bodySize, std::vector<uint8_t>& header);

// The whole container; `crc` gets the CRC-32 of the files in directory order. False with an error text for
// names a container cannot hold, a level table that does not fit the files, or a payload over 32 bits.
bool BuildWebStreamContainer(const std::vector<WebStreamContainerFile>& files, const WebStreamContainerOptions& options,
    std::vector<uint8_t>& out, uint32_t& crc, std::string& error);
