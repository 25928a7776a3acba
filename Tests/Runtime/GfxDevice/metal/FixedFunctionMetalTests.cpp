// The Metal fixed-function generator: every source of the shared key table, with and without normals,
// passes the clang check; the shapes the key asks for; the program cache and the shared layouts.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/metal/ConstantBuffersMetal.h"
#include "Runtime/GfxDevice/metal/FixedFunctionMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Tests/Runtime/GfxDevice/FfpKeyTable.h"
#include "Tests/Runtime/GfxDevice/metal/MetalTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using namespace ffptest;

// Plain substring search, so the expectations pin exact text including tabs, spaces and line
// breaks. A change of whitespace in the generator fails them.
bool Has(const std::string& text, const std::string& piece)
{
    return text.find(piece) != std::string::npos;
}

TEST(FixedFunctionMetal, EverySourceOfTheKeyTablePassesTheClangCheck)
{
    // One translation unit: each key's combined source in a namespace of its own.
    std::string all = "#include <metal_stdlib>\nusing namespace metal;\n";
    // Copied before anything is appended. The include and using lines may appear only once, at the
    // top, because including the library inside a namespace would declare its names there.
    const std::string preamble = all;
    int n = 0;
    std::vector<KeyCase> keys = KeyTable();
    // Constant colours of units 4 and above, which the 8-colour fragment block holds.
    keys.push_back({"constant_colour_unit_5", WithUnits(6, Word(1, 1, 0, 2, 0), Word(2, 2, 0, 3, 0))});
    // Each key runs twice, with its own flags and with normals forced on, since normals change
    // both the vertex inputs and the lighting code.
    for (const KeyCase& c : keys)
        for (bool normals : {false, true})
        {
            // A copy, so that the flag set for the second pass does not leak into the table.
            FfpState key = c.key;
            if (normals)
                key.flags |= kFfpNormals;
            const std::string source = ffp::metal::BuildShaderSource(key);
            // The substr below cuts off preamble.size() characters blindly, so the source must
            // really start with that text.
            ASSERT_EQ(source.compare(0, preamble.size(), preamble), 0);
            // The running number keeps the namespaces distinct: both variants of a key share its
            // name, and every source defines the same struct and function names.
            all += "namespace key" + std::to_string(n++) + "_" + c.name + " {\n" + source.substr(preamble.size()) +
                   "\n}\n";
        }
    bool skipped = false;
    // Everything is checked in a single compiler run, which is much cheaper than one run per key.
    // The namespace name in an error message leads back to the key.
    const std::string errors = CheckMetalSyntax(all, "ffp_table", skipped);
    // Without a compiler the error text says nothing about the sources, so the skip must come
    // before the comparison.
    if (skipped)
        GTEST_SKIP() << "clang++ is not installed";
    EXPECT_EQ(errors, "");
}

TEST(FixedFunctionMetal, EmptyKeyPassesTheColourThrough)
{
    FfpState key = BaseKey();
    const std::string vs = ffp::metal::BuildVProgSource(key);
    const std::string fs = ffp::metal::BuildFShaderSource(key);
    // 40 characters are compared: 23 for the include line, one line break and 16 for "using
    // namespace ".
    EXPECT_EQ(vs.compare(0, 40, "#include <metal_stdlib>\nusing namespace "), 0);
    EXPECT_TRUE(Has(vs, "\tfloat4 color [[attribute(1)]];\n"));
    EXPECT_TRUE(Has(vs, "\tfloat4 vertexColor = mtl_i.color;\n    mtl_o.v_color = vertexColor;\n\treturn mtl_o;\n};\n"));
    // The eye-space position is computed only for keys that need it, and this one has neither
    // lighting nor fog.
    EXPECT_FALSE(Has(vs, "eyePosition"));
    EXPECT_TRUE(Has(fs, "    float4 color = mtl_i.v_color;\n\tmtl_o.fragData0 = color;\n\treturn mtl_o;\n};\n"));
    EXPECT_TRUE(Has(fs, "\tffpMtlFShaderInput mtl_i [[stage_in]],\n\tconstant ffpMtlFShaderUniform& mtl_u [[buffer(0)]]\n)\n"));

    // With the flag set the vertex input loses its colour attribute and the program reads the
    // ff_color uniform instead.
    key.flags = kFfpNoVertexColor;
    const std::string constant = ffp::metal::BuildVProgSource(key);
    EXPECT_FALSE(Has(constant, "[[attribute(1)]]"));
    EXPECT_TRUE(Has(constant, "\tfloat4 vertexColor = mtl_u.ff_color;\n"));

    const std::string both = ffp::metal::BuildShaderSource(BaseKey());
    EXPECT_TRUE(Has(both, "using namespace metal;\n\n\n/* Vertex Program */\n\nstruct ffpMtlVProgInput\n"));
    // The fragment section goes straight from its marker to its first struct, so the preamble is
    // not repeated in the combined source.
    EXPECT_TRUE(Has(both, "};\n\n\n/* Fragment Shader */\n\nstruct ffpMtlFShaderInput\n"));
}

