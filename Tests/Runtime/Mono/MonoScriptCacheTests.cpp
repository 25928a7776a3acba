// Sharing and freeing of script class caches, and their registry used from two threads.
#include <gtest/gtest.h>

#include <thread>

#include "Runtime/Mono/MonoScriptCache.h"

namespace
{
// A null class still gets a cache of its own, with the missing-script kind and an empty method
// table, so sharing and freeing can be tested here without starting the script runtime. The count
// goes 3, 2, then the entry is gone.
TEST(MonoScriptCacheTest, HoldersShareOneCacheThatLivesUntilTheLastLetsGo)
{
    MonoScriptCacheRegistry& registry = GetMonoScriptCacheRegistry();
    // The registry is reached through a global accessor and may already hold entries, so sizes are
    // compared with this starting count and not with zero.
    const size_t before = registry.Size();
    MonoScriptCache* first = FindOrCreateMonoScriptCache(nullptr, nullptr);
    EXPECT_EQ(kScriptTypeScriptMissing, first->m_ScriptType);
    EXPECT_TRUE(first->m_Methods.empty());
    EXPECT_EQ(before + 1, registry.Size());
    // The second call with the same key must return the existing cache: the registry does not grow
    // and the count rises by one.
    MonoScriptCache* second = FindOrCreateMonoScriptCache(nullptr, nullptr);
    ASSERT_EQ(first, second);
    EXPECT_EQ(3, first->RefCount());  // two holders and the registry

    // One holder leaves, which leaves the second holder and the registry. The entry must still be
    // found under its hash.
    first->Release();
    EXPECT_EQ(before + 1, registry.Size());
    EXPECT_EQ(second, registry.Find(second->m_KeyHash));
    second->Release();  // the registry's hold is the last and goes with it
    EXPECT_EQ(before, registry.Size());
    // Both pointers are dead after the last release, so the hash is worked out again from the null
    // class instead of being read from m_KeyHash.
    EXPECT_EQ(nullptr, registry.Find(ScriptClassKeyHash(static_cast<ScriptingClassPtr>(nullptr))));
}

// Both threads use the same key, so a final release in one can meet a lookup or a creation in the
// other. A lost count or a removal that ran twice would show as a wrong size at the end, or as a
// bad read inside the loop.
TEST(MonoScriptCacheTest, TwoThreadsCreatingAndReleasingTheSameClassLeaveNoEntry)
{
    MonoScriptCacheRegistry& registry = GetMonoScriptCacheRegistry();
    const size_t before = registry.Size();
    auto work = [] {
        for (int i = 0; i < 200; ++i)
        {
            MonoScriptCache* cache = FindOrCreateMonoScriptCache(nullptr, nullptr);
            // The kind is read while this thread still has its hold. After Release the cache may
            // be gone.
            EXPECT_EQ(kScriptTypeScriptMissing, cache->m_ScriptType);
            cache->Release();
        }
    };
    // The test's own thread runs the same work, so one extra thread is enough for the contest. The
    // join must come before the size is read, or an entry held by the other thread could still be
    // counted.
    std::thread loading(work);
    work();
    loading.join();
    EXPECT_EQ(before, registry.Size());
}
}  // namespace

// ---- The method table ----
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoManager.h"
#include "Tests/Runtime/Mono/LifecycleScripts.h"
#include "Tests/Runtime/Mono/ScriptHostFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Adds the "Life" script classes to the script host fixture. The tests build caches from these
// classes directly, and just the last one puts behaviours on a game object.
class MethodTableTest : public ScriptHostFixture
{
protected:
    void SetUp() override
    {
        ScriptHostFixture::SetUp();
        lifetest::RegisterLifecycleScripts();
    }
    ScriptingClassPtr Life(const char* name) { return GameClass("Life", name); }
    // Gives the name of the class that declares the method in a slot, which tells an override from
    // an inherited method. An empty slot gives an empty string, so a comparison fails with a
    // readable message instead of reading a null method.
    const char* SlotMethodClass(const MonoScriptCache& cache, int slot)
    {
        ScriptingMethodZentrix m = cache.GetMethod(slot);
        return m.IsValid() ? scripting_class_get_name(zentrix_method_get_class(m.method)) : "";
    }
    int MessageID(const char* name) { return Velto::GameObject::GetMessageHandler().MessageNameToID(name); }
};

