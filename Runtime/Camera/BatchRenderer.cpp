// BatchRenderer: queueing and flushing runs of subsets.
#include "Runtime/Camera/BatchRenderer.h"

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
RenderMultipleFunction s_RenderMultiple[3] = {nullptr, nullptr, nullptr};

// The result indexes s_RenderMultiple, so it must stay within 0 to 2. A type that has no slot
// gives -1, which both accessors test for before they touch the table.
int SlotOf(RendererType type)
{
    switch (type)
    {
    case kRendererMesh: return 0;
    case kRendererSprite: return 1;
    case kRendererParticleSystem: return 2;
    default: return -1;
    }
}

bool TypeBatches(const BaseRenderer& renderer)
{
    switch (renderer.GetRendererType())
    {
    case kRendererMesh:
    case kRendererSprite: return true;
    case kRendererParticleSystem: return renderer.GetRenderMode() != 4;
    default: return false;
    }
}
} // namespace

void SetRenderMultipleFunction(RendererType type, RenderMultipleFunction function)
{
    const int slot = SlotOf(type);
    if (slot >= 0)
        s_RenderMultiple[slot] = function;
}

RenderMultipleFunction GetRenderMultipleFunction(RendererType type)
{
    const int slot = SlotOf(type);
    return slot >= 0 ? s_RenderMultiple[slot] : nullptr;
}

BatchRenderer::BatchRenderer()
    : m_BatchInstances(kMemTempAlloc), m_ActiveChannels(nullptr), m_ActiveType(kRendererUnknown)
{
    m_BatchInstances.reserve(128);
}

void BatchRenderer::Add(BaseRenderer* renderer, int subsetIndex, const ChannelAssigns* channels,
                        const Matrix4x4f& xform, int transformType)
{
    // Flush passes one channel pointer and one type for the whole run, so the old run must be
    // drawn before the next lines overwrite them. Channels are compared by address: two equal
    // assignments stored in different places still split a run.
    if (channels != m_ActiveChannels || renderer->GetRendererType() != m_ActiveType)
        Flush();
    m_ActiveChannels = channels;
    m_ActiveType = renderer->GetRendererType();

    const GfxDevice& device = GetGfxDevice();
    const bool batchable = !device.IsPositionRequiredForTexGen() && !device.IsNormalRequiredForTexGen() &&
                           (channels->GetSourceMap() & 1u) != 0 && TypeBatches(*renderer);
    if (batchable)
    {
        // The queue keeps the renderer as a raw pointer, and the channels are held the same way,
        // so both must outlive the next Flush. The matrix is stored in the entry.
        m_BatchInstances.push_back({xform, renderer, subsetIndex, transformType});
        return;
    }
    SetupObjectMatrix(xform, transformType);
    renderer->Render(subsetIndex, *channels);
}

void BatchRenderer::Flush()
{
    const size_t count = m_BatchInstances.size();
    // A run of one gains nothing from the type's batch function and takes the same path as an
    // immediate draw.
    if (count == 1)
    {
        const BatchInstanceData& one = m_BatchInstances[0];
        SetupObjectMatrix(one.xform, one.xformType);
        one.renderer->Render(one.subsetIndex, *m_ActiveChannels);
    }
    else if (count > 1)
    {
        if (RenderMultipleFunction function = GetRenderMultipleFunction(m_ActiveType))
            function(m_BatchInstances.begin(), count, *m_ActiveChannels);
    }
    m_BatchInstances.clear();
    // Reset only after drawing, because both branches above dereference the channels.
    m_ActiveChannels = nullptr;
    m_ActiveType = kRendererUnknown;
}
