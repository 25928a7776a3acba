// Test fixture for one level of the sample Data folder run end to end by the player host, in-process and
// headless: the first behaviour-update pass loads the level, and every pass once it is in goes to the
// test's watcher, after the pass's own behaviours.
#pragma once

#include "Tests/Tools/Player/PlayerHostFixture.h"

#include <string>
#include <vector>

#include "Platform/Zentrix/Runtime.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Misc/Loading/PreloadLevelOperation.h"
#include "Runtime/Misc/Player/LevelLoading.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogAssert.h"

// The live game object of that name, or null.
inline Velto::GameObject* FindGameObject(const std::string& name)
{
    std::vector<Object*> all;
    Object::FindObjectsOfType(kGameObjectClassID, &all, false);
    for (Object* object : all)
        if (name == object->GetName())
            return static_cast<Velto::GameObject*>(object);
    return nullptr;
}

// The script side of a native game object, for adding script behaviours to it.
inline zx::Ref<api::GameObject> ScriptHandleOf(Velto::GameObject& gameObject)
{
    return zx::Ref<api::GameObject>(static_cast<api::GameObject*>(Scripting::ScriptingWrapperFor(&gameObject)));
}

class LevelRunFixture : public PlayerHostFixture
{
protected:
    // Which script images the run opens before the level loads.
    enum class ScriptImages
    {
        kEngineOnly,
        // The player does not open script images yet; the run's manager opens the engine's and this test
        // program's game image, whose behaviours the level names.
        kEngineAndGame,
    };

    LevelRunFixture(const char* level, ScriptImages images) : m_Level(level), m_Images(images) {}

    void SetUp() override
    {
        PlayerHostFixture::SetUp();
        InitializeScriptingBackend();
        api::RegisterEngineScriptClasses();
        RegisterGameScriptClasses();
        RegisterAllInternalCalls();
    }

    void TearDown() override
    {
        RegisterLogPreprocessor(nullptr);
        PlayerHostFixture::TearDown();
        Current() = nullptr;
    }

    // The test program's behaviours, under the script class names the level gives them.
    virtual void RegisterGameScriptClasses() {}
    // One behaviour-update pass with the level in; m_PassesInLevel counts it already.
    virtual void WatchLevelPass() = 0;

    void InstallHooks(ModuleHooks& hooks) override
    {
        Current() = this;
        m_BehaviourUpdate = hooks.playerLoop[kPlayerLoopHookBehaviourUpdate];
        hooks.playerLoop[kPlayerLoopHookBehaviourUpdate] = &WatchedBehaviourUpdate;
    }

    int m_Passes = 0;
    int m_PassesInLevel = 0;

private:
    static LevelRunFixture*& Current()
    {
        static LevelRunFixture* s_Current = nullptr;
        return s_Current;
    }

    static void WatchedBehaviourUpdate()
    {
        LevelRunFixture& test = *Current();
        if (test.m_BehaviourUpdate)
            test.m_BehaviourUpdate();
        if (++test.m_Passes == 1)
        {
            if (test.m_Images == ScriptImages::kEngineAndGame)
            {
                MonoManager& manager = GetMonoManager();
                manager.GetAssemblyNames() = {kEngineAssemblyName, zx::kGameImageName};
                manager.AwakeFromLoad(kDefaultAwakeFromLoad);
            }
            std::string levelPath, assetPath;
            int index = -1;
            if (GetLevelAndAssetPath(test.m_Level, -1, &levelPath, &assetPath, &index))
                PreloadLevelOperation::LoadLevel(levelPath, assetPath, index, PreloadLevelOperation::kLoadLevel, true)
                    ->Release();
            return;
        }
        if (PlayerGetLoadedLevelName() != test.m_Level)
            return;
        ++test.m_PassesInLevel;
        test.WatchLevelPass();
    }

    const std::string m_Level;
    const ScriptImages m_Images;
    PlayerLoopCallback m_BehaviourUpdate = nullptr;
};
