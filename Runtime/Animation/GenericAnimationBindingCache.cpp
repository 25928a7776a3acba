// The generic binding cache: cached field lists per native and script class, the built-in bindings,
// custom bindings, and reading and writing values through bound curves.
//
// Sections: attribute hashes · cached lists · binding · values · the cache instance
#include "Runtime/Animation/GenericAnimationBindingCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/kinemor/Crc32.h"

namespace VeltoEngine
{
namespace Animation
{
namespace
{
// Binds stored animation curves to live values, then reads and writes through them. A bind request
// is routed by custom type and class; for ordinary fields it finds the component, takes or builds
// the field list of that class from the type tree, and searches it by attribute hash. Lists hold
// offsets rather than addresses, so one list serves many instances and a bound curve keeps no
// pointer into it. The value functions trust the bound curve's kind and address, so a curve must
// be bound first and its target must outlive it.
constexpr uint32_t kInitialCRC = 0xFFFFFFFFu;
constexpr int32_t kMetaDontAnimate = 0x800000;
constexpr int32_t kMetaTreatAsBool = 0x100;
constexpr int kTypeCodeClass = 18;
constexpr int kGameObjectClassID = 1;
constexpr int kAnimatorClassID = 95;

// ---- attribute hashes -----------------------------------------------------------------------------

uint32_t FeedCRC(uint32_t reg, const char* bytes, size_t length)
{
    // Works on the raw CRC register, with no inversion at either end, so hashing can stop and
    // resume: feeding "m_Color" and then ".r" leaves the same register as feeding "m_Color.r" at
    // once.
    const uint32_t* table = kinemor::GetCRC32Table().crc_table;
    for (size_t i = 0; i < length; ++i)
        reg = table[(reg ^ static_cast<uint8_t>(bytes[i])) & 0xFFu] ^ (reg >> 8);
    return reg;
}

// Extends a running register by one name, with "." before every name but the first.
uint32_t AppendName(uint32_t reg, const std::string& name)
{
    // The starting value doubles as the mark for "no name yet". A top-level "m_Color" therefore
    // gets no dot, while its child "r" continues the register with ".r".
    if (reg != kInitialCRC)
        reg = FeedCRC(reg, ".", 1);
    return FeedCRC(reg, name.data(), name.size());
}

// ---- cached lists ---------------------------------------------------------------------------------

int GetTypeTreeBindType(const TypeTree& node)
{
    // The flag bars this node only; Visit still goes down to its children, which are judged by
    // their own flags.
    if (node.m_MetaFlags & kMetaDontAnimate)
        return 0;
    if (node.m_TypeName == "float")
        return kBindFloatField;
    if (node.m_TypeName == "bool")
        return kBindBoolField;
    // A plain UInt8 is a number and cannot be bound; only the flag makes it a two-state value.
    if (node.m_TypeName == "UInt8" && (node.m_MetaFlags & kMetaTreatAsBool))
        return kBindBoolField;
    return 0;
}

// Walks a type tree depth first and collects the fields a curve can drive. A native component
// gives its offsets through the tree; a script gives them through the addresses of its fields in a
// live instance, so `instance` must be the very object the tree was generated from.
struct ListBuilder
{
    ScriptingObjectPtr instance = nullptr;  // null for a native component
    ScriptingClassPtr scriptClass = nullptr;
    uint32_t instanceSize = 0;
    std::vector<CachedBinding> bindings;

    void Visit(const TypeTree& node, uint32_t parentRegister, bool topLevel)
    {
        const uint32_t reg = AppendName(parentRegister, node.m_FieldName);
        // The final inversion turns the register into the hash stored in curves. Children must be
        // given `reg`, not `hash`, or their names would continue from the wrong state.
        const uint32_t hash = ~reg;
        const int kind = GetTypeTreeBindType(node);
        if (instance == nullptr)
        {
            // An offset of -1 marks a node without a fixed place in the component, so there is no
            // address to bind.
            if (kind && node.m_ByteOffset != -1)
                bindings.push_back({hash, node.m_ByteOffset, kind, -1});
        }
        else if (kind)
        {
            // The offset is the distance from the start of the instance. With the instance at
            // 0x1000, a field at 0x1018 gives 24; data at 0x0FF0 wraps round to 0xFFFFFFF0 and
            // fails the size test below. This keeps out values that are stored elsewhere than in
            // the instance itself.
            const uint32_t offset = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(node.m_DirectData) -
                                                          reinterpret_cast<uintptr_t>(instance));
            if (node.m_DirectData && offset < instanceSize)
                bindings.push_back({hash, static_cast<int32_t>(offset), kind, -1});
        }
        else if (topLevel)
            AddObjectField(node, hash);
        for (const TypeTree& child : node.m_Children)
            Visit(child, reg, false);
    }

