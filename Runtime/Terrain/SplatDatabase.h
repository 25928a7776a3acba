// SplatDatabase: the splat layers of a terrain asset (texture, normal map, tiling), the alpha maps that
// weight them four to a map, and the run-time base map in which they are pre-blended for far patches.
#pragma once

#include <vector>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferMathTypes.h"

class TerrainData;

struct SplatPrototype
{
    PPtr<Texture2D> texture;
    PPtr<Texture2D> normalMap;
    Vector2f tileSize = Vector2f(15.0f, 15.0f);
    Vector2f tileOffset = Vector2f(0.0f, 0.0f);

    DECLARE_SERIALIZE(SplatPrototype)
};

template<class TransferFunction>
void SplatPrototype::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(texture, "texture");
    transfer.Transfer(normalMap, "normalMap");
    transfer.Transfer(tileSize, "tileSize");
    transfer.Transfer(tileOffset, "tileOffset");
}

class SplatDatabase
{
public:
    explicit SplatDatabase(TerrainData* owner);
    ~SplatDatabase();
    SplatDatabase(const SplatDatabase&) = delete;
    SplatDatabase& operator=(const SplatDatabase&) = delete;

    DECLARE_SERIALIZE(SplatDatabase)

    // Checks what a file gave: resolutions outside the texture limits are logged and reset.
    void ValidateLoadedData();
    // Makes missing alpha maps (not after a threaded load) and marks the base map dirty.
    void AwakeFromLoad(AwakeFromLoadMode mode);
    // A new alpha map of the alpha-map resolution filled with one colour.
    Texture2D* AllocateAlphamap(const ColorRGBAf& color);
    // The weights of all splats interleaved: byte p * splats + s for pixel p.
    void GetAlphamaps(std::vector<UInt8>& out);
    void RecalculateBasemap(bool upload);
    bool RecalculateBasemapIfDirty();
    void UploadBasemap();

    Texture2D* GetAlphaTexture(int index) const;
    Texture2D* GetBasemap() const { return m_BaseMap; }
    int GetAlphaTextureCount() const { return int(m_AlphaTextures.size()); }
    int GetSplatCount() const { return int(m_Splats.size()); }
    // The alpha maps the splats need: one per four.
    int GetNeededAlphaTextureCount() const { return (GetSplatCount() + 3) / 4; }

    std::vector<SplatPrototype>& GetSplatPrototypes() { return m_Splats; }
    const std::vector<SplatPrototype>& GetSplatPrototypes() const { return m_Splats; }
    std::vector<PPtr<Texture2D>>& GetAlphaTextures() { return m_AlphaTextures; }
    int GetAlphamapResolution() const { return m_AlphamapResolution; }
    void SetAlphamapResolution(int resolution) { m_AlphamapResolution = resolution; }
    int GetBaseMapResolution() const { return m_BaseMapResolution; }
    void SetBaseMapResolution(int resolution) { m_BaseMapResolution = resolution; }
    bool IsBasemapDirty() const { return m_BaseMapDirty; }
    void SetBasemapDirty(bool dirty) { m_BaseMapDirty = dirty; }
    // How often the base map was computed (the load path computes it once).
    int GetBasemapCalculationCount() const { return m_BaseMapCalculations; }

private:
    std::vector<SplatPrototype> m_Splats;
    std::vector<PPtr<Texture2D>> m_AlphaTextures;
    Texture2D* m_BaseMap = nullptr;
    int m_BaseMapID = 0;
    TerrainData* m_TerrainData;
    int m_AlphamapResolution = 512;
    int m_BaseMapResolution = 512;
    bool m_BaseMapDirty = true;
    int m_BaseMapCalculations = 0;
};

template<class TransferFunction>
void SplatDatabase::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Splats, "m_Splats");
    transfer.Transfer(m_AlphaTextures, "m_AlphaTextures");
    transfer.Transfer(m_AlphamapResolution, "m_AlphamapResolution");
    transfer.Transfer(m_BaseMapResolution, "m_BaseMapResolution");
}

// Resolves a texture reference through the thread-safe lookup, so the loading thread may call it.
Texture2D* ResolveTexture2DThreadSafe(int instanceID);
// Destroys a run-time object the terrain made and holds by pointer, unless something else destroyed it
// already: `instanceID` is the identifier it was given (0: none yet, so nothing else could reach it),
// and an identifier that no longer leads to the pointer means it is gone.
void DestroyOwnedObject(Object* object, int instanceID);
