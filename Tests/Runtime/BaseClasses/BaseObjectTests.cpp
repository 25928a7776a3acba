// Objects: instance identifiers, the class registry and derivation matrix, production and lookups.
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"

#include <algorithm>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class InstanceIDTest : public ObjectModelFixture
{
};

TEST_F(InstanceIDTest, RunTimeObjectsCountDownFromMinusTwelveAndAreNeverReused)
{
    EditorExtension* a = Create<EditorExtension>();
    EditorExtension* b = Create<EditorExtension>();
    EXPECT_EQ(-12, a->GetInstanceID());
    EXPECT_EQ(-14, b->GetInstanceID());
    DestroySingleObject(a);
    DestroySingleObject(b);
    EditorExtension* c = Create<EditorExtension>();
    EXPECT_EQ(-16, c->GetInstanceID());
    DestroySingleObject(c);
}

TEST_F(InstanceIDTest, DoneLoadingManagersMovesToMinusTenThousandOnlyFromAbove)
{
    struct Case
    {
        int lowestBefore;
        int expectedNext;
    };
    const Case cases[] = {{-10, -10002}, {-40, -10002}, {-9998, -10002}, {-10000, -10002}, {-20000, -20002}};
    for (const Case& c : cases)
    {
        SetLowestInstanceIDForTests(c.lowestBefore);
        Object::DoneLoadingManagers();
        EditorExtension* object = Create<EditorExtension>();
        EXPECT_EQ(c.expectedNext, object->GetInstanceID()) << "from " << c.lowestBefore;
        DestroySingleObject(object);
    }
}

TEST_F(InstanceIDTest, ProduceHonoursGivenIdentifiersAndCreationModes)
{
    Object* mainThread = Object::Produce(kEditorExtensionClassID, 200, kMemBaseObjectLabel, kCreateOnMainThread);
    Object* loading = Object::Produce(kEditorExtensionClassID, 202, kMemBaseObjectLabel, kCreateOnLoadingThread);
    Object* noLock = Object::Produce(kEditorExtensionClassID, 0, kMemBaseObjectLabel, kCreateWithoutLock);
    ASSERT_TRUE(mainThread && loading && noLock);

    EXPECT_EQ(mainThread, Object::IDToPointerNoThreadCheck(200));
    EXPECT_EQ(nullptr, Object::IDToPointerNoThreadCheck(202));
    EXPECT_EQ(kEditorExtensionClassID, loading->GetClassID());
    EXPECT_EQ(-12, noLock->GetInstanceID());
    EXPECT_EQ(noLock, Object::IDToPointerThreadSafe(-12));

    // The loader integrates the threaded object later, under the lock.
    Object::RegisterInstanceID(loading);
    EXPECT_EQ(loading, Object::IDToPointerNoThreadCheck(202));
    for (Object* o : {mainThread, loading, noLock})
        DestroySingleObject(o);
}

TEST_F(InstanceIDTest, OddIdentifiersNeverEnterTheMap)
{
    LogCapture cap;
    EditorExtension object(kMemBaseObjectLabel, kCreateOnMainThread);
    for (int id : {-1, -2, 7})
    {
        object.SetInstanceID(id);
        Object::InsertObjectInMap(&object);
        EXPECT_EQ(nullptr, Object::IDToPointerNoThreadCheck(id));
    }
    EXPECT_EQ(3u, cap.CountContaining("cannot name an object"));
    EXPECT_EQ(0u, Object::GetLoadedObjectCount());
    object.SetInstanceID(0);
}

class ClassRegistryTest : public ObjectModelFixture
{
};

TEST_F(ClassRegistryTest, RegisteringAScriptBehaviourRegistersItsAncestorsFirst)
{
    StopRegistry();
    BaseObjectManager::StaticInitialize();
    RegisterClassWithSuper<DuruZizezodov>();

    const int chain[] = {kDuruZizezodovClassID, kBehaviourClassID, kComponentClassID, kEditorExtensionClassID,
                         kObjectClassID};
    const Object::RTTI* rtti = Object::ClassIDToRTTI(kDuruZizezodovClassID);
    for (int expected : chain)
    {
        ASSERT_NE(nullptr, rtti);
        EXPECT_EQ(expected, rtti->classID);
        rtti = rtti->base;
    }
    EXPECT_EQ(nullptr, rtti);
    EXPECT_EQ("DuruZizezodov", Object::ClassIDToString(kDuruZizezodovClassID));
    EXPECT_EQ(kBehaviourClassID, Object::GetSuperClassID(kDuruZizezodovClassID));
    EXPECT_TRUE(Object::ClassIDToRTTI(kObjectClassID)->isAbstract);
    EXPECT_EQ(nullptr, Object::ClassIDToRTTI(kObjectClassID)->factory);
}

