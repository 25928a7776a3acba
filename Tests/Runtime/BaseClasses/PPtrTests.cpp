// Persistent references: null, live, destroyed and not-yet-loaded objects; cached references.
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"

#include <thread>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class PPtrTest : public ObjectModelFixture
{
protected:
    void SetUp() override
    {
        ObjectModelFixture::SetUp();
        SetPersistentObjectAccess(&m_Files);
    }
    FakePersistentObjects m_Files;
};

TEST_F(PPtrTest, ResolvesByTheRulesOfTheIdentifier)
{
    Velto::GameObject* live = Create<Velto::GameObject>();
    Velto::GameObject* gone = Create<Velto::GameObject>();
    const int goneID = gone->GetInstanceID();
    DestroySingleObject(gone);
    Velto::GameObject* fromFile = nullptr;
    m_Files.onRead = [&](int id) -> Object* {
        if (id != 60)
            return nullptr;
        fromFile = static_cast<Velto::GameObject*>(
            Object::Produce(kGameObjectClassID, id, kMemBaseObjectLabel, kCreateOnMainThread));
        return fromFile;
    };

    struct Case
    {
        int id;
        bool expectObject;
        int expectedReads;
    };
    const Case cases[] = {
        {0, false, 0},                    // null without any lookup
        {live->GetInstanceID(), true, 0},  // in memory
        {goneID, false, 0},               // destroyed run-time object: never asked for
        {62, false, 1},                   // not in any file
        {60, true, 1},                    // read through the persistent manager
        {60, true, 0},                    // and then found in memory
    };
    for (const Case& c : cases)
    {
        m_Files.reads = 0;
        PPtr<Velto::GameObject> ref = PPtr<Velto::GameObject>::FromInstanceID(c.id);
        Velto::GameObject* resolved = ref;
        EXPECT_EQ(c.expectObject, resolved != nullptr) << c.id;
        EXPECT_EQ(c.expectedReads, m_Files.reads) << c.id;
    }
    EXPECT_EQ(fromFile, PPtr<Object>::FromInstanceID(60).Resolve());
    DestroySingleObject(live);
    DestroySingleObject(fromFile);
}

TEST_F(PPtrTest, ReferenceToAnObjectOfAnotherClassGivesNullAndIsLogged)
{
    LogCapture cap;
    Velto::Component* component = Create<Velto::Component>();
    PPtr<Velto::GameObject> wrong = PPtr<Velto::GameObject>::FromInstanceID(component->GetInstanceID());
    EXPECT_EQ(nullptr, wrong.Resolve());
    EXPECT_TRUE(cap.Contains("PPtr cast failed when dereferencing! Casting from Component to GameObject!"));
    EXPECT_EQ(component, PPtr<EditorExtension>(component).Resolve());
    DestroySingleObject(component);
}

TEST_F(PPtrTest, ImmediatePtrResolvesOnceAndKeepsThePointer)
{
    Velto::GameObject* go = Create<Velto::GameObject>();
    ImmediatePtr<Velto::GameObject> ref;
    EXPECT_EQ(nullptr, ref.Resolve());
    ref.SetInstanceID(go->GetInstanceID());
    EXPECT_FALSE(ref.IsResolved());
    EXPECT_EQ(go->GetInstanceID(), ref.GetInstanceID());
    EXPECT_EQ(go, ref.Resolve());
    EXPECT_TRUE(ref.IsResolved());
    EXPECT_EQ(go->GetInstanceID(), ref.GetInstanceID());

    ImmediatePtr<Velto::GameObject> missing;
    missing.SetInstanceID(-500);
    EXPECT_EQ(nullptr, missing.Resolve());
    EXPECT_FALSE(missing.IsResolved());
    EXPECT_EQ(-500, missing.GetInstanceID());
    DestroySingleObject(go);
}

TEST_F(PPtrTest, ThreadSafeLookupAndAvailabilityAskThePersistentManagerForWhatIsNotLoaded)
{
    Velto::GameObject* go = Create<Velto::GameObject>();
    m_Files.availableID = 80;
    EXPECT_TRUE(IsObjectAvailable(go->GetInstanceID()));
    EXPECT_TRUE(IsObjectAvailable(80));
    EXPECT_FALSE(IsObjectAvailable(82));

    EXPECT_EQ(go, InstanceIDToObjectThreadSafe(go->GetInstanceID()));
    EXPECT_EQ(nullptr, InstanceIDToObjectThreadSafe(84));
    EXPECT_EQ(1, m_Files.reads);

    Object* offMain = go;
    std::thread loader([&] {
        offMain = InstanceIDToObjectThreadSafe(86);
        EXPECT_EQ(go, InstanceIDToObjectThreadSafe(go->GetInstanceID()));
    });
    loader.join();
    EXPECT_EQ(nullptr, offMain);
    EXPECT_EQ(1, m_Files.threadedReads);
    EXPECT_EQ(86, m_Files.lastRead);

    EXPECT_EQ(nullptr, ReadObjectFromPersistentManager(0));
    EXPECT_EQ(nullptr, ReadObjectFromPersistentManager(-12));
    EXPECT_EQ(1, m_Files.reads);

    LocalSerializedObjectIdentifier local;
    InstanceIDToLocalSerializedObjectIdentifier(88, local);
    int back = 0;
    LocalSerializedObjectIdentifierToInstanceID(local, back);
    EXPECT_EQ(88, back);
    DestroySingleObject(go);
}
}  // namespace
