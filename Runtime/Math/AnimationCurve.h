// Keyframed curves of floats, vectors and rotations, evaluated as cubic Hermite segments with a
// one-segment cache (and a second one for clamped evaluation).
#pragma once

#include <utility>
#include <vector>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

// The wrap modes stored in a curve's pre- and post-infinity fields.
enum CurveWrapMode
{
    kCurveWrapPingPong = 0,
    kCurveWrapRepeat = 1,
    kCurveWrapClamp = 2,
};

// A slope of +infinity marks a stepped segment (the left key's value holds until the next key).
template<class T>
struct KeyframeTpl
{
    float time = 0.0f;
    T value{};
    T inSlope{};
    T outSlope{};

    KeyframeTpl() = default;
    KeyframeTpl(float inTime, const T& inValue) : time(inTime), value(inValue) {}
    KeyframeTpl(float inTime, const T& inValue, const T& in, const T& out)
        : time(inTime), value(inValue), inSlope(in), outSlope(out)
    {
    }
};

template<class T>
class AnimationCurveTpl
{
public:
    typedef KeyframeTpl<T> Keyframe;
    typedef std::vector<Keyframe> KeyframeContainer;

    // One cubic segment: value(t) = ((a*u + b)*u + c)*u + d with u = t - time, valid for
    // time <= t < timeEnd.
    struct Cache
    {
        int index = 0;
        float time = kInfinity;
        float timeEnd = 0.0f;
        T coeff[4] = {};

        void Invalidate()
        {
            index = 0;
            time = kInfinity;
            timeEnd = 0.0f;
        }
    };

    AnimationCurveTpl() = default;

    // Value at t through the first cache.
    T Evaluate(float t);
    // Value at t clamped to the key range, through the clamp cache.
    T EvaluateClamp(float t);
    // Value at t leaving both caches untouched.
    void EvaluateWithoutCache(float t, T& output) const;
    // t brought into the key range by the wrap modes.
    float WrapTime(float t) const;

    void FindIndexForSampling(const Cache& cache, float t, int& lhs, int& rhs) const;
    void CalculateCacheData(Cache& cache, int lhs, int rhs, float timeOffset) const;
    void InvalidateCache();

    // Times of the first and last keys; (+inf, -inf) without keys.
    std::pair<float, float> GetRange() const;

    // Inserts in time order and returns the index; -1 (nothing inserted) when a key with exactly
    // that time exists.
    int AddKey(const Keyframe& key);
    // Replaces all keys (expected in ascending time order).
    void Assign(const Keyframe* begin, const Keyframe* end);
    void RemoveKeys(int begin, int end);

    int GetKeyCount() const { return static_cast<int>(m_Curve.size()); }
    const Keyframe& GetKey(int index) const { return m_Curve[index]; }
    const KeyframeContainer& GetKeys() const { return m_Curve; }
    // Writable keys: the caller keeps them sorted; the caches are invalidated here.
    KeyframeContainer& GetKeysForWriting()
    {
        InvalidateCache();
        return m_Curve;
    }
    bool IsValid() const { return !m_Curve.empty(); }

    int GetPreInfinity() const { return m_PreInfinity; }
    int GetPostInfinity() const { return m_PostInfinity; }
    void SetPreInfinity(int mode);
    void SetPostInfinity(int mode);

    const Cache& GetCache() const { return m_Cache; }
    const Cache& GetClampCache() const { return m_ClampCache; }

private:
    T EvaluateRepeat(float t);

    Cache m_Cache;
    Cache m_ClampCache;
    KeyframeContainer m_Curve;
    int m_PreInfinity = kCurveWrapClamp;
    int m_PostInfinity = kCurveWrapClamp;
};

// Every key: time *= scale, slopes /= scale.
template<class T>
void ScaleCurveTime(AnimationCurveTpl<T>& curve, float scale);

extern template class AnimationCurveTpl<float>;
extern template class AnimationCurveTpl<Vector3f>;
extern template class AnimationCurveTpl<Quaternionf>;
extern template void ScaleCurveTime(AnimationCurveTpl<float>&, float);
extern template void ScaleCurveTime(AnimationCurveTpl<Vector3f>&, float);
extern template void ScaleCurveTime(AnimationCurveTpl<Quaternionf>&, float);

typedef KeyframeTpl<float> Keyframe;
typedef AnimationCurveTpl<float> AnimationCurve;
typedef AnimationCurveTpl<Vector3f> AnimationCurveVec3;
typedef AnimationCurveTpl<Quaternionf> AnimationCurveQuat;
