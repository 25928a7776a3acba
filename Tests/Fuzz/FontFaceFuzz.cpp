// Fuzz target: a font asset's face data through FreeType: a dynamic font made with the bytes as its
// embedded face, awakened as after loading, then a text of several scripts cached in its glyph texture at
// a few sizes and styles (synthetic bold and italic too) and every glyph's bitmap asked for. The host names
// no font folders, so only the bytes under test give glyphs.
// fuzz-link: velto_engine
// fuzz-seeds: Tests/Runtime/Filters/Misc/Data/fonts
#include <set>
#include <vector>

#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Fuzz/Support/FuzzEngine.h"
#include "Tests/Fuzz/Support/FuzzGfxDevice.h"

namespace
{
template<class T>
T* Make()
{
    return static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObjectLabel, kCreateOnMainThread));
}

const uint16_t kText[] = {'A', 'g', 'W', 'i', ' ', '1', '?', 0x00E9, 0x0416, 0x03A9, 0x4E2D, 0x20AC, 0xFB01, 0xFFFD};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartObjectRegistry();
    static NullGfxDevice* s_Device = nullptr;
    if (FuzzStartNullGfxDevice(s_Device))
    {
        gGraphicsCaps.maxTextureSize = 2048;
        gGraphicsCaps.fontTextureFlag = false;
    }
    const std::set<Object*> before = FuzzLiveObjects();
    Font* font = Make<Font>();
    font->m_ConvertCase = kDynamicFontConvertCase;
    font->m_FontSize = 16;
    font->m_FontNames = {"Fuzzed"};
    font->m_FontData.assign(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
    font->m_Texture = Make<Texture2D>();
    font->AwakeFromLoad(kDidLoadFromDisk);
    const int length = int(sizeof(kText) / sizeof(kText[0]));
    for (int size : {0, 9, 40})
        for (unsigned style : {unsigned(kStyleDefault), unsigned(kStyleBoldAndItalic)})
        {
            font->CacheFontForText(kText, length, size, style);
            for (uint16_t character : kText)
            {
                unsigned width, height, pitch;
                Rectf vert;
                float advance;
                font->GetCharacterBitmap(width, height, pitch, vert, advance, character, size, style);
                font->GetCharacterWidth(character, size, style);
            }
        }
    font->GetLineSpacing();
    FuzzDestroyObjectsBut(before);
    s_Device->ClearCallLog();
    return 0;
}
