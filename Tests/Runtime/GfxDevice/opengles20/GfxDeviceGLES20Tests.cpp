// The OpenGL ES 2.0 device's state shadow, counted through the call table: redundant state issues no
// call, and each rule of the blend, alpha-test, stencil, raster, texture and transform paths reaches GL
// with the values read back from the driver.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <vector>

#include "Platform/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/TextureBinding.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/ContextServicesGLES.h"
#include "Runtime/GfxDevice/opengles20/ExtFuncGLES2.h"
#include "Runtime/GfxDevice/opengles20/RenderSurfacesGLES2.h"
#include "Tests/Runtime/GfxDevice/opengles20/GLES20TestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Drives one OpenGL ES 2.0 device through its public calls and compares three views of the
// outcome: the calls the decorator logged, the values the driver reports, and the device's own
// shadow in GetState. SetUp makes a new device per test, and the helpers build states and textures
// for it. Call counts cover what was issued since the last ClearLog, so a test first reaches its
// starting state, then clears the log, then acts. Capability flags, call-table entries and context
// services are process-wide; tests override them to force a path, and closing with Errors() shows
// that GL accepted the calls.
class GLES20DeviceTest : public GLES20Test
{
protected:
    void SetUp() override
    {
        GLES20Test::SetUp();
        // A skip or failure inside the base SetUp returns from that function alone, so control
        // still arrives here. Without this check CreateDevice would run with no context.
        if (m_Context == nullptr)
            return;
        CreateDevice();
    }

    // Builds a description and has the device turn it into a state object; equal descriptions give
    // the same pointer. One operation serves both colour and alpha. The write mask defaults to 15,
    // all four channels; its lowest bit is alpha, so 14 writes red, green and blue, and 0 writes
    // nothing.
    const DeviceBlendState* Blend(int src, int dst, int srcA, int dstA, int op = kBlendOpAdd, int mask = 15,
                                  int alphaTest = kFuncDisabled)
    {
        GfxBlendState state;
        state.srcBlend = src;
        state.dstBlend = dst;
        state.srcBlendAlpha = srcA;
        state.dstBlendAlpha = dstA;
        state.blendOp = state.blendOpAlpha = op;
        state.renderTargetWriteMask = mask;
        state.alphaTest = alphaTest;
        return m_Device->CreateBlendState(state);
    }

    // Reads a query that yields several values. The count must cover everything GL writes for that
    // name, such as 4 for GL_VIEWPORT, or the driver writes past the vector. Starting at -1 keeps
    // a query that wrote nothing from passing as zeros.
    std::vector<GLint> Integers(GLenum name, int count) const
    {
        std::vector<GLint> values(size_t(count), -1);
        gles::gGL->glGetIntegerv(name, values.data());
        return values;
    }

    // Makes a texture that has a GL name but no image, by generating the name and entering it in
    // the id map by hand. That is enough for binding, parameter and deletion tests. The caller
    // ends it with DeleteTexture, which also removes the map entry.
    TextureID MakeTexture()
    {
        GLuint name = 0;
        gles::gGL->glGenTextures(1, &name);
        const TextureID id = m_Device->CreateTextureID();
        TextureIdMap::UpdateTexture(id, intptr_t(name));
        return id;
    }
};

// Compares pointers, not contents: the device must hand back the object it already made for an
// equal description, because later tests rely on that pointer to recognise a state already in
// force.
TEST_F(GLES20DeviceTest, StateObjectsAreMadeOncePerDescription)
{
    EXPECT_EQ(Blend(kBlendSrcAlpha, kBlendOneMinusSrcAlpha, kBlendOne, kBlendZero),
              Blend(kBlendSrcAlpha, kBlendOneMinusSrcAlpha, kBlendOne, kBlendZero));
    // The two descriptions differ in the destination alpha factor alone, so a lookup that ignored
    // that one field would wrongly share the object.
    EXPECT_NE(Blend(kBlendSrcAlpha, kBlendOneMinusSrcAlpha, kBlendOne, kBlendZero),
              Blend(kBlendSrcAlpha, kBlendOneMinusSrcAlpha, kBlendOne, kBlendOne));
    GfxStencilState stencil;
    EXPECT_EQ(m_Device->CreateStencilState(stencil), m_Device->CreateStencilState(stencil));
    GfxDepthState depth;
    EXPECT_EQ(m_Device->CreateDepthState(depth), m_Device->CreateDepthState(depth));
    // The cast holds because the device creates its own depth state type behind the base pointer.
    // A description left at its defaults must map to less-or-equal.
    EXPECT_EQ(GLenum(GL_LEQUAL), static_cast<DeviceDepthStateGLES20*>(m_Device->CreateDepthState(depth))->depthFunc);
}

// Separates two ways of avoiding calls: the same object with the same reference, and a different
// object whose values already match what GL holds.
TEST_F(GLES20DeviceTest, TheCurrentBlendStateWithTheSameReferenceIssuesNothing)
{
    const DeviceBlendState* alpha = Blend(kBlendSrcAlpha, kBlendOneMinusSrcAlpha, kBlendOne, kBlendZero);
    m_Device->SetBlendState(alpha, 0.5f);
    EXPECT_EQ(1, GetInteger(GL_BLEND));
    // The first SetBlendState did issue calls; clearing here leaves only the repeated one to be
    // counted.
    m_Decorator->ClearLog();
    m_Device->SetBlendState(alpha, 0.5f);
    EXPECT_TRUE(m_Decorator->GetCallLog().empty());
    // Another state with the same factors reaches no GL call either: the values are shadowed.
    m_Device->SetBlendState(Blend(kBlendSrcAlpha, kBlendOneMinusSrcAlpha, kBlendOne, kBlendZero, kBlendOpAdd, 15,
                                  kFuncLess),
                            0.5f);
    // The state just set differs in its alpha test, so it is a distinct object and a pointer
    // comparison alone could not have suppressed these calls. Only a comparison of the single
    // values does.
    EXPECT_EQ(0, m_Decorator->CountCalls("glBlendFuncSeparate"));
    EXPECT_EQ(0, m_Decorator->CountCalls("glEnable"));
    EXPECT_EQ("", Errors());
}

// Covers the depth and stencil shortcuts together: repeating the current object is silent, and so
// is a null depth state, which leaves the earlier one in force.
TEST_F(GLES20DeviceTest, TheCurrentDepthOrStencilStateAgainOrNoDepthStateIssuesNothing)
{
    GfxDepthState depth;
    depth.depthFunc = kFuncGreater;
    const DeviceDepthState* greater = m_Device->CreateDepthState(depth);
    GfxStencilState stencil;
    stencil.stencilEnable = true;
    const DeviceStencilState* stencilOn = m_Device->CreateStencilState(stencil);
    m_Device->SetDepthState(greater);
    m_Device->SetStencilState(stencilOn, 3);
    m_Decorator->ClearLog();
    m_Device->SetDepthState(greater);
    m_Device->SetDepthState(nullptr); // kept as it was
    m_Device->SetStencilState(stencilOn, 3);
    EXPECT_TRUE(m_Decorator->GetCallLog().empty());
    // Confirms through the driver that the null state did not put back a default comparison.
    EXPECT_EQ(GL_GREATER, GetInteger(GL_DEPTH_FUNC));
    // A new reference alone reaches the context.
    m_Device->SetStencilState(stencilOn, 4);
    // The reference is not part of the stencil state object. The pointer is the same as before, so
    // the device has to compare the reference too, or the change from 3 to 4 would be lost.
    EXPECT_EQ(4, GetInteger(GL_STENCIL_REF));
    EXPECT_EQ("", Errors());
}

// With the emulation on, the mask stays fully open and blending protects the target instead:
// source times zero plus destination times one gives the destination back, so a stored 0.3 remains
// 0.3 whatever the shader outputs.
TEST_F(GLES20DeviceTest, MaskZeroWithColourWriteEmulationBlendsZeroOne)
{
    // Set before the state is made and applied, so the device sees the flag at whichever of the
    // two steps it decides.
    gGraphicsCaps.gles.emulateColorWrite = true;
    m_Device->SetBlendState(Blend(kBlendOne, kBlendZero, kBlendOne, kBlendZero, kBlendOpAdd, 0), 0.0f);
    EXPECT_EQ((std::vector<GLint>{1, 1, 1, 1}), Integers(GL_COLOR_WRITEMASK, 4));
    EXPECT_EQ(1, GetInteger(GL_BLEND));
    EXPECT_EQ(GL_ZERO, GetInteger(GL_BLEND_SRC_RGB));
    EXPECT_EQ(GL_ONE, GetInteger(GL_BLEND_DST_RGB));
    EXPECT_EQ(GL_ZERO, GetInteger(GL_BLEND_SRC_ALPHA));
    EXPECT_EQ(GL_ONE, GetInteger(GL_BLEND_DST_ALPHA));
    EXPECT_EQ(GL_FUNC_ADD, GetInteger(GL_BLEND_EQUATION_RGB));
    EXPECT_EQ("", Errors());
}

// One times source minus zero times destination is just the source, the same result as no
// blending, so the device may turn blending off even though the operation is not add.
TEST_F(GLES20DeviceTest, OneZeroOneZeroWithSubtractDisablesBlending)
{
    m_Device->SetBlendState(Blend(kBlendSrcAlpha, kBlendOneMinusSrcAlpha, kBlendOne, kBlendZero), 0.0f);
    // Blending has to be on first. Otherwise the zero read below could be the initial state and
    // not the work of the second SetBlendState.
    ASSERT_EQ(1, GetInteger(GL_BLEND));
    m_Device->SetBlendState(Blend(kBlendOne, kBlendZero, kBlendOne, kBlendZero, kBlendOpSub), 0.0f);
    EXPECT_EQ(0, GetInteger(GL_BLEND));
    EXPECT_EQ("", Errors());
}

