// Compute and null-geometry calls through the device client: with a worker thread, with the worker run
// inline, and on the real device directly, the real device receives the same calls with the same
// arguments and bytes, the handles it made, and the caller reads its buffer back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Tests/Runtime/GfxDevice/threaded/RecorderClientFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// A device that says what it was asked, as text, in order.
class ComputeRecorder : public NullGfxDevice
{
public:
    // The client returned by the factory hides the real device, so a test reaches the recorder
    // behind it through this pointer. It does not own the object: the tests look through it before
    // they delete the client.
    static inline ComputeRecorder* s_Last = nullptr;
    // Makes a new recorder for each device and remembers it, so a client starts with an empty call
    // list and with its program counter at zero. That is what makes its text comparable with
    // another recorder's.
    static GfxDevice* Create()
    {
        s_Last = new ComputeRecorder();
        return s_Last;
    }

    // One line of text per call, in order of arrival. The tests compare by index and as a whole,
    // so a call that is added, lost or moved breaks them.
    std::vector<std::string> calls;
    // Counts the programs made, so that each gets its own handle value.
    int programs = 0;

    void Say(const std::string& text) { calls.push_back(text); }
    // Short blocks byte by byte, long ones as their length and checksum.
    static std::string Bytes(const void* data, size_t size)
    {
        // Up to 16 bytes stay readable in a failed comparison: three bytes give "1,2,3", while 17
        // bytes give "17 bytes #" and the hash.
        if (size > 16)
        {
            // The hash depends on the order of the bytes as well as on their values, since each is
            // mixed in before the next multiplication. The arithmetic is unsigned, so it wraps
            // modulo 2^32 by definition.
            uint32_t hash = 2166136261u;
            for (size_t i = 0; i < size; ++i)
                hash = (hash ^ static_cast<const uint8_t*>(data)[i]) * 16777619u;
            return std::to_string(size) + " bytes #" + std::to_string(hash);
        }
        std::string text;
        // The comma goes after each byte except the last. An empty block gives empty text.
        for (size_t i = 0; i < size; ++i)
            text += std::to_string(static_cast<const uint8_t*>(data)[i]) + (i + 1 < size ? "," : "");
        return text;
    }

