// Device creation from the shell's API choice, the shared capability post-initialisation and the
// whole-word extension lookup.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
// Runs device creation without a GPU by replacing its hooks: the API source returns s_SelectedAPI,
// and the creator chosen from it notes its renderer in s_Created and returns a null device, which
// becomes the current one. The fixture installs these hooks before each of its tests and removes
// them afterwards, together with the saved capabilities. The remaining tests need no fixture: they
// check a new GraphicsCaps record, the creation flags in a process of their own, and the search in
// a GL extension list.
int s_SelectedAPI = 0;
GfxDeviceRenderer s_Created = kGfxRendererNull;

// Each renderer gets its own instance, so the value left in s_Created shows which registered
// creator was called. The new device belongs to whoever receives it.
template <GfxDeviceRenderer R>
GfxDevice* FakeCreator()
{
    s_Created = R;
    return new NullGfxDevice();
}

class GfxDeviceSetupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedCaps = gGraphicsCaps;
        m_PreviousDevice = GetUncheckedGfxDevice();
        SetGfxDeviceCreator(kGfxRendererOpenGLES20Mobile, &FakeCreator<kGfxRendererOpenGLES20Mobile>);
        SetGfxDeviceCreator(kGfxRendererOpenGLES30, &FakeCreator<kGfxRendererOpenGLES30>);
        SetGfxDeviceCreator(kGfxRendererMetal, &FakeCreator<kGfxRendererMetal>);
        SetSelectedGraphicsAPISource([] { return s_SelectedAPI; });
    }
    void TearDown() override
    {
        // Frees the device that the test left current. A test that ended without one leaves null
        // here, which delete accepts.
        delete GetUncheckedGfxDevice();
        SetGfxDevice(m_PreviousDevice);
        ResetGfxDeviceCreators();
        // The source and the creators are process-wide, so leaving them in place would hand fake
        // devices to later tests.
        SetSelectedGraphicsAPISource(nullptr);
        gGraphicsCaps = m_SavedCaps;
    }

    GraphicsCaps m_SavedCaps;
    GfxDevice* m_PreviousDevice = nullptr;
};

TEST_F(GfxDeviceSetupTest, TheSelectedAPIReachesItsCreator)
{
    const struct
    {
        int api;
        GfxDeviceRenderer creator;
    } cases[] = {{2, kGfxRendererOpenGLES20Mobile}, {3, kGfxRendererOpenGLES30}, {4, kGfxRendererMetal}};
    for (const auto& c : cases)
    {
        s_SelectedAPI = c.api;
        // Cleared for each case, so a creator that was not called cannot pass on the value left by
        // the case before.
        s_Created = kGfxRendererNull;
        delete GetUncheckedGfxDevice();
        EXPECT_TRUE(InitializeGfxDevice());
        EXPECT_EQ(c.creator, s_Created);
        EXPECT_NE(nullptr, GetUncheckedGfxDevice());
        // Never a threaded client, whatever the processor count.
        EXPECT_EQ(kGfxThreadingModeDirect, GetGfxThreadingMode());
        EXPECT_EQ(0, g_ForcedGfxThreadingMode);
        EXPECT_NE(0u, GetLastGfxDeviceCreationFlags() & 4u);
    }
}

TEST_F(GfxDeviceSetupTest, AnyOtherAPIGivesTheNullRendererAndNoDevice)
{
    // Values on both sides of the accepted 2 to 4, including a negative one.
    for (int api : {0, 1, 5, -1})
    {
        s_SelectedAPI = api;
        delete GetUncheckedGfxDevice();
        // Clears the pointer to the deleted device. The null check below then proves that the
        // failed call installed nothing, and the next round's delete gets null.
        SetGfxDevice(nullptr);
        EXPECT_EQ(kGfxRendererNull, GetRendererForSelectedAPI(api));
        EXPECT_FALSE(InitializeGfxDevice());
        EXPECT_EQ(nullptr, GetUncheckedGfxDevice());
    }
    // Asking for the null renderer directly gives no device either, without going through the API
    // choice.
    EXPECT_EQ(nullptr, CreateRealGfxDevice(kGfxRendererNull, false));
}

