// The soft-body quavel's per-frame mesh update against the physics fixed step of the same bodies, in one
// process: the 9-point cube over a rounded cube of 6 x 6 quads a face, and a 26-point sphere over a sphere
// of about 1,000 vertices, each at rest (every point inside the equality threshold: one comparison per point,
// no upload) and while bouncing (every point moved: the full deformation and upload). The physics step is
// the kit scene's own (simulate, fetch) with the bodies resting on their boxes, and with the body kicked
// upwards every half second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "Game/SoftBody/QuavelMesh.h"
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "PlatformDependent/iPhonePlayer/ApplicationEntryPoints.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Filters/ScriptApi/MeshClasses.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogAssert.h"
#include "bench/BenchParts.h"
#include "bench/RatioRounds.h"
#include "bench/game/GameBenchSupport.h"

namespace
{
using api::Vector3;

// A unit cube of `quads` x `quads` quads a face, its corners rounded.
zx::Ref<api::Mesh> RoundedCubeMesh(int quads)
{
    std::vector<Vector3> points;
    std::vector<int32_t> indices;
    const float rounding = 0.15f, inner = 0.5f - rounding;
    const Vector3 axes[6][3] = {
        {Vector3(1, 0, 0), Vector3(0, 0, -1), Vector3(0, 1, 0)}, {Vector3(-1, 0, 0), Vector3(0, 0, 1), Vector3(0, 1, 0)},
        {Vector3(0, 1, 0), Vector3(1, 0, 0), Vector3(0, 0, -1)}, {Vector3(0, -1, 0), Vector3(1, 0, 0), Vector3(0, 0, 1)},
        {Vector3(0, 0, 1), Vector3(1, 0, 0), Vector3(0, 1, 0)},  {Vector3(0, 0, -1), Vector3(-1, 0, 0), Vector3(0, 1, 0)},
    };
    for (const auto& face : axes)
    {
        const int32_t first = int32_t(points.size());
        for (int j = 0; j <= quads; ++j)
            for (int i = 0; i <= quads; ++i)
            {
                const Vector3 p = face[0] * 0.5f + face[1] * (float(i) / float(quads) - 0.5f) +
                                  face[2] * (float(j) / float(quads) - 0.5f);
                const Vector3 core(std::fmax(-inner, std::fmin(inner, p.x)), std::fmax(-inner, std::fmin(inner, p.y)),
                                   std::fmax(-inner, std::fmin(inner, p.z)));
                const Vector3 out = p - core;
                const float length = Vector3::Magnitude(out);
                points.push_back(length > 0 ? core + out * (rounding / length) : p);
            }
        for (int j = 0; j < quads; ++j)
            for (int i = 0; i < quads; ++i)
            {
                const int32_t a = first + j * (quads + 1) + i, b = a + 1, c = a + quads + 1, d = c + 1;
                indices.insert(indices.end(), {a, c, b, b, c, d});
            }
    }
    return gamebench::MeshOf(points, indices);
}

// A sphere of radius 0.5: `rings` bands of `segments` quads, (rings + 1) x (segments + 1) vertices.
zx::Ref<api::Mesh> SphereMesh(int rings, int segments)
{
    std::vector<Vector3> points;
    std::vector<int32_t> indices;
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s <= segments; ++s)
        {
            const float theta = 3.14159265f * float(r) / float(rings), phi = 6.2831853f * float(s) / float(segments);
            points.push_back(Vector3(0.5f * std::sin(theta) * std::cos(phi), 0.5f * std::cos(theta),
                                     0.5f * std::sin(theta) * std::sin(phi)));
        }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s)
        {
            const int32_t a = r * (segments + 1) + s, b = a + 1, c = a + segments + 1, d = c + 1;
            indices.insert(indices.end(), {a, b, c, b, d, c});
        }
    return gamebench::MeshOf(points, indices);
}

struct QuavelBenchBody
{
    zx::Ref<game::QuavelMesh> mesh;
    int vertices = 0;
};

struct QuavelBenchScene
{
    QuavelBenchScene()
    {
        gamebench::StartEngine(true);
        physics = gamebench::StartScriptsAndPhysics({kEngineAssemblyName, zx::kGameImageName});

        // Two boxes far apart, one under each body.
        for (float x : {0.0f, 20.0f})
        {
            Velto::GameObject* ground = CreateGameObject("Ground", "Transform", nullptr);
            ground->GetTransform().SetPosition(Vector3f(x, -0.5f, 0));
            BoxCollider* box = gamebench::MakeObject<BoxCollider>();
            box->Reset();
            ground->AddComponentInternal(box);
            box->SetSize(Vector3f(6, 1, 6));
        }
        cube = Make("Cube", RoundedCubeMesh(6), game::QuavelMesh::PhysicsStyle::Cube, Vector3(0, 0.6f, 0));
        sphere = Make("Sphere", SphereMesh(30, 32), game::QuavelMesh::PhysicsStyle::Sphere, Vector3(20, 0.6f, 0));
        // Settle both on their boxes.
        for (int i = 0; i < 300; ++i)
            Frame();
    }

