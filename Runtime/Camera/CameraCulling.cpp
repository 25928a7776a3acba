// Camera culling: a camera's cull request, its culling inputs (frustum, layer distances, renderer
// sources) and the scene pass that fills the cull results.
#include "Runtime/Camera/CameraCulling.h"

#include <algorithm>

#include "External/tintforge/Library/TintforgeRuntime.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/LightingServices.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/Interfaces/ITerrainManager.h"
#include "Runtime/Utilities/LogAssert.h"

// Turns one camera's state into filled cull results in a fixed order. Cull and StandaloneCull
// choose the request flags and meet in CustomCull, which sends the pre-cull message, refreshes the
// scene's bounds, gathers renderer sources and planes, settles the shadow inputs and runs
// CullScene. CullScene writes the visible nodes with their placements, and CullLights reads those
// to build a light list per node. The parameters live inside the results and point back into them,
// so the results must stay in place until the cull ends.
void Camera::Cull(CullResults& results)
{
    uint32_t flags = kCullFlagNeedsLighting;
    if (m_OcclusionCulling)
        flags |= kCullFlagOcclusionCull;
    CameraCullingParameters parameters(*this, flags);
    CustomCull(parameters, results);
}

void Camera::StandaloneCull(Shader* replacementShader, const std::string& replacementTag, CullResults& results)
{
    // The force flag lets a disabled camera, or one on an inactive object, be culled on demand;
    // Cull leaves it out, so such a camera is skipped there.
    uint32_t flags = kCullFlagNeedsLighting | kCullFlagForceEvenIfCameraIsNotActive;
    if (m_OcclusionCulling)
        flags |= kCullFlagOcclusionCull;
    CameraCullingParameters parameters(*this, flags);
    // Without a shader the request keeps its default replacement data, and CustomCull then treats
    // the cull as an ordinary one. A tag alone has no effect.
    if (replacementShader != nullptr)
    {
        parameters.explicitShaderReplace.replacementShader = replacementShader;
        parameters.explicitShaderReplace.replacementTagID = Tintforge::GetShaderTagID(replacementTag);
        // Records whether a tag was given at all, since the looked-up identifier alone would not
        // tell an empty tag from a named one.
        parameters.explicitShaderReplace.replacementTagSet = replacementTag.empty() ? 0 : 1;
    }
    CustomCull(parameters, results);
}

void Camera::CustomCull(const CameraCullingParameters& parameters, CullResults& results)
{
    // Tested before anything is changed: the outer cull is still filling its own results, and the
    // refused call must not clear the mark that belongs to it.
    if (m_IsCulling)
    {
        VELTO_LOG("Recursive culling with the same camera is not possible.", kError, GetInstanceID());
        return;
    }
    if (!IsValidToRender())
        return;
    // Marked before "OnPreCull" so that a script culling this camera from it is refused rather than
    // recursing without end.
    m_IsCulling = 1;
    // A camera without a game object sends no message. It then counts as inactive, so it is culled
    // only when the request forces it.
    Velto::GameObject* go = GetGameObjectPtr();
    if (go != nullptr)
    {
        MessageData data;
        go->SendMessageAny(kPreCull, data);
    }
    // The message may have destroyed the game object; look it up again.
    go = GetGameObjectPtr();
    // Evaluated after the message, because a script may have disabled the camera or deactivated
    // its object while handling it.
    const bool active = go != nullptr && go->IsActive() && GetEnabled();
    if (!active && (parameters.cullFlag & kCullFlagForceEvenIfCameraIsNotActive) == 0)
    {
        m_IsCulling = 0;
        return;
    }
    if (m_CullingMask != 0)
        if (ITerrainManager* terrain = GetITerrainManager())
            terrain->CullAllTerrains(int(m_CullingMask));
    Velto::Scene& scene = Velto::GetScene();
    // Must come before the parameters are prepared: they take pointers to the scene's bounding
    // boxes, and visibility would otherwise be tested against outdated bounds.
    scene.RecalculateDirtyBounds();
    PrepareSceneCullingParameters(parameters, CalculateRenderingPath(), results);

    // The camera's own replacement shader joins with replacement rendering; until then only an explicit
    // request replaces.
    if (parameters.explicitShaderReplace.replacementShader != nullptr)
        results.shaderReplaceData = parameters.explicitShaderReplace;
    else
        results.shaderReplaceData = ShaderReplaceData();
    // Allocated at the first cull into these results and reused by later ones. The assignment that
    // follows resets its contents, so no shadow state carries over from the previous cull.
    if (results.shadowCullData == nullptr)
        results.shadowCullData = new ShadowCullData();
    *results.shadowCullData = ShadowCullData();
    // Needs the scene parameters and the replacement choice, so it runs after both are set and
    // before CullScene, whose light pass depends on the shadow distance and sphere.
    SetupShadowCullData(*this, GetPosition(), results.shaderReplaceData, &results.sceneCullParameters,
                        *results.shadowCullData);
    results.shadowCullData->cullResults = &results;
    LightCullingInput& lights = results.lightCullingInput;
    // Replaces the provisional distance and the disabled sphere that PrepareSceneCullingParameters
    // stored, now that the shadow setup has produced the final values.
    lights.shadowDistance = results.shadowCullData->shadowDistance;
    lights.useShadowSphere = results.shadowCullData->useSphere;
    lights.shadowSphereCenter = results.shadowCullData->sphereCentre;
    lights.shadowSphereRadius = results.shadowCullData->sphereRadius;

    CullScene(results.sceneCullParameters, results);
    // Set once the passes have finished. The early returns above leave it alone, so callers who
    // reuse results should not take an old value as proof of a new cull.
    results.isCulled = 1;
    m_IsCulling = 0;
}

