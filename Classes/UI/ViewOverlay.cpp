/*
 * Paints a list of rectangles over a framebuffer, each one either a scissored clear or a blit from
 * a temporary texture. SplashOverlayViews turns the splash state into such a list and
 * DrawOverlayViews works through it in order, so later views cover earlier ones. View rectangles
 * count y down from the top while GL counts up from the bottom, so both drawing helpers flip y
 * with the target height.
 */
#include "Classes/UI/ViewOverlay.h"

#include "Classes/UI/SplashScreen.h"
#include "Platform/GLES/GLFunctions.h"

namespace
{
void DrawColorView(const gles::GLFunctions& gl, const OverlayView& view, int targetH)
{
    gl.glEnable(GL_SCISSOR_TEST);
    // With targetH 100, y 10 and height 20 the box starts at GL row 70 and ends at 90, ten rows
    // below the top.
    gl.glScissor(view.x, targetH - view.y - view.height, view.width, view.height);
    gl.glClearColor(view.color[0] / 255.0f, view.color[1] / 255.0f, view.color[2] / 255.0f, view.color[3] / 255.0f);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    gl.glDisable(GL_SCISSOR_TEST);
}

void DrawImageView(const gles::GLFunctions& gl, GLuint framebuffer, const OverlayView& view, int targetH)
{
    const SplashImage& image = *view.image;
    GLuint texture = 0;
    GLuint source = 0;
    gl.glGenTextures(1, &texture);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                    image.rgba.data());
    gl.glGenFramebuffers(1, &source);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    gl.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    // The image's first row is its top, stored at the texture's bottom: the blit turns it over.
    const int top = targetH - view.y;
    // The same numbers give a destination running from 90 down to 70, and that reversed range does
    // the flip.
    gl.glBlitFramebuffer(0, 0, image.width, image.height, view.x, top, view.x + view.width, top - view.height,
                         GL_COLOR_BUFFER_BIT, GL_LINEAR);
    // The steps above split the read and draw bindings; this rejoins them on the target before the
    // source goes.
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.glDeleteFramebuffers(1, &source);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    gl.glDeleteTextures(1, &texture);
}
} // namespace

void DrawOverlayViews(GLuint framebuffer, int targetW, int targetH, const std::vector<OverlayView>& views)
{
    if (gles::gGL == nullptr)
        return;
    const gles::GLFunctions& gl = *gles::gGL;
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.glViewport(0, 0, targetW, targetH);
    for (const OverlayView& view : views)
    {
        if (view.width <= 0 || view.height <= 0)
            continue;
        if (view.image == nullptr)
            DrawColorView(gl, view, targetH);
        else if (view.image->loaded && gl.glBlitFramebuffer != nullptr)
            DrawImageView(gl, framebuffer, view, targetH);
    }
}

std::vector<OverlayView> SplashOverlayViews(int targetW, int targetH)
{
    const SplashScreenState& splash = GetSplashScreen();
    if (!splash.shown)
        return {};
    OverlayView background;
    background.width = targetW;
    background.height = targetH;
    std::vector<OverlayView> views{background};
    if (splash.drawn.loaded)
    {
        OverlayView image = background;
        // The view borrows the splash state's image and does not own it.
        image.image = &splash.drawn;
        views.push_back(image);
    }
    return views;
}
