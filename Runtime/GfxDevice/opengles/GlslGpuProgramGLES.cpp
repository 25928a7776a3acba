// GlslGpuProgramGLES: splitting, attribute binding, compile and link through the binary cache, fog
// variants and applying values.
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <vector>

#include "External/MurmurHash/MurmurHash2.h"
#include "Platform/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TexEnvData.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/ExtFuncGLES.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Utilities/GLSLUtilities.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PlatformFolders.h"

using gles::gGL;

// The name of the shader parsed last; error reports quote it.
std::string g_LastParsedShaderName;

namespace
{
// Ends in "/" because CompileProgram appends the file name directly. It stays set when a later
// step of InitBinaryShadersSupportGLES fails, so s_BinaryCacheEnabled is what tells whether the
// cache is in use.
std::string s_ShaderCachePath;
bool s_BinaryCacheEnabled = false;
// The formats the driver accepts; a file of another format is never handed to it.
std::vector<GLint> s_BinaryFormats;
// Adapts the shared patcher, which takes the fog mode as an int, to the PatchShaderFogFunc
// signature.
bool PatchFogWithSharedPatcher(std::string& vertexSource, std::string& fragmentSource, FogMode fog, bool optimized)
{
    return PatchShaderFogGLES(vertexSource, fragmentSource, static_cast<int>(fog), optimized);
}
bool CanUseOptimizedFogOnThisDevice(const std::string& vertexSource)
{
    return CanUseOptimizedFogCodeGLES(vertexSource, gGraphicsCaps.gles.maxVaryings);
}
// GetGLProgram reads both pointers when it makes a fog variant, so a change here affects variants
// made afterwards and leaves existing ones alone.
PatchShaderFogFunc s_PatchFog = &PatchFogWithSharedPatcher;
CanUseOptimizedFogFunc s_CanUseOptimizedFog = &CanUseOptimizedFogOnThisDevice;

// Ties an attribute name in the vertex text to its GL location, to the mesh channel that feeds it
// and to the vertex component that receives it. Location -1 means the name is never bound to a
// location.
struct AttributeRow
{
    const char* glslName;
    const char* channelName;
    int location;
    VertexComponent component;
};

// The row order matters: BindVProgAttrbutes finds the row of a component at index component - 1,
// and derives the location of a texture coordinate as component - 2. The unused fourth row keeps
// the rows after it at the right index, so it can't be dropped.
const AttributeRow kAttributes[12] = {
    {"_glesVertex", "Vertex", 0, kVertexCompVertex},
    {"_glesColor", "Color", 1, kVertexCompColor},
    {"_glesNormal", "Normal", 2, kVertexCompNormal},
    {"_gles_unused__", "", -1, kVertexCompTexCoord},
    {"_glesMultiTexCoord0", "TexCoord", 3, kVertexCompTexCoord0},
    {"_glesMultiTexCoord1", "TexCoord1", 4, kVertexCompTexCoord1},
    {"_glesMultiTexCoord2", "TexCoord2", 5, kVertexCompTexCoord2},
    {"_glesMultiTexCoord3", "TexCoord3", 6, kVertexCompTexCoord3},
    {"_glesMultiTexCoord4", "TexCoord4", 7, kVertexCompTexCoord4},
    {"_glesMultiTexCoord5", "TexCoord5", 8, kVertexCompTexCoord5},
    {"_glesMultiTexCoord6", "TexCoord6", 9, kVertexCompTexCoord6},
    {"_glesMultiTexCoord7", "TexCoord7", 10, kVertexCompTexCoord7},
};

// Falls back to one static state object while no device state is registered, so callers can take a
// reference without a null check.
DeviceStateGLES& State()
{
    static DeviceStateGLES s_Fallback;
    return g_DeviceStateGLES != nullptr ? *g_DeviceStateGLES : s_Fallback;
}

// Sends the text to the error log line by line. The last line is flushed at the terminator, so
// "a\nb" gives two entries and a text ending in a newline gives a final empty one. The text must
// not be null.
void PrintLines(const char* text)
{
    std::string line;
    for (const char* c = text;; ++c)
    {
        if (*c == '\n' || *c == '\0')
        {
            ErrorString(line);
            line.clear();
            if (*c == '\0')
                break;
        }
        else
            line += *c;
    }
}

// ---- Cache files ---------------------------------------------------------------------------------------

bool ReadCacheFile(const std::string& path, std::vector<uint8_t>& out)
{
    // Cleared first and again on failure, so the caller gets either the whole file or an empty
    // vector.
    out.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return false;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    // Four bytes is the least a file can have, since CompileProgram reads the binary format from
    // the first four. A failed ftell returns -1 and is turned away by the same test.
    bool ok = size >= 4 && size_t(size) <= kMaxShaderCacheFileBytes;
    if (ok)
    {
        out.resize(size_t(size));
        ok = std::fread(out.data(), 1, out.size(), f) == out.size();
    }
    std::fclose(f);
    if (!ok)
        out.clear();
    return ok;
}

// Written whole to a temporary file and renamed, so a reader never sees half a binary.
void WriteCacheFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // A file of this process's own: two players on one home's cache wrote one temporary file over each other.
    const std::string temporary = path + ".tmp." + std::to_string(getpid());
    FILE* f = std::fopen(temporary.c_str(), "wb");
    // A cache that can't be written is not an error: the program is already linked, and a later
    // run compiles it again.
    if (f == nullptr)
        return;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The result of fclose counts too, because buffered bytes may fail to reach the disk only
    // there. The rename is tried only after a full write and a good close; otherwise the temporary
    // file is removed.
    if (std::fclose(f) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0)
        std::remove(temporary.c_str());
}
} // namespace

