// Polygon2D: an ordered list of closed point paths in local 2D space, the shape of 2D polygon colliders.
// Paths are kept as given; those traced from sprites run counter-clockwise around outlines and clockwise
// around holes.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Math/Vector2.h"

class Sprite;

struct Polygon2D
{
    typedef std::vector<Vector2f> Path;
    std::vector<Path> m_Paths;

    // One path: the square (-1, -1), (-1, 1), (1, 1), (1, -1).
    Polygon2D() { Reset(); }
    void Reset();

    static const char* GetTypeString() { return "Polygon2D"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Paths, "m_Paths");
    }

    size_t GetPathCount() const { return m_Paths.size(); }
    const Path& GetPath(size_t i) const { return m_Paths[i]; }
    void SetPathCount(int count) { m_Paths.resize(count < 0 ? 0 : size_t(count)); }
    // Index 0 on an empty list adds the first path; an index outside the list logs an error and changes
    // nothing.
    void SetPath(int index, const Path& path);
    // Replaces every path by the sprite's traced outline (extrude 0), moved by the shift; no path when the
    // sprite's texture is missing or unreadable.
    void GenerateFrom(const Sprite& sprite, const Vector2f& shift, float detail, uint8_t alphaTolerance,
                      bool holeDetection);
};
