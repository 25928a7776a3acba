// GfxDeviceClient's compute and null-geometry calls. No back end here implements them, but the client
// must hand them on in the order they were made, like every other call, so a back end that does gets
// them on its own thread with the handles it made.
#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"

namespace
{
// The handle's object is the client's own record, not a back-end object, in direct mode and
// command mode alike, because CreateComputeProgram wraps a record on both paths. An empty handle
// gives a null record, which callers must check before use.
ClientComputeProgram* ComputeRecord(ComputeProgramHandle handle)
{
    return static_cast<ClientComputeProgram*>(handle.object);
}

// Same rule as for programs: a constant buffer handle given out here points to a
// ClientConstantBuffer. Handing such a handle straight to the real device would make it take the
// record for its own object.
ClientConstantBuffer* ConstantRecord(ConstantBufferHandle handle)
{
    return static_cast<ClientConstantBuffer*>(handle.object);
}

// Reads the back end's handle out of the record on the calling thread. That works only in direct
// mode, where creation has already filled it; in command mode the worker fills it later, so those
// paths send the record instead.
ComputeProgramHandle RealProgram(ComputeProgramHandle handle)
{
    const ClientComputeProgram* record = ComputeRecord(handle);
    return record != nullptr ? record->real : ComputeProgramHandle();
}

// The tables the worker has room for.
unsigned Limited(unsigned count)
{
    // Entries past kMaxComputeResources are dropped. The worker applies the same limit to the
    // counts it reads, so the client must cut down before writing: entries written beyond the
    // limit would stay unread and be taken for the next command.
    return std::min(count, kMaxComputeResources);
}
} // namespace

void GfxDeviceClient::SetComputeBufferData(ComputeBufferID buffer, const void* data, size_t size)
{
    if (!m_CommandMode)
    {
        if (m_RealDevice != nullptr)
            m_RealDevice->SetComputeBufferData(buffer, data, size);
        return;
    }
    // The worker takes the buffer, the size and then the block in exactly this order, so a field
    // added or moved here must change in its handler as well.
    WriteCommand(kGfxCmd_SetComputeBufferData);
    Write(buffer);
    // Written as 64 bits whatever the width of size_t, to match the fixed-width read on the other
    // side.
    Write<uint64_t>(size);
    WriteBufferData(data, uint32_t(size));
}

// Either reads at once on this thread or queues the read and blocks until the worker has answered.
// In both cases the destination is filled by the time the call returns, provided a device exists.
void GfxDeviceClient::GetComputeBufferData(ComputeBufferID buffer, void* destination, size_t size)
{
    if (!m_CommandMode || IsRecordingStream())
    {
        // A recorded list cannot answer its caller later: read now with the device in hand.
        MarkRecordingFailed();
        if (m_RealDevice == nullptr)
            return;
        // The worker normally holds the device in threaded mode, so it must be taken over for the
        // read and given back below. The null check comes first, so that an early return cannot
        // leave ownership taken.
        if (m_Threaded)
            AcquireThreadOwnership();
        m_RealDevice->GetComputeBufferData(buffer, destination, size);
        if (m_Threaded)
            ReleaseThreadOwnership();
        return;
    }
    WriteCommand(kGfxCmd_GetComputeBufferData);
    Write(buffer);
    Write<uint64_t>(size);
    // Only the address travels. The worker writes straight into the caller's memory, which stays
    // valid because SubmitAndWait keeps the caller here until that is done.
    Write(destination);
    SubmitAndWait();
}

void GfxDeviceClient::CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, uint32_t offset)
{
    if (!m_CommandMode)
    {
        if (m_RealDevice != nullptr)
            m_RealDevice->CopyComputeBufferCount(source, destination, offset);
        return;
    }
    WriteCommand(kGfxCmd_CopyComputeBufferCount);
    Write(source);
    Write(destination);
    Write(offset);
}

void GfxDeviceClient::SetRandomWriteTargetTexture(int index, TextureID texture)
{
    if (!m_CommandMode)
    {
        if (m_RealDevice != nullptr)
            m_RealDevice->SetRandomWriteTargetTexture(index, texture);
        return;
    }
    WriteCommand(kGfxCmd_SetRandomWriteTargetTexture);
    Write<int32_t>(index);
    Write(texture);
}

void GfxDeviceClient::SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer)
{
    if (!m_CommandMode)
    {
        if (m_RealDevice != nullptr)
            m_RealDevice->SetRandomWriteTargetBuffer(index, buffer);
        return;
    }
    WriteCommand(kGfxCmd_SetRandomWriteTargetBuffer);
    Write<int32_t>(index);
    Write(buffer);
}

void GfxDeviceClient::ClearRandomWriteTargets()
{
    if (!m_CommandMode)
    {
        if (m_RealDevice != nullptr)
            m_RealDevice->ClearRandomWriteTargets();
        return;
    }
    WriteCommand(kGfxCmd_ClearRandomWriteTargets);
}

