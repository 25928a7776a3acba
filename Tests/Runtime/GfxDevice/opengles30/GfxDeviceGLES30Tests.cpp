// The OpenGL ES 3.0 device: creation through the creator table, its capabilities and entry points,
// the rules where it differs from the OpenGL ES 2.0 device, and pictures read back within ±1.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TexEnvData.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureConverter.h"
#include "Runtime/Interfaces/ITextureConverter.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Utilities/PlatformFolders.h"
#include "Runtime/GfxDevice/opengles30/DataBuffersGLES30.h"
#include "Runtime/GfxDevice/opengles30/ExtFuncGLES3.h"
#include "Runtime/GfxDevice/opengles30/GraphicsCapsGLES30.h"
#include "Tests/Runtime/GfxDevice/opengles20/GLES20TestFixture.h"
#include "Tests/Runtime/GfxDevice/opengles30/GLES30TestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/FlatColourPrograms.h"
#include "Tests/Support/OutputFolder.h"

namespace
{
// Exercises a real OpenGL ES 3 device and judges it by GL queries, by the calls the decorator
// counted and by pixels read back. SetUp leaves the device neutral: identity matrices, a viewport
// over the whole framebuffer, no culling and a depth test that always passes, so immediate
// vertices are already clip-space positions. Tests that count calls clear the decorator's log just
// before the calls that matter. Tests that swap the application home or the texture converter put
// the earlier one back at their end, because both are shared by the whole process.
class GLES30DeviceTest : public GLES30Test
{
protected:
    void SetUp() override
    {
        GLES30Test::SetUp();
        if (m_Context == nullptr)
            return;
        CreateDevice();
        m_Device->SetViewport(0, 0, kSize, kSize);
        m_Device->SetViewMatrix(Matrix4x4f::identity.GetPtr());
        m_Device->SetWorldMatrix(Matrix4x4f::identity.GetPtr());
        m_Device->SetProjectionMatrix(Matrix4x4f::identity);
        m_Device->DisableScissor();
        m_Device->SetBlendState(m_Device->CreateBlendState(GfxBlendState()), 0.0f);
        GfxRasterState raster;
        raster.cullMode = kCullOff;
        m_Device->SetRasterState(m_Device->CreateRasterState(raster));
        // Depth neither rejects nor records anything, so draws cover each other in call order. A
        // test that needs a depth comparison sets its own state.
        GfxDepthState depth;
        depth.depthWrite = false;
        depth.depthFunc = kFuncAlways;
        m_Device->SetDepthState(m_Device->CreateDepthState(depth));
        m_Device->SetStencilState(m_Device->CreateStencilState(GfxStencilState()), 0);
    }

    // Generates the GL name itself and maps it to a device id, so the device finds a native
    // texture behind the id. The name has no target until it is first bound, which lets the same
    // helper serve 2D and 3D tests.
    TextureID MakeTexture()
    {
        GLuint name = 0;
        gles::gGL->glGenTextures(1, &name);
        const TextureID id = m_Device->CreateTextureID();
        TextureIdMap::UpdateTexture(id, intptr_t(name));
        return id;
    }

