// The native binding frame: argument forms resolving wrappers, the registry's lookup rules, and the
// helpers that make engine objects for script code.
#include <gtest/gtest.h>

#include "Platform/Zentrix/InternalCalls.h"
#include "Platform/Zentrix/SystemType.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Export/ScriptObjectCreation.h"
#include "Runtime/Export/ScriptingObjectOfType.h"
#include "Runtime/Mono/Coroutine.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Turns script wrappers into the argument forms a binding takes and checks which native object,
// null or script exception comes out. A form resolves first through the wrapper's cached pointer
// and then through its instance ID, so the tests clear or change one of the two to force the other
// path. Further tests register functions by name and look them up, create objects through the
// engine's helpers, and compare the script class tables with what native code expects of them. The
// name registry and the persistent-object hook are shared state, so a test that installs a local
// hook has to remove it again.
class ScriptBindingFrameTest : public ScriptApiFixture
{
protected:
    // Hides the base fixture's TypeOf, which returns a zx::Ref, because MonoAddComponentWithType
    // is called with a plain object pointer.
    ScriptingObjectPtr TypeOf(ScriptingClassPtr klass) { return zentrix_type_get_object(zentrix_class_get_type(klass)); }
};

// The two bodies differ so that a linker folding identical functions cannot give both one address;
// the registry test tells them apart by address alone.
int FunctionA() { return 1; }
int FunctionB() { return 2; }

TEST_F(ScriptBindingFrameTest, RegistryResolvesBySignatureThenBareNameAndASecondRegistrationWins)
{
    // Both registrations use the bare name, so the lookups with a parameter list below can succeed
    // only by falling back from the signature to that name.
    zx::AddInternalCall("VeltoEngine.FrameTest::Member", reinterpret_cast<const void*>(&FunctionA));
    zx::AddInternalCall("VeltoEngine.FrameTest::Member", reinterpret_cast<const void*>(&FunctionB));
    EXPECT_EQ(reinterpret_cast<const void*>(&FunctionB), zx::ResolveInternalCall("VeltoEngine.FrameTest::Member(System.Int32)"));
    EXPECT_EQ(reinterpret_cast<const void*>(&FunctionB), zx::ResolveInternalCall("VeltoEngine.FrameTest::Member()"));
    // An unknown member gives null with or without a parameter list, so the fallback does not end
    // at another member of the same class.
    EXPECT_EQ(nullptr, zx::ResolveInternalCall("VeltoEngine.FrameTest::Missing"));
    EXPECT_EQ(nullptr, zx::ResolveInternalCall("VeltoEngine.FrameTest::Missing()"));
}

TEST_F(ScriptBindingFrameTest, ArgumentFormsAreSinglePointers)
{
    // Checked at compile time, since AsArgument uses std::bit_cast, which needs a trivially
    // copyable form of exactly a pointer's size. A second data member in a form would break that.
    static_assert(kIsSinglePointerArgument<ReadOnlyScriptingObjectOfType<Object>>);
    static_assert(kIsSinglePointerArgument<ScriptingObjectOfType<Velto::GameObject>>);
    static_assert(kIsSinglePointerArgument<ScriptingObjectWithIntPtrField<Coroutine>>);
    static_assert(kIsSinglePointerArgument<ICallString>);
}

