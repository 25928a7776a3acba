// GfxDevice: the process-wide accessors, the rendering plug-ins' markers and the base behaviour of the
// device slots.
#include "Runtime/GfxDevice/GfxDevice.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceBatching.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/TexEnvData.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"

// Holds the process-wide device pointers, callbacks and plug-in list, and the behaviour device
// back ends inherit. Callers reach the current device through GetGfxDevice and the one that does
// the actual work through GetRealGfxDevice, which falls back to the current one when no real
// device is set. OnCreate and OnDelete bracket the life of a device and its circular list of
// vertex buffers, through which they are recreated or marked lost together. The remaining methods
// turn state, such as lights and projection, into built-in shader values or express shapes through
// the immediate calls.
std::atomic<int> GfxDevice::ms_TextureIDGenerator{0};
std::atomic<int> GfxDevice::ms_ComputeBufferIDGenerator{0};
int g_ForcedGfxThreadingMode = 0;

namespace
{
GfxDevice* s_GfxDevice = nullptr;
GfxDevice* s_RealGfxDevice = nullptr;
// The worker thread takes the device while other threads ask who owns it.
std::atomic<std::thread::id> s_RealGfxDeviceOwner;
GfxThreadingMode s_GfxThreadingMode = kGfxThreadingModeDirect;
GfxCustomMarkerCallback s_CustomMarkerCallback = nullptr;
GfxReloadResourceCallbacks s_ReloadCallbacks;

const char* const kNoRecordingError = "GfxDevice does not support recording";
} // namespace

// ---- Accessors ---------------------------------------------------------------------------------------

GfxDevice& GetGfxDevice()
{
    // A device must have been set before; GetUncheckedGfxDevice is the form that may return null.
    return *s_GfxDevice;
}

namespace
{
std::vector<RenderingPluginEvent>& RenderingPlugins()
{
    // A function-local static is built on first use, so a plug-in can register during static
    // initialisation without depending on the order of source files.
    static std::vector<RenderingPluginEvent> s_Plugins;
    return s_Plugins;
}
} // namespace

void AddRenderingPlugin(RenderingPluginEvent onRenderEvent)
{
    // Null is ignored. Duplicates are kept, and a callback added twice runs twice per marker.
    if (onRenderEvent != nullptr)
        RenderingPlugins().push_back(onRenderEvent);
}

void RemoveRenderingPlugin(RenderingPluginEvent onRenderEvent)
{
    std::vector<RenderingPluginEvent>& plugins = RenderingPlugins();
    // Takes out every entry equal to the callback, duplicates included, and keeps the order of the
    // others.
    plugins.erase(std::remove(plugins.begin(), plugins.end(), onRenderEvent), plugins.end());
}

void PluginsRenderMarker(int eventID)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return;
    // Each callback gets its own before and after pair, so the device can react around every
    // plug-in separately. A callback must not add or remove plug-ins, because changing the vector
    // would invalidate this loop's iterators.
    for (RenderingPluginEvent onRenderEvent : RenderingPlugins())
    {
        device->BeforePluginRender();
        onRenderEvent(eventID);
        device->AfterPluginRender();
    }
}

GfxDevice* GetUncheckedGfxDevice()
{
    return s_GfxDevice;
}

bool IsGfxDevice()
{
    return s_GfxDevice != nullptr;
}

void SetGfxDevice(GfxDevice* device)
{
    // Property lookups read the built-in values of this device.
    if (s_GfxDevice != device)
        Tintforge::BumpPropertyLayoutEpoch();
    s_GfxDevice = device;
}

GfxDevice& GetRealGfxDevice()
{
    return s_RealGfxDevice != nullptr ? *s_RealGfxDevice : *s_GfxDevice;
}

GfxDevice* GetUncheckedRealGfxDevice()
{
    return s_RealGfxDevice != nullptr ? s_RealGfxDevice : s_GfxDevice;
}

void SetRealGfxDevice(GfxDevice* device)
{
    s_RealGfxDevice = device;
    // The calling thread becomes the owner, so this has to run on the thread that will use the
    // device, or that thread must call SetRealGfxDeviceThreadOwnership afterwards.
    s_RealGfxDeviceOwner.store(std::this_thread::get_id(), std::memory_order_release);
}

void SetRealGfxDeviceThreadOwnership()
{
    s_RealGfxDeviceOwner.store(std::this_thread::get_id(), std::memory_order_release);
}

