// The client device: construction and the factory's part, the command-or-call pattern per operation,
// the local mirrors (matrices, viewport, scissor, fog, lights, texgen), state caches, frames, fences,
// thread ownership and statistics.
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <tuple>
#include <type_traits>

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/threaded/GfxReadback.h"
#include "Runtime/Interfaces/ISubPrograms.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/TexEnvData.h"
#include "Runtime/GfxDevice/TextureBinding.h"
#include "Runtime/GfxDevice/opengles20/RenderSurfacesGLES2.h"
#include "Runtime/GfxDevice/threaded/GfxCommandRecords.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedVBO.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Takes the real device for the calling thread around a direct call; nothing in the modes where the
// calling thread holds it already.
class OwnedCall
{
public:
    explicit OwnedCall(GfxDeviceClient& client) : m_Client(client), m_Take(client.IsThreaded())
    {
        if (m_Take)
            m_Client.AcquireThreadOwnership();
    }
    ~OwnedCall()
    {
        if (m_Take)
            m_Client.ReleaseThreadOwnership();
    }

private:
    GfxDeviceClient& m_Client;
    bool m_Take;
};

GfxCmdMatrix ToCmd(const float* m)
{
    GfxCmdMatrix result;
    std::memcpy(result.m, m, sizeof(result.m));
    return result;
}

GfxCmdFloat4 ToCmd4(const float* v)
{
    GfxCmdFloat4 result;
    std::memcpy(result.v, v, sizeof(result.v));
    return result;
}
} // namespace

bool ClientStateLess::operator()(const GfxBlendState& a, const GfxBlendState& b) const
{
    return std::tie(a.srcBlend, a.dstBlend, a.srcBlendAlpha, a.dstBlendAlpha, a.blendOp, a.blendOpAlpha,
                    a.renderTargetWriteMask, a.alphaTest, a.alphaToMask) <
           std::tie(b.srcBlend, b.dstBlend, b.srcBlendAlpha, b.dstBlendAlpha, b.blendOp, b.blendOpAlpha,
                    b.renderTargetWriteMask, b.alphaTest, b.alphaToMask);
}

bool ClientStateLess::operator()(const GfxDepthState& a, const GfxDepthState& b) const
{
    return std::tie(a.depthWrite, a.depthFunc) < std::tie(b.depthWrite, b.depthFunc);
}

bool ClientStateLess::operator()(const GfxStencilState& a, const GfxStencilState& b) const
{
    return std::tie(a.stencilEnable, a.readMask, a.writeMask, a.stencilFuncFront, a.stencilPassOpFront,
                    a.stencilFailOpFront, a.stencilZFailOpFront, a.stencilFuncBack, a.stencilPassOpBack,
                    a.stencilFailOpBack, a.stencilZFailOpBack) <
           std::tie(b.stencilEnable, b.readMask, b.writeMask, b.stencilFuncFront, b.stencilPassOpFront,
                    b.stencilFailOpFront, b.stencilZFailOpFront, b.stencilFuncBack, b.stencilPassOpBack,
                    b.stencilFailOpBack, b.stencilZFailOpBack);
}

bool ClientStateLess::operator()(const GfxRasterState& a, const GfxRasterState& b) const
{
    return std::tie(a.cullMode, a.depthBias, a.slopeScaledDepthBias) <
           std::tie(b.cullMode, b.depthBias, b.slopeScaledDepthBias);
}

// A call without a command of its own: the real device under thread ownership (nothing without one).
// Inside a recording it cannot be recorded: the list is marked failed.
#define VELTO_OWNED_CALL(fallback, ...)          \
    do                                           \
    {                                            \
        if (m_RecordingDepth > 0)                \
            m_CurrentContext->recordFailed = true; \
        if (m_RealDevice == nullptr)             \
            return fallback;                     \
        OwnedCall owned(*this);                  \
        return m_RealDevice->__VA_ARGS__;        \
    } while (0)

GfxDeviceClient::GfxDeviceClient(bool threaded, bool withoutWorker, size_t queueSize, void* queueMemory)
    : m_Threaded(threaded), m_WithoutWorker(withoutWorker), m_CommandMode(threaded), m_CurrentStream(&m_Queue),
      m_CurrentContext(&m_Contexts[0])
{
    m_Contexts[1].stream.Create(ThreadedStreamBuffer::kModeGrowable, 0);
    if (threaded)
    {
        const uint32_t size = queueSize != 0 ? uint32_t(queueSize) : kGfxDefaultQueueSize;
        if (queueMemory == nullptr || !m_Queue.CreateFromMemory(ThreadedStreamBuffer::kModeThreaded, size, queueMemory))
            m_Queue.Create(ThreadedStreamBuffer::kModeThreaded, size);
    }
    m_ModelViewMatrix = Matrix4x4f::identity;
    m_WorldMatrix = Matrix4x4f::identity;
    m_ProjectionMatrix = Matrix4x4f::identity;
    m_BuiltinParamValues.SetMatrixParam(kShaderMatView, Matrix4x4f::identity);
    m_BuiltinParamValues.SetMatrixParam(kShaderMatProj, Matrix4x4f::identity);
    m_BuiltinParamValues.SetMatrixParam(kShaderMatViewProj, Matrix4x4f::identity);
    if (threaded)
        m_DynamicVBO = new ThreadedDynamicVBO(*this);
    if (!withoutWorker)
        m_Worker = new GfxDeviceWorker(4, &m_Queue);
    RenderSurfaceBase_Init(m_BackBufferColorRecord);
    RenderSurfaceBase_Init(m_BackBufferDepthRecord);
    m_BackBufferColorRecord.backBuffer = true;
    m_BackBufferColorRecord.colorSurface = true;
    m_BackBufferDepthRecord.backBuffer = true;
    GfxDevice::SetBackBufferColorSurface(&m_BackBufferColorRecord);
    GfxDevice::SetBackBufferDepthSurface(&m_BackBufferDepthRecord);
    SetRealGfxDevice(nullptr);
}

GfxDeviceClient::~GfxDeviceClient()
{
    if (m_Threaded && m_RealDevice != nullptr)
    {
        // On the queue even if a recording was left open.
        m_Queue.WriteValueType<uint32_t>(kGfxCmd_Quit);
        m_Queue.WriteSubmitData();
        if (m_Worker != nullptr)
            m_Worker->WaitForSignal();
    }
    delete m_DynamicVBO;
    m_DynamicVBO = nullptr;
    m_CurrentStream = nullptr;
    delete m_Worker;
    m_Worker = nullptr;
}

void GfxDeviceClient::SubmitAndWaitFor(GfxCommand command)
{
    WriteCommand(command);
    SubmitAndWait();
}

void GfxDeviceClient::SubmitAndWait()
{
    Submit();
    if (m_Worker != nullptr)
        m_Worker->WaitForSignal();
}

bool GfxDeviceClient::StartWorker(GfxDeviceRenderer renderer, bool threaded, bool forceRef)
{
    if (m_Worker == nullptr)
        return false;
    GfxDevice* real = m_Worker->Startup(renderer, threaded, forceRef);
    if (real == nullptr)
        return false;
    SetRealGfxDevice(real);
    return true;
}

void GfxDeviceClient::SetRealGfxDevice(GfxDevice* realDevice)
{
    m_RealDevice = realDevice;
    m_BackBufferColorRecord.real = realDevice != nullptr ? realDevice->GetBackBufferColorSurface() : nullptr;
    m_BackBufferDepthRecord.real = realDevice != nullptr ? realDevice->GetBackBufferDepthSurface() : nullptr;
    if (realDevice != nullptr)
    {
        m_Renderer = realDevice->GetRenderer();
        m_UsesOpenGLTextureCoords = realDevice->UsesOpenGLTextureCoords();
        m_UsesHalfTexelOffset = realDevice->UsesHalfTexelOffset();
        m_MaxBufferedFrames = realDevice->GetMaxBufferedFrames();
        m_FramebufferDepthFormat = realDevice->GetFramebufferDepthFormat();
    }
    else
    {
        m_Renderer = GfxDeviceRenderer(0);
        m_UsesOpenGLTextureCoords = true;
        m_UsesHalfTexelOffset = false;
        m_MaxBufferedFrames = 1;
    }
}

void GfxDeviceClient::WriteBufferData(const void* data, uint32_t size)
{
    if (!IsRecordingStream() && size > m_CurrentStream->GetBufferSize() / 2)
    {
        m_CurrentStream->WriteStreamingData(data, size, 4, kGfxStreamChunkSize);
        return;
    }
    Submit();
    const uint32_t padded = (size + 3) & ~3u;
    if (char* target = m_CurrentStream->GetWriteDataPointer(padded, 4))
    {
        if (size > 0)
            std::memcpy(target, data, size);
        std::memset(target + size, 0, padded - size);
    }
    Submit();
}

// ---- State ------------------------------------------------------------------------------------------

