// Splats: the 16.16 base map against an independent oracle, missing textures and alpha maps of the
// wrong size, alpha maps made on awake, and the pass materials a template shader yields.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/SplatMaterials.h"
#include "Tests/Runtime/Terrain/TerrainFixture.h"
#include "Tests/Runtime/Terrain/TerrainSceneFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Builds terrains with small generated textures and checks what SplatDatabase and SplatMaterials
// make of them. Splats go in through AddSplat, alpha maps are either pushed by hand or made by
// AwakeFromLoad, and the resolutions are set before the base map or the weights are computed. One
// alpha map carries the weights of four splats, red for the first and alpha for the fourth, so a
// fifth splat needs a second map and a second pass. Shaders are registered from the short texts
// below, and expected warnings and errors are counted through LogCapture.
class SplatTest : public TerrainFixture
{
protected:
    // The returned reference points into the prototype vector, so the next AddSplat may invalidate
    // it. A null texture is allowed and stands for a splat whose texture is missing.
    SplatPrototype& AddSplat(TerrainData* terrain, Texture2D* texture, Vector2f tile = Vector2f(16, 16),
                             Vector2f offset = Vector2f(0, 0))
    {
        std::vector<SplatPrototype>& splats = terrain->GetSplatDatabase().GetSplatPrototypes();
        splats.emplace_back();
        splats.back().texture = texture;
        splats.back().tileSize = tile;
        splats.back().tileOffset = offset;
        return splats.back();
    }

    // Reads the raw data as 32-bit pixels in rows of the data width, with red in the lowest byte.
    // For an 8-wide map, (3, 5) is element 5 * 8 + 3 = 43. The base map must exist and x and y
    // must lie inside it, as nothing is checked here.
    uint32_t BasemapPixel(TerrainData* terrain, int x, int y)
    {
        const Texture2D* map = terrain->GetSplatDatabase().GetBasemap();
        return reinterpret_cast<const uint32_t*>(map->GetRawImageData())[y * map->GetDataWidth() + x];
    }
};

uint32_t Checker(uint32_t a, uint32_t b, int x, int y)
{
    // The shifts make squares of two by two texels: (1, 1) gives a, (2, 0) gives b and (2, 2)
    // gives a again.
    return (((x >> 1) + (y >> 1)) & 1) ? b : a;
}

// The "SplatCount" tag of 4 marks a shader that takes four splats per pass, and the two
// dependencies name the shaders for the further passes and for the base map.
const char* const kFirstPassText =
    "Shader \"Test/FirstPass\" { Properties { _Control (\"c\", 2D) = \"black\" {} _Splat0 (\"s0\", 2D) = "
    "\"white\" {} _Splat1 (\"s1\", 2D) = \"white\" {} _Splat2 (\"s2\", 2D) = \"white\" {} _Splat3 (\"s3\", 2D) = "
    "\"white\" {} _MainTex (\"m\", 2D) = \"white\" {} } SubShader { Tags { \"SplatCount\" = \"4\" } Pass { Color "
    "(1,1,1,1) } } Dependency \"AddPassShader\" = \"Test/AddPass\" Dependency \"BaseMapShader\" = \"Test/Base\" }";
const char* const kAddPassText =
    "Shader \"Test/AddPass\" { Properties { _Control (\"c\", 2D) = \"black\" {} _Splat0 (\"s0\", 2D) = "
    "\"white\" {} } SubShader { Tags { \"SplatCount\" = \"4\" } Pass { Color (1,1,1,1) } } }";
const char* const kBaseText =
    "Shader \"Test/Base\" { Properties { _MainTex (\"m\", 2D) = \"white\" {} } SubShader { Pass { Color (1,1,1,1) "
    "} } }";
// Has the control and splat properties but neither the tag nor the dependencies, so a pass that
// leaves those textures unset does so because of the tag, not for want of a property.
const char* const kNoCountText =
    "Shader \"Test/NoCount\" { Properties { _Control (\"c\", 2D) = \"black\" {} _Splat0 (\"s0\", 2D) = "
    "\"white\" {} _MainTex (\"m\", 2D) = \"white\" {} } SubShader { Pass { Color (1,1,1,1) } } }";
} // namespace

