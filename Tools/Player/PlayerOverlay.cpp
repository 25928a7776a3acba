// PlayerOverlay: the keyboard's editor bar, the loading spinner, advertisements, the Game Center screen, the
// share sheet and native pop-ups drawn over the window's frame, laid out in the view's points.
#include "Tools/Player/PlayerOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "Classes/Keyboard/KeyboardDelegate.h"
#include "Classes/UI/ActivityIndicator.h"
#include "Classes/UI/NativeView.h"
#include "Platform/GLES/GLFunctions.h"
#include "Platform/Services/AdNetwork.h"
#include "Platform/Services/GameCenter.h"
#include "Platform/Services/PopUps.h"
#include "Platform/Services/Sharing.h"
#include "Platform/iOS/MediaReader.h"

namespace
{
const unsigned kGLScissorTest = 0x0C11;
const unsigned kGLScissorBox = 0x0C10;
const unsigned kGLColorWritemask = 0x0C23;
const unsigned kGLColorBufferBit = 0x4000;
const unsigned kGLSampleBuffers = 0x80A8;
const unsigned kGLUnpackRowLength = 0x0CF2;
const unsigned kGLUnpackAlignment = 0x0CF5;

// The pixels a span of points from `from` covers at `scale` pixels a point: both ends rounded, as DrawOverlay
// rounds them.
int PixelSpan(float from, float length, float scale)
{
    return int(std::lround((from + length) * scale)) - int(std::lround(from * scale));
}

// A plain coloured rectangle, without text.
OverlayRect Block(float x, float y, float width, float height, float r, float g, float b)
{
    OverlayRect rect;
    rect.x = x;
    rect.y = y;
    rect.width = width;
    rect.height = height;
    rect.r = r;
    rect.g = g;
    rect.b = b;
    return rect;
}

OverlayRect Rect(const KeyboardRect& frame, float r, float g, float b)
{
    return Block(float(frame.x), float(frame.y), float(frame.width), float(frame.height), r, g, b);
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
        rects.push_back(Block(spinner->centerX + radius * std::sin(angle) - dot / 2.0f,
                                    spinner->centerY - radius * std::cos(angle) - dot / 2.0f, dot, dot, level, level,
                                    level));
    }
}

OverlayRect Words(float x, float y, float width, float height, const float fill[3], const std::string& text,
                  const OverlayTextStyle& style)
{
    OverlayRect rect = Block(x, y, width, height, fill[0], fill[1], fill[2]);
    rect.text = text;
    rect.style = style;
    return rect;
}

OverlayTextStyle Style(float size, bool bold, float r, float g, float b, OverlayAlign align = OverlayAlign::kCentre)
{
    OverlayTextStyle style;
    style.pixelSize = size;
    style.bold = bold;
    style.r = r;
    style.g = g;
    style.b = b;
    style.align = align;
    return style;
}

