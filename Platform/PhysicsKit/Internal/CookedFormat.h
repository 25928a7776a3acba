// The cooked mesh byte format shared by the cooker and the SDK's mesh readers.
#pragma once

#include <LinearMath/btVector3.h>

#include <vector>

#include "Platform/PhysicsKit/NxStream.h"

const NxU32 kNxCookedTriangleMagic = 0x4D544B56; // "VKTM"
const NxU32 kNxCookedConvexMagic = 0x58434B56;   // "VKCX"
const NxU32 kNxCookedClothMagic = 0x4C434B56;  // "VKCL"
const NxU32 kNxCookedVersion = 1;

// Read cooked data; on failure error names the fault and the result is false.
bool NxReadCookedTriangles(const NxStream& stream, std::vector<btVector3>& vertices, std::vector<int>& indices,
                           const char*& error);
bool NxReadCookedConvex(const NxStream& stream, std::vector<btVector3>& vertices, const char*& error);
// Cloth meshes: points, triangles (three indices each) and the tearable flag.
bool NxReadCookedCloth(const NxStream& stream, std::vector<NxVec3>& vertices, std::vector<NxU32>& indices,
                       bool& tearable, const char*& error);