TEST(FixedFunctionMetal, LightingShapesFollowColourMaterialAndNormals)
{
    FfpState key = Lit(2, 0xFFFFFF20); // light 0 spot, light 1 point
    key.flags |= kFfpNormals;
    std::string vs = ffp::metal::BuildVProgSource(key);
    // Lighting without colour material does not read the vertex colour, so that attribute
    // disappears and the normal takes index 1. Attribute numbers are packed rather than fixed per
    // channel, and the vertex declaration must number them the same way.
    EXPECT_FALSE(Has(vs, "float4 color [[attribute"));
    EXPECT_TRUE(Has(vs, "\tfloat3 normal [[attribute(1)]];\n"));
    EXPECT_FALSE(Has(vs, "vertexColor"));
    EXPECT_TRUE(Has(vs, "\tfloat3 color = mtl_u.mat_emission.rgb + mtl_u.mat_ambient.rgb * mtl_u.lightmodel_ambient.rgb;\n"));
    // The light type is resolved when the source is generated: each light gets a direct call to
    // the function for its kind, with no branch in the shader.
    EXPECT_TRUE(Has(vs, "\tcolor += computeSpotLight(light0, eyePosition, eyeNormal, mat);\n"));
    EXPECT_TRUE(Has(vs, "\tcolor += computePointLight(light1, eyePosition, eyeNormal, mat);\n"));
    EXPECT_TRUE(Has(vs, "    float4 eyePosition  = mtl_u.mv * mtl_i.pos;\n"));
    EXPECT_TRUE(Has(vs, "    float alpha = mtl_u.mat_diffuse.a;\n"));
    EXPECT_TRUE(Has(vs, "\t\tcolor += pow(HdotN, mat.shininess) * mat.specular.rgb * light.diffuse.rgb;\n"));

    // Without normals only emission and ambient: no light loop.
    key.flags &= uint16_t(~kFfpNormals);
    vs = ffp::metal::BuildVProgSource(key);
    EXPECT_FALSE(Has(vs, "normal [[attribute"));
    // A light's contribution depends on the normal, so without one the material struct and the
    // per-light calls are left out too.
    EXPECT_FALSE(Has(vs, "MaterialParameters mat;"));
    EXPECT_FALSE(Has(vs, "color += compute"));

    // Colour material: the vertex colour stands for ambient and diffuse (or emission).
    key.flags |= kFfpColorMaterialAmbientDiffuse;
    vs = ffp::metal::BuildVProgSource(key);
    // Normals are still off here, so the colour is the first attribute after the position and gets
    // index 1.
    EXPECT_TRUE(Has(vs, "\tfloat4 color [[attribute(1)]];\n"));
    EXPECT_TRUE(Has(vs, "mtl_u.mat_emission.rgb + vertexColor.rgb * mtl_u.lightmodel_ambient.rgb"));
    EXPECT_TRUE(Has(vs, "    float alpha = vertexColor.a;\n"));
}