TEST_F(SplatTest, BasemapOfFourCheckerSplatsMatchesTheOracle)
{
    TerrainData* terrain = NewTerrain();
    // Tiles that are not square, a tile of 5 and 3, and whole and fractional offsets make the
    // 16.16 stepping differ for each splat and axis, so swapped axes or a dropped offset would
    // change the bytes.
    const struct
    {
        uint32_t a, b;
        Vector2f tile, offset;
    } splats[4] = {{0xFF2040C0u, 0xFF102030u, Vector2f(4, 4), Vector2f(0, 0)},
                   {0xFF00FF00u, 0xFF0000FFu, Vector2f(8, 2), Vector2f(1, 2)},
                   {0xFFFFFFFFu, 0xFF808080u, Vector2f(16, 16), Vector2f(0.5f, 0)},
                   {0xFF7F3F1Fu, 0xFF0F7FFFu, Vector2f(5, 3), Vector2f(3, 1)}};
    for (const auto& s : splats)
        AddSplat(terrain, MakeTexture(8, 8, [&s](int x, int y) { return Checker(s.a, s.b, x, y); }), s.tile,
                 s.offset);
    // The four weights vary separately and do not add up to 255: at (10, 20) they are 40, 80, 60
    // and 225, together 405.
    Texture2D* alpha = MakeTexture(64, 64, [](int x, int y) {
        return uint32_t((x * 4) & 255) | uint32_t((y * 4) & 255) << 8 | uint32_t(((x + y) * 2) & 255) << 16 |
               uint32_t((255 - x * 3) & 255) << 24;
    });
    SplatDatabase& db = terrain->GetSplatDatabase();
    db.GetAlphaTextures().push_back(alpha);
    db.SetAlphamapResolution(64);
    db.SetBaseMapResolution(32);
    LogCapture capture;
    db.RecalculateBasemap(false);
    EXPECT_EQ(0u, capture.Count()) << capture.All();
    const std::vector<uint8_t> oracle = ReadTerrainFixture("basemap_oracle.bin");
    // The size is asserted first because memcmp below reads that many bytes from both sides. It
    // covers 32 * 32 * 4 = 4,096 bytes, so any mip data after them is not compared.
    ASSERT_EQ(size_t(32 * 32 * 4), oracle.size());
    const Texture2D* map = db.GetBasemap();
    ASSERT_EQ(32, map->GetDataWidth());
    EXPECT_TRUE(map->HasMipMap());
    EXPECT_EQ(0, std::memcmp(oracle.data(), map->GetRawImageData(), oracle.size()));
}

TEST_F(SplatTest, MissingTextureContributesWhiteByItsAlpha)
{
    TerrainData* terrain = NewTerrain();
    AddSplat(terrain, nullptr);
    SplatDatabase& db = terrain->GetSplatDatabase();
    // Red is 0x80 = 128, the weight of splat 0. White then gives 255 * 128 >> 8 = 127 = 0x7F in
    // each colour channel, while the alpha byte of the result stays 0.
    db.GetAlphaTextures().push_back(Solid(4, 0x00000080u));
    db.SetAlphamapResolution(4);
    db.SetBaseMapResolution(8);
    LogCapture capture;
    db.RecalculateBasemap(false);
    EXPECT_EQ(1u, capture.CountContaining("Terrain splat 0 is null.")) << capture.All();
    EXPECT_EQ(0x007F7F7Fu, BasemapPixel(terrain, 3, 5));

    // Without splats the base map is white and opaque.
    db.GetSplatPrototypes().clear();
    db.RecalculateBasemap(false);
    EXPECT_EQ(0xFFFFFFFFu, BasemapPixel(terrain, 7, 7));
}

