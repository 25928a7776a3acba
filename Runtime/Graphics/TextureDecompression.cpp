/*
 * Decodes ETC2, PVRTC and DXT texture levels in software into 32-bit RGBA pixels with red in the
 * lowest byte. The public functions at the end pick a level decoder by format; it checks sizes and
 * pointers and then fills destination rows that are destinationWidth pixels apart. ETC2 and DXT
 * blocks stand alone, so each is decoded into a 16-pixel scratch array and clipped while being
 * copied out. A PVRTC pixel mixes four neighbouring blocks, so that path works pixel by pixel
 * through a decoder object built for one level. With too little data ETC2 still writes what it can
 * and returns false, while PVRTC and DXT write nothing.
 */
#include "Runtime/Graphics/TextureDecompression.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Each channel must already lie in 0..255: a larger or negative value would spill into the
// channels above it, which is why decoders clamp before packing.
inline uint32_t PackRGBA(int r, int g, int b, int a)
{
    return static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16) |
           (static_cast<uint32_t>(a) << 24);
}

inline int Clamp255(int v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// ETC2 and EAC blocks are big-endian, so bit 63 of the result is the top bit of the first byte.
// The bit positions in the two block decoders count from this layout.
inline uint64_t ReadBigEndian64(const uint8_t* p)
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | p[i];
    return v;
}

// Rounds up, because a partly covered block is still stored whole: 4 pixels take 1 block, 5 take
// 2, and 0 take none.
inline int BlockCount(int size)
{
    return (size + 3) / 4;
}

// ---- ETC2 -------------------------------------------------------------------------------------------

struct DecompressETC2Block
{
    // The row is the 3-bit table number of a half block, the column the 2-bit pixel index. Columns
    // 2 and 3 negate columns 0 and 1.
    static const int modifierLUT[8][4];
    // Distances by which the T and H modes move a base colour up and down to make their paint
    // colours.
    static const int distTable[8];

    // Decodes one 8-byte colour block into 16 pixels indexed [y * 4 + x]. punchThrough selects the
    // RGBA1 rules: bit 33 is then the opaque flag and the block is always of the differential family.
    static void Decode(uint64_t b, bool punchThrough, uint32_t out[16])
    {
        // One bit with two meanings: it chooses individual or differential colours in plain
        // blocks, and opaque or not in punch-through blocks.
        const bool diff = (b >> 33) & 1;
        const bool opaque = !punchThrough || diff;
        const bool flip = (b >> 32) & 1;
        // Takes count bits whose topmost is bit hi: bits(63, 4) shifts right by 60 and masks with
        // 15.
        const auto bits = [b](int hi, int count) { return static_cast<int>((b >> (hi - count + 1)) & ((1u << count) - 1)); };

        if (!punchThrough && !diff)
        {
            int base[2][3];
            for (int c = 0; c < 3; ++c)
            {
                // Multiplying by 17 repeats the nibble, so 0 stays 0, 10 (0xA) becomes 170 (0xAA)
                // and 15 becomes 255.
                base[0][c] = bits(63 - 8 * c, 4) * 17;
                base[1][c] = bits(59 - 8 * c, 4) * 17;
            }
            DecodeSubblocks(b, base, flip, true, out);
            return;
        }

        const int r = bits(63, 5), g = bits(55, 5), bl = bits(47, 5);
        // The second colour is stored as a signed 3-bit step, -4 to 3, from the first.
        const int dr = SignExtend3(bits(58, 3)), dg = SignExtend3(bits(50, 3)), db = SignExtend3(bits(42, 3));
        // A sum outside 0..31 is no colour but the signal for another mode: r = 30 with dr = 3
        // gives 33 and selects T. The test order is part of the format, since a block whose red
        // overflows is T whatever green and blue hold. Planar has no transparent pixels, so it
        // does not take the opaque flag.
        if (r + dr < 0 || r + dr > 31)
            DecodeT(b, opaque, out);
        else if (g + dg < 0 || g + dg > 31)
            DecodeH(b, opaque, out);
        else if (bl + db < 0 || bl + db > 31)
            DecodePlanar(b, out);
        else
        {
            // All three sums have passed the range tests, so both colours fit in 5 bits before
            // they are widened.
            const int c1[3] = {r, g, bl};
            const int c2[3] = {r + dr, g + dg, bl + db};
            int base[2][3];
            for (int c = 0; c < 3; ++c)
            {
                base[0][c] = Extend5(c1[c]);
                base[1][c] = Extend5(c2[c]);
            }
            DecodeSubblocks(b, base, flip, opaque, out);
        }
    }

    // Reads a 3-bit two's complement number: 3 stays 3, 4 becomes -4 and 7 becomes -1.
    static int SignExtend3(int v) { return v >= 4 ? v - 8 : v; }
    // Fills the new low bits with the top bits so that full scale stays full scale: 31 gives 248 |
    // 7 = 255, where a plain shift would stop at 248. The 6-bit and 7-bit forms work alike.
    static int Extend5(int v) { return (v << 3) | (v >> 2); }
    static int Extend6(int v) { return (v << 2) | (v >> 4); }
    static int Extend7(int v) { return (v << 1) | (v >> 6); }

    // The 2-bit index of pixel (x, y): most significant bit at 16 + k, least at k, k = x * 4 + y.
    static int PixelIndex(uint64_t b, int x, int y)
    {
        const int k = x * 4 + y;
        return static_cast<int>((((b >> (16 + k)) & 1) << 1) | ((b >> k) & 1));
    }

