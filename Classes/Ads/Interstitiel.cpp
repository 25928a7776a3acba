// The cross-promotion interstitial. Contents: settings and the worker thread; reading the list; choosing
// the ad and its record; the views and their layout; opening the ad.
#include "Classes/Ads/Interstitiel.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "Classes/Ads/AdWebViewController.h"
#include "Classes/Ads/BrumtideCPDelegate.h"
#include "Platform/Services/Store.h"
#include "Platform/iOS/DeviceProfile.h"
#include "Platform/iOS/DeviceServices.h"
#include "Platform/iOS/RunLoop.h"
#include "Platform/iOS/URLConnection.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/UserDefaults.h"

namespace
{
// Fetches a promotion list, picks an ad by how often it has been shown, and presents its image as
// a full overlay. initWithFrame queues createAdBkg on the worker thread, which loads the list and
// image, stores the showing count and posts displaySite to the main run loop; displaySite builds
// the views and tells the delegate. Taps then lead to openAd or to goBack, which fades the view
// before removeAd reports the close. Queued tasks hold the interstitial strongly while view
// actions hold it weakly, so once shown it depends on an outside owner such as the delegate.
const char kPhonePath[] = "/iphone/pushnotification/interstitiel/interstitiel.xml";
const char kPadPath[] = "/iphone/pushnotification/interstitiel/interstitiel_ipad.xml";
const char kQuery[] = "?app=plinkwell";
const float kMarkInset = 5.0f;
const double kFadeSeconds = 0.5;
const double kWebViewFadeSeconds = 0.3;

std::mutex s_SettingsLock;
CrossPromotionSettings s_Settings;

// The one worker thread of the cross-promotion: requests run in order, one at a time.
class Worker
{
public:
    // Run leaves its loop only when the queue is empty, so tasks already posted are still carried
    // out before join returns. The lock is released first because Run needs it to see m_Quit.
    ~Worker()
    {
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            m_Quit = true;
        }
        m_Wake.notify_all();
        if (m_Thread.joinable())
            m_Thread.join();
    }
    void Post(std::function<void()> task)
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Tasks.push_back(std::move(task));
        // The thread starts with the first task, so a run without cross-promotion creates none.
        // Its Run waits for m_Lock, which is held until the task is queued and this method
        // returns.
        if (!m_Thread.joinable())
        {
            // The transfer library starts here, on the posting (main) thread, not on the worker.
            ios::PrepareURLDataLoading();
            m_Thread = std::thread([this] { Run(); });
        }
        m_Wake.notify_all();
    }
    void WaitIdle()
    {
        std::unique_lock<std::mutex> lock(m_Lock);
        // Both tests are needed: a running task has already left the queue, so an empty queue
        // alone does not mean the work is done.
        m_Idle.wait(lock, [this] { return m_Tasks.empty() && !m_Busy; });
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(m_Lock);
        for (;;)
        {
            m_Wake.wait(lock, [this] { return m_Quit || !m_Tasks.empty(); });
            // Reached with an empty queue only when m_Quit woke the wait, so this is the normal
            // end of the thread.
            if (m_Tasks.empty())
                return;
            std::function<void()> task = std::move(m_Tasks.front());
            m_Tasks.pop_front();
            m_Busy = true;
            // Tasks load over the network; holding the lock meanwhile would block Post, and with
            // it the thread asking for an ad.
            lock.unlock();
            task();
            // Drops what the task captured, perhaps the last reference to an interstitial, while
            // the lock is free and m_Busy still set. WaitIdle therefore returns only after that
            // release.
            task = nullptr;
            lock.lock();
            m_Busy = false;
            m_Idle.notify_all();
        }
    }

    std::mutex m_Lock;
    std::condition_variable m_Wake, m_Idle;
    std::deque<std::function<void()>> m_Tasks;
    bool m_Busy = false;
    bool m_Quit = false;
    std::thread m_Thread;
};

Worker& GetWorker()
{
    static Worker s_Worker;
    return s_Worker;
}

void Log(const std::string& text)
{
    LogString("Interstitiel: " + text);
}

// Reachability: a configured server the run may reach (loopback always, other hosts with the network).
bool CanReach(const std::string& serverURL)
{
    if (serverURL.empty())
        return false;
    const ios::URLParts parts = ios::ParseURL(serverURL);
    if (!parts.valid)
        return false;
    return ios::IsNetworkAllowed() || parts.host == "localhost" || parts.host.rfind("127.", 0) == 0 ||
           parts.host == "[::1]" || parts.host == "::1";
}

