/*
 * Copies, converts, scales and flips surfaces row by row. BlitImage picks the cheapest route that
 * fits: a row copy for equal formats, byte moves or integer averages when the channels are whole
 * bytes, and otherwise a general route that decodes rows to RGBA through PrCodec and encodes them
 * again. The fast routes return false before writing anything, and the caller then takes the
 * general one, so both must agree on rounding and on the values of absent channels (0 for colour,
 * opaque for alpha). Working rows live in local vectors; the one value kept between calls is the
 * detected processor level.
 */
#include "Platform/Prcore/Prcore.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define PRCORE_X86_SHUFFLE 1
#endif

namespace prcore
{
// Rebases the exponent from bias 15 to bias 127 and moves the 10-bit mantissa to the top of the
// 23-bit one, so the conversion is exact. 0x3C00 has exponent 15, which becomes 127 and gives 1.0.
// Infinities and NaNs keep their mantissa bits, and zero keeps its sign.
float HalfToFloat(uint16_t h)
{
    const uint32_t sign = static_cast<uint32_t>(h & 0x8000) << 16;
    const uint32_t exponent = (h >> 10) & 0x1F;
    uint32_t mantissa = h & 0x3FF;
    uint32_t bits;
    if (exponent == 0)
    {
        if (mantissa == 0)
            bits = sign;
        else
        {
            // Subnormal: normalise the mantissa.
            int e = -1;
            do
            {
                ++e;
                mantissa <<= 1;
            } while ((mantissa & 0x400) == 0);
            // Shifts after the first lower the exponent by one each. For h = 1, ten shifts bring
            // the bit up to 0x400 and leave e at 9, so the exponent field is 103, meaning 2^-24,
            // the smallest half. The mask drops that leading 1 because a normal float implies it.
            bits = sign | (static_cast<uint32_t>(127 - 15 - e) << 23) | ((mantissa & 0x3FF) << 13);
        }
    }
    else if (exponent == 31)
        bits = sign | 0x7F800000u | (mantissa << 13);
    else
        bits = sign | ((exponent + 127 - 15) << 23) | (mantissa << 13);
    float f;
    // Copying the bytes reinterprets the bits without breaking the aliasing rules, as a pointer
    // cast would.
    std::memcpy(&f, &bits, 4);
    return f;
}

// Rounds the magnitude to the nearest half with ties going up, the sign being carried separately.
// 1.0f has stored exponent 127, which becomes 15 and gives 0x3C00. A NaN stays a NaN, but its
// payload is replaced by the single bit 0x200.
uint16_t FloatToHalf(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    const uint16_t sign = static_cast<uint16_t>((bits >> 16) & 0x8000);
    // In the half's own bias: 1 to 30 is a normal half, 31 and above overflows to infinity, 0 and
    // below needs a subnormal or zero.
    const int exponent = static_cast<int>((bits >> 23) & 0xFF) - 127 + 15;
    const uint32_t mantissa = bits & 0x7FFFFF;
    if (((bits >> 23) & 0xFF) == 0xFF)
        return static_cast<uint16_t>(sign | 0x7C00 | (mantissa ? 0x200 : 0));
    if (exponent >= 31)
        return static_cast<uint16_t>(sign | 0x7C00);
    if (exponent <= 0)
    {
        // Values under 2^-25 round to zero. At exponent -10 the shift below is 24, which leaves 0
        // but has the implied 1 as its rounding bit, so 2^-25 itself becomes 0x0001. Smaller
        // exponents would find no bit there.
        if (exponent < -10)
            return sign;
        // Subnormal halves imply no leading 1, so the float's is made explicit before shifting.
        // Rounding 0x3FF up gives 0x400, which already is the encoding of the smallest normal
        // half.
        const uint32_t m = mantissa | 0x800000;
        const int shift = 14 - exponent;
        uint32_t half = m >> shift;
        if ((m >> (shift - 1)) & 1)
            ++half;
        return static_cast<uint16_t>(sign | half);
    }
    // With exponent 30 the carry below may reach infinity: 65520.0f packs to 0x7BFF with the
    // rounding bit set and ends as 0x7C00.
    uint32_t half = (static_cast<uint32_t>(exponent) << 10) | (mantissa >> 13);
    if (mantissa & 0x1000)
        ++half; // round half up; a carry into the exponent is still the right value
    return static_cast<uint16_t>(sign | half);
}

namespace
{
// One channel of an integer format: where it sits in the pixel word and how wide it is.
struct PrChannel
{
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
    uint8_t widen[256] = {}; // n-bit value -> 8 bits by replicating the high bits (n <= 8)

