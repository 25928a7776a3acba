// The scripting backend over the test image: lookups, fields, strings, arrays, raised exceptions and
// thread attachment.
#include <latch>
#include <thread>

#include "Platform/Zentrix/EngineLinks.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Tests/Runtime/Mono/ScriptHostFixture.h"

using namespace ScriptingMethodFiltering;

// The empty subclass gives these tests their own suite name on top of the shared script host.
// GoogleTest builds a new fixture object for each test, so members start fresh, but process-wide
// counters carry on. That is why the link-cut checks below compare with a starting value instead
// of a fixed number.
class ScriptingBackendTest : public ScriptHostFixture
{
};

TEST_F(ScriptingBackendTest, ClassLookupsAndProperties)
{
    // The lookup succeeds under an assembly name that does not match "Assembly-CSharp", so a hit
    // here does not prove that the caller named the right assembly. The comparison two lines down
    // shows that it is the same class the game image returns.
    ScriptingClassPtr thrower = scripting_class_from_fullname("ignored.dll", "Arcade", "Thrower");
    ASSERT_NE(thrower, nullptr);
    EXPECT_EQ(thrower, scripting_class_from_name(zx::GetImage(zx::kGameImageName), "Arcade", "Thrower"));
    EXPECT_STREQ(scripting_class_get_name(thrower), "Thrower");
    EXPECT_STREQ(scripting_class_get_namespace(thrower), "Arcade");
    EXPECT_STREQ(scripting_class_get_assemblyname(thrower), "Assembly-CSharp");
    EXPECT_EQ(scripting_class_from_fullname(kEngineAssemblyName, "Arcade", "Missing"), nullptr);
    // A lookup through an image is strict, unlike the one by assembly name: Thrower belongs to the
    // game image, so asking the engine image gives null.
    EXPECT_EQ(scripting_class_from_name(EngineImage(), "Arcade", "Thrower"), nullptr);

    ScriptingClassPtr keeper = GameClass("", "ScoreKeeper");
    EXPECT_STREQ(scripting_class_get_namespace(keeper), "");
    EXPECT_EQ(scripting_class_get_parent(keeper), EngineClass("DuruZizezodov"));
    // The subclass test takes interfaces as well as base classes, and a class counts as its own
    // subclass. Spawner is the counter-case, a game script without the interface.
    EXPECT_TRUE(scripting_class_is_subclass_of(keeper, GameClass("", "IScoreListener")));
    EXPECT_TRUE(scripting_class_is_subclass_of(keeper, EngineClass("Object")));
    EXPECT_TRUE(scripting_class_is_subclass_of(keeper, keeper));
    EXPECT_FALSE(scripting_class_is_subclass_of(GameClass("", "Spawner"), GameClass("", "IScoreListener")));
    EXPECT_TRUE(scripting_class_is_interface(GameClass("", "IScoreListener")));

    // Null passes through both directions of the conversion between class and type object, so
    // neither call needs a check before it.
    EXPECT_EQ(scripting_class_get_object(nullptr), nullptr);
    ScriptingObjectPtr type = scripting_class_get_object(thrower);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(scripting_class_from_systemtypeinstance(type), thrower);
    EXPECT_EQ(scripting_class_from_systemtypeinstance(nullptr), nullptr);
}

