// UIWidget: the kit's drawable rectangle. A UIRect with an integer width and height, a pivot, a drawing
// depth and a colour; it belongs to the nearest UIPanel on its object or above it, which lists it by depth.
// Subclasses that draw supply their quads; a bare widget draws nothing and serves as a container or hit area.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Export/ScriptApi/Bounds.h"
#include "Runtime/Export/ScriptApi/Color.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Export/ScriptApi/Vector.h"
#include "Runtime/Graphics/ScriptApi/Texture.h"
#include "Runtime/Shaders/ScriptApi/ShaderClasses.h"
#include "WidgetKit/Internal/BetterList.h"
#include "WidgetKit/Widgets/UIGeometry.h"
#include "WidgetKit/Widgets/UIRect.h"
#include "WidgetKit/Widgets/UIWidgetPivot.h"

namespace kit
{
class UIPanel;
class UIDrawCall;

class UIWidget : public UIRect
{
public:
    enum class AspectRatioSource : int32_t
    {
        Free = 0,
        BasedOnWidth = 1,
        BasedOnHeight = 2,
    };

    // Called when the widget moved or resized; after a subclass's fill (with the index of its first vertex);
    // and as an extra test of a ray hit.
    using OnDimensionsChanged = zx::Callback<void()>;
    using OnPostFillCallback = zx::Callback<void(zx::Ref<UIWidget>, int32_t, zx::Ref<BetterList<api::Vector3>>,
                                                 zx::Ref<BetterList<api::Vector2>>, zx::Ref<BetterList<api::Color32>>)>;
    using HitCheck = zx::Callback<bool(api::Vector3)>;

    static void Describe(zx::ClassBuilder<UIWidget>& b);
    // The link to the owning panel, added once UIPanel is registered.
    static void DescribeLinks(zx::ClassBuilder<UIWidget>& b);
    void Ctor();

    // ---- Size, pivot and shape
    int32_t get_width() { return mWidth; }
    void set_width(int32_t value);
    int32_t get_height() { return mHeight; }
    void set_height(int32_t value);
    // Stores a new size, applies the aspect lock and marks the widget changed; nothing when unchanged.
    void SetDimensions(int32_t w, int32_t h);
    virtual int32_t get_minWidth() { return 2; }
    virtual int32_t get_minHeight() { return 2; }
    Pivot get_pivot() { return mPivot; }
    // Keeps the rectangle where it is on screen: the transform moves by what the pivot change shifted.
    void set_pivot(Pivot value);
    Pivot get_rawPivot() { return mPivot; }
    void set_rawPivot(Pivot value);
    api::Vector2 get_pivotOffset();
    // Local and world corners (bottom-left, top-left, top-right, bottom-right) and side midpoints share one
    // per-widget array: the next call overwrites the previous result.
    zx::Ref<zx::Array<api::Vector3>> get_localCorners() override;
    zx::Ref<zx::Array<api::Vector3>> get_worldCorners() override;
    zx::Ref<zx::Array<api::Vector3>> GetSides(zx::Ref<api::Transform> relativeTo) override;
    virtual api::Vector2 get_localSize();
    api::Vector3 get_localCenter();
    api::Vector3 get_worldCenter();
    api::Vector4 get_drawRegion() { return mDrawRegion; }
    void set_drawRegion(api::Vector4 value);
    // Left, bottom, right and top of the part of the rectangle to draw, in local space.
    virtual api::Vector4 get_drawingDimensions();
    // Widgets have width and height instead of a relative scale: always (1, 1), marked obsolete.
    api::Vector2 get_relativeSize() { return api::Vector2(1.0f, 1.0f); }
    virtual api::Vector4 get_border() { return api::Vector4(0, 0, 0, 0); }
    virtual void set_border(api::Vector4) {}
    void SetRect(float x, float y, float width, float height) override;
    api::Bounds CalculateBounds();
    api::Bounds CalculateBounds(zx::Ref<api::Transform> relativeParent);
    virtual void MakePixelPerfect();

    // ---- Colour and alpha
    api::Color get_color() { return mColor; }
    void set_color(api::Color value);
    float get_alpha() override { return mColor.a; }
    // Final, so that a caller holding a widget (an alpha tween's frame) writes it without the virtual call.
    void set_alpha(float value) final;
    float CalculateFinalAlpha(int32_t frameID) override;
    float CalculateCumulativeAlpha(int32_t frameID);
    void UpdateFinalAlpha(int32_t frameID);
    bool get_isVisible();
    bool UpdateVisibility(bool visibleByAlpha, bool visibleByPanel);
    void Invalidate(bool includeChildren) override;

