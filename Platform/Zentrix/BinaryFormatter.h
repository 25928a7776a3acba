// System.Runtime.Serialization.Formatters.Binary.BinaryFormatter, restricted to one codec: a hash
// table of primitive, string and array values in the binary remoting format (MS-NRBF). Anything
// else is refused, so a file cannot make the reader build arbitrary objects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Zentrix/DateTime.h"
#include "Platform/Zentrix/FileStream.h"
#include "Platform/Zentrix/Hashtable.h"

namespace zx
{

// The primitive kinds of the format beyond those the runtime already names (and DateTime).
struct TimeSpan
{
    int64_t _ticks;
};
// 96-bit integer scaled by a power of ten: flags hold the scale (bits 16-23) and the sign (bit 31).
struct Decimal
{
    int32_t flags;
    int32_t hi;
    int32_t lo;
    int32_t mid;
};

class BinaryFormatter : public Object
{
public:
    static void Describe(ClassBuilder<BinaryFormatter>& b);
    // Writes the table; SerializationException for any other graph (or a value the codec cannot hold).
    void Serialize(Ref<FileStream> stream, Ref<Object> graph);
    // Reads one table from the rest of the stream; SerializationException "<reason> at byte N" when
    // the bytes are not one.
    Ref<Object> Deserialize(Ref<FileStream> stream);
};

// The codec itself, for native callers and tests.
// Bytes of the table; SerializationException for a value of a kind the codec does not hold.
std::vector<uint8_t> WriteHashtableRecords(Hashtable& table);
struct HashtableReadResult
{
    Ref<Hashtable> table;   // null on failure
    std::string error;      // what was wrong
    size_t errorOffset = 0; // where in the input
};
HashtableReadResult ReadHashtableRecords(const uint8_t* data, size_t size);

// Files larger than this are refused before they are read.
const size_t kMaxBinaryFormatterInput = 16u << 20;

void RegisterBinaryFormatterClasses();

} // namespace zx
