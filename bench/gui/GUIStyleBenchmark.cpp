// Immediate-mode GUI style drawing: 500 styled buttons with text per repaint (state choice from the hot
// and keyboard controls, the nine-sliced background, the cached text mesh drawn through the text material)
// against the same backgrounds and text meshes drawn straight, on the recording null device; the reference
// runs only when both sides draw the same calls, triangles and vertices.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextMeshGenerator.h"
#include "Runtime/GUI/GUIState.h"
#include "Runtime/GUI/GUIStyleResources.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/DrawGUITexture.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Shaders/BuiltinShaderTexts.h"
#include "Runtime/Shaders/Shader.h"
#include "bench/EngineStart.h"

namespace
{
const int kButtons = 500;

template<class T>
T* MakeBenchObject()
{
    return static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObjectLabel, kCreateOnMainThread));
}

// A bitmap font of fixed 8 x 12 cells for the printable ASCII codes: layout without a font file.
Font* MakeCellFont()
{
    Font* font = MakeBenchObject<Font>();
    font->Reset();
    font->m_FontSize = 12;
    font->m_LineSpacing = 12.0f;
    font->m_AsciiStartOffset = 32;
    for (unsigned code = 32; code <= 126; ++code)
    {
        const unsigned g = code - 32;
        Font::CharacterInfo info;
        info.index = g;
        info.uv = Rectf(float(g % 16) / 16.0f, float(6 - int(g / 16)) / 6.0f, 1.0f / 16.0f, -1.0f / 6.0f);
        info.vert = Rectf(0.0f, 0.0f, 8.0f, -12.0f);
        info.width = 8.0f;
        font->m_CharacterRects.push_back(info);
    }
    font->AwakeFromLoad(kDidLoadFromDisk);
    return font;
}

struct ButtonScene
{
    GUIStyle style;
    std::vector<GUIContent> contents;
    ObjectGUIState behaviour;
    Texture2D* background = nullptr;
};

Rectf ButtonRect(int i)
{
    return Rectf(float(i % 10) * 80.0f, float(i / 10) * 24.0f, 76.0f, 22.0f);
}

ButtonScene& Scene()
{
    static ButtonScene* s_Scene = nullptr;
    if (s_Scene != nullptr)
        return *s_Scene;
    // Nothing reads the device's call log here; writing it would be most of both sides' time.
    bench::StartQuietEngineOnNullDevice()->SetCallLogEnabled(false);
    TextMeshGenerator2::SetFrameSource([] { return 0; });
    for (auto kind : {builtinshaders::kGUIClipShaderBlit, builtinshaders::kGUIClipShaderClip,
                      builtinshaders::kGUIClipShaderText})
        MakeBenchObject<Shader>()->SetShaderScript(builtinshaders::GetGUIClipShaderText(kind));
    s_Scene = new ButtonScene();
    ButtonScene& scene = *s_Scene;
    scene.background = MakeBenchObject<Texture2D>();
    scene.background->InitTexture(32, 32, kTexFormatARGB32);
    for (GUIStyleState* s : {&scene.style.m_Normal, &scene.style.m_Hover, &scene.style.m_Active, &scene.style.m_OnNormal})
        s->m_Background = PPtr<Texture2D>(scene.background);
    scene.style.m_Border = RectOffset{6, 6, 6, 4};
    scene.style.m_Padding = RectOffset{6, 6, 3, 3};
    scene.style.m_Alignment = 4;
    scene.style.m_Font = PPtr<Font>(MakeCellFont());
    for (int i = 0; i < kButtons; ++i)
    {
        GUIContent content;
        content.m_Text = UTF16String(("Button " + std::to_string(i)).c_str());
        scene.contents.push_back(content);
    }
    return scene;
}

// The reference: what the buttons draw, straight: each nine-sliced background and its label's cached text
// mesh through the text material, with no state choice, control ids or content placement.
struct Reference
{
    std::vector<Rectf> textRects;
};

