// The anchor probe's anchoring and corners.
#include "Tools/SampleScripts/AnchorProbe.h"

#include "Platform/Zentrix/Runtime.h"
#include "Tools/SampleScripts/SampleScripts.h"

namespace sample
{
// Gives a kit rectangle without a size of its own: its four corners are one point, and anchoring
// only moves that point. OnAnchor writes the transform's local position, and the world corners are
// read back from the same transform. Both corner getters go through Corners and share the
// m_Corners array.
void AnchorProbe::Describe(zx::ClassBuilder<AnchorProbe>& b)
{
    b.Field("m_Corners", &AnchorProbe::m_Corners);
}

zx::Ref<zx::Array<api::Vector3>> AnchorProbe::Corners(bool world)
{
    // Made on first use and then refilled in place, so an array handed out earlier changes with
    // the next call of either getter.
    if (m_Corners.IsNull())
        m_Corners = zx::Array<api::Vector3>::New(4);
    zx::Ref<api::Transform> t = get_cachedTransform();
    const api::Vector3 at = world ? t->get_position() : api::Vector3::get_zero();
    for (int i = 0; i < 4; ++i)
        m_Corners->Data()[i] = at;
    return m_Corners;
}

zx::Ref<zx::Array<api::Vector3>> AnchorProbe::get_localCorners() { return Corners(false); }
zx::Ref<zx::Array<api::Vector3>> AnchorProbe::get_worldCorners() { return Corners(true); }

void AnchorProbe::SetRect(float x, float y, float, float)
{
    get_cachedTransform()->set_localPosition(api::Vector3(x, y, 0.0f));
}

void AnchorProbe::OnAnchor()
{
    ++anchorCount;
    zx::Ref<api::Transform> t = get_cachedTransform();
    zx::Ref<api::Transform> parent = t->get_parent();
    api::Vector3 position = t->get_localPosition();
    // x from the left anchor's target sides, y from the bottom anchor's, each lerped by `relative`.
    if (!leftAnchor.IsNull() && leftAnchor->target)
    {
        // With side x values of -100 and 100, relative 0.25 and absolute 10, x is -100 + 200 *
        // 0.25 + 10 = -40. When there are no sides, the target's position is used and relative
        // plays no part.
        zx::Ref<zx::Array<api::Vector3>> sides = leftAnchor->GetSides(parent);
        const float x = sides.IsNull() ? GetLocalPos(leftAnchor, parent).x
                                       : sides->Data()[0].x + (sides->Data()[2].x - sides->Data()[0].x) * leftAnchor->relative;
        position.x = x + static_cast<float>(leftAnchor->absolute);
    }
    if (!bottomAnchor.IsNull() && bottomAnchor->target)
    {
        zx::Ref<zx::Array<api::Vector3>> sides = bottomAnchor->GetSides(parent);
        const float y = sides.IsNull() ? GetLocalPos(bottomAnchor, parent).y
                                       : sides->Data()[3].y + (sides->Data()[1].y - sides->Data()[3].y) * bottomAnchor->relative;
        position.y = y + static_cast<float>(bottomAnchor->absolute);
    }
    // An axis whose anchor or target is missing keeps the value read at the top.
    t->set_localPosition(position);
}

void RegisterAnchorProbe()
{
    zx::RegisterClass<AnchorProbe, kit::UIRect>(zx::kGameImageName, kSampleScriptNamespace, kAnchorProbeClass);
}
} // namespace sample
