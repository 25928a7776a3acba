// The material tests' fixture: the shader fixture with an error shader, a switchable colour space and the
// keyword table rebuilt afterwards.
#pragma once

#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Runtime/Shaders/ShaderFixture.h"

class MaterialFixture : public ShaderFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    static void SetLinear(bool linear) { s_Linear = linear; }
    Velto::Material* MakeMaterial(Shader* shader) { return Velto::Material::CreateMaterial(shader, 0); }

    // A geometry-queue shader with a colour, a vector, a float and a texture property.
    static const char* const kLitShaderText;
    Shader* m_ErrorShader = nullptr;

private:
    static bool s_Linear;
    ModuleHooks m_SavedHooks;
};

bool Near(const ColorRGBAf& a, const ColorRGBAf& b, float tolerance = 0.002f);