TEST_F(SplatTest, AlphaMapsOfTheWrongSizeWarnOrContributeNothing)
{
    TerrainData* terrain = NewTerrain();
    for (int i = 0; i < 5; ++i)
        AddSplat(terrain, Solid(4, 0xFFFFFFFFu));
    SplatDatabase& db = terrain->GetSplatDatabase();
    db.GetAlphaTextures().push_back(Solid(16, 0x01020304u));
    db.GetAlphaTextures().push_back(Solid(8, 0x05060708u));
    // The setting of 32 agrees with neither map. The size of map 0 wins, so the resolution becomes
    // 16, and map 1 with its size of 8 is then measured against 16 and rejected.
    db.SetAlphamapResolution(32);
    LogCapture capture;
    std::vector<UInt8> weights;
    db.GetAlphamaps(weights);
    EXPECT_EQ(1u, capture.CountContaining("splatdatabase alphamap 0 texture size doesn't match alphamap resolution "
                                          "setting: please resave the terrain asset."))
        << capture.All();
    EXPECT_EQ(1u, capture.CountContaining("splatdatabase alphamap 1 texture size doesn't match to other alphamap "
                                          "textures."));
    EXPECT_EQ(1u, capture.CountContaining("splatdatabase alphamap 1 is invalid"));
    EXPECT_EQ(16, db.GetAlphamapResolution());
    ASSERT_EQ(size_t(16 * 16 * 5), weights.size());
    // The last texel holds the bytes of 0x01020304 from red to alpha: 4, 3, 2, 1. The fifth weight
    // would be 8 from the red of map 1, but the rejected map leaves it 0.
    EXPECT_EQ((std::vector<UInt8>{4, 3, 2, 1, 0}), std::vector<UInt8>(weights.end() - 5, weights.end()));
}

TEST_F(SplatTest, AwakeMakesMissingAlphaMapsAndShortListsAreNeverOverrun)
{
    TerrainData* terrain = NewTerrain();
    for (int i = 0; i < 5; ++i)
        AddSplat(terrain, Solid(4, 0xFF0000FFu));
    SplatDatabase& db = terrain->GetSplatDatabase();
    // The sizes are set before the awake step because that step creates the maps.
    db.SetAlphamapResolution(8);
    db.SetBaseMapResolution(8);
    // A stored list with no entries for five splats: the awake step makes both maps.
    LogCapture capture;
    db.AwakeFromLoad(kDefaultAwakeFromLoad);
    // Four weights fit in a map, so five splats need two. The count is asserted before index 1 is
    // used.
    ASSERT_EQ(2, db.GetAlphaTextureCount());
    ASSERT_NE(nullptr, db.GetAlphaTexture(0));
    ASSERT_NE(nullptr, db.GetAlphaTexture(1));
    EXPECT_STREQ("SplatAlpha 2", db.GetAlphaTexture(1)->GetName());
    std::vector<UInt8> weights;
    db.GetAlphamaps(weights);
    // New maps give the first splat full weight and the others none, so the terrain shows splat 0
    // until it is painted.
    EXPECT_EQ((std::vector<UInt8>{255, 0, 0, 0, 0}), std::vector<UInt8>(weights.begin(), weights.begin() + 5));
}

TEST_F(SplatTest, PassMaterialsFollowTheTemplateShader)
{
    // Both shaders named as dependencies by kFirstPassText are registered ahead of it, so the
    // names can already be found when the materials are made.
    MakeShader(kAddPassText);
    MakeShader(kBaseText);
    Shader* first = MakeShader(kFirstPassText);
    TerrainData* terrain = NewTerrain();
    for (int i = 0; i < 5; ++i)
        AddSplat(terrain, Solid(4, 0xFFFFFFFFu));
    terrain->GetSplatDatabase().SetAlphamapResolution(8);
    terrain->GetSplatDatabase().SetBaseMapResolution(8);
    // Makes the two alpha maps and the base map that the materials are compared with below.
    terrain->AwakeFromLoad(kDefaultAwakeFromLoad);

    Velto::Material* templateMaterial = Velto::Material::CreateMaterial(first, 0);
    SplatMaterials materials{PPtr<TerrainData>(terrain)};
    int count = 0;
    Velto::Material** passes = materials.GetMaterials(templateMaterial, count);
    ASSERT_EQ(2, count);
    EXPECT_EQ("Test/AddPass", std::string(passes[1]->GetShader()->GetName()));
    // The further pass is queued one step after the first, so it is drawn on top of it.
    EXPECT_EQ(passes[0]->GetActualRenderQueue() + 1, passes[1]->GetCustomRenderQueue());
    const Velto::Material::PropertyName control("_Control"), splat0("_Splat0"), mainTex("_MainTex");
    EXPECT_EQ(terrain->GetSplatDatabase().GetAlphaTexture(1), passes[1]->GetTexture(control));
    // Splat 4 falls in pass 4 / 4 = 1 at slot 4 % 4 = 0, hence _Splat0 of the second material.
    EXPECT_EQ(terrain->GetSplatDatabase().GetSplatPrototypes()[4].texture.Resolve(), passes[1]->GetTexture(splat0));
    EXPECT_EQ(terrain->GetSplatDatabase().GetBasemap(), passes[0]->GetTexture(mainTex));
    EXPECT_EQ("Test/Base", std::string(materials.GetSplatBaseMaterial(templateMaterial)->GetShader()->GetName()));

    // A shader without "SplatCount" "4": one pass with only the base map set.
    Velto::Material* plain = Velto::Material::CreateMaterial(MakeShader(kNoCountText), 0);
    Velto::Material** single = materials.GetMaterials(plain, count);
    EXPECT_EQ(1, count);
    EXPECT_EQ(terrain->GetSplatDatabase().GetBasemap(), single[0]->GetTexture(mainTex));
    EXPECT_EQ(nullptr, single[0]->GetTexture(control));
    EXPECT_EQ(nullptr, single[0]->GetTexture(splat0));
}

