// The frame store of an animator's recording, and the animator's recording and seeking.
#include "Runtime/Animation/AvatarPlayback.h"

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AvatarMemoryTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

namespace ka = kinemor::animation;

namespace
{
// Hands out one existing block, once, when the request fits; remembers the size asked for.
class InPlaceBlobAllocator : public kinemor::memory::Allocator
{
public:
    InPlaceBlobAllocator(void* block, size_t capacity) : m_Block(block), m_Capacity(capacity) {}
    // The alignment argument is ignored, so the block passed in must already be aligned well
    // enough for the blob.
    void* Allocate(size_t size, size_t) override
    {
        // Stored before the fit test, so a refused request still tells its size: asking 1000 bytes
        // of an 800-byte block returns null and leaves 1000 here.
        m_Requested = size;
        if (m_Block == nullptr || size > m_Capacity)
            return nullptr;
        void* block = m_Block;
        m_Block = nullptr;
        return block;
    }
    // The block belongs to whoever passed it in, so nothing is freed here.
    void Deallocate(void*) override {}
    size_t GetRequested() const { return m_Requested; }

private:
    void* m_Block;
    size_t m_Capacity;
    size_t m_Requested = 0;
};
} // namespace

AvatarPlayback::AvatarPlayback(MemLabelId label) : m_Allocator(label) {}

AvatarPlayback::~AvatarPlayback() { Clear(); }

void AvatarPlayback::Clear()
{
    // The frames hold plain pointers, so emptying the vector alone would leak the blobs. Ring
    // slots not yet filled hold null.
    for (AvatarFrame& frame : m_Frames)
        m_Allocator.Deallocate(frame.m_Memory);
    m_Frames.clear();
}

void AvatarPlayback::SetFrameCapacity(int capacity)
{
    Clear();
    m_FrameCapacity = capacity;
    // -1 marks an empty recording; RecordFrame and PlayFrame both test for it.
    m_StartIndex = m_StopIndex = m_CursorIndex = -1;
    if (capacity > 0)
        m_Frames.resize(static_cast<size_t>(capacity));
}

int AvatarPlayback::NextIndex(int index) const
{
    const int next = index + 1;
    // With capacity 3 the indices run 0, 1, 2, 0; with capacity 0 they keep growing.
    return m_FrameCapacity > 0 ? next % m_FrameCapacity : next;
}

void AvatarPlayback::RecordFrame(float deltaTime, ka::AvatarMemory* memory)
{
    if (m_FrameCapacity == -1)
    {
        WarningString("Could not record Animator. Frame allocation has failed.");
        return;
    }
    if (memory == nullptr)
        return;
    const bool first = m_StartIndex == -1;
    AvatarFrame frame;
    // Read before the cursor moves, since the time builds on the cursor's frame. The first delta
    // is ignored: three calls with 0.5 give 0, 0.5 and 1.0.
    frame.m_Time = first || m_CursorIndex < 0 ? 0 : m_Frames[static_cast<size_t>(m_CursorIndex)].m_Time + deltaTime;
    size_t size = 0;
    frame.m_Memory = kinemor::memory::CopyBlob(*memory, m_Allocator, size);
    m_CursorIndex = NextIndex(m_CursorIndex);
    // The first frame moves the start from -1 to 0. Later, in a full ring, the new frame lands on
    // the oldest, so the start moves on: with capacity 3 the fourth frame takes slot 0 and the
    // start becomes 1.
    if (first || m_CursorIndex == m_StartIndex)
        m_StartIndex = NextIndex(m_StartIndex);
    m_StopIndex = m_CursorIndex;
    if (m_FrameCapacity == 0)
    {
        m_Frames.push_back(frame);
        return;
    }
    if (m_Frames.size() <= static_cast<size_t>(m_CursorIndex))
        m_Frames.resize(static_cast<size_t>(m_CursorIndex) + 1);
    AvatarFrame& slot = m_Frames[static_cast<size_t>(m_CursorIndex)];
    m_Allocator.Deallocate(slot.m_Memory);
    slot = frame;
}