// The identifier comes from the downloaded list and becomes part of a settings key, "ad_" plus the
// identifier, so its length and characters are limited.
bool IsValidIdentifier(const std::string& id)
{
    return !id.empty() && id.size() <= kPromotionIdMaxLength &&
           std::all_of(id.begin(), id.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
}

bool IsWebURL(const std::string& url)
{
    const std::string scheme = ios::ParseURL(url).scheme;
    return scheme == "http" || scheme == "https";
}

// A field's value: the text after `label` (searched from `pos`) up to the next ";". False when either
// is missing (the record is cut short); `pos` moves past the ";".
bool ReadField(const std::string& text, const char* label, size_t& pos, std::string& value)
{
    // With "Id:abc;Repeat:3;" and pos 0, the label "Id:" gives start 3 and end 6, the value "abc"
    // and pos 7. On failure pos and value keep their old contents.
    const size_t at = text.find(label, pos);
    if (at == std::string::npos)
        return false;
    const size_t start = at + std::char_traits<char>::length(label);
    const size_t end = text.find(';', start);
    if (end == std::string::npos)
        return false;
    value = text.substr(start, end - start);
    pos = end + 1;
    return true;
}

// Picks the ad of the list as the display rules say, without storing anything yet. False with nothing
// chosen; `problem` says why when the list itself is at fault.
bool ChooseAd(const std::string& text, UserDefaults& defaults, Interstitiel::Dictionary& chosen, std::string& problem)
{
    // The search respects case, so the "id:" inside "Itunesid:" is not taken for the start of a
    // record.
    size_t pos = text.find("Id:");
    if (pos == std::string::npos)
    {
        problem = "the promotion list holds no \"Id:\"";
        return false;
    }
    for (int record = 0; pos != std::string::npos; ++record)
    {
        // Records are counted whether or not they qualify, which bounds the work on a long list.
        // The limit itself is still allowed: the stop comes at the first record beyond it.
        if (record == kPromotionListMaxRecords)
        {
            problem = "the promotion list holds more than " + std::to_string(kPromotionListMaxRecords) +
                      " records; the rest is ignored";
            return false;
        }
        std::string id;
        if (!ReadField(text, "Id:", pos, id))
        {
            problem = "the promotion list ends inside a record";
            return false;
        }
        if (IsValidIdentifier(id))
        {
            const UserDefaults::Value stored = defaults.GetValue("ad_" + id);
            if (stored.kind == UserDefaults::kDictionaryValue)
            {
                Interstitiel::Dictionary dico = stored.dictionaryValue;
                // A missing entry reads as an empty text and so as 0. With Display 2 and Repeat 3
                // the ad is chosen and Display becomes 3; next time 3 < 3 fails and the search
                // moves on to the next record.
                const long long display = PromotionIntValue(dico["Display"]);
                if (display < PromotionIntValue(dico["Repeat"]))
                {
                    dico["Display"] = std::to_string(display + 1);
                    // A known ad is shown from its stored record; the link, image and repeat count
                    // now in the list are not read for it.
                    chosen = dico;
                    return true;
                }
            }
            else
            {
                Interstitiel::Dictionary dico{{"Id", id}, {"Display", "1"}};
                std::string appName;
                // The fields must follow in this order, because each read moves pos forward and
                // the next one searches from there. The || chain stops at the first field that is
                // missing.
                if (!ReadField(text, "Repeat:", pos, dico["Repeat"]) || !ReadField(text, "Link:", pos, dico["Link"]) ||
                    !ReadField(text, "Itunesid:", pos, dico["Itunesid"]) ||
                    !ReadField(text, "Image:", pos, dico["Image"]) || !ReadField(text, "Appname:", pos, appName))
                {
                    problem = "the promotion list ends inside the record \"" + id + "\"";
                    return false;
                }
                // A new ad needs a link, and is passed over when the device can open the promoted
                // app's own URL scheme, a sign that the app is already installed.
                if (!dico["Link"].empty() && !ios::CanOpenURL(appName + "://"))
                {
                    chosen = dico;
                    return true;
                }
            }
        }
        // pos already lies past the last field read, so the search moves forward. For a known or
        // invalid identifier it skips the unread fields up to the next "Id:".
        pos = text.find("Id:", pos);
    }
    // problem stays empty here: the list was read to its end and had nothing to show, which
    // createAdBkg does not log.
    return false;
}
} // namespace

void SetCrossPromotionSettings(const CrossPromotionSettings& settings)
{
    std::lock_guard<std::mutex> lock(s_SettingsLock);
    s_Settings = settings;
}