void GfxDeviceClient::InvalidateState()
{
    m_WorldMatrix = Matrix4x4f::identity;
    m_ProjectionMatrix = Matrix4x4f::identity;
    m_ModelViewMatrix = Matrix4x4f::identity;
    m_BuiltinParamValues.SetMatrixParam(kShaderMatView, Matrix4x4f::identity);
    m_BuiltinParamValues.SetMatrixParam(kShaderMatProj, Matrix4x4f::identity);
    m_BuiltinParamValues.SetMatrixParam(kShaderMatViewProj, Matrix4x4f::identity);
    m_MatrixDirty = 3;
    m_FogParams.mode = -1;
    std::fill(m_FogParams.color, m_FogParams.color + 4, -1.0f);
    m_FogParams.start = m_FogParams.end = m_FogParams.density = -1.0f;
    if (m_CommandMode)
        WriteCommand(kGfxCmd_InvalidateState);
    else if (m_RealDevice)
        m_RealDevice->InvalidateState();
}

void GfxDeviceClient::SetMaxBufferedFrames(int frames)
{
    GfxDevice::SetMaxBufferedFrames(frames);
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_SetMaxBufferedFrames);
        Write<int32_t>(frames);
    }
    else if (m_RealDevice)
        m_RealDevice->SetMaxBufferedFrames(frames);
}

void GfxDeviceClient::Clear(unsigned clearFlags, const float color[4], float depth, int stencil)
{
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_Clear);
        GfxCmdClear clear = {clearFlags, {color[0], color[1], color[2], color[3]}, depth, stencil};
        Write(clear);
        Submit();
    }
    else if (m_RealDevice)
        m_RealDevice->Clear(clearFlags, color, depth, stencil);
}

void GfxDeviceClient::SetInvertProjectionMatrix(bool invert)
{
    if (invert == m_InvertProjectionMatrix)
        return;
    GfxDevice::SetInvertProjectionMatrix(invert);
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_SetInvertProjectionMatrix);
        Write<int32_t>(invert ? 1 : 0);
    }
    else if (m_RealDevice)
        m_RealDevice->SetInvertProjectionMatrix(invert);
}

template <class Record, class Desc, class Cache>
Record* GfxDeviceClient::CreateStateRecord(Cache& cache, const Desc& desc, GfxCommand command)
{
    auto found = cache.find(desc);
    if (found != cache.end())
        return &found->second;
    Record& record = cache[desc];
    record.sourceState = desc;
    if (m_CommandMode)
    {
        WriteCommand(command);
        Write<Record*>(&record);
        Submit();
    }
    else if (m_RealDevice)
    {
        if constexpr (std::is_same_v<Record, ClientDeviceBlendState>)
            record.realState = m_RealDevice->CreateBlendState(desc);
        else if constexpr (std::is_same_v<Record, ClientDeviceDepthState>)
            record.realState = m_RealDevice->CreateDepthState(desc);
        else if constexpr (std::is_same_v<Record, ClientDeviceStencilState>)
            record.realState = m_RealDevice->CreateStencilState(desc);
        else
            record.realState = m_RealDevice->CreateRasterState(desc);
    }
    return &record;
}

DeviceBlendState* GfxDeviceClient::CreateBlendState(const GfxBlendState& state)
{
    return CreateStateRecord<ClientDeviceBlendState>(m_BlendStates, state, kGfxCmd_CreateBlendState);
}

DeviceDepthState* GfxDeviceClient::CreateDepthState(const GfxDepthState& state)
{
    return CreateStateRecord<ClientDeviceDepthState>(m_DepthStates, state, kGfxCmd_CreateDepthState);
}

DeviceStencilState* GfxDeviceClient::CreateStencilState(const GfxStencilState& state)
{
    return CreateStateRecord<ClientDeviceStencilState>(m_StencilStates, state, kGfxCmd_CreateStencilState);
}

DeviceRasterState* GfxDeviceClient::CreateRasterState(const GfxRasterState& state)
{
    return CreateStateRecord<ClientDeviceRasterState>(m_RasterStates, state, kGfxCmd_CreateRasterState);
}

void GfxDeviceClient::SetBlendState(const DeviceBlendState* state, float alphaRef)
{
    const ClientDeviceBlendState* record = static_cast<const ClientDeviceBlendState*>(state);
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_SetBlendState);
        Write(record);
        Write(alphaRef);
    }
    else if (m_RealDevice)
        m_RealDevice->SetBlendState(record ? record->realState : nullptr, alphaRef);
}

void GfxDeviceClient::SetRasterState(const DeviceRasterState* state)
{
    const ClientDeviceRasterState* record = static_cast<const ClientDeviceRasterState*>(state);
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_SetRasterState);
        Write(record);
    }
    else if (m_RealDevice)
        m_RealDevice->SetRasterState(record ? record->realState : nullptr);
}

void GfxDeviceClient::SetDepthState(const DeviceDepthState* state)
{
    const ClientDeviceDepthState* record = static_cast<const ClientDeviceDepthState*>(state);
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_SetDepthState);
        Write(record);
    }
    else if (m_RealDevice)
        m_RealDevice->SetDepthState(record ? record->realState : nullptr);
}

void GfxDeviceClient::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    const ClientDeviceStencilState* record = static_cast<const ClientDeviceStencilState*>(state);
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_SetStencilState);
        Write(record);
        Write<int32_t>(stencilRef);
    }
    else if (m_RealDevice)
        m_RealDevice->SetStencilState(record ? record->realState : nullptr, stencilRef);
}

void GfxDeviceClient::SetSRGBWrite(bool enable)
{
    m_SRGBWrite = enable;
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_SetSRGBWrite);
        Write<int32_t>(enable);
    }
    else if (m_RealDevice)
        m_RealDevice->SetSRGBWrite(enable);
}

void GfxDeviceClient::SetUserBackfaceMode(bool enable)
{
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_SetUserBackfaceMode);
        Write<int32_t>(enable);
    }
    else if (m_RealDevice)
        m_RealDevice->SetUserBackfaceMode(enable);
}

void GfxDeviceClient::SetWireframe(bool wire)
{
    m_Wireframe = wire;
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_SetWireframe);
        Write<int32_t>(wire);
    }
    else if (m_RealDevice)
        m_RealDevice->SetWireframe(wire);
}

// ---- Transforms and material --------------------------------------------------------------------------

void GfxDeviceClient::SetWorldMatrix(const float matrix[16])
{
    std::memcpy(m_WorldMatrix.GetPtr(), matrix, 16 * sizeof(float));
    m_MatrixDirty |= 1;
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_SetWorldMatrix);
        Write(ToCmd(matrix));
    }
    else if (m_RealDevice)
        m_RealDevice->SetWorldMatrix(matrix);
}

void GfxDeviceClient::SetViewMatrix(const float matrix[16])
{
    Matrix4x4f view;
    std::memcpy(view.GetPtr(), matrix, 16 * sizeof(float));
    m_BuiltinParamValues.SetMatrixParam(kShaderMatView, view);
    m_BuiltinParamValues.SetMatrixParam(kShaderMatViewProj,
                                        m_BuiltinParamValues.GetMatrixParam(kShaderMatProj) * view);
    m_WorldMatrix = Matrix4x4f::identity;
    m_MatrixDirty = 3;
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_SetViewMatrix);
        Write(ToCmd(matrix));
    }
    else if (m_RealDevice)
        m_RealDevice->SetViewMatrix(matrix);
}

void GfxDeviceClient::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_BuiltinParamValues.SetMatrixParam(
        kShaderMatProj, CalculateDeviceProjectionMatrix(matrix, m_UsesOpenGLTextureCoords, m_InvertProjectionMatrix));
    m_ProjectionMatrix = matrix;
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_SetProjectionMatrix);
        Write(ToCmd(matrix.GetPtr()));
    }
    else if (m_RealDevice)
        m_RealDevice->SetProjectionMatrix(matrix);
}

void GfxDeviceClient::UpdateModelView() const
{
    if (m_MatrixDirty == 0)
        return;
    m_ModelViewMatrix = m_BuiltinParamValues.GetMatrixParam(kShaderMatView) * m_WorldMatrix;
    m_MatrixDirty = 0;
}

void GfxDeviceClient::GetMatrix(float outMatrix[16]) const
{
    UpdateModelView();
    std::memcpy(outMatrix, m_ModelViewMatrix.GetPtr(), 16 * sizeof(float));
}

const float* GfxDeviceClient::GetViewMatrix() const
{
    return m_BuiltinParamValues.GetMatrixParam(kShaderMatView).GetPtr();
}

const float* GfxDeviceClient::GetDeviceProjectionMatrix() const
{
    return m_BuiltinParamValues.GetMatrixParam(kShaderMatProj).GetPtr();
}

void GfxDeviceClient::SetInverseScale(float invScale)
{
    GfxDevice::SetInverseScale(invScale);
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_SetInverseScale);
        Write(invScale);
    }
    else if (m_RealDevice)
        m_RealDevice->SetInverseScale(invScale);
}

void GfxDeviceClient::SetNormalizationBackface(NormalizationMode mode, bool backface)
{
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_SetNormalizationBackface);
        GfxCmdNormalizationBackface value = {};
        value.mode = mode;
        value.mirrored = backface;
        Write(value);
    }
    else if (m_RealDevice)
        m_RealDevice->SetNormalizationBackface(mode, backface);
}

