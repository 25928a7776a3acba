// The light pre-pass render loop: base pass, depth textures, lighting and final pass.
#include "Runtime/Camera/RenderLoops/PrePassRenderLoop.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "External/tintforge/Library/BuiltinShaderParamNames.h"
#include "External/tintforge/Library/ShaderKeywords.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/ActiveLights.h"
#include "Runtime/Camera/BatchRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraEffectServices.h"
#include "Runtime/Camera/CameraServices.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/LightingServices.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/RenderLoops/RenderLoopCamera.h"
#include "Runtime/Camera/RenderLoops/ReplacementRenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderMaterials.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/ShadowKeywords.h"
#include "Runtime/Camera/ShadowMaps.h"
#include "Runtime/Camera/ViewportUtility.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Math/ColorSpace.h"

namespace
{
// Process-wide hooks, replaced as a whole by SetPrePassShadowHooks. The null default of a hook is
// tested before it is called.
PrePassShadowHooks s_PrePassShadowHooks;

const int kPrePassLightModeBase = 6;  // "PREPASSBASE"
const int kPrePassLightModeFinal = 7; // "PREPASSFINAL"
const int kPrePassARGB32 = 0;
const int kPrePassDepthFormat = 1;

} // namespace

// Takes the distance from the first source that exists: the installed hook, then the culling data
// of this camera, then the quality settings. RenderBasePass uses it to decide which objects are
// too far away to receive shadows.
float PrePassShadowDistance(const RenderLoopContext& context)
{
    if (s_PrePassShadowHooks.shadowDistance != nullptr)
        return s_PrePassShadowHooks.shadowDistance(context);
    if (context.m_ShadowCullData != nullptr)
        return context.m_ShadowCullData->shadowDistance;
    return GetLightingServices().GetQualityShadowDistance();
}

namespace
{
// The sRGB decoding curve: a straight line near black and a power curve above it, so 0.5 becomes
// about 0.214. From 1 upward a plain power of 2.4 takes over; both branches give 1 at 1, so bright
// colours continue without a jump, and 2 becomes about 5.28.
float PrePassToLinear(float c)
{
    if (c <= 0.04045f)
        return c / 12.92f;
    if (c < 1.0f)
        return std::pow((c + 0.055f) / 1.055f, 2.4f);
    return std::pow(c, 2.4f);
}

// Converts the three colour channels when lighting is linear. Alpha is passed through unchanged in
// either case.
ColorRGBAf PrePassLinearised(const ColorRGBAf& c, bool linear)
{
    return linear ? ColorRGBAf(PrePassToLinear(c.r), PrePassToLinear(c.g), PrePassToLinear(c.b), c.a) : c;
}

// A name with a built-in slot is written straight to the device's values; other names go through
// the materials, if those exist. The matrix variant below has no such second route, so a matrix
// name without a slot is ignored.
void SetPrePassBuiltinVector(const char* name, const Vector4f& value)
{
    int slot = -1;
    if (IsVectorBuiltinParam(name, &slot))
        GetGfxDevice().GetBuiltinParamValues().SetVectorParam(slot, value);
    else if (RenderMaterials* materials = GetRenderMaterials())
        materials->SetBuiltinVector(name, value.GetPtr());
}

void SetPrePassBuiltinMatrix(const char* name, const Matrix4x4f& value)
{
    int slot = -1;
    if (IsMatrixBuiltinParam(name, &slot))
        GetGfxDevice().GetBuiltinParamValues().SetMatrixParam(slot, value);
}

void SetPrePassGlobalVector(const char* name, const Vector4f& value)
{
    GetCameraEffectServices().SetGlobalVector(name, value.GetPtr());
}

bool LightmapsModeIsDual()
{
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    return settings != nullptr && settings->GetLightmapsMode() == LightmapSettings::kDualLightmapsMode;
}

bool ProbesExist()
{
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    const LightProbes* probes = settings != nullptr ? settings->GetLightProbes() : nullptr;
    return probes != nullptr && !probes->data.positions.empty();
}

// Intermediate renderers are excluded before their probe flag is asked for. The caller decides
// through `probesUsable` whether probes count at all.
bool IsProbeLit(const BaseRenderer& renderer, bool probesUsable)
{
    return probesUsable && renderer.GetRendererType() != kRendererIntermediate && renderer.UsesLightProbes();
}

void GrowBounds(MinMaxAABB& bounds, const AABB& box)
{
    bounds.Encapsulate(box.GetMin());
    bounds.Encapsulate(box.GetMax());
}

// Recognises the start value set in DoPrePassRenderLoop, minimum +infinity and maximum -infinity,
// which remains when no shadow receiver was added. Shadow rendering is skipped for such bounds.
bool BoundsAreEmpty(const MinMaxAABB& bounds)
{
    const float inf = std::numeric_limits<float>::infinity();
    return (bounds.m_Min.x == inf && bounds.m_Min.y == inf && bounds.m_Min.z == inf) ||
           (bounds.m_Max.x == -inf && bounds.m_Max.y == -inf && bounds.m_Max.z == -inf);
}

// The batching state of one draw: runs of statically batched objects with equal state share a batch.
struct PrePassBatchState
{
    int transformType = -1;
    Velto::Material* material = nullptr;
    Shader* shader = nullptr;
    int subShader = -1;
    float invScale = 0.0f;
    float lodFade = 0.0f;
    int lightmapIndex = -1;
    float lightmapST[4] = {0, 0, 0, 0};
};

// Holds what the steps of one pre-pass share: the context, the object list and the draw order.
// SortAndNumber must run first, because the other steps walk m_PlainRenderPasses. RenderBasePass
// then fills normals, depth and stencil, RenderLighting reads that stencil to limit each light to
// its objects, and RenderFinalPass draws the same objects again with the accumulated light. The
// context and objects are borrowed and must outlive the loop.
class PrePassRenderLoop
{
public:
    PrePassRenderLoop(RenderLoopContext& context, RenderObjectDataContainer& objects)
        : m_Context(&context), m_Objects(&objects), m_PlainRenderPasses(kMemDynamicArray)
    {
    }

    // Sorts the caller's container in place, then numbers it. The indices are valid only while the
    // container keeps its order and size.
    void SortAndNumber()
    {
        std::sort(m_Objects->begin(), m_Objects->end(), RenderPrePassObjectSorter);
        m_PlainRenderPasses.resize_uninitialized(m_Objects->size());
        for (size_t i = 0; i < m_Objects->size(); ++i)
            m_PlainRenderPasses[i] = int32_t(i);
    }

    // A sub-shader already chosen on the entry wins; otherwise the shader's pre-pass path is
    // looked up. -1 means that the object cannot be drawn here: RenderBasePass hands it to the
    // leftover list, and the later steps skip it by asking this same method.
    int PrePassSubShader(const RenderObjectData& entry) const
    {
        if (entry.subShaderIndex != -1)
            return entry.subShaderIndex;
        RenderMaterials* materials = GetRenderMaterials();
        return materials != nullptr && entry.shader != nullptr
                   ? materials->GetPathSubShader(*entry.shader, RenderMaterials::kPathPrepass)
                   : -1;
    }

    RenderTexture* RenderBasePass(RenderTexture* target, const LightingLayers& layers,
                                  RenderObjectDataContainer& leftover, MinMaxAABB& receiverBounds);
    void RenderDepthOwnSurface(RenderTexture* depth);
    void RenderLighting(ActiveLights& lights, RenderTexture* target, TextureID depthTextureId, RenderTexture* normals,
                        RenderTexture*& lightBuffer, const Vector4f& fade, const LightingLayers& layers,
                        MinMaxAABB& receiverBounds, RenderTexture*& mainShadow);
    void RenderFinalPass(RenderTexture* target, RenderTexture* lightBuffer, bool hdr, bool linear);

