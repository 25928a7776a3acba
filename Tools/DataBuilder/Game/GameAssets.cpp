// The game's content pack: pictures drawn from signed distances and noise, sounds synthesized from
// oscillators and noise, the font baked from DejaVu Sans Bold, the table read from the repository.
#include "Tools/DataBuilder/Game/GameAssets.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "Platform/Zentrix/Runtime.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Camera/LightingShaderTexts.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/Loading/PreloadData.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptApi/ShaderClasses.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/DataBuilder/BuiltinResourcesData.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/GameSettingsData.h"
#include "Tools/DataBuilder/KitButtonData.h"
#include "Tools/DataBuilder/KitTestData.h"
#include "Tools/DataBuilder/KitTextData.h"
#include "Tools/DataBuilder/RecipeObjects.h"
#include "Tools/DataBuilder/ScriptData.h"
#include "Tools/DataBuilder/TextureData.h"
#include "WidgetKit/Widgets/BMFont.h"
#include "WidgetKit/Widgets/BMGlyph.h"
#include "WidgetKit/Widgets/UIAtlas.h"
#include "WidgetKit/Widgets/UIFont.h"
#include "WidgetKit/Widgets/UISpriteData.h"

// Draws, synthesizes and registers the content that DescribeGameAssets hands back as one
// GameAssets value. Pictures are painted on a float Canvas from signed-distance shapes or lattice
// noise, encoded as PNG and decoded into textures; sounds are float buffers mixed from tones and
// noise, then wrapped as WAV bytes. The order follows the references: textures, the materials over
// them, the atlas and font built from the packed layout, then clips and settings. Noise is seeded
// with constants, so a repeated build draws from the same values. The built-in resources must
// already be in the builder, because their shaders are looked up there.
const char* const kGameFramePanel = "frame_panel";
const char* const kGameFrameButton = "frame_button";
const char* const kGameFramePill = "frame_pill";
const char* const kGameFrameBar = "frame_bar";
const char* const kGameFrameWindow = "frame_window";
const char* const kGameSpriteWhite = "white";
const char* const kGameIconSoundOn = "main_icon_sound_on";
const char* const kGameIconSoundOff = "main_icon_sound_off";
const char* const kGameIconMusicOn = "main_icon_music_on";
const char* const kGameIconMusicOff = "main_icon_music_off";
const char* const kGameIconPlay = "main_icon_play";
const char* const kGameIconPause = "main_icon_pause";
const char* const kGameIconResume = "main_icon_resume";
const char* const kGameIconRestart = "main_icon_restart";
const char* const kGameIconHome = "main_icon_home";
const char* const kGameIconTrophy = "main_icon_trophy";
const char* const kGameIconRate = "main_icon_rate";
const char* const kGameIconShare = "main_icon_share";
const char* const kGameIconNoAds = "main_icon_noads";
const char* const kGameIconRestore = "main_icon_restore";
const char* const kGameIconHeadStart = "main_icon_headstart";
const char* const kGameIconCoin = "main_icon_coin";
const char* const kGameIconLock = "main_icon_lock";
const char* const kGameIconQuestion = "main_icon_question";
// DrawUIAtlas stores the packed letters under this name and the font refers to them by it, so both
// have to use the same constant.
const char* const kGameGlyphsSprite = "glyphs";
// Glyph baking and the kerning lookup both open this face, so the pair distances belong to the
// letters that are drawn.
const char* const kGameFontFaceFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Indexed by skin. DrawSkinCell pairs each colour with the pattern of the same index in its
// switch, so reordering this list also gives the colours other patterns.
const std::array<std::array<uint8_t, 3>, kGameSkinCount> kGameSkinColors = {{
    {{250, 140, 40}},  // orange
    {{90, 200, 90}},   // green
    {{70, 140, 240}},  // blue
    {{240, 80, 90}},   // red
    {{250, 210, 60}},  // yellow
    {{170, 100, 230}}, // purple
    {{60, 210, 210}},  // cyan
    {{250, 130, 190}}, // pink
    {{150, 110, 80}},  // brown
    {{230, 230, 235}}, // white
}};

const char* const kGameBackdropShader = "Quavel/Backdrop";

const std::array<GameScenePalette, kGameSceneCount> kGameScenePalettes = {{
    // Home: a bright day over blue water.
    {{0.98f, 0.82f, 0.55f}, {0.55f, 0.80f, 1.00f}, {0.20f, 0.55f, 0.90f}, {0.70f, 0.88f, 1.00f}},
    // Dusk: rose platforms under an orange sky over violet water.
    {{0.95f, 0.60f, 0.62f}, {0.98f, 0.62f, 0.42f}, {0.45f, 0.30f, 0.62f}, {0.98f, 0.72f, 0.55f}},
    // Night: mint platforms under a deep blue sky over dark teal water.
    {{0.62f, 0.95f, 0.78f}, {0.22f, 0.28f, 0.55f}, {0.10f, 0.35f, 0.45f}, {0.20f, 0.25f, 0.45f}},
}};

// Gives a skin's cell as a rectangle measured from the bottom left, while DrawSkinCell counts rows
// from the top; hence the flip. It is pulled in by one texel on each side, which keeps filtering
// from picking up the neighbouring cell. Skin 5 is column 1 in the second row: its left edge is
// one cell plus 1 texel, and its bottom edge lies two cells less 1 texel below the top of the
// atlas.
GameUVRect GameSkinRegion(int skin)
{
    // An index out of range shows the first skin instead of addressing texels outside the atlas.
    if (skin < 0 || skin >= kGameSkinCount)
        skin = 0;
    const float size = float(kGameSkinAtlasSize);
    const int column = skin % 4, rowFromTop = skin / 4;
    const float left = float(column * kGameSkinCell + 1);
    const float bottom = size - float((rowFromTop + 1) * kGameSkinCell) + 1.0f;
    return GameUVRect{left / size, bottom / size, float(kGameSkinCell - 2) / size, float(kGameSkinCell - 2) / size};
}

std::string GameLocalizationSourcePath()
{
    // The directory is fixed when the tool is compiled, so the table is read from that source tree
    // each time the data is built.
    return std::string(VELTO_SOURCE_DIR) + "/Tools/DataBuilder/Game/Content/Localization.csv";
}

namespace
{
const char* const kSharedFile = "sharedassets0.assets";

// ---- Pictures ----

// Straight-alpha RGBA in 0 .. 1, rows from the top.
struct Canvas
{
    int width = 0, height = 0;
    // Four floats a texel, all 0 at first: what nothing paints stays transparent.
    std::vector<float> texels;