void Camera::PrepareSceneCullingParameters(const CameraCullingParameters& parameters, int renderingPath,
                                           CullResults& results)
{
    Velto::Scene& scene = Velto::GetScene();
    SceneCullingParameters& scp = results.sceneCullParameters;
    // Stays empty unless the request asks for occlusion. That alone is enough to turn off all the
    // occlusion switches set further down.
    UmbraTomeData occlusion;
    if (parameters.cullFlag & kCullFlagOcclusionCull)
        occlusion = scene.GetUmbraTome();

    RendererCullData sources[kVisibleListCount];
    // Each source pairs boxes and nodes by index and shares one count, so both arrays must keep
    // the same order. Visible indices found later refer to positions in these arrays.
    sources[kStaticRenderers] = {scene.GetStaticBoundingBoxes(), scene.GetStaticSceneNodes(),
                                 size_t(scene.GetStaticObjectCount())};
    sources[kDynamicRenderers] = {scene.GetDynamicBoundingBoxes(), scene.GetDynamicSceneNodes(),
                                  size_t(scene.GetDynamicObjectCount())};
    IntermediateRenderers& sceneIntermediate = scene.GetIntermediateRenderers();
    sources[kSceneIntermediate] = {sceneIntermediate.GetBoundingBoxes(), sceneIntermediate.GetSceneNodes(),
                                   sceneIntermediate.GetRendererCount()};
    // A camera that has no intermediate renderers leaves this entry default-constructed, keeping
    // the slot so that the other sources retain their indices.
    if (m_IntermediateRenderers != nullptr)
        sources[kCameraIntermediate] = {m_IntermediateRenderers->GetBoundingBoxes(),
                                        m_IntermediateRenderers->GetSceneNodes(),
                                        m_IntermediateRenderers->GetRendererCount()};
    // Terrain trees: the terrain module appends the current camera's tree renderers.
    results.treeSceneNodes.resize_uninitialized(0);
    results.treeBoundingBoxes.resize_uninitialized(0);
    if (ITerrainManager* terrain = GetITerrainManager())
        terrain->CollectTreeRenderers(results.treeSceneNodes, results.treeBoundingBoxes);
    // Taken after the trees are collected, since appending can move the arrays. Nothing may add to
    // them while the cull still uses these pointers.
    sources[kTreeRenderers] = {results.treeBoundingBoxes.data(), results.treeSceneNodes.data(),
                               results.treeSceneNodes.size()};
    results.Init(occlusion, sources);
    for (int i = 0; i < kVisibleListCount; ++i)
        scp.renderers[i] = sources[i];

    CalculateCullingParameters(scp);
    // Needs both the baked data and a query object. If either is absent, CullScene takes the path
    // without Umbra instead of failing.
    scp.useOcclusionCulling = (occlusion.tome != nullptr && scene.GetUmbraQuery() != nullptr) ? 1 : 0;
    scp.sceneVisbilityForShadowCulling = &results;
    scp.umbraDebugRenderer = parameters.umbraDebugRenderer;
    scp.umbraDebugFlags = parameters.umbraDebugFlags;
    scp.umbraTome = occlusion;
    scp.umbraQuery = scene.GetUmbraQuery();
    scp.useShadowCasterCulling = scp.useLightOcclusionCulling =
        (scp.useOcclusionCulling && occlusion.tome != nullptr) ? 1 : 0;
    scp.cullLights = (parameters.cullFlag & kCullFlagNeedsLighting) ? 1 : 0;
    if (renderingPath == kRenderPathForward)
    {
        // Dual lightmaps in forward come with the lightmap settings' rendering side; until then they are off.
        scp.excludeLightmappedShadowCasters = 1;
        scp.computePerObjectLights = 1;
    }
    else
    {
        // The light pre-pass decides per renderer once it exists; until then every path computes lights.
        scp.excludeLightmappedShadowCasters = 0;
        scp.computePerObjectLights = 1;
    }
    scp.renderPath = renderingPath;

    LightCullingInput& lights = results.lightCullingInput;
    // Follows CalculateCullingParameters, which fills the planes and their count; taken earlier,
    // the lights would be tested against unset planes.
    lights.cullingPlanes = scp.cullingPlanes;
    lights.cullingPlaneCount = scp.cullingPlaneCount;
    lights.cullingMask = m_CullingMask;
    lights.nearClip = m_NearClip;
    lights.farClip = m_FarClip;
    lights.viewPosition = GetPosition();
    // The camera looks along negative Z in its own space, so that axis is turned into a world
    // direction. Only the direction matters, hence a vector transform that ignores the position.
    const Vector3f forward = GetCameraToWorldMatrix().MultiplyVector3(Vector3f(0.0f, 0.0f, -1.0f));
    const float length = Magnitude(forward);
    // A custom view matrix may scale the axis, so it is normalised. A length of at most 1e-6 falls
    // back to world +Z, which avoids dividing by almost zero.
    lights.viewDirection = length > 1e-6f ? forward / length : Vector3f(0.0f, 0.0f, 1.0f);
    lights.worldToClip = scp.worldToClipMatrix;
    // Shadows never reach past the far plane: with a far clip of 1000 and a quality distance of
    // 150 this gives 150, with a far clip of 100 it gives 100.
    lights.shadowDistance = std::min(m_FarClip, GetLightingServices().GetQualityShadowDistance());
    lights.useShadowSphere = false;
    // Runs last because it reads the position, field of view and pixel height set above. The scene
    // parameters then point into the results' mask array, which must not be resized before
    // CullScene has finished.
    GetLODGroupManager().CalculateLODMasks(scp, results.lodMasks, results.lodFades);
    scp.lodMasks = results.lodMasks.data();
    scp.lodGroupCount = results.lodMasks.size();
}

