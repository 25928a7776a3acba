// The fixed-function generators: every source of a table of keys passes glslangValidator (GLSL ES
// 1.00 and 3.00), combiner statements have their documented shape, and the orderings ignore units
// beyond those in use.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/FixedFunctionGLES.h"
#include "Tests/Runtime/GfxDevice/FfpKeyTable.h"
#include "Tests/Support/GlslangValidator.h"

namespace
{
using namespace ffptest;
} // namespace

TEST(FixedFunctionGLES, EveryKeyOfTheTableValidatesInBothVersions)
{
    using testsupport::GlslangAccepts;
    using testsupport::GlslStage;
    SKIP_WITHOUT_GLSLANG_VALIDATOR();
    const GraphicsCaps saved = gGraphicsCaps;
    gGraphicsCaps.gles.isES3 = false;
    for (const KeyCase& c : KeyTable())
        for (int version : {200, 300})
        {
            const std::string what = std::string("key ") + c.name + " in version " + std::to_string(version);
            const std::string vs = ffp::gles::BuildVProgSource(c.key, version);
            const std::string fs = ffp::gles::BuildFShaderSource(c.key, version);
            EXPECT_TRUE(GlslangAccepts(what, GlslStage::kVertex, vs)) << vs;
            EXPECT_TRUE(GlslangAccepts(what, GlslStage::kFragment, fs)) << fs;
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
