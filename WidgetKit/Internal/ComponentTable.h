// ComponentTable: what a search of the engine found on an object (a component, or none), kept in a small
// direct-mapped table and trusted while the engine's component-state version stands (it moves on every
// component added, removed, enabled or disabled anywhere). For searches the kit repeats every frame over the
// same few objects. A GC handle keeps the objects named alive, so an address in the table never comes to
// mean another object.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/Zentrix/Array.h"
#include "Platform/Zentrix/Collector.h"
#include "Runtime/Export/ScriptApi/GameObject.h"

namespace kit
{
// The array of `length` references a GC handle keeps for a table of the kit's, made when the handle holds
// none (first use, or after a start of the runtime), and then `made` is set so the caller empties its table.
inline zx::Array<zx::Ref<zx::Object>>& KeptReferences(uint32_t& handle, int32_t length, bool& made)
{
    zx::Object* keep = zx::Collector::GetHandleTarget(handle);
    made = keep == nullptr;
    if (made)
    {
        zx::Ref<zx::Array<zx::Ref<zx::Object>>> array = zx::Array<zx::Ref<zx::Object>>::New(length);
        handle = zx::Collector::NewHandle(array.Get());
        keep = array.Get();
    }
    return *static_cast<zx::Array<zx::Ref<zx::Object>>*>(keep);
}

template <size_t N> class ComponentTable
{
public:
    // The answer kept for `key`, or what `find` (called with no arguments, returning a zx::Ref) answers now.
    template <class T, class Find> zx::Ref<T> Get(zx::Object* key, Find&& find) { return Get<T>(key, 0, find); }

    // The same for an answer that also depends on something `extra` stands for (a transform's change stamp,
    // for a search through the hierarchy): kept only while `extra` is unchanged as well.
    template <class T, class Find> zx::Ref<T> Get(zx::Object* key, int64_t extra, Find&& find)
    {
        const uint32_t version = uint32_t(api::GameObject::Internal_GetComponentStateVersion());
        const size_t index = (reinterpret_cast<uintptr_t>(key) >> 4) % N;
        Slot& slot = m_Slots[index];
        if (!slot.filled || slot.key != key || slot.version != version || slot.extra != extra)
        {
            zx::Array<zx::Ref<zx::Object>>& keep = Keep();
            zx::Ref<T> found = find();
            slot = Slot{key, found.GetObject(), extra, version, true};
            keep.Data()[index * 2] = zx::Ref<zx::Object>(key);
            keep.Data()[index * 2 + 1] = zx::Ref<zx::Object>(found.GetObject());
        }
        return zx::As<T>(zx::Ref<zx::Object>(slot.found));
    }

    // Forgets everything (the handle goes with the runtime that made it).
    void Reset()
    {
        m_KeepHandle = 0;
        for (Slot& slot : m_Slots)
            slot = Slot{};
    }

private:
    struct Slot
    {
        zx::Object* key;
        zx::Object* found;
        int64_t extra;
        uint32_t version;
        bool filled;
    };

    zx::Array<zx::Ref<zx::Object>>& Keep()
    {
        bool made = false;
        zx::Array<zx::Ref<zx::Object>>& keep = KeptReferences(m_KeepHandle, int32_t(N * 2), made);
        if (made)
            for (Slot& slot : m_Slots)
                slot = Slot{};
        return keep;
    }

    Slot m_Slots[N] = {};
    uint32_t m_KeepHandle = 0;
};
} // namespace kit