// ---- Text helpers ----------------------------------------------------------------------------------------

std::string ExtractDefineBock(const std::string& name, const std::string& text, std::string* remainder)
{
    const std::string opening = "#ifdef " + name;
    const size_t open = text.find(opening);
    if (open == std::string::npos)
        return std::string();
    const size_t bodyStart = open + opening.size();
    // Counts open conditionals, starting with the block itself. In "#ifdef VERTEX A #ifdef X B
    // #endif C #endif" (each directive on its own line) depth goes 1, 2, 1, 0, and the second
    // "#endif" closes the block. The search for "#if" also matches "#ifdef" and "#ifndef", but not
    // "#endif".
    int depth = 1;
    size_t cursor = bodyStart;
    size_t close = std::string::npos;
    while (depth > 0)
    {
        const size_t endif = text.find("#endif", cursor);
        if (endif == std::string::npos)
            return std::string();
        const size_t nestedIf = text.find("#if", cursor);
        if (nestedIf != std::string::npos && nestedIf < endif)
        {
            ++depth;
            // One character past the "#" is enough to keep the next search from finding the same
            // directive again.
            cursor = nestedIf + 1;
        }
        else
        {
            --depth;
            cursor = endif + 1;
            close = endif;
        }
    }
    const std::string body = text.substr(bodyStart, close - bodyStart);
    if (remainder != nullptr)
    {
        // Built in a separate string and assigned last because Create passes the same object as
        // text and remainder; writing to it earlier would change the text still being read.
        std::string rest = text.substr(0, open);
        // Skips the six characters of "#endif" and the one after it, normally the newline.
        if (close + 7 < text.size())
            rest += text.substr(close + 7);
        *remainder = rest;
    }
    return body;
}

std::string MoveVersionLineFirst(const std::string& stageSource)
{
    size_t lineStart = 0;
    while (lineStart < stageSource.size())
    {
        // On a blank line this finds the newline itself, so the comparison below fails and the
        // loop moves on.
        const size_t first = stageSource.find_first_not_of(" \t", lineStart);
        size_t lineEnd = stageSource.find('\n', lineStart);
        lineEnd = lineEnd == std::string::npos ? stageSource.size() : lineEnd + 1;
        if (first != std::string::npos && stageSource.compare(first, 8, "#version") == 0)
        {
            // Nothing to move when the directive already opens the text. An indented directive on
            // the first line goes on, so that its leading blanks are left behind it.
            if (lineStart == 0 && first == 0)
                return stageSource;
            // Taken from the "#", without the indentation. A version line that ends the text has
            // no newline and gets one below, or the text put after it would join the directive.
            std::string line = stageSource.substr(first, lineEnd - first);
            if (line.empty() || line.back() != '\n')
                line += '\n';
            return line + stageSource.substr(0, lineStart) + stageSource.substr(lineEnd);
        }
        lineStart = lineEnd;
    }
    return stageSource;
}

