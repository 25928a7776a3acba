// Cloth: one step of a 32 x 32 cloth (1,024 particles) through the kit against the same soft body stepped
// directly in Bullet, and the cloth renderer's refill of 1,024 vertices against a plain copy of as many
// bytes.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>
#include <BulletSoftBody/btSoftBodyHelpers.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include <cstring>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/ClothRenderer.h"
#include "Runtime/Dynamics/InteractiveCloth.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Utilities/LogAssert.h"
#include "bench/BenchParts.h"
#include "bench/RatioRounds.h"

namespace
{
// Compares cloth at two levels: stepping the simulation and rewriting the render vertices. Grid
// supplies the patch for the kit's cloth and for the mesh behind the renderer, while the Bullet
// reference makes a patch with as many nodes at the same place. The two step benchmarks build and
// tear down their own world on each call. The refill benchmark instead uses an engine that
// StartClothRenderer brings up once and keeps, and main has to start the memory manager before
// that happens.
const int kSide = 32;
// Both step benchmarks advance by this same time, so their figures can be set side by side.
const float kStep = 1.0f / 60.0f;

// The grid's points and triangles, 1 m wide, in the xz plane.
void Grid(std::vector<NxVec3>& points, std::vector<NxU16>& indices)
{
    // Points are stored row by row, so the index of a point is z * kSide + x. Dividing by kSide -
    // 1 makes the last point fall exactly on 1, and needs kSide to be at least 2.
    for (int z = 0; z < kSide; ++z)
        for (int x = 0; x < kSide; ++x)
            points.push_back(NxVec3(float(x) / (kSide - 1), 0, float(z) / (kSide - 1)));
    for (int z = 0; z + 1 < kSide; ++z)
        for (int x = 0; x + 1 < kSide; ++x)
        {
            // Cell x = 2, z = 1 has a = 34, b = 35, c = 66, d = 67 and gives triangles 34, 66, 35
            // and 35, 66, 67. This winding faces +y, in agreement with the normals set in
            // StartClothRenderer. The largest index is 1,023; 16 bits would hold up to a side of
            // 256.
            const NxU16 a = NxU16(z * kSide + x), b = NxU16(a + 1), c = NxU16(a + kSide), d = NxU16(c + 1);
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }
}

void BM_KitClothStep(benchmark::State& state)
{
    NxPhysicsSDK* sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION);
    NxSceneDesc sceneDesc;
    sceneDesc.gravity = NxVec3(0, -9.81f, 0);
    NxScene* scene = sdk->createScene(sceneDesc);
    std::vector<NxVec3> points;
    std::vector<NxU16> indices;
    Grid(points, indices);
    NxClothMeshDesc meshDesc;
    meshDesc.numVertices = NxU32(points.size());
    meshDesc.numTriangles = NxU32(indices.size() / 3);
    // The strides follow from the arrays: three 4-byte floats per point and three 2-byte indices
    // per triangle. The 16-bit flag has to match the index type.
    meshDesc.pointStrideBytes = 12;
    meshDesc.triangleStrideBytes = 6;
    meshDesc.points = points.data();
    meshDesc.triangles = indices.data();
    meshDesc.flags = NX_MF_16_BIT_INDICES;
    NxMemoryStream stream;
    // Cooking writes the mesh into the memory stream, and createClothMesh below reads it from
    // there.
    NxCookClothMesh(meshDesc, stream);
    // The cloth writes its results straight into these buffers and the two counters through the
    // pointers in desc.meshData. They must not be resized or go out of scope while the scene
    // exists.
    std::vector<NxVec3> positions(points.size()), normals(points.size());
    std::vector<NxU16> written(indices.size());
    NxU32 vertexCount = 0, indexCount = 0;
    NxClothDesc desc;
    desc.clothMesh = sdk->createClothMesh(stream);
    desc.globalPose.t = NxVec3(0, 5, 0);
    desc.flags = NX_CLF_GRAVITY | NX_CLF_BENDING;
    desc.meshData.verticesPosBegin = positions.data();
    desc.meshData.verticesNormalBegin = normals.data();
    desc.meshData.verticesPosByteStride = desc.meshData.verticesNormalByteStride = 12;
    desc.meshData.maxVertices = NxU32(positions.size());
    desc.meshData.numVerticesPtr = &vertexCount;
    desc.meshData.indicesBegin = written.data();
    desc.meshData.indicesByteStride = 2;
    desc.meshData.maxIndices = NxU32(written.size());
    desc.meshData.numIndicesPtr = &indexCount;
    desc.meshData.flags = NX_MDF_16_BIT_INDICES;
    scene->createCloth(desc);
    for (auto _ : state)
    {
        scene->simulate(kStep);
        scene->flushStream();
        // Passing true blocks until the step has finished, so an iteration covers the whole
        // simulation and not just its start.
        scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    }
    // The kit goes before the local buffers are destroyed at the end of the function, so no cloth
    // is left pointing at them.
    NxReleasePhysicsSDK(sdk);
}
BENCHMARK(BM_KitClothStep)->Unit(benchmark::kMicrosecond);

