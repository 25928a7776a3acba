// The save codec: one hash table in the binary remoting format (MS-NRBF), little-endian.
//
// Sections: primitive kinds; writer; reader (records, then references resolved at the end);
// the script class.
#include "Platform/Zentrix/BinaryFormatter.h"

#include <bit>
#include <cstring>
#include <unordered_map>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/Runtime.h"

namespace zx
{
// Raw in the writer and the reader, and the block copy in PrimitiveArray, move numbers between
// memory and the data without swapping bytes, so on a big-endian host each number wider than one
// byte would come out reversed.
static_assert(std::endian::native == std::endian::little, "the codec copies little-endian values as they are");

namespace
{
// ---- Primitive kinds --------------------------------------------------------------------------

enum RecordType : uint8_t
{
    kHeader = 0x00,
    // ClassWithId, the WithMembers kinds, library classes and BinaryArray are listed so that
    // RecordName can name them in an error. The writer emits none of them and the reader refuses
    // them.
    kClassWithId = 0x01,
    kSystemClassWithMembers = 0x02,
    kClassWithMembers = 0x03,
    kSystemClassWithMembersAndTypes = 0x04,
    kClassWithMembersAndTypes = 0x05,
    kBinaryObjectString = 0x06,
    kBinaryArray = 0x07,
    kMemberPrimitiveTyped = 0x08,
    kMemberReference = 0x09,
    kObjectNull = 0x0A,
    kMessageEnd = 0x0B,
    kBinaryLibrary = 0x0C,
    // The two null runs are understood by ObjectArray but not produced here: the writer puts out
    // one kObjectNull for each empty element.
    kObjectNullMultiple256 = 0x0D,
    kObjectNullMultiple = 0x0E,
    kArraySinglePrimitive = 0x0F,
    kArraySingleObject = 0x10,
    kArraySingleString = 0x11,
};

// Declared type of a table member. It decides what follows the list of type bytes: a primitive or
// primitive array adds one code byte, a system class adds its name, and strings, objects and their
// arrays add nothing. kMemberPrimitive also changes the value itself, which is then stored bare,
// with no record byte in front.
enum BinaryType : uint8_t
{
    kMemberPrimitive = 0,
    kMemberString = 1,
    kMemberObject = 2,
    kMemberSystemClass = 3,
    kMemberClass = 4,
    kMemberObjectArray = 5,
    kMemberStringArray = 6,
    kMemberPrimitiveArray = 7,
};

// Codes run from 1 to 16 with a gap at 4. PrimitiveCodeOf walks the range from kBoolean to
// kUInt64, so a kind added outside those two ends would be readable but never found for writing.
enum PrimitiveCode : uint8_t
{
    kBoolean = 1,
    kByte = 2,
    kChar = 3,
    kDecimal = 5,
    kDouble = 6,
    kInt16 = 7,
    kInt32 = 8,
    kInt64 = 9,
    kSByte = 10,
    kSingle = 11,
    kTimeSpan = 12,
    kDateTime = 13,
    kUInt16 = 14,
    kUInt32 = 15,
    kUInt64 = 16,
};

const char kHashtableClass[] = "System.Collections.Hashtable";
// Top-level records start at depth 0 and each nested value adds one; ValueRecord refuses depth 9.
// This bounds the recursion between ValueRecord and ObjectArray, which the data itself controls.
const int kMaxDepth = 8;
// Array elements of one file, all arrays together: a save table holds a few dozen.
const size_t kMaxElements = 1u << 16;
// Checked before the name list is allocated, so a large count in the data cannot cause a large
// allocation. The writer's own tables have 7 members.
const int32_t kMaxMembers = 64;

// The runtime class of a primitive kind; null for codes that are not value primitives.
Class* PrimitiveClass(uint8_t code)
{
    const CoreClasses& c = Core();
    switch (code)
    {
    case kBoolean: return c.boolean;
    case kByte: return c.byte;
    case kChar: return c.charClass;
    case kDecimal: return ClassOf<Decimal>();
    case kDouble: return c.doubleClass;
    case kInt16: return c.int16;
    case kInt32: return c.int32;
    case kInt64: return c.int64;
    case kSByte: return c.sbyte;
    case kSingle: return c.single;
    case kTimeSpan: return ClassOf<TimeSpan>();
    case kDateTime: return ClassOf<DateTime>();
    case kUInt16: return c.uint16;
    case kUInt32: return c.uint32;
    case kUInt64: return c.uint64;
    // Null is how a code is refused: the reader turns it into an error, and PrimitiveCodeOf skips
    // it. The kinds listed here must match those in PrimitiveArrayClass and FixedSize.
    default: return nullptr;
    }
}

// The array class of a primitive kind, made through its C++ element type so the arrays the reader makes
// are the same C++ objects script code makes.
Class* PrimitiveArrayClass(uint8_t code)
{
    // PrimitiveArray checks a code with PrimitiveClass and then hands this result straight to
    // ArrayBase::Create, so a kind present there but absent here would pass a null class.
    switch (code)
    {
    case kBoolean: return ClassOf<Array<bool>>();
    case kByte: return ClassOf<Array<uint8_t>>();
    case kChar: return ClassOf<Array<char16_t>>();
    case kDecimal: return ClassOf<Array<Decimal>>();
    case kDouble: return ClassOf<Array<double>>();
    case kInt16: return ClassOf<Array<int16_t>>();
    case kInt32: return ClassOf<Array<int32_t>>();
    case kInt64: return ClassOf<Array<int64_t>>();
    case kSByte: return ClassOf<Array<int8_t>>();
    case kSingle: return ClassOf<Array<float>>();
    case kTimeSpan: return ClassOf<Array<TimeSpan>>();
    case kDateTime: return ClassOf<Array<DateTime>>();
    case kUInt16: return ClassOf<Array<uint16_t>>();
    case kUInt32: return ClassOf<Array<uint32_t>>();
    case kUInt64: return ClassOf<Array<uint64_t>>();
    default: return nullptr;
    }
}

// The reverse of PrimitiveClass, found by trying each code in turn. Returns 0, which is not a
// valid code, for a class that is not a primitive kind, so callers can use the result as a
// condition.
uint8_t PrimitiveCodeOf(const Class* klass)
{
    // The gap at code 4 gives a null class; testing c first keeps it from matching a null klass.
    for (uint8_t code = kBoolean; code <= kUInt64; ++code)
        if (Class* c = PrimitiveClass(code); c && c == klass)
            return code;
    return 0;
}

// Bytes of a fixed-size kind; 0 for the variable ones (Char, Decimal).
size_t FixedSize(uint8_t code)
{
    switch (code)
    {
    case kBoolean: case kByte: case kSByte: return 1;
    case kInt16: case kUInt16: return 2;
    case kInt32: case kUInt32: case kSingle: return 4;
    case kInt64: case kUInt64: case kDouble: case kTimeSpan: case kDateTime: return 8;
    // An unknown code gives 0 as well, so 0 alone does not mean Char or Decimal; callers have
    // already checked the code through PrimitiveClass or got it from PrimitiveCodeOf.
    default: return 0;
    }
}

// Decimal text: digits with an optional point, optional leading minus ("-12.50").
std::string DecimalText(const Decimal& d)
{
    // The three 32-bit parts form one 96-bit integer. Each goes through uint32_t first, because
    // widening a negative int32_t directly would fill the higher bits with ones.
    unsigned __int128 m = (static_cast<unsigned __int128>(static_cast<uint32_t>(d.hi)) << 64) |
                          (static_cast<unsigned __int128>(static_cast<uint32_t>(d.mid)) << 32) |
                          static_cast<uint32_t>(d.lo);
    // Bits 16 to 23 of flags hold the number of digits after the point, and the top bit holds the
    // sign, which is why a negative flags means a negative number.
    const int scale = (d.flags >> 16) & 0xff;
    std::string digits;
    // Digits come out lowest first and are put at the front. The loop tests at the end so that
    // zero still gives "0".
    do
    {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
        m /= 10;
    } while (m != 0);
    // Pads until at least one digit stands before the point. For the integer 5 with scale 2, "5"
    // becomes "005" and then "0.05"; 1250 with scale 2 needs no padding and gives "12.50".
    while (static_cast<int>(digits.size()) <= scale)
        digits.insert(digits.begin(), '0');
    if (scale > 0)
        digits.insert(digits.end() - scale, '.');
    return (d.flags < 0 ? "-" : "") + digits;
}

// The inverse of DecimalText. It keeps trailing zeros as scale, so "-12.50" gives the integer
// 1250, scale 2 and the sign bit, and writing it again yields the same text. On false, d is left
// untouched.
bool ParseDecimal(const std::string& text, Decimal& d)
{
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    i += negative ? 1 : 0;
    unsigned __int128 m = 0;
    int scale = 0, digits = 0;
    bool point = false;
    for (; i < text.size(); ++i)
    {
        // Only the first point is taken here; a second one falls through to the digit test and is
        // refused.
        if (text[i] == '.' && !point)
        {
            point = true;
            continue;
        }
        if (text[i] < '0' || text[i] > '9')
            return false;
        m = m * 10 + static_cast<unsigned>(text[i] - '0');
        ++digits;
        scale += point ? 1 : 0;
        // Tested after each digit, so m is below 2^96 before the next step and m * 10 + 9 stays
        // far inside 128 bits. The result must fit the three 32-bit parts, with at most 28 digits
        // after the point.
        if (m >> 96 || scale > 28)
            return false;
    }
    // Catches the empty text, "-" and ".", which pass the loop without a bad character.
    if (digits == 0)
        return false;
    d.flags = static_cast<int32_t>((negative ? 0x80000000u : 0u) | (static_cast<uint32_t>(scale) << 16));
    d.lo = static_cast<int32_t>(static_cast<uint32_t>(m));
    d.mid = static_cast<int32_t>(static_cast<uint32_t>(m >> 32));
    d.hi = static_cast<int32_t>(static_cast<uint32_t>(m >> 64));
    return true;
}

// ---- Writer -----------------------------------------------------------------------------------

class Writer
{
public:
    // Encodes the table record first, then the key array, the value array, and last the arrays
    // those values refer to. Use a Writer for one call only: the root id written in the header is
    // a fixed 1, which matches the table only while m_NextId is still at its start value. Throws
    // on a key or value of a kind the codec cannot store.
    std::vector<uint8_t> Write(Hashtable& table)
    {
        U8(kHeader);
        // The four header numbers, in the order ReadAll takes them: root id 1, header id -1, then
        // version 1.0.
        I32(1);
        I32(-1);
        I32(1);
        I32(0);
        U8(kSystemClassWithMembersAndTypes);
        // Must be the first id handed out, so that the table gets the 1 named as root in the
        // header.
        I32(IdOf(&table));
        Text(kHashtableClass);
        // Three parallel lists have to keep this order: the names, the type bytes, and the values
        // written below. The extra type data follows it too, but only for members whose type calls
        // for it, so Keys and Values have no entry there.
        const char* names[] = {"LoadFactor", "Version", "Comparer", "HashSize", "Keys", "Values", "equalityComparer"};
        I32(7);
        for (const char* name : names)
            Text(name);
        for (uint8_t type : {kMemberPrimitive, kMemberPrimitive, kMemberSystemClass, kMemberPrimitive, kMemberObjectArray,
                             kMemberObjectArray, kMemberSystemClass})
            U8(type);
        U8(kSingle);
        U8(kInt32);
        Text("System.Collections.IComparer");
        U8(kInt32);
        Text("System.Collections.IEqualityComparer");

        // Member values start here. The primitive ones are bare bytes with no record type, since
        // their kinds were declared above; the others each begin with a record byte.
        const float loadFactor = table.GetLoadFactor();
        Raw(&loadFactor, 4);
        I32(table.GetVersion());
        U8(kObjectNull);
        I32(table.GetHashSize());
        // The two arrays are made for writing, as the class library's table does.
        const int32_t keysId = m_NextId++, valuesId = m_NextId++;
        U8(kMemberReference);
        I32(keysId);
        U8(kMemberReference);
        I32(valuesId);
        U8(kObjectNull);

        const int32_t count = table.Count();
        U8(kArraySingleObject);
        I32(keysId);
        I32(count);
        // Keys go out before values, and index i must mean the same entry in both loops, since the
        // reader pairs the arrays by position.
        for (int32_t i = 0; i < count; ++i)
            Element(table.KeyAt(i), true);
        U8(kArraySingleObject);
        I32(valuesId);
        I32(count);
        for (int32_t i = 0; i < count; ++i)
            Element(table.ValueAt(i), false);
        // Value arrays are queued by Element and written at top level, after the array that refers
        // to them is complete. They hold only strings or primitives, so this loop adds nothing to
        // the queue.
        for (size_t i = 0; i < m_Pending.size(); ++i)
            PendingArray(m_Pending[i]);
        U8(kMessageEnd);
        return std::move(m_Out);
    }

private:
    void U8(uint8_t v) { m_Out.push_back(v); }
    void Raw(const void* p, size_t n)
    {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        m_Out.insert(m_Out.end(), b, b + n);
    }
    void I32(int32_t v) { Raw(&v, 4); }
    void Text(const std::string& utf8)
    {
        // Length prefix of seven bits a byte, lowest bits first, with the top bit set while more
        // bytes follow. A length of 300 is written as 0xAC 0x02: 300 & 0x7f is 44, plus 0x80, then
        // 300 >> 7 is 2. The length counts UTF-8 bytes, not characters.
        for (uint32_t n = static_cast<uint32_t>(utf8.size()); ; n >>= 7)
        {
            if (n < 0x80)
            {
                U8(static_cast<uint8_t>(n));
                break;
            }
            U8(static_cast<uint8_t>((n & 0x7f) | 0x80));
        }
        Raw(utf8.data(), utf8.size());
    }
    // Gives an object its id on first sight and the same one afterwards. Identity is by address:
    // two equal strings that are separate objects get separate ids and are both written out.
    int32_t IdOf(Object* o)
    {
        auto [it, added] = m_Ids.try_emplace(o, m_NextId);
        if (added)
            ++m_NextId;
        return it->second;
    }

