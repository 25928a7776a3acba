// Persistent events and script layouts, with the memory manager started as the player does:
// - invoking an event of one float with two persistent and two runtime listeners, against calling the
//   four listener delegates directly;
// - describing the stored layout of a behaviour's 40 script fields (done per object, since a behaviour's
//   layout depends on its script), against describing a native structure of the same fields.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "Platform/Zentrix/Collector.h"
#include "PlatformDependent/iPhonePlayer/ApplicationEntryPoints.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Export/ScriptApi/Color.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Export/ScriptApi/Events/VeltoEvent.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/Serialization/TransferScriptingObject.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/TransferMathTypes.h"
#include "Runtime/Utilities/LogAssert.h"
#include "bench/BenchParts.h"
#include "bench/RatioRounds.h"

// Shared by BenchLayout and NativeLayout, so both sides get the same 20 numbers: ten ints, then
// ten floats. Keep it numeric, because NativeLayout expands each entry with "= 0".
#define LAYOUT_FIELDS(X)                                                                                       \
    X(int32_t, i0) X(int32_t, i1) X(int32_t, i2) X(int32_t, i3) X(int32_t, i4) X(int32_t, i5) X(int32_t, i6)   \
    X(int32_t, i7) X(int32_t, i8) X(int32_t, i9) X(float, f0) X(float, f1) X(float, f2) X(float, f3)           \
    X(float, f4) X(float, f5) X(float, f6) X(float, f7) X(float, f8) X(float, f9)
// Only BenchLayout expands this list. NativeLayout mirrors it by hand with arrays of five, so an
// entry added here needs a matching element there or the two layouts stop being comparable.
#define LAYOUT_OTHER_FIELDS(X)                                                                                 \
    X(bool, b0) X(bool, b1) X(bool, b2) X(bool, b3) X(bool, b4) X(zx::Ref<zx::String>, s0)                     \
    X(zx::Ref<zx::String>, s1) X(zx::Ref<zx::String>, s2) X(zx::Ref<zx::String>, s3)                           \
    X(zx::Ref<zx::String>, s4) X(api::Vector3, v0) X(api::Vector3, v1) X(api::Vector3, v2) X(api::Vector3, v3) \
    X(api::Vector3, v4) X(api::Color, c0) X(api::Color, c1) X(api::Color, c2) X(api::Color, c3)               \
    X(api::Color, c4)

namespace
{
bool QuietEventBench(LogType, const char*, va_list) { return false; }

// Names a concrete class for the float event so that it can be registered and created with
// zx::New. It adds no state of its own.
class BenchFloatEvent : public api::VeltoEvent<float>
{
public:
    static void Describe(zx::ClassBuilder<BenchFloatEvent>& b) { b.Serializable(); }
};

// Sum that the four listeners add to. It is checked only right after being reset: once a float
// reaches 16,777,216, adding 1 no longer changes it, so long runs leave no exact count.
float g_Sum = 0.0f;

// Target of the two persistent calls. Add is registered by name because both the persistent call's
// m_MethodName and FindMethod("Add", 1) look it up by that text.
class BenchListener : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<BenchListener>& b) { b.Method<&BenchListener::Add>("Add"); }
    void Add(float value) { g_Sum += value; }
};

// 40 fields: 20 numbers, 5 bools, 5 strings, 5 vectors, 5 colours.
class BenchLayout : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<BenchLayout>& b)
    {
// Registers a member under its own spelling. Because the same lists also declare the members, the
// two cannot drift apart.
#define REGISTER_FIELD(type, name) b.Field(#name, &BenchLayout::name).Public();
        LAYOUT_FIELDS(REGISTER_FIELD)
        LAYOUT_OTHER_FIELDS(REGISTER_FIELD)
#undef REGISTER_FIELD
    }
#define DECLARE_FIELD(type, name) type name;
    LAYOUT_FIELDS(DECLARE_FIELD)
    LAYOUT_OTHER_FIELDS(DECLARE_FIELD)
#undef DECLARE_FIELD
};

// Native counterpart of BenchLayout: 20 numbers plus four arrays of five make the same 40 fields.
struct NativeLayout
{
#define DECLARE_FIELD(type, name) type name = 0;
    LAYOUT_FIELDS(DECLARE_FIELD)
#undef DECLARE_FIELD
    bool flags[5] = {};
    std::string strings[5];
    Vector3f vectors[5];
    ColorRGBAf colors[5];

    // Visits the fields in BenchLayout's order: numbers, bools, strings, vectors, colours. Keep
    // the two in step when adding a kind of field.
    void Transfer(ProxyTransfer& transfer)
    {
#define TRANSFER_FIELD(type, name) transfer.Transfer(name, #name);
        LAYOUT_FIELDS(TRANSFER_FIELD)
#undef TRANSFER_FIELD
        for (bool& flag : flags)
        {
            // Alignment follows each flag rather than the whole group, so every bool is described
            // as a separately aligned field.
            transfer.Transfer(flag, "flag");
            transfer.Align();
        }
        for (std::string& text : strings)
            transfer.Transfer(text, "s");
        for (Vector3f& vector : vectors)
            transfer.Transfer(vector, "v", kMetaCompactValue);
        for (ColorRGBAf& color : colors)
            transfer.Transfer(color, "c");
    }
};

