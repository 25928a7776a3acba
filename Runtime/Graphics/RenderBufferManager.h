// RenderBufferManager: the pool of temporary render textures. A request with a description matching a
// given-back texture gets that texture (with its surfaces) again; given-back textures not asked for
// again within a number of collections are destroyed.
#pragma once

#include <list>
#include <set>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/RenderTexture.h"

// Request flags.
enum RenderBufferFlags
{
    kRBCubemap = 1,
    kRBDiscardContents = 2,
    kRBDepthSurfaceOption = 4,
};

enum RenderTextureReadWrite
{
    kRTReadWriteDefault = 0,
    kRTReadWriteLinear = 1,
    kRTReadWriteSRGB = 2,
};

class RenderBufferManager
{
public:
    RenderBufferManager() = default;
    ~RenderBufferManager() { Cleanup(); }
    RenderBufferManager(const RenderBufferManager&) = delete;
    RenderBufferManager& operator=(const RenderBufferManager&) = delete;

    // Null for an invalid request (no message).
    RenderTexture* GetTempBuffer(int width, int height, int depthFormat, int colorFormat, unsigned flags,
                                 int readWrite, int antiAliasing);
    void ReleaseTempBuffer(RenderTexture* rt);
    // Destroys given-back textures older than `framesToKeep` collections.
    void GarbageCollect(int framesToKeep);
    // Destroys every pooled texture, taken or free.
    void Cleanup();

    size_t GetFreeCount() const { return m_Free.size(); }
    size_t GetTakenCount() const { return m_Taken.size(); }
    int GetFrameCounter() const { return m_FrameCounter; }

    static void InitRenderBufferManager();
    static void CleanupRenderBufferManager();

private:
    struct FreeEntry
    {
        int frame;
        PPtr<RenderTexture> texture;
    };

    std::list<FreeEntry> m_Free;  // oldest release first
    std::set<PPtr<RenderTexture>> m_Taken;
    int m_CreateCounter = 0;
    int m_FrameCounter = 0;
};

RenderBufferManager& GetRenderBufferManager();
RenderBufferManager* GetRenderBufferManagerPtr();
