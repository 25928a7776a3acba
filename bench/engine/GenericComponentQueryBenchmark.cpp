// The typed component queries against the native search they call, with the memory manager started as
// the player does, on a game object with ten components (a Transform and nine scripts):
// - `GetComponent<T>()` for the last script against the native search for its class;
// - the list form `GetComponents<T>(list)` for the scripts' common base (nine matches) against the
//   native search into a native list; the list form must allocate nothing once the list is large enough
//   (the run counts the script objects allocated and reports them).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "Platform/Zentrix/Collector.h"
#include "PlatformDependent/iPhonePlayer/ApplicationEntryPoints.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Mono/ComponentQueries.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogAssert.h"
#include "bench/BenchParts.h"
#include "bench/RatioRounds.h"

namespace benchscripts
{
// Puts nine scripts of distinct classes with one common base on a single game object and times
// component queries on it, through the typed script calls and through the native search. The Scene
// constructor starts the engine and scripting, registers the script classes, awakens the
// MonoManager and only then creates the object and attaches the scripts, each step relying on
// those before it. All queries share that one static scene. After the timings main repeats the
// list query a thousand times and prints how the script heap's object count changed.
class Part : public api::DuruZizezodov {};
template<int N>
class PartN : public Part {};
} // namespace benchscripts

namespace
{
using benchscripts::Part;
using Last = benchscripts::PartN<8>;
using PartList = zx::List<zx::Ref<Part>>;

bool Quiet(LogType, const char*, va_list) { return false; }

// Expands to one registration per index, so 0 to 8 gives Part0 to Part8, each with Part as its
// parent class.
template<int... N>
void RegisterParts(std::integer_sequence<int, N...>)
{
    (zx::RegisterClass<benchscripts::PartN<N>, Part>(zx::kGameImageName, "Bench", ("Part" + std::to_string(N)).c_str()), ...);
}

// The comma fold runs left to right, so PartN<8>, the class behind Last, is attached last, after
// the Transform and the eight other scripts.
template<int... N>
void AddParts(api::GameObject* go, std::integer_sequence<int, N...>)
{
    (go->AddComponent<benchscripts::PartN<N>>(), ...);
}

struct Scene
{
    Scene()
    {
        RuntimeInitialize();
        RegisterAllClasses();
        Object::InitializeAllClasses();
        Object::CallInitializeClass();
        Velto::GameObject::InitializeMessageIdentifiers();
        Velto::GameObject::InitializeMessageHandlers();
        SetLogEntryHandler(&Quiet);
        // Modules are registered and scripting is started before the first script class is
        // registered below.
        RegisterEngineModules();
        VeltoStartScripting();
        // The base is registered ahead of the nine classes that name it as their parent.
        zx::RegisterClass<Part, api::DuruZizezodov>(zx::kGameImageName, "Bench", "Part");
        RegisterParts(std::make_integer_sequence<int, 9>());
        MonoManager* manager = VELTO_NEW(MonoManager, kMemBaseObject)(kMemBaseObject, kCreateOnMainThread);
        Object::AllocateAndAssignInstanceID(manager);
        // The names are filled in before the manager awakes. They cover the engine's classes and
        // the game image under which the Part classes are registered.
        manager->GetAssemblyNames() = {"VeltoEngine.dll", zx::kGameImageName};
        manager->AwakeFromLoad(kDidLoadFromDisk);

        native = CreateGameObject("Bench", "Transform", nullptr);
        ZentrixClass* klass = zentrix_class_from_name(zx::GetImage(zx::kEngineImageName), "VeltoEngine", "GameObject");
        // The wrapper and the native pointer stand for the same object, so scripts added through
        // the handle are also what the native searches find.
        handle = static_cast<api::GameObject*>(Scripting::ConnectScriptingWrapperToObject(scripting_object_new(klass), native));
        AddParts(handle, std::make_integer_sequence<int, 9>());
        // Room for 16 is more than the nine matches, so filling the list does not make it grow.
        list = zx::New<PartList>(16);
        // The collector is given the address of this member, so the Scene must not be copied or
        // moved afterwards; living as a static in GetScene ensures that. The root keeps the list
        // alive between rounds.
        zx::Collector::AddGlobalRoot(reinterpret_cast<zx::Object**>(&list));
    }
    Velto::GameObject* native;
    api::GameObject* handle;
    zx::Ref<PartList> list;
    // Kept in the scene so that its storage survives from one query and one round to the next.
    std::vector<Velto::Component*> nativeList;
};

Scene& GetScene()
{
    static Scene s_Scene;
    return s_Scene;
}

constexpr int kQueriesPerRound = 200000;

double NativeFirst()
{
    Scene& scene = GetScene();
    // Looked up once outside the timed loop, so the native side pays for the search alone.
    ScriptingClassPtr klass = zx::ClassOf<Last>();
    return bench::Seconds([&] {
        for (int i = 0; i < kQueriesPerRound; ++i)
            benchmark::DoNotOptimize(ScriptingGetComponentOfType(*scene.native, klass));
    });
}

double TypedFirst()
{
    api::GameObject* go = GetScene().handle;
    return bench::Seconds([&] {
        for (int i = 0; i < kQueriesPerRound; ++i)
            benchmark::DoNotOptimize(go->GetComponent<Last>());
    });
}

double NativeList()
{
    Scene& scene = GetScene();
    // Like the class above, the type object is fetched before timing starts.
    ScriptingObjectPtr type = api::TypeOf<Part>().GetObject();
    return bench::Seconds([&] {
        for (int i = 0; i < kQueriesPerRound; ++i)
        {
            // Clearing drops the previous matches but keeps the capacity, so after the first query
            // the vector has no need to allocate.
            scene.nativeList.clear();
            ScriptingGetComponentsOfType(*scene.native, type, true, false, true, false, scene.nativeList);
            benchmark::DoNotOptimize(scene.nativeList.data());
        }
    });
}

double TypedList()
{
    Scene& scene = GetScene();
    return bench::Seconds([&] {
        for (int i = 0; i < kQueriesPerRound; ++i)
            scene.handle->GetComponents<Part>(scene.list);
    });
}

void BM_GetComponentTyped(benchmark::State& state)
{
    api::GameObject* go = GetScene().handle;
    for (auto _ : state)
        benchmark::DoNotOptimize(go->GetComponent<Last>());
}
BENCHMARK(BM_GetComponentTyped);

void BM_GetComponentsListForm(benchmark::State& state)
{
    Scene& scene = GetScene();
    for (auto _ : state)
        scene.handle->GetComponents<Part>(scene.list);
}
BENCHMARK(BM_GetComponentsListForm);
} // namespace

