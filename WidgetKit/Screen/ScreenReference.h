// The reference rectangle the screen anchor and the stretch follow: a container's widget, a panel (the
// screen in virtual pixels when it does not clip, else its clip region), the widgets under any other
// container, or a camera's pixel rectangle.
#pragma once

#include "Runtime/Camera/ScriptApi/CameraClasses.h"
#include "Runtime/Export/ScriptApi/Bounds.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "WidgetKit/Interaction/UICamera.h"

namespace kit
{
class UIPanel;
class UIRoot;
class UIWidget;

struct ScreenReference
{
    enum class Kind
    {
        None,
        Widget,
        Panel,
        Widgets,
        Camera,
    };
    Kind kind = Kind::None;
    api::Rect rect;
    // The container's panel in the panel case.
    zx::Ref<UIPanel> panel;
};

// `boundsParent` is the transform a widget container's bounds are taken relative to (the anchor takes the
// container's parent, the stretch its own object's parent).
ScreenReference FindScreenReference(zx::Ref<api::GameObject> container, zx::Ref<api::Camera> uiCamera,
                                    zx::Ref<UIRoot> root, zx::Ref<api::Transform> boundsParent);

// A widget stored in the older `widgetContainer` field: its object becomes the container, once.
void TakeWidgetContainer(zx::Ref<api::GameObject>& container, zx::Ref<UIWidget>& widgetContainer);

// `follower`'s ScreenSizeChanged joins the UI camera's screen-resize event; StopFollowingScreenResize takes
// it off again.
template<class T>
void FollowScreenResize(T* follower)
{
    using Resize = UICamera::OnScreenResize;
    UICamera::onScreenResize =
        Resize::Combine(UICamera::onScreenResize, Resize::template Bind<&T::ScreenSizeChanged>(zx::Ref<T>(follower)));
}
template<class T>
void StopFollowingScreenResize(T* follower)
{
    using Resize = UICamera::OnScreenResize;
    UICamera::onScreenResize =
        Resize::Remove(UICamera::onScreenResize, Resize::template Bind<&T::ScreenSizeChanged>(zx::Ref<T>(follower)));
}

// Nearest whole number, halves away from zero.
float RoundHalfAwayFromZero(float value);
bool IsFiniteVector(const api::Vector2& v);
} // namespace kit
