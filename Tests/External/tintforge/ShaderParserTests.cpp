// The parse entry: results, failures, clean-up after every parse, sub-program selection, default
// render state and channel-binding rules.
#include <gtest/gtest.h>

#include <string>

#include "External/tintforge/Library/FastPropertyName.h"
#include "External/tintforge/Library/ParseContext.h"
#include "External/tintforge/Library/ShaderErrors.h"
#include "External/tintforge/Library/ShaderParser.h"
#include "Tests/External/tintforge/ParsedShaderDump.h"
#include "Tests/Support/LogCapture.h"

using namespace Tintforge;

namespace
{
// The caller's list is added to, not replaced, so a test that checks an exact list needs a fresh
// ShaderErrors for each parse. The result is null when the parse stops, and errors of the #error
// kind do not make it null.
std::unique_ptr<ParserShader> Parse(const std::string& text, ShaderErrors& errors,
                                    int renderer = kGfxRendererOpenGLES30)
{
    return PreParseShader(text.data(), text.size(), renderer, errors);
}

// Wraps one valid SubShader in depth Category blocks and closes each of them: Nested(2) opens
// Shader, Category, Category and ends with three closing braces. The text is well formed at any
// depth, so a failure can only come from the depth itself.
std::string Nested(int depth)
{
    std::string text = "Shader \"Deep\" {\n";
    for (int i = 0; i < depth; ++i)
        text += "Category {\n";
    text += "SubShader { Pass { } }\n";
    for (int i = 0; i < depth; ++i)
        text += "}\n";
    return text + "}\n";
}
} // namespace

TEST(ShaderParser, DeepNestingRunsOutOfParserStack)
{
    // Must exist before the parse, so that whatever the parse logs is counted.
    LogCapture log;
    ShaderErrors errors;
    EXPECT_EQ(nullptr, Parse(Nested(10000), errors));
    ASSERT_EQ(1u, errors.GetCount());
    EXPECT_EQ("Parse error: memory exhausted", errors.GetErrors().begin()->message);
    EXPECT_EQ(0u, log.Count()) << log.All(); // every token text came back

    // A fresh list keeps the error of the deep text out of this check. The two depths bracket the
    // limit: 100 nested categories must still fit, 10000 must not.
    ShaderErrors shallow;
    EXPECT_NE(nullptr, Parse(Nested(100), shallow));
    EXPECT_TRUE(shallow.IsEmpty());
}

TEST(ShaderParser, ScannerOutOfMemoryFailsTheParse)
{
    const std::string text = "Shader \"A\" { SubShader { Pass { } } }";
    // Each round moves the failure to a later point of the same scan. Wherever it strikes, the
    // outcome must be the same: no shader and exactly one error.
    for (int allowed = 0; allowed < 4; ++allowed)
    {
        SCOPED_TRACE(allowed);
        ShaderErrors errors;
        SetScannerAllocationFailureAfter(allowed);
        std::unique_ptr<ParserShader> shader = Parse(text, errors);
        // The setting outlives the parse, so it is switched off with -1 straight away; left on, it
        // would also fail the parse at the end of this test and those of later tests.
        SetScannerAllocationFailureAfter(-1);
        EXPECT_EQ(nullptr, shader);
        EXPECT_EQ("error 1 Parse error: out of memory in scanner\n", DumpShaderErrors(errors));
    }
    // The same text with a fresh list now parses, which shows that the failures came from the
    // allocation setting and left nothing behind that blocks a later parse.
    ShaderErrors errors;
    EXPECT_NE(nullptr, Parse(text, errors));
}

