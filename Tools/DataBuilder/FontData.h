// The built-in font's recipe: "Arial.ttf" as a dynamic font over the device's "Arial" (Debian's Liberation
// Sans), its material on the built-in font shader and its 256 × 256 Alpha8 glyph-cache texture.
#pragma once

#include <string>

class Font;
class Texture2D;
class Shader;
namespace Velto
{
class Material;
}

// Where the metrics of the built-in font come from.
extern const char* const kBuiltinFontMetricsFile;

// Fills the three objects of the built-in font; false (logged) when the metrics file cannot be read.
bool BuildBuiltinFont(Font& font, Velto::Material& material, Texture2D& texture, Shader* fontShader,
                      const std::string& metricsFile = kBuiltinFontMetricsFile);
