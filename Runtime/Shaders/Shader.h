// Shader: the shader asset, its source kept as text. Here its class identity; parsing and passes come
// with the shader subsystem.
#pragma once

#include "Runtime/Mono/TextAsset.h"

class Shader : public TextAsset
{
public:
    typedef TextAsset Super;
    Shader(ObjectMemLabel label, ObjectCreationMode mode) : TextAsset(label, mode) {}

    static constexpr int GetClassIDStatic() { return kShaderClassID; }
    int GetClassIDVirtualInternal() const override { return kShaderClassID; }
};

void RegisterClass_Shader();
