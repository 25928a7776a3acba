// GfxDeviceGLES20: state shadow, state objects, transforms, textures, frames.
//
// Sections: tables; creation and invalidation; state objects; matrices, lights and fog; viewport and
// scissor; textures and programs; surfaces and frames; the draw path's slots.
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>

#include "Platform/GLES/GLFunctions.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/TexEnvData.h"
#include "Runtime/GfxDevice/TextureBinding.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/ContextServicesGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/TextureFormatsGLES.h"
#include "Runtime/GfxDevice/opengles20/ExtFuncGLES2.h"
#include "Runtime/GfxDevice/opengles20/GraphicsCapsGLES20.h"
#include "Runtime/GfxDevice/opengles20/RenderSurfacesGLES2.h"
#include "Runtime/GfxDevice/opengles20/VBOGLES20.h"
#include "Runtime/Interfaces/ISubPrograms.h"
#include "Runtime/Utilities/LogAssert.h"

// ---- Tables ------------------------------------------------------------------------------------------

namespace
{
// Indexed directly by the engine's compare function number, so the order here must follow that
// numbering: 2 gives GL_LESS, 4 gives GL_LEQUAL. Depth, stencil and alpha test all translate
// through this table.
const GLenum kCmpFuncES2[] = {GL_ALWAYS, GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                              GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
const GLenum kStencilOpES2[] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
// Indexed by the engine's blend factor number, for colour and alpha alike. Index 5 gives
// GL_SRC_ALPHA and 10 gives GL_ONE_MINUS_SRC_ALPHA, the usual transparency pair; moving an entry
// changes what stored blend states mean.
const GLenum kBlendModeES2[] = {GL_ZERO,         GL_ONE,           GL_DST_COLOR,           GL_SRC_COLOR,
                                GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR, GL_DST_ALPHA,
                                GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE, GL_ONE_MINUS_SRC_ALPHA};
// The closing 0 is no GL equation. SetBlendState reads it, like its own fallback of 0, as an
// operation it cannot send.
const GLenum kBlendFuncES2[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN_EXT, GL_MAX_EXT, 0};
const GLenum kWrapModeES2[] = {GL_REPEAT, GL_CLAMP_TO_EDGE};
// Consulted for textures that have mip levels. Without them SetTextureParams reuses the
// magnification filter for minification.
const GLenum kMinFilterES2[] = {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR};
const int kMaxLightsGLES20 = 4;
// The tag that must match before a GpuProgram is cast to GlslGpuProgramGLES; the static_casts
// below have no other check.
const int kGLSLProgramImplType = 6;

// Reads a table with a bounds check at both ends. The sign is tested before the cast to size_t, as
// a negative index would otherwise turn into a huge positive one. For example, index 2 into the
// two-entry wrap table returns the fallback.
template <class T, size_t N>
T Lookup(const T (&table)[N], int index, T fallback)
{
    return index >= 0 && size_t(index) < N ? table[index] : fallback;
}

// Has two ways to say "no target": GLenum(-1) for a known dimension that cannot be used, and 0 for
// an unknown one. Callers have to test for both, as SetTextureParams does.
GLenum TextureTargetForDimension(int dimension)
{
    switch (dimension)
    {
    case kTexDim2D: return GL_TEXTURE_2D;
    case kTexDimCUBE: return GL_TEXTURE_CUBE_MAP;
    case kTexDim3D: return gGraphicsCaps.has3DTexture ? GL_TEXTURE_3D : GLenum(-1);
    case kTexDimDeprecated1D: return GLenum(-1);
    default: return 0;
    }
}

// Dereferences the function table without a test, so it has to be filled before anything here
// talks to GL.
gles::GLFunctions& GL()
{
    return *gles::gGL;
}

void CopyVector(float out[4], const float in[4])
{
    std::memcpy(out, in, sizeof(float) * 4);
}

// The record the combiner handles point at.
struct TextureCombinersGLES2
{
    int count;
    // Borrowed, not copied: DeleteTextureCombiners frees the record alone, and both combiner
    // setters read through this pointer. The array must outlive the handle.
    const Tintforge::TextureBinding* bindings;
};
} // namespace

// Compares field by field through two tuples that must list the same fields in the same order. A
// field missing from them makes two descriptions that differ in it alone count as equal, and the
// second would be given the first one's state object.
bool GfxStateLess::operator()(const GfxBlendState& a, const GfxBlendState& b) const
{
    return std::tie(a.srcBlend, a.dstBlend, a.srcBlendAlpha, a.dstBlendAlpha, a.blendOp, a.blendOpAlpha,
                    a.renderTargetWriteMask, a.alphaTest, a.alphaToMask) <
           std::tie(b.srcBlend, b.dstBlend, b.srcBlendAlpha, b.dstBlendAlpha, b.blendOp, b.blendOpAlpha,
                    b.renderTargetWriteMask, b.alphaTest, b.alphaToMask);
}

bool GfxStateLess::operator()(const GfxDepthState& a, const GfxDepthState& b) const
{
    return std::tie(a.depthWrite, a.depthFunc) < std::tie(b.depthWrite, b.depthFunc);
}

bool GfxStateLess::operator()(const GfxStencilState& a, const GfxStencilState& b) const
{
    return std::tie(a.stencilEnable, a.readMask, a.writeMask, a.stencilFuncFront, a.stencilPassOpFront,
                    a.stencilFailOpFront, a.stencilZFailOpFront, a.stencilFuncBack, a.stencilPassOpBack,
                    a.stencilFailOpBack, a.stencilZFailOpBack) <
           std::tie(b.stencilEnable, b.readMask, b.writeMask, b.stencilFuncFront, b.stencilPassOpFront,
                    b.stencilFailOpFront, b.stencilZFailOpFront, b.stencilFuncBack, b.stencilPassOpBack,
                    b.stencilFailOpBack, b.stencilZFailOpBack);
}

bool GfxStateLess::operator()(const GfxRasterState& a, const GfxRasterState& b) const
{
    return std::tie(a.cullMode, a.depthBias, a.slopeScaledDepthBias) <
           std::tie(b.cullMode, b.depthBias, b.slopeScaledDepthBias);
}

// ---- Creation and invalidation ---------------------------------------------------------------------------

GfxDevice* CreateGLES20GfxDevice()
{
    // The context comes first because the constructor already issues GL calls through
    // InvalidateState. If it cannot be created, the caller gets null and the capabilities stay
    // untouched.
    if (!contextgles::Create(2))
        return nullptr;
    InitGLES20Caps(gGraphicsCaps);
    return new GfxDeviceGLES20();
}

void RegisterGLES20GfxDevice()
{
    SetGfxDeviceCreator(kGfxRendererOpenGLES20Mobile, &CreateGLES20GfxDevice);
    // Shader texts for either OpenGL ES generation become GLSL programs.
    RegisterGlslGpuProgramsGLES();
}

void GfxDeviceGLES20_InitFramebufferDepthFormat()
{
    // The renderer is compared before the cast, so a device of another kind, or no device at all,
    // makes this a no-op.
    if (GfxDevice* device = GetUncheckedRealGfxDevice())
        if (device->GetRenderer() == kGfxRendererOpenGLES20Mobile)
            static_cast<GfxDeviceGLES20*>(device)->InitFramebufferDepthFormat();
}

GfxDeviceGLES20::GfxDeviceGLES20() : GfxDeviceGLES20(kGfxRendererOpenGLES20Mobile, "Creating OpenGLES2.0 graphics device\n")
{
}

// Shared by this back end and those derived from it, which pass their own renderer and banner.
// Virtual methods reached from here run in this class's version, since the derived part does not
// exist yet.
GfxDeviceGLES20::GfxDeviceGLES20(GfxDeviceRenderer renderer, const char* banner)
    : m_Immediate(std::make_unique<ImmediateModeGLES20>())
{
    m_State.worldMatrix.SetIdentity();
    m_State.projectionMatrix.SetIdentity();
    m_State.worldViewMatrix.SetIdentity();
    g_DeviceStateGLES = &m_State;
    printf_console("%s", banner);
    OnCreate();
    InvalidateState();
    m_Renderer = renderer;
    m_IsThreadable = true;
    m_UsesOpenGLTextureCoords = true;
    m_UsesHalfTexelOffset = false;
    // The depth state is absent from these resets on purpose: InvalidateState has just pointed it
    // at a real state object that matches the driver, and clearing it would lose that.
    m_State.blendState = nullptr;
    m_State.stencilState = nullptr;
    m_State.rasterState = nullptr;
    // A back end built on this one brings its own surfaces.
    if (renderer == kGfxRendererOpenGLES20Mobile)
        InitBackBufferGLES2(*this, &m_BackBufferColor, &m_BackBufferDepth);
}

GfxDeviceGLES20::~GfxDeviceGLES20()
{
    // Surfaces are shut down under the same renderer test that guards their setup in the
    // constructor. The global pointer is cleared if it still refers to this device, so a device
    // created in the meantime keeps its own.
    InvalidateImmediate();
    m_DynamicVBO.reset();
    ClearFixedFunctionPrograms();
    if (m_Renderer == kGfxRendererOpenGLES20Mobile)
        ShutdownRenderSurfacesGLES2();
    if (g_DeviceStateGLES == &m_State)
        g_DeviceStateGLES = nullptr;
}

// Fills the shadow with values no ordinary request uses, so that the next setter sees a difference
// and calls the driver again. It runs whenever the driver's state may have moved away from the
// shadow: after a surface is destroyed, a context is recovered or resources are reloaded. The
// caches of state objects survive; the current program and texture units do not, so callers must
// set them again before drawing.
void GfxDeviceGLES20::InvalidateState()
{
    m_FogParams.mode = -1;
    for (float& c : m_FogParams.color)
        c = -1.0f;
    m_FogParams.start = m_FogParams.end = m_FogParams.density = -1.0f;

    DeviceStateGLES20& s = m_State;
    for (TextureUnitStateGLES& unit : s.textures)
        gles::Invalidate(unit);
    s.textureCount = 0;
    s.ffUnitCount = 0;
    s.texGenPositionMask = s.texGenNormalMask = 0;
    for (int& type : s.lightTypes)
        type = 1;
    s.lightCount = 0;
    s.lighting = s.separateSpecular = false;
    s.colorMaterial = 0xFF;
    s.vertexDataHasColors = true;
    s.normalizationMode = -1;
    for (float* v : {s.matDiffuse, s.matAmbient, s.matSpecular, s.matEmission, s.lightModelAmbient, s.color})
        std::fill(v, v + 4, -1.0f);
    s.matShininess = -1.0f;
    s.stencilRef = -1;
    s.blendEnabled = -1;
    std::fill(std::begin(s.blendFactors), std::end(s.blendFactors), GLenum(-1));
    std::fill(std::begin(s.blendEquations), std::end(s.blendEquations), GLenum(-1));
    // Real masks lie between 0 and 15, so -1 matches none of them and the next SetBlendState calls
    // glColorMask.
    s.colorWriteMask = -1;
    s.alphaFunc = -1;
    // SetBlendState returns early if both its pointer and its reference value are unchanged, and
    // the pointer is not reset in this method. The -1 here is what defeats that test for
    // references of 0 and above; stencilRef does the same for SetStencilState.
    s.alphaValue = -1.0f;
    s.cullMode = -1;
    // Zero would not do as the unknown value: a request for no offset would then look already
    // applied, and GL_POLYGON_OFFSET_FILL could stay enabled.
    s.polygonOffset[0] = s.polygonOffset[1] = -1000.0f;
    s.scissorEnabled = -1;
    std::fill(std::begin(s.viewport), std::end(s.viewport), 0);
    std::fill(std::begin(s.scissorRect), std::end(s.scissorRect), 0);
    s.activeTextureUnit = -1;
    s.normalizationBackface = s.userBackface = false;
    // Called directly because the two setters skip the driver when their flag does not change.
    // With both flags false this puts the driver at GL_CW.
    ApplyBackfaceMode();
    s.program = nullptr;
    s.programParams = nullptr;
    s.programValues.clear();
    // Program 0 is a legitimate binding in GL, meaning none, so the unknown value has to be
    // something else.
    s.activeProgram = ~GLuint(0);
    // Sets all the dirty bits used by the matrix setters: 1 for world, 2 for view, 4 for
    // projection, and 8, which each of the three setters raises.
    s.dirtyMatrices = 15;
    InvalidateImmediate();
    if (gles::gGL != nullptr)
        InvalidateVertexInputCacheGLES20();

    if (IsGfxDevice())
        PrepareFramebuffer(false);

    // Depth is handled differently from the other states: shadow and driver are both moved to one
    // known state, with test and writes off. SetDepthState works out its calls from the previous
    // state object, so the three GL calls below must agree with this description. As the recorded
    // function is kFuncDisabled, the next enabled state sends both glEnable and its own
    // glDepthFunc, and GL_NEVER does not linger.
    GfxDepthState depth;
    depth.depthWrite = false;
    depth.depthFunc = kFuncDisabled;
    s.depthState = static_cast<const DeviceDepthStateGLES20*>(CreateDepthState(depth));
    GL().glDepthFunc(GL_NEVER);
    GL().glDisable(GL_DEPTH_TEST);
    GL().glDepthMask(GL_FALSE);

    BuiltinShaderParamValues& values = m_BuiltinParamValues;
    const Vector4f one(1, 1, 1, 1), zero(0, 0, 0, 0);
    for (int slot : {kShaderVecFFMatEmission, kShaderVecFFMatAmbient, kShaderVecFFMatDiffuse,
                     kShaderVecFFMatSpecular, kShaderVecFFMatShininess, kShaderVecFFColor})
        values.SetVectorParam(slot, one);
    for (int slot : {kShaderVecFFAlphaTestRef, kShaderVecFFFogColor, kShaderVecFFFogParams})
        values.SetVectorParam(slot, zero);
    // Relies on the environment colour slots being consecutive. Eight is also the largest number
    // of stages CreateTextureCombiners accepts.
    for (int i = 0; i < 8; ++i)
        values.SetVectorParam(kShaderVecFFTextureEnvColor0 + i, zero);
}

void GfxDeviceGLES20::BeforePluginRender()
{
    PrepareFramebuffer(false);
}

// Must run before GL commands that depend on the bound framebuffer. Clear passes true, which adds
// the setup of the default framebuffer ahead of the bind; the other callers here pass false.
void GfxDeviceGLES20::PrepareFramebuffer(bool forClear)
{
    if (forClear)
        EnsureDefaultFBInitedGLES2();
    internal::PrepareDrawIntoActiveFBO();
}

bool GfxDeviceGLES20::ActiveTargetHasColor() const
{
    return IsActiveRenderTargetWithColorGLES2();
}

bool GfxDeviceGLES20::ActiveTargetIsMultisampled() const
{
    return IsActiveMSAARenderTargetGLES2();
}

void GfxDeviceGLES20::ForgetFramebuffers()
{
    internal::ClearFBMapping();
}

// ---- State objects ---------------------------------------------------------------------------------------

DeviceBlendState* GfxDeviceGLES20::CreateBlendState(const GfxBlendState& state)
{
    // The cache owns the object and hands out its address. Equal descriptions therefore give the
    // same pointer, which lets SetBlendState compare pointers instead of fields, and callers must
    // not delete what they receive.
    auto it = m_State.blendStates.find(state);
    if (it == m_State.blendStates.end())
        it = m_State.blendStates.emplace(state, DeviceBlendState{state}).first;
    return &it->second;
}

DeviceDepthState* GfxDeviceGLES20::CreateDepthState(const GfxDepthState& state)
{
    auto it = m_State.depthStates.find(state);
    if (it == m_State.depthStates.end())
    {
        DeviceDepthStateGLES20 value;
        value.sourceState = state;
        // Translated once, at creation, so that SetDepthState needs no lookup. A function outside
        // the table becomes GL_ALWAYS. For kFuncDisabled the result goes unused, since the test is
        // switched off instead.
        value.depthFunc = Lookup(kCmpFuncES2, state.depthFunc, GLenum(GL_ALWAYS));
        it = m_State.depthStates.emplace(state, value).first;
    }
    return &it->second;
}

DeviceStencilState* GfxDeviceGLES20::CreateStencilState(const GfxStencilState& state)
{
    auto it = m_State.stencilStates.find(state);
    if (it == m_State.stencilStates.end())
    {
        DeviceStencilStateGLES20 value;
        value.sourceState = state;
        // The fallbacks are the neutral choices: a comparison that passes and an operation that
        // leaves the buffer as it is. Note the change of names below: the engine's ZFail becomes
        // depthFail and its Pass becomes depthPass, in line with the argument order of
        // glStencilOp.
        const GLenum always = GL_ALWAYS, keep = GL_KEEP;
        value.stencilFuncFront = Lookup(kCmpFuncES2, state.stencilFuncFront, always);
        value.stencilFailOpFront = Lookup(kStencilOpES2, state.stencilFailOpFront, keep);
        value.depthFailOpFront = Lookup(kStencilOpES2, state.stencilZFailOpFront, keep);
        value.depthPassOpFront = Lookup(kStencilOpES2, state.stencilPassOpFront, keep);
        value.stencilFuncBack = Lookup(kCmpFuncES2, state.stencilFuncBack, always);
        value.stencilFailOpBack = Lookup(kStencilOpES2, state.stencilFailOpBack, keep);
        value.depthFailOpBack = Lookup(kStencilOpES2, state.stencilZFailOpBack, keep);
        value.depthPassOpBack = Lookup(kStencilOpES2, state.stencilPassOpBack, keep);
        it = m_State.stencilStates.emplace(state, value).first;
    }
    return &it->second;
}

DeviceRasterState* GfxDeviceGLES20::CreateRasterState(const GfxRasterState& state)
{
    // Nothing is translated for this state; SetRasterState reads the description itself and maps
    // the cull mode there.
    auto it = m_State.rasterStates.find(state);
    if (it == m_State.rasterStates.end())
        it = m_State.rasterStates.emplace(state, DeviceRasterState{state}).first;
    return &it->second;
}

// Turns the description into four factors, two equations and a write mask, adapts them to the
// active target, then sends the parts that differ from the shadow. The early return needs both the
// pointer and alphaRef to be unchanged. Clear and SetRenderTargets null the stored pointer to get
// past it, because the mask in the driver may no longer suit the state.
void GfxDeviceGLES20::SetBlendState(const DeviceBlendState* state, float alphaRef)
{
    DeviceStateGLES20& s = m_State;
    if (state == s.blendState && alphaRef == s.alphaValue)
        return;
    s.blendState = state;
    // Null is remembered but changes nothing in the driver. The next real state then differs from
    // it and is applied in full.
    if (state == nullptr)
        return;
    const GfxBlendState& desc = state->sourceState;
    GLenum factors[4] = {Lookup(kBlendModeES2, desc.srcBlend, GLenum(GL_ONE)),
                         Lookup(kBlendModeES2, desc.dstBlend, GLenum(GL_ZERO)),
                         Lookup(kBlendModeES2, desc.srcBlendAlpha, GLenum(GL_ONE)),
                         Lookup(kBlendModeES2, desc.dstBlendAlpha, GLenum(GL_ZERO))};
    GLenum equations[2] = {Lookup(kBlendFuncES2, desc.blendOp, GLenum(0)),
                           Lookup(kBlendFuncES2, desc.blendOpAlpha, GLenum(0))};
    int mask = desc.renderTargetWriteMask & 15;
    // One and Zero for colour and for alpha mean a plain copy of the source, so blending can be
    // switched off for it.
    bool blending = !(desc.srcBlend == kBlendOne && desc.dstBlend == kBlendZero && desc.srcBlendAlpha == kBlendOne &&
                      desc.dstBlendAlpha == kBlendZero);
    const GraphicsCapsGLES& caps = gGraphicsCaps.gles;
    if (ActiveTargetHasColor())
    {
        if (mask == 0 && caps.emulateColorWrite)
        {
            // Stands in for a mask of 0 on drivers that need it: every channel is written, but
            // with the value it already has. A source of 0.8 over a stored 0.3 gives 0.8 * 0 + 0.3
            // * 1 = 0.3. Blending has to be forced on, since the state itself may not ask for it.
            factors[0] = factors[2] = GL_ZERO;
            factors[1] = factors[3] = GL_ONE;
            equations[0] = equations[1] = GL_FUNC_ADD;
            blending = true;
            mask = 15;
        }
        // Applies to a partial mask alone. For example 14, which is colour without alpha, becomes
        // 15 when blending into a multisampled target on such a driver, so alpha is written as
        // well.
        if (mask != 0 && mask != 15 && blending && caps.needsMSAAColorMask && ActiveTargetIsMultisampled())
            mask = 15;
    }
    else
        mask = 0;

    if (mask != s.colorWriteMask)
    {
        // Red is the highest bit and alpha the lowest: 8 writes red alone, 7 writes green, blue
        // and alpha.
        GL().glColorMask((mask & 8) != 0, (mask & 4) != 0, (mask & 2) != 0, (mask & 1) != 0);
        s.colorWriteMask = mask;
    }
    if (!blending)
    {
        // blendEnabled has three values: -1 unknown, 0 off, 1 on. Turning blending off leaves the
        // recorded factors and equations alone; the driver keeps them too, so they are still right
        // when blending returns.
        if (s.blendEnabled != 0)
        {
            GL().glDisable(GL_BLEND);
            s.blendEnabled = 0;
        }
    }
    else
    {
        if (!std::equal(std::begin(factors), std::end(factors), std::begin(s.blendFactors)))
        {
            GL().glBlendFuncSeparate(factors[0], factors[1], factors[2], factors[3]);
            std::copy(std::begin(factors), std::end(factors), std::begin(s.blendFactors));
        }
        if (equations[0] != s.blendEquations[0] || equations[1] != s.blendEquations[1])
        {
            auto isMinMax = [](GLenum e) { return e == GL_MIN_EXT || e == GL_MAX_EXT; };
            // An operation the driver cannot do leaves the previous equations in force.
            const bool usable = equations[0] != 0 && equations[1] != 0 &&
                                (gGraphicsCaps.hasBlendMinMax || (!isMinMax(equations[0]) && !isMinMax(equations[1])));
            // The shadow is updated only along with the driver. A refused pair is not recorded, so
            // it is examined again the next time blending is set.
            if (usable)
            {
                GL().glBlendEquationSeparate(equations[0], equations[1]);
                s.blendEquations[0] = equations[0];
                s.blendEquations[1] = equations[1];
            }
        }
        if (s.blendEnabled != 1)
        {
            GL().glEnable(GL_BLEND);
            s.blendEnabled = 1;
        }
    }
    // Must be reached for every state that gets past the early returns, because it stores alphaRef
    // in alphaValue, the value the test at the top compares with on the next call.
    ApplyAlphaTest(desc.alphaTest, alphaRef);
}

void GfxDeviceGLES20::ApplyAlphaTest(int function, float alphaRef)
{
    DeviceStateGLES20& s = m_State;
    const GraphicsCapsGLES& caps = gGraphicsCaps.gles;
    // On drivers with this flag, a "greater" test against a reference close to zero is dropped.
    // The comparison is made in double, where 0.01f is about 0.0099999998, so a reference of
    // exactly 0.01f is dropped too; 0.5 keeps its test.
    if (caps.alphaTestNearZero && function == kFuncGreater && double(alphaRef) <= 0.01)
        function = kFuncDisabled;
    // The capability is checked before the entry is called through the extension table. The
    // function compared and stored is the one left after the near-zero rule above, so two
    // references that both disable the test still count as different values.
    if (caps.hasAlphaTestQCOM && (function != s.alphaFunc || alphaRef != s.alphaValue))
    {
        if (function != kFuncDisabled)
        {
            reinterpret_cast<PFNAlphaFuncQCOM>(gExtFuncGLES->glAlphaFuncQCOM)(
                Lookup(kCmpFuncES2, function, GLenum(GL_ALWAYS)), alphaRef);
            GL().glEnable(GL_ALPHA_TEST_QCOM);
        }
        else
            GL().glDisable(GL_ALPHA_TEST_QCOM);
    }
    // Recorded with or without the extension, so the shadow holds the requested test even when the
    // driver has no part in it.
    s.alphaFunc = int8_t(function);
    s.alphaTest = uint8_t(function);
    s.alphaValue = alphaRef;
}

// Sends the difference between the previous state object and the new one. Null is ignored
// altogether and leaves the recorded state standing, unlike in the blend, stencil and raster
// setters, which record it.
void GfxDeviceGLES20::SetDepthState(const DeviceDepthState* state)
{
    DeviceStateGLES20& s = m_State;
    const DeviceDepthStateGLES20* next = static_cast<const DeviceDepthStateGLES20*>(state);
    if (next == s.depthState || next == nullptr)
        return;
    const DeviceDepthStateGLES20* previous = s.depthState;
    s.depthState = next;
    const int previousFunc = previous != nullptr ? previous->sourceState.depthFunc : -1;
    if (next->sourceState.depthFunc != previousFunc)
    {
        if (next->sourceState.depthFunc == kFuncDisabled)
            GL().glDisable(GL_DEPTH_TEST);
        else
        {
            // Going from one enabled function to another, say GL_LESS to GL_LEQUAL, needs
            // glDepthFunc alone. The enable call is for coming from a disabled or unknown state.
            if (previousFunc == kFuncDisabled || previous == nullptr)
                GL().glEnable(GL_DEPTH_TEST);
            GL().glDepthFunc(next->depthFunc);
        }
    }
    if (previous == nullptr || next->sourceState.depthWrite != previous->sourceState.depthWrite)
        GL().glDepthMask(next->sourceState.depthWrite ? GL_TRUE : GL_FALSE);
}

// Resends the whole state when either the pointer or the reference changes; there is no comparison
// field by field. Null is recorded without touching the driver, so the next real state is sent in
// full.
void GfxDeviceGLES20::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    DeviceStateGLES20& s = m_State;
    const DeviceStencilStateGLES20* next = static_cast<const DeviceStencilStateGLES20*>(state);
    if (next == s.stencilState && stencilRef == s.stencilRef)
        return;
    s.stencilState = next;
    if (next == nullptr)
        return;
    const GfxStencilState& desc = next->sourceState;
    if (desc.stencilEnable)
        GL().glEnable(GL_STENCIL_TEST);
    else
        GL().glDisable(GL_STENCIL_TEST);
    if (gGraphicsCaps.hasTwoSidedStencil)
    {
        GL().glStencilFuncSeparate(GL_FRONT, next->stencilFuncFront, stencilRef, desc.readMask);
        GL().glStencilOpSeparate(GL_FRONT, next->stencilFailOpFront, next->depthFailOpFront, next->depthPassOpFront);
        GL().glStencilFuncSeparate(GL_BACK, next->stencilFuncBack, stencilRef, desc.readMask);
        GL().glStencilOpSeparate(GL_BACK, next->stencilFailOpBack, next->depthFailOpBack, next->depthPassOpBack);
    }
    else
    {
        // Without separate faces, the front settings serve for both sides and the back ones are
        // dropped.
        GL().glStencilFunc(next->stencilFuncFront, stencilRef, desc.readMask);
        GL().glStencilOp(next->stencilFailOpFront, next->depthFailOpFront, next->depthPassOpFront);
    }
    GL().glStencilMask(desc.writeMask);
    s.stencilRef = stencilRef;
}

