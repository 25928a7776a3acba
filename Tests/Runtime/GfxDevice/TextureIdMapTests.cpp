// The texture id map: lookups, replacement, the reserved keys and repeated initialisation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Tests/Support/LogCapture.h"

namespace
{
TEST(TextureIdMap, RecordsQueriesAndReplaces)
{
    TextureIdMap::Initialize();
    const TextureID id(900001);
    EXPECT_EQ(0, TextureIdMap::QueryNativeTexture(id));
    TextureIdMap::UpdateTexture(id, 11);
    TextureIdMap::UpdateTexture(id, 12);
    EXPECT_EQ(12, TextureIdMap::QueryNativeTexture(id));
    const size_t entries = TextureIdMap::GetEntryCount();

    // A second device's initialisation keeps what is there.
    NullGfxDevice device;
    EXPECT_EQ(entries, TextureIdMap::GetEntryCount());
    EXPECT_EQ(12, device.GetNativeTextureID(id));
    EXPECT_EQ(0, device.GetNativeTextureID(TextureID(900002)));

    TextureIdMap::RemoveTexture(id);
    EXPECT_EQ(0, TextureIdMap::QueryNativeTexture(id));
}

TEST(TextureIdMap, TheReservedKeysAreRefusedWithAnError)
{
    NullGfxDevice device;
    const size_t entries = TextureIdMap::GetEntryCount();
    for (intptr_t native : {intptr_t(-1), intptr_t(-2)})
    {
        LogCapture cap;
        const TextureID id = device.CreateExternalTextureFromNative(native);
        device.UpdateExternalTextureFromNative(id, native);
        EXPECT_EQ(1u, cap.CountContaining("reserved"));
        EXPECT_EQ(entries, TextureIdMap::GetEntryCount());
        EXPECT_EQ(0, device.GetNativeTextureID(id));
    }
    // An ordinary native value maps to itself through the external path.
    const TextureID id = device.CreateExternalTextureFromNative(900123);
    device.UpdateExternalTextureFromNative(id, 77);
    EXPECT_EQ(77, device.GetNativeTextureID(id));
    // Removing a reserved id is refused too: the map and its other entries stay as they were.
    const size_t withOne = TextureIdMap::GetEntryCount();
    TextureIdMap::RemoveTexture(TextureID(-1));
    TextureIdMap::RemoveTexture(TextureID(-2));
    EXPECT_EQ(withOne, TextureIdMap::GetEntryCount());
    EXPECT_EQ(77, device.GetNativeTextureID(id));
    TextureIdMap::RemoveTexture(id);
    EXPECT_EQ(withOne - 1, TextureIdMap::GetEntryCount());
}

TEST(TextureIdMap, NativeIdsAreCutTo32Bits)
{
    NullGfxDevice device;
    const TextureID id(900200);
    TextureIdMap::UpdateTexture(id, intptr_t(0x100000005LL));
    EXPECT_EQ(5, device.GetNativeTextureID(id));
    TextureIdMap::RemoveTexture(id);
}

// Before any device or texture of a process, the map holds nothing and answers 0; the first texture sets it
// up. Asked in a process of its own, since any other test may have made a device already.
TEST(TextureIdMapFreshProcess, EmptyUntilTheFirstTexture)
{
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const TextureID id(900300);
            TextureIdMap::RemoveTexture(id);
            const bool empty = TextureIdMap::GetEntryCount() == 0 && TextureIdMap::QueryNativeTexture(id) == 0;
            TextureIdMap::UpdateTexture(id, 8);
            const bool one = TextureIdMap::GetEntryCount() == 1 && TextureIdMap::QueryNativeTexture(id) == 8;
            std::exit(empty && one ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}
} // namespace