void GfxDeviceClient::SetFFLighting(bool on, bool separateSpecular, ColorMaterialMode colorMaterial)
{
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_SetFFLighting);
        GfxCmdFFLighting value = {};
        value.on = on;
        value.separateSpecular = separateSpecular;
        value.colorMaterial = colorMaterial;
        Write(value);
    }
    else if (m_RealDevice)
        m_RealDevice->SetFFLighting(on, separateSpecular, colorMaterial);
}

void GfxDeviceClient::SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                                  const float emissive[4], float shininess)
{
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_SetMaterial);
        GfxCmdMaterial m;
        std::memcpy(m.ambient, ambient, 16);
        std::memcpy(m.diffuse, diffuse, 16);
        std::memcpy(m.specular, specular, 16);
        std::memcpy(m.emissive, emissive, 16);
        m.shininess = shininess;
        Write(m);
    }
    else if (m_RealDevice)
        m_RealDevice->SetMaterial(ambient, diffuse, specular, emissive, shininess);
}

void GfxDeviceClient::SetColor(const float color[4])
{
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_SetColor);
        Write(ToCmd4(color));
    }
    else if (m_RealDevice)
        m_RealDevice->SetColor(color);
}

// ---- Viewport and scissor ---------------------------------------------------------------------------

void GfxDeviceClient::SetViewport(int x, int y, int width, int height)
{
    m_Viewport[0] = x, m_Viewport[1] = y, m_Viewport[2] = width, m_Viewport[3] = height;
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_SetViewport);
        Write(GfxCmdRect{x, y, width, height});
    }
    else if (m_RealDevice)
        m_RealDevice->SetViewport(x, y, width, height);
}

void GfxDeviceClient::GetViewport(int outValues[4]) const
{
    std::copy(m_Viewport, m_Viewport + 4, outValues);
}

void GfxDeviceClient::SetScissorRect(int x, int y, int width, int height)
{
    m_ScissorRect[0] = x, m_ScissorRect[1] = y, m_ScissorRect[2] = width, m_ScissorRect[3] = height;
    m_ScissorState = 1;
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_SetScissorRect);
        Write(GfxCmdRect{x, y, width, height});
    }
    else if (m_RealDevice)
        m_RealDevice->SetScissorRect(x, y, width, height);
}

void GfxDeviceClient::DisableScissor()
{
    m_ScissorState = 0;
    if (m_CommandMode)
        WriteCommand(kGfxCmd_DisableScissor);
    else if (m_RealDevice)
        m_RealDevice->DisableScissor();
}

void GfxDeviceClient::GetScissorRect(int outValues[4]) const
{
    std::copy(m_ScissorRect, m_ScissorRect + 4, outValues);
}

// ---- Textures and programs ------------------------------------------------------------------------

namespace
{
ClientDeviceTextureCombiners* CombinersRecord(TextureCombinersHandle handle)
{
    return static_cast<ClientDeviceTextureCombiners*>(handle.object);
}

void FreeCombinersRecord(ClientDeviceTextureCombiners* record)
{
    delete[] record->bindings;
    delete record;
}

// A stage's constant colour: the vector property it names, or each component from its float or constant.
Vector4f ResolveConstantColor(const Tintforge::VectorVal& c, const Tintforge::PropertySheet* props)
{
    Tintforge::shaderprops::PropertyLocation location;
    if (c.name.IsValid())
        return *Tintforge::shaderprops::GetVector(props, c.name, location);
    float components[4];
    for (int k = 0; k < 4; ++k)
        components[k] = c.val[k].name.IsValid() ? *Tintforge::shaderprops::GetFloat(props, c.val[k].name, location)
                                                : c.val[k].val;
    return Vector4f(components[0], components[1], components[2], components[3]);
}
} // namespace

TextureCombinersHandle GfxDeviceClient::CreateTextureCombiners(int count, const Tintforge::TextureBinding* bindings,
                                                               const Tintforge::PropertySheet* props,
                                                               bool hasVertexColorOrLighting, bool separateSpecular)
{
    if (count < 0 || count > gGraphicsCaps.maxTexUnits)
        return TextureCombinersHandle();
    // Asked from this thread: the answer does not depend on the device's GL state.
    if (m_RealDevice != nullptr && m_RealDevice->IsThreadable())
        for (int i = 0; i < count; ++i)
            if (!static_cast<GfxThreadableDevice*>(m_RealDevice)->IsCombineModeSupported(bindings[i].colorCombiner))
                return TextureCombinersHandle();
    for (int i = 0; i < count; ++i)
    {
        int dim = 0, texGen = 0;
        Tintforge::shaderprops::GetTexEnvInfo(props, bindings[i].texturePropertyName, dim, texGen);
        if (!Tintforge::IsTexEnvSupported(bindings[i].texturePropertyName, TextureDimension(dim), TexGenMode(texGen)))
            return TextureCombinersHandle();
    }
    ClientDeviceTextureCombiners* record = new ClientDeviceTextureCombiners;
    record->count = count;
    record->bindings = new Tintforge::TextureBinding[size_t(std::max(count, 1))];
    std::copy(bindings, bindings + count, record->bindings);
    if (m_CommandMode)
    {
        MarkRecordingFailed();
        WriteCommand(kGfxCmd_CreateTextureCombiners);
        Write(record);
        GfxCmdCreateTextureCombiners args = {};
        args.count = count;
        args.hasVertexColorOrLighting = hasVertexColorOrLighting;
        args.separateSpecular = separateSpecular;
        Write(args);
    }
    else if (m_RealDevice != nullptr)
        // The copies, which live as long as the record: a back end may keep the pointer.
        record->real = m_RealDevice->CreateTextureCombiners(count, record->bindings, props, hasVertexColorOrLighting,
                                                           separateSpecular);
    return TextureCombinersHandle(record);
}

void GfxDeviceClient::DeleteTextureCombiners(TextureCombinersHandle& combiners)
{
    ClientDeviceTextureCombiners* record = CombinersRecord(combiners);
    combiners.Reset();
    if (record == nullptr)
        return;
    if (m_CommandMode)
    {
        // The worker deletes the real combiners and frees the record.
        WriteCommand(kGfxCmd_DeleteTextureCombiners);
        Write(record);
        return;
    }
    if (m_RealDevice != nullptr && record->real.object != nullptr)
        m_RealDevice->DeleteTextureCombiners(record->real);
    FreeCombinersRecord(record);
}

void GfxDeviceClient::SetTextureCombiners(TextureCombinersHandle combiners, const Tintforge::PropertySheet* props)
{
    ClientDeviceTextureCombiners* record = CombinersRecord(combiners);
    if (record == nullptr)
        return;
    const int count = record->count;
    for (int i = 0; i < count; ++i)
    {
        Tintforge::shaderprops::PropertyLocation location;
        const Tintforge::TexEnv* env = Tintforge::GetTexEnv(props, record->bindings[i].texturePropertyName, location);
        SetTexGen(i, env != nullptr ? env->texGen : kTexGenDisabled);
    }
    for (int unit = std::max(count, 0); unit < 32; ++unit)
        SetTexGen(unit, kTexGenDisabled);
    if (!m_CommandMode)
    {
        if (m_RealDevice != nullptr)
            m_RealDevice->SetTextureCombiners(record->real, props);
        return;
    }
    WriteCommand(kGfxCmd_SetTextureCombiners);
    Write(record);
    const bool recording = IsRecordingStream();
    char* envs = m_CurrentStream->GetWriteDataPointer(uint32_t(sizeof(TexEnvData)) * uint32_t(count), 8);
    for (int i = 0; i < count && envs != nullptr; ++i)
    {
        const Tintforge::TextureBinding& binding = record->bindings[i];
        char* target = envs + sizeof(TexEnvData) * size_t(i);
        if (recording)
        {
            // Registered so that each call of the list refreshes what came from a property.
            if (!m_CurrentContext->patchInfo.AddPatchableTexEnv(binding.texturePropertyName, binding.matrixPropertyName,
                                                                kTexDimAny, target, m_CurrentStream->GetBuffer(),
                                                                props))
                m_CurrentContext->recordFailed = true;
            continue;
        }
        Tintforge::shaderprops::PropertyLocation location;
        TexEnvData data;
        Tintforge::GetTexEnv(props, binding.texturePropertyName, location)
            ->PrepareData(binding.firstValue, binding.matrixPropertyName, props, data);
        std::memcpy(target, &data, sizeof(data));
    }
    char* colors = m_CurrentStream->GetWriteDataPointer(16u * uint32_t(count), 4);
    for (int i = 0; i < count && colors != nullptr; ++i)
    {
        const Vector4f color = ResolveConstantColor(record->bindings[i].constantColor, props);
        std::memcpy(colors + 16 * size_t(i), &color, 16);
    }
    Submit();
}

void GfxDeviceClient::SetTexture(ShaderType shaderType, int unit, int samplerUnit, TextureID texture,
                                 TextureDimension dim, float bias)
{
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_SetTexture);
        GfxCmdSetTexture value = {};
        value.shaderType = shaderType;
        value.unit = unit;
        value.samplerUnit = samplerUnit;
        value.texture = texture;
        value.dimension = dim;
        value.bias = bias;
        Write(value);
    }
    else if (m_RealDevice)
        m_RealDevice->SetTexture(shaderType, unit, samplerUnit, texture, dim, bias);
}

