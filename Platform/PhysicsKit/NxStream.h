// The kit's byte stream interface for cooked data, and a growable in-memory stream.
#pragma once

#include <vector>

#include "Platform/PhysicsKit/NxTypes.h"

class NxStream
{
public:
    virtual ~NxStream() = default;
    virtual NxU8 readByte() const = 0;
    virtual NxU16 readWord() const = 0;
    virtual NxU32 readDword() const = 0;
    virtual float readFloat() const = 0;
    virtual double readDouble() const = 0;
    // Copies nothing and leaves the position when fewer than size bytes remain.
    virtual void readBuffer(void* buffer, NxU32 size) const = 0;
    virtual NxStream& storeByte(NxU8 b) = 0;
    virtual NxStream& storeWord(NxU16 w) = 0;
    virtual NxStream& storeDword(NxU32 d) = 0;
    virtual NxStream& storeFloat(float f) = 0;
    virtual NxStream& storeDouble(double f) = 0;
    virtual NxStream& storeBuffer(const void* buffer, NxU32 size) = 0;
    // Whether a read ran past the end since the stream was made; cooked-data readers check it.
    virtual bool readFailed() const { return false; }
};

// Stream over an owned byte vector; reads past the end yield zeros and set the failure flag.
class NxMemoryStream : public NxStream
{
public:
    NxU8 readByte() const override;
    NxU16 readWord() const override;
    NxU32 readDword() const override;
    float readFloat() const override;
    double readDouble() const override;
    void readBuffer(void* buffer, NxU32 size) const override;
    NxStream& storeByte(NxU8 b) override { return storeBuffer(&b, 1); }
    NxStream& storeWord(NxU16 w) override { return storeBuffer(&w, 2); }
    NxStream& storeDword(NxU32 d) override { return storeBuffer(&d, 4); }
    NxStream& storeFloat(float f) override { return storeBuffer(&f, 4); }
    NxStream& storeDouble(double f) override { return storeBuffer(&f, 8); }
    NxStream& storeBuffer(const void* buffer, NxU32 size) override;
    bool readFailed() const override { return m_ReadFailed; }

    std::vector<NxU8>& data() { return m_Data; }
    const std::vector<NxU8>& data() const { return m_Data; }
    void rewind() const { m_ReadPos = 0; m_ReadFailed = false; }

private:
    std::vector<NxU8> m_Data;
    mutable size_t m_ReadPos = 0;
    mutable bool m_ReadFailed = false;
};