TEST_F(ScriptBindingFrameTest, SelfWrapperResolvesByCachedPointerOrByInstanceIDWithTheClassTest)
{
    Velto::GameObject* go = MakeGameObject("Hero");
    ScriptingObjectPtr wrapper = Scripting::ScriptingWrapperFor(go);
    ASSERT_NE(nullptr, wrapper);
    // The cached pointer is still set here, so this is the direct path. A null wrapper gives a
    // null pointer rather than an exception.
    EXPECT_EQ(go, AsArgument<ReadOnlyScriptingObjectOfType<Velto::GameObject>>(wrapper).GetPtr());
    EXPECT_EQ(nullptr, AsArgument<ReadOnlyScriptingObjectOfType<Velto::GameObject>>(nullptr).GetPtr());

    // With the pointer cleared, the instance ID resolves, and the class test applies.
    Scripting::SetCachedPtrOnScriptingWrapper(wrapper, nullptr);
    EXPECT_EQ(go, AsArgument<ReadOnlyScriptingObjectOfType<Velto::GameObject>>(wrapper).GetPtr());
    EXPECT_EQ(go, AsArgument<ReadOnlyScriptingObjectOfType<Object>>(wrapper).GetPtr());
    // The ID leads to a game object, which passes as GameObject and as its base Object but not as
    // Transform, so the class test turns it into null.
    EXPECT_EQ(nullptr, AsArgument<ReadOnlyScriptingObjectOfType<Transform>>(wrapper).GetPtr());
    // A PPtr built from the form carries the right instance ID although the wrapper's cached
    // pointer is null at this point.
    EXPECT_EQ(go->GetInstanceID(), PPtr<Velto::GameObject>(AsArgument<ReadOnlyScriptingObjectOfType<Velto::GameObject>>(wrapper)).GetInstanceID());
    Scripting::SetCachedPtrOnScriptingWrapper(wrapper, go);

    // An unconnected wrapper resolves to nothing, even with a pointer in place.
    ScriptingObjectPtr loose = scripting_object_new(EngineClass("GameObject"));
    EXPECT_EQ(nullptr, AsArgument<ReadOnlyScriptingObjectOfType<Object>>(loose).GetPtr());
    // GetReference raises a script exception in the case where GetPtr quietly returns null.
    EXPECT_EQ("System.NullReferenceException: ",
              ScriptExceptionOf([&] { AsArgument<ReadOnlyScriptingObjectOfType<Object>>(loose).GetReference(); }));
}

TEST_F(ScriptBindingFrameTest, AWrapperOfAnUnloadedObjectResolvesAgainThroughItsInstanceID)
{
    Velto::GameObject* go = MakeGameObject("Stored");
    // Read before the destroy, because the native pointer must not be used after it.
    const int id = go->GetInstanceID();
    ScriptingObjectPtr wrapper = Scripting::ScriptingWrapperFor(go);
    DestroySingleObject(go); // unloading: the wrapper keeps its ID, its pointer is cleared
    EXPECT_EQ(nullptr, Scripting::GetCachedPtrFromScriptingWrapper(wrapper));
    EXPECT_EQ(id, Scripting::GetInstanceIDFromScriptingWrapper(wrapper));

    FakePersistentObjects stored;
    Velto::GameObject* reloaded = nullptr;
    // Stands in for loading: it produces a fresh object under the requested ID and keeps its
    // address, so the test can tell that the wrapper resolved to this very object.
    stored.onRead = [&](int instanceID) -> Object* {
        reloaded = static_cast<Velto::GameObject*>(Object::Produce(kGameObjectClassID, instanceID, kMemBaseObjectLabel, kCreateOnMainThread));
        return reloaded;
    };
    SetPersistentObjectAccess(&stored);
    EXPECT_EQ(nullptr, AsArgument<ReadOnlyScriptingObjectOfType<Velto::GameObject>>(wrapper).GetPtr()); // negative IDs are gone
    // A positive ID is one the persistent store may be asked for, unlike the negative ID the
    // object had when it was created at run time.
    Scripting::SetInstanceIDOnScriptingWrapper(wrapper, 42);
    Object* found = AsArgument<ReadOnlyScriptingObjectOfType<Velto::GameObject>>(wrapper).GetPtr();
    // The hook points at a local, so it is removed before the ASSERT below, which can leave the
    // function early.
    SetPersistentObjectAccess(nullptr);
    // One read in total: the lookup under the negative ID never reached the store, and the lookup
    // under 42 did.
    EXPECT_EQ(1, stored.reads);
    ASSERT_NE(nullptr, reloaded);
    EXPECT_EQ(reloaded, found);
}

TEST_F(ScriptBindingFrameTest, IntPtrFieldFormReadsTheFirstFieldAndChecksWithGetRef)
{
    ScriptingObjectPtr handle = scripting_object_new(EngineClass("Coroutine"));
    auto form = AsArgument<ScriptingObjectWithIntPtrField<Coroutine>>(handle);
    // The pointer field of a new handle starts as zero, which the form reports as null.
    EXPECT_EQ(nullptr, form.GetPtr());
    EXPECT_EQ("System.NullReferenceException: GetRef", ScriptExceptionOf([&] { form.GetReference(); }));
    // A null handle and a handle with a null field raise the same exception, so script code cannot
    // tell the two apart.
    EXPECT_EQ("System.NullReferenceException: GetRef",
              ScriptExceptionOf([&] { AsArgument<ScriptingObjectWithIntPtrField<Coroutine>>(nullptr).GetReference(); }));
    Coroutine record;
    form.SetPtr(&record);
    EXPECT_EQ(&record, &form.GetReference());
    // The handle can outlive this function, so it must not keep the address of a record on the
    // stack.
    form.SetPtr(nullptr);
}