bool IsRealGfxDeviceThreadOwner()
{
    // The acquire load pairs with the release stores above: a thread that sees itself as owner
    // also sees what was written before the hand-over.
    return s_RealGfxDeviceOwner.load(std::memory_order_acquire) == std::this_thread::get_id();
}

void DestroyRealGfxDevice()
{
    if (s_RealGfxDevice == nullptr)
        return;
    // The pointer is cleared after the delete, so code run by the destructor still reaches this
    // device through GetRealGfxDevice.
    delete s_RealGfxDevice;
    s_RealGfxDevice = nullptr;
}

void SetGfxThreadingMode(GfxThreadingMode mode)
{
    s_GfxThreadingMode = mode;
}

GfxThreadingMode GetGfxThreadingMode()
{
    return s_GfxThreadingMode;
}

void SetGfxCustomMarkerCallback(GfxCustomMarkerCallback callback)
{
    s_CustomMarkerCallback = callback;
}

void SetGfxReloadResourceCallbacks(const GfxReloadResourceCallbacks& callbacks)
{
    s_ReloadCallbacks = callbacks;
}

const GfxReloadResourceCallbacks& GetGfxReloadResourceCallbacks()
{
    return s_ReloadCallbacks;
}

Matrix4x4f CalculateDeviceProjectionMatrix(const Matrix4x4f& m, bool usesOpenGLTextureCoords, bool invertY)
{
    // OpenGL conventions need no change, and invertY is then ignored.
    if (usesOpenGLTextureCoords)
        return m;
    Matrix4x4f result = m;
    if (invertY)
        for (int c = 0; c < 4; ++c)
            result[4 * c + 1] = -result[4 * c + 1];
    for (int c = 0; c < 4; ++c)
        result[4 * c + 2] = 0.5f * result[4 * c + 2] + 0.5f * result[4 * c + 3];
    return result;
}

void ApplyTexEnvData(unsigned unit, unsigned samplerUnit, const TexEnvData& data)
{
    GfxDevice& device = GetRealGfxDevice();
    device.SetTexture(kShaderFragment, int(unit), int(samplerUnit), data.textureID, data.GetDimension(), data.mipBias);
    // The texture is set for any unit, but a transform is set just for units below the supported
    // count. The comparison is unsigned to match the parameter.
    if (unit < unsigned(kMaxSupportedTextureUnits))
        device.SetTextureTransform(int(unit), data.GetDimension(), data.GetTexGen(), data.IsIdentityMatrix(),
                                   data.matrix);
}

int GetPrimitiveCount(int indexCount, GfxPrimitiveType topology)
{
    switch (topology)
    {
    case kPrimitiveTriangles: return indexCount / 3;
    case kPrimitiveTriangleStripDeprecated: return indexCount - 2;
    // Each quad counts as two triangles. Dividing first drops an incomplete quad: 10 indices give
    // 2 quads and so 4 triangles.
    case kPrimitiveQuads: return indexCount / 4 * 2;
    case kPrimitiveLines: return indexCount / 2;
    case kPrimitiveLineStrip: return indexCount - 1;
    case kPrimitivePoints: return indexCount;
    default: return 0;
    }
}

bool operator==(const GfxBlendState& a, const GfxBlendState& b)
{
    return a.srcBlend == b.srcBlend && a.dstBlend == b.dstBlend && a.srcBlendAlpha == b.srcBlendAlpha &&
           a.dstBlendAlpha == b.dstBlendAlpha && a.blendOp == b.blendOp && a.blendOpAlpha == b.blendOpAlpha &&
           a.renderTargetWriteMask == b.renderTargetWriteMask && a.alphaTest == b.alphaTest &&
           a.alphaToMask == b.alphaToMask;
}

bool operator==(const GfxDepthState& a, const GfxDepthState& b)
{
    return a.depthWrite == b.depthWrite && a.depthFunc == b.depthFunc;
}

bool operator==(const GfxStencilState& a, const GfxStencilState& b)
{
    // Every field takes part even when the stencil test is off, so two disabled states with
    // different masks are still unequal.
    return a.stencilEnable == b.stencilEnable && a.readMask == b.readMask && a.writeMask == b.writeMask &&
           a.stencilFuncFront == b.stencilFuncFront && a.stencilPassOpFront == b.stencilPassOpFront &&
           a.stencilFailOpFront == b.stencilFailOpFront && a.stencilZFailOpFront == b.stencilZFailOpFront &&
           a.stencilFuncBack == b.stencilFuncBack && a.stencilPassOpBack == b.stencilPassOpBack &&
           a.stencilFailOpBack == b.stencilFailOpBack && a.stencilZFailOpBack == b.stencilZFailOpBack;
}

