// DynamicMesh: the editable polygon mesh in which carving cuts obstacles' hulls out of one navigation
// tile: polygons touched by a hull are replaced by the convex pieces outside it, vertices are snapped to
// a fine grid and welded, and neighbours are rebuilt. Positions are relative to the tile's centre.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Vector3.h"

class DynamicMesh
{
public:
    static constexpr int kMaxVertsPerPoly = 6;
    static constexpr uint16_t kNone = 0xFFFF;
    static constexpr int kHashSize = 4096;

    struct Poly
    {
        uint16_t m_Neighbours[kMaxVertsPerPoly]; // per edge, the neighbour's index + 1; 0 for none
        uint16_t m_VertexIDs[kMaxVertsPerPoly];
        uint8_t m_VertexCount;
        uint8_t m_Status; // 0: taken over unchanged, 1: a clipped piece
    };

    typedef std::vector<Vector3f> Polygon;
    typedef std::vector<Plane> Hull;

    // The grid step is 1 / trunc(1 / x); an x above 1 (trunc 0) keeps a step of x itself, so a huge tile
    // still snaps on a finite grid.
    explicit DynamicMesh(float x);

    void Reserve(int vertices, int polygons);
    uint16_t AddVertex(const Vector3f& v);
    uint16_t AddVertexChecked(const Vector3f& v);
    void AddPolygon(const uint16_t* vertexIDs, int data, int count);
    void AddPolygon(const Polygon& positions, int data, uint8_t status);
    // Replaces the polygons each hull touches by the pieces outside it; true when any polygon changed.
    bool ClipPolys(const std::vector<Hull>& hulls);
    void FindNeighbors();

    int GetPolyCount() const { return static_cast<int>(m_Polys.size()); }
    int GetVertexCount() const { return static_cast<int>(m_Vertices.size()); }
    const Poly& GetPoly(int i) const { return m_Polys[i]; }
    const Vector3f& GetVertex(int i) const { return m_Vertices[i]; }
    int GetData(int i) const { return m_Data[i]; }
    float GetQuantization() const { return m_Quantization; }

    Vector3f Snap(const Vector3f& v) const;

    // The building blocks, public for their tests.
    // -1: the polygon lies inside the plane; 1: outside; 0: `out` holds the inside part.
    int SplitPoly(Polygon& out, const Polygon& poly, const Plane& plane, std::vector<uint8_t>& codes, int planeIndex) const;
    void Intersection(Polygon& poly, const Hull& hull, Polygon& scratch, std::vector<uint8_t>& codes) const;
    void Subtract(std::vector<Polygon>& pieces, const Polygon& outer, Polygon& inner, const std::vector<uint8_t>& codes,
                  const Hull& hull) const;
    void MergePolygons(std::vector<Polygon>& pieces) const;
    static bool MergePolygon(Polygon& out, const Polygon& a, const Polygon& b);

private:
    int HashBucket(const Vector3f& snapped) const;
    uint16_t Append(const Vector3f& snapped);
    void RemoveUnusedVertices();
    void ConnectPolygons();
    // Adds the triangle unless it is degenerate before or after snapping the inner vertices it names.
    void EmitTriangle(std::vector<Polygon>& pieces, Vector3f t0, Vector3f t1, Vector3f t2, bool snap0, bool snap1,
                      bool snap2, bool* degenerate) const;

    std::vector<Poly> m_Polys;
    std::vector<Vector3f> m_Vertices;
    std::vector<int> m_Data;
    std::vector<uint16_t> m_HashHeads;
    std::vector<uint16_t> m_HashChain;
    float m_Quantization;
};
