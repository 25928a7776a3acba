// The game's content pack written into a Data folder through the builder: the interface atlas holds every
// named sprite inside the texture without overlaps, with sane nine-slice borders, and distinct icons; the
// font has a glyph for every character of the table; the textures have their sizes, are not blank and the
// noise tiles; each skin's region shows its colour; each sound decodes (libsndfile) to its length at the
// game's rate, neither silent nor clipping, the theme without a seam; the table loads through the kit's
// Localization with every key in both languages; the settings asset leaves every account value empty.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Game/Services/GameSettings.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/Loading/PreloadData.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Shaders/IntShader.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPass.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/File/TemporaryFolder.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PictureCompare.h"
#include "Tests/Tools/Player/ScreenshotReader.h"
#include "Tools/DataBuilder/BuiltinResourcesData.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/Game/GameAssets.h"
#include "Tools/DataBuilder/RecipeObjects.h"
#include "Tools/DataBuilder/SampleData.h"
#include "WidgetKit/Internal/Localization.h"
#include "WidgetKit/Widgets/BMFont.h"
#include "WidgetKit/Widgets/BMGlyph.h"
#include "WidgetKit/Widgets/UIAtlas.h"
#include "WidgetKit/Widgets/UIFont.h"
#include "WidgetKit/Widgets/UISpriteData.h"

