// WebCamTexture: device search, capture set-up and control, frame arrival and reading frames into memory.
#include "Runtime/Video/WebCamTexture.h"

#include <climits>
#include <cstdint>

#include "Platform/iOS/CameraCapture.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/metal/TexturesMetal.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Modules/VeltoHost.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const int kRenderingAPIMetal = 4;

typedef std::vector<WebCamDeviceEntry, stl_allocator<WebCamDeviceEntry, kMemWebCamId>> DeviceList;

void AddDevice(void* context, const char* name, int isFrontFacing)
{
    std::vector<WebCamDeviceEntry>& list = *static_cast<std::vector<WebCamDeviceEntry>*>(context);
    WebCamDeviceEntry entry;
    entry.name = name != nullptr ? name : "";
    entry.flags = isFrontFacing ? 1 : 0;
    WebCamTexture::EnsureUniqueName(entry, list);
    list.push_back(entry);
}

bool ContainsName(const std::vector<WebCamDeviceEntry>& list, const std::string& name)
{
    for (const WebCamDeviceEntry& entry : list)
        if (entry.name == name)
            return true;
    return false;
}

bool RenderingOnMetal()
{
    return GetVeltoHost().SelectedRenderingAPI() == kRenderingAPIMetal;
}
}  // namespace

WebCamTexture::WebCamTexture(ObjectMemLabel label, ObjectCreationMode mode) : BaseWebCamTexture(label, mode) {}

WebCamTexture::~WebCamTexture()
{
    // The shell must stop writing into the record before it goes.
    Stop();
    FreeFrameBuffer();
}

std::vector<WebCamDeviceEntry> WebCamTexture::GetDevices()
{
    std::vector<WebCamDeviceEntry> list;
    VeltoEnumVideoCaptureDevices(&list, &AddDevice);
    return list;
}

void WebCamTexture::EnsureUniqueName(WebCamDeviceEntry& entry, const std::vector<WebCamDeviceEntry>& list)
{
    // Each suffix goes onto the previous attempt: a third "N" becomes "N 1 2".
    std::string name = entry.name;
    for (int i = 0; ContainsName(list, name);)
        name += Format(" %d", ++i);
    entry.name = name;
}

int WebCamTexture::GetDeviceIdFromDeviceList(const std::string& name)
{
    const std::vector<WebCamDeviceEntry> list = GetDevices();
    if (!name.empty())
    {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].name == name)
                return int(i);
        ErrorString("Cannot find webcam device " + name + ".");
        return -1;
    }
    if (list.empty())
    {
        ErrorString("No available webcams are found. Either there is no webcam connected, or they are all in use "
                    "by other applications (like Skype).");
        return -1;
    }
    return 0;
}

void WebCamTexture::Create()
{
    m_IsReadable = false;
    const int device = GetDeviceIdFromDeviceList(m_DeviceName);
    if (device == -1)
        return;
    m_Record = new CameraCaptureRecord();
    m_Record->capture = VeltoInitCameraCapture(device, m_RequestedWidth, m_RequestedHeight, int(m_RequestedFPS),
                                               m_Record);
    m_Record->textureID = GetTextureID();
    m_IsRunning = m_Record->capture != nullptr;
    if (!m_IsRunning)
    {
        delete m_Record;
        m_Record = nullptr;
        Stop();
    }
    // Until the first frame arrives the Metal device has nothing under the ID; the placeholder keeps
    // draws that sample it valid.
    if (m_IsRunning && RenderingOnMetal())
        Metal_RegisterDummyTexture2D(GetTextureID().m_ID);
}

void WebCamTexture::Play()
{
    if (!m_IsRunning)
        Create();
    if (m_IsRunning)
        VeltoStartCameraCapture(m_Record->capture);
    // Updates run even without a capture: nothing arrives then.
    BaseVideoTexture::Play();
}

void WebCamTexture::Pause()
{
    if (m_IsRunning)
        VeltoPauseCameraCapture(m_Record->capture);
    BaseVideoTexture::Pause();
}

void WebCamTexture::Stop()
{
    if (m_IsRunning)
    {
        VeltoStopCameraCapture(m_Record->capture);
        delete m_Record;
        m_Record = nullptr;
        m_IsRunning = false;
        FreeFrameBuffer();
    }
    BaseVideoTexture::Stop();
}

