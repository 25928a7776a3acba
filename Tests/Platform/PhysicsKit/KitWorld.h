// Test world for the physics kit: an SDK and one scene stepped in fixed steps, with helpers
// that build common actors.
#pragma once

#include <gtest/gtest.h>

#include "Platform/PhysicsKit/NxCooking.h"
#include "Platform/PhysicsKit/NxPhysicsSDK.h"

// A triangle mesh over `points` and 16-bit `triangles`, as cooking takes it.
inline NxTriangleMeshDesc MeshDesc16(const float (*points)[3], NxU32 pointCount, const NxU16 (*triangles)[3],
                                     NxU32 triangleCount)
{
    // The strides describe packed data: three floats make 12 bytes and three 16-bit indices make
    // 6. The descriptor points at the caller's arrays, so they must outlive its use.
    NxTriangleMeshDesc d;
    d.numVertices = pointCount;
    d.numTriangles = triangleCount;
    d.pointStrideBytes = 12;
    d.triangleStrideBytes = 6;
    d.points = points;
    d.triangles = triangles;
    d.flags = NX_MF_16_BIT_INDICES;
    return d;
}

struct KitWorld
{
    // One value serves as both the scene's fixed timestep and the time passed to simulate, so each
    // pass through Step's loop advances the scene by one step.
    explicit KitWorld(float step = 1.0f / 60.0f, NxVec3 gravity = NxVec3(0, -9.81f, 0)) : dt(step)
    {
        sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION);
        NxSceneDesc desc;
        desc.gravity = gravity;
        desc.maxTimestep = step;
        desc.timeStepMethod = NX_TIMESTEP_FIXED;
        scene = sdk->createScene(desc);
    }
    // Only the SDK is released here, so pointers obtained through the world must not be used after
    // it.
    ~KitWorld() { NxReleasePhysicsSDK(sdk); }
    KitWorld(const KitWorld&) = delete;
    KitWorld& operator=(const KitWorld&) = delete;

    void Step(int steps = 1)
    {
        for (int i = 0; i < steps; ++i)
        {
            scene->simulate(dt);
            // The queued step has to be flushed before the blocking fetch, which waits until the
            // results are in.
            scene->flushStream();
            scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
        }
    }

    NxActor* Add(const NxShapeDesc& shape, const NxVec3& pos, float mass = 0, NxActorGroup group = 0)
    {
        // A mass of 0 leaves desc.body null, which makes the actor static. The group here is the
        // actor's, while Box and Sphere put theirs on the shape.
        NxBodyDesc body;
        NxActorDesc desc;
        desc.globalPose.t = pos;
        desc.shapes.push_back(&shape);
        desc.group = group;
        if (mass > 0)
        {
            desc.body = &body;
            // The density serves creation only; updateMassFromShapes then scales the total to the
            // requested mass.
            desc.density = 1;
        }
        NxActor* actor = scene->createActor(desc);
        if (actor && mass > 0)
            actor->updateMassFromShapes(0, mass);
        return actor;
    }

    NxActor* Box(const NxVec3& pos, const NxVec3& half, float mass = 0, NxCollisionGroup group = 0)
    {
        NxBoxShapeDesc box;
        box.dimensions = half;
        box.group = group;
        return Add(box, pos, mass);
    }

    NxActor* Sphere(const NxVec3& pos, float radius, float mass = 0, NxCollisionGroup group = 0)
    {
        NxSphereShapeDesc sphere;
        sphere.radius = radius;
        sphere.group = group;
        return Add(sphere, pos, mass);
    }

    // A large static slab whose top face is at y = 0.
    NxActor* Ground() { return Box(NxVec3(0, -0.5f, 0), NxVec3(50, 0.5f, 50)); }

    float dt;
    NxPhysicsSDK* sdk = nullptr;
    NxScene* scene = nullptr;
};
