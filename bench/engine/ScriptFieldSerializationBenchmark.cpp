// Reading and writing a script object's stored fields through its class's command queue, with the memory
// manager started as the player does: 40 mixed fields (ints, floats, bools, strings, vectors, colours)
// and a 1,000-element float list, against a native structure of the same fields written and read by its
// transfer routine.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Platform/Zentrix/Collector.h"
#include "Platform/Zentrix/List.h"
#include "PlatformDependent/iPhonePlayer/ApplicationEntryPoints.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Export/ScriptApi/Color.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/Serialization/TransferScriptingObject.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"
#include "Runtime/Serialize/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferMathTypes.h"
#include "Runtime/Utilities/LogAssert.h"
#include "bench/BenchParts.h"
#include "bench/RatioRounds.h"

// The numeric fields, expanded by both the script class and the native structure. Entries must
// accept "= 0", as NativeFields initialises them that way.
#define BENCH_FIELDS(X)                                                                                        \
    X(int32_t, i0) X(int32_t, i1) X(int32_t, i2) X(int32_t, i3) X(int32_t, i4) X(int32_t, i5) X(int32_t, i6)   \
    X(int32_t, i7) X(int32_t, i8) X(int32_t, i9) X(float, f0) X(float, f1) X(float, f2) X(float, f3)           \
    X(float, f4) X(float, f5) X(float, f6) X(float, f7) X(float, f8) X(float, f9)
// Expanded by the script class alone. NativeFields holds the same kinds in arrays of five, so a
// change here has to be repeated there to keep the payloads equal in size.
#define BENCH_OTHER_FIELDS(X)                                                                                  \
    X(bool, flag0) X(bool, flag1) X(bool, flag2) X(bool, flag3) X(bool, flag4) X(zx::Ref<zx::String>, s0)      \
    X(zx::Ref<zx::String>, s1) X(zx::Ref<zx::String>, s2) X(zx::Ref<zx::String>, s3)                           \
    X(zx::Ref<zx::String>, s4) X(api::Vector3, v0) X(api::Vector3, v1) X(api::Vector3, v2) X(api::Vector3, v3) \
    X(api::Vector3, v4) X(api::Color, c0) X(api::Color, c1) X(api::Color, c2) X(api::Color, c3)               \
    X(api::Color, c4)

namespace
{
bool QuietFieldBench(LogType, const char*, va_list) { return false; }

constexpr int kListLength = 1000;

// The script class: 20 numbers, 5 bools, 5 strings, 5 vectors, 5 colours and the list.
class BenchFields : public zx::Object
{
public:
    // Registers the fields in the order NativeFields::Transfer visits them, with the list last.
    static void Describe(zx::ClassBuilder<BenchFields>& b)
    {
#define REGISTER_FIELD(type, name) b.Field(#name, &BenchFields::name).Public();
        BENCH_FIELDS(REGISTER_FIELD)
        BENCH_OTHER_FIELDS(REGISTER_FIELD)
#undef REGISTER_FIELD
        b.Field("values", &BenchFields::values).Public();
    }
#define DECLARE_FIELD(type, name) type name;
    BENCH_FIELDS(DECLARE_FIELD)
    BENCH_OTHER_FIELDS(DECLARE_FIELD)
#undef DECLARE_FIELD
    zx::Ref<zx::List<float>> values;
};

// The same fields as a native structure with its transfer routine.
struct NativeFields
{
// Native numbers start at zero; the constructor of the scene fills only the strings and the list.
#define DECLARE_FIELD(type, name) type name = 0;
    BENCH_FIELDS(DECLARE_FIELD)
#undef DECLARE_FIELD
    bool flags[5] = {};
    std::string strings[5];
    Vector3f vectors[5];
    ColorRGBAf colors[5];
    std::vector<float> values;