    // Derives shift and width from the mask: 0x07E0 gives shift 5 and bits 6. The mask must be one
    // unbroken run of ones, because the count stops at the first gap while reads apply the whole
    // mask and index widen with the result. A zero mask leaves bits at 0, which the methods below
    // take as an absent channel.
    explicit PrChannel(uint32_t m) : mask(m)
    {
        // Without a set bit the search for the lowest one would never end.
        if (!m)
            return;
        while (!((m >> shift) & 1))
            ++shift;
        uint32_t v = m >> shift;
        while (v & 1)
        {
            ++bits;
            v >>= 1;
        }
        if (bits <= 8)
            for (int i = 0; i < (1 << bits); ++i)
            {
                // With 5 bits, i = 16 is repeated to 1000010000 (ten bits) and cut to its top
                // eight, 132. The largest value, 31, becomes 255, so full intensity stays full,
                // which a plain left shift would not give.
                int out = 0;
                int have = 0;
                while (have < 8)
                {
                    out = (out << bits) | i;
                    have += bits;
                }
                widen[i] = static_cast<uint8_t>(out >> (have - 8));
            }
    }
    // A 32-bit channel is handled apart because shifting a 32-bit value by 32 is undefined.
    uint32_t Max() const { return bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1); }
    // Channels wider than a byte keep their top eight bits, so 1023 in ten bits reads as 255.
    uint8_t Read8(uint32_t word, uint8_t absent) const
    {
        if (!bits)
            return absent;
        const uint32_t v = (word & mask) >> shift;
        return bits <= 8 ? widen[v] : static_cast<uint8_t>(v >> (bits - 8));
    }
    // Undoes Read8 for channels of up to 8 bits: widening left the original value in the top bits,
    // so a 5-bit 16 read as 132 is written back as 132 >> 3 = 16.
    uint32_t Write8(uint8_t v) const
    {
        if (!bits)
            return 0;
        uint32_t out;
        if (bits <= 8)
            out = static_cast<uint32_t>(v) >> (8 - bits);
        else
        {
            // Wider than a byte: replicate the byte downwards.
            out = 0;
            // For ten bits, two rounds turn 0x80 into 0x8080, and dropping the 6 surplus bits
            // gives 514. 255 becomes 1023, so opaque and white survive the widening.
            int have = 0;
            while (have < bits)
            {
                out = (out << 8) | v;
                have += 8;
            }
            out >>= (have - bits);
        }
        return (out << shift) & mask;
    }
    // Divides by the largest channel value, so a full channel is exactly 1.0 and wide channels
    // skip the loss of the 8-bit route.
    float ReadF(uint32_t word, float absent) const
    {
        if (!bits)
            return absent;
        return static_cast<float>((word & mask) >> shift) / static_cast<float>(Max());
    }
    // Clamps to 0..1, since a larger value would lose its high bits in the mask, then rounds to
    // the nearest step: 0.5 in five bits is 15.5 + 0.5, stored as 16.
    uint32_t WriteF(float v) const
    {
        if (!bits)
            return 0;
        uint32_t out;
        // Written as a negated comparison so that NaN also lands here and stores 0; converting a
        // NaN to an integer is undefined.
        if (!(v > 0.0f))
            out = 0;
        else if (v >= 1.0f)
            out = Max();
        else
            out = static_cast<uint32_t>(v * static_cast<float>(Max()) + 0.5f);
        return (out << shift) & mask;
    }
};

// Reads and writes whole rows of one format, through 8-bit or float RGBA.
class PrCodec
{
public:
    // In a float format the masks name element positions, not bits, so the integer channels are
    // built from 0 and the masks go to m_Element instead. In an integer format m_Element stays at
    // -1.
    explicit PrCodec(const PixelFormat& f)
        : m_Format(f), m_Bytes(f.bits / 8), m_R(f.IsFloat() ? 0 : f.redMask), m_G(f.IsFloat() ? 0 : f.greenMask),
          m_B(f.IsFloat() ? 0 : f.blueMask), m_A(f.IsFloat() ? 0 : f.alphaMask)
    {
        if (f.IsFloat())
        {
            m_Element[0] = ElementOf(f.redMask);
            m_Element[1] = ElementOf(f.greenMask);
            m_Element[2] = ElementOf(f.blueMask);
            m_Element[3] = ElementOf(f.alphaMask);
        }
    }

