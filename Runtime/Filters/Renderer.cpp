// Renderer: stored form, scene membership and the update pass, material slots and instances, subset
// indices, the cached transform info, sorting and registration.
#include "Runtime/Filters/Renderer.h"

#include <algorithm>
#include <limits>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/LocalAABB.h"
#include "Runtime/Camera/RenderMaterials.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/GfxDevice/MaterialPropertyBlock.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TransferMathTypes.h"

template<>
const char* PPtrTypeString<Velto::Material>()
{
    return "PPtr<Material>";
}

namespace
{
// The global renderer update list: new entries go to the front.
RendererListNode gRenderersToUpdateHead;
// By instance identifier: tests destroy every object between runs.
int s_IdentityTransform = 0;
// Tested against the game object's supported-message mask in both UpdateSceneHandle and
// SupportedMessagesDidChange, so a node's flag follows the same bit whichever path sets it.
const int kSupportsWillRenderObjectBit = 0x10;
// Object events: became visible, became invisible.
const int kRendererEventBecameVisible = 0;
const int kRendererEventBecameInvisible = 1;

// The head is a sentinel without an owner and the list ends in null. The node must not be listed
// yet, which callers check first. Pushing B onto head, A gives head, B, A.
void PushFront(RendererListNode& node)
{
    RendererListNode& head = gRenderersToUpdateHead;
    node.prev = &head;
    node.next = head.next;
    if (head.next != nullptr)
        head.next->prev = &node;
    head.next = &node;
}

// Works for whichever list holds the node, since it goes only through the neighbours and never
// names the global head. An unlisted node is left alone, so callers need no check.
void Unlink(RendererListNode& node)
{
    if (!node.IsInList())
        return;
    node.prev->next = node.next;
    if (node.next != nullptr)
        node.next->prev = node.prev;
    // A null previous link is what IsInList reads as "not listed"; leaving the old one would block
    // the next queueing.
    node.prev = nullptr;
    node.next = nullptr;
}

void RendererTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<Renderer*>(receiver)->TransformChanged(data.GetInt());
}

void RendererLayerChanged(Object* receiver, int, MessageData&)
{
    static_cast<Renderer*>(receiver)->LayerMaskChanged();
}

bool RendererLocalBounds(Velto::GameObject& gameObject, AABB* result);

// The identity transform of statically batched renderers whose batch root is gone; made on first need
// (a hidden game object made at start-up would show among every scene's objects).
Transform* GetIdentityTransform()
{
    // If the remembered object has been destroyed, its identifier no longer resolves and a new one
    // is made below.
    if (Transform* existing = PPtr<Transform>::FromInstanceID(s_IdentityTransform).Resolve())
        return existing;
    Velto::GameObject* go = CreateGameObjectWithHideFlags("Static Batching Identity", true, 13, "Transform", nullptr);
    Transform* transform = go != nullptr ? go->QueryComponentTransform() : nullptr;
    s_IdentityTransform = transform != nullptr ? transform->GetInstanceID() : 0;
    return transform;
}
} // namespace

Renderer::Renderer(ObjectMemLabel label, ObjectCreationMode mode, RendererType type)
    : Velto::Component(label, mode), BaseRenderer(type)
{
    // The update pass sees only nodes and gets back to the renderer through this pointer.
    m_UpdateListNode.owner = this;
}

// The node is a member of the renderer, so it has to leave the list before its memory goes, or its
// neighbours would keep links into freed storage.
Renderer::~Renderer()
{
    m_CustomProperties = nullptr;
    Unlink(m_UpdateListNode);
}

