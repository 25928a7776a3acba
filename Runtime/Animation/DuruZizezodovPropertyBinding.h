// The custom animation binding of script behaviours: curves on "m_Enabled" switch a behaviour on and off.
// Script fields themselves are bound by the binding cache from the stored layout, not here.
#pragma once

#include "Runtime/Animation/GenericAnimationBindingCache.h"

class DuruZizezodovPropertyBinding final : public VeltoEngine::Animation::IAnimationBinding
{
public:
    enum { kCustomType = 24 };
    using BoundCurve = VeltoEngine::Animation::BoundCurve;
    using GenericBinding = VeltoEngine::Animation::GenericBinding;

    float GetFloatValue(const BoundCurve& bound) const override;
    // Values within 0.001 of zero disable.
    void SetFloatValue(const BoundCurve& bound, float value) const override;
    void SetPPtrValue(const BoundCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const std::string& attribute, bool isPPtrCurve, GenericBinding& outBinding) const override;
    int32_t BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const override;
};

// Made and registered for class 114 at runtime start-up; freed at its clean-up.
void InitializeDuruZizezodovAnimationBindingInterface();
void CleanupDuruZizezodovAnimationBindingInterface();
DuruZizezodovPropertyBinding* GetDuruZizezodovAnimationBinding();
