// MetalFormats: the engine's texture, render-texture and depth formats as Metal pixel formats.
#pragma once

#include "Platform/Metal/Metal.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

namespace metal
{
// The pixel format of a texture format and the engine format its data must be handed over in. DXT,
// ETC1 and ATC have no Metal format: their levels are decoded on the CPU into RGBA32, so they map to
// RGBA8Unorm (sRGB form by colour space) with upload format RGBA32. Anything else unlisted (ASTC …): 0.
MTLPixelFormat PixelFormat(int textureFormat, bool sRGB, int& uploadFormat);
// Whether the format's levels are decoded on the CPU before upload.
bool IsDecodedOnCPU(int textureFormat);
MTLPixelFormat RenderTexturePixelFormat(RenderTextureFormat format, bool sRGB);
MTLPixelFormat DepthPixelFormat(DepthBufferFormat format);
MTLPixelFormat StencilPixelFormat(DepthBufferFormat format);
// The engine texture format read-backs of a surface of that pixel format produce.
int VeltoTextureFormat(MTLPixelFormat format);
} // namespace metal
