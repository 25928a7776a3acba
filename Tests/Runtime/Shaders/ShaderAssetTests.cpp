// The shader asset and the parse entry: error lists, the error shader, the per-frame swap of failed
// shaders and finding shaders by name.
#include <gtest/gtest.h>

#include "External/tintforge/Library/ParserShader.h"
#include "External/tintforge/Library/ShaderErrors.h"
#include "Runtime/Graphics/ScreenClearShader.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Shaders/IntShader.h"
#include "Runtime/Shaders/ParseShader.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"
#include "Tests/Runtime/Shaders/ShaderFixture.h"
#include "Tests/Support/LogCapture.h"

using namespace Tintforge;

namespace
{
using ShaderAssetTest = ShaderFixture;

// Parses on the recording device; the error messages joined.
IntShader* Parse(const std::string& text, ShaderErrors& errors)
{
    // The dependencies and the parsed form are dropped when the helper returns. The caller gets
    // the runtime shader alone, which it has to delete, or null.
    ShaderDependencyList dependencies;
    std::unique_ptr<ParserShader> parsed;
    return ParseShader(text.data(), text.size(), dependencies, false, parsed, errors, kGfxRendererNull, nullptr);
}

// Gives the first entry whose message contains the piece, or null if none does. The pointer leads
// into the list of errors, so that object has to outlive it unchanged.
const ShaderErrors::ShaderError* FindError(const ShaderErrors& errors, const std::string& piece)
{
    for (const ShaderErrors::ShaderError& e : errors.GetErrors())
        if (e.message.find(piece) != std::string::npos)
            return &e;
    return nullptr;
}

TEST_F(ShaderAssetTest, TheParseEntryRefusesErrorsAndReportsShadersThatCannotRun)
{
    ShaderErrors errors;
    EXPECT_EQ(nullptr, Parse("Shader \"E\" {\n#error broken here\nSubShader { Pass { } } }", errors));
    EXPECT_NE(nullptr, FindError(errors, "broken here"));

    // SrcColor as a source factor needs a capability the device lacks.
    gGraphicsCaps.hasBlendSrcDstColor = false;
    const std::string body = "SubShader { Pass { Blend SrcColor Zero } }";
    ShaderErrors cannotRun;
    EXPECT_EQ(nullptr, Parse("Shader \"C\" { " + body + " }", cannotRun));
    const ShaderErrors::ShaderError* e = FindError(cannotRun, "No subshaders can run on this graphics card");
    ASSERT_NE(nullptr, e);
    // The report concerns the shader as a whole, so it carries -1 instead of a line of the text.
    EXPECT_EQ(-1, e->line);
    EXPECT_TRUE(e->warning);
    ShaderErrors silent;
    // Fallback Off declares that having nothing to run is acceptable: the result is still null,
    // but no entry is added to the list.
    EXPECT_EQ(nullptr, Parse("Shader \"C\" { " + body + " Fallback Off }", silent));
    EXPECT_TRUE(silent.IsEmpty());

    ShaderErrors fine;
    IntShader* runtime = Parse(kPlainShaderText, fine);
    ASSERT_NE(nullptr, runtime);
    EXPECT_EQ(1, runtime->GetSubShaderCount());
    delete runtime;
}

TEST_F(ShaderAssetTest, AnUnparseableShaderDrawsAsTheErrorShaderAndKeepsItsName)
{
    // The error shader has to exist before the broken one is made, because its runtime shader is
    // what the broken one takes over.
    Shader* error = MakeErrorShader();
    EXPECT_FALSE(error->IsSupported()) << "the error shader itself counts as unsupported";
    LogCapture log;
    // Blend without factors stops the parser. The shader's name stands before that point in the
    // text, which is why it can still be kept.
    Shader* broken = MakeShader("Shader \"Broken\" { SubShader { Pass { Blend } } }");
    EXPECT_EQ(1u, log.CountContaining("Unsupported: 'Broken' - Setting to default shader."));
    EXPECT_FALSE(broken->IsSupported());
    EXPECT_STREQ("Broken", broken->GetName());
    EXPECT_EQ(Shader::GetDefaultRuntimeShader(), broken->GetRuntimeShader());
    EXPECT_NE(nullptr, broken->SetPass(0, 0, 0, nullptr)) << "drawn with the error shader's pass";

    // Text that breaks off before the name leaves the name empty.
    Shader* nameless = MakeShader("Shader");
    EXPECT_STREQ("", nameless->GetName());
}

// The data builder parses shaders with no graphics device: a shader that parses keeps what it parsed.
TEST_F(ShaderAssetTest, WithoutADeviceAShaderKeepsWhatItParsed)
{
    // With an error shader in place the default runtime shader is not null, so the later check
    // that the plain shader holds a different one has a meaning.
    MakeErrorShader();
    SetGfxDevice(nullptr);
    LogCapture log;
    Shader* plain = MakeShader("Shader \"Kept\" { Properties { _Gloss (\"g\", Float) = 0.5 } SubShader { Pass { } } }");
    // The device goes back before the first ASSERT, which could leave the test early and let the
    // fixture's tear-down and later tests run without one.
    SetGfxDevice(&m_Device);
    ASSERT_NE(nullptr, plain->GetRuntimeShader());
    EXPECT_NE(Shader::GetDefaultRuntimeShader(), plain->GetRuntimeShader());
    EXPECT_EQ(1, plain->GetRuntimeShader()->GetSubShaderCount());
    ASSERT_NE(nullptr, plain->GetRuntimeShader()->GetDefaultProperties());
    EXPECT_EQ(0.5f, *plain->GetRuntimeShader()->GetDefaultProperties()->GetFloat(Name("_Gloss")));
    EXPECT_EQ(0u, log.CountContaining("Setting to default shader")) << log.All();
}

// A shader the loading thread finds standing in as the error shader is parsed again on the main thread when
// it is next needed.
TEST_F(ShaderAssetTest, AStandInShaderLoadedOnTheLoadingThreadIsParsedAgainWhenNeeded)
{
    MakeErrorShader();
    LogCapture log;
    Shader* broken = MakeShader("Shader \"Broken\" { SubShader { Pass { Blend } } }");
    Shader* fine = MakeShader(kPlainShaderText);
    ASSERT_EQ(Shader::GetDefaultRuntimeShader(), broken->GetRuntimeShader());
    const IntShader* own = fine->GetRuntimeShader();
    // Both calls run on the test's own thread; what counts is their effect. The shader that stands
    // in gives up the shared runtime shader and is flagged for parsing, while the other keeps the
    // very object it had.
    for (Shader* shader : {broken, fine})
        shader->AwakeFromLoadThreaded();
    EXPECT_TRUE(broken->NeedsParsing());
    EXPECT_EQ(nullptr, broken->GetRuntimeShader());
    EXPECT_FALSE(fine->NeedsParsing()) << "a shader that runs keeps what it parsed";
    EXPECT_EQ(own, fine->GetRuntimeShader());

    ParseShaderIfNeeded(broken);
    EXPECT_FALSE(broken->NeedsParsing());
    EXPECT_EQ(Shader::GetDefaultRuntimeShader(), broken->GetRuntimeShader()) << "parsed again, still broken";
    EXPECT_STREQ("Broken", broken->GetName());
    ParseShaderIfNeeded(nullptr);
}

// A written shader looks its names up among its dependencies once read back, however it was made.
TEST_F(ShaderAssetTest, AWrittenShaderReadsBackBakedWithItsText)
{
    Shader* source = MakeShader(kPlainShaderText);
    ASSERT_FALSE(source->GetShaderIsBaked());
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    StreamedBinaryWrite write;
    write.GetCachedWriter().InitWrite(sink);
    source->VirtualRedirectTransfer(write);
    // The transfer goes through a cached writer, so the bytes may be read back only after this
    // call has finished the writing.
    write.GetCachedWriter().CompleteWriting();
    EXPECT_FALSE(source->GetShaderIsBaked()) << "writing leaves the shader itself as it was";

    Shader* read = Create<Shader>();
    MemoryCacheReader input(bytes);
    StreamedBinaryRead transfer;
    transfer.GetCachedReader().InitRead(input, 0, bytes.size());
    read->VirtualRedirectTransfer(transfer);
    read->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_TRUE(read->GetShaderIsBaked());
    EXPECT_EQ(source->GetScript(), read->GetScript());
    EXPECT_TRUE(read->IsSupported());
}

TEST_F(ShaderAssetTest, WithoutTheErrorShaderUnsupportedShadersDrawNothingAndTheLossIsLoggedOnce)
{
    LogCapture log;
    EXPECT_EQ(nullptr, Shader::GetDefault());
    // The second request shows that the failed search is remembered: it gives null again, but the
    // log still holds one message.
    EXPECT_EQ(nullptr, Shader::GetDefault());
    EXPECT_EQ(1u, log.CountContaining("Internal-ErrorShader.shader"));
    Shader* broken = MakeShader("Shader \"Broken\" { SubShader { Pass { Blend } } }");
    EXPECT_FALSE(broken->IsSupported());
    // An unchanged length of the call log shows that SetPass sent nothing at all to the device.
    const size_t calls = m_Device.GetCallLog().size();
    EXPECT_EQ(nullptr, broken->SetPass(0, 0, 0, nullptr));
    EXPECT_EQ(calls, m_Device.GetCallLog().size());
}

TEST_F(ShaderAssetTest, AShaderQueuedTwiceInAFrameIsSwappedOnce)
{
    MakeErrorShader();
    Shader* shader = MakeShader(kPlainShaderText);
    ASSERT_TRUE(shader->IsSupported());
    Shader::MarkShaderHasErrors(shader);
    Shader::MarkShaderHasErrors(shader);
    Shader::MarkShaderHasErrors(nullptr);
    // Queueing filters nothing: the duplicate and the null each count, so three calls give three
    // entries. Handling the queue has to cope with both.
    EXPECT_EQ(3u, Shader::GetShadersWithErrorsCount());
    // The shader module's record fills the loop slot and its start-up and clean-up steps.
    for (EngineStepSlot step : {kEngineStepInitializeShaderSystem, kEngineStepLoadDefaultShaders, kEngineStepCleanupShaders})
        EXPECT_NE(nullptr, GetModuleHooks().engineSteps[step]);
    // Runs the shader step of the player loop by hand. It empties the queue and puts the error
    // shader in place of the queued one, even though that one parsed without trouble.
    CallPlayerLoopHook(kPlayerLoopHookHandleShadersWithErrors);
    EXPECT_EQ(0u, Shader::GetShadersWithErrorsCount());
    EXPECT_FALSE(shader->IsSupported());
    EXPECT_EQ(Shader::GetDefaultRuntimeShader(), shader->GetRuntimeShader());
}

TEST_F(ShaderAssetTest, WithoutTheBuiltInClearShaderTheScreenClearHasNoPassesAndDrawsNothing)
{
    {
        LogCapture log; // the missing default shader is reported
        // The step is called through the hook table, with no built-in shader loaded. It still has
        // to leave a clear shader behind, one without passes, so that callers need not check for
        // null.
        GetModuleHooks().engineSteps[kEngineStepLoadDefaultShaders]();
    }
    ScreenClearShader* clear = GetScreenClearShader();
    ASSERT_NE(nullptr, clear);
    EXPECT_EQ(0, clear->GetActiveSubShaderPassCount());
    const size_t calls = m_Device.GetCallLog().size();
    clear->ApplyPass(0, nullptr);
    EXPECT_EQ(calls, m_Device.GetCallLog().size());
    SetScreenClearShader(nullptr);
}

TEST_F(ShaderAssetTest, ReloadingParsesEveryShaderAgainExceptTheErrorShader)
{
    Shader* error = MakeErrorShader();
    Shader* shader = MakeShader(kPlainShaderText);
    const IntShader* errorRuntime = error->GetRuntimeShader();
    Shader::ReloadAllShaders();
    EXPECT_TRUE(shader->IsSupported());
    EXPECT_NE(nullptr, shader->GetRuntimeShader());
    EXPECT_EQ(errorRuntime, error->GetRuntimeShader());
}

TEST_F(ShaderAssetTest, LegacyAndBakedNamesFindTheirShaders)
{
    Shader* specular = MakeShader("Shader \"Specular\" { SubShader { Pass { } } }");
    std::vector<PPtr<Shader>> dependencies;
    // The leading space belongs to the legacy name; without it the lookup on the next line finds
    // nothing.
    EXPECT_EQ(specular, FindTintforgeShader(" Glossy", dependencies, false));
    EXPECT_EQ(nullptr, FindTintforgeShader("Glossy", dependencies, false));
    FindTintforgeShader("Specular", dependencies, false);
    // Specular was found twice, by its legacy name and by its own, and the failed lookup added
    // nothing, so the list has one entry.
    EXPECT_EQ(1u, dependencies.size()) << "noted once";

    Shader* transparent = MakeShader("Shader \"Transparent/Diffuse\" { SubShader { Pass { } } }");
    // In baked mode the given list is what gets searched. The legacy name Alpha/Diffuse is first
    // turned into Transparent/Diffuse, a bare Diffuse does not match the end of that name, and the
    // list does not grow.
    std::vector<PPtr<Shader>> baked = {PPtr<Shader>(specular), PPtr<Shader>(transparent)};
    EXPECT_EQ(transparent, FindTintforgeShader("Alpha/Diffuse", baked, true));
    EXPECT_EQ(nullptr, FindTintforgeShader("Diffuse", baked, true));
    EXPECT_EQ(2u, baked.size());
    EXPECT_STREQ("Transparent/Diffuse", GetNonLegacyShaderName("Alpha/Diffuse"));
    EXPECT_EQ(nullptr, GetNonLegacyShaderName("alpha/diffuse"));
}
} // namespace

