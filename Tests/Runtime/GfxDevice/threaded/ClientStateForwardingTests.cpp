// The device client's render state, transform, light, fog, target, upload, frame and immediate-mode calls:
// with a worker thread and with the worker run inline, the real device receives each call with every
// argument the direct call gives it, and the client answers what it keeps (matrices, viewport, scissor,
// targets, texture generation) as worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Interfaces/ISubPrograms.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/TextureBinding.h"
#include "Runtime/GfxDevice/VertexBufferData.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Tests/Runtime/GfxDevice/threaded/RecorderClientFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// The null device's log, with every argument of the calls it logs only in part; a surface is its
// texture's id, a state its full description.
class StateRecorder : public NullGfxDevice
{
public:
    // The real device of the client made last. It is replaced at each Create and not usable after
    // its client is deleted.
    static inline StateRecorder* s_Last = nullptr;
    static GfxDevice* Create()
    {
        s_Last = new StateRecorder();
        return s_Last;
    }

    // A back buffer of its own, so that where it is passed on shows.
    StateRecorder()
    {
        // Initialised first, so that the ids and the back buffer flag set afterwards stand. The
        // ids 90 and 91 are what "Targets 1 90 -1 91 0 0" shows when the back buffer is set.
        RenderSurfaceBase_Init(m_BackColor);
        RenderSurfaceBase_Init(m_BackDepth);
        m_BackColor.textureID = TextureID(90);
        m_BackDepth.textureID = TextureID(91);
        m_BackColor.backBuffer = m_BackDepth.backBuffer = true;
        // The device is given addresses of its own members, so the recorder must stay where it was
        // built.
        SetBackBufferColorSurface(&m_BackColor);
        SetBackBufferDepthSurface(&m_BackDepth);
    }
    RenderSurfaceBase m_BackColor, m_BackDepth;

    // Gives the texture id as a number for the log, or -1 where there is no surface, which no id
    // in these tests uses.
    static double Id(RenderSurfaceHandle rs) { return rs.object != nullptr ? double(rs.object->textureID.m_ID) : -1.0; }
    void Log16(const char* name, const float* m)
    {
        LogCall(name, {m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11], m[12], m[13], m[14],
                       m[15]});
    }

    void SetBlendState(const DeviceBlendState* state, float alphaRef) override
    {
        // A missing state has an entry name of its own, so it cannot be confused with a state
        // holding default values.
        if (state == nullptr)
            return LogCall("Blend none", {alphaRef});
        const GfxBlendState& s = state->sourceState;
        // The numbers follow the order written here. In "Blend 5 10 2 3 1 4 6 5 1 0.625" the first
        // four are the colour and alpha factors, then come both operations, write mask 6, alpha
        // test 5, alpha to mask 1 and the reference value.
        LogCall("Blend", {double(s.srcBlend), double(s.dstBlend), double(s.srcBlendAlpha), double(s.dstBlendAlpha),
                          double(s.blendOp), double(s.blendOpAlpha), double(s.renderTargetWriteMask),
                          double(s.alphaTest), double(s.alphaToMask), alphaRef});
    }
    void SetDepthState(const DeviceDepthState* state) override
    {
        if (state == nullptr)
            return LogCall("Depth none");
        LogCall("Depth", {double(state->sourceState.depthWrite), double(state->sourceState.depthFunc)});
    }
    void SetStencilState(const DeviceStencilState* state, int ref) override
    {
        if (state == nullptr)
            return LogCall("Stencil none", {double(ref)});
        const GfxStencilState& s = state->sourceState;
        // Front values come before back values, with the reference last. For the state in
        // RunStateCalls this gives "Stencil 1 60 15 3 2 1 5 6 6 4 7 7": the masks 0x3C and 0x0F
        // read as 60 and 15, and the final 7 is the reference.
        LogCall("Stencil", {double(s.stencilEnable), double(s.readMask), double(s.writeMask), double(s.stencilFuncFront),
                            double(s.stencilPassOpFront), double(s.stencilFailOpFront), double(s.stencilZFailOpFront),
                            double(s.stencilFuncBack), double(s.stencilPassOpBack), double(s.stencilFailOpBack),
                            double(s.stencilZFailOpBack), double(ref)});
    }
    void SetRasterState(const DeviceRasterState* state) override
    {
        if (state == nullptr)
            return LogCall("Raster none");
        const GfxRasterState& s = state->sourceState;
        LogCall("Raster", {double(s.cullMode), double(s.depthBias), s.slopeScaledDepthBias});
    }
    void SetWorldMatrix(const float matrix[16]) override { Log16("World", matrix); }
    void SetViewMatrix(const float matrix[16]) override { Log16("View", matrix); }
    void SetProjectionMatrix(const Matrix4x4f& matrix) override { Log16("Projection", matrix.GetPtr()); }
    void SetInverseScale(float invScale) override { LogCall("InverseScale", {invScale}); }
    void SetMaterial(const float a[4], const float d[4], const float s[4], const float e[4], float shininess) override
    {
        LogCall("Material", {a[0], a[1], a[2], a[3], d[0], d[1], d[2], d[3], s[0], s[1], s[2], s[3], e[0], e[1], e[2],
                             e[3], shininess});
    }
    void SetLight(int light, const GfxVertexLight& l) override
    {
        // Index first, then position, spot direction and colour with four numbers each, then
        // range, attenuation, angle and type.
        LogCall("Light", {double(light), l.position[0], l.position[1], l.position[2], l.position[3],
                          l.spotDirection[0], l.spotDirection[1], l.spotDirection[2], l.spotDirection[3], l.color[0],
                          l.color[1], l.color[2], l.color[3], l.range, l.quadAtten, l.spotAngle, double(l.type)});
    }
    void EnableFog(const GfxFogParams& f) override
    {
        LogCall("Fog", {double(f.mode), f.color[0], f.color[1], f.color[2], f.color[3], f.start, f.end, f.density});
    }
    void SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mip,
                          CubemapFace face) override
    {
        // The count is checked before the array is read, so an array of one is not read past its
        // end. A colour that was not given is logged as -1, and colours after the second are not
        // logged at all.
        LogCall("Targets", {double(count), Id(count > 0 ? colors[0] : RenderSurfaceHandle()),
                            Id(count > 1 ? colors[1] : RenderSurfaceHandle()), Id(depth), double(mip), double(face)});
    }
    void SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mip, CubemapFace face,
                          unsigned flags) override
    {
        // The targets get the same entry as in the overload without flags, and the flags follow as
        // a second entry, so one such call adds two lines.
        SetRenderTargets(count, colors, depth, mip, face);
        LogCall("TargetFlags", {double(flags)});
    }
    using NullGfxDevice::PresentFrame;
    // Without channels it is the plain present, as the base device has it.
    void PresentFrame(ChannelAssigns* channels) override
    {
        if (channels == nullptr)
            return NullGfxDevice::PresentFrame();
        // The channel bindings are reduced to their source and target maps, which stay comparable
        // when the client passes on an object of its own.
        LogCall("PresentWith", {double(channels->GetSourceMap()), double(channels->GetTargetMap())});
    }
    void DestroyRenderSurface(RenderSurfaceHandle& rs) override
    {
        // Logged before the base call, while the handle still names its surface.
        LogCall("DestroySurface", {Id(rs)});
        NullGfxDevice::DestroyRenderSurface(rs);
    }
    void SetSurfaceFlags(RenderSurfaceHandle surf, unsigned flags, unsigned keepFlags) override
    {
        LogCall("SurfaceFlags", {Id(surf), double(flags), double(keepFlags)});
    }
    void SetTextureName(TextureID texture, const char* name) override
    {
        // The threaded client sends a missing name as an empty one.
        m_CallLogNames.push_back(name != nullptr ? name : "");
        // Log entries hold numbers, so the text is kept in the list beside them and the entry
        // gives its place, counted from one: "grass" is name 1 and the missing name is name 2.
        LogCall("TextureName", {double(texture.m_ID), double(m_CallLogNames.size())});
    }
    std::vector<std::string> m_CallLogNames;
    // Reduces a block of bytes to its size and one number that depends on their order: 1, 2, 3
    // gives ((1 * 3) + 2) * 3 + 3 = 18, while 3, 2, 1 gives 34. An empty block gives zero.
    void LogBytes(const char* name, const uint8_t* data, int size)
    {
        double sum = 0;
        for (int i = 0; i < size; ++i)
            sum = sum * 3 + data[i];
        LogCall(name, {double(size), sum});
    }
    void UploadTexture2D(TextureID texture, TextureDimension dim, const uint8_t* data, int size, int width, int height,
                         unsigned format, int mips, unsigned flags, int skip, TextureUsageMode usage,
                         TextureColorSpace space) override
    {
        LogCall("Upload2D", {double(texture.m_ID), double(dim), double(width), double(height), double(format),
                             double(mips), double(flags), double(skip), double(usage), double(space)});
        // The data gets an entry after the arguments, so a difference in the log tells whether the
        // description or the bytes went wrong.
        LogBytes("bytes", data, size);
    }
    void UploadTextureCube(TextureID texture, const uint8_t* data, int size, int faceSize, int edge, unsigned format,
                           int mips, unsigned flags, TextureColorSpace space) override
    {
        LogCall("UploadCube", {double(texture.m_ID), double(faceSize), double(edge), double(format), double(mips),
                               double(flags), double(space)});
        LogBytes("bytes", data, size);
    }
    void UploadTexture3D(TextureID texture, const uint8_t* data, int size, int width, int height, int depth,
                         unsigned format, int mips, unsigned flags) override
    {
        LogCall("Upload3D", {double(texture.m_ID), double(width), double(height), double(depth), double(format),
                             double(mips), double(flags)});
        LogBytes("bytes", data, size);
    }
    // Fills the asked rectangle with its place; fails for an empty one.
    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override
    {
        // The base is called for its effect and its result is dropped. The answer comes from the
        // size check below.
        NullGfxDevice::CaptureScreenshot(left, bottom, width, height, rgba32);
        if (width <= 0 || height <= 0)
            return false;
        // The bytes count up from left * 10 + bottom, so the place (3, 4) starts at 34 and two
        // pixels end at 41. The factor of ten makes swapped coordinates give another start.
        for (int i = 0; i < width * height * 4; ++i)
            rgba32[i] = uint8_t(left * 10 + bottom + i);
        return true;
    }
    intptr_t GetNativeTextureID(TextureID id) override
    {
        LogCall("NativeID", {double(id.m_ID)});
        // Ten times the id here and a hundred times in the pointer version, so the two answers
        // cannot be mixed up: 71 gives 710 and 72 gives 7200.
        return intptr_t(id.m_ID) * 10;
    }
    void* GetNativeTexturePointer(TextureID id) override
    {
        LogCall("NativePointer", {double(id.m_ID)});
        return reinterpret_cast<void*>(intptr_t(id.m_ID) * 100);
    }
    void* GetNativeGfxDevice() override
    {
        LogCall("NativeDevice");
        return this;
    }
    TextureID CreateExternalTextureFromNative(intptr_t native) override
    {
        LogCall("External", {double(native)});
        // One more than the native value, so the answer differs from the argument: 80 gives
        // texture 81.
        return TextureID(int(native) + 1);
    }
    void UpdateExternalTextureFromNative(TextureID id, intptr_t native) override
    {
        LogCall("UpdateExternal", {double(id.m_ID), double(native)});
    }
    // Refuses stage sets without lighting; a set it makes is named by its number.
    TextureCombinersHandle CreateTextureCombiners(int count, const Tintforge::TextureBinding*,
                                                  const Tintforge::PropertySheet*, bool lit, bool) override
    {
        LogCall("Combiners", {double(count), double(lit)});
        // The handle carries a running number in place of an address, and nothing may be read
        // through it. Counting up before use makes the first set 1, so a made set is not null. A
        // refusal uses up no number.
        return lit ? TextureCombinersHandle(reinterpret_cast<void*>(intptr_t(++m_CombinersMade)))
                   : TextureCombinersHandle();
    }
    void DeleteTextureCombiners(TextureCombinersHandle& combiners) override
    {
        LogCall("DeleteCombiners", {double(reinterpret_cast<intptr_t>(combiners.object))});
        // Clears the caller's handle, and so must follow the log entry that still needs its
        // number.
        combiners.Reset();
    }
    int m_CombinersMade = 0;
    // Says so, becomes valid and answers what the test set.
    bool HandleInvalidState() override
    {
        LogCall("HandleInvalidState");
        // The state becomes valid even when the answer is going to be false, which is why the test
        // of invalid devices can expect a valid state after every case.
        SetValidState(true);
        return handled;
    }
    // Set by the test before it makes the device invalid, to choose between success and failure.
    bool handled = true;
    void DestroySubProgram(Tintforge::SubProgram* sub) override
    {
        // The pointer is logged as a number and not followed, so the test may pass an invented
        // one.
        LogCall("DestroySubProgram", {double(reinterpret_cast<intptr_t>(sub))});
    }
};