    Canvas(int w, int h) : width(w), height(h), texels(size_t(w) * size_t(h) * 4, 0.0f) {}
    // Neither At nor Put checks its range, so their callers keep x and y inside the canvas; Over
    // checks for itself.
    float* At(int x, int y) { return &texels[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    void Put(int x, int y, float r, float g, float b, float a)
    {
        float* t = At(x, y);
        t[0] = r, t[1] = g, t[2] = b, t[3] = a;
    }
    // Source-over blending of a colour with coverage `alpha`.
    void Over(int x, int y, const float rgb[3], float alpha)
    {
        // Clipping here lets shapes and glyphs hang over the edge of the canvas, and zero coverage
        // leaves the texel as it was.
        if (x < 0 || y < 0 || x >= width || y >= height || alpha <= 0.0f)
            return;
        float* t = At(x, y);
        // The stored colours are not multiplied by alpha, so the mix is divided by the resulting
        // alpha. Half coverage over an opaque texel gives outA 1 and the average of the two
        // colours; over a transparent texel it gives outA 0.5 and the new colour unchanged,
        // without a dark fringe.
        const float outA = alpha + t[3] * (1.0f - alpha);
        for (int c = 0; c < 3; ++c)
            t[c] = outA > 0.0f ? (rgb[c] * alpha + t[c] * t[3] * (1.0f - alpha)) / outA : 0.0f;
        // Stored after the colour loop, which still needs the old alpha.
        t[3] = outA;
    }
};

struct V2
{
    float x, y;
};
V2 operator-(V2 a, V2 b) { return V2{a.x - b.x, a.y - b.y}; }
float Dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
float Length(V2 a) { return std::sqrt(Dot(a, a)); }

// Signed distances in pixels, negative inside.
using Shape = std::function<float(V2)>;

// The builders return closures that capture their parameters by value, so a shape stays valid
// after the call and can be nested inside others.
Shape Circle(V2 c, float r)
{
    return [=](V2 p) { return Length(p - c) - r; };
}
// `r` is the middle of the band and `half` its thickness to either side: r 40 with half 4.5 covers
// the radii 35.5 to 44.5.
Shape Ring(V2 c, float r, float half)
{
    return [=](V2 p) { return std::fabs(Length(p - c) - r) - half; };
}
// A rectangle from (x0, y0) to (x1, y1) with corners rounded by `radius`.
Shape Box(float x0, float y0, float x1, float y1, float radius = 0.0f)
{
    return [=](V2 p) {
        const V2 c{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f};
        // The half extents shrink by the radius and the final subtraction grows the shape back,
        // which rounds the corners; the radius must not exceed half the shorter side. Without
        // rounding, Box(0, 0, 10, 10) at (13, 14) has q = (3, 4) and so distance 5. At its centre
        // both are -5, the outside part is 0 and the result is -5.
        const float hx = (x1 - x0) * 0.5f - radius, hy = (y1 - y0) * 0.5f - radius;
        const float qx = std::fabs(p.x - c.x) - hx, qy = std::fabs(p.y - c.y) - hy;
        const float outside = Length(V2{std::max(qx, 0.0f), std::max(qy, 0.0f)});
        return outside + std::min(std::max(qx, qy), 0.0f) - radius;
    };
}
// A stroke from a to b, `half` thick on each side, with round ends.
Shape Segment(V2 a, V2 b, float half)
{
    return [=](V2 p) {
        const V2 pa = p - a, ba = b - a;
        // `h` is how far along the stroke the nearest point lies; clamping it to 0 .. 1 makes the
        // round ends. The floor under the divisor covers a stroke whose ends coincide, which
        // becomes a disc.
        const float h = std::clamp(Dot(pa, ba) / std::max(Dot(ba, ba), 1e-6f), 0.0f, 1.0f);
        return Length(V2{pa.x - ba.x * h, pa.y - ba.y * h}) - half;
    };
}
// Any simple polygon: the distance to its nearest edge, negative where the crossings say inside.
Shape Polygon(std::vector<V2> points)
{
    return [points](V2 p) {
        float best = 1e9f;
        bool inside = false;
        // `j` trails `i` by one and starts at the last point, so the closing edge is measured too.
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++)
        {
            const V2 a = points[j], b = points[i];
            const V2 e = b - a, w = p - a;
            const float h = std::clamp(Dot(w, e) / std::max(Dot(e, e), 1e-6f), 0.0f, 1.0f);
            best = std::min(best, Length(V2{w.x - e.x * h, w.y - e.y * h}));
            // Counts the edges that a ray to the right of `p` crosses; an odd count means inside.
            // The first test fails for a horizontal edge, so e.y is not 0 when the division runs,
            // and its one-sided comparison keeps a corner shared by two edges from being
            // miscounted.
            if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * e.x / e.y)
                inside = !inside;
        }
        return inside ? -best : best;
    };
}
// The part of a ring between the angles `from` and `to` (radians, clockwise on screen from the right),
// with round ends.
Shape Arc(V2 c, float r, float half, float from, float to)
{
    return [=](V2 p) {
        const V2 d = p - c;
        float angle = std::atan2(d.y, d.x);
        const float twoPi = 6.2831853f;
        // The angle as an offset from the start of the sweep; fmod keeps the sign of its input, so
        // a negative result gets one turn added. For an arc from -0.8 to 0.8, an angle of 0.5
        // gives 1.3 and lies in the sweep of 1.6, while an angle of pi gives 3.94 and is measured
        // to the ends.
        float offset = std::fmod(angle - from, twoPi);
        if (offset < 0.0f)
            offset += twoPi;
        // `to` must not be below `from`, because the sweep is followed in one direction only.
        if (offset <= to - from)
            return std::fabs(Length(d) - r) - half;
        const V2 a{c.x + r * std::cos(from), c.y + r * std::sin(from)};
        const V2 b{c.x + r * std::cos(to), c.y + r * std::sin(to)};
        return std::min(Length(p - a), Length(p - b)) - half;
    };
}
Shape Star(V2 c, float outer, float inner, float turn = 0.0f)
{
    std::vector<V2> points;
    for (int i = 0; i < 10; ++i)
    {
        // Starts at minus a quarter turn, which points up since y grows downward. The points
        // follow 36 degrees apart, outer and inner by turns.
        const float angle = -1.5707963f + turn + float(i) * 3.14159265f / 5.0f;
        const float r = i % 2 == 0 ? outer : inner;
        points.push_back(V2{c.x + r * std::cos(angle), c.y + r * std::sin(angle)});
    }
    return Polygon(points);
}
// The nearest shape decides. An empty list leaves 1e9, which Fill turns into no coverage.
Shape Union(std::vector<Shape> shapes)
{
    return [shapes](V2 p) {
        float d = 1e9f;
        for (const Shape& s : shapes)
            d = std::min(d, s(p));
        return d;
    };
}
// Keeps what is inside `a` and outside `b`. The sign is right everywhere, but where the two
// outlines meet the value is only a bound on the distance, which is enough for an edge one pixel
// wide.
Shape Minus(Shape a, Shape b)
{
    return [a, b](V2 p) { return std::max(a(p), -b(p)); };
}

// Fills `shape` (in the local pixels of the area at x0, y0 of size w x h) with one pixel of antialiasing.
void Fill(Canvas& canvas, int x0, int y0, int w, int h, const float rgb[3], const Shape& shape, float opacity = 1.0f)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // Measured at the pixel's centre: half a pixel inside the outline is full coverage, on
            // the outline is half, and half a pixel outside is none.
            const float d = shape(V2{float(x) + 0.5f, float(y) + 0.5f});
            canvas.Over(x0 + x, y0 + y, rgb, std::clamp(0.5f - d, 0.0f, 1.0f) * opacity);
        }
}

// The canvas as PNG bytes (the encoder takes rows from the bottom).
std::vector<uint8_t> EncodeCanvasPNG(const Canvas& canvas)
{
    Image image(canvas.width, canvas.height, kTexFormatRGBA32);
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x)
        {
            const float* t = &canvas.texels[(size_t(y) * size_t(canvas.width) + size_t(x)) * 4];
            uint8_t* out = image.GetImageData() + (size_t(canvas.height - 1 - y) * size_t(canvas.width) + size_t(x)) * 4;
            // Clamped before the conversion, since a value beyond 0 .. 1 would not fit a byte, and
            // rounded to the nearest: 0.5 becomes 128.
            for (int c = 0; c < 4; ++c)
                out[c] = uint8_t(std::lround(std::clamp(t[c], 0.0f, 1.0f) * 255.0f));
        }
    dynamic_array<uint8_t> bytes(kMemDynamicArray);
    ConvertImageToPNGBuffer(image, bytes);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// A texture of the shared assets decoded by the engine from the canvas's PNG bytes. Repeating ones (the
// scenery's noise, seen far off and at slants) get a mip chain.
Texture2D* AddCanvasTexture(DataFileBuilder& builder, const std::string& file, const char* name, const Canvas& canvas,
                            bool repeat)
{
    Texture2D* texture = MakeTextureFromImageBytes(name, EncodeCanvasPNG(canvas));
    if (repeat && texture->GetRawImageData() != nullptr)
    {
        const int width = texture->GetDataWidth(), height = texture->GetDataHeight();
        const TextureFormat format = texture->GetTextureFormat();
        // The pixels are copied out because InitTexture sets the texture up anew with room for the
        // smaller levels. They go back in as the top level, and RebuildMipMap then works from
        // them. The size counts four bytes a texel, as the RGBA canvas gives.
        const std::vector<uint8_t> level0(texture->GetRawImageData(), texture->GetRawImageData() + size_t(width) * size_t(height) * 4);
        if (texture->InitTexture(width, height, format, kTextureInitMipMap, 1))
        {
            std::copy(level0.begin(), level0.end(), texture->GetRawImageData());
            texture->RebuildMipMap();
        }
    }
    texture->SetFilterMode(repeat ? 2 : 1);
    texture->SetWrapMode(repeat ? 0 : 1);
    builder.AddObject(file, *texture);
    return texture;
}

// Deterministic noise: a hash of lattice points, smoothly interpolated, wrapping every `period` cells so
// the textures tile.
float LatticeValue(int x, int y, int seed)
{
    // Unsigned arithmetic wraps by definition, so negative coordinates and overflow are well
    // defined and a given point and seed give the same value on each run. The 16 bits kept at the
    // end map to 0 .. 1, both ends included.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}
float PeriodicNoise(float x, float y, int period, int seed)
{
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float fx = x - float(x0), fy = y - float(y0);
    // These weights have no slope at the lattice points, so the cell borders do not show as
    // creases. A quarter of the way into a cell, fx = 0.25 gives 0.0625 * 2.5 = 0.156.
    const float sx = fx * fx * (3.0f - 2.0f * fx), sy = fy * fy * (3.0f - 2.0f * fy);
    // Wraps lattice coordinates, negative ones included: with a period of 4, 4 becomes 0 and -1
    // becomes 3. The last cell therefore blends into the first, which is what makes the texture
    // tile.
    const auto at = [&](int i, int j) { return LatticeValue(((i % period) + period) % period, ((j % period) + period) % period, seed); };
    const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}
// Octaves of the noise over a square of `size` texels, `period` cells across at the first octave; 0 .. 1.
float TilingFbm(int x, int y, int size, int period, int octaves, int seed)
{
    float sum = 0.0f, amplitude = 0.5f, total = 0.0f;
    for (int o = 0; o < octaves; ++o)
    {
        // Doubling the cells keeps a whole number of them across the square, so each octave tiles
        // by itself. The seed moves on with the octave so that the layers are not copies of one
        // another.
        const int cells = period << o;
        sum += amplitude * PeriodicNoise(float(x) * float(cells) / float(size), float(y) * float(cells) / float(size), cells, seed + o);
        total += amplitude;
        amplitude *= 0.5f;
    }
    // Dividing by the sum of the weights restores the range 0 .. 1: three octaves weigh 0.5 + 0.25
    // + 0.125 = 0.875. At least one octave is needed, or the divisor would be 0.
    return sum / total;
}

// The noise textures, light enough that the scene palettes' material colours tint them.
Canvas NoiseCanvas(int kind)
{
    const int size = kGameNoiseSize;
    Canvas canvas(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            float r = 1, g = 1, b = 1;
            switch (kind)
            {
            case 0: // platform: fine grain over soft blotches, like painted stone
            {
                // The three weights add up to 1, so the result stays within 0.80 .. 1.00. The last
                // term has a separate value for each texel and makes the grain.
                const float v = 0.80f + 0.14f * TilingFbm(x, y, size, 4, 3, 11) + 0.06f * LatticeValue(x, y, 12);
                r = g = b = v;
                break;
            }
            case 1: // background: soft clouds
            {
                const float v = TilingFbm(x, y, size, 3, 5, 21);
                // Stretches the contrast of the noise: values up to 0.3 stay at 0.70, and those
                // from 0.925 on reach 1.00.
                r = g = b = 0.70f + 0.30f * std::clamp((v - 0.3f) * 1.6f, 0.0f, 1.0f);
                break;
            }
            case 2: // water: horizontal ripples bent by noise
            {
                const float bend = TilingFbm(x, y, size, 4, 3, 31);
                // Twelve whole waves fit the height and the bend tiles as well, so the ripples
                // meet where the texture repeats. The bend shifts them by at most two wavelengths.
                const float wave = 0.5f + 0.5f * std::sin((float(y) / float(size) * 12.0f + bend * 2.0f) * 6.2831853f);
                const float v = 0.72f + 0.18f * wave * wave + 0.10f * TilingFbm(x, y, size, 8, 2, 32);
                r = v * 0.92f, g = v * 0.97f, b = v;
                break;
            }
            default: // hazard: glowing lava with dark crust
            {
                const float heat = TilingFbm(x, y, size, 5, 4, 41);
                // Heat up to 0.42 is bare lava and above about 0.59 it is all crust, with a quick
                // change between them.
                const float crust = std::clamp((heat - 0.42f) * 6.0f, 0.0f, 1.0f);
                r = 1.0f - 0.65f * crust;
                g = 0.55f * (1.0f - crust) + 0.12f * crust + 0.25f * std::max(0.0f, 0.4f - heat);
                b = 0.10f * (1.0f - crust) + 0.08f * crust;
                break;
            }
            }
            canvas.Put(x, y, r, g, b, 1.0f);
        }
    return canvas;
}

// Black texels in which only the alpha varies: t falls from 1 at the centre to 0 on the inscribed
// circle, eased at both ends. Halfway out, t = 0.5 gives 0.7 * 0.5 = 0.35. In the corners r goes
// up to about 1.41, and the clamp holds the alpha at 0 there, so the square's outline does not
// show.
Canvas ShadowCanvas()
{
    const int size = kGameShadowSize;
    Canvas canvas(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const float dx = (float(x) + 0.5f) / float(size) * 2.0f - 1.0f, dy = (float(y) + 0.5f) / float(size) * 2.0f - 1.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float t = std::clamp(1.0f - r, 0.0f, 1.0f);
            canvas.Put(x, y, 0, 0, 0, 0.7f * t * t * (3.0f - 2.0f * t));
        }
    return canvas;
}

// Each sprite is white with its form in the alpha alone, so a colour multiplied onto it comes out
// unchanged.
Canvas ParticleCanvas(int sprite)
{
    const int size = kGameParticleSize;
    Canvas canvas(size, size);
    const float half = float(size) * 0.5f;
    const V2 c{half, half};
    Shape shape;
    // The width of the soft edge in pixels: 3 spreads it from 1.5 inside the outline to 1.5
    // outside, while 1 matches what Fill does.
    float soft = 1.0f;
    switch (sprite)
    {
    // The dot leaves `shape` empty. Calling an empty std::function throws, so the loop below has
    // to keep its own branch for this sprite.
    case kGameParticleDot: break;
    case kGameParticleStar: shape = Star(c, half - 2.0f, half * 0.42f), soft = 3.0f; break;
    case kGameParticleRing: shape = Ring(c, half - 8.0f, 3.0f), soft = 3.0f; break;
    default: shape = Polygon({{half, 2.0f}, {half + 5.0f, half}, {half, float(size) - 2.0f}, {half - 5.0f, half}}), soft = 2.0f; break;
    }
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const V2 p{float(x) + 0.5f, float(y) + 0.5f};
            float alpha;
            if (sprite == kGameParticleDot)
            {
                const float r = Length(p - c) / half;
                // The bell curve still has about 0.018 left at the rim, so the second factor takes
                // the outer eighth of the radius down to exactly 0.
                alpha = std::exp(-r * r * 4.0f) * std::clamp((1.0f - r) * 8.0f, 0.0f, 1.0f);
            }
            else
                alpha = std::clamp(0.5f - shape(p) / soft, 0.0f, 1.0f);
            canvas.Put(x, y, 1, 1, 1, alpha);
        }
    return canvas;
}

