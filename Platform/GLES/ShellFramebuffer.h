// ShellFramebuffer: the framebuffer the shell gives the engine to draw into (the engine never draws
// into framebuffer 0): an RGBA8 or RGB565 colour buffer with a 24-bit depth / 8-bit stencil buffer,
// optionally multisampled with a resolve target, presented to framebuffer 0 by a blit.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/GLES/GLFunctions.h"

namespace gles
{
class ShellFramebuffer
{
public:
    enum ColorFormat
    {
        kRGBA8 = 0,
        kRGB565 = 1
    };

    ShellFramebuffer() = default;
    ~ShellFramebuffer();
    ShellFramebuffer(const ShellFramebuffer&) = delete;
    ShellFramebuffer& operator=(const ShellFramebuffer&) = delete;

    // Needs a current context. samples > 1 asks for multisampling (OpenGL ES 3 only).
    bool Create(int width, int height, ColorFormat format, int samples);
    void Destroy();

    // The framebuffer the engine draws into.
    GLuint GetFramebuffer() const { return m_Framebuffer; }
    // Its colour and depth-stencil renderbuffers, for the engine's records of them.
    GLuint GetColorRenderbuffer() const { return m_Color; }
    GLuint GetDepthRenderbuffer() const { return m_Depth; }
    // The single-sampled framebuffer holding the final picture (the resolve target when multisampled).
    GLuint GetResolvedFramebuffer() const { return m_ResolveFramebuffer != 0 ? m_ResolveFramebuffer : m_Framebuffer; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetSamples() const { return m_Samples; }
    bool IsMultisampled() const { return m_Samples > 1; }

    // Resolves a multisampled picture (OpenGL ES 3).
    void Resolve();
    // Resolves and copies the picture to framebuffer 0; false when the context cannot blit (2.0).
    bool Present();
    // Reads the final picture as RGBA8 rows, bottom row first.
    std::vector<uint8_t> ReadPixels(int x, int y, int width, int height);

private:
    GLuint m_Framebuffer = 0;
    GLuint m_Color = 0;
    GLuint m_Depth = 0;
    GLuint m_ResolveFramebuffer = 0;
    GLuint m_ResolveColor = 0;
    int m_Width = 0;
    int m_Height = 0;
    int m_Samples = 1;
    ColorFormat m_Format = kRGBA8;
};
} // namespace gles
