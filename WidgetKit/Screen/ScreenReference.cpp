// The shared reference rectangle of the screen anchor and the stretch.
#include "WidgetKit/Screen/ScreenReference.h"

#include <cmath>

#include "Runtime/Camera/ScriptApi/ScreenClasses.h"
#include "Runtime/Export/ScriptApi/Transform.h"
#include "WidgetKit/Internal/ZUDAMath.h"
#include "WidgetKit/Widgets/UIPanel.h"
#include "WidgetKit/Widgets/UIRoot.h"
#include "WidgetKit/Widgets/UIWidget.h"

namespace kit
{
namespace
{
api::Rect RectOfBounds(const api::Bounds& b)
{
    const api::Vector3 min = b.get_min();
    const api::Vector3 size = b.get_size();
    return api::Rect(min.x, min.y, size.x, size.y);
}
} // namespace

ScreenReference FindScreenReference(zx::Ref<api::GameObject> container, zx::Ref<api::Camera> uiCamera,
                                    zx::Ref<UIRoot> root, zx::Ref<api::Transform> boundsParent)
{
    ScreenReference ref;
    if (container)
    {
        if (zx::Ref<UIWidget> widget = container->GetComponent<UIWidget>())
        {
            ref.kind = ScreenReference::Kind::Widget;
            ref.rect = RectOfBounds(widget->CalculateBounds(boundsParent));
            return ref;
        }
        if (zx::Ref<UIPanel> panel = container->GetComponent<UIPanel>())
        {
            ref.kind = ScreenReference::Kind::Panel;
            ref.panel = panel;
            if (panel->get_clipping() == Clipping::None)
            {
                const float width = static_cast<float>(api::Screen::get_width());
                const float height = static_cast<float>(api::Screen::get_height());
                // The screen in the root's virtual pixels, centred on the origin.
                float ratio = 0.5f;
                if (root && height > 0.0f)
                    ratio = static_cast<float>(root->get_activeHeight()) / height * 0.5f;
                ref.rect = api::Rect(-width * ratio, -height * ratio, width * ratio * 2.0f, height * ratio * 2.0f);
            }
            else
            {
                const api::Vector4 clip = panel->get_finalClipRegion();
                ref.rect = api::Rect(clip.x - clip.z * 0.5f, clip.y - clip.w * 0.5f, clip.z, clip.w);
            }
            return ref;
        }
        ref.kind = ScreenReference::Kind::Widgets;
        zx::Ref<api::Transform> content = container->get_transform();
        ref.rect = RectOfBounds(boundsParent ? ZUDAMath::CalculateRelativeWidgetBounds(boundsParent, content)
                                             : ZUDAMath::CalculateRelativeWidgetBounds(content));
        return ref;
    }
    if (uiCamera)
    {
        ref.kind = ScreenReference::Kind::Camera;
        ref.rect = uiCamera->get_pixelRect();
    }
    return ref;
}

void TakeWidgetContainer(zx::Ref<api::GameObject>& container, zx::Ref<UIWidget>& widgetContainer)
{
    if (!container && widgetContainer)
    {
        container = widgetContainer->get_gameObject();
        widgetContainer = nullptr;
    }
}

float RoundHalfAwayFromZero(float value)
{
    return std::round(value);
}

bool IsFiniteVector(const api::Vector2& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}
} // namespace kit
