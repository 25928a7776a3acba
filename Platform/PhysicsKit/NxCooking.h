// Cooking: turns triangle and convex mesh descriptions into byte streams the SDK reads back.
#pragma once

#include "Platform/PhysicsKit/NxCloth.h"
#include "Platform/PhysicsKit/NxMeshDesc.h"
#include "Platform/PhysicsKit/NxStream.h"

bool NxInitCooking(NxUserOutputStream* outputStream = nullptr);
void NxCloseCooking();
bool NxCookTriangleMesh(const NxTriangleMeshDesc& desc, NxStream& stream);
bool NxCookConvexMesh(const NxConvexMeshDesc& desc, NxStream& stream);
// Cloth meshes with 16-bit indices hold at most 65,536 vertices.
bool NxCookClothMesh(const NxClothMeshDesc& desc, NxStream& stream);

// Limits on cooked data; larger inputs are refused with an error instead of allocating.
const NxU32 kNxMaxCookedVertices = 1u << 22;
const NxU32 kNxMaxCookedTriangles = 1u << 22;
const NxU32 kNxMaxHullVertices = 255;
