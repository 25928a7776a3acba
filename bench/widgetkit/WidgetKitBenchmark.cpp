// The kit's per-frame paths with the memory manager started as the player does:
// - the list refilled every frame, as geometry streams are: 10,000 vectors cleared and added again, against
//   std::vector doing the same. After the first frame neither allocates; the "growths" counter shows the
//   list's storage changes per frame;
// - 1,000 anchored rectangles (the sample's AnchorProbe, each anchored left and bottom to a camera's view)
//   re-anchored every frame, against a plain loop that reads the camera's sides once and writes the same
//   interpolations into the same transforms (the positions both leave are compared);
// - 1,000 unchanged widgets through the per-frame movement test, against a loop that only reads the same
//   transforms' changed flags;
// - 1,000 moved widgets re-transformed into their panel's space, against a plain loop that makes the same
//   moves of the same engine transforms, asks the engine for their local-to-world matrices and puts the
//   same vertices through them into the panel's space (the vertices both leave are compared); and, for
//   scale, against the bare 3 x 4 multiply of as many vertices through one fixed matrix.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/widgetkit/KitBenchSupport.h"
#include "PlatformDependent/iPhonePlayer/ApplicationEntryPoints.h"
#include "Platform/Zentrix/Collector.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Tools/SampleScripts/AnchorProbe.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Export/ScriptApi/Vector.h"
#include "Runtime/Utilities/LogAssert.h"
#include "WidgetKit/Internal/BetterList.h"
#include "WidgetKit/Internal/ZUDATools.h"
#include "WidgetKit/Widgets/UIPanel.h"
#include "WidgetKit/Widgets/UIWidget.h"
#include "bench/BenchParts.h"
#include "bench/RatioRounds.h"

