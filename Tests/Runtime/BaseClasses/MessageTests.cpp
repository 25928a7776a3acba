// Engine messages: the fixed table and its numbering, handler inheritance, parameter checks and dispatch.
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"

#include <cstring>
#include <string>

#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Tests/Support/LogCapture.h"

namespace
{
TEST(MessageTableTest, SixtyOneMessagesOfWhichSixtyAreNumberedByName)
{
    ASSERT_EQ(61u, MessageIdentifier::GetRegisteredMessages().size());
    // The registered list does not follow the numbering: its first entry is OnTriggerEnter, while
    // ID 0 belongs to kForceRecreateCollider.
    EXPECT_STREQ("OnTriggerEnter", MessageIdentifier::GetRegisteredMessages().front()->messageName);

    MessageHandler handler;
    // This has to run before the cases are built. It writes messageID into the shared identifiers,
    // and several rows call MessageNameToID on this handler.
    handler.InitializeMessageIdentifiers();
    EXPECT_EQ(60, handler.GetMessageCount());

    struct Case
    {
        const MessageIdentifier& message;
        // The 60 numbered messages run from 0 to 59; -1 marks the one left out of the numbering.
        int id;
        int parameter;
        int options;
        const char* scriptClass;
    };
    const Case cases[] = {
        {kForceRecreateCollider, 0, 0, 0, nullptr},
        {kAnimatorIK, 1, 100000, 5, nullptr},
        {kSetLightmapIndex, 58, 100000, 1, nullptr},
        {kShiftLightmapIndex, 59, 100000, 1, nullptr},
        {kDestroyedComponentNotification, -1, 0, 2, nullptr},
        {kEnterTrigger, handler.MessageNameToID("OnTriggerEnter"), 56, 1, nullptr},
        {kDidAddComponent, handler.MessageNameToID("OnDidAddComponent"), 2, 0, nullptr},
        {kDisconnectedFromServer, handler.MessageNameToID("OnDisconnectedFromServer"), 100000, 1, "NetworkDisconnection"},
        {kDidVelocityChange, handler.MessageNameToID("OnDidVelocityChange"), 100005, 4, nullptr},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.id, c.message.messageID) << c.message.messageName;
        EXPECT_EQ(c.parameter, c.message.parameterType) << c.message.messageName;
        EXPECT_EQ(c.options, c.message.options) << c.message.messageName;
        // Null and empty class names count as equal, so both sides are turned into "" before the
        // comparison.
        EXPECT_STREQ(c.scriptClass ? c.scriptClass : "",
                     c.message.scriptParameterClass ? c.message.scriptParameterClass : "");
        // Only numbered messages can be looked up by ID; the answers for -1 are checked after the
        // loop.
        if (c.id >= 0)
        {
            EXPECT_STREQ(c.message.messageName, handler.MessageIDToName(c.id));
            EXPECT_EQ(c.parameter, handler.MessageIDToParameter(c.id));
        }
    }
    EXPECT_EQ(-1, handler.MessageNameToID("OnDestroyedComponent"));
    EXPECT_STREQ("", handler.MessageIDToName(-1));
    // A message number out of range carries no parameter.
    for (int id : {-1, handler.GetMessageCount(), 1 << 20})
        EXPECT_EQ(0, handler.MessageIDToParameter(id)) << id;

    // The flag selects which part of the table comes back: true gives the one unnumbered message,
    // false the 60 numbered ones, together the 61 registered.
    const std::vector<MessageIdentifier> leftOut = MessageIdentifier::GetSortedMessages(true);
    ASSERT_EQ(1u, leftOut.size());
    EXPECT_STREQ("OnDestroyedComponent", leftOut[0].messageName);
    EXPECT_EQ(60u, MessageIdentifier::GetSortedMessages(false).size());
}