    RenderLoopContext* m_Context;
    RenderObjectDataContainer* m_Objects;
    BatchRenderer m_BatchRenderer;
    dynamic_array<int32_t> m_PlainRenderPasses;

private:
    RenderTexture* RenderLight(RenderTexture*& lightBuffer, RenderTexture* target,
                               const DeviceStencilState* disabledStencil, const MinMaxAABB& receiverBounds,
                               const Vector4f& fade, const LightingLayers& layers, const ActiveLight& light,
                               bool isMain);
    void RenderLightGeom(const ActiveLight& light, const Vector3f& position, const Matrix4x4f& matrix, bool asQuad);
    static Mesh* LightVolumeMesh(const ActiveLight& light);
    RenderTexture* RenderLightShadow(const ActiveLight& active, const MinMaxAABB& receiverBounds,
                                     const DeviceStencilState* disabledStencil, int quality);
    RenderTexture* MakeLightBuffer(RenderTexture* target, int width, int height);
};

RenderTexture* PrePassRenderLoop::RenderBasePass(RenderTexture* target, const LightingLayers& layers,
                                                 RenderObjectDataContainer& leftover, MinMaxAABB& receiverBounds)
{
    GfxDevice& device = GetGfxDevice();
    CameraEffectServices& services = GetCameraEffectServices();
    RenderMaterials* materials = GetRenderMaterials();
    const float shadowDistance = PrePassShadowDistance(*m_Context);
    device.SetNormalizationBackface(kNormalizationDisabled, false);

    // The base pass replaces the stencil with a value describing the object, which the light draws
    // test later. Write mask 0xEF leaves the bit of value 16 as it was and lets the other seven be
    // written.
    GfxStencilState stencil;
    stencil.stencilEnable = true;
    stencil.readMask = 255;
    stencil.writeMask = 0xEF;
    stencil.stencilPassOpFront = stencil.stencilPassOpBack = kStencilOpReplace;
    const DeviceStencilState* stencilState = device.CreateStencilState(stencil);

    RenderTexture* normals = services.GetTempBuffer(-1, -1, 0, kPrePassARGB32, 0, 1, 1);
    if (normals != nullptr)
    {
        services.SetPointFiltering(*normals);
        if (!services.IsCreated(*normals))
            services.Create(*normals);
        // The normals buffer is paired with the target's own depth surface, so depth and stencil
        // written here stay available to the lighting and final passes. With clear flags of 4 only
        // colour is cleared, which keeps the depth already in the target; otherwise everything is
        // cleared.
        const bool keepDepth = m_Context->m_Camera != nullptr && m_Context->m_Camera->GetClearFlags() == 4;
        services.SetActive(services.GetColorSurface(*normals),
                           target != nullptr ? services.GetDepthSurface(*target) : RenderSurfaceHandle(), normals,
                           keepDepth ? 4 : 12, false);
        const float black[4] = {0, 0, 0, 0};
        services.Clear(keepDepth ? kGfxClearColor : kGfxClearAll, black, 1.0f, 0);
        // The buffer is handed to the render loop's list of temporary buffers and not released
        // here, since later steps and the caller still read it.
        AddRenderLoopTempBuffer(m_Context->m_RenderLoop, normals);
    }
    device.SetViewMatrix(m_Context->m_CurCameraMatrix.GetPtr());

    const bool probesUsable = ProbesExist() && !LightmapsModeIsDual();
    leftover.reserve(leftover.size() + m_Objects->size() / 16);
    const Matrix4x4f& view = m_Context->m_CurCameraMatrix;
    PrePassBatchState previous;
    int runCounter = 0;
    int previousPass = -1;
    int previousRef = -1;
    // Kept across objects: the third object of a batch run on is drawn with the pass its run set up.
    const ChannelAssigns* channels = nullptr;
    for (int32_t index : m_PlainRenderPasses)
    {
        RenderObjectData& entry = (*m_Objects)[size_t(index)];
        VisibleNode& node = *entry.visibleNode;
        BaseRenderer& renderer = *node.renderer;
        // Without a normals buffer there is nothing to draw into, so every object is treated as
        // having no pre-pass sub-shader and goes to the leftover list.
        const int subShader = normals != nullptr ? PrePassSubShader(entry) : -1;
        const Vector3f extent = node.worldAABB.GetExtent();
        // How far the world box reaches along the view's depth axis: the box extents weighted by
        // the absolute values of the view matrix's third row. An axis-aligned view looking along z
        // gives just extent.z.
        const float reach = std::fabs(view.Get(2, 0)) * extent.x + std::fabs(view.Get(2, 1)) * extent.y +
                            std::fabs(view.Get(2, 2)) * extent.z;
        // An object counts as beyond only if its near side is past the shadow distance. With a
        // shadow distance of 50 and a reach of 5, an object at 60 is beyond (55), while one at 52
        // is not (47) and can still receive shadows.
        const bool beyond = entry.distanceAlongView > shadowDistance && entry.distanceAlongView - reach > shadowDistance;
        const bool receives = !beyond && renderer.GetReceiveShadows();
        if (subShader == -1 || materials == nullptr)
        {
            // Leftover objects also widen the receiver bounds, so the shadow maps made during
            // lighting cover them although this loop does not draw them.
            if (receives)
                GrowBounds(receiverBounds, node.worldAABB);
            leftover.push_back(entry);
            continue;
        }

        const bool staticBatched = renderer.GetStaticBatchIndex() != 0;
        // Only static-batched objects can extend a run; others restart it and flush. Lightmap
        // index and transform are not compared, because this pass binds no lightmaps, unlike the
        // final pass.
        if (staticBatched && previous.transformType == node.transformType && previous.material == entry.material &&
            previous.shader == entry.shader && previous.subShader == subShader &&
            std::fabs(previous.invScale - node.invScale) <= 1e-6f && std::fabs(previous.lodFade - node.lodFade) <= 0.0625f)
            ++runCounter;
        else
        {
            m_BatchRenderer.Flush();
            runCounter = 0;
            previous.transformType = node.transformType;
            previous.material = entry.material;
            previous.shader = entry.shader;
            previous.subShader = subShader;
            previous.invScale = node.invScale;
            previous.lodFade = node.lodFade;
        }
        SetObjectScale(device, node.lodFade, node.invScale);
        renderer.ApplyCustomProperties(*entry.material, entry.shader, subShader);

        const bool lightmapped = renderer.IsLightmappedForRendering();
        // The stencil value records what lighting needs to know: that an object is there, whether
        // it takes its light from neither lightmap nor probes, and whether it lies beyond the
        // shadow distance. The layer bit is added below.
        const int ref0 = kPrePassStencilObject |
                         (lightmapped || IsProbeLit(renderer, probesUsable) ? 0 : kPrePassStencilRealtimeLit) |
                         (beyond ? kPrePassStencilBeyondShadowDistance : 0);
        const int layer = renderer.GetLayer();
        // A layer has a bit only if some light excludes it and a bit was free; -1 adds nothing. A
        // layer holding bit 3 adds 8 to the reference value.
        const int bit = layer >= 0 && layer < 32 ? layers.layerToStencilBit[layer] : -1;
        const int ref = ref0 | (bit >= 0 ? 1 << bit : 0);
        const int passCount = materials->GetPassCount(*entry.shader, subShader);
        for (int j = 0; j < passCount; ++j)
        {
            if (materials->GetPassInfo(*entry.shader, subShader, j).lightMode != kPrePassLightModeBase)
                continue;
            bool setUp = runCounter <= 1;
            // A different pass or stencil value ends the batch even inside a run, because one
            // batch is drawn with a single stencil reference. The flush comes first so that
            // waiting objects keep the value they were added under.
            if (j != previousPass || ref != previousRef)
            {
                m_BatchRenderer.Flush();
                runCounter = 0;
                setUp = true;
            }
            // The first two objects of a run set up the pass; from the third on, the run reuses it
            // through `channels`.
            if (setUp)
            {
                device.SetStencilState(stencilState, ref);
                channels = materials->SetPassWithShader(*entry.material, j, entry.shader, subShader);
                previousPass = j;
                previousRef = ref;
            }
            if (receives)
                GrowBounds(receiverBounds, node.worldAABB);
            if (channels != nullptr)
                m_BatchRenderer.Add(&renderer, entry.subsetIndex, channels, node.worldMatrix, node.transformType);
        }
    }
    // The last batch is still waiting here and must be drawn while the normals buffer and its
    // stencil state are current.
    m_BatchRenderer.Flush();
    return normals;
}

// OpenGL ES 2.0: the depth texture gets its own surfaces, filled by drawing the pre-pass objects again.
void PrePassRenderLoop::RenderDepthOwnSurface(RenderTexture* depth)
{
    GfxDevice& device = GetGfxDevice();
    CameraEffectServices& services = GetCameraEffectServices();
    RenderMaterials* materials = GetRenderMaterials();
    services.SetActive(services.GetColorSurface(*depth), services.GetDepthSurface(*depth), depth, 0, false);
    const float clear[4] = {0, 0, 0, 0};
    services.Clear(kGfxClearAll, clear, 1.0f, 0);
    device.SetViewMatrix(m_Context->m_CurCameraMatrix.GetPtr());
    if (materials == nullptr)
        return;
    // Walks the same objects and the same base passes as RenderBasePass, so the depth matches what
    // that pass wrote. Each object is drawn directly, without batching, so the matrix is set per
    // draw.
    for (int32_t index : m_PlainRenderPasses)
    {
        RenderObjectData& entry = (*m_Objects)[size_t(index)];
        const int subShader = PrePassSubShader(entry);
        if (subShader == -1)
            continue;
        VisibleNode& node = *entry.visibleNode;
        SetObjectScale(device, node.lodFade, node.invScale);
        node.renderer->ApplyCustomProperties(*entry.material, entry.shader, subShader);
        for (int j = 0; j < materials->GetPassCount(*entry.shader, subShader); ++j)
        {
            if (materials->GetPassInfo(*entry.shader, subShader, j).lightMode != kPrePassLightModeBase)
                continue;
            if (const ChannelAssigns* channels = materials->SetPassWithShader(*entry.material, j, entry.shader, subShader))
            {
                SetupObjectMatrix(node.worldMatrix, node.transformType);
                node.renderer->Render(entry.subsetIndex, *channels);
            }
        }
    }
}

RenderTexture* PrePassRenderLoop::MakeLightBuffer(RenderTexture* target, int width, int height)
{
    CameraEffectServices& services = GetCameraEffectServices();
    const bool hdr = m_Context->m_Camera != nullptr && m_Context->m_Camera->GetUsingHDR();
    const int format = hdr ? GetGfxDevice().GetDefaultHDRRTFormat() : kPrePassARGB32;
    RenderTexture* buffer = services.GetTempBuffer(width, height, 0, width == -1 ? format : kPrePassARGB32, 0, 1, 1);
    if (buffer == nullptr)
        return nullptr;
    services.SetPointFiltering(*buffer);
    if (!services.IsCreated(*buffer))
        services.Create(*buffer);
    // The full-size buffer borrows the target's depth surface, because the light draws test the
    // depth and stencil the base pass left there. The small one cannot, as its size differs.
    services.SetActive(services.GetColorSurface(*buffer),
                       width == -1 && target != nullptr ? services.GetDepthSurface(*target) : RenderSurfaceHandle(),
                       buffer, 4, false);
    const float value = hdr ? 0.0f : 1.0f;
    const float clear[4] = {value, value, value, value};
    services.Clear(kGfxClearColor, clear, 1.0f, 0);
    return buffer;
}

void PrePassRenderLoop::RenderLighting(ActiveLights& lights, RenderTexture* target, TextureID depthTextureId,
                                       RenderTexture* normals, RenderTexture*& lightBuffer, const Vector4f& fade,
                                       const LightingLayers& layers, MinMaxAABB& receiverBounds,
                                       RenderTexture*& mainShadow)
{
    mainShadow = nullptr;
    GfxDevice& device = GetGfxDevice();
    CameraEffectServices& services = GetCameraEffectServices();
    // The receiver bounds are grown by 0.01 on each side before any shadow map is fitted to them,
    // which also gives flat bounds some thickness: a ground plane from y = 0 to 0 becomes -0.01 to
    // 0.01.
    if (!BoundsAreEmpty(receiverBounds))
    {
        receiverBounds.m_Min -= Vector3f(0.01f, 0.01f, 0.01f);
        receiverBounds.m_Max += Vector3f(0.01f, 0.01f, 0.01f);
    }
    if (normals != nullptr)
    {
        int width = 0, height = 0;
        services.GetDeviceSize(*normals, width, height);
        // With a native depth texture the target's depth is published under the size of the
        // normals buffer, but with the target's texel size and scale, since that is the surface
        // the shaders sample.
        if (gGraphicsCaps.hasNativeDepthTexture && target != nullptr)
            services.SetGlobalRectTexture("_CameraDepthTexture", depthTextureId, width, height,
                                          services.GetTexelSizeX(*target), services.GetTexelSizeY(*target),
                                          services.GetUVScaleX(*target), services.GetUVScaleY(*target));
        services.SetGlobalTexture("_CameraNormalsTexture", normals);
    }

    // Wireframe is turned off so that light volumes and screen quads fill their area; the camera's
    // setting is restored at the end.
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    device.SetNormalizationBackface(kNormalizationDisabled, false);
    GfxStencilState disabled;
    const DeviceStencilState* disabledStencil = device.CreateStencilState(disabled);
    {
        // Saves the matrices for this block. The world matrix becomes identity because the screen
        // quads and shadow steps expect to start from it, and the destructor puts the caller's
        // matrices back.
        DeviceMVPMatricesState saved(device);
        Matrix4x4f identity;
        identity.SetIdentity();
        device.SetWorldMatrix(identity.GetPtr());

        // The main light, when there is one, is entry 0. It is left out of the loop and drawn
        // last, and unlike the others it is drawn without testing onScreen.
        const ActiveLight* main = lights.hasMainLight && !lights.lights.empty() ? &lights.lights[0] : nullptr;
        for (const ActiveLight& light : lights.lights)
            if (light.onScreen && &light != main)
                RenderLight(lightBuffer, target, disabledStencil, receiverBounds, fade, layers, light, false);
        if (main != nullptr)
            if (RenderTexture* shadow =
                    RenderLight(lightBuffer, target, disabledStencil, receiverBounds, fade, layers, *main, true))
            {
                // Only the main light's shadow texture leaves RenderLight. It is registered with
                // the render loop, which keeps it alive for the caller through `mainShadow`.
                AddRenderLoopTempBuffer(m_Context->m_RenderLoop, shadow);
                mainShadow = shadow;
            }

        // The last light may have left shadow keywords on, and the final pass must not inherit
        // them. The stencil test is likewise switched off below.
        SetNoShadowsKeywords();
        const bool dual = LightmapsModeIsDual();
        SetPrePassBuiltinVector("velto_LightmapFade", dual ? fade : Vector4f(fade.x, fade.y, 1.0f, 1.0f));
        device.SetStencilState(disabledStencil, 0);
        // No light created a buffer, so a small cleared one takes its place and the final pass
        // still has an unlit value to read.
        if (lightBuffer == nullptr)
        {
            lightBuffer = MakeLightBuffer(target, 16, 16);
            if (target != nullptr)
                device.IgnoreNextUnresolveOnRS(services.GetDepthSurface(*target));
        }
    }
    device.SetWireframe(wireframe);
}

// Adds one light to the buffer: it publishes the light's shader values, renders its shadow if
// there is one, and draws the light's shape once or twice under a stencil test. The order matters,
// since rendering the shadow changes the target and the device state. The shadow texture is
// returned for the main light and released for the others.
RenderTexture* PrePassRenderLoop::RenderLight(RenderTexture*& lightBuffer, RenderTexture* target,
                                              const DeviceStencilState* disabledStencil,
                                              const MinMaxAABB& receiverBounds, const Vector4f& fade,
                                              const LightingLayers& layers, const ActiveLight& active, bool isMain)
{
    Light* lightPtr = active.light;
    if (lightPtr == nullptr)
        return nullptr;
    Light& light = *lightPtr;
    GfxDevice& device = GetGfxDevice();
    CameraEffectServices& services = GetCameraEffectServices();
    Velto::Material* material = services.GetHiddenMaterial("Hidden/Internal-PrePassLighting");
    // An area light is handled as lightmapping mode 2 whatever its own setting says. This mode
    // decides below how many passes are drawn and which stencil bits they test.
    const int m = light.GetType() == kLightArea ? 2 : light.GetLightmappingForRender();
    Matrix4x4f matrix;
    matrix.SetIdentity();
    // The transform is taken without scale, so a scaled object does not stretch the light's
    // volume. A light without a game object is placed at the origin.
    if (Velto::GameObject* go = light.GetGameObjectPtr())
        matrix = go->GetTransform().GetLocalToWorldMatrixNoScale();
    const Vector3f position = matrix.GetPosition();

    // The buffer is made by the first light that gets this far, so a scene without lights does not
    // pay for a full-size one.
    if (lightBuffer == nullptr)
        lightBuffer = MakeLightBuffer(target, -1, -1);
    if (lightBuffer == nullptr || material == nullptr)
        return nullptr;

    const bool linear = services.IsLinearColorSpace();
    light.SetLightKeyword();
    const ColorRGBAf colour = PrePassLinearised(light.GetColor(), linear);
    // Intensity is doubled before it scales the colour: a channel of 0.5 at intensity 1 is sent as
    // 1.0. The scaling follows the linear conversion and so stays linear.
    const float k = light.GetIntensity() * 2.0f;
    SetPrePassGlobalVector("_LightColor", Vector4f(colour.r * k, colour.g * k, colour.b * k, colour.a * k));
    const Matrix4x4f& worldToLight = light.GetWorldToLocalMatrix();
    const int type = light.GetType();
    if (type == kLightPoint)
        SetPrePassBuiltinMatrix("_LightMatrix0", worldToLight);
    else if (type == kLightDirectional)
    {
        // Maps light space to cookie coordinates, with the light's axis at 0.5. With a cookie size
        // of 10, x = 5 becomes 5 / 10 + 0.5 = 1, the cookie's edge. Depth is scaled to 0 because
        // the cookie does not change along the light.
        Matrix4x4f t, s;
        t.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        s.SetScale(Vector3f(1.0f / light.GetCookieSize(), 1.0f / light.GetCookieSize(), 0.0f));
        SetPrePassBuiltinMatrix("_LightMatrix0", t * s * worldToLight);
    }
    else if (type == kLightSpot)
    {
        // The spot version projects with the light's cone. The offset is applied before the divide
        // by w, so a point on the light's axis lands on (0.5, 0.5) afterwards.
        Matrix4x4f t, p, s;
        t.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        p.SetPerspectiveCotan(light.GetSpotCotangent(), 0.0f, light.GetRange());
        s.SetScale(Vector3f(-0.5f, -0.5f, 1.0f));
        SetPrePassBuiltinMatrix("_LightMatrix0", t * p * s * worldToLight);
    }
    Object* cookie = PPtrToObject(light.GetCookieInstanceID());
    // A spot light without a cookie takes the default one from the render settings. Other types
    // without a cookie leave the material's texture as it is.
    if (cookie == nullptr && type == kLightSpot)
        if (const RenderSettings* settings = GetRenderSettingsPtr())
            cookie = settings->GetDefaultSpotCookie();
    if (cookie != nullptr)
        services.SetMaterialTexture(*material, "_LightTexture0", cookie);
    // A volume needs at least one end that is not clipped: its front faces vanish when it crosses
    // the near plane and its back faces when it crosses the far plane. A light crossing both is
    // drawn as its screen rectangle, as are the types that have no volume.
    bool asQuad = (active.crossesNearPlane && active.crossesFarPlane) || type == kLightDirectional ||
                  type == kLightArea;
    // Without its volume mesh (a player whose built-in resources lack it) a point or spot light is drawn as
    // its screen rectangle: it then still lights what it reaches, at the cost of the pixels around it,
    // where drawing nothing would drop the light without a word.
    if (!asQuad && LightVolumeMesh(active) == nullptr)
        asQuad = true;
    services.SetGlobalFloat("_LightAsQuad", asQuad ? 1.0f : 0.0f);
    const float range = light.GetRange();
    // The w component carries the inverse squared range, so a shader can turn a squared distance
    // into a fraction of the range: a range of 10 gives 0.01.
    SetPrePassGlobalVector("_LightPos", Vector4f(position.x, position.y, position.z, 1.0f / (range * range)));
    const Vector3f forward = matrix.GetAxisZ();
    SetPrePassGlobalVector("_LightDir", Vector4f(forward.x, forward.y, forward.z, 0.0f));
    if (Object* attenuation = services.GetAttenuationTexture())
        services.SetMaterialTexture(*material, "_LightTextureB0", attenuation);

    // A light whose map cannot be rendered draws unshadowed.
    RenderTexture* shadow = nullptr;
    const int quality = GetShadowQuality().shadows;
    // The light culling marks no shadow entry on active lights; a light with a shadow type casts.
    const bool casts = active.shadowEntry != nullptr || light.GetShadows().m_Type != 0;
    // A map is rendered only if the light casts, something can receive, the quality level has
    // shadows and both culling data and camera exist. Otherwise the keywords are reset, so that
    // settings from the previous light do not carry over.
    if (casts && !BoundsAreEmpty(receiverBounds) && quality != 0 &&
        m_Context->m_ShadowCullData != nullptr && m_Context->m_Camera != nullptr)
        shadow = RenderLightShadow(active, receiverBounds, disabledStencil, quality);
    else
        SetNoShadowsKeywords();
    if (shadow != nullptr)
    {
        services.SetMaterialTexture(*material, "_ShadowMapTexture", services.AsObject(shadow));
        // Rendering the shadow made other surfaces active. The light buffer is bound again
        // together with the target's depth, without a clear, so the light gathered so far is kept.
        services.SetActive(services.GetColorSurface(*lightBuffer),
                           target != nullptr ? services.GetDepthSurface(*target) : RenderSurfaceHandle(), lightBuffer,
                           0, false);
    }

    const bool dual = LightmapsModeIsDual();
    // Mode 0 draws one pass without an offset. Mode 1 without dual lightmaps draws one pass with
    // offset 64. The remaining cases draw two passes, first with 64 and then with 0, so objects
    // with and without that stencil bit get different fade values.
    int passOffsets[2] = {0, 0};
    int passCount = 1;
    if (m == 1 && !dual)
        passOffsets[0] = 64;
    else if (m != 0)
    {
        passOffsets[0] = 64;
        passOffsets[1] = 0;
        passCount = 2;
    }

    const uint32_t mask = light.GetCullingMask();
    int excluded = 0;
    // Collects the stencil bits of the layers this light must not reach. They go into the read
    // mask but not the reference, so a pixel passes only where they are zero. If excluded layers
    // hold bits 3 and 1, the result is 8 + 2 = 10. Layers without a bit add nothing.
    if (mask != 0xFFFFFFFFu)
        for (int layer = 0; layer < 32; ++layer)
            if ((mask & (1u << layer)) == 0 && layers.layerToStencilBit[layer] >= 0)
                excluded |= 1 << layers.layerToStencilBit[layer];

    const bool pointOrSpot = type == kLightPoint || type == kLightSpot;
    // The extra marking step is used only for a whole volume, clear of both clip planes, in mode
    // 0. It limits the light to surfaces inside the volume before the costlier lighting shader
    // runs.
    const bool insideMarking = !asQuad && !active.crossesNearPlane && !active.crossesFarPlane && m == 0 && pointOrSpot;
    if (insideMarking)
    {
        if (Velto::Material* marker = GetRenderMaterials() != nullptr ? GetRenderMaterials()->GetDefaultMaterial() : nullptr)
            services.SetPass(*marker, 0);
        // Marking must change nothing but the stencil, so colour and depth writes are off. Culling
        // is off as well, because the method counts both the near and the far faces.
        GfxBlendState blend;
        blend.renderTargetWriteMask = 0;
        device.SetBlendState(device.CreateBlendState(blend), 0.0f);
        GfxRasterState raster;
        raster.cullMode = kCullOff;
        device.SetRasterState(device.CreateRasterState(raster));
        GfxDepthState depth;
        depth.depthWrite = false;
        depth.depthFunc = kFuncLEqual;
        device.SetDepthState(device.CreateDepthState(depth));
        GfxStencilState mark;
        mark.stencilEnable = true;
        mark.readMask = 255;
        mark.writeMask = kPrePassStencilScratch;
        mark.stencilFuncFront = mark.stencilFuncBack = excluded != 0 ? kFuncNotEqual : kFuncAlways;
        // Each face hidden behind the scene inverts the scratch bit. A surface inside the volume
        // hides only the far face, so the bit is flipped once and set. A surface in front hides
        // both, and two flips clear it again. A surface behind the volume hides neither and leaves
        // it at 0.
        mark.stencilZFailOpFront = mark.stencilZFailOpBack = kStencilOpInvert;
        device.SetStencilState(device.CreateStencilState(mark), excluded | 0xC0);
        RenderLightGeom(active, position, matrix, false);
        blend.renderTargetWriteMask = 15;
        device.SetBlendState(device.CreateBlendState(blend), 0.0f);
    }

    const bool hdr = m_Context->m_Camera != nullptr && m_Context->m_Camera->GetUsingHDR();
    for (int i = 0; i < passCount; ++i)
    {
        // `first` is true for the single pass of mode 0 and for the first pass of the other modes;
        // it selects the fade values and the stencil mask below.
        const bool first = m == 0 || i == 0;
        const float strength = light.GetShadows().m_Strength;
        // The two vectors complement each other: the first pass zeroes z and w of the lightmap
        // fade and puts the fade into the shadow data, while the second does the reverse. The x of
        // the shadow data is one minus the strength, so a strength of 0.8 gives 0.2.
        SetPrePassBuiltinVector("velto_LightmapFade", first ? Vector4f(fade.x, fade.y, 0.0f, 0.0f) : fade);
        SetPrePassBuiltinVector("_LightShadowData", first ? Vector4f(1.0f - strength, fade.y, fade.z, fade.w)
                                                          : Vector4f(1.0f - strength, fade.y, 0.0f, 0.0f));
        services.SetMaterialTextureMipBias(*material, "_LightTexture0", -8.0f);
        // With HDR the material's second pass is used, provided that it has one; otherwise its
        // first pass is used.
        services.SetPass(*material, services.GetPassCount(*material) >= 2 && hdr ? 1 : 0);

        GfxStencilState stencil;
        stencil.stencilEnable = true;
        // With nothing excluded, mode 0 reads bit 128 and wants it set. In the two-pass modes the
        // first reads 192 and wants 192, so bit 64 must be set too; the second reads 224 and wants
        // 128, so bits 64 and 32 must both be clear. The two passes therefore cannot light the
        // same pixel twice.
        stencil.readMask = uint8_t(excluded | (first ? (m == 0 ? 128 : 192) : 224));
        stencil.writeMask = 255;
        stencil.stencilFuncFront = stencil.stencilFuncBack = kFuncEqual;
        int ref = passOffsets[i] + 128;
        if (insideMarking)
        {
            // Requires the mark made above and clears it again on every outcome, whether the
            // stencil test fails, the depth test fails or the pixel is lit. The scratch bit must
            // be back at 0 for the next light, while the object's other bits are protected by the
            // write mask.
            stencil.writeMask = kPrePassStencilScratch;
            stencil.stencilPassOpFront = stencil.stencilPassOpBack = kStencilOpZero;
            stencil.stencilFailOpFront = stencil.stencilFailOpBack = kStencilOpZero;
            stencil.stencilZFailOpFront = stencil.stencilZFailOpBack = kStencilOpZero;
            stencil.readMask |= kPrePassStencilScratch;
            ref |= kPrePassStencilScratch;
        }
        // Set after SetPass so that this state, and not one the material's pass may bring, applies
        // to the draw. The same goes for the raster and depth states below.
        device.SetStencilState(device.CreateStencilState(stencil), ref);

        GfxRasterState raster;
        GfxDepthState depth;
        depth.depthWrite = false;
        depth.depthFunc = kFuncLEqual;
        // When the volume reaches through the near plane its front faces are clipped, so the back
        // faces are drawn instead. They must lie behind the scene (greater depth), which leaves
        // out surfaces beyond the far side of the volume.
        if (!asQuad && active.crossesNearPlane && !active.crossesFarPlane && pointOrSpot)
        {
            raster.cullMode = kCullFront;
            depth.depthFunc = kFuncGreater;
        }
        device.SetRasterState(device.CreateRasterState(raster));
        device.SetDepthState(device.CreateDepthState(depth));
        RenderLightGeom(active, position, matrix, asQuad);
    }
    device.SetStencilState(disabledStencil, 0);

    // Shadow textures of the additional lights are released as soon as the light is drawn, so many
    // lights do not hold many maps at once. The main light's is returned and its release left to
    // the render loop.
    if (!isMain && shadow != nullptr)
    {
        services.ReleaseTempBuffer(shadow);
        return nullptr;
    }
    return isMain ? shadow : nullptr;
}

// The light's shadow map; for a directional light the map collected into a screen-space texture (and
// blurred for soft shadows). Null when nothing could be rendered.
RenderTexture* PrePassRenderLoop::RenderLightShadow(const ActiveLight& active, const MinMaxAABB& receiverBounds,
                                                    const DeviceStencilState* disabledStencil, int quality)
{
    const Light& light = *active.light;
    Camera& camera = *m_Context->m_Camera;
    GfxDevice& device = GetGfxDevice();
    CameraEffectServices& services = GetCameraEffectServices();
    const int type = light.GetType();
    // Quality level 1 turns a soft shadow into a hard one: type 2 becomes 1. Type 0 stays 0.
    const int shadowType = quality == 1 && light.GetShadows().m_Type != 0 ? 1 : light.GetShadows().m_Type;
    // As on the forward path: soft where the quality level and the device allow them, else drawn hard.
    const bool soft = GetSoftShadowsEnabled();
    SetShadowsKeywords(type, shadowType, false, soft);

    // The map and the collection draw with their own matrices; the light volumes need the camera's again.
    DeviceMVPMatricesState saved(device);
    device.SetViewMatrix(m_Context->m_CurCameraMatrix.GetPtr());
    // The light buffer is still the current target at this point. The stencil test is turned off
    // because the shadow casters must not be filtered by values meant for the camera's pixels.
    device.SetStencilState(disabledStencil, 0);
    device.IgnoreNextUnresolveOnCurrentRenderTarget();
    // Works on a copy of the shared culling data. RenderShadowMaps receives it, and the split
    // distances and spheres for the cascades are read from the same copy afterwards, so the
    // context's data must not be used in its place.
    ShadowCameraData data(*m_Context->m_ShadowCullData);
    Matrix4x4f matrices[4];
    RenderTexture* map = RenderShadowMaps(data, active, receiverBounds, matrices);
    if (map == nullptr)
    {
        // The keywords were turned on before the map was known to exist, so they are reset here;
        // otherwise the light would be drawn with a shadow variant and no map.
        SetNoShadowsKeywords();
        return nullptr;
    }
    SetShadowShaderVector("_LightShadowData", Vector4f(1.0f - light.GetShadows().m_Strength, 0.0f, 0.0f, 0.0f));
    // The soft taps sit half a texel of the map around the lookup, in the light's drawing or the collection.
    int width = 1, height = 1;
    services.GetDeviceSize(*map, width, height);
    SetShadowTapOffsets(width, height);
    // A spot light samples its map directly while being drawn, so its single matrix is enough and
    // no screen-space step follows. The map now belongs to the caller.
    if (type == kLightSpot)
    {
        SetShadowShaderMatrix("_World2Shadow", matrices[0]);
        return map;
    }
    if (type == kLightPoint)
    {
        // A point light's lookup needs the light's position and the inverse range in place of a
        // matrix: a range of 20 is sent as 0.05.
        const Vector3f p = GetShadowLightPosition(light);
        SetShadowShaderVector("_LightPositionRange", Vector4f(p.x, p.y, p.z, 1.0f / light.GetRange()));
        return map;
    }

    SetShadowShaderMatrix("_World2Shadow", matrices[0]);
    // From here on the light is directional. The cascades' matrices, distances and spheres are set
    // before the collection, which has to choose a cascade for each pixel.
    SetCascadedShadowShaderParams(matrices, data.splitDistances, data.splitSpheres);
    SetShadowsKeywords(kLightDirectional, shadowType, false, soft);
    Velto::Material* collect = services.GetHiddenMaterial("Hidden/Internal-PrePassCollectShadows");
    RenderTexture* screen = collect != nullptr ? services.GetTempBuffer(-1, -1, 0, kPrePassARGB32, 0, 1, 1) : nullptr;
    if (screen == nullptr)
    {
        // The map has no further reader when the collection cannot take place, so it is released
        // before returning null and the light is drawn unshadowed.
        services.ReleaseTempBuffer(map);
        SetNoShadowsKeywords();
        return nullptr;
    }
    if (!services.IsCreated(*screen))
        services.Create(*screen);
    services.SetActive(services.GetColorSurface(*screen), services.GetDepthSurface(*screen), screen, 0, false);
    const float clear[4] = {1.0f, 0.0f, 1.0f, 0.0f};
    services.Clear(kGfxClearColor, clear, 1.0f, 0);
    LoadFullScreenOrthoMatrix(-1.0f, 100.0f, false, device);
    services.SetMaterialTexture(*collect, "_ShadowMapTexture", services.AsObject(map));
    services.SetPass(*collect, 0);
    // Far-plane corners are found in world space and brought into camera space with the unscaled
    // transform. They travel in the normals, so interpolation gives each pixel its own camera ray
    // to the far plane, from which a position can be rebuilt with the stored depth.
    Matrix4x4f worldToCamera;
    worldToCamera.SetIdentity();
    if (Velto::GameObject* go = camera.GetGameObjectPtr())
        worldToCamera = go->GetTransform().GetWorldToLocalMatrixNoScale();
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    device.ImmediateBegin(kPrimitiveQuads);
    for (const auto& corner : corners)
    {
        const Vector3f far = worldToCamera.MultiplyPoint3(
            camera.ViewportToWorldPoint(Vector3f(corner[0], corner[1], camera.GetProjectionFar())));
        device.ImmediateTexCoordAll(corner[0], corner[1], 0.0f);
        device.ImmediateNormal(far.x, far.y, far.z);
        device.ImmediateVertex(corner[0], corner[1], 0.1f);
    }
    device.ImmediateEnd();
    // The screen texture now holds the result, so the map can go back. The keywords then switch to
    // the screen-space form, because the light's drawing samples the collected texture and no
    // longer the cascades.
    services.ReleaseTempBuffer(map);
    SetShadowsKeywords(kLightDirectional, shadowType, true, soft);
    // Only a soft shadow on a device and quality level that allow it is blurred; otherwise the
    // collected texture is returned as it is.
    if (shadowType == 2 && soft)
        return BlurScreenShadowMap(screen, camera.GetProjectionFar(), light.GetShadows().m_Softness,
                                   light.GetShadows().m_SoftnessFade);
    return screen;
}

// The point light's sphere (the fine one for a light covering more than a quarter of the screen's height)
// or the spot light's pyramid; null for other lights and when the built-in mesh is missing.
Mesh* PrePassRenderLoop::LightVolumeMesh(const ActiveLight& active)
{
    CameraEffectServices& services = GetCameraEffectServices();
    const int type = active.light->GetType();
    if (type == kLightPoint)
        return services.GetBuiltinMesh(active.screenRect.height > 0.25f ? "icosphere.fbx" : "icosahedron.fbx");
    if (type == kLightSpot)
        return services.GetBuiltinMesh("pyramid.fbx");
    return nullptr;
}

// Draws the light's shape with the state the caller has set. Point and spot lights use a scaled
// mesh in world space; with `asQuad`, or for other types, the light's screen rectangle is drawn.
// RenderLight calls this for marking and for lighting, and both must produce the same volume.
void PrePassRenderLoop::RenderLightGeom(const ActiveLight& active, const Vector3f& position, const Matrix4x4f& lightMatrix,
                                        bool asQuad)
{
    Light& light = *active.light;
    CameraEffectServices& services = GetCameraEffectServices();
    GfxDevice& device = GetGfxDevice();
    const int type = light.GetType();
    if (!asQuad && (type == kLightPoint || type == kLightSpot))
    {
        Matrix4x4f matrix;
        Mesh* mesh = LightVolumeMesh(active);
        const float range = light.GetRange();
        if (type == kLightPoint)
        {
            Matrix4x4f t, s;
            t.SetTranslate(position);
            s.SetScale(Vector3f(range, range, range));
            matrix = t * s;
        }
        else
        {
            Matrix4x4f s;
            // Half the width of the cone at full range is the range divided by the cotangent of
            // the half angle: a range of 10 and a cotangent of 2 give 5. The light's matrix then
            // places and turns the pyramid.
            const float side = range / light.GetSpotCotangent();
            s.SetScale(Vector3f(side, side, range));
            matrix = lightMatrix * s;
        }
        if (mesh != nullptr)
            services.DrawMesh(*mesh, matrix.GetPtr());
        // A missing mesh draws nothing here; RenderLight has already changed such a light to a
        // quad.
        return;
    }
    Camera* camera = m_Context->m_Camera;
    if (camera == nullptr)
        return;
    // The orthographic matrices loaded for the quad would spoil the next light's volume, so view
    // and projection are saved and restored on leaving.
    DeviceViewProjMatricesState saved(device);
    // Slightly beyond the near plane, so that the corner points do not fall exactly on it. The
    // camera-space corners travel in the normals and give each pixel its view ray.
    const float z = camera->GetProjectionNear() * 1.001f;
    const Rectf& r = active.screenRect;
    const float corners[4][2] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    Vector3f points[4];
    for (int i = 0; i < 4; ++i)
        points[i] = camera->ViewportToCameraPoint(Vector3f(corners[i][0], corners[i][1], z));
    LoadFullScreenOrthoMatrix(0.0f, camera->GetProjectionFar(), true, device);
    device.ImmediateBegin(kPrimitiveQuads);
    for (int i = 0; i < 4; ++i)
    {
        device.ImmediateNormal(points[i].x, points[i].y, points[i].z);
        device.ImmediateVertex(corners[i][0], corners[i][1], 0.0f);
    }
    device.ImmediateEnd();
}

void PrePassRenderLoop::RenderFinalPass(RenderTexture* target, RenderTexture* lightBuffer, bool hdr, bool linear)
{
    GfxDevice& device = GetGfxDevice();
    CameraEffectServices& services = GetCameraEffectServices();
    RenderMaterials* materials = GetRenderMaterials();
    device.SetNormalizationBackface(kNormalizationDisabled, false);
    // The lights left their own buffer bound. The target is bound again with the depth surface
    // that the base pass filled; without a target texture the camera's own render targets are
    // used.
    if (target != nullptr)
        services.SetActive(services.GetColorSurface(*target), services.GetDepthSurface(*target), target, 0, false);
    else if (CameraRenderTargets* targets = GetCameraRenderTargets())
        targets->SetActive(nullptr, -1);
    // The device converts to sRGB on write only for linear lighting without HDR, and only when the
    // destination is an sRGB texture or the screen. An HDR target keeps linear values.
    device.SetSRGBWrite(!hdr && linear && (target == nullptr || services.IsSRGB(*target)));
    if (m_Context->m_Camera != nullptr)
        m_Context->m_Camera->ClearNoSkybox(true);

    if (lightBuffer != nullptr)
        services.SetGlobalTexture("_LightBuffer", lightBuffer);
    else
        services.SetGlobalBuiltinTexture("_LightBuffer", hdr);
    // The keyword is global and outlives this camera, so it is set explicitly in both directions;
    // a camera without HDR must turn off what an earlier one turned on.
    const int hdrKeyword = keywords::Create("HDR_LIGHT_PREPASS_ON");
    if (hdr)
        g_ShaderKeywords.Enable(hdrKeyword);
    else
        g_ShaderKeywords.Disable(hdrKeyword);

    const RenderSettings* settings = GetRenderSettingsPtr();
    const ColorRGBAf ambient = PrePassLinearised(settings != nullptr ? settings->GetAmbientLight() : ColorRGBAf(0, 0, 0, 0),
                                                 linear);
    const bool probesExist = ProbesExist();
    const LightmapSettings* lightmapSettings = GetLightmapSettingsPtr();
    if (materials == nullptr)
        return;
    PrePassBatchState previous;
    int runCounter = 0;
    int previousPass = -1;
    const ChannelAssigns* channels = nullptr;
    for (int32_t index : m_PlainRenderPasses)
    {
        RenderObjectData& entry = (*m_Objects)[size_t(index)];
        // Picks the same objects as the base pass: those without a pre-pass sub-shader were handed
        // to the leftover list and have no normals or light here.
        const int subShader = PrePassSubShader(entry);
        if (subShader == -1)
            continue;
        VisibleNode& node = *entry.visibleNode;
        BaseRenderer& renderer = *node.renderer;
        const bool staticBatched = renderer.GetStaticBatchIndex() != 0;
        // Static-batched objects take scale 1 and offset 0, so members of a batch compare equal;
        // others bring their own lightmap transform.
        float st[4] = {1, 1, 0, 0};
        if (!staticBatched)
        {
            const Vector4f& v = renderer.GetLightmapST();
            st[0] = v.x;
            st[1] = v.y;
            st[2] = v.z;
            st[3] = v.w;
        }
        // Compared with the base pass, the lightmap index and transform are also part of the run,
        // because this pass binds the lightmaps during set-up.
        if (staticBatched && previous.transformType == node.transformType && previous.material == entry.material &&
            previous.shader == entry.shader && previous.subShader == subShader &&
            previous.lightmapIndex == entry.lightmapIndex && std::memcmp(previous.lightmapST, st, sizeof st) == 0 &&
            std::fabs(previous.invScale - node.invScale) < 1e-6f && std::fabs(previous.lodFade - node.lodFade) < 1e-6f)
            ++runCounter;
        else
        {
            m_BatchRenderer.Flush();
            runCounter = 0;
            previous.transformType = node.transformType;
            previous.material = entry.material;
            previous.shader = entry.shader;
            previous.subShader = subShader;
            previous.lightmapIndex = entry.lightmapIndex;
            std::memcpy(previous.lightmapST, st, sizeof st);
            previous.invScale = node.invScale;
            previous.lodFade = node.lodFade;
        }
        SetObjectScale(device, node.lodFade, node.invScale);
        renderer.ApplyCustomProperties(*entry.material, entry.shader, subShader);
        for (int i = 0; i < materials->GetPassCount(*entry.shader, subShader); ++i)
        {
            if (materials->GetPassInfo(*entry.shader, subShader, i).lightMode != kPrePassLightModeFinal)
                continue;
            // Waiting objects belong to the previous pass and must be drawn before another is set.
            // The counter restarts, so the following objects set up their pass again.
            if (i != previousPass)
            {
                m_BatchRenderer.Flush();
                runCounter = 0;
            }
            if (i != previousPass || runCounter <= 1)
            {
                materials->SetupObjectLightmaps(entry.lightmapIndex, st, true);
                // Starts from zero for each set-up, so an object without probes gets ambient light
                // alone. The 27 probe coefficients are copied as nine rows of red, green and blue,
                // sampled at the centre of the object's box.
                float sh[9][3] = {};
                if (probesExist && lightmapSettings != nullptr && renderer.GetRendererType() != kRendererIntermediate &&
                    renderer.UsesLightProbes())
                {
                    float coefficients[27] = {};
                    int cell = -1;
                    float weights[4];
                    float t = 0.0f;
                    lightmapSettings->GetLightProbes()->GetInterpolatedLightProbe(node.worldAABB.GetCenter(), nullptr,
                                                                                 coefficients, cell, weights, t);
                    std::memcpy(sh, coefficients, sizeof sh);
                }
                const float k = 3.5449078f;
                // Ambient is added on top of the probe's light, in the constant term only, so it
                // is the same in all directions. An ambient red of 0.2 adds about 0.709 to
                // sh[0][0].
                sh[0][0] += ambient.r * k;
                sh[0][1] += ambient.g * k;
                sh[0][2] += ambient.b * k;
                LightManager::SetSHConstants(sh);
                // Follows the lightmap and harmonics set-up so that the pass is applied with this
                // object's values.
                channels = materials->SetPassWithShader(*entry.material, i, entry.shader, subShader);
                previousPass = i;
            }
            if (channels != nullptr)
                m_BatchRenderer.Add(&renderer, entry.subsetIndex, channels, node.worldMatrix, node.transformType);
        }
    }
    m_BatchRenderer.Flush();
    device.SetSRGBWrite(false);
}
} // namespace

