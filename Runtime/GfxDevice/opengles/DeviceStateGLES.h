// DeviceStateGLES: the common part of the OpenGL ES devices' state shadow and its helpers; shared
// GLES code reads and writes the current device's record.
#pragma once

#include <GLES3/gl3.h>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

struct TextureUnitStateGLES
{
    float textureMatrix[16];
    float color[4];
    float bias;
    GLuint texture;
    uint32_t colorCombiner;
    uint32_t alphaCombiner;
    int dimension;
    int texGen;
    bool identityMatrix;
    bool isProjected;
    bool posForTexGen;
    bool nmlForTexGen;
};

const int kMaxTextureUnitsGLES = 32;

struct DeviceStateGLES
{
    GLuint activeProgram = 0;
    GfxPrimitiveType drawCallTopology = kPrimitiveTriangles;
    TextureUnitStateGLES textures[kMaxTextureUnitsGLES];
    int textureCount = 0;
    // The units the current fixed-function pass combines (its texture stages): a unit bound after them (a
    // texture upload on unit 0, a light's or shadow map's unit of an earlier programmable pass) takes no part
    // in the generated program.
    int ffUnitCount = 0;
    bool lighting = false;
    bool separateSpecular = false;
    uint8_t colorMaterial = 0;
    bool vertexDataHasColors = false;
    int lightCount = 0;
    int lightTypes[8] = {};
    uint8_t alphaTest = 0;
};

// The record of the device in use.
extern DeviceStateGLES* g_DeviceStateGLES;

namespace gles
{
// Values that never match a real state, so the next set always reaches GL.
void Invalidate(TextureUnitStateGLES& unit);
void SetTexGen(TextureUnitStateGLES& unit, TexGenMode mode);
// glUseProgram only when the program differs from the recorded one.
void UseGLSLProgram(DeviceStateGLES& state, GLuint program);
void SetDrawCallTopology(DeviceStateGLES& state, GfxPrimitiveType topology);
} // namespace gles
