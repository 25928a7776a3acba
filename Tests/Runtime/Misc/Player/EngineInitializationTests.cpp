// Engine initialization and cleanup: the start-up order, the graphics half running once, the five cleanup
// passes with and without the keep flag, and the shutdown order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/ScriptingWrapperAccess.h"
#include "Runtime/Containers/CallbackArray.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/LowerResBlitTexture.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/Resources/BuiltinResourceManager.h"
#include "Runtime/Misc/Cursors/Cursors.h"
#include "Runtime/Misc/Player/EngineInitialization.h"
#include "Runtime/Misc/Player/PlayerLoop.h"
#include "Runtime/Misc/Settings/PlayerSettings.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Modules/ModuleRegistration.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// The callbacks under test are plain functions without user data, so they share this process-wide
// list. It outlives each test, which is why SetUp and StartEngine clear it.
std::vector<std::string>& Steps()
{
    static std::vector<std::string> s_Steps;
    return s_Steps;
}

void Step(const std::string& step)
{
    Steps().push_back(step);
}

// What the class callbacks can see of the engine when they run.
std::string EngineState()
{
    // Each word brings its own leading space, so the result is empty before start-up and " classes
    // messages managers screen" once all four parts are up.
    std::string state;
    state += Object::IsClassRegistered(kGameObjectClassID) ? " classes" : "";
    // SetUp sets the registered messages to -1, so a value of zero or more means that start-up has
    // numbered them.
    state += kLevelWasLoaded.messageID >= 0 ? " messages" : "";
    state += GetManagerContext().m_ManagerClassIDs[kTimeManager] == kTimeManagerClassID ? " managers" : "";
    state += GetScreenManagerPtr() != nullptr ? " screen" : "";
    return state;
}

// A class of the build's table that the build does not register, carrying recording callbacks.
class RecordedClass : public Velto::Component
{
public:
    typedef Velto::Component Super;
    RecordedClass(ObjectMemLabel label, ObjectCreationMode mode) : Velto::Component(label, mode) {}
    // The static and the virtual identifier must agree, since one describes the class and the
    // other its instances.
    static constexpr int GetClassIDStatic() { return kWorldParticleColliderClassID; }
    int GetClassIDVirtualInternal() const override { return kWorldParticleColliderClassID; }

    static void Register()
    {
        // Recorded before the class registers itself, so the entry shows the engine as start-up
        // found it: the expected "register:" has no words after it because not even GameObject is
        // registered yet.
        Step("register:" + EngineState());
        RegisterClassWithSuper<RecordedClass>();
    }
    static void Initialize() { Step("initialize:" + EngineState()); }
    static void PostInitialize() { Step("postinitialize"); }
    static void Cleanup() { Step("cleanup"); }
};

// Each name produces its own function without parameters, which fits the plain function pointers
// in the step table and needs no captured state.
template <const char* Name>
void RecordStep()
{
    Step(Name);
}

// Named arrays with static storage, because a string literal cannot be a template argument.
constexpr char kInitRenderBufferManager[] = "InitRenderBufferManager",
               kReleaseTemporaryRenderBuffers[] = "ReleaseTemporaryRenderBuffers",
               kCleanupRenderBufferManager[] = "CleanupRenderBufferManager", kInitGUIManager[] = "InitGUIManager",
               kCleanupGUIManager[] = "CleanupGUIManager", kInitializeShaderSystem[] = "InitializeShaderSystem",
               kForgetTemporaryRenderTextures[] = "ForgetTemporaryRenderTextures",
               kClearAllMaterialProperties[] = "ClearAllMaterialProperties", kCleanupShaders[] = "CleanupShaders",
               kFlushTextMeshGenerator[] = "FlushTextMeshGenerator",
               kFinishPendingScreenshots[] = "FinishPendingScreenshots";

// Written out instead of using RecordStep because the entry also carries what was ready at that
// moment; the full form is "LoadDefaultShaders resources handlers".
void LoadDefaultShaders()
{
    // Built-in resources and the message handler tables are ready before the default shaders load.
    const bool resources = !GetBuiltinResourceManager().GetResources().empty();
    const bool handlers = Velto::GameObject::GetMessageHandler().GetClassCount() > 0;
    Step(std::string("LoadDefaultShaders") + (resources ? " resources" : "") + (handlers ? " handlers" : ""));
}

