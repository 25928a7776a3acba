// The scripting backend's forwarding functions over the runtime's embedding operations.
#include "Runtime/Mono/ScriptingBackend.h"

#include "Runtime/Modules/ModuleHooks.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "Platform/Zentrix/Array.h"
#include "Platform/Zentrix/EngineLinks.h"
#include "Platform/Zentrix/Object.h"
#include "Platform/Zentrix/Runtime.h"
#include "Platform/Zentrix/String.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingExceptionLog.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/UTFConversion.h"

const ScriptingMethodZentrix ScriptingMethodZentrix::Null = ScriptingMethodZentrix();
const char* const kCorLibAssemblyName = "mscorlib.dll";
const char* const kEngineAssemblyName = "VeltoEngine.dll";
const char* const kEngineNameSpace = "VeltoEngine";

ScriptingTypeRegistry& GetScriptingTypeRegistry()
{
    static ScriptingTypeRegistry s_Registry;
    return s_Registry;
}

bool ScriptingMethodFiltering::MethodDescriptionMatchesSearchFilter(int filter, bool isInstance, int parameterCount)
{
    if ((filter & kSearchStaticMethods) && isInstance)
        return false;
    if ((filter & kSearchInstanceMethods) && !isInstance)
        return false;
    return !((filter & kSearchParameterless) && parameterCount > 0);
}

// ---- Classes and images ----
ScriptingClassPtr scripting_class_from_name(ScriptingImagePtr image, const char* nameSpace, const char* name)
{
    return zentrix_class_from_name(image, nameSpace, name);
}

ScriptingClassPtr scripting_class_from_fullname(const char* assembly, const char* nameSpace, const char* name)
{
    return MonoManager::GetScriptingClassStatic(assembly, nameSpace, name);
}

ScriptingImagePtr scripting_get_corlib() { return zentrix_get_corlib(); }
const char* scripting_class_get_name(ScriptingClassPtr klass) { return zentrix_class_get_name(klass); }
const char* scripting_class_get_namespace(ScriptingClassPtr klass) { return zentrix_class_get_namespace(klass); }
const char* scripting_class_get_assemblyname(ScriptingClassPtr klass) { return zentrix_class_get_assemblyname(klass); }
ScriptingImagePtr scripting_class_get_image(ScriptingClassPtr klass) { return zentrix_class_get_image(klass); }
ScriptingClassPtr scripting_class_get_parent(ScriptingClassPtr klass) { return zentrix_class_get_parent(klass); }
bool scripting_class_is_subclass_of(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    return zentrix_class_is_subclass_of(klass, base, 1) != 0;
}
bool scripting_class_is_valuetype(ScriptingClassPtr klass) { return zentrix_class_is_valuetype(klass) != 0; }
bool scripting_class_is_enum(ScriptingClassPtr klass) { return zentrix_class_is_enum(klass) != 0; }
bool scripting_class_is_abstract(ScriptingClassPtr klass) { return zentrix_class_is_abstract(klass) != 0; }
bool scripting_class_is_interface(ScriptingClassPtr klass) { return zentrix_class_is_interface(klass) != 0; }
bool scripting_class_is_generic(ScriptingClassPtr klass) { return zentrix_class_is_generic(klass) != 0; }
ScriptingClassPtr scripting_class_enum_basetype(ScriptingClassPtr klass) { return zentrix_class_enum_basetype(klass); }
uint32_t scripting_class_get_flags(ScriptingClassPtr klass) { return zentrix_class_get_flags(klass); }
int scripting_class_instance_size(ScriptingClassPtr klass) { return zentrix_class_instance_size(klass); }
int scripting_class_array_element_size(ScriptingClassPtr klass) { return zentrix_class_array_element_size(klass); }
int scripting_array_element_size(ScriptingClassPtr arrayClass) { return zentrix_array_element_size(arrayClass); }
ScriptingTypePtr scripting_class_get_type(ScriptingClassPtr klass) { return zentrix_class_get_type(klass); }
ScriptingClassPtr scripting_class_from_type(ScriptingTypePtr type) { return zentrix_class_from_type(type); }

