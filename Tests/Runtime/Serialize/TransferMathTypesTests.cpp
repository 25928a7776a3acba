// Stored forms of curves, gradients, colours and boxes, and the name-conversion registry.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Serialize/NameConversion.h"
#include "Tests/Runtime/Serialize/SerializeTestTypes.h"

namespace
{
typedef std::vector<uint8_t> Bytes;

TEST(TransferMathTypes, CurvesRoundTripWithTheirKeyWidthsAndFreshCaches)
{
    AnimationCurve curve;
    curve.AddKey(Keyframe(0.0f, 1.0f, 0.5f, 0.5f));
    curve.AddKey(Keyframe(2.0f, 3.0f, -1.0f, 0.0f));
    curve.SetPreInfinity(kCurveWrapPingPong);
    curve.SetPostInfinity(kCurveWrapRepeat);
    const Bytes bytes = WriteToBytes(curve);
    // The count takes 4 bytes, each key is four floats or 16 bytes, and the two infinity modes
    // take 4 bytes each, 44 in all.
    ASSERT_EQ(4u + 2 * 16 + 8, bytes.size());
    float firstKey[4];
    // The first key starts after the four-byte count.
    std::memcpy(firstKey, bytes.data() + 4, sizeof(firstKey));
    EXPECT_EQ(0.0f, firstKey[0]);
    EXPECT_EQ(1.0f, firstKey[1]);
    EXPECT_EQ(0.5f, firstKey[2]);

    AnimationCurve back;
    back.Evaluate(0.5f);  // warm a cache that the read must drop
    ReadFromBytes(back, bytes);
    ASSERT_EQ(2, back.GetKeyCount());
    EXPECT_EQ(3.0f, back.GetKey(1).value);
    EXPECT_EQ(kCurveWrapPingPong, back.GetPreInfinity());
    EXPECT_EQ(kCurveWrapRepeat, back.GetPostInfinity());
    // A cache time of kInfinity is the state expected when no evaluation is cached. This check
    // must come before the Evaluate call below, which may fill the cache again.
    EXPECT_EQ(kInfinity, back.GetCache().time);
    EXPECT_EQ(curve.Evaluate(1.25f), back.Evaluate(1.25f));

    AnimationCurveVec3 vectors;
    vectors.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(1, 2, 3)));
    // A key is its time and three vectors: 4 + 3 * 12 = 40 bytes. For quaternions below it is 4 +
    // 3 * 16 = 52.
    EXPECT_EQ(4u + 40 + 8, WriteToBytes(vectors).size());
    AnimationCurveQuat rotations;
    rotations.AddKey(KeyframeTpl<Quaternionf>(0.0f, Quaternionf(0, 0, 0, 1)));
    EXPECT_EQ(4u + 52 + 8, WriteToBytes(rotations).size());
}

TEST(TransferMathTypes, GradientsStoreFixedKeysAndRepairCountsWhenRead)
{
    GradientNEW gradient;
    gradient.m_Keys[0] = ColorRGBA32(10, 20, 30, 40);
    gradient.m_Keys[1] = ColorRGBA32(50, 60, 70, 80);
    const Bytes bytes = WriteToBytes(gradient);
    // Eight colours take 32 bytes, the two sets of eight 16-bit times take 16 each, and the two
    // one-byte counts sit at offsets 64 and 65. Two bytes of padding bring the total to 68.
    ASSERT_EQ(8u * 4 + 8 * 2 + 8 * 2 + 2 + 2, bytes.size());
    EXPECT_EQ((Bytes{10, 20, 30, 40}), Bytes(bytes.begin(), bytes.begin() + 4));

    struct Case
    {
        uint8_t colorKeys, alphaKeys;
        uint8_t expectedColor, expectedAlpha;
    };
    // Counts are brought into the range 2 to 8 on reading: 0 and 1 become 2, 9 and 200 become 8,
    // and values in between are kept.
    for (const Case& c : {Case{0, 0, 2, 2}, Case{1, 5, 2, 5}, Case{200, 9, 8, 8}, Case{3, 4, 3, 4}})
    {
        // Only the two count bytes of a good block are replaced, so any repair is due to the
        // counts alone.
        Bytes stored = bytes;
        stored[64] = c.colorKeys;
        stored[65] = c.alphaKeys;
        GradientNEW back;
        ReadFromBytes(back, stored);
        EXPECT_EQ(c.expectedColor, back.m_NumColorKeys) << int(c.colorKeys);
        EXPECT_EQ(c.expectedAlpha, back.m_NumAlphaKeys) << int(c.alphaKeys);
        // With fewer than two colour keys the first colour is spread over the whole range. The
        // second key then reads 10, copied from the first, although 50 is stored for it.
        if (c.colorKeys < 2)
        {
            EXPECT_EQ(0, back.m_ColorTimes[0]);
            EXPECT_EQ(65535, back.m_ColorTimes[1]);
            EXPECT_EQ(10, back.m_Keys[1].r);
        }
    }
}

