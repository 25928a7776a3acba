// The recording null device: what each call logs and keeps, and the state records it shares.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Math/Matrix4x4.h"

namespace
{
// Drives a recording device through its calls, then compares the text log, the frame statistics
// and the getters with values worked out by hand. gtest builds a new fixture object for each test,
// so the member device starts with no history, and loops that need a clean device for each case
// build a local one. Expected log entries are a call's name followed by its logged arguments. The
// reload callbacks, the marker callback, the plug-in list and the current device live outside the
// fixture, so the tests that change them set them back or clear them before they end.
class NullGfxDeviceTest : public ::testing::Test
{
protected:
    NullGfxDevice m_Device;
};

// Each field of each record alone tells two records apart, so a changed field never reuses an object.
TEST_F(NullGfxDeviceTest, EveryFieldOfAStateRecordTellsItApart)
{
    // Each entry writes one field with a value other than its default, such as a write mask of 7
    // where a new record has 15. Writing the default would make the inequality below fail. A field
    // added to the record needs an entry here, since the loop cannot notice one that is absent.
    const std::vector<std::function<void(GfxBlendState&)>> blend = {
        [](GfxBlendState& s) { s.srcBlend = kBlendSrcAlpha; },
        [](GfxBlendState& s) { s.dstBlend = kBlendOneMinusSrcAlpha; },
        [](GfxBlendState& s) { s.srcBlendAlpha = kBlendZero; },
        [](GfxBlendState& s) { s.dstBlendAlpha = kBlendOne; },
        [](GfxBlendState& s) { s.blendOp = kBlendOpSub; },
        [](GfxBlendState& s) { s.blendOpAlpha = kBlendOpSub; },
        [](GfxBlendState& s) { s.renderTargetWriteMask = 7; },
        [](GfxBlendState& s) { s.alphaTest = kFuncGreater; },
        [](GfxBlendState& s) { s.alphaToMask = true; },
    };
    for (size_t i = 0; i < blend.size(); ++i)
    {
        // A new record for each pass keeps the changes from piling up. With a shared record, the
        // first changed field would hide any later field that the comparison ignores.
        GfxBlendState changed;
        blend[i](changed);
        EXPECT_FALSE(changed == GfxBlendState()) << "blend field " << i;
        // An operator that answered false to everything would pass the check above, so the record
        // must also equal itself.
        EXPECT_TRUE(changed == changed) << "blend field " << i;
    }

    // Front and back faces have separate entries, so a comparison that looked at one side alone
    // would fail on the other side's entries. The masks 1 and 2 both differ from the default 0xFF.
    const std::vector<std::function<void(GfxStencilState&)>> stencil = {
        [](GfxStencilState& s) { s.stencilEnable = true; },
        [](GfxStencilState& s) { s.readMask = 1; },
        [](GfxStencilState& s) { s.writeMask = 2; },
        [](GfxStencilState& s) { s.stencilFuncFront = kFuncEqual; },
        [](GfxStencilState& s) { s.stencilPassOpFront = kStencilOpReplace; },
        [](GfxStencilState& s) { s.stencilFailOpFront = kStencilOpReplace; },
        [](GfxStencilState& s) { s.stencilZFailOpFront = kStencilOpReplace; },
        [](GfxStencilState& s) { s.stencilFuncBack = kFuncEqual; },
        [](GfxStencilState& s) { s.stencilPassOpBack = kStencilOpReplace; },
        [](GfxStencilState& s) { s.stencilFailOpBack = kStencilOpReplace; },
        [](GfxStencilState& s) { s.stencilZFailOpBack = kStencilOpReplace; },
    };
    for (size_t i = 0; i < stencil.size(); ++i)
    {
        GfxStencilState changed;
        stencil[i](changed);
        EXPECT_FALSE(changed == GfxStencilState()) << "stencil field " << i;
        EXPECT_TRUE(changed == changed) << "stencil field " << i;
    }

    // A new depth record writes depth and tests less-or-equal, so switching off the write and
    // choosing another function are each a real change of one field.
    GfxDepthState noWrite;
    noWrite.depthWrite = false;
    GfxDepthState always;
    always.depthFunc = kFuncAlways;
    EXPECT_FALSE(noWrite == GfxDepthState());
    EXPECT_FALSE(always == GfxDepthState());
    EXPECT_TRUE(GfxDepthState() == GfxDepthState());

    GfxRasterState front;
    front.cullMode = kCullFront;
    GfxRasterState bias;
    bias.depthBias = 1;
    GfxRasterState slope;
    slope.slopeScaledDepthBias = 0.5f;
    // The loop has no index to print, so a failure shows all three field values. The record with
    // the non-default value is the one that compared equal.
    for (const GfxRasterState& r : {front, bias, slope})
        EXPECT_FALSE(r == GfxRasterState()) << r.cullMode << " " << r.depthBias << " " << r.slopeScaledDepthBias;
    EXPECT_TRUE(GfxRasterState() == GfxRasterState());

    // The device keeps one object per distinct record, made from that record.
    GfxStencilState s;
    // The record differs from the default in this one field. A lookup that ignored it would hand
    // out a single object for both records and fail the inequality below.
    s.stencilZFailOpBack = kStencilOpReplace;
    DeviceStencilState* made = m_Device.CreateStencilState(s);
    EXPECT_NE(m_Device.CreateStencilState(GfxStencilState()), made);
    // The default record was created in between, so this lookup has to find the earlier object by
    // its contents and not merely return the last one made.
    EXPECT_EQ(made, m_Device.CreateStencilState(s));
    EXPECT_EQ(kStencilOpReplace, made->sourceState.stencilZFailOpBack);
}

// A new record is the opaque default: no blending, depth written and tested less-or-equal, back faces culled,
// no stencil.
TEST_F(NullGfxDeviceTest, NewStateRecordsDescribeOpaqueDrawing)
{
    // A const object without an initializer compiles only if the type has its own constructor or a
    // default for its members, so these checks never read indeterminate values.
    const GfxBlendState b;
    EXPECT_EQ(kBlendOne, b.srcBlend);
    EXPECT_EQ(kBlendZero, b.dstBlend);
    EXPECT_EQ(kBlendOne, b.srcBlendAlpha);
    EXPECT_EQ(kBlendZero, b.dstBlendAlpha);
    EXPECT_EQ(kBlendOpAdd, b.blendOp);
    EXPECT_EQ(kBlendOpAdd, b.blendOpAlpha);
    EXPECT_EQ(15, b.renderTargetWriteMask);
    EXPECT_EQ(kFuncDisabled, b.alphaTest);
    EXPECT_FALSE(b.alphaToMask);
    const GfxDepthState d;
    EXPECT_TRUE(d.depthWrite);
    EXPECT_EQ(kFuncLEqual, d.depthFunc);
    const GfxStencilState s;
    EXPECT_FALSE(s.stencilEnable);
    EXPECT_EQ(0xFF, s.readMask);
    EXPECT_EQ(0xFF, s.writeMask);
    for (int f : {s.stencilFuncFront, s.stencilFuncBack})
        EXPECT_EQ(kFuncAlways, f);
    for (int op : {s.stencilPassOpFront, s.stencilFailOpFront, s.stencilZFailOpFront, s.stencilPassOpBack,
                   s.stencilFailOpBack, s.stencilZFailOpBack})
        EXPECT_EQ(kStencilOpKeep, op);
    const GfxRasterState r;
    EXPECT_EQ(kCullBack, r.cullMode);
    EXPECT_EQ(0, r.depthBias);
    EXPECT_EQ(0.0f, r.slopeScaledDepthBias);
}

// Every entry of the matrix: a non-OpenGL device maps clip depth from [-w, w] to [0, w] in each column and,
// flipped, negates the Y row; an OpenGL device gets the matrix as it is.
TEST_F(NullGfxDeviceTest, DeviceProjectionRewritesTheDepthAndYRowsOfEveryColumn)
{
    // The entries run -1, 2, 3, -4, 5, 6, -7 and so on: sixteen different magnitudes with mixed
    // signs, so an entry taken from the wrong row or column cannot match by chance.
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
        m[i] = float(i + 1) * (i % 3 == 0 ? -1.0f : 1.0f);
    for (bool invertY : {false, true})
    {
        // The flip is passed to the OpenGL case as well, where it must have no effect: the loop
        // compares this result with the untouched input for both values of the flag.
        const Matrix4x4f gl = CalculateDeviceProjectionMatrix(m, true, invertY);
        const Matrix4x4f d = CalculateDeviceProjectionMatrix(m, false, invertY);
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row)
            {
                // Storage is column by column, so the row is the fast index: column 2, row 1 is
                // entry 9.
                const int i = 4 * c + row;
                float expected = m[i];
                if (row == 1 && invertY)
                    expected = -m[i];
                // Row 3 of the same column supplies w, so the new z is (z + w) / 2, which sends z
                // = -w to 0 and z = w to w. Column 0 holds z = 3 and w = -4 and gives -0.5.
                if (row == 2)
                    expected = 0.5f * m[i] + 0.5f * m[4 * c + 3];
                // Exact equality holds because halves of small whole numbers have an exact float
                // form. Fractional inputs in the matrix could call for a tolerance.
                EXPECT_EQ(expected, d[i]) << "column " << c << " row " << row << " flipped " << invertY;
                EXPECT_EQ(m[i], gl[i]) << "column " << c << " row " << row << " flipped " << invertY;
            }
    }
}

