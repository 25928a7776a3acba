// The runtime's embedding operations over the metadata registry.
//
// Sections: start-up; images and classes; methods, fields, types; objects and invocation;
// exceptions; strings and arrays.
#include "Platform/Zentrix/ZentrixApi.h"
#include "Platform/Zentrix/CheckedInvoke.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>

#include "Platform/Zentrix/Array.h"
#include "Platform/Zentrix/Collector.h"
#include "Platform/Zentrix/Exception.h"
#include "Platform/Zentrix/InternalCalls.h"
#include "Platform/Zentrix/Runtime.h"
#include "Platform/Zentrix/SystemType.h"
#include "Runtime/Utilities/LogAssert.h"

using namespace zx;

// Exposes the script runtime to native code as plain functions over the metadata registry, the
// heap and the collector. A host starts with zentrix_init, finds an image, then a class, then a
// method, and calls it through one of the invoke functions. Those end in InvokeWithPointers, which
// catches what the call throws and hands it back through an out parameter, or logs it if there is
// none. The metadata getters accept a null handle and answer with null, zero or an empty string,
// so lookups can be chained and checked once at the end.
struct ZentrixDomain
{
    // zentrix_domain_get_name returns a pointer into this string, so changing the name would
    // invalidate pointers already handed out.
    std::string name;
};

namespace
{
// Null until zentrix_init has run, and zentrix_domain_get returns that null as it is.
ZentrixDomain* g_RootDomain = nullptr;

// Walks a list with an iterator that holds the next index + 1.
template <class T> T* Next(const std::vector<T*>& list, void** iterator)
{
    if (!iterator)
        return nullptr;
    // The caller must set the iterator to null before the first call, which reads as index 0. Each
    // hit stores the following index, so a list of 2 yields items 0 and 1 and then null, with the
    // iterator left at 2.
    const uintptr_t index = reinterpret_cast<uintptr_t>(*iterator);
    if (index >= list.size())
        return nullptr;
    *iterator = reinterpret_cast<void*>(index + 1);
    return list[index];
}

// Fills in the message directly and invokes no script constructor, unlike
// zentrix_exception_from_name_msg.
Object* NewException(Class* klass, const char* message)
{
    Exception* e = static_cast<Exception*>(Heap::AllocateObject(klass));
    if (message)
        e->_message = Str(message);
    return e;
}

// Turns anything thrown out of script code into the script exception to return.
Object* CaughtException()
{
    try
    {
        // Rethrows the exception being handled so that the clauses below can sort it by type. This
        // function must therefore be called from inside a catch block; with no exception in
        // flight, a bare throw ends the program.
        throw;
    }
    catch (const ScriptException& e)
    {
        return e.Get();
    }
    catch (const std::bad_alloc&)
    {
        // An allocation failure has no script object yet, so the runtime's own out-of-memory
        // exception is thrown and caught at once to obtain one. This clause has to stand before
        // the std::exception one, which would also match std::bad_alloc.
        try
        {
            ThrowOutOfMemory();
        }
        catch (const ScriptException& e)
        {
            return e.Get();
        }
    }
    catch (const std::exception& e)
    {
        return NewException(ClassOf<Exception>(), e.what());
    }
    catch (...)
    {
        return NewException(ClassOf<Exception>(), "A native exception of unknown type was thrown.");
    }
}

// A caller that passes no out parameter still gets a trace of the failure, in the error log.
void Report(Object* caught, ZentrixException** exception)
{
    if (exception)
        *exception = caught;
    else
        ErrorString("Unhandled script exception: " + ToUtf8(caught->ToString()));
}
} // namespace

// ---- Start-up ---------------------------------------------------------------------------------

ZentrixDomain* zentrix_init(const char* domainName)
{
    // The calling thread becomes the main thread, so the host must make this call from the thread
    // it means to use as such.
    Collector::SetMainThread(true);
    EnsureCoreLibrary();
    // A repeated call keeps the first domain and its name; a different domainName is then ignored.
    if (!g_RootDomain)
        g_RootDomain = new ZentrixDomain{domainName ? domainName : ""};
    Settings().domainName = g_RootDomain->name;
    // Set last, after the core library and the domain exist. zentrix_thread_current registers the
    // main thread by itself only once this flag is true.
    Settings().started = true;
    return g_RootDomain;
}

