// Small services of the UI framework (namespace VeltoEngine.UI): destroying engine objects as suits play
// mode (`Misc`), the pools of component and canvas lists that per-frame queries borrow from, and the
// property setters that write a stored field only on a real change.
#pragma once

#include "Runtime/Export/ScriptApi/Component.h"
#include "Runtime/UI/ScriptApi/CanvasClasses.h"
#include "ScriptApi/UI/Collections.h"

namespace api::ui
{
// The engine truth test: false for none and for a destroyed object.
inline bool Alive(const zx::Ref<api::Object>& o) { return api::Object::op_Implicit(o); }

class Misc : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<Misc>& b);
    static void Destroy(zx::Ref<api::Object> obj);
    static void DestroyImmediate(zx::Ref<api::Object> obj);
};

using ComponentList = zx::List<zx::Ref<api::Component>>;
using CanvasList = zx::List<zx::Ref<api::Canvas>>;

// Lends empty lists of components; every list comes back cleared.
class ComponentListPool : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<ComponentListPool>& b);
    static zx::Ref<ComponentList> Get();
    static void Release(zx::Ref<ComponentList> toRelease);
    static void ResetForTests();

    static inline zx::Ref<ObjectPool<ComponentList>> s_ComponentListPool;
    static inline zx::Ref<ObjectPool<ComponentList>::Action> s_ClearAction;

private:
    static ObjectPool<ComponentList>& Pool();
};

// The same for lists of canvases.
class CanvasListPool : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<CanvasListPool>& b);
    static zx::Ref<CanvasList> Get();
    static void Release(zx::Ref<CanvasList> toRelease);
    static void ResetForTests();

    static inline zx::Ref<ObjectPool<CanvasList>> s_CanvasListPool;
    static inline zx::Ref<ObjectPool<CanvasList>::Action> s_ClearAction;

private:
    static ObjectPool<CanvasList>& Pool();
};

class SetPropertyUtility : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<SetPropertyUtility>& b);

    // Writes `newValue` (the whole value) when it differs from the stored one; floats count NaN equal to
    // NaN and 0 equal to -0, records compare field by field through their own `Equals`.
    template <class T> static bool SetStruct(T& currentValue, T newValue)
    {
        if (ValuesEqual(currentValue, newValue))
            return false;
        currentValue = newValue;
        return true;
    }

    // Exact comparison of all four channels.
    static bool SetColor(api::Color& currentValue, api::Color newValue);

    // Only null references are tested here; the stored object's own equality decides the rest, so a
    // destroyed engine object stored and null given counts as unchanged.
    template <class T> static bool SetClass(zx::Ref<T>& currentValue, zx::Ref<T> newValue)
    {
        if (currentValue.IsNull() && newValue.IsNull())
            return false;
        if (!currentValue.IsNull() && currentValue.GetObject()->Equals(zx::Ref<zx::Object>(newValue.GetObject())))
            return false;
        currentValue = newValue;
        return true;
    }

private:
    template <class T> static bool ValuesEqual(const T& a, const T& b)
    {
        if constexpr (requires { a.Equals(b); })
            return a.Equals(b);
        else
            return zx::DefaultEquals(a, b);
    }
};
} // namespace api::ui