TEST_F(ScriptingBackendTest, MethodLookupByNameCountAndFilter)
{
    ScriptingClassPtr derived = GameClass("Arcade", "DerivedActor");
    ScriptingClassPtr base = GameClass("Arcade", "BaseActor");
    // Each row is one lookup that starts at DerivedActor. The method found is identified by the
    // class that declares it and by its parameter count.
    struct Case
    {
        const char* name;
        // A count of -1 accepts any number of parameters; 0 or more must match exactly.
        int argCount;
        // With 0 nothing is filtered and base classes are searched too. The bits can be combined,
        // and a method must then pass all of them.
        int filter;
        ScriptingClassPtr declaringClass; // null: no method
        int params;
    };
    // Tick shows how count and filter steer the search. With -1 it stops at the one-parameter Tick
    // of DerivedActor; with count 0 or the parameterless filter that one does not fit, so the
    // search goes on to BaseActor. Adding kSearchDeclaredOnly bars that step and leaves nothing.
    const Case cases[] = {
        {"OnlyInBase", -1, 0, base, 0},
        {"OnlyInBase", -1, kSearchDeclaredOnly, nullptr, 0},
        {"Tick", -1, 0, derived, 1},                   // the derived declaration hides the base one
        {"Tick", 0, 0, base, 0},
        {"Tick", -1, kSearchParameterless, base, 0},   // the inherited parameterless one
        {"Tick", -1, kSearchParameterless | kSearchDeclaredOnly, nullptr, 0},
        {"Make", -1, kSearchInstanceMethods, nullptr, 0},
        {"Make", -1, kSearchStaticMethods, base, 0},
        {"OnlyInBase", -1, kSearchStaticMethods, nullptr, 0},
        {"tick", -1, 0, nullptr, 0},                   // case-sensitive
        {"Convert", -1, 0, derived, 1},                // only the inflated instance matches
    };
    for (const Case& c : cases)
    {
        // All rows run through the same checks, so the trace is what names the failing row in the
        // output.
        SCOPED_TRACE(std::string(c.name) + " filter " + std::to_string(c.filter));
        ScriptingMethodZentrix m = scripting_class_get_method_from_name_filter(derived, c.name, c.argCount, c.filter);
        // A row without a method must leave the loop body here, because the checks below read
        // through m.method.
        if (!c.declaringClass)
        {
            EXPECT_EQ(m, ScriptingMethodZentrix::Null);
            continue;
        }
        ASSERT_TRUE(m.IsValid());
        EXPECT_EQ(m.method->parent, c.declaringClass);
        EXPECT_EQ(scripting_method_get_argument_count(m), c.params);
        // DerivedActor lists two Convert methods with one parameter, so class and count cannot
        // tell them apart; the inflated flag can.
        if (std::string(c.name) == "Convert")
        {
            EXPECT_TRUE(m.method->isInflated);
        }
    }
}

TEST_F(ScriptingBackendTest, FieldIterationAndOffsets)
{
    std::vector<ScriptingFieldPtr> fields;
    scripting_class_get_fields(GameClass("Arcade", "Thrower"), fields);
    // The size is asserted because the lines below index the vector. The order of the names is
    // part of the check as well.
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_STREQ(scripting_field_get_name(fields[0]), "m_Count");
    EXPECT_STREQ(scripting_field_get_name(fields[1]), "s_Label");
    EXPECT_STREQ(scripting_field_get_name(fields[2]), "kLimit");
    EXPECT_EQ(scripting_type_get_type(scripting_field_get_type(fields[0])), 0x08);
    EXPECT_EQ(scripting_type_get_type(scripting_field_get_type(fields[1])), 0x0E);

    ScriptingFieldPtr reference = scripting_class_get_field_from_name(EngineClass("Object"), "m_VeltoRuntimeReferenceData");
    ASSERT_NE(reference, nullptr);
    // The offset counts from the start of the object, header included: the raw read at wrapper +
    // 16 further down finds the instance ID that was just stored.
    EXPECT_EQ(scripting_field_get_offset(reference), 16);
    EXPECT_EQ(scripting_class_get_field_from_name(EngineClass("Object"), "nothing"), nullptr);

    // The wrapper helpers read and write the two reference fields in place.
    ScriptingObjectPtr wrapper = scripting_object_new(EngineClass("Transform"));
    Scripting::SetInstanceIDOnScriptingWrapper(wrapper, 1234);
    // Any address will do as the cached pointer, since the test compares it and does not read
    // through it.
    int marker = 0;
    Scripting::SetCachedPtrOnScriptingWrapper(wrapper, &marker);
    EXPECT_EQ(*reinterpret_cast<int32_t*>(reinterpret_cast<char*>(wrapper) + 16), 1234);
    EXPECT_EQ(Scripting::GetInstanceIDFromScriptingWrapper(wrapper), 1234);
    EXPECT_EQ(Scripting::GetCachedPtrFromScriptingWrapper(wrapper), &marker);
    // A null wrapper reads as instance ID 0 and a null pointer, so callers can ask without
    // checking first.
    EXPECT_EQ(Scripting::GetInstanceIDFromScriptingWrapper(nullptr), 0);
    EXPECT_EQ(Scripting::GetCachedPtrFromScriptingWrapper(nullptr), nullptr);

    // Only a wrapper losing its engine object counts as a cut link: not linking, linking again, nor clearing a
    // wrapper that holds none.
    const uint32_t cuts = zx::EngineLinkCuts();
    // The wrapper already holds &marker, so this stores the same pointer again and the count stays
    // put.
    Scripting::SetCachedPtrOnScriptingWrapper(wrapper, &marker);
    EXPECT_EQ(zx::EngineLinkCuts(), cuts);
    // Going from a set pointer to null is the one step that adds a cut. The repeated clear below
    // starts from null and adds none.
    Scripting::SetCachedPtrOnScriptingWrapper(wrapper, nullptr);
    EXPECT_EQ(zx::EngineLinkCuts(), cuts + 1);
    Scripting::SetCachedPtrOnScriptingWrapper(wrapper, nullptr);
    EXPECT_EQ(zx::EngineLinkCuts(), cuts + 1);
}

