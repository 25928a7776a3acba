// Fuzz target: the web-stream container's header and, behind it, the directory of its payload read as
// stored bytes. Accepted entries must lie behind the directory, in order, inside the payload, with names
// that stay inside an entry folder.
// fuzz-link: velto_engine
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "PlatformDependent/CommonWebPlugin/Crc32.h"
#include "PlatformDependent/CommonWebPlugin/VeltoWebStreamHeader.h"
#include "Tests/Fuzz/Support/FuzzSupport.h"

namespace
{
void Fail(const char* what)
{
    std::fprintf(stderr, "fuzz: velto web header: %s\n", what);
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartFoundation();
    VeltoWebStreamHeader header;
    if (ParseStreamHeader(header, data, data + size) != kParseHeaderOK)
        return 0;
    if (header.headerSize > size || header.levelsBeforeReady > header.levels.size())
        Fail("accepted header outside its range");
    const uint8_t* payload = data + header.headerSize;
    const size_t available = size - header.headerSize;
    std::vector<VeltoWebFileEntry> entries;
    size_t directoryEnd = 0;
    if (ReadVeltoWebDirectory(payload, available, available, entries, &directoryEnd) != kDirectoryOK)
        return 0;
    uint64_t previousEnd = directoryEnd;
    for (const auto& e : entries)
    {
        if (!IsSafeVeltoWebFileName(e.name) || e.offset < previousEnd || uint64_t(e.offset) + e.size > available)
            Fail("accepted entry out of place");
        previousEnd = uint64_t(e.offset) + e.size;
        (void)CRC32(payload + e.offset, e.size);
    }
    return 0;
}
