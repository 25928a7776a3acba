// The table of common strings, alive between runtime initialisation and cleanup.
#include "Runtime/Containers/ConstantStringManager.h"

#include <cstring>

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"

namespace
{
ConstantStringManager* s_Manager = nullptr;
RegisterRuntimeInitializeAndCleanup s_ConstantStringCallbacks(ConstantStringManager::StaticInitialize,
                                                              ConstantStringManager::StaticCleanup, 0);
} // namespace

ConstantStringManager::ConstantStringManager() : m_Strings(kMemDynamicArray)
{
    // The empty string has to be added first, because GetEmptyString returns index 0.
    AddConstantString("");
    AddConstantString("TextMesh");
}

ConstantStringManager::~ConstantStringManager()
{
    // The texts were allocated under kMemStaticString, not the array's own label, so they are
    // released under it.
    for (const char* text : m_Strings)
        free_alloc_internal(const_cast<char*>(text), kMemStaticString);
}

void ConstantStringManager::AddConstantString(const char* text)
{
    const size_t size = strlen(text) + 1;
    // The 16-byte alignment also keeps bit 0 of the address clear, which ConstantString uses to
    // mark owned texts.
    char* copy = static_cast<char*>(malloc_internal(size, 16, kMemStaticString, 0, "", __LINE__));
    if (!copy)
        return;
    memcpy(copy, text, size);
    m_Strings.push_back(copy);
}

// A linear, case-sensitive search; `text` must not be null. The result belongs to the table and is
// valid only until StaticCleanup.
const char* ConstantStringManager::GetConstantString(const char* text) const
{
    for (const char* common : m_Strings)
        if (strcmp(common, text) == 0)
            return common;
    return nullptr;
}

void ConstantStringManager::StaticInitialize()
{
    // A repeated call keeps the existing table, so pointers already handed out stay valid.
    if (!s_Manager)
        s_Manager = VELTO_NEW(ConstantStringManager, kMemString)();
}

void ConstantStringManager::StaticCleanup()
{
    VELTO_DELETE(s_Manager, kMemString);
    s_Manager = nullptr;
}

ConstantStringManager& GetConstantStringManager()
{
    // Unchecked, so call it only between StaticInitialize and StaticCleanup;
    // GetConstantStringManagerPtr can be tested for null.
    return *s_Manager;
}

ConstantStringManager* GetConstantStringManagerPtr()
{
    return s_Manager;
}
