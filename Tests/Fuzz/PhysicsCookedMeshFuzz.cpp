// Fuzz target: the physics kit's readers of cooked triangle and convex meshes. The same bytes are offered
// as both; an accepted mesh becomes a static shape that a falling body lands on and rays are cast at.
// fuzz-link: velto_physicskit
#include <vector>

#include "Platform/PhysicsKit/NxCooking.h"
#include "Platform/PhysicsKit/NxPhysicsSDK.h"
#include "Tests/Fuzz/Support/FuzzSupport.h"

namespace
{
struct FuzzWorld
{
    FuzzWorld()
    {
        sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION);
        NxSceneDesc desc;
        desc.gravity = NxVec3(0, -9.81f, 0);
        desc.maxTimestep = 1.0f / 60.0f;
        desc.timeStepMethod = NX_TIMESTEP_FIXED;
        scene = sdk->createScene(desc);
    }
    ~FuzzWorld() { NxReleasePhysicsSDK(sdk); }

    // Places the shape, drops a ball on it for a few steps and casts rays from the six directions.
    void Exercise(const NxShapeDesc& shape)
    {
        NxActorDesc fixed;
        fixed.shapes.push_back(&shape);
        if (scene->createActor(fixed) == nullptr)
            return;
        NxSphereShapeDesc ball;
        ball.radius = 0.25f;
        NxBodyDesc body;
        NxActorDesc falling;
        falling.shapes.push_back(&ball);
        falling.body = &body;
        falling.density = 1;
        falling.globalPose.t = NxVec3(0.1f, 3, 0.2f);
        scene->createActor(falling);
        for (int step = 0; step < 10; ++step)
        {
            scene->simulate(1.0f / 60.0f);
            scene->flushStream();
            scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
        }
        const NxVec3 directions[] = {NxVec3(1, 0, 0), NxVec3(-1, 0, 0), NxVec3(0, 1, 0),
                                     NxVec3(0, -1, 0), NxVec3(0, 0, 1), NxVec3(0, 0, -1)};
        for (const NxVec3& direction : directions)
        {
            NxRay ray;
            ray.orig = direction * -100.0f + NxVec3(0.05f, 0.1f, 0.15f);
            ray.dir = direction;
            NxRaycastHit hit;
            scene->raycastClosestShape(ray, NX_ALL_SHAPES, hit, 0xffffffff, 1000.0f);
        }
    }

    NxPhysicsSDK* sdk = nullptr;
    NxScene* scene = nullptr;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartFoundation();
    NxMemoryStream stream;
    stream.storeBuffer(data, static_cast<NxU32>(size));
    {
        FuzzWorld world;
        stream.rewind();
        if (NxTriangleMesh* mesh = world.sdk->createTriangleMesh(stream))
        {
            NxTriangleMeshShapeDesc shape;
            shape.meshData = mesh;
            world.Exercise(shape);
        }
    }
    {
        FuzzWorld world;
        stream.rewind();
        if (NxConvexMesh* mesh = world.sdk->createConvexMesh(stream))
        {
            NxConvexShapeDesc shape;
            shape.meshData = mesh;
            world.Exercise(shape);
        }
    }
    return 0;
}