std::string AddDefaultPrecisionGLES(const std::string& fragmentSource, bool highp)
{
    // Stops at the first character that is neither white space nor part of a line starting with
    // "#". For "#version 300 es\nin vec2 uv;" the precision line lands before "in". It can't go at
    // the very start, since "#version" has to stay first.
    size_t pos = 0;
    const size_t n = fragmentSource.size();
    while (pos < n)
    {
        const char c = fragmentSource[pos];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
        {
            ++pos;
            continue;
        }
        if (c != '#')
            break;
        while (pos < n && fragmentSource[pos] != '\n' && fragmentSource[pos] != '\r')
            ++pos;
    }
    return fragmentSource.substr(0, pos) + (highp ? "precision highp float;\n" : "precision mediump float;\n") +
           fragmentSource.substr(pos);
}

// Fills two things that must agree: the attribute locations of the GL program and the channel
// assignments the mesh data is bound by. Attributes are found by plain text search, so a name that
// is mentioned anywhere counts as used. The locations take effect at the next link, so this has to
// run before it.
bool BindVProgAttrbutes(const std::string& vertexSource, ChannelAssigns& channels, GLuint program)
{
    const int maxAttributes = gGraphicsCaps.gles.maxAttributes;
    for (const AttributeRow& row : kAttributes)
    {
        if (vertexSource.find(row.glslName) == std::string::npos)
            continue;
        // Locations count from 0: with 8 attributes available, location 7 (_glesMultiTexCoord4)
        // still fits and location 8 (_glesMultiTexCoord5) is refused.
        if (row.location >= maxAttributes)
        {
            ErrorString("Shader uses too many vertex attributes for this platform");
            return false;
        }
        if (row.location >= 0)
            gGL->glBindAttribLocation(program, GLuint(row.location), row.glslName);
        const ShaderChannel channel = GetGfxShaderChannelFromName(row.channelName);
        if (channel != kShaderChannelNone)
            channels.Bind(channel, row.component);
    }
    // One mention can be just the declaration, so a tangent is bound only when the word occurs at
    // least twice.
    const size_t firstTangent = vertexSource.find("TANGENT");
    if (firstTangent != std::string::npos && vertexSource.find("TANGENT", firstTangent + 1) != std::string::npos)
    {
        // Tangents have no row of their own and borrow the first free texture coordinate from 2 to
        // 6. If the text uses _glesMultiTexCoord2 but not 3, and component 3 is unassigned, the
        // tangent goes to kVertexCompTexCoord3 at location 6. When all five are taken, no tangent
        // is bound.
        for (int component = kVertexCompTexCoord2; component <= kVertexCompTexCoord6; ++component)
        {
            // A component whose own attribute the text uses is taken even without a mesh channel
            // behind it (texture coordinates 2 to 7): its location must not be given out twice.
            const AttributeRow& own = kAttributes[component - 1];
            if ((channels.GetTargetMap() & (1u << component)) ||
                vertexSource.find(own.glslName) != std::string::npos)
                continue;
            channels.Bind(kShaderChannelTangent, VertexComponent(component));
            gGL->glBindAttribLocation(program, GLuint(component - 2), "_glesTANGENT");
            break;
        }
    }
    return true;
}

