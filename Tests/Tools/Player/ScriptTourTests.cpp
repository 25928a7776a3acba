// The script tour run in-process through the player's own start-up, as velto-player runs it: the sample's
// behaviour on the builder's box lives through the player loop, reads its stored fields, hears a tap,
// throws once and quits the run. check_script_tour.py runs the same folder through the two programs.
#include "Tests/Tools/Player/PlayerHostFixture.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Mono/MonoScript.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/ScriptTourData.h"

namespace
{
class ScriptTourTest : public PlayerHostFixture
{
protected:
    void SetUp() override
    {
        PlayerHostFixture::SetUp();
        m_TourData = m_TourBundle.Path() + "/Data";
        ASSERT_TRUE(BuildScriptTourFolder(m_TourData));
    }

    // What the behaviour said, in order, but for the line of the added level, whose load ends on the
    // loading thread's time.
    static std::vector<std::string> Said(const LogCapture& cap)
    {
        std::vector<std::string> said;
        for (const LogCapture::Entry& entry : cap.Entries())
        {
            const size_t at = entry.text.find("box: ");
            if (at == std::string::npos || entry.text.find("box: level 1 added asynchronously") != std::string::npos)
                continue;
            const size_t end = entry.text.find('\n', at);
            std::string line = entry.text.substr(at, end == std::string::npos ? std::string::npos : end - at);
            // A slow load holds the quit back past the tenth Update.
            int updates = 0;
            if (std::sscanf(line.c_str(), "box: quitting after %d Updates", &updates) == 1 && updates >= 10)
                line = "box: quitting after 10 Updates";
            said.push_back(line);
        }
        return said;
    }

    // The box's components by class, as the behaviour update of the run's passes finds them.
    static std::string& BoxComponents()
    {
        static std::string s_Names;
        return s_Names;
    }
    void InstallHooks(ModuleHooks& hooks) override
    {
        s_BehaviourUpdate = hooks.playerLoop[kPlayerLoopHookBehaviourUpdate];
        hooks.playerLoop[kPlayerLoopHookBehaviourUpdate] = &WatchedBehaviourUpdate;
    }
    void ForgetObservations() override { BoxComponents().clear(); }
    static void WatchedBehaviourUpdate()
    {
        if (s_BehaviourUpdate)
            s_BehaviourUpdate();
        Transform* box = FindActiveTransformWithPath(kScriptTourBoxName);
        if (box == nullptr)
            return;
        std::string names;
        const Velto::GameObject& go = box->GetGameObject();
        for (int i = 0; i < go.GetComponentCount(); ++i)
            if (const Velto::Component* component = go.GetComponentPtrAtIndex(i))
                names += std::string(names.empty() ? "" : " ") + component->GetClassName();
        BoxComponents() = names;
    }

    static inline void (*s_BehaviourUpdate)() = nullptr;
    TemporaryFolder m_TourBundle;
    std::string m_TourData;
};

TEST_F(ScriptTourTest, TheBehaviourLivesThroughThePlayerLoopHearsATapThrowsOnceAndQuits)
{
    const std::string script = WriteScript("3 tap 320 568\n");
    LogCapture cap;
    ASSERT_EQ(0, Run({"--data", m_TourData, "--frames", "2000", "--script", script})) << cap.All();
    const std::vector<std::string> expected = {
        "box: Awake",
        "box: OnEnable",
        "box: Start with speed 2.5, loud true, offset (1, 2, 3), partner Main Camera, steps 3 5 8",
        "box: first FixedUpdate",
        "box: first Update",
        "box: first LateUpdate",
        "box: Start resumed 1 frame later",
        "box: OnMouseDown in Update 5",
        "box: quitting after 10 Updates",
        "box: OnDisable",
        "box: OnDestroy",
    };
    EXPECT_EQ(expected, Said(cap)) << cap.All();
    EXPECT_EQ(1u, cap.CountContaining("box: level 1 added asynchronously; Start resumed ")) << cap.All();
    EXPECT_EQ(1u, cap.CountContaining("visitor: Awake")) << cap.All();
    // The exception is logged with the script's stack, and the next frames still run.
    EXPECT_EQ(1u, cap.CountContaining("InvalidOperationException: thrown on purpose in Update 4")) << cap.All();
    EXPECT_TRUE(cap.Contains("LifeLogger.Update")) << cap.All();
    // The quit ends the run after the frame that asked for it.
    int ticks = 0, passes = 0;
    for (const LogCapture::Entry& entry : cap.Entries())
        if (const size_t at = entry.text.find("velto-player: "); at != std::string::npos)
            std::sscanf(entry.text.c_str() + at, "velto-player: %d ticks, %d player-loop passes", &ticks, &passes);
    EXPECT_GE(passes, 10) << cap.All();
    EXPECT_EQ(passes - 2, ticks) << cap.All();
    // Start-up finds every common script class and method.
    for (const LogCapture::Entry& entry : cap.Entries())
        EXPECT_TRUE(entry.text.find("Unable to find") == std::string::npos &&
                    entry.text.find("couldn't be found") == std::string::npos)
            << entry.text;
}
} // namespace