namespace
{
// A texel of a texture by column and row from the top, RGBA whatever the stored order.
struct Texel
{
    float r, g, b, a;
};
Texel TexelAt(const Texture2D& texture, int x, int rowFromTop)
{
    const int w = texture.GetDataWidth(), h = texture.GetDataHeight();
    const uint8_t* t = texture.GetRawImageData() + (size_t(h - 1 - rowFromTop) * size_t(w) + size_t(x)) * 4;
    if (texture.GetTextureFormat() == kTexFormatARGB32)
        return Texel{t[1] / 255.0f, t[2] / 255.0f, t[3] / 255.0f, t[0] / 255.0f};
    return Texel{t[0] / 255.0f, t[1] / 255.0f, t[2] / 255.0f, t[3] / 255.0f};
}
float Luma(const Texel& t) { return 0.3f * t.r + 0.59f * t.g + 0.11f * t.b; }

struct Rect
{
    int x, y, width, height;
};
bool Overlap(const Rect& a, const Rect& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

struct Sprite
{
    Rect rect;
    int left, bottom, right, top;
};

// What a decoded clip holds.
struct Decoded
{
    int channels = 0, rate = 0;
    std::vector<float> samples;
};
struct VirtualFile
{
    const std::vector<uint8_t>* bytes;
    sf_count_t at;
};
sf_count_t VfLength(void* user) { return sf_count_t(static_cast<VirtualFile*>(user)->bytes->size()); }
sf_count_t VfSeek(sf_count_t offset, int whence, void* user)
{
    auto* f = static_cast<VirtualFile*>(user);
    const sf_count_t size = sf_count_t(f->bytes->size());
    f->at = std::clamp(whence == SEEK_SET ? offset : whence == SEEK_CUR ? f->at + offset : size + offset, sf_count_t(0), size);
    return f->at;
}
sf_count_t VfRead(void* out, sf_count_t count, void* user)
{
    auto* f = static_cast<VirtualFile*>(user);
    const sf_count_t n = std::min(count, sf_count_t(f->bytes->size()) - f->at);
    std::memcpy(out, f->bytes->data() + f->at, size_t(n));
    f->at += n;
    return n;
}
sf_count_t VfWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t VfTell(void* user) { return static_cast<VirtualFile*>(user)->at; }
Decoded Decode(const std::vector<uint8_t>& bytes)
{
    Decoded d;
    SF_VIRTUAL_IO io{&VfLength, &VfSeek, &VfRead, &VfWrite, &VfTell};
    VirtualFile file{&bytes, 0};
    SF_INFO info{};
    SNDFILE* sound = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (!sound)
        return d;
    d.channels = info.channels;
    d.rate = info.samplerate;
    d.samples.resize(size_t(info.frames) * size_t(info.channels));
    d.samples.resize(size_t(sf_readf_float(sound, d.samples.data(), info.frames)) * size_t(info.channels));
    sf_close(sound);
    return d;
}

// What the checks need, copied while the builder's objects live.
struct Seen
{
    int errors = 0;
    std::string log;
    std::map<std::string, Sprite> sprites;
    int spriteEntries = 0;
    bool atlasUsesItsMaterial = false;
    std::string atlasMaterialShader;
    // The font: its glyphs' rectangles in the glyph sprite and the sprite it names.
    std::string fontSprite;
    int fontWidth = 0, fontHeight = 0;
    std::map<int, Rect> glyphs;
    int kerningAV = 0, kerningTo = 0, kerningHH = 0;
    bool fontAtlasIsTheAtlas = false;
    // Textures by role: size, texel range and mean.
    struct Picture
    {
        int width = 0, height = 0, mipmaps = 0;
        float lumaSpread = 0, alphaSpread = 0;
        float seamX = 0, seamY = 0, stepX = 0, stepY = 0;
    };
    std::map<std::string, Picture> pictures;
    // The generated textures as pictures (bottom row first): the skin atlas whole, each noise's corner.
    std::map<std::string, picture::Image> looks;
    // Frames: the alpha of the outermost texel in the middle of each side (top, bottom, left, right).
    std::map<std::string, std::array<float, 4>> frameSides;
    // Icons: the alpha of each, for coverage and distinctness.
    std::map<std::string, std::vector<float>> iconAlpha;
    // Frames: their texels' alpha and luma, row by row from the top.
    std::map<std::string, std::vector<float>> frameLooks;
    // The dot: its brightest texel outside its radius, and its alpha at the centre.
    float dotRimAlpha = 1, dotCentreAlpha = 0;
    // Each skin's nearest colour by its region's lower half.
    std::vector<int> skinNearest;
    std::vector<std::string> materialProblems;
    // The fog mode of each pass of a material's first sub-shader by role (-1 follows the scene's fog).
    std::map<std::string, std::vector<int>> passFogModes;
    struct Clip
    {
        int type = 0, loadMode = -1;
        Decoded decoded;
    };
    std::map<std::string, Clip> clips;
    std::vector<std::string> languages;
    std::map<std::string, std::vector<std::string>> texts;
    std::map<std::string, std::u16string> utf16Texts;
    int tableEntries = 0;
    std::string settingsError = "not read";
    std::vector<std::string> settingsValues;
};

// Spread (max - min) of luma and alpha, and the mean step across the texture's wrap versus inside it.
Seen::Picture Look(const Texture2D& texture)
{
    Seen::Picture p;
    p.width = texture.GetDataWidth();
    p.mipmaps = texture.CountMipmaps();
    p.height = texture.GetDataHeight();
    float minL = 1, maxL = 0, minA = 1, maxA = 0;
    double seamX = 0, seamY = 0, stepX = 0, stepY = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
        {
            const Texel t = TexelAt(texture, x, y);
            minL = std::min(minL, Luma(t)), maxL = std::max(maxL, Luma(t));
            minA = std::min(minA, t.a), maxA = std::max(maxA, t.a);
            if (x + 1 < p.width)
                stepX += std::fabs(Luma(t) - Luma(TexelAt(texture, x + 1, y)));
            if (y + 1 < p.height)
                stepY += std::fabs(Luma(t) - Luma(TexelAt(texture, x, y + 1)));
        }
    for (int y = 0; y < p.height; ++y)
        seamX += std::fabs(Luma(TexelAt(texture, p.width - 1, y)) - Luma(TexelAt(texture, 0, y)));
    for (int x = 0; x < p.width; ++x)
        seamY += std::fabs(Luma(TexelAt(texture, x, p.height - 1)) - Luma(TexelAt(texture, x, 0)));
    p.lumaSpread = maxL - minL;
    p.alphaSpread = maxA - minA;
    p.seamX = float(seamX / p.height);
    p.seamY = float(seamY / p.width);
    p.stepX = float(stepX / (double(p.width - 1) * p.height));
    p.stepY = float(stepY / (double(p.height - 1) * p.width));
    return p;
}

void SavePNG(Texture2D& texture, const std::string& name)
{
    dynamic_array<uint8_t> bytes(kMemDynamicArray);
    if (EncodeToPNG(texture, bytes))
        std::ofstream(picture::OutputFolder() + "/" + name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void Inspect(const GameAssets& a, Seen& seen)
{
    // The atlas.
    if (a.uiAtlas)
    {
        zx::Ref<zx::List<zx::Ref<kit::UISpriteData>>> list = a.uiAtlas->get_spriteList();
        for (int i = 0; i < list->Count(); ++i)
        {
            zx::Ref<kit::UISpriteData> s = (*list)[i];
            seen.sprites[zx::ToUtf8(s->name)] =
                Sprite{{s->x, s->y, s->width, s->height}, s->borderLeft, s->borderBottom, s->borderRight, s->borderTop};
            ++seen.spriteEntries;
        }
        seen.atlasUsesItsMaterial =
            a.uiMaterial && a.uiAtlas->material.Get() == Scripting::ScriptingWrapperFor(a.uiMaterial);
    }
    if (a.uiMaterial && a.uiMaterial->GetShader())
        seen.atlasMaterialShader = a.uiMaterial->GetShader()->GetScriptClassName();
    if (a.font)
    {
        zx::Ref<kit::BMFont> bm = a.font->get_bmFont();
        seen.fontSprite = zx::ToUtf8(bm->get_spriteName());
        seen.fontWidth = bm->get_texWidth();
        seen.fontHeight = bm->get_texHeight();
        for (int code = 0; code < 0x10000; ++code)
            if (zx::Ref<kit::BMGlyph> g = bm->GetGlyph(code))
                seen.glyphs[code] = Rect{g->x, g->y, g->width, g->height};
        seen.fontAtlasIsTheAtlas = a.font->get_atlas().Get() == a.uiAtlas;
        seen.kerningAV = bm->GetGlyph('V')->GetKerning('A');
        seen.kerningTo = bm->GetGlyph('o')->GetKerning('T');
        seen.kerningHH = bm->GetGlyph('H')->GetKerning('H');
    }
    // Textures.
    const std::pair<const char*, Texture2D*> textures[] = {
        {"skin atlas", a.skinAtlas},         {"platform", a.platformNoise},       {"background", a.backgroundNoise},
        {"water", a.waterNoise},             {"hazard", a.hazardNoise},           {"shadow", a.blobShadow},
        {"dot", a.particleSprites[0]},       {"star", a.particleSprites[1]},      {"ring", a.particleSprites[2]},
        {"spark", a.particleSprites[3]},     {"ui atlas", a.uiAtlasTexture}};
    for (const auto& [role, texture] : textures)
        if (texture)
        {
            seen.pictures[role] = Look(*texture);
        }
    const auto keep = [&seen](const char* role, const Texture2D* texture, int side) {
        if (texture == nullptr)
            return;
        picture::Image image(side, side);
        const int h = texture->GetDataHeight();
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
            {
                const Texel t = TexelAt(*texture, x, h - 1 - y);
                const float rgba[4] = {t.r, t.g, t.b, t.a};
                for (int c = 0; c < 4; ++c)
                    image.At(x, y)[c] = uint8_t(std::lround(rgba[c] * 255.0f));
            }
        seen.looks[role] = image;
    };
    keep("skin-atlas", a.skinAtlas, kGameSkinAtlasSize);
    const int corner = 64;
    keep("platform-noise", a.platformNoise, corner);
    keep("background-noise", a.backgroundNoise, corner);
    keep("water-noise", a.waterNoise, corner);
    keep("hazard-noise", a.hazardNoise, corner);
    if (Texture2D* dot = a.particleSprites[0])
    {
        const int size = dot->GetDataWidth();
        const float half = size * 0.5f;
        seen.dotRimAlpha = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (std::hypot(x + 0.5f - half, y + 0.5f - half) >= half)
                    seen.dotRimAlpha = std::max(seen.dotRimAlpha, TexelAt(*dot, x, y).a);
        seen.dotCentreAlpha = TexelAt(*dot, size / 2, size / 2).a;
    }
    if (a.uiAtlasTexture)
    {
        SavePNG(*a.uiAtlasTexture, "game-ui-atlas.png");
        for (const char* name : {kGameFramePanel, kGameFrameButton, kGameFramePill, kGameFrameBar, kGameFrameWindow})
        {
            auto found = seen.sprites.find(name);
            if (found == seen.sprites.end())
                continue;
            const Rect& r = found->second.rect;
            const Texture2D& t = *a.uiAtlasTexture;
            seen.frameSides[name] = {TexelAt(t, r.x + r.width / 2, r.y).a, TexelAt(t, r.x + r.width / 2, r.y + r.height - 1).a,
                                     TexelAt(t, r.x, r.y + r.height / 2).a, TexelAt(t, r.x + r.width - 1, r.y + r.height / 2).a};
            std::vector<float>& looks = seen.frameLooks[name];
            for (int y = r.y; y < r.y + r.height; ++y)
                for (int x = r.x; x < r.x + r.width; ++x)
                    looks.push_back(TexelAt(t, x, y).a * 2.0f + Luma(TexelAt(t, x, y)));
        }
        for (const char* name : kGameIconNames)
        {
            auto found = seen.sprites.find(name);
            if (found == seen.sprites.end())
                continue;
            std::vector<float>& alpha = seen.iconAlpha[name];
            const Rect& r = found->second.rect;
            for (int y = r.y; y < r.y + r.height; ++y)
                for (int x = r.x; x < r.x + r.width; ++x)
                    alpha.push_back(TexelAt(*a.uiAtlasTexture, x, y).a);
        }
    }
    if (a.skinAtlas)
    {
        SavePNG(*a.skinAtlas, "game-skin-atlas.png");
        const int size = a.skinAtlas->GetDataWidth();
        for (int skin = 0; skin < kGameSkinCount; ++skin)
        {
            // The lower half of the region in texture coordinates: rows from the top are 1 - v.
            const GameUVRect uv = GameSkinRegion(skin);
            double sum[3] = {0, 0, 0};
            int count = 0;
            for (int y = int((1.0f - uv.y - uv.height * 0.5f) * size); y < int((1.0f - uv.y) * size); ++y)
                for (int x = int(uv.x * size); x < int((uv.x + uv.width) * size); ++x, ++count)
                {
                    const Texel t = TexelAt(*a.skinAtlas, x, y);
                    sum[0] += t.r, sum[1] += t.g, sum[2] += t.b;
                }
            int nearest = -1;
            double best = 1e9;
            for (int other = 0; other < kGameSkinCount; ++other)
            {
                double d = 0;
                for (int c = 0; c < 3; ++c)
                    d += std::pow(sum[c] / count - kGameSkinColors[size_t(other)][size_t(c)] / 255.0, 2);
                if (d < best)
                    best = d, nearest = other;
            }
            seen.skinNearest.push_back(nearest);
        }
    }
    // Materials: each draws its texture with a shader.
    const auto material = [&](const char* role, Velto::Material* m, Texture2D* texture) {
        if (!m || !m->GetShader())
            seen.materialProblems.push_back(std::string(role) + " has no shader");
        else if (m->GetTexture(Velto::Material::PropertyName("_MainTex")) != texture)
            seen.materialProblems.push_back(std::string(role) + " does not draw its texture");
    };
    material("skin", a.skinMaterial, a.skinAtlas);
    for (int s = 0; s < kGameSceneCount; ++s)
    {
        material("platform", a.platformMaterials[size_t(s)], a.platformNoise);
        material("background", a.backgroundMaterials[size_t(s)], a.backgroundNoise);
        material("water", a.waterMaterials[size_t(s)], a.waterNoise);
    }
    const auto fogModes = [&](const char* role, Velto::Material* m) {
        Tintforge::IntShader* shader = m && m->GetShader() ? m->GetShader()->GetRuntimeShader() : nullptr;
        if (shader && shader->GetSubShaderCount() > 0)
            for (int i = 0; i < shader->GetSubShader(0).GetTotalPassCount(); ++i)
                seen.passFogModes[role].push_back(shader->GetSubShader(0).GetPass(i)->GetState().fogMode);
    };
    fogModes("platform", a.platformMaterials[0]);
    fogModes("background", a.backgroundMaterials[0]);
    fogModes("water", a.waterMaterials[0]);
    material("hazard", a.hazardMaterial, a.hazardNoise);
    material("shadow", a.shadowMaterial, a.blobShadow);
    for (int i = 0; i < kGameParticleCount; ++i)
        material("particle", a.particleMaterials[size_t(i)], a.particleSprites[size_t(i)]);
    material("interface", a.uiMaterial, a.uiAtlasTexture);
    // Sounds.
    std::vector<std::pair<std::string, AudioClip*>> clips = {
        {"theme", a.theme}, {"crafting", a.craftingIntro}, {"slow motion", a.slowMotion}, {"fanfare", a.fanfare}};
    for (int i = 0; i < 3; ++i)
    {
        clips.push_back({"jump " + std::to_string(i), a.jumps[size_t(i)]});
        clips.push_back({"landing " + std::to_string(i), a.landings[size_t(i)]});
    }
    for (int i = 0; i < 2; ++i)
    {
        clips.push_back({"coin " + std::to_string(i), a.coins[size_t(i)]});
        clips.push_back({"death " + std::to_string(i), a.deaths[size_t(i)]});
        clips.push_back({"tap " + std::to_string(i), a.taps[size_t(i)]});
    }
    for (const auto& [role, clip] : clips)
        if (clip)
        {
            seen.clips[role] = Seen::Clip{clip->GetType(), clip->GetLoadMode(), Decode(clip->GetAudioData())};
        }
    // The table, through the kit's reader.
    if (a.localization)
    {
        const std::string& text = a.localization->GetScript();
        auto bytes = zx::Array<uint8_t>::New(int32_t(text.size()));
        std::memcpy(bytes->Data(), text.data(), text.size());
        if (kit::Localization::LoadCSV(bytes, false))
        {
            zx::Ref<zx::Array<zx::Ref<zx::String>>> known = kit::Localization::get_knownLanguages();
            for (int i = 0; known && i < known->GetLength(); ++i)
                seen.languages.push_back(zx::ToUtf8(known->Data()[i]));
            zx::Ref<kit::Localization::Table> table = kit::Localization::get_dictionary();
            seen.tableEntries = table->Count();
            for (const char* key : kGameTextKeys)
            {
                zx::Ref<zx::Array<zx::Ref<zx::String>>> values;
                if (!table->TryGetValue(zx::Str(key), values))
                    continue;
                std::vector<std::string>& texts = seen.texts[key];
                for (int k = 0; values && k < values->GetLength(); ++k)
                {
                    const zx::Ref<zx::String>& value = values->Data()[k];
                    texts.push_back(value ? zx::ToUtf8(value) : std::string());
                    if (value)
                        seen.utf16Texts[std::string(key) + "/" + std::to_string(k)] = std::u16string(value->View());
                }
            }
        }
        kit::Localization::ResetForTests();
    }
    // The settings, through the game's reader.
    if (a.settings)
    {
        zx::Ref<game::GameSettings> settings = zx::New<game::GameSettings>();
        std::string error;
        seen.settingsError = settings->Read(a.settings->GetScript(), error) ? "" : error;
        for (const zx::Ref<zx::String>& value :
             {settings->facebookBannerId, settings->adMobBannerId, settings->adMobInterstitialId, settings->storeHost,
              settings->appleId, settings->shareLink, settings->promotionServer})
            seen.settingsValues.push_back(zx::ToUtf8(value));
        for (const char* key : {"facebookBannerId=", "adMobBannerId=", "adMobInterstitialId=", "storeHost=", "appleId=",
                                "shareLink=", "promotionServer="})
            if (a.settings->GetScript().find(key) == std::string::npos)
                seen.settingsError = std::string("the text names no ") + key;
    }
}

class GameAssetsTest : public ::testing::Test
{
protected:
    // The pack is built once for all the checks.
    static void SetUpTestSuite()
    {
        s_Seen = new Seen();
        s_Folder = new TemporaryFolder();
        LogCapture log;
        s_Written = BuildDataFolder(s_Folder->Path() + "/Data", [](DataFileBuilder& builder) {
            DescribeMainDataManagers(builder, "Game Assets", {"Assets/Home.scene"});
            DescribeBuiltinResources(builder);
            PreloadData* preload = recipe::Make<PreloadData>("");
            builder.AddObject("sharedassets0.assets", *preload, 1);
            const GameAssets assets = DescribeGameAssets(builder, *preload);
            Inspect(assets, *s_Seen);
        });
        for (const LogCapture::Entry& e : log.Entries())
            s_Seen->errors += e.type == LogType_Error || e.type == LogType_Exception ? 1 : 0;
        s_Seen->log = log.All();
    }
    static void TearDownTestSuite()
    {
        delete s_Seen;
        delete s_Folder;
    }
    static const Seen& seen() { return *s_Seen; }

    static inline Seen* s_Seen = nullptr;
    static inline TemporaryFolder* s_Folder = nullptr;
    static inline bool s_Written = false;
};

TEST_F(GameAssetsTest, ThePackIsWrittenWithoutErrors)
{
    EXPECT_TRUE(s_Written);
    EXPECT_EQ(0, seen().errors) << seen().log;
    const std::string shared = s_Folder->Path() + "/Data/sharedassets0.assets";
    ASSERT_TRUE(std::filesystem::exists(shared));
    // The sounds alone are about two megabytes.
    EXPECT_GT(std::filesystem::file_size(shared), 1500000u);
    EXPECT_TRUE(seen().materialProblems.empty()) << seen().materialProblems.front();
}

TEST_F(GameAssetsTest, TheSkysBackdropIsDrawnUnfoggedAndThePlatformsAndTheSeaInTheScenesFog)
{
    const std::vector<int>& platform = seen().passFogModes.at("platform");
    const std::vector<int>& backdrop = seen().passFogModes.at("background");
    ASSERT_FALSE(platform.empty());
    EXPECT_EQ(platform, seen().passFogModes.at("water"));
    EXPECT_NE(std::find(platform.begin(), platform.end(), -1), platform.end()) << "the platforms follow the scene's fog";
    // The backdrop draws as the platforms do, pass for pass, with fog off in every one.
    EXPECT_EQ(std::vector<int>(platform.size(), 0), backdrop);
}

TEST_F(GameAssetsTest, TheAtlasHoldsEveryNamedSpriteInsideItsTextureWithoutOverlaps)
{
    std::vector<std::string> names(std::begin(kGameIconNames), std::end(kGameIconNames));
    for (const char* name : {kGameFramePanel, kGameFrameButton, kGameFramePill, kGameFrameBar, kGameFrameWindow,
                             kGameSpriteWhite, kGameGlyphsSprite})
        names.push_back(name);
    // The icons the game's code names itself.
    for (const char* name : {"main_icon_sound_on", "main_icon_sound_off", "main_icon_music_on", "main_icon_music_off"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    EXPECT_EQ(int(names.size()), seen().spriteEntries) << "a name is missing or doubled";
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        auto found = seen().sprites.find(name);
        ASSERT_NE(found, seen().sprites.end());
        const Rect& r = found->second.rect;
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.width > 0 && r.height > 0 && r.x + r.width <= kGameUIAtlasSize &&
                    r.y + r.height <= kGameUIAtlasSize);
        for (const auto& [other, sprite] : seen().sprites)
            if (other != name)
            {
                EXPECT_FALSE(Overlap(r, sprite.rect)) << other;
            }
    }
    EXPECT_TRUE(seen().atlasUsesItsMaterial);
    EXPECT_EQ("Unlit/Transparent Colored", seen().atlasMaterialShader);
}

TEST_F(GameAssetsTest, FramesSliceWithBordersThatLeaveAMiddleAndIconsAreWholePictures)
{
    struct Case
    {
        const char* name;
        bool sliced;
    } cases[] = {{kGameFramePanel, true}, {kGameFrameButton, true}, {kGameFramePill, true},  {kGameFrameBar, true},
                 {kGameFrameWindow, true}, {kGameSpriteWhite, false}, {kGameIconPlay, false}, {kGameIconCoin, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Sprite& s = seen().sprites.at(c.name);
        EXPECT_EQ(c.sliced, s.left + s.right + s.top + s.bottom > 0);
        EXPECT_TRUE(s.left >= 0 && s.right >= 0 && s.top >= 0 && s.bottom >= 0);
        EXPECT_LT(s.left + s.right, s.rect.width);
        EXPECT_LE(s.top + s.bottom, s.rect.height);
        if (c.sliced)
        {
            // Each frame reaches its sprite's edges, so that its slices meet without a gap; only the pill's
            // ends are round.
            const std::array<float, 4>& sides = seen().frameSides.at(c.name);
            const bool roundEnds = std::string(c.name) == kGameFramePill;
            for (int side = 0; side < 4; ++side)
                if (side < 2 || !roundEnds)
                {
                    EXPECT_GT(sides[size_t(side)], 0.9f) << "side " << side;
                }
        }
    }
}

TEST_F(GameAssetsTest, EachIconIsAShapeOfItsOwn)
{
    ASSERT_EQ(size_t(kGameIconCount), seen().iconAlpha.size());
    for (const auto& [name, alpha] : seen().iconAlpha)
    {
        SCOPED_TRACE(name);
        float covered = 0;
        for (float a : alpha)
            covered += a;
        covered /= float(alpha.size());
        // Neither empty nor a filled square.
        EXPECT_GT(covered, 0.08f);
        EXPECT_LT(covered, 0.75f);
        for (const auto& [other, otherAlpha] : seen().iconAlpha)
        {
            if (other <= name)
                continue;
            float differ = 0;
            for (size_t i = 0; i < alpha.size(); ++i)
                differ += std::fabs(alpha[i] - otherAlpha[i]);
            EXPECT_GT(differ / float(alpha.size()), 0.03f) << other;
        }
    }
}

// The icons and frames drawn about an axis are their own mirror image across it, to the texel: the loudspeaker's
// waves end round at both ends, the bars, the triangles, the chevrons and the frames' corners are even.
TEST_F(GameAssetsTest, TheEvenIconsAndFramesAreTheirOwnMirrorImages)
{
    struct Case
    {
        const char* icon;
        bool topToBottom;  // else left to right
    };
    const Case cases[] = {{kGameIconSoundOn, true}, {kGameIconSoundOff, true}, {kGameIconPlay, true},
                          {kGameIconPause, true},   {kGameIconPause, false},   {kGameIconResume, true},
                          {kGameIconShare, true},   {kGameIconHome, false},    {kGameIconRate, false},
                          {kGameIconHeadStart, false}, {kGameIconCoin, false}, {kGameIconLock, false},
                          // The frames by their alpha and luma: the button's lip runs along its bottom only.
                          {kGameFramePanel, true},  {kGameFramePanel, false},  {kGameFrameButton, false},
                          {kGameFramePill, true},   {kGameFramePill, false},   {kGameFrameBar, true},
                          {kGameFrameBar, false},   {kGameFrameWindow, true},  {kGameFrameWindow, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.icon) + (c.topToBottom ? " top to bottom" : " left to right"));
        const Rect& r = seen().sprites.at(c.icon).rect;
        const bool frame = seen().frameLooks.count(c.icon) != 0;
        const std::vector<float>& alpha = frame ? seen().frameLooks.at(c.icon) : seen().iconAlpha.at(c.icon);
        ASSERT_EQ(alpha.size(), size_t(r.width) * size_t(r.height));
        float worst = 0;
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x)
            {
                const int my = c.topToBottom ? r.height - 1 - y : y, mx = c.topToBottom ? x : r.width - 1 - x;
                worst = std::max(worst, std::fabs(alpha[size_t(y * r.width + x)] - alpha[size_t(my * r.width + mx)]));
            }
        EXPECT_LT(worst, 0.01f);
    }
}

// The generated textures look as reviewed (Tests/Game/GameAssets): the skins' patterns and faces, and each tiling
// noise by the corner where it wraps.
TEST_F(GameAssetsTest, TheGeneratedTexturesLookAsReviewed)
{
    for (const char* role : {"skin-atlas", "platform-noise", "background-noise", "water-noise", "hazard-noise"})
    {
        SCOPED_TRACE(role);
        const picture::Image& actual = seen().looks.at(role);
        const std::string reviewed = std::string(VELTO_SOURCE_DIR) + "/Tests/Game/GameAssets/" + role + ".png";
        const picture::Image expected = ReadScreenshotPNG(reviewed);
        if (expected.width != actual.width || expected.height != actual.height)
        {
            picture::WritePNG(picture::OutputFolder() + "/" + role + "-actual.png", actual);
            ADD_FAILURE() << "no reviewed picture of its size at " << reviewed;
            continue;
        }
        const picture::Result match = picture::Compare(role, expected, actual, 2, 0.001);
        EXPECT_TRUE(match.matches) << match.message;
    }
}

TEST_F(GameAssetsTest, TheFontHasAGlyphInsideItsSpriteForEveryCharacterOfTheTable)
{
    EXPECT_EQ(kGameGlyphsSprite, seen().fontSprite);
    EXPECT_TRUE(seen().fontAtlasIsTheAtlas);
    const Sprite& area = seen().sprites.at(kGameGlyphsSprite);
    EXPECT_EQ(area.rect.width, seen().fontWidth);
    EXPECT_EQ(area.rect.height, seen().fontHeight);
    for (const auto& [code, r] : seen().glyphs)
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= seen().fontWidth && r.y + r.height <= seen().fontHeight) << code;
    std::set<int> needed;
    for (int c = '0'; c <= '9'; ++c)
        needed.insert(c);
    ASSERT_FALSE(seen().utf16Texts.empty());
    for (const auto& [where, text] : seen().utf16Texts)
        for (char16_t c : text)
            needed.insert(int(c));
    for (int c : needed)
        EXPECT_TRUE(seen().glyphs.count(c)) << "no glyph for U+" << std::hex << c;
    // The face's kerning: "AV" and "To" close up, "HH" stays.
    EXPECT_LT(seen().kerningAV, 0);
    EXPECT_LT(seen().kerningTo, 0);
    EXPECT_EQ(0, seen().kerningHH);
    // The letters have their sizes.
    EXPECT_GT(seen().glyphs.at('W').width, seen().glyphs.at('i').width);
    EXPECT_GT(seen().glyphs.at('W').height, kGameFontSize / 3);
}

TEST_F(GameAssetsTest, TexturesHaveTheirSizesAreNotBlankAndTheNoiseTiles)
{
    struct Case
    {
        const char* role;
        int size;
        bool tiles;
        bool alphaShape;
    } cases[] = {{"skin atlas", kGameSkinAtlasSize, false, false}, {"platform", kGameNoiseSize, true, false},
                 {"background", kGameNoiseSize, true, false},      {"water", kGameNoiseSize, true, false},
                 {"hazard", kGameNoiseSize, true, false},          {"shadow", kGameShadowSize, false, true},
                 {"dot", kGameParticleSize, false, true},          {"star", kGameParticleSize, false, true},
                 {"ring", kGameParticleSize, false, true},         {"spark", kGameParticleSize, false, true},
                 {"ui atlas", kGameUIAtlasSize, false, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.role);
        auto found = seen().pictures.find(c.role);
        ASSERT_NE(found, seen().pictures.end());
        const Seen::Picture& p = found->second;
        EXPECT_EQ(c.size, p.width);
        EXPECT_EQ(c.size, p.height);
        if (c.alphaShape)
            EXPECT_GT(p.alphaSpread, 0.5f);
        else
            EXPECT_GT(p.lumaSpread, 0.1f);
        if (c.tiles)
        {
            EXPECT_GT(p.mipmaps, 1);
            // Across the wrap the texels change no more than between neighbours inside.
            EXPECT_LT(p.seamX, 2.0f * p.stepX + 0.004f);
            EXPECT_LT(p.seamY, 2.0f * p.stepY + 0.004f);
        }
    }
}

// The dot fades to nothing at its radius, so a particle shows no square edge.
TEST_F(GameAssetsTest, TheDotIsOpaqueAtItsCentreAndClearOutsideItsRadius)
{
    EXPECT_GT(seen().dotCentreAlpha, 0.9f);
    EXPECT_EQ(0.0f, seen().dotRimAlpha);
}

TEST_F(GameAssetsTest, EachSkinsRegionShowsItsOwnColour)
{
    ASSERT_EQ(size_t(kGameSkinCount), seen().skinNearest.size());
    for (int skin = 0; skin < kGameSkinCount; ++skin)
    {
        EXPECT_EQ(skin, seen().skinNearest[size_t(skin)]);
        const GameUVRect r = GameSkinRegion(skin);
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= 1 && r.y + r.height <= 1) << skin;
        for (int other = 0; other < skin; ++other)
        {
            const GameUVRect o = GameSkinRegion(other);
            EXPECT_FALSE(r.x < o.x + o.width && o.x < r.x + r.width && r.y < o.y + o.height && o.y < r.y + r.height)
                << skin << " overlaps " << other;
        }
    }
}

TEST_F(GameAssetsTest, EachSoundDecodesToItsLengthNeitherSilentNorClipping)
{
    struct Case
    {
        const char* role;
        float minSeconds, maxSeconds;
    } cases[] = {{"theme", float(kGameThemeSeconds), float(kGameThemeSeconds)}, {"crafting", 1.5f, 5.0f},
                 {"slow motion", 0.5f, 2.0f}, {"fanfare", 0.8f, 3.0f}, {"jump 0", 0.1f, 0.5f}, {"jump 1", 0.1f, 0.5f},
                 {"jump 2", 0.1f, 0.5f}, {"landing 0", 0.08f, 0.5f}, {"landing 1", 0.08f, 0.5f}, {"landing 2", 0.08f, 0.5f},
                 {"coin 0", 0.15f, 0.8f}, {"coin 1", 0.15f, 0.8f}, {"death 0", 0.4f, 2.0f}, {"death 1", 0.4f, 2.0f},
                 {"tap 0", 0.02f, 0.2f}, {"tap 1", 0.02f, 0.2f}};
    EXPECT_EQ(std::size(cases), seen().clips.size());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.role);
        auto found = seen().clips.find(c.role);
        ASSERT_NE(found, seen().clips.end());
        const Seen::Clip& clip = found->second;
        EXPECT_EQ(20, clip.type);
        EXPECT_EQ(int(AudioClip::kDecompressOnLoad), clip.loadMode);
        EXPECT_EQ(1, clip.decoded.channels);
        EXPECT_EQ(kGameSoundRate, clip.decoded.rate);
        const std::vector<float>& s = clip.decoded.samples;
        const float seconds = float(s.size()) / float(kGameSoundRate);
        EXPECT_GE(seconds, c.minSeconds);
        EXPECT_LE(seconds, c.maxSeconds);
        if (s.empty())
            continue;
        double energy = 0;
        float peak = 0;
        for (float v : s)
            energy += double(v) * v, peak = std::max(peak, std::fabs(v));
        EXPECT_GT(std::sqrt(energy / double(s.size())), 0.03) << "silent";
        EXPECT_LT(peak, 0.95f) << "clipping";
        EXPECT_GT(peak, 0.3f) << "too quiet";
    }
    // The loop's end runs into its start as smoothly as any two neighbouring samples.
    const std::vector<float>& theme = seen().clips.at("theme").decoded.samples;
    ASSERT_GT(theme.size(), 2u);
    float largestStep = 0;
    for (size_t i = 1; i < theme.size(); ++i)
        largestStep = std::max(largestStep, std::fabs(theme[i] - theme[i - 1]));
    EXPECT_LE(std::fabs(theme.front() - theme.back()), largestStep);
    // Effects start and end quietly, without a click.
    for (const auto& [role, clip] : seen().clips)
        if (role != "theme" && !clip.decoded.samples.empty())
        {
            EXPECT_LT(std::fabs(clip.decoded.samples.front()), 0.05f) << role;
            EXPECT_LT(std::fabs(clip.decoded.samples.back()), 0.05f) << role;
        }
}