Reference& PrepareReference(ButtonScene& scene)
{
    static Reference* s_Reference = nullptr;
    if (s_Reference != nullptr)
        return *s_Reference;
    s_Reference = new Reference();
    const GUIStyle& style = scene.style;
    for (int i = 0; i < kButtons; ++i)
    {
        const Rectf rect = ButtonRect(i);
        s_Reference->textRects.push_back(Rectf(rect.x + style.m_Padding.m_Left, rect.y + style.m_Padding.m_Top,
                                               rect.width - style.m_Padding.m_Left - style.m_Padding.m_Right,
                                               rect.height - style.m_Padding.m_Top - style.m_Padding.m_Bottom));
    }
    return *s_Reference;
}

void DrawReference(ButtonScene& scene, Reference& reference)
{
    const ColorRGBA32 white(255, 255, 255, 255);
    const ColorRGBA32 text(ColorRGBAf(scene.style.m_Normal.m_TextColor));
    for (int i = 0; i < kButtons; ++i)
    {
        DrawGUITexture(ButtonRect(i), scene.background, 6, 6, 6, 4, white, GetGUIBlendMaterial());
        // The style's generator: the text mesh cached by content, font and colour, as the buttons find it.
        if (TextMeshGenerator2* generator = scene.style.GetGenerator(ButtonRect(i), scene.contents[size_t(i)], text))
            GUIStyle::RenderText(reference.textRects[size_t(i)], *generator, text);
    }
}

void DrawButtons(ButtonScene& scene)
{
    GUIState& gui = GetGUIState();
    InputEvent repaint;
    repaint.type = InputEvent::kRepaint;
    repaint.mousePosition = Vector2f(100, 30);
    gui.SetEvent(repaint);
    gui.BeginOnGUI(scene.behaviour);
    gui.m_CanvasGUIState.BeginOnGUI(*gui.m_CurrentEvent);
    for (int i = 0; i < kButtons; ++i)
    {
        const int id = gui.GetControlID(1, kFocusTypeKeyboard);
        scene.style.Draw(gui, ButtonRect(i), scene.contents[size_t(i)], id, i % 7 == 0);
    }
    gui.m_CanvasGUIState.EndOnGUI(*gui.m_CurrentEvent);
    gui.EndOnGUI();
}

void BM_StyledButtons500PerRepaint(benchmark::State& state)
{
    ButtonScene& scene = Scene();
    for (auto _ : state)
        DrawButtons(scene);
    state.SetItemsProcessed(state.iterations() * kButtons);
}
BENCHMARK(BM_StyledButtons500PerRepaint);

// Both sides draw the same: as many draw calls, triangles and vertices in one repaint.
bool SameWork(ButtonScene& scene, Reference& reference, std::string& why)
{
    GfxDeviceStats& stats = GetGfxDevice().GetFrameStats();
    auto count = [&](auto draw) {
        stats.ResetFrame();
        draw();
        const GfxDeviceStats::DrawStats& d = stats.GetDrawStats();
        return std::vector<int>{d.calls, d.triangles, d.vertices};
    };
    const std::vector<int> buttons = count([&] { DrawButtons(scene); });
    const std::vector<int> plain = count([&] { DrawReference(scene, reference); });
    why = "buttons: " + std::to_string(buttons[0]) + " draws, " + std::to_string(buttons[1]) + " triangles, " +
          std::to_string(buttons[2]) + " vertices; reference: " + std::to_string(plain[0]) + " draws, " +
          std::to_string(plain[1]) + " triangles, " + std::to_string(plain[2]) + " vertices";
    return buttons == plain && buttons[0] >= 2 * kButtons;
}

void BM_DrawGUITextureAndTextAlone500(benchmark::State& state)
{
    ButtonScene& scene = Scene();
    Reference& reference = PrepareReference(scene);
    std::string why;
    if (!SameWork(scene, reference, why))
    {
        state.SkipWithError(("the sides draw differently: " + why).c_str());
        return;
    }
    for (auto _ : state)
        DrawReference(scene, reference);
    state.SetLabel(why);
    state.SetItemsProcessed(state.iterations() * kButtons);
}
BENCHMARK(BM_DrawGUITextureAndTextAlone500);
} // namespace

BENCHMARK_MAIN();
