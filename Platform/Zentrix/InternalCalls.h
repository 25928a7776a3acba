// The internal-call registry: native functions bound to script methods by name. Registrations are
// accepted before the runtime starts; a lookup tries the full signature, then the name before "(".
#pragma once

#include <atomic>
#include <string>

namespace zx
{

void AddInternalCall(const char* name, const void* function);
// The function registered under `signature`, or under its part before the first "("; null when
// neither is registered.
const void* ResolveInternalCall(const char* signature);

// The call slot of one script-side stub: resolved on first use, then cached. Raises the script
// MissingMethodException when nothing is registered under the signature.
class InternalCallSlot
{
public:
    explicit constexpr InternalCallSlot(const char* signature) : m_Signature(signature), m_Function(nullptr) {}
    template <class F> F Get() { return reinterpret_cast<F>(const_cast<void*>(Resolve())); }
    // The next use resolves again (a test stands a native in for a registered name).
    void Forget() { m_Function.store(nullptr, std::memory_order_release); }

private:
    const void* Resolve();
    const char* m_Signature;
    std::atomic<const void*> m_Function;
};

} // namespace zx
