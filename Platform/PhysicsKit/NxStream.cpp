// The kit's growable in-memory stream.
#include "Platform/PhysicsKit/NxStream.h"

#include <cstring>

// Reads are all or nothing, and the typed reads below build on that: each starts from a zeroed
// local, so a failed read returns 0 and leaves the position alone.
void NxMemoryStream::readBuffer(void* buffer, NxU32 size) const
{
    // Testing size first keeps the subtraction from wrapping; with 10 bytes held, size 4 passes up
    // to position 6.
    if (size > m_Data.size() || m_ReadPos > m_Data.size() - size)
    {
        m_ReadFailed = true;
        return;
    }
    if (size)
        std::memcpy(buffer, m_Data.data() + m_ReadPos, size);
    m_ReadPos += size;
}

NxU8 NxMemoryStream::readByte() const { NxU8 v = 0; readBuffer(&v, 1); return v; }
NxU16 NxMemoryStream::readWord() const { NxU16 v = 0; readBuffer(&v, 2); return v; }
NxU32 NxMemoryStream::readDword() const { NxU32 v = 0; readBuffer(&v, 4); return v; }
float NxMemoryStream::readFloat() const { float v = 0; readBuffer(&v, 4); return v; }
double NxMemoryStream::readDouble() const { double v = 0; readBuffer(&v, 8); return v; }

NxStream& NxMemoryStream::storeBuffer(const void* buffer, NxU32 size)
{
    const NxU8* bytes = static_cast<const NxU8*>(buffer);
    m_Data.insert(m_Data.end(), bytes, bytes + size);
    return *this;
}
