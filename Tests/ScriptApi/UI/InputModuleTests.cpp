// The input modules: the shared steps, the touch module driven by the touch table, the standalone module
// driven by mouse state, and the event trigger.
#include <functional>
#include <utility>

#include "ScriptApi/UI/EventTrigger.h"
#include "Tests/ScriptApi/UI/UIInputFixture.h"

using namespace api::ui;

using UIInputModules = UIInputFixture;

namespace
{
// The static is built on the first call and lives until the process ends, so entries pushed by one
// test are still there in the next. A test that compares the list has to clear it first, as both
// users below do.
std::vector<std::string>& TriggerRuns()
{
    static std::vector<std::string> s_Runs;
    return s_Runs;
}
// The callbacks are static members so that Action::Bind can take their addresses as template
// arguments. They ignore the event data and push a fixed tag, so the shared list shows which
// entries ran and in what order.
struct Listeners
{
    static void First(zx::Ref<BaseEventData>) { TriggerRuns().push_back("first"); }
    static void Second(zx::Ref<BaseEventData>) { TriggerRuns().push_back("second"); }
    static void Click(zx::Ref<BaseEventData>) { TriggerRuns().push_back("click"); }
};
} // namespace

TEST_F(UIInputModules, MoveDirectionHasADeadZone)
{
    struct Case
    {
        float x, y;
        MoveDirection expected;
    };
    // (0.3, 0.3) has a length of about 0.42 and falls in the dead zone, while a length of 0.6 is
    // already outside it. (0.5, -0.5) is a tie between the axes, which goes to the vertical one;
    // otherwise the axis with the larger magnitude wins and its sign picks the direction.
    const Case cases[] = {{0.3f, 0.3f, MoveDirection::None}, {0.5f, -0.5f, MoveDirection::Down},
                          {-0.7f, 0.2f, MoveDirection::Left}, {0.7f, 0.1f, MoveDirection::Right},
                          {0.0f, 0.6f, MoveDirection::Up}};
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, BaseInputModule::DetermineMoveDirection(c.x, c.y)) << c.x << ", " << c.y;
}

TEST_F(UIInputModules, EnterAndExitWalkUpToTheCommonRoot)
{
    zx::Ref<TouchInputModule> module = BuildScene<TouchInputModule>();
    zx::Ref<api::GameObject> parent = NewObject("Parent");
    zx::Ref<api::GameObject> child = NewObject("Child", parent);
    zx::Ref<api::GameObject> other = NewObject("Other");
    zx::Ref<api::GameObject> otherChild = NewObject("OtherChild", other);
    // Ancestors get a recorder as well as the targets, so a surplus call on a parent shows up in
    // the lists below.
    for (const auto& go : {parent, child, other, otherChild})
        AddRecorder(go);
    zx::Ref<PointerEventData> data = NewPointer();
    module->HandlePointerExitAndEnter(data, parent);
    // Entering the parent is only preparation; its calls are dropped so that the next list holds
    // the move to the child alone.
    TakeCalls();
    // The parent is the common root of the old and new targets and stays entered, so it is not
    // sent a second enter. Moving back is the mirror case: the child exits and the parent hears
    // nothing.
    module->HandlePointerExitAndEnter(data, child);
    EXPECT_EQ((std::vector<std::string>{"Child:OnPointerEnter"}), TakeCalls());
    module->HandlePointerExitAndEnter(data, parent);
    EXPECT_EQ((std::vector<std::string>{"Child:OnPointerExit"}), TakeCalls());
    module->HandlePointerExitAndEnter(data, child);
    TakeCalls();
    // The two branches share no recorded ancestor, so both are walked whole: exits from the old
    // target upwards first, then enters from the new target upwards.
    module->HandlePointerExitAndEnter(data, otherChild);
    EXPECT_EQ((std::vector<std::string>{"Child:OnPointerExit", "Parent:OnPointerExit", "OtherChild:OnPointerEnter",
                                        "Other:OnPointerEnter"}),
              TakeCalls());
    // The event data keeps the new target, which is where the next call starts its exits from.
    EXPECT_EQ(otherChild.GetObject(), data->pointerEnter.GetObject());
}

