/*
 * Keeps the payload in memory and lists its files as they become complete. Pieces go through
 * InMemoryPayload::Store, which copies them into blocks and tries the directory until it can be
 * read. LoadFiles then rebuilds the file list from the directory, and Finish does so a last time
 * before the CRC check. The stream's mutex guards the blocks' growth, the directory and the list.
 */
#include "PlatformDependent/CommonWebPlugin/InMemoryFileStreams.h"

#include <algorithm>

#include "Runtime/Utilities/LogAssert.h"

namespace
{
std::string BlockError()
{
    return Format("Could not allocate small decompress buffer block (size %d)", int(DecodedBlocks::kBlockSize));
}
} // namespace

bool InMemoryPayload::Store(uint64_t position, const uint8_t* data, size_t length, uint64_t payloadSize,
    Mutex& mutex, std::string& error)
{
    {
        // The table may be replaced while it grows; the main thread reads it under this lock.
        Mutex::AutoLock lock(mutex);
        if (!m_Blocks.Write(position, data, length))
        {
            error = BlockError();
            return false;
        }
    }
    const uint64_t available = position + length;
    // Called after the lock above is released, because ReadDirectory takes the same mutex to
    // publish its result.
    return m_DirectoryRead || ReadDirectory(available, payloadSize, available >= payloadSize, mutex, error);
}

bool InMemoryPayload::ReadDirectory(uint64_t available, uint64_t payloadSize, bool complete, Mutex& mutex,
    std::string& error)
{
    const size_t inFirstBlock = size_t(std::min<uint64_t>(available, DecodedBlocks::kBlockSize));
    std::vector<VeltoWebFileEntry> entries;
    const uint8_t* first = m_Blocks.GetBlockCount() > 0 ? m_Blocks.GetTable()[0] : nullptr;
    const VeltoWebDirectoryResult result =
        first ? ReadVeltoWebDirectory(first, inFirstBlock, payloadSize, entries) : kDirectoryNeedMore;
    // True here means only that no error was found, not that the directory is in. Waiting ends
    // when the payload is complete or the first block is full: after 50000 bytes a partial
    // directory is retried with the next piece, after 102400 it is an error.
    if (result == kDirectoryNeedMore && !complete && inFirstBlock < size_t(DecodedBlocks::kBlockSize))
        return true; // not all in yet
    if (result != kDirectoryOK)
    {
        error = kVeltoWebCantReadDirectory;
        return false;
    }
    Mutex::AutoLock lock(mutex);
    m_Directory = std::move(entries);
    m_DirectoryRead = true;
    return true;
}

bool InMemoryPayload::CheckDirectoryAtEnd(uint64_t payloadSize, Mutex& mutex, std::string& error)
{
    if (!m_DirectoryRead)
        return ReadDirectory(payloadSize, payloadSize, true, mutex, error) && m_DirectoryRead;
    // While the payload size was unknown, the entries could not be held against it, so their ends
    // are checked again here.
    for (const auto& e : m_Directory)
    {
        if (uint64_t(e.offset) + e.size > payloadSize)
        {
            error = kVeltoWebCantReadDirectory;
            return false;
        }
    }
    return true;
}

// ---- CompressedFileStreamMemory ----

void CompressedFileStreamMemory::AddFile(const std::string& name, uint64_t start, uint64_t end)
{
    // A file is left out until its last byte is counted: with 204800 bytes processed, one ending
    // at 204801 has to wait for a later LoadFiles.
    if (end <= GetProcessedBytes())
        m_Files.push_back({name, end, m_Payload.Blocks().GetTable(), start});
}

bool CompressedFileStreamMemory::ProcessDecompressedData(const uint8_t* data, size_t count)
{
    // No blocks yet means this is the first piece, the time to size the table.
    if (m_Payload.Blocks().GetBlockCount() == 0)
        m_Payload.Blocks().Reserve(GetTotalSize());
    std::string error;
    if (!m_Payload.Store(GetProcessedBytes(), data, count, GetTotalSize(), m_Mutex, error))
    {
        SetError(error);
        return false;
    }
    return true;
}

void CompressedFileStreamMemory::OnDecodingEnded()
{
    std::string error;
    if (!m_Payload.CheckDirectoryAtEnd(GetTotalSize(), m_Mutex, error))
        SetError(error);
}

bool CompressedFileStreamMemory::LoadFiles(bool clearError)
{
    Mutex::AutoLock lock(m_Mutex);
    // Starting from an empty list lets this be called repeatedly without duplicates, and gives the
    // entries the current block table.
    m_Files.clear();
    if (!m_Payload.ForEachEntry([&](const VeltoWebFileEntry& e) { AddFile(e.name, e.offset, uint64_t(e.offset) + e.size); }))
    {
        if (!clearError)
            SetError(kVeltoWebCantReadDirectory);
        return false;
    }
    return true;
}

void CompressedFileStreamMemory::Finish()
{
    if (!HasError())
    {
        std::string error;
        // The order matters: the CRC covers only listed files, so the list must be rebuilt from a
        // checked directory first.
        if (!m_Payload.CheckDirectoryAtEnd(GetTotalSize(), m_Mutex, error))
            SetError(error);
        else if (LoadFiles(false))
            CheckCRCIfNeeded();
    }
    CompressedFileStream::Finish();
}

// ---- UncompressedFileStream ----

void UncompressedFileStream::AddFile(const std::string& name, uint64_t start, uint64_t end)
{
    if (end <= GetProcessedBytes())
        m_Files.push_back({name, end, m_Payload.Blocks().GetTable(), start});
}

void UncompressedFileStream::Feed(const uint8_t* data, size_t length)
{
    if (HasError())
        return;
    if (!m_Started)
    {
        m_Payload.Blocks().Reserve(m_TotalSize);
        m_Started = true;
    }
    const uint64_t position = GetProcessedBytes();
    const uint64_t processed = position + length;
    // The whole piece is dropped, even the part that would fit: with a total of 1000, 200 bytes at
    // 900 store nothing and set the count to 1100. Later feeds end up here too.
    if (processed > m_TotalSize)
    {
        // Counted but dropped: the length check at the end fails the stream.
        m_ProcessedBytes.store(processed, std::memory_order_release);
        ErrorString(Format("Processing more than expected, %d < %d", int(m_TotalSize), int(processed)));
        return;
    }
    std::string error;
    if (!m_Payload.Store(position, data, length, m_TotalSize, m_Mutex, error))
    {
        SetError(error);
        return;
    }
    // Counted after the bytes are stored, since AddFile takes the count as proof that a file's
    // data is in the blocks.
    m_ProcessedBytes.store(processed, std::memory_order_release);
}

bool UncompressedFileStream::LoadFiles(bool clearError)
{
    Mutex::AutoLock lock(m_Mutex);
    m_Files.clear();
    if (!m_Payload.ForEachEntry([&](const VeltoWebFileEntry& e) { AddFile(e.name, e.offset, uint64_t(e.offset) + e.size); }))
    {
        if (!clearError)
            SetError(kVeltoWebCantReadDirectory);
        return false;
    }
    return true;
}

void UncompressedFileStream::Finish()
{
    // The total size is fixed before the first feed, so the directory was already checked against
    // it and needs no second check here.
    if (!HasError() && LoadFiles(false))
        CheckCRCIfNeeded();
}