// Has no early return on the pointer. Cull mode and offset are each compared with their own shadow
// value instead, which is why InvalidateState needs to reset just those values to have them sent
// again.
void GfxDeviceGLES20::SetRasterState(const DeviceRasterState* state)
{
    DeviceStateGLES20& s = m_State;
    s.rasterState = state;
    if (state == nullptr)
        return;
    const GfxRasterState& desc = state->sourceState;
    if (desc.cullMode != s.cullMode)
    {
        switch (desc.cullMode)
        {
        case kCullBack:
            GL().glCullFace(GL_BACK);
            GL().glEnable(GL_CULL_FACE);
            break;
        case kCullFront:
            GL().glCullFace(GL_FRONT);
            GL().glEnable(GL_CULL_FACE);
            break;
        case kCullOff:
            GL().glDisable(GL_CULL_FACE);
            break;
        default:
            break;
        }
        s.cullMode = desc.cullMode;
    }
    const float factor = desc.slopeScaledDepthBias;
    const float units = float(desc.depthBias);
    if (factor != s.polygonOffset[0] || units != s.polygonOffset[1])
    {
        GL().glPolygonOffset(factor, units);
        // An offset of 0 and 0 moves nothing, so the feature is turned off rather than left
        // running.
        if (factor == 0.0f && units == 0.0f)
            GL().glDisable(GL_POLYGON_OFFSET_FILL);
        else
            GL().glEnable(GL_POLYGON_OFFSET_FILL);
        s.polygonOffset[0] = factor;
        s.polygonOffset[1] = units;
    }
}

