// EditorExtension and NamedObject: registration and the stored name.
#include "Runtime/BaseClasses/NamedObject.h"

#include <cstring>

void NamedObject::SetName(const char* name)
{
    if (!name)
        name = "";
    if (std::strcmp(name, m_Name.c_str()) == 0)
        return;
    m_Name = name;
}

void RegisterClass_EditorExtension()
{
    RegisterInitializeClassCallback(kEditorExtensionClassID, &RegisterClassWithSuper<EditorExtension>, nullptr,
                                    nullptr, nullptr);
}

void RegisterClass_NamedObject()
{
    RegisterInitializeClassCallback(kNamedObjectClassID, &RegisterClassWithSuper<NamedObject>, nullptr, nullptr,
                                    nullptr);
}