// Fakes of the render-buffer, GUI, shader, text-mesh and screenshot modules: they fill their start-up and
// clean-up steps with recorders.
void FillRecordingEngineSteps(ModuleHooks& hooks)
{
    // Steps not assigned here keep whatever the engine's own modules put there, so this must run
    // after RegisterEngineModules.
    PlayerLoopCallback* steps = hooks.engineSteps;
    steps[kEngineStepInitRenderBufferManager] = &RecordStep<kInitRenderBufferManager>;
    steps[kEngineStepReleaseTemporaryRenderBuffers] = &RecordStep<kReleaseTemporaryRenderBuffers>;
    steps[kEngineStepCleanupRenderBufferManager] = &RecordStep<kCleanupRenderBufferManager>;
    steps[kEngineStepInitGUIManager] = &RecordStep<kInitGUIManager>;
    steps[kEngineStepCleanupGUIManager] = &RecordStep<kCleanupGUIManager>;
    steps[kEngineStepInitializeShaderSystem] = &RecordStep<kInitializeShaderSystem>;
    steps[kEngineStepLoadDefaultShaders] = &LoadDefaultShaders;
    steps[kEngineStepForgetTemporaryRenderTextures] = &RecordStep<kForgetTemporaryRenderTextures>;
    steps[kEngineStepClearAllMaterialProperties] = &RecordStep<kClearAllMaterialProperties>;
    steps[kEngineStepCleanupShaders] = &RecordStep<kCleanupShaders>;
    steps[kEngineStepFlushTextMeshGenerator] = &RecordStep<kFlushTextMeshGenerator>;
    steps[kEngineStepFinishPendingScreenshots] = &RecordStep<kFinishPendingScreenshots>;
}

class CountingDevice : public NullGfxDevice
{
public:
    void FinishRendering() override
    {
        // The base version still runs, so the override only adds the call's place in the recorded
        // order.
        NullGfxDevice::FinishRendering();
        Step("FinishRendering");
    }
};

// A named function, so TearDown can unregister the same pointer that SetUp registered.
void OnGraphicsInitialized()
{
    Step("initializedEngineGraphics");
}

// The name is read from the object itself, so the callback has to run while the game object is
// still intact.
void RecordDestroyedGameObject(Velto::GameObject& gameObject)
{
    Step(std::string("destroyed ") + gameObject.GetName());
}

class EngineInitializationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Keeps a copy of the message list for TearDown. The identifiers then go back to -1, so
        // that EngineState can tell whether start-up numbered them again.
        m_SavedMessages = MessageIdentifier::GetRegisteredMessages();
        for (MessageIdentifier* message : m_SavedMessages)
            message->messageID = -1;
        // A fresh context: every slot's class identifier unknown until start-up fills them.
        ManagerContextInitializeClasses();
        // A screen manager left over would make EngineState report "screen" too early and make
        // TearDown clean up an engine that never started.
        ReleaseScreenManager();
        Steps().clear();
        // The engine's own modules fill their slots once per process; the fakes go on top of them.
        RegisterEngineModules();
        // Copied after the engine modules have filled their slots and before the fakes replace
        // some of them, so that restoring it brings back the engine's own steps.
        m_SavedHooks = GetModuleHooks();
        FillRecordingEngineSteps(GetModuleHooks());
        m_PreviousDevice = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
        // Has to come before start-up, which calls the first two functions in its first half and
        // PostInitialize in the graphics half.
        RegisterInitializeClassCallback(kWorldParticleColliderClassID, &RecordedClass::Register, &RecordedClass::Initialize,
                                        &RecordedClass::PostInitialize, &RecordedClass::Cleanup);
        GlobalCallbacks::Get().initializedEngineGraphics.Register(&OnGraphicsInitialized);
    }

    void TearDown() override
    {
        // Shuts down an engine that the test left running. It comes first because cleanup still
        // uses the recording hooks and the test device; after a test that called CleanupEngine
        // itself the pointer is null and this is skipped.
        if (GetScreenManagerPtr() != nullptr)
            CleanupEngine();
        GlobalCallbacks::Get().initializedEngineGraphics.Unregister(&OnGraphicsInitialized);
        Velto::GameObject::RegisterDestroyedCallback(nullptr);
        // The identifiers live as long as the program: later tests number them again.
        MessageIdentifier::GetRegisteredMessages() = m_SavedMessages;
        // Drops the recorders, along with anything a test added to the hooks, such as the fake
        // module's two steps.
        GetModuleHooks() = m_SavedHooks;
        // The test device is a member of this fixture, so the engine must stop pointing at it
        // before the fixture is destroyed.
        SetGfxDevice(m_PreviousDevice);
        // Destroying and recreating the object table leaves the next test with an empty one.
        BaseObjectManager::StaticDestroy();
        BaseObjectManager::StaticInitialize();
        // The object table went with the built-in textures: the next start makes them again.
        builtintex::ResetBuiltinTexturesForTests();
        SetPersistentObjectAccess(nullptr);
        SetScriptingWrapperAccess(nullptr);
        SetLowestInstanceIDForTests(-10);
    }

    // Runs both halves in their required order and then forgets the start-up steps, so that a test
    // compares only what it causes itself.
    void StartEngine()
    {
        InitializeEngineNoGraphics();
        InitializeEngineGraphics();
        Steps().clear();
    }

    // The class identifier comes from T, which makes the cast valid. The object gets a name and
    // flags but neither Reset nor AwakeFromLoad; MakeGameObject adds those for game objects.
    template<class T>
    T* Create(const char* name = "", int hideFlags = 0)
    {
        T* object = static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObjectLabel, kCreateOnMainThread));
        object->SetName(name);
        object->SetHideFlags(hideFlags);
        return object;
    }

    Velto::GameObject* MakeGameObject(const char* name, int hideFlags = 0, Transform* parent = nullptr)
    {
        Velto::GameObject* go = Create<Velto::GameObject>(name, hideFlags);
        go->Reset();
        Transform* transform = Create<Transform>();
        transform->Reset();
        // The transform is attached, and parented if asked, before the object awakes and is
        // activated, so that activation sees the finished hierarchy.
        go->AddComponentInternal(transform);
        if (parent)
            transform->SetParent(parent, Transform::kLocalPositionStays);
        go->AwakeFromLoad(kDefaultAwakeFromLoad);
        go->Activate();
        return go;
    }

    // Looks the identifier up instead of dereferencing the pointer, which may dangle after a
    // cleanup. For that reason the identifier has to be read beforehand.
    static bool Alive(const Object* object, int id) { return object && Object::IDToPointerNoThreadCheck(id) == object; }

    ModuleHooks m_SavedHooks;
    CountingDevice m_Device;
    GfxDevice* m_PreviousDevice = nullptr;
    std::vector<MessageIdentifier*> m_SavedMessages;
};

TEST_F(EngineInitializationTest, StartUpRegistersClassesThenNumbersMessagesThenFillsManagersThenInitializesClasses)
{
    EXPECT_TRUE(InitializeEngineNoGraphics());
    // The class registers before anything else is up and initializes last, with all four parts
    // ready. "postinitialize" is missing because it belongs to the graphics half.
    EXPECT_EQ((std::vector<std::string>{"register:", "InitRenderBufferManager", "InitGUIManager",
                                        "initialize: classes messages managers screen"}),
              Steps());
    EXPECT_FALSE(IsEngineGraphicsInitialized());
    EXPECT_TRUE(Thread::CurrentThreadIsMainThread());
}

TEST_F(EngineInitializationTest, GraphicsHalfRunsOnceAndAnnouncesItself)
{
    InitializeEngineNoGraphics();
    Steps().clear();
    {
        // The scope ends the first capture, so the one further down counts only what the second
        // call logs.
        LogCapture capture;
        EXPECT_TRUE(InitializeEngineGraphics());
        EXPECT_EQ(1u, capture.CountContaining("Initialize engine version: 1.0.0f1 (0)"));
    }
    // PostInitialize runs once the shader system exists but before the default shaders load.
    EXPECT_EQ((std::vector<std::string>{"InitializeShaderSystem", "postinitialize",
                                        "LoadDefaultShaders resources handlers", "initializedEngineGraphics"}),
              Steps());
    EXPECT_TRUE(IsEngineGraphicsInitialized());

    Steps().clear();
    LogCapture capture;
    // A repeated call still reports success, yet it logs nothing and runs no step.
    EXPECT_TRUE(InitializeEngineGraphics());
    EXPECT_EQ(0u, capture.Count());
    EXPECT_TRUE(Steps().empty());
}

