// The maker's cross-promotion: a plain-text list of promoted apps fetched from the promotion server, one
// ad chosen by the display counts kept in the user defaults and by whether its app is installed, and
// shown as a full-screen interstitial of native views over the engine view. The list, its image and the
// record updates run on one worker thread; the views are built on the main queue.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Classes/UI/NativeView.h"

class AdWebViewController;
class UserDefaults;
class BrumtideCPDelegate;

// What the host gives the cross-promotion; an empty server turns it off.
struct CrossPromotionSettings
{
    std::string serverURL;     // scheme and host of the promotion server ("http://127.0.0.1:8080")
    std::string storeWebHost;  // web links holding it open the store sheet instead of a page
    std::string resourceFolder; // where "validate.png", "close.png", "up.png" and "down.png" lie
};
void SetCrossPromotionSettings(const CrossPromotionSettings& settings);
CrossPromotionSettings GetCrossPromotionSettings();

// The bounds the server's answer is held to.
const size_t kPromotionListMaxBytes = 64 * 1024;
const int kPromotionListMaxRecords = 50;
const size_t kPromotionIdMaxLength = 32;
const size_t kPromotionImageMaxBytes = 4 * 1024 * 1024;
const int kPromotionImageMaxSide = 2048;

// A field's text read as an integer as the platform's strings do: leading blanks, a sign, digits;
// anything else counts 0.
long long PromotionIntValue(const std::string& text);

class Interstitiel : public std::enable_shared_from_this<Interstitiel>
{
public:
    using Dictionary = std::map<std::string, std::string>;

    // Starts `createAdBkg` on the worker thread.
    static std::shared_ptr<Interstitiel> initWithFrame(float x, float y, float width, float height);
    ~Interstitiel();

    void setDelegate(BrumtideCPDelegate* delegate) { m_Delegate = delegate; }
    // Fetches the list, chooses the ad, fetches its image and updates its record (worker thread).
    void createAdBkg();
    // Builds the views from the decoded image and hands the interstitial to the delegate (main thread).
    void displaySite(std::shared_ptr<const NativeImage> adImage);
    void openAd();
    void goBack();
    void removeAd();
    void backgroundStore(const std::string& itemIdentifier, const std::string& link);
    void productViewControllerDidFinish();
    void updateView(float x, float y, float width, float height);
    bool hasAd();
    void createAd();

    // Whether an ad was chosen (the platform class's `openAd` flag).
    bool IsAdOpen() const { return m_OpenAd; }
    Dictionary GetAdDico() const;
    // The interstitial's own view, in its superview once handed to the delegate.
    const std::shared_ptr<NativeView>& GetView() const { return m_View; }

private:
    Interstitiel() = default;
    void LayoutContent();

    std::shared_ptr<NativeView> m_View;
    Dictionary m_AdDico;
    // The standard store as it was at creation: the worker must not follow a later home folder.
    UserDefaults* m_StandardUserDefaults = nullptr;
    // The device's idiom at creation, read on the main thread.
    bool m_Pad = false;
    std::atomic<bool> m_OpenAd{false};
    std::shared_ptr<const NativeImage> m_AdImage;
    std::shared_ptr<NativeView> m_LoadingAlert;
    std::shared_ptr<NativeView> m_GeneralView;
    std::shared_ptr<NativeView> m_BgdView;
    std::shared_ptr<NativeView> m_AdButton;
    std::shared_ptr<NativeView> m_ImgValidate;
    std::shared_ptr<NativeView> m_CloseButton;
    std::vector<std::shared_ptr<AdWebViewController>> m_WebViews;
    BrumtideCPDelegate* m_Delegate = nullptr;
    CrossPromotionSettings m_Settings;
};

// The bridge's request: an interstitial over the main screen's bounds with the shared delegate.
void RequestCrossPromotion();
// Waits until the worker has no request left (tests, shut-down).
void WaitForCrossPromotionWork();