    void Primitive(uint8_t code, Object* boxed)
    {
        // The value of a boxed primitive sits directly behind the object header. PrimitiveValue
        // takes a bare pointer so that boxed values and array elements share one encoder.
        const void* payload = reinterpret_cast<const char*>(boxed) + kObjectHeaderSize;
        PrimitiveValue(code, payload);
    }
    // Writes the value alone, without its code; the caller has written that already. Char and
    // Decimal vary in length, the rest are copied at their fixed size.
    void PrimitiveValue(uint8_t code, const void* payload)
    {
        if (code == kChar)
        {
            char16_t c;
            std::memcpy(&c, payload, 2);
            // One UTF-16 unit as UTF-8 (a lone surrogate keeps its three-byte form).
            if (c < 0x80)
                U8(static_cast<uint8_t>(c));
            else if (c < 0x800)
            {
                // Two bytes for units from 0x80 to 0x7FF: 0xE9 becomes 0xC3 0xA9. Above that three
                // bytes are needed: 0x20AC becomes 0xE2 0x82 0xAC.
                U8(static_cast<uint8_t>(0xc0 | (c >> 6)));
                U8(static_cast<uint8_t>(0x80 | (c & 0x3f)));
            }
            else
            {
                U8(static_cast<uint8_t>(0xe0 | (c >> 12)));
                U8(static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3f)));
                U8(static_cast<uint8_t>(0x80 | (c & 0x3f)));
            }
        }
        else if (code == kDecimal)
        {
            Decimal d;
            std::memcpy(&d, payload, sizeof d);
            Text(DecimalText(d));
        }
        else if (code == kBoolean)
            U8(*static_cast<const uint8_t*>(payload) ? 1 : 0);
        else
            Raw(payload, FixedSize(code));
    }

