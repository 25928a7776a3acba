/*
 * Turns the main view and its interface to match the engine's request, the device and the root
 * controller's mask. Requests arrive through CheckOrientationRequest, device turns through
 * DeviceDidRotate and AttemptRotationToDeviceOrientation. They end in OrientVelto, which may
 * replace the root controller, or in TurnInterface, which keeps it. Both run the same sequence:
 * WillRotateTo, a layout with swapped axes if needed, DidRotate, then the status-bar orientation.
 * Free functions supply the code conversions and transform arithmetic, and two more subscribe
 * listeners to the main view's appearance notifications.
 */
#include "Classes/UI/ViewOrientation.h"

#include <cmath>
#include <string>
#include <tuple>
#include <utility>

#include "Platform/iOS/InfoDictionary.h"

// The extern declarations in the header give these constants external linkage; without them a
// const at namespace scope would be private to this file.
const char* const kVeltoViewWillRotate = "kVeltoViewWillRotate";
const char* const kVeltoViewDidRotate = "kVeltoViewDidRotate";
const char* const kVeltoMainViewWillAppear = "kVeltoMainViewWillAppear";
const char* const kVeltoMainViewDidAppear = "kVeltoMainViewDidAppear";
const char* const kVeltoMainViewWillDisappear = "kVeltoMainViewWillDisappear";
const char* const kVeltoMainViewDidDisappear = "kVeltoMainViewDidDisappear";

int ConvertToIosScreenOrientation(int orientation)
{
    return orientation >= 1 && orientation <= 4 ? orientation : kVeltoPortrait;
}

int ConvertToVeltoScreenOrientation(int platformOrientation, int* enabledBit)
{
    const int orientation = platformOrientation >= 1 && platformOrientation <= 4 ? platformOrientation : kVeltoPortrait;
    // The enabled bit sits one place below the platform mask's bit: landscape left (3) gives 4
    // here but 8 from InterfaceOrientationMask, so the two masks must not be mixed.
    if (enabledBit != nullptr)
        *enabledBit = 1 << (orientation - 1);
    return orientation;
}

int InterfaceOrientationMask(int orientation)
{
    return orientation >= 1 && orientation <= 4 ? 1 << orientation : 2;
}

ViewTransform ConcatTransforms(const ViewTransform& t1, const ViewTransform& t2)
{
    ViewTransform r;
    r.a = t1.a * t2.a + t1.b * t2.c;
    r.b = t1.a * t2.b + t1.b * t2.d;
    r.c = t1.c * t2.a + t1.d * t2.c;
    r.d = t1.c * t2.b + t1.d * t2.d;
    return r;
}

ViewTransform InvertTransform(const ViewTransform& t)
{
    const float det = t.a * t.d - t.b * t.c;
    // A singular transform has no inverse and comes back unchanged, which avoids dividing by zero.
    // The turns from TransformForOrientation all have determinant 1.
    if (det == 0.0f)
        return t;
    ViewTransform r;
    r.a = t.d / det;
    r.b = -t.b / det;
    r.c = -t.c / det;
    r.d = t.a / det;
    return r;
}

ViewTransform TransformForOrientation(int orientation)
{
    switch (orientation)
    {
    case kVeltoPortraitUpsideDown: return {-1.0f, 0.0f, 0.0f, -1.0f};
    case kVeltoLandscapeLeft: return {0.0f, 1.0f, -1.0f, 0.0f};
    case kVeltoLandscapeRight: return {0.0f, -1.0f, 1.0f, 0.0f};
    default: return {};
    }
}

ViewTransform TransformBetweenOrientations(int from, int to)
{
    // From landscape left to landscape right, the inverse of the first quarter turn equals the
    // second, so the two add up to the half turn {-1, 0, 0, -1}.
    return ConcatTransforms(InvertTransform(TransformForOrientation(from)), TransformForOrientation(to));
}

void OrientView(int controllerOrientation, float osVersion, ViewTransform& transform, float& width, float& height,
                int orientation)
{
    const ViewTransform t = osVersion >= 8.0f ? TransformBetweenOrientations(controllerOrientation, orientation)
                                              : TransformForOrientation(orientation);
    // Only the change from the view's present transform may act on the bounds, so this must be
    // read before the transform is overwritten. Orienting twice the same way gives an identity
    // change and leaves the size alone.
    const ViewTransform m = ConcatTransforms(InvertTransform(transform), t);
    const float w = width, h = height;
    transform = t;
    // Turned sides can come out negative, hence the absolute value: 320 by 568 under a change to
    // landscape left gives |568 * -1| = 568 wide and |320 * 1| = 320 high.
    width = std::fabs(w * m.a + h * m.c);
    height = std::fabs(w * m.b + h * m.d);
}