namespace
{
constexpr int kVectors = 10000;
constexpr int kFramesPerRound = 200;

struct ListScene
{
    ListScene()
    {
        StartKitBenchEngine();
        list = zx::New<kit::BetterList<api::Vector3>>();
        zx::Collector::AddGlobalRoot(reinterpret_cast<zx::Object**>(&list));
    }
    zx::Ref<kit::BetterList<api::Vector3>> list;
    std::vector<api::Vector3> reference;
    // The rectangles and their camera, made on first use.
    std::vector<sample::AnchorProbe*> probes;
    api::GameObject* cameraObject = nullptr;
};

ListScene& Scene()
{
    static ListScene s_Scene;
    return s_Scene;
}

constexpr int kRectangles = 1000;

std::vector<sample::AnchorProbe*>& Probes()
{
    ListScene& scene = Scene();
    if (scene.probes.empty())
    {
        scene.cameraObject = NewKitBenchObject("Camera");
        zx::Ref<api::Camera> cam = scene.cameraObject->AddComponent<api::Camera>();
        cam->set_orthographic(true);
        cam->set_orthographicSize(1.0f);
        api::GameObject* parent = NewKitBenchObject("Root");
        for (int i = 0; i < kRectangles; ++i)
        {
            api::GameObject* go = NewKitBenchObject("Rect");
            go->get_transform()->set_parent(parent->get_transform());
            zx::Ref<sample::AnchorProbe> probe = go->AddComponent<sample::AnchorProbe>();
            probe->leftAnchor->Set(scene.cameraObject->get_transform(), 0.25f, static_cast<float>(i % 7));
            probe->bottomAnchor->Set(scene.cameraObject->get_transform(), 0.75f, static_cast<float>(i % 5));
            probe->ResetAnchors();
            scene.probes.push_back(probe.Get());
        }
    }
    return scene.probes;
}

// What a hand-written loop does for the same anchoring: the camera's side points in the rectangles' parent
// space read once a frame (through the same toolbox call), then per rectangle the two interpolations and
// offsets, written into the same engine transforms directly.
struct PlainAnchors
{
    std::vector<Transform*> transforms;
    std::vector<float> absX, absY;
    api::Transform* parent = nullptr;
};

PlainAnchors& Plain()
{
    static PlainAnchors s_Plain = [] {
        PlainAnchors plain;
        for (sample::AnchorProbe* probe : Probes())
        {
            zx::Ref<api::Transform> t = probe->get_cachedTransform();
            plain.transforms.push_back(static_cast<Transform*>(Scripting::GetCachedPtrFromScriptingWrapper(t.GetObject())));
            plain.absX.push_back(static_cast<float>(probe->leftAnchor->absolute));
            plain.absY.push_back(static_cast<float>(probe->bottomAnchor->absolute));
        }
        plain.parent = Probes().front()->get_cachedTransform()->get_parent().Get();
        return plain;
    }();
    return s_Plain;
}

void AnchorPlain(PlainAnchors& plain)
{
    zx::Ref<api::Camera> cam = Scene().cameraObject->GetComponent<api::Camera>();
    const api::Vector3* sides = kit::ZUDATools::GetSides(cam, zx::Ref<api::Transform>(plain.parent))->Data();
    const float x = sides[0].x + (sides[2].x - sides[0].x) * 0.25f;
    const float y = sides[3].y + (sides[1].y - sides[3].y) * 0.75f;
    for (size_t i = 0; i < plain.transforms.size(); ++i)
    {
        Transform& t = *plain.transforms[i];
        t.SetLocalPosition(Vector3f(x + plain.absX[i], y + plain.absY[i], t.GetLocalPosition().z));
    }
}

void AnchorProbes(std::vector<sample::AnchorProbe*>& probes)
{
    for (sample::AnchorProbe* probe : probes)
        probe->UpdateAnchors();
}

// The rectangles' local positions, bit for bit.
std::vector<Vector3f> AnchoredPositions()
{
    std::vector<Vector3f> positions;
    for (Transform* t : Plain().transforms)
        positions.push_back(t->GetLocalPosition());
    return positions;
}

// Both sides must leave the same positions: the kit's anchoring once, then the plain loop once.
bool SameAnchoring()
{
    AnchorProbes(Probes());
    const std::vector<Vector3f> kit = AnchoredPositions();
    for (Transform* t : Plain().transforms)
        t->SetLocalPosition(Vector3f(-1, -1, 0));
    AnchorPlain(Plain());
    const std::vector<Vector3f> plain = AnchoredPositions();
    return std::memcmp(kit.data(), plain.data(), kit.size() * sizeof(Vector3f)) == 0;
}

void BM_AnchoredRectangles(benchmark::State& state)
{
    std::vector<sample::AnchorProbe*>& probes = Probes();
    for (auto _ : state)
        AnchorProbes(probes);
    state.SetItemsProcessed(state.iterations() * kRectangles);
}
BENCHMARK(BM_AnchoredRectangles);

void BM_PlainAnchorLoop(benchmark::State& state)
{
    PlainAnchors& plain = Plain();
    for (auto _ : state)
        AnchorPlain(plain);
    state.SetItemsProcessed(state.iterations() * kRectangles);
    state.counters["same_positions"] = SameAnchoring() ? 1 : 0;
}
BENCHMARK(BM_PlainAnchorLoop);

void BM_AnchorRatio(benchmark::State& state)
{
    const bool same = SameAnchoring();
    for (auto _ : state)
    {
        const std::vector<bench::Variant> variants = {
            {"plain loop writing the transforms", [] {
                 return bench::Seconds([] {
                     for (int f = 0; f < 20; ++f)
                         AnchorPlain(Plain());
                 });
             }},
            {"1,000 anchored rectangles", [] {
                 return bench::Seconds([] {
                     for (int f = 0; f < 20; ++f)
                         AnchorProbes(Probes());
                 });
             }},
        };
        bench::RatioRounds("1,000 rectangles anchored per frame", 9, variants);
    }
    std::printf("  same positions on both sides: %s\n", bench::SameWorkVerdict(same && SameAnchoring()));
    if (!same)
        state.SkipWithError("the anchored rectangles and the plain loop disagree");
}
BENCHMARK(BM_AnchorRatio)->Iterations(1);

// ---- Widgets: the movement test and re-transforming ------------------------------------------------------

constexpr int kWidgets = 1000;

struct WidgetScene
{
    std::vector<kit::UIWidget*> widgets;
    std::vector<api::Transform*> transforms;
    int32_t frame = 0;
};

// 1,000 widgets under one panel, each holding one quad that stays put between fills.
WidgetScene& Widgets()
{
    static WidgetScene s_Scene = [] {
        Scene();
        WidgetScene scene;
        api::GameObject* panelObject = NewKitBenchObject("Panel");
        zx::Ref<kit::UIPanel> panel = panelObject->AddComponent<kit::UIPanel>();
        for (int i = 0; i < kWidgets; ++i)
        {
            api::GameObject* go = NewKitBenchObject("Widget");
            go->get_transform()->set_parent(panelObject->get_transform());
            zx::Ref<kit::UIWidget> w = go->AddComponent<kit::UIWidget>();
            w->panel = panel;
            w->fillGeometry = false;
            AddKitBenchQuad(*w);
            scene.widgets.push_back(w.Get());
            scene.transforms.push_back(go->get_transform().Get());
        }
        // Two settling frames: the first geometry pass and the first movement test.
        for (int f = 0; f < 2; ++f)
        {
            ++scene.frame;
            for (kit::UIWidget* w : scene.widgets)
            {
                w->UpdateTransform(scene.frame);
                w->UpdateGeometry(scene.frame);
            }
        }
        return scene;
    }();
    return s_Scene;
}

int MovementTests(WidgetScene& scene)
{
    ++scene.frame;
    int moved = 0;
    for (kit::UIWidget* w : scene.widgets)
        moved += w->UpdateTransform(scene.frame) ? 1 : 0;
    return moved;
}

int ReadChangedFlags(WidgetScene& scene)
{
    int changed = 0;
    for (api::Transform* t : scene.transforms)
        changed += t->get_hasChanged() ? 1 : 0;
    return changed;
}

// Where every widget stands in a frame: a pixel to the right on odd frames, back on even ones.
api::Vector3 MovedWidgetPosition(int32_t frame)
{
    return api::Vector3(static_cast<float>(frame & 1), 0.0f, 0.0f);
}

// Every widget moves by a pixel and back on alternate frames, then is re-transformed.
int MoveAndRetransform(WidgetScene& scene)
{
    ++scene.frame;
    const api::Vector3 at = MovedWidgetPosition(scene.frame);
    int rebuilt = 0;
    for (size_t i = 0; i < scene.widgets.size(); ++i)
    {
        scene.transforms[i]->set_localPosition(at);
        scene.widgets[i]->UpdateTransform(scene.frame);
        rebuilt += scene.widgets[i]->UpdateGeometry(scene.frame) ? 1 : 0;
    }
    return rebuilt;
}

// What a hand-written loop must do for the same frame: move the same engine transforms, ask the engine for
// each one's local-to-world matrix (the move made it stale), take it into the panel's space through the
// panel's world-to-local matrix (read once a frame) and put the widget's own four vertices through it.
struct PlainRetransform
{
    std::vector<Transform*> transforms;
    Transform* panel = nullptr;
    std::vector<Vector3f> in;
    std::vector<Vector3f> out;
    int32_t frame = 0;
};

PlainRetransform& PlainMoves()
{
    static PlainRetransform s_Plain = [] {
        PlainRetransform plain;
        WidgetScene& scene = Widgets();
        for (size_t i = 0; i < scene.widgets.size(); ++i)
        {
            plain.transforms.push_back(static_cast<Transform*>(
                Scripting::GetCachedPtrFromScriptingWrapper(scene.transforms[i])));
            const kit::BetterList<api::Vector3>& verts = *scene.widgets[i]->geometry->verts;
            for (int v = 0; v < verts.size; ++v)
            {
                const api::Vector3 p = verts.buffer->Data()[v];
                plain.in.push_back(Vector3f(p.x, p.y, p.z));
            }
        }
        plain.panel = plain.transforms.front()->GetParent();
        plain.out.resize(plain.in.size());
        return plain;
    }();
    return s_Plain;
}

void MoveAndMultiplyPlain(PlainRetransform& plain)
{
    ++plain.frame;
    const api::Vector3 moved = MovedWidgetPosition(plain.frame);
    const Vector3f at(moved.x, moved.y, moved.z);
    const Matrix4x4f worldToPanel = plain.panel->GetWorldToLocalMatrix();
    const Vector3f* in = plain.in.data();
    Vector3f* out = plain.out.data();
    for (Transform* t : plain.transforms)
    {
        t->SetLocalPosition(at);
        const Matrix4x4f localToWorld = t->GetLocalToWorldMatrix();
        Matrix4x4f localToPanel;
        MultiplyMatrices4x4(&worldToPanel, &localToWorld, &localToPanel);
        for (int v = 0; v < 4; ++v)
            *out++ = localToPanel.MultiplyPoint3(*in++);
    }
    benchmark::DoNotOptimize(plain.out.data());
}

// The widgets' panel-space vertices as the panel's fill reads them.
std::vector<Vector3f> WidgetPanelVertices(WidgetScene& scene)
{
    std::vector<Vector3f> vertices;
    zx::Ref<kit::BetterList<api::Vector3>> v = zx::New<kit::BetterList<api::Vector3>>();
    zx::Ref<kit::BetterList<api::Vector2>> u = zx::New<kit::BetterList<api::Vector2>>();
    zx::Ref<kit::BetterList<api::Color32>> c = zx::New<kit::BetterList<api::Color32>>();
    for (kit::UIWidget* w : scene.widgets)
        w->WriteToBuffers(v, u, c, nullptr, nullptr);
    for (int i = 0; i < v->size; ++i)
        vertices.push_back(Vector3f(v->buffer->Data()[i].x, v->buffer->Data()[i].y, v->buffer->Data()[i].z));
    return vertices;
}

// Both sides must leave the same panel-space vertices, frame after frame (a move to the right and one back):
// within 1e-4 of each other. Counts the vertices compared and those that are the same bits; false on a
// difference.
bool SameRetransform(size_t& compared, size_t& bitForBit)
{
    WidgetScene& scene = Widgets();
    PlainRetransform& plain = PlainMoves();
    bool same = true;
    for (int f = 0; f < 2; ++f)
    {
        MoveAndRetransform(scene);
        const std::vector<Vector3f> kit = WidgetPanelVertices(scene);
        plain.frame = scene.frame - 1;
        MoveAndMultiplyPlain(plain);
        if (kit.size() != plain.out.size())
            return false;
        for (size_t i = 0; i < kit.size(); ++i)
        {
            const Vector3f d = kit[i] - plain.out[i];
            same = same && std::fabs(d.x) <= 1e-4f && std::fabs(d.y) <= 1e-4f && std::fabs(d.z) <= 1e-4f;
            bitForBit += std::memcmp(&kit[i], &plain.out[i], sizeof(Vector3f)) == 0 ? 1 : 0;
        }
        compared += kit.size();
    }
    return same;
}

struct PlainQuads
{
    api::Matrix4x4 matrix = api::Matrix4x4::TRS(api::Vector3(1, 2, 0), api::Quaternion::get_identity(), api::Vector3(1, 1, 1));
    std::vector<api::Vector3> in = std::vector<api::Vector3>(kWidgets * 4, api::Vector3(50, 50, 0));
    std::vector<api::Vector3> out = std::vector<api::Vector3>(kWidgets * 4);
};

PlainQuads& Quads()
{
    static PlainQuads s_Quads;
    return s_Quads;
}

void MultiplyPlain(PlainQuads& q)
{
    for (size_t i = 0; i < q.in.size(); ++i)
        q.out[i] = q.matrix.MultiplyPoint3x4(q.in[i]);
    benchmark::DoNotOptimize(q.out.data());
}

void BM_UnchangedWidgetsMovementTest(benchmark::State& state)
{
    WidgetScene& scene = Widgets();
    for (auto _ : state)
        benchmark::DoNotOptimize(MovementTests(scene));
    state.SetItemsProcessed(state.iterations() * kWidgets);
}
BENCHMARK(BM_UnchangedWidgetsMovementTest);

void BM_ChangedFlagLoop(benchmark::State& state)
{
    WidgetScene& scene = Widgets();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadChangedFlags(scene));
    state.SetItemsProcessed(state.iterations() * kWidgets);
}
BENCHMARK(BM_ChangedFlagLoop);

