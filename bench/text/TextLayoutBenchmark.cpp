// Text layout: a 1,000-character paragraph with word wrap and markup laid out by the layout engine, the
// text-mesh cache hit against a miss (layout and mesh), and a best-fit search over sizes 10-40; against a
// plain loop summing the advances of the same glyphs. Items are characters, so each line reads as
// characters per second.
#include <benchmark/benchmark.h>

#include <cfloat>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/ScriptingTextGenerator.h"
#include "Runtime/Filters/Misc/TextLayout.h"
#include "Runtime/Filters/Misc/TextMeshGenerator.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Times five pieces of text work over one font and one 1,000-character paragraph, each made on
// first use and kept for the life of the process. Every benchmark fetches the font from
// LayoutFont(), which starts the engine on its first call, and takes its text from Paragraph().
// The mesh cache is shared by the whole process, so the hit and miss benchmarks flush it
// themselves rather than rely on the order in which they run.
const char* const kLayoutFace = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// Drops every entry without formatting or printing it, so logging adds no output between the
// benchmark results.
bool QuietLog(LogType, const char*, va_list) { return false; }

// Runs its body once per process; later calls return at the flag. Classes are registered before
// they are initialised, and both must be done before LayoutFont() can produce a Font or a
// Texture2D.
void StartLayoutEngine()
{
    static bool s_Started = false;
    if (s_Started)
        return;
    s_Started = true;
    RuntimeInitialize();
    RegisterAllClasses();
    Object::InitializeAllClasses();
    Object::CallInitializeClass();
    SetLogEntryHandler(&QuietLog);
    // A device has to be in place before the font is woken, because glyph textures are uploaded to
    // it.
    SetGfxDevice(new NullGfxDevice());
    // A limit well above the 1024 by 1024 glyph texture that LayoutFont() asks for.
    gGraphicsCaps.maxTextureSize = 4096;
}