    void String(Object* s)
    {
        // Must look the string up before IdOf adds it, or the first use would already seem to be a
        // repeat and the text would never be written.
        auto found = m_Ids.find(s);
        if (found != m_Ids.end())
        {
            U8(kMemberReference);
            I32(found->second);
            return;
        }
        U8(kBinaryObjectString);
        I32(IdOf(s));
        Text(static_cast<zx::String*>(s)->ToUtf8());
    }

    // Writes one entry of the key or value array. Null, strings and primitives go in place; a
    // one-dimensional array of strings or primitives becomes a reference and is queued. Anything
    // else throws, arrays used as keys included.
    void Element(const Ref<Object>& value, bool isKey)
    {
        Object* o = value.GetObject();
        if (!o)
        {
            U8(kObjectNull);
            return;
        }
        Class* klass = o->GetClass();
        if (klass == Core().string)
            return String(o);
        if (const uint8_t code = PrimitiveCodeOf(klass))
        {
            U8(kMemberPrimitiveTyped);
            U8(code);
            return Primitive(code, o);
        }
        Class* element = klass->m_ElementClass;
        if (!isKey && klass->m_Rank == 1 && element && (element == Core().string || PrimitiveCodeOf(element)))
        {
            // Taken before IdOf registers the array. An array stored under two keys is thus queued
            // once and referred to twice, which lets the reader give both keys the same object
            // again.
            const bool seen = m_Ids.count(o) != 0;
            U8(kMemberReference);
            I32(IdOf(o));
            if (!seen)
                m_Pending.push_back(static_cast<ArrayBase*>(o));
            return;
        }
        Throw<SerializationException>("Type '" + klass->FullName() + "' cannot be stored in the save table.");
    }

    // Writes an array under the id Element gave it. String elements go through String, so a text
    // already written as a key or value is only referred to here.
    void PendingArray(ArrayBase* a)
    {
        Class* element = a->GetClass()->m_ElementClass;
        const int32_t length = a->GetLength();
        if (element == Core().string)
        {
            U8(kArraySingleString);
            I32(m_Ids[a]);
            I32(length);
            for (int32_t i = 0; i < length; ++i)
            {
                Object* s = static_cast<Ref<zx::String>*>(a->ElementAt(i))->GetObject();
                if (s)
                    String(s);
                else
                    U8(kObjectNull);
            }
            return;
        }
        const uint8_t code = PrimitiveCodeOf(element);
        U8(kArraySinglePrimitive);
        I32(m_Ids[a]);
        I32(length);
        U8(code);
        for (int32_t i = 0; i < length; ++i)
            PrimitiveValue(code, a->ElementAt(i));
    }

