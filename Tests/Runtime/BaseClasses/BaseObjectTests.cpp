// Objects: instance identifiers, the class registry and derivation matrix, production and lookups.
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"

#include <algorithm>
#include <set>
#include <thread>

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Exercises instance identifiers, the class registry, and the production, lookup and release of
// objects. The tests share process-wide state: the lowest identifier handed out so far, the
// identifier-to-object map and the registry behind Object's static functions. Exact values such as
// -12 are expected, so those tests need the counter at -10 and an empty map when they begin. Some
// tests take the registry down and rebuild it to control what is registered. Objects are destroyed
// by the test that made them, because a leftover would change later lookups and counts.
class InstanceIDTest : public ObjectModelFixture
{
};

// The counter starts at -10 and drops by two for each new object, giving -12 and -14. Destroying
// both does not raise it again, so the third object gets -16. A reused number would let an old
// reference resolve to an unrelated object.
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

// A loading thread and the main thread create objects at once: every identifier is handed out once and
// every object is found. The loader holds the creation lock around a whole batch and creation takes it
// again inside, so the lock must be recursive (and, under the thread sanitizer, must guard the map).
TEST_F(InstanceIDTest, ConcurrentCreationHandsOutEachIdentifierOnce)
{
    // The loader makes 200 / 20 = 10 batches of 20. The number must stay a multiple of 20, or the
    // loader would create fewer objects than the totals below expect.
    const int kPerThread = 200;
    std::vector<Object*> loaded;
    std::vector<Object*> created;
    std::thread loader([&] {
        for (int batch = 0; batch < kPerThread / 20; ++batch)
        {
            LockObjectCreation();
            // Identifier 0 asks for a fresh one, and such an object is expected in the map at once
            // even in loading-thread mode. An object given its own identifier in that mode stays
            // out until it is registered, as the test of the creation modes shows.
            for (int i = 0; i < 20; ++i)
                loaded.push_back(Object::Produce(kEditorExtensionClassID, 0, kMemBaseObject, kCreateOnLoadingThread));
            UnlockObjectCreation();
        }
    });
    for (int i = 0; i < kPerThread; ++i)
    {
        created.push_back(Create<EditorExtension>());
        // The result is not looked at here. The call makes this thread read the map while the
        // loader may be inserting into it.
        Object::IDToPointerThreadSafe(created.back()->GetInstanceID());
    }
    // The loader fills its vector through a reference and without a lock of its own, so the vector
    // may be read only after the join. The lookups without a thread check below also need the
    // second thread to be gone.
    loader.join();

    std::set<int> ids;
    for (const std::vector<Object*>* list : {&loaded, &created})
        for (Object* object : *list)
        {
            ASSERT_NE(nullptr, object);
            ids.insert(object->GetInstanceID());
            EXPECT_EQ(object, Object::IDToPointerNoThreadCheck(object->GetInstanceID()));
        }
    // A set drops duplicates, so 400 entries mean that no identifier was given to two objects.
    EXPECT_EQ(static_cast<size_t>(2 * kPerThread), ids.size());
    // 400 objects at two steps each take the counter from -10 to -810. A lower value would mean
    // identifiers were drawn and lost, a higher one that a decrement was overwritten.
    EXPECT_EQ(-10 - 2 * 2 * kPerThread, GetLowestInstanceID());
    for (const std::vector<Object*>* list : {&loaded, &created})
        for (Object* object : *list)
            DestroySingleObject(object);
    EXPECT_EQ(0u, Object::GetLoadedObjectCount());
}

// A counter above -10000 is moved there, so the next object gets -10002; one already at or below
// it is left alone, so -20000 goes on to -20002. Raising it in that case would hand out
// identifiers a second time.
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
        // Four of the cases expect the same -10002, so the object has to leave the map before the
        // next case creates its own.
        DestroySingleObject(object);
    }
}