TEST_F(ScriptingBackendTest, StringsConvertBothWays)
{
    EXPECT_EQ(scripting_cpp_string_for(nullptr), "");
    const std::string text = "clef \xF0\x9D\x84\x9E and \xC3\xA9";
    ScriptingStringPtr s = scripting_string_new(text.c_str());
    // The length counts UTF-16 units, not bytes or characters: "clef " is 5, the clef 2, " and " 5
    // and the accented letter 1, which makes 13.
    EXPECT_EQ(zentrix_string_length(s), 13); // the clef is a surrogate pair
    EXPECT_EQ(scripting_cpp_string_for(s), text);
    // With an explicit length the text ends there and not at the terminator: 3 of the 6 letters
    // are taken.
    EXPECT_EQ(scripting_cpp_string_for(scripting_string_new("abcdef", 3u)), "abc");
    ICallString call{s};
    EXPECT_FALSE(call.IsNull());
    EXPECT_EQ(std::string(call), text);
    // A call string that holds no script string converts to empty text, like the null string at
    // the top of the test.
    EXPECT_EQ(ICallString{}.AsUTF8(), "");
}

TEST_F(ScriptingBackendTest, ArraysOfValuesAndReferences)
{
    ScriptingClassPtr int32 = scripting_class_from_fullname(kCorLibAssemblyName, "System", "Int32");
    // The arguments after the class are the element size in bytes and the element count: three
    // elements of 4 bytes.
    ScriptingArrayPtr numbers = scripting_array_new(int32, 4, 3);
    EXPECT_EQ(scripting_array_length(numbers), 3u);
    *static_cast<int32_t*>(scripting_array_element_ptr(numbers, 2, 4)) = 77;
    // Element data starts 32 bytes into the array object, so element 2 of 4-byte values lies at 32
    // + 2 * 4 = 40. A change of the array header shows up here.
    EXPECT_EQ(*reinterpret_cast<int32_t*>(reinterpret_cast<char*>(numbers) + 32 + 8), 77);
    EXPECT_EQ(GetScriptingArraySize(nullptr), 0u);
    EXPECT_EQ(scripting_array_element_size(scripting_array_class_get(int32, 1)), 4);

    ScriptingArrayPtr strings = scripting_array_new(scripting_class_from_fullname("", "System", "String"), 8, 2);
    Scripting::SetScriptingArrayStringElementImpl(strings, 1, scripting_string_new("two"));
    // Slot 0 was not written. It must read as null, which shows that new reference arrays start
    // cleared and that writing slot 1 left its neighbour alone.
    EXPECT_EQ(Scripting::GetScriptingArrayStringElementNoRefImpl(strings, 0), nullptr);
    EXPECT_EQ(scripting_cpp_string_for(Scripting::GetScriptingArrayStringElementNoRefImpl(strings, 1)), "two");
}

