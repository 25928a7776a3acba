// The cross-promotion's web view: its views, its navigations and the store links it hands to the sheet.
#include "Classes/Ads/AdWebViewController.h"

#include <cctype>
#include <string>

#include "Classes/Ads/Interstitiel.h"
#include "Platform/Services/Store.h"
#include "Platform/iOS/DeviceServices.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Builds a page area, a toolbar and a spinner as one view tree and plays out a page load without
// fetching anything. displaySite puts therequest, which must be set first, to
// webView_shouldStartLoadWithRequest: an ordinary address is recorded and its start and finish
// callbacks run back to back, while a store link goes to presentAppStoreForID unrecorded. Both
// paths start the shared spinner; a finished load, a failed sheet or
// productViewControllerDidFinish stops it. After goBack the web view is gone and displaySite does
// nothing.
const int kBackItem = 1;
const int kNextItem = 3;

// Turns a "%" followed by two hex digits into the byte they name, so "a%3D5" gives "a=5". Any
// other "%" is copied as it stands, which also keeps std::stoi from throwing.
std::string PercentUnescaped(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit((unsigned char)text[i + 1]) &&
            std::isxdigit((unsigned char)text[i + 2]))
        {
            out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        }
        else
            out += text[i];
    }
    return out;
}

} // namespace

std::shared_ptr<AdWebViewController> AdWebViewController::initWithFrame(float x, float y, float width, float height,
                                                                         const std::string& resourceFolder,
                                                                         const std::string& storeWebHost)
{
    std::shared_ptr<AdWebViewController> controller(new AdWebViewController());
    controller->m_StoreWebHost = storeWebHost;
    controller->m_View = NativeView::Make(NativeViewKind::kView, "AdWebViewController", x, y, width, height);
    controller->m_WebView = NativeView::Make(NativeViewKind::kView, "theWebView", 0, 0, width, height - kToolbarHeight);
    const float white[4] = {1, 1, 1, 1};
    std::copy(white, white + 4, controller->m_WebView->background);
    controller->m_Toolbar = NativeView::Make(NativeViewKind::kToolbar, "toolbar", 0, height - kToolbarHeight, width,
                                             kToolbarHeight);
    const float grey[4] = {0.97f, 0.97f, 0.97f, 1.0f};
    std::copy(grey, grey + 4, controller->m_Toolbar->background);
    // The controller owns the toolbar and the toolbar's items hold these actions, so a strong
    // pointer here would form a cycle and the controller would never be freed.
    const std::weak_ptr<AdWebViewController> weak = controller;
    auto call = [weak](void (AdWebViewController::*method)()) {
        return [weak, method] {
            if (auto self = weak.lock())
                ((*self).*method)();
        };
    };
    auto item = [](NativeToolbarItem::Kind kind, std::shared_ptr<const NativeImage> image, bool enabled,
                   std::function<void()> action) {
        NativeToolbarItem made;
        made.kind = kind;
        made.image = std::move(image);
        made.enabled = enabled;
        made.action = std::move(action);
        return made;
    };
    const NativeToolbarItem space = item(NativeToolbarItem::kFlexibleSpace, nullptr, true, nullptr);
    // kBackItem and kNextItem are positions in this list: spaces at 0, 2 and 4, back at 1, forward
    // at 3. A new order needs new constants, or webViewDidFinishLoad disables the wrong items.
    controller->m_Toolbar->items = {
        space,
        item(NativeToolbarItem::kImage, LoadResourceImage(resourceFolder, "up.png"), false,
             call(&AdWebViewController::pageBack)),
        space,
        item(NativeToolbarItem::kImage, LoadResourceImage(resourceFolder, "down.png"), false,
             call(&AdWebViewController::pageNext)),
        space,
        item(NativeToolbarItem::kStop, nullptr, true, call(&AdWebViewController::goBack)),
    };
    controller->m_Toolbar->LayoutToolbar();
    controller->m_Indicator = NativeView::Make(NativeViewKind::kSpinner, "indicator", (width - kNativeSpinnerSize) / 2.0f,
                                               (height - kNativeSpinnerSize) / 2.0f, kNativeSpinnerSize, kNativeSpinnerSize);
    controller->m_View->AddSubview(controller->m_WebView);
    controller->m_View->AddSubview(controller->m_Toolbar);
    controller->m_View->AddSubview(controller->m_Indicator);
    return controller;
}

