// Sharing and freeing of script class caches, and their registry used from two threads.
#include <gtest/gtest.h>

#include <thread>

#include "Runtime/Mono/MonoScriptCache.h"

namespace
{
TEST(MonoScriptCacheTest, HoldersShareOneCacheThatLivesUntilTheLastLetsGo)
{
    MonoScriptCacheRegistry& registry = GetMonoScriptCacheRegistry();
    const size_t before = registry.Size();
    MonoScriptCache* first = FindOrCreateMonoScriptCache(nullptr, nullptr);
    EXPECT_EQ(kScriptTypeScriptMissing, first->m_ScriptType);
    EXPECT_TRUE(first->m_Methods.empty());
    EXPECT_EQ(before + 1, registry.Size());
    MonoScriptCache* second = FindOrCreateMonoScriptCache(nullptr, nullptr);
    ASSERT_EQ(first, second);
    EXPECT_EQ(3, first->RefCount());  // two holders and the registry

    first->Release();
    EXPECT_EQ(before + 1, registry.Size());
    EXPECT_EQ(second, registry.Find(second->m_KeyHash));
    second->Release();  // the registry's hold is the last and goes with it
    EXPECT_EQ(before, registry.Size());
    EXPECT_EQ(nullptr, registry.Find(ScriptClassKeyHash(static_cast<ScriptingClassPtr>(nullptr))));
}

TEST(MonoScriptCacheTest, TwoThreadsCreatingAndReleasingTheSameClassLeaveNoEntry)
{
    MonoScriptCacheRegistry& registry = GetMonoScriptCacheRegistry();
    const size_t before = registry.Size();
    auto work = [] {
        for (int i = 0; i < 200; ++i)
        {
            MonoScriptCache* cache = FindOrCreateMonoScriptCache(nullptr, nullptr);
            EXPECT_EQ(kScriptTypeScriptMissing, cache->m_ScriptType);
            cache->Release();
        }
    };
    std::thread loading(work);
    work();
    loading.join();
    EXPECT_EQ(before, registry.Size());
}
}  // namespace
