// The drawable elements of the UI framework (namespace VeltoEngine.UI). `Graphic` turns changes of colour,
// material and rect into deferred rebuilds through the canvas update registry and hands its vertices and
// material to its CanvasRenderer; `GraphicRegistry` maps each canvas to its enabled graphics for the
// graphic raycaster. `MaskableGraphic` picks the stencil variant of its material for the masks above it;
// `RawImage` shows a texture through a rectangle of texture coordinates.
#pragma once

#include "Runtime/Graphics/ScriptApi/Texture.h"
#include "Runtime/UI/ScriptApi/CanvasClasses.h"
#include "ScriptApi/UI/CanvasUpdateRegistry.h"
#include "ScriptApi/UI/ColorTween.h"
#include "ScriptApi/UI/UIBehaviour.h"
#include "ScriptApi/UI/Utilities.h"

namespace api::ui
{
using VertexList = zx::List<api::UIVertex>;

class IVertexModifier
{
public:
    virtual void ModifyVertices(zx::Ref<VertexList> verts) = 0;

protected:
    ~IVertexModifier() = default;
};

class IMaterialModifier
{
public:
    virtual zx::Ref<api::Material> GetModifiedMaterial(zx::Ref<api::Material> baseMaterial) = 0;

protected:
    ~IMaterialModifier() = default;
};

class IGraphicEnabledDisabled
{
public:
    virtual void OnSiblingGraphicEnabledDisabled() = 0;

protected:
    ~IGraphicEnabledDisabled() = default;
};

// The raycast filter of the engine's canvas classes, kept on this side: the canvas group answers through
// its own member, every framework filter through this interface.
class ICanvasRaycastFilter
{
public:
    virtual bool IsRaycastLocationValid(api::Vector2 sp, zx::Ref<api::Camera> eventCamera) = 0;

protected:
    ~ICanvasRaycastFilter() = default;
};

class IMask
{
public:
    virtual bool MaskEnabled() = 0;

protected:
    ~IMask() = default;
};

class IMaskable
{
public:
    virtual void ParentMaskStateChanged() = 0;

protected:
    ~IMaskable() = default;
};

class Graphic : public UIBehaviour, public ICanvasElement
{
public:
    static void Describe(zx::ClassBuilder<Graphic>& b);
    void Ctor();

    api::Color get_color() { return m_Color; }
    void set_color(api::Color value);
    int32_t get_depth();
    zx::Ref<api::RectTransform> get_rectTransform();
    zx::Ref<api::Canvas> get_canvas();
    zx::Ref<api::CanvasRenderer> get_canvasRenderer();
    static zx::Ref<api::Material> get_defaultGraphicMaterial();

    virtual void SetAllDirty();
    virtual void SetLayoutDirty();
    virtual void SetVerticesDirty();
    virtual void SetMaterialDirty();
    virtual zx::Ref<api::Material> get_defaultMaterial() { return get_defaultGraphicMaterial(); }
    virtual zx::Ref<api::Material> get_material();
    virtual void set_material(zx::Ref<api::Material> value);
    virtual zx::Ref<api::Material> get_materialForRendering();
    virtual zx::Ref<api::Texture> get_mainTexture() { return s_WhiteTexture; }
    // Final: the registry leaves out the late pre-render pass when it holds only graphics, whose rebuild
    // does nothing there.
    void Rebuild(CanvasUpdate update) final;
    virtual void UpdateGeometry();
    virtual void UpdateMaterial();
    virtual void OnFillVBO(zx::Ref<VertexList> vbo);
    virtual void SetNativeSize() {}
    virtual bool Raycast(api::Vector2 sp, zx::Ref<api::Camera> eventCamera);
    // Final: the registry's sweep of destroyed elements answers for a graphic with the engine's null test.
    bool IsDestroyed() final { return UIBehaviour::IsDestroyed(); }
    zx::Ref<api::Transform> get_transform() override { return api::Component::get_transform(); }

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void OnBeforeTransformParentChanged() override;
    void OnTransformParentChanged() override;
    void OnDidApplyAnimationProperties() override { SetAllDirty(); }

