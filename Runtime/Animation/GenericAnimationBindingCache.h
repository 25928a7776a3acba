// The generic binding cache: turns a stored binding (hashes of path and attribute) and the transform its
// path resolved to into a bound curve (target object, value address, value kind), from the components'
// type trees cached per class, built-in rules and the custom bindings other modules register.
#pragma once

#include <cstdint>
#include <string>

#include <vector>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Mono/ScriptingBackend.h"

class Object;
class Transform;

namespace VeltoEngine
{
namespace Animation
{
// A stored curve binding (16 bytes, field for field as stored).
struct GenericBinding
{
    uint32_t path;
    uint32_t attribute;
    PPtr<Object> script; // the MonoScript for class 114 bindings
    uint16_t classID;
    uint8_t customType;  // 0 none; 1-24 a registered custom binding
    uint8_t isPPtrCurve; // 1 for an object-reference curve

    // 20 bytes in the stream (the reference as file and path identifiers), no alignment step.
    static const char* GetTypeString() { return "GenericBinding"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(path, "path");
        transfer.Transfer(attribute, "attribute");
        transfer.Transfer(script, "script");
        transfer.Transfer(classID, "classID");
        transfer.Transfer(customType, "customType");
        transfer.Transfer(isPPtrCurve, "isPPtrCurve");
    }
};
static_assert(sizeof(GenericBinding) == 16);

class IAnimationBinding;

// A curve bound to its target.
struct BoundCurve
{
    void* targetAddress = nullptr;
    int32_t targetType = 0;
    IAnimationBinding* customBinding = nullptr;
    Object* targetObject = nullptr;
};
static_assert(sizeof(BoundCurve) == 32);

// Results of the bind operations.
enum
{
    kUnbound = -1,
    kBindFloatToBool = 100001, // a value of two states read and written as a float
    kBindFloat = 100002,
};

// A custom curve binding. Implementations live for the process; the cache never deletes them.
class IAnimationBinding
{
public:
    virtual float GetFloatValue(const BoundCurve& bound) const = 0;
    virtual void SetFloatValue(const BoundCurve& bound, float value) const = 0;
    virtual void SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const = 0;
    virtual int32_t GetPPtrValue(const BoundCurve& bound) const = 0;
    // Fills the binding's attribute from its text; false when this binding does not take it.
    virtual bool GenerateBinding(const std::string& attribute, bool isPPtrCurve, GenericBinding& outBinding) const = 0;
    virtual int32_t BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const = 0;
    virtual std::string SerializedPropertyPathToCurveAttribute(Object&, const char*) const { return std::string(); }
    virtual std::string CurveAttributeToSerializedPath(const BoundCurve&) const { return std::string(); }

protected:
    ~IAnimationBinding() = default;
};

// A bindable field of a component: where it lies and what kind of value it holds.
struct CachedBinding
{
    uint32_t attribute;
    int32_t offset;    // in the native component, or in the script instance
    int32_t bindType;  // kBindFloatField, kBindBoolField or kBindObjectField
    int32_t classID;   // of the referenced engine class for object fields, else -1
};
static_assert(sizeof(CachedBinding) == 16);

// The bindable fields of one class, sorted by attribute (signed), in one block with this header.
struct CachedComponentBindings
{
    ScriptingClassPtr scriptClass;  // null for native classes
    int32_t classID;
    size_t count;
    CachedBinding* bindings;        // null when empty
};

// Value kinds of a bound curve besides the custom types 1-24.
enum
{
    kUnboundKind = 0,
    kBindFloatField = 5,
    kBindBoolField = 6,
    kBindGameObjectActive = 7,
    kBindObjectField = 9,
};

class GenericAnimationBindingCache
{
public:
    enum { kCustomBindingSlots = 25, kNativeClassSlots = 236 };

    GenericAnimationBindingCache();
    ~GenericAnimationBindingCache();
    GenericAnimationBindingCache(const GenericAnimationBindingCache&) = delete;
    GenericAnimationBindingCache& operator=(const GenericAnimationBindingCache&) = delete;

    // A second binding for the same custom type replaces the first; null empties the slot.
    void RegisterIAnimationBinding(int classID, int customType, IAnimationBinding* binding);
    // The binding of a custom type, or null.
    IAnimationBinding* GetCustomBinding(int customType) const;

    // Bind a float or an object-reference curve on `transform`'s game object (the binding's path is
    // resolved by the caller); the result is kUnbound, kBindFloatToBool, kBindFloat or, for references,
    // the referenced class identifier. A failed bind leaves `bound` as the caller cleared it.
    int BindGeneric(const GenericBinding& binding, Transform& transform, BoundCurve& bound);
    int BindPPtrGeneric(const GenericBinding& binding, Transform& transform, BoundCurve& bound);

    // Frees the script class lists: script classes may have changed.
    void DidReloadDomain();
    // Frees every cached list (native ones too).
    void Clear();

    // The cached list of a class seen so far, for inspection; null when not built.
    const CachedComponentBindings* GetNativeBindings(int classID) const;
    size_t GetScriptClassListSize() const { return m_ScriptBindings.size(); }

private:
    int BindCustom(const GenericBinding& binding, Transform& transform, BoundCurve& bound);
    int BindScript(const GenericBinding& binding, Transform& transform, BoundCurve& bound, bool pptrCurve);
    int BindNative(const GenericBinding& binding, Transform& transform, BoundCurve& bound);

    IAnimationBinding* m_CustomBindings[kCustomBindingSlots] = {};
    int m_CustomBindingClassIDs[kCustomBindingSlots] = {};
    CachedComponentBindings* m_NativeBindings[kNativeClassSlots] = {};
    std::vector<CachedComponentBindings*> m_ScriptBindings;
    uint32_t m_IsActiveHash;
};

// The attribute hash of a dotted field path ("m_Color.r"): the zlib CRC-32 of its bytes.
uint32_t ComputeAttributeHash(const char* path);

// Reading and writing through bound curves; the setters say whether the target needs waking.
float GetBoundCurveFloatValue(const BoundCurve& bound);
bool SetBoundCurveFloatValue(const BoundCurve& bound, float value);
int32_t GetBoundCurveIntValue(const BoundCurve& bound);
bool SetBoundCurveIntValue(const BoundCurve& bound, int32_t instanceID);
// Lets an object apply values written straight into its fields.
void BoundCurveValueAwakeGeneric(Object& target);
// A muscle curve of the animator.
inline bool IsMuscleBinding(const GenericBinding& binding) { return binding.classID == 95 && binding.customType == 8; }

GenericAnimationBindingCache& GetGenericAnimationBindingCache();
} // namespace Animation
} // namespace VeltoEngine