// Gives stencil bits 3, 2, 1 and 0 to the first four layers set in the mask, lowest layer first;
// the rest keep -1. A mask with layers 8 and 10 maps 8 to bit 3 and 10 to bit 2. layerCount counts
// every layer in the mask, including those that got no bit.
LightingLayers::LightingLayers(uint32_t mask) : layerMask(mask), layerCount(0)
{
    int next = 3;
    for (int layer = 0; layer < 32; ++layer)
    {
        layerToStencilBit[layer] = -1;
        if ((mask & (1u << layer)) == 0)
            continue;
        ++layerCount;
        if (next >= 0)
            layerToStencilBit[layer] = next--;
    }
}

// Orders the list for both object passes. Layering and queue come first, then the keys that keep
// equal state together, and distance only after them. The sort is not stable and there is no final
// tie-break, so entries equal in all keys have no fixed order.
bool RenderPrePassObjectSorter(const RenderObjectData& a, const RenderObjectData& b)
{
    if (const int layering = CompareGlobalLayering(a.globalLayeringData, b.globalLayeringData))
        return layering < 0;
    if (a.queueIndex != b.queueIndex)
        return a.queueIndex < b.queueIndex;
    if (a.lightmapIndex != b.lightmapIndex)
        return a.lightmapIndex < b.lightmapIndex;
    // Descending, so static batches come before objects outside a batch, which have index 0.
    if (a.staticBatchIndex != b.staticBatchIndex)
        return a.staticBatchIndex > b.staticBatchIndex;
    if (a.material != b.material)
    {
        // Materials are ordered by instance ID and not by address, since addresses would change
        // the order from run to run. Without the materials service both IDs are 0 and distance
        // decides.
        RenderMaterials* materials = GetRenderMaterials();
        const int idA = materials != nullptr ? materials->GetInstanceID(a.material) : 0;
        const int idB = materials != nullptr ? materials->GetInstanceID(b.material) : 0;
        if (idA != idB)
            return idA < idB;
    }
    const int distance = CompareRenderDistance(a.distance, b.distance, true);
    if (distance != 0)
        return distance < 0;
    return a.distanceSortPriority > b.distanceSortPriority;
}