// A surface made as a colour surface but with the depth format counts as having no colour, so a
// state asking for all four channels must still end with mask zero while it is the target.
TEST_F(GLES20DeviceTest, ATargetWithoutColourGetsMaskZero)
{
    if (!gGraphicsCaps.supportsRenderTextureFormat[1])
        GTEST_SKIP() << "no depth render textures";
    // The second to last argument is the format; index 1 is the depth format whose support was
    // checked above.
    RenderSurfaceHandle depthOnly =
        m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 16, 16, 1, 0, kTexDim2D, 1, 0);
    ASSERT_TRUE(depthOnly.IsValid());
    m_Device->SetRenderTargets(1, &depthOnly, RenderSurfaceHandle(), 0, kCubeFaceUnknown);
    EXPECT_FALSE(IsActiveRenderTargetWithColorGLES2());
    // The description asks for mask 15; the zeros read next come from the target, not from the
    // state.
    m_Device->SetBlendState(Blend(kBlendOne, kBlendZero, kBlendOne, kBlendZero), 0.0f);
    EXPECT_EQ((std::vector<GLint>{0, 0, 0, 0}), Integers(GL_COLOR_WRITEMASK, 4));
    // Back on the back buffer the same state writes colour again: the switch forgot the state.
    RenderSurfaceHandle back(m_Device->GetBackBufferColorSurface());
    m_Device->SetRenderTargets(1, &back, RenderSurfaceHandle(m_Device->GetBackBufferDepthSurface()), 0,
                               kCubeFaceUnknown);
    m_Device->SetBlendState(Blend(kBlendOne, kBlendZero, kBlendOne, kBlendZero), 0.0f);
    EXPECT_EQ((std::vector<GLint>{1, 1, 1, 1}), Integers(GL_COLOR_WRITEMASK, 4));
    // Destroyed after the switch to the back buffer, so the surface is no longer the active target
    // when it goes.
    m_Device->DestroyRenderSurface(depthOnly);
    EXPECT_EQ("", Errors());
}

// The QCOM alpha test is faked: its entry point and enable go to recorders, never to the driver.
struct AlphaCall
{
    GLenum func;
    float ref;
};
// The recorders live at namespace scope because the call table holds plain function pointers,
// which cannot carry captured state. They keep growing between calls, so the test clears them
// before it starts.
std::vector<AlphaCall> s_AlphaCalls;
std::vector<int> s_AlphaEnables; // +1 enable, -1 disable
// The driver's own entries, kept for the filters to forward to. They must be filled before a
// filter goes into the call table, since any other capability would otherwise be enabled through a
// null pointer.
void (*s_RealEnable)(GLenum) = nullptr;
void (*s_RealDisable)(GLenum) = nullptr;

void RecordAlphaFunc(GLenum func, GLclampf ref)
{
    s_AlphaCalls.push_back({func, ref});
}
// Holds back the alpha-test capability alone and forwards the rest. A driver without the extension
// would answer that enum with GL_INVALID_ENUM, which the closing Errors() check would report.
void GL_APIENTRY FilterEnable(GLenum cap)
{
    if (cap == GL_ALPHA_TEST_QCOM)
        s_AlphaEnables.push_back(1);
    else
        s_RealEnable(cap);
}
void GL_APIENTRY FilterDisable(GLenum cap)
{
    if (cap == GL_ALPHA_TEST_QCOM)
        s_AlphaEnables.push_back(-1);
    else
        s_RealDisable(cap);
}

// A greater-than test against a reference near zero rejects almost nothing, so the device drops it
// when alphaTestNearZero is set. The test brackets the cutoff with one reference below it, 0.005,
// and one above it, 0.02, using the same state object.
TEST_F(GLES20DeviceTest, NearZeroGreaterAlphaTestsAreDroppedWithTheQcomTest)
{
    gGraphicsCaps.gles.hasAlphaTestQCOM = true;
    ASSERT_TRUE(gGraphicsCaps.gles.alphaTestNearZero);
    // The device calls through this untyped slot, so the recorder receives the function and
    // reference that would have gone to the extension.
    gExtFuncGLES2.glAlphaFuncQCOM = reinterpret_cast<void*>(&RecordAlphaFunc);
    s_AlphaCalls.clear();
    s_AlphaEnables.clear();
    // Saved before the swap two lines down; in the other order the filters would forward to
    // themselves and recurse without end.
    s_RealEnable = gles::gGL->glEnable;
    s_RealDisable = gles::gGL->glDisable;
    gles::gGL->glEnable = &FilterEnable;
    gles::gGL->glDisable = &FilterDisable;

    const DeviceBlendState* greater = Blend(kBlendOne, kBlendZero, kBlendOne, kBlendZero, kBlendOpAdd, 15, kFuncGreater);
    m_Device->SetBlendState(greater, 0.005f);
    EXPECT_TRUE(s_AlphaCalls.empty());
    // Dropping the test is still sent as a disable, so an alpha test left on by an earlier state
    // could not survive it.
    EXPECT_EQ(std::vector<int>{-1}, s_AlphaEnables);
    // Same pointer, new reference: the device must decide again whether the test is dropped, as
    // the reference is what crosses the cutoff.
    m_Device->SetBlendState(greater, 0.02f);
    ASSERT_EQ(1u, s_AlphaCalls.size());
    EXPECT_EQ(GLenum(GL_GREATER), s_AlphaCalls[0].func);
    EXPECT_FLOAT_EQ(0.02f, s_AlphaCalls[0].ref);
    // The list was not cleared in between, so it holds the disable from 0.005 followed by the
    // enable from 0.02.
    EXPECT_EQ((std::vector<int>{-1, 1}), s_AlphaEnables);

    gles::gGL->glEnable = s_RealEnable;
    gles::gGL->glDisable = s_RealDisable;
    EXPECT_EQ("", Errors());
}

// Disabling the test must not cut short the rest of the update. If function, operation and mask
// were skipped, the shadow would claim values the driver never received.
TEST_F(GLES20DeviceTest, AStencilStateThatDisablesTheTestStillSetsFunctionOperationAndMask)
{
    GfxStencilState state;
    state.stencilEnable = false;
    state.writeMask = 0x0F;
    state.stencilFuncFront = kFuncEqual;
    state.stencilPassOpFront = kStencilOpReplace;
    m_Decorator->ClearLog();
    m_Device->SetStencilState(m_Device->CreateStencilState(state), 3);
    // Exactly one disable, the stencil test's own; the other values go out beside it.
    EXPECT_EQ(1, m_Decorator->CountCalls("glDisable"));
    const bool twoSided = gGraphicsCaps.hasTwoSidedStencil;
    // With two-sided stencil the device sends front and back faces separately, hence two calls;
    // otherwise a single call serves both. The write mask is common to both faces, so it stays one
    // call either way.
    EXPECT_EQ(twoSided ? 2 : 1, m_Decorator->CountCalls(twoSided ? "glStencilFuncSeparate" : "glStencilFunc"));
    EXPECT_EQ(twoSided ? 2 : 1, m_Decorator->CountCalls(twoSided ? "glStencilOpSeparate" : "glStencilOp"));
    EXPECT_EQ(1, m_Decorator->CountCalls("glStencilMask"));
    EXPECT_EQ(0, GetInteger(GL_STENCIL_TEST));
    EXPECT_EQ(GL_EQUAL, GetInteger(GL_STENCIL_FUNC));
    EXPECT_EQ(3, GetInteger(GL_STENCIL_REF));
    EXPECT_EQ(GL_REPLACE, GetInteger(GL_STENCIL_PASS_DEPTH_PASS));
    EXPECT_EQ(0x0F, GetInteger(GL_STENCIL_WRITEMASK));
    // The same state and reference again: nothing.
    m_Decorator->ClearLog();
    // The description is turned into a state again on purpose: it yields the same object, so the
    // shortcut works for callers that do not keep their pointers.
    m_Device->SetStencilState(m_Device->CreateStencilState(state), 3);
    EXPECT_TRUE(m_Decorator->GetCallLog().empty());
    EXPECT_EQ("", Errors());
}

// Mode 3 has no GL counterpart here. The device records it in its shadow but leaves culling in the
// driver as the earlier state set it, and a later state with mode 3 finds it already recorded.
TEST_F(GLES20DeviceTest, CullModeThreeIssuesNothingAndIsRemembered)
{
    GfxRasterState back;
    // Establishes a known starting point, back-face culling on, so that the absence of glCullFace
    // and glDisable below means something.
    m_Device->SetRasterState(m_Device->CreateRasterState(back));
    EXPECT_EQ(1, GetInteger(GL_CULL_FACE));
    EXPECT_EQ(GL_BACK, GetInteger(GL_CULL_FACE_MODE));
    GfxRasterState odd;
    odd.cullMode = 3;
    m_Decorator->ClearLog();
    m_Device->SetRasterState(m_Device->CreateRasterState(odd));
    odd.depthBias = 2; // another object with the same mode
    m_Device->SetRasterState(m_Device->CreateRasterState(odd));
    EXPECT_EQ(0, m_Decorator->CountCalls("glCullFace"));
    EXPECT_EQ(0, m_Decorator->CountCalls("glDisable"));
    EXPECT_EQ(1, m_Decorator->CountCalls("glEnable")); // the polygon offset's
    EXPECT_EQ(3, m_Device->GetState().cullMode);
    // The first odd state has the same default bias as the back state and sends no offset; the one
    // with bias 2 sends it once.
    EXPECT_EQ(1, m_Decorator->CountCalls("glPolygonOffset"));
    EXPECT_EQ(1, GetInteger(GL_POLYGON_OFFSET_FILL));
    EXPECT_EQ("", Errors());
}

