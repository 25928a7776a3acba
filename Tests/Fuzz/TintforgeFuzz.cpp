// Fuzz target: the Tintforge scanner and parser over one shader text. A first line "// renderer N" picks
// the renderer kind, as in the parser's corpus.
// fuzz-link: velto_tintforge
// fuzz-seeds: Tests/External/tintforge/corpus
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "External/tintforge/Library/ShaderErrors.h"
#include "External/tintforge/Library/ShaderKeywords.h"
#include "External/tintforge/Library/ShaderParser.h"
#include "Tests/Fuzz/Support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartFoundation();
    const char* text = reinterpret_cast<const char*>(data);
    int renderer = kGfxRendererOpenGLES30;
    const std::string marker = "// renderer ";
    if (size > marker.size() && std::string(text, marker.size()) == marker)
        renderer = std::atoi(std::string(text + marker.size(), std::min<size_t>(size - marker.size(), 8)).c_str());
    // Keyword bits depend on registration order: every text starts from the built-ins alone.
    keywords::Cleanup();
    ShaderErrors errors;
    std::unique_ptr<Tintforge::ParserShader> shader = Tintforge::PreParseShader(text, size, renderer, errors);
    return 0;
}
