// A vertex upload through the client's command ring takes exactly the room of its bytes: an empty or
// negative size carries none, so the command after it reads where it was written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/GfxDevice/threaded/GfxCommandRecords.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/ThreadedVBO.h"

namespace
{
TEST(ClientVertexUploadStream, TheUploadCarriesItsBytesAndTheNextCommandFollows)
{
    std::vector<uint8_t> bytes(8);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i + 1);
    for (int size : {0, -4, 5, 8})
    {
        SCOPED_TRACE(size);
        GfxDevice* previousReal = GetUncheckedRealGfxDevice();
        auto client = std::make_unique<GfxDeviceClient>(true, true, 0, nullptr);
        ThreadedStreamBuffer& queue = client->GetCommandQueue();
        auto readId = [&] {
            queue.WriteSubmitData();
            return queue.ReadValueType<uint32_t>();
        };
        VBO* vbo = client->CreateVBO();
        EXPECT_EQ(kGfxCmd_VBO_Constructor, readId());
        VBOHandleCell* cell = queue.ReadValueType<VBOHandleCell*>();

        VertexBufferData data;
        data.buffer = bytes.data();
        data.bufferSize = size;
        vbo->UpdateVertexData(data);
        client->InvalidateState();
        EXPECT_EQ(kGfxCmd_VBO_UpdateVertexData, readId());
        EXPECT_EQ(cell, queue.ReadValueType<VBOHandleCell*>());
        EXPECT_EQ(size, queue.ReadValueType<VertexBufferData>().bufferSize);
        const uint32_t carried = uint32_t(std::max(size, 0));
        const char* payload = queue.GetReadDataPointer((carried + 3) & ~3u, 4);
        ASSERT_NE(nullptr, payload);
        EXPECT_EQ(0, std::memcmp(payload, bytes.data(), carried));
        EXPECT_EQ(kGfxCmd_InvalidateState, readId());

        client->DeleteVBO(vbo);
        EXPECT_EQ(kGfxCmd_VBO_Destructor, readId());
        // Without a worker nobody else frees the cell.
        delete queue.ReadValueType<VBOHandleCell*>();
        client.reset();
        SetRealGfxDevice(previousReal);
    }
}
} // namespace