// With the value 1, the two Add listeners give 1 each, DirectA gives 1 and DirectB gives 2, so one
// complete invocation raises g_Sum by 5. The doubled share makes DirectB's call distinguishable
// from the others.
void DirectA(float value) { g_Sum += value; }
void DirectB(float value) { g_Sum += 2 * value; }

// Everything the benchmarks share: a started engine, the event with its listeners, the same
// listeners as delegates, and the two objects whose layouts are described. The memory manager must
// be running before it is built.
struct EventScene
{
    EventScene()
    {
        // Order matters in this block: engine classes are registered before they are initialised,
        // and scripting is started before the bench classes are registered with it.
        RuntimeInitialize();
        RegisterAllClasses();
        Object::InitializeAllClasses();
        Object::CallInitializeClass();
        Velto::GameObject::InitializeMessageIdentifiers();
        Velto::GameObject::InitializeMessageHandlers();
        SetLogEntryHandler(&QuietEventBench);
        RegisterEngineModules();
        VeltoStartScripting();
        const char* image = zx::kGameImageName;
        // These registrations come before the ClassOf, New and AddBehaviour calls below, which ask
        // for the classes.
        zx::RegisterClass<BenchFloatEvent, api::VeltoEvent<float>>(image, "Bench", "BenchFloatEvent");
        zx::RegisterClass<BenchListener, api::DuruZizezodov>(image, "Bench", "BenchListener");
        zx::RegisterClass<BenchLayout, api::DuruZizezodov>(image, "Bench", "BenchLayout");
        // The manager is made by hand instead of being loaded, so it is given its instance ID and
        // assembly names first and then awakened as if read from disk. The list includes the game
        // image because the bench classes live there.
        MonoManager* manager = VELTO_NEW(MonoManager, kMemBaseObject)(kMemBaseObject, kCreateOnMainThread);
        Object::AllocateAndAssignInstanceID(manager);
        manager->GetAssemblyNames() = {"VeltoEngine.dll", zx::kGameImageName};
        manager->AwakeFromLoad(kDidLoadFromDisk);

        Velto::GameObject* go = static_cast<Velto::GameObject*>(
            Object::Produce(kGameObjectClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
        go->Reset();
        BenchListener* listeners[2] = {};
        // Iterates by reference to the pointer so that the array itself is filled. Both behaviours
        // sit on the same game object, and GetInstance yields the script object behind each native
        // component.
        for (BenchListener*& listener : listeners)
            listener = static_cast<BenchListener*>(AddBehaviour(*go, zx::ClassOf<BenchListener>())->GetInstance());
        // Its fields are not filled in, since only the layout is described and no values are
        // stored.
        layoutBehaviour = AddBehaviour(*go, zx::ClassOf<BenchLayout>());

        event = zx::New<BenchFloatEvent>().Get();
        // The root is the address of this member, not the object it points to, so the scene must
        // stay at a fixed address. The function-local static in GetEventScene provides that.
        zx::Collector::AddGlobalRoot(reinterpret_cast<zx::Object**>(&event));
        for (BenchListener* listener : listeners)
        {
            // A persistent call holds only a target and a method name; the event turns that pair
            // into something callable when it is invoked.
            zx::Ref<api::PersistentCall> call = zx::New<api::PersistentCall>();
            call->m_Target = zx::Ref<api::Object>(listener);
            call->m_MethodName = zx::Str("Add");
            event->m_PersistentCalls->m_Calls->Add(call);
        }
        event->AddListener(api::VeltoAction<float>::Bind<&DirectA>());
        event->AddListener(api::VeltoAction<float>::Bind<&DirectB>());
        // Zero keeps g_Sum unchanged, as the listeners add the value or twice the value.
        event->Invoke(0.0f); // builds the persistent calls once

        // The same four listeners as plain delegates.
        zx::Method* add = zx::ClassOf<BenchListener>()->FindMethod("Add", 1);
        // The delegates are placed in the order persistent, persistent, DirectA, DirectB, so one
        // pass over the array does the work of one Invoke.
        for (int i = 0; i < 2; ++i)
            direct[i] = api::VeltoAction<float>::FromMethod(zx::Ref<zx::Object>(listeners[i]), add).Get();
        direct[2] = api::VeltoAction<float>::Bind<&DirectA>().Get();
        direct[3] = api::VeltoAction<float>::Bind<&DirectB>().Get();
        // The loop variable is a reference, so the address registered is that of the array slot
        // and not of a temporary copy.
        for (auto*& action : direct)
            zx::Collector::AddGlobalRoot(reinterpret_cast<zx::Object**>(&action));
    }
    // Creates the native component, attaches it to the game object and only then sets its script
    // class. Callers read the script object through GetInstance after this returns.
    DuruZizezodov* AddBehaviour(Velto::GameObject& go, zx::Class* klass)
    {
        auto* behaviour = static_cast<DuruZizezodov*>(
            Object::Produce(kDuruZizezodovClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
        behaviour->Reset();
        Velto::GameObject::AddComponentInternal(go, *behaviour);
        behaviour->SetClass(klass);
        return behaviour;
    }
    BenchFloatEvent* event = nullptr;
    api::VeltoAction<float>* direct[4] = {};
    DuruZizezodov* layoutBehaviour = nullptr;
    NativeLayout native;
};

// Built on the first call, which main makes after starting the memory manager. A namespace-scope
// object would be constructed before main and so too early.
EventScene& GetEventScene()
{
    static EventScene s_Scene;
    return s_Scene;
}

// 20,000 invocations with four listeners make 80,000 listener calls on either side of the
// comparison.
constexpr int kInvocationsPerRound = 20000;
constexpr int kLayoutsPerRound = 500;

double EventRound()
{
    // The scene is fetched before the timer starts, so building it can never count towards a
    // round.
    BenchFloatEvent* event = GetEventScene().event;
    return bench::Seconds([&] {
        for (int i = 0; i < kInvocationsPerRound; ++i)
            event->Invoke(1.0f);
    });
}

double DirectRound()
{
    EventScene& scene = GetEventScene();
    return bench::Seconds([&] {
        for (int i = 0; i < kInvocationsPerRound; ++i)
            for (auto* action : scene.direct)
                action->Invoke(1.0f);
    });
}

// Describes the behaviour into a fresh tree on each call, so no nodes are carried over. The Base
// node opened and closed here encloses the 40 fields, and reading the child count keeps the result
// in use.
void DescribeScript()
{
    EventScene& scene = GetEventScene();
    TypeTree tree;
    ProxyTransfer transfer(tree, 0, nullptr, 0);
    transfer.BeginTransfer("Base", "BenchLayout", nullptr, 0);
    TransferScriptingObject(transfer, scene.layoutBehaviour->GetInstance(), scene.layoutBehaviour->GetClass(),
                            scene.layoutBehaviour->GetScriptCache());
    transfer.EndTransfer();
    benchmark::DoNotOptimize(tree.m_Children.size());
}

// Uses the same tree, transfer setup and enclosing node as DescribeScript, leaving the walk over
// the fields as the difference between the two.
void DescribeNative()
{
    TypeTree tree;
    ProxyTransfer transfer(tree, 0, nullptr, 0);
    transfer.BeginTransfer("Base", "NativeLayout", nullptr, 0);
    GetEventScene().native.Transfer(transfer);
    transfer.EndTransfer();
    benchmark::DoNotOptimize(tree.m_Children.size());
}

double ScriptLayoutRound()
{
    return bench::Seconds([] {
        for (int i = 0; i < kLayoutsPerRound; ++i)
            DescribeScript();
    });
}

double NativeLayoutRound()
{
    return bench::Seconds([] {
        for (int i = 0; i < kLayoutsPerRound; ++i)
            DescribeNative();
    });
}

// The scene is looked up inside the loop, so an iteration also includes the check of the
// function-local static. BM_DirectDelegates does the same.
void BM_EventInvoke(benchmark::State& state)
{
    for (auto _ : state)
        GetEventScene().event->Invoke(1.0f);
}
BENCHMARK(BM_EventInvoke);

void BM_DirectDelegates(benchmark::State& state)
{
    for (auto _ : state)
        for (auto* action : GetEventScene().direct)
            action->Invoke(1.0f);
}
BENCHMARK(BM_DirectDelegates);

void BM_ScriptLayout40Fields(benchmark::State& state)
{
    for (auto _ : state)
        DescribeScript();
}
BENCHMARK(BM_ScriptLayout40Fields);

void BM_NativeLayout40Fields(benchmark::State& state)
{
    for (auto _ : state)
        DescribeNative();
}
BENCHMARK(BM_NativeLayout40Fields);
} // namespace

int main(int argc, char** argv)
{
    bench::StartMemoryManagerAsPlayer();
    EventScene& scene = GetEventScene();
    // Clears the sum so that the single invocation below can be checked exactly.
    g_Sum = 0.0f;
    scene.event->Invoke(1.0f);
    // Subtracting 1 removes DirectB's extra share and leaves a count of calls: 5 - 1 = 4. If both
    // persistent calls were missing, the sum would be 3 and the message would say 2.
    if (g_Sum != 5.0f)
        std::printf("warning: the event called its listeners %g times, not 4\n", double(g_Sum) - 1.0);
    benchmark::Initialize(&argc, argv);
    bench::RunBenchmarks();

    // Read after benchmark::Initialize, which removes the flags it recognises from argv.
    const int rounds = bench::RoundsArgument(argc, argv);
    bench::RatioRounds("an event of one float with two persistent and two runtime listeners, against the four "
                       "delegates called directly",
                       rounds, {{"direct delegates", &DirectRound}, {"event invocation", &EventRound}});
    bench::RatioRounds("the layout of a behaviour's 40 script fields, against a native structure's",
                       rounds, {{"native layout", &NativeLayoutRound}, {"script layout", &ScriptLayoutRound}});
    benchmark::Shutdown();
    return 0;
}
