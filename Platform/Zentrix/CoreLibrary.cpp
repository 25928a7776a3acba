// The class library's classes: System.Object and its behaviours, boxed primitives, strings,
// arrays, System.Type, exceptions, attributes, collection interfaces and generic definitions.
//
// Sections: object behaviours; primitive value behaviours; registration.
#include <cmath>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/Collector.h"
#include "Platform/Zentrix/BinaryFormatter.h"
#include "Platform/Zentrix/Delegate.h"
#include "Platform/Zentrix/Dictionary.h"
#include "Platform/Zentrix/Routine.h"
#include "Platform/Zentrix/Collections.h"
#include "Platform/Zentrix/NumberFormat.h"
#include "Platform/Zentrix/Serialization.h"
#include "Platform/Zentrix/StringBuilder.h"
#include "Platform/Zentrix/Encoding.h"
#include "Platform/Zentrix/SystemType.h"

namespace zx
{

// ---- Object behaviours ------------------------------------------------------------------------

bool Object::Equals(Ref<Object> other) { return other.GetObject() == this; }

// Identity hash for classes that don't override it, in line with Equals above, which compares
// addresses. An object keeps its hash for life, but the hash says nothing about its contents.
int32_t Object::GetHashCode()
{
    // Objects never move, so the address gives a stable identity hash.
    const uintptr_t address = reinterpret_cast<uintptr_t>(this) >> 4;
    // The multiplication spreads neighbouring addresses over the low 32 bits, and the mask clears
    // the sign bit so the result is never negative. Address 0x1000 becomes 0x100 after the shift
    // and hashes to 0x3779B100; address 0x1010 becomes 0x101, whose product ends in 0xD5B12AB1 and
    // is masked to 0x55B12AB1.
    return static_cast<int32_t>(static_cast<uint32_t>(address * 2654435761u) & 0x7fffffff);
}

Ref<String> Object::ToString()
{
    // Generic instances read "System.Collections.Generic.List`1[System.Int32]".
    std::string name = m_Class->FullName();
    // Non-generic classes have no arguments and return the bare full name.
    if (!m_Class->m_GenericArguments.empty())
    {
        name += "[";
        for (size_t i = 0; i < m_Class->m_GenericArguments.size(); ++i)
        {
            const Class* argument = m_Class->m_GenericArguments[i];
            // Arguments are joined by a comma without a space, as in
            // "[System.String,System.Int32]". A null argument prints as "?" instead of being
            // dereferenced.
            name += (i ? "," : "") + (argument ? argument->FullName() : std::string("?"));
        }
        name += "]";
    }
    return Str(name);
}

Ref<Object> Object::GetType() { return Ref<Object>(SystemType::For(m_Class)); }

// Makes the type object of a class on first request and caches it in the class, so later calls for
// that class return the same pointer and two type objects can be compared by address. A null class
// gives null.
SystemType* SystemType::For(Class* klass)
{
    if (!klass)
        return nullptr;
    if (!klass->m_TypeObject)
    {
        SystemType* type = static_cast<SystemType*>(Heap::AllocateObject(ClassOf<SystemType>()));
        type->m_TypeClass = klass;
        // The cached pointer also keeps the type object alive, since the collector counts type
        // objects among its roots.
        klass->m_TypeObject = type;
    }
    return static_cast<SystemType*>(klass->m_TypeObject);
}

Ref<String> SystemType::ToString() { return Str(TypeName(&m_TypeClass->m_Type)); }

// Value equality for boxed values. The classes must match exactly, with no numeric conversion: a
// boxed Int32 5 does not equal a boxed Int64 5. Null is never equal.
bool Boxed::Equals(Ref<Object> other)
{
    Object* o = other.GetObject();
    if (!o || o->GetClass() != GetClass())
        return false;
    // The value sits directly after the object header, the same offset at which Primitive
    // registers m_value.
    const void* theirs = reinterpret_cast<char*>(o) + kObjectHeaderSize;
    // A class supplies its own comparison where equal values can differ in their bytes, such as
    // 0.0 and -0.0. The others fall through to the byte comparison below.
    if (GetClass()->m_ValueEquals)
        return GetClass()->m_ValueEquals(Payload(), theirs);
    return std::memcmp(Payload(), theirs, GetClass()->m_ValueSize) == 0;
}

// Must agree with Equals: a class whose m_ValueEquals accepts differing bytes also needs an
// m_ValueHash, because the fallback hashes the raw bytes and would give equal values different
// hashes.
int32_t Boxed::GetHashCode()
{
    if (GetClass()->m_ValueHash)
        return GetClass()->m_ValueHash(Payload());
    return HashBytes(Payload(), GetClass()->m_ValueSize);
}

// A class without a text function prints its full name instead of its value.
Ref<String> Boxed::ToString()
{
    if (GetClass()->m_ValueToText)
        return Str(GetClass()->m_ValueToText(GetClass(), Payload()));
    return Str(GetClass()->FullName());
}

// ---- Primitive value behaviours ---------------------------------------------------------------

namespace
{
// Copies the value out with memcpy, so the payload needs no particular alignment and may be read
// as another type of the same size, as SingleHash does. T must be trivially copyable.
template <class T> T Load(const void* p)
{
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
}

template <class T> std::string IntegerText(const Class*, const void* p)
{
    // Signed types also pass their width in bits, 8 for int8_t up to 64 for int64_t.
    if constexpr (std::is_signed_v<T>)
        return FormatInteger(Load<T>(p), static_cast<int>(sizeof(T) * 8));
    else
        return FormatUnsigned(Load<T>(p));
}
// Reads the byte as uint8_t, not bool, because a bool holding anything but 0 or 1 is undefined in
// C++. Any non-zero byte counts as true, and BooleanEquals and BooleanHash follow the same rule:
// bytes 1 and 2 both print "True", compare equal and hash to 1.
std::string BooleanText(const Class*, const void* p) { return Load<uint8_t>(p) ? "True" : "False"; }
std::string CharText(const Class*, const void* p) { return Utf16ToUtf8(std::u16string(1, Load<char16_t>(p))); }
std::string SingleText(const Class*, const void* p) { return FormatSingle(Load<float>(p)); }
std::string DoubleText(const Class*, const void* p) { return FormatDouble(Load<double>(p)); }

// Differs from plain == in one case: two NaNs are equal, so a boxed NaN equals itself. Because ==
// decides the rest, 0.0 and -0.0 are equal although their bytes differ.
template <class T> bool FloatEquals(const void* a, const void* b)
{
    const T x = Load<T>(a), y = Load<T>(b);
    return x == y || (std::isnan(x) && std::isnan(y));
}
bool BooleanEquals(const void* a, const void* b) { return (Load<uint8_t>(a) != 0) == (Load<uint8_t>(b) != 0); }

// The value is its own hash. UInt32 shares this function and its bits are reinterpreted, so
// 4294967295 hashes to -1.
int32_t Int32Hash(const void* p) { return Load<int32_t>(p); }
int32_t BooleanHash(const void* p) { return Load<uint8_t>(p) ? 1 : 0; }
int32_t Int64Hash(const void* p)
{
    const int64_t v = Load<int64_t>(p);
    // Folds the high half into the low half so both affect the hash: 0x100000002 gives 2 ^ 1 = 3,
    // and -1 gives -1 ^ -1 = 0. The sign extension of the shift is cut off by the cast, so UInt64
    // can share this function.
    return static_cast<int32_t>(v) ^ static_cast<int32_t>(v >> 32);
}
int32_t SingleHash(const void* p)
{
    const float v = Load<float>(p);
    // Both zeros must hash alike because FloatEquals treats them as equal, yet -0.0f has the bits
    // 0x80000000. Other values hash to their bits, so 1.0f gives 0x3F800000.
    return v == 0 ? 0 : Load<int32_t>(p);
}
int32_t DoubleHash(const void* p)
{
    const double v = Load<double>(p);
    // The same zero rule as SingleHash; other values fold their 64 bits, so 1.0 gives 0 ^
    // 0x3FF00000.
    return v == 0 ? 0 : Int64Hash(p);
}

// Builds the class of one primitive and ties it to the C++ type T. Null for `equals` or `hash`
// selects the byte-wise fallbacks in Boxed, which suit types where equal values have equal bytes.
template <class T> Class* Primitive(const char* name, TypeCode code, ValueToText text, ValueEquals equals, ValueHash hash)
{
    // Core() is called here while registration is still running and returns the partly filled
    // table, so valueType must be set before the first primitive is made.
    Class* klass = NewValueClass(kCorlibName, "System", name, sizeof(T), Core().valueType);
    klass->m_Type.code = klass->m_ByRefType.code = code;
    klass->m_Flags |= kClassSerializable;
    klass->m_ValueToText = text;
    klass->m_ValueEquals = equals;
    klass->m_ValueHash = hash;
    // Links T to its class for templated lookups by C++ type.
    ClassSlot<T>::s_Class = klass;
    ClassBuilderBase(klass, 0).AddField("m_value", &klass->m_Type, kObjectHeaderSize);
    return klass;
}

// Filled in step by step by RegisterCoreLibrary; entries not reached yet are still null.
CoreClasses g_Core;
int g_CoreState = 0; // 0 not made, 1 being made, 2 ready

// Marks a class as not instantiable: besides setting the flag, it clears the raw constructor.
// Returns its argument so that it can wrap the call that makes the class.
Class* Abstract(Class* klass)
{
    klass->m_Flags |= kClassAbstract;
    klass->m_RawConstructor = nullptr;
    return klass;
}

// Makes a sealed attribute class with no C++ type of its own: its instances are laid out and
// constructed as a bare Object. g_Core.attribute must already be set, since it becomes the parent.
Class* AttributeClass(const char* image, const char* nameSpace, const char* name)
{
    Class* klass = NewClass(GetImage(image), nameSpace, name, g_Core.attribute);
    klass->m_InstanceSize = sizeof(Object);
    klass->m_RawConstructor = &RawConstruct<Object>;
    klass->m_Flags |= kClassSealed;
    return klass;
}

// Makes the open form of a generic class, a named entry flagged as a definition, with no layout or
// constructor set here.
Class* GenericDefinitionClass(const char* nameSpace, const char* name)
{
    Class* klass = NewClass(GetImage(kCorlibName), nameSpace, name, g_Core.object);
    klass->m_IsGenericDefinition = true;
    return klass;
}

// Bases come before the classes derived from them, for example ArithmeticException before
// DivideByZeroException. Keep that order when adding a class.
void RegisterExceptions()
{
    RegisterClass<Exception, Object>(kCorlibName, "System", "Exception");
    RegisterClass<SystemException, Exception>(kCorlibName, "System", "SystemException");
    RegisterClass<ArgumentException, SystemException>(kCorlibName, "System", "ArgumentException");
    RegisterClass<ArgumentNullException, ArgumentException>(kCorlibName, "System", "ArgumentNullException");
    RegisterClass<ArgumentOutOfRangeException, ArgumentException>(kCorlibName, "System", "ArgumentOutOfRangeException");
    RegisterClass<NullReferenceException, SystemException>(kCorlibName, "System", "NullReferenceException");
    RegisterClass<IndexOutOfRangeException, SystemException>(kCorlibName, "System", "IndexOutOfRangeException");
    RegisterClass<InvalidOperationException, SystemException>(kCorlibName, "System", "InvalidOperationException");
    RegisterClass<ObjectDisposedException, InvalidOperationException>(kCorlibName, "System", "ObjectDisposedException");
    RegisterClass<NotSupportedException, SystemException>(kCorlibName, "System", "NotSupportedException");
    RegisterClass<NotImplementedException, SystemException>(kCorlibName, "System", "NotImplementedException");
    RegisterClass<FormatException, SystemException>(kCorlibName, "System", "FormatException");
    RegisterClass<InvalidCastException, SystemException>(kCorlibName, "System", "InvalidCastException");
    RegisterClass<ArithmeticException, SystemException>(kCorlibName, "System", "ArithmeticException");
    RegisterClass<DivideByZeroException, ArithmeticException>(kCorlibName, "System", "DivideByZeroException");
    RegisterClass<OverflowException, ArithmeticException>(kCorlibName, "System", "OverflowException");
    RegisterClass<OutOfMemoryException, SystemException>(kCorlibName, "System", "OutOfMemoryException");
    RegisterClass<KeyNotFoundException, SystemException>(kCorlibName, "System.Collections.Generic", "KeyNotFoundException");
    RegisterClass<SecurityException, SystemException>(kCorlibName, "System.Security", "SecurityException");
    RegisterClass<TargetParameterCountException, Exception>(kCorlibName, "System.Reflection", "TargetParameterCountException");
    RegisterClass<MissingMethodException, SystemException>(kCorlibName, "System", "MissingMethodException");
    RegisterClass<SerializationException, SystemException>(kCorlibName, "System.Runtime.Serialization", "SerializationException");
}

// Builds the class table in dependency order: a class made here is passed as a parent or field
// type to later calls, so moving a step up can hand a null entry to the ones that use it.
void RegisterCoreLibrary()
{
    Image* corlib = GetImage(kCorlibName);
    CoreClasses& c = g_Core;

    // System.Object first: everything derives from it.
    c.object = NewClass(corlib, "System", "Object", nullptr);
    c.object->m_InstanceSize = sizeof(Object);
    c.object->m_RawConstructor = &RawConstruct<Object>;
    c.object->m_Flags |= kClassSerializable;
    c.object->m_Type.code = c.object->m_ByRefType.code = kTypeObject;
    ClassSlot<Object>::s_Class = c.object;
    c.valueType = Abstract(NewClass(corlib, "System", "ValueType", c.object));
    c.enumBase = Abstract(NewClass(corlib, "System", "Enum", c.valueType));

    // Void has size 0 and no value to box, so it bypasses Primitive and gets no m_value field, and
    // its raw constructor is cleared.
    c.voidClass = NewValueClass(kCorlibName, "System", "Void", 0, c.valueType);
    c.voidClass->m_Type.code = c.voidClass->m_ByRefType.code = kTypeVoid;
    c.voidClass->m_RawConstructor = nullptr;
    c.boolean = Primitive<bool>("Boolean", kTypeBoolean, &BooleanText, &BooleanEquals, &BooleanHash);
    // Char and the 8- and 16-bit integers pass no equality or hash function, so Boxed compares and
    // hashes their bytes.
    c.charClass = Primitive<char16_t>("Char", kTypeChar, &CharText, nullptr, nullptr);
    c.sbyte = Primitive<int8_t>("SByte", kTypeI1, &IntegerText<int8_t>, nullptr, nullptr);
    c.byte = Primitive<uint8_t>("Byte", kTypeU1, &IntegerText<uint8_t>, nullptr, nullptr);
    c.int16 = Primitive<int16_t>("Int16", kTypeI2, &IntegerText<int16_t>, nullptr, nullptr);
    c.uint16 = Primitive<uint16_t>("UInt16", kTypeU2, &IntegerText<uint16_t>, nullptr, nullptr);
    c.int32 = Primitive<int32_t>("Int32", kTypeI4, &IntegerText<int32_t>, nullptr, &Int32Hash);
    c.uint32 = Primitive<uint32_t>("UInt32", kTypeU4, &IntegerText<uint32_t>, nullptr, &Int32Hash);
    c.int64 = Primitive<int64_t>("Int64", kTypeI8, &IntegerText<int64_t>, nullptr, &Int64Hash);
    c.uint64 = Primitive<uint64_t>("UInt64", kTypeU8, &IntegerText<uint64_t>, nullptr, &Int64Hash);
    c.single = Primitive<float>("Single", kTypeR4, &SingleText, &FloatEquals<float>, &SingleHash);
    c.doubleClass = Primitive<double>("Double", kTypeR8, &DoubleText, &FloatEquals<double>, &DoubleHash);
    c.intPtr = Primitive<void*>("IntPtr", kTypeI, &IntegerText<int64_t>, nullptr, &Int64Hash);

    {
        ClassBuilder<Object> b(c.object, 0);
        b.Method<&Object::Equals>("Equals").Virtual();
        b.Method<&Object::GetHashCode>("GetHashCode").Virtual();
        b.Method<&Object::ToString>("ToString").Virtual();
        // Unlike the three methods above, GetType is not marked virtual.
        b.Method<&Object::GetType>("GetType");
        b.AddCtor();
    }

    c.string = NewClass(corlib, "System", "String", c.object);
    c.string->m_Type.code = c.string->m_ByRefType.code = kTypeString;
    c.string->m_Flags |= kClassSealed | kClassSerializable;
    // Room for the header, the 32-bit length and a single char16_t, matching the two fields
    // registered below.
    c.string->m_InstanceSize = sizeof(Object) + sizeof(int32_t) + sizeof(char16_t);
    ClassSlot<String>::s_Class = c.string;
    {
        ClassBuilderBase b(c.string, 0);
        b.AddField("m_stringLength", &c.int32->m_Type, kObjectHeaderSize);
        b.AddField("m_firstChar", &c.charClass->m_Type, kObjectHeaderSize + sizeof(int32_t));
    }
    c.array = Abstract(NewClass(corlib, "System", "Array", c.object));
    // Covers the array header alone; element storage is not part of this size.
    c.array->m_InstanceSize = kArrayHeaderSize;

    c.systemType = Abstract(NewClass(corlib, "System", "Type", c.object));
    RegisterClass<SystemType, Object>(kCorlibName, "System", "RuntimeType");
    // RuntimeType is registered with Object as its C++ base, then moved under System.Type, which
    // has no C++ type here. Without this step the parent chain of a type object would skip
    // System.Type.
    ClassSlot<SystemType>::s_Class->m_Parent = c.systemType;

    // Has to precede the first AttributeClass call, which takes its parent from this entry.
    c.attribute = Abstract(NewClass(corlib, "System", "Attribute", c.object));
    ClassSlot<Attribute>::s_Class = c.attribute;
    c.serializable = AttributeClass(kCorlibName, "System", "SerializableAttribute");
    c.delegate = Abstract(NewClass(corlib, "System", "Delegate", c.object));
    c.delegate->m_InstanceSize = sizeof(Delegate);
    ClassSlot<Delegate>::s_Class = c.delegate;
    {
        // Before MulticastDelegate is made, so every delegate class inherits the references.
        ClassBuilder<Delegate> b(c.delegate, 0);
        // Registering these two fields lets the collector trace them; otherwise an object held
        // only by a delegate could be freed while the delegate still points to it.
        b.Field("m_target", &Delegate::m_Target);
        b.Field("delegates", &Delegate::m_Invocations);
    }
    c.multicastDelegate = Abstract(NewClass(corlib, "System", "MulticastDelegate", c.delegate));
    ClassSlot<MulticastDelegate>::s_Class = c.multicastDelegate;

    // Must run before the ThrowOutOfMemory call below, so that the exception's class exists when
    // its shared instance is made.
    RegisterExceptions();
    try
    {
        ThrowOutOfMemory(); // makes the shared exception now, while memory is plentiful
    }
    catch (const ScriptException&)
    {
    }

    {
        ClassBuilder<IDisposable> b(RegisterInterface<IDisposable>(kCorlibName, "System", "IDisposable"), 0);
        b.Method<&IDisposable::Dispose>("Dispose").Virtual();
    }
    {
        ClassBuilder<IEnumerator> b(RegisterInterface<IEnumerator>(kCorlibName, "System.Collections", "IEnumerator"), 0);
        b.Method<&IEnumerator::MoveNext>("MoveNext").Virtual();
        b.Method<&IEnumerator::GetCurrent>("get_Current").Virtual();
        b.Method<&IEnumerator::Reset>("Reset").Virtual();
    }
    {
        ClassBuilder<IEnumerable> b(RegisterInterface<IEnumerable>(kCorlibName, "System.Collections", "IEnumerable"), 0);
        b.Method<&IEnumerable::GetEnumerator>("GetEnumerator").Virtual();
    }
    RoutineIterator::Register();
    // The number after the backtick is the count of type parameters: one for List, two for
    // Dictionary.
    GenericDefinitionClass("System.Collections.Generic", "List`1");
    GenericDefinitionClass("System.Collections.Generic", "Dictionary`2");
    GenericDefinitionClass("System.Collections.Generic", "Stack`1");
    // The non-generic Stack is an ordinary class backed by ObjectStack, separate from the Stack`1
    // definition above.
    RegisterClass<ObjectStack, Object>(kCorlibName, "System.Collections", "Stack");
    RegisterSerializationClasses();
    RegisterHashtableClass();
    RegisterIOClasses();
    RegisterBinaryFormatterClasses();
    RegisterClass<StringBuilder, Object>(kCorlibName, "System.Text", "StringBuilder");
    RegisterClass<Encoding, Object>(kCorlibName, "System.Text", "Encoding");

    // Field attributes the describe blocks attach.
    c.serializeField = AttributeClass(kEngineImageName, "VeltoEngine", "SerializeField");
    // These attributes live in the engine's image, not in the core library's.
    c.hideInInspector = AttributeClass(kEngineImageName, "VeltoEngine", "HideInInspector");
    c.formerlySerializedAs = AttributeClass(kEngineImageName, "VeltoEngine.Serialization", "FormerlySerializedAsAttribute");
}
} // namespace

void EnsureCoreLibrary()
{
    // Registration runs once, on the thread that starts the runtime; while it runs, lookups from
    // inside it see the classes made so far.
    if (g_CoreState != 0)
        return;
    // Set before registration starts because Primitive calls Core(), which comes back here; with
    // the state still 0, that call would start registration again and recurse without end.
    g_CoreState = 1;
    // The calling thread is made the main thread before any class or object is created;
    // collections run on that thread alone.
    Collector::SetMainThread(false);
    RegisterCoreLibrary();
    g_CoreState = 2;
}

// Starts registration on first use, so callers need no explicit setup. The reference stays valid,
// but code running during registration must read only entries that are already set.
const CoreClasses& Core()
{
    EnsureCoreLibrary();
    return g_Core;
}

} // namespace zx
