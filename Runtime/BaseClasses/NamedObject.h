// NamedObject: the base of every asset class; adds the stored name.
#pragma once

#include <string>

#include "Runtime/BaseClasses/EditorExtension.h"

class NamedObject : public EditorExtension
{
public:
    typedef EditorExtension Super;
    NamedObject(ObjectMemLabel label, ObjectCreationMode mode) : EditorExtension(label, mode) {}

    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kNamedObjectClassID; }
    int GetClassIDVirtualInternal() const override { return kNamedObjectClassID; }

    const char* GetName() const override { return m_Name.c_str(); }
    // Keeps the current storage when the name is unchanged.
    void SetName(const char* name) override;

private:
    std::string m_Name;
};

void RegisterClass_NamedObject();