void zentrix_set_config_dir(const char* folder) { Settings().configDir = folder ? folder : ""; }

void zentrix_set_commandline_arguments(int argc, const char* const* argv, const char* baseFolder)
{
    // A second call replaces the earlier arguments instead of adding to them. A null entry is kept
    // as empty text so that later arguments hold their positions, and a null argv gives an empty
    // list whatever argc says.
    Settings().arguments.clear();
    for (int i = 0; argv && i < argc; ++i)
        Settings().arguments.push_back(argv[i] ? argv[i] : "");
    Settings().baseFolder = baseFolder ? baseFolder : "";
}

void zentrix_runtime_unhandled_exception_policy_set(int policy) { Settings().unhandledExceptionPolicy = policy; }
void zentrix_add_internal_call(const char* name, const void* function) { AddInternalCall(name, function); }
const void* zentrix_lookup_internal_call(const char* signature) { return ResolveInternalCall(signature); }

// ---- Images and classes -----------------------------------------------------------------------

ZentrixDomain* zentrix_domain_get() { return g_RootDomain; }
const char* zentrix_domain_get_name(ZentrixDomain* domain) { return domain ? domain->name.c_str() : ""; }
ZentrixImage* zentrix_get_corlib() { return GetCorlib(); }

ZentrixAssembly* zentrix_domain_assembly_open(ZentrixDomain*, const char* fileName)
{
    // Ensured here as well as in zentrix_init, so the core library is set up before the lookup
    // even if this call comes first.
    EnsureCoreLibrary();
    return fileName ? FindImage(fileName) : nullptr;
}

// An assembly and its image are the same object here, so the handle is passed through unchanged.
ZentrixImage* zentrix_assembly_get_image(ZentrixAssembly* assembly) { return assembly; }
const char* zentrix_image_get_name(ZentrixImage* image) { return image ? image->GetAssemblyName().c_str() : ""; }

ZentrixClass* zentrix_class_from_name(ZentrixImage* image, const char* nameSpace, const char* name)
{
    if (!image || !name)
        return nullptr;
    // A null namespace is looked up as the empty one, while a null name finds nothing.
    return image->FindClass(nameSpace ? nameSpace : "", name);
}

// The text belongs to the class record and must not be freed, unlike the buffer from
// zentrix_type_get_name.
const char* zentrix_class_get_name(ZentrixClass* klass) { return klass ? klass->m_Name.c_str() : ""; }
const char* zentrix_class_get_namespace(ZentrixClass* klass) { return klass ? klass->m_Namespace.c_str() : ""; }
const char* zentrix_class_get_assemblyname(ZentrixClass* klass)
{
    return klass && klass->m_Image ? klass->m_Image->GetAssemblyName().c_str() : "";
}
ZentrixImage* zentrix_class_get_image(ZentrixClass* klass) { return klass ? klass->m_Image : nullptr; }
ZentrixClass* zentrix_class_get_parent(ZentrixClass* klass) { return klass ? klass->m_Parent : nullptr; }
uint32_t zentrix_class_get_flags(ZentrixClass* klass) { return klass ? klass->m_Flags : 0; }
ZentrixType* zentrix_class_get_type(ZentrixClass* klass) { return klass ? &klass->m_Type : nullptr; }
int zentrix_class_is_valuetype(ZentrixClass* klass) { return klass && klass->m_IsValueType; }
int zentrix_class_is_enum(ZentrixClass* klass) { return klass && klass->m_IsEnum; }
ZentrixClass* zentrix_class_enum_basetype(ZentrixClass* klass) { return klass ? klass->m_EnumBaseType : nullptr; }
int zentrix_class_is_abstract(ZentrixClass* klass) { return klass && klass->IsAbstract(); }
int zentrix_class_is_interface(ZentrixClass* klass) { return klass && klass->IsInterface(); }
int zentrix_class_is_generic(ZentrixClass* klass) { return klass && klass->m_IsGenericDefinition; }
int32_t zentrix_class_instance_size(ZentrixClass* klass) { return klass ? static_cast<int32_t>(klass->m_InstanceSize) : 0; }
int zentrix_class_has_attribute(ZentrixClass* klass, ZentrixClass* attribute) { return klass && klass->HasAttribute(attribute); }
ZentrixClass* zentrix_class_from_type(ZentrixType* type) { return type ? type->klass : nullptr; }