TEST_F(ClassRegistryTest, DerivationMatrixAgreesWithTheSuperClassChainForEveryRegisteredClass)
{
    std::vector<int> registered;
    Object::FindAllDerivedClasses(kObjectClassID, registered, false);
    for (int listed : {kObjectClassID, kGameObjectClassID, kComponentClassID, kBehaviourClassID,
                       kEditorExtensionClassID, kTextAssetClassID, kDuruZizezodovClassID, kMonoScriptClassID,
                       kNamedObjectClassID})
        EXPECT_NE(registered.end(), std::find(registered.begin(), registered.end(), listed)) << listed;
    for (int k : registered)
    {
        std::vector<int> ancestors;
        for (const Object::RTTI* r = Object::ClassIDToRTTI(k); r; r = r->base)
            ancestors.push_back(r->classID);
        for (int l : registered)
        {
            const bool inChain = std::find(ancestors.begin(), ancestors.end(), l) != ancestors.end();
            EXPECT_EQ(inChain, Object::IsDerivedFromClassID(k, l)) << k << " from " << l;
        }
        EXPECT_TRUE(Object::IsDerivedFromClassID(k, kObjectClassID));
        EXPECT_TRUE(Object::IsClassRegistered(k));
    }
}

TEST_F(ClassRegistryTest, LookupsOfUnknownClassesGiveTheirNeutralAnswers)
{
    EXPECT_EQ(-1, Object::StringToClassID("NoClassHasThisName"));
    EXPECT_EQ(kGameObjectClassID, Object::StringToClassID(std::string("GameObject")));
    EXPECT_EQ("", Object::ClassIDToString(999));
    EXPECT_EQ(nullptr, Object::ClassIDToRTTI(999));
    EXPECT_EQ(0, Object::GetSuperClassID(kCameraClassID));
    EXPECT_FALSE(Object::IsDerivedFromClassID(999, kObjectClassID));
    EXPECT_FALSE(Object::IsDerivedFromClassID(kGameObjectClassID, -5));
}

TEST_F(ClassRegistryTest, FindAllDerivedClassesLeavesOutAbstractClassesWhenAsked)
{
    std::vector<int> concrete;
    Object::FindAllDerivedClasses(kComponentClassID, concrete, true);
    EXPECT_EQ((std::vector<int>{kComponentClassID, kTransformClassID, kDuruZizezodovClassID}), concrete);

    std::vector<int> all;
    Object::FindAllDerivedClasses(kComponentClassID, all, false);
    EXPECT_EQ((std::vector<int>{kComponentClassID, kTransformClassID, kBehaviourClassID, kDuruZizezodovClassID}), all);
}

