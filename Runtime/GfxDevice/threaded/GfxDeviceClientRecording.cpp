// The client device's display-list side: opening and ending a recording, the call command of a list,
// and the recorded state calls whose property values are noted for refreshing at each call.
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

#include <cstring>

#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/threaded/GfxCommandRecords.h"
#include "Runtime/Utilities/LogAssert.h"

// ---- Recording ------------------------------------------------------------------------------------

bool GfxDeviceClient::BeginRecording()
{
    // There is one recording context beside the normal one, so a second begin is refused and
    // leaves the running recording as it was.
    if (m_RecordingDepth > 0)
    {
        ErrorString("GfxDeviceClient: display-list recordings do not nest");
        return false;
    }
    DisplayListContext& context = m_Contexts[1];
    // The reset comes before the copy so as not to wipe it, and the copy comes before
    // m_CurrentContext is switched, or the context would copy from itself. The recording thus
    // starts with the shader stages active at this moment.
    context.Reset();
    std::copy(m_CurrentContext->shadersActive, m_CurrentContext->shadersActive + kShaderTypeCount,
              context.shadersActive);
    ++m_RecordingDepth;
    m_IsRecording = true;
    m_CurrentContext = &context;
    m_CurrentStream = &context.stream;
    // Forced on even without a worker thread: calls made while recording must be written to the
    // stream instead of going to the device.
    m_CommandMode = true;
    return true;
}

bool GfxDeviceClient::EndRecording(GfxDisplayList** outList)
{
    if (m_RecordingDepth == 0)
    {
        if (outList != nullptr)
            *outList = nullptr;
        return false;
    }
    // Must be written while the recording's stream is still current. On replay this command is
    // what takes the worker back to the calling stream.
    WriteCommand(kGfxCmd_DisplayList_End);
    DisplayListContext& context = *m_CurrentContext;
    // The list is built from the stream and context before the reset below empties them; the
    // failure flag is saved for the same reason.
    ThreadedDisplayList* list =
        new ThreadedDisplayList(context.stream.GetBuffer(), context.stream.GetCurrentSize(), context);
    const bool failed = context.recordFailed;
    context.Reset();
    --m_RecordingDepth;
    m_IsRecording = m_RecordingDepth > 0;
    // Back at depth 0, an unthreaded client goes direct; a threaded one queues while its ownership
    // count is 0 and goes direct while it holds the device, for example at count 1.
    m_CommandMode = m_RecordingDepth > 0 || (m_Threaded && m_ThreadOwnershipCount == 0);
    m_CurrentContext = &m_Contexts[m_RecordingDepth];
    m_CurrentStream = m_RecordingDepth > 0 ? &m_Contexts[m_RecordingDepth].stream : &m_Queue;
    // What was recorded takes effect now.
    list->Call();
    // A failed recording has still been called once above, but the caller gets null for it and
    // false as the result.
    if (failed)
    {
        list->Release();
        list = nullptr;
    }
    // The caller receives the creation reference and must release it. With nowhere to put the
    // list, that reference is dropped here.
    if (outList != nullptr)
        *outList = list;
    else if (list != nullptr)
        list->Release();
    return !failed;
}

void GfxDeviceClient::WriteDisplayListCall(ThreadedDisplayList* list, const ThreadedDisplayList::PatchableData& data)
{
    // A queued call holds a reference until the worker reaches the list's end; a recorded call is
    // held by the recording list for all of its replays.
    list->AddRef();
    if (m_RecordingDepth > 0)
        m_CurrentContext->calledLists.push_back(list);
    WriteCommand(kGfxCmd_DisplayList_Call);
    Write(list);
    // The parameters must come right behind the list pointer, because the worker lets the list
    // patch itself from them before it starts the replay.
    data.WriteParameters(*m_CurrentStream);
}

