// `Component`, `Behaviour` and `DuruZizezodov` as scripts use them: detached components, broadcast
// order, the enabled state, delayed invocation and coroutines started from script.
#include <gtest/gtest.h>

#include "Platform/Zentrix/Collector.h"
#include "Runtime/Mono/Coroutine.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"

namespace
{
using Calls = std::vector<std::string>;

// Adds nothing to the shared fixture and only gives these tests their own suite name.
class ComponentTest : public ScriptApiFixture
{
};

TEST_F(ComponentTest, ADetachedComponentThrowsOnEveryMemberButGameObject)
{
    // Created without a game object: the native component is alive, so the failures below come
    // from the missing owner and not from a dead object.
    Transform* loose = Create<Transform>();
    zx::Ref<api::Component> handle = Handle<api::Component>(loose);
    const std::string detached = "VeltoEngine.VeltoException: The component is not attached to any game object!";
    EXPECT_EQ(detached, ScriptExceptionOf([&] { handle->get_transform(); }));
    EXPECT_EQ(detached, ScriptExceptionOf([&] { handle->get_tag(); }));
    EXPECT_EQ(detached, ScriptExceptionOf([&] { handle->get_camera(); }));
    EXPECT_EQ(detached, ScriptExceptionOf([&] { handle->GetComponent(TypeOf(EngineClass("Transform"))); }));
    EXPECT_EQ(detached, ScriptExceptionOf([&] { handle->SendMessage(zx::Str("Ping")); }));
    EXPECT_TRUE(handle->get_gameObject().IsNull());
    // The searches go through the missing game object: a script-level null reference.
    EXPECT_NE("none", ScriptExceptionOf([&] { handle->GetComponentInChildren(TypeOf(EngineClass("Transform"))); }));
    // Once the native object is gone, get_gameObject, which answered null for the detached
    // component, throws as well.
    DestroySingleObject(loose);
    EXPECT_EQ("System.NullReferenceException: ", ScriptExceptionOf([&] { handle->get_gameObject(); }));
}

TEST_F(ComponentTest, BroadcastRunsParentFirstFromASnapshotTakenAfterTheObjectsOwnDelivery)
{
    Velto::GameObject* root = MakeGameObject("Root");
    Velto::GameObject* first = MakeGameObject("First", &root->GetTransform());
    Velto::GameObject* doomed = MakeGameObject("Doomed", &root->GetTransform());
    Velto::GameObject* last = MakeGameObject("Last", &root->GetTransform());
    Velto::GameObject* deep = MakeGameObject("Deep", &first->GetTransform());
    // Every object gets a listener, so an object missing from the recorded calls was really
    // skipped.
    for (Velto::GameObject* go : {root, first, doomed, last, deep})
        AddListener(go);

    // While Root receives: a child added now is in the snapshot. While First receives: Doomed goes
    // (skipped) and a child added now is not visited.
    apitest::DuringPing() = [&](api::DuruZizezodov*) {
        Velto::GameObject* early = MakeGameObject("Early", &root->GetTransform());
        AddListener(early);
        apitest::DuringPing() = [&](api::DuruZizezodov*) {
            DestroyGameObjectHierarchy(*doomed);
            AddListener(MakeGameObject("TooLate", &root->GetTransform()));
        };
    };
    // Drops what was recorded during setup, so that only the broadcast is examined.
    TakeCalls();
    Handle<api::Component>(&root->GetTransform())->BroadcastMessage(zx::Str("Ping"), api::SendMessageOptions::RequireReceiver);
    Calls pings;
    // Adding listeners during the broadcast can record other calls as well, so only the Ping
    // entries are kept.
    for (const std::string& call : TakeCalls())
        if (call.ends_with(":Ping"))
            pings.push_back(call);
    // Children come before later siblings: Deep, under First, precedes Last. Early was added last
    // under Root and closes the list. Doomed and TooLate must not appear.
    EXPECT_EQ((Calls{"Root:Ping", "First:Ping", "Deep:Ping", "Last:Ping", "Early:Ping"}), pings);
}

TEST_F(ComponentTest, EnabledRunsOnEnableOncePerChangeAndIsActiveAndEnabledNeedsAnActiveObject)
{
    Velto::GameObject* go = MakeGameObject("Lamp");
    zx::Ref<apitest::Listener> script = ListenerOf(AddListener(go));
    TakeCalls();
    // Setting the value it already has is no change and calls nothing.
    script->set_enabled(true);
    EXPECT_TRUE(TakeCalls().empty());
    // Four assignments but only two changes, on to off and off to on, hence one OnDisable and one
    // OnEnable.
    script->set_enabled(false);
    script->set_enabled(false);
    script->set_enabled(true);
    script->set_enabled(true);
    EXPECT_EQ((Calls{"Lamp:OnDisable", "Lamp:OnEnable"}), TakeCalls());
    EXPECT_TRUE(script->get_isActiveAndEnabled());
    go->SetSelfActive(false);
    // Deactivating the object leaves the script's own flag alone; only the combined state turns
    // false.
    EXPECT_TRUE(script->get_enabled());
    EXPECT_FALSE(script->get_isActiveAndEnabled());
}

TEST_F(ComponentTest, ABehaviourMadeWithNewIsAnUnconnectedWrapperThatEqualsNull)
{
    zx::Ref<apitest::Listener> loose = zx::New<apitest::Listener>();
    EXPECT_EQ(0, loose->GetInstanceID());
    // The handle itself is not null. It equals null because no native object stands behind it,
    // which the ID 0 above also shows.
    EXPECT_TRUE(api::Object::op_Equality(loose, nullptr));
    EXPECT_EQ("System.NullReferenceException: ", ScriptExceptionOf([&] { loose->get_enabled(); }));
}

TEST_F(ComponentTest, CoroutineCallsCheckTheirArgumentsBeforeTheInstance)
{
    DuruZizezodov* native = AddListener(MakeGameObject("Runner"));
    zx::Ref<apitest::Listener> script = ListenerOf(native);
    const std::string nullArgument = "System.NullReferenceException: (null)";
    // The empty references are typed to select the overload, since StartCoroutine and
    // StopCoroutine take several reference types and a bare nullptr would not say which is meant.
    EXPECT_EQ(nullArgument, ScriptExceptionOf([&] { script->StartCoroutine(zx::Ref<zx::String>()); }));
    EXPECT_EQ(nullArgument, ScriptExceptionOf([&] { script->StartCoroutine(zx::Ref<zx::IEnumerator>()); }));
    EXPECT_EQ(nullArgument, ScriptExceptionOf([&] { script->StopCoroutine(zx::Ref<zx::IEnumerator>()); }));
    EXPECT_EQ(nullArgument, ScriptExceptionOf([&] { script->StopCoroutine(zx::Ref<api::Coroutine>()); }));
    EXPECT_EQ(nullArgument, ScriptExceptionOf([&] { script->StopCoroutine(zx::New<api::Coroutine>()); })); // m_Ptr 0
    // A null name stops nothing and throws nothing.
    EXPECT_EQ("none", ScriptExceptionOf([&] { script->StopCoroutine(zx::Ref<zx::String>()); }));

    DestroySingleObject(native);
    // Both the argument and the instance are bad here, and the "(null)" message shows that the
    // argument is checked first. With a valid name, as below, the dead instance is reported by an
    // empty message.
    EXPECT_EQ(nullArgument, ScriptExceptionOf([&] { script->StartCoroutine(zx::Ref<zx::String>()); }));
    EXPECT_EQ("System.NullReferenceException: ", ScriptExceptionOf([&] { script->StartCoroutine(zx::Str("Twice")); }));
}

TEST_F(ComponentTest, CoroutinesStartedFromScriptRunAndStopByNameEnumeratorOrHandle)
{
    zx::Ref<apitest::Listener> script = ListenerOf(AddListener(MakeGameObject("Runner")));
    TakeCalls();
    zx::Ref<api::Coroutine> byName = script->StartCoroutine(zx::Str("Steps"), zx::Box(int32_t(3)));
    EXPECT_FALSE(byName.IsNull());
    script->StartCoroutine(script->Steps(1));
    // Both coroutines ran up to their first yield inside StartCoroutine, before any frame passed.
    EXPECT_EQ((Calls{"Runner:Step 0", "Runner:Step 0"}), TakeCalls());
    RunFrames(1);
    // After one frame the coroutine of three steps is at step 1, while the one of a single step is
    // finished. Only the first is left to be stopped by its handle.
    EXPECT_EQ((Calls{"Runner:Step 1", "Runner:Done"}), TakeCalls());
    script->StopCoroutine(byName);
    RunFrames(2);
    EXPECT_TRUE(TakeCalls().empty());

    // Kept in a variable because stopping by enumerator needs the same object that was started.
    zx::Routine routine = script->Steps(5);
    script->StartCoroutine(routine);
    script->StopCoroutine(zx::Ref<zx::IEnumerator>(routine));
    script->StartCoroutine(zx::Str("Twice"));
    script->StopCoroutine(zx::Str("Twice"));
    // Removes what the two coroutines recorded when they started, so anything found after the
    // frames would come from one that was not stopped.
    TakeCalls();
    RunFrames(2);
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(ComponentTest, ADroppedCoroutineHandleNeitherStopsNorFreesItsCoroutine)
{
    DuruZizezodov* native = AddListener(MakeGameObject("Runner"));
    zx::Ref<apitest::Listener> script = ListenerOf(native);
    // Records other tests' handles still hold go with those handles first.
    zx::Collector::Collect();
    zx::Collector::Collect();
    // The count covers all coroutines and not just this script's, so later checks compare with
    // this starting value.
    const int liveBefore = Coroutine::GetLiveCount();
    // The returned handle lives only as a temporary in this statement, so nothing refers to it
    // afterwards.
    EXPECT_FALSE(script->StartCoroutine(zx::Str("Steps"), zx::Box(int32_t(3))).IsNull());
    Coroutine* record = native->GetActiveCoroutines().m_First;
    ASSERT_NE(nullptr, record);
    EXPECT_NE(0, record->m_HasScriptHandle);
    zx::Collector::Collect(); // the handle is unreachable: its finalizer runs
    zx::Collector::Collect();
    // The finalizer cleared only the mark for the script handle. The record stays alive, as the
    // count shows, because the coroutine is still running.
    EXPECT_EQ(0, record->m_HasScriptHandle);
    EXPECT_EQ(liveBefore + 1, Coroutine::GetLiveCount());
    TakeCalls();
    RunFrames(3);
    // Step 0 ran at the start, so three frames bring steps 1 and 2 and the end. Finishing then
    // frees the record and the count returns to its starting value.
    EXPECT_EQ((Calls{"Runner:Step 1", "Runner:Step 2", "Runner:Done"}), TakeCalls());
    EXPECT_EQ(liveBefore, Coroutine::GetLiveCount());
}

TEST_F(ComponentTest, InvokeCallsLaterAndCancelInvokeDropsPendingCallsOfThatName)
{
    zx::Ref<apitest::Listener> script = ListenerOf(AddListener(MakeGameObject("Timer")));
    TakeCalls();
    script->Invoke(zx::Str("Ping"), 0.0f);
    // Even a delay of zero waits for the next frame and never calls within Invoke itself.
    EXPECT_TRUE(TakeCalls().empty());
    RunFrames(1);
    EXPECT_EQ((Calls{"Timer:Ping"}), TakeCalls());

    script->Invoke(zx::Str("Ping"), 0.0f);
    script->Invoke(zx::Str("Ping"), 0.5f);
    script->CancelInvoke(zx::Str("Pin")); // exact names only
    // Drops both pending calls, whatever their delay. Without it the one with zero delay would run
    // in the first frame.
    script->CancelInvoke(zx::Str("Ping"));
    RunFrames(4);
    EXPECT_TRUE(TakeCalls().empty());
}
} // namespace
