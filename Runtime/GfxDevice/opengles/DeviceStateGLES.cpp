// DeviceStateGLES: unit invalidation, texture-coordinate generation flags and program binding.
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"

#include <cstring>

#include "Platform/GLES/GLFunctions.h"
#include "Runtime/Math/Matrix4x4.h"

// Updates the shadow record of GL state. The helpers work on the record or unit passed in, not on
// this global pointer, which starts null and must be set before anything reads through it. Only
// the program helper calls GL; the others just write fields.
DeviceStateGLES* g_DeviceStateGLES = nullptr;

namespace gles
{
void Invalidate(TextureUnitStateGLES& unit)
{
    std::memcpy(unit.textureMatrix, kIdentityMatrixData, sizeof(unit.textureMatrix));
    for (float& c : unit.color)
        c = -1.0f;
    unit.bias = 1000000.0f;
    unit.texture = ~GLuint(0);
    unit.colorCombiner = ~uint32_t(0);
    unit.alphaCombiner = ~uint32_t(0);
    unit.dimension = 0;
    unit.texGen = -1;
    unit.identityMatrix = true;
    unit.isProjected = false;
    unit.posForTexGen = false;
    unit.nmlForTexGen = false;
}

void SetTexGen(TextureUnitStateGLES& unit, TexGenMode mode)
{
    unit.texGen = mode;
    // Both flags are derived from the mode on each call, so they cannot lag behind it; a mode in
    // neither list clears both.
    unit.posForTexGen = mode == kTexGenObject || mode == kTexGenEyeLinear;
    unit.nmlForTexGen = mode == kTexGenSphereMap || mode == kTexGenCubeReflect || mode == kTexGenCubeNormal;
}

void UseGLSLProgram(DeviceStateGLES& state, GLuint program)
{
    if (state.activeProgram == program)
        return;
    gGL->glUseProgram(program);
    state.activeProgram = program;
}

void SetDrawCallTopology(DeviceStateGLES& state, GfxPrimitiveType topology)
{
    state.drawCallTopology = topology;
}
} // namespace gles
