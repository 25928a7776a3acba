// The scripting backend: every engine call into the script runtime goes through these `scripting_*`
// functions and `Scripting` helpers, which forward to the runtime's embedding operations.
//
// Sections: handles · classes and images · methods · fields and types · objects, strings, arrays ·
// wrapper fields · GC handles · raising exceptions · threads · liveness scans · start-up.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Zentrix/ZentrixApi.h"

// ---- Handles (owned by the runtime; null means none) ----
typedef ZentrixObject* ScriptingObjectPtr;
// These are plain aliases for distinct pointer types, so the compiler rejects a type handle where
// a class handle is expected. A handle declared without an initialiser is indeterminate, not null.
typedef ZentrixClass* ScriptingClassPtr;
typedef ZentrixField* ScriptingFieldPtr;
typedef ZentrixType* ScriptingTypePtr;
typedef ZentrixImage* ScriptingImagePtr;
typedef ZentrixDomain* ScriptingDomainPtr;
typedef ZentrixThread* ScriptingThreadPtr;
typedef ZentrixString* ScriptingStringPtr;
typedef ZentrixArray* ScriptingArrayPtr;
typedef ZentrixException* ScriptingExceptionPtr;

// A script method passed by value; valid when its method is non-null.
struct ScriptingMethodZentrix
{
    // ScriptingInvocation passes this raw pointer to the runtime's invoke operations, so check
    // IsValid() before building a call from a lookup result.
    ZentrixMethod* method = nullptr;
    // The lookups in ScriptingInvocation.cpp return this when they are given or find no class.
    // Callers therefore test IsValid() instead of comparing a struct with nullptr.
    static const ScriptingMethodZentrix Null;
    bool IsValid() const { return method != nullptr; }
    // Equality is identity of the runtime's method pointer, not of name or signature. Two invalid
    // values compare equal.
    bool operator==(const ScriptingMethodZentrix& o) const { return method == o.method; }
    bool operator!=(const ScriptingMethodZentrix& o) const { return method != o.method; }
};

// Facades the host passes around; they hold no state.
struct ScriptingTypeRegistry {};
// An incomplete type is enough here because this header only passes references. Code that calls
// the registry's methods needs the full definition.
struct ScriptingMethodRegistry;
ScriptingTypeRegistry& GetScriptingTypeRegistry();
ScriptingMethodRegistry& GetScriptingMethodRegistry();

namespace ScriptingMethodFiltering
{
// The values are single bits meant to be combined: kSearchInstanceMethods | kSearchParameterless
// is 5. Or-ing enumerators yields an int, which is why the filter parameters are int and not this
// enum.
enum MethodSearchFilter
{
    kSearchInstanceMethods = 1,
    kSearchStaticMethods = 2,
    kSearchParameterless = 4,
    // This bit limits how far up the class chain a search goes and says nothing about a method's
    // shape. AllMethodsIn stops after the first class when it is set.
    kSearchDeclaredOnly = 8,
};
// The mask 7 covers the instance, static and parameterless bits. A filter of 8 gives 0, so false,
// while 9 gives 1, so true. A new signature bit has to be added to the mask as well.
inline bool FilterOnSignature(int filter) { return (filter & 7) != 0; }
// Takes plain facts instead of a method handle, so the caller looks them up first, as AllMethodsIn
// does for each method it lists.
bool MethodDescriptionMatchesSearchFilter(int filter, bool isInstance, int parameterCount);
} // namespace ScriptingMethodFiltering

// Names of the core library and the engine's script assembly as the host reports them.
extern const char* const kCorLibAssemblyName;   // "mscorlib.dll"
extern const char* const kEngineAssemblyName;   // "VeltoEngine.dll"
extern const char* const kEngineNameSpace;      // "VeltoEngine"