ScriptingObjectPtr scripting_class_get_object(ScriptingClassPtr klass)
{
    if (!klass)
        return nullptr;
    ScriptingTypePtr type = zentrix_class_get_type(klass);
    return type ? zentrix_type_get_object(type) : nullptr;
}

ScriptingClassPtr scripting_class_from_systemtypeinstance(ScriptingObjectPtr typeObject)
{
    return typeObject ? zentrix_class_from_system_type(typeObject) : nullptr;
}

ScriptingClassPtr scripting_class_from_systemtypeinstance(ScriptingObjectPtr typeObject, ScriptingTypeRegistry&)
{
    return scripting_class_from_systemtypeinstance(typeObject);
}

bool scripting_class_has_attribute(ScriptingClassPtr klass, ScriptingClassPtr attribute)
{
    return zentrix_class_has_attribute(klass, attribute) != 0;
}

void scripting_class_get_methods(ScriptingClassPtr klass, std::vector<ScriptingMethodZentrix>& out)
{
    void* iterator = nullptr;
    while (ZentrixMethod* m = zentrix_class_get_methods(klass, &iterator))
        out.push_back(ScriptingMethodZentrix{m});
}

void scripting_class_get_fields(ScriptingClassPtr klass, std::vector<ScriptingFieldPtr>& out)
{
    void* iterator = nullptr;
    while (ZentrixField* f = zentrix_class_get_fields(klass, &iterator))
        out.push_back(f);
}

ScriptingFieldPtr scripting_class_get_field_from_name(ScriptingClassPtr klass, const char* name)
{
    return zentrix_class_get_field_from_name(klass, name);
}

// ---- Methods ----
ScriptingMethodZentrix scripting_class_get_method_from_name_filter(ScriptingClassPtr klass, const char* name,
                                                                   int argCount, int filter)
{
    using namespace ScriptingMethodFiltering;
    for (ScriptingClassPtr c = klass; c; c = zentrix_class_get_parent(c))
    {
        void* iterator = nullptr;
        while (ZentrixMethod* m = zentrix_class_get_methods(c, &iterator))
        {
            if (std::strcmp(zentrix_method_get_name(m), name) != 0)
                continue;
            const int params = zentrix_method_get_param_count(m);
            if (argCount != -1 && argCount != params)
                continue;
            if (zentrix_method_is_generic(m) && !zentrix_method_is_inflated(m))
                continue;
            if (FilterOnSignature(filter) &&
                !MethodDescriptionMatchesSearchFilter(filter, zentrix_method_is_instance(m) != 0, params))
                continue;
            return ScriptingMethodZentrix{m};
        }
        if (filter & kSearchDeclaredOnly)
            break;
    }
    return ScriptingMethodZentrix::Null;
}

ScriptingMethodZentrix scripting_class_get_method_from_name(ScriptingClassPtr klass, const char* name, int argCount)
{
    return scripting_class_get_method_from_name_filter(klass, name, argCount, 0);
}