void GfxDeviceGLES20::SetUserBackfaceMode(bool enable)
{
    if (enable == m_State.userBackface)
        return;
    m_State.userBackface = enable;
    ApplyBackfaceMode();
}

void GfxDeviceGLES20::SetNormalizationBackface(NormalizationMode mode, bool backface)
{
    // Stored ahead of the early return, because the mode can change while the backface flag stays
    // the same.
    m_State.normalizationMode = mode;
    if (backface == m_State.normalizationBackface)
        return;
    m_State.normalizationBackface = backface;
    ApplyBackfaceMode();
}

void GfxDeviceGLES20::ApplyBackfaceMode()
{
    // The two flags are independent reversals of the winding, so they cancel out. Neither or both
    // set gives GL_CW; exactly one gives GL_CCW.
    GL().glFrontFace(m_State.normalizationBackface == m_State.userBackface ? GL_CW : GL_CCW);
}

// glClear obeys the colour, depth and stencil write masks, so each buffer's mask is opened first
// and the shadow is brought in line, or the next setter would skip a call it needs. The scissor
// test is not touched: if enabled, it limits the area cleared.
void GfxDeviceGLES20::Clear(unsigned clearFlags, const float color[4], float depth, int stencil)
{
    DeviceStateGLES20& s = m_State;
    PrepareFramebuffer(true);
    // Asked after PrepareFramebuffer, for the target being cleared. If colour was the sole
    // request, the GL mask ends up 0 and glClear does nothing.
    if (!ActiveTargetHasColor())
        clearFlags &= ~unsigned(kGfxClearColor);
    GLbitfield mask = 0;
    if (clearFlags & kGfxClearColor)
    {
        if (s.colorWriteMask != 15)
        {
            GL().glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            s.colorWriteMask = 15;
            // Makes the next SetBlendState run in full and restore its own mask, even if it is
            // given the same state object as before.
            s.blendState = nullptr;
        }
        GL().glClearColor(color[0], color[1], color[2], color[3]);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (clearFlags & kGfxClearDepth)
    {
        // A real cached state describes what the driver is set to here: test off, writes on.
        // SetDepthState can then work out the calls from it as usual. Clearing depth needs the
        // write mask but not the test.
        GfxDepthState write;
        write.depthWrite = true;
        write.depthFunc = kFuncDisabled;
        s.depthState = static_cast<const DeviceDepthStateGLES20*>(CreateDepthState(write));
        GL().glDepthFunc(GL_NEVER);
        GL().glDisable(GL_DEPTH_TEST);
        GL().glDepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
        GL().glClearDepthf(depth);
    }
    if (clearFlags & kGfxClearStencil)
    {
        // The stencil shadow is dropped rather than described, so the next SetStencilState sends
        // everything, including the enable and the write mask changed here.
        s.stencilState = nullptr;
        s.stencilRef = -1;
        GL().glDisable(GL_STENCIL_TEST);
        GL().glStencilMask(0xFF);
        mask |= GL_STENCIL_BUFFER_BIT;
        GL().glClearStencil(stencil);
    }
    GL().glClear(mask);
}

// ---- Matrices, lights and fog ----------------------------------------------------------------------------

void GfxDeviceGLES20::SetWorldMatrix(const float matrix[16])
{
    std::memcpy(m_State.worldMatrix.GetPtr(), matrix, sizeof(float) * 16);
    // Bit 1 makes GetMatrix rebuild the world-view product.
    m_State.dirtyMatrices |= 1 | 8;
}

void GfxDeviceGLES20::SetViewMatrix(const float matrix[16])
{
    // Raises the world bit as well as the view bit, since the world matrix is reset below.
    m_State.dirtyMatrices |= 3 | 8;
    const Matrix4x4f view(matrix);
    m_BuiltinParamValues.SetMatrixParam(kShaderMatView, view);
    // Uses the projection in force at this moment. SetProjectionMatrix does not recompute this
    // product, so a projection meant for this slot has to be set before the view.
    m_BuiltinParamValues.SetMatrixParam(kShaderMatViewProj, m_BuiltinParamValues.GetMatrixParam(kShaderMatProj) * view);
    // Setting the view discards the world matrix. Callers must therefore set the view first and
    // the world matrix after it.
    m_State.worldMatrix.SetIdentity();
}

void GfxDeviceGLES20::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_State.projectionMatrix = matrix;
    m_BuiltinParamValues.SetMatrixParam(kShaderMatProj, matrix);
    m_State.dirtyMatrices |= 4 | 8;
}

