// UIAnchor: moves its object to a side, corner or the centre of a container (a widget, a panel, the widgets
// under any object) or of a camera's view, plus relative and pixel offsets. With runOnlyOnce it places the
// object once, disables itself, and places it again whenever the screen size changes.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Animation/ScriptApi/Animation.h"
#include "Runtime/Camera/ScriptApi/CameraClasses.h"
#include "Runtime/Export/ScriptApi/Bounds.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"

namespace kit
{
class UIRoot;
class UIWidget;

class UIAnchor : public api::DuruZizezodov
{
public:
    enum class Side : int32_t
    {
        BottomLeft = 0,
        Left = 1,
        TopLeft = 2,
        Top = 3,
        TopRight = 4,
        Right = 5,
        BottomRight = 6,
        Bottom = 7,
        Center = 8,
    };

    static void Describe(zx::ClassBuilder<UIAnchor>& b);
    void Ctor();

    void Awake();
    void OnDestroy();
    void Start();
    void Update();
    // The screen-resize event: a started one-shot anchor places its object again.
    void ScreenSizeChanged();

    zx::Ref<api::Camera> uiCamera;
    zx::Ref<api::GameObject> container;
    Side side;
    bool runOnlyOnce;
    api::Vector2 relativeOffset;
    api::Vector2 pixelOffset;
    zx::Ref<UIWidget> widgetContainer;

private:
    zx::Ref<api::Transform> mTrans;
    zx::Ref<api::Animation> mAnim;
    api::Rect mRect;
    zx::Ref<UIRoot> mRoot;
    bool mStarted;
};
} // namespace kit
