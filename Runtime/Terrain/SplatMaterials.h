// SplatMaterials: one terrain renderer's shaders and materials: a material per pass of four splats and the
// base-map material that draws far patches.
#pragma once

#include "Runtime/BaseClasses/PPtr.h"

class Shader;
class TerrainData;
namespace Velto
{
class Material;
}

class SplatMaterials
{
public:
    // Passes of four splats; more splats are not drawn.
    static const int kMaxPasses = 32;

    explicit SplatMaterials(PPtr<TerrainData> terrain);
    ~SplatMaterials();
    SplatMaterials(const SplatMaterials&) = delete;
    SplatMaterials& operator=(const SplatMaterials&) = delete;

    void LoadSplatShaders(Velto::Material* templateMaterial);
    // The pass-material slots; `count` gets the number of passes to draw.
    Velto::Material** GetMaterials(Velto::Material* templateMaterial, int& count);
    Velto::Material* GetSplatBaseMaterial(Velto::Material* templateMaterial);
    void SetupSplat(Velto::Material& material, int slot, int splat, bool normalMaps);
    void Cleanup();

    Shader* GetBaseMapShader() const { return m_BaseMapShader; }
    Shader* GetSplatShader(int index) const { return m_SplatShaders[index]; }

private:
    PPtr<TerrainData> m_TerrainData;
    Shader* m_BaseMapShader = nullptr;
    Shader* m_SplatShaders[2] = {nullptr, nullptr};
    Velto::Material* m_Materials[kMaxPasses] = {};
    int m_MaterialIDs[kMaxPasses] = {};
    Velto::Material* m_BaseMapMaterial = nullptr;
    int m_BaseMapMaterialID = 0;
    Velto::Material* m_TemplateMaterial = nullptr;
    bool m_TooManySplatsLogged = false;
};
