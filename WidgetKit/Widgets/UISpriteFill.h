// The geometry of the kit's image widgets: simple, sliced, tiled, filled (bar and radial) and advanced
// nine-slice fills. Each fill reads one input record and appends quads (four positions, texture coordinates
// and colours, corners bottom-left, top-left, top-right, bottom-right) to the three lists it is given, so the
// rules work without a widget or panel; UIBasicSprite builds the record from its fields.
#pragma once

#include <cstdint>

#include "Runtime/Export/ScriptApi/Bounds.h"
#include "Runtime/Export/ScriptApi/Color.h"
#include "Runtime/Export/ScriptApi/Vector.h"
#include "WidgetKit/Internal/BetterList.h"

namespace kit
{
// Stored as 32-bit values; UIBasicSprite names them as its nested types.
enum class SpriteType : int32_t
{
    Simple = 0,
    Sliced = 1,
    Tiled = 2,
    Filled = 3,
    Advanced = 4,
};
enum class SpriteFillDirection : int32_t
{
    Horizontal = 0,
    Vertical = 1,
    Radial90 = 2,
    Radial180 = 3,
    Radial360 = 4,
};
enum class SpriteAdvancedType : int32_t
{
    Invisible = 0,
    Sliced = 1,
    Tiled = 2,
};
enum class SpriteFlip : int32_t
{
    Nothing = 0,
    Horizontally = 1,
    Vertically = 2,
    Both = 3,
};

struct SpriteFillInput
{
    // Left, bottom, right, top in the widget's local space.
    api::Vector4 dimensions = api::Vector4(0, 0, 0, 0);
    // Image borders in pixels: left, bottom, right, top.
    api::Vector4 border = api::Vector4(0, 0, 0, 0);
    float pixelSize = 1.0f;
    // Texture rectangles (0 … 1, y upward): the whole image and the image less its borders.
    api::Rect outerUV;
    api::Rect innerUV;
    bool hasTexture = false;
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
    SpriteType type = SpriteType::Simple;
    SpriteFlip flip = SpriteFlip::Nothing;
    SpriteFillDirection fillDirection = SpriteFillDirection::Radial360;
    float fillAmount = 1.0f;
    bool invert = false;
    SpriteAdvancedType centerType = SpriteAdvancedType::Sliced;
    SpriteAdvancedType leftType = SpriteAdvancedType::Sliced;
    SpriteAdvancedType rightType = SpriteAdvancedType::Sliced;
    SpriteAdvancedType bottomType = SpriteAdvancedType::Sliced;
    SpriteAdvancedType topType = SpriteAdvancedType::Sliced;
    api::Color32 color;
};

using FillVerts = zx::Ref<BetterList<api::Vector3>>;
using FillUVs = zx::Ref<BetterList<api::Vector2>>;
using FillCols = zx::Ref<BetterList<api::Color32>>;

class UISpriteFill
{
public:
    // One draw call holds at most 65,000 vertices; a single fill never appends more quads than that.
    static constexpr int32_t kMaxQuads = 16249;

    // Runs the fill of `in.type`; a type outside the five appends nothing.
    static void Fill(const SpriteFillInput& in, const FillVerts& verts, const FillUVs& uvs, const FillCols& cols);
    static void SimpleFill(const SpriteFillInput& in, const FillVerts& verts, const FillUVs& uvs, const FillCols& cols);
    static void SlicedFill(const SpriteFillInput& in, const FillVerts& verts, const FillUVs& uvs, const FillCols& cols);
    static void TiledFill(const SpriteFillInput& in, const FillVerts& verts, const FillUVs& uvs, const FillCols& cols);
    static void FilledFill(const SpriteFillInput& in, const FillVerts& verts, const FillUVs& uvs, const FillCols& cols);
    static void AdvancedFill(const SpriteFillInput& in, const FillVerts& verts, const FillUVs& uvs, const FillCols& cols);

    // The outer rectangle as (x0, y0, x1, y1) after mirroring.
    static api::Vector4 DrawingUVs(const api::Rect& outer, SpriteFlip flip);
    // Colour (r, g, b) with `finalAlpha`, premultiplied when asked (and the alpha not 1), raised to 2.2 in
    // linear colour space, then truncated to bytes.
    static api::Color32 DrawingColor(api::Color color, float finalAlpha, bool premultipliedAlpha, bool linear);

    // Cuts one quad (positions and texture coordinates, four corners each) to a wedge around `corner`;
    // false when nothing of it is to be drawn.
    static bool RadialCut(api::Vector2* xy, api::Vector2* uv, float fill, bool invert, int32_t corner);
    static void RadialCut(api::Vector2* xy, float cos, float sin, bool invert, int32_t corner);

    // Whether a fill has stopped at the quad limit since the last reset (the warning is given once).
    static bool LimitWarned();
    static void ResetForTests();
};
} // namespace kit