#include "Runtime/Shaders/BuiltinShaderTexts.h"

namespace
{
TEST_F(ShaderAssetTest, TheBuiltinTextsParseIntoTheErrorClearAndPlaceholderShaders)
{
    LogCapture log;
    Shader* error = MakeShader(builtinshaders::GetErrorShaderText());
    ASSERT_TRUE(error->IsSupported()) << log.All();
    EXPECT_STREQ(builtinshaders::kErrorShaderName, error->GetName());
    // Installed before the other two texts are parsed, so that a failure there would show up as
    // the error shader and IsSupported would be false.
    Shader::SetDefaultShaderForTests(error);

    Shader* clear = MakeShader(builtinshaders::GetClearShaderText());
    ASSERT_TRUE(clear->IsSupported()) << log.All();
    EXPECT_EQ(8, clear->GetRuntimeShader()->GetActiveSubShader().GetValidPassCount());
    EXPECT_EQ(nullptr, clear->GetShadowCasterPassToUse(0));

    Shader* later = MakeShader(builtinshaders::MakeFallbackShaderText("Hidden/Internal-Halo"));
    ASSERT_TRUE(later->IsSupported()) << log.All();
    EXPECT_STREQ("Hidden/Internal-Halo", later->GetName());
    // The fallback text takes the name it is given, while its subshaders match those of the error
    // shader in number.
    EXPECT_EQ(error->GetRuntimeShader()->GetSubShaderCount(), later->GetRuntimeShader()->GetSubShaderCount());
    EXPECT_EQ(0u, log.Count()) << log.All();
}
} // namespace