    // A failed query leaves its output untouched, so the -1 stays and shows up as a mismatch
    // instead of passing for a real 0.
    GLint GetInteger(GLenum name) const
    {
        GLint value = -1;
        gles::gGL->glGetIntegerv(name, &value);
        return value;
    }
};

TEST_F(GLES30DeviceTest, TheCreatorMakesTheOpenGLES3DeviceWithItsCapabilities)
{
    EXPECT_EQ(kGfxRendererOpenGLES30, m_Device->GetRenderer());
    EXPECT_TRUE(m_Device->IsThreadable());
    EXPECT_TRUE(m_Device->UsesOpenGLTextureCoords());
    EXPECT_FALSE(m_Device->UsesHalfTexelOffset());

    const GraphicsCaps& caps = gGraphicsCaps;
    EXPECT_EQ(30, caps.shaderCaps);
    EXPECT_EQ(4, caps.maxLights);
    EXPECT_TRUE(caps.hasMultiSample);
    EXPECT_TRUE(caps.has3DTexture);
    EXPECT_TRUE(caps.hasBlendMinMax);
    EXPECT_FALSE(caps.hasRenderTextureMips);
    EXPECT_EQ(2, caps.npot);
    EXPECT_EQ(2, caps.npotRT);
    EXPECT_GE(caps.maxMRTs, 1);
    EXPECT_LE(caps.maxMRTs, 4);
    EXPECT_GE(caps.maxTexUnits, 1);
    EXPECT_LE(caps.maxTexUnits, 32);
    EXPECT_TRUE(caps.hasPackedDepthStencil && caps.hasNativeDepthTexture && caps.hasNativeShadowMap);
    EXPECT_TRUE(caps.hasTwoSidedStencil && caps.hasVertexHalfFloat);
    EXPECT_FALSE(caps.hasSRGBReadWrite);
    EXPECT_FALSE(caps.supportsTextureFormat[2]);
    for (int format = 41; format <= 47; ++format)
        EXPECT_TRUE(caps.supportsTextureFormat[format]) << format;
    EXPECT_TRUE(caps.supportsTextureFormat[34]);
    for (int format : {0, 1, 3, 4, 5, 6, 7, 8, 16, 17, 18, 19})
        EXPECT_TRUE(caps.supportsRenderTextureFormat[format]) << format;
    EXPECT_FALSE(caps.supportsRenderTextureFormat[10]);

    const GraphicsCapsGLES& gles = caps.gles;
    EXPECT_GT(gles.maxAttributes, 0);
    EXPECT_LE(gles.maxAttributes, 11);
    // The core half-float token has a different value from GL_HALF_FLOAT_OES, the one ES 2.0
    // extensions use, so the two cannot stand in for each other.
    EXPECT_EQ(GLenum(GL_HALF_FLOAT), gles.halfFloatType);
    EXPECT_TRUE(gles.isES3);
    EXPECT_TRUE(gles.useHighpDefaultFSPrec);
    EXPECT_TRUE(gles.hasTransformFeedbackSkinning);
    EXPECT_FALSE(gles.dynamicChunksWithoutMapping);
    EXPECT_GE(gles.maxUniformBlockSize, 16384);
    EXPECT_GE(gles.maxVertexUniformComponents, 1024);
    // Not an Adreno: mapping and uniform-buffer bone palettes are on.
    EXPECT_TRUE(gles.hasMapBufferRange);
    EXPECT_TRUE(gles.useUniformBufferBones);
    EXPECT_FALSE(gles.isMaliEmulator);

    // What the engine chooses by: fixed on this back end, whatever the driver.
    const struct
    {
        const char* name;
        bool value, expected;
    } flags[] = {
        {"mip level bias", caps.hasMipLevelBias, true},
        {"mip max level", caps.hasMipMaxLevel, true},
        {"blend src/dst colour", caps.hasBlendSrcDstColor, true},
        {"separate alpha blend", caps.hasSeparateAlphaBlend, true},
        {"blend subtract", caps.hasBlendSub, true},
        {"compress on load", caps.canCompressOnLoad, false},
        {"render to texture", caps.hasRenderToTexture, true},
        {"render to cubemap", caps.hasRenderToCubemap, true},
        {"forward shadows", caps.forwardShadowFlag, false},
        {"forward loop", caps.forwardLoopFlag, false},
        {"target stencil", caps.hasRenderTargetStencil, true},
        {"stencil in depth texture", caps.hasStencilInDepthTexture, true},
        {"depth texture", gles.hasDepthTexture, true},
        {"shadow samplers", gles.hasShadowSamplers, true},
        {"swizzled vertex colours", caps.needsToSwizzleVertexColors, false},
        {"soft shadows", caps.softShadowFlag, false},
        {"mesh batching", caps.meshBatchFlag, false},
        {"MSAA colour mask", gles.needsMSAAColorMask, false},
        {"emulated colour write", gles.emulateColorWrite, false},
        {"alpha test near zero", gles.alphaTestNearZero, false},
        {"upload workaround", gles.needsTextureUploadWorkaround, false},
        {"client-side geometry", gles.useClientSideGeometry, false},
        {"discard extension", gles.hasDiscardFramebuffer, false},
    };
    // One loop checks the whole table, and the row's name in the message tells which flag differs.
    for (const auto& f : flags)
        EXPECT_EQ(f.expected, f.value) << f.name;
    // Limits come from the driver.
    auto driver = [](GLenum name) {
        // Asked of the context and not of the caps, so the two sides of each comparison below have
        // separate sources.
        GLint value = -1;
        gles::gGL->glGetIntegerv(name, &value);
        return int(value);
    };
    // The driver's count is cut at a ceiling: 96 combined units would give 32, while 16 would stay
    // 16. Colour attachments are cut the same way at 4, so 8 would give 4.
    EXPECT_EQ(std::min(driver(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS), 32), caps.maxTexUnits);
    EXPECT_EQ(caps.maxTexUnits, caps.maxTexImageUnits);
    EXPECT_EQ(caps.maxTexUnits, caps.maxTexCoords);
    EXPECT_EQ(std::min(driver(GL_MAX_COLOR_ATTACHMENTS), 4), caps.maxMRTs);
    EXPECT_EQ(driver(GL_MAX_TEXTURE_SIZE), caps.maxTextureSize);
    EXPECT_EQ(driver(GL_MAX_CUBE_MAP_TEXTURE_SIZE), caps.maxCubeMapSize);
    EXPECT_EQ(driver(GL_MAX_RENDERBUFFER_SIZE), caps.maxRenderTextureSize);
    EXPECT_EQ(driver(GL_MAX_UNIFORM_BLOCK_SIZE), gles.maxUniformBlockSize);
    EXPECT_EQ(driver(GL_MAX_VERTEX_UNIFORM_COMPONENTS), gles.maxVertexUniformComponents);

    // The core entry points, taken as they are.
    ASSERT_EQ(&gExtFuncGLES3, gExtFuncGLES);
    // Addresses are compared, so this shows which functions the table points to without calling
    // them.
    EXPECT_EQ(reinterpret_cast<void*>(gles::gGL->glMapBufferRange), gExtFuncGLES3.glMapBufferRange);
    EXPECT_EQ(reinterpret_cast<void*>(gles::gGL->glBindBufferBase), gExtFuncGLES3.glBindBufferBase);
    EXPECT_EQ(reinterpret_cast<void*>(gles::gGL->glRenderbufferStorageMultisample),
              gExtFuncGLES3.glRenderbufferStorageMultisample);
    EXPECT_EQ("", Errors());
}

// Compiled programs are kept only where there is a cache folder: with the application's home it has one
// and binary programs are on exactly when the cache is; with no home there is none and both are off.
TEST_F(GLES30DeviceTest, BinaryProgramsNeedACacheFolder)
{
    if (m_Context == nullptr)
        GTEST_SKIP() << "no OpenGL ES 3 context";
    const std::string previous = GetApplicationHomeFolder();
    // The process id keeps two runs that go on at the same time from sharing, and then deleting,
    // one folder.
    const std::string home = testsupport::OutputFolder() + "/gles30-binary-home-" + std::to_string(getpid());
    mkdir(home.c_str(), 0700);
    SetApplicationHomeFolder(home);
    const bool withHome = InitBinaryShadersSupportGLES();
    // Mesa's context offers its own binary format: the cache folder is made and used.
    EXPECT_EQ(GetInteger(GL_NUM_PROGRAM_BINARY_FORMATS) >= 1, withHome);
    EXPECT_EQ(withHome, IsBinaryShaderCacheEnabledGLES());
    if (withHome)
    {
        // The test made only the home folder, so the levels below it must have been made by the
        // initialisation, the last one open to its owner alone.
        EXPECT_EQ(home + "/Library/Caches/VeltoShaderCache/", GetShaderCachePathGLES());
        struct stat folder = {};
        EXPECT_EQ(0, stat(GetShaderCachePathGLES().c_str(), &folder));
        // st_mode also carries the file type, so the mask keeps just the nine permission bits.
        EXPECT_EQ(0700u, folder.st_mode & 0777u);
    }
    // A folder left from before is used as it is.
    EXPECT_EQ(withHome, InitBinaryShadersSupportGLES());
    SetApplicationHomeFolder("");
    EXPECT_FALSE(InitBinaryShadersSupportGLES());
    EXPECT_FALSE(IsBinaryShaderCacheEnabledGLES());
    SetApplicationHomeFolder(previous);
    // Initialised again once the earlier home is back, so that whether the cache is on matches
    // that home for the tests that follow.
    InitBinaryShadersSupportGLES();
    std::system(("rm -rf '" + home + "'").c_str());
}

// With the binary cache on, a program made once is written to the cache, and made again it is loaded from
// there without compiling anything.
TEST_F(GLES30DeviceTest, AProgramMadeAgainComesFromTheBinaryCache)
{
    const std::string previous = GetApplicationHomeFolder();
    const std::string home = testsupport::OutputFolder() + "/gles30-program-cache-" + std::to_string(getpid());
    // A folder left by an earlier run with the same process id could already hold the program, and
    // round 0 would then find it and compile nothing.
    std::system(("rm -rf '" + home + "'").c_str());
    mkdir(home.c_str(), 0700);
    SetApplicationHomeFolder(home);
    // GTEST_SKIP returns from the test at once, so the home and the cache state are put back
    // before it and not left to the lines at the end.
    if (!InitBinaryShadersSupportGLES())
    {
        SetApplicationHomeFolder(previous);
        InitBinaryShadersSupportGLES();
        GTEST_SKIP() << "no program binaries on this context";
    }
    // Program creation goes through process-wide factories. They are registered here and set back
    // to null at the end, so the registration does not outlast the test.
    RegisterGlslGpuProgramsGLES();
    const std::string source = std::string("!!GLES3") + kFlatColourProgram300;
    int compiles[2] = {};
    for (int round = 0; round < 2; ++round)
    {
        // Emptied in each round, so each count belongs to one creation. Round 0 finds an empty
        // cache and compiles the vertex and the fragment shader, 2 calls; round 1 loads the stored
        // binary, 0 calls.
        m_Decorator->ClearLog();
        CreateGpuProgramOutput made;
        GpuProgram* program = m_Device->CreateGpuProgram(source, made);
        ASSERT_NE(nullptr, program) << round;
        compiles[round] = m_Decorator->CountCalls("glCompileShader");
        // Destroyed before the next round, so round 1 cannot be served by a program that is still
        // alive and has to go to the cache.
        m_Device->DestroyGpuProgram(program);
    }
    EXPECT_EQ(2, compiles[0]);
    EXPECT_EQ(0, compiles[1]);
    SetGpuProgramFactory(kGpuProgramGLES, nullptr);
    SetGpuProgramFactory(kGpuProgramGLES3, nullptr);
    SetApplicationHomeFolder(previous);
    InitBinaryShadersSupportGLES();
    std::system(("rm -rf '" + home + "'").c_str());
    EXPECT_EQ("", Errors());
}

TEST_F(GLES30DeviceTest, CreationAnnouncesItselfAndRegistersInSlotEleven)
{
    // Made again through the table, in place of the fixture's device.
    SetGfxDevice(m_PreviousDevice);
    SetRealGfxDevice(m_PreviousRealDevice);
    // Both device globals were handed back to the earlier devices first, so neither is left
    // pointing at the one deleted here.
    delete m_Device;
    // If an assertion below stops the test before a new device exists, the fixture finds null and
    // not a pointer to a deleted device.
    m_Device = nullptr;

    // The creator table is process-wide. The entry is saved, registered anew, read, and put back
    // before the first assertion, so a failure cannot leave the table changed.
    const GfxDeviceCreator previous = GetGfxDeviceCreator(kGfxRendererOpenGLES30);
    RegisterGLES30GfxDevice();
    const GfxDeviceCreator creator = GetGfxDeviceCreator(kGfxRendererOpenGLES30);
    SetGfxDeviceCreator(kGfxRendererOpenGLES30, previous);
    ASSERT_EQ(&CreateGLES30GfxDevice, creator);
    LogCapture log;
    // The cast holds because the assertion above has shown which creator this is. The capture
    // already runs by now, so it sees what is logged during creation.
    m_Device = static_cast<GfxDeviceGLES30*>(creator());
    ASSERT_NE(nullptr, m_Device);
    EXPECT_TRUE(log.Contains("Creating OpenGL ES 3.0 graphics device"));
    EXPECT_EQ(kGfxRendererOpenGLES30, m_Device->GetRenderer());
    EXPECT_EQ("", Errors());
}

TEST_F(GLES30DeviceTest, AdrenoLosesMappingAndBonePalettesAndTheMaliEmulatorTakesANameAfterEachDelete)
{
    struct Case
    {
        const char* renderer;
        bool mapping, bufferBones, emulator;
    };
    const Case cases[] = {
        {"Adreno (TM) 540", false, false, false},
        {"Mali OpenGL ES Emulator", true, true, true},
    };
    for (const Case& c : cases)
    {
        // The caps are derived from the renderer string, so a faked name brings out each driver's
        // special cases on whatever driver runs the test.
        m_Decorator->FakeString(GL_RENDERER, c.renderer);
        {
            LogCapture quiet;
            // The global caps are filled again in place while the device lives on, so the deletion
            // below is expected to follow the new caps without a new device.
            InitGLES30Caps(gGraphicsCaps);
        }
        EXPECT_EQ(c.mapping, gGraphicsCaps.gles.hasMapBufferRange) << c.renderer;
        EXPECT_EQ(c.bufferBones, gGraphicsCaps.gles.useUniformBufferBones) << c.renderer;
        EXPECT_EQ(c.emulator, gGraphicsCaps.gles.isMaliEmulator) << c.renderer;
        const TextureID texture = MakeTexture();
        // MakeTexture calls glGenTextures itself, so the log is emptied after it and the counts
        // below belong to DeleteTexture alone. That makes 1 delete and 1 generate on the emulator,
        // and 1 delete and 0 generates on the Adreno.
        m_Decorator->ClearLog();
        m_Device->DeleteTexture(texture);
        EXPECT_EQ(1, m_Decorator->CountCalls("glDeleteTextures")) << c.renderer;
        EXPECT_EQ(c.emulator ? 1 : 0, m_Decorator->CountCalls("glGenTextures")) << c.renderer;
    }
    EXPECT_EQ("", Errors());
}

TEST_F(GLES30DeviceTest, StencilFunctionZeroPassesEveryFragment)
{
    GfxStencilState state;
    state.stencilEnable = true;
    state.stencilFuncFront = kFuncDisabled;
    state.stencilFuncBack = kFuncDisabled;
    m_Device->SetStencilState(m_Device->CreateStencilState(state), 0);
    // GL keeps a separate stencil function for each face, so front and back are queried one by
    // one.
    EXPECT_EQ(GL_ALWAYS, GetInteger(GL_STENCIL_FUNC));
    EXPECT_EQ(GL_ALWAYS, GetInteger(GL_STENCIL_BACK_FUNC));
    EXPECT_EQ("", Errors());
}

TEST_F(GLES30DeviceTest, TheScissorRectangleIsKeptAndSetOnTheContext)
{
    m_Device->SetScissorRect(1, 2, 30, 40);
    // The rectangle is checked in two places, the device's own copy and the context's scissor box,
    // since either could be right without the other.
    int kept[4] = {};
    m_Device->GetScissorRect(kept);
    EXPECT_EQ((std::vector<int>{1, 2, 30, 40}), std::vector<int>(kept, kept + 4));
    GLint box[4] = {};
    gles::gGL->glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ((std::vector<GLint>{1, 2, 30, 40}), std::vector<GLint>(box, box + 4));
    // SetUp had disabled the scissor and nothing here enables it explicitly, so setting a
    // rectangle must also turn the test on.
    EXPECT_TRUE(m_Device->IsScissorEnabled());
    m_Device->DisableScissor();
    EXPECT_FALSE(m_Device->IsScissorEnabled());
    EXPECT_EQ("", Errors());
}

TEST_F(GLES30DeviceTest, ThreeDTexturesBindAndGetTheirSamplerStateAndUnknownTexturesKeepTheBinding)
{
    const TextureID volume = MakeTexture();
    // Setting the parameters also binds the texture, on unit 0 and to the 3D target. The rest of
    // the test relies on that binding staying in place.
    m_Device->SetTextureParams(volume, kTexDim3D, kTexFilterNearest, kTexWrapClamp, 1, false, kTexColorSpaceLinear);
    const GLuint name = GLuint(TextureIdMap::QueryNativeTexture(volume));
    EXPECT_EQ(GL_TEXTURE0, GetInteger(GL_ACTIVE_TEXTURE));
    EXPECT_EQ(GLint(name), GetInteger(GL_TEXTURE_BINDING_3D));
    GLint wrap = 0, filter = 0;
    // glGetTexParameteriv reads the texture bound on the active unit, so these two queries
    // describe the volume only because of the unit and binding checked just above.
    gles::gGL->glGetTexParameteriv(GL_TEXTURE_3D, GL_TEXTURE_WRAP_S, &wrap);
    gles::gGL->glGetTexParameteriv(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, &filter);
    EXPECT_EQ(GL_CLAMP_TO_EDGE, wrap);
    EXPECT_EQ(GL_NEAREST, filter);

    // The log is not cleared again in this test, so each zero below covers all the SetTexture
    // calls made since this line.
    m_Decorator->ClearLog();
    // A fresh id from CreateTextureID has no GL name mapped to it, unlike one from MakeTexture.
    // The device must then leave the unit alone and not bind name 0 over the volume.
    m_Device->SetTexture(kShaderFragment, 0, 0, m_Device->CreateTextureID(), kTexDim2D, 0.0f);
    EXPECT_EQ(0, m_Decorator->CountCalls("glBindTexture"));
    EXPECT_EQ(0, m_Decorator->CountCalls("glActiveTexture"));
    EXPECT_EQ(GLint(name), GetInteger(GL_TEXTURE_BINDING_3D));
    // Units outside the device's range bind nothing either.
    for (const int unit : {-1, kMaxTextureUnitsGLES, kMaxTextureUnitsGLES + 5})
    {
        // -1 lies just below the valid units and kMaxTextureUnitsGLES is the first index past
        // them. The device's state is indexed by unit as well, so such a value has to be turned
        // away before any lookup.
        m_Device->SetTexture(kShaderFragment, unit, 0, volume, kTexDim3D, 0.0f);
        EXPECT_EQ(0, m_Decorator->CountCalls("glBindTexture")) << unit;
        EXPECT_EQ(0, m_Decorator->CountCalls("glActiveTexture")) << unit;
    }
    // Nor does a dimension GL has no target for, on a unit that holds nothing yet.
    m_Device->SetTexture(kShaderFragment, 3, 0, volume, kTexDimDeprecated1D, 0.0f);
    EXPECT_EQ(0, m_Decorator->CountCalls("glBindTexture"));
    EXPECT_EQ(0, m_Decorator->CountCalls("glActiveTexture"));
    // The refused texture must not be recorded either: if the state claimed it was bound, a later
    // proper set of it could be skipped as already done.
    EXPECT_NE(name, m_Device->GetState().textures[3].texture);
    // A dimension of no particular target binds nothing either.
    m_Device->SetTexture(kShaderFragment, 4, 0, volume, kTexDimAny, 0.0f);
    EXPECT_EQ(0, m_Decorator->CountCalls("glBindTexture"));
    m_Device->DeleteTexture(volume);
    EXPECT_EQ("", Errors());
}

// A fixed-function pass of one stage leaves unit 1 out of the units in use while it keeps its texture: the
// same texture set on unit 1 again brings it back in, and then a further set of it binds nothing.
TEST_F(GLES30DeviceTest, ATextureSetAgainOnAUnitPastAFixedFunctionPassRejoinsTheUnitsInUse)
{
    const TextureID texture = MakeTexture();
    // Forgets what the device remembers of its state, so both sets below start from unknown units.
    m_Device->InvalidateState();
    m_Device->SetTexture(kShaderFragment, 0, 0, texture, kTexDim2D, 0.0f);
    m_Device->SetTexture(kShaderFragment, 1, 0, texture, kTexDim2D, 0.0f);
    // Units count from 0, so having 0 and 1 in use makes 2.
    EXPECT_EQ(2, m_Device->GetState().textureCount);
    // A unit whose generation was forgotten generates no coordinates once it has a texture.
    EXPECT_EQ(0, m_Device->GetState().textures[1].texGen);
    TextureCombinersHandle oneStage = m_Device->CreateTextureCombiners(1, nullptr, nullptr, false, false);
    ASSERT_TRUE(oneStage.IsValid());
    TexEnvData env[1] = {};
    const Vector4f color[1] = {Vector4f(0, 0, 0, 0)};
    m_Device->SetTextureCombinersThreadable(oneStage, env, color);
    // The one-stage pass lowers the count to 1 but does not take the texture off unit 1.
    EXPECT_EQ(1, m_Device->GetState().textureCount);
    // The texture is the one unit 1 already holds, so a shortcut for an unchanged texture must
    // still raise the count from 1 to 2.
    m_Device->SetTexture(kShaderFragment, 1, 0, texture, kTexDim2D, 0.0f);
    EXPECT_EQ(2, m_Device->GetState().textureCount);
    // Cleared only now: the set above is judged by the count it restores, and the next one by
    // binding nothing.
    m_Decorator->ClearLog();
    m_Device->SetTexture(kShaderFragment, 1, 0, texture, kTexDim2D, 0.0f);
    EXPECT_EQ(0, m_Decorator->CountCalls("glBindTexture"));
    m_Device->DeleteTextureCombiners(oneStage);
    m_Device->DeleteTexture(texture);
    EXPECT_EQ("", Errors());
}

// A read-back fills the image's rectangle at the offset, in the image's format, and nothing around it; an
// empty rectangle or one that does not fit the image reads nothing and fails.
TEST_F(GLES30DeviceTest, ReadbackFillsTheRectangleAtTheOffsetOrFails)
{
    ITextureConverter* previous = GetITextureConverter();
    RegisterGraphicsTextureConverter();
    // In 8 bits, 0.5 is 127.5 and 0.25 is 63.75, so 128 and 64 are expected and the tolerance of 1
    // absorbs the driver's rounding.
    const float color[4] = {1.0f, 0.5f, 0.25f, 1.0f};
    m_Device->Clear(kGfxClearColor, color, 1.0f, 0);
    const struct
    {
        int format;
        std::vector<uint8_t> pixel;
    } formats[] = {{4, {255, 128, 64, 255}}, {3, {255, 128, 64}}, {1, {255}}};
    for (const auto& f : formats)
    {
        Image image(4, 4, f.format);
        std::memset(image.GetImageData(), 0, size_t(image.GetRowBytes()) * 4);
        // Reads 2 x 2 pixels from the framebuffer's origin into columns 1 to 2 and rows 2 to 3 of
        // the image.
        ASSERT_TRUE(m_Device->ReadbackImage(image, 0, 0, 2, 2, 1, 2)) << f.format;
        // The expected pixel has one entry for each byte, so its length serves as the bytes per
        // pixel.
        const int bpp = int(f.pixel.size());
        // The first pixel written is at column 1, row 2. With 4 bytes a pixel and 16 a row that is
        // byte 2 * 16 + 4 = 36.
        const uint8_t* inside = image.GetImageData() + 2 * image.GetRowBytes() + bpp;
        for (int i = 0; i < bpp; ++i)
            EXPECT_NEAR(f.pixel[size_t(i)], inside[i], 1) << f.format << " byte " << i;
        EXPECT_EQ(0, image.GetImageData()[0]) << "outside the rectangle, " << f.format;
    }
    // Placements at the image's edges, whole rows (one read straight into the image) or part of them.
    const struct
    {
        const char* name;
        int width, height, destX, destY;
    } placed[] = {
        {"whole rows at the top", 4, 2, 0, 2}, {"the whole image", 4, 4, 0, 0}, {"the left column", 1, 4, 0, 0},
        {"the top right corner", 2, 2, 2, 2}, {"one row", 4, 1, 0, 1}, {"one pixel", 1, 1, 3, 3},
    };
    for (const auto& p : placed)
    {
        Image image(4, 4, 4);
        // Zeroed first, so a byte the read-back did not write is told apart from the cleared
        // colour, whose red is 255 and blue 64.
        std::memset(image.GetImageData(), 0, size_t(image.GetRowBytes()) * 4);
        ASSERT_TRUE(m_Device->ReadbackImage(image, 0, 0, p.width, p.height, p.destX, p.destY)) << p.name;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                // The far edges are exclusive: 2 x 2 at (2, 2) covers columns and rows 2 to 3, so
                // 4 of the 16 pixels must hold the colour and the other 12 stay 0.
                const bool inside = x >= p.destX && x < p.destX + p.width && y >= p.destY && y < p.destY + p.height;
                const uint8_t* pixel = image.GetImageData() + y * image.GetRowBytes() + x * 4;
                EXPECT_NEAR(inside ? 255 : 0, pixel[0], 1) << p.name << " at " << x << "," << y;
                EXPECT_NEAR(inside ? 64 : 0, pixel[2], 1) << p.name << " at " << x << "," << y;
            }
    }
    // A rectangle must have a positive size and lie wholly inside the image. Column 3 plus width 2
    // ends at 5, past the 4 columns, and is refused outright, not clipped.
    const struct
    {
        const char* name;
        int width, height, destX, destY;
    } refused[] = {
        {"no width", 0, 2, 0, 0},   {"no height", 2, 0, 0, 0},    {"negative width", -2, 2, 0, 0},
        {"left of it", 2, 2, -1, 0}, {"below it", 2, 2, 0, -1},   {"past its right", 2, 2, 3, 0},
        {"past its top", 2, 2, 0, 3},
    };
    for (const auto& r : refused)
    {
        Image image(4, 4, 4);
        std::memset(image.GetImageData(), 0, size_t(image.GetRowBytes()) * 4);
        EXPECT_FALSE(m_Device->ReadbackImage(image, 0, 0, r.width, r.height, r.destX, r.destY)) << r.name;
        // The 64 bytes are the whole image, 4 x 4 pixels of 4 bytes, so a refusal must come before
        // anything is written.
        EXPECT_EQ(std::vector<uint8_t>(64, 0), std::vector<uint8_t>(image.GetImageData(), image.GetImageData() + 64))
            << r.name;
    }
    SetITextureConverter(previous);
    EXPECT_EQ("", Errors());
}

