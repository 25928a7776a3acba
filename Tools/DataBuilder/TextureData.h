// Textures for the data files: made procedurally, or decoded from PNG bytes or files through the engine's
// own decoder, and the small pictures the built-in texture entries carry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Cubemap;
class Texture2D;
class Texture3D;

// A texture decoded from PNG (or JPEG) bytes; the question mark when the bytes are no image.
Texture2D* MakeTextureFromImageBytes(const char* name, const std::vector<uint8_t>& bytes);
// The same from a file; null (with a logged error) when the file cannot be read.
Texture2D* MakeTextureFromImageFile(const char* name, const std::string& path);
// The sample's checker board: 32 x 32, two colours, encoded as PNG bytes.
std::vector<uint8_t> MakeCheckerPNG();
// A 4 x 4 RGBA32 cubemap whose faces take the colours of their axes.
Cubemap* MakeAxisCubemap(const char* name);
// An 8 x 8 x 8 RGBA32 volume whose texels hold their coordinates.
Texture3D* MakeCoordinateVolume(const char* name);
// Fills a built-in texture entry with a small generated picture that suits its name ("Soft.psd" a soft
// round spot, "WarningSign.psd" a warning sign, the others a framed box).
void FillBuiltinTexturePicture(Texture2D& texture, const std::string& fileName);
// The warning sign is kWarningSignSize texels square; one texel (A, R, G, B) by column and row from the top.
constexpr int kWarningSignSize = 32;
void FillWarningSignPicture(Texture2D& texture);
void GetWarningSignTexel(int x, int rowFromTop, uint8_t argb[4]);
