// The event system: current system, module activation, selection, the sorted ray cast and its text.
#include "Tests/ScriptApi/UI/UIFixture.h"

using namespace api::ui;

using UIEventSystem = UIFixture;

// Being current depends on the order of enabling, and the place is not passed on by itself.
TEST_F(UIEventSystem, OnlyTheFirstEnabledSystemIsCurrent)
{
    zx::Ref<EventSystem> first = Add<EventSystem>(NewObject("First"));
    zx::Ref<EventSystem> second = Add<EventSystem>(NewObject("Second"));
    EXPECT_EQ(first.GetObject(), EventSystem::get_current().GetObject());
    // The second system is still enabled, yet nothing is current now. It takes the place only when
    // it is enabled anew, hence the switch off and on below.
    first->set_enabled(false);
    EXPECT_FALSE(EventSystem::get_current());
    second->set_enabled(false);
    second->set_enabled(true);
    EXPECT_EQ(second.GetObject(), EventSystem::get_current().GetObject());
}

TEST_F(UIEventSystem, ModuleActivatesAndProcessesFromTheNextFrame)
{
    zx::Ref<api::GameObject> go = NewObject("Events");
    Add<EventSystem>(go);
    // Neither of the first two modules qualifies fully: this one is supported but does not ask to
    // be active, the next asks but is not supported.
    zx::Ref<uitest::FakeModule> unwanted = Add<uitest::FakeModule>(go);
    unwanted->tag = 1;
    unwanted->supported = true;
    zx::Ref<uitest::FakeModule> unsupported = Add<uitest::FakeModule>(go);
    unsupported->tag = 2;
    unsupported->wants = true;
    RunFrames(1);
    // None wants and is supported: the first supported one activates anyway, and processes next frame.
    EXPECT_EQ((std::vector<std::string>{"module1:ActivateModule"}), TakeCalls());
    // Activation used up the frame before, so the first Process call comes one frame later.
    RunFrames(1);
    EXPECT_EQ((std::vector<std::string>{"module1:Process"}), TakeCalls());

    zx::Ref<uitest::FakeModule> wanting = Add<uitest::FakeModule>(go);
    wanting->tag = 3;
    wanting->supported = true;
    wanting->wants = true;
    RunFrames(1);
    // On a change of module the old one is deactivated before the new one is activated, and
    // neither processes in that frame.
    EXPECT_EQ((std::vector<std::string>{"module1:DeactivateModule", "module3:ActivateModule"}), TakeCalls());
    RunFrames(1);
    EXPECT_EQ((std::vector<std::string>{"module3:Process"}), TakeCalls());
}

TEST_F(UIEventSystem, ModuleKeepingTheBaseSupportAnswerActivates)
{
    zx::Ref<api::GameObject> go = NewObject("Events");
    Add<EventSystem>(go);
    // This module leaves the support question to its base class, whose answer is true, and that
    // lets it activate in the first frame.
    zx::Ref<uitest::PlainModule> plain = Add<uitest::PlainModule>(go);
    EXPECT_TRUE(plain->IsModuleSupported());
    RunFrames(1);
    EXPECT_EQ((std::vector<std::string>{"plain:ActivateModule"}), TakeCalls());
}

TEST_F(UIEventSystem, SelectionSendsDeselectThenSelect)
{
    zx::Ref<EventSystem> system = Add<EventSystem>(NewObject("Events"));
    zx::Ref<api::GameObject> a = NewObject("A");
    zx::Ref<api::GameObject> b = NewObject("B");
    AddRecorder(a);
    AddRecorder(b);
    // Nothing was selected before, so A gets its select call with no deselect ahead of it. The
    // next call tells A it has lost the selection before B hears of gaining it.
    system->SetSelectedGameObject(a);
    system->SetSelectedGameObject(b);
    EXPECT_EQ((std::vector<std::string>{"A:OnSelect", "A:OnDeselect", "B:OnSelect"}), TakeCalls());
    EXPECT_EQ(a.GetObject(), system->get_lastSelectedGameObject().GetObject());

    // The same again sends nothing and keeps the last selection.
    system->SetSelectedGameObject(b);
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_EQ(a.GetObject(), system->get_lastSelectedGameObject().GetObject());
}

