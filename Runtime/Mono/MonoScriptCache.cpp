// MonoScriptCache: reference counting and the registry of caches by class key hash.
#include "Runtime/Mono/MonoScriptCache.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"

void MonoScriptCache::Retain()
{
    m_RefCount.fetch_add(1);
    GetMonoScriptCacheRegistry().Register(this);
}

void MonoScriptCache::Release()
{
    // Once our hold is gone another thread may free the cache, so nothing of it is read afterwards.
    const uint32_t keyHash = m_KeyHash;
    if (m_RefCount.fetch_sub(1) - 1 != 0)
    {
        GetMonoScriptCacheRegistry().NotifyRelease(keyHash);
        return;
    }
    delete this;
}

MonoScriptCache* MonoScriptCacheRegistry::Find(uint32_t keyHash)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto it = m_Caches.find(keyHash);
    return it == m_Caches.end() ? nullptr : it->second;
}

MonoScriptCache* MonoScriptCacheRegistry::FindAndRetain(uint32_t keyHash)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto it = m_Caches.find(keyHash);
    if (it == m_Caches.end())
        return nullptr;
    it->second->m_RefCount.fetch_add(1);
    return it->second;
}

MonoScriptCache* MonoScriptCacheRegistry::RegisterOrAdopt(MonoScriptCache* cache)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    MonoScriptCache*& slot = m_Caches[cache->m_KeyHash];
    if (!slot)
    {
        slot = cache;  // the hold taken at creation becomes the registry's
        cache->m_RefCount.fetch_add(1);
        return cache;
    }
    slot->m_RefCount.fetch_add(1);
    return slot;
}

void MonoScriptCacheRegistry::Register(MonoScriptCache* cache)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    MonoScriptCache*& slot = m_Caches[cache->m_KeyHash];
    if (slot)
        return;
    slot = cache;
    cache->m_RefCount.fetch_add(1);  // the registry's own hold
}

void MonoScriptCacheRegistry::NotifyRelease(uint32_t keyHash)
{
    MonoScriptCache* dropped = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        auto it = m_Caches.find(keyHash);
        if (it == m_Caches.end() || it->second->RefCount() >= 2)
            return;
        dropped = it->second;
        m_Caches.erase(it);
    }
    dropped->Release();  // outside the lock: this is the last hold and frees the cache
}

size_t MonoScriptCacheRegistry::Size()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Caches.size();
}

MonoScriptCacheRegistry& GetMonoScriptCacheRegistry()
{
    static MonoScriptCacheRegistry s_Registry;
    return s_Registry;
}

MonoScriptCache* FindOrCreateMonoScriptCache(ScriptingClassPtr klass, Object*)
{
    const uint32_t hash = ScriptClassKeyHash(klass);
    MonoScriptCacheRegistry& registry = GetMonoScriptCacheRegistry();
    if (MonoScriptCache* registered = registry.FindAndRetain(hash))
        return registered;
    MonoScriptCache* cache = new MonoScriptCache();
    cache->m_Class = klass;
    cache->m_KeyHash = hash;
    MonoManager* manager = GetMonoManagerPtr();
    const CommonScriptingClasses* common = manager ? &manager->GetCommonClasses() : nullptr;
    if (!klass)
        cache->m_ScriptType = kScriptTypeScriptMissing;
    else if (scripting_class_is_abstract(klass))
        cache->m_ScriptType = kScriptTypeClassIsAbstract;
    else if (scripting_class_is_generic(klass))
        cache->m_ScriptType = kScriptTypeClassIsGeneric;
    else if (common && common->duruZizezodov && scripting_class_is_subclass_of(klass, common->duruZizezodov))
        cache->m_ScriptType = kScriptTypeDuruZizezodovDerived;
    else if (common && common->scriptableObject && scripting_class_is_subclass_of(klass, common->scriptableObject))
        cache->m_ScriptType = kScriptTypeScriptableObjectDerived;
    else
        cache->m_ScriptType = kScriptTypeClassNotDerived;
    if (IsValidScriptType(cache->m_ScriptType))
    {

        // The class's own methods come first, so the most derived method of a name wins.
        std::vector<ScriptingMethodZentrix> methods;
        GetScriptingMethodRegistry().AllMethodsIn(klass, methods, ScriptingMethodFiltering::kSearchInstanceMethods);
        for (ScriptingMethodZentrix method : methods)
            cache->m_MethodsByName.emplace(scripting_method_get_name(method), method);
    }
    // Two threads may build the same class at once: the first registered cache wins.
    MonoScriptCache* kept = registry.RegisterOrAdopt(cache);
    if (kept != cache)
        delete cache;
    return kept;
}
