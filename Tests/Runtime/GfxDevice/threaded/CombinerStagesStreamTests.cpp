// Texture combiners set through the client's command ring: the stages' environments and constant
// colours fill exactly the room they take, so a set that ends at the ring's end writes nothing past it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureBinding.h"
#include "Runtime/GfxDevice/threaded/GfxCommandRecords.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

namespace
{
class ClientCombinerRingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedCaps = gGraphicsCaps;
        m_PreviousRealDevice = GetUncheckedRealGfxDevice();
        gGraphicsCaps.maxTexUnits = 4;
    }
    void TearDown() override
    {
        SetRealGfxDevice(m_PreviousRealDevice);
        gGraphicsCaps = m_SavedCaps;
    }

    // Where the client's ring writes next: the writer's record follows the reader's in the memory.
    static uint32_t WriterPos(const std::vector<uint32_t>& memory) { return memory[5]; }

    // A client without a worker on `memory`, its combiners made and `fillers` words written after them;
    // the ring's write position then. The combiners' set is not written yet.
    uint32_t Prepare(std::vector<uint32_t>& memory, uint32_t ringBytes, int fillers,
                     std::unique_ptr<GfxDeviceClient>& client, TextureCombinersHandle& handle)
    {
        client = std::make_unique<GfxDeviceClient>(true, true, ringBytes, memory.data());
        Tintforge::TextureBinding bindings[1];
        bindings[0].colorCombiner = 7;
        for (int k = 0; k < 4; ++k)
            bindings[0].constantColor.val[k].val = 0.25f * float(k);
        handle = client->CreateTextureCombiners(1, bindings, nullptr, false, false);
        for (int i = 0; i < fillers; ++i)
            client->GetCommandQueue().WriteValueType<uint32_t>(0);
        return WriterPos(memory);
    }
    static void Release(std::unique_ptr<GfxDeviceClient>& client, TextureCombinersHandle handle)
    {
        // No worker frees the record here.
        auto* record = static_cast<ClientDeviceTextureCombiners*>(handle.object);
        if (record != nullptr)
        {
            delete[] record->bindings;
            delete record;
        }
        client.reset();
    }

    GraphicsCaps m_SavedCaps;
    GfxDevice* m_PreviousRealDevice = nullptr;
};

TEST_F(ClientCombinerRingTest, ASetEndingAtTheRingsEndWritesNothingPastIt)
{
    const uint32_t kStates = ThreadedStreamBuffer::kStateBytes, kRing = 256, kGuard = 0x5A5A5A5Au;
    int endedAtTheEnd = 0;
    for (int fillers = 0; fillers < int(kRing / 4); ++fillers)
    {
        // The set's size from this position, measured in a ring with room to spare.
        std::vector<uint32_t> roomy((kStates + 4 * kRing) / 4, 0);
        std::unique_ptr<GfxDeviceClient> client;
        TextureCombinersHandle handle;
        const uint32_t start = Prepare(roomy, kStates + 4 * kRing, fillers, client, handle);
        ASSERT_TRUE(handle.IsValid());
        client->SetTextureCombiners(handle, nullptr);
        const uint32_t size = WriterPos(roomy) - start;
        Release(client, handle);
        // A set that would wrap waits for a reader this test does not run.
        if (start + size > kRing)
            break;

        std::vector<uint32_t> memory((kStates + kRing) / 4 + 8, kGuard);
        ASSERT_EQ(start, Prepare(memory, kStates + kRing, fillers, client, handle));
        client->SetTextureCombiners(handle, nullptr);
        endedAtTheEnd += WriterPos(memory) == kRing;
        for (size_t word = (kStates + kRing) / 4; word < memory.size(); ++word)
            EXPECT_EQ(kGuard, memory[word]) << "a set from " << start << " wrote " << word * 4 - kStates
                                             << " bytes into the ring of " << kRing;
        Release(client, handle);
    }
    EXPECT_GT(endedAtTheEnd, 0) << "no set ended at the ring's end";
}
} // namespace