CrossPromotionSettings GetCrossPromotionSettings()
{
    std::lock_guard<std::mutex> lock(s_SettingsLock);
    return s_Settings;
}

// Reads leading digits and ignores what follows: "12abc" gives 12, "-42" gives -42, and "abc" or
// an empty text gives 0.
long long PromotionIntValue(const std::string& text)
{
    size_t i = text.find_first_not_of(" \t\n\r");
    if (i == std::string::npos)
        return 0;
    const bool negative = text[i] == '-';
    if (text[i] == '-' || text[i] == '+')
        ++i;
    long long value = 0;
    // The bound leaves room for one more digit of up to 9, so the multiplication cannot overflow.
    // Once at LLONG_MAX the value stays there through further digits, and its negation still fits.
    for (; i < text.size() && std::isdigit((unsigned char)text[i]); ++i)
        value = value > (LLONG_MAX - 9) / 10 ? LLONG_MAX : value * 10 + (text[i] - '0');
    return negative ? -value : value;
}

// ---- The interstitial ----------------------------------------------------------------------------------

std::shared_ptr<Interstitiel> Interstitiel::initWithFrame(float x, float y, float width, float height)
{
    std::shared_ptr<Interstitiel> interstitial(new Interstitiel());
    interstitial->m_View = NativeView::Make(NativeViewKind::kView, "Interstitiel", x, y, width, height);
    interstitial->m_Settings = GetCrossPromotionSettings();
    interstitial->m_StandardUserDefaults = &UserDefaults::GetStandard();
    interstitial->m_Pad = ios::GetCurrentDeviceProfile().idiom == ios::UserInterfaceIdiom::Pad;
    // Comes last because the worker may start at once and reads the settings, defaults and device
    // kind set above. It cannot move into the constructor: shared_from_this needs a shared_ptr
    // that already owns the object.
    interstitial->createAd();
    return interstitial;
}

Interstitiel::~Interstitiel() = default;

void Interstitiel::createAd()
{
    // The strong capture keeps the interstitial alive while it waits in the queue, even if the
    // caller lets go of it.
    GetWorker().Post([self = shared_from_this()] { self->createAdBkg(); });
}

Interstitiel::Dictionary Interstitiel::GetAdDico() const
{
    return m_AdDico;
}

void Interstitiel::createAdBkg()
{
    // Stays false on every early return below, so hasAd answers false unless the list and the
    // image were both accepted.
    m_OpenAd = false;
    if (!CanReach(m_Settings.serverURL))
        return;
    const std::string listURL = m_Settings.serverURL + (m_Pad ? kPadPath : kPhonePath) + kQuery;
    // Read as ASCII, and only so far: a longer answer is cut there.
    const ios::URLDataResult list = ios::LoadURLData(listURL, kPromotionListMaxBytes, true);
    if (!list.ok)
    {
        Log("the promotion list was not loaded: " + list.error);
        return;
    }
    UserDefaults& defaults = *m_StandardUserDefaults;
    Dictionary dico;
    std::string problem;
    if (!ChooseAd(std::string(list.data.begin(), list.data.end()), defaults, dico, problem))
    {
        if (!problem.empty())
            Log(problem);
        return;
    }
    // The showing counts only once its image is at hand: a failed image uses none up.
    const std::string& imageURL = dico["Image"];
    if (!IsWebURL(imageURL))
    {
        Log("the image of the ad \"" + dico["Id"] + "\" has no web address");
        return;
    }
    const ios::URLDataResult bytes = ios::LoadURLData(imageURL, kPromotionImageMaxBytes, false);
    auto image = std::make_shared<NativeImage>();
    std::string error = bytes.error;
    // A failed load skips the decoding and keeps the load's error; otherwise the decoder is given
    // the same text to fill, so one log line serves both cases.
    if (!bytes.ok || !DecodePNGImage(bytes.data.data(), bytes.data.size(), kPromotionImageMaxSide, *image, error))
    {
        Log("the image of the ad \"" + dico["Id"] + "\" was refused: " + error);
        return;
    }
    // Stores the raised count under the key that ChooseAd reads. As the worker runs one task at a
    // time, a second request sees this count and not the one before it.
    defaults.SetDictionary("ad_" + dico["Id"], dico);
    defaults.Synchronize();
    m_AdDico = dico;
    m_OpenAd = true;
    // View work belongs on the main thread. The record is set before the post, so displaySite
    // finds it complete.
    ios::RunLoop::Main().Post([self = shared_from_this(), image] { self->displaySite(image); });
}