// One skin's cell: its colour lit from the top, its own pattern in a darker and a lighter shade, and in the
// top half a face.
void DrawSkinCell(Canvas& canvas, int skin)
{
    // Four cells to a row, rows from the top. GameSkinRegion turns the same order into texture
    // coordinates, so the two must change together.
    const int x0 = (skin % 4) * kGameSkinCell, y0 = (skin / 4) * kGameSkinCell, n = kGameSkinCell;
    const std::array<uint8_t, 3>& base = kGameSkinColors[size_t(skin)];
    const float rgb[3] = {base[0] / 255.0f, base[1] / 255.0f, base[2] / 255.0f};
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
        {
            const float u = (float(x) + 0.5f) / float(n), v = (float(y) + 0.5f) / float(n);
            float mark = 0.0f; // -1 darker .. +1 lighter
            switch (skin)
            {
            case 0: mark = 0.0f; break;
            case 1: mark = (int(v * 8.0f) % 2 == 0) ? -0.5f : 0.0f; break;                      // bands
            // fmod folds the cell into a 6 x 6 grid of unit squares, each with a disc of radius
            // 0.22 about its middle.
            case 2: mark = Length(V2{std::fmod(u * 6.0f, 1.0f) - 0.5f, std::fmod(v * 6.0f, 1.0f) - 0.5f}) < 0.22f ? 0.6f : 0.0f; break; // dots
            case 3: mark = ((int(u * 4.0f) + int(v * 4.0f)) % 2 == 0) ? -0.35f : 0.0f; break; // checks
            case 4: mark = (int((u + v) * 6.0f) % 2 == 0) ? 0.45f : 0.0f; break;              // diagonal stripes
            case 5: mark = (int(Length(V2{u - 0.5f, v - 0.5f}) * 12.0f) % 2 == 0) ? 0.4f : 0.0f; break; // rings
            // Texels in a block of 4 x 4 share one hash value, which makes specks of a visible
            // size; the mark runs from -0.45 to 0.45.
            case 6: mark = (LatticeValue(x / 4, y / 4, 61 + skin) - 0.5f) * 0.9f; break;        // speckles
            case 7: mark = std::fabs(std::fmod(u * 5.0f, 1.0f) - 0.5f) * 0.5f + 0.15f > std::fmod(v * 5.0f, 1.0f) * 0.5f ? -0.35f : 0.0f; break; // zigzag
            case 8: mark = 0.5f * (TilingFbm(x, y, n, 4, 3, 81) - 0.5f); break;                 // wood-like grain
            default: mark = (int(u * 6.0f) % 2 == 0) ? -0.15f : 0.0f; break;                   // soft columns
            }
            // Lit from the top: a little lighter up, darker down.
            const float light = 1.08f - 0.16f * v;
            float c[3];
            for (int k = 0; k < 3; ++k)
            {
                // A positive mark moves the colour toward white by that share of the way, a
                // negative one toward black: 0.5 becomes 0.8 with a mark of 0.6, and 0.325 with
                // -0.35. The light reaches 1.08 near the top, so the result is clamped afterwards.
                const float shade = mark >= 0.0f ? rgb[k] + (1.0f - rgb[k]) * mark : rgb[k] * (1.0f + mark);
                c[k] = std::clamp(shade * light, 0.0f, 1.0f);
            }
            canvas.Put(x0 + x, y0 + y, c[0], c[1], c[2], 1.0f);
        }
    // The face, in the top half: white eyes with dark pupils and a smile.
    const float white[3] = {1, 1, 1}, dark[3] = {0.08f, 0.08f, 0.1f};
    // The face is laid out for a cell of 128 texels and scaled to the real size.
    const float s = float(n) / 128.0f;
    Fill(canvas, x0, y0, n, n / 2, white, Union({Circle({40 * s, 26 * s}, 11 * s), Circle({88 * s, 26 * s}, 11 * s)}));
    Fill(canvas, x0, y0, n, n / 2, dark, Union({Circle({42 * s, 28 * s}, 5.5f * s), Circle({90 * s, 28 * s}, 5.5f * s)}));
    // With y growing downward, the sweep from 0.5 to 2.64 radians passes through the bottom of the
    // circle, which makes a smile. Its lowest point, 34 + 18 + 2.5 = 54.5, stays within the 64
    // rows that this Fill covers.
    Fill(canvas, x0, y0, n, n / 2, dark, Arc({64 * s, 34 * s}, 18 * s, 2.5f * s, 0.5f, 2.64f));
}

Canvas SkinAtlasCanvas()
{
    Canvas canvas(kGameSkinAtlasSize, kGameSkinAtlasSize);
    // Painted grey first, so a cell that no skin uses is opaque and neutral.
    for (int y = 0; y < kGameSkinAtlasSize; ++y)
        for (int x = 0; x < kGameSkinAtlasSize; ++x)
            canvas.Put(x, y, 0.5f, 0.5f, 0.5f, 1.0f);
    for (int skin = 0; skin < kGameSkinCount; ++skin)
        DrawSkinCell(canvas, skin);
    return canvas;
}

// ---- The interface atlas ----

struct AtlasEntry
{
    std::string name;
    // Texels counted from the top left corner, as on the Canvas. The borders are the margins that
    // a sliced sprite keeps unstretched, and they stay 0 for icons, the white block and the
    // glyphs.
    int x, y, width, height;
    int borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
};

// Glyph coverage drawn in `rgb`, centred in the area (w x h at x0, y0), side by side with `gap` texels.
void DrawGlyphs(Canvas& canvas, int x0, int y0, int w, int h, const std::vector<KitTextBakedGlyph>& glyphs,
                const float rgb[3], int gap)
{
    int total = 0, top = 0, bottom = 0;
    for (const KitTextBakedGlyph& g : glyphs)
    {
        total += g.width + gap;
        top = std::max(top, g.top);
        // `g.top` is the height above the baseline, so the rest hangs below it: a glyph 25 high
        // with top 20 reaches 5 under. The two maxima together are the height of the line that
        // gets centred.
        bottom = std::max(bottom, g.height - g.top);
    }
    // Takes off the gap counted after the last glyph, which would push the text off centre.
    total -= gap;
    int penX = x0 + (w - total) / 2;
    const int baseline = y0 + (h - (top + bottom)) / 2 + top;
    for (const KitTextBakedGlyph& g : glyphs)
    {
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                canvas.Over(penX + x, baseline - g.top + y, rgb, g.coverage[size_t(y * g.width + x)] / 255.0f);
        penX += g.width + gap;
    }
}