bool operator==(const GfxRasterState& a, const GfxRasterState& b)
{
    return a.cullMode == b.cullMode && a.depthBias == b.depthBias &&
           a.slopeScaledDepthBias == b.slopeScaledDepthBias;
}

// ---- Construction --------------------------------------------------------------------------------------

GfxDevice::GfxDevice()
    : m_InsideFrame(false), m_IsRecording(false), m_IsThreadable(false), m_ActiveRenderTexture(nullptr),
      m_InvertProjectionMatrix(false), m_Renderer(kGfxRendererNull), m_UsesOpenGLTextureCoords(false),
      m_UsesHalfTexelOffset(false), m_MaxBufferedFrames(1), m_FramebufferDepthFormat(0),
      m_BackBufferColor(nullptr), m_BackBufferDepth(nullptr)
{
    OnCreate();
}

GfxDevice::~GfxDevice()
{
    OnDelete();
}

void GfxDevice::OnCreate()
{
    m_Stats.ResetFrame();
    m_Stats.ResetClientStats();
    m_SavedStats.ResetFrame();
    m_SavedStats.ResetClientStats();
    m_InsideFrame = false;
    m_IsRecording = false;
    m_IsThreadable = false;
    m_InvertProjectionMatrix = false;
    m_ActiveRenderTexture = nullptr;
    m_FramebufferDepthFormat = 0;
    for (int i = 0; i < kShaderTypeCount; ++i)
        m_BuiltinParamIndices[i] = &m_NullParamIndices;
    // The list is circular and the device's own node is its sentinel. An empty list is one whose
    // sentinel points to itself, which the loops below use as their end test.
    m_VBOList.prev = m_VBOList.next = &m_VBOList;
    TextureIdMap::Initialize();
}

void GfxDevice::OnDelete()
{
    ReleaseStaticBatchIndexBuffer();
    // Unlinks the remaining buffers without deleting them. The loop relies on RemoveFromList
    // moving the sentinel's next pointer on.
    while (m_VBOList.next != &m_VBOList)
        m_VBOList.next->RemoveFromList();
    // The list cannot be walked after this until OnCreate links the sentinel to itself again.
    m_VBOList.prev = m_VBOList.next = nullptr;
}

// ---- State -------------------------------------------------------------------------------------------

void GfxDevice::SetInvertProjectionMatrix(bool invert)
{
    // The flip below is relative to the current matrix, so a repeated call with the same value
    // must not reach it; a second negation would undo the first.
    if (invert == m_InvertProjectionMatrix)
        return;
    m_InvertProjectionMatrix = invert;
    m_BuiltinParamValues.GetWritableVectorParam(kShaderVecProjectionParams).x = invert ? -1.0f : 1.0f;
    Matrix4x4f& proj = m_BuiltinParamValues.GetWritableMatrixParam(kShaderMatProj);
    // Elements 5 and 13 are the y scale and y translation of the column-ordered matrix.
    proj[5] = -proj[5];
    proj[13] = -proj[13];
}

void GfxDevice::RecordSetBlendState(const DeviceBlendState*, const Tintforge::FloatVal&, const Tintforge::PropertySheet*)
{
    ErrorString(kNoRecordingError);
}

void GfxDevice::RecordSetMaterial(const Tintforge::VectorVal&, const Tintforge::VectorVal&, const Tintforge::VectorVal&,
                                  const Tintforge::VectorVal&, const Tintforge::FloatVal&, const Tintforge::PropertySheet*)
{
    ErrorString(kNoRecordingError);
}

void GfxDevice::RecordSetColor(const Tintforge::VectorVal&, const Tintforge::PropertySheet*)
{
    ErrorString(kNoRecordingError);
}

void GfxDevice::RecordEnableFog(FogMode, const Tintforge::FloatVal&, const Tintforge::FloatVal&,
                                const Tintforge::FloatVal&, const Tintforge::VectorVal&, const Tintforge::PropertySheet*)
{
    ErrorString(kNoRecordingError);
}