void GfxDeviceClient::SetTextureParams(TextureID texture, TextureDimension texDim, TextureFilterMode filter,
                                       TextureWrapMode wrap, int anisoLevel, bool hasMipMap,
                                       TextureColorSpace colorSpace)
{
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_SetTextureParams);
        GfxCmdSetTextureParams value = {};
        value.texture = texture;
        value.dimension = texDim;
        value.filter = filter;
        value.wrap = wrap;
        value.anisoLevel = anisoLevel;
        value.hasMipMap = hasMipMap;
        value.colorSpace = colorSpace;
        Write(value);
        Submit();
    }
    else if (m_RealDevice)
        m_RealDevice->SetTextureParams(texture, texDim, filter, wrap, anisoLevel, hasMipMap, colorSpace);
}

void GfxDeviceClient::SetTexGen(int unit, TexGenMode mode)
{
    if (unit < 0 || unit > 31)
        return;
    const uint32_t bit = 1u << unit;
    const bool position = mode == kTexGenObject || mode == kTexGenEyeLinear;
    const bool normal = mode == kTexGenSphereMap || mode == kTexGenCubeReflect || mode == kTexGenCubeNormal;
    m_TexGenPositionMask = position ? (m_TexGenPositionMask | bit) : (m_TexGenPositionMask & ~bit);
    m_TexGenNormalMask = normal ? (m_TexGenNormalMask | bit) : (m_TexGenNormalMask & ~bit);
}

void GfxDeviceClient::SetTextureTransform(int unit, TextureDimension dim, TexGenMode texGen, bool identity,
                                          const float matrix[16])
{
    SetTexGen(unit, texGen);
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_SetTextureTransform);
        GfxCmdTextureTransform value = {};
        value.unit = unit;
        value.dimension = dim;
        value.texGen = texGen;
        value.identity = identity;
        std::memcpy(value.matrix, matrix, sizeof(value.matrix));
        Write(value);
    }
    else if (m_RealDevice)
        m_RealDevice->SetTextureTransform(unit, dim, texGen, identity, matrix);
}

void GfxDeviceClient::SetTextureName(TextureID texture, const char* name)
{
    if (m_CommandMode)
    {
        const int32_t length = name != nullptr ? int32_t(std::strlen(name) + 1) : 1;
        WriteCommand(kGfxCmd_SetTextureName);
        GfxCmdTextureName value = {};
        value.texture = texture;
        value.length = length;
        Write(value);
        if (char* target = m_CurrentStream->GetWriteDataPointer(uint32_t(length), 1))
        {
            if (name != nullptr)
                std::memcpy(target, name, size_t(length));
            else
                *target = '\0';
        }
    }
    else if (m_RealDevice)
        m_RealDevice->SetTextureName(texture, name);
}

void GfxDeviceClient::SetMaterialProperties(const MaterialPropertyBlock& block)
{
    if (!m_CommandMode)
    {
        if (m_RealDevice)
            m_RealDevice->SetMaterialProperties(block);
        return;
    }
    const dynamic_array<MaterialPropertyBlock::Property>& properties = block.GetProperties();
    const dynamic_array<float>& values = block.GetValues();
    WriteCommand(kGfxCmd_SetMaterialProperties);
    Write(GfxCmdMaterialProperties{int32_t(properties.size()), int32_t(values.size())});
    const uint32_t propertyBytes = uint32_t(sizeof(MaterialPropertyBlock::Property) * properties.size());
    char* target = m_CurrentStream->GetWriteDataPointer(propertyBytes, 4);
    if (target != nullptr && propertyBytes > 0)
        std::memcpy(target, properties.data(), propertyBytes);
    const uint32_t valueBytes = uint32_t(sizeof(float) * values.size());
    target = m_CurrentStream->GetWriteDataPointer(valueBytes, 4);
    if (target != nullptr && valueBytes > 0)
        std::memcpy(target, values.data(), valueBytes);
}

GpuProgram* GfxDeviceClient::CreateGpuProgram(const std::string& source, CreateGpuProgramOutput& output)
{
    if (!m_Threaded)
        return m_RealDevice != nullptr ? m_RealDevice->CreateGpuProgram(source, output) : nullptr;
    // Always on the queue, also while a list is recorded: a program is made once, not on every call of a
    // list.
    GpuProgram* result = nullptr;
    m_Queue.WriteValueType<uint32_t>(kGfxCmd_CreateGpuProgram);
    m_Queue.WriteValueType(GfxCmdCreateGpuProgram{source.c_str(), &output, &result});
    m_Queue.WriteSubmitData();
    if (m_Worker != nullptr)
        m_Worker->WaitForSignal();
    return result;
}

void GfxDeviceClient::CreateShaderParameters(Tintforge::SubProgram* subprogram, FogMode fog)
{
    if (!m_Threaded)
    {
        if (m_RealDevice != nullptr && m_RealDevice->IsThreadable())
            static_cast<GfxThreadableDevice*>(m_RealDevice)->CreateShaderParameters(subprogram, fog);
        return;
    }
    // On the main queue, also while a list is recorded: the fogged program is made once, as a program is.
    m_Queue.WriteValueType<uint32_t>(kGfxCmd_CreateShaderParameters);
    m_Queue.WriteValueType(GfxCmdCreateShaderParameters{subprogram, int32_t(fog), 0});
    m_Queue.WriteSubmitData();
    if (m_Worker != nullptr)
        m_Worker->WaitForSignal();
}

// The sub-program's layout for the fog mode, made ready; the real device fills a fogged layout as it makes
// the fogged program. One it could not make stays empty and the real device draws the program unfogged, so
// the values come from the unfogged layout; the failure is remembered, as each ask is a round trip.
GpuProgramParameters* GfxDeviceClient::ReadyParamsForFog(ISubPrograms& access, Tintforge::SubProgram* sub, int fog)
{
    GpuProgramParameters* fogged = fog > 0 && !access.IsFogVariantFailed(sub, fog) ? access.GetParams(sub, fog) : nullptr;
    if (fogged != nullptr && fogged->GetStatus() != GpuProgramParameters::kStatusReady)
    {
        CreateShaderParameters(sub, FogMode(fog));
        if (fogged->GetStatus() != GpuProgramParameters::kStatusReady)
            access.MarkFogVariantFailed(sub, fog);
    }
    if (fogged == nullptr || fogged->GetStatus() != GpuProgramParameters::kStatusReady)
        fog = 0;
    return access.GetReadyParams(sub, fog);
}

void GfxDeviceClient::SetShadersMainThread(Tintforge::SubProgram* programs[kShaderTypeCount],
                                           const Tintforge::PropertySheet* props)
{
    const int fogIndex = m_FogParams.mode >= 0 ? m_FogParams.mode : 0;
    ISubPrograms* access = GetISubPrograms();
    if (access == nullptr && !m_SaidNoProgramAccess &&
        std::any_of(programs, programs + kShaderTypeCount, [](Tintforge::SubProgram* p) { return p != nullptr; }))
    {
        // Without the shader module's access the client cannot reach the programs: nothing is bound.
        ErrorString("The threaded graphics client has no shader program access registered; shader stages are "
                    "not bound.");
        m_SaidNoProgramAccess = true;
    }
    GfxCmdSetShaders record = {};
    bool* active = m_CurrentContext->shadersActive;
    std::fill(active, active + kShaderTypeCount, false);
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        if (programs[stage] == nullptr || access == nullptr)
            continue;
        record.programs[stage] = access->GetGpuProgram(programs[stage]);
        record.params[stage] = ReadyParamsForFog(*access, programs[stage], fogIndex);
        record.sizes[stage] = record.params[stage] != nullptr ? record.params[stage]->GetValuesSize() : 0;
        const int kind = record.programs[stage] != nullptr ? record.programs[stage]->GetImplType() : -1;
        if (kind == stage)
            active[stage] = true;
        else if (kind == kShaderImplGLSL)
            active[kShaderVertex] = active[kShaderFragment] = true;
    }
    m_CurrentContext->shadersSet = true;
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_SetShadersMainThread);
        Write(record);
        const bool recording = IsRecordingStream();
        for (int stage = 0; stage < kShaderTypeCount; ++stage)
        {
            if (record.sizes[stage] < 1)
                continue;
            uint8_t* values = reinterpret_cast<uint8_t*>(m_CurrentStream->GetWriteDataPointer(uint32_t(record.sizes[stage]), 1));
            const uint8_t* start = recording ? reinterpret_cast<const uint8_t*>(m_CurrentStream->GetBuffer()) : nullptr;
            const_cast<GpuProgramParameters*>(record.params[stage])
                ->PrepareValues(props, values, start, recording ? &m_CurrentContext->patchInfo : nullptr,
                                &m_CurrentContext->recordFailed);
        }
        Submit();
        return;
    }
    if (m_RealDevice == nullptr)
        return;
    if (!m_RealDevice->IsThreadable())
    {
        m_RealDevice->SetShadersMainThread(programs, props);
        return;
    }
    // The direct path binds as the shader module does: values prepared here, copied by the device.
    std::vector<uint8_t> values[kShaderTypeCount];
    const uint8_t* buffers[kShaderTypeCount] = {};
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        if (record.sizes[stage] < 1)
            continue;
        values[stage].resize(size_t(record.sizes[stage]));
        const_cast<GpuProgramParameters*>(record.params[stage])->PrepareValues(props, values[stage].data());
        buffers[stage] = values[stage].data();
    }
    const ChannelAssigns* channels =
        programs[kShaderVertex] != nullptr && access != nullptr ? access->GetChannels(programs[kShaderVertex]) : nullptr;
    static_cast<GfxThreadableDevice*>(m_RealDevice)
        ->SetShadersThreadable(channels, record.programs, record.params, buffers);
}