std::vector<KitTextBakedGlyph> BakeIconGlyphs(const std::vector<int>& codes, int size)
{
    std::vector<KitTextBakedGlyph> glyphs;
    int baseline = 0;
    // A failure is logged and the drawing goes on, so the icon keeps its other shapes and may lack
    // its letters.
    if (!BakeKitTextGlyphs(kGameFontFaceFile, size, glyphs, baseline, codes))
        ErrorString(std::string("The game's icons could not render their letters from ") + kGameFontFaceFile);
    return glyphs;
}

// Icon `index` of kGameIconNames into its cell at (x0, y0).
void DrawIcon(Canvas& canvas, int index, int x0, int y0)
{
    const int n = kGameIconSize;
    const float white[3] = {1, 1, 1};
    const float gold[3] = {1.0f, 0.78f, 0.18f}, goldDark[3] = {0.80f, 0.52f, 0.08f}, goldLight[3] = {1.0f, 0.92f, 0.55f};
    // Shapes are written in the cell's own pixels; Fill moves them to (x0, y0) and visits only the
    // n x n texels of this cell, so an icon cannot spill into its neighbour.
    const auto fill = [&](const float* rgb, const Shape& shape) { Fill(canvas, x0, y0, n, n, rgb, shape); };
    const float pi = 3.14159265f;
    const Shape speaker = Polygon({{16, 38}, {30, 38}, {48, 22}, {48, 74}, {30, 58}, {16, 58}});
    const Shape notes = Union({Circle({30, 68}, 10), Circle({64, 60}, 10), Segment({38.5f, 68}, {38.5f, 24}, 3.5f),
                               Segment({72.5f, 60}, {72.5f, 16}, 3.5f), Segment({38.5f, 24}, {72.5f, 16}, 6)});
    // The arc runs from -45 to 243 degrees and leaves a gap of 72 near the top, where the triangle
    // sits as the arrow's head.
    const Shape loop = Union({Arc({48, 50}, 26, 5, -pi * 0.25f, pi * 1.35f),
                              Polygon({{62, 14}, {78, 34}, {54, 38}})});
    // DrawUIAtlas names cell `index` by the entry of kGameIconNames at the same place, so an icon
    // added or moved here must be moved in that list as well. An index without a case of its own
    // draws the question mark.
    switch (index)
    {
    case 0: // sound on
        fill(white, Union({speaker, Arc({50, 48}, 14, 3.5f, -0.8f, 0.8f), Arc({50, 48}, 26, 3.5f, -0.85f, 0.85f)}));
        break;
    case 1: // sound off
        fill(white, Union({speaker, Segment({58, 38}, {78, 58}, 4), Segment({78, 38}, {58, 58}, 4)}));
        break;
    case 2: fill(white, notes); break; // music on
    case 3: // music off: the notes cut by a slash with a clear margin
        // The notes are cut with a stroke 8 thick on each side and the slash is drawn with 4,
        // which leaves 4 pixels clear along both flanks.
        fill(white, Union({Minus(notes, Segment({14, 82}, {82, 14}, 8)), Segment({14, 82}, {82, 14}, 4)}));
        break;
    case 4: fill(white, Polygon({{30, 18}, {30, 78}, {78, 48}})); break; // play
    case 5: fill(white, Union({Box(24, 18, 42, 78, 4), Box(54, 18, 72, 78, 4)})); break; // pause
    case 6: fill(white, Union({Ring({48, 48}, 40, 4.5f), Polygon({{38, 28}, {38, 68}, {70, 48}})})); break; // resume
    case 7: fill(white, loop); break; // restart
    case 8: // home
        fill(white, Minus(Union({Polygon({{10, 48}, {48, 14}, {86, 48}}), Box(22, 42, 74, 84, 3)}), Box(40, 58, 56, 86, 2)));
        break;
    case 9: // trophy
        // The box takes the top off the disc at y = 14, which leaves the flat rim of a cup; the
        // rings are its handles.
        fill(gold, Union({Minus(Circle({48, 30}, 24), Box(0, 0, 96, 14)), Ring({22, 32}, 10, 3.5f), Ring({74, 32}, 10, 3.5f),
                          Box(43, 50, 53, 70), Box(28, 68, 68, 82, 3)}));
        fill(goldLight, Box(36, 18, 42, 40, 3));
        break;
    case 10: fill(white, Star({48, 51}, 42, 17)); break; // rate
    case 11: // share
        fill(white, Union({Circle({68, 22}, 10), Circle({28, 48}, 10), Circle({68, 74}, 10), Segment({68, 22}, {28, 48}, 3.5f),
                           Segment({28, 48}, {68, 74}, 3.5f)}));
        break;
    case 12: // no ads: "AD" in a struck-through ring
    {
        fill(white, Ring({48, 48}, 40, 4.5f));
        DrawGlyphs(canvas, x0, y0, n, n, BakeIconGlyphs({'A', 'D'}, 34), white, 1);
        const Shape slash = Segment({20, 76}, {76, 20}, 4);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
            {
                // A clear margin around the slash, inside the ring.
                const V2 p{float(x) + 0.5f, float(y) + 0.5f};
                // 35.5 is the inner edge of the ring (40 - 4.5), so the ring keeps its alpha. The
                // factor is 0 up to 3 pixels from the slash and 1 at 4, a soft edge one pixel
                // wide. This has to come after the letters, which it cuts, and before the slash,
                // which it would erase.
                if (slash(p) < 4.0f && Length(p - V2{48, 48}) < 35.5f)
                    canvas.At(x0 + x, y0 + y)[3] *= std::clamp(slash(p) - 3.0f, 0.0f, 1.0f);
            }
        fill(white, slash);
        break;
    }
    case 13: // restore: the loop turning the other way round a clock's hands
        fill(white, Union({Arc({48, 50}, 26, 5, -pi * 0.35f, pi * 1.25f), Polygon({{34, 14}, {18, 34}, {42, 38}}),
                           Segment({48, 50}, {48, 36}, 3.5f), Segment({48, 50}, {58, 56}, 3.5f)}));
        break;
    case 14: // head start
        fill(white, Union({Polygon({{18, 54}, {48, 24}, {78, 54}, {78, 66}, {48, 38}, {18, 66}}),
                           Polygon({{18, 80}, {48, 50}, {78, 80}, {78, 92}, {48, 64}, {18, 92}})}));
        break;
    case 15: // coin
        // Painted from back to front. The gold disc is smaller and sits 2 pixels higher, so the
        // dark rim is 2 pixels thick at the top and 6 at the bottom, which makes the coin look
        // raised.
        fill(goldDark, Circle({48, 48}, 40));
        fill(gold, Circle({48, 46}, 36));
        fill(goldDark, Ring({48, 46}, 28, 2.5f));
        fill(goldLight, Box(43, 28, 53, 64, 5));
        break;
    case 16: // lock
        // The box removes the ring from y = 40 down and the two short legs carry the shackle into
        // the body. The keyhole is subtracted, so it shows what lies behind the icon.
        fill(white, Union({Minus(Ring({48, 38}, 16, 5), Box(0, 40, 96, 96)), Box(27, 36, 37, 50), Box(59, 36, 69, 50),
                           Minus(Box(20, 46, 76, 86, 7), Union({Circle({48, 62}, 6), Box(45, 62, 51, 76, 2)}))}));
        break;
    default: // question mark
        DrawGlyphs(canvas, x0, y0, n, n, BakeIconGlyphs({'?'}, 80), white, 0);
        break;
    }
}

struct FrameSpec
{
    const char* name;
    // The borders run left, bottom, right, top, the same order as in AtlasEntry, so the values
    // pass straight across.
    int width, height, left, bottom, right, top;
};
// The corner radii in DrawFrame have to fit inside these borders, since what lies between the
// borders is stretched: 16 within 20 for the panel, 24 within 24 for the pill. The pill and the
// bar have no bottom or top border, so only their width can grow without distorting the ends.
const FrameSpec kFrames[] = {
    {kGameFramePanel, 64, 64, 20, 20, 20, 20}, {kGameFrameButton, 64, 64, 24, 24, 24, 24},
    {kGameFramePill, 96, 48, 24, 0, 24, 0},    {kGameFrameBar, 32, 16, 6, 0, 6, 0},
    {kGameFrameWindow, 96, 96, 32, 32, 32, 32},
};

// Chooses the look by the frame's name and paints the outer colour first, then the white face over
// it. The white takes whatever tint the sprite is drawn with, and the greys become darker shades
// of that tint. A name that matches none of the first four gets the window's look.
void DrawFrame(Canvas& canvas, const FrameSpec& frame, int x0, int y0)
{
    const float w = float(frame.width), h = float(frame.height);
    const float white[3] = {1, 1, 1}, edge[3] = {0.78f, 0.78f, 0.80f}, shade[3] = {0.70f, 0.70f, 0.74f};
    // A std::string, so that == compares the text and not the addresses.
    const std::string name = frame.name;
    const auto fill = [&](const float* rgb, const Shape& shape) { Fill(canvas, x0, y0, frame.width, frame.height, rgb, shape); };
    if (name == kGameFramePanel)
    {
        fill(edge, Box(0, 0, w, h, 16));
        // The inner radius of 13 is the outer 16 less the inset of 3, which keeps the edge equally
        // wide round the corners; the window does the same with 24, 5 and 19.
        fill(white, Box(3, 3, w - 3, h - 3, 13));
    }
    else if (name == kGameFrameButton)
    {
        // A raised button: a darker lip along the bottom.
        fill(shade, Box(0, 0, w, h, 18));
        fill(white, Box(0, 0, w, h - 6, 18));
    }
    else if (name == kGameFramePill)
        fill(white, Box(0, 0, w, h, h * 0.5f));
    else if (name == kGameFrameBar)
        fill(white, Box(0, 0, w, h, 5));
    else
    {
        const float frameEdge[3] = {0.55f, 0.55f, 0.60f};
        fill(frameEdge, Box(0, 0, w, h, 24));
        fill(white, Box(5, 5, w - 5, h - 5, 19));
    }
}

