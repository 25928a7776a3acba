// GenerateSpriteOutline: the pixel window of the sprite's rectangle, the generator's paths converted to
// local units, and the triangulation through the tessellator kit.
#include "Runtime/Graphics/SpriteOutline.h"

#include <algorithm>
#include <cmath>

#include "Platform/Tess/Tessellator.h"
#include "Runtime/Geometry/SpriteMeshGenerator.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// 16-bit indices reach this many positions.
const size_t kMaxSpriteMeshPositions = 65536;
} // namespace

// Both outputs stay untouched when the generator has no path, but a tessellator failure comes
// after the clear and leaves them empty, so the vectors hold a result only on true.
bool DecomposeSpriteOutline(const SpriteMeshGenerator& generator, std::vector<Vector2f>& positions,
                            std::vector<int>& indices)
{
    if (generator.GetPathCount() == 0)
        return false;
    positions.clear();
    indices.clear();
    tess::Tessellator tessellator;
    // The contours own the point storage for the whole call, so the pointers handed to AddContour
    // stay valid until Tessellate has run.
    std::vector<std::vector<Vector2f>> contours(generator.GetPathCount());
    for (size_t i = 0; i < generator.GetPathCount(); ++i)
    {
        contours[i] = generator.GetOptimizedPath(i);
        if (!contours[i].empty())
            tessellator.AddContour(contours[i].data(), int(sizeof(Vector2f)), int(contours[i].size()));
    }
    tess::Result result;
    if (!tessellator.Tessellate(result))
        return false;
    for (size_t t = 0; t < result.triangles.size(); ++t)
    {
        // Result vertices are a flat x, y list: triangle entry 3 reads its position from elements
        // 6 and 7.
        const size_t v = size_t(result.triangles[t]) * 2;
        const Vector2f p(result.vertices[v], result.vertices[v + 1]);
        // A linear search welds corners within 1e-5 on both axes to the first such position, so
        // neighbouring triangles share an index. The value positions.size() stands for "not found"
        // and is also the index the pushed point gets.
        size_t found = positions.size();
        for (size_t k = 0; k < positions.size(); ++k)
            if (std::fabs(positions[k].x - p.x) <= 1e-5f && std::fabs(positions[k].y - p.y) <= 1e-5f)
            {
                found = k;
                break;
            }
        if (found == positions.size())
            positions.push_back(p);
        indices.push_back(int(found));
    }
    // Rounds to whole mask pixels, halves upward: 2.5 becomes 3 and -2.5 becomes -2. This runs
    // after the welding, so two points that round to the same pixel stay separate entries and the
    // indices remain valid.
    for (Vector2f& p : positions)
        p = Vector2f(std::floor(p.x + 0.5f), std::floor(p.y + 0.5f));
    return true;
}

bool StoreSpriteMesh(const std::vector<Vector2f>& positions, const std::vector<int>& triangles,
                     std::vector<SpriteVertex>& vertices, std::vector<uint16_t>& indices)
{
    if (triangles.empty())
        return false;
    // Exactly 65536 positions still pass, since the highest index is then 65535. Both refusals
    // come before the clears, which keeps an earlier mesh intact.
    if (positions.size() > kMaxSpriteMeshPositions)
    {
        ErrorString(Format("Sprite outline mesh needs %d positions; 16-bit indices reach %d. The mesh was not "
                           "generated.",
                           int(positions.size()), int(kMaxSpriteMeshPositions)));
        return false;
    }
    vertices.clear();
    indices.clear();
    // Reversed end to end, which also turns every triangle's winding.
    for (auto it = triangles.rbegin(); it != triangles.rend(); ++it)
        indices.push_back(uint16_t(*it));
    for (const Vector2f& p : positions)
        vertices.push_back(SpriteVertex{{p.x, p.y, 0.0f}, {0.0f, 0.0f}});
    return true;
}

