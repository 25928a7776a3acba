// Material: a shader with its property values. Here its class identity; shaders, properties and passes
// come with the shader subsystem.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"

namespace Velto
{
class Material : public NamedObject
{
public:
    typedef NamedObject Super;
    Material(ObjectMemLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    static constexpr int GetClassIDStatic() { return kMaterialClassID; }
    int GetClassIDVirtualInternal() const override { return kMaterialClassID; }
};
}  // namespace Velto

void RegisterClass_Material();
