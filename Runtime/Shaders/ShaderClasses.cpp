// Material: class registration (the shader's is beside the shader).
#include "Runtime/Shaders/Material.h"

void RegisterClass_Material()
{
    RegisterInitializeClassCallback(kMaterialClassID, &RegisterClassWithSuper<Velto::Material>, nullptr, nullptr,
                                    nullptr);
}