void GfxDevice::SetWorldMatrixAndType(const float matrix[16], TransformType type)
{
    SetWorldMatrix(matrix);
    // The low two bits of the type hold the normalization mode and a separate bit tells a mirrored
    // transform, which is passed on as the backface flag.
    SetNormalizationBackface(NormalizationMode(int(type) & 3), (int(type) & kTransformTypeMirrorBit) != 0);
}

void GfxDevice::SetInverseScale(float invScale)
{
    // The inverse scale travels in w of instance vector 0; x, y and z stay zero.
    m_BuiltinParamValues.SetInstanceVectorParam(0, Vector4f(0.0f, 0.0f, 0.0f, invScale));
}

void GfxDevice::SetMaterialProperties(const MaterialPropertyBlock& block)
{
    m_MaterialProperties = block;
}

GpuProgram* GfxDevice::CreateGpuProgram(const std::string& source, CreateGpuProgramOutput& output)
{
    // The leading :: is needed: without it the name would find this member and the call would
    // recurse without end.
    return ::CreateGpuProgram(source, output);
}

void GfxDevice::DestroyGpuProgram(GpuProgram* program)
{
    delete program;
}

bool GfxDevice::IsRenderTargetConfigValid(unsigned width, unsigned height, RenderTextureFormat, DepthBufferFormat)
{
    // Compared unsigned: a size above 2^31 must not pass as a negative int.
    const unsigned maxSize = static_cast<unsigned>(std::max(gGraphicsCaps.maxRenderTextureSize, 0));
    return width <= maxSize && height <= maxSize;
}

// ---- Texture ids ---------------------------------------------------------------------------------------

TextureID GfxDevice::CreateTextureID()
{
    // The counter is static and atomic, so devices and threads share one sequence. It is
    // incremented before use: the first id is 1.
    return TextureID(static_cast<intptr_t>(++ms_TextureIDGenerator));
}

TextureID GfxDevice::CreateExternalTextureFromNative(intptr_t nativeTex)
{
    return TextureID(nativeTex);
}

void GfxDevice::UpdateExternalTextureFromNative(TextureID tex, intptr_t nativeTex)
{
    TextureIdMap::UpdateTexture(tex, nativeTex);
}

intptr_t GfxDevice::GetNativeTextureID(TextureID id)
{
    return static_cast<int32_t>(TextureIdMap::QueryNativeTexture(id));
}

ComputeBufferID GfxDevice::CreateComputeBufferID()
{
    return ComputeBufferID(static_cast<intptr_t>(++ms_ComputeBufferIDGenerator));
}

void GfxDevice::InsertCustomMarker(int marker)
{
    // The registered callback runs before the plug-ins, and both receive the same marker number.
    if (s_CustomMarkerCallback != nullptr)
        s_CustomMarkerCallback(marker);
    PluginsRenderMarker(marker);
}

// ---- Statistics --------------------------------------------------------------------------------------

void GfxDevice::SaveDrawStats()
{
    // There is one saved copy, so saves do not nest: a second call overwrites what the first one
    // kept.
    m_SavedStats.CopyAllDrawStats(m_Stats);
    m_SavedStats.CopyClientStats(m_Stats);
}

void GfxDevice::RestoreDrawStats()
{
    m_Stats.CopyAllDrawStats(m_SavedStats);
    m_Stats.CopyClientStats(m_SavedStats);
}

void GfxDevice::AddBatchingStats(int batchedTris, int batchedVerts, int batchedCalls)
{
    GfxDeviceStats::DrawStats& stats = m_Stats.GetDrawStats();
    // One call stands for one batch, whatever number of draw calls were merged into it; the other
    // counters add up.
    ++stats.batches;
    stats.batchedTriangles += batchedTris;
    stats.batchedVertices += batchedVerts;
    stats.batchedCalls += batchedCalls;
}

// ---- VBO list ----------------------------------------------------------------------------------------

void GfxDevice::OnCreateVBO(VBO* vbo)
{
    VBOListNode& node = vbo->m_ListNode;
    if (&node == &m_VBOList)
        return;
    // Unlinking first lets a buffer be registered again: it moves to the end of the list instead
    // of being linked twice.
    node.RemoveFromList();
    // Inserts just before the sentinel, which is the end of the circular list. The node's own
    // links are set before its neighbours are changed, while m_VBOList.prev still names the old
    // last node.
    node.prev = m_VBOList.prev;
    node.next = &m_VBOList;
    m_VBOList.prev->next = &node;
    m_VBOList.prev = &node;
}

void GfxDevice::OnDeleteVBO(VBO* vbo)
{
    vbo->m_ListNode.RemoveFromList();
}