// Builds the font by filling in its fields as a load from disk would, then waking it. The object
// is kept in a static pointer and is not destroyed here, so callers share it and must not delete
// it.
Font* LayoutFont()
{
    static Font* s_Font = nullptr;
    if (s_Font)
        return s_Font;
    StartLayoutEngine();
    s_Font = static_cast<Font*>(Object::Produce(kFontClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    s_Font->m_ConvertCase = kDynamicFontConvertCase;
    s_Font->m_FontSize = 16;
    // The factor of 16 is the font size set above, so the two must change together. The results
    // are an ascent of about 14.48 and a line spacing of about 18.40.
    s_Font->m_Ascent = 1854.0f * 16.0f / 2048.0f;
    s_Font->m_LineSpacing = 2355.0f * 16.0f / 2048.0f;
    // If the face cannot be opened, the font data stays empty and the font goes on with only its
    // name to identify the face.
    if (FILE* file = std::fopen(kLayoutFace, "rb"))
    {
        char buffer[65536];
        size_t n;
        // Only the n bytes just read are appended, so a short last block adds no stale buffer
        // contents. A count of zero, at the end of the file or on a read error, ends the loop.
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            s_Font->m_FontData.insert(s_Font->m_FontData.end(), buffer, buffer + n);
        std::fclose(file);
    }
    s_Font->m_FontNames = {"Liberation Sans"};
    s_Font->m_TexWidth = s_Font->m_TexHeight = 1024; // every size of the best-fit search without rebuilds
    s_Font->m_Texture =
        static_cast<Texture2D*>(Object::Produce(kTexture2DClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    // Waking comes last, once the font data, names and texture are in place.
    s_Font->AwakeFromLoad(kDidLoadFromDisk);
    return s_Font;
}

// Words of three to nine letters with a bold word and a coloured one now and then, to 1,000 characters.
const std::string& Paragraph()
{
    static std::string s_Text;
    if (!s_Text.empty())
        return s_Text;
    const char* const words[] = {"quavel", "jumps", "over", "platforms", "that", "slide", "in", "from", "the", "sides"};
    for (int i = 0; s_Text.size() < 1000; ++i)
    {
        const std::string word = words[i % 10];
        // Bold is tested first and wins when both tests hold. For i = 3 the word "platforms"
        // becomes bold and for i = 5 "slide" is coloured, while i = 38 passes both tests and is
        // only bold.
        if (i % 7 == 3)
            s_Text += "<b>" + word + "</b> ";
        else if (i % 11 == 5)
            s_Text += "<color=#ff8000>" + word + "</color> ";
        else
            s_Text += word + " ";
    }
    // The loop stops at the first size of 1,000 or more, so this can only shorten the text, and
    // the cut may fall inside a tag.
    s_Text.resize(1000);
    // A cut tag would leave the markup unbalanced; close the text on a plain word instead.
    const size_t open = s_Text.rfind('<');
    // A last '<' with no '>' after it is a tag that the cut went through, so the text is taken
    // back to just before it.
    if (open != std::string::npos && s_Text.find('>', open) == std::string::npos)
        s_Text.resize(open);
    // Padding restores exactly 1,000 characters. They are all ASCII, so the byte count used by the
    // best-fit benchmark equals the UTF-16 length used by the others.
    while (s_Text.size() < 1000)
        s_Text += 'x';
    return s_Text;
}

void BM_PlainAdvanceSum(benchmark::State& state)
{
    Font* font = LayoutFont();
    const UTF16String text(Paragraph().c_str());
    // The glyphs are cached before timing starts, so the loop measures advance lookups and
    // additions rather than rasterising.
    font->CacheFontForText(text.text, text.length);
    for (auto _ : state)
    {
        float sum = 0.0f;
        // The sum covers every character, those inside the markup tags included, which matches the
        // item count below.
        for (int i = 0; i < text.length; ++i)
            sum += font->GetCharacterWidth(text.text[i]);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(text.length));
}
BENCHMARK(BM_PlainAdvanceSum);

void BM_LayoutParagraphWrappedWithMarkup(benchmark::State& state)
{
    Font* font = LayoutFont();
    const UTF16String text(Paragraph().c_str());
    std::vector<UI::UIVertex> vertices;
    for (auto _ : state)
    {
        // The generator is made afresh in each iteration, so its construction is part of the
        // measured time. Lines wrap at a width of 400, and FLT_MAX leaves the height unbounded.
        NativeTextGenerator layout(text, *font, ColorRGBA32(255, 255, 255, 255), 0, Vector2f(400.0f, FLT_MAX), true, 0,
                                   1.0f, kTextAlignLeft, 4, true, 1.0f, false, vertices);
        layout.Setup();
        benchmark::DoNotOptimize(layout.ProcessString());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(text.length));
}
BENCHMARK(BM_LayoutParagraphWrappedWithMarkup);

void BM_TextMeshCacheHit(benchmark::State& state)
{
    Font* font = LayoutFont();
    const UTF16String text(Paragraph().c_str());
    // Starting from an empty cache makes the first iteration build the mesh. Later ones pass the
    // same arguments and find it, so the cost of that one build is spread over the whole run.
    TextMeshGenerator2::FlushAndFree();
    for (auto _ : state)
        benchmark::DoNotOptimize(&TextMeshGenerator2::Get(text, font, 0, 0, 400.0f, 4.0f, 1.0f, true, true,
                                                          ColorRGBA32(255, 255, 255, 255)));
    state.SetItemsProcessed(state.iterations() * int64_t(text.length));
    TextMeshGenerator2::FlushAndFree();
}
BENCHMARK(BM_TextMeshCacheHit);

void BM_TextMeshCacheMiss(benchmark::State& state)
{
    Font* font = LayoutFont();
    const UTF16String text(Paragraph().c_str());
    for (auto _ : state)
    {
        // The flush is kept out of the measured time. Pausing and resuming the timer has a cost of
        // its own, so small differences from the hit benchmark mean little.
        state.PauseTiming();
        TextMeshGenerator2::FlushAndFree();
        state.ResumeTiming();
        benchmark::DoNotOptimize(&TextMeshGenerator2::Get(text, font, 0, 0, 400.0f, 4.0f, 1.0f, true, true,
                                                          ColorRGBA32(255, 255, 255, 255)));
    }
    state.SetItemsProcessed(state.iterations() * int64_t(text.length));
    TextMeshGenerator2::FlushAndFree();
}
BENCHMARK(BM_TextMeshCacheMiss);

void BM_BestFitTenToForty(benchmark::State& state)
{
    Font* font = LayoutFont();
    ScriptingTextGenerator generator;
    ScriptingTextGenerator::Settings settings;
    settings.fontSize = 20;
    settings.resizeTextForBestFit = true;
    settings.resizeTextMinSize = 10;
    settings.resizeTextMaxSize = 40;
    // Unlike the layout benchmark, this one bounds the height as well, which gives the search a
    // box that the text can fail to fit.
    settings.extents = Vector2f(400.0f, 300.0f);
    const std::string& text = Paragraph();
    generator.GetStringRenderInfo(text.c_str(), font, settings); // every size's glyphs cached before timing
    for (auto _ : state)
    {
        generator.GetStringRenderInfo(text.c_str(), font, settings);
        benchmark::DoNotOptimize(generator.m_FontSizeUsedForBestFit);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(text.size()));
    // Both counters describe the last search: the size it settled on and the number of sizes it
    // tried.
    state.counters["size"] = generator.m_FontSizeUsedForBestFit;
    state.counters["passes"] = double(generator.m_AttemptSizes.size());
}
BENCHMARK(BM_BestFitTenToForty);
} // namespace

BENCHMARK_MAIN();
