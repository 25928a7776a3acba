// A score label per frame, with the memory manager started as the player does:
// - a label under a panel whose text changes every frame ("Score 0", "Score 1", …): the text set, processed,
//   filled with its outline and its draw call refilled;
// - against the kit's text layout of the same text alone (wrapped and printed, no label around it);
// - a 500-character ShrinkContent paragraph processed from scratch (the shrink loop over a 300 x 100
//   rectangle).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/widgetkit/KitBenchSupport.h"
#include "PlatformDependent/iPhonePlayer/ApplicationEntryPoints.h"
#include "Platform/Zentrix/Collector.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Utilities/LogAssert.h"
#include "WidgetKit/Widgets/UIDrawCall.h"
#include "WidgetKit/Widgets/UILabel.h"
#include "WidgetKit/Widgets/UIPanel.h"
#include "WidgetKit/Widgets/ZUDAText.h"
#include "bench/RatioRounds.h"

namespace
{
// Measures what a label adds on top of bare text layout. One LabelScene, built on the first call
// of Scene(), is shared by the benchmarks and holds the objects they reuse. ScoreFrame and
// LayoutFrame both advance the scene's frame counter and take their text from ScoreText, so
// neither repeats the string of the call before. ScoreFrame goes through the label and its panel,
// while LayoutFrame drives the static ZUDAText state directly. The ratio benchmark times batches
// of the two against each other, and ParagraphFromScratch uses a separate label that has no panel.
template<class T>
void KeepForLabelBench(zx::Ref<T>& ref)
{
    // The root is the address of the reference, not of the object in it, so a registered reference
    // must stay where it is. The cast relies on zx::Ref being laid out as a single object pointer.
    zx::Collector::AddGlobalRoot(reinterpret_cast<zx::Object**>(&ref));
}

struct LabelScene
{
    LabelScene()
    {
        StartKitBenchEngine();
        SetIsWorldPlaying(false);

        font = MakeKitBenchFont(*NewKitBenchObject("Font"));
        KeepForLabelBench(font);

        api::GameObject* panelObject = NewKitBenchObject("Panel");
        panel = panelObject->AddComponent<kit::UIPanel>();
        KeepForLabelBench(panel);
        api::GameObject* scoreObject = NewKitBenchObject("Score");
        scoreObject->get_transform()->set_parent(panelObject->get_transform());
        score = scoreObject->AddComponent<kit::UILabel>();
        KeepForLabelBench(score);
        score->set_bitmapFont(font);
        score->set_width(240);
        score->set_height(36);
        score->set_effectStyle(kit::UILabel::Effect::Outline);
        score->set_text(zx::Str("Score 0"));
        // The label is attached by hand, since no panel update runs here. Its visibility,
        // transform and geometry are brought up to date before it joins the widget list, and
        // FillAllDrawCalls comes last so that ScoreFrame has a draw call to refill.
        score->panel = panel;
        score->UpdateVisibility(true, true);
        score->UpdateTransform(1);
        score->UpdateGeometry(1);
        panel->widgets->Add(zx::Ref<kit::UIWidget>(score));
        panel->FillAllDrawCalls();

        api::GameObject* paragraphObject = NewKitBenchObject("Paragraph");
        paragraph = paragraphObject->AddComponent<kit::UILabel>();
        KeepForLabelBench(paragraph);
        paragraph->set_bitmapFont(font);
        paragraph->set_width(300);
        paragraph->set_height(100);
        std::string words;
        // A round of five pieces is 10 + 4 * 9 = 46 characters. Ten rounds give 460, and the
        // eleventh passes 497 and ends at 506, so the resize below cuts six characters and the
        // text is exactly 500 long.
        for (int i = 0; words.size() < 500; ++i)
            words += i % 5 == 0 ? "paragraph " : "of words ";
        words.resize(500);
        paragraph->set_text(zx::Str(words));

        verts = zx::New<kit::ZUDAText::VertList>();
        uvs = zx::New<kit::ZUDAText::UVList>();
        cols = zx::New<kit::ZUDAText::ColorList32>();
        KeepForLabelBench(verts);
        KeepForLabelBench(uvs);
        KeepForLabelBench(cols);
    }