void BM_MovedWidgetsRetransform(benchmark::State& state)
{
    WidgetScene& scene = Widgets();
    for (auto _ : state)
        benchmark::DoNotOptimize(MoveAndRetransform(scene));
    state.SetItemsProcessed(state.iterations() * kWidgets);
}
BENCHMARK(BM_MovedWidgetsRetransform);

void BM_PlainQuadMultiply(benchmark::State& state)
{
    for (auto _ : state)
        MultiplyPlain(Quads());
    state.SetItemsProcessed(state.iterations() * kWidgets);
}
BENCHMARK(BM_PlainQuadMultiply);

void BM_PlainMoveAndMultiply(benchmark::State& state)
{
    PlainRetransform& plain = PlainMoves();
    for (auto _ : state)
        MoveAndMultiplyPlain(plain);
    state.SetItemsProcessed(state.iterations() * kWidgets);
}
BENCHMARK(BM_PlainMoveAndMultiply);

void BM_WidgetRatios(benchmark::State& state)
{
    size_t compared = 0;
    size_t bitForBit = 0;
    const bool same = SameRetransform(compared, bitForBit);
    for (auto _ : state)
    {
        bench::RatioRounds("1,000 unchanged widgets per frame", 9,
                           {{"changed-flag loop", [] {
                                 return bench::Seconds([] {
                                     for (int f = 0; f < 20; ++f)
                                         ReadChangedFlags(Widgets());
                                 });
                             }},
                            {"movement test", [] {
                                 return bench::Seconds([] {
                                     for (int f = 0; f < 20; ++f)
                                         MovementTests(Widgets());
                                 });
                             }}});
        bench::RatioRounds("1,000 moved widgets per frame", 9,
                           {{"plain move, matrix and multiply", [] {
                                 return bench::Seconds([] {
                                     for (int f = 0; f < 20; ++f)
                                         MoveAndMultiplyPlain(PlainMoves());
                                 });
                             }},
                            {"re-transformed widgets", [] {
                                 return bench::Seconds([] {
                                     for (int f = 0; f < 20; ++f)
                                         MoveAndRetransform(Widgets());
                                 });
                             }}});
        // The same widgets against the bare vertex products alone (no move, one fixed matrix): what the
        // kit's path costs beyond the arithmetic, engine included.
        bench::RatioRounds("1,000 moved widgets against a bare 3 x 4 multiply", 9,
                           {{"bare 3 x 4 multiply", [] {
                                 return bench::Seconds([] {
                                     for (int f = 0; f < 20; ++f)
                                         MultiplyPlain(Quads());
                                 });
                             }},
                            {"re-transformed widgets", [] {
                                 return bench::Seconds([] {
                                     for (int f = 0; f < 20; ++f)
                                         MoveAndRetransform(Widgets());
                                 });
                             }}});
    }
    const bool sameAfter = SameRetransform(compared, bitForBit);
    std::printf("  moved widgets' panel-space vertices the same on both sides: %s (%zu of %zu the same bits)\n",
                bench::SameWorkVerdict(same && sameAfter), bitForBit, compared);
    if (!same || !sameAfter)
        state.SkipWithError("the re-transformed widgets and the plain loop disagree");
}
BENCHMARK(BM_WidgetRatios)->Iterations(1);

