// The player host run in-process on a builder-made Data folder: frames, start-up failure, scripted input,
// pause and quit controls, and the command lines it refuses.
#include "Tests/Tools/Player/LevelRunFixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Platform/GLES/GLCallDecorator.h"
#include "Platform/iOS/URLConnection.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/File/File.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Input/QuitRequest.h"
#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "Runtime/Input/ScriptApi/InputClasses.h"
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
#include "Runtime/Shaders/IntShader.h"
#include "Runtime/Shaders/Shader.h"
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
        behaviourUpdate = hooks.playerLoop[kPlayerLoopHookBehaviourUpdate];
        hooks.playerLoop[kPlayerLoopHookBehaviourUpdate] = [] { Current()->BehaviourUpdate(); };
    }
    void BehaviourUpdate()
    {
        // The scripts' own updates run first, as in the player.
        if (behaviourUpdate)
            behaviourUpdate();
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
            if (GfxDevice* device = GetUncheckedGfxDevice())
                renderer = device->GetRenderer();
            std::vector<Object*> gameObjects;
            Object::FindObjectsOfType(kGameObjectClassID, &gameObjects, false);
            for (Object* object : gameObjects)
                sceneObjects.insert(static_cast<Velto::GameObject*>(object)->GetName());
            std::vector<Object*> sources;
            Object::FindObjectsOfType(kAudioSourceClassID, &sources, false);
            for (Object* object : sources)
                playingSources[static_cast<AudioSource*>(object)->GetGameObject().GetName()] =
                    static_cast<AudioSource*>(object)->IsPlaying();
            // The error shader came from the built-in resources, parsed, with something to draw.
            const Tintforge::IntShader* errorShader = Shader::GetDefaultRuntimeShader();
            errorShaderReady = Shader::GetDefault() != nullptr && errorShader != nullptr &&
                               errorShader->GetSubShaderCount() > 0;
        }
        if (passes == 1 && attachToCamera)
            if (Velto::GameObject* camera = FindGameObject("Main Camera"))
                attachToCamera(*camera);
        if (eachPass)
            eachPass(passes);
    }
    PlayerLoopCallback behaviourUpdate = nullptr;
    int passes = 0;
    // Adds a script behaviour to the main camera in the first pass.
    void (*attachToCamera)(Velto::GameObject&) = nullptr;
    // Called at the end of every pass's behaviour step with the pass's number.
    void (*eachPass)(int pass) = nullptr;
    // What the frames saw of the settings read from the main data.
    std::string productName;
    // The game objects alive in the first frame.
    std::set<std::string> sceneObjects;
    // The meshes alive in the first frame, and the device that drew it.
    std::map<std::string, unsigned> meshVertexCounts;
    int renderer = -1;
    // The audio sources of the first frame by game object, and whether each was playing.
    std::map<std::string, bool> playingSources;
    bool errorShaderReady = false;
};

class PlayerHostTest : public PlayerHostFixture
{
protected:
    void InstallHooks(ModuleHooks& hooks) override { m_Systems.Install(hooks); }
    void ForgetObservations() override { m_Systems.passes = 0; }

    ObservedSystems m_Systems;
};

// The game view draws two frames as it appears (one unseen, one shown) before the display link's first.
constexpr int kGameViewFrames = 2;

