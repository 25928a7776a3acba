// GenerateSpriteOutline: the outline of a sprite's pixels, in local units around its pivot, as point
// paths and, on request, a triangle mesh, its bounds and the UV transform that maps positions to pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/TransformVertices.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"

class SpriteMeshGenerator;
class Texture2D;

// Each given output is filled; outputs left null are not computed. Nothing happens without a texture.
void GenerateSpriteOutline(PPtr<Texture2D> texture, float pixelsPerUnit, const Rectf& rect, const Vector2f& offset,
                           float detail, uint8_t alphaTolerance, bool holeDetection, unsigned extrude, int mode,
                           std::vector<std::vector<Vector2f>>* paths, std::vector<SpriteVertex>* vertices,
                           std::vector<uint16_t>* indices, Rectf* bounds, Vector4f* uvTransform);

// Triangulates every path of the generator (non-zero winding) into positions in mask coordinates and
// triangle indices; false when there was no path or the tessellator failed.
bool DecomposeSpriteOutline(const SpriteMeshGenerator& generator, std::vector<Vector2f>& positions,
                            std::vector<int>& indices);

// The mesh outputs from triangulated positions (already in local units): the index list reversed, UVs
// zero. Refused with a logged error, outputs untouched, when 16-bit indices cannot reach every position;
// false then and without triangles.
bool StoreSpriteMesh(const std::vector<Vector2f>& positions, const std::vector<int>& triangles,
                     std::vector<SpriteVertex>& vertices, std::vector<uint16_t>& indices);
