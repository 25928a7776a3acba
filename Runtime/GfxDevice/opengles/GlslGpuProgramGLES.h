// GlslGpuProgramGLES: a GLSL ES program whose text holds both stages ("#ifdef VERTEX" and
// "#ifdef FRAGMENT" blocks), linked with the engine's fixed attribute locations, with fogged variants
// made on demand and a program-binary cache in the user's cache folder.
#pragma once

#include <GLES3/gl3.h>

#include <string>

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/opengles/GpuProgramParamsGLES.h"

class ChannelAssigns;

// The name of the shader parsed last (the shader system sets it); error reports quote it.
extern std::string g_LastParsedShaderName;

// A program that keeps its fragment text for patching and one GL program per fog mode.
class GpuProgramGL : public GpuProgram
{
public:
    const std::string& GetFragmentSource() const { return m_FragmentSource; }
    GLuint GetProgram(int fogMode) const { return m_Programs[fogMode]; }

protected:
    std::string m_FragmentSource;
    GLuint m_Programs[kFogModeCount] = {0, 0, 0, 0};
};

class GlslGpuProgramGLES : public GpuProgramGL
{
public:
    enum GLSLErrorType
    {
        kErrorCompileVertexShader = 0,
        kErrorCompileFragShader = 1,
        kErrorLinkProgram = 2
    };

    GlslGpuProgramGLES(const std::string& source, CreateGpuProgramOutput& output);
    ~GlslGpuProgramGLES() override;

    void ApplyGpuProgram(const GpuProgramParameters&, const uint8_t*) override {}

    bool Create(const std::string& source, ChannelAssigns& channels);
    bool CompileProgram(int fogMode, const std::string& vertexSource, const std::string& fragmentSource,
                        ChannelAssigns& channels);
    // The fog mode whose program is usable; 0 when the caller must use the unfogged program.
    FogMode GetGLProgram(FogMode fog, GpuProgramParameters& params, ChannelAssigns& channels);
    // Binds the variant of the device's fog mode and applies the packed values; returns that mode.
    FogMode ApplyGpuProgramGLES(const GpuProgramParameters& params, const uint8_t* buffer);

    const std::string& GetVertexSource() const { return m_VertexSource; }
    UniformCacheGLES& GetUniformCache(int fogMode) { return m_UniformCache[fogMode]; }
    bool HasFailedFogVariant(int fogMode) const { return m_FogFailed[fogMode]; }

    static bool CompileGlslShader(GLuint shader, GLSLErrorType type, const char* source);
    static bool ParseGlslErrors(GLuint object, GLSLErrorType type, const char* source);

private:
    UniformCacheGLES m_UniformCache[kFogModeCount];
    std::string m_VertexSource;
    GLuint m_VertexShader[kFogModeCount] = {0, 0, 0, 0};
    GLuint m_FragmentShader[kFogModeCount] = {0, 0, 0, 0};
    int m_FogColorIndex[kFogModeCount] = {-1, -1, -1, -1};
    int m_FogParamsIndex[kFogModeCount] = {-1, -1, -1, -1};
    bool m_FogFailed[kFogModeCount] = {false, false, false, false};
};

// The body of the block opened by "#ifdef " + name, nested "#if" blocks skipped; the remainder (when
// given) is the text without the block. A missing or unclosed block gives "" and leaves it alone.
std::string ExtractDefineBock(const std::string& name, const std::string& text, std::string* remainder);
// The stage text with its "#version" line moved to the very start: a program's shared lines (blank lines,
// variant defines) come before the stage block that declares the version, and a strict compiler takes
// the version only as the first thing in the text. Text without that line comes back as it is.
std::string MoveVersionLineFirst(const std::string& stageSource);
// Binds the attributes the vertex text names to their fixed locations and components.
bool BindVProgAttrbutes(const std::string& vertexSource, ChannelAssigns& channels, GLuint program);
void RebindVProgAttrbutes(GLuint target, GLuint source);
// The fragment text with the default precision after its leading "#" lines.
std::string AddDefaultPrecisionGLES(const std::string& fragmentSource, bool highp);
void FillParams(GLuint program, GpuProgramParameters& params, PropertyNamesSet* names);

// The program-binary cache: enabled once per device set-up when the driver supports binaries.
bool InitBinaryShadersSupportGLES();
const std::string& GetShaderCachePathGLES();
// Whether program binaries go through the cache (set from the capability by the device set-up).
bool IsBinaryShaderCacheEnabledGLES();
// The cache file of one variant: hex, at most 32 characters, from both sources, the renderer, the
// driver version and the fog mode.
std::string GetShaderCacheFileNameGLES(const std::string& vertexSource, const std::string& fragmentSource,
                                       int fogMode);
// The largest cache file read back.
const size_t kMaxShaderCacheFileBytes = 16 * 1024 * 1024;

// The GLSL fog patcher: the shared one (Runtime/Utilities/GLSLUtilities.h, the form chosen by the
// device's varying count) unless tests put in another; null means fog variants are never made.
typedef bool (*PatchShaderFogFunc)(std::string& vertexSource, std::string& fragmentSource, FogMode fog,
                                   bool optimized);
typedef bool (*CanUseOptimizedFogFunc)(const std::string& vertexSource);
void SetShaderFogPatcherGLES(PatchShaderFogFunc patch, CanUseOptimizedFogFunc canUseOptimized);
void ResetShaderFogPatcherGLES();

// Makes "!!GLES" and "!!GLES3" texts into GLSL programs (CreateGpuProgram's program kinds).
void RegisterGlslGpuProgramsGLES();
