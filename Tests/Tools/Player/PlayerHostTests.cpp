// The player host run in-process on a builder-made Data folder: frames, start-up failure, a script's quit,
// pause and quit controls, and the command lines it refuses.
#include "Tests/Tools/Player/PlayerHostFixture.h"

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/File/File.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Input/QuitRequest.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Misc/Player/LevelLoading.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Misc/Player/PlayerLoop.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Misc/Settings/PlayerSettings.h"
#include "Runtime/Utilities/PlatformFolders.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Misc/Player/EngineInitialization.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"
#include "Tests/Runtime/File/TemporaryFolder.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/DataBuilder/SampleData.h"

namespace
{
std::string Dump(const LogCapture& cap)
{
    std::string text;
    for (const LogCapture::Entry& entry : cap.Entries())
        text += entry.text;
    return text;
}

// The default steps, with passes counted; a pass may request quitting as a script's quit does.
class ObservedSystems
{
public:
    static ObservedSystems*& Current()
    {
        static ObservedSystems* s_Current = nullptr;
        return s_Current;
    }
    // Fills the pass's behaviour step with the observer.
    void Install(ModuleHooks& hooks)
    {
        Current() = this;
        hooks.playerLoop[kPlayerLoopHookBehaviourUpdate] = [] { Current()->BehaviourUpdate(); };
    }
    void BehaviourUpdate()
    {
        ++passes;
        if (const PlayerSettings* settings = GetPlayerSettingsPtr())
            productName = settings->productName;
        if (passes == 1)
        {
            // The shared assets' cube, loaded with the main data and uploaded when it woke.
            std::vector<Object*> meshes;
            Object::FindObjectsOfType(kMeshClassID, &meshes, false);
            for (Object* object : meshes)
                meshVertexCounts[object->GetName()] = static_cast<Mesh*>(object)->GetVertexCount();
            if (NullGfxDevice* device = dynamic_cast<NullGfxDevice*>(GetUncheckedGfxDevice()))
                vertexUploads = device->GetCalls("UpdateVertexData");
            std::vector<Object*> gameObjects;
            Object::FindObjectsOfType(kGameObjectClassID, &gameObjects, false);
            for (Object* object : gameObjects)
                sceneObjects.insert(static_cast<Velto::GameObject*>(object)->GetName());
            std::vector<Object*> sources;
            Object::FindObjectsOfType(kAudioSourceClassID, &sources, false);
            for (Object* object : sources)
                playingSources[static_cast<AudioSource*>(object)->GetGameObject().GetName()] =
                    static_cast<AudioSource*>(object)->IsPlaying();
        }
        if (passes == quitAtPass)
            SetQuitRequested(true);
    }
    int passes = 0;
    int quitAtPass = -1;
    // What the frames saw of the settings read from the main data.
    std::string productName;
    // The game objects alive in the first frame.
    std::set<std::string> sceneObjects;
    // The meshes alive in the first frame, and the vertex uploads the device saw until then.
    std::map<std::string, unsigned> meshVertexCounts;
    std::vector<std::string> vertexUploads;
    // The audio sources of the first frame by game object, and whether each was playing.
    std::map<std::string, bool> playingSources;
};

class PlayerHostTest : public PlayerHostFixture
{
protected:
    void InstallHooks(ModuleHooks& hooks) override { m_Systems.Install(hooks); }
    void ForgetObservations() override { m_Systems.passes = 0; }

