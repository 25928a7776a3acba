// The web-stream container: a header, then a payload (one LZMA stream for "VeltoWeb", stored bytes for
// "VeltoRaw") that holds a directory of named files followed by their data. All integers big-endian u32.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct VeltoWebStreamHeader
{
    uint32_t streamVersion = 0;
    std::string versionText1;
    std::string versionText2;
    uint32_t field5 = 0;
    uint32_t headerSize = 0;
    uint32_t completeFileSize = 0;  // 0 below stream version 2
    uint32_t levelsBeforeReady = 0;
    // Per level: a stored first value, then the level's cumulative end in the decoded payload.
    std::vector<std::pair<uint32_t, uint32_t>> levels;
    bool parsed = false;
    bool compressed = false;        // signature "VeltoWeb"
};

enum
{
    kParseHeaderOK = 0,
    kParseHeaderNeedMore = 1,
    kParseHeaderNotWebStream = 2,
};

// Parses a header from [begin, end): kParseHeaderOK fills the record and sets its parsed flag.
int ParseStreamHeader(VeltoWebStreamHeader& header, const uint8_t* begin, const uint8_t* end);

// Raw containers must carry their size: one of stream version 1 (no complete size), a complete size
// below the header size, or a header size past the complete size is refused.
bool IsUsableRawHeader(const VeltoWebStreamHeader& header);

extern const char kVeltoWebCantParseHeader[];   // "Invalid Velto Web File (Can't parse header)."
extern const char kVeltoWebCantReadDirectory[]; // "Invalid Velto Web File (Can't read Directory)."

struct VeltoWebFileEntry
{
    std::string name;
    uint32_t offset = 0; // from the start of the decoded payload
    uint32_t size = 0;
};

enum VeltoWebDirectoryResult
{
    kDirectoryOK,
    kDirectoryNeedMore,
    kDirectoryInvalid,
};

// Reads the directory at the start of a decoded payload of which `available` bytes are at hand. A payload
// size of UINT64_MAX means not known yet (an LZMA stream ending with its end marker). Entries must follow
// the directory in payload order without overlap and lie within the payload, and each name must stay
// inside an entry folder: empty, "." , "..", path separators and the cache's own "__info"/"__lock" are
// refused. `directoryEnd` receives the directory's size in bytes.
VeltoWebDirectoryResult ReadVeltoWebDirectory(const uint8_t* data, size_t available, uint64_t payloadSize,
    std::vector<VeltoWebFileEntry>& entries, size_t* directoryEnd = nullptr);

bool IsSafeVeltoWebFileName(const std::string& name);