template<class TransferFunction>
void Renderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", kMetaHidden);
    transfer.Transfer(m_CastShadows, "m_CastShadows");
    transfer.Transfer(m_ReceiveShadows, "m_ReceiveShadows");
    transfer.Transfer(m_LightmapIndex, "m_LightmapIndex", TransferMetaFlags(0x800001));
    transfer.Transfer(m_LightmapTilingOffset, "m_LightmapTilingOffset", TransferMetaFlags(0x800001));
    transfer.Transfer(m_Materials, "m_Materials");
    transfer.Transfer(m_SubsetIndices, "m_SubsetIndices", kMetaHidden);
    transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot", kMetaHidden);
    transfer.Transfer(m_UseLightProbes, "m_UseLightProbes");
    transfer.Align();
    transfer.Transfer(m_LightProbeAnchor, "m_LightProbeAnchor");
    transfer.Align();
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", kMetaHidden);
    // Only the layer's unique identifier is stored. Its position is looked up again on reading,
    // which is why the identifier must be transferred first; without a tag manager the position is
    // 0.
    if (transfer.IsReading())
    {
        const TagManager* tags = GetTagManagerPtr();
        m_SortingLayer = SInt16(tags != nullptr ? tags->GetSortingLayerValueFromUniqueID(m_SortingLayerID) : 0);
    }
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", kMetaHidden);
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(Renderer)

void Renderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_TransformDirty = true;
    m_BoundsDirty = true;
    // Passing the unchanged flag makes SetVisible compare scene membership with the loaded state.
    // A load from disk skips this and relies on the queueing below.
    if (!(mode & kDidLoadFromDisk))
        SetVisible(m_Visible);
    Velto::GameObject* go = GetGameObjectPtr();
    UpdateManagerState(go != nullptr && go->IsActive());
    // The packed sorting key is not stored, so it is rebuilt from the layer and order just read.
    UpdateGlobalLayeringData();
}

void Renderer::CheckConsistency()
{
    Super::CheckConsistency();
    HealSubsetIndices();
}

// Leaves exactly one material slot. A renderer that already has one keeps the material in it,
// because SetMaterialCount returns early on an equal count.
void Renderer::SmartReset()
{
    Super::SmartReset();
    SetMaterialCount(1);
}

// Leaves both the scene and the queue at once, so a pass that is still running cannot reach this
// renderer afterwards.
void Renderer::Deactivate(Velto::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    RemoveFromScene();
    Unlink(m_UpdateListNode);
}

// ---- Scene membership ----------------------------------------------------------------------------------

bool Renderer::ShouldBeInScene() const
{
    if (!m_Enabled || !m_Visible)
        return false;
    Velto::GameObject* go = GetGameObjectPtr();
    return go != nullptr && go->IsActive();
}

// The flag is written first because SetVisible, called with its own unchanged value, decides
// membership from both flags.
void Renderer::SetEnabled(bool enabled)
{
    m_Enabled = enabled;
    SetVisible(m_Visible);
}

// Showing only queues the renderer; hiding takes it out at once. If it is hidden while queued but
// not yet in the scene, the early return leaves it queued, and UpdateRenderer keeps it out by
// testing ShouldBeInScene again.
void Renderer::SetVisible(bool visible)
{
    m_Visible = visible;
    const bool want = ShouldBeInScene();
    if (want == IsInScene())
        return;
    if (want)
    {
        if (!m_UpdateListNode.IsInList())
            PushFront(m_UpdateListNode);
        return;
    }
    RemoveFromScene();
    Unlink(m_UpdateListNode);
    InvokeEvent(kRendererEventBecameInvisible);
}

void Renderer::RendererBecameVisible()
{
    BaseRenderer::RendererBecameVisible();
    InvokeEvent(kRendererEventBecameVisible);
    if (Velto::GameObject* go = GetGameObjectPtr())
    {
        MessageData data;
        go->SendMessageAny(kBecameVisible, data);
    }
}

// The message goes out before the event here, while RendererBecameVisible raises the event first.
void Renderer::RendererBecameInvisible()
{
    BaseRenderer::RendererBecameInvisible();
    if (Velto::GameObject* go = GetGameObjectPtr())
    {
        MessageData data;
        go->SendMessageAny(kBecameInvisible, data);
    }
    InvokeEvent(kRendererEventBecameInvisible);
}

int Renderer::GetLayer() const
{
    Velto::GameObject* go = GetGameObjectPtr();
    return go != nullptr ? int(go->GetLayer()) : 0;
}

