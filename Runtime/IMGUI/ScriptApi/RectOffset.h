// `VeltoEngine.RectOffset`: the script handle that owns one native RectOffset through `m_Ptr`.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"

namespace api
{
class RectOffset : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<RectOffset>& b);
    void Ctor() { Init(); }
    void Init();
    void Cleanup();
    void Finalize() { Cleanup(); }
    int32_t get_left();
    void set_left(int32_t value);
    void* m_Ptr;
};

void RegisterScriptClasses_IMGUI();
} // namespace api
