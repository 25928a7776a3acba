// The script manager: assemblies, class search, common classes at start-up and the class tables.
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/Mono/ScriptHostFixture.h"
#include "Tests/Support/LogCapture.h"

// Builds managers from different assembly lists and checks what start-up finds, what it logs and
// how classes are looked up afterwards. MakeManager takes the list; a name's position in it is the
// assembly index, and an empty name keeps its position without an image. The tests compare class
// pointers, so a match means the very same class and not just one of the same name. The last two
// tests cover stored data: the manager's own fields, and a script asset whose class does not
// exist.
class MonoManagerTest : public ScriptHostFixture
{
};

TEST_F(MonoManagerTest, StartUpFindsEveryCommonClassAndMethod)
{
    LogCapture cap;
    MonoManager* manager = MakeManager({kEngineAssemblyName, "Assembly-CSharp.dll"});
    // Every common class and method is there: nothing is said.
    EXPECT_EQ(cap.Count(), 0u) << cap.All();
    EXPECT_EQ(GetMonoManagerPtr(), manager);
    const CommonScriptingClasses& c = manager->GetCommonClasses();
    EXPECT_EQ(c.object, EngineClass("Object"));
    EXPECT_EQ(c.duruZizezodov, EngineClass("DuruZizezodov"));
    EXPECT_EQ(c.waitForSeconds, EngineClass("WaitForSeconds"));
    // Two fields refer to one class; the next check rules out that they are equal only because
    // both are null.
    EXPECT_EQ(c.event, c.event2);
    EXPECT_NE(c.event, nullptr);
    EXPECT_NE(c.systemInt32, nullptr);
    EXPECT_NE(c.iEnumerator, nullptr);
    EXPECT_NE(c.gcUserProfileData, nullptr);
    EXPECT_TRUE(c.moveNext.IsValid());
    EXPECT_TRUE(c.dispose.IsValid());
    EXPECT_TRUE(c.extractStringFromExceptionInternal.IsValid());
    EXPECT_TRUE(c.fireDisplaysUpdated.IsValid());
    EXPECT_EQ(c.hideInInspector, EngineClass("HideInInspector"));
    EXPECT_NE(c.serializePrivateVariables, nullptr);
    EXPECT_EQ(c.rPC, nullptr); // optional and absent: silent
    // The array field has to be the one-dimensional array class of the float class found in the
    // same start-up.
    EXPECT_EQ(c.floatSingleArray, scripting_array_class_get(c.systemSingle, 1));
}

TEST_F(MonoManagerTest, MissingEntriesLogOneErrorEachAndStartUpGoesOn)
{
    LogCapture cap;
    // The empty first name leaves the engine assembly out while the game assembly keeps index 1.
    MonoManager* manager = MakeManager({"", "Assembly-CSharp.dll"});
    EXPECT_EQ(cap.CountContaining("Unable to find type [VeltoEngine.dll]VeltoEngine.WaitForSeconds"), 1u);
    EXPECT_EQ(cap.CountContaining("Unable to find type [VeltoEngine.dll]VeltoEngine.SocialPlatforms.GameCenter.GcScoreData"), 1u);
    EXPECT_EQ(cap.CountContaining("Unable to find method ExtractStackTrace in [VeltoEngine.dll]VeltoEngine.StackTraceUtility"), 1u);
    EXPECT_EQ(cap.CountContaining("Mono Class HideInInspector couldn't be found! This might lead to random crashes later on!"), 1u);
    // Optional entries: they are just as absent here, but no error is logged for them.
    EXPECT_EQ(cap.CountContaining("FormerlySerializedAsAttribute"), 0u);
    EXPECT_EQ(cap.CountContaining("RPC"), 0u);
    // The core library is not in the list and is found all the same, so its classes and methods
    // cause no errors.
    EXPECT_EQ(cap.CountContaining("[mscorlib.dll]"), 0u);
    // 56 engine classes, 20 engine methods, 2 required attributes.
    EXPECT_EQ(cap.CountContaining("Unable to find type"), 56u);
    // The exact totals tie this test to the list of common entries: adding or removing a required
    // engine class or method changes them.
    EXPECT_EQ(cap.CountContaining("Unable to find method"), 20u);
    EXPECT_EQ(cap.CountContaining("couldn't be found!"), 2u);
    EXPECT_NE(manager->GetCommonClasses().systemString, nullptr);
    EXPECT_TRUE(manager->GetCommonClasses().getCurrent.IsValid());
    EXPECT_EQ(manager->GetImageFromAssemblyIndex(0), nullptr);
    EXPECT_EQ(manager->GetImageFromAssemblyIndex(1), zx::GetImage(zx::kGameImageName));
    EXPECT_EQ(manager->GetAssemblyIndexFromImage(zx::GetImage(zx::kGameImageName)), 1);
    // The engine image exists in the process, but this manager does not list it, so it has no
    // index.
    EXPECT_EQ(manager->GetAssemblyIndexFromImage(EngineImage()), -1);

    // A manager made from code names no assemblies and starts nothing.
    cap.Clear();
    MonoManager* empty = MakeManager({});
    EXPECT_EQ(cap.Count(), 0u);
    // With no assemblies even the common classes stay null, so callers cannot count on them for
    // such a manager.
    EXPECT_EQ(empty->GetCommonClasses().object, nullptr);
    EXPECT_EQ(empty->ClassIDToScriptingClass(kTransformClassID), nullptr);
}

