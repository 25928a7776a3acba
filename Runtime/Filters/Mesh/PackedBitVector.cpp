// PackedBitVector: bit streams, float quantisation, integer widths, the 32-bit rotation code and the
// time-key coding.
#include "Runtime/Filters/Mesh/PackedBitVector.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "Runtime/Serialize/SerializeUtility.h"

namespace
{
// Encodes floats, unsigned integers, rotations and key times into compact byte arrays and decodes
// them again. The float and integer vectors share WriteBits and ReadBits, which put value i at bit
// i * m_BitSize; rotations take a fixed 32-bit word each instead. A pack method sets the count,
// the data and any bit size or range together, and the matching unpack method checks that the data
// covers the count before it reads. Key times become differences between keys and go through the
// integer vector.
uint64_t MaxValue(int bits)
{
    // Shifting a 64-bit value by 64 is undefined, so that width is answered separately; 0 bits
    // gives 0 and 8 bits gives 255.
    return bits >= 64 ? ~uint64_t(0) : (uint64_t(1) << bits) - 1;
}

// 0..1, with NaN as 0, so quantised values always convert to integers.
float SaturatePacked(float t)
{
    // NaN fails every comparison, so the test has to be "greater than 0" for it to end up as 0.
    return t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f;
}

// Bytes a stream of `items` values of `bits` bits needs.
uint64_t PackedBytes(uint64_t items, int bits)
{
    // Rounds up to whole bytes: 3 items of 5 bits are 15 bits and take 2 bytes.
    return (items * uint64_t(bits) + 7) / 8;
}

// ORs the value in, so its target bits must still be zero; the pack methods fill m_Data with zeros
// first. Bits of the value above `bits` are masked off so they can't spill into the next value.
void WriteBits(std::vector<uint8_t>& data, uint64_t bitPosition, uint32_t value, int bits)
{
    // 32 value bits shifted by up to 7 need 39 bits, hence the 64-bit word. Writing 5 in 3 bits at
    // position 6 gives 5 << 6 = 0x140: byte 0 receives 0x40 and byte 1 receives 0x01.
    uint64_t v = uint64_t(value & MaxValue(bits)) << (bitPosition & 7);
    for (size_t byte = size_t(bitPosition >> 3); v != 0 && byte < data.size(); ++byte, v >>= 8)
        data[byte] |= uint8_t(v);
}

// Reads one value; `size` is the data's byte count, so whole words are read only where they fit.
uint32_t ReadBits(const uint8_t* data, size_t size, uint64_t bitPosition, int bits)
{
    // Values of no width have no bytes behind them, so the data must not be touched.
    if (bits == 0)
        return 0;
    const size_t first = size_t(bitPosition >> 3);
    const int shift = int(bitPosition & 7);
    uint64_t v = 0;
    // Loading 8 bytes at once matches the byte order of WriteBits on a little-endian machine; the
    // final mask removes the neighbours' bits.
    if (first + 8 <= size)
        std::memcpy(&v, data + first, 8);
    else
    {
        // Near the end only the bytes the value touches are read: shift 6 and 3 bits give (6 + 3 +
        // 7) / 8 = 2. Nothing is bounds-checked here; the unpack methods call IsConsistent first.
        const int bytes = (shift + bits + 7) / 8;
        for (int i = 0; i < bytes; ++i)
            v |= uint64_t(data[first + size_t(i)]) << (8 * i);
    }
    return uint32_t((v >> shift) & MaxValue(bits));
}
} // namespace

// ---- PackedFloatVector ---------------------------------------------------------------------------------

template<class TransferFunction>
void PackedFloatVector::Transfer(TransferFunction& transfer)
{
    // Reading and writing share this body, so the order of the fields and Align calls is the
    // stored layout; changing it breaks data already written.
    transfer.Transfer(m_NumItems, "m_NumItems");
    transfer.Transfer(m_Range, "m_Range");
    transfer.Transfer(m_Start, "m_Start");
    transfer.Transfer(m_Data, "m_Data");
    transfer.Align();
    transfer.Transfer(m_BitSize, "m_BitSize");
    transfer.Align();
}