void Interstitiel::displaySite(std::shared_ptr<const NativeImage> adImage)
{
    m_AdImage = std::move(adImage);
    const float width = m_View->width, height = m_View->height;
    m_GeneralView = NativeView::Make(NativeViewKind::kView, "generalView", 0, 0, width, height);
    m_GeneralView->alpha = 0.0f;
    m_BgdView = NativeView::Make(NativeViewKind::kView, "bgdview", 0, 0, width, height);
    m_BgdView->background[3] = 1.0f;
    m_BgdView->alpha = 0.8f;
    m_GeneralView->AddSubview(m_BgdView);

    // The buttons belong to this object's views and keep these actions; a strong pointer would tie
    // the interstitial to itself and keep it from being freed.
    const std::weak_ptr<Interstitiel> weak = weak_from_this();
    auto call = [weak](void (Interstitiel::*method)()) {
        return [weak, method] {
            if (auto self = weak.lock())
                ((*self).*method)();
        };
    };
    m_AdButton = NativeView::Make(NativeViewKind::kButton, "adButton", 0, 0, 0, 0);
    m_AdButton->image = m_AdImage;
    m_GeneralView->AddSubview(m_AdButton);
    m_ImgValidate = NativeView::Make(NativeViewKind::kImage, "imgValidate", 0, 0, 0, 0);
    m_ImgValidate->image = LoadResourceImage(m_Settings.resourceFolder, "validate.png");
    m_GeneralView->AddSubview(m_ImgValidate);
    // Without a link there is nothing to open, so the mark is hidden and a tap on the picture
    // closes the ad just as the close button does.
    if (m_AdDico["Link"].empty())
    {
        m_ImgValidate->hidden = true;
        m_AdButton->action = call(&Interstitiel::goBack);
    }
    else
        m_AdButton->action = call(&Interstitiel::openAd);
    m_CloseButton = NativeView::Make(NativeViewKind::kButton, "closeButton", 0, 0, 0, 0);
    m_CloseButton->image = LoadResourceImage(m_Settings.resourceFolder, "close.png");
    m_CloseButton->action = call(&Interstitiel::goBack);
    m_GeneralView->AddSubview(m_CloseButton);

    m_View->AddSubview(m_GeneralView);
    m_View->BringSubviewToFront(m_GeneralView);
    AnimateNativeViewAlpha(m_GeneralView, 1.0f, kFadeSeconds);
    m_LoadingAlert = NativeView::Make(NativeViewKind::kSpinner, "loadingAlert", 0, 0, kNativeSpinnerSize, kNativeSpinnerSize);
    m_View->AddSubview(m_LoadingAlert);
    // Has to follow the creation of all the views, since it dereferences each of them. They were
    // made with placeholder frames and get their real ones here.
    LayoutContent();
    Log("showing the ad \"" + m_AdDico["Id"] + "\" (showing " + m_AdDico["Display"] + " of " + m_AdDico["Repeat"] +
        ")");
    // Told last, so the delegate puts a complete and laid-out view on screen.
    if (m_Delegate)
        m_Delegate->interstitielDidLoad(*this);
}

void Interstitiel::LayoutContent()
{
    const float width = m_View->width, height = m_View->height;
    for (NativeView* view : {m_GeneralView.get(), m_BgdView.get()})
    {
        view->width = width;
        view->height = height;
    }
    // Wide phones show the image across the screen less a margin, others at half its pixel size.
    const ios::DeviceProfile device = ios::GetCurrentDeviceProfile();
    const float screenWidth = device.pointsWidth;
    const float pixels = float(m_AdImage ? m_AdImage->width : 0), rows = float(m_AdImage ? m_AdImage->height : 0);
    const bool widePhone = device.idiom == ios::UserInterfaceIdiom::Phone && screenWidth > 320.0f;
    // On a phone 375 points wide, an image of 1050 x 1500 pixels has scale 1050 / 350 = 3 and is
    // shown at 350 x 500. Elsewhere 640 x 960 pixels become 320 x 480. The pixels test avoids
    // dividing zero by zero when there is no image.
    const float scale = widePhone && pixels > 0.0f ? pixels / (screenWidth - 25.0f) : 2.0f;
    NativeView& ad = *m_AdButton;
    ad.width = pixels / scale;
    ad.height = rows / scale;
    ad.x = (width - ad.width) / 2.0f;
    ad.y = (height - ad.height) / 2.0f;
    // The marks sit in the image's bottom corners, moved up when they would leave the interstitial.
    auto place = [&](NativeView& mark, bool right) {
        mark.width = float(mark.image ? mark.image->width : 0);
        mark.height = float(mark.image ? mark.image->height : 0);
        mark.x = float(int(right ? ad.x + ad.width - kMarkInset - mark.width : ad.x + kMarkInset));
        mark.y = float(int(ad.y + ad.height - kMarkInset - mark.height));
        if (mark.y + mark.height > height)
            mark.y = height - kMarkInset - mark.height;
    };
    place(*m_ImgValidate, true);
    place(*m_CloseButton, false);
    m_LoadingAlert->x = (width - kNativeSpinnerSize) / 2.0f;
    m_LoadingAlert->y = (height - kNativeSpinnerSize) / 2.0f;
}

