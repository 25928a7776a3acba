// UICamera: the camera that turns pointer input into widget events. Declared here with the class-wide list
// of UI cameras that the kit's camera lookups walk; its event handling comes with the interaction classes.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Camera/ScriptApi/CameraClasses.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "WidgetKit/Internal/BetterList.h"

namespace kit
{
class UICamera : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<UICamera>& b);

    // The UI cameras (made on first use).
    static BetterList<zx::Ref<UICamera>>& GetList();
    // The Camera on the same object, looked up again whenever the cached one is gone.
    zx::Ref<api::Camera> get_cachedCamera();

    // Enabled UI cameras are listed by camera depth, highest first; equal depths keep their enabling order.
    virtual void OnEnable();
    virtual void OnDisable();

    static void ResetForTests();

    static zx::Ref<BetterList<zx::Ref<UICamera>>> list;

private:
    zx::Ref<api::Camera> mCam;
};
} // namespace kit