void AddBanners(std::vector<OverlayRect>& rects)
{
    // A loaded advertisement dark blue with a lighter band that reads "Test Ad", as the test interstitial does;
    // one still loading grey.
    for (const services::AdBannerView* view : services::AdBannerViews())
    {
        if (view->hidden)
            continue;
        const float x = view->centerX - view->bounds.width / 2.0f, y = view->centerY - view->bounds.height / 2.0f;
        const bool loaded = view->IsBannerLoaded();
        rects.push_back(Block(x, y, view->bounds.width, view->bounds.height, loaded ? 0.05f : 0.5f,
                                    loaded ? 0.1f : 0.5f, loaded ? 0.45f : 0.5f));
        if (loaded)
        {
            const float band[3] = {0.6f, 0.75f, 1.0f}, height = view->bounds.height / 3.0f;
            rects.push_back(Words(x + 4.0f, y + height, view->bounds.width / 2.0f, height, band, "Test Ad",
                                  Style(height * 0.8f, true, 0.05f, 0.1f, 0.45f)));
        }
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
        rects.push_back(Block(x, y, view.width, view.height, rgb[0], rgb[1], rgb[2]));
    if (view.kind == NativeViewKind::kToolbar)
        for (const NativeToolbarItem& item : view.items)
            if (item.kind != NativeToolbarItem::kFlexibleSpace)
            {
                const float shade = item.enabled ? 0.0f : 0.7f;
                rects.push_back(Block(x + item.x + 10.0f, y + view.height / 2.0f - 8.0f, item.width - 20.0f,
                                            16.0f, shade, item.enabled ? 0.48f : shade, item.enabled ? 1.0f : shade));
            }
    for (const auto& sub : view.GetSubviews())
        AddNativeView(rects, *sub, x, y, alpha);
}

// The interstitial's close mark in the top left corner (points); a touch within a few points of it closes.
const float kCloseMarkX = 6.0f, kCloseMarkY = 6.0f, kCloseMarkSide = 30.0f, kCloseMarkReach = 7.0f;

// A shown interstitial covers the whole view: a dark field with a lighter advertisement block that says
// what it is, and the close mark in the top left corner.
void AddInterstitial(std::vector<OverlayRect>& rects, float viewWidth, float viewHeight)
{
    const services::AdInterstitial* interstitial = services::PresentedAdInterstitial();
    if (interstitial == nullptr)
        return;
    const float field[3] = {0.08f, 0.1f, 0.2f}, block[3] = {0.6f, 0.75f, 1.0f};
    rects.push_back(Block(0.0f, 0.0f, viewWidth, viewHeight, field[0], field[1], field[2]));
    const float x = viewWidth * 0.1f, y = viewHeight * 0.25f, w = viewWidth * 0.8f, h = viewHeight * 0.5f;
    rects.push_back(Block(x, y, w, h, block[0], block[1], block[2]));
    rects.push_back(Words(x, y + h * 0.3f, w, 30.0f, block, "Test Ad", Style(26.0f, true, 0.08f, 0.1f, 0.2f)));
    OverlayTextStyle note = Style(14.0f, false, 0.08f, 0.1f, 0.2f);
    note.wrap = true;
    const std::string network = interstitial->network.empty() ? "" : " (" + interstitial->network + ")";
    rects.push_back(Words(x, y + h * 0.3f + 36.0f, w, 40.0f, block, "A test interstitial" + network + ".", note));
    rects.push_back(Words(kCloseMarkX, kCloseMarkY, kCloseMarkSide, kCloseMarkSide, field, "\xC3\x97",
                          Style(26.0f, false, 1.0f, 1.0f, 1.0f)));
}

const char* TimeScopeName(int scope)
{
    return scope == services::kGCTimeScopeToday ? "Today" : scope == services::kGCTimeScopeWeek ? "This Week" : "All Time";
}

// A shown Game Center screen covers the view: a pale sheet under a dark title bar with Done at its right,
// the time scope under it and the leaderboard's rows (rank, player, score) from the stand-in's store, the
// local player's row marked. The click that closes it is the one the user aims at this.
void AddGameCenterScreen(std::vector<OverlayRect>& rects, float viewWidth, float viewHeight)
{
    const services::GameCenter& center = services::GameCenter::Get();
    if (!center.IsScreenShown())
        return;
    const float sheet[3] = {0.94f, 0.94f, 0.96f}, bar[3] = {0.15f, 0.15f, 0.2f}, band[3] = {0.8f, 0.8f, 0.84f},
                mine[3] = {0.72f, 0.8f, 0.95f};
    rects.push_back(Block(0.0f, 0.0f, viewWidth, viewHeight, sheet[0], sheet[1], sheet[2]));
    const float barHeight = std::min(64.0f, viewHeight * 0.12f);
    services::GCLeaderboardQuery query;
    query.category = center.GetScreenCategory();
    query.timeScope = center.GetScreenTimeScope();
    const services::GCLeaderboardResult result = center.IsLeaderboardScreen() ? center.QueryScores(query)
                                                                              : services::GCLeaderboardResult();
    const std::string title = center.IsLeaderboardScreen() ? (result.title.empty() ? "Leaderboard" : result.title)
                                                           : "Achievements";
    rects.push_back(Words(0.0f, 0.0f, viewWidth, barHeight, bar, title, Style(17.0f, true, 1.0f, 1.0f, 1.0f)));
    rects.push_back(Words(viewWidth - 70.0f, 0.0f, 70.0f, barHeight, bar, "Done",
                          Style(17.0f, false, 0.6f, 0.75f, 1.0f, OverlayAlign::kRight)));
    if (!center.IsLeaderboardScreen())
        return;
    const float row = barHeight * 0.75f;
    rects.push_back(Words(0.0f, barHeight, viewWidth, row * 0.75f, sheet, TimeScopeName(query.timeScope),
                          Style(13.0f, false, 0.35f, 0.35f, 0.4f)));
    const float left = viewWidth * 0.05f, width = viewWidth * 0.9f;
    if (result.scores.empty())
    {
        rects.push_back(Words(left, barHeight + row * 0.75f, width, row, band, "No scores yet",
                              Style(15.0f, false, 0.3f, 0.3f, 0.35f)));
        return;
    }
    const std::string& local = center.GetLocalPlayer().playerID;
    for (size_t i = 0; i < result.scores.size(); ++i)
    {
        const float top = barHeight + row * (0.75f + 1.25f * float(i));
        if (top + row > viewHeight)
            break;
        const services::GCScore& score = result.scores[i];
        const float* fill = score.playerID == local ? mine : band;
        const OverlayTextStyle ink = Style(15.0f, false, 0.1f, 0.1f, 0.12f, OverlayAlign::kLeft);
        OverlayTextStyle value = ink;
        value.align = OverlayAlign::kRight;
        value.bold = true;
        rects.push_back(Words(left, top, 40.0f, row, fill, std::to_string(score.rank), ink));
        rects.push_back(Words(left + 40.0f, top, width - 40.0f - 90.0f, row, fill, center.AliasOf(score.playerID), ink));
        rects.push_back(Words(left + width - 90.0f, top, 90.0f, row, fill, score.formattedValue, value));
    }
}

// The share sheet rises over the lower part of the view: its title band, the shared picture fitted whole,
// the text under it and the Close button along the bottom. It is modal while it is up.
struct ShareSheetLayout
{
    float top = 0.0f, titleHeight = 44.0f;
    float pictureX = 0.0f, pictureY = 0.0f, pictureW = 0.0f, pictureH = 0.0f;
    float textY = 0.0f, textHeight = 0.0f;
    float closeX = 0.0f, closeY = 0.0f, closeW = 0.0f, closeH = 44.0f;
};
const float kShareMargin = 16.0f;

OverlayTextStyle ShareTextStyle()
{
    OverlayTextStyle text = Style(15.0f, false, 0.15f, 0.15f, 0.15f);
    text.wrap = true;
    return text;
}

// The sheet's place hangs on the lines its text takes, counted as DrawOverlay sets them: in the text box's
// pixels at `scale` pixels a point, at the scaled size (the inset and the glyphs' advances do not scale alike).
ShareSheetLayout LayOutShareSheet(const services::ShareRecord& share, const NativeImage* picture, float viewWidth,
                                  float viewHeight, float scale)
{
    ShareSheetLayout l;
    l.top = viewHeight * 0.2f;
    l.closeW = viewWidth - 2.0f * kShareMargin;
    l.closeX = kShareMargin;
    l.closeY = viewHeight - kShareMargin - l.closeH;
    OverlayTextStyle text = ShareTextStyle();
    text.pixelSize *= scale;
    const size_t wrapped = WrapOverlayBox(share.text, text, float(PixelSpan(kShareMargin, l.closeW, scale))).size();
    const float lines = float(std::max<size_t>(1, std::min<size_t>(4, wrapped)));
    l.textHeight = lines * 19.0f + 8.0f;
    l.textY = l.closeY - kShareMargin - l.textHeight;
    const float roomTop = l.top + l.titleHeight + kShareMargin, roomH = std::max(0.0f, l.textY - 8.0f - roomTop);
    if (picture != nullptr && picture->width > 0 && picture->height > 0)
    {
        const float fit = std::min(l.closeW / float(picture->width), roomH / float(picture->height));
        l.pictureW = float(picture->width) * fit;
        l.pictureH = float(picture->height) * fit;
        l.pictureX = (viewWidth - l.pictureW) / 2.0f;
        l.pictureY = roomTop + (roomH - l.pictureH) / 2.0f;
    }
    return l;
}

// The shown share's picture, decoded once per picture (the bytes are kept to tell a new share's apart).
std::shared_ptr<const NativeImage> SharePicture(const services::ShareRecord& share)
{
    static std::vector<uint8_t> s_Bytes;
    static std::shared_ptr<const NativeImage> s_Picture;
    if (share.png != s_Bytes)
    {
        s_Bytes = share.png;
        auto decoded = std::make_shared<NativeImage>();
        std::string error;
        s_Picture = !share.png.empty() && DecodePNGImage(share.png.data(), share.png.size(), 4096, *decoded, error)
                        ? decoded
                        : nullptr;
    }
    return s_Picture;
}

void AddShareSheet(std::vector<OverlayRect>& rects, float viewWidth, float viewHeight, float scale)
{
    const services::ShareRecord* share = services::PresentedShare();
    if (share == nullptr)
        return;
    const std::shared_ptr<const NativeImage> picture = SharePicture(*share);
    const ShareSheetLayout l = LayOutShareSheet(*share, picture.get(), viewWidth, viewHeight, scale);
    const float sheet[3] = {0.94f, 0.94f, 0.96f}, band[3] = {0.75f, 0.75f, 0.78f}, button[3] = {0.0f, 0.48f, 1.0f};
    rects.push_back(Block(0.0f, l.top, viewWidth, viewHeight - l.top, sheet[0], sheet[1], sheet[2]));
    rects.push_back(Words(0.0f, l.top, viewWidth, l.titleHeight, band, "Share", Style(17.0f, true, 0.1f, 0.1f, 0.1f)));
    if (picture != nullptr)
    {
        OverlayRect shown = Block(l.pictureX, l.pictureY, l.pictureW, l.pictureH, 0.0f, 0.0f, 0.0f);
        shown.image = picture;
        rects.push_back(shown);
    }
    rects.push_back(Words(kShareMargin, l.textY, l.closeW, l.textHeight, sheet, share->text, ShareTextStyle()));
    rects.push_back(Words(l.closeX, l.closeY, l.closeW, l.closeH, button, "Close", Style(17.0f, true, 1.0f, 1.0f, 1.0f)));
}

// The oldest native message's box in the middle of the view: its title band, its message (as many lines
// as it needs) and its one button, OK, along the bottom.
struct AlertLayout
{
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    float titleHeight = 36.0f, buttonHeight = 40.0f;
    std::vector<std::string> lines;
};
const float kAlertMessageSize = 13.0f, kAlertLine = 16.0f;

AlertLayout LayOutAlert(const services::PopUpRecord& popUp, float viewWidth, float viewHeight)
{
    AlertLayout layout;
    layout.width = std::min(270.0f, viewWidth * 0.9f);
    layout.lines = WrapOverlayText(popUp.message, kAlertMessageSize, false, layout.width - 2.0f * kAlertMessageSize);
    const float message = std::max(44.0f, float(layout.lines.size()) * kAlertLine + 24.0f);
    layout.height = layout.titleHeight + message + layout.buttonHeight;
    layout.x = (viewWidth - layout.width) / 2.0f;
    layout.y = (viewHeight - layout.height) / 2.0f;
    return layout;
}

// The alert's buttons side by side along its bottom, a point apart; the first of several cancels, the
// last is the one the platform sets in bold.
float AlertButtonWidth(const AlertLayout& a, size_t buttons)
{
    return (a.width - float(buttons - 1)) / float(buttons);
}

void AddPopUp(std::vector<OverlayRect>& rects, float viewWidth, float viewHeight)
{
    if (services::PopUps().empty())
        return;
    const services::PopUpRecord& popUp = services::PopUps().front();
    const AlertLayout a = LayOutAlert(popUp, viewWidth, viewHeight);
    const float box[3] = {0.97f, 0.97f, 0.97f}, title[3] = {0.75f, 0.75f, 0.78f}, button[3] = {0.0f, 0.48f, 1.0f};
    rects.push_back(Block(a.x, a.y, a.width, a.height, box[0], box[1], box[2]));
    rects.push_back(Words(a.x, a.y, a.width, a.titleHeight, title, popUp.title, Style(17.0f, true, 0.1f, 0.1f, 0.1f)));
    OverlayTextStyle message = Style(kAlertMessageSize, false, 0.15f, 0.15f, 0.15f);
    message.wrap = true;
    rects.push_back(Words(a.x, a.y + a.titleHeight, a.width, a.height - a.titleHeight - a.buttonHeight, box,
                          popUp.message, message));
    const size_t count = std::max<size_t>(1, popUp.buttons.size());
    const float width = AlertButtonWidth(a, count);
    for (size_t i = 0; i < count; ++i)
    {
        const std::string& label = i < popUp.buttons.size() ? popUp.buttons[i] : std::string("OK");
        const bool bold = count == 1 || i + 1 == count;
        rects.push_back(Words(a.x + float(i) * (width + 1.0f), a.y + a.height - a.buttonHeight, width, a.buttonHeight,
                              button, label, Style(17.0f, bold, 1.0f, 1.0f, 1.0f)));
    }
}

// A picture the words were set into, kept while the same words are shown (the views redraw each frame).
const OverlayPicture& CachedText(const OverlayRect& rect, int width, int height, float scale)
{
    static std::map<std::string, OverlayPicture> s_Cache;
    OverlayTextStyle style = rect.style;
    style.pixelSize *= scale;
    char key[160];
    std::snprintf(key, sizeof key, "%d %d %.2f %d %d %d %.3f %.3f %.3f %.3f %.3f %.3f|", width, height,
                  double(style.pixelSize), style.bold ? 1 : 0, int(style.align), style.wrap ? 1 : 0, double(style.r),
                  double(style.g), double(style.b), double(rect.r), double(rect.g), double(rect.b));
    const std::string name = key + rect.text;
    auto found = s_Cache.find(name);
    if (found != s_Cache.end())
        return found->second;
    if (s_Cache.size() > 256)
        s_Cache.clear();
    return s_Cache[name] = SetOverlayText(rect.text, style, width, height, rect.r, rect.g, rect.b);
}

// An image scaled to `width` x `height` pixels (nearest pixel), opaque; kept while the same image is drawn
// at the same size.
const OverlayPicture& ScaledImage(const std::shared_ptr<const NativeImage>& shown, int width, int height)
{
    // Held, so that a later image never comes at the same address while this one is remembered.
    static std::shared_ptr<const NativeImage> s_From;
    static OverlayPicture s_Scaled;
    if (s_From == shown && s_Scaled.width == width && s_Scaled.height == height)
        return s_Scaled;
    s_From = shown;
    const NativeImage& image = *shown;
    s_Scaled.width = width;
    s_Scaled.height = height;
    s_Scaled.rgba.assign(size_t(width) * size_t(height) * 4, 255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const int sx = std::min(image.width - 1, int(int64_t(x) * image.width / width));
            const int sy = std::min(image.height - 1, int(int64_t(y) * image.height / height));
            const uint8_t* from = image.rgba.data() + (size_t(sy) * size_t(image.width) + size_t(sx)) * 4;
            std::copy(from, from + 3, s_Scaled.rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4);
        }
    return s_Scaled;
}

// The picture into the bound draw framebuffer with its top left at (x0, top) (pixels; rows counted from the
// top): copied in one blit where the target takes one, else as runs of equal pixels. The state the engine
// caches is put back.
void DrawPicture(const gles::GLFunctions& gl, const OverlayPicture& picture, int x0, int top, int targetHeight)
{
    GLint samples = 0;
    gl.glGetIntegerv(kGLSampleBuffers, &samples);
    if (gl.glBlitFramebuffer != nullptr && samples == 0)
    {
        GLint readFramebuffer = 0, boundTexture = 0, rowLength = 0, alignment = 4;
        gl.glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
        gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
        gl.glGetIntegerv(kGLUnpackRowLength, &rowLength);
        gl.glGetIntegerv(kGLUnpackAlignment, &alignment);
        gl.glPixelStorei(kGLUnpackRowLength, 0);
        gl.glPixelStorei(kGLUnpackAlignment, 4);
        GLuint texture = 0, source = 0;
        gl.glGenTextures(1, &texture);
        gl.glBindTexture(GL_TEXTURE_2D, texture);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, picture.width, picture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                        picture.rgba.data());
        gl.glBindTexture(GL_TEXTURE_2D, GLuint(boundTexture));
        gl.glPixelStorei(kGLUnpackRowLength, rowLength);
        gl.glPixelStorei(kGLUnpackAlignment, alignment);
        gl.glGenFramebuffers(1, &source);
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
        gl.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        // The picture's first row (the texture's bottom) goes to the top of its place.
        gl.glBlitFramebuffer(0, 0, picture.width, picture.height, x0, targetHeight - top, x0 + picture.width,
                             targetHeight - top - picture.height, kGLColorBufferBit, GL_NEAREST);
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readFramebuffer));
        gl.glDeleteFramebuffers(1, &source);
        gl.glDeleteTextures(1, &texture);
        return;
    }
    for (int y = 0; y < picture.height; ++y)
    {
        const uint8_t* row = picture.rgba.data() + size_t(y) * size_t(picture.width) * 4;
        for (int x = 0; x < picture.width;)
        {
            int end = x + 1;
            while (end < picture.width && std::equal(row + x * 4, row + x * 4 + 3, row + end * 4))
                ++end;
            if (!std::equal(row + x * 4, row + x * 4 + 3, picture.rgba.data()))
            {
                gl.glScissor(x0 + x, targetHeight - top - y - 1, end - x, 1);
                gl.glClearColor(float(row[x * 4]) / 255.0f, float(row[x * 4 + 1]) / 255.0f,
                                float(row[x * 4 + 2]) / 255.0f, 1.0f);
                gl.glClear(kGLColorBufferBit);
            }
            x = end;
        }
    }
}
} // namespace