// A cube of half-size 2 at (1, 2, 3): 6 faces of 4 corners, each face flat on its own side of the cube and
// its corners going round it, one edge at a time.
TEST_F(NullGfxDeviceTest, CubeFacesLieOnTheirSidesAndGoRoundThem)
{
    // With this centre and half-size, x can be -1 or 3, y 0 or 4, and z 1 or 5. These whole
    // numbers survive the trip through the log text unchanged, so the checks below can compare
    // exactly.
    m_Device.ImmediateShape(1, 2, 3, 2.0f, GfxDevice::kShapeCube);
    const std::vector<std::string> calls = m_Device.GetCalls("ImmediateVertex");
    ASSERT_EQ(24u, calls.size());
    const float centre[3] = {1, 2, 3};
    std::vector<Vector3f> v;
    for (const std::string& call : calls)
    {
        float x, y, z;
        // sscanf returns how many numbers it filled in. Anything but 3 stops the test before an
        // unset coordinate is used.
        ASSERT_EQ(3, std::sscanf(call.c_str(), "ImmediateVertex %f %f %f", &x, &y, &z));
        v.push_back(Vector3f(x, y, z));
    }
    // Counts faces by axis and side: index 0 is the side above the centre, index 1 the side below.
    // It must start at zero because the loop only adds to it.
    int sidesSeen[3][2] = {};
    for (int f = 0; f < 6; ++f)
    {
        // Four consecutive vertices form one face. The count of 24 asserted above keeps the last
        // face, entries 20 to 23, inside the vector.
        const Vector3f* q = &v[size_t(f) * 4];
        // Every corner is a corner of the cube.
        for (int c = 0; c < 4; ++c)
            for (int a = 0; a < 3; ++a)
                EXPECT_EQ(2.0f, std::fabs(q[c][a] - centre[a])) << "face " << f << " corner " << c;
        // The face's axis: the one all four corners share.
        int axis = -1;
        // A proper square face shares exactly one coordinate among its corners. If corners
        // coincided, several axes would match and the last would win, but the edge-length check
        // further down rejects such a face.
        for (int a = 0; a < 3; ++a)
            if (q[0][a] == q[1][a] && q[0][a] == q[2][a] && q[0][a] == q[3][a])
                axis = a;
        // The axis is used as an array index on the next line, so a face that is not flat has to
        // end the test here.
        ASSERT_NE(-1, axis) << "face " << f;
        // A face with all its corners at x = 3 lies above the centre's x of 1 and is counted in
        // sidesSeen[0][0].
        ++sidesSeen[axis][q[0][axis] > centre[axis] ? 0 : 1];
        // Going round: each step moves along one edge (4 units), the diagonal is never taken.
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(4.0f, Magnitude(q[(c + 1) % 4] - q[c])) << "face " << f << " corner " << c;
    }
    // Six faces over six slots must give 1 in each. Two faces drawn on the same side would show as
    // a 2 there and a 0 on the side left open.
    for (int a = 0; a < 3; ++a)
        for (int side = 0; side < 2; ++side)
            EXPECT_EQ(1, sidesSeen[a][side]) << "axis " << a << " side " << side;
    // The whole cube is a single draw. Its 24 vertices make 6 quads, each counted as two
    // triangles, which gives 12.
    EXPECT_EQ(1, m_Device.GetFrameStats().GetDrawStats().calls);
    EXPECT_EQ(12, m_Device.GetFrameStats().GetDrawStats().triangles);
    EXPECT_EQ(24, m_Device.GetFrameStats().GetDrawStats().vertices);
    EXPECT_EQ("ImmediateEnd 24", m_Device.GetCalls("ImmediateEnd").back());
}

// Each immediate block counts its own vertices; an empty one draws nothing.
TEST_F(NullGfxDeviceTest, ImmediateBlocksCountOnlyTheirOwnVertices)
{
    // Five vertices do not fill a second triangle: 5 / 3 counts one, and the two left over still
    // count as vertices.
    m_Device.ImmediateBegin(kPrimitiveTriangles);
    for (int v = 0; v < 5; ++v)
        m_Device.ImmediateVertex(float(v), 0, 0);
    m_Device.ImmediateEnd();
    m_Device.ImmediateBegin(kPrimitiveLines);
    m_Device.ImmediateVertex(0, 0, 0);
    m_Device.ImmediateVertex(1, 0, 0);
    m_Device.ImmediateEnd();
    // A block without vertices still logs its end, with a count of 0, but must leave the
    // statistics as they were.
    m_Device.ImmediateBegin(kPrimitiveTriangles);
    m_Device.ImmediateEnd();
    // The extra parentheses are needed because the preprocessor would otherwise split the macro's
    // arguments at the commas inside the braces.
    EXPECT_EQ((std::vector<std::string>{"ImmediateEnd 5", "ImmediateEnd 2", "ImmediateEnd 0"}),
              m_Device.GetCalls("ImmediateEnd"));
    // The triangles field counts primitives of other modes too: one triangle from the first block
    // and one line from the second. The vertices add up to 5 + 2 = 7.
    const GfxDeviceStats::DrawStats& stats = m_Device.GetFrameStats().GetDrawStats();
    EXPECT_EQ(2, stats.calls);
    EXPECT_EQ(1 + 1, stats.triangles);
    EXPECT_EQ(7, stats.vertices);
    // All three blocks announce a draw, the empty one included, although only two are counted as
    // calls. The 1 marks an immediate-mode draw; buffer draws log 0.
    EXPECT_EQ(3, m_Device.CountCalls("BeforeDrawCall 1"));
}

