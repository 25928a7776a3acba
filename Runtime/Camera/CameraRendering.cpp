// Camera rendering: the render path, one render of the culled results with its script callbacks, the
// render target, viewport, matrices and built-in shader values, the clear, standalone and stereo renders.
#include <algorithm>
#include <cmath>

#include "External/tintforge/Library/BuiltinShaderParamNames.h"
#include "External/tintforge/Library/ShaderKeywords.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCanvasSeam.h"
#include "Runtime/Camera/CameraEffectServices.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderLoops/ReplacementRenderLoop.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraServices.h"
#include "Runtime/Camera/ViewportUtility.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const float kPi = 3.14159265358979323846f;
// The render-texture format of depth (code 1).
const int kCameraDepthRTFormat = 1;

// Without camera settings the level is 0, which the callers read as off: HDR wants exactly 0
// outside the pre-pass, and rendering straight to a multisampled screen wants 2 or more.
int QualityAntiAliasing()
{
    CameraSettings* settings = GetCameraSettings();
    return settings != nullptr ? settings->GetQualityAntiAliasing() : 0;
}

// Soft particles count as off as long as there are no camera settings to ask.
bool QualitySoftParticles()
{
    CameraSettings* settings = GetCameraSettings();
    return settings != nullptr && settings->GetQualitySoftParticles();
}

bool DeviceSupportsMultisampledRT()
{
    return gGraphicsCaps.hasMultiSample;
}

// A name whose slot is negative is skipped without a word, so callers can set each value without
// asking first whether it has a place.
void SetBuiltinVector(GfxDevice& device, const BuiltinVectorSlot& name, const Vector4f& value)
{
    const int slot = name.Get();
    if (slot >= 0)
        device.GetBuiltinParamValues().SetVectorParam(slot, value);
}

// The camera's placement without its scale, in either direction, or identity when there is no game
// object or transform. Scale has to stay out, as shaders use these matrices to turn depth back
// into world positions and would get stretched distances. It reads the transform itself, so a view
// matrix set on the camera by hand does not show up here.
Matrix4x4f TransformMatrix(const Camera& camera, bool worldToLocal)
{
    Matrix4x4f m;
    m.SetIdentity();
    Velto::GameObject* go = camera.GetGameObjectPtr();
    if (go != nullptr && go->QueryComponentTransform() != nullptr)
        m = worldToLocal ? go->GetTransform().GetWorldToLocalMatrixNoScale()
                         : go->GetTransform().GetLocalToWorldMatrixNoScale();
    return m;
}
} // namespace

// The two HDR warnings of awake read these.
int GetQualityAntiAliasing()
{
    return QualityAntiAliasing();
}

// The device is fetched unchecked because the question may come before one exists; the answer is
// then no.
bool DeviceSupportsHDRRenderTexture()
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return false;
    const int format = device->GetDefaultHDRRTFormat();
    // The range test guards the table lookup behind it: a negative or too large format stops the
    // && before the array is indexed.
    return format >= 0 && format < kRTFormatCount && gGraphicsCaps.supportsRenderTextureFormat[format];
}

// ---- Render path ----------------------------------------------------------------------------------------

int Camera::CalculateRenderingPath() const
{
    // Works out the path in falling steps and leaves m_RenderingPath as it was set. The order
    // matters, since each test looks at what the one before it left: an orthographic camera asking
    // for the pre-pass falls to forward, and if shaderCaps is below 20 the next test takes it on
    // to vertex. Code that needs the path in use must call this and not read the field.
    int path = m_RenderingPath;
    if (path == kRenderPathUsePlayerSettings)
    {
        CameraSettings* settings = GetCameraSettings();
        path = settings != nullptr ? settings->GetPlayerRenderingPath() : kRenderPathForward;
    }
    if (path == kRenderPathPrePass &&
        (!gGraphicsCaps.hasPrePassRenderLoop || m_Orthographic || !gGraphicsCaps.hasRenderToTexture))
        path = kRenderPathForward;
    if (path == kRenderPathForward && gGraphicsCaps.shaderCaps < 20)
        path = kRenderPathVertex;
    return path;
}

// ---- Render ---------------------------------------------------------------------------------------------

