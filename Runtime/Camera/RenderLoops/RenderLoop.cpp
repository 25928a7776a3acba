// RenderLoop: creation, the gathering of render entries from the cull results, the borrowed temporary
// textures and the per-object scale.
#include "Runtime/Camera/RenderLoops/RenderLoop.h"

#include "External/tintforge/Library/ShaderKeywords.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderMaterials.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/MathUtility.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Not owned here: the setter stores the pointer and nothing in this code deletes it. While it is
// null, releases do nothing.
RenderLoopTempBufferPool* s_TempBufferPool = nullptr;

// Accepts a null texture and an unregistered pool, so callers can pass any slot without checking
// it first.
void ReleaseTempBuffer(RenderTexture* texture)
{
    if (texture != nullptr && s_TempBufferPool != nullptr)
        s_TempBufferPool->ReleaseTempBuffer(texture);
}
} // namespace

RenderLoopTempBufferPool* GetRenderLoopTempBufferPool()
{
    return s_TempBufferPool;
}

void SetRenderLoopTempBufferPool(RenderLoopTempBufferPool* pool)
{
    s_TempBufferPool = pool;
}

RenderLoop::RenderLoop(Camera& camera)
{
    m_Camera = &camera;
    // The context points back at its own loop, so code that is handed only a RenderLoopContext can
    // still reach the entry lists and the temporary textures.
    m_RenderLoop = this;
    m_CurCameraMatrix.SetIdentity();
}

RenderLoop::RenderLoop()
{
    m_RenderLoop = this;
    m_CurCameraMatrix.SetIdentity();
}

RenderLoop::~RenderLoop()
{
    // Covers a loop deleted before its cleanup ran. CleanupAfterRenderLoop sets the count to zero,
    // so textures it has handed back are not released a second time here.
    for (int i = 0; i < m_TempBufferCount; ++i)
        ReleaseTempBuffer(m_TempBuffers[i]);
}

RenderLoop* CreateRenderLoop(Camera& camera)
{
    return new RenderLoop(camera);
}

void DeleteRenderLoop(RenderLoop* loop)
{
    delete loop;
}

// Needs PrepareFrame first: that call empties both lists and sets the view matrix, camera position
// and sort mode read below. Entries are appended in cull order, unsorted; each carries the
// distance and layering keys for a later sort.
void RenderLoop::GatherRenderObjects(CullResults& cullResults)
{
    RenderMaterials* materials = GetRenderMaterials();
    if (materials == nullptr)
        return;
    const ShaderReplaceData& replace = cullResults.shaderReplaceData;
    Shader* replacementShader = replace.replacementShader;
    const Matrix4x4f& view = m_CurCameraMatrix;
    for (size_t n = 0; n < cullResults.nodes.size(); ++n)
    {
        // Taken by reference because each entry keeps the node's address. The node array must not
        // grow or move while the lists are in use.
        VisibleNode& node = cullResults.nodes[n];
        // A degenerate scale (a zero scale inverted) cannot be drawn.
        if (!IsFinite(node.invScale))
            continue;
        BaseRenderer& renderer = *node.renderer;
        const Vector3f center = node.worldAABB.GetCenter();
        const float viewZ =
            view.Get(2, 0) * center.x + view.Get(2, 1) * center.y + view.Get(2, 2) * center.z + view.Get(2, 3);
        // Both forms grow towards the camera. In perspective mode, objects 2 and 5 units away get
        // -4 and -25, so the nearer one has the larger value; the squared length saves a square
        // root.
        const float sortDistance = m_SortOrthographic ? viewZ : -SqrMagnitude(center - m_CurCameraPos);
        const float fudge = renderer.GetSortingFudge();
        const int count = renderer.GetMaterialCount();
        const int staticBatchIndex = renderer.GetStaticBatchIndex();
        for (int i = 0; i < count; ++i)
        {
            Velto::Material* material = materials->ResolveMaterial(renderer.GetMaterial(i).GetInstanceID());
            if (material == nullptr)
                material = materials->GetDefaultMaterial();
            if (material == nullptr)
                continue;
            Shader* shader = materials->GetShader(*material);
            if (shader == nullptr)
                continue;

            // -1 means no sub-shader was forced; it stays so for objects drawn with their own
            // shader.
            int subShaderIndex = -1;
            if (replacementShader != nullptr)
            {
                subShaderIndex = 0;
                if (replace.replacementTagSet)
                {
                    // The object's own shader supplies the tag value, and the replacement's
                    // sub-shader with the same value is used. An object that lacks the tag, or
                    // whose value has no match, is left out of the frame. Without a tag,
                    // sub-shader 0 serves everything.
                    const int value = materials->GetShaderTag(*shader, replace.replacementTagID, true);
                    if (value < 0)
                        continue;
                    subShaderIndex = materials->GetSubShaderWithTagValue(*replacementShader, replace.replacementTagID, value);
                    if (subShaderIndex == -1)
                        continue;
                }
            }

            // A queue set on the material wins; a negative value means none is set, and the queue
            // comes from the shader that will really draw, the replacement if there is one.
            int queue = materials->GetCustomRenderQueue(*material);
            if (queue < 0)
                queue = replacementShader != nullptr ? materials->GetShaderRenderQueue(*replacementShader, subShaderIndex)
                                                     : materials->GetShaderRenderQueue(*shader);

            // Queue 2500 still goes to the opaque list, 2501 to the transparent one.
            RenderObjectDataContainer& list = m_Objects[queue > kQueueIndexMaxOpaque ? 1 : 0];
            // RenderObjectData has no default values, so every field is assigned below. A field
            // added to the struct needs its assignment here too.
            RenderObjectData& entry = list.push_back();
            entry.material = material;
            entry.queueIndex = int16_t(queue);
            entry.subsetIndex = uint16_t(renderer.GetSubsetIndex(i));
            entry.subShaderIndex = int16_t(subShaderIndex);
            entry.sourceMaterialIndex = uint16_t(i);
            entry.lightmapIndex = uint16_t(renderer.GetLightmapIndex());
            entry.distanceSortPriority = uint16_t(renderer.GetDistanceSortPriority());
            entry.staticBatchIndex = staticBatchIndex;
            // A positive fudge lowers the value, which makes the object sort as if it were farther
            // away.
            entry.distance = sortDistance - fudge;
            // The sign is turned around, so this one grows with depth, unlike the sort distance.
            entry.distanceAlongView = -viewZ;
            entry.visibleNode = &node;
            entry.shader = replacementShader != nullptr ? replacementShader : shader;
            entry.globalLayeringData = renderer.GetGlobalLayeringData();
        }
    }
}

