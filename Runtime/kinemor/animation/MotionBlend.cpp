// Motion output blending over the delta, motion, previous and target field groups.
#include "Runtime/kinemor/animation/MotionBlend.h"

#include <algorithm>
#include <cmath>

#include "Runtime/kinemor/math/LinearScaleBlend.h"

namespace kinemor
{
namespace animation
{
using math::float1;
using math::float4;
using math::xform;

namespace
{
// Which field groups an operation touches.
struct MotionGroups
{
    // Copy, blend and override all build these flags from the same three arguments, so they agree
    // on which transforms they may write.
    bool delta, motion, previous, target;

    MotionGroups(bool hasRootMotion, bool isHuman, const human::HumanPoseMask& mask)
    {
        const bool root = isHuman && mask.test(human::kMaskRootIndex);
        // Either source is enough here: a human mask with the body root but no root motion gives
        // delta and target, while motion stays off.
        delta = hasRootMotion || root;
        motion = hasRootMotion;
        previous = isHuman && human::MaskHasLegs(mask);
        target = root;
    }

    // Calls f on every transform of every touched group, of each record given.
    template<class F>
    void ForEach(MotionOutput& out, const MotionOutput& in, F f) const
    {
        if (delta)
            f(out.m_DX, in.m_DX);
        if (motion)
        {
            f(out.m_MotionX, in.m_MotionX);
            f(out.m_MotionStartX, in.m_MotionStartX);
            f(out.m_MotionStopX, in.m_MotionStopX);
        }
        if (previous)
        {
            f(out.m_PrevRootX, in.m_PrevRootX);
            f(out.m_PrevLeftFootX, in.m_PrevLeftFootX);
            f(out.m_PrevRightFootX, in.m_PrevRightFootX);
        }
        if (target)
            f(out.m_TargetX, in.m_TargetX);
    }
};
} // namespace

void MotionOutputClear(MotionOutput& output)
{
    output = MotionOutput();
}

void MotionOutputCopy(MotionOutput& destination, const MotionOutput& source, bool hasRootMotion, bool isHuman,
                      const human::HumanPoseMask& mask)
{
    const MotionGroups groups(hasRootMotion, isHuman, mask);
    groups.ForEach(destination, source, [](xform& to, const xform& from) { to = from; });
    // The gravity weight is a scalar that ForEach doesn't visit, so each operation handles it
    // separately under the delta flag.
    if (groups.delta)
        destination.m_GravityWeight = source.m_GravityWeight;
}

// Sums the weighted inputs, then normalizes the touched rotations. The output is cleared before
// any input is read, so it must not be one of the inputs. With a count of zero, touched groups end
// as identity and the gravity weight as 0.
void MotionOutputBlend(MotionOutput& output, const MotionOutput* const* inputs, const float* weights, uint32_t count,
                       bool hasRootMotion, bool isHuman, const human::HumanPoseMask& mask)
{
    // Untouched groups keep these zero rotations: a layer that contributes nothing to a group says so.
    const xform zero(float4(0, 0, 0, 0), float4(0, 0, 0, 0), float4(1, 1, 1, 1));
    output.m_DX = output.m_MotionX = output.m_MotionStartX = output.m_MotionStopX = zero;
    output.m_PrevRootX = output.m_PrevLeftFootX = output.m_PrevRightFootX = output.m_TargetX = zero;
    output.m_GravityWeight = 0;

    const MotionGroups groups(hasRootMotion, isHuman, mask);
    float sum = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const float w = weights[i];
        sum += w;
        groups.ForEach(output, *inputs[i], [w](xform& to, const xform& from) {
            to.t += from.t * float1(w);
            // q and -q are the same rotation, so an input in the opposite hemisphere is
            // subtracted; otherwise q and -q at 0.5 each would cancel to zero. The first input
            // meets a zero sum, whose dot of 0 keeps the sign.
            const float signedWeight = math::dot(to.q, from.q).tofloat() < 0 ? -w : w;
            to.q += from.q * float1(signedWeight);
        });
        if (groups.delta)
            output.m_GravityWeight += w * inputs[i]->m_GravityWeight;
    }
    // Identity fills the missing rotation weight: weights 0.25 and 0.25 add 0.5 to w, and a sum of
    // 1 or more adds nothing. Translations get no such filler and simply stay scaled down.
    const float4 rest(0, 0, 0, std::clamp(1 - sum, 0.0f, 1.0f));
    groups.ForEach(output, output, [&rest](xform& to, const xform&) { to.q = math::normalize(to.q + rest); });
    // Unlike the translations, this becomes a true average: values 1 and 0 at weights 0.25 each
    // give 0.25 / 0.5 = 0.5.
    if (groups.delta && sum > 0)
        output.m_GravityWeight /= sum;
}

void MotionAddOverrideLayer(MotionOutput& output, const MotionOutput& layer, float weight, bool hasRootMotion,
                            bool isHuman, const human::HumanPoseMask& mask)
{
    // NaN counts as full weight and must be caught here, because the test below would treat it as
    // no weight.
    if (weight >= 1 || std::isnan(weight))
    {
        MotionOutputCopy(output, layer, hasRootMotion, isHuman, mask);
        return;
    }
    // No weight leaves the output exactly as it is (a blend would still renormalize its rotations).
    if (!(weight > 0))
        return;
    const MotionGroups groups(hasRootMotion, isHuman, mask);
    groups.ForEach(output, layer, [weight](xform& to, const xform& from) { to = lsb::xformBlend(to, from, float1(weight)); });
    // Linear step toward the layer: from 0.2 to 1.0 at weight 0.25 gives 0.4.
    if (groups.delta)
        output.m_GravityWeight += (layer.m_GravityWeight - output.m_GravityWeight) * weight;
}
} // namespace animation
} // namespace kinemor