// Turns values into text, so that a failed comparison prints both sides in full. Floats are
// compared to six decimals this way, and a negative zero would differ from a positive one.
std::string Join(const float* values, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i ? " " : "") + std::to_string(values[i]);
    return text;
}

std::string Join(const int* values, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i ? " " : "") + std::to_string(values[i]);
    return text;
}

// Every call once with arguments unlike each other and unlike their defaults. Returns the client-side
// answers that the direct device does not keep the same way.
std::vector<std::string> RunStateCalls(GfxDevice& device, bool client)
{
    // The flag says whether the device is a client. Questions about state that the client keeps
    // are asked only then, and they must add nothing to the real device's log, because that log is
    // compared as a whole with the one of the direct run.
    std::vector<std::string> answers;
    device.InvalidateState();
    const float clearColor[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    device.Clear(5, clearColor, 0.75f, 9);

    // Nearly all fields are moved off their defaults and given values that differ where the types
    // allow it, so a field dropped or exchanged on the way would change the logged line.
    GfxBlendState blend;
    blend.srcBlend = kBlendSrcAlpha, blend.dstBlend = kBlendOneMinusSrcAlpha, blend.srcBlendAlpha = kBlendDstColor;
    blend.dstBlendAlpha = kBlendSrcColor, blend.blendOp = kBlendOpSub, blend.blendOpAlpha = kBlendOpMax;
    blend.renderTargetWriteMask = 6, blend.alphaTest = kFuncGreater, blend.alphaToMask = true;
    GfxDepthState depth;
    depth.depthWrite = false, depth.depthFunc = kFuncGreater;
    GfxStencilState stencil;
    stencil.stencilEnable = true, stencil.readMask = 0x3C, stencil.writeMask = 0x0F;
    stencil.stencilFuncFront = kFuncEqual, stencil.stencilPassOpFront = kStencilOpReplace;
    stencil.stencilFailOpFront = kStencilOpZero, stencil.stencilZFailOpFront = kStencilOpInvert;
    stencil.stencilFuncBack = kFuncNotEqual, stencil.stencilPassOpBack = kStencilOpIncrWrap;
    stencil.stencilFailOpBack = kStencilOpDecrSat, stencil.stencilZFailOpBack = kStencilOpDecrWrap;
    GfxRasterState raster;
    raster.cullMode = kCullFront, raster.depthBias = 3, raster.slopeScaledDepthBias = -1.5f;
    // The record is made by the same device it is then set on, so for a client this is the
    // client's own record. The real device must nevertheless receive the full description inside
    // it.
    device.SetBlendState(device.CreateBlendState(blend), 0.625f);
    device.SetDepthState(device.CreateDepthState(depth));
    device.SetStencilState(device.CreateStencilState(stencil), 7);
    device.SetRasterState(device.CreateRasterState(raster));
    // The defaults after them, and no state at all.
    device.SetBlendState(device.CreateBlendState(GfxBlendState()), 0.0f);
    device.SetDepthState(device.CreateDepthState(GfxDepthState()));
    device.SetStencilState(device.CreateStencilState(GfxStencilState()), 0);
    device.SetRasterState(device.CreateRasterState(GfxRasterState()));
    // The alpha reference and the stencil reference go along even without a state, so they must
    // arrive here as well.
    device.SetBlendState(nullptr, 0.5f);
    device.SetDepthState(nullptr);
    device.SetStencilState(nullptr, 2);
    device.SetRasterState(nullptr);

    Matrix4x4f world, view, projection;
    for (int i = 0; i < 16; ++i)
    {
        // World counts from 1 to 16, view repeats -2 to 2, and projection falls from 8 to 0.5. The
        // test builds the same three matrices again to work out the answers, so a change here must
        // be made there too.
        world[i] = float(i + 1);
        view[i] = float(i % 5) - 2.0f;
        projection[i] = 0.5f * float(16 - i);
    }
    device.SetViewMatrix(view.GetPtr());
    device.SetWorldMatrix(world.GetPtr());
    device.SetProjectionMatrix(projection);
    device.SetInverseScale(0.25f);
    // The numbers run from 1 to 16 through the four colours, so the logged material shows at once
    // if one colour took another's place.
    const float ambient[4] = {1, 2, 3, 4}, diffuse[4] = {5, 6, 7, 8}, specular[4] = {9, 10, 11, 12},
                emissive[4] = {13, 14, 15, 16};
    device.SetMaterial(ambient, diffuse, specular, emissive, 0.125f);
    device.SetColor(diffuse);
    device.SetViewport(3, 4, 50, 60);
    device.SetScissorRect(5, 6, 20, 30);
    if (client)
    {
        // These answers come from what the client remembers, with the calls just made possibly
        // still on their way to the device. Setting a scissor rectangle also turns the scissor on,
        // hence the expected " on".
        int viewport[4], scissor[4];
        device.GetViewport(viewport);
        device.GetScissorRect(scissor);
        answers.push_back(Join(viewport, 4) + " / " + Join(scissor, 4) + (device.IsScissorEnabled() ? " on" : " off"));
        float modelView[16];
        device.GetMatrix(modelView);
        answers.push_back(Join(modelView, 16));
        answers.push_back(Join(device.GetViewMatrix(), 16));
        answers.push_back(Join(device.GetWorldMatrix(), 16));
        answers.push_back(Join(device.GetProjectionMatrix(), 16));
    }
    // A new world matrix after the model-view was asked for: asked again, it is the view alone.
    device.SetWorldMatrix(Matrix4x4f::identity.GetPtr());
    if (client)
    {
        // Catches a product of view and world that was kept from the earlier question: with an
        // identity world the answer must be the view again.
        float viewOnly[16];
        device.GetMatrix(viewOnly);
        answers.push_back(Join(viewOnly, 16));
    }
    device.SetWorldMatrix(world.GetPtr());
    device.DisableScissor();
    if (client)
        answers.push_back(device.IsScissorEnabled() ? "scissor on" : "scissor off");
    // Forgetting the state: the matrices are the identity again and the fog is unknown.
    device.InvalidateState();
    if (client)
    {
        float modelView[16];
        device.GetMatrix(modelView);
        answers.push_back(Join(modelView, 16) + " / " + Join(device.GetWorldMatrix(), 16) + " / " +
                          Join(device.GetViewMatrix(), 16) + " / " + Join(device.GetProjectionMatrix(), 16) +
                          " / fog " + std::to_string(device.GetFogParams().mode));
    }
    // Set again because the invalidation above has put both back to the identity.
    device.SetViewMatrix(view.GetPtr());
    device.SetWorldMatrix(world.GetPtr());

    device.DisableLights(1);
    GfxVertexLight light;
    // Gives positions 0.5 to 3.5, directions 0 to -3 and colours 0.25 to 1. The first direction is
    // a negative zero and appears as "-0" in the log.
    for (int i = 0; i < 4; ++i)
    {
        light.position[i] = float(i) + 0.5f;
        light.spotDirection[i] = -float(i);
        light.color[i] = 0.25f * float(i + 1);
    }
    light.range = 12.0f, light.quadAtten = 0.03125f, light.spotAngle = 45.0f, light.type = kLightSpot;
    device.SetLight(2, light);
    // Past the last light and below the first: the client refuses them before they reach the device.
    if (client)
    {
        // Asked of the client alone, because the recorder itself has no range check and would log
        // both. If one got through, the client's log would hold an entry that the direct log
        // lacks.
        device.SetLight(-1, light);
        device.SetLight(kMaxSupportedVertexLights, light);
    }
    device.SetAmbient(specular);
    GfxFogParams fog;
    fog.mode = kFogExp2, fog.start = 2.0f, fog.end = 40.0f, fog.density = 0.0625f;
    // The fog colour takes 13 to 16, which gives "Fog 3 13 14 15 16 2 40 0.0625".
    std::copy(emissive, emissive + 4, fog.color);
    device.EnableFog(fog);
    device.DisableFog();

    // The ids 51 to 53 stand for the surfaces in the log, so the client's records and the real
    // surfaces behind them can be compared by name.
    RenderSurfaceHandle colorA = device.CreateRenderColorSurface(TextureID(51), 16, 8, 1, 1, kTexDim2D, 0, 0);
    RenderSurfaceHandle colorB = device.CreateRenderColorSurface(TextureID(52), 16, 8, 1, 1, kTexDim2D, 0, 0);
    RenderSurfaceHandle depthSurface = device.CreateRenderDepthSurface(TextureID(53), 16, 8, 1, kTexDim2D, 2, 0);
    RenderSurfaceHandle both[2] = {colorA, colorB};
    // Mip and face are both 3 here, and in the other target calls both are zero, so this is the
    // call that shows whether they are passed on.
    device.SetRenderTargets(2, both, depthSurface, 3, CubemapFace(3));
    if (client)
        answers.push_back(std::string(device.GetActiveRenderColorSurface(0) == colorA ? "A" : "-") +
                          (device.GetActiveRenderColorSurface(1) == colorB ? "B" : "-") +
                          (device.GetActiveRenderColorSurface(2).object == nullptr ? "0" : "?") +
                          (device.GetActiveRenderColorSurface(4).object == nullptr ? "0" : "?") +
                          (device.GetActiveRenderColorSurface(-1).object == nullptr ? "0" : "?") +
                          (device.GetActiveRenderDepthSurface() == depthSurface ? "D" : "-"));
    // Starts at the second array element, so colour B moves to place 0. The client must also
    // forget the surface that was in place 1, which gives the answer "B0".
    device.SetRenderTargets(1, both + 1, depthSurface, 0, kCubeFacePX, 6u);
    if (client)
        answers.push_back(std::string(device.GetActiveRenderColorSurface(0) == colorB ? "B" : "-") +
                          (device.GetActiveRenderColorSurface(1).object == nullptr ? "0" : "?"));
    // The back buffer, as the device names it; to the client no surface at all is the back buffer too.
    RenderSurfaceHandle back(device.GetBackBufferColorSurface());
    // Both calls for the back buffer must be logged alike, as "Targets 1 90 -1 91 0 0". The test
    // counts two such entries in the direct run, and the client has to match them with named
    // surfaces first and empty handles second.
    device.SetRenderTargets(1, &back, RenderSurfaceHandle(device.GetBackBufferDepthSurface()), 0, kCubeFacePX);
    if (client)
        back = RenderSurfaceHandle();
    device.SetRenderTargets(1, &back, client ? RenderSurfaceHandle() : RenderSurfaceHandle(device.GetBackBufferDepthSurface()),
                            0, kCubeFacePX);
    device.SetSurfaceFlags(colorA, 12u, 3u);
    // An empty handle with flags is passed on too and logged with -1 for the surface.
    device.SetSurfaceFlags(RenderSurfaceHandle(), 1u, 0u);

    const uint8_t texels[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    device.UploadTexture2D(TextureID(61), kTexDim2D, texels, 10, 4, 2, 5, 3, 2u, 1, kTexUsageLightmapRGBM,
                           kTexColorSpaceSRGB);
    // This upload and the next begin one and two bytes further in and are shorter by as much, so
    // they end within the ten bytes. The different starts let the byte entry show that the given
    // pointer was used.
    device.UploadTextureCube(TextureID(62), texels + 1, 9, 3, 2, 4, 1, 1u, kTexColorSpaceSRGB);
    device.UploadTexture3D(TextureID(63), texels + 2, 7, 2, 3, 4, 6, 2, 4u);
    device.SetTextureName(TextureID(61), "grass");
    // A missing name must not stop the call. It appears as an empty text in the list of names, in
    // the direct run as well as with a client.
    device.SetTextureName(TextureID(62), nullptr);
    device.DeleteTexture(TextureID(63));

    device.BeginFrame();
    device.ImmediateBegin(kPrimitiveLines);
    device.ImmediateColor(0.5f, 0.25f, 1.0f, 0.75f);
    // Sets coordinates for all units at once, unlike ImmediateTexCoord in the other forwarding
    // test. Colour and coordinates come before the vertices, as usual in immediate mode.
    device.ImmediateTexCoordAll(0.125f, 0.375f, 2.0f);
    device.ImmediateVertex(1.5f, -2.5f, 3.0f);
    device.ImmediateVertex(-1.0f, 4.0f, 0.5f);
    device.ImmediateEnd();
    // Two pixels of four bytes, just what the first capture fills.
    uint8_t shot[2 * 1 * 4] = {};
    answers.push_back(device.CaptureScreenshot(3, 4, 2, 1, shot) ? "captured" : "not captured");
    // An empty rectangle must be answered with failure and leave the pixels of the first capture
    // alone, which the next answer shows.
    answers.push_back(device.CaptureScreenshot(0, 0, 0, 1, shot) ? "captured" : "not captured");
    // The bytes are widened to integers for Join. The temporary vector lasts until the end of this
    // statement, so the pointer into it is good for the call.
    answers.push_back(Join(std::vector<int>(shot, shot + 8).data(), 8));
    device.EndFrame();
    // Ending a frame that is not open reaches nothing.
    if (client)
        device.EndFrame();
    device.PresentFrame();
    ChannelAssigns channels;
    // Two bindings, so that the logged maps are not those of an empty assignment.
    channels.Bind(kShaderChannelNormal, kVertexCompNormal);
    channels.Bind(kShaderChannelColor, kVertexCompColor);
    device.PresentFrame(&channels);

    // From here the return values are computed by the real device from the argument, so a right
    // answer shows that both the question and the result got through.
    answers.push_back(std::to_string(device.GetNativeTextureID(TextureID(71))));
    answers.push_back(std::to_string(reinterpret_cast<intptr_t>(device.GetNativeTexturePointer(TextureID(72)))));
    answers.push_back(device.GetNativeGfxDevice() != nullptr ? "native" : "no native");
    answers.push_back(std::to_string(device.CreateExternalTextureFromNative(80).m_ID));
    device.UpdateExternalTextureFromNative(TextureID(81), 82);
    // An invented address: the recorder logs its number and reads nothing through it.
    device.DestroySubProgram(reinterpret_cast<Tintforge::SubProgram*>(intptr_t(0x90)));

    // Targets destroyed while active are answered as active no more; destroying another leaves them.
    device.SetRenderTargets(1, &colorA, depthSurface, 0, kCubeFacePX);
    // Copies, because destroying takes the handle by reference and may change it, while the
    // answers still have to be compared with the surfaces that were active.
    const RenderSurfaceHandle activeA = colorA, activeDepth = depthSurface;
    // Describes the active pair in two letters: the known surface, "0" for none, or "?" for
    // something else.
    const auto active = [&] {
        const RenderSurfaceHandle color = device.GetActiveRenderColorSurface(0);
        const RenderSurfaceHandle depth = device.GetActiveRenderDepthSurface();
        return std::string(color == activeA ? "A" : color.object == nullptr ? "0" : "?") +
               (depth == activeDepth ? "D" : depth.object == nullptr ? "0" : "?");
    };
    // Colour B is not active at this point, so the client must still answer "AD". After the two
    // active surfaces are destroyed below, it must answer "00".
    device.DestroyRenderSurface(colorB);
    if (client)
        answers.push_back(active());
    device.DestroyRenderSurface(colorA);
    device.DestroyRenderSurface(depthSurface);
    if (client)
        answers.push_back(active());
    return answers;
}

using ClientStateForwardingTest = RecorderClientFixture<StateRecorder>;

TEST_F(ClientStateForwardingTest, ThreadedAndInlineClientsHandTheDeviceEveryArgumentOfTheDirectCalls)
{
    // The direct run takes the recorder without a client and is the measure for both clients. Some
    // of its entries are checked by hand first, so that agreement means more than two equal
    // mistakes.
    StateRecorder direct;
    const std::vector<std::string> directAnswers = RunStateCalls(direct, false);
    const std::vector<std::string> directCalls = direct.GetCallLog();
    // A few entries worked by hand, so that the direct run itself is known to say what was asked.
    auto has = [&](const std::string& entry) {
        return std::find(directCalls.begin(), directCalls.end(), entry) != directCalls.end();
    };
    EXPECT_TRUE(has("Blend 5 10 2 3 1 4 6 5 1 0.625"));
    EXPECT_TRUE(has("Stencil 1 60 15 3 2 1 5 6 6 4 7 7"));
    EXPECT_TRUE(has("Raster 1 3 -1.5"));
    EXPECT_TRUE(has("Light 2 0.5 1.5 2.5 3.5 -0 -1 -2 -3 0.25 0.5 0.75 1 12 0.03125 45 0"));
    EXPECT_TRUE(has("Fog 3 13 14 15 16 2 40 0.0625"));
    EXPECT_TRUE(has("Targets 2 51 52 53 3 3"));
    EXPECT_TRUE(has("Targets 1 52 -1 53 0 0"));
    EXPECT_TRUE(has("TargetFlags 6"));
    // Once for the back buffer set by name, and once for the repeat in which a client passes no
    // surfaces.
    EXPECT_EQ(2, std::count(directCalls.begin(), directCalls.end(), "Targets 1 90 -1 91 0 0"));
    EXPECT_EQ(1, direct.CountCalls("PresentWith"));
    EXPECT_EQ(3, direct.CountCalls("DestroySurface"));
    // The two lights outside the range are not asked of the direct device, so a client that
    // matches this log has held them back.
    EXPECT_EQ(1, direct.CountCalls("Light"));
    EXPECT_EQ((std::vector<std::string>{"grass", ""}), direct.m_CallLogNames);

    for (unsigned flags : {unsigned(kGfxClientThreaded), 0u})
    {
        SCOPED_TRACE(flags ? "threaded" : "without a thread");
        LogCapture quiet;
        GfxDevice* device = CreateClientGfxDevice(kGfxRendererMetal, flags, 0, nullptr);
        ASSERT_NE(nullptr, device);
        StateRecorder* real = StateRecorder::s_Last;
        // Drops the calls made while the client was starting, which the direct run does not have.
        real->ClearCallLog();
        const std::vector<std::string> answers = RunStateCalls(*device, true);
        // Waits until the worker has carried out what was recorded. Without it the log read next
        // could be short.
        device->FinishRendering();
        std::vector<std::string> calls = real->GetCallLog();
        // The client's own finish, which the direct run did not make.
        calls.erase(std::remove(calls.begin(), calls.end(), "FinishRendering"), calls.end());
        EXPECT_EQ(directCalls, calls);
        EXPECT_EQ(direct.m_CallLogNames, real->m_CallLogNames);

        // The view times the world: row r column c of the model-view is sum over k of view(r,k) world(k,c),
        // both kept column by column.
        Matrix4x4f world, view;
        // The same values as in RunStateCalls.
        for (int i = 0; i < 16; ++i)
            world[i] = float(i + 1), view[i] = float(i % 5) - 2.0f;
        // Worked out by plain sums here and not with the matrix class, so the check does not lean
        // on its product. The first element is -2 * 1 + 2 * 2 + 1 * 3 + 0 * 4 = 5.
        float modelView[16];
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
            {
                float sum = 0;
                for (int k = 0; k < 4; ++k)
                    sum += view[k * 4 + r] * world[c * 4 + k];
                modelView[c * 4 + r] = sum;
            }
        Matrix4x4f projection;
        for (int i = 0; i < 16; ++i)
            projection[i] = 0.5f * float(16 - i);
        const std::string identity = Join(Matrix4x4f::identity.GetPtr(), 16);
        const std::string identities =
            identity + " / " + identity + " / " + identity + " / " + identity + " / fog -1";
        // Answers given only by a client come first, then the ones shared with the direct run,
        // then the two about destroyed targets. This works because RunStateCalls asks its shared
        // questions in one stretch, with no question for the client alone between them.
        std::vector<std::string> expected = {"3 4 50 60 / 5 6 20 30 on", Join(modelView, 16),
                                             Join(view.GetPtr(), 16), Join(world.GetPtr(), 16),
                                             Join(projection.GetPtr(), 16), Join(view.GetPtr(), 16),
                                             "scissor off", identities, "AB000D", "B0"};
        expected.insert(expected.end(), directAnswers.begin(), directAnswers.end());
        expected.push_back("AD");
        expected.push_back("00");
        EXPECT_EQ(expected, answers);
        delete device;
    }
    // What the direct run answered, worked by hand: the rectangle's bytes start at 3 * 10 + 4.
    EXPECT_EQ((std::vector<std::string>{"captured", "not captured", "34 35 36 37 38 39 40 41", "710", "7200",
                                        "native", "81"}),
              directAnswers);
}

TEST_F(ClientStateForwardingTest, EachTexGenModeNeedsPositionsOrNormalsOnItsUnitOnly)
{
    LogCapture quiet;
    GfxDevice* device = CreateClientGfxDevice(kGfxRendererMetal, 0, 0, nullptr);
    ASSERT_NE(nullptr, device);
    // What each mode takes its coordinates from: the object and eye modes need positions, the
    // sphere and cube modes need normals, and a disabled unit needs neither.
    const struct
    {
        TexGenMode mode;
        bool position, normal;
    } cases[] = {{kTexGenDisabled, false, false},   {kTexGenSphereMap, false, true}, {kTexGenObject, true, false},
                 {kTexGenEyeLinear, true, false},   {kTexGenCubeReflect, false, true},
                 {kTexGenCubeNormal, false, true}};
    for (const auto& c : cases)
        for (const int unit : {0, 7, 31})
        {
            SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " unit " << unit);
            device->SetTextureTransform(unit, kTexDim2D, c.mode, true, Matrix4x4f::identity.GetPtr());
            EXPECT_EQ(c.position, device->IsPositionRequiredForTexGen(unit));
            EXPECT_EQ(c.normal, device->IsNormalRequiredForTexGen(unit));
            // Without a unit the question is about all units together. One unit is in use at a
            // time, so the answer must be the same as for that unit.
            EXPECT_EQ(c.position, device->IsPositionRequiredForTexGen());
            EXPECT_EQ(c.normal, device->IsNormalRequiredForTexGen());
            // Its neighbours and the units past either end need nothing.
            for (const int other : {unit - 1, unit + 1, -1, 32})
            {
                EXPECT_FALSE(device->IsPositionRequiredForTexGen(other)) << other;
                EXPECT_FALSE(device->IsNormalRequiredForTexGen(other)) << other;
            }
            // Switched off again before the next round, or the question about all units would
            // still find this one.
            device->SetTextureTransform(unit, kTexDim2D, kTexGenDisabled, true, Matrix4x4f::identity.GetPtr());
        }
    delete device;
}

TEST_F(ClientStateForwardingTest, AnInvalidDeviceIsHandledBetweenTheFramesEndAndANewBeginning)
{
    // The expected calls depend on three things. A valid device is left alone, an open frame is
    // ended before the device is handled, and the frame is begun again only if the handling
    // succeeded.
    const struct
    {
        bool valid, insideFrame, handled;
        const char* calls;
    } cases[] = {
        {true, true, true, ""},
        {false, true, true, "EndFrame|HandleInvalidState|BeginFrame"},
        {false, true, false, "EndFrame|HandleInvalidState"},
        {false, false, true, "HandleInvalidState"},
    };
    for (unsigned flags : {unsigned(kGfxClientThreaded), 0u})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << (flags ? "threaded" : "without a thread") << " valid " << c.valid
                                            << " inside " << c.insideFrame << " handled " << c.handled);
            LogCapture quiet;
            GfxDevice* device = CreateClientGfxDevice(kGfxRendererMetal, flags, 0, nullptr);
            ASSERT_NE(nullptr, device);
            StateRecorder* real = StateRecorder::s_Last;
            // Chosen before the device is made invalid, because the recorder gives this value as
            // its answer.
            real->handled = c.handled;
            if (c.insideFrame)
                device->BeginFrame();
            // Carries out the BeginFrame above so that it is logged now and removed by the clear
            // below. Otherwise it could appear among the calls to be judged.
            device->FinishRendering();
            real->ClearCallLog();
            // The test changes the real device from its own thread, which is why the client was
            // finished first.
            real->SetValidState(c.valid);
            EXPECT_EQ(c.valid, device->IsValidState());
            // A device that is still valid counts as success without asking it to handle anything.
            EXPECT_EQ(c.valid || c.handled, device->HandleInvalidState());
            device->FinishRendering();
            std::string said;
            for (const std::string& call : real->GetCallLog())
                if (call != "FinishRendering")
                    said += (said.empty() ? "" : "|") + call;
            EXPECT_EQ(c.calls, said);
            // Holds in the failing case as well, since the recorder makes itself valid whatever it
            // answers.
            EXPECT_TRUE(device->IsValidState());
            delete device;
        }
}

