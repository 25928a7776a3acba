// Compression of a clip's rotation curves, and their restoration when the clip is read.
#include "Runtime/Animation/AnimationClipCompression.h"

#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Packs each rotation curve into times, values and slopes, and rebuilds it from them. The two
// AnimationClip methods walk the clip's curves in order and hand each to the per-curve function,
// so index i means the same curve on both sides. The slope array has one layout both ways: four in
// slopes per key for all keys, then the out slopes in the same order, the second half present only
// when it differs from the first. Reading fails as a whole on the first damaged curve.
constexpr int kSlopeBits = 6;
constexpr float kNegativeTimeThreshold = -0.00001f;
} // namespace

void CompressQuatCurve(const AnimationClip::QuaternionCurve& curve, CompressedAnimationCurve& compressed)
{
    const auto& keys = curve.curve.GetKeys();
    const size_t count = keys.size();
    std::vector<float> times(count);
    std::vector<Quaternionf> values(count);
    std::vector<float> slopes(count * 8);
    // Stays true only while each in slope equals its out slope exactly. A NaN never equals itself,
    // so it forces both halves to be stored.
    bool slopesAgree = true;
    for (size_t i = 0; i < count; ++i)
    {
        times[i] = keys[i].time;
        values[i] = keys[i].value;
        const Quaternionf& in = keys[i].inSlope;
        const Quaternionf& out = keys[i].outSlope;
        const float inValues[4] = {in.x, in.y, in.z, in.w};
        const float outValues[4] = {out.x, out.y, out.z, out.w};
        for (int c = 0; c < 4; ++c)
        {
            slopes[i * 4 + c] = inValues[c];
            slopes[count * 4 + i * 4 + c] = outValues[c];
            slopesAgree = slopesAgree && inValues[c] == outValues[c];
        }
    }
    compressed.CompressTimeKeys(times.data(), count);
    compressed.m_Values.PackQuats(values.data(), count);
    // With 3 keys this packs 12 floats when the slopes agree and 24 when they do not. The reader
    // tells the cases apart by this count alone. A curve without keys leaves the slope vector
    // empty.
    const size_t slopeCount = slopesAgree ? count * 4 : count * 8;
    compressed.m_Slopes.Clear();
    if (slopeCount)
        compressed.m_Slopes.PackFloats(slopes.data(), 1, sizeof(float), static_cast<int>(slopeCount), kSlopeBits,
                                       false);
    compressed.m_PreInfinity = curve.curve.GetPreInfinity();
    compressed.m_PostInfinity = curve.curve.GetPostInfinity();
    compressed.m_Path = curve.path;
}

bool DecompressQuatCurve(const CompressedAnimationCurve& compressed, AnimationClip::QuaternionCurve& curve)
{
    auto& keys = curve.curve.GetKeysForWriting();
    keys.clear();
    curve.path = compressed.m_Path;
    curve.curve.SetPreInfinity(compressed.m_PreInfinity);
    curve.curve.SetPostInfinity(compressed.m_PostInfinity);

    std::vector<float> times;
    if (!compressed.DecompressTimeKeys(times))
        return false;
    const size_t count = times.size();
    // The count must match before unpacking, because the buffer for the values is sized from the
    // number of times.
    if (compressed.m_Values.Count() != count)
        return false;
    std::vector<Quaternionf> values(count);
    if (count && !compressed.m_Values.UnpackQuats(values.data()))
        return false;
    // A stored slope count that is neither 4 nor 8 per key is malformed: what is missing reads as 0 and
    // nothing beyond 8 per key is taken.
    std::vector<float> slopes;
    const PackedFloatVector& packed = compressed.m_Slopes;
    if (!packed.IsEmpty())
    {
        if (!packed.IsConsistent())
            return false;
        slopes.resize(packed.Count());
        if (!packed.UnpackFloats(slopes.data(), 1, sizeof(float), 0, -1))
            return false;
    }
    // Must be decided before the resize below, which makes the size 8 per key in every case. With
    // 3 keys, 24 stored slopes give separate out slopes; 10 are padded with zeros to 24, and each
    // key's out slope then repeats its in slope.
    const bool separateOutSlopes = slopes.size() == count * 8;
    slopes.resize(count * 8, 0.0f);

    keys.resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        const float* in = &slopes[i * 4];
        const float* out = separateOutSlopes ? &slopes[count * 4 + i * 4] : in;
        keys[i].time = times[i];
        keys[i].value = values[i];
        keys[i].inSlope = Quaternionf(in[0], in[1], in[2], in[3]);
        keys[i].outSlope = Quaternionf(out[0], out[1], out[2], out[3]);
    }
    return true;
}

void AnimationClip::CompressCurves(std::vector<CompressedAnimationCurve>& compressed) const
{
    compressed.clear();
    compressed.resize(m_RotationCurves.size());
    bool logged = false;
    for (size_t i = 0; i < m_RotationCurves.size(); ++i)
    {
        const AnimationClip::QuaternionCurve& curve = m_RotationCurves[i];
        // Looks at the first key only and logs at most once per call. A first key at -0.000005
        // passes as rounding, one at -0.01 is logged; the curve is compressed either way.
        if (!logged && curve.curve.GetKeyCount() > 0 && curve.curve.GetKey(0).time < kNegativeTimeThreshold)
        {
            logged = true;
            VELTO_LOG(Format("Animation Clip %s contains negative time keys. This may cause your animation to look "
                             "wrong, as negative time keys are not supported in compressed animation clips!",
                             GetName()),
                      kLog, GetInstanceID());
        }
        CompressQuatCurve(curve, compressed[i]);
    }
}

bool AnimationClip::DecompressCurves(const std::vector<CompressedAnimationCurve>& compressed)
{
    m_RotationCurves.clear();
    m_RotationCurves.resize(compressed.size());
    for (size_t i = 0; i < compressed.size(); ++i)
        if (!DecompressQuatCurve(compressed[i], m_RotationCurves[i]))
        {
            m_RotationCurves.clear();
            return false;
        }
    return true;
}
