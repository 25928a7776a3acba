// BatchRenderer: collects consecutive renderer subsets that can be drawn together (same channel
// assignment, same renderer type, no per-object texture-coordinate generation) and lets the renderer
// type draw the run at once; anything else is drawn immediately.
#pragma once

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Containers/dynamic_array.h"

class BatchRenderer
{
public:
    BatchRenderer();

    void Add(BaseRenderer* renderer, int subsetIndex, const ChannelAssigns* channels, const Matrix4x4f& xform,
             int transformType);
    void Flush();

    size_t GetQueuedCount() const { return m_BatchInstances.size(); }

private:
    dynamic_array<BatchInstanceData> m_BatchInstances;
    const ChannelAssigns* m_ActiveChannels;
    RendererType m_ActiveType;
};