// A message made at run time joins the registered list for its lifetime; copies and unregistered ones never do.
TEST(MessageTableTest, RegisteredMessagesLeaveTheListWhenDestroyed)
{
    // Held by reference, so each later size() sees registrations and removals as they happen.
    const std::vector<MessageIdentifier*>& list = MessageIdentifier::GetRegisteredMessages();
    const size_t before = list.size();
    {
        MessageIdentifier passing("OnPassingMessage", 0, 0);
        EXPECT_EQ(before + 1, list.size());
        EXPECT_EQ(&passing, list.back());
        const MessageIdentifier copy(passing);
        MessageIdentifier unregistered(MessageIdentifier::UnregisteredTag(), "OnUnlisted", 0, 0);
        EXPECT_EQ(before + 1, list.size());
    }
    // Three identifiers die at the end of the block but only one was listed. The size must return
    // to exactly its old value, so destroying the copy or the unregistered one may not take out
    // another entry.
    EXPECT_EQ(before, list.size());
    for (const MessageIdentifier* m : list)
        EXPECT_STRNE("OnPassingMessage", m->messageName);
}

TEST(MessageTableTest, ConflictingDefinitionsOfOneNameAreLoggedAndTheFirstIsKept)
{
    // The tag keeps these made-up names out of the registered list, whose size another test
    // expects to be 61.
    typedef MessageIdentifier::UnregisteredTag Local;
    MessageIdentifier first(Local(), "OnX", 0, 0);
    MessageIdentifier otherParameter(Local(), "OnX", 100000, 0);
    MessageIdentifier otherOptions(Local(), "OnX", 0, 1);
    MessageIdentifier script(Local(), "OnY", 100000, 1, "NetworkPlayer");
    MessageIdentifier otherScriptClass(Local(), "OnY", 100000, 1);
    MessageIdentifier same(Local(), "OnY", 100000, 1, "NetworkPlayer");

    LogCapture cap;
    MessageHandler handler;
    // Six definitions share two names, so two messages are numbered. Against the first OnX, one
    // differs in parameter (100000 against 0) and one in options (1 against 0); against the first
    // OnY, one lacks the script class. That makes three log entries, and the last definition
    // matches and adds none.
    handler.InitializeMessageIdentifiers({&first, &otherParameter, &otherOptions, &script, &otherScriptClass, &same});
    EXPECT_EQ(2, handler.GetMessageCount());
    EXPECT_EQ(1u, cap.CountContaining("There are conflicting definitions of the message: OnX. The parameter of one "
                                      "message has to be the same across all definitions of that message."));
    EXPECT_EQ(1u, cap.CountContaining("There are conflicting options of the message: OnX"));
    EXPECT_EQ(1u, cap.CountContaining("conflicting definitions of the message: OnY."));
    EXPECT_EQ(3u, cap.Count());
    EXPECT_EQ(0, handler.MessageIDToParameter(first.messageID));
    // A definition that conflicts is still given the number of its name, so sending through it
    // reaches the same message.
    EXPECT_EQ(first.messageID, otherOptions.messageID);
    EXPECT_EQ(1, same.messageID);
}

// Records which handler saw which receiver.
struct Call
{
    std::string handler;
    Object* receiver;
    // Lets a test compare the whole call list at once, which checks the order and number of calls
    // too.
    bool operator==(const Call& o) const { return handler == o.handler && receiver == o.receiver; }
};
// Handlers are plain functions with no access to the fixture, so they share their state through
// these statics. The statics outlive a test, which is why SetUp resets them.
std::vector<Call> s_MessageCalls;
Velto::GameObject* s_GameObject = nullptr;
bool s_ScriptCanHandle = true;

