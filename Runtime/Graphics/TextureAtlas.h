// Texture atlas packing: places several Texture2D images into one atlas texture and reports each one's
// rectangle in the atlas's UV space. Block-compressed sources may be copied block by block; others are
// blitted (and scaled where needed) into an uncompressed atlas.
#pragma once

#include "Runtime/Math/Rect.h"

class Texture2D;

// The entry point: sources may hold null and repeated entries; `rects` gets one rectangle per source.
bool PackTextureAtlasSimple(Texture2D* atlas, int maxAtlasSize, int textureCount, Texture2D** textures, Rectf* rects,
                            int padding, bool upload, bool markNoLongerReadable);
// The packer proper over distinct, non-null sources.
bool PackTextureAtlas(Texture2D* atlas, int maxAtlasSize, int textureCount, Texture2D** textures, Rectf* rects,
                      int padding, int textureCreationFlags);