    static void DecodeSubblocks(uint64_t b, const int base[2][3], bool flip, bool opaque, uint32_t out[16])
    {
        // The first table number belongs to the left or top half, the second to the right or
        // bottom half, matching base[0] and base[1].
        const int table[2] = {static_cast<int>((b >> 37) & 7), static_cast<int>((b >> 34) & 7)};
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                // With flip set the halves are the top and bottom two rows, otherwise the left and
                // right two columns.
                const int sub = flip ? (y >= 2) : (x >= 2);
                const int index = PixelIndex(b, x, y);
                // In a block that is not opaque, index 2 is a hole: colour and alpha are both
                // zero.
                if (!opaque && index == 2)
                {
                    out[y * 4 + x] = 0;
                    continue;
                }
                // Such a block also gives up the modifier for index 0, which then shows the base
                // colour itself. With table 0, index 0 adds 2 in an opaque block and 0 here;
                // indices 1 and 3 work as usual.
                const int mod = (!opaque && index == 0) ? 0 : modifierLUT[table[sub]][index];
                out[y * 4 + x] = PackRGBA(Clamp255(base[sub][0] + mod), Clamp255(base[sub][1] + mod),
                    Clamp255(base[sub][2] + mod), 255);
            }
    }

    // Last step of the T and H modes: each pixel index picks one of four ready colours, already
    // clamped, and index 2 becomes a hole when the block is not opaque.
    static void Paint(uint64_t b, const int paint[4][3], bool opaque, uint32_t out[16])
    {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                const int index = PixelIndex(b, x, y);
                if (!opaque && index == 2)
                    out[y * 4 + x] = 0;
                else
                    out[y * 4 + x] = PackRGBA(paint[index][0], paint[index][1], paint[index][2], 255);
            }
    }

    // Builds four paints from two 4-bit-per-channel colours: the first as it is, and the second
    // plain, lighter and darker by one distance.
    static void DecodeT(uint64_t b, bool opaque, uint32_t out[16])
    {
        const auto bits = [b](int hi, int count) { return static_cast<int>((b >> (hi - count + 1)) & ((1u << count) - 1)); };
        // The red nibble is split around bit 58. That bit and bits 63 to 61 carry no colour, which
        // leaves them free to force the red overflow that marks this mode.
        const int c1[3] = {((bits(60, 2) << 2) | bits(57, 2)) * 17, bits(55, 4) * 17, bits(51, 4) * 17};
        const int c2[3] = {bits(47, 4) * 17, bits(43, 4) * 17, bits(39, 4) * 17};
        // Bit 33 is skipped because it is the differential or opaque flag. Bits 35, 34 and 32 set
        // to 1, 0, 1 give entry 5, a distance of 32.
        const int d = distTable[(bits(35, 2) << 1) | bits(32, 1)];
        int paint[4][3];
        for (int c = 0; c < 3; ++c)
        {
            paint[0][c] = c1[c];
            paint[1][c] = Clamp255(c2[c] + d);
            paint[2][c] = c2[c];
            paint[3][c] = Clamp255(c2[c] - d);
        }
        Paint(b, paint, opaque, out);
    }

    // Builds four paints from two colours, each moved up and down by the same distance; neither
    // base colour appears unchanged unless clamping brings it back.
    static void DecodeH(uint64_t b, bool opaque, uint32_t out[16])
    {
        const auto bits = [b](int hi, int count) { return static_cast<int>((b >> (hi - count + 1)) & ((1u << count) - 1)); };
        // The bits left out of the first colour (63, 55 to 53 and 50) let a block keep the red sum
        // in range while pushing green out of it, as Decode tests in that order.
        const int c1[3] = {bits(62, 4) * 17, ((bits(58, 3) << 1) | bits(52, 1)) * 17,
            ((bits(51, 1) << 3) | bits(49, 3)) * 17};
        const int c2[3] = {bits(46, 4) * 17, bits(42, 4) * 17, bits(38, 4) * 17};
        const int v1 = (c1[0] << 16) | (c1[1] << 8) | c1[2];
        const int v2 = (c2[0] << 16) | (c2[1] << 8) | c2[2];
        // The lowest bit of the distance number is not stored but implied by the order of the two
        // colours. With stored bits 1 and 0 the entry is 5 (32) if the first colour is at least
        // the second, else 4 (23). The comparison must use the full red, green, blue value.
        const int d = distTable[(bits(34, 1) << 2) | (bits(32, 1) << 1) | (v1 >= v2 ? 1 : 0)];
        int paint[4][3];
        for (int c = 0; c < 3; ++c)
        {
            paint[0][c] = Clamp255(c1[c] + d);
            paint[1][c] = Clamp255(c1[c] - d);
            paint[2][c] = Clamp255(c2[c] + d);
            paint[3][c] = Clamp255(c2[c] - d);
        }
        Paint(b, paint, opaque, out);
    }

    // Describes a smooth gradient by three colours: o at pixel (0, 0), h at x = 4 and v at y = 4.
    // The last two lie just outside the block, and there are no pixel indices.
    static void DecodePlanar(uint64_t b, uint32_t out[16])
    {
        const auto bits = [b](int hi, int count) { return static_cast<int>((b >> (hi - count + 1)) & ((1u << count) - 1)); };
        const int ro = Extend6(bits(62, 6));
        const int go = Extend7((bits(56, 1) << 6) | bits(54, 6));
        const int bo = Extend6((bits(48, 1) << 5) | (bits(44, 2) << 3) | bits(41, 3));
        const int rh = Extend6((bits(38, 5) << 1) | bits(32, 1));
        const int gh = Extend7(bits(31, 7));
        const int bh = Extend6(bits(24, 6));
        const int rv = Extend6(bits(18, 6));
        const int gv = Extend7(bits(12, 7));
        const int bv = Extend6(bits(5, 6));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                // (v + 2) >> 2 with a floor shift for negative sums.
                const auto plane = [x, y](int o, int h, int v) {
                    // The sum is four times the colour, and the 2 rounds to nearest: with o = 0, h
                    // = 255, v = 0, x = 2 and y = 0 it is 512, giving 128. Pixels far from the
                    // origin can leave 0..255, hence the clamp.
                    const int s = x * (h - o) + y * (v - o) + 4 * o + 2;
                    return Clamp255(s >= 0 ? s >> 2 : -((-s + 3) >> 2));
                };
                out[y * 4 + x] = PackRGBA(plane(ro, rh, rv), plane(go, gh, gv), plane(bo, bh, bv), 255);
            }
    }
};

