// PlayerOverlay: the keyboard's editor bar, the loading spinner, advertisements, the Game Center screen and
// native pop-ups drawn over the window's frame.
#include "Tools/Player/PlayerOverlay.h"

#include <algorithm>
#include <cmath>

#include "Classes/Keyboard/KeyboardDelegate.h"
#include "Classes/UI/ActivityIndicator.h"
#include "Classes/UI/NativeView.h"
#include "Platform/GLES/GLFunctions.h"
#include "Platform/Services/AdNetwork.h"
#include "Platform/Services/GameCenter.h"
#include "Platform/Services/PopUps.h"
#include "Platform/iOS/MediaReader.h"

namespace
{
const unsigned kGLScissorTest = 0x0C11;
const unsigned kGLScissorBox = 0x0C10;
const unsigned kGLColorWritemask = 0x0C23;
const unsigned kGLColorBufferBit = 0x4000;

OverlayRect Rect(const KeyboardRect& frame, float r, float g, float b)
{
    return OverlayRect{float(frame.x), float(frame.y), float(frame.width), float(frame.height), r, g, b};
}

void AddKeyboard(std::vector<OverlayRect>& rects)
{
    const KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
    if (keyboard == nullptr || !keyboard->IsActive() || keyboard->IsDone())
        return;
    const KeyboardEditorRecord& edit = keyboard->EditView();
    if (edit.hidden || !edit.inMainView)
        return;
    if (keyboard->IsMultiline())
    {
        // The text view, white, with its toolbar's two buttons along its top.
        rects.push_back(Rect(edit.frame, 1.0f, 1.0f, 1.0f));
        KeyboardRect done{edit.frame.x + edit.frame.width - 54.0, edit.frame.y, 50.0, 20.0};
        rects.push_back(Rect(done, 0.0f, 0.48f, 1.0f));
        return;
    }
    // The field toolbar: a grey bar, the white field at its left, Done and Cancel at its right.
    rects.push_back(Rect(edit.frame, 0.82f, 0.83f, 0.86f));
    const KeyboardRect& field = keyboard->TextField().frame;
    const double fieldY = edit.frame.y + (edit.frame.height - KeyboardDelegate::kFieldHeight) / 2.0;
    rects.push_back(Rect(KeyboardRect{edit.frame.x + 6.0, fieldY, field.width, double(KeyboardDelegate::kFieldHeight)},
                         1.0f, 1.0f, 1.0f));
    const double buttons = edit.frame.x + 6.0 + field.width + 8.0;
    rects.push_back(Rect(KeyboardRect{buttons, fieldY, 46.0, 30.0}, 0.0f, 0.48f, 1.0f));
    rects.push_back(Rect(KeyboardRect{buttons + 54.0, fieldY, 80.0, 30.0}, 0.55f, 0.55f, 0.58f));
}

void AddSpinner(std::vector<OverlayRect>& rects, int frame)
{
    const ActivityIndicator* spinner = ActivityIndicatorInstance();
    if (spinner == nullptr || spinner->style < 0)
        return;
    // Twelve spokes round the centre, one lit, the lit one moving a spoke every two frames.
    const bool large = spinner->style == kActivityIndicatorWhiteLarge;
    const float radius = large ? 14.0f : 7.0f;
    const float dot = large ? 5.0f : 3.0f;
    const float shade = spinner->style == kActivityIndicatorGray ? 0.5f : 1.0f;
    const int lit = (frame / 2) % 12;
    for (int i = 0; i < 12; ++i)
    {
        const float angle = float(i) * 3.14159265f / 6.0f;
        const int age = (lit - i + 12) % 12;
        const float level = shade * (1.0f - 0.07f * float(age));
        rects.push_back(OverlayRect{spinner->centerX + radius * std::sin(angle) - dot / 2.0f,
                                    spinner->centerY - radius * std::cos(angle) - dot / 2.0f, dot, dot, level, level,
                                    level});
    }
}

void AddBanners(std::vector<OverlayRect>& rects)
{
    // A loaded advertisement dark blue with a lighter band, one still loading grey.
    for (const services::AdBannerView* view : services::AdBannerViews())
    {
        if (view->hidden)
            continue;
        const float x = view->centerX - view->bounds.width / 2.0f, y = view->centerY - view->bounds.height / 2.0f;
        const bool loaded = view->IsBannerLoaded();
        rects.push_back(OverlayRect{x, y, view->bounds.width, view->bounds.height, loaded ? 0.05f : 0.5f,
                                    loaded ? 0.1f : 0.5f, loaded ? 0.45f : 0.5f});
        if (loaded)
            rects.push_back(OverlayRect{x + 4.0f, y + view->bounds.height / 3.0f, view->bounds.width / 2.0f,
                                        view->bounds.height / 3.0f, 0.6f, 0.75f, 1.0f});
    }
}

// An image's mean colour: the flat picture of an image view or a button.
void MeanColour(const NativeImage& image, float rgb[3])
{
    double sum[3] = {0.0, 0.0, 0.0};
    const size_t pixels = image.rgba.size() / 4;
    for (size_t i = 0; i < pixels; ++i)
        for (int c = 0; c < 3; ++c)
            sum[c] += image.rgba[i * 4 + size_t(c)];
    for (int c = 0; c < 3; ++c)
        rgb[c] = pixels ? float(sum[c] / double(pixels) / 255.0) : 0.0f;
}

// The shell's own views, depth first, at their place in the view. Without blending, a view shows while
// its alpha (with its superviews') is at least a half, which turns the fades into a cut at mid-way.
void AddNativeView(std::vector<OverlayRect>& rects, const NativeView& view, float originX, float originY, float alpha)
{
    alpha *= view.alpha;
    if (view.hidden || alpha < 0.5f)
        return;
    const float x = originX + view.x, y = originY + view.y;
    float rgb[3] = {view.background[0], view.background[1], view.background[2]};
    bool filled = view.background[3] > 0.0f;
    if ((view.kind == NativeViewKind::kImage || view.kind == NativeViewKind::kButton) && view.image)
    {
        MeanColour(*view.image, rgb);
        filled = true;
    }
    if (view.kind == NativeViewKind::kSpinner && view.animating)
    {
        rgb[0] = rgb[1] = rgb[2] = 1.0f;
        filled = true;
    }
    if (filled)
        rects.push_back(OverlayRect{x, y, view.width, view.height, rgb[0], rgb[1], rgb[2]});
    if (view.kind == NativeViewKind::kToolbar)
        for (const NativeToolbarItem& item : view.items)
            if (item.kind != NativeToolbarItem::kFlexibleSpace)
            {
                const float shade = item.enabled ? 0.0f : 0.7f;
                rects.push_back(OverlayRect{x + item.x + 10.0f, y + view.height / 2.0f - 8.0f, item.width - 20.0f,
                                            16.0f, shade, item.enabled ? 0.48f : shade, item.enabled ? 1.0f : shade});
            }
    for (const auto& sub : view.GetSubviews())
        AddNativeView(rects, *sub, x, y, alpha);
}

// A shown interstitial covers the whole view: a dark field with a lighter advertisement block.
void AddInterstitial(std::vector<OverlayRect>& rects, float viewWidth, float viewHeight)
{
    if (services::PresentedAdInterstitial() == nullptr)
        return;
    rects.push_back(OverlayRect{0.0f, 0.0f, viewWidth, viewHeight, 0.08f, 0.1f, 0.2f});
    rects.push_back(OverlayRect{viewWidth * 0.1f, viewHeight * 0.25f, viewWidth * 0.8f, viewHeight * 0.5f, 0.6f, 0.75f,
                                1.0f});
}

// A shown Game Center screen (leaderboard or achievements) covers the view: a pale sheet under a dark
// title bar, its rows as grey bands. The click that closes it is the one the user aims at this.
void AddGameCenterScreen(std::vector<OverlayRect>& rects, float viewWidth, float viewHeight)
{
    if (!services::GameCenter::Get().IsScreenShown())
        return;
    rects.push_back(OverlayRect{0.0f, 0.0f, viewWidth, viewHeight, 0.94f, 0.94f, 0.96f});
    const float bar = std::min(64.0f, viewHeight * 0.12f);
    rects.push_back(OverlayRect{0.0f, 0.0f, viewWidth, bar, 0.15f, 0.15f, 0.2f});
    const float row = bar * 0.75f;
    for (int i = 0; i < 5; ++i)
        rects.push_back(OverlayRect{viewWidth * 0.05f, bar + row * (0.5f + 1.25f * float(i)), viewWidth * 0.9f, row,
                                    0.8f, 0.8f, 0.84f});
}
// The oldest native message up: a white box in the middle of the view under a grey title band, its
// button a blue band along the bottom. A click anywhere closes it.
void AddPopUp(std::vector<OverlayRect>& rects, float viewWidth, float viewHeight)
{
    if (services::PopUps().empty())
        return;
    const float width = std::min(270.0f, viewWidth * 0.9f), height = 120.0f;
    const float x = (viewWidth - width) / 2.0f, y = (viewHeight - height) / 2.0f;
    rects.push_back(OverlayRect{x, y, width, height, 0.97f, 0.97f, 0.97f});
    rects.push_back(OverlayRect{x, y, width, 36.0f, 0.75f, 0.75f, 0.78f});
    rects.push_back(OverlayRect{x, y + height - 40.0f, width, 40.0f, 0.0f, 0.48f, 1.0f});
}
} // namespace

