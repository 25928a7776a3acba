// GfxDevice: the graphics device operations the player loop drives, and the null device that stands in
// when no real back end is made (tests, headless runs).
#pragma once

class GfxDevice
{
public:
    enum PresentMode
    {
        kPresentBeforeUpdate = 0, // the previous frame is presented at the start of the next pass
        kPresentAfterDraw = 1     // each frame is presented right after it was drawn
    };

    virtual ~GfxDevice() {}

    virtual bool IsValidState() const = 0;
    // Tries to bring a lost device back; true when it is valid again.
    virtual bool HandleInvalidState() = 0;
    virtual PresentMode GetPresentMode() const = 0;
    virtual bool IsInsideFrame() const = 0;
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    virtual void PresentFrame() = 0;
    virtual void ResetFrameStats() = 0;
    // Waits until every submitted command has run (before shutdown).
    virtual void FinishRendering() = 0;

    // Around native plug-in rendering: the device forgets (and later restores) the state it caches.
    virtual void BeforePluginRender() {}
    virtual void AfterPluginRender() {}
    // A marker in the command stream: hands it to the rendering plug-ins (PluginsRenderMarker).
    virtual void InsertCustomMarker(int marker);
};

// Always valid, presents at once, counts what it was asked to do.
class NullGfxDevice : public GfxDevice
{
public:
    bool IsValidState() const override { return true; }
    bool HandleInvalidState() override { return true; }
    PresentMode GetPresentMode() const override { return m_PresentMode; }
    bool IsInsideFrame() const override { return m_InsideFrame; }
    void BeginFrame() override { m_InsideFrame = true; }
    void EndFrame() override { m_InsideFrame = false; }
    void PresentFrame() override { ++m_PresentedFrames; }
    void ResetFrameStats() override { ++m_FrameStatsResets; }
    void FinishRendering() override { ++m_FinishCount; }

    void SetPresentMode(PresentMode mode) { m_PresentMode = mode; }
    int GetPresentedFrameCount() const { return m_PresentedFrames; }
    int GetFrameStatsResetCount() const { return m_FrameStatsResets; }
    int GetFinishCount() const { return m_FinishCount; }

private:
    PresentMode m_PresentMode = kPresentBeforeUpdate;
    bool m_InsideFrame = false;
    int m_PresentedFrames = 0;
    int m_FrameStatsResets = 0;
    int m_FinishCount = 0;
};

// The process's device; null until one is set. The player loop refuses to run without one.
GfxDevice* GetGfxDevicePtr();
void SetGfxDevice(GfxDevice* device);

// Native rendering plug-ins: each has a render-event callback. None registers in this build, so the
// list is empty unless a test adds one.
typedef void (*RenderingPluginEvent)(int eventID);
void AddRenderingPlugin(RenderingPluginEvent onRenderEvent);
void RemoveRenderingPlugin(RenderingPluginEvent onRenderEvent);
// With a device: every plug-in's callback with the event, each between the device's
// BeforePluginRender and AfterPluginRender. Nothing without a device.
void PluginsRenderMarker(int eventID);
