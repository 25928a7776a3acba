// The shell's native views: PNG decoding, the view tree, fades and touches.
#include "Classes/UI/NativeView.h"

#include <png.h>

#include <algorithm>
#include <cstring>

#include "Platform/iOS/RunLoop.h"
#include "Runtime/File/FileUtilities.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PlatformClock.h"

namespace
{
const float kToolbarItemWidth = 44.0f;

// One running fade. The weak reference lets the view die during the fade; the next step then drops
// the fade without running its completion.
struct Fade
{
    std::weak_ptr<NativeView> view;
    float from = 0.0f;
    float to = 0.0f;
    double start = 0.0;
    double seconds = 0.0;
    std::function<void()> completion;
};

// The one touch being followed. `tracking` with an empty `pressed` is a touch that began on the
// overlay but not on a control: it is still taken, and fires nothing.
struct TouchState
{
    bool tracking = false;
    std::weak_ptr<NativeView> pressed;
    int item = -1;
};

struct OverlayState
{
    std::shared_ptr<NativeView> root = NativeView::Make(NativeViewKind::kView, "root", 0, 0, 0, 0);
    std::vector<Fade> fades;
    std::unique_ptr<ios::DisplayLink> link;
    // Links taken off the loop; freed later, since the one that drops itself is still running.
    std::vector<std::unique_ptr<ios::DisplayLink>> retired;
    TouchState touch;
};

OverlayState& State()
{
    // Built on first use, so a caller running during static initialisation still finds a complete
    // state.
    static OverlayState s_State;
    return s_State;
}

void EnsureLink()
{
    OverlayState& s = State();
    // A fresh link per run of fades: a link keeps the tick it last fired on, which a run-loop reset
    // would leave ahead of the loop's new ticks.
    if (!s.link)
        s.link = std::make_unique<ios::DisplayLink>([] { StepNativeViewAnimations(); });
    ios::RunLoop::Main().AddDisplayLink(s.link.get());
}

void DropLink()
{
    OverlayState& s = State();
    if (!s.link)
        return;
    // Removed from the loop before ownership moves. The move leaves `s.link` null, which is how
    // EnsureLink knows to make a fresh one.
    ios::RunLoop::Main().RemoveDisplayLink(s.link.get());
    s.retired.push_back(std::move(s.link));
}

// The topmost view under the point among `view`'s subviews that takes touches (a button or a
// toolbar), with the point in that view's own points.
std::shared_ptr<NativeView> HitControl(const NativeView& view, float x, float y, float& localX)
{
    const auto& subviews = view.GetSubviews();
    // Later subviews lie in front, so the search runs from the back of the list.
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it)
    {
        const NativeView& sub = **it;
        // Hidden skips the whole subtree. Alpha is not looked at, so a fully faded control still
        // takes touches.
        if (sub.hidden)
            continue;
        const float lx = x - sub.x, ly = y - sub.y;
        // Subviews are searched before this view's own bounds are tested, so a control that sticks
        // out of its container can still be hit.
        if (auto deeper = HitControl(sub, lx, ly, localX))
            return deeper;
        const bool inside = lx >= 0.0f && ly >= 0.0f && lx < sub.width && ly < sub.height;
        // Other kinds don't stop the search: a plain view or an image in front of a button lets
        // the button behind it be found.
        if (inside && (sub.kind == NativeViewKind::kButton || sub.kind == NativeViewKind::kToolbar))
        {
            localX = lx;
            return *it;
        }
    }
    return nullptr;
}

int ToolbarItemAt(const NativeView& toolbar, float localX)
{
    for (size_t i = 0; i < toolbar.items.size(); ++i)
    {
        const NativeToolbarItem& item = toolbar.items[i];
        // The right edge is left out, so at 44 points between two fixed items the second one is
        // hit. Flexible spaces and empty areas give -1.
        if (item.kind != NativeToolbarItem::kFlexibleSpace && localX >= item.x && localX < item.x + item.width)
            return int(i);
    }
    return -1;
}
} // namespace

bool DecodePNGImage(const uint8_t* data, size_t size, int maxSide, NativeImage& out, std::string& error)
{
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The size is tested first so that the comparison stays inside a short buffer.
    if (size < sizeof(kSignature) || std::memcmp(data, kSignature, sizeof(kSignature)) != 0)
    {
        error = "not a PNG image";
        return false;
    }
    png_image image;
    // libpng's simplified API needs the structure cleared and its version set before reading
    // begins.
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, data, size) == 0)
    {
        error = std::string("the image does not decode: ") + image.message;
        return false;
    }
    // The limit is checked on the header's size, before the pixel buffer is allocated.
    if (int(image.width) > maxSide || int(image.height) > maxSide || image.width == 0 || image.height == 0)
    {
        error = "the image is " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                " pixels, more than " + std::to_string(maxSide) + " a side";
        png_image_free(&image);
        return false;
    }
    // The format must be set before PNG_IMAGE_SIZE, which depends on it: at 4 bytes a pixel, a 10
    // x 5 image needs 200 bytes.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows packed without gaps, top row first.
    if (png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) == 0)
    {
        error = std::string("the image does not decode: ") + image.message;
        png_image_free(&image);
        return false;
    }
    // `out` is written only here, so a failed decode leaves the caller's image as it was.
    out.width = int(image.width);
    out.height = int(image.height);
    out.rgba = std::move(rgba);
    return true;
}