    std::vector<uint8_t> m_Out;
    // Ids of objects already met: the table, strings and value arrays. The key and value arrays
    // exist only in the output, so their ids are taken from m_NextId without an entry here.
    std::unordered_map<Object*, int32_t> m_Ids;
    std::vector<ArrayBase*> m_Pending;
    int32_t m_NextId = 1;
};

// ---- Reader -----------------------------------------------------------------------------------

// A value slot: null, a value in place (a boxed primitive or a string), or a reference by id.
struct ValueSlot
{
    // With kNull the value stays an empty Ref, so Value can hand it on without a separate case.
    enum Kind : uint8_t { kNull, kValue, kRef } kind = kNull;
    Ref<Object> value;
    // Meaningful only for kRef. The id may belong to a record that comes later, so it is looked up
    // only once all records are read.
    int32_t ref = 0;
    // Offset in the data, kept so that an error found while resolving can still point at its
    // place.
    size_t at = 0;
};

// One numbered object of the data, kept until resolving. Strings and primitive arrays are finished
// when read; object and string arrays keep slots, because their elements may refer to objects
// further on.
struct RecordNode
{
    enum Kind : uint8_t { kTable, kObjectArray, kStringArray, kPrimitiveArray, kString } kind;
    size_t at = 0;
    Ref<Object> object; // strings, primitive arrays, and string arrays once built
    std::vector<ValueSlot> slots;
    bool building = false;
    // Tables only.
    float loadFactor = 0.75f;
    int32_t version = 0;
    // Zero means the data had no HashSize member, as Member refuses a stored size of zero or less;
    // Resolve then keeps the size the new table has.
    int32_t hashSize = 0;
    ValueSlot keys, values;
    bool hasKeys = false, hasValues = false;
};

// Works in two passes: ReadAll turns all records into nodes keyed by id, then Resolve follows the
// references from the root. The writer puts references ahead of the arrays they name, so one pass
// would not do. A Reader serves one call, as its position and nodes are not reset.
class Reader
{
public:
    Reader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}

    HashtableReadResult Read()
    {
        HashtableReadResult result;
        if (ReadAll())
            result.table = Resolve();
        // A null table is the one sign of failure, whichever pass failed; the error text and
        // offset are filled only then.
        if (result.table.IsNull())
        {
            result.error = m_Error.empty() ? "unreadable" : m_Error;
            result.errorOffset = m_ErrorAt;
        }
        return result;
    }