void AddRenderLoopTempBuffer(RenderLoop* loop, RenderTexture* texture)
{
    if (loop == nullptr)
        return;
    // Eight slots: a ninth texture would be written past them, so it goes straight back to the pool.
    if (loop->m_TempBufferCount >= RenderLoop::kMaxTempBuffers)
    {
        ErrorString("Too many temporary render textures in one camera render");
        ReleaseTempBuffer(texture);
        return;
    }
    loop->m_TempBuffers[loop->m_TempBufferCount++] = texture;
}

void CleanupAfterRenderLoop(RenderLoop& loop)
{
    for (int i = 0; i < loop.m_TempBufferCount; ++i)
    {
        ReleaseTempBuffer(loop.m_TempBuffers[i]);
        // Cleared slots and a zero count make a second call, or the destructor, find nothing to
        // release.
        loop.m_TempBuffers[i] = nullptr;
    }
    loop.m_TempBufferCount = 0;
    if (RenderMaterials* materials = GetRenderMaterials())
        materials->ClearGrabPassFrameState();
}

void SetObjectScale(GfxDevice& device, float lodFade, float invScale)
{
    device.SetInverseScale(invScale);
    device.GetBuiltinParamValues().SetInstanceVectorParam(0 /* velto_Scale */,
                                                          Vector4f(0.0f, 0.0f, lodFade, invScale));
    // Looked up again only when the keyword table has been rebuilt (tests clean it up): a name search a draw
    // otherwise.
    static unsigned s_Table = 0;
    // Static, so the keyword lookup is shared by all devices and loops.
    static int s_LodFadeKeyword = keywords::kNoKeyword;
    if (s_Table == 0 || s_Table != keywords::GetTableGeneration())
    {
        s_LodFadeKeyword = keywords::Create("ENABLE_LOD_FADE");
        s_Table = keywords::GetTableGeneration();
    }
    // An exact comparison: only the very value 0.999f turns the keyword off. A fade of 1.0f or
    // 0.5f turns it on.
    if (lodFade != 0.999f)
        g_ShaderKeywords.Enable(s_LodFadeKeyword);
    else
        g_ShaderKeywords.Disable(s_LodFadeKeyword);
}
