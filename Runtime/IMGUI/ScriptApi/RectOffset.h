// `VeltoEngine.RectOffset`: the script handle of a native RectOffset (`m_Ptr`): its own, or one inside the
// style `m_SourceStyle`, which the handle keeps alive and never frees.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Export/ScriptApi/Bounds.h"

namespace api
{
class RectOffset : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<RectOffset>& b);
    void Ctor() { Init(); }
    void Ctor(int32_t left, int32_t right, int32_t top, int32_t bottom);
    // An offset inside a style: the handle keeps the style alive so the address stays valid.
    void Ctor(zx::Ref<zx::Object> sourceStyle, intptr_t source);
    void Init();
    void Cleanup();
    void Finalize();
    int32_t get_left();
    void set_left(int32_t value);
    int32_t get_right();
    void set_right(int32_t value);
    int32_t get_top();
    void set_top(int32_t value);
    int32_t get_bottom();
    void set_bottom(int32_t value);
    int32_t get_horizontal();
    int32_t get_vertical();
    Rect Add(Rect rect) { return INTERNAL_CALL_Add(this, rect); }
    Rect Remove(Rect rect) { return INTERNAL_CALL_Remove(this, rect); }
    static Rect INTERNAL_CALL_Add(zx::Ref<RectOffset> self, Rect& rect);
    static Rect INTERNAL_CALL_Remove(zx::Ref<RectOffset> self, Rect& rect);
    zx::Ref<zx::String> ToString() override;
    void* m_Ptr;
    zx::Ref<zx::Object> m_SourceStyle;
};

void RegisterScriptClasses_IMGUI();
} // namespace api
