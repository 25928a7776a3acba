// The shader tests' fixture: the object registry with a recording device, shaders made from text, and
// the shader system's process state (global sheet, keywords, fog, LOD, error queue) reset afterwards.
#pragma once

#include <string>

#include "External/tintforge/Library/FastPropertyName.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Graphics/TextureFixture.h"

class ShaderFixture : public TextureFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A shader parsed from the text on the current device.
    Shader* MakeShader(const std::string& text);
    // The same, made the error shader every unsupported shader falls back to.
    Shader* MakeErrorShader();

    static Tintforge::FastPropertyName Name(const char* name) { return Tintforge::FastPropertyName(name); }
};

// A shader whose one pass draws with fixed-function state only.
extern const char* const kPlainShaderText;
