// `ContentSizeFitter` (namespace VeltoEngine.UI): sizes its own rect transform, per axis, to the minimum or
// preferred size its layout elements report; a self-controller, so it runs before the groups beside it.
#pragma once

#include "ScriptApi/UI/Layout/LayoutRebuilder.h"
#include "ScriptApi/UI/UIBehaviour.h"

namespace api::ui
{
class ContentSizeFitter : public UIBehaviour, public virtual ILayoutSelfController
{
public:
    enum class FitMode : int32_t
    {
        Unconstrained = 0,
        MinSize = 1,
        PreferredSize = 2,
    };

    static void Describe(zx::ClassBuilder<ContentSizeFitter>& b);

    FitMode get_horizontalFit() { return m_HorizontalFit; }
    void set_horizontalFit(FitMode value);
    FitMode get_verticalFit() { return m_VerticalFit; }
    void set_verticalFit(FitMode value);
    zx::Ref<api::RectTransform> get_rectTransform();

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override { SetDirty(); }
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override { HandleSelfFittingAlongAxis(1); }
    void SetDirty();

    FitMode m_HorizontalFit;
    FitMode m_VerticalFit;
    zx::Ref<api::RectTransform> m_Rect;
    api::DrivenRectTransformTracker m_Tracker;

private:
    void HandleSelfFittingAlongAxis(int32_t axis);
};
} // namespace api::ui
