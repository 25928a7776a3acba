// Graphic, the graphic registry, the maskable graphic and the raw image.
#include "ScriptApi/UI/Graphic.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "ScriptApi/UI/Layout/LayoutRebuilder.h"
#include "ScriptApi/UI/Mask.h"

namespace api::ui
{
namespace
{
// Turns a UI element's rect, colour, texture and material into vertices and a material on its
// canvas renderer, and keeps track of which graphics sit on which canvas. Setters only mark a
// graphic dirty and enter it in CanvasUpdateRegistry; Rebuild later does the work in the PreRender
// step. Enabling, disabling and reparenting keep the cached canvas and the GraphicRegistry entry
// in step. MaskableGraphic swaps in a stencil material under parent masks, and RawImage draws one
// textured quad. Vertex lists, the raw image's quad array and the fallback texture are static and
// shared by all graphics.
const int32_t kVboCapacity = 300;

// Only raises the capacity, so a pooled list that has grown larger keeps its room. It runs each
// time a list is taken from the pool.
void RaiseVboCapacity(zx::Ref<VertexList> list)
{
    if (list->GetCapacity() < kVboCapacity)
        list->SetCapacity(kVboCapacity);
}
void ClearVbo(zx::Ref<VertexList> list) { list->Clear(); }

// Exact comparison of all four channels: the smallest difference counts as a change, so callers
// skip work only for identical colours.
bool SameColor(const api::Color& a, const api::Color& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

template <class I> I* AsInterface(const zx::Ref<api::Component>& component)
{
    return zx::DynamicAs<I>(component.GetObject());
}

// Appends a quad of the template vertex in `color` (see Graphic::TemplateVertex) with each corner's position
// (x, y) and texture coordinates (u, v). The four slots are added at once and each is written field by
// field in place: a vertex put together on the stack and copied is read back before its parts have
// settled, and a template copied in first is written twice.
void WriteCornerQuad(api::UIVertex* out, api::Color32 color, const float (&corners)[4][4])
{
    const api::UIVertex& t = api::UIVertex::simpleVert;
    for (const auto& c : corners)
    {
        out->position = api::Vector3(c[0], c[1], 0);
        out->normal = t.normal;
        out->color = color;
        out->uv0 = api::Vector2(c[2], c[3]);
        out->uv1 = t.uv1;
        out->tangent = t.tangent;
        ++out;
    }
}
// The pixels of `fraction` of a texture side: RoundToInt(pixels * fraction). The whole side (the usual
// shown part) is the side itself, where the float holds it exactly (up to 2^24), with no rounding to do.
int32_t ShownPixels(int32_t pixels, float fraction)
{
    const int32_t kExactInFloat = 1 << 24;
    if (fraction == 1.0f && pixels >= -kExactInFloat && pixels <= kExactInFloat)
        return pixels;
    return api::Mathf::RoundToInt(float(pixels) * fraction);
}

// Grows the list by four vertices and fills them where they lie; vertices already in the list stay
// in front.
void AddCornerQuad(VertexList& vbo, api::Color32 color, const float (&corners)[4][4])
{
    WriteCornerQuad(vbo.AddSlots(4), color, corners);
}
} // namespace

// ---- Graphic ------------------------------------------------------------------------------------

void Graphic::Ctor()
{
    UIBehaviour::Ctor();
    m_Color = api::Color(1, 1, 1, 1);
    // Made in the constructor so that CrossFadeColor can use the runner without a null test. A
    // subclass Ctor must call this one first, as MaskableGraphic and RawImage do.
    m_ColorTweenRunner = zx::New<TweenRunner<ColorTween>>();
    m_ColorTweenRunner->Init(zx::Ref<api::DuruZizezodov>(this));
}

ObjectPool<VertexList>& Graphic::VboPool()
{
    // Created on first use, which also lets ResetForTests drop the pool. The two actions match
    // those UpdateGeometry names as template arguments, so a list is prepared and emptied alike by
    // either route.
    if (s_VboPool.IsNull())
        s_VboPool = zx::New<ObjectPool<VertexList>>(ObjectPool<VertexList>::Action::Bind<&RaiseVboCapacity>(),
                                                    ObjectPool<VertexList>::Action::Bind<&ClearVbo>());
    return *s_VboPool.Get();
}

// Drops the shared statics. The material, pool and quad are made again on demand; the white
// texture is fetched again when a graphic is next enabled.
void Graphic::ResetForTests()
{
    s_DefaultUI = nullptr;
    s_WhiteTexture = nullptr;
    s_VboPool = nullptr;
    s_Quad = nullptr;
}

void Graphic::set_color(api::Color value)
{
    // An unchanged colour returns early, so assigning the same value every frame causes no
    // rebuild. The colour is baked into the vertices, which is why a change marks those and not
    // the material.
    if (SameColor(m_Color, value))
        return;
    m_Color = value;
    SetVerticesDirty();
}

int32_t Graphic::get_depth() { return get_canvasRenderer()->get_absoluteDepth(); }

zx::Ref<api::RectTransform> Graphic::get_rectTransform()
{
    if (m_RectTransform.IsNull())
        m_RectTransform = GetComponent<api::RectTransform>();
    return m_RectTransform;
}

zx::Ref<api::Canvas> Graphic::get_canvas()
{
    // Searches only when no canvas is kept. OnDisable and OnBeforeTransformParentChanged count on
    // getting the kept canvas back, because that is the one the graphic was registered under.
    if (!m_Canvas)
        CacheCanvas();
    return m_Canvas;
}

zx::Ref<api::CanvasRenderer> Graphic::get_canvasRenderer()
{
    // Looks the renderer up again when the kept one has been destroyed. The result can still be
    // null, which OnDisable and CrossFadeColor test for.
    if (!api::Object::IsAlive(m_CanvasRender.Get()))
        m_CanvasRender = GetComponent<api::CanvasRenderer>();
    return m_CanvasRender;
}

zx::Ref<api::Material> Graphic::get_defaultGraphicMaterial()
{
    if (!s_DefaultUI)
        s_DefaultUI = api::Canvas::GetDefaultCanvasMaterial();
    return s_DefaultUI;
}

// Without a material of its own the graphic uses the default one, so setting null returns it to
// the default.
zx::Ref<api::Material> Graphic::get_material() { return m_Material ? m_Material : get_defaultMaterial(); }

void Graphic::set_material(zx::Ref<api::Material> value)
{
    if (m_Material == value)
        return;
    m_Material = value;
    SetMaterialDirty();
}

// Goes through the virtual methods, so a subclass's own work runs too: for a MaskableGraphic the
// last call also drops its stencil material.
void Graphic::SetAllDirty()
{
    SetLayoutDirty();
    SetVerticesDirty();
    SetMaterialDirty();
}

void Graphic::SetLayoutDirty()
{
    // An inactive graphic ignores the request here and in the two methods below. Nothing is lost,
    // because OnEnable marks everything dirty again.
    if (!IsActive())
        return;
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
    if (!m_OnDirtyLayoutCallback.IsNull())
        m_OnDirtyLayoutCallback->Invoke();
}

void Graphic::SetVerticesDirty()
{
    if (!IsActive())
        return;
    // The flag says what to redo and the registration makes Rebuild get called; either one alone
    // would leave the old vertices on screen.
    m_VertsDirty = true;
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(AsElement());
    if (!m_OnDirtyVertsCallback.IsNull())
        m_OnDirtyVertsCallback->Invoke();
}

void Graphic::SetMaterialDirty()
{
    if (!IsActive())
        return;
    m_MaterialDirty = true;
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(AsElement());
    if (!m_OnDirtyMaterialCallback.IsNull())
        m_OnDirtyMaterialCallback->Invoke();
}

void Graphic::Rebuild(CanvasUpdate update)
{
    // Other steps of the canvas update are ignored. By PreRender the layout has been settled, so
    // the vertices are built from the final rect.
    if (update != CanvasUpdate::PreRender)
        return;
    if (m_VertsDirty)
    {
        UpdateGeometry();
        // Cleared only after the update has returned, so an update that throws leaves the graphic
        // marked. The two flags are separate so that a colour change does not send the material
        // again.
        m_VertsDirty = false;
    }
    if (m_MaterialDirty)
    {
        UpdateMaterial();
        m_MaterialDirty = false;
    }
}

// Refreshes the kept list of vertex modifiers if needed and tells whether there are any. The list
// is reused while the engine's component state version equals the one noted at the last query. The
// extra flag covers the first call, when the noted version could match by chance. The count is
// kept beside the list so that the common answer, none, needs no look at the list.
bool Graphic::KeepVertexModifiers()
{
    const uint32_t version = uint32_t(api::GameObject::Internal_GetComponentStateVersion());
    if (!m_HasVertexModifiers || m_VertexModifiersVersion != version)
    {
        if (m_VertexModifiers.IsNull())
            m_VertexModifiers = zx::New<ComponentList>();
        m_VertexModifiers->Clear();
        GetComponentsImplementing<IVertexModifier>(get_gameObject(), m_VertexModifiers);
        m_VertexModifiersVersion = version;
        m_VertexModifierCount = m_VertexModifiers->Count();
        m_HasVertexModifiers = true;
    }
    return m_VertexModifierCount > 0;
}

void Graphic::UpdateGeometry()
{
    // A raw image of that very class fills with its own OnFillVBO, which nothing overrides; with no vertex
    // modifier to hand a list to, its quad goes to the renderer from a kept array (see UpdateQuadGeometry).
    if (GetClass() == zx::ClassOf<RawImage>() && !m_ModifyingVertices && !KeepVertexModifiers())
    {
        static_cast<RawImage*>(this)->UpdateQuadGeometry();
        return;
    }
    zx::Ref<VertexList> vbo = VboPool().GetWith<&RaiseVboCapacity>();
    zx::Ref<api::RectTransform> rect = get_rectTransform();
    if (api::Object::IsAlive(rect.Get()))
    {
        const api::Rect r = rect->get_rect();
        // A rect of negative width or height skips the fill. The empty list still goes to the
        // renderer below, which removes what was drawn before.
        if (r.get_width() >= 0 && r.get_height() >= 0)
            OnFillVBO(vbo);
    }
    if (m_ModifyingVertices)
    {
        // A modifier that rebuilds this graphic again asks the engine afresh, leaving the kept list alone.
        zx::Ref<ComponentList> components = ComponentListPool::Get();
        GetComponentsImplementing<IVertexModifier>(get_gameObject(), components);
        for (int32_t i = 0; i < components->Count(); ++i)
            AsInterface<IVertexModifier>((*components)[i])->ModifyVertices(vbo);
        ComponentListPool::Release(components);
    }
    // Most graphics have no modifier: their kept list is not read at all.
    else if (KeepVertexModifiers())
    {
        // Marks the loop below as running, so a nested UpdateGeometry on this graphic takes the
        // branch above. The small guard object resets the flag on every way out, including an
        // exception from a modifier; a flag left set would keep the graphic on the slower branch.
        m_ModifyingVertices = true;
        struct Modifying
        {
            bool& flag;
            ~Modifying() { flag = false; }
        } modifying{m_ModifyingVertices};
        // Modifiers run in component order on the same list, so each one sees the vertices as the
        // one before it left them.
        zx::Ref<ComponentList> components = m_VertexModifiers;
        for (int32_t i = 0; i < components->Count(); ++i)
            AsInterface<IVertexModifier>((*components)[i])->ModifyVertices(vbo);
    }
    // Must come before the release, because the release empties the list.
    get_canvasRenderer()->SetVertices(vbo);
    VboPool().ReleaseWith<&ClearVbo>(vbo);
}

void Graphic::UpdateMaterial()
{
    if (IsActive())
        get_canvasRenderer()->SetMaterial(get_materialForRendering(), get_mainTexture());
}

api::UIVertex Graphic::TemplateVertex()
{
    api::UIVertex vertex = api::UIVertex::simpleVert;
    vertex.color = api::Color32(m_Color);
    return vertex;
}

void Graphic::OnFillVBO(zx::Ref<VertexList> vbo)
{
    // Two corners give the quad, listed from bottom left to top left, top right and bottom right.
    // A rect at (-50, -20) of size 100 x 40 gives (-50, -20), (-50, 20), (50, 20), (50, -20), with
    // texture coordinates running from 0 to 1 on both axes.
    const api::Rect r = GetPixelAdjustedRect();
    const float x0 = r.get_x(), y0 = r.get_y(), x1 = r.get_x() + r.get_width(), y1 = r.get_y() + r.get_height();
    const float corners[4][4] = {{x0, y0, 0, 0}, {x0, y1, 0, 1}, {x1, y1, 1, 1}, {x1, y0, 1, 0}};
    AddCornerQuad(*vbo, api::Color32(m_Color), corners);
}

// Passes the material through the modifiers on this object in component order, each receiving the
// previous one's result. It starts from the virtual get_material, so for a MaskableGraphic the
// modifiers receive the stencil material.
zx::Ref<api::Material> Graphic::get_materialForRendering()
{
    zx::Ref<api::Material> current = get_material();
    zx::Ref<ComponentList> components = ComponentListPool::Get();
    GetComponentsImplementing<IMaterialModifier>(get_gameObject(), components);
    for (int32_t i = 0; i < components->Count(); ++i)
        current = AsInterface<IMaterialModifier>((*components)[i])->GetModifiedMaterial(current);
    ComponentListPool::Release(components);
    return current;
}

// Climbs from this object to the top of the hierarchy and asks each raycast filter and canvas
// group on the way whether the point is valid. The first refusal ends the search with false; with
// no filter at all the result is true.
bool Graphic::Raycast(api::Vector2 sp, zx::Ref<api::Camera> eventCamera)
{
    bool ignoreParentGroups = false;
    for (zx::Ref<api::Transform> t = get_transform(); t; t = t->get_parent())
    {
        zx::Ref<ComponentList> components = ComponentListPool::Get();
        t->get_gameObject()->GetComponents<api::Component>(components);
        bool valid = true;
        for (int32_t i = 0; i < components->Count() && valid; ++i)
        {
            zx::Ref<api::Component> component = (*components)[i];
            if (zx::Ref<api::CanvasGroup> group = zx::As<api::CanvasGroup>(component))
            {
                // Once a group has asked to ignore its parents, later groups are skipped. Plain
                // filters are still asked at every level.
                if (ignoreParentGroups)
                    continue;
                // Read before the group's own test, so the group that sets the flag is itself
                // still tested and only those after it are passed over.
                ignoreParentGroups = group->get_ignoreParentGroups();
                valid = group->IsRaycastLocationValid(sp, eventCamera);
            }
            else if (ICanvasRaycastFilter* filter = AsInterface<ICanvasRaycastFilter>(component))
                valid = filter->IsRaycastLocationValid(sp, eventCamera);
        }
        // The list goes back before the result is looked at, so the early return does not keep it
        // from the pool.
        ComponentListPool::Release(components);
        if (!valid)
            return false;
    }
    return true;
}

api::Rect Graphic::GetPixelAdjustedRect()
{
    zx::Ref<api::Canvas> canvas = get_canvas();
    // Snapping to pixels needs a canvas with pixelPerfect set. In all other cases the plain rect
    // is returned, as PixelAdjustPoint returns its point unchanged.
    if (!canvas || !canvas->get_pixelPerfect())
        return get_rectTransform()->get_rect();
    return api::RectTransformUtility::PixelAdjustRect(get_rectTransform(), canvas);
}

api::Vector2 Graphic::PixelAdjustPoint(api::Vector2 point)
{
    zx::Ref<api::Canvas> canvas = get_canvas();
    if (!canvas || !canvas->get_pixelPerfect())
        return point;
    return api::RectTransformUtility::PixelAdjustPoint(point, get_transform(), canvas);
}

void Graphic::CrossFadeColor(api::Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha)
{
    CrossFadeColor(targetColor, duration, ignoreTimeScale, useAlpha, true);
}

void Graphic::CrossFadeColor(api::Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB)
{
    zx::Ref<api::CanvasRenderer> renderer = get_canvasRenderer();
    // With neither colour nor alpha selected there is nothing to fade.
    if (!renderer || (!useRGB && !useAlpha))
        return;
    const api::Color current = renderer->GetColor();
    if (SameColor(current, targetColor))
        return;
    ColorTween tween{};
    tween.m_TweenMode = useRGB && useAlpha ? ColorTweenMode::All : (useRGB ? ColorTweenMode::RGB : ColorTweenMode::Alpha);
    tween.m_Duration = duration;
    // The fade starts from the renderer's present colour, so one begun in the middle of another
    // continues from what is on screen.
    tween.m_StartColor = current;
    tween.m_TargetColor = targetColor;
    tween.m_IgnoreTimeScale = ignoreTimeScale;
    // The tween writes to the renderer's colour and not to m_Color. A fade therefore needs no
    // vertex rebuild, and get_color still returns the graphic's own colour.
    tween.AddOnChangedCallback(api::VeltoAction<api::Color>::Bind<&api::CanvasRenderer::SetColor>(renderer));
    m_ColorTweenRunner->StartTween(tween);
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale)
{
    // The black is only a filler: with useRGB false the tween runs in Alpha mode, and the colour
    // channels of the target are not meant to apply.
    CrossFadeColor(api::Color(0, 0, 0, alpha), duration, ignoreTimeScale, true, false);
}

void Graphic::RegisterDirtyLayoutCallback(zx::Ref<DirtyCallback> action)
{
    // Combine and Remove hand back the resulting delegate, so it has to be stored again. The field
    // is null while nobody listens, which the dirty methods test before invoking.
    m_OnDirtyLayoutCallback = DirtyCallback::Combine(m_OnDirtyLayoutCallback, action);
}
void Graphic::UnregisterDirtyLayoutCallback(zx::Ref<DirtyCallback> action)
{
    m_OnDirtyLayoutCallback = DirtyCallback::Remove(m_OnDirtyLayoutCallback, action);
}
void Graphic::RegisterDirtyVerticesCallback(zx::Ref<DirtyCallback> action)
{
    m_OnDirtyVertsCallback = DirtyCallback::Combine(m_OnDirtyVertsCallback, action);
}
void Graphic::UnregisterDirtyVerticesCallback(zx::Ref<DirtyCallback> action)
{
    m_OnDirtyVertsCallback = DirtyCallback::Remove(m_OnDirtyVertsCallback, action);
}
void Graphic::RegisterDirtyMaterialCallback(zx::Ref<DirtyCallback> action)
{
    m_OnDirtyMaterialCallback = DirtyCallback::Combine(m_OnDirtyMaterialCallback, action);
}
void Graphic::UnregisterDirtyMaterialCallback(zx::Ref<DirtyCallback> action)
{
    m_OnDirtyMaterialCallback = DirtyCallback::Remove(m_OnDirtyMaterialCallback, action);
}

void Graphic::CacheCanvas()
{
    for (zx::Ref<api::Transform> t = get_transform(); t; t = t->get_parent())
    {
        // A canvas on an inactive object is passed over and the search goes on to the parents. The
        // nearest remaining canvas wins, beginning with one on the graphic's own object.
        if (!t->get_gameObject()->get_activeInHierarchy())
            continue;
        if (zx::Ref<api::Canvas> canvas = t->GetComponent<api::Canvas>())
        {
            m_Canvas = canvas;
            return;
        }
    }
}

// Tells the components on this same object, not parents or children, that the graphic was switched
// on or off.
void Graphic::SendGraphicEnabledDisabled()
{
    zx::Ref<ComponentList> components = ComponentListPool::Get();
    GetComponentsImplementing<IGraphicEnabledDisabled>(get_gameObject(), components);
    for (int32_t i = 0; i < components->Count(); ++i)
        AsInterface<IGraphicEnabledDisabled>((*components)[i])->OnSiblingGraphicEnabledDisabled();
    ComponentListPool::Release(components);
}

void Graphic::OnEnable()
{
    UIBehaviour::OnEnable();
    // The canvas is looked up afresh because OnTransformParentChanged does nothing for an inactive
    // graphic, so the object may have moved since. Registration follows, as it needs the new
    // canvas.
    CacheCanvas();
    GraphicRegistry::RegisterGraphicForCanvas(get_canvas(), zx::Ref<Graphic>(this));
    if (s_WhiteTexture.IsNull())
        s_WhiteTexture = api::Texture2D::get_whiteTexture();
    // Comes after the base call and the canvas lookup, and makes up for the requests ignored while
    // the graphic was inactive.
    SetAllDirty();
    SendGraphicEnabledDisabled();
}

void Graphic::OnDisable()
{
    GraphicRegistry::UnregisterGraphicForCanvas(get_canvas(), zx::Ref<Graphic>(this));
    // Takes the graphic off the pending rebuilds, so it is not rebuilt after being disabled.
    // Clearing the renderer then removes what it had drawn.
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(zx::Ref<ICanvasElement>(this));
    if (zx::Ref<api::CanvasRenderer> renderer = get_canvasRenderer())
        renderer->Clear();
    // Calls the rebuilder directly, because SetLayoutDirty does nothing for an inactive graphic,
    // and the surrounding layout has to close the gap.
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
    SendGraphicEnabledDisabled();
    UIBehaviour::OnDisable();
}

void Graphic::OnRectTransformDimensionsChange()
{
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    const bool rebuildingLayout = CanvasUpdateRegistry::IsRebuildingLayout();
    SetVerticesDirty();
    // A size change made by the layout pass itself must not ask for another layout, or the pass
    // would keep feeding itself. The vertices depend on the rect, so they are marked either way.
    if (!rebuildingLayout)
        SetLayoutDirty();
}

// Runs while the graphic still hangs under its old parent. The entry must be removed under the old
// canvas and the old layout told now, since both are out of reach after the move.
void Graphic::OnBeforeTransformParentChanged()
{
    GraphicRegistry::UnregisterGraphicForCanvas(get_canvas(), zx::Ref<Graphic>(this));
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}

void Graphic::OnTransformParentChanged()
{
    if (!IsActive())
        return;
    // The lookup precedes the registration; in the other order the graphic would be entered under
    // the canvas it has just left.
    CacheCanvas();
    GraphicRegistry::RegisterGraphicForCanvas(get_canvas(), zx::Ref<Graphic>(this));
    SetAllDirty();
}

void Graphic::Describe(zx::ClassBuilder<Graphic>& b)
{
    b.Implements<ICanvasElement>();
    b.Attribute<api::DisallowMultipleComponent>();
    b.Attribute<api::RequireComponent>(zx::ClassOf<api::CanvasRenderer>());
    b.Attribute<api::RequireComponent>(zx::ClassOf<api::RectTransform>());
    b.Attribute<api::ExecuteInEditMode>();
    b.Static("s_DefaultUI", &s_DefaultUI);
    b.Static("s_WhiteTexture", &s_WhiteTexture);
    b.Static("s_VboPool", &s_VboPool);
    b.Static("s_Quad", &s_Quad);
    // The names given here are the keys of stored data, and FormerlySerializedAs lets scenes saved
    // under an older key load. The casts further down choose between the two CrossFadeColor
    // overloads, which share one script name.
    b.Field("m_Material", &Graphic::m_Material).Protected().SerializeField().FormerlySerializedAs("m_Mat");
    b.Field("m_Color", &Graphic::m_Color).SerializeField();
    b.Field("m_RectTransform", &Graphic::m_RectTransform);
    b.Field("m_CanvasRender", &Graphic::m_CanvasRender);
    b.Field("m_Canvas", &Graphic::m_Canvas);
    b.Field("m_VertsDirty", &Graphic::m_VertsDirty);
    b.Field("m_MaterialDirty", &Graphic::m_MaterialDirty);
    b.Field("m_OnDirtyLayoutCallback", &Graphic::m_OnDirtyLayoutCallback).Protected();
    b.Field("m_OnDirtyVertsCallback", &Graphic::m_OnDirtyVertsCallback).Protected();
    b.Field("m_OnDirtyMaterialCallback", &Graphic::m_OnDirtyMaterialCallback).Protected();
    b.Field("m_ColorTweenRunner", &Graphic::m_ColorTweenRunner).NonSerialized();
    b.Field("m_VertexModifiers", &Graphic::m_VertexModifiers).NonSerialized();
    b.Method<&Graphic::get_color>("get_color");
    b.Method<&Graphic::set_color>("set_color");
    b.Method<&Graphic::get_depth>("get_depth");
    b.Method<&Graphic::get_rectTransform>("get_rectTransform");
    b.Method<&Graphic::get_canvas>("get_canvas");
    b.Method<&Graphic::get_canvasRenderer>("get_canvasRenderer");
    b.Method<&Graphic::get_defaultGraphicMaterial>("get_defaultGraphicMaterial");
    b.Method<&Graphic::SetAllDirty>("SetAllDirty").Virtual();
    b.Method<&Graphic::SetLayoutDirty>("SetLayoutDirty").Virtual();
    b.Method<&Graphic::SetVerticesDirty>("SetVerticesDirty").Virtual();
    b.Method<&Graphic::SetMaterialDirty>("SetMaterialDirty").Virtual();
    b.Method<&Graphic::get_defaultMaterial>("get_defaultMaterial").Virtual();
    b.Method<&Graphic::get_material>("get_material").Virtual();
    b.Method<&Graphic::set_material>("set_material").Virtual();
    b.Method<&Graphic::get_materialForRendering>("get_materialForRendering").Virtual();
    b.Method<&Graphic::get_mainTexture>("get_mainTexture").Virtual();
    b.Method<&Graphic::Rebuild>("Rebuild").Virtual();
    b.Method<&Graphic::UpdateGeometry>("UpdateGeometry").Virtual();
    b.Method<&Graphic::UpdateMaterial>("UpdateMaterial").Virtual();
    b.Method<&Graphic::OnFillVBO>("OnFillVBO").Virtual();
    b.Method<&Graphic::SetNativeSize>("SetNativeSize").Virtual();
    b.Method<&Graphic::Raycast>("Raycast").Virtual();
    b.Method<&Graphic::IsDestroyed>("IsDestroyed").Virtual();
    b.Method<&Graphic::get_transform>("get_transform").Virtual();
    b.Method<&Graphic::GetPixelAdjustedRect>("GetPixelAdjustedRect");
    b.Method<&Graphic::PixelAdjustPoint>("PixelAdjustPoint");
    b.Method<static_cast<void (Graphic::*)(api::Color, float, bool, bool)>(&Graphic::CrossFadeColor)>("CrossFadeColor");
    b.Method<static_cast<void (Graphic::*)(api::Color, float, bool, bool, bool)>(&Graphic::CrossFadeColor)>("CrossFadeColor");
    b.Method<&Graphic::CrossFadeAlpha>("CrossFadeAlpha");
    b.Method<&Graphic::RegisterDirtyLayoutCallback>("RegisterDirtyLayoutCallback");
    b.Method<&Graphic::UnregisterDirtyLayoutCallback>("UnregisterDirtyLayoutCallback");
    b.Method<&Graphic::RegisterDirtyVerticesCallback>("RegisterDirtyVerticesCallback");
    b.Method<&Graphic::UnregisterDirtyVerticesCallback>("UnregisterDirtyVerticesCallback");
    b.Method<&Graphic::RegisterDirtyMaterialCallback>("RegisterDirtyMaterialCallback");
    b.Method<&Graphic::UnregisterDirtyMaterialCallback>("UnregisterDirtyMaterialCallback");
}

// ---- GraphicRegistry ----------------------------------------------------------------------------

void GraphicRegistry::Describe(zx::ClassBuilder<GraphicRegistry>& b)
{
    b.Static("s_Instance", &s_Instance);
    b.Field("m_Graphics", &GraphicRegistry::m_Graphics);
    b.Static("s_EmptyList", &s_EmptyList);
    b.Method<&GraphicRegistry::get_instance>("get_instance");
    b.Method<&GraphicRegistry::RegisterGraphicForCanvas>("RegisterGraphicForCanvas");
    b.Method<&GraphicRegistry::UnregisterGraphicForCanvas>("UnregisterGraphicForCanvas");
    b.Method<&GraphicRegistry::GetGraphicsForCanvas>("GetGraphicsForCanvas");
}

zx::Ref<GraphicRegistry> GraphicRegistry::get_instance()
{
    if (s_Instance.IsNull())
        s_Instance = zx::New<GraphicRegistry>();
    return s_Instance;
}

// Makes the set for a canvas when its first graphic arrives. Without a canvas nothing is entered,
// so a graphic outside any canvas is not listed anywhere.
void GraphicRegistry::RegisterGraphicForCanvas(zx::Ref<api::Canvas> c, zx::Ref<Graphic> graphic)
{
    if (!c)
        return;
    zx::Ref<GraphicRegistry> registry = get_instance();
    zx::Ref<GraphicSet> graphics;
    if (!registry->m_Graphics->TryGetValue(c, graphics))
    {
        graphics = zx::New<GraphicSet>();
        registry->m_Graphics->Add(c, graphics);
    }
    graphics->Add(graphic);
}

void GraphicRegistry::UnregisterGraphicForCanvas(zx::Ref<api::Canvas> c, zx::Ref<Graphic> graphic)
{
    if (!c)
        return;
    zx::Ref<GraphicSet> graphics;
    // A canvas that was never entered is ignored. The set stays in the table even when its last
    // graphic leaves, and a later registration uses it again.
    if (get_instance()->m_Graphics->TryGetValue(c, graphics))
        graphics->Remove(graphic);
}

zx::Ref<GraphicRegistry::GraphicList> GraphicRegistry::GetGraphicsForCanvas(zx::Ref<api::Canvas> canvas)
{
    zx::Ref<GraphicSet> graphics;
    // The result is the registry's own list and not a copy: callers must not change it, and it
    // changes under them if a graphic is enabled or disabled during a loop. An unknown or null
    // canvas gives one shared empty list, so callers need no null test but must not add to it.
    if (!canvas.IsNull() && get_instance()->m_Graphics->TryGetValue(canvas, graphics))
        return graphics->m_List;
    if (s_EmptyList.IsNull())
        s_EmptyList = zx::New<GraphicList>();
    return s_EmptyList;
}

// ---- MaskableGraphic ----------------------------------------------------------------------------

void MaskableGraphic::Ctor()
{
    Graphic::Ctor();
    m_Maskable = true;
    m_ShouldRecalculate = true;
}

void MaskableGraphic::set_maskable(bool value)
{
    if (value == m_Maskable)
        return;
    m_Maskable = value;
    SetMaterialDirty();
}

// Brings the mask state up to date, then returns the plain material, or a stencil variant when a
// parent holds a mask. The variant is made once and kept until ClearMaskMaterial. Its number has
// one bit set per enabled mask above: two masks give (1 << 2) - 1 = 3, and the limit of eight
// gives 255.
zx::Ref<api::Material> MaskableGraphic::get_material()
{
    UpdateInternalState();
    if (!m_IncludeForMasking)
        return Graphic::get_material();
    if (!m_MaskMaterial)
        m_MaskMaterial = StencilMaterial::Add(Graphic::get_material(), (1 << m_StencilValue) - 1);
    return m_MaskMaterial ? m_MaskMaterial : Graphic::get_material();
}

// The stencil variant is derived from the base material, so any change of material makes it stale.
// Dropping it here makes the next get_material derive a new one, even on an inactive graphic.
void MaskableGraphic::SetMaterialDirty()
{
    Graphic::SetMaterialDirty();
    ClearMaskMaterial();
}

void MaskableGraphic::ParentMaskStateChanged()
{
    // Set before the material is marked dirty, so whoever asks for the material from then on gets
    // a fresh count of the masks.
    m_ShouldRecalculate = true;
    SetMaterialDirty();
}

void MaskableGraphic::OnEnable()
{
    Graphic::OnEnable();
    m_ShouldRecalculate = true;
}

void MaskableGraphic::OnDisable()
{
    Graphic::OnDisable();
    // Gives back what get_material took with StencilMaterial::Add, so a disabled graphic holds no
    // stencil material.
    ClearMaskMaterial();
}

void MaskableGraphic::OnTransformParentChanged()
{
    Graphic::OnTransformParentChanged();
    // The masks are counted along the parents, so a new parent makes the kept depth and flag out
    // of date.
    m_ShouldRecalculate = true;
}

// Recounts only after something has set m_ShouldRecalculate, which saves climbing the hierarchy at
// every get_material. The search starts at the parent, so a mask on the graphic's own object does
// not affect it.
void MaskableGraphic::UpdateInternalState()
{
    if (!m_ShouldRecalculate)
        return;
    m_StencilValue = GetStencilForGraphic();
    m_IncludeForMasking = false;
    if (m_Maskable)
    {
        zx::Ref<ComponentList> components = ComponentListPool::Get();
        for (zx::Ref<api::Transform> t = get_transform()->get_parent(); t && !m_IncludeForMasking; t = t->get_parent())
        {
            GetComponentsImplementing<IMask>(t->get_gameObject(), components);
            // Only the presence of a mask counts here, not whether it is enabled, while
            // GetStencilForGraphic counts enabled ones. Under a single disabled mask the flag is
            // true with depth 0, which gives the stencil number (1 << 0) - 1 = 0.
            m_IncludeForMasking = components->Count() > 0;
            components->Clear();
        }
        ComponentListPool::Release(components);
    }
    m_ShouldRecalculate = false;
}

// Counts the ancestors that have at least one enabled mask. The depth stops at 8, so the number
// built from it fits in eight bits; the break makes an object with several masks count once.
int32_t MaskableGraphic::GetStencilForGraphic()
{
    int32_t depth = 0;
    zx::Ref<ComponentList> components = ComponentListPool::Get();
    for (zx::Ref<api::Transform> t = get_transform()->get_parent(); t; t = t->get_parent())
    {
        GetComponentsImplementing<IMask>(t->get_gameObject(), components);
        for (int32_t i = 0; i < components->Count(); ++i)
            if (AsInterface<IMask>((*components)[i])->MaskEnabled())
            {
                depth = depth + 1 > 8 ? 8 : depth + 1;
                break;
            }
        components->Clear();
    }
    ComponentListPool::Release(components);
    return depth;
}

void MaskableGraphic::ClearMaskMaterial()
{
    // The reference is cleared right after the material is given back, so a second call cannot
    // give back the same one twice.
    StencilMaterial::Remove(m_MaskMaterial);
    m_MaskMaterial = nullptr;
}

void MaskableGraphic::Describe(zx::ClassBuilder<MaskableGraphic>& b)
{
    b.Implements<IMaskable>();
    // The mask state is worked out at run time and is not stored; Ctor starts with masking allowed
    // and a recount due.
    b.Field("m_Maskable", &MaskableGraphic::m_Maskable).NonSerialized();
    b.Field("m_MaskMaterial", &MaskableGraphic::m_MaskMaterial).NonSerialized();
    b.Field("m_IncludeForMasking", &MaskableGraphic::m_IncludeForMasking).NonSerialized();
    b.Field("m_StencilValue", &MaskableGraphic::m_StencilValue).NonSerialized();
    b.Field("m_ShouldRecalculate", &MaskableGraphic::m_ShouldRecalculate).NonSerialized();
    b.Method<&MaskableGraphic::get_maskable>("get_maskable");
    b.Method<&MaskableGraphic::set_maskable>("set_maskable");
    b.Method<&MaskableGraphic::ParentMaskStateChanged>("ParentMaskStateChanged").Virtual();
}

// ---- RawImage -----------------------------------------------------------------------------------

void RawImage::Ctor()
{
    MaskableGraphic::Ctor();
    m_UVRect = api::Rect(0, 0, 1, 1);
}

void RawImage::set_texture(zx::Ref<api::Texture> value)
{
    if (m_Texture == value)
        return;
    m_Texture = value;
    // Both are marked: the material carries the texture, and the quad's size depends on the
    // texture's width and height.
    SetVerticesDirty();
    SetMaterialDirty();
}

void RawImage::set_uvRect(api::Rect value)
{
    if (m_UVRect.m_XMin == value.m_XMin && m_UVRect.m_YMin == value.m_YMin && m_UVRect.m_Width == value.m_Width &&
        m_UVRect.m_Height == value.m_Height)
        return;
    m_UVRect = value;
    SetVerticesDirty();
}

zx::Ref<api::Texture> RawImage::get_mainTexture()
{
    // A missing or destroyed texture falls back to the shared white one. That is fetched in
    // OnEnable, so before any graphic has been enabled the result can be null, and callers test
    // for it.
    if (api::Object::IsAlive(m_Texture.Get()))
        return m_Texture;
    return s_WhiteTexture;
}

void RawImage::SetNativeSize()
{
    zx::Ref<api::Texture> texture = get_mainTexture();
    if (!api::Object::IsAlive(texture.Get()))
        return;
    const int32_t w = api::Mathf::RoundToInt(float(texture->get_width()) * m_UVRect.get_width());
    const int32_t h = api::Mathf::RoundToInt(float(texture->get_height()) * m_UVRect.get_height());
    zx::Ref<api::RectTransform> rect = get_rectTransform();
    // With both anchors at the same point the size delta is the whole size, so the rect no longer
    // stretches with its parent. A 256 x 128 texture shown with a UV width of 0.5 and height of 1
    // gives 128 x 128.
    rect->set_anchorMax(rect->get_anchorMin());
    rect->set_sizeDelta(api::Vector2(float(w), float(h)));
}

void RawImage::OnFillVBO(zx::Ref<VertexList> vbo)
{
    api::UIVertex quad[4];
    const int32_t count = BuildQuad(quad, nullptr);
    // A negative count means there is no texture and leaves the list as it came; zero empties it,
    // so nothing is drawn.
    if (count < 0)
        return;
    vbo->Clear();
    if (count > 0)
        std::copy(quad, quad + 4, vbo->AddSlots(4));
}

// Writes the quad to `out`, which must have room for four vertices, and returns 4. It returns -1
// without a live texture and 0 when no pixels are shown, and in both cases leaves `out` untouched.
// Pass `given` when the rect and pivot have already been read; with null they are read here.
int32_t RawImage::BuildQuad(api::UIVertex* out, const RectAndPivot* given)
{
    zx::Ref<api::Texture> texture = get_mainTexture();
    if (!api::Object::IsAlive(texture.Get()))
        return -1;
    const int32_t w = ShownPixels(texture->get_width(), m_UVRect.get_width());
    const int32_t h = ShownPixels(texture->get_height(), m_UVRect.get_height());
    // A part that rounds to no pixels (a non-number rect among them) would make 0/0 fractions; nothing is
    // drawn instead.
    if (w == 0 || h == 0)
        return 0;
    // Widened: the largest odd size rounds up past the 32-bit range.
    const int64_t evenW = (w & 1) == 0 ? int64_t(w) : int64_t(w) + 1;
    const int64_t evenH = (h & 1) == 0 ? int64_t(h) : int64_t(h) + 1;
    // An even size divides by itself, which is exactly 1: the usual case skips the divisions.
    const float fx = (w & 1) == 0 ? 1.0f : float(w) / float(evenW);
    const float fy = (h & 1) == 0 ? 1.0f : float(h) / float(evenH);
    RectAndPivot read;
    if (given == nullptr)
    {
        get_rectTransform()->Internal_GetRectAndPivot(read.rect, read.pivot);
        given = &read;
    }
    const float W = given->rect.get_width(), H = given->rect.get_height();
    const api::Vector2 pivot = given->pivot;
    // Positions are relative to the pivot, which is the local origin: pivot 0 puts the left edge
    // at 0, and pivot 1 puts it at -W.
    const float x0 = -pivot.x * W, y0 = -pivot.y * H, x1 = (fx - pivot.x) * W, y1 = (fy - pivot.y) * H;
    const float u0 = m_UVRect.get_xMin(), u1 = m_UVRect.get_xMax(), v0 = m_UVRect.get_yMin(), v1 = m_UVRect.get_yMax();
    const float corners[4][4] = {{x0, y0, u0, v0}, {x0, y1, u0, v1}, {x1, y1, u1, v1}, {x1, y0, u1, v0}};
    WriteCornerQuad(out, api::Color32(m_Color), corners);
    return 4;
}

// What Graphic::UpdateGeometry does for a raw image without vertex modifiers, in fewer steps: one read of
// rect and pivot serves the size test and the fill (nothing runs between them), and the quad is written
// into a kept array of four vertices, which the renderer copies at once, in place of a pooled list filled,
// handed over, emptied and put back.
void RawImage::UpdateQuadGeometry()
{
    // One array serves all raw images. That works because each fills it and hands it over before
    // another can begin.
    if (s_Quad.IsNull())
        s_Quad = zx::Array<api::UIVertex>::New(4);
    int32_t count = 0;
    zx::Ref<api::RectTransform> rect = get_rectTransform();
    if (api::Object::IsAlive(rect.Get()))
    {
        RectAndPivot read;
        rect->Internal_GetRectAndPivot(read.rect, read.pivot);
        // The -1 for a missing texture is raised to 0, so the renderer gets no vertices, as it
        // would from the empty list on the general path.
        if (read.rect.get_width() >= 0 && read.rect.get_height() >= 0)
            count = std::max(BuildQuad(s_Quad->Data(), &read), 0);
    }
    // The count decides what is drawn. With 0 the array may still hold the quad of another image,
    // and that is not used.
    get_canvasRenderer()->SetVertices(s_Quad, count);
}

void RawImage::Describe(zx::ClassBuilder<RawImage>& b)
{
    b.Attribute<api::AddComponentMenu>("UI/Raw Image", 12);
    // The key m_Tex is still accepted when loading, so it has to stay for scenes stored under it.
    b.Field("m_Texture", &RawImage::m_Texture).SerializeField().FormerlySerializedAs("m_Tex");
    b.Field("m_UVRect", &RawImage::m_UVRect).SerializeField();
    b.Method<&RawImage::get_texture>("get_texture");
    b.Method<&RawImage::set_texture>("set_texture");
    b.Method<&RawImage::get_uvRect>("get_uvRect");
    b.Method<&RawImage::set_uvRect>("set_uvRect");
}

void RegisterGraphicClasses(const char* image)
{
    const char* ns = "VeltoEngine.UI";
    {
        zx::ClassBuilder<IVertexModifier> b(zx::RegisterInterface<IVertexModifier>(image, ns, "IVertexModifier"), 0);
        b.Method<&IVertexModifier::ModifyVertices>("ModifyVertices").Virtual();
    }
    {
        zx::ClassBuilder<IMaterialModifier> b(zx::RegisterInterface<IMaterialModifier>(image, ns, "IMaterialModifier"), 0);
        b.Method<&IMaterialModifier::GetModifiedMaterial>("GetModifiedMaterial").Virtual();
    }
    {
        zx::ClassBuilder<IGraphicEnabledDisabled> b(
            zx::RegisterInterface<IGraphicEnabledDisabled>(image, ns, "IGraphicEnabledDisabled"), 0);
        b.Method<&IGraphicEnabledDisabled::OnSiblingGraphicEnabledDisabled>("OnSiblingGraphicEnabledDisabled").Virtual();
    }
    {
        // Registered under VeltoEngine, unlike its neighbours in VeltoEngine.UI. Scripts find the
        // type by its full name, so the difference must be kept.
        zx::ClassBuilder<ICanvasRaycastFilter> b(
            zx::RegisterInterface<ICanvasRaycastFilter>(image, "VeltoEngine", "ICanvasRaycastFilter"), 0);
        b.Method<&ICanvasRaycastFilter::IsRaycastLocationValid>("IsRaycastLocationValid").Virtual();
    }
    {
        zx::ClassBuilder<IMask> b(zx::RegisterInterface<IMask>(image, ns, "IMask"), 0);
        b.Method<&IMask::MaskEnabled>("MaskEnabled").Virtual();
    }
    {
        zx::ClassBuilder<IMaskable> b(zx::RegisterInterface<IMaskable>(image, ns, "IMaskable"), 0);
        b.Method<&IMaskable::ParentMaskStateChanged>("ParentMaskStateChanged").Virtual();
    }
    // Each class is registered after its base: Graphic, then MaskableGraphic, then RawImage. A new
    // subclass belongs below the class it extends.
    zx::RegisterClass<Graphic, UIBehaviour>(image, ns, "Graphic");
    zx::RegisterClass<GraphicRegistry, zx::Object>(image, ns, "GraphicRegistry");
    zx::RegisterClass<MaskableGraphic, Graphic>(image, ns, "MaskableGraphic");
    zx::RegisterClass<RawImage, MaskableGraphic>(image, ns, "RawImage");
}
} // namespace api::ui
