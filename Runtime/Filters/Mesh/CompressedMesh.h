// CompressedMesh: the packed stored form of a mesh: positions, texture coordinates, normals, tangents,
// colours, bone weights and indices quantised into bit streams. It exists only while a mesh is read or
// written.
#pragma once

#include "Runtime/Filters/Mesh/PackedBitVector.h"

class Mesh;

class CompressedMesh
{
public:
    DECLARE_SERIALIZE(CompressedMesh)

    // Packs the mesh's data with the bit sizes of level 1 (low), 2 (medium) or 3 (high).
    void Compress(Mesh& mesh, int level);
    // Decodes into the mesh: indices, vertex channels, bind poses and bone weights. A vector that does
    // not fit its item counts is dropped with an error; the rest still decodes.
    void Decompress(Mesh& mesh) const;

    PackedFloatVector m_Vertices;
    PackedFloatVector m_UV;
    PackedFloatVector m_BindPoses;
    PackedFloatVector m_Normals;
    PackedFloatVector m_Tangents;
    PackedIntVector m_Weights;
    PackedIntVector m_NormalSigns;
    PackedIntVector m_TangentSigns;
    PackedIntVector m_BoneIndices;
    PackedIntVector m_Triangles;
    PackedIntVector m_Colors;
};

// Bits per value of each compression level (1 low, 2 medium, 3 high; 0 for other levels).
int GetCompressionPositionBits(int level);
int GetCompressionUVBits(int level);
int GetCompressionNormalBits(int level);
