// A script behaviour's class and instance: binding by asset or by class, the warnings of unusable and
// missing scripts, rebinding an enabled behaviour, clones, and the component-adding seam.
#include <gtest/gtest.h>

#include <thread>

#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/ComponentScriptHost.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Tests/Runtime/Mono/LifecycleScripts.h"
#include "Tests/Runtime/Mono/ScriptHostFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// LogCapture counts by matching text, so this has to repeat the logged wording exactly.
const char* const kMissing = "The referenced script on this Behaviour is missing!";

// Tests here check two things: which class and asset a behaviour is bound to, and which script
// calls that binding causes. The calls are read from the log that lifetest::Calls() returns.
class ScriptInstanceTest : public ScriptHostFixture
{
protected:
    void SetUp() override
    {
        ScriptHostFixture::SetUp();
        lifetest::RegisterLifecycleScripts();
        // Emptied last, so that a test can compare the whole log with its own calls and not with
        // leftovers from an earlier test.
        lifetest::Calls().clear();
    }
    ScriptingClassPtr Life(const char* name) { return GameClass("Life", name); }
};

TEST_F(ScriptInstanceTest, AMissingScriptWarnsOnEveryBinding)
{
    Velto::GameObject* go = MakeGameObject("holder");
    DuruZizezodov* behaviour = AddComponent<DuruZizezodov>(go);
    MonoScript* lost = Create<MonoScript>();
    // The identity names a class that was never registered, so the rebuild below finds nothing and
    // the asset becomes one with a missing script.
    lost->SetClassIdentity("Vanished", "", "Assembly-CSharp.dll");
    lost->RebuildFromAwake();
    ASSERT_EQ(kScriptTypeScriptMissing, lost->GetScriptType());
    {
        // Capturing starts only after the asset is built, so the counts cover just the three
        // bindings below.
        LogCapture cap;
        behaviour->SetScript(PPtr<MonoScript>(lost));
        EXPECT_EQ(1u, cap.CountContaining(kMissing));
        EXPECT_EQ(nullptr, behaviour->GetInstance());
        behaviour->SetScript(PPtr<MonoScript>(lost));  // the same script: only the warning, no rebuild
        // A null class warns as well. The total goes from 1 to 3: one more warning from the
        // repeated SetScript and one from this call.
        behaviour->SetClass(nullptr);
        EXPECT_EQ(3u, cap.CountContaining(kMissing));
    }
}

TEST_F(ScriptInstanceTest, AnUnusableClassWarnsWithItsKindAndLeavesNoInstance)
{
    LogCapture cap;
    DuruZizezodov* behaviour = AddComponent<DuruZizezodov>(MakeGameObject("holder"));
    behaviour->SetClass(Life("AbstractScript"));
    EXPECT_TRUE(cap.Contains("The class named 'Life.AbstractScript' is abstract. The script class can't be abstract!"));
    EXPECT_EQ(nullptr, behaviour->GetInstance());
    // Without an instance the method query answers false, so a caller can ask it before checking
    // GetInstance.
    EXPECT_FALSE(behaviour->HasMethod(kSlotUpdate));
    behaviour->AwakeFromLoad(kDidLoadFromDisk);  // takes no part in the lifecycle, stays a component
    EXPECT_TRUE(lifetest::Calls().empty());
}

TEST_F(ScriptInstanceTest, BindingByClassGoesThroughTheRuntimeAssetWhenThereIsOne)
{
    DuruZizezodov* withAsset = AddComponent<DuruZizezodov>(MakeGameObject("a"));
    DuruZizezodov* without = AddComponent<DuruZizezodov>(MakeGameObject("b"));
    // Only Ticker gets a runtime asset. SetClass finds that asset for the first behaviour, while
    // the second has nothing to refer to and keeps a script reference with instance ID 0.
    MonoScript* script = MonoScript::CreateMonoScriptFromScriptingType(Life("Ticker"));
    withAsset->SetClass(Life("Ticker"));
    without->SetClass(Life("Recorder"));
    EXPECT_EQ(script, withAsset->GetScript().Resolve());
    EXPECT_EQ(0, without->GetScript().GetInstanceID());
    // Class and names still come back when no asset stands behind the binding, so they cannot
    // depend on the script reference.
    EXPECT_EQ(Life("Recorder"), without->GetClass());
    EXPECT_EQ("Life.Recorder", without->GetScriptFullClassName());
    EXPECT_EQ("Recorder", without->GetScriptClassName());
    EXPECT_EQ("Life.Ticker", withAsset->GetScriptFullClassName());
    EXPECT_EQ(script, m_Manager->GetMonoScriptManager().FindRuntimeScript(Life("Ticker")));
    EXPECT_EQ(nullptr, m_Manager->GetMonoScriptManager().FindRuntimeScript(static_cast<ScriptingClassPtr>(nullptr)));
}

TEST_F(ScriptInstanceTest, BindingByClassRefusesAnAssetOfAnotherKind)
{
    LogCapture cap;
    // The asset exists before the binding, so the refusal comes from the kind of class and not
    // from a failed lookup.
    MonoScript* script = MonoScript::CreateMonoScriptFromScriptingType(Life("PlainClass"));
    DuruZizezodov* behaviour = AddComponent<DuruZizezodov>(MakeGameObject("holder"));
    behaviour->SetClass(Life("PlainClass"));
    EXPECT_TRUE(cap.Contains("Instance of PlainClass couldn't be created. The the script class needs to derive from "
                             "ScriptableObject."));
    // The behaviour must not keep a reference to the refused asset, even though it was found by
    // class.
    EXPECT_NE(script, behaviour->GetScript().Resolve());
    EXPECT_EQ(nullptr, behaviour->GetInstance());
}