TEST(ShaderParser, NothingOfAStoppedParseLeaksIntoTheNext)
{
    // Each text stops inside different blocks, holding templates, passes, programs and texts.
    const char* const stopped[] = {
        "Shader \"Stop1\" { Category { Cull Off SubShader { Pass { Material { Diffuse (1,1,1,1) $",
        "Shader \"Stop2\" { SubShader { Tags { \"A\" = \"B\" } Pass { } GrabPass { Name \"g\" \"t\" $",
        "Shader \"Stop3\" { SubShader { Pass { Program \"vp\" { SubProgram \"gles \" { Keywords { \"K\" $",
        "Shader \"Stop4\" { Properties { [A] [B] _X (\"x\", 2D) = \"w\" { Matrix [_M] $",
        "Shader \"Stop5\" { SubShader { Pass { SetTexture [_A] { Combine Texture } SetTexture [_B] { $",
        "Shader \"Stop6\" { SubShader { Pass { BindChannels { Bind \"vertex\", vertex $",
    };
    // Each text ends in a $ that the grammar cannot accept there, with several blocks still open,
    // so the parser has to drop half-built objects instead of finishing them.
    for (const char* text : stopped)
    {
        SCOPED_TRACE(text);
        LogCapture log;
        ShaderErrors errors;
        // The renderer matters for Stop3: its "gles " sub-program is kept on this one, so the
        // parse stops while holding a sub-program that is in use rather than one being skipped.
        EXPECT_EQ(nullptr, Parse(text, errors, kGfxRendererOpenGLES20Mobile));
        EXPECT_EQ("error 1 Parse error: syntax error\n", DumpShaderErrors(errors));
        EXPECT_EQ(0u, log.Count()) << log.All();
    }

    // The whole dump is compared so that leftovers would show: the "A" tag of Stop2 would appear
    // in tags={}, the "K" keyword of Stop3 in keywords=0x0, and a surviving pass or sub-program as
    // an extra line.
    ShaderErrors errors;
    std::unique_ptr<ParserShader> shader =
        Parse("Shader \"Clean\" { SubShader { Pass { Program \"vp\" { SubProgram { \"kept\" } } } } }", errors,
              kGfxRendererOpenGLES20Mobile);
    ASSERT_NE(nullptr, shader);
    EXPECT_EQ("shader \"Clean\"\nsubshader lod=0 tags={}\n  pass\n    program vp\n"
              "      subprogram text=\"kept\" keywords=0x0\n",
              DumpParsedShader(*shader));
}

TEST(ShaderParser, LastParsedNameSurvivesTheParse)
{
    ShaderErrors errors;
    // The parse fails right after the opening brace, yet the name is already stored: it is set
    // when the name is read, not when the shader is complete.
    Parse("Shader \"Got/There\" { $", errors);
    EXPECT_EQ("Got/There", g_LastParsedShaderName);
    // This text stops before any name. The result is empty rather than "Got/There", so a parse
    // must clear the previous name even when it finds none of its own.
    Parse("Shader $", errors);
    EXPECT_EQ("", g_LastParsedShaderName);
    Parse("Shader \"Fine\" { }", errors);
    EXPECT_EQ("Fine", g_LastParsedShaderName);
}

TEST(ShaderParser, NonFatalErrorsKeepTheModel)
{
    ShaderErrors errors;
    errors.AddShaderError("from before", 9, true, false);
    std::unique_ptr<ParserShader> shader =
        Parse("Shader \"E\" {\n#error stop here\nSubShader { Pass { } } }", errors);
    ASSERT_NE(nullptr, shader);
    // Unlike a syntax error, #error lets parsing go on, so the SubShader on the line after it is
    // still in the model.
    EXPECT_EQ(1u, shader->subShaders.size());
    EXPECT_TRUE(errors.HasErrors());
    EXPECT_EQ("error 2 stop here\nwarning 9 from before\n", DumpShaderErrors(errors));
}

TEST(ShaderParser, IntegersFromNumbersTruncateAndSaturate)
{
    ShaderErrors errors;
    std::unique_ptr<ParserShader> shader = Parse(
        "Shader \"N\" { SubShader { LOD -7.9 Pass { GpuProgramID 99999999999999999999 }"
        " Pass { GpuProgramID -99999999999999999999 } } }", errors);
    ASSERT_NE(nullptr, shader);
    const ParserSubShader& sub = *shader->subShaders[0];
    // Truncation goes towards zero: -7.9 becomes -7, where rounding down would give -8.
    EXPECT_EQ(-7, sub.lod);
    // The cast relies on the text declaring only Pass blocks, so that each entry of passes is a
    // ParserPass. The twenty-digit number is far above the int range and is held at the largest
    // int.
    EXPECT_EQ(2147483647, static_cast<const ParserPass&>(*sub.passes[0]).state.gpuProgramID);
    // Written as a subtraction because 2147483648 does not fit an int, so the negated literal
    // would have a wider type than the field.
    EXPECT_EQ(-2147483647 - 1, static_cast<const ParserPass&>(*sub.passes[1]).state.gpuProgramID);
}

