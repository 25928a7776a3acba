// Script-side internal-call stubs: one slot per registered name a script class uses, resolved once on
// first use (full signature, then the name before "("), then called through a function type written in
// script terms. Every slot is listed, so a test can check that each signature resolves.
#pragma once

#include <atomic>

#include "Platform/Zentrix/InternalCalls.h"
#include "Platform/Zentrix/Object.h"

namespace api
{
class ScriptCall : public zx::InternalCallSlot
{
public:
    // Only links the slot into the list (no allocation): slots are namespace-scope statics.
    explicit ScriptCall(const char* signature);
    // The native function; the first use resolves it (MissingMethodException when nothing is registered).
    template<class F>
    F Get()
    {
        const void* function = m_Function.load(std::memory_order_acquire);
        if (!function)
            function = ResolveFirst();
        return reinterpret_cast<F>(const_cast<void*>(function));
    }
    const char* GetSignature() const { return m_Signature; }
    const ScriptCall* GetNext() const { return m_Next; }
    // Every slot of the script-facing classes.
    static const ScriptCall* GetFirst();
    // Every slot resolves again on its next use (tests that stand a native in for a registered call).
    static void ForgetAllResolutions();

private:
    const void* ResolveFirst();
    // Every resolution gives the same function, so two threads filling it at once store the same value.
    std::atomic<const void*> m_Function;
    const char* m_Signature;
    const ScriptCall* m_Next;
};
} // namespace api

namespace api
{
inline constexpr const char* kEngineNamespace = "VeltoEngine";

// A native result as a reference of the script type the stub declares.
template<class T>
zx::Ref<T> RefFrom(zx::Object* object)
{
    return zx::Ref<T>(static_cast<T*>(object));
}
} // namespace api