// Copies the attribute locations of a linked program to one about to be linked. Fog variants go
// through here so that they share the layout of program 0 and the same channel assignments serve
// them all. The source must be linked, as GL lists active attributes from the last link.
void RebindVProgAttrbutes(GLuint target, GLuint source)
{
    GLint count = 0;
    gGL->glGetProgramiv(source, GL_ACTIVE_ATTRIBUTES, &count);
    for (GLint i = 0; i < count; ++i)
    {
        char name[256] = {};
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        gGL->glGetActiveAttrib(source, GLuint(i), sizeof(name), &length, &size, &type, name);
        const GLint location = gGL->glGetAttribLocation(source, name);
        // Built-in inputs such as gl_VertexID can be listed as active but have no location, and
        // must not be bound.
        if (location != -1)
            gGL->glBindAttribLocation(target, GLuint(location), name);
    }
}

void FillParams(GLuint program, GpuProgramParameters& params, PropertyNamesSet* names)
{
    if (program == 0)
        return;
    // The program stays current after this call, and the device state is told so through
    // UseGLSLProgram.
    gles::UseGLSLProgram(State(), program);
    FillParamsBaseGLES(program, params, names, true);
    if (GfxDevice* device = GetUncheckedRealGfxDevice())
        for (const GpuProgramParameters::ConstantBuffer& cb : params.GetConstantBuffers())
            device->SetConstantBufferInfo(cb.name, cb.size);
}

// ---- Errors ------------------------------------------------------------------------------------------------

bool GlslGpuProgramGLES::CompileGlslShader(GLuint shader, GLSLErrorType type, const char* source)
{
    // With null lengths GL reads the source up to its terminator, so the text must be
    // null-terminated.
    gGL->glShaderSource(shader, 1, &source, nullptr);
    gGL->glCompileShader(shader);
    GLint status = 0;
    gGL->glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE)
        return true;
    ParseGlslErrors(shader, type, source);
    return false;
}

bool GlslGpuProgramGLES::ParseGlslErrors(GLuint object, GLSLErrorType type, const char* source)
{
    // GL cuts a longer log to fit this buffer and terminates it.
    char log[4096] = {};
    GLsizei length = 0;
    if (type == kErrorCompileVertexShader || type == kErrorCompileFragShader)
        gGL->glGetShaderInfoLog(object, sizeof(log), &length, log);
    else if (type == kErrorLinkProgram)
        gGL->glGetProgramInfoLog(object, sizeof(log), &length, log);
    else
        return true;
    // With an empty log nothing is printed, not even the source, and the caller gets false.
    if (log[0] == '\0')
        return false;
    if (source != nullptr)
    {
        ErrorString("-------- " + g_LastParsedShaderName + "\n");
        ErrorString(std::string("-------- failed compiling ") +
                    (type == kErrorCompileVertexShader ? "vertex program" : "fragment shader") + ":\n");
        PrintLines(source);
    }
    ErrorString(std::string("-------- GLSL error: ") + log + "\n\n");
    return true;
}

// ---- The program -------------------------------------------------------------------------------------------

GlslGpuProgramGLES::GlslGpuProgramGLES(const std::string& source, CreateGpuProgramOutput& output)
{
    m_ImplType = kShaderImplGLSL;
    output.perFogModeParamsEnabled = true;
    if (source.empty())
        return;
    // Assumed unsupported until every step has passed: each early return below leaves the mark
    // set, and only the last line clears it.
    m_NotSupported = true;
    if (!Create(source, output.CreateChannelAssigns()))
    {
        printf_console("Warning: Creation of shader '%s' failed.\n", g_LastParsedShaderName.c_str());
        return;
    }
    GpuProgramParameters& params = output.CreateParams();
    FillParams(m_Programs[0], params, nullptr);
    // The unfogged program has no fog uniforms, hence -1 for both locations; GetGLProgram passes
    // the real ones for a variant.
    m_UniformCache[0].Create(params, -1, -1);
    if (int(params.GetTextureParams().size()) > gGraphicsCaps.maxTexImageUnits)
    {
        printf_console("Warning: Shader '%s' exceeds the number of texture image units, marking as unsupported.\n",
                       g_LastParsedShaderName.c_str());
        return;
    }
    m_NotSupported = false;
}