void Camera::Render(CullResults& results, int renderFlags)
{
    // The results must come from a finished cull. An invalid camera or uncalled cull ends the
    // render before any state is touched.
    if (!IsValidToRender() || !results.isCulled)
        return;
    // Scripts run in the middle of a render, through the messages DoRender sends, and may ask this
    // same camera to render again. A nested call would replace the targets and depth textures the
    // outer one is still using, so it is logged and dropped.
    if (m_IsRendering)
    {
        VELTO_LOG("Attempting to render from a camera that is currently rendering. Create a copy of the "
                            "camera (Camear.CopyFrom) if you wish to do this.",
                            kScriptingWarning, GetInstanceID());
        return;
    }
    m_IsRendering = 1;

    const Vector3f position = GetPosition();
    const TimeManager* time = GetTimeManagerPtr();
    // Distance moved since this camera's last render times the inverse frame time: 0.5 units at 50
    // per second gives 25 units per second. Without a time manager the velocity is 0. The position
    // is stored straight after, so a second render in the same frame measures from the first.
    m_Velocity = (position - m_LastPosition) * (time != nullptr ? time->GetInvDeltaTime() : 0.0f);
    m_LastPosition = position;
    GetRenderManager().SetCurrentCamera(this);

    // The depth textures come first because drawing them binds their own targets and runs
    // SetupRender(0). The full SetupRender after them chooses this render's target and writes its
    // matrices and shader values again, and is the one that prepares the image filters.
    UpdateDepthTextures(results);
    SetupRender(renderFlags | kRenderFlagPrepareImageFilters);
    DoRender(results, renderFlags);
    if ((renderFlags & kRenderFlagStandalone) || GetEnabled())
    {
        // A render with a replacement shader leaves out the scripts' object callbacks but still
        // goes through the image filters.
        if (results.shaderReplaceData.replacementShader == nullptr)
            DoRenderPostLayers();
        if (m_RenderLoop != nullptr)
            RenderImageFilters(*m_RenderLoop, GetTargetTexture(), false);
    }
    // SetupRender may have put a filter target here. The filters have run by now, so the camera
    // points at its own target again before the GUI layer is drawn.
    m_CurrentTargetTexture = GetTargetTexture();
    m_IsRendering = 0;

    const bool explicitReplace = (renderFlags & kRenderFlagExplicitShaderReplace) != 0;
    // Both branches refuse an explicit shader replacement; beyond that the GUI layer is drawn for
    // a standalone render or an enabled camera. A disabled camera rendered by hand therefore still
    // gets its GUI.
    if ((renderFlags & kRenderFlagStandalone) ? !explicitReplace : (GetEnabled() && !explicitReplace))
        DoRenderGUILayer();
    // The flag lets several renders share one set of intermediate renderers: RenderStereo passes
    // it for the first eye, so the second still finds them and its render clears them.
    if (m_IntermediateRenderers != nullptr && (renderFlags & kRenderFlagDontClearIntermediate) == 0)
        m_IntermediateRenderers->Clear(0);
    if (m_RenderLoop != nullptr)
        CleanupAfterRenderLoop(*m_RenderLoop);
    // Kept to the end, since the render loop and the image filters may sample these textures until
    // they are done.
    CleanupDepthTextures();
}

void Camera::DoRender(CullResults& results, int renderFlags)
{
    if (!IsValidToRender())
        return;
    // An explicit replacement render sends neither the pre-render nor the post-render message.
    // Both are tied to this one flag, so scripts get the pair or nothing.
    const bool callbacks = (renderFlags & kRenderFlagExplicitShaderReplace) == 0;
    if (callbacks)
        if (Velto::GameObject* go = GetGameObjectPtr())
        {
            MessageData data;
            go->SendMessageAny(kPreRender, data);
        }
    // The path is taken from the cull parameters and not worked out anew, so the loop draws by the
    // same path the results were culled for, even if a pre-render script has just changed the
    // camera's setting.
    if (m_RenderLoop != nullptr)
        DoRenderLoop(*m_RenderLoop, results.sceneCullParameters.renderPath, results, false);
    if (callbacks)
        if (Velto::GameObject* go = GetGameObjectPtr())
        {
            MessageData data;
            go->SendMessageAny(kPostRender, data);
        }
    GfxDevice& device = GetGfxDevice();
    // The loop can leave normalization and back-face state from its last object on the device;
    // this puts it back to the neutral setting for whatever draws next.
    device.SetNormalizationBackface(kNormalizationDisabled, false);
    // Shaders whose programs failed during the loop become the error shader (the shader module's step).
    CallPlayerLoopHook(kPlayerLoopHookHandleShadersWithErrors);
}

void Camera::DoRenderPostLayers()
{
    // Flares come with the flare layer; then the scripts' "OnRenderObject".
    GetRenderManager().InvokeOnRenderObjectCallbacks();
}

namespace
{
// One renderer shared by all cameras. While it is null, DoRenderGUILayer does nothing.
CameraGUILayerRenderer s_GUILayerRenderer = nullptr;
}

void SetCameraGUILayerRenderer(CameraGUILayerRenderer renderer)
{
    s_GUILayerRenderer = renderer;
}

void Camera::DoRenderGUILayer()
{
    if (s_GUILayerRenderer != nullptr)
        s_GUILayerRenderer(*this);
}

