// The loading spinner: at most one, centred over the view it was shown in. The view that owns it calls
// LayoutActivityIndicator when its bounds change so the spinner stays centred.
#pragma once

#include "Platform/iOS/UITouchRecord.h"

namespace ios
{
class InfoDictionary;
}

// Styles: negative shows nothing; 0 large white, 1 white, 2 grey.
enum ActivityIndicatorStyle
{
    kActivityIndicatorDontShow = -1,
    kActivityIndicatorWhiteLarge = 0,
    kActivityIndicatorWhite = 1,
    kActivityIndicatorGray = 2,
};

struct ActivityIndicator
{
    const UIViewRecord* parent = nullptr;
    int style = kActivityIndicatorWhiteLarge;
    float contentScaleFactor = 1.0f;
    bool animating = false;
    // The centre in the parent's bounds, points.
    float centerX = 0.0f, centerY = 0.0f;

    void Show(const UIViewRecord* parentView);
    void LayoutSubviews();
};

// The shown indicator, or null.
ActivityIndicator* ActivityIndicatorInstance();
// Does nothing while one is shown (whatever the view or style) or when the style is negative.
void ShowActivityIndicator(const UIViewRecord* view, int style, float screenScale);
void HideActivityIndicator();
void LayoutActivityIndicator();
// The splash screen's style: "Velto_LoadingActivityIndicatorStyle", -1 when absent.
int LoadingActivityIndicatorStyle(const ios::InfoDictionary& info);
