// RenderTexture on the recording device with fake capabilities: creation checks and fallbacks, refused
// setters, the memory estimate, the active target, release and the awake clamps.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Camera/CameraServices.h"
#include "Runtime/Graphics/CameraRenderTargetsGraphics.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// The recording device, optionally upside down like Metal.
class RenderTargetDevice : public NullGfxDevice
{
public:
    // The device keeps the opposite flag, whether texture rows run the OpenGL way, hence the
    // negation.
    void SetUpsideDown(bool upsideDown) { m_UsesOpenGLTextureCoords = !upsideDown; }
};

// The window size used for the back buffer; the viewport tests expect 640 x 480 from it when the
// target is null.
RectInt TestWindowRect()
{
    return RectInt(0, 0, 640, 480);
}

// Starts with a device that can do everything the tests touch, so that a test switches off just
// the ability it is about. Capabilities, device and screen queries are global and are restored in
// TearDown.
class RenderTextureTest : public ObjectModelFixture
{
protected:
    void SetUp() override
    {
        m_SavedCaps = gGraphicsCaps;
        gGraphicsCaps.hasRenderToTexture = true;
        gGraphicsCaps.maxRenderTextureSize = 4096;
        gGraphicsCaps.npotRT = 1;
        gGraphicsCaps.hasMultiSample = true;
        gGraphicsCaps.hasRenderToCubemap = true;
        gGraphicsCaps.has3DTexture = true;
        gGraphicsCaps.hasRenderTextureMips = true;
        gGraphicsCaps.hasNativeDepthTexture = true;
        for (bool& supported : gGraphicsCaps.supportsRenderTextureFormat)
            supported = true;
        m_PreviousDevice = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
        RenderTextureScreenQueries queries;
        queries.getWindowRect = &TestWindowRect;
        SetRenderTextureScreenQueries(queries);
        StartRegistry({});
    }
    void TearDown() override
    {
        // No texture may still be the active target when it is destroyed, because releasing the
        // active one logs and changes the target.
        m_Device.SetActiveRenderTexture(nullptr);
        // Tests may leave their textures behind. They are destroyed here, while the registry and
        // the device that holds their surfaces are still there.
        std::vector<Object*> all;
        Object::FindObjectsOfType(kObjectClassID, &all, false);
        for (Object* object : all)
            DestroySingleObject(object);
        StopRegistry();
        SetRenderTextureScreenQueries({});
        SetGfxDevice(m_PreviousDevice);
        gGraphicsCaps = m_SavedCaps;
    }

    // Sets the fields and runs the awake step, but makes no surfaces. Those come with Create, or
    // when the texture is first made active.
    RenderTexture* MakeRT(int width, int height, int colorFormat = kRTFormatARGB32, int depthFormat = kDepthFormat24)
    {
        RenderTexture* rt = Create<RenderTexture>();
        rt->SetWidth(width);
        rt->SetHeight(height);
        rt->SetColorFormat(colorFormat);
        rt->SetDepthFormat(depthFormat);
        rt->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return rt;
    }

    RenderTargetDevice m_Device;
    GfxDevice* m_PreviousDevice = nullptr;
    GraphicsCaps m_SavedCaps;
};
} // namespace

// The constructor only fills in the description. Wrap mode 1 is clamp, and no surface exists until
// the texture is created.
TEST_F(RenderTextureTest, ConstructorDefaults)
{
    RenderTexture* rt = Create<RenderTexture>();
    EXPECT_EQ(256, rt->GetWidth());
    EXPECT_EQ(256, rt->GetHeight());
    EXPECT_EQ(1, rt->GetAntiAliasing());
    EXPECT_EQ(kDepthFormat24, rt->GetDepthFormat());
    EXPECT_EQ(kTexDim2D, rt->GetDimension());
    EXPECT_EQ(1, rt->GetWrapMode());
    EXPECT_TRUE(rt->GetFlipVertically());
    EXPECT_FALSE(rt->IsCreated());
}

TEST_F(RenderTextureTest, ACreatedTextureStoresTheColourSpaceItReadsAndWritesIn)
{
    // In linear colour space, where sRGB reads and writes take effect.
    struct LinearSpace
    {
        // Must stay above saved, which is initialised from it; members are set up in the order
        // they are declared.
        PlayerLoopQueryCallback& query = GetModuleHooks().engineQueries[kEngineQueryActiveColorSpaceIsLinear];
        const PlayerLoopQueryCallback saved = query;
        LinearSpace() { query = [] { return true; }; }
        // Done in a destructor so that the hook is put back even when an ASSERT leaves the test
        // early.
        ~LinearSpace() { query = saved; }
    } linear;
    for (const bool sRGB : {true, false})
    {
        RenderTexture* rt = MakeRT(16, 16);
        rt->SetSRGBReadWrite(sRGB);
        ASSERT_TRUE(rt->Create());
        EXPECT_EQ(sRGB ? int(kTexColorSpaceSRGB) : int(kTexColorSpaceLinear), rt->GetStoredColorSpace()) << sRGB;
        rt->Release();
    }
}

