// Scripts creating and fetching assets: scriptable objects, the Resources table, text assets, asset
// bundles and their requests, and the handles that hold native pointers.
#include <gtest/gtest.h>

#include "Platform/Zentrix/Collector.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Export/ScriptApi/AssetClasses.h"
#include "Runtime/Export/ScriptObjectCreation.h"
#include "Runtime/Misc/Loading/AssetBundle.h"
#include "Runtime/BaseClasses/AsyncOperation.h"
#include "Runtime/Misc/Resources/ResourceManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"
#include "Tests/Support/LogCapture.h"

namespace assettest
{
// Carries no members: the creation tests need only a registered class that derives from
// ScriptableObject, as a target for creation by name, by type and by plain new.
class Settings : public api::ScriptableObject {};

// Safe to call from every SetUp, because the static flag outlives the fixture objects: the first
// call registers the class and later calls do nothing.
void Register()
{
    static bool s_Done = false;
    if (!s_Done)
        zx::RegisterClass<Settings, api::ScriptableObject>(zx::kGameImageName, "AssetTest", "Settings");
    s_Done = true;
}
} // namespace assettest

namespace
{
using ObjectRef = zx::Ref<api::Object>;

// A native operation that counts as done at once.
class FinishedOperation : public AsyncOperation
{
public:
    bool IsDone() override { return true; }
    // Kept in step with IsDone, so both answers describe a completed operation.
    float GetProgress() override { return 1.0f; }
};

class AssetClassesTest : public ScriptApiFixture
{
protected:
    void SetUp() override
    {
        ScriptApiFixture::SetUp();
        assettest::Register();
    }
    void TearDown() override
    {
        // Only one test here installs a ResourceManager, but the slot is emptied after every test,
        // so no later test can reach a manager made by an earlier one. Setting null again is
        // harmless for the tests that never filled it.
        SetManagerPtrInContext(kResourceManager, nullptr);
        ScriptApiFixture::TearDown();
    }
    // Takes the text as std::string rather than a C string, so a caller can pass a length along
    // with it and keep zero bytes inside the text.
    TextAsset* MakeText(const char* name, const std::string& text)
    {
        TextAsset* asset = Create<TextAsset>();
        asset->SetName(name);
        asset->SetScript(text);
        return asset;
    }
    // A null handle becomes 0, so a failed load shows up as a mismatch of IDs in EXPECT_EQ instead
    // of a null dereference that ends the test.
    int IDOf(const ObjectRef& object) { return object.IsNull() ? 0 : object->GetInstanceID(); }
};

TEST_F(AssetClassesTest, CreateInstanceByNameFindsOnlyScriptableScriptsAndNewStillConnects)
{
    {
        // The braces end each capture before the next step, so a message can only be matched by
        // the call made in the same block.
        LogCapture log;
        EXPECT_TRUE(api::ScriptableObject::CreateInstance(zx::Str("Nope")).IsNull());
        EXPECT_TRUE(log.Contains("Instance of Nope couldn't be created because there is no script with that name."));
    }
    // With a script asset for Marker the lookup by name succeeds, so the refusal below comes from
    // the base class check and not from a missing name, as it did for Nope.
    MonoScript::CreateMonoScriptFromScriptingType(zx::ClassOf<apitest::Marker>());
    {
        LogCapture log;
        EXPECT_TRUE(api::ScriptableObject::CreateInstance(zx::Str("Marker")).IsNull());
        EXPECT_TRUE(log.Contains("Instance of Marker couldn't be created. The the script class needs to derive from"));
    }
    // CreateInstance finds names through script assets, so Settings needs one before it can be
    // created by its name.
    MonoScript::CreateMonoScriptFromScriptingType(zx::ClassOf<assettest::Settings>());
    zx::Ref<api::ScriptableObject> byName = api::ScriptableObject::CreateInstance(zx::Str("Settings"));
    ASSERT_FALSE(byName.IsNull());
    EXPECT_NE(0, byName->GetInstanceID());
    zx::Ref<assettest::Settings> typed = api::ScriptableObject::CreateInstance<assettest::Settings>();
    // The script-side truth test: it holds only for a wrapper that is connected to a live native
    // object, which is more than a non-null handle.
    ASSERT_TRUE(api::Object::op_Implicit(typed));
    EXPECT_NE(byName->GetInstanceID(), typed->GetInstanceID());

    LogCapture log;
    // Plain construction goes round CreateInstance. It has to log its advice exactly once and
    // still leave a usable object, which the next checks confirm.
    zx::Ref<assettest::Settings> made = zx::New<assettest::Settings>();
    EXPECT_EQ(1u, log.CountContaining("AssetTest.Settings must be instantiated using the ScriptableObject.CreateInstance "
                                      "method instead of new Settings."));
    EXPECT_TRUE(api::Object::op_Implicit(made));
    // Follows the link in both directions: from the wrapper to its instance ID, from there to the
    // native object, and back to the wrapper. Ending at the same managed object shows that no
    // second wrapper was made.
    EXPECT_EQ(made.Get(), Scripting::ScriptingWrapperFor(PPtrToObject(made->GetInstanceID())));
}

TEST_F(AssetClassesTest, ResourcesLoadIgnoresAsciiCaseAndPicksTheFirstEntryOfTheType)
{
    ResourceManager* resources = Create<ResourceManager>();
    // Resources::Load has no manager argument and finds this one through the context slot, so it
    // must be installed before the first load.
    SetManagerPtrInContext(kResourceManager, resources);
    TextAsset* first = MakeText("first", "a");
    TextAsset* second = MakeText("second", "b");
    Velto::GameObject* prefab = MakeGameObject("Prefab");
    DuruZizezodov* listener = AddListener(prefab);
    // Three entries share one path and their order matters. A TextAsset request passes over the
    // prefab and takes first, not second, while a request without a type takes the prefab because
    // it was added first.
    resources->AddAsset("items/hero", prefab);
    resources->AddAsset("items/hero", first);
    resources->AddAsset("items/hero", second);
    resources->AddAsset("items/other", first);

    EXPECT_EQ(first->GetInstanceID(), IDOf(api::Resources::Load(zx::Str("Items/HERO"), api::TypeOf<api::TextAsset>())));
    EXPECT_EQ(prefab->GetInstanceID(), IDOf(api::Resources::Load(zx::Str("items/hero"))));
    // A prefab path with a component type gives the root's component.
    EXPECT_EQ(listener->GetInstanceID(), IDOf(api::Resources::Load(zx::Str("items/hero"), api::TypeOf<apitest::Listener>())));
    // Nothing of the type under the path, though other types are stored there.
    EXPECT_TRUE(api::Resources::Load(zx::Str("items/hero"), api::TypeOf<apitest::Marker>()).IsNull());
    // An unknown path is an ordinary miss: the answer is null and nothing is thrown. A null type,
    // checked below, does throw, even for a path that exists.
    EXPECT_TRUE(api::Resources::Load(zx::Str("items/none")).IsNull());
    EXPECT_EQ(first->GetInstanceID(), api::Resources::Load<api::TextAsset>(zx::Str("ITEMS/OTHER"))->GetInstanceID());
    EXPECT_EQ("System.NullReferenceException: (null)",
              ScriptExceptionOf([&] { api::Resources::Load(zx::Str("items/hero"), nullptr); }));

    zx::Ref<api::ResourceRequest> request = zx::New<api::ResourceRequest>();
    // Path and type are set by hand and no operation is started, so get_asset must find the asset
    // from these two fields alone.
    request->m_Path = zx::Str("items/other");
    request->m_Type = api::TypeOf<api::TextAsset>();
    EXPECT_EQ(first->GetInstanceID(), IDOf(request->get_asset()));
}

TEST_F(AssetClassesTest, BuiltinResourcesRefuseAnEmptyPathAndFindAllIncludesInactiveObjects)
{
    // Each of the two calls has one bad argument only, so each exception can be tied to its own
    // check.
    EXPECT_EQ("System.ArgumentException: Invalid path",
              ScriptExceptionOf([&] { api::Resources::GetBuiltinResource(api::TypeOf<api::TextAsset>(), zx::Str("")); }));
    EXPECT_EQ("System.NullReferenceException: (null)",
              ScriptExceptionOf([&] { api::Resources::GetBuiltinResource(nullptr, zx::Str("x")); }));
    // The last argument creates the object inactive, the state that the search below must not
    // filter out.
    Velto::GameObject* sleeping = MakeGameObject("Sleeping", nullptr, false);
    zx::Ref<zx::ArrayBase> all = api::Resources::FindObjectsOfTypeAll(api::TypeOf<api::GameObject>());
    bool found = false;
    // The array is untyped here, so ElementAt gives the address of a slot. The slot is read as an
    // object pointer and then cast down without a check, which relies on the search returning
    // engine objects only. Results are OR-ed together because other game objects may be in the
    // array too.
    for (int32_t i = 0; i < all->GetLength(); ++i)
        found |= static_cast<api::Object*>(*static_cast<zx::Object**>(all->ElementAt(i)))->GetInstanceID() ==
                 sleeping->GetInstanceID();
    EXPECT_TRUE(found);
}

TEST_F(AssetClassesTest, TextAssetBytesKeepZeroBytesAndTextStopsAtTheFirst)
{
    // The explicit length 3 is needed: built from the literal alone, the string would end at the
    // zero byte and hold just "a".
    TextAsset* native = MakeText("zeros", std::string("a\0b", 3));
    zx::Ref<api::TextAsset> text = Handle<api::TextAsset>(native);
    zx::Ref<zx::Array<uint8_t>> bytes = text->get_bytes();
    ASSERT_EQ(3, bytes->GetLength());
    EXPECT_EQ(0, (*bytes)[1]);
    EXPECT_EQ('b', (*bytes)[2]);
    // The same three stored bytes give one character here, because conversion to text ends at the
    // zero. Scripts that need the full content have to use get_bytes.
    EXPECT_EQ("a", zx::ToUtf8(text->get_text()));
    EXPECT_EQ("a", zx::ToUtf8(text->ToString()));
    // Empty text gives an array of length 0, not a null array, so callers can ask for its length
    // directly.
    EXPECT_EQ(0, Handle<api::TextAsset>(MakeText("empty", ""))->get_bytes()->GetLength());
    // The wrapper outlives the native object, and calls through it then throw with an empty
    // message. A null argument gives "(null)" instead, which tells the two cases apart.
    DestroySingleObject(native);
    EXPECT_EQ("System.NullReferenceException: ", ScriptExceptionOf([&] { text->get_bytes(); }));
}

TEST_F(AssetClassesTest, BundlesAnswerByLowerCaseNameAndTypeAndRequestsLoadAtEveryRead)
{
    AssetBundle* bundle = CreateObjectFromCode<AssetBundle>();
    TextAsset* text = MakeText("hero text", "x");
    Velto::GameObject* hero = MakeGameObject("Hero");
    DuruZizezodov* listener = AddListener(hero);
    // Two entries share the key "hero", the text before the game object. A request for TextAsset
    // or for the general Object type gets the text, and one for GameObject goes on to the second
    // entry.
    bundle->m_Container.insert({"hero", AssetBundle::AssetInfo{0, 0, PPtr<Object>(text)}});
    bundle->m_Container.insert({"hero", AssetBundle::AssetInfo{0, 0, PPtr<Object>(hero)}});
    bundle->m_Container.insert({"Caps", AssetBundle::AssetInfo{0, 0, PPtr<Object>(text)}});
    zx::Ref<api::AssetBundle> handle = Handle<api::AssetBundle>(bundle);

    EXPECT_EQ(text->GetInstanceID(), IDOf(handle->Load(zx::Str("HERO"), api::TypeOf<api::TextAsset>())));
    EXPECT_EQ(hero->GetInstanceID(), IDOf(handle->Load(zx::Str("Hero"), api::TypeOf<api::GameObject>())));
    EXPECT_EQ(text->GetInstanceID(), IDOf(handle->Load(zx::Str("hero"), api::TypeOf<api::Object>())));
    // No entry is a Listener itself. The match comes from the game object stored under the name,
    // whose component is returned.
    EXPECT_EQ(listener->GetInstanceID(), IDOf(handle->Load(zx::Str("hero"), api::TypeOf<apitest::Listener>())));
    EXPECT_TRUE(handle->Load(zx::Str("hero"), api::TypeOf<apitest::Marker>()).IsNull());
    EXPECT_TRUE(handle->Load(zx::Str("Caps"), api::TypeOf<api::TextAsset>()).IsNull()); // names not lower case are never found

    zx::Ref<api::AssetBundleRequest> request = zx::New<api::AssetBundleRequest>();
    request->m_AssetBundle = handle;
    request->m_Path = zx::Str("hero");
    request->m_Type = api::TypeOf<apitest::Listener>();
    // Each read runs the load again from the three fields. Both reads still give the same managed
    // object, because the component they find already has its wrapper.
    ObjectRef once = request->get_asset();
    EXPECT_EQ(once.Get(), request->get_asset().Get());
    EXPECT_EQ(listener->GetInstanceID(), IDOf(once));

    // The type is checked before the bundle, even a destroyed one.
    EXPECT_EQ("System.NullReferenceException: (null)", ScriptExceptionOf([&] { handle->Load(zx::Str("hero"), nullptr); }));
    request->m_AssetBundle = nullptr;
    // Only the fact of an exception is checked, not its text: "none" is what the helper answers
    // when nothing was thrown.
    EXPECT_NE("none", ScriptExceptionOf([&] { request->get_asset(); }));
}

TEST_F(AssetClassesTest, APreloadRunOutsideTheTableIsLoggedAndClippedAndTheStoredCompatibilityWins)
{
    AssetBundle* bundle = CreateObjectFromCode<AssetBundle>();
    EXPECT_EQ(1u, bundle->m_RuntimeCompatibility);
    EXPECT_EQ(kHideFlagsDontSave, bundle->GetHideFlags());
    // With two entries, a run is valid when its index and size are not negative and index plus
    // size is at most 2.
    bundle->m_PreloadTable = {PPtr<Object>(MakeText("a", "")), PPtr<Object>(MakeText("b", ""))};
    // One case for each way out of the table: a start before it, an end at 6 that lies past 2, a
    // negative size, and two values whose sum does not fit in 32 signed bits. A check that simply
    // added the last pair could wrap to -2 and accept it.
    for (AssetBundle::AssetInfo bad : {AssetBundle::AssetInfo{-1, 1, {}}, AssetBundle::AssetInfo{1, 5, {}},
                                       AssetBundle::AssetInfo{0, -2, {}}, AssetBundle::AssetInfo{0x7fffffff, 0x7fffffff, {}}})
    {
        LogCapture log;
        bundle->ForcePreload(bad);
        EXPECT_TRUE(log.Contains("preload run")) << bad.preloadIndex << " " << bad.preloadSize;
    }
    LogCapture quiet;
    // The edges of the valid range: an empty run that starts right at the end, and a run over the
    // whole table. Neither may log.
    bundle->ForcePreload(AssetBundle::AssetInfo{2, 0, {}});
    bundle->ForcePreload(AssetBundle::AssetInfo{0, 2, {}});
    EXPECT_EQ(0u, quiet.Count());

    // Differs from the 1 that a new bundle starts with, so reading 7 from the copy proves the
    // stored value replaced the constructor's.
    bundle->m_RuntimeCompatibility = 7;
    bundle->m_ClassCompatibility = {{1, 2u}};
    bundle->m_ScriptCompatibility = {AssetBundleScriptInfo{"Hero", "Game", "Assembly-CSharp.dll", 9u}};
    bundle->m_Container.insert({"hero", AssetBundle::AssetInfo{0, 2, PPtr<Object>()}});
    std::vector<uint8_t> stored;
    WriteObjectToVector(*bundle, &stored);
    AssetBundle* copy = CreateObjectFromCode<AssetBundle>();
    ReadObjectFromVector(copy, stored);
    EXPECT_EQ(7u, copy->m_RuntimeCompatibility);
    ASSERT_EQ(1u, copy->m_ScriptCompatibility.size());
    EXPECT_EQ("Assembly-CSharp.dll", copy->m_ScriptCompatibility[0].assemblyName);
    EXPECT_EQ(9u, copy->m_ScriptCompatibility[0].hash);
    ASSERT_EQ(1u, copy->m_Container.size());
    EXPECT_EQ(2, copy->m_Container.begin()->second.preloadSize);
    EXPECT_EQ(2u, copy->m_PreloadTable.size());
}

TEST_F(AssetClassesTest, AnOperationHandleReleasesOneReferenceAndAnEmptyOneThrowsGetRef)
{
    // The count starts at 1 and Retain makes it 2. Storing the pointer in the handle adds nothing,
    // so the handle takes over one of the two references; its finalizer gives that one back and
    // leaves 1 for the explicit Release at the end.
    FinishedOperation* operation = new FinishedOperation();
    operation->Retain(); // held elsewhere too, as by a waiting coroutine
    {
        zx::Ref<api::AsyncOperation> handle(static_cast<api::AsyncOperation*>(zx::Heap::AllocateObject(zx::ClassOf<api::AsyncOperation>())));
        handle->m_Ptr = operation;
    }
    // Leaving the block only makes the handle unreachable. The reference is given back when the
    // collector finalizes it, so the count may be read only after collecting.
    zx::Collector::Collect();
    zx::Collector::Collect();
    EXPECT_EQ(1, operation->GetRetainCount());
    operation->Release();

    // Made without an operation, so m_Ptr is null and InternalDestroy throws instead of releasing
    // anything.
    zx::Ref<api::AsyncOperation> empty = zx::New<api::AsyncOperation>();
    EXPECT_EQ("System.NullReferenceException: GetRef", ScriptExceptionOf([&] { empty->InternalDestroy(); }));
}

TEST_F(AssetClassesTest, ACreateRequestAnswersItsBundleAndAnEmptyOneThrowsGetRef)
{
    AssetBundle* bundle = CreateObjectFromCode<AssetBundle>();
    ::AssetBundleCreateRequest* operation = new ::AssetBundleCreateRequest(PPtr<AssetBundle>(bundle));
    zx::Ref<api::AssetBundleCreateRequest> request(
        static_cast<api::AssetBundleCreateRequest*>(zx::Heap::AllocateObject(zx::ClassOf<api::AssetBundleCreateRequest>())));
    request->m_Ptr = operation; // the handle holds the operation's one reference
    EXPECT_EQ(bundle->GetInstanceID(), request->get_assetBundle()->GetInstanceID());
    EXPECT_TRUE(operation->GetEnableCompatibilityChecks());
    // Called on the script handle but changes the native operation, which is why the flag is read
    // from the operation before and after.
    request->DisableCompatibilityChecks();
    EXPECT_FALSE(operation->GetEnableCompatibilityChecks());

    zx::Ref<api::AssetBundleCreateRequest> empty = zx::New<api::AssetBundleCreateRequest>();
    EXPECT_EQ("System.NullReferenceException: GetRef", ScriptExceptionOf([&] { empty->get_assetBundle(); }));
    EXPECT_EQ("System.NullReferenceException: GetRef", ScriptExceptionOf([&] { empty->DisableCompatibilityChecks(); }));
}

TEST_F(AssetClassesTest, TrackedReferencesCompareByPointerAndAnEmptyOneEqualsNull)
{
    // The comparisons need nothing but an address and never read through it, so a local int can
    // take the place of a native object.
    int target = 0;
    zx::Ref<api::TrackedReference> empty = zx::New<api::TrackedReference>();
    zx::Ref<api::TrackedReference> a = zx::New<api::TrackedReference>();
    zx::Ref<api::TrackedReference> b = zx::New<api::TrackedReference>();
    a->m_Ptr = &target;
    b->m_Ptr = &target;
    EXPECT_TRUE(api::TrackedReference::op_Equality(empty, nullptr));
    EXPECT_TRUE(empty == nullptr);
    EXPECT_TRUE(api::TrackedReference::op_Equality(nullptr, nullptr));
    // a and b are separate managed objects, so only their equal m_Ptr can make them equal.
    EXPECT_TRUE(api::TrackedReference::op_Equality(a, b));
    EXPECT_TRUE(a->Equals(b));
    EXPECT_FALSE(api::TrackedReference::op_Equality(a, empty));
    // An object of another type is simply unequal; the call must not throw on it.
    EXPECT_FALSE(a->Equals(zx::Str("x")));
    // Objects that compare equal must hash alike, or hashed collections would treat a and b as
    // different keys.
    EXPECT_EQ(a->GetHashCode(), b->GetHashCode());
}
} // namespace
