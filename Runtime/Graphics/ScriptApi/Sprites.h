// `VeltoEngine.Sprite`, `VeltoEngine.SpriteRenderer` and the static `VeltoEngine.Sprites.DataUtility`:
// read access to sprite assets, a renderer's sprite and tint, and the UV, padding and size queries the
// sliced and tiled sprite widgets use. Every member forwards to an internal call.
#pragma once

#include "Runtime/Export/ScriptApi/Bounds.h"
#include "Runtime/Export/ScriptApi/Color.h"
#include "Runtime/Export/ScriptApi/Vector.h"
#include "Runtime/Filters/ScriptApi/RendererClasses.h"
#include "Runtime/Graphics/ScriptApi/Texture.h"

namespace api
{
class Sprite : public Object
{
public:
    static void DescribeMembers(zx::ClassBuilder<Sprite>& b);
    Rect get_rect();
    float get_pixelsPerUnit();
    zx::Ref<Texture2D> get_texture();
    Rect get_textureRect();
    Vector2 get_textureRectOffset()
    {
        Vector2 offset;
        Internal_GetTextureRectOffset(this, offset);
        return offset;
    }
    static void Internal_GetTextureRectOffset(zx::Ref<Sprite> sprite, Vector2& output);
    Vector4 get_border();
};

class SpriteRenderer : public Renderer
{
public:
    static void DescribeMembers(zx::ClassBuilder<SpriteRenderer>& b);
    void set_sprite(zx::Ref<Sprite> value) { SetSprite_INTERNAL(value); }
    void SetSprite_INTERNAL(zx::Ref<Sprite> sprite);
    Color get_color()
    {
        Color color;
        INTERNAL_get_color(color);
        return color;
    }
    void set_color(Color value)
    {
        Color copy = value;
        INTERNAL_set_color(copy);
    }
    void INTERNAL_get_color(Color& value);
    void INTERNAL_set_color(Color& value);
};

namespace Sprites
{
class DataUtility : public zx::Object
{
public:
    static void DescribeMembers(zx::ClassBuilder<DataUtility>& b);
    static Vector4 GetInnerUV(zx::Ref<Sprite> sprite);
    static Vector4 GetOuterUV(zx::Ref<Sprite> sprite);
    static Vector4 GetPadding(zx::Ref<Sprite> sprite);
    static Vector2 GetMinSize(zx::Ref<Sprite> sprite)
    {
        Vector2 size;
        Internal_GetMinSize(sprite, size);
        return size;
    }
    static void Internal_GetMinSize(zx::Ref<Sprite> sprite, Vector2& output);
};
} // namespace Sprites

void RegisterScriptClasses_Sprites();
} // namespace api