private:
    bool Fail(const std::string& why, size_t at)
    {
        // The first error wins, since it lies closest to the cause. Returning false lets callers
        // report and leave in one statement.
        if (m_Error.empty())
        {
            m_Error = why;
            m_ErrorAt = at;
        }
        return false;
    }
    bool Need(size_t n)
    {
        // Written as a subtraction because m_Pos never passes m_Size, while m_Pos + n could wrap
        // around for a large n. The error points at the end of the data.
        if (m_Size - m_Pos < n)
            return Fail("unexpected end of data", m_Size);
        return true;
    }
    bool U8(uint8_t& v)
    {
        if (!Need(1))
            return false;
        v = m_Data[m_Pos++];
        return true;
    }
    bool Raw(void* out, size_t n)
    {
        if (!Need(n))
            return false;
        std::memcpy(out, m_Data + m_Pos, n);
        m_Pos += n;
        return true;
    }
    bool I32(int32_t& v) { return Raw(&v, 4); }
    // Reads the prefix the writer's Text makes, checking the length against the remaining bytes
    // before the string is allocated.
    bool Text(std::string& out)
    {
        const size_t at = m_Pos;
        uint32_t length = 0;
        for (int shift = 0;; shift += 7)
        {
            uint8_t b;
            if (!U8(b))
                return false;
            // The fifth byte starts at bit 28 and may carry only three bits, so the length stays
            // within 2^31 - 1. The mask also covers the continuation bit, so there is no sixth
            // byte.
            if (shift == 28 && (b & 0xf8))
                return Fail("string length out of range", at);
            length |= static_cast<uint32_t>(b & 0x7f) << shift;
            if (!(b & 0x80))
                break;
        }
        if (length > m_Size - m_Pos)
            return Fail("string length " + std::to_string(length) + " beyond the data", at);
        out.assign(reinterpret_cast<const char*>(m_Data + m_Pos), length);
        m_Pos += length;
        return true;
    }
    bool Count(int32_t& n, const char* what)
    {
        const size_t at = m_Pos;
        if (!I32(n))
            return false;
        if (n < 0)
            return Fail(std::string("negative ") + what + " " + std::to_string(n), at);
        return true;
    }
    bool Budget(int32_t n, size_t at)
    {
        // m_Elements never exceeds the limit, so the subtraction cannot wrap. The caller must have
        // ruled out a negative n, which would turn into a huge size; Count does that.
        if (static_cast<size_t>(n) > kMaxElements - m_Elements)
            return Fail("array length " + std::to_string(n) + " beyond the limit", at);
        m_Elements += static_cast<size_t>(n);
        return true;
    }

    // A new object id: positive and not seen before.
    bool NewId(int32_t& id, RecordNode::Kind kind, RecordNode*& node)
    {
        const size_t at = m_Pos;
        if (!I32(id))
            return false;
        if (id <= 0)
            return Fail("object id " + std::to_string(id) + " is not positive", at);
        // The node pointer handed out stays valid while later records add nodes, because
        // std::unordered_map does not move its elements when it grows. Table relies on this when
        // it stores members after reading nested records.
        auto [it, added] = m_Nodes.try_emplace(id);
        if (!added)
            return Fail("object id " + std::to_string(id) + " repeated", at);
        it->second.kind = kind;
        it->second.at = at;
        node = &it->second;
        return true;
    }

    // Reads one bare value of a known kind and boxes it. Used for declared members, typed records,
    // and array elements that need decoding or checking.
    bool Primitive(uint8_t code, Ref<Object>& out)
    {
        Class* klass = PrimitiveClass(code);
        const size_t at = m_Pos;
        if (!klass)
            return Fail("primitive type " + std::to_string(code) + " not accepted", at);
        // Large enough for the widest kind, a Decimal of four 32-bit parts.
        uint8_t payload[16] = {};
        if (code == kChar)
        {
            uint8_t b0;
            if (!U8(b0))
                return false;
            uint32_t c = b0;
            // The lead byte tells how many bytes follow: none, one or two. Four-byte sequences
            // stand for characters outside 16 bits, so they are refused, as is a stray
            // continuation byte.
            int more = b0 < 0x80 ? 0 : (b0 & 0xe0) == 0xc0 ? 1 : (b0 & 0xf0) == 0xe0 ? 2 : -1;
            if (more < 0)
                return Fail("character beyond one UTF-16 unit", at);
            // Drops the length marker from the lead byte. For 0xC3 0xA9, 0xC3 & 0x1f is 3, and (3
            // << 6) | 0x29 gives 0xE9.
            c &= more == 0 ? 0x7f : more == 1 ? 0x1f : 0x0f;
            for (int i = 0; i < more; ++i)
            {
                uint8_t b;
                if (!U8(b))
                    return false;
                if ((b & 0xc0) != 0x80)
                    return Fail("bad UTF-8 character", at);
                c = (c << 6) | (b & 0x3f);
            }
            const char16_t unit = static_cast<char16_t>(c);
            std::memcpy(payload, &unit, 2);
        }
        else if (code == kDecimal)
        {
            std::string text;
            Decimal d;
            if (!Text(text))
                return false;
            if (!ParseDecimal(text, d))
                return Fail("bad decimal \"" + text + "\"", at);
            std::memcpy(payload, &d, sizeof d);
        }
        else
        {
            if (!Raw(payload, FixedSize(code)))
                return false;
            if (code == kBoolean && payload[0] > 1)
                return Fail("boolean byte " + std::to_string(payload[0]), at);
        }
        out = Ref<Object>(BoxRaw(klass, payload));
        return true;
    }

    static std::string RecordName(uint8_t type)
    {
        switch (type)
        {
        case kClassWithId: return "ClassWithId";
        case kSystemClassWithMembers: return "SystemClassWithMembers";
        case kClassWithMembers: return "ClassWithMembers";
        case kClassWithMembersAndTypes: return "ClassWithMembersAndTypes";
        case kBinaryArray: return "BinaryArray";
        case kBinaryLibrary: return "BinaryLibrary";
        default: return "type " + std::to_string(type);
        }
    }

    // A record that stands for one value: of a member, of an array element, or at the top level.
    bool ValueRecord(uint8_t type, ValueSlot& slot, int depth, bool stringsOnly)
    {
        // The caller has already consumed the record byte, so the record began one byte back.
        const size_t at = m_Pos - 1;
        slot.at = at;
        if (depth > kMaxDepth)
            return Fail("records nested too deeply", at);
        switch (type)
        {
        case kObjectNull:
            slot.kind = ValueSlot::kNull;
            return true;
        case kMemberReference:
        {
            const size_t idAt = m_Pos;
            // Only the sign of the id is checked; whether it exists cannot be known yet, since its
            // record may still follow.
            if (!I32(slot.ref))
                return false;
            if (slot.ref <= 0)
                return Fail("reference to object id " + std::to_string(slot.ref), idAt);
            slot.kind = ValueSlot::kRef;
            return true;
        }
        case kBinaryObjectString:
        {
            int32_t id;
            RecordNode* node;
            std::string text;
            if (!NewId(id, RecordNode::kString, node) || !Text(text))
                return false;
            // The string is both a value in place and a numbered node, so later references to its
            // id yield the same object.
            node->object = Ref<Object>(zx::String::FromUtf8(text));
            slot.kind = ValueSlot::kValue;
            slot.value = node->object;
            return true;
        }
        case kMemberPrimitiveTyped:
        {
            uint8_t code;
            // String arrays accept nulls, references and strings. A reference passes here unseen,
            // and StringArray checks what it points to.
            if (stringsOnly)
                return Fail("primitive in a string array", at);
            slot.kind = ValueSlot::kValue;
            return U8(code) && Primitive(code, slot.value);
        }
        case kArraySingleObject:
        case kArraySingleString:
        case kArraySinglePrimitive:
        case kSystemClassWithMembersAndTypes:
            if (stringsOnly)
                return Fail("object in a string array", at);
            // A nested object record becomes a reference to its own id, so resolving treats it
            // exactly like one stored at top level.
            slot.kind = ValueSlot::kRef;
            return ObjectRecord(type, depth, &slot.ref);
        default:
            return Fail("record " + RecordName(type) + " not accepted", at);
        }
    }

    bool ObjectRecord(uint8_t type, int depth, int32_t* id)
    {
        int32_t ignored;
        // At top level nobody needs the id, so it goes to a local and the readers below can always
        // write through it.
        id = id ? id : &ignored;
        switch (type)
        {
        case kSystemClassWithMembersAndTypes: return Table(depth, *id);
        case kArraySingleObject: return ObjectArray(depth, *id, false);
        case kArraySingleString: return ObjectArray(depth, *id, true);
        case kArraySinglePrimitive: return PrimitiveArray(*id);
        default: return false;
        }
    }

    // Reads names, then type bytes, then extra type data, then values, each as a full list in
    // member order. The class name is checked first, so no other class gets as far as its members.
    bool Table(int depth, int32_t& id)
    {
        RecordNode* node;
        std::string name;
        if (!NewId(id, RecordNode::kTable, node))
            return false;
        const size_t nameAt = m_Pos;
        if (!Text(name))
            return false;
        if (name != kHashtableClass)
            return Fail("class \"" + name + "\" not accepted", nameAt);
        // With a single table allowed, and the root required to be a table, a reference to a table
        // during resolving can only point back at the root.
        if (m_HaveTable)
            return Fail("a second hash table", nameAt);
        m_HaveTable = true;
        int32_t count;
        const size_t countAt = m_Pos;
        if (!Count(count, "member count"))
            return false;
        if (count > kMaxMembers)
            return Fail("member count " + std::to_string(count) + " out of range", countAt);
        std::vector<std::string> names(static_cast<size_t>(count));
        for (std::string& n : names)
            if (!Text(n))
                return false;
        std::vector<uint8_t> types(names.size()), codes(names.size());
        for (uint8_t& t : types)
        {
            const size_t at = m_Pos;
            if (!U8(t))
                return false;
            if (t > kMemberPrimitiveArray)
                return Fail("member type " + std::to_string(t), at);
        }
        for (size_t i = 0; i < types.size(); ++i)
        {
            const size_t at = m_Pos;
            std::string className;
            // The code of a primitive array is read only to move past it; the array record carries
            // its own. An unknown code for a plain primitive is refused later, when Primitive
            // reads the value.
            if ((types[i] == kMemberPrimitive || types[i] == kMemberPrimitiveArray) && !U8(codes[i]))
                return false;
            if (types[i] == kMemberSystemClass && !Text(className))
                return false;
            if (types[i] == kMemberClass)
                return Fail("member of a library class not accepted", at);
        }
        for (size_t i = 0; i < names.size(); ++i)
        {
            ValueSlot slot;
            slot.at = m_Pos;
            // A declared primitive has no record byte: a LoadFactor is just four bytes. Any other
            // member starts with a record type, and the record found decides its kind, not the
            // declared type.
            if (types[i] == kMemberPrimitive)
            {
                slot.kind = ValueSlot::kValue;
                if (!Primitive(codes[i], slot.value))
                    return false;
            }
            else
            {
                uint8_t type;
                if (!U8(type) || !ValueRecord(type, slot, depth + 1, false))
                    return false;
            }
            if (!Member(*node, names[i], slot))
                return false;
        }
        if (!node->hasKeys || !node->hasValues)
            return Fail("hash table without Keys and Values", node->at);
        return true;
    }

    // Keeps the members the table needs, by name; others are read and dropped.
    bool Member(RecordNode& table, const std::string& name, const ValueSlot& slot)
    {
        // The kind is tested first because value is empty for nulls and references.
        auto primitive = [&](Class* klass) {
            return slot.kind == ValueSlot::kValue && slot.value.GetObject()->GetClass() == klass;
        };
        if (name == "LoadFactor" || name == "Version" || name == "HashSize")
        {
            const bool single = name == "LoadFactor";
            if (!primitive(single ? Core().single : Core().int32))
                return Fail("member " + name + " of the wrong type", slot.at);
            if (single)
                table.loadFactor = Unbox<float>(slot.value);
            else if (name == "Version")
                table.version = Unbox<int32_t>(slot.value);
            else if ((table.hashSize = Unbox<int32_t>(slot.value)) <= 0)
                return Fail("hash size " + std::to_string(table.hashSize), slot.at);
        }
        else if (name == "Keys" || name == "Values")
        {
            bool& has = name == "Keys" ? table.hasKeys : table.hasValues;
            if (has)
                return Fail("member " + name + " repeated", slot.at);
            // Accepts any reference here; ArrayMember checks after reading that it leads to an
            // object array.
            if (slot.kind != ValueSlot::kRef)
                return Fail("member " + name + " is not an array", slot.at);
            has = true;
            (name == "Keys" ? table.keys : table.values) = slot;
        }
        return true;
    }

    // Shared by object and string arrays. Elements stay as slots, and the strings flag only limits
    // which records may appear.
    bool ObjectArray(int depth, int32_t& id, bool strings)
    {
        RecordNode* node;
        int32_t length;
        if (!NewId(id, strings ? RecordNode::kStringArray : RecordNode::kObjectArray, node))
            return false;
        const size_t lengthAt = m_Pos;
        if (!Count(length, "array length") || !Budget(length, lengthAt))
            return false;
        std::vector<ValueSlot> slots;
        // The stored length is only a claim, so the space reserved is capped by the bytes left.
        // Null runs can make the array longer than that, and the vector then grows as usual.
        slots.reserve(static_cast<size_t>(length) < m_Size - m_Pos ? static_cast<size_t>(length) : m_Size - m_Pos);
        while (slots.size() < static_cast<size_t>(length))
        {
            const size_t at = m_Pos;
            uint8_t type;
            if (!U8(type))
                return false;
            if (type == kObjectNullMultiple || type == kObjectNullMultiple256)
            {
                int32_t nulls = 0;
                uint8_t small = 0;
                if (type == kObjectNullMultiple ? !I32(nulls) : !U8(small))
                    return false;
                nulls = type == kObjectNullMultiple ? nulls : small;
                // With length 5 and 3 slots filled, a run of 2 fits and a run of 3 is refused. An
                // empty run is refused too.
                if (nulls <= 0 || static_cast<size_t>(nulls) > static_cast<size_t>(length) - slots.size())
                    return Fail("null run of " + std::to_string(nulls) + " beyond the array", at);
                ValueSlot null;
                null.at = at;
                slots.insert(slots.end(), static_cast<size_t>(nulls), null);
                continue;
            }
            ValueSlot slot;
            if (!ValueRecord(type, slot, depth + 1, strings))
                return false;
            slots.push_back(slot);
        }
        // The element records may have added nodes: find this one again.
        m_Nodes[id].slots = std::move(slots);
        return true;
    }

    bool PrimitiveArray(int32_t& id)
    {
        RecordNode* node;
        int32_t length;
        uint8_t code;
        if (!NewId(id, RecordNode::kPrimitiveArray, node))
            return false;
        const size_t lengthAt = m_Pos;
        if (!Count(length, "array length") || !Budget(length, lengthAt))
            return false;
        const size_t codeAt = m_Pos;
        if (!U8(code))
            return false;
        Class* klass = PrimitiveClass(code);
        if (!klass)
            return Fail("primitive type " + std::to_string(code) + " not accepted", codeAt);
        const size_t size = FixedSize(code);
        // Every element takes at least one byte, so a length beyond the data is refused before allocating.
        if (static_cast<size_t>(length) > (m_Size - m_Pos) / (size ? size : 1))
            return Fail("array length " + std::to_string(length) + " beyond the data", lengthAt);
        ArrayBase* array = ArrayBase::Create(PrimitiveArrayClass(code), length);
        node->object = Ref<Object>(array);
        for (int32_t i = 0; i < length; ++i)
        {
            // Fixed-size elements are copied straight into the array. Booleans take the slower way
            // through Primitive so that bytes above 1 are refused, and Char and Decimal because
            // they must be decoded.
            if (size && code != kBoolean)
            {
                std::memcpy(array->ElementAt(i), m_Data + m_Pos, size);
                m_Pos += size;
                continue;
            }
            Ref<Object> boxed;
            if (!Primitive(code, boxed))
                return false;
            std::memcpy(array->ElementAt(i), reinterpret_cast<char*>(boxed.GetObject()) + kObjectHeaderSize,
                        klass->ElementSize());
        }
        return true;
    }

    // Checks the header, then takes top-level records until the end marker. Objects may come in
    // any order, and ones the root never refers to are read and checked but do not reach the
    // result.
    bool ReadAll()
    {
        uint8_t type;
        int32_t headerId, major, minor;
        if (!U8(type))
            return false;
        if (type != kHeader)
            return Fail("no serialization header", 0);
        const size_t rootAt = m_Pos;
        if (!I32(m_RootId) || !I32(headerId) || !I32(major) || !I32(minor))
            return false;
        // The version follows the two ids, hence an error offset eight bytes past the root id.
        if (major != 1 || minor != 0)
            return Fail("format version " + std::to_string(major) + "." + std::to_string(minor), rootAt + 8);
        if (m_RootId <= 0)
            return Fail("root id " + std::to_string(m_RootId), rootAt);
        for (;;)
        {
            const size_t at = m_Pos;
            if (!U8(type))
                return false;
            if (type == kMessageEnd)
                break;
            if (type == kBinaryObjectString)
            {
                ValueSlot ignored;
                if (!ValueRecord(type, ignored, 0, false))
                    return false;
                continue;
            }
            if (type != kSystemClassWithMembersAndTypes && type != kArraySingleObject &&
                type != kArraySingleString && type != kArraySinglePrimitive)
                return Fail("record " + RecordName(type) + " not accepted", at);
            if (!ObjectRecord(type, 0, nullptr))
                return false;
        }
        // The message must fill the input exactly, so a caller cannot append other data behind it.
        if (m_Pos != m_Size)
            return Fail("data after the end of the message", m_Pos);
        return true;
    }

    // ---- References, resolved once every record is in.

    RecordNode* Target(const ValueSlot& slot)
    {
        auto it = m_Nodes.find(slot.ref);
        if (it == m_Nodes.end())
        {
            Fail("reference to missing object id " + std::to_string(slot.ref), slot.at);
            return nullptr;
        }
        return &it->second;
    }

    RecordNode* ArrayMember(const ValueSlot& slot)
    {
        RecordNode* node = Target(slot);
        if (node && node->kind != RecordNode::kObjectArray)
        {
            Fail("Keys or Values is not an object array", slot.at);
            return nullptr;
        }
        return node;
    }

    bool Key(const ValueSlot& slot, Ref<Object>& key)
    {
        // Keys are limited to primitives and strings. A string may be in place or referred to,
        // while a primitive is always in place because it has no id.
        if (slot.kind == ValueSlot::kNull)
            return Fail("null key", slot.at);
        if (slot.kind == ValueSlot::kValue)
        {
            key = slot.value;
            return true;
        }
        RecordNode* node = Target(slot);
        if (!node)
            return false;
        if (node->kind != RecordNode::kString)
            return Fail(node->kind == RecordNode::kTable ? "reference cycle" : "key of a kind not accepted", slot.at);
        key = node->object;
        return true;
    }

    // Turns a slot into the object to store. References to one id give one object, so values that
    // shared an array before saving share it again.
    bool Value(const ValueSlot& slot, Ref<Object>& value)
    {
        if (slot.kind != ValueSlot::kRef)
        {
            value = slot.value;
            return true;
        }
        RecordNode* node = Target(slot);
        if (!node)
            return false;
        switch (node->kind)
        {
        case RecordNode::kString:
        case RecordNode::kPrimitiveArray:
            value = node->object;
            return true;
        case RecordNode::kStringArray:
            return StringArray(*node, value);
        case RecordNode::kTable:
            return Fail("reference cycle", slot.at);
        default:
            // Both cases are object arrays, which are not valid values. Only the message differs:
            // pointing at the table's own Keys or Values array is a cycle. Resolve must therefore
            // set m_Keys and m_Values before the first call.
            return Fail(node == m_Keys || node == m_Values ? "reference cycle" : "nested object array not accepted",
                        slot.at);
        }
    }

    bool StringArray(RecordNode& node, Ref<Object>& value)
    {
        // Built on first use and kept in the node, so a second reference gets the same array.
        if (node.object.IsNull())
        {
            Ref<Array<Ref<zx::String>>> strings = Array<Ref<zx::String>>::New(static_cast<int32_t>(node.slots.size()));
            for (size_t i = 0; i < node.slots.size(); ++i)
            {
                const ValueSlot& slot = node.slots[i];
                Ref<Object> s = slot.value;
                if (slot.kind == ValueSlot::kRef)
                {
                    RecordNode* target = Target(slot);
                    if (!target)
                        return false;
                    if (target->kind != RecordNode::kString)
                        return Fail("string array element is not a string", slot.at);
                    s = target->object;
                }
                // The cast holds because a slot of a string array is either null, a string read in
                // place, or a reference just checked to be a string.
                strings->Data()[i] = Ref<zx::String>(static_cast<zx::String*>(s.GetObject()));
            }
            node.object = Ref<Object>(strings);
        }
        value = node.object;
        return true;
    }

    // Builds the table from the nodes. The comma in the failing returns records the error and then
    // yields a null table, which Read takes as failure.
    Ref<Hashtable> Resolve()
    {
        auto root = m_Nodes.find(m_RootId);
        if (root == m_Nodes.end())
            return Fail("root object " + std::to_string(m_RootId) + " missing", 1), nullptr;
        RecordNode& table = root->second;
        if (table.kind != RecordNode::kTable)
            return Fail("root is not a hash table", table.at), nullptr;
        // Values is looked up only if Keys was found. Both slots are known to be references,
        // because Table refuses a table that lacks either member.
        m_Keys = ArrayMember(table.keys);
        m_Values = m_Keys ? ArrayMember(table.values) : nullptr;
        if (!m_Keys || !m_Values)
            return nullptr;
        if (m_Keys->slots.size() != m_Values->slots.size())
            return Fail("Keys and Values differ in length", table.values.at), nullptr;
        Ref<Hashtable> result = New<Hashtable>();
        for (size_t i = 0; i < m_Keys->slots.size(); ++i)
        {
            Ref<Object> key, value;
            if (!Key(m_Keys->slots[i], key) || !Value(m_Values->slots[i], value))
                return nullptr;
            // A repeated key is reported as an error, so no stored entry is lost silently. The
            // offset is that of the second occurrence.
            if (result->ContainsKey(key))
                return Fail("key \"" + ToUtf8(key->ToString()) + "\" repeated", m_Keys->slots[i].at), nullptr;
            result->Set(key, value);
        }
        // Comes after the last entry is set, so the stored load factor, version and hash size are
        // applied to the filled table.
        result->RestoreStoredState(table.loadFactor, table.version,
                                   table.hashSize > 0 ? table.hashSize : result->GetHashSize());
        return result;
    }

    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Pos = 0;
    size_t m_Elements = 0;
    int32_t m_RootId = 0;
    bool m_HaveTable = false;
    std::unordered_map<int32_t, RecordNode> m_Nodes;
    RecordNode* m_Keys = nullptr;
    RecordNode* m_Values = nullptr;
    std::string m_Error;
    size_t m_ErrorAt = 0;
};
} // namespace