// A method that breaks the rule of its slot leaves the slot empty and logs one of the errors
// below; the class itself stays usable and its other slots are filled.
TEST_F(MethodTableTest, FixedSlotsFollowTheSignatureRulesAndTheMostDerivedMethodWins)
{
    // The capture has to exist before the cache is made, because the errors are logged while the
    // method table is being filled.
    LogCapture cap;
    MonoScriptCache* cache = FindOrCreateMonoScriptCache(Life("TableScript"), nullptr);
    ASSERT_EQ(kScriptTypeDuruZizezodovDerived, cache->m_ScriptType);
    // Update is declared by TableScript itself, while LateUpdate is found in its base class, so
    // the search goes up the class chain and stops at the nearest declaration.
    EXPECT_STREQ("TableScript", SlotMethodClass(*cache, kSlotUpdate));
    EXPECT_STREQ("TableBase", SlotMethodClass(*cache, kSlotLateUpdate));
    // A coroutine Start fills only the coroutine slot, silently.
    EXPECT_TRUE(cache->GetMethod(kSlotStart).IsValid());
    EXPECT_FALSE(cache->GetMethod(kSlotStartNoCoroutine).IsValid());
    // These three methods exist in the script but are refused: FixedUpdate as a coroutine, Awake
    // for its parameters and OnRenderImage for their number. The matching errors are checked
    // below.
    EXPECT_FALSE(cache->GetMethod(kSlotFixedUpdate).IsValid());
    EXPECT_FALSE(cache->GetMethod(kSlotAwake).IsValid());
    EXPECT_FALSE(cache->GetMethod(kSlotOnRenderImage).IsValid());
    EXPECT_TRUE(cache->GetMethod(kSlotOnAudioFilterRead).IsValid());
    EXPECT_FALSE(cap.Contains("Start()"));
    EXPECT_TRUE(cap.Contains("Script error (TableScript): FixedUpdate() can not be a coroutine."));
    EXPECT_TRUE(cap.Contains("Script error (TableScript): Awake() can not take parameters."));
    EXPECT_TRUE(cap.Contains("Script error (TableScript): OnRenderImage.\nThe function must have exactly 2 "
                             "parameters.\nThe function will be ignored."));
    cache->Release();
}

// The first half goes through the cache, where an accepted method logs nothing. The second half
// calls the parameter check directly, to try one method against different type lists.
TEST_F(MethodTableTest, ParameterListsAcceptObjectOrABaseOfTheEngineArgumentAndNameTheTypesOtherwise)
{
    LogCapture cap;
    MonoScriptCache* cache = FindOrCreateMonoScriptCache(Life("TableObjectFilter"), nullptr);
    EXPECT_TRUE(cache->GetMethod(kSlotOnAudioFilterRead).IsValid());
    EXPECT_EQ(0u, cap.Count());
    cache->Release();

    // The -1 asks for the method whatever its parameter count. That is needed here, as this
    // OnRenderImage does not have the two parameters its slot requires.
    ScriptingMethodZentrix method = scripting_class_get_method_from_name(Life("TableScript"), "OnRenderImage", -1);
    const ScriptingClassPtr strings[] = {m_Manager->GetCommonClasses().systemString};
    // The list has the right length but the wrong type, so the error names the expected type. The
    // same method passes with RenderTexture below, which shows that the type alone caused the
    // refusal.
    EXPECT_FALSE(CheckMethodParameters(method, Life("TableScript"), strings, 1, nullptr));
    EXPECT_TRUE(cap.Contains("Script error(TableScript): OnRenderImage.\nThe function parameters have to be of type: "
                             "String.\nThe function will be ignored."));
    const ScriptingClassPtr renderTextures[] = {EngineClass("RenderTexture")};
    EXPECT_TRUE(CheckMethodParameters(method, Life("TableScript"), renderTextures, 1, nullptr));
}