const char* scripting_method_get_name(ScriptingMethodZentrix method) { return zentrix_method_get_name(method.method); }
bool scripting_method_is_instance(ScriptingMethodZentrix method) { return zentrix_method_is_instance(method.method) != 0; }
ScriptingTypePtr scripting_method_get_returntype(ScriptingMethodZentrix method)
{
    return zentrix_method_get_return_type(method.method);
}
int scripting_method_get_argument_count(ScriptingMethodZentrix method)
{
    return zentrix_method_get_param_count(method.method);
}
int scripting_method_get_argument_count(ScriptingMethodZentrix method, ScriptingTypeRegistry&)
{
    return scripting_method_get_argument_count(method);
}
ScriptingTypePtr scripting_method_get_nth_argumenttype(ScriptingMethodZentrix method, int index)
{
    return zentrix_method_get_param(method.method, index);
}
ScriptingTypePtr scripting_method_get_nth_argumenttype(ScriptingMethodZentrix method, int index, ScriptingTypeRegistry&)
{
    return scripting_method_get_nth_argumenttype(method, index);
}
bool scripting_method_has_attribute(ScriptingMethodZentrix method, ScriptingClassPtr attribute)
{
    return zentrix_method_has_attribute(method.method, attribute) != 0;
}
ScriptingMethodZentrix scripting_object_get_virtual_method(ScriptingObjectPtr object, ScriptingMethodZentrix method)
{
    return ScriptingMethodZentrix{zentrix_object_get_virtual_method(object, method.method)};
}
ScriptingObjectPtr scripting_method_invoke(ScriptingMethodZentrix method, ScriptingObjectPtr object, void** arguments,
                                           ScriptingExceptionPtr* exception)
{
    return zentrix_runtime_invoke(method.method, object, arguments, exception);
}

// ---- Fields and types ----
const char* scripting_field_get_name(ScriptingFieldPtr field) { return zentrix_field_get_name(field); }
uint32_t scripting_field_get_flags(ScriptingFieldPtr field) { return zentrix_field_get_flags(field); }
ScriptingClassPtr scripting_field_get_parent(ScriptingFieldPtr field) { return zentrix_field_get_parent(field); }
ScriptingTypePtr scripting_field_get_type(ScriptingFieldPtr field) { return zentrix_field_get_type(field); }
int scripting_field_get_offset(ScriptingFieldPtr field) { return static_cast<int>(zentrix_field_get_offset(field)); }
bool scripting_field_has_attribute(ScriptingClassPtr, ScriptingFieldPtr field, ScriptingClassPtr attribute)
{
    return zentrix_field_has_attribute(field, attribute) != 0;
}
int scripting_type_get_type(ScriptingTypePtr type) { return zentrix_type_get_type(type); }
char* scripting_type_get_name(ScriptingTypePtr type) { return zentrix_type_get_name(type); }
ScriptingClassPtr scripting_type_get_class_or_element_class(ScriptingTypePtr type)
{
    return zentrix_type_get_class_or_element_class(type);
}

// ---- Objects, strings, arrays ----
ScriptingObjectPtr scripting_object_new(ScriptingClassPtr klass) { return zentrix_object_new(klass); }
void scripting_object_invoke_default_constructor(ScriptingObjectPtr object, ScriptingExceptionPtr* exception)
{
    zentrix_runtime_object_init_exception(object, exception);
}
ScriptingClassPtr scripting_object_get_class(ScriptingObjectPtr object) { return zentrix_object_get_class(object); }
ScriptingClassPtr scripting_object_get_class(ScriptingObjectPtr object, ScriptingTypeRegistry&)
{
    return zentrix_object_get_class(object);
}
ScriptingStringPtr scripting_string_new(const char* utf8) { return zentrix_string_new_wrapper(utf8); }
ScriptingStringPtr scripting_string_new(const char* utf8, unsigned length) { return zentrix_string_new_len(utf8, length); }
ScriptingStringPtr scripting_string_new(const std::string& utf8)
{
    return zentrix_string_new_len(utf8.data(), static_cast<uint32_t>(utf8.size()));
}

std::string scripting_cpp_string_for(ScriptingStringPtr string)
{
    if (!string)
        return std::string();
    const int units = zentrix_string_length(string);
    if (units <= 0)
        return std::string();
    std::string bytes(static_cast<size_t>(units) * 4, '\0');
    int byteCount = static_cast<int>(bytes.size());
    ConvertUTF16toUTF8(reinterpret_cast<const UTF16*>(zentrix_string_chars(string)), units, bytes.data(), byteCount);
    bytes.resize(static_cast<size_t>(byteCount));
    return bytes;
}

