// UIPanel: the rectangle that owns the widgets below it, listed by depth, and may clip them. All enabled
// panels sit in one class-wide list ordered by panel depth. This holds the panel's data, its widget list,
// its alpha, its clip corners and the lookup of a widget's panel; the per-frame draw-call filling comes with
// the draw calls.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/Delegate.h"
#include "Platform/Zentrix/List.h"
#include "Runtime/Export/ScriptApi/Bounds.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Export/ScriptApi/Vector.h"
#include "Runtime/Graphics/ScriptApi/Texture.h"
#include "Runtime/Shaders/ScriptApi/ShaderClasses.h"
#include "WidgetKit/Widgets/UIRect.h"

namespace kit
{
class UIWidget;
class UIDrawCall;

// The clipping mode of a panel and its draw calls ("UIDrawCall/Clipping"; there is no value 2).
enum class Clipping : int32_t
{
    None = 0,
    TextureMask = 1,
    SoftClip = 3,
    ConstrainButDontClip = 4,
};

class UIPanel : public UIRect
{
public:
    enum class RenderQueue : int32_t
    {
        Automatic = 0,
        StartAt = 1,
        Explicit = 2,
    };

    using OnGeometryUpdated = zx::Callback<void()>;
    using OnClippingMoved = zx::Callback<void(zx::Ref<UIPanel>)>;
    using DrawCallRenderCallback = zx::Callback<void(zx::Ref<api::Material>)>;

    // A run of one material is closed before its mesh would pass this many vertices; the next widget of the
    // same material starts a new draw call (a 16-bit indexed mesh cannot hold more).
    static constexpr int32_t maxDrawCallVertices = 65000;

    static void Describe(zx::ClassBuilder<UIPanel>& b);
    // The draw-call list, added once UIDrawCall is registered.
    static void DescribeLinks(zx::ClassBuilder<UIPanel>& b);
    void Ctor();

    // The enabled panels, sorted by CompareFunc (made on first use).
    static zx::List<zx::Ref<UIPanel>>& GetList();
    // 0 for the same panel or a missing one; else lower depth first, then lower instance id.
    static int32_t CompareFunc(zx::Ref<UIPanel> a, zx::Ref<UIPanel> b);
    // The first panel on trans's object or above it; without one, when asked, a new interface's panel.
    static zx::Ref<UIPanel> Find(zx::Ref<api::Transform> trans) { return Find(trans, false, -1); }
    static zx::Ref<UIPanel> Find(zx::Ref<api::Transform> trans, bool createIfMissing) { return Find(trans, createIfMissing, -1); }
    static zx::Ref<UIPanel> Find(zx::Ref<api::Transform> trans, bool createIfMissing, int32_t layer);

    float get_alpha() override { return mAlpha; }
    void set_alpha(float value) override;
    float CalculateFinalAlpha(int32_t frameID) override;
    void Invalidate(bool includeChildren) override;

    int32_t get_depth() { return mDepth; }
    void set_depth(int32_t value);
    Clipping get_clipping() { return mClipping; }
    void set_clipping(Clipping value);
    bool get_hasClipping() { return mClipping == Clipping::SoftClip || mClipping == Clipping::TextureMask; }
    // Clipping panels from this one up through its parent panels.
    int32_t get_clipCount();
    bool get_hasCumulativeClipping() { return get_clipCount() != 0; }
    // Only a panel with a region of its own can follow anchors.
    bool get_canBeAnchored() override { return mClipping != Clipping::None; }
    // Whether w belongs to this panel, or to a panel above it reached while the walk up still passes
    // through clipping.
    bool Affects(zx::Ref<UIWidget> w);
    zx::Ref<UIPanel> get_parentPanel() { return mParentPanel; }
    api::Vector4 get_baseClipRegion() { return mClipRange; }
    void set_baseClipRegion(api::Vector4 value);
    api::Vector2 get_clipOffset() { return mClipOffset; }
    void set_clipOffset(api::Vector2 value);
    api::Vector2 get_clipSoftness() { return mClipSoftness; }
    void set_clipSoftness(api::Vector2 value);
    zx::Ref<api::Texture2D> get_clipTexture() { return mClipTexture; }
    void set_clipTexture(zx::Ref<api::Texture2D> value);
    int32_t get_sortingOrder() { return mSortingOrder; }
    void set_sortingOrder(int32_t value);
    // The clip region's size when clipping, else the screen's.
    api::Vector2 GetViewSize();
    float get_width() { return GetViewSize().x; }
    float get_height() { return GetViewSize().y; }

    // Corners and sides of the clip area when clipping, else of the view.
    zx::Ref<zx::Array<api::Vector3>> get_localCorners() override;
    zx::Ref<zx::Array<api::Vector3>> get_worldCorners() override;
    zx::Ref<zx::Array<api::Vector3>> GetSides(zx::Ref<api::Transform> relativeTo) override;
    void SetRect(float x, float y, float width, float height) override;

