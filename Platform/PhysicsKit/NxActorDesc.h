// Actor and body descriptions: a static actor has no body description.
#pragma once

#include <vector>

#include "Platform/PhysicsKit/NxShapeDesc.h"

struct NxBodyDesc
{
    NxMat34 massLocalPose;
    NxVec3 massSpaceInertia{0, 0, 0}; // computed from the shapes when zero and mass is zero
    float mass = 0;
    NxVec3 linearVelocity;
    NxVec3 angularVelocity;
    float wakeUpCounter = 0.4f;
    float linearDamping = 0;
    float angularDamping = 0.05f;
    float maxAngularVelocity = -1; // the SDK default when negative
    float CCDMotionThreshold = 0;
    NxU32 flags = NX_BF_VISUALIZATION | NX_BF_ENERGY_SLEEP_TEST;
    float sleepLinearVelocity = -1;
    float sleepAngularVelocity = -1;
    NxU32 solverIterationCount = 4;
    float sleepEnergyThreshold = -1;
    float sleepDamping = 0;
    float contactReportThreshold = NX_MAX_F32;
    void setToDefault() { *this = NxBodyDesc(); }
    bool isValid() const;
};

struct NxActorDesc
{
    NxMat34 globalPose;
    const NxBodyDesc* body = nullptr;
    float density = 0;
    NxU32 flags = 0;
    NxActorGroup group = 0;
    void* userData = nullptr;
    const char* name = nullptr;
    // Not owned; read during creation only.
    std::vector<const NxShapeDesc*> shapes;
    void setToDefault() { *this = NxActorDesc(); }
    bool isValid() const;
};