const int DecompressETC2Block::modifierLUT[8][4] = {
    {2, 8, -2, -8}, {5, 17, -5, -17}, {9, 29, -9, -29}, {13, 42, -13, -42},
    {18, 60, -18, -60}, {24, 80, -24, -80}, {33, 106, -33, -106}, {47, 183, -47, -183},
};
const int DecompressETC2Block::distTable[8] = {3, 6, 11, 16, 23, 32, 41, 64};

struct DecompressEAC8Block
{
    // Each row has four steps down followed by four steps up; the block's 4-bit table number picks
    // the row and the pixel's 3-bit index the column.
    static const int modifierLUT[16][8];

    // Replaces the alpha byte of the 16 pixels with the EAC-decoded alpha of the block.
    static void DecodeAlpha(uint64_t b, uint32_t out[16])
    {
        const int base = static_cast<int>(b >> 56);
        const int multiplier = static_cast<int>((b >> 52) & 0xF);
        const int table = static_cast<int>((b >> 48) & 0xF);
        for (int k = 0; k < 16; ++k)
        {
            // The 16 indices fill the low 48 bits from the top: k = 0 sits in bits 47 to 45, k =
            // 15 in bits 2 to 0. They run down the columns, so k = 5 is x = 1, y = 1.
            const int index = static_cast<int>((b >> (45 - 3 * k)) & 7);
            // For base 100, multiplier 2, table 0 and index 3 this is 100 - 15 * 2 = 70. A
            // multiplier of 0 gives the whole block the base alpha.
            const int alpha = Clamp255(base + modifierLUT[table][index] * multiplier);
            const int x = k / 4, y = k % 4;
            out[y * 4 + x] = (out[y * 4 + x] & 0x00FFFFFFu) | (static_cast<uint32_t>(alpha) << 24);
        }
    }
};

const int DecompressEAC8Block::modifierLUT[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
    {-2, -4, -6, -13, 1, 3, 5, 12}, {-3, -6, -8, -12, 2, 5, 7, 11}, {-3, -7, -9, -11, 2, 6, 8, 10},
    {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10}, {-2, -6, -8, -10, 1, 5, 7, 9},
    {-2, -5, -8, -10, 1, 4, 7, 9}, {-2, -4, -8, -10, 1, 3, 7, 9}, {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9}, {-1, -2, -3, -10, 0, 1, 2, 9}, {-4, -6, -8, -9, 3, 5, 7, 8},
    {-3, -5, -7, -9, 2, 4, 6, 8},
};

// The variant sets the block size and whether the colour block follows the punch-through rules;
// the walk over the level is the same.
enum ETC2Variant
{
    kETC2RGB,
    kETC2RGBA1,
    kETC2RGBA8,
};

