// Capabilities on OpenGL ES 2.0: the table derived from llvmpipe's extension list, the vendor rules on
// faked renderer strings, and the multisampling, texture-unit and draw-buffer rules on faked drivers.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles20/ExtFuncGLES2.h"
#include "Runtime/GfxDevice/opengles20/GraphicsCapsGLES20.h"
#include "Tests/Runtime/GfxDevice/opengles20/GLES20TestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Runs InitGLES20Caps on a live OpenGL ES 2.0 context and checks what it leaves in the
// GraphicsCaps record and in the global function table gExtFuncGLES2. The fixture's m_Decorator
// alters what the driver reports (strings, integers, extensions, entry points), so a test sets its
// fakes first, then calls Init(), then reads the results. Fakes stay in force for later Init()
// calls in the same test, and the loops rely on overwriting them row by row. The last test needs
// no context and checks plain rule functions.
class GLES20CapsTest : public GLES20Test
{
protected:
    // Fakes have to be in place before this call, since the record is a snapshot taken here. The
    // record comes back by value, but the extension function pointers land in the global
    // gExtFuncGLES2, which the next Init() works on again. The LogCapture object lives until the
    // return, so it spans the whole initialisation.
    GraphicsCaps Init()
    {
        GraphicsCaps caps;
        LogCapture quiet;
        InitGLES20Caps(caps);
        return caps;
    }
    // Lets expectations follow the driver's own list instead of assuming that a given build has an
    // extension. Any temporary string behind c_str() lives to the end of the full expression, so
    // the pointer stays valid during the search.
    bool Listed(const char* name) const { return FindGLExtension(gles20test::DriverExtensions().c_str(), name); }
};

TEST_F(GLES20CapsTest, LlvmpipesExtensionListGivesTheTable)
{
    const GraphicsCaps caps = Init();
    EXPECT_EQ(30, caps.shaderCaps);
    EXPECT_EQ(4, caps.maxLights);
    // The || binds tighter than the ?:, so either extension gives 2 and neither gives 1.
    const int npot = Listed("GL_OES_texture_npot") || Listed("GL_ARB_texture_non_power_of_two") ? 2 : 1;
    EXPECT_EQ(npot, caps.npot);
    EXPECT_EQ(npot, caps.npotRT);
    // The s3tc extension covers formats 10 and 12 together, while the narrower dxt1 and dxt5
    // extensions each bring one of them, hence the two separate alternatives below.
    const bool s3tc = Listed("GL_EXT_texture_compression_s3tc");
    EXPECT_EQ(s3tc || Listed("GL_EXT_texture_compression_dxt1"), caps.supportsTextureFormat[10]);
    EXPECT_EQ(s3tc || Listed("GL_ANGLE_texture_compression_dxt5"), caps.supportsTextureFormat[12]);
    for (int format : {2, 5, 8, 9})
        EXPECT_FALSE(caps.supportsTextureFormat[format]) << format;
    for (int format : {0, 1, 3, 4, 6, 7})
        EXPECT_TRUE(caps.supportsTextureFormat[format]) << format;
    // The 16-bit formats come from trial framebuffers, which llvmpipe completes.
    for (int format : {0, 4, 5, 6})
        EXPECT_TRUE(caps.supportsRenderTextureFormat[format]) << format;
    EXPECT_FALSE(caps.supportsRenderTextureFormat[8]);
    EXPECT_FALSE(caps.supportsRenderTextureFormat[10]);
    EXPECT_EQ(Listed("GL_OES_depth_texture"), caps.supportsRenderTextureFormat[1]);
    // The two-sided stencil flag is expected to mirror the packed depth-stencil extension,
    // although separate front and back stencil state is core in ES 2.0.
    EXPECT_EQ(Listed("GL_OES_packed_depth_stencil"), caps.hasTwoSidedStencil);
    // The unit count depends on the driver, so just its range is fixed here; exact clamping is
    // tested with faked counts further down.
    EXPECT_GE(caps.maxTexUnits, 1);
    EXPECT_LE(caps.maxTexUnits, 32);
    EXPECT_EQ(caps.maxTexUnits, caps.maxTexImageUnits);
    EXPECT_TRUE(caps.hasRenderToTexture);
    EXPECT_FALSE(caps.has3DTexture);
    // The renderer's paths this device has no room for.
    EXPECT_FALSE(caps.forwardShadowFlag);
    EXPECT_FALSE(caps.forwardLoopFlag);
    EXPECT_FALSE(caps.canCompressOnLoad);
    // The OES half-float enum has a different value from the core ES 3.0 GL_HALF_FLOAT, and an ES
    // 2.0 context accepts just the OES one for textures. The cast keeps the comparison between
    // unsigned types.
    EXPECT_EQ(GLenum(GL_HALF_FLOAT_OES), caps.gles.halfFloatType);
    EXPECT_FALSE(caps.gles.isES3);
    EXPECT_TRUE(caps.gles.alphaTestNearZero);
    EXPECT_TRUE(caps.gles.useClientSideGeometry);
    EXPECT_TRUE(caps.gles.useClientIndexMemory);
    EXPECT_FALSE(caps.gles.needsTextureUploadWorkaround);
    EXPECT_FALSE(caps.gles.emulateColorWrite);
    EXPECT_FALSE(caps.gles.needsMSAAColorMask);
    // gExtFuncGLES has to point at the ES 2.0 table after initialisation. glBindBufferBase is an
    // ES 3.0 function, so its slot in that table stays null.
    EXPECT_EQ(&gExtFuncGLES2, gExtFuncGLES);
    EXPECT_EQ(nullptr, gExtFuncGLES2.glBindBufferBase);
    // The trial framebuffer put every binding back.
    EXPECT_EQ(0, GetInteger(GL_FRAMEBUFFER_BINDING));
    EXPECT_EQ("", Errors());
}

