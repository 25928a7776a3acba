// The script API of the UI canvas: `VeltoEngine.Canvas` with its will-render event, `CanvasGroup`,
// `CanvasRenderer`, the `RenderMode` enumeration and the static `RectTransformUtility` (hit test, pixel
// snapping, screen points to a rectangle's plane, and the layout flips written here).
#pragma once

#include <cstdint>

#include "Platform/Zentrix/Delegate.h"
#include "Platform/Zentrix/List.h"
#include "Runtime/Camera/ScriptApi/CameraClasses.h"
#include "Runtime/Export/ScriptApi/Color.h"
#include "Runtime/Export/ScriptApi/Component.h"
#include "Runtime/Graphics/ScriptApi/Texture.h"
#include "Runtime/IMGUI/ScriptApi/TextGenerator.h"
#include "Runtime/Shaders/ScriptApi/ShaderClasses.h"
#include "Runtime/UI/ScriptApi/RectTransform.h"

namespace api
{
enum class RenderMode : int32_t
{
    ScreenSpaceOverlay = 0,
    ScreenSpaceCamera = 1,
    WorldSpace = 2,
};

class Canvas : public Behaviour
{
public:
    using WillRenderCanvases = zx::Callback<void()>;

    static void DescribeMembers(zx::ClassBuilder<Canvas>& b);

    RenderMode get_renderMode();
    bool get_isRootCanvas();
    zx::Ref<Camera> get_worldCamera();
    // Both read and write the root canvas's values.
    float get_scaleFactor();
    void set_scaleFactor(float value);
    float get_referencePixelsPerUnit();
    void set_referencePixelsPerUnit(float value);
    bool get_pixelPerfect();
    int32_t get_renderOrder();
    int32_t get_sortingOrder();
    int32_t get_sortingLayerID();
    static zx::Ref<Material> GetDefaultCanvasMaterial();
    static zx::Ref<Material> GetDefaultCanvasTextMaterial();

    static void add_willRenderCanvases(zx::Ref<WillRenderCanvases> value);
    static void remove_willRenderCanvases(zx::Ref<WillRenderCanvases> value);
    // Called by the engine once a frame before canvas geometry is emitted.
    static void SendWillRenderCanvases();
    static void ForceUpdateCanvases() { SendWillRenderCanvases(); }

    static inline zx::Ref<WillRenderCanvases> willRenderCanvases;
};

class CanvasGroup : public Behaviour
{
public:
    static void DescribeMembers(zx::ClassBuilder<CanvasGroup>& b);

    bool get_interactable();
    bool get_blocksRaycasts();
    bool get_ignoreParentGroups();
    bool IsRaycastLocationValid(Vector2, zx::Ref<Camera>) { return get_blocksRaycasts(); }
};

class CanvasRenderer : public Component
{
public:
    static constexpr int32_t kMaxVertices = 65535;

    static void DescribeMembers(zx::ClassBuilder<CanvasRenderer>& b);

    void SetColor(Color color) { INTERNAL_CALL_SetColor(this, color); }
    static void INTERNAL_CALL_SetColor(zx::Ref<CanvasRenderer> self, Color& color);
    Color GetColor();
    void set_isMask(bool value);
    void SetMaterial(zx::Ref<Material> material, zx::Ref<Texture> texture);
    // More than 65535 vertices are refused with a warning; the element is then left empty.
    void SetVertices(zx::Ref<zx::List<UIVertex>> vertices);
    void SetVertices(zx::Ref<zx::Array<UIVertex>> vertices, int32_t size);
    void SetVerticesInternal(zx::Ref<zx::List<UIVertex>> vertices);
    void SetVerticesInternalArray(zx::Ref<zx::Array<UIVertex>> vertices, int32_t size);
    void Clear();
    // The element's place in its canvas's event order; -1 when not attached to a canvas.
    int32_t get_absoluteDepth();

private:
    void WarnTooManyVertices();
};

class RectTransformUtility : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<RectTransformUtility>& b);

    static bool RectangleContainsScreenPoint(zx::Ref<RectTransform> rect, Vector2 screenPoint, zx::Ref<Camera> cam)
    {
        return INTERNAL_CALL_RectangleContainsScreenPoint(rect, screenPoint, cam);
    }
    static bool INTERNAL_CALL_RectangleContainsScreenPoint(zx::Ref<RectTransform> rect, Vector2& screenPoint,
                                                           zx::Ref<Camera> cam);
    static Vector2 PixelAdjustPoint(Vector2 point, zx::Ref<Transform> elementTransform, zx::Ref<Canvas> canvas);
    static void INTERNAL_CALL_PixelAdjustPoint(Vector2& point, zx::Ref<Transform> elementTransform,
                                               zx::Ref<Canvas> canvas, Vector2& output);
    static Rect PixelAdjustRect(zx::Ref<RectTransform> rectTransform, zx::Ref<Canvas> canvas);

    static bool ScreenPointToWorldPointInRectangle(zx::Ref<RectTransform> rect, Vector2 screenPoint,
                                                   zx::Ref<Camera> cam, Vector3& worldPoint);
    static bool ScreenPointToLocalPointInRectangle(zx::Ref<RectTransform> rect, Vector2 screenPoint,
                                                   zx::Ref<Camera> cam, Vector2& localPoint);
    // Without a live camera: the ray from (x, y, -100) along +z.
    static Ray ScreenPointToRay(zx::Ref<Camera> cam, Vector2 screenPos);

    static void FlipLayoutOnAxis(zx::Ref<RectTransform> rect, int32_t axis, bool keepPositioning, bool recursive);
    static void FlipLayoutAxes(zx::Ref<RectTransform> rect, bool keepPositioning, bool recursive);
    static Vector2 GetTransposed(Vector2 input) { return Vector2(input.y, input.x); }
};

void RegisterScriptClasses_UI();
} // namespace api