void GfxDevice::RecreateAllVBOs()
{
    // The next pointer is read after Recreate returns, so Recreate must leave its node in the
    // list.
    for (VBOListNode* n = m_VBOList.next; n != &m_VBOList; n = n->next)
        n->owner->Recreate();
    // The dynamic buffer is handled separately and belongs to the current device, which need not
    // be this one.
    if (GfxDevice* current = GetUncheckedGfxDevice())
        current->GetDynamicVBO().Recreate();
}

void GfxDevice::MarkAllVBOsLost()
{
    for (VBOListNode* n = m_VBOList.next; n != &m_VBOList; n = n->next)
        n->owner->MarkBuffersLost();
}

int GfxDevice::GetVBOCount() const
{
    int count = 0;
    for (const VBOListNode* n = m_VBOList.next; n != &m_VBOList; n = n->next)
        ++count;
    return count;
}

void GfxDevice::CommonReloadResources(unsigned flags)
{
    // The flags are independent bits, and a callback that was not set is skipped. A value of 5
    // reloads the textures and then releases the render textures, leaving the shaders alone.
    if ((flags & 4) && s_ReloadCallbacks.reloadAllTextures)
        s_ReloadCallbacks.reloadAllTextures(true, true, false);
    if ((flags & 2) && s_ReloadCallbacks.reloadAllShaders)
        s_ReloadCallbacks.reloadAllShaders();
    if ((flags & 1) && s_ReloadCallbacks.releaseAllRenderTextures)
        s_ReloadCallbacks.releaseAllRenderTextures();
}

// ---- Lights ------------------------------------------------------------------------------------------

void GfxDevice::SetupVertexLightParams(int light, const GfxVertexLight& data)
{
    // Positions and directions are moved into view space with the current view matrix, so that
    // matrix has to be set before the lights.
    const Matrix4x4f& view = m_BuiltinParamValues.GetMatrixParam(kShaderMatView);
    const Vector3f pos(data.position[0], data.position[1], data.position[2]);
    const Vector3f dir(data.spotDirection[0], data.spotDirection[1], data.spotDirection[2]);
    BuiltinShaderParamValues& values = m_BuiltinParamValues;

    values.SetVectorParam(kShaderVecLightColor0 + light,
                          Vector4f(data.color[0], data.color[1], data.color[2], data.color[3]));
    if (data.type == kLightDirectional)
    {
        // For a directional light the position field carries a direction, so it is transformed
        // without translation. It is stored negated, with w = 0 to tell it from a point, which has
        // w = 1.
        const Vector3f v = view.MultiplyVector3(pos);
        values.SetVectorParam(kShaderVecLightPosition0 + light, Vector4f(-v.x, -v.y, -v.z, 0.0f));
    }
    else
    {
        const Vector3f p = view.MultiplyPoint3(pos);
        values.SetVectorParam(kShaderVecLightPosition0 + light, Vector4f(p, 1.0f));
    }

    // An angle of zero or less means the light is not a spot.
    if (data.spotAngle > 0.0f)
    {
        const Vector3f d = view.MultiplyVector3(dir);
        values.SetVectorParam(kShaderVecSpotDirection0 + light, Vector4f(-d.x, -d.y, -d.z, 0.0f));
        const float radians = data.spotAngle / 360.0f * 2.0f * 3.1415927f;
        // spotAngle is the full cone angle in degrees, so half of it bounds the outer cone and a
        // quarter the inner one. For 60 degrees, cosPhi = cos 30 = 0.866 and cosTheta = cos 15 =
        // 0.966, and the stored factor is 1 / 0.1, about 10.
        const float cosTheta = std::cos(radians * 0.25f);
        const float cosPhi = std::cos(radians * 0.5f);
        const float diff = cosTheta - cosPhi;
        values.SetVectorParam(kShaderVecLightAtten0 + light,
                              Vector4f(cosPhi, diff != 0.0f ? 1.0f / diff : 1.0f, data.quadAtten,
                                       data.range * data.range));
    }
    else
    {
        // Other lights get fixed spot values, so nothing remains from a spot that used this index
        // before. Attenuation and squared range are filled in either way.
        values.SetVectorParam(kShaderVecSpotDirection0 + light, Vector4f(0.0f, 0.0f, 1.0f, 0.0f));
        values.SetVectorParam(kShaderVecLightAtten0 + light,
                              Vector4f(-1.0f, 1.0f, data.quadAtten, data.range * data.range));
    }
}

