// DrawGUITexture: draws a texture, or a part of it, into a screen rectangle with optional fixed pixel
// borders (a nine-slice), for the immediate-mode GUI and Graphics.DrawTexture. The GUI module implements
// it with the built-in GUI texture shader unless a material is given.
#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"

class Texture;
namespace Velto
{
class Material;
}

// The texture's first row goes to the rectangle's edge at y + height. Without a texture: logs
// "DrawGUITexture: texture is null" and draws nothing.
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int leftBorder,
                    int rightBorder, int topBorder, int bottomBorder, ColorRGBA32 color, Velto::Material* material);

// The whole texture (source (0, 0, 1, 1)), without and with borders.
inline void DrawGUITexture(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Velto::Material* material)
{
    DrawGUITexture(screenRect, texture, Rectf(0.0f, 0.0f, 1.0f, 1.0f), 0, 0, 0, 0, color, material);
}
inline void DrawGUITexture(const Rectf& screenRect, Texture* texture, int leftBorder, int rightBorder, int topBorder,
                           int bottomBorder, ColorRGBA32 color, Velto::Material* material)
{
    DrawGUITexture(screenRect, texture, Rectf(0.0f, 0.0f, 1.0f, 1.0f), leftBorder, rightBorder, topBorder,
                   bottomBorder, color, material);
}