TEST_F(ScriptInstanceTest, ChangingTheScriptOfAnEnabledBehaviourRejoinsWithTheNewInstance)
{
    Velto::GameObject* go = MakeGameObject("swap");
    DuruZizezodov* behaviour = AddComponent<DuruZizezodov>(go);
    // No asset exists for Recorder yet, so this binds by class alone. The asset made further down
    // has the same class, which shows that a new script reference is enough to rebuild the
    // instance.
    behaviour->SetClass(Life("Recorder"));
    behaviour->AwakeFromLoad(kDidLoadFromDisk);
    // Kept for the comparison after the rebuild, where the old instance must be both different and
    // disconnected.
    ScriptingObjectPtr old = behaviour->GetInstance();
    MonoScript* script = MonoScript::CreateMonoScriptFromScriptingType(Life("Recorder"));
    behaviour->SetScript(PPtr<MonoScript>(script));
    // The first pair comes from AwakeFromLoad and the second from SetScript. The rebuilt instance
    // gets OnEnable without another Awake.
    EXPECT_EQ((std::vector<std::string>{"swap:Awake", "swap:OnEnable", "swap:OnDisable", "swap:OnEnable"}),
              lifetest::Calls());
    EXPECT_NE(old, behaviour->GetInstance());
    EXPECT_FALSE(IsScriptInstanceConnected(old));
    EXPECT_TRUE(behaviour->IsAddedToManager());
}

TEST_F(ScriptInstanceTest, AClonedBehaviourGetsAFreshInstanceOfTheSameClass)
{
    Velto::GameObject* go = MakeGameObject("original");
    DuruZizezodov* source = AddComponent<DuruZizezodov>(go);
    source->SetClass(Life("Ticker"));
    Velto::GameObject* copy = static_cast<Velto::GameObject*>(CloneObject(*go));
    ASSERT_NE(nullptr, copy);
    // The lookup goes by class ID, and that ID is what makes the downcast valid.
    DuruZizezodov* clone = static_cast<DuruZizezodov*>(copy->QueryComponentImplementation(kDuruZizezodovClassID));
    ASSERT_NE(nullptr, clone);
    ASSERT_NE(nullptr, clone->GetInstance());
    EXPECT_NE(source->GetInstance(), clone->GetInstance());
    EXPECT_EQ(Life("Ticker"), scripting_object_get_class(clone->GetInstance()));
    // The wrapper has to lead back to the clone. If the instance data were copied as it stands, it
    // would still carry the ID of the source.
    EXPECT_EQ(clone->GetInstanceID(), Scripting::GetInstanceIDFromScriptingWrapper(clone->GetInstance()));
}

TEST_F(ScriptInstanceTest, TheComponentSeamAddsScriptsThroughTheHost)
{
    IComponentScriptHost* host = GetComponentScriptHost();
    ASSERT_NE(nullptr, host);
    Velto::GameObject* go = MakeGameObject("seam");
    std::string error;
    Velto::Component* added =
        ::AddComponent(*go, kDuruZizezodovClassID, reinterpret_cast<ScriptingClass*>(Life("Recorder")), &error);
    ASSERT_NE(nullptr, added) << error;
    DuruZizezodov& behaviour = static_cast<DuruZizezodov&>(*added);
    EXPECT_EQ(reinterpret_cast<ScriptingClass*>(Life("Recorder")), host->GetInstanceClass(behaviour));
    // The seam wakes the component before it returns; the test makes no AwakeFromLoad call of its
    // own.
    EXPECT_EQ((std::vector<std::string>{"seam:Awake", "seam:OnEnable"}), lifetest::Calls());
    EXPECT_FALSE(host->HasRunWillDestroy(behaviour));

    MonoScript* assetScript = MonoScript::CreateMonoScriptFromScriptingType(Life("Asset"));
    EXPECT_EQ(kScriptTypeClassNotDerived, host->GetScriptTypeCode(*assetScript));
    // The class exists but is not a behaviour, so the result is null and the reason arrives in the
    // error string.
    EXPECT_EQ(nullptr, ::AddComponent(*go, kDuruZizezodovClassID, reinterpret_cast<ScriptingClass*>(Life("Asset")),
                                      &error));
    EXPECT_NE(std::string::npos, error.find("needs to derive from DuruZizezodov")) << error;
}

TEST_F(ScriptInstanceTest, TheRegistryServesTheLoadingThreadAndTheMainThreadAtOnce)
{
    // Compared with the size at the start and not with zero, since other caches may already be
    // registered.
    const size_t before = GetMonoScriptCacheRegistry().Size();
    ScriptingClassPtr klass = Life("Recorder");
    auto work = [klass] {
        for (int i = 0; i < 100; ++i)
        {
            MonoScriptCache* cache = FindOrCreateMonoScriptCache(klass, nullptr);
            EXPECT_TRUE(cache->GetMethod(kSlotUpdate).IsValid());
            // Each lookup is paired with one release. A lost release would leave the entry behind,
            // and the size check at the end would fail.
            cache->Release();
        }
    };
    std::thread loading(work);
    // Runs the same loop on this thread while the other one is busy, so creation and release of
    // one entry overlap. The join must come before the size is read.
    work();
    loading.join();
    EXPECT_EQ(before, GetMonoScriptCacheRegistry().Size());
}
}  // namespace
