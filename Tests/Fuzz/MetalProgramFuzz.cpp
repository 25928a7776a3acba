// Fuzz target: a Metal program text (stage prefix and source) compiled on the Metal stand-in, then every
// fog variant patched and compiled.
// fuzz-link: velto_engine
#include <string>

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalContext.h"
#include "Tests/Fuzz/Support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartFoundation();
    if (metal::g_Device == nullptr)
        metal::g_Device = FakeCreateDevice();
    const std::string text(reinterpret_cast<const char*>(data), size);
    CreateGpuProgramOutput output;
    GpuProgram* program = CreateMetalShaderTintforge(text, output);
    auto* metalProgram = static_cast<GpuProgramMetal*>(program);
    for (int fogMode = -1; fogMode <= 4; ++fogMode)
        metalProgram->GetShader(fogMode);
    delete program;
    return 0;
}
