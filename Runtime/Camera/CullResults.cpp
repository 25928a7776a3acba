// CullResults: the record's set-up and release, the will-render callbacks and the transform caching.
#include "Runtime/Camera/CullResults.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Camera/Shadows.h"

// Binds the record's arrays to the temporary allocator, rebuilds its culling output on request,
// and offers two passes over renderers: one sends the will-render message, the other copies
// placements into nodes.
CullResults::CullResults()
    : nodes(kMemTempAlloc), forwardLightIndices(kMemTempAlloc), forwardLightOffsets(kMemTempAlloc),
      shadowedLights(kMemTempAlloc), lodMasks(kMemTempAlloc), lodFades(kMemTempAlloc),
      treeSceneNodes(kMemTempAlloc), treeBoundingBoxes(kMemTempAlloc)
{
}

CullResults::~CullResults()
{
    DestroyCullingOutput(sceneCullingOutput);
    delete shadowCullData;
    shadowCullData = nullptr;
}

void CullResults::Init(const UmbraTomeData& occlusionData, const RendererCullData* sources)
{
    // Releasing the previous output first lets Init run again on the same record.
    DestroyCullingOutput(sceneCullingOutput);
    CreateCullingOutput(sources, sceneCullingOutput, occlusionData);
}

void InvokeOnWillRenderObject(const dynamic_array<BaseRenderer*>& renderers)
{
    Velto::Scene& scene = Velto::GetScene();
    scene.SetPreventAddRemoveRenderer(true);
    for (size_t i = 0; i < renderers.size(); ++i)
    {
        // A renderer that is not also a component has nothing to receive the message, so the cast
        // gives null and it is skipped.
        Velto::Component* component = dynamic_cast<Velto::Component*>(renderers[i]);
        if (component == nullptr)
            continue;
        MessageData data;
        component->SendMessageAny(kOnWillRenderObject, data);
    }
    scene.SetPreventAddRemoveRenderer(false);
}

void CacheTransformInfo(dynamic_array<VisibleNode>& nodes)
{
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        VisibleNode& node = nodes[i];
        const TransformInfo& info = node.renderer->GetUpdatedTransformInfo();
        // Assigns only the TransformInfo part of the node; its renderer pointer and other fields
        // stay as they were.
        static_cast<TransformInfo&>(node) = info;
    }
}
