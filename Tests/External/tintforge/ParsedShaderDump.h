// Writes a parsed shader and an error list as text, so tests compare whole models at once.
#pragma once

#include <string>

#include "External/tintforge/Library/ParserShader.h"

class ShaderErrors;

// Render state lists only the fields that differ from the default template.
std::string DumpParsedShader(const Tintforge::ParserShader& shader);
std::string DumpShaderErrors(const ShaderErrors& errors);
std::string DumpShaderState(const Tintforge::ParserShaderState& state, const std::string& indent);
