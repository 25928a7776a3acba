// The input modules' shared base.
#include "ScriptApi/UI/InputModules.h"

#include <cmath>

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/Transform.h"
#include "ScriptApi/UI/EventSystem.h"
#include "ScriptApi/UI/ExecuteEvents.h"

namespace api::ui
{
// Implements the steps that input modules share: reusable event records, registration with the
// event system, and the hover bookkeeping of a pointer. OnEnable looks up the event system, and
// both OnEnable and OnDisable make it refresh its modules. The record getters create their object
// on first use and then reset and return that same object. HandlePointerExitAndEnter uses
// FindCommonRoot to decide which objects in the hierarchy hear of a hover change, and it relies on
// pointerEnter still holding the target of the previous call.
void BaseInputModule::Ctor()
{
    UIBehaviour::Ctor();
    m_RaycastResultCache = zx::New<RaycastResultList>();
}

// Each name is a string apart from its member pointer, so renaming a C++ member does not change
// the registered name. The EventSystem requirement matches the lookup in OnEnable, which searches
// the module's own object.
void BaseInputModule::DescribeMembers(zx::ClassBuilder<BaseInputModule>& b)
{
    b.Attribute<api::RequireComponent>(zx::ClassOf<EventSystem>());
    b.Field("m_RaycastResultCache", &BaseInputModule::m_RaycastResultCache).Protected().NonSerialized();
    b.Field("m_AxisEventData", &BaseInputModule::m_AxisEventData);
    b.Field("m_EventSystem", &BaseInputModule::m_EventSystem);
    b.Field("m_BaseEventData", &BaseInputModule::m_BaseEventData);
    b.Method<&BaseInputModule::Process>("Process").Virtual();
    b.Method<&BaseInputModule::GetAxisEventData>("GetAxisEventData").Virtual();
    b.Method<&BaseInputModule::GetBaseEventData>("GetBaseEventData").Virtual();
    b.Method<&BaseInputModule::IsPointerOverGameObject>("IsPointerOverGameObject").Virtual();
    b.Method<&BaseInputModule::ShouldActivateModule>("ShouldActivateModule").Virtual();
    b.Method<&BaseInputModule::DeactivateModule>("DeactivateModule").Virtual();
    b.Method<&BaseInputModule::ActivateModule>("ActivateModule").Virtual();
    b.Method<&BaseInputModule::UpdateModule>("UpdateModule").Virtual();
    b.Method<&BaseInputModule::IsModuleSupported>("IsModuleSupported").Virtual();
    b.Method<&BaseInputModule::get_eventSystem>("get_eventSystem");
}

// The returned record is shared by all calls on this module: the next call overwrites it, so a
// caller must copy what it wants to keep. The event system is handed over only at creation, so the
// first call belongs after OnEnable has set it.
zx::Ref<AxisEventData> BaseInputModule::GetAxisEventData(float x, float y, float moveDeadZone)
{
    if (m_AxisEventData.IsNull())
        m_AxisEventData = zx::New<AxisEventData>(get_eventSystem());
    m_AxisEventData->Reset();
    m_AxisEventData->moveVector = api::Vector2(x, y);
    m_AxisEventData->moveDir = DetermineMoveDirection(x, y, moveDeadZone);
    return m_AxisEventData;
}

zx::Ref<BaseEventData> BaseInputModule::GetBaseEventData()
{
    if (m_BaseEventData.IsNull())
        m_BaseEventData = zx::New<BaseEventData>(get_eventSystem());
    m_BaseEventData->Reset();
    return m_BaseEventData;
}

// The base tracks no pointers and so answers false for any id; a module that does track them
// overrides this.
bool BaseInputModule::IsPointerOverGameObject(int32_t) { return false; }

bool BaseInputModule::ShouldActivateModule()
{
    return get_enabled() && get_gameObject()->get_activeInHierarchy();
}

void BaseInputModule::OnEnable()
{
    UIBehaviour::OnEnable();
    // Must be set before the refresh, and stays set after OnDisable, which needs it to refresh the
    // list again.
    m_EventSystem = GetComponent<EventSystem>();
    if (m_EventSystem)
        m_EventSystem->UpdateModules();
}

void BaseInputModule::OnDisable()
{
    if (m_EventSystem)
        m_EventSystem->UpdateModules();
    UIBehaviour::OnDisable();
}

// Takes the first entry that has an object, so the caller's order decides which hit wins. An empty
// list, or one without objects, gives a default result, and the caller should check its
// m_GameObject.
RaycastResult BaseInputModule::FindFirstRaycast(zx::Ref<RaycastResultList> candidates)
{
    for (int32_t i = 0; i < candidates->Count(); ++i)
        if ((*candidates)[i].m_GameObject)
            return (*candidates)[i];
    return RaycastResult{};
}

MoveDirection BaseInputModule::DetermineMoveDirection(float x, float y, float deadZone)
{
    // Compares squares to avoid a square root. With a dead zone of 0.6 the limit is 0.36: (0.5,
    // 0.3) gives 0.34 and no move, while (0.6, 0.1) gives 0.37 and moves right.
    if (x * x + y * y < deadZone * deadZone)
        return MoveDirection::None;
    // The comparison is strict, so an exact diagonal counts as vertical: (0.5, 0.5) moves up.
    if (std::fabs(x) > std::fabs(y))
        return x > 0.0f ? MoveDirection::Right : MoveDirection::Left;
    return y > 0.0f ? MoveDirection::Up : MoveDirection::Down;
}

zx::Ref<api::GameObject> BaseInputModule::FindCommonRoot(zx::Ref<api::GameObject> g1, zx::Ref<api::GameObject> g2)
{
    if (!g1 || !g2)
        return nullptr;
    // Climbs from g1 and, for each step, along the whole chain of g2, so the first match is the
    // deepest shared ancestor. The objects themselves take part: if g1 is a parent of g2, g1 is
    // the result.
    for (zx::Ref<api::Transform> t1 = g1->get_transform(); t1; t1 = t1->get_parent())
        for (zx::Ref<api::Transform> t2 = g2->get_transform(); t2; t2 = t2->get_parent())
            if (t1 == t2)
                return t1->get_gameObject();
    return nullptr;
}

void BaseInputModule::HandlePointerExitAndEnter(zx::Ref<PointerEventData> currentPointerData,
                                                zx::Ref<api::GameObject> newEnterTarget)
{
    if (currentPointerData->pointerEnter == newEnterTarget)
        return;
    // Null when either target is null or the two share no ancestor; both loops then climb to the
    // top of their hierarchy.
    zx::Ref<api::GameObject> commonRoot = FindCommonRoot(currentPointerData->pointerEnter, newEnterTarget);
    if (currentPointerData->pointerEnter)
    {
        for (zx::Ref<api::Transform> t = currentPointerData->pointerEnter->get_transform(); t; t = t->get_parent())
        {
            // The shared ancestor and everything above it stay hovered. Going from button A to
            // button B under panel P sends exit to A and enter to B, and P hears nothing.
            if (commonRoot && commonRoot->get_transform() == t)
                break;
            ExecuteEvents::Execute<IPointerExitHandler>(t->get_gameObject(), zx::Ref<BaseEventData>(currentPointerData),
                                                        ExecuteEvents::get_pointerExitHandler());
        }
    }
    if (newEnterTarget)
    {
        for (zx::Ref<api::Transform> t = newEnterTarget->get_transform(); t; t = t->get_parent())
        {
            if (t->get_gameObject() == commonRoot)
                break;
            ExecuteEvents::Execute<IPointerEnterHandler>(t->get_gameObject(), zx::Ref<BaseEventData>(currentPointerData),
                                                         ExecuteEvents::get_pointerEnterHandler());
        }
    }
    // Written last, because the exit loop above starts from the old target and handlers still see
    // that one during the calls.
    currentPointerData->pointerEnter = newEnterTarget;
}
} // namespace api::ui