// Codes the font bakes: printable ASCII, the Latin-1 letters and signs, and typographic quotes, the
// ellipsis and the euro.
std::vector<int> FontCodes()
{
    // The list comes to 95 + 96 + 6 = 197 codes. It serves both the baking and the kerning, so
    // pairs are only sought among characters the font was asked to hold.
    std::vector<int> codes;
    for (int c = 32; c < 127; ++c)
        codes.push_back(c);
    for (int c = 160; c < 256; ++c)
        codes.push_back(c);
    for (int c : {0x2018, 0x2019, 0x201C, 0x201D, 0x2026, 0x20AC})
        codes.push_back(c);
    return codes;
}

// The face's kerning table at `size` pixels for every pair of `codes` (previous, next, whole pixels); only the
// pairs that move.
struct KerningPair
{
    int previous, next, amount;
};
// Asks FreeType about each ordered pair, 197 * 197 = 38809 for the game's codes, which is why the
// glyph indices are looked up once beforehand. A face that cannot be opened or has no kerning
// gives an empty list, and the text is then set without pair adjustment.
std::vector<KerningPair> FontKerning(const std::vector<int>& codes, int size)
{
    std::vector<KerningPair> pairs;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return pairs;
    FT_Face face = nullptr;
    // The pixel size is set before the first kerning question because the answers are scaled to
    // it; `size` has to be the size the glyphs were baked at.
    if (FT_New_Face(library, kGameFontFaceFile, 0, &face) == 0 && FT_HAS_KERNING(face) &&
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(size)) == 0)
    {
        std::vector<FT_UInt> indices;
        for (int c : codes)
            indices.push_back(FT_Get_Char_Index(face, FT_ULong(c)));
        for (size_t a = 0; a < codes.size(); ++a)
            for (size_t b = 0; b < codes.size(); ++b)
            {
                FT_Vector delta{0, 0};
                if (indices[a] == 0 || indices[b] == 0 || FT_Get_Kerning(face, indices[a], indices[b], FT_KERNING_DEFAULT, &delta) != 0)
                    continue;
                // FreeType answers in 64ths of a pixel: -128 becomes -2. Pairs that round to 0 are
                // not kept.
                const int amount = int(std::lround(double(delta.x) / 64.0));
                if (amount != 0)
                    pairs.push_back(KerningPair{codes[a], codes[b], amount});
            }
    }
    // The face is released before the library it was opened from.
    if (face)
        FT_Done_Face(face);
    FT_Done_FreeType(library);
    return pairs;
}

// Carries the result of DrawUIAtlas to DescribeGameAssets: the canvas becomes a texture, the
// entries become sprites, and the glyphs with their places become the font. `placed[i]` belongs to
// `glyphs[i]`, which can be relied on only when `fontBaked` is set.
struct UIAtlasPicture
{
    Canvas canvas{kGameUIAtlasSize, kGameUIAtlasSize};
    std::vector<AtlasEntry> entries;
    std::vector<KitTextBakedGlyph> glyphs;
    struct Placed
    {
        int x, y;
    };
    std::vector<Placed> placed; // glyph positions inside the glyph sprite
    int baseline = 0;
    bool fontBaked = false;
};

// Icons in rows of ten cells (each 4 texels apart), then the frames and the white block in a row, then the
// glyph sprite over the rest of the texture.
void DrawUIAtlas(UIAtlasPicture& atlas)
{
    // The 4 free texels between neighbours keep filtering from mixing them; half of that goes
    // before the first cell.
    const int pad = 4, cell = kGameIconSize + pad;
    for (int i = 0; i < kGameIconCount; ++i)
    {
        // Icon 12 lands in column 2 of row 1, at (2 * cell + 2, cell + 2).
        const int x = (i % 10) * cell + pad / 2, y = (i / 10) * cell + pad / 2;
        DrawIcon(atlas.canvas, i, x, y);
        atlas.entries.push_back(AtlasEntry{kGameIconNames[i], x, y, kGameIconSize, kGameIconSize});
    }
    // The frames advance this by their width plus 4, giving 2, 70, 138, 238 and 274, and the white
    // block follows at 374.
    int x = pad / 2;
    // The division rounds up, so a row that is only partly filled counts: 18 icons take (18 + 9) /
    // 10 = 2 rows.
    const int frameRow = ((kGameIconCount + 9) / 10) * cell + pad / 2;
    int rowHeight = 0;
    for (const FrameSpec& frame : kFrames)
    {
        DrawFrame(atlas.canvas, frame, x, frameRow);
        atlas.entries.push_back(
            AtlasEntry{frame.name, x, frameRow, frame.width, frame.height, frame.left, frame.bottom, frame.right, frame.top});
        x += frame.width + pad;
        rowHeight = std::max(rowHeight, frame.height);
    }
    // The solid block is 16 texels high, less than the tallest frame, so it does not need to count
    // toward rowHeight.
    for (int yy = 0; yy < 16; ++yy)
        for (int xx = 0; xx < 16; ++xx)
            atlas.canvas.Put(x + xx, frameRow + yy, 1, 1, 1, 1);
    atlas.entries.push_back(AtlasEntry{kGameSpriteWhite, x, frameRow, 16, 16});

    // The glyphs, packed in shelves one texel apart; white with the coverage as alpha.
    const int glyphTop = frameRow + rowHeight + pad;
    atlas.fontBaked = BakeKitTextGlyphs(kGameFontFaceFile, kGameFontSize, atlas.glyphs, atlas.baseline, FontCodes());
    // On failure `placed` stays empty and the glyph sprite is not added; the icons and frames
    // drawn so far remain usable.
    if (!atlas.fontBaked)
    {
        ErrorString(std::string("The game's font could not be rendered from ") + kGameFontFaceFile);
        return;
    }
    const int areaWidth = kGameUIAtlasSize, areaLimit = kGameUIAtlasSize - glyphTop;
    int penX = 1, penY = 1, shelf = 0;
    for (const KitTextBakedGlyph& g : atlas.glyphs)
    {
        // Starts a new shelf when the glyph and its free texel would pass the right edge. The
        // shelf begins one texel below the tallest glyph of the one before.
        if (penX + g.width + 1 > areaWidth)
        {
            penX = 1;
            penY += shelf + 1;
            shelf = 0;
        }
        // Recorded for each glyph, even one with no pixels such as the space, to keep the index in
        // step with `glyphs`. The position counts from the glyph sprite's corner, not from the
        // atlas's.
        atlas.placed.push_back({penX, penY});
        // Stops at the bottom of the texture, because Put does not check its range.
        for (int gy = 0; gy < g.height && penY + gy < areaLimit; ++gy)
            for (int gx = 0; gx < g.width; ++gx)
                atlas.canvas.Put(penX + gx, glyphTop + penY + gy, 1, 1, 1, g.coverage[size_t(gy * g.width + gx)] / 255.0f);
        penX += g.width + 1;
        shelf = std::max(shelf, g.height);
    }
    // This has to remain the last entry: DescribeGameAssets takes the glyph area from
    // entries.back().
    atlas.entries.push_back(AtlasEntry{kGameGlyphsSprite, 0, glyphTop, areaWidth, std::min(areaLimit, penY + shelf + 1)});
}

// ---- Sounds ----

const float kTwoPi = 6.2831853f;

// Note 69 is 440 Hz and 12 notes double the frequency: 81 gives 880 Hz, 60 about 261.6 Hz.
float Midi(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

// A small deterministic noise source, -1 .. 1.
struct Noise
{
    uint32_t state;
    float Next()
    {
        // The unsigned overflow serves as the modulus. Dropping 8 bits leaves 24, which a float
        // holds exactly; dividing by 2 to the power 23 gives 0 up to just under 2, and the
        // subtraction centres that on 0.
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 23) - 1.0f;
    }
};

// Samples of `seconds` at the game's rate.
std::vector<float> Silence(float seconds) { return std::vector<float>(size_t(std::lround(seconds * kGameSoundRate)), 0.0f); }

// Scales the peak to `peak` (of full scale).
void Normalize(std::vector<float>& samples, float peak)
{
    float most = 0.0f;
    for (float s : samples)
        most = std::max(most, std::fabs(s));
    // A peak of 0.5 raised to 0.8 multiplies the samples by 1.6. A silent buffer is left alone,
    // which also avoids a division by 0.
    if (most > 0.0f)
        for (float& s : samples)
            s *= peak / most;
}

// A short fade at both ends, so no clip starts or stops with a click.
void FadeEnds(std::vector<float>& samples, float seconds = 0.004f)
{
    // Each fade takes at most half the samples, so the two do not overlap. A buffer of one sample
    // or none gives n = 0, and the loop with its division does not run.
    const size_t n = std::min(samples.size() / 2, size_t(seconds * kGameSoundRate));
    for (size_t i = 0; i < n; ++i)
    {
        const float g = float(i) / float(n);
        samples[i] *= g;
        samples[samples.size() - 1 - i] *= g;
    }
}

// One tone added at `start` seconds: a glide from `from` to `to` Hz over `length` seconds with an attack and
// an exponential decay; `shape` mixes sine (0) toward a soft square (1). Samples past the end wrap round
// when `wrap` is set (the loop's tails run into its start).
void AddTone(std::vector<float>& out, float start, float length, float from, float to, float amplitude, float decay,
             float shape = 0.0f, bool wrap = false, float attack = 0.005f)
{
    const size_t first = size_t(std::lround(start * kGameSoundRate)), count = size_t(length * kGameSoundRate);
    double phase = 0.0;
    for (size_t i = 0; i < count; ++i)
    {
        const float t = float(i) / kGameSoundRate;
        const float f = from + (to - from) * (t / length);
        // The phase is summed sample by sample because the frequency moves; computing the sine
        // from f * t would overshoot the glide. A glide from 280 to 672 Hz passes 476 Hz halfway.
        // The sum is kept in double so that rounding does not pull long tones out of tune.
        phase += double(f) / kGameSoundRate;
        const float p = float(phase - std::floor(phase));
        const float sine = std::sin(kTwoPi * p);
        // tanh flattens the sine's peaks, and the 0.8 offsets the added loudness: at a sine of 1
        // the result is about 0.80.
        const float square = std::tanh(sine * 3.0f) * 0.8f;
        // A linear attack, an exponential decay and a closing ramp of 10 ms that brings the tone
        // to 0 at `length`, so it ends without a click. With a decay of 7 about half the level is
        // left after 0.1 s. `attack` must be above 0, as the first sample would otherwise divide 0
        // by 0.
        const float envelope = std::min(1.0f, t / attack) * std::exp(-t * decay) * std::min(1.0f, (length - t) / 0.01f);
        const float value = amplitude * envelope * (sine * (1.0f - shape) + square * shape);
        size_t index = first + i;
        // `index` only grows, so without `wrap` the first sample past the end finishes the tone.
        if (index >= out.size())
        {
            if (!wrap)
                break;
            index %= out.size();
        }
        // Added to what is there: voices mix in one buffer and may pass full scale until Normalize
        // brings the peak back.
        out[index] += value;
    }
}

