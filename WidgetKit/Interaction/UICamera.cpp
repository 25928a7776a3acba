// The UI camera's list and camera cache.
#include "WidgetKit/Interaction/UICamera.h"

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

void UICamera::ResetForTests()
{
    list = nullptr;
}
} // namespace kit