// Returns true only if the source holds the whole level. When it is short, the blocks present are
// decoded, the others become zero pixels and the result is false, so false does not mean an
// untouched destination.
bool DecodeETC2Level(ETC2Variant variant, uint32_t* destination, const uint8_t* source, size_t sourceSize, int width,
    int height, int destinationWidth, int destinationHeight)
{
    if (width < 0 || height < 0 || destinationWidth < 0 || destinationHeight < 0)
    {
        ErrorString("ETC2 decoding: negative image size");
        return false;
    }
    // An empty level succeeds before the pointers are looked at, so they may be null here.
    if (width == 0 || height == 0 || destinationWidth == 0 || destinationHeight == 0)
        return true;
    // A null source is accepted with a size of 0; each visited block then counts as absent and is
    // written as zeros.
    if (!destination || (!source && sourceSize > 0))
    {
        ErrorString("ETC2 decoding: no source or destination");
        return false;
    }
    const size_t blockBytes = variant == kETC2RGBA8 ? 16 : 8;
    const int blocksX = BlockCount(width), blocksY = BlockCount(height);
    // Measured over the whole level, not just the visited part, so a small destination can be
    // filled completely from real data and the call still return false.
    const bool complete = static_cast<size_t>(blocksX) * static_cast<size_t>(blocksY) * blockBytes <= sourceSize;
    // Only blocks that reach the destination are visited, so sizes far beyond the data cannot spin.
    const int visitX = std::min(blocksX, BlockCount(destinationWidth));
    const int visitY = std::min(blocksY, BlockCount(destinationHeight));
    uint32_t pixels[16];
    for (int by = 0; by < visitY; ++by)
        for (int bx = 0; bx < visitX; ++bx)
        {
            // Rows of blocks are blocksX apart in the source even if fewer are visited; using
            // visitX here would shift each row after the first whenever the destination is
            // narrower.
            const size_t offset = (static_cast<size_t>(by) * blocksX + bx) * blockBytes;
            if (offset + blockBytes <= sourceSize)
            {
                const uint8_t* block = source + offset;
                if (variant == kETC2RGBA8)
                {
                    // The alpha half comes first in the 16 bytes but is decoded second, because
                    // DecodeAlpha replaces the alpha byte of pixels that must already hold their
                    // colour.
                    DecompressETC2Block::Decode(ReadBigEndian64(block + 8), false, pixels);
                    DecompressEAC8Block::DecodeAlpha(ReadBigEndian64(block), pixels);
                }
                else
                    DecompressETC2Block::Decode(ReadBigEndian64(block), variant == kETC2RGBA1, pixels);
            }
            else
                std::fill(pixels, pixels + 16, 0u);
            for (int y = 0; y < 4; ++y)
            {
                const int dy = by * 4 + y;
                // Clips to the destination, not to the image: a level 5 pixels wide in a
                // destination 8 wide also gets the padding columns 5 to 7 of its second block.
                if (dy >= destinationHeight)
                    break;
                for (int x = 0; x < 4; ++x)
                {
                    const int dx = bx * 4 + x;
                    if (dx >= destinationWidth)
                        break;
                    destination[static_cast<size_t>(dy) * destinationWidth + dx] = pixels[y * 4 + x];
                }
            }
        }
    // Reported once after the walk, so a short level logs one error and not one per block.
    if (!complete)
        ErrorString(Format("ETC2 decoding: %zu bytes of block data are too few for a %dx%d level", sourceSize, width,
            height));
    return complete;
}

// ---- PVRTC ------------------------------------------------------------------------------------------

struct PVRTCColours
{
    int a[4]; // colour A: 5-bit r, g, b, 4-bit alpha
    int b[4];
    bool modeBit;
};

// Splits the word into colour A (low half) and B (high half). Bit 15 of each half selects an
// opaque form or a translucent one with fewer colour bits; both are widened to the same 5-bit
// colour and 4-bit alpha so that blocks of either form can be mixed.
void Unpack5554Colour(uint32_t colourWord, PVRTCColours& out)
{
    const uint32_t rawA = colourWord & 0xFFFF;
    const uint32_t rawB = colourWord >> 16;
    if (rawA & 0x8000)
    {
        out.a[0] = (rawA >> 10) & 0x1F;
        out.a[1] = (rawA >> 5) & 0x1F;
        // Bit 0 of the word is the block's mode flag, so A has one blue bit less than B; its top
        // blue bit is repeated to fill the gap.
        out.a[2] = (rawA & 0x1E) | ((rawA >> 4) & 1);
        out.a[3] = 0xF;
    }
    else
    {
        out.a[0] = ((rawA >> 7) & 0x1E) | ((rawA >> 11) & 1);
        out.a[1] = ((rawA >> 3) & 0x1E) | ((rawA >> 7) & 1);
        out.a[2] = ((rawA << 1) & 0x1C) | ((rawA >> 2) & 3);
        // Three stored alpha bits go into the upper part of four, so the largest translucent alpha
        // is 14, below the 15 of the opaque form.
        out.a[3] = (rawA >> 11) & 0xE;
    }
    if (rawB & 0x8000)
    {
        out.b[0] = (rawB >> 10) & 0x1F;
        out.b[1] = (rawB >> 5) & 0x1F;
        out.b[2] = rawB & 0x1F;
        out.b[3] = 0xF;
    }
    else
    {
        out.b[0] = ((rawB >> 7) & 0x1E) | ((rawB >> 11) & 1);
        out.b[1] = ((rawB >> 3) & 0x1E) | ((rawB >> 7) & 1);
        out.b[2] = ((rawB << 1) & 0x1E) | ((rawB >> 3) & 1);
        out.b[3] = (rawB >> 11) & 0xE;
    }
    out.modeBit = colourWord & 1;
}

// Gives a block's place in Morton order by interleaving the coordinate bits, y in the even places
// and x in the odd ones. Beyond the shorter side, the rest of the longer coordinate goes on top.
// In a grid 8 wide and 2 high, block (5, 1) gives 3 from the low bits plus 2 << 2, so 11. The row
// count comes before the column count in the parameters.
uint32_t TwiddlePVRTC(int blocksY, int blocksX, int bx, int by)
{
    const int minDimension = std::min(blocksX, blocksY);
    uint32_t twiddled = 0;
    int shift = 0;
    for (int bit = 1; bit < minDimension; bit <<= 1, ++shift)
    {
        if (by & bit)
            twiddled |= 1u << (2 * shift);
        if (bx & bit)
            twiddled |= 1u << (2 * shift + 1);
    }
    const int rest = (blocksX > blocksY ? bx : by) >> shift;
    return twiddled | (static_cast<uint32_t>(rest) << (2 * shift));
}

