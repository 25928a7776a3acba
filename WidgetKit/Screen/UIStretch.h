// UIStretch: sizes its sprite, widget, panel clip region or transform scale to a fraction of a reference
// rectangle (a container or a camera's view), with aspect-keeping styles and a border padding. With
// runOnlyOnce it runs once, disables itself, and runs again whenever the screen size changes.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Animation/ScriptApi/Animation.h"
#include "Runtime/Camera/ScriptApi/CameraClasses.h"
#include "Runtime/Export/ScriptApi/Bounds.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"

namespace kit
{
class UIPanel;
class UIRoot;
class UISprite;
class UIWidget;

class UIStretch : public api::DuruZizezodov
{
public:
    enum class Style : int32_t
    {
        None = 0,
        Horizontal = 1,
        Vertical = 2,
        Both = 3,
        BasedOnHeight = 4,
        FillKeepingRatio = 5,
        FitInternalKeepingRatio = 6,
    };

    static void Describe(zx::ClassBuilder<UIStretch>& b);
    void Ctor();

    void Awake();
    void OnDestroy();
    void Start();
    void Update();
    // The screen-resize event: a started one-shot stretch runs again.
    void ScreenSizeChanged();

    zx::Ref<api::Camera> uiCamera;
    zx::Ref<api::GameObject> container;
    Style style;
    bool runOnlyOnce;
    api::Vector2 relativeSize;
    api::Vector2 initialSize;
    api::Vector2 borderPadding;
    zx::Ref<UIWidget> widgetContainer;

private:
    // The new size for the reference size (rw, rh) by the style; false when the numbers allow none.
    bool StretchedSize(float rw, float rh, api::Vector3& size);
    void Apply(const api::Vector3& size, const api::Vector3& scale);

    zx::Ref<api::Transform> mTrans;
    zx::Ref<UIWidget> mWidget;
    zx::Ref<UISprite> mSprite;
    zx::Ref<UIPanel> mPanel;
    zx::Ref<UIRoot> mRoot;
    zx::Ref<api::Animation> mAnim;
    api::Rect mRect;
    bool mStarted;
};
} // namespace kit