TEST_F(UIEventSystem, SelectingFromASelectHandlerIsRefused)
{
    zx::Ref<EventSystem> system = Add<EventSystem>(NewObject("Events"));
    zx::Ref<api::GameObject> a = NewObject("A");
    zx::Ref<api::GameObject> other = NewObject("Other");
    // The recorder asks for another selection from inside its own select call, while the outer one
    // is still running.
    AddRecorder(a)->reselect = other;
    LogCapture log;
    system->SetSelectedGameObject(a);
    EXPECT_EQ(1u, log.CountContaining("Attempting to select Other"));
    EXPECT_EQ(1u, log.CountContaining("while already selecting an object."));
    // The inner request was refused with a log entry, so the outer selection stands. The busy flag
    // has to be down again afterwards, or every later selection would be refused too.
    EXPECT_EQ(a.GetObject(), system->get_currentSelectedGameObject().GetObject());
    EXPECT_FALSE(system->get_alreadySelecting());
}

TEST_F(UIEventSystem, TextWithNothingSelectedAndNoModule)
{
    zx::Ref<EventSystem> system = Add<EventSystem>(NewObject("Events"));
    // With no selection both headings stand alone, and the closing line says that no module is
    // active.
    EXPECT_EQ("<b>Selected:</b>\n<b>Last Selected:</b>\n\n\nNo module\n", zx::ToUtf8(system->ToString()));
    EXPECT_FALSE(system->IsPointerOverGameObject(-1)) << "without a module no pointer is over anything";
}

TEST_F(UIEventSystem, RaycastAllOrdersByCameraDepthThenDistanceThenAppendOrder)
{
    Add<EventSystem>(NewObject("Events"));
    zx::Ref<api::Camera> near = NewCamera("Front", 1.0f, api::Vector3(0, 0, -5));
    zx::Ref<api::Camera> far = NewCamera("Back", 0.0f, api::Vector3(0, 0, -10));
    // The back camera's caster is added first so that its hit is also appended first; the sort
    // then has something to reverse.
    zx::Ref<PhysicsRaycaster> backCaster = Add<PhysicsRaycaster>(far->get_gameObject());
    zx::Ref<PhysicsRaycaster> frontCaster = Add<PhysicsRaycaster>(near->get_gameObject());
    NewCube("Cube", api::Vector3(0, 0, 2));
    zx::Ref<PointerEventData> data = NewPointer();
    data->position = api::Vector2(64, 64);
    zx::Ref<RaycastResultList> hits = zx::New<RaycastResultList>();
    EventSystem::get_current()->RaycastAll(data, hits);
    // An assertion that ends the test, because the lines below index both entries.
    ASSERT_EQ(2, hits->Count());
    // The depth-1 camera's hit comes first though it was appended second.
    EXPECT_EQ(frontCaster.GetObject(), (*hits)[0].module.GetObject());
    // The index is given when a hit is appended and is not renumbered by the sort, so the first
    // entry carries 1.
    EXPECT_EQ(1.0f, (*hits)[0].index);
    EXPECT_EQ(backCaster.GetObject(), (*hits)[1].module.GetObject());

    // One raycaster: nearer first, then the order of appending.
    RaycastResult a{}, b{}, c{};
    // Sharing one module takes camera depth out of the comparison and leaves it to the fields set
    // below.
    a.module = b.module = c.module = backCaster;
    a.distance = 3.0f, a.index = 0.0f;
    b.distance = 1.0f, b.index = 1.0f;
    c.distance = 1.0f, c.index = 2.0f;
    // A positive result puts the second argument first: b at 1.0 is nearer than a at 3.0. b and c
    // tie at 1.0, so index 1 goes before index 2, and a hit compared with itself gives 0.
    EXPECT_GT(EventSystem::RaycastComparer(a, b), 0);
    EXPECT_LT(EventSystem::RaycastComparer(b, c), 0);
    EXPECT_EQ(0, EventSystem::RaycastComparer(c, c));
    // Higher sorting layers come first whatever the distance.
    a.sortingLayer = 1;
    // a is still the farther hit, 3.0 against 1.0, but the layer is compared before the distance.
    EXPECT_LT(EventSystem::RaycastComparer(a, b), 0);
}
