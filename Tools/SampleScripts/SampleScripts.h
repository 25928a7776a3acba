// The sample's own script behaviours, in the game's script image ("Assembly-CSharp.dll") under the
// namespace below. They are script code: Zentrix and the script-facing classes only.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/List.h"
#include "Platform/Zentrix/Routine.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"

namespace sample
{
const char* const kSampleScriptNamespace = "VeltoSample";
const char* const kLifeLoggerClass = "LifeLogger";

// Says in the log what reaches it: its life-cycle calls, its stored fields, a coroutine that waits one
// frame, clicks on its collider or GUI element (the release too when `reportMouseUp` is set); it throws from one chosen Update and asks the application to quit
// after a chosen number of its own Updates (0: never; later while a level it adds asynchronously from Start
// is still loading).
class LifeLogger : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<LifeLogger>& b);
    void Ctor();

    void Awake();
    void OnEnable();
    zx::Routine Start();
    void Update();
    void FixedUpdate();
    void LateUpdate();
    void OnMouseDown();
    void OnMouseUpAsButton();
    void OnDisable();
    void OnDestroy();

    zx::Ref<zx::String> label;
    int32_t quitAfterUpdates;
    int32_t throwInUpdate;
    float speed;
    bool loud;
    bool reportMouseUp;
    api::Vector3 offset;
    zx::Ref<api::GameObject> partner;
    zx::Ref<zx::List<int32_t>> steps;
    // After Start's first resume, adds this level of the build asynchronously and says when Start resumes
    // behind the load (0: none).
    int32_t addLevelAsync;

private:
    void Say(const std::string& text);
    int32_t m_Updates;
    bool m_FixedSeen;
    bool m_LateSeen;
    bool m_Loading;
    bool m_Quitting;
};
} // namespace sample