bool GfxDeviceClient::IsShaderActive(ShaderType type) const
{
    return type >= 0 && type < kShaderTypeCount && m_CurrentContext->shadersActive[type];
}

void GfxDeviceClient::UpdateShadersActive(const bool active[kShaderTypeCount])
{
    std::copy(active, active + kShaderTypeCount, m_CurrentContext->shadersActive);
}

void GfxDeviceClient::DestroySubProgram(Tintforge::SubProgram* subprogram)
{
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_DestroySubProgram);
        Write(subprogram);
    }
    else if (m_RealDevice)
        m_RealDevice->DestroySubProgram(subprogram);
}

void GfxDeviceClient::SetConstantBufferInfo(int id, int size)
{
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_SetConstantBufferInfo);
        Write<int32_t>(id);
        Write<int32_t>(size);
    }
    else if (m_RealDevice)
        m_RealDevice->SetConstantBufferInfo(id, size);
}

// ---- Lights and fog ---------------------------------------------------------------------------------

void GfxDeviceClient::DisableLights(int startLight)
{
    for (int light = std::max(startLight, 0); light < kMaxSupportedVertexLights; ++light)
        m_BuiltinParamValues.SetVectorParam(kShaderVecLightColor0 + light, Vector4f(0, 0, 0, 0));
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_DisableLights);
        Write<int32_t>(startLight);
    }
    else if (m_RealDevice)
        m_RealDevice->DisableLights(startLight);
}

void GfxDeviceClient::SetLight(int light, const GfxVertexLight& data)
{
    if (light < 0 || light >= kMaxSupportedVertexLights)
        return;
    SetupVertexLightParams(light, data);
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_SetLight);
        Write<int32_t>(light);
        Write(data);
    }
    else if (m_RealDevice)
        m_RealDevice->SetLight(light, data);
}

void GfxDeviceClient::SetAmbient(const float ambient[4])
{
    m_BuiltinParamValues.SetVectorParam(kShaderVecLightModelAmbient,
                                        Vector4f(ambient[0], ambient[1], ambient[2], ambient[3]));
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_SetAmbient);
        Write(ToCmd4(ambient));
    }
    else if (m_RealDevice)
        m_RealDevice->SetAmbient(ambient);
}

void GfxDeviceClient::EnableFog(const GfxFogParams& fog)
{
    m_FogParams = fog;
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_EnableFog);
        char* payload = m_CurrentStream->GetWriteDataPointer(sizeof(GfxFogParams), 4);
        if (payload == nullptr)
            return;
        std::memcpy(payload, &fog, sizeof(fog));
        if (m_RecordingDepth > 0)
            m_CurrentContext->fogState = int(StreamOffset(payload));
    }
    else if (m_RealDevice)
        m_RealDevice->EnableFog(fog);
}

void GfxDeviceClient::DisableFog()
{
    m_FogParams.mode = kFogDisabled;
    if (m_CommandMode && m_RecordingDepth > 0)
        m_CurrentContext->fogState = -2;
    if (m_CommandMode)
        WriteCommand(kGfxCmd_DisableFog);
    else if (m_RealDevice)
        m_RealDevice->DisableFog();
}

// ---- Vertex buffers and skinning ----------------------------------------------------------------------

VBO* GfxDeviceClient::CreateVBO()
{
    ThreadedVBO* vbo = new ThreadedVBO(*this);
    OnCreateVBO(vbo);
    return vbo;
}

void GfxDeviceClient::DeleteVBO(VBO* vbo)
{
    if (vbo == nullptr)
        return;
    OnDeleteVBO(vbo);
    delete vbo;
}

DynamicVBO& GfxDeviceClient::GetDynamicVBO()
{
    if (m_DynamicVBO != nullptr)
        return *m_DynamicVBO;
    return m_RealDevice->GetDynamicVBO();
}

GPUSkinningInfo* GfxDeviceClient::CreateGPUSkinningInfo()
{
    // Asked from this thread: making the info touches no GL state.
    GPUSkinningInfo* real = m_RealDevice != nullptr ? m_RealDevice->CreateGPUSkinningInfo() : nullptr;
    return real != nullptr ? new ClientGPUSkinningInfo(real) : nullptr;
}

namespace
{
GPUSkinningInfo* RealInfo(GPUSkinningInfo* info)
{
    return info != nullptr ? static_cast<ClientGPUSkinningInfo*>(info)->GetRealInfo() : nullptr;
}

VBOHandleCell* DestinationCell(GPUSkinningInfo* info)
{
    ThreadedVBO* vbo = info != nullptr ? static_cast<ThreadedVBO*>(info->GetDestVBO()) : nullptr;
    return vbo != nullptr ? vbo->GetHandleCell() : nullptr;
}
} // namespace

void GfxDeviceClient::DeleteGPUSkinningInfo(GPUSkinningInfo* info)
{
    if (info == nullptr)
        return;
    if (m_Threaded)
    {
        WriteCommand(kGfxCmd_DeleteGPUSkinningInfo);
        Write(RealInfo(info));
        Submit();
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->DeleteGPUSkinningInfo(RealInfo(info));
    delete info;
}

void GfxDeviceClient::SkinOnGPU(GPUSkinningInfo* info, bool lastThisFrame)
{
    if (info == nullptr)
        return;
    VBOHandleCell* cell = DestinationCell(info);
    if (m_Threaded)
    {
        WriteCommand(kGfxCmd_SkinOnGPU);
        Write(RealInfo(info));
        Write(cell);
        Write<uint8_t>(lastThisFrame);
        Submit();
        return;
    }
    if (m_RealDevice == nullptr)
        return;
    RealInfo(info)->SetDestVBO(cell != nullptr ? cell->vbo.load(std::memory_order_acquire) : nullptr);
    m_RealDevice->SkinOnGPU(RealInfo(info), lastThisFrame);
}

void GfxDeviceClient::UpdateSkinSourceData(GPUSkinningInfo* info, const void* vertData, const BoneInfluence* skinData,
                                           bool dirty)
{
    if (info == nullptr)
        return;
    if (m_Threaded)
    {
        WriteCommand(kGfxCmd_UpdateSkinSourceData);
        Write(RealInfo(info));
        Write(vertData);
        Write(skinData);
        Write<uint8_t>(dirty);
        Submit();
        // The source memory is the caller's: it may reuse it once the worker has read it.
        WaitOnCPUFence(InsertCPUFence());
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->UpdateSkinSourceData(RealInfo(info), vertData, skinData, dirty);
}

void GfxDeviceClient::UpdateSkinBonePoses(GPUSkinningInfo* info, int boneCount, const Matrix4x4f* poses)
{
    if (info == nullptr)
        return;
    if (m_Threaded)
    {
        WriteCommand(kGfxCmd_UpdateSkinBonePoses);
        Write(RealInfo(info));
        Write<int32_t>(boneCount);
        if (char* target = m_CurrentStream->GetWriteDataPointer(64u * uint32_t(std::max(boneCount, 0)), 4))
            std::memcpy(target, poses, 64 * size_t(std::max(boneCount, 0)));
        Submit();
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->UpdateSkinBonePoses(RealInfo(info), boneCount, poses);
}

// ---- Render surfaces --------------------------------------------------------------------------------

namespace
{
ClientDeviceRenderSurface* Record(RenderSurfaceHandle handle)
{
    return static_cast<ClientDeviceRenderSurface*>(handle.object);
}

ClientDeviceRenderSurface* NewSurfaceRecord(int width, int height)
{
    ClientDeviceRenderSurface* record = new ClientDeviceRenderSurface;
    RenderSurfaceBase_Init(*record);
    record->width = width;
    record->height = height;
    record->samples = 1;
    return record;
}

RenderSurfaceHandle RealSurface(const ClientDeviceRenderSurface* record)
{
    return RenderSurfaceHandle(record != nullptr ? record->real : nullptr);
}
} // namespace

RenderSurfaceHandle GfxDeviceClient::CreateRenderColorSurface(TextureID textureID, int width, int height, int samples,
                                                              int depth, TextureDimension dim,
                                                              RenderTextureFormat format, unsigned createFlags)
{
    ClientDeviceRenderSurface* record = NewSurfaceRecord(width, height);
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_CreateRenderColorSurface);
        Write(record);
        Write(GfxCmdCreateRenderColorSurface{textureID, width, height, samples, depth, int32_t(dim), int32_t(format),
                                             uint32_t(createFlags)});
    }
    else if (m_RealDevice)
        record->real =
            m_RealDevice->CreateRenderColorSurface(textureID, width, height, samples, depth, dim, format, createFlags)
                .object;
    return RenderSurfaceHandle(record);
}

RenderSurfaceHandle GfxDeviceClient::CreateRenderDepthSurface(TextureID textureID, int width, int height, int samples,
                                                              TextureDimension dim, DepthBufferFormat depthFormat,
                                                              unsigned createFlags)
{
    ClientDeviceRenderSurface* record = NewSurfaceRecord(width, height);
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_CreateRenderDepthSurface);
        Write(record);
        Write(GfxCmdCreateRenderDepthSurface{textureID, width, height, samples, int32_t(dim), int32_t(depthFormat),
                                             uint32_t(createFlags)});
    }
    else if (m_RealDevice)
        record->real =
            m_RealDevice->CreateRenderDepthSurface(textureID, width, height, samples, dim, depthFormat, createFlags)
                .object;
    return RenderSurfaceHandle(record);
}