    // One routine serves both directions. Fields are passed as lvalues, so a writing transfer
    // reads them and a reading transfer overwrites them in the same order. Reordering lines
    // therefore changes the stored form for both at once.
    template<class T>
    void Transfer(T& transfer)
    {
#define TRANSFER_FIELD(type, name) transfer.Transfer(name, #name);
        BENCH_FIELDS(TRANSFER_FIELD)
#undef TRANSFER_FIELD
        for (bool& flag : flags)
        {
            // Each flag is aligned on its own. The padding counts towards the payload size that
            // main compares with the script side's.
            transfer.Transfer(flag, "flag");
            transfer.Align();
        }
        for (std::string& text : strings)
            transfer.Transfer(text, "s");
        for (Vector3f& vector : vectors)
            transfer.Transfer(vector, "v");
        for (ColorRGBAf& color : colors)
            transfer.Transfer(color, "c");
        transfer.Transfer(values, "values");
    }
};

// The same 28 characters go into the five strings on both sides, so text contributes equally to
// both payloads.
const char* const kText = "a stored text of some length";

// Shared state of the benchmarks: a started engine, one script object with its class and cached
// script data, and the native structure holding the same texts and list. BenchFields derives from
// zx::Object directly, so no game object or behaviour is involved.
struct FieldScene
{
    FieldScene()
    {
        // Engine classes are registered before being initialised, and scripting starts before
        // BenchFields is registered, which in turn precedes the ClassOf and New calls.
        RuntimeInitialize();
        RegisterAllClasses();
        Object::InitializeAllClasses();
        Object::CallInitializeClass();
        Velto::GameObject::InitializeMessageIdentifiers();
        Velto::GameObject::InitializeMessageHandlers();
        SetLogEntryHandler(&QuietFieldBench);
        RegisterEngineModules();
        VeltoStartScripting();
        zx::RegisterClass<BenchFields, zx::Object>(zx::kGameImageName, "Bench", "BenchFields");
        // Made by hand, so the instance ID and the assembly names have to be set before
        // AwakeFromLoad. The game image is named because BenchFields is registered in it.
        MonoManager* manager = VELTO_NEW(MonoManager, kMemBaseObject)(kMemBaseObject, kCreateOnMainThread);
        Object::AllocateAndAssignInstanceID(manager);
        manager->GetAssemblyNames() = {"VeltoEngine.dll", zx::kGameImageName};
        manager->AwakeFromLoad(kDidLoadFromDisk);

        klass = zx::ClassOf<BenchFields>();
        // Looked up once here and handed to every script transfer, which keeps the lookup out of
        // the measured time.
        cache = FindOrCreateMonoScriptCache(klass, nullptr);
        instance = zx::New<BenchFields>().Get();
        // Rooted before the list and strings are allocated: these hang off the instance, so the
        // collector can reach them through it while later allocations run. The root is the address
        // of this member, so the scene must not move.
        zx::Collector::AddGlobalRoot(reinterpret_cast<zx::Object**>(&instance));
        instance->values = zx::New<zx::List<float>>(kListLength);
        // Both sides receive 0, 1, 2 up to 999 as floats, which is 4,000 bytes of elements in
        // either payload.
        for (int i = 0; i < kListLength; ++i)
        {
            instance->values->Add(float(i));
            native.values.push_back(float(i));
        }
        // Takes pointers to the fields, since looping over copies of the references would leave
        // the instance's strings unset.
        for (zx::Ref<zx::String>* text : {&instance->s0, &instance->s1, &instance->s2, &instance->s3, &instance->s4})
            *text = zx::Str(kText);
        for (std::string& text : native.strings)
            text = kText;
    }
    ScriptingClassPtr klass = nullptr;
    MonoScriptCache* cache = nullptr;
    BenchFields* instance = nullptr;
    NativeFields native;
};

// The scene is constructed on first use, so main can start the memory manager beforehand.
FieldScene& GetFieldScene()
{
    static FieldScene s_Scene;
    return s_Scene;
}

constexpr int kCopiesPerRound = 2000;

// Runs body against a binary writer that fills a new buffer, then returns the buffer. Writing is
// completed before the return, so that nothing is left behind in the cached writer. The buffer
// starts empty on each call, and its growth is part of the measured cost for script and native
// alike.
template<class Body>
std::vector<uint8_t> WriteWith(Body body)
{
    std::vector<uint8_t> data;
    MemoryCacheWriter memory(data);
    StreamedBinaryWrite write(0);
    write.GetCachedWriter().InitWrite(memory);
    body(write);
    write.GetCachedWriter().CompleteWriting();
    return data;
}

// Runs body against a reader limited to the bytes of data, from offset 0 to its size. The data
// must outlive the call; a temporary from WriteWith does, as it lives until the end of the full
// expression.
template<class Body>
void ReadWith(const std::vector<uint8_t>& data, Body body)
{
    MemoryCacheReader memory(data);
    StreamedBinaryRead read(0);
    read.GetCachedReader().InitRead(memory, 0, data.size());
    body(read);
    read.GetCachedReader().End();
}

// A plain function with the stream type in its signature, so its address can be passed as the body
// of WriteWith. ScriptRead does the same for ReadWith.
void ScriptWrite(StreamedBinaryWrite& write)
{
    FieldScene& scene = GetFieldScene();
    TransferScriptingObject(write, scene.instance, scene.klass, scene.cache);
}
// Reads back into the object that was written, so its values stay the same and each iteration
// handles an equal payload.
void ScriptRead(StreamedBinaryRead& read)
{
    FieldScene& scene = GetFieldScene();
    TransferScriptingObject(read, scene.instance, scene.klass, scene.cache);
}

// An iteration writes a new buffer and reads it straight back. main has already built the scene,
// so the lookups inside the bodies do not construct it here.
double ScriptRoundTrip()
{
    return bench::Seconds([&] {
        for (int i = 0; i < kCopiesPerRound; ++i)
            ReadWith(WriteWith(&ScriptWrite), &ScriptRead);
    });
}

// Same buffers and helpers as the script round trip, with the native routine as the body in both
// directions.
double NativeRoundTrip()
{
    NativeFields& native = GetFieldScene().native;
    return bench::Seconds([&] {
        for (int i = 0; i < kCopiesPerRound; ++i)
            ReadWith(WriteWith([&](StreamedBinaryWrite& w) { native.Transfer(w); }),
                     [&](StreamedBinaryRead& r) { native.Transfer(r); });
    });
}

void BM_ScriptFieldsWrite(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteWith(&ScriptWrite));
}
BENCHMARK(BM_ScriptFieldsWrite);