TEST_F(UIInputModules, TouchTapOverTwoFramesAndWithinOne)
{
    zx::Ref<TouchInputModule> module = BuildScene<TouchInputModule>();
    CentreCube();
    Step(1); // the module activates
    // A position of 0 means that the text starts with this label; containing it further on would
    // not be enough.
    EXPECT_EQ(0, zx::ToUtf8(module->ToString()).find("Input: Touch"));
    TakeCalls();

    Touch(0, kUITouchPhaseBegan, 64, 64);
    Step(1);
    EXPECT_EQ((std::vector<std::string>{"Button:OnPointerEnter", "Button:OnPointerDown"}), TakeCalls());
    Touch(0, kUITouchPhaseEnded, 64, 64);
    Step(1);
    // The exit follows the click because a lifted finger no longer rests over anything.
    EXPECT_EQ((std::vector<std::string>{"Button:OnPointerUp", "Button:OnPointerClick", "Button:OnPointerExit"}),
              TakeCalls());
    // Releasing the finger also removes its pointer data, so the map does not grow from tap to
    // tap.
    EXPECT_EQ(0, module->m_PointerData->Count());

    // Pressed and released in one call (a touch first seen in its ended phase).
    zx::Ref<PointerEventData> pointer = NewPointer();
    // The position has to be set before the raycast, which looks for objects under it.
    pointer->position = api::Vector2(64, 64);
    zx::Ref<RaycastResultList> hits = zx::New<RaycastResultList>();
    EventSystem::get_current()->RaycastAll(pointer, hits);
    // An assertion that stops the test is needed here, since the next step reads the first hit.
    ASSERT_EQ(1, hits->Count());
    pointer->pointerCurrentRaycast = (*hits)[0];
    // The two flags are pressed and released. This pointer has not entered anything yet, so the
    // press also sends the enter, and one call yields all five events.
    module->ProcessTouchPress(pointer, true, true);
    EXPECT_EQ((std::vector<std::string>{"Button:OnPointerEnter", "Button:OnPointerDown", "Button:OnPointerUp",
                                        "Button:OnPointerClick", "Button:OnPointerExit"}),
              TakeCalls());
}

TEST_F(UIInputModules, CancelledTouchStillClicksOnThePressedObject)
{
    BuildScene<TouchInputModule>();
    zx::Ref<api::GameObject> button = CentreCube();
    Step(1);
    TakeCalls();
    Touch(0, kUITouchPhaseBegan, 64, 64);
    Step(1);
    // The cancelled phase is handled as a release. The calls are not taken between the two steps,
    // so the list below covers the whole tap, with the click included.
    Touch(0, kUITouchPhaseCancelled, 64, 64);
    Step(1);
    EXPECT_EQ((std::vector<std::string>{"Button:OnPointerEnter", "Button:OnPointerDown", "Button:OnPointerUp",
                                        "Button:OnPointerClick", "Button:OnPointerExit"}),
              TakeCalls());
    // A reused finger starts afresh: click count 1.
    Touch(0, kUITouchPhaseBegan, 64, 64);
    Step(1);
    Touch(0, kUITouchPhaseEnded, 64, 64);
    Step(1);
    // A higher count would mean that data from the cancelled tap had been kept for the same finger
    // id.
    EXPECT_EQ(1, button->GetComponent<uitest::Recorder>()->lastClickCount);
}

TEST_F(UIInputModules, StandaloneNeedsItsFlagWithoutAMouse)
{
    zx::Ref<StandaloneInputModule> module = BuildScene<StandaloneInputModule>();
    EXPECT_FALSE(module->IsModuleSupported());
    module->set_allowActivationOnMobileDevice(true);
    EXPECT_TRUE(module->IsModuleSupported());
}

