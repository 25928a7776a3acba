// The shader tests' fixture.
#include "Tests/Runtime/Shaders/ShaderFixture.h"

#include <climits>

#include "External/tintforge/Library/ShaderKeywords.h"
#include "External/tintforge/Library/TintforgeRuntime.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderPass.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Shaders/ShaderState.h"

const char* const kPlainShaderText = "Shader \"Plain\" { SubShader { Pass { Color (1,0,0,1) } } }";

// The base class goes first because the shader runtime is brought up on what it prepares; TearDown
// undoes both in the opposite order.
void ShaderFixture::SetUp()
{
    TextureFixture::SetUp();
    Tintforge::InitShaderRuntime();
}

void ShaderFixture::TearDown()
{
    // The error queue is handled while the shaders still exist, before the loop below destroys
    // every object.
    Shader::HandleShadersWithErrors();
    std::vector<Object*> all;
    Object::FindObjectsOfType(kObjectClassID, &all, false);
    for (Object* object : all)
        DestroySingleObject(object);
    Shader::UnloadDefaultTintforgeShader();
    Shader::ResetDefaultShadersForTests();
    // These are process-wide values that outlive the objects, so a test that changed fog, stencil
    // or the LOD limit would otherwise alter the next one.
    Tintforge::GetGlobalProperties().Clear();
    Tintforge::ClearGrabPassFrameState();
    g_ShaderKeywords.Reset();
    Tintforge::g_GlobalFogMode = 0;
    Tintforge::g_GlobalAllowShaderStencil = true;
    Tintforge::g_GlobalMaximumShaderLOD = INT_MAX;
    TextureFixture::TearDown();
}

Shader* ShaderFixture::MakeShader(const std::string& text)
{
    Shader* shader = Create<Shader>();
    shader->SetShaderScript(text);
    return shader;
}

// The default shader set here lasts until TearDown resets the default shaders.
Shader* ShaderFixture::MakeErrorShader()
{
    Shader* shader = MakeShader("Shader \"Hidden/InternalErrorShader\" { SubShader { Pass { Color (1,0,1,1) } } }");
    Shader::SetDefaultShaderForTests(shader);
    return shader;
}
