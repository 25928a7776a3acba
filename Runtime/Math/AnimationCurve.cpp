// Curve evaluation: segment coefficients, key search, wrap modes and the two caches.
#include "Runtime/Math/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace
{
// Turns sorted keys into values for float, vector and rotation curves. Evaluate and EvaluateClamp
// first try their cached cubic; on a miss inside the key range they find the surrounding keys with
// FindIndexForSampling and let CalculateCacheData build new coefficients. EvaluateWithoutCache
// blends the two keys directly and only reads the first cache's index as a search hint. Changes to
// keys or wrap modes must drop both caches, because a hit returns before either is looked at.
// Evaluating through a cache writes to the curve, so threads sharing one must not do so at once.
inline bool IsStep(float slope)
{
    return slope == kInfinity;
}

// Stepped segments: a float or vector component with a +infinity slope at either end stays at the
// left key's value; for rotations any such component makes the whole segment constant.
void ApplySteps(float coeff[4], const float& lhsValue, const float& outSlope, const float& inSlope)
{
    // Has to run after the cubic is computed: an infinite slope leaves infinities or NaN in the
    // coefficients, and these assignments replace them.
    if (IsStep(outSlope) || IsStep(inSlope))
    {
        coeff[0] = coeff[1] = coeff[2] = 0.0f;
        coeff[3] = lhsValue;
    }
}

void ApplySteps(Vector3f coeff[4], const Vector3f& lhsValue, const Vector3f& outSlope, const Vector3f& inSlope)
{
    // Each axis is judged alone, so x can hold its value while y and z follow their cubics.
    for (int i = 0; i < 3; ++i)
    {
        if (IsStep(outSlope[i]) || IsStep(inSlope[i]))
        {
            coeff[0][i] = coeff[1][i] = coeff[2][i] = 0.0f;
            coeff[3][i] = lhsValue[i];
        }
    }
}

bool AnyStep(const Quaternionf& outSlope, const Quaternionf& inSlope)
{
    for (int i = 0; i < 4; ++i)
        if (IsStep(outSlope[i]) || IsStep(inSlope[i]))
            return true;
    return false;
}

void ApplySteps(Quaternionf coeff[4], const Quaternionf& lhsValue, const Quaternionf& outSlope,
                const Quaternionf& inSlope)
{
    if (AnyStep(outSlope, inSlope))
    {
        coeff[0] = coeff[1] = coeff[2] = Quaternionf();
        coeff[3] = lhsValue;
    }
}

// The overloads taking a single value serve EvaluateWithoutCache, which has a finished result to
// replace instead of coefficients.
void ApplySteps(float& value, const float& lhsValue, const float& outSlope, const float& inSlope)
{
    if (IsStep(outSlope) || IsStep(inSlope))
        value = lhsValue;
}

void ApplySteps(Vector3f& value, const Vector3f& lhsValue, const Vector3f& outSlope, const Vector3f& inSlope)
{
    for (int i = 0; i < 3; ++i)
        if (IsStep(outSlope[i]) || IsStep(inSlope[i]))
            value[i] = lhsValue[i];
}

void ApplySteps(Quaternionf& value, const Quaternionf& lhsValue, const Quaternionf& outSlope,
                const Quaternionf& inSlope)
{
    if (AnyStep(outSlope, inSlope))
        value = lhsValue;
}

template<class Cache>
inline auto EvaluateCache(const Cache& cache, float t)
{
    // u counts from the segment's own start, so a segment shifted by whole periods keeps its
    // coefficients.
    const float u = t - cache.time;
    return ((cache.coeff[0] * u + cache.coeff[1]) * u + cache.coeff[2]) * u + cache.coeff[3];
}

// Leaves cache.index alone, so the next search still starts from the last segment found.
template<class Cache, class T>
inline void SetConstant(Cache& cache, float start, float end, const T& value)
{
    cache.time = start;
    cache.timeEnd = end;
    cache.coeff[0] = cache.coeff[1] = cache.coeff[2] = T();
    cache.coeff[3] = value;
}

// Wrapped time in [first, first + length); `length` must be positive.
inline float RepeatTime(float t, float first, float length)
{
    // floor also rounds down for negative d: with first 0 and length 2, t = 5 gives 1 and t = -0.5
    // gives 1.5.
    const float d = t - first;
    return first + (d - length * std::floor(d / length));
}

inline float PingPongTime(float t, float first, float length)
{
    // Folds a period of two lengths, so length must be positive. With first 0 and length 2, t =
    // 2.5 gives 1.5 and t = -0.5 gives 0.5.
    const float d = t - first;
    return first + (length - std::fabs(d - 2.0f * length * std::floor(d / (2.0f * length)) - length));
}
} // namespace

