// Polygon2D: the default square, path edits and paths traced from a sprite.
#include "Runtime/Graphics/Polygon2D.h"

#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Utilities/LogAssert.h"

// Holds and edits the point paths of a 2D polygon, which start as one square, are replaced singly
// by index, or are traced anew from a sprite.
void Polygon2D::Reset()
{
    m_Paths.resize(1);
    m_Paths[0] = {Vector2f(-1.0f, -1.0f), Vector2f(-1.0f, 1.0f), Vector2f(1.0f, 1.0f), Vector2f(1.0f, -1.0f)};
}

void Polygon2D::SetPath(int index, const Path& path)
{
    // Lets a caller fill an empty polygon through index 0 without setting a path count first.
    if (index == 0 && m_Paths.empty())
        m_Paths.resize(1);
    if (index < 0 || size_t(index) >= m_Paths.size())
    {
        ErrorString("Failed setting path. Index is out of bounds.");
        return;
    }
    m_Paths[size_t(index)] = path;
}

void Polygon2D::GenerateFrom(const Sprite& sprite, const Vector2f& shift, float detail, uint8_t alphaTolerance,
                             bool holeDetection)
{
    // Old paths go first, so none survive when the trace yields nothing.
    m_Paths.clear();
    sprite.GenerateOutline(detail, alphaTolerance, holeDetection, m_Paths, 0);
    if (shift.x == 0.0f && shift.y == 0.0f)
        return;
    for (Path& path : m_Paths)
        for (Vector2f& p : path)
        {
            p.x += shift.x;
            p.y += shift.y;
        }
}