ka::AvatarMemory* AvatarPlayback::PlayFrame(float time, float& frameTime)
{
    if (m_StartIndex == -1 || m_StopIndex == -1)
        return nullptr;
    // A time before the oldest frame gets the oldest one.
    int chosen = m_StartIndex;
    // Walks from oldest to newest and relies on times that do not fall. If slots 1, 2, 0 hold 0.5,
    // 1.0 and 1.5, time 1.2 picks slot 2.
    for (int i = m_StartIndex;; i = NextIndex(i))
    {
        if (i < 0 || static_cast<size_t>(i) >= m_Frames.size())
            break;
        if (m_Frames[static_cast<size_t>(i)].m_Time > time)
            break;
        chosen = i;
        // Without this stop a time past the newest frame would circle the ring forever.
        if (i == m_StopIndex)
            break;
    }
    m_CursorIndex = chosen;
    frameTime = m_Frames[static_cast<size_t>(chosen)].m_Time;
    // The store keeps ownership; callers copy the blob.
    return m_Frames[static_cast<size_t>(chosen)].m_Memory;
}

float AvatarPlayback::CursorTime() const
{
    return m_CursorIndex == -1 ? -1.0f : m_Frames[static_cast<size_t>(m_CursorIndex)].m_Time;
}

float AvatarPlayback::StopTime() const
{
    // Cursor and stop leave -1 together in RecordFrame, so testing the cursor covers both.
    return m_CursorIndex == -1 ? -1.0f : m_Frames[static_cast<size_t>(m_StopIndex)].m_Time;
}

// ---- The animator's side ------------------------------------------------------------------------------

AvatarPlayback& Animator::GetAvatarPlayback()
{
    if (m_AvatarPlayback == nullptr)
        m_AvatarPlayback = new AvatarPlayback(kMemAnimation);
    return *m_AvatarPlayback;
}

void Animator::Record(float deltaTime)
{
    // Frame times advance at the animator's speed: speed 0.5 and delta 0.02 add 0.01. A negative
    // speed would make them fall and break the search.
    if (m_RecorderMode == 2 && m_Speed >= 0)
        GetAvatarPlayback().RecordFrame(m_Speed * deltaTime, m_DataSet.m_AvatarMemory);
}

void Animator::PrepareForPlayback()
{
    KinemorDataSet& d = m_DataSet;
    // A nonzero size marks memory that is already one block.
    if (d.m_AvatarMemory == nullptr || d.m_AvatarMemorySize != 0)
        return;
    size_t size = 0;
    ka::AvatarMemory* blob = kinemor::memory::CopyBlob(*d.m_AvatarMemory, m_Allocator, size);
    if (blob == nullptr)
        return;
    // The controller memory is reached through the avatar memory, so it goes first, and both only
    // after the copy succeeded.
    if (!d.m_AvatarMemory->m_ControllerMemory.IsNull())
        ka::DestroyControllerMemory(d.m_AvatarMemory->m_ControllerMemory.Get(), m_Allocator);
    ka::DestroyAvatarMemory(d.m_AvatarMemory, m_Allocator);
    d.m_AvatarMemory = blob;
    d.m_AvatarMemorySize = size;
}

void Animator::SetPlaybackTimeInternal(float time)
{
    float frameTime = 0;
    ka::AvatarMemory* frame = GetAvatarPlayback().PlayFrame(time, frameTime);
    if (frame == nullptr)
    {
        m_PlaybackDeltaTime = 0;
        m_PlaybackTime = 0;
        return;
    }
    PrepareForPlayback();
    m_PlaybackTime = time;
    KinemorDataSet& d = m_DataSet;
    InPlaceBlobAllocator inPlace(d.m_AvatarMemory, d.m_AvatarMemorySize);
    size_t size = 0;
    ka::AvatarMemory* copy = kinemor::memory::CopyBlob(*frame, inPlace, size);
    if (copy == nullptr)
    {
        // The recorded state does not fit the current block: a fresh block of the needed size.
        const size_t needed = inPlace.GetRequested();
        m_Allocator.Deallocate(d.m_AvatarMemory);
        // Cleared at once, so a failure below leaves no pointer to the freed block.
        d.m_AvatarMemory = nullptr;
        d.m_AvatarMemorySize = 0;
        void* block = needed ? m_Allocator.Allocate(needed, 16) : nullptr;
        if (block == nullptr)
            return;
        InPlaceBlobAllocator fresh(block, needed);
        copy = kinemor::memory::CopyBlob(*frame, fresh, size);
        if (copy == nullptr)
        {
            // The in-place allocator frees nothing, so the block is returned by hand.
            m_Allocator.Deallocate(block);
            return;
        }
    }
    d.m_AvatarMemory = copy;
    // The copy's size becomes the next seek's capacity, even if the block is larger.
    d.m_AvatarMemorySize = size;
    // What remains beyond the chosen frame: 1.2 against 1.0 leaves 0.2. It is negative for a time
    // before the oldest frame.
    m_PlaybackDeltaTime = time - frameTime;
}