TEST_F(ClientStateForwardingTest, TheThreadedClientPresentsAfterDrawingAndTheInlineOneAsTheDeviceDoes)
{
    for (const auto mode : {GfxDevice::kPresentBeforeUpdate, GfxDevice::kPresentAfterDraw})
        for (unsigned flags : {unsigned(kGfxClientThreaded), 0u})
        {
            LogCapture quiet;
            GfxDevice* device = CreateClientGfxDevice(kGfxRendererMetal, flags, 0, nullptr);
            ASSERT_NE(nullptr, device);
            // Set after the client was made, so an inline client must ask the device at the time
            // of the question. A mode copied at creation would be wrong for one of the two.
            StateRecorder::s_Last->SetPresentMode(mode);
            // With a thread the device's own mode does not count: both modes give
            // kPresentAfterDraw.
            EXPECT_EQ(flags != 0 ? GfxDevice::kPresentAfterDraw : mode, device->GetPresentMode()) << flags;
            delete device;
        }
}

// The calls of the real device since the last clear, the client's finish left out.
std::string Said(StateRecorder& real)
{
    // Joins the entries with bars and empties the log, so the next use reports only what came
    // later. The client must be finished before this is called, or calls still waiting would be
    // reported in the next text.
    std::string said;
    for (const std::string& call : real.GetCallLog())
        if (call != "FinishRendering")
            said += (said.empty() ? "" : "|") + call;
    real.ClearCallLog();
    return said;
}