ZentrixClass* zentrix_class_from_system_type(ZentrixObject* typeObject)
{
    // An object that is not a Type object ends as a null class here, not as an exception.
    SystemType* type = detail::MemoCastOrNull<SystemType>(static_cast<Object*>(typeObject));
    return type ? type->GetTypeClass() : nullptr;
}

ZentrixField* zentrix_class_get_field_from_name(ZentrixClass* klass, const char* name)
{
    return klass && name ? klass->FindField(name) : nullptr;
}

int zentrix_class_is_subclass_of(ZentrixClass* klass, ZentrixClass* base, int checkInterfaces)
{
    return klass && klass->IsSubclassOf(base, checkInterfaces != 0);
}

// Lists the methods held by this class record itself; to cover base classes, repeat the walk with
// zentrix_class_get_parent and a fresh iterator.
ZentrixMethod* zentrix_class_get_methods(ZentrixClass* klass, void** iterator) { return klass ? Next(klass->m_Methods, iterator) : nullptr; }
ZentrixField* zentrix_class_get_fields(ZentrixClass* klass, void** iterator) { return klass ? Next(klass->m_Fields, iterator) : nullptr; }
int32_t zentrix_class_array_element_size(ZentrixClass* klass) { return klass ? static_cast<int32_t>(klass->ElementSize()) : 0; }

// ---- Methods, fields, types -------------------------------------------------------------------

const char* zentrix_method_get_name(ZentrixMethod* method) { return method ? method->name.c_str() : ""; }
int zentrix_method_get_param_count(ZentrixMethod* method) { return method ? static_cast<int>(method->params.size()) : 0; }
ZentrixType* zentrix_method_get_param(ZentrixMethod* method, int index)
{
    if (!method || index < 0 || static_cast<size_t>(index) >= method->params.size())
        return nullptr;
    return method->params[static_cast<size_t>(index)];
}
ZentrixType* zentrix_method_get_return_type(ZentrixMethod* method) { return method ? method->returnType : nullptr; }
int zentrix_method_is_instance(ZentrixMethod* method) { return method && !method->IsStatic(); }
int zentrix_method_is_generic(ZentrixMethod* method) { return method && method->isGeneric; }
int zentrix_method_is_inflated(ZentrixMethod* method) { return method && method->isInflated; }
int zentrix_method_has_attribute(ZentrixMethod* method, ZentrixClass* attribute)
{
    return method && HasAttribute(method->attributes, attribute);
}
ZentrixClass* zentrix_method_get_class(ZentrixMethod* method) { return method ? method->parent : nullptr; }

const char* zentrix_field_get_name(ZentrixField* field) { return field ? field->name.c_str() : ""; }
uint32_t zentrix_field_get_flags(ZentrixField* field) { return field ? field->flags : 0; }
ZentrixClass* zentrix_field_get_parent(ZentrixField* field) { return field ? field->parent : nullptr; }
uint32_t zentrix_field_get_offset(ZentrixField* field) { return field ? field->offset : 0; }
ZentrixType* zentrix_field_get_type(ZentrixField* field) { return field ? field->type : nullptr; }
int zentrix_field_has_attribute(ZentrixField* field, ZentrixClass* attribute)
{
    return field && HasAttribute(field->attributes, attribute);
}
const char* zentrix_field_get_attribute_argument(ZentrixField* field, ZentrixClass* attribute)
{
    // The first matching attribute wins. No field, no match and an empty argument all give the
    // same empty text, so use zentrix_field_has_attribute to tell whether the attribute is
    // present.
    if (field)
        for (const AttributeRecord& a : field->attributes)
            if (a.klass == attribute)
                return a.argument.c_str();
    return "";
}

int zentrix_type_get_type(ZentrixType* type) { return type ? type->code : 0; }

