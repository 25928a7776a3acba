// The event listener, the event trigger and the forwarder, fed with the messages the UI camera sends by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tests/WidgetKit/KitEventScripts.h"
#include "Tests/WidgetKit/KitFixture.h"
#include "WidgetKit/Interaction/UIEventListener.h"
#include "WidgetKit/Interaction/UIEventTrigger.h"
#include "WidgetKit/Interaction/UIForwardEvents.h"

namespace
{
using kit::EventDelegate;
using kit::UIEventListener;
using kit::UIEventTrigger;
using kit::UIForwardEvents;
using kittest::Calls;

// Wraps the kit fixture with the probe scripts and one helper that stands in for the UI camera.
// Handlers and probes report into the shared Calls() list, so a test sends messages and then
// compares that list as a whole, which checks order as well as content.
class EventListenerTest : public KitFixture
{
protected:
    void SetUp() override
    {
        KitFixture::SetUp();
        kittest::RegisterKitEventScripts();
        // Calls() is shared by the tests of this process, so entries left by an earlier test would
        // break the exact comparisons below.
        Calls().clear();
    }
    // Delivers one event the way the camera does, by method name with at most one boxed or object
    // argument. DontRequireReceiver matters because several tests send events that nothing on the
    // object handles.
    static void Send(const zx::Ref<api::GameObject>& go, const char* message, zx::Ref<zx::Object> argument = nullptr)
    {
        go->SendMessage(zx::Str(message), argument, api::SendMessageOptions::DontRequireReceiver);
    }
};

// Turns a null reference into "none", so a handler given no object still leaves a readable entry
// instead of dereferencing null.
std::string ObjectName(const zx::Ref<api::GameObject>& go) { return go ? zx::ToUtf8(go->get_name()) : "none"; }
void FirstClick(zx::Ref<api::GameObject> go) { Calls().push_back("first " + ObjectName(go)); }
void SecondClick(zx::Ref<api::GameObject> go) { Calls().push_back("second " + ObjectName(go)); }
void DraggedOver(zx::Ref<api::GameObject> go) { Calls().push_back("over " + ObjectName(go)); }
void Pressed(zx::Ref<api::GameObject> go, bool state) { Calls().push_back(ObjectName(go) + (state ? " pressed" : " released")); }
void Dropped(zx::Ref<api::GameObject> go, zx::Ref<api::GameObject> dropped)
{
    Calls().push_back(ObjectName(go) + " got " + ObjectName(dropped));
}

TEST_F(EventListenerTest, ListenerIsAddedOnceAndCallsItsDelegates)
{
    zx::Ref<api::GameObject> go = NewObject("Button");
    zx::Ref<UIEventListener> listener = UIEventListener::Get(go);
    EXPECT_EQ(listener.Get(), UIEventListener::Get(go).Get());
    EXPECT_EQ(1, static_cast<int>(go->GetComponents<UIEventListener>()->GetLength()));

    using Void = UIEventListener::VoidDelegate;
    // Combine returns the joined delegate and does not change its operand, so the result has to be
    // assigned back. The first call starts from the still unset onClick.
    listener->onClick = Void::Combine(listener->onClick, Void::Bind<&FirstClick>());
    listener->onClick = Void::Combine(listener->onClick, Void::Bind<&SecondClick>());
    listener->onDragOver = Void::Bind<&DraggedOver>();
    listener->onPress = UIEventListener::BoolDelegate::Bind<&Pressed>();
    listener->onDrop = UIEventListener::ObjectDelegate::Bind<&Dropped>();
    zx::Ref<api::GameObject> dragged = NewObject("Dragged");

    Send(go, "OnClick");
    Send(go, "OnDragOver", zx::Ref<zx::Object>(dragged.Get()));
    // The state travels as a boxed bool. False must reach Pressed unchanged and give "Button
    // released".
    Send(go, "OnPress", zx::Box(false));
    Send(go, "OnDrop", zx::Ref<zx::Object>(dragged.Get()));
    // Unset delegates are ignored.
    Send(go, "OnHover", zx::Box(true));
    Send(go, "OnScroll", zx::Box(1.5f));
    // One OnClick gives two entries, in the order in which the delegates were combined. The two
    // events without a delegate add nothing, so five entries come from six messages.
    EXPECT_EQ((std::vector<std::string>{"first Button", "second Button", "over Button", "Button released",
                                        "Button got Dragged"}),
              Calls());
}

// Press and release arrive as the same OnPress message and differ in the boxed state alone, so the
// trigger has to choose the list from the argument.
TEST_F(EventListenerTest, TriggerRunsTheListOfTheEventAndState)
{
    zx::Ref<api::GameObject> go = NewObject("Trigger");
    zx::Ref<menu::PlayButton> button = go->AddComponent<menu::PlayButton>();
    zx::Ref<UIEventTrigger> trigger = go->AddComponent<UIEventTrigger>();
    EventDelegate::Add(trigger->onPress, zx::New<EventDelegate>(button.Get(), zx::Str("OnPlay")));
    EventDelegate::Add(trigger->onRelease, zx::New<EventDelegate>(button.Get(), zx::Str("Hit")));
    EventDelegate::Add(trigger->onDragOver, zx::New<EventDelegate>(button.Get(), zx::Str("Secret")));

    // False selects onRelease, which holds "Hit". Had onPress run instead, "OnPlay" would stand
    // first in the list.
    Send(go, "OnPress", zx::Box(false));
    Send(go, "OnDragOver", zx::Ref<zx::Object>(go.Get()));
    EXPECT_EQ((std::vector<std::string>{"Hit", "Secret"}), Calls());
    // The static current must be null again once the lists have run, or the trigger would still
    // look busy to later events.
    EXPECT_TRUE(UIEventTrigger::current.IsNull());
}

TEST_F(EventListenerTest, EventsCausedByATriggersCallbackStartNoOtherTrigger)
{
    zx::Ref<api::GameObject> first = NewObject("First");
    zx::Ref<api::GameObject> second = NewObject("Second");
    zx::Ref<menu::PlayButton> button = first->AddComponent<menu::PlayButton>();
    button->other = second;
    zx::Ref<UIEventTrigger> firstTrigger = first->AddComponent<UIEventTrigger>();
    zx::Ref<UIEventTrigger> secondTrigger = second->AddComponent<UIEventTrigger>();
    EventDelegate::Add(firstTrigger->onClick, zx::New<EventDelegate>(button.Get(), zx::Str("ClickOther")));
    // Both lists call methods of the one button on First, so an entry in Calls() shows which list
    // ran by its method name.
    EventDelegate::Add(secondTrigger->onClick, zx::New<EventDelegate>(button.Get(), zx::Str("Hit")));

    Send(first, "OnClick");
    // Had the click on Second caused by the callback run its trigger too, a "Hit" would stand
    // beside this entry.
    EXPECT_EQ((std::vector<std::string>{"ClickOther from First"}), Calls());
    EXPECT_TRUE(UIEventTrigger::current.IsNull());
    // The same click sent from outside a callback does run Second's list. This shows that the
    // earlier silence came from the nesting and not from a badly wired trigger.
    Send(second, "OnClick");
    EXPECT_EQ("Hit", Calls().back());
}

TEST_F(EventListenerTest, ForwarderSendsChosenMessagesToItsTarget)
{
    zx::Ref<api::GameObject> source = NewObject("Source");
    zx::Ref<api::GameObject> target = NewObject("Target");
    target->AddComponent<kittest::MessageRecorder>();
    zx::Ref<UIForwardEvents> forward = source->AddComponent<UIForwardEvents>();
    forward->onClick = true;
    forward->onPress = true;
    // A chosen event with no target set must be dropped quietly, with nothing recorded.
    Send(source, "OnClick");
    EXPECT_TRUE(TakeMessages().empty());

    forward->target = target;
    Send(source, "OnClick");
    Send(source, "OnPress", zx::Box(true));
    Send(source, "OnHover", zx::Box(true)); // not chosen
    // The forwarder keeps both the message name and its argument: the boxed true sent to Source
    // arrives at Target as "OnPress(true)".
    EXPECT_EQ((std::vector<std::string>{"Target:OnClick", "Target:OnPress(true)"}), TakeMessages());
}
} // namespace