void AdWebViewController::displaySite()
{
    if (m_WebView && webView_shouldStartLoadWithRequest(therequest))
    {
        m_Loaded.push_back(therequest);
        LogString("AdWebViewController: loading " + therequest);
        webViewDidStartLoad();
        webViewDidFinishLoad();
    }
}

void AdWebViewController::goBack()
{
    const std::shared_ptr<AdWebViewController> keep = shared_from_this();
    if (m_WebView)
        m_WebView->RemoveFromSuperview();
    m_WebView.reset();
    m_View->RemoveFromSuperview();
}

// Repeats the arithmetic of initWithFrame: at a height of 480 the page gets 435 points and the
// toolbar starts at 435. The web view is checked because goBack drops it, while the other views
// stay with the controller.
void AdWebViewController::changeSize(float x, float y, float width, float height)
{
    m_View->x = x;
    m_View->y = y;
    m_View->width = width;
    m_View->height = height;
    if (m_WebView)
    {
        m_WebView->width = width;
        m_WebView->height = height - kToolbarHeight;
    }
    m_Toolbar->y = height - kToolbarHeight;
    m_Toolbar->width = width;
    m_Toolbar->LayoutToolbar();
    m_Indicator->x = (width - kNativeSpinnerSize) / 2.0f;
    m_Indicator->y = (height - kNativeSpinnerSize) / 2.0f;
}

void AdWebViewController::webViewDidStartLoad()
{
    m_Indicator->animating = true;
}

void AdWebViewController::webViewDidFinishLoad()
{
    // Without a page engine there is no history to go back or forward in.
    m_Toolbar->items[kBackItem].enabled = false;
    m_Toolbar->items[kNextItem].enabled = false;
    m_Indicator->animating = false;
}

bool AdWebViewController::webView_shouldStartLoadWithRequest(const std::string& url)
{
    m_Indicator->animating = true;
    // The empty test is needed because find succeeds at position 0 for an empty text: without it,
    // an unset store host would turn every page into a store link.
    if (m_StoreWebHost.empty() || url.find(m_StoreWebHost) == std::string::npos)
        return true;
    presentAppStoreForID(StoreItemOfLink(url), url);
    return false;
}

void AdWebViewController::presentAppStoreForID(long long itemIdentifier, const std::string& url)
{
    // The sheet may answer after the controller is gone; the callback then does nothing. A failed
    // sheet opens the link outside, while one that loads leaves the spinner turning until
    // productViewControllerDidFinish.
    const std::weak_ptr<AdWebViewController> weak = shared_from_this();
    services::Store::Get().LoadProductSheet({std::to_string(itemIdentifier)}, [weak, url](bool loaded) {
        auto self = weak.lock();
        if (loaded || !self)
            return;
        self->m_Indicator->animating = false;
        ios::OpenURL(url);
    });
}

void AdWebViewController::productViewControllerDidFinish()
{
    m_Indicator->animating = false;
}

// "app?id=123&mt=8" is cut to "app?id=123", then to "123", and gives 123. Without "&" the whole
// link is searched; without "=", or with no number after it, the result is 0.
long long AdWebViewController::StoreItemOfLink(const std::string& url)
{
    const std::string beforeAmpersand = url.substr(0, url.find('&'));
    const size_t equals = beforeAmpersand.find('=');
    return equals == std::string::npos ? 0 : PromotionIntValue(PercentUnescaped(beforeAmpersand.substr(equals + 1)));
}