    // For integer formats only: in a float format the channels are all absent, and the row would
    // come out as opaque black. PrConverter therefore sends float formats through ReadRowF.
    void ReadRow8(const uint8_t* src, int count, uint8_t* out) const
    {
        for (int i = 0; i < count; ++i, src += m_Bytes, out += 4)
        {
            const uint32_t w = Word(src);
            out[0] = m_R.Read8(w, 0);
            out[1] = m_G.Read8(w, 0);
            out[2] = m_B.Read8(w, 0);
            out[3] = m_A.Read8(w, 255);
        }
    }
    // The whole pixel is rebuilt from the four channels, so bits that no channel covers are
    // written as 0.
    void WriteRow8(const uint8_t* in, int count, uint8_t* dst) const
    {
        for (int i = 0; i < count; ++i, dst += m_Bytes, in += 4)
            Store(dst, m_R.Write8(in[0]) | m_G.Write8(in[1]) | m_B.Write8(in[2]) | m_A.Write8(in[3]));
    }
    // Accepts both kinds of format. Float elements are passed on unclamped, while integer channels
    // arrive in 0..1.
    void ReadRowF(const uint8_t* src, int count, float* out) const
    {
        for (int i = 0; i < count; ++i, src += m_Bytes, out += 4)
        {
            if (m_Format.IsFloat())
            {
                for (int c = 0; c < 4; ++c)
                    out[c] = m_Element[c] < 0 ? (c == 3 ? 1.0f : 0.0f) : Element(src, m_Element[c]);
            }
            else
            {
                const uint32_t w = Word(src);
                out[0] = m_R.ReadF(w, 0.0f);
                out[1] = m_G.ReadF(w, 0.0f);
                out[2] = m_B.ReadF(w, 0.0f);
                out[3] = m_A.ReadF(w, 1.0f);
            }
        }
    }
    void WriteRowF(const float* in, int count, uint8_t* dst) const
    {
        for (int i = 0; i < count; ++i, dst += m_Bytes, in += 4)
        {
            if (m_Format.IsFloat())
            {
                // Elements that no channel names are skipped, so the destination keeps its old
                // bytes there, unlike the integer branch, which zeroes uncovered bits.
                for (int c = 0; c < 4; ++c)
                    if (m_Element[c] >= 0)
                        SetElement(dst, m_Element[c], in[c]);
            }
            else
                Store(dst, m_R.WriteF(in[0]) | m_G.WriteF(in[1]) | m_B.WriteF(in[2]) | m_A.WriteF(in[3]));
        }
    }

private:
    // Turns a single-bit mask into its bit number: 4 gives element 2. Zero or several bits match
    // nothing and give -1, the mark of an absent channel.
    static int ElementOf(uint32_t mask)
    {
        for (int i = 0; i < 32; ++i)
            if (mask == (1u << i))
                return i;
        return -1;
    }
    float Element(const uint8_t* p, int index) const
    {
        if (m_Format.floatBits == 16)
        {
            uint16_t h;
            // A byte copy, because a row may start at any address and the element need not be
            // aligned.
            std::memcpy(&h, p + index * 2, 2);
            return HalfToFloat(h);
        }
        float f;
        std::memcpy(&f, p + index * 4, 4);
        return f;
    }
    void SetElement(uint8_t* p, int index, float v) const
    {
        if (m_Format.floatBits == 16)
        {
            const uint16_t h = FloatToHalf(v);
            std::memcpy(p + index * 2, &h, 2);
        }
        else
            std::memcpy(p + index * 4, &v, 4);
    }
    // Assembles the pixel lowest byte first on any host, so mask 0xFF << (8 * k) always means byte
    // k in memory; PrByteLayoutOf relies on this. A 3-byte pixel reads just its own three bytes,
    // which matters at the end of a buffer.
    uint32_t Word(const uint8_t* p) const
    {
        uint32_t w = 0;
        for (int i = 0; i < m_Bytes && i < 4; ++i)
            w |= static_cast<uint32_t>(p[i]) << (8 * i);
        return w;
    }
    void Store(uint8_t* p, uint32_t w) const
    {
        for (int i = 0; i < m_Bytes && i < 4; ++i)
            p[i] = static_cast<uint8_t>(w >> (8 * i));
    }

    PixelFormat m_Format;
    int m_Bytes;
    PrChannel m_R, m_G, m_B, m_A;
    int m_Element[4] = {-1, -1, -1, -1};
};

// Converts a row of count pixels between two formats: through floats when either side is float,
// otherwise through 8-bit channels (a narrower destination keeps the top bits).
struct PrConverter
{
    PrCodec src;
    PrCodec dst;
    bool viaFloat;
    // ReadRow fills the one buffer that viaFloat selects, and the caller must write from the same
    // one; the other stays empty.
    std::vector<uint8_t> row8;
    std::vector<float> rowF;

    PrConverter(const PixelFormat& d, const PixelFormat& s) : src(s), dst(d), viaFloat(d.IsFloat() || s.IsFloat()) {}

