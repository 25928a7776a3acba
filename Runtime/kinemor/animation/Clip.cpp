// Checks of a read muscle clip, so the evaluator never reads past an array.
#include "Runtime/kinemor/animation/Clip.h"

#include <cstring>

namespace kinemor
{
namespace animation
{
namespace
{
// Checks a loaded clip's counts and curve indices against its arrays and returns null or a fixed
// message for the first mismatch. The streamed words are walked frame by frame, since each frame's
// length depends on its own key count. The dense size and the humanoid slot map are checked after
// that.
const char* FindStreamedDamage(const StreamedClip& streamed)
{
    const uint32_t* words = streamed.data.Get();
    const uint64_t size = streamed.dataSize;
    uint64_t position = 0;
    while (position < size)
    {
        if (position + 2 > size)
            return "a streamed frame ends inside its header";
        int32_t keyCount = 0;
        std::memcpy(&keyCount, &words[position + 1], 4);
        position += 2;
        // The position is at most the size here, so the subtraction cannot wrap, and the product
        // is formed in 64 bits.
        if (keyCount < 0 || uint64_t(keyCount) * 5 > size - position)
            return "a streamed frame holds more keys than the data";
        for (int32_t k = 0; k < keyCount; ++k, position += 5)
        {
            int32_t curve = 0;
            std::memcpy(&curve, &words[position], 4);
            if (curve < 0 || uint32_t(curve) >= streamed.curveCount)
                return "a streamed key names a curve the clip does not have";
        }
    }
    return nullptr;
}
} // namespace

const char* FindClipMuscleConstantDamage(const ClipMuscleConstant& constant)
{
    const Clip* clip = constant.m_Clip.Get();
    if (clip == nullptr)
        return "the muscle clip has no clip";
    if (const char* damage = FindStreamedDamage(clip->m_StreamedClip))
        return damage;
    const DenseClip& dense = clip->m_DenseClip;
    // The sign is tested first, because a negative count cast to uint64_t would turn into a huge
    // one.
    if (dense.m_FrameCount < 0 ||
        uint64_t(dense.m_FrameCount) * dense.m_CurveCount != uint64_t(dense.m_SampleArraySize))
        return "the dense samples are not frames times curves";
    const uint64_t curveCount = uint64_t(clip->m_StreamedClip.curveCount) + dense.m_CurveCount +
                                clip->m_ConstantClip.curveCount;
    // A slot of -1 is unbound and passes. With 10 curves in total, 0 to 9 pass and 10 is refused.
    for (int32_t index : constant.m_IndexArray)
        if (index < -1 || (index >= 0 && uint64_t(index) >= curveCount))
            return "a humanoid slot names a curve the clip does not have";
    return nullptr;
}
} // namespace animation
} // namespace kinemor
