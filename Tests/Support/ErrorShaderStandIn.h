// A parsed error shader made the default for one test: materials without a shader draw with it, and load
// without reaching for the engine's built-in resources. Forgotten again at the end of the scope.
#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Shaders/Shader.h"

class ErrorShaderStandIn
{
public:
    ErrorShaderStandIn()
    {
        Shader* shader =
            static_cast<Shader*>(Object::Produce(kShaderClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
        shader->SetShaderScript("Shader \"Hidden/InternalErrorShader\" { SubShader { Pass { Color (1,0,1,1) } } }");
        Shader::SetDefaultShaderForTests(shader);
    }
    ~ErrorShaderStandIn()
    {
        Shader::UnloadDefaultTintforgeShader();
        Shader::ResetDefaultShadersForTests();
    }
    ErrorShaderStandIn(const ErrorShaderStandIn&) = delete;
    ErrorShaderStandIn& operator=(const ErrorShaderStandIn&) = delete;
};