// Goertzel's power of one frequency over samples [from, from + count) of a clip.
double TonePower(const std::vector<float>& s, double hz, size_t from, size_t count)
{
    const double w = 2.0 * M_PI * hz / double(kGameSoundRate), c = 2.0 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t i = from; i < from + count && i < s.size(); ++i)
    {
        const double s0 = s[i] + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - c * s1 * s2;
}
double MidiHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// The fanfare is G4, C5, E5 and G5 in turn, 0.14 s apart, each with its octave and the fifth above that:
// from just after each onset (the note before has ended) the note and those two stand far above the tones
// as far below, and above the note before.
TEST_F(GameAssetsTest, TheFanfareRisesThroughFourNotesEachStackedWithItsOctaveAndFifthAbove)
{
    const std::vector<float>& s = seen().clips.at("fanfare").decoded.samples;
    const auto midi = MidiHz;
    const auto power = [&](double hz, size_t from, size_t count) { return TonePower(s, hz, from, count); };
    const int notes[] = {67, 72, 76, 79};
    const size_t window = size_t(0.1 * kGameSoundRate);
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(notes[i]);
        const size_t from = size_t((0.14 * i + 0.03) * kGameSoundRate);
        const double note = power(midi(notes[i]), from, window);
        if (i > 0)
        {
            EXPECT_GT(note, 4 * power(midi(notes[i - 1]), from, window));
        }
        EXPECT_GT(power(midi(notes[i] + 12), from, window), 4 * power(midi(notes[i] - 12), from, window));
        EXPECT_GT(power(midi(notes[i] + 19), from, window), 4 * power(midi(notes[i] - 19), from, window));
        EXPECT_GT(note, power(midi(notes[i] + 12), from, window));
    }
    // The short notes die away quickly, the last one rings on: half a second after its onset it still
    // sounds at well over a twentieth of its first power.
    const size_t last = size_t((0.14 * 3 + 0.03) * kGameSoundRate);
    EXPECT_GT(power(midi(79), last + size_t(0.5 * kGameSoundRate), window), 0.05 * power(midi(79), last, window));
}

