// Wrappers of native objects: created on first use and reused, null-like once the native object is
// gone, and the native class a script class stands for.
#include "Tests/Runtime/Mono/ScriptHostFixture.h"

// The empty subclass gives these tests a suite name of their own, while the script host set-up and
// helpers such as MakeGameObject, EngineClass and GameClass come from the shared fixture.
class ScriptingObjectWrapperTest : public ScriptHostFixture
{
};

TEST_F(ScriptingObjectWrapperTest, WrapperIsCreatedOnceAndReused)
{
    Velto::GameObject* go = MakeGameObject("hero");
    Transform* transform = go->QueryComponentTransform();
    // The first request makes the wrapper. The lookups by pointer and by instance ID must then
    // return this same object, and the reverse lookups must lead from it back to the transform. A
    // null pointer and instance ID 0 both give null.
    ScriptingObjectPtr wrapper = Scripting::ScriptingWrapperFor(transform);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(scripting_object_get_class(wrapper), EngineClass("Transform"));
    EXPECT_EQ(Scripting::ScriptingWrapperFor(transform), wrapper);
    EXPECT_EQ(Scripting::GetScriptingWrapperForInstanceID(transform->GetInstanceID()), wrapper);
    EXPECT_EQ(Scripting::GetCachedPtrFromScriptingWrapper(wrapper), transform);
    EXPECT_EQ(Scripting::GetInstanceIDFromScriptingWrapper(wrapper), transform->GetInstanceID());
    EXPECT_EQ(Scripting::ScriptingWrapperFor(nullptr), nullptr);
    EXPECT_EQ(Scripting::GetScriptingWrapperForInstanceID(0), nullptr);

    // A native class without a script class of its own is wrapped as its nearest base.
    RecordingComponent* recording = Create<RecordingComponent>();
    EXPECT_EQ(scripting_object_get_class(Scripting::ScriptingWrapperFor(recording)), EngineClass("Component"));

    // A second wrapper made meanwhile loses to the connected one.
    ScriptingObjectPtr late = Scripting::InstantiateScriptingWrapperForClassID(kTransformClassID);
    // The call returns the wrapper already in place, not the one passed in, so a caller has to go
    // on with the return value.
    EXPECT_EQ(Scripting::ConnectScriptingWrapperToObject(late, transform), wrapper);
}

TEST_F(ScriptingObjectWrapperTest, ScriptBehaviourWithoutInstanceHasNoWrapper)
{
    Velto::GameObject* go = MakeGameObject("hero");
    DuruZizezodov* script = AddComponent<DuruZizezodov>(go);
    EXPECT_EQ(Scripting::ScriptingWrapperFor(script), nullptr);
    ScriptingObjectPtr instance = scripting_object_new(GameClass("", "Spawner"));
    script->SetClass(GameClass("", "Spawner"), instance);
    EXPECT_EQ(Scripting::ScriptingWrapperFor(script), instance);
}

TEST_F(ScriptingObjectWrapperTest, WrapperOfADestroyedObjectEqualsNull)
{
    Velto::GameObject* go = Create<Velto::GameObject>();
    zx::Ref<api::Object> wrapper(static_cast<api::Object*>(Scripting::ScriptingWrapperFor(go)));
    ASSERT_FALSE(wrapper.IsNull());
    EXPECT_EQ(scripting_object_get_class(wrapper.GetObject()), EngineClass("GameObject"));
    EXPECT_FALSE(wrapper == nullptr);
    DestroySingleObject(go);
    // IsNull looks only at the reference, which still points at the script object. Comparing with
    // nullptr and converting to bool also take the destroyed native object into account, so the
    // two kinds of check disagree from here on.
    EXPECT_FALSE(wrapper.IsNull());
    EXPECT_TRUE(wrapper == nullptr);
    EXPECT_FALSE(static_cast<bool>(wrapper));
}

TEST_F(ScriptingObjectWrapperTest, NativeClassOfAScriptClass)
{
    struct Case
    {
        ScriptingClassPtr klass;
        int classID;
    };
    const Case cases[] = {
        {EngineClass("Transform"), kTransformClassID},
        {EngineClass("Camera"), kCameraClassID},
        {EngineClass("ScriptableObject"), kDuruZizezodovClassID},
        {EngineClass("DuruZizezodov"), kDuruZizezodovClassID},
        {GameClass("", "Camera"), kDuruZizezodovClassID}, // a script named like a native class
        {GameClass("", "ScoreKeeper"), kDuruZizezodovClassID},
        {GameClass("Arcade", "Thrower"), -1},
        {nullptr, -1},
    };
    for (const Case& c : cases)
    {
        // The last row has a null class, so the name is read only after a check.
        SCOPED_TRACE(c.klass ? c.klass->FullName() : "null");
        EXPECT_EQ(Scripting::GetClassIDFromScriptingClass(c.klass), c.classID);
    }
}