// Works out single pixels of one PVRTC level. It reads the caller's data without copying it, so
// the data must outlive the object. Both grid sides must be powers of two and the data must cover
// the whole grid, since nothing is checked here; DecodePVRTCLevel does that first.
class PVRTCDecoder
{
public:
    PVRTCDecoder(const uint8_t* data, int blocksX, int blocksY, bool twoBit)
        : m_Data(data), m_BlocksX(blocksX), m_BlocksY(blocksY), m_TwoBit(twoBit), m_BlockW(twoBit ? 8 : 4)
    {
        // The Morton address splits into a column part and a row part; both are tabled once (on the
        // stack) for grids that fit, which covers every texture size the devices take.
        m_Tabled = blocksX <= kMaxTabledBlocks && blocksY <= kMaxTabledBlocks;
        if (m_Tabled)
        {
            // Each address bit depends on either the column or the row, never on both, so the part
            // taken at row 0 and the part taken at column 0 can later be joined with a plain OR.
            for (int bx = 0; bx < blocksX; ++bx)
                m_ColumnPart[bx] = TwiddlePVRTC(blocksY, blocksX, bx, 0);
            for (int by = 0; by < blocksY; ++by)
                m_RowPart[by] = TwiddlePVRTC(blocksY, blocksX, 0, by);
        }
    }

    uint32_t Pixel(int x, int y)
    {
        const int gridW = m_BlocksX * m_BlockW, gridH = m_BlocksY * 4;
        const int half = m_BlockW / 2;
        // The four blocks around the pixel: the grid is offset by half a block and wraps.
        const int ox = (x - half + gridW) & (gridW - 1);
        const int oy = (y - 2 + gridH) & (gridH - 1);
        // In a 4-bit grid 8 pixels wide, x = 0 gives ox = 6: bx0 is block 1, bx1 wraps to block 0
        // and u is 2, halfway between them.
        const int bx0 = ox / m_BlockW, by0 = oy / 4;
        const int bx1 = (bx0 + 1) & (m_BlocksX - 1), by1 = (by0 + 1) & (m_BlocksY - 1);
        const uint32_t addr[4] = {Address(bx0, by0), Address(bx1, by0), Address(bx0, by1), Address(bx1, by1)};
        // The same four blocks serve m_BlockW neighbouring pixels of a row, so their colours are
        // unpacked again only when the set changes.
        if (std::memcmp(addr, m_Cached, sizeof(addr)) != 0 || !m_HaveCache)
        {
            for (int i = 0; i < 4; ++i)
                Unpack5554Colour(ColourWord(addr[i]), m_Colours[i]);
            std::memcpy(m_Cached, addr, sizeof(addr));
            m_HaveCache = true;
        }
        const int u = ox % m_BlockW, v = oy % 4;
        int colourA[4], colourB[4];
        Interpolate(u, v, true, colourA);
        Interpolate(u, v, false, colourB);

        bool punchThrough = false;
        // The weight comes from the block that contains the pixel, so it takes the plain x and y,
        // while the colours above use the shifted grid.
        const int weight = m_TwoBit ? Weight2(x, y) : Weight4(x, y, punchThrough);
        int out[4];
        // Weights are eighths, 0 for pure A and 8 for pure B: A = 100, B = 200 and weight 3 give
        // (800 + 300) / 8 = 137. The result stays between A and B, so it needs no clamp.
        for (int c = 0; c < 4; ++c)
            out[c] = (colourA[c] * 8 + (colourB[c] - colourA[c]) * weight) / 8;
        // Only alpha is cleared; the colour keeps its even mix of A and B.
        if (punchThrough)
            out[3] = 0;
        return PackRGBA(out[0], out[1], out[2], out[3]);
    }

private:
    // Weights in eighths for the four modulation values. The second table serves 4-bit blocks with
    // the mode flag set, where values 1 and 2 both mean half and 2 also clears alpha.
    static const int RepVals0[4];
    static const int RepVals1[4];

    uint32_t Address(int bx, int by) const
    {
        return m_Tabled ? (m_ColumnPart[bx] | m_RowPart[by]) : TwiddlePVRTC(m_BlocksY, m_BlocksX, bx, by);
    }
    uint32_t Word(uint32_t address, int which) const
    {
        uint32_t w;
        // Copied with memcpy because block data need not be aligned for a 32-bit read. Word 0 of a
        // block is its modulation, word 1 its colours.
        std::memcpy(&w, m_Data + static_cast<size_t>(address) * 8 + which * 4, 4);
        return w;
    }
    uint32_t ColourWord(uint32_t address) const { return Word(address, 1); }

    // Bilinear mix of colour A (or B) of the four blocks, widened to 8 bits a channel.
    void Interpolate(int u, int v, bool first, int out[4]) const
    {
        const int w = m_BlockW;
        // In the order of addr in Pixel. They add up to 4 * m_BlockW: for 4-bit blocks u = 2, v =
        // 1 gives 6, 6, 2, 2, which is 16.
        const int weights[4] = {(w - u) * (4 - v), u * (4 - v), (w - u) * v, u * v};
        for (int c = 0; c < 4; ++c)
        {
            int sum = 0;
            for (int i = 0; i < 4; ++i)
                sum += weights[i] * (first ? m_Colours[i].a[c] : m_Colours[i].b[c]);
            // The shifts divide out the weight total and repeat the top bits in one go. Full 5-bit
            // red in a 4-bit block sums to 31 * 16 = 496, and 7 + 248 = 255; full alpha sums to
            // 240, and 15 + 240 = 255. The 2-bit format has twice the total, hence one more shift.
            if (m_TwoBit)
                out[c] = c == 3 ? (sum >> 5) + (sum >> 1) : (sum >> 7) + (sum >> 2);
            else
                out[c] = c == 3 ? (sum >> 4) + sum : (sum >> 6) + (sum >> 1);
        }
    }