char* zentrix_type_get_name(ZentrixType* type)
{
    const std::string name = TypeName(type);
    // The name is built on the fly, so the caller receives its own copy, with one extra byte for
    // the terminator, and releases it with zentrix_free. The result is null if the allocation
    // fails.
    char* buffer = static_cast<char*>(std::malloc(name.size() + 1));
    if (buffer)
        std::memcpy(buffer, name.c_str(), name.size() + 1);
    return buffer;
}

ZentrixClass* zentrix_type_get_class_or_element_class(ZentrixType* type)
{
    if (!type || !type->klass)
        return nullptr;
    // For an array type such as int[] this gives the class of int; a class without an element
    // class is returned itself.
    return type->klass->m_ElementClass ? type->klass->m_ElementClass : type->klass;
}

ZentrixObject* zentrix_type_get_object(ZentrixType* type) { return type ? SystemType::For(type->klass) : nullptr; }
void zentrix_free(void* buffer) { std::free(buffer); }

// ---- Objects and invocation -------------------------------------------------------------------

ZentrixObject* zentrix_object_new(ZentrixClass* klass)
{
    if (!klass || !klass->m_RawConstructor || klass->IsArray())
        return nullptr; // abstract classes, interfaces, strings, arrays, generic definitions
    // Only allocates: the script constructor has not run yet. Follow with
    // zentrix_runtime_object_init_exception, as zentrix_exception_from_name_msg does.
    return Heap::AllocateObject(klass);
}

ZentrixClass* zentrix_object_get_class(ZentrixObject* object) { return object ? object->GetClass() : nullptr; }

ZentrixMethod* zentrix_object_get_virtual_method(ZentrixObject* object, ZentrixMethod* method)
{
    // Without an object there is nothing to dispatch on, so the method comes back as given.
    return object ? FindVirtualMethod(object->GetClass(), method) : method;
}

void zentrix_runtime_object_init_exception(ZentrixObject* object, ZentrixException** exception)
{
    if (exception)
        *exception = nullptr;
    if (!object)
        return;
    // Searches only the object's own class for a constructor without parameters. If there is none,
    // nothing runs and the exception stays null, so a null exception does not prove that a
    // constructor ran.
    for (Method* m : object->GetClass()->m_Methods)
        if (m->name == ".ctor" && m->params.empty())
        {
            zentrix_runtime_invoke(m, object, nullptr, exception);
            return;
        }
}

namespace
{
// Shared body of the two pointer-based invoke functions. kEnter decides at compile time whether
// the call takes a RuntimeScope or relies on one the caller already holds.
template <bool kEnter>
[[gnu::always_inline]] inline ZentrixObject* InvokeWithPointers(ZentrixMethod* method, void* object, void** arguments,
                                                                ZentrixException** exception)
{
    if (exception)
        *exception = nullptr;
    // These cases return null with no exception set, just like a method that returned null, so a
    // caller that must know the difference checks the method beforehand.
    if (!method || !method->invoker || method->isGeneric)
        return nullptr;
    // A collection waits for this call, or this call for the collection.
    std::optional<RuntimeScope> scope;
    // The scope is declared outside the try block so that it is still held in the catch block,
    // where exception objects may be allocated and turned into text.
    if constexpr (kEnter)
        scope.emplace();
    try
    {
        // Thrown inside the try block, so a missing object reaches the caller as a script
        // exception like one raised by the method. Static methods ignore the object.
        if (!method->IsStatic() && !object)
            ThrowNullReference();
        return method->invoker(*method, method->IsStatic() ? nullptr : object, arguments);
    }
    catch (...)
    {
        Report(CaughtException(), exception);
        return nullptr;
    }
}
} // namespace

ZentrixObject* zentrix_runtime_invoke(ZentrixMethod* method, void* object, void** arguments, ZentrixException** exception)
{
    return InvokeWithPointers<true>(method, object, arguments, exception);
}

ZentrixObject* zentrix_runtime_invoke_in_scope(ZentrixMethod* method, void* object, void** arguments,
                                               ZentrixException** exception)
{
    // Enters no scope of its own: the caller must already be inside a RuntimeScope and stay there
    // until this returns.
    return InvokeWithPointers<false>(method, object, arguments, exception);
}