// ---- Setup ----------------------------------------------------------------------------------------------

bool Camera::CalculateUsingHDR() const
{
    // Antialiasing and HDR exclude each other except in the pre-pass, which renders into a texture
    // with a sample count of 1 whatever the quality level says. With a level of 4 a forward camera
    // gets no HDR, while a pre-pass camera does.
    return m_HDR && DeviceSupportsHDRRenderTexture() &&
           (QualityAntiAliasing() == 0 || CalculateRenderingPath() == kRenderPathPrePass);
}

bool Camera::CalculateNeedsToRenderIntoRT() const
{
    // The tests are ranked. The pre-pass needs a texture in any case. After that, multisampling on
    // the screen wins over image filters: with a level of 4 on a device that can multisample the
    // answer is no even when filters are present. Filters decide just when neither applies.
    if (CalculateRenderingPath() == kRenderPathPrePass)
        return true;
    if (DeviceSupportsMultisampledRT() && QualityAntiAliasing() > 1)
        return false;
    return m_RenderLoop != nullptr && GetRenderLoopImageFilters(*m_RenderLoop).HasImageFilter();
}

int Camera::CalculateAntiAliasingForRT() const
{
    // The sample count of the camera's own target texture, if it has one. The answer is 1 with no
    // target, on a device without multisampled textures, and for the pre-pass.
    RenderTexture* target = GetTargetTexture();
    if (target != nullptr && DeviceSupportsMultisampledRT() && CalculateRenderingPath() != kRenderPathPrePass)
        return GetCameraRenderTargets()->GetAntiAliasing(*target);
    return 1;
}

bool Camera::GetUsesScreenForCompositing(bool forceIntoRT) const
{
    // Tells whether the camera should draw straight to the screen, which is possible only with the
    // back buffer as its first colour surface and no texture asked for. It then does so for
    // multisampling, or when its clear flags keep the picture below it, which a separate texture
    // would not contain. A camera that clears its colour has no such need and can start in a
    // filter target.
    RenderSurfaceBase* color0 = m_TargetColorBuffer[0].object;
    if (forceIntoRT || GetTargetTexture() != nullptr || color0 == nullptr || !color0->backBuffer)
        return false;
    if (DeviceSupportsMultisampledRT() && QualityAntiAliasing() >= 2)
        return true;
    return m_ClearFlags != kSkybox && m_ClearFlags != kSolidColor;
}

// Chooses the target and writes viewport, matrices and shader values to the device. With flags of
// 0 no target is bound and no filter target is prepared, which is what the depth textures and
// RestoreRenderState rely on: they bind their own target and want just the camera's values.
void Camera::SetupRender(int renderFlags)
{
    GfxDevice& device = GetGfxDevice();
    m_UsingHDR = CalculateUsingHDR() ? 1 : 0;
    const bool needsRT = CalculateNeedsToRenderIntoRT();
    const int antiAliasing = CalculateAntiAliasingForRT();
    ImageFilters* filters = m_RenderLoop != nullptr ? &GetRenderLoopImageFilters(*m_RenderLoop) : nullptr;
    // This has to run before the targets are asked for below. Calls without the flag go on with
    // the filter targets of an earlier call.
    if ((renderFlags & kRenderFlagPrepareImageFilters) && filters != nullptr)
        filters->Prepare(needsRT, m_UsingHDR != 0, antiAliasing);
    m_CurrentTargetTexture = nullptr;
    bool tookChainTarget = false;
    if (filters != nullptr && !GetUsesScreenForCompositing(needsRT))
    {
        if (renderFlags & kRenderFlagSetRenderTargetFinal)
            m_CurrentTargetTexture = filters->GetTargetFinal();
        else
        {
            m_CurrentTargetTexture = filters->GetTargetBeforeOpaque();
            RenderTexture* own = GetTargetTexture();
            // A camera that keeps what is in its target starts its chain from that picture.
            if (m_CurrentTargetTexture != nullptr && own != nullptr &&
                (m_ClearFlags == kDepthOnly || m_ClearFlags == kDontClear))
                ImageFilters::Blit(own, m_CurrentTargetTexture);
        }
        tookChainTarget = m_CurrentTargetTexture != nullptr;
    }
    // Three cases end up here: there is no render loop, the camera composites on the screen, or
    // the filters gave no target. In each of them the camera's own target is used, which may be
    // null for the screen.
    if (!tookChainTarget)
        m_CurrentTargetTexture = GetTargetTexture();

    // Written in place into the render manager's viewport, which belongs to the camera being
    // rendered, so callers make this camera the current one first.
    int* viewport = GetRenderManager().GetCurrentViewPortWriteable();
    RectfToViewport(GetCameraRect(false), viewport);

    if (renderFlags & kRenderFlagSetRenderTarget)
    {
        // A secondary display would be selected here; this platform has none.
        CameraRenderTargets* targets = GetCameraRenderTargets();
        // If the texture cannot be had, the field becomes null and ApplyRenderTexture binds the
        // camera's own surfaces instead.
        if (m_CurrentTargetTexture != nullptr)
            m_CurrentTargetTexture = targets != nullptr ? targets->EnsureCreated(m_CurrentTargetTexture) : nullptr;
        RenderSurfaceHandle active = ApplyRenderTexture();
        if (m_TargetDisplay == 0)
        {
            // The flip works on a copy, so the render manager keeps the unflipped viewport. On the
            // back buffer the rectangle is the camera's place on the screen; in a texture it is
            // the camera's render rectangle.
            int rect[4];
            if (active.IsValid() && active.object->backBuffer)
                std::copy(viewport, viewport + 4, rect);
            else
                RectfToViewport(GetRenderRectangle(), rect);
            FlipScreenRectIfNeeded(device, rect);
            device.SetViewport(rect[0], rect[1], rect[2], rect[3]);
        }
    }
    // The shader values come last because some are read back from the device: the sign in
    // _ProjectionParams follows its invert flag, and the clipping plane values are set from it
    // too.
    device.SetProjectionMatrix(GetProjectionMatrix());
    device.SetViewMatrix(GetWorldToCameraMatrix().GetPtr());
    SetCameraShaderProps();
}

