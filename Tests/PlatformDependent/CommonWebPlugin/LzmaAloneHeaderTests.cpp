// The LZMA payload header: short input, property byte range, known, unknown and oversized decoded sizes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformDependent/CommonWebPlugin/LzmaAloneHeader.h"

// Builds one 13-byte header per row, five property bytes and then the decoded size, and gives the
// parser only the row's length of it. The return value and the exact error text are compared for
// each row, the parsed fields just for accepted ones.
TEST(LzmaAloneHeader, Cases)
{
    // 0x5D: lc 3, lp 0, pb 2; dictionary 8 MiB.
    const uint8_t props[5] = {0x5D, 0x00, 0x00, 0x80, 0x00};
    struct Case
    {
        const char* what;
        // Replaces the first property byte. The largest valid value is (4 * 5 + 4) * 9 + 8 = 224,
        // for pb 4, lp 4 and lc 8, so 225 is the first one refused.
        uint8_t propByte;
        uint64_t size;
        size_t length;
        bool ok;
        bool sizeKnown;
        const char* error;
    };
    const Case cases[] = {
        {"known size", 0x5D, 1234, 13, true, true, ""},
        {"largest 32-bit size", 0x5D, 0xFFFFFFFFull, 13, true, true, ""},
        {"unknown size (xz, Python)", 0x5D, UINT64_MAX, 13, true, false, ""},
        {"size above 32 bits", 0x5D, 0x100000000ull, 13, false, false,
            "Invalid Velto Web File (Couldn't Decode LZMA Header, Error 4, props: 5d00008000)"},
        {"twelve bytes", 0x5D, 1234, 12, false, false,
            "Invalid Velto Web File (LZMA header to short, got 12, needed 13)."},
        {"property byte out of range", 225, 1234, 13, false, false,
            "Invalid Velto Web File (Couldn't Decode LZMA Header, Error 4, props: e100008000)"},
    };
    for (const auto& c : cases)
    {
        std::vector<uint8_t> b(props, props + 5);
        b[0] = c.propByte;
        // The size goes in low byte first: 1234 is 0x4D2, stored as D2 04 and six zeros.
        for (int i = 0; i < 8; ++i)
            b.push_back(uint8_t(c.size >> (8 * i)));
        LzmaAloneHeader h;
        std::string error;
        ASSERT_EQ(c.ok, ParseLzmaAloneHeader(b.data(), c.length, h, error)) << c.what;
        EXPECT_EQ(std::string(c.error), error) << c.what;
        if (!c.ok)
            continue;
        EXPECT_EQ(c.sizeKnown, h.sizeKnown) << c.what;
        EXPECT_EQ(8u << 20, h.dictionarySize) << c.what;
        if (c.sizeKnown)
        {
            EXPECT_EQ(c.size, h.decodedSize) << c.what;
        }
    }
}
