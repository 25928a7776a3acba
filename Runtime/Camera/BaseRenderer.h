// BaseRenderer: what the render loops and the batch renderer need of any renderer: its type, drawing
// one subset, and (for particles) its render mode. The renderer types draw runs of queued subsets
// through the RenderMultiple function each registers.
#pragma once

#include <cstddef>

#include "Runtime/Math/Matrix4x4.h"

class ChannelAssigns;

enum RendererType
{
    kRendererUnknown = 0,
    kRendererMesh = 1,
    kRendererSkinnedMesh = 2,
    kRendererSprite = 4,
    kRendererParticleSystem = 8,
};

class BaseRenderer
{
public:
    explicit BaseRenderer(RendererType type) : m_RendererType(type) {}
    virtual ~BaseRenderer() {}

    RendererType GetRendererType() const { return m_RendererType; }
    virtual void Render(int subsetIndex, const ChannelAssigns& channels) = 0;
    // Particle renderers: their render mode (4 is never batched).
    virtual int GetRenderMode() const { return 0; }
    // The combined mesh's identifier for a statically batched renderer, else 0.
    virtual int GetStaticBatchIndex() const { return 0; }
    // The drawn mesh's small number, 0 without one.
    virtual int GetMeshIDSmall() const { return 0; }

private:
    RendererType m_RendererType;
};

struct BatchInstanceData
{
    Matrix4x4f xform;
    BaseRenderer* renderer;
    int subsetIndex;
    int xformType;
};

typedef void (*RenderMultipleFunction)(const BatchInstanceData* instances, size_t count,
                                       const ChannelAssigns& channels);
// The mesh (1), sprite (4) and particle (8) renderers register theirs; other types draw nothing.
void SetRenderMultipleFunction(RendererType type, RenderMultipleFunction function);
RenderMultipleFunction GetRenderMultipleFunction(RendererType type);
