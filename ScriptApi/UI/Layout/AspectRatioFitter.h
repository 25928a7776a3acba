// `AspectRatioFitter` (namespace VeltoEngine.UI): keeps its own rect transform at a width-to-height ratio,
// deriving one side from the other or fitting inside or covering its parent, whenever its size changes.
#pragma once

#include "ScriptApi/UI/Layout/LayoutRebuilder.h"
#include "ScriptApi/UI/UIBehaviour.h"

namespace api::ui
{
class AspectRatioFitter : public UIBehaviour, public virtual ILayoutSelfController
{
public:
    enum class AspectMode : int32_t
    {
        None = 0,
        WidthControlsHeight = 1,
        HeightControlsWidth = 2,
        FitInParent = 3,
        EnvelopeParent = 4,
    };

    static void Describe(zx::ClassBuilder<AspectRatioFitter>& b);
    void Ctor();

    AspectMode get_aspectMode() { return m_AspectMode; }
    void set_aspectMode(AspectMode value);
    float get_aspectRatio() { return m_AspectRatio; }
    void set_aspectRatio(float value);
    zx::Ref<api::RectTransform> get_rectTransform();

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override { UpdateRect(); }
    // The fitter works outside the rebuild passes; as a controller it still makes its rect a layout root.
    void SetLayoutHorizontal() override {}
    void SetLayoutVertical() override {}
    void SetDirty();

    AspectMode m_AspectMode;
    float m_AspectRatio;
    zx::Ref<api::RectTransform> m_Rect;
    api::DrivenRectTransformTracker m_Tracker;

private:
    void UpdateRect();
    float GetSizeDeltaToProduceSize(float size, int32_t axis);
    api::Vector2 GetParentSize();
};
} // namespace api::ui
