/*
 * Spreads a downloaded payload over files in a temporary cache folder and finally moves that
 * folder into place as the cache entry. Both streams read the directory from the first piece, ask
 * for room, give the file list to their DiskCacheWriter, and then pass it the pieces. The writer
 * keeps the open file and a running CRC from one piece to the next, so pieces must arrive in
 * payload order. Its finish step runs only on a stream without an error; otherwise the temporary
 * folder goes with Abort or with the writer.
 */
#include "PlatformDependent/CommonWebPlugin/DiskCacheFileStreams.h"

#include <algorithm>

#include "PlatformDependent/CommonWebPlugin/CachingManager.h"
#include "PlatformDependent/CommonWebPlugin/Crc32.h"
#include "Runtime/File/DirectoryUtilities.h"
#include "Runtime/File/FileUtilities.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PlatformFolders.h"

// The extern declaration in the header gives this array external linkage; a namespace-scope const
// without one would be local to this file.
const char kCacheNoTempFolder[] = "Couldn't create a temporary cache folder.";

namespace
{
const char kNotEnoughSpace[] = "Not enough space in cache to write file.";
const char kCantWriteFile[] = "Couldn't write to cache file!";
const char kCantWriteHeader[] = "Couldn't write cache header file.";
const char kCantRemoveExisting[] = "Couldn't remove existing cached file.";
const char kCantMove[] = "Couldn't move cache data into place.";
const char kLockFileName[] = "__lock";
} // namespace

// ---- DiskCacheWriter ----

DiskCacheWriter::DiskCacheWriter(const std::string& cacheName, int cacheVersion)
    : m_CacheName(cacheName), m_CacheVersion(cacheVersion), m_CRC(CRCBegin())
{
    // A constructor has no result to return, so an empty folder name is the failure signal: the
    // owning streams test it right after construction and set their error.
    m_TempFolder = GetCachingManager().GetTempFolder();
    if (m_TempFolder.empty())
        return;
    // Held open and locked while this writer lives, so that clearing "Temp" leaves the folder alone.
    if (m_LockFile.Open(m_TempFolder + "/" + kLockFileName, File::kWritePermission))
        m_LockFile.Lock(File::kExclusiveLock, false);
}

DiskCacheWriter::~DiskCacheWriter()
{
    CloseAndRemoveTempFolder();
}

// Does nothing once m_TempFolder is empty, which is the state Abort and a successful Finish leave
// behind, so the destructor can call it unconditionally. The handles are closed first because some
// platforms refuse to delete a file that is still open.
void DiskCacheWriter::CloseAndRemoveTempFolder()
{
    if (m_TempFolder.empty())
        return;
    m_CacheFile.Close();
    m_OpenName.clear();
    m_LockFile.Close();
    if (IsDirectoryCreated(m_TempFolder))
        DeleteFileOrDirectory(m_TempFolder);
}

bool DiskCacheWriter::MakeRoom(uint64_t totalSize, std::string& error)
{
    Cache* cache = GetCachingManager().GetCurrentCache();
    if (cache == nullptr)
    {
        error = kNotEnoughSpace;
        return false;
    }
    const uint64_t limit = cache->GetByteLimit();
    const uint64_t used = cache->GetBytesUsed();
    // A payload of unknown size skips the room check. Testing used > limit first keeps limit -
    // used from wrapping below zero. With a limit of 100 and 70 used, a payload of 40 exceeds the
    // remaining 30, so the cache is asked to free space; one of 30 passes without that.
    if (totalSize != FileStream::kUnknownSize && (used > limit || totalSize > limit - used) &&
        !cache->FreeSpace(totalSize))
    {
        error = kNotEnoughSpace;
        return false;
    }
    return true;
}

