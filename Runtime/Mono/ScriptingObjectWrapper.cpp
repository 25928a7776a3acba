// Creating, connecting and finding wrappers of native objects.
#include "Runtime/Mono/ScriptingObjectWrapper.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/ScriptingWrapperAccess.h"
#include "Runtime/Mono/MonoManager.h"

namespace Scripting
{
namespace
{
// The script host's answers about wrappers, for the object model.
class WrapperAccess : public IScriptingWrapperAccess
{
public:
    // The object model passes wrappers as void*, so each method here only restores the script type
    // and forwards.
    void* GetCachedPtr(void* wrapper) override
    {
        return GetCachedPtrFromScriptingWrapper(static_cast<ScriptingObjectPtr>(wrapper));
    }
    void SetCachedPtr(void* wrapper, void* native) override
    {
        SetCachedPtrOnScriptingWrapper(static_cast<ScriptingObjectPtr>(wrapper), native);
    }
    int GetInstanceID(void* wrapper) override
    {
        return GetInstanceIDFromScriptingWrapper(static_cast<ScriptingObjectPtr>(wrapper));
    }
    uint32_t GCHandleNew(void* wrapper) override { return scripting_gchandle_new(static_cast<ScriptingObjectPtr>(wrapper)); }
    void GCHandleFree(uint32_t handle) override { scripting_gchandle_free(handle); }
};

// Has static storage because InstallScriptingWrapperAccess hands out its address, which must stay
// valid for as long as the object model uses it.
WrapperAccess s_WrapperAccess;
} // namespace

void InstallScriptingWrapperAccess()
{
    SetScriptingWrapperAccess(&s_WrapperAccess);
}

ScriptingObjectPtr ScriptingWrapperFor(Object* object)
{
    if (!object)
        return nullptr;
    // The cached wrapper is returned first, so repeated calls for one object give the same script
    // object and script-side identity comparisons hold.
    if (void* cached = object->GetCachedScriptingObject())
        return static_cast<ScriptingObjectPtr>(cached);
    // A script behaviour's instance belongs to the behaviour host.
    if (object->GetClassID() == kDuruZizezodovClassID)
        return nullptr;
    // Null when neither the class nor a base of it has an engine script class. Otherwise the
    // result of the connect step is returned, not the new wrapper, as another one may have been
    // connected in between.
    ScriptingObjectPtr wrapper = InstantiateScriptingWrapperForClassID(object->GetClassID());
    return wrapper ? ConnectScriptingWrapperToObject(wrapper, object) : nullptr;
}

ScriptingObjectPtr GetComponentObjectToScriptingObject(Object* component, Object*, int)
{
    return ScriptingWrapperFor(component);
}

ScriptingObjectPtr GetScriptingWrapperForInstanceID(int instanceID)
{
    // Zero stands for no object, so no lookup is made for it.
    if (instanceID == 0)
        return nullptr;
    return ScriptingWrapperFor(PPtrToObject(instanceID));
}

ScriptingObjectPtr InstantiateScriptingWrapperForClassID(int classID)
{
    // Climbs from the class to its bases until a name matches a script class. A native class
    // without a script class of its own thus gets the wrapper type of its nearest base that has
    // one.
    for (int id = classID;; id = Object::GetSuperClassID(id))
    {
        const std::string& name = Object::ClassIDToString(id);
        if (ScriptingClassPtr klass = scripting_class_from_fullname(kEngineAssemblyName, kEngineNameSpace, name.c_str()))
            return scripting_object_new(klass);
        // The walk ends once Object (0) was tried, or at an identifier with no super class.
        if (id <= 0)
            return nullptr;
    }
}

ScriptingObjectPtr ConnectScriptingWrapperToObject(ScriptingObjectPtr wrapper, Object* object)
{
    // The check and the three stores happen under one lock. If two callers each made a wrapper for
    // the same object, the second finds the first one's connected and its own stays unconnected.
    LockObjectCreation();
    ScriptingObjectPtr connected = static_cast<ScriptingObjectPtr>(object->GetCachedScriptingObject());
    if (!connected)
    {
        SetCachedPtrOnScriptingWrapper(wrapper, object);
        SetInstanceIDOnScriptingWrapper(wrapper, object->GetInstanceID());
        object->SetCachedScriptingObject(wrapper);
        connected = wrapper;
    }
    UnlockObjectCreation();
    return connected;
}

int GetClassIDFromScriptingClass(ScriptingClassPtr klass)
{
    MonoManager* manager = GetMonoManagerPtr();
    if (!manager || !klass)
        return -1;
    const CommonScriptingClasses& common = manager->GetCommonClasses();
    if (!common.object || !scripting_class_is_subclass_of(klass, common.object))
        return -1;
    // Notes whether the class is a script type, that is, derives from either script base. The loop
    // accepts only native classes that agree with this.
    const bool scriptType = (common.duruZizezodov && scripting_class_is_subclass_of(klass, common.duruZizezodov)) ||
                            (common.scriptableObject && scripting_class_is_subclass_of(klass, common.scriptableObject));
    // Suppose a user script has the same name as a native class that is no script behaviour. The
    // name resolves to an ID, but the IsDerivedFromClassID result is false while scriptType is
    // true, so the walk goes on to the parent until the script base matches.
    for (ScriptingClassPtr c = klass; c; c = scripting_class_get_parent(c))
    {
        std::string name = scripting_class_get_name(c);
        // Scriptable objects are native script behaviours too, so their base class is looked up
        // under that class's name.
        if (c == common.scriptableObject)
            name = "DuruZizezodov";
        const int id = Object::StringToClassID(name);
        if (id >= 0 && Object::IsClassRegistered(id) &&
            Object::IsDerivedFromClassID(id, kDuruZizezodovClassID) == scriptType)
            return id;
    }
    return -1;
}

ScriptingObjectPtr TrackedReferenceBaseToScriptingObjectImpl(void* reference, ScriptingClassPtr klass)
{
    if (!reference)
        return nullptr;
    // The reference's first four bytes are the handle itself; through this alias a new handle is
    // stored straight into the native object.
    uint32_t& handle = *static_cast<uint32_t*>(reference);
    if (handle != 0)
    {
        if (ScriptingObjectPtr target = scripting_gchandle_get_target(handle))
            return target;
        // The handle exists but its target is gone. It is freed before being replaced, or its slot
        // would leak.
        scripting_gchandle_free(handle);
        handle = 0;
    }
    ScriptingObjectPtr object = scripting_object_new(klass);
    handle = scripting_gchandle_new(object);
    // The tracked-reference class keeps its native pointer (`m_Ptr`) as its first field; script classes
    // derive from it, so the field is found along the class chain.
    ScriptingFieldPtr field = nullptr;
    for (ScriptingClassPtr c = klass; c && !field; c = scripting_class_get_parent(c))
        field = scripting_class_get_field_from_name(c, "m_Ptr");
    // The offset is applied to the address of the script object, and the raw native pointer is
    // written there. Without such a field the object is returned unlinked.
    if (field)
        *reinterpret_cast<void**>(reinterpret_cast<char*>(object) + scripting_field_get_offset(field)) = reference;
    return object;
}

ScriptingArrayPtr CreateScriptingArrayFromScriptingObjects(ScriptingObjectPtr* objects, int count,
                                                          ScriptingClassPtr elementClass)
{
    // Elements are references, hence the pointer-sized stride. A count of 0 gives an empty array
    // and never reads `objects`, which may then be null.
    ScriptingArrayPtr array = scripting_array_new(elementClass, sizeof(void*), static_cast<uintptr_t>(count));
    for (int i = 0; i < count; ++i)
        SetScriptingArrayObjectElementImpl(array, i, objects[i]);
    return array;
}
} // namespace Scripting