    QuavelBenchBody Make(const char* name, zx::Ref<api::Mesh> source, game::QuavelMesh::PhysicsStyle style, Vector3 at)
    {
        Velto::GameObject* go = CreateGameObject(name, "Transform", nullptr);
        zx::Ref<api::GameObject> handle = gamebench::Handle(go);
        handle->SetActive(false);
        handle->get_transform()->set_position(at);
        handle->AddComponent<api::MeshFilter>();
        zx::Ref<game::QuavelMesh> q = gamebench::AddScript<game::QuavelMesh>(*go, "QuavelMesh");
        q->m_SourceMesh = source;
        q->m_Style = style;
        q->m_Stiffness = 500.0f;
        q->m_DampingRatio = 20.0f;
        q->m_Drag = 1.0f;
        q->m_LockTranslationY = false;
        handle->SetActive(true);
        return {q, source->get_vertexCount()};
    }

    // One player frame of the two bodies: the fixed step, then each body's Update.
    void Frame()
    {
        physics->FixedUpdate();
        cube.mesh->Update();
        sphere.mesh->Update();
    }

    PhysicsManager* physics = nullptr;
    QuavelBenchBody cube, sphere;
};

QuavelBenchScene& GetQuavelBenchScene()
{
    static QuavelBenchScene s_Scene;
    return s_Scene;
}

constexpr int kFramesPerRound = 200;
constexpr float kKitStep = 0.02f;

// A round's CPU and wall seconds as seconds per frame.
double PerQuavelFrame(double cpuSeconds)
{
    bench::LastWallSeconds() /= kFramesPerRound;
    return cpuSeconds / kFramesPerRound;
}

// Per frame: the mesh update at rest (the points have settled, so nothing is uploaded).
double UpdateAtRest(QuavelBenchBody& body)
{
    // The first call stores where the points are now; the measured ones find them all in place.
    body.mesh->m_FirstUpdate = false;
    body.mesh->UpdateMesh();
    const int32_t uploads = body.mesh->m_MeshUploads;
    const double seconds = PerQuavelFrame(bench::Seconds([&] {
        for (int i = 0; i < kFramesPerRound; ++i)
            body.mesh->UpdateMesh();
    }));
    if (body.mesh->m_MeshUploads != uploads)
        std::printf("warning: the body at rest uploaded its mesh\n");
    return seconds;
}

// Per frame: the mesh update when every point moved (as while bouncing): the full deformation and upload.
double UpdateBouncing(QuavelBenchBody& body)
{
    const double seconds = PerQuavelFrame(bench::Seconds([&] {
        for (int i = 0; i < kFramesPerRound; ++i)
        {
            body.mesh->m_FirstUpdate = true;
            body.mesh->UpdateMesh();
        }
    }));
    body.mesh->m_FirstUpdate = false;
    return seconds;
}

// Per frame: the kit scene's fixed step of both bodies, resting, or with this body kicked upwards every 25 steps.
double KitStep(QuavelBenchBody& body, bool bouncing)
{
    NxScene* scene = GetDynamicsScene();
    auto* centre = static_cast<Rigidbody*>(
        Scripting::GetCachedPtrFromScriptingWrapper(body.mesh->m_CentralPoint->m_RigidBody3D.GetObject()));
    const double seconds = PerQuavelFrame(bench::Seconds([&] {
        for (int i = 0; i < kFramesPerRound; ++i)
        {
            if (bouncing && i % 25 == 0)
                centre->GetActor()->addForce(NxVec3(0, 4, 0), NX_IMPULSE);
            scene->simulate(kKitStep);
            scene->flushStream();
            scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
        }
    }));
    // Back to rest for the next round.
    for (int i = 0; i < 150; ++i)
        GetQuavelBenchScene().Frame();
    return seconds;
}

void BM_QuavelCubeUpdateMeshBouncing(benchmark::State& state)
{
    QuavelBenchBody& body = GetQuavelBenchScene().cube;
    for (auto _ : state)
    {
        body.mesh->m_FirstUpdate = true;
        body.mesh->UpdateMesh();
    }
    body.mesh->m_FirstUpdate = false;
}
BENCHMARK(BM_QuavelCubeUpdateMeshBouncing);

void BM_QuavelSphereUpdateMeshBouncing(benchmark::State& state)
{
    QuavelBenchBody& body = GetQuavelBenchScene().sphere;
    for (auto _ : state)
    {
        body.mesh->m_FirstUpdate = true;
        body.mesh->UpdateMesh();
    }
    body.mesh->m_FirstUpdate = false;
}
BENCHMARK(BM_QuavelSphereUpdateMeshBouncing);
} // namespace

int main(int argc, char** argv)
{
    bench::StartMemoryManagerAsPlayer();
    QuavelBenchScene& scene = GetQuavelBenchScene();
    benchmark::Initialize(&argc, argv);
    bench::RunBenchmarks();

    const int rounds = bench::RoundsArgument(argc, argv);
    for (QuavelBenchBody* body : {&scene.cube, &scene.sphere})
    {
        const std::string name = body == &scene.cube ? "9-point cube" : "26-point sphere";
        std::printf("\n%s: %d points, %d vertices\n", name.c_str(), body->mesh->m_ReferencePoints->Count(),
                    body->vertices);
        bench::RatioRounds("UpdateMesh per frame of the " + name + ", against the physics kit's fixed step of both bodies",
                           rounds,
                           {{"kit fixed step, bouncing", [body] { return KitStep(*body, true); }},
                            {"kit fixed step, at rest", [body] { return KitStep(*body, false); }},
                            {"UpdateMesh, bouncing", [body] { return UpdateBouncing(*body); }},
                            {"UpdateMesh, at rest", [body] { return UpdateAtRest(*body); }}});
    }
    benchmark::Shutdown();
    return 0;
}
