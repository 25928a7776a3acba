// Vertex effects (namespace VeltoEngine.UI): components that rewrite the vertex list of the graphic on their
// game object after it is filled. `Shadow` draws an offset copy in a shadow colour behind the graphic,
// `Outline` four diagonal copies, and `PositionAsUV1` copies each vertex's x and y into its second UV set.
#pragma once

#include "ScriptApi/UI/Graphic.h"

namespace api::ui
{
class BaseVertexEffect : public UIBehaviour, public IVertexModifier
{
public:
    static void Describe(zx::ClassBuilder<BaseVertexEffect>& b);

    zx::Ref<Graphic> get_graphic();
    void OnEnable() override;
    void OnDisable() override;

    zx::Ref<Graphic> m_Graphic;
};

class Shadow : public BaseVertexEffect
{
public:
    static constexpr float kMaxEffectDistance = 600.0f;

    static void Describe(zx::ClassBuilder<Shadow>& b);
    void Ctor();

    api::Color get_effectColor() { return m_EffectColor; }
    void set_effectColor(api::Color value);
    api::Vector2 get_effectDistance() { return m_EffectDistance; }
    void set_effectDistance(api::Vector2 value);
    bool get_useGraphicAlpha() { return m_UseGraphicAlpha; }
    void set_useGraphicAlpha(bool value);

    // Turns [start, end) into copies offset by (x, y) in `color` and appends the source vertices.
    void ApplyShadow(zx::Ref<VertexList> verts, api::Color32 color, int32_t start, int32_t end, float x, float y);
    void ModifyVertices(zx::Ref<VertexList> verts) override;

    api::Color m_EffectColor;
    api::Vector2 m_EffectDistance;
    bool m_UseGraphicAlpha;

private:
    void MarkGraphic();
};

class Outline : public Shadow
{
public:
    static void Describe(zx::ClassBuilder<Outline>& b);
    void ModifyVertices(zx::Ref<VertexList> verts) override;
};

class PositionAsUV1 : public BaseVertexEffect
{
public:
    static void Describe(zx::ClassBuilder<PositionAsUV1>& b);
    void ModifyVertices(zx::Ref<VertexList> verts) override;
};

void RegisterVertexEffectClasses(const char* image);
} // namespace api::ui