template<class T>
void AnimationCurveTpl<T>::CalculateCacheData(Cache& cache, int lhs, int rhs, float timeOffset) const
{
    const Keyframe& l = m_Curve[lhs];
    const Keyframe& r = m_Curve[rhs];
    cache.index = lhs;
    cache.time = l.time + timeOffset;
    cache.timeEnd = r.time + timeOffset;

    float dx = r.time - l.time;
    // Keys sharing a time would otherwise divide by zero below. The window keeps the real key
    // times, so it is empty when lhs and rhs are the same key, and the next call misses.
    if (dx < 0.0001f)
        dx = 0.0001f;
    const T dy = r.value - l.value;
    const T m1 = l.outSlope;
    const T m2 = r.inSlope;
    const float length = 1.0f / (dx * dx);

    // Keys (0, 0) and (2, 4) with zero slopes give dx = 2, dy = 4 and length = 0.25, so the
    // coefficients are -1, 3, 0, 0; u = 1 yields 2 and u = 2 yields 4.
    cache.coeff[0] = (m1 * dx + m2 * dx - dy * 2.0f) * (length / dx);
    cache.coeff[1] = (dy * 3.0f - m1 * (2.0f * dx) - m2 * dx) * length;
    cache.coeff[2] = m1;
    cache.coeff[3] = l.value;
    ApplySteps(cache.coeff, l.value, l.outSlope, r.inSlope);
}

template<class T>
void AnimationCurveTpl<T>::FindIndexForSampling(const Cache& cache, float t, int& lhs, int& rhs) const
{
    const int n = GetKeyCount();
    int i = cache.index;
    // A hint beyond the keys (left over from a longer key array) is ignored.
    if (i != -1 && i >= 0 && i < n)
    {
        if (m_Curve[i].time < t)
        {
            // Tries the hinted segment and the two after it before the binary search. With keys at
            // 0, 1, 2, 3, 4 and hint 0, t = 2.5 is found at j = 2 as lhs 2, rhs 3, while t = 3.5
            // falls through.
            for (int j = 0; j < 3; ++j)
            {
                if (i + j + 1 < n && t < m_Curve[i + j + 1].time)
                {
                    lhs = i + j;
                    rhs = std::min(i + j + 1, n - 1);
                    return;
                }
            }
        }
        else
        {
            // Probes the hinted key and the two before it; i can drop below 0 on the way, hence
            // the test before indexing.
            for (int j = 0; j < 3; ++j)
            {
                if (i >= 0 && t >= m_Curve[i].time)
                {
                    lhs = i;
                    rhs = std::min(i + 1, n - 1);
                    return;
                }
                --i;
            }
        }
    }

    // Finds the first key later than t, so a t exactly on a key starts that key's segment. At the
    // last key's time k is n, and both indices become n - 1.
    const auto upper = std::upper_bound(m_Curve.begin(), m_Curve.end(), t,
                                        [](float time, const Keyframe& key) { return time < key.time; });
    const int k = static_cast<int>(upper - m_Curve.begin());
    // Callers bring t into the key range first; the clamp keeps a stray t from indexing before key 0.
    lhs = std::max(k - 1, 0);
    rhs = std::min(k, n - 1);
}