void GfxDeviceClient::RecordSetBlendState(const DeviceBlendState* state, const Tintforge::FloatVal& alphaRef,
                                          const Tintforge::PropertySheet* props)
{
    WriteCommand(kGfxCmd_SetBlendState);
    Write(static_cast<const ClientDeviceBlendState*>(state));
    // The four bytes are reserved first and the buffer start is fetched afterwards, so both
    // addresses belong to the same buffer even if reserving moved it. A failed reservation notes
    // no patch.
    if (char* payload = m_CurrentStream->GetWriteDataPointer(4, 4))
        m_CurrentContext->patchInfo.AddPatchableFloat(alphaRef, *reinterpret_cast<float*>(payload),
                                                      m_CurrentStream->GetBuffer(), props);
}

void GfxDeviceClient::RecordSetMaterial(const Tintforge::VectorVal& ambient, const Tintforge::VectorVal& diffuse,
                                        const Tintforge::VectorVal& specular, const Tintforge::VectorVal& emissive,
                                        const Tintforge::FloatVal& shininess, const Tintforge::PropertySheet* props)
{
    WriteCommand(kGfxCmd_SetMaterial);
    char* payload = m_CurrentStream->GetWriteDataPointer(sizeof(GfxCmdMaterial), 4);
    if (payload == nullptr)
        return;
    // The payload is seen as 17 floats: four vectors at 0, 4, 8 and 12, then shininess at 16,
    // which makes 68 bytes. GfxCmdMaterial must keep this layout, since the worker reads the same
    // bytes as that struct.
    float* values = reinterpret_cast<float*>(payload);
    const char* start = m_CurrentStream->GetBuffer();
    GfxPatchInfo& patches = m_CurrentContext->patchInfo;
    patches.AddPatchableVector(ambient, values + 0, start, props);
    patches.AddPatchableVector(diffuse, values + 4, start, props);
    patches.AddPatchableVector(specular, values + 8, start, props);
    patches.AddPatchableVector(emissive, values + 12, start, props);
    patches.AddPatchableFloat(shininess, values[16], start, props);
}

void GfxDeviceClient::RecordSetColor(const Tintforge::VectorVal& color, const Tintforge::PropertySheet* props)
{
    WriteCommand(kGfxCmd_SetColor);
    if (char* payload = m_CurrentStream->GetWriteDataPointer(16, 4))
        m_CurrentContext->patchInfo.AddPatchableVector(color, reinterpret_cast<float*>(payload),
                                                       m_CurrentStream->GetBuffer(), props);
}

void GfxDeviceClient::RecordEnableFog(FogMode fogMode, const Tintforge::FloatVal& fogStart,
                                      const Tintforge::FloatVal& fogEnd, const Tintforge::FloatVal& fogDensity,
                                      const Tintforge::VectorVal& fogColor, const Tintforge::PropertySheet* props)
{
    WriteCommand(kGfxCmd_EnableFog);
    char* payload = m_CurrentStream->GetWriteDataPointer(sizeof(GfxFogParams), 4);
    if (payload == nullptr)
        return;
    GfxFogParams* fog = reinterpret_cast<GfxFogParams*>(payload);
    const char* start = m_CurrentStream->GetBuffer();
    GfxPatchInfo& patches = m_CurrentContext->patchInfo;
    // The mode does not depend on properties, so it is written once and has no patch entry, unlike
    // the color and the three distances and densities below.
    fog->mode = fogMode;
    patches.AddPatchableVector(fogColor, fog->color, start, props);
    patches.AddPatchableFloat(fogStart, fog->start, start, props);
    patches.AddPatchableFloat(fogEnd, fog->end, start, props);
    patches.AddPatchableFloat(fogDensity, fog->density, start, props);
    // Kept as an offset because an address would go stale if the stream's buffer moved while more
    // commands are recorded.
    m_CurrentContext->fogState = int(StreamOffset(payload));
    // Copied last, once the payload has been filled, so the client's own fog values match what was
    // recorded.
    std::memcpy(&m_FogParams, payload, sizeof(m_FogParams));
}
