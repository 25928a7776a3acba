#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Platform/Zentrix/ZentrixApi.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
std::string ClassOf(const std::string& name)
{
    return name.substr(0, name.find("::"));
}

TEST(InternalCallRegistration, TheGatheredListIsUniqueSortedByClassAndResolvesAfterTheStep)
{
    RegisterEngineModules();
    RunEngineStep(kEngineStepRegisterInternalCalls);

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
} // namespace
