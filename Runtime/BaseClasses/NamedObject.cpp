// EditorExtension and NamedObject: registration, the stored name and its transfer routine.
#include "Runtime/BaseClasses/NamedObject.h"

#include <cstring>

#include "Runtime/Serialize/SerializeUtility.h"

// Keeps an object's name and transfers it after the base class's data; a null name is stored as an
// empty string, so GetName has text to return in either case.
void NamedObject::SetName(const char* name)
{
    if (!name)
        name = "";
    // Also covers SetName(GetName()): equal text returns here, before m_Name would be assigned
    // from its own buffer.
    if (std::strcmp(name, m_Name.c_str()) == 0)
        return;
    m_Name = name;
}

template<class TransferFunction>
void NamedObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Name, "m_Name", kMetaHidden);
}

IMPLEMENT_OBJECT_SERIALIZE(NamedObject)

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
