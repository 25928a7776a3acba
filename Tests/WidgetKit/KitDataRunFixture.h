// Shared pieces of the kit's data tests: velto-data's kit folder run by the player host in-process, with a
// watcher that sees every behaviour-update pass after the pass's own behaviours.
#pragma once

#include <string>

#include "Runtime/Mono/DuruZizezodov.h"
#include "Tests/Runtime/File/TemporaryFolder.h"
#include "Tests/Tools/Player/LevelRunFixture.h"

// The script instance of type T on the live game object of that name, or null.
template <class T>
T* KitScriptOn(const char* name)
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

// m_Seen is reset before every run.
template <class SeenT>
class KitDataRunFixture : public PlayerHostFixture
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
    void ForgetObservations() override { m_Seen = SeenT(); }

    // One behaviour-update pass.
    virtual void WatchPass() = 0;

    // The kit folder as velto-player runs it.
    int RunKitFolder() { return Run({"--data", m_Data, "--frames", "3", "--size", "1136x640"}); }

    TemporaryFolder m_Bundle;
    std::string m_Data;
    SeenT m_Seen;

private:
    static KitDataRunFixture*& Current()
    {
        static KitDataRunFixture* s_Current = nullptr;
        return s_Current;
    }

    static void Watch()
    {
        KitDataRunFixture& test = *Current();
        if (test.m_Next)
            test.m_Next();
        test.WatchPass();
    }

    PlayerLoopCallback m_Next = nullptr;
};