// ---- Immediate shapes ----------------------------------------------------------------------------------

void GfxDevice::ImmediateShape(float x, float y, float z, float scale, ImmediateShapeType shape)
{
    if (shape == kShapeCube)
    {
        // Six faces, four corners each: per face the axis and its sign, and the two in-plane axes.
        static const int kFaces[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}};
        // Even faces lie on the positive side of their axis and odd ones on the negative side,
        // picked by f & 1.
        static const float kSigns[2] = {1.0f, -1.0f};
        static const float kCorners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        const float centre[3] = {x, y, z};
        ImmediateNormal(0.0f, 0.0f, 0.0f);
        ImmediateBegin(kPrimitiveQuads);
        for (int f = 0; f < 6; ++f)
        {
            const int axis = kFaces[f][0];
            const float sign = kSigns[f & 1];
            for (int c = 0; c < 4; ++c)
            {
                float p[3];
                // scale is half the edge length: a cube at 0 with scale 2 reaches from -2 to 2 on
                // each axis.
                p[axis] = centre[axis] + sign * scale;
                p[kFaces[f][1]] = centre[kFaces[f][1]] + kCorners[c][0] * scale;
                p[kFaces[f][2]] = centre[kFaces[f][2]] + kCorners[c][1] * scale * sign;
                ImmediateVertex(p[0], p[1], p[2]);
            }
        }
        ImmediateEnd();
        return;
    }
    if (shape == kShapeDodecahedron)
    {
        static const float kCorners[20][3] = {
            {0.607f, 0.0f, 0.795f},     {-0.607f, 0.0f, -0.795f},  {0.188f, 0.577f, 0.795f},
            {0.188f, -0.577f, 0.795f},  {-0.491f, 0.357f, 0.795f}, {-0.491f, -0.357f, 0.795f},
            {0.982f, 0.0f, 0.188f},     {0.795f, 0.577f, -0.188f}, {0.795f, -0.577f, -0.188f},
            {0.304f, 0.934f, 0.188f},   {0.304f, -0.934f, 0.188f}, {-0.304f, 0.934f, -0.188f},
            {-0.304f, -0.934f, -0.188f}, {-0.795f, 0.577f, 0.188f}, {-0.795f, -0.577f, 0.188f},
            {-0.982f, 0.0f, -0.188f},   {0.491f, 0.357f, -0.795f}, {0.491f, -0.357f, -0.795f},
            {-0.188f, 0.577f, -0.795f}, {-0.188f, -0.577f, -0.795f}};
        // The 12 pentagons, corners in order around each face.
        static const int kPentagons[12][5] = {
            {0, 2, 4, 5, 3},     {0, 3, 10, 8, 6},   {0, 6, 7, 9, 2},    {2, 9, 11, 13, 4},
            {4, 13, 15, 14, 5},  {5, 14, 12, 10, 3}, {1, 18, 16, 17, 19}, {1, 19, 12, 14, 15},
            {1, 15, 13, 11, 18}, {18, 11, 9, 7, 16}, {16, 7, 6, 8, 17},  {17, 8, 10, 12, 19}};
        // The corners in the table lie about one unit from the centre, for example (0.607, 0,
        // 0.795), so r is the distance from the centre to each corner: 1.258 for a scale of 1.
        const float r = 1.258408f * scale;
        ImmediateNormal(0.0f, 0.0f, 0.0f);
        ImmediateBegin(kPrimitiveTriangles);
        for (const int* face : kPentagons)
        {
            for (int t = 0; t < 3; ++t)
            {
                // Splits the pentagon into a fan around its first corner: corners 0 1 2, 0 2 3 and
                // 0 3 4. The 12 faces make 36 triangles, or 108 vertices. This works because the
                // corners are listed in order around the face.
                const int corners[3] = {face[0], face[t + 1], face[t + 2]};
                for (int c : corners)
                    ImmediateVertex(x + r * kCorners[c][0], y + r * kCorners[c][1], z + r * kCorners[c][2]);
            }
        }
        ImmediateEnd();
        return;
    }
    ErrorString("Unknown ImmediateShape");
}

// ---- GfxThreadableDevice ---------------------------------------------------------------------------------

void GfxThreadableDevice::SetShadersMainThread(Tintforge::SubProgram**, const Tintforge::PropertySheet*)
{
    ErrorString("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead");
}
