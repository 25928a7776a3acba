/*
 * Holds the decoded payload in fixed-size blocks and gives the file streams their common directory
 * reading, CRC check and error text. Growing the table copies block pointers, not payload bytes,
 * so a listed file can go on using the table it was given. The file list is guarded by the
 * stream's mutex, and AddFile is called with that mutex held.
 */
#include "PlatformDependent/CommonWebPlugin/FileStream.h"

#include <algorithm>
#include <cstring>

#include "PlatformDependent/CommonWebPlugin/Crc32.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// A payload is at most 32 bits long (its offsets are), so a table never needs more entries than this.
const size_t kMaxBlocks = size_t(0xFFFFFFFFull / DecodedBlocks::kBlockSize) + 1;
} // namespace

DecodedBlocks::~DecodedBlocks()
{
    // Retired tables point to the same blocks as the current one, so the blocks are freed once,
    // through the current table, and the old tables only as arrays.
    uint8_t** table = GetTable();
    for (size_t i = 0; i < m_Count; ++i)
        VELTO_FREE(kMemFile, table[i]);
    VELTO_FREE(kMemFile, table);
    for (uint8_t** old : m_Retired)
        VELTO_FREE(kMemFile, old);
}

void DecodedBlocks::Reserve(uint64_t payloadSize)
{
    if (payloadSize == UINT64_MAX)
        return;
    // A failed Grow is ignored here because Write calls it again and reports the failure. A
    // payload of 250000 bytes asks for 3 entries and gets the minimum of 16.
    Grow(size_t(std::min<uint64_t>(payloadSize / kBlockSize + 1, kMaxBlocks)));
}

bool DecodedBlocks::Grow(size_t needed)
{
    if (needed <= m_Capacity)
        return true;
    if (needed > kMaxBlocks)
        return false;
    // Doubling keeps the number of retired tables small: needing a 17th entry raises the capacity
    // from 16 to 32.
    const size_t capacity = std::min(kMaxBlocks, std::max(needed, std::max<size_t>(16, m_Capacity * 2)));
    uint8_t** table = static_cast<uint8_t**>(VELTO_MALLOC_NULL(kMemFile, capacity * sizeof(uint8_t*)));
    if (table == nullptr)
        return false;
    uint8_t** old = GetTable();
    if (old != nullptr)
    {
        std::memcpy(table, old, m_Count * sizeof(uint8_t*));
        m_Retired.push_back(old);
    }
    m_Capacity = capacity;
    // Published with release order after the copy, so a reader that loads the new pointer also
    // sees the entries in it.
    m_Table.store(table, std::memory_order_release);
    return true;
}

bool DecodedBlocks::Write(uint64_t position, const uint8_t* data, size_t length)
{
    if (length == 0)
        return true;
    const uint64_t end = position + length;
    if (end > 0xFFFFFFFFull + 1)
        return false;
    const size_t blocksNeeded = size_t((end + kBlockSize - 1) / kBlockSize);
    if (!Grow(blocksNeeded))
        return false;
    // Fetched after Grow, which may have replaced the table. All blocks are allocated before any
    // byte is copied; those obtained before a failure stay counted and are used by a later write.
    uint8_t** table = GetTable();
    while (m_Count < blocksNeeded)
    {
        uint8_t* block = static_cast<uint8_t*>(VELTO_MALLOC_NULL(kMemFile, kBlockSize));
        if (block == nullptr)
        {
            printf_console("Could not allocate small decompress buffer block (size %d)\n", int(kBlockSize));
            return false;
        }
        table[m_Count++] = block;
    }
    while (position < end)
    {
        // A write of 1000 bytes at 102000 needs two blocks: 400 bytes fill block 0 from offset
        // 102000, and 600 go to the start of block 1.
        const uint64_t inBlock = position % kBlockSize;
        const size_t run = size_t(std::min<uint64_t>(end - position, kBlockSize - inBlock));
        std::memcpy(table[position / kBlockSize] + inBlock, data, run);
        data += run;
        position += run;
    }
    return true;
}

bool FileStream::ParseDirectoryHeaders(const uint8_t* data, size_t length)
{
    std::vector<VeltoWebFileEntry> entries;
    const VeltoWebDirectoryResult result = ReadVeltoWebDirectory(data, length, GetTotalSize(), entries);
    // The list is cleared even when the directory is unusable, so no entries of an earlier parse
    // remain.
    Mutex::AutoLock lock(m_Mutex);
    m_Files.clear();
    if (result != kDirectoryOK)
    {
        SetError(kVeltoWebCantReadDirectory);
        return false;
    }
    for (const auto& e : entries)
        AddFile(e.name, e.offset, uint64_t(e.offset) + e.size);
    return true;
}

void FileStream::CheckCRCIfNeeded()
{
    if (m_ExpectedCRC == 0)
        return;
    uint32_t crc = CRCBegin();
    {
        Mutex::AutoLock lock(m_Mutex);
        for (const Data& file : m_Files)
        {
            if (file.blocks == nullptr)
                continue;
            for (uint64_t p = file.start; p < file.end;)
            {
                const uint64_t inBlock = p % DecodedBlocks::kBlockSize;
                const uint64_t run = std::min<uint64_t>(file.end - p, DecodedBlocks::kBlockSize - inBlock);
                // Positions count from the payload's start, not the file's, so a file may begin in
                // the middle of a block.
                crc = CRCFeed(crc, file.blocks[p / DecodedBlocks::kBlockSize] + inBlock, size_t(run));
                p += run;
            }
        }
    }
    crc = CRCDone(crc);
    if (crc != m_ExpectedCRC)
        SetError(FormatCRCMismatch(m_ExpectedCRC, crc));
}

std::vector<FileStream::Data> FileStream::GetFiles() const
{
    Mutex::AutoLock lock(m_Mutex);
    // The copies still point into the stream's block table and must not be used after the stream
    // is gone.
    return m_Files;
}

void FileStream::SetError(const std::string& text)
{
    if (m_Error.empty())
        m_Error = text;
}

std::string FormatCRCMismatch(uint32_t expected, uint32_t calculated)
{
    return Format("CRC Mismatch. Provided %x, calculated %x from downloaded data. Will not load AssetBundle",
        expected, calculated);
}