namespace
{
// The two status-bar answers, each read from the main bundle's dictionary once.
struct StatusBarAnswers
{
    bool hiddenRead = false, hidden = true;
    bool styleRead = false;
    int style = 0;
};

StatusBarAnswers& CachedStatusBarAnswers()
{
    // One static instance serves all controllers, so replacing the root controller does not read
    // the dictionary again.
    static StatusBarAnswers s_Answers;
    return s_Answers;
}
} // namespace

bool VeltoViewController::PrefersStatusBarHidden() const
{
    StatusBarAnswers& answers = CachedStatusBarAnswers();
    if (!answers.hiddenRead)
    {
        answers.hidden = ios::GetMainBundleInfo().GetBool("UIStatusBarHidden", true);
        answers.hiddenRead = true;
    }
    return answers.hidden;
}

int VeltoViewController::PreferredStatusBarStyle() const
{
    StatusBarAnswers& answers = CachedStatusBarAnswers();
    if (!answers.styleRead)
    {
        const std::string style = ios::GetMainBundleInfo().GetString("UIStatusBarStyle");
        answers.style = style == "UIStatusBarStyleBlackOpaque" || style == "UIStatusBarStyleBlackTranslucent" ? 1 : 0;
        answers.styleRead = true;
    }
    return answers.style;
}

void VeltoViewController::ResetStatusBarAnswers()
{
    CachedStatusBarAnswers() = StatusBarAnswers();
}

int VeltoViewController::SupportedInterfaceOrientations(int requested, int enabledMask) const
{
    // A fixed controller ignores both arguments. The autorotating one translates the enabled bits
    // for automatic rotation, so enabledMask 5 (portrait and landscape left) becomes 2 | 8 = 10
    // and an empty mask stays 0; for a single requested orientation it answers that one alone.
    if (m_Fixed != 0)
        return InterfaceOrientationMask(m_Fixed);
    if (requested == kVeltoAutoRotation)
    {
        int mask = 0;
        for (int o = 1; o <= 4; ++o)
            if (enabledMask & (1 << (o - 1)))
                mask |= InterfaceOrientationMask(o);
        return mask;
    }
    return InterfaceOrientationMask(requested);
}

void ViewOrientation::LayoutSubviews(float width, float height)
{
    // The comparison has to come before OnUpdateSurfaceSize, which overwrites the stored size. The
    // flag only marks the surface as stale; DidRotate does the rebuilding.
    if (m_SurfaceW != width || m_SurfaceH != height)
        m_RecreateView = true;
    OnUpdateSurfaceSize(width, height);
}

void ViewOrientation::OnUpdateSurfaceSize(float width, float height)
{
    m_SurfaceW = m_Width = width;
    m_SurfaceH = m_Height = height;
    // The first non-empty layout stands in for the device's position until DeviceDidRotate reports
    // one; a square view counts as portrait.
    if (m_DeviceOrientation == kVeltoOrientationUnknown && width > 0.0f && height > 0.0f)
        m_DeviceOrientation = width > height ? kVeltoLandscapeLeft : kVeltoPortrait;
    const int pixelsW = int(width * m_Scale);
    const int pixelsH = int(height * m_Scale);
    if (m_Hooks.reportResize)
        m_Hooks.reportResize(pixelsW, pixelsH,
                             m_CurOrientation == kVeltoOrientationUnknown ? kVeltoPortrait : m_CurOrientation);
}

void ViewOrientation::WillRotateTo(int orientation)
{
    // Set before the hook, the notification and the layout that follows, so that the resize report
    // already carries the new orientation.
    m_CurOrientation = orientation;
    if (m_Hooks.orientationChange)
        m_Hooks.orientationChange(orientation);
    ios::NotificationCenter::Default().Post(kVeltoViewWillRotate, this);
}

void ViewOrientation::DidRotate()
{
    // A turn that left the size alone, such as landscape left to landscape right, rebuilds
    // nothing. The repaint follows the new surface and is left out while the game is paused or not
    // ready.
    if (m_RecreateView)
    {
        m_RecreateView = false;
        if (m_Hooks.recreateSurface)
            m_Hooks.recreateSurface();
        if (m_AppReady && !m_Paused && m_Hooks.repaint)
            m_Hooks.repaint();
    }
    ios::NotificationCenter::Default().Post(kVeltoViewDidRotate, this);
}

