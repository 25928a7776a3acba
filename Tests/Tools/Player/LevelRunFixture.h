// Test fixture for one level of the sample Data folder run end to end by the player host, in-process and
// headless: the first behaviour-update pass loads the level, and every pass once it is in goes to the
// test's watcher, after the pass's own behaviours. The player starts the script runtime; a test's own
// script classes join the game's image from a registration of the test program (`zx::ScriptImageRegistration`).
#pragma once

#include "Tests/Tools/Player/PlayerHostFixture.h"

#include <string>
#include <vector>

#include "Platform/Zentrix/Runtime.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Misc/Loading/PreloadLevelOperation.h"
#include "Runtime/Misc/Player/LevelLoading.h"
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
    explicit LevelRunFixture(const char* level) : m_Level(level) {}

    void TearDown() override
    {
        RegisterLogPreprocessor(nullptr);
        PlayerHostFixture::TearDown();
        Current() = nullptr;
    }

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
    PlayerLoopCallback m_BehaviourUpdate = nullptr;
};