TEST_F(ClientStateForwardingTest, RecordedStateTakesItsPropertiesCurrentValuesAtEachCall)
{
    // The global sheet belongs to the process and not to a client, so it is cleared at the start
    // of each round and again at the end of the test.
    Tintforge::PropertySheet& globals = Tintforge::GetGlobalProperties();
    const Tintforge::FastPropertyName colorName("_RecordedColor_t"), alphaName("_RecordedAlpha_t"),
        redName("_RecordedRed_t"), shineName("_RecordedShine_t");
    for (unsigned flags : {unsigned(kGfxClientThreaded), 0u})
    {
        SCOPED_TRACE(flags ? "threaded" : "without a thread");
        globals.Clear();
        // The colour is set before the recording; the alpha reference and the others only after it.
        globals.SetVector(colorName, Vector4f(1, 2, 3, 4));
        LogCapture quiet;
        GfxDeviceClient* client =
            static_cast<GfxDeviceClient*>(CreateClientGfxDevice(kGfxRendererMetal, flags, 0, nullptr));
        ASSERT_NE(nullptr, client);
        // The client is the engine's current device for the whole round, and is taken off before
        // it is deleted.
        SetGfxDevice(client);
        StateRecorder* real = StateRecorder::s_Last;
        GfxBlendState desc;
        // One changed field is enough: the blend entry starts with 7 and keeps the defaults after
        // it.
        desc.srcBlend = kBlendDstAlpha;
        const DeviceBlendState* blend = client->CreateBlendState(desc);

        Tintforge::VectorVal color;
        // A value with a name is looked up when the list runs, while one without a name, such as
        // the constant below, keeps the number stored in it.
        color.name = colorName;
        Tintforge::FloatVal alpha;
        alpha.name = alphaName;
        Tintforge::VectorVal ambient; // component by component: a named red, constant others
        ambient.val[0].name = redName;
        // Gives 0.5, 1 and 1.5 for the second to fourth component. They stay the same in every
        // expected material entry, while the first follows the named red.
        for (int k = 1; k < 4; ++k)
            ambient.val[k].val = 0.5f * float(k);
        Tintforge::VectorVal constant;
        for (int k = 0; k < 4; ++k)
            constant.val[k].val = float(10 + k);
        Tintforge::FloatVal shininess;
        shininess.name = shineName;
        client->FinishRendering();
        real->ClearCallLog();
        // From here to EndRecording the calls go into the list. They name the properties they
        // depend on, where the plain setters would take finished numbers. No sheet is given with
        // them, so the values come from the global one.
        ASSERT_TRUE(client->BeginRecording());
        client->RecordSetColor(color, nullptr);
        client->RecordSetBlendState(blend, alpha, nullptr);
        client->RecordSetMaterial(ambient, color, constant, constant, shininess, nullptr);
        GfxDisplayList* list = nullptr;
        // Hands the list to the test, which keeps it for the calls below and releases it at the
        // end of the round.
        ASSERT_TRUE(client->EndRecording(&list));
        ASSERT_NE(nullptr, list);
        // Commands after the recording go to the queue again (else the finish below would wait for ever).
        if (flags != 0)
        {
            ASSERT_EQ(&client->GetCommandQueue(), &client->GetCurrentStream());
            ASSERT_TRUE(client->IsCommandMode());
        }
        else
            ASSERT_FALSE(client->IsCommandMode()) << "without a thread the calls go to the device again";
        client->FinishRendering();
        // At this time only the colour has a value. The alpha reference, the red and the shininess
        // have names without a value and read as zero.
        EXPECT_EQ("SetColor 1 2 3 4|Blend 7 0 1 0 0 0 15 0 0 0|"
                  "Material 0 0.5 1 1.5 1 2 3 4 10 11 12 13 10 11 12 13 0",
                  Said(*real))
            << "the recording takes effect at once";

        // For 5 the colour becomes 5 6 7 8, the alpha reference 0.5, the red 10 and the shininess
        // 15. A list that had kept the numbers from its recording would still say 1 2 3 4.
        for (const float v : {5.0f, -2.0f})
        {
            globals.SetVector(colorName, Vector4f(v, 6, 7, 8));
            globals.SetFloat(alphaName, v / 10);
            globals.SetFloat(redName, v * 2);
            globals.SetFloat(shineName, v * 3);
            list->Call();
            client->FinishRendering();
            char expected[256];
            // The alpha reference is printed with nine digits because -2 / 10 is not exact as a
            // float and reads -0.200000003. The other values are whole numbers and need no more
            // than %g.
            std::snprintf(expected, sizeof(expected),
                          "SetColor %g 6 7 8|Blend 7 0 1 0 0 0 15 0 0 %.9g|"
                          "Material %g 0.5 1 1.5 %g 6 7 8 10 11 12 13 10 11 12 13 %g",
                          v, double(v / 10), v * 2, v, v * 3);
            EXPECT_EQ(expected, Said(*real)) << v;
        }
        // Released while the client that recorded it still exists.
        list->Release();
        SetGfxDevice(nullptr);
        delete client;
    }
    globals.Clear();
}