TEST_F(PlayerHostTest, RunsStartUpTheFirstLevelAndTheFramesThenCleansUpAndExitsZero)
{
    LogCapture cap;
    EXPECT_EQ(0, Run({"--data", m_DataFolder, "--frames", "6"})) << Dump(cap);
    EXPECT_EQ(kGameViewFrames + 6, m_Systems.passes);
    EXPECT_EQ("Sample", m_Systems.productName);
    EXPECT_EQ((std::set<std::string>{"Game Root", "Main Camera", "Directional Light", "Music", "Cube", "Diamond", "Title", "Sparks"}),
              m_Systems.sceneObjects);
    // The music started on awake (on the no-sound output when there is no device).
    EXPECT_EQ((std::map<std::string, bool>{{"Music", true}}), m_Systems.playingSources);
    // The shared assets hold the cube and the level's ground top; the title's text meshes (unnamed) hold its
    // five characters and the closing line break, laid out in the built-in font.
    EXPECT_EQ((std::map<std::string, unsigned>{{"", 24}, {"Cube", 24}, {"Ground Top", 4}}), m_Systems.meshVertexCounts);
    // Headless on EGL: the OpenGL ES 3.0 device by default.
    EXPECT_EQ(kGfxRendererOpenGLES30, m_Systems.renderer);
    EXPECT_TRUE(cap.Contains("Creating OpenGL ES 3.0 graphics device"));
    EXPECT_EQ(0, PlayerGetLoadedLevel());
    EXPECT_TRUE(cap.Contains("Initialize engine version: 1.0.0f1"));
    EXPECT_TRUE(cap.Contains("velto-player: 6 ticks, 8 player-loop passes")) << cap.Count();
    EXPECT_TRUE(cap.Contains("exit code 0"));
    // Clean-up paused the player and let go of the device.
    EXPECT_EQ(kPlayerPaused, GetPlayerPause());
    EXPECT_EQ(nullptr, GetUncheckedGfxDevice());
}

