// The device worker: start-up and the thread's loop, the command dispatch, bulk blocks, synchronous
// replies, CPU fences and the statistics copy.
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GPUSkinningInfo.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TexEnvData.h"
#include "Runtime/GfxDevice/threaded/GfxReadback.h"
#include "Runtime/GfxDevice/threaded/GfxCommandRecords.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/threaded/ThreadedVBO.h"
#include "Runtime/Utilities/LogAssert.h"

// Carries out a client's graphics commands on the real device, either on a dedicated thread or on
// the calling thread during an immediate list call. Startup creates the device and, when threaded,
// starts the loop that feeds RunCommand until a quit command or a broken stream. Commands come
// from the queue or from a display list being replayed; PushDisplayList and PopDisplayList switch
// m_CurrentStream between them. A command's length is known only from its handler, so fields must
// be read in the order and width they were written. Answers return through client pointers,
// signals, a fence counter and locked statistics.
std::atomic<int> GfxDeviceWorker::s_LastCommand{0};

namespace
{
// Each call moves the read position. C++ does not fix the order in which function arguments are
// evaluated, so handlers read values into locals first and leave at most one read inside a device
// call.
template <typename T>
T ReadValue(ThreadedStreamBuffer& stream)
{
    return stream.ReadValueType<T>();
}

// Takes the cell pointer from the stream even when it is null, so it must be called exactly where
// that field lies. The acquire load pairs with the release store in the constructor command. The
// result is null while the cell has no buffer.
VBO* CellVBO(ThreadedStreamBuffer& stream)
{
    VBOHandleCell* cell = stream.ReadValueType<VBOHandleCell*>();
    return cell != nullptr ? cell->vbo.load(std::memory_order_acquire) : nullptr;
}

// A state set without a record (no state) reaches the device as none, as the direct call hands it on.
template <typename Record>
auto RealState(const Record* record)
{
    return record != nullptr ? record->realState : nullptr;
}

// Read as one block of bytes for two commands that use the numbers differently: the plain draw has
// its topology in values[2], while the custom indexed draw has the index count in values[0] and
// the topology in values[1].
struct WorkerDrawVBO
{
    VBOHandleCell* cell;
    ChannelAssigns channels;
    uint32_t values[5];
};
// A change in size would shift every field read after the record, so it is stopped at compile
// time.
static_assert(sizeof(WorkerDrawVBO) == 72);

// Shared by three commands. For an unmap, value is the number of bytes that follow; for a stream
// mode it is the mode; for dynamic indices, stream serves as the on/off flag and value is not
// used.
struct WorkerStreamRecord
{
    VBOHandleCell* cell;
    uint32_t stream;
    uint32_t value;
};

// Describes the data behind it: vertices times stride bytes of vertex data, then two bytes for
// each index if there are any.
struct WorkerChunk
{
    uint32_t channelMask, stride, vertices, indices;
    int32_t renderMode;
};

// The pointer leads into the argument, often a temporary that lives only until the end of the full
// expression. Use it inside the same device call and do not store it.
const float* Floats(const GfxCmdMatrix& m)
{
    return m.m;
}

} // namespace

// Allocates one replay stream and one list slot for each permitted nesting level, and starts with
// the command queue as the current stream. No device or thread exists until Startup.
GfxDeviceWorker::GfxDeviceWorker(int maxCallDepth, ThreadedStreamBuffer* commandQueue)
    : m_MaxCallDepth(maxCallDepth), m_CommandQueue(commandQueue), m_CurrentStream(commandQueue),
      m_ReplayStreams(new ThreadedStreamBuffer[size_t(maxCallDepth)]), m_ReplayLists(size_t(maxCallDepth), nullptr)
{
    // A client that asks for statistics before the first synchronize command then finds a reset
    // record.
    m_StatsCopy.ResetFrame();
    SignalEvent(kEventConstruction);
}

// Ends the thread first and destroys the device afterwards, so the two never use it together. The
// loop leaves only on a quit command or a broken stream, so one of these must have happened or the
// wait does not end.
GfxDeviceWorker::~GfxDeviceWorker()
{
    // Remembered now because m_Thread is empty by the time the device is handled.
    const bool hadThread = m_Thread != nullptr;
    if (m_Thread)
    {
        m_Thread->WaitForExit(true);
        m_Thread.reset();
    }
    if (m_RealDevice != nullptr)
    {
        // The worker thread gave up the device as it ended, so this thread has to take it before
        // destroying it. An unthreaded device was never released in Startup and needs no such
        // step.
        if (hadThread)
            m_RealDevice->AcquireThreadOwnership();
        SetRealGfxDeviceThreadOwnership();
        // A device that is still the global one is destroyed through the global's own function, so
        // the global is not left pointing to a deleted object.
        if (GetUncheckedRealGfxDevice() == m_RealDevice)
            DestroyRealGfxDevice();
        else
            delete m_RealDevice;
        m_RealDevice = nullptr;
    }
}

// Returns null, with nothing kept and no thread started, when the device cannot be created.
// Otherwise the worker owns the device, and the returned pointer is for use only.
GfxDevice* GfxDeviceWorker::Startup(GfxDeviceRenderer renderer, bool threaded, bool forceRef)
{
    GfxDevice* device = CreateRealGfxDevice(renderer, forceRef);
    if (device == nullptr)
        return nullptr;
    m_RealDevice = device;
    SetRealGfxDevice(m_RealDevice);
    if (!threaded)
        return m_RealDevice;
    m_Thread = std::make_unique<Thread>();
    m_Thread->SetName("VeltoGfxDeviceWorker");
    // Released before the thread starts because taking ownership is the first thing that thread
    // does. The global pointer is set even earlier, so the new thread finds it in place.
    m_RealDevice->ReleaseThreadOwnership();
    m_Thread->Run(&GfxDeviceWorker::RunGfxDeviceWorker, this, 0, -1);
    return m_RealDevice;
}

void* GfxDeviceWorker::RunGfxDeviceWorker(void* data)
{
    GfxDeviceWorker* worker = static_cast<GfxDeviceWorker*>(data);
    worker->m_RealDevice->AcquireThreadOwnership();
    SetRealGfxDeviceThreadOwnership();
    // Only a threadable device has this call, so the check must stand before the cast.
    if (worker->m_RealDevice->IsThreadable())
        static_cast<GfxThreadableDevice*>(worker->m_RealDevice)->OnDeviceCreated(true);
    // The stream is looked up afresh for each command because a list call or list end changes it.
    // Quit and broken are tested between commands, so a command that has begun runs to its end.
    while (!worker->m_Quit && !worker->IsStreamBroken())
        worker->RunCommand(*worker->m_CurrentStream);
    // The context must not stay bound to an ended thread: the destroying thread takes it.
    worker->m_RealDevice->ReleaseThreadOwnership();
    return nullptr;
}

void GfxDeviceWorker::WaitForSignal()
{
    // After a break no command will run to answer, so waiting would hang. A client already inside
    // the wait is released by the signal in BreakStream.
    if (!IsStreamBroken())
        m_SignalSemaphore.WaitForSignal();
}

void GfxDeviceWorker::WaitForEvent(EventType type)
{
    // The same guard as in WaitForSignal: once the stream is broken, no further event of this type
    // is to be expected.
    if (!IsStreamBroken())
        m_Events[type].WaitForSignal();
}

void GfxDeviceWorker::WaitOnCPUFence(uint32_t fence)
{
    // The signed difference keeps the test right across a wrap. With fence 5 and counter 3 it is
    // 2, so the wait goes on; at 5 it is 0 and ends. With fence 1 and counter 0xFFFFFFFF it is 2
    // and still waits, where a plain comparison would pass. The two must stay less than 2^31
    // apart.
    while (int32_t(fence - m_CPUFence.load(std::memory_order_acquire)) > 0 && !IsStreamBroken())
        Thread::Sleep(0.001f);
}