namespace
{
// Widening conversions between primitive types that invocation with objects accepts.
bool Widen(Class* from, Class* to, const void* source, void* target)
{
    const CoreClasses& c = Core();
    // For integers the rank is the size in bytes. The 16 and 32 of the float types are only ranks
    // that place them above the integers; they are not sizes.
    struct Info { Class* klass; int rank; bool isSigned; bool isFloat; };
    const Info table[] = {
        {c.byte, 1, false, false}, {c.sbyte, 1, true, false}, {c.charClass, 2, false, false},
        {c.uint16, 2, false, false}, {c.int16, 2, true, false}, {c.uint32, 4, false, false},
        {c.int32, 4, true, false}, {c.uint64, 8, false, false}, {c.int64, 8, true, false},
        {c.single, 16, true, true}, {c.doubleClass, 32, true, true}};
    const Info* f = nullptr;
    const Info* t = nullptr;
    for (const Info& i : table)
    {
        if (i.klass == from) f = &i;
        if (i.klass == to) t = &i;
    }
    // A class outside the table, such as an enum or a struct, is never converted here.
    if (!f || !t)
        return false;
    // An integer may become a float type, but a float type never becomes an integer. Between
    // integers the target must be larger and able to hold the sign: byte to int16 passes (2 > 1),
    // int32 to uint64 fails because the target is unsigned, and uint32 to int32 fails on equal
    // rank. The char and uint16 pair is the one exception to the size rule.
    const bool allowed = t->isFloat ? true
                         : f->isFloat ? false
                         : (t->rank > f->rank && (t->isSigned || !f->isSigned)) ||
                               (from == c.charClass && to == c.uint16) || (from == c.uint16 && to == c.charClass);
    if (!allowed)
        return false;
    long double value = 0;
    int64_t integer = 0;
    uint64_t unsignedInteger = 0;
    switch (f->rank)
    {
    case 1: if (f->isSigned) integer = *static_cast<const int8_t*>(source); else unsignedInteger = *static_cast<const uint8_t*>(source); break;
    case 2: if (f->isSigned) integer = *static_cast<const int16_t*>(source); else unsignedInteger = *static_cast<const uint16_t*>(source); break;
    case 4: if (f->isSigned) integer = *static_cast<const int32_t*>(source); else unsignedInteger = *static_cast<const uint32_t*>(source); break;
    case 8: if (f->isSigned) integer = *static_cast<const int64_t*>(source); else unsignedInteger = *static_cast<const uint64_t*>(source); break;
    case 16: value = *static_cast<const float*>(source); break;
    default: value = *static_cast<const double*>(source); break;
    }
    // Keeps the number in long double as well, so that both float targets below read one variable
    // whatever the source was.
    if (!f->isFloat)
        value = f->isSigned ? static_cast<long double>(integer) : static_cast<long double>(unsignedInteger);
    // Moves unsigned sources into the signed variable so that the integer cases below need only
    // one source.
    if (!f->isSigned && !f->isFloat)
        integer = static_cast<int64_t>(unsignedInteger);
    // Storing through unsigned types also serves signed targets, since the bits are the same:
    // sbyte -1 to int16 stores 0xFFFF, which reads back as -1. Rank 1 has no case because no
    // source ranks below it.
    switch (t->rank)
    {
    case 2: *static_cast<uint16_t*>(target) = static_cast<uint16_t>(integer); break;
    case 4: *static_cast<uint32_t*>(target) = static_cast<uint32_t>(integer); break;
    case 8: *static_cast<uint64_t*>(target) = static_cast<uint64_t>(integer); break;
    case 16: *static_cast<float*>(target) = static_cast<float>(value); break;
    case 32: *static_cast<double*>(target) = static_cast<double>(value); break;
    default: return false;
    }
    return true;
}

[[noreturn]] void ThrowConversion(Class* from, Class* to)
{
    ThrowArgument("Object of type '" + from->FullName() + "' cannot be converted to type '" + TypeName(&to->m_Type) + "'.", "");
}
} // namespace

ZentrixObject* zentrix_runtime_invoke_convert_args(ZentrixMethod* method, void* object, ZentrixObject** arguments,
                                                   int count, ZentrixException** exception)
{
    // Both kinds of failure share one out parameter here; use zentrix_runtime_invoke_checked_args
    // to tell a rejected argument from an exception thrown by the method.
    return zentrix_runtime_invoke_checked_args(method, object, arguments, count, exception, exception);
}