// Over the crafting machine's whirr an arpeggio climbs C4 E4 G4 C5 E5 G5 C6, a note every 0.3 s from 0.2 s:
// each note sounds from its onset far louder than in the tenth of a second before it.
TEST_F(GameAssetsTest, TheCraftingArpeggioClimbsSevenNotesInTurn)
{
    const std::vector<float>& s = seen().clips.at("crafting").decoded.samples;
    const int notes[] = {60, 64, 67, 72, 76, 79, 84};
    const size_t window = size_t(0.1 * kGameSoundRate);
    for (int i = 0; i < 7; ++i)
    {
        SCOPED_TRACE(notes[i]);
        const double onset = 0.2 + 0.3 * i;
        const double during = TonePower(s, MidiHz(notes[i]), size_t((onset + 0.02) * kGameSoundRate), window);
        const double before = TonePower(s, MidiHz(notes[i]), size_t((onset - 0.12) * kGameSoundRate), window);
        EXPECT_GT(during, 10 * before);
        if (i > 0)
        {
            EXPECT_GT(during, 4 * TonePower(s, MidiHz(notes[i - 1]), size_t((onset + 0.02) * kGameSoundRate), window));
        }
    }
}

// The frequency of a clip's tone over [from, to) seconds, from the times its rising zero crossings fall
// between samples; 0 without two of them.
double ToneHz(const std::vector<float>& s, double from, double to)
{
    double first = -1, last = -1;
    int rises = 0;
    for (size_t i = std::max<size_t>(1, size_t(from * kGameSoundRate)); i < size_t(to * kGameSoundRate) && i < s.size(); ++i)
        if (s[i - 1] < 0 && s[i] >= 0)
        {
            last = double(i - 1) + s[i - 1] / double(s[i - 1] - s[i]);
            first = first < 0 ? last : first;
            ++rises;
        }
    return rises < 2 ? 0.0 : double(rises - 1) * kGameSoundRate / (last - first);
}

