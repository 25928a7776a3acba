// The parse entry the shader asset calls: pre-parses a shader text, judges its error list and builds
// the runtime shader, reporting a shader none of whose subshaders can run.
#pragma once

#include <cstddef>
#include <memory>

#include "Runtime/Shaders/IntShader.h"

class ShaderErrors;

namespace Tintforge
{
struct ParserShader;

// The runtime shader, or null (then the error list says why, unless the text said Fallback Off). The
// parsed form is handed out for the caller to destroy.
IntShader* ParseShader(const char* text, size_t length, ShaderDependencyList& dependencies, bool baked,
                       std::unique_ptr<ParserShader>& outParsed, ShaderErrors& errors, int renderer,
                       const Shader* owner);
} // namespace Tintforge
