// UI::CanvasRenderer: the element's data, its mask materials, the attach into a canvas's instruction list
// and the lazy refresh of the attached instructions from the dirty bits.
//
// Sections: construction and storage · element data · mask materials · canvas link · refresh ·
// messages · registration.
#include "Runtime/UI/CanvasRenderer.h"

#include <cstring>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace UI
{
namespace
{
const int kMaskMaterialHideFlags = 13;
// Rotation and scale count as moves here just as position does; OnTransformChanged tests these
// bits before it sends the dimensions message.
const int kTransformMovedBits = Transform::kChangedPosition | Transform::kChangedRotation | Transform::kChangedScale;
// A moved transform leaves the vertices, local bounds, colour and texture as they were, so only
// the matrix, the rectangle derived from it and the values that depend on place in the hierarchy
// are refreshed.
const int kTransformRefreshBits = CanvasRenderer::kDirtyDepth | CanvasRenderer::kDirtyInheritedAlpha |
                                  CanvasRenderer::kDirtyMaskMode | CanvasRenderer::kDirtyTransform |
                                  CanvasRenderer::kDirtyWorldRect;
// The fields Clear resets. The force bit lets the refresh run on an inactive game object too, so
// its instruction does not go on pointing at vertices that Clear has freed.
const int kClearBits = CanvasRenderer::kDirtyWorldRect | CanvasRenderer::kDirtyBounds | CanvasRenderer::kDirtyMaterial |
                       CanvasRenderer::kDirtyVertexPointer | CanvasRenderer::kDirtyColor | CanvasRenderer::kDirtyForce;

// Null when the component has no game object, so a caller must be ready for a missing transform.
Transform* RendererTransform(const Velto::Component& component)
{
    Velto::GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
}

// Materials are kept as instance IDs, not pointers. An ID of 0, an ID that finds no object and an
// ID that names something other than a material all give null.
Velto::Material* ResolveMaterialID(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    Object* object = Object::IDToPointerNoThreadCheck(instanceID);
    return object != nullptr && object->IsDerivedFrom(kMaterialClassID) ? static_cast<Velto::Material*>(object) : nullptr;
}

// Marks the parents of `canvas` order dirty, walking up while a parent has no instruction yet.
void MarkParentCanvasesOrderDirty(Canvas* canvas)
{
    for (Canvas* parent = canvas->GetParentCanvas(); parent != nullptr; parent = parent->GetParentCanvas())
    {
        // Marked before the test below, so the first parent that already has instructions is
        // marked as well and then ends the walk.
        parent->SetOrderDirty();
        if (!parent->GetCanvasData().instructions.empty())
            break;
    }
}

// The message carries the change bits as its integer, which is why the handler is registered with
// kMessageInt.
void HandleRendererTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<CanvasRenderer*>(receiver)->OnTransformChanged(data.GetInt());
}

void HandleRendererCanvasGroupChanged(Object* receiver, int, MessageData&)
{
    static_cast<CanvasRenderer*>(receiver)->OnCanvasGroupChanged();
}
} // namespace