// Each effect's tones where no noise covers them: the jumps glide up by 2.4 from 280, 330 and 380 Hz over
// 0.2 s; the coins step up a fourth from B5 or E6 after 0.07 s; the second death falls G4, E4, C#4, a
// quarter second apart; the taps fall from 1300 or 950 Hz by a fifth over 0.06 s.
TEST_F(GameAssetsTest, EachEffectSoundsItsPitchesInTurn)
{
    const auto midi = MidiHz;
    // The glides' frequency at the middle of a window.
    const auto glide = [](double from, double to, double length, double at) { return from + (to - from) * at / length; };
    struct Case
    {
        const char* role;
        double from, to, hz;
    } cases[] = {
        {"jump 0", 0.01, 0.05, glide(280, 672, 0.2, 0.03)},   {"jump 0", 0.15, 0.19, glide(280, 672, 0.2, 0.17)},
        {"jump 1", 0.01, 0.05, glide(330, 792, 0.2, 0.03)},   {"jump 2", 0.01, 0.05, glide(380, 912, 0.2, 0.03)},
        {"jump 2", 0.15, 0.19, glide(380, 912, 0.2, 0.17)},   {"coin 0", 0.01, 0.06, midi(83)},
        {"coin 0", 0.1, 0.3, midi(88)},                       {"coin 1", 0.01, 0.06, midi(88)},
        {"coin 1", 0.1, 0.3, midi(93)},                       {"death 1", 0.02, 0.2, glide(midi(67), 0.97 * midi(67), 0.24, 0.09)},
        {"death 1", 0.27, 0.45, glide(midi(64), 0.97 * midi(64), 0.24, 0.11)}, {"death 1", 0.52, 0.6, glide(midi(61), 0.8 * midi(61), 0.6, 0.06)},
        {"tap 0", 0.025, 0.05, glide(1300, 1040, 0.06, 0.0375)}, {"tap 1", 0.025, 0.05, glide(950, 760, 0.06, 0.0375)},
    };
    for (const Case& c : cases)
    {
        const double hz = ToneHz(seen().clips.at(c.role).decoded.samples, c.from, c.to);
        EXPECT_NEAR(c.hz, hz, 0.015 * c.hz) << c.role << " over " << c.from << " .. " << c.to << " s";
    }
}

