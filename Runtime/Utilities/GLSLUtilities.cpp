#include "Runtime/Utilities/GLSLUtilities.h"

#include <cstring>

namespace
{
bool IsGLSLSpace(char c)
{
    return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' ';
}

size_t SkipSpace(const std::string& text, size_t pos)
{
    while (pos < text.size() && IsGLSLSpace(text[pos]))
        ++pos;
    return pos;
}

bool IsIdentifierChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// "main" as a whole word, so names such as "domain" or "main2" are not taken for the entry function.
size_t FindMainWord(const std::string& text)
{
    for (size_t pos = text.find("main"); pos != std::string::npos; pos = text.find("main", pos + 1))
    {
        const bool startOk = pos == 0 || !IsIdentifierChar(text[pos - 1]);
        const bool endOk = pos + 4 >= text.size() || !IsIdentifierChar(text[pos + 4]);
        if (startOk && endOk)
            return pos;
    }
    return std::string::npos;
}

// The "}" that closes the body opened at `open`, or npos when the braces never balance.
size_t FindMatchingBrace(const std::string& text, size_t open)
{
    int depth = 0;
    for (size_t pos = open; pos < text.size(); ++pos)
    {
        if (text[pos] == '{')
            ++depth;
        else if (text[pos] == '}' && --depth == 0)
            return pos;
    }
    return std::string::npos;
}

struct FogDeclarations
{
    const char* vertex;
    const char* fragment;
};

FogDeclarations GetDeclarations(bool premultiplied, bool inOut)
{
    if (premultiplied)
    {
        if (inOut)
            return {"uniform highp vec4 _velto_FogParams;\nuniform lowp vec4 _velto_FogColor;\n"
                    "out lowp vec4 _velto_FogColorPreMul;\nout lowp vec4 _velto_FogVar;\n",
                    "in lowp vec4 _velto_FogColorPreMul;\nin lowp vec4 _velto_FogVar;\n"};
        return {"uniform highp vec4 _velto_FogParams;\nuniform lowp vec4 _velto_FogColor;\n"
                "varying lowp vec4 _velto_FogColorPreMul;\nvarying lowp vec4 _velto_FogVar;\n",
                "varying lowp vec4 _velto_FogColorPreMul;\nvarying lowp vec4 _velto_FogVar;\n"};
    }
    if (inOut)
        return {"uniform highp vec4 _velto_FogParams;\nout lowp float _velto_FogVar;\n",
                "uniform lowp vec4 _velto_FogColor;\nin lowp float _velto_FogVar;\n"};
    return {"uniform highp vec4 _velto_FogParams;\nvarying lowp float _velto_FogVar;\n",
            "uniform lowp vec4 _velto_FogColor;\nvarying lowp float _velto_FogVar;\n"};
}

std::string GetVertexFogCode(int fogMode, bool premultiplied)
{
    std::string factor;
    std::string code;
    switch (fogMode)
    {
    case 1:
        factor = "clamp (_velto_FogParams.z * gl_Position.z + _velto_FogParams.w, 0.0, 1.0)";
        break;
    case 2:
        code = "  float _patchFog = _velto_FogParams.y * gl_Position.z;\n";
        factor = "clamp (exp2(-_patchFog), 0.0, 1.0)";
        break;
    case 3:
        // Density times sqrt(1/ln 2), squared, so exp2 gives exp(-(density·z)²).
        code = "  float _patchFog = _velto_FogParams.x * gl_Position.z;\n  _patchFog = _patchFog * _patchFog;\n";
        factor = "clamp (exp2(-_patchFog), 0.0, 1.0)";
        break;
    default:
        return std::string();
    }
    if (premultiplied)
        return code + "  _velto_FogVar = vec4(" + factor + "); _velto_FogVar.a = 1.0;\n" +
               "  _velto_FogColorPreMul = _velto_FogColor * (vec4(1.0)-_velto_FogVar);\n";
    return code + "  _velto_FogVar = " + factor + ";\n";
}

const char* FindFragmentOutput(const std::string& fragment)
{
    static const char* const kOutputs[] = {"gl_FragData[0]", "gl_FragColor", "_glesFragData[0]", "_glesFragColor"};
    for (const char* output : kOutputs)
        if (fragment.find(output) != std::string::npos)
            return output;
    return nullptr;
}
} // namespace

