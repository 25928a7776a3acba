// The event system: selection, module activation and the shared ray cast.
#include "ScriptApi/UI/EventSystem.h"

#include "Runtime/Camera/ScriptApi/CameraClasses.h"
#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/Debug.h"
#include "ScriptApi/UI/ExecuteEvents.h"
#include "ScriptApi/UI/InputModules.h"

namespace api::ui
{
// The base constructor runs first. The module list is created here because UpdateModules,
// TickModules and Update use it without a null check.
void EventSystem::Ctor()
{
    UIBehaviour::Ctor();
    m_SystemInputModules = zx::New<zx::List<zx::Ref<BaseInputModule>>>();
    m_sendNavigationEvents = true;
    // Only a default: the field is serialized, so a stored value can replace it.
    m_DragThreshold = 5;
}

// Only the first selection, the navigation flag and the drag threshold are marked for
// serialization; the selection, the guard and the modules are run-time state and start afresh.
void EventSystem::DescribeMembers(zx::ClassBuilder<EventSystem>& b)
{
    b.Attribute<api::AddComponentMenu>("Event/Event System");
    b.Field("m_SystemInputModules", &EventSystem::m_SystemInputModules);
    b.Field("m_CurrentInputModule", &EventSystem::m_CurrentInputModule);
    // Data saved under the earlier name m_Selected still loads into this field; without the
    // attribute those stored references would be lost.
    b.Field("m_FirstSelected", &EventSystem::m_FirstSelected).SerializeField().FormerlySerializedAs("m_Selected");
    b.Field("m_sendNavigationEvents", &EventSystem::m_sendNavigationEvents).SerializeField();
    b.Field("m_DragThreshold", &EventSystem::m_DragThreshold).SerializeField();
    b.Field("m_CurrentSelected", &EventSystem::m_CurrentSelected);
    b.Field("m_LastSelected", &EventSystem::m_LastSelected);
    b.Field("m_SelectionGuard", &EventSystem::m_SelectionGuard);
    b.Field("m_DummyData", &EventSystem::m_DummyData);
    b.Static("s_RaycastComparer", &s_RaycastComparer);
    b.Static("<current>k__BackingField", &s_Current);
    b.Method<&EventSystem::get_current>("get_current");
    b.Method<&EventSystem::set_current>("set_current");
    b.Method<&EventSystem::get_sendNavigationEvents>("get_sendNavigationEvents");
    b.Method<&EventSystem::set_sendNavigationEvents>("set_sendNavigationEvents");
    b.Method<&EventSystem::get_pixelDragThreshold>("get_pixelDragThreshold");
    b.Method<&EventSystem::set_pixelDragThreshold>("set_pixelDragThreshold");
    b.Method<&EventSystem::get_currentInputModule>("get_currentInputModule");
    b.Method<&EventSystem::get_firstSelectedGameObject>("get_firstSelectedGameObject");
    b.Method<&EventSystem::set_firstSelectedGameObject>("set_firstSelectedGameObject");
    b.Method<&EventSystem::get_currentSelectedGameObject>("get_currentSelectedGameObject");
    b.Method<&EventSystem::get_lastSelectedGameObject>("get_lastSelectedGameObject");
    b.Method<&EventSystem::get_alreadySelecting>("get_alreadySelecting");
    b.Method<&EventSystem::UpdateModules>("UpdateModules");
    // The cast picks the overload with two parameters, as the bare name is ambiguous;
    // IsPointerOverGameObject below needs the same.
    b.Method<static_cast<void (EventSystem::*)(zx::Ref<api::GameObject>, zx::Ref<BaseEventData>)>(
        &EventSystem::SetSelectedGameObject)>("SetSelectedGameObject");
    b.Method<&EventSystem::RaycastAll>("RaycastAll");
    b.Method<static_cast<bool (EventSystem::*)(int32_t)>(&EventSystem::IsPointerOverGameObject)>(
        "IsPointerOverGameObject");
    b.Method<&EventSystem::RaycastComparer>("RaycastComparer");
}

// Builds one record on first use and hands out the same one afterwards, so selecting without a
// record of one's own does not allocate each time.
zx::Ref<BaseEventData> EventSystem::get_baseEventDataCache()
{
    if (m_DummyData.IsNull())
        m_DummyData = zx::New<BaseEventData>(zx::Ref<EventSystem>(this));
    return m_DummyData;
}

// Collects the input modules on this game object and keeps the active ones. Update never calls
// this, so a module that is added, enabled or disabled changes the list only once somebody calls
// it.
void EventSystem::UpdateModules()
{
    GetComponents<BaseInputModule>(m_SystemInputModules);
    // Walking backwards keeps the index right while removing: with [A, B, C] and B inactive,
    // removing slot 1 moves C into it, and C was already checked.
    for (int32_t i = m_SystemInputModules->Count() - 1; i >= 0; --i)
    {
        zx::Ref<BaseInputModule> module = (*m_SystemInputModules)[i];
        if (!module || !module->IsActive())
            m_SystemInputModules->RemoveAt(i);
    }
}

// Moves the selection and tells both sides. Going from A to B, A gets its deselect event while it
// is still the current selection, then A becomes the last and B the current selection, then B gets
// its select event. Null clears the selection.
void EventSystem::SetSelectedGameObject(zx::Ref<api::GameObject> selected, zx::Ref<BaseEventData> pointer)
{
    // A select or deselect handler that tries to select something itself ends up here: the attempt
    // is logged and dropped, and the outer change carries on undisturbed.
    if (m_SelectionGuard)
    {
        api::Debug::LogError(zx::String::Concat(
            {zx::Str("Attempting to select "), selected ? zx::Ref<zx::Object>(selected.GetObject()) : zx::Ref<zx::Object>(),
             zx::Str("while already selecting an object.")}),
            zx::Ref<api::Object>(this));
        return;
    }
    m_SelectionGuard = true;
    // Selecting the same object again, or null when nothing is selected, sends no events and
    // leaves m_LastSelected alone. The guard must be lowered before this return, or every later
    // selection would be refused.
    if (selected == m_CurrentSelected)
    {
        m_SelectionGuard = false;
        return;
    }
    ExecuteEvents::Execute<IDeselectHandler>(m_CurrentSelected, pointer, ExecuteEvents::get_deselectHandler());
    // This must come before the next assignment, which overwrites the old selection.
    m_LastSelected = m_CurrentSelected;
    m_CurrentSelected = selected;
    ExecuteEvents::Execute<ISelectHandler>(m_CurrentSelected, pointer, ExecuteEvents::get_selectHandler());
    m_SelectionGuard = false;
}

// Orders two hits so that the topmost comes first: -1 puts lhs ahead, 1 puts rhs ahead, 0 is a
// tie. Each criterion counts only when all earlier ones tie. For two hits of one raycaster on the
// same layer, sorting order 2 beats 1 even if its distance is 10 against 3.
int32_t EventSystem::RaycastComparer(RaycastResult lhs, RaycastResult rhs)
{
    // Camera depth and the two priorities belong to the raycaster, so they can only differ between
    // hits of different raycasters.
    if (lhs.module.GetObject() != rhs.module.GetObject())
    {
        zx::Ref<api::Camera> lhsCamera = lhs.module ? lhs.module->get_eventCamera() : nullptr;
        zx::Ref<api::Camera> rhsCamera = rhs.module ? rhs.module->get_eventCamera() : nullptr;
        // The camera with the greater depth wins: depths 0 and 1 return 1, which puts rhs first.
        // If either hit has no camera, the step is skipped and the priorities decide.
        if (lhsCamera && rhsCamera && lhsCamera->get_depth() != rhsCamera->get_depth())
            return lhsCamera->get_depth() < rhsCamera->get_depth() ? 1 : -1;
        // A hit without a raycaster gets the lowest possible value and so sorts behind any
        // raycaster with a higher priority.
        const int32_t lhsSort = lhs.module ? lhs.module->get_sortOrderPriority() : INT32_MIN;
        const int32_t rhsSort = rhs.module ? rhs.module->get_sortOrderPriority() : INT32_MIN;
        if (lhsSort != rhsSort)
            return lhsSort > rhsSort ? -1 : 1;
        const int32_t lhsRender = lhs.module ? lhs.module->get_renderOrderPriority() : INT32_MIN;
        const int32_t rhsRender = rhs.module ? rhs.module->get_renderOrderPriority() : INT32_MIN;
        if (lhsRender != rhsRender)
            return lhsRender > rhsRender ? -1 : 1;
    }
    if (lhs.sortingLayer != rhs.sortingLayer)
        return lhs.sortingLayer > rhs.sortingLayer ? -1 : 1;
    if (lhs.sortingOrder != rhs.sortingOrder)
        return lhs.sortingOrder > rhs.sortingOrder ? -1 : 1;
    if (lhs.depth != rhs.depth)
        return lhs.depth > rhs.depth ? -1 : 1;
    // The direction turns here: for layer, order and depth the greater value wins, for distance
    // and index the smaller one.
    if (lhs.distance != rhs.distance)
        return lhs.distance < rhs.distance ? -1 : 1;
    return lhs.index < rhs.index ? -1 : (lhs.index > rhs.index ? 1 : 0);
}

// Lets each active raycaster add its hits to the caller's list, then sorts the list as a whole, so
// its first element is the topmost hit across all raycasters. The list stays empty when nothing is
// hit.
void EventSystem::RaycastAll(zx::Ref<PointerEventData> eventData, zx::Ref<RaycastResultList> raycastResults)
{
    // Callers can reuse one list, since hits from the previous cast are dropped before any
    // raycaster adds new ones.
    raycastResults->Clear();
    zx::Ref<zx::List<zx::Ref<BaseRaycaster>>> modules = RaycasterManager::GetRaycasters();
    for (int32_t i = 0; i < modules->Count(); ++i)
    {
        zx::Ref<BaseRaycaster> module = (*modules)[i];
        if (!module || !module->IsActive())
            continue;
        module->Raycast(eventData, raycastResults);
    }
    // Bound on first use and kept for all event systems; after ResetForTests the next cast binds
    // it again.
    if (s_RaycastComparer.IsNull())
        s_RaycastComparer = RaycastComparison::Bind<&EventSystem::RaycastComparer>();
    raycastResults->Sort([](const RaycastResult& a, const RaycastResult& b) { return s_RaycastComparer->Invoke(a, b); });
}

// Without an active module there is nobody tracking pointers, so the answer is false.
bool EventSystem::IsPointerOverGameObject(int32_t pointerId)
{
    if (!m_CurrentInputModule)
        return false;
    return m_CurrentInputModule->IsPointerOverGameObject(pointerId);
}

void EventSystem::OnEnable()
{
    UIBehaviour::OnEnable();
    // The first one enabled becomes current; another enabled later does not displace it, and its
    // Update returns at once.
    if (!s_Current)
        s_Current = zx::Ref<EventSystem>(this);
}

// The active module is told to deactivate before its reference is dropped. The current slot is
// emptied only if it holds this object, so disabling a secondary event system leaves the current
// one running. An emptied slot stays null until an OnEnable or set_current fills it.
void EventSystem::OnDisable()
{
    if (m_CurrentInputModule)
    {
        m_CurrentInputModule->DeactivateModule();
        m_CurrentInputModule = nullptr;
    }
    if (s_Current.GetObject() == this)
        s_Current = nullptr;
    UIBehaviour::OnDisable();
}

// Updates each module in the list, not just the active one, so that a waiting module can follow
// input before it is asked whether it wants to take over.
void EventSystem::TickModules()
{
    for (int32_t i = 0; i < m_SystemInputModules->Count(); ++i)
        if (zx::Ref<BaseInputModule> module = (*m_SystemInputModules)[i]; module)
            module->UpdateModule();
}

// The old module is deactivated before the new one is activated, so the two are not active
// together. While ActivateModule runs, m_CurrentInputModule still names the old module. Passing
// null leaves no module active.
void EventSystem::ChangeEventModule(zx::Ref<BaseInputModule> module)
{
    if (m_CurrentInputModule == module)
        return;
    if (m_CurrentInputModule)
        m_CurrentInputModule->DeactivateModule();
    if (module)
        module->ActivateModule();
    m_CurrentInputModule = module;
}

// Runs one frame: tick the modules, choose the active one, then let it process input. Only the
// current event system does this, which keeps two of them from handling the same input.
void EventSystem::Update()
{
    if (s_Current.GetObject() != this)
        return;
    TickModules();
    bool changedModule = false;
    // List order is priority: the first supported module that wants to be active wins. With [A, B]
    // and B active, A takes over as soon as it asks. The break also applies when the winner is
    // already active, so that modules behind it cannot replace it.
    for (int32_t i = 0; i < m_SystemInputModules->Count(); ++i)
    {
        zx::Ref<BaseInputModule> module = (*m_SystemInputModules)[i];
        if (module && module->IsModuleSupported() && module->ShouldActivateModule())
        {
            if (m_CurrentInputModule != module)
            {
                ChangeEventModule(module);
                changedModule = true;
            }
            break;
        }
    }
    // When no module is active and none asked to be, the first supported one is taken without
    // asking, so that input has a receiver.
    if (!m_CurrentInputModule)
    {
        for (int32_t i = 0; i < m_SystemInputModules->Count(); ++i)
        {
            zx::Ref<BaseInputModule> module = (*m_SystemInputModules)[i];
            if (module && module->IsModuleSupported())
            {
                ChangeEventModule(module);
                changedModule = true;
                break;
            }
        }
    }
    // A module switched in during this frame does not process until the next Update, after it has
    // been ticked once more.
    if (!changedModule && m_CurrentInputModule)
        m_CurrentInputModule->Process();
}

// A missing selection goes in as a null reference and a missing module as the text "No module", so
// the dump works in any state.
zx::Ref<zx::String> EventSystem::ToString()
{
    zx::Ref<api::GameObject> selected = get_currentSelectedGameObject();
    zx::Ref<api::GameObject> last = get_lastSelectedGameObject();
    return zx::String::Concat(
        {zx::Str("<b>Selected:</b>"), selected ? zx::Ref<zx::Object>(selected.GetObject()) : zx::Ref<zx::Object>(),
         zx::Str("\n<b>Last Selected:</b>"), last ? zx::Ref<zx::Object>(last.GetObject()) : zx::Ref<zx::Object>(),
         zx::Str("\n\n\n"),
         m_CurrentInputModule ? zx::Ref<zx::Object>(m_CurrentInputModule->ToString()) : zx::Ref<zx::Object>(zx::Str("No module")),
         zx::Str("\n")});
}

// Statics outlive individual event systems; clearing them keeps one test's current system from
// reaching the next.
void EventSystem::ResetForTests()
{
    s_Current = nullptr;
    s_RaycastComparer = nullptr;
}
} // namespace api::ui