    // The widget list, sorted by UIWidget.PanelCompareFunc; equal widgets go after the ones already there.
    void AddWidget(zx::Ref<UIWidget> w);
    void RemoveWidget(zx::Ref<UIWidget> w);
    void SortWidgets();
    void RebuildAllDrawCalls() { mRebuild = true; }
    // Marks every draw call dirty and invalidates the panel and its children.
    void SetDirty();
    // Runs the whole panel pass at once, even inside a frame already processed.
    void Refresh();
    // The per-frame pass over every panel; only the first message of a frame does the work.
    void LateUpdate();
    // One panel's share of the pass: matrix, layers, widgets, then refills.
    void UpdateSelf();
    void FillAllDrawCalls();
    bool FillDrawCall(zx::Ref<UIDrawCall> dc);
    zx::Ref<UIDrawCall> FindDrawCall(zx::Ref<UIWidget> w);
    // Places the draw calls under the panel and hands them queue, sorting order and clip data.
    void UpdateDrawCalls();
    // Queues and placement of every panel's draw calls, in list order.
    static void RenderQueuePass();
    // One above the highest panel depth; 0 without panels.
    static int32_t get_nextUnusedDepth();
    static int32_t get_updateFrame() { return mUpdateFrame; }
    api::Vector4 get_finalClipRegion();
    // Refreshes worldToLocal from the panel's transform, at most once a frame (the engine's frame count
    // unless given).
    void UpdateTransformMatrix();
    void UpdateTransformMatrix(int32_t frame);
    // The per-frame pass over the widgets: movement, visibility and geometry; true when any widget's
    // geometry changed.
    bool UpdateWidgets();
    // Whether the clipping of this panel and the clipping panels above it lets the widget be seen.
    bool IsVisible(zx::Ref<UIWidget> w);
    // Whether the quad of four world points overlaps the visible rectangle (edges count as visible).
    bool IsVisible(api::Vector3 a, api::Vector3 b, api::Vector3 c, api::Vector3 d);
    // Whether a world point lies inside the visible rectangle; false once the panel is faded out.
    bool IsVisible(api::Vector3 worldPos);
    // Marks this panel and every child panel below it for re-clipping.
    void InvalidateClipping();

    // The shift that brings the rectangle min..max (panel space) inside the panel's region, less the soft
    // border when asked.
    virtual api::Vector3 CalculateConstrainOffset(api::Vector2 min, api::Vector2 max);
    // Moves target so the bounds (panel space) lie inside the region; false when they already do. The
    // bounds' centre moves along when immediate.
    bool ConstrainTargetToBounds(zx::Ref<api::Transform> target, api::Bounds& targetBounds, bool immediate);
    // The same for the bounds of the widgets under target.
    bool ConstrainTargetToBounds(zx::Ref<api::Transform> target, bool immediate);

    virtual void Awake();
    void ParentHasChanged() override;
    void OnEnable() override;
    void OnDisable() override;

    static void ResetForTests();

    static zx::Ref<zx::List<zx::Ref<UIPanel>>> list;

    bool showInPanelTool;
    bool generateNormals;
    bool widgetsAreStatic;
    bool cullWhileDragging;
    bool alwaysOnScreen;
    bool anchorOffset;
    bool softBorderPadding;
    RenderQueue renderQueue;
    int32_t startingRenderQueue;
    zx::Ref<OnGeometryUpdated> onGeometryUpdated;
    zx::Ref<OnClippingMoved> onClipMove;
    zx::Ref<zx::List<zx::Ref<UIWidget>>> widgets;
    zx::Ref<zx::List<zx::Ref<UIDrawCall>>> drawCalls;
    api::Matrix4x4 worldToLocal;
    api::Vector4 drawCallClipRange;

protected:
    void OnInit() override;
    void OnStart() override;
    // The clip region follows the anchors.
    void OnAnchor() override;
    void FindParent();
    void UpdateLayers();
    // Appends a widget's geometry to dc's buffers and gathers its render callback.
    void WriteWidget(zx::Ref<UIWidget> w, zx::Ref<UIDrawCall> dc);
    void CloseDrawCall(zx::Ref<UIDrawCall> dc, int32_t count);

    zx::Ref<api::Texture2D> mClipTexture;
    float mAlpha;
    Clipping mClipping;
    api::Vector4 mClipRange;
    api::Vector2 mClipSoftness;
    int32_t mDepth;
    int32_t mSortingOrder;
    bool mRebuild;
    bool mResized;
    api::Vector2 mClipOffset;
    int32_t mMatrixFrame;
    int32_t mAlphaFrameID;
    int32_t mLayer;
    bool mUpdateScroll;
    zx::Ref<UIPanel> mParentPanel;
    zx::Ref<DrawCallRenderCallback> mOnRender;
    bool mForced;
    float mCullTime;
    float mUpdateTime;
    api::Vector2 mMin;
    api::Vector2 mMax;

    static int32_t mUpdateFrame;

private:
    static void SortList();
    // The transform's change stamp worldToLocal was read at, and what was read.
    bool mWorldToLocalKnown;
    int64_t mWorldToLocalStamp;
    api::Matrix4x4 mWorldToLocalMade;
    static zx::Ref<zx::Array<api::Vector3>> Corners();
    void RestartCullTimer();
    static zx::Ref<zx::Array<api::Vector3>> mCorners;
};
} // namespace kit