void GfxDeviceClient::DestroyRenderSurface(RenderSurfaceHandle& rs)
{
    ClientDeviceRenderSurface* record = Record(rs);
    rs.Reset();
    if (record == nullptr)
        return;
    // A destroyed target must not be answered as active any more.
    for (ClientDeviceRenderSurface*& active : m_ActiveColorSurfaces)
        if (active == record)
            active = nullptr;
    if (m_ActiveDepthSurface == record)
        m_ActiveDepthSurface = nullptr;
    if (m_CommandMode)
    {
        // The worker frees the record once the real surface is gone.
        WriteCommand(kGfxCmd_DestroyRenderSurface);
        Write(record);
        return;
    }
    if (m_RealDevice != nullptr && record->real != nullptr)
    {
        RenderSurfaceHandle real(record->real);
        m_RealDevice->DestroyRenderSurface(real);
    }
    delete record;
}

static void CheckTargetSizes(const ClientDeviceRenderSurface* color, const ClientDeviceRenderSurface* depth)
{
    if (color != nullptr && !color->backBuffer && depth != nullptr &&
        (color->width != depth->width || color->height != depth->height))
        ErrorString("Dimensions of color surface does not match dimensions of depth surface");
}

void GfxDeviceClient::SetRenderTargetsCommon(int count, RenderSurfaceHandle* colorHandles,
                                             RenderSurfaceHandle depthHandle, int mipLevel, CubemapFace face,
                                             const unsigned* flags)
{
    count = std::clamp(count, 0, 4);
    for (int i = 0; i < 4; ++i)
        m_ActiveColorSurfaces[i] = i < count ? Record(colorHandles[i]) : nullptr;
    m_ActiveDepthSurface = Record(depthHandle);
    CheckTargetSizes(m_ActiveColorSurfaces[0], m_ActiveDepthSurface);
    if (m_CommandMode)
    {
        WriteCommand(flags != nullptr ? kGfxCmd_SetRenderTargetsWithFlags : kGfxCmd_SetRenderTargets);
        GfxCmdSetRenderTargets record{};
        std::copy(m_ActiveColorSurfaces, m_ActiveColorSurfaces + 4, record.colors);
        record.depth = m_ActiveDepthSurface;
        record.count = count;
        record.mipLevel = mipLevel;
        record.face = int32_t(face);
        Write(record);
        if (flags != nullptr)
            Write(uint32_t(*flags));
        Submit();
        return;
    }
    if (m_RealDevice == nullptr)
        return;
    RenderSurfaceHandle colors[4];
    for (int i = 0; i < count; ++i)
    {
        const ClientDeviceRenderSurface* record = m_ActiveColorSurfaces[i];
        colors[i] = RenderSurfaceHandle(record != nullptr && record->real != nullptr
                                            ? record->real
                                            : m_RealDevice->GetBackBufferColorSurface());
    }
    const RenderSurfaceHandle depth(m_ActiveDepthSurface != nullptr && m_ActiveDepthSurface->real != nullptr
                                        ? m_ActiveDepthSurface->real
                                        : m_RealDevice->GetBackBufferDepthSurface());
    if (flags != nullptr)
        m_RealDevice->SetRenderTargets(count, colors, depth, mipLevel, face, *flags);
    else
        m_RealDevice->SetRenderTargets(count, colors, depth, mipLevel, face);
}

void GfxDeviceClient::SetRenderTargets(int count, RenderSurfaceHandle* colorHandles, RenderSurfaceHandle depthHandle,
                                       int mipLevel, CubemapFace face)
{
    SetRenderTargetsCommon(count, colorHandles, depthHandle, mipLevel, face, nullptr);
}

void GfxDeviceClient::SetRenderTargets(int count, RenderSurfaceHandle* colorHandles, RenderSurfaceHandle depthHandle,
                                       int mipLevel, CubemapFace face, unsigned flags)
{
    SetRenderTargetsCommon(count, colorHandles, depthHandle, mipLevel, face, &flags);
}

void GfxDeviceClient::ResolveColorSurface(RenderSurfaceHandle srcHandle, RenderSurfaceHandle dstHandle)
{
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_ResolveColorSurface);
        Write(Record(srcHandle));
        Write(Record(dstHandle));
    }
    else if (m_RealDevice)
        m_RealDevice->ResolveColorSurface(RealSurface(Record(srcHandle)), RealSurface(Record(dstHandle)));
}

void GfxDeviceClient::DiscardContents(RenderSurfaceHandle& rs)
{
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_DiscardContents);
        Write(Record(rs));
    }
    else if (m_RealDevice)
    {
        RenderSurfaceHandle real = RealSurface(Record(rs));
        m_RealDevice->DiscardContents(real);
    }
}

void GfxDeviceClient::ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_ResolveDepthIntoTexture);
        Write(GfxCmdResolveDepthIntoTexture{Record(color), Record(depth)});
    }
    else if (m_RealDevice)
        m_RealDevice->ResolveDepthIntoTexture(RealSurface(Record(color)), RealSurface(Record(depth)));
}

RenderSurfaceHandle GfxDeviceClient::GetActiveRenderColorSurface(int index)
{
    return RenderSurfaceHandle(index >= 0 && index < 4 ? m_ActiveColorSurfaces[index] : nullptr);
}

RenderSurfaceHandle GfxDeviceClient::GetActiveRenderDepthSurface()
{
    return RenderSurfaceHandle(m_ActiveDepthSurface);
}

bool GfxDeviceClient::IsRenderTargetConfigValid(unsigned width, unsigned height, RenderTextureFormat colorFormat,
                                                DepthBufferFormat depthFormat)
{
    if (m_RealDevice == nullptr)
        return GfxDevice::IsRenderTargetConfigValid(width, height, colorFormat, depthFormat);
    return m_RealDevice->IsRenderTargetConfigValid(width, height, colorFormat, depthFormat);
}

void GfxDeviceClient::SetSurfaceFlags(RenderSurfaceHandle surf, unsigned flags, unsigned keepFlags)
{
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_SetSurfaceFlags);
        Write(GfxCmdSetSurfaceFlags{Record(surf), uint32_t(flags), uint32_t(keepFlags)});
    }
    else if (m_RealDevice)
        m_RealDevice->SetSurfaceFlags(RealSurface(Record(surf)), flags, keepFlags);
}

// ---- Texture ids and uploads ------------------------------------------------------------------------

TextureID GfxDeviceClient::CreateExternalTextureFromNative(intptr_t nativeTex)
{
    VELTO_OWNED_CALL(TextureID(), CreateExternalTextureFromNative(nativeTex));
}

void GfxDeviceClient::UpdateExternalTextureFromNative(TextureID tex, intptr_t nativeTex)
{
    VELTO_OWNED_CALL(, UpdateExternalTextureFromNative(tex, nativeTex));
}

void GfxDeviceClient::UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* srcData,
                                      int srcSize, int width, int height, unsigned format, int mipCount,
                                      unsigned uploadFlags, int skipMipLevels, TextureUsageMode usageMode,
                                      TextureColorSpace colorSpace)
{
    MarkRecordingFailed();
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_UploadTexture2D);
        GfxCmdUploadTexture2D value = {};
        value.texture = texture;
        value.dimension = dimension;
        value.dataSize = srcSize;
        value.width = width;
        value.height = height;
        value.format = format;
        value.mipCount = mipCount;
        value.uploadFlags = uploadFlags;
        value.skipMipLevels = skipMipLevels;
        value.usageMode = usageMode;
        value.colorSpace = colorSpace;
        Write(value);
        WriteBufferData(srcData, uint32_t(std::max(srcSize, 0)));
    }
    else if (m_RealDevice)
        m_RealDevice->UploadTexture2D(texture, dimension, srcData, srcSize, width, height, format, mipCount,
                                      uploadFlags, skipMipLevels, usageMode, colorSpace);
}