    int Weight4(int x, int y, bool& punchThrough) const
    {
        const uint32_t address = Address(x / 4, y / 4);
        const bool mode = ColourWord(address) & 1;
        // Two bits a pixel, row by row from the lowest bit: pixel (1, 2) of a block is in bits 18
        // and 19.
        const int index = static_cast<int>((Word(address, 0) >> (2 * ((y & 3) * 4 + (x & 3)))) & 3);
        if (mode)
        {
            // Written only in this mode, so the caller has to start it at false.
            punchThrough = index == 2;
            return RepVals1[index];
        }
        return RepVals0[index];
    }

    // Stored modulation of a pixel of the 2-bit format, and the block's mode (0 direct, 1 average of
    // four, 2 horizontal, 3 vertical).
    void Stored2(int x, int y, int& value, int& mode) const
    {
        // Neighbours asked for by Weight2 may lie one pixel outside the level; masking wraps them,
        // so x = -1 in a grid 16 wide reads column 15.
        x &= m_BlocksX * 8 - 1;
        y &= m_BlocksY * 4 - 1;
        const uint32_t address = Address(x / 8, y / 4);
        uint32_t bits = Word(address, 0);
        const int px = x & 7, py = y & 3;
        if (!(ColourWord(address) & 1))
        {
            mode = 0;
            // One bit a pixel in this mode, stretched to 0 or 3 so that RepVals0 turns it into
            // pure A or pure B.
            value = (bits >> (py * 8 + px)) & 1 ? 3 : 0;
            return;
        }
        mode = 1;
        if (bits & 1)
        {
            // Bits 0 and 20 are borrowed from two stored values to carry the mode. The direction
            // must be read before bit 20 is overwritten below; each borrowed bit is then replaced
            // by a copy of the upper bit of its pair, so these two values can only be 0 or 3.
            mode = (bits & (1u << 20)) ? 3 : 2;
            if (bits & (1u << 21))
                bits |= 1u << 20;
            else
                bits &= ~(1u << 20);
        }
        if (bits & 2)
            bits |= 1;
        else
            bits &= ~1u;
        // Values are stored in a checkerboard, for pixels where x and y are both even or both odd;
        // 32 bits thus hold 16 values of 2 bits.
        if ((px ^ py) & 1)
        {
            value = -1; // not stored: interpolated from the neighbours
            return;
        }
        // Halving the pixel number packs the checkerboard: columns 0, 2, 4, 6 of row 0 take slots
        // 0 to 3, columns 1, 3, 5, 7 of row 1 take slots 4 to 7.
        const int slot = (py * 8 + px) / 2;
        value = static_cast<int>((bits >> (2 * slot)) & 3);
    }

    int Weight2(int x, int y) const
    {
        int value, mode;
        Stored2(x, y, value, mode);
        if (mode == 0 || value >= 0)
            return RepVals0[value];
        // A pixel next to an unstored one has the other parity, so it has a value of its own, read
        // under the mode of whichever block it falls in.
        const auto at = [this](int px, int py) {
            int v, m;
            Stored2(px, py, v, m);
            return v >= 0 ? RepVals0[v] : 0;
        };
        // The averages are of weights, not raw values, and round to nearest: 8, 5, 3 and 3 give
        // (19 + 2) / 4 = 5.
        if (mode == 1)
            return (at(x, y - 1) + at(x, y + 1) + at(x - 1, y) + at(x + 1, y) + 2) / 4;
        if (mode == 2)
            return (at(x - 1, y) + at(x + 1, y) + 1) / 2;
        return (at(x, y - 1) + at(x, y + 1) + 1) / 2;
    }

    const uint8_t* m_Data;
    int m_BlocksX, m_BlocksY;
    bool m_TwoBit;
    int m_BlockW;
    // The two tables of this length take 16 KB inside the object, which DecodePVRTCLevel keeps on
    // the stack. Larger grids compute each address when it is needed.
    static constexpr int kMaxTabledBlocks = 2048;
    bool m_Tabled = false;
    uint32_t m_ColumnPart[kMaxTabledBlocks];
    uint32_t m_RowPart[kMaxTabledBlocks];
    uint32_t m_Cached[4] = {};
    bool m_HaveCache = false;
    // Unpacked colours of the blocks whose addresses are in m_Cached, in the same order.
    PVRTCColours m_Colours[4];
};

const int PVRTCDecoder::RepVals0[4] = {0, 3, 5, 8};
const int PVRTCDecoder::RepVals1[4] = {0, 4, 4, 8};

bool IsPowerOfTwoSide(int v)
{
    // v & (v - 1) drops the lowest set bit: 8 leaves 0, 12 leaves 8. Zero would pass that test, so
    // it is excluded first.
    return v > 0 && (v & (v - 1)) == 0;
}

