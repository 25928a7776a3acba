// `VeltoEngine.Shader` and `VeltoEngine.Material`: the script handles of shaders and materials. Most
// members forward to one internal call; the "_Color" and "_MainTex" shortcuts, name-to-id conversion and
// the integer and vector setters are computed here.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/StringConstant.h"
#include "Runtime/Export/ScriptApi/Color.h"
#include "Runtime/Export/ScriptApi/Object.h"
#include "Runtime/Export/ScriptApi/Vector.h"
#include "Runtime/Graphics/ScriptApi/Texture.h"

namespace api
{
class Shader : public Object
{
public:
    using StringRef = zx::Ref<zx::String>;
    static void DescribeMembers(zx::ClassBuilder<Shader>& b);
    // Null when the registry holds no shader of that name.
    static zx::Ref<Shader> Find(StringRef name);
    // The interned id of a property name; -1 for null.
    static int32_t PropertyToID(StringRef name);
};

// A property name's id for a call site that runs every frame, asked of the engine on first use and kept: an
// id stands while the engine runs (its name table only grows), and asking means a UTF-8 conversion and a
// locked search. An engine restarted in the same process starts a new table, so the images' static resets
// call Forget and the next use asks again.
class ShaderPropertyID
{
public:
    explicit constexpr ShaderPropertyID(const char* name) : m_Name(name) {}
    int32_t Get()
    {
        if (!m_Known)
        {
            m_ID = Shader::PropertyToID(zx::String::FromUtf8(m_Name));
            m_Known = true;
        }
        return m_ID;
    }
    void Forget() { m_Known = false; }

private:
    const char* m_Name;
    int32_t m_ID = -1;
    bool m_Known = false;
};

class Material : public Object
{
public:
    using StringRef = zx::Ref<zx::String>;
    static void DescribeMembers(zx::ClassBuilder<Material>& b);

    void Ctor(StringRef contents) { Internal_CreateWithString(this, contents); }
    void Ctor(zx::Ref<Shader> shader) { Internal_CreateWithShader(this, shader); }
    void Ctor(zx::Ref<Material> source) { Internal_CreateWithMaterial(this, source); }
    static void Internal_CreateWithString(zx::Ref<Material> mono, StringRef contents);
    static void Internal_CreateWithShader(zx::Ref<Material> mono, zx::Ref<Shader> shader);
    static void Internal_CreateWithMaterial(zx::Ref<Material> mono, zx::Ref<Material> source);

    zx::Ref<Shader> get_shader();
    void set_shader(zx::Ref<Shader> value);

    // The two property names the getters and setters below use each frame, made once.
    static zx::Ref<zx::String> ColorName()
    {
        static zx::StringConstant s_Name("_Color");
        return s_Name.Get();
    }
    static zx::Ref<zx::String> MainTexName()
    {
        static zx::StringConstant s_Name("_MainTex");
        return s_Name.Get();
    }
    Color get_color() { return GetColor(ColorName()); }
    void set_color(Color value) { SetColor(ColorName(), value); }
    Color GetColor(StringRef name) { return GetColor(Shader::PropertyToID(name)); }
    Color GetColor(int32_t nameID);
    void SetColor(StringRef name, Color color) { SetColor(Shader::PropertyToID(name), color); }
    void SetColor(int32_t nameID, Color color) { INTERNAL_CALL_SetColor(this, nameID, color); }
    static void INTERNAL_CALL_SetColor(zx::Ref<Material> self, int32_t nameID, Color& color);
    void SetVector(StringRef name, Vector4 vector) { SetColor(name, Color(vector.x, vector.y, vector.z, vector.w)); }
    void SetVector(int32_t nameID, Vector4 vector)
    {
        Color color(vector.x, vector.y, vector.z, vector.w);
        INTERNAL_CALL_SetColor(this, nameID, color);
    }

    zx::Ref<Texture> get_mainTexture() { return GetTexture(MainTexName()); }
    void set_mainTexture(zx::Ref<Texture> value) { SetTexture(MainTexName(), value); }
    zx::Ref<Texture> GetTexture(StringRef name) { return GetTexture(Shader::PropertyToID(name)); }
    zx::Ref<Texture> GetTexture(int32_t nameID);
    void SetTexture(StringRef name, zx::Ref<Texture> texture) { SetTexture(Shader::PropertyToID(name), texture); }
    void SetTexture(int32_t nameID, zx::Ref<Texture> texture);

    Vector2 get_mainTextureOffset() { return GetTextureOffset(zx::String::FromUtf8("_MainTex")); }
    void set_mainTextureOffset(Vector2 value) { INTERNAL_CALL_SetTextureOffset(this, zx::String::FromUtf8("_MainTex"), value); }
    Vector2 GetTextureOffset(StringRef name)
    {
        Vector2 offset;
        Internal_GetTextureOffset(this, name, offset);
        return offset;
    }
    void SetTextureOffset(StringRef name, Vector2 offset) { INTERNAL_CALL_SetTextureOffset(this, name, offset); }
    static void Internal_GetTextureOffset(zx::Ref<Material> self, StringRef name, Vector2& output);
    static void INTERNAL_CALL_SetTextureOffset(zx::Ref<Material> self, StringRef name, Vector2& offset);
    void set_mainTextureScale(Vector2 value) { INTERNAL_CALL_SetTextureScale(this, zx::String::FromUtf8("_MainTex"), value); }
    void SetTextureScale(StringRef name, Vector2 scale) { INTERNAL_CALL_SetTextureScale(this, name, scale); }
    static void INTERNAL_CALL_SetTextureScale(zx::Ref<Material> self, StringRef name, Vector2& scale);

    void SetFloat(StringRef name, float value) { SetFloat(Shader::PropertyToID(name), value); }
    void SetFloat(int32_t nameID, float value);
    void SetInt(StringRef name, int32_t value) { SetFloat(name, float(value)); }
    bool HasProperty(StringRef name) { return HasProperty(Shader::PropertyToID(name)); }
    bool HasProperty(int32_t nameID);

    bool SetPass(int32_t pass);
    int32_t get_renderQueue();
    void set_renderQueue(int32_t value);
    void CopyPropertiesFromMaterial(zx::Ref<Material> material);
    void EnableKeyword(StringRef keyword);
    zx::Ref<zx::Array<zx::Ref<zx::String>>> get_shaderKeywords();
};
} // namespace api
