// The built-in font's recipe: a dynamic font named "Arial" at size 16, its ascent and line spacing from
// Liberation Sans (which answers for "Arial" on this platform).
#include "Tools/DataBuilder/FontData.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"

const char* const kBuiltinFontMetricsFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

namespace
{
const int kBuiltinFontSize = 16;

// Ascent and line spacing in pixels at the size, as FreeType scales the face's metrics.
bool ReadMetrics(const std::string& path, int size, float& ascent, float& lineSpacing)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    FT_Face face = nullptr;
    bool ok = FT_New_Face(library, path.c_str(), 0, &face) == 0 && face && FT_IS_SCALABLE(face);
    if (ok)
    {
        const float scale = float(size) / float(face->units_per_EM);
        ascent = float(face->ascender) * scale;
        lineSpacing = float(face->height) * scale;
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return ok;
}
} // namespace

bool BuildBuiltinFont(Font& font, Velto::Material& material, Texture2D& texture, Shader* fontShader,
                      const std::string& metricsFile)
{
    texture.InitTexture(256, 256, kTexFormatAlpha8, 0, 1);
    if (uint8_t* data = texture.GetRawImageData())
        std::fill(data, data + 256 * 256, uint8_t(0));
    if (fontShader)
        material.SetShader(fontShader);
    material.SetTexture(Velto::Material::PropertyName("_MainTex"), &texture);

    font.Reset();
    font.m_ConvertCase = kDynamicFontConvertCase;
    font.m_FontNames = {"Arial"};
    font.m_FontSize = kBuiltinFontSize;
    font.m_DefaultMaterial = &material;
    font.m_Texture = &texture;
    float ascent = 0.0f, lineSpacing = 0.0f;
    if (!ReadMetrics(metricsFile, kBuiltinFontSize, ascent, lineSpacing))
    {
        ErrorString(Format("The built-in font's metrics could not be read from %s", metricsFile.c_str()));
        return false;
    }
    font.m_Ascent = ascent;
    font.m_LineSpacing = lineSpacing;
    return true;
}
