// Shared set-up of the fuzz harnesses.
#include "Tests/Fuzz/Support/FuzzSupport.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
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