    void SetTextureParams(TextureID texture, TextureDimension dimension, TextureFilterMode filter,
                          TextureWrapMode wrap, int anisoLevel, bool hasMipMap, TextureColorSpace colorSpace) override
    {
        // The enumerations are written as their numbers, so the expected strings in the sampler
        // test depend on the enumerators' values.
        Say("params " + std::to_string(texture.m_ID) + " dim " + std::to_string(dimension) + " filter " +
            std::to_string(filter) + " wrap " + std::to_string(wrap) + " aniso " + std::to_string(anisoLevel) +
            (hasMipMap ? " mips" : " no mips") + " space " + std::to_string(colorSpace));
    }
    void SetComputeBufferData(ComputeBufferID b, const void* data, size_t size) override
    {
        // The bytes become text during the call. The recorder keeps no pointer to the caller's
        // data, which may change or go away afterwards.
        Say("set " + std::to_string(b.m_ID) + " " + Bytes(data, size));
    }
    void GetComputeBufferData(ComputeBufferID b, void* destination, size_t size) override
    {
        // The answer is derived from the buffer's id, so a caller can tell that it got this
        // buffer's bytes: three bytes of buffer 7 are 70, 71 and 72. Larger sums wrap at 256.
        for (size_t i = 0; i < size; ++i)
            static_cast<uint8_t*>(destination)[i] = uint8_t(b.m_ID * 10 + i);
        Say("get " + std::to_string(b.m_ID) + " " + std::to_string(size));
    }
    void CopyComputeBufferCount(ComputeBufferID a, ComputeBufferID b, uint32_t offset) override
    {
        Say("copy " + std::to_string(a.m_ID) + " " + std::to_string(b.m_ID) + " " + std::to_string(offset));
    }
    void SetRandomWriteTargetTexture(int index, TextureID t) override
    {
        Say("rwtex " + std::to_string(index) + " " + std::to_string(t.m_ID));
    }
    void SetRandomWriteTargetBuffer(int index, ComputeBufferID b) override
    {
        Say("rwbuf " + std::to_string(index) + " " + std::to_string(b.m_ID));
    }
    void ClearRandomWriteTargets() override { Say("rwclear"); }
    ComputeProgramHandle CreateComputeProgram(const uint8_t* code, size_t size) override
    {
        Say("program " + Bytes(code, size));
        // The counter goes up before it is added, so the first program is 0x101, which prints as
        // 257. The value is a label: this class never follows it as a pointer.
        return ComputeProgramHandle(reinterpret_cast<void*>(intptr_t(0x100 + ++programs)));
    }
    void DestroyComputeProgram(ComputeProgramHandle& p) override
    {
        // Printing the handle shows whether the caller gave back the one made here: after a single
        // creation the text must be "destroy program 257".
        Say("destroy program " + std::to_string(reinterpret_cast<intptr_t>(p.object)));
    }
    void CreateComputeConstantBuffers(unsigned count, const uint32_t* sizes, ConstantBufferHandle* handles) override
    {
        std::string text = "cbs";
        for (unsigned i = 0; i < count; ++i)
        {
            // The handle is built from the requested size, so 64 becomes 576 and 128 becomes 640.
            // Two buffers of equal size would share a value, which is why the calls below use
            // different sizes.
            handles[i] = ConstantBufferHandle(reinterpret_cast<void*>(intptr_t(0x200 + sizes[i])));
            text += " " + std::to_string(sizes[i]);
        }
        Say(text);
    }
    void DestroyComputeConstantBuffers(unsigned count, ConstantBufferHandle* handles) override
    {
        std::string text = "destroy cbs";
        for (unsigned i = 0; i < count; ++i)
            text += " " + std::to_string(reinterpret_cast<intptr_t>(handles[i].object));
        Say(text);
    }
    void CreateComputeBuffer(ComputeBufferID b, size_t count, size_t stride, uint32_t flags) override
    {
        Say("buffer " + std::to_string(b.m_ID) + " " + std::to_string(count) + " " + std::to_string(stride) + " " +
            std::to_string(flags));
    }
    void DestroyComputeBuffer(ComputeBufferID b) override { Say("destroy buffer " + std::to_string(b.m_ID)); }
    void UpdateComputeConstantBuffers(unsigned count, const ConstantBufferHandle* handles, uint32_t mask, size_t size,
                                      const uint8_t* data, const uint32_t* sizes, const uint32_t* offsets,
                                      const int* binds) override
    {
        // Each buffer contributes a bracket with its handle, size, offset and bind point, so an
        // array that arrives shifted or swapped changes the text.
        std::string text = "update cbs mask " + std::to_string(mask);
        for (unsigned i = 0; i < count; ++i)
            text += " [" + std::to_string(reinterpret_cast<intptr_t>(handles[i].object)) + " " +
                    std::to_string(sizes[i]) + " " + std::to_string(offsets[i]) + " " + std::to_string(binds[i]) + "]";
        Say(text + " " + Bytes(data, size));
    }
    void UpdateComputeResources(unsigned tc, const TextureID* t, const int* tb, unsigned sc, const uint32_t* s,
                                unsigned bc, const ComputeBufferID* b, const int* bb, unsigned oc,
                                const ComputeBufferID* ob, const TextureID* ot, const uint32_t* ov) override
    {
        // A letter marks each group, and a bind point follows its id after "@". Empty groups add
        // nothing, so a call with all counts at zero leaves just "resources".
        std::string text = "resources";
        for (unsigned i = 0; i < tc; ++i)
            text += " t" + std::to_string(t[i].m_ID) + "@" + std::to_string(tb[i]);
        for (unsigned i = 0; i < sc; ++i)
            text += " s" + std::to_string(s[i]);
        for (unsigned i = 0; i < bc; ++i)
            text += " b" + std::to_string(b[i].m_ID) + "@" + std::to_string(bb[i]);
        // One count covers three parallel arrays, printed together as buffer/texture/value, as in
        // "o8/41/6".
        for (unsigned i = 0; i < oc; ++i)
            text += " o" + std::to_string(ob[i].m_ID) + "/" + std::to_string(ot[i].m_ID) + "/" + std::to_string(ov[i]);
        Say(text);
    }
    void DispatchComputeProgram(ComputeProgramHandle p, unsigned x, unsigned y, unsigned z) override
    {
        Say("dispatch " + std::to_string(reinterpret_cast<intptr_t>(p.object)) + " " + std::to_string(x) + " " +
            std::to_string(y) + " " + std::to_string(z));
    }
    void DrawNullGeometry(GfxPrimitiveType topology, int vertices, int instances) override
    {
        Say("null " + std::to_string(int(topology)) + " " + std::to_string(vertices) + " " + std::to_string(instances));
    }
    void DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID b, unsigned offset) override
    {
        Say("null indirect " + std::to_string(int(topology)) + " " + std::to_string(b.m_ID) + " " +
            std::to_string(offset));
    }
};