TEST_F(GfxDeviceSetupTest, PrePassNeedsTheGPUFlagsAnd450MBOrUnknownMemory)
{
    GraphicsCaps caps;
    // Turns on the other conditions first, so that in the table below the memory size alone
    // decides.
    caps.shaderCaps = 30;
    caps.hasRenderToTexture = true;
    caps.supportsRenderTextureFormat[1] = true;
    caps.hasRenderTargetStencil = true;
    caps.hasTwoSidedStencil = true;
    // The limit is inclusive: 449 fails and 450 passes. A size of 0 means unknown and passes as
    // well, so it must not be compared as a small number.
    const struct
    {
        int memory;
        bool prePass;
    } cases[] = {{449, false}, {450, true}, {0, true}, {4096, true}};
    for (const auto& c : cases)
    {
        caps.SharedCapsPostInitialize(c.memory);
        EXPECT_EQ(c.prePass, caps.hasPrePassRenderLoop) << c.memory;
    }
    // The flag is still true from the 4096 case, so this also shows that it is worked out anew and
    // can go back to false, not just be switched on.
    caps.hasTwoSidedStencil = false;
    caps.SharedCapsPostInitialize(1024);
    EXPECT_FALSE(caps.hasPrePassRenderLoop);
}

TEST(GraphicsCaps, DefaultsOfTheRecord)
{
    GraphicsCaps caps;
    EXPECT_EQ(20, caps.shaderCaps);
    EXPECT_EQ(16.0f, caps.videoMemoryMB);
    EXPECT_EQ(128, caps.maxRenderTextureSize);
    EXPECT_TRUE(caps.supportsTextureFormat[14]);
    EXPECT_FALSE(caps.supportsTextureFormat[15]);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[7]);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[9]);
    EXPECT_FALSE(caps.supportsRenderTextureFormat[1]);
    EXPECT_TRUE(caps.clearIgnoresViewport);
    EXPECT_TRUE(caps.CheckGPUSupported().empty());
}