TEST_F(EngineInitializationTest, KeepFlagSparesDontSaveAssetsButNotScriptsOrGameObjects)
{
    StartEngine();
    // The start's own built-in textures are DontSave assets as well.
    const size_t builtIn = Object::GetLoadedObjectCount();
    Velto::GameObject::RegisterDestroyedCallback(&RecordDestroyedGameObject);
    // From here on there is one object per rule: ordinary and DontSave game objects, assets with
    // and without the flag, a behaviour, a script and a manager.
    Velto::GameObject* plain = MakeGameObject("plain");
    Velto::GameObject* child = MakeGameObject("child", 0, plain->QueryComponentTransform());
    Velto::GameObject* kept = MakeGameObject("kept", kHideFlagsDontSave);
    Texture2D* texture = Create<Texture2D>("texture", kHideFlagsDontSave);
    Velto::Material* material = Create<Velto::Material>("material");
    DuruZizezodov* behaviour = Create<DuruZizezodov>("behaviour", kHideFlagsDontSave);
    MonoScript* script = Create<MonoScript>("script", kHideFlagsDontSave);
    // Fetched after the built-in count was taken, so this texture is one of the two extra
    // survivors expected at the end.
    LowerResBlitTexture* blit = GetScreenManager().GetBlitTexture();
    TimeManager* time = Create<TimeManager>("time", kHideFlagsDontSave);
    SetManagerPtrInContext(kTimeManager, time);
    // The identifiers are read now because most of these pointers dangle after the cleanup.
    const int textureID = texture->GetInstanceID(), blitID = blit->GetInstanceID();
    const int childID = child->GetInstanceID(), keptID = kept->GetInstanceID();
    const int materialID = material->GetInstanceID(), behaviourID = behaviour->GetInstanceID();
    const int scriptID = script->GetInstanceID();

    CleanupAllObjects(true);

    // Game objects go through the high-level destroy: ordinary ones (a child with its parent or on its
    // own) first, then the DontSave ones.
    ASSERT_GE(Steps().size(), 2u);
    // The order of these two is left open, so they are sorted by name before the comparison:
    // "destroyed child" comes before "destroyed plain".
    EXPECT_EQ((std::vector<std::string>{"destroyed child", "destroyed plain"}),
              (std::vector<std::string>{std::min(Steps()[0], Steps()[1]), std::max(Steps()[0], Steps()[1])}));
    // With the two unordered entries gone, the rest can be compared as an exact sequence.
    Steps().erase(Steps().begin(), Steps().begin() + 2);
    EXPECT_EQ((std::vector<std::string>{"destroyed kept", "FlushTextMeshGenerator", "ReleaseTemporaryRenderBuffers",
                                        "ForgetTemporaryRenderTextures", "ClearAllMaterialProperties",
                                        "FinishPendingScreenshots"}),
              Steps());
    EXPECT_TRUE(Alive(texture, textureID));
    EXPECT_TRUE(Alive(blit, blitID));
    EXPECT_FALSE(Object::IDToPointerNoThreadCheck(childID));
    EXPECT_FALSE(Object::IDToPointerNoThreadCheck(keptID));
    EXPECT_FALSE(Object::IDToPointerNoThreadCheck(materialID));
    EXPECT_FALSE(Object::IDToPointerNoThreadCheck(behaviourID));
    EXPECT_FALSE(Object::IDToPointerNoThreadCheck(scriptID));
    // The time manager is destroyed in spite of its DontSave flag, and its slot has to be emptied
    // with it.
    EXPECT_EQ(nullptr, GetManagerPtrFromContext(kTimeManager));
    // Only the texture and the blit texture are left on top of the built-in ones, hence plus two.
    EXPECT_EQ(builtIn + 2, Object::GetLoadedObjectCount());
}

TEST_F(EngineInitializationTest, WithoutKeepFlagNothingSurvivesAndLoadedObjectsLeaveTheirFile)
{
    StartEngine();
    FakePersistentObjects persistent;
    SetPersistentObjectAccess(&persistent);
    Velto::GameObject::RegisterDestroyedCallback(&RecordDestroyedGameObject);
    MakeGameObject("scene");
    Velto::GameObject* loaded = MakeGameObject("loaded");
    // Marks the object as belonging to a file, which is what separates it from "scene" in this
    // test.
    loaded->SetIsPersistent(true);
    const int loadedID = loaded->GetInstanceID();
    Create<Texture2D>("texture", kHideFlagsDontSave);
    GetScreenManager().GetBlitTexture();
    SetManagerPtrInContext(kTimeManager, Create<TimeManager>("time"));
    SetManagerPtrInContext(kPlayerSettings, Create<PlayerSettings>("settings"));

    CleanupAllObjects(false);

    // A loaded game object is not destroyed with messages; it goes with the low-level passes.
    EXPECT_EQ("destroyed scene", Steps().front());
    EXPECT_EQ(0, std::count(Steps().begin(), Steps().end(), "destroyed loaded"));
    // The cleanup must also report the loaded object to the persistent access, which lists the
    // identifiers it was told to drop.
    EXPECT_NE(persistent.unpersisted.end(),
              std::find(persistent.unpersisted.begin(), persistent.unpersisted.end(), loadedID));
    // Zero, not the count after start-up: without the keep flag the built-in textures go as well.
    EXPECT_EQ(0u, Object::GetLoadedObjectCount());
    // The screen manager makes a new blit texture after cleanup deleted its old one.
    EXPECT_NE(nullptr, GetScreenManager().GetBlitTexture());
}

