// The two file streams that keep the payload in memory: CompressedFileStreamMemory ("VeltoWeb") and
// UncompressedFileStream ("VeltoRaw"). Both list a file once all its bytes are in; readers open a listed
// file as a memory-block stream over the block table.
#pragma once

#include "PlatformDependent/CommonWebPlugin/CompressedFileStream.h"

// What both in-memory kinds share: the blocks and the directory, which must lie within the payload's first
// block. The directory is read and checked on the feeding thread; the file list follows on the main thread.
class InMemoryPayload
{
public:
    // Stores a piece at a payload position and reads the directory once it is in. False with an error
    // text when a block cannot be had or the directory is unusable.
    bool Store(uint64_t position, const uint8_t* data, size_t length, uint64_t payloadSize, Mutex& mutex,
        std::string& error);
    // At the end of the payload: the directory must have been read, and (now that the size is known) must
    // fit the payload.
    bool CheckDirectoryAtEnd(uint64_t payloadSize, Mutex& mutex, std::string& error);
    // Lists, through `add`, the directory's entries; false while the directory is not in. Under `mutex`.
    template<class Add>
    bool ForEachEntry(Add&& add) const;

    DecodedBlocks& Blocks() { return m_Blocks; }

private:
    bool ReadDirectory(uint64_t available, uint64_t payloadSize, bool complete, Mutex& mutex, std::string& error);

    DecodedBlocks m_Blocks;
    std::vector<VeltoWebFileEntry> m_Directory; // guarded by the stream's mutex
    bool m_DirectoryRead = false;               // guarded by the stream's mutex
};

template<class Add>
bool InMemoryPayload::ForEachEntry(Add&& add) const
{
    if (!m_DirectoryRead)
        return false;
    for (const auto& e : m_Directory)
        add(e);
    return true;
}

class CompressedFileStreamMemory : public CompressedFileStream
{
public:
    void AddFile(const std::string& name, uint64_t start, uint64_t end) override;
    int GetType() const override { return kCompressedMemory; }
    void Finish() override;

    // Rebuilds the file list from the directory (main thread). False while the directory is not in; with
    // `clearError` that is not an error, else it sets the directory error.
    bool LoadFiles(bool clearError);

protected:
    bool ProcessDecompressedData(const uint8_t* data, size_t count) override;
    void OnDecodingEnded() override;

private:
    InMemoryPayload m_Payload;
};

class UncompressedFileStream : public FileStream
{
public:
    void AddFile(const std::string& name, uint64_t start, uint64_t end) override;
    int GetType() const override { return kUncompressedMemory; }
    void Feed(const uint8_t* data, size_t length) override;
    void Finish() override;
    void Abort() override {}
    uint64_t GetTotalSize() const override { return m_TotalSize; }
    uint64_t GetProcessedBytes() const override { return m_ProcessedBytes.load(std::memory_order_acquire); }

    // Set by the web stream before the first feed: the complete size minus the header size.
    void SetTotalSize(uint64_t size) { m_TotalSize = size; }
    bool LoadFiles(bool clearError);

private:
    uint64_t m_TotalSize = 0;
    std::atomic<uint64_t> m_ProcessedBytes {0};
    InMemoryPayload m_Payload;
    bool m_Started = false;
};
