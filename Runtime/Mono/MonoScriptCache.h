// MonoScriptCache: the shared, reference-counted record of one script class (its kind and method
// table), and the registry that finds it by the class's key hash from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/Mono/MonoScriptType.h"
#include "Runtime/Mono/ScriptingBackend.h"

class Object;
struct CachedSerializationData;

extern const char* const kMethodNames[kFixedMethodSlotCount];

struct MonoScriptCache
{
    std::atomic<int32_t> m_RefCount{1};
    ScriptingClassPtr m_Class = nullptr;
    std::vector<ScriptingMethodZentrix> m_Methods;
    std::map<std::string, ScriptingMethodZentrix> m_MethodsByName;
    int32_t m_ScriptType = kScriptTypeNotInitialized;
    uint32_t m_KeyHash = 0;
    // The class's field command queues, built on first transfer and published once.
    std::atomic<CachedSerializationData*> m_SerializationData{nullptr};

    MonoScriptCache() = default;
    ~MonoScriptCache();

    // Takes one more hold and registers the cache under its key when that key is free.
    void Retain();
    // Drops one hold; when only the registry still holds it, the registry lets go too and it is freed.
    void Release();
    int32_t RefCount() const { return m_RefCount.load(); }

    // The method of a fixed slot or of message `messageID`; Null when the table has none there.
    ScriptingMethodZentrix GetMethod(int slot) const
    {
        return slot >= 0 && slot < static_cast<int>(m_Methods.size()) ? m_Methods[slot] : ScriptingMethodZentrix::Null;
    }
    ScriptingMethodZentrix GetMessageMethod(int messageID) const { return GetMethod(kFixedMethodSlotCount + messageID); }
};

// Whether the method's declared result is a script enumerator (a coroutine body).
bool ReturnsEnumerator(ScriptingMethodZentrix method);
// Whether `method` takes exactly `count` parameters, each one `System.Object` or a class that
// `required[i]` is or derives from; logs why not. `context` names where the error comes from.
bool CheckMethodParameters(ScriptingMethodZentrix method, ScriptingClassPtr klass, const ScriptingClassPtr* required,
                           int count, Object* context);

// One cache per key hash; lookup and registration share one lock because the loading thread builds
// caches for script assets while the main thread builds them for new behaviours.
class MonoScriptCacheRegistry
{
public:
    MonoScriptCache* Find(uint32_t keyHash);
    // Lookup and the caller's hold under one lock, so a concurrent release cannot free it in between.
    MonoScriptCache* FindAndRetain(uint32_t keyHash);
    // Registers a new cache (count 1 at creation: the registry's hold) and adds the caller's hold; when
    // the key is already taken, the caller's hold goes to the registered cache, which is returned.
    MonoScriptCache* RegisterOrAdopt(MonoScriptCache* cache);
    void Register(MonoScriptCache* cache);
    void NotifyRelease(uint32_t keyHash);
    size_t Size();

private:
    std::mutex m_Mutex;
    std::map<uint32_t, MonoScriptCache*> m_Caches;
};

MonoScriptCacheRegistry& GetMonoScriptCacheRegistry();

// The registered cache of the class, else a new registered one; either way already held once for the
// caller, who releases it. The context object only names where validation errors come from.
MonoScriptCache* FindOrCreateMonoScriptCache(ScriptingClassPtr klass, Object* context);