TEST_F(ClientStateForwardingTest, ListsCalledDeeperThanTheWorkerKeepsAreSaidAndSkipped)
{
    for (unsigned flags : {unsigned(kGfxClientThreaded), 0u})
    {
        SCOPED_TRACE(flags ? "threaded" : "without a thread");
        LogCapture log;
        GfxDeviceClient* client =
            static_cast<GfxDeviceClient*>(CreateClientGfxDevice(kGfxRendererMetal, flags, 0, nullptr));
        ASSERT_NE(nullptr, client);
        SetGfxDevice(client);
        StateRecorder* real = StateRecorder::s_Last;
        // Each list calls the one before it; the first sets a colour.
        std::vector<GfxDisplayList*> lists;
        // The colour set by the innermost list is the sign that a call got all the way down.
        const float red[4] = {1, 0, 0, 1};
        // The list at place n - 1 needs n levels: the first sets the colour itself, the second
        // calls the first, and so on up to five.
        for (int depth = 1; depth <= 5; ++depth)
        {
            ASSERT_TRUE(client->BeginRecording());
            if (lists.empty())
                client->SetColor(red);
            else
                lists.back()->Call();
            GfxDisplayList* list = nullptr;
            ASSERT_TRUE(client->EndRecording(&list));
            lists.push_back(list);
        }
        // Recorded calls also take effect while they are recorded, so their device calls and
        // messages are cleared away before the lists are called for the test.
        client->FinishRendering();
        real->ClearCallLog();
        log.Clear();
        for (int depth = 1; depth <= 5; ++depth)
        {
            // Calling the fourth list goes through four levels and still sets the colour. The
            // fifth would need one more, so the innermost list is skipped and the device hears
            // nothing.
            lists[size_t(depth - 1)]->Call();
            client->FinishRendering();
            EXPECT_EQ(depth <= 4 ? "SetColor 1 0 0 1" : "", Said(*real)) << depth;
            // The captured messages are not cleared between rounds. That works because the one
            // list that is too deep comes last.
            EXPECT_EQ(depth > 4, log.Contains("display lists nest deeper than 4")) << depth;
        }
        for (GfxDisplayList* list : lists)
            list->Release();
        SetGfxDevice(nullptr);
        delete client;
    }
}

TEST_F(ClientStateForwardingTest, EndingARecordingThatWasNeverBegunGivesNoList)
{
    LogCapture quiet;
    GfxDeviceClient* client =
        static_cast<GfxDeviceClient*>(CreateClientGfxDevice(kGfxRendererMetal, kGfxClientThreaded, 0, nullptr));
    ASSERT_NE(nullptr, client);
    // An invented address that is not null, so a null afterwards proves that EndRecording wrote to
    // it even though it failed.
    GfxDisplayList* list = reinterpret_cast<GfxDisplayList*>(uintptr_t(0x40));
    EXPECT_FALSE(client->EndRecording(&list));
    EXPECT_EQ(nullptr, list);
    // A caller that wants no list may pass null, and the failed call must cope with that too.
    EXPECT_FALSE(client->EndRecording(nullptr));
    EXPECT_FALSE(client->IsRecording());
    // The refused endings must leave the client able to finish as usual.
    client->FinishRendering();
    delete client;
}

