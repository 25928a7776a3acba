// Whether the process has a current device: exactly while one is set.
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/NullGfxDevice.h"

namespace
{
TEST(CurrentDevice, ThereIsOneExactlyWhileOneIsSet)
{
    GfxDevice* previous = GetUncheckedGfxDevice();
    NullGfxDevice device;
    SetGfxDevice(nullptr);
    EXPECT_FALSE(IsGfxDevice());
    SetGfxDevice(&device);
    EXPECT_TRUE(IsGfxDevice());
    EXPECT_EQ(&device, GetUncheckedGfxDevice());
    SetGfxDevice(nullptr);
    EXPECT_FALSE(IsGfxDevice());
    SetGfxDevice(previous);
}
} // namespace
