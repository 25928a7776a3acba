// The constant ring: buffer reuse by safe frame, block placement, copies forward and binding; the
// framework class table.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "Runtime/GfxDevice/metal/ConstantBuffersMetal.h"
#include "Runtime/Modules/VeltoHost.h"
#include "Tests/Runtime/GfxDevice/metal/MetalTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// The device is a fixture member, so it exists before a test body runs and outlives the ring that
// each body creates on its stack.
class ConstantBuffersMetalTest : public ::testing::Test
{
protected:
    ScopedMetalDevice m_Device;
};

TEST_F(ConstantBuffersMetalTest, FirstFrameMovesToIndexOneAndBuffersAreReplacedUntilAFrameIsSafe)
{
    ConstantBuffersMetal ring;
    // The ring advances its index before it picks a slot, so the first frame lands in slot 1 and
    // slot 0 stays empty until frame 3.
    ring.NewFrame(0);
    EXPECT_EQ(ring.GetCurrentIndex(), 1);
    ASSERT_NE(ring.GetBuffer(1), nullptr);
    EXPECT_EQ(ring.GetBuffer(0), nullptr);
    EXPECT_EQ(ring.GetBuffer(1)->length(), size_t(ConstantBuffersMetal::kBufferSize));
    EXPECT_EQ(ring.GetBuffer(1)->label(), "ConstBuffer_0");
    EXPECT_EQ(m_Device->FakeBufferCount(), 1);

    // The safe frame never advances: every frame's stamp stays newer, so each move makes a new buffer.
    ring.SetSafeFrame(-1);
    // Frame f goes to slot (f + 1) % 4. From frame 4 on the slots are occupied, but their stamps
    // are newer than safe frame -1, so the count still grows by one per frame, up to 9 after frame
    // 8.
    for (int frame = 1; frame <= 8; ++frame)
    {
        ring.NewFrame(frame);
        EXPECT_LE(ring.GetCurrentIndex(), 3);
        EXPECT_EQ(m_Device->FakeBufferCount(), frame + 1);
    }

    // Frames 0 to 8 went to slots 1, 2, 3, 0, 1 …: slot 1 holds frame 8; with 8 safe it is reused, label kept.
    ASSERT_EQ(ring.GetFrameStamp(1), 8);
    ring.SetSafeFrame(8);
    MTLBuffer* kept = ring.GetBuffer(1);
    // Frames 9, 10 and 11 only walk the index through slots 2, 3 and 0. The count is taken after
    // them, so it isolates what frame 12 does in slot 1.
    ring.NewFrame(9);
    ring.NewFrame(10);
    ring.NewFrame(11);
    const int before = m_Device->FakeBufferCount();
    ring.NewFrame(12);
    EXPECT_EQ(ring.GetCurrentIndex(), 1);
    EXPECT_EQ(ring.GetBuffer(1), kept);
    // The label carries the frame that created the buffer, not the one using it now, so a kept
    // label proves reuse.
    EXPECT_EQ(kept->label(), "ConstBuffer_8");
    EXPECT_EQ(m_Device->FakeBufferCount(), before);
}

TEST_F(ConstantBuffersMetalTest, SafeFrameComparesAcrossTheWrapAndIsWrittenFromAnotherThread)
{
    ConstantBuffersMetal ring;
    ring.NewFrame(0x7FFFFFFF);
    std::thread completion([&] { ring.SetSafeFrame(int(0x80000002u)); }); // three frames later, wrapped
    // Joining orders the other thread's write before the frames below, so the outcome does not
    // depend on timing.
    completion.join();
    // These three frames fill slots 2, 3 and 0. A plain signed comparison would take 0x7FFFFFFF
    // for newer than the negative safe frame; the wrapped difference, 0x80000002 - 0x7FFFFFFF = 3,
    // shows it is older.
    for (int i = 0; i < 3; ++i)
        ring.NewFrame(int(0x80000000u) + i);
    const int before = m_Device->FakeBufferCount();
    ring.NewFrame(int(0x80000003u)); // back to the slot stamped 0x7FFFFFFF, older than the safe frame
    EXPECT_EQ(m_Device->FakeBufferCount(), before);
}