void GfxDeviceGLES20::GetMatrix(float outMatrix[16]) const
{
    // The product is built on demand, so several world changes between two reads cost one
    // multiplication. It clears the world and view bits inside a const method; bits 4 and 8 stay
    // for their other readers.
    if (m_State.dirtyMatrices & 3)
    {
        m_State.worldViewMatrix = m_BuiltinParamValues.GetMatrixParam(kShaderMatView) * m_State.worldMatrix;
        m_State.dirtyMatrices &= ~3u;
    }
    std::memcpy(outMatrix, m_State.worldViewMatrix.GetPtr(), sizeof(float) * 16);
}

const float* GfxDeviceGLES20::GetViewMatrix() const
{
    return m_BuiltinParamValues.GetMatrixParam(kShaderMatView).GetPtr();
}

void GfxDeviceGLES20::SetFFLighting(bool on, bool separateSpecular, ColorMaterialMode colorMaterial)
{
    m_State.lighting = on;
    m_State.separateSpecular = separateSpecular;
    m_State.colorMaterial = uint8_t(colorMaterial);
}

void GfxDeviceGLES20::SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                                  const float emissive[4], float shininess)
{
    DeviceStateGLES20& s = m_State;
    const float* sources[3] = {ambient, specular, emissive};
    float* targets[3] = {s.matAmbient, s.matSpecular, s.matEmission};
    for (int i = 0; i < 3; ++i)
    {
        // Three components are read from each source and alpha is set to 1. Diffuse, copied below,
        // is the one colour that keeps the caller's alpha.
        std::memcpy(targets[i], sources[i], sizeof(float) * 3);
        targets[i][3] = 1.0f;
    }
    CopyVector(s.matDiffuse, diffuse);
    // Maps shininess from the range 0 to 1 onto 0 to 128: 0.5 becomes 64, while 2 is capped at 128
    // and -1 becomes 0.
    s.matShininess = shininess < 0.0f ? 0.0f : std::min(shininess, 1.0f) * 128.0f;
}