    api::Rect GetPixelAdjustedRect();
    api::Vector2 PixelAdjustPoint(api::Vector2 point);
    void CrossFadeColor(api::Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha);
    void CrossFadeColor(api::Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

    using DirtyCallback = api::VeltoAction<>;
    void RegisterDirtyLayoutCallback(zx::Ref<DirtyCallback> action);
    void UnregisterDirtyLayoutCallback(zx::Ref<DirtyCallback> action);
    void RegisterDirtyVerticesCallback(zx::Ref<DirtyCallback> action);
    void UnregisterDirtyVerticesCallback(zx::Ref<DirtyCallback> action);
    void RegisterDirtyMaterialCallback(zx::Ref<DirtyCallback> action);
    void UnregisterDirtyMaterialCallback(zx::Ref<DirtyCallback> action);

    static void ResetForTests();

    static inline zx::Ref<api::Material> s_DefaultUI;
    static inline zx::Ref<api::Texture2D> s_WhiteTexture;
    static inline zx::Ref<ObjectPool<VertexList>> s_VboPool;
    // The four vertices a raw image's rebuild hands its renderer (RawImage::UpdateQuadGeometry).
    static inline zx::Ref<zx::Array<api::UIVertex>> s_Quad;
    zx::Ref<api::Material> m_Material;
    api::Color m_Color;
    zx::Ref<api::RectTransform> m_RectTransform;
    zx::Ref<api::CanvasRenderer> m_CanvasRender;
    zx::Ref<api::Canvas> m_Canvas;
    bool m_VertsDirty;
    bool m_MaterialDirty;
    zx::Ref<DirtyCallback> m_OnDirtyLayoutCallback;
    zx::Ref<DirtyCallback> m_OnDirtyVertsCallback;
    zx::Ref<DirtyCallback> m_OnDirtyMaterialCallback;
    zx::Ref<TweenRunner<ColorTween>> m_ColorTweenRunner;
    // The object's vertex modifiers as last asked of the engine, kept while the engine's count of component
    // changes stays the same, so a rebuild of an unchanged object asks nothing.
    zx::Ref<ComponentList> m_VertexModifiers;
    uint32_t m_VertexModifiersVersion;
    int32_t m_VertexModifierCount;
    bool m_HasVertexModifiers;
    bool m_ModifyingVertices;

protected:
    static ObjectPool<VertexList>& VboPool();
    // The graphic's colour in 8-bit channels on the template vertex.
    api::UIVertex TemplateVertex();
    // This graphic as a queue element (its object pointer, without the interface's cast).
    CanvasElementRef AsElement() { return CanvasElementRef(zx::Ref<Graphic>(this)); }

private:
    // Brings the kept vertex modifiers up to date with the engine's count of component changes; true when
    // there are any.
    bool KeepVertexModifiers();
    void CacheCanvas();
    void SendGraphicEnabledDisabled();
};

class GraphicRegistry : public zx::Object
{
public:
    using GraphicSet = IndexedSet<zx::Ref<Graphic>>;
    using GraphicList = zx::List<zx::Ref<Graphic>>;
    static void Describe(zx::ClassBuilder<GraphicRegistry>& b);
    void Ctor() { m_Graphics = zx::New<zx::Dictionary<zx::Ref<api::Canvas>, zx::Ref<GraphicSet>>>(); }

    static zx::Ref<GraphicRegistry> get_instance();
    static void RegisterGraphicForCanvas(zx::Ref<api::Canvas> c, zx::Ref<Graphic> graphic);
    static void UnregisterGraphicForCanvas(zx::Ref<api::Canvas> c, zx::Ref<Graphic> graphic);
    // The canvas's set itself (its list, read only by callers), or the shared empty list.
    static zx::Ref<GraphicList> GetGraphicsForCanvas(zx::Ref<api::Canvas> canvas);
    static void ResetForTests() { s_Instance = nullptr; s_EmptyList = nullptr; }

    static inline zx::Ref<GraphicRegistry> s_Instance;
    zx::Ref<zx::Dictionary<zx::Ref<api::Canvas>, zx::Ref<GraphicSet>>> m_Graphics;
    static inline zx::Ref<GraphicList> s_EmptyList;
};

class MaskableGraphic : public Graphic, public IMaskable
{
public:
    static void Describe(zx::ClassBuilder<MaskableGraphic>& b);
    void Ctor();

    bool get_maskable() { return m_Maskable; }
    void set_maskable(bool value);
    zx::Ref<api::Material> get_material() override;
    void set_material(zx::Ref<api::Material> value) override { Graphic::set_material(value); }
    void SetMaterialDirty() override;
    void ParentMaskStateChanged() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;

    bool m_Maskable;
    zx::Ref<api::Material> m_MaskMaterial;
    bool m_IncludeForMasking;
    int32_t m_StencilValue;
    bool m_ShouldRecalculate;

private:
    void UpdateInternalState();
    int32_t GetStencilForGraphic();
    void ClearMaskMaterial();
};

class RawImage : public MaskableGraphic
{
public:
    static void Describe(zx::ClassBuilder<RawImage>& b);
    void Ctor();

    zx::Ref<api::Texture> get_texture() { return m_Texture; }
    void set_texture(zx::Ref<api::Texture> value);
    api::Rect get_uvRect() { return m_UVRect; }
    void set_uvRect(api::Rect value);
    zx::Ref<api::Texture> get_mainTexture() override;
    void SetNativeSize() override;
    void OnFillVBO(zx::Ref<VertexList> vbo) override;
    void UpdateQuadGeometry();

    zx::Ref<api::Texture> m_Texture;
    api::Rect m_UVRect;

private:
    struct RectAndPivot
    {
        api::Rect rect;
        api::Vector2 pivot;
    };
    // The quad into `out`, from the rect and pivot given or, without them, read here: 4, or 0 for a part
    // that rounds to no pixels, or -1 without a texture (nothing written).
    int32_t BuildQuad(api::UIVertex* out, const RectAndPivot* given);
};

void RegisterGraphicClasses(const char* image);
} // namespace api::ui
