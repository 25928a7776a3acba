// Stored callbacks: list operations, resolution by name, parameter values, identity and text, and what bad
// entries log. The targets are small test scripts in the namespace Menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Zentrix/Collector.h"
#include "Platform/Zentrix/Runtime.h"
#include "Runtime/Export/ScriptApi/Debug.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/WidgetKit/KitFixture.h"
#include "Tests/WidgetKit/KitEventScripts.h"
#include "WidgetKit/Interaction/EventDelegate.h"

namespace
{
using kit::EventDelegate;
using kittest::Calls;
using menu::PlayButton;

class EventDelegateTest : public KitFixture
{
protected:
    void SetUp() override
    {
        KitFixture::SetUp();
        kittest::RegisterKitEventScripts();
        Calls().clear();
        m_Button = NewObject("Play")->AddComponent<PlayButton>();
        m_List = zx::New<EventDelegate::List>();
        m_Button->list = m_List;
    }

    zx::Ref<EventDelegate> Entry(const char* method) { return zx::New<EventDelegate>(m_Button.Get(), zx::Str(method)); }
    zx::Ref<EventDelegate::Callback> Bound(const char* method)
    {
        return EventDelegate::Callback::FromMethod(zx::Ref<zx::Object>(m_Button.GetObject()),
                                                   zx::ClassOf<PlayButton>()->FindMethod(method, 0));
    }
    static zx::Ref<EventDelegate::Parameter> Fixed(zx::Ref<zx::Object> value)
    {
        return zx::New<EventDelegate::Parameter>(value);
    }
    static void SetParameters(const zx::Ref<EventDelegate>& del, std::vector<zx::Ref<EventDelegate::Parameter>> records)
    {
        del->mParameters = EventDelegate::ParameterArray::New(static_cast<int32_t>(records.size()));
        for (size_t i = 0; i < records.size(); ++i)
            del->mParameters->Data()[i] = records[i];
    }

