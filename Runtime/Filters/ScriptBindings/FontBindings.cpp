// Native bindings of the script-facing font. Self resolves through the font's instance; a destroyed or
// missing font raises the script null-reference exception.
#include <cstddef>

#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptingObjectOfType.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/IMGUI/UTF16String.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material.h"

namespace
{
using FontSelf = ReadOnlyScriptingObjectOfType<Font>;

// The script CharacterInfo's layout.
struct ScriptCharacterInfo
{
    // Native code writes straight into the script's struct, so field order and sizes are fixed. A
    // Rectf takes 16 bytes: index fills 0 to 3, uv 4 to 19, vert 20 to 35, width 36 to 39, then
    // size at 40, style at 44 and flipped at 48.
    int32_t index;
    Rectf uv;
    Rectf vert;
    float width;
    int32_t size;
    int32_t style;
    uint8_t flipped;
};
static_assert(offsetof(ScriptCharacterInfo, uv) == 4 && offsetof(ScriptCharacterInfo, vert) == 20 &&
              offsetof(ScriptCharacterInfo, width) == 36 && offsetof(ScriptCharacterInfo, flipped) == 48);

ScriptingObjectPtr Font_Get_Custom_PropMaterial(FontSelf self)
{
    return Scripting::ScriptingWrapperFor(self->m_DefaultMaterial.Resolve());
}

ScriptingBool Font_CUSTOM_HasCharacter(FontSelf self, char16_t c)
{
    return self->HasCharacter(c, 0, 0);
}

ScriptingArrayPtr Font_Get_Custom_PropFontNames(FontSelf self)
{
    const std::vector<std::string>& names = self->m_FontNames;
    // The elements are string references, hence the pointer size. A font without names yields an
    // array of length zero, not null.
    ScriptingArrayPtr array =
        scripting_array_new(GetMonoManager().GetCommonClasses().systemString, sizeof(void*), names.size());
    for (size_t i = 0; i < names.size(); ++i)
        Scripting::SetScriptingArrayStringElementImpl(array, int(i), scripting_string_new(names[i]));
    return array;
}

void Font_CUSTOM_RequestCharactersInTexture(FontSelf self, ICallString characters, int size, int style)
{
    Font& font = *self;
    // The script text goes through UTF-8 into UTF-16, so the length handed on counts UTF-16 units;
    // a character beyond the basic plane counts as two.
    UTF16String text(characters.AsUTF8().c_str());
    font.CacheFontForText(text.text, text.length, size, unsigned(style));
}

ScriptingBool Font_CUSTOM_GetCharacterInfo(FontSelf self, char16_t c, ScriptCharacterInfo& info, int size, int style)
{
    Font& font = *self;
    // A character missing from the texture at this size and style leaves info untouched, so its
    // fields mean something only after a true result.
    if (!font.HasCharacterInTexture(c, size, unsigned(style)))
        return false;
    info.index = c;
    info.size = size;
    info.style = style;
    // The font reports the flip through a bool reference while the script field is a byte, so a
    // local carries it across as 0 or 1.
    bool flipped = false;
    font.GetCharacterRenderInfo(c, size, unsigned(style), info.vert, info.uv, flipped);
    info.flipped = flipped ? 1 : 0;
    info.width = font.GetCharacterWidth(c, size, unsigned(style));
    return true;
}

ScriptingBool Font_Get_Custom_PropDynamic(FontSelf self)
{
    return self->IsDynamic();
}

int Font_Get_Custom_PropFontSize(FontSelf self)
{
    return self->m_FontSize;
}
} // namespace

#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "Runtime/Filters/ScriptBindings/FontInternalCalls.inc"
#undef INTERNAL_CALL
