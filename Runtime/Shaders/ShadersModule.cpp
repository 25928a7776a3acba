// The shader module's record: materials and shaders, the shader system's start-up and clean-up, the
// per-frame swap of failed shaders and the screen-clear shader the draw helpers use.
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Graphics/ScreenClearShader.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Modules/ModuleRegistration.h"
#include "Runtime/Shaders/IntShader.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderRenderMaterials.h"
#include "Runtime/Shaders/ShaderCameraEffectServices.h"
#include "Runtime/Shaders/ShaderRuntime.h"

namespace
{
// Plugs the shader code into the engine by handing out function pointers: one registration call
// supplies the class list, the start-up and clean-up steps and a player-loop hook, which run later
// when the engine reaches them. From the loading of the default shaders until clean-up, the draw
// helpers hold a static adapter that asks for the current clear shader on each call and keeps no
// shader pointer itself.
void RegisterShadersClasses(ClassRegistrationContext&)
{
    RegisterClass_Material();
    RegisterClass_Shader();
    RegisterClass_ScriptMapper();
}

// The built-in "Internal-Clear.shader" as the draw helpers see it.
class BuiltinScreenClearShader : public ScreenClearShader
{
public:
    // Zero stands both for a clear shader or runtime that is absent and for one without
    // subshaders; the count test has to come before GetActiveSubShader.
    int GetActiveSubShaderPassCount() const override
    {
        const Tintforge::IntShader* runtime = Runtime();
        return runtime != nullptr && runtime->GetSubShaderCount() > 0 ? runtime->GetActiveSubShader().GetValidPassCount()
                                                                      : 0;
    }
    // Takes the pass from the active subshader, the same one the count came from, and does nothing
    // without a clear shader. The index isn't checked here.
    void ApplyPass(int pass, const Tintforge::PropertySheet* props) override
    {
        if (Shader* shader = Shader::GetScreenClearShader())
            shader->SetPass(shader->GetActiveSubShaderIndex(), pass, 0, props);
    }

private:
    static const Tintforge::IntShader* Runtime()
    {
        Shader* shader = Shader::GetScreenClearShader();
        return shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    }
};
BuiltinScreenClearShader s_BuiltinScreenClear;

void InitializeShaderSystem()
{
    Tintforge::InitShaderRuntime();
}

void LoadDefaultShaders()
{
    Shader::LoadDefaultShaders();
    SetScreenClearShader(&s_BuiltinScreenClear);
}

void CleanupShaderSystem()
{
    // Unhooked before the shaders go, so the draw helpers can't reach the adapter during the
    // teardown.
    SetScreenClearShader(nullptr);
    CleanupShaders();
}
} // namespace

void RegisterSubProgramAccess(); // SubProgramAccess.cpp

void RegisterEngineModule_Shaders()
{
    RegisterSubProgramAccess();
    RegisterShaderRenderMaterials();
    RegisterShaderCameraEffectServices();
    RegisterModuleInfo({&RegisterShadersClasses, nullptr});
    ModuleHooks& hooks = GetModuleHooks();
    hooks.engineSteps[kEngineStepInitializeShaderSystem] = &InitializeShaderSystem;
    hooks.engineSteps[kEngineStepLoadDefaultShaders] = &LoadDefaultShaders;
    hooks.engineSteps[kEngineStepCleanupShaders] = &CleanupShaderSystem;
    hooks.engineSteps[kEngineStepClearAllMaterialProperties] = &Velto::Material::ClearAllMaterialProperties;
    hooks.playerLoop[kPlayerLoopHookHandleShadersWithErrors] = &Shader::HandleShadersWithErrors;
}