TEST(TransferMathTypes, ColoursVectorsAndBoxesAreTheirFloatsInOrder)
{
    AABB box(Vector3f(1, 2, 3), Vector3f(4, 5, 6));
    const Bytes boxBytes = WriteToBytes(box);
    ASSERT_EQ(24u, boxBytes.size());
    float floats[6];
    std::memcpy(floats, boxBytes.data(), sizeof(floats));
    // The values 1 to 6 follow the constructor arguments, so the first vector must be stored whole
    // before the second.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(static_cast<float>(i + 1), floats[i]);
    AABB boxBack;
    ReadFromBytes(boxBack, boxBytes);
    EXPECT_EQ(box, boxBack);

    ColorRGBAf color(0.1f, 0.2f, 0.3f, 0.4f);
    ColorRGBAf colorBack;
    ReadFromBytes(colorBack, WriteToBytes(color));
    EXPECT_EQ(color, colorBack);

    Quaternionf rotation(0.5f, 0.5f, 0.5f, 0.5f);
    const Bytes rotationBytes = WriteToBytes(rotation);
    ASSERT_EQ(16u, rotationBytes.size());
    float w;
    std::memcpy(&w, rotationBytes.data() + 12, 4);
    EXPECT_EQ(0.5f, w);

    BitField all;
    ReadFromBytes(all, Bytes{0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(0xFFFFFFFFu, all.m_Bits);
}

TEST(NameConversion, RegistersEarlierNamesOncePerTypeAndCurrentName)
{
    // The registrations below go into the global registry. The cleanup further down discards them
    // again, so they do not reach later tests.
    InitializeGlobalNameConversion();
    RegisterAllowNameConversion("Camera", "is ortho graphic", "orthographic");
    // Registering the same rename twice must leave a single entry.
    RegisterAllowNameConversion("Camera", "is ortho graphic", "orthographic");
    RegisterAllowNameConversion("PhysicMaterial", "bouncyness", "bounciness");
    const AllowNameConversions::OldNames* camera = GetGlobalNameConversions()->Find("Camera", "orthographic");
    ASSERT_NE(nullptr, camera);
    EXPECT_EQ(1u, camera->size());
    EXPECT_STREQ("is ortho graphic", *camera->begin());
    // Keys compare by text, not by address.
    const std::string type = "PhysicMaterial", field = "bounciness";
    EXPECT_NE(nullptr, GetGlobalNameConversions()->Find(type.c_str(), field.c_str()));
    // The name is registered, but for PhysicMaterial; a lookup needs both parts of the key to
    // match.
    EXPECT_EQ(nullptr, GetGlobalNameConversions()->Find("Camera", "bounciness"));
    CleanupGlobalNameConversion();
    EXPECT_EQ(nullptr, GetGlobalNameConversions());
    // Back to the registry runtime initialization made, for the class initializations of later tests.
    InitializeGlobalNameConversion();

    // A registry that owns its strings keeps copies of the earlier names.
    AllowNameConversions owning(true);
    std::string oldName = "m_Old";
    owning.Register("Type", oldName.c_str(), "m_New");
    // The registry's own copy has a different address from the argument, so this duplicate can be
    // recognised only by its text.
    owning.Register("Type", oldName.c_str(), "m_New");
    // Changing the source string afterwards shows that the stored name no longer depends on it.
    oldName = "changed";
    const AllowNameConversions::OldNames* names = owning.Find("Type", "m_New");
    ASSERT_NE(nullptr, names);
    ASSERT_EQ(1u, names->size());
    EXPECT_STREQ("m_Old", *names->begin());
}
}  // namespace
