// A camera's cull of 1,000 mesh renderers (about half in view) in ratio rounds in one process, against a
// plain loop testing the same boxes against the same six planes. The cull also gathers the visible
// nodes, their transforms and the lights per object, which the plain loop does not.
#include <benchmark/benchmark.h>

#include "bench/EngineStart.h"
#include "bench/RatioRounds.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Misc/Settings/QualitySettings.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// Times two ways of finding which boxes a camera sees, both over the scene that MakeScene builds
// once. The plain loop takes its planes and boxes from the same camera and scene that Camera::Cull
// works on, so the two sides get equal input. main must start the memory manager before MakeScene
// creates engine objects. After the rounds, one more cull outside the timing supplies the visible
// count for the printout.
const char* const kShader = "Shader \"Bench/Unlit\" { Properties { _Color (\"c\", Color) = (1,1,1,1) }\n"
                            "SubShader { Pass { Color [_Color] } } }";
constexpr int kRenderers = 1000;
constexpr int kCullsPerRound = 500;

// Meant to be called once: it starts the engine and leaves its objects alive, since the returned
// camera and the scene's boxes are used until the process ends.
Camera* MakeScene()
{
    bench::StartQuietEngineOnNullDevice();
    auto* quality = static_cast<QualitySettings*>(
        Object::Produce(kQualitySettingsClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    quality->Reset();
    // The settings are reset and then put in the manager context before the camera and the
    // renderers exist, so nothing made later finds the slot empty.
    SetManagerPtrInContext(kQualitySettings, quality);
    GetRenderManager().SetWindowRect(Rectf(0, 0, 1024, 768));
    Velto::GameObject* cameraObject = CreateGameObject("Camera", "Transform", "Camera", nullptr);
    cameraObject->GetTransform().SetPosition(Vector3f(0, 10, -60));
    auto* mesh = static_cast<Mesh*>(Object::Produce(kMeshClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    const Vector3f corners[3] = {Vector3f(-0.5f, -0.5f, 0), Vector3f(0.5f, -0.5f, 0), Vector3f(0, 0.5f, 0)};
    mesh->SetVertices(corners, 3);
    mesh->SetSubMeshCount(1);
    const uint32_t indices[3] = {0, 1, 2};
    mesh->SetIndicesComplex(indices, 3, 0, kPrimitiveTriangles, 0);
    // Has to follow SetVertices, as the bounds come from the vertices. The triangle is flat,
    // giving half extents of 0.5, 0.5 and 0.
    mesh->RecalculateBounds();
    Velto::Material* material = Velto::Material::CreateMaterial(kShader, 0);
    // A grid in front of the camera; about half falls outside its frustum.
    for (int i = 0; i < kRenderers; ++i)
    {
        Velto::GameObject* go = CreateGameObject("R", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        // Columns are 2 apart from x = -100 to 98, and rows are 1 apart from y = 0 to 9. For i =
        // 345, x is 45 * 2 - 100 = -10 and y is 3. With 1,000 renderers i / 1000 is 0, so they
        // share the plane z = 0.
        go->GetTransform().SetPosition(Vector3f(float(i % 100) * 2.0f - 100.0f, float(i / 100 % 10), float(i / 1000) * 4.0f));
        static_cast<MeshFilter*>(go->QueryComponentImplementation(kMeshFilterClassID))->SetSharedMesh(mesh);
        auto* renderer = static_cast<MeshRenderer*>(go->QueryComponentImplementation(kMeshRendererClassID));
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(material, 0);
    }
    // Runs after the loop, once positions, meshes and materials are set. The timed code does not
    // call it, so a renderer moved later would need another call.
    RenderManager::UpdateAllRenderers();
    return static_cast<Camera*>(cameraObject->QueryComponentImplementation(kCameraClassID));
}
} // namespace

int main(int argc, char** argv)
{
    bench::StartMemoryManagerAsPlayer();
    const int rounds = bench::RoundsArgument(argc, argv);
    // Static storage lets the lambdas below use the camera without capturing it.
    static Camera* camera = MakeScene();
    bench::RatioRounds(
        "a camera's cull of 1,000 renderers against a plain six-plane loop over the same boxes", rounds,
        {{"plain six-plane loop",
          [] {
              Plane planes[6];
              float baseFar = 0.0f;
              // Planes, box pointer and count are fetched before the clock starts, so this side
              // times the box tests alone. The pointer stays good because nothing is added to the
              // scene during the rounds.
              camera->CalculateFrustumPlanes(planes, camera->GetWorldToClipMatrix(), camera->GetFar(), baseFar, false);
              const Velto::Scene& scene = Velto::GetScene();
              const AABB* boxes = scene.GetDynamicBoundingBoxes();
              const int count = scene.GetDynamicObjectCount();
              return bench::Seconds([&] {
                  for (int k = 0; k < kCullsPerRound; ++k)
                  {
                      int inside = 0;
                      for (int i = 0; i < count; ++i)
                      {
                          const Vector3f& c = boxes[i].GetCenter();
                          const Vector3f& e = boxes[i].GetExtent();
                          bool in = true;
                          // Stops at the first plane that rejects the box, so boxes outside can
                          // cost less than the six tests a visible box needs.
                          for (int p = 0; p < 6 && in; ++p)
                          {
                              const Vector3f& n = planes[p].GetNormal();
                              // The box's half extents projected on the normal. With extents (0.5,
                              // 0.5, 0) and normal (0.6, 0, 0.8) this is 0.3, so the box is
                              // rejected only if its centre lies more than 0.3 behind the plane. A
                              // box that just touches counts as inside.
                              const float radius = e.x * std::fabs(n.x) + e.y * std::fabs(n.y) + e.z * std::fabs(n.z);
                              in = planes[p].GetDistanceToPoint(c) + radius >= 0.0f;
                          }
                          inside += in ? 1 : 0;
                      }
                      benchmark::DoNotOptimize(inside);
                  }
              });
          }},
         {"Camera::Cull", [] {
              return bench::Seconds([] {
                  for (int k = 0; k < kCullsPerRound; ++k)
                  {
                      // Fresh results each time, as the render loop makes them per camera and frame.
                      CullResults results;
                      camera->Cull(results);
                      benchmark::DoNotOptimize(results.nodes.size());
                  }
              });
          }}});
    {
        CullResults once;
        camera->Cull(once);
        // A round holds 500 culls, so a median of 5,000 us means 10 us per cull.
        std::printf("  %zu of %d renderers visible; median us / %d = one cull\n", once.nodes.size(), kRenderers,
                    kCullsPerRound);
    }
    return 0;
}
