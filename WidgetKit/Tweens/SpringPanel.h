// SpringPanel: moves a clipped panel's content to a target local position with a spring, shifting the clip
// offset the opposite way so the clip window stays put on screen; disables itself on arrival and notifies.
// Scroll views spring back inside their limits with it.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/Delegate.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Export/ScriptApi/Vector.h"

namespace kit
{
class UIPanel;
class UIScrollView;

class SpringPanel : public api::DuruZizezodov
{
public:
    using OnFinished = zx::Callback<void()>;

    static void Describe(zx::ClassBuilder<SpringPanel>& b);
    void Ctor();

    void Start();
    void Update();

    // The spring on go (added when missing), aimed at pos with the strength, its callback cleared, enabled.
    static zx::Ref<SpringPanel> Begin(zx::Ref<api::GameObject> go, api::Vector3 pos, float strength);

    static void ResetForTests();

    static zx::Ref<SpringPanel> current;

    api::Vector3 target;
    float strength;
    zx::Ref<OnFinished> onFinished;

protected:
    virtual void AdvanceTowardsPosition();

private:
    zx::Ref<UIPanel> mPanel;
    zx::Ref<api::Transform> mTrans;
    zx::Ref<UIScrollView> mDrag;
};
} // namespace kit
