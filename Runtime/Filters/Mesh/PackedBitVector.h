// PackedBitVector: values quantised to a number of bits and packed least significant bit first into
// one byte array: floats over a range (PackedFloatVector), integers (PackedIntVector), and rotations in
// 32 bits each (PackedQuatVector). Compressed meshes and compressed rotation curves are made of them.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Serialize/SerializeTraits.h"

class PackedFloatVector
{
public:
    static const char* GetTypeString() { return "PackedBitVector"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Packs chunkCount chunks of itemsPerChunk floats, chunks chunkStride bytes apart. With adjustBitSize
    // the bit size follows the range (grows by ceil(log2(range))), kept within 1..32.
    void PackFloats(const float* data, int itemsPerChunk, int chunkStride, int chunkCount, int bitSize,
                    bool adjustBitSize);
    // Writes itemsPerChunk floats at the start of each chunk, from item `first` on; chunkCount -1 for
    // every item. False, writing nothing, when the request or the stored vector is inconsistent.
    bool UnpackFloats(float* out, int itemsPerChunk, int chunkStride, int first, int chunkCount) const;

    // Bit size at most 32 (and not 0 with items) and data bytes for every item.
    bool IsConsistent() const;
    uint32_t Count() const { return m_NumItems; }
    bool IsEmpty() const { return m_NumItems == 0; }
    void Clear() { *this = PackedFloatVector(); }

    uint32_t m_NumItems = 0;
    float m_Range = 0.0f;
    float m_Start = 0.0f;
    std::vector<uint8_t> m_Data;
    uint8_t m_BitSize = 0;
};

class PackedIntVector
{
public:
    static const char* GetTypeString() { return "PackedBitVector"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The bit size is the bit width of the largest value (0 for an empty or all-zero list).
    template<class T>
    void PackInts(const T* data, size_t count);
    // Every item, masked to the bit size; false (nothing written) when the stored vector is inconsistent.
    template<class T>
    bool UnpackInts(T* out) const;

    // Bit size at most 32 and data bytes for every item. A list of zeros takes no bits, so its count
    // says nothing about its size; callers bound it by what it serves.
    bool IsConsistent() const;
    uint32_t Count() const { return m_NumItems; }
    bool IsEmpty() const { return m_NumItems == 0; }

    uint32_t m_NumItems = 0;
    std::vector<uint8_t> m_Data;
    uint8_t m_BitSize = 0;

private:
    void PackWords(const uint32_t* data, size_t count);
    bool UnpackWords(uint32_t* out) const;
};

class PackedQuatVector
{
public:
    static const char* GetTypeString() { return "PackedQuatVector"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void PackQuats(const Quaternionf* data, size_t count);
    // False (nothing written) when the data holds fewer than 4 bytes per item.
    bool UnpackQuats(Quaternionf* out) const;
    uint32_t Count() const { return m_NumItems; }

    uint32_t m_NumItems = 0;
    std::vector<uint8_t> m_Data;
};

// The compressed form of a rotation curve; its key times are coded in hundredths of a second as
// differences between successive keys.
class CompressedAnimationCurve
{
public:
    static const char* GetTypeString() { return "CompressedAnimationCurve"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void CompressTimeKeys(const float* times, size_t count);
    // The key times; false when the stored times are inconsistent.
    bool DecompressTimeKeys(std::vector<float>& times) const;

    std::string m_Path;
    PackedIntVector m_Times;
    PackedQuatVector m_Values;
    PackedFloatVector m_Slopes;
    int32_t m_PreInfinity = 0;
    int32_t m_PostInfinity = 0;
};

template<class T>
void PackedIntVector::PackInts(const T* data, size_t count)
{
    std::vector<uint32_t> words(data, data + count);
    PackWords(words.data(), count);
}

template<class T>
bool PackedIntVector::UnpackInts(T* out) const
{
    std::vector<uint32_t> words(IsConsistent() ? m_NumItems : 0);
    if (!UnpackWords(words.data()))
        return false;
    for (size_t i = 0; i < words.size(); ++i)
        out[i] = static_cast<T>(words[i]);
    return true;
}
