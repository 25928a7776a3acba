// The runtime's embedding operations (`zentrix_*`) that the engine's scripting backend calls.
// Handles are the runtime's own records; null means none. Lookups return null when nothing matches.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/Metadata.h"

namespace zx
{
class Object;
class String;
class ArrayBase;
class Exception;
} // namespace zx

typedef zx::Object ZentrixObject;
typedef zx::Class ZentrixClass;
typedef zx::Method ZentrixMethod;
typedef zx::Field ZentrixField;
typedef zx::Type ZentrixType;
typedef zx::Image ZentrixImage;
typedef zx::Image ZentrixAssembly;
typedef zx::String ZentrixString;
typedef zx::ArrayBase ZentrixArray;
typedef zx::Object ZentrixException;
struct ZentrixDomain;
struct ZentrixThread;
struct ZentrixLivenessState;
// Receives a batch of reachable objects of a liveness scan's class.
typedef void (*ZentrixLivenessCallback)(ZentrixObject** objects, int count, void* userData);

// Start-up. Settings and internal calls are accepted before zentrix_init.
ZentrixDomain* zentrix_init(const char* domainName);
void zentrix_set_config_dir(const char* folder);
void zentrix_set_commandline_arguments(int argc, const char* const* argv, const char* baseFolder);
void zentrix_runtime_unhandled_exception_policy_set(int policy);
void zentrix_add_internal_call(const char* name, const void* function);
const void* zentrix_lookup_internal_call(const char* signature);

// Domains, assemblies, images.
ZentrixDomain* zentrix_domain_get();
const char* zentrix_domain_get_name(ZentrixDomain* domain);
ZentrixImage* zentrix_get_corlib();
ZentrixAssembly* zentrix_domain_assembly_open(ZentrixDomain* domain, const char* fileName);
ZentrixImage* zentrix_assembly_get_image(ZentrixAssembly* assembly);
const char* zentrix_image_get_name(ZentrixImage* image);

// Classes.
ZentrixClass* zentrix_class_from_name(ZentrixImage* image, const char* nameSpace, const char* name);
const char* zentrix_class_get_name(ZentrixClass* klass);
const char* zentrix_class_get_namespace(ZentrixClass* klass);
const char* zentrix_class_get_assemblyname(ZentrixClass* klass);
ZentrixImage* zentrix_class_get_image(ZentrixClass* klass);
ZentrixClass* zentrix_class_get_parent(ZentrixClass* klass);
uint32_t zentrix_class_get_flags(ZentrixClass* klass);
ZentrixType* zentrix_class_get_type(ZentrixClass* klass);
int zentrix_class_is_valuetype(ZentrixClass* klass);
int zentrix_class_is_enum(ZentrixClass* klass);
ZentrixClass* zentrix_class_enum_basetype(ZentrixClass* klass);
int zentrix_class_is_abstract(ZentrixClass* klass);
int zentrix_class_is_interface(ZentrixClass* klass);
int zentrix_class_is_generic(ZentrixClass* klass);
int32_t zentrix_class_instance_size(ZentrixClass* klass);
int zentrix_class_has_attribute(ZentrixClass* klass, ZentrixClass* attribute);
ZentrixClass* zentrix_class_from_type(ZentrixType* type);
ZentrixClass* zentrix_class_from_system_type(ZentrixObject* typeObject);
ZentrixField* zentrix_class_get_field_from_name(ZentrixClass* klass, const char* name);
int zentrix_class_is_subclass_of(ZentrixClass* klass, ZentrixClass* base, int checkInterfaces);
// Declared members in declaration order; `iterator` starts null; null ends the walk.
ZentrixMethod* zentrix_class_get_methods(ZentrixClass* klass, void** iterator);
ZentrixField* zentrix_class_get_fields(ZentrixClass* klass, void** iterator);
int32_t zentrix_class_array_element_size(ZentrixClass* klass);

// Methods.
const char* zentrix_method_get_name(ZentrixMethod* method);
int zentrix_method_get_param_count(ZentrixMethod* method);
ZentrixType* zentrix_method_get_param(ZentrixMethod* method, int index);
ZentrixType* zentrix_method_get_return_type(ZentrixMethod* method);
int zentrix_method_is_instance(ZentrixMethod* method);
int zentrix_method_is_generic(ZentrixMethod* method);
int zentrix_method_is_inflated(ZentrixMethod* method);
int zentrix_method_has_attribute(ZentrixMethod* method, ZentrixClass* attribute);
ZentrixClass* zentrix_method_get_class(ZentrixMethod* method);