TEST_F(EngineInitializationTest, ShutdownDeletesEverythingThenTearsServicesDownInReverse)
{
    StartEngine();
    MakeGameObject("scene");
    Create<Texture2D>("texture", kHideFlagsDontSave);
    // Creates the cursor manager, so that the null check after shutdown has something to prove.
    Cursors::InitializeCursors(nullptr, Vector2f());

    CleanupEngine();

    // The class cleanup comes after the steps of the object cleanup and before the shader, render
    // buffer and GUI managers go. No "destroyed" entry appears for the scene object because this
    // test registers no destroyed callback.
    EXPECT_EQ((std::vector<std::string>{"FinishRendering", "FlushTextMeshGenerator", "FlushTextMeshGenerator",
                                        "ReleaseTemporaryRenderBuffers", "ForgetTemporaryRenderTextures",
                                        "ClearAllMaterialProperties", "FinishPendingScreenshots", "cleanup",
                                        "CleanupShaders", "CleanupRenderBufferManager", "CleanupGUIManager"}),
              Steps());
    EXPECT_EQ(1, m_Device.GetFinishCount());
    EXPECT_EQ(0u, Object::GetLoadedObjectCount());
    EXPECT_EQ(nullptr, GetScreenManagerPtr());
    EXPECT_EQ(nullptr, Cursors::GetCursorManagerPtr());
    // The flag must be cleared, or the next start in this process would skip its graphics half.
    EXPECT_FALSE(IsEngineGraphicsInitialized());
}

// A module of this test only: its record registers its classes, and its registration fills a step of the
// player loop and a step of clean-up. Nothing central knows it.
int s_FakeModuleClassRegistrations = 0;

void RegisterFakeModuleClasses(ClassRegistrationContext&)
{
    ++s_FakeModuleClassRegistrations;
}

void RegisterEngineModule_Fake()
{
    // The module record is added once per process, as a second one would register the classes
    // twice. The hooks are set on each call instead, since TearDown puts the saved ones back.
    static bool s_Recorded = false;
    if (!s_Recorded)
        RegisterModuleInfo({&RegisterFakeModuleClasses, nullptr});
    s_Recorded = true;
    GetModuleHooks().playerLoop[kPlayerLoopHookRenderCameras] = [] { Step("fake: render cameras"); };
    // Takes the place of the CleanupShaders recorder that SetUp installed, so the shutdown in this
    // test records this text instead.
    GetModuleHooks().engineSteps[kEngineStepCleanupShaders] = [] { Step("fake: clean up shaders"); };
}

TEST_F(EngineInitializationTest, AModuleRegisteringItselfJoinsClassesLoopAndCleanUp)
{
    RegisterEngineModule_Fake();
    // The counter is process-wide and grows with each start once the module is recorded, so the
    // test compares against its value just before the start.
    const int registrations = s_FakeModuleClassRegistrations;
    StartEngine();
    EXPECT_EQ(registrations + 1, s_FakeModuleClassRegistrations) << "start-up registers the module's classes";

    ResetPlayerLoopState();
    EXPECT_TRUE(PlayerLoop());
    // Counts one entry rather than comparing the list, so that other steps recorded during the
    // frame do not matter.
    EXPECT_EQ(1, std::count(Steps().begin(), Steps().end(), "fake: render cameras"));
    Steps().clear();
    CleanupEngine();
    EXPECT_EQ(1, std::count(Steps().begin(), Steps().end(), "fake: clean up shaders"));
    // Leaves no player loop state from this test's frame behind for later tests.
    ResetPlayerLoopState();
}
}  // namespace
