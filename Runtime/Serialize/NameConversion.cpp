// The name-conversion registry and the one global instance.
#include "Runtime/Serialize/NameConversion.h"

#include <string>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Keeps one process-wide table from a type and its current field name to the field's earlier
// names. The runtime callbacks create and delete it, registrations in between go through the free
// function, and readers query it with Find.
AllowNameConversions* s_GlobalNameConversions = nullptr;
}

// Exists from runtime initialization to cleanup; classes fill it while they initialize.
static RegisterRuntimeInitializeAndCleanup s_NameConversionCallbacks(InitializeGlobalNameConversion,
                                                                     CleanupGlobalNameConversion);

AllowNameConversions::~AllowNameConversions()
{
    if (!m_OwnsStrings)
        return;
    for (auto& entry : m_Map)
        for (const char* name : entry.second)
            VELTO_FREE(kMemSerialization, const_cast<char*>(name));
}

void AllowNameConversions::Register(const char* typeName, const char* oldName, const char* newName)
{
    // The key keeps the caller's typeName and newName pointers even when old names are copied, so
    // both strings must outlive the registry.
    OldNames& names = m_Map[std::make_pair(typeName, newName)];
    if (!m_OwnsStrings)
    {
        names.insert(oldName);
        return;
    }
    const size_t length = std::strlen(oldName);
    char* copy = static_cast<char*>(VELTO_MALLOC(kMemSerialization, length + 1));
    std::memcpy(copy, oldName, length + 1);
    // The set compares text, so a name registered twice is refused and the fresh copy has to be
    // released here.
    if (!names.insert(copy).second)
        VELTO_FREE(kMemSerialization, copy);
}

const AllowNameConversions::OldNames* AllowNameConversions::Find(const char* typeName, const char* newName) const
{
    auto found = m_Map.find(std::make_pair(typeName, newName));
    return found == m_Map.end() ? nullptr : &found->second;
}

void InitializeGlobalNameConversion()
{
    delete s_GlobalNameConversions;
    // The global registry stores bare pointers, so old names must stay valid until cleanup; string
    // literals do.
    s_GlobalNameConversions = new AllowNameConversions(false);
}

void CleanupGlobalNameConversion()
{
    delete s_GlobalNameConversions;
    s_GlobalNameConversions = nullptr;
}

AllowNameConversions* GetGlobalNameConversions()
{
    return s_GlobalNameConversions;
}

void RegisterAllowNameConversion(const char* typeName, const char* oldName, const char* newName)
{
    // Registering too early logs an error and drops the conversion.
    if (s_GlobalNameConversions == nullptr)
    {
        ErrorString(Format("Name conversion for '%s' registered before the registry exists", typeName));
        return;
    }
    s_GlobalNameConversions->Register(typeName, oldName, newName);
}
