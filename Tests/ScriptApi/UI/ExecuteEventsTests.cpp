// Dispatch of events to handler components.
#include "Tests/ScriptApi/UI/UIFixture.h"

using namespace api::ui;

using UIExecuteEvents = UIFixture;

// The result tells whether the target had a handler that could take the event, not whether the
// handler succeeded.
TEST_F(UIExecuteEvents, HandlersRunInComponentOrderAndOnlyWhenEnabledAndActive)
{
    zx::Ref<api::GameObject> go = NewObject("Target");
    // Kept so that this one recorder can be disabled while its twin on the same object stays
    // enabled.
    zx::Ref<uitest::Recorder> first = AddRecorder(go);
    AddRecorder(go);
    zx::Ref<PointerEventData> data = NewPointer();
    EXPECT_TRUE(ExecuteEvents::Execute<IPointerClickHandler>(go, data, ExecuteEvents::get_pointerClickHandler()));
    EXPECT_EQ((std::vector<std::string>{"Target:OnPointerClick", "Target:OnPointerClick"}), TakeCalls());

    // The disabled recorder drops out, leaving one call, and one is enough for true.
    first->set_enabled(false);
    EXPECT_TRUE(ExecuteEvents::Execute<IPointerClickHandler>(go, data, ExecuteEvents::get_pointerClickHandler()));
    EXPECT_EQ(1u, TakeCalls().size());

    // On an inactive object no handler is eligible although one is still enabled. A null target
    // gives the same plain false and does not throw.
    go->SetActive(false);
    EXPECT_FALSE(ExecuteEvents::Execute<IPointerClickHandler>(go, data, ExecuteEvents::get_pointerClickHandler()));
    EXPECT_FALSE(ExecuteEvents::Execute<IPointerClickHandler>(nullptr, data, ExecuteEvents::get_pointerClickHandler()));
    EXPECT_TRUE(TakeCalls().empty());

    // No handler of that interface: false, the functor is never called.
    zx::Ref<api::GameObject> plain = NewObject("Plain");
    EXPECT_FALSE(ExecuteEvents::Execute<IDragHandler>(plain, data, ExecuteEvents::get_dragHandler()));
}

TEST_F(UIExecuteEvents, FailuresAreLoggedAndTheNextHandlerRuns)
{
    zx::Ref<api::GameObject> go = NewObject("Target");
    // The failing recorder is added first, so a call to the second shows that dispatch went on
    // after the exception.
    AddRecorder(go)->throws = true;
    AddRecorder(go);
    zx::Ref<PointerEventData> data = NewPointer();
    {
        LogCapture log;
        EXPECT_TRUE(ExecuteEvents::Execute<IPointerClickHandler>(go, data, ExecuteEvents::get_pointerClickHandler()));
        EXPECT_EQ(1u, log.CountContaining("handler failed"));
    }
    // Both recorders were reached. Taking the calls here also empties the record for the check at
    // the end of the test.
    EXPECT_EQ(2u, TakeCalls().size());

    // A null functor: one null-reference exception per handler, still true.
    {
        LogCapture log;
        EXPECT_TRUE(ExecuteEvents::Execute<IPointerClickHandler>(go, data, nullptr));
        // Two recorders sit on the object, hence two entries: the failure is caught per handler,
        // not once for the whole dispatch.
        EXPECT_EQ(2u, log.CountContaining("NullReferenceException"));
    }
    // A base record given to a pointer call function: the argument error, logged; no operation runs.
    {
        LogCapture log;
        zx::Ref<BaseEventData> base = zx::New<BaseEventData>(zx::Ref<EventSystem>());
        // The record's type is checked inside the call function, so the error arises once for each
        // of the two handlers, and Execute still returns true.
        EXPECT_TRUE(ExecuteEvents::Execute<IPointerClickHandler>(go, base, ExecuteEvents::get_pointerClickHandler()));
        EXPECT_EQ(2u, log.CountContaining("Invalid type: VeltoEngine.EventSystems.BaseEventData passed to event "
                                          "expecting VeltoEngine.EventSystems.PointerEventData"));
        // Called directly, the function passes the error to its caller.
        EXPECT_EQ("System.ArgumentException: Invalid type: VeltoEngine.EventSystems.BaseEventData passed to event "
                  "expecting VeltoEngine.EventSystems.PointerEventData",
                  ScriptExceptionOf([&] {
                      // Execute is what turns exceptions into log entries. Code that invokes a
                      // call function itself has to expect them.
                      ExecuteEvents::get_pointerClickHandler()->Invoke(
                          zx::Ref<IPointerClickHandler>(zx::Ref<uitest::Recorder>(go->GetComponent<uitest::Recorder>())), base);
                  }));
    }
    EXPECT_TRUE(TakeCalls().empty());
}