bool PackedFloatVector::IsConsistent() const
{
    // Packed floats always take bits, so their count is bounded by their bytes.
    return m_BitSize <= 32 && (m_NumItems == 0 || m_BitSize > 0) && m_Data.size() >= PackedBytes(m_NumItems, m_BitSize);
}

void PackedFloatVector::PackFloats(const float* data, int itemsPerChunk, int chunkStride, int chunkCount, int bitSize,
                                   bool adjustBitSize)
{
    float lo = INFINITY, hi = -INFINITY;
    for (int c = 0; c < chunkCount; ++c)
    {
        const float* chunk = reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(data) + size_t(c) * size_t(chunkStride));
        for (int i = 0; i < itemsPerChunk; ++i)
        {
            // With the running value as first argument, std::min and std::max keep it when the
            // item is NaN, so NaN doesn't affect the range.
            lo = std::min(lo, chunk[i]);
            hi = std::max(hi, chunk[i]);
        }
    }
    if (chunkCount <= 0 || itemsPerChunk <= 0)
        lo = hi = 0.0f;
    m_Range = hi - lo;
    m_Start = lo;
    // A range of 0 keeps its single value in m_Start; log2(0) is never added.
    if (adjustBitSize && m_Range > 0.0f && std::isfinite(m_Range))
        bitSize = std::clamp(bitSize + int(std::ceil(std::log2(m_Range))), 1, 32);
    bitSize = std::clamp(bitSize, 0, 32);
    m_BitSize = uint8_t(bitSize);
    m_NumItems = uint32_t(std::max(itemsPerChunk, 0)) * uint32_t(std::max(chunkCount, 0));
    m_Data.assign(size_t(PackedBytes(m_NumItems, bitSize)), 0);

    const double maxValue = double(MaxValue(bitSize));
    // A flat range gets scale 0 rather than a division by zero; each item is then stored as 0 and
    // m_Start carries the value.
    const float scale = m_Range > 0.0f ? 1.0f / m_Range : 0.0f;
    uint64_t bit = 0;
    for (int c = 0; c < chunkCount; ++c)
    {
        const float* chunk = reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(data) + size_t(c) * size_t(chunkStride));
        for (int i = 0; i < itemsPerChunk; ++i, bit += uint64_t(bitSize))
        {
            const float t = SaturatePacked((chunk[i] - m_Start) * scale);
            // Double holds 4294967295 exactly, where float would round it up to 2^32 and overflow
            // the conversion at 32 bits. The fraction is cut off, not rounded: 0.5 in 8 bits is
            // stored as 127.
            WriteBits(m_Data, bit, uint32_t(double(t) * maxValue), bitSize);
        }
    }
}

bool PackedFloatVector::UnpackFloats(float* out, int itemsPerChunk, int chunkStride, int first, int chunkCount) const
{
    if (!IsConsistent() || itemsPerChunk <= 0 || first < 0)
        return false;
    // The subtraction is unsigned, so a start at or past the end is turned into 0 available items
    // instead of wrapping.
    const uint64_t available = m_NumItems > uint32_t(first) ? m_NumItems - uint32_t(first) : 0;
    // A negative chunkCount takes whole chunks only: 10 items in chunks of 3 give 9. The caller's
    // buffer must have room for that many chunks.
    const uint64_t wanted = chunkCount < 0 ? available - available % uint64_t(itemsPerChunk)
                                           : uint64_t(chunkCount) * uint64_t(itemsPerChunk);
    if (wanted > available)
        return false;
    const double maxValue = double(MaxValue(m_BitSize));
    const bool flat = m_BitSize == 0 || !(m_Range > 0.0f);
    // The size of one quantisation step, about m_Range / maxValue, so the highest code decodes to
    // about m_Start + m_Range.
    const float scale = flat ? 0.0f : float(1.0 / double((1.0f / m_Range) * float(maxValue)));
    uint64_t bit = uint64_t(first) * m_BitSize;
    uint8_t* chunk = reinterpret_cast<uint8_t*>(out);
    for (uint64_t item = 0; item < wanted; chunk += chunkStride)
        for (int i = 0; i < itemsPerChunk; ++i, ++item, bit += m_BitSize)
        {
            const float value = flat ? m_Start : float(ReadBits(m_Data.data(), m_Data.size(), bit, m_BitSize)) * scale + m_Start;
            // chunkStride may leave the floats unaligned, so they are copied bytewise.
            std::memcpy(chunk + size_t(i) * sizeof(float), &value, sizeof(float));
        }
    return true;
}

