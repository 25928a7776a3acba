// Display lists: making one from a recording, calling it (queued or at once), evaluating and
// applying patches, and the client's state after a call.
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"

#include <cstddef>
#include <cstring>

#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/TexEnvData.h"
#include "Runtime/GfxDevice/threaded/GfxCommandRecords.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"

namespace
{
Tintforge::FastPropertyName NameOf(const GfxPatch& patch)
{
    Tintforge::FastPropertyName name;
    name.index = patch.name;
    return name;
}

// Reads the value as it is at the moment of the call. A patch with a source pointer is read
// straight through it; otherwise the property is looked up by name. CurrentVector and
// CurrentBuffer choose in the same way.
float CurrentFloat(const GfxPatch& patch)
{
    if (patch.source != nullptr)
        return *static_cast<const float*>(patch.source);
    Tintforge::shaderprops::PropertyLocation location;
    return *Tintforge::shaderprops::GetFloat(nullptr, NameOf(patch), location);
}

Vector4f CurrentVector(const GfxPatch& patch)
{
    if (patch.source != nullptr)
        return *static_cast<const Vector4f*>(patch.source);
    Tintforge::shaderprops::PropertyLocation location;
    return *Tintforge::shaderprops::GetVector(nullptr, NameOf(patch), location);
}

int64_t CurrentBuffer(const GfxPatch& patch)
{
    if (patch.source != nullptr)
        return static_cast<const ComputeBufferID*>(patch.source)->m_ID;
    Tintforge::shaderprops::PropertyLocation location;
    return Tintforge::shaderprops::GetComputeBuffer(nullptr, NameOf(patch), location)->m_ID;
}

Tintforge::FastPropertyName NameOf(int index)
{
    Tintforge::FastPropertyName name;
    name.index = index;
    return name;
}

// The texture properties of an environment as they head its TexEnvData record (the identity bit is
// the matrix's business and is left out).
GfxCmdTexEnvProperties CurrentTexEnvProperties(const GfxTexEnvPatch& patch)
{
    Tintforge::TexEnvProperties props;
    patch.texEnv->PrepareProperties(patch.textureName, props);
    GfxCmdTexEnvProperties value = {};
    value.textureID = props.textureID;
    value.textureName = props.textureName;
    value.mipBias = props.mipBias;
    // Dimension goes in the low four bits and texGen in the next four, so dimension 2 with texGen
    // 1 gives 0x12. Bit 0x100 stays clear, and ApplyTexEnvProperties fills it from the record.
    value.bits = uint16_t((int(props.dimension) & 0xF) | ((int(props.texGen) & 0xF) << 4));
    return value;
}

void CurrentTexEnvMatrix(const GfxTexEnvPatch& patch, float* destination)
{
    Matrix4x4f matrix;
    patch.texEnv->PrepareMatrix(NameOf(patch.matrixName), nullptr, matrix);
    std::memcpy(destination, matrix.GetPtr(), 64);
}

// Writes texture properties over a record's head, keeping the record's identity bit.
void ApplyTexEnvProperties(uint8_t* record, const GfxCmdTexEnvProperties& value)
{
    uint16_t bits;
    std::memcpy(&bits, record + offsetof(TexEnvData, bits), 2);
    const uint16_t merged = uint16_t((value.bits & ~0x100u) | (bits & 0x100u));
    // Copies the fields ahead of bits in one go, which relies on GfxCmdTexEnvProperties and
    // TexEnvData having the same layout up to that member. The bits follow separately: a value of
    // 0x0021 over a record holding 0x0100 becomes 0x0121.
    std::memcpy(record, &value, offsetof(TexEnvData, bits));
    std::memcpy(record + offsetof(TexEnvData, bits), &merged, 2);
}

// A patch whose offset does not leave room for its value in the bytes is skipped.
bool Fits(const std::vector<uint8_t>& data, size_t offset, size_t size)
{
    // Compares against the room left instead of adding offset and size, so a huge offset cannot
    // wrap around and pass. With 100 bytes of data, offset 96 and size 8 fail because only 4 bytes
    // remain.
    return offset <= data.size() && size <= data.size() - offset;
}
} // namespace

void DisplayListContext::Reset()
{
    if (stream.GetMode() == ThreadedStreamBuffer::kModeGrowable)
        stream.ResetGrowable();
    patchInfo.Reset();
    recordFailed = false;
    shadersSet = false;
    for (bool& active : shadersActive)
        active = false;
    fogState = -1;
    // Forgets the pointers without calling Release, so references held through this vector must
    // have been handed on before, as the ThreadedDisplayList constructor does.
    calledLists.clear();
}

// ---- Patchable data -------------------------------------------------------------------------------

ThreadedDisplayList::PatchableData::PatchableData(const void* bytes, uint32_t size, const GfxPatchInfo& patchInfo)
    : data(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size), patches(patchInfo)
{
}