bool DecodePVRTCLevel(bool twoBit, int width, int height, const uint8_t* source, size_t sourceSize,
    int destinationWidth, int destinationHeight, uint32_t* destination)
{
    if (width < 0 || height < 0)
    {
        ErrorString("PVRTC decoding: negative image size");
        return false;
    }
    if (width == 0 || height == 0)
        return true;
    // The grid wraps by masking, which only holds for power-of-two sides.
    if (!IsPowerOfTwoSide(width) || !IsPowerOfTwoSide(height))
    {
        ErrorString(Format("PVRTC decoding: %dx%d is not a power-of-two size", width, height));
        return false;
    }
    // The loop below writes the full width and height without clipping, so a smaller destination
    // is refused here.
    if (destinationWidth < width || destinationHeight < height || !destination)
    {
        ErrorString("PVRTC decoding: the destination is smaller than the image");
        return false;
    }
    // The format stores at least two blocks each way, as the mix needs neighbours: a 4x4 level
    // still takes 2 * 2 * 8 = 32 bytes, of which only its own 16 pixels are written.
    const int blocksX = std::max(width / (twoBit ? 8 : 4), 2);
    const int blocksY = std::max(height / 4, 2);
    const size_t needed = static_cast<size_t>(blocksX) * blocksY * 8;
    if (!source || sourceSize < needed)
    {
        ErrorString(Format("PVRTC decoding: %zu bytes of block data, the level needs %zu", sourceSize, needed));
        return false;
    }
    PVRTCDecoder decoder(source, blocksX, blocksY, twoBit);
    // Going along the rows is what lets the decoder reuse its unpacked colours from pixel to
    // pixel.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            destination[static_cast<size_t>(y) * destinationWidth + x] = decoder.Pixel(x, y);
    return true;
}

// ---- S3TC -------------------------------------------------------------------------------------------

void DecodeDXTColours(const uint8_t* block, bool allowTransparent, uint32_t out[16])
{
    // The two end colours are little-endian 5-6-5 values; they are kept raw because their order as
    // integers selects the palette.
    const int c0 = block[0] | (block[1] << 8);
    const int c1 = block[2] | (block[3] << 8);
    int rgb[4][4];
    const auto expand = [](int c, int* dst) {
        const int r = (c >> 11) & 0x1F, g = (c >> 5) & 0x3F, b = c & 0x1F;
        dst[0] = (r << 3) | (r >> 2);
        dst[1] = (g << 2) | (g >> 4);
        dst[2] = (b << 3) | (b >> 2);
        dst[3] = 255;
    };
    expand(c0, rgb[0]);
    expand(c1, rgb[1]);
    for (int c = 0; c < 3; ++c)
    {
        // With c0 > c1 the palette has two blends at thirds. Otherwise a DXT1 block has one
        // midpoint and a transparent black fourth entry. DXT3 and DXT5 pass false and get the
        // thirds in either order.
        if (c0 > c1 || !allowTransparent)
        {
            rgb[2][c] = (2 * rgb[0][c] + rgb[1][c]) / 3;
            rgb[3][c] = (rgb[0][c] + 2 * rgb[1][c]) / 3;
        }
        else
        {
            rgb[2][c] = (rgb[0][c] + rgb[1][c]) / 2;
            rgb[3][c] = 0;
        }
    }
    rgb[2][3] = 255;
    rgb[3][3] = (c0 <= c1 && allowTransparent) ? 0 : 255;
    // The last byte is widened first because a value of 128 or more shifted by 24 does not fit in
    // a signed int.
    const uint32_t indices = block[4] | (block[5] << 8) | (block[6] << 16) | (static_cast<uint32_t>(block[7]) << 24);
    for (int i = 0; i < 16; ++i)
    {
        const int* p = rgb[(indices >> (2 * i)) & 3];
        out[i] = PackRGBA(p[0], p[1], p[2], p[3]);
    }
}

void DecodeDXT5Alpha(const uint8_t* block, uint32_t out[16])
{
    int a[8];
    a[0] = block[0];
    a[1] = block[1];
    // The order of the ends selects the ramp. Ends 255 and 0 give six steps between, the first 6 *
    // 255 / 7 = 218. Ends 0 and 255 give four, the first 51, and entries 6 and 7 become exact 0
    // and 255.
    if (a[0] > a[1])
        for (int i = 1; i < 7; ++i)
            a[i + 1] = ((7 - i) * a[0] + i * a[1]) / 7;
    else
    {
        for (int i = 1; i < 5; ++i)
            a[i + 1] = ((5 - i) * a[0] + i * a[1]) / 5;
        a[6] = 0;
        a[7] = 255;
    }
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
    // Three bits a pixel, row by row from the lowest. Only the alpha byte is replaced, so the
    // colours must already be in place.
    for (int i = 0; i < 16; ++i)
        out[i] = (out[i] & 0x00FFFFFFu) | (static_cast<uint32_t>(a[(bits >> (3 * i)) & 7]) << 24);
}
} // namespace

// As with the other two ETC2 entry points, a false result for short data can leave a partly
// decoded destination.
bool DecompressETC2_RGB8(uint32_t* destination, const uint8_t* source, size_t sourceSize, int width, int height,
    int destinationWidth, int destinationHeight)
{
    return DecodeETC2Level(kETC2RGB, destination, source, sourceSize, width, height, destinationWidth,
        destinationHeight);
}

