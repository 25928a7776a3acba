// The parse entry: turns one Tintforge shader text into its parsed form for one renderer kind.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "External/tintforge/Library/ParserShader.h"
#include "External/tintforge/Library/ShaderEnums.h"

class ShaderErrors;

namespace Tintforge
{
// The name after the Shader keyword of the last parse (empty when the text did not get that far).
extern std::string g_LastParsedShaderName;

// True when the renderer has a tag that the SubProgram name lacks; such sub-programs are dropped.
bool ComputeIgnoreCurrentSubProgram(int renderer, const char* name);

// Parses a text (a leading UTF-8 byte-order mark is skipped). Messages are added to errors; the
// result is null when the parse stopped early. Only one parse may run at a time.
std::unique_ptr<ParserShader> PreParseShader(const char* text, size_t length, int renderer, ShaderErrors& errors);
} // namespace Tintforge