// ---- Classes and images ----
ScriptingClassPtr scripting_class_from_name(ScriptingImagePtr image, const char* nameSpace, const char* name);
// The script manager's search: core library first, then each loaded assembly (the assembly is not used).
ScriptingClassPtr scripting_class_from_fullname(const char* assembly, const char* nameSpace, const char* name);
ScriptingImagePtr scripting_get_corlib();
// Callers here use the returned text without releasing it, unlike the text from
// scripting_type_get_name.
const char* scripting_class_get_name(ScriptingClassPtr klass);
const char* scripting_class_get_namespace(ScriptingClassPtr klass);
const char* scripting_class_get_assemblyname(ScriptingClassPtr klass);
ScriptingImagePtr scripting_class_get_image(ScriptingClassPtr klass);
// AllMethodsIn climbs the hierarchy with this and relies on a null result above the topmost class
// to end its loop.
ScriptingClassPtr scripting_class_get_parent(ScriptingClassPtr klass);
bool scripting_class_is_subclass_of(ScriptingClassPtr klass, ScriptingClassPtr base);
bool scripting_class_is_valuetype(ScriptingClassPtr klass);
bool scripting_class_is_enum(ScriptingClassPtr klass);
bool scripting_class_is_abstract(ScriptingClassPtr klass);
bool scripting_class_is_interface(ScriptingClassPtr klass);
bool scripting_class_is_generic(ScriptingClassPtr klass);
ScriptingClassPtr scripting_class_enum_basetype(ScriptingClassPtr klass);
uint32_t scripting_class_get_flags(ScriptingClassPtr klass);
int scripting_class_instance_size(ScriptingClassPtr klass);
int scripting_class_array_element_size(ScriptingClassPtr klass);
int scripting_array_element_size(ScriptingClassPtr arrayClass);
ScriptingTypePtr scripting_class_get_type(ScriptingClassPtr klass);
ScriptingClassPtr scripting_class_from_type(ScriptingTypePtr type);
ScriptingObjectPtr scripting_class_get_object(ScriptingClassPtr klass);
ScriptingClassPtr scripting_class_from_systemtypeinstance(ScriptingObjectPtr typeObject);
// The registry parameter carries no data, since ScriptingTypeRegistry is an empty struct. The same
// holds for the other overloads that take one.
ScriptingClassPtr scripting_class_from_systemtypeinstance(ScriptingObjectPtr typeObject, ScriptingTypeRegistry&);
bool scripting_class_has_attribute(ScriptingClassPtr klass, ScriptingClassPtr attribute);
// AllMethodsIn treats the result as the methods of this one class and visits the parents itself.
// It passes a fresh vector for each class, so it does not depend on whether earlier contents are
// kept.
void scripting_class_get_methods(ScriptingClassPtr klass, std::vector<ScriptingMethodZentrix>& out);
void scripting_class_get_fields(ScriptingClassPtr klass, std::vector<ScriptingFieldPtr>& out);
ScriptingFieldPtr scripting_class_get_field_from_name(ScriptingClassPtr klass, const char* name);

// ---- Methods ----
ScriptingMethodZentrix scripting_class_get_method_from_name_filter(ScriptingClassPtr klass, const char* name,
                                                                   int argCount, int filter);
// Lookups that know only a name pass -1 as argCount. The result can be invalid, so test IsValid()
// before using it.
ScriptingMethodZentrix scripting_class_get_method_from_name(ScriptingClassPtr klass, const char* name, int argCount);
const char* scripting_method_get_name(ScriptingMethodZentrix method);
bool scripting_method_is_instance(ScriptingMethodZentrix method);
ScriptingTypePtr scripting_method_get_returntype(ScriptingMethodZentrix method);
// This is the count that ScriptingArguments trims to and checks against before a call.
int scripting_method_get_argument_count(ScriptingMethodZentrix method);
int scripting_method_get_argument_count(ScriptingMethodZentrix method, ScriptingTypeRegistry&);
ScriptingTypePtr scripting_method_get_nth_argumenttype(ScriptingMethodZentrix method, int index);
ScriptingTypePtr scripting_method_get_nth_argumenttype(ScriptingMethodZentrix method, int index, ScriptingTypeRegistry&);
bool scripting_method_has_attribute(ScriptingMethodZentrix method, ScriptingClassPtr attribute);
ScriptingMethodZentrix scripting_object_get_virtual_method(ScriptingObjectPtr object, ScriptingMethodZentrix method);
// A script exception is reported through *exception, not through the return value.
// ScriptingInvocationNoArgs clears that slot before the call and passes null arguments for a
// method without parameters.
ScriptingObjectPtr scripting_method_invoke(ScriptingMethodZentrix method, ScriptingObjectPtr object, void** arguments,
                                           ScriptingExceptionPtr* exception);