void GfxDeviceGLES20::SetColor(const float color[4])
{
    CopyVector(m_State.color, color);
    ImmediateColor(color[0], color[1], color[2], color[3]);
}

// startLight is the index of the first light to turn off and so also the number left on, clamped
// to 0 to 4. With startLight 2, slots 2 and 3 are set to black with a direction along z. Shaders
// that read every slot then get no contribution from them.
void GfxDeviceGLES20::DisableLights(int startLight)
{
    const int count = std::clamp(std::min(startLight, std::min(gGraphicsCaps.maxLights, kMaxLightsGLES20)), 0,
                                 kMaxLightsGLES20);
    m_State.lightCount = count;
    for (int i = count; i < kMaxLightsGLES20; ++i)
    {
        m_BuiltinParamValues.SetVectorParam(kShaderVecLightColor0 + i, Vector4f(0, 0, 0, 0));
        m_BuiltinParamValues.SetVectorParam(kShaderVecLightPosition0 + i, Vector4f(0, 0, 1, 0));
    }
}

void GfxDeviceGLES20::SetLight(int light, const GfxVertexLight& data)
{
    // An index out of range is ignored. Setting a light does not raise lightCount; DisableLights
    // is what sets it.
    if (light < 0 || light >= kMaxLightsGLES20)
        return;
    m_State.lightTypes[light] = data.type;
    SetupVertexLightParams(light, data);
}

void GfxDeviceGLES20::SetAmbient(const float ambient[4])
{
    CopyVector(m_State.lightModelAmbient, ambient);
    m_BuiltinParamValues.SetVectorParam(kShaderVecLightModelAmbient,
                                        Vector4f(ambient[0], ambient[1], ambient[2], ambient[3]));
}

void GfxDeviceGLES20::DisableFog()
{
    // The mode is -1 after an invalidation, so the first call gets through. Colour, start and end
    // keep their last values.
    if (m_FogParams.mode == kFogDisabled)
        return;
    m_FogParams.mode = kFogDisabled;
    m_FogParams.density = 0.0f;
}

// ---- Viewport and scissor --------------------------------------------------------------------------------

void GfxDeviceGLES20::SetViewport(int x, int y, int width, int height)
{
    const int rect[4] = {x, y, width, height};
    // Keeps the rectangle as the caller gave it, for GetViewport to return. It is forwarded each
    // time without a comparison, and reads as four zeros after InvalidateState until it is set
    // again.
    std::copy(rect, rect + 4, m_State.viewport);
    internal::SetActiveFBOViewport(x, y, width, height);
}

void GfxDeviceGLES20::GetViewport(int outValues[4]) const
{
    std::copy(m_State.viewport, m_State.viewport + 4, outValues);
}

void GfxDeviceGLES20::SetScissorRect(int x, int y, int width, int height)
{
    // After an invalidation the flag is -1, which is neither 1 nor 0, so both this method and
    // DisableScissor will call the driver.
    if (m_State.scissorEnabled != 1)
    {
        GL().glEnable(GL_SCISSOR_TEST);
        m_State.scissorEnabled = 1;
    }
    const int rect[4] = {x, y, width, height};
    std::copy(rect, rect + 4, m_State.scissorRect);
    internal::SetActiveFBOScissor(x, y, width, height);
}

void GfxDeviceGLES20::DisableScissor()
{
    if (m_State.scissorEnabled == 0)
        return;
    GL().glDisable(GL_SCISSOR_TEST);
    m_State.scissorEnabled = 0;
}

void GfxDeviceGLES20::GetScissorRect(int outValues[4]) const
{
    std::copy(m_State.scissorRect, m_State.scissorRect + 4, outValues);
}

// ---- Textures and programs -------------------------------------------------------------------------------

TextureCombinersHandle GfxDeviceGLES20::CreateTextureCombiners(int count, const Tintforge::TextureBinding* bindings,
                                                              const Tintforge::PropertySheet*, bool, bool)
{
    // Attributes 0 to 2 carry position, colour and normal; each stage needs one more, and a unit of its own
    // (the generated programs combine at most eight). A pass naming more is refused here, and so unsupported.
    if (count < 0 || count + 3 >= gGraphicsCaps.gles.maxAttributes || count > std::min(gGraphicsCaps.maxTexUnits, 8))
        return TextureCombinersHandle();
    // With 8 attributes, 4 stages pass the test above (4 + 3 = 7) and 5 are refused (5 + 3 = 8).
    // An empty handle tells the caller of the refusal; otherwise the handle owns this record until
    // DeleteTextureCombiners.
    return TextureCombinersHandle(new TextureCombinersGLES2{count, bindings});
}

void GfxDeviceGLES20::DeleteTextureCombiners(TextureCombinersHandle& combiners)
{
    delete static_cast<TextureCombinersGLES2*>(combiners.object);
    // Clears the caller's handle, so a second delete finds null and does nothing.
    combiners.Reset();
}

