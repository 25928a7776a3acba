// NativeView: the shell's own views over the engine view (colour views, image views, buttons, toolbars
// and spinners) as a small tree of records in the engine view's points, their touch handling and their
// linear alpha fades on the platform clock. The player draws the tree when windowed; headless runs and
// tests read the records.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Decoded RGBA pixels, top row first.
struct NativeImage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// Decodes PNG bytes; false with the reason for bytes that are no PNG image, do not decode, or pass
// `maxSide` pixels on a side.
bool DecodePNGImage(const uint8_t* data, size_t size, int maxSide, NativeImage& out, std::string& error);
// Reads and decodes "<folder>/<name>"; null (and one logged line) when it is missing or damaged.
std::shared_ptr<const NativeImage> LoadResourceImage(const std::string& folder, const std::string& name);

enum class NativeViewKind
{
    kView,    // a container, filled with its background colour
    kImage,   // an image view
    kButton,  // shows its image; fires its action on touch-up inside
    kToolbar, // a bar of items laid out left to right
    kSpinner, // a large white activity indicator, 37 points square
};

// A large activity indicator's side, points.
const float kNativeSpinnerSize = 37.0f;

struct NativeToolbarItem
{
    enum Kind
    {
        kFlexibleSpace,
        kImage,
        kStop,
    };
    Kind kind = kFlexibleSpace;
    std::shared_ptr<const NativeImage> image;
    bool enabled = true;
    std::function<void()> action;
    // Where the toolbar's layout put it, in the toolbar's points.
    float x = 0.0f;
    float width = 0.0f;
};

class NativeView : public std::enable_shared_from_this<NativeView>
{
public:
    static std::shared_ptr<NativeView> Make(NativeViewKind kind, const std::string& name, float x, float y,
                                            float width, float height);
    ~NativeView();

    NativeViewKind kind = NativeViewKind::kView;
    std::string name;
    // The frame in the superview's points.
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    float alpha = 1.0f;
    bool hidden = false;
    float background[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    std::shared_ptr<const NativeImage> image;
    std::function<void()> action;
    std::vector<NativeToolbarItem> items;
    // Spinners: shown while animating (they hide when stopped).
    bool animating = false;

    void AddSubview(const std::shared_ptr<NativeView>& view);
    void RemoveFromSuperview();
    void BringSubviewToFront(const std::shared_ptr<NativeView>& view);
    NativeView* GetSuperview() const { return m_Superview; }
    const std::vector<std::shared_ptr<NativeView>>& GetSubviews() const { return m_Subviews; }
    // The first view of that name in this tree (depth first), or null.
    NativeView* Find(const std::string& viewName);
    // Lays the toolbar's items out: fixed items 44 points wide, the flexible spaces sharing the rest.
    void LayoutToolbar();
    // Shown when neither it nor any superview is hidden or fully transparent.
    bool IsVisible() const;

private:
    NativeView* m_Superview = nullptr;
    std::vector<std::shared_ptr<NativeView>> m_Subviews;
};

// The container the shell's views are added to, over the engine view; sized to the engine view's
// bounds by its owner.
NativeView& NativeOverlayRoot();

// Animates `view`'s alpha to `to` along a straight line over `seconds` of the platform clock, stepped by
// a display link of the main run loop; `completion` runs on the main thread once it has arrived.
void AnimateNativeViewAlpha(const std::shared_ptr<NativeView>& view, float to, double seconds,
                            std::function<void()> completion = nullptr);
// Moves the running fades to the platform clock's now (the display link calls it each tick).
void StepNativeViewAnimations();
size_t GetRunningNativeViewAnimationCount();

enum class NativeTouchPhase
{
    kBegan,
    kMoved,
    kEnded,
    kCancelled,
};
// A touch at a point of the engine view (points, top left). True when the shell's views take it: a touch
// that begins over one of them is theirs until it ends, and a button under both its start and its end
// fires its action.
bool HandleNativeOverlayTouch(NativeTouchPhase phase, float x, float y);
// True when a view of the overlay covers the point.
bool NativeOverlayCovers(float x, float y);

// Back to an empty overlay with no fades or touches (tests).
void ResetNativeOverlay();