    zx::Ref<kit::UIFont> font;
    zx::Ref<kit::UIPanel> panel;
    zx::Ref<kit::UILabel> score;
    zx::Ref<kit::UILabel> paragraph;
    zx::Ref<kit::ZUDAText::VertList> verts;
    zx::Ref<kit::ZUDAText::UVList> uvs;
    zx::Ref<kit::ZUDAText::ColorList32> cols;
    // The constructor has already used 1 as its frame number, and both frame functions increment
    // before use, so the first timed text is "Score 2" with frame number 2.
    int frame = 1;
};

LabelScene& Scene()
{
    // Built on first use, so the engine starts from a running benchmark and not during static
    // initialisation before main. A static also never moves, which the registered roots depend on.
    static LabelScene s_Scene;
    return s_Scene;
}

// Both sides of the comparison build their string here, so its cost is in both timings.
zx::Ref<zx::String> ScoreText(int n)
{
    return zx::Str("Score " + std::to_string(n));
}

// One frame of the score label: the new text, its geometry and its draw call refilled.
void ScoreFrame(LabelScene& s)
{
    ++s.frame;
    s.score->set_text(ScoreText(s.frame));
    s.score->UpdateTransform(s.frame);
    s.score->UpdateGeometry(s.frame);
    zx::Ref<kit::UIDrawCall> dc = s.score->drawCall;
    if (dc)
    {
        // No late update runs in this program to pick up a changed label, so the draw call is
        // marked and refilled directly. Only this one is rebuilt, not the whole panel. A label
        // without a draw call skips the step.
        dc->isDirty = true;
        benchmark::DoNotOptimize(s.panel->FillDrawCall(dc));
    }
}

// The same text through the layout alone.
void LayoutFrame(LabelScene& s)
{
    // The counter is shared with ScoreFrame and never reset, so the text grows slowly over a run:
    // "Score 9" has 7 characters and "Score 10" has 8.
    ++s.frame;
    // The layout takes its settings from static members, so they are set on each call before
    // Update, and a label processed in between cannot leave its own font or size behind. The 240
    // by 36 rectangle is that of the score label.
    kit::ZUDAText::bitmapFont = s.font;
    kit::ZUDAText::fontSize = 16;
    kit::ZUDAText::regionWidth = kit::ZUDAText::rectWidth = 240;
    kit::ZUDAText::regionHeight = kit::ZUDAText::rectHeight = 36;
    kit::ZUDAText::Update(false);
    zx::Ref<zx::String> wrapped;
    kit::ZUDAText::WrapText(ScoreText(s.frame), wrapped);
    s.verts->Clear();
    s.uvs->Clear();
    s.cols->Clear();
    kit::ZUDAText::Print(wrapped, s.verts, s.uvs, s.cols);
    kit::ZUDAText::bitmapFont = nullptr;
}

void ParagraphFromScratch(LabelScene& s)
{
    // The paragraph's text is the same on each call, so it is marked as changed before it is
    // processed again.
    s.paragraph->MarkAsChanged();
    s.paragraph->ProcessText();
    benchmark::DoNotOptimize(s.paragraph->get_printedSize());
}

void BM_ScoreLabelTextPerFrame(benchmark::State& state)
{
    LabelScene& s = Scene();
    for (auto _ : state)
        ScoreFrame(s);
    // The draw call holds the text and its four outline copies.
    state.counters["triangles"] = s.score->drawCall ? s.score->drawCall->get_triangles() : -1;
}
BENCHMARK(BM_ScoreLabelTextPerFrame);

void BM_ScoreLayoutAlone(benchmark::State& state)
{
    LabelScene& s = Scene();
    for (auto _ : state)
        LayoutFrame(s);
}
BENCHMARK(BM_ScoreLayoutAlone);

void BM_ShrinkingParagraphFromScratch(benchmark::State& state)
{
    LabelScene& s = Scene();
    for (auto _ : state)
        ParagraphFromScratch(s);
}
BENCHMARK(BM_ShrinkingParagraphFromScratch);

void BM_ScoreLabelRatio(benchmark::State& state)
{
    for (auto _ : state)
    {
        const std::vector<bench::Variant> variants = {
            {"score text laid out alone", [] {
                 return bench::Seconds([] {
                     for (int f = 0; f < 200; ++f)
                         LayoutFrame(Scene());
                 });
             }},
            {"score label set, processed, filled and its draw call refilled", [] {
                 return bench::Seconds([] {
                     for (int f = 0; f < 200; ++f)
                         ScoreFrame(Scene());
                 });
             }},
        };
        bench::RatioRounds("score label whose text changes every frame", 9, variants);
    }
}
// The body runs its own timed rounds of 200 frames per variant, so the library must not repeat it
// to find an iteration count.
BENCHMARK(BM_ScoreLabelRatio)->Iterations(1);
} // namespace

int main(int argc, char** argv)
{
    return bench::RunAsPlayer(argc, argv);
}