std::unique_ptr<VeltoViewController> ViewOrientation::CreateRootViewController(int requested)
{
    ++m_ControllersBuilt;
    // Before OS 8 even a single-orientation request gets the autorotating controller, which still
    // answers with just that orientation because SupportedInterfaceOrientations falls through to
    // the request.
    if (m_OSVersion < 8.0f || requested == kVeltoAutoRotation)
        return std::make_unique<VeltoViewController>(0);
    return std::make_unique<VeltoViewController>(ConvertToIosScreenOrientation(requested));
}

void ViewOrientation::CheckOrientationRequest(int requested, bool appReady, bool paused, int enabledMask)
{
    m_AppReady = appReady;
    m_Paused = paused;
    // An engine that has asked for nothing leaves the view as the device turned it.
    if (requested == kVeltoOrientationUnknown)
        return;
    if (requested == kVeltoAutoRotation)
    {
        // This runs every frame, so m_AutoRotation limits the new controller and the turn to the
        // frame where automatic rotation begins. A later fixed request clears the flag and arms it
        // again.
        if (!m_AutoRotation)
        {
            m_Root = CreateRootViewController(requested);
            // The platform re-evaluates: the interface follows the device where the new controller allows.
            if (m_DeviceOrientation != kVeltoOrientationUnknown && m_DeviceOrientation != CurrentInterfaceOrientation() &&
                (m_Root->SupportedInterfaceOrientations(requested, enabledMask) &
                 InterfaceOrientationMask(m_DeviceOrientation)) != 0)
                TurnInterface(m_DeviceOrientation);
        }
        m_AutoRotation = true;
        return;
    }
    // OrientVelto stores the request as the current orientation, so an unchanged request costs
    // nothing on later frames.
    if (requested != m_CurOrientation)
        OrientVelto(requested, requested, appReady, paused);
    m_AutoRotation = false;
}

void ViewOrientation::CreateViewHierarchy(int requested)
{
    if (requested != kVeltoOrientationUnknown)
        m_Root = CreateRootViewController(requested);
}

int ViewOrientation::InterfaceOrientationOf(const VeltoViewController& controller, int requested, int enabledMask) const
{
    return InterfaceOrientationForMask(controller.SupportedInterfaceOrientations(requested, enabledMask));
}

int ViewOrientation::InterfaceOrientationForMask(int mask) const
{
    const int current = CurrentInterfaceOrientation();
    if ((mask & InterfaceOrientationMask(current)) != 0)
        return current;
    for (int o = kVeltoPortrait; o <= kVeltoLandscapeRight; ++o)
        if ((mask & InterfaceOrientationMask(o)) != 0)
            return o;
    // An empty mask matches nothing and keeps the current orientation.
    return current;
}

void ViewOrientation::UpdateOrientationFromController(const VeltoViewController* controller, int requested,
                                                      int enabledMask, bool appReady, bool paused)
{
    if (controller != nullptr)
        UpdateOrientationFromSupported(controller->SupportedInterfaceOrientations(requested, enabledMask), requested,
                                       appReady, paused);
}

void ViewOrientation::UpdateOrientationFromSupported(int supportedMask, int requested, bool appReady, bool paused)
{
    const int orientation = ConvertToVeltoScreenOrientation(InterfaceOrientationForMask(supportedMask));
    if (m_Hooks.orientationChange)
        m_Hooks.orientationChange(orientation);
    OrientVelto(orientation, requested, appReady, paused);
}

void ViewOrientation::OrientVelto(int orientation, int requested, bool appReady, bool paused)
{
    m_AppReady = appReady;
    m_Paused = paused;
    if (appReady && m_Hooks.finishRendering)
        m_Hooks.finishRendering();
    // The platform turns the view: between the portrait and landscape families its axes swap.
    const bool landscape = orientation == kVeltoLandscapeLeft || orientation == kVeltoLandscapeRight;
    // Axes swap only when the shape disagrees with the target: 320 by 568 going to landscape
    // becomes 568 by 320, while a view that is already wide, or square, keeps its size.
    const bool swap = landscape ? m_Width < m_Height : m_Width > m_Height;
    WillRotateTo(orientation);
    // The new root controller answers the engine's request; one that asked for nothing keeps the old one.
    if (requested != kVeltoOrientationUnknown)
        m_Root = CreateRootViewController(requested);
    if (swap)
        LayoutSubviews(m_Height, m_Width);
    DidRotate();
    // Written last, so hooks and notification observers running during the turn still see the
    // previous status-bar orientation.
    m_StatusBar = ConvertToIosScreenOrientation(orientation);
}

