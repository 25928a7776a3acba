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
    // Function-local static, so the list is shared by all probes of this class and outlives them:
    // the notes of OnDestroy can still be read once the component is gone.
    static std::vector<std::string>& Seen()
    {
        static std::vector<std::string> s_Seen;
        return s_Seen;
    }
    // None of these overrides calls the base hook. They append their own name and nothing else, so
    // the list gives the exact order of arrival and shows a hook that came twice.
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

// Notes what IsActive answers inside its own hooks: the engine enrols a behaviour before its Awake and
// OnEnable and takes it out before OnDisable.
class ActiveProbe : public UIBehaviour
{
public:
    // Separate from the list of HookProbe. It is not emptied by reading, so a test clears it
    // before the step it wants to observe.
    static std::vector<std::string>& Seen()
    {
        static std::vector<std::string> s_Seen;
        return s_Seen;
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override
    {
        // The probe's own state is noted before it looks at its siblings, which fixes the order of
        // the entries that the test compares.
        Note("OnDisable");
        // A sibling still enrolled while its object goes inactive answers by the object.
        zx::Ref<zx::Array<zx::Ref<ActiveProbe>>> probes = GetComponents<ActiveProbe>();
        // The object comparison skips the probe itself. With two probes on one object, a single
        // OnDisable therefore adds one "sibling" entry; a lone probe adds none.
        for (int32_t i = 0; i < probes->GetLength(); ++i)
            if (probes->Data()[i].GetObject() != this)
                Seen().push_back(std::string("sibling ") + (probes->Data()[i]->IsActive() ? "active" : "inactive"));
    }

private:
    // IsActive is asked at the moment of the hook, giving entries such as "OnEnable active".
    void Note(const char* hook) { Seen().push_back(std::string(hook) + (IsActive() ? " active" : " inactive")); }
};

std::vector<std::string> TakeHooks()
{
    std::vector<std::string> seen;
    // The swap leaves the shared list empty, so a call returns just the hooks that arrived since
    // the previous call.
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
    // The two conditions are broken one at a time: first a disabled component on an active object,
    // then an enabled component on an inactive one.
    system->set_enabled(false);
    EXPECT_FALSE(system->IsActive());
    system->set_enabled(true);
    go->SetActive(false);
    EXPECT_FALSE(system->IsActive());
    EXPECT_FALSE(system->IsDestroyed());

    api::Object::DestroyImmediate(system);
    // The script handle outlives the engine object, which is why it can still be asked after the
    // destruction.
    EXPECT_TRUE(system->IsDestroyed());
}

TEST_F(UIBehaviourTest, ActiveFollowsTheEnrolmentInsideTheHooksAndADestroyedComponentThrowsAsItsEnabledFlagDoes)
{
    // The flag lasts for the whole process, so a repeated run of the test does not register the
    // class a second time.
    static bool s_Registered = false;
    if (!s_Registered)
        zx::RegisterClass<ActiveProbe, UIBehaviour>(zx::kGameImageName, "UITest", "ActiveProbe");
    s_Registered = true;
    using Notes = std::vector<std::string>;
    ActiveProbe::Seen().clear();

    zx::Ref<api::GameObject> go = NewObject("Probe");
    zx::Ref<ActiveProbe> probe = Add<ActiveProbe>(go);
    EXPECT_EQ((Notes{"Awake active", "OnEnable active"}), ActiveProbe::Seen());
    zx::Ref<ActiveProbe> sibling = Add<ActiveProbe>(go);
    // Drops the Awake and OnEnable notes of the sibling, so that the list below holds the
    // deactivation alone.
    ActiveProbe::Seen().clear();
    go->SetActive(false);
    EXPECT_FALSE(probe->IsActive()); // enabled, on an inactive object
    // Two probes with two notes apiece make four entries. When the first OnDisable runs, the
    // second probe has not had its own yet, and it still answers inactive because their object
    // already is.
    EXPECT_EQ((Notes{"OnDisable inactive", "sibling inactive", "OnDisable inactive", "sibling inactive"}), ActiveProbe::Seen());
    api::Object::DestroyImmediate(sibling);
    // Disabled while the object is inactive, so activating the object afterwards leaves one
    // condition unmet: the component's own flag.
    probe->set_enabled(false);
    go->SetActive(true);
    EXPECT_FALSE(probe->IsActive()); // disabled, on an active object
    probe->set_enabled(true);
    EXPECT_TRUE(probe->IsActive());
    ActiveProbe::Seen().clear();

    api::Object::DestroyImmediate(probe);
    const std::string thrown = ScriptExceptionOf([&] { probe->IsActive(); });
    // A search from the end that may start no later than position 0 is a test for a prefix, so the
    // text after the exception's type name is left open here. The next check compares the full
    // text with what get_enabled throws.
    EXPECT_EQ(0u, thrown.rfind("System.NullReferenceException", 0)) << thrown;
    EXPECT_EQ(ScriptExceptionOf([&] { probe->get_enabled(); }), thrown);
}

TEST_F(UIBehaviourTest, MiscDestroyDetachesAGameObjectThenDestroysIt)
{
    zx::Ref<api::GameObject> parent = NewObject("Parent");
    zx::Ref<api::GameObject> go = NewObject("Doomed", parent);
    Misc::Destroy(go);
    // While playing, the object survives the call until a frame has run; otherwise it must be gone
    // as soon as Destroy returns.
    if (api::Application::get_isPlaying())
    {
        // Deferred: detached at once, gone after the frame.
        EXPECT_FALSE(go->get_transform()->get_parent());
        RunFrames(1);
    }
    // The reference itself was not reset. It tests false because the object behind it is
    // destroyed.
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
    // The result is dropped on purpose: this empties the list of whatever an earlier run left in
    // it.
    TakeHooks();
    using Hooks = std::vector<std::string>;

    // The native pointer is kept beside the script handle because the messages further down are
    // sent through the native object.
    Velto::GameObject* native = MakeGameObject("Probe");
    zx::Ref<api::GameObject> go = Handle<api::GameObject>(native);
    zx::Ref<HookProbe> probe = Add<HookProbe>(go);
    // Start is missing from this batch. It arrives with the first frame and is expected separately
    // after RunFrames.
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
    // The object is already awake, so this mode must bring the animation hook alone, without a
    // second Awake or OnEnable.
    behaviour->AwakeFromLoad(AwakeFromLoadMode(kRepeatedAwakeFromLoad));
    EXPECT_EQ((Hooks{"OnDidApplyAnimationProperties"}), TakeHooks());

    probe->set_enabled(false);
    EXPECT_EQ((Hooks{"OnDisable"}), TakeHooks());
    probe->set_enabled(true);
    EXPECT_EQ((Hooks{"OnEnable"}), TakeHooks());
    api::Object::DestroyImmediate(probe);
    // The component was enabled again just before, so its destruction has to pass through
    // OnDisable first.
    EXPECT_EQ((Hooks{"OnDisable", "OnDestroy"}), TakeHooks());
    EXPECT_TRUE(probe->IsDestroyed());
}