// Noise through a one-pole low-pass (`brightness` 0 .. 1), shaped like AddTone's envelope.
void AddNoise(std::vector<float>& out, float start, float length, float amplitude, float decay, float brightness,
              uint32_t seed, bool wrap = false, bool highPass = false)
{
    const size_t first = size_t(std::lround(start * kGameSoundRate)), count = size_t(length * kGameSoundRate);
    Noise noise{seed};
    float low = 0.0f;
    for (size_t i = 0; i < count; ++i)
    {
        const float t = float(i) / kGameSoundRate;
        const float raw = noise.Next();
        // Moves `low` toward the input by the share `brightness`, so a small value gives a dull
        // rumble and 1 lets the noise through. The high-pass output is what remains once `low` is
        // taken away.
        low += brightness * (raw - low);
        const float filtered = highPass ? raw - low : low;
        const float envelope = std::min(1.0f, t / 0.002f) * std::exp(-t * decay) * std::min(1.0f, (length - t) / 0.01f);
        size_t index = first + i;
        if (index >= out.size())
        {
            if (!wrap)
                break;
            index %= out.size();
        }
        out[index] += amplitude * envelope * filtered;
    }
}

// The theme: 16 bars at 120 beats a minute over C, A minor, F and G; bass and drums throughout, an arpeggio
// from the second bar, the tune over the last twelve. Tails wrap round, so the loop has no seam.
std::vector<float> Theme()
{
    // Sixteen bars of four half-second beats make 32 seconds. The buffer has to be just as long,
    // or the wrapped tails would fall off the beat. FadeEnds is not used here because it would put
    // a dip into the loop's seam.
    std::vector<float> out = Silence(float(kGameThemeSeconds));
    const float beat = 0.5f;
    // Roots and chords share the index bar % 4, so a change of harmony has to be made in both
    // tables.
    const int roots[4] = {48, 45, 41, 43};
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    for (int bar = 0; bar < 16; ++bar)
    {
        const int chord = bar % 4;
        const float barStart = float(bar) * 4.0f * beat;
        // The root is played an octave down except on eighths 3 and 7: in the first chord that is
        // note 36, and 48 on those two.
        for (int e = 0; e < 8; ++e) // bass in eighths, the root and its octave
            AddTone(out, barStart + float(e) * beat * 0.5f, 0.3f, Midi(float(roots[chord] - 12 + (e % 4 == 3 ? 12 : 0))),
                    Midi(float(roots[chord] - 12 + (e % 4 == 3 ? 12 : 0))), 0.30f, 7.0f, 0.35f, true, 0.004f);
        if (bar >= 1)
        {
            // Step 3 means the chord's first note an octave higher. With the 12 added to each note
            // below, the first chord plays 72, 76, 79, 84, 79, 76, 72, 76.
            const int pattern[8] = {0, 1, 2, 3, 2, 1, 0, 1};
            for (int e = 0; e < 8; ++e)
            {
                const int k = pattern[e];
                const float note = float(k == 3 ? chords[chord][0] + 12 : chords[chord][k]) + 12.0f;
                // The last note of a bar starts 1.75 s in and lasts 0.4 s. In the final bar that
                // passes the end by 0.15 s, which wraps to the start of the loop.
                AddTone(out, barStart + float(e) * beat * 0.5f, 0.4f, Midi(note), Midi(note), 0.09f, 9.0f, 0.15f, true);
            }
        }
        for (int b = 0; b < 4; ++b)
        {
            const float at = barStart + float(b) * beat;
            if (b % 2 == 0) // kick
                AddTone(out, at, 0.25f, 140.0f, 45.0f, 0.4f, 14.0f, 0.0f, true, 0.002f);
            else if (bar >= 2) // snare: a tone under bright noise
            {
                AddTone(out, at, 0.12f, 190.0f, 160.0f, 0.12f, 25.0f, 0.0f, true, 0.002f);
                // The seed changes with bar and beat, so the hits do not repeat one burst of
                // noise. The snares go up to 15 * 16 + 3 = 243 and the hats begin at 1000, so the
                // two ranges stay apart.
                AddNoise(out, at, 0.16f, 0.22f, 22.0f, 0.6f, uint32_t(bar * 16 + b), true);
            }
            AddNoise(out, at + beat * 0.5f, 0.05f, 0.10f, 60.0f, 0.5f, uint32_t(1000 + bar * 16 + b), true, true); // hat
        }
    }
    // The tune: two four-bar phrases (beat, note, beats), played A B A over bars 4 .. 15.
    struct Note
    {
        float beat;
        int note;
        float length;
    };
    const std::vector<Note> phraseA = {{0, 76, 1},  {1, 79, 1},  {2, 81, 1.5f}, {3.5f, 79, 0.5f}, {4, 76, 2}, {6, 74, 1},
                                       {7, 72, 1},  {8, 72, 1},  {9, 74, 1},    {10, 76, 1},      {11, 79, 1}, {12, 74, 3}};
    const std::vector<Note> phraseB = {{0, 79, 1},  {1, 81, 1},  {2, 84, 2},  {4, 81, 1},  {5, 79, 1},  {6, 76, 2},
                                       {8, 77, 1},  {9, 76, 1},  {10, 74, 2}, {12, 71, 1}, {13, 74, 1}, {14, 79, 2}};
    const std::vector<Note>* phrases[3] = {&phraseA, &phraseB, &phraseA};
    for (int p = 0; p < 3; ++p)
        for (const Note& n : *phrases[p])
        {
            // Phrase p starts at bar 4 + 4 * p, and its beats last half a second: the note at beat
            // 14 of the second phrase sounds at 16 + 7 = 23 s.
            const float at = float(4 + p * 4) * 4.0f * beat + n.beat * beat;
            // Each note rings 0.15 s past its written length so that the tune flows from one to
            // the next. The second voice adds the octave above at a quarter of the amplitude and
            // dies away sooner.
            AddTone(out, at, n.length * beat + 0.15f, Midi(float(n.note)), Midi(float(n.note)), 0.16f, 2.5f, 0.1f, true, 0.01f);
            AddTone(out, at, n.length * beat + 0.15f, Midi(float(n.note + 12)), Midi(float(n.note + 12)), 0.04f, 4.0f, 0.0f, true, 0.01f);
        }
    Normalize(out, 0.8f);
    return out;
}

// The crafting intro: a machine whirring up under a rising arpeggio that ends on a bell.
std::vector<float> CraftingIntro()
{
    std::vector<float> out = Silence(3.0f);
    AddTone(out, 0.0f, 2.4f, 60.0f, 240.0f, 0.25f, 0.3f, 0.8f, false, 0.3f);
    AddNoise(out, 0.0f, 2.4f, 0.08f, 0.5f, 0.08f, 7);
    const int notes[] = {60, 64, 67, 72, 76, 79, 84};
    // The seventh note starts at 2.0 s. The bell follows at 2.3 s while that note still rings, and
    // its 0.7 s end with the clip at 3.0 s.
    for (int i = 0; i < 7; ++i)
        AddTone(out, 0.2f + float(i) * 0.3f, 0.5f, Midi(float(notes[i])), Midi(float(notes[i])), 0.2f, 6.0f, 0.2f);
    AddTone(out, 2.3f, 0.7f, Midi(88), Midi(88), 0.3f, 5.0f);
    AddTone(out, 2.3f, 0.7f, Midi(95), Midi(95), 0.12f, 7.0f);
    // Faded before the scaling, so that the peak is measured on the final shape; the effects below
    // keep the same order.
    FadeEnds(out);
    Normalize(out, 0.8f);
    return out;
}

