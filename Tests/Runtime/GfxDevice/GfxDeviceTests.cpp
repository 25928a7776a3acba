// The device interface's base rules, exercised on the recording null device.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/TexEnvData.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Each test gets its own fixture object, and so a fresh null device with an empty call log. The
// capabilities are a global shared by the whole process, so they are saved before each test and
// put back after it; otherwise a limit lowered by one test would still apply in the next.
class GfxDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override { m_SavedCaps = gGraphicsCaps; }
    void TearDown() override { gGraphicsCaps = m_SavedCaps; }

    NullGfxDevice m_Device;
    GraphicsCaps m_SavedCaps;
};

TEST_F(GfxDeviceTest, EqualStateRecordsShareOneObjectAndAnyFieldMakesAnother)
{
    // Two separate variables with equal contents: getting one object back for both shows that the
    // lookup goes by field values and not by the address of the record passed in.
    GfxBlendState a;
    GfxBlendState b;
    EXPECT_EQ(m_Device.CreateBlendState(a), m_Device.CreateBlendState(b));
    b.alphaToMask = true;
    EXPECT_NE(m_Device.CreateBlendState(a), m_Device.CreateBlendState(b));
    // Four lookups have made two objects so far: the default record, and the one with alphaToMask
    // set.
    EXPECT_EQ(2u, m_Device.GetBlendStateCount());

    GfxDepthState d;
    GfxStencilState s;
    GfxRasterState r;
    EXPECT_EQ(m_Device.CreateDepthState(d), m_Device.CreateDepthState(d));
    EXPECT_EQ(m_Device.CreateStencilState(s), m_Device.CreateStencilState(s));
    EXPECT_EQ(m_Device.CreateRasterState(r), m_Device.CreateRasterState(r));
    r.slopeScaledDepthBias = 1.0f;
    EXPECT_NE(m_Device.CreateRasterState(GfxRasterState()), m_Device.CreateRasterState(r));
    // The shared object carries the record it was made from, so the changed bias can be read back
    // through it.
    EXPECT_EQ(1.0f, m_Device.CreateRasterState(r)->sourceState.slopeScaledDepthBias);
}

TEST_F(GfxDeviceTest, InvertingTheProjectionFlipsItsYTermsOnceAndBack)
{
    Matrix4x4f proj;
    proj.SetPerspective(60.0f, 1.5f, 0.3f, 100.0f);
    // A plain perspective has 0 in this element, where a change of sign would not show in a
    // comparison. The 0.25 makes the flip of the second Y term visible.
    proj[13] = 0.25f;
    m_Device.SetProjectionMatrix(proj);
    // A reference to the device's live values, not a snapshot: the later reads through it see each
    // change of the flip.
    const BuiltinShaderParamValues& v = m_Device.GetBuiltinParamValues();
    const float m5 = v.GetMatrixParam(kShaderMatProj)[5];

    // Set twice on purpose. The flip must follow the change of the flag, not the call: negating at
    // both calls would bring m5 back with its old sign.
    m_Device.SetInvertProjectionMatrix(true);
    m_Device.SetInvertProjectionMatrix(true);
    EXPECT_TRUE(m_Device.GetInvertProjectionMatrix());
    EXPECT_EQ(-m5, v.GetMatrixParam(kShaderMatProj)[5]);
    EXPECT_EQ(-0.25f, v.GetMatrixParam(kShaderMatProj)[13]);
    // The sign is also published in x of the projection parameters, -1 while flipped and 1
    // otherwise, and has to change together with the matrix.
    EXPECT_EQ(-1.0f, v.GetVectorParam(kShaderVecProjectionParams).x);

    m_Device.SetInvertProjectionMatrix(false);
    EXPECT_EQ(m5, v.GetMatrixParam(kShaderMatProj)[5]);
    EXPECT_EQ(0.25f, v.GetMatrixParam(kShaderMatProj)[13]);
    EXPECT_EQ(1.0f, v.GetVectorParam(kShaderVecProjectionParams).x);
}

