// The shader stage, vertex channel, vertex component and parameter type codes that the parser writes
// and the graphics device reads; one definition for both.
#pragma once

// Renderer kinds of the graphics device (the back end a device is).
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

enum ShaderType
{
    kShaderNone = 0, kShaderVertex = 1, kShaderFragment = 2, kShaderGeometry = 3, kShaderHull = 4,
    kShaderDomain = 5, kShaderTypeCount = 6
};

// Where a vertex component takes its data from (-1 unbound).
enum ShaderChannel
{
    kShaderChannelNone = -1,
    kShaderChannelVertex = 0,
    kShaderChannelNormal,
    kShaderChannelColor,
    kShaderChannelTexCoord0,
    kShaderChannelTexCoord1,
    kShaderChannelTangent,
    kShaderChannelCount
};

// Program inputs: 1 vertex, 2 colour, 3 normal, 4 generic texcoord, 5-12 texcoord0-7, 13-28 attr0-15.
enum VertexComponent
{
    kVertexCompNone = 0,
    kVertexCompVertex = 1,
    kVertexCompColor = 2,
    kVertexCompNormal = 3,
    kVertexCompTexCoord = 4,
    kVertexCompTexCoord0 = 5,
    kVertexCompTexCoord1, kVertexCompTexCoord2, kVertexCompTexCoord3, kVertexCompTexCoord4,
    kVertexCompTexCoord5, kVertexCompTexCoord6, kVertexCompTexCoord7,
    kVertexCompAttrib0 = 13,
    kVertexCompAttrib15 = 28,
    kVertexCompCount = 29
};

enum ShaderParamType
{
    kShaderParamFloat = 0,
    kShaderParamInt = 1,
    kShaderParamBool = 2,
    kShaderParamHalf = 3,
    kShaderParamShort = 4,
};