    zx::Ref<PlayButton> m_Button;
    zx::Ref<EventDelegate::List> m_List;
};

void RawCallbackA() { Calls().push_back("RawA"); }
void RawCallbackB() { Calls().push_back("RawB"); }

TEST_F(EventDelegateTest, AddingTheSameCallbackTwiceKeepsOneEntry)
{
    zx::Ref<EventDelegate> first = EventDelegate::Add(m_List, Bound("Hit"));
    EXPECT_EQ(first.Get(), EventDelegate::Add(m_List, Bound("Hit")).Get());
    zx::Ref<EventDelegate> raw = EventDelegate::Add(m_List, EventDelegate::Callback::Bind<&RawCallbackA>());
    EXPECT_EQ(raw.Get(), EventDelegate::Add(m_List, EventDelegate::Callback::Bind<&RawCallbackA>()).Get());
    EventDelegate::Add(m_List, EventDelegate::Callback::Bind<&RawCallbackB>());
    ASSERT_EQ(3, m_List->Count());
    // A callback bound to a script method is stored by name, and resolved again when it runs.
    EXPECT_FALSE(first->IsRawDelegate());
    EXPECT_TRUE(raw->IsRawDelegate());
    EventDelegate::Execute(m_List);
    EXPECT_EQ((std::vector<std::string>{"Hit", "RawA", "RawB"}), Calls());

    EXPECT_TRUE(EventDelegate::Remove(m_List, EventDelegate::Callback::Bind<&RawCallbackA>()));
    EXPECT_FALSE(EventDelegate::Remove(m_List, EventDelegate::Callback::Bind<&RawCallbackA>()));
    EXPECT_EQ(2, m_List->Count());
}

TEST_F(EventDelegateTest, OneShotEntriesRunOnceAndSelfRemovalSkipsNothing)
{
    EventDelegate::Add(m_List, Bound("Hit"), true);
    EventDelegate::Execute(m_List);
    EventDelegate::Execute(m_List);
    EXPECT_EQ((std::vector<std::string>{"Hit"}), Calls());
    EXPECT_EQ(0, m_List->Count());

    Calls().clear();
    m_List->Add(Entry("RemoveSelf"));
    m_List->Add(Entry("Hit"));
    EventDelegate::Execute(m_List);
    EXPECT_EQ((std::vector<std::string>{"RemoveSelf", "Hit"}), Calls());
    EXPECT_EQ(1, m_List->Count());
}

TEST_F(EventDelegateTest, ThrowingEntriesAreLoggedAndTheRestRun)
{
    LogCapture cap;
    m_List->Add(Entry("Fail"));
    m_List->Add(Entry("FailWrapped"));
    m_List->Add(Entry("Hit"));
    EventDelegate::Execute(m_List);
    EXPECT_EQ((std::vector<std::string>{"Fail", "FailWrapped", "Hit"}), Calls());
    EXPECT_EQ(1u, cap.CountContaining("The play button broke"));
    // The inner error's message stands for the wrapper's.
    EXPECT_EQ(1u, cap.CountContaining("The inner reason"));
    EXPECT_EQ(0u, cap.CountContaining("The wrapper"));
}

TEST_F(EventDelegateTest, AddingToAbsentListsWarnsAndCopiesShareParameters)
{
    LogCapture cap;
    EXPECT_TRUE(EventDelegate::Add(nullptr, Bound("Hit")).IsNull());
    EventDelegate::Add(nullptr, Entry("Hit"));
    EXPECT_EQ(2u, cap.CountContaining("Attempting to add a callback to a list that's null"));

    zx::Ref<EventDelegate> source = Entry("TakeInt");
    SetParameters(source, {Fixed(zx::Box(int32_t(4)))});
    EventDelegate::Add(m_List, source, true);
    ASSERT_EQ(1, m_List->Count());
    zx::Ref<EventDelegate> copy = (*m_List)[0];
    EXPECT_NE(source.Get(), copy.Get());
    EXPECT_TRUE(copy->oneShot);
    EXPECT_EQ(source->mParameters->Data()[0].Get(), copy->mParameters->Data()[0].Get());
    EventDelegate::Add(m_List, source);
    EXPECT_EQ(1, m_List->Count());
    EventDelegate::Execute(m_List);
    EXPECT_EQ((std::vector<std::string>{"TakeInt(4)"}), Calls());
}

TEST_F(EventDelegateTest, ResolutionErrorsTable)
{
    struct Case
    {
        const char* method;
        const char* logged; // null: resolves without a message
        bool executes;
    };
    const Case cases[] = {
        {"OnPlay", "Could not find method 'OnPlay' on Menu.PlayButton", false},
        {"OnScore", "Menu.PlayButton.OnScore must have a 'void' return type.", false},
        {"Unknown", "Could not find method 'Unknown' on Menu.PlayButton", false},
        // Constructors and static functions are out of a stored name's reach.
        {".ctor", "Could not find method '.ctor' on Menu.PlayButton", false},
        {"MakeDefault", "Could not find method 'MakeDefault' on Menu.PlayButton", false},
        {"Secret", nullptr, true},
        // A damaged entry: its target stayed, its name did not.
        {"", "Could not find method '' on Menu.PlayButton", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.method);
        LogCapture cap;
        Calls().clear();
        zx::Ref<EventDelegate> del = Entry(c.method);
        EXPECT_EQ(c.executes, del->Execute());
        EXPECT_EQ(c.logged ? 1u : 0u, cap.Count());
        if (c.logged)
        {
            EXPECT_EQ(1u, cap.CountContaining(c.logged)) << cap.All();
        }
        EXPECT_EQ(c.executes ? 1u : 0u, Calls().size());
    }
}

TEST_F(EventDelegateTest, StoredParametersFollowTheMethod)
{
    zx::Ref<EventDelegate> set = Entry("OnSet");
    zx::Ref<EventDelegate::Parameter> stored = Fixed(zx::Box(int32_t(1)));
    SetParameters(set, {stored, Fixed(zx::Box(int32_t(2))), Fixed(zx::Box(int32_t(3)))});
    ASSERT_EQ(2, set->get_parameters()->GetLength());
    EXPECT_NE(stored.Get(), set->get_parameters()->Data()[0].Get());
    EXPECT_EQ(zx::ClassOf<int32_t>(), set->get_parameters()->Data()[0]->expectedType);
    EXPECT_EQ(zx::Core().string, set->get_parameters()->Data()[1]->expectedType);

    zx::Ref<EventDelegate> hit = Entry("Hit");
    SetParameters(hit, {stored});
    EXPECT_TRUE(hit->get_parameters().IsNull());
    EXPECT_TRUE(hit->Execute());

    // Thousands of stored records are damaged data: an error, and neither method is called.
    for (const char* method : {"TakeInt", "Hit"})
    {
        SCOPED_TRACE(method);
        LogCapture cap;
        Calls().clear();
        zx::Ref<EventDelegate> take = Entry(method);
        SetParameters(take, std::vector<zx::Ref<EventDelegate::Parameter>>(5000, stored));
        EXPECT_FALSE(take->Execute());
        EXPECT_FALSE(take->Execute());
        EXPECT_TRUE(Calls().empty());
        EXPECT_EQ(1u, cap.Count()) << cap.All();
        EXPECT_EQ(1u, cap.CountContaining("Menu.PlayButton." + std::string(method))) << cap.All();
        EXPECT_EQ(1u, cap.CountContaining("but 5000 are stored")) << cap.All();
    }
}

TEST_F(EventDelegateTest, ByReferenceParametersKeepWhatTheMethodWrote)
{
    zx::Ref<EventDelegate> bump = Entry("Bump");
    SetParameters(bump, {Fixed(zx::Box(int32_t(1)))});
    EXPECT_TRUE(bump->Execute());
    EXPECT_TRUE(bump->Execute());
    EXPECT_EQ((std::vector<std::string>{"Bump(1)", "Bump(6)"}), Calls());
    EXPECT_EQ(11, zx::Unbox<int32_t>(bump->mParameters->Data()[0]->get_value()));

    // An empty record starts from zero.
    zx::Ref<EventDelegate> fresh = Entry("Bump");
    fresh->Execute();
    fresh->Execute();
    EXPECT_EQ("Bump(5)", Calls().back());
}

TEST_F(EventDelegateTest, MismatchingArgumentsAreLoggedAndNotCalled)
{
    LogCapture cap;
    zx::Ref<EventDelegate> set = Entry("OnSet");
    SetParameters(set, {Fixed(zx::Box(2.5f)), Fixed(zx::Str("x"))});
    EXPECT_FALSE(set->Execute());
    ASSERT_EQ(1u, cap.Count());
    const std::string expected = "Error calling Menu.PlayButton.OnSet: Object of type 'System.Single' cannot be converted "
                                 "to type 'System.Int32'.\n  Expected: Int32, String\n  Received: Single, String\n";
    EXPECT_EQ(expected, cap.Entries()[0].text.substr(0, expected.size()));
    EXPECT_TRUE(Calls().empty());

    SetParameters(set, {Fixed(zx::Box(int32_t(3))), Fixed(zx::Str("abc"))});
    EXPECT_TRUE(set->Execute());
    EXPECT_EQ((std::vector<std::string>{"OnSet(3, abc)"}), Calls());

    // Read from fields: a field holding an object of another class than the parameter's is refused too.
    Calls().clear();
    m_Button->level = 7;
    m_Button->other = NewObject("Other");
    set = Entry("OnSet");
    SetParameters(set, {zx::New<EventDelegate::Parameter>(zx::Ref<api::Object>(m_Button.Get()), zx::Str("level")),
                        zx::New<EventDelegate::Parameter>(zx::Ref<api::Object>(m_Button.Get()), zx::Str("other"))});
    LogCapture fields;
    EXPECT_FALSE(set->Execute());
    EXPECT_EQ(1u, fields.CountContaining("Error calling Menu.PlayButton.OnSet")) << fields.All();
    EXPECT_TRUE(Calls().empty());
}

TEST_F(EventDelegateTest, ParameterValues)
{
    zx::Ref<PlayButton> source = NewObject("Source")->AddComponent<PlayButton>();
    source->score = 3;
    source->level = 4;
    struct Case
    {
        const char* field;
        const char* expected;
    };
    // "score" is both a property (ten times the field) and a field: the property wins. "hidden" is a
    // member the class does not register as public, so the object itself is passed.
    const Case cases[] = {{"score", "TakeObject(30)"}, {"level", "TakeObject(4)"}, {"", "TakeObject(button Source)"},
                          {"hidden", "TakeObject(button Source)"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.field);
        Calls().clear();
        zx::Ref<EventDelegate> del = Entry("TakeObject");
        SetParameters(del, {zx::New<EventDelegate::Parameter>(zx::Ref<api::Object>(source.Get()), zx::Str(c.field))});
        EXPECT_TRUE(del->Execute());
        EXPECT_EQ((std::vector<std::string>{c.expected}), Calls());
    }

    // The member is looked up once.
    zx::Ref<EventDelegate::Parameter> record = zx::New<EventDelegate::Parameter>(zx::Ref<api::Object>(source.Get()), zx::Str("level"));
    EXPECT_EQ(4, zx::Unbox<int32_t>(record->get_value()));
    record->field = zx::Str("score");
    EXPECT_EQ(4, zx::Unbox<int32_t>(record->get_value()));
    EXPECT_TRUE(zx::New<EventDelegate::Parameter>()->get_value().IsNull());
    EXPECT_EQ(zx::Core().voidClass, zx::New<EventDelegate::Parameter>()->get_type());
}

// A stored call that reads a value field for a by-value parameter boxes nothing once it has run: each call
// passes the field's value at that call. A parameter of class object still gets a box of its own each time.
TEST_F(EventDelegateTest, FieldParametersPassedByValueAllocateNothingPerCall)
{
    zx::Ref<PlayButton> source = NewObject("Source")->AddComponent<PlayButton>();
    source->level = 4;
    zx::Ref<EventDelegate> take = Entry("TakeInt");
    SetParameters(take, {zx::New<EventDelegate::Parameter>(zx::Ref<api::Object>(source.Get()), zx::Str("level"))});
    EXPECT_TRUE(take->Execute());
    source->level = 7;
    const uint64_t before = zx::Collector::GetThreadAllocationCount();
    EXPECT_TRUE(take->Execute());
    source->level = 9;
    EXPECT_TRUE(take->Execute());
    EXPECT_EQ(before, zx::Collector::GetThreadAllocationCount());
    EXPECT_EQ((std::vector<std::string>{"TakeInt(4)", "TakeInt(7)", "TakeInt(9)"}), Calls());

    zx::Ref<EventDelegate> object = Entry("TakeObject");
    zx::Ref<EventDelegate::Parameter> record = zx::New<EventDelegate::Parameter>(zx::Ref<api::Object>(source.Get()), zx::Str("level"));
    SetParameters(object, {record});
    EXPECT_TRUE(object->Execute());
    EXPECT_NE(record->get_value().Get(), record->get_value().Get());
}

// Fixed values and public fields the method takes as they are go straight to the call: each call reads what
// its records hold then, and a field's value is taken before the method runs, even when it changes that field.
TEST_F(EventDelegateTest, ArgumentsTakenAsTheyAreFollowTheirRecords)
{
    zx::Ref<PlayButton> source = NewObject("Source")->AddComponent<PlayButton>();
    zx::Ref<PlayButton> other = NewObject("Other")->AddComponent<PlayButton>();
    source->level = 4;
    other->level = 8;

    zx::Ref<EventDelegate::Parameter> fixed = Fixed(zx::Box(int32_t(1)));
    zx::Ref<EventDelegate> take = Entry("TakeInt");
    SetParameters(take, {fixed});
    EXPECT_TRUE(take->Execute());
    fixed->set_value(zx::Box(int32_t(2)));
    EXPECT_TRUE(take->Execute());

    zx::Ref<EventDelegate::Parameter> field = zx::New<EventDelegate::Parameter>(zx::Ref<api::Object>(source.Get()), zx::Str("level"));
    SetParameters(take, {field});
    EXPECT_TRUE(take->Execute());
    field->obj = zx::Ref<api::Object>(other.Get());
    EXPECT_TRUE(take->Execute());

    zx::Ref<EventDelegate> raise = zx::New<EventDelegate>(source.Get(), zx::Str("RaiseLevel"));
    SetParameters(raise, {zx::New<EventDelegate::Parameter>(zx::Ref<api::Object>(source.Get()), zx::Str("level"))});
    EXPECT_TRUE(raise->Execute());
    EXPECT_TRUE(raise->Execute());
    EXPECT_EQ(24, source->level);

    zx::Ref<EventDelegate> object = Entry("TakeObject");
    SetParameters(object, {Fixed(zx::Ref<zx::Object>(other.GetObject()))});
    EXPECT_TRUE(object->Execute());

    // A static field is read where it lives; a record told to look again reads the member it now names.
    PlayButton::bonus = 5;
    zx::Ref<EventDelegate::Parameter> named = zx::New<EventDelegate::Parameter>(zx::Ref<api::Object>(source.Get()), zx::Str("bonus"));
    SetParameters(take, {named});
    EXPECT_TRUE(take->Execute());
    PlayButton::bonus = 0;
    named->field = zx::Str("level");
    named->cached = false;
    EXPECT_TRUE(take->Execute());
    EXPECT_EQ((std::vector<std::string>{"TakeInt(1)", "TakeInt(2)", "TakeInt(4)", "TakeInt(8)", "RaiseLevel(4)",
                                        "RaiseLevel(14)", "TakeObject(button Other)", "TakeInt(5)", "TakeInt(24)"}),
              Calls());
}

// A record's member belongs to the class it was found on: given an object of another class, the record looks
// again there rather than reading the first class's field out of it, alone and from a list.
TEST_F(EventDelegateTest, ARecordGivenAnObjectOfAnotherClassLooksItsMemberUpAgain)
{
    zx::Ref<PlayButton> source = NewObject("Source")->AddComponent<PlayButton>();
    source->level = 4;
    zx::Ref<kittest::ProbeTween> tween = NewObject("Tween")->AddComponent<kittest::ProbeTween>();
    zx::Ref<EventDelegate::Parameter> record = zx::New<EventDelegate::Parameter>(zx::Ref<api::Object>(source.Get()), zx::Str("level"));
    zx::Ref<EventDelegate> take = Entry("TakeInt");
    SetParameters(take, {record});
    m_List->Add(take);
    EXPECT_TRUE(take->Execute());
    record->obj = zx::Ref<api::Object>(tween.Get());
    {
        LogCapture cap;
        EXPECT_FALSE(take->Execute());
        EventDelegate::Execute(m_List);
        EXPECT_EQ(2u, cap.CountContaining("Error calling Menu.PlayButton.TakeInt")) << cap.All();
    }
    record->obj = zx::Ref<api::Object>(source.Get());
    source->level = 7;
    EventDelegate::Execute(m_List);
    EXPECT_EQ((std::vector<std::string>{"TakeInt(4)", "TakeInt(7)"}), Calls());
}

// Run from a list, entries with parameters call as they do alone: arguments the method takes as they are go
// straight in, a refused one is logged and the rest still run, and an entry turned to another method calls it
// with that method's parameter classes.
TEST_F(EventDelegateTest, ListEntriesWithParametersCallTheMethodTheyNameNow)
{
    zx::Ref<PlayButton> source = NewObject("Source")->AddComponent<PlayButton>();
    source->level = 4;
    zx::Ref<EventDelegate> first = Entry("TakeInt");
    SetParameters(first, {Fixed(zx::Box(int32_t(1)))});
    zx::Ref<EventDelegate> refused = Entry("OnSet");
    SetParameters(refused, {Fixed(zx::Box(2.5f)), Fixed(zx::Str("x"))});
    zx::Ref<EventDelegate> field = Entry("OnSet");
    SetParameters(field, {zx::New<EventDelegate::Parameter>(zx::Ref<api::Object>(source.Get()), zx::Str("level")),
                          Fixed(zx::Str("abc"))});
    m_List->Add(first);
    m_List->Add(refused);
    m_List->Add(field);
    LogCapture cap;
    EventDelegate::Execute(m_List);
    EXPECT_EQ((std::vector<std::string>{"TakeInt(1)", "OnSet(4, abc)"}), Calls());
    EXPECT_EQ(1u, cap.CountContaining("Error calling Menu.PlayButton.OnSet")) << cap.All();

    // Same record, another method: the boxed value now goes in as an object.
    Calls().clear();
    first->set_methodName(zx::Str("TakeObject"));
    SetParameters(first, {Fixed(zx::Box(int32_t(6)))});
    source->level = 5;
    EventDelegate::Execute(m_List);
    EXPECT_EQ((std::vector<std::string>{"TakeObject(6)", "OnSet(5, abc)"}), Calls());
    first->set_methodName(zx::Str("TakeInt"));
    SetParameters(first, {Fixed(zx::Box(int32_t(7)))});
    EventDelegate::Execute(m_List);
    EXPECT_EQ("TakeInt(7)", Calls()[2]);
    EXPECT_EQ(3u, cap.CountContaining("Error calling Menu.PlayButton.OnSet")) << cap.All();
}

// A list's entries call their methods inside the runtime the list holds; an entry run alone holds it itself.
TEST_F(EventDelegateTest, DirectCallsRunInsideTheRuntimeAloneAndFromAList)
{
    zx::Ref<EventDelegate> note = Entry("NoteRuntime");
    SetParameters(note, {Fixed(zx::Box(int32_t(3)))});
    ASSERT_EQ(0, zx::detail::t_RuntimeDepth);
    EXPECT_TRUE(note->Execute());
    EventDelegate::Add(m_List, note);
    EventDelegate::Execute(m_List);
    EXPECT_TRUE(note->Execute());
    EXPECT_EQ(0, zx::detail::t_RuntimeDepth);
    EXPECT_EQ((std::vector<std::string>{"NoteRuntime(3) inside", "NoteRuntime(3) inside", "NoteRuntime(3) inside"}), Calls());
}

TEST_F(EventDelegateTest, IdentityTextAndEnabledState)
{
    zx::Ref<EventDelegate> empty = zx::New<EventDelegate>();
    zx::Ref<EventDelegate> play = Entry("Hit");
    EXPECT_TRUE(empty->Equals(nullptr));
    EXPECT_FALSE(play->Equals(nullptr));
    EXPECT_TRUE(play->Equals(zx::Ref<zx::Object>(Entry("Hit").Get())));
    EXPECT_FALSE(play->Equals(zx::Ref<zx::Object>(Entry("Fail").Get())));
    EXPECT_TRUE(play->Equals(zx::Ref<zx::Object>(Bound("Hit").Get())));
    EXPECT_FALSE(play->Equals(zx::Ref<zx::Object>(zx::Str("Hit").Get())));
    EXPECT_EQ(play->GetHashCode(), empty->GetHashCode());

    EXPECT_EQ("PlayButton/OnPlay", zx::ToUtf8(Entry("OnPlay")->ToString()));
    EXPECT_EQ("PlayButton/[delegate]", zx::ToUtf8(zx::New<EventDelegate>(m_Button.Get(), zx::Ref<zx::String>())->ToString()));
    zx::Ref<EventDelegate> raw = zx::New<EventDelegate>(EventDelegate::Callback::Bind<&RawCallbackA>());
    EXPECT_EQ("[delegate]", zx::ToUtf8(raw->ToString()));
    EXPECT_TRUE(empty->ToString().IsNull());

    EXPECT_TRUE(raw->get_isEnabled());
    EXPECT_TRUE(play->get_isEnabled());
    m_Button->set_enabled(false);
    EXPECT_FALSE(play->get_isEnabled());
    EXPECT_TRUE(play->get_isValid());
    EXPECT_FALSE(empty->get_isEnabled());

    // Changing the target or the name drops the resolved state with the parameters.
    zx::Ref<EventDelegate> take = Entry("TakeInt");
    ASSERT_FALSE(take->get_parameters().IsNull());
    take->set_methodName(zx::Str("Hit"));
    EXPECT_TRUE(take->mParameters.IsNull());
    EXPECT_TRUE(take->Execute());
    EXPECT_EQ("Hit", Calls().back());
}
} // namespace