// Follows the texture shadow per unit: the GL name, the active unit and the texgen mode are each
// recorded, and a bind is issued only where the recorded name or unit differs.
TEST_F(GLES20DeviceTest, ATextureBoundTwiceBindsOnce)
{
    const TextureID texture = MakeTexture();
    m_Decorator->ClearLog();
    for (int i = 0; i < 2; ++i)
        m_Device->SetTexture(kShaderFragment, 1, 0, texture, kTexDim2D, 0.0f);
    // Unit 1 was not the active one, so the first pass selects it once; the second pass finds both
    // unit and texture in place.
    EXPECT_EQ(1, m_Decorator->CountCalls("glActiveTexture"));
    EXPECT_EQ(1, m_Decorator->CountCalls("glBindTexture"));
    EXPECT_EQ(GL_TEXTURE1, GetInteger(GL_ACTIVE_TEXTURE));
    EXPECT_EQ(GLint(TextureIdMap::QueryNativeTexture(texture)), GetInteger(GL_TEXTURE_BINDING_2D));
    // A unit given no coordinate generation reads its coordinates; one given a mode keeps it.
    EXPECT_EQ(kTexGenDisabled, m_Device->GetState().textures[1].texGen);
    // The mode is set before the unit has a texture. Binding one afterwards must fill in a mode
    // only where none was given.
    m_Device->SetTextureTransform(3, kTexDim2D, kTexGenObject, true, nullptr);
    m_Device->SetTexture(kShaderFragment, 3, 0, texture, kTexDim2D, 0.0f);
    EXPECT_EQ(kTexGenObject, m_Device->GetState().textures[3].texGen);
    // A 3D texture binds nothing but is recorded.
    m_Decorator->ClearLog();
    m_Device->SetTexture(kShaderFragment, 2, 0, texture, kTexDim3D, 0.0f);
    EXPECT_EQ(0, m_Decorator->CountCalls("glBindTexture"));
    // The shadow holds the GL name even though no bind was issued for it.
    EXPECT_EQ(GLuint(TextureIdMap::QueryNativeTexture(texture)), m_Device->GetState().textures[2].texture);
    m_Device->DeleteTexture(texture);
    // DeleteTexture also clears the id map, so the id now resolves to zero, as if it never had a
    // name.
    EXPECT_EQ(0, TextureIdMap::QueryNativeTexture(texture));
    EXPECT_EQ("", Errors());
}

// Without mips the minification filter must not be a mipmap one: GL treats a texture that lacks
// the levels its filter needs as incomplete and samples it as black.
TEST_F(GLES20DeviceTest, SamplerParametersTrilinearWithoutMipsIsLinearBothWaysAndAnisotropyStartsAtOne)
{
    const TextureID texture = MakeTexture();
    const bool aniso = gGraphicsCaps.hasAnisoFilter;
    // Anisotropy 0 is asked for here, below the extension's minimum of 1; the read-back further
    // down shows it raised to 1.
    m_Device->SetTextureParams(texture, kTexDim2D, kTexFilterTrilinear, kTexWrapClamp, 0, false, kTexColorSpaceLinear);
    // Parameter queries address the bound texture, and SetTextureParams leaves unit 0 empty, so
    // the texture is bound directly before reading. The same is needed after the second call.
    gles::gGL->glBindTexture(GL_TEXTURE_2D, GLuint(TextureIdMap::QueryNativeTexture(texture)));
    GLint value = -1;
    gles::gGL->glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &value);
    EXPECT_EQ(GL_LINEAR, value);
    gles::gGL->glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
    EXPECT_EQ(GL_LINEAR, value);
    gles::gGL->glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &value);
    EXPECT_EQ(GL_CLAMP_TO_EDGE, value);
    if (aniso)
    {
        gles::gGL->glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &value);
        EXPECT_EQ(1, value);
    }
    m_Device->SetTextureParams(texture, kTexDim2D, kTexFilterTrilinear, kTexWrapRepeat, 4, true, kTexColorSpaceLinear);
    gles::gGL->glBindTexture(GL_TEXTURE_2D, GLuint(TextureIdMap::QueryNativeTexture(texture)));
    gles::gGL->glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
    EXPECT_EQ(GL_LINEAR_MIPMAP_LINEAR, value);
    // These binds bypassed the device. Unbinding brings the driver back in line with the shadow,
    // which says unit 0 holds nothing.
    gles::gGL->glBindTexture(GL_TEXTURE_2D, 0);
    // The parameters are set through unit 0, which ends with no texture.
    EXPECT_EQ(0u, m_Device->GetState().textures[0].texture);
    m_Device->DeleteTexture(texture);
    EXPECT_EQ("", Errors());
}

// Each filter mode, with and without mips, reaches the texture as its magnification and minification
// filters; an anisotropy above one reaches it too, held to the device's maximum.
TEST_F(GLES20DeviceTest, SamplerParametersFollowEachFilterModeAndTheAnisotropyLevel)
{
    const TextureID texture = MakeTexture();
    const GLuint name = GLuint(TextureIdMap::QueryNativeTexture(texture));
    // Binds, reads one parameter and unbinds, all behind the device's back. Ending with no texture
    // matches what the device believes about unit 0, so the next SetTextureParams starts from a
    // true shadow.
    const auto parameter = [&](GLenum which) {
        gles::gGL->glBindTexture(GL_TEXTURE_2D, name);
        GLint value = -1;
        gles::gGL->glGetTexParameteriv(GL_TEXTURE_2D, which, &value);
        gles::gGL->glBindTexture(GL_TEXTURE_2D, 0);
        return value;
    };
    // Expected filters per mode. Magnification never uses mips; minification takes its first word
    // from the mode and adds a mip part only when mips exist, with trilinear alone blending
    // between levels.
    const struct
    {
        TextureFilterMode filter;
        bool mips;
        GLint mag, min;
    } cases[] = {
        {kTexFilterNearest, false, GL_NEAREST, GL_NEAREST},
        {kTexFilterNearest, true, GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST},
        {kTexFilterBilinear, false, GL_LINEAR, GL_LINEAR},
        {kTexFilterBilinear, true, GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST},
        {kTexFilterTrilinear, true, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR},
    };
    for (const auto& c : cases)
    {
        m_Device->SetTextureParams(texture, kTexDim2D, c.filter, kTexWrapRepeat, 1, c.mips, kTexColorSpaceLinear);
        EXPECT_EQ(c.mag, parameter(GL_TEXTURE_MAG_FILTER)) << c.filter << " " << c.mips;
        EXPECT_EQ(c.min, parameter(GL_TEXTURE_MIN_FILTER)) << c.filter << " " << c.mips;
        EXPECT_EQ(GL_REPEAT, parameter(GL_TEXTURE_WRAP_T));
    }
    // A maximum of at least 2 is needed for level 2 to pass through unchanged; with a maximum of 1
    // it would be clamped and the first check would fail.
    if (gGraphicsCaps.hasAnisoFilter && gGraphicsCaps.maxAnisoLevel >= 2)
    {
        m_Device->SetTextureParams(texture, kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 2, true, kTexColorSpaceLinear);
        EXPECT_EQ(2, parameter(GL_TEXTURE_MAX_ANISOTROPY_EXT));
        EXPECT_EQ(GL_CLAMP_TO_EDGE, parameter(GL_TEXTURE_WRAP_T));
        // 99 is meant to lie above the device's maximum, so with a maximum of 16 the texture must
        // read back 16.
        m_Device->SetTextureParams(texture, kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 99, true, kTexColorSpaceLinear);
        EXPECT_EQ(gGraphicsCaps.maxAnisoLevel, parameter(GL_TEXTURE_MAX_ANISOTROPY_EXT));
    }
    m_Device->DeleteTexture(texture);
    EXPECT_EQ("", Errors());
}

// Index 4 is the fifth light. Only four lights have shader values, so writing a fifth would land
// in the vector after the fourth light's colour, which belongs to some other parameter.
TEST_F(GLES20DeviceTest, LightsBeyondFourAndASecondDisableFogChangeNothing)
{
    // Copied before SetLight, so the comparison below catches any write into that slot.
    const Vector4f before = m_Device->GetBuiltinParamValues().GetVectorParam(kShaderVecLightColor0 + 4);
    GfxVertexLight light;
    light.color[0] = 0.7f;
    light.type = kLightDirectional;
    m_Device->SetLight(4, light);
    EXPECT_EQ(before, m_Device->GetBuiltinParamValues().GetVectorParam(kShaderVecLightColor0 + 4));
    // The type is recorded for the fifth light even though none of its values reach the shader
    // parameters.
    EXPECT_EQ(1, m_Device->GetState().lightTypes[4]);
    m_Device->SetLight(3, light);
    EXPECT_EQ(0.7f, m_Device->GetBuiltinParamValues().GetVectorParam(kShaderVecLightColor0 + 3).x);
    // Lights 2 and 3 go dark. Light 3 was lit just above with red 0.7, so the zero is a real
    // change, and its position becomes the direction down z.
    m_Device->DisableLights(2);
    EXPECT_EQ(0.0f, m_Device->GetBuiltinParamValues().GetVectorParam(kShaderVecLightColor0 + 3).x);
    EXPECT_EQ(1.0f, m_Device->GetBuiltinParamValues().GetVectorParam(kShaderVecLightPosition0 + 3).z);

    GfxFogParams fog;
    fog.mode = kFogLinear;
    fog.density = 0.3f;
    m_Device->EnableFog(fog);
    // Fog was on, so disabling it clears the density along with the mode.
    m_Device->DisableFog();
    EXPECT_EQ(kFogDisabled, m_Device->GetFogParams().mode);
    EXPECT_EQ(0.0f, m_Device->GetFogParams().density);
    fog.mode = kFogDisabled;
    m_Device->EnableFog(fog); // off, but with a density
    m_Device->DisableFog();
    // EnableFog stored mode off with density 0.3. DisableFog then finds fog already off and
    // returns without touching the parameters, so the density survives.
    EXPECT_EQ(0.3f, m_Device->GetFogParams().density);
}

