// Sprite fills: every quad goes through one appender that counts the quads of the current fill, so tiling
// with a tiny tile (or over a huge or non-finite area) stops at what one draw call can hold.
#include "WidgetKit/Widgets/UISpriteFill.h"

#include <cmath>
#include <string>
#include <utility>

#include "Runtime/Export/ScriptApi/Debug.h"
#include "Runtime/Export/ScriptApi/Mathf.h"

namespace kit
{
namespace
{
// Turns a widget's rectangle, texture rectangles and fill settings into quads appended to three
// parallel lists. Fill picks a routine by sprite type; each routine works out its positions and
// texture coordinates and passes them to its own SpriteQuadSink, which counts quads and refuses
// more at the limit. Flips are handled by exchanging texture edges, so positions keep running from
// low to high. Radial fills cut a quad's corners by an angle, applying the same cut to positions
// and texture coordinates. The one state kept between fills is this flag, which limits the warning
// to one.
bool s_SpriteFillLimitWarned = false;

// Made afresh for each fill, so the count covers that fill and not what the lists already held. It
// keeps references to the caller's lists and has to stay within their lifetime.
struct SpriteQuadSink
{
    const FillVerts& verts;
    const FillUVs& uvs;
    const FillCols& cols;
    api::Color32 color;
    int32_t quads = 0;

    bool Full() const { return quads >= UISpriteFill::kMaxQuads; }

    // False once the limit is reached: the quad is dropped and callers stop their loops.
    bool Add(float v0x, float v1x, float v0y, float v1y, float u0x, float u1x, float u0y, float u1y)
    {
        if (Full())
        {
            if (!s_SpriteFillLimitWarned)
            {
                s_SpriteFillLimitWarned = true;
                api::Debug::LogWarning(zx::Str("Sprite fill stopped at " + std::to_string(UISpriteFill::kMaxQuads) +
                                               " quads: the widget needs more than one draw call can hold"));
            }
            return false;
        }
        ++quads;
        // Corners go round as (x0, y0), (x0, y1), (x1, y1), (x1, y0). The texture coordinates
        // below follow the same order, and each corner gets one colour, which keeps the three
        // lists equally long.
        verts->Add(api::Vector3(v0x, v0y, 0.0f));
        verts->Add(api::Vector3(v0x, v1y, 0.0f));
        verts->Add(api::Vector3(v1x, v1y, 0.0f));
        verts->Add(api::Vector3(v1x, v0y, 0.0f));
        uvs->Add(api::Vector2(u0x, u0y));
        uvs->Add(api::Vector2(u0x, u1y));
        uvs->Add(api::Vector2(u1x, u1y));
        uvs->Add(api::Vector2(u1x, u0y));
        for (int i = 0; i < 4; ++i)
            cols->Add(color);
        return true;
    }