    void ReadRow(const uint8_t* p, int count)
    {
        if (viaFloat)
        {
            rowF.resize(static_cast<size_t>(count) * 4);
            src.ReadRowF(p, count, rowF.data());
        }
        else
        {
            row8.resize(static_cast<size_t>(count) * 4);
            src.ReadRow8(p, count, row8.data());
        }
    }
};

// Steps through the source in 16.16 fixed point, starting half a step in. Shrinking 4 pixels to 2
// gives a step of 2.0 and positions 1.0 and 3.0, so pixels 1 and 3 are taken; growing 2 to 4 gives
// 0, 0, 1, 1. Both surfaces must be non-empty, as the destination sides are divisors.
void PrPointScale(const Surface& dest, const Surface& source)
{
    PrConverter conv(dest.format, source.format);
    const uint32_t stepX = static_cast<uint32_t>((static_cast<uint64_t>(source.width) << 16) / dest.width);
    const uint32_t stepY = static_cast<uint32_t>((static_cast<uint64_t>(source.height) << 16) / dest.height);
    std::vector<uint8_t> out8;
    std::vector<float> outF;
    if (conv.viaFloat)
        outF.resize(static_cast<size_t>(dest.width) * 4);
    else
        out8.resize(static_cast<size_t>(dest.width) * 4);
    // Remembers which source row is decoded, so that enlarging, where neighbouring output rows
    // share a source row, decodes it once.
    int lastRow = -1;
    uint32_t posY = stepY / 2;
    for (int y = 0; y < dest.height; ++y, posY += stepY)
    {
        const int sy = std::min(static_cast<int>(posY >> 16), source.height - 1);
        if (sy != lastRow)
        {
            conv.ReadRow(source.image + static_cast<ptrdiff_t>(sy) * source.pitch, source.width);
            lastRow = sy;
        }
        uint32_t posX = stepX / 2;
        for (int x = 0; x < dest.width; ++x, posX += stepX)
        {
            const int sx = std::min(static_cast<int>(posX >> 16), source.width - 1);
            // Four channels per pixel: 16 bytes as floats, 4 as bytes.
            if (conv.viaFloat)
                std::memcpy(&outF[x * 4], &conv.rowF[sx * 4], 16);
            else
                std::memcpy(&out8[x * 4], &conv.row8[sx * 4], 4);
        }
        uint8_t* d = dest.image + static_cast<ptrdiff_t>(y) * dest.pitch;
        if (conv.viaFloat)
            conv.dst.WriteRowF(outF.data(), dest.width, d);
        else
            conv.dst.WriteRow8(out8.data(), dest.width, d);
    }
}

// Source positions of the bilinear filter along one axis: a shrinking axis samples at half a step minus
// half a pixel, so an exact halving averages pixel pairs; a growing one puts the end pixels on the ends.
void PrBilinearTaps(int src, int dst, std::vector<int>& index, std::vector<float>& frac)
{
    index.resize(dst);
    frac.resize(dst);
    double step, pos;
    if (dst <= src)
    {
        // Shrinking 4 to 2 gives step 2 and first position 0.5, so the taps lie at 0.5 and 2.5 and
        // average pixels 0 and 1, then 2 and 3. Equal sizes give step 1 from 0, which is the
        // identity.
        step = static_cast<double>(src) / dst;
        pos = step * 0.5 - 0.5;
    }
    else
    {
        // Here dst is at least 2, so the divisor is not zero. Growing 2 to 3 gives positions 0,
        // 0.5 and 1. A source of one pixel gives step 0 and repeats it.
        step = static_cast<double>(src - 1) / (dst - 1);
        pos = 0.0;
    }
    for (int i = 0; i < dst; ++i, pos += step)
    {
        double p = std::max(0.0, pos);
        int i0 = static_cast<int>(p);
        // The last pixel has no right neighbour, so the tap sits on it with weight 0. This also
        // absorbs rounding that accumulates in pos past the end.
        if (i0 >= src - 1)
        {
            index[i] = src - 1;
            frac[i] = 0.0f;
        }
        else
        {
            index[i] = i0;
            frac[i] = static_cast<float>(p - i0);
        }
    }
}

// Blends the four pixels around each tap in float RGBA. One codec serves both reading and writing,
// so the formats must be equal, which BlitImage checks first.
void PrBilinearScale(const Surface& dest, const Surface& source)
{
    PrCodec codec(source.format);
    std::vector<int> ix, iy;
    std::vector<float> fx, fy;
    PrBilinearTaps(source.width, dest.width, ix, fx);
    PrBilinearTaps(source.height, dest.height, iy, fy);
    const size_t sw = static_cast<size_t>(source.width) * 4;
    std::vector<float> row0(sw), row1(sw), out(static_cast<size_t>(dest.width) * 4);
    // Source rows held in row0 and row1; -1 matches no row, so the first pass loads both.
    int have0 = -1, have1 = -1;
    for (int y = 0; y < dest.height; ++y)
    {
        const int y0 = iy[y];
        const int y1 = std::min(y0 + 1, source.height - 1);
        if (have0 != y0)
        {
            // Taps move downwards, so the former lower row often becomes the upper one and is
            // swapped in instead of decoded again. The numbers are swapped with the buffers, or
            // the test on have1 below would trust the wrong row.
            if (have1 == y0)
                row0.swap(row1), std::swap(have0, have1);
            else
                codec.ReadRowF(source.image + static_cast<ptrdiff_t>(y0) * source.pitch, source.width, row0.data());
            have0 = y0;
        }
        if (have1 != y1)
        {
            codec.ReadRowF(source.image + static_cast<ptrdiff_t>(y1) * source.pitch, source.width, row1.data());
            have1 = y1;
        }
        const float wy = fy[y];
        for (int x = 0; x < dest.width; ++x)
        {
            const int x0 = ix[x];
            const int x1 = std::min(x0 + 1, source.width - 1);
            const float wx = fx[x];
            for (int c = 0; c < 4; ++c)
            {
                const float top = row0[x0 * 4 + c] * (1 - wx) + row0[x1 * 4 + c] * wx;
                const float bottom = row1[x0 * 4 + c] * (1 - wx) + row1[x1 * 4 + c] * wx;
                out[x * 4 + c] = top * (1 - wy) + bottom * wy;
            }
        }
        codec.WriteRowF(out.data(), dest.width, dest.image + static_cast<ptrdiff_t>(y) * dest.pitch);
    }
}

// Byte formats: every present channel fills one whole byte of the pixel (Alpha8, RGB24, BGR24 and the
// 32-bit orders). Conversions between them are byte moves and exact halvings are integer averages, so
// the common uploads and mip chains skip the per-channel masks of the general path.
struct PrByteLayout
{
    bool valid = false;
    int bytes = 0;
    int offset[4] = {-1, -1, -1, -1}; // byte of red, green, blue, alpha; -1 when absent
    uint32_t covered = 0;             // mask bits of the present channels
};

// Finds the memory byte of each channel: mask 0x00FF0000 is byte 2. The layout stays invalid for
// float formats, for channels that are not exactly one aligned byte (0xF800 in a 16-bit pixel),
// and for two channels sharing a byte.
PrByteLayout PrByteLayoutOf(const PixelFormat& f)
{
    PrByteLayout layout;
    if (f.IsFloat() || f.bits <= 0 || f.bits > 32 || f.bits % 8 != 0)
        return layout;
    layout.bytes = f.bits / 8;
    const uint32_t masks[4] = {f.redMask, f.greenMask, f.blueMask, f.alphaMask};
    for (int c = 0; c < 4; ++c)
    {
        if (!masks[c])
            continue;
        int k = 0;
        while (k < layout.bytes && masks[c] != (0xFFu << (8 * k)))
            ++k;
        if (k == layout.bytes || (layout.covered & masks[c]))
            return PrByteLayout();
        layout.offset[c] = k;
        layout.covered |= masks[c];
    }
    layout.valid = true;
    return layout;
}

// Where each destination byte comes from: a source byte (>= 0), or the constant of an absent channel
// (kFromZero: colour, and bytes no channel covers; kFromOpaque: alpha).
const int kFromZero = -1;
const int kFromOpaque = -2;

// Moves pixels through a small lookup. With SB = 3, kFromOpaque becomes index 4, which holds 0xFF,
// and kFromZero becomes index 3, which holds 0, so the inner loop has no branches. Fixed pixel
// sizes let the compiler unroll it. Only the first DB entries of from are used.
template<int SB, int DB>
void PrMoveBytes(uint8_t* dst, int dstPitch, const uint8_t* src, int srcPitch, int width, int height,
    const int (&from)[4])
{
    int index[DB];
    for (int j = 0; j < DB; ++j)
        index[j] = from[j] >= 0 ? from[j] : (from[j] == kFromOpaque ? SB + 1 : SB);
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* s = src + static_cast<ptrdiff_t>(y) * srcPitch;
        uint8_t* d = dst + static_cast<ptrdiff_t>(y) * dstPitch;
        // The pixel's bytes, then the two constants: every destination byte is one indexed read.
        uint8_t pixel[SB + 2];
        pixel[SB] = 0;
        pixel[SB + 1] = 0xFF;
        for (int x = 0; x < width; ++x, s += SB, d += DB)
        {
            std::memcpy(pixel, s, SB);
            for (int j = 0; j < DB; ++j)
                d[j] = pixel[index[j]];
        }
    }
}