// Fixes the order callers must keep: view first, then world, because setting the view puts the
// world matrix back to identity.
TEST_F(GLES20DeviceTest, SetViewMatrixResetsTheWorldMatrix)
{
    Matrix4x4f world = Matrix4x4f::identity;
    world[12] = 5.0f;
    Matrix4x4f view = Matrix4x4f::identity;
    view[13] = -2.0f;
    m_Device->SetViewMatrix(view.GetPtr());
    // Set after the view; the other way round this translation would be lost.
    m_Device->SetWorldMatrix(world.GetPtr());
    float worldView[16];
    m_Device->GetMatrix(worldView);
    // Matrices are column-major, so elements 12 and 13 are the x and y translation. Neither matrix
    // rotates, so the product simply adds them: x 5 from the world, y -2 from the view.
    EXPECT_EQ(5.0f, worldView[12]);
    EXPECT_EQ(-2.0f, worldView[13]);
    // The very same view again: the reset happens even when the view has not changed, so this call
    // may not be skipped as redundant.
    m_Device->SetViewMatrix(view.GetPtr());
    EXPECT_EQ(0.0f, m_Device->GetWorldMatrix()[12]);
    m_Device->GetMatrix(worldView);
    EXPECT_EQ(0.0f, worldView[12]);
    EXPECT_EQ(-2.0f, worldView[13]);
}

// The depth test is enabled on the way from off to any comparison; going from one comparison to
// another changes the function alone.
TEST_F(GLES20DeviceTest, DepthStatesEnableTheTestOnlyWhenLeavingOff)
{
    GfxDepthState less;
    less.depthFunc = kFuncLess;
    m_Decorator->ClearLog();
    m_Device->SetDepthState(m_Device->CreateDepthState(less));
    EXPECT_EQ(1, GetInteger(GL_DEPTH_TEST));
    EXPECT_EQ(GL_LESS, GetInteger(GL_DEPTH_FUNC));
    EXPECT_EQ(1, GetInteger(GL_DEPTH_WRITEMASK));
    // Copied from the first description so that the comparison is the sole difference and the
    // write flag gives no reason for another call.
    GfxDepthState greater = less;
    greater.depthFunc = kFuncGreater;
    m_Decorator->ClearLog();
    m_Device->SetDepthState(m_Device->CreateDepthState(greater));
    // Compares the whole log, so a stray glEnable or glDepthMask would fail as surely as a missing
    // glDepthFunc.
    EXPECT_EQ((std::vector<std::string>{"glDepthFunc"}), m_Decorator->GetCallLog());
    EXPECT_EQ("", Errors());
}
// Has no SetUp of its own that creates a device: the faked renderer string must be in place before
// the device is made, so the test calls CreateDevice itself.
class GLES20AdrenoDeviceTest : public GLES20Test
{
};

TEST_F(GLES20AdrenoDeviceTest, UploadsIntoLiveTexturesFinishTheGPUOnceAFrameOnAdrenoES2)
{
    // Must precede CreateDevice, which settles the capabilities the assertion below reads.
    m_Decorator->FakeString(GL_RENDERER, "Adreno (TM) 320 OpenGL ES 2.0");
    CreateDevice();
    ASSERT_TRUE(gGraphicsCaps.gles.needsTextureUploadWorkaround);
    GLuint name = 0;
    gles::gGL->glGenTextures(1, &name);
    const TextureID live = m_Device->CreateTextureID();
    TextureIdMap::UpdateTexture(live, intptr_t(name));
    // This id has no GL name yet, so uploading to it cannot touch a texture the GPU is still
    // reading, and no glFinish is expected.
    const TextureID fresh = m_Device->CreateTextureID();
    LogCapture quiet;
    m_Decorator->ClearLog();
    m_Device->BeginFrame();
    m_Device->UploadTexture2D(fresh, kTexDim2D, nullptr, 0, 4, 4, 4, 1, 0, 0, kTexUsageNone, kTexColorSpaceLinear);
    EXPECT_EQ(0, m_Decorator->CountCalls("glFinish"));
    m_Device->UploadTexture2D(live, kTexDim2D, nullptr, 0, 4, 4, 4, 1, 0, 0, kTexUsageNone, kTexColorSpaceLinear);
    // A second upload into the live texture in the same frame, by another entry point. The finish
    // already done this frame covers it, so the count stays at one.
    m_Device->UploadTextureSubData2D(live, nullptr, 0, 0, 0, 0, 4, 4, 4, kTexColorSpaceLinear);
    EXPECT_EQ(1, m_Decorator->CountCalls("glFinish"));
    m_Device->EndFrame();
    m_Device->BeginFrame();
    m_Device->UploadTextureCube(live, nullptr, 0, 0, 4, 4, 1, 0, kTexColorSpaceLinear);
    // The log was not cleared, so 2 is the first frame's finish plus one for the new frame;
    // BeginFrame allowed it again. The cube upload shares the same rule.
    EXPECT_EQ(2, m_Decorator->CountCalls("glFinish"));
    m_Device->EndFrame();
    m_Device->DeleteTexture(live);
    EXPECT_EQ("", Errors());
}
// Covers what a texture transform decides: whether the unit projects, which vertex inputs its
// texgen mode needs, and which matrix is stored.
TEST_F(GLES20DeviceTest, TextureTransformsSetTexgenNeedsAndTheProjectedFlag)
{
    Matrix4x4f projective = Matrix4x4f::identity;
    // Element 11 is the third entry of the last row in column-major order, so this matrix makes
    // the divisor depend on z.
    projective[11] = 1.0f;
    m_Device->SetTextureTransform(0, kTexDim2D, kTexGenObject, false, projective.GetPtr());
    m_Device->SetTextureTransform(1, kTexDim2D, kTexGenSphereMap, true, projective.GetPtr());
    m_Device->SetTextureTransform(2, kTexDimCUBE, kTexGenDisabled, false, projective.GetPtr());
    // A reference to the live shadow, not a copy, so the loop below sees the result of each later
    // SetTextureTransform through it.
    const DeviceStateGLES20& state = m_Device->GetState();
    EXPECT_TRUE(state.textures[0].isProjected);
    EXPECT_FALSE(state.textures[1].isProjected); // the identity flag wins
    EXPECT_FALSE(state.textures[2].isProjected); // only 2D textures project
    // A 2D transform projects when any of its last row differs from (0, 0, 0, 1); a translation does not.
    const struct
    {
        int element;
        float value;
        bool projected;
    } rows[] = {{12, 5.0f, false}, {3, 0.5f, true}, {7, 0.5f, true}, {11, 0.5f, true}, {15, 2.0f, true}};
    // Elements 3, 7, 11 and 15 form the last row, whose identity values are 0, 0, 0 and 1. Element
    // 12 is translation, so 5 there does not project, while 2 in element 15 does. Unit 3 is
    // reused, so the flag must also be recomputed each time.
    for (const auto& r : rows)
    {
        Matrix4x4f m = Matrix4x4f::identity;
        m[r.element] = r.value;
        m_Device->SetTextureTransform(3, kTexDim2D, kTexGenDisabled, false, m.GetPtr());
        EXPECT_EQ(r.projected, state.textures[3].isProjected) << r.element;
    }
    // Unit 1 was flagged as identity, so the stored matrix is the identity and not the projective
    // one passed beside it; element 11 reads 0 where that one had 1.
    EXPECT_EQ(1.0f, state.textures[1].textureMatrix[0]);
    EXPECT_EQ(0.0f, state.textures[1].textureMatrix[11]);
    // Asked without a unit, the answer covers units that have a mode but no texture yet: object
    // coordinates on unit 0 need the position, the sphere map on unit 1 the normal.
    EXPECT_TRUE(m_Device->IsPositionRequiredForTexGen());
    EXPECT_TRUE(m_Device->IsNormalRequiredForTexGen());
    // Per unit only below the units in use.
    EXPECT_FALSE(m_Device->IsPositionRequiredForTexGen(0));
    // Setting unit 1, even with an empty texture id, raises the units in use to two, which brings
    // unit 0 into range as well.
    m_Device->SetTexture(kShaderFragment, 1, 0, TextureID(), kTexDim2D, 0.0f);
    EXPECT_TRUE(m_Device->IsPositionRequiredForTexGen(0));
    EXPECT_TRUE(m_Device->IsNormalRequiredForTexGen(1));
    EXPECT_FALSE(m_Device->IsNormalRequiredForTexGen(0));
    // Stages beyond what the vertex attributes carry, the device's units or the eight units the generated
    // programs combine make no combiners.
    const int most = std::min({gGraphicsCaps.gles.maxAttributes - 4, gGraphicsCaps.maxTexUnits, 8});
    TextureCombinersHandle fits = m_Device->CreateTextureCombiners(most, nullptr, nullptr, false, false);
    EXPECT_TRUE(fits.IsValid());
    EXPECT_FALSE(m_Device->CreateTextureCombiners(most + 1, nullptr, nullptr, false, false).IsValid());
    m_Device->DeleteTextureCombiners(fits);
    EXPECT_FALSE(fits.IsValid());
    EXPECT_EQ("", Errors());
}

