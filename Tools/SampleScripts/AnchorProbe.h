// AnchorProbe: the simplest concrete kit rectangle, a sample of the game image. It follows its anchors by
// moving to the middle of its left and bottom anchors' targets plus their offsets, and counts what the
// rectangle asks of it, so kit levels and kit tests can watch anchoring happen.
#pragma once

#include <cstdint>

#include "WidgetKit/Widgets/UIRect.h"

namespace sample
{
const char* const kAnchorProbeClass = "AnchorProbe";

class AnchorProbe : public kit::UIRect
{
public:
    static void Describe(zx::ClassBuilder<AnchorProbe>& b);

    float get_alpha() override { return m_Alpha; }
    void set_alpha(float value) override { m_Alpha = value; }
    float CalculateFinalAlpha(int32_t) override { return finalAlpha = m_Alpha; }
    zx::Ref<zx::Array<api::Vector3>> get_localCorners() override;
    zx::Ref<zx::Array<api::Vector3>> get_worldCorners() override;
    void SetRect(float x, float y, float width, float height) override;

    // Protected helpers opened for tests and tools.
    float CameraRayDistance() { return get_cameraRayDistance(); }
    int32_t UpdateFrame() const { return mUpdateFrame; }
    int32_t ChildCount() const { return mChildren.IsNull() ? 0 : mChildren->size; }

    // What the rectangle asked of the probe so far (run time only).
    int32_t anchorCount;
    int32_t startCount;
    int32_t updateCount;

protected:
    void OnAnchor() override;
    void OnStart() override { ++startCount; }
    void OnUpdate() override { ++updateCount; }

private:
    zx::Ref<zx::Array<api::Vector3>> Corners(bool world);
    float m_Alpha;
    zx::Ref<zx::Array<api::Vector3>> m_Corners;
};

void RegisterAnchorProbe();
} // namespace sample