TEST(FixedFunctionMetal, UnitsSampleOnlyWhatTheirCombinersRead)
{
    // Unit 0 reads no texture (previous times the constant colour); unit 1 modulates its texture.
    FfpState key = WithUnits(2, kModulateTexturePrimary, kModulateTexturePrimary);
    // Equal colour and alpha words let the generator write a single rgba line for the unit, which
    // the Combiner 0 expectation below relies on.
    key.colorCombiners[0] = key.alphaCombiners[0] = Word(1, 0, 0, 2, 0);
    const std::string vs = ffp::metal::BuildVProgSource(key);
    const std::string fs = ffp::metal::BuildFShaderSource(key);
    // The vertex program passes no coordinates for unit 0, because nothing downstream would sample
    // with them. Unit 1 then takes attribute 2, behind position and colour.
    EXPECT_FALSE(Has(vs, "texcoord0"));
    EXPECT_TRUE(Has(vs, "\tfloat3 texcoord1 [[attribute(2)]];\n"));
    // The texture and sampler arguments stay declared for the unit that is not sampled, with the
    // unit number as their index.
    EXPECT_TRUE(Has(fs, "\ttexture2d<float> tex0 [[texture(0)]], sampler smp0 [[sampler(0)]],\n"));
    EXPECT_FALSE(Has(fs, "tex0.sample"));
    EXPECT_TRUE(Has(fs, "\t\tfloat4 texture = tex1.sample(smp1, mtl_i.texcoord1.xy);\n"));
    // For unit 0 the previous value is the interpolated vertex colour; for later units it is the
    // running colour. The cast to void keeps a combiner that ignores prev from raising an
    // unused-variable warning.
    EXPECT_TRUE(Has(fs, "        /* Combiner 0 */\n\t\tfloat4 prev = mtl_i.v_color;\n\t\t(void)prev;\n"
                        "        color = (prev).rgba * (mtl_u.textureEnvColor0).rgba;\n"));
    EXPECT_TRUE(Has(fs, "\t\tfloat4 prev = color;\n"));

    // Different colour and alpha words: rgb then alpha; scale and operands as written.
    key = WithUnits(1, Word(1, 1, 0, 0, 0, 2), Word(0, 1, 3));
    const std::string split = ffp::metal::BuildFShaderSource(key);
    // The colour word's last argument of 2 becomes the factor float(2.0). The alpha word's operand
    // 3 turns its texture source into one minus the texture, of which only the alpha is used.
    EXPECT_TRUE(Has(split, "        color.rgb = (texture).rgb * (prev).rgb * float(2.0);\n"
                           "        color.a = (float4(1.0) - texture).a;\n"));

    // Unit 4 and above read their constant colour from the 8-entry block.
    key = WithUnits(6, Word(1, 1, 0, 2, 0), Word(1, 1, 0, 2, 0));
    EXPECT_TRUE(Has(ffp::metal::BuildFShaderSource(key), "(mtl_u.textureEnvColor5).rgba"));
}

TEST(FixedFunctionMetal, AlphaTestsFogAndUnknownCombiners)
{
    // The line field does two jobs: null means that no discard may appear at all, otherwise it is
    // the text to look for. Test 1 has its own branch, so its entry only needs to be non-null.
    struct Case
    {
        int test;
        const char* line;
    } cases[] = {{0, nullptr},
                 {8, nullptr},
                 {1, "\tmtl_o.fragData0"},
                 {2, "    if(color.a >= mtl_u.alphaTestReference.a)\n        discard_fragment();\n"},
                 {5, "    if(color.a <= mtl_u.alphaTestReference.a)\n"},
                 {7, "    if(color.a < mtl_u.alphaTestReference.a)\n"}};
    for (const Case& c : cases)
    {
        FfpState key = WithUnits(1, kModulateTexturePrimary, kModulateTexturePrimary);
        key.alphaTest = int8_t(c.test);
        const std::string fs = ffp::metal::BuildFShaderSource(key);
        EXPECT_EQ(Has(fs, "discard_fragment"), c.line != nullptr) << c.test;
        if (c.test == 1)
        {
            // The discard follows the combiner block with no if in front of it, so every fragment
            // is dropped.
            EXPECT_TRUE(Has(fs, "    }\n        discard_fragment();\n\tmtl_o.fragData0 = color;\n"));
        }
        else if (c.line != nullptr)
        {
            EXPECT_TRUE(Has(fs, c.line)) << c.test;
        }
    }

    FfpState fogged = BaseKey();
    fogged.fogMode = kFogExp2;
    const std::string vs = ffp::metal::BuildVProgSource(fogged);
    EXPECT_TRUE(Has(vs, "    float4 fogColorPreMul;\n    float4 fogVar;\n\tfloat\tpoint_sz [[point_size]];\n"));
    // The squared fog value goes through exp2(-x) and is clamped to 0 to 1: a value of 1 gives
    // 0.5, so half of the surface colour remains. The alpha factor is then set to 1 so that fog
    // does not scale alpha.
    EXPECT_TRUE(Has(vs, "\t_patchFog = _patchFog * _patchFog;\n\tmtl_o.fogVar = float4(clamp (exp2(-_patchFog), 0.0, 1.0));\n"
                        "\tmtl_o.fogVar.a = 1.0;\n"));
    // The fog colour arrives already multiplied by its share, so the fragment stage needs only one
    // multiply and one add.
    EXPECT_TRUE(Has(ffp::metal::BuildFShaderSource(fogged), "\tcolor = color * mtl_i.fogVar + mtl_i.fogColorPreMul;\n"));

    // A three-argument word with function 2 decodes to an unknown operation: logged, a constant used.
    LogCapture log;
    // The alpha word stays valid, so only the rgb half of the combiner falls back to a constant.
    FfpState unknown = WithUnits(1, Word(0, 1, 0) | 0x8000 | (2u << 13), kModulateTexturePrimary);
    const std::string fs = ffp::metal::BuildFShaderSource(unknown);
    EXPECT_TRUE(log.Contains("Error: Unknown combiner operation 10"));
    // Generation carries on after the error and still yields a complete source.
    EXPECT_TRUE(Has(fs, "        color.rgb = float3(1.0);\n"));
}