// Binds the chosen texture, or failing that the camera's own colour and depth surfaces, and
// returns the first colour surface so that SetupRender can tell the back buffer from a texture.
// The face counts only for a cube map and is -1 otherwise. In the second case
// m_CurrentTargetTexture becomes the texture those surfaces belong to, so the field still tells
// what is bound.
RenderSurfaceHandle Camera::ApplyRenderTexture()
{
    CameraRenderTargets* targets = GetCameraRenderTargets();
    if (m_CurrentTargetTexture != nullptr && targets != nullptr)
    {
        const int face = targets->IsCubemap(*m_CurrentTargetTexture) ? m_CurrentTargetFace : -1;
        targets->SetActive(m_CurrentTargetTexture, face);
        return targets->GetColorSurface(*m_CurrentTargetTexture);
    }
    m_CurrentTargetTexture = m_TargetBuffersOriginatingRT;
    if (targets != nullptr)
        targets->SetActiveSurfaces(m_TargetColorBufferCount, m_TargetColorBuffer, m_TargetDepthBuffer,
                                   m_CurrentTargetTexture);
    else
        GetGfxDevice().SetRenderTargets(m_TargetColorBufferCount, m_TargetColorBuffer, m_TargetDepthBuffer, 0,
                                        kCubeFaceUnknown);
    return m_TargetColorBuffer[0];
}