// The scene node holds a copy of the layer. Outside the scene there is nothing to refresh, as
// UpdateSceneHandle copies the layer on joining.
void Renderer::LayerMaskChanged()
{
    if (IsInScene())
        Velto::GetScene().GetRendererNode(m_SceneHandle).layer = GetLayer();
}

void Renderer::RemoveFromScene()
{
    if (!IsInScene())
        return;
    // Read before the renderer is removed, while the handle still refers to its node.
    const bool wasVisible = IsVisibleInScene();
    if (Velto::Scene* scene = Velto::GetScenePtr())
        scene->RemoveRenderer(m_SceneHandle);
    // Cleared before the notification, so a handler that hides or deactivates this renderer finds
    // it already out of the scene and a nested RemoveFromScene returns at once. It is cleared even
    // when there is no scene.
    m_SceneHandle = -1;
    if (wasVisible)
        RendererBecameInvisible();
}

// The state may have changed between queueing and the pass, so membership is decided afresh here.
// A renderer already in the scene keeps its handle and only has its node refreshed.
void Renderer::UpdateRenderer()
{
    if (!ShouldBeInScene())
    {
        RemoveFromScene();
        return;
    }
    Velto::Scene* scene = Velto::GetScenePtr();
    if (scene == nullptr)
        return;
    if (!IsInScene())
        m_SceneHandle = scene->AddRenderer(*this);
    UpdateSceneHandle();
}

// Writes the world box straight into the scene's own bounds entry, then clears the node's dirty
// mark because that box is now current.
void Renderer::UpdateSceneHandle()
{
    if (!IsInScene())
        return;
    Velto::Scene& scene = Velto::GetScene();
    GetWorldAABB(scene.GetRendererAABB(m_SceneHandle));
    SceneNode& node = scene.GetRendererNode(m_SceneHandle);
    node.boundsDirty = 0;
    Velto::GameObject* go = GetGameObjectPtr();
    node.wantsWillRender = go != nullptr && (go->GetSupportedMessages() & kSupportsWillRenderObjectBit) ? 1 : 0;
    node.layer = GetLayer();
    UpdateLODGroup();
}

void Renderer::UpdateLODGroup()
{
    if (!IsInScene())
        return;
    // No LOD groups yet: the node is not LOD-controlled.
    SceneNode& node = Velto::GetScene().GetRendererNode(m_SceneHandle);
    node.lodGroupIndex = 0;
    node.lodLevelMask = 0;
}

void Renderer::SupportedMessagesDidChange(int mask)
{
    Super::SupportedMessagesDidChange(mask);
    if (IsInScene())
        Velto::GetScene().GetRendererNode(m_SceneHandle).wantsWillRender =
            (mask & kSupportsWillRenderObjectBit) ? 1 : 0;
}

// Changes only the queue, never scene membership. Repeated calls with the same value do nothing,
// which keeps PushFront from linking a node twice.
void Renderer::UpdateManagerState(bool active)
{
    if (active && !m_UpdateListNode.IsInList())
        PushFront(m_UpdateListNode);
    else if (!active && m_UpdateListNode.IsInList())
        Unlink(m_UpdateListNode);
}

void Renderer::UpdateAllRenderersInternal()
{
    // The queued renderers move to a list of the pass's own; renderers queued meanwhile go to the global
    // list and wait for the next pass. Always take the front node: an UpdateRenderer call may unqueue any
    // other renderer (a script deactivating objects), so a next link read before the call could point at
    // a node that has left.
    RendererListNode pass;
    pass.next = gRenderersToUpdateHead.next;
    // The first node still points back at the global head. Without this, Unlink would advance that
    // head instead of pass.next, and the loop would never move past the node.
    if (pass.next != nullptr)
        pass.next->prev = &pass;
    gRenderersToUpdateHead.next = nullptr;
    while (RendererListNode* node = pass.next)
    {
        // Unlinked before the call, so a renderer that queues itself during UpdateRenderer lands
        // in the global list for the next pass.
        Unlink(*node);
        node->owner->UpdateRenderer();
    }
}

