// The 3D physics kit: one include for everything the physics module uses.
//
//  NxPhysicsSDK.h   SDK: parameters, scenes, cooked meshes, height fields, skeletons
//  NxScene.h        scene: stepping, actors, joints, materials, filtering, reports, queries
//  NxActor.h        static and dynamic actors: pose, mass, velocities, forces, sleep
//  NxShape.h        shapes of every kind, wheel shapes
//  NxJoint.h        distance (spring), revolute and six-axis joints
//  NxCooking.h      cooking of triangle and convex meshes into byte streams
//  NxController.h   capsule character controllers
//  NxCloth.h        cloth meshes and cloths (over soft bodies)
//
// Built over Bullet; no Bullet type appears in these headers. Scenes with fixed timing step in
// whole steps and repeat exactly, which tests rely on.
#pragma once

#include "Platform/PhysicsKit/NxController.h"
#include "Platform/PhysicsKit/NxCooking.h"
#include "Platform/PhysicsKit/NxPhysicsSDK.h"
