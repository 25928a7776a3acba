#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "Platform/Zentrix/ZentrixApi.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
std::string ClassOf(const std::string& name)
{
    return name.substr(0, name.find("::"));
}

class InternalCallRegistrationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterEngineModules();
        RunEngineStep(kEngineStepRegisterInternalCalls);
    }
};

TEST_F(InternalCallRegistrationTest, TheGatheredListIsUniqueSortedByClassAndResolvesAfterTheStep)
{
    const std::vector<std::string> names = GetInternalCallNames();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.size(), std::set<std::string>(names.begin(), names.end()).size());
    for (size_t i = 1; i < names.size(); ++i)
        EXPECT_LE(StrICmp(ClassOf(names[i - 1]).c_str(), ClassOf(names[i]).c_str()), 0) << names[i];
    for (const std::string& name : names)
    {
        EXPECT_NE(nullptr, zentrix_lookup_internal_call(name.c_str())) << name;
        // A script stub asks with its parameter list; the registry answers by the bare name.
        EXPECT_NE(nullptr, zentrix_lookup_internal_call((name + "(VeltoEngine.Object)").c_str())) << name;
    }
    EXPECT_EQ(nullptr, zentrix_lookup_internal_call("VeltoEngine.Object::NoSuchMember"));
}

TEST_F(InternalCallRegistrationTest, EachCoreClassRegistersItsMembers)
{
    std::map<std::string, int> perClass;
    for (const std::string& name : GetInternalCallNames())
        ++perClass[ClassOf(name)];
    const std::pair<const char*, int> expected[] = {
        {"VeltoEngine.Object", 11},    {"VeltoEngine.GameObject", 24},    {"VeltoEngine.Component", 20},
        {"VeltoEngine.Behaviour", 4},  {"VeltoEngine.DuruZizezodov", 8}, {"VeltoEngine.Coroutine", 1},
        {"VeltoEngine.Transform", 30}, {"VeltoEngine.Quaternion", 4},    {"VeltoEngine.Matrix4x4", 7},
        {"VeltoEngine.Bounds", 3},     {"VeltoEngine.Gradient", 2},
    };
    for (const auto& [klass, count] : expected)
        EXPECT_EQ(count, perClass[klass]) << klass;
    // A constructor is registered under ".ctor".
    EXPECT_NE(nullptr, zentrix_lookup_internal_call("VeltoEngine.DuruZizezodov::.ctor()"));
    EXPECT_EQ("VeltoEngine.DuruZizezodov::.ctor", InternalCallName("DuruZizezodov", "_ctor"));
}

TEST_F(InternalCallRegistrationTest, EveryScriptStubSignatureResolvesToARegisteredName)
{
    const std::vector<std::string> names = GetInternalCallNames();
    const std::set<std::string> registered(names.begin(), names.end());
    std::set<std::string> centralClasses;
    for (const std::string& name : names)
        centralClasses.insert(ClassOf(name));
    int stubs = 0;
    for (const api::ScriptCall* call = api::ScriptCall::GetFirst(); call; call = call->GetNext(), ++stubs)
    {
        const std::string signature = call->GetSignature();
        ASSERT_NE(std::string::npos, signature.find('(')) << signature;
        // Names outside the central list come from a module record's own registration: full names with a
        // namespace, as the social platform's, or whole classes the player's services module registers.
        const std::string name = signature.substr(0, signature.find('('));
        const bool centralClass = centralClasses.count(ClassOf(name)) != 0;
        if (centralClass && (name.find('.', std::string("VeltoEngine.").size()) == std::string::npos ||
                             name.find("::") < name.find('.', std::string("VeltoEngine.").size())))
        {
            EXPECT_EQ(1u, registered.count(name)) << signature;
        }
        EXPECT_NE(nullptr, zentrix_lookup_internal_call(signature.c_str())) << signature;
    }
    EXPECT_GT(stubs, 60);
}
} // namespace