// ---- Fields and types ----
const char* scripting_field_get_name(ScriptingFieldPtr field);
uint32_t scripting_field_get_flags(ScriptingFieldPtr field);
ScriptingClassPtr scripting_field_get_parent(ScriptingFieldPtr field);
ScriptingTypePtr scripting_field_get_type(ScriptingFieldPtr field);
int scripting_field_get_offset(ScriptingFieldPtr field);
bool scripting_field_has_attribute(ScriptingClassPtr klass, ScriptingFieldPtr field, ScriptingClassPtr attribute);
int scripting_type_get_type(ScriptingTypePtr type);
// Released by the caller with zentrix_free.
char* scripting_type_get_name(ScriptingTypePtr type);
ScriptingClassPtr scripting_type_get_class_or_element_class(ScriptingTypePtr type);

// ---- Objects, strings, arrays ----
ScriptingObjectPtr scripting_object_new(ScriptingClassPtr klass);
void scripting_object_invoke_default_constructor(ScriptingObjectPtr object, ScriptingExceptionPtr* exception);
ScriptingClassPtr scripting_object_get_class(ScriptingObjectPtr object);
ScriptingClassPtr scripting_object_get_class(ScriptingObjectPtr object, ScriptingTypeRegistry&);
// ScriptingArguments::AddString tests for null before calling this form and passes a null string
// instead.
ScriptingStringPtr scripting_string_new(const char* utf8);
ScriptingStringPtr scripting_string_new(const char* utf8, unsigned length);
ScriptingStringPtr scripting_string_new(const std::string& utf8);
// The result owns its characters, so it stays usable whatever later happens to the script string.
std::string scripting_cpp_string_for(ScriptingStringPtr string);
ScriptingArrayPtr scripting_array_new(ScriptingClassPtr elementClass, int elementSize, uintptr_t length);
ScriptingClassPtr scripting_array_class_get(ScriptingClassPtr elementClass, int rank);
uintptr_t scripting_array_length(ScriptingArrayPtr array);
uintptr_t GetScriptingArraySize(ScriptingArrayPtr array);
// The result is untyped, so elementSize and the type the caller casts to must both match the
// array's real elements. The index is an int while lengths are uintptr_t, so positions above
// 2147483647 cannot be expressed.
void* scripting_array_element_ptr(ScriptingArrayPtr array, int index, int elementSize);
ScriptingArrayPtr scripting_cast_object_to_array(ScriptingObjectPtr object);

namespace Scripting
{
void RuntimeObjectInitLogException(ScriptingObjectPtr object);
// Returns a reference to the slot itself, so assigning through it changes the array. A reference
// cannot signal failure, so the array must be non-null and the index in range.
ScriptingObjectPtr& GetScriptingArrayObjectElementImpl(ScriptingArrayPtr array, int index);
ScriptingStringPtr& GetScriptingArrayStringElementImpl(ScriptingArrayPtr array, int index);
// Returns the element's handle by value, so changing the result leaves the array as it was.
ScriptingObjectPtr GetScriptingArrayObjectElementNoRefImpl(ScriptingArrayPtr array, int index);
ScriptingStringPtr GetScriptingArrayStringElementNoRefImpl(ScriptingArrayPtr array, int index);
void SetScriptingArrayObjectElementImpl(ScriptingArrayPtr array, int index, ScriptingObjectPtr value);
void SetScriptingArrayStringElementImpl(ScriptingArrayPtr array, int index, ScriptingStringPtr value);

// ---- Engine-object wrapper fields (`m_VeltoRuntimeReferenceData`) ----
void* GetCachedPtrFromScriptingWrapper(ScriptingObjectPtr wrapper);
void SetCachedPtrOnScriptingWrapper(ScriptingObjectPtr wrapper, void* pointer);
int GetInstanceIDFromScriptingWrapper(ScriptingObjectPtr wrapper);
void SetInstanceIDOnScriptingWrapper(ScriptingObjectPtr wrapper, int instanceID);
// The class is ignored: a null object is the same value for every class.
inline ScriptingObjectPtr ScriptingObjectNULL(ScriptingClassPtr) { return nullptr; }

// ---- Raising exceptions from native code (none returns) ----
[[noreturn]] void RaiseMonoException(const char* format, ...);
// The format follows printf rules, so text that may contain a percent sign belongs in an argument
// behind "%s", not in the format itself.
[[noreturn]] void RaiseNullException(const char* format, ...);
[[noreturn]] void RaiseArgumentException(const char* format, ...);
[[noreturn]] void RaiseSecurityException(const char* format, ...);
[[noreturn]] void RaiseNullExceptionObject(ScriptingObjectPtr object);
// Takes a va_list so that a variadic function can forward its own arguments. The namespace and
// name together select the exception class to raise.
[[noreturn]] void RaiseDotNetExceptionImpl(const char* nameSpace, const char* name, const char* format, va_list args);
// Hands back the pointer it was given, so a check fits inside an expression such as
// RaiseIfNull(p)->x. With a null p the raise does not return, so the member access is never
// reached.
template<class T> T* RaiseIfNull(T* value)
{
    if (!value)
        RaiseNullException("(null)");
    return value;
}

// ---- Other helpers ----
bool IsSystemCollectionsGenericList(ScriptingClassPtr klass);
ScriptingFieldPtr BackingArrayFieldForListOfT(ScriptingClassPtr klass);
// Only the low four bits decide. Flags of 0x16 leave 6 and count as public even though a higher
// bit is set, while 0x11 leaves 1 and does not.
inline bool IsFieldFlagsPublic(uint32_t flags) { return (flags & 0xF) == 6; }
std::string ErrorMessageForUnsupportedEnumField(ScriptingFieldPtr field);
} // namespace Scripting