std::shared_ptr<const NativeImage> LoadResourceImage(const std::string& folder, const std::string& name)
{
    // Resources are small pictures; a larger one is not ours.
    const int kMaxResourceSide = 2048;
    const std::string path = folder + "/" + name;
    // The error starts out as the reason for a failed read; a failed decode overwrites it with its
    // own.
    std::string bytes, error = "it is missing";
    auto image = std::make_shared<NativeImage>();
    if (ReadStringFromFile(&bytes, path) &&
        DecodePNGImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), kMaxResourceSide, *image, error))
        return image;
    ErrorString("The resource image " + path + " was not loaded: " + error);
    return nullptr;
}

// Views must be owned by a shared pointer, as here, because RemoveFromSuperview calls
// `shared_from_this`.
std::shared_ptr<NativeView> NativeView::Make(NativeViewKind kind, const std::string& name, float x, float y,
                                             float width, float height)
{
    auto view = std::make_shared<NativeView>();
    view->kind = kind;
    view->name = name;
    view->x = x;
    view->y = y;
    view->width = width;
    view->height = height;
    return view;
}

NativeView::~NativeView()
{
    // Subviews held elsewhere outlive this one: they must not point back at it.
    for (const auto& sub : m_Subviews)
        sub->m_Superview = nullptr;
}

void NativeView::AddSubview(const std::shared_ptr<NativeView>& view)
{
    if (!view || view.get() == this)
        return;
    const std::shared_ptr<NativeView> keep = view;
    // Leaving the old superview first keeps a view in one list at a time. Adding a view again to
    // the same superview moves it to the front.
    view->RemoveFromSuperview();
    view->m_Superview = this;
    m_Subviews.push_back(view);
}

void NativeView::RemoveFromSuperview()
{
    if (!m_Superview)
        return;
    // The list is taken before the pointer to its owner is cleared on the next line.
    auto& siblings = m_Superview->m_Subviews;
    m_Superview = nullptr;
    // The sibling list may hold the last reference: this view lives until the erase returns.
    const std::shared_ptr<NativeView> keep = shared_from_this();
    siblings.erase(std::remove(siblings.begin(), siblings.end(), keep), siblings.end());
}

void NativeView::BringSubviewToFront(const std::shared_ptr<NativeView>& view)
{
    auto it = std::find(m_Subviews.begin(), m_Subviews.end(), view);
    if (it == m_Subviews.end())
        return;
    // Moves the one view to the end, which is the front, and keeps the others in order: bringing A
    // forward in A, B, C gives B, C, A.
    std::rotate(it, it + 1, m_Subviews.end());
}

// The view itself is tested before its subviews, and earlier subviews before later ones, which
// decides between views of the same name.
NativeView* NativeView::Find(const std::string& viewName)
{
    if (name == viewName)
        return this;
    for (const auto& sub : m_Subviews)
        if (NativeView* found = sub->Find(viewName))
            return found;
    return nullptr;
}

void NativeView::LayoutToolbar()
{
    int fixed = 0, flexible = 0;
    for (const NativeToolbarItem& item : items)
        (item.kind == NativeToolbarItem::kFlexibleSpace ? flexible : fixed)++;
    // At width 320 with two fixed items, one flexible space gets 320 - 88 = 232 points and two get
    // 116 each. A bar too narrow for its fixed items gives the spaces 0, and having no spaces
    // avoids the division.
    const float space = flexible > 0 ? std::max(0.0f, width - kToolbarItemWidth * float(fixed)) / float(flexible) : 0;
    float at = 0.0f;
    for (NativeToolbarItem& item : items)
    {
        // Image, space, stop in a 320-point bar land at 0, 44 and 276.
        item.x = at;
        item.width = item.kind == NativeToolbarItem::kFlexibleSpace ? space : kToolbarItemWidth;
        at += item.width;
    }
}

bool NativeView::IsVisible() const
{
    // Each alpha is tested by itself up the chain; they are not multiplied together.
    for (const NativeView* view = this; view; view = view->m_Superview)
        if (view->hidden || view->alpha <= 0.0f)
            return false;
    return true;
}

NativeView& NativeOverlayRoot()
{
    return *State().root;
}