// Covers the three creation modes with given and drawn identifiers. What differs is when the
// object becomes visible in the map, not whether it is constructed.
TEST_F(InstanceIDTest, ProduceHonoursGivenIdentifiersAndCreationModes)
{
    Object* mainThread = Object::Produce(kEditorExtensionClassID, 200, kMemBaseObjectLabel, kCreateOnMainThread);
    Object* loading = Object::Produce(kEditorExtensionClassID, 202, kMemBaseObjectLabel, kCreateOnLoadingThread);
    Object* noLock = Object::Produce(kEditorExtensionClassID, 0, kMemBaseObjectLabel, kCreateWithoutLock);
    ASSERT_TRUE(mainThread && loading && noLock);

    EXPECT_EQ(mainThread, Object::IDToPointerNoThreadCheck(200));
    // The object already has its class and identifier, but a lookup must not return it until
    // RegisterInstanceID puts it in the map.
    EXPECT_EQ(nullptr, Object::IDToPointerNoThreadCheck(202));
    EXPECT_EQ(kEditorExtensionClassID, loading->GetClassID());
    // Still the first drawn identifier: producing objects with 200 and 202 did not move the
    // counter.
    EXPECT_EQ(-12, noLock->GetInstanceID());
    EXPECT_EQ(noLock, Object::IDToPointerThreadSafe(-12));

    // The loader integrates the threaded object later, under the lock.
    Object::RegisterInstanceID(loading);
    EXPECT_EQ(loading, Object::IDToPointerNoThreadCheck(202));
    for (Object* o : {mainThread, loading, noLock})
        DestroySingleObject(o);
}

// An identifier that cannot name an object is logged and kept out of the map. Besides the odd -1
// and 7 this holds for -2, which is even.
TEST_F(InstanceIDTest, OddIdentifiersNeverEnterTheMap)
{
    LogCapture cap;
    // Constructed directly rather than through Produce, so the test can set its identifier by hand
    // and decide when insertion is tried.
    EditorExtension object(kMemBaseObjectLabel, kCreateOnMainThread);
    for (int id : {-1, -2, 7})
    {
        object.SetInstanceID(id);
        Object::InsertObjectInMap(&object);
        EXPECT_EQ(nullptr, Object::IDToPointerNoThreadCheck(id));
    }
    EXPECT_EQ(3u, cap.CountContaining("cannot name an object"));
    EXPECT_EQ(0u, Object::GetLoadedObjectCount());
    // The object dies at the end of this scope; it goes back to identifier 0 first, so its
    // destructor does not see the refused 7.
    object.SetInstanceID(0);
}

class ClassRegistryTest : public ObjectModelFixture
{
};

TEST_F(ClassRegistryTest, RegisteringAScriptBehaviourRegistersItsAncestorsFirst)
{
    // Swaps the fixture's registry for an empty one. Otherwise the ancestors would already be
    // there and the test could not tell who registered them.
    StopRegistry();
    BaseObjectManager::StaticInitialize();
    RegisterClassWithSuper<DuruZizezodov>();

    const int chain[] = {kDuruZizezodovClassID, kBehaviourClassID, kComponentClassID, kEditorExtensionClassID,
                         kObjectClassID};
    // The walk follows the base pointers: 114, 8, 2, 18, then Object. After the fifth step the
    // pointer must be null, which is how code walking the chain knows it has reached the root.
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
    // An abstract class carries no factory, which matches Produce giving null for it.
    EXPECT_EQ(nullptr, Object::ClassIDToRTTI(kObjectClassID)->factory);
}

