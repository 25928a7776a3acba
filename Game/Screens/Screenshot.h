// The share picture: a capture camera renders the play field into one of two render textures whenever
// the generator asks, alternating, so one of them always holds a finished earlier picture; at the death
// the newest becomes the share picture with the score overlay drawn in. `GameScreenShotMaker` is a stored
// record of the scene without behaviour.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Camera/ScriptApi/CameraClasses.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Graphics/ScriptApi/Texture.h"
#include "Runtime/Input/ScriptApi/InputClasses.h"
#include "Runtime/Shaders/ScriptApi/ShaderClasses.h"

namespace game
{

class Screenshot : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<Screenshot>& b);
    void Ctor();

    static inline zx::Ref<Screenshot> This;
    // A capture on the next rendered frame (nothing while the scene has no capture camera).
    static void Take();
    // The newest capture becomes the share picture, with the overlay drawn into it on the next frame.
    static void PatchWithScore();
    // The share picture read back into an RGB24 texture.
    static zx::Ref<api::Texture2D> get_lastCapture();

    void Start();
    void OnPostRender();

    zx::Ref<api::Material> material;
    zx::Ref<api::Camera> uiCamera;
    zx::Ref<api::RenderTexture> rt1;
    float rt1Time;
    zx::Ref<api::RenderTexture> rt2;
    float rt2Time;
    zx::Ref<api::Camera> camera;
    zx::Ref<api::Texture2D> capture;
    bool waitForUi;
    zx::Ref<api::RenderTexture> finalRT;

private:
    // The overlay frame's capture camera renders only so that its OnPostRender ends the overlay pass: what
    // it drew into the other buffer would never be shown or read (the next capture overwrites it), so it
    // draws nothing then, and these hold what it draws with otherwise.
    void Quieten();
    void Unquieten();
    bool quiet = false;
    int32_t quietMask = 0;
    api::CameraClearFlags quietClear = api::CameraClearFlags{};
};

class GameScreenShotMaker : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<GameScreenShotMaker>& b);
    void Ctor();

    api::KeyCode key;
    zx::Ref<zx::Array<zx::Ref<api::Camera>>> cameras;
    zx::Ref<zx::Array<zx::Ref<api::RenderTexture>>> rts;
    zx::Ref<zx::String> location;
    bool waitForCapture;
};

void RegisterScreenshotClasses(const char* image);

} // namespace game