ScriptingArrayPtr scripting_array_new(ScriptingClassPtr elementClass, int, uintptr_t length)
{
    return zentrix_array_new(elementClass, length);
}
ScriptingClassPtr scripting_array_class_get(ScriptingClassPtr elementClass, int rank)
{
    return zentrix_array_class_get(elementClass, static_cast<uint32_t>(rank));
}
uintptr_t scripting_array_length(ScriptingArrayPtr array) { return zentrix_array_length(array); }
uintptr_t GetScriptingArraySize(ScriptingArrayPtr array) { return array ? zentrix_array_length(array) : 0; }
void* scripting_array_element_ptr(ScriptingArrayPtr array, int index, int elementSize)
{
    return reinterpret_cast<char*>(array) + zx::kArrayHeaderSize + static_cast<ptrdiff_t>(index) * elementSize;
}
ScriptingArrayPtr scripting_cast_object_to_array(ScriptingObjectPtr object)
{
    return reinterpret_cast<ScriptingArrayPtr>(object);
}

namespace Scripting
{
void RuntimeObjectInitLogException(ScriptingObjectPtr object)
{
    if (!object)
        return;
    ScriptingExceptionPtr exception = nullptr;
    zentrix_runtime_object_init_exception(object, &exception);
    if (exception)
        LogException(exception, 0, "");
}

ScriptingObjectPtr& GetScriptingArrayObjectElementImpl(ScriptingArrayPtr array, int index)
{
    return *static_cast<ScriptingObjectPtr*>(scripting_array_element_ptr(array, index, sizeof(void*)));
}
ScriptingStringPtr& GetScriptingArrayStringElementImpl(ScriptingArrayPtr array, int index)
{
    return *static_cast<ScriptingStringPtr*>(scripting_array_element_ptr(array, index, sizeof(void*)));
}
ScriptingObjectPtr GetScriptingArrayObjectElementNoRefImpl(ScriptingArrayPtr array, int index)
{
    return GetScriptingArrayObjectElementImpl(array, index);
}
ScriptingStringPtr GetScriptingArrayStringElementNoRefImpl(ScriptingArrayPtr array, int index)
{
    return GetScriptingArrayStringElementImpl(array, index);
}
void SetScriptingArrayObjectElementImpl(ScriptingArrayPtr array, int index, ScriptingObjectPtr value)
{
    GetScriptingArrayObjectElementImpl(array, index) = value;
}
void SetScriptingArrayStringElementImpl(ScriptingArrayPtr array, int index, ScriptingStringPtr value)
{
    GetScriptingArrayStringElementImpl(array, index) = value;
}

// ---- Wrapper fields ----
namespace
{
// The native twin of the wrapper's reference data, the first field of the script-side `Object`.
struct WrapperReferenceData
{
    int32_t instanceID;
    intptr_t cachedPtr;
};

// Where the reference data sits in a wrapper, read once from the script image's field table; without
// the field the layout rule holds: the first field follows the object header.
uint32_t ReferenceDataOffset()
{
    static const uint32_t s_Offset = [] {
        ZentrixClass* klass = zentrix_class_from_name(zx::FindImage(zx::kEngineImageName), "VeltoEngine", "Object");
        ZentrixField* field =
            klass ? zentrix_class_get_field_from_name(klass, "m_VeltoRuntimeReferenceData") : nullptr;
        return field ? zentrix_field_get_offset(field) : static_cast<uint32_t>(zx::kObjectHeaderSize);
    }();
    return s_Offset;
}

WrapperReferenceData& ReferenceDataOf(ScriptingObjectPtr wrapper)
{
    return *reinterpret_cast<WrapperReferenceData*>(reinterpret_cast<char*>(wrapper) + ReferenceDataOffset());
}
} // namespace

void* GetCachedPtrFromScriptingWrapper(ScriptingObjectPtr wrapper)
{
    return wrapper ? reinterpret_cast<void*>(ReferenceDataOf(wrapper).cachedPtr) : nullptr;
}
void SetCachedPtrOnScriptingWrapper(ScriptingObjectPtr wrapper, void* pointer)
{
    intptr_t& cached = ReferenceDataOf(wrapper).cachedPtr;
    if (!pointer && cached)
        zx::CountEngineLinkCut();
    cached = reinterpret_cast<intptr_t>(pointer);
}
int GetInstanceIDFromScriptingWrapper(ScriptingObjectPtr wrapper)
{
    return wrapper ? ReferenceDataOf(wrapper).instanceID : 0;
}
void SetInstanceIDOnScriptingWrapper(ScriptingObjectPtr wrapper, int instanceID)
{
    ReferenceDataOf(wrapper).instanceID = instanceID;
}

// ---- Raising ----
namespace
{
const size_t kRaiseBufferSize = 5120;

std::string FormatMessage(const char* format, va_list args)
{
    char buffer[kRaiseBufferSize];
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    return buffer;
}
} // namespace

void RaiseDotNetExceptionImpl(const char* nameSpace, const char* name, const char* format, va_list args)
{
    const std::string message = FormatMessage(format, args);
    zentrix_raise_exception(zentrix_exception_from_name_msg(zentrix_get_corlib(), nameSpace, name, message.c_str()));
}

void RaiseMonoException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string message = FormatMessage(format, args);
    va_end(args);
    MonoManager* manager = GetMonoManagerPtr();
    ScriptingImagePtr image = manager ? manager->GetImageFromAssemblyIndex(0) : nullptr;
    // Without the engine image the class library's general exception carries the message.
    ZentrixException* e = image ? zentrix_exception_from_name_msg(image, "VeltoEngine", "VeltoException", message.c_str())
                                : nullptr;
    if (!e)
        e = zentrix_exception_from_name_msg(zentrix_get_corlib(), "System", "Exception", message.c_str());
    zentrix_raise_exception(e);
}

