// FitViewWidth: the sample cameras' field of view for the view's shape.
#include "Tools/SampleScripts/FitViewWidth.h"

#include <cmath>

#include "Runtime/Camera/ScriptApi/CameraClasses.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Tools/SampleScripts/SampleScripts.h"

namespace sample
{
// Fits a camera to the view by working from the sizes it had at Start, not from its current ones.
// Start reads them once, and Update derives the field of view and the orthographic size from them
// each frame. Widening therefore never adds up over frames, and a view turned back to wide gets
// the first values again.
float FittedFieldOfView(float fieldOfView, float framedAspect, float aspect)
{
    // The negated test also catches NaN, so only a positive aspect reaches the division.
    if (!(aspect > 0.0f) || aspect >= framedAspect)
        return fieldOfView;
    // The tangent of the half angle scales, not the angle: 60 degrees framed at 4:3 and seen at
    // 3:4 gives 0.577 * 1.778 = 1.026, or about 91.5 degrees.
    const float halfTan = std::tan(fieldOfView * 0.5f * api::Mathf::Deg2Rad) * framedAspect / aspect;
    return 2.0f * std::atan(halfTan) * api::Mathf::Rad2Deg;
}

void FitViewWidth::Describe(zx::ClassBuilder<FitViewWidth>& b)
{
    b.Field("framedAspect", &FitViewWidth::framedAspect).Public();
    b.Field("m_FieldOfView", &FitViewWidth::m_FieldOfView);
    b.Field("m_OrthographicSize", &FitViewWidth::m_OrthographicSize);
}

void FitViewWidth::Ctor()
{
    framedAspect = 4.0f / 3.0f;
    m_FieldOfView = 0.0f;
    m_OrthographicSize = 0.0f;
}

void FitViewWidth::Start()
{
    if (zx::Ref<api::Camera> camera = GetComponent<api::Camera>())
    {
        m_FieldOfView = camera->get_fieldOfView();
        m_OrthographicSize = camera->get_orthographicSize();
    }
    Update();
}

void FitViewWidth::Update()
{
    zx::Ref<api::Camera> camera = GetComponent<api::Camera>();
    // Zero is the Ctor value, so the camera is left alone until Start has read it.
    if (!camera || m_FieldOfView <= 0.0f)
        return;
    // Every frame: the view turns and resizes.
    const api::Rect view = camera->get_pixelRect();
    const float aspect = view.get_height() > 0.0f ? view.get_width() / view.get_height() : 0.0f;
    camera->set_fieldOfView(FittedFieldOfView(m_FieldOfView, framedAspect, aspect));
    const bool narrower = aspect > 0.0f && aspect < framedAspect;
    // A size of 5 framed at 4:3 becomes about 8.89 at 3:4.
    camera->set_orthographicSize(narrower ? m_OrthographicSize * framedAspect / aspect : m_OrthographicSize);
}

void RegisterFitViewWidth()
{
    zx::RegisterClass<FitViewWidth, api::DuruZizezodov>(zx::kGameImageName, kSampleScriptNamespace, kFitViewWidthClass);
}
} // namespace sample