// A record no back end has filled: the least capable GPU, every optional feature off, the few always-on
// paths on, every OpenGL ES limit 0.
TEST(GraphicsCaps, AnUnfilledRecordOffersNoOptionalFeature)
{
    // Checked straight after construction, with no call that could fill anything in.
    const GraphicsCaps caps;
    // Each row carries its field's name because one expectation in a loop checks them all, and its
    // line number would not tell which field failed. A field added to GraphicsCaps is not covered
    // until it gets a row here or in the flag tables.
    const struct
    {
        const char* name;
        int value, expected;
    } numbers[] = {
        {"vendorID", caps.vendorID, 0},
        {"rendererID", caps.rendererID, 0},
        {"shaderCaps", caps.shaderCaps, 20},
        {"metalMarker", caps.metalMarker, 0},
        {"maxLights", caps.maxLights, 8},
        {"maxAnisoLevel", caps.maxAnisoLevel, 1},
        {"maxTexImageUnits", caps.maxTexImageUnits, 8},
        {"maxTexCoords", caps.maxTexCoords, 1},
        {"maxTexUnits", caps.maxTexUnits, 1},
        {"maxTextureSize", caps.maxTextureSize, 256},
        {"maxCubeMapSize", caps.maxCubeMapSize, 64},
        {"maxRenderTextureSize", caps.maxRenderTextureSize, 128},
        {"maxMRTs", caps.maxMRTs, 1},
        {"npot", caps.npot, 0},
        {"npotRT", caps.npotRT, 0},
        {"gles.maxAttributes", int(caps.gles.maxAttributes), 0},
        {"gles.maxVaryings", int(caps.gles.maxVaryings), 0},
        {"gles.maxSamples", int(caps.gles.maxSamples), 0},
        {"gles.maxVertexTextureUnits", int(caps.gles.maxVertexTextureUnits), 0},
        {"gles.maxSamplesQueryEnum", int(caps.gles.maxSamplesQueryEnum), 0},
        {"gles.halfFloatType", int(caps.gles.halfFloatType), 0},
        {"gles.maxUniformBlockSize", int(caps.gles.maxUniformBlockSize), 0},
        {"gles.maxVertexUniformComponents", int(caps.gles.maxVertexUniformComponents), 0},
    };
    for (const auto& n : numbers)
        EXPECT_EQ(n.expected, n.value) << n.name;
    // Two arrays of the same row type: flags that must start true, then flags that must start
    // false. Moving a row between them changes the expected default.
    const struct
    {
        const char* name;
        bool value;
    } on[] = {
        {"hasFixedFunction", caps.hasFixedFunction},
        {"clearIgnoresViewport", caps.clearIgnoresViewport},
        {"forwardShadowFlag", caps.forwardShadowFlag},
        {"forwardLoopFlag", caps.forwardLoopFlag},
        {"passSupportFlag", caps.passSupportFlag},
    }, off[] = {
        {"hasAnisoFilter", caps.hasAnisoFilter},
        {"hasMipLevelBias", caps.hasMipLevelBias},
        {"hasMipMaxLevel", caps.hasMipMaxLevel},
        {"hasMultiSample", caps.hasMultiSample},
        {"hasBlendSrcDstColor", caps.hasBlendSrcDstColor},
        {"hasSeparateAlphaBlend", caps.hasSeparateAlphaBlend},
        {"hasBlendSub", caps.hasBlendSub},
        {"hasBlendMinMax", caps.hasBlendMinMax},
        {"hasBlendLogicOps", caps.hasBlendLogicOps},
        {"canCompressOnLoad", caps.canCompressOnLoad},
        {"metalMipFlag", caps.metalMipFlag},
        {"hasRenderTextureMips", caps.hasRenderTextureMips},
        {"has3DTexture", caps.has3DTexture},
        {"npotRestrictedFlag", caps.npotRestrictedFlag},
        {"hasSRGBReadWrite", caps.hasSRGBReadWrite},
        {"hasRenderToTexture", caps.hasRenderToTexture},
        {"hasRenderToCubemap", caps.hasRenderToCubemap},
        {"hasPackedDepthStencil", caps.hasPackedDepthStencil},
        {"hasRenderTargetStencil", caps.hasRenderTargetStencil},
        {"hasNativeDepthTexture", caps.hasNativeDepthTexture},
        {"hasStencilInDepthTexture", caps.hasStencilInDepthTexture},
        {"hasNativeShadowMap", caps.hasNativeShadowMap},
        {"clearOnRenderTargetStart", caps.clearOnRenderTargetStart},
        {"hasTwoSidedStencil", caps.hasTwoSidedStencil},
        {"hasVertexHalfFloat", caps.hasVertexHalfFloat},
        {"needsToSwizzleVertexColors", caps.needsToSwizzleVertexColors},
        {"fontTextureFlag", caps.fontTextureFlag},
        {"hasPrePassRenderLoop", caps.hasPrePassRenderLoop},
        {"softShadowFlag", caps.softShadowFlag},
        {"meshBatchFlag", caps.meshBatchFlag},
        {"noMipmappedCubeRT", caps.noMipmappedCubeRT},
        {"noMipmapped3DRT", caps.noMipmapped3DRT},
        {"shadowKeywordFlag", caps.shadowKeywordFlag},
        {"shadowMapBilinearUnusable", caps.shadowMapBilinearUnusable},
        {"gles.isPvrGpu", caps.gles.isPvrGpu},
        {"gles.isMaliGpu", caps.gles.isMaliGpu},
        {"gles.isAdrenoGpu", caps.gles.isAdrenoGpu},
        {"gles.isTegraGpu", caps.gles.isTegraGpu},
        {"gles.isIntelGpu", caps.gles.isIntelGpu},
        {"gles.hasBinaryShaders", caps.gles.hasBinaryShaders},
        {"gles.isES3", caps.gles.isES3},
        {"gles.hasDebugMarkers", caps.gles.hasDebugMarkers},
        {"gles.useHighpDefaultFSPrec", caps.gles.useHighpDefaultFSPrec},
        {"gles.hasAlphaTestQCOM", caps.gles.hasAlphaTestQCOM},
        {"gles.hasDebugKHR", caps.gles.hasDebugKHR},
        {"gles.hasDiscardFramebuffer", caps.gles.hasDiscardFramebuffer},
        {"gles.hasMapBuffer", caps.gles.hasMapBuffer},
        {"gles.hasMapBufferRange", caps.gles.hasMapBufferRange},
        {"gles.hasDepthTexture", caps.gles.hasDepthTexture},
        {"gles.hasShadowSamplers", caps.gles.hasShadowSamplers},
        {"gles.hasAppleMSAA", caps.gles.hasAppleMSAA},
        {"gles.hasMSAARenderToTexture", caps.gles.hasMSAARenderToTexture},
        {"gles.needsMSAAColorMask", caps.gles.needsMSAAColorMask},
        {"gles.needsTextureUploadWorkaround", caps.gles.needsTextureUploadWorkaround},
        {"gles.emulateColorWrite", caps.gles.emulateColorWrite},
        {"gles.alphaTestNearZero", caps.gles.alphaTestNearZero},
        {"gles.useClientSideGeometry", caps.gles.useClientSideGeometry},
        {"gles.useClientIndexMemory", caps.gles.useClientIndexMemory},
        {"gles.orphanSharedBuffers", caps.gles.orphanSharedBuffers},
        {"gles.hasDepth24", caps.gles.hasDepth24},
        {"gles.hasNonLinearDepth", caps.gles.hasNonLinearDepth},
        {"gles.hasNVDrawBuffers", caps.gles.hasNVDrawBuffers},
        {"gles.hasHalfFloatLinearFilter", caps.gles.hasHalfFloatLinearFilter},
        {"gles.hasTransformFeedbackSkinning", caps.gles.hasTransformFeedbackSkinning},
        {"gles.useUniformBufferBones", caps.gles.useUniformBufferBones},
        {"gles.dynamicChunksWithoutMapping", caps.gles.dynamicChunksWithoutMapping},
        {"gles.isMaliEmulator", caps.gles.isMaliEmulator},
    };
    for (const auto& f : on)
        EXPECT_TRUE(f.value) << f.name;
    for (const auto& f : off)
        EXPECT_FALSE(f.value) << f.name;
    // Goes through the whole table, so a format added at the end must be off by default: 0 to 14
    // are on and the rest off.
    for (int i = 0; i < kTexFormatCount; ++i)
        EXPECT_EQ(i <= 14, caps.supportsTextureFormat[i]) << "texture format " << i;
    // Formats 7 and 9 alone start as supported.
    for (int i = 0; i < kRTFormatCount; ++i)
        EXPECT_EQ(i == 7 || i == 9, caps.supportsRenderTextureFormat[i]) << "render texture format " << i;
    EXPECT_TRUE(caps.rendererString.empty());
}

