// Replacement-shader rendering: the records, their order and the drawing.
#include "Runtime/Camera/RenderLoops/ReplacementRenderLoop.h"

#include <algorithm>

#include "External/tintforge/Library/TintforgeRuntime.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderLoops/RenderLoopCamera.h"
#include "Runtime/Camera/RenderMaterials.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
// Turns visible nodes, or objects already split by material slot, into a flat list of records,
// then sorts and draws that list. Both paths read the current camera's view once and hand each
// slot to AddReplacementObject, which picks a sub-shader or drops the slot.
// PerformRenderingReplacement sets that same view on the device. Records hold bare pointers to
// nodes, materials and the shader, so these must stay alive and in place until the drawing ends.
typedef dynamic_array<RODataReplacement> ReplacementRecords;

// Without a manager or a live current camera the view stays identity, so depth is then plain world
// z.
Matrix4x4f CurrentCameraView()
{
    Matrix4x4f view;
    view.SetIdentity();
    const RenderManager* manager = GetRenderManagerPtr();
    if (const Camera* camera = manager != nullptr ? manager->GetCurrentCameraPtr() : nullptr)
        view = camera->GetWorldToCameraMatrix();
    return view;
}

// Adds at most one record. With noTag the sub-shader is 0 and the slot's own shader is not looked
// at; otherwise the own shader must have the tag, and the replacement a sub-shader with the same
// value.
void AddReplacementObject(ReplacementRecords& records, Velto::Material* material, Shader* replacement, bool noTag,
                          int tagID, VisibleNode& node, int slot, uint32_t layering, float distance,
                          int priority)
{
    RenderMaterials* materials = GetRenderMaterials();
    if (materials == nullptr)
        return;
    if (material == nullptr)
        material = materials->GetDefaultMaterial();
    if (material == nullptr)
        return;
    int subShader = 0;
    if (!noTag)
    {
        Shader* own = materials->GetShader(*material);
        if (own == nullptr)
            return;
        // Only the active sub-shader is asked, so a tag found solely in another sub-shader of the
        // own shader does not count.
        const int value = materials->GetShaderTag(*own, tagID, true);
        if (value < 0)
            return;
        subShader = materials->GetSubShaderWithTagValue(*replacement, tagID, value);
        if (subShader == -1)
            return;
    }
    RODataReplacement& record = records.push_back();
    record.distance = distance;
    record.subShaderIndex = subShader;
    record.material = material;
    record.visibleNode = &node;
    record.shader = replacement;
    record.materialIndex = slot;
    record.globalLayeringData = layering;
    record.distanceSortPriority = uint16_t(priority);
}

void PerformRenderingReplacement(const Matrix4x4f& view, ReplacementRecords& records)
{
    RenderMaterials* materials = GetRenderMaterials();
    if (materials == nullptr)
        return;
    // std::sort may swap records that tie on every key, so nothing may rely on their insertion
    // order.
    std::sort(records.begin(), records.end(), ROSorterReplacement);
    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(view.GetPtr());
    for (const RODataReplacement& record : records)
    {
        VisibleNode& node = *record.visibleNode;
        BaseRenderer& renderer = *node.renderer;
        device.SetInverseScale(1.0f);
        // Custom values have to be in place before SetPassWithShader uses the material. This is
        // repeated for each record because several renderers can share one material.
        renderer.ApplyCustomProperties(*record.material, record.shader, record.subShaderIndex);
        const int passes = materials->GetPassCount(*record.shader, record.subShaderIndex);
        for (int pass = 0; pass < passes; ++pass)
        {
            const ChannelAssigns* channels =
                materials->SetPassWithShader(*record.material, pass, record.shader, record.subShaderIndex);
            if (channels == nullptr)
                continue;
            SetupObjectMatrix(node.worldMatrix, node.transformType);
            renderer.Render(renderer.GetSubsetIndex(record.materialIndex), *channels);
        }
    }
}

