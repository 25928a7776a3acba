// The vertex effects: shadow, outline and position as UV1.
#include "ScriptApi/UI/VertexEffects.h"

#include <algorithm>

#include "Runtime/Export/ScriptApi/Attributes.h"

namespace api::ui
{
// Changes a graphic's look by rewriting its vertex list in place. Enabling or disabling an effect,
// or changing a shadow property, marks the graphic's vertices dirty; ModifyVertices then does the
// work on the list it is given and leaves it alone while the effect is inactive. Shadow adds one
// shifted, tinted copy, Outline reuses the same step four times, and PositionAsUV1 only fills a
// texture coordinate. The graphic is looked up on first use and cached.
zx::Ref<Graphic> BaseVertexEffect::get_graphic()
{
    // A failed lookup is not remembered, so a graphic added later is found on the next call.
    if (!m_Graphic)
        m_Graphic = GetComponent<Graphic>();
    return m_Graphic;
}

void BaseVertexEffect::OnEnable()
{
    UIBehaviour::OnEnable();
    if (zx::Ref<Graphic> graphic = get_graphic())
        graphic->SetVerticesDirty();
}

// Vertices already built still carry the effect, so the graphic is marked to build them again
// without it.
void BaseVertexEffect::OnDisable()
{
    if (zx::Ref<Graphic> graphic = get_graphic())
        graphic->SetVerticesDirty();
    UIBehaviour::OnDisable();
}

// ---- Shadow -------------------------------------------------------------------------------------------

void Shadow::Ctor()
{
    UIBehaviour::Ctor();
    m_EffectColor = api::Color(0, 0, 0, 0.5f);
    m_EffectDistance = api::Vector2(1, -1);
    m_UseGraphicAlpha = true;
}

void Shadow::MarkGraphic()
{
    if (zx::Ref<Graphic> graphic = get_graphic())
        graphic->SetVerticesDirty();
}

void Shadow::set_effectColor(api::Color value)
{
    m_EffectColor = value;
    MarkGraphic();
}

// Clamps before comparing, so a second value beyond the limit comes out equal to the stored one
// and causes no rebuild.
void Shadow::set_effectDistance(api::Vector2 value)
{
    value.x = std::clamp(value.x, -kMaxEffectDistance, kMaxEffectDistance);
    value.y = std::clamp(value.y, -kMaxEffectDistance, kMaxEffectDistance);
    if (m_EffectDistance == value)
        return;
    m_EffectDistance = value;
    MarkGraphic();
}

void Shadow::set_useGraphicAlpha(bool value)
{
    m_UseGraphicAlpha = value;
    MarkGraphic();
}

// Appends an unshifted copy of each vertex in [start, end) and turns the slot it came from into
// the shadow. A list A, B with range 0 to 2 becomes A', B', A, B, so the shadows precede the
// vertices they belong to. The end is a fixed value, so the loop does not run into the copies it
// adds.
void Shadow::ApplyShadow(zx::Ref<VertexList> verts, api::Color32 color, int32_t start, int32_t end, float x, float y)
{
    const int32_t count = verts->Count();
    // Reserves once for the largest case, a range that covers the whole list and doubles it.
    if (verts->GetCapacity() < count * 2)
        verts->SetCapacity(count * 2);
    for (int32_t i = start; i < end; ++i)
    {
        api::UIVertex vertex = (*verts)[i];
        verts->Add(vertex);
        vertex.position.x += x;
        vertex.position.y += y;
        api::Color32 shadow = color;
        // Slot i still holds the source vertex here, as it is written back last. With both alphas
        // at 128 the result is 128 * 128 / 255 = 64.
        if (m_UseGraphicAlpha)
            shadow.a = static_cast<uint8_t>(int32_t(color.a) * int32_t((*verts)[i].color.a) / 255);
        vertex.color = shadow;
        (*verts)[i] = vertex;
    }
}

void Shadow::ModifyVertices(zx::Ref<VertexList> verts)
{
    if (!IsActive())
        return;
    ApplyShadow(verts, api::Color32(m_EffectColor), 0, verts->Count(), m_EffectDistance.x, m_EffectDistance.y);
}

// ---- Outline ------------------------------------------------------------------------------------------

void Outline::ModifyVertices(zx::Ref<VertexList> verts)
{
    if (!IsActive())
        return;
    // Read before the loop, because each pass makes the list longer by this amount.
    const int32_t n = verts->Count();
    const float dx = m_EffectDistance.x, dy = m_EffectDistance.y;
    const float offsets[4][2] = {{dx, dy}, {dx, -dy}, {-dx, dy}, {-dx, -dy}};
    // Each pass shadows the last n vertices, which are the unshifted ones. With n = 4 the ranges
    // are 0-4, 4-8, 8-12 and 12-16, and the list ends with 20 vertices: four shadows, then the
    // source.
    for (int32_t pass = 0; pass < 4; ++pass)
        ApplyShadow(verts, api::Color32(m_EffectColor), pass * n, verts->Count(), offsets[pass][0], offsets[pass][1]);
}

// ---- PositionAsUV1 ------------------------------------------------------------------------------------

void PositionAsUV1::ModifyVertices(zx::Ref<VertexList> verts)
{
    if (!IsActive())
        return;
    // ApplyShadow copies uv1 along with the vertex and shifts only the position, so running before
    // or after a shadow gives its vertices different uv1 values.
    for (int32_t i = 0; i < verts->Count(); ++i)
    {
        api::UIVertex vertex = (*verts)[i];
        vertex.uv1 = api::Vector2(vertex.position.x, vertex.position.y);
        (*verts)[i] = vertex;
    }
}

// ---- registration -------------------------------------------------------------------------------------

void BaseVertexEffect::Describe(zx::ClassBuilder<BaseVertexEffect>& b)
{
    b.Attribute<api::ExecuteInEditMode>();
    b.Implements<IVertexModifier>();
    // Only a cache that get_graphic fills again, so it is not saved.
    b.Field("m_Graphic", &BaseVertexEffect::m_Graphic).NonSerialized();
    b.Method<&BaseVertexEffect::get_graphic>("get_graphic");
    b.Method<&BaseVertexEffect::ModifyVertices>("ModifyVertices").Virtual();
}

void Shadow::Describe(zx::ClassBuilder<Shadow>& b)
{
    b.Attribute<api::AddComponentMenu>("UI/Effects/Shadow", 14);
    b.Field("m_EffectColor", &Shadow::m_EffectColor).SerializeField();
    b.Field("m_EffectDistance", &Shadow::m_EffectDistance).SerializeField();
    b.Field("m_UseGraphicAlpha", &Shadow::m_UseGraphicAlpha).SerializeField();
    b.Method<&Shadow::get_effectColor>("get_effectColor");
    b.Method<&Shadow::set_effectColor>("set_effectColor");
    b.Method<&Shadow::get_effectDistance>("get_effectDistance");
    b.Method<&Shadow::set_effectDistance>("set_effectDistance");
    b.Method<&Shadow::get_useGraphicAlpha>("get_useGraphicAlpha");
    b.Method<&Shadow::set_useGraphicAlpha>("set_useGraphicAlpha");
    b.Method<&Shadow::ApplyShadow>("ApplyShadow");
    b.Method<&Shadow::ModifyVertices>("ModifyVertices").Virtual();
}

// Colour, distance and alpha settings come from Shadow's registration; only the override is added
// here.
void Outline::Describe(zx::ClassBuilder<Outline>& b)
{
    b.Attribute<api::AddComponentMenu>("UI/Effects/Outline", 15);
    b.Method<&Outline::ModifyVertices>("ModifyVertices").Virtual();
}

void PositionAsUV1::Describe(zx::ClassBuilder<PositionAsUV1>& b)
{
    b.Attribute<api::AddComponentMenu>("UI/Effects/Position As UV1", 16);
    b.Method<&PositionAsUV1::ModifyVertices>("ModifyVertices").Virtual();
}

// Outline names Shadow as its base, so Shadow has to be registered first.
void RegisterVertexEffectClasses(const char* image)
{
    const char* ns = "VeltoEngine.UI";
    zx::RegisterClass<BaseVertexEffect, UIBehaviour>(image, ns, "BaseVertexEffect");
    zx::RegisterClass<Shadow, BaseVertexEffect>(image, ns, "Shadow");
    zx::RegisterClass<Outline, Shadow>(image, ns, "Outline");
    zx::RegisterClass<PositionAsUV1, BaseVertexEffect>(image, ns, "PositionAsUV1");
}
} // namespace api::ui