bool WebCamTexture::FetchExtents(int& width, int& height) const
{
    width = height = 0;
    VeltoCameraCaptureExtents(m_Record->capture, &width, &height);
    if (width <= 0 || height <= 0 || int64_t(width) * int64_t(height) * 4 > INT_MAX)
    {
        ErrorString(Format("The camera reported an unusable picture size %d x %d", width, height));
        return false;
    }
    return true;
}

void WebCamTexture::Update()
{
    if (!m_IsRunning || !m_Record->newFrame)
        return;
    int width, height;
    if (FetchExtents(width, height))
    {
        m_VideoWidth = width;
        m_VideoHeight = height;
        if (m_PaddedWidth == 0 || m_PaddedHeight == 0)
        {
            m_PaddedWidth = m_TextureWidth = width;
            m_PaddedHeight = m_TextureHeight = height;
        }
    }
    if (!RenderingOnMetal())
    {
        GfxDevice& device = GetGfxDevice();
        device.SetTexture(kShaderFragment, 0, 0, GetTextureID(), kTexDim2D, std::numeric_limits<float>::infinity());
        device.SetTextureParams(GetTextureID(), kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 1, false,
                                TextureColorSpace(0));
    }
    m_Record->newFrame = false;
}

uint32_t* WebCamTexture::GetImageBuffer() const
{
    if (!m_IsRunning)
        return m_ImageBuffer;
    return const_cast<WebCamTexture*>(this)->ReadFrame();
}

uint32_t* WebCamTexture::ReadFrame()
{
    if (m_Record->bufferRead)
        return m_ImageBuffer;
    int width, height;
    if (!FetchExtents(width, height))
        return m_ImageBuffer;
    m_VideoWidth = width;
    m_VideoHeight = height;
    if (!m_ImageBuffer || m_TextureWidth != width || m_TextureHeight != height)
    {
        FreeFrameBuffer();
        m_PaddedWidth = m_TextureWidth = width;
        m_PaddedHeight = m_TextureHeight = height;
        m_ImageBuffer = static_cast<uint32_t*>(malloc_internal(size_t(width) * size_t(height) * 4, 16, GetMemoryLabel(),
                                                               kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
        if (!m_ImageBuffer)
        {
            ErrorString(Format("Could not allocate a camera frame of %d x %d", width, height));
            return nullptr;
        }
    }
    VeltoCameraCaptureReadToMemory(m_Record->capture, m_ImageBuffer, m_TextureWidth, m_TextureHeight);
    m_Record->bufferRead = true;
    return m_ImageBuffer;
}

void WebCamTexture::FreeFrameBuffer()
{
    if (!m_ImageBuffer)
        return;
    VELTO_FREE(GetMemoryLabel(), m_ImageBuffer);
    m_ImageBuffer = nullptr;
}

int WebCamTexture::GetVideoRotationAngle() const
{
    return m_IsRunning ? VeltoCameraCaptureVideoRotationDeg(m_Record->capture) : 0;
}

bool WebCamTexture::IsVideoVerticallyMirrored() const
{
    return m_IsRunning && VeltoCameraCaptureVerticallyMirrored(m_Record->capture) != 0;
}

int WebCamTexture::GetBufferTextureFormat() const
{
    return kTexFormatBGRA32;
}

bool WebCamTexture::CanSetReadable(bool readable) const
{
    if (m_EnableUpdates)
    {
        ErrorString("Can't change readable state while already playing.");
        return false;
    }
    if (readable || CanUseCVTextureCache())
        return true;
    WarningString("Can't change readable state because CVOpenGLESTextureCache is not supported.");
    return false;
}

void VeltoDidCaptureVideoFrame(intptr_t nativeTexture, CameraCaptureRecord* record)
{
    if (record == nullptr)
        return;
    record->nativeTexture = nativeTexture;
    record->newFrame = true;
    record->bufferRead = false;
    GetGfxDevice().UpdateExternalTextureFromNative(record->textureID, nativeTexture);
}

void RegisterClass_WebCamTexture()
{
    RegisterInitializeClassCallback(kWebCamTextureClassID, &RegisterClassWithSuper<WebCamTexture>, nullptr, nullptr,
                                    nullptr);
}