TEST_F(GfxDeviceTest, TextureIdsCountUpAndAreNeverReused)
{
    // Counted on from where the process stands: starting the count again would hand a later test an id
    // an earlier one left in the texture map.
    const int start = GfxDevice::ms_TextureIDGenerator;
    const TextureID first = m_Device.CreateTextureID();
    // Freed before the next id is asked for: a generator that reused ids would hand out start + 1
    // again below, where start + 2 is expected.
    m_Device.FreeTextureID(first);
    EXPECT_EQ(start + 1, first.m_ID);
    EXPECT_EQ(start + 2, m_Device.CreateTextureID().m_ID);
    EXPECT_EQ(start + 3, m_Device.CreateTextureID().m_ID);
}

// One type value feeds both logged arguments. 6 is 4 + 2 and comes out as "2 1"; 1 has no 4 in it
// and comes out as "1 0".
TEST_F(GfxDeviceTest, WorldMatrixTypePassesNormalizationAndMirroring)
{
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    m_Device.SetWorldMatrixAndType(m, TransformType(6));
    // Comparing the whole list also checks that setting the matrix makes exactly one such call.
    EXPECT_EQ(std::vector<std::string>{"SetNormalizationBackface 2 1"}, m_Device.GetCalls("SetNormalizationBackface"));
    // Elements 12 to 14 hold the translation, here (5, 6, 7), so this reads its x.
    EXPECT_EQ(5.0f, m_Device.GetWorldMatrix()[12]);
    m_Device.SetWorldMatrixAndType(m, TransformType(1));
    EXPECT_EQ("SetNormalizationBackface 1 0", m_Device.GetCalls("SetNormalizationBackface").back());
}