TEST_F(ScriptBindingFrameTest, CreatedGameObjectsAreActiveWithATransformAndNamedByDefault)
{
    Velto::GameObject& unnamed = MonoCreateGameObject(nullptr);
    EXPECT_STREQ("New Game Object", unnamed.GetName());
    EXPECT_TRUE(unnamed.IsActive());
    ASSERT_EQ(1, unnamed.GetComponentCount());
    // The Transform sits at index 0, and components added later follow it.
    EXPECT_EQ(kTransformClassID, unnamed.GetComponentClassIDAtIndex(0));
    EXPECT_STREQ("Hero", MonoCreateGameObject("Hero").GetName());
}

TEST_F(ScriptBindingFrameTest, AddingByTypeGivesTheWrapperOrNullWithTheRefusalLoggedAsAPlainEntry)
{
    Velto::GameObject* go = MakeGameObject("Host");
    LogCapture log;
    // A type that names no script class: null, nothing logged.
    EXPECT_EQ(nullptr, MonoAddComponentWithType(*go, nullptr));
    EXPECT_EQ(0u, log.Count());

    // An engine class the object already has one of: refused.
    EXPECT_EQ(nullptr, MonoAddComponentWithType(*go, TypeOf(EngineClass("Transform"))));
    // An ASSERT, because the next lines index the first entry.
    ASSERT_EQ(1u, log.Count());
    EXPECT_EQ(LogType_Log, log.Entries()[0].type);
    EXPECT_NE(std::string::npos, log.Entries()[0].text.find("Transform"));

    // A script class without a script asset gets one and is added.
    ScriptingObjectPtr added = MonoAddComponentWithType(*go, TypeOf(GameClass("", "Spawner")));
    ASSERT_NE(nullptr, added);
    // The wrapper has the script's own class, while the native component behind it has the general
    // script component's class ID.
    EXPECT_EQ(GameClass("", "Spawner"), scripting_object_get_class(added));
    // Transform plus Spawner makes two, which also shows that the refused second Transform was not
    // attached.
    EXPECT_EQ(2, go->GetComponentCount());
    EXPECT_EQ(kDuruZizezodovClassID, go->GetComponentClassIDAtIndex(1));
}

TEST_F(ScriptBindingFrameTest, ObjectsFromCodeGetAnIDAndTheCheckedCastFollowsDerivation)
{
    Transform* transform = CreateObjectFromCode<Transform>();
    EXPECT_NE(0, transform->GetInstanceID());
    // The object is registered under its ID as soon as it is created, so a lookup by ID finds it
    // at once.
    EXPECT_EQ(transform, Object::IDToPointerNoThreadCheck(transform->GetInstanceID()));
    EXPECT_EQ(transform, dynamic_pptr_cast<Velto::Component*>(transform));
    // The checked cast gives null for an unrelated class and for null input, so callers can test
    // the result without checking the input first.
    EXPECT_EQ(nullptr, dynamic_pptr_cast<Velto::GameObject*>(transform));
    EXPECT_EQ(nullptr, dynamic_pptr_cast<Transform*>(nullptr));
}
} // namespace

namespace
{
TEST_F(ScriptBindingFrameTest, TheFrameReadsTheReferenceDataWhereTheFieldTableHasIt)
{
    ZentrixField* field = zentrix_class_get_field_from_name(EngineClass("Object"), "m_VeltoRuntimeReferenceData");
    ASSERT_NE(nullptr, field);
    // The native constant and the script class's field layout have to change together, and this
    // comparison ties them.
    EXPECT_EQ(kScriptingWrapperReferenceDataOffset, zentrix_field_get_offset(field));
}
} // namespace

namespace
{
TEST_F(ScriptBindingFrameTest, EveryMemberOfTheEngineImageHasItsTypes)
{
    for (zx::Class* klass : zx::GetImage(zx::kEngineImageName)->GetClasses())
        for (zx::Method* method : klass->m_Methods)
        {
            // Null fails here for a method returning nothing as well, so it too needs a return
            // type entry. The streamed name identifies the member at fault in a run over the whole
            // image.
            EXPECT_NE(nullptr, method->returnType) << klass->FullName() << "::" << method->name;
            for (zx::Type* param : method->params)
                EXPECT_TRUE(param && param->klass) << klass->FullName() << "::" << method->name;
        }
}
} // namespace
