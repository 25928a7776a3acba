// The script-facing video types: WebCamDevice, its marshalling and its registration.
#include "Runtime/Video/ScriptApi/VideoClasses.h"

#include <cstring>
#include <string>

#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace api
{
MarshalledWebCamDevice::MarshalledWebCamDevice(const WebCamDevice& device)
{
    const std::string name = device.m_Name ? device.m_Name->ToUtf8() : std::string();
    m_Native.name = new char[name.size() + 1];
    std::memcpy(m_Native.name, name.c_str(), name.size() + 1);
    m_Native.flags = device.m_Flags;
}

MarshalledWebCamDevice::~MarshalledWebCamDevice()
{
    delete[] m_Native.name;
}

WebCamDevice MarshalledWebCamDevice::ToScript() const
{
    WebCamDevice device;
    device.m_Name = zx::String::FromUtf8(m_Native.name != nullptr ? m_Native.name : "");
    device.m_Flags = m_Native.flags;
    return device;
}

void RegisterScriptClasses_Video()
{
    zx::RegisterValueType<WebCamDevice>(zx::kEngineImageName, kEngineNamespace, "WebCamDevice",
                                        [](zx::ClassBuilder<WebCamDevice>& b) {
                                            b.Field("m_Name", &WebCamDevice::m_Name);
                                            b.Field("m_Flags", &WebCamDevice::m_Flags);
                                            b.Method<&WebCamDevice::get_name>("get_name");
                                            b.Method<&WebCamDevice::get_isFrontFacing>("get_isFrontFacing");
                                        });
}
} // namespace api