TEST(ShaderParser, ByteOrderMarkIsSkipped)
{
    ShaderErrors errors;
    // The last hex escape ends before the S only because S is not a hex digit; a text starting
    // with a letter from A to F would be swallowed by it.
    std::unique_ptr<ParserShader> shader = Parse("\xEF\xBB\xBFShader \"Bom\" { }", errors);
    ASSERT_NE(nullptr, shader);
    EXPECT_EQ("Bom", shader->name);
    // Two of the three bytes do not make a mark, and no shader follows them, so there is no
    // result.
    EXPECT_EQ(nullptr, Parse("\xEF\xBB", errors));
}

TEST(ShaderParser, SubProgramsAreKeptPerRendererTag)
{
    struct Case
    {
        int renderer;
        // Null stands for a SubProgram written without a name.
        const char* name;
        bool ignored;
    };
    // The trailing space belongs to the tag: it keeps "gles " from matching inside "gles3 ". One
    // matching tag is enough, as in "d3d9 gles ", and case counts, so "GLES " is ignored. Not
    // every renderer filters this way: OpenGL ES 3.0 keeps even "anything", and Metal and the null
    // renderer keep "gles ".
    const Case cases[] = {
        {kGfxRendererOpenGLES20Mobile, "gles ", false},
        {kGfxRendererOpenGLES20Mobile, "gles3 ", true},
        {kGfxRendererOpenGLES20Mobile, "d3d9 gles ", false},
        {kGfxRendererOpenGLES20Mobile, "GLES ", true},
        {kGfxRendererOpenGLES20Mobile, nullptr, false},
        {kGfxRendererOpenGLES20Desktop, "gles ", true},
        {kGfxRendererOpenGLES20Desktop, "glesdesktop ", false},
        {kGfxRendererOpenGL, "opengl ", false},
        {kGfxRendererD3D11, "d3d9 ", true},
        {kGfxRendererOpenGLES30, "anything", false},
        {kGfxRendererMetal, "gles ", false},
        {kGfxRendererNull, "gles ", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.ignored, ComputeIgnoreCurrentSubProgram(c.renderer, c.name))
            << c.renderer << " " << (c.name ? c.name : "(none)");
}

TEST(ShaderParser, DefaultTemplate)
{
    ParserShaderState s;
    CreateDefaultShaderState(s);
    EXPECT_EQ(4, s.zTest.val);
    EXPECT_EQ(1, s.zWrite.val);
    EXPECT_EQ(2, s.culling.val);
    EXPECT_EQ(15, s.colorMask.val);
    EXPECT_EQ(1, s.srcBlend.val);
    EXPECT_EQ(0, s.destBlendAlpha.val);
    EXPECT_EQ(1, s.color.w.val);
    EXPECT_EQ(8, s.stencilOpBack.comp.val);
    EXPECT_EQ(255, s.stencilWriteMask.val);
    EXPECT_EQ(-1, s.fogMode);
    EXPECT_EQ(-1, s.gpuProgramID);
    // Fog values come from the device's built-in fog vectors.
    EXPECT_EQ(int(0x40000000u | 73), s.fogStart.prop);
    // The number is combined with bit 30, so the stored value is 1073741898. It is positive and
    // cannot be mistaken for the -1 that marks a plain number. The four fog entries use
    // consecutive numbers, 73 to 76.
    EXPECT_EQ(int(0x40000000u | 74), s.fogEnd.prop);
    EXPECT_EQ(int(0x40000000u | 75), s.fogDensity.prop);
    EXPECT_EQ(int(0x40000000u | 76), s.fogColor.prop);
    EXPECT_EQ(0, s.fogColor.w.val);
    EXPECT_EQ(-1, s.zTest.prop);
    // Every other default is a plain number, read from no property.
    const ParserStateValue* plain[] = {&s.zTest,         &s.zWrite,         &s.alphaTest,        &s.alphaTestRef,
                                       &s.shininess,     &s.culling,        &s.offsetFactor,     &s.offsetUnits,
                                       &s.alphaToMask,   &s.srcBlend,       &s.destBlend,        &s.srcBlendAlpha,
                                       &s.destBlendAlpha, &s.blendOp,       &s.blendOpAlpha,     &s.colorMask,
                                       &s.stencilReadMask, &s.stencilWriteMask, &s.stencilRef};
    // The index in the message is the position in the array above, which is the only way to tell
    // which field failed.
    for (size_t i = 0; i < sizeof(plain) / sizeof(plain[0]); ++i)
        EXPECT_EQ(-1, plain[i]->prop) << "value " << i;
    // A vector has one prop for the whole value, while its numbers sit in the components, as in
    // color.w.val above.
    for (const ParserVectorValue* v : {&s.color, &s.matDiffuse, &s.matAmbient, &s.matSpecular, &s.matEmission})
        EXPECT_EQ(-1, v->prop);
}

TEST(ShaderParser, ChannelBindingRules)
{
    struct Case
    {
        int channel;
        int component;
        bool accepted;
    };
    // Besides its own component, a channel may feed a generic attribute, as Normal does with
    // Attrib15. kShaderChannelNone is accepted for an attribute but not for the vertex position.
    // Two components are given as bare numbers, 6 and 0.
    const Case cases[] = {
        {kShaderChannelVertex, kVertexCompVertex, true},
        {kShaderChannelNormal, kVertexCompNormal, true},
        {kShaderChannelColor, kVertexCompColor, true},
        {kShaderChannelColor, kVertexCompNormal, false},
        {kShaderChannelTexCoord0, kVertexCompTexCoord, true},
        {kShaderChannelTexCoord1, kVertexCompTexCoord7, true},
        {kShaderChannelTangent, 6, true},
        {kShaderChannelTangent, kVertexCompVertex, false},
        {kShaderChannelVertex, kVertexCompTexCoord0, false},
        {kShaderChannelNone, kVertexCompAttrib0, true},
        {kShaderChannelNone, kVertexCompVertex, false},
        {kShaderChannelNormal, kVertexCompAttrib15, true},
        {kShaderChannelNormal, 0, true},
    };
    for (const Case& c : cases)
    {
        ShaderErrors errors;
        EXPECT_EQ(c.accepted, CheckChannelBinding(c.channel, c.component, &errors)) << c.channel << " " << c.component;
        EXPECT_EQ(c.accepted ? "" : Format("error 0 Invalid channel binding (%d to %d)\n", c.channel, c.component),
                  DumpShaderErrors(errors));
    }

    EXPECT_EQ(kShaderChannelTexCoord1, GetShaderChannelFromName("TexCoord1"));
    EXPECT_EQ(kShaderChannelTangent, GetShaderChannelFromName("tangent"));
    // An unknown name gives kShaderChannelNone; it does not fall back to a texture coordinate
    // channel with a similar name.
    EXPECT_EQ(kShaderChannelNone, GetShaderChannelFromName("texcoord2"));

    ParserBindChannels templ;
    templ.Bind(kShaderChannelVertex, kVertexCompVertex, true, nullptr);
    ParserBindChannels block;
    block.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0, true, nullptr);
    templ.MergeWith(block);
    // source is indexed by component and holds the channel that feeds it. The merge must add the
    // block's binding and leave the one made before it in place.
    EXPECT_EQ(kShaderChannelVertex, templ.source[kVertexCompVertex]);
    EXPECT_EQ(kShaderChannelTexCoord0, templ.source[kVertexCompTexCoord0]);
    // The two masks count different things: boundComponents has a bit for each target component,
    // usedChannels one for each source channel.
    EXPECT_EQ((1u << kVertexCompVertex) | (1u << kVertexCompTexCoord0), templ.boundComponents);
    EXPECT_EQ((1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0), templ.usedChannels);
}
