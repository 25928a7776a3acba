// Immediate-mode GUI style drawing: 500 styled buttons with text per repaint (state choice from the hot
// and keyboard controls, the nine-sliced background, the cached text mesh drawn through the text material)
// against DrawGUITexture alone over the same rectangles, on the recording null device.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextMeshGenerator.h"
#include "Runtime/GUI/GUIState.h"
#include "Runtime/GUI/GUIStyleResources.h"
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

void BM_StyledButtons500PerRepaint(benchmark::State& state)
{
    ButtonScene& scene = Scene();
    GUIState& gui = GetGUIState();
    InputEvent repaint;
    repaint.type = InputEvent::kRepaint;
    repaint.mousePosition = Vector2f(100, 30);
    for (auto _ : state)
    {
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
    state.SetItemsProcessed(state.iterations() * kButtons);
}
BENCHMARK(BM_StyledButtons500PerRepaint);

// The reference: only the nine-sliced backgrounds, through the same drawing function and material.
void BM_DrawGUITextureAlone500(benchmark::State& state)
{
    ButtonScene& scene = Scene();
    const ColorRGBA32 color(255, 255, 255, 255);
    for (auto _ : state)
        for (int i = 0; i < kButtons; ++i)
            DrawGUITexture(ButtonRect(i), scene.background, 6, 6, 6, 4, color, GetGUIBlendMaterial());
    state.SetItemsProcessed(state.iterations() * kButtons);
}
BENCHMARK(BM_DrawGUITextureAlone500);
} // namespace

BENCHMARK_MAIN();