TEST_F(GLES30DeviceTest, ClearsAndImmediateQuadsGiveTheirColours)
{
    const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    m_Device->Clear(kGfxClearAll, blue, 1.0f, 0);
    std::vector<uint8_t> pixels = ReadPixels();
    ExpectPixel(pixels, 5, 5, 0, 0, 255, "cleared");

    // A scissored clear touches only its rectangle.
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    // Covers the lower left quarter, pixels 0 to 31 each way, so (16, 16) turns red and (48, 16)
    // stays blue.
    m_Device->SetScissorRect(0, 0, 32, 32);
    m_Device->Clear(kGfxClearColor, red, 1.0f, 0);
    // Left on, the scissor would cut away the whole quad, which lies in the opposite quarter.
    m_Device->DisableScissor();

    m_Device->ImmediateBegin(kPrimitiveQuads);
    m_Device->ImmediateColor(0.0f, 1.0f, 0.0f, 1.0f);
    // With identity matrices, clip coordinate 0 falls on pixel (0 + 1) / 2 * 64 = 32 and 1 on the
    // far edge, so the quad fills the upper right quarter and covers (48, 48).
    m_Device->ImmediateVertex(0.0f, 0.0f, 0.0f);
    m_Device->ImmediateVertex(1.0f, 0.0f, 0.0f);
    m_Device->ImmediateVertex(1.0f, 1.0f, 0.0f);
    m_Device->ImmediateVertex(0.0f, 1.0f, 0.0f);
    m_Device->ImmediateEnd();

    pixels = ReadPixels();
    gles20test::WritePNG("gles30_clear_and_quad.png", kSize, kSize, pixels);
    ExpectPixel(pixels, 16, 16, 255, 0, 0, "scissored clear");
    ExpectPixel(pixels, 48, 16, 0, 0, 255, "outside the scissor");
    ExpectPixel(pixels, 48, 48, 0, 255, 0, "quad");
    EXPECT_EQ("", Errors());
}
} // namespace