// These two flags script the next answer of RecoverContext, which is installed as a plain function
// pointer and so cannot capture them.
bool s_ContextRecovers = true;
bool s_ContextNeedsReset = false;
// Reports two separate things: the return value says whether the context is usable again, and the
// out parameter whether the GL objects made in it are gone.
bool RecoverContext(bool* needReset)
{
    *needReset = s_ContextNeedsReset;
    return s_ContextRecovers;
}

// Walks through three outcomes of a lost context: not recovered, recovered with its objects
// intact, and recovered after a reset, where framebuffer names the device had cached no longer
// mean anything.
TEST_F(GLES20DeviceTest, ALostContextIsRecoveredWithTheBackBufferStillTheShells)
{
    ContextServicesGLES services;
    services.handleInvalidState = &RecoverContext;
    SetContextServicesGLES(services);
    RenderSurfaceHandle target =
        m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 8, 8, 1, 0, kTexDim2D, 0, 0);
    m_Device->SetRenderTargets(1, &target, RenderSurfaceHandle(), 0, kCubeFaceUnknown);
    const float red[4] = {1, 0, 0, 1};
    // The clear makes the device bind the target's framebuffer, so its name can be read as the one
    // to compare with later.
    m_Device->Clear(kGfxClearColor, red, 1.0f, 0);
    const GLint before = GetInteger(GL_FRAMEBUFFER_BINDING);

    s_ContextRecovers = false;
    EXPECT_FALSE(m_Device->HandleInvalidState());
    // A context that comes back without a reset keeps the engine's framebuffers.
    s_ContextRecovers = true;
    s_ContextNeedsReset = false;
    EXPECT_TRUE(m_Device->HandleInvalidState());
    m_Device->Clear(kGfxClearColor, red, 1.0f, 0);
    // The same name means the cached framebuffer was reused rather than built again.
    EXPECT_EQ(before, GetInteger(GL_FRAMEBUFFER_BINDING));
    s_ContextNeedsReset = true;
    EXPECT_TRUE(m_Device->HandleInvalidState());
    // The engine's framebuffers were forgotten and are made again; the back buffer is still framebuffer 0.
    m_Device->Clear(kGfxClearColor, red, 1.0f, 0);
    EXPECT_NE(before, GetInteger(GL_FRAMEBUFFER_BINDING));
    RenderSurfaceHandle back(m_Device->GetBackBufferColorSurface());
    m_Device->SetRenderTargets(1, &back, RenderSurfaceHandle(m_Device->GetBackBufferDepthSurface()), 0,
                               kCubeFaceUnknown);
    m_Device->Clear(kGfxClearColor, red, 1.0f, 0);
    // Had the reset dropped the back buffer's framebuffer 0 along with the engine's own, the
    // device would bind a new framebuffer here and nothing would reach the screen.
    EXPECT_EQ(0, GetInteger(GL_FRAMEBUFFER_BINDING));
    m_Device->DestroyRenderSurface(target);
    s_ContextNeedsReset = false;
    // The services and the flag outlive the test, so both are put back for whatever runs next.
    ResetContextServicesGLES();
    EXPECT_EQ("", Errors());
}

// Both misuses give a warning of their own and no GL error. The destination is the valid back
// buffer in both calls, so the source alone is at fault.
TEST_F(GLES20DeviceTest, ResolvingNullOrDepthSurfacesWarns)
{
    LogCapture log;
    m_Device->ResolveColorSurface(RenderSurfaceHandle(), RenderSurfaceHandle(m_Device->GetBackBufferColorSurface()));
    EXPECT_EQ(1u, log.CountContaining("RenderTexture: Resolving NULL buffers."));
    RenderSurfaceHandle depth = m_Device->CreateRenderDepthSurface(TextureID(), 8, 8, 1, kTexDim2D, 2, 0);
    ASSERT_TRUE(depth.IsValid());
    // A valid handle of the wrong kind: it passes the null check and is stopped by the colour
    // check.
    m_Device->ResolveColorSurface(depth, RenderSurfaceHandle(m_Device->GetBackBufferColorSurface()));
    EXPECT_EQ(1u, log.CountContaining("RenderTexture: Resolving non-color surfaces."));
    EXPECT_EQ(LogType_Warning, log.Entries().back().type);
    m_Device->DestroyRenderSurface(depth);
    EXPECT_EQ("", Errors());
}
// The viewport and scissor rectangles read back as set and reach GL at the first draw; the scissor test
// is on from the first rectangle until disabled, and a second disable issues nothing.
TEST_F(GLES20DeviceTest, ViewportAndScissorReadBackAsSetAndReachGL)
{
    m_Device->SetViewport(1, 2, 30, 40);
    // The rectangles are kept in the shadow first and can be read back at once, before GL has
    // heard of them.
    m_Device->SetScissorRect(3, 4, 10, 12);
    int viewport[4] = {-1, -1, -1, -1}, scissor[4] = {-1, -1, -1, -1};
    m_Device->GetViewport(viewport);
    m_Device->GetScissorRect(scissor);
    EXPECT_EQ((std::vector<int>{1, 2, 30, 40}), std::vector<int>(viewport, viewport + 4));
    EXPECT_EQ((std::vector<int>{3, 4, 10, 12}), std::vector<int>(scissor, scissor + 4));
    EXPECT_TRUE(m_Device->IsScissorEnabled());
    // Stands in for a draw: it pushes the pending viewport and scissor to the driver so that the
    // queries below see them.
    m_Device->BeforePluginRender();
    EXPECT_EQ((std::vector<GLint>{1, 2, 30, 40}), Integers(GL_VIEWPORT, 4));
    EXPECT_EQ((std::vector<GLint>{3, 4, 10, 12}), Integers(GL_SCISSOR_BOX, 4));
    EXPECT_EQ(1, GetInteger(GL_SCISSOR_TEST));
    m_Device->DisableScissor();
    EXPECT_FALSE(m_Device->IsScissorEnabled());
    // No draw happens between the disable and this query, so turning the scissor test off goes to
    // GL at once, unlike the rectangles.
    EXPECT_EQ(0, GetInteger(GL_SCISSOR_TEST));
    m_Decorator->ClearLog();
    m_Device->DisableScissor();
    EXPECT_TRUE(m_Decorator->GetCallLog().empty());
    EXPECT_EQ("", Errors());
}

// Descriptions with values past the tables (a caller's bad enum) take the safe value: depth and stencil
// functions always pass, stencil operations keep, blend factors one and zero, and an unknown blend
// operation leaves the equations in force.
TEST_F(GLES20DeviceTest, StateValuesPastTheTablesTakeTheSafeValue)
{
    // A value below the tables and two past them: the range check has to hold on both sides, since
    // -1 used as an index would read before the table.
    for (const int bad : {-1, 9, 99})
    {
        SCOPED_TRACE(bad);
        GfxDepthState depth;
        depth.depthFunc = bad;
        EXPECT_EQ(GLenum(GL_ALWAYS), static_cast<DeviceDepthStateGLES20*>(m_Device->CreateDepthState(depth))->depthFunc);
        GfxStencilState stencil;
        stencil.stencilFuncFront = stencil.stencilFuncBack = bad;
        stencil.stencilFailOpFront = stencil.stencilZFailOpFront = stencil.stencilPassOpFront = bad;
        stencil.stencilFailOpBack = stencil.stencilZFailOpBack = stencil.stencilPassOpBack = bad;
        const auto* s = static_cast<DeviceStencilStateGLES20*>(m_Device->CreateStencilState(stencil));
        for (GLenum func : {s->stencilFuncFront, s->stencilFuncBack})
            EXPECT_EQ(GLenum(GL_ALWAYS), func);
        for (GLenum op : {s->stencilFailOpFront, s->depthFailOpFront, s->depthPassOpFront, s->stencilFailOpBack,
                          s->depthFailOpBack, s->depthPassOpBack})
            EXPECT_EQ(GLenum(GL_KEEP), op);
    }
    // Puts subtract in force first. Starting from add, an equation left alone could not be told
    // from one reset to a default.
    m_Device->SetBlendState(Blend(kBlendSrcAlpha, kBlendOneMinusSrcAlpha, kBlendOne, kBlendZero, kBlendOpSub), 0.0f);
    m_Device->SetBlendState(Blend(99, 99, -1, -1, 99), 0.0f);
    // Blending stays on although the factors end up as one and zero. The raw values 99 and -1 are
    // not that pair, so the shortcut that turns blending off does not apply.
    EXPECT_EQ(1, GetInteger(GL_BLEND));
    EXPECT_EQ(GL_ONE, GetInteger(GL_BLEND_SRC_RGB));
    EXPECT_EQ(GL_ZERO, GetInteger(GL_BLEND_DST_RGB));
    EXPECT_EQ(GL_ONE, GetInteger(GL_BLEND_SRC_ALPHA));
    EXPECT_EQ(GL_ZERO, GetInteger(GL_BLEND_DST_ALPHA));
    EXPECT_EQ(GL_FUNC_SUBTRACT, GetInteger(GL_BLEND_EQUATION_RGB));
    EXPECT_EQ("", Errors());
}
// Each stage's constant colour is its named vector property, or its four values, each of which may be a
// named float property.
TEST_F(GLES20DeviceTest, CombinerConstantColoursComeFromTheirPropertiesOrTheirValues)
{
    // The sheet supplies the named values; a binding refers to it by property name and otherwise
    // carries its own numbers.
    Tintforge::PropertySheet sheet;
    sheet.SetVector(Tintforge::FastPropertyName("_Tint"), Vector4f(0.25f, 0.5f, 0.75f, 1.0f));
    sheet.SetFloat(Tintforge::FastPropertyName("_Fade"), 0.125f);
    Tintforge::TextureBinding bindings[2];
    bindings[0].constantColor.name = Tintforge::FastPropertyName("_Tint");
    for (int k = 0; k < 4; ++k)
        bindings[1].constantColor.val[k].val = 0.1f * float(k + 1);
    // The loop gave the four components 0.1, 0.2, 0.3 and 0.4. Naming the last one makes the
    // sheet's 0.125 replace its 0.4, while the unnamed three stay.
    bindings[1].constantColor.val[3].name = Tintforge::FastPropertyName("_Fade");
    TextureCombinersHandle combiners = m_Device->CreateTextureCombiners(2, bindings, &sheet, false, false);
    ASSERT_TRUE(combiners.IsValid());
    // Moves the active unit away from 0, so the check that the combiners end on unit 0 cannot pass
    // by accident.
    m_Device->SetTexture(kShaderFragment, 1, 0, TextureID(), kTexDim2D, 0.0f);
    m_Device->SetTextureCombiners(combiners, &sheet);
    const DeviceStateGLES20& state = m_Device->GetState();
    // The combiners leave unit 0 active, though another unit was.
    EXPECT_EQ(GL_TEXTURE0, GetInteger(GL_ACTIVE_TEXTURE));
    EXPECT_EQ(0, state.activeTextureUnit);
    const auto color = [&](int unit) {
        const float* c = state.textures[unit].color;
        return std::vector<float>(c, c + 4);
    };
    EXPECT_EQ((std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}), color(0));
    EXPECT_EQ((std::vector<float>{0.1f, 0.2f, 0.3f, 0.125f}), color(1));
    // One fixed-function unit per stage, two stages in all.
    EXPECT_EQ(2, state.ffUnitCount);
    m_Device->DeleteTextureCombiners(combiners);
    EXPECT_EQ("", Errors());
}
// The framebuffer's depth format follows its depth bits: none, 16-bit, anything else 24-bit; the free
// function reads it into the real device.
TEST_F(GLES20DeviceTest, TheFramebufferDepthFormatFollowsTheDepthBits)
{
    // Only exactly 16 gives format 1. The 8 and 32 rows show that this is no threshold: both fall
    // to format 2, as 24 does.
    const struct
    {
        GLint bits;
        int format;
    } cases[] = {{0, 0}, {16, 1}, {24, 2}, {32, 2}, {8, 2}};
    for (const auto& c : cases)
    {
        m_Decorator->FakeInteger(GL_DEPTH_BITS, c.bits);
        m_Device->InitFramebufferDepthFormat();
        EXPECT_EQ(c.format, m_Device->GetFramebufferDepthFormat()) << c.bits;
        // Fakes a depth that must give a different format from the one just read, so the free
        // function cannot pass by leaving the old value: 16 becomes 24 and expects 2, the rest
        // become 16 and expect 1.
        m_Decorator->FakeInteger(GL_DEPTH_BITS, c.bits == 16 ? 24 : 16);
        GfxDeviceGLES20_InitFramebufferDepthFormat();
        EXPECT_EQ(c.bits == 16 ? 2 : 1, m_Device->GetFramebufferDepthFormat()) << c.bits;
    }
}