// The half of the work that needs the property sheet: it resolves names into plain arrays, one
// environment per usable unit and one colour per stage. SetTextureCombinersThreadable applies them
// without looking at the sheet.
void GfxDeviceGLES20::SetTextureCombiners(TextureCombinersHandle combiners, const Tintforge::PropertySheet* props)
{
    const TextureCombinersGLES2* record = static_cast<const TextureCombinersGLES2*>(combiners.object);
    if (record == nullptr)
        return;
    // A pass without texture stages still sets its (empty) combiners: it draws in its colour alone.
    if (record->count <= 0)
    {
        // Null arrays are acceptable here because with no stages the receiving loop does not run.
        SetTextureCombinersThreadable(combiners, nullptr, nullptr);
        return;
    }
    const int count = record->count;
    // The same limit as in SetTextureCombinersThreadable, which reads that many entries of both
    // arrays. The two must stay equal, or the other method would read past the end of envs.
    const int used = std::min(count, std::min(gGraphicsCaps.maxTexUnits, kMaxTextureUnitsGLES));
    std::vector<TexEnvData> envs(size_t(std::max(used, 1)));
    std::vector<Vector4f> colors(static_cast<size_t>(count));
    for (int i = 0; i < used; ++i)
    {
        const Tintforge::TextureBinding& binding = record->bindings[i];
        Tintforge::shaderprops::PropertyLocation location;
        const Tintforge::TexEnv* env = Tintforge::GetTexEnv(props, binding.texturePropertyName, location);
        if (env != nullptr)
            env->PrepareData(binding.firstValue, binding.matrixPropertyName, props, envs[size_t(i)]);
        else
        {
            // No environment: an unbound 2D stage with the identity matrix.
            std::memset(static_cast<void*>(&envs[size_t(i)]), 0, sizeof(TexEnvData));
            envs[size_t(i)].bits = uint16_t(kTexDim2D | 0x100);
            std::memcpy(envs[size_t(i)].matrix, kIdentityMatrixData, sizeof(envs[size_t(i)].matrix));
        }
    }
    for (int i = 0; i < count; ++i)
    {
        const Tintforge::VectorVal& c = record->bindings[i].constantColor;
        Tintforge::shaderprops::PropertyLocation location;
        // A name for the whole vector wins over the components, and gives zeros if the sheet lacks
        // it. Otherwise each component is looked up by its own name and falls back to its literal,
        // so an unnamed component with val 0.5 yields 0.5.
        if (c.name.IsValid())
        {
            const Vector4f* v = Tintforge::shaderprops::GetVector(props, c.name, location);
            colors[size_t(i)] = v != nullptr ? *v : Vector4f(0, 0, 0, 0);
            continue;
        }
        float components[4];
        for (int k = 0; k < 4; ++k)
        {
            const float* f = c.val[k].name.IsValid() ? Tintforge::shaderprops::GetFloat(props, c.val[k].name, location)
                                                     : nullptr;
            components[k] = f != nullptr ? *f : c.val[k].val;
        }
        colors[size_t(i)] = Vector4f(components[0], components[1], components[2], components[3]);
    }
    SetTextureCombinersThreadable(combiners, envs.data(), colors.data());
}

void GfxDeviceGLES20::SetTextureCombinersThreadable(TextureCombinersHandle combiners, const TexEnvData* texEnvData,
                                                   const Vector4f* texColors)
{
    const TextureCombinersGLES2* record = static_cast<const TextureCombinersGLES2*>(combiners.object);
    if (record == nullptr)
        return;
    DeviceStateGLES20& s = m_State;
    const int unitCount = std::min(gGraphicsCaps.maxTexUnits, kMaxTextureUnitsGLES);
    const int used = std::min(record->count, unitCount);
    for (int i = 0; i < used; ++i)
    {
        ApplyTexEnvData(unsigned(i), unsigned(i), texEnvData[i]);
        std::memcpy(s.textures[i].color, &texColors[i], sizeof(float) * 4);
        if (record->bindings != nullptr)
        {
            s.textures[i].colorCombiner = record->bindings[i].colorCombiner;
            s.textures[i].alphaCombiner = record->bindings[i].alphaCombiner;
        }
    }
    // Clears the bits of the units left out; with 2 of 8 in use, bits 2 to 7.
    // IsPositionRequiredForTexGen and its normal counterpart test the whole mask, so a leftover
    // bit would ask for vertex data no stage uses.
    for (int i = used; i < unitCount; ++i)
    {
        s.texGenPositionMask &= ~(1u << i);
        s.texGenNormalMask &= ~(1u << i);
    }
    // The generated program combines the units in use and no more: units a programmable pass bound
    // before (a light's attenuation texture, a shadow map) keep their textures but take no part.
    s.textureCount = used;
    s.ffUnitCount = used;
    // A null program is how the rest of the class recognises a fixed-function pass; IsShaderActive
    // and the texture generation queries rely on it.
    s.program = nullptr;
    s.programParams = nullptr;
    // The driver's active unit and its shadow must change together. If they drifted apart,
    // SetTexture would skip glActiveTexture and bind to the wrong unit.
    if (s.activeTextureUnit != 0)
    {
        GL().glActiveTexture(GL_TEXTURE0);
        s.activeTextureUnit = 0;
    }
}

void GfxDeviceGLES20::SetTexture(ShaderType, int unit, int, TextureID texture, TextureDimension dim, float)
{
    if (unit < 0 || unit >= kMaxTextureUnitsGLES)
        return;
    DeviceStateGLES20& s = m_State;
    const GLuint name = GLuint(TextureIdMap::QueryNativeTexture(texture));
    // The unit is made active before the early return below, so it is active on return even if the
    // texture was already bound. SetTextureParams depends on this, as glTexParameteri acts on the
    // active unit.
    if (s.activeTextureUnit != unit)
    {
        GL().glActiveTexture(GL_TEXTURE0 + GLenum(unit));
        s.activeTextureUnit = unit;
    }
    TextureUnitStateGLES& u = s.textures[unit];
    // A matching name counts just for units below textureCount. Setting combiners can lower that
    // count, and a unit beyond it is then bound afresh and counted again.
    if (unit < s.textureCount && u.texture == name)
        return;
    if (dim == kTexDimCUBE)
        GL().glBindTexture(GL_TEXTURE_CUBE_MAP, name);
    else if (dim == kTexDim2D)
        GL().glBindTexture(GL_TEXTURE_2D, name);
    s.textureCount = std::max(s.textureCount, unit + 1);
    u.texture = name;
    u.dimension = dim;
    if (u.texGen == -1)
        u.texGen = 0;
    const uint32_t bit = 1u << unit;
    // Copies the unit's two flags into the masks, which must mirror them so that one test can
    // answer for all units.
    s.texGenPositionMask = u.posForTexGen ? s.texGenPositionMask | bit : s.texGenPositionMask & ~bit;
    s.texGenNormalMask = u.nmlForTexGen ? s.texGenNormalMask | bit : s.texGenNormalMask & ~bit;
}

