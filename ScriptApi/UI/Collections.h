// The UI framework's generic tools: `IndexedSet<T>` (namespace VeltoEngine.UI.Collections), an unordered
// set with constant-time removal and positional access, and `ObjectPool<T>` (VeltoEngine.UI), a stack of
// reusable objects. Both are generic script classes, instantiated per element type on first use.
#pragma once

#include <algorithm>

#include "Platform/Zentrix/Delegate.h"
#include "Platform/Zentrix/Dictionary.h"
#include "Platform/Zentrix/List.h"
#include "Runtime/Export/ScriptApi/Debug.h"

namespace api::ui
{
// The generic definition `name` of the UI image, made on first use.
zx::Class* UIGenericDefinition(const char* nameSpace, const char* name);

template <class T> class IndexedSet : public zx::Object
{
public:
    void Ctor()
    {
        m_List = zx::New<zx::List<T>>();
        m_Dictionary = zx::New<zx::Dictionary<T, int32_t>>();
    }

    // False, with nothing added, when an equal item is in the set already.
    bool Add(const T& item)
    {
        if (!m_Dictionary->TryAdd(item, m_List->Count()))
            return false;
        m_List->Add(item);
        return true;
    }
    bool Remove(const T& item)
    {
        int32_t index = -1;
        if (!m_Dictionary->TryGetValue(item, index))
            return false;
        RemoveAt(index);
        return true;
    }
    bool Contains(const T& item) { return m_Dictionary->ContainsKey(item); }
    int32_t IndexOf(const T& item)
    {
        int32_t index = -1;
        return m_Dictionary->TryGetValue(item, index) ? index : -1;
    }
    int32_t get_Count() { return m_List->Count(); }
    bool get_IsReadOnly() { return false; }
    void Clear()
    {
        m_List->Clear();
        m_Dictionary->Clear();
    }
    void CopyTo(zx::Ref<zx::Array<T>> array, int32_t arrayIndex)
    {
        if (array.IsNull())
            zx::ThrowArgumentNull("array");
        const int32_t n = m_List->Count();
        if (arrayIndex < 0 || arrayIndex + n > array->GetLength())
            zx::ThrowArgument("Destination array was not long enough.", "arrayIndex");
        for (int32_t i = 0; i < n; ++i)
            array->Data()[arrayIndex + i] = (*m_List)[i];
    }
    T get_Item(int32_t index) { return (*m_List)[index]; }
    void set_Item(int32_t index, const T& value)
    {
        T old = (*m_List)[index]; // range-checked before anything changes
        m_Dictionary->Remove(old);
        m_List->Set(index, value);
        m_Dictionary->Set(value, index);
    }
    // The last element fills the hole, so the list never shifts.
    void RemoveAt(int32_t index)
    {
        T item = (*m_List)[index];
        m_Dictionary->Remove(item);
        const int32_t last = m_List->Count() - 1;
        if (index == last)
        {
            m_List->RemoveAt(last);
            return;
        }
        T moved = (*m_List)[last];
        m_List->Set(index, moved);
        m_Dictionary->Set(moved, index);
        m_List->RemoveAt(last);
    }
    template <class Predicate> void RemoveAll(Predicate match)
    {
        int32_t i = 0;
        while (i < m_List->Count())
        {
            T item = (*m_List)[i];
            if (match(item))
                Remove(item);
            else
                ++i;
        }
    }
    template <class Comparison> void Sort(Comparison compare)
    {
        m_List->Sort(compare);
        for (int32_t i = 0; i < m_List->Count(); ++i)
            m_Dictionary->Set((*m_List)[i], i);
    }
    [[noreturn]] void Insert(int32_t, const T&)
    {
        zx::Throw<zx::NotSupportedException>(
            "Random Insertion is semantically invalid, since this structure does not guarantee ordering.");
    }
    [[noreturn]] void GetEnumerator() { zx::Throw<zx::NotImplementedException>(); }

    zx::Ref<zx::List<T>> m_List;
    zx::Ref<zx::Dictionary<T, int32_t>> m_Dictionary;
};

extern const char* const kObjectPoolReleasedTwice;

template <class T> class ObjectPool : public zx::Object
{
public:
    using Action = zx::Callback<void(zx::Ref<T>)>;

    void Ctor(zx::Ref<Action> actionOnGet, zx::Ref<Action> actionOnRelease)
    {
        m_Stack = zx::New<zx::Stack<zx::Ref<T>>>();
        m_ActionOnGet = actionOnGet;
        m_ActionOnRelease = actionOnRelease;
    }

    int32_t get_countAll() { return countAll; }
    int32_t get_countActive() { return countAll - get_countInactive(); }
    int32_t get_countInactive() { return m_Stack->Count(); }

    zx::Ref<T> Get()
    {
        zx::Ref<T> element = Take();
        if (!m_ActionOnGet.IsNull())
            m_ActionOnGet->Invoke(element);
        return element;
    }
    void Release(zx::Ref<T> element)
    {
        if (IsLastReleased(element))
            return;
        if (!m_ActionOnRelease.IsNull())
            m_ActionOnRelease->Invoke(element);
        m_Stack->Push(element);
    }
    // Get and Release for an owner that made the pool with the static functions OnGet and OnRelease as its
    // actions: while an action is still that binding, the function is called directly, not through the
    // delegate (the same call, without the delegate's dispatch); any other action is invoked.
    template <auto OnGet> zx::Ref<T> GetWith()
    {
        zx::Ref<T> element = Take();
        if (!m_ActionOnGet.IsNull())
        {
            if (Action::template IsStaticBindingOf<OnGet>(m_ActionOnGet.Get()))
                OnGet(element);
            else
                m_ActionOnGet->Invoke(element);
        }
        return element;
    }
    template <auto OnRelease> void ReleaseWith(zx::Ref<T> element)
    {
        if (IsLastReleased(element))
            return;
        if (!m_ActionOnRelease.IsNull())
        {
            if (Action::template IsStaticBindingOf<OnRelease>(m_ActionOnRelease.Get()))
                OnRelease(element);
            else
                m_ActionOnRelease->Invoke(element);
        }
        m_Stack->Push(element);
    }

    zx::Ref<zx::Stack<zx::Ref<T>>> m_Stack;
    zx::Ref<Action> m_ActionOnGet;
    zx::Ref<Action> m_ActionOnRelease;
    int32_t countAll;

private:
    zx::Ref<T> Take()
    {
        if (m_Stack->Count() > 0)
            return m_Stack->Pop();
        zx::Ref<T> element = zx::New<T>();
        ++countAll;
        return element;
    }
    bool IsLastReleased(const zx::Ref<T>& element)
    {
        if (m_Stack->Count() == 0 || m_Stack->Peek().GetObject() != element.GetObject())
            return false;
        // Pushing it again would let two later Gets hand out the same object.
        api::Debug::LogError(zx::Str(kObjectPoolReleasedTwice));
        return true;
    }
};
} // namespace api::ui

