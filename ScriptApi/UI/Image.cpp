// The image graphic: properties and their dirty marking, native size and density, the layout answers, the
// alpha hit test, and the quads of the simple, sliced, tiled and filled types.
#include "ScriptApi/UI/Image.h"

#include <cmath>

#include "Runtime/Export/ScriptApi/Debug.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Export/ScriptApi/StackTraceUtility.h"
#include "Runtime/Export/ScriptApi/Attributes.h"

namespace api::ui
{
namespace
{
// Sprite checks in this code go through the engine object's own conversion to bool, not a bare
// null test on the reference, so a sprite counts as present only when that conversion says so.
bool Alive(const zx::Ref<api::Sprite>& sprite) { return api::Object::op_Implicit(sprite); }

// Index 0 is x and any other index is y, which lets the per-axis loops below handle width and
// height with one body. This overload returns a reference, so a loop can write through it.
float& Axis(api::Vector2& v, int i) { return i == 0 ? v.x : v.y; }
float Axis(const api::Vector2& v, int i) { return i == 0 ? v.x : v.y; }
// Borders hold left, bottom, right and top in x, y, z and w. For axis i, Edge(v, i) is therefore
// the near edge and Edge(v, i + 2) the far one, a pairing that MapCoordinate and
// GetAdjustedBorders rely on.
float& Edge(api::Vector4& v, int i)
{
    switch (i)
    {
    case 0: return v.x;
    case 1: return v.y;
    case 2: return v.z;
    default: return v.w;
    }
}
// Brings sprite pixels to rect units when the divisor is get_pixelsPerUnit(): a border of 10
// pixels at a density of 2 becomes 5 units.
api::Vector4 Scaled(api::Vector4 v, float divisor)
{
    return api::Vector4(v.x / divisor, v.y / divisor, v.z / divisor, v.w / divisor);
}
// Unclamped, as the tiles and the fill cut need it.
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
} // namespace

void Image::Ctor()
{
    // The base constructor runs first, so the values below are set on an already constructed
    // graphic.
    MaskableGraphic::Ctor();
    m_Type = Type::Simple;
    m_PreserveAspect = false;
    m_FillCenter = true;
    // With an amount of 1 the filled type draws the whole sprite, so the method, direction and
    // origin have no visible effect until the amount drops.
    m_FillMethod = FillMethod::Radial360;
    m_FillAmount = 1.0f;
    m_FillClockwise = true;
    m_FillOrigin = 0;
    // At 1 the alpha test is off: IsRaycastLocationValid returns before it touches the sprite or
    // its texture.
    m_EventAlphaThreshold = 1.0f;
}

void Image::set_sprite(zx::Ref<api::Sprite> value)
{
    // A new sprite can change the size reported to layout and the texture as well as the quads, so
    // everything is marked dirty, where the drawing options below mark the vertices alone.
    if (SetPropertyUtility::SetClass(m_Sprite, value))
        SetAllDirty();
}

// This is the sprite that is actually shown: the override when it is alive, else the own sprite.
// The result can still be missing, so callers test it with Alive before using it.
zx::Ref<api::Sprite> Image::get_overrideSprite() { return Alive(m_OverrideSprite) ? m_OverrideSprite : m_Sprite; }

void Image::set_overrideSprite(zx::Ref<api::Sprite> value)
{
    if (SetPropertyUtility::SetClass(m_OverrideSprite, value))
        SetAllDirty();
}

void Image::set_type(Type value)
{
    if (SetPropertyUtility::SetStruct(m_Type, value))
        SetVerticesDirty();
}

void Image::set_preserveAspect(bool value)
{
    if (SetPropertyUtility::SetStruct(m_PreserveAspect, value))
        SetVerticesDirty();
}

void Image::set_fillCenter(bool value)
{
    if (SetPropertyUtility::SetStruct(m_FillCenter, value))
        SetVerticesDirty();
}

void Image::set_fillMethod(FillMethod value)
{
    if (SetPropertyUtility::SetStruct(m_FillMethod, value))
    {
        SetVerticesDirty();
        // The same origin number means a different edge or corner under each method, so it goes
        // back to 0 when the method changes. Callers who want another origin must set the method
        // first and the origin second.
        m_FillOrigin = 0;
    }
}

void Image::set_fillAmount(float value)
{
    // The value is clamped before it reaches SetStruct, so 1.5 is stored as 1 and -0.2 as 0.
    if (SetPropertyUtility::SetStruct(m_FillAmount, api::Mathf::Clamp01(value)))
        SetVerticesDirty();
}

void Image::set_fillClockwise(bool value)
{
    if (SetPropertyUtility::SetStruct(m_FillClockwise, value))
        SetVerticesDirty();
}

void Image::set_fillOrigin(int32_t value)
{
    // The origin is stored without a range check. Horizontal and vertical fills treat any value
    // other than 1 as 0, and the radial cut wraps its corner index.
    if (SetPropertyUtility::SetStruct(m_FillOrigin, value))
        SetVerticesDirty();
}

bool Image::get_hasBorder()
{
    zx::Ref<api::Sprite> sprite = get_overrideSprite();
    if (!Alive(sprite))
        return false;
    const api::Vector4 b = sprite->get_border();
    // The sum of squares is positive as soon as one edge is non-zero, so a sprite with just a left
    // border already counts as bordered.
    return b.x * b.x + b.y * b.y + b.z * b.z + b.w * b.w > 0.0f;
}

float Image::get_pixelsPerUnit()
{
    // The density comes from the own sprite even while an override is shown. Both densities fall
    // back to 100, so without a sprite and a canvas the result is 1. A sprite at 200 on a canvas
    // at 100 gives 2, and 64 sprite pixels then cover 32 units.
    const float spritePixelsPerUnit = Alive(m_Sprite) ? m_Sprite->get_pixelsPerUnit() : 100.0f;
    zx::Ref<api::Canvas> canvas = get_canvas();
    const float referencePixelsPerUnit =
        api::Object::op_Implicit(canvas) ? canvas->get_referencePixelsPerUnit() : 100.0f;
    return spritePixelsPerUnit / referencePixelsPerUnit;
}

zx::Ref<api::Texture> Image::get_mainTexture()
{
    zx::Ref<api::Sprite> sprite = get_overrideSprite();
    // Without a live sprite, or with one that has no texture, the graphic is drawn with the shared
    // white texture.
    if (!Alive(sprite))
        return s_WhiteTexture;
    zx::Ref<api::Texture2D> texture = sprite->get_texture();
    if (!api::Object::op_Implicit(texture))
        return s_WhiteTexture;
    return texture;
}

void Image::SetNativeSize()
{
    zx::Ref<api::Sprite> sprite = get_overrideSprite();
    if (!Alive(sprite))
        return;
    const api::Rect r = sprite->get_rect();
    const float ppu = get_pixelsPerUnit();
    zx::Ref<api::RectTransform> rect = get_rectTransform();
    // The anchors are brought together before the size is set, because the size delta equals the
    // real size only while both anchors coincide. A 128 x 64 sprite at a density of 2 then becomes
    // 64 x 32.
    rect->set_anchorMax(rect->get_anchorMin());
    rect->set_sizeDelta(api::Vector2(r.get_width() / ppu, r.get_height() / ppu));
    SetAllDirty();
}

void Image::OnAfterDeserialize()
{
    // Loading writes the fields directly and bypasses the setters, so the ranges are restored
    // here. Horizontal and vertical fills know origins 0 and 1, radial ones 0 to 3: a loaded
    // origin of 2 becomes 0 for Vertical but stays 2 for Radial90.
    if (m_FillOrigin < 0)
        m_FillOrigin = 0;
    else if ((m_FillMethod == FillMethod::Horizontal || m_FillMethod == FillMethod::Vertical) && m_FillOrigin > 1)
        m_FillOrigin = 0;
    else if (m_FillOrigin > 3)
        m_FillOrigin = 0;
    m_FillAmount = api::Mathf::Clamp01(m_FillAmount);
}

float Image::PreferredSize(int axis)
{
    zx::Ref<api::Sprite> sprite = get_overrideSprite();
    if (!Alive(sprite))
        return 0.0f;
    // Sliced and tiled sprites can stretch or repeat their middle, so they ask for their minimum
    // size only; the other types ask for the full sprite rect. Both are turned from pixels into
    // units, and a missing sprite asks for 0.
    if (m_Type == Type::Sliced || m_Type == Type::Tiled)
        return Axis(api::Sprites::DataUtility::GetMinSize(sprite), axis) / get_pixelsPerUnit();
    return Axis(sprite->get_rect().get_size(), axis) / get_pixelsPerUnit();
}

float Image::get_preferredWidth() { return PreferredSize(0); }
float Image::get_preferredHeight() { return PreferredSize(1); }

bool Image::IsRaycastLocationValid(api::Vector2 screenPoint, zx::Ref<api::Camera> eventCamera)
{
    // A threshold of 1 or more accepts every point passed in, without reading the texture.
    if (m_EventAlphaThreshold >= 1.0f)
        return true;
    zx::Ref<api::Sprite> sprite = get_overrideSprite();
    if (!Alive(sprite))
        return true;
    api::Vector2 local;
    api::RectTransformUtility::ScreenPointToLocalPointInRectangle(get_rectTransform(), screenPoint, eventCamera, local);
    const api::Rect rect = GetPixelAdjustedRect();
    const api::Vector2 pivot = get_rectTransform()->get_pivot();
    // The local point is relative to the pivot; adding the pivot's share of the size makes it
    // relative to the lower left corner. With a width of 200 and a pivot of 0.5, the range
    // -100..100 becomes 0..200, which is what MapCoordinate expects.
    local.x += pivot.x * rect.get_width();
    local.y += pivot.y * rect.get_height();
    local = MapCoordinate(local, rect);
    // Asking for the texture rect or sampling the texture can throw, so both sit inside the try
    // and a failure ends in the handler below.
    try
    {
        const api::Rect textureRect = sprite->get_textureRect();
        zx::Ref<api::Texture2D> texture = sprite->get_texture();
        // A texture rectangle without area or a missing texture has nothing to sample: the hit counts.
        if (textureRect.get_width() == 0.0f || textureRect.get_height() == 0.0f || !api::Object::op_Implicit(texture))
            return true;
        // The sprite pixel becomes a share of the texture rect, then a pixel of the whole texture,
        // then a 0..1 coordinate. For a texture rect from 64 to 128 in a texture 256 wide, local.x
        // = 16 gives u = 0.25, pixel 80 and x = 0.3125. Mathf::Lerp clamps, so points beyond the
        // rect sample its edge and not a neighbouring sprite.
        const float u = local.x / textureRect.get_width();
        const float v = local.y / textureRect.get_height();
        const float x = api::Mathf::Lerp(textureRect.get_x(), textureRect.get_xMax(), u) / float(texture->get_width());
        const float y = api::Mathf::Lerp(textureRect.get_y(), textureRect.get_yMax(), v) / float(texture->get_height());
        return texture->GetPixelBilinear(x, y).a >= m_EventAlphaThreshold;
    }
    catch (const zx::ScriptException& e)
    {
        // Only engine exceptions are turned into a logged error and an accepted hit, which keeps
        // the image clickable. Anything else is rethrown unchanged.
        if (!e.Is<api::VeltoException>())
            throw;
        api::Debug::LogError(zx::Str("Using clickAlphaThreshold lower than 1 on Image whose sprite texture cannot be read. " +
                                     e.Message() + " Also make sure to disable sprite packing for this sprite."),
                             zx::Ref<api::Object>(this));
        return true;
    }
}

// Turns a point in rect units, measured from the lower left corner, into a sprite pixel by undoing
// the stretching or tiling of the drawn type. A live sprite is required; IsRaycastLocationValid
// makes sure of that before it calls.
api::Vector2 Image::MapCoordinate(api::Vector2 local, api::Rect rect)
{
    // Without an own sprite the shown (override) sprite is the only rectangle to map with.
    zx::Ref<api::Sprite> sprite = Alive(m_Sprite) ? m_Sprite : get_overrideSprite();
    const api::Rect spriteRect = sprite->get_rect();
    // These types are mapped by plain scaling on each axis: x = 50 in a rect 200 wide over a
    // sprite 64 wide gives pixel 16.
    if (m_Type == Type::Simple || m_Type == Type::Filled)
        return api::Vector2(local.x * spriteRect.get_width() / rect.get_width(),
                            local.y * spriteRect.get_height() / rect.get_height());
    api::Vector4 border = sprite->get_border();
    // From here on border stays in sprite pixels while adjusted is in rect units. The mapping of
    // the middle goes from the second to the first, so the two must not be mixed up.
    api::Vector4 adjusted = GetAdjustedBorders(Scaled(border, get_pixelsPerUnit()), rect);
    const api::Vector2 rectSize = rect.get_size(), spriteSize = spriteRect.get_size();
    for (int i = 0; i < 2; ++i)
    {
        float& l = Axis(local, i);
        // Take a sprite 30 wide with borders of 10, in a rect 100 wide at density 1. A point at 5
        // lies in the near border and stays 5.
        if (l <= Edge(adjusted, i))
            continue;
        if (Axis(rectSize, i) - l <= Edge(adjusted, i + 2))
        {
            // The far border is measured from the far end, so the extra length of the rect is
            // taken off: with the same numbers, 95 becomes 95 - (100 - 30) = 25.
            l -= Axis(rectSize, i) - Axis(spriteSize, i);
            continue;
        }
        if (m_Type == Type::Sliced)
        {
            // The sliced middle is stretched, so its share is carried over: 50 lies halfway
            // between 10 and 90 and maps halfway between 10 and 20, to 15.
            const float t = api::Mathf::InverseLerp(Edge(adjusted, i), Axis(rectSize, i) - Edge(adjusted, i + 2), l);
            l = api::Mathf::Lerp(Edge(border, i), Axis(spriteSize, i) - Edge(border, i + 2), t);
        }
        else
        {
            // The tiled middle repeats with the length of the sprite's own middle: 47 is 37 past
            // the border, 37 repeated over 10 leaves 7, and adding the border gives 17.
            l = api::Mathf::Repeat(l - Edge(adjusted, i),
                                   Axis(spriteSize, i) - Edge(border, i) - Edge(border, i + 2)) +
                Edge(border, i);
        }
    }
    return local;
}

// Shrinks the two borders of an axis in proportion when they don't fit the rect together. Borders
// of 20 and 40 in a width of 30 get a ratio of 0.5 and become 10 and 20, which meet without a
// middle. The border is passed by value, so the caller's copy stays as it was.
api::Vector4 Image::GetAdjustedBorders(api::Vector4 border, api::Rect rect)
{
    const api::Vector2 size = rect.get_size();
    for (int i = 0; i < 2; ++i)
    {
        const float combined = Edge(border, i) + Edge(border, i + 2);
        // The test against zero matters for a rect of negative size without borders, where the
        // ratio would otherwise divide by zero.
        if (Axis(size, i) < combined && combined != 0.0f)
        {
            const float ratio = Axis(size, i) / combined;
            Edge(border, i) *= ratio;
            Edge(border, i + 2) *= ratio;
        }
    }
    return border;
}

// ---- geometry -------------------------------------------------------------------------------------

void Image::OnFillVBO(zx::Ref<VertexList> vbo)
{
    // Without a live sprite the base class draws the graphic. The generators below are reached
    // only with a live one, and the simple and filled ones use it without another check.
    if (!Alive(get_overrideSprite()))
    {
        Graphic::OnFillVBO(vbo);
        return;
    }
    switch (m_Type)
    {
    case Type::Simple: GenerateSimpleSprite(vbo, m_PreserveAspect); break;
    case Type::Sliced: GenerateSlicedSprite(vbo); break;
    case Type::Tiled: GenerateTiledSprite(vbo); break;
    case Type::Filled: GenerateFilledSprite(vbo, m_PreserveAspect); break;
    }
}

// Returns left, bottom, right and top of the drawn area in x, y, z and w, with the sprite's
// transparent padding left out. A sprite 100 wide with 10 padding on the left and 20 on the right
// has the fractions 0.1 and 0.8; in a rect from 0 to 200 it is drawn from 20 to 160.
api::Vector4 Image::GetDrawingDimensions(bool shouldPreserveAspect)
{
    zx::Ref<api::Sprite> sprite = get_overrideSprite();
    const bool has = Alive(sprite);
    const api::Vector4 padding = has ? api::Sprites::DataUtility::GetPadding(sprite) : api::Vector4();
    const api::Vector2 size = has ? sprite->get_rect().get_size() : api::Vector2(0, 0);
    api::Rect r = GetPixelAdjustedRect();
    const float w = std::round(size.x), h = std::round(size.y);
    // These fractions divide by the rounded sprite size, which is why the simple and filled
    // generators call HasPixels before they come here.
    const float fx = padding.x / w, fy = padding.y / h, fz = (w - padding.z) / w, fw = (h - padding.w) / h;
    if (shouldPreserveAspect && (size.x != 0.0f || size.y != 0.0f))
    {
        const float spriteRatio = size.x / size.y;
        const float rectRatio = r.get_width() / r.get_height();
        const api::Vector2 pivot = get_rectTransform()->get_pivot();
        // The sprite is wider in proportion than the rect, so the width stays and the height
        // shrinks; the other branch does the reverse. The freed space is shared out by the pivot:
        // a 200 x 100 sprite in a 100 x 100 rect gets a height of 50 and, with a pivot of 0.5,
        // moves up by 25.
        if (spriteRatio > rectRatio)
        {
            const float oldHeight = r.m_Height;
            r.m_Height = r.m_Width * (1.0f / spriteRatio);
            r.m_YMin += (oldHeight - r.m_Height) * pivot.y;
        }
        else
        {
            const float oldWidth = r.m_Width;
            r.m_Width = r.m_Height * spriteRatio;
            r.m_XMin += (oldWidth - r.m_Width) * pivot.x;
        }
    }
    return api::Vector4(r.m_XMin + r.m_Width * fx, r.m_YMin + r.m_Height * fy, r.m_XMin + r.m_Width * fz,
                        r.m_YMin + r.m_Height * fw);
}

namespace
{
// A sprite rect that rounds to no pixels on an axis has no drawing fractions (they divide by it).
bool HasPixels(const zx::Ref<api::Sprite>& sprite)
{
    const api::Vector2 size = sprite->get_rect().get_size();
    return std::round(size.x) != 0.0f && std::round(size.y) != 0.0f;
}

// The far edge of the tile that starts at `start`: cut back to `end` where it reaches past it, its far uv
// (`clippedUv`, between uvMin and uvMax) cut back by as much.
float TileEnd(float start, float tile, float end, float uvMin, float uvMax, float& clippedUv)
{
    float stop = start + tile;
    // For a tile starting at 80 with length 30 and an end of 100, the stop moves from 110 to 100
    // and a uv range of 0..1 is cut at 20 / 30, about 0.67. A tile that fits leaves clippedUv
    // untouched, so the caller must have set it to uvMax beforehand.
    if (stop > end)
    {
        clippedUv = uvMin + (uvMax - uvMin) * (end - start) / (stop - start);
        stop = end;
    }
    return stop;
}
} // namespace

void Image::GenerateSimpleSprite(zx::Ref<VertexList> vbo, bool preserveAspect)
{
    zx::Ref<api::Sprite> sprite = get_overrideSprite();
    if (!HasPixels(sprite))
        return;
    const api::Vector4 v = GetDrawingDimensions(preserveAspect);
    const api::Vector4 uv = api::Sprites::DataUtility::GetOuterUV(sprite);
    AddQuad(vbo, TemplateVertex(), api::Vector2(v.x, v.y), api::Vector2(v.z, v.w), api::Vector2(uv.x, uv.y),
            api::Vector2(uv.z, uv.w));
}

void Image::GenerateSlicedSprite(zx::Ref<VertexList> vbo)
{
    // Without a border there is nothing to slice, so one stretched quad is enough. It is drawn
    // without keeping the aspect, whatever the property says.
    if (!get_hasBorder())
    {
        GenerateSimpleSprite(vbo, false);
        return;
    }
    zx::Ref<api::Sprite> sprite = get_overrideSprite();
    const api::Vector4 outer = api::Sprites::DataUtility::GetOuterUV(sprite);
    const api::Vector4 inner = api::Sprites::DataUtility::GetInnerUV(sprite);
    const float ppu = get_pixelsPerUnit();
    const api::Vector4 padding = Scaled(api::Sprites::DataUtility::GetPadding(sprite), ppu);
    const api::Rect rect = GetPixelAdjustedRect();
    const api::Vector4 border = GetAdjustedBorders(Scaled(sprite->get_border(), ppu), rect);

    // Four points describe the whole 4 x 4 grid, since a grid point takes its x from one entry and
    // its y from another. With a width of 100, padding of 2 and borders of 10, the x values are 2,
    // 10, 90 and 98, still measured from the rect's corner; the loop below moves them to the
    // rect's position.
    s_VertScratch[0] = api::Vector2(padding.x, padding.y);
    s_VertScratch[1] = api::Vector2(border.x, border.y);
    s_VertScratch[2] = api::Vector2(rect.get_width() - border.z, rect.get_height() - border.w);
    s_VertScratch[3] = api::Vector2(rect.get_width() - padding.z, rect.get_height() - padding.w);
    for (api::Vector2& corner : s_VertScratch)
    {
        corner.x += rect.get_x();
        corner.y += rect.get_y();
    }
    // The uv entries follow the same order as the positions, so one pair of indices picks both the
    // corner of a cell and its texture coordinate.
    s_UVScratch[0] = api::Vector2(outer.x, outer.y);
    s_UVScratch[1] = api::Vector2(inner.x, inner.y);
    s_UVScratch[2] = api::Vector2(inner.z, inner.w);
    s_UVScratch[3] = api::Vector2(outer.z, outer.w);

    const api::UIVertex vertex = TemplateVertex();
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
        {
            // Leaving out the centre cell gives eight quads, a frame, in place of nine.
            if (!m_FillCenter && x == 1 && y == 1)
                continue;
            AddQuad(vbo, vertex, api::Vector2(s_VertScratch[x].x, s_VertScratch[y].y),
                    api::Vector2(s_VertScratch[x + 1].x, s_VertScratch[y + 1].y),
                    api::Vector2(s_UVScratch[x].x, s_UVScratch[y].y),
                    api::Vector2(s_UVScratch[x + 1].x, s_UVScratch[y + 1].y));
        }
}

void Image::GenerateTiledSprite(zx::Ref<VertexList> vbo)
{
    zx::Ref<api::Sprite> sprite = get_overrideSprite();
    const bool has = Alive(sprite);
    const api::Vector4 outer = has ? api::Sprites::DataUtility::GetOuterUV(sprite) : api::Vector4();
    const api::Vector4 inner = has ? api::Sprites::DataUtility::GetInnerUV(sprite) : api::Vector4();
    api::Vector4 border = has ? sprite->get_border() : api::Vector4();
    const api::Vector2 spriteSize = has ? sprite->get_rect().get_size() : api::Vector2(100, 100);

    const api::Rect rect = GetPixelAdjustedRect();
    const float ppu = get_pixelsPerUnit();
    // A tile is the sprite without its borders. It has to be measured here, while border is still
    // in sprite pixels; the next assignment to border turns it into rect units and may shrink it.
    float tileWidth = (spriteSize.x - border.x - border.z) / ppu;
    float tileHeight = (spriteSize.y - border.y - border.w) / ppu;
    border = GetAdjustedBorders(Scaled(border, ppu), rect);
    const api::Vector2 uvMin(inner.x, inner.y), uvMax(inner.z, inner.w);

    // The region to tile is measured from the rect's lower left corner; the quad helper below adds
    // the rect's position.
    const float xMin = border.x, xMax = rect.get_width() - border.z;
    const float yMin = border.y, yMax = rect.get_height() - border.w;
    // Limits the number of quads: if either axis needs more than 100 tiles, both tile sizes become
    // a hundredth of the region. A 1000 x 50 region with 5 x 5 tiles gets tiles of 10 x 0.5. A
    // sprite whose borders leave no middle also ends up here when the region has extent, and so
    // gets a tile size above zero.
    if (xMax - xMin > tileWidth * 100.0f || yMax - yMin > tileHeight * 100.0f)
    {
        tileWidth = (xMax - xMin) / 100.0f;
        tileHeight = (yMax - yMin) / 100.0f;
    }
    // A tile without extent would never advance; such a region has nothing to repeat.
    const bool canTile = tileWidth > 0.0f && tileHeight > 0.0f;
    const api::Vector2 origin(rect.get_x(), rect.get_y());
    const api::UIVertex vertex = TemplateVertex();
    auto quad = [&](float x1, float y1, float x2, float y2, api::Vector2 uv0, api::Vector2 uv1) {
        AddQuad(vbo, vertex, api::Vector2(x1 + origin.x, y1 + origin.y), api::Vector2(x2 + origin.x, y2 + origin.y),
                uv0, uv1);
    };

    if (m_FillCenter && canTile)
    {
        api::Vector2 clipped = uvMax;
        for (float y1 = yMin; y1 < yMax; y1 += tileHeight)
        {
            const float y2 = TileEnd(y1, tileHeight, yMax, uvMin.y, uvMax.y, clipped.y);
            // The last tile of a row may have cut the x coordinate, so it is restored for the next
            // row. The y coordinate needs no such reset, as just the last row can cut it.
            clipped.x = uvMax.x;
            for (float x1 = xMin; x1 < xMax; x1 += tileWidth)
            {
                const float x2 = TileEnd(x1, tileWidth, xMax, uvMin.x, uvMax.x, clipped.x);
                quad(x1, y1, x2, y2, uvMin, clipped);
            }
        }
    }
    // The centre is complete at this point; the strips and corners that follow exist only for a
    // bordered sprite.
    if (!get_hasBorder())
        return;

    if (canTile)
    {
        api::Vector2 clipped = uvMax;
        for (float y1 = yMin; y1 < yMax; y1 += tileHeight)
        {
            const float y2 = TileEnd(y1, tileHeight, yMax, uvMin.y, uvMax.y, clipped.y);
            // The left and right strips repeat upwards in step with the centre tiles. Across, they
            // run from the outer to the inner uv, and the last piece is cut at the top just like
            // the centre.
            quad(0, y1, xMin, y2, api::Vector2(outer.x, uvMin.y), api::Vector2(uvMin.x, clipped.y));
            quad(xMax, y1, rect.get_width(), y2, api::Vector2(uvMax.x, uvMin.y), api::Vector2(outer.z, clipped.y));
        }
        clipped = uvMax;
        for (float x1 = xMin; x1 < xMax; x1 += tileWidth)
        {
            const float x2 = TileEnd(x1, tileWidth, xMax, uvMin.x, uvMax.x, clipped.x);
            // The bottom and top strips do the same along x, with the last piece cut at the right.
            quad(x1, 0, x2, yMin, api::Vector2(uvMin.x, outer.y), api::Vector2(clipped.x, uvMin.y));
            quad(x1, yMax, x2, rect.get_height(), api::Vector2(uvMin.x, uvMax.y), api::Vector2(clipped.x, outer.w));
        }
    }
    // The four corners are drawn once, neither repeated nor cut, and also when the region can't be
    // tiled.
    quad(0, 0, xMin, yMin, api::Vector2(outer.x, outer.y), api::Vector2(uvMin.x, uvMin.y));
    quad(xMax, 0, rect.get_width(), yMin, api::Vector2(uvMax.x, outer.y), api::Vector2(outer.z, uvMin.y));
    quad(0, yMax, xMin, rect.get_height(), api::Vector2(outer.x, uvMax.y), api::Vector2(uvMin.x, outer.w));
    quad(xMax, yMax, rect.get_width(), rect.get_height(), api::Vector2(uvMax.x, uvMax.y), api::Vector2(outer.z, outer.w));
}

// Appends an axis-aligned rectangle as four vertices: bottom left, top left, top right, bottom
// right. Position and uv0 are replaced for each vertex, and the other vertex data comes from the
// template.
void Image::AddQuad(zx::Ref<VertexList> vbo, const api::UIVertex& vertexTemplate, api::Vector2 posMin,
                    api::Vector2 posMax, api::Vector2 uvMin, api::Vector2 uvMax)
{
    api::UIVertex vertex = vertexTemplate;
    const float corners[4][4] = {{posMin.x, posMin.y, uvMin.x, uvMin.y},
                                 {posMin.x, posMax.y, uvMin.x, uvMax.y},
                                 {posMax.x, posMax.y, uvMax.x, uvMax.y},
                                 {posMax.x, posMin.y, uvMax.x, uvMin.y}};
    for (const auto& c : corners)
    {
        vertex.position = api::Vector3(c[0], c[1], 0);
        vertex.uv0 = api::Vector2(c[2], c[3]);
        vbo->Add(vertex);
    }
}

// Takes the four corners one by one, since a radial cut moves them and the shape need not be a
// rectangle any more. Both arrays must hold four entries in the same order as the rectangle
// overload uses.
void Image::AddQuad(zx::Ref<VertexList> vbo, const api::UIVertex& vertexTemplate, const api::Vector2* xy,
                    const api::Vector2* uv)
{
    api::UIVertex vertex = vertexTemplate;
    for (int i = 0; i < 4; ++i)
    {
        vertex.position = api::Vector3(xy[i].x, xy[i].y, 0);
        vertex.uv0 = uv[i];
        vbo->Add(vertex);
    }
}

void Image::GenerateFilledSprite(zx::Ref<VertexList> vbo, bool preserveAspect)
{
    // A fill this small draws nothing at all; RadialCut uses the same limit for its single parts.
    if (m_FillAmount < 0.001f)
        return;
    zx::Ref<api::Sprite> sprite = get_overrideSprite();
    if (!HasPixels(sprite))
        return;
    api::Vector4 v = GetDrawingDimensions(preserveAspect);
    const api::Vector4 outer = api::Sprites::DataUtility::GetOuterUV(sprite);
    float tx0 = outer.x, ty0 = outer.y, tx1 = outer.z, ty1 = outer.w;
    const api::UIVertex vertex = TemplateVertex();

    if (m_FillMethod == FillMethod::Horizontal)
    {
        // Position and uv are cut by the same share, so the sprite is uncovered and not squeezed.
        // For an area from 0 to 200, uv 0..1 and an amount of 0.25, origin 1 keeps 150..200 with
        // uv from 0.75, and any other origin keeps 0..50 with uv up to 0.25.
        const float fill = (tx1 - tx0) * m_FillAmount;
        if (m_FillOrigin == 1)
        {
            v.x = v.z - (v.z - v.x) * m_FillAmount;
            tx0 = tx1 - fill;
        }
        else
        {
            v.z = v.x + (v.z - v.x) * m_FillAmount;
            tx1 = tx0 + fill;
        }
    }
    else if (m_FillMethod == FillMethod::Vertical)
    {
        // The vertical fill works the same way on y: origin 1 fills from the top down, any other
        // from the bottom up.
        const float fill = (ty1 - ty0) * m_FillAmount;
        if (m_FillOrigin == 1)
        {
            v.y = v.w - (v.w - v.y) * m_FillAmount;
            ty0 = ty1 - fill;
        }
        else
        {
            v.w = v.y + (v.w - v.y) * m_FillAmount;
            ty1 = ty0 + fill;
        }
    }

    // The index of a point is also its corner number for RadialCut: 0 bottom left, 1 top left, 2
    // top right, 3 bottom right. Changing this order would break the radial fills.
    s_Xy[0] = api::Vector2(v.x, v.y);
    s_Xy[1] = api::Vector2(v.x, v.w);
    s_Xy[2] = api::Vector2(v.z, v.w);
    s_Xy[3] = api::Vector2(v.z, v.y);
    s_Uv[0] = api::Vector2(tx0, ty0);
    s_Uv[1] = api::Vector2(tx0, ty1);
    s_Uv[2] = api::Vector2(tx1, ty1);
    s_Uv[3] = api::Vector2(tx1, ty0);

    const bool radial = m_FillMethod == FillMethod::Radial90 || m_FillMethod == FillMethod::Radial180 ||
                        m_FillMethod == FillMethod::Radial360;
    // A full radial fill needs no cutting and falls through to the single quad at the end,
    // together with the horizontal and vertical fills.
    if (m_FillAmount < 1.0f && radial)
    {
        // Sets the scratch points to a part of the drawn area, given in fractions of it. It
        // rewrites every coordinate from v and the uv limits, because the RadialCut of the
        // previous part has moved the points.
        auto setPart = [&](float fx0, float fx1, float fy0, float fy1) {
            s_Xy[0].x = s_Xy[1].x = LerpUnclamped(v.x, v.z, fx0);
            s_Xy[2].x = s_Xy[3].x = LerpUnclamped(v.x, v.z, fx1);
            s_Xy[0].y = s_Xy[3].y = LerpUnclamped(v.y, v.w, fy0);
            s_Xy[1].y = s_Xy[2].y = LerpUnclamped(v.y, v.w, fy1);
            s_Uv[0].x = s_Uv[1].x = LerpUnclamped(tx0, tx1, fx0);
            s_Uv[2].x = s_Uv[3].x = LerpUnclamped(tx0, tx1, fx1);
            s_Uv[0].y = s_Uv[3].y = LerpUnclamped(ty0, ty1, fy0);
            s_Uv[1].y = s_Uv[2].y = LerpUnclamped(ty0, ty1, fy1);
        };
        if (m_FillMethod == FillMethod::Radial90)
        {
            // The whole area is swept around the corner that the origin names.
            if (RadialCut(s_Xy, s_Uv, m_FillAmount, m_FillClockwise, m_FillOrigin))
                AddQuad(vbo, vertex, s_Xy, s_Uv);
            return;
        }
        if (m_FillMethod == FillMethod::Radial180)
        {
            // The area is split into two halves that meet at the middle of the origin's edge.
            // Origins 0 and 2 split it into left and right, 1 and 3 into top and bottom; for
            // origins 2 and 3, even swaps which half comes first.
            for (int side = 0; side < 2; ++side)
            {
                const int even = m_FillOrigin > 1 ? 1 : 0;
                float fx0, fx1, fy0, fy1;
                if (m_FillOrigin == 0 || m_FillOrigin == 2)
                {
                    fy0 = 0;
                    fy1 = 1;
                    fx0 = side == even ? 0.0f : 0.5f;
                    fx1 = side == even ? 0.5f : 1.0f;
                }
                else
                {
                    fx0 = 0;
                    fx1 = 1;
                    fy0 = side == even ? 0.5f : 0.0f;
                    fy1 = side == even ? 1.0f : 0.5f;
                }
                setPart(fx0, fx1, fy0, fy1);
                // Each half covers 0.5 of the amount. At 0.75 clockwise the values are 1.5 and
                // 0.5, so after clamping the first half is full and the second half-filled;
                // counterclockwise, the two change places. The corner passed on is the one where
                // the halves meet: for origin 0 it is 3 in the left half and 0 in the right.
                const float value = m_FillClockwise ? m_FillAmount * 2 - float(side) : m_FillAmount * 2 - float(1 - side);
                if (RadialCut(s_Xy, s_Uv, api::Mathf::Clamp01(value), m_FillClockwise, (side + m_FillOrigin + 3) % 4))
                    AddQuad(vbo, vertex, s_Xy, s_Uv);
            }
            return;
        }
        for (int corner = 0; corner < 4; ++corner)
        {
            // The quarters are numbered like the corners, clockwise from the bottom left.
            const float fx0 = corner < 2 ? 0.0f : 0.5f, fx1 = corner < 2 ? 0.5f : 1.0f;
            const float fy0 = (corner == 0 || corner == 3) ? 0.0f : 0.5f;
            const float fy1 = (corner == 0 || corner == 3) ? 0.5f : 1.0f;
            setPart(fx0, fx1, fy0, fy1);
            // k is the quarter's turn in a clockwise sweep, and 3 - k its turn in the other
            // direction. With origin 0, clockwise and an amount of 0.6, the values are 2.4, 1.4,
            // 0.4 and -0.6: two full quarters, one filled to 0.4 and one skipped.
            const int k = (corner + m_FillOrigin) % 4;
            const float value = m_FillClockwise ? m_FillAmount * 4 - float(k) : m_FillAmount * 4 - float(3 - k);
            // The corner opposite to the quarter's own number is the one at the centre of the
            // area, around which the sweep turns.
            if (RadialCut(s_Xy, s_Uv, api::Mathf::Clamp01(value), m_FillClockwise, (corner + 2) % 4))
                AddQuad(vbo, vertex, s_Xy, s_Uv);
        }
        return;
    }
    AddQuad(vbo, vertex, s_Xy, s_Uv);
}

// Cuts positions and uvs in place with the same angle, so the texture stays aligned with the
// shape. Returns false when there is nothing to draw, and the caller then adds no quad.
bool Image::RadialCut(api::Vector2* xy, api::Vector2* uv, float fill, bool invert, int32_t corner)
{
    if (fill < 0.001f)
        return false;
    // Neighbouring corners are mirror images of each other, so the same turning direction starts
    // from the horizontal edge at one and from the vertical edge at the next. Flipping invert for
    // odd corners evens this out.
    if ((corner & 1) == 1)
        invert = !invert;
    // A full part keeps its points as they are. With invert set, a full fill goes on to an angle
    // of 0, which moves no point either.
    if (!invert && fill > 0.999f)
        return true;
    float angle = api::Mathf::Clamp01(fill);
    // The inverted sweep starts from the vertical edge, so its angle from the horizontal is what
    // the fill leaves over: a fill of 0.25 is cut at 0.75 of the range.
    if (invert)
        angle = 1.0f - angle;
    angle *= 1.5707964f;
    const float c = std::cos(angle), s = std::sin(angle);
    RadialCut(xy, c, s, invert, corner);
    RadialCut(uv, c, s, invert, corner);
    return true;
}

// Cuts the box along a ray from corner i0. Without invert the part beside the horizontal edge at
// i0 stays, with it the part beside the vertical edge. Dividing both factors by the larger one
// stretches the ray until it meets the box; the smaller one then tells how far along that side it
// meets it.
void Image::RadialCut(api::Vector2* xy, float cos, float sin, bool invert, int32_t corner)
{
    // Fill origins outside 0..3 reach here only through the unchecked property; they wrap like any corner.
    const int i0 = ((corner % 4) + 4) % 4, i1 = (i0 + 1) % 4, i2 = (i0 + 2) % 4, i3 = (i0 + 3) % 4;
    // At an odd corner i1 lies across from i0 and i3 lies above or below it, the other way round
    // than at an even one. This branch is the same cut with the roles of i1 and i3 exchanged.
    if ((i0 & 1) == 1)
    {
        if (sin > cos)
        {
            cos /= sin;
            sin = 1.0f;
            if (invert)
            {
                // The ray leaves through the horizontal side opposite i0, so the kept part is a
                // triangle and i1 and i2 fall together. The value of i2.x is read before the next
                // line overwrites it.
                xy[i1].x = LerpUnclamped(xy[i0].x, xy[i2].x, cos);
                xy[i2].x = xy[i1].x;
            }
        }
        else if (cos > sin)
        {
            sin /= cos;
            cos = 1.0f;
            if (!invert)
            {
                xy[i2].y = LerpUnclamped(xy[i0].y, xy[i2].y, sin);
                xy[i3].y = xy[i2].y;
            }
        }
        else
        {
            // With equal factors the ray runs exactly into the opposite corner i2.
            cos = 1.0f;
            sin = 1.0f;
        }
        if (!invert)
            xy[i3].x = LerpUnclamped(xy[i0].x, xy[i2].x, cos);
        else
            xy[i1].y = LerpUnclamped(xy[i0].y, xy[i2].y, sin);
        return;
    }
    if (cos > sin)
    {
        sin /= cos;
        cos = 1.0f;
        // For corner 0 of a unit box with cos 0.8 and sin 0.6, sin becomes 0.75 and cos 1. Both i1
        // and i2 get y = 0.75, and the last step moves i1.x to 1: the triangle (0,0), (1,0.75),
        // (1,0), with one point doubled so that it still has four.
        if (!invert)
        {
            xy[i1].y = LerpUnclamped(xy[i0].y, xy[i2].y, sin);
            xy[i2].y = xy[i1].y;
        }
    }
    else if (sin > cos)
    {
        cos /= sin;
        sin = 1.0f;
        // With cos 0.6 and sin 0.8 it is the inverted part that becomes a triangle: i2 and i3 meet
        // at (0.75,1). Without invert just i1 moves, to (0.75,1), and four distinct points remain.
        if (invert)
        {
            xy[i2].x = LerpUnclamped(xy[i0].x, xy[i2].x, cos);
            xy[i3].x = xy[i2].x;
        }
    }
    else
    {
        cos = 1.0f;
        sin = 1.0f;
    }
    // Places the remaining point on the ray. The earlier steps moved i2 only along the other axis,
    // so the coordinate read here is still uncut.
    if (invert)
        xy[i3].y = LerpUnclamped(xy[i0].y, xy[i2].y, sin);
    else
        xy[i1].x = LerpUnclamped(xy[i0].x, xy[i2].x, cos);
}

void Image::Describe(zx::ClassBuilder<Image>& b)
{
    b.Attribute<api::AddComponentMenu>("UI/Image", 10);
    b.Implements<api::ISerializationCallbackReceiver>();
    b.Implements<ILayoutElement>();
    b.Implements<ICanvasRaycastFilter>();
    // Data saved under the older name m_Frame is still loaded into this field. The quoted names
    // tie saved data to the fields, so renaming one needs such an alias.
    b.Field("m_Sprite", &Image::m_Sprite).SerializeField().FormerlySerializedAs("m_Frame");
    // The override sprite is left out of serialization, as is the alpha threshold further down;
    // both belong to the running object and are not saved with it.
    b.Field("m_OverrideSprite", &Image::m_OverrideSprite).NonSerialized();
    b.Field("m_Type", &Image::m_Type).SerializeField();
    b.Field("m_PreserveAspect", &Image::m_PreserveAspect).SerializeField();
    b.Field("m_FillCenter", &Image::m_FillCenter).SerializeField();
    b.Field("m_FillMethod", &Image::m_FillMethod).SerializeField();
    b.Field("m_FillAmount", &Image::m_FillAmount).SerializeField();
    b.Field("m_FillClockwise", &Image::m_FillClockwise).SerializeField();
    b.Field("m_FillOrigin", &Image::m_FillOrigin).SerializeField();
    b.Field("m_EventAlphaThreshold", &Image::m_EventAlphaThreshold).NonSerialized();
    b.Method<&Image::get_sprite>("get_sprite");
    b.Method<&Image::set_sprite>("set_sprite");
    b.Method<&Image::get_overrideSprite>("get_overrideSprite");
    b.Method<&Image::set_overrideSprite>("set_overrideSprite");
    b.Method<&Image::get_type>("get_type");
    b.Method<&Image::set_type>("set_type");
    b.Method<&Image::get_preserveAspect>("get_preserveAspect");
    b.Method<&Image::set_preserveAspect>("set_preserveAspect");
    b.Method<&Image::get_fillCenter>("get_fillCenter");
    b.Method<&Image::set_fillCenter>("set_fillCenter");
    b.Method<&Image::get_fillMethod>("get_fillMethod");
    b.Method<&Image::set_fillMethod>("set_fillMethod");
    b.Method<&Image::get_fillAmount>("get_fillAmount");
    b.Method<&Image::set_fillAmount>("set_fillAmount");
    b.Method<&Image::get_fillClockwise>("get_fillClockwise");
    b.Method<&Image::set_fillClockwise>("set_fillClockwise");
    b.Method<&Image::get_fillOrigin>("get_fillOrigin");
    b.Method<&Image::set_fillOrigin>("set_fillOrigin");
    b.Method<&Image::get_eventAlphaThreshold>("get_eventAlphaThreshold");
    b.Method<&Image::set_eventAlphaThreshold>("set_eventAlphaThreshold");
    b.Method<&Image::get_hasBorder>("get_hasBorder");
    b.Method<&Image::get_pixelsPerUnit>("get_pixelsPerUnit");
    // The entries marked Virtual are registered as overridable; the plain property accessors are
    // not.
    b.Method<&Image::get_mainTexture>("get_mainTexture").Virtual();
    b.Method<&Image::OnFillVBO>("OnFillVBO").Virtual();
    b.Method<&Image::SetNativeSize>("SetNativeSize").Virtual();
    b.Method<&Image::OnBeforeSerialize>("OnBeforeSerialize").Virtual();
    b.Method<&Image::OnAfterDeserialize>("OnAfterDeserialize").Virtual();
    b.Method<&Image::CalculateLayoutInputHorizontal>("CalculateLayoutInputHorizontal").Virtual();
    b.Method<&Image::CalculateLayoutInputVertical>("CalculateLayoutInputVertical").Virtual();
    b.Method<&Image::get_minWidth>("get_minWidth").Virtual();
    b.Method<&Image::get_preferredWidth>("get_preferredWidth").Virtual();
    b.Method<&Image::get_flexibleWidth>("get_flexibleWidth").Virtual();
    b.Method<&Image::get_minHeight>("get_minHeight").Virtual();
    b.Method<&Image::get_preferredHeight>("get_preferredHeight").Virtual();
    b.Method<&Image::get_flexibleHeight>("get_flexibleHeight").Virtual();
    b.Method<&Image::get_layoutPriority>("get_layoutPriority").Virtual();
    b.Method<&Image::IsRaycastLocationValid>("IsRaycastLocationValid").Virtual();
}

void RegisterImageClasses(const char* image)
{
    const char* ns = "VeltoEngine.UI";
    // The numbers registered for the enums must match the values the code works with, such as
    // origin 1 for Right and Top in the straight fills.
    zx::RegisterEnum<Image::Type>(image, ns, "Image/Type", {{"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3}});
    zx::RegisterEnum<Image::FillMethod>(image, ns, "Image/FillMethod",
                                        {{"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3},
                                         {"Radial360", 4}});
    zx::RegisterEnum<Image::OriginHorizontal>(image, ns, "Image/OriginHorizontal", {{"Left", 0}, {"Right", 1}});
    zx::RegisterEnum<Image::OriginVertical>(image, ns, "Image/OriginVertical", {{"Bottom", 0}, {"Top", 1}});
    zx::RegisterEnum<Image::Origin90>(image, ns, "Image/Origin90",
                                      {{"BottomLeft", 0}, {"TopLeft", 1}, {"TopRight", 2}, {"BottomRight", 3}});
    // For the 180 and 360 origins, 1 and 3 stand for opposite sides: 1 is Left here but Right in
    // the next enum. An origin therefore can't be carried over from one fill method to another.
    zx::RegisterEnum<Image::Origin180>(image, ns, "Image/Origin180", {{"Bottom", 0}, {"Left", 1}, {"Top", 2}, {"Right", 3}});
    zx::RegisterEnum<Image::Origin360>(image, ns, "Image/Origin360", {{"Bottom", 0}, {"Right", 1}, {"Top", 2}, {"Left", 3}});
    zx::RegisterClass<Image, MaskableGraphic>(image, ns, "Image");
}
} // namespace api::ui
