// Stored callbacks in data: the kit level holds an event trigger whose click list names the callback probe's
// Receive with a parameter reading the probe's stored amount. velto-data writes it, the player host loads
// it as velto-player does, and a click on the trigger delivers the amount.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Mono/DuruZizezodov.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Tools/Player/LevelRunFixture.h"
#include "Tools/DataBuilder/KitCallbackData.h"
#include "Tools/DataBuilder/KitTestData.h"
#include "Tools/SampleScripts/CallbackProbe.h"
#include "WidgetKit/Interaction/UIEventTrigger.h"

namespace
{
template<class T>
T* CallbackScriptOn(const char* name)
{
    Velto::GameObject* go = FindGameObject(name);
    if (!go)
        return nullptr;
    for (int i = 0; i < go->GetComponentCount(); ++i)
        if (auto* behaviour = dynamic_cast<DuruZizezodov*>(go->GetComponentPtrAtIndex(i)))
            if (T* instance = dynamic_cast<T*>(static_cast<zx::Object*>(behaviour->GetInstance())))
                return instance;
    return nullptr;
}

struct CallbackSeen
{
    bool found = false;
    int entries = 0;
    std::string entryText;
    std::string targetName;
    int parameterCount = 0;
    std::string parameterField;
    std::string parameterSource;
    int storedAmount = 0;
    int received = 0;
    int receiveCount = 0;
};

class KitCallbackDataTest : public PlayerHostFixture
{
protected:
    void SetUp() override
    {
        PlayerHostFixture::SetUp();
        m_Data = m_Bundle.Path() + "/Data";
    }
    void TearDown() override
    {
        PlayerHostFixture::TearDown();
        Current() = nullptr;
    }
    void InstallHooks(ModuleHooks& hooks) override
    {
        Current() = this;
        m_Next = hooks.playerLoop[kPlayerLoopHookBehaviourUpdate];
        hooks.playerLoop[kPlayerLoopHookBehaviourUpdate] = &Watch;
    }
    void ForgetObservations() override { m_Seen = CallbackSeen(); }

    static KitCallbackDataTest*& Current()
    {
        static KitCallbackDataTest* s_Current = nullptr;
        return s_Current;
    }

    // Once both objects are in, the first pass reads the stored list and clicks the trigger.
    static void Watch()
    {
        KitCallbackDataTest& test = *Current();
        if (test.m_Next)
            test.m_Next();
        CallbackSeen& seen = test.m_Seen;
        auto* trigger = CallbackScriptOn<kit::UIEventTrigger>(kKitCallbackTriggerName);
        auto* probe = CallbackScriptOn<sample::CallbackProbe>(kKitCallbackProbeName);
        if (!trigger || !probe || seen.found)
            return;
        seen.found = true;
        seen.storedAmount = probe->amount;
        seen.entries = trigger->onClick.IsNull() ? -1 : trigger->onClick->Count();
        if (seen.entries == 1)
        {
            zx::Ref<kit::EventDelegate> entry = (*trigger->onClick)[0];
            seen.entryText = zx::ToUtf8(entry->ToString());
            seen.targetName = entry->mTarget ? zx::ToUtf8(entry->mTarget->get_gameObject()->get_name()) : "none";
            seen.parameterCount = entry->mParameters.IsNull() ? 0 : entry->mParameters->GetLength();
            if (seen.parameterCount == 1)
            {
                zx::Ref<kit::EventDelegate::Parameter> parameter = entry->mParameters->Data()[0];
                seen.parameterField = zx::ToUtf8(parameter->field);
                seen.parameterSource = parameter->obj ? zx::ToUtf8(parameter->obj->get_name()) : "none";
            }
        }
        trigger->get_gameObject()->SendMessage(zx::Str("OnClick"), nullptr, api::SendMessageOptions::DontRequireReceiver);
        seen.received = probe->received;
        seen.receiveCount = probe->receiveCount;
    }

    TemporaryFolder m_Bundle;
    std::string m_Data;
    PlayerLoopCallback m_Next = nullptr;
    CallbackSeen m_Seen;
};

TEST_F(KitCallbackDataTest, StoredClickListCallsTheProbeWithItsStoredAmount)
{
    ASSERT_TRUE(BuildKitTestFolder(m_Data));
    LogCapture cap;
    ASSERT_EQ(0, Run({"--data", m_Data, "--frames", "3", "--size", "1136x640"})) << cap.All();
    const CallbackSeen& seen = m_Seen;
    ASSERT_TRUE(seen.found) << cap.All();
    ASSERT_EQ(1, seen.entries);
    EXPECT_EQ("CallbackProbe/Receive", seen.entryText);
    EXPECT_EQ(kKitCallbackProbeName, seen.targetName);
    ASSERT_EQ(1, seen.parameterCount);
    EXPECT_EQ("amount", seen.parameterField);
    EXPECT_EQ(kKitCallbackProbeName, seen.parameterSource);
    EXPECT_EQ(kKitCallbackAmount, seen.storedAmount);
    EXPECT_EQ(1, seen.receiveCount);
    EXPECT_EQ(kKitCallbackAmount, seen.received);
}
} // namespace
