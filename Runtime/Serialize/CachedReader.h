// CachedReader: the read cursor of the binary read pass over a block source, with range checks and the
// data file's resource images.
#pragma once

#include <cstddef>
#include <cstring>

#include "Runtime/Serialize/CacheReaderBase.h"
#include "Runtime/Serialize/ResourceImage.h"

class CachedReader
{
public:
    CachedReader() = default;
    CachedReader(const CachedReader&) = delete;
    CachedReader& operator=(const CachedReader&) = delete;
    ~CachedReader();

    // Starts reading [position, position + size) of `source`.
    void InitRead(CacheReaderBase& source, size_t position, size_t size, int memLabel = 0);
    void InitResourceImages(const ResourceImageGroup& group);

    // One value: inline while it lies inside the locked block.
    template<class T>
    void Read(T& data)
    {
        if (m_BlockEnd - m_Cursor >= static_cast<ptrdiff_t>(sizeof(T)))
        {
            std::memcpy(&data, m_Cursor, sizeof(T));
            m_Cursor += sizeof(T);
        }
        else
            UpdateReadCache(&data, sizeof(T));
    }
    void Read(void* destination, size_t size);
    void Skip(size_t size);
    void SetPosition(size_t position);
    size_t GetPosition() const
    {
        return static_cast<size_t>(m_Block) * m_BlockSize + static_cast<size_t>(m_Cursor - m_BlockStart) +
               m_BytesPastFault;
    }
    void Align4Read();
    // Checks the final position, releases the block and returns the position.
    size_t End();

    // Bytes the range and the source still hold after the current position.
    size_t GetBytesLeft() const;
    // Rejects `size` bytes wanted at the current position that the range cannot hold (logs once).
    void RejectRead(size_t size) { OutOfBoundsError(GetPosition(), size); }
    bool IsOutOfBounds() const { return m_OutOfBounds; }

    CacheReaderBase* GetCacher() const { return m_Cacher; }
    ResourceImage* GetActiveResourceImage() const { return m_ActiveResourceImage; }
    void SetActiveResourceImage(ResourceImageSlot slot) { m_ActiveResourceImage = m_ResourceImages[slot]; }
    void ClearActiveResourceImage() { m_ActiveResourceImage = nullptr; }
    // The active image's bytes at `offset`; null and an error when no image is active.
    const uint8_t* FetchResourceImageData(size_t offset, size_t size);
    void GetStreamingInfo(size_t offset, size_t size, StreamingInfo* info) const;

private:
    void UpdateReadCache(void* destination, size_t size);
    // Logs the corruption message for each failed test; true when the access is out of bounds.
    bool OutOfBoundsError(size_t position, size_t size);
    void LockBlock(size_t block);
    void UnlockBlock();

    uint8_t* m_Cursor = nullptr;
    uint8_t* m_BlockStart = nullptr;
    uint8_t* m_BlockEnd = nullptr;
    CacheReaderBase* m_Cacher = nullptr;
    int m_Block = -1;
    size_t m_BlockSize = 0;
    size_t m_RangeStart = 0;
    size_t m_RangeEnd = 0;
    bool m_OutOfBounds = false;
    // Bytes asked for after the fault: they read as zeros but still count, so the caller sees how far
    // the routine meant to read.
    size_t m_BytesPastFault = 0;
    ResourceImage* m_ActiveResourceImage = nullptr;
    ResourceImage* m_ResourceImages[kResourceImageCount] = {nullptr, nullptr, nullptr};
};
