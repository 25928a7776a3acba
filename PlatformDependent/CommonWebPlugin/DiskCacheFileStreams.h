// The file streams of a cached download: each file of the container is written into a temporary folder of
// the download cache where its bytes fall, and at the end the folder becomes the entry (info file, CRC
// check, move into place, index). No payload is kept in memory, so nothing is listed for in-memory reading.
#pragma once

#include "PlatformDependent/CommonWebPlugin/CompressedFileStream.h"
#include "Runtime/File/File.h"

// What both kinds share: the temporary folder with its lock, the file being written and the finish step.
class DiskCacheWriter
{
public:
    DiskCacheWriter(const std::string& cacheName, int cacheVersion);
    // Deletes the temporary folder unless it became the entry.
    ~DiskCacheWriter();
    DiskCacheWriter(const DiskCacheWriter&) = delete;
    DiskCacheWriter& operator=(const DiskCacheWriter&) = delete;

    // Empty when the folder could not be made: the writer then fails at once.
    const std::string& GetTempFolder() const { return m_TempFolder; }

    // Asks the cache for room for a payload of this size; false with the cache's error text.
    bool MakeRoom(uint64_t totalSize, std::string& error);
    void SetEntries(const std::vector<FileStream::Data>& files) { m_Files = files; }
    // Writes the files' parts of a piece at payload position `position`.
    void WritePiece(uint64_t position, const uint8_t* data, size_t length, std::string& error);
    // Turns the temporary folder into the cache entry; an expected CRC other than 0 must match the files.
    void Finish(uint32_t expectedCRC, std::string& error);
    // Drops the temporary folder with what was written; an existing entry stays.
    void Abort();

    uint64_t GetBytesWritten() const { return m_BytesWritten; }

private:
    void CloseAndRemoveTempFolder();

    File m_CacheFile;
    File m_LockFile;
    std::string m_OpenName;
    std::string m_TempFolder;
    std::string m_CacheName;
    int m_CacheVersion;
    uint64_t m_BytesWritten = 0;
    uint32_t m_CRC;
    std::vector<FileStream::Data> m_Files;
};

class CompressedFileStreamDiskCache : public CompressedFileStream
{
public:
    CompressedFileStreamDiskCache(const std::string& cacheName, int cacheVersion);

    void AddFile(const std::string& name, uint64_t start, uint64_t end) override;
    int GetType() const override { return kCompressedDiskCache; }
    void Finish() override;
    void Abort() override;
    const std::string& GetTempFolder() const { return m_Writer.GetTempFolder(); }

protected:
    bool ProcessDecompressedData(const uint8_t* data, size_t count) override;
    void OnDecodingEnded() override;

private:
    DiskCacheWriter m_Writer;
    bool m_DirectoryRead = false;
};

class UncompressedFileStreamDiskCache : public FileStream
{
public:
    enum
    {
        kPieceSize = 262144,
    };

    UncompressedFileStreamDiskCache(const std::string& cacheName, int cacheVersion);

    void AddFile(const std::string& name, uint64_t start, uint64_t end) override;
    int GetType() const override { return kUncompressedDiskCache; }
    void Feed(const uint8_t* data, size_t length) override;
    void Finish() override;
    void Abort() override { m_Writer.Abort(); }
    uint64_t GetTotalSize() const override { return m_TotalSize; }
    uint64_t GetProcessedBytes() const override { return m_ProcessedBytes.load(std::memory_order_acquire); }

    void SetTotalSize(uint64_t size) { m_TotalSize = size; }
    const std::string& GetTempFolder() const { return m_Writer.GetTempFolder(); }

private:
    DiskCacheWriter m_Writer;
    uint64_t m_TotalSize = 0;
    std::atomic<uint64_t> m_ProcessedBytes {0};
    bool m_DirectoryRead = false;
};

extern const char kCacheNoTempFolder[]; // "Couldn't create a temporary cache folder."