void DiskCacheWriter::WritePiece(uint64_t position, const uint8_t* data, size_t length, std::string& error)
{
    const uint64_t pieceEnd = position + length;
    // The directory was checked to be in payload order without overlaps, so one pass in order meets at most
    // one open file (the earliest incomplete one), and every later file opens only after it was closed.
    for (const FileStream::Data& file : m_Files)
    {
        // The first test is < and not <=, so a file starting exactly where the piece ends is
        // opened already. An empty file at the very end of the payload depends on this: no later
        // piece would come to create it.
        if (pieceEnd < file.start || position >= file.end)
            continue;
        if (file.name != m_OpenName)
        {
            if (!m_OpenName.empty())
                continue; // cannot happen with a checked directory
            if (!m_CacheFile.Open(m_TempFolder + "/" + file.name, File::kWritePermission))
            {
                error = kCantWriteFile;
                continue;
            }
            m_OpenName = file.name;
        }
        // One of the two offsets is always 0. For a file at [300000, 600000), a piece of 262144
        // bytes at 262144 gives pieceOffset 37856 and writes 224288 bytes at file offset 0. The
        // next piece, at 524288, gives fileOffset 224288 and writes the remaining 75712, which
        // completes the file and closes it below.
        const uint64_t fileOffset = position >= file.start ? position - file.start : 0;
        const uint64_t pieceOffset = file.start >= position ? file.start - position : 0;
        const uint64_t count = std::min<uint64_t>(length - pieceOffset, (file.end - file.start) - fileOffset);
        // Payload bytes outside the listed files, such as the directory itself, reach neither the
        // disk nor the CRC.
        if (count > 0)
        {
            if (!m_CacheFile.Write(int64_t(fileOffset), data + pieceOffset, size_t(count)))
                error = kCantWriteFile;
            // Files are written in directory order, so the running CRC is the one over the files.
            m_CRC = CRCFeed(m_CRC, data + pieceOffset, size_t(count));
            m_BytesWritten += count;
        }
        if (fileOffset + count == file.end - file.start)
        {
            // The close reports nothing: a file whose last bytes the disk refused fails here.
            if (!m_CacheFile.Flush())
                error = kCantWriteFile;
            m_CacheFile.Close();
            m_OpenName.clear();
        }
    }
}

void DiskCacheWriter::Finish(uint32_t expectedCRC, std::string& error)
{
    Cache* cache = GetCachingManager().GetCurrentCache();
    if (cache == nullptr || cache->GetFolder("", true).empty())
    {
        error = kCantMove;
        return;
    }
    // The CRC is compared before anything in the cache is touched, so a mismatch leaves an earlier
    // entry of the same name and version in place.
    const uint32_t crc = CRCDone(m_CRC);
    if (expectedCRC != 0 && crc != expectedCRC)
    {
        error = FormatCRCMismatch(expectedCRC, crc);
        return;
    }
    std::vector<std::string> names;
    for (const FileStream::Data& file : m_Files)
        names.push_back(file.name);
    // The returned size doubles as the success flag, 0 meaning failure. It is added to
    // m_BytesWritten so that the size given to AddToCache covers the info file as well as the
    // payload files.
    const size_t infoSize = CachingManager::WriteInfoFile(m_TempFolder, names);
    if (infoSize == 0)
    {
        error = kCantWriteHeader;
        return;
    }
    m_BytesWritten += infoSize;
    // The old entry is removed only now, when the new folder is complete, to free its path for the
    // move.
    const std::string entry = cache->GetFolder(Cache::URLToPath(m_CacheName, m_CacheVersion), false);
    if (IsDirectoryCreated(entry) && !DeleteFileOrDirectory(entry))
    {
        error = kCantRemoveExisting;
        return;
    }
    m_CacheFile.Close();
    m_OpenName.clear();
    // The lock is given up only just before the move, and its file is deleted so that it does not
    // end up inside the entry.
    m_LockFile.Close();
    DeleteFileOrDirectory(m_TempFolder + "/" + kLockFileName);
    // If the move fails, m_TempFolder keeps its value and the destructor still deletes the folder.
    if (!CachingManager::MoveTempFolder(m_TempFolder, entry))
    {
        error = kCantMove;
        return;
    }
    m_TempFolder.clear(); // it is the entry now
    // The flag is set by path, so this has to follow the move, when the files have their final
    // names.
    for (const FileStream::Data& file : m_Files)
        iphone::SetNoBackupFlag(entry + "/" + file.name);
    printf_console("%s cached to %s\n", m_CacheName.c_str(), entry.c_str());
    cache->AddToCache(entry, m_BytesWritten);
}

void DiskCacheWriter::Abort()
{
    CloseAndRemoveTempFolder();
    // Clearing the name makes the later destructor call a no-op.
    m_TempFolder.clear();
}

// ---- CompressedFileStreamDiskCache ----

CompressedFileStreamDiskCache::CompressedFileStreamDiskCache(const std::string& cacheName, int cacheVersion)
    : m_Writer(cacheName, cacheVersion)
{
    if (m_Writer.GetTempFolder().empty())
        SetError(kCacheNoTempFolder);
}

