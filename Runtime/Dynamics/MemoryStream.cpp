// MemoryStream: bounded reads and growth. Reads stop at the written length, so nothing returns bytes that
// were never written; growing a stream over caller memory moves it into a buffer of its own and leaves the
// caller's untouched.
#include "Runtime/Dynamics/MemoryStream.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const uint32_t kGrowStep = 4096;

template <class T>
T ReadValue(const MemoryStream& stream)
{
    // Zeroed first because a failed read copies nothing: the typed reads then return 0, and
    // readFailed tells that apart from a stored 0.
    T value{};
    stream.readBuffer(&value, sizeof value);
    return value;
}
} // namespace

MemoryStream::MemoryStream(uint8_t* buffer, uint32_t size)
{
    if (buffer)
    {
        m_Buffer = buffer;
        m_Capacity = m_Length = size;
        return;
    }
    m_Buffer = size ? static_cast<uint8_t*>(VELTO_MALLOC_ALIGNED(kMemFile, size, 16)) : nullptr;
    // Length stays 0, so reads of an owned stream fail until something is stored. After a failed
    // allocation the capacity is 0 too, and the first store allocates again.
    m_Capacity = m_Buffer ? size : 0;
    m_OwnsBuffer = true;
}

MemoryStream::~MemoryStream()
{
    if (m_OwnsBuffer && m_Buffer)
        VELTO_FREE(kMemFile, m_Buffer);
}

void MemoryStream::readBuffer(void* buffer, NxU32 size) const
{
    // The sum is taken in 64 bits: in 32, position 10 plus size 4294967295 would wrap to 9 and
    // pass. The failure flag stays set until Rewind.
    if (uint64_t(m_Position) + size > m_Length)
    {
        m_ReadFailed = true;
        return;
    }
    if (size)
        std::memcpy(buffer, m_Buffer + m_Position, size);
    m_Position += size;
}

NxU8 MemoryStream::readByte() const { return ReadValue<NxU8>(*this); }
NxU16 MemoryStream::readWord() const { return ReadValue<NxU16>(*this); }
NxU32 MemoryStream::readDword() const { return ReadValue<NxU32>(*this); }
float MemoryStream::readFloat() const { return ReadValue<float>(*this); }
double MemoryStream::readDouble() const { return ReadValue<double>(*this); }

NxStream& MemoryStream::storeBuffer(const void* buffer, NxU32 size)
{
    // Leaving here keeps an empty write from moving a caller's buffer into an owned one.
    if (size == 0)
        return *this;
    if (uint64_t(m_Length) + size >= m_Capacity || !m_OwnsBuffer)
    {
        const uint64_t extra = size <= kGrowStep ? kGrowStep : 2ull * size;
        // The second term matters when the buffer is full: 100 of 100 bytes used plus 4096 gives
        // 4196 by the first, 4197 by the second.
        const uint64_t capacity = std::max<uint64_t>(m_Capacity + extra, uint64_t(m_Length) + size + 1);
        if (capacity > std::numeric_limits<uint32_t>::max())
        {
            ErrorString("MemoryStream: cannot grow beyond 4 GB; the data was not stored");
            return *this;
        }
        uint8_t* grown = static_cast<uint8_t*>(VELTO_MALLOC_ALIGNED(kMemFile, size_t(capacity), 16));
        // The written bytes must be copied before the old buffer is freed.
        if (m_Length)
            std::memcpy(grown, m_Buffer, m_Length);
        if (m_OwnsBuffer && m_Buffer)
            VELTO_FREE(kMemFile, m_Buffer);
        m_Buffer = grown;
        m_Capacity = uint32_t(capacity);
        m_OwnsBuffer = true;
    }
    std::memcpy(m_Buffer + m_Length, buffer, size);
    m_Length += size;
    return *this;
}
