// The aspect ratio fitter's sizing.
#include "ScriptApi/UI/Layout/AspectRatioFitter.h"

#include <cmath>

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "ScriptApi/UI/Layout/LayoutGroup.h"

namespace api::ui
{
// Sizes a rect transform to an aspect ratio at once, without waiting for a layout pass. The
// setters, when a value really changes, and OnEnable go through SetDirty to UpdateRect, which the
// dimension-change callback also calls. UpdateRect first releases what it drove before, then
// claims and writes the properties of the current mode. A new component starts with mode None and
// ratio 1, so it changes nothing until a mode is chosen.
void AspectRatioFitter::Ctor()
{
    UIBehaviour::Ctor();
    m_AspectMode = AspectMode::None;
    m_AspectRatio = 1.0f;
}

zx::Ref<api::RectTransform> AspectRatioFitter::get_rectTransform()
{
    // Looked up on first use and then cached. The cache is registered as non-serialized, so it is
    // filled again at run time.
    if (!m_Rect)
        m_Rect = GetComponent<api::RectTransform>();
    return m_Rect;
}

void AspectRatioFitter::set_aspectMode(AspectMode value)
{
    if (SetPropertyUtility::SetStruct(m_AspectMode, value))
        SetDirty();
}

void AspectRatioFitter::set_aspectRatio(float value)
{
    if (SetPropertyUtility::SetStruct(m_AspectRatio, value))
        SetDirty();
}

void AspectRatioFitter::OnEnable()
{
    UIBehaviour::OnEnable();
    SetDirty();
}

void AspectRatioFitter::OnDisable()
{
    // Gives up the driven properties before the rebuild is requested, so that layout no longer
    // finds them held by this component.
    m_Tracker.Clear();
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
    UIBehaviour::OnDisable();
}

// Despite the name nothing is deferred: the rect has its new size when this returns.
void AspectRatioFitter::SetDirty()
{
    if (!IsActive())
        return;
    UpdateRect();
}

void AspectRatioFitter::UpdateRect()
{
    if (!IsActive())
        return;
    // Comes before the ratio check and the switch, so a switch to another mode, to None or to an
    // unusable ratio leaves no property claimed from the last run.
    m_Tracker.Clear();
    // A ratio of 0 or a non-number has no rect to give (the derived sides divide by it): the rect stays.
    if (m_AspectRatio == 0.0f || !std::isfinite(m_AspectRatio))
        return;
    zx::Ref<api::RectTransform> rect = get_rectTransform();
    const zx::Ref<api::Object> self(this);
    switch (m_AspectMode)
    {
    case AspectMode::WidthControlsHeight:
        m_Tracker.Add(self, rect, api::DrivenTransformProperties::SizeDeltaY);
        // A width of 300 at ratio 1.5 gives a height of 200. Only the height is written, so a
        // repeated run through the dimension-change callback finds the same width and arrives at
        // the same value.
        rect->SetSizeWithCurrentAnchors(api::RectTransform::Axis::Vertical, rect->get_rect().get_width() / m_AspectRatio);
        break;
    case AspectMode::HeightControlsWidth:
        m_Tracker.Add(self, rect, api::DrivenTransformProperties::SizeDeltaX);
        rect->SetSizeWithCurrentAnchors(api::RectTransform::Axis::Horizontal,
                                        rect->get_rect().get_height() * m_AspectRatio);
        break;
    case AspectMode::FitInParent:
    case AspectMode::EnvelopeParent:
    {
        m_Tracker.Add(self, rect, kDrivenPlacement);
        // The anchors have to be written before the size, because GetSizeDeltaToProduceSize reads
        // them back. Stretched over the parent, they make a size delta of 0 mean the parent's full
        // extent.
        rect->set_anchorMin(api::Vector2(0, 0));
        rect->set_anchorMax(api::Vector2(1, 1));
        rect->set_anchoredPosition(api::Vector2(0, 0));
        const api::Vector2 parent = GetParentSize();
        // The axis left at 0 spans the parent, and just the other one is computed.
        api::Vector2 sizeDelta(0, 0);
        // The first test asks whether the parent is wider than the ratio. For a 200 by 100 parent
        // and ratio 1 it is true: fitting takes the else branch and gets x = 100 - 200 = -100, a
        // 100 by 100 rect, while enveloping gets y = 200 - 100 = 100, a 200 by 200 rect.
        if ((parent.y * m_AspectRatio < parent.x) != (m_AspectMode == AspectMode::FitInParent))
            sizeDelta.y = GetSizeDeltaToProduceSize(parent.x / m_AspectRatio, 1);
        else
            sizeDelta.x = GetSizeDeltaToProduceSize(parent.y * m_AspectRatio, 0);
        rect->set_sizeDelta(sizeDelta);
        break;
    }
    default:
        break;
    }
}

float AspectRatioFitter::GetSizeDeltaToProduceSize(float size, int32_t axis)
{
    zx::Ref<api::RectTransform> rect = get_rectTransform();
    // The size delta is what the rect adds to the span between its anchors. With anchors at 0 and
    // 1 the whole parent size is subtracted; with both anchors at the same point the result is the
    // size itself.
    return size - GetParentSize().get_Item(axis) *
                      (rect->get_anchorMax().get_Item(axis) - rect->get_anchorMin().get_Item(axis));
}

api::Vector2 AspectRatioFitter::GetParentSize() { return get_rectTransform()->GetParentSize(); }

// Mode and ratio are serialized, while the cached rect is not, and the tracker is not registered
// as a field at all.
void AspectRatioFitter::Describe(zx::ClassBuilder<AspectRatioFitter>& b)
{
    b.Implements<ILayoutController>();
    b.Implements<ILayoutSelfController>();
    b.Attribute<api::AddComponentMenu>("Layout/Aspect Ratio Fitter", 142);
    b.Attribute<api::RequireComponent>(zx::ClassOf<api::RectTransform>());
    b.Attribute<api::ExecuteInEditMode>();
    b.Field("m_AspectMode", &AspectRatioFitter::m_AspectMode).Private().SerializeField();
    b.Field("m_AspectRatio", &AspectRatioFitter::m_AspectRatio).Private().SerializeField();
    b.Field("m_Rect", &AspectRatioFitter::m_Rect).Private().NonSerialized();
    b.Method<&AspectRatioFitter::get_aspectMode>("get_aspectMode");
    b.Method<&AspectRatioFitter::set_aspectMode>("set_aspectMode");
    b.Method<&AspectRatioFitter::get_aspectRatio>("get_aspectRatio");
    b.Method<&AspectRatioFitter::set_aspectRatio>("set_aspectRatio");
    b.Method<&AspectRatioFitter::get_rectTransform>("get_rectTransform");
    b.Method<&AspectRatioFitter::SetLayoutHorizontal>("SetLayoutHorizontal").Virtual();
    b.Method<&AspectRatioFitter::SetLayoutVertical>("SetLayoutVertical").Virtual();
    b.Method<&AspectRatioFitter::UpdateRect>("UpdateRect").Private();
    b.Method<&AspectRatioFitter::GetSizeDeltaToProduceSize>("GetSizeDeltaToProduceSize").Private();
    b.Method<&AspectRatioFitter::GetParentSize>("GetParentSize").Private();
    b.Method<&AspectRatioFitter::SetDirty>("SetDirty");
}
} // namespace api::ui