// The reference: the same patch as a Bullet soft body (stretch links and bending links) in a soft world.
void BM_BulletSoftBodyStep(benchmark::State& state)
{
    // The world uses the four objects declared before it. Locals are destroyed in reverse order,
    // so the world goes first, while they still exist.
    btSoftBodyRigidBodyCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btSoftRigidDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));
    // Soft bodies take gravity from the world info and not from the world's own setting, so it is
    // given in both places.
    world.getWorldInfo().m_gravity = btVector3(0, -9.81f, 0);
    // The 0 after the resolution pins no corner, so the patch falls freely as the kit's cloth
    // does. The final true adds diagonal links.
    btSoftBody* body = btSoftBodyHelpers::CreatePatch(world.getWorldInfo(), btVector3(0, 5, 0), btVector3(1, 5, 0),
                                                      btVector3(0, 5, 1), btVector3(1, 5, 1), kSide, kSide, 0, true);
    // Bending links join nodes two links apart, which makes the patch resist folding.
    body->generateBendingConstraints(2);
    body->m_cfg.piterations = 5;
    world.addSoftBody(body);
    for (auto _ : state)
        world.stepSimulation(kStep, 0, kStep);
    // The world does not own the body: it has to be taken out before it is deleted, or the world
    // would keep a dangling pointer.
    world.removeSoftBody(body);
    delete body;
}
BENCHMARK(BM_BulletSoftBodyStep)->Unit(benchmark::kMicrosecond);

// ---- The renderer's refill -----------------------------------------------------------------------

bool Quiet(LogType, const char*, va_list) { return false; }

template<class T>
T* Make()
{
    return static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObjectLabel, kCreateOnMainThread));
}

NullGfxDevice s_Device;

ClothRenderer& StartClothRenderer()
{
    // The library may call a benchmark function several times while it looks for an iteration
    // count. The stored pointer makes those later calls skip the engine start.
    static ClothRenderer* s_Renderer = nullptr;
    if (s_Renderer)
        return *s_Renderer;
    SetGfxDevice(&s_Device);
    RuntimeInitialize();
    RegisterAllClasses();
    RegisterClass_Cloth();
    RegisterClass_InteractiveCloth();
    RegisterClass_ClothRenderer();
    Object::InitializeAllClasses();
    Object::CallInitializeClass();
    Velto::GameObject::InitializeMessageIdentifiers();
    Velto::GameObject::InitializeMessageHandlers();
    ManagerContextInitializeClasses();
    SetLogEntryHandler(&Quiet);
    PhysicsManager* manager = Make<PhysicsManager>();
    manager->Reset();
    SetManagerPtrInContext(kPhysicsManager, manager);
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);

    std::vector<NxVec3> points;
    std::vector<NxU16> indices;
    Grid(points, indices);
    std::vector<Vector3f> positions, normals;
    std::vector<Vector2f> uv;
    for (const NxVec3& p : points)
    {
        positions.push_back(Vector3f(p.x, p.y, p.z));
        normals.push_back(Vector3f(0, 1, 0));
        uv.push_back(Vector2f(p.x, p.z));
    }
    // The mesh is given 32-bit indices, so the grid's 16-bit ones are widened first.
    std::vector<uint32_t> triangles(indices.begin(), indices.end());
    Mesh* mesh = Make<Mesh>();
    mesh->SetVertices(positions.data(), positions.size());
    mesh->SetNormals(normals.data(), normals.size());
    mesh->SetUv(0, uv.data(), uv.size());
    mesh->SetSubMeshCount(1);
    mesh->SetIndices(triangles.data(), triangles.size(), 0, kPrimitiveTriangles);

    Velto::GameObject* go = Make<Velto::GameObject>();
    go->Reset();
    Transform* transform = Make<Transform>();
    transform->Reset();
    go->AddComponentInternal(transform);
    go->AwakeFromLoad(kDefaultAwakeFromLoad);
    go->Activate();
    Velto::InteractiveCloth* cloth = Make<Velto::InteractiveCloth>();
    cloth->Reset();
    // The mesh is assigned before the cloth is attached and awakened, so it is already there when
    // the cloth sets itself up. The renderer follows on the same game object once the cloth is in
    // place.
    cloth->SetMesh(mesh);
    go->AddComponentInternal(cloth);
    cloth->AwakeFromLoad(kDefaultAwakeFromLoad);
    s_Renderer = Make<ClothRenderer>();
    s_Renderer->Reset();
    go->AddComponentInternal(s_Renderer);
    s_Renderer->AwakeFromLoad(kDefaultAwakeFromLoad);
    // Fetches the vertices once outside the timed loop, which then measures the refill by itself.
    s_Renderer->UpdateClothVerticesFromPhysics();
    return *s_Renderer;
}

// Positions, normals and uv0 interleaved: 32 bytes a vertex.
void BM_ClothRendererRefill1024(benchmark::State& state)
{
    ClothRenderer& renderer = StartClothRenderer();
    for (auto _ : state)
        renderer.UpdateClothVBOImmediate(1 | 2 | 8);
}
BENCHMARK(BM_ClothRendererRefill1024)->Unit(benchmark::kMicrosecond);

void BM_PlainCopy1024x32Bytes(benchmark::State& state)
{
    // 1,024 vertices of 12 + 12 + 8 bytes make 32,768 bytes, the amount the refill produces.
    std::vector<uint8_t> from(kSide * kSide * 32, 1), to(from.size());
    for (auto _ : state)
    {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        // Together with DoNotOptimize this makes the compiler treat the copied bytes as observed.
        // Otherwise it could drop the copy, as nothing reads the result.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainCopy1024x32Bytes)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    bench::StartMemoryManagerAsPlayer();
    benchmark::Initialize(&argc, argv);
    bench::RunBenchmarks();
    return 0;
}