// The callbacks below are lambdas without captures, so they report through variables at namespace
// scope. The values outlive a test, which is why they are reset before use.
int s_ReloadedTextures = 0;
int s_ReloadedShaders = 0;
int s_ReleasedRenderTextures = 0;
std::string s_ReloadOrder;

// Each flag bit reaches its own subsystem: 4 the textures, 2 the shaders, 1 the render textures, in that
// order; a subsystem that never registered is skipped.
TEST_F(NullGfxDeviceTest, ReloadFlagsReachTheirOwnSubsystems)
{
    // The callbacks are shared by the whole program, so the current set is kept and put back at
    // the end. The checks in between are EXPECTs, which do not leave the function, so the restore
    // is reached even after a failure.
    const GfxReloadResourceCallbacks saved = GetGfxReloadResourceCallbacks();
    GfxReloadResourceCallbacks callbacks;
    // Textures reload with the first two options on and the third off.
    callbacks.reloadAllTextures = [](bool a, bool b, bool c) {
        // The conditional takes the whole && expression as its condition. A call with the wrong
        // options adds 100 instead of 1, so it cannot pass the exact count checked below.
        s_ReloadedTextures += a && b && !c ? 1 : 100;
        s_ReloadOrder += 'T';
    };
    callbacks.reloadAllShaders = [] {
        ++s_ReloadedShaders;
        s_ReloadOrder += 'S';
    };
    callbacks.releaseAllRenderTextures = [] {
        ++s_ReleasedRenderTextures;
        s_ReloadOrder += 'R';
    };
    // Runs through all eight combinations of the three bits. Flags of 5, for example, are 4 + 1:
    // textures and render textures are called and shaders are not.
    for (unsigned flags = 0; flags < 8; ++flags)
    {
        // Both steps are needed on each pass: the counters still hold the last pass's calls, and
        // the previous pass ended by installing an empty set of callbacks.
        s_ReloadedTextures = s_ReloadedShaders = s_ReleasedRenderTextures = 0;
        SetGfxReloadResourceCallbacks(callbacks);
        GfxDevice::CommonReloadResources(flags);
        EXPECT_EQ((flags & 4) ? 1 : 0, s_ReloadedTextures) << flags;
        EXPECT_EQ((flags & 2) ? 1 : 0, s_ReloadedShaders) << flags;
        EXPECT_EQ((flags & 1) ? 1 : 0, s_ReleasedRenderTextures) << flags;
        // Nobody registered: nothing is called, nothing fails.
        SetGfxReloadResourceCallbacks(GfxReloadResourceCallbacks());
        // The counter is not reset before this second reload, so it must keep the first one's
        // count. With flags of 2 it stays at 1; a callback that was still installed would make it
        // 2.
        GfxDevice::CommonReloadResources(flags);
        EXPECT_EQ((flags & 2) ? 1 : 0, s_ReloadedShaders) << flags;
    }
    // Textures first, then shaders, then render textures.
    s_ReloadOrder.clear();
    // The loop ended with empty callbacks, so they have to be installed again before the order can
    // be observed. Flags of 7 ask for all three in one call.
    SetGfxReloadResourceCallbacks(callbacks);
    GfxDevice::CommonReloadResources(7);
    EXPECT_EQ("TSR", s_ReloadOrder);
    SetGfxReloadResourceCallbacks(saved);
}