TEST_F(UIInputModules, StandalonePressAndReleaseInOneFrame)
{
    zx::Ref<StandaloneInputModule> module = BuildScene<StandaloneInputModule>();
    // Without this flag the module reports itself unsupported here, and the steps below would not
    // run it.
    module->set_allowActivationOnMobileDevice(true);
    CentreCube();
    // Before the module has read the mouse it holds no pointer of id -1, so nothing is under it.
    EXPECT_FALSE(module->IsPointerOverGameObject(-1));
    // The first step activates the module and the second lets it read the mouse, which creates the
    // pointer with id -1.
    Step(2);
    EXPECT_FALSE(EventSystem::get_current()->IsPointerOverGameObject(-1)) << "the mouse is off the cube";
    TakeCalls();
    // Both button changes are given before a single step, so the module sees the press and the
    // release in the same frame.
    Mouse(true, 64, 64);
    Mouse(false, 64, 64);
    Step(1);
    // The enter comes last, unlike with a touch: the button is handled before the movement, and
    // the mouse was off the cube until this frame.
    EXPECT_EQ((std::vector<std::string>{"Button:OnPointerDown", "Button:OnPointerUp", "Button:OnPointerClick",
                                        "Button:OnPointerEnter"}),
              TakeCalls());
    // A still mouse sends nothing, and rests over the cube.
    Step(1);
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_TRUE(EventSystem::get_current()->IsPointerOverGameObject(-1));
    EXPECT_FALSE(EventSystem::get_current()->IsPointerOverGameObject(0)) << "no finger is down";
}

TEST_F(UIInputModules, EventTriggerEntries)
{
    zx::Ref<api::GameObject> parent = NewObject("Parent");
    zx::Ref<api::GameObject> child = NewObject("Child", parent);
    // Only the parent has a trigger. The calls below start at the child, so they must climb one
    // level, and the object they return is the one that handled the event.
    zx::Ref<EventTrigger> trigger = Add<EventTrigger>(parent);
    zx::Ref<PointerEventData> data = NewPointer();
    // No list: it still handles every kind, and does nothing.
    EXPECT_FALSE(trigger->delegates);
    EXPECT_EQ(parent.GetObject(),
              ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(child, data, ExecuteEvents::get_pointerDownHandler()).GetObject());
    EXPECT_EQ(parent.GetObject(),
              ExecuteEvents::ExecuteHierarchy<IDropHandler>(child, data, ExecuteEvents::get_dropHandler()).GetObject());
    EXPECT_EQ(parent.GetObject(),
              ExecuteEvents::ExecuteHierarchy<IScrollHandler>(child, data, ExecuteEvents::get_scrollHandler()).GetObject());
    // GetEventHandler only looks up the object that would handle the event; nothing is sent.
    EXPECT_EQ(parent.GetObject(), ExecuteEvents::GetEventHandler<IDragHandler>(child).GetObject());
    EXPECT_EQ(parent.GetObject(), ExecuteEvents::GetEventHandler<IPointerClickHandler>(child).GetObject());

    TriggerRuns().clear();
    using Action = EventTrigger::TriggerEvent::Action;
    trigger->delegates = zx::New<zx::List<zx::Ref<EventTrigger::Entry>>>();
    // Its eventID is left as constructed, and the entry then answers pointer clicks, so that is
    // the default kind.
    zx::Ref<EventTrigger::Entry> click = zx::New<EventTrigger::Entry>();
    click->callback->AddListener(Action::Bind<&Listeners::Click>());
    zx::Ref<EventTrigger::Entry> first = zx::New<EventTrigger::Entry>();
    first->eventID = EventTriggerType::Select;
    first->callback->AddListener(Action::Bind<&Listeners::First>());
    zx::Ref<EventTrigger::Entry> second = zx::New<EventTrigger::Entry>();
    second->eventID = EventTriggerType::Select;
    second->callback->AddListener(Action::Bind<&Listeners::Second>());
    // Two entries share the Select kind. Both run on one select event, in list order, which is why
    // "first" comes before "second".
    trigger->delegates->Add(click);
    trigger->delegates->Add(first);
    trigger->delegates->Add(second);

    ExecuteEvents::Execute<IPointerClickHandler>(parent, data, ExecuteEvents::get_pointerClickHandler());
    ExecuteEvents::Execute<ISelectHandler>(parent, data, ExecuteEvents::get_selectHandler());
    EXPECT_EQ((std::vector<std::string>{"click", "first", "second"}), TriggerRuns());
}

