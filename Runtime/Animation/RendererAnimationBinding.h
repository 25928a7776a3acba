// The renderer's custom curve bindings: material references of its slots ("m_Materials.Array.data[i]",
// custom type 21) and single values of its materials' shader properties ("material._Color.r", type 22).
// Animated property values go into the renderer's own property block, never into shared materials.
#pragma once

#include <string>

#include "Runtime/Animation/GenericAnimationBindingCache.h"

class RendererAnimationBinding final : public VeltoEngine::Animation::IAnimationBinding
{
public:
    enum
    {
        kCustomType = 21
    };
    typedef VeltoEngine::Animation::BoundCurve BoundCurve;
    typedef VeltoEngine::Animation::GenericBinding GenericBinding;

    float GetFloatValue(const BoundCurve&) const override { return 0.0f; }
    void SetFloatValue(const BoundCurve&, float) const override {}
    void SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const override;
    int32_t GetPPtrValue(const BoundCurve& bound) const override;
    bool GenerateBinding(const std::string& attribute, bool isPPtrCurve, GenericBinding& outBinding) const override;
    int32_t BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const override;
};

class RendererMaterialAnimationBinding final : public VeltoEngine::Animation::IAnimationBinding
{
public:
    enum
    {
        kCustomType = 22
    };
    // Bits 30-31 of the attribute.
    enum Kind
    {
        kVectorComponent = 0,
        kColorComponent = 1,
        kFloatProperty = 2,
    };
    typedef VeltoEngine::Animation::BoundCurve BoundCurve;
    typedef VeltoEngine::Animation::GenericBinding GenericBinding;

    float GetFloatValue(const BoundCurve& bound) const override;
    void SetFloatValue(const BoundCurve& bound, float value) const override;
    void SetPPtrValue(const BoundCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const std::string& attribute, bool isPPtrCurve, GenericBinding& outBinding) const override;
    int32_t BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const override;
};

// The bound attribute a binding wrote into a bound curve.
uint32_t GetBoundAttribute(const VeltoEngine::Animation::BoundCurve& bound);

// Called by the renderer class's initialisation and clean-up.
void InitializeRendererAnimationBindingInterface();
void CleanupRendererAnimationBindingInterface();
RendererAnimationBinding* GetRendererAnimationBinding();
RendererMaterialAnimationBinding* GetRendererMaterialAnimationBinding();