template<class T>
T AnimationCurveTpl<T>::Evaluate(float t)
{
    // An invalidated cache starts at +infinity and ends at 0, so no t passes until a segment is
    // stored.
    if (m_Cache.time <= t && t < m_Cache.timeEnd)
        return EvaluateCache(m_Cache, t);

    const int n = GetKeyCount();
    if (n == 0)
        return T();
    if (n == 1)
        return m_Curve[0].value;

    const float first = m_Curve[0].time;
    const float last = m_Curve[n - 1].time;
    // The last key's own time counts as past the end, so repeat wrapping already restarts at the
    // first key there.
    if (t >= last)
    {
        if (m_PostInfinity == kCurveWrapRepeat)
            return EvaluateRepeat(t);
        // Ping-pong runs some segments backwards, which the cache cannot express because it only
        // shifts a segment in time.
        if (m_PostInfinity != kCurveWrapClamp)
        {
            T value;
            EvaluateWithoutCache(t, value);
            return value;
        }
        SetConstant(m_Cache, last, kInfinity, m_Curve[n - 1].value);
    }
    else if (t < first)
    {
        if (m_PreInfinity == kCurveWrapRepeat)
            return EvaluateRepeat(t);
        if (m_PreInfinity != kCurveWrapClamp)
        {
            T value;
            EvaluateWithoutCache(t, value);
            return value;
        }
        // The start must stay finite: u is measured from it, and an infinite u times a zero
        // coefficient is NaN. Times from 1000 before t up to the first key then hit this constant.
        SetConstant(m_Cache, t - 1000.0f, first, m_Curve[0].value);
    }
    else
    {
        int lhs, rhs;
        FindIndexForSampling(m_Cache, t, lhs, rhs);
        CalculateCacheData(m_Cache, lhs, rhs, 0.0f);
    }
    return EvaluateCache(m_Cache, t);
}

template<class T>
T AnimationCurveTpl<T>::EvaluateRepeat(float t)
{
    // Evaluate gets here only with two or more keys; front and back would be invalid on an empty
    // curve.
    const float first = m_Curve.front().time;
    const float length = m_Curve.back().time - first;
    // Keys that all share one time have no period to repeat.
    const float wrapped = length > 0.0f ? RepeatTime(t, first, length) : first;
    int lhs, rhs;
    FindIndexForSampling(m_Cache, wrapped, lhs, rhs);
    // The cached segment is placed at the unwrapped time of t, so the following frames hit it.
    CalculateCacheData(m_Cache, lhs, rhs, t - wrapped);
    // With keys at 0 and 2, t = 5 wraps to 1 and the segment is shifted by 4 to [4, 6), so u is 1
    // and a following t = 5.5 hits the cache.
    return EvaluateCache(m_Cache, t);
}

// Ignores the wrap modes and has its own cache, so alternating with Evaluate evicts neither
// segment.
template<class T>
T AnimationCurveTpl<T>::EvaluateClamp(float t)
{
    if (m_ClampCache.time <= t && t < m_ClampCache.timeEnd)
        return EvaluateCache(m_ClampCache, t);

    const int n = GetKeyCount();
    if (n == 0)
        return T();

    const float first = m_Curve[0].time;
    const float last = m_Curve[n - 1].time;
    // Unlike in Evaluate, t equal to last goes to the key search, where both indices name the last
    // key and u = 0 gives its value.
    if (t > last)
    {
        SetConstant(m_ClampCache, last, kInfinity, m_Curve[n - 1].value);
    }
    else if (t < first)
    {
        SetConstant(m_ClampCache, t - 1000.0f, first, m_Curve[0].value);
    }
    else
    {
        int lhs, rhs;
        FindIndexForSampling(m_ClampCache, t, lhs, rhs);
        CalculateCacheData(m_ClampCache, lhs, rhs, 0.0f);
    }
    return EvaluateCache(m_ClampCache, t);
}

template<class T>
float AnimationCurveTpl<T>::WrapTime(float t) const
{
    if (m_Curve.empty())
        return 0.0f;
    const float first = m_Curve.front().time;
    const float last = m_Curve.back().time;
    const float length = last - first;

    // Both ends of the range come back unchanged, and a mode that is neither clamp nor ping-pong
    // repeats.
    int mode;
    if (t < first)
        mode = m_PreInfinity;
    else if (t > last)
        mode = m_PostInfinity;
    else
        return t;

    if (mode == kCurveWrapClamp)
        return t < first ? first : last;
    // Without a period (keys sharing one time) the range is that single time.
    if (!(length > 0.0f))
        return first;
    return mode == kCurveWrapPingPong ? PingPongTime(t, first, length) : RepeatTime(t, first, length);
}

