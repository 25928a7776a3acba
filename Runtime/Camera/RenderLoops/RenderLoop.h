// RenderLoop: each camera's frame driver. DoRenderLoop turns the cull results into render entries, one per
// visible renderer and material slot, splits them by queue into an opaque and a transparent list, and
// draws the opaque list through the camera's rendering path, the skybox, then the transparent list.
// The loop also keeps the temporary render textures borrowed during a frame until the camera hands
// them back.
#pragma once

#include <cstdint>

#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"

class Camera;
class GfxDevice;
class RenderTexture;
class Shader;
struct CullResults;
struct ShadowCullData;
struct VisibleNode;
namespace Velto
{
class Material;
}

class RenderLoop;

// Queue split and the two queue ranges.
enum
{
    kQueueIndexMinOpaque = 0,
    kQueueIndexMaxOpaque = 2500,
    kQueueIndexMinTransparent = 2501,
    kQueueIndexMaxTransparent = 5000,
};

// The per-frame values every loop reads; the first part of every RenderLoop.
struct RenderLoopContext
{
    Camera* m_Camera = nullptr;
    CullResults* m_CullResults = nullptr;
    ShadowCullData* m_ShadowCullData = nullptr;
    Matrix4x4f m_CurCameraMatrix;
    Rectf m_CameraViewport;
    Vector3f m_CurCameraPos;
    bool m_SortOrthographic = false;
    bool m_DontRenderRenderables = false;
    int32_t m_RenderQueueStart = 0;
    int32_t m_RenderQueueEnd = 0;
    RenderLoop* m_RenderLoop = nullptr;
};

// One render entry: one renderer, one material slot.
struct RenderObjectData
{
    Velto::Material* material;
    int16_t queueIndex;
    uint16_t subsetIndex;
    int16_t subShaderIndex;
    uint16_t sourceMaterialIndex;
    uint16_t lightmapIndex;
    uint16_t distanceSortPriority;
    int32_t staticBatchIndex;
    // Larger means nearer.
    float distance;
    float distanceAlongView;
    VisibleNode* visibleNode;
    Shader* shader;
    uint32_t globalLayeringData;
};

typedef dynamic_array<RenderObjectData> RenderObjectDataContainer;

class RenderLoop : public RenderLoopContext
{
public:
    enum
    {
        kMaxTempBuffers = 8,
    };
    explicit RenderLoop(Camera& camera);
    // A loop without a camera (the loops alone): identity view, camera at the origin, nothing cleared.
    RenderLoop();
    ~RenderLoop();

    // Reads the camera's matrix, position, viewport and sort mode; empties the lists and temp buffers.
    void PrepareFrame(bool dontRenderRenderables);
    // Fills the two lists from the cull results (the gathering step of DoRenderLoop).
    void GatherRenderObjects(CullResults& cullResults);

    RenderObjectDataContainer m_Objects[2];
    RenderTexture* m_TempBuffers[kMaxTempBuffers] = {};
    int32_t m_TempBufferCount = 0;
    ImageFilters m_ImageFilters;
};

// The render-buffer pool the borrowed textures go back to; the graphics module answers it when it
// registers (it builds above this folder).
class RenderLoopTempBufferPool
{
public:
    virtual ~RenderLoopTempBufferPool() {}
    virtual void ReleaseTempBuffer(RenderTexture* texture) = 0;
};
RenderLoopTempBufferPool* GetRenderLoopTempBufferPool();
void SetRenderLoopTempBufferPool(RenderLoopTempBufferPool* pool);

RenderLoop* CreateRenderLoop(Camera& camera);
void DeleteRenderLoop(RenderLoop* loop);
// renderingPath: 0 vertex-lit, 1 forward, 2 light pre-pass (already resolved by the camera).
void DoRenderLoop(RenderLoop& loop, int renderingPath, CullResults& cullResults, bool dontRenderRenderables);
// Keeps a borrowed texture until CleanupAfterRenderLoop; past the eighth it is refused and released.
void AddRenderLoopTempBuffer(RenderLoop* loop, RenderTexture* texture);
// Hands every borrowed texture back and resets the frame's grab-pass state.
void CleanupAfterRenderLoop(RenderLoop& loop);
// The camera's image filters.
ImageFilters& GetRenderLoopImageFilters(RenderLoop& loop);
// The render loop's side of the image-filter chain: grabs the screen when the camera composites on it,
// runs the chain's pass and, after the opaque pass, points the camera at the chain's next target.
void RenderImageFilters(RenderLoop& loop, RenderTexture* targetTexture, bool afterOpaque);
// Adds the objects of a list to the camera's depth textures, for cameras whose depth texture mode asks.
void UpdateCameraDepthTextures(Camera& camera, RenderTexture* depthTexture, RenderTexture* depthNormalsTexture,
                               RenderObjectDataContainer& objects, bool depthHasOwnSurface, bool depthComplete,
                               bool afterOpaqueOnly);
// The object's inverse scale and LOD fade for the next draws.
void SetObjectScale(GfxDevice& device, float lodFade, float invScale);