// Every compute call once, as an engine would make them; returns what the caller read back.
std::vector<uint8_t> RunComputeCalls(GfxDevice& device)
{
    // These five bytes serve as buffer contents, as program code (the first three) and as constant
    // data. Being fewer than 17, they are spelled out in the recorded text.
    const uint8_t data[5] = {1, 2, 3, 4, 5};
    device.CreateComputeBuffer(ComputeBufferID(7), 16, 4, 2);
    device.SetComputeBufferData(ComputeBufferID(7), data, sizeof(data));
    std::vector<uint8_t> readBack(3);
    device.GetComputeBufferData(ComputeBufferID(7), readBack.data(), readBack.size());
    device.CopyComputeBufferCount(ComputeBufferID(7), ComputeBufferID(8), 12);
    device.SetRandomWriteTargetTexture(1, TextureID(33));
    device.SetRandomWriteTargetBuffer(2, ComputeBufferID(8));
    // This is the seventh call, so its text sits at index 6. The test below checks calls by index,
    // and a call added before this one shifts those numbers.
    ComputeProgramHandle program = device.CreateComputeProgram(data, 3);
    const uint32_t sizes[2] = {64, 128};
    ConstantBufferHandle cbs[2];
    // The device fills in cbs here. The update and the destruction below pass on these same
    // handles, so this has to come before both.
    device.CreateComputeConstantBuffers(2, sizes, cbs);
    const uint32_t offsets[2] = {0, 64};
    const int binds[2] = {0, 3};
    device.UpdateComputeConstantBuffers(2, cbs, 5, sizeof(data), data, sizes, offsets, binds);
    const TextureID textures[1] = {TextureID(40)};
    const int textureBinds[1] = {2};
    const uint32_t samplers[2] = {9, 10};
    const ComputeBufferID buffers[1] = {ComputeBufferID(7)};
    const int bufferBinds[1] = {1};
    const ComputeBufferID outBuffers[1] = {ComputeBufferID(8)};
    const TextureID outTextures[1] = {TextureID(41)};
    const uint32_t outValues[1] = {6};
    device.UpdateComputeResources(1, textures, textureBinds, 2, samplers, 1, buffers, bufferBinds, 1, outBuffers,
                                  outTextures, outValues);
    device.DispatchComputeProgram(program, 4, 2, 1);
    device.ClearRandomWriteTargets();
    device.DrawNullGeometry(kPrimitiveTriangles, 3, 2);
    device.DrawNullGeometryIndirect(kPrimitiveLines, ComputeBufferID(8), 16);
    // Everything made above is destroyed after its last use, and the destructions are recorded
    // like any other call.
    device.DestroyComputeConstantBuffers(2, cbs);
    device.DestroyComputeProgram(program);
    device.DestroyComputeBuffer(ComputeBufferID(7));
    return readBack;
}

using ComputeForwardingTest = RecorderClientFixture<ComputeRecorder>;

