// One frame of the event handler's casts: 10 touches over 200 overlapping widgets with trigger box colliders
// under a soft-clipped panel, seen by a UI camera of type UI_3D (the physics cast of every collider along
// the ray, the widgets' depth order and the panel's clip test), against a brute-force test of the same rays
// against the same boxes with the same depth and clip rule: each touch's ray from the camera's screen-to-world
// mapping, a slab test of that ray against every box for where it enters, the deepest box whose entry point
// lies inside the panel's region. Both sides list the object each touch hits with the point and distance of the
// hit, and the lists are compared before timing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "bench/BenchParts.h"
#include "bench/RatioRounds.h"
#include "bench/widgetkit/KitBenchSupport.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Internal/ZUDATools.h"
#include "WidgetKit/Widgets/UIPanel.h"
#include "WidgetKit/Widgets/UIWidget.h"

namespace
{
constexpr int kCastScreenW = 1136;
constexpr int kCastScreenH = 640;
constexpr int kCastColumns = 20;
constexpr int kCastRows = 10;
constexpr float kCastSpacing = 50.0f; // virtual pixels between widget centres
constexpr float kCastSize = 80.0f;    // widget side: neighbours overlap, so a ray meets up to four boxes
constexpr int kCastTouches = 10;
constexpr int kCastFrames = 50;
// The root's scale as a UIRoot of height 640 sets it under an orthographic camera of size 1.
constexpr float kCastRootScale = 2.0f / kCastScreenH;

// A box as the brute-force test sees it: world-space extent and the depth the event handler would rank it by.
struct CastBox
{
    float min[3], max[3];
    int depth;
    zx::Object* go;
};

struct CastScene
{
    CastScene()
    {
        StartKitBenchEngine();
        StartKitBenchPhysics();
        StartKitBenchScreen(kCastScreenW, kCastScreenH);
        SetIsWorldPlaying(true);

        api::GameObject* root = NewKitBenchObject("Root");
        root->get_transform()->set_localScale(api::Vector3(kCastRootScale, kCastRootScale, kCastRootScale));
        api::GameObject* camObject = NewKitBenchObject("Camera");
        // Parenting keeps the world scale; an interface's children take the root's.
        camObject->get_transform()->set_parent(root->get_transform());
        camObject->get_transform()->set_localScale(api::Vector3(1, 1, 1));
        zx::Ref<api::Camera> cam = camObject->AddComponent<api::Camera>();
        cam->set_orthographic(true);
        cam->set_orthographicSize(1.0f);
        cam->set_nearClipPlane(-10.0f);
        cam->set_farClipPlane(10.0f);
        camObject->AddComponent<kit::UICamera>()->eventType = kit::UICamera::EventType::UI_3D;

        api::GameObject* panelObject = NewKitBenchObject("Panel");
        panelObject->get_transform()->set_parent(root->get_transform());
        panelObject->get_transform()->set_localScale(api::Vector3(1, 1, 1));
        zx::Ref<kit::UIPanel> panel = panelObject->AddComponent<kit::UIPanel>();
        panel->set_clipping(kit::Clipping::SoftClip);
        panel->set_baseClipRegion(api::Vector4(0, 0, clipW, clipH));
        panel->set_clipSoftness(api::Vector2(4, 4));

        for (int i = 0; i < kCastColumns * kCastRows; ++i)
        {
            const float x = (static_cast<float>(i % kCastColumns) - (kCastColumns - 1) * 0.5f) * kCastSpacing;
            const float y = (static_cast<float>(i / kCastColumns) - (kCastRows - 1) * 0.5f) * kCastSpacing;
            api::GameObject* go = NewKitBenchObject("Button");
            go->get_transform()->set_parent(panelObject->get_transform());
            go->get_transform()->set_localPosition(api::Vector3(x, y, 0.0f));
            go->get_transform()->set_localScale(api::Vector3(1, 1, 1));
            zx::Ref<kit::UIWidget> widget = go->AddComponent<kit::UIWidget>();
            widget->set_width(static_cast<int32_t>(kCastSize));
            widget->set_height(static_cast<int32_t>(kCastSize));
            widget->set_depth(i);
            zx::Ref<api::BoxCollider> box = go->AddComponent<api::BoxCollider>();
            box->set_isTrigger(true);
            kit::ZUDATools::UpdateWidgetCollider(zx::Ref<api::GameObject>(go));
            const float h = kCastSize * 0.5f * kCastRootScale;
            // The widget's collider is flat: no depth along the view.
            boxes.push_back({{x * kCastRootScale - h, y * kCastRootScale - h, 0.0f},
                             {x * kCastRootScale + h, y * kCastRootScale + h, 0.0f},
                             widget->get_raycastDepth(),
                             go});
        }
        // The camera's screen-to-world mapping as a plain brute force holds it: orthographic, so a screen point's
        // ray starts on the near plane at an affine function of the point and runs along the view.
        const api::Ray corner = cam->ScreenPointToRay(api::Vector3(0, 0, 0));
        const api::Ray right = cam->ScreenPointToRay(api::Vector3(kCastScreenW, 0, 0));
        const api::Ray up = cam->ScreenPointToRay(api::Vector3(0, kCastScreenH, 0));
        rayOrigin = corner.get_origin();
        rayPerPixelX = (right.get_origin() - rayOrigin) * (1.0f / kCastScreenW);
        rayPerPixelY = (up.get_origin() - rayOrigin) * (1.0f / kCastScreenH);
        rayDirection = corner.get_direction();
        rayLength = cam->get_farClipPlane() - cam->get_nearClipPlane();
        // Touches spread over the field, a few on the clipped rim and one between widgets' overlaps.
        for (int t = 0; t < kCastTouches; ++t)
            touches.push_back(api::Vector3(kCastScreenW * 0.5f - 520.0f + 113.0f * t, kCastScreenH * 0.5f - 230.0f + 49.0f * t, 0));
    }
    float clipW = 900.0f;
    float clipH = 420.0f;
    api::Vector3 rayOrigin, rayPerPixelX, rayPerPixelY, rayDirection;
    float rayLength = 0.0f;
    std::vector<CastBox> boxes;
    std::vector<api::Vector3> touches;
};

CastScene& TheCastScene()
{
    static CastScene s_Scene;
    return s_Scene;
}

// What a touch hits: the object (none where it hits nothing), the world point and the distance along the ray.
struct TouchHit
{
    zx::Object* go;
    api::Vector3 point;
    float distance;
};
using HitList = std::vector<TouchHit>;

void CastFrame(CastScene& scene, HitList& hits)
{
    hits.clear();
    for (const api::Vector3& touch : scene.touches)
    {
        if (!kit::UICamera::Raycast(touch))
        {
            hits.push_back({nullptr, api::Vector3(), 0.0f});
            continue;
        }
        const api::RaycastHit& hit = kit::UICamera::lastHit;
        hits.push_back({kit::UICamera::hoveredObject.GetObject(), hit.m_Point, hit.m_Distance});
    }
}

// Each touch's ray against every box: where it enters the box within the ray's length (an axis the ray runs
// along holds it inside the box's extent on that axis); of the boxes it enters at a point inside the panel's
// region, the deepest wins.
void BruteForceFrame(const CastScene& scene, HitList& hits)
{
    const float clipHalfW = scene.clipW * 0.5f * kCastRootScale;
    const float clipHalfH = scene.clipH * 0.5f * kCastRootScale;
    const float dir[3] = {scene.rayDirection.x, scene.rayDirection.y, scene.rayDirection.z};
    float inverse[3];
    for (int a = 0; a < 3; ++a)
        inverse[a] = dir[a] != 0.0f ? 1.0f / dir[a] : 0.0f;
    hits.clear();
    for (const api::Vector3& touch : scene.touches)
    {
        const api::Vector3 o = scene.rayOrigin + scene.rayPerPixelX * touch.x + scene.rayPerPixelY * touch.y;
        const float origin[3] = {o.x, o.y, o.z};
        TouchHit hit{nullptr, api::Vector3(), 0.0f};
        int best = INT_MIN;
        for (const CastBox& b : scene.boxes)
        {
            float enter = 0.0f, exit = scene.rayLength;
            bool crosses = true;
            for (int a = 0; a < 3 && crosses; ++a)
            {
                if (dir[a] == 0.0f)
                {
                    crosses = origin[a] >= b.min[a] && origin[a] <= b.max[a];
                    continue;
                }
                float t0 = (b.min[a] - origin[a]) * inverse[a], t1 = (b.max[a] - origin[a]) * inverse[a];
                if (t0 > t1)
                    std::swap(t0, t1);
                enter = std::max(enter, t0);
                exit = std::min(exit, t1);
                crosses = enter <= exit;
            }
            if (!crosses || b.depth <= best)
                continue;
            const api::Vector3 point(origin[0] + dir[0] * enter, origin[1] + dir[1] * enter, origin[2] + dir[2] * enter);
            if (point.x < -clipHalfW || point.x > clipHalfW || point.y < -clipHalfH || point.y > clipHalfH)
                continue;
            best = b.depth;
            hit = {b.go, point, enter};
        }
        hits.push_back(hit);
    }
}

int Count(const HitList& hits)
{
    return static_cast<int>(std::count_if(hits.begin(), hits.end(), [](const TouchHit& h) { return h.go != nullptr; }));
}

// Both sides' lists of what each touch hits, equal: the same objects, at the same points and distances.
bool SameHits(CastScene& scene)
{
    HitList cast, brute;
    CastFrame(scene, cast);
    BruteForceFrame(scene, brute);
    if (cast.size() != brute.size())
        return false;
    const float tolerance = 1e-4f;
    for (size_t i = 0; i < cast.size(); ++i)
        if (cast[i].go != brute[i].go || api::Vector3::Distance(cast[i].point, brute[i].point) > tolerance ||
            std::fabs(cast[i].distance - brute[i].distance) > tolerance)
            return false;
    return true;
}

void BM_UICameraTenTouchCasts(benchmark::State& state)
{
    CastScene& scene = TheCastScene();
    HitList hits;
    for (auto _ : state)
    {
        CastFrame(scene, hits);
        benchmark::DoNotOptimize(hits.data());
    }
    state.SetItemsProcessed(state.iterations() * kCastTouches);
    state.counters["hits"] = Count(hits);
    state.counters["same_hits"] = SameHits(scene) ? 1 : 0;
}
BENCHMARK(BM_UICameraTenTouchCasts);

void BM_UICameraCastRatio(benchmark::State& state)
{
    const bool same = SameHits(TheCastScene());
    for (auto _ : state)
    {
        const std::vector<bench::Variant> variants = {
            {"brute-force rays against the boxes", [] {
                 HitList hits;
                 return bench::Seconds([&] {
                     for (int f = 0; f < kCastFrames; ++f)
                     {
                         BruteForceFrame(TheCastScene(), hits);
                         benchmark::DoNotOptimize(hits.data());
                     }
                 });
             }},
            {"UI camera casts (UI_3D)", [] {
                 HitList hits;
                 return bench::Seconds([&] {
                     for (int f = 0; f < kCastFrames; ++f)
                     {
                         CastFrame(TheCastScene(), hits);
                         benchmark::DoNotOptimize(hits.data());
                     }
                 });
             }},
        };
        bench::RatioRounds("10 touches over 200 widgets with colliders, one frame", 9, variants);
    }
    std::printf("  the same object, point and distance hit by each touch on both sides: %s (%d of %d touches hit)\n",
                bench::SameWorkVerdict(same),
                [] {
                    HitList hits;
                    CastFrame(TheCastScene(), hits);
                    return Count(hits);
                }(),
                kCastTouches);
    if (!same)
        state.SkipWithError("the casts and the brute force hit different objects");
}
BENCHMARK(BM_UICameraCastRatio)->Iterations(1);
} // namespace

int main(int argc, char** argv)
{
    return bench::RunAsPlayer(argc, argv);
}
