// The UI camera's list and camera cache.
#include "WidgetKit/Interaction/UICamera.h"

#include <utility>

namespace kit
{
zx::Ref<BetterList<zx::Ref<UICamera>>> UICamera::list;

void UICamera::Describe(zx::ClassBuilder<UICamera>& b)
{
    b.Static("list", &UICamera::list);
    b.Field("mCam", &UICamera::mCam);
}

BetterList<zx::Ref<UICamera>>& UICamera::GetList()
{
    if (list.IsNull())
        list = zx::New<BetterList<zx::Ref<UICamera>>>();
    return *list;
}

zx::Ref<api::Camera> UICamera::get_cachedCamera()
{
    if (!mCam)
        mCam = GetComponent<api::Camera>();
    return mCam;
}

void UICamera::OnEnable()
{
    BetterList<zx::Ref<UICamera>>& cameras = GetList();
    cameras.Add(zx::Ref<UICamera>(this));
    // Stable insertion: the new camera moves up past every camera of a strictly lower depth.
    zx::Ref<api::Camera> own = get_cachedCamera();
    const float depth = own ? own->get_depth() : 0.0f;
    for (int32_t i = cameras.size - 1; i > 0; --i)
    {
        zx::Ref<UICamera>& before = cameras.buffer->Data()[i - 1];
        zx::Ref<api::Camera> cam = before ? before->get_cachedCamera() : nullptr;
        if ((cam ? cam->get_depth() : 0.0f) >= depth)
            break;
        std::swap(cameras.buffer->Data()[i - 1], cameras.buffer->Data()[i]);
    }
}

void UICamera::OnDisable()
{
    GetList().Remove(zx::Ref<UICamera>(this));
}

void UICamera::ResetForTests()
{
    list = nullptr;
}
} // namespace kit