// Takes arguments as objects and turns each into the raw pointer the invoker expects. The method
// is not entered unless the count and every argument fit.
ZentrixObject* zentrix_runtime_invoke_checked_args(ZentrixMethod* method, void* object, ZentrixObject** arguments,
                                                   int count, ZentrixException** argumentError, ZentrixException** exception)
{
    if (exception)
        *exception = nullptr;
    if (argumentError)
        *argumentError = nullptr;
    if (!method)
        return nullptr;
    const size_t n = method->params.size();
    // Per argument: the pointer passed on, and room for a widened value or a zero value.
    struct Slot
    {
        // Eight bytes are enough for the widest results Widen can store, a 64-bit integer or a
        // double.
        uint64_t converted = 0;
        std::vector<unsigned char> zero;
    };
    // Held on the stack for the usual few arguments: stored callbacks call through here every frame.
    constexpr size_t kInlineArguments = 8;
    void* inlinePointers[kInlineArguments] = {};
    Slot inlineSlots[kInlineArguments];
    std::vector<void*> morePointers;
    std::vector<Slot> moreSlots;
    void** pointers = inlinePointers;
    Slot* slots = inlineSlots;
    // With 9 or more parameters the vectors take over. They get their full size before the loop,
    // because the loop stores addresses of slots and a later resize would leave those dangling.
    if (n > kInlineArguments)
    {
        morePointers.assign(n, nullptr);
        moreSlots.resize(n);
        pointers = morePointers.data();
        slots = moreSlots.data();
    }
    try
    {
        // Checked before the loop, which reads one entry of arguments for each parameter and would
        // otherwise run past a shorter array.
        if (count < 0 || static_cast<size_t>(count) != n)
            Throw<TargetParameterCountException>("Parameter count mismatch.");
        for (size_t i = 0; i < n; ++i)
        {
            Type* type = method->params[i];
            Class* target = type->klass;
            Object* argument = arguments[i];
            if (target->IsReferenceType())
            {
                // Null is valid for a reference parameter, so only an actual object is tested
                // against the parameter's class.
                if (argument && !argument->GetClass()->IsSubclassOf(target))
                    ThrowConversion(argument->GetClass(), target);
                // A by-reference parameter gets the address of the caller's array entry, so a
                // reference assigned by the method shows up in arguments[i] afterwards.
                pointers[i] = type->byRef ? static_cast<void*>(&arguments[i]) : argument;
                continue;
            }
            if (!argument)
            {
                // Null for a value type means its default value: a zeroed block 8 bytes larger
                // than the value, owned by the slot until the call is over.
                slots[i].zero.assign(target->m_ValueSize + 8, 0);
                pointers[i] = slots[i].zero.data();
                continue;
            }
            Class* source = argument->GetClass();
            // A boxed value starts right after the object header. Passing that address hands over
            // the value inside the box without copying it here.
            void* payload = reinterpret_cast<char*>(argument) + kObjectHeaderSize;
            // An enum and its base type are interchangeable, in either direction. Two different
            // enums are not, even with the same base: they fall through to Widen, whose table
            // holds no enums, and are rejected.
            const bool sameShape = source == target ||
                                   (source->m_IsEnum && source->m_EnumBaseType == target) ||
                                   (target->m_IsEnum && target->m_EnumBaseType == source);
            if (sameShape)
                pointers[i] = payload;
            else if (Widen(source, target, payload, &slots[i].converted))
                pointers[i] = &slots[i].converted;
            else
                ThrowConversion(source, target);
        }
    }
    catch (...)
    {
        // Must return right after reporting. When both out parameters are the same pointer, going
        // on to zentrix_runtime_invoke would clear the error just stored.
        Report(CaughtException(), argumentError);
        return nullptr;
    }
    return zentrix_runtime_invoke(method, object, pointers, exception);
}

// ---- Exceptions -------------------------------------------------------------------------------

