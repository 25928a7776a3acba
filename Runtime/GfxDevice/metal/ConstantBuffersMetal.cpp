// ConstantBuffersMetal: the constant ring. A block larger than a ring buffer gets a buffer of its own size
// in its slot (the slot keeps it for later frames), so no block is ever written past its buffer.
#include "Runtime/GfxDevice/metal/ConstantBuffersMetal.h"

#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/metal/MetalContext.h"
#include "Runtime/Utilities/LogAssert.h"

ConstantBuffersMetal::ConstantBuffersMetal() : m_SafeFrame(0)
{
    // Must come before Clear, which releases every pointer that is not null.
    for (MTLBuffer*& buffer : m_Buffers)
        buffer = nullptr;
    Clear();
}

ConstantBuffersMetal::~ConstantBuffersMetal()
{
    Clear();
}

// The object stays usable: with the slots empty, PrepareNewBuffer makes buffers again on demand.
void ConstantBuffersMetal::Clear()
{
    for (int i = 0; i < kBufferCount; ++i)
    {
        if (m_Buffers[i] != nullptr)
            m_Buffers[i]->release();
        m_Buffers[i] = nullptr;
        m_FrameStamps[i] = 0;
    }
    m_CurrentIndex = 0;
    m_CurrentFrame = 0;
    m_Contents = nullptr;
    m_BlockOffset = 0;
    std::fill(std::begin(m_StageOffsets), std::end(m_StageOffsets), 0);
    m_BlockSize = 0;
}

// The frame number is set first because PrepareNewBuffer stamps the slot with it. A block size of
// 0 makes CopyPreviousBlockForNewDrawCall do nothing until a block is allocated.
void ConstantBuffersMetal::NewFrame(int frame)
{
    m_CurrentFrame = frame;
    PrepareNewBuffer();
    std::fill(std::begin(m_StageOffsets), std::end(m_StageOffsets), 0);
    m_BlockSize = 0;
}

// May run several times in a frame. A slot stamped 12 while frame 10 is the newest finished has
// age 2 and is replaced; one stamped 10 is reused if long enough. On failure the contents are
// null, and the copying and binding methods then do nothing.
void ConstantBuffersMetal::PrepareNewBuffer(size_t minLength)
{
    m_CurrentIndex = (m_CurrentIndex + 1) % kBufferCount;
    MTLBuffer*& slot = m_Buffers[m_CurrentIndex];
    // Signed difference, so frame numbers that wrap still compare right.
    const int age = int(uint32_t(m_FrameStamps[m_CurrentIndex]) - uint32_t(GetSafeFrame()));
    if (slot == nullptr || age > 0 || slot->length() < minLength)
    {
        const size_t length = std::max<size_t>(minLength, kBufferSize);
        MTLBuffer* buffer = metal::g_Device != nullptr ? metal::g_Device->newBufferWithLength(length, 0) : nullptr;
        if (buffer == nullptr)
            ErrorString(Format("Metal: could not make a constant buffer of %zu bytes", length));
        else
            buffer->setLabel(Format("ConstBuffer_%i", m_CurrentFrame));
        // The GPU keeps a replaced buffer alive while a command buffer using it is in flight.
        if (slot != nullptr)
            slot->release();
        slot = buffer;
    }
    m_FrameStamps[m_CurrentIndex] = m_CurrentFrame;
    m_Contents = slot != nullptr ? static_cast<uint8_t*>(slot->contents()) : nullptr;
    m_BlockOffset = 0;
}

// Starts a block after the previous one. The order is this call, AllocConstantSpace for each
// stage, EndAllocConstants, and only then writing through GetStageConstants.
void ConstantBuffersMetal::BeginAllocConstants()
{
    m_BlockOffset += m_BlockSize;
    std::fill(std::begin(m_StageOffsets), std::end(m_StageOffsets), 0);
    m_BlockSize = 0;
}

// Offsets count from the start of the block: stages of 100 and 60 bytes get 0 and 100. Capacity is
// not checked until EndAllocConstants.
void ConstantBuffersMetal::AllocConstantSpace(ShaderType stage, int size)
{
    if (stage < 0 || stage >= kShaderTypeCount || size < 0)
        return;
    m_StageOffsets[stage] = m_BlockSize;
    m_BlockSize += size;
}

void ConstantBuffersMetal::EndAllocConstants()
{
    // Rounds up to whole alignment units, so the next block starts aligned too.
    m_BlockSize = (m_BlockSize + kBlockAlignment - 1) / kBlockAlignment * kBlockAlignment;
    MTLBuffer* buffer = GetCurrentBuffer();
    const size_t capacity = buffer != nullptr ? buffer->length() : 0;
    // Nothing has been written yet, so the block can move to offset 0 of another buffer without a
    // copy; the stage offsets still hold.
    if (size_t(m_BlockOffset) + size_t(m_BlockSize) > capacity)
        PrepareNewBuffer(size_t(m_BlockSize));
}

// Gives the next draw its own copy of the constants, so changing some of them does not alter a
// draw already encoded.
void ConstantBuffersMetal::CopyPreviousBlockForNewDrawCall()
{
    const int size = m_BlockSize;
    if (size <= 0 || m_Contents == nullptr)
        return;
    // Taken before the offset and possibly the buffer change.
    const uint8_t* source = m_Contents + m_BlockOffset;
    m_BlockOffset += size;
    // Keeps the block just used alive while the ring may replace its buffer.
    NSRef<MTLBuffer> previous(GetCurrentBuffer());
    if (size_t(m_BlockOffset) + size_t(size) > previous->length())
        PrepareNewBuffer(size_t(size));
    if (m_Contents != nullptr)
        std::memcpy(m_Contents + m_BlockOffset, source, size_t(size));
}

// The offset changes with every new or copied block, so each stage must be bound again afterwards.
// Any stage but the vertex stage binds as fragment.
void ConstantBuffersMetal::BindBuffer(ShaderType stage, int, MTLRenderCommandEncoder* encoder)
{
    MTLBuffer* buffer = GetCurrentBuffer();
    if (encoder == nullptr || buffer == nullptr)
        return;
    if (stage == kShaderVertex)
        encoder->setVertexBuffer(buffer, size_t(m_BlockOffset + m_StageOffsets[kShaderVertex]), 0);
    else
        encoder->setFragmentBuffer(buffer, size_t(m_BlockOffset + m_StageOffsets[kShaderFragment]), 0);
}

// The pointer refers to the current block only and must be fetched again after a block is
// allocated or copied.
uint8_t* ConstantBuffersMetal::GetStageConstants(ShaderType stage) const
{
    if (m_Contents == nullptr || stage < 0 || stage >= kShaderTypeCount)
        return nullptr;
    return m_Contents + m_BlockOffset + m_StageOffsets[stage];
}