// A refused value is logged and the old one stays, here the default of 1. The largest allowed
// value, 8, goes in without a message.
TEST_F(RenderTextureTest, AntiAliasingAcceptsOnlyPowersOfTwoUpToEight)
{
    RenderTexture* rt = Create<RenderTexture>();
    LogCapture log;
    rt->SetAntiAliasing(3);
    EXPECT_TRUE(log.Contains("Invalid antiAliasing value (must be 1, 2, 4 or 8)"));
    EXPECT_EQ(1, rt->GetAntiAliasing());
    // Entries pile up in the capture, so the first message has to be dropped before silence can be
    // checked.
    log.Clear();
    rt->SetAntiAliasing(8);
    EXPECT_EQ(0u, log.Count());
    EXPECT_EQ(8, rt->GetAntiAliasing());
}

// Mips are kept only for a power-of-two texture drawn without multisampling: a multisampled one renders
// into a buffer resolved into the texture, which has no levels to fill.
TEST_F(RenderTextureTest, MipsAreKeptOnlyForAPowerOfTwoTextureWithoutMultisampling)
{
    // The height is 64 in all cases, so the width decides about the power of two: 48 and 3 lose
    // their mips, while 1 and 2 count as powers of two and keep them.
    const struct
    {
        int width, antiAliasing;
        bool wanted, kept;
    } cases[] = {
        {64, 1, true, true}, {64, 2, true, false}, {64, 4, true, false}, {48, 1, true, false}, {64, 1, false, false},
        {1, 1, true, true},  {2, 1, true, true},   {3, 1, true, false},
    };
    for (const auto& c : cases)
    {
        RenderTexture* rt = MakeRT(c.width, 64);
        rt->SetAntiAliasing(c.antiAliasing);
        rt->SetMipMap(c.wanted);
        // Wanting mips that cannot be kept is no failure: the texture is still made, and Create
        // clears the mip setting, which is why the flag is read afterwards.
        ASSERT_TRUE(rt->Create());
        EXPECT_EQ(c.kept, rt->GetMipMap()) << c.width << " " << c.antiAliasing << " " << c.wanted;
        rt->Release();
    }
}

// 1024 goes to 512 and then to 256, the largest side allowed. The texture keeps the reduced size
// as its own, so callers must read the width and height again after Create.
TEST_F(RenderTextureTest, TooLargeSizeIsHalvedUntilTheDeviceAcceptsIt)
{
    gGraphicsCaps.maxRenderTextureSize = 256;
    RenderTexture* rt = MakeRT(1024, 1024);
    ASSERT_TRUE(rt->Create());
    EXPECT_EQ(256, rt->GetWidth());
    EXPECT_EQ(256, rt->GetHeight());
    // The size is settled before any surface is asked for, so the device sees a single creation.
    EXPECT_EQ(1, m_Device.CountCalls("CreateRenderColorSurface"));
}

// A device that refuses every size used to make the halving loop spin for ever at 4 x 4.
TEST_F(RenderTextureTest, CreateFailsWhenEvenTheSmallestSizeIsRefused)
{
    class RefusingDevice : public RenderTargetDevice
    {
    public:
        // Saying no to each size takes away the halving loop's usual way out, so it has to stop at
        // a smallest size and report failure.
        bool IsRenderTargetConfigValid(unsigned, unsigned, RenderTextureFormat, DepthBufferFormat) override
        {
            return false;
        }
    } refusing;
    SetGfxDevice(&refusing);
    RenderTexture* rt = MakeRT(64, 64);
    LogCapture log;
    EXPECT_FALSE(rt->Create());
    EXPECT_TRUE(log.Contains("RenderTexture.Create failed: requested size is too large."));
    EXPECT_FALSE(rt->IsCreated());
    // Destroyed while the refusing device is still current, as that device is local to the test
    // and goes away at its end.
    DestroySingleObject(rt);
    SetGfxDevice(&m_Device);
}

// Each case breaks one condition and expects the message that belongs to it. The texture is
// created without the awake step, which would hide some of the failures: on a load it raises a
// width of 0 to 1 and makes a 128 x 64 cube square.
TEST_F(RenderTextureTest, CreateFailuresLogTheirReason)
{
    struct Case
    {
        int width, height, dimension, colorFormat;
        // Switches off the ability that a case is about; an empty function leaves the full set.
        void (*caps)();
        const char* message;
    };
    // 5000 x 100 is over the limit of 4096 and is refused outright, because halving is kept for
    // power-of-two sizes. Index 11 in the format table is the entry for ARGBFloat, the format that
    // case asks for.
    const Case cases[] = {
        {0, 64, kTexDim2D, kRTFormatARGB32, [] {}, "RenderTexture.Create failed: width & height must be larger than 0"},
        {128, 64, kTexDimCUBE, kRTFormatARGB32, [] {},
         "RenderTexture.Create failed: cube maps must be power of two and width must match height"},
        {100, 100, kTexDim2D, kRTFormatARGB32, [] { gGraphicsCaps.npotRT = 0; },
         "RenderTexture.Create failed: non-power-of-two sizes not supported."},
        {5000, 100, kTexDim2D, kRTFormatARGB32, [] {}, "RenderTexture.Create failed: requested size is too large."},
        {64, 64, kTexDim2D, kRTFormatARGBFloat, [] { gGraphicsCaps.supportsRenderTextureFormat[11] = false; },
         "RenderTexture.Create failed: format unsupported."},
        {64, 64, kTexDimCUBE, kRTFormatARGB32, [] { gGraphicsCaps.hasRenderToCubemap = false; },
         "RenderTexture.Create failed: cubemap not supported."},
        {64, 64, kTexDim3D, kRTFormatARGB32, [] { gGraphicsCaps.has3DTexture = false; },
         "RenderTexture.Create failed: volume texture not supported."},
    };
    const GraphicsCaps baseline = gGraphicsCaps;
    for (const Case& c : cases)
    {
        // Undoes the change of the case before, so that one missing ability cannot cause the next
        // failure.
        gGraphicsCaps = baseline;
        c.caps();
        RenderTexture* rt = Create<RenderTexture>();
        rt->SetWidth(c.width);
        rt->SetHeight(c.height);
        rt->SetDimension(c.dimension);
        rt->SetColorFormat(c.colorFormat);
        LogCapture log;
        EXPECT_FALSE(rt->Create()) << c.message;
        EXPECT_TRUE(log.Contains(c.message)) << log.All();
        EXPECT_FALSE(rt->IsCreated());
        DestroySingleObject(rt);
    }
}

