// UI::Canvas: storage, settings, the place in the canvas tree, the instruction list and event order, the
// batch update, the root rectangle's alignment with the screen or camera, and the two ways of drawing.
//
// Sections: construction and storage · settings · hierarchy · instruction list · batches · rectangle ·
// drawing · messages and lifecycle · default materials · registration.
#include "Runtime/UI/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MaterialPropertyBlock.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/RectTransform.h"
#include "Runtime/Utilities/LogAssert.h"

namespace UI
{
namespace
{
// Keeps for each canvas a list of drawing instructions and the batches built from it, and rebuilds
// them only when marked dirty. Changes set flags, orderDirty for the list and batchDirty for the
// meshes, and UpdateBatch settles them just before drawing, the list first. A canvas is listed
// either with the manager, as a root or one that overrides sorting, or with its parent, where a
// placeholder instruction keeps a place for nested drawing. RenderOverlays then draws at once in
// screen pixels, while EmitWorldGeometry queues renderers for a camera; both descend into nested
// canvases at the placeholders.
const float kMinScaleFactorFromCode = 1e-4f;
// Floor that CheckConsistency applies to the factor the canvas holds; SetScaleFactor uses the
// lower one above.
const float kMinStoredScaleFactor = 0.001f;
const int kDefaultMaterialHideFlags = 13;

// Null when the component has no game object; callers pass that on or fall back to identity.
Transform* CanvasTransformOf(const Velto::Component& component)
{
    Velto::GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
}

void ScreenSize(float& width, float& height)
{
    if (ScreenManager* screen = GetScreenManagerPtr())
    {
        width = float(screen->GetWidth());
        height = float(screen->GetHeight());
        return;
    }
    // Without a screen manager both sizes are set to 0, so callers do not read unset values.
    width = height = 0.0f;
}

// Every canvas renderer of the subtree, inactive ones included, in hierarchy order.
void CollectCanvasRenderers(Transform& transform, std::vector<CanvasRenderer*>& out)
{
    if (Velto::GameObject* gameObject = transform.GetGameObjectPtr())
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
            if (gameObject->GetComponentClassIDAtIndex(i) == kCanvasRendererClassID)
                if (auto* renderer = static_cast<CanvasRenderer*>(gameObject->GetComponentPtrAtIndex(i)))
                    out.push_back(renderer);
    // An object's own renderers go in before those of its children, so a mask's whole subtree
    // follows it without a gap. UpdateBatchOrder relies on this to know when a mask ends.
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChildrenInternal()[i].Resolve())
            CollectCanvasRenderers(*child, out);
}

bool IsAncestorOrSelf(const Transform* ancestor, const Transform* transform)
{
    // Walks up from the transform, itself included. A null on either side gives false.
    for (const Transform* t = transform; t != nullptr; t = t->GetParent())
        if (t == ancestor)
            return true;
    return false;
}

bool SameQuaternion(const Quaternionf& a, const Quaternionf& b)
{
    // Exact comparison: a quaternion and its negative count as different although they turn the
    // same way, which at worst costs one needless update.
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// Event indexes in drawing order: a nested canvas whose placeholder precedes a handle is numbered first.
void NumberEventIndexes(Canvas& canvas, int& counter)
{
    const std::vector<Canvas*>& children = canvas.GetChildCanvases();
    size_t nextChild = 0;
    int running = 0;
    for (CanvasHandle* handle : canvas.GetCanvasData().handles)
    {
        if (handle != nullptr)
        {
            while (handle->instructionIndex > running && nextChild < children.size())
            {
                NumberEventIndexes(*children[nextChild++], counter);
                ++running;
            }
            // The counter is shared by reference through the whole recursion, so no two handles of
            // one sorting tree get the same index.
            handle->eventIndex = counter++;
        }
        ++running;
    }
    // Nested canvases the loop did not reach come after the last handle.
    while (nextChild < children.size())
        NumberEventIndexes(*children[nextChild++], counter);
}

Velto::Material* MakeDefaultMaterial(const char* shaderName, const char* materialName)
{
    Shader* shader = nullptr;
    if (ScriptMapper* mapper = GetScriptMapperPtr())
        shader = mapper->FindShader(shaderName);
    // Gives null when the mapper or the shader is absent, so callers must be ready for no
    // material.
    if (shader == nullptr)
        return nullptr;
    Velto::Material* material = Velto::Material::CreateMaterial(shader, kDefaultMaterialHideFlags);
    material->SetName(materialName);
    return material;
}

void HandleCanvasTransformChanged(Object* receiver, int, MessageData& data)
{
    // The cast relies on InitializeClass registering this handler for the canvas class only. The
    // integer carries the transform's change bits.
    static_cast<Canvas*>(receiver)->OnTransformChanged(data.GetInt());
}

void HandleCanvasHierarchyChanged(Object* receiver, int, MessageData&)
{
    static_cast<Canvas*>(receiver)->OnCanvasHierarchyChanged();
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// Construction and storage

Canvas::Canvas(ObjectMemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_RenderMode(kRenderModeWorldSpace)
    , m_ParentCanvas(nullptr)
    , m_OrderInParent(0.0f)
    , m_ScaleFactor(1.0f)
    , m_ReferencePixelsPerUnit(100.0f)
    , m_PixelPerfect(false)
    , m_OverridePixelPerfect(false)
    , m_ReceivesEvents(true)
    , m_PlaneDistance(100.0f)
    , m_SortingLayerID(0)
    , m_SortingOrder(0)
    , m_OverrideSorting(false)
    , m_ChildrenBoundsDirty(true)
    , m_SortingLayerValue(0)
    , m_PlaceholderIndex(-1)
{
    // Both flags start set so that the first UpdateBatch builds the list and the meshes.
    m_CanvasData.batchDirty = true;
    m_CanvasData.orderDirty = true;
}

Canvas::~Canvas()
{
    if (CanvasManager* manager = GetCanvasManagerPtr())
    {
        // The manager, the parent and the listed children hold plain pointers to this canvas, so
        // each link is cut before the storage goes.
        manager->RemoveCanvas(this);
        manager->ForgetCanvas(this);
    }
    if (m_ParentCanvas != nullptr)
        m_ParentCanvas->RemoveChildCanvas(this);
    for (Canvas* child : m_ChildCanvases)
        child->m_ParentCanvas = nullptr;
    DestroyBatchOutput(m_BatchOutputs);
    DestroyCanvasData(m_CanvasData);
}

template<class TransferFunction>
void Canvas::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_Camera, "m_Camera", TransferMetaFlags(0x800));
    transfer.Transfer(m_PlaneDistance, "m_PlaneDistance");
    transfer.Transfer(m_PixelPerfect, "m_PixelPerfect");
    transfer.Transfer(m_ReceivesEvents, "m_ReceivesEvents");
    transfer.Transfer(m_OverrideSorting, "m_OverrideSorting");
    transfer.Transfer(m_OverridePixelPerfect, "m_OverridePixelPerfect");
    transfer.Align();
    // Only the layer's ID is stored. The value used for comparing layers is looked up from it in
    // AwakeFromLoad.
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", kMetaHidden);
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", kMetaHidden);
    if constexpr (TransferFunction::IsReading())
    {
        // A record that ends early (the reader has logged it) keeps the defaults of what it lacks.
        if (transfer.GetCachedReader().IsOutOfBounds())
        {
            m_RenderMode = kRenderModeWorldSpace;
            m_Camera = PPtr<Camera>();
            m_PlaneDistance = 100.0f;
            m_PixelPerfect = m_OverridePixelPerfect = m_OverrideSorting = false;
            m_ReceivesEvents = true;
            m_SortingLayerID = 0;
            m_SortingOrder = 0;
        }
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Canvas)

// ---------------------------------------------------------------------------------------------------
// Settings

const Canvas* Canvas::GetRootCanvas() const
{
    // Follows parent links straight to the top. Unlike GetSortingCanvas, it does not stop at a
    // canvas that overrides sorting.
    const Canvas* canvas = this;
    while (canvas->m_ParentCanvas != nullptr)
        canvas = canvas->m_ParentCanvas;
    return canvas;
}

Canvas* Canvas::GetRootCanvas()
{
    return const_cast<Canvas*>(static_cast<const Canvas*>(this)->GetRootCanvas());
}

RenderMode Canvas::GetRenderMode() const
{
    // The root decides for the whole tree, so a nested canvas's own stored mode has no effect.
    // Camera mode without a camera counts as overlay, which lets UpdateCanvasRectTransform use the
    // camera unchecked in camera mode.
    const Canvas* root = GetRootCanvas();
    if (root->m_RenderMode == kRenderModeScreenSpaceCamera && root->GetCamera() == nullptr)
        return kRenderModeScreenSpaceOverlay;
    return static_cast<RenderMode>(root->m_RenderMode);
}

void Canvas::SetRenderMode(int mode)
{
    m_RenderMode = mode;
    SetBatchDirty();
}

Camera* Canvas::GetCamera() const
{
    return m_Camera.Resolve();
}

void Canvas::SetCamera(Camera* camera)
{
    m_Camera = PPtr<Camera>(camera);
}

bool Canvas::GetPixelPerfect() const
{
    // The nearest canvas that overrides the setting wins. The root's value counts whatever its
    // override flag says: with a root set to true, a child overriding with false gets false, and
    // one that does not override gets true.
    const Canvas* canvas = this;
    for (; canvas->m_ParentCanvas != nullptr; canvas = canvas->m_ParentCanvas)
        if (canvas->m_OverridePixelPerfect)
            return canvas->m_PixelPerfect;
    return canvas->m_PixelPerfect;
}

void Canvas::SetSortingLayerID(unsigned id)
{
    m_SortingLayerID = id;
    // Kept in 16 bits because EmitWorldGeometry packs it into the low half of the layering word.
    m_SortingLayerValue = int16_t(GetSortingLayerValueFromUniqueID(id));
    if (m_ParentCanvas != nullptr)
        m_ParentCanvas->SetOrderDirty();
}

void Canvas::SetSortingOrder(int order)
{
    // Narrowed to 16 bits, so values outside -32768 to 32767 wrap: 40000 is kept as -25536.
    m_SortingOrder = int16_t(order);
    // A nested canvas needs its parent to sort its children again, and a listed overlay canvas
    // needs the manager's list sorted. The other modes need nothing here, because
    // EmitWorldGeometry reads the order each time it runs.
    if (m_ParentCanvas != nullptr && !m_OverrideSorting)
        m_ParentCanvas->SetOrderDirty();
    else if (IsAddedToManager() && GetRenderMode() == kRenderModeScreenSpaceOverlay)
        GetCanvasManager().SortList();
}

void Canvas::SetOverrideSorting(bool value)
{
    if (value == m_OverrideSorting)
        return;
    m_OverrideSorting = value;
    // Moves the canvas between its parent's child list and the manager's list to match the new
    // flag.
    CheckConsistency();
}

float Canvas::GetScaleFactor() const
{
    const Canvas* root = GetRootCanvas();
    return root->m_ScaleFactor;
}

void Canvas::SetScaleFactor(float factor)
{
    // The factor belongs to the root, so a nested canvas passes the call up until it arrives
    // there.
    if (m_ParentCanvas != nullptr)
    {
        m_ParentCanvas->SetScaleFactor(factor);
        return;
    }
    // NaN must be caught first: std::max would return it unchanged, and it would spread into the
    // rectangle's size and scale.
    if (std::isnan(factor))
        return;
    // A factor above zero keeps the divisions in UpdateCanvasRectTransform valid.
    factor = std::max(factor, kMinScaleFactorFromCode);
    if (factor == m_ScaleFactor)
        return;
    m_ScaleFactor = factor;
    // The rectangle is brought up to date before the message, so receivers that read it see the
    // new size.
    UpdateCanvasRectTransform(true);
    BroadcastToSubtree(kOnRectTransformDimensionsChange);
}

float Canvas::GetReferencePixelsPerUnit() const
{
    const Canvas* root = GetRootCanvas();
    return root->m_ReferencePixelsPerUnit;
}

void Canvas::SetReferencePixelsPerUnit(float value)
{
    if (m_ParentCanvas != nullptr)
    {
        m_ParentCanvas->SetReferencePixelsPerUnit(value);
        return;
    }
    if (std::isnan(value))
        return;
    value = std::max(value, kMinScaleFactorFromCode);
    if (value == m_ReferencePixelsPerUnit)
        return;
    m_ReferencePixelsPerUnit = value;
    // This value plays no part in the root rectangle, so the subtree is told without realigning
    // anything.
    BroadcastToSubtree(kOnRectTransformDimensionsChange);
}

void Canvas::BroadcastToSubtree(const MessageIdentifier& message)
{
    if (Transform* transform = CanvasTransformOf(*this))
    {
        MessageData data;
        transform->BroadcastMessageAny(message, data);
    }
}

// ---------------------------------------------------------------------------------------------------
// Hierarchy

RectTransform* Canvas::GetRectTransform() const
{
    // Null both for a missing transform and for one that is not a RectTransform, since
    // dynamic_cast passes null through.
    return dynamic_cast<RectTransform*>(CanvasTransformOf(*this));
}

Canvas* Canvas::GetSortingCanvas()
{
    // Finds the canvas whose layer and order apply here: the nearest one, this included, that
    // overrides sorting, or else the root.
    Canvas* canvas = this;
    while (canvas->m_ParentCanvas != nullptr && !canvas->m_OverrideSorting)
        canvas = canvas->m_ParentCanvas;
    return canvas;
}

void Canvas::RemoveChildCanvas(Canvas* child)
{
    // A canvas that is not in the list is ignored. Its own parent pointer is left alone, so the
    // caller has to change that itself.
    auto it = std::find(m_ChildCanvases.begin(), m_ChildCanvases.end(), child);
    if (it != m_ChildCanvases.end())
        m_ChildCanvases.erase(it);
}

void Canvas::SetChildrenBoundsDirty()
{
    // The cached bounds of each ancestor include this canvas, so they go stale with it.
    for (Canvas* canvas = this; canvas != nullptr; canvas = canvas->m_ParentCanvas)
        canvas->m_ChildrenBoundsDirty = true;
}

void Canvas::LeavePlace()
{
    // Where the canvas is listed follows from m_ParentCanvas and m_OverrideSorting. This must
    // therefore run before either changes, or it looks in the wrong list.
    if (m_ParentCanvas == nullptr || m_OverrideSorting)
    {
        if (CanvasManager* manager = GetCanvasManagerPtr())
            manager->RemoveCanvas(this);
        return;
    }
    m_ParentCanvas->RemoveChildCanvas(this);
    m_ParentCanvas->SetOrderDirty();
    // The slot belonged to the old parent's instruction list; -1 keeps UpdateBatch from using the
    // index on another list.
    m_PlaceholderIndex = -1;
}

void Canvas::JoinPlace()
{
    if (m_ParentCanvas == nullptr || m_OverrideSorting)
    {
        if (CanvasManager* manager = GetCanvasManagerPtr())
            manager->AddCanvas(this);
        return;
    }
    // Appending is enough, because the dirty order makes UpdateBatchOrder sort the children later.
    m_ParentCanvas->m_ChildCanvases.push_back(this);
    m_ParentCanvas->SetOrderDirty();
}

void Canvas::SyncTransformParent()
{
    Canvas* parent = nullptr;
    Transform* own = CanvasTransformOf(*this);
    // Climbs to the nearest canvas that is added to the manager. Inactive canvases on the way are
    // passed over, so this one attaches to the next active canvas above them.
    for (Transform* t = own != nullptr ? own->GetParent() : nullptr; t != nullptr && parent == nullptr; t = t->GetParent())
    {
        Velto::GameObject* gameObject = t->GetGameObjectPtr();
        if (gameObject == nullptr)
            continue;
        auto* candidate = static_cast<Canvas*>(gameObject->QueryComponentExactTypeImplementation(kCanvasClassID));
        if (candidate != nullptr && candidate->IsAddedToManager())
            parent = candidate;
    }
    if (parent == m_ParentCanvas)
        return;
    // Runs before the pointer changes, because the walk follows it: first the old chain of
    // ancestors is marked, then the new one.
    SetChildrenBoundsDirty();
    if (parent != nullptr)
        parent->SetChildrenBoundsDirty();
    // Leaving needs the old parent and joining the new one, so the assignment has to stand between
    // the two calls.
    LeavePlace();
    m_ParentCanvas = parent;
    JoinPlace();
}

// ---------------------------------------------------------------------------------------------------
// Instruction list

void Canvas::UpdateBatchOrder()
{
    // Rebuilds the instruction list by walking the renderers in hierarchy order. It opens and
    // closes masks around their subtrees and leaves a placeholder where a nested canvas first
    // shows up.
    std::vector<CanvasRenderer*> renderers;
    if (Transform* own = CanvasTransformOf(*this))
        CollectCanvasRenderers(*own, renderers);
    ClearCanvasData(m_CanvasData);
    for (Canvas* child : m_ChildCanvases)
    {
        // -1 means that the child has no slot yet. The loop below uses it to give each child at
        // most one.
        child->m_OrderInParent = -1.0f;
        child->m_PlaceholderIndex = -1;
    }
    std::vector<CanvasRenderer*> openMasks;
    int placeholders = 0;
    for (CanvasRenderer* renderer : renderers)
    {
        Transform* transform = CanvasTransformOf(*renderer);
        // Reaching a renderer outside the innermost open mask means that mask's subtree is
        // finished, so its unmask entry goes in first. For mask A with child B and a sibling C the
        // order is A, B, unmask A, C.
        while (!openMasks.empty() && !IsAncestorOrSelf(CanvasTransformOf(*openMasks.back()), transform))
        {
            openMasks.back()->AttachToCanvas(this, kMaskModeUnmask);
            openMasks.pop_back();
        }
        if (renderer->IsMask())
            openMasks.push_back(renderer);
        // The result is the canvas the renderer belongs to. When it is another canvas, all this
        // one needs is a placeholder.
        Canvas* nearest = renderer->AttachToCanvas(this, renderer->IsMask() ? kMaskModeMask : kMaskModeNone);
        if (nearest == nullptr || nearest == this)
            continue;
        // The renderer may sit several canvases down, so this climbs to the direct child: for a
        // renderer in a grandchild, the slot goes to the canvas between.
        Canvas* child = nearest;
        while (child != nullptr && child->m_ParentCanvas != this)
            child = child->m_ParentCanvas;
        // A canvas that overrides sorting draws as a root of its own and takes no slot here.
        if (child == nullptr || child->m_OverrideSorting || child->m_OrderInParent != -1.0f)
            continue;
        UIInstruction placeholder;
        placeholder.nestedCanvas = true;
        m_CanvasData.instructions.push_back(placeholder);
        m_CanvasData.handles.push_back(nullptr);
        SyncPlaceholder(*child, m_CanvasData.instructions.back());
        child->m_PlaceholderIndex = int(m_CanvasData.instructions.size()) - 1;
        child->m_OrderInParent = float(placeholders++);
    }
    // Masks whose subtree reaches the end of the list are still open here; the innermost is closed
    // first.
    while (!openMasks.empty())
    {
        openMasks.back()->AttachToCanvas(this, kMaskModeUnmask);
        openMasks.pop_back();
    }
    // The children must be in drawing order before the event indexes are handed out, since the
    // numbering walks this list. Drawing takes nested canvases from it in the same order.
    std::sort(m_ChildCanvases.begin(), m_ChildCanvases.end(), &CompareCanvasDepth);
    UpdateEventIndexes();
    // The meshes were built from the old list, so they must follow.
    m_CanvasData.batchDirty = true;
    m_CanvasData.orderDirty = false;
}

void Canvas::SyncPlaceholder(Canvas& child, UIInstruction& instruction)
{
    RectTransform* rect = child.GetRectTransform();
    const Matrix4x4f childMatrix = rect != nullptr ? rect->GetLocalToWorldMatrix() : Matrix4x4f::identity;
    // Goes from the child's space to the world and from there into the root canvas's space, the
    // space the batches use.
    MultiplyMatrices3x4(m_CanvasData.rootCanvasMatrix, childMatrix, instruction.matrix);
    const Rectf r = rect != nullptr ? rect->GetRect() : Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    instruction.boundsMin = Vector3f(r.x, r.y, 0.0f);
    instruction.boundsMax = Vector3f(r.x + r.width, r.y + r.height, 0.0f);
    AABB world;
    TransformAABB(AABB(MinMaxAABB(instruction.boundsMin, instruction.boundsMax)), instruction.matrix, world);
    const Vector3f lo = world.GetMin(), hi = world.GetMax();
    // The upright box around the transformed rectangle: one of 100 by 50 turned by 90 degrees
    // gives 50 by 100.
    instruction.rect = Rectf(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
    instruction.nestedCanvas = true;
    // A placeholder has no geometry, material or texture of its own; the nested canvas draws its
    // content itself.
    instruction.vertices = nullptr;
    instruction.vertexCount = 0;
    instruction.material = 0;
    instruction.texture = 0;
    instruction.renderOrder = 0;
}

void Canvas::UpdateEventIndexes()
{
    // Numbers the whole sorting tree from its top, because a change in one nested canvas shifts
    // the indexes of what is drawn after it.
    int counter = 0;
    NumberEventIndexes(*GetSortingCanvas(), counter);
}

// ---------------------------------------------------------------------------------------------------
// Batches

float Canvas::CalculateCanvasAlpha()
{
    // The parent's result is the starting value and the parent's transform the place to stop, so
    // each canvas covers only the stretch between itself and its parent.
    const float above = m_ParentCanvas != nullptr ? m_ParentCanvas->CalculateCanvasAlpha() : 1.0f;
    Transform* stop = m_ParentCanvas != nullptr ? CanvasTransformOf(*m_ParentCanvas) : nullptr;
    return CalculateNestedAlpha(CanvasTransformOf(*this), stop, above);
}

bool Canvas::UpdateBatch()
{
    const float alpha = CalculateCanvasAlpha();
    // Must come before the batch check, as a rebuilt list sets batchDirty. The renderers are
    // updated in between, so the batches are built from their current data.
    if (m_CanvasData.orderDirty)
        UpdateBatchOrder();
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->UpdateDirtyRenderers(this);
    if (m_CanvasData.batchDirty)
    {
        // A nested canvas that moved marked this batch dirty: its slot follows it.
        for (Canvas* child : m_ChildCanvases)
        {
            const int index = child->m_PlaceholderIndex;
            if (index >= 0 && size_t(index) < m_CanvasData.instructions.size() &&
                m_CanvasData.instructions[size_t(index)].nestedCanvas)
                SyncPlaceholder(*child, m_CanvasData.instructions[size_t(index)]);
        }
        // A fully transparent canvas is batched from zero instructions, so nothing of it is drawn.
        const int count = alpha > 0.0f ? int(m_CanvasData.instructions.size()) : 0;
        CreateBatchOutput(m_CanvasData.instructions.data(), count, alpha, m_BatchOutputs);
        m_CanvasData.batchDirty = false;
        // New meshes can have another extent, so the cached bounds up to the root are stale.
        SetChildrenBoundsDirty();
    }
    // A sub-mesh can also be just the slot of a nested canvas, so true does not promise geometry
    // of this canvas's own.
    for (const auto& entry : m_BatchOutputs)
        if (entry.second.GetSubMeshCount() > 0)
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------------------
// Matrices and bounds

Matrix4x4f Canvas::GetRootCanvasWorldToLocalMatrix()
{
    Transform* transform = CanvasTransformOf(*GetRootCanvas());
    return transform != nullptr ? transform->GetWorldToLocalMatrix() : Matrix4x4f::identity;
}

Matrix4x4f Canvas::GetRootCanvasLocalToWorldMatrix()
{
    Transform* transform = CanvasTransformOf(*GetRootCanvas());
    return transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f::identity;
}

Matrix4x4f Canvas::GetProjectionMatrix()
{
    float width, height;
    ScreenSize(width, height);
    Matrix4x4f ortho;
    // One unit is one screen pixel with the origin at a corner, and the root's matrix takes mesh
    // positions there. With a width of 1920 and a scale factor of 2 the root is 960 wide and
    // centred at 960, so its right edge lands at 960 + 480 * 2 = 1920.
    ortho.SetOrtho(0.0f, width, 0.0f, height, -1000.0f, 1000.0f);
    return ortho * GetRootCanvasLocalToWorldMatrix();
}

AABB Canvas::GetCanvasMeshBounds() const
{
    MinMaxAABB box;
    for (const auto& entry : m_BatchOutputs)
        box.Encapsulate(MinMaxAABB(entry.second.GetMeshBounds()));
    // Without any batch output the box was never filled and is not valid, so zero bounds are
    // returned instead.
    return box.IsValid() ? AABB(box) : AABB::zero;
}

AABB Canvas::EncapsulateChildrenMeshBounds()
{
    // SetChildrenBoundsDirty marks a canvas together with its ancestors, so a clean flag here lets
    // the whole subtree be skipped.
    if (m_ChildrenBoundsDirty)
    {
        MinMaxAABB box(GetCanvasMeshBounds());
        for (Canvas* child : m_ChildCanvases)
        {
            const AABB childBox = child->EncapsulateChildrenMeshBounds();
            // The two opposite corners are enough to take in the child's whole box.
            box.Encapsulate(childBox.GetCenter() + childBox.GetExtent());
            box.Encapsulate(childBox.GetCenter() - childBox.GetExtent());
        }
        m_ChildrenBounds = box;
        m_ChildrenBoundsDirty = false;
    }
    return AABB(m_ChildrenBounds);
}

// ---------------------------------------------------------------------------------------------------
// Rectangle

void Canvas::UpdateCanvasRectTransform(bool align)
{
    // World-space and nested canvases leave their rectangle to the layout (releasing the driver is empty).
    if (m_ParentCanvas != nullptr ||
        (m_RenderMode != kRenderModeScreenSpaceOverlay && m_RenderMode != kRenderModeScreenSpaceCamera))
        return;
    RectTransform* rect = GetRectTransform();
    if (rect == nullptr)
        return;
    rect->SetDrivenByObject(this);
    // -1 has every bit set, which marks all the properties as driven.
    rect->SetDrivenProperties(-1);
    // With both anchors at the lower left corner and the pivot in the middle, the anchored
    // position set below is the centre's distance from that corner.
    rect->SetAnchorMin(Vector2f(0.0f, 0.0f));
    rect->SetAnchorMax(Vector2f(0.0f, 0.0f));
    rect->SetPivot(Vector2f(0.5f, 0.5f));

    // The effective mode, not the stored one: camera mode without a camera is handled as overlay,
    // so camera is not null in the branch below.
    const RenderMode mode = GetRenderMode();
    float width = 0.0f, height = 0.0f, unit = m_ScaleFactor;
    if (mode == kRenderModeScreenSpaceCamera)
    {
        Camera* camera = GetCamera();
        const Rectf pixels = camera->GetScreenViewportRect();
        width = pixels.width;
        height = pixels.height;
        unit = 1.0f;
        // With no height there is no pixel size to work out; the unit stays 1 and the division is
        // avoided.
        if (height != 0.0f && !std::isnan(height))
        {
            // The height the camera sees at the plane distance, in world units; divided by the
            // pixel height it gives the size of one pixel. An orthographic size of 5 over 1000
            // pixels gives 10 / 1000 = 0.01, and a scale factor of 2 makes that 0.02.
            const float extent = camera->GetOrthographic()
                                     ? 2.0f * camera->GetOrthographicSize()
                                     : 2.0f * m_PlaneDistance * std::tan(camera->GetFov() * 0.5f * float(M_PI) / 180.0f);
            unit = extent / height;
        }
        unit *= m_ScaleFactor;
    }
    else
        ScreenSize(width, height);

    // Size times scale covers the full pixel area: 1920 by 1080 at a factor of 2 becomes 960 by
    // 540 units.
    const Vector2f size(width / m_ScaleFactor, height / m_ScaleFactor);
    if (size.x != rect->GetSizeDelta().x || size.y != rect->GetSizeDelta().y)
        rect->SetSizeDelta(size);
    // The scale, rotation and camera alignment changes are gathered here, so that one message at
    // the end reports them together.
    int bits = 0;
    const Vector3f& scale = rect->GetLocalScale();
    if (unit != scale.x || unit != scale.y || unit != scale.z)
    {
        rect->SetLocalScaleOnCompareWithoutNotification(Vector3f(unit, unit, unit));
        bits |= Transform::kChangedScale;
    }
    if (mode == kRenderModeScreenSpaceOverlay)
    {
        rect->SetAnchoredPosition(Vector2f(width * 0.5f, height * 0.5f));
        const Quaternionf identity(0.0f, 0.0f, 0.0f, 1.0f);
        if (!SameQuaternion(rect->GetRotation(), identity))
        {
            rect->SetRotationWithoutNotification(identity);
            bits |= Transform::kChangedRotation;
        }
    }
    else if (align)
        bits |= AlignCanvasRectTransformWithCamera();
    if (bits != 0)
        rect->SendTransformChanged(bits);
    for (Canvas* child : std::vector<Canvas*>(m_ChildCanvases))
        child->UpdateCanvasRectTransform(true);
}

int Canvas::AlignCanvasRectTransformWithCamera()
{
    if (m_ParentCanvas != nullptr || GetRenderMode() != kRenderModeScreenSpaceCamera)
        return 0;
    RectTransform* rect = GetRectTransform();
    Camera* camera = GetCamera();
    Transform* cameraTransform = camera != nullptr ? CanvasTransformOf(*camera) : nullptr;
    // A camera at or below the canvas would move along with it, and each alignment would chase its
    // own result.
    if (rect == nullptr || cameraTransform == nullptr || IsAncestorOrSelf(rect, cameraTransform))
        return 0;
    const Quaternionf rotation = cameraTransform->GetRotation();
    // The canvas faces the camera at the plane distance along its forward axis.
    const Vector3f target = cameraTransform->GetPosition() + RotateVectorByQuat(rotation, Vector3f(0.0f, 0.0f, m_PlaneDistance));
    // The setters below send no message; the caller must report the returned bits, or nobody
    // learns of the move.
    int bits = 0;
    if (!(rect->GetPosition() == target))
    {
        rect->SetPositionWithoutNotification(target);
        bits |= Transform::kChangedPosition;
    }
    if (!SameQuaternion(rect->GetRotation(), rotation))
    {
        rect->SetRotationWithoutNotification(rotation);
        bits |= Transform::kChangedRotation;
    }
    return bits;
}

// ---------------------------------------------------------------------------------------------------
// Drawing

void Canvas::DrawRawMesh(const BatchOutput& output, int subMesh)
{
    Velto::Material* material = output.materials[size_t(subMesh)].Resolve();
    Mesh* mesh = output.GetMesh();
    if (material == nullptr || mesh == nullptr)
        return;
    Shader* shader = material->GetShader();
    const int subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
    const MaterialPropertyBlock* block = output.propertyBlocks[size_t(subMesh)];
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
    {
        // No channels means that the pass could not be set up, so it is skipped and the others
        // still draw.
        const ChannelAssigns* channels = material->SetPass(pass, subShader);
        if (channels == nullptr)
            continue;
        // Applied for each pass between SetPass and the draw, so the batch's own values are in
        // place when the mesh is drawn.
        if (block != nullptr)
            GetGfxDevice().SetMaterialProperties(*block);
        DrawUtil::DrawMeshRaw(*channels, *mesh, subMesh);
    }
}

void Canvas::RenderOverlays()
{
    const bool hasGeometry = UpdateBatch();
    if (!hasGeometry && m_ChildCanvases.empty())
        return;
    GfxDevice& device = GetGfxDevice();
    const bool linear = RunEngineQuery(kEngineQueryActiveColorSpaceIsLinear);
    if (linear)
        device.SetSRGBWrite(true);
    // A copy, so that the loops stay valid even if a nested draw changes the child list.
    const std::vector<Canvas*> children = m_ChildCanvases;
    if (!hasGeometry)
        for (Canvas* child : children)
            child->RenderOverlays();
    else
    {
        // A slot only says where a nested canvas is drawn. Which one it is comes from the sorted
        // child list, taken in order.
        size_t nextChild = 0;
        for (const auto& entry : m_BatchOutputs)
        {
            const BatchOutput& output = entry.second;
            for (int j = 0; j < output.GetSubMeshCount(); ++j)
            {
                if (output.nestedCanvas[size_t(j)])
                {
                    if (nextChild < children.size())
                        children[nextChild++]->RenderOverlays();
                    continue;
                }
                // Set again for each sub-mesh, because a nested canvas drawn in between sets these
                // matrices for itself.
                device.SetProjectionMatrix(GetProjectionMatrix());
                device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
                device.SetWorldMatrix(Matrix4x4f::identity.GetPtr());
                DrawRawMesh(output, j);
            }
        }
    }
    if (linear)
        device.SetSRGBWrite(false);
}

void Canvas::EmitWorldGeometry(Camera* camera, uint16_t& counter, bool updateRect)
{
    if (updateRect)
        UpdateCanvasRectTransform(true);
    // As in RenderOverlays, a canvas with no output of its own still has to pass the call on to
    // its children.
    const bool hasGeometry = UpdateBatch();
    if (!hasGeometry && m_ChildCanvases.empty())
        return;
    const std::vector<Canvas*> children = m_ChildCanvases;
    if (!hasGeometry)
    {
        for (Canvas* child : children)
            child->EmitWorldGeometry(camera, counter, updateRect);
        return;
    }
    Velto::GameObject* gameObject = GetGameObjectPtr();
    const int layer = gameObject != nullptr ? int(gameObject->GetLayer()) : 0;
    const Matrix4x4f matrix = GetRootCanvasLocalToWorldMatrix();
    Canvas* sorting = GetSortingCanvas();
    // Sorting order in the high half, layer value in the low half: order 3 on layer value 2 gives
    // 0x00030002. Both come from the sorting canvas, so nested canvases share the key of the one
    // above that decides.
    const uint32_t layering = (uint32_t(uint16_t(sorting->m_SortingOrder)) << 16) | (uint32_t(sorting->m_SortingLayerValue) & 0xFFFFu);
    // Each sub-mesh gets the bounds of the whole root tree, so distance does not separate the
    // parts of one canvas and the counter can.
    const AABB bounds = GetRootCanvas()->EncapsulateChildrenMeshBounds();
    size_t nextChild = 0;
    for (const auto& entry : m_BatchOutputs)
    {
        const BatchOutput& output = entry.second;
        for (int j = 0; j < output.GetSubMeshCount(); ++j)
        {
            if (output.nestedCanvas[size_t(j)])
            {
                if (nextChild < children.size())
                    children[nextChild++]->EmitWorldGeometry(camera, counter, false);
                continue;
            }
            // Shared by reference with the nested canvases, so the numbers keep rising in drawing
            // order across the tree. It advances even when no renderer is made.
            ++counter;
            IntermediateRenderer* renderer = AddMeshIntermediateRendererWithDistanceSortOrder(
                matrix, output.GetMesh(), counter, bounds, output.materials[size_t(j)], layer, false, false, j, camera);
            if (renderer == nullptr)
                continue;
            if (const MaterialPropertyBlock* block = output.propertyBlocks[size_t(j)])
            {
                // The hash is computed from the block, so it has to be renewed after the copy.
                renderer->GetPropertyBlock() = *block;
                renderer->ComputeCustomPropertiesHash();
            }
            renderer->SetGlobalLayeringData(layering);
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Messages and lifecycle

void Canvas::SetDataMatrix()
{
    // Depends on the root, so it must be refreshed when the canvas moves or gets another parent.
    m_CanvasData.rootCanvasMatrix = GetRootCanvasWorldToLocalMatrix();
}

void Canvas::OnTransformChanged(int changeBits)
{
    if (!IsAddedToManager())
        return;
    // The parent is settled first, since a new parent can mean a new root and the matrix below is
    // taken from the root.
    if (changeBits & Transform::kChangedParent)
        SyncTransformParent();
    if ((changeBits & Transform::kChangedSiblingOrder) && m_ParentCanvas != nullptr)
        m_ParentCanvas->SetOrderDirty();
    SetDataMatrix();
    // Makes the parent's next UpdateBatch move this canvas's placeholder to the new position.
    if (m_ParentCanvas != nullptr)
        m_ParentCanvas->SetBatchDirty();
}

void Canvas::OnCanvasHierarchyChanged()
{
    if (IsAddedToManager())
        SyncTransformParent();
}

void Canvas::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Loaded values may differ from what the list and meshes were built with, so both are rebuilt.
    m_CanvasData.batchDirty = true;
    m_CanvasData.orderDirty = true;
    if (IsAddedToManager() && mode == kDefaultAwakeFromLoad)
    {
        UpdateCanvasRectTransform(true);
        BroadcastToSubtree(kOnRectTransformDimensionsChange);
    }
    // The stored ID has to be turned into the current layer value before canvases are compared.
    if (mode & (kDidLoadFromDisk | kInstantiateOrCreateFromCodeAwakeFromLoad | kActivateAwakeFromLoad))
        m_SortingLayerValue = int16_t(GetSortingLayerValueFromUniqueID(m_SortingLayerID));
}

void Canvas::CheckConsistency()
{
    Super::CheckConsistency();
    // Written so that a stored NaN is repaired too.
    if (!(m_ScaleFactor >= kMinStoredScaleFactor))
        m_ScaleFactor = kMinStoredScaleFactor;
    CanvasManager* manager = GetCanvasManagerPtr();
    if (manager == nullptr)
        return;
    if (m_ParentCanvas != nullptr)
    {
        // m_OverrideSorting may already have its new value here, so it cannot tell where the
        // canvas is listed now. Searching the manager's list does, and the canvas is moved only if
        // the two disagree.
        const auto& listed = manager->GetCanvases();
        const bool inManager = std::find(listed.begin(), listed.end(), this) != listed.end();
        if (m_OverrideSorting && !inManager)
        {
            m_ParentCanvas->RemoveChildCanvas(this);
            manager->AddCanvas(this);
            m_ParentCanvas->SetOrderDirty();
        }
        else if (!m_OverrideSorting && inManager)
        {
            manager->RemoveCanvas(this);
            m_ParentCanvas->m_ChildCanvases.push_back(this);
            m_ParentCanvas->SetOrderDirty();
        }
    }
    // An overlay canvas may have a new place in the order, so the manager's list is sorted again.
    if (GetRenderMode() == kRenderModeScreenSpaceOverlay)
        manager->SortList();
}

void Canvas::AddToManager()
{
    GetCanvasManager().AddCanvas(this);
    // Makes the canvases of the subtree look for their parent again, now that this one can be
    // found.
    BroadcastToSubtree(kCanvasHierarchyChanged);
    // Comes after the broadcast, which may have given this canvas a parent and with it another
    // root.
    SetDataMatrix();
    m_CanvasData.batchDirty = m_CanvasData.orderDirty = true;
    if (m_ParentCanvas != nullptr)
    {
        m_ParentCanvas->SetBatchDirty();
        m_ParentCanvas->SetOrderDirty();
    }
}

void Canvas::RemoveFromManager()
{
    // Runs while m_ParentCanvas still tells which list holds the canvas.
    LeavePlace();
    BroadcastToSubtree(kCanvasHierarchyChanged);
    m_ParentCanvas = nullptr;
    // Children that found no other canvas above stay roots of their own rather than keep a stale parent.
    for (Canvas* child : std::vector<Canvas*>(m_ChildCanvases))
    {
        // Cleared first, so that JoinPlace takes the root branch and adds the child to the
        // manager.
        child->m_ParentCanvas = nullptr;
        child->JoinPlace();
    }
    m_ChildCanvases.clear();
    DestroyBatchOutput(m_BatchOutputs);
    DestroyCanvasData(m_CanvasData);
}

// ---------------------------------------------------------------------------------------------------
// Ordering

bool CompareCanvasDepth(const Canvas* a, const Canvas* b)
{
    // Overlay canvases skip the layer and compare by order alone; for the other modes the layer
    // comes first.
    if (a->GetRenderMode() != kRenderModeScreenSpaceOverlay && a->GetSortingLayerValue() != b->GetSortingLayerValue())
        return a->GetSortingLayerValue() < b->GetSortingLayerValue();
    if (a->GetSortingOrder() != b->GetSortingOrder())
        return a->GetSortingOrder() < b->GetSortingOrder();
    const float oa = a->GetOrderInParent(), ob = b->GetOrderInParent();
    // Children without a slot go after those that have one. Two without a slot count as equal,
    // which std::sort needs for a consistent order.
    if (oa == -1.0f || ob == -1.0f)
        return oa != -1.0f && ob == -1.0f;
    return oa < ob;
}

bool CompareFunc(const Canvas* a, const Canvas* b)
{
    const RenderMode ma = a->GetRenderMode(), mb = b->GetRenderMode();
    // Modes are grouped first. Overlays then go by rising order and camera canvases from far to
    // near, so a plane distance of 100 comes before 50. World-space canvases are left as equals.
    if (ma != mb)
        return ma < mb;
    if (ma == kRenderModeScreenSpaceOverlay)
        return a->GetSortingOrder() < b->GetSortingOrder();
    if (ma == kRenderModeScreenSpaceCamera)
        return a->GetPlaneDistance() > b->GetPlaneDistance();
    return false;
}

// ---------------------------------------------------------------------------------------------------
// Default materials

// The material made on first use, kept while it is still over the shader the script mapper names now: the
// engine may restart in-process on other data, which renumbers objects, so the remembered one may be gone
// or be another material by then.
static Velto::Material* CachedDefaultMaterial(PPtr<Velto::Material>& cache, const char* shaderName, const char* materialName)
{
    ScriptMapper* mapper = GetScriptMapperPtr();
    Shader* shader = mapper != nullptr ? mapper->FindShader(shaderName) : nullptr;
    if (shader == nullptr)
        return nullptr;
    Velto::Material* material = cache.Resolve();
    // Shader and name must both match, because the remembered reference can resolve to an
    // unrelated material.
    if (material != nullptr && material->GetShader() == shader && std::strcmp(material->GetName(), materialName) == 0)
        return material;
    material = MakeDefaultMaterial(shaderName, materialName);
    cache = PPtr<Velto::Material>(material);
    return material;
}

Velto::Material* GetDefaultUIMaterial()
{
    // Each of the two functions has its own static reference, so the materials do not replace each
    // other. A failed creation is tried again on the next call.
    static PPtr<Velto::Material> s_Material;
    return CachedDefaultMaterial(s_Material, "UI/Default", "Default UI Material");
}

Velto::Material* GetDefaultUITextMaterial()
{
    static PPtr<Velto::Material> s_Material;
    return CachedDefaultMaterial(s_Material, "UI/Default Font", "Default Text Material");
}

// ---------------------------------------------------------------------------------------------------
// Registration

void Canvas::InitializeClass()
{
    // kMessageInt has to match the handler, which reads the message data as an integer; the
    // hierarchy message carries none.
    Velto::GameObject::RegisterMessageHandler(kCanvasClassID, kTransformChanged, &HandleCanvasTransformChanged, kMessageInt);
    Velto::GameObject::RegisterMessageHandler(kCanvasClassID, kCanvasHierarchyChanged, &HandleCanvasHierarchyChanged, 0);
    InitializeCanvasManager();
}

void Canvas::CleanupClass()
{
    CleanupCanvasManager();
}

void RegisterClass_Canvas()
{
    RegisterInitializeClassCallback(kCanvasClassID, &RegisterClassWithSuper<Canvas>, &Canvas::InitializeClass, nullptr,
                                    &Canvas::CleanupClass);
}
} // namespace UI
