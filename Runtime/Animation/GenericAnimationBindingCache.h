// The generic binding cache's records and the interface of custom curve bindings that other modules
// register per custom type. Only the custom-binding slots exist so far; the field and built-in bindings
// come with the cache itself.
#pragma once

#include <cstdint>
#include <string>

class Object;

namespace VeltoEngine
{
namespace Animation
{
// A stored curve binding (16 bytes, field for field as stored).
struct GenericBinding
{
    uint32_t path;
    uint32_t attribute;
    int32_t script;      // instance identifier of the MonoScript for class 114 bindings
    uint16_t classID;
    uint8_t customType;  // 0 none; 1-24 a registered custom binding
    uint8_t isPPtrCurve; // 1 for an object-reference curve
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

class GenericAnimationBindingCache
{
public:
    enum { kCustomBindingSlots = 25 };
    void RegisterIAnimationBinding(int classID, int customType, IAnimationBinding* binding);
    // The binding of a custom type, or null.
    IAnimationBinding* GetCustomBinding(int customType) const;

private:
    IAnimationBinding* m_CustomBindings[kCustomBindingSlots] = {};
    int m_CustomBindingClassIDs[kCustomBindingSlots] = {};
};

GenericAnimationBindingCache& GetGenericAnimationBindingCache();
} // namespace Animation
} // namespace VeltoEngine