// How an internal call receives a script string argument.
struct ICallString
{
    // The handle is the only data member, so the struct is exactly one pointer wide. Another
    // member or a virtual function would change what an internal call receives for its string
    // argument.
    ScriptingStringPtr str = nullptr;
    bool IsNull() const { return str == nullptr; }
    // Each call converts again and builds a new std::string, so keep the result when it is needed
    // more than once. Use IsNull() first where null and empty text must be told apart.
    std::string AsUTF8() const { return scripting_cpp_string_for(str); }
    // Lets an internal call pass the argument straight to code expecting std::string. The
    // converted value is a temporary, so a pointer into it must not outlive the full expression.
    operator std::string() const { return AsUTF8(); }
};

// ---- GC handles ----
uint32_t scripting_gchandle_new(ScriptingObjectPtr object);
ScriptingObjectPtr scripting_gchandle_get_target(uint32_t handle);
// The number must not be passed to scripting_gchandle_get_target after this, and each handle is
// freed once.
void scripting_gchandle_free(uint32_t handle);
// The end-of-frame safepoint where the script runtime may collect.
void scripting_gc_safepoint();

// The function arrives as an untyped pointer, so the compiler cannot compare its parameters with
// the script declaration. The two have to be kept in step by hand.
void mono_add_internal_call(const char* name, const void* function);

// ---- Threads ----
ScriptingDomainPtr scripting_domain_get();
ScriptingThreadPtr scripting_thread_attach(ScriptingDomainPtr domain);
void scripting_thread_detach(ScriptingThreadPtr thread);
// Attaches the calling thread (counted; four slots). Returns the slot's thread id, 0 when all are taken.
uintptr_t AttachScriptingThread(ScriptingDomainPtr domain);
// Takes the id that AttachScriptingThread returned. With all four slots taken a fifth thread gets
// 0, which names no slot, so test for it before pairing the calls.
bool DetachScriptingThread(uintptr_t thread);

// ---- Liveness scans ----
ZentrixLivenessState* scripting_liveness_calculation_begin(ScriptingClassPtr klass, int maximum,
                                                           ZentrixLivenessCallback callback, void* userData);
// Needs the state returned by scripting_liveness_calculation_begin, and runs before
// scripting_liveness_calculation_end.
void scripting_liveness_calculation_from_root(ScriptingObjectPtr root, ZentrixLivenessState* state);
void scripting_liveness_calculation_from_statics(ZentrixLivenessState* state);
// Ends the scan, after which the state pointer must no longer be used.
void scripting_liveness_calculation_end(ZentrixLivenessState* state);

// ---- Start-up ----
// Registers the engine's script classes and internal calls, then starts the runtime. Idempotent.
void InitializeScriptingBackend();
bool InitializeZentrixFromMain(const char* configFolder);