// Message slots are looked up by message ID, not by fixed slot number. Each case gives the
// expected state of the slot and, for a refused method, the full error text.
TEST_F(MethodTableTest, MessageSlotsTakeNoParameterOrOneThatFitsTheMessage)
{
    LogCapture cap;
    MonoScriptCache* cache = FindOrCreateMonoScriptCache(Life("TableScript"), nullptr);
    struct Case
    {
        const char* message;
        bool filled;
        const char* error;  // nullptr: no error for this message
    };
    const Case cases[] = {
        {"OnCollisionEnter", false,
         "Script error: OnCollisionEnter\nThis message parameter has to be of type: Collision\nThe message will be "
         "ignored."},
        {"OnTriggerEnter", true, nullptr},       // the collider derives from Component
        {"OnTriggerExit", true, nullptr},        // System.Object takes anything
        {"OnJointBreak", true, nullptr},         // float message, float parameter
        {"OnApplicationPause", false,
         "Script error: OnApplicationPause\nThis message parameter has to be of type: \nThe message will be ignored."},
        {"OnBecameVisible", false,
         "Script error: OnBecameVisible\nThe message may not have any parameters.\nThe message will be ignored."},
        {"OnBecameInvisible", true, nullptr},
    };
    for (const Case& c : cases)
    {
        const int id = MessageID(c.message);
        // An unknown message name would give an ID that cannot be used for a lookup, so the test
        // stops before using it.
        ASSERT_GE(id, 0) << c.message;
        EXPECT_EQ(c.filled, cache->GetMessageMethod(id).IsValid()) << c.message;
        if (c.error)
        {
            EXPECT_TRUE(cap.Contains(c.error)) << c.message;
        }
    }
    // The table has room for the fixed slots and for each registered message, including those this
    // script lacks or had refused. Its size therefore depends on the message count and not on the
    // script.
    EXPECT_EQ(static_cast<size_t>(kFixedMethodSlotCount + Velto::GameObject::GetMessageHandler().GetMessageCount()),
              cache->m_Methods.size());
    cache->Release();

    // Without parameters a message is accepted whatever it carries, and may be a coroutine.
    MonoScriptCache* plain = FindOrCreateMonoScriptCache(Life("TableObjectFilter"), nullptr);
    EXPECT_TRUE(plain->GetMessageMethod(MessageID("OnCollisionEnter")).IsValid());
    EXPECT_TRUE(plain->GetMessageMethod(MessageID("OnBecameInvisible")).IsValid());
    plain->Release();
}

TEST_F(MethodTableTest, UnusableClassesGetTheirKindAndNoTable)
{
    struct Case
    {
        ScriptingClassPtr klass;
        int kind;
    };
    const Case cases[] = {
        {Life("AbstractScript"), kScriptTypeClassIsAbstract},
        {Life("PlainClass"), kScriptTypeClassNotDerived},
        {Life("Asset"), kScriptTypeScriptableObjectDerived},
    };
    for (const Case& c : cases)
    {
        MonoScriptCache* cache = FindOrCreateMonoScriptCache(c.klass, nullptr);
        EXPECT_EQ(c.kind, cache->m_ScriptType);
        // A class has a method table exactly when its kind counts as valid. Tying the two together
        // lets one check serve all the cases, without a separate expectation for the table.
        EXPECT_EQ(IsValidScriptType(c.kind), !cache->m_Methods.empty());
        cache->Release();
    }
}

// Here the holds are taken and given back by the behaviours themselves, when their class is set
// and when they are destroyed; the test never calls Release.
TEST_F(MethodTableTest, BehavioursOfOneClassShareACacheThatGoesWithTheLast)
{
    Velto::GameObject* go = MakeGameObject("shared");
    DuruZizezodov* first = AddScript(go, Life("Ticker"));
    DuruZizezodov* second = AddScript(go, Life("Ticker"));
    MonoScriptCache* cache = first->GetScriptCache();
    ASSERT_NE(nullptr, cache);
    EXPECT_EQ(cache, second->GetScriptCache());
    EXPECT_EQ(3, cache->RefCount());  // two behaviours and the registry
    // The hash is copied while the cache is alive, since destroying the second behaviour frees the
    // cache and its m_KeyHash.
    const uint32_t hash = cache->m_KeyHash;
    // The count falls from 3 to 2, and the registry must still return the same cache for the
    // remaining behaviour.
    DestroySingleObject(first);
    EXPECT_EQ(cache, GetMonoScriptCacheRegistry().Find(hash));
    EXPECT_EQ(2, cache->RefCount());
    DestroySingleObject(second);
    EXPECT_EQ(nullptr, GetMonoScriptCacheRegistry().Find(hash));
}
}  // namespace