void ComponentHandler(Object* r, int, MessageData&) { s_MessageCalls.push_back({"component", r}); }
void ColliderHandler(Object* r, int, MessageData&) { s_MessageCalls.push_back({"collider", r}); }
void BoxHandler(Object* r, int, MessageData&) { s_MessageCalls.push_back({"box", r}); }
// Records the message's name instead of a fixed label, because one general handler serves many
// messages.
void ScriptHandler(Object* r, int id, MessageData&)
{
    s_MessageCalls.push_back({Velto::GameObject::GetMessageHandler().MessageIDToName(id), r});
}
bool ScriptCanHandle(Object*, int, MessageData&) { return s_ScriptCanHandle; }
// Changes the component list while SendMessageAny is still walking it.
void RemoveSecond(Object* r, int, MessageData&)
{
    s_MessageCalls.push_back({"remove-second", r});
    s_GameObject->RemoveComponentAtIndex(1);
}
void RemoveFirst(Object* r, int, MessageData&)
{
    s_MessageCalls.push_back({"remove-first", r});
    s_GameObject->RemoveComponentAtIndex(0);
}
// A wrong type or value is recorded as "wrong", so damaged data shows up in the call list. The
// exact comparison holds because 2.5 has an exact float representation.
void FloatHandler(Object* r, int, MessageData& data)
{
    s_MessageCalls.push_back({data.type == kMessageFloat && data.GetFloat() == 2.5f ? "float" : "wrong", r});
}

class MessageDispatchTest : public ObjectModelFixture
{
protected:
    void SetUp() override
    {
        StartRegistry({});
        // Each test goes on from here in the same order: register handlers, call
        // InitializeMessageHandlers, then send.
        Velto::GameObject::InitializeMessageIdentifiers();
        s_MessageCalls.clear();
        s_ScriptCanHandle = true;
        m_GameObject = Create<Velto::GameObject>();
        s_GameObject = m_GameObject;
    }
    void TearDown() override
    {
        // The attached components join those handed to Keep, and destruction starts only after
        // this walk by index is over. A component given to Keep must be off the list by now, or it
        // would be entered twice and destroyed twice.
        for (int i = 0; i < m_GameObject->GetComponentCount(); ++i)
            m_Detached.push_back(m_GameObject->GetComponentPtrAtIndex(i));
        for (Object* o : m_Detached)
            DestroySingleObject(o);
        DestroySingleObject(m_GameObject);
        ObjectModelFixture::TearDown();
    }
    template<class T>
    T* Add()
    {
        // The plain add: the full add would announce the component with a message of its own.
        T* component = Create<T>();
        Velto::GameObject::AddComponentInternal(*m_GameObject, *component);
        return component;
    }
    // Components a handler removes from the list are still destroyed at the end.
    void Keep(Object* o) { m_Detached.push_back(o); }

    Velto::GameObject* m_GameObject = nullptr;
    std::vector<Object*> m_Detached;
};

TEST_F(MessageDispatchTest, HandlersOfSuperClassesReachDerivedClassesAndNearerOnesWin)
{
    using Velto::GameObject;
    GameObject::RegisterMessageHandler(kComponentClassID, kLayerChanged, &ComponentHandler, 0);
    GameObject::RegisterMessageHandler(kColliderClassID, kLayerChanged, &ColliderHandler, 0);
    GameObject::RegisterMessageHandler(kColliderClassID, kForceRecreateCollider, &ColliderHandler, 0);
    GameObject::RegisterMessageHandler(kBoxColliderClassID, kForceRecreateCollider, &BoxHandler, 0);
    GameObject::InitializeMessageHandlers();

    Velto::Component* component = Add<Velto::Component>();
    BoxCollider* box = Add<BoxCollider>();
    DuruZizezodov* script = Add<DuruZizezodov>();

    MessageData data;
    m_GameObject->SendMessageAny(kLayerChanged, data);
    // The box takes the collider handler over the component one because that class is nearer. The
    // script has no handler of its own and falls back to the component's. Calls follow the order
    // in which the components were added.
    EXPECT_EQ((std::vector<Call>{{"component", component}, {"collider", box}, {"component", script}}), s_MessageCalls);
    s_MessageCalls.clear();
    m_GameObject->SendMessageAny(kForceRecreateCollider, data);
    // The handlers for this message start at the collider class, so the plain component and the
    // script are passed over, and the box's own handler replaces the inherited one.
    EXPECT_EQ((std::vector<Call>{{"box", box}}), s_MessageCalls);
}

