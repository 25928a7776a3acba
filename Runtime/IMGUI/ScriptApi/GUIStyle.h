// `VeltoEngine.GUIStyle`: the script handle that owns one native GUIStyle through `m_Ptr`.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"

namespace api
{
class GUIStyle : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<GUIStyle>& b);
    void Ctor() { Init(); }
    void Init();
    void Cleanup();
    void Finalize() { Cleanup(); }
    zx::Ref<zx::String> get_name();
    void set_name(zx::Ref<zx::String> value);
    void* m_Ptr;
};
} // namespace api
