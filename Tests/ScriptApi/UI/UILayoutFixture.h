// Fixture of the layout components: the graphics fixture with children sized by layout elements, and each
// child's place read back as insets from its parent's left and top edges.
#pragma once

#include "ScriptApi/UI/Layout/LayoutElement.h"
#include "ScriptApi/UI/Layout/LayoutGroup.h"
#include "Tests/ScriptApi/UI/UIGraphicFixture.h"

class UILayoutFixture : public UIGraphicFixture
{
protected:
    struct Sizes
    {
        float min, preferred, flexible;
    };
    static constexpr Sizes kUnset = {-1, -1, -1};

    // A child of `parent` whose layout element reports `width` and `height`.
    zx::Ref<api::RectTransform> NewElement(const char* name, zx::Ref<api::RectTransform> parent, Sizes width,
                                           Sizes height = kUnset)
    {
        zx::Ref<api::RectTransform> rect = NewRect(name, parent->get_gameObject(), api::Vector2(10, 10));
        zx::Ref<api::ui::LayoutElement> element = Add<api::ui::LayoutElement>(rect->get_gameObject());
        element->set_minWidth(width.min);
        element->set_preferredWidth(width.preferred);
        element->set_flexibleWidth(width.flexible);
        element->set_minHeight(height.min);
        element->set_preferredHeight(height.preferred);
        element->set_flexibleHeight(height.flexible);
        return rect;
    }

    // The distance of the child's near edge (left on axis 0, top on axis 1) from its parent's.
    static float Inset(zx::Ref<api::RectTransform> child, int32_t axis)
    {
        zx::Ref<api::RectTransform> parent = zx::As<api::RectTransform>(child->get_parent());
        const api::Rect own = child->get_rect(), outer = parent->get_rect();
        const api::Vector3 at = child->get_localPosition();
        return axis == 0 ? at.x + own.get_xMin() - outer.get_xMin() : outer.get_yMax() - (at.y + own.get_yMax());
    }
    static float Width(zx::Ref<api::RectTransform> rect) { return rect->get_rect().get_width(); }
    static float Height(zx::Ref<api::RectTransform> rect) { return rect->get_rect().get_height(); }

    // Queues `root` and runs one canvas update.
    void Relayout(zx::Ref<api::RectTransform> root)
    {
        api::ui::LayoutRebuilder::MarkLayoutForRebuild(root);
        Update();
    }
};
