// The internal-call registry: registration before start-up, signature then bare-name lookup.
#include <gtest/gtest.h>

#include "Platform/Zentrix/Exception.h"
#include "Platform/Zentrix/InternalCalls.h"
#include "Platform/Zentrix/Runtime.h"
#include "Platform/Zentrix/ZentrixApi.h"

namespace
{
// Each function returns a different number, so a call through a resolved pointer shows which
// registration was found.
int First() { return 1; }
int Second() { return 2; }
int ByName() { return 3; }

// The constructor of the global object does the registering, so it runs before the first test. The
// lookup of ZentrixTests.Early::Call below passes only if the registry is usable that early and
// keeps the entry.
struct Registered
{
    // Registered during static initialisation, long before any runtime start.
    Registered()
    {
        // Function addresses travel as untyped pointers, so nothing checks the signature, and
        // whoever calls the result must cast it back to the exact function type.
        zentrix_add_internal_call("ZentrixTests.Early::Call", reinterpret_cast<const void*>(&First));
    }
} g_Registered;
} // namespace

// A lookup prefers the entry that matches the full signature and otherwise falls back to the name
// without its parameter list.
TEST(ZentrixInternalCalls, ResolveBySignatureThenBareName)
{
    zentrix_add_internal_call("VeltoEngine.Object::get_name", reinterpret_cast<const void*>(&ByName));
    zentrix_add_internal_call("VeltoEngine.Transform::INTERNAL_set_position(VeltoEngine.Vector3&)", reinterpret_cast<const void*>(&First));
    zentrix_add_internal_call("VeltoEngine.Transform::INTERNAL_set_position", reinterpret_cast<const void*>(&Second));
    struct Case
    {
        const char* signature;
        const void* expected;
    };
    // The Vector3 signature has its own entry and finds First. The Vector2 one has none, so it
    // falls back to the bare name and finds Second. A name that is one letter short finds nothing,
    // so names are compared whole. Empty and null names give null.
    const Case cases[] = {
        {"VeltoEngine.Object::get_name()", reinterpret_cast<const void*>(&ByName)},
        {"VeltoEngine.Object::get_name", reinterpret_cast<const void*>(&ByName)},
        {"VeltoEngine.Transform::INTERNAL_set_position(VeltoEngine.Vector3&)", reinterpret_cast<const void*>(&First)},
        {"VeltoEngine.Transform::INTERNAL_set_position(VeltoEngine.Vector2&)", reinterpret_cast<const void*>(&Second)},
        {"ZentrixTests.Early::Call()", reinterpret_cast<const void*>(&First)},
        {"VeltoEngine.Object::get_nam()", nullptr},
        {"VeltoEngine.Object::missing", nullptr},
        {"", nullptr},
        {nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.signature ? c.signature : "null");
        EXPECT_EQ(zentrix_lookup_internal_call(c.signature), c.expected);
    }
}

// Registering a name again replaces the earlier function, but a slot that has already been
// resolved does not notice.
TEST(ZentrixInternalCalls, SecondRegistrationWinsAndSlotsCache)
{
    zentrix_add_internal_call("ZentrixTests.Twice::Call", reinterpret_cast<const void*>(&First));
    zentrix_add_internal_call("ZentrixTests.Twice::Call", reinterpret_cast<const void*>(&Second));
    zx::InternalCallSlot slot("ZentrixTests.Twice::Call()");
    EXPECT_EQ(slot.Get<int (*)()>()(), 2);
    // The registry now points to First again, yet the slot still returns 2. A replacement
    // therefore has to be registered before a slot's first use.
    zentrix_add_internal_call("ZentrixTests.Twice::Call", reinterpret_cast<const void*>(&First));
    EXPECT_EQ(slot.Get<int (*)()>()(), 2); // resolved once

    zx::InternalCallSlot missing("ZentrixTests.Missing::Call()");
    try
    {
        // The exception comes from resolving the pointer, before any call is attempted, and its
        // message repeats the full signature.
        missing.Get<int (*)()>();
        FAIL() << "no exception";
    }
    catch (const zx::ScriptException& e)
    {
        EXPECT_TRUE(e.Is<zx::MissingMethodException>());
        EXPECT_EQ(e.Message(), "Internal call not registered: ZentrixTests.Missing::Call()");
    }
}

// The settings are made before zentrix_init and read back after it, so start-up must keep them.
TEST(ZentrixInternalCalls, StartUpSettings)
{
    const char* argv[] = {"player", "--headless"};
    zentrix_set_config_dir("Data/Managed");
    zentrix_set_commandline_arguments(2, argv, nullptr);
    zentrix_runtime_unhandled_exception_policy_set(0);
    ZentrixDomain* domain = zentrix_init("ZENTRIX Root Domain");
    // Stops the test on null, because the domain is used by the checks below.
    ASSERT_NE(domain, nullptr);
    EXPECT_EQ(zentrix_domain_get(), domain);
    EXPECT_STREQ(zentrix_domain_get_name(domain), "ZENTRIX Root Domain");
    EXPECT_EQ(zx::Settings().configDir, "Data/Managed");
    // The program name in the first position is kept as an ordinary argument.
    EXPECT_EQ(zx::Settings().arguments, (std::vector<std::string>{"player", "--headless"}));
    EXPECT_STREQ(zentrix_image_get_name(zentrix_get_corlib()), "mscorlib");
}