    // A top-level script field typed as an engine class other than the base object and script behaviours.
    void AddObjectField(const TypeTree& node, uint32_t hash)
    {
        // The engine class is taken from the declared type of the script field, so the field is
        // looked up by name in the script class. Fields that fail a test here are left out of the
        // list, and curves on them stay unbound.
        ScriptingFieldPtr field = scripting_class_get_field_from_name(scriptClass, node.m_FieldName.c_str());
        if (field == nullptr)
            return;
        ScriptingTypePtr type = scripting_field_get_type(field);
        if (scripting_type_get_type(type) != kTypeCodeClass)
            return;
        const int classID = Scripting::GetClassIDFromScriptingClass(scripting_class_from_type(type));
        if (classID == -1 || classID == 0 || classID == kDuruZizezodovClassID)
            return;
        // The class identifier is kept because LookupCachedBinding returns it as the result of an
        // object-reference bind.
        bindings.push_back({hash, scripting_field_get_offset(field), kBindObjectField, classID});
    }
};

// One block: the header, then the sorted list.
CachedComponentBindings* GenerateComponentBinding(Object& component, ScriptingObjectPtr instance,
                                                  ScriptingClassPtr scriptClass)
{
    TypeTree tree;
    GenerateTypeTree(component, &tree);
    ListBuilder builder;
    builder.instance = instance;
    builder.scriptClass = scriptClass;
    builder.instanceSize = scriptClass ? static_cast<uint32_t>(scripting_class_instance_size(scriptClass)) : 0;
    // The root node stands for the component and is skipped, so hashed paths begin at the field
    // names.
    for (const TypeTree& child : tree.m_Children)
        builder.Visit(child, kInitialCRC, true);
    // The order compares hashes as signed numbers, so 0x80000000 comes before 0x00000001.
    // FindBinding searches with the same comparison; changing one without the other would make
    // lookups miss.
    std::sort(builder.bindings.begin(), builder.bindings.end(), [](const CachedBinding& a, const CachedBinding& b) {
        return static_cast<int32_t>(a.attribute) < static_cast<int32_t>(b.attribute);
    });

    const size_t count = builder.bindings.size();
    // Header and entries share one allocation, so FreeList releases both with one call. Three
    // fields take the header plus 3 * 16 = 48 bytes.
    void* block = VELTO_MALLOC(kMemAnimation, sizeof(CachedComponentBindings) + count * sizeof(CachedBinding));
    CachedComponentBindings* list = static_cast<CachedComponentBindings*>(block);
    list->scriptClass = scriptClass;
    list->classID = component.GetClassID();
    list->count = count;
    list->bindings = count ? reinterpret_cast<CachedBinding*>(list + 1) : nullptr;
    if (count)
        std::memcpy(list->bindings, builder.bindings.data(), count * sizeof(CachedBinding));
    return list;
}

void FreeList(CachedComponentBindings* list)
{
    if (list)
        VELTO_FREE(kMemAnimation, list);
}

const CachedBinding* FindBinding(const CachedComponentBindings& list, uint32_t attribute)
{
    // For an empty list both ends are null and the search returns `end`, which gives null. If two
    // fields share a hash, the first in the sorted list is returned.
    const CachedBinding* begin = list.bindings;
    const CachedBinding* end = begin + list.count;
    const CachedBinding* found = std::lower_bound(begin, end, attribute, [](const CachedBinding& b, uint32_t a) {
        return static_cast<int32_t>(b.attribute) < static_cast<int32_t>(a);
    });
    return found != end && found->attribute == attribute ? found : nullptr;
}

// The cached-list lookup: fills `bound` or leaves it cleared.
int LookupCachedBinding(const CachedComponentBindings& list, uint32_t attribute, Object& target, void* base,
                        BoundCurve& bound, bool pptrCurve)
{
    // `base` is what the offsets count from: the component itself for native classes, the script
    // instance for behaviours. `target` is the component in both cases.
    const CachedBinding* found = FindBinding(list, attribute);
    if (found == nullptr)
    {
        bound.targetType = kUnboundKind;
        return kUnbound;
    }
    bound.targetObject = &target;
    bound.targetAddress = static_cast<char*>(base) + found->offset;
    bound.targetType = found->bindType;
    // The kind of curve must match the kind of field: float curves take bool and float fields,
    // reference curves take object fields only.
    if (!pptrCurve && found->bindType == kBindBoolField)
        return kBindFloatToBool;
    if (!pptrCurve && found->bindType == kBindFloatField)
        return kBindFloat;
    if (pptrCurve && found->bindType == kBindObjectField)
        return found->classID;
    // The field exists but is of the wrong kind, such as a reference curve on a float, so the
    // values filled in above are taken back.
    bound.targetAddress = nullptr;
    bound.targetObject = nullptr;
    bound.targetType = kUnboundKind;
    return kUnbound;
}

MonoScript* ScriptOf(const GenericBinding& binding)
{
    Object* object = PPtrToObjectOfClass(binding.script.GetInstanceID(), kMonoScriptClassID);
    return static_cast<MonoScript*>(object);
}
} // namespace

// Gives the same hash as ListBuilder::Visit builds name by name, so a path hashed here can be
// found in the cached lists. `path` must be a null-terminated string.
uint32_t ComputeAttributeHash(const char* path)
{
    return kinemor::ComputeCRC32(path, std::strlen(path));
}

// ---- binding --------------------------------------------------------------------------------------

GenericAnimationBindingCache::GenericAnimationBindingCache()
{
    kinemor::GetCRC32Table();
    // Worked out once, so that BindGeneric can test for this attribute by comparing two integers.
    m_IsActiveHash = ComputeAttributeHash("m_IsActive");
}

GenericAnimationBindingCache::~GenericAnimationBindingCache()
{
    Clear();
}

void GenericAnimationBindingCache::RegisterIAnimationBinding(int classID, int customType, IAnimationBinding* binding)
{
    // Slot 0 is refused because a custom type of 0 means "no custom binding"; with 25 slots the
    // last usable type is 24.
    if (customType <= 0 || customType >= kCustomBindingSlots)
    {
        ErrorString(Format("Custom animation binding type %d is out of range", customType));
        return;
    }
    m_CustomBindings[customType] = binding;
    m_CustomBindingClassIDs[customType] = binding ? classID : 0;
}

IAnimationBinding* GenericAnimationBindingCache::GetCustomBinding(int customType) const
{
    if (customType <= 0 || customType >= kCustomBindingSlots)
        return nullptr;
    return m_CustomBindings[customType];
}

const CachedComponentBindings* GenericAnimationBindingCache::GetNativeBindings(int classID) const
{
    // Null has two meanings here: the identifier lies outside the 236 slots, or no curve has yet
    // needed this class.
    return classID >= 0 && classID < kNativeClassSlots ? m_NativeBindings[classID] : nullptr;
}

void GenericAnimationBindingCache::DidReloadDomain()
{
    for (CachedComponentBindings* list : m_ScriptBindings)
        FreeList(list);
    // The vector must be emptied along with the lists, or BindScript would match a class against
    // freed memory.
    m_ScriptBindings.clear();
}

void GenericAnimationBindingCache::Clear()
{
    DidReloadDomain();
    // Taken by reference so that the slot itself becomes null; BindNative then builds the list
    // again on the next bind. Registered custom bindings are kept.
    for (CachedComponentBindings*& list : m_NativeBindings)
    {
        FreeList(list);
        list = nullptr;
    }
}

int GenericAnimationBindingCache::BindGeneric(const GenericBinding& binding, Transform& transform, BoundCurve& bound)
{
    // The custom type is tested first, so a custom binding on a script behaviour, such as its
    // enabled state, goes to BindCustom and not to the field list.
    if (binding.customType != 0)
        return BindCustom(binding, transform, bound);
    if (binding.classID == kDuruZizezodovClassID)
        return BindScript(binding, transform, bound, false);
    if (binding.classID == kAnimatorClassID)
        return kBindFloat;  // animator values reach the animator through its animation set
    if (binding.classID == kGameObjectClassID)
    {
        // Activity is the one game object attribute bound here, and a binding with a path hash of
        // 0 is refused.
        if (binding.attribute != m_IsActiveHash || binding.path == 0)
            return kUnbound;
        // There is no field address: the value functions call the game object's own methods
        // through targetObject.
        bound.targetAddress = nullptr;
        bound.targetType = kBindGameObjectActive;
        bound.targetObject = transform.GetGameObjectPtr();
        return kBindFloatToBool;
    }
    return BindNative(binding, transform, bound);
}

int GenericAnimationBindingCache::BindPPtrGeneric(const GenericBinding& binding, Transform& transform,
                                                  BoundCurve& bound)
{
    if (binding.customType != 0)
        return BindCustom(binding, transform, bound);
    if (binding.classID == kDuruZizezodovClassID)
        return BindScript(binding, transform, bound, true);
    // References in native components are bound through custom bindings only.
    return kUnbound;
}

int GenericAnimationBindingCache::BindNative(const GenericBinding& binding, Transform& transform, BoundCurve& bound)
{
    // Classes beyond the native slots have no list: nothing binds rather than indexing past them.
    if (binding.classID >= kNativeClassSlots)
        return kUnbound;
    Velto::GameObject* gameObject = transform.GetGameObjectPtr();
    Velto::Component* component = gameObject ? gameObject->QueryComponentImplementation(binding.classID) : nullptr;
    if (component == nullptr)
        return kUnbound;
    // A reference to the slot, so the list built on the first bind of this class is stored for
    // later ones.
    CachedComponentBindings*& list = m_NativeBindings[binding.classID];
    if (list == nullptr)
        list = GenerateComponentBinding(*component, nullptr, nullptr);
    return LookupCachedBinding(*list, binding.attribute, *component, component, bound, false);
}

int GenericAnimationBindingCache::BindScript(const GenericBinding& binding, Transform& transform, BoundCurve& bound,
                                             bool pptrCurve)
{
    Velto::GameObject* gameObject = transform.GetGameObjectPtr();
    Velto::Component* component =
        gameObject ? GetComponentWithScript(*gameObject, kDuruZizezodovClassID, ScriptOf(binding)) : nullptr;
    DuruZizezodov* behaviour = static_cast<DuruZizezodov*>(component);
    ScriptingObjectPtr instance = behaviour ? behaviour->GetInstance() : nullptr;
    // Covers a missing game object, a missing behaviour and a behaviour without a script instance;
    // without an instance there is no memory for the offsets to refer to.
    if (instance == nullptr)
    {
        bound.targetType = kUnboundKind;
        return kUnbound;
    }
    ScriptingClassPtr klass = behaviour->GetClass();
    CachedComponentBindings* list = nullptr;
    // A linear search by class, run on each script bind; value reads and writes do not come
    // through here.
    for (CachedComponentBindings* candidate : m_ScriptBindings)
        if (candidate->scriptClass == klass)
        {
            list = candidate;
            break;
        }
    if (list == nullptr)
    {
        // Built from the first instance met and reused for later instances of the same class,
        // until DidReloadDomain drops it.
        list = GenerateComponentBinding(*behaviour, instance, klass);
        m_ScriptBindings.push_back(list);
    }
    return LookupCachedBinding(*list, binding.attribute, *behaviour, instance, bound, pptrCurve);
}

int GenericAnimationBindingCache::BindCustom(const GenericBinding& binding, Transform& transform, BoundCurve& bound)
{
    Velto::GameObject* gameObject = transform.GetGameObjectPtr();
    Velto::Component* component = nullptr;
    if (gameObject && binding.classID == kDuruZizezodovClassID)
        component = GetComponentWithScript(*gameObject, kDuruZizezodovClassID, ScriptOf(binding));
    else if (gameObject)
        component = gameObject->QueryComponentImplementation(binding.classID);
    IAnimationBinding* custom = GetCustomBinding(binding.customType);
    if (custom == nullptr || component == nullptr)
        return kUnbound;
    // The binding works on a local copy, so a refusal by BindValue leaves the caller's `bound`
    // untouched.
    BoundCurve prepared;
    // The custom type becomes the value kind. Type 24, for example, matches no built-in case in
    // the value functions, so they reach their default branch and call customBinding.
    prepared.targetType = binding.customType;
    prepared.customBinding = custom;
    prepared.targetObject = component;
    const int result = custom->BindValue(*component, binding, prepared);
    if (result == kUnbound)
        return kUnbound;
    bound = prepared;
    return result;
}

// ---- values ---------------------------------------------------------------------------------------

namespace
{
bool IsOn(float value)
{
    // Both ends are exclusive: exactly 0.001 is off, -1 is on, and NaN is off because both
    // comparisons fail.
    return value > 0.001f || value < -0.001f;
}
} // namespace

float GetBoundCurveFloatValue(const BoundCurve& bound)
{
    switch (bound.targetType)
    {
    case kBindFloatField:
        return *static_cast<const float*>(bound.targetAddress);
    case kBindBoolField:
        return *static_cast<const uint8_t*>(bound.targetAddress) != 0 ? 1.0f : 0.0f;
    case kBindGameObjectActive:
        return static_cast<Velto::GameObject*>(bound.targetObject)->IsSelfActive() ? 1.0f : 0.0f;
    default:
        // An unbound curve has no custom binding and reads as 0.
        return bound.customBinding ? bound.customBinding->GetFloatValue(bound) : 0.0f;
    }
}

bool SetBoundCurveFloatValue(const BoundCurve& bound, float value)
{
    switch (bound.targetType)
    {
    case kBindFloatField:
    {
        float& field = *static_cast<float*>(bound.targetAddress);
        // Writing -0.0 over 0.0 counts as unchanged, although the new value is still stored.
        const bool changed = !(field == value);  // a NaN always differs
        field = value;
        return changed;
    }
    case kBindBoolField:
    {
        uint8_t& field = *static_cast<uint8_t*>(bound.targetAddress);
        const uint8_t next = IsOn(value) ? 1 : 0;
        // Compares stored bytes, not truth values: a field holding 2 that is switched on becomes 1
        // and is reported as changed.
        const bool changed = field != next;
        field = next;
        return changed;
    }
    case kBindGameObjectActive:
        // Goes through the object's own setter instead of raw memory, so no wake is asked for;
        // custom bindings below return false as well.
        static_cast<Velto::GameObject*>(bound.targetObject)->SetSelfActive(IsOn(value));
        return false;
    default:
        if (bound.customBinding)
            bound.customBinding->SetFloatValue(bound, value);
        return false;
    }
}

int32_t GetBoundCurveIntValue(const BoundCurve& bound)
{
    if (bound.targetType == kBindObjectField)
    {
        // The field holds a script-side wrapper, not an identifier, so it is translated; an empty
        // field reads as 0.
        ScriptingObjectPtr held = *static_cast<ScriptingObjectPtr*>(bound.targetAddress);
        return held ? Scripting::GetInstanceIDFromScriptingWrapper(held) : 0;
    }
    return bound.customBinding ? bound.customBinding->GetPPtrValue(bound) : 0;
}

bool SetBoundCurveIntValue(const BoundCurve& bound, int32_t instanceID)
{
    if (bound.targetType == kBindObjectField)
    {
        ScriptingObjectPtr& held = *static_cast<ScriptingObjectPtr*>(bound.targetAddress);
        // The reverse path: identifier to engine object to wrapper. The field is then compared by
        // wrapper, so assigning the object it already holds reports no change.
        ScriptingObjectPtr next = Scripting::ScriptingWrapperFor(PPtr<Object>::FromInstanceID(instanceID).Resolve());
        const bool changed = held != next;
        held = next;
        return changed;
    }
    if (bound.customBinding)
        bound.customBinding->SetPPtrValue(bound, instanceID);
    return false;
}

void BoundCurveValueAwakeGeneric(Object& target)
{
    target.AwakeFromLoad(static_cast<AwakeFromLoadMode>(16));
}

// ---- the cache instance ---------------------------------------------------------------------------

GenericAnimationBindingCache& GetGenericAnimationBindingCache()
{
    // Custom bindings register during class initialisation, before any runtime start-up order could
    // make the cache, so it exists from its first use to the end of the process.
    static GenericAnimationBindingCache s_Cache;
    return s_Cache;
}
} // namespace Animation
} // namespace VeltoEngine