// Naming the game assembly does not confine the search to it: the first lookup below still returns
// the engine's Camera.
TEST_F(MonoManagerTest, ClassSearchGoesCoreLibraryThenAssembliesInOrder)
{
    // The game's "Camera" is in the global namespace; the engine's wins for its own namespace.
    EXPECT_EQ(m_Manager->GetScriptingClass("Assembly-CSharp.dll", "VeltoEngine", "Camera"), EngineClass("Camera"));
    // With no assembly name the listed assemblies are searched; the empty namespace leads to the
    // game's Camera and not the engine's.
    EXPECT_EQ(m_Manager->GetScriptingClass("", "", "Camera"), GameClass("", "Camera"));
    EXPECT_EQ(m_Manager->GetScriptingClass("", "System", "String"),
              zentrix_class_from_name(zentrix_get_corlib(), "System", "String"));
    MonoManager* gameOnly = MakeManager({"Assembly-CSharp.dll"});
    // No fallback to the engine image: an assembly that the manager does not list is not searched.
    EXPECT_EQ(gameOnly->GetScriptingClass("", "VeltoEngine", "Camera"), nullptr);
}

TEST_F(MonoManagerTest, ClassIDTablesMapNativeAndScriptClasses)
{
    struct Case
    {
        int classID;
        const char* scriptClass; // VeltoEngine class, or null
    };
    // A native class without a script class of its own takes the one of its nearest base that has
    // one; null means that no base has one either.
    const Case cases[] = {
        {kTransformClassID, "Transform"},
        {kBehaviourClassID, "Behaviour"},
        {kDuruZizezodovClassID, "DuruZizezodov"},
        {kRectTransformClassID, "RectTransform"},
        {kRecordingComponentClassID, "Component"}, // a test class: its base's
        {kMonoScriptClassID, "TextAsset"},      // its base's
        // Script classes that share a native class's name but are no engine objects are left out; these
        // managers' bases have no script class either.
        {Object::StringToClassID("RenderSettings"), nullptr},
        {Object::StringToClassID("QualitySettings"), nullptr},
        {-1, nullptr},                          // identifiers outside the table have no class
        {100000, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.classID);
        EXPECT_EQ(m_Manager->ClassIDToScriptingClass(c.classID), c.scriptClass ? EngineClass(c.scriptClass) : nullptr);
    }
    EXPECT_EQ(m_Manager->ClassIDForScriptingClass(EngineClass("Transform")), kTransformClassID);
    // The two directions are not inverses: the recording component maps to Component above, but
    // Component maps back to its own identifier, not to the derived one.
    EXPECT_EQ(m_Manager->ClassIDForScriptingClass(EngineClass("Component")), kComponentClassID);
    EXPECT_EQ(m_Manager->ClassIDForScriptingClass(EngineClass("Object")), kObjectClassID);
    // The game's Camera shares only its name with the engine class, so it gets -1, the answer for
    // no native class.
    EXPECT_EQ(m_Manager->ClassIDForScriptingClass(GameClass("", "Camera")), -1);
    EXPECT_EQ(m_Manager->ClassIDForScriptingClass(EngineClass("RenderSettings")), -1);
    EXPECT_EQ(m_Manager->ClassIDForScriptingClass(nullptr), -1);
    // Null is a valid argument and gives null, so a failed class lookup can be passed straight on.
    EXPECT_EQ(m_Manager->CreateInstance(nullptr), nullptr);
    EXPECT_EQ(scripting_object_get_class(m_Manager->CreateInstance(EngineClass("Camera"))), EngineClass("Camera"));
}

TEST_F(MonoManagerTest, StoredFieldsRoundTrip)
{
    // The empty name in the middle has to survive storing; if it were dropped, the game assembly
    // would move from index 2 to 1.
    MonoManager* source = MakeManager({kEngineAssemblyName, "", "Assembly-CSharp.dll"});
    MonoScript* script = Create<MonoScript>();
    source->GetRuntimeScripts().insert(PPtr<MonoScript>(script));
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*source, &bytes);

    // A fresh manager with no assembly list of its own, so what it holds after reading can only
    // come from the bytes.
    MonoManager* copy = Create<MonoManager>();
    ReadObjectFromVector(copy, bytes);
    EXPECT_EQ(copy->GetAssemblyNames(), source->GetAssemblyNames());
    // An assert, because the next line dereferences begin(), which is not allowed on an empty set.
    ASSERT_EQ(copy->GetRuntimeScripts().size(), 1u);
    EXPECT_EQ(copy->GetRuntimeScripts().begin()->GetInstanceID(), script->GetInstanceID());
}

TEST_F(MonoManagerTest, ScriptAssetOfAnUnknownClassHoldsAMissingScriptCacheBuiltOncePerLoad)
{
    MonoScript* script = Create<MonoScript>();
    script->SetClassIdentity("NoSuchClass", "Nowhere", "Assembly-CSharp.dll");
    // -1 means that no cache has been built yet; setting the class identity alone does not build
    // one.
    EXPECT_EQ(-1, script->GetScriptType());
    script->AwakeFromLoad(kDidLoadThreaded);  // the loading thread's awake did the work
    EXPECT_EQ(-1, script->GetScriptType());
    script->AwakeFromLoadThreaded();
    // -7 is the type reported once the lookup has been made and the class was not found, which
    // sets it apart from the -1 before loading.
    EXPECT_EQ(-7, script->GetScriptType());
    EXPECT_EQ(nullptr, script->GetClass());
    // Loads the same asset a second time, now from disk on the main path: the result has to stay
    // the same and the earlier cache must not keep a reference.
    script->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_EQ(-7, script->GetScriptType());
    EXPECT_EQ(2, script->GetScriptCache()->RefCount());  // the asset and the registry, nothing left over
    DestroySingleObject(script);
}
