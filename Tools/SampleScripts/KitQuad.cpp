// The kit quad's fill.
#include "Tools/SampleScripts/KitQuad.h"

#include "Platform/Zentrix/Runtime.h"
#include "Runtime/Graphics/ScriptApi/Texture.h"
#include "Runtime/Shaders/ScriptApi/ShaderClasses.h"
#include "Tools/SampleScripts/SampleScripts.h"

namespace sample
{
// Draws a widget as one quad in its own colour, and leaves the texture and shader as plain as
// possible. The geometry callback appends four corners with matching texture coordinates and
// colours, while the two getters supply the white texture and a shader that is looked up once and
// kept.
void KitQuad::Describe(zx::ClassBuilder<KitQuad>& b)
{
    b.Field("m_Shader", &KitQuad::m_Shader);
}

zx::Ref<api::Texture> KitQuad::get_mainTexture()
{
    return api::Texture2D::get_whiteTexture();
}

zx::Ref<api::Shader> KitQuad::get_shader()
{
    // A lookup that finds nothing leaves the reference null, so the next call searches again.
    if (!m_Shader)
        m_Shader = api::Shader::Find(zx::Str("Unlit/Transparent Colored"));
    return m_Shader;
}

void KitQuad::OnFill(zx::Ref<kit::BetterList<api::Vector3>> verts, zx::Ref<kit::BetterList<api::Vector2>> uvs,
                     zx::Ref<kit::BetterList<api::Color32>> cols)
{
    // The drawn part of the rectangle: a value bar cuts its foreground down through the draw region.
    const api::Vector4 d = get_drawingDimensions();
    // Corners run around the quad from (x, y), and `uv` follows the same order. For d = (0, 0,
    // 100, 50) they are (0, 0), (0, 50), (100, 50), (100, 0).
    const api::Vector3 c[4] = {{d.x, d.y, 0.0f}, {d.x, d.w, 0.0f}, {d.z, d.w, 0.0f}, {d.z, d.y, 0.0f}};
    const api::Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    api::Color col = get_color();
    // `finalAlpha` replaces the colour's own alpha; the two are not multiplied.
    col.a = finalAlpha;
    const api::Color32 packed(col);
    for (int i = 0; i < 4; ++i)
    {
        verts->Add(c[i]);
        uvs->Add(uv[i]);
        cols->Add(packed);
    }
}

void RegisterKitQuad()
{
    zx::RegisterClass<KitQuad, kit::UIWidget>(zx::kGameImageName, kSampleScriptNamespace, kKitQuadClass);
}
} // namespace sample
