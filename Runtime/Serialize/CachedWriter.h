// CachedWriter: the write cursor of the binary write pass over a block sink.
#pragma once

#include <cstddef>
#include <cstring>

#include "Runtime/Serialize/CacheReaderBase.h"

class CachedWriter
{
public:
    CachedWriter() = default;
    CachedWriter(const CachedWriter&) = delete;
    CachedWriter& operator=(const CachedWriter&) = delete;

    // Locks block 0 of `writer` and starts at its beginning.
    void InitWrite(CacheWriterBase& writer);

    // One value: inline while it stays below the block's end.
    template<class T>
    void Write(const T& data)
    {
        if (m_BlockEnd - m_Cursor > static_cast<ptrdiff_t>(sizeof(T)))
        {
            std::memcpy(m_Cursor, &data, sizeof(T));
            m_Cursor += sizeof(T);
        }
        else
            UpdateWriteCache(&data, sizeof(T));
    }
    void Write(const void* data, size_t size);
    void Align4Write();
    size_t GetPosition() const;
    void SetPosition(size_t position);
    // Releases the block and hands the final size to the sink.
    bool CompleteWriting();

    CacheWriterBase* GetCacher() const { return m_Cacher; }

private:
    void UpdateWriteCache(const void* data, size_t size);
    void LockBlock(int block);

    uint8_t* m_Cursor = nullptr;
    uint8_t* m_BlockStart = nullptr;
    uint8_t* m_BlockEnd = nullptr;
    int m_Block = -1;
    CacheWriterBase* m_Cacher = nullptr;
};