std::vector<uint8_t> WriteHashtableRecords(Hashtable& table) { return Writer().Write(table); }

HashtableReadResult ReadHashtableRecords(const uint8_t* data, size_t size) { return Reader(data, size).Read(); }

// ---- The script class -------------------------------------------------------------------------

void BinaryFormatter::Describe(ClassBuilder<BinaryFormatter>& b)
{
    b.Method<&BinaryFormatter::Serialize>("Serialize");
    b.Method<&BinaryFormatter::Deserialize>("Deserialize");
}

void BinaryFormatter::Serialize(Ref<FileStream> stream, Ref<Object> graph)
{
    if (stream.IsNull())
        ThrowArgumentNull("serializationStream");
    if (graph.IsNull())
        ThrowArgumentNull("graph");
    // Only the hash table is accepted as root; a null result here means the graph is of another
    // class.
    Ref<Hashtable> table = As<Hashtable>(graph);
    if (table.IsNull())
        Throw<SerializationException>("Only a hash table can be serialized, not '" + graph->GetClass()->FullName() + "'.");
    // The whole message is built in memory first. If a key or value cannot be stored, the
    // exception leaves before anything is written to the stream.
    const std::vector<uint8_t> bytes = WriteHashtableRecords(*table);
    stream->WriteBytes(bytes.data(), bytes.size());
}