namespace
{
// A frame starts on the default framebuffer, wholly cleared to black with depth 1 whatever the viewport
// and scissor, which are the same after it as before.
TEST_F(GLES30DeviceTest, BeginFrameClearsTheWholeDefaultFramebufferAndKeepsViewportAndScissor)
{
    // glClear is limited by the scissor test, so both cases matter: with it on, the device has to
    // lift it for the clear and put it back afterwards.
    for (const bool scissor : {true, false})
    {
        const float red[4] = {1, 0, 0, 1};
        // Starts from the opposite of what is expected, red with depth 0, so black and depth 1 can
        // come only from BeginFrame.
        m_Device->Clear(kGfxClearAll, red, 0.0f, 0);
        RenderSurfaceHandle target =
            m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 8, 8, 1, 0, kTexDim2D, 0, 0);
        // An off-screen surface is current when the frame starts, so BeginFrame has to leave it
        // for the default framebuffer.
        m_Device->SetRenderTargets(1, &target, RenderSurfaceHandle(), 0, kCubeFaceUnknown);
        m_Device->SetViewport(8, 4, 32, 16);
        if (scissor)
            m_Device->SetScissorRect(2, 3, 10, 12);
        else
            m_Device->DisableScissor();

        int kept[4] = {};
        m_Device->GetViewport(kept);
        EXPECT_EQ((std::vector<int>{8, 4, 32, 16}), std::vector<int>(kept, kept + 4));

        m_Device->BeginFrame();
        EXPECT_TRUE(m_Device->IsInsideFrame());
        // A null surface object stands for the default framebuffer here, in agreement with the GL
        // binding of 0 checked next.
        EXPECT_EQ(nullptr, m_Device->GetActiveRenderColorSurface(0).object) << scissor;
        EXPECT_EQ(0, GetInteger(GL_FRAMEBUFFER_BINDING)) << scissor;
        GLint viewport[4] = {}, box[4] = {};
        gles::gGL->glGetIntegerv(GL_VIEWPORT, viewport);
        gles::gGL->glGetIntegerv(GL_SCISSOR_BOX, box);
        EXPECT_EQ((std::vector<GLint>{8, 4, 32, 16}), std::vector<GLint>(viewport, viewport + 4)) << scissor;
        EXPECT_EQ(scissor ? 1 : 0, GetInteger(GL_SCISSOR_TEST)) << scissor;
        // The box has no effect while the test is off, so its value is checked only when the
        // scissor is on.
        if (scissor)
        {
            EXPECT_EQ((std::vector<GLint>{2, 3, 10, 12}), std::vector<GLint>(box, box + 4));
        }
        const std::vector<uint8_t> pixels = ReadPixels();
        // Pixels (0, 0) and (63, 63) lie outside both the viewport, columns 8 to 39, and the
        // scissor box, columns 2 to 11, so a clear held to either would leave them red.
        for (const int corner : {0, kSize - 1})
            ExpectPixel(pixels, corner, corner, 0, 0, 0, "cleared");

        // Depth is 1 everywhere: a quad at 0.5 passes a less-than test.
        m_Device->SetViewport(0, 0, kSize, kSize);
        m_Device->DisableScissor();
        GfxDepthState less;
        less.depthWrite = false;
        less.depthFunc = kFuncLess;
        m_Device->SetDepthState(m_Device->CreateDepthState(less));
        m_Device->ImmediateBegin(kPrimitiveQuads);
        m_Device->ImmediateColor(0.0f, 1.0f, 0.0f, 1.0f);
        // Clip z 0 becomes depth 0.5. That is less than the cleared 1, but it would fail against
        // the depth 0 written at the start of the round.
        m_Device->ImmediateVertex(-1.0f, -1.0f, 0.0f);
        m_Device->ImmediateVertex(1.0f, -1.0f, 0.0f);
        m_Device->ImmediateVertex(1.0f, 1.0f, 0.0f);
        m_Device->ImmediateVertex(-1.0f, 1.0f, 0.0f);
        m_Device->ImmediateEnd();
        ExpectPixel(ReadPixels(), 60, 60, 0, 255, 0, "quad over the cleared depth");
        // The always-passing state is set again, so the next round begins as this one did.
        GfxDepthState always;
        always.depthWrite = false;
        always.depthFunc = kFuncAlways;
        m_Device->SetDepthState(m_Device->CreateDepthState(always));
        m_Device->EndFrame();
        // BeginFrame has already moved off this surface, so it is not the current target when it
        // is destroyed.
        m_Device->DestroyRenderSurface(target);
    }
    EXPECT_EQ("", Errors());
}