TEST_F(ClientStateForwardingTest, CombinersTheDeviceMadeAreDeletedOnceAndOnesItRefusedNever)
{
    for (unsigned flags : {unsigned(kGfxClientThreaded), 0u})
    {
        SCOPED_TRACE(flags ? "threaded" : "without a thread");
        LogCapture quiet;
        GfxDevice* client = CreateClientGfxDevice(kGfxRendererMetal, flags, 0, nullptr);
        ASSERT_NE(nullptr, client);
        StateRecorder* real = StateRecorder::s_Last;
        real->ClearCallLog();
        Tintforge::TextureBinding binding[1];
        // The recorder numbers the sets it makes. This one becomes 1, the refused one takes no
        // number, and the third request becomes 2.
        TextureCombinersHandle made = client->CreateTextureCombiners(1, binding, nullptr, true, false);
        TextureCombinersHandle refused = client->CreateTextureCombiners(1, binding, nullptr, false, false);
        TextureCombinersHandle second = client->CreateTextureCombiners(1, binding, nullptr, true, true);
        TextureCombinersHandle none;
        // Deleted in another order than made, with a refused and an empty handle among them. The
        // log must then show set 2 before set 1 and nothing for the other two.
        for (TextureCombinersHandle* handle : {&refused, &second, &made, &none})
        {
            client->DeleteTextureCombiners(*handle);
            // Holds for each handle, so the caller cannot pass the number of a deleted set on
            // again.
            EXPECT_FALSE(handle->IsValid());
        }
        client->FinishRendering();
        EXPECT_EQ("Combiners 1 1|Combiners 1 0|Combiners 1 1|DeleteCombiners 2|DeleteCombiners 1", Said(*real));
        // No stage at all is a set too (lighting or vertex colours alone); fewer than none or more stages than
        // the device has units are refused before they reach it.
        TextureCombinersHandle noStage = client->CreateTextureCombiners(0, binding, nullptr, true, false);
        EXPECT_TRUE(noStage.IsValid());
        // One below the lowest permitted count and one above the highest. The log below has no
        // entry for either, so the client itself has refused them.
        for (const int count : {-1, gGraphicsCaps.maxTexUnits + 1})
            EXPECT_FALSE(client->CreateTextureCombiners(count, binding, nullptr, true, false).IsValid()) << count;
        client->DeleteTextureCombiners(noStage);
        client->FinishRendering();
        EXPECT_EQ("Combiners 0 1|DeleteCombiners 3", Said(*real));
        delete client;
    }
}

// Records from descriptions that differ in one field each: each its own, each made once.
template <class Desc, class Create>
void ExpectOneRecordPerDescription(const std::vector<void (*)(Desc&)>& changes, Create create)
{
    // The record for the default description comes first, so the changed ones are also compared
    // with it.
    std::vector<const void*> made = {create(Desc())};
    for (size_t i = 0; i < changes.size(); ++i)
    {
        // Starts from the defaults in every round, so the description differs from them in one
        // field only. A change that sets a field to its default value would therefore fail the
        // test.
        Desc changed;
        changes[i](changed);
        const auto* record = create(changed);
        // A record seen before would mean that the field is left out when descriptions are
        // compared or hashed.
        EXPECT_EQ(made.end(), std::find(made.begin(), made.end(), record)) << "field " << i;
        // The new record must also hold the changed field, not just be another object.
        EXPECT_TRUE(record->sourceState == changed) << "field " << i;
        // Asking again for an equal description must give the same pointer, so states can be
        // compared by address.
        EXPECT_EQ(record, create(changed)) << "field " << i;
        made.push_back(record);
    }
    // Repeated at the end to show that the first record is still found after the others were
    // added.
    EXPECT_EQ(made[0], create(Desc()));
}

TEST_F(ClientStateForwardingTest, StatesDifferingInAnyOneFieldGetRecordsOfTheirOwn)
{
    LogCapture quiet;
    GfxDevice* device = CreateClientGfxDevice(kGfxRendererMetal, 0, 0, nullptr);
    ASSERT_NE(nullptr, device);
    // One change for each blend field that the recorder logs. A field added to a state needs a
    // line of its own here, and the number in a failure message is the place in this list, counted
    // from zero.
    ExpectOneRecordPerDescription<GfxBlendState>(
        {[](GfxBlendState& s) { s.srcBlend = kBlendSrcAlpha; }, [](GfxBlendState& s) { s.dstBlend = kBlendOne; },
         [](GfxBlendState& s) { s.srcBlendAlpha = kBlendZero; }, [](GfxBlendState& s) { s.dstBlendAlpha = kBlendOne; },
         [](GfxBlendState& s) { s.blendOp = kBlendOpSub; }, [](GfxBlendState& s) { s.blendOpAlpha = kBlendOpMin; },
         [](GfxBlendState& s) { s.renderTargetWriteMask = 7; }, [](GfxBlendState& s) { s.alphaTest = kFuncLess; },
         [](GfxBlendState& s) { s.alphaToMask = true; }},
        [&](const GfxBlendState& d) { return device->CreateBlendState(d); });
    ExpectOneRecordPerDescription<GfxDepthState>(
        {[](GfxDepthState& s) { s.depthWrite = false; }, [](GfxDepthState& s) { s.depthFunc = kFuncAlways; }},
        [&](const GfxDepthState& d) { return device->CreateDepthState(d); });
    // Front and back operations are changed to the same value in separate steps, so a comparison
    // that mixed up the two sides would return a record already made.
    ExpectOneRecordPerDescription<GfxStencilState>(
        {[](GfxStencilState& s) { s.stencilEnable = true; }, [](GfxStencilState& s) { s.readMask = 1; },
         [](GfxStencilState& s) { s.writeMask = 2; }, [](GfxStencilState& s) { s.stencilFuncFront = kFuncLess; },
         [](GfxStencilState& s) { s.stencilPassOpFront = kStencilOpZero; },
         [](GfxStencilState& s) { s.stencilFailOpFront = kStencilOpZero; },
         [](GfxStencilState& s) { s.stencilZFailOpFront = kStencilOpZero; },
         [](GfxStencilState& s) { s.stencilFuncBack = kFuncLess; },
         [](GfxStencilState& s) { s.stencilPassOpBack = kStencilOpZero; },
         [](GfxStencilState& s) { s.stencilFailOpBack = kStencilOpZero; },
         [](GfxStencilState& s) { s.stencilZFailOpBack = kStencilOpZero; }},
        [&](const GfxStencilState& d) { return device->CreateStencilState(d); });
    ExpectOneRecordPerDescription<GfxRasterState>(
        {[](GfxRasterState& s) { s.cullMode = kCullOff; }, [](GfxRasterState& s) { s.depthBias = -1; },
         [](GfxRasterState& s) { s.slopeScaledDepthBias = 0.5f; }},
        [&](const GfxRasterState& d) { return device->CreateRasterState(d); });
    delete device;
}

// A back end that cannot be made.
struct NoDevice
{
    // Returning null is how a back end reports that it could not be made.
    static GfxDevice* Create() { return nullptr; }
};
using ClientWithoutADeviceTest = RecorderClientFixture<NoDevice>;

TEST_F(ClientWithoutADeviceTest, NoClientIsMadeAndTheThreadingModeIsDirectAgain)
{
    // Compared with the device after each failed attempt, since a failure must not leave the
    // engine with another one.
    GfxDevice* before = GetUncheckedGfxDevice();
    for (unsigned flags : {unsigned(kGfxClientThreaded), 0u})
    {
        LogCapture quiet;
        EXPECT_EQ(nullptr, CreateClientGfxDevice(kGfxRendererMetal, flags, 0, nullptr)) << flags;
        // Making a client chooses a threading mode, and a failed attempt must not leave the
        // threaded one in place.
        EXPECT_EQ(kGfxThreadingModeDirect, GetGfxThreadingMode()) << flags;
        EXPECT_EQ(before, GetUncheckedGfxDevice()) << flags;
    }
}

// The factory makes an OpenGL ES 3 client the engine's device while its worker starts (the back end's
// start-up reaches the device through it) and any other client not; when the back end cannot be made,
// the engine's device is what it was, or none in place of the client that is gone.
TEST_F(ClientStateForwardingTest, OnlyAnOpenGLES3ClientBecomesTheEnginesDeviceAndAFailedOneLeavesNoneBehind)
{
    // The creator outlives this test once it is set, so the earlier one is remembered and put back
    // at the end.
    const GfxDeviceCreator previousES3 = GetGfxDeviceCreator(kGfxRendererOpenGLES30);
    NullGfxDevice engineDevice;
    // Both renderers are tried with success and with failure. With Metal the engine's device stays
    // as it was in both cases, while with OpenGL ES 3 it is the client or, after a failure,
    // nothing.
    const struct
    {
        GfxDeviceRenderer renderer;
        bool made;
        const char* expected; // "before", "client" or "none"
    } cases[] = {{kGfxRendererMetal, true, "before"},
                 {kGfxRendererMetal, false, "before"},
                 {kGfxRendererOpenGLES30, true, "client"},
                 {kGfxRendererOpenGLES30, false, "none"}};
    for (const auto& c : cases)
        for (unsigned flags : {unsigned(kGfxClientThreaded), 0u})
        {
            SCOPED_TRACE(testing::Message() << "renderer " << int(c.renderer) << (c.made ? " made" : " not made")
                                            << (flags ? " threaded" : " without a thread"));
            SetGfxDeviceCreator(c.renderer, c.made ? &StateRecorder::Create : &NoDevice::Create);
            // Put back at the start of every round, because the round before leaves no device set.
            SetGfxDevice(&engineDevice);
            LogCapture quiet;
            GfxDevice* client = CreateClientGfxDevice(c.renderer, flags, 0, nullptr);
            EXPECT_EQ(c.made, client != nullptr);
            // The expected pointer is chosen after the client is made, because in one case it is
            // the client itself.
            GfxDevice* const expected = std::string(c.expected) == "before"   ? &engineDevice
                                        : std::string(c.expected) == "client" ? client
                                                                              : nullptr;
            EXPECT_EQ(expected, GetUncheckedGfxDevice());
            // The current device may be the client, so it is taken off first. Deleting a null
            // client in the failed cases does nothing.
            SetGfxDevice(nullptr);
            delete client;
        }
    SetGfxDeviceCreator(kGfxRendererOpenGLES30, previousES3);
}

