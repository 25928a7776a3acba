// Fuzz target: a downloaded web-stream container end to end. The input goes through a web stream in memory
// (header, LZMA or stored payload, directory, CRC) and through the disk-cache writer of its kind, which must
// never write outside the download cache. Listed files must lie inside what was decoded. An input whose
// header parses runs again sealed: a raw container's complete size made its length and no CRC expected, so
// that a mutated payload reaches the end of the download instead of a size or CRC mismatch.
// fuzz-link: velto_engine
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "PlatformDependent/CommonWebPlugin/CachingManager.h"
#include "PlatformDependent/CommonWebPlugin/DiskCacheFileStreams.h"
#include "PlatformDependent/CommonWebPlugin/VeltoWebStream.h"
#include "Runtime/Utilities/PlatformFolders.h"
#include "Tests/Fuzz/Support/FuzzSupport.h"

namespace
{
void Fail(const char* what)
{
    std::fprintf(stderr, "fuzz: velto web stream: %s\n", what);
    std::abort();
}

void CheckListedFiles(FileStream& stream)
{
    for (const FileStream::Data& file : stream.GetFiles())
    {
        if (file.start > file.end || file.end > stream.GetProcessedBytes())
            Fail("listed file outside the decoded payload");
        if (file.blocks == nullptr)
            continue;
        volatile uint8_t sink = 0;
        for (uint64_t p = file.start; p < file.end; p += 4096)
            sink = sink + file.blocks[p / DecodedBlocks::kBlockSize][p % DecodedBlocks::kBlockSize];
    }
}

void RunMemoryStream(const uint8_t* data, size_t size, uint32_t expectedCRC)
{
    VeltoWebStream* stream = new VeltoWebStream(nullptr, 0, expectedCRC);
    stream->Retain();
    const size_t first = size / 3;
    stream->FeedDownloadData(data, first, false);
    stream->FeedDownloadData(data + first, size - first, true);
    stream->WaitForThreadDecompression();
    if (!stream->IsFinished())
        Fail("a complete download is not finished");
    if (FileStream* files = stream->GetFileStream(); files && !stream->IsFailed())
        CheckListedFiles(*files);
    stream->Release();
}

void RunDiskWriter(const VeltoWebStreamHeader& header, const uint8_t* payload, size_t size)
{
    const std::string home = FuzzScratchFolder() + "/home";
    SetApplicationHomeFolder(home);
    {
        FileStream* writer = nullptr;
        if (header.compressed)
            writer = new CompressedFileStreamDiskCache("http://fuzz/bundle.pack", 1);
        else
        {
            auto* raw = new UncompressedFileStreamDiskCache("http://fuzz/bundle.pack", 1);
            raw->SetTotalSize(uint64_t(header.completeFileSize) - std::min(header.completeFileSize, header.headerSize));
            writer = raw;
        }
        writer->Feed(payload, size);
        if (!writer->HasError() && writer->GetProcessedBytes() == writer->GetTotalSize())
            writer->Finish();
        else
            writer->Abort();
        delete writer;
    }
    CleanupCachingManager();
    namespace fs = std::filesystem;
    std::error_code ignored;
    const std::string root = GetCacheRootFolder();
    for (auto it = fs::recursive_directory_iterator(home, ignored); it != fs::recursive_directory_iterator(); ++it)
    {
        const std::string path = it->path().string();
        if (path.compare(0, root.size(), root) != 0 && root.compare(0, path.size(), path) != 0)
            Fail("written outside the download cache");
    }
    fs::remove_all(home, ignored);
}

// The raw header's complete-size word, behind the signature, version, two texts, two words, the ready count,
// the level count and the level table; 0 when the header has none.
size_t CompleteSizeOffset(const VeltoWebStreamHeader& header)
{
    if (header.compressed || header.streamVersion < 2)
        return 0;
    return std::strlen("VeltoRaw") + 1 + 4 + header.versionText1.size() + 1 + header.versionText2.size() + 1 + 4 * 4 +
           8 * header.levels.size();
}

void Run(const uint8_t* data, size_t size, uint32_t expectedCRC)
{
    RunMemoryStream(data, size, expectedCRC);
    VeltoWebStreamHeader header;
    if (ParseStreamHeader(header, data, data + size) != kParseHeaderOK)
        return;
    if (!header.compressed && !IsUsableRawHeader(header))
        return;
    RunDiskWriter(header, data + header.headerSize, size - header.headerSize);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartFoundation();
    Run(data, size, size > 64 ? data[size / 2] : 0);
    VeltoWebStreamHeader header;
    if (ParseStreamHeader(header, data, data + size) != kParseHeaderOK || size > 0xFFFFFFFFu)
        return 0;
    std::vector<uint8_t> sealed(data, data + size);
    if (const size_t at = CompleteSizeOffset(header); at != 0 && at + 4 <= size)
        for (int i = 0; i < 4; ++i)
            sealed[at + size_t(i)] = uint8_t(size >> (24 - 8 * i));
    Run(sealed.data(), sealed.size(), 0);
    return 0;
}