// A new device reads the back buffer's depth format at its first clear.
TEST_F(GLES20DeviceTest, TheFirstClearReadsTheBackBuffersDepthFormat)
{
    // Faked before the first clear, since that is when the value is read; the test never calls
    // InitFramebufferDepthFormat itself.
    m_Decorator->FakeInteger(GL_DEPTH_BITS, 16);
    const float black[4] = {0, 0, 0, 1};
    m_Device->Clear(kGfxClearColor, black, 1.0f, 0);
    EXPECT_EQ(1, m_Device->GetFramebufferDepthFormat());
}

// Successive raster states reach GL with their own depth bias, factor and units alike, whichever of
// the two changed; no bias turns the offset off.
TEST_F(GLES20DeviceTest, EachRasterStatesDepthBiasReachesGL)
{
    // The order matters, as each step is judged against the one before: factor alone changes, then
    // units alone, then factor again, then both go to zero. The last two show that either value
    // being nonzero is enough to keep the offset on.
    const struct
    {
        float slope;
        int bias;
        bool enabled;
    } steps[] = {{1, 2, true}, {2, 2, true}, {2, 3, true}, {3, 3, true}, {0, 0, false}, {0, 4, true}, {4, 0, true}};
    for (const auto& step : steps)
    {
        SCOPED_TRACE(::testing::Message() << step.slope << ", " << step.bias);
        GfxRasterState raster;
        raster.slopeScaledDepthBias = step.slope;
        raster.depthBias = step.bias;
        m_Device->SetRasterState(m_Device->CreateRasterState(raster));
        // Whole values, so the integer query reads them exactly.
        EXPECT_EQ(int(step.slope), GetInteger(GL_POLYGON_OFFSET_FACTOR));
        EXPECT_EQ(step.bias, GetInteger(GL_POLYGON_OFFSET_UNITS));
        EXPECT_EQ(step.enabled ? 1 : 0, GetInteger(GL_POLYGON_OFFSET_FILL));
    }
    EXPECT_EQ("", Errors());
}

// Texgen needs per unit: only units below those in use, each by its mode.
TEST_F(GLES20DeviceTest, TexGenNeedsPerUnitFollowTheUnitsInUseAndTheirModes)
{
    // Unit 0 normal-driven, unit 1 position-driven; no texture bound yet.
    m_Device->SetTextureTransform(0, kTexDim2D, kTexGenCubeNormal, true, nullptr);
    m_Device->SetTextureTransform(1, kTexDim2D, kTexGenEyeLinear, true, nullptr);
    // Pairs the position need with the normal need of one unit, in that order.
    const auto needs = [&](int unit) {
        return std::pair{m_Device->IsPositionRequiredForTexGen(unit), m_Device->IsNormalRequiredForTexGen(unit)};
    };
    // Units 0 and 1 already have modes, yet no texture call has been made, so no unit counts as in
    // use and the answer is false throughout, for -1 as well.
    for (int unit : {-1, 0, 1, 2})
        EXPECT_EQ(std::pair(false, false), needs(unit)) << "no unit in use: " << unit;
    // An empty texture id still counts as using the unit; this puts unit 0 alone in range.
    m_Device->SetTexture(kShaderFragment, 0, 0, TextureID(), kTexDim2D, 0.0f);
    EXPECT_EQ(std::pair(false, true), needs(0));
    EXPECT_EQ(std::pair(false, false), needs(1)) << "beyond the units in use";
    m_Device->SetTexture(kShaderFragment, 1, 0, TextureID(), kTexDim2D, 0.0f);
    EXPECT_EQ(std::pair(true, false), needs(1));
    EXPECT_EQ(std::pair(false, false), needs(-1));
    // One past the last unit must be answered with false, without reading beyond the unit array;
    // -1 above is the same rule at the other end.
    EXPECT_EQ(std::pair(false, false), needs(kMaxTextureUnitsGLES));
    EXPECT_TRUE(m_Device->IsPositionRequiredForTexGen());
    EXPECT_TRUE(m_Device->IsNormalRequiredForTexGen());
    // Invalidation forgets every unit's texgen.
    m_Device->InvalidateState();
    EXPECT_FALSE(m_Device->IsPositionRequiredForTexGen());
    EXPECT_FALSE(m_Device->IsNormalRequiredForTexGen());
}
// Front faces wind clockwise while the user's and the normalization's flips agree, else counter-clockwise;
// a mode already in effect issues nothing.
TEST_F(GLES20DeviceTest, TheFrontFaceFollowsBothBackfaceFlips)
{
    // The two flips combine as an exclusive or: user alone gives counter-clockwise, and adding the
    // normalization's flip cancels it back to clockwise. Each row starts from the state the
    // previous one left.
    const struct
    {
        bool user, normalization;
        GLint front;
    } cases[] = {{false, false, GL_CW}, {true, false, GL_CCW}, {true, true, GL_CW}, {false, true, GL_CCW}};
    for (const auto& c : cases)
    {
        m_Device->SetUserBackfaceMode(c.user);
        m_Device->SetNormalizationBackface(kNormalizationDisabled, c.normalization);
        // Read after both setters, since the winding depends on the two together and may pass
        // through another value in between.
        EXPECT_EQ(c.front, GetInteger(GL_FRONT_FACE)) << c.user << " " << c.normalization;
        m_Decorator->ClearLog();
        m_Device->SetUserBackfaceMode(c.user);
        EXPECT_EQ(0, m_Decorator->CountCalls("glFrontFace"));
    }
    EXPECT_EQ("", Errors());
}

