// The animated-property components' copies and the snapshot point's tag.
#include "WidgetKit/Widgets/AnimatedProperties.h"

#include <climits>
#include <cmath>

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/GameObject.h"
#include "WidgetKit/Widgets/UIPanel.h"
#include "WidgetKit/Widgets/UIWidget.h"

namespace kit
{
namespace
{
// Nearest whole number, halves away from zero; a damaged value (NaN) gives none.
bool AnimatedDimension(float value, int32_t& out)
{
    if (std::isnan(value))
        return false;
    const float rounded = std::round(value);
    out = rounded >= static_cast<float>(INT_MAX) ? INT_MAX
          : rounded <= static_cast<float>(INT_MIN) ? INT_MIN
                                                   : static_cast<int32_t>(rounded);
    return true;
}
} // namespace

void AnimatedAlpha::Describe(zx::ClassBuilder<AnimatedAlpha>& b)
{
    b.Attribute<api::ExecuteInEditMode>();
    b.Field("alpha", &AnimatedAlpha::alpha).Public().Attribute<api::RangeAttribute>(0.0f, 1.0f);
    b.Field("mWidget", &AnimatedAlpha::mWidget).NonSerialized();
    b.Field("mPanel", &AnimatedAlpha::mPanel).NonSerialized();
}

void AnimatedAlpha::OnEnable()
{
    mWidget = GetComponent<UIWidget>();
    mPanel = GetComponent<UIPanel>();
    LateUpdate();
}

void AnimatedAlpha::LateUpdate()
{
    if (mWidget)
        mWidget->set_alpha(alpha);
    if (mPanel)
        mPanel->set_alpha(alpha);
}

void AnimatedColor::Describe(zx::ClassBuilder<AnimatedColor>& b)
{
    b.Attribute<api::ExecuteInEditMode>();
    b.Attribute<api::RequireComponent>(zx::ClassOf<UIWidget>());
    b.Field("color", &AnimatedColor::color).Public();
    b.Field("mWidget", &AnimatedColor::mWidget).NonSerialized();
}

void AnimatedColor::OnEnable()
{
    mWidget = GetComponent<UIWidget>();
    LateUpdate();
}

void AnimatedColor::LateUpdate()
{
    if (mWidget)
        mWidget->set_color(color);
}

void AnimatedWidget::Describe(zx::ClassBuilder<AnimatedWidget>& b)
{
    b.Attribute<api::ExecuteInEditMode>();
    b.Field("width", &AnimatedWidget::width).Public();
    b.Field("height", &AnimatedWidget::height).Public();
    b.Field("mWidget", &AnimatedWidget::mWidget).NonSerialized();
}

void AnimatedWidget::Ctor()
{
    width = 1.0f;
    height = 1.0f;
}

void AnimatedWidget::OnEnable()
{
    mWidget = GetComponent<UIWidget>();
    LateUpdate();
}

void AnimatedWidget::LateUpdate()
{
    if (!mWidget)
        return;
    int32_t value = 0;
    if (AnimatedDimension(width, value))
        mWidget->set_width(value);
    if (AnimatedDimension(height, value))
        mWidget->set_height(value);
}

void UISnapshotPoint::Describe(zx::ClassBuilder<UISnapshotPoint>& b)
{
    b.Attribute<api::ExecuteInEditMode>();
    b.Attribute<api::AddComponentMenu>("ZUDA/Internal/Snapshot Point");
    b.Field("isOrthographic", &UISnapshotPoint::isOrthographic).Public();
    b.Field("nearClip", &UISnapshotPoint::nearClip).Public();
    b.Field("farClip", &UISnapshotPoint::farClip).Public();
    b.Field("fieldOfView", &UISnapshotPoint::fieldOfView).Public().Attribute<api::RangeAttribute>(10.0f, 80.0f);
    b.Field("orthoSize", &UISnapshotPoint::orthoSize).Public();
    b.Field("thumbnail", &UISnapshotPoint::thumbnail).Public();
}

void UISnapshotPoint::Ctor()
{
    isOrthographic = true;
    nearClip = -100.0f;
    farClip = 100.0f;
    fieldOfView = 35;
    orthoSize = 30.0f;
}

void UISnapshotPoint::Start()
{
    zx::Ref<zx::String> editorOnly = zx::Str("EditorOnly");
    if (!zx::String::Equals(get_gameObject()->get_tag(), editorOnly))
        get_gameObject()->set_tag(editorOnly);
}
} // namespace kit