bool InterstitialCloseMarkAt(float x, float y)
{
    return x >= kCloseMarkX - kCloseMarkReach && x < kCloseMarkX + kCloseMarkSide + kCloseMarkReach &&
           y >= kCloseMarkY - kCloseMarkReach && y < kCloseMarkY + kCloseMarkSide + kCloseMarkReach;
}

ShellTouch ShellOverlayTouch(float x, float y, float viewWidth, float viewHeight, size_t* button)
{
    if (!services::PopUps().empty())
    {
        // The alert is modal: only its buttons do anything.
        const services::PopUpRecord& popUp = services::PopUps().front();
        const AlertLayout a = LayOutAlert(popUp, viewWidth, viewHeight);
        const float buttonTop = a.y + a.height - a.buttonHeight;
        if (!(x >= a.x && x < a.x + a.width && y >= buttonTop && y < a.y + a.height))
            return ShellTouch::kSwallowed;
        // The point between two buttons belongs to the one on its left.
        const size_t count = std::max<size_t>(1, popUp.buttons.size());
        const size_t at = std::min(count - 1, size_t((x - a.x) / (AlertButtonWidth(a, count) + 1.0f)));
        if (button != nullptr)
            *button = at;
        return ShellTouch::kClosesPopUp;
    }
    if (const services::ShareRecord* share = services::PresentedShare())
    {
        // The sheet is modal: only its Close button does anything (its place does not hang on the scale).
        const ShareSheetLayout l = LayOutShareSheet(*share, SharePicture(*share).get(), viewWidth, viewHeight, 1.0f);
        return x >= l.closeX && x < l.closeX + l.closeW && y >= l.closeY && y < l.closeY + l.closeH
                   ? ShellTouch::kClosesShare
                   : ShellTouch::kSwallowed;
    }
    if (services::GameCenter::Get().IsScreenShown())
        return ShellTouch::kClosesScreen;
    // The game's banners lie over the engine view and swallow the touches they cover.
    for (const services::AdBannerView* view : services::AdBannerViews())
    {
        if (view->hidden || (view->network != "native" && view->network != "plugin"))
            continue;
        const float left = view->centerX - view->bounds.width / 2.0f, top = view->centerY - view->bounds.height / 2.0f;
        if (x >= left && x < left + view->bounds.width && y >= top && y < top + view->bounds.height)
            return ShellTouch::kSwallowed;
    }
    return ShellTouch::kPasses;
}

std::vector<OverlayRect> CollectShellOverlay(int frame, float viewWidth, float viewHeight, float pixelsPerPoint)
{
    std::vector<OverlayRect> rects;
    AddBanners(rects);
    AddNativeView(rects, NativeOverlayRoot(), 0.0f, 0.0f, 1.0f);
    AddInterstitial(rects, viewWidth, viewHeight);
    AddGameCenterScreen(rects, viewWidth, viewHeight);
    AddShareSheet(rects, viewWidth, viewHeight, pixelsPerPoint);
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
        if (rect.image != nullptr)
            DrawPicture(gl, ScaledImage(rect.image, x1 - x0, bottom - top), x0, top, targetHeight);
        else if (!rect.text.empty())
            DrawPicture(gl, CachedText(rect, x1 - x0, bottom - top, sy), x0, top, targetHeight);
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