// Child has no recorder, so the search climbs to Parent and stops there; Grandparent has one too
// but hears nothing.
TEST_F(UIExecuteEvents, HierarchyReachesTheNearestHandlerOnly)
{
    zx::Ref<api::GameObject> grandparent = NewObject("Grandparent");
    zx::Ref<api::GameObject> parent = NewObject("Parent", grandparent);
    zx::Ref<api::GameObject> child = NewObject("Child", parent);
    AddRecorder(grandparent);
    AddRecorder(parent);
    zx::Ref<PointerEventData> data = NewPointer();
    zx::Ref<api::GameObject> receiver =
        ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(child, data, ExecuteEvents::get_pointerDownHandler());
    // The return value is the object that took the event, not the one where the search began.
    EXPECT_EQ(parent.GetObject(), receiver.GetObject());
    EXPECT_EQ((std::vector<std::string>{"Parent:OnPointerDown"}), TakeCalls());

    // The lookup begins with the given object itself, so Parent finds itself and Child finds
    // Parent. It sends nothing, as the empty call record below confirms.
    EXPECT_EQ(parent.GetObject(), ExecuteEvents::GetEventHandler<IPointerDownHandler>(parent).GetObject());
    EXPECT_EQ(parent.GetObject(), ExecuteEvents::GetEventHandler<IPointerDownHandler>(child).GetObject());
    EXPECT_FALSE(ExecuteEvents::GetEventHandler<IPointerDownHandler>(nullptr));
    EXPECT_FALSE(ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(nullptr, data, ExecuteEvents::get_pointerDownHandler()));
    EXPECT_TRUE(TakeCalls().empty());

    // One list serves all three calls, and it has to be emptied each time: 3 entries for Child,
    // Parent and Grandparent, then 1, then 0 for null. If entries piled up, the second count would
    // be 4.
    zx::Ref<TransformList> chain = zx::New<TransformList>();
    ExecuteEvents::GetEventChain(child, chain);
    EXPECT_EQ(3, chain->Count());
    ExecuteEvents::GetEventChain(grandparent, chain);
    EXPECT_EQ(1, chain->Count());
    ExecuteEvents::GetEventChain(nullptr, chain);
    EXPECT_EQ(0, chain->Count());
}

TEST_F(UIExecuteEvents, NoResultsListIsAnArgumentError)
{
    // A missing results list is the caller's mistake and throws, unlike a null target, which other
    // calls here answer with false or null. The parameter name follows on a second line of the
    // message.
    EXPECT_EQ("System.ArgumentException: Results array is null\nParameter name: results",
              ScriptExceptionOf([&] { ExecuteEvents::GetEventList<IPointerDownHandler>(NewObject("Any"), nullptr); }));
}

TEST_F(UIExecuteEvents, MoveFunctionRefusesAPointerRecord)
{
    zx::Ref<api::GameObject> go = NewObject("Target");
    zx::Ref<uitest::Recorder> recorder = AddRecorder(go);
    EXPECT_EQ("System.ArgumentException: Invalid type: VeltoEngine.EventSystems.PointerEventData passed to event "
              "expecting VeltoEngine.EventSystems.AxisEventData",
              ScriptExceptionOf([&] {
                  // Invoked directly because Execute would log the exception instead of letting it
                  // out. A pointer record is not an axis record, so the type check fails before
                  // the handler is called and nothing is recorded.
                  ExecuteEvents::get_moveHandler()->Invoke(zx::Ref<IMoveHandler>(recorder), NewPointer());
              }));
    EXPECT_TRUE(TakeCalls().empty());
}