TEST_F(GLES20CapsTest, EveryRendererGetsTheNearZeroAlphaTestAndClientMemoryOnlyAdrenoES2TheUploadWorkaround)
{
    // The upload workaround needs both the vendor and the ES 2 text: "Adreno (TM) 530" has no such
    // text and expects false, and the Tegra string has it but is not Adreno, so it expects false
    // too.
    const struct
    {
        const char* renderer;
        bool workaround;
        bool highpFragments; // Adreno and Tegra default fragment shaders to high precision
    } cases[] = {{"Adreno (TM) 320 OpenGL ES 2.0", true, true}, {"Adreno (TM) 530", false, true},
                 {"Mali-400 MP", false, false}, {"PowerVR SGX 543", false, false},
                 {"NVIDIA Tegra 3 OpenGL ES 2", false, true}};
    for (const auto& c : cases)
    {
        m_Decorator->FakeString(GL_RENDERER, c.renderer);
        const GraphicsCaps caps = Init();
        EXPECT_TRUE(caps.gles.alphaTestNearZero) << c.renderer;
        EXPECT_TRUE(caps.gles.useClientSideGeometry) << c.renderer;
        EXPECT_TRUE(caps.gles.useClientIndexMemory) << c.renderer;
        EXPECT_EQ(c.workaround, caps.gles.needsTextureUploadWorkaround) << c.renderer;
        EXPECT_EQ(c.highpFragments, caps.gles.useHighpDefaultFSPrec) << c.renderer;
    }
    EXPECT_EQ("", Errors());
}

TEST_F(GLES20CapsTest, AppleAndImgMultisamplingTogetherKeepAppleAndTakeImgsStorage)
{
    FakeExtensions("GL_APPLE_framebuffer_multisample GL_IMG_multisampled_render_to_texture");
    // With both extensions present the sample limit is read through the IMG enum, so that is the
    // query to fake; the 4 set here comes back as maxSamples.
    m_Decorator->FakeInteger(GL_MAX_SAMPLES_IMG, 4);
    const GraphicsCaps caps = Init();
    EXPECT_TRUE(caps.gles.hasAppleMSAA);
    EXPECT_TRUE(caps.gles.hasMSAARenderToTexture);
    EXPECT_TRUE(caps.hasMultiSample);
    // Both extensions share this one storage slot, and IMG wins it. The APPLE resolve function has
    // a slot of its own and must still be filled, because hasAppleMSAA stays true.
    EXPECT_EQ(gles::GetGLExtProcAddress("glRenderbufferStorageMultisampleIMG"),
              gExtFuncGLES2.glRenderbufferStorageMultisample);
    EXPECT_EQ(gles::GetGLExtProcAddress("glFramebufferTexture2DMultisampleIMG"),
              gExtFuncGLES2.glFramebufferTexture2DMultisample);
    EXPECT_NE(nullptr, gExtFuncGLES2.glResolveMultisampleFramebufferAPPLE);
    EXPECT_EQ(unsigned(GL_MAX_SAMPLES_IMG), caps.gles.maxSamplesQueryEnum);
    EXPECT_EQ(4, caps.gles.maxSamples);
    EXPECT_EQ("", Errors());
}

