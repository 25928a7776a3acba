// The script-facing font: `VeltoEngine.Font` (material, family names, size and kind, glyph requests and
// glyph records, and the delegate told after the glyph cache was rebuilt), the value type
// `CharacterInfo` and the enumeration `FontStyle`.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/Delegate.h"
#include "Runtime/Export/ScriptApi/Bounds.h"
#include "Runtime/Export/ScriptApi/Object.h"

namespace api
{
class Material;

enum class FontStyle : int32_t
{
    Normal = 0,
    Bold = 1,
    Italic = 2,
    BoldAndItalic = 3,
};

// One glyph record; crosses to native code field by field.
struct CharacterInfo
{
    int32_t index;
    Rect uv;
    Rect vert;
    float width;
    int32_t size;
    FontStyle style;
    bool flipped;
};

using FontTextureRebuildCallback = zx::Callback<void()>;

class Font : public Object
{
public:
    static void DescribeMembers(zx::ClassBuilder<Font>& b);
    void Ctor() { m_FontTextureRebuildCallback = nullptr; }

    zx::Ref<Material> get_material();
    bool HasCharacter(char16_t c);
    zx::Ref<zx::Array<zx::Ref<zx::String>>> get_fontNames();
    void RequestCharactersInTexture(zx::Ref<zx::String> characters, int32_t size, FontStyle style);
    void RequestCharactersInTexture(zx::Ref<zx::String> characters, int32_t size)
    {
        RequestCharactersInTexture(characters, size, FontStyle::Normal);
    }
    void RequestCharactersInTexture(zx::Ref<zx::String> characters) { RequestCharactersInTexture(characters, 0); }
    bool GetCharacterInfo(char16_t ch, CharacterInfo& info, int32_t size, FontStyle style);
    bool GetCharacterInfo(char16_t ch, CharacterInfo& info, int32_t size)
    {
        return GetCharacterInfo(ch, info, size, FontStyle::Normal);
    }
    bool GetCharacterInfo(char16_t ch, CharacterInfo& info) { return GetCharacterInfo(ch, info, 0); }
    bool get_dynamic();
    int32_t get_fontSize();

    zx::Ref<FontTextureRebuildCallback> get_textureRebuildCallback() { return m_FontTextureRebuildCallback; }
    void set_textureRebuildCallback(zx::Ref<FontTextureRebuildCallback> value) { m_FontTextureRebuildCallback = value; }
    // Called by the engine after the glyph cache was rebuilt.
    void InvokeTextureRebuilt_Internal();

    zx::Ref<FontTextureRebuildCallback> m_FontTextureRebuildCallback;
};

void RegisterScriptClasses_Font();
} // namespace api