// Derivation can be read in two ways, from the precomputed matrix and from the base pointers, and
// both must agree for each pair of registered classes. A class whose matrix row was not filled in
// shows up here as a mismatch.
TEST_F(ClassRegistryTest, DerivationMatrixAgreesWithTheSuperClassChainForEveryRegisteredClass)
{
    std::vector<int> registered;
    Object::FindAllDerivedClasses(kObjectClassID, registered, false);
    // Guards the loops below, which would pass without checking anything if the list came back
    // empty.
    for (int listed : {kObjectClassID, kGameObjectClassID, kComponentClassID, kBehaviourClassID,
                       kEditorExtensionClassID, kTextAssetClassID, kDuruZizezodovClassID, kMonoScriptClassID,
                       kNamedObjectClassID})
        EXPECT_NE(registered.end(), std::find(registered.begin(), registered.end(), listed)) << listed;
    for (int k : registered)
    {
        std::vector<int> ancestors;
        // The walk starts at the class itself, so the matrix has to answer true for a class
        // against itself.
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
    // The cast names the const char* overload, which must accept null; the next line goes through
    // the std::string one.
    EXPECT_EQ(-1, Object::StringToClassID(static_cast<const char*>(nullptr)));
    EXPECT_EQ(kGameObjectClassID, Object::StringToClassID(std::string("GameObject")));
    EXPECT_EQ("", Object::ClassIDToString(999));
    EXPECT_EQ(nullptr, Object::ClassIDToRTTI(999));
    // The answer for an unregistered class is 0, which is also Object's identifier. A caller that
    // must tell the two apart has to ask IsClassRegistered.
    EXPECT_EQ(0, Object::GetSuperClassID(kFlareLayerClassID));
    EXPECT_FALSE(Object::IsDerivedFromClassID(999, kObjectClassID));
    EXPECT_FALSE(Object::IsDerivedFromClassID(kGameObjectClassID, -5));
}

// The starting class is part of its own result. An abstract class is left out by itself, not with
// its branch: Behaviour is missing from the first list while DuruZizezodov, derived from it, is
// present. Whole vectors are compared, so a newly registered component class needs its right place
// in both lists, or in the second alone if it is abstract.
TEST_F(ClassRegistryTest, FindAllDerivedClassesLeavesOutAbstractClassesWhenAsked)
{
    std::vector<int> concrete;
    Object::FindAllDerivedClasses(kComponentClassID, concrete, true);
    EXPECT_EQ((std::vector<int>{kComponentClassID, kTransformClassID, kCameraClassID, kMeshRendererClassID, kMeshFilterClassID,
                                kOcclusionPortalClassID, kRigidbody2DClassID, kRigidbodyClassID, kCircleCollider2DClassID, kBoxCollider2DClassID, kMeshColliderClassID, kBoxColliderClassID,
                                kAudioListenerClassID, kAudioSourceClassID, kGUILayerClassID, kAnimatorClassID, kTextMeshClassID, kLightClassID, kAnimationClassID, kDuruZizezodovClassID, kGUITextureClassID, kGUITextClassID, kSphereColliderClassID, kSpringJointClassID, kTerrainColliderClassID,
                                kAudioLowPassFilterClassID, kOffMeshLinkClassID, kNavMeshAgentClassID,
                                kParticleSystemClassID, kParticleSystemRendererClassID, kNavMeshObstacleClassID,
                                kSpriteRendererClassID, kCanvasRendererClassID, kCanvasClassID, kRectTransformClassID,
                                kCanvasGroupClassID, kSpringJoint2DClassID}),
              concrete);

    std::vector<int> all;
    Object::FindAllDerivedClasses(kComponentClassID, all, false);
    // The ten classes that the first list lacks are the abstract ones, such as Behaviour, Renderer
    // and Joint2D.
    EXPECT_EQ((std::vector<int>{kComponentClassID, kTransformClassID, kBehaviourClassID, kCameraClassID, kMeshRendererClassID,
                                kRendererClassID, kMeshFilterClassID, kOcclusionPortalClassID, kRigidbody2DClassID,
                                kCollider2DClassID, kRigidbodyClassID, kColliderClassID, kJointClassID,
                                kCircleCollider2DClassID, kBoxCollider2DClassID, kMeshColliderClassID, kBoxColliderClassID,
                                kAudioListenerClassID, kAudioSourceClassID, kGUILayerClassID, kAnimatorClassID, kTextMeshClassID, kLightClassID, kAnimationClassID, kDuruZizezodovClassID, kGUITextureClassID, kGUITextClassID, kGUIElementClassID, kSphereColliderClassID, kSpringJointClassID, kTerrainColliderClassID,
                                kAudioLowPassFilterClassID, kAudioBehaviourClassID, kAudioFilterClassID, kOffMeshLinkClassID,
                                kNavMeshAgentClassID, kParticleSystemClassID, kParticleSystemRendererClassID,
                                kNavMeshObstacleClassID, kSpriteRendererClassID, kCanvasRendererClassID, kCanvasClassID,
                                kRectTransformClassID, kCanvasGroupClassID, kAnchoredJoint2DClassID, kJoint2DClassID,
                                kSpringJoint2DClassID}),
              all);
}

TEST_F(ClassRegistryTest, IdentifiersOfTheMatrixBoundAndBeyondAreRefusedLoudly)
{
    LogCapture cap;
    // The bound is exclusive, so kMaxClassID itself is refused along with larger and negative
    // values.
    for (int id : {kMaxClassID, 300, 4095, -3})
    {
        Object::RegisterClass(id, kObjectClassID, "Outsider", 8, nullptr, false);
        RegisterInitializeClassCallback(id, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(nullptr, Object::ClassIDToRTTI(id));
        EXPECT_FALSE(Object::IsClassRegistered(id));
    }
    // Four identifiers times two registration calls, with one message from each call.
    EXPECT_EQ(8u, cap.CountContaining("is out of range"));
    EXPECT_EQ(-1, Object::StringToClassID("Outsider"));
    Object::InitializeAllClasses();  // still builds: nothing beyond the bound is indexed
    EXPECT_TRUE(Object::IsDerivedFromClassID(kGameObjectClassID, kEditorExtensionClassID));
}

// The two kinds of registration treat a repeat differently. A second RegisterClass is ignored
// without a message, so the name stays GameObject; a second callback registration is logged, yet
// its callbacks replace the earlier ones.
TEST_F(ClassRegistryTest, RegistrationTwiceKeepsTheFirstClassButTheSecondCallbacks)
{
    LogCapture cap;
    Object::RegisterClass(kGameObjectClassID, kObjectClassID, "Replacement", 4, nullptr, true);
    EXPECT_EQ("GameObject", Object::ClassIDToString(kGameObjectClassID));
    EXPECT_EQ(0u, cap.Count());

    // Static because a lambda passed as a plain function pointer cannot capture. It is set to zero
    // separately, since a static keeps its value if the test runs again in the same process.
    static int s_Calls;
    s_Calls = 0;
    RegisterInitializeClassCallback(kEditorExtensionClassID, nullptr, [] { ++s_Calls; }, nullptr, nullptr);
    EXPECT_TRUE(cap.Contains("ClassID: 18 is already registered. ClassID's have to be unique"));
    Object::CallInitializeClass();
    EXPECT_EQ(1, s_Calls);
}

// Registration is in the order 114, 2, 1, while each phase runs by ascending identifier.
// Initialization gives 2 then 114, post-initialization gives 1 and cleanup gives -2. Class 1 has
// no initialize callback, and null callbacks are skipped.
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
    // Brings the registry up again after CleanupAllClasses, before the fixture's own teardown
    // runs.
    StartRegistry({});
}

TEST_F(ClassRegistryTest, ProduceGivesNothingForAbstractOrUnregisteredClasses)
{
    EXPECT_EQ(nullptr, Object::Produce(kNamedObjectClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    EXPECT_EQ(nullptr, Object::Produce(kBehaviourClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    EXPECT_EQ(nullptr, Object::Produce(kObjectClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    EXPECT_EQ(nullptr, Object::Produce(kFlareLayerClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    EXPECT_EQ(0u, Object::GetLoadedObjectCount());
    // A refused production draws no identifier. The counter is still at -10, so the first object
    // that is really made below gets -12.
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

// Label, flags and class share one header word, so each setter must leave its neighbours' bits
// alone. The label and class are read again after the flags were changed to catch an overlap.
TEST_F(ObjectHeaderTest, HeaderWordKeepsLabelFlagsAndClass)
{
    Object* object = Object::Produce(kGameObjectClassID, 0, kMemTexture, kCreateOnMainThread);
    EXPECT_EQ(kMemTexture, object->GetMemoryLabel());
    EXPECT_EQ(kGameObjectClassID, object->GetClassID());
    EXPECT_EQ(0, object->GetHideFlags());
    EXPECT_FALSE(object->IsPersistent());

    // The 0x10 bit lies outside the stored hide flags and must be dropped. Kept, it would either
    // come back from the getter or spill into a neighbouring field.
    object->SetHideFlags(0x10 | kHideFlagsDontSave);
    EXPECT_EQ(kHideFlagsDontSave, object->GetHideFlags());
    object->SetIsPersistent(true);
    object->SetTemporaryFlag(true);
    EXPECT_TRUE(object->IsPersistent());
    EXPECT_EQ(kMemTexture, object->GetMemoryLabel());
    EXPECT_EQ(kGameObjectClassID, object->GetClassID());
    object->SetIsPersistent(false);
    DestroySingleObject(object);
}

// An object's memory comes from its label's allocator and goes back to it on destruction, whichever
// way the object is destroyed; a release under another label would leak or log that no allocator owns it.
TEST_F(ObjectHeaderTest, ObjectMemoryIsTakenAndReleasedUnderItsLabel)
{
    struct Case
    {
        MemLabelId label;
        bool batched;
    };
    // Each way of destruction is tried with two labels, so a release under a fixed label instead
    // of the object's own would show in the counts.
    const Case cases[] = {{kMemBaseObject, false}, {kMemTexture, false}, {kMemBaseObject, true}, {kMemAudio, true}};
    LogCapture cap;
    for (const Case& c : cases)
    {
        BaseAllocator* allocator = GetMemoryManager().GetAllocator(c.label);
        // Counts are compared with this value rather than with zero, because the allocator may
        // already hold other allocations.
        const int before = allocator->GetNumberOfAllocations();
        Object* object = Object::Produce(kGameObjectClassID, 0, c.label, kCreateOnMainThread);
        ASSERT_NE(nullptr, object);
        EXPECT_EQ(c.label, object->GetMemoryLabel());
        EXPECT_EQ(allocator, GetMemoryManager().GetAllocatorContainingPtr(object));
        EXPECT_EQ(before + 1, allocator->GetNumberOfAllocations());
        if (c.batched)
        {
            // Batch deletion takes identifiers, not pointers, so the identifier is read while the
            // object is still alive.
            const int id = object->GetInstanceID();
            BatchDeleteObjectInternal(&id, 1);
        }
        else
            DestroySingleObject(object);
        EXPECT_EQ(before, allocator->GetNumberOfAllocations()) << GetMemLabelName(c.label);
    }
    EXPECT_EQ(0u, cap.Count());
}

// Runtime initialization (the test entry point runs it) made the registry and the event manager: an
// object made outside any fixture can register, carry listeners and be destroyed.
TEST(ObjectRuntimeInitialization, RegistryAndListenersExistWithoutExplicitStart)
{
    ASSERT_NE(nullptr, GetEventManagerPtr());
    // No fixture has registered classes here, so the test registers the one it needs.
    RegisterClassWithSuper<EditorExtension>();
    ASSERT_NE(nullptr, Object::ClassIDToRTTI(kEditorExtensionClassID));
    Object* object = Object::Produce(kEditorExtensionClassID, 0, kMemBaseObject, kCreateOnMainThread);
    ASSERT_NE(nullptr, object);
    const int id = object->GetInstanceID();
    EXPECT_EQ(object, Object::IDToPointerNoThreadCheck(id));
    static int s_Destroyed;
    s_Destroyed = 0;
    // Other event types add 0, so the count of 1 means that the destroy event arrived exactly
    // once.
    object->AddEvent([](void*, void*, int type) { s_Destroyed += type == kWillDestroyEvent; }, nullptr);
    DestroySingleObject(object);
    EXPECT_EQ(1, s_Destroyed);
    EXPECT_EQ(nullptr, Object::IDToPointerNoThreadCheck(id));
    // Leave the registry empty, as runtime initialization made it.
    BaseObjectManager::StaticDestroy();
    BaseObjectManager::StaticInitialize();
}

class ObjectLookupTest : public ObjectModelFixture
{
};

TEST_F(ObjectLookupTest, FindObjectsOfTypeCountsAndSortsDerivedObjects)
{
    // Identifiers follow creation order: -12 for the game object, -14 for the script and -16 for
    // the component, while the last object is given 40.
    Velto::GameObject* go = Create<Velto::GameObject>();
    DuruZizezodov* script = Create<DuruZizezodov>();
    Velto::Component* component = Create<Velto::Component>();
    Object* loaded = Object::Produce(kComponentClassID, 40, kMemBaseObjectLabel, kCreateOnMainThread);

    // With a null vector the call just counts. The game object is no component, which leaves
    // three.
    EXPECT_EQ(3, Object::FindObjectsOfType(kComponentClassID, nullptr, false));
    std::vector<Object*> objects;
    EXPECT_EQ(3, Object::FindObjectsOfType(kComponentClassID, &objects, true));
    // Sorting is by ascending identifier, so the component created last (-16) comes before the
    // script (-14), and 40 ends the list.
    EXPECT_EQ((std::vector<Object*>{component, script, loaded}), objects);

    // The vector starts with 99 to show that results are appended. The returned 4 leaves 99 out,
    // and the sort covers the new part alone, or 99 would have moved behind 40.
    std::vector<int> ids{99};
    EXPECT_EQ(4, Object::FindAllDerivedObjects(kEditorExtensionClassID, &ids, true));
    EXPECT_EQ((std::vector<int>{99, -16, -14, -12, 40}), ids);

    // Entries whose objects are loaded are overwritten with 0 in place, so what stays non-zero is
    // still to be loaded. Here -12 and 40 are cleared, 44 is unknown and stays, and 0 remains 0.
    int check[] = {-12, 0, 44, 40};
    Object::CheckInstanceIDsLoaded(check, 4);
    EXPECT_EQ((std::vector<int>{0, 0, 44, 0}), std::vector<int>(check, check + 4));
    for (Object* o : std::vector<Object*>{go, script, component, loaded})
        DestroySingleObject(o);
}
}  // namespace