// Before the first device of a process is made, no creation flags are reported. Asked in a process of its
// own, since any other test may have made a device already.
TEST(GfxDeviceSetupFreshProcess, NoCreationFlagsBeforeTheFirstDevice)
{
    // The style is a process-wide flag, so it is saved here and put back after the check.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // The threadsafe style runs the test program anew for the child, which then executes just this
    // test. The fast style would fork and inherit the flags of devices made earlier.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports through its exit code, 0 when no flags are set, since nothing else of its
    // state reaches the parent.
    EXPECT_EXIT(std::exit(GetLastGfxDeviceCreationFlags() == 0u ? 0 : 1), ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST(GLExtensions, OnlyWholeWordsMatch)
{
    // The order matters: GL_OES_depth first turns up inside GL_OES_depth24 and
    // GL_OES_depth24_stencil, where a 2 follows it and not a space. The search has to go on after
    // a rejected hit to reach the word itself.
    const char* list = "GL_OES_depth24 GL_OES_depth24_stencil GL_EXT_a GL_OES_depth GL_KHR_debug";
    const struct
    {
        const char* name;
        bool found;
    } cases[] = {
        {"GL_OES_depth24", true},
        {"GL_KHR_debug", true},         // the last word, no trailing space
        {"GL_OES_dep", false},          // a prefix that recurs three times
        {"GL_OES_depth", true},         // found at its third occurrence
        {"GL_KHR_debu", false},         // cut short at the end
        {"OES_depth24", false},         // not at a word start
        {"", false},
        {"GL_EXT_a GL_OES_depth", false}, // names with a space never match
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.found, FindGLExtension(list, c.name)) << c.name;
    // A missing list counts as one without extensions and must not be read.
    EXPECT_FALSE(FindGLExtension(nullptr, "GL_KHR_debug"));
}

// What the replaced source returns; the counter below records how often it was asked. The test
// resets both at its start.
const char* s_ExtensionList = nullptr;
int s_ExtensionQueries = 0;

TEST(GLExtensions, ANullListAnswersFalseAndIsAskedAgain)
{
    s_ExtensionList = nullptr;
    s_ExtensionQueries = 0;
    SetGLExtensionStringSource([]() -> const char* {
        ++s_ExtensionQueries;
        return s_ExtensionList;
    });
    EXPECT_FALSE(QueryExtension("GL_EXT_a"));
    EXPECT_FALSE(QueryExtension("GL_EXT_a"));
    // Two lookups caused two calls, so a null answer is not kept. If it were, a lookup made too
    // early would hide the extensions for good.
    EXPECT_EQ(2, s_ExtensionQueries);
    // The next lookup fetches this list as the third call; the one after it is answered from the
    // kept copy, so the count stays at 3.
    s_ExtensionList = "GL_EXT_a GL_EXT_b";
    EXPECT_TRUE(QueryExtension("GL_EXT_b"));
    EXPECT_TRUE(QueryExtension("GL_EXT_a"));
    EXPECT_EQ(3, s_ExtensionQueries); // kept once fetched
    // Changing the source also drops the kept list: GL_EXT_a was found a moment ago and must not
    // be found now. It keeps this test's list away from later tests too.
    SetGLExtensionStringSource(nullptr);
    EXPECT_FALSE(QueryExtension("GL_EXT_a"));
}
} // namespace
