// The cross-promotion's shared delegate.
#include "Classes/Ads/BrumtideCPDelegate.h"

#include <algorithm>

#include "Classes/Ads/Interstitiel.h"
#include "Classes/App/VeltoAppController.h"
#include "Classes/UI/VeltoView.h"

// Puts a finished interstitial's view into the overlay root and holds a strong reference to it
// while it is shown. The list of shown interstitials is the shared state: interstitielDidLoad adds
// to it and interstitielDidClose takes away, which may release the object.
BrumtideCPDelegate& BrumtideCPDelegate::sharedInstance()
{
    static BrumtideCPDelegate s_Instance;
    return s_Instance;
}

void BrumtideCPDelegate::interstitielDidLoad(Interstitiel& interstitial)
{
    // The overlay lies over the engine view and takes its bounds.
    NativeView& root = NativeOverlayRoot();
    if (const VeltoView* view = VeltoGetGLView())
        if (view->GetRecord().boundsWidth > 0.0f && view->GetRecord().boundsHeight > 0.0f)
        {
            root.width = view->GetRecord().boundsWidth;
            root.height = view->GetRecord().boundsHeight;
        }
    root.AddSubview(interstitial.GetView());
    const std::shared_ptr<Interstitiel> keep = interstitial.shared_from_this();
    // The same interstitial can report a load again, since hasAd displays it anew; a second entry
    // is avoided.
    if (std::find(m_Shown.begin(), m_Shown.end(), keep) == m_Shown.end())
        m_Shown.push_back(keep);
}

void BrumtideCPDelegate::interstitielDidClose(Interstitiel& interstitial)
{
    const Interstitiel* closing = &interstitial;
    std::erase_if(m_Shown, [&](const std::shared_ptr<Interstitiel>& shown) { return shown.get() == closing; });
}

void BrumtideCPDelegate::Reset()
{
    m_Shown.clear();
}