TEST_F(GLES20CapsTest, AFailedImgBranchLeavesApplesStorageFunctionInPlace)
{
    FakeExtensions("GL_APPLE_framebuffer_multisample GL_IMG_multisampled_render_to_texture");
    // Hides one function of the IMG pair while its extension is still listed. The whole IMG branch
    // must then be dropped, including its storage function, or the shared slot would hold an IMG
    // pointer while the caps report APPLE multisampling.
    m_Decorator->HideEntryPoint("glFramebufferTexture2DMultisampleIMG");
    m_Decorator->FakeInteger(GL_MAX_SAMPLES_APPLE, 4);
    const GraphicsCaps caps = Init();
    EXPECT_TRUE(caps.gles.hasAppleMSAA);
    EXPECT_FALSE(caps.gles.hasMSAARenderToTexture);
    // APPLE multisampling stays reported, so its storage function must stay callable.
    EXPECT_EQ(gles::GetGLExtProcAddress("glRenderbufferStorageMultisampleAPPLE"),
              gExtFuncGLES2.glRenderbufferStorageMultisample);
    EXPECT_EQ(nullptr, gExtFuncGLES2.glFramebufferTexture2DMultisample);
    EXPECT_EQ(unsigned(GL_MAX_SAMPLES_APPLE), caps.gles.maxSamplesQueryEnum);
    EXPECT_EQ("", Errors());
}

TEST_F(GLES20CapsTest, TextureUnitsAreClampedToOneToThirtyTwo)
{
    // 48 is cut to the upper bound of 32, 0 is raised to 1 and 16 passes unchanged. All three unit
    // fields must carry the same clamped number.
    const struct
    {
        GLint reported;
        int units;
    } cases[] = {{48, 32}, {0, 1}, {16, 16}};
    for (const auto& c : cases)
    {
        m_Decorator->FakeInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, c.reported);
        const GraphicsCaps caps = Init();
        EXPECT_EQ(c.units, caps.maxTexUnits) << c.reported;
        EXPECT_EQ(c.units, caps.maxTexImageUnits) << c.reported;
        EXPECT_EQ(c.units, caps.maxTexCoords) << c.reported;
    }
}

TEST_F(GLES20CapsTest, DrawBuffersAreReadOnlyWithTheNVEntryPointAndClampedToFour)
{
    FakeExtensions("GL_NV_draw_buffers GL_NV_fbo_color_attachments");
    m_Decorator->FakeInteger(GL_MAX_DRAW_BUFFERS_NV, 8);
    GraphicsCaps caps = Init();
    EXPECT_TRUE(caps.gles.hasNVDrawBuffers);
    EXPECT_EQ(4, caps.maxMRTs);

    // The extensions and the reported count of 8 stay faked, so the missing function alone has to
    // turn the flag off. The suffixed names are hidden as well, so that a lookup which retries
    // with a vendor suffix finds nothing either.
    m_Decorator->HideEntryPoint("glDrawBuffersNV");
    for (const char* suffix : {"KHR", "OES", "EXT", "NV"})
        m_Decorator->HideEntryPoint(std::string("glDrawBuffersNV") + suffix);
    caps = Init();
    EXPECT_FALSE(caps.gles.hasNVDrawBuffers);
    EXPECT_EQ(1, caps.maxMRTs); // the record's value stays
}

TEST_F(GLES20CapsTest, TexturesAreRestrictedToPowersOfTwoWithoutAnExtensionThatLiftsIt)
{
    // Either extension lifts the restriction, so both have to be hidden to reach the value 1.
    m_Decorator->HideExtension("GL_OES_texture_npot", {});
    m_Decorator->HideExtension("GL_ARB_texture_non_power_of_two", {});
    GraphicsCaps caps = Init();
    EXPECT_EQ(1, caps.npot);
    EXPECT_EQ(1, caps.npotRT);
    // One of the two is enough to return to 2. The fake has to override the hide set above for the
    // same name.
    FakeExtensions("GL_OES_texture_npot");
    caps = Init();
    EXPECT_EQ(2, caps.npot);
    EXPECT_EQ(2, caps.npotRT);
}