TEST_F(MessageDispatchTest, AGeneralHandlerReceivesScriptVisibleMessagesOnly)
{
    Velto::GameObject::RegisterAllMessagesHandler(kDuruZizezodovClassID, &ScriptHandler, &ScriptCanHandle);
    Velto::GameObject::InitializeMessageHandlers();
    DuruZizezodov* script = Add<DuruZizezodov>();

    MessageData data;
    data.SetBool(true);
    // Only the last two of these are visible to scripts. The first two are sent in the same way
    // but never reach the general handler.
    for (const MessageIdentifier* m : {&kLayerChanged, &kDidAddComponent, &kPlayerPause, &kOnWillRenderObject})
        m_GameObject->SendMessageAny(*m, data);
    // The names come from the message table and can differ from the constants: kPlayerPause is
    // recorded as OnApplicationPause.
    EXPECT_EQ((std::vector<Call>{{"OnApplicationPause", script}, {"OnWillRenderObject", script}}), s_MessageCalls);

    EXPECT_TRUE(m_GameObject->WillHandleMessage(kPlayerPause));
    // WillHandleMessage asks ScriptCanHandle on each call, so the answer changes at once, without
    // setting up the handlers again.
    s_ScriptCanHandle = false;
    EXPECT_FALSE(m_GameObject->WillHandleMessage(kPlayerPause));
    EXPECT_FALSE(m_GameObject->WillHandleMessage(kTransformChanged));
}

TEST_F(MessageDispatchTest, AHandlerWithAnotherParameterTypeIsLoggedAndNeverCalled)
{
    LogCapture cap;
    using Velto::GameObject;
    // The last argument is the parameter type the handler expects. The message carries a
    // component, so the collider's registration conflicts with it and the component's agrees.
    GameObject::RegisterMessageHandler(kColliderClassID, kDidAddComponent, &ColliderHandler, kColliderClassID);
    GameObject::RegisterMessageHandler(kComponentClassID, kDidAddComponent, &ComponentHandler, kComponentClassID);
    // Registered with 0 but sent with a float below: this is not treated as a conflict, and the
    // handler receives the data unchanged.
    GameObject::RegisterMessageHandler(kComponentClassID, kJointBreak, &FloatHandler, 0);
    GameObject::InitializeMessageHandlers();
    EXPECT_TRUE(cap.Contains("The message: OnDidAddComponent in the class with classID: 56 uses a parameter type "
                             "that is different from the message's parameter type: 56 != 2."));
    // The conflict is also reported for a class that merely inherits the collider's handler.
    EXPECT_TRUE(cap.Contains("in the class with classID: 65 uses a parameter type"));

    Velto::Component* component = Add<Velto::Component>();
    BoxCollider* box = Add<BoxCollider>();
    MessageData data;
    data.SetPointer(component, kComponentClassID);
    m_GameObject->SendMessageAny(kDidAddComponent, data);
    data.SetFloat(2.5f);
    m_GameObject->SendMessageAny(kJointBreak, data);
    // The box gets no call for kDidAddComponent: the rejected collider handler leaves a gap and
    // does not fall back to the component's matching one. For kJointBreak it inherits FloatHandler
    // as usual.
    EXPECT_EQ((std::vector<Call>{{"component", component}, {"float", component}, {"float", box}}), s_MessageCalls);
    EXPECT_FALSE(GameObject::GetMessageHandler().HasMessageCallback(kColliderClassID, kDidAddComponent.messageID));

    // A class or message past the table, or a negative one, is never handled.
    const MessageHandler& handler = GameObject::GetMessageHandler();
    // The positive case comes first; each check below changes one argument of it, so a false
    // result can only come from that argument.
    EXPECT_TRUE(handler.HasMessageCallback(kComponentClassID, kDidAddComponent.messageID));
    EXPECT_FALSE(handler.HasMessageCallback(handler.GetClassCount(), kDidAddComponent.messageID));
    EXPECT_FALSE(handler.HasMessageCallback(kComponentClassID, handler.GetMessageCount()));
    EXPECT_FALSE(handler.HasMessageCallback(-1, kDidAddComponent.messageID));
    EXPECT_FALSE(handler.HasMessageCallback(kComponentClassID, -1));
}

