/*
 * Reads the container's two tables from untrusted bytes: the header in front of the payload, then
 * the file directory at the start of the decoded payload. Both parsers go through a bounds-checked
 * Reader, build local records and hand them over only on success. They tell input that is merely
 * cut short from input that can never become valid, so a caller may retry the first with more
 * bytes.
 */
#include "PlatformDependent/CommonWebPlugin/VeltoWebStreamHeader.h"

#include <cstring>

const char kVeltoWebCantParseHeader[] = "Invalid Velto Web File (Can't parse header).";
const char kVeltoWebCantReadDirectory[] = "Invalid Velto Web File (Can't read Directory).";

namespace
{
// A bounds-checked big-endian reader over one byte range.
struct Reader
{
    const uint8_t* p;
    const uint8_t* end;

    // On failure neither v nor the position changes. Bytes 00 00 01 02 read as 258.
    bool U32(uint32_t& v)
    {
        if (end - p < 4)
            return false;
        v = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
        p += 4;
        return true;
    }

    bool String(std::string& s)
    {
        const void* zero = std::memchr(p, 0, size_t(end - p));
        if (zero == nullptr)
            return false;
        const uint8_t* z = static_cast<const uint8_t*>(zero);
        s.assign(reinterpret_cast<const char*>(p), size_t(z - p));
        // Skips the terminating zero, so the next field starts right behind it.
        p = z + 1;
        return true;
    }
};
} // namespace

int ParseStreamHeader(VeltoWebStreamHeader& header, const uint8_t* begin, const uint8_t* end)
{
    if (begin == nullptr || end < begin)
        return kParseHeaderNeedMore;
    Reader r {begin, end};
    VeltoWebStreamHeader h;
    std::string signature;
    if (!r.String(signature))
    {
        // Without the whole signature only a prefix of one of ours can still become a web stream.
        const size_t have = size_t(end - begin);
        // A signature takes 9 bytes with its zero. "VeltoW" may still grow into one, while
        // "Hello", or 9 bytes without a zero, cannot. The length test also keeps memcmp inside the
        // literals.
        if (have < 9 && (std::memcmp(begin, "VeltoWeb", have) == 0 || std::memcmp(begin, "VeltoRaw", have) == 0))
            return kParseHeaderNeedMore;
        return kParseHeaderNotWebStream;
    }
    if (signature == "VeltoWeb")
        h.compressed = true;
    else if (signature != "VeltoRaw")
        return kParseHeaderNotWebStream;

    uint32_t levelCount = 0;
    if (!r.U32(h.streamVersion) || !r.String(h.versionText1) || !r.String(h.versionText2) || !r.U32(h.field5) ||
        !r.U32(h.headerSize))
        return kParseHeaderNeedMore;
    if (h.headerSize > uint64_t(end - begin))
        return kParseHeaderNeedMore;
    if (!r.U32(h.levelsBeforeReady) || !r.U32(levelCount))
        return kParseHeaderNeedMore;
    // Such a stream could never become ready, however many bytes arrive.
    if (h.levelsBeforeReady > levelCount)
        return kParseHeaderNotWebStream;
    // The table is read before it is sized: a hostile count cannot allocate more than the range holds.
    if (uint64_t(levelCount) * 8 > uint64_t(end - r.p))
        return kParseHeaderNeedMore;
    h.levels.resize(levelCount);
    for (auto& level : h.levels)
    {
        // Cannot fail: the check above made sure of 8 bytes for each level.
        r.U32(level.first);
        r.U32(level.second);
    }
    if (h.streamVersion >= 2 && !r.U32(h.completeFileSize))
        return kParseHeaderNeedMore;
    // Read only to require its presence; the value is dropped.
    uint32_t reserved = 0;
    if (h.streamVersion >= 3 && !r.U32(reserved))
        return kParseHeaderNeedMore;
    h.parsed = true;
    header = std::move(h);
    return kParseHeaderOK;
}

bool IsUsableRawHeader(const VeltoWebStreamHeader& header)
{
    // Equal sizes pass and mean an empty payload.
    return header.streamVersion >= 2 && header.completeFileSize >= header.headerSize;
}

bool IsSafeVeltoWebFileName(const std::string& name)
{
    if (name.empty() || name == "." || name == ".." || name == "__info" || name == "__lock")
        return false;
    return name.find_first_of("/\\:") == std::string::npos;
}

VeltoWebDirectoryResult ReadVeltoWebDirectory(const uint8_t* data, size_t available, uint64_t payloadSize,
    std::vector<VeltoWebFileEntry>& entries, size_t* directoryEnd)
{
    entries.clear();
    Reader r {data, data + available};
    uint32_t count = 0;
    if (!r.U32(count))
        return kDirectoryNeedMore;
    // Each entry takes at least 10 bytes (a one-letter name, its zero, two u32): a count the payload cannot
    // hold is refused before anything is sized from it.
    if (payloadSize != UINT64_MAX && uint64_t(count) * 10 > payloadSize)
        return kDirectoryInvalid;
    // Grows with the entries really read instead of being sized from count, which is unchecked
    // while the payload size is unknown.
    std::vector<VeltoWebFileEntry> read;
    for (uint32_t i = 0; i < count; ++i)
    {
        VeltoWebFileEntry e;
        if (!r.String(e.name) || !r.U32(e.offset) || !r.U32(e.size))
            return kDirectoryNeedMore;
        if (!IsSafeVeltoWebFileName(e.name))
            return kDirectoryInvalid;
        read.push_back(std::move(e));
    }
    const uint64_t dirEnd = uint64_t(r.p - data);
    // Files may leave gaps but not overlap. With a directory ending at 40 and a first file at 40
    // of size 100, the next offset must be at least 140. The 64-bit sum keeps offset plus size
    // from wrapping.
    uint64_t previousEnd = dirEnd;
    for (const auto& e : read)
    {
        const uint64_t fileEnd = uint64_t(e.offset) + e.size;
        if (e.offset < previousEnd || (payloadSize != UINT64_MAX && fileEnd > payloadSize))
            return kDirectoryInvalid;
        previousEnd = fileEnd;
    }
    entries = std::move(read);
    if (directoryEnd)
        *directoryEnd = size_t(dirEnd);
    return kDirectoryOK;
}