// --log: every entry goes to the file; standard output keeps the player's own lines and what went wrong.
TEST_F(PlayerHostTest, ALogFileTakesEveryEntryAndTheTerminalThePlayersLinesAndErrors)
{
    const std::string log = m_Home.Path() + "/run.log";
    // The last line is stamped past the run's end.
    const std::string script = WriteScript("2 locate No Such Object\n3 tap object No Such Object\n9 pause\n");
    // A warning, as content logs one when it recovers from a fault.
    m_Systems.eachPass = [](int pass) {
        if (pass == 2)
            WarningString("the save was read from its backup");
    };
    testing::internal::CaptureStdout();
    const int code = Run({"--data", m_DataFolder, "--frames", "4", "--script", script, "--log", log});
    m_Systems.eachPass = nullptr;
    const std::string terminal = testing::internal::GetCapturedStdout();
    std::ifstream file(log);
    const std::string kept((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(0, code);
    for (const char* line : {"Initialize engine version", "velto-player: locate 'No Such Object'",
                             "tap object 'No Such Object': there is no active object", "velto-player: 4 ticks"})
        EXPECT_NE(std::string::npos, kept.find(line)) << line << " missing from the log file:\n" << kept;
    // The engine's own texts stay in the file; the player's lines and the script's error reach the terminal.
    EXPECT_EQ(std::string::npos, terminal.find("Initialize engine version")) << terminal;
    EXPECT_NE(std::string::npos, terminal.find("velto-player: locate 'No Such Object'")) << terminal;
    EXPECT_NE(std::string::npos, terminal.find("tap object 'No Such Object': there is no active object")) << terminal;
    EXPECT_NE(std::string::npos, terminal.find("velto-player: 4 ticks")) << terminal;
    EXPECT_NE(std::string::npos,
              terminal.find("velto-player: warning: 1 script line past --frames 4 never ran (the first: line 3, tick 9)"))
        << terminal;
    // The warning's message reaches the terminal alone; its position stays in the file.
    EXPECT_NE(std::string::npos, terminal.find("\nthe save was read from its backup\n")) << terminal;
    EXPECT_NE(std::string::npos, kept.find("the save was read from its backup")) << kept;
    EXPECT_EQ(std::string::npos, terminal.find("(Filename: ")) << terminal;
}

// A log file that loses its lines (a full disk, here /dev/full) is a run that did not do its work.
TEST_F(PlayerHostTest, ALogFileThatCannotTakeItsLinesFailsTheRun)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    testing::internal::CaptureStderr();
    const int code = Run({"--data", m_DataFolder, "--frames", "2", "--log", "/dev/full"});
    const std::string terminal = testing::internal::GetCapturedStderr();
    EXPECT_EQ(1, code);
    EXPECT_NE(std::string::npos, terminal.find("velto-player: the log file '/dev/full' could not be written in full"))
        << terminal;
}

TEST_F(PlayerHostTest, HeadlessRunsOfAHundredAndTwentyFramesOnEitherOpenGLESDevice)
{
    struct Case
    {
        const char* gles;
        int renderer;
        const char* banner;
    };
    const Case cases[] = {
        {"3", kGfxRendererOpenGLES30, "Creating OpenGL ES 3.0 graphics device"},
        {"2", kGfxRendererOpenGLES20Mobile, "Creating OpenGLES2.0 graphics device"},
    };
    for (const Case& c : cases)
    {
        ForgetPreviousRun();
        LogCapture cap;
        EXPECT_EQ(0, Run({"--data", m_DataFolder, "--frames", "120", "--gles", c.gles})) << Dump(cap);
        EXPECT_EQ(kGameViewFrames + 120, m_Systems.passes) << c.gles;
        EXPECT_EQ(c.renderer, m_Systems.renderer) << c.gles;
        EXPECT_TRUE(cap.Contains(c.banner)) << c.gles;
        EXPECT_EQ(nullptr, GetUncheckedGfxDevice());
    }
}

// --allow-network reaches the web layer for the run: without it requests stay on loopback, with it they may
// leave; a run after one that allowed it is held to loopback again.
TEST_F(PlayerHostTest, AllowNetworkLetsTheRunsRequestsLeaveLoopbackOnlyWhenGiven)
{
    static int s_Seen;
    m_Systems.eachPass = [](int pass) {
        if (pass == 2)
            s_Seen = ios::IsNetworkAllowed() ? 1 : 0;
    };
    for (bool allow : {true, false})
    {
        ForgetPreviousRun();
        s_Seen = -1;
        std::vector<std::string> args = {"--data", m_DataFolder, "--frames", "4"};
        if (allow)
            args.push_back("--allow-network");
        LogCapture cap;
        ASSERT_EQ(0, Run(args)) << Dump(cap);
        EXPECT_EQ(allow ? 1 : 0, s_Seen) << allow;
    }
    m_Systems.eachPass = nullptr;
}

// Without a window nothing else hands a frame to the rasteriser: each present waits until its frame is
// drawn, so that no later call has to draw a queue of earlier frames at once.
TEST_F(PlayerHostTest, EachHeadlessPresentWaitsForItsFrameOnEitherOpenGLESDevice)
{
    static std::unique_ptr<gles::GLCallDecorator> s_Calls;
    static int s_Finishes;
    // From the behaviour step of pass 3 to that of pass 7: the presents that begin passes 4 to 7.
    m_Systems.eachPass = [](int pass) {
        if (pass == 3)
            s_Calls = std::make_unique<gles::GLCallDecorator>();
        if (pass == 7 && s_Calls)
        {
            s_Finishes = s_Calls->CountCalls("glFinish");
            s_Calls.reset();
        }
    };
    for (const char* gles : {"3", "2"})
    {
        ForgetPreviousRun();
        s_Finishes = -1;
        LogCapture cap;
        ASSERT_EQ(0, Run({"--data", m_DataFolder, "--frames", "8", "--gles", gles})) << Dump(cap);
        EXPECT_EQ(4, s_Finishes) << gles;
    }
    m_Systems.eachPass = nullptr;
    s_Calls.reset();
}

TEST_F(PlayerHostTest, AMissingMainDataEndsStartUpWithOneItsConsoleLinesAndACountedError)
{
    TemporaryFolder emptyBundle;
    const std::string emptyData = emptyBundle.Path() + "/Data";
    std::filesystem::create_directories(emptyData);
    LogCapture cap;
    EXPECT_EQ(1, Run({"--data", emptyData, "--frames", "6"}));
    EXPECT_EQ(0, m_Systems.passes);
    EXPECT_TRUE(cap.Contains("No mainData file was found, quitting player!"));
    EXPECT_TRUE(cap.Contains("   engine intialization failed"));
    // No run summary, since the run never started, but a closing line that counts the error.
    EXPECT_FALSE(cap.Contains("player-loop passes")) << Dump(cap);
    EXPECT_TRUE(cap.Contains("velto-player: start-up failed; exit code 1; 1 error logged")) << Dump(cap);

    // With the log in a file, the error's message reaches the terminal, and the engine's plain line, which stays in
    // the file, comes along in the player's closing line.
    ForgetPreviousRun();
    const std::string log = m_Home.Path() + "/start-up.log";
    testing::internal::CaptureStdout();
    EXPECT_EQ(1, Run({"--data", emptyData, "--frames", "6", "--log", log}));
    const std::string terminal = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, terminal.find("No mainData file was found, quitting player!\n")) << terminal;
    EXPECT_NE(std::string::npos,
              terminal.find("velto-player: start-up failed: engine intialization failed; exit code 1; 1 error logged\n"))
        << terminal;
}

