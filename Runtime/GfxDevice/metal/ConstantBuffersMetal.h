// ConstantBuffersMetal: the ring of four shared, CPU-written buffers every Metal program reads its
// constants from. Each draw reserves a block, writes it, binds it, and after the draw copies it forward so
// the next draw starts from the same values while the GPU still reads the old copy. The ring never waits:
// a buffer that may still be in use is replaced by a fresh one.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class MTLBuffer;
class MTLRenderCommandEncoder;

class ConstantBuffersMetal
{
public:
    static const int kBufferCount = 4;
    static const int kBufferSize = 0x80000;
    static const int kBlockAlignment = 64;

    ConstantBuffersMetal();
    ~ConstantBuffersMetal();
    ConstantBuffersMetal(const ConstantBuffersMetal&) = delete;
    ConstantBuffersMetal& operator=(const ConstantBuffersMetal&) = delete;

    // Releases every buffer and zeroes the stamps, offsets and sizes.
    void Clear();
    // Starts a frame: moves to the next buffer of the ring.
    void NewFrame(int frame);
    // The newest frame the GPU has finished; called from the command buffer's completion handler.
    void SetSafeFrame(int frame) { m_SafeFrame.store(frame, std::memory_order_release); }
    void PrepareNewBuffer(size_t minLength = kBufferSize);

    void BeginAllocConstants();
    void AllocConstantSpace(ShaderType stage, int size);
    void EndAllocConstants();
    void CopyPreviousBlockForNewDrawCall();
    // Binds the current block at buffer index 0 of the vertex function (stage 1) or the fragment function
    // (any other stage).
    void BindBuffer(ShaderType stage, int unused, MTLRenderCommandEncoder* encoder);

    // Where a stage's constants of the current block start (contents + block offset + stage offset).
    uint8_t* GetStageConstants(ShaderType stage) const;

    int GetBlockOffset() const { return m_BlockOffset; }
    int GetBlockSize() const { return m_BlockSize; }
    int GetStageOffset(ShaderType stage) const { return m_StageOffsets[stage]; }
    int GetCurrentIndex() const { return m_CurrentIndex; }
    int GetCurrentFrame() const { return m_CurrentFrame; }
    int GetSafeFrame() const { return m_SafeFrame.load(std::memory_order_acquire); }
    int GetFrameStamp(int index) const { return m_FrameStamps[index]; }
    MTLBuffer* GetBuffer(int index) const { return m_Buffers[index]; }
    MTLBuffer* GetCurrentBuffer() const { return m_Buffers[m_CurrentIndex]; }
    uint8_t* GetContents() const { return m_Contents; }

private:
    int m_BlockOffset;
    int m_StageOffsets[kShaderTypeCount];
    int m_BlockSize;
    MTLBuffer* m_Buffers[kBufferCount];
    uint8_t* m_Contents;
    int m_CurrentIndex;
    int m_CurrentFrame;
    // Written on the completion handler's thread, read on the rendering thread.
    std::atomic<int> m_SafeFrame;
    int m_FrameStamps[kBufferCount];
};