// Returns an offset and not a pointer because a later append may move the vector's storage. For
// the same reason the source bytes must not lie inside this object's own data.
uint32_t ThreadedDisplayList::PatchableData::AppendData(const void* bytes, uint32_t size)
{
    const uint32_t start = uint32_t(data.size());
    data.insert(data.end(), static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
    return start;
}

// Takes 16 floats from the source pointer or from the named property. A property that is not
// found, or that holds fewer than 16 values, yields the identity matrix, so the destination is
// filled in each case.
void ThreadedDisplayList::PatchableData::PatchMatrix(const GfxPatch& patch, float* destination)
{
    if (patch.source != nullptr)
    {
        std::memcpy(destination, patch.source, 64);
        return;
    }
    int count = 0;
    Tintforge::shaderprops::PropertyLocation location;
    const float* values = Tintforge::shaderprops::GetValueProp(nullptr, NameOf(patch), &count, location);
    std::memcpy(destination, values != nullptr && count >= 16 ? values : Matrix4x4f::identity.GetPtr(), 64);
}

// The values go out without tags or counts: floats, vectors, matrices, texture environments, then
// buffers. Patch walks the same patch lists in the same order to read them back, so a change to
// the order, a type or an alignment here must be made there too.
void ThreadedDisplayList::PatchableData::WriteParameters(ThreadedStreamBuffer& stream) const
{
    for (const GfxPatch& patch : patches.floats)
        stream.WriteValueType<float>(CurrentFloat(patch));
    for (const GfxPatch& patch : patches.vectors)
        stream.WriteValueType<Vector4f>(CurrentVector(patch));
    for (const GfxPatch& patch : patches.valueArrays)
        if (char* target = stream.GetWriteDataPointer(64, 4))
            PatchMatrix(patch, reinterpret_cast<float*>(target));
    for (const GfxTexEnvPatch& patch : patches.texEnvs)
    {
        // A texture environment sends zero, one or two values depending on its flags, properties
        // before matrix; Patch tests the same flags to know what to read.
        if (patch.flags & GfxTexEnvPatch::kPatchTexture)
            stream.WriteValueType(CurrentTexEnvProperties(patch));
        if (patch.flags & GfxTexEnvPatch::kPatchMatrix)
            if (char* target = stream.GetWriteDataPointer(64, 4))
                CurrentTexEnvMatrix(patch, reinterpret_cast<float*>(target));
    }
    for (const GfxPatch& patch : patches.buffers)
        stream.WriteValueType<int64_t>(CurrentBuffer(patch));
}

// Does the work of WriteParameters and Patch in one step without a stream, for bytes that this
// thread itself is about to use: the whole list before an immediate replay, and the client's fog
// copy after a call.
void ThreadedDisplayList::PatchableData::PatchImmediate()
{
    for (const GfxPatch& patch : patches.floats)
        if (Fits(data, patch.offset, 4))
        {
            const float value = CurrentFloat(patch);
            std::memcpy(&data[patch.offset], &value, 4);
        }
    for (const GfxPatch& patch : patches.vectors)
        if (Fits(data, patch.offset, 16))
        {
            const Vector4f value = CurrentVector(patch);
            std::memcpy(&data[patch.offset], &value, 16);
        }
    for (const GfxPatch& patch : patches.valueArrays)
        if (Fits(data, patch.offset, 64))
        {
            float matrix[16];
            PatchMatrix(patch, matrix);
            std::memcpy(&data[patch.offset], matrix, 64);
        }
    for (const GfxTexEnvPatch& patch : patches.texEnvs)
    {
        if (!Fits(data, patch.offset, sizeof(TexEnvData)))
            continue;
        if (patch.flags & GfxTexEnvPatch::kPatchTexture)
            ApplyTexEnvProperties(&data[patch.offset], CurrentTexEnvProperties(patch));
        if (patch.flags & GfxTexEnvPatch::kPatchMatrix)
        {
            float matrix[16];
            CurrentTexEnvMatrix(patch, matrix);
            std::memcpy(&data[patch.offset + offsetof(TexEnvData, matrix)], matrix, 64);
        }
    }
    for (const GfxPatch& patch : patches.buffers)
        if (Fits(data, patch.offset, 8))
        {
            const int64_t value = CurrentBuffer(patch);
            std::memcpy(&data[patch.offset], &value, 8);
        }
}

// Each value is read from the stream before its offset is checked. A patch that does not fit is
// dropped, but its bytes must still be consumed, or every value after it would be read from the
// wrong place.
void ThreadedDisplayList::PatchableData::Patch(ThreadedStreamBuffer& stream)
{
    for (const GfxPatch& patch : patches.floats)
    {
        const float value = stream.ReadValueType<float>();
        if (Fits(data, patch.offset, 4))
            std::memcpy(&data[patch.offset], &value, 4);
    }
    for (const GfxPatch& patch : patches.vectors)
    {
        const Vector4f value = stream.ReadValueType<Vector4f>();
        if (Fits(data, patch.offset, 16))
            std::memcpy(&data[patch.offset], &value, 16);
    }
    for (const GfxPatch& patch : patches.valueArrays)
    {
        const char* source = stream.GetReadDataPointer(64, 4);
        if (source != nullptr && Fits(data, patch.offset, 64))
            std::memcpy(&data[patch.offset], source, 64);
    }
    for (const GfxTexEnvPatch& patch : patches.texEnvs)
    {
        // Tested once against the whole TexEnvData record, since the properties and the matrix
        // both land inside it.
        const bool fits = Fits(data, patch.offset, sizeof(TexEnvData));
        if (patch.flags & GfxTexEnvPatch::kPatchTexture)
        {
            const GfxCmdTexEnvProperties value = stream.ReadValueType<GfxCmdTexEnvProperties>();
            if (fits)
                ApplyTexEnvProperties(&data[patch.offset], value);
        }
        if (patch.flags & GfxTexEnvPatch::kPatchMatrix)
        {
            const char* source = stream.GetReadDataPointer(64, 4);
            if (source != nullptr && fits)
                std::memcpy(&data[patch.offset + offsetof(TexEnvData, matrix)], source, 64);
        }
    }
    for (const GfxPatch& patch : patches.buffers)
    {
        const int64_t value = stream.ReadValueType<int64_t>();
        if (Fits(data, patch.offset, 8))
            std::memcpy(&data[patch.offset], &value, 8);
    }
}

// ---- The list ---------------------------------------------------------------------------------------

ThreadedDisplayList::ThreadedDisplayList(const void* bytes, uint32_t size, DisplayListContext& context)
    : m_Data(bytes, size, context.patchInfo), m_ShadersSet(context.shadersSet), m_FogState(context.fogState),
      m_CalledLists(context.calledLists)
{
    std::copy(context.shadersActive, context.shadersActive + kShaderTypeCount, m_ShadersActive);
    // The new list has copied the pointers and now owns the references, which its destructor
    // releases. Clearing the context keeps them from being passed to a second list.
    context.calledLists.clear();
    // Turns the fog offset from a position in the recording into one in m_ClientData. A record at
    // offset 200 becomes offset 0, as it is the first thing appended; the markers -1 and -2 are
    // negative and pass through unchanged.
    if (m_FogState >= 0)
        m_FogState = int(CopyClientData(uint32_t(m_FogState), 32));
}

ThreadedDisplayList::~ThreadedDisplayList()
{
    for (GfxDisplayList* list : m_CalledLists)
        list->Release();
}

// Copies a range of the recording into the client's own bytes together with the patches that start
// in it, so the copy can be refreshed without touching m_Data. Texture environment patches are not
// carried over.
uint32_t ThreadedDisplayList::CopyClientData(uint32_t offset, uint32_t size)
{
    if (!Fits(m_Data.data, offset, size))
        return 0;
    const uint32_t start = m_ClientData.AppendData(m_Data.data.data() + offset, size);
    // Keeps patches whose offset lies in the half-open range and rebases them. For offset 200,
    // size 32 and start 0, a patch at 212 moves to 12 while one at 232 is left out. Name and
    // source stay the same, so the copy still follows the live value.
    const auto copy = [&](const std::vector<GfxPatch>& from, std::vector<GfxPatch>& to) {
        for (const GfxPatch& patch : from)
            if (int32_t(patch.offset) >= int32_t(offset) && int32_t(patch.offset) < int32_t(offset + size))
                to.push_back({patch.name, patch.source, patch.offset - offset + start});
    };
    copy(m_Data.patches.floats, m_ClientData.patches.floats);
    copy(m_Data.patches.vectors, m_ClientData.patches.vectors);
    copy(m_Data.patches.valueArrays, m_ClientData.patches.valueArrays);
    copy(m_Data.patches.buffers, m_ClientData.patches.buffers);
    return start;
}

// In command mode the call and its current values are queued and the worker patches the bytes when
// it gets there. Otherwise the bytes are patched here and replayed before returning. Either way
// the client's cached state is brought up to date last.
void ThreadedDisplayList::Call()
{
    GfxDeviceClient& client = static_cast<GfxDeviceClient&>(GetGfxDevice());
    if (client.IsCommandMode())
        client.WriteDisplayListCall(this, m_Data);
    else
    {
        // Must come before CallImmediate, which replays the bytes as they stand.
        m_Data.PatchImmediate();
        if (GfxDeviceWorker* worker = client.GetWorker())
            worker->CallImmediate(this);
    }
    UpdateClientDevice(client);
}

void ThreadedDisplayList::UpdateClientDevice(GfxDeviceClient& client)
{
    // Fog values may come from shader properties, so the client's copy is refreshed first. It is
    // separate from m_Data because the worker patches those bytes at its own pace when the call
    // was queued.
    if (!m_ClientData.data.empty())
        m_ClientData.PatchImmediate();
    // A state of -1 matches neither branch: the recording left fog alone, so the client's cached
    // fog stays as it was before the call.
    if (m_FogState == -2)
        client.UpdateFogDisabled();
    else if (m_FogState >= 0)
    {
        GfxFogParams fog;
        std::memcpy(&fog, m_ClientData.data.data() + m_FogState, sizeof(fog));
        client.UpdateFogEnabled(fog);
    }
    // Without this test a list that never set shaders would overwrite the client's cached stages
    // with the context's default false flags.
    if (m_ShadersSet)
        client.UpdateShadersActive(m_ShadersActive);
}
