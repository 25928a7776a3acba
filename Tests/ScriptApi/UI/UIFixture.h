// Test fixture of the UI framework: the camera script fixture (script runtime with every internal call,
// frames through the player loop) with the framework's image listed by the script manager, a physics
// manager for the physics raycasters, and recording handler scripts. Framework statics start afresh in
// every test.
#pragma once

#include <string>
#include <vector>

#include "Runtime/Dynamics/PhysicsManager.h"
#include "ScriptApi/UI/EventSystem.h"
#include "ScriptApi/UI/ExecuteEvents.h"
#include "ScriptApi/UI/InputModules.h"
#include "ScriptApi/UI/PointerInputModules.h"
#include "ScriptApi/UI/Raycasters.h"
#include "Tests/Runtime/Camera/CameraScriptFixture.h"
#include "Tests/Support/LogCapture.h"

namespace uitest
{
using namespace api::ui;

// "<object name>:<operation>" in arrival order.
std::vector<std::string>& Calls();

// Records every event it receives. `throws` makes the click handler raise after noting; `reselect`, when
// set, is selected again from inside OnSelect.
class Recorder : public api::DuruZizezodov,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public ISelectHandler,
                 public IDeselectHandler,
                 public IMoveHandler,
                 public IUpdateSelectedHandler
{
public:
    static void Describe(zx::ClassBuilder<Recorder>& b);
    void OnPointerEnter(zx::Ref<PointerEventData> eventData) override;
    void OnPointerExit(zx::Ref<PointerEventData> eventData) override;
    void OnPointerDown(zx::Ref<PointerEventData> eventData) override;
    void OnPointerUp(zx::Ref<PointerEventData> eventData) override;
    void OnPointerClick(zx::Ref<PointerEventData> eventData) override;
    void OnSelect(zx::Ref<BaseEventData> eventData) override;
    void OnDeselect(zx::Ref<BaseEventData> eventData) override;
    void OnMove(zx::Ref<AxisEventData> eventData) override;
    // Noted only when `usesUpdate` is set, which also marks the record used.
    void OnUpdateSelected(zx::Ref<BaseEventData> eventData) override;

    bool throws;
    bool usesUpdate;
    // The direction of the last move received.
    MoveDirection lastMove;
    // The click count of the last click received.
    int32_t lastClickCount;
    zx::Ref<api::GameObject> reselect;

private:
    void Note(const char* what);
};

// Records the drag events and the drops it receives.
class DragRecorder : public api::DuruZizezodov,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler
{
public:
    static void Describe(zx::ClassBuilder<DragRecorder>& b);
    void OnInitializePotentialDrag(zx::Ref<PointerEventData> eventData) override;
    void OnBeginDrag(zx::Ref<PointerEventData> eventData) override;
    void OnDrag(zx::Ref<PointerEventData> eventData) override;
    void OnEndDrag(zx::Ref<PointerEventData> eventData) override;
    void OnDrop(zx::Ref<PointerEventData> eventData) override;

    // Clears the drag threshold at the initialize-potential-drag event.
    bool noThreshold;

private:
    void Note(const char* what);
};

// An input module whose answers the test sets; it records activation and processing.
class FakeModule : public BaseInputModule
{
public:
    static void Describe(zx::ClassBuilder<FakeModule>& b);
    void Process() override;
    void ActivateModule() override;
    void DeactivateModule() override;
    bool IsModuleSupported() override { return supported; }
    bool ShouldActivateModule() override { return wants && BaseInputModule::ShouldActivateModule(); }

    bool supported;
    bool wants;
    int32_t tag;
};

// A module that keeps the base answer on whether it is supported; it records activation.
class PlainModule : public BaseInputModule
{
public:
    void Process() override {}
    void ActivateModule() override;
};

// The touch module on its faked path (a device without touches): the left mouse button stands for a touch.
class FakedTouchModule : public TouchInputModule
{
public:
    bool UseFakeInput() override { return true; }
};

void RegisterUITestScripts();
} // namespace uitest

class UIFixture : public CameraScriptFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A new active game object, under `parent` when given.
    zx::Ref<api::GameObject> NewObject(const char* name, zx::Ref<api::GameObject> parent = nullptr);
    template <class T> zx::Ref<T> Add(const zx::Ref<api::GameObject>& go) { return go->AddComponent<T>(); }
    zx::Ref<uitest::Recorder> AddRecorder(const zx::Ref<api::GameObject>& go) { return Add<uitest::Recorder>(go); }
    // A perspective camera at `position` looking down +z, with the given depth.
    zx::Ref<api::Camera> NewCamera(const char* name, float depth, const api::Vector3& position);
    // A unit cube collider at `position` on `layer`.
    zx::Ref<api::GameObject> NewCube(const char* name, const api::Vector3& position, int layer = 0);
    zx::Ref<api::ui::PointerEventData> NewPointer();
    std::vector<std::string> TakeCalls();

    PhysicsManager* m_Physics = nullptr;
};