// The height follows the width when a cube is loaded, so 128 x 64 becomes 128 x 128. Without that,
// Create would refuse it as in the test above.
TEST_F(RenderTextureTest, LoadingACubeMakesItSquare)
{
    RenderTexture* rt = Create<RenderTexture>();
    rt->SetWidth(128);
    rt->SetHeight(64);
    rt->SetDimension(kTexDimCUBE);
    rt->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_EQ(128, rt->GetHeight());
    EXPECT_TRUE(rt->Create());
}

// A depth texture consists of its depth buffer, so with no buffer there would be nothing to draw
// into or read. Create picks 16 bits and warns instead of failing, and the changed format can be
// read back from the texture.
TEST_F(RenderTextureTest, DepthOnlyWithoutDepthBufferGetsSixteenBits)
{
    RenderTexture* rt = MakeRT(64, 64, kRTFormatDepth, kDepthFormatNone);
    LogCapture log;
    ASSERT_TRUE(rt->Create());
    EXPECT_TRUE(log.Contains("Changing to a 16 bit depth buffer."));
    EXPECT_EQ(LogType_Warning, log.Entries()[0].type);
    EXPECT_EQ(kDepthFormat16, rt->GetDepthFormat());
    // The depth buffer is the texture: no colour texture.
    EXPECT_FALSE(rt->GetColorSurfaceHandle().object->textureID.IsValid());
    // Sampling the texture reads the depth surface itself.
    EXPECT_EQ(rt->GetTextureID(), rt->GetDepthSurfaceHandle().object->textureID);
}

// The format codes scripts and stored textures give: 1 (depth) and 3 (shadow map) make a texture of the depth
// buffer alone, with no colour texture and no colour bytes counted; 0 (ARGB32) and 2 (ARGBHalf) have colour.
TEST_F(RenderTextureTest, TheDepthAndShadowMapCodesMakeTexturesOfTheirDepthAlone)
{
    // The fixture does not set this one; it is switched on for the shadow map code, 3.
    gGraphicsCaps.hasNativeShadowMap = true;
    struct Case
    {
        int code;
        bool depthAlone;
        int64_t colourBytesPerPixel;
    } cases[] = {{0, false, 4}, {1, true, 0}, {2, false, 8}, {3, true, 0}};
    // The depth-only estimate serves as the base. For 64 x 64 texels, code 0 adds 4096 * 4 = 16384
    // bytes, code 2 adds 4096 * 8 = 32768, and codes 1 and 3 add nothing.
    const int64_t depthOnly = EstimateRenderTextureSize(64, 64, 1, 1, kDepthFormat24, kTexDim2D, false);
    for (const Case& c : cases)
    {
        RenderTexture* rt = MakeRT(64, 64, c.code, kDepthFormat24);
        ASSERT_TRUE(rt->Create()) << c.code;
        EXPECT_EQ(!c.depthAlone, rt->GetColorSurfaceHandle().object->textureID.IsValid()) << c.code;
        // For a depth-alone texture the ID given to shaders is that of the depth surface; for the
        // others it must be a different one.
        EXPECT_EQ(c.depthAlone, rt->GetTextureID() == rt->GetDepthSurfaceHandle().object->textureID) << c.code;
        EXPECT_EQ(depthOnly + 64 * 64 * c.colourBytesPerPixel,
                  EstimateRenderTextureSize(64, 64, 1, c.code, kDepthFormat24, kTexDim2D, false))
            << c.code;
    }
}

// Without linear filtering of half floats, a half-float texture (ARGBHalf 2, RGHalf 13, RHalf 15, and the
// depth codes 1 and 3) is loaded with point filtering; others, and any with the device's filtering, keep theirs.
TEST_F(RenderTextureTest, HalfFloatTexturesArePointFilteredWhereTheDeviceCannotFilterThem)
{
    // Filter mode 0 is point and 1 is what each texture starts with, so a 1 afterwards means that
    // the awake step left it alone. Codes 0, 11 and 14 are not half floats and keep it without the
    // device's help; the last two cases are half floats on a device that can filter them.
    struct Case
    {
        int code;
        bool deviceFilters;
        int filterAfter;
    } cases[] = {{2, false, 0},  {13, false, 0}, {15, false, 0}, {1, false, 0}, {3, false, 0},
                 {0, false, 1},  {11, false, 1}, {14, false, 1}, {2, true, 1},  {15, true, 1}};
    for (const Case& c : cases)
    {
        gGraphicsCaps.gles.hasHalfFloatLinearFilter = c.deviceFilters;
        RenderTexture* rt = Create<RenderTexture>();
        rt->SetWidth(16);
        rt->SetHeight(16);
        rt->SetColorFormat(c.code);
        // Written straight into the settings, the way a stored value would arrive, so that the
        // awake step is what judges it.
        rt->GetSettingsNonConst().m_FilterMode = 1;
        rt->AwakeFromLoad(kDidLoadFromDisk);
        EXPECT_EQ(c.filterAfter, rt->GetFilterMode()) << c.code << (c.deviceFilters ? " filtered" : "");
    }
}

