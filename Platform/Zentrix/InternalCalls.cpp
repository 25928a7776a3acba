// The internal-call registry.
#include "Platform/Zentrix/InternalCalls.h"

#include <mutex>
#include <unordered_map>

#include "Platform/Zentrix/Exception.h"

namespace zx
{
namespace
{
// Keeps one process-wide table from names to native function pointers, with the same mutex taken
// for registration and lookup. AddInternalCall fills the table and ResolveInternalCall reads it;
// InternalCallSlot::Resolve does the lookup once and then answers from its own atomic pointer
// without the lock. A slot that has cached a function therefore does not see a later registration
// until Forget clears it.
struct CallRegistry
{
    std::mutex mutex;
    std::unordered_map<std::string, const void*> functions;
};

CallRegistry& Calls()
{
    static CallRegistry* s_Registry = new CallRegistry(); // outlives every static destructor
    return *s_Registry;
}
} // namespace

void AddInternalCall(const char* name, const void* function)
{
    if (!name)
        return;
    CallRegistry& registry = Calls();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.functions[name] = function; // a second registration replaces the first
}

const void* ResolveInternalCall(const char* signature)
{
    if (!signature)
        return nullptr;
    CallRegistry& registry = Calls();
    std::lock_guard<std::mutex> lock(registry.mutex);
    const std::string full(signature);
    auto it = registry.functions.find(full);
    if (it != registry.functions.end())
        return it->second;
    const size_t paren = full.find('(');
    if (paren == std::string::npos)
        return nullptr;
    // With "Foo::Add(int)" registered only as "Foo::Add", the first find misses and this one hits.
    it = registry.functions.find(full.substr(0, paren));
    return it != registry.functions.end() ? it->second : nullptr;
}

const void* InternalCallSlot::Resolve()
{
    const void* function = m_Function.load(std::memory_order_acquire);
    if (!function)
    {
        // A failed lookup stores nothing, so a later call tries again and finds a name registered
        // in between.
        function = ResolveInternalCall(m_Signature);
        if (!function)
            Throw<MissingMethodException>(std::string("Internal call not registered: ") + m_Signature);
        // Every resolution of a name gives the same function, so a racing store is harmless.
        m_Function.store(function, std::memory_order_release);
    }
    return function;
}

} // namespace zx