// The search starts at the transform itself, so a canvas on the same game object wins over one
// higher up. A transform without a game object is stepped over rather than ending the search.
Canvas* FindNearestCanvas(Transform* transform)
{
    for (Transform* t = transform; t != nullptr; t = t->GetParent())
    {
        Velto::GameObject* gameObject = t->GetGameObjectPtr();
        if (gameObject == nullptr)
            continue;
        if (Velto::Component* canvas = gameObject->QueryComponentExactTypeImplementation(kCanvasClassID))
            return static_cast<Canvas*>(canvas);
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Construction and storage

CanvasRenderer::CanvasRenderer(ObjectMemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_Color(1.0f, 1.0f, 1.0f, 1.0f)
    , m_Vertices(nullptr)
    , m_VertexCount(0)
    , m_Material(0)
    , m_MaskMaterial(0)
    , m_UnmaskMaterial(0)
    , m_Texture(0)
    , m_DirtyBits(0)
    , m_IsMask(false)
    , m_LoggedPartialQuad(false)
    , m_Canvas(nullptr)
    , m_CanvasID(0)
{
}

CanvasRenderer::~CanvasRenderer()
{
    // The instructions hold a plain pointer to m_Vertices, so both are taken off the canvas's list
    // before Clear frees that memory.
    if (m_PrimaryHandle.IsAttached())
        RemoveCanvasRendererFromCanvas(m_PrimaryHandle, *m_PrimaryHandle.data);
    if (m_UnmaskHandle.IsAttached())
        RemoveCanvasRendererFromCanvas(m_UnmaskHandle, *m_UnmaskHandle.data);
    Clear();
    CleanupMaskMaterials();
    // This has to come last: Clear ends in SetDirty, which can put the renderer on a dirty list
    // again, and the manager would then keep a pointer to a destroyed object.
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->ForgetRenderer(this);
}

template<class TransferFunction>
void CanvasRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(CanvasRenderer)

// ---------------------------------------------------------------------------------------------------
// Element data

void CanvasRenderer::SetDirty(int bits)
{
    // Bits add up until a refresh clears them. Without a canvas they simply wait here, and passing
    // 0 puts the renderer back on the list without marking any field.
    m_DirtyBits = uint16_t(m_DirtyBits | bits);
    if (Canvas* canvas = GetCanvas())
        if (CanvasManager* manager = GetCanvasManagerPtr())
            manager->AddDirtyRenderer(canvas, this);
}

void CanvasRenderer::SetColor(const ColorRGBAf& color)
{
    if (!(color == m_Color))
        m_Color = color;
    SetDirty(kDirtyColor);
}

// An attached instruction keeps the old pointer until it is refreshed, so whoever calls this must
// also mark kDirtyVertexPointer, as SetVertices and Clear do.
void CanvasRenderer::FreeVertices()
{
    if (m_Vertices != nullptr)
        VELTO_FREE(GetMemoryLabel(), m_Vertices);
    m_Vertices = nullptr;
    m_VertexCount = 0;
}

// Copies the caller's vertices into storage the renderer owns. The block is replaced only when the
// count changes: going from 4 to 4 vertices overwrites it in place, going from 4 to 8 frees it and
// allocates a new one.
void CanvasRenderer::SetVertices(const UIVertex* vertices, int count)
{
    if (count < 0 || (count > 0 && vertices == nullptr))
    {
        VELTO_LOG("CanvasRenderer.SetVertices was given no vertex data; the element is left empty.", kError, GetInstanceID());
        count = 0;
    }
    if (count != m_VertexCount)
    {
        FreeVertices();
        if (count > 0)
            m_Vertices = static_cast<UIVertex*>(VELTO_MALLOC_ALIGNED(GetMemoryLabel(), sizeof(UIVertex) * size_t(count), 16));
        m_VertexCount = count;
    }
    // Skipped for an empty element, where both pointers may be null.
    if (count > 0)
        std::memcpy(m_Vertices, vertices, sizeof(UIVertex) * size_t(count));
    // Elements are drawn as quads: the vertices after the last whole quad would shift every later quad of
    // the batch, so the bake leaves them out.
    if (count % 4 != 0 && !m_LoggedPartialQuad)
    {
        // Set once and not reset, so an element rebuilt every frame with, say, 10 vertices warns a
        // single time that the last 2 are not drawn.
        m_LoggedPartialQuad = true;
        VELTO_LOG(Format("CanvasRenderer was given %d vertices, not a multiple of 4; the last %d are not drawn.", count,
                         count % 4),
                  kScriptingWarning, GetInstanceID());
    }
    // Marked even when the count is unchanged, because the positions may differ. The rectangle is
    // computed from the bounds, so the two are marked together.
    SetDirty(kDirtyWorldRect | kDirtyBounds | kDirtyVertexPointer);
}

// Compares by instance ID, with null stored as 0. The mask materials are copies of the base
// material, so a new base means new copies, while a new texture alone leaves them in place.
void CanvasRenderer::SetMaterial(Velto::Material* material, Texture* texture)
{
    const int materialID = material != nullptr ? material->GetInstanceID() : 0;
    const int textureID = texture != nullptr ? texture->GetInstanceID() : 0;
    const bool materialChanged = materialID != m_Material;
    if (materialChanged)
    {
        // Stored before the copies are made, since CreateMaskMaterials looks the base up through
        // m_Material.
        m_Material = materialID;
        CleanupMaskMaterials();
        if (m_IsMask)
            CreateMaskMaterials();
    }
    const bool textureChanged = textureID != m_Texture;
    m_Texture = textureID;
    if (materialChanged || textureChanged)
        SetDirty(kDirtyMaterial);
}

void CanvasRenderer::SetIsMask(bool isMask)
{
    if (isMask == m_IsMask)
        return;
    m_IsMask = isMask;
    if (isMask)
        CreateMaskMaterials();
    else
        CleanupMaskMaterials();
    // Borrows the sibling-order path: an attached renderer marks its canvas's order dirty, so the
    // list is rebuilt for the new mask state. One that is not attached just collects the transform
    // refresh bits.
    OnTransformChanged(Transform::kChangedSiblingOrder);
    SetDirty(kDirtyMaterial);
}

// Returns the drawing data to its defaults but keeps the mask flag, the canvas link and both
// handles, so the element stays in the list, only empty.
void CanvasRenderer::Clear()
{
    FreeVertices();
    m_Color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    if (m_Material != 0)
    {
        m_Material = 0;
        CleanupMaskMaterials();
        if (m_IsMask)
            CreateMaskMaterials();
    }
    m_Texture = 0;
    SetDirty(kClearBits);
}

// ---------------------------------------------------------------------------------------------------
// Mask materials

void CanvasRenderer::CreateMaskMaterials()
{
    // Any earlier pair must be cleaned up before this runs, because the two IDs are overwritten.
    // Without a base material both stay 0, and a masking instruction then carries material 0.
    Velto::Material* base = ResolveMaterialID(m_Material);
    if (base == nullptr)
        return;
    const Tintforge::FastPropertyName stencil("_Stencil"), stencilOp("_StencilOp"), readMask("_StencilReadMask"),
        writeMask("_StencilWriteMask"), colorMask("_ColorMask");
    const bool hasStencil = base->HasProperty(stencil);
    const float stencilValue = hasStencil ? base->GetFloat(stencil) : 0.0f;
    // The stencil value picks one extra bit for this mask. A value of 0 gives bit 1 and combined
    // 1; a value of 1 gives bit 2 and combined 3. The mask with 31 keeps the shift inside 32 bits.
    const int s = static_cast<int>(stencilValue);
    const int bit = int(1u << (unsigned(s) & 31u));
    const float combined = float(s | bit);

    // The mask reads the base value's bits and writes only its own. With a base stencil of 1 it
    // has read mask 1, write mask 2 and reference 3, so its test compares 3 & 1 = 1, the value of
    // the enclosing mask.
    Velto::Material* mask = Velto::Material::CreateMaterial(*base, kMaskMaterialHideFlags);
    if (base->HasProperty(stencilOp))
        mask->SetFloat(stencilOp, 2.0f);
    if (base->HasProperty(readMask) && hasStencil)
        mask->SetFloat(readMask, stencilValue);
    if (base->HasProperty(writeMask) && hasStencil)
        mask->SetFloat(writeMask, float(bit));
    if (hasStencil)
        mask->SetFloat(stencil, combined);
    m_MaskMaterial = mask->GetInstanceID();

    // The unmask copy is drawn by the second instruction. It reads the combined bits, 3 in the
    // same example, so it applies where the mask left its mark, and it writes only bit 2. The
    // colour mask of 0 keeps it from drawing any colour.
    Velto::Material* unmask = Velto::Material::CreateMaterial(*base, kMaskMaterialHideFlags);
    unmask->SetFloat(stencilOp, 1.0f);
    unmask->SetFloat(colorMask, 0.0f);
    if (base->HasProperty(readMask) && hasStencil)
        unmask->SetFloat(readMask, combined);
    if (base->HasProperty(writeMask) && hasStencil)
        unmask->SetFloat(writeMask, float(bit));
    if (hasStencil)
        unmask->SetFloat(stencil, combined);
    m_UnmaskMaterial = unmask->GetInstanceID();
}

void CanvasRenderer::CleanupMaskMaterials()
{
    // Looked up by ID, so a copy that has already been destroyed is passed over. Zeroing the IDs
    // afterwards makes a second call do nothing.
    if (Velto::Material* mask = ResolveMaterialID(m_MaskMaterial))
        DestroySingleObject(mask);
    if (Velto::Material* unmask = ResolveMaterialID(m_UnmaskMaterial))
        DestroySingleObject(unmask);
    m_MaskMaterial = 0;
    m_UnmaskMaterial = 0;
}

// ---------------------------------------------------------------------------------------------------
// Canvas link

Canvas* CanvasRenderer::GetCanvas() const
{
    // The stored pointer may outlive the canvas, so it is only compared, not followed, until the
    // ID lookup has returned that same pointer.
    return m_Canvas != nullptr && Object::IDToPointerNoThreadCheck(m_CanvasID) == m_Canvas ? m_Canvas : nullptr;
}

void CanvasRenderer::SetCanvas(Canvas* canvas)
{
    // Pointer and ID must change together, or GetCanvas would take a live canvas for a lost one.
    m_Canvas = canvas;
    m_CanvasID = canvas != nullptr ? canvas->GetInstanceID() : 0;
}

// Works on the canvas GetCanvas names now, so it has to run before SetCanvas replaces the link.
// The dirty bits are kept and follow the renderer to its next canvas.
void CanvasRenderer::LeaveDirtySet()
{
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->RemoveDirtyRenderer(GetCanvas(), this);
}

Canvas* CanvasRenderer::AttachToCanvas(Canvas* canvas, int maskMode)
{
    // The link is updated even when the nearest canvas is not the one asked for. With a nested
    // canvas in between nothing is added, and the return value tells the caller which canvas owns
    // the element.
    Canvas* nearest = FindNearestCanvas(RendererTransform(*this));
    SetCanvas(nearest);
    if (nearest != nullptr && nearest == canvas)
    {
        CanvasHandle& handle = (maskMode & kMaskModeUnmask) ? m_UnmaskHandle : m_PrimaryHandle;
        AddCanvasRendererToCanvas(handle, canvas->GetCanvasData());
        // A new instruction has no field filled in yet, so all of them are marked. The force bit
        // is not part of this set, so an inactive object still waits.
        SetDirty(kDirtyAllInstruction);
    }
    return nearest;
}

// ---------------------------------------------------------------------------------------------------
// Refresh

void CanvasRenderer::SyncDirtyElements()
{
    if (m_DirtyBits == 0 || (!m_PrimaryHandle.IsAttached() && !m_UnmaskHandle.IsAttached()))
        return;
    Velto::GameObject* gameObject = GetGameObjectPtr();
    // The bits survive this return; AwakeFromLoad puts the renderer back on the dirty list so that
    // they can be applied later.
    if ((gameObject == nullptr || !gameObject->IsActive()) && (m_DirtyBits & kDirtyForce) == 0)
        return;
    const int bits = m_DirtyBits;
    if (m_PrimaryHandle.IsAttached())
        SyncHandle(m_PrimaryHandle, true, bits);
    if (m_UnmaskHandle.IsAttached())
        SyncHandle(m_UnmaskHandle, false, bits);
    // Cleared only after both handles have been served, as the unmask instruction needs the same
    // bits as the primary one.
    m_DirtyBits = 0;
}

// The order of the steps matters: the rectangle is computed from the matrix and bounds written
// above it, and the material is chosen by the mask mode written above it.
void CanvasRenderer::SyncHandle(CanvasHandle& handle, bool primary, int bits)
{
    CanvasData& data = *handle.data;
    if (handle.instructionIndex < 0 || size_t(handle.instructionIndex) >= data.instructions.size())
        return;
    UIInstruction& instruction = data.instructions[size_t(handle.instructionIndex)];
    // Any refreshed field can change what the canvas draws, so the batch is marked for a rebuild
    // whichever bits are set.
    data.batchDirty = true;
    Transform* transform = RendererTransform(*this);

    // The unmask instruction takes the index of its primary one. With the primary at 3 and the
    // unmask at 7, both get render order 3; without a primary the unmask gets -1.
    if (bits & kDirtyDepth)
        instruction.renderOrder = primary ? handle.instructionIndex
                                          : (m_PrimaryHandle.IsAttached() ? m_PrimaryHandle.instructionIndex : -1);
    if ((bits & kDirtyTransform) && transform != nullptr)
        MultiplyMatrices3x4(data.rootCanvasMatrix, transform->GetLocalToWorldMatrix(), instruction.matrix);
    if (bits & kDirtyVertexPointer)
    {
        // The instruction borrows the renderer's vertex memory and does not own a copy.
        instruction.vertices = m_Vertices;
        instruction.vertexCount = m_VertexCount;
    }
    if (bits & kDirtyBounds)
    {
        // Starts inside out so that the first vertex sets both corners. With no vertices the
        // minimum stays above the maximum, which the rectangle step below uses as its test for
        // empty.
        instruction.boundsMin = Vector3f(kInf, kInf, kInf);
        instruction.boundsMax = Vector3f(-kInf, -kInf, -kInf);
        for (int i = 0; i < m_VertexCount; ++i)
        {
            instruction.boundsMin = Min(instruction.boundsMin, m_Vertices[i].position);
            instruction.boundsMax = Max(instruction.boundsMax, m_Vertices[i].position);
        }
    }
    if (bits & kDirtyWorldRect)
    {
        // Without vertices the bounds are empty; an empty rectangle at the origin keeps the infinite
        // values out of the depth search's block rectangles.
        if (instruction.boundsMin.x > instruction.boundsMax.x)
            instruction.rect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
        else
        {
            // The local box goes through the instruction's matrix, and the x and y extent of the
            // result is kept. Corners (10, 20) and (60, 50) give a rectangle at (10, 20) that is
            // 50 wide and 30 high.
            const MinMaxAABB local(instruction.boundsMin, instruction.boundsMax);
            AABB world;
            TransformAABB(AABB(local), instruction.matrix, world);
            const Vector3f lo = world.GetMin(), hi = world.GetMax();
            instruction.rect = Rectf(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
        }
    }
    if (bits & kDirtyMaskMode)
        instruction.maskMode = primary ? (m_IsMask ? kMaskModeMask : kMaskModeNone) : kMaskModeUnmask;
    if (bits & kDirtyColor)
        instruction.color = m_Color;
    if (bits & kDirtyInheritedAlpha)
    {
        Canvas* canvas = GetCanvas();
        Transform* stop = canvas != nullptr ? RendererTransform(*canvas) : nullptr;
        instruction.inheritedAlpha = CalculateNestedAlpha(transform, stop, 1.0f);
    }
    if (bits & kDirtyMaterial)
    {
        // Chosen by the mode stored in the instruction, not by m_IsMask, because the two
        // instructions of one mask need different materials.
        instruction.material = instruction.maskMode == kMaskModeUnmask ? m_UnmaskMaterial
                              : instruction.maskMode == kMaskModeMask ? m_MaskMaterial
                                                                      : m_Material;
        instruction.texture = m_Texture;
    }
}

// ---------------------------------------------------------------------------------------------------
// Messages

void CanvasRenderer::OnTransformChanged(int changeBits)
{
    // The canvas data whose list holds the primary instruction now, which after a change of parent
    // may no longer belong to the nearest canvas.
    CanvasData* attached = m_PrimaryHandle.data;
    if (changeBits & Transform::kChangedParent)
    {
        // Must come before SetCanvas, while the old canvas can still be reached.
        LeaveDirtySet();
        Canvas* nearest = FindNearestCanvas(RendererTransform(*this));
        SetCanvas(nearest);
        if (nearest != nullptr)
        {
            // Moving from one canvas to another changes two lists: the new one has to gain the
            // element and the old one has to lose it, so both are marked.
            nearest->SetOrderDirty();
            if (attached != nullptr && attached != &nearest->GetCanvasData())
                attached->orderDirty = true;
            MarkParentCanvasesOrderDirty(nearest);
        }
        else if (attached != nullptr)
            attached->orderDirty = true;
    }
    if ((changeBits & Transform::kChangedSiblingOrder) && attached != nullptr)
        attached->orderDirty = true;
    if (changeBits & kTransformMovedBits)
    {
        Canvas* canvas = GetCanvas();
        // Only a pixel-perfect canvas outside world space passes a plain move on to the game
        // object as a dimensions change.
        if (canvas != nullptr && canvas->GetRenderMode() != kRenderModeWorldSpace && canvas->GetPixelPerfect())
            if (Velto::GameObject* gameObject = GetGameObjectPtr())
            {
                MessageData data;
                gameObject->SendMessageAny(kOnRectTransformDimensionsChange, data);
            }
    }
    // A rebuild of the list refreshes everything anyway.
    if (m_PrimaryHandle.data != nullptr && m_PrimaryHandle.data->orderDirty)
        return;
    // Reached when no rebuild is pending, or when the renderer is not attached and the bits have
    // to wait.
    SetDirty(kTransformRefreshBits);
}

void CanvasRenderer::OnCanvasGroupChanged()
{
    SetDirty(kDirtyInheritedAlpha);
}

void CanvasRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Changes made while inactive wait in the dirty bits; becoming active again brings them to the canvas.
    if (m_DirtyBits != 0)
        SetDirty(0);
    Velto::GameObject* gameObject = GetGameObjectPtr();
    // Only an active, unattached renderer that was not just read from disk asks for a place.
    // Nothing is attached here: marking the order dirty leaves that to the rebuild of the canvas's
    // list.
    if (gameObject == nullptr || !gameObject->IsActive() || m_PrimaryHandle.IsAttached() || (mode & kDidLoadFromDisk))
        return;
    Canvas* nearest = FindNearestCanvas(RendererTransform(*this));
    SetCanvas(nearest);
    if (nearest == nullptr)
        return;
    nearest->SetOrderDirty();
    MarkParentCanvasesOrderDirty(nearest);
}

void CanvasRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    // Field values may have changed without going through the setters, so the whole list is
    // rebuilt rather than single fields refreshed.
    if (m_PrimaryHandle.data != nullptr)
        m_PrimaryHandle.data->orderDirty = true;
}

// ---------------------------------------------------------------------------------------------------
// Registration

void CanvasRenderer::InitializeClass()
{
    Velto::GameObject::RegisterMessageHandler(kCanvasRendererClassID, kTransformChanged, &HandleRendererTransformChanged,
                                              kMessageInt);
    Velto::GameObject::RegisterMessageHandler(kCanvasRendererClassID, kCanvasGroupChanged,
                                              &HandleRendererCanvasGroupChanged, 0);
}

void RegisterClass_CanvasRenderer()
{
    RegisterInitializeClassCallback(kCanvasRendererClassID, &RegisterClassWithSuper<CanvasRenderer>,
                                    &CanvasRenderer::InitializeClass, nullptr, nullptr);
}
} // namespace UI