bool ShellOverlayTakesTouch(float x, float y)
{
    if (!services::PopUps().empty())
        return true;
    // The game's banners lie over the engine view and swallow the touches they cover.
    for (const services::AdBannerView* view : services::AdBannerViews())
    {
        if (view->hidden || (view->network != "native" && view->network != "plugin"))
            continue;
        const float left = view->centerX - view->bounds.width / 2.0f, top = view->centerY - view->bounds.height / 2.0f;
        if (x >= left && x < left + view->bounds.width && y >= top && y < top + view->bounds.height)
            return true;
    }
    return false;
}

std::vector<OverlayRect> CollectShellOverlay(int frame, float viewWidth, float viewHeight)
{
    std::vector<OverlayRect> rects;
    AddBanners(rects);
    AddNativeView(rects, NativeOverlayRoot(), 0.0f, 0.0f, 1.0f);
    AddInterstitial(rects, viewWidth, viewHeight);
    AddGameCenterScreen(rects, viewWidth, viewHeight);
    AddPopUp(rects, viewWidth, viewHeight);
    AddKeyboard(rects);
    AddSpinner(rects, frame);
    return rects;
}

void DrawOverlay(const gles::GLFunctions& gl, const std::vector<OverlayRect>& rects, float viewWidth,
                 float viewHeight, int targetWidth, int targetHeight)
{
    if (rects.empty() || viewWidth <= 0.0f || viewHeight <= 0.0f)
        return;
    GLint scissorOn = 0, box[4] = {}, mask[4] = {};
    gl.glGetIntegerv(kGLScissorTest, &scissorOn);
    gl.glGetIntegerv(kGLScissorBox, box);
    gl.glGetIntegerv(kGLColorWritemask, mask);
    gl.glEnable(kGLScissorTest);
    gl.glColorMask(1, 1, 1, 1);
    const float sx = float(targetWidth) / viewWidth;
    const float sy = float(targetHeight) / viewHeight;
    for (const OverlayRect& rect : rects)
    {
        // Points, top down, to pixels, bottom up; whatever lies outside the target is cut.
        const int x0 = std::clamp(int(std::lround(rect.x * sx)), 0, targetWidth);
        const int x1 = std::clamp(int(std::lround((rect.x + rect.width) * sx)), 0, targetWidth);
        const int top = std::clamp(int(std::lround(rect.y * sy)), 0, targetHeight);
        const int bottom = std::clamp(int(std::lround((rect.y + rect.height) * sy)), 0, targetHeight);
        if (x1 <= x0 || bottom <= top)
            continue;
        gl.glScissor(x0, targetHeight - bottom, x1 - x0, bottom - top);
        gl.glClearColor(rect.r, rect.g, rect.b, 1.0f);
        gl.glClear(kGLColorBufferBit);
    }
    gl.glScissor(box[0], box[1], box[2], box[3]);
    if (scissorOn == 0)
        gl.glDisable(kGLScissorTest);
    gl.glColorMask(GLboolean(mask[0] != 0), GLboolean(mask[1] != 0), GLboolean(mask[2] != 0), GLboolean(mask[3] != 0));
}