void GfxDeviceWorker::GetLastFrameStats(GfxDeviceStats& destination)
{
    // The lock is shared with the synchronize command, so a reader gets one complete set of
    // numbers. They date from the last such command, not from this moment.
    Mutex::AutoLock lock(m_StatsLock);
    destination.CopyAllDrawStats(m_StatsCopy);
}

// Makes the list's bytes the current stream, so the next RunCommand from the loop reads from the
// list. Nothing runs here; the end command inside the list leads back through PopDisplayList.
void GfxDeviceWorker::PushDisplayList(ThreadedDisplayList* list)
{
    if (m_CallDepth >= m_MaxCallDepth)
    {
        ErrorString(Format("GfxDeviceWorker: display lists nest deeper than %d", m_MaxCallDepth));
        // No pop will follow for a refused list, so the reference raised for a call from outside
        // any list is dropped here. A nested list is held by the list that recorded the call and
        // needs nothing.
        if (m_CallDepth == 0)
            list->Release();
        return;
    }
    m_ReplayLists[size_t(m_CallDepth)] = list;
    ThreadedStreamBuffer& replay = m_ReplayStreams[size_t(m_CallDepth)];
    // The replay stream reads the list's bytes where they lie, so the list must stay alive until
    // its pop. The reference raised by the caller sees to that.
    replay.CreateReadOnly(list->GetData().data(), uint32_t(list->GetData().size()));
    m_CurrentStream = &replay;
    ++m_CallDepth;
}

void GfxDeviceWorker::PopDisplayList()
{
    if (m_CallDepth == 0)
        return;
    // Lowered first, so the index names the list that just ended. Going from depth 2 to 1 clears
    // slot 1 and returns to the stream in slot 0; going from 1 to 0 returns to the command queue.
    --m_CallDepth;
    ThreadedDisplayList* list = m_ReplayLists[size_t(m_CallDepth)];
    m_ReplayLists[size_t(m_CallDepth)] = nullptr;
    // The stream is torn down before the release below, which may free the bytes it points to.
    m_ReplayStreams[size_t(m_CallDepth)].Destroy();
    m_CurrentStream = m_CallDepth > 0 ? &m_ReplayStreams[size_t(m_CallDepth - 1)] : m_CommandQueue;
    // A list called from the queue (or at once) holds the reference its caller raised; a list called
    // inside a recording is held by the list that recorded the call, across all of its replays.
    if (m_CallDepth == 0 && list != nullptr)
        list->Release();
}

// Replays a list to its end on the calling thread, lists nested inside it included. The reference
// raised here is dropped by the pop that brings the depth back to 0. If the push is refused, the
// push drops it and the loop does not start.
void GfxDeviceWorker::CallImmediate(ThreadedDisplayList* list)
{
    list->AddRef();
    PushDisplayList(list);
    while (m_CallDepth > 0)
        RunCommand(*m_CurrentStream);
}

// Handles a command whose length is unknown. Inside a list only that list is abandoned and its
// caller goes on; at queue level the whole worker stops.
void GfxDeviceWorker::BreakStream(int command)
{
    // RunCommand stores the last command after this call, so the message names the unknown id and
    // the command that ran before it.
    ErrorString(Format("Gfx command not handled: %d (Last command: %d)", command, s_LastCommand.load()));
    if (m_CallDepth > 0)
    {
        // A recorded list cannot be framed past this point: leave it as if it ended here.
        PopDisplayList();
        return;
    }
    // The queue cannot be framed any more: stop, and let every waiter through rather than hang.
    m_Broken.store(true, std::memory_order_release);
    // The flag is set before both signals, so a client woken here sees the break. Clients that
    // come later find the flag and do not wait at all.
    m_SignalSemaphore.Signal();
    m_Events[kEventPresent].Signal();
}

// Returns a pointer to size bytes that lies either in the stream or in m_Scratch. It stays good
// only until the stream is released past it or the scratch buffer is used again, so the device
// call must come before either.
const uint8_t* GfxDeviceWorker::ReadBufferData(ThreadedStreamBuffer& stream, uint32_t size)
{
    // From the queue, a block larger than half the buffer arrives in chunks and is gathered in
    // scratch. With a 1 MB buffer, 600 KB is gathered while exactly 512 KB is taken in place. The
    // writer must split at the same limit. A recorded list holds its data complete, so there the
    // block is always read in place.
    if (m_CallDepth == 0 && stream.GetBufferSize() / 2 < size)
    {
        m_Scratch.resize(size);
        stream.ReadStreamingData(m_Scratch.data(), size, 4, kGfxStreamChunkSize);
        return m_Scratch.data();
    }
    // Space already read is handed back before a whole block is asked for, since the writer may
    // need it to finish that block. Handlers must therefore have copied their header by now.
    stream.ReadReleaseData();
    // Rounded up to a multiple of four to step over the padding: a block of 10 bytes moves the
    // position by 12.
    return reinterpret_cast<const uint8_t*>(stream.GetReadDataPointer((size + 3) & ~3u, 4));
}

// The real surface a client record holds; null for a null record.
static RenderSurfaceHandle WorkerSurface(const ClientDeviceRenderSurface* record)
{
    // A record whose surface does not exist gives the same invalid handle as no record. The render
    // target command relies on this to fall back to the back buffer.
    return RenderSurfaceHandle(record != nullptr ? record->real : nullptr);
}

