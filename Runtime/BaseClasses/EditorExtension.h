// EditorExtension: the common base of scene and asset classes; it adds only its class identity.
#pragma once

#include "Runtime/BaseClasses/BaseObject.h"

class EditorExtension : public Object
{
public:
    typedef Object Super;
    EditorExtension(ObjectMemLabel label, ObjectCreationMode mode) : Object(label, mode) {}

    static constexpr int GetClassIDStatic() { return kEditorExtensionClassID; }
    int GetClassIDVirtualInternal() const override { return kEditorExtensionClassID; }
};

void RegisterClass_EditorExtension();