#if PRCORE_X86_SHUFFLE
// Four-byte to four-byte moves are one byte shuffle of whole registers (plus the opaque alpha OR'd in):
// uploads such as ARGB32 to RGBA32 run at close to copying speed. Rows are done in blocks of 8 or 4
// pixels; the few pixels left of a row go through the same shuffle on a register filled from a copy.
struct PrShuffle4
{
    // Both tables are 32-byte aligned because the movers read them with aligned loads; the SSSE3
    // one uses the first 16 bytes.
    alignas(32) uint8_t shuffle[32];
    alignas(32) uint8_t opaque[32];

    // Repeats the four-byte pattern over the register: from = {1, 2, 3, 0} gives 1, 2, 3, 0, 5, 6,
    // 7, 4 and so on. The AVX2 shuffle indexes within each 16-byte half, hence k & 12, which
    // restarts at 0 for the upper half. Opaque bytes are zeroed by the shuffle first, so the OR
    // leaves exactly 0xFF.
    explicit PrShuffle4(const int (&from)[4])
    {
        for (int k = 0; k < 32; ++k)
        {
            const int f = from[k & 3];
            shuffle[k] = f >= 0 ? static_cast<uint8_t>((k & 12) + f) : 0x80; // 0x80: the byte is zeroed
            opaque[k] = f == kFromOpaque ? 0xFF : 0;
        }
    }
};