// Once surfaces exist, a changed description would no longer fit them, so the setters log and keep
// the old value. The values checked at the end were all given something different, such as 32
// against 64 or 4 samples against 1, so finding the old one shows that the call had no effect.
TEST_F(RenderTextureTest, SettersRefuseACreatedTexture)
{
    RenderTexture* rt = MakeRT(64, 64);
    rt->SetGenerateMips(false);
    ASSERT_TRUE(rt->Create());
    struct Case
    {
        // The lambdas capture nothing and so fit a plain function pointer; the texture comes in as
        // the argument.
        void (*set)(RenderTexture*);
        const char* message;
    };
    const Case cases[] = {
        {[](RenderTexture* t) { t->SetWidth(32); }, "Resizing of render texture that is loaded not supported!"},
        {[](RenderTexture* t) { t->SetHeight(32); }, "Resizing of render texture that is loaded not supported!"},
        {[](RenderTexture* t) { t->SetDepthFormat(0); }, "Setting depth of render texture that is loaded not supported!"},
        {[](RenderTexture* t) { t->SetColorFormat(2); },
         "Changing format of render texture that is loaded not supported!"},
        {[](RenderTexture* t) { t->SetDimension(kTexDimCUBE); },
         "Setting dimension of already created render texture is not supported!"},
        {[](RenderTexture* t) { t->SetAntiAliasing(4); },
         "Setting anti-aliasing of already created render texture is not supported!"},
        {[](RenderTexture* t) { t->SetMipMap(true); },
         "Setting mipmap mode of render texture that is loaded not supported!"},
        {[](RenderTexture* t) { t->SetSRGBReadWrite(true); },
         "Changing srgb mode of render texture that is loaded not supported!"},
    };
    for (const Case& c : cases)
    {
        // A fresh capture for each setter, because width and height share a message and an earlier
        // one must not count for a later case.
        LogCapture log;
        c.set(rt);
        EXPECT_TRUE(log.Contains(c.message)) << c.message;
    }
    EXPECT_EQ(64, rt->GetWidth());
    EXPECT_EQ(64, rt->GetHeight());
    EXPECT_EQ(kDepthFormat24, rt->GetDepthFormat());
    EXPECT_EQ(kRTFormatARGB32, rt->GetColorFormat());
    EXPECT_EQ(kTexDim2D, rt->GetDimension());
    EXPECT_EQ(1, rt->GetAntiAliasing());
    EXPECT_FALSE(rt->GetMipMap());
}

// Colour takes 256 * 256 * 4 = 262144 bytes and 24-bit depth the same again, since it is counted
// as 4 bytes. Mips add a third to the colour alone: 262144 * 4 / 3, rounded down, is 349525, and
// with the depth that makes 611669.
TEST_F(RenderTextureTest, MemoryEstimate)
{
    EXPECT_EQ(611669, EstimateRenderTextureSize(256, 256, 1, kRTFormatARGB32, kDepthFormat24, kTexDim2D, true));
    gGraphicsCaps.hasRenderTextureMips = false;
    // The mip request is still true here, but a device without render texture mips makes no
    // levels, so none are counted: 2 * 262144 = 524288.
    EXPECT_EQ(524288, EstimateRenderTextureSize(256, 256, 1, kRTFormatARGB32, kDepthFormat24, kTexDim2D, true));
    // Depth-only formats have no colour bytes on a device with depth textures.
    EXPECT_EQ(256 * 256 * 2, EstimateRenderTextureSize(256, 256, 1, kRTFormatDepth, kDepthFormat16, kTexDim2D, false));
    // Large cubes and volumes go past 2^31 bytes without wrapping.
    EXPECT_EQ(int64_t(8192) * 8192 * 16 * 6,
              EstimateRenderTextureSize(8192, 8192, 1, kRTFormatARGBFloat, kDepthFormatNone, kTexDimCUBE, false));
    // 2048 * 2048 * 4 * 1024 is 2^34 bytes. The cast on the first factor makes the expected
    // product 64 bits wide as well.
    EXPECT_EQ(int64_t(2048) * 2048 * 4 * 1024,
              EstimateRenderTextureSize(2048, 2048, 1024, kRTFormatARGB32, kDepthFormatNone, kTexDim3D, false));
}

