// AvatarPlayback: an animator's recorded frames, each a complete copy of its avatar memory as one
// relocatable block, in a ring (or an unbounded list), with the search for the frame of a given time.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/kinemor/memory/Allocator.h"

namespace kinemor
{
namespace animation
{
struct AvatarMemory;
}
} // namespace kinemor

struct AvatarFrame
{
    kinemor::animation::AvatarMemory* m_Memory = nullptr;  // owned blob
    float m_Time = 0;
};

class AvatarPlayback
{
public:
    explicit AvatarPlayback(MemLabelId label);
    virtual ~AvatarPlayback();
    AvatarPlayback(const AvatarPlayback&) = delete;
    AvatarPlayback& operator=(const AvatarPlayback&) = delete;

    // Destroys every frame's blob; the indices keep their values.
    void Clear();
    // Frame storage: 0 keeps every frame; above 0 a ring of that many slots.
    void SetFrameCapacity(int capacity);
    void RecordFrame(float deltaTime, kinemor::animation::AvatarMemory* memory);
    // The frame for `time` (the latest not after it), which becomes the cursor; null while nothing is recorded.
    kinemor::animation::AvatarMemory* PlayFrame(float time, float& frameTime);
    float CursorTime() const;
    float StopTime() const;

    int GetFrameCapacity() const { return m_FrameCapacity; }
    int GetStartIndex() const { return m_StartIndex; }
    int GetStopIndex() const { return m_StopIndex; }
    int GetCursorIndex() const { return m_CursorIndex; }
    const std::vector<AvatarFrame>& GetFrames() const { return m_Frames; }

private:
    int NextIndex(int index) const;

    std::vector<AvatarFrame> m_Frames;
    int m_FrameCapacity = -1;
    int m_StartIndex = -1;
    int m_StopIndex = -1;
    int m_CursorIndex = -1;
    KinemorAllocator m_Allocator;
};
