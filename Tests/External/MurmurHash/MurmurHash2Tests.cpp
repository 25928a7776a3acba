// Known-answer vectors of MurmurHash2A and MurmurHash64A with the engine's seeds. The expected
// values come from a separate reference written in Python over the same published definition.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "External/MurmurHash/MurmurHash2.h"
#include "Runtime/Utilities/HashFunctions.h"

namespace
{
struct HashCase
{
    std::string data;
    uint32_t renderState;   // MurmurHash2A, seed 0x9747B28C
    uint32_t scriptClass;   // MurmurHash2A, seed 0xD00DD00D
    uint32_t seedZero;      // MurmurHash2A, seed 0
    uint64_t collision;     // MurmurHash64A, seed 0xDEADBEEF186726FE
    uint64_t seedZero64;    // MurmurHash64A, seed 0
};

const HashCase kCases[] = {
    {"", 0xe37c4f59u, 0xe4263f0fu, 0x0u, 0xe2ef2636501701d7ull, 0x0ull},
    {"a", 0x541bc5c9u, 0x46308945u, 0x0803888bu, 0xe7ae88c30ef19c84ull, 0x071717d2d36b6b11ull},
    {"ab", 0x2c0e0366u, 0xd6438175u, 0x618515afu, 0xedbf5745f8ec3e72ull, 0x62be85b2fe53d1f8ull},
    {"abc", 0x4e0e2aa7u, 0xf02b3ccbu, 0x11589f67u, 0x6aa39c2803351390ull, 0x9cc9c33498a95efbull},
    {"abcd", 0xbfd2bf11u, 0x937a9682u, 0x5c193c47u, 0xc760f81aa96b33a6ull, 0xec1044c45cc5097aull},
    {"The quick brown fox jumps over the lazy dog", 0xe5809c92u, 0xfbeaaa5cu, 0x53e1b5e5u,
     0xab9988a88519b1e4ull, 0x5589ca33042a861bull},
    // Bytes with the top bit set catch tails read through a signed char.
    {"\x80\xff\xfe", 0x1b020ce2u, 0x75ff91c1u, 0x1b842c30u, 0xa6346201e9d1a5c0ull, 0x68f6eda3d19d8d0eull},
    {std::string(7, '\xff'), 0x8a029199u, 0x2dc06745u, 0x531a32f6u, 0x44adcaf80cb6e919ull, 0x27f9346d84b0966eull},
    {"\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8a\x8b\x8c", 0xe937462bu, 0x44fd8c4du, 0x06167ffcu,
     0x80788beeb5467a29ull, 0x166726c27d5afc7full},
    // The 12 bytes of the position (1, -2.5, 0.25), as the collision plane cache hashes them.
    {std::string("\x00\x00\x80\x3f\x00\x00\x20\xc0\x00\x00\x80\x3e", 12), 0x0e2bc7f1u, 0x74e432e3u, 0xa60c45f9u,
     0xb9b33d2e3cb2c673ull, 0x1fd5e2e715ff84b1ull},
};

TEST(MurmurHash2, KnownAnswersWithTheEngineSeeds)
{
    for (const HashCase& c : kCases)
    {
        SCOPED_TRACE(testing::PrintToString(c.data));
        EXPECT_EQ(MurmurHash2A(c.data.data(), c.data.size(), kRenderStateHashSeed), c.renderState);
        EXPECT_EQ(MurmurHash2A(c.data.data(), c.data.size(), kScriptClassNameHashSeed), c.scriptClass);
        EXPECT_EQ(MurmurHash2A(c.data.data(), c.data.size(), 0), c.seedZero);
        EXPECT_EQ(MurmurHash64A(c.data.data(), c.data.size(), kCollisionPlaneHashSeed), c.collision);
        EXPECT_EQ(MurmurHash64A(c.data.data(), c.data.size(), 0), c.seedZero64);
    }
}

TEST(MurmurHash2, UnalignedInputHashesAlike)
{
    const HashCase& c = kCases[5];
    char buffer[64];
    memcpy(buffer + 1, c.data.data(), c.data.size());
    EXPECT_EQ(MurmurHash2A(buffer + 1, c.data.size(), kRenderStateHashSeed), c.renderState);
    EXPECT_EQ(MurmurHash64A(buffer + 1, c.data.size(), kCollisionPlaneHashSeed), c.collision);
}
} // namespace