ZentrixException* zentrix_exception_from_name_msg(ZentrixImage* image, const char* nameSpace, const char* name, const char* message)
{
    Class* klass = zentrix_class_from_name(image, nameSpace, name);
    // The class must exist, derive from Exception and be one that can be instantiated; otherwise
    // the problem is logged and null returned, so callers check before raising the result.
    if (!klass || !klass->IsSubclassOf(ClassOf<Exception>()) || !klass->m_RawConstructor)
    {
        ErrorString(Format("No exception class '%s.%s' to raise", nameSpace ? nameSpace : "", name ? name : ""));
        return nullptr;
    }
    // Made as script `new` makes it, so constructors that set a result code or default text run.
    Exception* e = static_cast<Exception*>(Heap::AllocateObject(klass));
    ZentrixException* failure = nullptr;
    zentrix_runtime_object_init_exception(e, &failure);
    // If the constructor itself throws, that exception is returned in place of the requested one.
    if (failure)
        return failure;
    // Set after the constructor so that it replaces any default text; with a null message the
    // constructor's text stays.
    if (message)
        e->_message = Str(message);
    return e;
}

void zentrix_raise_exception(ZentrixException* exception)
{
    Exception* e = detail::MemoCastOrNull<Exception>(static_cast<Object*>(exception));
    // Leaves by a C++ throw, so nothing after the call runs in the native caller. When that caller
    // was itself reached through an invoke function, InvokeWithPointers catches the exception
    // there.
    Throw(Ref<Exception>(e));
}

// ---- Strings and arrays -----------------------------------------------------------------------

ZentrixString* zentrix_string_new_wrapper(const char* utf8)
{
    return String::FromUtf8(utf8 ? std::string_view(utf8) : std::string_view()).Get();
}

ZentrixString* zentrix_string_new_len(const char* utf8, uint32_t byteCount)
{
    // The byte count allows text without a terminator and text with NUL characters inside, where
    // zentrix_string_new_wrapper stops at the first NUL.
    return String::FromUtf8(utf8 ? std::string_view(utf8, byteCount) : std::string_view()).Get();
}

// Counts UTF-16 code units, not characters or UTF-8 bytes: one emoji such as U+1F600 counts as 2
// here and takes 4 bytes in UTF-8.
int32_t zentrix_string_length(ZentrixString* string) { return string ? string->GetLength() : 0; }
const char16_t* zentrix_string_chars(ZentrixString* string) { return string ? string->GetChars() : nullptr; }

ZentrixArray* zentrix_array_new(ZentrixClass* elementClass, uintptr_t length)
{
    // Larger lengths are refused before the cast below, which would turn them into wrong or
    // negative int32 values. Zero passes.
    if (!elementClass || length > 0x7fffffff)
        return nullptr;
    try
    {
        return ArrayBase::Create(ArrayBase::GetArrayClass(elementClass, 1), static_cast<int32_t>(length));
    }
    catch (const ScriptException& e)
    {
        // There is no exception parameter to fill, so a script exception from the allocation is
        // logged and the caller sees only null.
        ErrorString("Could not allocate a script array: " + e.Message());
        return nullptr;
    }
}

uintptr_t zentrix_array_length(ZentrixArray* array) { return array ? static_cast<uintptr_t>(array->GetLength()) : 0; }

ZentrixClass* zentrix_array_class_get(ZentrixClass* elementClass, uint32_t rank)
{
    // Ranks 1 to 32 are accepted; 0 or 33 gives null.
    return rank >= 1 && rank <= 32 ? ArrayBase::GetArrayClass(elementClass, static_cast<int>(rank)) : nullptr;
}

int32_t zentrix_array_element_size(ZentrixClass* arrayClass)
{
    // Expects the array class and measures its element, while zentrix_class_array_element_size
    // expects the element class itself.
    return arrayClass && arrayClass->m_ElementClass ? static_cast<int32_t>(arrayClass->m_ElementClass->ElementSize()) : 0;
}

// ---- GC handles and collection ----------------------------------------------------------------

uint32_t zentrix_gchandle_new(ZentrixObject* object, int pinned)
{
    (void)pinned; // objects never move
    return Collector::NewHandle(object);
}

ZentrixObject* zentrix_gchandle_get_target(uint32_t handle) { return Collector::GetHandleTarget(handle); }
void zentrix_gchandle_free(uint32_t handle) { Collector::FreeHandle(handle); }
void zentrix_gc_collect() { Collector::Collect(); }
void zentrix_gc_safepoint() { Collector::Safepoint(); }
