// UI::CanvasRenderer: one element of a UI canvas. It owns the element's vertices, colour, material, texture
// and mask flag, and keeps its one or two drawing instructions in the nearest canvas's list up to date,
// lazily, through dirty bits the canvas manager flushes before the canvas rebuilds its batch.
#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Color.h"
#include "Runtime/UI/CanvasBatching.h"

class Texture;
namespace Velto
{
class Material;
}

namespace UI
{
class Canvas;

class CanvasRenderer : public Velto::Component
{
public:
    typedef Velto::Component Super;

    // Each bit names the instruction field a refresh rewrites.
    enum DirtyBits
    {
        kDirtyWorldRect = 0x001,
        kDirtyTransform = 0x002,
        kDirtyBounds = 0x004,
        kDirtyMaterial = 0x008,
        kDirtyMaskMode = 0x010,
        kDirtyVertexPointer = 0x020,
        kDirtyColor = 0x040,
        kDirtyInheritedAlpha = 0x080,
        kDirtyDepth = 0x100,
        kDirtyForce = 0x200,
        kDirtyAllInstruction = 0x1FF,
    };

    CanvasRenderer(ObjectMemLabel label, ObjectCreationMode mode);
    ~CanvasRenderer() override;

    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kCanvasRendererClassID; }
    int GetClassIDVirtualInternal() const override { return kCanvasRendererClassID; }
    static void InitializeClass();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;

    void SetColor(const ColorRGBAf& color);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetVertices(const UIVertex* vertices, int count);
    const UIVertex* GetVertices() const { return m_Vertices; }
    int GetVertexCount() const { return m_VertexCount; }
    void SetMaterial(Velto::Material* material, Texture* texture);
    int GetMaterialID() const { return m_Material; }
    int GetMaskMaterialID() const { return m_MaskMaterial; }
    int GetUnmaskMaterialID() const { return m_UnmaskMaterial; }
    int GetTextureID() const { return m_Texture; }
    void SetIsMask(bool isMask);
    bool IsMask() const { return m_IsMask; }
    void Clear();

    // Finds the nearest canvas and, when it is `canvas`, adds the primary (mask mode without bit 2) or the
    // unmask instruction to its data; returns the nearest canvas.
    Canvas* AttachToCanvas(Canvas* canvas, int maskMode);
    // Rewrites the dirty fields of the attached instructions.
    void SyncDirtyElements();
    void OnTransformChanged(int changeBits);
    void OnCanvasGroupChanged();

    // The nearest canvas found at the last attach (null once that canvas is gone).
    Canvas* GetCanvas() const;
    int GetDirtyBits() const { return m_DirtyBits; }
    const CanvasHandle& GetPrimaryHandle() const { return m_PrimaryHandle; }
    const CanvasHandle& GetUnmaskHandle() const { return m_UnmaskHandle; }
    // The event index of the primary instruction (-1 while not attached).
    int GetAbsoluteDepth() const { return m_PrimaryHandle.eventIndex; }
    CanvasHandle& GetPrimaryHandleForCanvas() { return m_PrimaryHandle; }
    // The canvas manager's mark of the dirty list the renderer was last put on (0: none).
    uint32_t GetDirtyListStamp() const { return m_DirtyListStamp; }
    void SetDirtyListStamp(uint32_t stamp) { m_DirtyListStamp = stamp; }

private:
    void SetDirty(int bits);
    void CreateMaskMaterials();
    void CleanupMaskMaterials();
    void FreeVertices();
    void LeaveDirtySet();
    void SyncHandle(CanvasHandle& handle, bool primary, int bits);
    void SetCanvas(Canvas* canvas);

    ColorRGBAf m_Color;
    UIVertex* m_Vertices;
    int m_VertexCount;
    int m_Material;
    int m_MaskMaterial;
    int m_UnmaskMaterial;
    int m_Texture;
    uint16_t m_DirtyBits;
    bool m_IsMask;
    bool m_LoggedPartialQuad;
    Canvas* m_Canvas;
    int m_CanvasID;
    CanvasHandle m_PrimaryHandle;
    CanvasHandle m_UnmaskHandle;
    uint32_t m_DirtyListStamp = 0;
};

// The nearest UI::Canvas (exact class) from the transform's game object up; null when none.
Canvas* FindNearestCanvas(Transform* transform);

void RegisterClass_CanvasRenderer();
} // namespace UI
