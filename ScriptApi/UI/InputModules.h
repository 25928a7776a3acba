// Input modules (namespace VeltoEngine.EventSystems): `BaseInputModule` is the contract between the event
// system and a module, with the reusable records and the steps every module shares.
#pragma once

#include "ScriptApi/UI/EventData.h"
#include "ScriptApi/UI/Raycasters.h"
#include "ScriptApi/UI/UIBehaviour.h"

namespace api::ui
{
// Declares the base class of the input modules, in which Process is the one member that a subclass
// must supply. The other hooks have defaults: activation, deactivation and update do nothing, and
// a module counts as supported. Direction and hierarchy helpers are static, while the event
// records and the event system reference are kept per module.
class EventSystem;

class BaseInputModule : public UIBehaviour
{
public:
    static void DescribeMembers(zx::ClassBuilder<BaseInputModule>& b);
    void Ctor();

    virtual void Process() = 0;
    virtual zx::Ref<AxisEventData> GetAxisEventData(float x, float y, float moveDeadZone);
    virtual zx::Ref<BaseEventData> GetBaseEventData();
    virtual bool IsPointerOverGameObject(int32_t pointerId);
    virtual bool ShouldActivateModule();
    virtual void DeactivateModule() {}
    virtual void ActivateModule() {}
    virtual void UpdateModule() {}
    virtual bool IsModuleSupported() { return true; }

    void OnEnable() override;
    void OnDisable() override;

    zx::Ref<EventSystem> get_eventSystem() { return m_EventSystem; }
    static RaycastResult FindFirstRaycast(zx::Ref<RaycastResultList> candidates);
    // Uses a dead zone of 0.6, measured on the length of the vector and not on each axis.
    static MoveDirection DetermineMoveDirection(float x, float y) { return DetermineMoveDirection(x, y, 0.6f); }
    static MoveDirection DetermineMoveDirection(float x, float y, float deadZone);
    static zx::Ref<api::GameObject> FindCommonRoot(zx::Ref<api::GameObject> g1, zx::Ref<api::GameObject> g2);
    void HandlePointerExitAndEnter(zx::Ref<PointerEventData> currentPointerData, zx::Ref<api::GameObject> newEnterTarget);

    zx::Ref<RaycastResultList> m_RaycastResultCache;
    // Created on first request and reused from then on, like m_BaseEventData, so both are null
    // until their getter has run.
    zx::Ref<AxisEventData> m_AxisEventData;
    zx::Ref<EventSystem> m_EventSystem;
    zx::Ref<BaseEventData> m_BaseEventData;
};
} // namespace api::ui