// The attribute allows these instructions in this function alone, so it may run only after the
// processor check in PrMove4x4Shuffled.
__attribute__((target("ssse3"))) void PrMove4x4SSSE3(uint8_t* dst, int dstPitch, const uint8_t* src, int srcPitch,
    int width, int height, const PrShuffle4& table)
{
    const __m128i shuffle = _mm_load_si128(reinterpret_cast<const __m128i*>(table.shuffle));
    const __m128i opaque = _mm_load_si128(reinterpret_cast<const __m128i*>(table.opaque));
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* s = src + static_cast<ptrdiff_t>(y) * srcPitch;
        uint8_t* d = dst + static_cast<ptrdiff_t>(y) * dstPitch;
        int x = 0;
        for (; x + 4 <= width; x += 4, s += 16, d += 16)
        {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_or_si128(_mm_shuffle_epi8(v, shuffle), opaque));
        }
        // Seven pixels are one block of 4 and a rest of 3. The rest goes through a local copy, so
        // no byte past the row's last pixel is read or written; those bytes may be padding, a
        // neighbouring image or the end of the buffer.
        if (x < width)
        {
            alignas(16) uint8_t rest[16] = {};
            const size_t bytes = static_cast<size_t>(width - x) * 4;
            std::memcpy(rest, s, bytes);
            const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(rest));
            _mm_store_si128(reinterpret_cast<__m128i*>(rest), _mm_or_si128(_mm_shuffle_epi8(v, shuffle), opaque));
            std::memcpy(d, rest, bytes);
        }
    }
}

// Same scheme as the SSSE3 mover with 8 pixels at a time: a row of 13 is one block and a rest of 5
// pixels, or 20 bytes.
__attribute__((target("avx2"))) void PrMove4x4AVX2(uint8_t* dst, int dstPitch, const uint8_t* src, int srcPitch,
    int width, int height, const PrShuffle4& table)
{
    const __m256i shuffle = _mm256_load_si256(reinterpret_cast<const __m256i*>(table.shuffle));
    const __m256i opaque = _mm256_load_si256(reinterpret_cast<const __m256i*>(table.opaque));
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* s = src + static_cast<ptrdiff_t>(y) * srcPitch;
        uint8_t* d = dst + static_cast<ptrdiff_t>(y) * dstPitch;
        int x = 0;
        for (; x + 8 <= width; x += 8, s += 32, d += 32)
        {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), _mm256_or_si256(_mm256_shuffle_epi8(v, shuffle), opaque));
        }
        if (x < width)
        {
            alignas(32) uint8_t rest[32] = {};
            const size_t bytes = static_cast<size_t>(width - x) * 4;
            std::memcpy(rest, s, bytes);
            const __m256i v = _mm256_load_si256(reinterpret_cast<const __m256i*>(rest));
            _mm256_store_si256(reinterpret_cast<__m256i*>(rest), _mm256_or_si256(_mm256_shuffle_epi8(v, shuffle), opaque));
            std::memcpy(d, rest, bytes);
        }
    }
}

// False when the processor has no byte shuffle (the portable loop then does the move).
bool PrMove4x4Shuffled(uint8_t* dst, int dstPitch, const uint8_t* src, int srcPitch, int width, int height,
    const int (&from)[4])
{
    // Detected once, on the first call, and kept for the life of the process.
    static const int level = __builtin_cpu_supports("avx2") ? 2 : (__builtin_cpu_supports("ssse3") ? 1 : 0);
    if (level == 0)
        return false;
    const PrShuffle4 table(from);
    if (level == 2)
        PrMove4x4AVX2(dst, dstPitch, src, srcPitch, width, height, table);
    else
        PrMove4x4SSSE3(dst, dstPitch, src, srcPitch, width, height, table);
    return true;
}
#endif

// Turns the run-time destination size into a template argument; the switch in PrConvertBytes does
// the same for the source size.
template<int SB>
bool PrMoveBytesTo(int dstBytes, uint8_t* dst, int dstPitch, const uint8_t* src, int srcPitch, int width,
    int height, const int (&from)[4])
{
    switch (dstBytes)
    {
        case 1: PrMoveBytes<SB, 1>(dst, dstPitch, src, srcPitch, width, height, from); return true;
        case 2: PrMoveBytes<SB, 2>(dst, dstPitch, src, srcPitch, width, height, from); return true;
        case 3: PrMoveBytes<SB, 3>(dst, dstPitch, src, srcPitch, width, height, from); return true;
        case 4: PrMoveBytes<SB, 4>(dst, dstPitch, src, srcPitch, width, height, from); return true;
        default: return false;
    }
}