    ObservedSystems m_Systems;
};

TEST_F(PlayerHostTest, RunsStartUpTheFirstLevelAndTheFramesThenCleansUpAndExitsZero)
{
    LogCapture cap;
    EXPECT_EQ(0, Run({"--data", m_DataFolder, "--frames", "6"}));
    EXPECT_EQ(6, m_Systems.passes);
    EXPECT_EQ("Sample", m_Systems.productName);
    EXPECT_EQ((std::set<std::string>{"Game Root", "Main Camera", "Directional Light", "Music"}), m_Systems.sceneObjects);
    // The music started on awake (on the no-sound output when there is no device).
    EXPECT_EQ((std::map<std::string, bool>{{"Music", true}}), m_Systems.playingSources);
    EXPECT_EQ((std::map<std::string, unsigned>{{"Cube", 24}}), m_Systems.meshVertexCounts);
    EXPECT_EQ(std::vector<std::string>{"UpdateVertexData 24"}, m_Systems.vertexUploads);
    EXPECT_EQ(0, PlayerGetLoadedLevel());
    EXPECT_TRUE(cap.Contains("Initialize engine version: 1.0.0f1"));
    EXPECT_TRUE(cap.Contains("velto-player: 6 ticks, 6 player-loop passes")) << cap.Count();
    EXPECT_TRUE(cap.Contains("exit code 0"));
    // Clean-up paused the player and let go of the device.
    EXPECT_EQ(kPlayerPaused, GetPlayerPause());
    EXPECT_EQ(nullptr, GetUncheckedGfxDevice());
}

TEST_F(PlayerHostTest, AMissingMainDataEndsStartUpWithOneAndItsConsoleLines)
{
    TemporaryFolder emptyBundle;
    const std::string emptyData = emptyBundle.Path() + "/Data";
    std::filesystem::create_directories(emptyData);
    LogCapture cap;
    EXPECT_EQ(1, Run({"--data", emptyData, "--frames", "6"}));
    EXPECT_EQ(0, m_Systems.passes);
    EXPECT_TRUE(cap.Contains("No mainData file was found, quitting player!"));
    EXPECT_TRUE(cap.Contains("   engine intialization failed"));
    EXPECT_FALSE(cap.Contains("velto-player:"));
}

TEST_F(PlayerHostTest, AScriptsQuitRequestEndsTheRunWithZeroAfterItsFrame)
{
    m_Systems.quitAtPass = 3;
    LogCapture cap;
    EXPECT_EQ(0, Run({"--data", m_DataFolder, "--frames", "100"})) << Dump(cap);
    EXPECT_EQ(3, m_Systems.passes);
    EXPECT_TRUE(cap.Contains("velto-player: 3 ticks, 3 player-loop passes"));
}

TEST_F(PlayerHostTest, ScriptedControlsPauseResumeAndQuitAtTheirTicks)
{
    struct Case
    {
        const char* script;
        const char* frames;
        int passes; // counted by the systems, the forced pass of a pause included
        const char* summary;
    };
    const Case cases[] = {
        {"2 pause\n5 resume\n", "8", 6, "8 ticks, 5 player-loop passes"},
        {"# a pause that never ends\n1 pause\n1 pause\n", "4", 2, "4 ticks, 1 player-loop passes"},
        {"3 quit\n", "10", 3, "3 ticks, 3 player-loop passes"},
        {"0 unfocus\n1 focus\n2 resume\n", "3", 3, "3 ticks, 3 player-loop passes"},
    };
    for (const Case& c : cases)
    {
        ForgetPreviousRun();
        const std::string script = WriteScript(c.script);
        LogCapture cap;
        EXPECT_EQ(0, Run({"--data", m_DataFolder, "--frames", c.frames, "--script", script})) << c.script << Dump(cap);
        EXPECT_EQ(c.passes, m_Systems.passes) << c.script;
        EXPECT_TRUE(cap.Contains(c.summary)) << c.script;
    }
}

TEST_F(PlayerHostTest, CommandLinesItCannotUseEndWithTwoBeforeStartUp)
{
    const std::string script = WriteScript("5 jump\n");
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--data"},
        {"--data", m_Bundle.Path()},
        {"--data", m_DataFolder, "--frames", "-1"},
        {"--data", m_DataFolder, "--frames", "ten"},
        {"--data", m_DataFolder, "--size", "640by480"},
        {"--data", m_DataFolder, "--gles", "4"},
        {"--data", m_DataFolder, "--fullscreen"},
        {"--data", m_DataFolder, "--script", script},
        {"--data", m_DataFolder, "--script", m_Home.Path() + "/missing.txt"},
        {"--data", m_DataFolder, "--script", m_Home.Path()},
    };
    for (const std::vector<std::string>& args : cases)
        EXPECT_EQ(2, Run(args)) << (args.empty() ? "" : args.back());
    EXPECT_EQ(0, m_Systems.passes);
}
} // namespace