// The slots are function statics, so each name is turned into a slot on the first call and later
// calls just write values.
void Camera::SetCameraShaderProps()
{
    GfxDevice& device = GetGfxDevice();
    const Vector3f position = GetPosition();
    static const BuiltinVectorSlot kWorldSpaceCameraPos("_WorldSpaceCameraPos");
    SetBuiltinVector(device, kWorldSpaceCameraPos, Vector4f(position.x, position.y, position.z, 0.0f));
    const Matrix4x4f worldToCamera = TransformMatrix(*this, true);
    const Matrix4x4f cameraToWorld = TransformMatrix(*this, false);
    device.GetBuiltinParamValues().SetMatrixParam(kShaderMatWorldToCamera, worldToCamera);
    device.GetBuiltinParamValues().SetMatrixParam(kShaderMatCameraToWorld, cameraToWorld);
    // "_Reflection" is a global material property; it joins once the global property sheet is used here.
    SetClippingPlaneShaderProps(device);

    const TimeManager* time = GetTimeManagerPtr();
    const float t = time != nullptr ? float(time->GetTimeSinceLevelLoad()) : 0.0f;
    static const BuiltinVectorSlot kTime("_Time");
    // The same time at four speeds: at t = 10 this is (0.5, 10, 20, 30).
    SetBuiltinVector(device, kTime, Vector4f(t / 20.0f, t, 2.0f * t, 3.0f * t));
    static const BuiltinVectorSlot kSinTime("_SinTime");
    SetBuiltinVector(device, kSinTime, Vector4f(std::sin(t / 8.0f), std::sin(t / 4.0f), std::sin(t / 2.0f), std::sin(t)));
    static const BuiltinVectorSlot kCosTime("_CosTime");
    SetBuiltinVector(device, kCosTime, Vector4f(std::cos(t / 8.0f), std::cos(t / 4.0f), std::cos(t / 2.0f), std::cos(t)));
    static const BuiltinVectorSlot kPiTime("_PiTime");
    // Wrapping at pi keeps the angles small, so they hold their precision however long the level
    // runs: at t = 4 the first is about 0.858 and the fourth, from 16, about 0.292.
    SetBuiltinVector(device, kPiTime, Vector4f(std::fmod(t, kPi), std::fmod(2.0f * t, kPi), std::fmod(3.0f * t, kPi),
                                                 std::fmod(4.0f * t, kPi)));
    // The clamp keeps the reciprocals finite and steady. A delta of 0, as with no time manager,
    // counts as 0.005 and gives 200; a frame of half a second counts as 0.2 and gives 5.
    const float dt = std::clamp(time != nullptr ? time->GetDeltaTime() : 0.0f, 0.005f, 0.2f);
    const float sdt = std::clamp(time != nullptr ? time->GetSmoothDeltaTime() : 0.0f, 0.005f, 0.2f);
    static const BuiltinVectorSlot kVeltoDeltaTime("velto_DeltaTime");
    SetBuiltinVector(device, kVeltoDeltaTime, Vector4f(dt, 1.0f / dt, sdt, 1.0f / sdt));

    const float nearPlane = GetProjectionNear();
    const float farPlane = GetProjectionFar();
    static const BuiltinVectorSlot kProjectionParams("_ProjectionParams");
    // x is -1 when the device flips the projection. w is what the depth shaders multiply view
    // distance by: with a far plane of 1000, a point 250 away gets a depth of 0.25.
    SetBuiltinVector(device, kProjectionParams,
                     Vector4f(device.GetInvertProjectionMatrix() ? -1.0f : 1.0f, nearPlane, farPlane, 1.0f / farPlane));
    const Rectf screen = GetCameraRect(true);
    static const BuiltinVectorSlot kScreenParams("_ScreenParams");
    SetBuiltinVector(device, kScreenParams,
                     Vector4f(screen.width, screen.height, 1.0f + 1.0f / screen.width, 1.0f + 1.0f / screen.height));
    // Shaders get linear depth as 1 / (x * raw + y). With near 0.3 and far 300 the ratio is 1000,
    // so x = -999 and y = 1000: raw 0 gives 0.001, which is near / far, and raw 1 gives 1. z and w
    // are the same divided by far and yield the distance itself, 0.3 at raw 0. The near plane must
    // not be 0, and the formula holds for a perspective projection.
    const float ratio = farPlane / nearPlane;
    static const BuiltinVectorSlot kZBufferParams("_ZBufferParams");
    SetBuiltinVector(device, kZBufferParams,
                     Vector4f(1.0f - ratio, ratio, (1.0f - ratio) / farPlane, ratio / farPlane));
    const bool linear = RunEngineQuery(kEngineQueryActiveColorSpaceIsLinear);
    // The linear value is what sRGB 0.5 becomes, so both colour spaces show the same middle grey.
    // Alpha is not a colour and stays 0.5.
    const float grey = linear ? 0.214041f : 0.5f;
    static const BuiltinVectorSlot kVeltoColorSpaceGrey("velto_ColorSpaceGrey");
    SetBuiltinVector(device, kVeltoColorSpaceGrey, Vector4f(grey, grey, grey, 0.5f));
}

// ---- Clear and skybox -----------------------------------------------------------------------------------

void Camera::ClearNoSkybox(bool clearColorOnly)
{
    // A skybox camera takes the default branch and clears its colour too, so there is a defined
    // background even if no sky is drawn. Asking for colour only on a depth-only camera leaves an
    // empty mask, and the method returns without touching the device.
    unsigned mask;
    switch (m_ClearFlags)
    {
    case kDepthOnly:
        mask = kGfxClearDepth | kGfxClearStencil;
        break;
    case kDontClear:
        mask = 0;
        break;
    default:
        mask = kGfxClearAll;
        break;
    }
    if (clearColorOnly)
        mask &= kGfxClearColor;
    if (mask == 0)
        return;
    ColorRGBAf color = m_BackGroundColor;
    // The background colour is held as sRGB, so in linear space its three colour channels are
    // converted before the clear. Alpha is passed on unchanged.
    if (RunEngineQuery(kEngineQueryActiveColorSpaceIsLinear))
    {
        color.r = SRGBToLinear(color.r);
        color.g = SRGBToLinear(color.g);
        color.b = SRGBToLinear(color.b);
    }
    GfxDevice& device = GetGfxDevice();
    int rect[4];
    RectfToViewport(GetRenderRectangle(), rect);
    FlipScreenRectIfNeeded(device, rect);
    // A clear does not stop at the viewport, so the scissor limits it to the camera's rectangle.
    // Without it a camera covering part of the target would wipe what others drew beside it. It is
    // switched off again below so that later draws are not cut.
    device.SetScissorRect(rect[0], rect[1], rect[2], rect[3]);
    const float values[4] = {color.r, color.g, color.b, color.a};
    if (CameraRenderTargets* targets = GetCameraRenderTargets())
        targets->Clear(mask, values, 1.0f, 0);
    else
        device.Clear(mask, values, 1.0f, 0);
    device.DisableScissor();
}

