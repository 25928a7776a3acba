// MeshDeformation: the CPU deformation of one skinning record: blend shapes, then 1-, 2- or 4-bone
// skinning through the four-wide kernels for packed position/normal/tangent streams, or the generic
// loops for any other layout. The device's skinning jobs run it through the record's `deform` entry.
#pragma once

#include "Runtime/GfxDevice/MeshSkinning.h"

namespace Deformation
{
// Blend shapes into a temporary copy, then skinning; without either the source is copied.
void DeformSkinnedMesh(SkinMeshInfo& info);
// Job entry: the address of a SkinMeshInfo; returns null.
void* DeformSkinnedMeshJob(void* info);
// The generic loops, any strides and offsets.
void SkinMesh(const SkinMeshInfo& info);
// The vector kernels; false (nothing written) when the record's layout is not one they read.
bool SkinMeshOptimizedMobile(const SkinMeshInfo& info);
} // namespace Deformation
