// The fixed-function generators: every source of a table of keys passes glslangValidator (GLSL ES
// 1.00 and 3.00), combiner statements have their documented shape, and the orderings ignore units
// beyond those in use.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/FixedFunctionGLES.h"

namespace
{
// A combiner word: operation op on (source A, operand A) and (source B, operand B), with a scale.
uint32_t Word(int op, int srcA, int opA, int srcB = 0, int opB = 0, int scale = 1)
{
    return uint32_t(srcB) | uint32_t(opB) << 2 | uint32_t(op) << 8 | uint32_t(srcA) << 16 | uint32_t(opA) << 18 |
           uint32_t(scale) << 24;
}

const uint32_t kModulateTexturePrimary = Word(1, 1, 0, 3, 0);

FfpState BaseKey()
{
    FfpState s;
    std::memset(&s, 0xFF, sizeof(s));
    std::memset(s.texGenModes, 0, sizeof(s.texGenModes));
    s.texCoordFlags = 0;
    s.cubeUnits = 0;
    s.flags = 0;
    s.texUnitCount = 0;
    s.lightCount = 0;
    s.fogMode = 0;
    s.alphaTest = 0;
    return s;
}

FfpState WithUnits(int count, uint32_t color, uint32_t alpha)
{
    FfpState s = BaseKey();
    s.texUnitCount = uint8_t(count);
    for (int i = 0; i < count; ++i)
    {
        s.colorCombiners[i] = color;
        s.alphaCombiners[i] = alpha;
    }
    return s;
}

FfpState Lit(int lights, uint32_t types)
{
    FfpState s = BaseKey();
    s.flags = kFfpLighting | kFfpSpecular;
    s.lightCount = uint8_t(lights);
    s.lightTypes = types;
    bool allDirectional = true;
    for (int i = 0; i < std::min(lights, 8); ++i)
        allDirectional = allDirectional && ((types >> (4 * i)) & 0xF) == 1;
    if (allDirectional)
        s.flags |= kFfpAllDirectional;
    return s;
}

struct KeyCase
{
    const char* name;
    FfpState key;
};

std::vector<KeyCase> KeyTable()
{
    std::vector<KeyCase> cases;
    cases.push_back({"no_lights", BaseKey()});
    cases.push_back({"lighting_zero_lights", Lit(0, 0xFFFFFFFF)});
    cases.push_back({"five_lights", Lit(5, 0xFFF21021)});
    cases.push_back({"spot", Lit(1, 0xFFFFFFF0)});
    cases.push_back({"point", Lit(1, 0xFFFFFFF2)});
    cases.push_back({"directional", Lit(1, 0xFFFFFFF1)});
    FfpState colorMaterial = Lit(1, 0xFFFFFFF1);
    colorMaterial.flags |= kFfpColorMaterialAmbientDiffuse | kFfpNoVertexColor;
    cases.push_back({"color_material_constant_color", colorMaterial});
    FfpState sphere = WithUnits(1, kModulateTexturePrimary, kModulateTexturePrimary);
    sphere.texGenModes[0] = 1;
    sphere.texCoordFlags = 1;
    cases.push_back({"sphere_map", sphere});
    FfpState cube = WithUnits(1, kModulateTexturePrimary, kModulateTexturePrimary);
    cube.texGenModes[0] = 4;
    cube.texCoordFlags = 1;
    cube.cubeUnits = 1;
    cases.push_back({"cube_reflect", cube});
    FfpState object = WithUnits(1, kModulateTexturePrimary, kModulateTexturePrimary);
    object.texGenModes[0] = 2;
    object.texCoordFlags = 1;
    cases.push_back({"object", object});
    FfpState projective = WithUnits(2, kModulateTexturePrimary, kModulateTexturePrimary);
    projective.texCoordFlags = 3;
    cases.push_back({"projective_texture_matrix", projective});
    const uint32_t ops[] = {Word(0, 1, 0), Word(1, 1, 0, 0, 0), Word(2, 1, 0, 0, 0), Word(3, 1, 0, 0, 2),
                            Word(4, 1, 0, 2, 0), Word(6, 1, 0, 3, 0), Word(7, 1, 0, 3, 0),
                            Word(1, 1, 0, 0, 0, 2), Word(1, 1, 3, 0, 1, 4),
                            // three-argument forms: lerp, multiply-add, multiply-subtract
                            Word(0, 1, 0, 0, 0) | 0x8000 | (2u << 8) | (1u << 11),
                            Word(0, 1, 0, 3, 0) | 0x8000 | (2u << 8) | (1u << 13),
                            Word(0, 1, 0, 3, 0) | 0x8000 | (2u << 8) | (3u << 13)};
    for (uint32_t op : ops)
    {
        cases.push_back({"combiner_equal", WithUnits(1, op, op)});
        cases.push_back({"combiner_split", WithUnits(2, op, kModulateTexturePrimary)});
    }
    for (int test : {1, 5, 8})
    {
        FfpState alpha = WithUnits(1, kModulateTexturePrimary, kModulateTexturePrimary);
        alpha.alphaTest = int8_t(test);
        cases.push_back({"alpha", alpha});
    }
    for (int fog = 1; fog <= 3; ++fog)
    {
        FfpState fogged = Lit(1, 0xFFFFFFF2);
        fogged.fogMode = int8_t(fog);
        cases.push_back({"fog", fogged});
    }
    return cases;
}

std::string Validator()
{
    for (const char* path : {"/usr/bin/glslangValidator", "/usr/local/bin/glslangValidator"})
        if (std::filesystem::exists(path))
            return path;
    return "";
}

// True when glslangValidator accepts the text as the given stage; output names what failed.
bool Validates(const std::string& validator, const std::string& source, const char* stage, std::string& output)
{
    const char* folder = std::getenv("VELTO_TEST_TMP");
    const std::filesystem::path dir = std::filesystem::path(folder != nullptr ? folder : "/tmp") / "ffp_sources";
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / (std::string("shader.") + stage);
    const std::filesystem::path log = dir / "validator.log";
    std::ofstream(file) << source;
    const std::string command = validator + " -S " + stage + " " + file.string() + " > " + log.string() + " 2>&1";
    const int result = std::system(command.c_str());
    std::ifstream in(log);
    output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return result == 0;
}
} // namespace

