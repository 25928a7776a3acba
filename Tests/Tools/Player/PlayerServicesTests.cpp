// The player's run loop carries the services' work: a web request started by a script completes a few
// frames later, and a scripted Game Center sign-in outcome reaches the sign-in's completion.
#include "Tests/Tools/Player/PlayerHostFixture.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "Platform/Services/GameCenter.h"
#include "Platform/Services/PopUps.h"
#include "Platform/Services/Store.h"
#include "Platform/iOS/URLConnection.h"
#include "PlatformDependent/iPhonePlayer/WWWConnectionDelegate.h"
#include "Runtime/Export/WWW.h"
#include "Runtime/Input/QuitRequest.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/LoopbackServer.h"

using testsupport::HttpReply;
using testsupport::HttpRequest;
using testsupport::LoopbackServer;

namespace
{
// What the behaviour step, standing in for a script, saw.
struct ScriptState
{
    std::string url;
    WWW* request = nullptr;
    int frame = 0;
    int startFrame = -1;
    int doneFrame = -1;
    std::string body;
    std::string error;
    int signInFrame = -1;
    int signedInFrame = -1;
    bool signedIn = true;
};

ScriptState& State()
{
    static ScriptState s_State;
    return s_State;
}

void FetchAsAScriptWould()
{
    ScriptState& s = State();
    ++s.frame;
    if (s.frame == 2)
    {
        s.request = WWW::Create(s.url.c_str(), nullptr, 0, WWWHeaders());
        s.startFrame = s.frame;
    }
    else if (s.request != nullptr && s.doneFrame < 0 && s.request->IsDone())
    {
        s.doneFrame = s.frame;
        s.body.assign(reinterpret_cast<const char*>(s.request->GetData()), s.request->GetSize());
        s.error = s.request->GetError() ? s.request->GetError() : "";
        s.request->Release();
        s.request = nullptr;
        SetQuitRequested(true);
    }
}

void SignInAsAScriptWould()
{
    ScriptState& s = State();
    ++s.frame;
    // Tick 2's frame: the game view's two frames come before the ticks'.
    if (s.frame == 5)
    {
        s.signInFrame = s.frame;
        services::GameCenter::Get().Authenticate([](bool ok) {
            State().signedIn = ok;
            State().signedInFrame = State().frame;
        });
    }
}

// Buys at frame 5 (tick 2's); what the purchase ended as, and when, goes to the state.
struct Purchase
{
    int frame = 0;
    int endedFrame = -1;
    int state = -1;
};

Purchase& Bought()
{
    static Purchase s_Purchase;
    return s_Purchase;
}

void BuyAsAKitWould()
{
    if (++Bought().frame == 5)
        services::Store::Get().Purchase("game.removeads", [](const services::StoreTransaction& t) {
            Bought().state = t.state;
            Bought().endedFrame = Bought().frame;
        });
    // The player confirms on the next frame.
    if (Bought().frame == 6)
        services::AnswerPopUp(services::kStoreBuyButton);
}

class PlayerServicesTest : public PlayerHostFixture
{
protected:
    void SetUp() override
    {
        State() = ScriptState();
        services::GameCenter::Get().Reset();
        PlayerHostFixture::SetUp();
    }
    void TearDown() override
    {
        ios::ResetURLConnections();
        services::GameCenter::Get().Reset();
        services::Store::Get().Reset();
        PlayerHostFixture::TearDown();
    }
};
} // namespace

TEST_F(PlayerServicesTest, AScriptsWebRequestOfALoopbackUrlCompletesWithinAFewFrames)
{
    LoopbackServer server([](const HttpRequest&) {
        HttpReply reply;
        reply.body = "hello from loopback";
        return reply;
    });
    State().url = server.Url("/hello");
    GetModuleHooks().playerLoop[kPlayerLoopHookBehaviourUpdate] = &FetchAsAScriptWould;
    LogCapture cap;
    // The frame cap only bounds a broken run; the request's completion quits it.
    ASSERT_EQ(0, Run({"--data", m_DataFolder, "--frames", "600"}));
    ASSERT_GE(State().doneFrame, 0) << "the request never completed";
    EXPECT_LT(State().doneFrame - State().startFrame, 600);
    EXPECT_EQ("", State().error);
    EXPECT_EQ("hello from loopback", State().body);
    EXPECT_EQ(1u, server.Requests().size());
}

TEST_F(PlayerServicesTest, ScriptedSignInOutcomeReachesTheSignInsCompletionOnALaterFrame)
{
    GetModuleHooks().playerLoop[kPlayerLoopHookBehaviourUpdate] = &SignInAsAScriptWould;
    for (const char* outcome : {"fail", "ok"})
    {
        SCOPED_TRACE(outcome);
        State() = ScriptState();
        const std::string script = WriteScript(std::string("1 gc auth ") + outcome + "\n");
        LogCapture cap;
        ASSERT_EQ(0, Run({"--data", m_DataFolder, "--frames", "8", "--script", script}));
        ForgetPreviousRun();
        EXPECT_EQ(5, State().signInFrame);
        // It arrives on a later run-loop turn, after frame 5's behaviour step.
        EXPECT_EQ(5, State().signedInFrame);
        EXPECT_EQ(std::string(outcome) == "ok", State().signedIn);
        EXPECT_EQ(std::string(outcome) == "ok", services::GameCenter::Get().IsAuthenticated());
    }
}

TEST_F(PlayerServicesTest, ScriptedPurchaseOutcomeReachesThePurchasesCompletion)
{
    const std::filesystem::path documents = std::filesystem::path(m_DataFolder).parent_path() / "store-documents";
    std::filesystem::create_directories(documents / "Store");
    std::ofstream(documents / "Store" / "catalogue.json") << R"({"products": [{"identifier": "game.removeads"}]})";
    services::Store::Get().Reset();
    services::Store::Get().Configure(documents.string());
    GetModuleHooks().playerLoop[kPlayerLoopHookBehaviourUpdate] = &BuyAsAKitWould;
    Bought() = Purchase();
    const std::string script = WriteScript("1 store buy defer\n");
    LogCapture cap;
    ASSERT_EQ(0, Run({"--data", m_DataFolder, "--frames", "8", "--script", script}));
    EXPECT_EQ(services::kStoreTransactionDeferred, Bought().state);
    EXPECT_EQ(6, Bought().endedFrame);  // on the run-loop turn after the confirmation in frame 6's behaviour step
}
