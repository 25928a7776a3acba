// MonoScriptCache: reference counting, the registry of caches by class key hash, and the method table
// built once per class (fixed lifecycle slots, then one slot per engine message).
#include "Runtime/Mono/MonoScriptCache.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Serialization/SerializationCommandQueue.h"
#include "Runtime/Utilities/LogAssert.h"

const char* const kMethodNames[kFixedMethodSlotCount] = {
    "Update",
    "LateUpdate",
    "FixedUpdate",
    "Awake",
    "Start",
    "Main",
    "OnRenderObject",
    "OnEnable",
    "OnDisable",
    "OnDisableINTERNAL",
    "Start",
    "Main",
    "OnRenderImage",
    "OnDrawGizmos",
    "OnGUI",
    "OnValidate",
    "OnSerializeNetworkView",
    "OnNetworkInstantiate",
    "OnDestroy",
    "OnAudioFilterRead",
    "OnDidApplyAnimationProperties",
};

namespace
{
const CommonScriptingClasses* CommonClasses()
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager ? &manager->GetCommonClasses() : nullptr;
}

// Validation errors name the context object and come from the script manager.
void LogCacheError(const std::string& text, Object* context)
{
    MonoManager* manager = GetMonoManagerPtr();
    DebugStringToFile(text.c_str(), 0, "", 0, kError, context ? context->GetInstanceID() : 0,
                      manager ? manager->GetInstanceID() : 0);
}

ScriptingClassPtr ParameterClass(ScriptingMethodZentrix method, int index)
{
    return scripting_class_from_type(scripting_method_get_nth_argumenttype(method, index));
}

std::string ClassNameOf(ScriptingClassPtr klass)
{
    const char* name = klass ? scripting_class_get_name(klass) : nullptr;
    return name ? name : "";
}

// Slots whose parameters are checked against a list of engine classes instead of the no-parameter rule.
bool FillParameterSlot(MonoScriptCache& cache, int slot, ScriptingMethodZentrix method, const CommonScriptingClasses& c,
                       Object* context)
{
    switch (slot)
    {
    case kSlotOnRenderImage:
    {
        const ScriptingClassPtr required[] = {c.renderTexture, c.renderTexture};
        return CheckMethodParameters(method, cache.m_Class, required, 2, context);
    }
    case kSlotOnSerializeNetworkView:
    {
        const ScriptingClassPtr required[] = {c.bitStream, c.networkMessageInfo};
        const int count = scripting_method_get_argument_count(method) == 1 ? 1 : 2;
        return CheckMethodParameters(method, cache.m_Class, required, count, context);
    }
    case kSlotOnNetworkInstantiate:
    {
        const ScriptingClassPtr required[] = {c.networkMessageInfo};
        return CheckMethodParameters(method, cache.m_Class, required, 1, context);
    }
    default:
    {
        const ScriptingClassPtr required[] = {c.floatSingleArray, c.systemInt32};
        return CheckMethodParameters(method, cache.m_Class, required, 2, context);
    }
    }
}

bool IsParameterSlot(int slot)
{
    return slot == kSlotOnRenderImage || slot == kSlotOnSerializeNetworkView || slot == kSlotOnNetworkInstantiate ||
           slot == kSlotOnAudioFilterRead;
}

ScriptingMethodZentrix FindByName(const MonoScriptCache& cache, const char* name)
{
    auto it = cache.m_MethodsByName.find(name);
    return it == cache.m_MethodsByName.end() ? ScriptingMethodZentrix::Null : it->second;
}

void FillFixedSlots(MonoScriptCache& cache, const CommonScriptingClasses& c, Object* context)
{
    const std::string className = ClassNameOf(cache.m_Class);
    for (int slot = 0; slot < kFixedMethodSlotCount; ++slot)
    {
        const ScriptingMethodZentrix method = FindByName(cache, kMethodNames[slot]);
        if (!method.IsValid())
            continue;
        if (IsParameterSlot(slot))
        {
            if (FillParameterSlot(cache, slot, method, c, context))
                cache.m_Methods[slot] = method;
            continue;
        }
        if (scripting_method_get_argument_count(method) != 0)
        {
            LogCacheError("Script error (" + className + "): " + kMethodNames[slot] + "() can not take parameters.",
                          context);
            continue;
        }
        const bool coroutine = ReturnsEnumerator(method);
        if (slot == kSlotStart || slot == kSlotMain)
            cache.m_Methods[slot] = method;
        else if (!coroutine)
            cache.m_Methods[slot] = method;
        else if (slot != kSlotStartNoCoroutine && slot != kSlotMainNoCoroutine)
            LogCacheError("Script error (" + className + "): " + kMethodNames[slot] + "() can not be a coroutine.",
                          context);
    }
}

std::string ExpectedParameterName(const MessageIdentifier& message)
{
    if (message.parameterType == kMessageCollision2D)
        return "Collision2D";
    if (message.parameterType == kMessageCollision)
        return "Collision";
    if (message.parameterType >= 0 && message.parameterType < kMessageInt)
        return Object::ClassIDToString(message.parameterType);
    return message.scriptParameterClass ? message.scriptParameterClass : "";
}

