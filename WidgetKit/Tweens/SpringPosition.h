// SpringPosition: pulls its object toward a target position with a spring, moving a time-dependent share
// of the remaining distance each frame. Under a threshold fixed when the movement starts it snaps to the
// target, notifies and disables itself. Panels spring their content back inside their bounds with it.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/Delegate.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Export/ScriptApi/Vector.h"

namespace kit
{
class UIScrollView;

class SpringPosition : public api::DuruZizezodov
{
public:
    using OnFinished = zx::Callback<void()>;

    static void Describe(zx::ClassBuilder<SpringPosition>& b);
    // The link to the scroll view, registered once that class exists.
    static void DescribeLinks(zx::ClassBuilder<SpringPosition>& b);
    void Ctor();

    void Start();
    void Update();

    static zx::Ref<SpringPosition> Begin(zx::Ref<api::GameObject> go, api::Vector3 pos, float strength);

    // Squared distance under which the spring snaps; 0 until the movement fixes it.
    float GetThreshold() const { return mThreshold; }

    static void ResetForTests();

    static zx::Ref<SpringPosition> current;

    api::Vector3 target;
    float strength;
    bool worldSpace;
    bool ignoreTimeScale;
    bool updateScrollView;
    zx::Ref<OnFinished> onFinished;
    zx::Ref<api::GameObject> eventReceiver;
    zx::Ref<zx::String> callWhenFinished;

private:
    void NotifyListeners();

    zx::Ref<api::Transform> mTrans;
    float mThreshold;
    zx::Ref<UIScrollView> mSv;
};
} // namespace kit
