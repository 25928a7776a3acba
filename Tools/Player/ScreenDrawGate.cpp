// ScreenDrawGate: the gated entry points, over the table's own ones.
#include "Tools/Player/ScreenDrawGate.h"

#include <atomic>

#include "Runtime/Utilities/LogAssert.h"

namespace screengate
{
namespace
{
std::atomic<bool> s_Open{true};
std::atomic<GLuint> s_Screen[3] = {};
std::atomic<long> s_Dropped{0};
std::atomic<bool> s_SaidRead{false};
// The driver's own entry points (the same for every table: they dispatch on the current context).
gles::GLFunctions s_Real;
// Each context lives on one thread, so the thread's bindings are its context's.
thread_local GLuint t_Draw = 0;
thread_local GLuint t_Read = 0;

bool IsScreen(GLuint framebuffer)
{
    if (framebuffer == 0)
        return true;
    for (const std::atomic<GLuint>& screen : s_Screen)
        if (screen.load(std::memory_order_relaxed) == framebuffer)
            return true;
    return false;
}

bool Drops()
{
    if (s_Open.load(std::memory_order_relaxed) || !IsScreen(t_Draw))
        return false;
    s_Dropped.fetch_add(1, std::memory_order_relaxed);
    return true;
}

// Pixels of the screen read while nothing was drawn into it: whatever judges them would judge a stale frame.
void CheckRead(const char* what)
{
    if (s_Open.load(std::memory_order_relaxed) || !IsScreen(t_Read))
        return;
    if (!s_SaidRead.exchange(true))
        ErrorString(std::string("velto-player: ") + what +
                    " read the screen in a frame --draw-shots-only did not draw; run without it");
}

void GL_APIENTRY Gated_glBindFramebuffer(GLenum target, GLuint framebuffer)
{
    if (target == GL_FRAMEBUFFER || target == GL_DRAW_FRAMEBUFFER)
        t_Draw = framebuffer;
    if (target == GL_FRAMEBUFFER || target == GL_READ_FRAMEBUFFER)
        t_Read = framebuffer;
    s_Real.glBindFramebuffer(target, framebuffer);
}

void GL_APIENTRY Gated_glClear(GLbitfield mask)
{
    if (!Drops())
        s_Real.glClear(mask);
}

void GL_APIENTRY Gated_glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    if (!Drops())
        s_Real.glDrawArrays(mode, first, count);
}

void GL_APIENTRY Gated_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    if (!Drops())
        s_Real.glDrawElements(mode, count, type, indices);
}

void GL_APIENTRY Gated_glBlitFramebuffer(GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0,
                                         GLint dstX1, GLint dstY1, GLbitfield mask, GLenum filter)
{
    // The screen's own resolve is dropped with the frame; a copy out of the screen is a read-back.
    if (!IsScreen(t_Draw))
        CheckRead("a blit");
    else if (Drops())
        return;
    s_Real.glBlitFramebuffer(srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1, mask, filter);
}

void GL_APIENTRY Gated_glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                                    void* pixels)
{
    CheckRead("glReadPixels");
    s_Real.glReadPixels(x, y, width, height, format, type, pixels);
}

void GL_APIENTRY Gated_glCopyTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y,
                                           GLsizei width, GLsizei height)
{
    CheckRead("a texture copy");
    s_Real.glCopyTexSubImage2D(target, level, xoffset, yoffset, x, y, width, height);
}
} // namespace

void Install(gles::GLFunctions& table)
{
    if (table.glClear == &Gated_glClear || table.glClear == nullptr)
        return;
    s_Real = table;
    s_Dropped = 0;
    s_SaidRead = false;
    t_Draw = t_Read = 0;
    table.glBindFramebuffer = &Gated_glBindFramebuffer;
    table.glClear = &Gated_glClear;
    table.glDrawArrays = &Gated_glDrawArrays;
    table.glDrawElements = &Gated_glDrawElements;
    table.glReadPixels = &Gated_glReadPixels;
    table.glCopyTexSubImage2D = &Gated_glCopyTexSubImage2D;
    if (table.glBlitFramebuffer != nullptr)
        table.glBlitFramebuffer = &Gated_glBlitFramebuffer;
}

void SetScreenFramebuffers(GLuint system, GLuint target, GLuint msaa)
{
    s_Screen[0] = system;
    s_Screen[1] = target;
    s_Screen[2] = msaa;
}

void SetOpen(bool open)
{
    s_Open = open;
}

bool IsOpen()
{
    return s_Open;
}

long GetDroppedCalls()
{
    return s_Dropped;
}
} // namespace screengate