bool ViewOrientation::DeviceDidRotate(int orientation, int requested, int enabledMask)
{
    if (orientation < kVeltoPortrait || orientation > kVeltoLandscapeRight)
        return false;
    // Remembered even when the interface refuses to follow, so that a later switch to automatic
    // rotation or AttemptRotationToDeviceOrientation can still turn to it. Codes outside 1 to 4
    // never replace the last known position.
    m_DeviceOrientation = orientation;
    if (orientation == m_CurOrientation)
        return false;
    if (m_Root != nullptr &&
        (m_Root->SupportedInterfaceOrientations(requested, enabledMask) & InterfaceOrientationMask(orientation)) == 0)
        return false;
    TurnInterface(orientation);
    return true;
}

bool ViewOrientation::AttemptRotationToDeviceOrientation(int requested, int enabledMask)
{
    if (m_Root == nullptr || requested != kVeltoAutoRotation)
        return false;
    const int supported = m_Root->SupportedInterfaceOrientations(requested, enabledMask);
    const int current = CurrentInterfaceOrientation();
    if (m_DeviceOrientation != kVeltoOrientationUnknown && m_DeviceOrientation != current &&
        (supported & InterfaceOrientationMask(m_DeviceOrientation)) != 0)
    {
        TurnInterface(m_DeviceOrientation);
        return true;
    }
    // The device's position has already been ruled out, so an orientation that is still allowed
    // stays. With enabledMask 12 the supported mask is 24; a portrait interface on a portrait-held
    // device is no longer covered and turns to landscape left, the first match.
    if (supported == 0 || (supported & InterfaceOrientationMask(current)) != 0)
        return false;
    TurnInterface(InterfaceOrientationForMask(supported));
    return true;
}

int ViewOrientation::CurrentInterfaceOrientation() const
{
    // Until the first turn the interface follows the view's shape.
    return m_StatusBar != 0 ? m_StatusBar : m_Width > m_Height ? kVeltoLandscapeLeft : kVeltoPortrait;
}

void ViewOrientation::TurnInterface(int orientation)
{
    // Unlike OrientVelto, this neither waits for rendering nor updates the ready and paused flags;
    // DidRotate uses the values stored last.
    const bool landscape = orientation == kVeltoLandscapeLeft || orientation == kVeltoLandscapeRight;
    const bool swap = landscape ? m_Width < m_Height : m_Width > m_Height;
    WillRotateTo(orientation);
    if (swap)
        LayoutSubviews(m_Height, m_Width);
    DidRotate();
    m_StatusBar = orientation;
}

void VeltoRegisterMainViewControllerListener(MainViewControllerListener* listener)
{
    if (listener == nullptr)
        return;
    using Answers = bool (MainViewControllerListener::*)() const;
    using Method = void (MainViewControllerListener::*)(const ios::Notification&);
    const std::tuple<Answers, const char*, Method> kPairs[] = {
        {&MainViewControllerListener::RespondsToViewWillAppear, kVeltoMainViewWillAppear,
         &MainViewControllerListener::ViewWillAppear},
        {&MainViewControllerListener::RespondsToViewDidAppear, kVeltoMainViewDidAppear,
         &MainViewControllerListener::ViewDidAppear},
        {&MainViewControllerListener::RespondsToViewWillDisappear, kVeltoMainViewWillDisappear,
         &MainViewControllerListener::ViewWillDisappear},
        {&MainViewControllerListener::RespondsToViewDidDisappear, kVeltoMainViewDidDisappear,
         &MainViewControllerListener::ViewDidDisappear},
    };
    // Each Responds method is asked once, at registration, so later changes to its answer have no
    // effect. The callback holds the bare listener pointer, so the listener must outlive its
    // subscriptions.
    for (const auto& [answers, name, method] : kPairs)
        if ((listener->*answers)())
            ios::NotificationCenter::Default().AddObserver(
                listener, name, [listener, method = method](const ios::Notification& n) { (listener->*method)(n); });
}

void VeltoUnregisterMainViewControllerListener(MainViewControllerListener* listener)
{
    // The listener pointer is the observer key used at registration, so one call covers whichever
    // of the four notifications were subscribed.
    ios::NotificationCenter::Default().RemoveObserver(listener);
}