void CompressedFileStreamDiskCache::AddFile(const std::string& name, uint64_t start, uint64_t end)
{
    // Data is filled in member order, in which end comes before start. The null block table makes
    // CheckCRCIfNeeded pass over these files; their CRC is kept by the writer instead.
    m_Files.push_back({name, end, nullptr, start});
}

bool CompressedFileStreamDiskCache::ProcessDecompressedData(const uint8_t* data, size_t count)
{
    std::string error;
    const uint64_t position = GetProcessedBytes();
    if (!m_DirectoryRead)
    {
        // The directory must lie within the first decoded piece.
        if (!m_Writer.MakeRoom(GetTotalSize(), error))
        {
            SetError(error);
            return false;
        }
        if (!ParseDirectoryHeaders(data, count))
            return false;
        // GetFiles takes the stream's mutex itself and is called after ParseDirectoryHeaders has
        // released it. The writer gets its own copy of the list.
        m_Writer.SetEntries(GetFiles());
        m_DirectoryRead = true;
    }
    const uint64_t total = GetTotalSize();
    if (total != kUnknownSize && position + count > total)
        count = size_t(total - position);
    m_Writer.WritePiece(position, data, count, error);
    if (!error.empty())
    {
        SetError(error);
        return false;
    }
    return true;
}

void CompressedFileStreamDiskCache::OnDecodingEnded()
{
    // Only now can a directory of a stream that ends with its marker be held against the payload size.
    for (const Data& file : GetFiles())
        if (file.end > GetTotalSize())
            SetError(kVeltoWebCantReadDirectory);
}

void CompressedFileStreamDiskCache::Finish()
{
    // A stream that already failed never turns its folder into an entry, but the base class's
    // Finish runs either way.
    if (!HasError())
    {
        std::string error;
        if (!m_DirectoryRead)
            error = kVeltoWebCantReadDirectory;
        else
            m_Writer.Finish(GetExpectedCRC(), error);
        if (!error.empty())
            SetError(error);
    }
    CompressedFileStream::Finish();
}

void CompressedFileStreamDiskCache::Abort()
{
    m_Writer.Abort();
    CompressedFileStream::Abort();
}

// ---- UncompressedFileStreamDiskCache ----

UncompressedFileStreamDiskCache::UncompressedFileStreamDiskCache(const std::string& cacheName, int cacheVersion)
    : m_Writer(cacheName, cacheVersion)
{
    if (m_Writer.GetTempFolder().empty())
        SetError(kCacheNoTempFolder);
}

void UncompressedFileStreamDiskCache::AddFile(const std::string& name, uint64_t start, uint64_t end)
{
    m_Files.push_back({name, end, nullptr, start});
}

void UncompressedFileStreamDiskCache::Feed(const uint8_t* data, size_t length)
{
    // Once the count has passed the total, further data is ignored: the excess is already
    // recorded. A count equal to the total still gets through, so that a surplus byte can be
    // noticed.
    if (HasError() || length == 0 || GetProcessedBytes() > m_TotalSize)
        return;
    while (length > 0)
    {
        const size_t piece = std::min<size_t>(length, kPieceSize);
        const uint64_t position = GetProcessedBytes();
        std::string error;
        if (!m_DirectoryRead)
        {
            // Read from the payload's start only: the directory must lie within the first piece.
            if (!ParseDirectoryHeaders(data, piece))
                return;
            if (!m_Writer.MakeRoom(m_TotalSize, error))
            {
                SetError(error);
                return;
            }
            m_Writer.SetEntries(GetFiles());
            m_DirectoryRead = true;
        }
        // Bytes past the payload are counted, not written: the length check fails the stream.
        const size_t inPayload = size_t(std::min<uint64_t>(piece, position < m_TotalSize ? m_TotalSize - position : 0));
        m_Writer.WritePiece(position, data, inPayload, error);
        if (!error.empty())
        {
            SetError(error);
            return;
        }
        // Counted only after the write succeeded; a failed piece leaves the position where it was.
        m_ProcessedBytes.store(position + piece, std::memory_order_release);
        data += piece;
        length -= piece;
    }
}

void UncompressedFileStreamDiskCache::Finish()
{
    if (HasError())
        return;
    std::string error;
    if (!m_DirectoryRead)
        error = kVeltoWebCantReadDirectory;
    else
        m_Writer.Finish(GetExpectedCRC(), error);
    if (!error.empty())
        SetError(error);
}
