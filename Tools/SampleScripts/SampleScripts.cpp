// The sample's script behaviours and their image registration.
#include "Tools/SampleScripts/SampleScripts.h"

#include <cstdio>
#include <string>

#include "Platform/Zentrix/Exception.h"
#include "Platform/Zentrix/Runtime.h"
#include "Platform/Zentrix/String.h"
#include "Runtime/Export/ScriptApi/Application.h"
#include "Runtime/Export/ScriptApi/AssetClasses.h"
#include "Runtime/Export/ScriptApi/Debug.h"
#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "Tools/SampleScripts/AnchorProbe.h"
#include "Tools/SampleScripts/TapRecorder.h"
#include "Tools/SampleScripts/ButtonProbe.h"
#include "Tools/SampleScripts/GUILayoutProbe.h"
#include "Tools/SampleScripts/CallbackProbe.h"
#include "Tools/SampleScripts/FitViewWidth.h"
#include "Tools/SampleScripts/KitControlProbe.h"
#include "Tools/SampleScripts/KitQuad.h"
#include "Tools/SampleScripts/MiniLevelDriver.h"
#include "Tools/SampleScripts/AgentGoal.h"
#include "Tools/SampleScripts/Riser.h"
#include "Tools/SampleScripts/ShowroomLevelDriver.h"
#include "Tools/SampleScripts/SoftBody2D.h"
#include "Tools/SampleScripts/SoftBody3D.h"

namespace sample
{
namespace
{
// Logs the callbacks an object receives and registers the sample's behaviours with the game's
// script image. LifeLogger shares its Update count and loading flag between callbacks: Start is a
// coroutine that raises the flag around a level load, and Update checks it before asking to quit.
// Log lines go through one helper that puts the object's label in front. A static object at the
// end hands the registration function to the runtime.
std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}
} // namespace

void LifeLogger::Describe(zx::ClassBuilder<LifeLogger>& b)
{
    b.Field("label", &LifeLogger::label).Public();
    b.Field("quitAfterUpdates", &LifeLogger::quitAfterUpdates).Public();
    b.Field("throwInUpdate", &LifeLogger::throwInUpdate).Public();
    b.Field("speed", &LifeLogger::speed).Public();
    b.Field("loud", &LifeLogger::loud).Public();
    b.Field("reportMouseUp", &LifeLogger::reportMouseUp).Public();
    b.Field("offset", &LifeLogger::offset).Public();
    b.Field("partner", &LifeLogger::partner).Public();
    b.Field("steps", &LifeLogger::steps).Public();
    b.Field("addLevelAsync", &LifeLogger::addLevelAsync).Public();
    b.Field("m_Updates", &LifeLogger::m_Updates);
    b.Field("m_FixedSeen", &LifeLogger::m_FixedSeen);
    b.Field("m_LateSeen", &LifeLogger::m_LateSeen);
    b.Field("m_Loading", &LifeLogger::m_Loading);
    b.Field("m_Quitting", &LifeLogger::m_Quitting);
}

void LifeLogger::Ctor()
{
    // The label and the list are objects, so they are created here and not left null.
    label = zx::Str("logger");
    speed = 1.0f;
    steps = zx::New<zx::List<int32_t>>();
}

void LifeLogger::Say(const std::string& text)
{
    api::Debug::Log(zx::Str(zx::ToUtf8(label) + ": " + text));
}

void LifeLogger::Awake() { Say("Awake"); }
void LifeLogger::OnEnable() { Say("OnEnable"); }

