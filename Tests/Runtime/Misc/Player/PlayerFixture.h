// Test fixture for the player: a scene whose recording components log the player's messages, a manager
// context with build and player settings, the player's engine set-up and tear-down steps stood in, the
// player state reset, the preferences store in a temporary home.
#pragma once

#include <string>
#include <vector>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/QuitRequest.h"
#include "Runtime/Misc/Settings/BuildSettings.h"
#include "Runtime/Misc/Player/LevelLoading.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Misc/Settings/PlayerSettings.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Tests/Runtime/BaseClasses/SceneFixture.h"
#include "Tests/Runtime/Utilities/UserDefaultsTestHome.h"

class PlayerFixture : public SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        ManagerContextInitializeClasses();
        for (int slot = 0; slot < kManagerCount; ++slot)
            SetManagerPtrInContext(slot, nullptr);
        RegisterEngineModules();
        m_SavedHooks = GetModuleHooks();
        UseEngineStandIns();
        ResetPlayerStateForTests();
        s_CancelQuit = false;
        Messages().clear();
        m_Receiver = MakeGameObject("receiver");
        RecordingComponent* recorder = AddComponent<RecordingComponent>(m_Receiver);
        recorder->SetName("receiver");
    }
    void TearDown() override
    {
        for (int slot = 0; slot < kManagerCount; ++slot)
            SetManagerPtrInContext(slot, nullptr);
        GetModuleHooks() = m_SavedHooks;
        ResetPlayerStateForTests();
        SceneFixture::TearDown();
    }

    // The fixture owns the object registry: engine set-up and tear-down must leave it alone. The player
    // module's other slots keep their own steps.
    void UseEngineStandIns()
    {
        GetModuleHooks() = m_SavedHooks;
        ModuleHooks& hooks = GetModuleHooks();
        hooks.engineQueries[kEngineQueryInitializeEngineNoGraphics] = [] { return true; };
        hooks.engineQueries[kEngineQueryInitializeEngineGraphics] = [] { return true; };
        hooks.engineSteps[kEngineStepCleanupEngine] = [] {};
    }
    // The real engine set-up and tear-down again (tests that run the engine in a child process).
    void UseEngineItself() { GetModuleHooks() = m_SavedHooks; }

    ModuleHooks m_SavedHooks;

    void RegisterHandlers() override
    {
        for (const MessageIdentifier* message : {&kPlayerPause, &kPlayerFocus, &kPlayerQuit, &kLevelWasLoaded})
            Velto::GameObject::RegisterMessageHandler(kRecordingComponentClassID, *message, &Record, message->parameterType);
    }

    // Build settings with the given level files, in the context.
    BuildSettings* InstallBuildSettings(const std::vector<std::string>& levels = {})
    {
        BuildSettings* settings = Create<BuildSettings>();
        settings->levels = levels;
        settings->AwakeFromLoad(kDefaultAwakeFromLoad);
        SetManagerPtrInContext(kBuildSettings, settings);
        return settings;
    }
    void InstallPlayerSettings() { SetManagerPtrInContext(kPlayerSettings, Create<PlayerSettings>()); }

    // "OnApplicationPause(1)" and the like, in arrival order.
    static std::vector<std::string>& Messages()
    {
        static std::vector<std::string> s_Messages;
        return s_Messages;
    }
    // The quit handler clears the quit request, as a script that cancels the quit does.
    static inline bool s_CancelQuit = false;

    Velto::GameObject* m_Receiver = nullptr;
    // Shutdown flushes the preferences store: into a folder of the test's own.
    UserDefaultsTestHome m_Home;

private:
    static void Record(Object*, int messageID, MessageData& data)
    {
        const char* name = Velto::GameObject::GetMessageHandler().MessageIDToName(messageID);
        std::string line = name;
        if (data.type != kMessageNoParameter)
            line += "(" + std::to_string(data.GetInt()) + ")";
        Messages().push_back(line);
        if (std::string(name) == "OnApplicationQuit" && s_CancelQuit)
            SetQuitRequested(false);
    }
};
