// Runtime metadata records: images, classes, fields, methods and types, and the codes and flags
// they carry (element-type codes and attribute flags numbered as the common metadata format does).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zx
{
class Object;
class Class;
class Image;
struct Method;

// Element-type codes.
enum TypeCode : uint8_t
{
    kTypeVoid = 0x01,
    kTypeBoolean = 0x02,
    kTypeChar = 0x03,
    kTypeI1 = 0x04,
    kTypeU1 = 0x05,
    kTypeI2 = 0x06,
    kTypeU2 = 0x07,
    kTypeI4 = 0x08,
    kTypeU4 = 0x09,
    kTypeI8 = 0x0A,
    kTypeU8 = 0x0B,
    kTypeR4 = 0x0C,
    kTypeR8 = 0x0D,
    kTypeString = 0x0E,
    kTypePtr = 0x0F,
    kTypeValueType = 0x11,
    kTypeClass = 0x12,
    kTypeArray = 0x14,
    kTypeGenericInst = 0x15,
    kTypeI = 0x18,
    kTypeU = 0x19,
    kTypeObject = 0x1C,
    kTypeSzArray = 0x1D,
};

// Field attribute flags.
enum FieldFlags : uint32_t
{
    kFieldAccessMask = 0x0007,
    kFieldPrivate = 0x0001,
    kFieldFamily = 0x0004,
    kFieldPublic = 0x0006,
    kFieldStatic = 0x0010,
    kFieldInitOnly = 0x0020,
    kFieldLiteral = 0x0040,
    kFieldNotSerialized = 0x0080,
    kFieldHasDefault = 0x8000,
};

// Type attribute flags.
enum ClassFlags : uint32_t
{
    kClassPublic = 0x0001,
    kClassInterface = 0x0020,
    kClassAbstract = 0x0080,
    kClassSealed = 0x0100,
    kClassSerializable = 0x2000,
};

// Method attribute flags.
enum MethodFlags : uint32_t
{
    kMethodPrivate = 0x0001,
    kMethodPublic = 0x0006,
    kMethodStatic = 0x0010,
    kMethodVirtual = 0x0040,
    kMethodAbstract = 0x0400,
};

// Bytes of the object header {vtable pointer, class}; a boxed value's payload starts here.
constexpr size_t kObjectHeaderSize = 16;
// Bytes of the array header {vtable pointer, class, bounds, length}.
constexpr size_t kArrayHeaderSize = 32;

// A runtime type: a class seen by value, or by reference when it stands for a `ref`/`out` parameter.
struct Type
{
    TypeCode code = kTypeClass;
    Class* klass = nullptr;
    bool byRef = false;
};

// An attribute attached to a class, field, method or parameter; `argument` holds a text argument when it
// has one. A query makes the attribute object anew each time: through `construct` when the attribute was
// described with constructor arguments, else through its constructor taking the text (or none).
struct AttributeRecord
{
    Class* klass = nullptr;
    std::string argument;
    std::function<Object*()> construct;
};

struct Field
{
    std::string name;
    Class* parent = nullptr;
    Type* type = nullptr;
    uint32_t flags = 0;
    uint32_t offset = 0;         // from the object's start, header included
    void* staticAddress = nullptr; // static fields: where the value lives
    int64_t constantValue = 0;   // literal fields
    std::vector<AttributeRecord> attributes;
};

// Calls a method: `self` is the object (ignored for static methods), `args[i]` the address of a
// value-type argument or the object of a reference-type argument. Returns the result object, a
// boxed value, or null for void. Script exceptions pass through as zx::ScriptException.
typedef Object* (*Invoker)(const Method& method, void* self, void** args);

struct Method
{
    std::string name;
    Class* parent = nullptr;
    std::vector<Type*> params;
    Type* returnType = nullptr;
    uint32_t flags = kMethodPublic;
    bool isGeneric = false;  // an open generic method: never invoked
    bool isInflated = false; // an instance of a generic method
    Invoker invoker = nullptr;
    std::vector<AttributeRecord> attributes;
    std::vector<std::vector<AttributeRecord>> paramAttributes; // by parameter index; may be shorter

    bool IsStatic() const { return (flags & kMethodStatic) != 0; }
    bool IsVirtual() const { return (flags & kMethodVirtual) != 0; }
    // Full name for stack traces: "Ns.Class:Method".
    std::string FullName() const;
};

// One loaded script image; the assembly and the image are the same record.
class Image
{
public:
    explicit Image(const std::string& name);
    const std::string& GetName() const { return m_Name; }
    // The assembly name: the file name without ".dll".
    const std::string& GetAssemblyName() const { return m_AssemblyName; }
    Class* FindClass(const std::string& nameSpace, const std::string& name) const;
    void AddClass(Class* klass) { m_Classes.push_back(klass); }
    const std::vector<Class*>& GetClasses() const { return m_Classes; }

private:
    std::string m_Name;
    std::string m_AssemblyName;
    std::vector<Class*> m_Classes;
};

// Creates the C++ object of a class in zero-filled memory without running a script constructor.
typedef Object* (*RawConstructor)(void* memory);
// Value-type behaviour used by boxed values: text form, equality and hash of the payload.
typedef std::string (*ValueToText)(const Class* klass, const void* payload);
typedef bool (*ValueEquals)(const void* a, const void* b);
typedef int32_t (*ValueHash)(const void* payload);
// Reports references held outside registered fields (native storage of collections).
typedef void (*ExtraReferenceVisitor)(Object* self, void (*visit)(Object* target, void* user), void* user);
// Engine equality: whether a live script object counts as null (a destroyed engine object).
typedef bool (*NullLikeTest)(const Object* object);
// Runs once, on the main thread, when the collector finds an object of the class unreachable.
typedef void (*Finalizer)(Object* object);

class Class
{
public:
    std::string m_Name;
    std::string m_Namespace;
    Image* m_Image = nullptr;
    Class* m_Parent = nullptr;
    uint32_t m_Flags = kClassPublic;
    bool m_IsValueType = false;
    bool m_IsEnum = false;
    bool m_IsGenericDefinition = false;
    Class* m_GenericDefinition = nullptr; // for instances of a generic class
    std::vector<Class*> m_GenericArguments;
    Class* m_EnumBaseType = nullptr;
    uint32_t m_InstanceSize = 0;          // header included (boxed size for value types)
    uint32_t m_ValueSize = 0;             // value types: bytes of the payload
    Type m_Type;                          // by value
    Type m_ByRefType;                     // by reference
    Class* m_ElementClass = nullptr;      // array classes
    int m_Rank = 0;                       // array classes
    std::vector<Class*> m_ArrayClasses;   // array classes of this element class, by rank - 1
    std::vector<Class*> m_Interfaces;
    std::vector<Field*> m_Fields;         // declared, in declaration order
    std::vector<Method*> m_Methods;       // declared, in declaration order
    std::vector<AttributeRecord> m_Attributes;
    // Offsets (from the object start) of every reference an instance holds in its registered
    // fields, inherited ones included; for value types, offsets inside the boxed object.
    std::vector<uint32_t> m_ReferenceOffsets;
    RawConstructor m_RawConstructor = nullptr;
    ValueToText m_ValueToText = nullptr;
    ValueEquals m_ValueEquals = nullptr;
    ValueHash m_ValueHash = nullptr;
    ExtraReferenceVisitor m_ExtraReferences = nullptr;
    NullLikeTest m_NullLike = nullptr;
    Finalizer m_Finalizer = nullptr;      // inherited by subclasses
    Object* m_TypeObject = nullptr;       // the System.Type object, made on first request

    bool IsInterface() const { return (m_Flags & kClassInterface) != 0; }
    bool IsAbstract() const { return (m_Flags & kClassAbstract) != 0; }
    bool IsArray() const { return m_ElementClass != nullptr; }
    // Whether values of this class are stored as references (in fields and array elements).
    bool IsReferenceType() const { return !m_IsValueType; }
    // Bytes one element of this class takes in an array.
    uint32_t ElementSize() const { return m_IsValueType ? m_ValueSize : sizeof(void*); }
    // "Ns.Name", or "Name" without a namespace; arrays and generic instances spelled out.
    std::string FullName() const;

    // This class itself, a base class, or (checkInterfaces) an implemented interface.
    bool IsSubclassOf(const Class* base, bool checkInterfaces = true) const;
    bool HasAttribute(const Class* attribute) const;
    Field* FindField(const std::string& name) const;
    // First declared method of that name and parameter count (-1: any), searching base classes.
    Method* FindMethod(const std::string& name, int paramCount = -1) const;
};

bool HasAttribute(const std::vector<AttributeRecord>& list, const Class* attribute);
// The override of `method` that objects of `klass` use.
Method* FindVirtualMethod(const Class* klass, Method* method);
// Full type name: "System.Int32", "System.Int32[]", "Ns.Name&".
std::string TypeName(const Type* type);

} // namespace zx