void GfxDeviceClient::UploadTextureSubData2D(TextureID texture, const uint8_t* srcData, int srcSize, int mipLevel,
                                             int x, int y, int width, int height, unsigned format,
                                             TextureColorSpace colorSpace)
{
    MarkRecordingFailed();
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_UploadTextureSubData2D);
        GfxCmdUploadTextureSubData2D value = {};
        value.texture = texture;
        value.dataSize = srcSize;
        value.mipLevel = mipLevel;
        value.x = x, value.y = y, value.width = width, value.height = height;
        value.format = format;
        value.colorSpace = colorSpace;
        Write(value);
        WriteBufferData(srcData, uint32_t(std::max(srcSize, 0)));
    }
    else if (m_RealDevice)
        m_RealDevice->UploadTextureSubData2D(texture, srcData, srcSize, mipLevel, x, y, width, height, format,
                                             colorSpace);
}

void GfxDeviceClient::UploadTextureCube(TextureID texture, const uint8_t* srcData, int srcSize, int faceDataSize,
                                        int size, unsigned format, int mipCount, unsigned uploadFlags,
                                        TextureColorSpace colorSpace)
{
    MarkRecordingFailed();
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_UploadTextureCube);
        GfxCmdUploadTextureCube value = {};
        value.texture = texture;
        value.dataSize = srcSize;
        value.faceDataSize = faceDataSize;
        value.size = size;
        value.format = format;
        value.mipCount = mipCount;
        value.uploadFlags = uploadFlags;
        value.colorSpace = colorSpace;
        Write(value);
        WriteBufferData(srcData, uint32_t(std::max(srcSize, 0)));
    }
    else if (m_RealDevice)
        m_RealDevice->UploadTextureCube(texture, srcData, srcSize, faceDataSize, size, format, mipCount, uploadFlags,
                                        colorSpace);
}

void GfxDeviceClient::UploadTexture3D(TextureID texture, const uint8_t* srcData, int srcSize, int width, int height,
                                      int depth, unsigned format, int mipCount, unsigned uploadFlags)
{
    MarkRecordingFailed();
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_UploadTexture3D);
        GfxCmdUploadTexture3D value = {};
        value.texture = texture;
        value.dataSize = srcSize;
        value.width = width;
        value.height = height;
        value.depth = depth;
        value.format = format;
        value.mipCount = mipCount;
        value.uploadFlags = uploadFlags;
        Write(value);
        WriteBufferData(srcData, uint32_t(std::max(srcSize, 0)));
    }
    else if (m_RealDevice)
        m_RealDevice->UploadTexture3D(texture, srcData, srcSize, width, height, depth, format, mipCount, uploadFlags);
}

void GfxDeviceClient::QueryGraphicsCaps()
{
    // Without a worker nobody would answer; without a thread the record is already the device's.
    if (!m_CommandMode || IsRecordingStream() || m_Worker == nullptr)
        return;
    m_Queue.WriteValueType<uint32_t>(kGfxCmd_QueryGraphicsCaps);
    m_Readback.clear();
    gfxreadback::ReadbackData(m_Queue, m_Readback, 16384);
    // The reply is the record's numeric part, which follows its strings.
    uint8_t* caps = reinterpret_cast<uint8_t*>(&gGraphicsCaps);
    uint8_t* numbers = reinterpret_cast<uint8_t*>(&gGraphicsCaps.vendorID);
    const size_t room = sizeof(GraphicsCaps) - size_t(numbers - caps);
    std::memcpy(numbers, m_Readback.data(), std::min(room, m_Readback.size()));
}

void GfxDeviceClient::DeleteTexture(TextureID texture)
{
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_DeleteTexture);
        Write(texture);
    }
    else if (m_RealDevice)
        m_RealDevice->DeleteTexture(texture);
}

// ---- Frames -----------------------------------------------------------------------------------------

GfxDevice::PresentMode GfxDeviceClient::GetPresentMode()
{
    if (m_Threaded || m_RealDevice == nullptr)
        return kPresentAfterDraw;
    return m_RealDevice->GetPresentMode();
}

void GfxDeviceClient::BeginFrame()
{
    m_InsideFrame = true;
    if (m_CommandMode)
    {
        if (m_PresentPending && m_Worker != nullptr)
            m_Worker->WaitForEvent(GfxDeviceWorker::kEventPresent);
        m_PresentPending = false;
        WriteCommand(kGfxCmd_BeginFrame);
    }
    else if (m_RealDevice)
        m_RealDevice->BeginFrame();
}

void GfxDeviceClient::EndFrame()
{
    if (!m_InsideFrame)
        return;
    m_InsideFrame = false;
    if (m_CommandMode)
        WriteCommand(kGfxCmd_EndFrame);
    else if (m_RealDevice)
        m_RealDevice->EndFrame();
}

void GfxDeviceClient::PresentFrame(ChannelAssigns* channels)
{
    if (m_CommandMode)
    {
        const bool wasPending = m_PresentPending;
        m_PresentPending = true;
        ++m_PresentFrameNumber;
        WriteCommand(kGfxCmd_PresentFrame);
        GfxCmdPresentFrame value = {};
        value.signalPresent = wasPending ? 0 : 1;
        value.hasChannels = channels != nullptr;
        value.frame = m_PresentFrameNumber;
        Write(value);
        if (channels != nullptr)
            Write(*channels);
        Submit();
    }
    else if (m_RealDevice)
        m_RealDevice->PresentFrame(channels);
}

bool GfxDeviceClient::IsValidState()
{
    return m_RealDevice == nullptr || m_RealDevice->IsValidState();
}

bool GfxDeviceClient::HandleInvalidState()
{
    if (IsValidState())
        return true;
    if (m_Renderer == kGfxRendererOpenGLES20Mobile || m_Renderer == kGfxRendererOpenGLES20Desktop)
        MarkAllVBOsLost();
    CommonReloadResources(1);
    const bool wasInsideFrame = m_InsideFrame;
    if (wasInsideFrame)
        EndFrame();
    bool result;
    {
        OwnedCall owned(*this);
        result = m_RealDevice->HandleInvalidState();
    }
    if (wasInsideFrame && result)
        BeginFrame();
    return result;
}

void GfxDeviceClient::ResetDynamicResources()
{
    if (GfxDevice* real = GetUncheckedRealGfxDevice())
        real->ResetDynamicResources();
}

void GfxDeviceClient::FinishRendering()
{
    if (m_CommandMode)
        SubmitAndWaitFor(kGfxCmd_FinishRendering);
    else if (m_RealDevice)
        m_RealDevice->FinishRendering();
}

uint32_t GfxDeviceClient::InsertCPUFence()
{
    if (!m_Threaded)
        return 0;
    WriteCommand(kGfxCmd_InsertCPUFence);
    Submit();
    return ++m_CPUFence;
}

uint32_t GfxDeviceClient::GetNextCPUFence()
{
    return m_Threaded ? m_CPUFence + 1 : 0;
}

void GfxDeviceClient::WaitOnCPUFence(uint32_t fence)
{
    if (!m_Threaded)
        return;
    if (int32_t(fence - m_CPUFence) > 0)
    {
        ErrorString("CPU fence is invalid or very old!");
        return;
    }
    if (m_Worker != nullptr)
        m_Worker->WaitOnCPUFence(fence);
}

void GfxDeviceClient::AcquireThreadOwnership()
{
    if (!m_Threaded)
        return;
    if (m_ThreadOwnershipCount++ != 0)
        return;
    // Ownership changes hands on the queue even while a recording is open.
    m_Queue.WriteValueType<uint32_t>(kGfxCmd_AcquireThreadOwnership);
    m_Queue.WriteSubmitData();
    if (m_Worker != nullptr)
        m_Worker->WaitForSignal();
    if (m_RealDevice != nullptr)
    {
        m_RealDevice->AcquireThreadOwnership();
        SetRealGfxDeviceThreadOwnership();
    }
    m_CommandMode = m_RecordingDepth > 0;
}

void GfxDeviceClient::ReleaseThreadOwnership()
{
    if (!m_Threaded)
        return;
    if (--m_ThreadOwnershipCount > 0)
        return;
    if (m_RealDevice != nullptr)
        m_RealDevice->ReleaseThreadOwnership();
    m_CommandMode = true;
    m_Queue.WriteValueType<uint32_t>(kGfxCmd_ReleaseThreadOwnership);
    m_Queue.WriteSubmitData();
    if (m_Worker != nullptr)
        m_Worker->WaitForSignal();
}

// ---- Immediate mode and read-back ----------------------------------------------------------------------

void GfxDeviceClient::ImmediateVertex(float x, float y, float z)
{
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_ImmediateVertex);
        Write(GfxCmdFloat3{x, y, z});
        Submit();
    }
    else if (m_RealDevice)
        m_RealDevice->ImmediateVertex(x, y, z);
}

void GfxDeviceClient::ImmediateNormal(float x, float y, float z)
{
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_ImmediateNormal);
        Write(GfxCmdFloat3{x, y, z});
    }
    else if (m_RealDevice)
        m_RealDevice->ImmediateNormal(x, y, z);
}

void GfxDeviceClient::ImmediateColor(float r, float g, float b, float a)
{
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_ImmediateColor);
        Write(GfxCmdFloat4{{r, g, b, a}});
    }
    else if (m_RealDevice)
        m_RealDevice->ImmediateColor(r, g, b, a);
}

