/*
 * Turns a list of named byte arrays into one container: a header of strings and big-endian
 * numbers, then a payload that is stored as it is or LZMA-compressed. BuildWebStreamContainer
 * drives the work: it checks names and sizes, turns the files-per-level counts into end offsets,
 * then calls the payload, compression and header builders in that order, since the header needs
 * the body's final size. The size check must come first, because the payload builder narrows
 * offsets to 32 bits without testing them. The functions share no state; results travel through
 * return values and output parameters.
 */
#include "Tools/DataBuilder/WebStreamContainer.h"

#include <lzma.h>

#include "PlatformDependent/CommonWebPlugin/Crc32.h"
#include "PlatformDependent/CommonWebPlugin/VeltoWebStreamHeader.h"
#include "Runtime/Serialize/SerializedFile.h"

namespace
{
const uint32_t kStreamVersion = 3;
const uint32_t kDictionarySize = 8u << 20;

// Big-endian: the highest byte goes first, so 0x01020304 is appended as 01 02 03 04.
void PutU32(std::vector<uint8_t>& v, uint32_t x)
{
    for (int s = 24; s >= 0; s -= 8)
        v.push_back(uint8_t(x >> s));
}

void PutString(std::vector<uint8_t>& v, const std::string& s)
{
    v.insert(v.end(), s.begin(), s.end());
    v.push_back(0);
}

// Must count exactly what BuildWebStreamPayload writes ahead of the file bytes: 4 for the count,
// then per file the name, its closing zero and two 32-bit numbers. One file named "a" gives 4 + 1
// + 1 + 8 = 14, the offset of its first byte.
uint64_t DirectorySize(const std::vector<WebStreamContainerFile>& files)
{
    uint64_t size = 4;
    for (const auto& f : files)
        size += f.name.size() + 1 + 8;
    return size;
}
} // namespace

std::vector<uint8_t> BuildWebStreamPayload(const std::vector<WebStreamContainerFile>& files)
{
    std::vector<uint8_t> payload;
    PutU32(payload, uint32_t(files.size()));
    uint64_t offset = DirectorySize(files);
    for (const auto& f : files)
    {
        PutString(payload, f.name);
        PutU32(payload, uint32_t(offset));
        PutU32(payload, uint32_t(f.bytes.size()));
        offset += f.bytes.size();
    }
    for (const auto& f : files)
        payload.insert(payload.end(), f.bytes.begin(), f.bytes.end());
    return payload;
}

bool CompressWebStreamPayload(const std::vector<uint8_t>& payload, std::vector<uint8_t>& out, std::string& error)
{
    lzma_options_lzma options;
    // A true result means failure. The preset fills in the remaining encoder settings; the
    // dictionary size, lc, lp and pb set below must agree with the header bytes written by hand.
    if (lzma_lzma_preset(&options, 6))
    {
        error = "LZMA encoder presets unavailable";
        return false;
    }
    options.dict_size = kDictionarySize;
    options.lc = 3;
    options.lp = 0;
    options.pb = 2;
    options.ext_flags = 0; // the size is in the header, so no end marker
    const lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_raw_encoder(&stream, filters) != LZMA_OK)
    {
        error = "LZMA encoder could not start";
        return false;
    }
    out.clear();
    // (2 * 5 + 0) * 9 + 3 = 93. The raw encoder writes no header of its own, so it is built here;
    // its two sizes are little-endian, unlike the container's numbers.
    out.push_back(uint8_t((options.pb * 5 + options.lp) * 9 + options.lc));
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(kDictionarySize >> (8 * i)));
    const uint64_t size = payload.size();
    for (int i = 0; i < 8; ++i)
        out.push_back(uint8_t(size >> (8 * i)));

    stream.next_in = payload.data();
    stream.avail_in = payload.size();
    uint8_t buffer[65536];
    lzma_ret ret = LZMA_OK;
    // The whole input is offered at once with LZMA_FINISH, so LZMA_OK means there is more output
    // to collect in the 64 KiB buffer. Any other code ends the loop, and LZMA_STREAM_END alone
    // counts as success.
    do
    {
        stream.next_out = buffer;
        stream.avail_out = sizeof(buffer);
        ret = lzma_code(&stream, LZMA_FINISH);
        out.insert(out.end(), buffer, buffer + (sizeof(buffer) - stream.avail_out));
    } while (ret == LZMA_OK);
    lzma_end(&stream);
    if (ret != LZMA_STREAM_END)
    {
        error = "LZMA encoding failed";
        return false;
    }
    return true;
}

