#include "Runtime/Export/InternalCallRegistration.h"

#include <algorithm>

#include "Runtime/Modules/ModuleRegistration.h"
#include "Runtime/Utilities/StringUtility.h"

// Each module's bindings define Register_VeltoEngine_<class>_<member> from the same list line.
#define INTERNAL_CALL(klass, member, function) void Register_VeltoEngine_##klass##_##member();
#include "Runtime/Export/InternalCallModules.inc"
#undef INTERNAL_CALL

namespace
{
struct InternalCallEntry
{
    const char* klass;
    const char* member;
    void (*registration)();
};

const InternalCallEntry kInternalCalls[] = {
#define INTERNAL_CALL(klass, member, function) {#klass, #member, &Register_VeltoEngine_##klass##_##member},
#include "Runtime/Export/InternalCallModules.inc"
#undef INTERNAL_CALL
};

// Classes in case-insensitive order; the modules' lists keep their own order within a class.
std::vector<const InternalCallEntry*> SortedInternalCalls()
{
    std::vector<const InternalCallEntry*> entries;
    for (const InternalCallEntry& entry : kInternalCalls)
        entries.push_back(&entry);
    std::stable_sort(entries.begin(), entries.end(), [](const InternalCallEntry* a, const InternalCallEntry* b) {
        return StrICmp(a->klass, b->klass) < 0;
    });
    return entries;
}
} // namespace

void RegisterAllStrippedInternalCalls()
{
    for (const InternalCallEntry* entry : SortedInternalCalls())
        entry->registration();
}

void RegisterAllInternalCalls()
{
    RegisterAllStrippedInternalCalls();
    RegisterAllAvailableModuleICalls();
}

std::vector<std::string> GetInternalCallNames()
{
    std::vector<std::string> names;
    for (const InternalCallEntry* entry : SortedInternalCalls())
        names.push_back(InternalCallName(entry->klass, entry->member));
    return names;
}

std::string InternalCallName(const char* klass, const char* member)
{
    const std::string name(member);
    // A class in a nested namespace is listed with a double underscore where its name has a dot.
    std::string className;
    for (const char* c = klass; *c != '\0'; ++c)
    {
        if (c[0] == '_' && c[1] == '_')
        {
            className += '.';
            ++c;
        }
        else
            className += *c;
    }
    return std::string("VeltoEngine.") + className + "::" + (name == "_ctor" ? std::string(".ctor") : name);
}