namespace
{
// A pass is found by the value of its light-mode tag in any letter case, in the first sub-shader that has
// one; a mode no pass names finds none.
TEST_F(ShaderAssetTest, LightModePassesAreFoundWhateverTheLetterCase)
{
    // The first subshader has no tags and is passed over. The second has both shadow passes, with
    // the letter case changed in the tag's key as well as in its value, and wins over the third,
    // which also has a caster.
    ShaderErrors errors;
    IntShader* runtime = Parse("Shader \"L\" { SubShader { Pass { } }\n"
                               "SubShader { Pass { } Pass { Tags { \"lightmode\"=\"shadowcaster\" } }\n"
                               "Pass { Tags { \"LightMode\"=\"SHADOWCOLLECTOR\" } } }\n"
                               "SubShader { Pass { Tags { \"LightMode\"=\"ShadowCaster\" } } } }",
                               errors);
    ASSERT_NE(nullptr, runtime) << errors.GetErrors().size();
    ASSERT_EQ(3, runtime->GetSubShaderCount());
    EXPECT_EQ(runtime->GetSubShader(1).GetPass(1), FindLightModePass(runtime, kPassShadowCaster));
    EXPECT_EQ(runtime->GetSubShader(1).GetPass(2), FindLightModePass(runtime, kPassShadowCollector));
    EXPECT_EQ(nullptr, FindLightModePass(runtime, kPassPrepassFinal));
    delete runtime;

    IntShader* plain = Parse(kPlainShaderText, errors);
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ(nullptr, FindLightModePass(plain, kPassShadowCaster));
    delete plain;
}
} // namespace
