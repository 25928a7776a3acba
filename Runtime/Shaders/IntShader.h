// IntShader and SubShader: the runtime form of one parsed shader, an ordered list of alternative
// subshaders made of passes, with the active subshader, render queue and per-rendering-path choice.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Shaders/ShaderPass.h"

class Shader;
class ShaderErrors;

namespace Tintforge
{
struct ParserShader;
struct ParserSubShader;

// The shaders a shader text names (fallback, UsePass, dependencies), in the asset's order.
typedef std::vector<PPtr<Shader>> ShaderDependencyList;

class SubShader
{
public:
    SubShader() = default;
    ~SubShader();
    SubShader(const SubShader&) = delete;
    SubShader& operator=(const SubShader&) = delete;

    static SubShader* CreateFromParsedSubShader(const ParserSubShader& parsed, ShaderDependencyList& dependencies,
                                                bool useDependencies, ShaderErrors& errors, const Shader* shader);
    // A copy sharing the passes.
    static SubShader* CreateFromSubShader(const SubShader& source);

    void PostLoad();
    void FindNamedPasses(const std::string& name, std::vector<Pass*>& out) const;
    void CollectChannels(const PropertySheet* sheet);
    bool IsSubShaderSupported(const PropertySheet* sheet, const char* shaderName);
    void MainThreadCleanup();

    int GetTotalPassCount() const { return int(m_Passes.size()); }
    int GetValidPassCount() const { return m_ValidPassCount; }
    Pass* GetPass(int i) const { return m_Passes[size_t(i)]; }
    const ShaderTagMap& GetTags() const { return m_Tags; }
    int GetTag(int tag) const;
    int GetLOD() const { return m_LOD; }
    int GetPathFlags() const { return m_PathFlags; }
    bool HasForwardAddPass() const { return m_HasForwardAdd; }
    bool GetForwardAddFullShadows() const { return m_ForwardAddFullShadows; }
    bool GetCastsShadows() const { return m_CastsShadows; }
    int GetShadowCasterPassIndex() const { return m_ShadowCasterPass; }
    int GetShadowCollectorPassIndex() const { return m_ShadowCollectorPass; }
    int GetRenderQueue() const { return m_RenderQueue; }
    uint32_t GetChannels() const { return m_Channels; }
    std::vector<int>& GetStateProperties() { return m_StateProperties; }

private:
    friend class IntShader;
    void AppendPass(Pass* pass) { m_Passes.push_back(pass); }

    std::vector<Pass*> m_Passes;
    int m_ValidPassCount = 0;
    ShaderTagMap m_Tags;
    uint32_t m_Channels = 0;
    int m_LOD = 0;
    int m_PathFlags = 0;
    bool m_HasForwardAdd = false;
    bool m_ForwardAddFullShadows = false;
    bool m_CastsShadows = true;
    int m_ShadowCasterPass = -1;
    int m_ShadowCollectorPass = -1;
    int m_RenderQueue = -1;
    std::vector<int> m_StateProperties;
};

class IntShader
{
public:
    enum
    {
        kPathVertexLit = 0,
        kPathVertexLitLightmaps = 1,
        kPathForward = 2,
        kPathPrepass = 3,
        kPathCount = 4
    };

    IntShader();
    ~IntShader();
    IntShader(const IntShader&) = delete;
    IntShader& operator=(const IntShader&) = delete;

    static IntShader* CreateFromParsedShader(const ParserShader& parsed, ShaderDependencyList& dependencies,
                                             bool useDependencies, ShaderErrors& errors, const Shader* shader);

    void PostLoad();
    int GetTag(int tag, bool activeOnly) const;
    int GetRenderQueue(int subShaderIndex) const;
    int GetRenderQueue() const { return m_RenderQueue; }
    // The shader name of the dependency entry of that name; empty when none.
    std::string GetDependency(const std::string& name) const;
    PropertySheet* MakeProperties() const;
    void ResolveFallback(ShaderDependencyList& dependencies, bool useDependencies);
    void LinkShader(ShaderDependencyList& dependencies, bool useDependencies);
    void CreateStateBlocksForKey(uint32_t key, const PropertySheet* sheet);
    void MainThreadCleanup();

    int GetSubShaderCount() const { return int(m_SubShaders.size()); }
    SubShader& GetSubShader(int i) const { return *m_SubShaders[size_t(i)]; }
    SubShader& GetActiveSubShader() const { return *m_SubShaders[size_t(m_ActiveSubShader)]; }
    int GetActiveSubShaderIndex() const { return m_ActiveSubShader; }
    // The first pass of the active subshader, or null.
    const Pass* GetActiveFirstPass() const;
    int GetPathSubShader(int path) const { return m_PathSubShaders[path]; }
    void SetMaximumLOD(int lod) { m_MaximumLOD = lod; }
    int GetMaximumLOD() const { return m_MaximumLOD; }
    bool GetIgnoreProjector() const { return m_IgnoreProjector; }
    const std::vector<int>& GetStateBlockProperties() const { return m_StateBlockProperties; }
    const PropertySheet* GetDefaultProperties() const { return m_DefaultProperties; }
    const std::string& GetFallbackName() const { return m_FallbackName; }
    const std::string& GetCustomEditorName() const { return m_CustomEditorName; }

private:
    std::vector<SubShader*> m_SubShaders;
    int m_ActiveSubShader = 0;
    int m_PathSubShaders[kPathCount] = {-1, -1, -1, -1};
    int m_RenderQueue = 2000;
    int m_MaximumLOD = -1;
    bool m_IgnoreProjector = false;
    std::vector<int> m_StateBlockProperties;
    PropertySheet* m_DefaultProperties = nullptr;
    std::string m_CustomEditorName;
    std::string m_FallbackName;
    std::vector<std::pair<std::string, std::string>> m_Dependencies;
};

// Queue name (BACKGROUND, GEOMETRY, ALPHATEST, TRANSPARENT, OVERLAY, any letter case) with an optional
// signed offset; false when no name matches (the output is then untouched).
bool ParseQueueAndOffset(const char* text, int& outQueue);
// Index of the first of the subshader's valid passes with that light mode; -1 when none.
int FindLightModePass(const SubShader& subShader, ShaderPassType lightMode);
// The first pass of any subshader with that light mode (shadow caster or collector); null when none.
Pass* FindLightModePass(const IntShader* shader, ShaderPassType lightMode);
} // namespace Tintforge