void Camera::CalculateCullingParameters(CullingParameters& parameters) const
{
    parameters.worldToClipMatrix = GetWorldToClipMatrix();
    parameters.position = GetPosition();
    Plane planes[6];
    float baseFar = 0.0f;
    CalculateFrustumPlanes(planes, parameters.worldToClipMatrix, m_FarClip, baseFar, false);
    // Called before the layer distances are set, since it resets layerCull to none; in the other
    // order the mode chosen below would be lost.
    CalculateCustomCullingParameters(parameters, planes, 6);
    if (m_LayerCullSpherical)
    {
        for (int i = 0; i < kNumLayers; ++i)
            parameters.layerFarCullDistances[i] = m_LayerCullDistances[i];
        parameters.layerCull = kLayerCullSpherical;
    }
    else
    {
        // Planar distances are shifted by the base distance from the frustum calculation. With a
        // base of 10 and a far clip of 1000, a layer distance of 50 becomes 60, and a distance of
        // 0 becomes 1010.
        for (int i = 0; i < kNumLayers; ++i)
            parameters.layerFarCullDistances[i] =
                baseFar + (m_LayerCullDistances[i] != 0.0f ? m_LayerCullDistances[i] : m_FarClip);
        parameters.layerCull = kLayerCullPlanar;
    }
}

void Camera::CalculateCustomCullingParameters(CullingParameters& parameters, const Plane* planes,
                                              int planeCount) const
{
    parameters.lodPosition = GetPosition();
    parameters.position = parameters.lodPosition;
    parameters.lodFieldOfView = m_FieldOfView;
    parameters.orthoSize = m_OrthographicSize;
    parameters.cameraPixelHeight = int(GetCameraRect(false).height);
    // Planes beyond the array's capacity are dropped, which can only let more objects through,
    // never hide visible ones.
    planeCount = std::min(planeCount, int(CullingParameters::kMaxCullingPlanes));
    for (int i = 0; i < planeCount; ++i)
        parameters.cullingPlanes[i] = planes[i];
    parameters.cullingPlaneCount = planeCount;
    parameters.layerCull = kLayerCullNone;
    parameters.isOrthographic = m_Orthographic;
    parameters.cullingMask = m_CullingMask;
    parameters.lightDir = Vector3f(0.0f, 0.0f, 0.0f);
    parameters.worldToClipMatrix = GetWorldToClipMatrix();
}

// ---- Scene and light passes -----------------------------------------------------------------------------