// Effects, `variant` 0 .. n - 1 changing pitch and colour.
std::vector<float> Jump(int variant)
{
    std::vector<float> out = Silence(0.22f);
    // The variants start at 280, 330 and 380 Hz and rise to 2.4 times that: 672, 792 and 912 Hz. A
    // higher variant also leans more toward the square wave.
    const float base = 280.0f + 50.0f * float(variant);
    AddTone(out, 0.0f, 0.2f, base, base * 2.4f, 0.6f, 10.0f, 0.2f * float(variant));
    FadeEnds(out);
    Normalize(out, 0.7f);
    return out;
}
std::vector<float> Landing(int variant)
{
    std::vector<float> out = Silence(0.2f);
    // A thud that falls to 48 Hz from 110, 98 or 86 Hz, while the noise over it gets brighter with
    // the variant.
    AddTone(out, 0.0f, 0.18f, 110.0f - 12.0f * float(variant), 48.0f, 0.7f, 18.0f, 0.0f, false, 0.002f);
    AddNoise(out, 0.0f, 0.12f, 0.35f, 35.0f, 0.15f + 0.1f * float(variant), uint32_t(100 + variant));
    FadeEnds(out);
    Normalize(out, 0.7f);
    return out;
}
std::vector<float> Coin(int variant)
{
    std::vector<float> out = Silence(0.35f);
    // Both variants rise by five semitones, from 83 to 88 or from 88 to 93, so they sound like the
    // same coin at two pitches.
    const float first = variant == 0 ? Midi(83) : Midi(88), second = variant == 0 ? Midi(88) : Midi(93);
    AddTone(out, 0.0f, 0.08f, first, first, 0.5f, 8.0f, 0.5f);
    // Enters 10 ms before the first note ends, so there is no hole between them, and finishes with
    // the clip at 0.35 s.
    AddTone(out, 0.07f, 0.28f, second, second, 0.5f, 9.0f, 0.5f);
    FadeEnds(out);
    Normalize(out, 0.7f);
    return out;
}
std::vector<float> Death(int variant)
{
    std::vector<float> out = Silence(1.1f);
    if (variant == 0)
    {
        AddTone(out, 0.0f, 0.85f, 620.0f, 70.0f, 0.6f, 2.0f, 0.6f);
        AddNoise(out, 0.0f, 0.5f, 0.2f, 6.0f, 0.1f, 200);
    }
    else // three falling steps
        for (int i = 0; i < 3; ++i)
        {
            // The notes are 67, 64 and 61. The last one is held longer and sinks to 0.8 of its
            // pitch; it starts at 0.5 s and its 0.6 s end with the clip at 1.1 s.
            const float note = Midi(float(67 - 3 * i));
            AddTone(out, float(i) * 0.25f, i == 2 ? 0.6f : 0.24f, note, note * (i == 2 ? 0.8f : 0.97f), 0.5f, 3.0f, 0.5f);
        }
    FadeEnds(out);
    Normalize(out, 0.75f);
    return out;
}
std::vector<float> SlowMotion()
{
    std::vector<float> out = Silence(1.2f);
    // Noise whose colour sweeps down, and a falling tone beneath it.
    Noise noise{300};
    float low = 0.0f;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const float t = float(i) / float(out.size());
        // The filter of AddNoise written out here, because that one's brightness is fixed for the
        // whole burst while this one falls from 0.37 to about 0.02. The half sine below brings the
        // noise up from 0 and back down to it.
        low += (0.35f * (1.0f - t) + 0.02f) * (noise.Next() - low);
        out[i] += 0.6f * low * std::sin(3.14159265f * t);
    }
    AddTone(out, 0.0f, 1.2f, 520.0f, 130.0f, 0.3f, 1.5f, 0.0f, false, 0.15f);
    FadeEnds(out);
    Normalize(out, 0.75f);
    return out;
}
std::vector<float> Fanfare()
{
    std::vector<float> out = Silence(1.6f);
    const int notes[] = {67, 72, 76, 79};
    for (int i = 0; i < 4; ++i)
    {
        // Notes enter 0.14 s apart. The fourth starts at 0.42 s and is held for 1.1 s, which ends
        // it at 1.52 s, just inside the clip.
        const float at = float(i) * 0.14f, length = i == 3 ? 1.1f : 0.16f;
        for (int h = 0; h < 3; ++h) // a brassy stack of the note, its octave and its fifth
        {
            // 0, 12 and 19 semitones up are close to one, two and three times the frequency, the
            // start of a harmonic series, so the three fuse into one tone.
            const float f = Midi(float(notes[i] + (h == 1 ? 12 : h == 2 ? 19 : 0)));
            AddTone(out, at, length, f, f, h == 0 ? 0.35f : 0.1f, i == 3 ? 2.0f : 6.0f, 0.6f, false, 0.02f);
        }
    }
    FadeEnds(out);
    Normalize(out, 0.8f);
    return out;
}
std::vector<float> Tap(int variant)
{
    std::vector<float> out = Silence(0.06f);
    const float f = variant == 0 ? 1300.0f : 950.0f;
    AddTone(out, 0.0f, 0.06f, f, f * 0.8f, 0.6f, 70.0f, 0.3f, false, 0.001f);
    AddNoise(out, 0.0f, 0.02f, 0.2f, 200.0f, 0.7f, uint32_t(400 + variant));
    // Half the usual fade: the tap lives in its first few milliseconds, and a longer ramp would
    // dull it.
    FadeEnds(out, 0.002f);
    Normalize(out, 0.6f);
    return out;
}

void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    // Low byte first, whatever the byte order of the machine: 0x1234 in 2 bytes becomes 34 12.
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// Mono 16-bit PCM WAV bytes of the samples (-1 .. 1).
std::vector<uint8_t> EncodeWav(const std::vector<float>& samples)
{
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
    // The size counts what comes after this field: the 44 bytes of header less the first 8, plus
    // the samples.
    PutLE(out, 36 + dataBytes, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLE(out, 16, 4);
    PutLE(out, 1, 2); // PCM
    PutLE(out, 1, 2); // mono
    PutLE(out, kGameSoundRate, 4);
    // With one channel of 16 bits a frame is 2 bytes, so the bytes per second are twice the rate.
    // The frame size and the bits per sample follow, and all of them must change together with the
    // sample format.
    PutLE(out, kGameSoundRate * 2, 4);
    PutLE(out, 2, 2);
    PutLE(out, 16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutLE(out, dataBytes, 4);
    // Clamped before the scaling, so a sample beyond full scale saturates instead of wrapping to
    // the other sign: 1 becomes 32767 and -1 becomes -32767.
    for (float s : samples)
        PutLE(out, uint16_t(int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f))), 2);
    return out;
}

AudioClip* AddClip(DataFileBuilder& builder, const std::string& file, const std::string& name, const std::vector<float>& samples)
{
    AudioClip* clip = recipe::Make<AudioClip>(name.c_str());
    // 20: the WAV container.
    clip->SetEncodedAudio(EncodeWav(samples), 20, AudioClip::kDecompressOnLoad, false);
    builder.AddObject(file, *clip);
    return clip;
}

// ---- Objects ----

Shader* FindShader(DataFileBuilder& builder, const std::string& file, const char* name)
{
    // The class is checked before the cast, since a file holds objects of many kinds. Only what
    // has been added so far is searched, in the order of the local identifiers, so a shader must
    // be described before it is asked for. Null means it is not there.
    for (Object* object : builder.GetObjects(file))
        if (object->GetClassID() == kShaderClassID && static_cast<Shader*>(object)->GetScriptClassName() == name)
            return static_cast<Shader*>(object);
    return nullptr;
}

// The built-in diffuse shader under the backdrop's name with fog off for all its passes (a pass's own Fog
// block, as the additive pass's colour, keeps the sub-shader's mode). Empty when the text is not shaped so.
std::string BackdropShaderText()
{
    std::string text = builtinshaders::GetDiffuseShaderText();
    const std::string name = std::string("Shader \"") + builtinshaders::kDiffuseShaderName + "\"";
    const std::string subShader = "SubShader { Tags { \"RenderType\" = \"Opaque\" }";
    const size_t sub = text.find(subShader);
    // Both places to be changed must be found before either is touched; a text that does not start
    // with the name, or lacks the sub-shader's opening, gives the empty result that the caller
    // tests for.
    if (text.compare(0, name.size(), name) != 0 || sub == std::string::npos)
        return {};
    // The insertion further back comes first. Replacing the name changes the length of the text
    // and would leave `sub` pointing at the wrong place.
    text.insert(sub + subShader.size(), " Fog { Mode Off }");
    text.replace(0, name.size(), std::string("Shader \"") + kGameBackdropShader + "\"");
    return text;
}