// ---- Material slots ------------------------------------------------------------------------------------

PPtr<Velto::Material> Renderer::GetMaterial(int index) const
{
    if (index < 0 || index >= GetMaterialCount())
        return PPtr<Velto::Material>();
    return m_Materials[size_t(index)];
}

// A negative count becomes 0. Added slots hold empty references, and existing subset indices are
// resized to match the new count.
void Renderer::SetMaterialCount(int count)
{
    count = std::max(count, 0);
    if (count == GetMaterialCount())
        return;
    m_Materials.resize(size_t(count));
    HealSubsetIndices();
    BoundsChanged();
}

// Never grows the array: an index outside the current slots is ignored.
void Renderer::SetMaterial(PPtr<Velto::Material> material, int index)
{
    if (index < 0 || index >= GetMaterialCount())
        return;
    m_Materials[size_t(index)] = material;
}

Velto::Material* Renderer::GetAndAssignInstantiatedMaterial(int slot, bool allowInEditMode)
{
    RenderMaterials* materials = GetRenderMaterials();
    if (materials == nullptr)
        return nullptr;
    // An empty slot and a slot past the end take different routes here; the latter gives null
    // without touching the array.
    Velto::Material* current =
        slot >= 0 && slot < GetMaterialCount() ? materials->ResolveMaterial(m_Materials[size_t(slot)].GetInstanceID())
                                               : nullptr;
    Velto::Material* instance = materials->GetInstantiatedMaterial(current, this, allowInEditMode);
    if (instance != current)
    {
        // The slot must exist before it is written. With one slot and slot 3 requested, the count
        // becomes max(1, 4) = 4 and slots 1 and 2 stay empty.
        SetMaterialCount(std::max(GetMaterialCount(), slot + 1));
        m_Materials[size_t(slot)].SetInstanceID(instance != nullptr ? materials->GetInstanceID(instance) : 0);
    }
    return instance;
}

// ---- Static-batch subsets ------------------------------------------------------------------------------

int Renderer::GetSubsetIndex(int slot) const
{
    // Without an entry, a slot maps to the subset of the same number. With indices {4, 5}, slot 1
    // gives 5 and slot 2 gives 2.
    if (m_SubsetIndices.empty())
        return slot;
    if (slot < 0 || size_t(slot) >= m_SubsetIndices.size())
        return slot;
    return int(m_SubsetIndices[size_t(slot)]);
}

// The first call fills in the identity mapping, so the other slots keep their subsets: with three
// materials, setting slot 1 to 7 gives {0, 7, 2}. Having indices is also what makes the renderer
// count as part of a static batch.
void Renderer::SetSubsetIndex(int slot, int subMesh)
{
    if (m_SubsetIndices.empty())
    {
        m_SubsetIndices.resize(m_Materials.size());
        for (size_t i = 0; i < m_SubsetIndices.size(); ++i)
            m_SubsetIndices[i] = UInt32(i);
    }
    if (slot >= 0 && size_t(slot) < m_SubsetIndices.size())
        m_SubsetIndices[size_t(slot)] = UInt32(subMesh);
    BoundsChanged();
}

void Renderer::ClearSubsetIndices()
{
    // Swapping with a temporary releases the storage, which clear() need not do. Once empty,
    // IsPartOfStaticBatch is false and GetTransformPtr uses the game object's transform.
    std::vector<UInt32>().swap(m_SubsetIndices);
    BoundsChanged();
}

// Keeps the index count equal to the material count, but leaves an empty array empty. {4, 5} with
// four materials becomes {4, 5, 2, 3}; with none it becomes empty, which ends the static-batch
// state.
void Renderer::HealSubsetIndices()
{
    if (m_SubsetIndices.empty() || m_SubsetIndices.size() == m_Materials.size())
        return;
    const size_t old = m_SubsetIndices.size();
    m_SubsetIndices.resize(m_Materials.size());
    for (size_t i = old; i < m_SubsetIndices.size(); ++i)
        m_SubsetIndices[i] = UInt32(i);
    BoundsChanged();
}

