// Engine messages to script behaviours: each parameter type reaching the script method, the parameter
// check of script-object messages, messages kept from disabled behaviours, handlers that return an
// enumerator or throw, and the message families a script reports.
#include <gtest/gtest.h>

#include "Platform/Zentrix/Routine.h"
#include "Runtime/Interfaces/IPhysics2D.h"
#include "Runtime/Export/ScriptApi/CoroutineClasses.h"
#include "Tests/Runtime/Interfaces/NullPhysics.h"
#include "Tests/Runtime/Mono/ScriptFrameFixture.h"
#include "Tests/Support/LogCapture.h"

namespace msgtest
{
using frametest::Note;

// Turns whatever a handler received into comparable text: "null" for no object, the contents for a
// string, and the class name for everything else. The fake physics objects return strings, so
// their records show up here by content.
std::string Text(const zx::Ref<zx::Object>& object)
{
    if (!object)
        return "null";
    if (auto text = zx::As<zx::String>(object))
        return zx::ToUtf8(text);
    return object->GetClass()->m_Name;
}

// Writes one note per handler, with the received value in it. Note puts a number and a colon in
// front, which is why the expected texts read "0:..." before any frame has run and "1:..." in the
// first frame after that.
class Listener : public api::DuruZizezodov
{
public:
    // Messages the runtime does not find by itself.
    static void Describe(zx::ClassBuilder<Listener>& b)
    {
        b.Method<&Listener::OnParticleCollision>("OnParticleCollision");
        b.Method<&Listener::OnPlayerConnected>("OnPlayerConnected");
    }
    void OnLevelWasLoaded(int32_t level) { Note("level " + std::to_string(level)); }
    void OnApplicationPause(bool paused) { Note(std::string("pause ") + (paused ? "true" : "false")); }
    // std::to_string prints six decimals, so a force of 2.5 is noted as "break 2.500000".
    void OnJointBreak(float force) { Note("break " + std::to_string(force)); }
    void OnControllerColliderHit(zx::Ref<zx::Object> hit) { Note("hit " + Text(hit)); }
    void OnCollisionEnter(zx::Ref<zx::Object> collision) { Note("collision " + Text(collision)); }
    void OnCollisionEnter2D(zx::Ref<zx::Object> collision) { Note("collision2D " + Text(collision)); }
    // Notes only whether a wrapper arrived, because the message carries a native game object that
    // has to be turned into its script wrapper first.
    void OnParticleCollision(zx::Ref<api::GameObject> other) { Note("particles " + std::string(other ? "wrapper" : "null")); }
    void OnBecameVisible() { Note("visible"); }
    // Parameterless handlers take messages that carry a value too.
    void OnPlayerConnected() { Note("connected"); }
    void OnWillRenderObject() { Note("will render"); }
};

// Expects a Thrower where any script object may arrive.
class Picky : public api::DuruZizezodov
{
public:
    void OnControllerColliderHit(zx::Ref<hosttest::Thrower> hit) { Note(hit ? "picky hit" : "picky null"); }
};

// Handles the same message as Listener, so both can sit on one game object to show what an
// exception does to the behaviours after it.
class Failing : public api::DuruZizezodov
{
public:
    void OnBecameVisible() { zx::Throw<zx::InvalidOperationException>("handler failed"); }
};

class Visible : public api::DuruZizezodov
{
public:
    // Calling this only creates the routine; whoever receives it must step it. The first step ends
    // at the yield, and the second note is written when the routine is resumed.
    zx::Routine OnBecameInvisible()
    {
        Note("invisible step 1");
        co_yield nullptr;
        Note("invisible step 2");
    }
};

// Each of these classes has a single handler, so the mask it reports shows the bit of that handler
// alone. NoMessages has an Update method, which adds no bit.
class OnlyStay : public api::DuruZizezodov { public: void OnCollisionStay() {} };
class OnlyExit : public api::DuruZizezodov { public: void OnCollisionExit() {} };
class OnlyWillRender : public api::DuruZizezodov { public: void OnWillRenderObject() {} };
class OnlyAnimatorMove : public api::DuruZizezodov { public: void OnAnimatorMove() {} };
class OnlyAnimatorIK : public api::DuruZizezodov { public: void OnAnimatorIK(int32_t) {} };
class OnlyStay2D : public api::DuruZizezodov { public: void OnCollisionStay2D() {} };
class NoMessages : public api::DuruZizezodov { public: void Update() {} };

void RegisterClasses()
{
    // SetUp calls this for every test, but the classes stay registered for the whole process, so
    // the work is done once.
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    const char* image = zx::kGameImageName;
    zx::RegisterClass<Listener, api::DuruZizezodov>(image, "FrameTest", "Listener");
    zx::RegisterClass<Picky, api::DuruZizezodov>(image, "FrameTest", "Picky");
    zx::RegisterClass<Failing, api::DuruZizezodov>(image, "FrameTest", "Failing");
    zx::RegisterClass<Visible, api::DuruZizezodov>(image, "FrameTest", "Visible");
    zx::RegisterClass<OnlyStay, api::DuruZizezodov>(image, "FrameTest", "OnlyStay");
    zx::RegisterClass<OnlyExit, api::DuruZizezodov>(image, "FrameTest", "OnlyExit");
    zx::RegisterClass<OnlyWillRender, api::DuruZizezodov>(image, "FrameTest", "OnlyWillRender");
    zx::RegisterClass<OnlyAnimatorMove, api::DuruZizezodov>(image, "FrameTest", "OnlyAnimatorMove");
    zx::RegisterClass<OnlyAnimatorIK, api::DuruZizezodov>(image, "FrameTest", "OnlyAnimatorIK");
    zx::RegisterClass<OnlyStay2D, api::DuruZizezodov>(image, "FrameTest", "OnlyStay2D");
    zx::RegisterClass<NoMessages, api::DuruZizezodov>(image, "FrameTest", "NoMessages");
}

// Turns native collision records into a recognisable script object.
class FakePhysics : public NullPhysics
{
public:
    // Reads the native pointer as a C string and returns it as a script string. Tests must
    // therefore pass zero-terminated text as the collision.
    ScriptingObject* ConvertContactToMono(void* collision) override
    {
        return reinterpret_cast<ScriptingObject*>(zx::Str(static_cast<const char*>(collision)).GetObject());
    }
};

class FakePhysics2D : public IPhysics2D
{
public:
    void FixedUpdate() override {}
    void DynamicUpdate() override {}
    ScriptingObject* ConvertCollision2DToMono(void* collision) override
    {
        // The "2D " in front tells the two converters apart: the same "contact" comes out as
        // "contact" from the one and as "2D contact" from this one.
        return reinterpret_cast<ScriptingObject*>(
            zx::Str(std::string("2D ") + static_cast<const char*>(collision)).GetObject());
    }
};

// Installs the fake physics objects for the length of one test. They are members of the fixture,
// so the global pointers must be cleared before it is destroyed.
class MessageTest : public ScriptFrameFixture
{
protected:
    void SetUp() override
    {
        ScriptFrameFixture::SetUp();
        RegisterClasses();
        SetIPhysics(&m_Physics);
        SetIPhysics2D(&m_Physics2D);
    }
    void TearDown() override
    {
        // Cleared while both fakes are still alive and before the base class takes the host down,
        // so nothing is left pointing into this fixture.
        SetIPhysics2D(nullptr);
        SetIPhysics(nullptr);
        ScriptFrameFixture::TearDown();
    }