bool DecompressETC2_RGB8_A1(uint32_t* destination, const uint8_t* source, size_t sourceSize, int width, int height,
    int destinationWidth, int destinationHeight)
{
    return DecodeETC2Level(kETC2RGBA1, destination, source, sourceSize, width, height, destinationWidth,
        destinationHeight);
}

bool DecompressETC2_RGBA8(uint32_t* destination, const uint8_t* source, size_t sourceSize, int width, int height,
    int destinationWidth, int destinationHeight)
{
    return DecodeETC2Level(kETC2RGBA8, destination, source, sourceSize, width, height, destinationWidth,
        destinationHeight);
}

// Handles PVRTC and ETC2 only; other formats return false without an error message. The RGB and
// RGBA names of PVRTC share one path, so alpha comes from the blocks in both cases and is not
// forced to 255.
bool DecompressNativeTextureFormat(TextureFormat format, int width, int height, const uint8_t* source,
    size_t sourceSize, int destinationWidth, int destinationHeight, uint32_t* destination)
{
    switch (format)
    {
        case kTexFormatPVRTC_RGB2:
        case kTexFormatPVRTC_RGBA2:
            return DecodePVRTCLevel(true, width, height, source, sourceSize, destinationWidth, destinationHeight,
                destination);
        case kTexFormatPVRTC_RGB4:
        case kTexFormatPVRTC_RGBA4:
            return DecodePVRTCLevel(false, width, height, source, sourceSize, destinationWidth, destinationHeight,
                destination);
        case kTexFormatETC2_RGB:
            return DecompressETC2_RGB8(destination, source, sourceSize, width, height, destinationWidth,
                destinationHeight);
        case kTexFormatETC2_RGBA1:
            return DecompressETC2_RGB8_A1(destination, source, sourceSize, width, height, destinationWidth,
                destinationHeight);
        case kTexFormatETC2_RGBA8:
            return DecompressETC2_RGBA8(destination, source, sourceSize, width, height, destinationWidth,
                destinationHeight);
        default:
            return false;
    }
}

// The mip level has no effect, so width, height and source must already be those of the level
// itself.
bool DecompressNativeTextureFormatWithMipLevel(TextureFormat format, int width, int height, int /*mipLevel*/,
    const uint8_t* source, size_t sourceSize, int destinationWidth, int destinationHeight, uint32_t* destination)
{
    return DecompressNativeTextureFormat(format, width, height, source, sourceSize, destinationWidth,
        destinationHeight, destination);
}

// Reads 8 bytes for DXT1 and 16 otherwise, with alpha in the first half and colours in the second.
// A format other than DXT1 or DXT5 is taken as DXT3, so callers check it first.
void DecompressS3TCBlock(TextureFormat format, const uint8_t* block, uint32_t pixels[16])
{
    if (format == kTexFormatDXT1)
    {
        DecodeDXTColours(block, true, pixels);
        return;
    }
    DecodeDXTColours(block + 8, false, pixels);
    if (format == kTexFormatDXT5)
        DecodeDXT5Alpha(block, pixels);
    else
        for (int i = 0; i < 16; ++i)
        {
            // DXT3 stores alpha as plain nibbles, the even pixel in the low half of the byte; 8
            // becomes 136 and 15 becomes 255.
            const int nibble = (block[i / 2] >> (4 * (i & 1))) & 0xF;
            pixels[i] = (pixels[i] & 0x00FFFFFFu) | (static_cast<uint32_t>(nibble * 17) << 24);
        }
}

// Short data is refused before anything is written, but a destination smaller than the level is
// allowed and simply clips the picture.
bool DecompressS3TC(TextureFormat format, int width, int height, const uint8_t* source, size_t sourceSize,
    int destinationWidth, int destinationHeight, uint32_t* destination)
{
    if (format != kTexFormatDXT1 && format != kTexFormatDXT3 && format != kTexFormatDXT5)
        return false;
    if (width < 0 || height < 0 || destinationWidth < 0 || destinationHeight < 0)
    {
        ErrorString("DXT decoding: negative image size");
        return false;
    }
    if (width == 0 || height == 0)
        return true;
    const size_t blockBytes = format == kTexFormatDXT1 ? 8 : 16;
    const int blocksX = BlockCount(width), blocksY = BlockCount(height);
    const size_t needed = static_cast<size_t>(blocksX) * blocksY * blockBytes;
    if (!source || !destination || sourceSize < needed)
    {
        ErrorString(Format("DXT decoding: %zu bytes of block data, the level needs %zu", sourceSize, needed));
        return false;
    }
    uint32_t pixels[16];
    for (int by = 0; by < blocksY; ++by)
        for (int bx = 0; bx < blocksX; ++bx)
        {
            DecompressS3TCBlock(format, source + (static_cast<size_t>(by) * blocksX + bx) * blockBytes, pixels);
            // Clipping is against the destination alone, so where it is larger than the level the
            // padding pixels of edge blocks are copied too.
            for (int y = 0; y < 4 && by * 4 + y < destinationHeight; ++y)
                for (int x = 0; x < 4 && bx * 4 + x < destinationWidth; ++x)
                    destination[static_cast<size_t>(by * 4 + y) * destinationWidth + bx * 4 + x] = pixels[y * 4 + x];
        }
    return true;
}
