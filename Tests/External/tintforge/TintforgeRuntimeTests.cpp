// Runtime start-up and clean-up, and the shader tag table.
#include <gtest/gtest.h>

#include <cstdlib>

#include "External/tintforge/Library/FastPropertyName.h"
#include "External/tintforge/Library/ShaderKeywords.h"
#include "External/tintforge/Library/ShaderParser.h"
#include "External/tintforge/Library/TintforgeRuntime.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"

using namespace Tintforge;

TEST(TintforgeRuntime, TagsIgnoreCaseAndKeepTheFirstSpelling)
{
    CleanupTintforge();
    EXPECT_EQ(0, GetShaderTagID("Queue"));
    EXPECT_EQ(0, GetShaderTagID("QUEUE"));
    EXPECT_EQ(0, GetShaderTagID("queue"));
    EXPECT_EQ(1, GetShaderTagID("RenderType"));
    EXPECT_EQ(2, GetShaderTagID("Queue_")); // a longer text is another tag
    EXPECT_EQ(3, GetShaderTagID("[ueue")); // only A-Z fold: '[' is not 'Q' + 32
    EXPECT_STREQ("Queue", GetShaderTagName(0));
    EXPECT_STREQ("<unknown tag>", GetShaderTagName(12345));
    EXPECT_EQ(4, GetShaderTagCount());
}

TEST(TintforgeRuntime, CleanupEmptiesTablesAndStartUpRunsOnce)
{
    InitTintforge();
    InitTintforge();
    EXPECT_TRUE(IsTintforgeInitialized());
    EXPECT_EQ(2147483647, g_GlobalMaximumShaderLOD);

    GetShaderTagID("LightMode");
    keywords::Create("RUNTIME_KEYWORD");
    FastPropertyName name("_RuntimeName");
    g_LastParsedShaderName = "Some/Shader";

    CleanupTintforge();
    EXPECT_EQ(0, GetShaderTagCount());
    EXPECT_EQ(0, keywords::GetKeywordCount());
    EXPECT_STREQ("<noninit>", name.GetName());
    EXPECT_TRUE(g_LastParsedShaderName.empty());
    EXPECT_TRUE(IsTintforgeInitialized());
}

// Runtime clean-up frees the tables without anyone calling CleanupTintforge. It runs in a child
// process because it tears down every registered singleton.
TEST(TintforgeRuntimeDeathTest, RuntimeCleanupFreesTheTables)
{
    const auto cleanupInChild = [] {
        GetShaderTagID("Queue");
        keywords::Create("RUNTIME_KEYWORD");
        const FastPropertyName name("_RuntimeName");
        RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
        const bool freed = GetShaderTagCount() == 0 && keywords::GetKeywordCount() == 0 &&
                           std::string("<noninit>") == name.GetName();
        std::exit(freed ? 0 : 1);
    };
    EXPECT_EXIT(cleanupInChild(), testing::ExitedWithCode(0), "");
}