int ParseGLSLVersion(const std::string& text, size_t start)
{
    size_t pos = SkipSpace(text, start);
    if (pos >= text.size() || text[pos] != '#')
        return 0;
    pos = SkipSpace(text, pos + 1);
    if (text.compare(pos, 7, "version") != 0)
        return 0;
    pos = SkipSpace(text, pos + 7);
    int version = 0;
    // Version numbers are three digits; the bound keeps a hostile text from overflowing.
    for (int digits = 0; pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < 9; ++pos, ++digits)
        version = version * 10 + (text[pos] - '0');
    return version;
}

size_t SkipGLSLDirectives(const std::string& text, size_t start)
{
    size_t pos = start;
    for (;;)
    {
        pos = SkipSpace(text, pos);
        if (pos >= text.size() || text[pos] != '#')
            return pos;
        while (pos < text.size() && text[pos] != '\n' && text[pos] != '\r')
            ++pos;
    }
}

bool SkipUntilStatementEnd(const std::string& text, size_t& pos)
{
    const size_t semicolon = text.find(';', pos);
    if (semicolon == std::string::npos)
    {
        pos = text.size();
        return false;
    }
    pos = semicolon + 1;
    while (pos < text.size() && (text[pos] == '\n' || text[pos] == '\r'))
        ++pos;
    return pos < text.size();
}

void replace_string(std::string& text, const std::string& what, const std::string& by, size_t start)
{
    if (what.empty())
        return;
    for (size_t pos = text.find(what, start); pos != std::string::npos; pos = text.find(what, pos + by.size()))
        text.replace(pos, what.size(), by);
}

bool CanUseOptimizedFogCodeGLES(const std::string& vertex, int maxVaryingVectors)
{
    int varyings = 0;
    for (size_t pos = vertex.find("varying "); pos != std::string::npos; pos = vertex.find("varying ", pos + 7))
        ++varyings;
    return 2 + varyings <= maxVaryingVectors;
}

bool IsShaderParameterArray(const char* name, size_t nameLength, int elementCount, bool* endsInZeroIndex)
{
    const bool zeroIndex = nameLength >= 4 && std::memcmp(name + nameLength - 3, "[0]", 3) == 0;
    if (endsInZeroIndex)
        *endsInZeroIndex = zeroIndex;
    return zeroIndex || elementCount > 1;
}

bool PatchShaderFogGLES(std::string& vertex, std::string& fragment, int fogMode, bool premultiplied)
{
    const size_t vertexInsert = SkipGLSLDirectives(vertex, 0);
    const size_t fragmentInsert = SkipGLSLDirectives(fragment, 0);
    const int version = ParseGLSLVersion(premultiplied ? vertex : fragment, 0);
    const FogDeclarations declarations = GetDeclarations(premultiplied, version >= 150);
    vertex.insert(vertexInsert, declarations.vertex);
    fragment.insert(fragmentInsert, declarations.fragment);

    size_t pos = vertex.find("gl_Position");
    if (pos == std::string::npos || !SkipUntilStatementEnd(vertex, pos))
        return false;
    vertex.insert(pos, GetVertexFogCode(fogMode, premultiplied));

    const char* output = FindFragmentOutput(fragment);
    if (!output)
        return false;
    const size_t mainPos = FindMainWord(fragment);
    const size_t open = mainPos == std::string::npos ? std::string::npos : fragment.find('{', mainPos);
    if (open == std::string::npos)
        return false;
    const std::string local = "\nlowp vec4 _patchFragColor;\n";
    fragment.insert(open + 1, local);
    replace_string(fragment, output, "_patchFragColor", open + 1);

    // The final write goes before the brace that closes main's body, ahead of the white space that
    // leads up to it, so the body keeps its layout; a body ending in ";}" gets it right before the brace.
    const size_t close = FindMatchingBrace(fragment, open);
    if (close == std::string::npos)
        return false;
    const size_t at = IsGLSLSpace(fragment[close - 1]) ? close - 1 : close;
    const std::string out(output);
    if (premultiplied)
        fragment.insert(at, "\n  " + out + " = _patchFragColor * _velto_FogVar + _velto_FogColorPreMul;\n");
    else
        fragment.insert(at, "\n  _patchFragColor.rgb = mix (_velto_FogColor.rgb, _patchFragColor.rgb, _velto_FogVar); " +
                                out + " = _patchFragColor;\n");
    return true;
}
