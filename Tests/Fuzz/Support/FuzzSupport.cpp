// Shared set-up of the fuzz harnesses.
#include "Tests/Fuzz/Support/FuzzSupport.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Bad input is expected to log; only an assertion means the engine reached a state it rules out.
bool SwallowLogEntry(LogType type, const char* format, va_list args)
{
    if (type == LogType_Assert)
    {
        std::fputs("fuzz: engine assertion: ", stderr);
        std::vfprintf(stderr, format, args);
        std::fflush(stderr);
        std::abort();
    }
    // VELTO_FUZZ_LOG=1 lets the lines through, to see what an input does.
    static const bool s_Show = std::getenv("VELTO_FUZZ_LOG") != nullptr;
    return s_Show;
}

void RemoveScratchFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(FuzzScratchFolder(), ignored);
}
} // namespace

void FuzzStartFoundation()
{
    static bool s_Started = false;
    if (s_Started)
        return;
    s_Started = true;
    // Audio mixes on the caller's request, without a device or a thread of its own.
    setenv("VELTO_AUDIO_OUTPUT", "capture", 0);
    MemoryManager::StaticInitialize();
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    SetLogEntryHandler(&SwallowLogEntry);
}

const std::string& FuzzScratchFolder()
{
    static std::string s_Folder;
    if (s_Folder.empty())
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "velto-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
        {
            std::perror("fuzz: cannot make a scratch folder");
            std::abort();
        }
        s_Folder = pattern;
        std::atexit(&RemoveScratchFolder);
    }
    return s_Folder;
}

bool FuzzWriteFile(const std::string& path, const void* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

bool FuzzReadFile(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

std::string FuzzSourceDir()
{
    const char* env = std::getenv("VELTO_SOURCE_DIR");
    return env != nullptr && env[0] != '\0' ? env : VELTO_SOURCE_DIR;
}

std::vector<uint8_t> FuzzSealedDataFile(const uint8_t* data, size_t size)
{
    const size_t kHeader = 20, kSizeAt = 4;
    if (size < kHeader || size > 0xFFFFFFFFu)
        return {};
    uint32_t stored = 0;
    for (int i = 0; i < 4; ++i)
        stored = (stored << 8) | data[kSizeAt + size_t(i)];
    if (stored <= size)
        return {};
    std::vector<uint8_t> sealed(data, data + size);
    for (int i = 0; i < 4; ++i)
        sealed[kSizeAt + size_t(i)] = uint8_t(size >> (24 - 8 * i));
    return sealed;
}

std::vector<uint8_t> FuzzSealedOggPages(const uint8_t* data, size_t size)
{
    // The page checksum: CRC-32 with polynomial 04C11DB7, most significant bit first, no reflection, starting
    // at 0, over the page with its checksum field zeroed.
    static uint32_t s_Table[256];
    if (s_Table[1] == 0)
        for (uint32_t i = 0; i < 256; ++i)
        {
            uint32_t r = i << 24;
            for (int bit = 0; bit < 8; ++bit)
                r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            s_Table[i] = r;
        }
    const size_t kHeader = 27, kChecksumAt = 22, kSegmentsAt = 26;
    std::vector<uint8_t> sealed(data, data + size);
    bool changed = false;
    size_t at = 0;
    while (at + kHeader <= size)
    {
        if (std::memcmp(&sealed[at], "OggS", 4) != 0)
        {
            ++at; // a reader finds the next page by its capture pattern, so does this
            continue;
        }
        const size_t segments = sealed[at + kSegmentsAt];
        size_t length = kHeader + segments;
        for (size_t i = 0; i < segments && at + kHeader + i < size; ++i)
            length += sealed[at + kHeader + i];
        if (at + length > size)
            break;
        uint8_t* page = &sealed[at];
        std::memset(page + kChecksumAt, 0, 4);
        uint32_t crc = 0;
        for (size_t i = 0; i < length; ++i)
            crc = (crc << 8) ^ s_Table[((crc >> 24) ^ page[i]) & 0xFF];
        for (int i = 0; i < 4; ++i)
            page[kChecksumAt + size_t(i)] = uint8_t(crc >> (8 * i));
        changed = changed || std::memcmp(page + kChecksumAt, data + at + kChecksumAt, 4) != 0;
        at += length;
    }
    return changed ? sealed : std::vector<uint8_t>();
}

std::vector<uint8_t> FuzzSealedPngChunks(const uint8_t* data, size_t size)
{
    // The chunk checksum: the CRC-32 of zlib and PNG (reflected 04C11DB7), over the type and the data.
    static uint32_t s_Table[256];
    if (s_Table[1] == 0)
        for (uint32_t i = 0; i < 256; ++i)
        {
            uint32_t r = i;
            for (int bit = 0; bit < 8; ++bit)
                r = (r & 1) ? (r >> 1) ^ 0xEDB88320u : r >> 1;
            s_Table[i] = r;
        }
    const size_t kSignature = 8;
    // A damaged signature is refused before any chunk is read.
    if (size < kSignature || std::memcmp(data, "\x89PNG\r\n\x1a\n", kSignature) != 0)
        return {};
    std::vector<uint8_t> sealed(data, data + size);
    bool changed = false;
    size_t at = kSignature;
    while (at + 12 <= size)
    {
        const size_t length = (size_t(data[at]) << 24) | (size_t(data[at + 1]) << 16) | (size_t(data[at + 2]) << 8) |
                              size_t(data[at + 3]);
        if (length > size - at - 12)
            break;
        uint32_t crc = 0xFFFFFFFFu;
        for (size_t i = 0; i < 4 + length; ++i)
            crc = (crc >> 8) ^ s_Table[(crc ^ data[at + 4 + i]) & 0xFF];
        crc ^= 0xFFFFFFFFu;
        uint8_t* stored = &sealed[at + 8 + length];
        for (int i = 0; i < 4; ++i)
            stored[i] = uint8_t(crc >> (24 - 8 * i));
        changed = changed || std::memcmp(stored, data + at + 8 + length, 4) != 0;
        at += 12 + length;
    }
    return changed ? sealed : std::vector<uint8_t>();
}
