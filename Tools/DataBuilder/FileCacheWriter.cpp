// FileCacheWriter: block buffer flushed on unlock, truncation to the written size, header written last.
#include "Tools/DataBuilder/FileCacheWriter.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "Runtime/Utilities/LogAssert.h"

FileCacheWriter::FileCacheWriter(const std::string& path) : m_Path(path), m_Block(kCacheSize)
{
    if (!m_File.Open(path, File::kWritePermission) || !m_File.Open(path, File::kReadWritePermission))
        ErrorString(Format("Could not open file %s for writing", path.c_str()));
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
    if (!m_File.IsOpen() || !m_File.Write(static_cast<int64_t>(start), m_Block.data(), kCacheSize))
        m_Failed = true;
    m_Length = std::max(m_Length, start + kCacheSize);
}

bool FileCacheWriter::CompleteWriting(size_t size)
{
    if (!m_File.IsOpen() || !m_File.Flush())
        return false;
    if (::truncate(m_Path.c_str(), static_cast<off_t>(size)) != 0)
        m_Failed = true;
    m_Length = size;
    return !m_Failed;
}

bool FileCacheWriter::WriteHeaderAndCloseFile(void* header, size_t position, size_t size)
{
    if (!m_File.IsOpen())
        return false;
    const bool written = m_File.Write(static_cast<int64_t>(position), header, size) && m_File.Flush();
    m_File.Close();
    return written && !m_Failed;
}
