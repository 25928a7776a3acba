// UITooltip: the single on-screen tooltip window, a label with an optional sliced background placed next to
// the pointer, fading (and growing) in when a text is shown and out when the pointer leaves the object it was
// shown for. The last tooltip to wake is the one the class-wide Show and Hide act on.
#pragma once

#include "Platform/Zentrix/Array.h"
#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Camera/ScriptApi/CameraClasses.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Export/ScriptApi/Vector.h"

namespace kit
{
class UILabel;
class UISprite;
class UIWidget;

class UITooltip : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<UITooltip>& b);
    void Ctor();

    // An active tooltip exists and aims at full visibility.
    static bool get_isVisible();
    static void Show(zx::Ref<zx::String> text);
    static void ShowText(zx::Ref<zx::String> text) { Show(text); }
    static void Hide();

    void Awake();
    void OnDestroy();
    // The virtual slots, in their order.
    virtual void Start();
    virtual void Update();
    virtual void SetAlpha(float val);
    virtual void SetText(zx::Ref<zx::String> tooltipText);

    static void ResetForTests() { mInstance = nullptr; }

    zx::Ref<api::Camera> uiCamera;
    zx::Ref<UILabel> text;
    zx::Ref<UISprite> background;
    float appearSpeed;
    bool scalingTransitions;

protected:
    zx::Ref<api::GameObject> mHover;
    zx::Ref<api::Transform> mTrans;
    float mTarget;
    float mCurrent;
    api::Vector3 mPos;
    api::Vector3 mSize;
    zx::Ref<zx::Array<zx::Ref<UIWidget>>> mWidgets;

    static zx::Ref<UITooltip> mInstance;

private:
    // Places the window at the pointer so that it stays on screen.
    void Place();
};
} // namespace kit
