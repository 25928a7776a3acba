// TrackedReferenceBase: releasing the script object of a native record.
#include "Runtime/Mono/TrackedReferenceBase.h"

#include "Runtime/Mono/ScriptingBackend.h"

// Detaches the script object before freeing the handle, since the handle is what leads to that
// object.
TrackedReferenceBase::~TrackedReferenceBase()
{
    if (m_MonoObjectReference == 0)
        return;
    // A null target skips the detaching, but the handle is still freed.
    if (ScriptingObjectPtr object = scripting_gchandle_get_target(m_MonoObjectReference))
    {
        ScriptingFieldPtr field = nullptr;
        for (ScriptingClassPtr c = scripting_object_get_class(object); c && !field; c = scripting_class_get_parent(c))
            field = scripting_class_get_field_from_name(c, "m_Ptr");
        if (field)
            *reinterpret_cast<void**>(reinterpret_cast<char*>(object) + scripting_field_get_offset(field)) = nullptr;
    }
    scripting_gchandle_free(m_MonoObjectReference);
    m_MonoObjectReference = 0;
}