TEST_F(RenderTextureTest, CreatedTextureRegistersItsMemoryUntilReleased)
{
    // A reference to the device's own figures, so each later read shows the current total.
    const GfxDeviceStats& stats = m_Device.GetFrameStats();
    // The checks work with the difference from this value, so they do not depend on what was
    // registered before.
    const int64_t before = stats.GetRenderTextureBytes();
    RenderTexture* rt = MakeRT(64, 64);
    rt->SetAntiAliasing(2);
    ASSERT_TRUE(rt->Create());
    // Both surfaces are multisampled, so the 16384 bytes of colour and 16384 of depth count twice,
    // which gives 65536.
    EXPECT_EQ(2 * (64 * 64 * 4 + 64 * 64 * 4), rt->GetRegisteredMemory());
    EXPECT_EQ(before + rt->GetRegisteredMemory(), stats.GetRenderTextureBytes());
    // A frame reset keeps the figure: the surfaces are still alive.
    m_Device.ResetFrameStats();
    EXPECT_EQ(before + rt->GetRegisteredMemory(), stats.GetRenderTextureBytes());
    rt->Release();
    EXPECT_EQ(before, stats.GetRenderTextureBytes());
    // The registered amount goes back to 0 along with the total, so a second release would have
    // nothing left to subtract.
    EXPECT_EQ(0, rt->GetRegisteredMemory());
    EXPECT_FALSE(rt->IsCreated());
}

// SetActive returns whether the target changed. Setting the current target again does nothing at
// all, so a viewport that was chosen after the first call survives.
TEST_F(RenderTextureTest, SettingTheSameTargetTwiceLeavesViewportAndProjection)
{
    RenderTexture* rt = MakeRT(128, 64);
    // The texture was not created beforehand; making it active does that too.
    EXPECT_TRUE(RenderTexture::SetActive(rt));
    EXPECT_EQ(rt, RenderTexture::GetActive());
    int viewport[4];
    m_Device.GetViewport(viewport);
    EXPECT_EQ(128, viewport[2]);
    EXPECT_EQ(64, viewport[3]);
    // A viewport that no target would give, so it is plain whether the next call touched it.
    m_Device.SetViewport(1, 2, 3, 4);
    EXPECT_FALSE(RenderTexture::SetActive(rt));
    m_Device.GetViewport(viewport);
    EXPECT_EQ(3, viewport[2]);

    // Null selects the back buffer, whose viewport comes from the window query and not from the
    // last texture.
    EXPECT_TRUE(RenderTexture::SetActive(nullptr));
    EXPECT_EQ(nullptr, RenderTexture::GetActive());
    m_Device.GetViewport(viewport);
    EXPECT_EQ(640, viewport[2]);
    EXPECT_EQ(480, viewport[3]);
}

// The projection is flipped when three things come together: a texture is the target, it is marked
// as flipped, and the device's rows run downwards. The test takes these away one at a time.
TEST_F(RenderTextureTest, ProjectionIsInvertedOnlyForFlippedTexturesOnUpsideDownDevices)
{
    RenderTexture* rt = MakeRT(64, 64);
    RenderTexture::SetActive(rt);
    EXPECT_FALSE(m_Device.GetInvertProjectionMatrix());
    // The target must really change for the flag to be worked out again, since activating the same
    // texture twice is skipped. That is why the back buffer is selected between the steps.
    RenderTexture::SetActive(nullptr);

    m_Device.SetUpsideDown(true);
    RenderTexture::SetActive(rt);
    EXPECT_TRUE(m_Device.GetInvertProjectionMatrix());
    RenderTexture::SetActive(nullptr);
    // The back buffer is not inverted, even on an upside-down device.
    EXPECT_FALSE(m_Device.GetInvertProjectionMatrix());
    rt->Release();
    rt->SetFlipVertically(false);
    RenderTexture::SetActive(rt);
    EXPECT_FALSE(m_Device.GetInvertProjectionMatrix());
    RenderTexture::SetActive(nullptr);
}

// The vertical texel size turns negative for a flipped target only on a device whose texture rows run
// downwards; an OpenGL-style device keeps it positive.
TEST_F(RenderTextureTest, TheVerticalTexelSizeFollowsAFlipOnlyOnUpsideDownDevices)
{
    // The height of 32 gives a texel size of 1 / 32; the width differs so that a mix-up of the two
    // sides would show.
    RenderTexture* rt = MakeRT(64, 32);
    rt->CorrectVerticalTexelSize(true);
    EXPECT_FLOAT_EQ(1.0f / 32, rt->GetTexelSizeY());
    m_Device.SetUpsideDown(true);
    rt->CorrectVerticalTexelSize(true);
    EXPECT_FLOAT_EQ(-1.0f / 32, rt->GetTexelSizeY());
    // The sign is set anew from the argument on each call and not toggled, so passing false brings
    // back the positive size.
    rt->CorrectVerticalTexelSize(false);
    EXPECT_FLOAT_EQ(1.0f / 32, rt->GetTexelSizeY());
    m_Device.SetUpsideDown(false);
}

// Drawing goes to a 4-sample surface, while shaders read a separate resolved one, whose ID is the
// texture's own. The resolve is put off until another target takes over, so the texture holds the
// finished picture only after the switch.
TEST_F(RenderTextureTest, MultisampledTargetIsResolvedWhenTheTargetChanges)
{
    RenderTexture* msaa = MakeRT(64, 64);
    msaa->SetAntiAliasing(4);
    RenderTexture* other = MakeRT(64, 64);
    RenderTexture::SetActive(msaa);
    ASSERT_TRUE(msaa->GetResolvedColorSurfaceHandle().IsValid());
    EXPECT_EQ(msaa->GetTextureID(), msaa->GetResolvedColorSurfaceHandle().object->textureID);
    // Nothing is resolved while the texture is still being drawn to.
    EXPECT_EQ(0, m_Device.CountCalls("ResolveColorSurface"));
    RenderTexture::SetActive(other);
    EXPECT_EQ(1, m_Device.CountCalls("ResolveColorSurface"));
    RenderTexture::SetActive(nullptr);
}

