// The shader properties the kit reads and writes every frame, each asked of the engine by name once (see
// api::ShaderPropertyID).
#pragma once

#include <cstdint>

#include "Runtime/Shaders/ScriptApi/ShaderClasses.h"

namespace kit
{
namespace ShaderProperty
{
int32_t MainTex();
int32_t Color();
int32_t ClipTex();
int32_t ClipSharpness();
// Forgets the ids, for a restarted engine's new name table.
void ResetForTests();
} // namespace ShaderProperty

// A panel asks each widget of a run for its material's texture and shader, and the widgets of a batch share
// one material, where each answer is a call into the engine. While a panel holds these answers open, those for
// the last material asked about are kept. Only the widgets' getters run while they are open, and those do not
// change materials; the kit's own texture setter forgets them all the same.
class MaterialAnswers
{
public:
    // Opens `answers` on this thread until the scope ends.
    class Open
    {
    public:
        explicit Open(MaterialAnswers& answers) : m_Outer(s_Open) { s_Open = &answers; }
        ~Open() { s_Open = m_Outer; }
        Open(const Open&) = delete;
        Open& operator=(const Open&) = delete;

    private:
        MaterialAnswers* m_Outer;
    };

    static MaterialAnswers* Current() { return s_Open; }
    zx::Ref<api::Texture> MainTexture(const zx::Ref<api::Material>& mat)
    {
        Keep(mat);
        if (!m_HasTexture)
        {
            m_Texture = mat->GetTexture(ShaderProperty::MainTex());
            m_HasTexture = true;
        }
        return m_Texture;
    }
    zx::Ref<api::Shader> Shader(const zx::Ref<api::Material>& mat)
    {
        Keep(mat);
        if (!m_HasShader)
        {
            m_Shader = mat->get_shader();
            m_HasShader = true;
        }
        return m_Shader;
    }
    void Forget()
    {
        m_Material = nullptr;
        m_HasTexture = m_HasShader = false;
    }

private:
    void Keep(const zx::Ref<api::Material>& mat)
    {
        if (mat.Get() == m_Material.Get())
            return;
        m_Material = mat;
        m_HasTexture = m_HasShader = false;
    }

    static inline thread_local MaterialAnswers* s_Open = nullptr;
    zx::Ref<api::Material> m_Material;
    zx::Ref<api::Texture> m_Texture;
    zx::Ref<api::Shader> m_Shader;
    bool m_HasTexture = false;
    bool m_HasShader = false;
};

// The material's "_MainTex" and "_Color", as Material.mainTexture and Material.color read and write them, and
// its shader.
inline zx::Ref<api::Texture> MainTextureOf(const zx::Ref<api::Material>& mat)
{
    if (MaterialAnswers* open = MaterialAnswers::Current())
        return open->MainTexture(mat);
    return mat->GetTexture(ShaderProperty::MainTex());
}
inline void SetMainTextureOf(const zx::Ref<api::Material>& mat, zx::Ref<api::Texture> tex)
{
    if (MaterialAnswers* open = MaterialAnswers::Current())
        open->Forget();
    mat->SetTexture(ShaderProperty::MainTex(), tex);
}
inline zx::Ref<api::Shader> ShaderOf(const zx::Ref<api::Material>& mat)
{
    if (MaterialAnswers* open = MaterialAnswers::Current())
        return open->Shader(mat);
    return mat->get_shader();
}
inline api::Color ColorOf(const zx::Ref<api::Material>& mat) { return mat->GetColor(ShaderProperty::Color()); }
inline void SetColorOf(const zx::Ref<api::Material>& mat, api::Color color) { mat->SetColor(ShaderProperty::Color(), color); }
} // namespace kit