void GenerateSpriteOutline(PPtr<Texture2D> texture, float pixelsPerUnit, const Rectf& rect, const Vector2f& offset,
                           float detail, uint8_t alphaTolerance, bool holeDetection, unsigned extrude, int mode,
                           std::vector<std::vector<Vector2f>>* paths, std::vector<SpriteVertex>* vertices,
                           std::vector<uint16_t>* indices, Rectf* bounds, Vector4f* uvTransform)
{
    Texture2D* tex = texture.Resolve();
    if (tex == nullptr)
        return;
    const int texWidth = tex->GetDataWidth(), texHeight = tex->GetDataHeight();
    int x0, y0, x1, y1;
    GetSpriteMeshRectPixelBounds(texWidth, texHeight, rect, x0, y0, x1, y1);
    // A window starting left of or below the texture is cut to the texture before anything is copied.
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    // An inverted or fully cut range gives a size of 0 rather than a negative one, which would
    // turn into a huge size_t below.
    const int w = std::max(x1 - x0, 0), h = std::max(y1 - y0, 0);
    std::vector<ColorRGBA32> all;
    bool readable = tex->IsReadable() && texWidth > 0 && texHeight > 0;
    if (readable)
    {
        all.resize(size_t(texWidth) * size_t(texHeight));
        readable = tex->GetPixels32(0, all.data());
    }
    if (!readable)
    {
        ErrorString("Sprite outline generation failed - could not read texture pixel data. Did you forget to make "
                    "the texture readable?");
        return;
    }
    std::vector<ColorRGBA32> window(size_t(w) * size_t(h));
    // Copies row by row because the window is narrower than the texture: with texWidth 64, x0 10
    // and y0 5, window row 2 starts at 7 * 64 + 10 = 458. Only the left and bottom edges are cut
    // here, so x1 and y1 must already lie within the texture.
    for (int y = 0; y < h; ++y)
        std::copy_n(all.begin() + (size_t(y0 + y) * size_t(texWidth) + size_t(x0)), size_t(w),
                    window.begin() + size_t(y) * size_t(w));
    // The full copy is no longer needed once the window is cut out. clear() alone would keep its
    // capacity while the generator works.
    all.clear();
    all.shrink_to_fit();

    SpriteMeshGenerator generator;
    generator.MakeShape(window.data(), w, h, detail, alphaTolerance, holeDetection, extrude, 1.0f, mode);

    const float cx = float(w) * 0.5f + offset.x - (rect.x - float(x0));
    const float cy = float(h) * 0.5f + offset.y - (rect.y - float(y0));
    // Turns window pixels into local units. For a window 20 pixels wide that starts exactly at
    // rect.x, with no offset and 100 pixels per unit, cx is 10 and pixel 15 becomes 0.05.
    auto toLocal = [&](const Vector2f& p) {
        return Vector2f((p.x - cx) / pixelsPerUnit, (p.y - cy) / pixelsPerUnit);
    };
    if (uvTransform != nullptr)
        *uvTransform = Vector4f(pixelsPerUnit, cx + rect.x, pixelsPerUnit, cy + rect.y);
    if (paths != nullptr)
    {
        paths->resize(generator.GetPathCount());
        for (size_t i = 0; i < generator.GetPathCount(); ++i)
        {
            std::vector<Vector2f> points = generator.GetOptimizedPath(i);
            for (Vector2f& p : points)
                p = toLocal(p);
            (*paths)[i].swap(points);
        }
    }
    // The mesh needs both vectors; with only one given, neither is filled. If the triangulation or
    // the store fails, both keep what they held before.
    if (vertices != nullptr && indices != nullptr)
    {
        std::vector<Vector2f> positions;
        std::vector<int> triangles;
        if (DecomposeSpriteOutline(generator, positions, triangles))
        {
            for (Vector2f& p : positions)
                p = toLocal(p);
            StoreSpriteMesh(positions, triangles, *vertices, *indices);
        }
    }
    // Without bounds from the generator, the whole window in pixels is reported.
    if (bounds != nullptr && !generator.FindBounds(*bounds))
        *bounds = Rectf(0.0f, 0.0f, float(w), float(h));
}