// Fields.
const char* zentrix_field_get_name(ZentrixField* field);
uint32_t zentrix_field_get_flags(ZentrixField* field);
ZentrixClass* zentrix_field_get_parent(ZentrixField* field);
uint32_t zentrix_field_get_offset(ZentrixField* field);
ZentrixType* zentrix_field_get_type(ZentrixField* field);
int zentrix_field_has_attribute(ZentrixField* field, ZentrixClass* attribute);
// The text argument of an attribute on a field ("" when absent), e.g. a former field name.
const char* zentrix_field_get_attribute_argument(ZentrixField* field, ZentrixClass* attribute);

// Types.
int zentrix_type_get_type(ZentrixType* type);
// Full type name in a buffer released with zentrix_free.
char* zentrix_type_get_name(ZentrixType* type);
ZentrixClass* zentrix_type_get_class_or_element_class(ZentrixType* type);
ZentrixObject* zentrix_type_get_object(ZentrixType* type);
void zentrix_free(void* buffer);

// Objects and invocation. Exceptions thrown by script code are returned through `exception`.
ZentrixObject* zentrix_object_new(ZentrixClass* klass);
ZentrixClass* zentrix_object_get_class(ZentrixObject* object);
ZentrixMethod* zentrix_object_get_virtual_method(ZentrixObject* object, ZentrixMethod* method);
void zentrix_runtime_object_init_exception(ZentrixObject* object, ZentrixException** exception);
// arguments[i]: the address of a value-type argument, the object of a reference-type argument.
ZentrixObject* zentrix_runtime_invoke(ZentrixMethod* method, void* object, void** arguments, ZentrixException** exception);
// Every argument an object, converted to the parameter's type.
ZentrixObject* zentrix_runtime_invoke_convert_args(ZentrixMethod* method, void* object, ZentrixObject** arguments,
                                                   int count, ZentrixException** exception);

// Exceptions.
ZentrixException* zentrix_exception_from_name_msg(ZentrixImage* image, const char* nameSpace, const char* name, const char* message);
[[noreturn]] void zentrix_raise_exception(ZentrixException* exception);

// Strings.
ZentrixString* zentrix_string_new_wrapper(const char* utf8);
ZentrixString* zentrix_string_new_len(const char* utf8, uint32_t byteCount);
int32_t zentrix_string_length(ZentrixString* string);
const char16_t* zentrix_string_chars(ZentrixString* string);

// Arrays.
ZentrixArray* zentrix_array_new(ZentrixClass* elementClass, uintptr_t length);
uintptr_t zentrix_array_length(ZentrixArray* array);
ZentrixClass* zentrix_array_class_get(ZentrixClass* elementClass, uint32_t rank);
int32_t zentrix_array_element_size(ZentrixClass* arrayClass);

// GC handles: a strong handle keeps its object alive and in place until freed (objects never move,
// so `pinned` changes nothing). 0 stands for none; a freed or unknown handle has no target.
uint32_t zentrix_gchandle_new(ZentrixObject* object, int pinned);
ZentrixObject* zentrix_gchandle_get_target(uint32_t handle);
void zentrix_gchandle_free(uint32_t handle);
// Asks for a full collection: on the main thread it runs now; elsewhere at the next safepoint.
void zentrix_gc_collect();
// The main thread's end-of-frame safepoint: a collection that is due runs here.
void zentrix_gc_safepoint();

// Threads. The main thread is known from zentrix_init. Attaching the same thread again returns its
// record; a thread is detached by its own call. Attachment alone never holds up a collection.
ZentrixThread* zentrix_thread_attach(ZentrixDomain* domain);
void zentrix_thread_detach(ZentrixThread* thread);
// The calling thread's record, or null when the runtime does not know the thread.
ZentrixThread* zentrix_thread_current();

// Liveness scans: reachable objects of `klass` (or a class derived from it; every class for null)
// are reported in batches of at most `maximum` objects, each object once per scan. Nothing is
// freed; the collector is paused from begin to end. One scan at a time, on the main thread.
ZentrixLivenessState* zentrix_velto_liveness_calculation_begin(ZentrixClass* klass, int maximum, ZentrixLivenessCallback callback,
                                                               void* userData);
void zentrix_velto_liveness_calculation_from_root(ZentrixObject* root, ZentrixLivenessState* state);
void zentrix_velto_liveness_calculation_from_statics(ZentrixLivenessState* state);
void zentrix_velto_liveness_calculation_end(ZentrixLivenessState* state);
