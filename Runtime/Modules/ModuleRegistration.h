// ModuleRegistration: the table of statically linked optional modules, each with its class and
// internal-call registration functions, and the call that runs every module's internal-call registration.
#pragma once

#include <cstdint>

struct ClassRegistrationContext;

typedef void (*RegisterModuleClassesFunction)(ClassRegistrationContext& context);
typedef void (*RegisterModuleICallsFunction)();

struct ModuleRegistrationInfo
{
    RegisterModuleClassesFunction registerClassesCallback;
    // May be null: such a module has no internal calls to bind.
    RegisterModuleICallsFunction registerIcallsCallback;
};

// Records in registration order; lives for the whole process.
class ModuleTable
{
public:
    static const int kMaxModules = 32;

    // False (and logged) when the table is full; the record is then dropped. Once the internal calls were
    // registered, a record added later registers its own at once.
    bool Register(const ModuleRegistrationInfo& info);
    // Runs `fill` first when the table is empty, then every record's internal-call registration in order.
    void RegisterAllICalls(void (*fill)());

    int GetCount() const { return static_cast<int>(m_Count); }
    const ModuleRegistrationInfo& GetInfo(int index) const { return m_Modules[index]; }

private:
    uint32_t m_Count = 0;
    ModuleRegistrationInfo m_Modules[kMaxModules] = {};
    bool m_ICallsRegistered = false;
};

ModuleTable& GetModuleTable();

void RegisterModuleInfo(ModuleRegistrationInfo info);
// The seven modules linked into this build, in table order.
void RegisterStaticallyLinkedModules();
// Fills the table on first use, then runs every module's internal-call registration.
void RegisterAllAvailableModuleICalls();
