// FileCacheWriter: block buffer flushed on unlock, truncation to the written size, header written last.
#include "Tools/DataBuilder/FileCacheWriter.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "Runtime/Utilities/LogAssert.h"

// Writes a data file through one reusable block: LockCacheBlock zeroes the buffer and reads back
// what the file already holds there, the caller fills it, and UnlockCacheBlock writes the whole
// 32768 bytes. CompleteWriting follows the last unlock to cut off the padding, and
// WriteHeaderAndCloseFile comes last because it closes the file. Fail remembers a write error, so
// both finishing calls also report one from an earlier block.
FileCacheWriter::FileCacheWriter(const std::string& path) : m_Path(path), m_Block(kCacheSize)
{
    errno = 0;
    // The second open adds read access, which LockCacheBlock needs to fetch a block written
    // before.
    if (!m_File.Open(path, File::kWritePermission) || !m_File.Open(path, File::kReadWritePermission))
    {
        Fail();
        ErrorString(Format("Could not open file %s for writing: %s", path.c_str(), GetFailure().c_str()));
    }
}

void FileCacheWriter::Fail()
{
    // Keeps the first reason only; EIO stands in when the failing call left errno at 0.
    if (m_Errno == 0)
        m_Errno = errno != 0 ? errno : EIO;
    m_Failed = true;
}

std::string FileCacheWriter::GetFailure() const
{
    return m_Errno != 0 ? std::strerror(m_Errno) : "";
}

FileCacheWriter::~FileCacheWriter()
{
    m_File.Close();
}

void FileCacheWriter::LockCacheBlock(int block, UInt8Ptr* outStart, UInt8Ptr* outEnd)
{
    // A block written before (the writer went back) keeps its bytes; a new one starts zeroed.
    std::fill(m_Block.begin(), m_Block.end(), uint8_t(0));
    const size_t start = static_cast<size_t>(block) * kCacheSize;
    if (start < m_Length)
        m_File.Read(static_cast<int64_t>(start), m_Block.data(), std::min(kCacheSize, m_Length - start));
    *outStart = m_Block.data();
    *outEnd = m_Block.data() + kCacheSize;
}

void FileCacheWriter::UnlockCacheBlock(int block)
{
    const size_t start = static_cast<size_t>(block) * kCacheSize;
    errno = 0;
    if (!m_File.IsOpen() || !m_File.Write(static_cast<int64_t>(start), m_Block.data(), kCacheSize))
        Fail();
    m_Length = std::max(m_Length, start + kCacheSize);
}

bool FileCacheWriter::CompleteWriting(size_t size)
{
    errno = 0;
    if (!m_File.IsOpen() || !m_File.Flush())
    {
        Fail();
        return false;
    }
    // Blocks are written whole, so 40000 bytes of content occupy 65536 until this cut.
    if (::truncate(m_Path.c_str(), static_cast<off_t>(size)) != 0)
        Fail();
    m_Length = size;
    return !m_Failed;
}

bool FileCacheWriter::WriteHeaderAndCloseFile(void* header, size_t position, size_t size)
{
    if (!m_File.IsOpen())
        return false;
    errno = 0;
    const bool written = m_File.Write(static_cast<int64_t>(position), header, size) && m_File.Flush();
    if (!written)
        Fail();
    m_File.Close();
    return written && !m_Failed;
}