void GfxDeviceGLES20::SetTextureParams(TextureID texture, TextureDimension texDim, TextureFilterMode filter,
                                       TextureWrapMode wrap, int anisoLevel, bool hasMipMap, TextureColorSpace)
{
    // A texture without a GL name gets one here, so parameters may be set before the first upload.
    if (TextureIdMap::QueryNativeTexture(texture) == 0)
    {
        GLuint name = 0;
        GL().glGenTextures(1, &name);
        TextureIdMap::UpdateTexture(texture, intptr_t(name));
    }
    const GLenum target = TextureTargetForDimension(texDim);
    const float infinity = std::numeric_limits<float>::infinity();
    // Binds to unit 0, as GL has no call here that takes a texture name: the parameters go to
    // whatever is bound to the target. The infinity is not used by this class's SetTexture.
    SetTexture(kShaderFragment, 0, 0, texture, texDim, infinity);
    if (target == 0 || target == GLenum(-1))
        return; // no sampler state for a dimension without a GL target
    if (gGraphicsCaps.hasAnisoFilter)
    {
        // A level of 0 must not reach the driver: anisotropy starts at 1.
        const int level = std::max(1, std::min(gGraphicsCaps.maxAnisoLevel, anisoLevel));
        GL().glTexParameteri(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, level);
    }
    const GLint wrapMode = GLint(Lookup(kWrapModeES2, wrap, GLenum(GL_REPEAT)));
    GL().glTexParameteri(target, GL_TEXTURE_WRAP_S, wrapMode);
    GL().glTexParameteri(target, GL_TEXTURE_WRAP_T, wrapMode);
    // Trilinear filtering blends between mip levels, so without them it is reduced to bilinear.
    if (filter == kTexFilterTrilinear && !hasMipMap)
        filter = kTexFilterBilinear;
    const GLint mag = filter == kTexFilterNearest ? GL_NEAREST : GL_LINEAR;
    // A texture without mip levels must not get a mipmap filter, as GL would treat it as
    // incomplete and not sample it properly. Trilinear without mip levels thus ends as GL_LINEAR
    // for both filters.
    const GLint min = hasMipMap ? GLint(Lookup(kMinFilterES2, filter, GLenum(GL_LINEAR_MIPMAP_NEAREST))) : mag;
    GL().glTexParameteri(target, GL_TEXTURE_MAG_FILTER, mag);
    GL().glTexParameteri(target, GL_TEXTURE_MIN_FILTER, min);
    // Leaves unit 0 without this texture once its parameters are set. The call goes through the
    // real device if there is one, and through this object otherwise.
    GfxDevice* real = GetUncheckedRealGfxDevice();
    (real != nullptr ? *real : *this).SetTexture(kShaderFragment, 0, 0, TextureID(), kTexDim2D, infinity);
}

void GfxDeviceGLES20::SetTextureTransform(int unit, TextureDimension dim, TexGenMode texGen, bool identity,
                                          const float matrix[16])
{
    if (unit < 0 || unit >= kMaxTextureUnitsGLES)
        return;
    DeviceStateGLES20& s = m_State;
    TextureUnitStateGLES& u = s.textures[unit];
    gles::SetTexGen(u, texGen);
    // With identity set, the matrix argument is not read here, nor in the projection test below,
    // where the identity check comes first.
    std::memcpy(u.textureMatrix, identity ? kIdentityMatrixData : matrix, sizeof(float) * 16);
    u.identityMatrix = identity;
    // Elements 3, 7, 11 and 15 form the row that produces the fourth coordinate. The values 0, 0,
    // 0, 1 leave it at 1; anything else, such as a 1 in element 11, calls for a divide when
    // sampling. Cube maps are looked up by direction and are not marked.
    u.isProjected = dim == kTexDim2D && !identity &&
                    (matrix[3] != 0.0f || matrix[7] != 0.0f || matrix[11] != 0.0f || matrix[15] != 1.0f);
    const uint32_t bit = 1u << unit;
    s.texGenPositionMask = u.posForTexGen ? s.texGenPositionMask | bit : s.texGenPositionMask & ~bit;
    s.texGenNormalMask = u.nmlForTexGen ? s.texGenNormalMask | bit : s.texGenNormalMask & ~bit;
}

bool GfxDeviceGLES20::IsShaderActive(ShaderType) const
{
    return m_State.program != nullptr;
}

void GfxDeviceGLES20::DestroySubProgram(Tintforge::SubProgram*)
{
    // Sub-programs are owned and destroyed by the shader system.
}

// The fogged variant of a sub-program's GLSL program, which fills the sub-program's layout for that mode.
void GfxDeviceGLES20::CreateShaderParameters(Tintforge::SubProgram* subprogram, FogMode fog)
{
    ISubPrograms* access = GetISubPrograms();
    // Fog modes outside the range of real ones are turned away, so the variant without fog is not
    // made here.
    if (access == nullptr || subprogram == nullptr || fog <= kFogDisabled || fog >= kFogModeCount)
        return;
    GpuProgram* program = access->GetGpuProgram(subprogram);
    GpuProgramParameters* params = access->GetParams(subprogram, fog);
    const ChannelAssigns* channels = access->GetChannels(subprogram);
    if (program == nullptr || params == nullptr || channels == nullptr ||
        program->GetImplType() != kGLSLProgramImplType)
        return;
    // A working copy, so that the sub-program's own channel assignments are not altered by the
    // call.
    ChannelAssigns assigns = *channels;
    static_cast<GlslGpuProgramGLES*>(program)->GetGLProgram(fog, *params, assigns);
}

void GfxDeviceGLES20::SetShadersThreadable(const ChannelAssigns*, GpuProgram* programs[kShaderTypeCount],
                                           const GpuProgramParameters* params[kShaderTypeCount],
                                           const uint8_t* paramsBuffer[kShaderTypeCount])
{
    DeviceStateGLES20& s = m_State;
    // The vertex slot stands for the whole pass, since a linked GLSL program contains both stages.
    // A null program, one of another type or one without parameters falls back to fixed function.
    GpuProgram* program = programs[kShaderVertex];
    if (program != nullptr && program->GetImplType() == kGLSLProgramImplType && params[kShaderVertex] != nullptr)
    {
        s.program = static_cast<const GlslGpuProgramGLES*>(program);
        s.programParams = params[kShaderVertex];
        const size_t size = size_t(s.programParams->GetValuesSize());
        // The values are copied, so the caller may reuse its buffer. The parameter layout above is
        // kept by pointer and has to stay alive while the program is current.
        s.programValues.assign(paramsBuffer[kShaderVertex], paramsBuffer[kShaderVertex] + size);
    }
    else
    {
        s.program = nullptr;
        s.programParams = nullptr;
        s.programValues.clear();
    }
}

void GfxDeviceGLES20::DeleteTexture(TextureID texture)
{
    const GLuint name = GLuint(TextureIdMap::QueryNativeTexture(texture));
    if (name == 0)
        return;
    register_external_gfx_deallocation(reinterpret_cast<void*>(texture.m_ID), __FILE__, __LINE__);
    GL().glDeleteTextures(1, &name);
    const int units = std::min(gGraphicsCaps.maxTexUnits, kMaxTextureUnitsGLES);
    // Deleting a bound texture makes GL unbind it, and GL may hand out the same name again. A unit
    // still recording the old name would make SetTexture skip binding the new texture.
    for (int i = 0; i < units; ++i)
        if (m_State.textures[i].texture == name)
            gles::Invalidate(m_State.textures[i]);
    TextureIdMap::RemoveTexture(texture);
}

void* GfxDeviceGLES20::GetNativeTexturePointer(TextureID texture)
{
    // The result is the GL texture name stored in a pointer, not an address to read from. A
    // texture without a name gives null.
    return reinterpret_cast<void*>(TextureIdMap::QueryNativeTexture(texture));
}

bool GfxDeviceGLES20::IsPositionRequiredForTexGen(int unit) const
{
    // False for units outside the ones in use and whenever a program is set, since generated
    // coordinates belong to fixed-function passes.
    return unit >= 0 && unit < m_State.textureCount && m_State.program == nullptr &&
           m_State.textures[unit].posForTexGen;
}

bool GfxDeviceGLES20::IsNormalRequiredForTexGen(int unit) const
{
    return unit >= 0 && unit < m_State.textureCount && m_State.program == nullptr &&
           m_State.textures[unit].nmlForTexGen;
}

bool GfxDeviceGLES20::IsPositionRequiredForTexGen() const
{
    return m_State.texGenPositionMask != 0 && m_State.program == nullptr;
}

bool GfxDeviceGLES20::IsNormalRequiredForTexGen() const
{
    return m_State.texGenNormalMask != 0 && m_State.program == nullptr;
}

// ---- Surfaces and frames ---------------------------------------------------------------------------------

RenderSurfaceHandle GfxDeviceGLES20::CreateRenderColorSurface(TextureID textureID, int width, int height,
                                                              int samples, int, TextureDimension dim,
                                                              RenderTextureFormat format, unsigned createFlags)
{
    return RenderSurfaceHandle(
        CreateRenderColorSurfaceGLES2(textureID, 0, width, height, dim, createFlags, format, samples));
}