// Where the driver needs it, a partial colour mask with blending into a multisampled target writes all
// four channels; elsewhere the mask stays as asked.
TEST_F(GLES20DeviceTest, PartialColourMasksWidenOnlyForBlendingIntoMultisampledTargetsWhereNeeded)
{
    // Raised before the surfaces are made, so the request for 4 samples is not cut down to what
    // this driver offers. The assertion below checks that it was kept.
    gGraphicsCaps.gles.maxSamples = 4;
    RenderSurfaceHandle single =
        m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 8, 8, 1, 0, kTexDim2D, 0, 0);
    RenderSurfaceHandle multisampled = m_Device->CreateRenderColorSurface(TextureID(), 8, 8, 4, 0, kTexDim2D, 0, 0);
    ASSERT_EQ(4, multisampled.object->samples);
    RenderSurfaceHandle back(m_Device->GetBackBufferColorSurface());
    // One row has all three conditions and widens the mask; each other row drops one of them and
    // must keep alpha closed.
    const struct
    {
        bool needed, multisampledTarget, blending;
        std::vector<GLint> mask;
    } cases[] = {
        {true, true, true, {1, 1, 1, 1}},   {false, true, true, {1, 1, 1, 0}}, {true, false, true, {1, 1, 1, 0}},
        {true, true, false, {1, 1, 1, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "needed " << c.needed << " multisampled " << c.multisampledTarget
                                          << " blending " << c.blending);
        gGraphicsCaps.gles.needsMSAAColorMask = c.needed;
        // Switching the target makes the next blend state decide its mask again.
        for (RenderSurfaceHandle target : {back, c.multisampledTarget ? multisampled : single})
            m_Device->SetRenderTargets(1, &target, RenderSurfaceHandle(), 0, kCubeFaceUnknown);
        // Mask 14 leaves out the lowest bit, alpha, hence 1, 1, 1, 0 when it is not widened.
        m_Device->SetBlendState(c.blending ? Blend(kBlendSrcAlpha, kBlendOneMinusSrcAlpha, kBlendOne, kBlendZero,
                                                   kBlendOpAdd, 14)
                                           : Blend(kBlendOne, kBlendZero, kBlendOne, kBlendZero, kBlendOpAdd, 14),
                                0.0f);
        EXPECT_EQ(c.mask, Integers(GL_COLOR_WRITEMASK, 4));
    }
    m_Device->SetRenderTargets(1, &back, RenderSurfaceHandle(m_Device->GetBackBufferDepthSurface()), 0,
                               kCubeFaceUnknown);
    m_Device->DestroyRenderSurface(single);
    m_Device->DestroyRenderSurface(multisampled);
    EXPECT_EQ("", Errors());
}

// The native pointer of a texture is its GL name; 3D textures are refused with an error.
TEST_F(GLES20DeviceTest, NativeTexturePointersAreGLNamesAnd3DUploadsAreRefused)
{
    const TextureID texture = MakeTexture();
    EXPECT_EQ(reinterpret_cast<void*>(TextureIdMap::QueryNativeTexture(texture)),
              m_Device->GetNativeTexturePointer(texture));
    // An id that was created but never given a GL name yields a null pointer.
    EXPECT_EQ(nullptr, m_Device->GetNativeTexturePointer(m_Device->CreateTextureID()));
    LogCapture log;
    m_Decorator->ClearLog();
    const uint8_t voxels[8] = {};
    m_Device->UploadTexture3D(texture, voxels, 8, 2, 2, 2, 4, 1, 0);
    EXPECT_EQ(1u, log.CountContaining("3D textures are not supported by OpenGLES!"));
    // The refusal comes before any upload: the data is not sent as a 2D image instead.
    EXPECT_EQ(0, m_Decorator->CountCalls("glTexImage2D"));
    m_Device->DeleteTexture(texture);
    EXPECT_EQ("", Errors());
}
// Colour and alpha blend operations reach GL each on its own: a state that changes only one of them
// changes that one.
TEST_F(GLES20DeviceTest, ColourAndAlphaBlendOperationsReachGLSeparately)
{
    // Applies a state with the given operations and reads both equations back from the driver. The
    // factors stay the same between calls, so a changed equation comes from the operations alone.
    const auto blend = [&](int op, int opAlpha) {
        GfxBlendState state;
        state.srcBlend = kBlendSrcAlpha;
        state.dstBlend = kBlendOneMinusSrcAlpha;
        state.blendOp = op;
        state.blendOpAlpha = opAlpha;
        m_Device->SetBlendState(m_Device->CreateBlendState(state), 0.0f);
        return std::pair{GetInteger(GL_BLEND_EQUATION_RGB), GetInteger(GL_BLEND_EQUATION_ALPHA)};
    };
    // Each step below alters one operation, or colour and then alpha in turn, so an update that
    // looked at one of the two would leave a stale value in some pair.
    EXPECT_EQ(std::pair(GL_FUNC_ADD, GL_FUNC_ADD), blend(kBlendOpAdd, kBlendOpAdd));
    EXPECT_EQ(std::pair(GL_FUNC_ADD, GL_FUNC_SUBTRACT), blend(kBlendOpAdd, kBlendOpSub));
    EXPECT_EQ(std::pair(GL_FUNC_SUBTRACT, GL_FUNC_SUBTRACT), blend(kBlendOpSub, kBlendOpSub));
    EXPECT_EQ(std::pair(GL_FUNC_REVERSE_SUBTRACT, GL_FUNC_SUBTRACT), blend(kBlendOpRevSub, kBlendOpSub));
    EXPECT_EQ(std::pair(GL_FUNC_REVERSE_SUBTRACT, GL_FUNC_ADD), blend(kBlendOpRevSub, kBlendOpAdd));
    // Other factors with the same operations leave the operations alone.
    const GLenum* const equations = m_Device->GetState().blendEquations;
    // The shadow must agree with the driver: index 0 is colour and index 1 alpha.
    EXPECT_EQ(std::pair(GLenum(GL_FUNC_REVERSE_SUBTRACT), GLenum(GL_FUNC_ADD)), std::pair(equations[0], equations[1]));
    GfxBlendState other;
    other.srcBlend = kBlendOne;
    other.dstBlend = kBlendOne;
    other.blendOp = kBlendOpRevSub;
    other.blendOpAlpha = kBlendOpAdd;
    m_Decorator->ClearLog();
    m_Device->SetBlendState(m_Device->CreateBlendState(other), 0.0f);
    // New factors with the operations unchanged: factors and equations are compared separately, so
    // one call goes out and not two.
    EXPECT_EQ(1, m_Decorator->CountCalls("glBlendFuncSeparate"));
    EXPECT_EQ(0, m_Decorator->CountCalls("glBlendEquationSeparate"));
    EXPECT_EQ("", Errors());
}

// A sampler state for a dimension GL has no target for here changes nothing and reaches no driver.
TEST_F(GLES20DeviceTest, SamplerParametersOfADimensionWithoutATargetReachNothing)
{
    const TextureID texture = MakeTexture();
    for (TextureDimension dim : {kTexDimNone, kTexDimAny, kTexDimUnknown, kTexDimDeprecated1D, kTexDim3D})
    {
        m_Decorator->ClearLog();
        m_Device->SetTextureParams(texture, dim, kTexFilterBilinear, kTexWrapClamp, 1, false, kTexColorSpaceLinear);
        EXPECT_EQ(0, m_Decorator->CountCalls("glTexParameteri")) << dim;
    }
    m_Decorator->ClearLog();
    m_Device->SetTextureParams(texture, kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 1, false, kTexColorSpaceLinear);
    // The control case: a dimension that has a target does issue calls, which shows that the zeros
    // above were not due to a counter that never moves.
    EXPECT_LT(0, m_Decorator->CountCalls("glTexParameteri"));
    m_Device->DeleteTexture(texture);
    EXPECT_EQ("", Errors());
}

// A frame is open from its start to its end.
TEST_F(GLES20DeviceTest, AFrameIsOpenFromItsStartToItsEnd)
{
    m_Device->BeginFrame();
    EXPECT_TRUE(m_Device->IsInsideFrame());
    m_Device->EndFrame();
    EXPECT_FALSE(m_Device->IsInsideFrame());
}