// Without a device nothing can be made active.
TEST_F(RenderTextureTest, WithoutADeviceNoTargetBecomesActive)
{
    RenderTexture* rt = MakeRT(16, 16);
    // The texture is made first, while there is a device, so that the missing device is the one
    // thing standing in the way.
    SetGfxDevice(nullptr);
    EXPECT_FALSE(RenderTexture::SetActive(rt));
    EXPECT_FALSE(RenderTexture::SetActive(nullptr));
    RenderSurfaceHandle none;
    // The form that takes surfaces directly, with one colour surface and no texture, has to refuse
    // as well.
    EXPECT_FALSE(RenderTexture::SetActive(1, &none, none, nullptr));
    // TearDown destroys the texture through the current device, so it is put back before the test
    // ends.
    SetGfxDevice(&m_Device);
    EXPECT_EQ(nullptr, m_Device.GetActiveRenderTexture());
}

// Activating a target sets the viewport to its size, the back buffer to the window; asked, it is kept.
TEST_F(RenderTextureTest, ActivatingATargetSetsTheViewportUnlessAskedToKeepIt)
{
    RenderTexture* rt = MakeRT(64, 32);
    int viewport[4];
    RenderTexture::SetActive(rt);
    m_Device.GetViewport(viewport);
    EXPECT_EQ((std::vector<int>{0, 0, 64, 32}), std::vector<int>(viewport, viewport + 4));
    RenderTexture::SetActive(nullptr);
    m_Device.GetViewport(viewport);
    EXPECT_EQ((std::vector<int>{0, 0, 640, 480}), std::vector<int>(viewport, viewport + 4));
    // Values that belong to neither the texture nor the window, so keeping them can be told from
    // setting either.
    m_Device.SetViewport(1, 2, 3, 4);
    // The flag affects the viewport alone: the target still changes from the back buffer to the
    // texture.
    RenderTexture::SetActive(rt, 0, kCubeFaceUnknown, kRTSetActiveKeepViewport);
    m_Device.GetViewport(viewport);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), std::vector<int>(viewport, viewport + 4));
    RenderTexture::SetActive(nullptr);
}

// The device must not go on drawing into surfaces that are gone, so releasing the active texture
// logs, moves the target to the back buffer and then frees them. A texture that is not active is
// released without a word.
TEST_F(RenderTextureTest, ReleasingTheActiveTextureSelectsTheBackBufferAndReleasingAnotherKeepsIt)
{
    RenderTexture* rt = MakeRT(64, 64);
    RenderTexture::SetActive(rt);
    LogCapture log;
    rt->Release();
    EXPECT_TRUE(log.Contains("Releasing render texture that is set to be RenderTexture.active!"));
    EXPECT_EQ(nullptr, RenderTexture::GetActive());
    EXPECT_FALSE(rt->IsCreated());

    // Releasing another texture says nothing and leaves the active one active.
    RenderTexture* active = MakeRT(32, 32);
    RenderTexture* other = MakeRT(16, 16);
    RenderTexture::SetActive(active);
    // Makes the surfaces without changing the active target, so other is created while active
    // stays selected.
    EnsureRenderTextureIsCreated(other);
    LogCapture quiet;
    other->Release();
    EXPECT_EQ(0u, quiet.Count()) << quiet.All();
    EXPECT_EQ(active, RenderTexture::GetActive());
    EXPECT_FALSE(other->IsCreated());
    EXPECT_TRUE(active->IsCreated());
    RenderTexture::SetActive(nullptr);
}

// Stored fields can hold anything, so loading brings them into range: sides below 1 become 1, an
// unknown colour format falls back to ARGB32, and a negative depth format becomes 0, no depth
// buffer.
TEST_F(RenderTextureTest, AwakeClampsAbsurdStoredValues)
{
    RenderTexture* rt = Create<RenderTexture>();
    rt->SetWidth(-5);
    rt->SetHeight(0);
    rt->SetAntiAliasing(8);
    rt->SetColorFormat(999);
    rt->SetDepthFormat(-3);
    rt->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_EQ(1, rt->GetWidth());
    EXPECT_EQ(1, rt->GetHeight());
    EXPECT_EQ(kRTFormatARGB32, rt->GetColorFormat());
    EXPECT_EQ(0, rt->GetDepthFormat());
}