// Reads one command id with its payload and runs it. The result is false only for an unknown id;
// the loops do not look at it, because BreakStream has by then changed the state they test.
bool GfxDeviceWorker::RunCommand(ThreadedStreamBuffer& stream)
{
    const uint32_t id = ReadValue<uint32_t>(stream);
    GfxDevice& device = *m_RealDevice;
    // Handlers set this when the space they read should go back to the writer as soon as they
    // finish. Otherwise it stays taken until a later release.
    bool release = false;
    switch (id)
    {
    case kGfxCmd_InvalidateState: device.InvalidateState(); break;
    case kGfxCmd_SetMaxBufferedFrames: device.SetMaxBufferedFrames(ReadValue<int32_t>(stream)); break;
    case kGfxCmd_Clear:
    {
        const GfxCmdClear clear = ReadValue<GfxCmdClear>(stream);
        device.Clear(clear.clearFlags, clear.color, clear.depth, clear.stencil);
        release = true;
        break;
    }
    case kGfxCmd_SetUserBackfaceMode: device.SetUserBackfaceMode(ReadValue<int32_t>(stream) != 0); break;
    case kGfxCmd_SetInvertProjectionMatrix: device.SetInvertProjectionMatrix(ReadValue<int32_t>(stream) != 0); break;
    case kGfxCmd_CreateBlendState:
    {
        ClientDeviceBlendState* record = ReadValue<ClientDeviceBlendState*>(stream);
        // The result goes into the record the client already holds. A set command queued behind
        // this one names the same record and finds the state there; the other three state kinds
        // work the same way.
        record->realState = device.CreateBlendState(record->sourceState);
        release = true;
        break;
    }
    case kGfxCmd_CreateDepthState:
    {
        ClientDeviceDepthState* record = ReadValue<ClientDeviceDepthState*>(stream);
        record->realState = device.CreateDepthState(record->sourceState);
        release = true;
        break;
    }
    case kGfxCmd_CreateStencilState:
    {
        ClientDeviceStencilState* record = ReadValue<ClientDeviceStencilState*>(stream);
        record->realState = device.CreateStencilState(record->sourceState);
        release = true;
        break;
    }
    case kGfxCmd_CreateRasterState:
    {
        ClientDeviceRasterState* record = ReadValue<ClientDeviceRasterState*>(stream);
        record->realState = device.CreateRasterState(record->sourceState);
        release = true;
        break;
    }
    case kGfxCmd_SetBlendState:
    {
        const ClientDeviceBlendState* record = ReadValue<const ClientDeviceBlendState*>(stream);
        // In a display list this value may have been patched in the list's bytes just before the
        // replay, so it is always taken from the stream and not from the record.
        const float alphaRef = ReadValue<float>(stream);
        device.SetBlendState(RealState(record), alphaRef);
        break;
    }
    case kGfxCmd_SetDepthState:
        device.SetDepthState(RealState(ReadValue<const ClientDeviceDepthState*>(stream)));
        break;
    case kGfxCmd_SetStencilState:
    {
        const ClientDeviceStencilState* record = ReadValue<const ClientDeviceStencilState*>(stream);
        const int32_t stencilRef = ReadValue<int32_t>(stream);
        device.SetStencilState(RealState(record), stencilRef);
        break;
    }
    case kGfxCmd_SetRasterState:
        device.SetRasterState(RealState(ReadValue<const ClientDeviceRasterState*>(stream)));
        break;
    case kGfxCmd_SetSRGBWrite: device.SetSRGBWrite(ReadValue<int32_t>(stream) != 0); break;
    case kGfxCmd_SetWorldMatrix: device.SetWorldMatrix(Floats(ReadValue<GfxCmdMatrix>(stream))); break;
    case kGfxCmd_SetViewMatrix: device.SetViewMatrix(Floats(ReadValue<GfxCmdMatrix>(stream))); break;
    case kGfxCmd_SetProjectionMatrix:
    {
        const GfxCmdMatrix m = ReadValue<GfxCmdMatrix>(stream);
        Matrix4x4f matrix;
        // The device wants a matrix object here, not a float pointer as for the world and view
        // matrices, so the values are copied over.
        std::memcpy(matrix.GetPtr(), m.m, sizeof(m.m));
        device.SetProjectionMatrix(matrix);
        break;
    }
    case kGfxCmd_SetInverseScale: device.SetInverseScale(ReadValue<float>(stream)); break;
    case kGfxCmd_SetNormalizationBackface:
    {
        const GfxCmdNormalizationBackface value = ReadValue<GfxCmdNormalizationBackface>(stream);
        device.SetNormalizationBackface(NormalizationMode(value.mode), value.mirrored != 0);
        break;
    }
    case kGfxCmd_SetFFLighting:
    {
        const GfxCmdFFLighting value = ReadValue<GfxCmdFFLighting>(stream);
        device.SetFFLighting(value.on != 0, value.separateSpecular != 0, ColorMaterialMode(value.colorMaterial));
        break;
    }
    case kGfxCmd_SetMaterial:
    {
        const GfxCmdMaterial m = ReadValue<GfxCmdMaterial>(stream);
        device.SetMaterial(m.ambient, m.diffuse, m.specular, m.emissive, m.shininess);
        break;
    }
    case kGfxCmd_SetColor: device.SetColor(ReadValue<GfxCmdFloat4>(stream).v); break;
    case kGfxCmd_SetViewport:
    {
        const GfxCmdRect r = ReadValue<GfxCmdRect>(stream);
        device.SetViewport(r.x, r.y, r.width, r.height);
        break;
    }
    case kGfxCmd_SetScissorRect:
    {
        const GfxCmdRect r = ReadValue<GfxCmdRect>(stream);
        device.SetScissorRect(r.x, r.y, r.width, r.height);
        break;
    }
    case kGfxCmd_DisableScissor: device.DisableScissor(); break;
    case kGfxCmd_SetTexture:
    {
        const GfxCmdSetTexture t = ReadValue<GfxCmdSetTexture>(stream);
        device.SetTexture(ShaderType(t.shaderType), t.unit, t.samplerUnit, t.texture, TextureDimension(t.dimension),
                          t.bias);
        break;
    }
    case kGfxCmd_SetTextureParams:
    {
        const GfxCmdSetTextureParams p = ReadValue<GfxCmdSetTextureParams>(stream);
        device.SetTextureParams(p.texture, TextureDimension(p.dimension), TextureFilterMode(p.filter),
                                TextureWrapMode(p.wrap), p.anisoLevel, p.hasMipMap != 0,
                                TextureColorSpace(p.colorSpace));
        release = true;
        break;
    }
    case kGfxCmd_SetTextureTransform:
    {
        const GfxCmdTextureTransform t = ReadValue<GfxCmdTextureTransform>(stream);
        device.SetTextureTransform(t.unit, TextureDimension(t.dimension), TexGenMode(t.texGen), t.identity != 0,
                                   t.matrix);
        break;
    }
    case kGfxCmd_CreateTextureCombiners:
    {
        ClientDeviceTextureCombiners* record = ReadValue<ClientDeviceTextureCombiners*>(stream);
        const GfxCmdCreateTextureCombiners args = ReadValue<GfxCmdCreateTextureCombiners>(stream);
        // The bindings array belongs to the record and is read in place, so the client must leave
        // it alone until the delete command has run.
        record->real = device.CreateTextureCombiners(args.count, record->bindings, nullptr,
                                                     args.hasVertexColorOrLighting != 0, args.separateSpecular != 0);
        break;
    }
    case kGfxCmd_DeleteTextureCombiners:
    {
        ClientDeviceTextureCombiners* record = ReadValue<ClientDeviceTextureCombiners*>(stream);
        // Creation may have given no combiners, in which case the device has nothing to delete.
        // The array and the record are freed either way, and here rather than on the client
        // because earlier commands in the queue still use them.
        if (record->real.object != nullptr)
            device.DeleteTextureCombiners(record->real);
        delete[] record->bindings;
        delete record;
        break;
    }
    case kGfxCmd_SetTextureCombiners:
    {
        const ClientDeviceTextureCombiners* record = ReadValue<const ClientDeviceTextureCombiners*>(stream);
        // A negative count becomes 0. Cast directly, -1 would turn into 4294967295 and the reads
        // below would run far past the command.
        const uint32_t count = uint32_t(std::max(record->count, 0));
        // Taken in place; a record whose creation gave no combiners still consumes them.
        const TexEnvData* envs =
            reinterpret_cast<const TexEnvData*>(stream.GetReadDataPointer(uint32_t(sizeof(TexEnvData)) * count, 8));
        // Sixteen bytes for each color, so three combiners take 48. Both arrays are consumed
        // before the check below, which keeps the next command at the right place even when
        // nothing is set.
        const Vector4f* colors = reinterpret_cast<const Vector4f*>(stream.GetReadDataPointer(16u * count, 4));
        if (record->real.object != nullptr && device.IsThreadable())
            static_cast<GfxThreadableDevice&>(device).SetTextureCombinersThreadable(record->real, envs, colors);
        release = true;
        break;
    }
    case kGfxCmd_SetMaterialProperties:
    {
        const GfxCmdMaterialProperties counts = ReadValue<GfxCmdMaterialProperties>(stream);
        const uint32_t propertyCount = uint32_t(std::max(counts.propertyCount, 0));
        const uint32_t floatCount = uint32_t(std::max(counts.floatCount, 0));
        // The properties come first and their float values behind them, each with its own count
        // from the header. Negative counts are treated as empty.
        const auto* properties = reinterpret_cast<const MaterialPropertyBlock::Property*>(
            stream.GetReadDataPointer(uint32_t(sizeof(MaterialPropertyBlock::Property)) * propertyCount, 4));
        const float* values =
            reinterpret_cast<const float*>(stream.GetReadDataPointer(uint32_t(sizeof(float)) * floatCount, 4));
        // A view of the stream's bytes: the block owns nothing and frees nothing.
        const MaterialPropertyBlock block(properties, propertyCount, values, floatCount);
        // The block points into the stream, so the device must have finished with it when the call
        // returns.
        device.SetMaterialProperties(block);
        break;
    }
    case kGfxCmd_CreateGpuProgram:
    {
        // The record carries addresses of the client's source text, output and result. They stay
        // valid because the client waits for the signal below.
        const GfxCmdCreateGpuProgram c = ReadValue<GfxCmdCreateGpuProgram>(stream);
        // The semaphore orders the result before the waiting client reads it.
        *c.result = device.CreateGpuProgram(std::string(c.source), *c.output);
        Signal();
        release = true;
        break;
    }
    case kGfxCmd_CreateShaderParameters:
    {
        const GfxCmdCreateShaderParameters c = ReadValue<GfxCmdCreateShaderParameters>(stream);
        if (device.IsThreadable())
            static_cast<GfxThreadableDevice&>(device).CreateShaderParameters(c.subProgram, FogMode(c.fogMode));
        // Sent even when the device is not threadable and no parameters were made; without it the
        // waiting client would hang.
        Signal();
        release = true;
        break;
    }
    case kGfxCmd_DeleteGPUSkinningInfo:
        device.DeleteGPUSkinningInfo(ReadValue<GPUSkinningInfo*>(stream));
        release = true;
        break;
    case kGfxCmd_SkinOnGPU:
    {
        GPUSkinningInfo* info = ReadValue<GPUSkinningInfo*>(stream);
        VBO* destination = CellVBO(stream);
        const bool lastThisFrame = ReadValue<uint8_t>(stream) != 0;
        // The client knows the buffer only by its cell, so the real one is put into the info here,
        // just before the skinning that needs it.
        info->SetDestVBO(destination);
        device.SkinOnGPU(info, lastThisFrame);
        release = true;
        break;
    }
    case kGfxCmd_UpdateSkinSourceData:
    {
        GPUSkinningInfo* info = ReadValue<GPUSkinningInfo*>(stream);
        // These are addresses in client memory, not copies in the stream. The memory must stay
        // unchanged until this command has run.
        const void* vertices = ReadValue<const void*>(stream);
        const BoneInfluence* influences = ReadValue<const BoneInfluence*>(stream);
        const bool dirty = ReadValue<uint8_t>(stream) != 0;
        device.UpdateSkinSourceData(info, vertices, influences, dirty);
        release = true;
        break;
    }
    case kGfxCmd_UpdateSkinBonePoses:
    {
        GPUSkinningInfo* info = ReadValue<GPUSkinningInfo*>(stream);
        const int32_t boneCount = ReadValue<int32_t>(stream);
        // The poses are used in place.
        const Matrix4x4f* poses = reinterpret_cast<const Matrix4x4f*>(
            stream.GetReadDataPointer(64u * uint32_t(std::max(boneCount, 0)), 4));
        // The poses took 64 bytes each, so 30 bones used 1920 bytes of the stream. The space is
        // released only after the device has read them.
        device.UpdateSkinBonePoses(info, boneCount, poses);
        release = true;
        break;
    }
    case kGfxCmd_DestroySubProgram: device.DestroySubProgram(ReadValue<Tintforge::SubProgram*>(stream)); break;
    case kGfxCmd_SetConstantBufferInfo:
    {
        // This id hides the command id only inside the braces; s_LastCommand below still receives
        // the command's.
        const int32_t id = ReadValue<int32_t>(stream);
        const int32_t size = ReadValue<int32_t>(stream);
        device.SetConstantBufferInfo(id, size);
        break;
    }
    case kGfxCmd_ReadbackImage:
    {
        const GfxCmdReadbackImage r = ReadValue<GfxCmdReadbackImage>(stream);
        *r.result = device.ReadbackImage(*r.image, r.left, r.bottom, r.width, r.height, r.destX, r.destY);
        Signal();
        break;
    }
    case kGfxCmd_SetActiveContext:
        device.SetActiveContext(ReadValue<void*>(stream));
        // The signal follows the call, so the client goes on only once the device has switched
        // context.
        Signal();
        break;
    case kGfxCmd_SetTextureName:
    {
        const GfxCmdTextureName n = ReadValue<GfxCmdTextureName>(stream);
        // The length counts the closing zero: the name "ab" travels as three bytes and is checked
        // at index 2. A length of 0 gives no name and leaves the device alone.
        const char* name = n.length > 0 ? stream.GetReadDataPointer(uint32_t(n.length), 1) : nullptr;
        // The name is used in place; a record without its zero is not trusted.
        if (name != nullptr && name[n.length - 1] == '\0')
            device.SetTextureName(n.texture, name);
        break;
    }
    case kGfxCmd_DisableLights: device.DisableLights(ReadValue<int32_t>(stream)); break;
    case kGfxCmd_SetLight:
    {
        const int32_t light = ReadValue<int32_t>(stream);
        device.SetLight(light, ReadValue<GfxVertexLight>(stream));
        break;
    }
    case kGfxCmd_SetAmbient: device.SetAmbient(ReadValue<GfxCmdFloat4>(stream).v); break;
    case kGfxCmd_EnableFog: device.EnableFog(ReadValue<GfxFogParams>(stream)); break;
    case kGfxCmd_DisableFog: device.DisableFog(); break;
    case kGfxCmd_UploadTexture2D:
    {
        // The header is copied out by value because ReadBufferData may release the bytes it was
        // read from. The other uploads below follow the same pattern.
        const GfxCmdUploadTexture2D u = ReadValue<GfxCmdUploadTexture2D>(stream);
        const uint8_t* data = ReadBufferData(stream, uint32_t(u.dataSize));
        device.UploadTexture2D(u.texture, TextureDimension(u.dimension), data, u.dataSize, u.width, u.height, u.format,
                               u.mipCount, u.uploadFlags, u.skipMipLevels, TextureUsageMode(u.usageMode),
                               TextureColorSpace(u.colorSpace));
        // The pixel data may lie in the stream itself, so the space goes back only after the
        // device call has returned.
        release = true;
        break;
    }
    case kGfxCmd_UploadTextureSubData2D:
    {
        const GfxCmdUploadTextureSubData2D u = ReadValue<GfxCmdUploadTextureSubData2D>(stream);
        const uint8_t* data = ReadBufferData(stream, uint32_t(u.dataSize));
        device.UploadTextureSubData2D(u.texture, data, u.dataSize, u.mipLevel, u.x, u.y, u.width, u.height, u.format,
                                      TextureColorSpace(u.colorSpace));
        // As with full uploads, the flag takes effect after the switch, when the device no longer
        // needs the data.
        release = true;
        break;
    }
    case kGfxCmd_UploadTextureCube:
    {
        const GfxCmdUploadTextureCube u = ReadValue<GfxCmdUploadTextureCube>(stream);
        const uint8_t* data = ReadBufferData(stream, uint32_t(u.dataSize));
        device.UploadTextureCube(u.texture, data, u.dataSize, u.faceDataSize, u.size, u.format, u.mipCount,
                                 u.uploadFlags, TextureColorSpace(u.colorSpace));
        release = true;
        break;
    }
    case kGfxCmd_UploadTexture3D:
    {
        const GfxCmdUploadTexture3D u = ReadValue<GfxCmdUploadTexture3D>(stream);
        const uint8_t* data = ReadBufferData(stream, uint32_t(u.dataSize));
        device.UploadTexture3D(u.texture, data, u.dataSize, u.width, u.height, u.depth, u.format, u.mipCount,
                               u.uploadFlags);
        release = true;
        break;
    }
    case kGfxCmd_SetShadersMainThread:
    {
        // The record is copied first: taking the values may move the read position past it.
        const GfxCmdSetShaders record = ReadValue<GfxCmdSetShaders>(stream);
        GpuProgram* programs[kShaderTypeCount];
        const GpuProgramParameters* params[kShaderTypeCount];
        const uint8_t* values[kShaderTypeCount] = {};
        for (int stage = 0; stage < kShaderTypeCount; ++stage)
        {
            programs[stage] = record.programs[stage];
            params[stage] = record.params[stage];
            // A stage with size 0 has no bytes in the stream and keeps a null pointer. The others
            // follow one after another in stage order, so skipping a stage that does have data
            // would shift those behind it.
            if (record.sizes[stage] >= 1)
                values[stage] =
                    reinterpret_cast<const uint8_t*>(stream.GetReadDataPointer(uint32_t(record.sizes[stage]), 1));
        }
        if (device.IsThreadable())
            static_cast<GfxThreadableDevice&>(device).SetShadersThreadable(nullptr, programs, params, values);
        release = true;
        break;
    }
    case kGfxCmd_QueryGraphicsCaps:
    {
        // The numeric part of the record: its leading strings cannot travel as bytes.
        const uint8_t* caps = reinterpret_cast<const uint8_t*>(&gGraphicsCaps);
        const uint8_t* numbers = reinterpret_cast<const uint8_t*>(&gGraphicsCaps.vendorID);
        // The length is the whole struct less what lies before vendorID. If the struct had 1000
        // bytes and vendorID sat at 200, 800 would be sent. Fields placed before vendorID are not
        // transferred.
        gfxreadback::WritebackData(stream, numbers, uint32_t(sizeof(GraphicsCaps) - size_t(numbers - caps)));
        break;
    }
    case kGfxCmd_CreateRenderColorSurface:
    {
        ClientDeviceRenderSurface* record = ReadValue<ClientDeviceRenderSurface*>(stream);
        const GfxCmdCreateRenderColorSurface args = ReadValue<GfxCmdCreateRenderColorSurface>(stream);
        // Only the raw object pointer is kept in the client's record; WorkerSurface wraps it into
        // a handle again when a later command names the surface.
        record->real = device
                           .CreateRenderColorSurface(args.texture, args.width, args.height, args.samples, args.depth,
                                                     TextureDimension(args.dimension),
                                                     RenderTextureFormat(args.format), args.createFlags)
                           .object;
        release = true;
        break;
    }
    case kGfxCmd_CreateRenderDepthSurface:
    {
        ClientDeviceRenderSurface* record = ReadValue<ClientDeviceRenderSurface*>(stream);
        const GfxCmdCreateRenderDepthSurface args = ReadValue<GfxCmdCreateRenderDepthSurface>(stream);
        record->real = device
                           .CreateRenderDepthSurface(args.texture, args.width, args.height, args.samples,
                                                     TextureDimension(args.dimension),
                                                     DepthBufferFormat(args.depthFormat), args.createFlags)
                           .object;
        release = true;
        break;
    }
    case kGfxCmd_DestroyRenderSurface:
    {
        ClientDeviceRenderSurface* record = ReadValue<ClientDeviceRenderSurface*>(stream);
        // If no surface was ever made there is nothing to hand to the device, but the record still
        // has to be freed.
        if (record->real != nullptr)
        {
            RenderSurfaceHandle real(record->real);
            device.DestroyRenderSurface(real);
        }
        delete record;
        release = true;
        break;
    }
    case kGfxCmd_DiscardContents:
    {
        RenderSurfaceHandle real = WorkerSurface(ReadValue<ClientDeviceRenderSurface*>(stream));
        device.DiscardContents(real);
        release = true;
        break;
    }
    case kGfxCmd_SetRenderTargets:
    case kGfxCmd_SetRenderTargetsWithFlags:
    {
        const GfxCmdSetRenderTargets args = ReadValue<GfxCmdSetRenderTargets>(stream);
        RenderSurfaceHandle colors[4];
        // Stops at four, the size of the array, whatever the count says. Slots that are not in use
        // keep an invalid handle.
        for (int i = 0; i < args.count && i < 4; ++i)
        {
            RenderSurfaceHandle color = WorkerSurface(args.colors[i]);
            // A null or unmade color surface means the back buffer. It is looked up here because
            // the device on this thread knows its current one.
            colors[i] = color.IsValid() ? color : RenderSurfaceHandle(device.GetBackBufferColorSurface());
        }
        RenderSurfaceHandle depth = WorkerSurface(args.depth);
        if (!depth.IsValid())
            depth = RenderSurfaceHandle(device.GetBackBufferDepthSurface());
        // The flags word exists only in the second form of the command. Reading it for the first
        // would swallow the id of the next command.
        if (id == kGfxCmd_SetRenderTargetsWithFlags)
            device.SetRenderTargets(args.count, colors, depth, args.mipLevel, CubemapFace(args.face),
                                    ReadValue<uint32_t>(stream));
        else
            device.SetRenderTargets(args.count, colors, depth, args.mipLevel, CubemapFace(args.face));
        release = true;
        break;
    }
    case kGfxCmd_ResolveColorSurface:
    {
        // Source and destination are read in separate statements to fix their order; the client
        // wrote the source first.
        const RenderSurfaceHandle src = WorkerSurface(ReadValue<ClientDeviceRenderSurface*>(stream));
        const RenderSurfaceHandle dst = WorkerSurface(ReadValue<ClientDeviceRenderSurface*>(stream));
        device.ResolveColorSurface(src, dst);
        release = true;
        break;
    }
    case kGfxCmd_ResolveDepthIntoTexture:
    {
        const GfxCmdResolveDepthIntoTexture args = ReadValue<GfxCmdResolveDepthIntoTexture>(stream);
        device.ResolveDepthIntoTexture(WorkerSurface(args.color), WorkerSurface(args.depth));
        release = true;
        break;
    }
    case kGfxCmd_SetSurfaceFlags:
    {
        const GfxCmdSetSurfaceFlags args = ReadValue<GfxCmdSetSurfaceFlags>(stream);
        device.SetSurfaceFlags(WorkerSurface(args.surface), args.flags, args.keepFlags);
        release = true;
        break;
    }
    case kGfxCmd_GrabIntoRenderTexture:
    {
        const GfxCmdGrabIntoRenderTexture args = ReadValue<GfxCmdGrabIntoRenderTexture>(stream);
        device.GrabIntoRenderTexture(WorkerSurface(args.color), WorkerSurface(args.depth), args.x, args.y, args.width,
                                     args.height);
        release = true;
        break;
    }
    case kGfxCmd_DeleteTexture:
        device.DeleteTexture(ReadValue<TextureID>(stream));
        release = true;
        break;
    case kGfxCmd_BeginFrame: device.BeginFrame(); break;
    case kGfxCmd_EndFrame: device.EndFrame(); break;
    case kGfxCmd_PresentFrame:
    {
        const GfxCmdPresentFrame p = ReadValue<GfxCmdPresentFrame>(stream);
        // The channel record is in the stream only when this is set, so it must not be read
        // otherwise.
        if (p.hasChannels)
        {
            ChannelAssigns channels = ReadValue<ChannelAssigns>(stream);
            device.PresentFrame(&channels);
        }
        else
            device.PresentFrame();
        // The frame number is stored before the event, so a client woken by it sees the frame.
        m_LastPresentedFrame.store(p.frame, std::memory_order_release);
        // Sent only on request, so a client that waits for this event must have asked for it with
        // the frame.
        if (p.signalPresent)
            SignalEvent(kEventPresent);
        release = true;
        break;
    }
    case kGfxCmd_FinishRendering:
        device.FinishRendering();
        // Comes after the device has finished, so the waiting client may rely on the rendering
        // being complete.
        Signal();
        break;
    case kGfxCmd_InsertCPUFence:
        // Space is handed back before the counter moves, so a client that sees the fence passed
        // also finds everything read up to here returned.
        stream.ReadReleaseData();
        // Each fence command adds exactly one, so the client can work out a fence's number by
        // counting the ones it has inserted.
        m_CPUFence.fetch_add(1, std::memory_order_acq_rel);
        break;
    case kGfxCmd_ImmediateVertex:
    {
        const GfxCmdFloat3 v = ReadValue<GfxCmdFloat3>(stream);
        device.ImmediateVertex(v.x, v.y, v.z);
        // Immediate-mode data comes in many tiny commands; returning the space after each keeps a
        // long run from filling the queue.
        release = true;
        break;
    }
    case kGfxCmd_ImmediateNormal:
    {
        const GfxCmdFloat3 v = ReadValue<GfxCmdFloat3>(stream);
        device.ImmediateNormal(v.x, v.y, v.z);
        release = true;
        break;
    }
    case kGfxCmd_ImmediateColor:
    {
        const GfxCmdFloat4 c = ReadValue<GfxCmdFloat4>(stream);
        device.ImmediateColor(c.v[0], c.v[1], c.v[2], c.v[3]);
        release = true;
        break;
    }
    case kGfxCmd_ImmediateTexCoordAll:
    {
        const GfxCmdFloat3 v = ReadValue<GfxCmdFloat3>(stream);
        device.ImmediateTexCoordAll(v.x, v.y, v.z);
        release = true;
        break;
    }
    case kGfxCmd_ImmediateTexCoord:
    {
        const GfxCmdTexCoord t = ReadValue<GfxCmdTexCoord>(stream);
        device.ImmediateTexCoord(t.unit, t.x, t.y, t.z);
        release = true;
        break;
    }
    case kGfxCmd_ImmediateBegin: device.ImmediateBegin(GfxPrimitiveType(ReadValue<int32_t>(stream))); break;
    case kGfxCmd_ImmediateEnd:
        device.ImmediateEnd();
        release = true;
        break;
    case kGfxCmd_CaptureScreenshot:
    {
        const GfxCmdCaptureScreenshot c = ReadValue<GfxCmdCaptureScreenshot>(stream);
        *c.result = device.CaptureScreenshot(c.left, c.bottom, c.width, c.height, c.rgba32);
        // Released before the signal, so the client wakes with the space already returned. The
        // same order is used when reading a compute buffer.
        stream.ReadReleaseData();
        Signal();
        break;
    }
    case kGfxCmd_ResetFrameStats: device.ResetFrameStats(); break;
    case kGfxCmd_BeginFrameStats:
        device.GetFrameStats().BeginFrameStats();
        break;
    case kGfxCmd_EndFrameStats:
        device.GetFrameStats().EndRenderFrameStats();
        break;
    case kGfxCmd_SaveDrawStats: device.SaveDrawStats(); break;
    case kGfxCmd_RestoreDrawStats: device.RestoreDrawStats(); break;
    case kGfxCmd_SynchronizeStats:
    {
        // Held across both steps, so GetLastFrameStats cannot copy a half-written set. The texture
        // usage is added up first so that the copy includes it.
        Mutex::AutoLock lock(m_StatsLock);
        device.GetFrameStats().AccumulateUsedTextureUsage();
        m_StatsCopy.CopyAllDrawStats(device.GetFrameStats());
        break;
    }
    case kGfxCmd_SetWireframe: device.SetWireframe(ReadValue<int32_t>(stream) != 0); break;
    case kGfxCmd_Quit:
        // The loop tests this after the current command, so anything queued behind the quit is not
        // run. The signal tells the client that the command was reached, not that the thread has
        // ended; the destructor waits for that.
        m_Quit = true;
        Signal();
        break;
    case kGfxCmd_ReleaseThreadOwnership:
        // The command is named from the client's side: the client lets go, so the worker takes the
        // device. The signal comes after the takeover is complete.
        device.AcquireThreadOwnership();
        SetRealGfxDeviceThreadOwnership();
        Signal();
        break;
    case kGfxCmd_AcquireThreadOwnership:
        // The reverse case. The worker must have let go before it signals, since the client takes
        // the device as soon as it wakes.
        device.ReleaseThreadOwnership();
        Signal();
        break;
    case kGfxCmd_DisplayList_Call:
    {
        ThreadedDisplayList* list = ReadValue<ThreadedDisplayList*>(stream);
        // The patch values lie right behind the pointer in the calling stream, so they are
        // consumed before the push switches streams. The next command then comes from the list
        // with its values already refreshed.
        list->Patch(stream);
        PushDisplayList(list);
        break;
    }
    // This destroys the replay stream that the command was read from, so release stays false and
    // the stream is not touched again.
    case kGfxCmd_DisplayList_End: PopDisplayList(); break;
    case kGfxCmd_VBO_Constructor:
    {
        VBOHandleCell* cell = ReadValue<VBOHandleCell*>(stream);
        // The release store publishes the finished buffer to any thread that loads the cell with
        // acquire. Until then the cell reads as null.
        cell->vbo.store(device.CreateVBO(), std::memory_order_release);
        break;
    }
    case kGfxCmd_VBO_Destructor:
    {
        VBOHandleCell* cell = ReadValue<VBOHandleCell*>(stream);
        // The cell may be empty if the device made no buffer. It is deleted in either case, and
        // only now, when every earlier command that names it has run.
        if (VBO* vbo = cell->vbo.load(std::memory_order_acquire))
            device.DeleteVBO(vbo);
        delete cell;
        break;
    }
    case kGfxCmd_VBO_UpdateVertexData:
    {
        VBO* vbo = CellVBO(stream);
        VertexBufferData data = ReadValue<VertexBufferData>(stream);
        // The client's pointer only tells whether bytes follow. It is replaced by the address of
        // the transferred copy before the device sees it.
        if (data.buffer != nullptr)
            data.buffer = const_cast<uint8_t*>(ReadBufferData(stream, uint32_t(std::max(data.bufferSize, 0))));
        // Tested after the data has been read, so a missing buffer costs the update but not the
        // position in the stream.
        if (vbo != nullptr)
            vbo->UpdateVertexData(data);
        release = true;
        break;
    }
    case kGfxCmd_VBO_UpdateIndexData:
    {
        VBO* vbo = CellVBO(stream);
        IndexBufferData data;
        data.count = ReadValue<int32_t>(stream);
        data.hasTopologies = ReadValue<uint32_t>(stream);
        // Two bytes for each index, so a count of 6 takes 12. The block is read even at count 0,
        // to match the writer, and the pointer is then set to null.
        data.indices = const_cast<uint8_t*>(ReadBufferData(stream, uint32_t(std::max(data.count, 0)) * 2));
        if (data.count == 0)
            data.indices = nullptr;
        if (vbo != nullptr)
            vbo->UpdateIndexData(data);
        release = true;
        break;
    }
    case kGfxCmd_VBO_Draw:
    {
        const WorkerDrawVBO d = ReadValue<WorkerDrawVBO>(stream);
        // A missing cell or buffer skips the draw; the whole record has already been consumed.
        if (VBO* vbo = d.cell != nullptr ? d.cell->vbo.load(std::memory_order_acquire) : nullptr)
            vbo->DrawVBO(d.channels, d.values[0], d.values[1], GfxPrimitiveType(d.values[2]), d.values[3],
                         d.values[4]);
        release = true;
        break;
    }
    case kGfxCmd_VBO_DrawCustomIndexed:
    {
        const WorkerDrawVBO d = ReadValue<WorkerDrawVBO>(stream);
        // The index data always comes in chunks and is gathered before the buffer is looked up.
        // With values[0] at 36, 72 bytes are read whether or not the draw happens.
        m_Scratch.resize(size_t(d.values[0]) * 2);
        stream.ReadStreamingData(m_Scratch.data(), d.values[0] * 2, 4, kGfxStreamChunkSize);
        if (VBO* vbo = d.cell != nullptr ? d.cell->vbo.load(std::memory_order_acquire) : nullptr)
            vbo->DrawCustomIndexed(d.channels, m_Scratch.data(), d.values[0], GfxPrimitiveType(d.values[1]),
                                   d.values[2], d.values[3], d.values[4]);
        break;
    }
    case kGfxCmd_VBO_Recreate:
        if (VBO* vbo = CellVBO(stream))
            vbo->Recreate();
        break;
    case kGfxCmd_VBO_UnmapVertexStream:
    {
        stream.ReadReleaseData();
        const WorkerStreamRecord r = ReadValue<WorkerStreamRecord>(stream);
        VBO* vbo = r.cell != nullptr ? r.cell->vbo.load(std::memory_order_acquire) : nullptr;
        VertexStreamData mapped;
        // With no buffer or a device that cannot take data, the null destination reads the bytes
        // and throws them away. A failed mapping below does the same after logging.
        if (vbo == nullptr || !device.IsValidState())
            stream.ReadStreamingData(nullptr, r.value, 4, kGfxStreamChunkSize);
        else if (!vbo->MapVertexStream(mapped, r.stream))
        {
            ErrorString("Failed to map vertex stream!");
            stream.ReadStreamingData(nullptr, r.value, 4, kGfxStreamChunkSize);
        }
        else
        {
            // A mapping smaller than the block takes what fits; the block is still read whole.
            m_Scratch.resize(r.value);
            stream.ReadStreamingData(m_Scratch.data(), r.value, 4, kGfxStreamChunkSize);
            if (mapped.buffer != nullptr)
            {
                // With a stride of 32 and 100 vertices there is room for 3200 bytes; of a
                // 4000-byte block only the first 3200 are copied.
                const size_t room = size_t(mapped.stride) * mapped.vertexCount;
                std::memcpy(mapped.buffer, m_Scratch.data(), std::min<size_t>(room, r.value));
                vbo->UnmapVertexStream(r.stream);
            }
        }
        break;
    }
    case kGfxCmd_VBO_SetVertexStreamMode:
    {
        const WorkerStreamRecord r = ReadValue<WorkerStreamRecord>(stream);
        if (VBO* vbo = r.cell != nullptr ? r.cell->vbo.load(std::memory_order_acquire) : nullptr)
            vbo->SetVertexStreamMode(r.stream, VBO::StreamMode(r.value));
        break;
    }
    case kGfxCmd_VBO_SetIndicesDynamic:
    {
        const WorkerStreamRecord r = ReadValue<WorkerStreamRecord>(stream);
        if (VBO* vbo = r.cell != nullptr ? r.cell->vbo.load(std::memory_order_acquire) : nullptr)
            vbo->SetIndicesDynamic(r.stream != 0);
        break;
    }
    case kGfxCmd_VBO_UseAsStreamOutput:
        if (VBO* vbo = CellVBO(stream))
            vbo->UseAsStreamOutput();
        break;
    case kGfxCmd_DynVBO_Chunk:
    {
        const WorkerChunk c = ReadValue<WorkerChunk>(stream);
        DynamicVBO& dynamic = device.GetDynamicVBO();
        void* vertices = nullptr;
        void* indices = nullptr;
        // The index pointer is asked for only when there are indices. A chunk of 4 vertices with
        // stride 24 and 6 indices is followed by 96 and then 12 bytes.
        const bool got = dynamic.GetChunk(c.channelMask, c.vertices, c.indices, DynamicVBO::RenderMode(c.renderMode),
                                          &vertices, c.indices != 0 ? &indices : nullptr);
        // A chunk the device cannot lend is read and thrown away, so the stream stays framed.
        stream.ReadStreamingData(got ? vertices : nullptr, c.vertices * c.stride, 4, kGfxStreamChunkSize);
        if (c.indices != 0)
            stream.ReadStreamingData(got ? indices : nullptr, c.indices * 2, 4, kGfxStreamChunkSize);
        // Given back only if it was lent, and with the same counts, so the buffer knows how much
        // was filled.
        if (got)
            dynamic.ReleaseChunk(c.vertices, c.indices);
        release = true;
        break;
    }
    case kGfxCmd_DynVBO_DrawChunk:
        // Draws the chunk that an earlier chunk command filled, so the two must stay in this order
        // in the stream.
        device.GetDynamicVBO().DrawChunk(ReadValue<ChannelAssigns>(stream));
        release = true;
        break;
    case kGfxCmd_InsertCustomMarker: device.InsertCustomMarker(ReadValue<int32_t>(stream)); break;
    case kGfxCmd_SetComputeBufferData:
    {
        const ComputeBufferID buffer = ReadValue<ComputeBufferID>(stream);
        const uint32_t size = uint32_t(ReadValue<uint64_t>(stream));
        device.SetComputeBufferData(buffer, ReadBufferData(stream, size), size);
        release = true;
        break;
    }
    case kGfxCmd_GetComputeBufferData:
    {
        const ComputeBufferID buffer = ReadValue<ComputeBufferID>(stream);
        const size_t size = size_t(ReadValue<uint64_t>(stream));
        void* destination = ReadValue<void*>(stream);
        device.GetComputeBufferData(buffer, destination, size);
        // The answer is already in the client's memory at this point; the signal that follows is
        // what lets the client read it.
        stream.ReadReleaseData();
        Signal();
        break;
    }
    case kGfxCmd_CopyComputeBufferCount:
    {
        const ComputeBufferID source = ReadValue<ComputeBufferID>(stream);
        const ComputeBufferID destination = ReadValue<ComputeBufferID>(stream);
        device.CopyComputeBufferCount(source, destination, ReadValue<uint32_t>(stream));
        break;
    }
    case kGfxCmd_SetRandomWriteTargetTexture:
    {
        const int index = ReadValue<int32_t>(stream);
        device.SetRandomWriteTargetTexture(index, ReadValue<TextureID>(stream));
        break;
    }
    case kGfxCmd_SetRandomWriteTargetBuffer:
    {
        const int index = ReadValue<int32_t>(stream);
        device.SetRandomWriteTargetBuffer(index, ReadValue<ComputeBufferID>(stream));
        break;
    }
    case kGfxCmd_ClearRandomWriteTargets: device.ClearRandomWriteTargets(); break;
    case kGfxCmd_CreateComputeProgram:
    {
        auto* record = ReadValue<ClientComputeProgram*>(stream);
        const uint32_t size = uint32_t(ReadValue<uint64_t>(stream));
        // Stored before any later dispatch or destroy command is read, which is how those can take
        // the real handle from the record without further checks on order.
        record->real = device.CreateComputeProgram(ReadBufferData(stream, size), size);
        release = true;
        break;
    }
    case kGfxCmd_DestroyComputeProgram:
    {
        auto* record = ReadValue<ClientComputeProgram*>(stream);
        device.DestroyComputeProgram(record->real);
        delete record;
        break;
    }
    case kGfxCmd_CreateComputeConstantBuffers:
    {
        // The client has applied the same limit, so the lowered count leaves no entries unread and
        // the local arrays cannot overflow.
        const unsigned count = std::min(ReadValue<uint32_t>(stream), kMaxComputeResources);
        ClientConstantBuffer* records[kMaxComputeResources] = {};
        uint32_t sizes[kMaxComputeResources] = {};
        for (unsigned i = 0; i < count; ++i)
        {
            records[i] = ReadValue<ClientConstantBuffer*>(stream);
            // The client set the size before it queued the pointer, so it need not travel in the
            // command.
            sizes[i] = records[i]->size;
        }
        ConstantBufferHandle handles[kMaxComputeResources];
        device.CreateComputeConstantBuffers(count, sizes, handles);
        // The device fills a local array first; the handles then go to the records, where the
        // client's own handles lead.
        for (unsigned i = 0; i < count; ++i)
            records[i]->real = handles[i];
        release = true;
        break;
    }
    case kGfxCmd_DestroyComputeConstantBuffers:
    {
        const unsigned count = std::min(ReadValue<uint32_t>(stream), kMaxComputeResources);
        ConstantBufferHandle handles[kMaxComputeResources];
        for (unsigned i = 0; i < count; ++i)
        {
            ClientConstantBuffer* record = ReadValue<ClientConstantBuffer*>(stream);
            // A null entry has used up its pointer in the stream and leaves an empty handle in its
            // slot. The record is deleted after its real handle has been copied, before the device
            // call that uses the copies.
            if (record != nullptr)
                handles[i] = record->real;
            delete record;
        }
        device.DestroyComputeConstantBuffers(count, handles);
        release = true;
        break;
    }
    case kGfxCmd_CreateComputeBuffer:
    {
        const ComputeBufferID buffer = ReadValue<ComputeBufferID>(stream);
        const size_t count = size_t(ReadValue<uint64_t>(stream));
        const size_t stride = size_t(ReadValue<uint64_t>(stream));
        device.CreateComputeBuffer(buffer, count, stride, ReadValue<uint32_t>(stream));
        break;
    }
    case kGfxCmd_DestroyComputeBuffer: device.DestroyComputeBuffer(ReadValue<ComputeBufferID>(stream)); break;
    case kGfxCmd_UpdateComputeConstantBuffers:
    {
        const unsigned count = std::min(ReadValue<uint32_t>(stream), kMaxComputeResources);
        const uint32_t bindMask = ReadValue<uint32_t>(stream);
        ConstantBufferHandle handles[kMaxComputeResources];
        uint32_t sizes[kMaxComputeResources] = {};
        uint32_t offsets[kMaxComputeResources] = {};
        int binds[kMaxComputeResources] = {};
        for (unsigned i = 0; i < count; ++i)
        {
            // Each entry is a record, a size, an offset and a bind point. All entries come before
            // the single data block, so the loop must finish before the block can be read.
            const ClientConstantBuffer* record = ReadValue<ClientConstantBuffer*>(stream);
            if (record != nullptr)
                handles[i] = record->real;
            sizes[i] = ReadValue<uint32_t>(stream);
            offsets[i] = ReadValue<uint32_t>(stream);
            binds[i] = ReadValue<int32_t>(stream);
        }
        const uint32_t size = uint32_t(ReadValue<uint64_t>(stream));
        const uint8_t* data = ReadBufferData(stream, size);
        device.UpdateComputeConstantBuffers(count, handles, bindMask, size, data, sizes, offsets, binds);
        release = true;
        break;
    }
    case kGfxCmd_UpdateComputeResources:
    {
        TextureID textures[kMaxComputeResources], outputTextures[kMaxComputeResources];
        ComputeBufferID buffers[kMaxComputeResources], outputBuffers[kMaxComputeResources];
        int textureBinds[kMaxComputeResources] = {}, bufferBinds[kMaxComputeResources] = {};
        uint32_t samplers[kMaxComputeResources] = {}, outputValues[kMaxComputeResources] = {};
        // The groups come as textures, samplers, buffers and outputs, each with its count in
        // front. A count is read only after the group before it has been consumed, so this order
        // cannot be changed on one side alone.
        const unsigned textureCount = std::min(ReadValue<uint32_t>(stream), kMaxComputeResources);
        for (unsigned i = 0; i < textureCount; ++i)
        {
            textures[i] = ReadValue<TextureID>(stream);
            textureBinds[i] = ReadValue<int32_t>(stream);
        }
        const unsigned samplerCount = std::min(ReadValue<uint32_t>(stream), kMaxComputeResources);
        for (unsigned i = 0; i < samplerCount; ++i)
            samplers[i] = ReadValue<uint32_t>(stream);
        const unsigned bufferCount = std::min(ReadValue<uint32_t>(stream), kMaxComputeResources);
        for (unsigned i = 0; i < bufferCount; ++i)
        {
            buffers[i] = ReadValue<ComputeBufferID>(stream);
            bufferBinds[i] = ReadValue<int32_t>(stream);
        }
        const unsigned outputCount = std::min(ReadValue<uint32_t>(stream), kMaxComputeResources);
        for (unsigned i = 0; i < outputCount; ++i)
        {
            outputBuffers[i] = ReadValue<ComputeBufferID>(stream);
            outputTextures[i] = ReadValue<TextureID>(stream);
            outputValues[i] = ReadValue<uint32_t>(stream);
        }
        // The arrays live only for this call, so the device must not keep pointers to them. Only
        // the entries up to each count are meaningful.
        device.UpdateComputeResources(textureCount, textures, textureBinds, samplerCount, samplers, bufferCount,
                                      buffers, bufferBinds, outputCount, outputBuffers, outputTextures, outputValues);
        release = true;
        break;
    }
    case kGfxCmd_DispatchComputeProgram:
    {
        const ClientComputeProgram* record = ReadValue<ClientComputeProgram*>(stream);
        const unsigned x = ReadValue<uint32_t>(stream);
        const unsigned y = ReadValue<uint32_t>(stream);
        const unsigned z = ReadValue<uint32_t>(stream);
        // The real handle is looked up now, after the create command has filled it. A dispatch
        // without a record reaches the device with an empty handle.
        device.DispatchComputeProgram(record != nullptr ? record->real : ComputeProgramHandle(), x, y, z);
        break;
    }
    case kGfxCmd_DrawNullGeometry:
    {
        const auto topology = GfxPrimitiveType(ReadValue<int32_t>(stream));
        const int vertexCount = ReadValue<int32_t>(stream);
        // The instance count is the last field, so it can be read inside the call; the two before
        // it needed locals to keep their order.
        device.DrawNullGeometry(topology, vertexCount, ReadValue<int32_t>(stream));
        break;
    }
    case kGfxCmd_DrawNullGeometryIndirect:
    {
        const auto topology = GfxPrimitiveType(ReadValue<int32_t>(stream));
        const ComputeBufferID buffer = ReadValue<ComputeBufferID>(stream);
        device.DrawNullGeometryIndirect(topology, buffer, ReadValue<uint32_t>(stream));
        break;
    }
    case kGfxCmd_SetStereoTarget: device.SetStereoTarget(StereoscopicEye(ReadValue<int32_t>(stream))); break;
    case kGfxCmd_SetDisplayTarget:
        device.SetDisplayTarget(ReadValue<uint32_t>(stream));
        break;
    default:
        // An assigned id without a handler here cannot be framed either.
        BreakStream(int(id));
        // Stored after BreakStream so that its message could still name the command before. The
        // early return also skips the release, since the stream may have been destroyed when its
        // list was left.
        s_LastCommand.store(int(id));
        return false;
    }
    // Runs after the handler is done with any data it used in place; releasing earlier would let
    // the writer overwrite that data.
    if (release)
        stream.ReadReleaseData();
    s_LastCommand.store(int(id));
    return true;
}