// Runs for the skybox clear mode alone. Without render settings nothing is drawn and the cleared
// background colour remains.
void Camera::RenderSkybox()
{
    // No skybox component can be loaded, so the material always comes from the render settings.
    if (m_ClearFlags != kSkybox)
        return;
    if (const RenderSettings* settings = GetRenderSettingsPtr())
        RenderSkyboxMaterial(settings->GetSkyboxMaterial(), *this);
}

// ---- Depth textures -------------------------------------------------------------------------------------

void Camera::UpdateDepthTextures(const CullResults& results)
{
    const int keyword = keywords::kSoftParticlesOn;
    // The keyword is global and may still be on from the last camera, so it is switched off first
    // and then on again if this camera qualifies, either through the pre-pass or through a depth
    // texture of its own.
    g_ShaderKeywords.Disable(keyword);
    const int path = CalculateRenderingPath();
    if (QualitySoftParticles() && path == kRenderPathPrePass)
        g_ShaderKeywords.Enable(keyword);
    int mode = m_DepthTextureMode;
    // With native depth textures the pre-pass has no need of a separate depth pass, so the bit is
    // dropped; without them it is forced on, even if nobody asked for depth. Depth with normals is
    // not drawn here for this path, since the combine shader can make it from the pre-pass
    // buffers.
    if (path == kRenderPathPrePass)
    {
        mode = gGraphicsCaps.hasNativeDepthTexture ? (mode & ~kDepthTexDepthBit) : (mode | kDepthTexDepthBit);
        mode &= ~kDepthTexDepthNormalsBit;
    }
    if (mode == 0 || gGraphicsCaps.shaderCaps < 20 || !gGraphicsCaps.hasRenderToTexture ||
        !gGraphicsCaps.supportsRenderTextureFormat[kCameraDepthRTFormat])
        return;
    if ((mode & kDepthTexDepthBit) && QualitySoftParticles())
        g_ShaderKeywords.Enable(keyword);
    if (!IsValidToRender())
        return;
    bool rendered = false;
    if (mode & kDepthTexDepthBit)
        rendered |= RenderDepthTexture(results, m_DepthTexture, kCameraDepthRTFormat, "Hidden/Camera-DepthTexture",
                                       ColorRGBAf(1, 1, 1, 1), "_CameraDepthTexture");
    // Both clear colours mean "nothing here": white is the far plane in the depth encoding, and
    // (0.5, 0.5, 1, 1) is a normal facing the camera at the far plane.
    if (mode & kDepthTexDepthNormalsBit)
        rendered |= RenderDepthTexture(results, m_DepthNormalsTexture, 0, "Hidden/Camera-DepthNormalTexture",
                                       ColorRGBAf(0.5f, 0.5f, 1, 1), "_CameraDepthNormalsTexture");
    // RenderDepthTexture leaves its own texture bound. On the OpenGL ES renderers the target that
    // its SetupRender(0) call noted in m_CurrentTargetTexture is bound again, but only if a
    // texture was really drawn.
    const int renderer = GetGfxDevice().GetRenderer();
    if (rendered && (renderer == kGfxRendererOpenGLES20Mobile || renderer == kGfxRendererOpenGLES20Desktop ||
                     renderer == kGfxRendererOpenGLES30))
        if (CameraRenderTargets* targets = GetCameraRenderTargets())
            targets->SetActive(m_CurrentTargetTexture, -1);
}

// Draws the scene with a replacement shader into a temporary texture and publishes it under
// `property`. The camera owns the texture through `slot` until CleanupDepthTextures gives it back.
// When the shader is not supported or no buffer is to be had, it returns false and the global
// texture stays as it was.
bool Camera::RenderDepthTexture(const CullResults& results, RenderTexture*& slot, int format, const char* shaderName,
                                const ColorRGBAf& clearColor, const char* property)
{
    CameraEffectServices& services = GetCameraEffectServices();
    Shader* shader = services.FindSupportedShader(shaderName);
    if (shader == nullptr)
        return false;
    // A buffer left from an earlier render goes back before the slot is overwritten, or it would
    // never be released.
    if (slot != nullptr)
        services.ReleaseTempBuffer(slot);
    slot = services.GetTempBuffer(-1, -1, 1, format, 0, 1, 1);
    if (slot == nullptr)
        return false;
    // Filtering would average texels across an outline and make up a depth or normal that belongs
    // to neither surface.
    services.SetPointFiltering(*slot);
    if (!services.IsCreated(*slot))
        services.Create(*slot);
    // The texture is bound and cleared before SetupRender(0), which with no flags sets the
    // camera's matrices and leaves the binding alone.
    services.SetActive(services.GetColorSurface(*slot), services.GetDepthSurface(*slot), slot, 0, false);
    const float color[4] = {clearColor.r, clearColor.g, clearColor.b, clearColor.a};
    services.Clear(kGfxClearAll, color, 1.0f, 0);
    SetupRender(0);
    RenderSceneShaderReplacement(results.nodes, shader, "RenderType");
    GetGfxDevice().SetNormalizationBackface(kNormalizationDisabled, false);
    services.SetGlobalTexture(property, slot);
    return true;
}