RenderSurfaceHandle GfxDeviceGLES20::CreateRenderDepthSurface(TextureID textureID, int width, int height,
                                                              int samples, TextureDimension,
                                                              DepthBufferFormat depthFormat, unsigned createFlags)
{
    return RenderSurfaceHandle(
        CreateRenderDepthSurfaceGLES2(textureID, 0, width, height, createFlags, depthFormat, samples));
}

void GfxDeviceGLES20::DestroyRenderSurface(RenderSurfaceHandle& rs)
{
    if (!rs.IsValid())
        return;
    DestroyRenderSurfaceGLES2(rs);
    // The whole shadow is dropped, current program and textures included, so state set before this
    // call has to be set again.
    InvalidateState();
}

void GfxDeviceGLES20::SetRenderTargets(int count, RenderSurfaceHandle* colorHandles, RenderSurfaceHandle depthHandle,
                                       int mipLevel, CubemapFace face)
{
    // The colour-mask decision of the next blend state depends on the target.
    if (SetRenderTargetGLES2(count, colorHandles, depthHandle, mipLevel, face))
        m_State.blendState = nullptr;
}

void GfxDeviceGLES20::ResolveColorSurface(RenderSurfaceHandle srcHandle, RenderSurfaceHandle dstHandle)
{
    ResolveColorSurfaceGLES2(srcHandle, dstHandle);
}

void GfxDeviceGLES20::DiscardContents(RenderSurfaceHandle& rs)
{
    DiscardContentsGLES2(rs);
}

RenderSurfaceHandle GfxDeviceGLES20::GetActiveRenderColorSurface(int)
{
    return GetActiveRenderColorSurfaceGLES2();
}

RenderSurfaceHandle GfxDeviceGLES20::GetActiveRenderDepthSurface()
{
    return GetActiveRenderDepthSurfaceGLES2();
}

void GfxDeviceGLES20::InitFramebufferDepthFormat()
{
    GLint bits = 0;
    // Asks about the framebuffer bound at the time of the call. 0 bits gives 0, 16 gives 1, and
    // any other depth, such as 24, gives 2.
    GL().glGetIntegerv(GL_DEPTH_BITS, &bits);
    m_FramebufferDepthFormat = bits == 0 ? 0 : bits == 16 ? 1 : 2;
}

RenderTextureFormat GfxDeviceGLES20::GetDefaultRTFormat() const
{
    const RenderTextureFormat format = GetCurrentFBColorFormatGLES20();
    // The range is tested before the format is used as an index. A format that is out of range or
    // unsupported becomes 0.
    return format >= 0 && format < kRTFormatCount && gGraphicsCaps.supportsRenderTextureFormat[format] ? format : 0;
}

RenderTextureFormat GfxDeviceGLES20::GetDefaultHDRRTFormat() const
{
    return gGraphicsCaps.supportsRenderTextureFormat[2] ? 2 : GetDefaultRTFormat();
}

void GfxDeviceGLES20::BeginFrame()
{
    m_InsideFrame = true;
    SetBackBufferGLES2(true);
}

void GfxDeviceGLES20::EndFrame()
{
    DiscardDefaultFBODepthIfCurrent();
    // Rearms PrepareTextureUpload for the next frame. Without this, the wait would happen for the
    // first replaced texture and not again.
    if (gGraphicsCaps.gles.needsTextureUploadWorkaround)
        m_UploadWorkaroundFired = false;
    m_InsideFrame = false;
}

void GfxDeviceGLES20::PresentFrame()
{
    contextgles::Present();
}

bool GfxDeviceGLES20::IsValidState()
{
    return contextgles::IsValid();
}

// Returns false when the context could not be dealt with, and the shadow is then left alone. On
// success the state is invalidated even if no resources were lost, since the driver's state may
// not match any more.
bool GfxDeviceGLES20::HandleInvalidState()
{
    bool needReset = false;
    if (!contextgles::HandleInvalidState(&needReset))
        return false;
    if (needReset)
        ReloadResources();
    InvalidateState();
    return true;
}

// For a context whose objects are gone. Buffers and generated programs are dropped and the dynamic
// buffer is rebuilt before the common reload. The shadow is invalidated last, so that whatever the
// earlier steps bound or set is not taken as current.
void GfxDeviceGLES20::ReloadResources()
{
    MarkAllVBOsLost();
    ClearFixedFunctionPrograms();
    if (m_DynamicVBO)
        m_DynamicVBO->Recreate();
    CommonReloadResources(7);
    ForgetFramebuffers();
    InvalidateState();
}

void GfxDeviceGLES20::FinishRendering()
{
    GL().glFinish();
}

void GfxDeviceGLES20::AcquireThreadOwnership()
{
    // A GL context can be current on one thread at a time, so the thread holding it must call
    // ReleaseThreadOwnership before another one comes here.
    contextgles::Acquire();
}

void GfxDeviceGLES20::ReleaseThreadOwnership()
{
    contextgles::Release();
}

bool GfxDeviceGLES20::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    // Reads the framebuffer bound at the moment, from the bottom row up. The buffer must hold
    // width * height * 4 bytes; a 100 by 50 capture takes 20000.
    GL().glReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
    return true;
}

void GfxDeviceGLES20::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle, int x, int y, int width,
                                            int height)
{
    GrabIntoRenderTextureGLES2(color, x, y, width, height);
}

// ---- Uploads -----------------------------------------------------------------------------------------------

void GfxDeviceGLES20::PrepareTextureUpload(TextureID texture)
{
    // Replacing a live texture's contents on these drivers needs the GPU idle first; once a frame is enough.
    if (!gGraphicsCaps.gles.needsTextureUploadWorkaround || m_UploadWorkaroundFired ||
        TextureIdMap::QueryNativeTexture(texture) == 0)
        return;
    // Blocks until the GPU has finished, so it is limited to once a frame: of five textures
    // replaced in one frame, the first pays for the wait. A first upload has no GL name yet and
    // returned above.
    GL().glFinish();
    m_UploadWorkaroundFired = true;
}

void GfxDeviceGLES20::UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* srcData,
                                      int srcSize, int width, int height, unsigned format, int mipCount,
                                      unsigned uploadFlags, int skipMipLevels, TextureUsageMode,
                                      TextureColorSpace colorSpace)
{
    PrepareTextureUpload(texture);
    // A negative size is passed on as 0. Cast directly to size_t, -1 would become an enormous
    // length. The other two uploads below do the same.
    UploadTexture2DGLES2(texture, dimension, srcData, size_t(std::max(srcSize, 0)), width, height, format, mipCount,
                         uploadFlags, skipMipLevels, colorSpace);
}

void GfxDeviceGLES20::UploadTextureSubData2D(TextureID texture, const uint8_t* srcData, int srcSize, int mipLevel,
                                             int x, int y, int width, int height, unsigned format,
                                             TextureColorSpace colorSpace)
{
    PrepareTextureUpload(texture);
    UploadTextureSubData2DGLES2(texture, srcData, size_t(std::max(srcSize, 0)), mipLevel, x, y, width, height,
                                format, colorSpace);
}

void GfxDeviceGLES20::UploadTextureCube(TextureID texture, const uint8_t* srcData, int srcSize, int faceDataSize,
                                        int size, unsigned format, int mipCount, unsigned uploadFlags,
                                        TextureColorSpace colorSpace)
{
    PrepareTextureUpload(texture);
    UploadTextureCubeGLES2(texture, srcData, size_t(std::max(srcSize, 0)), faceDataSize, size, format, mipCount,
                           uploadFlags, colorSpace);
}

void GfxDeviceGLES20::UploadTexture3D(TextureID, const uint8_t*, int, int, int, int, unsigned, int, unsigned)
{
    // Reports the error and stops there: no texture name is created and the data is not read.
    ErrorString("3D textures are not supported by OpenGLES!");
}

bool GfxDeviceGLES20::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX,
                                    int destY)
{
    return ReadbackTextureGLES2(image, left, bottom, width, height, destX, destY);
}
