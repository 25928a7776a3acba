// UIOrthoCamera: keeps its orthographic camera's size at half its viewport's pixel height (times the
// transform's world scale), so one world unit is one screen pixel. An interface root disables it.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Camera/ScriptApi/CameraClasses.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"

namespace kit
{
class UIOrthoCamera : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<UIOrthoCamera>& b);

    void Start();
    void Update();

private:
    zx::Ref<api::Camera> mCam;
    zx::Ref<api::Transform> mTrans;
};

// UIViewport: keeps its camera's viewport between the screen points of two markers seen by a source camera
// (the main camera unless set), and its orthographic size at fullSize times the viewport's height.
class UIViewport : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<UIViewport>& b);
    void Ctor();

    void Start();
    void LateUpdate();

    zx::Ref<api::Camera> sourceCamera;
    zx::Ref<api::Transform> topLeft;
    zx::Ref<api::Transform> bottomRight;
    float fullSize;

private:
    zx::Ref<api::Camera> mCam;
};
} // namespace kit
