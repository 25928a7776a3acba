// The scanner: keywords per mode, numbers, names, strings, line counting, comments and directives.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "External/tintforge/Library/ParseContext.h"
#include "External/tintforge/Library/ShaderErrors.h"
#include "Runtime/Utilities/LogAssert.h"
#include "TintforgeParser.h"

using Tintforge::ScannedToken;

namespace
{
// Gives a token a short text so that a whole scan can be compared as one string. The order of the
// tests matters: kinds that carry text or a number come first, then single characters, then the
// two tables.
std::string Describe(const ScannedToken& t)
{
    static const std::map<int, std::string> kNames = {
        {TOK_SHADER, "SHADER"}, {TOK_PASS, "PASS"}, {TOK_ON, "ON"}, {TOK_OFF, "OFF"}, {TOK_FOG, "FOG"},
        {TOK_MODE, "MODE"}, {TOK_STENCIL, "STENCIL"}, {TOK_ST_PASS, "ST_PASS"}, {TOK_ZTEST, "ZTEST"},
        {TOK_COLORMASK, "COLORMASK"}, {TOK_BLEND, "BLEND"}, {TOK_BIND, "BIND"}, {TOK_COLOR, "COLOR"},
        {TOK_SETTEXTURE, "SETTEXTURE"}, {TOK_COMBINE, "COMBINE"}, {TOK_TEXGEN, "TEXGEN"},
        {TOK_COLORMATERIAL, "COLORMATERIAL"}, {TOK_LIGHTING, "LIGHTING"}, {TOK_ONE, "ONE"},
        {TOK_FLOAT, "FLOAT"}, {TOK_CONSTANTCOLOR, "CONSTANTCOLOR"}, {TOK_RANGE, "RANGE"}, {TOK_CULL, "CULL"},
    };
    // Keywords whose meaning lies in intValue: the number is part of the text, so "Cull Back"
    // gives CULL cull=2 and a wrong value fails the comparison as a wrong kind would.
    static const std::map<int, std::string> kValued = {
        {TOK_COMBSRC, "src"}, {TOK_FOGMODE, "fogmode"}, {TOK_STENCILOP, "stencilop"}, {TOK_BLENDFACTOR, "factor"},
        {TOK_CMPFUNC, "cmp"}, {TOK_COLORMASKWORD, "mask"}, {TOK_VERTEXCOMP, "comp"}, {TOK_TEXDIM, "texdim"},
        {TOK_CMMODE, "cm"}, {TOK_TEXGENMODE, "texgen"}, {TOK_CULLMODE, "cull"}, {TOK_BLENDOPVALUE, "op"},
    };
    switch (t.kind)
    {
    case TOK_IDENT: return "id:" + t.text;
    case TOK_STRING: return "str:" + t.text;
    case TOK_BRACKET: return "br:" + t.text;
    // %g keeps six significant digits, so the largest float appears as 3.40282e+38 in the expected
    // texts.
    case TOK_NUMBER: return Format("num:%g", t.floatValue);
    default: break;
    }
    // Kinds below 256 are the character codes themselves, so an opening brace needs no table
    // entry; the named tokens lie above that range.
    if (t.kind < 256)
        return std::string("'") + char(t.kind) + "'";
    if (kNames.count(t.kind))
        return kNames.at(t.kind);
    if (kValued.count(t.kind))
        return kValued.at(t.kind) + "=" + std::to_string(t.intValue);
    // A token in neither table still gets a text, so the mismatch shows its number instead of
    // hiding it.
    return "tok#" + std::to_string(t.kind);
}

std::vector<ScannedToken> Scan(const std::string& text, ShaderErrors& errors)
{
    return Tintforge::ScanShaderTokens(text.data(), text.size(), errors);
}

// Drops the scanner's errors; a test that cares about them has to call Scan with its own list.
std::string ScanToText(const std::string& text)
{
    ShaderErrors errors;
    std::string out;
    for (const ScannedToken& t : Scan(text, errors))
        out += (out.empty() ? "" : " ") + Describe(t);
    return out;
}
} // namespace

