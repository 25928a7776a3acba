// User lists: two-sided links, constant-time removal and message delivery to users.
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"

#include <algorithm>
#include <memory>

#include "Runtime/BaseClasses/UserList.h"

namespace
{
// Every entry's partner points back at it.
void ExpectConsistent(const UserList& list)
{
    for (int i = 0; i < list.GetSize(); ++i)
    {
        const UserListBase::Entry& e = list.GetEntry(i);
        // An index of -1 marks a partner that is a single node, and any other value is the slot in
        // a partner list. Both casts rely on this mark alone.
        if (e.indexInOther == -1)
        {
            const UserListNode* node = static_cast<const UserListNode*>(e.other);
            EXPECT_EQ(&list, node->GetList());
            EXPECT_EQ(i, node->GetIndex());
        }
        else
        {
            const UserList* other = static_cast<const UserList*>(e.other);
            // This has to stop the function: with a slot past the end, the GetEntry calls below
            // would read outside the partner's list.
            ASSERT_LT(e.indexInOther, other->GetSize());
            EXPECT_EQ(&list, other->GetEntry(e.indexInOther).other);
            EXPECT_EQ(i, other->GetEntry(e.indexInOther).indexInOther);
        }
    }
}

// Removal fills the gap with the last entry. From n1, n2, n3, clearing n1 gives n3, n2, so n3's
// stored index must change from 2 to 0. When n3 then leaves for b, n2 moves to slot 0 in the same
// way.
TEST(UserListTest, NodesMoveBetweenListsAndRemovalFixesThePartnerOfTheMovedEntry)
{
    UserList a(nullptr), b(nullptr);
    UserListNode n1(nullptr), n2(nullptr), n3(nullptr);
    a.AddUser(n1);
    a.AddUser(n2);
    a.AddUser(n3);
    n1.Clear();  // the last entry moves into slot 0
    EXPECT_EQ(2, a.GetSize());
    EXPECT_EQ(0, n3.GetIndex());
    ExpectConsistent(a);

    b.AddUser(n3);  // leaves a first
    EXPECT_EQ(1, a.GetSize());
    EXPECT_EQ(&b, n3.GetList());
    ExpectConsistent(a);
    ExpectConsistent(b);

    n2.Clear();  // the last entry: nothing moves
    EXPECT_EQ(0, a.GetSize());
    EXPECT_FALSE(n1.IsInList());
    EXPECT_EQ(-1, n1.GetIndex());
}

// Before the clear, a holds b, the node, b again and c; b holds c and a twice; c holds b and a.
// Clearing a must take out both entries in b and leave the link between b and c as the only one.
TEST(UserListTest, ClearingAListDropsBackEntriesOnEveryOtherSide)
{
    UserList a(nullptr), b(nullptr), c(nullptr);
    UserListNode node(nullptr);
    b.AddUser(c);
    a.AddUser(b);
    a.AddUser(node);
    a.AddUser(b);  // a duplicate link
    c.AddUser(a);
    ExpectConsistent(a);
    ExpectConsistent(b);
    ExpectConsistent(c);

    a.Clear();
    EXPECT_EQ(0, a.GetSize());
    EXPECT_EQ(1, b.GetSize());
    EXPECT_EQ(1, c.GetSize());
    EXPECT_FALSE(node.IsInList());
    ExpectConsistent(b);
    ExpectConsistent(c);
}

class UserListMessageTest : public ObjectModelFixture
{
};

// The handler is a plain function without a context argument, so it reports through these statics.
// The test has to empty them, or one run would see the state of another.
std::vector<int> s_Received;
std::vector<UserListNode*> s_NodeOf;

void OnModified(Object* receiver, int, MessageData&)
{
    s_Received.push_back(receiver->GetInstanceID());
    // Clearing a node here changes the list while SendMessage is still going through it, and the
    // last entry can move into the freed slot.
    for (UserListNode* node : s_NodeOf)
        if (node->GetTarget() == receiver)
            node->Clear();  // a user that drops its link while handling the message
}

TEST_F(UserListMessageTest, EveryUserReceivesOnceEvenWhenUsersDropTheirLinks)
{
    // The order matters: the identifiers come first, then the registrations, and
    // InitializeMessageHandlers last, so that it finds the handler registered above it.
    Velto::GameObject::InitializeMessageIdentifiers();
    Velto::GameObject::RegisterMessageHandler(kEditorExtensionClassID, kDidModifyMotion, &OnModified, 0);
    Velto::GameObject::InitializeMessageHandlers();

    EditorExtension* asset = Create<EditorExtension>();
    std::vector<EditorExtension*> users;
    std::vector<std::unique_ptr<UserListNode>> nodes;
    UserList list(asset);
    for (int i = 0; i < 4; ++i)
    {
        users.push_back(Create<EditorExtension>());
        // The list keeps pointers to its nodes, so each node is allocated on its own and stays in
        // place when the vector grows.
        nodes.push_back(std::make_unique<UserListNode>(users.back()));
        list.AddUser(*nodes.back());
    }
    s_NodeOf = {nodes[3].get(), nodes[1].get()};
    s_Received.clear();
    list.SendMessage(kDidModifyMotion);
    // The order of delivery is left open, so both lists are sorted. A user that is skipped or told
    // twice still shows up as a difference.
    std::sort(s_Received.begin(), s_Received.end());
    std::vector<int> expected;
    for (EditorExtension* u : users)
        expected.push_back(u->GetInstanceID());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, s_Received);
    // Users 3 and 1 dropped their links during delivery, which leaves 4 - 2 = 2 entries.
    EXPECT_EQ(2, list.GetSize());
    ExpectConsistent(list);
    // The raw pointers go before the nodes they point to, and the nodes before the users they
    // target, so nothing is left pointing at a destroyed object.
    s_NodeOf.clear();
    nodes.clear();
    for (EditorExtension* u : users)
        DestroySingleObject(u);
    DestroySingleObject(asset);
}
}  // namespace
