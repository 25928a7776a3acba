// `LayoutElement` (namespace VeltoEngine.UI): stored layout values of its rect transform that win over those
// of graphics and groups on the same game object (priority 1), or the choice to leave the parent's layout.
#pragma once

#include "ScriptApi/UI/Layout/LayoutRebuilder.h"
#include "ScriptApi/UI/UIBehaviour.h"

namespace api::ui
{
// Hands stored values straight to the layout passes: the getters return fields, and the calculate
// methods are empty because nothing needs measuring. The setters share Set, which calls SetDirty
// only when the stored value changed, so repeating a value costs no rebuild. Parent changes and
// animation call SetDirty themselves, as they do not pass through a setter.
class LayoutElement : public UIBehaviour, public virtual ILayoutElement, public virtual ILayoutIgnorer
{
public:
    static void Describe(zx::ClassBuilder<LayoutElement>& b);
    void Ctor();

    bool get_ignoreLayout() override { return m_IgnoreLayout; }
    virtual void set_ignoreLayout(bool value) { Set(m_IgnoreLayout, value); }
    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float get_minWidth() override { return m_MinWidth; }
    virtual void set_minWidth(float value) { Set(m_MinWidth, value); }
    float get_minHeight() override { return m_MinHeight; }
    virtual void set_minHeight(float value) { Set(m_MinHeight, value); }
    float get_preferredWidth() override { return m_PreferredWidth; }
    virtual void set_preferredWidth(float value) { Set(m_PreferredWidth, value); }
    float get_preferredHeight() override { return m_PreferredHeight; }
    virtual void set_preferredHeight(float value) { Set(m_PreferredHeight, value); }
    float get_flexibleWidth() override { return m_FlexibleWidth; }
    virtual void set_flexibleWidth(float value) { Set(m_FlexibleWidth, value); }
    float get_flexibleHeight() override { return m_FlexibleHeight; }
    virtual void set_flexibleHeight(float value) { Set(m_FlexibleHeight, value); }
    // Being constant, it cannot rank two layout elements on the same object against each other.
    int32_t get_layoutPriority() override { return 1; }

    void OnEnable() override;
    void OnDisable() override;
    // Runs while the old parent is still in place, so that parent's layout is marked; the callback
    // below does the same for the new parent.
    void OnBeforeTransformParentChanged() override { SetDirty(); }
    void OnTransformParentChanged() override { SetDirty(); }
    void OnDidApplyAnimationProperties() override { SetDirty(); }
    void SetDirty();

    // Writing these fields directly skips the rebuild request that the setters make.
    bool m_IgnoreLayout;
    float m_MinWidth;
    float m_MinHeight;
    float m_PreferredWidth;
    float m_PreferredHeight;
    float m_FlexibleWidth;
    float m_FlexibleHeight;

private:
    template <class T> void Set(T& field, T value)
    {
        if (SetPropertyUtility::SetStruct(field, value))
            SetDirty();
    }
};
} // namespace api::ui
