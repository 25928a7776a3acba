// The main view's rotation and the view controllers that decide which interface orientations the platform
// may rotate to: automatic rotation among the enabled orientations, or one orientation the engine fixes.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Platform/iOS/NotificationCenter.h"

// The engine's orientation codes; 1 to 4 equal the platform's interface orientations.
enum VeltoOrientation
{
    kVeltoOrientationUnknown = 0,
    kVeltoPortrait = 1,
    kVeltoPortraitUpsideDown = 2,
    kVeltoLandscapeLeft = 3,
    kVeltoLandscapeRight = 4,
    kVeltoAutoRotation = 5,
};

extern const char* const kVeltoViewWillRotate;
extern const char* const kVeltoViewDidRotate;
extern const char* const kVeltoMainViewWillAppear;
extern const char* const kVeltoMainViewDidAppear;
extern const char* const kVeltoMainViewWillDisappear;
extern const char* const kVeltoMainViewDidDisappear;

// Engine code 1 to 4 unchanged, anything else portrait.
int ConvertToIosScreenOrientation(int orientation);
// Platform code 1 to 4 unchanged with its enabled bit (1, 2, 4, 8), anything else portrait with bit 1.
int ConvertToVeltoScreenOrientation(int platformOrientation, int* enabledBit = nullptr);
// The platform's mask of one orientation (2, 4, 8, 16); portrait's for anything else.
int InterfaceOrientationMask(int orientation);

// A view's transform without translation, as the platform composes them: a point (x, y) maps to
// (x·a + y·c, x·b + y·d); on screen (y down) a positive turn is clockwise.
struct ViewTransform
{
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f;
    bool operator==(const ViewTransform& o) const { return a == o.a && b == o.b && c == o.c && d == o.d; }
};
// `first` then `second`.
ViewTransform ConcatTransforms(const ViewTransform& first, const ViewTransform& second);
ViewTransform InvertTransform(const ViewTransform& t);
// Identity for portrait, a half turn for upside down, a quarter turn for landscape left, a quarter turn
// back for landscape right, identity for anything else. Exact: the quarter turns hold 0 and ±1 only.
ViewTransform TransformForOrientation(int orientation);
// The inverse of `from`'s transform followed by `to`'s.
ViewTransform TransformBetweenOrientations(int from, int to);
// Turns a view laid out under a controller in `controllerOrientation` so that its content stands in
// `orientation`: from OS 8 the turn between the two, before it the orientation's own transform; the
// bounds follow the change of transform.
void OrientView(int controllerOrientation, float osVersion, ViewTransform& transform, float& width, float& height,
                int orientation);

// A root view controller: autorotating (it answers what the engine requests) or fixed to one orientation.
class VeltoViewController
{
public:
    // 0: the autorotating controller; 1 to 4: the one-orientation controller.
    explicit VeltoViewController(int fixedOrientation) : m_Fixed(fixedOrientation) {}
    int GetFixedOrientation() const { return m_Fixed; }
    bool ShouldAutorotate() const { return true; }
    // `requested` the engine's request, `enabledMask` its enabled orientations (bits 1, 2, 4, 8).
    int SupportedInterfaceOrientations(int requested, int enabledMask) const;
    // The Info.plist's "UIStatusBarHidden" (true when absent), read once.
    bool PrefersStatusBarHidden() const;
    // 1 (light content) for a "UIStatusBarStyle" of black opaque or black translucent, else 0; read once.
    int PreferredStatusBarStyle() const;
    // Forgets the status-bar answers read so far (a new bundle's dictionary).
    static void ResetStatusBarAnswers();

private:
    int m_Fixed;
};

// What the orientation logic asks of the view's surroundings.
struct ViewOrientationHooks
{
    std::function<void()> recreateSurface;
    std::function<void()> repaint;
    // The size in pixels and the orientation reported to the engine.
    std::function<void(int width, int height, int orientation)> reportResize;
    // The render plug-ins hear of the content's new orientation.
    std::function<void(int orientation)> orientationChange;
    // Pending GPU work completes before a forced turn of a running game.
    std::function<void()> finishRendering;
};

// The main view's size tracking and rotation hooks, and the enforcement of the engine's request.
class ViewOrientation
{
public:
    ViewOrientation(ViewOrientationHooks hooks, float osVersion) : m_Hooks(std::move(hooks)), m_OSVersion(osVersion) {}