// Render-target stencil comes with packed depth and stencil, except on Adreno without cube-map depth
// textures; stencil in depth textures needs both that and depth textures.
TEST_F(GLES20CapsTest, RenderTargetStencilNeedsPackedDepthAndOnAdrenoCubeMapDepth)
{
    const bool packed = Listed("GL_OES_packed_depth_stencil"), depthTexture = Listed("GL_OES_depth_texture");
    // Without packed depth and stencil the rows that expect stencil could not hold on any
    // renderer, so the test is skipped instead of failing.
    if (!packed)
        GTEST_SKIP() << "no packed depth and stencil";
    const struct
    {
        const char* renderer;
        bool cubeDepth;
        bool stencil;
    } cases[] = {{"Adreno (TM) 320", false, false}, {"Adreno (TM) 320", true, true}, {"Mali-400 MP", false, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.renderer << " cube-map depth " << c.cubeDepth);
        m_Decorator->FakeString(GL_RENDERER, c.renderer);
        // Both branches set the extension explicitly because fakes outlast an iteration. The
        // second row turns it on, and if the third did not hide it again, Mali would no longer
        // show that it gets stencil without cube-map depth.
        if (c.cubeDepth)
            FakeExtensions("GL_OES_depth_texture_cube_map");
        else
            m_Decorator->HideExtension("GL_OES_depth_texture_cube_map", {});
        const GraphicsCaps caps = Init();
        EXPECT_TRUE(caps.hasPackedDepthStencil);
        EXPECT_EQ(c.stencil, caps.hasRenderTargetStencil);
        EXPECT_EQ(c.stencil && depthTexture, caps.hasStencilInDepthTexture);
    }
}

// Each texture format is supported by any one of the extensions that bring it, and by no other.
TEST_F(GLES20CapsTest, EachTextureFormatComesWithAnyOfItsExtensions)
{
    // Every row is checked against this full list, so it proves which formats stay off as well as
    // which come on.
    const std::vector<int> formats = {14, 10, 11, 12, 30, 31, 32, 33, 34, 35, 36};
    const struct
    {
        const char* extension;
        std::vector<int> supported;
    } cases[] = {
        {"", {}},
        {"GL_APPLE_texture_format_BGRA8888", {14}},
        {"GL_EXT_texture_format_BGRA8888", {14}},
        {"GL_IMG_texture_format_BGRA8888", {14}},
        {"GL_EXT_texture_compression_s3tc", {10, 11, 12}},
        {"GL_EXT_texture_compression_dxt1", {10}},
        {"GL_CHROMIUM_texture_compression_dxt3", {11}},
        {"GL_ANGLE_texture_compression_dxt3", {11}},
        {"GL_CHROMIUM_texture_compression_dxt5", {12}},
        {"GL_ANGLE_texture_compression_dxt5", {12}},
        {"GL_IMG_texture_compression_pvrtc", {30, 31, 32, 33}},
        {"GL_OES_compressed_ETC1_RGB8_texture", {34}},
        {"GL_AMD_compressed_ATC_texture", {35, 36}},
        {"GL_ATI_texture_compression_atitc", {35, 36}},
    };
    for (const auto& c : cases)
    {
        // Sets the whole extension string, so the driver's own extensions cannot switch on a
        // format that the row does not name.
        m_Decorator->FakeString(GL_EXTENSIONS, c.extension);
        const GraphicsCaps caps = Init();
        for (int format : formats)
        {
            // For the GL_EXT_texture_compression_dxt1 row, supported is {10}: format 10 is
            // expected true, and 14, 11, 12 and the rest false.
            const bool expected = std::find(c.supported.begin(), c.supported.end(), format) != c.supported.end();
            EXPECT_EQ(expected, caps.supportsTextureFormat[format]) << c.extension << ": format " << format;
        }
    }
}

