// `VeltoEngine.Keyframe` and `VeltoEngine.AnimationCurve`: the key value type and the script handle that
// owns one native float curve through `m_Ptr`.
#pragma once

#include "Platform/Zentrix/Array.h"
#include "Platform/Zentrix/ClassBuilder.h"

namespace api
{
// Laid out like the native float key: time, value, in slope, out slope.
struct Keyframe
{
    float m_Time;
    float m_Value;
    float m_InTangent;
    float m_OutTangent;
};
static_assert(sizeof(Keyframe) == 16);

class AnimationCurve : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<AnimationCurve>& b);
    // A native curve with the keys sorted by time (none for null).
    void Ctor(zx::Ref<zx::Array<Keyframe>> keys) { Init(keys); }
    void Ctor() { Init(nullptr); }
    void Init(zx::Ref<zx::Array<Keyframe>> keys);
    float Evaluate(float time);
    // Frees the native curve when there is one.
    void Cleanup();
    void Finalize() { Cleanup(); }
    void* m_Ptr;
};

void RegisterScriptClasses_Animation();
} // namespace api
