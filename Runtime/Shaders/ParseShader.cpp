// The parse entry: pre-parse, error check, runtime build.
#include "Runtime/Shaders/ParseShader.h"

#include "External/tintforge/Library/ParserShader.h"
#include "External/tintforge/Library/ShaderErrors.h"
#include "External/tintforge/Library/ShaderParser.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"

namespace Tintforge
{
// Turns shader text into a runtime shader in stages, each of which can end the call with null.
// Null text is parsed as an empty string. The parsed form stays in outParsed even when a later
// stage fails, so the caller owns it on both outcomes.
IntShader* ParseShader(const char* text, size_t length, ShaderDependencyList& dependencies, bool baked,
                       std::unique_ptr<ParserShader>& outParsed, ShaderErrors& errors, int renderer,
                       const Shader* owner)
{
    errors.ClearNonProgramErrors();
    outParsed = PreParseShader(text != nullptr ? text : "", text != nullptr ? length : 0, renderer, errors);
    // Program compile errors quote the shader being built.
    ::g_LastParsedShaderName = g_LastParsedShaderName;
    if (outParsed == nullptr || errors.HasErrors())
        return nullptr;
    IntShader* runtime = IntShader::CreateFromParsedShader(*outParsed, dependencies, baked, errors, owner);
    if (runtime == nullptr)
        return nullptr;
    if (runtime->GetSubShaderCount() > 0)
        return runtime;
    // A text with Fallback Off accepts having no usable subshader, so null comes back here without
    // this error being added.
    if (!outParsed->fallbackOff)
        errors.AddShaderError("No subshaders can run on this graphics card", -1, true, false);
    // The empty runtime shader was never handed out, so it is freed here.
    delete runtime;
    return nullptr;
}
} // namespace Tintforge
