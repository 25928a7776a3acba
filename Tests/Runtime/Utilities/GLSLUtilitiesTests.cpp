/*
 * Checks the code that patches fog into the text of GLSL ES shaders, along with the text helpers
 * it builds on. Patching edits the vertex and fragment strings in place and returns false for a
 * text it cannot handle. The main test builds the expected result from tables, joining a shader
 * cut into parts with the declarations, the vertex code and the final write, and compares whole
 * strings. Any change to the generated text, even in white space, therefore has to be made in
 * these tables too. The last test hands the patched stages to a real compiler.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Utilities/GLSLUtilities.h"
#include "Tests/Support/GlslangValidator.h"

namespace
{
const char* const kVertex100 = "#version 100\n#define FOO 1\n"
                               "attribute vec4 pos;\nvoid main() {\n  gl_Position = pos;\n}\n";
// A fragment text that patches without trouble, so that in the failure cases using it the fault
// lies in the vertex text.
const char* const kFragment100 = "#version 100\nprecision mediump float;\n"
                                 "void main() {\n  gl_FragColor = vec4(1.0);\n}\n";

// The insertions, spelled out once per form and version, and the vertex code per mode and form.
struct Declarations
{
    // The fog colour is a vertex uniform in this form, since the multiplication is done there, and
    // a fragment uniform in the other. The fog factor is a vec4 here and a float there.
    bool premultiplied;
    // True for the out/in keywords, false for varying in both stages.
    bool inOut;
    const char* vertex;
    const char* fragment;
};
// The order matters: another test takes the third row by index as the plain form with varying.
const Declarations kDeclarations[] = {
    {true, false,
     "uniform highp vec4 _velto_FogParams;\nuniform lowp vec4 _velto_FogColor;\n"
     "varying lowp vec4 _velto_FogColorPreMul;\nvarying lowp vec4 _velto_FogVar;\n",
     "varying lowp vec4 _velto_FogColorPreMul;\nvarying lowp vec4 _velto_FogVar;\n"},
    {true, true,
     "uniform highp vec4 _velto_FogParams;\nuniform lowp vec4 _velto_FogColor;\n"
     "out lowp vec4 _velto_FogColorPreMul;\nout lowp vec4 _velto_FogVar;\n",
     "in lowp vec4 _velto_FogColorPreMul;\nin lowp vec4 _velto_FogVar;\n"},
    {false, false, "uniform highp vec4 _velto_FogParams;\nvarying lowp float _velto_FogVar;\n",
     "uniform lowp vec4 _velto_FogColor;\nvarying lowp float _velto_FogVar;\n"},
    {false, true, "uniform highp vec4 _velto_FogParams;\nout lowp float _velto_FogVar;\n",
     "uniform lowp vec4 _velto_FogColor;\nin lowp float _velto_FogVar;\n"},
};

// The mode must be 1, 2 or 3, as it indexes the tables directly after subtracting one.
const char* VertexCode(int mode, bool premultiplied)
{
    // A factor of 1 means no fog and 0 means nothing but fog. The first mode is linear in the
    // depth, the other two fall off exponentially, and the clamp keeps all three in range.
    static const char* const kPlain[] = {
        "  _velto_FogVar = clamp (_velto_FogParams.z * gl_Position.z + _velto_FogParams.w, 0.0, 1.0);\n",
        "  float _patchFog = _velto_FogParams.y * gl_Position.z;\n  _velto_FogVar = clamp (exp2(-_patchFog), 0.0, "
        "1.0);\n",
        // exp2 squares the depth scaled by density * sqrt(1 / ln 2).
        "  float _patchFog = _velto_FogParams.x * gl_Position.z;\n  _patchFog = _patchFog * _patchFog;\n"
        "  _velto_FogVar = clamp (exp2(-_patchFog), 0.0, 1.0);\n"};
    // The factor's alpha is forced to 1, which makes the alpha of the premultiplied colour 0. The
    // fragment's own alpha then passes through the blend unchanged.
    static const char* const kPremultiplied[] = {
        "  _velto_FogVar = vec4(clamp (_velto_FogParams.z * gl_Position.z + _velto_FogParams.w, 0.0, 1.0)); "
        "_velto_FogVar.a = 1.0;\n  _velto_FogColorPreMul = _velto_FogColor * (vec4(1.0)-_velto_FogVar);\n",
        "  float _patchFog = _velto_FogParams.y * gl_Position.z;\n  _velto_FogVar = vec4(clamp (exp2(-_patchFog), "
        "0.0, 1.0)); _velto_FogVar.a = 1.0;\n  _velto_FogColorPreMul = _velto_FogColor * (vec4(1.0)-_velto_FogVar);\n",
        "  float _patchFog = _velto_FogParams.x * gl_Position.z;\n  _patchFog = _patchFog * _patchFog;\n"
        "  _velto_FogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _velto_FogVar.a = 1.0;\n"
        "  _velto_FogColorPreMul = _velto_FogColor * (vec4(1.0)-_velto_FogVar);\n"};
    return (premultiplied ? kPremultiplied : kPlain)[mode - 1];
}

// Both forms blend alike. With a factor of 0.25 the colour is a quarter of the shader's and three
// quarters of the fog's, either through mix or through the product plus the premultiplied term.
// The plain form touches rgb only, which keeps alpha.
std::string FinalWrite(const std::string& output, bool premultiplied)
{
    if (premultiplied)
        return "\n  " + output + " = _patchFragColor * _velto_FogVar + _velto_FogColorPreMul;\n";
    return "\n  _patchFragColor.rgb = mix (_velto_FogColor.rgb, _patchFragColor.rgb, _velto_FogVar); " + output +
           " = _patchFragColor;\n";
}

// A GLSL ES pair in three parts: the directives, what follows them up to the end of the position
// statement (vertex) or the body's opening brace (fragment), and the rest.
struct Pair
{
    int version;
    const char* vertex[3];
    const char* fragment[3];
    // The output as the fragment body spells it. The patch puts a local in its place and assigns
    // to it once at the end.
    const char* output;
};
// In the second pair the output is an element of a declared array. The declaration has to stay as
// it is, and only the write to element 0 is redirected.
const Pair kPairs[] = {
    {100,
     {"#version 100\n#define FOO 1\n", "attribute vec4 pos;\nvoid main() {\n  gl_Position = pos;\n", "}\n"},
     {"#version 100\n", "precision mediump float;\nvoid main() {", "\n  gl_FragColor = vec4(1.0);\n}\n"},
     "gl_FragColor"},
    {300,
     {"#version 300 es\n", "in vec4 pos;\nvoid main() {\n  gl_Position = pos;\n", "}\n"},
     {"#version 300 es\n#define gl_FragData _glesFragData\n",
      "precision mediump float;\nlayout(location = 0) out mediump vec4 _glesFragData[4];\nvoid main() {",
      "\n  _glesFragData[0] = vec4(1.0);\n}\n"},
     "_glesFragData[0]"},
};

std::string Join(const char* const parts[3])
{
    return std::string(parts[0]) + parts[1] + parts[2];
}

// Every version, mode and form: declarations after the directives ("out"/"in" from 150), the mode's
// code after the position statement, the local after main's brace, and the final write between the
// last statement's ";" and its line feed.
TEST(GLSLFog, EveryModeFormAndVersionIsPatchedByteForByte)
{
    for (const Pair& pair : kPairs)
        for (const Declarations& decl : kDeclarations)
        {
            // Two of the four rows fit each version, one per form, which makes twelve patched
            // pairs in all.
            if (decl.inOut != (pair.version >= 150))
                continue;
            for (int mode = 1; mode <= 3; ++mode)
            {
                // Fresh copies for each round, because the patch changes both strings.
                std::string vertex = Join(pair.vertex), fragment = Join(pair.fragment);
                ASSERT_TRUE(PatchShaderFogGLES(vertex, fragment, mode, decl.premultiplied));
                const std::string body = std::string(pair.fragment[2]);
                const size_t lastSemicolon = body.rfind(';');
                std::string patchedBody = body.substr(0, lastSemicolon + 1) +
                                          FinalWrite(pair.output, decl.premultiplied) + body.substr(lastSemicolon + 1);
                // This replaces the first occurrence only, which is the shader's own assignment.
                // The final write already inserted further on names the output too and has to keep
                // it. Replacing last also keeps the semicolon's offset valid for the cuts above.
                patchedBody.replace(patchedBody.find(pair.output), std::string(pair.output).size(), "_patchFragColor");
                EXPECT_EQ(vertex, std::string(pair.vertex[0]) + decl.vertex + pair.vertex[1] +
                                      VertexCode(mode, decl.premultiplied) + pair.vertex[2])
                    << pair.version << " mode " << mode << " premultiplied " << decl.premultiplied;
                EXPECT_EQ(fragment, std::string(pair.fragment[0]) + decl.fragment + pair.fragment[1] +
                                        "\nlowp vec4 _patchFragColor;\n" + patchedBody)
                    << pair.version << " mode " << mode << " premultiplied " << decl.premultiplied;
            }
        }
}

TEST(GLSLFog, VersionComesFromTheTextTheFormNames)
{
    // Premultiplied reads the vertex text's version, plain the fragment's.
    for (bool premultiplied : {false, true})
    {
        // The versions differ on purpose, so the keyword that turns up in the vertex text shows
        // which of the two was read.
        std::string vertex = "#version 300 es\nvoid main() { gl_Position = vec4(0.0);\n}\n";
        std::string fragment = "#version 100\nvoid main() { gl_FragColor = vec4(1.0);\n}\n";
        ASSERT_TRUE(PatchShaderFogGLES(vertex, fragment, 1, premultiplied));
        EXPECT_EQ(vertex.find("out lowp") != std::string::npos, premultiplied);
        EXPECT_EQ(vertex.find("varying lowp") != std::string::npos, !premultiplied);
    }
}

TEST(GLSLFog, OtherModesAddOnlyDeclarationsAndTheFragmentBlend)
{
    // The values just outside 1 to 3 are no error: the call succeeds but adds no fog computation
    // to the vertex stage.
    for (int mode : {0, 4})
    {
        std::string vertex = Join(kPairs[0].vertex), fragment = Join(kPairs[0].fragment);
        ASSERT_TRUE(PatchShaderFogGLES(vertex, fragment, mode, false));
        // Row 2 holds the plain varying declarations, and nothing follows the position statement.
        EXPECT_EQ(vertex, std::string(kPairs[0].vertex[0]) + kDeclarations[2].vertex + kPairs[0].vertex[1] +
                              kPairs[0].vertex[2]);
        EXPECT_NE(fragment.find("gl_FragColor = _patchFragColor;"), std::string::npos);
    }
}

TEST(GLSLFog, OutputChoiceAndBodyEnd)
{
    // gl_FragData[0] wins over gl_FragColor. "domain" is not main; a body with a nested block ending in
    // ";}" and another function after main keep their shape: the final write lands just before main's
    // own closing brace.
    std::string vertex = kVertex100;
    // The last semicolon of main lies inside the if block, so a write placed right after it would
    // run only on that branch. The brace that closes main has to be found by matching.
    std::string fragment = "void domain() {}\nvoid main(){gl_FragColor = vec4(0.0); if (true) { gl_FragData[0] = "
                           "vec4(1.0);}}\nvoid after() {}\n";
    ASSERT_TRUE(PatchShaderFogGLES(vertex, fragment, 1, false));
    // The write to gl_FragColor is left alone, as only the chosen output is redirected.
    EXPECT_EQ(fragment, "uniform lowp vec4 _velto_FogColor;\nvarying lowp float _velto_FogVar;\n"
                        "void domain() {}\nvoid main(){\nlowp vec4 _patchFragColor;\ngl_FragColor = vec4(0.0); "
                        "if (true) { _patchFragColor = vec4(1.0);}"
                        "\n  _patchFragColor.rgb = mix (_velto_FogColor.rgb, _patchFragColor.rgb, _velto_FogVar); "
                        "gl_FragData[0] = _patchFragColor;\n}\nvoid after() {}\n");
}

TEST(GLSLFog, TextsItCannotHandleFail)
{
    // Each row breaks one requirement and leaves the other text usable, so a false result points
    // to that requirement.
    const struct
    {
        const char* vertex;
        const char* fragment;
    } cases[] = {
        {"void main() { }\n", kFragment100},                       // no gl_Position
        {"void main() { gl_Position = vec4(0.0) }", kFragment100}, // its statement never ends
        {"void main() { gl_Position = vec4(0.0);\n", kFragment100},  // nothing follows the statement
        {"void main() { gl_Position = vec4(0.0); }", "void main() { color = vec4(1.0); }"}, // no known output
        {"void main() { gl_Position = vec4(0.0); }", "void domain() { gl_FragColor = vec4(1.0); }"}, // no main
        {"void main() { gl_Position = vec4(0.0); }", "void main() { gl_FragColor = vec4(1.0);"}, // unclosed body
    };
    for (const auto& c : cases)
    {
        std::string vertex = c.vertex, fragment = c.fragment;
        // Mode 2 is a valid mode, so the refusal can only come from the texts.
        EXPECT_FALSE(PatchShaderFogGLES(vertex, fragment, 2, false)) << c.vertex << " / " << c.fragment;
    }
}

TEST(GLSLFog, FormChoiceCountsVaryings)
{
    std::string six, seven;
    for (int i = 0; i < 6; ++i)
        six += "varying vec4 v" + std::to_string(i) + ";\n";
    seven = six + "varying vec4 v6;\n";
    // The premultiplied form adds two varyings. Six plus two just fits a limit of 8, and seven
    // plus two does not.
    EXPECT_TRUE(CanUseOptimizedFogCodeGLES(six, 8));
    EXPECT_FALSE(CanUseOptimizedFogCodeGLES(seven, 8));
    // With no varyings of its own, the shader needs room for exactly the two that are added.
    EXPECT_TRUE(CanUseOptimizedFogCodeGLES("", 2));
}

TEST(GLSLText, Helpers)
{
    // Blanks are allowed before and after the hash sign, and the number ends at the first
    // character that is not a digit.
    EXPECT_EQ(ParseGLSLVersion("  #  version 300 es", 0), 300);
    EXPECT_EQ(ParseGLSLVersion("#version es", 0), 0);
    EXPECT_EQ(ParseGLSLVersion("void main", 0), 0);
    // Only the directive at the given position is read. A version further down is not searched
    // for, and 0 stands for none found.
    EXPECT_EQ(ParseGLSLVersion("#define X\n#version 100", 0), 0);

    const std::string text = " #version 100\r\n  # define A\nprecision";
    EXPECT_EQ(SkipGLSLDirectives(text, 0), text.find("precision"));
    // A directive without a line feed runs to the end of the text, so the result is the length, 5.
    EXPECT_EQ(SkipGLSLDirectives("#only", 0), 5u);

    size_t pos = 0;
    EXPECT_TRUE(SkipUntilStatementEnd("a;\r\nb", pos));
    // The position moves past the semicolon and the whole line break to the next text, here the b
    // at index 4.
    EXPECT_EQ(pos, 4u);
    pos = 0;
    // A statement with nothing after it counts as a failure, which is what rejects the vertex text
    // that stops after its position statement.
    EXPECT_FALSE(SkipUntilStatementEnd("a;\n", pos));

    std::string s = "aXbXc";
    // An empty search string would match everywhere, so it must leave the text alone.
    replace_string(s, "", "zz");
    EXPECT_EQ(s, "aXbXc");
    // The search starts at index 2 and so misses the X at 1. The inserted XX is not searched
    // again, or the replacement would never end.
    replace_string(s, "X", "XX", 2);
    EXPECT_EQ(s, "aXbXXc");

    bool zero = false;
    // The suffix alone makes this an array although the size is 1, and the flag reports that the
    // index was zero.
    EXPECT_TRUE(IsShaderParameterArray("a[0]", 4, 1, &zero));
    EXPECT_TRUE(zero);
    // A bracket with no name in front is not an array, and the flag left true by the call above
    // must be cleared.
    EXPECT_FALSE(IsShaderParameterArray("[0]", 3, 1, &zero));
    EXPECT_FALSE(zero);
    // A size above 1 is enough without any suffix, and the flag pointer may be null.
    EXPECT_TRUE(IsShaderParameterArray("lights", 6, 4, nullptr));
}

// Every patched pair must still compile; the reference compiler checks each stage.
TEST(GLSLFog, PatchedStagesPassTheReferenceCompiler)
{
    using testsupport::GlslangAccepts;
    using testsupport::GlslStage;
    // The test needs an external tool and is skipped where that is not available. The exact
    // comparisons above do not depend on it.
    SKIP_WITHOUT_GLSLANG_VALIDATOR();
    for (const Pair& pair : kPairs)
        for (int mode = 1; mode <= 3; ++mode)
            for (bool premultiplied : {false, true})
            {
                std::string vertex = Join(pair.vertex), fragment = Join(pair.fragment);
                ASSERT_TRUE(PatchShaderFogGLES(vertex, fragment, mode, premultiplied));
                const std::string what = "the GLSL " + std::to_string(pair.version) + " pair in fog mode " +
                                         std::to_string(mode) + (premultiplied ? ", premultiplied" : "");
                // The patched text is printed on failure, since the compiler's complaints refer to
                // it and not to the source in the table.
                EXPECT_TRUE(GlslangAccepts(what, GlslStage::kVertex, vertex)) << vertex;
                EXPECT_TRUE(GlslangAccepts(what, GlslStage::kFragment, fragment)) << fragment;
            }
}
} // namespace