TEST_F(GameAssetsTest, TheTableGivesEveryKeyInBothLanguages)
{
    EXPECT_EQ((std::vector<std::string>{"English", "French"}), seen().languages);
    std::vector<std::string> keys(std::begin(kGameTextKeys), std::end(kGameTextKeys));
    // Every row is a listed key: the keys and the header row.
    EXPECT_EQ(int(keys.size()) + 1, seen().tableEntries);
    // The keys the game's code asks itself.
    for (const char* key : {"new best score", "best score", "share_text1", "share_text2"})
        EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key;
    for (const std::string& key : keys)
    {
        auto found = seen().texts.find(key);
        ASSERT_NE(found, seen().texts.end()) << key;
        ASSERT_EQ(2u, found->second.size()) << key;
        for (const std::string& text : found->second)
            EXPECT_FALSE(text.empty()) << key;
    }
    // The comma inside a quoted cell stays in the text.
    EXPECT_NE(std::string::npos, seen().texts.at("craft hint")[0].find(','));
    EXPECT_NE(seen().texts.at("new best score")[0], seen().texts.at("new best score")[1]);
}

TEST_F(GameAssetsTest, TheSettingsLeaveEveryAccountValueEmpty)
{
    EXPECT_EQ("", seen().settingsError);
    ASSERT_EQ(7u, seen().settingsValues.size());
    for (const std::string& value : seen().settingsValues)
        EXPECT_EQ("", value);
}
} // namespace