TEST_F(GLES30DeviceTest, ImmediateBatchesOfFourDrawFromMemoryAndLargerOnesFromAPooledBuffer)
{
    const float black[4] = {0, 0, 0, 1};
    m_Device->Clear(kGfxClearAll, black, 1.0f, 0);
    BufferManagerGLES30& pool = GetBufferManagerGLES30();
    // The pool outlives single tests, so its frame number is noted here and compared relatively at
    // the end.
    const uint32_t frame = pool.GetFrame();
    struct Case
    {
        GfxPrimitiveType primitive;
        int vertices;
        int pooled;
    };
    // The last number is how many pooled buffers the batch should take: none for 4 vertices, one
    // for 6.
    const Case cases[] = {{kPrimitiveQuads, 4, 0}, {kPrimitiveTriangles, 6, 1}};
    for (const Case& c : cases)
    {
        m_Device->ImmediateBegin(c.primitive);
        m_Device->ImmediateColor(1.0f, 1.0f, 0.0f, 1.0f);
        // The left half as a quad, the right half as two triangles.
        const float x0 = c.primitive == kPrimitiveQuads ? -1.0f : 0.0f, x1 = x0 + 1.0f;
        // The quad spans x from -1 to 0, pixels 0 to 31, and the triangles 0 to 1, pixels 32 to
        // 63. The samples at (16, 32) and (48, 32) therefore each belong to one batch.
        const float quad[4][2] = {{x0, -1.0f}, {x1, -1.0f}, {x1, 1.0f}, {x0, 1.0f}};
        // Splits the same four corners into two triangles that share the diagonal from corner 0 to
        // corner 2.
        const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int i = 0; i < c.vertices; ++i)
        {
            const float* v = quad[c.primitive == kPrimitiveQuads ? i : order[i]];
            m_Device->ImmediateVertex(v[0], v[1], 0.0f);
        }
        // Read after the vertices are queued and just before the draw, so the difference is what
        // ImmediateEnd alone added.
        const size_t pendingBefore = pool.GetPendingCount();
        m_Device->ImmediateEnd();
        // A pooled buffer drawn this frame waits in the pending list.
        EXPECT_EQ(pendingBefore + size_t(c.pooled), pool.GetPendingCount()) << c.vertices;
    }
    const std::vector<uint8_t> pixels = ReadPixels();
    gles20test::WritePNG("gles30_immediate_memory_and_pool.png", kSize, kSize, pixels);
    ExpectPixel(pixels, 16, 32, 255, 255, 0, "quad from memory");
    ExpectPixel(pixels, 48, 32, 255, 255, 0, "triangles from the pool");
    m_Device->EndFrame();
    // Ending a frame moves the pool on by exactly one.
    EXPECT_EQ(frame + 1, pool.GetFrame());
    EXPECT_EQ("", Errors());
}
} // namespace