TEST(FixedFunctionGLES, EveryKeyOfTheTableValidatesInBothVersions)
{
    const std::string validator = Validator();
    if (validator.empty())
        GTEST_SKIP() << "glslangValidator is not installed";
    const GraphicsCaps saved = gGraphicsCaps;
    gGraphicsCaps.gles.isES3 = false;
    for (const KeyCase& c : KeyTable())
        for (int version : {200, 300})
        {
            std::string output;
            const std::string vs = ffp::gles::BuildVProgSource(c.key, version);
            const std::string fs = ffp::gles::BuildFShaderSource(c.key, version);
            EXPECT_TRUE(Validates(validator, vs, "vert", output)) << c.name << " " << version << "\n" << vs << output;
            EXPECT_TRUE(Validates(validator, fs, "frag", output)) << c.name << " " << version << "\n" << fs << output;
        }
    gGraphicsCaps = saved;
}

TEST(FixedFunctionGLES, SourcesFollowTheKey)
{
    const GraphicsCaps saved = gGraphicsCaps;
    gGraphicsCaps.gles.isES3 = false;
    // Lighting with zero lights: emission plus ambient, no light functions.
    const std::string zero = ffp::gles::BuildVProgSource(Lit(0, 0xFFFFFFFF), 200);
    EXPECT_EQ(std::string::npos, zero.find("computeDirLight"));
    EXPECT_NE(std::string::npos, zero.find("_glesFrontMaterial.emission.rgb + _glesFrontMaterial.ambient.rgb"));
    // Five lights: four declared, four evaluated.
    const std::string five = ffp::gles::BuildVProgSource(Lit(5, 0xFFF21021), 200);
    EXPECT_NE(std::string::npos, five.find("velto_LightColor3"));
    EXPECT_EQ(std::string::npos, five.find("velto_LightColor4"));
    EXPECT_NE(std::string::npos, five.find("LightSourceParameters light3;"));
    EXPECT_EQ(std::string::npos, five.find("light4"));
    // Version 300 samples with texture() into _glesFragColor; 200 with texture2D into gl_FragColor.
    const FfpState unit = WithUnits(1, kModulateTexturePrimary, kModulateTexturePrimary);
    const std::string fs300 = ffp::gles::BuildFShaderSource(unit, 300);
    EXPECT_EQ(0u, fs300.find("#version 300 es\n"));
    EXPECT_NE(std::string::npos, fs300.find("lowp vec4 texture = texture(u_sampler0"));
    EXPECT_NE(std::string::npos, fs300.find("    _glesFragColor = color;\n"));
    const std::string fs200 = ffp::gles::BuildFShaderSource(unit, 200);
    EXPECT_EQ(std::string::npos, fs200.find("#version"));
    EXPECT_NE(std::string::npos, fs200.find("texture2D(u_sampler0"));
    // Equal words: one statement over all channels; different ones: a colour and an alpha statement.
    EXPECT_NE(std::string::npos, fs200.find("        color = (texture).rgba * (v_color).rgba;\n"));
    const std::string split = ffp::gles::BuildFShaderSource(WithUnits(1, kModulateTexturePrimary, Word(0, 1, 0)), 200);
    EXPECT_NE(std::string::npos, split.find("        color.rgb = (texture).rgb * (v_color).rgb;\n"));
    EXPECT_NE(std::string::npos, split.find("        color.a = (texture).a;\n"));
    // Scale 2 and dot3.
    const std::string scaled = ffp::gles::BuildFShaderSource(WithUnits(1, Word(1, 1, 0, 0, 0, 2), Word(1, 1, 0, 0, 0, 2)), 200);
    EXPECT_NE(std::string::npos, scaled.find(" * float(2.0);\n"));
    const std::string dot3 = ffp::gles::BuildFShaderSource(WithUnits(1, Word(6, 1, 0, 3, 0), Word(0, 1, 0)), 200);
    EXPECT_NE(std::string::npos, dot3.find("vec4(vec3(4.0 * dot((texture).rgb - vec3(0.5), (v_color).rgb - vec3(0.5))), (texture).a)"));
    EXPECT_EQ(std::string::npos, dot3.find("color.a ="));
    // Alpha tests: always has no reference, never discards everything, greater discards at <=.
    FfpState alpha = unit;
    alpha.alphaTest = 8;
    EXPECT_EQ(std::string::npos, ffp::gles::BuildFShaderSource(alpha, 200).find("discard"));
    alpha.alphaTest = 1;
    EXPECT_NE(std::string::npos, ffp::gles::BuildFShaderSource(alpha, 200).find("discard"));
    alpha.alphaTest = 5;
    EXPECT_NE(std::string::npos, ffp::gles::BuildFShaderSource(alpha, 200).find("if (color.a <=_glesAlphaTestReference)"));
    gGraphicsCaps = saved;
}

TEST(FixedFunctionGLES, UnitsBeyondTheCountDoNotSplitKeys)
{
    FfpState a = WithUnits(1, kModulateTexturePrimary, kModulateTexturePrimary);
    FfpState b = a;
    b.colorCombiners[3] = Word(2, 1, 0);
    b.texGenModes[5] = 3;
    EXPECT_FALSE(ffp::FullStateCompare()(a, b));
    EXPECT_FALSE(ffp::FullStateCompare()(b, a));
    // Alpha test alone: same vertex stage, different fragment stage.
    b = a;
    b.alphaTest = 5;
    EXPECT_FALSE(ffp::VertexStateCompare()(a, b) || ffp::VertexStateCompare()(b, a));
    EXPECT_TRUE(ffp::FragmentStateCompare()(a, b) || ffp::FragmentStateCompare()(b, a));
    // Lighting alone: same fragment stage.
    b = a;
    b.flags = kFfpLighting;
    EXPECT_FALSE(ffp::FragmentStateCompare()(a, b) || ffp::FragmentStateCompare()(b, a));
    EXPECT_TRUE(ffp::VertexStateCompare()(a, b) || ffp::VertexStateCompare()(b, a));
}
