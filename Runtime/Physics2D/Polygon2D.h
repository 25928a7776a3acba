// Polygon2D: closed paths of 2D points, stored as their one field m_Paths. Kept here until sprites bring
// their own outline type; the sprite outline source is not part of it.
#pragma once

#include <vector>

#include "Runtime/Math/Vector2.h"

struct Polygon2D
{
    typedef std::vector<Vector2f> Path;
    std::vector<Path> m_Paths;

    static const char* GetTypeString() { return "Polygon2D"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Paths, "m_Paths");
    }

    size_t GetPathCount() const { return m_Paths.size(); }
    const Path& GetPath(size_t i) const { return m_Paths[i]; }
    void SetPathCount(size_t count) { m_Paths.resize(count); }
    void SetPath(size_t i, const Path& path) { m_Paths[i] = path; }
};