// Converts between two byte formats; false (nothing written) when either is not one.
bool PrConvertBytes(uint8_t* dst, int dstPitch, const PixelFormat& df, const uint8_t* src, int srcPitch,
    const PixelFormat& sf, int width, int height)
{
    const PrByteLayout d = PrByteLayoutOf(df), s = PrByteLayoutOf(sf);
    if (!d.valid || !s.valid)
        return false;
    // Pixels are moved in place, which an overlapping source would see half written: the general path
    // reads whole rows first.
    const uintptr_t srcBegin = reinterpret_cast<uintptr_t>(src), dstBegin = reinterpret_cast<uintptr_t>(dst);
    // One past the last pixel byte, leaving out the padding of the last row. It needs height of at
    // least 1, which PrCopyRect ensures. The range includes the gaps between rows, so two
    // side-by-side rectangles of one image also count as overlapping and take the slower path.
    const uintptr_t srcEnd =
        srcBegin + static_cast<size_t>(height - 1) * srcPitch + static_cast<size_t>(width) * s.bytes;
    const uintptr_t dstEnd =
        dstBegin + static_cast<size_t>(height - 1) * dstPitch + static_cast<size_t>(width) * d.bytes;
    if (srcBegin < dstEnd && dstBegin < srcEnd)
        return false;
    // Indexed by destination byte. From blue, green, red in bytes 0 to 2 to red, green, blue,
    // alpha in bytes 0 to 3, it becomes {2, 1, 0, kFromOpaque}. The constants match what PrCodec
    // reads for absent channels.
    int from[4] = {kFromZero, kFromZero, kFromZero, kFromZero};
    for (int c = 0; c < 4; ++c)
        if (d.offset[c] >= 0)
            from[d.offset[c]] = s.offset[c] >= 0 ? s.offset[c] : (c == 3 ? kFromOpaque : kFromZero);
    switch (s.bytes)
    {
        case 1: return PrMoveBytesTo<1>(d.bytes, dst, dstPitch, src, srcPitch, width, height, from);
        case 2: return PrMoveBytesTo<2>(d.bytes, dst, dstPitch, src, srcPitch, width, height, from);
        case 3: return PrMoveBytesTo<3>(d.bytes, dst, dstPitch, src, srcPitch, width, height, from);
        case 4:
#if PRCORE_X86_SHUFFLE
            if (d.bytes == 4 && PrMove4x4Shuffled(dst, dstPitch, src, srcPitch, width, height, from))
                return true;
#endif
            return PrMoveBytesTo<4>(d.bytes, dst, dstPitch, src, srcPitch, width, height, from);
        default: return false;
    }
}

// An exact halving (or an unchanged side) of a byte format whose channels fill the whole pixel: each
// output byte is the average of the 1, 2 or 4 bytes it covers, rounded half up as the filter rounds.
// False when the sizes or the format do not fit.
bool PrHalveBytes(const Surface& dest, const Surface& source)
{
    // Only the source format is examined, so the caller must have checked that the destination's
    // is equal.
    const PrByteLayout layout = PrByteLayoutOf(source.format);
    const bool halfX = source.width == dest.width * 2, halfY = source.height == dest.height * 2;
    // Bytes outside the channels would be averaged here but zeroed by the general path, so the
    // channels must cover the whole pixel. Four bytes are a separate case because 1u << 32 is
    // undefined. A side may stay unchanged, so 4x1 to 2x1 fits, while 5 to 2 does not.
    if (!layout.valid || layout.covered != (layout.bytes == 4 ? 0xFFFFFFFFu : (1u << (8 * layout.bytes)) - 1) ||
        (!halfX && source.width != dest.width) || (!halfY && source.height != dest.height))
        return false;
    const int bytes = layout.bytes;
    const int stepX = halfX ? bytes : 0;
    const int count = (halfX ? 2 : 1) * (halfY ? 2 : 1);
    const int shift = count == 4 ? 2 : (count == 2 ? 1 : 0);
    for (int y = 0; y < dest.height; ++y)
    {
        const uint8_t* r0 = source.image + static_cast<ptrdiff_t>(halfY ? 2 * y : y) * source.pitch;
        const uint8_t* r1 = halfY ? r0 + source.pitch : r0;
        uint8_t* d = dest.image + static_cast<ptrdiff_t>(y) * dest.pitch;
        const int sourceStep = halfX ? 2 * bytes : bytes;
        for (int x = 0; x < dest.width; ++x, r0 += sourceStep, r1 += sourceStep, d += bytes)
            for (int j = 0; j < bytes; ++j)
            {
                int sum = r0[j] + (halfX ? r0[j + stepX] : 0);
                if (halfY)
                    sum += r1[j] + (halfX ? r1[j + stepX] : 0);
                // Adding half the count before the shift rounds up at one half: bytes 1 and 2 sum
                // to 3, and (3 + 1) >> 1 is 2.
                d[j] = static_cast<uint8_t>((sum + (count >> 1)) >> shift);
            }
    }
    return true;
}

