// The parse entry: sets up the parse context around the scanner and parser and tears it down.
#include "External/tintforge/Library/ShaderParser.h"

#include <cstring>

#include "External/tintforge/Library/ParseContext.h"
#include "External/tintforge/Library/ShaderErrors.h"
#include "Runtime/Utilities/LogAssert.h"

namespace Tintforge
{
// Runs one parse by filling a ParseContext, calling the parser between SetupLexer and
// TearDownLexer, and handing the shader out only when the parser returned 0. Messages go straight
// into the caller's ShaderErrors, so they remain even when the result is null. The last shader
// name is a process-wide value cleared at the start of each parse. A separate test matches
// sub-program names against a renderer's tag.
std::string g_LastParsedShaderName;

namespace
{
const char* RendererTag(int renderer)
{
    switch (renderer)
    {
    case kGfxRendererOpenGL: return "opengl";
    case kGfxRendererD3D9: return "d3d9";
    case kGfxRendererD3D11: return "d3d11";
    case kGfxRendererPS3: return "ps3";
    case kGfxRendererXenon: return "xbox360";
    // The closing space is part of the tag: a plain "gles" would also be found inside "glesdesktop
    // " and keep the desktop variant for this renderer.
    case kGfxRendererOpenGLES20Mobile: return "gles ";
    case kGfxRendererFlash: return "flash";
    case kGfxRendererOpenGLES20Desktop: return "glesdesktop ";
    case kGfxRendererPSP2: return "psp2";
    case kGfxRendererPS4: return "ps4";
    case kGfxRendererXboxOne: return "xboxone";
    default: return nullptr;
    }
}
} // namespace

bool ComputeIgnoreCurrentSubProgram(int renderer, const char* name)
{
    const char* tag = RendererTag(renderer);
    // Without a name or a known tag there is nothing to compare, so the sub-program is kept.
    if (!name || !tag)
        return false;
    // The tag may stand anywhere in the name, in exact letter case: "d3d11 " is kept for D3D11 and
    // dropped for D3D9.
    return std::strstr(name, tag) == nullptr;
}

std::unique_ptr<ParserShader> PreParseShader(const char* text, size_t length, int renderer, ShaderErrors& errors)
{
    // The length test comes first so that no byte past a short text is read. The casts matter
    // where char is signed, as 0xEF would then compare as a negative number.
    if (length > 2 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
        static_cast<unsigned char>(text[2]) == 0xBF)
    {
        text += 3;
        length -= 3;
    }

    ParseContext ctx;
    ctx.renderer = renderer;
    std::unique_ptr<ParserShaderState> defaults = std::make_unique<ParserShaderState>();
    CreateDefaultShaderState(*defaults);
    g_LastParsedShaderName.clear();
    // The defaults form the bottom entry of the state stack, in place before the parser runs.
    ctx.stateStack.push_back(std::move(defaults));
    ctx.errors = &errors;
    ctx.shader = std::make_unique<ParserShader>();

    // Starts as a failure, so a lexer that could not be set up gives null without being torn down.
    int result = 1;
    if (SetupLexer(ctx, text, length))
    {
        result = RunShaderParser(ctx);
        TearDownLexer(ctx);
    }

    // Every token text is given back by the action that consumed it or by the parser's clean-up.
    AssertMsg(ctx.strings.GetOutstanding() == 0, "Shader parser leaked token text blocks");
    // Taken out of the context whatever the result; after a failed parse this local frees the
    // partly built shader on return.
    std::unique_ptr<ParserShader> shader = std::move(ctx.shader);
    ctx.errors = nullptr;
    ctx.stateStack.clear();
    if (result != 0)
        return nullptr;
    return shader;
}
} // namespace Tintforge