#define RAISE_DOTNET(ns, name)                    \
    va_list args;                                \
    va_start(args, format);                      \
    RaiseDotNetExceptionImpl(ns, name, format, args)

void RaiseNullException(const char* format, ...) { RAISE_DOTNET("System", "NullReferenceException"); }
void RaiseArgumentException(const char* format, ...) { RAISE_DOTNET("System", "ArgumentException"); }
void RaiseSecurityException(const char* format, ...) { RAISE_DOTNET("System.Security", "SecurityException"); }
#undef RAISE_DOTNET

void RaiseNullExceptionObject(ScriptingObjectPtr) { RaiseNullException("%s", ""); }

// ---- Other helpers ----
bool IsSystemCollectionsGenericList(ScriptingClassPtr klass)
{
    return klass && std::strcmp(zentrix_class_get_name(klass), "List`1") == 0 &&
           zentrix_class_get_image(klass) == zentrix_get_corlib();
}

ScriptingFieldPtr BackingArrayFieldForListOfT(ScriptingClassPtr klass)
{
    if (!IsSystemCollectionsGenericList(klass))
        return nullptr;
    void* iterator = nullptr;
    zentrix_class_get_fields(klass, &iterator);
    return zentrix_class_get_fields(klass, &iterator);
}

std::string ErrorMessageForUnsupportedEnumField(ScriptingFieldPtr field)
{
    char* typeName = zentrix_type_get_name(zentrix_field_get_type(field));
    char buffer[1024];
    std::snprintf(buffer, sizeof(buffer), "Unsupported enum type '%s' used for field '%s' in class '%s'", typeName,
                  zentrix_field_get_name(field), zentrix_class_get_name(zentrix_field_get_parent(field)));
    zentrix_free(typeName);
    return buffer;
}
} // namespace Scripting

