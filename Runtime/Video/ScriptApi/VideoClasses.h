// The script-facing video types: `VeltoEngine.WebCamDevice`, one capture device as scripts see it, and
// its native form for calls into the engine.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/String.h"

namespace api
{
struct WebCamDevice
{
    zx::Ref<zx::String> m_Name;
    // Bit 0: the device faces the user.
    int32_t m_Flags;

    zx::Ref<zx::String> get_name() const { return m_Name; }
    bool get_isFrontFacing() const { return (m_Flags & 1) != 0; }
};

// What native code receives of a WebCamDevice: the name as a null-terminated UTF-8 string and the flags.
struct WebCamDeviceNative
{
    char* name;
    int32_t flags;
};

// The native form for the length of one call: made from a script value, freed when the call is over.
class MarshalledWebCamDevice
{
public:
    explicit MarshalledWebCamDevice(const WebCamDevice& device);
    ~MarshalledWebCamDevice();
    MarshalledWebCamDevice(const MarshalledWebCamDevice&) = delete;
    MarshalledWebCamDevice& operator=(const MarshalledWebCamDevice&) = delete;

    WebCamDeviceNative* Get() { return &m_Native; }
    // Back to a script value, with a new script string of the (possibly changed) native name.
    WebCamDevice ToScript() const;

private:
    WebCamDeviceNative m_Native;
};

void RegisterScriptClasses_Video();
} // namespace api