Velto::Material* SlotMaterial(const BaseRenderer& renderer, int slot)
{
    RenderMaterials* materials = GetRenderMaterials();
    // Resolving by identifier yields null for a material no longer alive; AddReplacementObject
    // then draws the slot with the default material instead of skipping it.
    return materials != nullptr ? materials->ResolveMaterial(renderer.GetMaterial(slot).GetInstanceID()) : nullptr;
}
} // namespace

bool ROSorterReplacement(const RODataReplacement& a, const RODataReplacement& b)
{
    if (const int layering = CompareGlobalLayering(a.globalLayeringData, b.globalLayeringData))
        return layering < 0;
    if (a.subShaderIndex != b.subShaderIndex)
        return a.subShaderIndex < b.subShaderIndex;
    // Of two records at -5 and -20, the one at -5 is larger, so nearer, and comes first. Priority
    // is asked only when this comparison gives 0.
    const int distance = CompareRenderDistance(a.distance, b.distance, true);
    if (distance != 0)
        return distance < 0;
    return a.distanceSortPriority > b.distanceSortPriority;
}

void RenderSceneShaderReplacement(const dynamic_array<VisibleNode>& nodes, Shader* shader, const std::string& tag)
{
    ShaderReplaceData data;
    data.replacementShader = shader;
    data.replacementTagID = Tintforge::GetShaderTagID(tag);
    // An empty tag switches matching off, so every slot gets sub-shader 0.
    data.replacementTagSet = tag.empty() ? 0 : 1;
    RenderSceneShaderReplacement(nodes, data);
}

void RenderSceneShaderReplacement(const dynamic_array<VisibleNode>& nodes, const ShaderReplaceData& data)
{
    if (data.replacementShader == nullptr)
        return;
    const Matrix4x4f view = CurrentCameraView();
    ReplacementRecords records(kMemTempAlloc);
    records.reserve(nodes.size() / 4);
    for (size_t n = 0; n < nodes.size(); ++n)
    {
        VisibleNode& node = const_cast<VisibleNode&>(nodes[n]);
        const Vector3f c = node.worldAABB.GetCenter();
        // The third row of the view matrix times the box centre is the view-space z. With an
        // identity view a centre at (1, 2, -5) gives -5, and one at z -20 gives -20, which counts
        // as farther.
        const float z = view.Get(2, 0) * c.x + view.Get(2, 1) * c.y + view.Get(2, 2) * c.z + view.Get(2, 3);
        BaseRenderer& renderer = *node.renderer;
        for (int i = 0; i < renderer.GetMaterialCount(); ++i)
            AddReplacementObject(records, SlotMaterial(renderer, i), data.replacementShader, !data.replacementTagSet,
                                 data.replacementTagID, node, i, renderer.GetGlobalLayeringData(), z,
                                 renderer.GetDistanceSortPriority());
    }
    PerformRenderingReplacement(view, records);
}

void RenderSceneShaderReplacement(const dynamic_array<RenderObjectData>& objects, Shader* shader,
                                  const std::string& tag)
{
    if (shader == nullptr)
        return;
    const int tagID = Tintforge::GetShaderTagID(tag);
    const bool noTag = tag.empty();
    const Matrix4x4f view = CurrentCameraView();
    ReplacementRecords records(kMemTempAlloc);
    records.reserve(objects.size() / 4);
    for (const RenderObjectData& entry : objects)
    {
        VisibleNode& node = *entry.visibleNode;
        BaseRenderer& renderer = *node.renderer;
        // The distance comes ready with the entry and is used as it stands; here the view serves
        // only the drawing.
        AddReplacementObject(records, SlotMaterial(renderer, entry.sourceMaterialIndex), shader, noTag, tagID, node,
                             entry.sourceMaterialIndex, renderer.GetGlobalLayeringData(), entry.distance,
                             renderer.GetDistanceSortPriority());
    }
    PerformRenderingReplacement(view, records);
}