TEST_F(ConstantBuffersMetalTest, BlocksThatDoNotFitMoveToTheNextBufferAndCopiesKeepTheirBytes)
{
    ConstantBuffersMetal ring;
    ring.NewFrame(0);
    ring.SetSafeFrame(0);
    ring.BeginAllocConstants();
    // The size is a multiple of 64, so the next block starts exactly at 0x7FFC0 without rounding,
    // and fewer than 128 bytes are left behind it.
    ring.AllocConstantSpace(kShaderVertex, 0x7FFC0);
    ring.EndAllocConstants();
    EXPECT_EQ(ring.GetBlockOffset(), 0);
    ring.BeginAllocConstants();
    // Begin places the block right behind the previous one. Its size is known only once the stages
    // have reserved their space, so the move to another buffer shows after End.
    EXPECT_EQ(ring.GetBlockOffset(), 0x7FFC0);
    ring.AllocConstantSpace(kShaderVertex, 96);
    ring.AllocConstantSpace(kShaderFragment, 32);
    ring.EndAllocConstants();
    EXPECT_EQ(ring.GetCurrentIndex(), 2);
    EXPECT_EQ(ring.GetBlockOffset(), 0);
    EXPECT_EQ(ring.GetBlockSize(), 128);
    // Stages are packed in the order they reserve: vertex takes bytes 0 to 95, so fragment starts
    // at 96.
    EXPECT_EQ(ring.GetStageOffset(kShaderFragment), 96);

    // Fill the block, then copy forward until it no longer fits: the copy lands at 0 of the next buffer.
    for (int i = 0; i < 128; ++i)
        ring.GetContents()[i] = uint8_t(i + 1);
    // The first block already sits at offset 0, so the loop makes draws - 1 copies and ends on the
    // last 128 bytes of the buffer.
    const int draws = ConstantBuffersMetal::kBufferSize / 128;
    for (int d = 1; d < draws; ++d)
        ring.CopyPreviousBlockForNewDrawCall();
    EXPECT_EQ(ring.GetBlockOffset(), ConstantBuffersMetal::kBufferSize - 128);
    EXPECT_EQ(ring.GetCurrentIndex(), 2);
    // Source and destination are now in different buffers. The bytes run from 1 to 128, so neither
    // a shifted copy nor untouched zero memory could match.
    ring.CopyPreviousBlockForNewDrawCall();
    EXPECT_EQ(ring.GetCurrentIndex(), 3);
    EXPECT_EQ(ring.GetBlockOffset(), 0);
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ(ring.GetContents()[i], uint8_t(i + 1)) << i;

    // An empty block copies nothing.
    ring.BeginAllocConstants();
    ring.EndAllocConstants();
    // Nothing was reserved between Begin and End, so the block size is zero and the copy must
    // leave the offset alone.
    const int offset = ring.GetBlockOffset();
    ring.CopyPreviousBlockForNewDrawCall();
    EXPECT_EQ(ring.GetBlockOffset(), offset);
}

TEST_F(ConstantBuffersMetalTest, BlockLargerThanARingBufferGetsABufferOfItsSize)
{
    ConstantBuffersMetal ring;
    ring.NewFrame(0);
    ring.BeginAllocConstants();
    ring.AllocConstantSpace(kShaderVertex, ConstantBuffersMetal::kBufferSize + 100);
    ring.EndAllocConstants();
    ASSERT_NE(ring.GetCurrentBuffer(), nullptr);
    EXPECT_GE(ring.GetCurrentBuffer()->length(), size_t(ring.GetBlockSize()));
    // Vertex reserved first and so starts at the block's offset 0, which lets this fill cover the
    // whole block. A buffer of only kBufferSize bytes would be overrun here.
    std::memset(ring.GetStageConstants(kShaderVertex), 0xAB, size_t(ring.GetBlockSize()));
    // Its copy forward gets another buffer of its size too.
    ring.CopyPreviousBlockForNewDrawCall();
    EXPECT_EQ(ring.GetBlockOffset(), 0);
    EXPECT_GE(ring.GetCurrentBuffer()->length(), size_t(ring.GetBlockSize()));
    // The last byte lies beyond kBufferSize, so it is right only if the copy covered the full
    // oversized block.
    EXPECT_EQ(ring.GetContents()[ring.GetBlockSize() - 1], 0xAB);
}

