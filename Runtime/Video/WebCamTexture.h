// WebCamTexture: the live picture of one of the device's cameras. The shell's capture hands each frame to
// the engine as a native texture that the graphics device attaches to this texture's ID; frames pass
// through memory only when a script asks for the pixels. BaseWebCamTexture adds the requested picture and
// device name to the video texture.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Video/BaseVideoTexture.h"

// Shared with the shell's capture, which writes into it through VeltoDidCaptureVideoFrame.
struct CameraCaptureRecord
{
    void* capture = nullptr;
    intptr_t nativeTexture = 0;
    TextureID textureID;
    bool newFrame = false;
    bool bufferRead = false;
};

class BaseWebCamTexture : public BaseVideoTexture
{
public:
    BaseWebCamTexture(ObjectMemLabel label, ObjectCreationMode mode) : BaseVideoTexture(label, mode) {}

    virtual bool IsRunning() const = 0;

    void SetRequestedWidth(int width) { m_RequestedWidth = width; }
    void SetRequestedHeight(int height) { m_RequestedHeight = height; }
    void SetRequestedFPS(float fps) { m_RequestedFPS = fps; }
    // Empty means the first device.
    void SetDevice(const std::string& name) { m_DeviceName = name; }
    int GetRequestedWidth() const { return m_RequestedWidth; }
    int GetRequestedHeight() const { return m_RequestedHeight; }
    float GetRequestedFPS() const { return m_RequestedFPS; }
    const std::string& GetDevice() const { return m_DeviceName; }

protected:
    int m_RequestedWidth = 0;
    int m_RequestedHeight = 0;
    float m_RequestedFPS = 0.0f;
    std::string m_DeviceName;
};

// A capture device as the device search sees it: name (made unique in the list) and flags (bit 0: faces
// the user).
struct WebCamDeviceEntry
{
    std::string name;
    int flags = 0;
};

class WebCamTexture : public BaseWebCamTexture
{
public:
    typedef Texture Super;

    WebCamTexture(ObjectMemLabel label, ObjectCreationMode mode);
    ~WebCamTexture() override;

    static constexpr int GetClassIDStatic() { return kWebCamTextureClassID; }
    int GetClassIDVirtualInternal() const override { return kWebCamTextureClassID; }

    // Sets up a capture on the named device; nothing when it cannot be found or started.
    void Create();
    void Play() override;
    void Pause() override;
    void Stop() override;
    void Update() override;
    // Reads the current frame into memory once per frame; the current buffer (or null) without a capture.
    uint32_t* GetImageBuffer() const override;
    int GetVideoRotationAngle() const override;
    bool IsVideoVerticallyMirrored() const override;
    int GetBufferTextureFormat() const override;
    bool CanSetReadable(bool readable) const override;
    bool IsRunning() const override { return m_IsRunning; }
    CameraCaptureRecord* GetCaptureRecord() const { return m_Record; }

    // The capture devices in the platform's order, names made unique.
    static std::vector<WebCamDeviceEntry> GetDevices();
    // The index of the named device (empty: the first), or -1 with a logged error.
    static int GetDeviceIdFromDeviceList(const std::string& name);
    static void EnsureUniqueName(WebCamDeviceEntry& entry, const std::vector<WebCamDeviceEntry>& list);

private:
    uint32_t* ReadFrame();
    void FreeFrameBuffer();
    // Fetches the capture's picture size; false (logged) when it cannot be a picture.
    bool FetchExtents(int& width, int& height) const;

    CameraCaptureRecord* m_Record = nullptr;
    bool m_IsRunning = false;
};

// Engine side of the shell's frame delivery (main thread).
void VeltoDidCaptureVideoFrame(intptr_t nativeTexture, CameraCaptureRecord* record);

void RegisterClass_WebCamTexture();