TEST(TintforgeLexer, TokensFollowTheModeRules)
{
    struct Case
    {
        const char* text;
        const char* tokens;
    };
    const Case cases[] = {
        {"Shader SHADER shader sHaDeR Shader2", "SHADER SHADER SHADER SHADER id:Shader2"},
        {"1e5 +1 - 1 1. .5 -.5 1.5.3 -2", "num:1 id:e5 '+' num:1 '-' num:1 num:1 num:0.5 num:-0.5 num:1.5 num:0.3 num:-2"},
        {"[_Color] [ _Color] [_Tint (RGB)] [1x]", "br:_Color '[' id:_Color ']' br:_Tint (RGB) '[' num:1 id:x ']'"},
        {"\"a \\\" Combine \"open", "str:a \\ id:Combine '\"' id:open"},
        {"SetTexture [_T] { Combine Previous Alpha, Previous  Alpha One - Texture }",
         "SETTEXTURE br:_T '{' COMBINE src=4 ',' src=0 id:Alpha ONE '-' src=1 '}'"},
        {"SetTexture [_T] { TexGen EyeLinear ConstantColor } ConstantColor",
         "SETTEXTURE br:_T '{' TEXGEN texgen=3 CONSTANTCOLOR '}' factor=1"},
        {"Off Fog { Mode Off Range } Stencil { Pass Zero Less } Zero Pass",
         "OFF FOG '{' MODE fogmode=0 RANGE '}' STENCIL '{' ST_PASS stencilop=1 cmp=2 '}' factor=0 PASS"},
        {"ZTest On Less Less", "ZTEST ON cmp=2 id:Less"},
        {"ColorMask RGB ColorMask a ColorMask 0 ColorMask rgbx Blend ColorMask ABgr",
         "COLORMASK mask=14 COLORMASK mask=1 COLORMASK mask=0 COLORMASK id:rgbx BLEND COLORMASK mask=15"},
        {"Bind \"c\", color Color Bind texcoord7 attr15 Bind Attr16",
         "BIND str:c ',' comp=2 COLOR BIND comp=12 id:attr15 BIND id:Attr16"},
        {"2D Color } Color Cube Float", "texdim=2 id:Color '}' COLOR texdim=4 FLOAT"},
        {"ColorMaterial { junk\n } AmbientAndDiffuse Lighting", "COLORMATERIAL cm=2 LIGHTING"},
        {"Cull Front Back Add LogicalOrInverted", "CULL cull=1 cull=2 op=0 op=20"},
        {"#line5 #warning_x", "id:#line5 id:#warning_x"},
        {"a // Pass\nb /* Pass /* Pass */ Pass */ c", "id:a id:b id:c"},
        {"/*/ Pass */ a /**/ b /* **/ c", "id:a id:b id:c"},
        {"@ ~", "'@' '~'"},
        {"340282346638528859811704183484516925440 1000000000000000000000000000000000000000",
         "num:3.40282e+38 num:inf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.tokens, ScanToText(c.text)) << c.text;
}

TEST(TintforgeLexer, NulByteEndsTheInput)
{
    // The length is passed explicitly because building the string from the literal alone would
    // stop at the NUL, and the second Pass would never reach the scanner.
    const std::string text("Pass\0Pass", 9);
    EXPECT_EQ("PASS", ScanToText(text));
    // Inside quotes the NUL does not end the input: scanning goes on to the closing quote and
    // finds Pass. The string's text, however, is cut at the NUL, leaving "a" without the b.
    const std::string inString("\"a\0b\" Pass", 10);
    EXPECT_EQ("str:a PASS", ScanToText(inString));
}

TEST(TintforgeLexer, LineNumbers)
{
    struct Case
    {
        const char* text;
        std::vector<int> lines; // line current after each token
    };
    const Case cases[] = {
        {"a\r\nb\n\rc\rd\n\ne", {1, 2, 3, 4, 6}},
        {"\"x\ny\r\nz\" w", {3, 3}},
        {"a\n#line 10\nb", {1, 10}},
        {"#line 1 2\nb", {12}},
        {"#line\tx 7\nb\nc", {0, 1, 2}}, // 'x' ends the directive; 7 is a number
        {"#line 40\r\nb", {40}},
        {"#line 40\n\rb\n\nc", {40, 42}},
        {"#line 7\n\nb", {8}},
        {"#warning w\r\nb\n#warning v\n\rc", {2, 4}},
        {"#line 99999999999999999999\nb\nc", {2147483647, 2147483647}},
        {"a /* x\r\n y \n\r */ b", {1, 4}},
        {"a // c\r\nb", {1, 2}},
        {"ColorMaterial \n\n Emission x", {1, 1, 1}},
    };
    for (const Case& c : cases)
    {
        ShaderErrors errors;
        std::vector<int> lines;
        for (const ScannedToken& t : Scan(c.text, errors))
            lines.push_back(t.line);
        // Comparing whole lists also checks the number of tokens, so a lost or extra token fails
        // here as well.
        EXPECT_EQ(c.lines, lines) << c.text;
    }
}

TEST(TintforgeLexer, DirectivesAndScannerErrors)
{
    struct Case
    {
        const char* text;
        const char* tokens;
        const char* errors; // "warning|error line message" entries in list order
    };
    const Case cases[] = {
        {"#warning hello there\r\nx", "id:x", "warning 1 hello there;"},
        {"a\n#error  bad\rx", "id:a id:x", "error 2 bad;"},
        {"#warning w\n\rx\n\ny", "id:x id:y", "warning 1 w;"},
        {"#warning\nx", "", "error 1 Parse error: #warning not terminated;"},
        {"#error    ", "", "error 1 Parse error: #error not terminated;"},
        {"a\n#error text", "id:a", "error 2 Parse error: #error not terminated;"},
        {"a /* open\n\n", "id:a", "error 3 Parse error: Block comment not closed (EOF in comment);"},
        {"/* a /* b */ c", "", "error 1 Parse error: Block comment not closed (EOF in comment);"},
        // Directives that reach the end of the input leave the scanner at a clean end.
        {"a #line 5", "id:a", ""},
        {"a #line", "id:a", ""},
        {"#line 3\r", "", ""},
        {"#warning x\r", "", "warning 1 x;"},
        {"#error x\n", "", "error 1 x;"},
    };
    for (const Case& c : cases)
    {
        ShaderErrors errors;
        std::string tokens;
        for (const ScannedToken& t : Scan(c.text, errors))
            tokens += (tokens.empty() ? "" : " ") + Describe(t);
        // Each entry ends in a semicolon, so the joined text fixes the number and order of the
        // errors too, and an empty text means that there were none.
        std::string listed;
        for (const ShaderErrors::ShaderError& e : errors.GetErrors())
            listed += Format("%s %d %s;", e.warning ? "warning" : "error", e.line, e.message.c_str());
        EXPECT_EQ(c.tokens, tokens) << c.text;
        EXPECT_EQ(c.errors, listed) << c.text;
    }
}