// ---- PackedIntVector -----------------------------------------------------------------------------------

template<class TransferFunction>
void PackedIntVector::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NumItems, "m_NumItems");
    transfer.Transfer(m_Data, "m_Data");
    transfer.Align();
    transfer.Transfer(m_BitSize, "m_BitSize");
    transfer.Align();
}

bool PackedIntVector::IsConsistent() const
{
    return m_BitSize <= 32 && m_Data.size() >= PackedBytes(m_NumItems, m_BitSize);
}

void PackedIntVector::PackWords(const uint32_t* data, size_t count)
{
    uint32_t highest = 0;
    for (size_t i = 0; i < count; ++i)
        highest = std::max(highest, data[i]);
    // A highest value of 75 needs 7 bits. One large value widens the whole list.
    const int bits = std::bit_width(highest);
    m_NumItems = uint32_t(count);
    m_BitSize = uint8_t(bits);
    m_Data.assign(size_t(PackedBytes(count, bits)), 0);
    for (size_t i = 0; i < count && bits > 0; ++i)
        WriteBits(m_Data, uint64_t(i) * uint64_t(bits), data[i], bits);
}

bool PackedIntVector::UnpackWords(uint32_t* out) const
{
    if (!IsConsistent())
        return false;
    // With a bit size of 0 each item reads as 0 and m_Data may be empty. `out` must hold
    // m_NumItems words.
    for (uint32_t i = 0; i < m_NumItems; ++i)
        out[i] = ReadBits(m_Data.data(), m_Data.size(), uint64_t(i) * m_BitSize, m_BitSize);
    return true;
}

// ---- PackedQuatVector ----------------------------------------------------------------------------------

template<class TransferFunction>
void PackedQuatVector::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NumItems, "m_NumItems");
    transfer.Transfer(m_Data, "m_Data");
    transfer.Align();
}

// Stores three components and rebuilds the largest from unit length, so the input must be
// normalised. Each word holds the index of the dropped component in bits 0-1, its sign in bit 2,
// and the other three in 9 + 10 + 10 bits.
void PackedQuatVector::PackQuats(const Quaternionf* data, size_t count)
{
    m_NumItems = uint32_t(count);
    m_Data.assign(count * 4, 0);
    for (size_t q = 0; q < count; ++q)
    {
        const float c[4] = {data[q].x, data[q].y, data[q].z, data[q].w};
        // x wins ties with y; z and w must be strictly larger than the best so far.
        int largest = 0;
        for (int i = 1; i < 4; ++i)
            if (std::fabs(c[i]) > std::fabs(c[largest]))
                largest = i;
        uint32_t word = uint32_t(largest) | (c[largest] < 0.0f ? 4u : 0u);
        int shift = 3;
        for (int i = 0; i < 4; ++i)
        {
            if (i == largest)
                continue;
            // The component after the dropped one, wrapping from w to x, gets the 9 bits;
            // UnpackQuats must use the same rule. For (0, 0, 0, 1) w is dropped, x is stored as
            // 255 of 511, and y and z as 511 of 1023.
            const int bits = i == (largest + 1) % 4 ? 9 : 10;
            const float t = SaturatePacked((c[i] + 1.0f) * 0.5f);
            word |= uint32_t(t * float((1u << bits) - 1)) << shift;
            shift += bits;
        }
        std::memcpy(&m_Data[q * 4], &word, 4);
    }
}