void CullScene(SceneCullingParameters& parameters, CullResults& results)
{
    if (parameters.useOcclusionCulling)
        CullSceneWithUmbra(parameters, results.sceneCullingOutput);
    else
        CullSceneWithoutUmbra(parameters, results.sceneCullingOutput);

    // One growth for every visible node: the nodes are large, and growing as they come copies them over.
    // Each node is written once, whole, with its renderer's placement (refreshed when dirty): the light
    // pass reads the placements, and writing them here spares a default-initialised node and a pass.
    size_t visibleCount = 0;
    for (int source = 0; source < kVisibleListCount; ++source)
        visibleCount += size_t(results.sceneCullingOutput.visible[source].size);
    // Results may already hold nodes; new ones go after them. With 10 earlier nodes and 6 visible
    // now, the array grows to 16 and writing starts at index 10.
    const size_t earlier = results.nodes.size();
    size_t written = earlier;
    // The new slots hold no valid data until the loop below fills them. The count summed above
    // must therefore match the number of nodes written, so a node may not be skipped in that loop.
    results.nodes.resize_uninitialized(written + visibleCount);
    VisibleNode* out = results.nodes.data();
    dynamic_array<BaseRenderer*> willRender;
    for (int source = 0; source < kVisibleListCount; ++source)
    {
        const IndexList& list = results.sceneCullingOutput.visible[source];
        const SceneNode* nodes = parameters.renderers[source].nodes;
        for (int i = 0; i < list.size; ++i)
        {
            const SceneNode& node = nodes[list.indices[i]];
            VisibleNode& visible = out[written++];
            static_cast<TransformInfo&>(visible) = node.renderer->GetUpdatedTransformInfo();
            visible.renderer = node.renderer;
            // A node outside the fade table, such as one that belongs to no LOD group when its
            // index lies past the end, gets a fade of 0 instead of an out-of-range read.
            visible.lodFade = node.lodGroupIndex < results.lodFades.size() ? results.lodFades[node.lodGroupIndex] : 0.0f;
            // Gathered here but called after the light pass, so that script callbacks cannot move
            // or change renderers while their placements are being read.
            if (node.wantsWillRender)
                willRender.push_back(node.renderer);
        }
    }
    // Nodes an earlier cull left in these results are refreshed too, before the lights read them.
    if (earlier > 0)
        CacheTransformInfo(results.nodes);
    if (parameters.cullLights)
        CullLights(parameters, results);
    const bool becameVisibleSent = Velto::GetScene().NotifyVisible(results.sceneCullingOutput);
    InvokeOnWillRenderObject(willRender);
    // The callbacks may move renderers; without any, the placements copied above are still current.
    if (becameVisibleSent || !willRender.empty() || earlier > 0)
        CacheTransformInfo(results.nodes);
}

void CullLights(const SceneCullingParameters& parameters, CullResults& results)
{
    FindAndCullActiveLights(results.lightCullingInput, results.activeLights);
    const size_t count = results.nodes.size();
    results.forwardLightIndices.clear();
    // One entry more than there are nodes: node i owns the indices from offset i up to offset i +
    // 1. Light counts of 2, 0 and 3 give the offsets 0, 2, 2, 5.
    results.forwardLightOffsets.resize_initialized(count + 1, 0u);
    // Shadowed lights come with the shadows.
    results.shadowedLights.clear();
    if (!parameters.computePerObjectLights)
        return;
    if (results.activeLights.lights.size() == 0)
    {
        // No light reaches any object: every list is empty.
        std::fill(results.forwardLightOffsets.begin(), results.forwardLightOffsets.end(), 0u);
        return;
    }
    // Three lights per node is a guess that saves regrowth, not a limit; the list still grows when
    // more lights reach the objects.
    results.forwardLightIndices.reserve(count * 3);
    const LightmapSettings* lightmaps = GetLightmapSettingsPtr();
    const bool dual = lightmaps != nullptr && lightmaps->GetLightmapsMode() == LightmapSettings::kDualLightmapsMode;
    // Probes stand in for baked light only outside the vertex path, without dual lightmaps and
    // when the level has probe data; otherwise a renderer that uses probes is lit like any other.
    const bool probesLightForward =
        parameters.renderPath != kRenderPathVertex && !dual && GetLevelLightProbes() != nullptr;
    for (size_t i = 0; i < count; ++i)
    {
        results.forwardLightOffsets[i] = uint32_t(results.forwardLightIndices.size());
        const VisibleNode& node = results.nodes[i];
        const BaseRenderer& renderer = *node.renderer;
        const bool bakedLit = renderer.IsLightmappedForRendering() ||
                              (probesLightForward && RendererUsesLightProbes(renderer));
        // The layer becomes a single mask bit, so layer 8 is passed as 256. Matching lights are
        // appended to the shared index list, which is why the offset is recorded before this call.
        CullPerObjectLights(results.activeLights, node.worldAABB, node.localAABB, node.worldMatrix, node.invScale,
                            renderer.GetRendererType(), 1u << renderer.GetLayer(), bakedLit, dual,
                            results.forwardLightIndices);
    }
    // Closes the last node's range. Without it, a reader taking offset i + 1 for the final node
    // would get no valid end.
    results.forwardLightOffsets[count] = uint32_t(results.forwardLightIndices.size());
}
