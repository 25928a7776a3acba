// Velto::Scene: node registration and removal (deferred inside refusal windows), bounds refresh and the
// visibility notices.
#include "Runtime/Camera/Scene.h"

#include <algorithm>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Utilities/LogAssert.h"

namespace Velto
{
namespace
{
Scene* s_Scene = nullptr;
}

Scene::Scene() = default;

Scene::~Scene()
{
    ClearIntermediateRenderers();
    CleanupUmbra();
}

void Scene::InitializeClass()
{
    if (s_Scene == nullptr)
        s_Scene = new Scene();
}

void Scene::CleanupClass()
{
    delete s_Scene;
    s_Scene = nullptr;
}

Scene& GetScene()
{
    if (s_Scene == nullptr)
        Scene::InitializeClass();
    return *s_Scene;
}

Scene* GetScenePtr()
{
    return s_Scene;
}

int Scene::AddRenderer(BaseRenderer& renderer)
{
    if (m_AddRemoveRefusals > 0)
        return -1;
    AABB bounds;
    renderer.GetWorldAABB(bounds);
    SceneNode node;
    node.renderer = &renderer;
    node.layer = renderer.GetLayer();
    const int index = int(m_Nodes.size());
    m_Nodes.push_back(node);
    m_NodeBounds.push_back(bounds);
    m_NodeVisibility.push_back(0);
    return index;
}

BaseRenderer* Scene::RemoveRenderer(int index)
{
    if (index < 0 || index >= int(m_Nodes.size()))
    {
        ErrorString("Invalid SceneHandle");
        return nullptr;
    }
    BaseRenderer* renderer = m_Nodes[size_t(index)].renderer;
    if (m_AddRemoveRefusals > 0)
    {
        SceneNode& node = m_Nodes[size_t(index)];
        if (!node.pendingRemoval)
            m_PendingRemovals.push_back(index);
        node.pendingRemoval = 1;
        // The renderer may be destroyed before the deferred removal runs: nothing may call into it through
        // the node any more, so the node forgets it now and keeps only its slot.
        node.renderer = nullptr;
        return renderer;
    }
    RemoveRendererNow(index);
    return renderer;
}

void Scene::RemoveRendererNow(int index)
{
    const size_t i = size_t(index);
    if (index < m_StaticCount)
    {
        m_NodeVisibility[i] = 0;
        m_Nodes[i].renderer = nullptr;
        m_Nodes[i].boundsDirty = 0;
        m_Nodes[i].pendingRemoval = 0;
        return;
    }
    const size_t last = m_Nodes.size() - 1;
    if (i != last && m_Nodes[last].renderer != nullptr)
    {
        m_Nodes[i] = m_Nodes[last];
        m_NodeBounds[i] = m_NodeBounds[last];
        m_NodeVisibility[i] = m_NodeVisibility[last];
        if (m_Nodes[i].boundsDirty)
            m_DirtyNodes.push_back(index);
        if (!m_Nodes[i].pendingRemoval)
            m_Nodes[i].renderer->NotifySceneHandleChange(index);
    }
    else if (i != last)
    {
        // The last node is a pending removal that already forgot its renderer: it moves like any other
        // and its pending entry follows it.
        m_Nodes[i] = m_Nodes[last];
        m_NodeBounds[i] = m_NodeBounds[last];
        m_NodeVisibility[i] = m_NodeVisibility[last];
        for (size_t k = 0; k < m_PendingRemovals.size(); ++k)
            if (m_PendingRemovals[k] == int(last))
                m_PendingRemovals[k] = index;
    }
    m_Nodes.pop_back();
    m_NodeBounds.pop_back();
    m_NodeVisibility.pop_back();
}

void Scene::SetDirtyAABB(int index)
{
    if (index < 0 || index >= int(m_Nodes.size()))
        return;
    SceneNode& node = m_Nodes[size_t(index)];
    if (node.boundsDirty)
        return;
    node.boundsDirty = 1;
    m_DirtyNodes.push_back(index);
}

void Scene::RecalculateDirtyBounds()
{
    for (size_t k = 0; k < m_DirtyNodes.size(); ++k)
    {
        const int index = m_DirtyNodes[k];
        if (index >= int(m_Nodes.size()))
            continue;
        SceneNode& node = m_Nodes[size_t(index)];
        if (!node.boundsDirty)
            continue;
        if (node.renderer != nullptr)
            node.renderer->GetWorldAABB(m_NodeBounds[size_t(index)]);
        node.boundsDirty = 0;
    }
    m_DirtyNodes.clear();
}

void Scene::SetPreventAddRemoveRenderer(bool prevent)
{
    m_AddRemoveRefusals += prevent ? 1 : -1;
}

bool Scene::NotifyVisible(const CullingOutput& output)
{
    bool notified = false;
    const IndexList& statics = output.visible[kStaticRenderers];
    for (int k = 0; k < statics.size; ++k)
        if (statics.indices[k] >= 0 && size_t(statics.indices[k]) < m_NodeVisibility.size())
            m_NodeVisibility[size_t(statics.indices[k])] |= kVisibleThisFrame;
    const IndexList& dynamics = output.visible[kDynamicRenderers];
    for (int k = 0; k < dynamics.size; ++k)
    {
        const size_t index = size_t(m_StaticCount) + size_t(dynamics.indices[k]);
        if (index < m_NodeVisibility.size())
            m_NodeVisibility[index] |= kVisibleThisFrame;
    }
    SetPreventAddRemoveRenderer(true);
    for (size_t i = 0; i < m_Nodes.size(); ++i)
    {
        if (m_NodeVisibility[i] != kVisibleThisFrame)
            continue;
        if (BaseRenderer* renderer = m_Nodes[i].renderer)
        {
            renderer->RendererBecameVisible();
            notified = true;
        }
        m_NodeVisibility[i] += kBecameVisibleCalled;
    }
    SetPreventAddRemoveRenderer(false);
    return notified;
}

void Scene::NotifyInvisible()
{
    // The handlers may disable, deactivate or destroy renderers, which removes or moves nodes. The pass
    // first collects the renderers to notify and rolls every byte over; before each call it looks the
    // renderer up in the nodes again, so a renderer that left the scene (or was destroyed) meanwhile is
    // never called.
    dynamic_array<BaseRenderer*> notify(kMemTempAlloc);
    for (size_t i = 0; i < m_Nodes.size(); ++i)
    {
        if (m_NodeVisibility[i] == kVisiblePreviousFrame && m_Nodes[i].renderer != nullptr)
            notify.push_back(m_Nodes[i].renderer);
        m_NodeVisibility[i] = uint8_t((m_NodeVisibility[i] & kVisibleThisFrame) << 1);
    }
    for (size_t k = 0; k < notify.size(); ++k)
    {
        BaseRenderer* renderer = notify[k];
        bool stillInScene = false;
        for (size_t i = 0; i < m_Nodes.size() && !stillInScene; ++i)
            stillInScene = m_Nodes[i].renderer == renderer;
        if (stillInScene)
            renderer->RendererBecameInvisible();
    }
}

void Scene::BeginCameraRender()
{
    if (m_RebuildOcclusion)
    {
        m_RebuildOcclusion = false;
        InitializeUmbra();
    }
}

void Scene::EndCameraRender()
{
    if (m_PendingRemovals.size() == 0)
        return;
    std::sort(m_PendingRemovals.begin(), m_PendingRemovals.end());
    for (size_t k = m_PendingRemovals.size(); k-- > 0;)
    {
        const int index = m_PendingRemovals[k];
        if (index < int(m_Nodes.size()))
            RemoveRendererNow(index);
    }
    m_PendingRemovals.clear();
}

void Scene::InitializeUmbra()
{
    RecalculateDirtyBounds();
    CleanupUmbra();
    // No occlusion kit on this platform: the scene settings never hand in occlusion data, so every node
    // stays dynamic and culling runs by frustum.
}

void Scene::CleanupUmbra()
{
    m_OcclusionData = UmbraTomeData();
    m_OcclusionQuery = nullptr;
    delete[] m_GateStates;
    m_GateStates = nullptr;
    for (size_t i = 0; i < m_Nodes.size(); ++i)
        m_Nodes[i].occlusionIndex = -1;
    for (size_t i = 0; i < m_Nodes.size();)
    {
        if (m_Nodes[i].renderer == nullptr && !m_Nodes[i].pendingRemoval)
            RemoveRendererNow(int(i));
        else
            ++i;
    }
    m_StaticCount = 0;
}

void Scene::CleanupPVSAndRequestRebuild()
{
    CleanupUmbra();
    m_RebuildOcclusion = true;
}
} // namespace Velto