TEST(FixedFunctionMetal, CacheSharesTheVertexProgramAcrossAlphaTestsAndCompilesPairsOnce)
{
    ScopedMetalDevice device;
    FixedFunctionProgramsMetal cache;
    FfpState a = WithUnits(1, kModulateTexturePrimary, kModulateTexturePrimary);
    // The two keys differ only in the alpha test, which affects the fragment stage alone.
    FfpState b = a;
    b.alphaTest = kFuncGreater;
    GpuProgramMetal *vsA = nullptr, *fsA = nullptr, *vsB = nullptr, *fsB = nullptr;
    cache.GetPrograms(a, vsA, fsA);
    EXPECT_EQ(device->FakeCompileCount(), 1); // both stages from one library
    ASSERT_NE(vsA, nullptr);
    ASSERT_NE(fsA, nullptr);
    EXPECT_EQ(vsA->GetFunction(0)->name(), "ffpMtlVProgMain");
    EXPECT_EQ(fsA->GetFunction(0)->name(), "ffpMtlFShaderMain");
    cache.GetPrograms(b, vsB, fsB);
    EXPECT_EQ(vsB, vsA);
    EXPECT_NE(fsB, fsA);
    // The new pair costs one compile even though its vertex program came from the cache.
    EXPECT_EQ(device->FakeCompileCount(), 2);
    // The same key again is answered from the cache without a compile.
    cache.GetPrograms(b, vsB, fsB);
    EXPECT_EQ(device->FakeCompileCount(), 2);
    EXPECT_EQ(cache.GetVertexProgramCount(), 1u);
    EXPECT_EQ(cache.GetFragmentProgramCount(), 2u);

    // The shared layouts: one buffer each, the block sizes, 8 constant colours, the per-object matrices
    // found by name.
    const GpuProgramParameters& vp = cache.GetVertexParams();
    const GpuProgramParameters& fp = cache.GetFragmentParams();
    ASSERT_EQ(vp.GetConstantBuffers().size(), 1u);
    EXPECT_EQ(vp.GetConstantBuffers()[0].size, 1424);
    EXPECT_EQ(fp.GetConstantBuffers()[0].size, 144);
    // Eight constant colours plus the alpha reference make nine vectors of 16 bytes, which is the
    // block's 144 bytes.
    EXPECT_EQ(fp.GetConstantBuffers()[0].valueParams.size(), 9u);
    EXPECT_EQ(vp.GetBuiltinParams().mat[0].gpuIndex, 0);     // glstate_matrix_mvp
    // gpuIndex is a byte offset: 192 is the room of three 4x4 float matrices of 64 bytes.
    EXPECT_EQ(vp.GetBuiltinParams().mat[14].gpuIndex, 192);  // _glesNormalMatrix
    EXPECT_TRUE(vp.GetTextureParams().empty());

    // Applying writes both blocks from the built-ins at the reserved stage offsets.
    ConstantBuffersMetal ring;
    // The ring has no buffer before its first frame, so this must come before ApplyPrograms
    // reserves space.
    ring.NewFrame(0);
    BuiltinShaderParamValues builtins;
    builtins.SetVectorParam(kShaderVecFFColor, Vector4f(0.25f, 0.5f, 0.75f, 1.0f));
    builtins.SetVectorParam(kShaderVecFFTextureEnvColor0 + 6, Vector4f(6, 6, 6, 6));
    builtins.SetVectorParam(kShaderVecFFAlphaTestRef, Vector4f(0, 0, 0, 0.5f));
    cache.ApplyPrograms(b, ring, builtins, vsB, fsB);
    EXPECT_EQ(ring.GetBlockSize(), 1600); // 1424 + 144, rounded up to 64
    float v[4];
    // GetStageConstants already points at the stage's part of the block, so 816 is the offset of
    // ff_color within the vertex layout. Index 1 is its second component, 0.5.
    std::memcpy(v, ring.GetStageConstants(kShaderVertex) + 816, 16);
    EXPECT_EQ(v[1], 0.5f);
    // Unit 6 sits at 6 x 16 = 96.
    std::memcpy(v, ring.GetStageConstants(kShaderFragment) + 96, 16);
    EXPECT_EQ(v[0], 6.0f);
    // The alpha reference follows the eight colours, at 8 x 16 = 128, with the reference value in
    // its fourth component.
    std::memcpy(v, ring.GetStageConstants(kShaderFragment) + 128, 16);
    EXPECT_EQ(v[3], 0.5f);
}
} // namespace
