// Fuzz target: a shader text through the parse entry into the runtime shader, on the recording device:
// parsed, built, linked and post-loaded, then every pass of every subshader applied once. A first line
// "// renderer N" picks the renderer kind the text is parsed for, as in the parser's corpus.
// fuzz-link: velto_engine
// fuzz-seeds: Tests/External/tintforge/corpus
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "External/tintforge/Library/ParserShader.h"
#include "External/tintforge/Library/ShaderErrors.h"
#include "External/tintforge/Library/ShaderKeywords.h"
#include "Runtime/Shaders/IntShader.h"
#include "Runtime/Shaders/ParseShader.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Tests/Fuzz/Support/FuzzEngine.h"
#include "Tests/Fuzz/Support/FuzzGfxDevice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartObjectRegistry();
    static NullGfxDevice* s_Device = nullptr;
    if (FuzzStartNullGfxDevice(s_Device))
    {
        Tintforge::InitShaderRuntime();
    }
    const char* text = reinterpret_cast<const char*>(data);
    int renderer = kGfxRendererNull;
    const std::string marker = "// renderer ";
    if (size > marker.size() && std::string(text, marker.size()) == marker)
        renderer = std::atoi(std::string(text + marker.size(), std::min<size_t>(size - marker.size(), 8)).c_str());
    keywords::Cleanup();
    ShaderErrors errors;
    Tintforge::ShaderDependencyList dependencies;
    std::unique_ptr<Tintforge::ParserShader> parsed;
    std::unique_ptr<Tintforge::IntShader> shader(
        Tintforge::ParseShader(text, size, dependencies, true, parsed, errors, renderer, nullptr));
    if (shader != nullptr)
    {
        shader->PostLoad();
        Tintforge::PropertySheet* sheet = shader->MakeProperties();
        for (int s = 0; s < shader->GetSubShaderCount(); ++s)
            for (int p = 0; p < shader->GetSubShader(s).GetTotalPassCount(); ++p)
                shader->GetSubShader(s).GetPass(p)->ApplyPass(0, sheet, nullptr);
        sheet->Release();
    }
    s_Device->ClearCallLog();
    return 0;
}
