// MemoryStream: the kit's stream interface over a growable byte buffer, holding cooked collision meshes.
// Values are stored in the machine's byte order. A stream over caller memory reads that whole buffer; a
// stream made with a size owns a buffer of that capacity and reads only what was written to it.
#pragma once

#include <cstdint>

#include "Platform/PhysicsKit/NxStream.h"

class MemoryStream : public NxStream
{
public:
    // With a buffer: reads the caller's bytes, all `size` of them counted as written; the buffer is not
    // owned. Without one: an owned, empty buffer of capacity `size`.
    MemoryStream(uint8_t* buffer, uint32_t size);
    ~MemoryStream() override;
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    NxU8 readByte() const override;
    NxU16 readWord() const override;
    NxU32 readDword() const override;
    float readFloat() const override;
    double readDouble() const override;
    // Copies nothing and leaves the position when fewer than `size` written bytes remain.
    void readBuffer(void* buffer, NxU32 size) const override;

    NxStream& storeByte(NxU8 value) override { return storeBuffer(&value, 1); }
    NxStream& storeWord(NxU16 value) override { return storeBuffer(&value, 2); }
    NxStream& storeDword(NxU32 value) override { return storeBuffer(&value, 4); }
    NxStream& storeFloat(float value) override { return storeBuffer(&value, 4); }
    NxStream& storeDouble(double value) override { return storeBuffer(&value, 8); }
    NxStream& storeBuffer(const void* buffer, NxU32 size) override;
    bool readFailed() const override { return m_ReadFailed; }

    const uint8_t* GetBuffer() const { return m_Buffer; }
    uint32_t GetLength() const { return m_Length; }
    uint32_t GetCapacity() const { return m_Capacity; }
    bool OwnsBuffer() const { return m_OwnsBuffer; }
    void Rewind() const { m_Position = 0; m_ReadFailed = false; }

private:
    mutable uint32_t m_Position = 0;
    uint32_t m_Length = 0;
    uint32_t m_Capacity = 0;
    uint8_t* m_Buffer = nullptr;
    bool m_OwnsBuffer = false;
    mutable bool m_ReadFailed = false;
};