    // Four free corners (a radial cut may move them off a rectangle).
    bool AddCorners(const api::Vector2* xy, const api::Vector2* uv)
    {
        if (Full())
            return Add(0, 0, 0, 0, 0, 0, 0, 0); // warns and drops
        ++quads;
        for (int i = 0; i < 4; ++i)
        {
            verts->Add(api::Vector3(xy[i].x, xy[i].y, 0.0f));
            uvs->Add(uv[i]);
            cols->Add(color);
        }
        return true;
    }
};

bool SpriteMirroredInX(SpriteFlip f) { return f == SpriteFlip::Horizontally || f == SpriteFlip::Both; }
bool SpriteMirroredInY(SpriteFlip f) { return f == SpriteFlip::Vertically || f == SpriteFlip::Both; }

// An exact comparison: the smallest non-zero border still takes the sliced path.
bool SpriteZeroBorder(const api::Vector4& b) { return b.x == 0.0f && b.y == 0.0f && b.z == 0.0f && b.w == 0.0f; }

// Column and row lines of a nine-slice (positions and texture lines), mirrored by the flip.
void SpriteSliceLines(const SpriteFillInput& in, const api::Vector4& b, api::Vector2* pos, api::Vector2* uv)
{
    // The results are lines, not points: the x members hold four column lines and the y members
    // four row lines, which callers combine into nine cells.
    const api::Vector4& v = in.dimensions;
    const api::Rect& o = in.outerUV;
    const api::Rect& i = in.innerUV;
    pos[0] = api::Vector2(v.x, v.y);
    pos[3] = api::Vector2(v.z, v.w);
    // Mirroring swaps the border widths as well as the texture lines. For a rectangle from 0 to
    // 100 with left border 10 and right border 20, the columns are 0, 10, 80, 100 unflipped and 0,
    // 20, 90, 100 flipped.
    if (SpriteMirroredInX(in.flip))
    {
        pos[1].x = v.x + b.z;
        pos[2].x = v.z - b.x;
        uv[0].x = o.get_xMax();
        uv[1].x = i.get_xMax();
        uv[2].x = i.get_xMin();
        uv[3].x = o.get_xMin();
    }
    else
    {
        pos[1].x = v.x + b.x;
        pos[2].x = v.z - b.z;
        uv[0].x = o.get_xMin();
        uv[1].x = i.get_xMin();
        uv[2].x = i.get_xMax();
        uv[3].x = o.get_xMax();
    }
    // The same exchange for rows, with b.y the bottom border and b.w the top one.
    if (SpriteMirroredInY(in.flip))
    {
        pos[1].y = v.y + b.w;
        pos[2].y = v.w - b.y;
        uv[0].y = o.get_yMax();
        uv[1].y = i.get_yMax();
        uv[2].y = i.get_yMin();
        uv[3].y = o.get_yMin();
    }
    else
    {
        pos[1].y = v.y + b.y;
        pos[2].y = v.w - b.w;
        uv[0].y = o.get_yMin();
        uv[1].y = i.get_yMin();
        uv[2].y = i.get_yMax();
        uv[3].y = o.get_yMax();
    }
}

// Brings the borders from texture pixels to the units of the widget's rectangle.
api::Vector4 SpriteScaledBorder(const SpriteFillInput& in)
{
    return api::Vector4(in.border.x * in.pixelSize, in.border.y * in.pixelSize, in.border.z * in.pixelSize,
                        in.border.w * in.pixelSize);
}

// Corners of the part of the rectangle (v, u) between the x fractions fx0 … fx1 and y fractions fy0 … fy1.
void SpriteSubQuad(const api::Vector4& v, const api::Vector4& u, float fx0, float fx1, float fy0, float fy1,
                api::Vector2* xy, api::Vector2* uv)
{
    // Corner 0 is at low x and low y, 1 at low x and high y, 2 at high x and high y, 3 at high x
    // and low y. RadialCut relies on this numbering for its corner argument.
    xy[0].x = api::Mathf::Lerp(v.x, v.z, fx0);
    xy[1].x = xy[0].x;
    xy[2].x = api::Mathf::Lerp(v.x, v.z, fx1);
    xy[3].x = xy[2].x;
    xy[0].y = api::Mathf::Lerp(v.y, v.w, fy0);
    xy[1].y = api::Mathf::Lerp(v.y, v.w, fy1);
    xy[2].y = xy[1].y;
    xy[3].y = xy[0].y;
    uv[0].x = api::Mathf::Lerp(u.x, u.z, fx0);
    uv[1].x = uv[0].x;
    uv[2].x = api::Mathf::Lerp(u.x, u.z, fx1);
    uv[3].x = uv[2].x;
    uv[0].y = api::Mathf::Lerp(u.y, u.w, fy0);
    uv[1].y = api::Mathf::Lerp(u.y, u.w, fy1);
    uv[2].y = uv[1].y;
    uv[3].y = uv[0].y;
}
} // namespace

void UISpriteFill::Fill(const SpriteFillInput& in, const FillVerts& verts, const FillUVs& uvs, const FillCols& cols)
{
    switch (in.type)
    {
    case SpriteType::Simple: SimpleFill(in, verts, uvs, cols); break;
    case SpriteType::Sliced: SlicedFill(in, verts, uvs, cols); break;
    case SpriteType::Tiled: TiledFill(in, verts, uvs, cols); break;
    case SpriteType::Filled: FilledFill(in, verts, uvs, cols); break;
    case SpriteType::Advanced: AdvancedFill(in, verts, uvs, cols); break;
    default: break; // stored value out of range: nothing to draw
    }
}

// Returns left, bottom, right, top as the quad is to use them. A flip exchanges a pair, so x may
// exceed z; later interpolation works with either direction.
api::Vector4 UISpriteFill::DrawingUVs(const api::Rect& o, SpriteFlip flip)
{
    switch (flip)
    {
    case SpriteFlip::Horizontally: return api::Vector4(o.get_xMax(), o.get_yMin(), o.get_xMin(), o.get_yMax());
    case SpriteFlip::Vertically: return api::Vector4(o.get_xMin(), o.get_yMax(), o.get_xMax(), o.get_yMin());
    case SpriteFlip::Both: return api::Vector4(o.get_xMax(), o.get_yMax(), o.get_xMin(), o.get_yMin());
    default: return api::Vector4(o.get_xMin(), o.get_yMin(), o.get_xMax(), o.get_yMax());
    }
}

// Replaces the colour's own alpha with finalAlpha, which stays unchanged by both steps below.
api::Color32 UISpriteFill::DrawingColor(api::Color color, float finalAlpha, bool premultipliedAlpha, bool linear)
{
    api::Color c(color.r, color.g, color.b, finalAlpha);
    if (premultipliedAlpha && finalAlpha != 1.0f)
    {
        c.r *= finalAlpha;
        c.g *= finalAlpha;
        c.b *= finalAlpha;
    }
    // Has to follow the premultiplication, since the power applies to the product: red 0.8 at
    // alpha 0.5 becomes 0.4, and then about 0.133.
    if (linear)
    {
        c.r = std::pow(c.r, 2.2f);
        c.g = std::pow(c.g, 2.2f);
        c.b = std::pow(c.b, 2.2f);
    }
    return api::Color32(c);
}

void UISpriteFill::SimpleFill(const SpriteFillInput& in, const FillVerts& verts, const FillUVs& uvs, const FillCols& cols)
{
    const api::Vector4& v = in.dimensions;
    const api::Vector4 u = DrawingUVs(in.outerUV, in.flip);
    SpriteQuadSink sink{verts, uvs, cols, in.color};
    sink.Add(v.x, v.z, v.y, v.w, u.x, u.z, u.y, u.w);
}

// Draws nine stretched cells, or eight when the centre is invisible. Without borders it falls back
// to a single quad, and centerType is then not consulted.
void UISpriteFill::SlicedFill(const SpriteFillInput& in, const FillVerts& verts, const FillUVs& uvs, const FillCols& cols)
{
    const api::Vector4 b = SpriteScaledBorder(in);
    if (SpriteZeroBorder(b))
    {
        SimpleFill(in, verts, uvs, cols);
        return;
    }
    api::Vector2 pos[4];
    api::Vector2 uv[4];
    SpriteSliceLines(in, b, pos, uv);
    SpriteQuadSink sink{verts, uvs, cols, in.color};
    for (int x = 0; x < 3; ++x)
    {
        for (int y = 0; y < 3; ++y)
        {
            if (x == 1 && y == 1 && in.centerType == SpriteAdvancedType::Invisible)
                continue;
            sink.Add(pos[x].x, pos[x + 1].x, pos[y].y, pos[y + 1].y, uv[x].x, uv[x + 1].x, uv[y].y, uv[y + 1].y);
        }
    }
}

void UISpriteFill::TiledFill(const SpriteFillInput& in, const FillVerts& verts, const FillUVs& uvs, const FillCols& cols)
{
    if (!in.hasTexture)
        return;
    const api::Rect& i = in.innerUV;
    // The tile is the inner rectangle at its own size: a quarter of a texture 256 wide at pixel
    // size 1 gives 64.
    const float tileW = i.get_width() * static_cast<float>(in.textureWidth) * in.pixelSize;
    const float tileH = i.get_height() * static_cast<float>(in.textureHeight) * in.pixelSize;
    // NaN tiles are refused too: their loops would never advance.
    if (!(tileW >= 2.0f) || !(tileH >= 2.0f))
        return;
    const api::Vector4& v = in.dimensions;
    api::Vector2 u0(i.get_xMin(), i.get_yMin());
    api::Vector2 u1(i.get_xMax(), i.get_yMax());
    // Exchanging the texture edges mirrors each tile in place; the tiles are still laid from the
    // low edge upward.
    if (SpriteMirroredInX(in.flip))
        std::swap(u0.x, u1.x);
    if (SpriteMirroredInY(in.flip))
        std::swap(u0.y, u1.y);

    // Empty rows would loop without appending, so the quad limit could not end them.
    if (!(v.x < v.z))
        return;
    SpriteQuadSink sink{verts, uvs, cols, in.color};
    // The inner break leaves only the current row, so the limit is tested here as well.
    for (float y0 = v.y; y0 < v.w && !sink.Full(); y0 += tileH)
    {
        float y1 = y0 + tileH;
        float t = u1.y;
        if (y1 > v.w)
        {
            t = api::Mathf::Lerp(u0.y, u1.y, (v.w - y0) / tileH);
            y1 = v.w;
        }
        for (float x0 = v.x; x0 < v.z; x0 += tileW)
        {
            float x1 = x0 + tileW;
            float s = u1.x;
            if (x1 > v.z)
            {
                // The last tile is cut, not squeezed. Across a width of 150 with tiles of 64, the
                // third starts at 128 and shows 22/64 of the texture.
                s = api::Mathf::Lerp(u0.x, u1.x, (v.z - x0) / tileW);
                x1 = v.z;
            }
            if (!sink.Add(x0, x1, y0, y1, u0.x, s, u0.y, t))
                break;
        }
    }
}

// Horizontal and vertical fills shrink the rectangle and end in one quad. Radial fills split it
// into one, two or four parts and cut each by angle.
void UISpriteFill::FilledFill(const SpriteFillInput& in, const FillVerts& verts, const FillUVs& uvs, const FillCols& cols)
{
    const float amount = in.fillAmount;
    if (amount < 0.001f)
        return;
    const SpriteFillDirection dir = in.fillDirection;
    if (static_cast<int32_t>(dir) < 0 || static_cast<int32_t>(dir) > 4)
        return; // stored value out of range
    api::Vector4 v = in.dimensions;
    api::Vector4 u = DrawingUVs(in.outerUV, in.flip);
    SpriteQuadSink sink{verts, uvs, cols, in.color};

    if (dir == SpriteFillDirection::Horizontal)
    {
        // Texture and position shrink by the same share, so the image is uncovered instead of
        // compressed. From 0 to 200 with amount 0.25, the fill covers 0 to 50, or 150 to 200 when
        // inverted. A flipped texture makes f negative, which still moves the right way.
        const float f = (u.z - u.x) * amount;
        if (in.invert)
        {
            v.x = v.z - (v.z - v.x) * amount;
            u.x = u.z - f;
        }
        else
        {
            v.z = v.x + (v.z - v.x) * amount;
            u.z = u.x + f;
        }
    }
    else if (dir == SpriteFillDirection::Vertical)
    {
        const float f = (u.w - u.y) * amount;
        if (in.invert)
        {
            v.y = v.w - (v.w - v.y) * amount;
            u.y = u.w - f;
        }
        else
        {
            v.w = v.y + (v.w - v.y) * amount;
            u.w = u.y + f;
        }
    }

    api::Vector2 xy[4] = {{v.x, v.y}, {v.x, v.w}, {v.z, v.w}, {v.z, v.y}};
    api::Vector2 uv[4] = {{u.x, u.y}, {u.x, u.w}, {u.z, u.w}, {u.z, u.y}};

    // A full radial fill needs no cut and goes on to the plain quad at the end, as the two
    // straight directions do.
    if (amount < 1.0f && dir != SpriteFillDirection::Horizontal && dir != SpriteFillDirection::Vertical)
    {
        if (dir == SpriteFillDirection::Radial90)
        {
            // Sweeps a quarter turn about the corner at low x and low y.
            if (RadialCut(xy, uv, amount, in.invert, 0))
                sink.AddCorners(xy, uv);
            return;
        }
        if (dir == SpriteFillDirection::Radial180)
        {
            // The halves lie side by side and both turn about the middle of the low y edge, which
            // is corner 3 of the first half and corner 0 of the second.
            for (int side = 0; side < 2; ++side)
            {
                const float fx0 = side == 0 ? 0.0f : 0.5f;
                SpriteSubQuad(v, u, fx0, fx0 + 0.5f, 0.0f, 1.0f, xy, uv);
                const float s = in.invert ? static_cast<float>(1 - side) : static_cast<float>(side);
                // Each half covers half of the amount. At 0.75 the first half gets 1 and the
                // second 0.5; inverting exchanges them.
                const float f = api::Mathf::Clamp01(amount * 2.0f - s);
                if (RadialCut(xy, uv, f, !in.invert, (side + 3) % 4))
                    sink.AddCorners(xy, uv);
            }
            return;
        }
        for (int q = 0; q < 4; ++q)
        {
            // Quarters go round like the corners: q 0 at low x and low y, 1 above it, 2 diagonally
            // opposite, 3 beside 0.
            const float fx0 = q < 2 ? 0.0f : 0.5f;
            const float fy0 = (q == 0 || q == 3) ? 0.0f : 0.5f;
            SpriteSubQuad(v, u, fx0, fx0 + 0.5f, fy0, fy0 + 0.5f, xy, uv);
            // The corner diagonally across a quarter is the centre of the whole rectangle, so the
            // four cuts share one pivot.
            const int k = (q + 2) % 4;
            const float s = in.invert ? static_cast<float>(k) : static_cast<float>(3 - k);
            // Each quarter covers a fourth of the amount, in the order q 1, 0, 3, 2, reversed when
            // inverted. At 0.6 without inversion, q 1 and 0 are full, q 3 gets 0.4 and q 2 is
            // dropped.
            const float f = api::Mathf::Clamp01(amount * 4.0f - s);
            if (RadialCut(xy, uv, f, in.invert, k))
                sink.AddCorners(xy, uv);
        }
        return;
    }
    sink.AddCorners(xy, uv);
}

// Cuts one quad by a line through the given corner, changing both arrays in place. False means
// that nothing is left to draw, and the arrays are then untouched.
bool UISpriteFill::RadialCut(api::Vector2* xy, api::Vector2* uv, float fill, bool invert, int32_t corner)
{
    if (fill < 0.001f)
        return false;
    // Neighbouring corners see the sweep mirrored, so odd ones swap its sense to keep the
    // requested direction.
    if ((corner & 1) == 1)
        invert = !invert;
    if (!invert && fill > 0.999f)
        return true;
    float a = api::Mathf::Clamp01(fill);
    // An inverted sweep keeps the part on the other side of the line, so the angle is measured
    // from the opposite edge. A full inverted fill gives angle 0, and the cut then leaves the quad
    // as it was.
    if (invert)
        a = 1.0f - a;
    // Turns the fraction into radians, with 1 being a quarter turn.
    a *= 1.5707964f;
    const float c = std::cos(a);
    const float s = std::sin(a);
    // Positions and texture coordinates take the same cut, so the visible part of the image stays
    // where it was.
    RadialCut(xy, c, s, invert, corner);
    RadialCut(uv, c, s, invert, corner);
    return true;
}

// Moves corners to where the line from pivot i0 leaves the quad; i2 is the opposite corner.
// Dividing the smaller of sine and cosine by the larger gives the crossing point as a fraction of
// the far edge, and the larger becomes 1. If the line meets the side edge, two corners coincide
// and the quad becomes a triangle.
void UISpriteFill::RadialCut(api::Vector2* xy, float cos, float sin, bool invert, int32_t corner)
{
    const int i0 = corner;
    const int i1 = (corner + 1) % 4;
    const int i2 = (corner + 2) % 4;
    const int i3 = (corner + 3) % 4;
    // At odd corners it is i3 that shares the pivot's x, at even ones i1, so the two branches
    // exchange the roles of these neighbours.
    if ((corner & 1) == 1)
    {
        if (sin > cos)
        {
            cos /= sin;
            sin = 1.0f;
            if (invert)
            {
                xy[i1].x = api::Mathf::Lerp(xy[i0].x, xy[i2].x, cos);
                xy[i2].x = xy[i1].x;
            }
        }
        else if (cos > sin)
        {
            sin /= cos;
            cos = 1.0f;
            if (!invert)
            {
                xy[i2].y = api::Mathf::Lerp(xy[i0].y, xy[i2].y, sin);
                xy[i3].y = xy[i2].y;
            }
        }
        else
        {
            cos = 1.0f;
            sin = 1.0f;
        }
        // Places the remaining neighbour on the line. It reads the axis of i2 that the step above
        // did not move, so the order does not disturb the result.
        if (!invert)
            xy[i3].x = api::Mathf::Lerp(xy[i0].x, xy[i2].x, cos);
        else
            xy[i1].y = api::Mathf::Lerp(xy[i0].y, xy[i2].y, sin);
    }
    else
    {
        // For corner 0 of a square from 0 to 100, not inverted, 30 degrees gives a sine of 0.577
        // after the division: corners 1 and 2 both end at (100, 57.7), a triangle. At 60 degrees
        // only corner 1 moves, to (57.7, 100), and four corners remain.
        if (cos > sin)
        {
            sin /= cos;
            cos = 1.0f;
            if (!invert)
            {
                xy[i1].y = api::Mathf::Lerp(xy[i0].y, xy[i2].y, sin);
                xy[i2].y = xy[i1].y;
            }
        }
        else if (sin > cos)
        {
            cos /= sin;
            sin = 1.0f;
            if (invert)
            {
                xy[i2].x = api::Mathf::Lerp(xy[i0].x, xy[i2].x, cos);
                xy[i3].x = xy[i2].x;
            }
        }
        else
        {
            cos = 1.0f;
            sin = 1.0f;
        }
        if (invert)
            xy[i3].y = api::Mathf::Lerp(xy[i0].y, xy[i2].y, sin);
        else
            xy[i1].x = api::Mathf::Lerp(xy[i0].x, xy[i2].x, cos);
    }
}

// Like the sliced fill, but each edge and the centre may be stretched, tiled or left out on its
// own. Without borders it becomes a single stretched quad and those settings are not used.
void UISpriteFill::AdvancedFill(const SpriteFillInput& in, const FillVerts& verts, const FillUVs& uvs, const FillCols& cols)
{
    if (!in.hasTexture)
        return;
    const api::Vector4 b = SpriteScaledBorder(in);
    if (SpriteZeroBorder(b))
    {
        SimpleFill(in, verts, uvs, cols);
        return;
    }
    float tileW = in.innerUV.get_width() * static_cast<float>(in.textureWidth) * in.pixelSize;
    float tileH = in.innerUV.get_height() * static_cast<float>(in.textureHeight) * in.pixelSize;
    // Raised to 1 (NaN too, whose loops would never advance).
    if (!(tileW >= 1.0f))
        tileW = 1.0f;
    if (!(tileH >= 1.0f))
        tileH = 1.0f;

    api::Vector2 pos[4];
    api::Vector2 uv[4];
    SpriteSliceLines(in, b, pos, uv);
    SpriteQuadSink sink{verts, uvs, cols, in.color};

    // Repeats the cell along x and stretches it along y. A strip from 0 to 50 with tiles of 20
    // gets two whole tiles and one 10 wide that shows half of the texture span.
    auto tileAlongX = [&](float sx, float ex, float sy, float ey, float tx0, float tx1, float ty0, float ty1) {
        for (float x0 = sx; x0 < ex; x0 += tileW)
        {
            float x1 = x0 + tileW;
            float s = tx1;
            if (x1 > ex)
            {
                s = api::Mathf::Lerp(tx0, tx1, (ex - x0) / tileW);
                x1 = ex;
            }
            if (!sink.Add(x0, x1, sy, ey, tx0, s, ty0, ty1))
                return;
        }
    };
    // The same along y, with the cell stretched along x.
    auto tileAlongY = [&](float sx, float ex, float sy, float ey, float tx0, float tx1, float ty0, float ty1) {
        for (float y0 = sy; y0 < ey; y0 += tileH)
        {
            float y1 = y0 + tileH;
            float s = ty1;
            if (y1 > ey)
            {
                s = api::Mathf::Lerp(ty0, ty1, (ey - y0) / tileH);
                y1 = ey;
            }
            if (!sink.Add(sx, ex, y0, y1, tx0, tx1, ty0, s))
                return;
        }
    };
    auto tileBoth = [&](float sx, float ex, float sy, float ey, float tx0, float tx1, float ty0, float ty1) {
        if (!(sx < ex))
            return; // empty rows: nothing to draw, and nothing would stop the row loop
        for (float y0 = sy; y0 < ey && !sink.Full(); y0 += tileH)
        {
            float y1 = y0 + tileH;
            float r = ty1;
            if (y1 > ey)
            {
                r = api::Mathf::Lerp(ty0, ty1, (ey - y0) / tileH);
                y1 = ey;
            }
            for (float x0 = sx; x0 < ex; x0 += tileW)
            {
                float x1 = x0 + tileW;
                float s = tx1;
                if (x1 > ex)
                {
                    s = api::Mathf::Lerp(tx0, tx1, (ex - x0) / tileW);
                    x1 = ex;
                }
                // Returning from the lambda ends both loops once the sink refuses a quad.
                if (!sink.Add(x0, x1, y0, y1, tx0, s, ty0, r))
                    return;
            }
        }
    };

    for (int x = 0; x < 3; ++x)
    {
        for (int y = 0; y < 3; ++y)
        {
            const float sx = pos[x].x, ex = pos[x + 1].x, sy = pos[y].y, ey = pos[y + 1].y;
            const float tx0 = uv[x].x, tx1 = uv[x + 1].x, ty0 = uv[y].y, ty1 = uv[y + 1].y;
            SpriteAdvancedType part = SpriteAdvancedType::Sliced; // corners are always stretched
            int tiling = 0; // 1 along x, 2 along y, 3 both
            if (x == 1 && y == 1)
            {
                part = in.centerType;
                tiling = 3;
            }
            else if (x == 1)
            {
                // Row 0 is the low y edge, so it takes the bottom setting; column 0 likewise takes
                // the left one below.
                part = y == 0 ? in.bottomType : in.topType;
                tiling = 1;
            }
            else if (y == 1)
            {
                part = x == 0 ? in.leftType : in.rightType;
                tiling = 2;
            }
            if (part == SpriteAdvancedType::Sliced)
                sink.Add(sx, ex, sy, ey, tx0, tx1, ty0, ty1);
            else if (part == SpriteAdvancedType::Tiled)
            {
                if (tiling == 1)
                    tileAlongX(sx, ex, sy, ey, tx0, tx1, ty0, ty1);
                else if (tiling == 2)
                    tileAlongY(sx, ex, sy, ey, tx0, tx1, ty0, ty1);
                else
                    tileBoth(sx, ex, sy, ey, tx0, tx1, ty0, ty1);
            }
            // Invisible, or a stored value out of range: nothing for this part.
        }
    }
}

bool UISpriteFill::LimitWarned() { return s_SpriteFillLimitWarned; }

// Lets the limit warning be logged again; the flag otherwise stays set for the rest of the run.
void UISpriteFill::ResetForTests() { s_SpriteFillLimitWarned = false; }
} // namespace kit