// A back end with facts unlike the null device's: clip space with depth from 0 to 1, half-texel offsets.
class FactsRecorder : public NullGfxDevice
{
public:
    // Create takes no arguments, so the test chooses the facts through these two values before it
    // makes a client. They keep their setting until they are changed again.
    static inline bool s_OpenGLCoords = false;
    static inline GfxDeviceRenderer s_Renderer = kGfxRendererOpenGLES20Desktop;
    static inline FactsRecorder* s_Last = nullptr;
    static GfxDevice* Create()
    {
        FactsRecorder* device = new FactsRecorder();
        s_Last = device;
        // The facts are in place before the device is handed out, so a client that copies them
        // while starting gets the right ones. Depth format 2, three buffered frames and the
        // half-texel offset are the same for every device made here.
        device->m_Renderer = s_Renderer;
        device->m_UsesOpenGLTextureCoords = s_OpenGLCoords;
        device->m_UsesHalfTexelOffset = true;
        device->m_MaxBufferedFrames = 3;
        device->m_FramebufferDepthFormat = 2;
        return device;
    }
};
using ClientFactsTest = RecorderClientFixture<FactsRecorder>;

std::string JoinMatrix(const Matrix4x4f& m)
{
    return Join(m.GetPtr(), 16);
}

// The client prepares the programs' built-in values on the caller's side: the matrices, lights and ambient it
// keeps are the ones a program gets, and the device facts it copied decide the projection's form.
TEST_F(ClientFactsTest, TheClientKeepsTheBuiltInMatricesLightsAndAmbientInTheRealDevicesConventions)
{
    Matrix4x4f projection, view;
    // The projection counts from 1 to 16, so the rows of column c hold 4c + 1 to 4c + 4 and the
    // expected results can be written down directly.
    for (int i = 0; i < 16; ++i)
    {
        projection[i] = float(i + 1);
        view[i] = float(i % 3) - 1.0f;
    }
    for (const bool openGLCoords : {false, true})
        for (const bool invert : {false, true})
            for (unsigned flags : {unsigned(kGfxClientThreaded), 0u})
            {
                SCOPED_TRACE(testing::Message() << (openGLCoords ? "OpenGL coordinates" : "depth 0 to 1")
                                                << (invert ? ", inverted" : "") << (flags ? ", threaded" : ""));
                // Must be set before the client is made, because the real device takes it over in
                // Create.
                FactsRecorder::s_OpenGLCoords = openGLCoords;
                LogCapture quiet;
                GfxDevice* client = CreateClientGfxDevice(kGfxRendererMetal, flags, 0, nullptr);
                ASSERT_NE(nullptr, client);
                // Metal was asked for, but the client has to report the renderer of the real
                // device behind it.
                EXPECT_EQ(kGfxRendererOpenGLES20Desktop, client->GetRenderer());
                EXPECT_EQ(openGLCoords, client->UsesOpenGLTextureCoords());
                EXPECT_TRUE(client->UsesHalfTexelOffset());
                EXPECT_EQ(3, client->GetMaxBufferedFrames());
                EXPECT_EQ(2, client->GetFramebufferDepthFormat());
                client->SetMaxBufferedFrames(5);
                // The client must answer with the new number at once, although the call may not
                // have reached the device yet.
                EXPECT_EQ(5, client->GetMaxBufferedFrames());

                // Set before the projection, so the inversion is in force when the matrix is
                // turned into the device's form.
                client->SetInvertProjectionMatrix(invert);
                client->SetProjectionMatrix(projection);
                client->SetViewMatrix(view.GetPtr());
                // Worked by hand: without OpenGL coordinates each column's depth row becomes the mean of its
                // depth and w rows, and inverting negates its y row.
                Matrix4x4f device = projection;
                if (!openGLCoords)
                    for (int c = 0; c < 4; ++c)
                    {
                        // The depth row holds 4c + 3 and the w row 4c + 4, with the mean 4c + 3.5:
                        // column 1 has 7 and 8 and gets 7.5. This moves depth from the range -1 to
                        // 1 into 0 to 1.
                        device[4 * c + 2] = float(4 * c) + 3.5f;
                        // Stands inside the branch, so with OpenGL coordinates the inversion is
                        // expected to change nothing. Otherwise the y value of column 0 goes from
                        // 2 to -2.
                        if (invert)
                            device[4 * c + 1] = -device[4 * c + 1];
                    }
                // A reference that is taken once and read again after later calls, so the values
                // must be updated in place.
                const BuiltinShaderParamValues& values = client->GetBuiltinParamValues();
                EXPECT_EQ(JoinMatrix(device), Join(client->GetDeviceProjectionMatrix(), 16));
                EXPECT_EQ(JoinMatrix(device), JoinMatrix(values.GetMatrixParam(kShaderMatProj)));
                EXPECT_EQ(JoinMatrix(view), JoinMatrix(values.GetMatrixParam(kShaderMatView)));
                // The combined matrix must use the converted projection and not the one the caller
                // passed in.
                EXPECT_EQ(JoinMatrix(device * view), JoinMatrix(values.GetMatrixParam(kShaderMatViewProj)));

                GfxVertexLight light;
                for (int i = 0; i < 4; ++i)
                    light.color[i] = 0.125f * float(i + 1);
                const float ambient[4] = {0.5f, 0.25f, 0.75f, 1.0f};
                client->SetAmbient(ambient);
                for (int i = 0; i < kMaxSupportedVertexLights; ++i)
                    client->SetLight(i, light);
                // Switches off light 6 and those after it. The lights 0 to 5 keep their colour,
                // and the loop below checks the border between them.
                client->DisableLights(6);
                const float litColor[4] = {0.125f, 0.25f, 0.375f, 0.5f}, dark[4] = {};
                const std::string lit = Join(litColor, 4), unlit = Join(dark, 4);
                for (int i = 0; i < kMaxSupportedVertexLights; ++i)
                {
                    // The light colours follow one another in the enumeration, so the light's
                    // index can be added to the first.
                    const Vector4f c = values.GetVectorParam(kShaderVecLightColor0 + i);
                    const float color[4] = {c.x, c.y, c.z, c.w};
                    EXPECT_EQ(i < 6 ? lit : unlit, Join(color, 4)) << "light " << i;
                }
                // Below the first light: all of them.
                client->DisableLights(-1);
                const Vector4f first = values.GetVectorParam(kShaderVecLightColor0);
                // The colour had no negative parts, so a sum of zero means that every component is
                // zero.
                EXPECT_EQ(0.0f, first.x + first.y + first.z + first.w);
                const Vector4f a = values.GetVectorParam(kShaderVecLightModelAmbient);
                const float ambientNow[4] = {a.x, a.y, a.z, a.w};
                EXPECT_EQ(Join(ambient, 4), Join(ambientNow, 4));

                client->InvalidateState();
                const std::string identity = JoinMatrix(Matrix4x4f::identity);
                // After invalidation the device projection is the identity itself, with no
                // conversion for depth or inversion applied to it.
                EXPECT_EQ(identity, Join(client->GetDeviceProjectionMatrix(), 16));
                EXPECT_EQ(identity, JoinMatrix(values.GetMatrixParam(kShaderMatViewProj)));
                client->FinishRendering();
                delete client;
            }
}