void Interstitiel::updateView(float x, float y, float width, float height)
{
    m_View->x = x;
    m_View->y = y;
    m_View->width = width;
    m_View->height = height;
    // Before displaySite there are no inner views to lay out; the new frame is kept in m_View, and
    // displaySite reads it from there.
    if (m_GeneralView)
        LayoutContent();
}

// More than a query: when an ad is ready it builds the views again and tells the delegate once
// more before returning true.
bool Interstitiel::hasAd()
{
    if (!m_OpenAd)
        return false;
    displaySite(m_AdImage);
    return true;
}

void Interstitiel::openAd()
{
    const std::string link = m_AdDico["Link"], item = m_AdDico["Itunesid"];
    // An ad with a store item goes to the store sheet, with its link as the fallback; one without
    // is opened in the web view. The item is passed through PromotionIntValue, so stray text after
    // the number is dropped.
    if (!item.empty())
    {
        m_LoadingAlert->animating = true;
        backgroundStore(std::to_string(PromotionIntValue(item)), link);
        return;
    }
    auto web = AdWebViewController::initWithFrame(0, 0, m_View->width, m_View->height, m_Settings.resourceFolder,
                                                  m_Settings.storeWebHost);
    web->therequest = link;
    web->displaySite();
    web->GetView()->alpha = 0.0f;
    m_View->AddSubview(web->GetView());
    AnimateNativeViewAlpha(web->GetView(), 1.0f, kWebViewFadeSeconds);
    // Keeps the controller alive after this method. Its toolbar actions hold it weakly, so without
    // this reference the buttons of the web view would do nothing.
    m_WebViews.push_back(web);
}

void Interstitiel::backgroundStore(const std::string& itemIdentifier, const std::string& link)
{
    // The sheet's answer may come after the ad was closed and freed; in that case the link is not
    // opened either.
    const std::weak_ptr<Interstitiel> weak = weak_from_this();
    services::Store::Get().LoadProductSheet({itemIdentifier}, [weak, link](bool loaded) {
        auto self = weak.lock();
        if (loaded || !self)
            return;
        self->m_LoadingAlert->animating = false;
        ios::OpenURL(link);
    });
}

void Interstitiel::productViewControllerDidFinish()
{
    // The spinner does not exist until displaySite has run.
    if (m_LoadingAlert)
        m_LoadingAlert->animating = false;
}

void Interstitiel::goBack()
{
    const std::weak_ptr<Interstitiel> weak = weak_from_this();
    // Removal waits for the fade to end, so the view stays in place and the delegate keeps its
    // reference until then.
    AnimateNativeViewAlpha(m_View, 0.0f, kFadeSeconds, [weak] {
        if (auto self = weak.lock())
            self->removeAd();
    });
}

void Interstitiel::removeAd()
{
    // The delegate may drop the last owning reference inside interstitielDidClose; this one keeps
    // the object valid until the method returns.
    const std::shared_ptr<Interstitiel> keep = shared_from_this();
    m_View->RemoveFromSuperview();
    if (m_Delegate)
        m_Delegate->interstitielDidClose(*this);
}

void RequestCrossPromotion()
{
    const ios::DeviceProfile device = ios::GetCurrentDeviceProfile();
    auto interstitial = Interstitiel::initWithFrame(0, 0, device.pointsWidth, device.pointsHeight);
    // Setting the delegate after the work was queued is early enough on the main thread:
    // displaySite, which uses it, is posted to the main run loop and cannot run before this
    // function returns.
    interstitial->setDelegate(&BrumtideCPDelegate::sharedInstance());
}

// Waits for the worker's tasks alone. A displaySite they posted still has to be run by the main
// run loop before the ad appears.
void WaitForCrossPromotionWork()
{
    GetWorker().WaitIdle();
}