// Stored values beyond reason, written into a render texture's stored bytes: the awake step clamps the
// sample count and the formats, Create halves a power-of-two size to what the device makes and refuses
// any other, and the device is never asked for the stored size.
TEST_F(RenderTextureTest, AbsurdStoredValuesNeverReachTheDevice)
{
    gGraphicsCaps.maxRenderTextureSize = 256;
    // Returns the bytes that a default texture stores after one change. The temporary object is
    // destroyed at once, so just the bytes remain.
    auto stored = [this](void (*change)(RenderTexture*)) {
        RenderTexture* rt = Create<RenderTexture>();
        change(rt);
        std::vector<uint8_t> bytes;
        WriteObjectToVector(*rt, &bytes);
        DestroySingleObject(rt);
        return bytes;
    };
    // The bytes of an untouched texture, used both for finding the fields and as the template that
    // the cases are patched into.
    const std::vector<uint8_t> base = stored([](RenderTexture*) {});
    // Each field's word is the one that changes when only that field does.
    auto wordOf = [&](void (*change)(RenderTexture*)) {
        // Compares the two byte arrays word by word and returns the offset of the first
        // difference. That way the test does not have to know the stored layout. The new value
        // must differ from the default, such as width 100 against 256, or no difference would be
        // found.
        const std::vector<uint8_t> other = stored(change);
        size_t at = 0;
        while (at + 4 <= base.size() && std::memcmp(&base[at], &other[at], 4) == 0)
            at += 4;
        return at;
    };
    // The order has to match the values in the cases below, because the two arrays are walked with
    // the same index.
    const size_t fields[] = {wordOf([](RenderTexture* t) { t->SetWidth(100); }),
                             wordOf([](RenderTexture* t) { t->SetHeight(100); }),
                             wordOf([](RenderTexture* t) { t->SetAntiAliasing(2); }),
                             wordOf([](RenderTexture* t) { t->SetColorFormat(kRTFormatDepth); }),
                             wordOf([](RenderTexture* t) { t->SetDepthFormat(kDepthFormat16); })};
    // Had a field not shown up in the bytes, its search would have run to the end, and patching
    // there would write past the array.
    for (size_t at : fields)
        ASSERT_LE(at + 4, base.size());

    struct Case
    {
        // In the first case 2^30 is halved 22 times to reach 2^8 = 256. In the second, 100000 x 3
        // is over the limit and no power of two, so it cannot be halved and Create has to fail.
        int32_t values[5];  // width, height, samples, colour format, depth format
        bool created;
    } const cases[] = {
        {{1 << 30, 1 << 30, 1000, 999, 77}, true},  // halved to the device's largest side
        {{100000, 3, -9, -1, -3}, false},           // too large and not a power of two: refused
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = base;
        for (int i = 0; i < 5; ++i)
            std::memcpy(&bytes[fields[i]], &c.values[i], 4);
        RenderTexture* rt = Create<RenderTexture>();
        // Reading the bytes fills the fields without the setters, so their checks do not help and
        // the awake step is the first to see these values.
        ReadObjectFromVector(rt, bytes);
        rt->AwakeFromLoad(kDidLoadFromDisk);
        EXPECT_GE(rt->GetAntiAliasing(), 1);
        EXPECT_LE(rt->GetAntiAliasing(), 8);
        // Both 999 and -1 end up here, so the code is bounded from above and from below.
        EXPECT_EQ(kRTFormatARGB32, rt->GetColorFormat());
        EXPECT_GE(rt->GetDepthFormat(), 0);
        EXPECT_LE(rt->GetDepthFormat(), 2);
        m_Device.ClearCallLog();
        LogCapture log;
        EXPECT_EQ(c.created, rt->Create()) << c.values[0] << " x " << c.values[1];
        if (c.created)
        {
            EXPECT_EQ(256, rt->GetWidth());
            EXPECT_EQ(256, rt->GetHeight());
            // A find result of 0 means that the call begins with this text, so no colour surface
            // of another size was asked for.
            for (const std::string& call : m_Device.GetCalls("CreateRenderColorSurface"))
                EXPECT_EQ(0u, call.find("CreateRenderColorSurface 256 256 ")) << call;
        }
        else
        {
            EXPECT_TRUE(log.Contains("RenderTexture.Create failed: requested size is too large.")) << log.All();
            // The refusal comes before the device is involved, so not even a failed attempt is
            // recorded.
            EXPECT_EQ(0, m_Device.CountCalls("CreateRenderColorSurface"));
        }
        DestroySingleObject(rt);
    }
}

// The rectangle runs from (-10, -4) to (90, 96). Its part inside the 64 x 32 texture is all of it,
// so the device is asked for 0 0 64 32 and sees neither the negative start nor the excess size.
TEST_F(RenderTextureTest, GrabPixelsClipsToTheTexture)
{
    RenderTexture* rt = MakeRT(64, 32);
    m_Device.ClearCallLog();
    rt->GrabPixels(-10, -4, 100, 100);
    const std::vector<std::string> grabs = m_Device.GetCalls("GrabIntoRenderTexture");
    ASSERT_EQ(1u, grabs.size());
    EXPECT_EQ("GrabIntoRenderTexture 0 0 64 32", grabs[0]);
}

