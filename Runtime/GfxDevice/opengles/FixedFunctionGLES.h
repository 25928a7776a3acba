// FixedFunctionGLES: the fixed-function emulation of the OpenGL ES devices: building the state key
// (FixedFunctionState.h), the GLSL generators and the linked program a key maps to.
#pragma once

#include <GLES3/gl3.h>

#include <cstdint>
#include <string>

#include "Runtime/GfxDevice/FixedFunctionState.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/opengles/GpuProgramParamsGLES.h"

struct DeviceStateGLES;
class BuiltinShaderParamValues;
class ConstantBuffersGLES;

namespace ffp
{
namespace gles
{
// GLSL ES 1.00 below version 300, "#version 300 es" from 300 on.
std::string BuildVProgSource(const FfpState& state, int glslVersion);
std::string BuildFShaderSource(const FfpState& state, int glslVersion);
} // namespace gles
} // namespace ffp

namespace gles
{
// The key of the current state; the primitive type decides the point-size bit.
void ComputeFFPState(const DeviceStateGLES& state, const GfxFogParams& fog, FfpState& out);
} // namespace gles

// A linked fixed-function program; owns the program and its parameters, not the shaders.
class FfpGpuProgramGLES
{
public:
    FfpGpuProgramGLES(GLuint vertexShader, GLuint fragmentShader);
    ~FfpGpuProgramGLES();
    FfpGpuProgramGLES(const FfpGpuProgramGLES&) = delete;
    FfpGpuProgramGLES& operator=(const FfpGpuProgramGLES&) = delete;

    // Makes the program current and applies its values from the built-ins.
    void ApplyGpuProgramGLES(const BuiltinShaderParamValues& builtins, ConstantBuffersGLES* buffers);

    GLuint GetProgram() const { return m_Program; }
    GLuint GetVertexShader() const { return m_VertexShader; }
    GLuint GetFragmentShader() const { return m_FragmentShader; }
    const GpuProgramParameters& GetParams() const { return m_Params; }
    UniformCacheGLES& GetUniformCache() { return m_UniformCache; }

private:
    UniformCacheGLES m_UniformCache;
    GLuint m_Program = 0;
    GLuint m_VertexShader;
    GLuint m_FragmentShader;
    GpuProgramParameters m_Params;
};