namespace
{
// The shaders a case registers and the template it hands in; whether the terrain's missing-shader error is due.
struct MissingShaderCase
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // Shader texts registered before the template, so a template's dependencies are there first.
    std::vector<const char*> registered;
    const char* templateShader; // null: no template material
    bool logged;
};

class SplatShaderReport : public SplatTest, public ::testing::WithParamInterface<MissingShaderCase>
{
};

std::string MissingShaderName(const ::testing::TestParamInfo<MissingShaderCase>& info)
{
    return info.param.name;
}
} // namespace

// The error names a real gap: logged once when a splat pass finds neither the template's shader nor one by
// the built-in name, and never while each pass has one. Asked twice, the materials report it once.
TEST_P(SplatShaderReport, TheMissingShaderErrorIsLoggedOnlyWhenASplatShaderIsMissing)
{
    const MissingShaderCase& c = GetParam();
    MakeShader(DiffuseStandIn());
    for (const char* text : c.registered)
        MakeShader(text);
    Shader* templateShader = c.templateShader != nullptr ? MakeShader(c.templateShader) : nullptr;
    TerrainData* terrain = NewTerrain();
    // One splat fills a single pass, yet a missing add-pass shader still counts as a gap, as the
    // cases expecting the error with a template show.
    AddSplat(terrain, Solid(4, 0xFFFFFFFFu));
    terrain->AwakeFromLoad(kDefaultAwakeFromLoad);
    Velto::Material* templateMaterial =
        templateShader != nullptr ? Velto::Material::CreateMaterial(templateShader, 0) : nullptr;
    SplatMaterials materials{PPtr<TerrainData>(terrain)};
    // Opened after the set-up, so only messages from the two GetMaterials calls are counted.
    LogCapture cap;
    int count = 0;
    materials.GetMaterials(templateMaterial, count);
    materials.GetMaterials(templateMaterial, count);
    // The count is exact: 2 would mean that the second call repeated the error.
    EXPECT_EQ(c.logged ? 1u : 0u, cap.CountContaining("Unable to find shaders used for the terrain engine")) << cap.All();
}

// A pass takes its shader from the template first and falls back to the built-in name. The plain
// template serves as first pass itself but names no add pass, so it depends on the built-in one;
// in the last case the named add pass is not registered and no built-in one is there to replace
// it.
INSTANTIATE_TEST_SUITE_P(
    Shaders, SplatShaderReport,
    ::testing::Values(MissingShaderCase{"TheTemplatesDependencies", {kAddPassText, kBaseText}, kFirstPassText, false},
                      MissingShaderCase{"TheBuiltinNamesWithoutATemplate",
                                        {TerrainFirstPassStandIn(), TerrainAddPassStandIn()}, nullptr, false},
                      MissingShaderCase{"APlainTemplateAndTheBuiltinAddPass", {TerrainAddPassStandIn()}, kNoCountText,
                                        false},
                      MissingShaderCase{"APlainTemplateWithoutAnAddPass", {}, kNoCountText, true},
                      MissingShaderCase{"NoFirstPassWithoutATemplate", {TerrainAddPassStandIn()}, nullptr, true},
                      MissingShaderCase{"TheTemplatesAddPassGone", {kBaseText}, kFirstPassText, true}),
    MissingShaderName);