// What cameras ask of render textures, answered by the graphics module: each texture's own values, the
// active target, the filter and the global texture; without a render manager or a buffer pool there is no
// window, no current camera and no temporary buffer.
TEST_F(RenderTextureTest, CamerasAskTheGraphicsModuleAboutTheirTargets)
{
    // The provider is global, so the one found here is put back at the end.
    CameraRenderTargets* previous = GetCameraRenderTargets();
    InstallCameraRenderTargets();
    CameraRenderTargets& targets = *GetCameraRenderTargets();
    RenderTexture* flat = MakeRT(64, 32, kRTFormatARGB32, kDepthFormat16);
    // Built by hand and not with MakeRT, because the dimension has to be set before the awake
    // step.
    RenderTexture* cube = Create<RenderTexture>();
    cube->SetWidth(16);
    cube->SetHeight(16);
    cube->SetDimension(kTexDimCUBE);
    cube->SetAntiAliasing(1);
    flat->SetAntiAliasing(4);
    cube->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);

    EXPECT_EQ(flat, targets.ResolveRenderTexture(flat->GetInstanceID()));
    // ID 0 stands for no texture.
    EXPECT_EQ(nullptr, targets.ResolveRenderTexture(0));
    EXPECT_EQ(cube->GetInstanceID(), targets.GetInstanceID(*cube));
    int width = 0, height = 0;
    targets.GetSize(*flat, width, height);
    EXPECT_EQ(64, width);
    EXPECT_EQ(32, height);
    EXPECT_FALSE(targets.IsCubemap(*flat));
    EXPECT_TRUE(targets.IsCubemap(*cube));
    EXPECT_EQ(4, targets.GetAntiAliasing(*flat));
    EXPECT_EQ(1, targets.GetAntiAliasing(*cube));
    EXPECT_EQ(int(kDepthFormat16), targets.GetDepthFormat(*flat));
    EXPECT_FALSE(targets.IsCreated(*flat));
    // Hands back the same texture, now with its surfaces made, so the caller can go on using the
    // result.
    EXPECT_EQ(flat, targets.EnsureCreated(flat));
    EXPECT_TRUE(targets.IsCreated(*flat));
    EXPECT_TRUE(targets.GetColorSurface(*flat) == flat->GetColorSurfaceHandle());
    EXPECT_TRUE(targets.GetDepthSurface(*flat) == flat->GetDepthSurfaceHandle());
    // The target's first level, on the face asked.
    RenderTexture* mipped = MakeRT(16, 16);
    mipped->SetMipMap(true);
    // Drops the calls made so far, so the list below holds just the two activations.
    m_Device.ClearCallLog();
    targets.SetActive(mipped, 0);
    EXPECT_EQ(mipped, RenderTexture::GetActive());
    targets.SetActive(cube, 3);
    EXPECT_EQ(cube, RenderTexture::GetActive());
    // The last number is the face that was passed, 0 and then 3. The one before it stays 0, the
    // first level, even for the texture with mips.
    EXPECT_EQ((std::vector<std::string>{"SetRenderTargets 1 0 0", "SetRenderTargets 1 0 3"}),
              m_Device.GetCalls("SetRenderTargets"));
    targets.SetActive(nullptr, 0);
    EXPECT_EQ(nullptr, RenderTexture::GetActive());

    targets.SetFilterMode(*flat, kTexFilterTrilinear);
    EXPECT_EQ(int(kTexFilterTrilinear), flat->GetSettings().m_FilterMode);
    const Tintforge::FastPropertyName name("_CameraTargetOfTheTest");
    targets.SetGlobalTexture("_CameraTargetOfTheTest", flat);
    // Setting null through the camera interface is ignored, so the property checked below still
    // holds flat.
    targets.SetGlobalTexture("_CameraTargetOfTheTest", nullptr);
    Tintforge::TextureProperty* global = Tintforge::GetGlobalProperties().GetTextureProperty(name);
    ASSERT_NE(nullptr, global);
    EXPECT_EQ(flat, global->texEnv->GetTexture());
    // Set directly on the properties, null does clear the entry. The property must not go on
    // naming a texture that the teardown destroys.
    Tintforge::GetGlobalProperties().SetTexture(name, nullptr);

    EXPECT_FALSE(targets.IsScreenStereoscopic());
    // The global pool is made by an engine start-up step, which this test does not run.
    EXPECT_EQ(nullptr, targets.GetTempBuffer(8, 8, kDepthFormatNone, kRTFormatARGB32, 0, kRTReadWriteDefault, 1));
    // The installation replaced the fixture's 640 x 480 window query with the module's own, which
    // answers with an empty rectangle here.
    const RectInt window = GetRenderTextureScreenQueries().getWindowRect();
    EXPECT_EQ(0, window.x + window.y + window.width + window.height);
    Rectf camera(1, 2, 3, 4);
    EXPECT_FALSE(GetRenderTextureScreenQueries().getCurrentCameraPixelRect(camera));
    SetCameraRenderTargets(previous);
    // Clears the view query as well, so that nothing from this test answers for a camera in the
    // next one.
    DrawUtil::SetCurrentCameraViewQuery(nullptr);
}

// Textures that cannot repeat clamp when awakened: a side that is not a power of two, a depth format.
TEST_F(RenderTextureTest, TexturesThatCannotRepeatClampWhenAwakened)
{
    const struct
    {
        // The height is 64 throughout, so a width of 60 or the depth format is what rules out
        // repeating. The last case shows that a texture already set to clamp is left as it is.
        int width, colorFormat, wrap, kept;
    } cases[] = {{64, kRTFormatARGB32, kTexWrapRepeat, kTexWrapRepeat},
                 {60, kRTFormatARGB32, kTexWrapRepeat, kTexWrapClamp},
                 {64, kRTFormatDepth, kTexWrapRepeat, kTexWrapClamp},
                 {60, kRTFormatARGB32, kTexWrapClamp, kTexWrapClamp}};
    for (const auto& c : cases)
    {
        RenderTexture* rt = Create<RenderTexture>();
        rt->SetWidth(c.width);
        rt->SetHeight(64);
        rt->SetColorFormat(c.colorFormat);
        // Goes into the settings before the awake step, so a change seen afterwards was made by
        // that step.
        rt->GetSettingsNonConst().m_WrapMode = c.wrap;
        rt->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        EXPECT_EQ(c.kept, rt->GetSettings().m_WrapMode) << c.width << " " << c.colorFormat << " " << c.wrap;
    }
}