GlslGpuProgramGLES::~GlslGpuProgramGLES()
{
    if (gGL == nullptr)
        return;
    // Slots that were never filled hold 0 and are skipped. That is normal for fog modes nobody
    // asked for, and for the shaders of a program loaded from the binary cache.
    for (int m = 0; m < kFogModeCount; ++m)
    {
        if (m_VertexShader[m] != 0)
            gGL->glDeleteShader(m_VertexShader[m]);
        if (m_FragmentShader[m] != 0)
            gGL->glDeleteShader(m_FragmentShader[m]);
        if (m_Programs[m] != 0)
        {
            // GL may give a deleted program's name to a new one. A stale record would then make
            // the new program look current already.
            if (g_DeviceStateGLES != nullptr && g_DeviceStateGLES->activeProgram == m_Programs[m])
                g_DeviceStateGLES->activeProgram = 0;
            gGL->glDeleteProgram(m_Programs[m]);
        }
    }
}

// Cuts the two stage blocks out one after the other; what is left is shared text and goes in front
// of both stages. Shared text starts as the full source because a missing block leaves the
// remainder untouched.
bool GlslGpuProgramGLES::Create(const std::string& source, ChannelAssigns& channels)
{
    m_Programs[0] = gGL->glCreateProgram();
    std::string common = source;
    const std::string vertexBody = ExtractDefineBock("VERTEX", source, &common);
    const std::string fragmentBody = ExtractDefineBock("FRAGMENT", common, &common);
    const std::string vertexSource = MoveVersionLineFirst(common + vertexBody);
    const std::string fragmentSource = MoveVersionLineFirst(common + fragmentBody);
    if (!CompileProgram(0, vertexSource, fragmentSource, channels))
    {
        ParseGlslErrors(m_Programs[0], kErrorLinkProgram, nullptr);
        return false;
    }
    // Kept only after success. GetGLProgram takes an empty fragment text as a sign that there is
    // nothing to patch, so a failed program never gets fog variants.
    m_VertexSource = vertexSource;
    m_FragmentSource = fragmentSource;
    return true;
}

