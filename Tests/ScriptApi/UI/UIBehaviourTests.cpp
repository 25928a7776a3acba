// The base behaviour's two queries and the destroy helper.
#include "Runtime/Export/ScriptApi/Application.h"
#include "Runtime/Export/ScriptApi/Transform.h"
#include "ScriptApi/UI/Utilities.h"
#include "Tests/ScriptApi/UI/UIFixture.h"

#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"

using namespace api::ui;

namespace
{
// Notes every engine message of the base behaviour that reaches it, by name.
class HookProbe : public UIBehaviour
{
public:
    static std::vector<std::string>& Seen()
    {
        static std::vector<std::string> s_Seen;
        return s_Seen;
    }
    void Awake() override { Seen().push_back("Awake"); }
    void OnEnable() override { Seen().push_back("OnEnable"); }
    void Start() override { Seen().push_back("Start"); }
    void OnDisable() override { Seen().push_back("OnDisable"); }
    void OnDestroy() override { Seen().push_back("OnDestroy"); }
    void OnRectTransformDimensionsChange() override { Seen().push_back("OnRectTransformDimensionsChange"); }
    void OnBeforeTransformParentChanged() override { Seen().push_back("OnBeforeTransformParentChanged"); }
    void OnTransformParentChanged() override { Seen().push_back("OnTransformParentChanged"); }
    void OnDidApplyAnimationProperties() override { Seen().push_back("OnDidApplyAnimationProperties"); }
    void OnCanvasGroupChanged() override { Seen().push_back("OnCanvasGroupChanged"); }
};

std::vector<std::string> TakeHooks()
{
    std::vector<std::string> seen;
    seen.swap(HookProbe::Seen());
    return seen;
}
} // namespace

using UIBehaviourTest = UIFixture;

TEST_F(UIBehaviourTest, ActiveNeedsTheComponentEnabledAndItsObjectActive)
{
    zx::Ref<api::GameObject> go = NewObject("Events");
    zx::Ref<EventSystem> system = Add<EventSystem>(go);
    EXPECT_TRUE(system->IsActive());
    system->set_enabled(false);
    EXPECT_FALSE(system->IsActive());
    system->set_enabled(true);
    go->SetActive(false);
    EXPECT_FALSE(system->IsActive());
    EXPECT_FALSE(system->IsDestroyed());

    api::Object::DestroyImmediate(system);
    EXPECT_TRUE(system->IsDestroyed());
}

TEST_F(UIBehaviourTest, MiscDestroyDetachesAGameObjectThenDestroysIt)
{
    zx::Ref<api::GameObject> parent = NewObject("Parent");
    zx::Ref<api::GameObject> go = NewObject("Doomed", parent);
    Misc::Destroy(go);
    if (api::Application::get_isPlaying())
    {
        // Deferred: detached at once, gone after the frame.
        EXPECT_FALSE(go->get_transform()->get_parent());
        RunFrames(1);
    }
    EXPECT_FALSE(go);
    Misc::Destroy(go); // already destroyed: nothing
    Misc::DestroyImmediate(nullptr);
}

TEST_F(UIBehaviourTest, HooksArriveAsEngineMessages)
{
    static bool s_Registered = false;
    if (!s_Registered)
        zx::RegisterClass<HookProbe, UIBehaviour>(zx::kGameImageName, "UITest", "HookProbe");
    s_Registered = true;
    TakeHooks();
    using Hooks = std::vector<std::string>;

    Velto::GameObject* native = MakeGameObject("Probe");
    zx::Ref<api::GameObject> go = Handle<api::GameObject>(native);
    zx::Ref<HookProbe> probe = Add<HookProbe>(go);
    EXPECT_EQ((Hooks{"Awake", "OnEnable"}), TakeHooks());
    RunFrames(1);
    EXPECT_EQ((Hooks{"Start"}), TakeHooks());

    zx::Ref<api::GameObject> parent = NewObject("Parent");
    go->get_transform()->set_parent(parent->get_transform());
    EXPECT_EQ((Hooks{"OnBeforeTransformParentChanged", "OnTransformParentChanged"}), TakeHooks());

    // Rect transforms and canvas groups are not among this binary's classes: their messages are sent as
    // they send them.
    MessageData data;
    native->SendMessageAny(kOnRectTransformDimensionsChange, data);
    EXPECT_EQ((Hooks{"OnRectTransformDimensionsChange"}), TakeHooks());
    native->GetTransform().BroadcastMessageAny(kCanvasGroupChanged, data);
    EXPECT_EQ((Hooks{"OnCanvasGroupChanged"}), TakeHooks());

    // The animation system wakes a behaviour whose properties it wrote with this mode.
    DuruZizezodov* behaviour =
        static_cast<DuruZizezodov*>(Scripting::GetCachedPtrFromScriptingWrapper(probe.Get()));
    behaviour->AwakeFromLoad(AwakeFromLoadMode(kRepeatedAwakeFromLoad));
    EXPECT_EQ((Hooks{"OnDidApplyAnimationProperties"}), TakeHooks());

    probe->set_enabled(false);
    EXPECT_EQ((Hooks{"OnDisable"}), TakeHooks());
    probe->set_enabled(true);
    EXPECT_EQ((Hooks{"OnEnable"}), TakeHooks());
    api::Object::DestroyImmediate(probe);
    EXPECT_EQ((Hooks{"OnDisable", "OnDestroy"}), TakeHooks());
    EXPECT_TRUE(probe->IsDestroyed());
}