// The limit is inclusive and applies to each side on its own: with 2048, a 2048 x 2048 target
// passes, while 2049 on either side fails even if the other side is 16.
TEST_F(GfxDeviceTest, RenderTargetSizesUpToTheLargestRenderTextureAreValid)
{
    gGraphicsCaps.maxRenderTextureSize = 2048;
    struct Case
    {
        unsigned width, height;
        bool valid;
    };
    const Case cases[] = {{2048, 2048, true}, {2049, 16, false}, {16, 2049, false}, {1, 1, true},
                          // Above 2^31 an int comparison would see a negative size and pass it.
                          {0x80000001u, 16, false}, {16, 0xFFFFFFFFu, false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.valid, m_Device.IsRenderTargetConfigValid(c.width, c.height, 0, 0)) << c.width << "x" << c.height;
    // No render textures at all (a limit of 0, or a negative one read as 0): only an empty target passes.
    for (int limit : {0, -5})
    {
        // With the limit read as 0, a side of 1 is already above it and a side of 0 is not, which
        // is why the empty target still passes.
        gGraphicsCaps.maxRenderTextureSize = limit;
        EXPECT_FALSE(m_Device.IsRenderTargetConfigValid(1, 1, 0, 0)) << limit;
        EXPECT_TRUE(m_Device.IsRenderTargetConfigValid(0, 0, 0, 0)) << limit;
    }
}

TEST_F(GfxDeviceTest, ANewDeviceLightsPointAlongX)
{
    // The light vectors of one kind lie one after another, so adding a light's index to the first
    // constant picks that light. Light 3 has not been set here and shows the starting value.
    const Vector4f pos = m_Device.GetBuiltinParamValues().GetVectorParam(kShaderVecLightPosition0 + 3);
    EXPECT_EQ(Vector4f(1, 0, 0, 0), pos);
    // It starts outside a frame, not recording, unflipped, buffering one frame.
    EXPECT_FALSE(m_Device.IsInsideFrame());
    EXPECT_FALSE(m_Device.IsRecording());
    EXPECT_FALSE(m_Device.GetInvertProjectionMatrix());
    EXPECT_EQ(1, m_Device.GetMaxBufferedFrames());
}

// The attenuation vector holds, in order, the cosine of half the spot angle, one over the
// difference between the cosines of a quarter and of half the angle, the quadratic attenuation,
// and the range squared. Without a spot the first two are -1 and 1.
TEST_F(GfxDeviceTest, VertexLightValuesFollowTheLightKind)
{
    const BuiltinShaderParamValues& v = m_Device.GetBuiltinParamValues();
    GfxVertexLight light;
    light.quadAtten = 0.5f;
    light.range = 3.0f;
    light.color[0] = 0.25f;

    // A 0 degree spot light is treated as no spot light.
    light.spotAngle = 0.0f;
    m_Device.SetLight(1, light);
    // The last component is the squared range: 3 x 3 = 9.
    EXPECT_EQ(Vector4f(-1, 1, 0.5f, 9), v.GetVectorParam(kShaderVecLightAtten0 + 1));
    EXPECT_EQ(Vector4f(0, 0, 1, 0), v.GetVectorParam(kShaderVecSpotDirection0 + 1));
    EXPECT_EQ(0.25f, v.GetVectorParam(kShaderVecLightColor0 + 1).x);

    // A point light at (1, 2, 3) seen through a view that moves everything by (10, 0, 0).
    const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1};
    m_Device.SetViewMatrix(view);
    light.position[0] = 1;
    light.position[1] = 2;
    light.position[2] = 3;
    m_Device.SetLight(2, light);
    // The position is stored in view space: x is 1 + 10 = 11, and w is 1 for a light that has a
    // position.
    EXPECT_EQ(Vector4f(11, 2, 3, 1), v.GetVectorParam(kShaderVecLightPosition0 + 2));
    light.type = kLightDirectional;
    m_Device.SetLight(2, light);
    // A directional light stores its vector reversed with w 0. The view's translation must not
    // reach it: x is -1, with no trace of the 10.
    EXPECT_EQ(Vector4f(-1, -2, -3, 0), v.GetVectorParam(kShaderVecLightPosition0 + 2));

    // A 90 degree spot: cos(22.5°) and cos(45°).
    light.spotAngle = 90.0f;
    light.spotDirection[2] = 1.0f;
    m_Device.SetLight(3, light);
    const Vector4f atten = v.GetVectorParam(kShaderVecLightAtten0 + 3);
    EXPECT_NEAR(std::cos(3.1415927f / 4), atten.x, 1e-6f);
    // In numbers: 1 / (0.9239 - 0.7071), about 4.61. The small divisor magnifies rounding errors,
    // hence the wider tolerance than for x.
    EXPECT_NEAR(1.0f / (std::cos(3.1415927f / 8) - std::cos(3.1415927f / 4)), atten.y, 1e-4f);
    EXPECT_EQ(Vector4f(0, 0, -1, 0), v.GetVectorParam(kShaderVecSpotDirection0 + 3));
    // Each component of the direction goes through, reversed.
    light.spotDirection[0] = 0.6f;
    light.spotDirection[1] = -0.0f;
    // 0.6 and 0.8 give a vector of length 1, so the expected values hold whether or not the
    // direction is normalized on the way.
    light.spotDirection[2] = 0.8f;
    m_Device.SetLight(5, light);
    const Vector4f spot = v.GetVectorParam(kShaderVecSpotDirection0 + 5);
    EXPECT_NEAR(-0.6f, spot.x, 1e-6f);
    EXPECT_NEAR(0.0f, spot.y, 1e-6f);
    EXPECT_NEAR(-0.8f, spot.z, 1e-6f);

    // cos(a/4) equals cos(a/2) at a = 0 (here a tiny positive angle): 1, not a division by zero.
    light.spotAngle = 1e-30f;
    m_Device.SetLight(4, light);
    EXPECT_EQ(1.0f, v.GetVectorParam(kShaderVecLightAtten0 + 4).y);
}

