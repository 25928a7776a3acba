// The two camera fitters: the pixel-true orthographic size and the viewport between two markers.
#include "WidgetKit/Screen/UIOrthoCamera.h"

#include "Runtime/Camera/ScriptApi/ScreenClasses.h"
#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Export/ScriptApi/Transform.h"

namespace kit
{
void UIOrthoCamera::Describe(zx::ClassBuilder<UIOrthoCamera>& b)
{
    b.Attribute<api::ExecuteInEditMode>();
    b.Attribute<api::AddComponentMenu>("ZUDA/UI/Orthographic Camera");
    b.Attribute<api::RequireComponent>(zx::ClassOf<api::Camera>());
    b.Field("mCam", &UIOrthoCamera::mCam).NonSerialized();
    b.Field("mTrans", &UIOrthoCamera::mTrans).NonSerialized();
}

void UIOrthoCamera::Start()
{
    mCam = GetComponent<api::Camera>();
    mTrans = get_transform();
    if (mCam)
        mCam->set_orthographic(true);
}

void UIOrthoCamera::Update()
{
    if (!mCam || !mTrans)
        return;
    const api::Rect viewport = mCam->get_rect();
    const float height = static_cast<float>(api::Screen::get_height());
    const float size = (viewport.get_yMax() * height - viewport.get_yMin() * height) * 0.5f * mTrans->get_lossyScale().y;
    if (!api::Mathf::Approximately(mCam->get_orthographicSize(), size))
        mCam->set_orthographicSize(size);
}

void UIViewport::Describe(zx::ClassBuilder<UIViewport>& b)
{
    b.Attribute<api::ExecuteInEditMode>();
    b.Attribute<api::AddComponentMenu>("ZUDA/UI/Viewport Camera");
    b.Attribute<api::RequireComponent>(zx::ClassOf<api::Camera>());
    b.Field("sourceCamera", &UIViewport::sourceCamera).Public();
    b.Field("topLeft", &UIViewport::topLeft).Public();
    b.Field("bottomRight", &UIViewport::bottomRight).Public();
    b.Field("fullSize", &UIViewport::fullSize).Public();
    b.Field("mCam", &UIViewport::mCam).NonSerialized();
}

void UIViewport::Ctor()
{
    fullSize = 1.0f;
}

void UIViewport::Start()
{
    mCam = GetComponent<api::Camera>();
    if (!sourceCamera)
        sourceCamera = api::Camera::get_main();
}

void UIViewport::LateUpdate()
{
    // Without a camera to see the markers through (no source and no main camera) there is nothing to follow.
    if (!topLeft || !bottomRight || !sourceCamera || !mCam)
        return;
    const float width = static_cast<float>(api::Screen::get_width());
    const float height = static_cast<float>(api::Screen::get_height());
    if (width <= 0.0f || height <= 0.0f)
        return;
    const api::Vector3 tl = sourceCamera->WorldToScreenPoint(topLeft->get_position());
    const api::Vector3 br = sourceCamera->WorldToScreenPoint(bottomRight->get_position());
    const api::Rect rect(tl.x / width, br.y / height, (br.x - tl.x) / width, (tl.y - br.y) / height);
    if (!mCam->get_rect().EqualsValue(rect))
        mCam->set_rect(rect);
    const float size = fullSize * rect.get_height();
    if (mCam->get_orthographicSize() != size)
        mCam->set_orthographicSize(size);
}
} // namespace kit