// ---- Light probes and sorting --------------------------------------------------------------------------

Vector3f Renderer::GetLightProbeInterpolationPosition(const AABB& worldBounds) const
{
    if (Transform* anchor = m_LightProbeAnchor.Resolve())
        return anchor->GetPosition();
    return worldBounds.GetCenter();
}

int Renderer::GetSortingLayerUserID() const
{
    if (m_SortingLayer == 0)
        return 0;
    const TagManager* tags = GetTagManagerPtr();
    return tags != nullptr ? int(tags->GetSortingLayerUserIDFromValue(m_SortingLayer)) : 0;
}

void Renderer::SetSortingOrder(int16_t order)
{
    if (order == m_SortingOrder)
        return;
    m_SortingOrder = order;
    UpdateGlobalLayeringData();
}

void Renderer::SetSortingLayerID(uint32_t uniqueID)
{
    // The same derivation as reading the stored field does.
    m_SortingLayerID = uniqueID;
    const TagManager* tags = GetTagManagerPtr();
    m_SortingLayer = SInt16(tags != nullptr ? tags->GetSortingLayerValueFromUniqueID(uniqueID) : 0);
    UpdateGlobalLayeringData();
}

void Renderer::UpdateGlobalLayeringData()
{
    // Layer in the low 16 bits, order in the high 16. The casts through uint16_t stop sign
    // extension: layer -1 with order 2 gives 0x0002FFFF, whereas a widened -1 would set all the
    // order bits.
    m_GlobalLayeringData = uint32_t(uint16_t(m_SortingLayer)) | (uint32_t(uint16_t(m_SortingOrder)) << 16);
}

// ---- Transform info ------------------------------------------------------------------------------------

void Renderer::BoundsChanged()
{
    // The flag covers the renderer's cached local box and SetDirtyAABB the scene's copy. Outside
    // the scene the flag is enough, since joining fetches the bounds anyway.
    m_BoundsDirty = true;
    if (IsInScene())
        if (Velto::Scene* scene = Velto::GetScenePtr())
            scene->SetDirtyAABB(m_SceneHandle);
}

void Renderer::TransformChanged(int)
{
    m_TransformDirty = true;
    BoundsChanged();
}

Transform* Renderer::GetTransformPtr() const
{
    if (IsPartOfStaticBatch())
    {
        if (Transform* root = m_StaticBatchRoot.Resolve())
            return root;
        return GetIdentityTransform();
    }
    Velto::GameObject* go = GetGameObjectPtr();
    return go != nullptr ? go->QueryComponentTransform() : nullptr;
}

void Renderer::UpdateTransformInfo()
{
    Transform* transform = GetTransformPtr();
    if (m_TransformDirty)
    {
        // Only the scaled branch below writes another value, so without this reset an object whose
        // scale was removed would keep its old factor.
        m_TransformInfo.invScale = 1.0f;
        if (transform != nullptr)
            m_TransformInfo.transformType = transform->CalculateTransformMatrix(m_TransformInfo.worldMatrix);
        else
        {
            m_TransformInfo.worldMatrix.SetIdentity();
            m_TransformInfo.transformType = kTransformTypeNoScale;
        }
    }
    if (m_BoundsDirty)
        UpdateLocalAABB();
    // After a transform change this uses the full matrix, so it has to come before the scaled
    // branch overwrites worldMatrix.
    TransformAABB(m_TransformInfo.localAABB, m_TransformInfo.worldMatrix, m_TransformInfo.worldAABB);
    if (m_TransformInfo.transformType != kTransformTypeNoScale && transform != nullptr)
    {
        // The world matrix keeps only uniform scale; the local bounds carry the rest.
        Matrix4x4f scale;
        float uniform = 1.0f;
        const int type =
            transform->CalculateTransformMatrixDisableNonUniformScale(m_TransformInfo.worldMatrix, scale, uniform);
        m_TransformInfo.invScale = 1.0f / uniform;
        if (type & kTransformTypeNonUniformScale)
        {
            // Rebuilt from the source before scaling, because localAABB may already hold a scaled
            // box from an earlier call. Scaling that again by 2 would give 4.
            UpdateLocalAABB();
            AABB scaled;
            TransformAABBSlow(m_TransformInfo.localAABB, scale, scaled);
            m_TransformInfo.localAABB = scaled;
        }
    }
}

