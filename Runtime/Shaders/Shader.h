// Shader: the asset carrying one Tintforge shader text and, once parsed, its runtime form. A shader
// that cannot be parsed or run draws as the built-in error shader.
#pragma once

#include <string>
#include <vector>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Mono/TextAsset.h"

class ChannelAssigns;
namespace Tintforge
{
class IntShader;
class Pass;
class PropertySheet;
} // namespace Tintforge

class Shader : public TextAsset
{
public:
    typedef TextAsset Super;
    Shader(ObjectMemLabel label, ObjectCreationMode mode);
    ~Shader() override;

    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kShaderClassID; }
    int GetClassIDVirtualInternal() const override { return kShaderClassID; }

    bool MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AwakeFromLoadThreaded() override;
    // The name written in the shader text.
    const char* GetName() const override { return m_ParsedName.c_str(); }
    const std::string& GetScriptClassName() const override { return m_ParsedName; }
    using TextAsset::SetScript;
    void SetScript(const std::string& text) override { SetShaderScript(text); }
    // Replaces the text and parses it; true when the shader can run (it is not the error shader's form).
    bool SetShaderScript(const std::string& text);

    void Parse(const char* text, size_t length);
    void PostLoad();
    bool IsSupported() const;
    bool NeedsParsing() const { return m_NeedsParsing; }
    Tintforge::PropertySheet* MakeProperties() const;
    const ChannelAssigns* SetPass(int subShader, int pass, uint32_t stateKey, const Tintforge::PropertySheet* sheet);
    int GetActiveSubShaderIndex() const;
    Tintforge::Pass* GetShadowCasterPassToUse(int subShader) const;
    Tintforge::Pass* GetShadowCollectorPassToUse(int subShader) const;
    int GetSubShaderWithTagValue(int tag, int value) const;
    Shader* GetDependency(const std::string& name);

    Tintforge::IntShader* GetRuntimeShader() const { return m_RuntimeShader; }
    const std::string& GetParsedName() const { return m_ParsedName; }
    std::vector<PPtr<Shader>>& GetDependencies() { return m_Dependencies; }
    bool GetShaderIsBaked() const { return m_ShaderIsBaked; }
    void SetShaderIsBaked(bool baked) { m_ShaderIsBaked = baked; }

    // The built-in error shader, fetched on first use; null while the resource is missing.
    static Shader* GetDefault();
    static Tintforge::IntShader* GetDefaultRuntimeShader();
    static void LoadDefaultShaders();
    static Shader* GetScreenClearShader();
    // Queues a shader whose programs failed at draw time; the next HandleShadersWithErrors swaps it.
    static void MarkShaderHasErrors(const Shader* shader);
    static void HandleShadersWithErrors();
    static size_t GetShadersWithErrorsCount();
    static void DeleteAllShaders(std::vector<int>& out);
    static void RecreateAllShaders(const std::vector<int>& shaders);
    static void ReloadAllShaders();
    static void InvalidateAllDisplayLists();
    static void UnloadDefaultTintforgeShader();
    // Forgets the remembered built-in shaders (tests and clean-up).
    static void ResetDefaultShadersForTests();
    // Makes a parsed shader the error shader without the built-in resources (tests).
    static void SetDefaultShaderForTests(Shader* shader);

private:
    void DropRuntimeShader();

    Tintforge::IntShader* m_RuntimeShader = nullptr;
    Tintforge::Pass* m_ShadowCasterPass = nullptr;
    Tintforge::Pass* m_ShadowCollectorPass = nullptr;
    std::string m_ParsedName;
    std::vector<PPtr<Shader>> m_Dependencies;
    bool m_ShaderIsBaked = false;
    bool m_NeedsParsing = false;
};

void RegisterClass_Shader();
// Engine shutdown: the default runtime shader and the Tintforge runtime go.
void CleanupShaders();
