// Velto::Scene: node registration and removal (deferred inside refusal windows), bounds refresh and the
// visibility notices.
#include "Runtime/Camera/Scene.h"

#include <algorithm>

#include "Platform/OcclusionKit/OcclusionQuery.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/OcclusionPortal.h"
#include "Runtime/Camera/SceneSettings.h"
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

void Scene::SwapNodes(int a, int b)
{
    std::swap(m_Nodes[size_t(a)], m_Nodes[size_t(b)]);
    std::swap(m_NodeBounds[size_t(a)], m_NodeBounds[size_t(b)]);
    std::swap(m_NodeVisibility[size_t(a)], m_NodeVisibility[size_t(b)]);
    if (m_Nodes[size_t(a)].renderer != nullptr && !m_Nodes[size_t(a)].pendingRemoval)
        m_Nodes[size_t(a)].renderer->NotifySceneHandleChange(a);
    if (m_Nodes[size_t(b)].renderer != nullptr && !m_Nodes[size_t(b)].pendingRemoval)
        m_Nodes[size_t(b)].renderer->NotifySceneHandleChange(b);
    for (size_t k = 0; k < m_PendingRemovals.size(); ++k)
        m_PendingRemovals[k] = m_PendingRemovals[k] == a ? b : (m_PendingRemovals[k] == b ? a : m_PendingRemovals[k]);
}

void Scene::InitializeUmbra()
{
    RecalculateDirtyBounds();
    CleanupUmbra();
    const SceneSettings* settings = GetSceneSettingsPtr();
    if (settings == nullptr || settings->GetUmbraTome().tome == nullptr)
        return;
    m_OcclusionData = settings->GetUmbraTome();
    const Occlusion::Tome& tome = *m_OcclusionData.tome;
    const dynamic_array<PPtr<Renderer>>& occluders = settings->GetPVSObjects();

    // One node per occlusion object: the listed renderer's own node when it is loaded and in the scene,
    // else a placeholder that culling skips.
    const int objectCount = tome.getObjectCount();
    for (int i = 0; i < objectCount; ++i)
    {
        // An object whose identifier lies past the renderer list gets a placeholder too, so that every
        // static index stays aligned with the data.
        const uint32_t user = tome.getObjectUserID(i);
        int node = -1;
        Object* object = user < occluders.size() ? Object::IDToPointerNoThreadCheck(occluders[user].GetInstanceID()) : nullptr;
        if (object != nullptr && object->IsDerivedFrom(kRendererClassID))
            if (BaseRenderer* renderer = dynamic_cast<BaseRenderer*>(object))
            {
                const int handle = renderer->GetSceneHandle();
                if (handle >= 0 && handle < int(m_Nodes.size()) && m_Nodes[size_t(handle)].renderer == renderer)
                    node = handle;
            }
        if (node < 0)
        {
            node = int(m_Nodes.size());
            m_Nodes.push_back(SceneNode());
            m_NodeBounds.push_back(AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)));
            m_NodeVisibility.push_back(0);
        }
        m_Nodes[size_t(node)].occlusionIndex = i;
    }
    // Node i becomes the node of occlusion object i.
    for (int j = 0; j < int(m_Nodes.size()); ++j)
    {
        int p = m_Nodes[size_t(j)].occlusionIndex;
        while (p != -1 && p != j)
        {
            SwapNodes(j, p);
            p = m_Nodes[size_t(j)].occlusionIndex;
        }
    }
    m_StaticCount = objectCount;

    m_OcclusionQuery = new Occlusion::QueryExt(m_OcclusionData.tome);
    const dynamic_array<PPtr<OcclusionPortal>>& portals = settings->GetPVSPortals();
    if (tome.getGateCount() > 0 && portals.size() > 0)
    {
        m_GateStates = new uint8_t[tome.getGateStateSize()]();
        m_GateStateVector = new Occlusion::GateStateVector(m_GateStates, tome.getGateCount());
        m_OcclusionQuery->setGateStates(m_GateStateVector);
        for (int g = 0; g < tome.getGateCount(); ++g)
        {
            const int64_t position = int64_t(tome.getGateUserID(g)) - int64_t(occluders.size());
            if (position < 0 || position >= int64_t(portals.size()))
                continue;
            Object* object = Object::IDToPointerNoThreadCheck(portals[size_t(position)].GetInstanceID());
            if (object == nullptr || !object->IsDerivedFrom(kOcclusionPortalClassID))
                continue;
            OcclusionPortal* portal = static_cast<OcclusionPortal*>(object);
            portal->SetPortalIndex(g);
            m_GateStateVector->setState(g, portal->CalculatePortalEnabled());
        }
    }
}

void Scene::SetGateState(int gate, bool open)
{
    if (m_GateStateVector != nullptr)
        m_GateStateVector->setState(gate, open);
}

bool Scene::GetGateState(int gate) const
{
    return m_GateStateVector != nullptr && m_GateStateVector->getState(gate);
}

void Scene::CleanupUmbra()
{
    m_OcclusionData = UmbraTomeData();
    delete m_OcclusionQuery;
    m_OcclusionQuery = nullptr;
    delete m_GateStateVector;
    m_GateStateVector = nullptr;
    delete[] m_GateStates;
    m_GateStates = nullptr;
    for (size_t i = 0; i < m_Nodes.size(); ++i)
        m_Nodes[i].occlusionIndex = -1;
    // Placeholders go while S is still known: they are static slots, which removal only clears. With
    // S at 0 they are removed like dynamic nodes, the last node moving into each hole.
    m_StaticCount = 0;
    for (size_t i = 0; i < m_Nodes.size();)
    {
        if (m_Nodes[i].renderer == nullptr && !m_Nodes[i].pendingRemoval)
            RemoveRendererNow(int(i));
        else
            ++i;
    }
}

void Scene::CleanupPVSAndRequestRebuild()
{
    CleanupUmbra();
    m_RebuildOcclusion = true;
}
} // namespace Velto