// The caller gets a usable handle at once, before the back end has made anything in command mode.
// Where there is no device, the handle still carries a record, with an empty real handle inside.
ComputeProgramHandle GfxDeviceClient::CreateComputeProgram(const uint8_t* code, size_t size)
{
    auto* record = new ClientComputeProgram();
    if (!m_CommandMode)
    {
        if (m_RealDevice != nullptr)
            record->real = m_RealDevice->CreateComputeProgram(code, size);
        return ComputeProgramHandle(record);
    }
    WriteCommand(kGfxCmd_CreateComputeProgram);
    // The worker stores the back end's handle in this record when it reaches the command. Later
    // commands that name the same record run after it in the queue, so they find it filled.
    Write(record);
    Write<uint64_t>(size);
    WriteBufferData(code, uint32_t(size));
    return ComputeProgramHandle(record);
}

void GfxDeviceClient::DestroyComputeProgram(ComputeProgramHandle& program)
{
    ClientComputeProgram* record = ComputeRecord(program);
    // The caller's handle is emptied before anything else, so it no longer names the record on any
    // path, whichever thread ends up deleting it.
    program.Reset();
    if (record == nullptr)
        return;
    if (!m_CommandMode)
    {
        if (m_RealDevice != nullptr)
            m_RealDevice->DestroyComputeProgram(record->real);
        delete record;
        return;
    }
    WriteCommand(kGfxCmd_DestroyComputeProgram);
    // Ownership of the record passes to the worker, which deletes it after destroying the real
    // program. Deleting it here would pull it from under commands still waiting in the queue.
    Write(record);
}

// Makes one record for each buffer and fills the caller's handles before the real buffers exist.
// Handles beyond the limit are left as the caller passed them.
void GfxDeviceClient::CreateComputeConstantBuffers(unsigned count, const uint32_t* sizes, ConstantBufferHandle* handles)
{
    count = Limited(count);
    ClientConstantBuffer* records[kMaxComputeResources] = {};
    for (unsigned i = 0; i < count; ++i)
    {
        records[i] = new ClientConstantBuffer();
        // The size is kept in the record because the command carries only record pointers; the
        // worker takes each size from here.
        records[i]->size = sizes[i];
        handles[i] = ConstantBufferHandle(records[i]);
    }
    if (!m_CommandMode)
    {
        if (m_RealDevice == nullptr)
            return;
        // The device fills a plain array of its own handles, which are then moved into the
        // records. The caller's array must keep pointing to the records.
        ConstantBufferHandle real[kMaxComputeResources];
        m_RealDevice->CreateComputeConstantBuffers(count, sizes, real);
        for (unsigned i = 0; i < count; ++i)
            records[i]->real = real[i];
        return;
    }
    WriteCommand(kGfxCmd_CreateComputeConstantBuffers);
    Write<uint32_t>(count);
    for (unsigned i = 0; i < count; ++i)
        Write(records[i]);
}

void GfxDeviceClient::DestroyComputeConstantBuffers(unsigned count, ConstantBufferHandle* handles)
{
    count = Limited(count);
    if (!m_CommandMode)
    {
        ConstantBufferHandle real[kMaxComputeResources];
        for (unsigned i = 0; i < count; ++i)
        {
            ClientConstantBuffer* record = ConstantRecord(handles[i]);
            // The real handle is copied out before the record is deleted, since the device call
            // follows after the loop. A null record leaves an empty handle in its slot, which
            // keeps the positions and the count in step.
            real[i] = record != nullptr ? record->real : ConstantBufferHandle();
            delete record;
            handles[i].Reset();
        }
        if (m_RealDevice != nullptr)
            m_RealDevice->DestroyComputeConstantBuffers(count, real);
        return;
    }
    WriteCommand(kGfxCmd_DestroyComputeConstantBuffers);
    Write<uint32_t>(count);
    for (unsigned i = 0; i < count; ++i)
    {
        // A null record is written too: the worker reads exactly count pointers. It also deletes
        // the records, so they are not to be touched here afterwards.
        Write(ConstantRecord(handles[i]));
        handles[i].Reset();
    }
}

// The caller chooses the buffer's ID, so unlike programs and constant buffers this needs no record
// and nothing has to come back from the worker.
void GfxDeviceClient::CreateComputeBuffer(ComputeBufferID buffer, size_t count, size_t stride, uint32_t flags)
{
    if (!m_CommandMode)
    {
        if (m_RealDevice != nullptr)
            m_RealDevice->CreateComputeBuffer(buffer, count, stride, flags);
        return;
    }
    WriteCommand(kGfxCmd_CreateComputeBuffer);
    Write(buffer);
    Write<uint64_t>(count);
    Write<uint64_t>(stride);
    Write(flags);
}

void GfxDeviceClient::DestroyComputeBuffer(ComputeBufferID buffer)
{
    if (!m_CommandMode)
    {
        if (m_RealDevice != nullptr)
            m_RealDevice->DestroyComputeBuffer(buffer);
        return;
    }
    WriteCommand(kGfxCmd_DestroyComputeBuffer);
    Write(buffer);
}