TEST_F(GfxDeviceTest, ImmediateShapesDrawTheirFacesAndAnUnknownShapeNothing)
{
    m_Device.ImmediateShape(0, 0, 0, 2.0f, GfxDevice::kShapeCube);
    // Six faces of four corners each, sent as quads.
    EXPECT_EQ(24, m_Device.CountCalls("ImmediateVertex"));
    EXPECT_EQ("ImmediateBegin 2", m_Device.GetCalls("ImmediateBegin").back());
    EXPECT_EQ("ImmediateNormal 0 0 0", m_Device.GetCalls("ImmediateNormal").back());

    // Without clearing, the cube's 24 vertices would be counted along with the next shape's 108.
    m_Device.ClearCallLog();
    m_Device.ImmediateShape(1, 2, 3, 2.0f, GfxDevice::kShapeDodecahedron);
    // Twelve pentagons, each cut into three triangles: 12 x 3 x 3 = 108 vertices.
    EXPECT_EQ(108, m_Device.CountCalls("ImmediateVertex"));
    EXPECT_EQ("ImmediateBegin 0", m_Device.GetCalls("ImmediateBegin").back());
    // Every corner lies on the circumsphere of radius 1.258408 x size around the centre.
    for (const std::string& call : m_Device.GetCalls("ImmediateVertex"))
    {
        float x, y, z;
        // The corners are read back from the logged text. This is an ASSERT because a failed parse
        // would leave some of x, y and z unset for the distance below.
        ASSERT_EQ(3, std::sscanf(call.c_str(), "ImmediateVertex %f %f %f", &x, &y, &z));
        EXPECT_NEAR(2.0f * 1.258408f, std::sqrt((x - 1) * (x - 1) + (y - 2) * (y - 2) + (z - 3) * (z - 3)), 2e-3f);
    }

    m_Device.ClearCallLog();
    // The capture has to exist before the call, as it is what the error message is counted in.
    LogCapture cap;
    m_Device.ImmediateShape(0, 0, 0, 1.0f, GfxDevice::ImmediateShapeType(2));
    EXPECT_EQ(1u, cap.CountContaining("Unknown ImmediateShape"));
    EXPECT_EQ(0, m_Device.CountCalls("ImmediateVertex"));
}

TEST_F(GfxDeviceTest, RecordingSlotsAndMainThreadShadersReportTheirErrors)
{
    LogCapture cap;
    // The base never reads the value; any storage stands in for it.
    alignas(16) const char storage[64] = {};
    m_Device.RecordSetBlendState(nullptr, *reinterpret_cast<const Tintforge::FloatVal*>(storage), nullptr);
    EXPECT_EQ(1u, cap.CountContaining("GfxDevice does not support recording"));
}

TEST_F(GfxDeviceTest, SavedDrawCountersComeBackAfterDrawing)
{
    VBO* vbo = m_Device.CreateVBO();
    ChannelAssigns channels;
    m_Device.CountDraw(4, 12);
    // The saved state is one call, 4 triangles and 12 vertices. The draw below adds 6 / 3 = 2
    // triangles and one call, giving 6 and 2 until the restore.
    m_Device.SaveDrawStats();
    vbo->DrawVBO(channels, 0, 6, kPrimitiveTriangles, 0, 4);
    EXPECT_EQ(2, m_Device.GetFrameStats().GetDrawStats().calls);
    EXPECT_EQ(6, m_Device.GetFrameStats().GetDrawStats().triangles);
    m_Device.RestoreDrawStats();
    EXPECT_EQ(1, m_Device.GetFrameStats().GetDrawStats().calls);
    EXPECT_EQ(4, m_Device.GetFrameStats().GetDrawStats().triangles);
    // The vertex count must come back as well, without the vertices of the draw in between.
    EXPECT_EQ(12, m_Device.GetFrameStats().GetDrawStats().vertices);
    m_Device.DeleteVBO(vbo);
}

