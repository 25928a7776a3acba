// The game's content pack: the textures, materials, interface atlas, font, sounds, localization table and
// settings asset every game scene shares, all made in code. The scenes' recipe calls DescribeGameAssets once
// and wires what it gets back into its scenes and prefabs.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class AudioClip;
class DataFileBuilder;
class PreloadData;
class Shader;
class TextAsset;
class Texture2D;
namespace Velto
{
class Material;
}
namespace kit
{
class UIAtlas;
class UIFont;
}

// ---- Skins ----
// The skin atlas: kGameSkinAtlasSize texels square, a grid of kGameSkinCell cells, skin i in column i % 4 and
// row i / 4 counted from the top. Every avatar draws with the one skin material, so each skin's mesh maps its
// UVs into its own region. A region is the skin's colour with a pattern of its own; its top half (v from
// 0.5 to 1 of the region) carries the face: two eyes and a mouth, for meshes that show one.
const int kGameSkinCount = 10;
const int kGameSkinAtlasSize = 512;
const int kGameSkinCell = 128;
// A rectangle in texture coordinates (0 .. 1, origin at the bottom left, as mesh UVs count).
struct GameUVRect
{
    float x, y, width, height;
};
// Skin `skin`'s region, inset by one texel so filtering never reaches a neighbour; the first skin's for an
// index out of range.
GameUVRect GameSkinRegion(int skin);
// Each skin's main colour (RGB), what the avatar shows most of.
extern const std::array<std::array<uint8_t, 3>, kGameSkinCount> kGameSkinColors;

// ---- Scenery ----
// The three game scenes' palettes: the platforms', background's and water's materials come in one tint per
// scene, scene 0 (home) first.
const int kGameSceneCount = 3;
// A scene's colours (RGB, 0 .. 1): the materials' tints, and the fog and camera background that suit them.
struct GameScenePalette
{
    float platform[3], background[3], water[3], fog[3];
};
extern const std::array<GameScenePalette, kGameSceneCount> kGameScenePalettes;
// The backgrounds' shader: the built-in "Diffuse" with fog off, as a sky is drawn.
extern const char* const kGameBackdropShader; // "Quavel/Backdrop"
// The tiling noise textures (platform, background, water, hazard) are kGameNoiseSize texels square.
const int kGameNoiseSize = 256;
// The blob shadow: a soft dark disc, black with falling alpha, kGameShadowSize square.
const int kGameShadowSize = 64;

// ---- Particles ----
// The particle sprites, white with alpha (the particle colour tints them), kGameParticleSize square each.
enum GameParticleSprite
{
    kGameParticleDot,    // a soft round spot (splashes, dust, coin glitter)
    kGameParticleStar,   // a five-pointed star (coin pickup, new best)
    kGameParticleRing,   // a thin ring (slow-motion pickup, landing wave)
    kGameParticleSpark,  // a streak thinning to both ends (death, crafting sparks)
    kGameParticleCount
};
const int kGameParticleSize = 64;

// ---- Interface atlas ----
// One kit atlas of kGameUIAtlasSize texels square holds the nine-slice frames, the icons, a white texel
// block and the font's glyphs, so a screen draws in one call. Frames and the white block are white (widget
// colours tint them); the icons are white shapes too, except the coin (gold) and the trophy (gold).
const int kGameUIAtlasSize = 1024;
// Nine-slice frames: a rounded panel, a rounded button, a round (pill) button, a thin bar and a framed window
// with a darker edge. Their borders are given by the atlas; the kit slices them.
extern const char* const kGameFramePanel;   // "frame_panel": 64 x 64, borders 20
extern const char* const kGameFrameButton;  // "frame_button": 64 x 64, borders 24
extern const char* const kGameFramePill;    // "frame_pill": 96 x 48, borders 24 left and right, 0 top and bottom
extern const char* const kGameFrameBar;     // "frame_bar": 32 x 16, borders 6 left and right, 0 top and bottom
extern const char* const kGameFrameWindow;  // "frame_window": 96 x 96, borders 32
// A block of white texels for plain quads and fills ("white", 16 x 16).
extern const char* const kGameSpriteWhite;
// The icons, kGameIconSize texels square each, in this order.
const int kGameIconSize = 96;
inline constexpr const char* kGameIconNames[] = {
    "main_icon_sound_on", "main_icon_sound_off", "main_icon_music_on", "main_icon_music_off", "main_icon_play",
    "main_icon_pause", "main_icon_resume", "main_icon_restart", "main_icon_home", "main_icon_trophy",
    "main_icon_rate", "main_icon_share", "main_icon_noads", "main_icon_restore", "main_icon_headstart",
    "main_icon_coin", "main_icon_lock", "main_icon_question"};
const int kGameIconCount = int(sizeof(kGameIconNames) / sizeof(kGameIconNames[0]));
// The icons by role (each one of kGameIconNames).
extern const char* const kGameIconSoundOn;    // "main_icon_sound_on": a loudspeaker with waves
extern const char* const kGameIconSoundOff;   // "main_icon_sound_off": the loudspeaker with a cross
extern const char* const kGameIconMusicOn;    // "main_icon_music_on": a pair of quavers
extern const char* const kGameIconMusicOff;   // "main_icon_music_off": the quavers struck through
extern const char* const kGameIconPlay;       // "main_icon_play": a right-pointing triangle
extern const char* const kGameIconPause;      // "main_icon_pause": two bars
extern const char* const kGameIconResume;     // "main_icon_resume": the triangle in a ring
extern const char* const kGameIconRestart;    // "main_icon_restart": a circular arrow
extern const char* const kGameIconHome;       // "main_icon_home": a house
extern const char* const kGameIconTrophy;     // "main_icon_trophy": a cup on a stand
extern const char* const kGameIconRate;       // "main_icon_rate": a five-pointed star
extern const char* const kGameIconShare;      // "main_icon_share": three linked dots
extern const char* const kGameIconNoAds;      // "main_icon_noads": "AD" struck through in a ring
extern const char* const kGameIconRestore;    // "main_icon_restore": an arrow bending back (anticlockwise)
extern const char* const kGameIconHeadStart;  // "main_icon_headstart": an upward double chevron
extern const char* const kGameIconCoin;       // "main_icon_coin": a gold coin
extern const char* const kGameIconLock;       // "main_icon_lock": a padlock
extern const char* const kGameIconQuestion;   // "main_icon_question": a question mark
// The glyphs' sprite, which the font names.
extern const char* const kGameGlyphsSprite;  // "glyphs"