void RefillList(kit::BetterList<api::Vector3>& list)
{
    list.Clear();
    for (int i = 0; i < kVectors; ++i)
        list.Add(api::Vector3(static_cast<float>(i), 1.0f, 2.0f));
}

void RefillVector(std::vector<api::Vector3>& vector)
{
    vector.clear();
    for (int i = 0; i < kVectors; ++i)
        vector.push_back(api::Vector3(static_cast<float>(i), 1.0f, 2.0f));
}

void BM_BetterListRefill(benchmark::State& state)
{
    kit::BetterList<api::Vector3>& list = *Scene().list;
    RefillList(list); // warm-up: storage reaches its working size
    int64_t growths = 0;
    for (auto _ : state)
    {
        const zx::ArrayBase* before = list.buffer.Get();
        RefillList(list);
        growths += list.buffer.Get() != before ? 1 : 0;
        benchmark::DoNotOptimize(list.buffer.Get());
    }
    state.counters["growths"] = benchmark::Counter(static_cast<double>(growths), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BetterListRefill);

void BM_StdVectorRefill(benchmark::State& state)
{
    std::vector<api::Vector3>& vector = Scene().reference;
    RefillVector(vector);
    for (auto _ : state)
    {
        RefillVector(vector);
        benchmark::DoNotOptimize(vector.data());
    }
}
BENCHMARK(BM_StdVectorRefill);

void BM_RefillRatio(benchmark::State& state)
{
    for (auto _ : state)
    {
        const std::vector<bench::Variant> variants = {
            {"std::vector refill", [] {
                 return bench::Seconds([] {
                     for (int f = 0; f < kFramesPerRound; ++f)
                         RefillVector(Scene().reference);
                 });
             }},
            {"BetterList refill", [] {
                 return bench::Seconds([] {
                     for (int f = 0; f < kFramesPerRound; ++f)
                         RefillList(*Scene().list);
                 });
             }},
        };
        bench::RatioRounds("10,000 vectors refilled per frame", 9, variants);
    }
}
BENCHMARK(BM_RefillRatio)->Iterations(1);
} // namespace

int main(int argc, char** argv)
{
    return bench::RunAsPlayer(argc, argv);
}