// ---- Property block ------------------------------------------------------------------------------------

MaterialPropertyBlock& Renderer::GetPropertyBlockRememberToUpdateHash()
{
    if (!m_PropertyBlock)
        m_PropertyBlock = std::make_unique<MaterialPropertyBlock>();
    // A plain pointer to the block that m_PropertyBlock owns. The block is made on first use and
    // reused afterwards.
    m_CustomProperties = m_PropertyBlock.get();
    return *m_PropertyBlock;
}

// ---- Whole game objects --------------------------------------------------------------------------------

namespace
{
// Looks at one renderer only: if that one is hidden, no other is tried. Visibility is tested but
// not the enabled flag, so a disabled renderer still supplies bounds.
Renderer* FirstUsableRenderer(Velto::GameObject& gameObject)
{
    Renderer* renderer = static_cast<Renderer*>(gameObject.QueryComponentImplementation(kRendererClassID));
    if (renderer != nullptr && gameObject.IsActive() && renderer->GetVisible())
        return renderer;
    return nullptr;
}

bool RendererLocalBounds(Velto::GameObject& gameObject, AABB* result)
{
    Renderer* renderer = FirstUsableRenderer(gameObject);
    if (renderer == nullptr)
        return false;
    const TransformInfo& info = renderer->GetUpdatedTransformInfo();
    // Goes from the renderer's space through world space into the game object's. The two can
    // differ: the renderer may be placed by a static batch root, or its matrix may have lost
    // non-uniform scale to the local box.
    const Matrix4x4f toLocal = gameObject.GetTransform().GetWorldToLocalMatrix() * info.worldMatrix;
    TransformAABBSlow(info.localAABB, toLocal, *result);
    return true;
}
} // namespace

// Writes the result on every path, unlike RendererLocalBounds, which leaves it untouched on
// failure. The mesh filter is also asked when a renderer exists but is hidden or its object
// inactive.
bool CalculateWorldAABB(Velto::GameObject& gameObject, AABB* result)
{
    if (Renderer* renderer = FirstUsableRenderer(gameObject))
    {
        renderer->GetWorldAABB(*result);
        return true;
    }
    AABB local;
    if (QueryMeshFilterBounds(gameObject, &local))
    {
        Matrix4x4f matrix;
        gameObject.GetTransform().CalculateTransformMatrix(matrix);
        TransformAABB(local, matrix, *result);
        return true;
    }
    *result = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    return false;
}

// ---- Registration --------------------------------------------------------------------------------------

void Renderer::InitializeClass()
{
    // Registered with the int type because the handler reads the change mask with GetInt; the
    // layer handler reads no data and passes 0.
    Velto::GameObject::RegisterMessageHandler(kRendererClassID, kTransformChanged, &RendererTransformChanged,
                                              kMessageInt);
    Velto::GameObject::RegisterMessageHandler(kRendererClassID, kLayerChanged, &RendererLayerChanged, 0);
    SetRendererLocalBoundsQuery(&RendererLocalBounds);
}

void Renderer::PostInitializeClass()
{
    s_IdentityTransform = 0;
}

void Renderer::CleanupClass()
{
    s_IdentityTransform = 0;
    // Withdraws the function that InitializeClass installed, so bounds queries no longer reach
    // this class after clean-up.
    SetRendererLocalBoundsQuery(nullptr);
}

void RegisterClass_Renderer()
{
    RegisterInitializeClassCallback(kRendererClassID, &RegisterClassWithSuper<Renderer>, &Renderer::InitializeClass,
                                    &Renderer::PostInitializeClass, &Renderer::CleanupClass);
}
