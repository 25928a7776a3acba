// A Metal device of the stand-in installed as the back end's device for one test.
#pragma once

#include "Platform/Metal/Metal.h"
#include "Runtime/GfxDevice/metal/MetalContext.h"
#include "Tests/Runtime/File/TemporaryFolder.h"

class ScopedMetalDevice
{
public:
    ScopedMetalDevice()
    {
        MTLDevice* device = FakeCreateDevice();
        metal::SetRetained(metal::g_Device, device);
        device->release();
    }
    ~ScopedMetalDevice() { metal::ClearContext(); }
    ScopedMetalDevice(const ScopedMetalDevice&) = delete;
    ScopedMetalDevice& operator=(const ScopedMetalDevice&) = delete;

    MTLDevice* operator->() const { return metal::g_Device; }
    MTLDevice* get() const { return metal::g_Device; }
};

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

// Checks a Metal source with clang against the test-only library header (ShadingLanguage/metal_stdlib):
// an empty text when it passes, clang's messages otherwise. Sets `skipped` when clang is not installed.
inline std::string CheckMetalSyntax(const std::string& source, const std::string& name, bool& skipped)
{
    skipped = std::system("command -v clang++ > /dev/null 2>&1") != 0;
    if (skipped)
        return std::string();
    const TemporaryFolder scratch;
    const std::string path = scratch / ("metal_check_" + std::string(name) + ".metal");
    std::ofstream(path) << source;
    // Quoted: a test folder may hold characters the shell reads (break-check names folders after its breaks).
    const std::string command = std::string("sh '") + VELTO_SOURCE_DIR +
                                "/Tests/Runtime/GfxDevice/metal/ShadingLanguage/check.sh' '" + path + "' 2>&1";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[512];
        while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr)
            output += buffer;
        if (pclose(pipe) != 0 && output.empty())
            output = "clang failed";
    }
    return output;
}
