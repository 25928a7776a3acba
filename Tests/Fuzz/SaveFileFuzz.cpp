// Fuzz target: the save file's reader (one hash table in the binary remoting format). An accepted
// file is written back and read again: the writer's form must read as the same table and be a fixed
// point (written, read and written again byte for byte).
// fuzz-link: velto_zentrix
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Platform/Zentrix/BinaryFormatter.h"
#include "Platform/Zentrix/Collector.h"
#include "Tests/Fuzz/Support/FuzzSupport.h"

namespace
{
void Fail(const char* what)
{
    std::fprintf(stderr, "fuzz: save file: %s\n", what);
    std::abort();
}

bool SameTables(zx::Hashtable& a, zx::Hashtable& b)
{
    if (a.Count() != b.Count() || a.GetVersion() != b.GetVersion() || a.GetHashSize() != b.GetHashSize())
        return false;
    for (int32_t i = 0; i < a.Count(); ++i)
        if (!a.KeyAt(i)->Equals(b.KeyAt(i)))
            return false;
    return true;
}

void Check(const uint8_t* data, size_t size)
{
    zx::HashtableReadResult read = zx::ReadHashtableRecords(data, size);
    if (read.table.IsNull())
    {
        if (read.error.empty() || read.errorOffset > size)
            Fail("a refusal without its reason or place");
        return;
    }
    const std::vector<uint8_t> first = zx::WriteHashtableRecords(*read.table);
    zx::HashtableReadResult again = zx::ReadHashtableRecords(first.data(), first.size());
    if (again.table.IsNull())
        Fail("a file the writer made is refused");
    if (!SameTables(*read.table, *again.table))
        Fail("a written table reads back differently");
    if (zx::WriteHashtableRecords(*again.table) != first)
        Fail("the writer's form is not a fixed point");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartFoundation();
    Check(data, size);
    zx::Collector::Collect();
    return 0;
}
