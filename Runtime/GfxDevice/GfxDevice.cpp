// GfxDevice: the process-wide device pointer and the rendering plug-ins' markers.
#include "Runtime/GfxDevice/GfxDevice.h"

#include <algorithm>
#include <vector>

static GfxDevice* s_GfxDevice = nullptr;

static std::vector<RenderingPluginEvent>& RenderingPlugins()
{
    static std::vector<RenderingPluginEvent> s_Plugins;
    return s_Plugins;
}

void GfxDevice::InsertCustomMarker(int marker)
{
    PluginsRenderMarker(marker);
}

void AddRenderingPlugin(RenderingPluginEvent onRenderEvent)
{
    if (onRenderEvent != nullptr)
        RenderingPlugins().push_back(onRenderEvent);
}

void RemoveRenderingPlugin(RenderingPluginEvent onRenderEvent)
{
    std::vector<RenderingPluginEvent>& plugins = RenderingPlugins();
    plugins.erase(std::remove(plugins.begin(), plugins.end(), onRenderEvent), plugins.end());
}

void PluginsRenderMarker(int eventID)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    for (RenderingPluginEvent onRenderEvent : RenderingPlugins())
    {
        device->BeforePluginRender();
        onRenderEvent(eventID);
        device->AfterPluginRender();
    }
}

GfxDevice* GetGfxDevicePtr()
{
    return s_GfxDevice;
}

void SetGfxDevice(GfxDevice* device)
{
    s_GfxDevice = device;
}