// For n indices: triangles n / 3, a strip n - 2, lines n / 2, a line strip n - 1, points n. Quads
// count as two triangles each, so 8 indices make 2 quads and 4 primitives.
TEST_F(GfxDeviceTest, PrimitiveCountsPerTopology)
{
    const struct
    {
        GfxPrimitiveType type;
        int indices, primitives;
    } cases[] = {{kPrimitiveTriangles, 9, 3},   {kPrimitiveTriangleStripDeprecated, 6, 4}, {kPrimitiveQuads, 8, 4},
                 {kPrimitiveLines, 6, 3},       {kPrimitiveLineStrip, 6, 5},               {kPrimitivePoints, 7, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(c.primitives, GetPrimitiveCount(c.indices, c.type)) << c.type;
}

TEST_F(GfxDeviceTest, TheVBOListTracksLiveBuffersAndTheDeviceLetsGoOfTheRest)
{
    VBO* a = m_Device.CreateVBO();
    VBO* b = m_Device.CreateVBO();
    EXPECT_EQ(2, m_Device.GetVBOCount());
    m_Device.OnCreateVBO(a); // listing again moves it, never duplicates it
    EXPECT_EQ(2, m_Device.GetVBOCount());
    m_Device.DeleteVBO(a);
    EXPECT_EQ(1, m_Device.GetVBOCount());
    {
        // The inner scope ends this device's life while b is still on its list, which exercises
        // the unlinking done when a device goes away.
        NullGfxDevice other;
        other.OnCreateVBO(b);
        // A buffer sits on one list at a time: listing b with the other device takes it off this
        // one.
        EXPECT_EQ(0, m_Device.GetVBOCount());
        EXPECT_EQ(1, other.GetVBOCount());
    }
    // The device went away first; the buffer was unlinked and can still be deleted.
    EXPECT_FALSE(b->m_ListNode.IsInList());
    // No device lists b any more, so the test deletes it directly.
    delete b;
}

// A buffer that counts what the device asks of it when its context is lost or made again.
class CountingVBO : public NullVBO
{
public:
    using NullVBO::NullVBO;
    void Recreate() override { ++recreated; }
    void MarkBuffersLost() override { ++lost; }
    int recreated = 0, lost = 0;
};

TEST_F(GfxDeviceTest, LosingOrRemakingTheContextReachesEveryListedBufferOnce)
{
    // Constructing a buffer with a device does not list it; OnCreateVBO does. The third buffer is
    // never listed and so must hear nothing.
    CountingVBO a(m_Device), b(m_Device), unlisted(m_Device);
    m_Device.OnCreateVBO(&a);
    m_Device.OnCreateVBO(&b);
    m_Device.MarkAllVBOsLost();
    m_Device.RecreateAllVBOs();
    // The second round shows that neither marking nor recreating drops a buffer from the list:
    // each listed one ends with 1 loss and 2 recreations.
    m_Device.RecreateAllVBOs();
    for (const CountingVBO* vbo : {&a, &b})
    {
        EXPECT_EQ(1, vbo->lost);
        EXPECT_EQ(2, vbo->recreated);
    }
    EXPECT_EQ(0, unlisted.lost + unlisted.recreated);
    // The buffers are local objects, so they are taken off the list by hand and not passed to
    // DeleteVBO. The device is a member of the fixture and outlives them.
    m_Device.OnDeleteVBO(&a);
    m_Device.OnDeleteVBO(&b);
    EXPECT_EQ(0, m_Device.GetVBOCount());
}

TEST_F(GfxDeviceTest, FogAndViewportAndScissorKeepTheirValues)
{
    GfxFogParams fog;
    fog.mode = kFogExp2;
    fog.density = 0.5f;
    m_Device.EnableFog(fog);
    EXPECT_EQ(kFogExp2, m_Device.GetFogParams().mode);
    m_Device.DisableFog();
    EXPECT_EQ(kFogDisabled, m_Device.GetFogParams().mode);
    // Disabling fog resets the parameters too: the density of 0.5 set above is gone, not just the
    // mode.
    EXPECT_EQ(0.0f, m_Device.GetFogParams().density);

    int out[4];
    m_Device.SetViewport(1, 2, 3, 4);
    m_Device.GetViewport(out);
    EXPECT_EQ(4, out[3]);
    m_Device.SetScissorRect(5, 6, 7, 8);
    // Setting a rectangle is what turns scissoring on; there is no separate enable call.
    EXPECT_TRUE(m_Device.IsScissorEnabled());
    m_Device.GetScissorRect(out);
    EXPECT_EQ(5, out[0]);
    m_Device.DisableScissor();
    EXPECT_FALSE(m_Device.IsScissorEnabled());
    EXPECT_EQ("SetViewport 1 2 3 4", m_Device.GetCalls("SetViewport").back());
}

// A new device draws filled, in linear colour, unscissored and unflipped; each switch then reads back what
// it was last set to.
TEST_F(GfxDeviceTest, StateSwitchesStartOffAndReadBackWhatWasSet)
{
    const struct
    {
        const char* name;
        std::function<void(GfxDevice&, bool)> set;
        std::function<bool(GfxDevice&)> get;
    } switches[] = {
        {"wireframe", [](GfxDevice& d, bool on) { d.SetWireframe(on); }, [](GfxDevice& d) { return d.GetWireframe(); }},
        {"sRGB write", [](GfxDevice& d, bool on) { d.SetSRGBWrite(on); }, [](GfxDevice& d) { return d.GetSRGBWrite(); }},
        {"scissor",
         [](GfxDevice& d, bool on) {
             if (on)
                 d.SetScissorRect(0, 0, 4, 4);
             else
                 d.DisableScissor();
         },
         [](GfxDevice& d) { return d.IsScissorEnabled(); }},
        {"inverted projection", [](GfxDevice& d, bool on) { d.SetInvertProjectionMatrix(on); },
         [](GfxDevice& d) { return d.GetInvertProjectionMatrix(); }},
    };
    for (const auto& s : switches)
    {
        // A new device for each switch, so the first read sees the starting value and not
        // something an earlier row left behind.
        NullGfxDevice device;
        EXPECT_FALSE(s.get(device)) << s.name;
        // The repeated true catches a setter that toggles instead of storing; the later changes
        // check both directions more than once.
        for (bool on : {true, true, false, true, false})
        {
            s.set(device, on);
            EXPECT_EQ(on, s.get(device)) << s.name;
        }
    }
}

TEST_F(GfxDeviceTest, InverseScaleGoesIntoTheInstanceVector)
{
    m_Device.SetInverseScale(0.5f);
    EXPECT_EQ(Vector4f(0, 0, 0, 0.5f), m_Device.GetBuiltinParamValues().GetInstanceVectorParam(0));
}

TEST_F(GfxDeviceTest, DeviceProjectionMovesClipDepthWhenTheDeviceIsNotOpenGL)
{
    Matrix4x4f m;
    m.SetIdentity();
    // An identity has 0 here, which would hide the sign change expected of this element below.
    m[13] = 0.5f;
    // With the OpenGL argument true the Y scale stays as it was, although the last argument asks
    // for the flip.
    EXPECT_EQ(m[5], CalculateDeviceProjectionMatrix(m, true, true)[5]);
    // Here Y is negated and depth becomes 0.5 z + 0.5 w, which takes the clip range -1..1 to 0..1.
    const Matrix4x4f d = CalculateDeviceProjectionMatrix(m, false, true);
    EXPECT_EQ(-1.0f, d[5]);
    EXPECT_EQ(-0.5f, d[13]);
    EXPECT_EQ(0.5f, d[10]);      // 0.5 x 1 + 0.5 x 0
    EXPECT_EQ(0.5f, d[14]);      // 0.5 x 0 + 0.5 x 1
}
} // namespace

namespace
{
TEST_F(GfxDeviceTest, TexGenNeedsFollowEachUnitsModeFromTheFirstUnitToTheLast)
{
    struct Case
    {
        TexGenMode mode;
        bool position, normal;
    } const cases[] = {{kTexGenDisabled, false, false},   {kTexGenObject, true, false},
                       {kTexGenEyeLinear, true, false},   {kTexGenSphereMap, false, true},
                       {kTexGenCubeReflect, false, true}, {kTexGenCubeNormal, false, true}};
    for (const Case& c : cases)
        for (int unit : {0, kMaxSupportedTextureUnits - 1})
        {
            // A new device for each unit and mode: the queries without a unit look across all
            // units, so a mode left from an earlier round would change their answer.
            NullGfxDevice device;
            device.SetTextureTransform(unit, kTexDim2D, c.mode, false, Matrix4x4f::identity.GetPtr());
            EXPECT_EQ(c.position, device.IsPositionRequiredForTexGen()) << c.mode << " on " << unit;
            EXPECT_EQ(c.normal, device.IsNormalRequiredForTexGen()) << c.mode << " on " << unit;
            EXPECT_EQ(c.position, device.IsPositionRequiredForTexGen(unit)) << c.mode << " on " << unit;
            EXPECT_EQ(c.normal, device.IsNormalRequiredForTexGen(unit)) << c.mode << " on " << unit;
            // The need must stay with the unit that was set: a neighbouring unit asks for no
            // normal.
            EXPECT_FALSE(device.IsNormalRequiredForTexGen(unit == 0 ? 1 : 0)) << c.mode << " on " << unit;
        }
    // Units outside the device's set nothing and need nothing.
    NullGfxDevice device;
    for (int unit : {-1, kMaxSupportedTextureUnits})
    {
        device.SetTextureTransform(unit, kTexDim2D, kTexGenSphereMap, false, Matrix4x4f::identity.GetPtr());
        EXPECT_FALSE(device.IsNormalRequiredForTexGen(unit)) << unit;
    }
    // The query over all units confirms that the two ignored calls left no trace on a valid unit
    // either.
    EXPECT_FALSE(device.IsNormalRequiredForTexGen());
}

// Kept at namespace scope because the plugin callback is a plain function that receives just the
// event number and has no object to record into.
std::vector<int> s_PluginEvents;
void RecordPluginEvent(int eventID)
{
    s_PluginEvents.push_back(eventID);
}

TEST_F(GfxDeviceTest, RenderingPluginsHearEachMarkerUntilRemovedAndANullOneIsIgnored)
{
    GfxDevice* previous = GetUncheckedGfxDevice();
    // The plugin and texture helpers take no device argument and work on the current one, so the
    // test's device is installed. The previous one must be put back, since m_Device is destroyed
    // with the fixture.
    SetGfxDevice(&m_Device);
    s_PluginEvents.clear();
    AddRenderingPlugin(nullptr);
    AddRenderingPlugin(&RecordPluginEvent);
    PluginsRenderMarker(7);
    // Removing it also keeps this callback from being called by markers in later tests.
    RemoveRenderingPlugin(&RecordPluginEvent);
    PluginsRenderMarker(8);
    SetGfxDevice(previous);
    // The braces make a list of one element, 7, and not seven zeros: event 8 came after the
    // removal and must be absent.
    EXPECT_EQ(std::vector<int>{7}, s_PluginEvents);
}

TEST_F(GfxDeviceTest, PreparedTexturesBindWithTheirTransformOnTheFirstEightUnits)
{
    GfxDevice* previous = GetUncheckedGfxDevice();
    SetGfxDevice(&m_Device);
    TexEnvData data = {};
    data.textureID = TextureID(12);
    // The packed word holds the dimension in its lowest bits, the texture generation mode from bit
    // 4 up, and a flag at 0x100. They come out again as the last three numbers of the logged
    // transform, "2 1 1", after unit 3.
    data.bits = kTexDim2D | (kTexGenSphereMap << 4) | 0x100;
    ApplyTexEnvData(3, 3, data);
    ApplyTexEnvData(9, 9, data);
    ApplyTexEnvData(kMaxSupportedTextureUnits, 1, data); // one past the last unit: no transform
    SetGfxDevice(previous);
    EXPECT_EQ("SetTexture 2 3 3 12 2 0", m_Device.GetCalls("SetTexture").front());
    // All three calls bind their texture, but just the one on unit 3 sends a transform; unit 9 is
    // beyond the first eight.
    EXPECT_EQ(3, m_Device.CountCalls("SetTexture"));
    EXPECT_EQ(std::vector<std::string>{"SetTextureTransform 3 2 1 1"}, m_Device.GetCalls("SetTextureTransform"));
}
} // namespace