// Copies the top-left overlap of two surfaces of width x height pixels, converting when needed.
void PrCopyRect(uint8_t* dst, int dstPitch, const PixelFormat& df, const uint8_t* src, int srcPitch,
    const PixelFormat& sf, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    // Equal formats are copied raw, so bits outside the channels survive here, while an integer
    // conversion zeroes them. memmove allows a row to overlap its own source.
    if (df == sf)
    {
        const size_t bytes = static_cast<size_t>(width) * sf.GetBytes();
        for (int y = 0; y < height; ++y)
            std::memmove(dst + static_cast<ptrdiff_t>(y) * dstPitch, src + static_cast<ptrdiff_t>(y) * srcPitch, bytes);
        return;
    }
    if (PrConvertBytes(dst, dstPitch, df, src, srcPitch, sf, width, height))
        return;
    // Reached by float formats, by channels that are not whole bytes and by overlapping memory. A
    // row is decoded in full before any of it is written.
    PrConverter conv(df, sf);
    for (int y = 0; y < height; ++y)
    {
        conv.ReadRow(src + static_cast<ptrdiff_t>(y) * srcPitch, width);
        uint8_t* d = dst + static_cast<ptrdiff_t>(y) * dstPitch;
        if (conv.viaFloat)
            conv.dst.WriteRowF(conv.rowF.data(), width, d);
        else
            conv.dst.WriteRow8(conv.row8.data(), width, d);
    }
}
} // namespace

void BlitImage(const Surface& dest, const Surface& source, BlitMode mode)
{
    if (dest.IsEmpty() || source.IsEmpty())
        return;
    const bool sameSize = dest.width == source.width && dest.height == source.height;
    // Equal sizes need no filter, so the mode is ignored. kBlitCopy with different sizes copies
    // the top-left overlap and leaves the rest of the destination as it was.
    if (sameSize || mode == kBlitCopy)
    {
        PrCopyRect(dest.image, dest.pitch, dest.format, source.image, source.pitch, source.format,
            std::min(dest.width, source.width), std::min(dest.height, source.height));
        return;
    }
    // Bilinear filtering works within one format; with differing formats the request falls back to
    // point sampling, which converts as it goes.
    if (mode == kBlitBilinear && dest.format == source.format)
    {
        if (!PrHalveBytes(dest, source))
            PrBilinearScale(dest, source);
    }
    else
        PrPointScale(dest, source);
}

void BlitImage(const Surface& dest, int x, int y, const Surface& source)
{
    if (dest.IsEmpty() || source.IsEmpty())
        return;
    // Clips in 64 bits, so x plus the width cannot overflow. With x = -3, a source 10 wide and a
    // destination 8 wide, x0 is 0 and x1 is 7: seven pixels are copied, starting at source column
    // 3.
    const int64_t x0 = std::max<int64_t>(0, x), y0 = std::max<int64_t>(0, y);
    const int64_t x1 = std::min<int64_t>(dest.width, static_cast<int64_t>(x) + source.width);
    const int64_t y1 = std::min<int64_t>(dest.height, static_cast<int64_t>(y) + source.height);
    if (x1 <= x0 || y1 <= y0)
        return;
    const uint8_t* src = source.image + (y0 - y) * source.pitch + (x0 - x) * source.format.GetBytes();
    uint8_t* dst = dest.image + y0 * dest.pitch + x0 * dest.format.GetBytes();
    PrCopyRect(dst, dest.pitch, dest.format, src, source.pitch, source.format, static_cast<int>(x1 - x0),
        static_cast<int>(y1 - y0));
}

// Swaps rows from both ends towards the middle through one temporary row: height 5 swaps 0 with 4
// and 1 with 3, and row 2 stays. Only pixel bytes move; padding up to the pitch is untouched.
void FlipImageY(const Surface& surface)
{
    if (surface.IsEmpty())
        return;
    const size_t bytes = static_cast<size_t>(surface.width) * surface.format.GetBytes();
    std::vector<uint8_t> tmp(bytes);
    for (int i = 0, j = surface.height - 1; i < j; ++i, --j)
    {
        uint8_t* a = surface.image + static_cast<ptrdiff_t>(i) * surface.pitch;
        uint8_t* b = surface.image + static_cast<ptrdiff_t>(j) * surface.pitch;
        std::memcpy(tmp.data(), a, bytes);
        std::memcpy(a, b, bytes);
        std::memcpy(b, tmp.data(), bytes);
    }
}
} // namespace prcore