// Links the program already created in m_Programs[fogMode], from a cached binary if one is
// accepted, otherwise from source. Mode 0 must come first, since other modes copy its attribute
// locations. Only mode 0 writes to channels. On failure the shader and program objects stay in
// their slots for GetGLProgram or the destructor to delete.
bool GlslGpuProgramGLES::CompileProgram(int fogMode, const std::string& vertexSource,
                                        const std::string& fragmentSource, ChannelAssigns& channels)
{
    const GLuint program = m_Programs[fogMode];
    const bool useCache = IsBinaryShaderCacheEnabledGLES() && gExtFuncGLES != nullptr &&
                          gExtFuncGLES->glProgramBinary != nullptr && gExtFuncGLES->glGetProgramBinary != nullptr;
    std::string cacheFile;
    if (useCache)
    {
        cacheFile = GetShaderCachePathGLES() + GetShaderCacheFileNameGLES(vertexSource, fragmentSource, fogMode);
        std::vector<uint8_t> bytes;
        if (ReadCacheFile(cacheFile, bytes))
        {
            // Needed even though the binary already holds its locations: for mode 0 this call also
            // fills in the channel assignments, which the cache file doesn't store.
            const bool prepared = fogMode == 0 ? BindVProgAttrbutes(vertexSource, channels, program)
                                               : (RebindVProgAttrbutes(program, m_Programs[0]), true);
            if (prepared)
            {
                uint32_t format = 0;
                // A cache file is four bytes of binary format followed by the driver's binary.
                // memcpy avoids reading the bytes through a pointer of another type.
                std::memcpy(&format, bytes.data(), 4);
                const bool known =
                    std::find(s_BinaryFormats.begin(), s_BinaryFormats.end(), GLint(format)) != s_BinaryFormats.end();
                if (known)
                    gExtFuncGLES->glProgramBinary(program, GLenum(format), bytes.data() + 4, GLsizei(bytes.size() - 4));
                // Starts as false, so a format the driver doesn't list goes straight on to
                // compiling.
                GLint linked = GL_FALSE;
                if (known)
                    gGL->glGetProgramiv(program, GL_LINK_STATUS, &linked);
                if (linked == GL_TRUE)
                    return true;
                // A refused binary (another driver, a damaged file) is compiled afresh below.
            }
        }
    }

    // A text search is enough to refuse the shader here, before any shader object is created. A
    // program loaded from the cache has returned above and doesn't reach this test.
    if (gGraphicsCaps.gles.maxVertexTextureUnits == 0 &&
        (vertexSource.find("texture2D") != std::string::npos || vertexSource.find("tex2D") != std::string::npos))
    {
        ErrorString("GLES20: " + g_LastParsedShaderName + ":\n");
        ErrorString("GLES20: vprog textures are used, but not supported.\n");
        return false;
    }

    m_VertexShader[fogMode] = gGL->glCreateShader(GL_VERTEX_SHADER);
    if (fogMode == 0)
        BindVProgAttrbutes(vertexSource, channels, program);
    else
        RebindVProgAttrbutes(program, m_Programs[0]);
    if (!CompileGlslShader(m_VertexShader[fogMode], kErrorCompileVertexShader, vertexSource.c_str()))
        return false;

    m_FragmentShader[fogMode] = gGL->glCreateShader(GL_FRAGMENT_SHADER);
    // GLSL ES fragment shaders have no default float precision, so one is added for compiling. The
    // cache file name is computed from the text without it.
    const std::string fragment = AddDefaultPrecisionGLES(fragmentSource, gGraphicsCaps.gles.useHighpDefaultFSPrec);
    if (!CompileGlslShader(m_FragmentShader[fogMode], kErrorCompileFragShader, fragment.c_str()))
        return false;

    gGL->glAttachShader(program, m_VertexShader[fogMode]);
    gGL->glAttachShader(program, m_FragmentShader[fogMode]);
    gGL->glLinkProgram(program);
    GLint linked = GL_FALSE;
    gGL->glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE)
    {
        ParseGlslErrors(program, kErrorLinkProgram, nullptr);
        return false;
    }

    if (useCache)
    {
        GLint length = 0;
        gGL->glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
        // Uses the same limit as ReadCacheFile, so no file is written that would be refused later.
        // The four format bytes count: with a limit of 16777216, the largest binary stored is
        // 16777212 bytes. A length of 0 means the driver offers no binary.
        if (length > 0 && size_t(length) + 4 <= kMaxShaderCacheFileBytes)
        {
            std::vector<uint8_t> bytes(size_t(length) + 4);
            GLenum format = 0;
            gExtFuncGLES->glGetProgramBinary(program, length, nullptr, &format, bytes.data() + 4);
            const uint32_t format32 = format;
            std::memcpy(bytes.data(), &format32, 4);
            WriteCacheFile(cacheFile, bytes);
        }
    }
    return true;
}

// Makes a fog variant on first request and returns the existing one after that. A mode that failed
// once is remembered in m_FogFailed, so the patching and compiling isn't repeated each time it is
// asked for.
FogMode GlslGpuProgramGLES::GetGLProgram(FogMode fog, GpuProgramParameters& params, ChannelAssigns& channels)
{
    if (fog <= kFogDisabled || fog >= kFogModeCount || m_FogFailed[fog] || m_FragmentSource.empty())
        return kFogDisabled;
    if (m_Programs[fog] != 0)
        return fog;
    // The patcher changes its arguments, so it works on copies; the stored texts must stay
    // unfogged for the other modes.
    std::string vertex = m_VertexSource;
    std::string fragment = m_FragmentSource;
    const bool optimized = s_CanUseOptimizedFog != nullptr && s_CanUseOptimizedFog(vertex);
    if (s_PatchFog == nullptr || !s_PatchFog(vertex, fragment, fog, optimized))
    {
        printf_console("failed to patch fog code into shader\n");
        m_FogFailed[fog] = true;
        return kFogDisabled;
    }
    m_Programs[fog] = gGL->glCreateProgram();
    if (CompileProgram(fog, vertex, fragment, channels))
    {
        // Reached only once the variant is linked, so a failed one leaves params untouched.
        FillParams(m_Programs[fog], params, nullptr);
        // Either location is -1 when the linker dropped the uniform; ApplyGpuProgramGLES then
        // skips that value.
        m_FogParamsIndex[fog] = gGL->glGetUniformLocation(m_Programs[fog], "_velto_FogParams");
        m_FogColorIndex[fog] = gGL->glGetUniformLocation(m_Programs[fog], "_velto_FogColor");
        params.MakeReady();
        m_UniformCache[fog].Create(params, m_FogParamsIndex[fog], m_FogColorIndex[fog]);
        return fog;
    }
    for (GLuint* shader : {&m_VertexShader[fog], &m_FragmentShader[fog]})
        if (*shader != 0)
        {
            gGL->glDeleteShader(*shader);
            *shader = 0;
        }
    gGL->glDeleteProgram(m_Programs[fog]);
    // Must go back to 0: ApplyGpuProgramGLES treats any non-zero slot as a usable variant.
    m_Programs[fog] = 0;
    m_FogFailed[fog] = true;
    return kFogDisabled;
}