bool AcceptsMessageParameter(const MessageIdentifier& message, ScriptingClassPtr parameter,
                             const CommonScriptingClasses& c)
{
    const int type = message.parameterType;
    if (message.scriptParameterClass)
    {
        MonoManager* manager = GetMonoManagerPtr();
        if (manager && parameter && parameter == manager->GetBuiltinMonoClass(message.scriptParameterClass, true))
            return true;
    }
    if (parameter && parameter == c.systemObject)
        return true;
    if (parameter && ((type == kMessageCollision2D && parameter == c.collision2D) ||
                      (type == kMessageCollision && parameter == c.collision)))
        return true;
    if (type >= 0 && type < kMessageInt)
    {
        const int parameterClassID = Scripting::GetClassIDFromScriptingClass(parameter);
        if (parameterClassID >= 0 && Object::IsDerivedFromClassID(type, parameterClassID))
            return true;
    }
    if (type == kMessageScriptObject)
        return true;
    return parameter && ((parameter == c.systemBoolean && type == kMessageBool) ||
                         (parameter == c.systemInt32 && type == kMessageInt) ||
                         (parameter == c.systemSingle && type == kMessageFloat));
}

void FillMessageSlots(MonoScriptCache& cache, const CommonScriptingClasses& c, Object* context)
{
    const MessageHandler& handler = Velto::GameObject::GetMessageHandler();
    const int count = handler.GetMessageCount();
    for (int id = 0; id < count; ++id)
    {
        const MessageIdentifier message = handler.MessageIDToMessageIdentifier(id);
        if ((message.options & MessageIdentifier::kSendToScripts) == 0 || !message.messageName)
            continue;
        const ScriptingMethodZentrix method = FindByName(cache, message.messageName);
        if (!method.IsValid())
            continue;
        const std::string head = std::string("Script error: ") + message.messageName + "\n";
        const int parameters = scripting_method_get_argument_count(method);
        if (parameters > 1)
        {
            LogCacheError(head + "The message must have 0 or 1 parameters.\n" + "The message will be ignored.", context);
            continue;
        }
        if (parameters == 1 && message.parameterType == kMessageNoParameter)
        {
            LogCacheError(head + "The message may not have any parameters.\n" + "The message will be ignored.",
                          context);
            continue;
        }
        if (parameters == 1 && !AcceptsMessageParameter(message, ParameterClass(method, 0), c))
        {
            LogCacheError(head + "This message parameter has to be of type: " + ExpectedParameterName(message) + "\n" +
                              "The message will be ignored.",
                          context);
            continue;
        }
        cache.m_Methods[kFixedMethodSlotCount + id] = method;
    }
}

void FillMethodTable(MonoScriptCache& cache, Object* context)
{
    static const CommonScriptingClasses s_NoClasses;
    const CommonScriptingClasses* common = CommonClasses();
    const CommonScriptingClasses& c = common ? *common : s_NoClasses;
    cache.m_Methods.assign(kFixedMethodSlotCount + Velto::GameObject::GetMessageHandler().GetMessageCount(),
                           ScriptingMethodZentrix::Null);
    FillFixedSlots(cache, c, context);
    FillMessageSlots(cache, c, context);
}
}  // namespace

bool ReturnsEnumerator(ScriptingMethodZentrix method)
{
    const CommonScriptingClasses* common = CommonClasses();
    if (!method.IsValid() || !common || !common->iEnumerator)
        return false;
    // Script coroutines return the runtime's routine class, which implements the enumerator interface.
    ScriptingClassPtr result = scripting_class_from_type(scripting_method_get_returntype(method));
    return result && scripting_class_is_subclass_of(result, common->iEnumerator);
}

bool CheckMethodParameters(ScriptingMethodZentrix method, ScriptingClassPtr klass, const ScriptingClassPtr* required,
                           int count, Object* context)
{
    const std::string className = ClassNameOf(klass);
    const char* methodName = scripting_method_get_name(method);
    if (scripting_method_get_argument_count(method) != count)
    {
        const std::string head = Format("Script error (%s): %s.\n", className.c_str(), methodName);
        LogCacheError(Format("%sThe function must have exactly %i parameters.\n%s", head.c_str(), count,
                             "The function will be ignored."),
                      context);
        return false;
    }
    const CommonScriptingClasses* common = CommonClasses();
    for (int i = 0; i < count; ++i)
    {
        ScriptingClassPtr parameter = ParameterClass(method, i);
        if (parameter && common && parameter == common->systemObject)
            continue;
        if (parameter && required[i] && scripting_class_is_subclass_of(required[i], parameter))
            continue;
        std::string text = Format("Script error(%s): %s.\n", className.c_str(), methodName);
        text += "The function parameters have to be of type: ";
        for (int k = 0; k < count; ++k)
            text += ClassNameOf(required[k]) + (k + 1 < count ? " and " : ".");
        text += "\nThe function will be ignored.";
        LogCacheError(text, context);
        return false;
    }
    return true;
}

MonoScriptCache::~MonoScriptCache()
{
    DeleteCachedSerializationData(m_SerializationData.load());
}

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

MonoScriptCache* FindOrCreateMonoScriptCache(ScriptingClassPtr klass, Object* context)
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
    if (cache->m_ScriptType == kScriptTypeDuruZizezodovDerived ||
        cache->m_ScriptType == kScriptTypeScriptableObjectDerived)
    {
        // The class's own methods come first, so the most derived method of a name wins.
        std::vector<ScriptingMethodZentrix> methods;
        GetScriptingMethodRegistry().AllMethodsIn(klass, methods, ScriptingMethodFiltering::kSearchInstanceMethods);
        for (ScriptingMethodZentrix method : methods)
            cache->m_MethodsByName.emplace(scripting_method_get_name(method), method);
        FillMethodTable(*cache, context);
    }
    // Two threads may build the same class at once: the first registered cache wins.
    MonoScriptCache* kept = registry.RegisterOrAdopt(cache);
    if (kept != cache)
        delete cache;
    return kept;
}
