// The custom animation binding of sprite renderers: object-reference curves on "m_Sprite" swap the sprite.
// Float curves are not served.
#pragma once

#include "Runtime/Animation/GenericAnimationBindingCache.h"

class SpriteRendererAnimationBinding final : public VeltoEngine::Animation::IAnimationBinding
{
public:
    enum { kCustomType = 23 };
    using BoundCurve = VeltoEngine::Animation::BoundCurve;
    using GenericBinding = VeltoEngine::Animation::GenericBinding;

    float GetFloatValue(const BoundCurve&) const override { return 0.0f; }
    void SetFloatValue(const BoundCurve&, float) const override {}
    void SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const override;
    int32_t GetPPtrValue(const BoundCurve& bound) const override;
    bool GenerateBinding(const std::string& attribute, bool isPPtrCurve, GenericBinding& outBinding) const override;
    // The class of the bound values: Sprite.
    int32_t BindValue(Object&, const GenericBinding&, BoundCurve&) const override;
};

// Made and registered for class 212 at runtime start-up; freed at its clean-up.
void InitializeSpriteRendererAnimationBinding();
void CleanupSpriteRendererAnimationBinding();
