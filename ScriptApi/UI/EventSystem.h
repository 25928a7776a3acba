// `VeltoEngine.EventSystems.EventSystem`: the current selection, the input modules of its game object with
// the one active among them, and the ray cast over every enabled raycaster that the modules share.
#pragma once

#include "ScriptApi/UI/EventData.h"
#include "ScriptApi/UI/Raycasters.h"
#include "ScriptApi/UI/UIBehaviour.h"

namespace api::ui
{
class BaseInputModule;

// Several can exist, but only the one in s_Current does work in Update. Selection and module state
// belong to each object; the current slot and the hit comparison are shared by all.
class EventSystem : public UIBehaviour
{
public:
    static void DescribeMembers(zx::ClassBuilder<EventSystem>& b);
    void Ctor();

    static zx::Ref<EventSystem> get_current() { return s_Current; }
    // Replaces the current event system without deactivating the old one's module; the old one
    // merely stops working in Update.
    static void set_current(zx::Ref<EventSystem> value) { s_Current = value; }
    bool get_sendNavigationEvents() { return m_sendNavigationEvents; }
    void set_sendNavigationEvents(bool value) { m_sendNavigationEvents = value; }
    int32_t get_pixelDragThreshold() { return m_DragThreshold; }
    void set_pixelDragThreshold(int32_t value) { m_DragThreshold = value; }
    zx::Ref<BaseInputModule> get_currentInputModule() { return m_CurrentInputModule; }
    zx::Ref<api::GameObject> get_firstSelectedGameObject() { return m_FirstSelected; }
    void set_firstSelectedGameObject(zx::Ref<api::GameObject> value) { m_FirstSelected = value; }
    zx::Ref<api::GameObject> get_currentSelectedGameObject() { return m_CurrentSelected; }
    zx::Ref<api::GameObject> get_lastSelectedGameObject() { return m_LastSelected; }
    bool get_alreadySelecting() { return m_SelectionGuard; }

    void UpdateModules();
    void SetSelectedGameObject(zx::Ref<api::GameObject> selected, zx::Ref<BaseEventData> pointer);
    // Uses the cached record, so handlers of successive calls receive the same object and should
    // not hold on to it.
    void SetSelectedGameObject(zx::Ref<api::GameObject> selected) { SetSelectedGameObject(selected, get_baseEventDataCache()); }
    void RaycastAll(zx::Ref<PointerEventData> eventData, zx::Ref<RaycastResultList> raycastResults);
    bool IsPointerOverGameObject() { return IsPointerOverGameObject(-1); }
    bool IsPointerOverGameObject(int32_t pointerId);
    static int32_t RaycastComparer(RaycastResult lhs, RaycastResult rhs);
    zx::Ref<zx::String> ToString() override;

    void OnEnable() override;
    void OnDisable() override;
    virtual void Update();

    static void ResetForTests();

    // Filled by UpdateModules only. The order matters, because Update gives the turn to the first
    // module that qualifies.
    zx::Ref<zx::List<zx::Ref<BaseInputModule>>> m_SystemInputModules;
    // Null until Update picks a module, and null again after OnDisable.
    zx::Ref<BaseInputModule> m_CurrentInputModule;
    zx::Ref<api::GameObject> m_FirstSelected;
    bool m_sendNavigationEvents;
    int32_t m_DragThreshold;
    zx::Ref<api::GameObject> m_CurrentSelected;
    // Written only when the selection really changes; after the first selection from nothing it is
    // null.
    zx::Ref<api::GameObject> m_LastSelected;
    // True only while SetSelectedGameObject is at work, including the time its select and deselect
    // handlers run.
    bool m_SelectionGuard;
    // Refers back to this event system and is created on first use, so read it through
    // get_baseEventDataCache.
    zx::Ref<BaseEventData> m_DummyData;

    using RaycastComparison = zx::Callback<int32_t(RaycastResult, RaycastResult)>;
    static inline zx::Ref<RaycastComparison> s_RaycastComparer;
    static inline zx::Ref<EventSystem> s_Current;

private:
    zx::Ref<BaseEventData> get_baseEventDataCache();
    void TickModules();
    void ChangeEventModule(zx::Ref<BaseInputModule> module);
};
} // namespace api::ui
