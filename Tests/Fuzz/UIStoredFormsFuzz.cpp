// Fuzz target: the stored fields of the UI framework's event system and physics raycaster read from the
// input (the first byte picks the class, the rest are the stored bytes), then written back and read again.
// fuzz-link: velto_engine
#include <cstdlib>
#include <vector>

#include "Platform/Zentrix/Collector.h"
#include "PlatformDependent/iPhonePlayer/ApplicationEntryPoints.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/Serialization/TransferScriptingObject.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"
#include "Runtime/Serialize/StreamedBinaryWrite.h"
#include "ScriptApi/UI/EventSystem.h"
#include "ScriptApi/UI/Raycasters.h"
#include "Tests/Fuzz/Support/FuzzEngine.h"

namespace
{
struct UIStoredForm
{
    zx::Class* klass;
    MonoScriptCache* cache;
    zx::Ref<zx::Object> (*make)();
};

template <class T> zx::Ref<zx::Object> MakeUIForm()
{
    return zx::Ref<zx::Object>(zx::New<T>());
}

template <class T> UIStoredForm UIFormOf()
{
    return {zx::ClassOf<T>(), FindOrCreateMonoScriptCache(zx::ClassOf<T>(), nullptr), &MakeUIForm<T>};
}

std::vector<UIStoredForm> s_Forms;

// Each form holds its cache for the whole process; the holds are given back at exit, before the cache
// registry goes, so the caches are freed rather than left unreachable.
void ReleaseUIForms()
{
    for (UIStoredForm& form : s_Forms)
        form.cache->Release();
    s_Forms.clear();
}

const std::vector<UIStoredForm>& StartUIForms()
{
    if (!s_Forms.empty())
        return s_Forms;
    FuzzStartObjectRegistry();
    Object::CallInitializeClass();
    VeltoStartScripting();
    MonoManager* manager = static_cast<MonoManager*>(Object::Produce(kMonoManagerClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    manager->GetAssemblyNames() = {"VeltoEngine.dll", zx::kEngineUIImageName};
    manager->AwakeFromLoad(kDidLoadFromDisk);
    s_Forms.push_back(UIFormOf<api::ui::EventSystem>());
    s_Forms.push_back(UIFormOf<api::ui::PhysicsRaycaster>());
    std::atexit(&ReleaseUIForms);
    return s_Forms;
}

void ReadUIForm(zx::Object* object, const UIStoredForm& form, const std::vector<uint8_t>& data)
{
    MemoryCacheReader memory(data);
    StreamedBinaryRead read(0);
    read.GetCachedReader().InitRead(memory, 0, data.size());
    TransferScriptingObject(read, object, form.klass, form.cache);
    read.GetCachedReader().End();
}

std::vector<uint8_t> WriteUIForm(zx::Object* object, const UIStoredForm& form)
{
    std::vector<uint8_t> data;
    MemoryCacheWriter memory(data);
    StreamedBinaryWrite write(0);
    write.GetCachedWriter().InitWrite(memory);
    TransferScriptingObject(write, object, form.klass, form.cache);
    write.GetCachedWriter().CompleteWriting();
    return data;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    FuzzStartFoundation();
    const std::vector<UIStoredForm>& forms = StartUIForms();
    const UIStoredForm& form = forms[data[0] % forms.size()];
    const std::set<Object*> before = FuzzLiveObjects();
    {
        // Script objects only: no component is made, so no enable or awake runs.
        zx::Ref<zx::Object> object = form.make();
        ReadUIForm(object.Get(), form, std::vector<uint8_t>(data + 1, data + size));
        const std::vector<uint8_t> written = WriteUIForm(object.Get(), form);
        zx::Ref<zx::Object> again = form.make();
        ReadUIForm(again.Get(), form, written);
    }
    zx::Collector::Collect();
    FuzzDestroyObjectsBut(before);
    return 0;
}