// A pass's texture stages need an attribute each after position, colour and normal, a unit each, and
// at most the eight the generated programs combine: whichever limit is lowest refuses the next stage.
TEST_F(GLES20DeviceTest, TextureStagesAreLimitedByAttributesUnitsAndEight)
{
    // The first two rows are limited by attributes, where 8 less the 4 set aside leaves 4; the
    // next two by 3 units; the next two by the fixed eight. Zero stages are allowed and a negative
    // count is refused.
    const struct
    {
        int attributes, units, count;
        bool made;
    } cases[] = {
        {8, 32, 4, true},   {8, 32, 5, false}, {16, 3, 3, true},  {16, 3, 4, false}, {16, 32, 8, true},
        {16, 32, 9, false}, {16, 32, 0, true}, {16, 32, -1, false},
    };
    for (const auto& c : cases)
    {
        // The limits are taken from the capabilities at each creation, so changing them after the
        // device exists is enough.
        gGraphicsCaps.gles.maxAttributes = c.attributes;
        gGraphicsCaps.maxTexUnits = c.units;
        TextureCombinersHandle combiners = m_Device->CreateTextureCombiners(c.count, nullptr, nullptr, false, false);
        EXPECT_EQ(c.made, combiners.IsValid()) << c.attributes << " attributes, " << c.units << " units, "
                                               << c.count << " stages";
        m_Device->DeleteTextureCombiners(combiners);
    }
}
// The default render-texture format is the active target's colour format where the device renders to it,
// else 32-bit colour; the HDR default is half floats where supported, else that default.
TEST_F(GLES20DeviceTest, DefaultRenderTextureFormatsFollowTheTargetAndTheSupport)
{
    // Format indices used here: 4 is RGB565, 2 is half floats and 0 is the default 32-bit colour.
    ASSERT_TRUE(gGraphicsCaps.supportsRenderTextureFormat[4]);
    // Made while the format is still marked as supported; the rows below switch that flag off
    // without touching the existing surface.
    RenderSurfaceHandle rgb565 = m_Device->CreateRenderColorSurface(TextureID(), 8, 8, 1, 0, kTexDim2D, 4, 0);
    ASSERT_TRUE(rgb565.IsValid());
    RenderSurfaceHandle back(m_Device->GetBackBufferColorSurface());
    RenderSurfaceHandle backDepth(m_Device->GetBackBufferDepthSurface());
    // The HDR column is 2 whenever half floats are supported. Without them it repeats the other
    // default, so it is 4 on the RGB565 target and 0 on the back buffer.
    const struct
    {
        bool onTexture, rgb565Supported, halfSupported;
        int format, hdr;
    } cases[] = {
        {false, true, true, 0, 2}, {true, true, true, 4, 2}, {true, false, true, 0, 2}, {true, true, false, 4, 4},
        {false, true, false, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "on the texture " << c.onTexture << ", 565 " << c.rgb565Supported
                                          << ", half " << c.halfSupported);
        // Support is changed under the active surface on purpose: the third row renders to RGB565
        // yet must report format 0, because the device no longer lists it.
        gGraphicsCaps.supportsRenderTextureFormat[4] = c.rgb565Supported;
        gGraphicsCaps.supportsRenderTextureFormat[2] = c.halfSupported;
        if (c.onTexture)
            m_Device->SetRenderTargets(1, &rgb565, RenderSurfaceHandle(), 0, kCubeFaceUnknown);
        else
            m_Device->SetRenderTargets(1, &back, backDepth, 0, kCubeFaceUnknown);
        EXPECT_EQ(c.format, m_Device->GetDefaultRTFormat());
        EXPECT_EQ(c.hdr, m_Device->GetDefaultHDRRTFormat());
    }
    m_Device->SetRenderTargets(1, &back, backDepth, 0, kCubeFaceUnknown);
    m_Device->DestroyRenderSurface(rgb565);
    EXPECT_EQ("", Errors());
}
// Lights from the first disabled one up to the fourth go dark (no colour, pointing down z); the lights in
// use are the ones before it, held to the device's lights and to four.
TEST_F(GLES20DeviceTest, DisablingLightsKeepsThoseBeforeTheFirstAndAtMostTheDevicesOwn)
{
    // The count is the start clamped to the range from 0 to the smaller of the device's lights and
    // four. So -1 gives 0, 9 gives 4, start 3 on a one-light device gives 1, and start 6 on an
    // eight-light device gives 4.
    const struct
    {
        int maxLights, start;
        int count;
    } cases[] = {{4, 2, 2}, {4, 0, 0}, {4, -1, 0}, {4, 4, 4}, {4, 9, 4}, {1, 3, 1}, {8, 6, 4}};
    GfxVertexLight light;
    light.type = kLightPoint;
    light.color[0] = 0.5f;
    light.position[0] = 3.0f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.maxLights << " lights, disabled from " << c.start);
        gGraphicsCaps.maxLights = c.maxLights;
        // Lights all four again, since the previous row may have left some dark.
        for (int i = 0; i < 4; ++i)
            m_Device->SetLight(i, light);
        m_Device->DisableLights(c.start);
        EXPECT_EQ(c.count, m_Device->GetState().lightCount);
        const BuiltinShaderParamValues& values = m_Device->GetBuiltinParamValues();
        for (int i = 0; i < 4; ++i)
        {
            // Judged by the resulting count and not by the start: with one light and start 3,
            // lights 1 and 2 must read as dark too.
            const bool kept = i < c.count;
            EXPECT_EQ(kept ? 0.5f : 0.0f, values.GetVectorParam(kShaderVecLightColor0 + i).x) << i;
            if (!kept)
            {
                EXPECT_EQ(Vector4f(0, 0, 1, 0), values.GetVectorParam(kShaderVecLightPosition0 + i)) << i;
            }
        }
    }
}

// The material reaches a lit draw with opaque ambient, specular and emission, the diffuse as given, and
// the shininess as an exponent: 0 to 1 scaled to 0 to 128, held to that range.
TEST_F(GLES20DeviceTest, TheMaterialReachesALitDrawWithItsShininessAsAnExponent)
{
    // Lighting has to be on for the draw to carry the material values at all.
    m_Device->SetFFLighting(true, false, kColorMatDisabled);
    // Ambient, specular and emission are given alpha 0 so that the 1 expected below proves it was
    // overridden. The diffuse alpha of 0.25 must come through, as it carries the material's
    // opacity.
    const float ambient[4] = {0.1f, 0.2f, 0.3f, 0.0f}, diffuse[4] = {0.4f, 0.5f, 0.6f, 0.25f},
                specular[4] = {0.7f, 0.8f, 0.9f, 0.0f}, emission[4] = {0.05f, 0.0f, 0.15f, 0.0f};
    const struct
    {
        // Shininess is clamped to 0 to 1 and multiplied by 128: 0.5 gives 64, 2 is held to 128 and
        // -1 to 0.
        float shininess, exponent;
    } cases[] = {{0.5f, 64.0f}, {0.0f, 0.0f}, {1.0f, 128.0f}, {2.0f, 128.0f}, {-1.0f, 0.0f}};
    for (const auto& c : cases)
    {
        m_Device->SetMaterial(ambient, diffuse, specular, emission, c.shininess);
        // SetMaterial stores the material; this step before a draw is what writes it into the
        // built-in shader values read below.
        m_Device->BeforeDrawCall(false);
        const BuiltinShaderParamValues& values = m_Device->GetBuiltinParamValues();
        EXPECT_EQ(c.exponent, values.GetVectorParam(kShaderVecFFMatShininess).x) << c.shininess;
        EXPECT_EQ(Vector4f(0.1f, 0.2f, 0.3f, 1.0f), values.GetVectorParam(kShaderVecFFMatAmbient));
        EXPECT_EQ(Vector4f(0.4f, 0.5f, 0.6f, 0.25f), values.GetVectorParam(kShaderVecFFMatDiffuse));
        EXPECT_EQ(Vector4f(0.7f, 0.8f, 0.9f, 1.0f), values.GetVectorParam(kShaderVecFFMatSpecular));
        EXPECT_EQ(Vector4f(0.05f, 0.0f, 0.15f, 1.0f), values.GetVectorParam(kShaderVecFFMatEmission));
    }
    EXPECT_EQ("", Errors());
}
// One inner list per call, so the test can tell a single call with one name from several calls or
// one call with extra names.
std::vector<std::vector<GLuint>> s_DeletedTextures;
void(GL_APIENTRY* s_RealDeleteTextures)(GLsizei, const GLuint*) = nullptr;
void GL_APIENTRY RecordDeleteTextures(GLsizei count, const GLuint* names)
{
    // The names are copied, as the caller's array need only last for the call, and the call is
    // then passed on so the driver really frees the texture.
    s_DeletedTextures.emplace_back(names, names + count);
    s_RealDeleteTextures(count, names);
}

// Deleting a texture deletes its GL name alone, forgets it in every unit that held it, and a texture that
// has no GL name deletes nothing.
TEST_F(GLES20DeviceTest, DeletingATextureDeletesItsNameAloneAndForgetsItInEachUnit)
{
    const TextureID doomed = MakeTexture(), kept = MakeTexture();
    const GLuint name = GLuint(TextureIdMap::QueryNativeTexture(doomed));
    m_Device->SetTexture(kShaderFragment, 0, 0, doomed, kTexDim2D, 0.0f);
    // The doomed texture sits in units 0 and 2 with the kept one between them, so a search that
    // stopped at the first match would leave unit 2 holding a dead name.
    m_Device->SetTexture(kShaderFragment, 2, 0, doomed, kTexDim2D, 0.0f);
    m_Device->SetTexture(kShaderFragment, 1, 0, kept, kTexDim2D, 0.0f);
    s_DeletedTextures.clear();
    s_RealDeleteTextures = gles::gGL->glDeleteTextures;
    gles::gGL->glDeleteTextures = &RecordDeleteTextures;
    m_Device->DeleteTexture(doomed);
    // This id never had a GL name, so it must add no entry to the recorded calls.
    m_Device->DeleteTexture(m_Device->CreateTextureID());
    gles::gGL->glDeleteTextures = s_RealDeleteTextures;
    // Exactly one call carrying exactly one name.
    EXPECT_EQ((std::vector<std::vector<GLuint>>{{name}}), s_DeletedTextures);
    const DeviceStateGLES20& state = m_Device->GetState();
    // GL may hand a freed name out again. A unit still recording it would then treat the new
    // texture as already bound and skip the bind it needs.
    EXPECT_NE(name, state.textures[0].texture);
    EXPECT_NE(name, state.textures[2].texture);
    EXPECT_EQ(GLuint(TextureIdMap::QueryNativeTexture(kept)), state.textures[1].texture);
    // The unit that holds the other texture still does: binding it again issues nothing.
    m_Decorator->ClearLog();
    m_Device->SetTexture(kShaderFragment, 1, 0, kept, kTexDim2D, 0.0f);
    EXPECT_EQ(0, m_Decorator->CountCalls("glBindTexture"));
    m_Device->DeleteTexture(kept);
    EXPECT_EQ("", Errors());
}
// Blending follows each state as it comes, on, off and on again, with no call for a state already in force.
TEST_F(GLES20DeviceTest, BlendingTurnsOnAndOffWithEachState)
{
    const DeviceBlendState* on = Blend(kBlendSrcAlpha, kBlendOneMinusSrcAlpha, kBlendOne, kBlendZero);
    const DeviceBlendState* off = Blend(kBlendOne, kBlendZero, kBlendOne, kBlendZero);
    const DeviceBlendState* additive = Blend(kBlendOne, kBlendOne, kBlendOne, kBlendOne);
    // Each change is made both ways, and the off and on states return after others were in force,
    // so the device must compare with the state before and not with one it has merely seen.
    for (const auto& [state, blending] : {std::pair{on, 1}, std::pair{off, 0}, std::pair{additive, 1},
                                          std::pair{off, 0}, std::pair{on, 1}})
    {
        m_Device->SetBlendState(state, 0.0f);
        EXPECT_EQ(blending, GetInteger(GL_BLEND));
    }
    EXPECT_EQ("", Errors());
}
} // namespace
