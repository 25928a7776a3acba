// Behaviours and behaviour managers: enrolment follows enabled-and-active, updates run in execution
// order, and adding or removing behaviours during the walk is safe.
#include <gtest/gtest.h>

#include <functional>

#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/BaseClasses/SceneFixture.h"

namespace
{
// Runs a test behaviour through the update, fixed-update and late-update managers and checks which
// calls arrive and in what order. TestBehaviour appends its label to this shared log when a
// manager calls it, so the log shows the call order across behaviours. Frame clears the log, runs
// one update pass and returns it; a test that runs the other managers itself must clear it first.
// Enabling and activation reach the managers through AddToManager and RemoveFromManager.
std::vector<std::string> s_Updates;

// A behaviour of its own class that joins the update manager.
class TestBehaviour : public Behaviour
{
public:
    typedef Behaviour Super;
    static constexpr ClassIDTableEntry kClassEntry{kTestBehaviourClassID, "TestBehaviour", kBehaviourClassID, false};
    TestBehaviour(ObjectMemLabel label, ObjectCreationMode mode) : Behaviour(label, mode), m_Node(this) {}
    static constexpr int GetClassIDStatic() { return kTestBehaviourClassID; }
    int GetClassIDVirtualInternal() const override { return kTestBehaviourClassID; }

    // The label is logged before the hook runs, so a behaviour that disables itself in its hook
    // still appears in that frame.
    void Update() override
    {
        s_Updates.push_back(label);
        if (onUpdate)
            onUpdate();
    }
    void FixedUpdate() override { s_Updates.push_back("fixed " + label); }
    void LateUpdate() override { s_Updates.push_back("late " + label); }
    // Each manager gets a node of its own, because a list node can be linked into one list at a
    // time. The order is read here, so changing it later has no effect until the behaviour is
    // enrolled again.
    void AddToManager() override
    {
        GetBehaviourManager().AddBehaviour(m_Node, order);
        GetFixedBehaviourManager().AddBehaviour(m_FixedNode, order);
        GetLateBehaviourManager().AddBehaviour(m_LateNode, order);
    }
    // Must mirror AddToManager: a node left behind would keep the behaviour being called after it
    // was disabled.
    void RemoveFromManager() override
    {
        GetBehaviourManager().RemoveBehaviour(m_Node);
        GetFixedBehaviourManager().RemoveBehaviour(m_FixedNode);
        GetLateBehaviourManager().RemoveBehaviour(m_LateNode);
    }

    const ListNode& GetNode() const { return m_Node; }

    std::string label;
    int order = 0;
    std::function<void()> onUpdate;

private:
    ListNode m_Node;
    ListNode m_FixedNode{this};
    ListNode m_LateNode{this};
};

class BehaviourTest : public SceneFixture
{
protected:
    void RegisterExtraClasses() override
    {
        RegisterInitializeClassCallback(kTestBehaviourClassID, &RegisterClassWithSuper<TestBehaviour>, nullptr, nullptr,
                                        nullptr);
    }
    void SetUp() override
    {
        SceneFixture::SetUp();
        s_Updates.clear();
        m_Owner = MakeGameObject("owner");
    }

    // Label and order are set before the component is attached, since attaching to an active game
    // object enrols it at once with the order it has then. Without an owner it goes to the shared
    // m_Owner.
    TestBehaviour* Add(const char* label, int order = 0, Velto::GameObject* owner = nullptr)
    {
        TestBehaviour* b = Create<TestBehaviour>();
        b->label = label;
        b->order = order;
        (owner ? owner : m_Owner)->AddComponentInternal(b);
        return b;
    }
    std::vector<std::string> Frame()
    {
        s_Updates.clear();
        GetBehaviourManager().Update();
        return s_Updates;
    }