bool PackedQuatVector::UnpackQuats(Quaternionf* out) const
{
    if (m_Data.size() / 4 < m_NumItems)
        return false;
    for (size_t q = 0; q < m_NumItems; ++q)
    {
        uint32_t word;
        std::memcpy(&word, &m_Data[q * 4], 4);
        const int largest = int(word & 3u);
        float c[4];
        double sum = 0.0;
        int shift = 3;
        for (int i = 0; i < 4; ++i)
        {
            if (i == largest)
                continue;
            const int bits = i == (largest + 1) % 4 ? 9 : 10;
            const uint32_t v = (word >> shift) & ((1u << bits) - 1);
            shift += bits;
            // Maps the code back to -1..1. Zero has no exact code: 255 in 9 bits decodes to about
            // -0.002.
            c[i] = float(double(v) / (double((1u << bits) - 1) * 0.5) - 1.0);
            sum += double(c[i]) * double(c[i]);
        }
        // Quantisation can push the sum above 1, and the square root of a negative number would be
        // NaN.
        c[largest] = float(std::sqrt(std::max(0.0, 1.0 - sum)));
        if (word & 4u)
            c[largest] = -c[largest];
        out[q] = Quaternionf(c[0], c[1], c[2], c[3]);
    }
    return true;
}

// ---- CompressedAnimationCurve --------------------------------------------------------------------------

template<class TransferFunction>
void CompressedAnimationCurve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Path, "m_Path");
    transfer.Transfer(m_Times, "m_Times");
    transfer.Transfer(m_Values, "m_Values");
    transfer.Transfer(m_Slopes, "m_Slopes");
    transfer.Transfer(m_PreInfinity, "m_PreInfinity");
    transfer.Transfer(m_PostInfinity, "m_PostInfinity");
}

// Times 0, 0.5 and 1.25 become 0, 50 and 125 hundredths, stored as the differences 0, 50 and 75 in
// 7 bits each.
void CompressedAnimationCurve::CompressTimeKeys(const float* times, size_t count)
{
    // Starting from 0 means times are shifted only when one is negative. The shift isn't stored,
    // so such keys decode relative to the lowest.
    float lowest = 0.0f;
    for (size_t i = 0; i < count; ++i)
        lowest = std::min(lowest, times[i]);
    std::vector<uint32_t> deltas(count);
    int32_t previous = 0;
    for (size_t i = 0; i < count; ++i)
    {
        // In single precision, as the stored times were made; within the 32-bit range whatever the key
        // (NaN counts as 0).
        const float hundredths = (times[i] - lowest) * 100.0f;
        const int32_t t = hundredths > 0.0f ? int32_t(std::min(double(hundredths), 2147483647.0)) : 0;
        // A key earlier than its predecessor gives a negative difference, which wraps to a large
        // unsigned value and widens all differences to 32 bits. The wrapping sum in
        // DecompressTimeKeys undoes it.
        deltas[i] = uint32_t(t - previous);
        previous = t;
    }
    m_Times.PackInts(deltas.data(), count);
}

bool CompressedAnimationCurve::DecompressTimeKeys(std::vector<float>& times) const
{
    // Inconsistent data gets an empty buffer, so its count never sizes an allocation; UnpackInts
    // then fails and `times` stays as it was.
    std::vector<uint32_t> deltas(m_Times.IsConsistent() ? m_Times.Count() : 0);
    if (!m_Times.UnpackInts(deltas.data()))
        return false;
    times.resize(deltas.size());
    uint32_t sum = 0;
    for (size_t i = 0; i < deltas.size(); ++i)
    {
        sum += deltas[i];
        times[i] = float(double(sum) * 0.01);
    }
    return true;
}

// The Transfer bodies are visible only here, so each transfer type used elsewhere needs its
// instantiation in this list.
#define INSTANTIATE_PACKED_TRANSFER(Type)                                       \
    template void Type::Transfer<StreamedBinaryWrite>(StreamedBinaryWrite&);    \
    template void Type::Transfer<StreamedBinaryRead>(StreamedBinaryRead&);      \
    template void Type::Transfer<RemapPPtrTransfer>(RemapPPtrTransfer&);        \
    template void Type::Transfer<ProxyTransfer>(ProxyTransfer&);
INSTANTIATE_PACKED_TRANSFER(PackedFloatVector)
INSTANTIATE_PACKED_TRANSFER(PackedIntVector)
INSTANTIATE_PACKED_TRANSFER(PackedQuatVector)
INSTANTIATE_PACKED_TRANSFER(CompressedAnimationCurve)
#undef INSTANTIATE_PACKED_TRANSFER