TEST_F(ComputeForwardingTest, ThreadedAndInlineClientsHandTheDeviceWhatTheDirectCallsDo)
{
    // Built directly and not through Create, so s_Last stays as it was. Its text is the reference
    // for both clients.
    ComputeRecorder direct;
    const std::vector<uint8_t> directRead = RunComputeCalls(direct);
    EXPECT_EQ((std::vector<uint8_t>{70, 71, 72}), directRead);
    // RunComputeCalls makes 17 device calls. A different count ends the test here, before the
    // fixed indices below could run past the vector.
    ASSERT_EQ(17u, direct.calls.size());
    EXPECT_EQ("program 1,2,3", direct.calls[6]);
    // 576 and 640 are 0x200 plus the sizes 64 and 128; the offsets 0 and 64 and the bind points 0
    // and 3 follow them.
    EXPECT_EQ("update cbs mask 5 [576 64 0 0] [640 128 64 3] 1,2,3,4,5", direct.calls[8]);
    EXPECT_EQ("resources t40@2 s9 s10 b7@1 o8/41/6", direct.calls[9]);
    EXPECT_EQ("dispatch 257 4 2 1", direct.calls[10]);

    for (unsigned flags : {unsigned(kGfxClientThreaded), 0u})
    {
        SCOPED_TRACE(flags ? "threaded" : "without a thread");
        LogCapture quiet;
        GfxDevice* device = CreateClientGfxDevice(kGfxRendererMetal, flags, 0, nullptr);
        ASSERT_NE(nullptr, device);
        // Taken after the client is made, because Create replaces s_Last for each new device.
        ComputeRecorder* real = ComputeRecorder::s_Last;
        // The bytes are compared before anything else waits for the device, so the read-back call
        // itself has to return with the buffer filled.
        EXPECT_EQ(directRead, RunComputeCalls(*device));
        // Calls that return nothing may still be queued at this point. The recorder's list is
        // complete, and no longer being appended to, once this returns.
        device->FinishRendering();
        // Handle values are part of the text, so equality also shows that the real device got back
        // the handles it had made.
        EXPECT_EQ(direct.calls, real->calls);
        delete device;
    }
}

// Sampler settings away from their defaults (a cube, trilinear, clamped, anisotropy 8, mips, sRGB) reach
// the real device as they were given, with or without a worker thread.
TEST_F(ComputeForwardingTest, SamplerSettingsReachTheRealDeviceAsGiven)
{
    // The two lines differ in every setting as well as in the texture id, so a value that is
    // dropped, swapped or left from the first call shows up in one of them.
    const std::vector<std::string> expected = {"params 5 dim 4 filter 2 wrap 1 aniso 8 mips space 1",
                                               "params 6 dim 2 filter 0 wrap 0 aniso 1 no mips space 0"};
    for (unsigned flags : {unsigned(kGfxClientThreaded), 0u})
    {
        SCOPED_TRACE(flags ? "threaded" : "without a thread");
        LogCapture quiet;
        GfxDevice* device = CreateClientGfxDevice(kGfxRendererMetal, flags, 0, nullptr);
        ASSERT_NE(nullptr, device);
        device->SetTextureParams(TextureID(5), kTexDimCUBE, kTexFilterTrilinear, kTexWrapClamp, 8, true,
                                 kTexColorSpaceSRGB);
        device->SetTextureParams(TextureID(6), kTexDim2D, kTexFilterNearest, kTexWrapRepeat, 1, false,
                                 kTexColorSpaceLinear);
        device->FinishRendering();
        EXPECT_EQ(expected, ComputeRecorder::s_Last->calls);
        delete device;
    }
}

TEST_F(ComputeForwardingTest, LargeDataIsStreamedWhole)
{
    LogCapture quiet;
    GfxDevice* device = CreateClientGfxDevice(kGfxRendererMetal, kGfxClientThreaded, 0, nullptr);
    ASSERT_NE(nullptr, device);
    // Just over half the default queue, and three bytes more so that the length is no round
    // number. A copy that lost or added bytes at the tail would change the recorded length.
    std::vector<uint8_t> big(kGfxDefaultQueueSize / 2 + 3);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = uint8_t(i * 13);
    device->SetComputeBufferData(ComputeBufferID(3), big.data(), big.size());
    device->FinishRendering();
    // However the data travels, the real device must see it as a single call.
    ASSERT_EQ(1u, ComputeRecorder::s_Last->calls.size());
    // The block is longer than 16 bytes, so both sides of the comparison are a length and a hash
    // made by the same function.
    EXPECT_EQ("set 3 " + ComputeRecorder::Bytes(big.data(), big.size()), ComputeRecorder::s_Last->calls[0]);
    delete device;
}
} // namespace