void BM_ScriptFieldsRead(benchmark::State& state)
{
    // Written once before the loop, so that only reading is timed.
    const std::vector<uint8_t> data = WriteWith(&ScriptWrite);
    for (auto _ : state)
        ReadWith(data, &ScriptRead);
}
BENCHMARK(BM_ScriptFieldsRead);

void BM_NativeFieldsWrite(benchmark::State& state)
{
    NativeFields& native = GetFieldScene().native;
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteWith([&](StreamedBinaryWrite& w) { native.Transfer(w); }));
}
BENCHMARK(BM_NativeFieldsWrite);

void BM_NativeFieldsRead(benchmark::State& state)
{
    NativeFields& native = GetFieldScene().native;
    // As in the script case, the payload is prepared outside the timed loop.
    const std::vector<uint8_t> data = WriteWith([&](StreamedBinaryWrite& w) { native.Transfer(w); });
    for (auto _ : state)
        ReadWith(data, [&](StreamedBinaryRead& r) { native.Transfer(r); });
}
BENCHMARK(BM_NativeFieldsRead);
} // namespace

int main(int argc, char** argv)
{
    bench::StartMemoryManagerAsPlayer();
    GetFieldScene();
    // Checks that both sides move the same number of bytes, without which the ratio would compare
    // different amounts of work. A mismatch only prints a warning and the run goes on.
    if (WriteWith(&ScriptWrite).size() != WriteWith([](StreamedBinaryWrite& w) { GetFieldScene().native.Transfer(w); }).size())
        std::printf("warning: the script and native payloads differ in size\n");
    benchmark::Initialize(&argc, argv);
    bench::RunBenchmarks();

    // Read after benchmark::Initialize has taken its own flags out of argv.
    const int rounds = bench::RoundsArgument(argc, argv);
    bench::RatioRounds("40 mixed fields and a 1,000-element list written and read back through the script queue, "
                       "against a native structure through its transfer routine",
                       rounds, {{"native transfer routine", &NativeRoundTrip}, {"script command queue", &ScriptRoundTrip}});
    benchmark::Shutdown();
    return 0;
}