Ref<Object> BinaryFormatter::Deserialize(Ref<FileStream> stream)
{
    if (stream.IsNull())
        ThrowArgumentNull("serializationStream");
    // Takes everything from the current position to the end, so the message has to be the last
    // thing in the stream. Offsets in error messages count from that position, not from the start
    // of the file.
    const int64_t left = stream->GetLength() - stream->GetPosition();
    if (left <= 0)
        Throw<SerializationException>("Attempting to deserialize an empty stream.");
    // Checked before the buffer is allocated. The cast to unsigned is sound because zero and
    // negative lengths were refused above.
    if (static_cast<uint64_t>(left) > kMaxBinaryFormatterInput)
        Throw<SerializationException>("stream of " + std::to_string(left) + " bytes is too large at byte 0");
    std::vector<uint8_t> bytes(static_cast<size_t>(left));
    // Shrinks the buffer to what was really read, so after a short read the reader reports an
    // early end instead of parsing the zero bytes behind it.
    bytes.resize(stream->ReadBytes(bytes.data(), bytes.size()));
    HashtableReadResult read = ReadHashtableRecords(bytes.data(), bytes.size());
    if (read.table.IsNull())
        Throw<SerializationException>(read.error + " at byte " + std::to_string(read.errorOffset));
    return Ref<Object>(read.table);
}

