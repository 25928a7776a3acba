// Tessellator: the polygon tessellation kit the sprite outlines are triangulated with. Contours of 2D
// points go in; triangles come out under the non-zero winding rule, as index triples into the returned
// vertex array (the input points first, then any point the kit had to add where edges cross).
#pragma once

#include <vector>

namespace tess
{
struct Result
{
    std::vector<float> vertices; // x, y per vertex
    std::vector<int> triangles;  // three vertex indices per triangle
};

class Tessellator
{
public:
    Tessellator();
    ~Tessellator();
    Tessellator(const Tessellator&) = delete;
    Tessellator& operator=(const Tessellator&) = delete;

    // `xy` holds `count` points, `stride` bytes apart, each starting with two floats.
    void AddContour(const void* xy, int stride, int count);
    // False when the kit reported an error; the result is then empty.
    bool Tessellate(Result& out);

private:
    std::vector<std::vector<double>> m_Contours;
};
} // namespace tess