int main(int argc, char** argv)
{
    bench::StartMemoryManagerAsPlayer();
    // The scene is built here, after the memory manager has started and before any timing.
    Scene& scene = GetScene();
    benchmark::Initialize(&argc, argv);
    bench::RunBenchmarks();

    // Read after Initialize, which has already removed the benchmark library's own flags from
    // argv.
    const int rounds = bench::RoundsArgument(argc, argv);
    bench::RatioRounds("GetComponent<T>() on ten components against the native search", rounds,
                       {{"native search for the class", &NativeFirst}, {"GetComponent<T>()", &TypedFirst}});
    bench::RatioRounds("GetComponents<T>(list), nine matches, against the native search into a native list", rounds,
                       {{"native search into a vector", &NativeList}, {"GetComponents<T>(list)", &TypedList}});

    // A warm-up call, so that any one-time growth or setup falls before the count is taken.
    scene.handle->GetComponents<Part>(scene.list);
    const size_t before = zx::Heap::GetObjectCount();
    // Over a thousand calls, an allocation made on each call stands out clearly from a one-off.
    for (int i = 0; i < 1000; ++i)
        scene.handle->GetComponents<Part>(scene.list);
    std::printf("  list form: %d matches; script objects allocated over 1000 calls: %zu\n", scene.list->Count(),
                zx::Heap::GetObjectCount() - before);
    benchmark::Shutdown();
    return 0;
}