// ---- GC handles ----
uint32_t scripting_gchandle_new(ScriptingObjectPtr object) { return zentrix_gchandle_new(object, 1); }
ScriptingObjectPtr scripting_gchandle_get_target(uint32_t handle) { return zentrix_gchandle_get_target(handle); }
void scripting_gchandle_free(uint32_t handle) { zentrix_gchandle_free(handle); }
void scripting_gc_safepoint() { zentrix_gc_safepoint(); }

void mono_add_internal_call(const char* name, const void* function) { zentrix_add_internal_call(name, function); }

// ---- Threads ----
namespace
{
struct AttachedThread
{
    std::thread::id threadID;
    ScriptingThreadPtr thread = nullptr;
    int count = 0;
};
AttachedThread m_AttachedThreads[4];
std::recursive_mutex s_AttachMutex;

uintptr_t ThreadToken(std::thread::id id) { return std::hash<std::thread::id>()(id) | 1; }
} // namespace

ScriptingDomainPtr scripting_domain_get() { return zentrix_domain_get(); }
ScriptingThreadPtr scripting_thread_attach(ScriptingDomainPtr domain) { return zentrix_thread_attach(domain); }
void scripting_thread_detach(ScriptingThreadPtr thread) { zentrix_thread_detach(thread); }

uintptr_t AttachScriptingThread(ScriptingDomainPtr domain)
{
    std::lock_guard<std::recursive_mutex> lock(s_AttachMutex);
    const std::thread::id self = std::this_thread::get_id();
    for (AttachedThread& slot : m_AttachedThreads)
    {
        if (slot.count > 0 && slot.threadID == self)
        {
            ++slot.count;
            return ThreadToken(self);
        }
        if (slot.count == 0)
        {
            slot.threadID = self;
            slot.thread = scripting_thread_attach(domain);
            slot.count = 1;
            return ThreadToken(self);
        }
    }
    return 0;
}

bool DetachScriptingThread(uintptr_t)
{
    std::lock_guard<std::recursive_mutex> lock(s_AttachMutex);
    const std::thread::id self = std::this_thread::get_id();
    for (AttachedThread& slot : m_AttachedThreads)
    {
        if (slot.count == 0 || slot.threadID != self)
            continue;
        if (--slot.count == 0)
        {
            scripting_thread_detach(slot.thread);
            slot = AttachedThread();
        }
        return true;
    }
    return false;
}

// ---- Liveness scans ----
ZentrixLivenessState* scripting_liveness_calculation_begin(ScriptingClassPtr klass, int maximum,
                                                           ZentrixLivenessCallback callback, void* userData)
{
    return zentrix_velto_liveness_calculation_begin(klass, maximum, callback, userData);
}
void scripting_liveness_calculation_from_root(ScriptingObjectPtr root, ZentrixLivenessState* state)
{
    zentrix_velto_liveness_calculation_from_root(root, state);
}
void scripting_liveness_calculation_from_statics(ZentrixLivenessState* state)
{
    zentrix_velto_liveness_calculation_from_statics(state);
}
void scripting_liveness_calculation_end(ZentrixLivenessState* state) { zentrix_velto_liveness_calculation_end(state); }

// ---- Start-up ----
void InitializeScriptingBackend()
{
    Scripting::InstallScriptingWrapperAccess();
    // Registering again replaces each entry with itself, so a back end started before the modules
    // registered still gets their internal calls the next time it is asked.
    RunEngineStep(kEngineStepRegisterInternalCalls);
    static bool s_Started = false;
    if (s_Started)
        return;
    s_Started = true;
    zx::RegisterScriptImages();
    zentrix_init("ZENTRIX Root Domain");
    zentrix_runtime_unhandled_exception_policy_set(0);
    zentrix_set_commandline_arguments(GetArgc(), GetArgv(), nullptr);
}

bool InitializeZentrixFromMain(const char* configFolder)
{
    zentrix_set_config_dir(configFolder);
    return true;
}
