#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Runtime/Utilities/GLSLUtilities.h"
#include "Tests/Runtime/File/TemporaryFolder.h"

namespace
{
const char* const kVertex100 = "#version 100\n#define FOO 1\n"
                               "attribute vec4 pos;\nvoid main() {\n  gl_Position = pos;\n}\n";
const char* const kFragment100 = "#version 100\nprecision mediump float;\n"
                                 "void main() {\n  gl_FragColor = vec4(1.0);\n}\n";
const char* const kVertex300 = "#version 300 es\n"
                               "in vec4 pos;\nvoid main() {\n  gl_Position = pos;\n}\n";
const char* const kFragment300 = "#version 300 es\n#define gl_FragData _glesFragData\n"
                                 "precision mediump float;\nlayout(location = 0) out mediump vec4 _glesFragData[4];\n"
                                 "void main() {\n  _glesFragData[0] = vec4(1.0);\n}\n";

TEST(GLSLFog, PlainLinearOnVersion100IsPatchedByteForByte)
{
    std::string vertex = kVertex100, fragment = kFragment100;
    ASSERT_TRUE(PatchShaderFogGLES(vertex, fragment, 1, false));
    EXPECT_EQ(vertex, "#version 100\n#define FOO 1\n"
                      "uniform highp vec4 _velto_FogParams;\nvarying lowp float _velto_FogVar;\n"
                      "attribute vec4 pos;\nvoid main() {\n  gl_Position = pos;\n"
                      "  _velto_FogVar = clamp (_velto_FogParams.z * gl_Position.z + _velto_FogParams.w, 0.0, 1.0);\n"
                      "}\n");
    // The final write sits between the last statement's ";" and its line feed.
    // Declarations go after the directives, so ahead of the precision statement.
    EXPECT_EQ(fragment, "#version 100\n"
                        "uniform lowp vec4 _velto_FogColor;\nvarying lowp float _velto_FogVar;\n"
                        "precision mediump float;\n"
                        "void main() {\nlowp vec4 _patchFragColor;\n\n  _patchFragColor = vec4(1.0);"
                        "\n  _patchFragColor.rgb = mix (_velto_FogColor.rgb, _patchFragColor.rgb, _velto_FogVar); "
                        "gl_FragColor = _patchFragColor;\n"
                        "\n}\n");
}

TEST(GLSLFog, PremultipliedExp2OnVersion300IsPatchedByteForByte)
{
    std::string vertex = kVertex300, fragment = kFragment300;
    ASSERT_TRUE(PatchShaderFogGLES(vertex, fragment, 3, true));
    EXPECT_EQ(vertex, "#version 300 es\n"
                      "uniform highp vec4 _velto_FogParams;\nuniform lowp vec4 _velto_FogColor;\n"
                      "out lowp vec4 _velto_FogColorPreMul;\nout lowp vec4 _velto_FogVar;\n"
                      "in vec4 pos;\nvoid main() {\n  gl_Position = pos;\n"
                      "  float _patchFog = _velto_FogParams.x * gl_Position.z;\n  _patchFog = _patchFog * _patchFog;\n"
                      "  _velto_FogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _velto_FogVar.a = 1.0;\n"
                      "  _velto_FogColorPreMul = _velto_FogColor * (vec4(1.0)-_velto_FogVar);\n"
                      "}\n");
    EXPECT_EQ(fragment, "#version 300 es\n#define gl_FragData _glesFragData\n"
                        "in lowp vec4 _velto_FogColorPreMul;\nin lowp vec4 _velto_FogVar;\n"
                        "precision mediump float;\n"
                        "layout(location = 0) out mediump vec4 _glesFragData[4];\n"
                        "void main() {\nlowp vec4 _patchFragColor;\n\n  _patchFragColor = vec4(1.0);"
                        "\n  _glesFragData[0] = _patchFragColor * _velto_FogVar + _velto_FogColorPreMul;\n"
                        "\n}\n");
}

TEST(GLSLFog, ExpModesInsertTheirCode)
{
    const struct
    {
        int mode;
        bool premultiplied;
        const char* code;
    } cases[] = {
        {2, false, "  float _patchFog = _velto_FogParams.y * gl_Position.z;\n"
                   "  _velto_FogVar = clamp (exp2(-_patchFog), 0.0, 1.0);\n"},
        {3, false, "  float _patchFog = _velto_FogParams.x * gl_Position.z;\n  _patchFog = _patchFog * _patchFog;\n"
                   "  _velto_FogVar = clamp (exp2(-_patchFog), 0.0, 1.0);\n"},
        {1, true, "  _velto_FogVar = vec4(clamp (_velto_FogParams.z * gl_Position.z + _velto_FogParams.w, 0.0, 1.0));"
                  " _velto_FogVar.a = 1.0;\n  _velto_FogColorPreMul = _velto_FogColor * (vec4(1.0)-_velto_FogVar);\n"},
        {2, true, "  float _patchFog = _velto_FogParams.y * gl_Position.z;\n"
                  "  _velto_FogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _velto_FogVar.a = 1.0;\n"
                  "  _velto_FogColorPreMul = _velto_FogColor * (vec4(1.0)-_velto_FogVar);\n"},
        {0, false, ""},
    };
    for (const auto& c : cases)
    {
        std::string vertex = kVertex100, fragment = kFragment100;
        ASSERT_TRUE(PatchShaderFogGLES(vertex, fragment, c.mode, c.premultiplied)) << c.mode;
        EXPECT_NE(vertex.find(std::string("  gl_Position = pos;\n") + c.code + "}\n"), std::string::npos)
            << c.mode << " " << c.premultiplied << "\n" << vertex;
    }
}

TEST(GLSLFog, OutputChoiceAndBodyEnd)
{
    // gl_FragData[0] wins over gl_FragColor; a body ending in ";}" and another function after main
    // keep their shape: the final write lands inside main, just before its brace.
    std::string vertex = kVertex100;
    std::string fragment = "void main(){gl_FragColor = vec4(0.0); gl_FragData[0] = vec4(1.0);}\nvoid domain() {}\n";
    ASSERT_TRUE(PatchShaderFogGLES(vertex, fragment, 1, false));
    EXPECT_EQ(fragment, "uniform lowp vec4 _velto_FogColor;\nvarying lowp float _velto_FogVar;\n"
                        "void main(){\nlowp vec4 _patchFragColor;\ngl_FragColor = vec4(0.0); _patchFragColor = vec4(1.0);"
                        "\n  _patchFragColor.rgb = mix (_velto_FogColor.rgb, _patchFragColor.rgb, _velto_FogVar); "
                        "gl_FragData[0] = _patchFragColor;\n}\nvoid domain() {}\n");
}

TEST(GLSLFog, TextsItCannotHandleFail)
{
    const struct
    {
        const char* vertex;
        const char* fragment;
    } cases[] = {
        {"void main() { }\n", kFragment100},                       // no gl_Position
        {"void main() { gl_Position = vec4(0.0) }", kFragment100}, // its statement never ends
        {"void main() { gl_Position = vec4(0.0); }", "void main() { color = vec4(1.0); }"}, // no known output
    };
    for (const auto& c : cases)
    {
        std::string vertex = c.vertex, fragment = c.fragment;
        EXPECT_FALSE(PatchShaderFogGLES(vertex, fragment, 2, false)) << c.vertex << " / " << c.fragment;
    }
}

TEST(GLSLFog, FormChoiceCountsVaryings)
{
    std::string six, seven;
    for (int i = 0; i < 6; ++i)
        six += "varying vec4 v" + std::to_string(i) + ";\n";
    seven = six + "varying vec4 v6;\n";
    EXPECT_TRUE(CanUseOptimizedFogCodeGLES(six, 8));
    EXPECT_FALSE(CanUseOptimizedFogCodeGLES(seven, 8));
    EXPECT_TRUE(CanUseOptimizedFogCodeGLES("", 2));
}

TEST(GLSLText, Helpers)
{
    EXPECT_EQ(ParseGLSLVersion("  #  version 300 es", 0), 300);
    EXPECT_EQ(ParseGLSLVersion("#version es", 0), 0);
    EXPECT_EQ(ParseGLSLVersion("void main", 0), 0);
    EXPECT_EQ(ParseGLSLVersion("#define X\n#version 100", 0), 0);

    const std::string text = " #version 100\r\n  # define A\nprecision";
    EXPECT_EQ(SkipGLSLDirectives(text, 0), text.find("precision"));
    EXPECT_EQ(SkipGLSLDirectives("#only", 0), 5u);

    size_t pos = 0;
    EXPECT_TRUE(SkipUntilStatementEnd("a;\r\nb", pos));
    EXPECT_EQ(pos, 4u);
    pos = 0;
    EXPECT_FALSE(SkipUntilStatementEnd("a;\n", pos));

    std::string s = "aXbXc";
    replace_string(s, "", "zz");
    EXPECT_EQ(s, "aXbXc");
    replace_string(s, "X", "XX", 2);
    EXPECT_EQ(s, "aXbXXc");

    bool zero = false;
    EXPECT_TRUE(IsShaderParameterArray("a[0]", 4, 1, &zero));
    EXPECT_TRUE(zero);
    EXPECT_FALSE(IsShaderParameterArray("[0]", 3, 1, &zero));
    EXPECT_FALSE(zero);
    EXPECT_TRUE(IsShaderParameterArray("lights", 6, 4, nullptr));
}

// Every patched pair must still compile; the reference compiler checks each stage.
TEST(GLSLFog, PatchedStagesPassTheReferenceCompiler)
{
    if (std::system("command -v glslangValidator >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "glslangValidator is not installed";
    TemporaryFolder folder;
    const struct
    {
        const char* vertex;
        const char* fragment;
    } pairs[] = {{kVertex100, kFragment100}, {kVertex300, kFragment300}};
    for (const auto& pair : pairs)
        for (int mode = 1; mode <= 3; ++mode)
            for (bool premultiplied : {false, true})
            {
                std::string vertex = pair.vertex, fragment = pair.fragment;
                ASSERT_TRUE(PatchShaderFogGLES(vertex, fragment, mode, premultiplied));
                const std::string vs = folder.WriteFile("fog.vert", vertex);
                const std::string fs = folder.WriteFile("fog.frag", fragment);
                const std::string cmd = "glslangValidator -S vert " + vs + " >/dev/null && glslangValidator -S frag " +
                                        fs + " >/dev/null";
                EXPECT_EQ(std::system(cmd.c_str()), 0) << vertex << "\n----\n" << fragment;
            }
}
} // namespace