void RegisterBinaryFormatterClasses()
{
    // The codec moves a DateTime and a TimeSpan as eight raw bytes, so a change to the size of
    // either struct must be matched in FixedSize. Decimal travels as text, built from the four
    // parts registered below.
    RegisterValueType<DateTime>(kCorlibName, "System", "DateTime", [](ClassBuilder<DateTime>& b) {
        b.Field("dateData", &DateTime::dateData);
        b.Method<&DateTime::get_Now>("get_Now");
        b.Method<&DateTime::get_Ticks>("get_Ticks");
        b.Method<&DateTime::get_Second>("get_Second");
        b.Method<&DateTime::get_Millisecond>("get_Millisecond");
    });
    RegisterValueType<TimeSpan>(kCorlibName, "System", "TimeSpan", [](ClassBuilder<TimeSpan>& b) {
        b.Field("_ticks", &TimeSpan::_ticks);
    });
    RegisterValueType<Decimal>(kCorlibName, "System", "Decimal", [](ClassBuilder<Decimal>& b) {
        b.Field("flags", &Decimal::flags);
        b.Field("hi", &Decimal::hi);
        b.Field("lo", &Decimal::lo);
        b.Field("mid", &Decimal::mid);
    });
    for (Class* klass : {ClassOf<DateTime>(), ClassOf<TimeSpan>(), ClassOf<Decimal>()})
        klass->m_Flags |= kClassSerializable;
    RegisterClass<BinaryFormatter, Object>(kCorlibName, "System.Runtime.Serialization.Formatters.Binary",
                                           "BinaryFormatter");
}

} // namespace zx
