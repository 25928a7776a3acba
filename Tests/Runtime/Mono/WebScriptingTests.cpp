// Plugin messages: queued sends arrive in the next frame in order, by object path, to disabled behaviours
// too; missing objects and receivers cost one console line; sends made during delivery arrive in the same
// pass from the main thread and in the next frame from another thread, which never waits on a script.
#include <gtest/gtest.h>

#include <thread>

#include "Runtime/Mono/WebScripting.h"
#include "Tests/Runtime/Mono/ScriptFrameFixture.h"
#include "Tests/Support/LogCapture.h"

namespace plugintest
{
using frametest::Note;

class Receiver : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<Receiver>& b)
    {
        b.Method<&Receiver::OnPluginText>("OnPluginText");
        b.Method<&Receiver::SendMore>("SendMore");
    }
    void OnPluginText(zx::Ref<zx::String> text) { Note("text " + zx::ToUtf8(text)); }
    void SendMore(zx::Ref<zx::String> text)
    {
        Note("more " + zx::ToUtf8(text));
        // From the main thread: this pass. From another thread (which must not block): next frame.
        VeltoSendMessage("Receiver", "OnPluginText", "main-thread send");
        std::thread([] { VeltoSendMessage("Receiver", "OnPluginText", "worker send"); }).join();
    }
};

void RegisterClasses()
{
    static bool s_Done = false;
    if (!s_Done)
        zx::RegisterClass<Receiver, api::DuruZizezodov>(zx::kGameImageName, "PluginTest", "Receiver");
    s_Done = true;
}

class WebScriptingTest : public ScriptFrameFixture
{
protected:
    void SetUp() override
    {
        ScriptFrameFixture::SetUp();
        RegisterClasses();
        // The script host's module fills this step in the player.
        GetModuleHooks().playerLoop[kPlayerLoopHookDeliverPluginMessages] = [] { WebScripting::Get().ProcessSendMessages(); };
        WebScripting::Get().ProcessSendMessages(); // nothing left from another test
        frametest::Restart();
    }
    // The events the receivers noted (the fixture notes its own steps too).
    std::vector<std::string> Received()
    {
        std::vector<std::string> received;
        for (const std::string& event : frametest::Events())
            if (event.find(":text") != std::string::npos || event.find(":more") != std::string::npos)
                received.push_back(event);
        return received;
    }
    DuruZizezodov* AddReceiver(Velto::GameObject* go)
    {
        DuruZizezodov* script = AddScript(go, GameClass("PluginTest", "Receiver"));
        script->AwakeFromLoad(kDefaultAwakeFromLoad);
        return script;
    }
};

TEST_F(WebScriptingTest, SendsArriveNextFrameInOrderByPath)
{
    Velto::GameObject* root = MakeGameObject("Root");
    Velto::GameObject* arm = MakeGameObject("Arm", &root->GetTransform());
    Velto::GameObject* hand = MakeGameObject("Hand", &arm->GetTransform());
    AddReceiver(hand)->SetEnabled(false); // sending ignores the enabled state
    Velto::GameObject* asleep = MakeGameObject("Asleep", nullptr, false);
    AddReceiver(asleep);
    MakeGameObject("Mute");

    VeltoSendMessage("Root/Arm/Hand", "OnPluginText", "one");
    VeltoSendMessage("Root/Arm/Hand", "OnPluginText", "two");
    VeltoSendMessage("Root/Arm/Hand", "OnPluginText", nullptr);
    VeltoSendMessage("Asleep", "OnPluginText", "lost");
    VeltoSendMessage("Mute", "OnPluginText", "unheard");
    EXPECT_TRUE(Received().empty());
    LogCapture log;
    RunFrames(1);
    EXPECT_EQ((std::vector<std::string>{"1:text one", "1:text two", "1:text "}), Received());
    EXPECT_TRUE(log.Contains("SendMessage: object Asleep not found!"));
    EXPECT_TRUE(log.Contains("SendMessage: object Mute does not have receiver for function OnPluginText!"));
    EXPECT_EQ(0u, WebScripting::Get().GetPendingCount());
}

TEST_F(WebScriptingTest, SendsDuringDeliveryMainThreadSamePassOthersNextFrame)
{
    AddReceiver(MakeGameObject("Receiver"));
    VeltoSendMessage("Receiver", "SendMore", "go");
    RunFrames(2);
    EXPECT_EQ((std::vector<std::string>{"1:more go", "1:text main-thread send", "2:text worker send"}),
              Received());
}
} // namespace plugintest
