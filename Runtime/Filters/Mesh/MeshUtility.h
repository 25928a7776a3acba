// MeshUtility: stand-alone geometry routines: vertex welding, strips to triangle lists and back, and
// area-weighted normals.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/MeshSkinning.h"
#include "Runtime/GfxDevice/StrideIterator.h"
#include "Runtime/Math/Vector3.h"

// Merges vertices with equal positions (and, with weights, equal first weight and bone indices);
// remap[i] is vertex i's new index and the indices are rewritten. False, with nothing changed, when no
// vertex merged.
bool WeldVertexArray(dynamic_array<Vector3f>& positions, dynamic_array<BoneInfluence>& weights,
                     dynamic_array<uint16_t>& indices, dynamic_array<uint16_t>& remap);
bool WeldVertexArray(dynamic_array<Vector3f>& positions, dynamic_array<uint16_t>& indices,
                     dynamic_array<uint16_t>& remap);

// Area-weighted, normalised vertex normals of the triangles; unused vertices get zero.
void CalculateNormals(StrideIterator<Vector3f> positions, const uint32_t* triangles, int vertexCount,
                      int triangleCount, StrideIterator<Vector3f> normals);

// Non-degenerate triangles of the strip; odd ones reversed so all face the same way.
int CountTrianglesInStrip(const uint16_t* strip, int length);
void Destripify(const uint16_t* strip, int length, std::vector<uint32_t>& triangles);
// The array forms write CountTrianglesInStrip * 3 indices.
void Destripify(const uint16_t* strip, int length, uint16_t* triangles);
void Destripify(const uint16_t* strip, int length, uint32_t* triangles);

// One strip for the whole triangle list; false (output empty) when the list needs more than one.
bool Stripify(const uint32_t* triangles, int indexCount, std::vector<uint32_t>& strip);
