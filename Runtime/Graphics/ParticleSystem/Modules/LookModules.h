// The modules that change how particles look: colour, size and rotation over lifetime and by
// speed. Colour and size multiply the render-time copies; rotation adds angular speed per step.
#pragma once

#include "Runtime/Graphics/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Math/Vector2.h"

// (scale, offset) mapping range.x to 0 and range.y to 1.
inline Vector2f CalculateInverseLerpOffsetScale(const Vector2f& range)
{
    // The ends must differ, or this divides by zero; the CheckConsistency methods of the by-speed
    // modules keep them apart. For (2, 6) the result is (0.25, -0.5): 2 maps to 0 and 6 to 1.
    const float scale = 1.0f / (range.y - range.x);
    return Vector2f(scale, -range.x * scale);
}

// Tints by normalized age. The particles are const here and the result goes into the caller's
// colour array, so stored start colours stay as they were.
class ColorModule : public ParticleSystemModule
{
public:
    ColorModule() : ParticleSystemModule(false) {}
    void Update(const ParticleSystemParticles& ps, ColorRGBA32* colors, size_t fromIndex, size_t toIndex) const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(gradient, "gradient");
    }
    static const char* GetTypeString() { return "ColorModule"; }

    MinMaxGradient gradient;
};

// Samples the gradient by current speed instead of age, so a particle's tint can go back and forth
// as it speeds up or slows down.
class ColorBySpeedModule : public ParticleSystemModule
{
public:
    ColorBySpeedModule() : ParticleSystemModule(false) {}
    void Update(const ParticleSystemParticles& ps, ColorRGBA32* colors, size_t fromIndex, size_t toIndex) const;
    // Lowers range.x until it lies at least 0.001 below range.y, so (5, 2) becomes (1.999, 2).
    // Transfer stores the range unchecked, so this has to run before Update uses loaded values.
    void CheckConsistency();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(gradient, "gradient");
        transfer.Transfer(range, "range");
    }
    static const char* GetTypeString() { return "ColorBySpeedModule"; }

    MinMaxGradient gradient;
    // With the default range the speed itself is the sample time: 0.4 samples at 0.4, and speeds
    // of 1 and above sample the end.
    Vector2f range = Vector2f(0.0f, 1.0f);
};

// Multiplies the caller's size array by the curve at the particle's normalized age; negative curve
// values count as 0.
class SizeModule : public ParticleSystemModule
{
public:
    SizeModule() : ParticleSystemModule(false) {}
    void Update(const ParticleSystemParticles& ps, float* sizes, size_t fromIndex, size_t toIndex) const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(curve, "curve");
    }
    static const char* GetTypeString() { return "SizeModule"; }

    MinMaxCurve curve;
};

class SizeBySpeedModule : public ParticleSystemModule
{
public:
    SizeBySpeedModule() : ParticleSystemModule(false) {}
    void Update(const ParticleSystemParticles& ps, float* sizes, size_t fromIndex, size_t toIndex) const;
    // Same rule as for colour by speed: the upper end stays and the lower one gives way.
    void CheckConsistency();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(curve, "curve");
        transfer.Transfer(range, "range");
    }
    static const char* GetTypeString() { return "SizeBySpeedModule"; }

    MinMaxCurve curve;
    Vector2f range = Vector2f(0.0f, 1.0f);
};

// Has two paths. Update adds the curve value as angular speed for one step, while UpdateProcedural
// adds the whole angle turned since birth straight to the rotation. Using both on the same
// particles would count the turn twice.
class RotationModule : public ParticleSystemModule
{
public:
    RotationModule() : ParticleSystemModule(false) {}
    void Update(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state,
                ParticleSystemParticles& ps, size_t fromIndex, size_t toIndex) const;
    void UpdateProcedural(const ParticleSystemState& state, ParticleSystemParticles& ps) const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(curve, "curve");
    }
    static const char* GetTypeString() { return "RotationModule"; }

    MinMaxCurve curve;
};

// Has only the stepwise path, because its sample time follows the current speed and not the age
// alone.
class RotationBySpeedModule : public ParticleSystemModule
{
public:
    RotationBySpeedModule() : ParticleSystemModule(false) {}
    void Update(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state,
                ParticleSystemParticles& ps, size_t fromIndex, size_t toIndex) const;
    // Raises range.y where needed and leaves range.x as set.
    void CheckConsistency();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(curve, "curve");
        transfer.Transfer(range, "range");
    }
    static const char* GetTypeString() { return "RotationBySpeedModule"; }

    MinMaxCurve curve;
    Vector2f range = Vector2f(0.0f, 1.0f);
};