TEST_F(PlayerHostTest, ScriptedControlsPauseResumeAndQuitAtTheirTicks)
{
    struct Case
    {
        const char* script;
        const char* frames;
        int passes; // counted by the systems, the forced pass of a pause included
        const char* summary; // the engine's passes include the game view's two
    };
    const Case cases[] = {
        {"2 pause\n5 resume\n", "8", 6, "8 ticks, 7 player-loop passes"},
        {"# a pause that never ends\n1 pause\n1 pause\n", "4", 2, "4 ticks, 3 player-loop passes"},
        {"3 quit\n", "10", 3, "3 ticks, 5 player-loop passes"},
        // Focus goes and comes as a window's does: a pause and a resume.
        {"2 unfocus\n5 focus\n", "8", 6, "8 ticks, 7 player-loop passes"},
    };
    for (const Case& c : cases)
    {
        ForgetPreviousRun();
        const std::string script = WriteScript(c.script);
        LogCapture cap;
        EXPECT_EQ(0, Run({"--data", m_DataFolder, "--frames", c.frames, "--script", script})) << c.script << Dump(cap);
        EXPECT_EQ(kGameViewFrames + c.passes, m_Systems.passes) << c.script;
        EXPECT_TRUE(cap.Contains(c.summary)) << c.script << Dump(cap);
    }
}

TEST_F(PlayerHostTest, CommandLinesItCannotUseEndWithTwoBeforeStartUpAndOneLineSayingWhy)
{
    const std::string script = WriteScript("5 jump\n");
    const std::string settings = m_Bundle.Path() + "/settings.txt";
    std::ofstream(settings) << "appleId=7\nfacebookBannerId\n";
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--data"},
        {"--data", m_Bundle.Path()},
        {"--data", m_DataFolder, "--frames", "-1"},
        {"--data", m_DataFolder, "--frames", "ten"},
        {"--data", m_DataFolder, "--size", "640by480"},
        {"--data", m_DataFolder, "--gles", "4"},
        {"--data", m_DataFolder, "--fullscreen"},
        {"--data", m_DataFolder, "--skip-draw"},
        {"--data", m_DataFolder, "--script", script},
        {"--data", m_DataFolder, "--script", m_Home.Path() + "/missing.txt"},
        {"--data", m_DataFolder, "--script", m_Home.Path()},
        // Folders and files the run could not use (a few frames, should one be taken after all).
        {"--frames", "2", "--data", m_Bundle.Path() + "/no-bundle/Data"},
        {"--frames", "2", "--data", m_DataFolder, "--log", m_Bundle.Path()},
        {"--frames", "2", "--data", m_DataFolder, "--record", m_Bundle.Path() + "/no-folder/input.txt"},
        {"--frames", "2", "--data", m_DataFolder, "--game-settings", settings},
    };
    for (const std::vector<std::string>& args : cases)
    {
        const std::string last = args.empty() ? "" : args.back();
        testing::internal::CaptureStderr();
        EXPECT_EQ(2, Run(args)) << last;
        const std::string said = testing::internal::GetCapturedStderr();
        // The reason first, and at most the usage's one line after it: no page of help to scroll past.
        EXPECT_EQ(0u, said.rfind("velto-player: ", 0)) << last << ": " << said;
        EXPECT_LE(std::count(said.begin(), said.end(), '\n'), 2) << last << ": " << said;
    }
    EXPECT_EQ(0, m_Systems.passes);
    EXPECT_FALSE(std::filesystem::exists(m_Bundle.Path() + "/no-folder")) << "a refused record file makes no folder";
}

