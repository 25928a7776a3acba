// Shader and Material: class registration.
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

void RegisterClass_Material()
{
    RegisterInitializeClassCallback(kMaterialClassID, &RegisterClassWithSuper<Velto::Material>, nullptr, nullptr,
                                    nullptr);
}

void RegisterClass_Shader()
{
    RegisterInitializeClassCallback(kShaderClassID, &RegisterClassWithSuper<Shader>, nullptr, nullptr, nullptr);
}