TEST_F(ConstantBuffersMetalTest, BindingUsesIndexZeroAndTheStageOffsets)
{
    ConstantBuffersMetal ring;
    ring.NewFrame(0);
    ring.BeginAllocConstants();
    ring.AllocConstantSpace(kShaderVertex, 100);
    ring.AllocConstantSpace(kShaderFragment, 20);
    ring.EndAllocConstants();
    // 100 + 20 = 120 bytes round up to 128, which is where the copied block begins.
    ring.CopyPreviousBlockForNewDrawCall(); // block offset 128

    NSRef<MTLCommandQueue> queue = NSRef<MTLCommandQueue>::Adopt(m_Device->newCommandQueue());
    NSRef<MTLCommandBuffer> cb = NSRef<MTLCommandBuffer>::Adopt(queue->commandBuffer());
    NSRef<MTLRenderPassDescriptor> pass = NSRef<MTLRenderPassDescriptor>::Adopt(new MTLRenderPassDescriptor());
    NSRef<MTLRenderCommandEncoder> enc =
        NSRef<MTLRenderCommandEncoder>::Adopt(cb->renderCommandEncoderWithDescriptor(pass.get()));
    ring.BindBuffer(kShaderVertex, 5, enc.get());
    // Stage value 3 is expected to go through the fragment call with the fragment stage's offset.
    // The 5 passed to both calls must not turn up as the buffer index.
    ring.BindBuffer(ShaderType(3), 5, enc.get());
    enc->endEncoding();
    const auto vertex = enc->FakeCallsNamed("setVertexBuffer:offset:atIndex:");
    const auto fragment = enc->FakeCallsNamed("setFragmentBuffer:offset:atIndex:");
    ASSERT_EQ(vertex.size(), 1u);
    ASSERT_EQ(fragment.size(), 1u);
    EXPECT_EQ(vertex[0]->Object(0), ring.GetCurrentBuffer());
    EXPECT_EQ(vertex[0]->Int(1), 128);
    EXPECT_EQ(vertex[0]->Int(2), 0);
    // The block offset plus the stage offset: the fragment part follows the 100 vertex bytes
    // without padding of its own.
    EXPECT_EQ(fragment[0]->Int(1), 128 + 100);
    EXPECT_EQ(fragment[0]->Int(2), 0);
}

// Returns null until a test fills the member, so one host can play both the missing and the
// present framework.
class BundleHost : public IVeltoHost
{
public:
    NSBundle* GetMetalBundle() override { return bundle.get(); }
    NSRef<NSBundle> bundle;
};

TEST(MetalSupport, ClassTableFilledFromTheBundleAndLeftEmptyWithoutIt)
{
    BundleHost host;
    SetVeltoHost(&host);
    LogCapture log;
    EXPECT_FALSE(InitMetalSupport());
    EXPECT_FALSE(IsMetalSupportInitialized());
    EXPECT_EQ(MTLTextureDescriptorClass, nullptr);

    // The host stays registered; the next InitMetalSupport asks it again and now gets a bundle.
    host.bundle = NSRef<NSBundle>::Adopt(NSBundle::FakeMetalFramework());
    ASSERT_TRUE(InitMetalSupport());
    ASSERT_NE(MTLSamplerDescriptorClass, nullptr);
    NSRef<MTLSamplerDescriptor> d =
        NSRef<MTLSamplerDescriptor>::Adopt(NewFromClass<MTLSamplerDescriptor>(MTLSamplerDescriptorClass));
    EXPECT_TRUE(d);
    EXPECT_STREQ(MTLVertexBufferLayoutDescriptorClass->name(), "MTLVertexBufferLayoutDescriptor");
    CleanupMetalSupport();
    EXPECT_EQ(MTLSamplerDescriptorClass, nullptr);
    // The host is a local object, so it must be unregistered before it goes out of scope.
    SetVeltoHost(nullptr);
}

TEST(MetalSupport, ShellGetsTheFramesCommandBufferRetained)
{
    // Asked before any device or frame exists, the shell gets null.
    EXPECT_EQ(VeltoGetCommandBufferMetal(), nullptr);
    ScopedMetalDevice device;
    NSRef<MTLCommandQueue> queue = NSRef<MTLCommandQueue>::Adopt(device->newCommandQueue());
    MTLCommandBuffer* cb = queue->commandBuffer();
    metal::SetRetained(metal::g_CurrentCommandBuffer, cb);
    MTLCommandBuffer* shell = VeltoGetCommandBufferMetal();
    EXPECT_EQ(shell, cb);
    // One reference comes from commandBuffer(), one from SetRetained and one from the getter. The
    // two releases below give back the first and the last, leaving the one held by
    // g_CurrentCommandBuffer.
    EXPECT_EQ(cb->retainCount(), 3);
    shell->release();
    cb->release();
}
} // namespace
