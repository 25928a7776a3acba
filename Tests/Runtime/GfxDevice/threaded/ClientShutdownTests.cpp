// Deleting a device client deletes the real device its worker made, once; the process forgets it as the
// real device only when it still is that, and a real device set since stays alive and current.
#include <gtest/gtest.h>

#include <set>

#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Tests/Runtime/GfxDevice/threaded/RecorderClientFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Enters its address in a set when built and removes it when destroyed. The set can therefore be
// asked about a device that is already gone, as nothing is read through the stored address.
class ShutdownTrackedDevice : public NullGfxDevice
{
public:
    static inline std::set<const GfxDevice*> s_Alive;
    static inline ShutdownTrackedDevice* s_Last = nullptr;
    static GfxDevice* Create()
    {
        s_Last = new ShutdownTrackedDevice();
        return s_Last;
    }
    ShutdownTrackedDevice() { s_Alive.insert(this); }
    ~ShutdownTrackedDevice() override { s_Alive.erase(this); }
};

using ClientShutdownTest = RecorderClientFixture<ShutdownTrackedDevice>;

TEST_F(ClientShutdownTest, TheWorkersRealDeviceGoesWithTheClientAndAnotherCurrentOneStays)
{
    for (unsigned flags : {unsigned(kGfxClientThreaded), 0u})
        for (bool anotherCurrent : {false, true})
        {
            SCOPED_TRACE(::testing::Message() << "flags " << flags << ", another current " << anotherCurrent);
            ShutdownTrackedDevice::s_Alive.clear();
            LogCapture quiet;
            GfxDevice* client = CreateClientGfxDevice(kGfxRendererMetal, flags, 0, nullptr);
            ASSERT_NE(nullptr, client);
            // Kept for comparing addresses only, since the device is expected to be gone after the
            // client is deleted. The other device below is made with plain new and leaves s_Last
            // alone.
            const GfxDevice* real = ShutdownTrackedDevice::s_Last;
            EXPECT_EQ(real, GetUncheckedRealGfxDevice());
            ShutdownTrackedDevice* other = anotherCurrent ? new ShutdownTrackedDevice() : nullptr;
            if (other != nullptr)
                SetRealGfxDevice(other);
            // The engine must not keep a pointer to the client that is deleted next.
            SetGfxDevice(nullptr);
            delete client;
            EXPECT_EQ(0u, ShutdownTrackedDevice::s_Alive.count(real)) << "the worker's device is deleted";
            // With no other device this expects null: the process has forgotten the deleted one.
            EXPECT_EQ(static_cast<GfxDevice*>(other), GetUncheckedRealGfxDevice());
            if (other != nullptr)
            {
                EXPECT_EQ(1u, ShutdownTrackedDevice::s_Alive.count(other)) << "the current device is not the client's";
                SetRealGfxDevice(nullptr);
                // The test owns the other device and frees it itself. The look into the set keeps
                // a failing run from deleting it a second time.
                if (ShutdownTrackedDevice::s_Alive.count(other) != 0)
                    delete other;
            }
        }
}
} // namespace