template<class T>
void AnimationCurveTpl<T>::EvaluateWithoutCache(float t, T& output) const
{
    const int n = GetKeyCount();
    if (n < 2)
    {
        output = n == 1 ? m_Curve[0].value : T();
        return;
    }

    const float w = WrapTime(t);
    int lhs, rhs;
    FindIndexForSampling(m_Cache, w, lhs, rhs);
    const Keyframe& l = m_Curve[lhs];
    const Keyframe& r = m_Curve[rhs];

    const float dx = r.time - l.time;
    // At the last key's time both indices name one key, and s would be zero divided by zero.
    if (dx == 0.0f)
    {
        output = l.value;
        return;
    }

    // s runs from 0 to 1 across the segment, so slopes, which are per unit of time, are scaled by
    // dx. Keys (0, 0) and (2, 4) with zero slopes give s = 0.5 at w = 1 and 4 * (0.75 - 0.25) = 2,
    // matching the cached cubic.
    const float s = (w - l.time) / dx;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const T m0 = l.outSlope * dx;
    const T m1 = r.inSlope * dx;
    output = l.value * (2.0f * s3 - 3.0f * s2 + 1.0f) + m0 * (s3 - 2.0f * s2 + s) + m1 * (s3 - s2) +
             r.value * (3.0f * s2 - 2.0f * s3);
    ApplySteps(output, l.value, l.outSlope, r.inSlope);
}

template<class T>
void AnimationCurveTpl<T>::InvalidateCache()
{
    m_Cache.Invalidate();
    m_ClampCache.Invalidate();
}

template<class T>
std::pair<float, float> AnimationCurveTpl<T>::GetRange() const
{
    if (m_Curve.empty())
        return std::make_pair(kInfinity, -kInfinity);
    return std::make_pair(m_Curve.front().time, m_Curve.back().time);
}

template<class T>
int AnimationCurveTpl<T>::AddKey(const Keyframe& key)
{
    // Among times 0, 1, 3 a key at 2 goes in at index 2, and another at 1 is refused.
    const auto at = std::lower_bound(m_Curve.begin(), m_Curve.end(), key.time,
                                     [](const Keyframe& k, float time) { return k.time < time; });
    if (at != m_Curve.end() && at->time == key.time)
        return -1;
    const int index = static_cast<int>(at - m_Curve.begin());
    m_Curve.insert(at, key);
    InvalidateCache();
    return index;
}

template<class T>
void AnimationCurveTpl<T>::Assign(const Keyframe* begin, const Keyframe* end)
{
    // The range must not point into this curve's own keys, as std::vector::assign forbids that. An
    // empty range removes all keys; the wrap modes stay.
    m_Curve.assign(begin, end);
    InvalidateCache();
}

template<class T>
void AnimationCurveTpl<T>::RemoveKeys(int begin, int end)
{
    // The range is half-open and clamped: on four keys (-2, 99) removes all, and (3, 1) becomes
    // (3, 3) and removes none.
    begin = std::clamp(begin, 0, GetKeyCount());
    end = std::clamp(end, begin, GetKeyCount());
    m_Curve.erase(m_Curve.begin() + begin, m_Curve.begin() + end);
    InvalidateCache();
}

template<class T>
void AnimationCurveTpl<T>::SetPreInfinity(int mode)
{
    m_PreInfinity = mode;
    // Otherwise a constant segment stored while clamping would keep answering times before the
    // first key.
    InvalidateCache();
}

template<class T>
void AnimationCurveTpl<T>::SetPostInfinity(int mode)
{
    m_PostInfinity = mode;
    InvalidateCache();
}

template<class T>
void ScaleCurveTime(AnimationCurveTpl<T>& curve, float scale)
{
    // scale must be positive to keep the keys ascending and an infinite slope at +infinity, still
    // marking a step. With scale 2, time 1 becomes 2 and slope 3 becomes 1.5.
    for (KeyframeTpl<T>& key : curve.GetKeysForWriting())
    {
        key.time *= scale;
        key.inSlope = key.inSlope / scale;
        key.outSlope = key.outSlope / scale;
    }
    curve.InvalidateCache();
}

// The template bodies live in this source file, so a further value type needs its instantiations
// here and matching extern declarations in the header.
template class AnimationCurveTpl<float>;
template class AnimationCurveTpl<Vector3f>;
template class AnimationCurveTpl<Quaternionf>;
template void ScaleCurveTime(AnimationCurveTpl<float>&, float);
template void ScaleCurveTime(AnimationCurveTpl<Vector3f>&, float);
template void ScaleCurveTime(AnimationCurveTpl<Quaternionf>&, float);
