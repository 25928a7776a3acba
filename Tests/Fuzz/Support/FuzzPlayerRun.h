// The player run the start-up harnesses share: the sample Data folder is written once; each input takes
// the place of one of its files, the player host runs a few ticks on it in this process as velto-player
// would, and the engine is taken down to an empty registry, as a new process would find it.
#pragma once

#include <string>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/PersistentObjectAccess.h"
#include "Runtime/BaseClasses/ScriptingWrapperAccess.h"
#include "Runtime/File/DirectoryUtilities.h"
#include "Runtime/File/File.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Misc/Player/EngineInitialization.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Misc/Player/PlayerLoop.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/PlatformFolders.h"
#include "Tests/Fuzz/Support/FuzzSupport.h"
#include "Tools/DataBuilder/SampleData.h"
#include "Tools/Player/PlayerHost.h"

class FuzzPlayerRun
{
public:
    // `fileName`: the file of the Data folder each input replaces.
    explicit FuzzPlayerRun(const std::string& fileName) : m_FileName(fileName)
    {
        FuzzStartFoundation();
        m_Bundle = FuzzScratchFolder() + "/bundle";
        m_Home = FuzzScratchFolder() + "/home";
        CreateDirectoryRecursive(m_Home);
        if (!BuildSampleDataFolder(m_Bundle + "/Data"))
            __builtin_trap();
        FuzzReadFile(DataFile(), m_Original);
        m_Messages = MessageIdentifier::GetRegisteredMessages();
        m_Directory = File::GetCurrentDirectory();
        RegisterEngineModules();
        m_Hooks = GetModuleHooks();
        Forget();
    }

    void Run(const uint8_t* data, size_t size)
    {
        FuzzWriteFile(DataFile(), data, size);
        std::vector<std::string> args = {"velto-player", "--data", m_Bundle + "/Data", "--frames", "3",
                                         "--home", m_Home};
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        RunPlayerHost(static_cast<int>(args.size()), argv.data(), -1, false);
        Forget();
        FuzzWriteFile(DataFile(), m_Original.data(), m_Original.size());
    }

private:
    std::string DataFile() const { return m_Bundle + "/Data/" + m_FileName; }

    // A run that ended before clean-up leaves the engine up; the next starts from an empty registry.
    void Forget()
    {
        if (GetScreenManagerPtr() != nullptr)
            CleanupEngine();
        CleanupPersistentManager();
        for (int slot = 0; slot < kManagerCount; ++slot)
            SetManagerPtrInContext(slot, nullptr);
        MessageIdentifier::GetRegisteredMessages() = m_Messages;
        BaseObjectManager::StaticDestroy();
        BaseObjectManager::StaticInitialize();
        SetPersistentObjectAccess(nullptr);
        SetScriptingWrapperAccess(nullptr);
        SetLowestInstanceIDForTests(-10);
        ResetPlayerStateForTests();
        ResetPlayerLoopState();
        GetModuleHooks() = m_Hooks;
        SetGfxDevice(nullptr);
        File::SetCurrentDirectory(m_Directory);
    }

    std::string m_FileName;
    std::string m_Bundle;
    std::string m_Home;
    std::string m_Original;
    std::string m_Directory;
    std::vector<MessageIdentifier*> m_Messages;
    ModuleHooks m_Hooks;
};