void DrawMovieFrame(const gles::GLFunctions& gl, const ios::MediaFrame& frame, const float background[4],
                    int targetWidth, int targetHeight)
{
    if (gl.glBlitFramebuffer == nullptr || frame.width <= 0 || frame.height <= 0 ||
        frame.pixels.size() != size_t(frame.width) * size_t(frame.height) * 4)
        return;
    GLint drawFramebuffer = 0, readFramebuffer = 0, scissorOn = 0, mask[4] = {}, boundTexture = 0;
    gl.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
    gl.glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    gl.glGetIntegerv(kGLScissorTest, &scissorOn);
    gl.glGetIntegerv(kGLColorWritemask, mask);
    gl.glDisable(kGLScissorTest);
    gl.glColorMask(1, 1, 1, 1);
    gl.glClearColor(background[0], background[1], background[2], 1.0f);
    gl.glClear(kGLColorBufferBit);
    // The frame in a texture of its own, read through a frame buffer of its own.
    GLuint texture = 0, source = 0;
    gl.glGenTextures(1, &texture);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, frame.width, frame.height, 0, 0x80E1, GL_UNSIGNED_BYTE,
                    frame.pixels.data());
    gl.glBindTexture(GL_TEXTURE_2D, GLuint(boundTexture));
    gl.glGenFramebuffers(1, &source);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    gl.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // Fitted whole and centred; its top row (the texture's first) at the top of the target.
    const float fit = std::min(float(targetWidth) / float(frame.width), float(targetHeight) / float(frame.height));
    const int w = int(std::lround(float(frame.width) * fit)), h = int(std::lround(float(frame.height) * fit));
    const int x0 = (targetWidth - w) / 2, y0 = (targetHeight - h) / 2;
    gl.glBlitFramebuffer(0, 0, frame.width, frame.height, x0, y0 + h, x0 + w, y0, kGLColorBufferBit, GL_LINEAR);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readFramebuffer));
    gl.glDeleteFramebuffers(1, &source);
    gl.glDeleteTextures(1, &texture);
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawFramebuffer));
    if (scissorOn != 0)
        gl.glEnable(kGLScissorTest);
    gl.glColorMask(GLboolean(mask[0] != 0), GLboolean(mask[1] != 0), GLboolean(mask[2] != 0), GLboolean(mask[3] != 0));
}

std::string OverlayWindowTitle()
{
    const KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
    if (keyboard == nullptr || !keyboard->IsActive() || keyboard->IsDone())
        return "velto-player";
    std::string text;
    VeltoKeyboard_GetText(&text);
    if (keyboard->TextView().secure || keyboard->TextField().secure)
    {
        size_t points = 0;
        for (unsigned char c : text)
            points += (c & 0xC0) != 0x80;
        text.assign(points, '*');
    }
    return "velto-player: " + text;
}
