// Component queries by engine class, script class and interface; children, parents and result lists.
#include "Platform/Zentrix/List.h"
#include "Runtime/Mono/ComponentQueries.h"
#include "Tests/Platform/Zentrix/ScriptErrors.h"
#include "Tests/Runtime/Mono/ScriptHostFixture.h"

class ComponentQueriesTest : public ScriptHostFixture
{
protected:
    ScriptingObjectPtr TypeOf(ScriptingClassPtr klass) { return scripting_class_get_object(klass); }
    // Copies a script array into a vector, so that results are compared by element identity and in
    // order.
    std::vector<ScriptingObjectPtr> Elements(ScriptingArrayPtr array)
    {
        std::vector<ScriptingObjectPtr> out;
        for (uintptr_t i = 0; i < GetScriptingArraySize(array); ++i)
            out.push_back(Scripting::GetScriptingArrayObjectElementNoRefImpl(array, static_cast<int>(i)));
        return out;
    }
    // The comparisons work on wrapper pointers, so they rely on an engine object giving the same
    // wrapper each time it is asked.
    static ScriptingObjectPtr W(Object* o) { return Scripting::ScriptingWrapperFor(o); }
};

TEST_F(ComponentQueriesTest, ByClassByScriptClassAndByInterfaceInComponentOrder)
{
    Velto::GameObject* go = MakeGameObject("hero");
    DuruZizezodov* spawner = AddScript(go, GameClass("", "Spawner"));
    DuruZizezodov* keeperA = AddScript(go, GameClass("", "ScoreKeeper"));
    RecordingComponent* recorder = AddComponent<RecordingComponent>(go);
    DuruZizezodov* keeperB = AddScript(go, GameClass("", "ScoreKeeper"));
    // Disabled on purpose: the expectations still list it, since a query doesn't look at the
    // enabled state.
    keeperB->SetEnabled(false);
    (void)recorder;

    struct Case
    {
        ScriptingClassPtr klass;
        std::vector<Object*> expected;
    };
    // The expected lists follow the order in which the components were added, with the transform,
    // which the game object already had, in front. RecordingComponent turns up under Component but
    // not under Behaviour.
    const Case cases[] = {
        {EngineClass("Behaviour"), {spawner, keeperA, keeperB}}, // derived native classes match
        {EngineClass("Component"), {go->QueryComponentTransform(), spawner, keeperA, recorder, keeperB}},
        {GameClass("", "IScoreListener"), {keeperA, keeperB}},   // disabled behaviours too
        {GameClass("", "ScoreKeeper"), {keeperA, keeperB}},
        {EngineClass("Camera"), {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.klass->FullName());
        std::vector<ScriptingObjectPtr> expected;
        for (Object* o : c.expected)
            expected.push_back(W(o));
        // The first flag asks for an array typed by the queried class, the second includes
        // children, the third inactive objects, and the last turns the search towards the parents.
        ScriptingArrayPtr found = ScriptingGetComponentsOfType(*go, TypeOf(c.klass), true, false, false, false);
        EXPECT_EQ(Elements(found), expected);
        // The single query has to agree with the list: its first element, or null when the list is
        // empty, as for Camera.
        EXPECT_EQ(scripting_class_get_type(c.klass) ? ScriptingGetComponentOfType(*go, TypeOf(c.klass), false)
                                                    : nullptr,
                  expected.empty() ? nullptr : expected[0]);
    }
    // Without the generic flag the array is of the engine component class.
    ScriptingArrayPtr plain = ScriptingGetComponentsOfType(*go, TypeOf(GameClass("", "ScoreKeeper")), false, false, false, false);
    EXPECT_EQ(scripting_object_get_class(reinterpret_cast<ScriptingObjectPtr>(plain)),
              scripting_array_class_get(EngineClass("Component"), 1));
}

// The tree is A with children B and C, and D below B. C is created inactive, so its presence shows
// whether the inactive flag was obeyed.
TEST_F(ComponentQueriesTest, ChildrenDepthFirstAndParentsUpward)
{
    Velto::GameObject* a = MakeGameObject("A");
    Velto::GameObject* b = MakeGameObject("B", a->QueryComponentTransform());
    Velto::GameObject* d = MakeGameObject("D", b->QueryComponentTransform());
    Velto::GameObject* c = MakeGameObject("C", a->QueryComponentTransform(), false);
    auto transforms = [](std::initializer_list<Velto::GameObject*> gos) {
        std::vector<ScriptingObjectPtr> out;
        for (Velto::GameObject* go : gos)
            out.push_back(Scripting::ScriptingWrapperFor(go->QueryComponentTransform()));
        return out;
    };
    ScriptingObjectPtr type = TypeOf(EngineClass("Transform"));
    // D comes before C because B's whole branch is finished before A's next child is visited.
    EXPECT_EQ(Elements(ScriptingGetComponentsOfType(*a, type, true, true, true, false)), transforms({a, b, d, c}));
    // The same walk without inactive objects loses C only.
    EXPECT_EQ(Elements(ScriptingGetComponentsOfType(*a, type, true, true, false, false)), transforms({a, b, d}));
    // Upwards the search begins with the object itself, so D comes first, then B, then A.
    EXPECT_EQ(Elements(ScriptingGetComponentsOfType(*d, type, true, true, true, true)), transforms({d, b, a}));
    // The single query finds components of an inactive game object.
    EXPECT_EQ(ScriptingGetComponentOfType(*c, type, false), transforms({c})[0]);
}

TEST_F(ComponentQueriesTest, NullTypeAndNullList)
{
    Velto::GameObject* go = MakeGameObject("hero");
    // The cast gives the null a definite type, so that the overload taking a script object is
    // chosen. ErrorOf turns the thrown script exception into "type: message" text.
    EXPECT_EQ(ErrorOf([&] { ScriptingGetComponentOfType(*go, static_cast<ScriptingObjectPtr>(nullptr), false); }),
              "ArgumentException: Type cannot be null.");
    EXPECT_EQ(ErrorOf([&] {
                  // The type is valid here, so the missing list is the only thing left to complain
                  // about.
                  ScriptingGetComponentsOfType(*go, TypeOf(EngineClass("Transform")), nullptr, false, false, false, nullptr);
              }),
              "ArgumentException: The results list cannot be null");
    // Unlike the single query, the array query accepts a null type: nothing is thrown, and the
    // result is an empty array of the engine's component class.
    ScriptingArrayPtr none = ScriptingGetComponentsOfType(*go, nullptr, false, false, false, false);
    EXPECT_EQ(GetScriptingArraySize(none), 0u);
    EXPECT_EQ(scripting_object_get_class(reinterpret_cast<ScriptingObjectPtr>(none)),
              scripting_array_class_get(EngineClass("Component"), 1));
}

TEST_F(ComponentQueriesTest, FillsACallersList)
{
    Velto::GameObject* go = MakeGameObject("hero");
    DuruZizezodov* first = AddScript(go, GameClass("", "ScoreKeeper"));
    DuruZizezodov* second = AddScript(go, GameClass("", "ScoreKeeper"));
    ScriptingObjectPtr type = TypeOf(GameClass("", "ScoreKeeper"));

    // Room for five and one old entry, so the fill must both overwrite what is there and cope with
    // more space than two results need.
    zx::Ref<zx::List<zx::Ref<zx::Object>>> list = zx::New<zx::List<zx::Ref<zx::Object>>>(5);
    list->Add(zx::Str("stale"));
    // The array and the version are taken before the call, to tell reuse from replacement and to
    // count the changes.
    zx::Object* longArray = list->_items.GetObject();
    const int32_t version = list->_version;
    ScriptingGetComponentsOfType(*go, type, type, false, false, false, list.GetObject());
    // A long enough backing array is kept; the surplus is cleared.
    EXPECT_EQ(list->_items.GetObject(), longArray);
    EXPECT_EQ(list->_size, 2);
    // The version goes up once for the whole fill, not once per element.
    EXPECT_EQ(list->_version, version + 1);
    ScriptingArrayPtr items = reinterpret_cast<ScriptingArrayPtr>(longArray);
    // Slot 0 held the old string and now holds the first component. Slots 2 to 4 must be null, so
    // that the list doesn't keep objects reachable beyond its size.
    EXPECT_EQ(Elements(items), (std::vector<ScriptingObjectPtr>{W(first), W(second), nullptr, nullptr, nullptr}));

    // A short one is replaced by one of exactly the needed length.
    zx::Ref<zx::List<zx::Ref<zx::Object>>> small = zx::New<zx::List<zx::Ref<zx::Object>>>(1);
    // Two results don't fit an array of one, so the backing array is replaced by one of length
    // two.
    ScriptingGetComponentsOfType(*go, type, type, false, false, false, small.GetObject());
    EXPECT_EQ(small->_size, 2);
    EXPECT_EQ(GetScriptingArraySize(reinterpret_cast<ScriptingArrayPtr>(small->_items.GetObject())), 2u);
}