// What each call leaves in the log: its name and its arguments in order, a missing state as -1.
TEST_F(NullGfxDeviceTest, EachCallLogsItsArguments)
{
    // The fields set here differ from the defaults, so the numbers in the log show that the state
    // object passed in was read. They are printed as the enumerators' numeric values, 5 and 10 for
    // these two blend factors.
    GfxBlendState blend;
    blend.srcBlend = kBlendSrcAlpha;
    blend.dstBlend = kBlendOneMinusSrcAlpha;
    GfxDepthState depth;
    depth.depthWrite = false;
    depth.depthFunc = kFuncGreater;
    GfxStencilState stencil;
    stencil.stencilEnable = true;
    GfxRasterState raster;
    raster.cullMode = kCullFront;
    DeviceBlendState* b = m_Device.CreateBlendState(blend);
    DeviceDepthState* d = m_Device.CreateDepthState(depth);
    DeviceStencilState* s = m_Device.CreateStencilState(stencil);
    DeviceRasterState* r = m_Device.CreateRasterState(raster);
    const float color[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    // Column-major, so the translation 4, 5, 6 sits in entries 12 to 14. Those are the three
    // numbers the matrix calls log.
    const float moved[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1};

    // Pairs a call with the last entry it must log. The lambdas that capture by reference use the
    // state objects and arrays above, which live until the function ends and so outlast the loop.
    const struct
    {
        std::function<void(NullGfxDevice&)> call;
        const char* entry;
    } cases[] = {
        {[&](NullGfxDevice& g) { g.SetBlendState(b, 0.5f); }, "SetBlendState 5 10 0.5"},
        {[](NullGfxDevice& g) { g.SetBlendState(nullptr, 0.0f); }, "SetBlendState -1 -1 0"},
        {[&](NullGfxDevice& g) { g.SetDepthState(d); }, "SetDepthState 0 5"},
        {[](NullGfxDevice& g) { g.SetDepthState(nullptr); }, "SetDepthState -1 -1"},
        {[&](NullGfxDevice& g) { g.SetStencilState(s, 3); }, "SetStencilState 1 3"},
        {[](NullGfxDevice& g) { g.SetStencilState(nullptr, 2); }, "SetStencilState -1 2"},
        {[&](NullGfxDevice& g) { g.SetRasterState(r); }, "SetRasterState 1"},
        {[](NullGfxDevice& g) { g.SetRasterState(nullptr); }, "SetRasterState -1"},
        {[&](NullGfxDevice& g) { g.Clear(7, color, 0.5f, 3); }, "Clear 7 0.25 0.5 0.75 1 0.5 3"},
        {[](NullGfxDevice& g) { g.SetUserBackfaceMode(true); }, "SetUserBackfaceMode 1"},
        {[](NullGfxDevice& g) { g.SetSRGBWrite(true); }, "SetSRGBWrite 1"},
        {[](NullGfxDevice& g) { g.SetWireframe(false); }, "SetWireframe 0"},
        {[&](NullGfxDevice& g) { g.SetWorldMatrix(moved); }, "SetWorldMatrix 4 5 6"},
        {[&](NullGfxDevice& g) { g.SetViewMatrix(moved); }, "SetViewMatrix 4 5 6"},
        {[](NullGfxDevice& g) { g.SetFFLighting(true, false, ColorMaterialMode(2)); }, "SetFFLighting 1 0 2"},
        {[&](NullGfxDevice& g) { g.SetColor(color); }, "SetColor 0.25 0.5 0.75 1"},
        {[&](NullGfxDevice& g) { g.SetAmbient(color); }, "SetAmbient 0.25 0.5 0.75 1"},
        {[](NullGfxDevice& g) { g.SetScissorRect(1, 2, 3, 4); }, "SetScissorRect 1 2 3 4"},
        {[](NullGfxDevice& g) { g.DisableLights(2); }, "DisableLights 2"},
        {[](NullGfxDevice& g) { g.SetTexture(kShaderFragment, 1, 2, TextureID(9), kTexDim2D, 0.5f); },
         "SetTexture 2 1 2 9 2 0.5"},
        {[](NullGfxDevice& g) {
             // Flags and enumerators are logged as numbers: the true turns into the 1 after the 4,
             // and the sRGB colour space into the last 1.
             g.SetTextureParams(TextureID(9), kTexDim3D, kTexFilterTrilinear, kTexWrapClamp, 4, true,
                                kTexColorSpaceSRGB);
         },
         "SetTextureParams 9 3 2 1 4 1 1"},
        {[](NullGfxDevice& g) { g.SetTextureTransform(1, kTexDimCUBE, kTexGenCubeNormal, false, nullptr); },
         "SetTextureTransform 1 4 5 0"},
        {[](NullGfxDevice& g) {
             // Not every argument reaches the log. The null data pointer, the 0 after the 2, the
             // usage and the colour space are left out, so 3 2 64 4 8 5 2 1 is the full entry.
             g.UploadTexture2D(TextureID(3), kTexDim2D, nullptr, 64, 4, 8, 5, 2, 0, 1, kTexUsageNone,
                               kTexColorSpaceLinear);
         },
         "UploadTexture2D 3 2 64 4 8 5 2 1"},
        {[](NullGfxDevice& g) {
             g.UploadTextureSubData2D(TextureID(3), nullptr, 16, 1, 2, 3, 4, 5, 6, kTexColorSpaceLinear);
         },
         "UploadTextureSubData2D 3 16 1 2 3 4 5 6"},
        {[](NullGfxDevice& g) { g.UploadTextureCube(TextureID(3), nullptr, 96, 16, 2, 5, 1, 0, kTexColorSpaceLinear); },
         "UploadTextureCube 3 96 16 2 5 1"},
        {[](NullGfxDevice& g) { g.UploadTexture3D(TextureID(3), nullptr, 128, 2, 4, 8, 5, 1, 0); },
         "UploadTexture3D 3 128 2 4 8 5 1"},
        {[](NullGfxDevice& g) { g.ImmediateColor(1, 0.5f, 0.25f, 0); }, "ImmediateColor 1 0.5 0.25 0"},
        {[](NullGfxDevice& g) { g.ImmediateTexCoordAll(1, 2, 3); }, "ImmediateTexCoordAll 1 2 3"},
        {[](NullGfxDevice& g) { g.ImmediateTexCoord(2, 1, 2, 3); }, "ImmediateTexCoord 2 1 2 3"},
        {[](NullGfxDevice& g) { g.GrabIntoRenderTexture(RenderSurfaceHandle(), RenderSurfaceHandle(), 1, 2, 3, 4); },
         "GrabIntoRenderTexture 1 2 3 4"},
        {[](NullGfxDevice& g) { g.ReloadResources(); }, "ReloadResources"},
    };
    for (const auto& c : cases)
    {
        // Clearing first ensures that the last entry belongs to this case. Without it, a call that
        // logged nothing would be compared with an entry from the case before.
        m_Device.ClearCallLog();
        c.call(m_Device);
        // Calling back() on an empty vector is undefined, so a call that logs nothing must stop
        // the test before the next line.
        ASSERT_FALSE(m_Device.GetCallLog().empty()) << c.entry;
        EXPECT_EQ(c.entry, m_Device.GetCallLog().back());
    }

    // Read-backs are refused, and say what was asked.
    uint8_t pixels[16];
    m_Device.ClearCallLog();
    EXPECT_FALSE(m_Device.CaptureScreenshot(1, 2, 3, 4, pixels));
    EXPECT_EQ("CaptureScreenshot 1 2 3 4", m_Device.GetCallLog().back());
}

// The values the fixed-function calls leave for shaders, and the model-view matrix they read back.
TEST_F(NullGfxDeviceTest, MaterialColourAmbientAndModelViewReachTheBuiltinValues)
{
    // The sixteen values run from 0.1 to 1.6 without a repeat, so two swapped colours or two
    // swapped components would show.
    const float amb[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    const float dif[4] = {0.5f, 0.6f, 0.7f, 0.8f};
    const float spe[4] = {0.9f, 1.0f, 1.1f, 1.2f};
    const float emi[4] = {1.3f, 1.4f, 1.5f, 1.6f};
    m_Device.SetMaterial(amb, dif, spe, emi, 32.0f);
    // The reference is taken once and read again after SetColor and SetAmbient. The later checks
    // therefore depend on the getter giving access to the device's own values and not to a
    // snapshot.
    const BuiltinShaderParamValues& v = m_Device.GetBuiltinParamValues();
    EXPECT_EQ(Vector4f(0.1f, 0.2f, 0.3f, 0.4f), v.GetVectorParam(kShaderVecFFMatAmbient));
    EXPECT_EQ(Vector4f(0.5f, 0.6f, 0.7f, 0.8f), v.GetVectorParam(kShaderVecFFMatDiffuse));
    EXPECT_EQ(Vector4f(0.9f, 1.0f, 1.1f, 1.2f), v.GetVectorParam(kShaderVecFFMatSpecular));
    EXPECT_EQ(Vector4f(1.3f, 1.4f, 1.5f, 1.6f), v.GetVectorParam(kShaderVecFFMatEmission));
    // The single shininess number goes into the first component and the other three are zero.
    EXPECT_EQ(Vector4f(32.0f, 0, 0, 0), v.GetVectorParam(kShaderVecFFMatShininess));
    EXPECT_EQ("SetMaterial 32", m_Device.GetCallLog().back());
    m_Device.SetColor(dif);
    EXPECT_EQ(Vector4f(0.5f, 0.6f, 0.7f, 0.8f), v.GetVectorParam(kShaderVecFFColor));
    m_Device.SetAmbient(spe);
    EXPECT_EQ(Vector4f(0.9f, 1.0f, 1.1f, 1.2f), v.GetVectorParam(kShaderVecLightModelAmbient));

    // View scales by 2, world moves by (1, 2, 3): the model-view matrix moves by (2, 4, 6) then scales.
    const float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    const float view[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    m_Device.SetWorldMatrix(world);
    m_Device.SetViewMatrix(view);
    float mv[16];
    m_Device.GetMatrix(mv);
    // The product is view times world, which doubles the translation to 2, 4, 6. Multiplied the
    // other way round, the translation would stay 1, 2, 3, so these entries also fix the order.
    const float expected[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 2, 4, 6, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(expected[i], mv[i]) << i;
    EXPECT_EQ(2.0f, m_Device.GetViewMatrix()[0]);
    EXPECT_EQ(3.0f, m_Device.GetWorldMatrix()[14]);
}

// A drawn chunk counts the primitives of its mode; an empty chunk counts nothing.
TEST_F(NullGfxDeviceTest, DrawnChunksCountThePrimitivesOfTheirMode)
{
    // The vertex and index counts are those released, not those requested. Where a mode is indexed
    // the primitives come from the indices, otherwise from the vertices, so the two counts differ
    // wherever both are given.
    const struct
    {
        DynamicVBO::RenderMode mode;
        uint32_t vertices, indices;
        // Quads count as two triangles: 12 indices or 8 vertices both give 4. A strip gives its
        // length less two, 7 indices making 5, while lines take two indices and points one. Here
        // -1 means that no draw is counted at all, and 0 that a draw is counted without
        // primitives.
        int primitives;
    } cases[] = {
        {DynamicVBO::kDrawIndexedTriangles, 6, 9, 3}, {DynamicVBO::kDrawIndexedQuads, 8, 12, 4},
        {DynamicVBO::kDrawTriangleStrip, 6, 0, 4},    {DynamicVBO::kDrawQuads, 8, 0, 4},
        {DynamicVBO::kDrawIndexedTriangleStrip, 5, 7, 5}, {DynamicVBO::kDrawIndexedLines, 4, 6, 3},
        {DynamicVBO::kDrawIndexedPoints, 4, 5, 5},    {DynamicVBO::kDrawIndexedTriangles, 0, 0, -1},
        {DynamicVBO::kDrawModeCount, 4, 6, 0}, // no mode: drawn, no primitives counted
    };
    // Belongs to the fixture's device and is used only after the loop, so the cases in the loop do
    // not affect its state.
    NullDynamicVBO& chunk = m_Device.GetNullDynamicVBO();
    ChannelAssigns channels;
    for (const auto& c : cases)
    {
        // A separate device for each case starts the statistics at zero, so the totals can be
        // compared directly with the case's own numbers.
        NullGfxDevice device;
        NullDynamicVBO& vbo = device.GetNullDynamicVBO();
        void* vertices = nullptr;
        void* indices = nullptr;
        // Room for 16 vertices and 16 indices is requested, more than any case releases. The
        // statistics must follow the released counts, so a count taken from the request would
        // fail.
        ASSERT_TRUE(vbo.GetChunk(1, 16, 16, c.mode, &vertices, &indices));
        vbo.ReleaseChunk(c.vertices, c.indices);
        vbo.DrawChunk(channels);
        const GfxDeviceStats::DrawStats& stats = device.GetFrameStats().GetDrawStats();
        // The empty chunk goes through the same get, release and draw steps as the others, but
        // counts no call, no primitive and no vertex.
        EXPECT_EQ(c.primitives < 0 ? 0 : 1, stats.calls) << c.mode;
        EXPECT_EQ(c.primitives < 0 ? 0 : c.primitives, stats.triangles) << c.mode;
        EXPECT_EQ(int(c.vertices), stats.vertices) << c.mode;
        // The entry is expected for the empty chunk too: its draw is logged with two zeros
        // although the statistics ignore it.
        EXPECT_EQ("DrawChunk " + std::to_string(c.vertices) + " " + std::to_string(c.indices) + " " +
                      std::to_string(int(c.mode)),
                  device.GetCalls("DrawChunk").back());
    }

    // A chunk keeps its mode and channels' stride; a refused chunk lends nothing once, then lends again.
    void* vertices = &chunk;
    // Both pointers start at a non-null address, so finding them null afterwards proves that the
    // refused request cleared them.
    void* indices = &chunk;
    // The refusal is used up by one request. The same chunk lends again below without the flag
    // being switched off.
    chunk.SetFailNextChunk(true);
    EXPECT_FALSE(chunk.GetChunk(1, 4, 6, DynamicVBO::kDrawIndexedLines, &vertices, &indices));
    EXPECT_EQ(nullptr, vertices);
    EXPECT_EQ(nullptr, indices);
    EXPECT_TRUE(chunk.GetChunk(1, 4, 0, DynamicVBO::kDrawIndexedLines, &vertices, &indices));
    EXPECT_NE(nullptr, vertices);
    EXPECT_EQ(nullptr, indices); // no index room asked, none lent
    // Channel mask 1 gives a vertex of 12 bytes. The size check below builds on this number.
    EXPECT_EQ(12u, chunk.GetChunkStride());
    EXPECT_EQ(1u, chunk.GetChunkChannels());
    EXPECT_EQ(DynamicVBO::kDrawIndexedLines, chunk.GetChunkRenderMode());
    chunk.ReleaseChunk(3, 0);
    // Room for 4 vertices was lent but 3 were released, so the buffer ends at 3 * 12 = 36 bytes,
    // not 48.
    EXPECT_EQ(36u, chunk.GetVertices().size());
    EXPECT_EQ(3u, chunk.GetChunkVertexCount());
}

// Render surfaces keep their size and at least one sample; destroying the active one unbinds it.
TEST_F(NullGfxDeviceTest, RenderSurfacesKeepTheirSizeAndLeaveTheTargetsWhenDestroyed)
{
    // The sample count passed here is 0 and must read back as 1. The depth surface below asks for
    // 4 and keeps 4.
    RenderSurfaceHandle color =
        m_Device.CreateRenderColorSurface(TextureID(4), 32, 16, 0, 0, kTexDim2D, RenderTextureFormat(2), 5);
    RenderSurfaceHandle depth = m_Device.CreateRenderDepthSurface(TextureID(5), 8, 4, 4, kTexDim2D,
                                                                  DepthBufferFormat(1), 0);
    EXPECT_EQ("CreateRenderColorSurface 32 16 2", m_Device.GetCalls("CreateRenderColorSurface").back());
    EXPECT_EQ("CreateRenderDepthSurface 8 4 1", m_Device.GetCalls("CreateRenderDepthSurface").back());
    // The checks that follow go through the handle's object pointer, so an invalid handle has to
    // stop the test here.
    ASSERT_TRUE(color.IsValid());
    EXPECT_EQ(32, color.object->width);
    EXPECT_EQ(16, color.object->height);
    EXPECT_EQ(1, color.object->samples);
    EXPECT_EQ(5u, color.object->flags);
    EXPECT_TRUE(color.object->colorSurface);
    EXPECT_EQ(4, depth.object->samples);
    EXPECT_FALSE(depth.object->colorSurface);
    EXPECT_EQ(5, depth.object->textureID.m_ID);

    // The count is compared with this earlier value, so the check holds whatever the device had
    // counted before.
    const int changes = m_Device.GetFrameStats().GetDrawStats().renderTargetChanges;
    m_Device.SetRenderTargets(1, &color, depth, 2, CubemapFace(3));
    EXPECT_EQ("SetRenderTargets 1 2 3", m_Device.GetCalls("SetRenderTargets").back());
    EXPECT_EQ(changes + 1, m_Device.GetFrameStats().GetDrawStats().renderTargetChanges);
    EXPECT_EQ(color, m_Device.GetActiveRenderColorSurface(0));
    EXPECT_FALSE(m_Device.GetActiveRenderColorSurface(1).IsValid());
    EXPECT_EQ(depth, m_Device.GetActiveRenderDepthSurface());

    // Destroying resets the handle it is given, so a copy is passed. The original variable keeps
    // its old value and is not used again.
    RenderSurfaceHandle colorCopy = color;
    m_Device.DestroyRenderSurface(colorCopy);
    EXPECT_FALSE(colorCopy.IsValid());
    EXPECT_FALSE(m_Device.GetActiveRenderColorSurface(0).IsValid());
    // Only the destroyed surface leaves the active targets; the depth surface stays bound until
    // its own destruction below.
    EXPECT_EQ(depth, m_Device.GetActiveRenderDepthSurface());
    m_Device.DestroyRenderSurface(depth);
    EXPECT_FALSE(m_Device.GetActiveRenderDepthSurface().IsValid());

    // A handle this device never made destroys nothing of its own.
    RenderSurfaceHandle kept = m_Device.CreateRenderColorSurface(TextureID(7), 4, 4, 1, 0, kTexDim2D, 0, 0);
    // This record lives on the stack and did not come from the device. Deleting whatever a handle
    // points to would try to free it, so the device has to recognise its own surfaces. The
    // caller's handle is reset all the same.
    RenderSurfaceBase foreign;
    RenderSurfaceHandle stranger(&foreign);
    m_Device.DestroyRenderSurface(stranger);
    EXPECT_FALSE(stranger.IsValid());
    EXPECT_EQ(4, kept.object->width);
    m_Device.DestroyRenderSurface(kept);

    // No colour surfaces: none active.
    RenderSurfaceHandle other = m_Device.CreateRenderColorSurface(TextureID(6), 2, 2, 2, 0, kTexDim2D,
                                                                  RenderTextureFormat(0), 0);
    // The count decides, not the pointer: a valid surface is passed along with a count of 0, and
    // slot 0 must still be empty afterwards.
    m_Device.SetRenderTargets(0, &other, RenderSurfaceHandle(), 0, CubemapFace(0));
    EXPECT_FALSE(m_Device.GetActiveRenderColorSurface(0).IsValid());
    m_Device.DestroyRenderSurface(other);
}

// Texture generation asks for positions (object, eye-linear) or normals (sphere, cube maps), per unit and for
// any unit; units out of range ask for nothing.
TEST_F(NullGfxDeviceTest, TexGenModesAskForPositionsOrNormals)
{
    // No mode needs both inputs, and a disabled unit needs neither. Each row is checked through
    // the query for one unit and the query across units.
    const struct
    {
        TexGenMode mode;
        bool position, normal;
    } cases[] = {{kTexGenDisabled, false, false},   {kTexGenSphereMap, false, true}, {kTexGenObject, true, false},
                 {kTexGenEyeLinear, true, false},   {kTexGenCubeReflect, false, true},
                 {kTexGenCubeNormal, false, true}};
    // The first and the last unit are the two ends of the valid range, where an index or a mask
    // that is off by one would show.
    for (int unit : {0, kMaxSupportedTextureUnits - 1})
        for (const auto& c : cases)
        {
            // With a new device, the query across units can only be answered by the mode just set.
            // A shared device would still hold the modes from earlier rows.
            NullGfxDevice device;
            device.SetTextureTransform(unit, kTexDim2D, c.mode, true, nullptr);
            EXPECT_EQ(c.position, device.IsPositionRequiredForTexGen(unit)) << unit << " " << c.mode;
            EXPECT_EQ(c.normal, device.IsNormalRequiredForTexGen(unit)) << unit << " " << c.mode;
            EXPECT_EQ(c.position, device.IsPositionRequiredForTexGen()) << unit << " " << c.mode;
            EXPECT_EQ(c.normal, device.IsNormalRequiredForTexGen()) << unit << " " << c.mode;
        }
    // One past the last unit and one before the first. The mode chosen would ask for positions if
    // it were stored, so the false answers below show that it was dropped.
    m_Device.SetTextureTransform(kMaxSupportedTextureUnits, kTexDim2D, kTexGenObject, true, nullptr);
    m_Device.SetTextureTransform(-1, kTexDim2D, kTexGenObject, true, nullptr);
    // Modes for units past the last are dropped, not written over the state after the units.
    EXPECT_FALSE(m_Device.IsScissorEnabled());
    EXPECT_FALSE(m_Device.GetSRGBWrite());
    EXPECT_FALSE(m_Device.GetWireframe());
    m_Device.SetScissorRect(0, 0, 1, 1); // the state after the units must not read as a unit's mode
    for (int unit : {-1, kMaxSupportedTextureUnits})
    {
        EXPECT_FALSE(m_Device.IsPositionRequiredForTexGen(unit));
        EXPECT_FALSE(m_Device.IsNormalRequiredForTexGen(unit));
    }
    EXPECT_FALSE(m_Device.IsPositionRequiredForTexGen());
}

// Frames, presents and target sizes are kept; a disabled call log records nothing.
TEST_F(NullGfxDeviceTest, FramesTargetsAndTheCallLogSwitch)
{
    m_Device.BeginFrame();
    EXPECT_TRUE(m_Device.IsInsideFrame());
    m_Device.EndFrame();
    EXPECT_FALSE(m_Device.IsInsideFrame());
    m_Device.PresentFrame();
    m_Device.PresentFrame();
    // Finishing has a counter of its own: two presents and one finish must read 2 and 1.
    m_Device.FinishRendering();
    EXPECT_EQ(2, m_Device.GetPresentedFrameCount());
    EXPECT_EQ(1, m_Device.GetFinishCount());
    m_Device.SetCurrentTargetSize(640, 480);
    EXPECT_EQ(640, m_Device.GetCurrentTargetWidth());
    EXPECT_EQ(480, m_Device.GetCurrentTargetHeight());

    m_Device.ClearCallLog();
    m_Device.SetCallLogEnabled(false);
    // This call runs with the log off and EndFrame with it on again, so the log must hold EndFrame
    // alone. Turning the log back on does not bring in what was skipped.
    m_Device.BeginFrame();
    EXPECT_TRUE(m_Device.GetCallLog().empty());
    m_Device.SetCallLogEnabled(true);
    m_Device.EndFrame();
    EXPECT_EQ(std::vector<std::string>{"EndFrame"}, m_Device.GetCallLog());
    // Operations match whole names only.
    m_Device.ImmediateTexCoordAll(0, 0, 0);
    m_Device.ImmediateTexCoord(0, 0, 0, 0);
    // The longer ImmediateTexCoordAll begins with the same letters, so a plain prefix match would
    // count 2 here.
    EXPECT_EQ(1, m_Device.CountCalls("ImmediateTexCoord"));
    EXPECT_EQ(1, m_Device.CountCalls("ImmediateTexCoordAll"));
    EXPECT_EQ(0, m_Device.CountCalls("ImmediateTex"));
    // A query may carry arguments, as the BeforeDrawCall 1 count does above. This one has a fourth
    // zero while the logged entry has three, so it matches nothing.
    EXPECT_EQ(0, m_Device.CountCalls("ImmediateTexCoordAll 0 0 0 0"));
}
// The scale kind of a world matrix picks the normalization: none without scale, a rescale for a uniform
// scale, a full renormalization otherwise; the mirror bit flips the faces.
TEST_F(NullGfxDeviceTest, WorldMatrixScaleKindPicksTheNormalization)
{
    const struct
    {
        // Kept as an int because two rows join a scale kind and the mirror bit with |, which
        // yields an int. The cast back to the enum happens at the call.
        int type;
        NormalizationMode mode;
        bool backface;
    } cases[] = {{kTransformTypeNoScale, kNormalizationDisabled, false},
                 {kTransformTypeUniformScale, kNormalizationScale, false},
                 {kTransformTypeNonUniformScale, kNormalizationFull, false},
                 {kTransformTypeNoScale | kTransformTypeMirrorBit, kNormalizationDisabled, true},
                 {kTransformTypeNonUniformScale | kTransformTypeMirrorBit, kNormalizationFull, true}};
    for (const auto& c : cases)
    {
        // The identity matrix is passed for every kind, so the normalization can only come from
        // the type argument and not from measuring the matrix.
        m_Device.SetWorldMatrixAndType(kIdentityMatrixData, TransformType(c.type));
        EXPECT_EQ("SetNormalizationBackface " + std::to_string(int(c.mode)) + " " + std::to_string(int(c.backface)),
                  m_Device.GetCalls("SetNormalizationBackface").back())
            << c.type;
    }
}
// Buffer draws are not immediate-mode draws; each logs its range and counts its primitives and vertices.
TEST_F(NullGfxDeviceTest, BufferDrawsLogTheirRangeAndCountTheirPrimitives)
{
    VBO* vbo = m_Device.CreateVBO();
    ChannelAssigns channels;
    // The arguments after the channels are logged in the order given, with the triangle mode
    // printed as 0. The 9 indices make 3 triangles and the final 5 is the vertex count.
    vbo->DrawVBO(channels, 12, 9, kPrimitiveTriangles, 2, 5);
    // The announcement has to come just before the draw, so it is the second entry from the end.
    // It carries 0 because this is not an immediate-mode draw.
    EXPECT_EQ("BeforeDrawCall 0", m_Device.GetCallLog()[m_Device.GetCallLog().size() - 2]);
    EXPECT_EQ("DrawVBO 12 9 0 2 5", m_Device.GetCallLog().back());
    uint16_t indices[8] = {};
    vbo->DrawCustomIndexed(channels, indices, 8, kPrimitiveLines, 1, 6, 4);
    EXPECT_EQ("BeforeDrawCall 0", m_Device.GetCallLog()[m_Device.GetCallLog().size() - 2]);
    EXPECT_EQ("DrawCustomIndexed 8 3 1 6 4", m_Device.GetCallLog().back());
    const GfxDeviceStats::DrawStats& stats = m_Device.GetFrameStats().GetDrawStats();
    EXPECT_EQ(2, stats.calls);
    // Nine indices make 3 triangles and eight make 4 lines, added up in the one primitive counter.
    EXPECT_EQ(3 + 4, stats.triangles);
    // Vertices come from each call's last argument, 5 and then 4. The 6 in the second call is not
    // a count and must not be added.
    EXPECT_EQ(5 + 4, stats.vertices);
    // Index data is kept as given; a null list keeps none.
    NullVBO* null = static_cast<NullVBO*>(vbo);
    // The cast relies on the null device creating NullVBO objects. It gives access to GetIndices,
    // which the test needs to read the stored list.
    uint16_t list[3] = {4, 5, 6};
    IndexBufferData data;
    data.indices = list;
    data.count = 3;
    null->UpdateIndexData(data);
    EXPECT_EQ((std::vector<uint16_t>{4, 5, 6}), null->GetIndices());
    EXPECT_EQ("UpdateIndexData 3", m_Device.GetCallLog().back());
    // The count is still 3 here. The null pointer takes precedence, so the earlier list is dropped
    // and nothing is read.
    data.indices = nullptr;
    null->UpdateIndexData(data);
    EXPECT_TRUE(null->GetIndices().empty());
    // The CPU buffers are never lost.
    EXPECT_FALSE(vbo->IsVertexBufferLost());
    EXPECT_FALSE(vbo->IsIndexBufferLost());
    m_Device.DeleteVBO(vbo);
    EXPECT_EQ("DeleteVBO", m_Device.GetCallLog().back());
    m_Device.DeleteVBO(nullptr);
    EXPECT_EQ("DeleteVBO", m_Device.GetCallLog().back());
    // The last entry reads the same whether or not deleting null logs something, so only the count
    // shows that the null call left no entry.
    EXPECT_EQ(1, m_Device.CountCalls("DeleteVBO"));
}
// The coarse sphere: 108 vertices that are exactly the 20 corners of its dodecahedron, centre plus radius
// times each listed direction, every corner shared by three faces.
TEST_F(NullGfxDeviceTest, TheSphereIsTheDodecahedronOfItsTwentyCorners)
{
    // The directions have a length of about 1, rounded to three decimals, so each corner lies at
    // the scaled radius from the centre.
    const float directions[20][3] = {
        {0.607f, 0.0f, 0.795f},     {-0.607f, 0.0f, -0.795f},  {0.188f, 0.577f, 0.795f},   {0.188f, -0.577f, 0.795f},
        {-0.491f, 0.357f, 0.795f},  {-0.491f, -0.357f, 0.795f}, {0.982f, 0.0f, 0.188f},    {0.795f, 0.577f, -0.188f},
        {0.795f, -0.577f, -0.188f}, {0.304f, 0.934f, 0.188f},   {0.304f, -0.934f, 0.188f}, {-0.304f, 0.934f, -0.188f},
        {-0.304f, -0.934f, -0.188f}, {-0.795f, 0.577f, 0.188f}, {-0.795f, -0.577f, 0.188f}, {-0.982f, 0.0f, -0.188f},
        {0.491f, 0.357f, -0.795f},  {0.491f, -0.357f, -0.795f}, {-0.188f, 0.577f, -0.795f}, {-0.188f, -0.577f, -0.795f}};
    m_Device.ImmediateShape(1, 2, 3, 2.0f, GfxDevice::kShapeDodecahedron);
    const std::vector<std::string> calls = m_Device.GetCalls("ImmediateVertex");
    // A pentagon is drawn as a fan of 3 triangles, so 12 faces * 3 triangles * 3 vertices make
    // 108.
    ASSERT_EQ(108u, calls.size());
    // The scaled radius is about 2.517. The first direction then gives a corner near (2.528, 2,
    // 5.001) for the centre (1, 2, 3).
    const float r = 1.258408f * 2.0f;
    int uses[20] = {};
    for (const std::string& call : calls)
    {
        float p[3];
        ASSERT_EQ(3, std::sscanf(call.c_str(), "ImmediateVertex %f %f %f", &p[0], &p[1], &p[2]));
        // The coordinates come back from text, so they are matched within 1e-4. The corners are
        // far more than that apart, so at most one can match. A vertex that matches none leaves
        // -1, which must stop the test before it is used as an index.
        int found = -1;
        for (int c = 0; c < 20; ++c)
            if (std::fabs(p[0] - (1 + r * directions[c][0])) < 1e-4f &&
                std::fabs(p[1] - (2 + r * directions[c][1])) < 1e-4f &&
                std::fabs(p[2] - (3 + r * directions[c][2])) < 1e-4f)
                found = c;
        ASSERT_NE(-1, found) << call;
        ++uses[found];
    }
    // Three pentagons meet at each corner; a pentagon's fan uses its first corner 3 times, its middle ones
    // twice and its last two once each, so each corner appears between 3 and 9 times, 108 in all.
    int total = 0;
    for (int c = 0; c < 20; ++c)
    {
        EXPECT_GE(uses[c], 3) << c;
        EXPECT_LE(uses[c], 9) << c;
        total += uses[c];
    }
    EXPECT_EQ(108, total);
    // The 108 vertices form separate triangles of three, which makes 36; the statistics count the
    // fans' triangles and not the pentagons.
    EXPECT_EQ(36, m_Device.GetFrameStats().GetDrawStats().triangles);
}
// The base slots of features a back end lacks answer with their neutral results.
TEST_F(NullGfxDeviceTest, TheBaseSlotsOfMissingFeaturesGiveNeutralResults)
{
    // Naming the class in base.GfxDevice::Call() switches off virtual dispatch, so the base
    // version runs even where the null device overrides it. A plain base.Call() would reach the
    // override instead.
    GfxDevice& base = m_Device;
    EXPECT_TRUE(base.GfxDevice::HandleInvalidState());
    EXPECT_EQ(0u, base.GfxDevice::InsertCPUFence());
    EXPECT_EQ(0u, base.GfxDevice::GetNextCPUFence());
    EXPECT_EQ(0, base.GfxDevice::GetCurrentTargetWidth());
    EXPECT_EQ(0, base.GfxDevice::GetCurrentTargetHeight());
    EXPECT_EQ(0, base.GfxDevice::GetDefaultRTFormat());
    EXPECT_EQ(2, base.GfxDevice::GetDefaultHDRRTFormat());
    EXPECT_EQ(nullptr, base.GfxDevice::GetNativeGfxDevice());
    EXPECT_EQ(nullptr, base.GfxDevice::GetNativeTexturePointer(TextureID(5)));
    EXPECT_FALSE(base.GfxDevice::CreateComputeProgram(nullptr, 0).IsValid());
    EXPECT_FALSE(base.GfxDevice::ActivateDisplay(1));
    EXPECT_FALSE(base.GfxDevice::SetDisplayTarget(1));
    // The neutral tile is 1 by 1 and not 0 by 0, so a division by the tile size stays defined.
    const GfxDevice::TileSize tile = base.GfxDevice::CreateSparseTexture(TextureID(5), 64, 64, 0, 1, kTexColorSpaceLinear);
    EXPECT_EQ(1, tile.width);
    EXPECT_EQ(1, tile.height);
    // From here on the calls are unqualified and go through normal dispatch, so they show what the
    // null device itself answers.
    EXPECT_EQ(nullptr, base.GetBackBufferColorSurface());
    EXPECT_EQ(nullptr, base.GetBackBufferDepthSurface());
    EXPECT_EQ(0, base.GetFramebufferDepthFormat());
    EXPECT_EQ(nullptr, base.GetActiveRenderTexture());
    EXPECT_FALSE(base.IsThreadable());
    EXPECT_FALSE(base.UsesHalfTexelOffset());
    EXPECT_TRUE(base.UsesOpenGLTextureCoords());
    EXPECT_EQ(kGfxRendererNull, base.GetRenderer());
    // Compute buffer ids count up from the shared counter, one apart.
    const ComputeBufferID first = base.CreateComputeBufferID();
    EXPECT_NE(0, first.m_ID);
    EXPECT_EQ(first.m_ID + 1, base.CreateComputeBufferID().m_ID);
}
// Each stage reads the built-in index table it was given, and an empty table when given none.
TEST_F(NullGfxDeviceTest, EachStageReadsItsOwnBuiltinIndexTableOrAnEmptyOne)
{
    // The device refers to this table by address, as the address comparison below shows, and the
    // fixture's device outlives this local variable. The fragment stage must therefore be given
    // null again before the test ends.
    BuiltinShaderParamIndices table;
    // Any value other than -1 would do: it lets the last check tell this table from the empty one.
    table.vec[0].gpuIndex = 7;
    const BuiltinShaderParamIndices& none = m_Device.GetBuiltinParamIndices(kShaderVertex);
    // The empty table names no matrix and no vector, from its first entry on.
    for (const auto& m : none.mat)
        EXPECT_EQ((std::vector<int>{-1, 0, 0, -1}), (std::vector<int>{m.gpuIndex, m.rows, m.cols, m.cbIndex}));
    for (const auto& v : none.vec)
        EXPECT_EQ((std::vector<int>{-1, 0, -1}), (std::vector<int>{v.gpuIndex, v.dim, v.cbIndex}));
    m_Device.SetBuiltinParamIndices(kShaderFragment, &table);
    EXPECT_EQ(&table, &m_Device.GetBuiltinParamIndices(kShaderFragment));
    // Setting the fragment stage must leave the vertex stage on the empty table.
    EXPECT_EQ(&none, &m_Device.GetBuiltinParamIndices(kShaderVertex));
    m_Device.SetBuiltinParamIndices(kShaderFragment, nullptr);
    // Both stages fall back to the same empty table object, so the addresses can be compared, not
    // just the contents.
    EXPECT_EQ(&none, &m_Device.GetBuiltinParamIndices(kShaderFragment));
    EXPECT_EQ(-1, m_Device.GetBuiltinParamIndices(kShaderFragment).vec[0].gpuIndex);
}
// One list for the callback and one for the plug-in, since the test expects them to differ. They
// sit at namespace scope because the lambdas that fill them capture nothing.
std::vector<int> s_Markers;
std::vector<int> s_PluginMarkers;

// A custom marker reaches the registered marker callback and every rendering plug-in; without a callback the
// plug-ins still get it.
TEST_F(NullGfxDeviceTest, CustomMarkersReachTheCallbackAndThePlugins)
{
    // The fixture's device is made the current one for this test only. The previous one is put
    // back before the fixture is destroyed, as the program would otherwise keep a pointer to a
    // dead device.
    GfxDevice* previous = GetUncheckedGfxDevice();
    SetGfxDevice(&m_Device);
    s_Markers.clear();
    s_PluginMarkers.clear();
    // Kept in a variable so that adding and removing pass the same value. Writing the lambda out
    // twice would give two different functions, and the removal would not name the one that was
    // added.
    const RenderingPluginEvent plugin = [](int id) { s_PluginMarkers.push_back(id); };
    AddRenderingPlugin(plugin);
    SetGfxCustomMarkerCallback([](int marker) { s_Markers.push_back(marker); });
    m_Device.InsertCustomMarker(11);
    // Marker 11 is sent with the callback set and 12 without it. The callback's list must
    // therefore hold 11 alone, while the plug-in's holds both in order.
    SetGfxCustomMarkerCallback(nullptr);
    m_Device.InsertCustomMarker(12);
    // Removed before the test ends, so that markers sent by later tests do not reach this lambda
    // and add to its list.
    RemoveRenderingPlugin(plugin);
    SetGfxDevice(previous);
    EXPECT_EQ(std::vector<int>{11}, s_Markers);
    EXPECT_EQ((std::vector<int>{11, 12}), s_PluginMarkers);
}
} // namespace