void SetPrePassShadowHooks(const PrePassShadowHooks& hooks)
{
    s_PrePassShadowHooks = hooks;
}

const PrePassShadowHooks& GetPrePassShadowHooks()
{
    return s_PrePassShadowHooks;
}

// Runs the whole pre-pass for one camera. Objects it cannot draw come back in `leftover` for
// another loop, and the textures it returns are registered with the render loop, so the caller
// must not release them itself. `objects` is sorted in place.
void DoPrePassRenderLoop(RenderLoopContext& context, RenderObjectDataContainer& objects,
                         RenderObjectDataContainer& leftover, RenderTexture*& depthTexture,
                         RenderTexture*& depthNormalsTexture, RenderTexture*& mainShadowTexture, ActiveLights& lights,
                         bool linear, bool& depthHasOwnSurface)
{
    // The outputs are cleared first, so the caller sees null or false for each step that does not
    // take place.
    depthTexture = nullptr;
    depthNormalsTexture = nullptr;
    mainShadowTexture = nullptr;
    depthHasOwnSurface = false;
    GfxDevice& device = GetGfxDevice();
    CameraEffectServices& services = GetCameraEffectServices();
    PrePassRenderLoop loop(context, objects);
    loop.SortAndNumber();

    // Without a camera the fade stays zero, and the same vector is later handed to each light by
    // RenderLighting.
    Vector4f fade(0.0f, 0.0f, 0.0f, 0.0f), fadeCentre(0.0f, 0.0f, 0.0f, 0.0f);
    if (context.m_Camera != nullptr)
        CalculateLightShadowFade(*context.m_Camera, 1.0f, fade, fadeCentre);
    SetPrePassBuiltinVector("velto_LightmapFade", fade);
    SetPrePassBuiltinVector("velto_ShadowFadeCenterAndType", fadeCentre);
    const RenderSettings* settings = GetRenderSettingsPtr();
    const ColorRGBAf ambient = PrePassLinearised(settings != nullptr ? settings->GetAmbientLight() : ColorRGBAf(0, 0, 0, 0),
                                                 linear);
    SetPrePassBuiltinVector("velto_Ambient", Vector4f(ambient.r, ambient.g, ambient.b, ambient.a));

    Camera* camera = context.m_Camera;
    RenderTexture* target = camera != nullptr ? camera->GetCurrentTargetTexture() : nullptr;
    if (target != nullptr && !services.IsCreated(*target))
        services.Create(*target);

    // Intersects the masks of all lights that light anything. Layers missing from the result are
    // excluded by at least one light and are the only ones that need a stencil bit. With masks
    // 0xFFFFFFFF and 0xFFFFFEFF the complement is 0x100, so layer 8 alone gets a bit. A light with
    // an empty mask is skipped, as it would claim every layer.
    uint32_t common = 0xFFFFFFFFu;
    bool anyLight = false;
    if (LightManager* manager = GetLightManagerPtr())
        for (Light* light = manager->GetFirstLight(); light != nullptr; light = LightManager::GetNextLight(*light))
            if (light->GetCullingMask() != 0)
            {
                common &= light->GetCullingMask();
                anyLight = true;
            }
    const LightingLayers layers(anyLight ? ~common : 0u);

    // Shaders may not set their own stencil state while the base pass and the lights use the
    // stencil for object marks. It is allowed again just before the final pass, when those marks
    // are no longer read.
    services.SetGlobalAllowShaderStencil(false);
    MinMaxAABB receiverBounds;
    // An inverted box: the first point added becomes both minimum and maximum. BoundsAreEmpty
    // recognises this value if nothing is added.
    const float inf = std::numeric_limits<float>::infinity();
    receiverBounds.m_Min = Vector3f(inf, inf, inf);
    receiverBounds.m_Max = Vector3f(-inf, -inf, -inf);
    RenderTexture* normals = loop.RenderBasePass(target, layers, leftover, receiverBounds);
    // The starting choice is the normals buffer for the caller and the target's depth surface for
    // the shaders. The branches below replace both where the depth gets a texture of its own.
    depthTexture = normals;
    TextureID depthTextureId = target != nullptr ? services.GetTextureID(*target) : TextureID();
    RenderSurfaceHandle colorSurface = normals != nullptr ? services.GetColorSurface(*normals) : RenderSurfaceHandle();
    RenderSurfaceHandle depthSurface = target != nullptr ? services.GetDepthSurface(*target) : RenderSurfaceHandle();
    if (target != nullptr)
        if (RenderSurfaceBase* surface = depthSurface.object)
            depthTextureId = surface->textureID;

    const int renderer = device.GetRenderer();
    const bool es2 = renderer == kGfxRendererOpenGLES20Mobile || renderer == kGfxRendererOpenGLES20Desktop;
    // The later depth draws must go into these new surfaces too, so the surface handles are
    // switched along with the texture.
    if (es2 && normals != nullptr)
    {
        RenderTexture* depth = services.GetTempBuffer(-1, -1, 2, kPrePassDepthFormat, 0, 1, 1);
        if (depth != nullptr)
        {
            services.SetPointFiltering(*depth);
            if (!services.IsCreated(*depth))
                services.Create(*depth);
            AddRenderLoopTempBuffer(context.m_RenderLoop, depth);
            loop.RenderDepthOwnSurface(depth);
            depthTexture = depth;
            depthTextureId = services.GetTextureID(*depth);
            colorSurface = services.GetColorSurface(*depth);
            depthSurface = services.GetDepthSurface(*depth);
            depthHasOwnSurface = true;
        }
    }

    // Leftover objects are missing from the depth written so far, yet a directional main light's
    // screen-space shadows and a camera that asked for depth need them. They are drawn with the
    // replacement depth shader before the lights read the depth.
    if (gGraphicsCaps.hasNativeDepthTexture && !leftover.empty() && camera != nullptr)
    {
        const bool mainShadowed = lights.hasMainLight && !lights.lights.empty() && lights.lights[0].light != nullptr &&
                                  lights.lights[0].light->GetType() == kLightDirectional &&
                                  lights.lights[0].light->GetShadowType() != 0;
        const bool depthWanted = (camera->GetDepthTextureMode() & Camera::kDepthTexDepthBit) != 0;
        Shader* depthShader = services.FindSupportedShader("Hidden/Camera-DepthTexture");
        if ((mainShadowed || depthWanted) && depthShader != nullptr)
        {
            RenderObjectDataContainer receivers(kMemDynamicArray);
            RenderObjectDataContainer* list = &leftover;
            // If only the shadows need the depth, the list shrinks to shadow receivers that have a
            // forward sub-shader. A camera that asked for a depth texture gets the whole leftover
            // list.
            if (!depthWanted)
            {
                receivers.reserve(leftover.size() / 4);
                RenderMaterials* materials = GetRenderMaterials();
                for (const RenderObjectData& entry : leftover)
                    if (entry.visibleNode->renderer->GetReceiveShadows() && materials != nullptr &&
                        materials->GetPathSubShader(*entry.shader, RenderMaterials::kPathForward) != -1)
                        receivers.push_back(entry);
                list = &receivers;
            }
            if (!list->empty())
            {
                services.SetActive(colorSurface, depthSurface, target, 0, false);
                RenderSceneShaderReplacement(*list, depthShader, "RenderType");
            }
        }
    }

    // Copies the finished depth into a texture. This must follow the leftover draws, or the copy
    // would lack those objects, and precede the lighting, which samples it.
    if (renderer == kGfxRendererOpenGLES30 && target != nullptr)
    {
        RenderTexture* depth = services.GetTempBuffer(-1, -1, 2, kPrePassDepthFormat, 4, 1, 1);
        if (depth != nullptr)
        {
            services.SetPointFiltering(*depth);
            if (!services.IsCreated(*depth))
                services.Create(*depth);
            AddRenderLoopTempBuffer(context.m_RenderLoop, depth);
            device.ResolveDepthIntoTexture(services.GetColorSurface(*depth), services.GetDepthSurface(*depth));
            depthTexture = depth;
            depthTextureId = services.GetTextureID(*depth);
            depthHasOwnSurface = true;
        }
    }

    // Stays null until a light needs it; RenderLighting fills it in before returning, if need be
    // with the small buffer.
    RenderTexture* lightBuffer = nullptr;
    loop.RenderLighting(lights, target, depthTextureId, normals, lightBuffer, fade, layers, receiverBounds,
                        mainShadowTexture);
    // Must precede the final pass, where the objects' own shaders may use the stencil again.
    services.SetGlobalAllowShaderStencil(true);
    const bool hdr = camera != nullptr && camera->GetUsingHDR();
    loop.RenderFinalPass(target, lightBuffer, hdr, linear);
    if (lightBuffer != nullptr)
    {
        device.SetSurfaceFlags(services.GetColorSurface(*lightBuffer), 0, unsigned(-4));
        device.SetSurfaceFlags(services.GetDepthSurface(*lightBuffer), 0, unsigned(-4));
        // Handed over only after the final pass has been set up to read it, and kept alive by the
        // render loop from here on.
        AddRenderLoopTempBuffer(context.m_RenderLoop, lightBuffer);
    }

    // Builds the combined depth and normals texture, if the camera asked for it, from the global
    // textures published during lighting; the blit therefore gets no source. It runs last because
    // those inputs have to be complete.
    if (camera != nullptr && (camera->GetDepthTextureMode() & Camera::kDepthTexDepthNormalsBit))
    {
        Velto::Material* combine = services.GetHiddenMaterial("Hidden/Internal-CombineDepthNormals");
        RenderTexture* combined =
            combine != nullptr ? services.GetTempBuffer(-1, -1, 0, kPrePassARGB32, 0, 1, 1) : nullptr;
        if (combined != nullptr)
        {
            services.SetPointFiltering(*combined);
            if (!services.IsCreated(*combined))
                services.Create(*combined);
            services.SetActive(services.GetColorSurface(*combined), services.GetDepthSurface(*combined), combined, 0,
                               false);
            const float clear[4] = {0.5f, 0.5f, 1.0f, 1.0f};
            services.Clear(kGfxClearColor, clear, 1.0f, 0);
            ImageFilters::Blit(nullptr, combined, combine, 0, false);
            AddRenderLoopTempBuffer(context.m_RenderLoop, combined);
            services.SetGlobalTexture("_CameraDepthNormalsTexture", combined);
            depthNormalsTexture = combined;
        }
        // The combination step may have changed the active surfaces, so the camera's target is
        // bound again for whatever is drawn next.
        if (target != nullptr)
            services.SetActive(services.GetColorSurface(*target), services.GetDepthSurface(*target), target, 0, false);
    }
    // Shadow and screen-space steps used other matrices; the caller gets the camera's view matrix
    // and default normalisation back.
    device.SetViewMatrix(context.m_CurCameraMatrix.GetPtr());
    device.SetNormalizationBackface(kNormalizationDisabled, false);
}