FogMode GlslGpuProgramGLES::ApplyGpuProgramGLES(const GpuProgramParameters& params, const uint8_t* buffer)
{
    // The program runs on the device that executes the commands: in a threaded set-up that is the
    // worker's device, whose fog state follows the command stream (the client's is already ahead).
    if (m_Programs[0] == 0)
        return kFogDisabled;
    GfxDevice* device = GetUncheckedRealGfxDevice();
    const GfxFogParams fogParams = device != nullptr ? device->GetFogParams() : GfxFogParams();
    FogMode fog = FogMode(fogParams.mode);
    // A variant is never compiled here. If the current mode has none, the draw uses the unfogged
    // program, and the returned mode says so.
    if (fog < kFogDisabled || fog >= kFogModeCount || m_Programs[fog] == 0)
        fog = kFogDisabled;
    gles::UseGLSLProgram(State(), m_Programs[fog]);
    UniformCacheGLES& cache = m_UniformCache[fog];
    // The buffer holds the packed values first, then one TexEnvData for each texture parameter, in
    // the order of params. ApplyValuesBaseGLES moves the cursor past the values, so params must be
    // the set the buffer was packed with.
    const uint8_t* cursor = buffer;
    ApplyValuesBaseGLES(cache, params, nullptr, &cursor);
    for (const GpuProgramParameters::TextureParameter& tex : params.GetTextureParams())
    {
        TexEnvData data;
        std::memcpy(&data, cursor, sizeof(data));
        // Advances even without a device, to stay in step with the buffer.
        cursor += sizeof(data);
        if (device != nullptr)
            ApplyTexEnvData(unsigned(tex.index), unsigned(tex.index), data);
    }
    if (fog > kFogDisabled)
    {
        if (m_FogColorIndex[fog] >= 0)
            CachedUniform4(cache, kShaderParamFloat, m_FogColorIndex[fog], fogParams.color);
        if (m_FogParamsIndex[fog] >= 0)
        {
            const float d = fogParams.density;
            // x and y scale with the density and are filled in for each fog mode; z and w stay 0
            // except for linear fog.
            float params4[4] = {d * 1.2011224f, d * 1.442695f, 0.0f, 0.0f};
            if (fog == kFogLinear)
            {
                const float range = fogParams.end - fogParams.start;
                if (std::fabs(range) > 0.0001f)
                {
                    // Chosen so that distance * z + w falls from 1 at the start to 0 at the end.
                    // With start 10 and end 60, z is -0.02 and w is 1.2: distance 10 gives 1,
                    // distance 60 gives 0.
                    params4[2] = -1.0f / range;
                    params4[3] = fogParams.end / range;
                }
                else
                {
                    // Start and end nearly coincide, and dividing by the range would give huge or
                    // infinite values.
                    params4[2] = -0.0f;
                    params4[3] = 0.0f;
                }
            }
            CachedUniform4(cache, kShaderParamFloat, m_FogParamsIndex[fog], params4);
        }
    }
    return fog;
}

// ---- The cache ---------------------------------------------------------------------------------------------