void AnimateNativeViewAlpha(const std::shared_ptr<NativeView>& view, float to, double seconds,
                            std::function<void()> completion)
{
    OverlayState& s = State();
    // A new fade of a view replaces its running one, as a new animation of the property does.
    s.fades.erase(std::remove_if(s.fades.begin(), s.fades.end(),
                                 [&](const Fade& fade) { return fade.view.lock() == view; }),
                  s.fades.end());
    // Starts from the alpha the view has now, so a replacement carries on without a jump: a
    // fade-in stopped at 0.5 fades out from 0.5. The replaced fade's completion is not run.
    s.fades.push_back(Fade{view, view->alpha, to, GetTimeSinceStartup(), seconds, std::move(completion)});
    EnsureLink();
}

void StepNativeViewAnimations()
{
    OverlayState& s = State();
    // Only the current link steps the fades: the retired ones are not running now.
    s.retired.clear();
    // Read once, so that the fades of one tick are stepped to the same moment.
    const double now = GetTimeSinceStartup();
    std::vector<std::function<void()>> finished;
    for (auto it = s.fades.begin(); it != s.fades.end();)
    {
        const std::shared_ptr<NativeView> view = it->view.lock();
        // A fade from 1 to 0 over 2 seconds has t = 0.25 and alpha 0.75 after half a second. A
        // duration of zero or less arrives at once and avoids the division.
        const double t = it->seconds > 0.0 ? std::clamp((now - it->start) / it->seconds, 0.0, 1.0) : 1.0;
        if (view)
            view->alpha = it->from + (it->to - it->from) * float(t);
        if (!view || t >= 1.0)
        {
            if (view && it->completion)
                finished.push_back(std::move(it->completion));
            it = s.fades.erase(it);
        }
        else
            ++it;
    }
    // Dropped before the completions run, so one that starts a new fade gets a fresh link from
    // EnsureLink.
    if (s.fades.empty())
        DropLink();
    // Completions may start fades or remove views: they run once the list is settled.
    for (auto& completion : finished)
        completion();
}

size_t GetRunningNativeViewAnimationCount()
{
    return State().fades.size();
}

bool NativeOverlayCovers(float x, float y)
{
    // Only the root's direct subviews count, by their frames and whatever their kind, so a plain
    // container keeps touches from the view beneath. The root's own size is not used.
    for (const auto& view : NativeOverlayRoot().GetSubviews())
        if (!view->hidden && x >= view->x && y >= view->y && x < view->x + view->width && y < view->y + view->height)
            return true;
    return false;
}

bool HandleNativeOverlayTouch(NativeTouchPhase phase, float x, float y)
{
    TouchState& touch = State().touch;
    if (phase == NativeTouchPhase::kBegan)
    {
        // A new touch discards whatever was left of the previous one.
        touch = TouchState();
        if (!NativeOverlayCovers(x, y))
            return false;
        touch.tracking = true;
        float localX = 0.0f;
        if (auto control = HitControl(NativeOverlayRoot(), x, y, localX))
        {
            touch.pressed = control;
            touch.item = control->kind == NativeViewKind::kToolbar ? ToolbarItemAt(*control, localX) : -1;
        }
        return true;
    }
    if (!touch.tracking)
        return false;
    // A move changes nothing, so a finger that slides off a button and returns before lifting
    // still fires it.
    if (phase != NativeTouchPhase::kEnded)
    {
        if (phase == NativeTouchPhase::kCancelled)
            touch = TouchState();
        return true;
    }
    const std::shared_ptr<NativeView> pressed = touch.pressed.lock();
    const int pressedItem = touch.item;
    // Cleared before the action runs, so an action that touches the overlay again finds no touch
    // in progress.
    touch = TouchState();
    float localX = 0.0f;
    // The touch is still taken when its control has gone or the finger lifts elsewhere, but no
    // action fires.
    if (!pressed || HitControl(NativeOverlayRoot(), x, y, localX) != pressed)
        return true;
    // Copied first: an action may remove the view that holds it.
    std::function<void()> action;
    // A button needs only itself under both ends. A toolbar needs the same item under both, and
    // that item enabled when the touch ends.
    if (pressed->kind == NativeViewKind::kButton)
        action = pressed->action;
    else if (pressedItem >= 0 && pressedItem == ToolbarItemAt(*pressed, localX) && pressed->items[pressedItem].enabled)
        action = pressed->items[pressedItem].action;
    if (action)
        action();
    return true;
}

void ResetNativeOverlay()
{
    OverlayState& s = State();
    // DropLink moves the link to the retired list, so that list is cleared after it. This frees
    // the link at once, so don't call it from a fade's completion, which runs inside the link's
    // callback.
    DropLink();
    s.retired.clear();
    // Fades end where they are and their completions are not run.
    s.fades.clear();
    s.touch = TouchState();
    // Each removal shortens the list, so the last subview is looked up anew each time. The root
    // object itself stays, and references to it remain valid.
    while (!s.root->GetSubviews().empty())
        s.root->GetSubviews().back()->RemoveFromSuperview();
    s.root->x = s.root->y = s.root->width = s.root->height = 0.0f;
}