TEST_F(ClassRegistryTest, IdentifiersOfTheMatrixBoundAndBeyondAreRefusedLoudly)
{
    LogCapture cap;
    for (int id : {kMaxClassID, 300, 4095, -3})
    {
        Object::RegisterClass(id, kObjectClassID, "Outsider", 8, nullptr, false);
        RegisterInitializeClassCallback(id, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(nullptr, Object::ClassIDToRTTI(id));
        EXPECT_FALSE(Object::IsClassRegistered(id));
    }
    EXPECT_EQ(8u, cap.CountContaining("is out of range"));
    EXPECT_EQ(-1, Object::StringToClassID("Outsider"));
    Object::InitializeAllClasses();  // still builds: nothing beyond the bound is indexed
    EXPECT_TRUE(Object::IsDerivedFromClassID(kGameObjectClassID, kEditorExtensionClassID));
}

TEST_F(ClassRegistryTest, RegistrationTwiceKeepsTheFirstClassButTheSecondCallbacks)
{
    LogCapture cap;
    Object::RegisterClass(kGameObjectClassID, kObjectClassID, "Replacement", 4, nullptr, true);
    EXPECT_EQ("GameObject", Object::ClassIDToString(kGameObjectClassID));
    EXPECT_EQ(0u, cap.Count());

    static int s_Calls = 0;
    RegisterInitializeClassCallback(kEditorExtensionClassID, nullptr, [] { ++s_Calls; }, nullptr, nullptr);
    EXPECT_TRUE(cap.Contains("ClassID: 18 is already registered. ClassID's have to be unique"));
    Object::CallInitializeClass();
    EXPECT_EQ(1, s_Calls);
}

TEST_F(ClassRegistryTest, CallbacksRunInAscendingClassIdentifierOrder)
{
    static std::vector<int> s_Order;
    s_Order.clear();
    StopRegistry();
    BaseObjectManager::StaticInitialize();
    RegisterInitializeClassCallback(kDuruZizezodovClassID, nullptr, [] { s_Order.push_back(114); }, nullptr, nullptr);
    RegisterInitializeClassCallback(kComponentClassID, nullptr, [] { s_Order.push_back(2); }, nullptr,
                                    [] { s_Order.push_back(-2); });
    RegisterInitializeClassCallback(kGameObjectClassID, nullptr, nullptr, [] { s_Order.push_back(1); }, nullptr);
    Object::InitializeAllClasses();
    Object::CallInitializeClass();
    Object::CallPostInitializeClass();
    Object::CleanupAllClasses();
    EXPECT_EQ((std::vector<int>{2, 114, 1, -2}), s_Order);
    StartRegistry({});
}

TEST_F(ClassRegistryTest, ProduceGivesNothingForAbstractOrUnregisteredClasses)
{
    EXPECT_EQ(nullptr, Object::Produce(kNamedObjectClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    EXPECT_EQ(nullptr, Object::Produce(kBehaviourClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    EXPECT_EQ(nullptr, Object::Produce(kObjectClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    EXPECT_EQ(nullptr, Object::Produce(kCameraClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    EXPECT_EQ(0u, Object::GetLoadedObjectCount());
    EXPECT_EQ(-10, GetLowestInstanceID());

    Object* bare = Object::Produce(kEditorExtensionClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread);
    ASSERT_NE(nullptr, bare);
    EXPECT_EQ(-12, bare->GetInstanceID());
    EXPECT_STREQ("EditorExtension", bare->GetClassName());
    DestroySingleObject(bare);
}

class ObjectHeaderTest : public ObjectModelFixture
{
};

TEST_F(ObjectHeaderTest, HeaderWordKeepsLabelFlagsAndClass)
{
    Object* object = Object::Produce(kGameObjectClassID, 0, 0x1ABC, kCreateOnMainThread);
    EXPECT_EQ(0x1ABC, object->GetMemoryLabel());
    EXPECT_EQ(kGameObjectClassID, object->GetClassID());
    EXPECT_EQ(0, object->GetHideFlags());
    EXPECT_FALSE(object->IsPersistent());

    object->SetHideFlags(0x10 | kHideFlagsDontSave);
    EXPECT_EQ(kHideFlagsDontSave, object->GetHideFlags());
    object->SetIsPersistent(true);
    object->SetTemporaryFlag(true);
    EXPECT_TRUE(object->IsPersistent());
    EXPECT_EQ(0x1ABC, object->GetMemoryLabel());
    EXPECT_EQ(kGameObjectClassID, object->GetClassID());
    object->SetIsPersistent(false);
    DestroySingleObject(object);
}

class ObjectLookupTest : public ObjectModelFixture
{
};

TEST_F(ObjectLookupTest, FindObjectsOfTypeCountsAndSortsDerivedObjects)
{
    Velto::GameObject* go = Create<Velto::GameObject>();
    DuruZizezodov* script = Create<DuruZizezodov>();
    Velto::Component* component = Create<Velto::Component>();
    Object* loaded = Object::Produce(kComponentClassID, 40, kMemBaseObjectLabel, kCreateOnMainThread);

    EXPECT_EQ(3, Object::FindObjectsOfType(kComponentClassID, nullptr, false));
    std::vector<Object*> objects;
    EXPECT_EQ(3, Object::FindObjectsOfType(kComponentClassID, &objects, true));
    EXPECT_EQ((std::vector<Object*>{component, script, loaded}), objects);

    std::vector<int> ids{99};
    EXPECT_EQ(4, Object::FindAllDerivedObjects(kEditorExtensionClassID, &ids, true));
    EXPECT_EQ((std::vector<int>{99, -16, -14, -12, 40}), ids);

    int check[] = {-12, 0, 44, 40};
    Object::CheckInstanceIDsLoaded(check, 4);
    EXPECT_EQ((std::vector<int>{0, 0, 44, 0}), std::vector<int>(check, check + 4));
    for (Object* o : std::vector<Object*>{go, script, component, loaded})
        DestroySingleObject(o);
}
}  // namespace