TEST_F(MessageDispatchTest, ComponentsRemovedDuringDispatchAreNotCalledAndMovedOnesMayBeSkipped)
{
    Velto::GameObject::RegisterMessageHandler(kColliderClassID, kLayerChanged, &RemoveSecond, 0);
    // The box has a handler of its own so that a wrong call to it would appear in the list.
    Velto::GameObject::RegisterMessageHandler(kBoxColliderClassID, kLayerChanged, &BoxHandler, 0);
    Velto::GameObject::RegisterMessageHandler(kDuruZizezodovClassID, kLayerChanged, &RemoveFirst, 0);
    Velto::GameObject::InitializeMessageHandlers();

    // The collider removes the box behind it: the box is never called; the script after it still is.
    SphereCollider collider(kMemBaseObjectLabel, kCreateOnMainThread);
    // This collider lives on the stack, so it gets its instance ID by hand and must be off the
    // game object before TearDown, which destroys whatever is still attached. RemoveFirst takes it
    // off.
    Object::AllocateAndAssignInstanceID(&collider);
    Velto::GameObject::AddComponentInternal(*m_GameObject, collider);
    BoxCollider* box = Add<BoxCollider>();
    DuruZizezodov* script = Add<DuruZizezodov>();
    Keep(box);
    MessageData data;
    // The list starts as collider, box, script. At index 0 the collider removes index 1, so the
    // script moves up from 2 to 1 and is called next. It then removes index 0 and moves to 0
    // itself, and the walk ends without calling it again.
    m_GameObject->SendMessageAny(kLayerChanged, data);
    EXPECT_EQ((std::vector<Call>{{"remove-second", &collider}, {"remove-first", script}}), s_MessageCalls);
    // The script removed the collider in front of it: the script moved into a passed slot.
    ASSERT_EQ(1, m_GameObject->GetComponentCount());
    EXPECT_EQ(script, m_GameObject->GetComponentPtrAtIndex(0));
    // The collider goes out of scope before TearDown destroys the game object, so its link to that
    // object is cut first.
    collider.SetGameObjectInternal(nullptr);
}

TEST_F(MessageDispatchTest, NothingIsCalledWithoutHandlersAndDirectSendsUseTheObjectsClass)
{
    Velto::GameObject::RegisterMessageHandler(kColliderClassID, kTransformChanged, &ColliderHandler, kMessageInt);
    Velto::GameObject::InitializeMessageHandlers();
    Velto::Component* component = Add<Velto::Component>();
    BoxCollider* box = Add<BoxCollider>();

    MessageData data;
    m_GameObject->SendMessageAny(kLayerChanged, data);
    EXPECT_TRUE(s_MessageCalls.empty());
    EXPECT_FALSE(m_GameObject->WillHandleMessage(kLayerChanged));
    // The answer is for the game object as a whole: one component with a handler, here the box, is
    // enough.
    EXPECT_TRUE(m_GameObject->WillHandleMessage(kTransformChanged));

    data.SetInt(3);
    // A direct send reaches just the given object and looks up the handler by its class, so this
    // one does nothing and the next calls ColliderHandler once.
    Velto::SendMessageDirect(*component, kTransformChanged, data);
    Velto::SendMessageDirect(*box, kTransformChanged, data);
    // Unlike a direct send, this goes to all components of the game object. The sender has no
    // handler, but the box beside it is called, which gives the second entry in the list.
    component->SendMessageAny(kTransformChanged, data);
    Velto::SendMessageDirect(*box, kDestroyedComponentNotification, data);  // unnumbered: never dispatched
    EXPECT_EQ((std::vector<Call>{{"collider", box}, {"collider", box}}), s_MessageCalls);
}
}  // namespace