    Velto::GameObject* m_Owner = nullptr;
};

typedef std::vector<std::string> Calls;

// The -100 puts "a" first although it was added second; "b" and "c" share order 0 and keep the
// order they were added in. The second frame shows that a walk does not disturb the list.
TEST_F(BehaviourTest, UpdatesRunByExecutionOrderThenByEnrolment)
{
    Add("b", 0);
    Add("a", -100);
    Add("c", 0);
    EXPECT_EQ((Calls{"a", "b", "c"}), Frame());
    EXPECT_EQ((Calls{"a", "b", "c"}), Frame());
    s_Updates.clear();
    GetFixedBehaviourManager().Update();
    GetLateBehaviourManager().Update();
    // Adds nothing to the log, as the behaviours did not enrol in this manager.
    GetUpdateManager().Update();
    EXPECT_EQ((Calls{"fixed a", "fixed b", "fixed c", "late a", "late b", "late c"}), s_Updates);
}

TEST_F(BehaviourTest, ChangesDuringTheWalkTakeEffectAsStated)
{
    TestBehaviour* first = Add("first");
    TestBehaviour* second = Add("second");
    TestBehaviour* late = Add("late");
    // Taken out before "self" joins, so when it is enabled again it lands behind "self".
    late->SetEnabled(false);
    TestBehaviour* self = Add("self");

    // Enabled during another's update: called from the next frame on.
    first->onUpdate = [late] { late->SetEnabled(true); };
    EXPECT_EQ((Calls{"first", "second", "self"}), Frame());
    first->onUpdate = nullptr;
    EXPECT_EQ((Calls{"first", "second", "self", "late"}), Frame());

    // Disabling a later behaviour of the same order prevents its update; disabling itself stays.
    first->onUpdate = [second] { second->SetEnabled(false); };
    self->onUpdate = [self] { self->SetEnabled(false); };
    // "second" is removed before its turn and is not called, while "self" has logged itself before
    // it leaves.
    EXPECT_EQ((Calls{"first", "self", "late"}), Frame());
    first->onUpdate = nullptr;
    EXPECT_EQ((Calls{"first", "late"}), Frame());

    // Removed and added again during the walk: next frame, at the end of its order.
    first->onUpdate = [first] {
        first->SetEnabled(false);
        first->SetEnabled(true);
    };
    // "first" now stands behind "late" in the list, yet it must not be called a second time in the
    // same walk.
    EXPECT_EQ((Calls{"first", "late"}), Frame());
    first->onUpdate = nullptr;
    EXPECT_EQ((Calls{"late", "first"}), Frame());
}

TEST_F(BehaviourTest, EnrolmentFollowsEnabledAndActive)
{
    TestBehaviour* b = Add("b");
    EXPECT_TRUE(b->IsAddedToManager());
    b->SetEnabled(true);
    EXPECT_EQ((Calls{"b"}), Frame());  // enabling twice enrols once

    m_Owner->Deactivate(Velto::kNormalDeactivate);
    EXPECT_FALSE(b->IsAddedToManager());
    // Deactivating the game object takes the behaviour out of the managers but leaves its own flag
    // set.
    EXPECT_TRUE(b->GetEnabled());
    EXPECT_TRUE(Frame().empty());

    b->SetEnabled(false);
    b->SetEnabled(true);
    // Switching the flag on is not enough while the game object is inactive; activating with the
    // flag off, below, is not enough either.
    EXPECT_FALSE(b->IsAddedToManager());
    b->SetEnabled(false);
    m_Owner->Activate();
    EXPECT_FALSE(b->IsAddedToManager());
    b->SetEnabled(true);
    EXPECT_TRUE(b->IsAddedToManager());
    EXPECT_EQ((Calls{"b"}), Frame());

    // A behaviour on an inactive game object joins when the game object activates.
    Velto::GameObject* sleeping = MakeGameObject("sleeping", nullptr, false);
    TestBehaviour* later = Add("later", 0, sleeping);
    EXPECT_FALSE(later->IsAddedToManager());
    sleeping->Activate();
    EXPECT_EQ((Calls{"b", "later"}), Frame());
}

TEST_F(BehaviourTest, DestroyingTheManagersUnlinksEnrolledBehaviours)
{
    TestBehaviour* active = Add("active");
    TestBehaviour* pending = Add("pending");
    Frame();
    // Enrolled again after the last walk, so the managers hold one behaviour already walked and
    // one newly added. Both kinds must be unlinked.
    pending->SetEnabled(false);
    pending->SetEnabled(true);
    ASSERT_TRUE(active->GetNode().IsInList());
    DestroyBehaviourManagers();
    EXPECT_FALSE(active->GetNode().IsInList());
    EXPECT_EQ(nullptr, active->GetNode().GetNext());
    EXPECT_FALSE(pending->GetNode().IsInList());
    // RemoveFromManager asks for all three managers, so they must exist again before the
    // behaviours are disabled or destroyed.
    CreateBehaviourManagers();
}
TEST_F(BehaviourTest, StoredFormHoldsTheEnabledFlagOnly)
{
    TestBehaviour* b = Add("stored");
    b->SetEnabled(false);
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*b, &bytes);
    // 8 bytes of reference, 1 of flag and 3 of padding make 12, which puts the flag at index 8.
    ASSERT_EQ(12u, bytes.size());  // game object reference, flag, padding
    EXPECT_EQ(0, bytes[8]);

    TestBehaviour* read = Create<TestBehaviour>();
    // A new behaviour starts enabled, so the false seen after reading must have come from the
    // bytes. Reading sets the flag and the owner without enrolling.
    ASSERT_TRUE(read->GetEnabled());
    ReadObjectFromVector(read, bytes);
    EXPECT_FALSE(read->GetEnabled());
    EXPECT_FALSE(read->IsAddedToManager());
    EXPECT_EQ(m_Owner, read->GetGameObjectPtr());

    TypeTree tree;
    GenerateTypeTree(*b, &tree);
    ASSERT_EQ(2u, tree.m_Children.size());
    EXPECT_EQ("m_Enabled", tree.m_Children.back().m_FieldName);
    EXPECT_EQ("UInt8", tree.m_Children.back().m_TypeName);
}
}  // namespace
