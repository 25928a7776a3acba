// DrawGUITexture: draws a textured, optionally nine-sliced rectangle in screen space for the
// immediate-mode GUI. Until that GUI's drawing exists, a call is checked and recorded, not drawn.
#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"

class Texture;
namespace Velto
{
class Material;
}

// The arguments of the last call that had a texture, and how many such calls there were.
struct GUITextureDrawRecord
{
    Rectf screenRect;
    Texture* texture = nullptr;
    Rectf sourceRect;
    int leftBorder = 0;
    int rightBorder = 0;
    int topBorder = 0;
    int bottomBorder = 0;
    ColorRGBA32 color;
    Velto::Material* material = nullptr;
    int count = 0;
};

// Without a texture: logs "DrawGUITexture: texture is null" and draws nothing.
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int leftBorder,
                    int rightBorder, int topBorder, int bottomBorder, ColorRGBA32 color, Velto::Material* material);

GUITextureDrawRecord& GetGUITextureDrawRecord();
