// What a device client answers without asking its worker: the real device's renderer, texture
// conventions and buffered frames once it has one, the defaults of no device before and after; no
// skinning object without one.
#include <gtest/gtest.h>

#include <memory>

#include "Runtime/GfxDevice/GPUSkinningInfo.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

namespace
{
class AnswersStubSkinningInfo : public GPUSkinningInfo
{
public:
    void UpdateSourceData(const void*, const BoneInfluence*, bool) override {}
    void UpdateSourceBones(int, const Matrix4x4f*) override {}
    void SkinMesh(bool) override {}
};

// A real device that makes skinning objects.
class AnswersSkinningDevice : public NullGfxDevice
{
public:
    GPUSkinningInfo* CreateGPUSkinningInfo() override { return made = new AnswersStubSkinningInfo(); }
    AnswersStubSkinningInfo* made = nullptr;
};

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
    EXPECT_EQ(nullptr, client->CreateGPUSkinningInfo()) << "no real device makes none";
    AnswersSkinningDevice real;
    real.SetMaxBufferedFrames(3);
    client->SetRealGfxDevice(&real);
    // The client's skinning object wraps the real device's.
    GPUSkinningInfo* skin = client->CreateGPUSkinningInfo();
    ASSERT_NE(nullptr, skin);
    ASSERT_NE(nullptr, real.made);
    skin->SetVertexCount(12);
    EXPECT_EQ(12u, real.made->GetVertexCount());
    delete skin;
    delete real.made;
    EXPECT_EQ(real.GetRenderer(), client->GetRenderer());
    EXPECT_EQ(real.UsesOpenGLTextureCoords(), client->UsesOpenGLTextureCoords());
    EXPECT_EQ(3, client->GetMaxBufferedFrames());
    client->SetRealGfxDevice(nullptr);
    expectDefaults("after the real device");
    client.reset();
    SetRealGfxDevice(previousReal);
}
} // namespace
