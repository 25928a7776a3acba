// The kit's text level, a game screen as the game's score and menu texts are made: a root, its UI camera,
// a panel with a sliced sprite background, a bitmap-font label "Score 120" with an outline and a label on
// the built-in dynamic font. The bitmap font is baked here: glyphs of DejaVu Sans rendered with FreeType into
// one sprite of a small atlas, its glyph table filled from the faces' metrics. The atlas, the bitmap font and the
// dynamic-font wrapper are prefabs of the shared assets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class DataFileBuilder;
class MonoScript;
class Shader;
class Texture2D;
class Transform;
namespace Velto
{
class Material;
}

const int kKitTextLevel = 5;
const char* const kKitTextRootName = "Text Root";
const char* const kKitTextAtlasName = "Kit Text Atlas";
const char* const kKitTextFontName = "Kit Text Font";
// The dynamic-font wrapper of the built-in font.
const char* const kKitTextWrapperName = "Kit Dynamic Font";
const char* const kKitTextBackgroundName = "Background";
const char* const kKitTextScoreName = "Score";
const char* const kKitTextCaptionName = "Caption";
const char* const kKitTextScoreText = "Score 120";
const char* const kKitTextCaptionText = "Coins 7";
// An inactive object holding a label, a font and a font forwarding to it, every stored field of their own off its
// default, for the load to show.
const char* const kKitTextStoredName = "Stored Text";
// Where the bitmap font's glyphs come from, and their pixel size.
extern const char* const kKitTextFaceFile;
const int kKitTextFontSize = 24;
// The atlas: a 256 x 256 texture, the bordered panel cell at the top left (24 x 24, borders left 5, right 6,
// top 5, bottom 6), the glyphs in the sprite "glyphs" to its right.
const int kKitTextAtlasSize = 256;
const int kKitTextPanelCell = 24;
const int kKitTextBorderLeft = 5, kKitTextBorderRight = 6, kKitTextBorderTop = 5, kKitTextBorderBottom = 6;
const int kKitTextGlyphsX = 32;
// The screen (interface units are pixels on 640 x 480): the background's and labels' rectangles, centred.
const int kKitTextScreenWidth = 640, kKitTextScreenHeight = 480;
const int kKitTextBackgroundWidth = 320, kKitTextBackgroundHeight = 140;
const int kKitTextScoreY = 25, kKitTextScoreWidth = 240, kKitTextScoreHeight = 36;
const int kKitTextCaptionY = -30, kKitTextCaptionWidth = 240, kKitTextCaptionHeight = 24;
// Below the background, a label on the built-in font whose markup colours its first word green, underlines the
// second and sets the third in bold.
const char* const kKitTextMarkupName = "Markup";
const char* const kKitTextMarkupText = "[00FF00]green[-] [u]underlined[/u] [b]bold[/b]";
const int kKitTextMarkupY = -110, kKitTextMarkupWidth = 400, kKitTextMarkupHeight = 30;

// One glyph's coverage, as FreeType rendered it.
struct KitTextBakedGlyph
{
    int code = 0;
    int width = 0, height = 0, left = 0, top = 0, advance = 0;
    std::vector<uint8_t> coverage;
};
// Renders the characters `codes` (the printable ASCII ones when empty) of the face at `size` pixels, skipping
// those the face lacks; the baseline below the line's top. False when the face cannot be read.
bool BakeKitTextGlyphs(const char* path, int size, std::vector<KitTextBakedGlyph>& glyphs, int& baseline,
                       const std::vector<int>& codes = {});

struct KitTextScripts
{
    MonoScript* root = nullptr;
    MonoScript* panel = nullptr;
    MonoScript* atlas = nullptr;
    MonoScript* sprite = nullptr;
    MonoScript* font = nullptr;
    MonoScript* label = nullptr;
};

// The atlas's material and texture, and the dynamic wrapper's text material: they get their shaders once the
// kit's shaders exist.
struct KitTextAtlasMaterial
{
    Velto::Material* material = nullptr;
    Texture2D* texture = nullptr;
    Velto::Material* textMaterial = nullptr;
};

// The level's objects in `level`; false (logged) when the face cannot be read.
bool DescribeKitTextLevel(DataFileBuilder& builder, const KitTextScripts& scripts, const char* level,
                          KitTextAtlasMaterial& atlasMaterial);
// Gives the materials their shaders: the atlas's the kit's default, the text material the kit's "Unlit/Text".
void FinishKitTextMaterials(DataFileBuilder& builder, const KitTextAtlasMaterial& materials, Shader* kitDefault);
// The kit screens' camera, "Camera" under `root` in `level`: orthographic of size 1 with a black background,
// back from the widgets' plane by more than the near distance (root units are 2 / screen height), tagged as
// the main camera. Gives its transform.
Transform* AddKitScreenCamera(DataFileBuilder& builder, const char* level, Transform& root);
