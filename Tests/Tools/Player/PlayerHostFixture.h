// Test fixture for the player host run in-process on a builder-made Data folder: the engine comes up and
// goes down through the entry points each run, and the next run starts from an empty registry.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Services/PopUps.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/File/File.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Misc/Player/EngineInitialization.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Misc/Player/PlayerLoop.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/PlatformFolders.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"
#include "Tests/Runtime/File/TemporaryFolder.h"
#include "Tests/Support/ScopedEnvironment.h"
#include "Tools/DataBuilder/SampleData.h"
#include "Tools/Player/PlayerHost.h"

// The engine comes up and goes down through the entry points as in the real process; only the runtime,
// which the test process owns, stays as it is.
class PlayerHostFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_DataFolder = m_Bundle.Path() + "/Data";
        ASSERT_TRUE(BuildSampleDataFolder(m_DataFolder));
        m_SavedMessages = MessageIdentifier::GetRegisteredMessages();
        m_PreviousDirectory = File::GetCurrentDirectory();
        m_PreviousHome = GetApplicationHomeFolder();
        m_PreviousDevice = GetUncheckedGfxDevice();
        SetGfxDevice(nullptr);
        ResetPlayerStateForTests();
        ResetPlayerLoopState();
        RegisterEngineModules();
        m_SavedHooks = GetModuleHooks();
        InstallHooks(GetModuleHooks());
    }

    // Fills player-loop steps with the test's observers.
    virtual void InstallHooks(ModuleHooks&) {}
    // Forgets what the observers saw of a run.
    virtual void ForgetObservations() {}

    void TearDown() override
    {
        ForgetPreviousRun();
        GetModuleHooks() = m_SavedHooks;
        File::SetCurrentDirectory(m_PreviousDirectory);
        SetApplicationHomeFolder(m_PreviousHome);
        SetGfxDevice(m_PreviousDevice);
    }

    // A run that ended before clean-up leaves the engine up; the next run, like a new process, starts
    // from an empty registry.
    void ForgetPreviousRun()
    {
        if (GetScreenManagerPtr() != nullptr)
            CleanupEngine();
        else
            // A start that ended early leaves the shell's own class registrations behind.
            Object::CleanupAllClasses();
        CleanupPersistentManager();
        for (int slot = 0; slot < kManagerCount; ++slot)
            SetManagerPtrInContext(slot, nullptr);
        // The identifiers live as long as the program: later tests number them again.
        MessageIdentifier::GetRegisteredMessages() = m_SavedMessages;
        BaseObjectManager::StaticDestroy();
        BaseObjectManager::StaticInitialize();
        SetPersistentObjectAccess(nullptr);
        SetScriptingWrapperAccess(nullptr);
        SetLowestInstanceIDForTests(-10);
        ResetPlayerStateForTests();
        ResetPlayerLoopState();
        // The built-in textures went with the registry; the next run generates them again.
        builtintex::ResetBuiltinTexturesForTests();
        // A pop-up left up (a pending purchase's, say) would take the next run's first answer.
        services::ResetPopUps();
        ForgetObservations();
    }

    // Never a window unless the test asks for one, even on a machine with a display.
    int Run(std::vector<std::string> args, bool headless = true)
    {
        args.insert(args.begin(), "velto-player");
        args.insert(args.end(), {"--home", m_Home.Path()});
        if (headless)
            args.push_back("--headless");
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        return RunPlayerHost(static_cast<int>(args.size()), argv.data(), -1, false);
    }

    std::string WriteScript(const std::string& text)
    {
        const std::string path = m_Home.Path() + "/controls.txt";
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fputs(text.c_str(), file);
        std::fclose(file);
        return path;
    }

    // A run sets these for its process, as a player does once: the shell points the configuration folder at
    // the run's documents, and a machine without a sound device gets OpenAL's null output. The next test
    // finds them as they were.
    testsupport::ScopedEnvironmentVariable m_ConfigHome{"XDG_CONFIG_HOME", std::getenv("XDG_CONFIG_HOME")};
    testsupport::ScopedEnvironmentVariable m_SoundDrivers{"ALSOFT_DRIVERS", std::getenv("ALSOFT_DRIVERS")};
    TemporaryFolder m_Bundle;
    TemporaryFolder m_Home;
    std::string m_DataFolder;
    std::string m_PreviousDirectory;
    std::string m_PreviousHome;
    GfxDevice* m_PreviousDevice = nullptr;
    std::vector<MessageIdentifier*> m_SavedMessages;
    ModuleHooks m_SavedHooks;
};