    // ---- Depth, panel and materials
    int32_t get_depth() { return mDepth; }
    void set_depth(int32_t value);
    // depth + 1000 × the panel's depth, kept inside the 32-bit range; the depth alone without a panel.
    int32_t get_raycastDepth();
    // Materials: none in the base class, which draws nothing; its setters raise the not-implemented error.
    virtual zx::Ref<api::Material> get_material() { return nullptr; }
    virtual void set_material(zx::Ref<api::Material> value);
    virtual zx::Ref<api::Texture> get_mainTexture();
    virtual void set_mainTexture(zx::Ref<api::Texture> value);
    virtual zx::Ref<api::Shader> get_shader();
    virtual void set_shader(zx::Ref<api::Shader> value);
    zx::Ref<UIPanel> CreatePanel();
    void RemoveFromPanel();
    void CheckLayer();
    virtual void MarkAsChanged();
    // Asks for the widget's geometry to be taken up again: without a draw call holding it, a visible widget
    // with vertices looks for its panel.
    void SetDirty();
    void ParentHasChanged() override;
    // Lower depth first; at equal depth a widget with a material first, two materials by instance id.
    static int32_t PanelCompareFunc(zx::Ref<UIWidget> left, zx::Ref<UIWidget> right);
    static int32_t FullCompareFunc(zx::Ref<UIWidget> left, zx::Ref<UIWidget> right);

    // ---- Collider
    bool get_hasBoxCollider();
    // Fits the object's box collider to the widget while the widget is active.
    void ResizeCollider();

    // ---- Geometry and the per-frame update
    bool get_hasVertices() { return !geometry.IsNull() && geometry->get_hasVertices(); }
    // Whether the widget moved in its panel's space (or changed) since the last geometry update.
    bool UpdateTransform(int32_t frame);
    // Refills the local geometry when changed and re-transforms it when changed or moved; true when the
    // panel-space geometry was rebuilt or emptied.
    bool UpdateGeometry(int32_t frame);
    void WriteToBuffers(zx::Ref<BetterList<api::Vector3>> v, zx::Ref<BetterList<api::Vector2>> u,
                        zx::Ref<BetterList<api::Color32>> c, zx::Ref<BetterList<api::Vector3>> n,
                        zx::Ref<BetterList<api::Vector4>> t);
    // Appends the widget's quads in local space; the base class adds none.
    virtual void OnFill(zx::Ref<BetterList<api::Vector3>> verts, zx::Ref<BetterList<api::Vector2>> uvs,
                        zx::Ref<BetterList<api::Color32>> cols);
    // Widgets of old data kept their size in the scale.
    virtual void UpgradeFrom265();

    // ---- Life cycle
    virtual void Awake();
    void OnApplicationPause(bool paused);
    void OnDisable() override;
    void OnDestroy();

    // The fields' order places them in memory only: what an alpha or colour change reads and writes
    // (Invalidate's with a panel included) comes first, together.
    api::Color mColor;
    zx::Ref<UIPanel> panel;

protected:
    int32_t mAlphaFrameID;

public:
    bool hideIfOffScreen;

protected:
    bool mIsVisibleByAlpha;
    bool mIsVisibleByPanel;
    bool mIsInFront;

public:
    Pivot mPivot;
    int32_t mWidth;
    int32_t mHeight;
    int32_t mDepth;
    bool autoResizeBoxCollider;
    AspectRatioSource keepAspectRatio;
    float aspectRatio;
    zx::Ref<OnDimensionsChanged> onChange;
    zx::Ref<OnPostFillCallback> onPostFill;
    zx::Ref<HitCheck> hitCheck;
    // The draw call that holds the widget's geometry, and the render callback handed to it.
    zx::Ref<UIDrawCall> drawCall;
    zx::Ref<zx::Callback<void(zx::Ref<api::Material>)>> mOnRender;
    zx::Ref<UIGeometry> geometry;
    bool fillGeometry;

protected:
    void OnInit() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnAnchor() override;
    // The widget's own size under a changed width or height, through the edge moves that keep anchors right.
    void AdjustHorizontally(int32_t value);
    void AdjustVertically(int32_t value);

    bool mPlayMode;
    api::Vector4 mDrawRegion;
    api::Matrix4x4 mLocalToPanel;
    float mLastAlpha;
    bool mMoved;
    zx::Ref<zx::Array<api::Vector3>> mCorners;
    int32_t mMatrixFrame;
    api::Vector3 mOldV0;
    api::Vector3 mOldV1;

private:
    zx::Ref<zx::Array<api::Vector3>> Corners();
    void UpdateLocalToPanel(int32_t frame);
    // The same with the transform's stamp read, and its local-to-world matrix when that was read at it.
    void UpdateLocalToPanel(int32_t frame, const zx::Ref<api::Transform>& t, int64_t stamp,
                            const api::Matrix4x4* localToWorldRead);

    // What the last local-to-panel matrix was made from (the transform's change stamp and the panel's
    // world-to-local matrix) and what it was: while all three stand, making it again would give it again.
    bool mLocalToPanelKnown;
    int64_t mLocalToPanelStamp;
    api::Matrix4x4 mLocalToPanelFrom;
    api::Matrix4x4 mLocalToPanelMade;
    // The local-to-world matrix the product was made from: a move alone remakes only its translation column.
    api::Matrix4x4 mLocalToWorldMade;
};
} // namespace kit