namespace zx
{
template <class T> struct ClassOfImpl<api::ui::IndexedSet<T>>
{
    using S = api::ui::IndexedSet<T>;
    static Class* Get()
    {
        EnsureCoreLibrary();
        static Class* s_Class = InstantiateGeneric(
            api::ui::UIGenericDefinition("VeltoEngine.UI.Collections", "IndexedSet`1"), {ClassOf<T>()}, sizeof(S), &Raw,
            &InvokeDefaultCtor<S>,
            {{"m_List", OffsetOf(&S::m_List), ClassOf<List<T>>()},
             {"m_Dictionary", OffsetOf(&S::m_Dictionary), ClassOf<Dictionary<T, int32_t>>()}});
        return s_Class;
    }
    static Object* Raw(void* memory) { return new (memory) S(); }
};

template <class T> struct ClassOfImpl<api::ui::ObjectPool<T>>
{
    using P = api::ui::ObjectPool<T>;
    static Class* Get()
    {
        EnsureCoreLibrary();
        static Class* s_Class = InstantiateGeneric(
            api::ui::UIGenericDefinition("VeltoEngine.UI", "ObjectPool`1"), {ClassOf<T>()}, sizeof(P), &Raw,
            &InvokeDefaultCtor<P>,
            {{"m_Stack", OffsetOf(&P::m_Stack), ClassOf<Stack<Ref<T>>>()},
             {"m_ActionOnGet", OffsetOf(&P::m_ActionOnGet), ClassOf<typename P::Action>()},
             {"m_ActionOnRelease", OffsetOf(&P::m_ActionOnRelease), ClassOf<typename P::Action>()},
             {"<countAll>k__BackingField", OffsetOf(&P::countAll), ClassOf<int32_t>()}});
        return s_Class;
    }
    static Object* Raw(void* memory) { return new (memory) P(); }
};
} // namespace zx