void GfxDeviceClient::ImmediateTexCoordAll(float x, float y, float z)
{
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_ImmediateTexCoordAll);
        Write(GfxCmdFloat3{x, y, z});
    }
    else if (m_RealDevice)
        m_RealDevice->ImmediateTexCoordAll(x, y, z);
}

void GfxDeviceClient::ImmediateTexCoord(int unit, float x, float y, float z)
{
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_ImmediateTexCoord);
        Write(GfxCmdTexCoord{unit, x, y, z});
    }
    else if (m_RealDevice)
        m_RealDevice->ImmediateTexCoord(unit, x, y, z);
}

void GfxDeviceClient::ImmediateBegin(GfxPrimitiveType type)
{
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_ImmediateBegin);
        Write<int32_t>(type);
        Submit();
    }
    else if (m_RealDevice)
        m_RealDevice->ImmediateBegin(type);
}

void GfxDeviceClient::ImmediateEnd()
{
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_ImmediateEnd);
        Submit();
    }
    else if (m_RealDevice)
        m_RealDevice->ImmediateEnd();
}

bool GfxDeviceClient::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    if (m_CommandMode)
    {
        bool result = false;
        WriteCommand(kGfxCmd_CaptureScreenshot);
        Write(GfxCmdCaptureScreenshot{left, bottom, width, height, rgba32, &result});
        SubmitAndWait();
        return result;
    }
    return m_RealDevice != nullptr && m_RealDevice->CaptureScreenshot(left, bottom, width, height, rgba32);
}

bool GfxDeviceClient::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX,
                                    int destY)
{
    if (m_CommandMode)
    {
        bool result = false;
        WriteCommand(kGfxCmd_ReadbackImage);
        Write(GfxCmdReadbackImage{&image, left, bottom, width, height, destX, destY, &result});
        SubmitAndWait();
        return result;
    }
    return m_RealDevice != nullptr && m_RealDevice->ReadbackImage(image, left, bottom, width, height, destX, destY);
}

void GfxDeviceClient::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y,
                                            int width, int height)
{
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_GrabIntoRenderTexture);
        Write(GfxCmdGrabIntoRenderTexture{Record(color), Record(depth), x, y, width, height});
        Submit();
    }
    else if (m_RealDevice)
        m_RealDevice->GrabIntoRenderTexture(RealSurface(Record(color)), RealSurface(Record(depth)), x, y, width,
                                            height);
}

bool GfxDeviceClient::IsPositionRequiredForTexGen(int unit) const
{
    return unit >= 0 && unit < 32 && !IsShaderActive(kShaderVertex) && (m_TexGenPositionMask >> unit & 1) != 0;
}

bool GfxDeviceClient::IsNormalRequiredForTexGen(int unit) const
{
    return unit >= 0 && unit < 32 && !IsShaderActive(kShaderVertex) && (m_TexGenNormalMask >> unit & 1) != 0;
}

bool GfxDeviceClient::IsPositionRequiredForTexGen() const
{
    return !IsShaderActive(kShaderVertex) && m_TexGenPositionMask != 0;
}

bool GfxDeviceClient::IsNormalRequiredForTexGen() const
{
    return !IsShaderActive(kShaderVertex) && m_TexGenNormalMask != 0;
}

// ---- Statistics and natives -----------------------------------------------------------------------

void GfxDeviceClient::SetActiveContext(void* context)
{
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_SetActiveContext);
        Write(context);
        SubmitAndWait();
    }
    else if (m_RealDevice)
        m_RealDevice->SetActiveContext(context);
}

void GfxDeviceClient::ResetFrameStats()
{
    m_Stats.ResetClientStats();
    if (m_CommandMode)
        WriteCommand(kGfxCmd_ResetFrameStats);
    else if (m_RealDevice)
        m_RealDevice->ResetFrameStats();
}

void GfxDeviceClient::BeginFrameStats()
{
    m_Stats.BeginFrameStats();
    if (m_CommandMode)
        WriteCommand(kGfxCmd_BeginFrameStats);
    else if (m_RealDevice)
        m_RealDevice->BeginFrameStats();
}

void GfxDeviceClient::EndFrameStats()
{
    m_Stats.EndClientFrameStats();
    if (m_CommandMode)
        WriteCommand(kGfxCmd_EndFrameStats);
    else if (m_RealDevice)
        m_RealDevice->EndFrameStats();
}

void GfxDeviceClient::SaveDrawStats()
{
    m_SavedStats.CopyClientStats(m_Stats);
    if (m_CommandMode)
        WriteCommand(kGfxCmd_SaveDrawStats);
    else if (m_RealDevice)
        m_RealDevice->SaveDrawStats();
}

void GfxDeviceClient::RestoreDrawStats()
{
    m_Stats.CopyClientStats(m_SavedStats);
    if (m_CommandMode)
        WriteCommand(kGfxCmd_RestoreDrawStats);
    else if (m_RealDevice)
        m_RealDevice->RestoreDrawStats();
}

void GfxDeviceClient::SynchronizeStats()
{
    if (m_Threaded)
    {
        if (m_Worker != nullptr)
            m_Worker->GetLastFrameStats(m_Stats);
        WriteCommand(kGfxCmd_SynchronizeStats);
    }
    else if (m_RealDevice)
        m_Stats.CopyAllDrawStats(m_RealDevice->GetFrameStats());
}

// Render-texture formats named here: 8-bit ARGB and half-float ARGB.
const RenderTextureFormat kClientRTFormatARGB32 = 0;
const RenderTextureFormat kClientRTFormatARGBHalf = 2;

RenderTextureFormat GfxDeviceClient::GetDefaultRTFormat() const
{
    // Only OpenGL ES 2.0 has a preference: the format of what is bound now (the back buffer's when
    // nothing is), read from the surface record without asking the worker.
    if (m_Renderer != kGfxRendererOpenGLES20Mobile)
        return kClientRTFormatARGB32;
    const ClientDeviceRenderSurface* active = m_ActiveColorSurfaces[0];
    return GetColorFormatGLES20(active != nullptr ? active->real : nullptr);
}

RenderTextureFormat GfxDeviceClient::GetDefaultHDRRTFormat() const
{
    if (m_Renderer == kGfxRendererOpenGLES20Mobile &&
        !gGraphicsCaps.supportsRenderTextureFormat[kClientRTFormatARGBHalf])
        return GetDefaultRTFormat();
    return kClientRTFormatARGBHalf;
}

void* GfxDeviceClient::GetNativeGfxDevice()
{
    VELTO_OWNED_CALL(nullptr, GetNativeGfxDevice());
}

void* GfxDeviceClient::GetNativeTexturePointer(TextureID id)
{
    VELTO_OWNED_CALL(nullptr, GetNativeTexturePointer(id));
}

intptr_t GfxDeviceClient::GetNativeTextureID(TextureID id)
{
    VELTO_OWNED_CALL(0, GetNativeTextureID(id));
}

void GfxDeviceClient::InsertCustomMarker(int marker)
{
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_InsertCustomMarker);
        Write<int32_t>(marker);
    }
    else if (m_RealDevice)
        m_RealDevice->InsertCustomMarker(marker);
}

void GfxDeviceClient::SetStereoTarget(StereoscopicEye eye)
{
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_SetStereoTarget);
        Write<int32_t>(eye);
    }
    else if (m_RealDevice)
        m_RealDevice->SetStereoTarget(eye);
}

bool GfxDeviceClient::SetDisplayTarget(unsigned index)
{
    if (m_CommandMode)
    {
        WriteCommand(kGfxCmd_SetDisplayTarget);
        Write<uint32_t>(index);
        Submit();
    }
    else if (m_RealDevice)
        m_RealDevice->SetDisplayTarget(index);
    return true;
}

// ---- The factory ------------------------------------------------------------------------------------

GfxDevice* CreateThreadedClientGfxDevice(GfxDeviceRenderer renderer, unsigned flags, size_t queueSize,
                                         void* queueMemory)
{
    if (flags & (kGfxClientNoWorker | kGfxClientWorkerNoThread))
    {
        ErrorString(Format("GfxDevice: client flags 0x%x are not supported", flags & 0x18u));
        return nullptr;
    }
    const bool threaded = (flags & kGfxClientThreaded) != 0;
    printf_console("GfxDevice: creating device client; threaded=%i\n", threaded ? 1 : 0);
    SetGfxThreadingMode(threaded ? kGfxThreadingModeThreaded : kGfxThreadingModeNonThreadedClient);
    GfxDeviceClient* client = new GfxDeviceClient(threaded, false, queueSize, queueMemory);
    if (renderer == kGfxRendererOpenGLES30)
        SetGfxDevice(client);
    if (!client->StartWorker(renderer, threaded, (flags & kGfxClientForceRef) != 0))
    {
        SetGfxThreadingMode(kGfxThreadingModeDirect);
        if (GetUncheckedGfxDevice() == client)
            SetGfxDevice(nullptr);
        delete client;
        return nullptr;
    }
    client->AcquireThreadOwnership();
    if (client->GetRealDevice()->IsThreadable())
        static_cast<GfxThreadableDevice*>(client->GetRealDevice())->OnDeviceCreated(false);
    client->ReleaseThreadOwnership();
    return client;
}
