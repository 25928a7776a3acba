// UI::Canvas: turns the canvas renderers below it into batch meshes and draws them, onto the screen after
// every camera (screen-space overlay), as one-frame renderers of one camera (screen-space camera) or of
// every camera (world space). A nested canvas draws inside its parent's batch, unless it overrides sorting.
#pragma once

#include <vector>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/UI/CanvasBatching.h"

class Camera;

namespace UI
{
class RectTransform;

enum RenderMode
{
    kRenderModeScreenSpaceOverlay = 0,
    kRenderModeScreenSpaceCamera = 1,
    kRenderModeWorldSpace = 2,
};

// "velto_GUIZTestMode": always (8) while overlays draw, less-equal (4) for camera geometry.
inline constexpr float kGUIZTestAlways = 8.0f;
inline constexpr float kGUIZTestLessEqual = 4.0f;

class Canvas : public Behaviour
{
public:
    typedef Behaviour Super;

    Canvas(ObjectMemLabel label, ObjectCreationMode mode);
    ~Canvas() override;

    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kCanvasClassID; }
    int GetClassIDVirtualInternal() const override { return kCanvasClassID; }
    static void InitializeClass();
    static void CleanupClass();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // ---- Settings ----
    // The root's mode; a camera-mode root whose camera does not resolve counts as an overlay.
    RenderMode GetRenderMode() const;
    int GetStoredRenderMode() const { return m_RenderMode; }
    void SetRenderMode(int mode);
    Camera* GetCamera() const;
    void SetCamera(Camera* camera);
    bool GetPixelPerfect() const;
    void SetPixelPerfect(bool value) { m_PixelPerfect = value; }
    bool GetOverridePixelPerfect() const { return m_OverridePixelPerfect; }
    void SetOverridePixelPerfect(bool value) { m_OverridePixelPerfect = value; }
    bool GetReceivesEvents() const { return m_ReceivesEvents; }
    void SetReceivesEvents(bool value) { m_ReceivesEvents = value; }
    float GetPlaneDistance() const { return m_PlaneDistance; }
    void SetPlaneDistance(float value) { m_PlaneDistance = value; }
    unsigned GetSortingLayerID() const { return m_SortingLayerID; }
    void SetSortingLayerID(unsigned id);
    int GetSortingLayerValue() const { return m_SortingLayerValue; }
    int16_t GetSortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int order);
    bool GetOverrideSorting() const { return m_OverrideSorting; }
    void SetOverrideSorting(bool value);
    // On a nested canvas the root's.
    float GetScaleFactor() const;
    void SetScaleFactor(float factor);
    float GetReferencePixelsPerUnit() const;
    void SetReferencePixelsPerUnit(float value);

    // ---- Hierarchy ----
    Canvas* GetParentCanvas() const { return m_ParentCanvas; }
    Canvas* GetRootCanvas();
    const Canvas* GetRootCanvas() const;
    const std::vector<Canvas*>& GetChildCanvases() const { return m_ChildCanvases; }
    float GetOrderInParent() const { return m_OrderInParent; }
    void SetOrderInParent(float order) { m_OrderInParent = order; }
    // The nearest canvas up the chain (this one included) that overrides sorting, or the root.
    Canvas* GetSortingCanvas();
    void SyncTransformParent();
    RectTransform* GetRectTransform() const;

    // ---- Batches ----
    CanvasData& GetCanvasData() { return m_CanvasData; }
    const BatchOutputs& GetBatchOutputs() const { return m_BatchOutputs; }
    void SetOrderDirty() { m_CanvasData.orderDirty = true; }
    void SetBatchDirty() { m_CanvasData.batchDirty = true; }
    void SetChildrenBoundsDirty();
    float CalculateCanvasAlpha();
    bool UpdateBatch();
    void UpdateBatchOrder();
    void UpdateEventIndexes();

    // ---- Matrices and bounds ----
    Matrix4x4f GetRootCanvasWorldToLocalMatrix();
    Matrix4x4f GetRootCanvasLocalToWorldMatrix();
    Matrix4x4f GetProjectionMatrix();
    AABB GetCanvasMeshBounds() const;
    AABB EncapsulateChildrenMeshBounds();

    // ---- Drawing ----
    void RenderOverlays();
    void EmitWorldGeometry(Camera* camera, uint16_t& counter, bool updateRect);
    void UpdateCanvasRectTransform(bool align);
    int AlignCanvasRectTransformWithCamera();

    // ---- Messages ----
    void OnTransformChanged(int changeBits);
    void OnCanvasHierarchyChanged();

private:
    void DrawRawMesh(const BatchOutput& output, int subMesh);
    void LeavePlace();
    void JoinPlace();
    void BroadcastToSubtree(const MessageIdentifier& message);
    void RemoveChildCanvas(Canvas* child);
    void SetDataMatrix();
    // A nested canvas's slot: its rectangle in root-canvas space, no geometry.
    void SyncPlaceholder(Canvas& child, UIInstruction& instruction);

    int m_RenderMode;
    PPtr<Camera> m_Camera;
    CanvasData m_CanvasData;
    BatchOutputs m_BatchOutputs;
    Canvas* m_ParentCanvas;
    float m_OrderInParent;
    float m_ScaleFactor;
    float m_ReferencePixelsPerUnit;
    bool m_PixelPerfect;
    bool m_OverridePixelPerfect;
    bool m_ReceivesEvents;
    float m_PlaneDistance;
    unsigned m_SortingLayerID;
    int16_t m_SortingOrder;
    bool m_OverrideSorting;
    MinMaxAABB m_ChildrenBounds;
    bool m_ChildrenBoundsDirty;
    int16_t m_SortingLayerValue;
    std::vector<Canvas*> m_ChildCanvases;
    int m_PlaceholderIndex; // this canvas's slot among the parent's instructions; -1 without one
};

// Child order inside a parent: sorting layer value (not for overlays), sorting order, then order in parent
// (-1 after every placed one).
bool CompareCanvasDepth(const Canvas* a, const Canvas* b);
// Manager order: overlays by sorting order, camera canvases by descending plane distance, world ones equal.
bool CompareFunc(const Canvas* a, const Canvas* b);

// Made on first use over the shaders "UI/Default" and "UI/Default Font"; null without the shader.
Velto::Material* GetDefaultUIMaterial();
Velto::Material* GetDefaultUITextMaterial();

void RegisterClass_Canvas();
} // namespace UI
