// Script-side equality of engine objects and the caching of script wrappers on objects.
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"

#include "Runtime/BaseClasses/ScriptingObjectEquality.h"
#include "Runtime/Mono/DuruZizezodov.h"

namespace
{
// Stands in for a script-side engine object: cached native pointer and instance identifier.
struct FakeWrapper
{
    void* cached = nullptr;
    int instanceID = 0;
};

int s_HandlesInUse = 0;

// The script host's wrapper answers over plain structures.
class FakeAccess : public IScriptingWrapperAccess
{
public:
    void* GetCachedPtr(void* w) override { return static_cast<FakeWrapper*>(w)->cached; }
    void SetCachedPtr(void* w, void* p) override { static_cast<FakeWrapper*>(w)->cached = p; }
    int GetInstanceID(void* w) override { return static_cast<FakeWrapper*>(w)->instanceID; }
    uint32_t GCHandleNew(void*) override { return static_cast<uint32_t>(++s_HandlesInUse); }
    void GCHandleFree(uint32_t) override { --s_HandlesInUse; }
};

class ScriptingObjectEqualityTest : public ObjectModelFixture
{
protected:
    void SetUp() override
    {
        ObjectModelFixture::SetUp();
        s_HandlesInUse = 0;
        SetScriptingWrapperAccess(&m_Access);
    }
    FakeAccess m_Access;
};

TEST_F(ScriptingObjectEqualityTest, DestroyedObjectsEqualNullAndLiveOnesCompareByIdentifier)
{
    Velto::GameObject* a = Create<Velto::GameObject>();
    Velto::GameObject* b = Create<Velto::GameObject>();
    Velto::GameObject* doomed = Create<Velto::GameObject>();
    FakeWrapper wa{a, a->GetInstanceID()};
    FakeWrapper wa2{nullptr, a->GetInstanceID()};  // found again by identifier
    FakeWrapper wb{b, b->GetInstanceID()};
    FakeWrapper wd;
    wd.instanceID = doomed->GetInstanceID();
    wd.cached = doomed;
    doomed->SetCachedScriptingObject(&wd);
    DestroySingleObject(doomed);  // the destructor detaches the wrapper
    EXPECT_EQ(nullptr, wd.cached);
    EXPECT_EQ(0, s_HandlesInUse);

    struct Case
    {
        void* left;
        void* right;
        bool equal;
    };
    const Case cases[] = {
        {nullptr, nullptr, true}, {&wd, nullptr, true}, {nullptr, &wd, true}, {&wd, &wb, false},
        {&wa, &wb, false},        {&wa, &wa2, true},    {&wa, nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.equal, Scripting::CompareBaseObjects(c.left, c.right));
    DestroySingleObject(a);
    DestroySingleObject(b);
}

TEST_F(ScriptingObjectEqualityTest, ScriptBehaviourFoundOnlyByIdentifierIsNotAValidReference)
{
    DuruZizezodov* behaviour = Create<DuruZizezodov>();
    FakeWrapper detached{nullptr, behaviour->GetInstanceID()};
    FakeWrapper attached{behaviour, behaviour->GetInstanceID()};
    EXPECT_FALSE(Scripting::IsValidObjectReference(&detached));
    EXPECT_TRUE(Scripting::IsValidObjectReference(&attached));
    DestroySingleObject(behaviour);
}

TEST_F(ScriptingObjectEqualityTest, CachingAWrapperHoldsOneHandleAndDetachingReleasesIt)
{
    Velto::GameObject* go = Create<Velto::GameObject>();
    FakeWrapper first{go, go->GetInstanceID()};
    FakeWrapper second{go, go->GetInstanceID()};
    go->SetCachedScriptingObject(&first);
    go->SetCachedScriptingObject(&second);
    EXPECT_EQ(1, s_HandlesInUse);
    EXPECT_EQ(&second, go->GetCachedScriptingObject());
    go->SetCachedScriptingObject(nullptr);
    EXPECT_EQ(0, s_HandlesInUse);
    EXPECT_EQ(nullptr, second.cached);
    EXPECT_EQ(nullptr, go->GetCachedScriptingObject());
    DestroySingleObject(go);
}
}  // namespace