// ---- Font ----
// DejaVu Sans Bold baked into the atlas's glyph sprite at kGameFontSize pixels: printable ASCII, the Latin-1
// letters and signs the second language needs, typographic quotes, the ellipsis and the euro, with the face's
// kerning pairs.
extern const char* const kGameFontFaceFile;
const int kGameFontSize = 40;

// ---- Sounds ----
// Every clip is mono 16-bit PCM WAV at kGameSoundRate, decompressed on load. The theme loops seamlessly:
// kGameThemeSeconds long, 120 beats a minute, its last bar leading back into its first.
const int kGameSoundRate = 22050;
const int kGameThemeSeconds = 32;

// ---- Localization ----
// The table's source in the repository (a "KEY", English, French CSV); the assets write it as the
// "Localization" text asset in Resources. Every key the game and its screens ask for is in it.
std::string GameLocalizationSourcePath();
// The keys the game's code asks (Localization.Get: the finish caption and the share text's two halves) and the
// screens' labels (UILocalize keys).
inline constexpr const char* kGameTextKeys[] = {
    "new best score", "best score", "share_text1", "share_text2", "tap to play", "score", "best", "coins",
    "paused", "get ready", "game over", "unlock", "unlock new quavel", "craft hint", "yes", "no", "head start",
    "select level", "level 1", "level 2", "level 3", "no ads", "restore", "share"};

// What DescribeGameAssets wrote, by role. Null where something could not be made (logged).
struct GameAssets
{
    // Textures, all stored in the assets file.
    Texture2D* skinAtlas = nullptr;
    Texture2D* platformNoise = nullptr;
    Texture2D* backgroundNoise = nullptr;
    Texture2D* waterNoise = nullptr;
    Texture2D* hazardNoise = nullptr;
    Texture2D* blobShadow = nullptr;
    std::array<Texture2D*, kGameParticleCount> particleSprites{};
    Texture2D* uiAtlasTexture = nullptr;

    // Materials. The skin, platform, water and hazard ones draw with the built-in "Diffuse" shader (lit,
    // fogged, _Color times _MainTex), the background ones with kGameBackdropShader (the same, unfogged); the
    // shadow and particle ones with "Sprites/Default" (alpha-blended vertex colour times texture); the
    // interface atlas's with the kit's "Unlit/Transparent Colored".
    Velto::Material* skinMaterial = nullptr;
    std::array<Velto::Material*, kGameSceneCount> platformMaterials{};
    std::array<Velto::Material*, kGameSceneCount> backgroundMaterials{};
    std::array<Velto::Material*, kGameSceneCount> waterMaterials{};
    Velto::Material* hazardMaterial = nullptr;
    Velto::Material* shadowMaterial = nullptr;
    std::array<Velto::Material*, kGameParticleCount> particleMaterials{};
    Velto::Material* uiMaterial = nullptr;

    // The kit's shaders as the assets found or wrote them: the default and the text one ("Unlit/Text").
    Shader* kitShader = nullptr;
    Shader* kitTextShader = nullptr;

    // The interface atlas and the bitmap font, UIAtlas and UIFont behaviours on prefabs of the assets file
    // ("Game Atlas", "Game Font"); the font draws from the atlas's glyph sprite.
    kit::UIAtlas* uiAtlas = nullptr;
    kit::UIFont* font = nullptr;

    // Sounds: the looping theme (Music.mainTheme), the crafting intro (Music.intro), and the effect sets.
    AudioClip* theme = nullptr;
    AudioClip* craftingIntro = nullptr;
    std::array<AudioClip*, 3> jumps{};
    std::array<AudioClip*, 3> landings{};
    std::array<AudioClip*, 2> coins{};
    std::array<AudioClip*, 2> deaths{};
    AudioClip* slowMotion = nullptr;  // the slow-motion pickup's whoosh
    AudioClip* fanfare = nullptr;     // the new-best phrase (Generator.newRecord)
    std::array<AudioClip*, 2> taps{}; // button clicks (IngameUI.tapSounds)

    // The "Localization" and "GameSettings" text assets, both named in the Resources table.
    TextAsset* localization = nullptr;
    TextAsset* settings = nullptr;
};

// Writes the pack into `file` of `builder` (the shared assets by default). Needs the main data's managers
// (the Resources table and the shader registry, DescribeMainDataManagers) and the built-in resources
// (DescribeBuiltinResources) already described. The UIAtlas and UIFont scripts join `preload` unless it
// lists them already; the kit's shaders are written into `file` and registered unless the builder holds
// them already, so a recipe that needs them takes them from the result. The settings asset holds every
// account key with an empty value unless a settings text was given (SetGameSettingsText).
GameAssets DescribeGameAssets(DataFileBuilder& builder, PreloadData& preload,
                              const std::string& file = "sharedassets0.assets");
