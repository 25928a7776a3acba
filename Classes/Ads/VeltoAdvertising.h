// The shell's advertisement banner and interstitial over the ad network: layout of a banner in its
// parent view, the player paused while the user is in an advertisement, and the platform events raised
// for scripts.
#pragma once

#include <memory>
#include <string>

#include "Classes/UI/ViewOrientation.h"
#include "Platform/Services/AdNetwork.h"

// What the advertisement objects ask of the engine and the application delegate.
struct AdvertisingHooks
{
    void (*pause)(bool pause) = nullptr;
    void (*updateOrientationFromController)() = nullptr;
    void (*bannerWasClicked)() = nullptr;
    void (*bannerWasLoaded)() = nullptr;
    void (*interstitialWasLoaded)() = nullptr;
    // The main view's content orientation (engine code) after a rotation.
    int (*contentOrientation)() = nullptr;
};
void SetAdvertisingHooks(const AdvertisingHooks& hooks);

// Banner layout codes: bits 0-1 vertical (0 top, 1 bottom, 2 centre), bits 2-3 horizontal (0 left,
// 1 right, 2 centre); -1 a position the script gave.
enum VeltoADBannerLayout
{
    kADBannerLayoutTopLeft = 0,
    kADBannerLayoutBottomLeft = 1,
    kADBannerLayoutCenterLeft = 2,
    kADBannerLayoutTopRight = 4,
    kADBannerLayoutBottomRight = 5,
    kADBannerLayoutCenterRight = 6,
    kADBannerLayoutTopCenter = 8,
    kADBannerLayoutBottomCenter = 9,
    kADBannerLayoutCenter = 10,
    kADBannerLayoutManual = -1,
};

// The parent a banner lives in: its size in points.
struct AdParentView
{
    float width = 0.0f;
    float height = 0.0f;
};

class VeltoADBanner : private services::AdBannerDelegate
{
public:
    VeltoADBanner(AdParentView* parent, int layout, int type = services::kAdBannerTypeBanner);
    ~VeltoADBanner() override;
    VeltoADBanner(const VeltoADBanner&) = delete;
    VeltoADBanner& operator=(const VeltoADBanner&) = delete;

    services::AdBannerView& GetView() { return *m_View; }
    bool IsAdVisible() const { return m_ShowingBanner; }
    int GetLayout() const { return m_BannerLayout; }

    void LayoutBanner(int layout);
    void PositionForUserLayout(float centerX, float centerY);
    void ShowBanner(bool show);
    // Script placement by fractions of the parent: y puts the top edge there, x is not used.
    void MoveBanner(float x, float y);
    void LayoutBannerImpl();

private:
    bool IsMediumRect() const;
    float LayoutXImpl() const;
    float LayoutYImpl() const;
    void OrientationWillChange();
    void OrientationDidChange();

    void BannerDidLoad() override;
    void BannerDidFail(const std::string& error) override;
    bool BannerActionShouldBegin(bool willLeaveApplication) override;
    void BannerActionDidFinish() override;

    std::unique_ptr<services::AdBannerView> m_View;
    AdParentView* m_Parent;
    float m_UserCenterX = 0.0f, m_UserCenterY = 0.0f;
    int m_BannerLayout;
    bool m_ShowingBanner = false;
};

// Ad state shared by all interstitials: 0 idle, 1 presented, 2 covering the game (player paused).
int VeltoInterstitialAdState();

class VeltoInterstitialAd : private services::AdInterstitialDelegate, private MainViewControllerListener
{
public:
    VeltoInterstitialAd(const void* presentController, bool autoReload);
    ~VeltoInterstitialAd() override;
    VeltoInterstitialAd(const VeltoInterstitialAd&) = delete;
    VeltoInterstitialAd& operator=(const VeltoInterstitialAd&) = delete;

    // Null after an unload until the next reload.
    services::AdInterstitial* GetView() { return m_View.get(); }
    bool Show();
    void UnloadAD();
    void ReloadAD();

private:
    void InterstitialDidLoad() override;
    void InterstitialDidFail(const std::string& error) override;
    void InterstitialDidUnload() override;
    void InterstitialActionDidFinish() override;
    bool RespondsToViewWillAppear() const override { return true; }
    bool RespondsToViewDidDisappear() const override { return true; }
    void ViewWillAppear(const ios::Notification&) override;
    void ViewDidDisappear(const ios::Notification&) override;
    void Finished();

    std::unique_ptr<services::AdInterstitial> m_View;
    const void* m_PresentController;
    bool m_AutoReload;
};

// Medium rectangles need platform version 6.0.
bool VeltoAD_BannerTypeAvailable(int type, float osVersion);
