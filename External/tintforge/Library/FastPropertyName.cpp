// The process-wide interning table of property names. The main thread and the loading thread both
// intern names, so the table and its counter sit behind one lock.
#include "External/tintforge/Library/FastPropertyName.h"

#include <atomic>
#include <cstring>
#include <map>
#include <new>

#include <zlib.h>

#include "External/tintforge/Library/BuiltinShaderParamNames.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Containers/stl_allocator.h"
#include "Runtime/Threads/Mutex.h"

namespace Tintforge
{
std::atomic<uint32_t> detail::g_FastPropertyNameGeneration{0};

namespace
{
// Keys point into heap copies the table owns.
typedef std::map<const char*, int, CStringCompare, stl_allocator<std::pair<const char* const, int>, kMemShaderId>> NameTable;

// Made on first use: a name may be interned before this file's statics are constructed.
Mutex& NameMutex()
{
    static Mutex s_NameMutex;
    return s_NameMutex;
}
NameTable* s_NameTable = nullptr;
int s_NameCounter = 0;

int ClassifyNewName(const char* name)
{
    int slot = 0;
    if (IsVectorBuiltinParam(name, &slot))
        return int(uint32_t(slot) | kBuiltinVectorBits);
    if (IsMatrixBuiltinParam(name, &slot))
        return int(uint32_t(slot) | kBuiltinMatrixBits);
    if (IsTexEnvBuiltinParam(name, &slot))
        return int(uint32_t(slot) | kBuiltinTexEnvBits);
    return s_NameCounter++;
}
} // namespace

bool CStringCompare::operator()(const char* a, const char* b) const
{
    return std::strcmp(a, b) < 0;
}

void FastPropertyName::Init(const char* name)
{
    if (!name)
    {
        index = -1;
        return;
    }
    Mutex::AutoLock lock(NameMutex());
    if (!s_NameTable)
    {
        InitializeBuiltinShaderParamNames();
        s_NameTable = VELTO_NEW(NameTable, kMemShader)();
    }
    NameTable::const_iterator it = s_NameTable->find(name);
    if (it != s_NameTable->end())
    {
        index = it->second;
        return;
    }
    const int id = ClassifyNewName(name);
    const size_t size = std::strlen(name) + 1;
    char* copy = static_cast<char*>(VELTO_MALLOC(kMemShader, size));
    if (!copy)
        throw std::bad_alloc(); // as the table's own nodes do
    std::memcpy(copy, name, size);
    s_NameTable->emplace(copy, id);
    index = id;
}

const char* FastPropertyName::GetName() const
{
    if (index == -1)
        return "<noninit>";
    Mutex::AutoLock lock(NameMutex());
    const uint32_t kind = uint32_t(index) & kBuiltinKindMask;
    const char* builtin = nullptr;
    if (kind == kBuiltinMatrixBits)
        builtin = GetBuiltinMatrixParamName(BuiltinIndex());
    else if (kind == kBuiltinTexEnvBits)
        builtin = GetBuiltinTexEnvParamName(BuiltinIndex());
    else if (kind == kBuiltinVectorBits)
        builtin = GetBuiltinVectorParamName(BuiltinIndex());
    if (kind != 0)
        return builtin ? builtin : "<noninit>";

    if (s_NameTable)
        for (const NameTable::value_type& entry : *s_NameTable)
            if (entry.second == index)
                return entry.first;
    return "<noninit>";
}

void FastPropertyName::InitBy28BitHash(uint32_t hash)
{
    index = -1;
    Mutex::AutoLock lock(NameMutex());
    if (!s_NameTable)
        return;
    // No early exit: among names sharing a hash the one last in byte order wins.
    for (const NameTable::value_type& entry : *s_NameTable)
        if (GenerateFastPropertyName28BitHash(entry.first) == hash)
            index = entry.second;
}

uint32_t GenerateFastPropertyName28BitHash(const char* name)
{
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(name), static_cast<uInt>(std::strlen(name)));
    return static_cast<uint32_t>(crc) & 0x0FFFFFFFu;
}

void CleanupFastPropertyNames()
{
    Mutex::AutoLock lock(NameMutex());
    if (s_NameTable)
    {
        for (const NameTable::value_type& entry : *s_NameTable)
            VELTO_FREE(kMemShader, const_cast<char*>(entry.first));
        VELTO_DELETE(s_NameTable, kMemShader);
        s_NameTable = nullptr;
    }
    CleanupBuiltinShaderParamNames();
    detail::g_FastPropertyNameGeneration.fetch_add(1, std::memory_order_acq_rel);
}

} // namespace Tintforge
