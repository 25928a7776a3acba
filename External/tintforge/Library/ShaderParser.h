// The parse entry: turns one Tintforge shader text into its parsed form for one renderer kind.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "External/tintforge/Library/ParserShader.h"

class ShaderErrors;

// Renderer kinds of the graphics device as far as shader parsing tells them apart.
enum GfxDeviceRenderer
{
    kGfxRendererOpenGL = 0,
    kGfxRendererD3D9 = 1,
    kGfxRendererD3D11 = 2,
    kGfxRendererPS3 = 3,
    kGfxRendererNull = 4,
    kGfxRendererXenon = 6,
    kGfxRendererOpenGLES20Mobile = 8,
    kGfxRendererFlash = 9,
    kGfxRendererOpenGLES20Desktop = 10,
    kGfxRendererOpenGLES30 = 11,
    kGfxRendererPSP2 = 12,
    kGfxRendererPS4 = 13,
    kGfxRendererXboxOne = 14,
    kGfxRendererMetal = 16,
};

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