bool BuildWebStreamHeader(bool compressed, const std::vector<uint32_t>& levelEnds, uint32_t levelsBeforeReady,
    uint64_t bodySize, std::vector<uint8_t>& header)
{
    header.clear();
    PutString(header, compressed ? "VeltoWeb" : "VeltoRaw");
    PutU32(header, kStreamVersion);
    PutString(header, "velto-data");
    PutString(header, kVeltoEngineVersion);
    PutU32(header, 0);
    const size_t headerSizeAt = header.size();
    PutU32(header, 0); // header size, filled below
    PutU32(header, levelsBeforeReady);
    PutU32(header, uint32_t(levelEnds.size()));
    for (uint32_t levelEnd : levelEnds)
    {
        PutU32(header, levelEnd);
        PutU32(header, levelEnd);
    }
    const size_t completeSizeAt = header.size();
    PutU32(header, 0); // complete size, filled below
    PutU32(header, 0); // reserved
    // Patching overwrites bytes already in place, so the header's length is final here.
    const uint64_t complete = header.size() + bodySize;
    if (complete > 0xFFFFFFFFull)
        return false;
    auto patch = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            header[at + i] = uint8_t(value >> (24 - 8 * i));
    };
    patch(headerSizeAt, uint32_t(header.size()));
    patch(completeSizeAt, uint32_t(complete));
    return true;
}

bool BuildWebStreamContainer(const std::vector<WebStreamContainerFile>& files, const WebStreamContainerOptions& options,
    std::vector<uint8_t>& out, uint32_t& crc, std::string& error)
{
    uint64_t total = DirectorySize(files);
    for (const auto& f : files)
    {
        // Names are zero-terminated in the directory, so an embedded zero would cut one short.
        if (!IsSafeVeltoWebFileName(f.name) || f.name.find('\0') != std::string::npos)
        {
            error = "a container cannot hold a file named '" + f.name + "'";
            return false;
        }
        total += f.bytes.size();
    }
    // Past this check the offsets, sizes and level ends fit, so their casts to uint32_t lose
    // nothing.
    if (total > 0xFFFFFFFFull)
    {
        error = "the files do not fit a container's 32-bit offsets";
        return false;
    }

    // Level ends: cumulative file ends in the decoded payload.
    std::vector<size_t> perLevel = options.filesPerLevel;
    if (perLevel.empty())
        perLevel.push_back(files.size());
    std::vector<uint32_t> levelEnds;
    uint64_t end = DirectorySize(files);
    size_t next = 0;
    for (size_t count : perLevel)
    {
        // Comparing with the files left avoids a sum that could overflow. With a 30-byte
        // directory, files of 10, 20 and 5 bytes and counts {2, 1}, the ends are 60 and 65.
        if (count > files.size() - next)
        {
            error = "the level table names more files than there are";
            return false;
        }
        for (size_t i = 0; i < count; ++i)
            end += files[next++].bytes.size();
        levelEnds.push_back(uint32_t(end));
    }
    if (next != files.size() || options.levelsBeforeReady > levelEnds.size())
    {
        error = "the level table does not cover the files";
        return false;
    }

    const std::vector<uint8_t> payload = BuildWebStreamPayload(files);
    std::vector<uint8_t> stored;
    if (options.compressed && !CompressWebStreamPayload(payload, stored, error))
        return false;
    const std::vector<uint8_t>& body = options.compressed ? stored : payload;

    std::vector<uint8_t> header;
    if (!BuildWebStreamHeader(options.compressed, levelEnds, options.levelsBeforeReady, body.size(), header))
    {
        error = "the container does not fit its 32-bit complete size";
        return false;
    }
    // Nothing can be refused from here on, so a call that returns false leaves out and crc as they
    // were.
    out = std::move(header);
    out.insert(out.end(), body.begin(), body.end());
    // Covers the file bytes alone, without directory or header, so the raw and compressed forms of
    // the same files give the same value.
    crc = CRCBegin();
    for (const auto& f : files)
        crc = CRCFeed(crc, f.bytes.data(), f.bytes.size());
    crc = CRCDone(crc);
    return true;
}
