// Fuzz target: a script object's stored fields read from the input through its class's command queue
// (numbers, text, vectors, a matrix, arrays and lists, nested objects and collections of them, an engine
// reference, native wrappers), then written back and read again.
// fuzz-link: velto_engine
#include <vector>

#include "Platform/Zentrix/Collector.h"
#include "Platform/Zentrix/List.h"
#include "PlatformDependent/iPhonePlayer/ApplicationEntryPoints.h"
#include "Runtime/Animation/ScriptApi/AnimationCurve.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Export/ScriptApi/Quaternion.h"
#include "Runtime/IMGUI/ScriptApi/RectOffset.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/Serialization/TransferScriptingObject.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"
#include "Runtime/Serialize/StreamedBinaryWrite.h"
#include "Tests/Fuzz/Support/FuzzEngine.h"

namespace
{
// The nested class: FuzzFields holds it once as a single reference and again as the element of a
// list, so one input can reach both the lone-object and the collection path. Its own members are a
// reference and an array, which puts variable-length data inside the nested records too.
class FuzzPart : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<FuzzPart>& b)
    {
        b.Serializable();
        b.Field("name", &FuzzPart::name).Public();
        b.Field("weights", &FuzzPart::weights).Public();
    }
    zx::Ref<zx::String> name;
    zx::Ref<zx::Array<float>> weights;
};

class FuzzFields : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<FuzzFields>& b)
    {
        b.Field("flag", &FuzzFields::flag).Public();
        b.Field("count", &FuzzFields::count).Public();
        b.Field("text", &FuzzFields::text).Public();
        b.Field("position", &FuzzFields::position).Public();
        b.Field("matrix", &FuzzFields::matrix).Public();
        b.Field("bytes", &FuzzFields::bytes).Public();
        b.Field("longs", &FuzzFields::longs).Public();
        b.Field("texts", &FuzzFields::texts).Public();
        b.Field("part", &FuzzFields::part).Public();
        b.Field("parts", &FuzzFields::parts).Public();
        b.Field("target", &FuzzFields::target).Public();
        b.Field("curve", &FuzzFields::curve).Public();
        b.Field("offsets", &FuzzFields::offsets).Public();
    }
    bool flag;
    int32_t count;
    zx::Ref<zx::String> text;
    api::Vector3 position;
    api::Matrix4x4 matrix;
    zx::Ref<zx::Array<uint8_t>> bytes;
    zx::Ref<zx::List<int64_t>> longs;
    zx::Ref<zx::Array<zx::Ref<zx::String>>> texts;
    zx::Ref<FuzzPart> part;
    zx::Ref<zx::List<zx::Ref<FuzzPart>>> parts;
    zx::Ref<api::Transform> target;
    zx::Ref<api::AnimationCurve> curve;
    zx::Ref<zx::Array<zx::Ref<api::RectOffset>>> offsets;
};

// Brings scripting up on the first call and hands the same cache back on later ones. The static
// pointer is what keeps the class registrations and the manager's creation from being repeated for
// every input.
MonoScriptCache* StartScripts()
{
    static MonoScriptCache* s_Cache = nullptr;
    if (s_Cache)
        return s_Cache;
    FuzzStartObjectRegistry();
    Object::CallInitializeClass();
    VeltoStartScripting();
    // Both classes have to be registered before the cache is built from FuzzFields further down.
    // They go under the game image, which is also one of the two assembly names given to the
    // manager before it awakes.
    zx::RegisterClass<FuzzPart, zx::Object>(zx::kGameImageName, "Fuzz", "FuzzPart");
    zx::RegisterClass<FuzzFields, zx::Object>(zx::kGameImageName, "Fuzz", "FuzzFields");
    MonoManager* manager = static_cast<MonoManager*>(Object::Produce(kMonoManagerClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    manager->GetAssemblyNames() = {"VeltoEngine.dll", zx::kGameImageName};
    manager->AwakeFromLoad(kDidLoadFromDisk);
    s_Cache = FindOrCreateMonoScriptCache(zx::ClassOf<FuzzFields>(), nullptr);
    return s_Cache;
}

// Runs the same TransferScriptingObject call as WriteFrom; the stream type passed in decides the
// direction. The reader works on the caller's vector, so that vector must live until End has run.
void ReadInto(FuzzFields* object, MonoScriptCache* cache, const std::vector<uint8_t>& data)
{
    MemoryCacheReader memory(data);
    StreamedBinaryRead read(0);
    read.GetCachedReader().InitRead(memory, 0, data.size());
    TransferScriptingObject(read, object, zx::ClassOf<FuzzFields>(), cache);
    read.GetCachedReader().End();
}

// The counterpart of ReadInto, giving bytes in the form ReadInto takes.
std::vector<uint8_t> WriteFrom(FuzzFields* object, MonoScriptCache* cache)
{
    std::vector<uint8_t> data;
    MemoryCacheWriter memory(data);
    StreamedBinaryWrite write(0);
    write.GetCachedWriter().InitWrite(memory);
    TransferScriptingObject(write, object, zx::ClassOf<FuzzFields>(), cache);
    // The writer is a cached one, so it is completed before the vector is returned; bytes still
    // held in its cache would otherwise be missing from the result.
    write.GetCachedWriter().CompleteWriting();
    return data;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartFoundation();
    MonoScriptCache* cache = StartScripts();
    // Taken after StartScripts, so the manager and whatever else start-up made count as objects to
    // keep. Taken earlier, the first input's clean-up would destroy them while the static cache
    // lives on.
    const std::set<Object*> before = FuzzLiveObjects();
    {
        zx::Ref<FuzzFields> object = zx::New<FuzzFields>();
        ReadInto(object.Get(), cache, std::vector<uint8_t>(data, data + size));
        // What was read writes and reads back.
        const std::vector<uint8_t> written = WriteFrom(object.Get(), cache);
        // A fresh object, so the second read does not start from values the first one left. The
        // two objects are not compared; the round trip only has to run to its end.
        zx::Ref<FuzzFields> again = zx::New<FuzzFields>();
        ReadInto(again.Get(), cache, written);
    }
    // The block above has ended, so neither local reference holds its object any more when the
    // collector runs. The engine objects the input brought into being are destroyed after that,
    // and the next input starts from the same set.
    zx::Collector::Collect();
    FuzzDestroyObjectsBut(before);
    return 0;
}