// The loop goes over the addresses of the two fields so that it can null them as well as release
// them. Empty slots are passed over, which makes a second call harmless.
void Camera::CleanupDepthTextures()
{
    CameraRenderTargets* targets = GetCameraRenderTargets();
    for (RenderTexture** slot : {&m_DepthTexture, &m_DepthNormalsTexture})
    {
        if (*slot != nullptr && targets != nullptr)
            targets->ReleaseTempBuffer(*slot);
        *slot = nullptr;
    }
}

// ---- Standalone and stereo ------------------------------------------------------------------------------

namespace
{
// What a standalone render changes and must put back. The texture and the camera are kept as
// instance IDs and not as pointers, because scripts run during the render and may destroy either;
// 0 stands for none. The matrices are copies, as the device overwrites its own.
struct CameraRenderOldState
{
    int viewport[4];
    int activeRenderTexture;
    int currentCamera;
    Matrix4x4f world;
    Matrix4x4f view;
    Matrix4x4f projection;
};

// Has to run before the standalone camera becomes the current one, or it would record that camera
// instead of the one being interrupted.
void StoreRenderState(CameraRenderOldState& state)
{
    GfxDevice& device = GetGfxDevice();
    device.GetViewport(state.viewport);
    RenderTexture* active = device.GetActiveRenderTexture();
    CameraRenderTargets* targets = GetCameraRenderTargets();
    state.activeRenderTexture = active != nullptr && targets != nullptr ? targets->GetInstanceID(*active) : 0;
    Camera* camera = GetRenderManager().GetCurrentCameraPtr();
    state.currentCamera = camera != nullptr ? camera->GetInstanceID() : 0;
    state.world = Matrix4x4f(device.GetWorldMatrix());
    state.view = Matrix4x4f(device.GetViewMatrix());
    state.projection = Matrix4x4f(device.GetProjectionMatrix());
}

// The order matters. SetupRender(0) brings back the interrupted camera's shader values but also
// writes its own matrices, so the saved target, viewport and matrices go on after it and win. The
// clipping plane values come last, once the restored matrices are in place. If the camera no
// longer exists, the current camera becomes null and the saved device state is still restored.
void RestoreRenderState(const CameraRenderOldState& state)
{
    GfxDevice& device = GetGfxDevice();
    PPtr<Camera> savedCamera;
    savedCamera.SetInstanceID(state.currentCamera);
    Camera* camera = savedCamera.Resolve();
    GetRenderManager().SetCurrentCamera(camera);
    if (camera != nullptr)
        camera->SetupRender(0);
    if (CameraRenderTargets* targets = GetCameraRenderTargets())
        targets->SetActive(state.activeRenderTexture != 0 ? targets->ResolveRenderTexture(state.activeRenderTexture)
                                                           : nullptr,
                           -1);
    device.SetViewport(state.viewport[0], state.viewport[1], state.viewport[2], state.viewport[3]);
    device.SetProjectionMatrix(state.projection);
    device.SetViewMatrix(state.view.GetPtr());
    device.SetWorldMatrix(state.world.GetPtr());
    SetClippingPlaneShaderProps(device);
}
} // namespace