void GfxDeviceClient::UpdateComputeConstantBuffers(unsigned count, const ConstantBufferHandle* handles,
                                                   uint32_t bindMask, size_t size, const uint8_t* data,
                                                   const uint32_t* sizes, const uint32_t* offsets,
                                                   const int* bindPoints)
{
    count = Limited(count);
    if (!m_CommandMode)
    {
        if (m_RealDevice == nullptr)
            return;
        ConstantBufferHandle real[kMaxComputeResources];
        for (unsigned i = 0; i < count; ++i)
        {
            const ClientConstantBuffer* record = ConstantRecord(handles[i]);
            real[i] = record != nullptr ? record->real : ConstantBufferHandle();
        }
        m_RealDevice->UpdateComputeConstantBuffers(count, real, bindMask, size, data, sizes, offsets, bindPoints);
        return;
    }
    // An empty update is not queued at all, while the direct path above still passes a zero count
    // to the device.
    if (count == 0)
        return;
    WriteCommand(kGfxCmd_UpdateComputeConstantBuffers);
    Write<uint32_t>(count);
    Write(bindMask);
    for (unsigned i = 0; i < count; ++i)
    {
        // Each buffer's record, size, offset and bind point are written together, and the shared
        // data block comes once after the last of them. The worker looks up the real handle when
        // it gets there.
        Write(ConstantRecord(handles[i]));
        Write(sizes[i]);
        Write(offsets[i]);
        Write<int32_t>(bindPoints[i]);
    }
    Write<uint64_t>(size);
    WriteBufferData(data, uint32_t(size));
}

void GfxDeviceClient::UpdateComputeResources(unsigned textureCount, const TextureID* textures, const int* textureBinds,
                                             unsigned samplerCount, const uint32_t* samplers, unsigned bufferCount,
                                             const ComputeBufferID* buffers, const int* bufferBinds,
                                             unsigned outputCount, const ComputeBufferID* outputBuffers,
                                             const TextureID* outputTextures, const uint32_t* outputValues)
{
    textureCount = Limited(textureCount);
    samplerCount = Limited(samplerCount);
    bufferCount = Limited(bufferCount);
    outputCount = Limited(outputCount);
    if (!m_CommandMode)
    {
        if (m_RealDevice != nullptr)
            m_RealDevice->UpdateComputeResources(textureCount, textures, textureBinds, samplerCount, samplers,
                                                 bufferCount, buffers, bufferBinds, outputCount, outputBuffers,
                                                 outputTextures, outputValues);
        return;
    }
    // Four groups follow, each led by its own count. With two textures, no samplers, one buffer
    // and no outputs the stream holds 2, texture, bind, texture, bind, 0, 1, buffer, bind, 0. An
    // empty group must still write its zero.
    WriteCommand(kGfxCmd_UpdateComputeResources);
    Write<uint32_t>(textureCount);
    for (unsigned i = 0; i < textureCount; ++i)
    {
        Write(textures[i]);
        Write<int32_t>(textureBinds[i]);
    }
    Write<uint32_t>(samplerCount);
    for (unsigned i = 0; i < samplerCount; ++i)
        Write(samplers[i]);
    Write<uint32_t>(bufferCount);
    for (unsigned i = 0; i < bufferCount; ++i)
    {
        Write(buffers[i]);
        Write<int32_t>(bufferBinds[i]);
    }
    Write<uint32_t>(outputCount);
    for (unsigned i = 0; i < outputCount; ++i)
    {
        Write(outputBuffers[i]);
        Write(outputTextures[i]);
        Write(outputValues[i]);
    }
}

void GfxDeviceClient::DispatchComputeProgram(ComputeProgramHandle program, unsigned x, unsigned y, unsigned z)
{
    if (!m_CommandMode)
    {
        if (m_RealDevice != nullptr)
            m_RealDevice->DispatchComputeProgram(RealProgram(program), x, y, z);
        return;
    }
    WriteCommand(kGfxCmd_DispatchComputeProgram);
    // The record is sent rather than its real handle, which may not be filled yet on this thread.
    // A null record is passed on and reaches the device as an empty handle.
    Write(ComputeRecord(program));
    Write<uint32_t>(x);
    Write<uint32_t>(y);
    Write<uint32_t>(z);
}

void GfxDeviceClient::DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    if (!m_CommandMode)
    {
        if (m_RealDevice != nullptr)
            m_RealDevice->DrawNullGeometry(topology, vertexCount, instanceCount);
        return;
    }
    WriteCommand(kGfxCmd_DrawNullGeometry);
    // The enum travels as a 32-bit integer and is cast back by the worker, so both sides agree on
    // its width.
    Write<int32_t>(topology);
    Write<int32_t>(vertexCount);
    Write<int32_t>(instanceCount);
}

void GfxDeviceClient::DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID buffer, unsigned offset)
{
    if (!m_CommandMode)
    {
        if (m_RealDevice != nullptr)
            m_RealDevice->DrawNullGeometryIndirect(topology, buffer, offset);
        return;
    }
    WriteCommand(kGfxCmd_DrawNullGeometryIndirect);
    Write<int32_t>(topology);
    Write(buffer);
    Write<uint32_t>(offset);
}
