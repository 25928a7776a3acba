// `VeltoEngine.AnimationCurve`: the script handle that owns one native curve through `m_Ptr`. Only its
// life cycle is here so far; keys and evaluation come with the rest of the animation scripting.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"

namespace api
{
class AnimationCurve : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<AnimationCurve>& b);
    // A new, empty native curve.
    void Ctor() { Init(); }
    void Init();
    // Frees the native curve when there is one.
    void Cleanup();
    void Finalize() { Cleanup(); }
    void* m_Ptr;
};

void RegisterScriptClasses_Animation();
} // namespace api