// The sky's backdrop shader, written into `file` and listed in the registry; the built-in diffuse one
// (fogged) when it cannot be made, which is logged.
Shader* AddBackdropShader(DataFileBuilder& builder, const std::string& file, Shader* diffuse)
{
    // Describing the assets into the same file again reuses the shader, so the name stays unique
    // there.
    if (Shader* known = FindShader(builder, file, kGameBackdropShader))
        return known;
    const std::string text = BackdropShaderText();
    if (text.empty())
    {
        ErrorString(std::string("The game's assets: the built-in \"Diffuse\" text no longer takes the backdrop's fog "
                                "switch; the backdrop draws with \"Diffuse\", fogged"));
        return diffuse;
    }
    auto* shader = static_cast<Shader*>(Object::Produce(kShaderClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    // The text is set before the name is read back for the registry further down.
    shader->SetShaderScript(text);
    builder.AddObject(file, *shader);
    std::vector<Object*> found;
    Object::FindObjectsOfType(kScriptMapperClassID, &found, false);
    // Without a registry object the shader is still written and returned, just not listed.
    if (!found.empty())
        static_cast<ScriptMapper*>(found.front())->AddShader(shader, shader->GetScriptClassName());
    return shader;
}

Velto::Material* AddMaterial(DataFileBuilder& builder, const std::string& file, const char* name, Shader* shader,
                             Texture2D* texture, const ColorRGBAf& color)
{
    // A missing shader or texture is left out, and the material is created all the same, so the
    // caller gets an object to refer to.
    Velto::Material* material = recipe::Make<Velto::Material>(name);
    if (shader)
        material->SetShader(shader);
    // After the shader: a material keeps the properties its shader names.
    if (texture)
        material->SetTexture(Velto::Material::PropertyName("_MainTex"), texture);
    material->SetColor(Velto::Material::PropertyName("_Color"), color);
    builder.AddObject(file, *material);
    return material;
}

// The kit script `className`, taken from the preload list when it is there.
MonoScript* KitScript(DataFileBuilder& builder, PreloadData& preload, const std::string& file, const char* className)
{
    // The preload list doubles as the record of scripts already added, which prevents a second
    // copy of a class. The dynamic_cast passes over assets of other kinds.
    for (const PPtr<Object>& asset : preload.m_Assets)
        if (auto* known = dynamic_cast<MonoScript*>(static_cast<Object*>(asset)))
            if (known->GetScriptClassName() == className)
                return known;
    MonoScript* script = AddScriptAsset(builder, file.c_str(), className, "", zx::kFirstpassImageName);
    preload.m_Assets.push_back(PPtr<Object>(script));
    return script;
}

// Adds a game object without a parent, attaches the script and returns the script's instance for
// the caller to fill. The cast is not checked, so `T` has to be the class that `script` names.
// Null means the class was not found, which is logged; callers must test for it.
template<class T> T* AddPrefabBehaviour(DataFileBuilder& builder, const std::string& file, const char* name, MonoScript& script)
{
    Transform* object = recipe::AddGameObject(builder, file.c_str(), name, nullptr);
    auto* instance = static_cast<T*>(AddScriptBehaviour(builder, file.c_str(), *object, script)->GetInstance());
    if (instance == nullptr)
        ErrorString("The game's assets: the kit class " + script.GetScriptClassName() + " could not be found");
    return instance;
}

template<class T> zx::Ref<T> ScriptRef(Object* object)
{
    // A null object gives an empty reference, so no wrapper is asked for on its behalf.
    return zx::Ref<T>(object ? static_cast<T*>(Scripting::ScriptingWrapperFor(object)) : nullptr);
}

ColorRGBAf PaletteColor(const float rgb[3]) { return ColorRGBAf(rgb[0], rgb[1], rgb[2], 1.0f); }

const char* const kEmptySettings =
    "facebookBannerId=\nadMobBannerId=\nadMobInterstitialId=\nstoreHost=\nappleId=\nshareLink=\npromotionServer=\n";
} // namespace

// Fills `assets` step by step, each step using what came before: textures, materials, kit shaders,
// atlas, font, sounds, the text table and the settings. Most objects go into `file`, and the kit
// scripts are also put on `preload`. The built-in resources have to be described beforehand.
// Problems are logged and the work goes on, so some members of the result can be null.
GameAssets DescribeGameAssets(DataFileBuilder& builder, PreloadData& preload, const std::string& file)
{
    GameAssets assets;
    Shader* diffuse = FindShader(builder, kBuiltinResourcesFileName, "Diffuse");
    Shader* sprites = FindShader(builder, kBuiltinResourcesFileName, "Sprites/Default");
    // Only logged: the materials below are then created without a shader.
    if (!diffuse || !sprites)
        ErrorString("The game's assets need the built-in resources' \"Diffuse\" and \"Sprites/Default\" shaders");

    // Textures.
    assets.skinAtlas = AddCanvasTexture(builder, file, "Skin Atlas", SkinAtlasCanvas(), false);
    assets.platformNoise = AddCanvasTexture(builder, file, "Platform Noise", NoiseCanvas(0), true);
    assets.backgroundNoise = AddCanvasTexture(builder, file, "Background Noise", NoiseCanvas(1), true);
    assets.waterNoise = AddCanvasTexture(builder, file, "Water Noise", NoiseCanvas(2), true);
    assets.hazardNoise = AddCanvasTexture(builder, file, "Hazard Noise", NoiseCanvas(3), true);
    assets.blobShadow = AddCanvasTexture(builder, file, "Blob Shadow", ShadowCanvas(), false);
    const char* const particleNames[kGameParticleCount] = {"Particle Dot", "Particle Star", "Particle Ring", "Particle Spark"};
    for (int i = 0; i < kGameParticleCount; ++i)
        assets.particleSprites[size_t(i)] = AddCanvasTexture(builder, file, particleNames[i], ParticleCanvas(i), false);
    // Kept until the end of the font's setup, because the sprite entries, glyphs and positions are
    // read again long after the canvas has become a texture.
    UIAtlasPicture picture;
    DrawUIAtlas(picture);
    assets.uiAtlasTexture = AddCanvasTexture(builder, file, "Game Atlas", picture.canvas, false);

    // Materials. The backdrop is the sky: the scenes' fog fades the platforms and the sea into the camera's
    // background at the horizon, and leaves the sky behind them as it is.
    const ColorRGBAf white(1, 1, 1, 1);
    // The backdrop's shader is made only when \"Diffuse\" exists, as that is also what it falls
    // back to.
    Shader* backdrop = diffuse ? AddBackdropShader(builder, file, diffuse) : nullptr;
    assets.skinMaterial = AddMaterial(builder, file, "Skins", diffuse, assets.skinAtlas, white);
    for (int scene = 0; scene < kGameSceneCount; ++scene)
    {
        const GameScenePalette& palette = kGameScenePalettes[size_t(scene)];
        const std::string suffix = " " + std::to_string(scene);
        assets.platformMaterials[size_t(scene)] =
            AddMaterial(builder, file, ("Platform" + suffix).c_str(), diffuse, assets.platformNoise, PaletteColor(palette.platform));
        assets.backgroundMaterials[size_t(scene)] = AddMaterial(builder, file, ("Background" + suffix).c_str(), backdrop,
                                                                assets.backgroundNoise, PaletteColor(palette.background));
        assets.waterMaterials[size_t(scene)] =
            AddMaterial(builder, file, ("Water" + suffix).c_str(), diffuse, assets.waterNoise, PaletteColor(palette.water));
    }
    assets.hazardMaterial = AddMaterial(builder, file, "Hazard", diffuse, assets.hazardNoise, white);
    assets.shadowMaterial = AddMaterial(builder, file, "Blob Shadow", sprites, assets.blobShadow, white);
    for (int i = 0; i < kGameParticleCount; ++i)
        assets.particleMaterials[size_t(i)] =
            AddMaterial(builder, file, particleNames[i], sprites, assets.particleSprites[size_t(i)], white);

    // The kit's shaders, once per build.
    assets.kitShader = FindShader(builder, file, "Unlit/Transparent Colored");
    // Shaders already described into this file are used again; a second call would add them twice.
    if (!assets.kitShader)
        assets.kitShader = DescribeKitShaders(builder, file);
    // Looked up after the step above, so that shaders just described are found as well.
    assets.kitTextShader = FindShader(builder, file, "Unlit/Text");
    assets.uiMaterial = AddMaterial(builder, file, "Game Atlas", assets.kitShader, assets.uiAtlasTexture, white);

    // The atlas and the font: prefabs of the assets file, as a game's are.
    MonoScript* atlasScript = KitScript(builder, preload, file, "UIAtlas");
    MonoScript* fontScript = KitScript(builder, preload, file, "UIFont");
    assets.uiAtlas = AddPrefabBehaviour<kit::UIAtlas>(builder, file, "Game Atlas", *atlasScript);
    if (assets.uiAtlas)
    {
        assets.uiAtlas->material = ScriptRef<api::Material>(assets.uiMaterial);
        // The entries keep the top-left texel coordinates they were drawn at, and their names are
        // what widgets and the font use to pick a sprite.
        for (const AtlasEntry& entry : picture.entries)
        {
            zx::Ref<kit::UISpriteData> sprite = zx::New<kit::UISpriteData>();
            sprite->name = zx::Str(entry.name);
            sprite->SetRect(entry.x, entry.y, entry.width, entry.height);
            sprite->SetBorder(entry.borderLeft, entry.borderBottom, entry.borderRight, entry.borderTop);
            assets.uiAtlas->get_spriteList()->Add(sprite);
        }
    }
    assets.font = AddPrefabBehaviour<kit::UIFont>(builder, file, "Game Font", *fontScript);
    // `fontBaked` guards the two assumptions made below: that the last entry is the glyph area and
    // that there is a position for each glyph.
    if (assets.font && picture.fontBaked)
    {
        const AtlasEntry& area = picture.entries.back();
        zx::Ref<kit::BMFont> bm = assets.font->get_bmFont();
        bm->set_charSize(kGameFontSize);
        bm->set_baseOffset(picture.baseline);
        // The font's texture size is that of the glyph sprite, not of the whole atlas, because the
        // glyph positions count from the sprite's corner.
        bm->set_texWidth(area.width);
        bm->set_texHeight(area.height);
        bm->set_spriteName(zx::Str(kGameGlyphsSprite));
        for (size_t i = 0; i < picture.glyphs.size(); ++i)
        {
            const KitTextBakedGlyph& b = picture.glyphs[i];
            zx::Ref<kit::BMGlyph> g = bm->GetGlyph(b.code, true);
            g->x = picture.placed[i].x;
            g->y = picture.placed[i].y;
            g->width = b.width;
            g->height = b.height;
            g->offsetX = b.left;
            // Turns the height above the baseline into a distance down from the top of the line:
            // with a baseline at 30 and a glyph top of 22, the glyph starts 8 pixels down.
            g->offsetY = picture.baseline - b.top;
            g->advance = b.advance;
            g->channel = 0;
        }
        // The amount is stored on the second character of a pair under the code of the first. A
        // character without a glyph gives null here and its pairs are skipped.
        for (const KerningPair& pair : FontKerning(FontCodes(), kGameFontSize))
            if (zx::Ref<kit::BMGlyph> g = bm->GetGlyph(pair.next))
                g->SetKerning(pair.previous, pair.amount);
        // The font draws through the atlas's material and sprites, so it is linked only when the
        // atlas exists.
        if (assets.uiAtlas)
            assets.font->set_atlas(zx::Ref<kit::UIAtlas>(assets.uiAtlas));
    }

    // Sounds.
    assets.theme = AddClip(builder, file, "Theme", Theme());
    assets.craftingIntro = AddClip(builder, file, "Crafting Intro", CraftingIntro());
    for (int i = 0; i < 3; ++i)
    {
        // Names count from 1 and variants from 0: \"Jump 1\" is Jump(0).
        assets.jumps[size_t(i)] = AddClip(builder, file, "Jump " + std::to_string(i + 1), Jump(i));
        assets.landings[size_t(i)] = AddClip(builder, file, "Landing " + std::to_string(i + 1), Landing(i));
    }
    for (int i = 0; i < 2; ++i)
    {
        assets.coins[size_t(i)] = AddClip(builder, file, "Coin " + std::to_string(i + 1), Coin(i));
        assets.deaths[size_t(i)] = AddClip(builder, file, "Death " + std::to_string(i + 1), Death(i));
        assets.taps[size_t(i)] = AddClip(builder, file, "Tap " + std::to_string(i + 1), Tap(i));
    }
    assets.slowMotion = AddClip(builder, file, "Slow Motion", SlowMotion());
    assets.fanfare = AddClip(builder, file, "Fanfare", Fanfare());

    // The table and the settings.
    assets.localization = DescribeLocalizationAsset(builder, file, GameLocalizationSourcePath());
    assets.settings = DescribeGameSettingsAsset(builder, kEmptySettings);
    return assets;
}