// Renders one camera on request, outside the normal camera pass or nested in it. It brings
// renderers and canvases up to date, saves the state, culls, renders and puts the state back.
void Camera::StandaloneRender(int renderFlags, Shader* replacementShader, const std::string& replacementTag)
{
    // Renderers and canvases are refreshed before the cull, so that changes a script made just
    // before the call show in the picture. Canvases are aligned with the camera first, since their
    // geometry depends on where they stand.
    RenderManager::UpdateAllRenderers();
    CallPlayerLoopHook(kPlayerLoopHookAlignCanvasRectTransformWithCamera);
    CallPlayerLoopHook(kPlayerLoopHookWillRenderCanvases);
    if (CameraCanvasGeometryEmitter emitCanvases = GetCameraCanvasGeometryEmitter())
        emitCanvases(*this);
    CameraRenderOldState state;
    const bool restore = (renderFlags & kRenderFlagDontRestoreRenderState) == 0;
    if (restore)
        StoreRenderState(state);
    GetRenderManager().SetCurrentCamera(this);
    // An aspect that follows the target is worked out again before culling, as the frustum depends
    // on it.
    if (m_ImplicitAspect)
        ResetAspect();
    CullResults results;
    StandaloneCull(replacementShader, replacementTag, results);

    GfxDevice& device = GetGfxDevice();
    // Only the call that opened the frame closes it. A render requested from inside another
    // camera's frame must leave that frame open.
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
    {
        device.BeginFrame();
        if (!device.IsValidState())
        {
            device.EndFrame();
            return;
        }
    }
    // The standalone flag makes Render draw filters and GUI even for a disabled camera. A
    // replacement shader adds the explicit flag, which turns off the script messages and the GUI
    // layer.
    Render(results, renderFlags | (replacementShader != nullptr ? kRenderFlagStandalone | kRenderFlagExplicitShaderReplace
                                                                 : kRenderFlagStandalone));
    if (restore)
        RestoreRenderState(state);
    if (beganFrame)
        device.EndFrame();
}

// Sets the device up as if this camera were about to render, for a caller that does its own
// drawing. Nothing is saved or restored: the camera stays current and its target stays bound.
void Camera::StandaloneSetup()
{
    GetRenderManager().SetCurrentCamera(this);
    SetupRender(kRenderFlagSetRenderTarget | kRenderFlagPrepareImageFilters);
}

bool Camera::GetStereoEnabled() const
{
    // A camera that draws into a texture is never stereo, whatever the screen can do.
    if (GetTargetTexture() != nullptr)
        return false;
    CameraRenderTargets* targets = GetCameraRenderTargets();
    return targets != nullptr && targets->IsScreenStereoscopic();
}

// Renders the camera once per eye by setting shifted matrices on it and putting the old ones back
// at the end. Both eyes are culled first, each with its own matrices. The culling also runs for a
// disabled camera; the drawing does not.
void Camera::RenderStereo(int renderFlags)
{
    const Matrix4x4f savedView = GetWorldToCameraMatrix();
    const Matrix4x4f savedProjection = GetProjectionMatrix();
    // Setting a matrix by hand marks it as explicit, so whether each was implicit is noted now and
    // restored after the last setter. Otherwise the camera would stop following its transform and
    // lens settings.
    const bool implicitView = m_ImplicitWorldToCameraMatrix != 0;
    const bool implicitProjection = m_ImplicitProjectionMatrix != 0;
    const float n = m_NearClip;
    const float k = -(0.5f * m_StereoSeparation * n / m_StereoConvergence) /
                    (n * std::tan(m_FieldOfView * kPi / 360.0f) * m_Aspect);
    Matrix4x4f views[2];
    Matrix4x4f projections[2];
    CullResults results[2];
    for (int eye = 0; eye < 2; ++eye)
    {
        const float sign = float(2 * eye - 1);
        views[eye] = savedView;
        views[eye][12] += sign * 0.5f * m_StereoSeparation;
        projections[eye] = savedProjection;
        projections[eye][8] += sign * k;
        SetWorldToCameraMatrix(views[eye]);
        SetProjectionMatrix(projections[eye]);
        Cull(results[eye]);
    }
    if (GetEnabled())
    {
        GfxDevice& device = GetGfxDevice();
        for (int eye = 0; eye < 2; ++eye)
        {
            device.SetStereoTarget(StereoscopicEye(eye));
            // The matrices are set a second time because the culling loop ended with those of the
            // second eye.
            SetWorldToCameraMatrix(views[eye]);
            SetProjectionMatrix(projections[eye]);
            Render(results[eye], renderFlags | (eye == 0 ? kRenderFlagDontClearIntermediate : 0));
        }
        // Whatever is drawn after this camera finds the left eye selected again.
        device.SetStereoTarget(kStereoscopicEyeLeft);
    }
    SetWorldToCameraMatrix(savedView);
    SetProjectionMatrix(savedProjection);
    SetImplicitMatrixFlags(implicitView, implicitProjection);
}

// ---- Image filters --------------------------------------------------------------------------------------

void Camera::AddImageFilter(const ImageFilter& filter)
{
    // The filter list lives in the render loop, so without one the call has no effect and the
    // filter is not remembered for later.
    if (m_RenderLoop != nullptr)
        GetRenderLoopImageFilters(*m_RenderLoop).AddImageFilter(filter);
}

void Camera::RemoveImageFilter(const ImageFilter& filter)
{
    // Goes to the same list AddImageFilter uses, and likewise does nothing without a render loop.
    if (m_RenderLoop != nullptr)
        GetRenderLoopImageFilters(*m_RenderLoop).RemoveImageFilter(filter);
}
