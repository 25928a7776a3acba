// Components that let plain stored fields (typically written by an animation clip) drive the kit's
// properties: each copies its field into the widget or panel setter every LateUpdate, after the animation
// has written it and before the panels collect geometry. UISnapshotPoint carries camera settings for an
// editor snapshot; at run time it only tags its object "EditorOnly".
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Export/ScriptApi/Color.h"
#include "Runtime/Export/ScriptApi/Vector.h"
#include "Runtime/Graphics/ScriptApi/Texture.h"

namespace kit
{
class UIPanel;
class UIWidget;

class AnimatedAlpha : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<AnimatedAlpha>& b);
    void Ctor() { alpha = 1.0f; }
    void OnEnable();
    void LateUpdate();

    float alpha;

private:
    zx::Ref<UIWidget> mWidget;
    zx::Ref<UIPanel> mPanel;
};

class AnimatedColor : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<AnimatedColor>& b);
    void Ctor() { color = api::Color(1.0f, 1.0f, 1.0f, 1.0f); }
    void OnEnable();
    void LateUpdate();

    api::Color color;

private:
    zx::Ref<UIWidget> mWidget;
};

class AnimatedWidget : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<AnimatedWidget>& b);
    void Ctor();
    void OnEnable();
    void LateUpdate();

    float width;
    float height;

private:
    zx::Ref<UIWidget> mWidget;
};

class UISnapshotPoint : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<UISnapshotPoint>& b);
    void Ctor();
    void Start();

    bool isOrthographic;
    float nearClip;
    float farClip;
    int32_t fieldOfView;
    float orthoSize;
    zx::Ref<api::Texture2D> thumbnail;
};
} // namespace kit
