// Delegates: combining and removing bindings, identity, and the delegate classes.
#include "Platform/Zentrix/Delegate.h"

#include <vector>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/Exception.h"
#include "Platform/Zentrix/Runtime.h"

namespace zx
{
namespace
{
// The single bindings of a delegate, in order.
std::vector<Delegate*> Bindings(const Delegate* d)
{
    // The pointers are borrowed: d, or its invocation list, is what refers to the bindings, and
    // the vector owns nothing.
    std::vector<Delegate*> list;
    const int32_t n = d->GetInvocationCount();
    for (int32_t i = 0; i < n; ++i)
        list.push_back(d->GetInvocation(i).Get());
    return list;
}

// Picks the smallest form for a result: null for no bindings, the binding itself for one, a new
// list for more. A non-null m_Invocations therefore means at least two entries. The list maker
// comes in as a pointer because FromList is protected and this free function cannot name it.
Ref<Delegate> FromBindings(const Delegate* like, const std::vector<Delegate*>& bindings, Ref<Delegate> (*fromList)(const Delegate*, const Ref<Array<Ref<Delegate>>>&))
{
    if (bindings.empty())
        return nullptr;
    if (bindings.size() == 1)
        return Ref<Delegate>(bindings[0]);
    Ref<Array<Ref<Delegate>>> list = Array<Ref<Delegate>>::New(static_cast<int32_t>(bindings.size()));
    for (size_t i = 0; i < bindings.size(); ++i)
        list->Data()[i] = Ref<Delegate>(bindings[i]);
    return fromList(like, list);
}
} // namespace

void ThrowDelegateTargetNull() { ThrowArgument("Delegate to an instance method cannot have null 'this'.", "target"); }

int32_t Delegate::GetInvocationCount() const { return m_Invocations.IsNull() ? 1 : m_Invocations.Get()->GetLength(); }

Ref<Delegate> Delegate::GetInvocation(int32_t index) const
{
    // A delegate without a list is its own single binding, so index 0 returns this very object and
    // callers can loop over both forms alike.
    if (m_Invocations.IsNull())
    {
        if (index != 0)
            ThrowIndexOutOfRange();
        return Ref<Delegate>(const_cast<Delegate*>(this));
    }
    return (*m_Invocations.Get())[index];
}

bool Delegate::SameBinding(const Delegate* other) const
{
    // Targets are compared by address, not by their Equals: two equal but separate objects are
    // different bindings. Static functions have null targets on both sides and differ by key
    // alone.
    return other && m_Key == other->m_Key && m_Target.GetObject() == other->m_Target.GetObject();
}

bool Delegate::Equals(Ref<Object> other)
{
    Delegate* d = other.IsNull() ? nullptr : detail::MemoCast<Delegate>(other.GetObject());
    // Each Callback signature has its own class, so delegates of different signatures are unequal
    // even before their bindings are looked at.
    if (!d || d->GetClass() != GetClass())
        return false;
    const std::vector<Delegate*> mine = Bindings(this);
    const std::vector<Delegate*> theirs = Bindings(d);
    if (mine.size() != theirs.size())
        return false;
    // Order counts: A then B is not equal to B then A.
    for (size_t i = 0; i < mine.size(); ++i)
        if (!mine[i]->SameBinding(theirs[i]))
            return false;
    return true;
}

int32_t Delegate::GetHashCode()
{
    // The target is left out, so one function bound to two objects gives the same hash. Equal
    // delegates still agree, since a combined one carries the key of its last binding.
    const uintptr_t key = reinterpret_cast<uintptr_t>(m_Key);
    return static_cast<int32_t>(key ^ (key >> 32));
}

Ref<Delegate> Delegate::FromList(const Delegate* like, const Ref<Array<Ref<Delegate>>>& list)
{
    Ref<Delegate> d(static_cast<Delegate*>(Heap::AllocateObject(like->GetClass())));
    // The list must not be empty, as the last entry is read without a check. FromBindings calls
    // this with two or more.
    Delegate* last = list->Data()[list->GetLength() - 1].Get();
    Delegate* self = d.Get();
    self->m_Invocations = list;
    // Target and Method read as the last binding's.
    self->m_Target = last->m_Target;
    // Key and thunk now match those of a single binding, so only m_Invocations tells a combined
    // delegate apart; Invoke and IsStaticBindingOf test it first.
    self->m_Key = last->m_Key;
    self->m_Thunk = last->m_Thunk;
    self->m_Method = last->m_Method;
    return d;
}

Ref<Delegate> Delegate::Combine(const Ref<Delegate>& a, const Ref<Delegate>& b)
{
    if (a.IsNull())
        return b;
    if (b.IsNull())
        return a;
    if (a.Get()->GetClass() != b.Get()->GetClass())
        ThrowArgument("Delegates must be of the same type.", "");
    // Both sides are flattened, so lists never nest: A B combined with C D gives four single
    // entries. Neither operand is changed.
    std::vector<Delegate*> bindings = Bindings(a.Get());
    const std::vector<Delegate*> more = Bindings(b.Get());
    bindings.insert(bindings.end(), more.begin(), more.end());
    return FromBindings(a.Get(), bindings, &FromList);
}

Ref<Delegate> Delegate::Remove(const Ref<Delegate>& source, const Ref<Delegate>& value)
{
    if (source.IsNull() || value.IsNull())
        return source;
    std::vector<Delegate*> bindings = Bindings(source.Get());
    const std::vector<Delegate*> removed = Bindings(value.Get());
    if (removed.size() > bindings.size())
        return source;
    // Tries the last possible position first and counts down to 0. With A B C A B minus A B, start
    // begins at 3 and matches there, leaving A B C. The decrement sits in the condition because
    // start is unsigned and could not be tested for falling below zero.
    for (size_t start = bindings.size() - removed.size() + 1; start-- > 0;)
    {
        bool match = true;
        for (size_t i = 0; i < removed.size() && match; ++i)
            match = bindings[start + i]->SameBinding(removed[i]);
        if (!match)
            continue;
        bindings.erase(bindings.begin() + static_cast<ptrdiff_t>(start), bindings.begin() + static_cast<ptrdiff_t>(start + removed.size()));
        return FromBindings(source.Get(), bindings, &FromList);
    }
    return source;
}

// ClassOfImpl calls this once per signature and keeps the result in a static, which is why Equals
// and Combine can compare class pointers to compare delegate types.
Class* NewDelegateClass(size_t instanceSize, RawConstructor raw)
{
    Class* klass = NewClass(nullptr, "System", "Callback", Core().multicastDelegate);
    klass->m_Image = GetCorlib();
    klass->m_InstanceSize = static_cast<uint32_t>(instanceSize);
    klass->m_RawConstructor = raw;
    klass->m_Flags |= kClassSealed;
    return klass;
}

} // namespace zx
