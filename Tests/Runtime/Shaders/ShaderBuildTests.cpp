// Programs, render states, passes and subshaders as built from shader text on the recording device.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "External/tintforge/Library/ParserShader.h"
#include "External/tintforge/Library/ShaderErrors.h"
#include "External/tintforge/Library/ShaderKeywords.h"
#include "External/tintforge/Library/TintforgeRuntime.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Interfaces/ISubPrograms.h"
#include "Runtime/Shaders/IntShader.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Tests/Runtime/Shaders/ShaderFixture.h"
#include "Tests/Support/LogCapture.h"

using namespace Tintforge;

// Builds shaders from short texts and checks the result at each level: sub-programs and their
// parameters, render states, passes, subshaders and the slots of the rendering paths. Many tests
// go through MakeShader, so a text is parsed and turned into runtime objects before the getters
// are asked; others set up a SubProgram, Program or ShaderState directly. The tests share global
// state, such as the current device, gGraphicsCaps, the fog mode and the module accessors, so what
// a test changes has to be put back by the test or its fixture. The later parts bring in their own
// devices for grab passes and GLSL programs.
void RegisterSubProgramAccess(); // the shader module's answer to ISubPrograms

namespace
{
using ShaderBuildTest = ShaderFixture;

// Nothing on the way is checked, so the shader needs a runtime shader with that subshader and a
// pass in it. A shader that stands in as the error shader would give the error shader's pass,
// which is why many tests assert IsSupported first.
Pass& FirstPass(Shader* shader, int subShader = 0)
{
    return *shader->GetRuntimeShader()->GetSubShader(subShader).GetPass(0);
}

// One expected pairing of a vertex input with the channel that feeds it; kShaderChannelNone says
// that nothing may feed it.
struct ChannelSource
{
    VertexComponent target;
    ShaderChannel source;
};

// Each vertex input a pass's channels feed, and from which channel.
void ExpectChannelSources(const ChannelAssigns& channels, std::initializer_list<ChannelSource> cases)
{
    for (const ChannelSource& c : cases)
        EXPECT_EQ(c.source, channels.GetSourceForTarget(c.target)) << c.target;
}

using PathSlots = std::array<int, IntShader::kPathCount>;

// The subshader serving each rendering path, in path order.
PathSlots PathSlotsOf(const IntShader& runtime)
{
    PathSlots slots;
    for (int path = 0; path < IntShader::kPathCount; ++path)
        slots[size_t(path)] = runtime.GetPathSubShader(path);
    return slots;
}

// Variants and requests both get their sets from here. Matching relies on keywords::Create giving
// the same keyword for the same name on each call.
ShaderKeywordSet Keywords(const std::vector<const char*>& names)
{
    ShaderKeywordSet set;
    for (const char* n : names)
        set.Enable(keywords::Create(n));
    return set;
}

TEST_F(ShaderBuildTest, TheModulesProgramAccessTakesOnlyRealFogModesAsFoggedVariants)
{
    // Registering replaces a global accessor, so the one in place before is kept and put back at
    // the end of the test.
    ISubPrograms* const previous = GetISubPrograms();
    RegisterSubProgramAccess();
    ISubPrograms& access = *GetISubPrograms();
    ShaderErrors errors;
    SubProgram sub("variant", errors, nullptr);
    sub.SetPerFogModeParamsEnabled(true); // a layout of its own for each fog mode
    // These three values lie outside the real fog modes. Parameters fall back to layout 0, and
    // marking a failure through the accessor has no effect.
    for (int fog : {-1, int(kFogDisabled), int(kFogModeCount)})
    {
        EXPECT_EQ(&sub.GetParams(0), access.GetParams(&sub, fog)) << fog;
        EXPECT_EQ(&sub.GetParams(0), access.GetReadyParams(&sub, fog)) << fog;
        access.MarkFogVariantFailed(&sub, fog);
        EXPECT_FALSE(access.IsFogVariantFailed(&sub, fog)) << fog;
    }
    // Unfogged drawing never counts as a failed variant, whatever the sub-program holds.
    sub.MarkFogVariantFailed(kFogDisabled);
    // The mark was set on the sub-program itself, past the accessor. So the accessor also has to
    // turn down the unfogged mode when it is asked, not just when it is told.
    EXPECT_FALSE(access.IsFogVariantFailed(&sub, kFogDisabled));
    // Takes a real mode and the last one before kFogModeCount. Each has its own layout, ready at
    // once, and its failure mark starts out clear and stays set once made.
    for (int fog : {int(kFogLinear), int(kFogModeCount) - 1})
    {
        EXPECT_EQ(&sub.GetParams(fog), access.GetParams(&sub, fog)) << fog;
        EXPECT_EQ(GpuProgramParameters::kStatusReady, access.GetReadyParams(&sub, fog)->GetStatus()) << fog;
        EXPECT_FALSE(access.IsFogVariantFailed(&sub, fog)) << fog;
        access.MarkFogVariantFailed(&sub, fog);
        EXPECT_TRUE(access.IsFogVariantFailed(&sub, fog)) << fog;
    }
    EXPECT_EQ(&sub.GetChannels(), access.GetChannels(&sub));
    SetISubPrograms(previous);
}

TEST_F(ShaderBuildTest, ASubProgramGivesBackEveryPerFogLayoutItMade)
{
    // The layouts keep their parameters in dynamic arrays, so a layout that is not freed shows up
    // as growth of this allocator between the two measurements.
    BaseAllocator* allocator = GetMemoryManager().GetAllocator(kMemDynamicArray);
    ASSERT_NE(nullptr, allocator);
    const FastPropertyName interned("_PerFogLayout"); // the name table's growth is no layout's
    (void)interned;
    ShaderErrors errors;
    for (const bool perFog : {true, false})
    {
        const size_t before = allocator->GetAllocatedMemorySize();
        {
            // The inner scope ends the sub-program's life before the memory is measured again;
            // without it the layouts would still be counted.
            SubProgram sub("variant", errors, nullptr);
            sub.SetPerFogModeParamsEnabled(perFog);
            sub.SetPerFogModeParamsEnabled(perFog); // remade layouts free the earlier ones
            // With separate layouts off, only layout 0 is filled; with them on, each fog mode's
            // layout gets a parameter, so each one owns memory that has to come back.
            for (int fog = 0; fog < kFogModeCount; ++fog)
                if (fog == 0 || perFog)
                    sub.GetParams(fog).AddVectorParam(0, kShaderParamFloat, 4, "_PerFogLayout", -1, nullptr);
            // Shows that the layouts do take memory from this allocator. Without this check the
            // equality after the scope could hold simply because nothing was measured.
            EXPECT_LT(before, allocator->GetAllocatedMemorySize());
        }
        EXPECT_EQ(before, allocator->GetAllocatedMemorySize()) << perFog;
    }
}

TEST_F(ShaderBuildTest, ASubProgramTakesTheParsedParametersWithSizesClampedAndBufferSizesRounded)
{
    // Each command tries one rule. The number after a name is a size: a vector of 9 ends up with 4
    // columns and one of 0 with 1, and a matrix of 7 rows is cut to 4. Values that follow a
    // ConstBuffer command go into that buffer, which BindCB then ties to a slot.
    Shader* shader = MakeShader(
        "Shader \"Params\" { SubShader { Pass { Program \"vp\" { SubProgram \"gles3 \" {"
        " Vector 2 [_V3] 3 VectorHalf 4 [_VH] 2 Vector 5 [_Wide] 9 Vector 6 [_Flat] 0"
        " Matrix 8 [_M3] 3 Matrix 9 [_M9] 7"
        " ConstBuffer \"Block\" 100 Vector 0 [_InBlock] Matrix 16 [_MatInBlock] BindCB \"Block\" 3"
        " ConstBuffer \"Loose\" -5"
        " SetTexture 0 [_MainTex] 2D 1 SetTexture 3 [_Cube] CUBE SetBuffer 2 [_Buf] \"!!GLES3\" } } } } }");
    const Program* program = FirstPass(shader).GetState().GetProgram(kShaderVertex);
    ASSERT_NE(nullptr, program);
    ASSERT_EQ(1, program->GetSubProgramCount());
    const GpuProgramParameters& params = program->GetSubProgram(0)->GetParams(0);

    // The parameters come in name order, and names are numbered as a process first meets them.
    using Value = std::tuple<int, int, int, int, int>; // name, index, type, rows, columns
    const auto values = [](const dynamic_array<GpuProgramParameters::ValueParameter>& list) {
        std::set<Value> out;
        for (const GpuProgramParameters::ValueParameter& p : list)
            out.emplace(p.name, p.index, int(p.type), p.rows, p.cols);
        return out;
    };
    const std::set<Value> expected = {
        {Name("_V3").index, 2, kShaderParamFloat, 1, 3},   {Name("_VH").index, 4, kShaderParamHalf, 1, 2},
        {Name("_Wide").index, 5, kShaderParamFloat, 1, 4}, {Name("_Flat").index, 6, kShaderParamFloat, 1, 1},
        {Name("_M3").index, 8, kShaderParamFloat, 3, 4},   {Name("_M9").index, 9, kShaderParamFloat, 4, 4}};
    EXPECT_EQ(expected, values(params.GetValueParamsRaw()));
    // A set swallows a parameter that was added twice, so the length of the raw list is compared
    // as well.
    EXPECT_EQ(expected.size(), params.GetValueParamsRaw().size());

    const std::vector<GpuProgramParameters::ConstantBuffer>& buffers = params.GetConstantBuffers();
    ASSERT_EQ(2u, buffers.size());
    EXPECT_EQ(Name("Block").index, buffers[0].name);
    // 100 bytes fill six vectors of 16 bytes and part of a seventh, so the size becomes 7 * 16 =
    // 112.
    EXPECT_EQ(112, buffers[0].size) << "rounded up to whole vectors";
    EXPECT_EQ(3, buffers[0].bindIndex);
    // Without a size in the text a vector gets 4 columns and a matrix 4 rows. These two are listed
    // under their buffer and must not turn up among the loose values compared above.
    const std::set<Value> inBlock = {{Name("_InBlock").index, 0, kShaderParamFloat, 1, 4},
                                        {Name("_MatInBlock").index, 16, kShaderParamFloat, 4, 4}};
    EXPECT_EQ(inBlock, values(buffers[0].valueParams));
    EXPECT_EQ(Name("Loose").index, buffers[1].name);
    EXPECT_EQ(0, buffers[1].size) << "a negative size is none";
    EXPECT_LT(buffers[1].bindIndex, 0) << "never bound";
    EXPECT_TRUE(buffers[1].valueParams.empty());

    const std::vector<GpuProgramParameters::TextureParameter>& textures = params.GetTextureParams();
    ASSERT_EQ(2u, textures.size());
    // The third number is the sampler. _MainTex names sampler 1 in its command, while _Cube names
    // none and so uses its own texture index, 3.
    EXPECT_EQ(std::make_tuple(Name("_MainTex").index, 0, 1, kTexDim2D),
              std::make_tuple(textures[0].name, textures[0].index, textures[0].samplerIndex, textures[0].dimension));
    EXPECT_EQ(std::make_tuple(Name("_Cube").index, 3, 3, kTexDimCUBE),
              std::make_tuple(textures[1].name, textures[1].index, textures[1].samplerIndex, textures[1].dimension));
    ASSERT_EQ(1u, params.GetBufferParams().size());
    EXPECT_EQ(Name("_Buf").index, params.GetBufferParams()[0].name);
    EXPECT_EQ(2, params.GetBufferParams()[0].index);
    // Names used inside a constant buffer count among the pass's property names too, not just the
    // loose ones.
    EXPECT_TRUE(FirstPass(shader).GetPropertyNames().Contains(Name("_MatInBlock").index));
}

TEST_F(ShaderBuildTest, VariantsScoreByWantedKeywordsAndTiesGoToTheFirstAdded)
{
    ShaderErrors errors;
    // A variant gains 1 for each of its keywords that is wanted and loses 16 for each that is not.
    // With A wanted, the variant with A and B gets 1 - 16 = -15. A wanted keyword that a variant
    // lacks costs nothing, so the variant with A alone still gets 1 when A, B and C are wanted.
    const struct
    {
        std::vector<std::vector<const char*>> variants;
        std::vector<const char*> wanted;
        int expected;
    } cases[] = {
        {{{}, {"A"}, {"A", "B"}}, {"A"}, 1},     // scores 0, 1, -15
        {{{"A"}, {"B"}}, {"A", "B", "C"}, 0},    // both 1
        {{{"A"}, {"B"}}, {}, 0},                 // both -16
    };
    for (const auto& c : cases)
    {
        Program program(int(c.variants.size()), kShaderVertex);
        std::vector<SubProgram*> subs;
        for (const auto& v : c.variants)
        {
            // The sub-programs are handed to the program and not deleted here; the pointers in
            // subs are kept to compare with what the lookup returns.
            subs.push_back(new SubProgram("variant", errors, nullptr));
            program.AddSubProgram(subs.back(), Keywords(v));
        }
        // Starting from -1 shows that the call really wrote the 0 expected below.
        int result = -1;
        EXPECT_EQ(subs[size_t(c.expected)], program.GetMatchingSubProgram(nullptr, Keywords(c.wanted), result));
        EXPECT_EQ(0, result);
        EXPECT_EQ(1u, program.GetCacheSize());
        program.GetMatchingSubProgram(nullptr, Keywords(c.wanted), result);
        EXPECT_EQ(1u, program.GetCacheSize()) << "the second request is a cache hit";
    }
    Program empty(0, kShaderFragment);
    int result = 0;
    EXPECT_EQ(nullptr, empty.GetMatchingSubProgram(nullptr, ShaderKeywordSet(), result));
    EXPECT_FALSE(empty.IsSupported(nullptr));
    // With an ID of its own the program counts as supported although it holds no sub-programs.
    empty.SetGpuProgramID(3);
    EXPECT_TRUE(empty.IsSupported(nullptr));
}

TEST_F(ShaderBuildTest, BlendPropertiesClampAndUndeclaredOnesMakeOneStateEntryPerValueCombination)
{
    Shader* shader = MakeShader("Shader \"Blend\" { Properties { _Src (\"s\", Float) = 1 }"
                                " SubShader { Pass { Blend [_Src] [_Dst] Offset [_Slope], [_Bias] } } }");
    ASSERT_TRUE(shader->IsSupported());
    ShaderState& state = FirstPass(shader).GetState();
    EXPECT_TRUE(state.NeedsDynamicKey()) << "_Dst is no float of the Properties block";
    // One entry for each name in brackets: _Src, _Dst, _Slope and _Bias. Whether the Properties
    // block declares them makes no difference here.
    EXPECT_EQ(4u, state.GetStateProperties().size());

    PropertySheet sheet;
    // A factor given as a float loses its fraction and is then held within the valid factors: 5.9
    // becomes 5, -3 becomes 0 and 11.7 ends at 10, the highest.
    const struct
    {
        float value;
        int expected;
    } factors[] = {{11.7f, 10}, {-3.0f, 0}, {5.9f, 5}};
    for (const auto& f : factors)
    {
        sheet.SetFloat(Name("_Src"), f.value);
        GfxBlendState blend;
        state.ToGfxBlendState(&sheet, blend);
        EXPECT_EQ(f.expected, blend.srcBlend) << f.value;
    }
    sheet.SetFloat(Name("_Bias"), 1.9f);
    sheet.SetFloat(Name("_Slope"), 1.9f);
    GfxRasterState raster;
    state.ToGfxRasterState(&sheet, raster);
    // The constant bias is a whole number, so 1.9 is cut to 1, while the slope factor stays a
    // float and keeps its fraction.
    EXPECT_EQ(1, raster.depthBias);
    EXPECT_FLOAT_EQ(1.9f, raster.slopeScaledDepthBias);

    // Device states are cached by the values of the properties. Two calls with _Dst at 1 add one
    // entry, as the second call finds the first one's; setting _Dst to 5 adds another.
    const size_t before = state.GetDeviceStates().size();
    sheet.SetFloat(Name("_Dst"), 1);
    shader->SetPass(0, 0, 0, &sheet);
    shader->SetPass(0, 0, 0, &sheet);
    EXPECT_EQ(before + 1, state.GetDeviceStates().size());
    sheet.SetFloat(Name("_Dst"), 5);
    shader->SetPass(0, 0, 0, &sheet);
    EXPECT_EQ(before + 2, state.GetDeviceStates().size());

    // Declared floats alone need no dynamic key.
    Shader* declared = MakeShader("Shader \"Declared\" { Properties { _A (\"a\", Float) = 1 _B (\"b\", Float) = 0 }"
                                  " SubShader { Pass { Blend [_A] [_B] } } }");
    EXPECT_FALSE(FirstPass(declared).GetState().NeedsDynamicKey());
}

TEST_F(ShaderBuildTest, StateFogFollowsTheGlobalModeUnlessTheStateTurnsItOff)
{
    Shader* global = MakeShader(kPlainShaderText);
    Shader* off = MakeShader("Shader \"NoFog\" { SubShader { Pass { Fog { Mode Off } } } }");
    // Both shaders are built before the mode is set, so the fog seen below was worked out when the
    // pass was applied and not stored when the shader was built.
    g_GlobalFogMode = kFogExp;
    global->SetPass(0, 0, 0, nullptr);
    EXPECT_EQ(kFogExp, m_Device.GetFogParams().mode);
    off->SetPass(0, 0, 0, nullptr);
    EXPECT_EQ(kFogDisabled, m_Device.GetFogParams().mode);

    // While a render loop owns the stencil, applying leaves it alone.
    const int stencilCalls = m_Device.CountCalls("SetStencilState");
    g_GlobalAllowShaderStencil = false;
    global->SetPass(0, 0, 0, nullptr);
    EXPECT_EQ(stencilCalls, m_Device.CountCalls("SetStencilState"));
}

// Until a render loop takes the stencil over, a pass sets its own: in an engine just started (an entry of
// its own runs this test alone in a fresh process) and after every test that gave the stencil back.
using ShaderFreshProcessTest = ShaderFixture;

TEST_F(ShaderFreshProcessTest, APassSetsItsStencilUntilARenderLoopTakesItOver)
{
    Shader* shader =
        MakeShader("Shader \"Stencil\" { SubShader { Pass { Stencil { Ref 2 Comp Always Pass Replace } } } }");
    // Taken after the shader is built, so that device calls made during the build are not counted
    // as coming from SetPass.
    const int before = m_Device.CountCalls("SetStencilState");
    shader->SetPass(0, 0, 0, nullptr);
    EXPECT_EQ(before + 1, m_Device.CountCalls("SetStencilState"));
}

TEST_F(ShaderBuildTest, LightModeTagsGiveLightModesAndAnUnknownOneLogsAndCountsAsAlways)
{
    Shader* shader = MakeShader("Shader \"Modes\" { SubShader {"
                                " Pass { Tags { \"LightMode\" = \"ForwardBase\" } }"
                                " Pass { Tags { \"LightMode\" = \"Forward\" } }"
                                " Pass { Lighting On }"
                                " Pass { Tags { \"RequireOptions\" = \"SoftVegetation\" } }"
                                " Pass { Tags { \"LightMode\" = \"Always\" } } } }");
    // Opened after the shader is built, so the counts below cover just the SetupPassOptions calls
    // made by this test.
    LogCapture log;
    const SubShader& sub = shader->GetRuntimeShader()->GetSubShader(0);
    // In order: a known mode, an unknown one that falls back to always, no tag but lighting on,
    // which counts as vertex-lit, no light-mode tag and no lighting, which counts as always, and
    // the mode Always written out, which must not be logged as unknown.
    const int expected[] = {kPassForwardBase, kPassAlways, kPassVertex, kPassAlways, kPassAlways};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(expected[i], sub.GetPass(i)->SetupPassOptions()) << i;
    EXPECT_EQ(1u, log.CountContaining("Invalid lightMode: Forward"));
    EXPECT_EQ(0u, log.CountContaining("Invalid lightMode: Always"));
    // The SoftVegetation requirement is kept as the lowest bit of the pass options and has no
    // bearing on the light mode.
    EXPECT_EQ(1u, sub.GetPass(3)->GetOptions() & 1);
    // 5 joins the vertex-lit bit 1 and the forward bit 4; both have to be set.
    EXPECT_EQ(5, sub.GetPathFlags() & 5) << "forward base with always passes";
}

TEST_F(ShaderBuildTest, QueueTextsParseWithOffsets)
{
    // The base queue is found in any letter case and the signed offset is added: geometry-10 gives
    // 2000 - 10 = 1990. Characters after the digits are ignored, so +5abc counts as 5, but a sign
    // with no digits makes the whole text fail.
    const struct
    {
        const char* text;
        bool ok;
        int queue;
    } cases[] = {{"Transparent+1", true, 3001}, {"geometry-10", true, 1990}, {"Overlay", true, 4000},
                 {"Geometry+5abc", true, 2005}, {"AlphaTest+", false, -7},   {"Background", true, 1000},
                 {"Nothing", false, -7}};
    for (const auto& c : cases)
    {
        // -7 is not the result of any case that parses, so finding it after a failed call shows
        // that the output was left untouched.
        int queue = -7;
        EXPECT_EQ(c.ok, ParseQueueAndOffset(c.text, queue)) << c.text;
        EXPECT_EQ(c.queue, queue) << c.text;
    }
    LogCapture log;
    Shader* shader = MakeShader("Shader \"Q\" { SubShader { Tags { \"Queue\" = \"AlphaTest+\" } Pass { } } }");
    EXPECT_TRUE(log.Contains("Undefined Queue: 'AlphaTest+'"));
    // A queue tag that does not parse is logged, and the shader then draws in the geometry queue,
    // 2000.
    EXPECT_EQ(2000, shader->GetRuntimeShader()->GetRenderQueue());
}

// A second run in one process (runtime clean-up empties the tag table, which then numbers names afresh)
// reads the same tags from the same text: queue, shadow casting and light mode. The clean-up runs in a
// child process because it empties the other name tables too.
using ShaderTagsDeathTest = ShaderFixture;

TEST_F(ShaderTagsDeathTest, TagsReadTheSameAfterTheTagTableWasEmptiedAndRenumbered)
{
    const std::string text = "Shader \"T\" { SubShader { Tags { \"Queue\" = \"Transparent\" \"ForceNoShadowCasting\" = \"True\" }"
                             " Pass { Tags { \"LightMode\" = \"ForwardBase\" } } } }";
    // Builds the shader anew on each call, so the tags are looked up in the table as it stands at
    // that moment. It runs once before the clean-up and once after.
    const auto readsTheTags = [&] {
        Shader* shader = MakeShader(text);
        const SubShader& sub = shader->GetRuntimeShader()->GetSubShader(0);
        return shader->GetRuntimeShader()->GetRenderQueue() == 3000 && !sub.GetCastsShadows() &&
               sub.GetPass(0)->SetupPassOptions() == kPassForwardBase;
    };
    ASSERT_TRUE(readsTheTags());
    const auto secondRunInChild = [&] {
        // The count has to be read before the clean-up empties the table. The loop then registers
        // one name more than that, which pushes the tags of the text past the numbers they had in
        // the first run; a number remembered from that run would now mean another tag.
        const int before = GetShaderTagCount();
        CleanupTintforge();
        // Every name gets a number no earlier run gave it.
        for (int i = 0; i <= before; ++i)
            GetShaderTagID("Unrelated" + std::to_string(i));
        // The child reports through its exit code, because its expectations would not reach the
        // parent: 0 says that the tags were read correctly.
        std::exit(readsTheTags() ? 0 : 1);
    };
    // The child starts afresh: a forked copy of a process whose GL worker threads are gone can crash.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // The style is a setting for the whole test program, so the earlier one is put back
    // afterwards. In this style the child runs the test again from its beginning, and so makes its
    // own first reading before the clean-up.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(secondRunInChild(), testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST_F(ShaderBuildTest, TheLODLimitPicksTheActiveSubShaderAndThePathSlots)
{
    Shader* shader = MakeShader("Shader \"Lod\" {"
                                " SubShader { LOD 600 Pass { Tags { \"LightMode\" = \"ForwardBase\" } } }"
                                " SubShader { LOD 300 Pass { Tags { \"LightMode\" = \"ForwardBase\" } } }"
                                " SubShader { LOD 100 Pass { Tags { \"LightMode\" = \"Vertex\" } } } }");
    IntShader& runtime = *shader->GetRuntimeShader();
    // A limit of 350 rules out the subshader with LOD 600. The next one, with 300, becomes active
    // and takes the forward slot, and the vertex-lit slot goes to the one with 100. PostLoad has
    // to follow, as it works out the choice again.
    runtime.SetMaximumLOD(350);
    runtime.PostLoad();
    EXPECT_EQ(1, runtime.GetActiveSubShaderIndex());
    EXPECT_EQ(2, runtime.GetPathSubShader(IntShader::kPathVertexLit));
    EXPECT_EQ(1, runtime.GetPathSubShader(IntShader::kPathForward));
    EXPECT_EQ(PathSlots({2, -1, 1, -1}), PathSlotsOf(runtime)) << "no lightmapped or pre-pass subshader";
    // A limit below every LOD leaves no subshader within it. The active index then falls back to
    // 0, so there is still one to ask, but no rendering path gets a slot.
    runtime.SetMaximumLOD(50);
    runtime.PostLoad();
    EXPECT_EQ(0, runtime.GetActiveSubShaderIndex());
    for (int path = 0; path < IntShader::kPathCount; ++path)
        EXPECT_EQ(-1, runtime.GetPathSubShader(path)) << path;

    // A vertex-lit subshader before the forward one takes the forward slot away.
    Shader* order = MakeShader("Shader \"Order\" {"
                               " SubShader { Pass { Tags { \"LightMode\" = \"Vertex\" } } }"
                               " SubShader { Pass { Tags { \"LightMode\" = \"ForwardBase\" } } } }");
    EXPECT_EQ(0, order->GetRuntimeShader()->GetPathSubShader(IntShader::kPathVertexLit));
    EXPECT_EQ(-1, order->GetRuntimeShader()->GetPathSubShader(IntShader::kPathForward));
    EXPECT_EQ(PathSlots({0, -1, -1, -1}), PathSlotsOf(*order->GetRuntimeShader()));

    // Passes that draw whatever the lights (no light mode, lighting off) serve the vertex-lit and forward
    // paths; a sub-shader with a lit pass beside them only the vertex-lit one.
    Shader* always = MakeShader("Shader \"Always\" { SubShader { Pass { } Pass { } } }");
    EXPECT_EQ(5, always->GetRuntimeShader()->GetSubShader(0).GetPathFlags());
    Shader* lit = MakeShader("Shader \"Lit\" { SubShader { Pass { } Pass { Lighting On } } }");
    EXPECT_EQ(1, lit->GetRuntimeShader()->GetSubShader(0).GetPathFlags());
}

TEST_F(ShaderBuildTest, EachLightModeServesItsPathAndTheFirstSubShaderServingAPathTakesIt)
{
    const auto pass = [](const char* mode) {
        return std::string(" Pass { Tags { \"LightMode\" = \"") + mode + "\" } }";
    };
    // The flags hold one bit for each path in the order of the slots: 1 vertex-lit, 2 lightmapped,
    // 4 forward and 8 pre-pass. ShadowCaster and ForwardAdd set none, since passes of those modes
    // alone do not make a subshader serve a path. In the last case the first subshader takes slot
    // 3, and the second takes slots 1 and 2, giving {-1, 1, 1, 0}.
    const struct
    {
        std::string subShaders;
        int flags; // of the first subshader
        PathSlots slots;
    } cases[] = {
        {"SubShader {" + pass("VertexLMRGBM") + " }", 2, {-1, 0, -1, -1}},
        {"SubShader {" + pass("VertexLM") + " }", 2, {-1, 0, -1, -1}},
        {"SubShader {" + pass("PrepassBase") + " }", 8, {-1, -1, -1, 0}},
        {"SubShader {" + pass("PrepassFinal") + " }", 8, {-1, -1, -1, 0}},
        {"SubShader {" + pass("ShadowCaster") + pass("ForwardAdd") + " }", 0, {-1, -1, -1, -1}},
        // A later subshader takes only the paths no earlier one serves.
        {"SubShader {" + pass("ForwardBase") + " } SubShader {" + pass("ForwardBase") + pass("Vertex") + " }", 4,
         {1, -1, 0, -1}},
        {"SubShader {" + pass("PrepassBase") + " } SubShader {" + pass("ForwardBase") + pass("VertexLM") + " }", 8,
         {-1, 1, 1, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.subShaders);
        Shader* shader = MakeShader("Shader \"Paths\" { " + c.subShaders + " }");
        const IntShader& runtime = *shader->GetRuntimeShader();
        EXPECT_EQ(c.flags, runtime.GetSubShader(0).GetPathFlags());
        EXPECT_EQ(c.slots, PathSlotsOf(runtime));
    }
}

TEST_F(ShaderBuildTest, ASubShadersQueueIsItsOwnTagOrElseTheShaders)
{
    // The first subshader is active and untagged: the shader's queue is the geometry queue.
    Shader* shader = MakeShader("Shader \"Queues\" { SubShader { Pass { } }"
                                " SubShader { Tags { \"Queue\" = \"Transparent+2\" } Pass { } }"
                                " SubShader { Pass { } } }");
    const IntShader& runtime = *shader->GetRuntimeShader();
    ASSERT_EQ(3, runtime.GetSubShaderCount());
    // An index outside 0 to 2 gives the shader's own queue and is not an error, and so does a
    // subshader without a queue tag. Subshader 1 has a tag of its own: 3000 + 2 = 3002.
    const int expected[][2] = {{-1, 2000}, {0, 2000}, {1, 3002}, {2, 2000}, {3, 2000}, {INT_MIN, 2000}};
    for (const auto& c : expected)
        EXPECT_EQ(c[1], runtime.GetRenderQueue(c[0])) << "subshader " << c[0];
}

TEST_F(ShaderBuildTest, AProgramForAStageOutsideTheStagesIsRefused)
{
    Shader* shader = MakeShader("Shader \"Vp\" { SubShader { Pass { Program \"vp\" {"
                                " SubProgram \"gles3 \" { \"!!GLES3\" } } } } }");
    Program* program = FirstPass(shader).GetState().GetProgram(kShaderVertex);
    ASSERT_NE(nullptr, program);
    ShaderState taken;
    // The result is the set of vertex inputs that the program reads, as bits. A refused program
    // gives 0, which is how a caller can tell the two apart.
    const uint32_t components = taken.SetProgram(kShaderVertex, program, shader);
    EXPECT_NE(0u, components) << "the vertex program reads the vertex position";
    EXPECT_EQ(program, taken.GetProgram(kShaderVertex));
    // The values just before and just after the valid stages. Besides the result of 0, each slot
    // is checked, so that a write next to the intended one would be noticed.
    for (const int stage : {-1, int(kShaderTypeCount), int(kShaderTypeCount) + 1})
    {
        ShaderState state;
        EXPECT_EQ(0u, state.SetProgram(ShaderType(stage), program, shader)) << stage;
        for (int i = 0; i < kShaderTypeCount; ++i)
            EXPECT_EQ(nullptr, state.GetProgram(i)) << stage;
    }
    ShaderState none;
    // A null program is accepted for a valid stage: it reads no inputs and leaves the slot empty.
    EXPECT_EQ(0u, none.SetProgram(kShaderVertex, nullptr, shader));
    EXPECT_EQ(nullptr, none.GetProgram(kShaderVertex));
}

TEST_F(ShaderBuildTest, FogAndColourMaterialCodesOutsideTheirRangesFallBackToGlobalFogAndNone)
{
    const int cases[][4] = {
        // fog in, fog kept, colour material in, colour material kept
        {-1, -1, 0, 0}, {0, 0, 1, 1}, {3, 3, 2, 2}, {4, -1, 3, 0}, {-2, -1, -1, 0}, {INT_MAX, -1, INT_MIN, 0},
    };
    for (const auto& c : cases)
    {
        ParserShaderState parsed;
        // Fills in the other fields with their defaults, so that just the two codes under test
        // differ from an ordinary state.
        CreateDefaultShaderState(parsed);
        parsed.fogMode = c[0];
        parsed.colorMaterial = c[2];
        ShaderState state;
        std::vector<int> stateProperties;
        PropertyNamesSet names;
        state.FromParsedShaderState(parsed, stateProperties, names);
        // Fog codes from 0 to 3 are real modes, and -1 stands for following the global mode. A
        // code such as 4 or -2 also becomes -1. In the same way colour material 3 or -1 becomes 0.
        EXPECT_EQ(c[1], state.fogMode) << c[0];
        EXPECT_EQ(c[3], state.colorMaterial) << c[2];
    }
}

TEST_F(ShaderBuildTest, UsePassSplitsAtTheLastSlashAndAMissingOneDropsItsSubShader)
{
    // The shader's own name contains a slash, so Base/Inner/P has to be split after Inner; a split
    // at the first slash would look for a shader called Base.
    Shader* base = MakeShader("Shader \"Base/Inner\" { SubShader { Pass { Name \"P\" } Pass { Name \"P\" } } }");
    Shader* user = MakeShader("Shader \"User\" {"
                              " SubShader { UsePass \"Missing/P\" }"
                              " SubShader { UsePass \"Base/Inner/P\" } }");
    ASSERT_TRUE(user->IsSupported());
    IntShader& runtime = *user->GetRuntimeShader();
    // The first subshader refers to a shader that does not exist and is dropped, which moves the
    // second one to index 0. The shader as a whole stays supported.
    ASSERT_EQ(1, runtime.GetSubShaderCount());
    EXPECT_EQ(2, runtime.GetSubShader(0).GetTotalPassCount()) << "both passes of that name";
    // The addresses are equal: a used pass is shared with the shader it comes from and not copied.
    EXPECT_EQ(base->GetRuntimeShader()->GetSubShader(0).GetPass(0), runtime.GetSubShader(0).GetPass(0));
    // The shader that was found is noted once although two of its passes are used, and the name
    // that led nowhere adds nothing.
    EXPECT_EQ(1u, user->GetDependencies().size());

    LogCapture log;
    Shader* bad = MakeShader("Shader \"Bad\" { SubShader { UsePass \"NoSlash\" } }");
    EXPECT_FALSE(bad->IsSupported());
    EXPECT_EQ(1u, log.CountContaining("unable to separate shader/passname part in 'NoSlash'"));
    // Nothing before the slash names no shader; a one-letter shader name is a name.
    Shader* empty = MakeShader("Shader \"Empty\" { SubShader { UsePass \"/P\" } }");
    EXPECT_FALSE(empty->IsSupported());
    EXPECT_EQ(1u, log.CountContaining("unable to separate shader/passname part in '/P'"));
    Shader* letter = MakeShader("Shader \"B\" { SubShader { Pass { Name \"Q\" } } }");
    Shader* shortName = MakeShader("Shader \"Short\" { SubShader { UsePass \"B/Q\" } }");
    ASSERT_TRUE(shortName->IsSupported());
    EXPECT_EQ(&FirstPass(letter), &FirstPass(shortName));
}

TEST_F(ShaderBuildTest, AFallbackAppendsCopiesOfItsSubShadersThatSharePasses)
{
    Shader* fallback = MakeShader("Shader \"Two\" { SubShader { Pass { } } SubShader { Pass { } } }");
    Shader* shader = MakeShader("Shader \"One\" { SubShader { Pass { } } Fallback \"Two\" }");
    IntShader& runtime = *shader->GetRuntimeShader();
    ASSERT_EQ(3, runtime.GetSubShaderCount());
    Pass* shared = fallback->GetRuntimeShader()->GetSubShader(1).GetPass(0);
    // The shader's own subshader stays at index 0 and the fallback's two follow at 1 and 2, so
    // index 2 here matches index 1 there.
    EXPECT_EQ(shared, runtime.GetSubShader(2).GetPass(0));
    EXPECT_EQ(2, shared->GetRefCount());
    // A pass goes, with its stages, when the last shader holding it goes: the shader's own pass first,
    // the shared ones with the fallback.
    const size_t made = m_Device.combinerFlags.size();
    // One for each pass: the shader's own and the two of the fallback. The shader's destruction
    // therefore frees one, and the shared two stay until the fallback goes.
    ASSERT_EQ(3u, made);
    DestroySingleObject(shader);
    EXPECT_EQ(1, m_Device.combinersDeleted);
    EXPECT_EQ(1, shared->GetRefCount());
    DestroySingleObject(fallback);
    EXPECT_EQ(3, m_Device.combinersDeleted);

    LogCapture log;
    MakeShader("Shader \"Lost\" { SubShader { Pass { } } Fallback \"Nowhere\" }");
    EXPECT_EQ(1u, log.CountContaining("Shader 'Lost': fallback shader 'Nowhere' not found"));
}
} // namespace

#include "Runtime/Camera/CameraEffectServices.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/ShaderCameraEffectServices.h"
#include "Tests/Support/RenderTextureCaps.h"

namespace
{
// What FakeCamera returns. Setting it to false plays the situation in which no camera is
// rendering; SetUp turns it on again for each test.
bool g_CameraRenders = true;

// Texture rows start at the top, as on Metal.
class TopDownDevice : public NullGfxDevice
{
public:
    TopDownDevice() { m_UsesOpenGLTextureCoords = false; }
};

// Stands in for the camera query of the grab passes. The fractional pixel size agrees with the
// viewport once it is rounded: 63.6 gives 64 and 32.2 gives 32, the size that the grabbed texture
// must have.
bool FakeCamera(GrabPassCamera& out)
{
    out.pixelWidth = 63.6f;
    out.pixelHeight = 32.2f;
    out.viewport[2] = 64;
    out.viewport[3] = 32;
    out.projection.SetIdentity();
    return g_CameraRenders;
}

// Adds a pool of render textures, their capabilities and the fake camera to the shader fixture.
// TearDown goes in the reverse direction: the grab state is cleared first, because it holds
// textures taken from the pool, then the pool goes, and the base fixture comes last.
class GrabPassTest : public ShaderFixture
{
protected:
    void SetUp() override
    {
        ShaderFixture::SetUp();
        m_Caps.emplace();
        RenderBufferManager::InitRenderBufferManager();
        m_PreviousQuery = GetGrabPassCameraQuery();
        SetGrabPassCameraQuery(&FakeCamera);
        g_CameraRenders = true;
    }
    void TearDown() override
    {
        ClearGrabPassFrameState();
        SetGrabPassCameraQuery(m_PreviousQuery);
        RenderBufferManager::CleanupRenderBufferManager();
        m_Caps.reset();
        ShaderFixture::TearDown();
    }
    // Applies every pass of the shader's subshader in order; the number of grabs the device saw.
    int ApplyAll(Shader* shader)
    {
        const int before = m_Device.CountCalls("GrabIntoRenderTexture");
        const SubShader& sub = shader->GetRuntimeShader()->GetSubShader(0);
        // A grab pass draws nothing, so null is the expected result and does not mean that the
        // pass failed.
        for (int i = 0; i < sub.GetTotalPassCount(); ++i)
            EXPECT_EQ(nullptr, sub.GetPass(i)->ApplyPass(0, nullptr, shader));
        return m_Device.CountCalls("GrabIntoRenderTexture") - before;
    }
    GrabPassCameraQuery m_PreviousQuery = nullptr;
    // Optional, because the capabilities have to be changed after the base SetUp and given back
    // before the base TearDown; a plain member would live from before the one until after the
    // other.
    std::optional<testsupport::ScopedRenderTextureCaps> m_Caps;
};

// Image filters borrow their temporary textures from the pool through the shader module; with no pool
// they get none.
TEST_F(GrabPassTest, ImageFiltersBorrowTemporaryTexturesFromThePoolAndGetNoneWithoutIt)
{
    CameraEffectServices& previous = GetCameraEffectServices();
    RegisterShaderCameraEffectServices();
    // Set once more after the registration, so that the fake camera answers whatever query the
    // module may have put in place.
    SetGrabPassCameraQuery(&FakeCamera);
    CameraEffectServices& services = GetCameraEffectServices();
    RenderTexture* texture = services.GetTempBuffer(48, 24, kDepthFormatNone, kRTFormatARGB32, 0,
                                                    kRTReadWriteDefault, 1);
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(48, texture->GetWidth());
    EXPECT_EQ(24, texture->GetHeight());
    EXPECT_EQ(1u, GetRenderBufferManager().GetTakenCount());
    services.ReleaseTempBuffer(texture);
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
    // Releasing a texture moves it from the taken to the free ones. The pool keeps it for a later
    // request of the same kind and does not destroy it.
    EXPECT_EQ(1u, GetRenderBufferManager().GetFreeCount());

    RenderBufferManager::CleanupRenderBufferManager();
    EXPECT_EQ(nullptr, services.GetTempBuffer(48, 24, kDepthFormatNone, kRTFormatARGB32, 0, kRTReadWriteDefault, 1));
    // The pool is made again because TearDown cleans up the grab state and the pool as it does
    // after any other test of this fixture.
    RenderBufferManager::InitRenderBufferManager();
    SetCameraEffectServices(&previous);
}

TEST_F(GrabPassTest, NamedGrabsCopyOncePerRenderLoopAndUnnamedOnesEachTime)
{
    Shader* shader = MakeShader("Shader \"Grabs\" { SubShader {"
                                " GrabPass { \"_Named\" } GrabPass { \"_Named\" } GrabPass { } GrabPass { } } }");
    ASSERT_TRUE(shader->IsSupported());
    // The two grabs into _Named share one copy and the two unnamed ones make one each, which adds
    // up to 3. The pool then has two textures out: the named one and the later of the unnamed
    // ones.
    EXPECT_EQ(3, ApplyAll(shader));
    EXPECT_EQ(2u, GetRenderBufferManager().GetTakenCount()) << "the first unnamed texture went back first";
    const TexEnv* env = GetGlobalProperties().GetTexEnv(Name("_GrabTexture"));
    ASSERT_NE(nullptr, env);
    EXPECT_NE(nullptr, GetGlobalProperties().GetTexEnv(Name("_Named")));
    RenderTexture* grabbed = static_cast<RenderTexture*>(env->GetTexture());
    ASSERT_NE(nullptr, grabbed);
    EXPECT_EQ(64, grabbed->GetWidth());
    EXPECT_EQ(32, grabbed->GetHeight());
    EXPECT_EQ(kTexGenEyeLinear, env->texGen);
    // A scale of 0.5 takes clip coordinates from -1 to 1 onto texture coordinates from 0 to 1. The
    // fake camera's projection is the identity, so the sign found here comes from the device's row
    // order alone.
    EXPECT_FLOAT_EQ(0.5f, env->GetMatrix().Get(1, 1)) << "texture rows start at the bottom on this device";

    // A device whose texture rows start at the top flips v, unless its projection is inverted.
    TopDownDevice topDown;
    SetGfxDevice(&topDown);
    // The result is ignored, since ApplyAll counts the calls of m_Device and the grabs now go to
    // the other device. _Named was already copied in this render loop, so it is the unnamed grabs
    // that run and set the matrix read below.
    ApplyAll(shader);
    EXPECT_FLOAT_EQ(-0.5f, GetGlobalProperties().GetTexEnv(Name("_GrabTexture"))->GetMatrix().Get(1, 1));
    topDown.SetInvertProjectionMatrix(true);
    ApplyAll(shader);
    EXPECT_FLOAT_EQ(0.5f, GetGlobalProperties().GetTexEnv(Name("_GrabTexture"))->GetMatrix().Get(1, 1));
    // The order matters: clearing the state gives the taken textures back to the pool, the pool
    // then frees them while their device is still the current one, and only after that is the
    // device changed. The device is a local and ends with the test.
    ClearGrabPassFrameState();
    GetRenderBufferManager().Cleanup(); // its textures belong to that device
    SetGfxDevice(&m_Device);

    ClearGrabPassFrameState();
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
    g_CameraRenders = false;
    // The frame state was cleared just before, so _Named would be copied again if a camera were
    // rendering. The 0 therefore comes from the camera query alone.
    EXPECT_EQ(0, ApplyAll(shader)) << "no camera, nothing to grab";
}
} // namespace

namespace
{
TEST_F(ShaderBuildTest, FixedFunctionStagesBindTheChannelsTheirCoordinateGenerationNeeds)
{
    Shader* shader = MakeShader("Shader \"Stages\" { Properties {"
                                " _Env (\"e\", 2D) = \"\" { TexGen SphereMap } _Base (\"b\", 2D) = \"white\" { } }"
                                " SubShader { Pass { SetTexture [_Env] SetTexture [_Base] } } }");
    ASSERT_TRUE(shader->IsSupported());
    const ChannelAssigns& channels = FirstPass(shader).GetChannels();
    EXPECT_EQ(kShaderChannelVertex, channels.GetSourceForTarget(kVertexCompVertex));
    EXPECT_EQ(kShaderChannelNormal, channels.GetSourceForTarget(kVertexCompNormal)) << "sphere map on stage 0";
    EXPECT_EQ(kShaderChannelNone, channels.GetSourceForTarget(kVertexCompTexCoord0));
    EXPECT_EQ(kShaderChannelTexCoord0, channels.GetSourceForTarget(kVertexCompTexCoord1)) << "stage 1 reads UV0";
    EXPECT_EQ(2u, FirstPass(shader).GetTextureStages().size());
    EXPECT_TRUE(FirstPass(shader).GetPropertyNames().Contains(Name("_Env").index));
    // With no state properties the hash is 0, and the property sheet may then be null.
    EXPECT_EQ(0u, ComputeStateBlockValuesHash({}, nullptr));

    // Every generation that reflects or follows the normal reads the normal; object-space generation reads
    // no coordinates.
    for (const char* mode : {"CubeReflect", "CubeNormal"})
    {
        Shader* cube = MakeShader(std::string("Shader \"Cube\" { Properties { _Cube (\"c\", CUBE) = \"\" { TexGen ") +
                                  mode + " } } SubShader { Pass { SetTexture [_Cube] } } }");
        const ChannelAssigns& cubeChannels = FirstPass(cube).GetChannels();
        // The reflected and the normal-based cube both ask for the normal and leave the texture
        // coordinate of stage 0 unbound.
        EXPECT_EQ(kShaderChannelNormal, cubeChannels.GetSourceForTarget(kVertexCompNormal)) << mode;
        EXPECT_EQ(kShaderChannelNone, cubeChannels.GetSourceForTarget(kVertexCompTexCoord0)) << mode;
    }
    Shader* object = MakeShader("Shader \"Obj\" { Properties { _O (\"o\", 2D) = \"\" { TexGen ObjectLinear } }"
                                " SubShader { Pass { SetTexture [_O] } } }");
    EXPECT_EQ(kShaderChannelNone, FirstPass(object).GetChannels().GetSourceForTarget(kVertexCompTexCoord0));
    EXPECT_EQ(kShaderChannelNone, FirstPass(object).GetChannels().GetSourceForTarget(kVertexCompNormal));
}

// A channel bound to every texture coordinate feeds each stage whose texture generates none.
TEST_F(ShaderBuildTest, AChannelBoundToEveryTextureCoordinateFeedsEachStageWithoutGeneration)
{
    Shader* shader = MakeShader("Shader \"Generic\" { Properties { _A (\"a\", 2D) = \"white\" { }"
                                " _S (\"s\", 2D) = \"\" { TexGen SphereMap } _B (\"b\", 2D) = \"white\" { } }"
                                " SubShader { Pass {"
                                " BindChannels { Bind \"vertex\", vertex Bind \"texcoord1\", texcoord }"
                                " SetTexture [_A] SetTexture [_S] SetTexture [_B] } } }");
    ASSERT_TRUE(shader->IsSupported());
    const ChannelAssigns& channels = FirstPass(shader).GetChannels();
    // _A, _S and _B are stages 0, 1 and 2. The bound channel goes to stages 0 and 2, and stage 1
    // makes its own coordinates. Stage 3 has no texture and stays unbound, although the binding
    // speaks of every coordinate.
    ExpectChannelSources(channels, {{kVertexCompVertex, kShaderChannelVertex},
                                    {kVertexCompTexCoord0, kShaderChannelTexCoord1},
                                    {kVertexCompTexCoord1, kShaderChannelNone}, // the sphere map
                                    {kVertexCompTexCoord2, kShaderChannelTexCoord1},
                                    {kVertexCompTexCoord3, kShaderChannelNone},
                                    {kVertexCompTexCoord, kShaderChannelNone}}); // given out to the stages

    // Only the first eight stages have a coordinate set of their own.
    std::string nine;
    // The same texture is used nine times, which makes stages 0 to 8, one more than there are
    // coordinate sets.
    for (int i = 0; i < 9; ++i)
        nine += " SetTexture [_A]";
    Shader* many = MakeShader("Shader \"Nine\" { Properties { _A (\"a\", 2D) = \"white\" { } } SubShader { Pass {"
                              " BindChannels { Bind \"vertex\", vertex Bind \"texcoord1\", texcoord }" +
                              nine + " } } }");
    const ChannelAssigns& nineChannels = FirstPass(many).GetChannels();
    EXPECT_EQ(kShaderChannelTexCoord1, nineChannels.GetSourceForTarget(kVertexCompTexCoord7));
    // A ninth stage would land on the value after kVertexCompTexCoord7, which is not a coordinate
    // set of a stage. Nothing may be bound there.
    EXPECT_EQ(kShaderChannelNone, nineChannels.GetSourceForTarget(VertexComponent(kVertexCompTexCoord7 + 1)));
}

// A fragment program with no vertex program reads its textures' coordinates from the fixed-function
// vertex stage: each texture binds the channel its coordinate generation needs, at its own stage.
TEST_F(ShaderBuildTest, AFragmentProgramAloneBindsTheChannelsItsTexturesCoordinatesNeed)
{
    Shader* shader = MakeShader(
        "Shader \"FragmentOnly\" { Properties { _Base (\"b\", 2D) = \"white\" { }"
        " _Env (\"e\", CUBE) = \"\" { TexGen CubeReflect } _Obj (\"o\", 2D) = \"\" { TexGen ObjectLinear }"
        " _Eye (\"y\", 2D) = \"\" { TexGen EyeLinear } }"
        " SubShader { Pass { Program \"fp\" { SubProgram \"gles3 \" { SetTexture 0 [_Base] 2D"
        " SetTexture 1 [_Env] CUBE SetTexture 2 [_Obj] 2D SetTexture 3 [_Eye] 2D \"!!GLES3\" } } } } }");
    ASSERT_TRUE(shader->IsSupported());
    const ChannelAssigns& channels = FirstPass(shader).GetChannels();
    // Stages are the texture units written in the program. _Base and _Eye, at units 0 and 3, both
    // read the first UV set; the cube at unit 1 asks for the normal, and unit 2 asks for nothing.
    ExpectChannelSources(channels, {{kVertexCompVertex, kShaderChannelVertex},
                                    {kVertexCompTexCoord0, kShaderChannelTexCoord0},
                                    {kVertexCompNormal, kShaderChannelNormal}, // the reflected cube
                                    {kVertexCompTexCoord1, kShaderChannelNone},
                                    {kVertexCompTexCoord2, kShaderChannelNone}, // object-space generation reads no channel
                                    {kVertexCompTexCoord3, kShaderChannelTexCoord0}});
}

// The fixed-function stages hear whether vertex colour or lighting reaches them (lighting, a bound colour
// channel or colour material: any one is enough) and whether specular is added apart.
TEST_F(ShaderBuildTest, FixedFunctionStagesAreToldWhetherVertexColourOrLightingFeedsThem)
{
    const struct
    {
        const char* commands;
        bool vertexColorOrLighting, separateSpecular;
    } cases[] = {
        {"", false, false},
        {"Lighting On", true, false},
        {"BindChannels { Bind \"Vertex\", vertex Bind \"Color\", color }", true, false},
        {"ColorMaterial AmbientAndDiffuse", true, false},
        {"Lighting On SeparateSpecular On", true, true},
    };
    for (const auto& c : cases)
    {
        // The device collects the flags of each combiner it makes, so they are cleared for each
        // case; entry 0 then belongs to the shader built next.
        m_Device.combinerFlags.clear();
        Shader* shader = MakeShader(std::string("Shader \"S\" { SubShader { Pass { ") + c.commands +
                                    " SetTexture [_MainTex] { combine texture * primary } } } }");
        ASSERT_TRUE(shader->IsSupported()) << c.commands;
        ASSERT_EQ(1u, m_Device.combinerFlags.size()) << c.commands;
        // The first flag of the pair is the vertex colour or lighting one and the second is
        // separate specular, in the order of the table's columns.
        EXPECT_EQ(c.vertexColorOrLighting, m_Device.combinerFlags[0].first) << c.commands;
        EXPECT_EQ(c.separateSpecular, m_Device.combinerFlags[0].second) << c.commands;
    }
}

// Each render-state command away from its default reaches the device state of the pass.
TEST_F(ShaderBuildTest, RenderStateCommandsAtOtherValuesReachTheDeviceStates)
{
    // Holds what one pass gives the device. The references start at -1, so the 0 expected for a
    // pass without commands shows that they were really filled in.
    struct States
    {
        GfxBlendState blend;
        GfxDepthState depth;
        GfxRasterState raster;
        GfxStencilState stencil;
        float stencilRef = -1, alphaRef = -1;
    };
    gGraphicsCaps.hasSeparateAlphaBlend = true; // restored by the fixture
    gGraphicsCaps.hasBlendMinMax = true;
    const auto build = [&](const std::string& commands) {
        Shader* shader = MakeShader("Shader \"S\" { SubShader { Pass { " + commands + " } } }");
        States s;
        // Starting from kFuncDisabled, the depth function can show kFuncLEqual below only if the
        // conversion wrote it.
        s.depth.depthFunc = kFuncDisabled;
        s.blend.alphaTest = kFuncDisabled;
        const ShaderState& state = FirstPass(shader).GetState();
        // No property sheet is needed, because the commands in these cases give their values as
        // literals.
        state.ToGfxBlendState(nullptr, s.blend);
        state.ToGfxDepthState(nullptr, s.depth);
        state.ToGfxRasterState(nullptr, s.raster);
        // The stencil conversion takes the cull mode from the raster state, so that one has to be
        // converted first. The cull mode decides which faces get the shared stencil operation.
        state.ToGfxStencilState(nullptr, s.raster.cullMode, s.stencil);
        s.stencilRef = ResolveFloat(state.stencilRef, nullptr);
        s.alphaRef = ResolveFloat(state.alphaRef, nullptr);
        return s;
    };
    // A pass without commands gives the defaults. They are checked first, because a case below
    // proves something only if its value differs from the one found here.
    const States plain = build("");
    EXPECT_EQ(kCullBack, plain.raster.cullMode);
    EXPECT_TRUE(plain.depth.depthWrite);
    EXPECT_EQ(kFuncLEqual, plain.depth.depthFunc);
    // One bit for each colour channel, with alpha lowest: all four make 15, RGB without alpha 14
    // and alpha alone 1.
    EXPECT_EQ(15, plain.blend.renderTargetWriteMask);
    EXPECT_FALSE(plain.stencil.stencilEnable);
    EXPECT_EQ(0.0f, plain.stencilRef);
    EXPECT_FALSE(plain.blend.alphaToMask);

    // Each case brings its own condition, as the commands touch different fields, and gets a
    // freshly built shader, so no case sees the state of another.
    const struct
    {
        const char* commands;
        std::function<bool(const States&)> holds;
    } cases[] = {
        {"Cull Front", [](const States& s) { return s.raster.cullMode == kCullFront; }},
        {"Cull Off", [](const States& s) { return s.raster.cullMode == kCullOff; }},
        {"ZWrite Off", [](const States& s) { return !s.depth.depthWrite; }},
        {"ZTest Greater", [](const States& s) { return s.depth.depthFunc == kFuncGreater; }},
        {"ZTest Always", [](const States& s) { return s.depth.depthFunc == kFuncAlways; }},
        {"ColorMask RGB", [](const States& s) { return s.blend.renderTargetWriteMask == 14; }},
        {"ColorMask A", [](const States& s) { return s.blend.renderTargetWriteMask == 1; }},
        {"ColorMask 0", [](const States& s) { return s.blend.renderTargetWriteMask == 0; }},
        {"Blend SrcAlpha OneMinusSrcAlpha",
         [](const States& s) { return s.blend.srcBlend == kBlendSrcAlpha && s.blend.dstBlend == kBlendOneMinusSrcAlpha; }},
        {"Blend One One, Zero One",
         [](const States& s) {
             // The factors after the comma belong to alpha. They differ from the colour's, so
             // mixing up the two pairs would make the case fail.
             return s.blend.srcBlend == kBlendOne && s.blend.dstBlend == kBlendOne &&
                    s.blend.srcBlendAlpha == kBlendZero && s.blend.dstBlendAlpha == kBlendOne;
         }},
        {"BlendOp Max", [](const States& s) { return s.blend.blendOp == kBlendOpMax; }},
        {"AlphaToMask On", [](const States& s) { return s.blend.alphaToMask; }},
        {"AlphaTest Greater 0.5", [](const States& s) { return s.blend.alphaTest == kFuncGreater && s.alphaRef == 0.5f; }},
        {"Offset 2, 3",
         [](const States& s) { return s.raster.slopeScaledDepthBias == 2.0f && s.raster.depthBias == 3; }},
        {"Stencil { Ref 5 Comp Equal }",
         [](const States& s) { return s.stencilRef == 5.0f && s.stencil.stencilFuncFront == kFuncEqual; }},
        {"Stencil { Comp Equal }", [](const States& s) { return s.stencil.stencilEnable && s.stencilRef == 0.0f; }},
        {"Stencil { ReadMask 7 WriteMask 12 Comp Equal Pass Replace }",
         [](const States& s) {
             // Culling is at its default here, which drops the back faces. The shared commands
             // therefore go to the front, and the back keeps its defaults, Always and Keep.
             return s.stencil.stencilEnable && s.stencil.readMask == 7 && s.stencil.writeMask == 12 &&
                    s.stencil.stencilFuncFront == kFuncEqual && s.stencil.stencilPassOpFront == kStencilOpReplace &&
                    s.stencil.stencilFuncBack == kFuncAlways && s.stencil.stencilPassOpBack == kStencilOpKeep;
         }},
        // The shared stencil operation goes to the faces that are drawn: both without culling, the back
        // ones alone when the front ones are culled.
        {"Cull Off Stencil { Comp Equal Pass Replace }",
         [](const States& s) {
             return s.stencil.stencilFuncFront == kFuncEqual && s.stencil.stencilPassOpFront == kStencilOpReplace &&
                    s.stencil.stencilFuncBack == kFuncEqual && s.stencil.stencilPassOpBack == kStencilOpReplace;
         }},
        {"Cull Front Stencil { Comp Equal Pass Replace }",
         [](const States& s) {
             return s.stencil.stencilFuncBack == kFuncEqual && s.stencil.stencilPassOpBack == kStencilOpReplace &&
                    s.stencil.stencilFuncFront == kFuncAlways && s.stencil.stencilPassOpFront == kStencilOpKeep;
         }},
        {"Stencil { CompBack Less FailBack Zero ZFailBack Invert }",
         [](const States& s) {
             // Commands that name the back faces reach them whatever the culling is. They also
             // switch the stencil on by themselves, while the front stays at Always.
             return s.stencil.stencilEnable && s.stencil.stencilFuncBack == kFuncLess &&
                    s.stencil.stencilFailOpBack == kStencilOpZero && s.stencil.stencilZFailOpBack == kStencilOpInvert &&
                    s.stencil.stencilFuncFront == kFuncAlways;
         }},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(c.holds(build(c.commands))) << c.commands;
}
} // namespace

namespace
{
// A colour given as four numbers is kept as those numbers; one given as a property keeps the property's
// name, for the fixed-function colour, the material colours and the fog colour alike.
TEST_F(ShaderBuildTest, LiteralColoursKeepTheirNumbersAndPropertyColoursTheirNames)
{
    // The member pointer lets one loop check any colour of the state. A null property marks a
    // literal case, whose four numbers are compared; otherwise the numbers are left out and the
    // name is compared.
    struct Case
    {
        const char* commands;
        const VectorVal ShaderState::*field;
        const char* property;
        float literal[4];
    } const cases[] = {
        {"Color (0.25,0.5,0.75,1)", &ShaderState::color, nullptr, {0.25f, 0.5f, 0.75f, 1.0f}},
        {"Color [_Tint]", &ShaderState::color, "_Tint", {}},
        {"Material { Diffuse (1,0,0.5,0.25) }", &ShaderState::matDiffuse, nullptr, {1.0f, 0.0f, 0.5f, 0.25f}},
        {"Material { Ambient [_Amb] }", &ShaderState::matAmbient, "_Amb", {}},
        {"Material { Emission (0,0.125,0,1) }", &ShaderState::matEmission, nullptr, {0.0f, 0.125f, 0.0f, 1.0f}},
        {"Fog { Color (0,1,0,0.5) }", &ShaderState::fogColor, nullptr, {0.0f, 1.0f, 0.0f, 0.5f}},
    };
    for (const auto& c : cases)
    {
        Shader* shader = MakeShader(std::string("Shader \"S\" { SubShader { Pass { ") + c.commands + " } } }");
        const VectorVal& value = FirstPass(shader).GetState().*c.field;
        if (c.property != nullptr)
        {
            EXPECT_EQ(FastPropertyName(c.property).index, value.name.index) << c.commands;
            continue;
        }
        // A literal colour must not carry a name, or it would be looked up among the properties
        // and its numbers ignored.
        EXPECT_FALSE(value.name.IsValid()) << c.commands;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c.literal[i], ResolveFloat(value.val[i], nullptr)) << c.commands << " component " << i;
    }
}
} // namespace

namespace
{
// A pass whose blend needs an operation the device lacks is not supported, and its shader says so; with the
// operation it is.
TEST_F(ShaderBuildTest, ABlendOperationTheDeviceLacksMakesThePassUnsupported)
{
    // Sub and RevSub rest on hasBlendSub, Min and Max on hasBlendMinMax, and Add on neither. Each
    // of the first four is tried with its own capability alone and then with the other one alone,
    // so asking for the wrong flag would show.
    struct Case
    {
        const char* op;
        bool sub, minMax, supported;
    } const cases[] = {
        {"BlendOp Sub", true, false, true},     {"BlendOp Sub", false, true, false},
        {"BlendOp RevSub", true, false, true},  {"BlendOp RevSub", false, true, false},
        {"BlendOp Max", false, true, true},     {"BlendOp Max", true, false, false},
        {"BlendOp Min", false, true, true},     {"BlendOp Min", true, false, false},
        {"BlendOp Add", false, false, true},
        // The alpha's operation alone needs it too.
        {"BlendOp Add, Max", false, true, true}, {"BlendOp Add, Max", true, false, false},
        {"BlendOp Add, Sub", true, false, true}, {"BlendOp Add, Sub", false, true, false},
    };
    // Without separate alpha blending, the alpha must blend as the colour does: its factors and its
    // operation alike.
    const struct
    {
        const char* blend;
        bool supported;
    } alphaCases[] = {{"Blend One One", true},
                      {"Blend One One, One One", true},
                      {"Blend One One, Zero One", false},
                      {"Blend One One, One Zero", false},
                      {"Blend SrcAlpha One, Zero Zero", false},
                      {"Blend One One BlendOp Add, Sub", false}};
    gGraphicsCaps.hasSeparateAlphaBlend = false;
    // Subtraction is available here, so Add, Sub can fail for one reason alone: its alpha
    // operation differs from the colour's. Factors that are written out for alpha but equal the
    // colour's are still accepted.
    gGraphicsCaps.hasBlendSub = true;
    for (const auto& c : alphaCases)
    {
        LogCapture log;
        Shader* shader = MakeShader(std::string("Shader \"A\" { SubShader { Pass { ") + c.blend + " } } }");
        EXPECT_EQ(c.supported, shader->IsSupported()) << c.blend;
    }

    // With separate alpha blending allowed, the remaining cases depend on the blend operations
    // alone, including those that give alpha an operation of its own.
    gGraphicsCaps.hasSeparateAlphaBlend = true;
    for (const Case& c : cases)
    {
        gGraphicsCaps.hasBlendSub = c.sub; // restored by the fixture
        gGraphicsCaps.hasBlendMinMax = c.minMax;
        LogCapture log;
        Shader* shader = MakeShader(std::string("Shader \"S\" { SubShader { Pass { Blend One One ") + c.op + " } } }");
        EXPECT_EQ(c.supported, shader->IsSupported())
            << c.op << (c.sub ? ", subtraction" : "") << (c.minMax ? ", min and max" : "");
        // The message and the result have to agree: it is logged when the pass is refused, and a
        // supported pass logs nothing of the kind.
        EXPECT_EQ(!c.supported, log.Contains("shader state not supported")) << c.op;
    }
}

// The shadow caster and collector passes are found wherever they sit among the passes, the first included, in
// the sub-shader and across the shader.
TEST_F(ShaderBuildTest, ShadowPassesAreFoundAtAnyPlaceAmongThePasses)
{
    const char* caster = "Pass { Tags { \"LightMode\"=\"ShadowCaster\" } }";
    const char* collector = "Pass { Tags { \"LightMode\"=\"ShadowCollector\" } }";
    const char* plain = "Pass { }";
    // The numbers are the expected places among the passes, and -1 says that there is no such
    // pass.
    struct Case
    {
        std::string passes;
        int casterAt, collectorAt;
    } const cases[] = {
        {std::string(caster) + plain + collector, 0, 2},
        {std::string(collector) + caster, 1, 0},
        {std::string(plain) + caster, 1, -1},
        {plain, -1, -1},
    };
    for (const Case& c : cases)
    {
        Shader* shader = MakeShader("Shader \"S\" { SubShader { " + c.passes + " } }");
        const Tintforge::SubShader& sub = shader->GetRuntimeShader()->GetSubShader(0);
        EXPECT_EQ(c.casterAt, sub.GetShadowCasterPassIndex()) << c.passes;
        EXPECT_EQ(c.collectorAt, sub.GetShadowCollectorPassIndex()) << c.passes;
        // Place 0 is a real place, so the test is for 0 or more; treating 0 as nothing found would
        // lose a caster that comes first.
        EXPECT_EQ(c.casterAt >= 0, shader->GetShadowCasterPassToUse(0) != nullptr) << c.passes;
    }
    // A sub-shader without them falls back on the first the shader has in any sub-shader, here the first pass
    // of the second.
    Shader* shader = MakeShader(std::string("Shader \"S\" { SubShader { Pass { } } SubShader { ") + caster +
                                collector + " } }");
    const Tintforge::SubShader& second = shader->GetRuntimeShader()->GetSubShader(1);
    EXPECT_EQ(second.GetPass(0), shader->GetShadowCasterPassToUse(0));
    EXPECT_EQ(second.GetPass(1), shader->GetShadowCollectorPassToUse(0));
    // Each sub-shader with passes of its own, first among them, uses those.
    Shader* both = MakeShader(std::string("Shader \"B\" { SubShader { ") + caster + collector + " } SubShader { " +
                              caster + collector + " } }");
    // Both subshaders have the same two passes, so only the address tells them apart. Subshader 1
    // has to use its own and not the first ones in the shader.
    for (int index : {0, 1})
    {
        const Tintforge::SubShader& sub = both->GetRuntimeShader()->GetSubShader(index);
        EXPECT_EQ(sub.GetPass(0), both->GetShadowCasterPassToUse(index)) << index;
        EXPECT_EQ(sub.GetPass(1), both->GetShadowCollectorPassToUse(index)) << index;
    }
}
} // namespace

namespace
{
// An OpenGL ES 3 device whose programs are GLSL ones that compile without a context; it counts the programs
// it is given back (a threaded device must free them on its own thread).
class GlslDevice : public UploadCapturingDevice
{
public:
    GlslDevice() { m_Renderer = kGfxRendererOpenGLES30; }
    void DestroyGpuProgram(GpuProgram* program) override
    {
        // Counting is an extra; the call to the base class still has to follow, because that is
        // what frees the program.
        ++destroyed;
        UploadCapturingDevice::DestroyGpuProgram(program);
    }
    int destroyed = 0;
};

// A GPU program that compiles nothing and reports itself as a GLSL one, the kind that needs a
// vertex and a fragment program together. The constructor and the destructor keep s_Live in step,
// so a test can see when programs are freed.
class GlslStandIn : public GpuProgram
{
public:
    GlslStandIn()
    {
        m_ImplType = kShaderImplGLSL;
        ++s_Live;
    }
    ~GlslStandIn() override { --s_Live; }
    void ApplyGpuProgram(const GpuProgramParameters&, const uint8_t*) override {}
    static int s_Live;
};
int GlslStandIn::s_Live = 0;

// Ignores the text and the output and succeeds each time, handing over a new object. Each
// sub-program built through it adds one to s_Live.
GpuProgram* MakeGlslStandIn(const std::string&, CreateGpuProgramOutput&)
{
    return new GlslStandIn();
}

// A GLSL fragment program with no vertex program to pair with draws with the error shader's first pass, and
// its shader is queued to become the error shader.
TEST_F(ShaderBuildTest, ALoneGlslFragmentProgramDrawsWithTheErrorShadersPass)
{
    GlslDevice device;
    SetGfxDevice(&device);
    // The factory has to be in place before the first shader is made, as it supplies the programs
    // for the gles3 sub-programs in these texts.
    SetGpuProgramFactory(kGpuProgramGLES3, &MakeGlslStandIn);
    const auto program = [](const char* kind) {
        return std::string(" Program \"") + kind + "\" { SubProgram \"gles3 \" { \"!!GLES3 " + kind + "\" } }";
    };
    Shader* error = MakeShader("Shader \"Hidden/InternalErrorShader\" { SubShader { Pass {" + program("vp") +
                              program("fp") + " } } }");
    Shader::SetDefaultShaderForTests(error);
    Shader* lone = MakeShader("Shader \"Lone\" { SubShader { Pass {" + program("fp") + " } } }");
    Shader* paired = MakeShader("Shader \"Paired\" { SubShader { Pass {" + program("vp") + program("fp") + " } } }");
    // Having no vertex program does not make the shader unsupported when it is built; it comes to
    // light when the programs for drawing are chosen.
    ASSERT_TRUE(lone->IsSupported());
    const ShaderState& errorState = FirstPass(error).GetState();
    // The queue is global, so the checks compare with its length at this point and do not expect
    // it to start empty.
    const size_t queued = Shader::GetShadersWithErrorsCount();

    SubProgram* chosen[kShaderTypeCount] = {};
    // Choosing the programs has two effects for the lone shader: both stages come from the error
    // shader's first pass, so the pair matches, and the shader joins the queue.
    FirstPass(lone).GetState().FindSubProgramsToUse(lone, chosen);
    EXPECT_EQ(errorState.GetProgram(kShaderVertex)->GetSubProgram(0), chosen[kShaderVertex]);
    EXPECT_EQ(errorState.GetProgram(kShaderFragment)->GetSubProgram(0), chosen[kShaderFragment]);
    EXPECT_EQ(queued + 1, Shader::GetShadersWithErrorsCount());

    // With its vertex program it draws with its own.
    const ShaderState& pairedState = FirstPass(paired).GetState();
    FirstPass(paired).GetState().FindSubProgramsToUse(paired, chosen);
    EXPECT_EQ(pairedState.GetProgram(kShaderVertex)->GetSubProgram(0), chosen[kShaderVertex]);
    EXPECT_EQ(pairedState.GetProgram(kShaderFragment)->GetSubProgram(0), chosen[kShaderFragment]);
    EXPECT_EQ(queued + 1, Shader::GetShadersWithErrorsCount());

    // Two programs of the error shader, one of the lone shader and two of the paired one make 5.
    EXPECT_EQ(5, GlslStandIn::s_Live);
    // Handling the queue replaces the lone shader's build with the error shader's, which frees one
    // program and leaves 4. Destroying both shaders then frees the pair, and 2 remain.
    Shader::HandleShadersWithErrors();
    EXPECT_FALSE(lone->IsSupported());
    EXPECT_TRUE(paired->IsSupported());
    EXPECT_EQ(4, GlslStandIn::s_Live) << "the lone program went with its shader's own build";
    for (Shader* shader : {lone, paired})
        DestroySingleObject(shader);
    EXPECT_EQ(2, GlslStandIn::s_Live) << "a shader's programs go with it; the error shader's stay";
    // The error shader is first given up as the default and then destroyed, so that the default
    // never refers to a shader that is gone.
    Shader::UnloadDefaultTintforgeShader();
    DestroySingleObject(error);
    EXPECT_EQ(0, GlslStandIn::s_Live);
    EXPECT_EQ(5, device.destroyed) << "every program went back through the device";
    Shader::ResetDefaultShadersForTests();
    SetGpuProgramFactory(kGpuProgramGLES3, nullptr);
    // The device is a local, so the fixture's own has to be current again before the test ends. By
    // now the programs made on the local one have been destroyed.
    SetGfxDevice(&m_Device);
}
} // namespace
