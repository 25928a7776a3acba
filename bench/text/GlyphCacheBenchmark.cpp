// Caching a 2,000-character text in a dynamic font's glyph cache, cold (an emptied cache: every distinct
// glyph rendered and packed) and warm (every glyph already cached), against a plain loop of FreeType
// load-and-render calls for the same distinct glyphs on the same face, size and flags.
#include <benchmark/benchmark.h>

#include "bench/RatioRounds.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <set>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const char* const kFace = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
const int kSize = 16;

bool Quiet(LogType, const char*, va_list) { return false; }

// The engine can be started only once per process, while every benchmark here may come first, so
// each goes through this guard.
void StartEngine()
{
    static bool s_Started = false;
    if (s_Started)
        return;
    s_Started = true;
    RuntimeInitialize();
    RegisterAllClasses();
    Object::InitializeAllClasses();
    Object::CallInitializeClass();
    SetLogEntryHandler(&Quiet);
    SetGfxDevice(new NullGfxDevice());
    gGraphicsCaps.maxTextureSize = 4096;
}

// Printable ASCII and Latin-1 letters, repeated to 2,000 characters.
const std::vector<uint16_t>& Text()
{
    static std::vector<uint16_t> s_Text;
    if (s_Text.empty())
        for (int i = 0; s_Text.size() < 2000; ++i)
        {
            // The text cycles through 190 codes: 0 to 94 map to 32..126, and 95 to 189 map to
            // 0xA1..0xFF. The 2,000 characters are ten full rounds and 100 more.
            const int k = i % 190;
            s_Text.push_back(uint16_t(k < 95 ? 32 + k : 0xA1 + (k - 95)));
        }
    return s_Text;
}

Font* MakeFont()
{
    StartEngine();
    Font* font = static_cast<Font*>(Object::Produce(kFontClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    font->m_ConvertCase = kDynamicFontConvertCase;
    font->m_FontSize = kSize;
    // The whole face file is read into memory in blocks of 64 KB. If it cannot be opened, the font
    // data stays empty.
    font->m_FontData = [] {
        FILE* file = std::fopen(kFace, "rb");
        std::vector<char> bytes;
        if (file)
        {
            char buffer[65536];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
                bytes.insert(bytes.end(), buffer, buffer + n);
            std::fclose(file);
        }
        return bytes;
    }();
    font->m_FontNames = {"Liberation Sans"};
    font->m_TexWidth = font->m_TexHeight = 512; // room for the text without rebuilds
    font->m_Texture = static_cast<Texture2D*>(Object::Produce(kTexture2DClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    // Comes last because the font wakes up from the fields filled in above.
    font->AwakeFromLoad(kDidLoadFromDisk);
    return font;
}

void BM_CacheTextCold(benchmark::State& state)
{
    Font* font = MakeFont();
    const std::vector<uint16_t>& text = Text();
    for (auto _ : state)
    {
        state.PauseTiming();
        // Emptying the cache is kept out of the timing, yet it must happen in every iteration, or
        // all but the first would measure the warm case.
        font->ResetCachedTexture();
        state.ResumeTiming();
        benchmark::DoNotOptimize(font->CacheFontForText(text.data(), int(text.size())));
    }
    // Items are characters of the text, not glyphs rendered. All three benchmarks use the same
    // 2,000, so their rates can be compared although the FreeType loop renders only 190 glyphs per
    // round.
    state.SetItemsProcessed(state.iterations() * int64_t(text.size()));
}
BENCHMARK(BM_CacheTextCold);

void BM_CacheTextWarm(benchmark::State& state)
{
    Font* font = MakeFont();
    const std::vector<uint16_t>& text = Text();
    // This untimed call fills the cache, so the loop finds every glyph already there.
    font->CacheFontForText(text.data(), int(text.size()));
    for (auto _ : state)
        benchmark::DoNotOptimize(font->CacheFontForText(text.data(), int(text.size())));
    state.SetItemsProcessed(state.iterations() * int64_t(text.size()));
}
BENCHMARK(BM_CacheTextWarm);

// The reference: each distinct glyph of the text loaded and rendered once by FreeType directly.
void BM_FreeTypeLoadAndRender(benchmark::State& state)
{
    StartEngine();
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    FT_Face face = nullptr;
    FT_New_Face(library, kFace, 0, &face);
    // FreeType takes sizes in 1/64 point: 16 * 64 = 1024 is 16 points, which at 72 dpi equals 16
    // pixels. A width of 0 means the same as the height.
    FT_Set_Char_Size(face, 0, kSize * 64, 72, 72);
    const std::set<uint16_t> distinct(Text().begin(), Text().end());
    for (auto _ : state)
        for (uint16_t c : distinct)
        {
            // A face has one glyph slot that each load overwrites, so a glyph must be rendered
            // before the next is loaded.
            FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_NO_HINTING);
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
            benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
        }
    state.SetItemsProcessed(state.iterations() * int64_t(Text().size()));
    // The face belongs to the library object and is released before it.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
BENCHMARK(BM_FreeTypeLoadAndRender);
} // namespace

int main(int argc, char** argv)
{
    return bench::RunAsPlayer(argc, argv);
}
