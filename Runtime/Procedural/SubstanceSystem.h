// SubstanceSystem: the queue between procedural materials and the generator: materials waiting for a
// handle, input values waiting for their material, materials waiting to be generated and finished
// generations waiting to be uploaded. This platform has no generator (neither the kit nor its worker), so
// the system is never created by the engine; tests make one directly.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/Procedural/ProceduralMaterial.h"
#include "Runtime/Procedural/ProceduralTexture.h"

struct LoadProgress;

class SubstanceSystem
{
public:
    // Finished records integrated per update, plus one.
    static int s_maximumSubstancePerFrame;

    typedef std::map<std::string, SubstanceValue> InputValues;
    typedef std::map<ProceduralTexture*, SubstanceTexture> GeneratedTextures;

    ~SubstanceSystem();

    void QueueLoading(ProceduralMaterial* material);
    void QueueSubstance(ProceduralMaterial* material);
    void QueueInput(ProceduralMaterial* material, const std::string& name, const SubstanceValue& value);
    void Update(bool force);
    // Runs updates until every finished generation is uploaded, moving the record's progress.
    void WaitFinished(LoadProgress* progress);
    bool AreQueuesEmpty();
    bool AreIntegratingQueuesEmpty();
    void NotifySubstanceCreation(ProceduralMaterial* material);
    void NotifySubstanceDestruction(ProceduralMaterial* material);
    void NotifyTextureDestruction(ProceduralTexture* texture);
    // A level load started; WaitFinished counts it.
    void AddLoadInProgress();

    // Where a generator hands over what it made; the pixels are allocated with the Substance label and
    // freed here after their upload.
    void AddFinished(ProceduralMaterial* material, const GeneratedTextures& textures);

    // ---- Inspection ----
    size_t GetLoadingCount();
    size_t GetGenerationCount();
    size_t GetIntegrationCount();
    bool HasWaitingInputs(ProceduralMaterial* material);

private:
    struct Generation
    {
        ProceduralMaterial* material;
        InputValues inputs;
    };
    struct Finished
    {
        ProceduralMaterial* material;
        GeneratedTextures textures;
    };
    struct Waiting
    {
        InputValues inputs;
        bool seenByUpdate = false;
    };

    static void FreePixels(GeneratedTextures& textures);
    void ApplyWaitingInputs(ProceduralMaterial* material);

    std::mutex m_LoadingMutex;
    std::vector<ProceduralMaterial*> m_Loading;
    std::mutex m_InputsMutex;
    std::map<ProceduralMaterial*, Waiting> m_WaitingInputs;
    std::mutex m_GenerationMutex;
    std::vector<Generation> m_Generation;
    std::mutex m_IntegrationMutex;
    std::vector<Finished> m_Integration;
    std::mutex m_AnimationMutex;
    std::vector<ProceduralMaterial*> m_Animated;
    bool m_IsWaiting = false;
    int m_LoadsInProgress = 0;
};
