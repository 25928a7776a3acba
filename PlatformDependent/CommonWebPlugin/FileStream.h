// The file streams a web stream hands its payload to: the common base (directory, file list, error text,
// CRC check) and the table of 100 KiB blocks the in-memory kinds keep the decoded payload in.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "PlatformDependent/CommonWebPlugin/VeltoWebStreamHeader.h"
#include "Runtime/Threads/Mutex.h"

// The decoded payload in blocks of 102400 bytes, added as data arrives. A grown table replaces the old one
// but keeps it until the end, so a reader holding an earlier table still finds every block it listed.
class DecodedBlocks
{
public:
    enum
    {
        kBlockSize = 102400,
    };

    DecodedBlocks() = default;
    ~DecodedBlocks();
    DecodedBlocks(const DecodedBlocks&) = delete;
    DecodedBlocks& operator=(const DecodedBlocks&) = delete;

    // Sizes the first table for a payload of known size (at most 32 bits, so a small table).
    void Reserve(uint64_t payloadSize);
    // Copies bytes to a payload position, allocating blocks as needed. False when a block or the table
    // cannot be allocated (the console gets the block message); nothing is written into a missing block.
    bool Write(uint64_t position, const uint8_t* data, size_t length);
    // The current table; blocks listed in it never move.
    uint8_t** GetTable() const { return m_Table.load(std::memory_order_acquire); }
    size_t GetBlockCount() const { return m_Count; }

private:
    bool Grow(size_t needed);

    std::atomic<uint8_t**> m_Table {nullptr};
    size_t m_Capacity = 0;
    size_t m_Count = 0;
    std::vector<uint8_t**> m_Retired;
};

class FileStream
{
public:
    enum Type
    {
        kCompressedMemory = 0,
        kCompressedDiskCache = 1,
        kUncompressedMemory = 2,
        kUncompressedDiskCache = 3,
    };

    // A file of the payload: bytes [start, end) in the block table (null for the disk-cache kinds).
    struct Data
    {
        std::string name;
        uint64_t end = 0;
        uint8_t** blocks = nullptr;
        uint64_t start = 0;
    };

    // The payload size not known yet (an LZMA stream that ends with its end marker).
    static constexpr uint64_t kUnknownSize = UINT64_MAX;

    FileStream() = default;
    virtual ~FileStream() = default;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    virtual void AddFile(const std::string& name, uint64_t start, uint64_t end) = 0;
    virtual void Finish() = 0;
    virtual void Abort() = 0;
    virtual void Feed(const uint8_t* data, size_t length) = 0;
    virtual int GetType() const = 0;
    virtual uint64_t GetTotalSize() const = 0;
    virtual uint64_t GetProcessedBytes() const = 0;

    // Reads the directory at the start of the payload and adds every entry (AddFile decides which it
    // lists). An incomplete or unsafe directory sets "Invalid Velto Web File (Can't read Directory).".
    bool ParseDirectoryHeaders(const uint8_t* data, size_t length);
    // With an expected CRC, checks it over the listed files' bytes in directory order.
    void CheckCRCIfNeeded();

    void SetExpectedCRC(uint32_t crc) { m_ExpectedCRC = crc; }
    uint32_t GetExpectedCRC() const { return m_ExpectedCRC; }
    // Set and read on the thread that feeds the stream; empty while the stream is healthy.
    const std::string& GetError() const { return m_Error; }
    bool HasError() const { return !m_Error.empty(); }

    // The listed files, copied under the stream's lock.
    std::vector<Data> GetFiles() const;
    Mutex& GetMutex() const { return m_Mutex; }

protected:
    // The first error stays.
    void SetError(const std::string& text);
    void ClearError() { m_Error.clear(); }

    std::vector<Data> m_Files;
    mutable Mutex m_Mutex;
    std::string m_Error;
    uint32_t m_ExpectedCRC = 0;
};

// The CRC mismatch text: "CRC Mismatch. Provided %x, calculated %x from downloaded data. Will not load
// AssetBundle".
std::string FormatCRCMismatch(uint32_t expected, uint32_t calculated);