// Float and half-float targets need both the texture and the colour-buffer extension (the one- and two-
// channel ones the red-green extension too), 8-bit red needs only that; depth and shadow-map targets follow
// depth textures and shadow samplers.
TEST_F(GLES20CapsTest, RenderTextureFormatsNeedTheirExtensions)
{
    // The third row has the float textures without the colour-buffer extensions and the fourth the
    // reverse, so neither half is enough alone. Format 16 is missing from the second and fourth
    // lists because GL_EXT_texture_rg by itself brings it.
    const struct
    {
        const char* extensions;
        std::vector<int> absent;
    } cases[] = {
        {"", {1, 2, 3, 11, 12, 13, 14, 15, 16}},
        {"GL_EXT_texture_rg", {1, 2, 3, 11, 12, 13, 14, 15}},
        {"GL_OES_texture_float GL_OES_texture_half_float", {1, 2, 3, 11, 12, 13, 14, 15, 16}},
        {"GL_EXT_color_buffer_float GL_EXT_color_buffer_half_float GL_EXT_texture_rg", {1, 2, 3, 11, 12, 13, 14, 15}},
    };
    for (const auto& c : cases)
    {
        m_Decorator->FakeString(GL_EXTENSIONS, c.extensions);
        const GraphicsCaps caps = Init();
        for (int format : c.absent)
            EXPECT_FALSE(caps.supportsRenderTextureFormat[format]) << c.extensions << ": format " << format;
        // Format 0 depends on none of these extensions and has to hold in every row.
        EXPECT_TRUE(caps.supportsRenderTextureFormat[0]);
        EXPECT_EQ(std::string(c.extensions).find("GL_EXT_texture_rg") != std::string::npos,
                  caps.supportsRenderTextureFormat[16])
            << c.extensions;
    }
    m_Decorator->FakeString(GL_EXTENSIONS, "GL_OES_depth_texture GL_EXT_shadow_samplers");
    const GraphicsCaps depth = Init();
    EXPECT_TRUE(depth.supportsRenderTextureFormat[1]);
    EXPECT_TRUE(depth.supportsRenderTextureFormat[3]);
    EXPECT_TRUE(depth.hasNativeDepthTexture);
    EXPECT_TRUE(depth.hasNativeShadowMap);
}

TEST_F(GLES20CapsTest, DrawBufferCountsAreClampedToOneToFour)
{
    FakeExtensions("GL_NV_draw_buffers GL_NV_fbo_color_attachments");
    // Rows on both sides of each bound: 8 becomes 4, 0 becomes 1, and -3 also becomes 1. The
    // negative row requires a signed clamp, since read as unsigned it would be huge and end up as
    // 4.
    const struct
    {
        GLint reported;
        int mrts;
    } cases[] = {{8, 4}, {4, 4}, {2, 2}, {1, 1}, {0, 1}, {-3, 1}};
    for (const auto& c : cases)
    {
        m_Decorator->FakeInteger(GL_MAX_DRAW_BUFFERS_NV, c.reported);
        const GraphicsCaps caps = Init();
        // Without the flag maxMRTs stays at 1, and the rows that expect 1 would pass without
        // reaching the clamp, so the test stops here.
        ASSERT_TRUE(caps.gles.hasNVDrawBuffers);
        EXPECT_EQ(c.mrts, caps.maxMRTs) << c.reported;
    }
}

TEST(GLES20CapsRules, TheMultisampleColourMaskRuleNeedsGenerationTenOnOS43To50)
{
    // The version range includes 4.3 and excludes 5.0: 4.9 still needs the mask, while 4.2 and 5.0
    // do not. Generation 9 on 4.3 shows that the version alone is not enough.
    const struct
    {
        int generation, major, minor;
        bool needed;
    } cases[] = {{10, 4, 3, true}, {10, 4, 9, true}, {10, 5, 0, false}, {10, 4, 2, false}, {9, 4, 3, false},
                 {0, 8, 1, false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.needed, NeedsMSAAColorMaskForDevice(c.generation, c.major, c.minor))
            << c.generation << " " << c.major << "." << c.minor;
    // These are the values of the last row above, generation 0 on 8.1, for which the rule answers
    // false. That agrees with the needsMSAAColorMask value expected in the first test.
    const GLES20DeviceProfile profile = GetGLES20DeviceProfile();
    EXPECT_EQ(0, profile.generation);
    EXPECT_EQ(8, profile.osMajor);
    EXPECT_EQ(1, profile.osMinor);
}
} // namespace