    // The platform laid the view out at this size in points.
    void LayoutSubviews(float width, float height);
    void OnUpdateSurfaceSize(float width, float height);
    void SetContentScale(float scale) { m_Scale = scale; }
    void WillRotateTo(int orientation);
    void DidRotate();
    int GetContentOrientation() const { return m_CurOrientation; }
    bool IsRecreatePending() const { return m_RecreateView; }
    // Size of the view in points: a rotation that swaps the orientation's axes swaps them.
    float GetWidth() const { return m_Width; }
    float GetHeight() const { return m_Height; }

    // Once per frame: the engine's requested orientation (`enabledMask` its enabled orientations, bits 1,
    // 2, 4, 8).
    void CheckOrientationRequest(int requested, bool appReady, bool paused, int enabledMask = 15);
    // The view hierarchy is built: the first root controller for the engine's request (none while the
    // engine has asked for nothing).
    void CreateViewHierarchy(int requested);
    // The interface orientation the platform gives `controller`: the current one when the controller
    // supports it, else the first it supports (portrait, upside down, landscape left, landscape right).
    int InterfaceOrientationOf(const VeltoViewController& controller, int requested, int enabledMask) const;
    // The same for a controller that supports the orientations of the platform mask `supportedMask`.
    int InterfaceOrientationForMask(int supportedMask) const;
    // The content takes `controller`'s interface orientation: the plug-ins hear of it and the view is
    // turned to it, with a new root controller for `requested`. Nothing without a controller.
    void UpdateOrientationFromController(const VeltoViewController* controller, int requested, int enabledMask,
                                         bool appReady, bool paused);
    // The same for a controller that supports the orientations of the platform mask `supportedMask`.
    void UpdateOrientationFromSupported(int supportedMask, int requested, bool appReady, bool paused);
    // The device turned to `orientation` (1 to 4): the interface follows when the root controller
    // supports it (`requested` and `enabledMask` as for its answer); without a root controller it always
    // does. False when the interface stays as it is.
    bool DeviceDidRotate(int orientation, int requested, int enabledMask);
    // The platform re-evaluates the interface orientation (the enabled orientations changed): under
    // automatic rotation the interface turns to how the device is held when the root controller now
    // allows it, or away from an orientation it no longer allows. True when it turned.
    bool AttemptRotationToDeviceOrientation(int requested, int enabledMask);
    VeltoViewController* GetRootController() const { return m_Root.get(); }
    int GetControllersBuilt() const { return m_ControllersBuilt; }
    int GetStatusBarOrientation() const { return m_StatusBar; }

private:
    std::unique_ptr<VeltoViewController> CreateRootViewController(int requested);
    int CurrentInterfaceOrientation() const;
    // The interface turns to `orientation` as the platform turns it (no new controller).
    void TurnInterface(int orientation);
    void OrientVelto(int orientation, int requested, bool appReady, bool paused);

    ViewOrientationHooks m_Hooks;
    float m_OSVersion;
    float m_Scale = 1.0f;
    float m_Width = 0.0f, m_Height = 0.0f;
    float m_SurfaceW = 0.0f, m_SurfaceH = 0.0f;
    int m_CurOrientation = kVeltoOrientationUnknown;
    // How the device is held: the view's first shape, then every turn of the device.
    int m_DeviceOrientation = kVeltoOrientationUnknown;
    bool m_RecreateView = false;
    bool m_AutoRotation = false;
    bool m_AppReady = false;
    bool m_Paused = false;
    std::unique_ptr<VeltoViewController> m_Root;
    int m_ControllersBuilt = 0;
    int m_StatusBar = 0;
};

// A main-view listener answers some of the four appearance methods; only those are subscribed.
class MainViewControllerListener
{
public:
    virtual ~MainViewControllerListener() = default;
    virtual bool RespondsToViewWillAppear() const { return false; }
    virtual bool RespondsToViewDidAppear() const { return false; }
    virtual bool RespondsToViewWillDisappear() const { return false; }
    virtual bool RespondsToViewDidDisappear() const { return false; }
    virtual void ViewWillAppear(const ios::Notification&) {}
    virtual void ViewDidAppear(const ios::Notification&) {}
    virtual void ViewWillDisappear(const ios::Notification&) {}
    virtual void ViewDidDisappear(const ios::Notification&) {}
};
void VeltoRegisterMainViewControllerListener(MainViewControllerListener* listener);
void VeltoUnregisterMainViewControllerListener(MainViewControllerListener* listener);
