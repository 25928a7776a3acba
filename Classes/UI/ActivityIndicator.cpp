// The loading spinner's single instance.
#include "Classes/UI/ActivityIndicator.h"

#include <memory>

#include "Platform/iOS/InfoDictionary.h"

namespace
{
// Owns the spinner. Null means none is shown, which is the test that showing, hiding and layout
// all start from.
std::unique_ptr<ActivityIndicator> s_ActivityIndicator;
} // namespace

void ActivityIndicator::Show(const UIViewRecord* parentView)
{
    // Kept as a plain pointer and read again at each layout, so the view must outlive the spinner
    // or the spinner must be hidden first.
    parent = parentView;
    animating = true;
    LayoutSubviews();
}

void ActivityIndicator::LayoutSubviews()
{
    // Without a parent the last centre is kept.
    if (parent == nullptr)
        return;
    // A parent of 320 x 480 points puts the centre at (160, 240).
    centerX = parent->boundsWidth * 0.5f;
    centerY = parent->boundsHeight * 0.5f;
}

ActivityIndicator* ActivityIndicatorInstance()
{
    return s_ActivityIndicator.get();
}

void ShowActivityIndicator(const UIViewRecord* view, int style, float screenScale)
{
    if (s_ActivityIndicator || style < 0 || view == nullptr)
        return;
    s_ActivityIndicator = std::make_unique<ActivityIndicator>();
    s_ActivityIndicator->style = style;
    s_ActivityIndicator->contentScaleFactor = screenScale;
    s_ActivityIndicator->Show(view);
}

void HideActivityIndicator()
{
    if (!s_ActivityIndicator)
        return;
    s_ActivityIndicator->animating = false;
    s_ActivityIndicator->parent = nullptr;
    s_ActivityIndicator.reset();
}

void LayoutActivityIndicator()
{
    if (s_ActivityIndicator)
        s_ActivityIndicator->LayoutSubviews();
}

int LoadingActivityIndicatorStyle(const ios::InfoDictionary& info)
{
    // The default of -1 is a negative style, so passing it to ShowActivityIndicator shows nothing.
    return static_cast<int>(info.GetInteger("Velto_LoadingActivityIndicatorStyle", -1));
}