bool InitBinaryShadersSupportGLES()
{
    // Switched off first, so that a repeated set-up that returns early leaves the cache disabled.
    s_BinaryCacheEnabled = false;
    const std::string& renderer = gGraphicsCaps.rendererString;
    // Renderers whose name contains either text run without the cache, whatever they report about
    // binaries.
    if (renderer.find("Immersion") != std::string::npos || renderer.find("GC1000") != std::string::npos)
        return false;
    if (gExtFuncGLES == nullptr || gExtFuncGLES->glGetProgramBinary == nullptr ||
        gExtFuncGLES->glProgramBinary == nullptr)
        return false;
    GLint formats = 0;
    gGL->glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (formats < 1)
        return false;
    s_BinaryFormats.assign(size_t(formats), 0);
    gGL->glGetIntegerv(GL_PROGRAM_BINARY_FORMATS, s_BinaryFormats.data());
    const std::string caches = iphone::GetCacheDirectory();
    if (caches.empty())
        return false;
    s_ShaderCachePath = caches + "/VeltoShaderCache/";
    // Only the user may read and write compiled programs.
    mkdir(iphone::GetLibraryDirectory().c_str(), 0700);
    // The results of the first two calls are ignored, since the folders usually exist already. If
    // a parent is really missing, the mkdir of the cache folder below fails and the cache stays
    // off.
    mkdir(caches.c_str(), 0700);
    if (mkdir(s_ShaderCachePath.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    // mkdir leaves the mode of an existing folder as it is, so the mode is set again here.
    chmod(s_ShaderCachePath.c_str(), 0700);
    s_BinaryCacheEnabled = true;
    return true;
}

const std::string& GetShaderCachePathGLES()
{
    return s_ShaderCachePath;
}

bool IsBinaryShaderCacheEnabledGLES()
{
    return s_BinaryCacheEnabled;
}

// Everything that decides whether a binary can be reused goes into the name. After a driver update
// the version string differs, so another file is looked up and the old binary isn't loaded.
std::string GetShaderCacheFileNameGLES(const std::string& vertexSource, const std::string& fragmentSource,
                                       int fogMode)
{
    std::string key = vertexSource;
    // The zero byte marks where one part ends: without it the sources "ab" and "c" would give the
    // same key as "a" and "bc".
    key += '\0';
    key += fragmentSource;
    key += '\0';
    key += gGraphicsCaps.rendererString;
    key += '\0';
    key += gGraphicsCaps.driverVersionString;
    key += '\0';
    key += char('0' + fogMode);
    // Two 64-bit hashes of the same key with different seeds make a 128-bit name. Each is padded
    // to 16 hex digits, so the name has 32 characters and needs 33 bytes with the terminator.
    const uint64_t a = MurmurHash64A(key.data(), key.size(), 0x5EED0001u);
    const uint64_t b = MurmurHash64A(key.data(), key.size(), 0x5EED0002u);
    char name[33];
    std::snprintf(name, sizeof(name), "%016llx%016llx", static_cast<unsigned long long>(a),
                  static_cast<unsigned long long>(b));
    return name;
}

void ResetShaderFogPatcherGLES()
{
    SetShaderFogPatcherGLES(&PatchFogWithSharedPatcher, &CanUseOptimizedFogOnThisDevice);
}

// Variants already linked or marked as failed keep their result. A null canUseOptimized means the
// patcher is called with optimized set to false.
void SetShaderFogPatcherGLES(PatchShaderFogFunc patch, CanUseOptimizedFogFunc canUseOptimized)
{
    s_PatchFog = patch;
    s_CanUseOptimizedFog = canUseOptimized;
}

namespace
{
GpuProgram* MakeGlslProgram(const std::string& source, CreateGpuProgramOutput& output)
{
    return new GlslGpuProgramGLES(source, output);
}
} // namespace

// Both program kinds share one factory, as the GLSL version comes from the "#version" line in the
// text and not from the kind.
void RegisterGlslGpuProgramsGLES()
{
    SetGpuProgramFactory(kGpuProgramGLES, &MakeGlslProgram);
    SetGpuProgramFactory(kGpuProgramGLES3, &MakeGlslProgram);
}
