// The cross-promotion's in-app web view: a page area over a toolbar (back, forward, stop) with a spinner.
// There is no page engine: a load is recorded and ends at once. Links to the store's web host open the
// store sheet instead.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Classes/UI/NativeView.h"

class AdWebViewController : public std::enable_shared_from_this<AdWebViewController>
{
public:
    static constexpr float kToolbarHeight = 45.0f;

    static std::shared_ptr<AdWebViewController> initWithFrame(float x, float y, float width, float height,
                                                              const std::string& resourceFolder,
                                                              const std::string& storeWebHost);

    std::string therequest;

    // Loads `therequest` into the web view.
    void displaySite();
    void goBack();
    void pageBack() {}
    void pageNext() {}
    void changeSize(float x, float y, float width, float height);
    void refresh() {}
    void viewDidUnload() {}
    bool shouldAutorotateToInterfaceOrientation(int) const { return true; }
    void webViewDidStartLoad();
    void webViewDidFinishLoad();
    // False when the navigation is cancelled (a store link, which opens the sheet).
    bool webView_shouldStartLoadWithRequest(const std::string& url);
    void presentAppStoreForID(long long itemIdentifier, const std::string& url);
    void productViewControllerDidFinish();

    const std::shared_ptr<NativeView>& GetView() const { return m_View; }
    // The pages the web view loaded, in order.
    const std::vector<std::string>& GetLoadedURLs() const { return m_Loaded; }
    bool HasWebView() const { return m_WebView != nullptr; }

    // The store item of a store web link: the text after the first "=" of the part before the first "&",
    // percent-unescaped and read as an integer.
    static long long StoreItemOfLink(const std::string& url);

private:
    AdWebViewController() = default;

    std::shared_ptr<NativeView> m_View;
    std::shared_ptr<NativeView> m_WebView;
    std::shared_ptr<NativeView> m_Toolbar;
    std::shared_ptr<NativeView> m_Indicator;
    std::string m_StoreWebHost;
    std::vector<std::string> m_Loaded;
};