namespace
{
// Returns a reference to the pointer so that the loop below can assign through it. The bound
// listener is a plain function and captures nothing, so the name of the running handler reaches it
// through this static.
const char*& TriggerHandlerRunning()
{
    static const char* s_Name = "";
    return s_Name;
}
void RecordTriggerHandler(zx::Ref<BaseEventData>) { TriggerRuns().push_back(TriggerHandlerRunning()); }

// An entry runs on its own kind of event alone: each of the seventeen kinds, offered every event in turn.
TEST_F(UIInputModules, EachTriggerEntryRunsOnItsOwnEventAlone)
{
    zx::Ref<EventTrigger> trigger = Add<EventTrigger>(NewObject("Trigger"));
    zx::Ref<PointerEventData> pointer = NewPointer();
    zx::Ref<AxisEventData> axis = zx::New<AxisEventData>(EventSystem::get_current());
    // A row's index doubles as the stored number of its kind: "Drag" is row 5 and so must be kind
    // 5. A new kind needs a row at its own position and a higher loop bound.
    const std::pair<const char*, std::function<void()>> events[] = {
        {"PointerEnter", [&] { trigger->OnPointerEnter(pointer); }},
        {"PointerExit", [&] { trigger->OnPointerExit(pointer); }},
        {"PointerDown", [&] { trigger->OnPointerDown(pointer); }},
        {"PointerUp", [&] { trigger->OnPointerUp(pointer); }},
        {"PointerClick", [&] { trigger->OnPointerClick(pointer); }},
        {"Drag", [&] { trigger->OnDrag(pointer); }},
        {"Drop", [&] { trigger->OnDrop(pointer); }},
        {"Scroll", [&] { trigger->OnScroll(pointer); }},
        {"UpdateSelected", [&] { trigger->OnUpdateSelected(pointer); }},
        {"Select", [&] { trigger->OnSelect(pointer); }},
        {"Deselect", [&] { trigger->OnDeselect(pointer); }},
        {"Move", [&] { trigger->OnMove(axis); }},
        {"InitializePotentialDrag", [&] { trigger->OnInitializePotentialDrag(pointer); }},
        {"BeginDrag", [&] { trigger->OnBeginDrag(pointer); }},
        {"EndDrag", [&] { trigger->OnEndDrag(pointer); }},
        {"Submit", [&] { trigger->OnSubmit(pointer); }},
        {"Cancel", [&] { trigger->OnCancel(pointer); }},
    };
    // The kinds' stored numbers follow the order above.
    for (int32_t kind = 0; kind < 17; ++kind)
    {
        // A fresh list for each kind leaves a single entry on the trigger, so whatever gets
        // recorded comes from that entry.
        trigger->delegates = zx::New<zx::List<zx::Ref<EventTrigger::Entry>>>();
        zx::Ref<EventTrigger::Entry> entry = zx::New<EventTrigger::Entry>();
        entry->eventID = static_cast<EventTriggerType>(kind);
        entry->callback->AddListener(EventTrigger::TriggerEvent::Action::Bind<&RecordTriggerHandler>());
        trigger->delegates->Add(entry);
        TriggerRuns().clear();
        for (const auto& [name, send] : events)
        {
            // The name must be set before sending, because the listener reads it while the handler
            // runs.
            TriggerHandlerRunning() = name;
            send();
        }
        // Comparing with a list of one catches both an entry that never ran and one that also ran
        // on another event. For kind 5, all seventeen sends may leave only "Drag".
        EXPECT_EQ(std::vector<std::string>{events[kind].first}, TriggerRuns()) << "kind " << kind;
    }
}
} // namespace