// OpenGL ES 2.0 loses its buffers with its context: after a lost device every buffer must be given again.
TEST_F(ClientFactsTest, AnOpenGLES2DeviceHandledAfterItWasLostMarksEveryBufferLost)
{
    // Both OpenGL ES 2.0 renderers are expected to lose the buffers. The other two show that the
    // loss depends on the renderer and not just on the invalid state.
    const struct
    {
        GfxDeviceRenderer renderer;
        bool lost;
    } cases[] = {{kGfxRendererOpenGLES20Mobile, true},
                 {kGfxRendererOpenGLES20Desktop, true},
                 {kGfxRendererOpenGLES30, false},
                 {kGfxRendererNull, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "renderer " << int(c.renderer));
        FactsRecorder::s_Renderer = c.renderer;
        LogCapture quiet;
        GfxDevice* client = CreateClientGfxDevice(kGfxRendererMetal, kGfxClientThreaded, 0, nullptr);
        // Put back as soon as the client exists, since the value is shared by the whole class and
        // the other test expects this renderer.
        FactsRecorder::s_Renderer = kGfxRendererOpenGLES20Desktop;
        ASSERT_NE(nullptr, client);
        // Two buffers, so that marking just one of them would not pass.
        VBO* buffers[2] = {client->CreateVBO(), client->CreateVBO()};
        uint16_t indices[3] = {0, 1, 2};
        IndexBufferData indexData;
        indexData.indices = indices;
        indexData.count = 3;
        for (VBO* vbo : buffers)
        {
            // The vertex data is empty and the index data holds one triangle. Both buffers get
            // both, so a later loss is not just the state of a buffer that was never given
            // anything.
            vbo->UpdateVertexData(VertexBufferData());
            vbo->UpdateIndexData(indexData);
        }
        // Still valid: nothing is lost.
        EXPECT_TRUE(client->HandleInvalidState());
        EXPECT_FALSE(buffers[1]->IsVertexBufferLost());
        // No command may be under way when the test changes the real device's state from its own
        // thread.
        client->FinishRendering();
        FactsRecorder::s_Last->SetValidState(false);
        // The result does not matter here. What counts is the mark on the buffers afterwards.
        client->HandleInvalidState();
        for (VBO* vbo : buffers)
        {
            EXPECT_EQ(c.lost, vbo->IsVertexBufferLost());
            EXPECT_EQ(c.lost, vbo->IsIndexBufferLost());
            client->DeleteVBO(vbo);
        }
        client->FinishRendering();
        delete client;
    }
}

// One vertex program without values.
class VertexProgramOnly : public ISubPrograms
{
public:
    class Program : public GpuProgram
    {
    public:
        // The stage comes from this field, so a client that asks the program what it is finds a
        // vertex program.
        Program() { m_ImplType = kShaderVertex; }
        void ApplyGpuProgram(const GpuProgramParameters&, const uint8_t*) override {}
    };
    // The argument is ignored and the same program returned each time, so the tests can use an
    // invented address for the sub-program.
    GpuProgram* GetGpuProgram(Tintforge::SubProgram*) override { return &program; }
    GpuProgramParameters* GetReadyParams(Tintforge::SubProgram*, int) override
    {
        // Marked ready at every request, so the client does not meet parameters that are still
        // unprepared.
        params.MakeReady();
        return &params;
    }
    const ChannelAssigns* GetChannels(Tintforge::SubProgram*) override { return nullptr; }
    // Program and parameters are handed out by address, so this object must live as long as a
    // client may use them.
    Program program;
    GpuProgramParameters params;
};

TEST_F(ClientStateForwardingTest, CallingAListLeavesTheShaderStagesItSetAndKeepsThoseOfAListThatSetNone)
{
    VertexProgramOnly subPrograms;
    // The interface is shared by the process. The earlier one goes back at the end of the test,
    // before the local object it was replaced with disappears.
    ISubPrograms* previous = GetISubPrograms();
    SetISubPrograms(&subPrograms);
    Tintforge::SubProgram* vertexOnly[kShaderTypeCount] = {};
    // One place per shader stage, with only the vertex stage filled. The address is invented,
    // which is fine because VertexProgramOnly does not look at it.
    vertexOnly[kShaderVertex] = reinterpret_cast<Tintforge::SubProgram*>(uintptr_t(0x10));
    Tintforge::SubProgram* none[kShaderTypeCount] = {};
    for (unsigned flags : {unsigned(kGfxClientThreaded), 0u})
    {
        SCOPED_TRACE(flags ? "threaded" : "without a thread");
        LogCapture quiet;
        GfxDeviceClient* client =
            static_cast<GfxDeviceClient*>(CreateClientGfxDevice(kGfxRendererMetal, flags, 0, nullptr));
        ASSERT_NE(nullptr, client);
        SetGfxDevice(client);
        GfxDisplayList* withShaders = nullptr;
        ASSERT_TRUE(client->BeginRecording());
        // Made while recording, so the list remembers the vertex stage as one it has set.
        client->SetShadersMainThread(vertexOnly, nullptr);
        ASSERT_TRUE(client->EndRecording(&withShaders));
        GfxDisplayList* withoutShaders = nullptr;
        ASSERT_TRUE(client->BeginRecording());
        const float red[4] = {1, 0, 0, 1};
        // This list touches no shaders, so calling it must leave the active stages as they are.
        client->SetColor(red);
        ASSERT_TRUE(client->EndRecording(&withoutShaders));

        // The recording above has already set the vertex stage on the client. It is cleared here
        // so that the following check shows the effect of calling the list.
        client->SetShadersMainThread(none, nullptr);
        EXPECT_FALSE(client->IsShaderActive(kShaderVertex));
        withShaders->Call();
        EXPECT_TRUE(client->IsShaderActive(kShaderVertex));
        EXPECT_FALSE(client->IsShaderActive(kShaderFragment));
        withoutShaders->Call();
        EXPECT_TRUE(client->IsShaderActive(kShaderVertex)) << "a list that set no shaders keeps the stages";
        // The second half of the proof: after no stage is active, the list without shaders must
        // not bring the vertex stage back. A list that stored the state of its recording would do
        // so.
        client->SetShadersMainThread(none, nullptr);
        withoutShaders->Call();
        EXPECT_FALSE(client->IsShaderActive(kShaderVertex));
        withShaders->Release();
        withoutShaders->Release();
        client->FinishRendering();
        SetGfxDevice(nullptr);
        delete client;
    }
    SetISubPrograms(previous);
}

// A vertex program makes its own coordinates: while one is bound no unit needs positions or normals.
TEST_F(ClientStateForwardingTest, TexGenNeedsNothingWhileAVertexProgramIsBound)
{
    VertexProgramOnly subPrograms;
    ISubPrograms* previous = GetISubPrograms();
    SetISubPrograms(&subPrograms);
    Tintforge::SubProgram* vertexOnly[kShaderTypeCount] = {};
    vertexOnly[kShaderVertex] = reinterpret_cast<Tintforge::SubProgram*>(uintptr_t(0x10));
    Tintforge::SubProgram* none[kShaderTypeCount] = {};
    LogCapture quiet;
    GfxDevice* client = CreateClientGfxDevice(kGfxRendererMetal, 0, 0, nullptr);
    ASSERT_NE(nullptr, client);
    // Unit 2 needs positions and unit 3 needs normals while no vertex program is bound.
    client->SetTextureTransform(2, kTexDim2D, kTexGenObject, true, Matrix4x4f::identity.GetPtr());
    client->SetTextureTransform(3, kTexDim2D, kTexGenSphereMap, true, Matrix4x4f::identity.GetPtr());
    // The coordinate modes are set once, before the loop. In the second round both needs must
    // return without setting them again, so binding a program may hide them but not erase them.
    for (const bool bound : {true, false})
    {
        SCOPED_TRACE(bound ? "vertex program bound" : "no program");
        client->SetShadersMainThread(bound ? vertexOnly : none, nullptr);
        EXPECT_EQ(!bound, client->IsPositionRequiredForTexGen(2));
        EXPECT_EQ(!bound, client->IsNormalRequiredForTexGen(3));
        EXPECT_EQ(!bound, client->IsPositionRequiredForTexGen());
        EXPECT_EQ(!bound, client->IsNormalRequiredForTexGen());
    }
    delete client;
    SetISubPrograms(previous);
}

TEST_F(ClientStateForwardingTest, AFreshClientAnswersTheStartingState)
{
    for (unsigned flags : {unsigned(kGfxClientThreaded), 0u})
    {
        SCOPED_TRACE(flags ? "threaded" : "without a thread");
        LogCapture quiet;
        GfxDeviceClient* client =
            static_cast<GfxDeviceClient*>(CreateClientGfxDevice(kGfxRendererMetal, flags, 0, nullptr));
        ASSERT_NE(nullptr, client);
        // Filled with nines, so zeros afterwards show that the client wrote an answer and did not
        // leave the arrays alone.
        int viewport[4] = {9, 9, 9, 9}, scissor[4] = {9, 9, 9, 9};
        client->GetViewport(viewport);
        client->GetScissorRect(scissor);
        EXPECT_EQ("0 0 0 0 / 0 0 0 0", Join(viewport, 4) + " / " + Join(scissor, 4));
        EXPECT_FALSE(client->IsScissorEnabled());
        EXPECT_FALSE(client->GetWireframe());
        EXPECT_FALSE(client->GetSRGBWrite());
        EXPECT_FALSE(client->IsRecording());
        // Commands are queued only when there is a thread to take them.
        EXPECT_EQ(flags != 0, client->IsCommandMode());
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(nullptr, client->GetActiveRenderColorSurface(i).object) << i;
        EXPECT_EQ(nullptr, client->GetActiveRenderDepthSurface().object);
        EXPECT_FALSE(client->IsPositionRequiredForTexGen());
        EXPECT_FALSE(client->IsNormalRequiredForTexGen());
        for (int stage = 0; stage < kShaderTypeCount; ++stage)
            EXPECT_FALSE(client->IsShaderActive(ShaderType(stage))) << stage;
        // Fences count from one with a thread; without one there are none.
        EXPECT_EQ(flags != 0 ? 1u : 0u, client->GetNextCPUFence());
        // Looking at the next fence must not use it up: the first inserted fence has the number
        // just answered. Without a thread both calls give zero.
        EXPECT_EQ(flags != 0 ? 1u : 0u, client->InsertCPUFence());
        client->FinishRendering();
        delete client;
    }
}
} // namespace
