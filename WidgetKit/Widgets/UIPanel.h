// UIPanel: the rectangle that owns the widgets below it, listed by depth, and may clip them. All enabled
// panels sit in one class-wide list ordered by panel depth. This holds the panel's data, its widget list,
// its alpha, its clip corners and the lookup of a widget's panel; the per-frame draw-call filling comes with
// the draw calls.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/List.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Export/ScriptApi/Vector.h"
#include "Runtime/Graphics/ScriptApi/Texture.h"
#include "WidgetKit/Widgets/UIRect.h"

namespace kit
{
class UIWidget;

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

    static void Describe(zx::ClassBuilder<UIPanel>& b);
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
    // Refreshes worldToLocal from the panel's transform, at most once a frame (the engine's frame count
    // unless given).
    void UpdateTransformMatrix();
    void UpdateTransformMatrix(int32_t frame);
    // The per-frame pass over the widgets: movement, visibility and geometry; true when any widget's
    // geometry changed.
    bool UpdateWidgets();
    // Whether the panel's clipping lets the widget be seen (until culling exists: always).
    bool IsVisible(zx::Ref<UIWidget> w);

    virtual void Awake();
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
    zx::Ref<zx::List<zx::Ref<UIWidget>>> widgets;
    api::Matrix4x4 worldToLocal;
    api::Vector4 drawCallClipRange;

protected:
    void OnInit() override;
    void OnStart() override;
    void OnAnchor() override {}
    void FindParent();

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

private:
    static void SortList();
    static zx::Ref<zx::Array<api::Vector3>> Corners();
    static zx::Ref<zx::Array<api::Vector3>> mCorners;
};
} // namespace kit
