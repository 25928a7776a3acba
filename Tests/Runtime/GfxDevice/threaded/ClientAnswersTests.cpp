// What a device client answers without asking its worker: the real device's renderer, texture
// conventions and buffered frames once it has one, the defaults of no device before and after.
#include <gtest/gtest.h>

#include <memory>

#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

namespace
{
TEST(ClientAnswers, TheRealDevicesConventionsOrTheDefaultsOfNone)
{
    GfxDevice* previousReal = GetUncheckedRealGfxDevice();
    auto client = std::make_unique<GfxDeviceClient>(true, true, 0, nullptr);
    auto expectDefaults = [&](const char* when) {
        EXPECT_EQ(GfxDeviceRenderer(0), client->GetRenderer()) << when;
        EXPECT_TRUE(client->UsesOpenGLTextureCoords()) << when;
        EXPECT_FALSE(client->UsesHalfTexelOffset()) << when;
        EXPECT_EQ(1, client->GetMaxBufferedFrames()) << when;
    };
    expectDefaults("before a real device");
    NullGfxDevice real;
    real.SetMaxBufferedFrames(3);
    client->SetRealGfxDevice(&real);
    EXPECT_EQ(real.GetRenderer(), client->GetRenderer());
    EXPECT_EQ(real.UsesOpenGLTextureCoords(), client->UsesOpenGLTextureCoords());
    EXPECT_EQ(3, client->GetMaxBufferedFrames());
    client->SetRealGfxDevice(nullptr);
    expectDefaults("after the real device");
    client.reset();
    SetRealGfxDevice(previousReal);
}
} // namespace