// What a script reading Input in its Update sees, frame by frame.
std::vector<std::string>& InputSeen()
{
    static std::vector<std::string> s_Seen;
    return s_Seen;
}

class InputReader : public api::DuruZizezodov
{
public:
    void Update()
    {
        char line[96];
        for (int32_t i = 0; i < api::Input::get_touchCount(); ++i)
        {
            const api::Touch touch = api::Input::GetTouch(i);
            std::snprintf(line, sizeof(line), "%d phase %d at %g,%g", api::Time::get_frameCount(),
                          static_cast<int>(touch.get_phase()), touch.get_position().x, touch.get_position().y);
            InputSeen().push_back(line);
        }
        if (api::Input::GetKeyDown(static_cast<api::KeyCode>(32)))
            InputSeen().push_back(std::to_string(api::Time::get_frameCount()) + " space down");
    }
};

void RegisterInputReader()
{
    zx::RegisterClass<InputReader, api::DuruZizezodov>(zx::kGameImageName, "PlayerHostTests", "InputReader");
}
zx::ScriptImageRegistration s_InputReaderImage(zx::kGameImageName, &RegisterInputReader);

TEST_F(PlayerHostTest, ScriptedTapsAndKeysReachScriptsThroughTheEntryPoints)
{
    InputSeen().clear();
    m_Systems.attachToCamera = [](Velto::GameObject& camera) { ScriptHandleOf(camera)->AddComponent<InputReader>(); };
    const std::string script = WriteScript("2 tap 100 200\n3 key down space\n4 key up space\n");
    LogCapture cap;
    ASSERT_EQ(0, Run({"--data", m_DataFolder, "--frames", "6", "--size", "640x960", "--script", script})) << Dump(cap);
    // Tick T runs frame T + 3 (the game view's two frames come first): the tap is Began in the frame after
    // its tick's input step, Ended in the next.
    EXPECT_EQ((std::vector<std::string>{"5 phase 0 at 100,760", "6 phase 3 at 100,760", "6 space down"}), InputSeen());
}

TEST_F(PlayerHostTest, InputLinesItCannotUseNameTheirLine)
{
    const char* bad[] = {
        "1 tap 10\n", "1 tap 10 nan\n", "1 tap -1 5\n", "1 tap 700 5\n", "1 touch down 12 5 5\n",
        "1 touch move 0 5 5\n", "1 touch down 0 5 5\n2 touch down 0 5 5\n", "1 key down nosuchkey\n",
        "1 key sideways space\n",
    };
    for (const char* text : bad)
    {
        const std::string script = WriteScript(std::string("# input\n") + text);
        testing::internal::CaptureStderr();
        EXPECT_EQ(2, Run({"--data", m_DataFolder, "--frames", "3", "--size", "640x960", "--script", script})) << text;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(std::string::npos, err.find("line ")) << text << err;
    }
    EXPECT_EQ(0, m_Systems.passes);
}
} // namespace