// Runs in up to three parts: the field report at once, a second line after the first yield, and a
// third once a requested level has loaded. Updates can run between the parts.
zx::Routine LifeLogger::Start()
{
    // Number uses %g, which drops trailing zeros, so a speed of 1.0 reads "speed 1" and 0.25 reads
    // "speed 0.25".
    std::string fields = "Start with speed " + Number(speed) + ", loud " + (loud ? "true" : "false") + ", offset (" +
                         Number(offset.x) + ", " + Number(offset.y) + ", " + Number(offset.z) + "), partner " +
                         (partner ? zx::ToUtf8(partner->get_name()) : std::string("none")) + ", steps";
    // A null list is reported like an empty one, with nothing after "steps".
    const int32_t count = steps ? steps->Count() : 0;
    for (int32_t i = 0; i < count; ++i)
        fields += " " + std::to_string((*steps)[i]);
    Say(fields);
    // Taken before the yield, so the difference afterwards is the frames waited: 10 before and 11
    // after gives 1.
    const int32_t frame = api::Time::get_frameCount();
    co_yield nullptr;
    Say("Start resumed " + std::to_string(api::Time::get_frameCount() - frame) + " frame later");
    if (addLevelAsync <= 0)
        co_return;
    zx::Ref<api::AsyncOperation> load = api::Application::LoadLevelAsync(nullptr, addLevelAsync, true, false);
    // Leaves before `m_Loading` is set, so a level that cannot be loaded does not hold back the
    // quit.
    if (!load)
    {
        Say("level " + std::to_string(addLevelAsync) + " is not in the build");
        co_return;
    }
    const int32_t asked = api::Time::get_frameCount();
    // Raised before the yield because Updates go on during the load and must see it. It is lowered
    // as soon as Start resumes; were it left set, the application would never be asked to quit.
    m_Loading = true;
    co_yield zx::Ref<zx::Object>(load);
    m_Loading = false;
    Say("level " + std::to_string(addLevelAsync) + " added asynchronously; Start resumed " +
        std::to_string(api::Time::get_frameCount() - asked) + " frame(s) after asking");
}

void LifeLogger::Update()
{
    // Counted before the checks below, so the first Update is number 1 and a `throwInUpdate` of 0
    // never matches.
    ++m_Updates;
    if (m_Updates == 1)
        Say("first Update");
    // The exception skips the quit check below for this Update. With both settings at 3, Update 3
    // throws and the quit can come in Update 4, since the test below is "at least" and not
    // "equal".
    if (m_Updates == throwInUpdate)
        zx::Throw<zx::InvalidOperationException>("thrown on purpose in Update " + std::to_string(m_Updates));
    // A level still loading holds the quit back: the load's own line must come first.
    if (quitAfterUpdates > 0 && m_Updates >= quitAfterUpdates && !m_Loading && !m_Quitting)
    {
        // Updates may still arrive after the request; the flag keeps them from asking again.
        m_Quitting = true;
        Say("quitting after " + std::to_string(m_Updates) + " Updates");
        api::Application::Quit();
    }
}

void LifeLogger::FixedUpdate()
{
    // Later steps return here, so the log gets one line however many fixed steps run.
    if (m_FixedSeen)
        return;
    m_FixedSeen = true;
    Say("first FixedUpdate");
}

void LifeLogger::LateUpdate()
{
    if (m_LateSeen)
        return;
    m_LateSeen = true;
    Say("first LateUpdate");
}

void LifeLogger::OnMouseDown() { Say("OnMouseDown in Update " + std::to_string(m_Updates)); }
void LifeLogger::OnMouseUpAsButton()
{
    if (reportMouseUp)
        Say("OnMouseUpAsButton in Update " + std::to_string(m_Updates));
}
void LifeLogger::OnDisable() { Say("OnDisable"); }
void LifeLogger::OnDestroy() { Say("OnDestroy"); }

namespace
{
// Each behaviour has to be registered here to be known to the script image; a new one needs its
// own call in this list.
void RegisterSampleScripts()
{
    zx::RegisterClass<LifeLogger, api::DuruZizezodov>(zx::kGameImageName, kSampleScriptNamespace, kLifeLoggerClass);
    RegisterAnchorProbe();
    RegisterTapRecorder();
    RegisterGUILayoutProbe();
    RegisterCallbackProbe();
    RegisterKitQuad();
    RegisterKitControlProbe();
    RegisterMiniLevelDriver();
    RegisterButtonProbe();
    RegisterRiser();
    RegisterAgentGoal();
    RegisterShowroomLevelDriver();
    RegisterSoftBody2D();
    RegisterSoftBody3D();
    RegisterFitViewWidth();
}

// Constructed during static initialisation, so nothing in this code calls the registration
// function directly.
zx::ScriptImageRegistration s_SampleImage(zx::kGameImageName, &RegisterSampleScripts);
} // namespace
} // namespace sample