TEST_F(ScriptingBackendTest, RaisedExceptionsReachTheScriptCaller)
{
    struct Case
    {
        // Passed to the script method Raise, which picks the exception to raise by it.
        int which;
        const char* fullClassName;
        std::string message;
    };
    // Rows 4 and 5 keep an empty message apart from the literal text "(null)". In the last row
    // 5119 characters remain because the buffer's last byte goes to the terminator.
    const Case cases[] = {
        {0, "System.NullReferenceException", "missing thing"},
        {1, "System.ArgumentException", "bad 7"},
        {2, "System.Security.SecurityException", "no access"},
        {3, "VeltoEngine.VeltoException", "engine says no"},
        {4, "System.NullReferenceException", ""},
        {5, "System.NullReferenceException", "(null)"},
        {6, "System.NullReferenceException", std::string(5119, 'x')}, // cut to the 5120-byte buffer
    };
    ScriptingMethodZentrix raise = Scripting::GetMethod("", "Arcade", "Thrower", "Raise");
    ASSERT_TRUE(raise.IsValid());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.which);
        ScriptingInvocation invocation(raise);
        invocation.arguments.AddInt(c.which);
        // Turning logging off does not hide the exception: Invoke still hands it back through its
        // out parameter.
        invocation.logException = false;
        ScriptingExceptionPtr e = nullptr;
        EXPECT_EQ(invocation.Invoke(&e), nullptr);
        // The assertion stops the test at a null exception, which the lines below would
        // dereference.
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->GetClass()->FullName(), c.fullClassName);
        zx::Exception* exception = static_cast<zx::Exception*>(e);
        EXPECT_EQ(zx::ToUtf8(exception->_message), c.message);
    }
}

TEST_F(ScriptingBackendTest, ThreadAttachmentHoldsFourCountedSlots)
{
    ScriptingDomainPtr domain = scripting_domain_get();
    // The same thread twice: one slot, detached from the runtime by the second detach only.
    EXPECT_NE(AttachScriptingThread(domain), 0u);
    EXPECT_NE(AttachScriptingThread(domain), 0u);
    // An ID of 0 means the calling thread. This lowers the count from two to one, so the main
    // thread still holds its slot while the workers run.
    EXPECT_TRUE(DetachScriptingThread(0));

    // The first latch lets the main thread wait until three workers hold slots; the second keeps
    // them from letting go. With the main thread's own slot that makes four in use.
    std::latch attached(3), release(1);
    std::vector<std::thread> holders;
    for (int i = 0; i < 3; ++i)
        holders.emplace_back([&] {
            const uintptr_t id = AttachScriptingThread(domain);
            // A non-fatal check is needed here: the count-down below must run even after a
            // failure, or the main thread would wait forever.
            EXPECT_NE(id, 0u);
            attached.count_down();
            release.wait();
            EXPECT_TRUE(DetachScriptingThread(id));
        });
    attached.wait();
    // Starts at 1 so that the 0 checked below must come from the refused attach.
    uintptr_t fifth = 1;
    std::thread([&] { fifth = AttachScriptingThread(domain); }).join();
    EXPECT_EQ(fifth, 0u);
    // The workers may let go only after the fifth attach was tried, since an earlier release could
    // free a slot and let it succeed.
    release.count_down();
    // The workers use the latches and the domain by reference, so they must end before those
    // locals do. Destroying an unjoined thread would also terminate the program.
    for (std::thread& t : holders)
        t.join();

    // This takes the main thread's count from one to zero and frees the slot, so the next detach
    // finds nothing and returns false.
    EXPECT_TRUE(DetachScriptingThread(0));
    EXPECT_FALSE(DetachScriptingThread(0));
    // Starts as true so that the false below must come from the call on a thread that was not
    // attached.
    bool detachedElsewhere = true;
    std::thread([&] { detachedElsewhere = DetachScriptingThread(0); }).join();
    EXPECT_FALSE(detachedElsewhere);
}