    FakePhysics m_Physics;
    FakePhysics2D m_Physics2D;
};
} // namespace msgtest

using namespace msgtest;

TEST_F(MessageTest, EachParameterTypeReachesTheScriptMethod)
{
    DuruZizezodov* script = AddScriptObject("listener", TestClass("Listener"));
    Velto::GameObject& go = *script->GetGameObjectPtr();
    Velto::GameObject* other = MakeGameObject("other");
    // Both collision cases pass this one buffer, and the converters read it during the send, so it
    // has to live as long as the loop.
    char contact[] = "contact";
    struct Case
    {
        const MessageIdentifier* message;
        // Runs on a fresh MessageData right before the send, so no value carries over from the
        // case before.
        std::function<void(MessageData&)> fill;
        const char* expected;
    };
    // Covers a value, a converted object and a missing object. A script-object message without an
    // object and a null game object both still reach the handler, as null. The last case sends the
    // integer 9 to a handler without parameters, which is called and ignores it.
    const Case cases[] = {
        {&kLevelWasLoaded, [](MessageData& d) { d.SetInt(3); }, "0:level 3"},
        {&kPlayerPause, [](MessageData& d) { d.SetBool(true); }, "0:pause true"},
        {&kJointBreak, [](MessageData& d) { d.SetFloat(2.5f); }, "0:break 2.500000"},
        {&kControllerColliderHit,
         [](MessageData& d) {
             // Type and object are set by hand here. The type tells the receiver to look at
             // scriptParameter, so setting the object alone would not be enough.
             d.type = kMessageScriptObject;
             d.scriptParameter = zx::Str("hit record").GetObject();
         },
         "0:hit hit record"},
        {&kControllerColliderHit, [](MessageData& d) { d.type = kMessageScriptObject; }, "0:hit null"},
        {&kEnterContact, [&](MessageData& d) { d.SetPointer(contact, kMessageCollision); }, "0:collision contact"},
        {&kCollisionEnter2D, [&](MessageData& d) { d.SetPointer(contact, kMessageCollision2D); },
         "0:collision2D 2D contact"},
        {&kParticleCollisionEvent, [&](MessageData& d) { d.SetPointer(other, kGameObjectClassID); }, "0:particles wrapper"},
        {&kParticleCollisionEvent, [](MessageData& d) { d.SetPointer(nullptr, kGameObjectClassID); }, "0:particles null"},
        {&kBecameVisible, [](MessageData&) {}, "0:visible"},
        {&kPlayerConnected, [](MessageData& d) { d.SetInt(9); }, "0:connected"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        // Without this the comparison would also see the notes of the earlier cases.
        frametest::Events().clear();
        MessageData data;
        c.fill(data);
        go.SendMessageAny(*c.message, data);
        EXPECT_EQ(std::vector<std::string>{c.expected}, frametest::Events());
    }
}

TEST_F(MessageTest, AScriptObjectOfAnotherClassIsNotPassed)
{
    DuruZizezodov* script = AddScriptObject("picky", TestClass("Picky"));
    LogCapture cap;
    MessageData data;
    data.type = kMessageScriptObject;
    // A valid script object, but not a Thrower. Passing it on would hand the handler a reference
    // of the wrong type, so the call is dropped and logged with both class names.
    data.scriptParameter = zx::New<api::WaitForEndOfFrame>().GetObject();
    script->GetGameObjectPtr()->SendMessageAny(kControllerColliderHit, data);
    EXPECT_TRUE(cap.Contains("OnControllerColliderHit couldn't be called because the expected parameter Thrower "
                             "doesn't match WaitForEndOfFrame."));
    EXPECT_TRUE(frametest::Events().empty());

    // The same message data is sent again with only the object replaced, which shows that the
    // object's class alone decided the refusal.
    data.scriptParameter = zx::New<hosttest::Thrower>().GetObject();
    script->GetGameObjectPtr()->SendMessageAny(kControllerColliderHit, data);
    EXPECT_EQ(std::vector<std::string>{"0:picky hit"}, frametest::Events());
}

TEST_F(MessageTest, DisabledBehavioursMissOnlyTheMessagesMarkedForThat)
{
    DuruZizezodov* script = AddScriptObject("listener", TestClass("Listener"));
    // Both messages below go to the same disabled behaviour. The render message is held back,
    // while the collision is still delivered.
    script->SetEnabled(false);
    MessageData none;
    script->GetGameObjectPtr()->SendMessageAny(kOnWillRenderObject, none);
    char contact[] = "contact";
    MessageData collision;
    collision.SetPointer(contact, kMessageCollision);
    script->GetGameObjectPtr()->SendMessageAny(kEnterContact, collision);
    // Listener would note "will render" if the first message had come through, so a single entry
    // proves both halves.
    EXPECT_EQ(std::vector<std::string>{"0:collision contact"}, frametest::Events());
}

TEST_F(MessageTest, AThrowingHandlerIsLoggedAndTheNextBehaviourStillHearsTheMessage)
{
    DuruZizezodov* failing = AddScriptObject("both", TestClass("Failing"));
    Velto::GameObject& go = *failing->GetGameObjectPtr();
    // The listener is added after the failing script, so the exception happens before its turn. If
    // it ended the send, nothing would be noted.
    DuruZizezodov* listener = AddScript(&go, TestClass("Listener"));
    // AddScript is followed by an explicit awake here, so that the second behaviour has joined
    // before the message is sent.
    listener->AwakeFromLoad(kDefaultAwakeFromLoad);
    LogCapture cap;
    MessageData none;
    go.SendMessageAny(kBecameVisible, none);
    EXPECT_TRUE(cap.Contains("handler failed"));
    EXPECT_EQ(std::vector<std::string>{"0:visible"}, frametest::Events());
}

TEST_F(MessageTest, AHandlerReturningAnEnumeratorRunsItsFirstStepAtOnceAndContinues)
{
    DuruZizezodov* script = AddScriptObject("visible", TestClass("Visible"));
    MessageData none;
    script->GetGameObjectPtr()->SendMessageAny(kBecameInvisible, none);
    // The first step runs inside the send, before any frame.
    EXPECT_EQ(std::vector<std::string>{"0:invisible step 1"}, frametest::Events());
    // The routine is suspended at its yield and must stay listed as active, or the next frame
    // would have nothing to resume.
    EXPECT_FALSE(script->GetActiveCoroutines().empty());
    RunFrames(1);
    // The list still begins with the first step, as nothing cleared it. The null yield resumes in
    // the next frame, after the fixed step and before rendering, and the finished routine then
    // leaves the active list.
    EXPECT_EQ((std::vector<std::string>{"0:invisible step 1", "1:fixed", "1:invisible step 2", "1:render"}),
              frametest::Events());
    EXPECT_TRUE(script->GetActiveCoroutines().empty());
}

TEST_F(MessageTest, SupportedMessagesFollowTheScriptsHandlers)
{
    // The numbers are bit masks. Listener reports 2 | 16 | 256 = 274: it handles OnCollisionEnter,
    // OnCollisionEnter2D and OnWillRenderObject, so enter handlers share the bit of their contact
    // family with exit or stay. Its level, pause and joint handlers add nothing.
    const std::pair<const char*, int> cases[] = {
        {"OnlyStay", 1},          {"OnlyExit", 2},         {"OnlyWillRender", 16}, {"OnlyAnimatorMove", 64},
        {"OnlyAnimatorIK", 128},  {"OnlyStay2D", 256},     {"NoMessages", 0},      {"Listener", 2 | 16 | 256},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        // Every case gets a game object of its own, because the object's mask is compared too and
        // a second script would mix its bits in.
        DuruZizezodov* script = AddScriptObject(c.first, TestClass(c.first));
        EXPECT_EQ(c.second, script->CalculateSupportedMessages());
        EXPECT_EQ(c.second, script->GetGameObjectPtr()->GetSupportedMessagesRecalculate());
    }
    // Never bound to a class, so there are no handlers to look up and the mask must be 0.
    DuruZizezodov* bare = AddComponent<DuruZizezodov>(MakeGameObject("bare"));
    EXPECT_EQ(0, bare->CalculateSupportedMessages()) << "no instance";
}