namespace
{
// The tour with its script renamed: a class the player does not hold, or an assembly it does not hold.
void DescribeTourWithScript(DataFileBuilder& builder, const char* className, const char* assembly)
{
    DescribeScriptTourData(builder);
    std::vector<Object*> scripts;
    Object::FindObjectsOfType(kMonoScriptClassID, &scripts, false);
    for (Object* object : scripts)
    {
        MonoScript* script = static_cast<MonoScript*>(object);
        if (script->GetScriptClassName() == "LifeLogger")
            script->SetClassIdentity(className, script->GetNameSpace(), assembly);
    }
}

TEST_F(ScriptTourTest, AMissingScriptClassOrAssemblyIsNamedOnceAndTheRunGoesOn)
{
    struct Case
    {
        const char* className;
        const char* assembly;
        const char* error;
    };
    const Case cases[] = {
        {"NoSuchLogger", "Assembly-CSharp.dll", "The script class 'VeltoSample.NoSuchLogger' of the assembly"},
        {"LifeLogger", "Missing.dll", "The script assembly 'Missing.dll' could not be loaded"},
    };
    for (const Case& c : cases)
    {
        ForgetPreviousRun();
        TemporaryFolder bundle;
        const std::string data = bundle.Path() + "/Data";
        ASSERT_TRUE(BuildDataFolder(data, [&c](DataFileBuilder& builder) {
            DescribeTourWithScript(builder, c.className, c.assembly);
        }));
        LogCapture cap;
        ASSERT_EQ(0, Run({"--data", data, "--frames", "20"})) << cap.All();
        EXPECT_EQ(1u, cap.CountContaining(c.error)) << cap.All();
        EXPECT_FALSE(cap.Contains("box: ")) << cap.All();
        // The box keeps its place and its collider beside the behaviour that does nothing.
        EXPECT_EQ("Transform BoxCollider DuruZizezodov", BoxComponents()) << c.className << " " << c.assembly;
        // The run goes on to its last frame.
        EXPECT_TRUE(cap.Contains("velto-player: 20 ticks, 22 player-loop passes")) << cap.All();
    }
}
// With a log file the terminal gets the exception's message alone, though an exception's console line is of a
// plain log line's kind; its script stack and position stay in the file.
TEST_F(ScriptTourTest, WithALogFileTheTerminalGetsTheExceptionsMessageAndTheFileItsStack)
{
    const std::string script = WriteScript("3 tap 320 568\n");
    const std::string log = m_TourBundle.Path() + "/run.log";
    testing::internal::CaptureStdout();
    const int code = Run({"--data", m_TourData, "--frames", "2000", "--script", script, "--log", log});
    const std::string terminal = testing::internal::GetCapturedStdout();
    std::ifstream file(log);
    const std::string kept((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(0, code);
    const std::string message = "InvalidOperationException: thrown on purpose in Update 4\n";
    EXPECT_NE(terminal.find(message), std::string::npos) << terminal;
    for (const char* stack : {"LifeLogger.Update", "(Filename: "})
    {
        EXPECT_EQ(terminal.find(stack), std::string::npos) << stack << " on the terminal:\n" << terminal;
        EXPECT_NE(kept.find(message + "  at VeltoSample.LifeLogger.Update"), std::string::npos) << kept;
        EXPECT_NE(kept.find(stack), std::string::npos) << stack << " missing from the log file";
    }
    EXPECT_NE(terminal.find("velto-player: "), std::string::npos) << terminal;
}
} // namespace
