// SoftBody2D and SoftBodyPoint2D: the sample's 2D soft body. On the root, SoftBody2D joins the circle bodies
// under it (the centre first, then the ring) with springs and notes when the ring stands on ground; on each
// ring point, SoftBodyPoint2D notes what the point touches.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/List.h"
#include "Platform/Zentrix/String.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Physics2D/ScriptApi/Physics2DClasses.h"

namespace sample
{
const char* const kSoftBody2DClass = "SoftBody2D";
const char* const kSoftBodyPoint2DClass = "SoftBodyPoint2D";

class SoftBody2D : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<SoftBody2D>& b);
    void Ctor();

    // Springs from every ring point to the centre and to the next point, each at the distance it starts at.
    void Start();
    void FixedUpdate();

    // The springs' frequency (Hz) and damping ratio.
    float frequency;
    float dampingRatio;
    // How far below the ring the ground probe looks: the ring points' radius and a margin.
    float probeBelowRing;

    // Run time: the springs made, the fixed steps run and the first step the ring stood on ground (-1: none).
    int32_t springs;
    int32_t fixedSteps;
    int32_t groundedAtStep;

private:
    void Join(zx::Ref<api::Rigidbody2D> from, zx::Ref<api::Rigidbody2D> to);

    zx::Ref<api::Rigidbody2D> m_Centre;
    float m_RingRadius;
};

class SoftBodyPoint2D : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<SoftBodyPoint2D>& b);
    void Ctor();
    void OnCollisionEnter2D(zx::Ref<api::Collision2D> collision);

    // Run time: the names of the objects the point has touched, each once, in order.
    zx::Ref<zx::List<zx::Ref<zx::String>>> touched;
};

void RegisterSoftBody2D();
} // namespace sample
