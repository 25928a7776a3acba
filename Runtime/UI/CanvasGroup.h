// UI::CanvasGroup: fades and gates a subtree of a canvas. Its alpha multiplies into every canvas renderer
// below it; its interaction flags are read by the script-side UI.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"

namespace UI
{
class CanvasGroup : public Behaviour
{
public:
    typedef Behaviour Super;

    CanvasGroup(ObjectMemLabel label, ObjectCreationMode mode);
    ~CanvasGroup() override;

    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kCanvasGroupClassID; }
    int GetClassIDVirtualInternal() const override { return kCanvasGroupClassID; }
    static void InitializeClass();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    float GetAlpha() const { return m_Alpha; }
    void SetAlpha(float alpha);
    bool GetInteractable() const { return m_Interactable; }
    void SetInteractable(bool value) { m_Interactable = value; }
    bool GetBlocksRaycasts() const { return m_BlocksRaycasts; }
    void SetBlocksRaycasts(bool value) { m_BlocksRaycasts = value; }
    bool GetIgnoreParentGroups() const { return m_IgnoreParentGroups; }
    void SetIgnoreParentGroups(bool value);

    // Tells the renderers of the subtree that their inherited alpha changed (only while active).
    void SendCanvasGroupChanged();

private:
    float m_Alpha;
    bool m_Interactable;
    bool m_BlocksRaycasts;
    bool m_IgnoreParentGroups;
};

// The product of the enabled groups' alphas from `transform` up to, not including, `stop` (the root when
// null), times `alphaAbove`; a group that ignores its parents ends the walk and `alphaAbove` is not applied.
float CalculateNestedAlpha(Transform* transform, Transform* stop, float alphaAbove);

void RegisterClass_CanvasGroup();
} // namespace UI
